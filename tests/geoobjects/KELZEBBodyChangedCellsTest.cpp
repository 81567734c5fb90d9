// A model body following a modeller body started from the one it mirrors
// visits only the cells that came and went. Its result must be the one of
// the walk over the whole body: each case runs twice on models built alike,
// once as it is and once with the update traces on (which walk every cell),
// and the two models must match atom for atom and byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPlateGrid.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBColor.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "KELZEBRelation.h"
#include "KELZEBSysUtilities.h"

namespace {
class Link : public KELZEBRelation {
 public:
  explicit Link(KELZEBContainer* iContainer) : KELZEBRelation(iContainer) {}
};

// One edit of the modeller body: the next body, its journal and what the
// edit names, by the positions of cells in the current body.
struct Edit {
  Edit(KELGeoFactory* iFactory, KELBody* iCurrent) : Factory(iFactory), Current(iCurrent) {}
  KELGeoFactory* Factory;
  KELBody* Current;
  KELBody* Next = nullptr;
  KELPYLJournalList Journal{nullptr};
  std::vector<KELCell*> Faces, Edges;  // of the current body
  std::vector<KELCell*> Made;
  bool Started = true;

  void Begin(bool iStarted) {
    Started = iStarted;
    Current->GetAllCells(2, Faces);
    Current->GetAllCells(1, Edges);
    Next = Factory->CreateBody(1, "Unknown");
    if (iStarted) {
      ASSERT_TRUE(Next->StartFrom(Current));
    } else {
      std::vector<KELCell*> cells;
      Current->GetAllCells(-1, cells);
      for (KELCell* cell : cells) Next->AddCell(cell);
    }
  }
  // A body not started from the current one is built again from the cells
  // the started one would hold, in the same order.
  void GiveUp(KELCell* iCell) {
    if (Started) {
      ASSERT_TRUE(Next->RemoveCell(iCell));
      return;
    }
    std::vector<KELCell*> cells;
    Next->GetAllCells(-1, cells);
    KELBody* again = Factory->CreateBody(1, "Unknown");
    for (KELCell* cell : cells)
      if (cell != iCell) again->AddCell(cell);
    Next = again;
  }
  KELCell* MakeFace() { return Made.emplace_back(Next->CreateFace()); }
  KELCell* MakeEdge() { return Made.emplace_back(Next->CreateEdge()); }
  void Report(std::vector<KELIPYLObject*> iIn, std::vector<KELIPYLObject*> iOut) { Journal.Report(23, iIn, iOut, 0); }
};

// An edge of the face that no other face of the body uses.
KELCell* FreeEdgeOf(KELBody* iBody, KELCell* iFace) {
  std::vector<KELCell*> edges;
  iFace->GetBoundaryCells(1, edges);
  for (KELCell* edge : edges) {
    std::vector<KELCell*> holders;
    iBody->GetBoundCells(edge, holders);
    if (holders == std::vector<KELCell*>{iFace}) return edge;
  }
  return nullptr;
}

// The model's state as text: every geometry atom in loop order with its
// tag, name, cell, colour and the relations on it, the log of the last
// update, and the container's bytes.
struct Snapshot {
  std::string Atoms, Log;
  std::vector<unsigned char> Bytes;
  bool operator==(const Snapshot& iOther) const {
    return Atoms == iOther.Atoms && Log == iOther.Log && Bytes == iOther.Bytes;
  }
};

class Model {
 public:
  explicit Model(int iSide) {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Factory = _Container->GetGeoFactory();
    _Body = KELZEBGeoUtilities::CreateZEBBody(_Container, KELPlateGrid(_Factory, iSide, nullptr, 1), nullptr, nullptr, nullptr);
  }
  ~Model() {
    for (Link* link : _Links) link->Release();
    _Container->Release();
  }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  KELZEBBody* Body() const { return _Body; }
  KELGeoFactory* Factory() const { return _Factory; }
  KELZEBGeometry* Atom(KELCell* iCell) const { return _Body->FindGeometry(iCell); }

  // Data on an atom that must follow the cell: a colour and a relation.
  void Mark(KELZEBGeometry* iAtom, double iRed) {
    static_cast<KELZEBColor*>(iAtom->GetOrCreateAttribute(ZEBColorAttributeType))->SetColor(iRed, 0, 0, 1);
    Link* link = _Links.emplace_back(new Link(_Container));
    link->AddHandle(iAtom, 1);
  }
  // A second atom on the cell.
  void Double(KELCell* iCell) {
    KELZEBGeometry* atom = KELZEBGeometry::Create(_Container);
    atom->SetPYLGeometry(iCell, 0);
    _Body->AddAtomW(atom, nullptr);
    atom->Release();
  }

  // Runs the update; with iWalk under the traces, which walk every cell.
  // Answers whether the body kept its index of atoms (only the update that
  // visits the changed cells keeps it).
  bool Update(Edit& ioEdit, bool iWalk, bool iJournal = true) {
    KELZEBLog* log = KELZEBLog::Create(_Container);
    {
      KELPYLOutputCapture capture;
      KELZEBSysUtilities::SetSwitch(KELZEBSwitch::Debug, iWalk ? 1 : 0);
      _Body->Update(ioEdit.Next, iJournal ? &ioEdit.Journal : nullptr, log);
      KELZEBSysUtilities::SetSwitch(KELZEBSwitch::Debug, 0);
    }
    _Log = LogText(log);
    delete log;
    return _Body->GetNbIndexedAtoms() >= 0;
  }

  Snapshot Take() const {
    std::ostringstream atoms;
    for (KELZEBAtom* a = _Body->GetFirstAtom(); a; a = _Body->GetNextAtom(a)) {
      KELZEBGeometry* atom = static_cast<KELZEBGeometry*>(a);
      atoms << atom->GetTag() << ' ' << atom->GetName() << ' '
            << (atom->GetPYLGeometry() ? atom->GetPYLGeometry()->GetPersistentTag() : 0);
      if (auto* color = static_cast<KELZEBColor*>(atom->GetAttribute(ZEBColorAttributeType))) {
        double r = 0, g = 0, b = 0, alpha = 0;
        color->GetColor(r, g, b, alpha);
        atoms << " colour " << r;
      }
      for (size_t i = 0; i < _Links.size(); ++i)
        if (_Links[i]->GetHandle(1) == atom) atoms << " link " << i;
      atoms << '\n';
    }
    return {atoms.str(), _Log, KELContainerBytes(_Container)};
  }

 private:
  static std::string LogText(KELZEBLog* iLog) {
    std::ostringstream text;
    auto list = [&](const char* iKind, void (KELZEBLog::*iGet)(KELListPtrKELZEBObject&, KELZEBObjectType) const) {
      KELListPtrKELZEBObject objects;
      (iLog->*iGet)(objects, ZEBNoType);
      text << iKind;
      for (int i = 1; i <= objects.Size(); ++i) text << ' ' << objects[i]->GetTag();
      text << '\n';
    };
    list("new", &KELZEBLog::GetNewObjects);
    list("modified", &KELZEBLog::GetModifiedObjects);
    list("released", &KELZEBLog::GetReleasedObjects);
    return text.str();
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KELZEBBody* _Body = nullptr;
  std::vector<Link*> _Links;
  std::string _Log;
};

struct Case {
  const char* Name;
  bool Started;    // the next body is started from the current one
  bool Indexed;    // the update visits only the changed cells
  std::function<void(Model&, Edit&)> Make;
  bool Journal = true;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"one face replaced", true, true,
       [](Model&, Edit& e) {
         e.GiveUp(e.Faces[4]);
         e.Report({e.Faces[4]}, {e.MakeFace()});
       }},
      {"a face split", true, true,
       [](Model&, Edit& e) {
         e.GiveUp(e.Faces[0]);
         KELCell* a = e.MakeFace();
         e.Report({e.Faces[0]}, {a, e.MakeFace()});
       }},
      {"a face deleted", true, true,
       [](Model&, Edit& e) {
         e.GiveUp(e.Faces[8]);
         e.Report({e.Faces[8]}, {});
       }},
      {"two faces merged", true, true,
       [](Model&, Edit& e) {
         e.GiveUp(e.Faces[1]);
         e.GiveUp(e.Faces[2]);
         e.Report({e.Faces[1], e.Faces[2]}, {e.MakeFace()});
       }},
      {"a face merged into a kept face", true, true,
       [](Model&, Edit& e) {
         e.GiveUp(e.Faces[3]);
         e.Report({e.Faces[3]}, {e.Faces[4]});
       }},
      {"a removed cell the journal does not name", true, true,
       [](Model&, Edit& e) {
         e.GiveUp(e.Faces[5]);
         e.GiveUp(e.Faces[6]);
         e.Report({e.Faces[6]}, {e.MakeFace()});
       }},
      {"a face and its free edge gone, a new edge made", true, true,
       [](Model&, Edit& e) {
         KELCell* edge = FreeEdgeOf(e.Current, e.Faces[0]);
         e.GiveUp(e.Faces[0]);
         ASSERT_NE(edge, nullptr);
         e.GiveUp(edge);
         e.Report({e.Faces[0]}, {e.MakeFace()});
         e.Report({edge}, {e.MakeEdge()});
       }},
      {"a face split without journal", true, true,
       [](Model&, Edit& e) {
         e.GiveUp(e.Faces[7]);
         e.MakeFace();
         e.MakeFace();
       },
       false},
      {"an old cell with two atoms", true, false,
       [](Model& m, Edit& e) {
         m.Double(e.Faces[2]);
         e.GiveUp(e.Faces[0]);
         e.Report({e.Faces[0]}, {e.MakeFace()});
       }},
      {"a body not started from the old one", false, false,
       [](Model&, Edit& e) {
         e.GiveUp(e.Faces[4]);
         KELCell* a = e.MakeFace();
         e.Report({e.Faces[4]}, {a, e.MakeFace()});
       }},
  };
  return cases;
}

// Both models get the same data on the same atoms first.
void MarkSome(Model& ioModel) {
  std::vector<KELCell*> faces;
  ioModel.Body()->GetPYLBody()->GetAllCells(2, faces);
  for (size_t i = 0; i < faces.size(); i += 2) ioModel.Mark(ioModel.Atom(faces[i]), 0.1 * double(i + 1));
}

Snapshot RunCase(const Case& iCase, bool iWalk, bool& oIndexed) {
  Model model(3);
  MarkSome(model);
  Edit edit(model.Factory(), model.Body()->GetPYLBody());
  edit.Begin(iCase.Started);
  iCase.Make(model, edit);
  oIndexed = model.Update(edit, iWalk, iCase.Journal);
  return model.Take();
}

TEST(ZEBBodyChangedCellsTest, MatchesTheWalkOverTheWholeBody) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    bool indexed = false, walkIndexed = false;
    const Snapshot changed = RunCase(c, false, indexed);
    const Snapshot walked = RunCase(c, true, walkIndexed);
    EXPECT_EQ(indexed, c.Indexed) << "which update ran";
    EXPECT_FALSE(walkIndexed);
    EXPECT_EQ(changed.Atoms, walked.Atoms);
    EXPECT_EQ(changed.Log, walked.Log);
    EXPECT_TRUE(changed.Bytes == walked.Bytes) << "the saved models differ";
  }
}
// Random edits from fixed seeds: faces split, merged, replaced, deleted or
// merged into kept ones, free edges dropped, bodies not started from the old
// one, and atoms changed between updates behind the index's back.
struct Sequence {
  std::vector<Snapshot> Steps;
  int Indexed = 0;
};

Sequence RunSequence(unsigned iSeed, bool iWalk) {
  std::mt19937 random(iSeed);
  auto below = [&](size_t iCount) { return static_cast<size_t>(random() % iCount); };
  Model model(4);
  MarkSome(model);
  Sequence run;
  for (int step = 0; step < 14; ++step) {
    Edit edit(model.Factory(), model.Body()->GetPYLBody());
    edit.Begin(below(6) != 0);
    if (below(8) == 0) model.Double(edit.Edges[below(edit.Edges.size())]);
    if (below(8) == 0 && edit.Faces.size() > 1) {
      // An atom moved onto another face's cell: one face without atom, one
      // with two.
      model.Atom(edit.Faces[0])->SetPYLGeometry(static_cast<KELGeometry*>(edit.Faces[1]), 0);
    }
    std::vector<KELCell*> kept = edit.Faces;
    std::vector<KELIPYLObject*> gone;
    const size_t nbGone = std::min<size_t>(1 + below(3), kept.size() > 2 ? kept.size() - 2 : 0);
    for (size_t i = 0; i < nbGone; ++i) {
      const size_t at = below(kept.size());
      KELCell* face = kept[at];
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(at));
      KELCell* edge = below(3) == 0 ? FreeEdgeOf(edit.Next, face) : nullptr;
      edit.GiveUp(face);
      if (edge) edit.GiveUp(edge);
      gone.push_back(face);
    }
    const size_t nbMade = below(4);
    for (size_t i = 0; i < nbMade; ++i) edit.MakeFace();
    for (KELIPYLObject* face : gone) {
      switch (below(4)) {
        case 0:
          break;  // not named
        case 1:
          if (!kept.empty()) edit.Report({face}, {kept[below(kept.size())]});
          break;
        default: {
          std::vector<KELIPYLObject*> images;
          for (KELCell* made : edit.Made)
            if (below(2) == 0) images.push_back(made);
          edit.Report({face}, images);
        }
      }
    }
    if (gone.size() > 1 && below(3) == 0 && !edit.Made.empty()) edit.Report(gone, {edit.Made.back()});
    run.Indexed += model.Update(edit, iWalk, below(10) != 0) ? 1 : 0;
    std::vector<KELCell*> faces;
    model.Body()->GetPYLBody()->GetAllCells(2, faces);
    if (!faces.empty()) model.Mark(model.Atom(faces[below(faces.size())]), 0.01 * step);
    run.Steps.push_back(model.Take());
  }
  return run;
}

TEST(ZEBBodyChangedCellsTest, RandomEditsMatchTheWalkOverTheWholeBody) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    const Sequence changed = RunSequence(seed, false);
    const Sequence walked = RunSequence(seed, true);
    EXPECT_GT(changed.Indexed, 4) << "most updates visit the changed cells only";
    EXPECT_EQ(walked.Indexed, 0);
    ASSERT_EQ(changed.Steps.size(), walked.Steps.size());
    for (size_t i = 0; i < changed.Steps.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(changed.Steps[i].Atoms, walked.Steps[i].Atoms);
      ASSERT_EQ(changed.Steps[i].Log, walked.Steps[i].Log);
      ASSERT_TRUE(changed.Steps[i].Bytes == walked.Steps[i].Bytes) << "the saved models differ";
    }
  }
}
}  // namespace
