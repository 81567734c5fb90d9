// Model constraints: which handles each kind accepts and in which roles,
// typed access to geometries and values, copies.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "KELPYLnull.h"
#include "KELZEBAngle.h"
#include "KELZEBCoincidence.h"
#include "KELZEBComponent.h"
#include "KELZEBCopy.h"
#include "KELZEBDistance.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "KELZEBRadius.h"
#include "KELZEBSymmetry.h"

namespace {
// Shows the value setter that the constraint provider would use.
class ValuedDistance : public KELZEBDistance {
 public:
  explicit ValuedDistance(KELZEBContainer* iContainer) : KELZEBDistance(iContainer) {}
  using KELZEBGeoConstraint::SetRealValue;
};

// Selects the class that Make creates; the tables below use it to run one check over all six
// kinds.
enum Kind { Distance, Angle, Radius, Coincidence, Fix, Symmetry };
// G a geometry handle, D a double handle.
enum Arg { G, D };

// Keeps the constraints in a list of its own and the handle atoms in one component, so tests can
// create both freely without releasing them.
class ConstraintTest : public ::testing::Test {
 protected:
  // The container is created by its member initialiser, before this runs. Releasing the component
  // after AddSystem leaves it to the container.
  void SetUp() override {
    ASSERT_NE(_Container, nullptr);
    _Component = KELZEBComponent::Create(_Container);
    _Container->AddSystem(_Component, 0);
    _Component->Release();
  }
  // Constraints go before the container they were created in.
  void TearDown() override {
    for (KELZEBConstraint* constraint : _Constraints) constraint->Release();
    _Container->Release();
  }
  // Takes over the caller's reference, which TearDown gives back. Returning the exact type lets a
  // test keep using members of a derived class such as ValuedDistance.
  template <class T>
  T* Own(T* iConstraint) {
    _Constraints.push_back(iConstraint);
    return iConstraint;
  }
  KELZEBGeoConstraint* Make(Kind iKind) {
    switch (iKind) {
      case Distance: return Own(KELZEBDistance::Create(_Container));
      case Angle: return Own(KELZEBAngle::Create(_Container));
      case Radius: return Own(KELZEBRadius::Create(_Container));
      case Coincidence: return Own(KELZEBCoincidence::Create(_Container));
      case Fix: return Own(KELZEBFix::Create(_Container));
      case Symmetry: return Own(KELZEBSymmetry::Create(_Container));
    }
    // Reached only for a value outside the enumeration, since all six kinds return above.
    return nullptr;
  }
  // Makes a new atom on each call, so two G entries of a table are two different geometries. The
  // component keeps the atom alive after the local reference is released.
  KELZEBHandle* Handle(Arg iArg) {
    // Both branches are cast to KELZEBAtom because the conditional operator needs one common type.
    KELZEBAtom* atom = iArg == G ? static_cast<KELZEBAtom*>(KELZEBGeometry::Create(_Container))
                                 : static_cast<KELZEBAtom*>(KELZEBDouble::Create(_Container));
    _Component->AddAtomW(atom, nullptr);
    atom->Release();
    return atom;
  }
  // Adds the handles in the listed order, and handles are counted from 1: for {{G, 0}, {G, 0}, {D,
  // 1}} the double is GetHandle(3).
  KELZEBGeoConstraint* With(Kind iKind, const std::vector<std::pair<Arg, int>>& iHandles) {
    KELZEBGeoConstraint* constraint = Make(iKind);
    for (const auto& [arg, role] : iHandles) constraint->AddHandle(Handle(arg), role);
    return constraint;
  }
  KELZEBGeoContainer* _Container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBComponent* _Component = nullptr;
  std::vector<KELZEBConstraint*> _Constraints;
};
}  // namespace

TEST_F(ConstraintTest, KindsNamesAndCodes) {
  struct Row {
    Kind kind;
    KELZEBObjectType type;
    const char* name;
    bool dimensional;
  };
  const Row rows[] = {{Distance, ZEBDistanceType, "ZEBDistance", true}, {Angle, ZEBAngleType, "ZEBAngle", true},
                      {Radius, ZEBRadiusType, "ZEBRadius", true},       {Coincidence, ZEBCoincidenceType, "ZEBCoincidence", false},
                      {Fix, ZEBFixType, "ZEBFix", false},               {Symmetry, ZEBSymmetryType, "ZEBSymmetry", false}};
  for (const Row& row : rows) {
    KELZEBGeoConstraint* constraint = Make(row.kind);
    SCOPED_TRACE(row.name);
    EXPECT_EQ(constraint->GetType(), row.type);
    EXPECT_STREQ(constraint->GetTypeName(), row.name);
    EXPECT_STREQ(constraint->ClassName(), "KELZEBConstraint");
    EXPECT_TRUE(constraint->IsA(row.type));
    EXPECT_TRUE(constraint->IsA(ZEBGeoConstraintType));
    EXPECT_TRUE(constraint->IsA(ZEBConstraintType));
    // The dimensional kinds are those that carry a value: distance, angle and radius.
    EXPECT_EQ(constraint->IsA(ZEBDimConstraintType) != 0, row.dimensional);
    EXPECT_FALSE(constraint->IsA(ZEBEquationType));
    EXPECT_TRUE(constraint->IsSatisfied());
  }
  // Starts after the loop, so the count of 2 comes from the two creations without a container.
  KELPYLnullCounter counter;
  EXPECT_EQ(KELZEBDistance::Create(nullptr), nullptr);
  EXPECT_EQ(KELZEBSymmetry::Create(nullptr), nullptr);
  EXPECT_EQ(counter.Count(), 2);
}

// AddHandle accepts wrong sets too; HasCorrectHandles judges them afterwards. Both the number of
// handles and their roles count: a distance wants two geometries in role 0 and a double in role 1,
// so moving one geometry to role 1 makes it incorrect.
TEST_F(ConstraintTest, HandleSetsTable) {
  struct Row {
    Kind kind;
    std::vector<std::pair<Arg, int>> handles;
    bool correct;
  };
  const std::vector<Row> rows = {
      {Distance, {{G, 0}, {G, 0}, {D, 1}}, true},
      {Distance, {{G, 0}, {G, 1}, {D, 1}}, false},
      {Distance, {{G, 0}, {G, 0}}, false},
      {Angle, {{G, 0}, {G, 0}, {D, 1}}, true},
      {Angle, {{G, 0}, {D, 1}}, false},
      {Radius, {{G, 0}, {D, 1}}, true},
      {Radius, {{G, 0}, {G, 0}}, false},
      {Coincidence, {{G, 0}, {G, 0}}, true},
      {Coincidence, {{G, 0}, {G, 0}, {G, 0}}, false},
      {Fix, {}, true},
      {Fix, {{G, 0}, {G, 0}, {G, 1}, {D, 1}, {G, 2}}, true},
      {Symmetry, {{G, 0}, {G, 1}, {G, 1}}, true},
      {Symmetry, {{G, 0}, {G, 0}, {G, 1}}, false},
      {Symmetry, {{G, 0}, {G, 1}}, false},
  };
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(With(rows[i].kind, rows[i].handles)->HasCorrectHandles(), rows[i].correct) << "row " << i;
}

// Judges one handle at a time, without adding it. This can differ from the verdict on a whole set:
// a fix refuses a double in role 1 here, yet a set containing one passes HasCorrectHandles.
TEST_F(ConstraintTest, ValidArgumentsTable) {
  // Per kind: is a geometry / a double valid in roles 0, 1, 2?
  struct Row {
    Kind kind;
    bool geometry[3];
    bool value[3];
  };
  const Row rows[] = {
      {Distance, {true, false, false}, {false, true, false}},  {Angle, {true, false, false}, {false, true, false}},
      {Radius, {true, false, false}, {false, true, false}},    {Coincidence, {true, false, false}, {false, false, false}},
      {Fix, {true, false, false}, {false, false, false}},      {Symmetry, {true, true, false}, {false, false, false}},
  };
  KELZEBHandle* geometry = Handle(G);
  KELZEBHandle* value = Handle(D);
  for (const Row& row : rows) {
    KELZEBGeoConstraint* constraint = Make(row.kind);
    for (int role = 0; role < 3; ++role) {
      EXPECT_EQ(constraint->IsValidArgument(geometry, role), row.geometry[role]) << row.kind << " role " << role;
      EXPECT_EQ(constraint->IsValidArgument(value, role), row.value[role]) << row.kind << " role " << role;
      EXPECT_FALSE(constraint->IsValidArgument(nullptr, role));
    }
  }
}

TEST_F(ConstraintTest, GeometriesAndValueOfADistance) {
  KELZEBGeoConstraint* distance = With(Distance, {{G, 0}, {G, 0}, {D, 1}});
  static_cast<KELZEBDouble*>(distance->GetHandle(3))->SetValue(12.5);
  KELListPtrKELZEBGeometry list;
  // Put in the list beforehand to show that GetGeometries appends: one old entry plus two
  // geometries gives 3, and the double is left out.
  KELZEBGeometry* before = static_cast<KELZEBGeometry*>(Handle(G));
  list.Append(before);
  distance->GetGeometries(list);
  ASSERT_EQ(list.Size(), 3);
  EXPECT_EQ(list[1], before);
  EXPECT_EQ(list[2], distance->GetHandle(1));
  EXPECT_EQ(list[3], distance->GetHandle(2));
  EXPECT_EQ(distance->GetGeometry(2), distance->GetHandle(2));
  EXPECT_EQ(distance->GetValue(), distance->GetHandle(3));
  EXPECT_EQ(distance->GetRealValue(), 12.5);
  static_cast<KELZEBGeoDimConstraint*>(distance)->SetValue(7.0);
  EXPECT_EQ(distance->GetRealValue(), 7.0);

  KELPYLnullCounter counter;
  // Handle 3 is the double. Asking for it as a geometry quietly gives null, while GetPYLGeometry
  // also gives null but counts a soft error.
  EXPECT_EQ(distance->GetGeometry(3), nullptr);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(distance->GetPYLGeometry(3), nullptr);
  EXPECT_EQ(counter.Count(), 1);
}

// GetValue treats a missing double as a normal answer, but GetRealValue has no number to return,
// so it gives -1.0 and counts a soft error for each call.
TEST_F(ConstraintTest, MissingValuesAreSoft) {
  KELZEBGeoConstraint* coincidence = With(Coincidence, {{G, 0}, {G, 0}});
  auto* distance = static_cast<KELZEBGeoDimConstraint*>(With(Distance, {{G, 0}, {G, 0}}));
  KELPYLnullCounter counter;
  EXPECT_EQ(coincidence->GetValue(), nullptr);
  EXPECT_EQ(distance->GetValue(), nullptr);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(coincidence->GetRealValue(), -1.0);
  EXPECT_EQ(distance->GetRealValue(), -1.0);
  EXPECT_EQ(counter.Count(), 2);
  distance->SetValue(3.0);
  EXPECT_EQ(distance->GetNbHandles(), 2) << "SetValue makes no double";
}

// Unlike SetValue, SetRealValue creates the missing double. It needs a component to put it in, so
// the call before AddRelation changes nothing and counts one soft error.
TEST_F(ConstraintTest, SetRealValueMakesTheDoubleInTheComponent) {
  auto* distance = Own(new ValuedDistance(_Container));
  distance->AddHandle(Handle(G), 0);
  distance->AddHandle(Handle(G), 0);
  KELPYLnullCounter counter;
  distance->SetRealValue(5.0);
  EXPECT_EQ(counter.Count(), 1) << "a relation nobody lists has no component";
  EXPECT_EQ(distance->GetNbHandles(), 2);

  _Component->AddRelation(distance);
  // Taken after both geometries were added, so the later difference of 1 is the new double alone.
  const int atoms = _Component->GetNbAtoms();
  distance->SetRealValue(5.0);
  ASSERT_EQ(distance->GetNbHandles(), 3);
  EXPECT_EQ(distance->GetRole(3), 1);
  EXPECT_EQ(distance->GetRealValue(), 5.0);
  EXPECT_EQ(_Component->GetNbAtoms(), atoms + 1);
  EXPECT_EQ(distance->GetValue()->GetSystem(), _Component);
  EXPECT_TRUE(distance->HasCorrectHandles());
  // The second call finds the double made by the first and changes its value; the handle count
  // stays at 3.
  distance->SetRealValue(6.0);
  EXPECT_EQ(distance->GetNbHandles(), 3);
  EXPECT_EQ(distance->GetRealValue(), 6.0);
  _Component->RemoveRelation(distance);
}

TEST_F(ConstraintTest, CopiesKeepKindAndHandles) {
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBCopy* copy = KELZEBCopy::Create(target);
  for (Kind kind : {Distance, Angle, Radius, Coincidence, Fix, Symmetry}) {
    // The same pair is used for all kinds although it is a correct set for a radius but not for a
    // coincidence: copying does not depend on the handles being correct.
    KELZEBGeoConstraint* source = With(kind, {{G, 0}, {D, 1}});
    KELZEBObject* made = source->CreateCopy(copy);
    ASSERT_NE(made, nullptr) << kind;
    EXPECT_EQ(made->GetType(), source->GetType());
    EXPECT_EQ(made->GetContainer(), target);
    EXPECT_EQ(copy->GetCopy(source), made);
    auto* relation = static_cast<KELZEBRelation*>(made);
    ASSERT_EQ(relation->GetNbHandles(), 2);
    // The double itself was never copied through this copy object, so the new relation refers to
    // the source's one, even though it lives in another container.
    EXPECT_EQ(relation->GetHandle(2), source->GetHandle(2)) << "no copy made of the double: the same one";
    EXPECT_EQ(relation->GetRole(2), 1);
    made->Release();
  }
  delete copy;
  target->Release();

  // A copy object without a target container and a null copy object both yield null, with one soft
  // error each.
  KELZEBCopy* noTarget = KELZEBCopy::Create(nullptr);
  KELPYLnullCounter counter;
  EXPECT_EQ(Make(Coincidence)->CreateCopy(noTarget), nullptr);
  EXPECT_EQ(Make(Fix)->CreateCopy(nullptr), nullptr);
  EXPECT_EQ(counter.Count(), 2);
  delete noTarget;
}

// The expected count is cumulative. Stream, UnStream and GetLinkedGeometry add one each, which
// makes 3.
TEST_F(ConstraintTest, NeverStreamedNeverEqual) {
  KELZEBGeoConstraint* fix = Make(Fix);
  KELZEBGeoConstraint* other = Make(Fix);
  KELPYLnullCounter counter;
  EXPECT_EQ(fix->Stream(nullptr), E_NOTIMPL);
  EXPECT_EQ(fix->UnStream(nullptr, _Container), E_NOTIMPL);
  fix->GetLinkedGeometry(nullptr);
  EXPECT_EQ(counter.Count(), 3);
  // Comparing with another fix is simply false and leaves the count at 3. Comparing with itself or
  // with null is false as well but counts each time, which makes 5.
  EXPECT_FALSE(fix->Compare(other));
  EXPECT_EQ(counter.Count(), 3);
  EXPECT_FALSE(fix->Compare(fix));
  EXPECT_FALSE(fix->Compare(nullptr));
  EXPECT_EQ(counter.Count(), 5);
}
