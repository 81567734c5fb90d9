// The object layer's undo recording: each kind of edit, made on one system
// of a container of many, becomes one record that names the systems it
// touched and no other, and undo and redo bring the container back to the
// states read before and after the edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELRawCollint.h"
#include "KELZEBBody.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELZEBSystem.h"

namespace {
constexpr int kSystems = 40;

// The container as plain text: each system's name, modeller body and
// atoms, each atom's name, value or modeller object; read through the
// model's own accessors.
std::string DescribeSystem(KELZEBSystem* iSystem) {
  std::string line = std::string(iSystem->GetName()) + ":";
  if (iSystem->IsA(ZEBBodyType))
    if (KELBody* body = static_cast<KELZEBBody*>(iSystem)->GetPYLBody())
      line += " body" + std::to_string(body->GetPersistentTag());
  for (KELZEBAtom* atom = iSystem->GetNextAtom(nullptr); atom; atom = iSystem->GetNextAtom(atom)) {
    line += " " + std::string(atom->GetName());
    if (atom->IsA(ZEBDoubleType)) line += "=" + std::to_string(static_cast<KELZEBDouble*>(atom)->GetValue());
    if (atom->IsA(ZEBGeometryType))
      if (KELGeometry* geometry = static_cast<KELZEBGeometry*>(atom)->GetPYLGeometry())
        line += "@" + std::to_string(geometry->GetPersistentTag());
  }
  return line;
}

std::vector<std::string> Describe(KELZEBGeoContainer* iContainer) {
  std::vector<std::string> lines;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) lines.push_back(DescribeSystem(iContainer->GetSystem(i)));
  return lines;
}

// Model bodies of boxes, each with an atom on each of its faces.
class UndoRecordingTest : public ::testing::Test {
 protected:
  // g++ 12 at -O2 and above takes the inlined copy of a one-character
  // literal into a string for an overlapping copy: a false -Wrestrict.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    for (int i = 0; i < kSystems; ++i) {
      KELZEBBody* body = NewBody(2.0 * i);
      body->SetName(("s" + std::to_string(i)).c_str());
      std::vector<KELCell*> faces;
      body->GetPYLBody()->GetAllCells(2, faces);
      int n = 0;
      for (KELCell* face : faces) {
        KELZEBGeometry* atom = KELZEBGeometry::Create(_Container);
        atom->SetPYLGeometry(face, 0);
        atom->SetName(("f" + std::to_string(n++)).c_str());
        body->AddAtomW(atom, nullptr);
        atom->Release();
      }
    }
    KELFnbSessionUndo::Start();
    _Mode = new KELZEBGeoUndoRedoModeGuard(true);
    KELZEBGeoUndoRedoFnb::Activate(_Container);
  }
#pragma GCC diagnostic pop
  void TearDown() override {
    KELZEBGeoUndoRedoFnb::Deactivate();
    delete _Mode;
    KELFnbSessionUndo::Stop();
    _Container->Release();
  }

 public:
  // For the edits of the cases.
  KELZEBBody* NewBody(double iX) {
    KELBody* box = _Container->GetGeoFactory()->CreateBody();
    KELFixtures::AddBox(box, iX, 0.0, 0.0, 1.0);
    box->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Container, box, nullptr, nullptr, nullptr);
  }
  KELZEBBody* System(int i) const { return static_cast<KELZEBBody*>(_Container->GetSystem(i + 1)); }
  KELZEBAtom* Atom(int i, int a) const {
    KELZEBAtom* atom = System(i)->GetNextAtom(nullptr);
    for (int k = 0; k < a; ++k) atom = System(i)->GetNextAtom(atom);
    return atom;
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELZEBGeoUndoRedoModeGuard* _Mode = nullptr;
};
}  // namespace

TEST_F(UndoRecordingTest, EachEditIsOneRecordOfWhatItTouched) {
  struct Case {
    const char* what;
    std::function<void(UndoRecordingTest&)> edit;
    std::vector<std::string> touched;  // names of the systems the record logs
  };
  const std::vector<Case> cases = {
      {"a system's name", [](UndoRecordingTest& t) { t.System(7)->SetName("renamed"); }, {"renamed"}},
      {"an atom's name", [](UndoRecordingTest& t) { t.Atom(30, 2)->SetName("w"); }, {"s30"}},
      {"an atom's modeller object",
       [](UndoRecordingTest& t) {
         auto* atom = static_cast<KELZEBGeometry*>(t.Atom(5, 0));
         atom->SetPYLGeometry(static_cast<KELZEBGeometry*>(t.Atom(5, 1))->GetPYLGeometry(), 0);
       },
       {"s5"}},
      {"an atom removed", [](UndoRecordingTest& t) { t.System(39)->RemoveAtom(t.Atom(39, 0)); }, {"s39"}},
      {"a body's modeller body",
       [](UndoRecordingTest& t) { t.System(11)->SetPYLBody(t.System(12)->GetPYLBody(), 0); }, {"s11"}},
      {"names in two systems",
       [](UndoRecordingTest& t) {
         t.Atom(25, 0)->SetName("x");
         t.Atom(3, 2)->SetName("y");
       },
       {"s3", "s25"}},
      {"a system added", [](UndoRecordingTest& t) { t.NewBody(100.0)->SetName("added"); }, {"added"}},
      {"a system removed", [](UndoRecordingTest& t) { t._Container->RemoveSystem(t.System(12)); }, {"s12"}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    const std::vector<std::string> before = Describe(_Container);
    c.edit(*this);
    const std::vector<std::string> after = Describe(_Container);
    ASSERT_NE(before, after) << c.what;
    ASSERT_EQ(KELZEBSysUndoRedoFnb::EndAction(), S_OK);
    ASSERT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 1) << c.what;

    KELListPtrKELZEBSystem systems;
    KELRawCollint events;
    KELListPtrKELZEBObject objects;
    KELZEBSysUndoRedoFnb::GetLoggedZEBObjects(systems, events, objects);
    std::vector<std::string> logged;
    for (int i = 1; i <= systems.Size(); ++i) logged.push_back(systems[i]->GetName());
    EXPECT_EQ(logged, c.touched) << c.what;

    ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK) << c.what;
    EXPECT_EQ(Describe(_Container), before) << c.what;
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK) << c.what;
    EXPECT_EQ(Describe(_Container), after) << c.what;
    // Undone once more after the redo, still the state before.
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK) << c.what;
    EXPECT_EQ(Describe(_Container), before) << c.what;
  }
}

TEST_F(UndoRecordingTest, ChangesMadeWhileRecordingIsOffAreNoRecord) {
  KELZEBSysUndoRedoFnb::MementoDeactivation();
  Atom(5, 0)->SetName("unrecorded");
  KELZEBSysUndoRedoFnb::MementoActivation();
  EXPECT_EQ(KELZEBSysUndoRedoFnb::EndAction(), S_OK);
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 0);
  // A name set back to what it was is no change either.
  KELZEBAtom* atom = Atom(6, 1);
  const std::string was = atom->GetName();
  atom->SetName("other");
  atom->SetName(was.c_str());
  EXPECT_EQ(KELZEBSysUndoRedoFnb::EndAction(), S_OK);
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 0);
}

TEST_F(UndoRecordingTest, ForgottenActionTakesTheContainerBack) {
  const std::vector<std::string> before = Describe(_Container);
  Atom(9, 0)->SetName("forgotten");
  _Container->RemoveSystem(System(2));
  ASSERT_EQ(KELZEBSysUndoRedoFnb::ForgetAction(), S_OK);
  EXPECT_EQ(Describe(_Container), before);
  // The next action is recorded from there on.
  Atom(9, 0)->SetName("kept");
  ASSERT_EQ(KELZEBSysUndoRedoFnb::EndAction(), S_OK);
  ASSERT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 1);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  EXPECT_EQ(Describe(_Container), before);
}

namespace {
bool IsListed(KELZEBContainer* iContainer, KELZEBSystem* iSystem) {
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i)
    if (iContainer->GetSystem(i) == iSystem) return true;
  return false;
}

// The current record as text: each entry's system (by tag), event and
// object (the system itself, or an image described as the container is).
std::string DescribeRecord() {
  KELListPtrKELZEBSystem systems;
  KELRawCollint events;
  KELListPtrKELZEBObject objects;
  KELZEBSysUndoRedoFnb::GetLoggedZEBObjects(systems, events, objects);
  std::string text;
  for (int i = 1; i <= systems.Size(); ++i) {
    text += " [" + std::to_string(systems[i]->GetTag()) + " " + std::to_string(events[i]) + " ";
    if (objects[i] == systems[i]) text += "itself";
    else if (auto* image = dynamic_cast<KELZEBSystem*>(objects[i])) text += image->GetName();
    text += "]";
  }
  return text;
}

// A fixed random sequence of actions of one to three edits (systems added,
// removed, put back at the end or between others, moved to the end, the
// last one out and back, the first one out and back in front many times,
// a run of systems removed;
// systems and atoms renamed, atoms removed, also in the action that puts
// them back; with iOutside, systems renamed while out of the listing), and
// undos and redos among them, then everything undone and redone. oRun
// tells what each step recorded and the container after each undo and
// redo; each undo and redo must also give the state read when it was left.
void RunEdits(UndoRecordingTest& t, unsigned iSeed, bool iOutside, std::vector<std::string>& oRun) {
  KELZEBContainer* container = t._Container;
  std::mt19937 random(iSeed);
  auto below = [&](int iCount) { return static_cast<int>(random() % static_cast<unsigned>(iCount)); };
  std::vector<KELZEBSystem*> aside;  // removed once, one reference held here
  auto outside = [&]() {
    std::vector<KELZEBSystem*> out;
    for (KELZEBSystem* system : aside)
      if (!IsListed(container, system)) out.push_back(system);
    return out;
  };
  auto removeOne = [&]() -> KELZEBSystem* {
    if (container->GetNbSystems() == 0) return nullptr;
    KELZEBSystem* system = container->GetSystem(1 + below(container->GetNbSystems()));
    if (std::find(aside.begin(), aside.end(), system) == aside.end()) {
      system->AddRef();
      aside.push_back(system);
    }
    EXPECT_EQ(container->RemoveSystem(system), 0);
    return system;
  };
  std::vector<std::vector<std::string>> states{Describe(t._Container)};
  size_t at = 0;  // the state the container is in
  auto check = [&](const char* iWhat, int iStep) {
    const std::vector<std::string> now = Describe(t._Container);
    std::string text = iWhat;
    for (const std::string& line : now) text += " | " + line;
    oRun.push_back(text);
    EXPECT_EQ(now, states[at]) << "seed " << iSeed << ", step " << iStep << ", " << iWhat;
  };
  int made = 0;
  for (int step = 0; step < 40; ++step) {
    const int kind = below(10);
    if (kind == 0 && at > 0) {
      ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
      --at;
      check("undo", step);
      continue;
    }
    if (kind == 1 && at + 1 < states.size()) {
      ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
      ++at;
      check("redo", step);
      continue;
    }
    const int steps = KELFnbSessionUndo::GetNbUndoSteps();
    for (int count = 1 + below(3); count > 0; --count) switch (below(12)) {
        case 0:
          t.NewBody(200.0 + 2.0 * made)->SetName(("n" + std::to_string(made)).c_str());
          ++made;
          break;
        case 1: removeOne(); break;
        case 2: {  // back at the end
          const std::vector<KELZEBSystem*> out = outside();
          if (!out.empty()) {
            EXPECT_EQ(container->AddSystem(out[below(static_cast<int>(out.size()))], 0), 0);
          }
          break;
        }
        case 3: {  // back between others
          const std::vector<KELZEBSystem*> out = outside();
          if (!out.empty()) {
            KELZEBSystem* system = out[below(static_cast<int>(out.size()))];
            EXPECT_EQ(container->InsertSystem(system, 1 + below(container->GetNbSystems() + 1)), 0);
          }
          break;
        }
        case 4:  // to the end
          if (KELZEBSystem* moved = removeOne()) {
            EXPECT_EQ(container->AddSystem(moved, 0), 0);
          }
          break;
        case 5: {  // the last one out and back: the listing is as it was
          const int n = container->GetNbSystems();
          if (n == 0) break;
          KELZEBSystem* last = container->GetSystem(n);
          last->AddRef();
          EXPECT_EQ(container->RemoveSystem(last), 0);
          EXPECT_EQ(container->AddSystem(last, 0), 0);
          last->Release();
          break;
        }
        case 6: {
          const std::vector<KELZEBSystem*> out = outside();
          if (iOutside && !out.empty())
            out[below(static_cast<int>(out.size()))]->SetName(("o" + std::to_string(step)).c_str());
          break;
        }
        case 7:
        case 8:  // an atom renamed or removed
          if (container->GetNbSystems() > 0) {
            KELZEBSystem* system = t.System(below(container->GetNbSystems()));
            KELZEBAtom* atom = system->GetNextAtom(nullptr);
            if (atom && count % 2 == 0) atom->SetName(("a" + std::to_string(step)).c_str());
            else if (atom) system->RemoveAtom(atom);
          }
          break;
        case 9:  // the first one out and back in front, until the ranks run out
          if (container->GetNbSystems() > 0) {
            KELZEBSystem* first = container->GetSystem(1);
            first->AddRef();
            for (int k = 0; k < 24; ++k) {
              EXPECT_EQ(container->RemoveSystem(first), 0);
              EXPECT_EQ(container->InsertSystem(first, 1), 0);
            }
            first->Release();
          }
          break;
        case 10:  // a run of systems removed: its undo puts them back between two, until the ranks run out
          for (int k = 0; k < 30 && container->GetNbSystems() > 2; ++k) {
            KELZEBSystem* system = container->GetSystem(2);
            if (std::find(aside.begin(), aside.end(), system) == aside.end()) {
              system->AddRef();
              aside.push_back(system);
            }
            EXPECT_EQ(container->RemoveSystem(system), 0);
          }
          break;
        default:
          if (container->GetNbSystems() > 0)
            t.System(below(container->GetNbSystems()))->SetName(("r" + std::to_string(step)).c_str());
      }
    ASSERT_EQ(KELZEBSysUndoRedoFnb::EndAction(), S_OK);
    const std::vector<std::string> now = Describe(t._Container);
    if (KELFnbSessionUndo::GetNbUndoSteps() == steps) {
      // No record: nothing the container shows changed.
      EXPECT_EQ(now, states[at]) << "seed " << iSeed << ", step " << step;
      oRun.push_back("no record");
      continue;
    }
    ASSERT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), steps + 1);
    states.resize(++at);
    states.push_back(now);
    oRun.push_back("record" + DescribeRecord());
  }
  while (at > 0) {
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
    --at;
    check("undo", -1);
  }
  while (at + 1 < states.size()) {
    ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
    ++at;
    check("redo", -1);
  }
  for (KELZEBSystem* system : aside) system->Release();
}
}  // namespace

// Recording from what the object layer said was touched gives the records
// that looking at every system gives, step by step, and undo and redo give
// the states the container was in.
TEST_F(UndoRecordingTest, EditSequencesRecordWhatAWalkOverEverySystemFinds) {
  for (const bool outside : {false, true})
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
      std::vector<std::string> touched, walked;
      TearDown();
      SetUp();
      RunEdits(*this, seed, outside, touched);
      KELZEBSysUndoRedoFnb::SetRecordingByWalk(true);
      TearDown();
      SetUp();
      RunEdits(*this, seed, outside, walked);
      KELZEBSysUndoRedoFnb::SetRecordingByWalk(false);
      ASSERT_EQ(touched.size(), walked.size()) << "seed " << seed;
      for (size_t i = 0; i < touched.size(); ++i)
        EXPECT_EQ(touched[i], walked[i]) << "seed " << seed << (outside ? " outside" : "") << ", line " << i;
    }
}

namespace {
// The last record's entries as "event itself" or "event image".
std::string DescribeRecordObjects() {
  KELListPtrKELZEBSystem systems;
  KELRawCollint events;
  KELListPtrKELZEBObject objects;
  KELZEBSysUndoRedoFnb::GetLoggedZEBObjects(systems, events, objects);
  std::string text;
  for (int i = 1; i <= systems.Size(); ++i)
    text += " [" + std::to_string(events[i]) + (objects[i] == systems[i] ? " itself]" : " image]");
  return text;
}
}  // namespace

// A system out of the listing may come back through an undo: what is done
// to it while it is out, or in the action that puts it back, is undone and
// redone with the rest, and it is let go once no record can put it back.
TEST_F(UndoRecordingTest, SystemsChangedOutOfTheListingOrAsTheyComeBackAreUndone) {
  using Edit = std::function<void(UndoRecordingTest&, KELZEBSystem*)>;
  const Edit remove = [](UndoRecordingTest& t, KELZEBSystem* s) { EXPECT_EQ(t._Container->RemoveSystem(s), 0); };
  const Edit putBack = [](UndoRecordingTest& t, KELZEBSystem* s) { EXPECT_EQ(t._Container->AddSystem(s, 0), 0); };
  const Edit putBetween = [](UndoRecordingTest& t, KELZEBSystem* s) {
    EXPECT_EQ(t._Container->InsertSystem(s, 3), 0);
  };
  const Edit rename = [](UndoRecordingTest&, KELZEBSystem* s) { s->SetName("renamed"); };
  const Edit dropAtom = [](UndoRecordingTest&, KELZEBSystem* s) { s->RemoveAtom(s->GetNextAtom(nullptr)); };
  const Edit offAndOn = [](UndoRecordingTest&, KELZEBSystem*) {
    KELZEBSysUndoRedoFnb::MementoDeactivation();
    KELZEBSysUndoRedoFnb::MementoActivation();
  };
  struct Case {
    const char* what;
    std::vector<std::vector<Edit>> actions;  // each ends as one record; none: the last one undone
    std::string last;                        // what the last record logs
  };
  // Event 1: the system came; 5: it changed, and the record keeps its data
  // from before in an image.
  const std::vector<Case> cases = {
      {"put back, an atom removed", {{remove}, {putBack, dropAtom}}, " [5 image]"},
      {"put back, renamed", {{remove}, {putBack, rename}}, " [5 image]"},
      {"put back between others, renamed", {{remove}, {putBetween, rename}}, " [5 image]"},
      {"renamed out, then put back", {{remove}, {rename}, {putBack}}, " [1 itself]"},
      {"removed, an atom removed out, put back", {{remove}, {dropAtom}, {putBack}}, " [1 itself]"},
      {"removed, renamed out", {{remove}, {rename}}, " [5 image]"},
      {"renamed out after recording went off and on", {{remove}, {offAndOn, rename}, {putBack}}, " [1 itself]"},
      {"put back, undone, renamed out", {{remove}, {putBack}, {}, {rename}}, " [5 image]"},
      {"renamed as it went, an atom removed out, put back", {{rename, remove}, {dropAtom}, {putBack}}, " [1 itself]"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    KELZEBSystem* system = System(12);
    system->AddRef();
    const ULONG listedUses = system->GetRefCount();
    // The container, then the system itself, as each action left them.
    auto state = [&]() {
      std::vector<std::string> now = Describe(_Container);
      now.push_back("aside " + DescribeSystem(system));
      return now;
    };
    std::vector<std::vector<std::string>> states{state()};
    for (const std::vector<Edit>& action : c.actions) {
      if (action.empty()) {
        ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK) << c.what;
        states.pop_back();
        EXPECT_EQ(state(), states.back()) << c.what << ", undone";
        continue;
      }
      for (const Edit& edit : action) edit(*this, system);
      ASSERT_EQ(KELZEBSysUndoRedoFnb::EndAction(), S_OK) << c.what;
      states.push_back(state());
      ASSERT_NE(states.back(), states[states.size() - 2]) << c.what;
    }
    const size_t steps = states.size() - 1;
    ASSERT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), static_cast<int>(steps)) << c.what;
    EXPECT_EQ(DescribeRecordObjects(), c.last) << c.what;
    for (size_t at = steps; at > 0; --at) {
      ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK) << c.what;
      EXPECT_EQ(state(), states[at - 1]) << c.what << ", undo to " << at - 1;
    }
    for (size_t at = 1; at <= steps; ++at) {
      ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK) << c.what;
      EXPECT_EQ(state(), states[at]) << c.what << ", redo to " << at;
    }
    // With the records gone, only this test holds the system when it is out.
    KELFnbSessionUndo::Stop();
    KELFnbSessionUndo::Start();
    KELZEBSysUndoRedoFnb::SetCurrentMemento(nullptr);
    EXPECT_EQ(system->GetRefCount(), IsListed(_Container, system) ? listedUses : 1u) << c.what;
    system->Release();
  }
}

// The same in the data container of another reference of the session, whose
// changes the model's record carries: a body taken out, renamed out (also
// after recording went off and on) and put back is given back its name.
TEST(UndoRecordingStructureTest, ABodyRenamedOutOfAnotherReferenceIsGivenBackItsName) {
  for (const bool offAndOn : {false, true}) {
    KELZEBPSContainer* structure = nullptr;
    KELZEBReference* root = nullptr;
    KELZEBGeoContainer* container = nullptr;
    KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&structure, &root, &container);
    ASSERT_NE(session, nullptr);
    KELZEBReference* part = KELZEBReference::Create(structure);
    KELZEBGeoContainer* data = KELZEBGeoContainer::CreateContainer(part);
    part->SetDataContainer(data);
    data->Release();
    KELBody* box = data->GetGeoFactory()->CreateBody();
    KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 1.0);
    box->Completed();
    KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(data, box, nullptr, nullptr, nullptr);
    body->AddRef();
    body->SetName("first");
    KELFnbSessionUndo::Start();
    auto* mode = new KELZEBGeoUndoRedoModeGuard(true);
    KELZEBGeoUndoRedoFnb::Activate(container);
    auto state = [&]() { return std::string(body->GetName()) + (IsListed(data, body) ? " in" : " out"); };
    const std::vector<std::string> expected = {"first in", "first out", "renamed out", "renamed in"};
    std::vector<std::string> states{state()};
    EXPECT_EQ(data->RemoveSystem(body), 0);
    KELZEBSysUndoRedoFnb::EndAction();
    states.push_back(state());
    if (offAndOn) {
      KELZEBSysUndoRedoFnb::MementoDeactivation();
      KELZEBSysUndoRedoFnb::MementoActivation();
    }
    body->SetName("renamed");
    KELZEBSysUndoRedoFnb::EndAction();
    states.push_back(state());
    EXPECT_EQ(data->AddSystem(body, 0), 0);
    KELZEBSysUndoRedoFnb::EndAction();
    states.push_back(state());
    EXPECT_EQ(states, expected);
    EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 3) << offAndOn;
    for (int at = 2; at >= 0 && KELZEBSysUndoRedoFnb::Undo() == S_OK; --at)
      EXPECT_EQ(state(), expected[static_cast<size_t>(at)]) << offAndOn;
    EXPECT_EQ(state(), expected[0]) << offAndOn;
    KELZEBGeoUndoRedoFnb::Deactivate();
    delete mode;
    KELFnbSessionUndo::Stop();
    body->Release();
    part->Release();
    session->Release();
  }
}
