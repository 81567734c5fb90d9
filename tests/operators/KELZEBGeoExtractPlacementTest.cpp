// Paste placement on the extract data: plane adaptation, the paste
// transformation in its cases, the previous target, reset, commit, and the
// refusals before a view plane and outside the modelling cube.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "KELMath3x3Matrix.h"
#include "KELFailureSeam.h"
#include "KELPYLOutput.h"
#include "KELSessionModelFixture.h"
#include "KELZEBGeoClipboard.h"
#include "KELZEBGeoCopilot2Magnet.h"
#include "KELZEBGeoCopilot2Snap.h"
#include "KELZEBGeoExtract.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUndoRedoFnb.h"

// Forwards to PlaneAdaptation so that a test can check the adapted plane alone, without going
// through the setters and GetTransformation.
class KELZEBGeoExtractDataPlacementPeer {
 public:
  static HRESULT Adapt(KELZEBGeoExtractData* iData, const KELMathPlane& iOrientation, const KELMathPlane& iPlane,
                       KELMathPlane& oResult) {
    return iData->PlaneAdaptation(iOrientation, iPlane, oResult, nullptr);
  }
};

namespace {

// About 0.7071, the square root of one half and not 0.5: (0, Half, Half) then has length 1, since
// 0.5 + 0.5 = 1.
const double Half = std::sqrt(0.5);

KELMathPlane PlaneAt(const KELMathPoint& iOrigin, const KELMathVector& iFirst, const KELMathVector& iSecond) {
  return KELMathPlane(iOrigin, iFirst, iSecond);
}
// X cross Y gives +Z, so this plane looks up. Handing over the two directions in the other order
// turns it upside down, as one row of the adaptation test does.
KELMathPlane Horizontal(double iX, double iY, double iZ) {
  return PlaneAt(KELMathPoint(iX, iY, iZ), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
}
// Normal (1, 0, 0).
KELMathPlane FacingX(double iX, double iY, double iZ) {
  return PlaneAt(KELMathPoint(iX, iY, iZ), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
}

// A rigid motion: orthonormal matrix of determinant 1.
void ExpectRigid(const KELMathTransformation& iT) {
  const KELMath3x3Matrix& m = iT.GetMatrix();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double dot = 0.0;
      // Index k runs over the rows, so this is the dot product of columns i and j: 1 for a column
      // with itself, 0 for two different ones.
      for (int k = 0; k < 3; ++k) dot += m.GetCoef(k, i) * m.GetCoef(k, j);
      EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12) << "columns " << i << ", " << j;
    }
  // The determinant, expanded along the first row. The column check alone is not enough: a mirror
  // such as diag(1, 1, -1) has orthonormal columns too, but its determinant is -1.
  EXPECT_NEAR(m.GetCoef(0, 0) * (m.GetCoef(1, 1) * m.GetCoef(2, 2) - m.GetCoef(1, 2) * m.GetCoef(2, 1)) -
                  m.GetCoef(0, 1) * (m.GetCoef(1, 0) * m.GetCoef(2, 2) - m.GetCoef(1, 2) * m.GetCoef(2, 0)) +
                  m.GetCoef(0, 2) * (m.GetCoef(1, 0) * m.GetCoef(2, 1) - m.GetCoef(1, 1) * m.GetCoef(2, 0)),
              1.0, 1e-12);
}

// With an identity matrix the vector is the whole motion, so comparing it with iBy settles where
// every point goes.
void ExpectTranslation(const KELMathTransformation& iT, const KELMathVector& iBy) {
  ExpectRigid(iT);
  EXPECT_TRUE(iT.GetMatrix().IsIdentity());
  KELExpectNear(iT.GetVector(), iBy);
}

// Keeps one extract data at a time in _Data. Extract overwrites the pointer without releasing what
// it held, so a test that loops has to release the data and null the pointer before its next pass.
// ToClipboard nulls it only once the clipboard holds the data; whatever is still in _Data at the
// end is released by TearDown.
class ZEBGeoExtractPlacementTest : public KELSessionModelTest {
 protected:
  // The data goes first, then the clipboard, and the base fixture's teardown comes last, because
  // the data was made in the base fixture's container and refers to objects there.
  void TearDown() override {
    {
      // Releasing the last reference writes a line to the PYL output; the capture keeps it out of
      // the test log.
      KELPYLOutputCapture quiet;
      KELZEBGeoExtractData::Release(_Data);
    }
    _Data = nullptr;
    {
      KELPYLOutputCapture quiet;
      KELZEBGeoClipboard::Delete();
    }
    KELSessionModelTest::TearDown();
  }
  KELZEBGeoExtractData* Extract(std::initializer_list<KELZEBObject*> iObjects) {
    // The operator is destroyed when this method returns, while the data it made stays in use. The
    // data therefore needs its own release, which is why it is stored in _Data.
    std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(_Container, &_TopData));
    EXPECT_NE(extract, nullptr);
    // A fatal gtest assertion cannot be used in a function that returns a value, so a failed
    // creation comes back as null and the callers assert on it.
    if (!extract) return nullptr;
    KELListPtrKELZEBObject objects;
    for (KELZEBObject* object : iObjects) objects.Append(object);
    extract->SetObjectList(objects);
    EXPECT_EQ(extract->RunSafe(), S_OK);
    _Data = extract->GetExtractData();
    return _Data;
  }
  // A whole box's data with its reference point at the origin and the view
  // from above.
  KELZEBGeoExtractData* PlacedBox() {
    // The fixture's box spans 0 to 10 on the three axes: its top face is centred at (5, 5, 10) and
    // its +x face at (10, 5, 5).
    KELZEBGeoExtractData* data = Extract({AddBox()});
    if (!data) return nullptr;
    EXPECT_EQ(data->SetReferencePoint(KELMathPoint(0, 0, 0)), S_OK);
    // With the reference point at the origin and a horizontal view, the reference frame coincides
    // with the axes. A paste without rotation then equals the origin of the target plane, which
    // keeps the expected vectors easy to read.
    EXPECT_EQ(data->SetViewPlane(Horizontal(0, 0, 0)), S_OK);
    return data;
  }
  // Finds a face by its centre; the 2 passed to CellAt is the cell dimension. The result is null
  // when no face lies there, so callers assert on it before use.
  KELZEBGeometry* FaceAt(KELZEBBody* iBody, std::array<double, 3> iCentre) {
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), 2, iCentre);
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  // A null container counts as zero bodies, so a test can ask about the clipboard before its
  // container exists.
  int NbBodies(KELZEBGeoContainer* iContainer) {
    KELListPtrKELZEBBody bodies;
    if (iContainer) KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
    return bodies.Size();
  }
  // Hands the fixture's data to the clipboard, which takes its reference.
  HRESULT ToClipboard() {
    KELPYLOutputCapture quiet;
    const HRESULT rc = KELZEBGeoClipboard::SetExtractData(_Data);
    // Ownership is decided by what the clipboard holds and not by the result code. After a refusal
    // _Data stays set, and the fixture remains responsible for releasing it.
    if (KELZEBGeoClipboard::GetExtractData() == _Data) _Data = nullptr;
    return rc;
  }
  KELZEBGeoExtractData* _Data = nullptr;
};

// In the tilted rows the expected second direction is Z cross the normal, scaled to length 1, and
// the first is the second cross the normal. For normal (1, 0, 0) this gives (0, 1, 0) and then (0,
// 0, -1). For a horizontal plane Z cross the normal is zero, and the expected directions are
// simply the X and Y axes.
TEST_F(ZEBGeoExtractPlacementTest, AdaptationGivesUnitOrthogonalDirectionsWithAHorizontalSecond) {
  KELZEBGeoExtractData* data = Extract({AddBox()});
  ASSERT_NE(data, nullptr);
  // A turn of 0.5 radians is no multiple of a quarter turn, so a result that followed the plane's
  // own directions could not be mistaken for the axes.
  const double c = std::cos(0.5), s = std::sin(0.5);
  struct Row {
    std::string Name;
    KELMathPlane Plane;
    KELMathVector U, V;
  };
  // The upside-down row has normal -Z, yet the expected directions X and Y span a plane that looks
  // up: a horizontal plane loses both its turn and its side.
  const std::vector<Row> rows = {
      {"horizontal, turned", PlaneAt(KELMathPoint(1, 2, 3), KELMathVector(c, s, 0), KELMathVector(-s, c, 0)),
       KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)},
      {"horizontal, upside down", PlaneAt(KELMathPoint(1, 2, 3), KELMathVector(0, 1, 0), KELMathVector(1, 0, 0)),
       KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)},
      {"normal x", FacingX(1, 2, 3), KELMathVector(0, 0, -1), KELMathVector(0, 1, 0)},
      {"normal (0,1,1)", PlaneAt(KELMathPoint(1, 2, 3), KELMathVector(-1, 0, 0), KELMathVector(0, -Half, Half)),
       KELMathVector(0, Half, -Half), KELMathVector(-1, 0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELMathPlane result;
    ASSERT_EQ(KELZEBGeoExtractDataPlacementPeer::Adapt(data, Horizontal(0, 0, 0), row.Plane, result), S_OK);
    // Adaptation changes directions only; the origin of the input plane must come through as it
    // was.
    KELExpectNear(result.GetOrigin(), KELMathPoint(1, 2, 3));
    const KELMathVector u = result.GetFirstDirection(), v = result.GetSecondDirection();
    KELExpectNear(u, row.U, 1e-12);
    KELExpectNear(v, row.V, 1e-12);
    EXPECT_NEAR(u.GetNorm(), 1.0, 1e-12);
    EXPECT_NEAR(v.GetNorm(), 1.0, 1e-12);
    // The product of two vectors is their dot product, so zero means a right angle.
    EXPECT_NEAR(u * v, 0.0, 1e-12);
    EXPECT_NEAR(v.GetZ(), 0.0, 1e-12) << "the second direction is horizontal";
  }
}

// Each row places the same kind of box with a different set of inputs. The reference point is the
// origin, so By is the target's origin wherever the paste applies, and zero where a target view or
// target plane has not been given.
TEST_F(ZEBGeoExtractPlacementTest, ThePasteTransformationMovesTheReferenceFrameOntoTheTarget) {
  struct Row {
    std::string Name;
    bool TargetView;
    bool Target;
    KELMathPlane TargetPlane;
    KELMathVector By;
  };
  // The tilted row shows that a target plane alone does not turn the data: the plane faces X, but
  // without an interface the result is still the plain shift (20, 0, 0). The third row shows that
  // a target plane has no effect until a target view is set.
  const std::vector<Row> rows = {
      {"horizontal target", true, true, Horizontal(10, 5, 0), KELMathVector(10, 5, 0)},
      {"tilted target, no interface", true, true, FacingX(20, 0, 0), KELMathVector(20, 0, 0)},
      {"target plane without target view", false, true, Horizontal(10, 5, 0), KELMathVector(0, 0, 0)},
      {"no target", false, false, Horizontal(0, 0, 0), KELMathVector(0, 0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELZEBGeoExtractData* data = PlacedBox();
    ASSERT_NE(data, nullptr);
    if (row.TargetView) {
      EXPECT_EQ(data->SetTargetViewPlane(Horizontal(0, 0, 0)), S_OK);
    }
    if (row.Target) {
      EXPECT_EQ(data->SetTargetPlane(row.TargetPlane, 0), S_OK);
    }
    KELMathTransformation t;
    ASSERT_EQ(data->GetTransformation(t), S_OK);
    ExpectTranslation(t, row.By);
    // Asked again, the same.
    KELMathTransformation again(KELMathVector(7, 7, 7));
    // The output starts as a shift by (7, 7, 7), so a call that left it alone, or combined its
    // result with the old content, would be noticed.
    ASSERT_EQ(data->GetTransformation(again), S_OK);
    ExpectTranslation(again, row.By);
    {
      KELPYLOutputCapture quiet;
      // PlacedBox overwrites _Data on the next pass, so this pass has to give up its data here.
      KELZEBGeoExtractData::Release(_Data);
    }
    _Data = nullptr;
  }
}

// Follows one data through a chain of moves, where each expected vector builds on the state left
// by the steps before. The order of the statements is part of the test.
TEST_F(ZEBGeoExtractPlacementTest, ATargetMovedTwiceStartsFromTheTargetBeforeTheFirstMove) {
  KELZEBGeoExtractData* data = PlacedBox();
  ASSERT_NE(data, nullptr);
  data->SetTargetViewPlane(Horizontal(0, 0, 0));
  data->SetTargetPlane(Horizontal(10, 5, 0), 0);
  KELMathTransformation t;
  ASSERT_EQ(data->GetTransformation(t), S_OK);
  ExpectTranslation(t, KELMathVector(10, 5, 0));
  data->SetTargetPlane(Horizontal(100, 0, 0), 0);
  // The transformation is not read between these two moves, so the stop at (100, 0, 0) must leave
  // no trace. From (10, 5, 0) to (20, 0, 3) the step is (10, -5, 3), which added to (10, 5, 0)
  // gives (20, 0, 3). Measured from (100, 0, 0) the step would be (-80, 0, 3) and the sum (-70, 5,
  // 3).
  data->SetTargetPlane(Horizontal(20, 0, 3), 0);
  ASSERT_EQ(data->GetTransformation(t), S_OK);
  ExpectTranslation(t, KELMathVector(20, 0, 3));

  // The temporary move comes last, and a commit folds it in.
  data->SetTemporaryTransformation(KELMathTransformation(KELMathVector(0, 1, 0)));
  ASSERT_EQ(data->GetTransformation(t), S_OK);
  ExpectTranslation(t, KELMathVector(20, 1, 3));
  ASSERT_EQ(data->CommitTemporaryTransformation(), S_OK);
  // Starts as something other than identity, so the check below proves that the getter wrote its
  // output.
  KELMathTransformation temporary(KELMathVector(9, 9, 9));
  data->GetTemporaryTransformation(temporary);
  EXPECT_TRUE(temporary.IsIdentity());
  // The commit only shifts (0, 1, 0) from the temporary part to the kept part; the total must not
  // change, nor count the move twice.
  ASSERT_EQ(data->GetTransformation(t), S_OK);
  ExpectTranslation(t, KELMathVector(20, 1, 3));

  // A move keeps the committed part; a reset forgets it.
  data->SetTargetPlane(Horizontal(30, 0, 0), 0);
  // The new target gives (30, 0, 0) and the committed (0, 1, 0) is still added, hence (30, 1, 0).
  ASSERT_EQ(data->GetTransformation(t), S_OK);
  ExpectTranslation(t, KELMathVector(30, 1, 0));
  // The last argument 1 asks for the reset: the committed (0, 1, 0) is dropped and the target's
  // (40, 0, 0) remains. The calls with 0 keep it.
  data->SetTargetPlane(Horizontal(40, 0, 0), 1);
  ASSERT_EQ(data->GetTransformation(t), S_OK);
  ExpectTranslation(t, KELMathVector(40, 0, 0));

  data->SetTemporaryTransformation(KELMathTransformation(KELMathVector(0, 0, 2)));
  // Unlike a commit, this discards the pending (0, 0, 2), so the total goes back to the target's
  // own shift.
  data->ResetTemporaryTransformation();
  ASSERT_EQ(data->GetTransformation(t), S_OK);
  ExpectTranslation(t, KELMathVector(40, 0, 0));

  // A quarter turn about Z comes after the paste: (40,0,0) turns to (0,40,0).
  const KELMathTransformation quarter(
      KELMath3x3Matrix(KELMathVector(0, 1, 0), KELMathVector(-1, 0, 0), KELMathVector(0, 0, 1)), KELMathVector(0, 0, 0));
  data->SetTemporaryTransformation(quarter);
  // The first pass looks at the turn while it is temporary, the second after its commit; both must
  // give the same motion.
  for (int commit = 0; commit < 2; ++commit) {
    SCOPED_TRACE(commit);
    if (commit) {
      ASSERT_EQ(data->CommitTemporaryTransformation(), S_OK);
    }
    ASSERT_EQ(data->GetTransformation(t), S_OK);
    ExpectRigid(t);
    // The origin is pasted to (40, 0, 0) and then turned to (0, 40, 0). In the opposite order the
    // turn would leave the origin in place and the result would be (40, 0, 0).
    KELExpectNear(t * KELMathPoint(0, 0, 0), KELMathPoint(0, 40, 0));
    KELExpectNear(t * KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  }
}

// Pastes the cut top face, whose normal is +Z, onto the box's +x side face. Here the placement
// includes a rotation, and the side from which the target is viewed decides which way the pasted
// normal points.
TEST_F(ZEBGeoExtractPlacementTest, SewnOntoASideFaceTheNormalTurnsTowardsTheTargetView) {
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = FaceAt(box, {5, 5, 10});
  KELZEBGeometry* side = FaceAt(box, {10, 5, 5});
  ASSERT_TRUE(top && side);
  for (const double sense : {1.0, -1.0}) {
    SCOPED_TRACE(sense);
    KELZEBGeoExtractData* data = Extract({top});
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->SetReferencePoint(KELMathPoint(5, 5, 10)), S_OK);
    ASSERT_EQ(data->SetViewPlane(Horizontal(0, 0, 0)), S_OK);
    // An interface has to be found, otherwise the case would reduce to the plain shift of a data
    // without interface.
    ASSERT_GE(data->GetInterfaceIndex(), 1);
    data->SetTargetInterface(side, 1);
    // The directions (0, sense, 0) and (0, 0, 1) give the view the normal (sense, 0, 0), so the
    // two passes look at the side face from opposite sides.
    data->SetTargetViewPlane(PlaneAt(KELMathPoint(50, 0, 0), KELMathVector(0, sense, 0), KELMathVector(0, 0, 1)));
    // The plane is horizontal although the target face is vertical: the expected landing point is
    // its origin, while the expected turn is that of the side face.
    data->SetTargetPlane(Horizontal(10, 5, 5), 0);
    KELMathTransformation t;
    ASSERT_EQ(data->GetTransformation(t), S_OK);
    ExpectRigid(t);
    KELExpectNear(t * KELMathPoint(5, 5, 10), KELMathPoint(10, 5, 5));
    // The three images must stay right-handed for both values of sense: X goes to (0, 0, -1) and Y
    // to (0, sense, 0), whose cross product (sense, 0, 0) is the image of Z. Only the images of Y
    // and Z change sign, so the difference between the passes is a half turn and not a mirror.
    KELExpectNear(t * KELMathVector(0, 0, 1), KELMathVector(sense, 0, 0), 1e-12);
    KELExpectNear(t * KELMathVector(0, 1, 0), KELMathVector(0, sense, 0), 1e-12);
    KELExpectNear(t * KELMathVector(1, 0, 0), KELMathVector(0, 0, -1), 1e-12);
    {
      KELPYLOutputCapture quiet;
      KELZEBGeoExtractData::Release(_Data);
    }
    _Data = nullptr;
  }
}

// Reference point, target view and target plane are all set here; the view plane alone is held
// back, so the failures can be put down to it.
TEST_F(ZEBGeoExtractPlacementTest, BeforeAViewPlaneNothingIsComputedAndNothingLatched) {
  KELZEBGeoExtractData* data = Extract({AddBox()});
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->SetReferencePoint(KELMathPoint(0, 0, 0)), S_OK);
  data->SetTargetViewPlane(Horizontal(0, 0, 0));
  data->SetTargetPlane(Horizontal(10, 5, 0), 0);
  // Neither at the origin nor horizontal, so a default plane written by a failing getter would be
  // noticed.
  const KELMathPlane untouched = FacingX(1, 2, 3);
  KELMathPlane plane = untouched;
  EXPECT_EQ(data->GetReferencePlane(plane), E_FAIL);
  KELExpectNear(plane.GetOrigin(), untouched.GetOrigin());
  KELExpectNear(plane.GetNormal(), untouched.GetNormal());
  EXPECT_EQ(data->GetTargetPlane(plane), E_FAIL);
  KELExpectNear(plane.GetOrigin(), untouched.GetOrigin());

  // The caller's own move comes back, each time its own: a failure is not
  // kept as the paste transformation.
  KELMathTransformation t(KELMathVector(1, 0, 0));
  EXPECT_EQ(data->GetTransformation(t), E_FAIL);
  ExpectTranslation(t, KELMathVector(1, 0, 0));
  // A different start value from the first call: if the first failure had been stored, (1, 0, 0)
  // would come back here instead of (0, 2, 0).
  KELMathTransformation second(KELMathVector(0, 2, 0));
  EXPECT_EQ(data->GetTransformation(second), E_FAIL);
  ExpectTranslation(second, KELMathVector(0, 2, 0));

  ASSERT_EQ(data->SetViewPlane(Horizontal(0, 0, 0)), S_OK);
  // Once the view plane is there, the target settings made before it take effect without being
  // repeated, and the caller's (0, 0, 3) is overwritten.
  KELMathTransformation third(KELMathVector(0, 0, 3));
  ASSERT_EQ(data->GetTransformation(third), S_OK);
  ExpectTranslation(third, KELMathVector(10, 5, 0));
}

// The cube reaches from -size to +size on each axis, widened by the distance tolerance: two
// tolerances beyond a face is refused, half a tolerance beyond is accepted.
TEST_F(ZEBGeoExtractPlacementTest, TheReferencePointStaysInsideTheModellingCube) {
  KELZEBGeoExtractData* data = Extract({AddBox()});
  ASSERT_NE(data, nullptr);
  const double size = _Container->GetModelSize(), tolerance = _Container->GetDistanceTolerance();
  ASSERT_GT(size, 0.0);
  ASSERT_GT(tolerance, 0.0);
  ASSERT_EQ(data->SetReferencePoint(KELMathPoint(1, 2, 3)), S_OK);
  // This overload can be read without a view plane, unlike the one with an output argument, which
  // fails until a view plane is set.
  KELExpectNear(data->GetReferencePlane().GetOrigin(), KELMathPoint(1, 2, 3));
  // NaN needs a case of its own: comparisons with it are false, so a test of the form "greater
  // than the limit" would let it pass.
  for (const KELMathPoint& outside : {KELMathPoint(size + 2 * tolerance, 0, 0), KELMathPoint(0, 0, -size - 2 * tolerance),
                                      KELMathPoint(0, std::nan(""), 0)}) {
    EXPECT_EQ(data->SetReferencePoint(outside), E_FAIL);
    // A refused point must leave the one accepted earlier in force.
    KELExpectNear(data->GetReferencePlane().GetOrigin(), KELMathPoint(1, 2, 3));
  }
  EXPECT_EQ(data->SetReferencePoint(KELMathPoint(0, size + 0.5 * tolerance, 0)), S_OK);
  KELExpectNear(data->GetReferencePlane().GetOrigin(), KELMathPoint(0, size + 0.5 * tolerance, 0));
}

// ---- magnets and scale check ----

TEST_F(ZEBGeoExtractPlacementTest, APathGivesTheTwentySevenPointsOfItsPlacedBoxOnce) {
  KELZEBInstancePath* path = PathToPart(KELMathTransformation(KELMathVector(5, 0, 0)));
  KELZEBGeoContainer* partData = KELZEBGeoContainer::CreateContainer(_Part);
  ASSERT_NE(partData, nullptr);
  _Part->SetDataContainer(partData);
  // The part keeps its own reference to the container, so partData can still be used below after
  // this release.
  partData->Release();
  KELZEBGeoExtractData* empty = KELZEBGeoExtractData::Create(_Structure, KELZEBGeoExtractData::ReferenceToInstantiate);
  ASSERT_NE(empty, nullptr);
  empty->AddZEBObjectToList(path, 0);
  KELListPtrKELZEBGeoCopilot2Magnet magnets;
  // Having nothing to offer is a success with an empty list, not a failure.
  EXPECT_EQ(empty->GetMagnetList(magnets), S_OK);
  EXPECT_EQ(magnets.Size(), 0) << "an empty box gives no magnet";
  {
    KELPYLOutputCapture quiet;
    KELZEBGeoExtractData::Release(empty);
  }

  KELBody* body = partData->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(body, 0, 0, 0, 1);
  body->Completed();
  ASSERT_NE(KELZEBGeoUtilities::CreateZEBBody(partData, body, nullptr, nullptr, nullptr), nullptr);
  KELZEBGeoExtractData* data = KELZEBGeoExtractData::Create(_Structure, KELZEBGeoExtractData::ReferenceToInstantiate);
  ASSERT_NE(data, nullptr);
  // This data is not in _Data, which the Extract call further down needs. The destructor releases
  // it even when a fatal assertion leaves the test early.
  struct Guard {
    KELZEBGeoExtractData* Data;
    ~Guard() {
      KELPYLOutputCapture quiet;
      KELZEBGeoExtractData::Release(Data);
    }
  } guard{data};
  data->AddZEBObjectToList(path, 0);
  ASSERT_EQ(data->GetMagnetList(magnets), S_OK);
  // Three values on each of three axes, minimum, middle and maximum, make 27 points: 8 corners, 12
  // edge middles, 6 face centres and the centre of the box.
  ASSERT_EQ(magnets.Size(), 27);
  int k = 0;
  for (double x : {5.0, 5.5, 6.0})
    for (double y : {0.0, 0.5, 1.0})
      for (double z : {0.0, 0.5, 1.0}) {
        // The lists count from 1, hence the increment before use. The points come with z changing
        // fastest and x slowest: (5.5, 0, 1) is number 9 + 0 + 2 + 1 = 12.
        KELZEBGeoCopilot2Magnet* magnet = magnets[++k];
        ASSERT_NE(magnet, nullptr);
        KELMathPoint point;
        ASSERT_TRUE(magnet->GetPoint(point));
        KELExpectNear(point, KELMathPoint(x, y, z));
        KELListPtrKELZEBGeoCopilot2Snap snaps;
        magnet->GetSnapList(snaps);
        ASSERT_EQ(snaps.Size(), 1);
        EXPECT_EQ(snaps[1]->GetType(), KELZEBSnapType_GeoMeshPoint);
      }
  KELListPtrKELZEBGeoCopilot2Magnet again;
  ASSERT_EQ(data->GetMagnetList(again), S_OK);
  ASSERT_EQ(again.Size(), 27);
  // The same pointers, not just equal points, show that the second call returned the stored
  // magnets.
  for (int i = 1; i <= 27; ++i) EXPECT_EQ(again[i], magnets[i]) << "not computed again";

  // A type-1 data waits for its transfer.
  KELZEBGeoExtractData* extracted = Extract({AddBox()});
  ASSERT_NE(extracted, nullptr);
  again.Append(nullptr);
  // The list arrives filled, with a null entry at its end; the failing call must still empty it,
  // so that no magnets of another data stay behind.
  EXPECT_EQ(extracted->GetMagnetList(again), E_FAIL);
  EXPECT_EQ(again.Size(), 0);
}

TEST_F(ZEBGeoExtractPlacementTest, TheScaleCheckTestsEveryPlacedVertexWithinTheTolerance) {
  const double size = _Container->GetModelSize(), tolerance = _Container->GetDistanceTolerance();
  struct Row {
    std::string Name;
    double Beyond;  // how far past the cube's +x face the box reaches
    KELMathVector Placement;
    HRESULT Expected;
  };
  // The box ends at x = size + Beyond. In the last row it ends 1 inside the cube and the placement
  // moves it by 2, so it comes to lie 1 outside: the check has to use the placed vertices and not
  // the stored ones.
  const std::vector<Row> rows = {
      {"inside", -1.0, KELMathVector(0, 0, 0), S_OK},
      {"half a tolerance out", 0.5 * tolerance, KELMathVector(0, 0, 0), S_OK},
      {"two tolerances out", 2 * tolerance, KELMathVector(0, 0, 0), E_FAIL},
      {"placed out", -1.0, KELMathVector(2, 0, 0), E_FAIL},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELBody* body = Factory()->CreateBody();
    KELFixtures::AddBox(body, size + row.Beyond - 10, 0, 0, 10);
    body->Completed();
    KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
    KELZEBGeoExtractData* data = Extract({box});
    ASSERT_NE(data, nullptr);
    // The same code stands for "cannot be tested yet" and "out of scale", so a caller cannot tell
    // the two apart from the result.
    EXPECT_EQ(data->GetOutOfScaleFailure(), E_FAIL) << "no placement yet";
    ASSERT_EQ(data->SetReferencePoint(KELMathPoint(0, 0, 0)), S_OK);
    ASSERT_EQ(data->SetViewPlane(Horizontal(0, 0, 0)), S_OK);
    data->SetTargetViewPlane(Horizontal(0, 0, 0));
    // The reference point is the origin, so a target at the origin plus Placement shifts the box
    // by exactly Placement.
    data->SetTargetPlane(PlaneAt(KELMathPoint() + row.Placement, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)), 0);
    EXPECT_EQ(data->GetOutOfScaleFailure(), row.Expected);
    {
      KELPYLOutputCapture quiet;
      KELZEBGeoExtractData::Release(_Data);
    }
    _Data = nullptr;
  }
  // A geometry cannot be tested.
  KELZEBBody* box = AddBox();
  KELZEBGeoExtractData* data = Extract({box});
  ASSERT_NE(data, nullptr);
  // Puts a face beside the whole body in the same data, so the list contains something other than
  // a body.
  data->AddZEBObjectToList(FaceAt(box, {5, 5, 10}), 0);
  ASSERT_EQ(data->SetViewPlane(Horizontal(0, 0, 0)), S_OK);
  EXPECT_EQ(data->GetOutOfScaleFailure(), E_FAIL);
}

// ---- clipboard ----

TEST_F(ZEBGeoExtractPlacementTest, ACutTopFaceMovesToTheClipboardWithoutAnUndoStep) {
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = FaceAt(box, {5, 5, 10});
  ASSERT_NE(top, nullptr);
  {
    KELPYLOutputCapture quiet;
    // Clearing a clipboard that holds nothing is a success.
    EXPECT_EQ(KELZEBGeoClipboard::SetExtractData(nullptr), S_OK);
  }
  EXPECT_EQ(KELZEBGeoClipboard::GetExtractData(), nullptr);
  KELZEBGeoExtractData* data = Extract({top});
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(NbBodies(_Container), 2) << "the cut's partial copy";
  const int pairs = data->GetInterfacePairs().Size();
  // The list is flat, two entries for each pair: the top face has four edges, which makes 8
  // entries.
  ASSERT_EQ(pairs, 8);

  KELZEBSysUndoRedoFnb::Activate(_Container);
  KELZEBSysUndoRedoFnb::SetUndoPoint();
  // The current memento is remembered as a pointer; if the transfer recorded a step of its own,
  // another memento would be current after EndAction.
  KELZEBSysUndoRedoMemento* current = KELZEBSysUndoRedoFnb::GetCurrentMemento();
  ASSERT_EQ(ToClipboard(), S_OK);
  KELZEBSysUndoRedoFnb::EndAction();
  EXPECT_EQ(KELZEBSysUndoRedoFnb::GetCurrentMemento(), current) << "the transfer is no undoable action";
  KELZEBSysUndoRedoFnb::Deactivate();

  ASSERT_EQ(KELZEBGeoClipboard::GetExtractData(), data);
  KELZEBGeoContainer* clipboard = KELZEBGeoClipboard::GetGeoContainer();
  ASSERT_NE(clipboard, nullptr);
  EXPECT_NE(clipboard, _Container);
  EXPECT_EQ(NbBodies(_Container), 1) << "the partial copy left the document";
  EXPECT_EQ(NbBodies(clipboard), 1);
  EXPECT_EQ(data->GetZEBGeoContainer(), clipboard);
  KELListPtrKELZEBObject held;
  data->GetObjectList(held);
  ASSERT_EQ(held.Size(), 1);
  ASSERT_EQ(held[1]->GetType(), ZEBBodyType);
  auto* copy = static_cast<KELZEBBody*>(held[1]);
  EXPECT_EQ(copy->GetContainer(), clipboard);
  // A flag of 1 means that the data owns the object at that position, here the copy made in the
  // clipboard's container.
  EXPECT_EQ(data->GetOwnershipFlags()[1], 1);
  ASSERT_NE(copy->GetPYLBody(), nullptr);
  // Only the cut face has moved: 4 vertices and 1 face, where the whole box has 8 and 6.
  EXPECT_EQ(copy->GetPYLBody()->GetNbCells(0), 4);
  EXPECT_EQ(copy->GetPYLBody()->GetNbCells(2), 1);
  // The seam runs along the copy's edges, the source faces dropped.
  ASSERT_EQ(data->GetInterfacePairs().Size(), pairs);
  // Steps by two, as entries p and p + 1 belong together: the first now lies on the copy, the
  // second is null.
  for (int p = 1; p <= pairs; p += 2) {
    ASSERT_NE(data->GetInterfacePairs()[p], nullptr);
    EXPECT_EQ(data->GetInterfacePairs()[p]->GetBody(), copy);
    EXPECT_EQ(data->GetInterfacePairs()[p + 1], nullptr);
  }
  for (int i = 1; i <= data->GetInterfaceEdges().Size(); ++i)
    EXPECT_EQ(data->GetInterfaceEdges()[i]->GetBody(), copy);
  for (int i = 1; i <= data->GetReferenceVertices().Size(); ++i)
    EXPECT_EQ(data->GetReferenceVertices()[i]->GetBody(), copy);
  KELListPtrKELZEBGeoCopilot2Magnet magnets;
  EXPECT_EQ(data->GetMagnetList(magnets), S_OK) << "computed by the transfer";

  // The held data again: nothing is done.
  {
    KELPYLOutputCapture quiet;
    // Handing over the data already held must not release it on the way, nor copy its body a
    // second time.
    EXPECT_EQ(KELZEBGeoClipboard::SetExtractData(data), S_OK);
  }
  EXPECT_EQ(KELZEBGeoClipboard::GetExtractData(), data);
  EXPECT_EQ(NbBodies(clipboard), 1);
  // A transferred data placed again from the clipboard's copy.
  ASSERT_EQ(data->SetReferencePoint(KELMathPoint(5, 5, 10)), S_OK);
  ASSERT_EQ(data->SetViewPlane(Horizontal(0, 0, 0)), S_OK);
  data->SetTargetViewPlane(Horizontal(0, 0, 0));
  // The reference point (5, 5, 10) is to land on (25, 5, 10), a shift of (20, 0, 0), worked out
  // from geometry that now lives in the clipboard.
  data->SetTargetPlane(Horizontal(25, 5, 10), 0);
  KELMathTransformation t;
  ASSERT_EQ(data->GetTransformation(t), S_OK);
  ExpectTranslation(t, KELMathVector(20, 0, 0));
  EXPECT_EQ(data->GetOutOfScaleFailure(), S_OK);
}

TEST_F(ZEBGeoExtractPlacementTest, TheClipboardRefusesWhatTheTransferWouldRefuseAndKeepsItsData) {
  ASSERT_NE(Extract({AddBox()}), nullptr);
  KELZEBGeoExtractData* first = _Data;
  // The second transfer makes the clipboard let go of this data. The extra reference keeps it
  // alive, so that it can be offered again below.
  first->AddRef();  // kept past its release by the clipboard
  ASSERT_EQ(ToClipboard(), S_OK);
  KELZEBGeoContainer* clipboard = KELZEBGeoClipboard::GetGeoContainer();
  ASSERT_NE(clipboard, nullptr);
  EXPECT_EQ(NbBodies(clipboard), 1);
  EXPECT_EQ(NbBodies(_Container), 1) << "a whole body is copied, not moved";

  ASSERT_NE(Extract({AddBox()}), nullptr);
  KELZEBGeoExtractData* second = _Data;
  ASSERT_EQ(ToClipboard(), S_OK);
  // Only the test's own reference is left, which shows that the clipboard gave up exactly its one.
  EXPECT_EQ(first->GetRefCount(), 1u);
  EXPECT_EQ(NbBodies(clipboard), 2) << "the first data still owns its copy";

  struct Row {
    std::string Name;
    KELZEBGeoExtractData* Data;
  };
  KELZEBGeoExtractData* reference =
      KELZEBGeoExtractData::Create(_Structure, KELZEBGeoExtractData::ReferenceToInstantiate);
  const std::vector<Row> rows = {{"type 2", reference}, {"transferred before", first}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELPYLOutputCapture quiet;
    // The refusal has to come before the clipboard touches what it holds; otherwise a bad
    // candidate would cost the user the second data.
    EXPECT_EQ(KELZEBGeoClipboard::SetExtractData(row.Data), E_FAIL);
    EXPECT_EQ(KELZEBGeoClipboard::GetExtractData(), second);
    EXPECT_EQ(NbBodies(clipboard), 2);
    KELListPtrKELZEBObject held;
    second->GetObjectList(held);
    EXPECT_EQ(held.Size(), 1);
  }
  {
    KELPYLOutputCapture quiet;
    KELZEBGeoExtractData::Release(reference);
    // Drops the last reference to the first data, and with it the copy that data owns. Clearing
    // the clipboard on the next line does the same for the second, which brings the count from 2
    // to 0.
    KELZEBGeoExtractData::Release(first);
    EXPECT_EQ(KELZEBGeoClipboard::SetExtractData(nullptr), S_OK);
  }
  EXPECT_EQ(KELZEBGeoClipboard::GetExtractData(), nullptr);
  EXPECT_EQ(KELZEBGeoClipboard::GetGeoContainer(), clipboard) << "the containers stay";
  EXPECT_EQ(NbBodies(clipboard), 0);
}

// Repeats the transfer with a failure at step 1, 2, 3 and so on, until a pass runs through without
// the failure being reached. Each pass cuts the face afresh, so the document starts it with two
// bodies: the box and the partial copy.
TEST_F(ZEBGeoExtractPlacementTest, AFailureAnywhereInTheTransferLeavesDataAndDocumentAsTheyWere) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "no failure seam in this build";
  KELZEBBody* box = AddBox();
  KELZEBGeometry* top = FaceAt(box, {5, 5, 10});
  ASSERT_NE(top, nullptr);
  int failed = 0, passed = 0;
  for (int step = 1; step < 200; ++step) {
    SCOPED_TRACE(step);
    KELZEBGeoExtractData* data = Extract({top});
    ASSERT_NE(data, nullptr);
    KELListPtrKELZEBObject before;
    data->GetObjectList(before);
    ASSERT_EQ(before.Size(), 1);
    HRESULT rc = S_OK;
    bool fired = false;
    {
      KELFailureSeamGuard seam(step, KELSeamFailure::KELError);
      rc = ToClipboard();
      // Read while the seam guard is still in force, since it reports on this pass only.
      fired = KELFailureSeam::HasFired();
    }
    KELZEBGeoContainer* clipboard = KELZEBGeoClipboard::GetGeoContainer();
    if (rc == S_OK) {
      ++passed;
      KELListPtrKELZEBObject held;
      data->GetObjectList(held);
      ASSERT_EQ(held.Size(), 1);
      // After a success the clipboard holds the data, after a failure _Data still does, so the
      // local pointer can be read in both branches.
      EXPECT_EQ(static_cast<KELZEBBody*>(held[1])->GetContainer(), clipboard);
      EXPECT_EQ(NbBodies(clipboard), 1);
    } else {
      ++failed;
      KELListPtrKELZEBObject held;
      data->GetObjectList(held);
      ASSERT_EQ(held.Size(), 1);
      EXPECT_EQ(held[1], before[1]) << "the data as it was";
      // The partial copy must still be in the document, because the data goes on referring to it.
      EXPECT_EQ(NbBodies(_Container), 2);
      EXPECT_EQ(NbBodies(clipboard), 0) << "nothing appended";
    }
    {
      KELPYLOutputCapture quiet;
      KELZEBGeoClipboard::SetExtractData(nullptr);
    }
    // Set only when the transfer failed; releasing the data then removes the partial copy, and the
    // document is back to the box alone for the next pass.
    if (_Data) {
      KELPYLOutputCapture quiet;
      KELZEBGeoExtractData::Release(_Data);
      _Data = nullptr;
    }
    EXPECT_EQ(NbBodies(_Container), 1);
    // The failure was not reached, so step has gone past the last counted step and higher values
    // would only repeat this pass. The bound of 200 stops the loop if that never happens.
    if (!fired) break;
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(passed, 0);
}

}  // namespace
