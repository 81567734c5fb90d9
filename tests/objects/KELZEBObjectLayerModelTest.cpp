/*
 * Runs the object layer through small concrete atoms, bodies and relations, covering atom loops,
 * relation handles, logs, the delete, copy, merge and relation-manager operators, shared attribute
 * references and undo swaps. The fixture classes count themselves in gAlive, so ownership is
 * checked as a number: construction adds one, destruction takes one off. The creation helpers hand
 * a new object to its list and give up their own reference, which leaves the returned pointer
 * borrowed: it is good while a list, relation, log or memento still holds the object. A test on
 * the fixture starts with a fresh container, and releasing that container must bring the count
 * back to zero, so logs, operators and sessions have to be gone before the test ends.
 */
#include <gtest/gtest.h>

#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBColor.h"
#include "KELZEBColorRef.h"
#include "KELZEBComponent.h"
#include "KELZEBCopy.h"
#include "KELZEBDelete.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBImage.h"
#include "KELZEBLog.h"
#include "KELZEBMerge.h"
#include "KELZEBPort.h"
#include "KELZEBRelation.h"
#include "KELZEBRelationManager.h"
#include "KELZEBSession.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUndoRedoMemento.h"

namespace {
// Objects of the fixtures still alive; every test ends at zero.
int gAlive = 0;

// Makes the colour constructible from its owner, which is what TestAtom::CreateAttribute needs to
// build one.
class TestColor : public KELZEBColor {
 public:
  explicit TestColor(KELZEBObject* iOwner) : KELZEBColor(iOwner) {}
};

// What every model object's copy does once the new object exists: through
// the copy operator it is recorded and takes the data, without one it
// becomes an identical, non-undoable copy.
KELZEBObject* FinishCopy(KELZEBObject* iSource, KELZEBObject* iNew, KELZEBCopy* iCopy) {
  // The pair is recorded before the data is copied, so the operator already knows the new object
  // while CopyAllData runs with it.
  if (iCopy) {
    iCopy->SetCopy(iSource, iNew, 1);
    iNew->CopyAllData(iSource, iCopy, 0);
  } else {
    // Undo is switched off before the data arrives. The result also keeps the source's tag, unlike
    // a copy made through the operator; the copy test checks both.
    iNew->SetUndoMode(0);
    iNew->IdenticalDataCopy(iSource);
  }
  // The creation reference goes to the caller. With a null operator nothing else holds the copy,
  // so the caller has to release it.
  return iNew;
}

// Where copies go: the copy operator's target, else the source's container.
KELZEBContainer* CopyTarget(KELZEBObject* iSource, KELZEBCopy* iCopy) {
  // The operator is tested before it is asked, so a null one goes straight to the source's
  // container, as does an operator whose target is null.
  return iCopy && iCopy->GetTargetContainer() ? iCopy->GetTargetContainer() : iSource->GetContainer();
}

// A cell-like atom (type 5) or a value atom (type 7).
class TestAtom : public KELZEBAtom {
 public:
  // The caller owns the reference that comes back and releases it once a loop holds the atom.
  static TestAtom* Create(KELZEBContainer* iContainer, KELZEBObjectType iType = ZEBGeometryType) {
    return new TestAtom(iContainer, iType);
  }
  // The atom's own type is answered here and the rest by the base class. A ZEBDoubleType atom
  // therefore still counts as ZEBAtomType, yet a walk for ZEBGeometryType passes over it.
  int IsA(KELZEBObjectType iType) const override { return iType == _Type ? 1 : KELZEBAtom::IsA(iType); }
  KELZEBObjectType GetType() const override { return _Type; }
  // Colour is the one kind made. The null for other kinds is what lets GetOrCreateAttribute answer
  // null for a texture in the attribute test.
  KELZEBAttribute* CreateAttribute(KELZEBAttributeType iType) override {
    return iType == ZEBColorAttributeType ? new TestColor(this) : nullptr;
  }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override {
    // The type travels through the constructor because FinishCopy works on the base class and
    // cannot set _Type.
    return FinishCopy(this, new TestAtom(CopyTarget(this, iCopy), _Type), iCopy);
  }

 protected:
  // With constructor and destructor protected, outside code can neither put an atom on the stack
  // nor delete one; its life ends through the reference count, and gAlive follows both ends.
  TestAtom(KELZEBContainer* iContainer, KELZEBObjectType iType) : KELZEBAtom(iContainer), _Type(iType) { ++gAlive; }
  ~TestAtom() override { --gAlive; }

 private:
  KELZEBObjectType _Type;
};

// A system answering as ZEBBodyType. Its constructor adds no atoms, so a twin made by
// CreateCopy(nullptr) gets its loop from IdenticalDataCopy in FinishCopy.
class FixtureBody : public KELZEBSystem {
 public:
  static FixtureBody* Create(KELZEBContainer* iContainer) { return new FixtureBody(iContainer); }
  int IsA(KELZEBObjectType iType) const override { return iType == ZEBBodyType ? 1 : KELZEBSystem::IsA(iType); }
  KELZEBObjectType GetType() const override { return ZEBBodyType; }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override {
    return FinishCopy(this, new FixtureBody(CopyTarget(this, iCopy)), iCopy);
  }
  // Appends a new atom of the type; the loop holds it.
  TestAtom* NewAtom(KELZEBObjectType iType = ZEBGeometryType) {
    TestAtom* atom = TestAtom::Create(GetContainer(), iType);
    // A null second argument appends. The loop must take its reference before the creation
    // reference is released, or the atom would be freed on the way in.
    AddAtomW(atom, nullptr);
    atom->Release();
    return atom;
  }

 protected:
  explicit FixtureBody(KELZEBContainer* iContainer) : KELZEBSystem(iContainer) { ++gAlive; }
  ~FixtureBody() override { --gAlive; }
};

// A relation whose copy is made of handles rather than data, so it does not go through FinishCopy.
// CreateCopy needs a non-null operator, because both the target container and the copied handles
// come from it.
class TestRelation : public KELZEBRelation {
 public:
  static TestRelation* Create(KELZEBContainer* iContainer) { return new TestRelation(iContainer); }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override {
    TestRelation* copy = new TestRelation(iCopy->GetTargetContainer());
    // The new relation is tied to the copies of this one's handles, roles included: a relation on
    // a and b with roles 0 and 1 comes out on the two new atoms with the same roles.
    DuplicateHandles(copy, iCopy);
    iCopy->SetCopy(this, copy, 1);
    return copy;
  }

 protected:
  explicit TestRelation(KELZEBContainer* iContainer) : KELZEBRelation(iContainer) { ++gAlive; }
  ~TestRelation() override { --gAlive; }
};

class ObjectLayerModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting from zero keeps objects left over by an earlier failing test out of this test's
    // count.
    gAlive = 0;
    _Container = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
    ASSERT_NE(_Container, nullptr);
  }
  void TearDown() override {
    // The release has to come before the count is read: objects listed by the container are still
    // alive until then.
    _Container->Release();
    EXPECT_EQ(gAlive, 0) << "every model object freed with its container";
  }
  // A body listed by the container.
  FixtureBody* NewBody() {
    FixtureBody* body = FixtureBody::Create(_Container);
    // The container takes its reference first; releasing the creation reference then leaves the
    // listing as the body's holder.
    _Container->AddSystem(body, 0);
    body->Release();
    return body;
  }
  // A relation listed by the component, or by the container without one.
  TestRelation* NewRelation(KELZEBComponent* iComponent = nullptr) {
    TestRelation* relation = TestRelation::Create(_Container);
    // One list or the other takes the relation, and that decides what GetComponent answers.
    // GetAllRelations with true finds it in both cases.
    if (iComponent) iComponent->AddRelation(relation);
    else _Container->AddRelation(relation);
    relation->Release();
    return relation;
  }
  // Built with the fixture before SetUp and destroyed after TearDown, so it spans the container's
  // whole life.
  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Container = nullptr;
};

// Builds one loop by appending and by inserting, walks it in both directions and then takes atoms
// out, checking order, count and lifetime on the way.
TEST_F(ObjectLayerModelTest, AtomLoopKeepsOrderAndOwnsItsAtoms) {
  FixtureBody* body = NewBody();
  TestAtom* a = body->NewAtom();
  TestAtom* value = body->NewAtom(ZEBDoubleType);
  TestAtom* c = body->NewAtom();
  // NewAtom can only append, so b is made by hand. Naming a as the second argument of AddAtomW
  // puts b directly behind it, before the value atom.
  TestAtom* b = TestAtom::Create(_Container);
  ASSERT_EQ(body->AddAtomW(b, a), 0) << "after a";
  b->Release();

  // Order a, b, value, c; type walks skip the value.
  EXPECT_EQ(body->GetNbAtoms(), 4);
  EXPECT_EQ(body->GetFirstAtom(), a);
  EXPECT_EQ(body->GetLastAtom(), c);
  std::vector<KELZEBAtom*> forward, backward;
  // A null start asks for the first atom of the type, and a null answer ends the walk, so stepping
  // past the last atom does not wrap round to the first.
  for (KELZEBAtom* x = body->GetNextAtom(nullptr, ZEBGeometryType); x; x = body->GetNextAtom(x, ZEBGeometryType))
    forward.push_back(x);
  for (KELZEBAtom* x = body->GetPreviousAtom(nullptr, ZEBGeometryType); x; x = body->GetPreviousAtom(x, ZEBGeometryType))
    backward.push_back(x);
  EXPECT_EQ(forward, (std::vector<KELZEBAtom*>{a, b, c}));
  EXPECT_EQ(backward, (std::vector<KELZEBAtom*>{c, b, a}));
  EXPECT_EQ(body->GetNextAtom(b), value) << "any type by default";
  EXPECT_TRUE(a->IsA(ZEBAtomType)) << "every atom answers the log's atom kind";
  EXPECT_EQ(a->GetSystem(), body);

  FixtureBody* other = NewBody();
  {
    // Three refusals give three soft reports: an atom that already has a system, a null atom, and
    // a walk starting from another body's atom.
    KELPYLnullCounter soft;
    EXPECT_EQ(other->AddAtomW(a, nullptr), -1) << "an atom lies in one loop";
    EXPECT_EQ(other->AddAtomW(nullptr, nullptr), -1);
    EXPECT_EQ(other->GetNextAtom(a), nullptr) << "not our atom";
    EXPECT_EQ(soft.Count(), 3);
  }
  EXPECT_EQ(other->RemoveAtom(a), -1);

  // The count is taken before the removal because b is freed by it. From here on the checks name
  // only atoms still in the loop: four atoms become three, then two.
  const int before = gAlive;
  EXPECT_EQ(body->RemoveAtom(b), 0);
  EXPECT_EQ(gAlive, before - 1) << "the loop held the only reference";
  EXPECT_EQ(body->GetNextAtom(a), value) << "the loop closes over the gap";
  EXPECT_EQ(body->RemoveAtom(c), 0);
  EXPECT_EQ(body->GetLastAtom(), value);
  EXPECT_EQ(body->GetNbAtoms(), 2);
}

// Looks handles up by type and rank, by plain place and by role, then replaces one and lets
// another dangle, watching both the relation and the atoms' own lists of relations.
TEST_F(ObjectLayerModelTest, RelationsFindHandlesByTypeRankAndRole) {
  FixtureBody* body = NewBody();
  TestAtom* g1 = body->NewAtom();
  TestAtom* g2 = body->NewAtom();
  TestAtom* g3 = body->NewAtom();
  TestAtom* value = body->NewAtom(ZEBDoubleType);
  TestRelation* relation = TestRelation::Create(_Container);
  ASSERT_EQ(_Container->AddRelation(relation), 0);
  relation->Release();
  EXPECT_EQ(_Container->AddRelation(relation), -1) << "listed once";
  // The value sits between the two cells on purpose, so that the rank within a type differs from
  // the place in the relation.
  relation->AddHandle(g1, 0);
  relation->AddHandle(value, 1);
  relation->AddHandle(g2, 0);
  {
    KELPYLnullCounter soft;
    EXPECT_EQ(relation->AddHandle(nullptr, 0), -1);
    EXPECT_EQ(soft.Count(), 1);
  }

  struct Case {
    KELZEBObjectType type;
    int rank;
    KELZEBHandle* expected;
  };
  // Ranks start at 1 and count only handles of the type asked for. With g1, value, g2 in that
  // order, geometry rank 2 steps over the value and gives g2, while atom rank 2 counts all three
  // and gives the value. Rank 0 and a rank past the last match give null.
  const Case cases[] = {{ZEBGeometryType, 1, g1}, {ZEBGeometryType, 2, g2}, {ZEBGeometryType, 3, nullptr},
                        {ZEBDoubleType, 1, value}, {ZEBDoubleType, 2, nullptr}, {ZEBAtomType, 2, value},
                        {ZEBGeometryType, 0, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(relation->GetHandle(c.type, c.rank), c.expected) << c.type << "/" << c.rank;
  EXPECT_EQ(relation->GetNbHandles(), 3);
  // Without a type the number is the plain place: place 2 is the value with its role 1. Past the
  // end, the role is -1 and the handle null.
  EXPECT_EQ(relation->GetRole(2), 1);
  EXPECT_EQ(relation->GetRole(4), -1);
  EXPECT_EQ(relation->GetHandle(4), nullptr);
  EXPECT_EQ(relation->GetComponent(), nullptr) << "the container lists it";
  EXPECT_EQ(g1->GetNbRelations(), 1);
  EXPECT_EQ(g1->GetRelation(1), relation);

  // The new handle comes first and the old one second. The result is 1 when a handle was replaced
  // and 0 when the old one is not in the relation, as the repeated call shows.
  EXPECT_EQ(relation->ReplaceHandle(g3, g1), 1);
  EXPECT_EQ(relation->GetHandle(1), g3);
  EXPECT_EQ(relation->GetRole(1), 0) << "the role stays with the place";
  EXPECT_EQ(g1->GetNbRelations(), 0);
  EXPECT_EQ(g3->GetNbRelations(), 1);
  EXPECT_EQ(relation->ReplaceHandle(g3, g1), 0) << "g1 is no handle any more";

  // A relation holds its handles: a removed atom outlives its loop.
  const int before = gAlive;
  body->RemoveAtom(g2);
  EXPECT_EQ(gAlive, before);
  EXPECT_EQ(g2->GetSystem(), nullptr);
  // CleanUp drops handles whose atom has no system any more. Of g3, value and g2 only g2 has left
  // its loop, so two handles remain.
  relation->CleanUp(0);
  EXPECT_EQ(gAlive, before - 1) << "the dangling handle was the last hold";
  EXPECT_EQ(relation->GetNbHandles(), 2);

  KELListPtrKELZEBRelation all;
  _Container->GetAllRelations(all, true);
  ASSERT_EQ(all.Size(), 1);
  // These lists count from 1, so all[1] is the first entry.
  EXPECT_EQ(all[1], relation);
}

// Moves ports and relations from old to keeper by hand and checks that nothing still points at old
// except its loop.
TEST_F(ObjectLayerModelTest, LinksMoveFromOneAtomToAnother) {
  // What a merge of two cells does: ports then relations, last to first.
  FixtureBody* body = NewBody();
  TestAtom* old = body->NewAtom();
  TestAtom* keeper = body->NewAtom();
  TestAtom* value = body->NewAtom(ZEBDoubleType);
  KELZEBComponent* component = KELZEBComponent::Create(_Container);
  _Container->AddSystem(component, 0);
  component->Release();
  KELZEBPort* port = KELZEBPort::Create(_Container);
  component->AddPort(port);
  port->Release();
  port->SetHandle(old);
  TestRelation* first = NewRelation(component);
  TestRelation* second = NewRelation(component);
  first->AddHandle(old, 0);
  first->AddHandle(value, 1);
  // Here old appears twice directly and once through the port, three handles in all, yet the
  // relation counts once among old's relations.
  second->AddHandle(old, 0);
  second->AddHandle(old, 1);
  second->AddHandle(port, 0);
  EXPECT_EQ(first->GetComponent(), component);
  EXPECT_EQ(old->GetNbRelations(), 2) << "each relation once";
  EXPECT_EQ(port->GetAtom(), old);

  // Both loops run from the last rank down because each step takes an entry off old's list. Going
  // up with two relations, moving rank 1 would turn rank 2 into rank 1, and the next step would
  // ask for a rank that no longer exists.
  for (int i = old->GetNbPorts(); i >= 1; --i) old->GetPort(i)->SetHandle(keeper);
  for (int i = old->GetNbRelations(); i >= 1; --i) old->GetRelation(i)->ReplaceHandle(keeper, old);

  EXPECT_EQ(old->GetNbPorts(), 0);
  EXPECT_EQ(old->GetNbRelations(), 0);
  EXPECT_EQ(keeper->GetNbPorts(), 1);
  EXPECT_EQ(keeper->GetNbRelations(), 2);
  // A port answers to the type of the atom it leads to. The handles are now keeper, keeper, port,
  // so the third geometry handle is the port itself and not its atom.
  EXPECT_EQ(second->GetHandle(ZEBGeometryType, 3), port) << "the port leads to the keeper now";
  // One ReplaceHandle call changed both places where old stood, and the second kept its role 1.
  EXPECT_EQ(second->GetRole(2), 1);
  EXPECT_EQ(old->GetRefCount(), 1u) << "only the loop holds the old atom";

  KELListPtrKELZEBRelation all;
  _Container->GetAllRelations(all, true);
  EXPECT_EQ(all.Size(), 2) << "the component's relations are the container's";
}

// Records overlapping events in one log and reads them back, to show which record wins, how
// successors are followed and what the log keeps alive.
TEST_F(ObjectLayerModelTest, LogTablesAndChainsOfReleases) {
  FixtureBody* body = NewBody();
  TestAtom* a1 = body->NewAtom();
  TestAtom* a2 = body->NewAtom();
  TestAtom* a3 = body->NewAtom();
  TestAtom* fresh = body->NewAtom();
  TestAtom* value = body->NewAtom(ZEBDoubleType);
  KELZEBLog* log = KELZEBLog::Create(nullptr);
  EXPECT_TRUE(log->IsEmpty());
  log->LogNewObject(fresh, nullptr, 0);
  // Reported as modified after being new: the object must stay in the new table and out of the
  // modified one, which is checked below.
  log->LogModifiedObject(fresh, nullptr, 0);
  log->LogNewObject(value, nullptr, 0);
  log->LogModifiedObject(body, nullptr, 0);
  log->LogModifiedObject(a3, nullptr, 0);
  // Three cells going to one: a1 -> a2 -> a3.
  log->LogReleasedObject(a1, a2, 0);
  log->LogReleasedObject(a2, a3, 0);
  // The same release is logged twice; the successors of a1 must still come to one.
  log->LogReleasedObject(a1, a2, 0);
  {
    KELPYLnullCounter soft;
    log->LogNewObject(nullptr, nullptr, 0);
    EXPECT_EQ(soft.Count(), 1);
  }

  EXPECT_TRUE(log->IsNewObject(fresh)) << "a new object modified stays new";
  EXPECT_FALSE(log->IsModifiedObject(fresh));
  EXPECT_TRUE(log->IsModifiedObject(a3));
  EXPECT_TRUE(log->IsReleasedObject(a1));
  EXPECT_FALSE(log->IsReleasedObject(a3));
  KELListPtrKELZEBObject list;
  log->GetNewObjects(list, ZEBGeometryType);
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(list[1], fresh);
  // The list is not cleared between the two calls: fresh is there from the first, and the second
  // appends fresh and value, which makes three.
  log->GetNewObjects(list, ZEBAtomType);
  EXPECT_EQ(list.Size(), 3) << "appends; the atom kind takes both atoms";
  list.RemoveAll(KELCollec::KeepAllocation);
  // ZEBNoType filters nothing, so the body and a3 both come back. The object fresh is missing
  // because it is recorded as new.
  log->GetModifiedObjects(list, ZEBNoType);
  ASSERT_EQ(list.Size(), 2);
  EXPECT_EQ(list[1], body);
  list.RemoveAll(KELCollec::KeepAllocation);
  // The successor a2 was itself released, so it is not reported; the chain is followed on to a3,
  // which was not. Asking for a3 itself gives 0, since it has no release to follow.
  EXPECT_EQ(log->GetAssociatedZEBObjects(a1, list), 1) << "a released successor is followed";
  EXPECT_EQ(list[1], a3);
  list.RemoveAll(KELCollec::KeepAllocation);
  EXPECT_EQ(log->GetAssociatedZEBObjects(a3, list), 0);

  // A new object released was never there.
  log->LogReleasedObject(fresh, nullptr, 0);
  EXPECT_FALSE(log->IsNewObject(fresh));
  EXPECT_TRUE(log->IsReleasedObject(fresh));

  // The log keeps what it recorded alive.
  body->RemoveAtom(a1);
  // Once out of its loop, a1 is held by the log alone, with one reference even though its release
  // was logged twice.
  EXPECT_EQ(a1->GetRefCount(), 1u);
  const int before = gAlive;
  // Only a1 dies with the log. The other recorded objects are still held by the body's loop or the
  // container, so the count falls by exactly one.
  delete log;
  EXPECT_EQ(gAlive, before - 1);
}

// One log's records taken into another: each kind as logged, a release's
// successors followed, the target's own records kept, the source untouched.
TEST_F(ObjectLayerModelTest, ALogMergedIntoAnotherKeepsEachRecord) {
  FixtureBody* body = NewBody();
  TestAtom* made = body->NewAtom();
  TestAtom* changed = body->NewAtom();
  TestAtom* gone = body->NewAtom();
  TestAtom* heir = body->NewAtom();
  TestAtom* own = body->NewAtom();
  KELZEBLog* target = KELZEBLog::Create(nullptr);
  KELZEBLog* source = KELZEBLog::Create(nullptr);
  target->LogModifiedObject(own, nullptr, 0);
  // The object gone is given conflicting records: modified in the target, released in the source.
  // After the merge the release must win and bring its successor heir along.
  target->LogModifiedObject(gone, nullptr, 0);
  source->LogNewObject(made, nullptr, 0);
  source->LogModifiedObject(changed, nullptr, 0);
  source->LogReleasedObject(gone, heir, 0);
  KELZEBLog::Merge(target, source, false);
  EXPECT_TRUE(target->IsNewObject(made));
  EXPECT_TRUE(target->IsModifiedObject(changed));
  EXPECT_TRUE(target->IsModifiedObject(own));
  EXPECT_TRUE(target->IsReleasedObject(gone)) << "a release says more than the target's modification";
  KELListPtrKELZEBObject heirs;
  EXPECT_EQ(target->GetAssociatedZEBObjects(gone, heirs), 1);
  EXPECT_EQ(heirs[1], heir);
  EXPECT_TRUE(source->IsNewObject(made)) << "the source stays as it was";
  // Merging a log into itself, or into a null target, must leave the records as they are; made is
  // still found as new afterwards.
  KELZEBLog::Merge(target, target, false);
  KELZEBLog::Merge(nullptr, source, false);
  // The source goes before the last check so that the target has to answer from records it holds
  // itself.
  delete source;
  EXPECT_TRUE(target->IsNewObject(made)) << "the target holds its own references";
  delete target;
}

// Checks the flags that each event yields. Undoing a creation and redoing a release both make the
// object leave; redoing a creation and undoing a release both bring it back; a modification sets
// the middle flag in either direction.
TEST(ObjectLayerLog, EventsGiveTheThreeFlags) {
  struct Case {
    int event, leaves, modified, comesBack;
  };
  // The last row uses a number outside the named events: it must give three zeros, just like
  // ZEBNoEvent.
  const Case cases[] = {{ZEBNoEvent, 0, 0, 0},        {ZEBUndoOfNew, 1, 0, 0},      {ZEBRedoOfNew, 0, 0, 1},
                        {ZEBUndoOfReleased, 0, 0, 1}, {ZEBRedoOfReleased, 1, 0, 0}, {ZEBUndoOfModified, 0, 1, 0},
                        {ZEBRedoOfModified, 0, 1, 0}, {99, 0, 0, 0}};
  for (const Case& c : cases) {
    // Starting at -1, a value no row expects, makes an output that was not written fail the
    // comparison.
    int f1 = -1, f2 = -1, f3 = -1;
    KELZEBLog::AnalyzeEvent(c.event, f1, f2, f3);
    EXPECT_EQ(f1, c.leaves) << c.event;
    EXPECT_EQ(f2, c.modified) << c.event;
    EXPECT_EQ(f3, c.comesBack) << c.event;
  }
}

// Deletes one atom and follows everything tied to it: a port held by a different body, a relation
// it shares with an atom that stays, and its colour.
TEST_F(ObjectLayerModelTest, DeleteRemovesAtomsAndWhatLeadsToThem) {
  FixtureBody* body = NewBody();
  TestAtom* kept = body->NewAtom();
  TestAtom* doomed = body->NewAtom();
  FixtureBody* holder = NewBody();
  KELZEBPort* port = KELZEBPort::Create(_Container);
  holder->AddPort(port);
  port->Release();
  port->SetHandle(doomed);
  TestRelation* relation = NewRelation();
  relation->AddHandle(kept, 0);
  relation->AddHandle(doomed, 0);
  doomed->CreateAttribute(ZEBColorAttributeType);

  KELZEBLog* log = KELZEBLog::Create(_Container);
  KELZEBDelete* deletion = KELZEBDelete::Create(_Container);
  ASSERT_NE(deletion, nullptr);
  // The log has to be set before Run, since it is what records the released objects and keeps them
  // alive for the checks below.
  deletion->SetZEBLog(log);
  EXPECT_EQ(deletion->AddHandle(doomed), 0);
  // Handing in the same atom again still answers 0, but it adds no second entry.
  EXPECT_EQ(deletion->AddHandle(doomed), 0);
  EXPECT_EQ(deletion->GetNbHandles(), 1) << "handed twice, removed once";
  EXPECT_EQ(deletion->Run(), S_OK);
  // Deleted before any counting, so the operator itself cannot be what keeps the removed objects
  // alive.
  delete deletion;

  EXPECT_EQ(body->GetNbAtoms(), 1);
  EXPECT_EQ(doomed->GetSystem(), nullptr);
  EXPECT_EQ(doomed->GetNbAttributes(), 0) << "its data given back";
  // The relation goes as a whole although kept was still one of its handles, and kept loses its
  // entry for it.
  EXPECT_EQ(_Container->GetNbRelations(), 0);
  EXPECT_EQ(kept->GetNbRelations(), 0);
  EXPECT_EQ(holder->GetNbPorts(), 0);
  EXPECT_TRUE(log->IsReleasedObject(doomed));
  EXPECT_TRUE(log->IsReleasedObject(relation));
  EXPECT_TRUE(log->IsReleasedObject(port));
  const int before = gAlive;
  delete log;
  // Two and not three: the port is recorded too, but KELZEBPort is no fixture class and does not
  // touch gAlive.
  EXPECT_EQ(gAlive, before - 2) << "the atom and the relation lived in the log";

  KELPYLnullCounter soft;
  EXPECT_EQ(KELZEBDelete::Create(nullptr), nullptr);
  EXPECT_EQ(soft.Count(), 1);
}

// Copies a body that has one relation inside it and one reaching out of it, then compares with the
// identical copy made without an operator.
TEST_F(ObjectLayerModelTest, CopyMakesNewObjectsAndRelationsBetweenThem) {
  FixtureBody* body = NewBody();
  TestAtom* a = body->NewAtom();
  TestAtom* b = body->NewAtom();
  // This atom needs a body of its own, so two systems are listed before the copy and the new body
  // is the third.
  TestAtom* outsider = NewBody()->NewAtom();
  static_cast<KELZEBColor*>(a->GetOrCreateAttribute(ZEBColorAttributeType))->SetColor(1.0, 0.5, 0.0, 1.0);
  TestRelation* inner = NewRelation();
  TestRelation* across = NewRelation();
  inner->AddHandle(a, 0);
  inner->AddHandle(b, 1);
  across->AddHandle(a, 0);
  across->AddHandle(outsider, 0);

  KELZEBLog* log = KELZEBLog::Create(_Container);
  KELZEBCopy* copy = KELZEBCopy::Create(_Container, body);
  copy->SetZEBLog(log);
  ASSERT_EQ(copy->Run(), S_OK);
  FixtureBody* result = static_cast<FixtureBody*>(copy->GetResultingSystem());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(_Container->GetNbSystems(), 3) << "the target lists the copy";
  ASSERT_EQ(result->GetNbAtoms(), 2);
  KELZEBAtom* aCopy = result->GetFirstAtom();
  EXPECT_EQ(copy->GetCopy(a), aCopy);
  EXPECT_EQ(a->GetZEBObjectImage(), aCopy) << "marked while the copy lives";
  // A copy through the operator gets a tag of its own, whereas the twin further down keeps the
  // source's tag.
  EXPECT_NE(aCopy->GetTag(), a->GetTag());
  auto* color = static_cast<KELZEBColor*>(aCopy->GetAttribute(ZEBColorAttributeType));
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->GetColorRef(), static_cast<KELZEBColor*>(a->GetAttribute(ZEBColorAttributeType))->GetColorRef())
      << "one colour value in one container";
  // Two relations existed and one was copied. The new one is appended, so it is found at rank 3.
  ASSERT_EQ(_Container->GetNbRelations(), 3) << "the inner relation only: the other leaves the body";
  KELZEBRelation* innerCopy = _Container->GetRelation(3);
  EXPECT_EQ(innerCopy->GetHandle(1), aCopy);
  EXPECT_EQ(innerCopy->GetHandle(2), result->GetLastAtom());
  EXPECT_EQ(innerCopy->GetRole(2), 1);
  EXPECT_TRUE(log->IsNewObject(result));
  EXPECT_TRUE(log->IsNewObject(innerCopy));
  // The image marks on the source atoms last as long as the operator. Deleting it clears them,
  // while the copied body stays in the container.
  delete copy;
  EXPECT_EQ(a->GetZEBObjectImage(), nullptr);
  delete log;

  // Without a copy operator: an identical copy, tags included.
  KELZEBObject* twin = body->CreateCopy(nullptr);
  ASSERT_NE(twin, nullptr);
  EXPECT_FALSE(twin->IsUndoable());
  EXPECT_EQ(twin->GetTag(), body->GetTag());
  EXPECT_TRUE(body->CompareAtoms(static_cast<KELZEBSystem*>(twin)));
  // The twin's tags equal the source's until this line, so changing one atom's tag is enough to
  // make CompareAtoms answer false.
  static_cast<KELZEBSystem*>(twin)->GetLastAtom()->SetTag(-1);
  EXPECT_FALSE(body->CompareAtoms(static_cast<KELZEBSystem*>(twin))) << "a changed copy differs";
  // The twin is in no list, so this reference is the one keeping it and its atoms alive; without
  // the release TearDown would count them as left over.
  twin->Release();
}

// Merges a second body into a first and checks that its atoms, and the tagged uses it had of them,
// pass to the survivor.
TEST_F(ObjectLayerModelTest, MergeCarriesAtomsAndTaggedUses) {
  const char* const tag = "MergeTest";
  FixtureBody* first = NewBody();
  FixtureBody* second = NewBody();
  TestAtom* a = first->NewAtom();
  TestAtom* b = second->NewAtom();
  TestAtom* c = second->NewAtom();
  // A use is counted by holder and tag, and it is a real reference: one from the loop and one from
  // the use make two.
  b->AddZEBRef(second, tag);
  c->AddZEBRef(second, tag);
  EXPECT_EQ(b->GetRefCount(), 2u);
  second->AddRef();  // watch it leave

  KELZEBLog* log = KELZEBLog::Create(nullptr);
  KELZEBMerge* merge = KELZEBMerge::Create(_Container);
  merge->SetZEBLog(log);
  // The system added first is the one that survives, and the later one is absorbed into it.
  merge->AddSystem(first);
  merge->AddSystem(second);
  ASSERT_EQ(merge->Run(), S_OK);
  EXPECT_EQ(merge->GetResultingSystem(), first);
  delete merge;

  EXPECT_EQ(first->GetNbAtoms(), 3);
  EXPECT_EQ(first->GetNextAtom(a), b) << "absorbed atoms follow, in order";
  EXPECT_EQ(b->GetSystem(), first);
  EXPECT_EQ(second->GetNbAtoms(), 0);
  EXPECT_EQ(_Container->GetNbSystems(), 1);
  // The use changed holder from second to first under the same tag. It was moved and not added
  // again, so the reference count of b is still two below.
  EXPECT_EQ(b->GetNbZEBRefs(second, tag), 0);
  EXPECT_EQ(b->GetNbZEBRefs(first, tag), 1) << "the survivor holds the use now";
  EXPECT_TRUE(log->IsReleasedObject(second));
  EXPECT_TRUE(log->IsModifiedObject(first));
  KELListPtrKELZEBObject went;
  log->GetAssociatedZEBObjects(second, went);
  ASSERT_EQ(went.Size(), 1);
  EXPECT_EQ(went[1], first);
  delete log;
  second->Release();

  {
    KELPYLnullCounter soft;
    // The last argument decides whether a use that is not held gets reported: with true the count
    // rises to one, with false it stays there. Neither call takes a reference off b.
    KELZEBObject::ReleaseZEBRef(b, second, tag, true);
    EXPECT_EQ(soft.Count(), 1) << "a use nobody holds";
    KELZEBObject::ReleaseZEBRef(b, second, tag, false);
    EXPECT_EQ(soft.Count(), 1);
  }
  EXPECT_EQ(b->GetRefCount(), 2u) << "nothing released for it";
  // The uses are real references, so they must be given back here; otherwise b and c would outlive
  // the container.
  KELZEBObject::ReleaseZEBRef(b, first, tag, true);
  KELZEBObject::ReleaseZEBRef(c, first, tag, true);
  EXPECT_EQ(b->GetRefCount(), 1u);
}

// Follows colour and image references through sharing, change and removal by counting their users.
TEST_F(ObjectLayerModelTest, AttributesShareTheContainersReferences) {
  FixtureBody* body = NewBody();
  TestAtom* a = body->NewAtom();
  TestAtom* b = body->NewAtom();
  EXPECT_EQ(a->GetAttribute(ZEBColorAttributeType), nullptr);
  EXPECT_EQ(a->GetOrCreateAttribute(ZEBTextureAttributeType), nullptr) << "no texture for this kind";
  auto* colorA = static_cast<KELZEBColor*>(a->GetOrCreateAttribute(ZEBColorAttributeType));
  ASSERT_NE(colorA, nullptr);
  EXPECT_EQ(a->GetOrCreateAttribute(ZEBColorAttributeType), colorA);
  EXPECT_EQ(colorA->GetOwner(), a);
  EXPECT_TRUE(colorA->SetColor(0.2, 0.4, 0.6, 1.0));
  auto* colorB = static_cast<KELZEBColor*>(b->GetOrCreateAttribute(ZEBColorAttributeType));
  colorB->SetColor(0.2, 0.4, 0.6, 1.0);
  KELZEBColorRef* shared = colorA->GetColorRef();
  // Equal colour values in one container lead to the same reference object, so two atoms make two
  // users of a single entry in the container's list.
  EXPECT_EQ(colorB->GetColorRef(), shared);
  EXPECT_EQ(shared->GetNbUsers(), 2);
  EXPECT_EQ(_Container->GetMyAttrRefList().size(), 1u);

  KELZEBImage* image = KELZEBImage::GetOrCreateZEBImage(_Container, "wood", "/textures/wood.png");
  ASSERT_NE(image, nullptr);
  // An image is found by its path and not by its name: another name with the same path gives the
  // same image, and the same name with another path gives a different one.
  EXPECT_EQ(KELZEBImage::GetOrCreateZEBImage(_Container, "NONINIT", "/textures/wood.png"), image) << "same path";
  EXPECT_NE(KELZEBImage::GetOrCreateZEBImage(_Container, "wood", "/textures/oak.png"), image);
  EXPECT_EQ(_Container->GetAttrRefFromID("wood"), image);
  KELUnicodeString path;
  image->GetPath(path);
  EXPECT_EQ(path.ConvertToChar(), "/textures/wood.png");
  {
    KELPYLnullCounter soft;
    EXPECT_EQ(KELZEBImage::GetOrCreateZEBImage(nullptr, "x", "y"), nullptr);
    EXPECT_EQ(soft.Count(), 1);
  }

  KELListPtrKELZEBAttrRef references;
  EXPECT_EQ(a->GetAttributeReferences(references), 1);
  // This call gets the list already filled by the first one. Both atoms use the same reference, so
  // the answer is still 1.
  EXPECT_EQ(b->GetAttributeReferences(references), 1) << "each reference once";

  // A colour set anew points elsewhere and gives its user back.
  colorB->SetColor(1.0, 0.0, 0.0, 1.0);
  EXPECT_EQ(shared->GetNbUsers(), 1);
  // The first removal finds the colour and the second finds nothing. The users go from two to one
  // when colorB changes and to zero here.
  EXPECT_TRUE(a->RemoveAttribute(ZEBColorAttributeType));
  EXPECT_FALSE(a->RemoveAttribute(ZEBColorAttributeType));
  EXPECT_EQ(shared->GetNbUsers(), 0);

  // Copying data: mode 0 keeps a kind the target has, mode 1 replaces it.
  a->CopyData(b, nullptr, 0);
  double r, g, bl, al;
  ASSERT_TRUE(static_cast<KELZEBColor*>(a->GetAttribute(ZEBColorAttributeType))->GetColor(r, g, bl, al));
  EXPECT_EQ(r, 1.0);
  // Now b is green while a is still red. Mode 0 finds a colour on a and leaves it, so red stays
  // 1.0; mode 1 overwrites it, and green becomes 1.0. The earlier mode 0 copy went through because
  // a had just lost its colour.
  colorB->SetColor(0.0, 1.0, 0.0, 1.0);
  a->CopyData(b, nullptr, 0);
  static_cast<KELZEBColor*>(a->GetAttribute(ZEBColorAttributeType))->GetColor(r, g, bl, al);
  EXPECT_EQ(r, 1.0);
  a->CopyData(b, nullptr, 1);
  static_cast<KELZEBColor*>(a->GetAttribute(ZEBColorAttributeType))->GetColor(r, g, bl, al);
  EXPECT_EQ(g, 1.0);
}

// Swaps a body with its snapshot and back, then stores the snapshot in a memento and reads the
// record through both the session and the current memento.
TEST_F(ObjectLayerModelTest, UndoSwapExchangesLoopsAndRecordsWalkTheirObjects) {
  FixtureBody* body = NewBody();
  TestAtom* a = body->NewAtom();
  body->CreateAttribute(ZEBColorAttributeType);  // bodies here make none
  KELZEBObject* snapshot = body->CreateCopy(nullptr);
  auto* saved = static_cast<FixtureBody*>(snapshot);
  // Added after the snapshot was taken, so the snapshot has one atom and the body two when they
  // are swapped.
  TestAtom* extra = body->NewAtom();
  EXPECT_TRUE(body->IsZEBLinkEmpty());

  // The atoms change places and are not copied: a and extra now belong to saved, and body holds
  // the snapshot's twin, which carries the same tag as a. The same call run again puts everything
  // back.
  body->UndoRedoDataSwapping(saved, ZEBUndoOfModified);
  EXPECT_EQ(body->GetNbAtoms(), 1);
  EXPECT_EQ(saved->GetNbAtoms(), 2);
  EXPECT_EQ(extra->GetSystem(), saved);
  EXPECT_EQ(a->GetSystem(), saved);
  EXPECT_EQ(body->GetFirstAtom()->GetTag(), a->GetTag()) << "the snapshot's twin of a";
  body->UndoRedoDataSwapping(saved, ZEBRedoOfModified);
  EXPECT_EQ(body->GetLastAtom(), extra);

  KELZEBSession* session = KELZEBSession::Create();
  KELZEBSysUndoRedoMemento* memento = KELZEBSysUndoRedoMemento::Create();
  memento->LogZEBObject(body, ZEBUndoOfModified, saved);
  {
    KELPYLnullCounter soft;
    // A null snapshot is reported and not recorded, so the memento still has one entry when it is
    // read below.
    memento->LogZEBObject(body, ZEBUndoOfModified, nullptr);
    EXPECT_EQ(soft.Count(), 1);
  }
  session->AddZEBMemento(memento);
  KELZEBSysUndoRedoFnb::SetCurrentMemento(memento);
  // The session holds the memento now, so the creation reference can go.
  memento->Release();
  snapshot->Release();  // the memento holds it

  std::vector<KELZEBSysUndoRedoMemento*> mementos;
  session->GetZEBMementoList(mementos);
  ASSERT_EQ(mementos.size(), 1u);
  KELListPtrKELZEBSystem systems;
  KELRawCollint events;
  KELListPtrKELZEBObject objects;
  mementos[0]->GetLoggedZEBObjects(systems, events, objects);
  // Both getters append to the same lists. The memento's single entry is read once directly and
  // once as the current one, hence two objects.
  KELZEBSysUndoRedoFnb::GetLoggedZEBObjects(systems, events, objects);
  ASSERT_EQ(objects.Size(), 2);
  EXPECT_EQ(objects[2], saved);
  EXPECT_EQ(systems[1], body);
  EXPECT_EQ(events[1], ZEBUndoOfModified);

  // The current memento is set on the class and outlives this test's variables, so it is cleared
  // before the session frees the object it points to.
  KELZEBSysUndoRedoFnb::SetCurrentMemento(nullptr);
  EXPECT_EQ(KELZEBSysUndoRedoFnb::GetCurrentMemento(), nullptr);
  session->Release();  // frees the memento and the snapshot
}
}  // namespace

namespace {
// Takes atoms of type 5 only, exactly two.
class PairRelation : public TestRelation {
 public:
  static PairRelation* Create(KELZEBContainer* iContainer) { return new PairRelation(iContainer); }
  // Asks for the total at the end of the job, while IsValidArgument judges one handle at a time.
  // The manager's result depends on both.
  bool HasCorrectHandles() override { return GetNbHandles() == 2; }
  bool IsValidArgument(KELZEBHandle* iHandle, int) override {
    // The handle and its atom are checked for null before the type is asked. The type is that of
    // the atom the handle leads to, so a port is judged by its atom.
    return iHandle && iHandle->GetAtom() && iHandle->GetAtom()->IsA(ZEBGeometryType);
  }

 protected:
  using TestRelation::TestRelation;
};

TEST_F(ObjectLayerModelTest, RelationManagerAddsWhatTheRelationAccepts) {
  FixtureBody* body = NewBody();
  TestAtom* g1 = body->NewAtom();
  TestAtom* g2 = body->NewAtom();
  TestAtom* value = body->NewAtom(ZEBDoubleType);
  struct Case {
    std::vector<KELZEBHandle*> handles;
    HRESULT result;
    int added, soft;
  };
  // Two cells pass. With the value among them it is refused with one soft report, the two cells
  // are still added, and the result is E_FAIL although the count is right. A single cell is
  // accepted without a report, but one is not two, so this also fails.
  const Case cases[] = {{{g1, g2}, S_OK, 2, 0}, {{g1, value, g2}, E_FAIL, 2, 1}, {{g1}, E_FAIL, 1, 0}};
  for (const Case& c : cases) {
    PairRelation* relation = PairRelation::Create(_Container);
    KELZEBRelationManager* manager = KELZEBRelationManager::Create(_Container, relation);
    relation->Release();  // the manager holds it until the container does
    for (KELZEBHandle* h : c.handles) manager->SetHandleToAdd(h, 0);
    // Created after the handles are set, so it counts only what Run and the following checks
    // report.
    KELPYLnullCounter soft;
    EXPECT_EQ(manager->Run(), c.result);
    EXPECT_EQ(soft.Count(), c.soft);
    EXPECT_EQ(relation->GetNbHandles(), c.added);
    // The relation is listed in the container even when Run fails, which is why three relations
    // are counted after the loop.
    EXPECT_TRUE(relation->IsListed());
    delete manager;
  }
  EXPECT_EQ(_Container->GetNbRelations(), 3);
  KELPYLnullCounter soft;
  EXPECT_EQ(KELZEBRelationManager::Create(_Container, nullptr), nullptr);
  EXPECT_EQ(soft.Count(), 1);
}
}  // namespace
