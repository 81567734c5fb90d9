// The object layer's undo recording: each kind of edit, made on one system
// of a container of many, becomes one record that names the systems it
// touched and no other, and undo and redo bring the container back to the
// states read before and after the edit.
#include <gtest/gtest.h>

#include <functional>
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
#include "KELZEBSysUndoRedoFnb.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELZEBSystem.h"

namespace {
constexpr int kSystems = 40;

// The container as plain text: each system's name, modeller body and
// atoms, each atom's name, value or modeller object; read through the
// model's own accessors.
std::vector<std::string> Describe(KELZEBGeoContainer* iContainer) {
  std::vector<std::string> lines;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) {
    KELZEBSystem* system = iContainer->GetSystem(i);
    std::string line = std::string(system->GetName()) + ":";
    if (system->IsA(ZEBBodyType))
      if (KELBody* body = static_cast<KELZEBBody*>(system)->GetPYLBody())
        line += " body" + std::to_string(body->GetPersistentTag());
    for (KELZEBAtom* atom = system->GetNextAtom(nullptr); atom; atom = system->GetNextAtom(atom)) {
      line += " " + std::string(atom->GetName());
      if (atom->IsA(ZEBDoubleType)) line += "=" + std::to_string(static_cast<KELZEBDouble*>(atom)->GetValue());
      if (atom->IsA(ZEBGeometryType))
        if (KELGeometry* geometry = static_cast<KELZEBGeometry*>(atom)->GetPYLGeometry())
          line += "@" + std::to_string(geometry->GetPersistentTag());
    }
    lines.push_back(line);
  }
  return lines;
}

// Model bodies of boxes, each with an atom on each of its faces.
class UndoRecordingTest : public ::testing::Test {
 protected:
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
