// Paste: extracted objects copied by the paste transformation, with and
// without the merge into the target face's body and the deletion of what
// the pasted cut encloses; references instantiated; refusals that leave
// the document as it was.
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>

#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELFailureSeam.h"
#include "KELMath3x3Matrix.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSessionModelFixture.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoClipboard.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopyPaste.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoExtract.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

namespace {

// Absolute slack for volumes and face areas. The values compared run from 8 to 2000, so it
// forgives rounding only: a lost 4 x 2 side of the pad or a box counted twice still fails.
constexpr double KELVolumeTolerance = 1e-6;

// The plane through the given point spanned by +X and +Y, so its normal, the cross product of the
// two, points up. Tests use it for the view planes and, with the landing point as origin, for the
// target plane.
KELMathPlane Horizontal(double iX, double iY, double iZ) {
  return KELMathPlane(KELMathPoint(iX, iY, iZ), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
}

// Measured on the OCCT shape the body converts to. The cell map is only there because ToShape
// fills one; nothing is traced back through it, so it dies with the call.
double VolumeOf(KELBody* iBody) {
  KELOcctCellMap map;
  return KELShapeVolume(KELOcctBridge::ToShape(iBody, map));
}

// Shared ground for the paste tests: builders for source and target bodies, Clip for the
// extraction half and Paste for the paste half. The model lives for one test, not for one pass of
// a loop inside it, so bodies made in an earlier pass are still there in the next one and counts
// have to be taken relative to a fresh start value.
class ZEBGeoCopyPasteTest : public KELSessionModelTest {
 protected:
  void TearDown() override {
    // Declared first so that it outlives the releases below and swallows what they print, the base
    // tear-down included.
    KELPYLOutputCapture quiet;
    // Null in tests that handed their data to the clipboard. This data and the clipboard's name
    // objects of the session model, so both go before the base class takes its turn.
    KELZEBGeoExtractData::Release(_Own);
    KELZEBGeoClipboard::Delete();
    KELSessionModelTest::TearDown();
  }
  // The box [x, x+10] x [0,10] x [0,10] as a model body.
  KELZEBBody* Box(double iX) {
    // The order is fill, Completed, wrap: the cells are added and the body closed before
    // CreateZEBBody makes a model body of it.
    KELBody* body = Factory()->CreateBody();
    KELFixtures::AddBox(body, iX, 0, 0, 10);
    body->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
  }
  // A box with corners given, made by the cube operator.
  KELZEBBody* Cuboid(const KELMathPoint& iLow, const KELMathPoint& iHigh) {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(_Container, &_TopData));
    KELMathPoint low = iLow, high = iHigh;
    cube->SetPoints(low, high);
    cube->SetVolumeCreationMode(true);
    KELPYLOutputCapture quiet;
    EXPECT_EQ(cube->RunSafe(), S_OK);
    return cube->GetResultingZEBBody();
  }
  // Box C with the 4 x 4 x 2 block fused on its top at (3, 3, 10): one
  // solid of 1032, its top face a ring around the block.
  KELZEBBody* Pad() {
    // The block stands on the plane z = 10 of the box's top, so the two solids touch in a 4 x 4
    // square without overlapping. The fusion removes that square from both, which leaves a pad
    // whose five faces can be extracted without a base.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 10)).Shape();
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(3, 3, 10), gp_Pnt(7, 7, 12)).Shape();
    BRepAlgoAPI_Fuse fuse(box, block);
    EXPECT_TRUE(fuse.IsDone());
    KELOcctCellMap map;
    KELBody* body = KELOcctBridge::ToBody(fuse.Shape(), Factory(), nullptr, map);
    body->Completed();
    // Six faces of the box, its top now the ring, and five of the block, whose base is gone: 11.
    // The volume is 1000 + 4 x 4 x 2 = 1032.
    EXPECT_EQ(body->GetNbCells(2), 11);
    EXPECT_EQ(body->GetNbCells(3), 1);
    EXPECT_NEAR(VolumeOf(body), 1032.0, KELVolumeTolerance);
    EXPECT_EQ(Faults(body), "");
    return KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
  }
  // Finds the face cell by its centre and answers the model geometry that stands for it, or null
  // if no face is centred there. A wrong centre therefore shows up as a null face, which the pad
  // test asserts against before it extracts.
  KELZEBGeometry* FaceAt(KELZEBBody* iBody, std::array<double, 3> iCentre) {
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), 2, iCentre);
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  // The objects extracted and handed to the clipboard, placed from the
  // reference point and seen from above.
  // Without iTransfer the data stays the caller's (released at tear-down),
  // its seam still on the document.
  KELZEBGeoExtractData* Clip(std::initializer_list<KELZEBObject*> iObjects, const KELMathPoint& iReference,
                             bool iTransfer = true) {
    // The extract operator only lives for this call, while the data it answers is used long after
    // it, by the clipboard or through _Own.
    std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(_Container, &_TopData));
    KELListPtrKELZEBObject objects;
    for (KELZEBObject* object : iObjects) objects.Append(object);
    extract->SetObjectList(objects);
    KELPYLOutputCapture quiet;
    EXPECT_EQ(extract->RunSafe(), S_OK);
    KELZEBGeoExtractData* data = extract->GetExtractData();
    if (!data) return nullptr;
    // The view chooses the interface face while the seam still leads to
    // the document.
    EXPECT_EQ(data->SetReferencePoint(iReference), S_OK);
    EXPECT_EQ(data->SetViewPlane(Horizontal(0, 0, 0)), S_OK);
    data->GetInterface();
    // From here on one of two owners is responsible: the clipboard, emptied by
    // KELZEBGeoClipboard::Delete, or the fixture through _Own. The pointer is overwritten without
    // a release, so a test that calls this in a loop with iTransfer false has to release _Own and
    // null it at the end of each pass.
    if (iTransfer) EXPECT_EQ(KELZEBGeoClipboard::SetExtractData(data), S_OK);
    else _Own = data;
    // The target is seen from the same horizontal plane as the source, so the paste amounts to a
    // shift from reference point to target plane origin, unless a temporary transformation is
    // added.
    data->SetTargetViewPlane(Horizontal(0, 0, 0));
    return data;
  }
  // What one run gave. Result starts as a failure, so a value that no run has filled in cannot
  // pass for a success.
  struct Pasted {
    HRESULT Result = E_FAIL;
    KELListPtrKELZEBObject Objects;
  };
  // Runs one paste operator from creation to destruction. The results are fetched before the
  // operator goes, since it hands its list over to the first caller that asks; the pasted bodies
  // stay in the container afterwards.
  Pasted Paste(KELZEBGeoExtractData* iData, bool iMerge) {
    Pasted pasted;
    std::unique_ptr<KELZEBGeoCopyPaste> paste(KELZEBGeoCopyPaste::Create(_Container, &_TopData));
    paste->SetExtractData(iData);
    // Only raises the flag read during the run. With no target interface in the data the outcome
    // is the same as without it, as the first test checks.
    if (iMerge) paste->MergeGeometry();
    {
      KELPYLOutputCapture quiet;
      pasted.Result = paste->RunSafe();
    }
    paste->GetObjectList(pasted.Objects);
    return pasted;
  }
  // Tests compare this count before and after a paste: one more body for a plain paste, no change
  // when the pasted body is merged into its target.
  int NbBodies() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    return bodies.Size();
  }
  // Joins the checker's findings into one string. Comparing it with "" then fails with the text of
  // each fault in the message, where a bare count would say nothing about the cause.
  std::string Faults(KELBody* iBody) {
    KELBodyChecker checker(iBody->GetFactory(), &_TopData, iBody, nullptr);
    checker.Run();
    std::string faults;
    for (const KELTopologyFault& fault : checker.GetFaults()) faults += fault.Check + ": " + fault.Text + "; ";
    return faults;
  }
  // Checks a cube by its volume and two opposite corners: volume alone would accept it anywhere,
  // corners alone would accept a hollow or cut body. For a low corner (0, 0, 40) and size 10 it
  // wants 1000 and vertices at (0, 0, 40) and (10, 10, 50). A failing ASSERT leaves this helper
  // only, and the calling test goes on.
  static void ExpectBox(KELZEBObject* iObject, const KELMathPoint& iLow, double iSize) {
    ASSERT_NE(iObject, nullptr);
    ASSERT_EQ(iObject->GetType(), ZEBBodyType);
    KELBody* body = static_cast<KELZEBBody*>(iObject)->GetPYLBody();
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(VolumeOf(body), iSize * iSize * iSize, KELVolumeTolerance);
    EXPECT_NE(KELFixtures::CellAt(body, 0, {iLow.GetX(), iLow.GetY(), iLow.GetZ()}), nullptr);
    EXPECT_NE(KELFixtures::CellAt(body, 0, {iLow.GetX() + iSize, iLow.GetY() + iSize, iLow.GetZ() + iSize}), nullptr);
  }
  KELZEBGeoExtractData* _Own = nullptr;  // a data not handed to the clipboard
};

// The half turn about the vertical line through B's top centre (25, 5):
// the target face and a pad centred on it map onto themselves.
KELMathTransformation HalfTurnAboutBsTop() {
  // Maps (x, y, z) to (50 - x, 10 - y, z): the centre (25, 5) stays put, and the corner (20, 0)
  // goes to (30, 10). The shift is twice the centre, which is what moves the axis of the turn
  // there from the origin.
  return KELMathTransformation(KELMath3x3Matrix(-1, 0, 0, 0, -1, 0, 0, 0, 1), KELMathVector(50, 10, 0));
}

TEST_F(ZEBGeoCopyPasteTest, AWholeBoxPastedWithoutMergeLandsOnTheTargetPlane) {
  KELZEBBody* a = Box(0);
  KELZEBBody* b = Box(20);
  // The body pointer is kept because an operator that changes a model body gives it a new KELBody
  // or alters this one; an equal pointer at the end shows that no new one was set.
  KELBody* bBefore = b->GetPYLBody();
  for (bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "MergeGeometry without a target interface" : "no merge");
    KELZEBGeoExtractData* data = Clip({a}, KELMathPoint(0, 0, 0));
    ASSERT_NE(data, nullptr);
    data->SetTargetPlane(Horizontal(0, 0, 40), 0);
    // Counted after the extraction, so that only what the paste itself adds is measured.
    const int bodies = NbBodies();
    Pasted pasted = Paste(data, merge);
    ASSERT_EQ(pasted.Result, S_OK);
    ASSERT_EQ(pasted.Objects.Size(), 1);
    // The reference point (0, 0, 0) is the box's low corner and lands on the target plane's
    // origin, so the copy stands on z = 40 and reaches z = 50.
    ExpectBox(pasted.Objects[1], KELMathPoint(0, 0, 40), 10);
    EXPECT_EQ(static_cast<KELZEBBody*>(pasted.Objects[1])->GetContainer(), _Container);
    EXPECT_EQ(NbBodies(), bodies + 1);
    EXPECT_EQ(b->GetPYLBody(), bBefore) << "B untouched";
    EXPECT_TRUE(PassesCheckup());
  }
}

TEST_F(ZEBGeoCopyPasteTest, AWholeBoxMergedOnTheTopOfAnotherSharesOneFace) {
  for (bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned half about the target centre" : "straight");
    // The model is not reset between the two passes, so the turned source is built at x = 100,
    // away from the first one, with its reference point moved along by the same amount.
    KELZEBBody* a = Box(turned ? 100 : 0);
    KELZEBBody* b = Box(20);
    KELZEBGeoExtractData* data = Clip({a}, KELMathPoint(turned ? 100 : 0, 0, 0));
    ASSERT_NE(data, nullptr);
    // (25, 5, 10) is the centre of the top face of B, the box from x = 20 to 30. This face is what
    // makes the merge go into B.
    data->SetTargetInterface(FaceAt(b, {25, 5, 10}), 1);
    // Brings A's low corner onto the corner (20, 0, 10) of B's top, so A's bottom and B's top
    // cover each other exactly and can become one face.
    data->SetTargetPlane(Horizontal(20, 0, 10), 0);
    // The turn carries the square top onto itself, so each expected number below holds for both
    // passes; what changes is which of A's edges meets which of B's.
    if (turned) data->SetTemporaryTransformation(HalfTurnAboutBsTop());
    const int bodies = NbBodies();
    Pasted pasted = Paste(data, true);
    ASSERT_EQ(pasted.Result, S_OK);
    ASSERT_EQ(pasted.Objects.Size(), 1);
    EXPECT_EQ(pasted.Objects[1], b) << "the target body is the result";
    KELBody* merged = b->GetPYLBody();
    ASSERT_NE(merged, nullptr);
    // Two volume cells: the boxes are joined along the face and not fused into one solid of 2000.
    // Of the 6 + 6 faces two coincide and are kept once, hence 11.
    EXPECT_EQ(merged->GetNbCells(3), 2);
    EXPECT_EQ(merged->GetNbCells(2), 11) << "5 + 5 faces and the shared one";
    EXPECT_NEAR(VolumeOf(merged), 2000.0, KELVolumeTolerance);
    // A's far top corner. Straight, (10, 10, 10) moves by (20, 0, 10) to (30, 10, 20); turned, the
    // corner that lands on (20, 0, 20) is carried there.
    EXPECT_NE(KELFixtures::CellAt(merged, 0, {30, 10, 20}), nullptr);
    EXPECT_EQ(NbBodies(), bodies) << "the pasted body went into B";
    EXPECT_EQ(Faults(merged), "");
    EXPECT_TRUE(PassesCheckup());
    // Emptied here so that the next pass starts with a clipboard that no longer refers to this
    // pass's bodies.
    KELZEBGeoClipboard::Delete();
  }
}

// From the clipboard the pasted cut edges are matched to the seam and the
// square under the pad is the face on the wrong side; from a data never
// transferred no edge matches and the square is found as the target's face
// that the pad cuts off from the rest.
TEST_F(ZEBGeoCopyPasteTest, ACutPadSewnOntoAFaceOpensItUnderThePad) {
  for (int run = 0; run < 4; ++run) {
    // The four runs cover both choices: 0 straight and 1 turned from the clipboard, 2 straight and
    // 3 turned with the data kept by the fixture.
    const bool turned = run % 2 == 1, transfer = run < 2;
    SCOPED_TRACE(std::string(turned ? "turned half about the target centre" : "straight") +
                 (transfer ? ", from the clipboard" : ", never transferred"));
    KELZEBBody* c = Pad();
    ASSERT_NE(c, nullptr);
    KELZEBBody* b = Box(20);
    // The pad's top at z = 12 and its four sides, centred at half height z = 11. They form a shell
    // open at the bottom, bounded by the 4 x 4 square of edges at z = 10, which is the seam to be
    // sewn.
    std::vector<KELZEBObject*> faces = {FaceAt(c, {5, 5, 12}), FaceAt(c, {3, 5, 11}), FaceAt(c, {7, 5, 11}),
                                        FaceAt(c, {5, 3, 11}), FaceAt(c, {5, 7, 11})};
    for (KELZEBObject* face : faces) ASSERT_NE(face, nullptr);
    KELZEBGeoExtractData* data =
        Clip({faces[0], faces[1], faces[2], faces[3], faces[4]}, KELMathPoint(5, 5, 10), transfer);
    ASSERT_NE(data, nullptr);
    data->SetTargetInterface(FaceAt(b, {25, 5, 10}), 1);
    // Moves the pad's base centre (5, 5, 10) to the centre of B's top, so that the seam becomes
    // the square from (23, 3) to (27, 7), well inside the face.
    data->SetTargetPlane(Horizontal(25, 5, 10), 0);
    if (turned) data->SetTemporaryTransformation(HalfTurnAboutBsTop());
    // Asked again now that the target face and plane are set; the answer itself is not used. The
    // merge has to be allowed for this data, or the counts and areas below would not be the ones
    // to expect.
    data->GetInterface();
    ASSERT_TRUE(data->IsIntelligentMergeAllowed());
    Pasted pasted = Paste(data, true);
    ASSERT_EQ(pasted.Result, S_OK);
    ASSERT_EQ(pasted.Objects.Size(), 1);
    EXPECT_EQ(pasted.Objects[1], b);
    KELBody* merged = b->GetPYLBody();
    ASSERT_NE(merged, nullptr);
    // The open shell has no volume of its own. The sum comes out as 1032 only if it has been
    // joined to B's skin as one closed solid.
    EXPECT_NEAR(VolumeOf(merged), 1000.0 + 32.0, KELVolumeTolerance);
    EXPECT_EQ(merged->GetNbCells(2), 11);
    // B's five faces, the ring of 100 - 16 round the pad, the pad's top and
    // four sides: the square under the pad went.
    KELOcctCellMap map;
    const std::vector<double> areas = KELFaceAreas(KELOcctBridge::ToShape(merged, map));
    // Sides of 4 x 2 = 8, the pad's top 4 x 4 = 16, the ring 100 - 16 = 84 and B's other faces.
    // The comparison goes index by index, so it relies on KELFaceAreas answering in ascending
    // order. A square left in place under the pad would add a twelfth entry of 16.
    const std::vector<double> expected = {8, 8, 8, 8, 16, 84, 100, 100, 100, 100, 100};
    ASSERT_EQ(areas.size(), expected.size());
    for (size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], expected[i], KELVolumeTolerance) << i;
    EXPECT_EQ(Faults(merged), "");
    EXPECT_TRUE(PassesCheckup());
    KELPYLOutputCapture quiet;
    KELZEBGeoClipboard::Delete();
    // In the two transferred runs there is nothing to release. In the others the pointer has to be
    // nulled after the release, since TearDown releases _Own once more.
    KELZEBGeoExtractData::Release(_Own);
    _Own = nullptr;
  }
}

// ---- a reference to instantiate ----

class ZEBGeoCopyPasteReferenceTest : public ZEBGeoCopyPasteTest {
 protected:
  void TearDown() override {
    // Lists count from 1. A test that releases its results itself has to empty _Paths as well, or
    // they would be released a second time here.
    for (int i = 1; i <= _Paths.Size(); ++i) _Paths[i]->Release();
    if (_Work) _Work->Release();
    ZEBGeoCopyPasteTest::TearDown();
  }
  // The root's own path, which the paste works in.
  KELZEBInstancePath* Work() {
    // Made on first use, so a test can put another path into _Work beforehand. It then has to take
    // a reference for it, which TearDown gives back.
    if (!_Work) _Work = KELZEBInstancePath::Create(_Structure);
    return _Work;
  }
  // A type-2 data of the paths.
  KELZEBGeoExtractData* ReferenceData(KELZEBPSContainer* iStructure, std::initializer_list<KELZEBInstancePath*> iPaths) {
    // Kept in _Own and never handed to the clipboard; like Clip it overwrites the pointer, so an
    // earlier data must be released first.
    _Own = KELZEBGeoExtractData::Create(iStructure, KELZEBGeoExtractData::ReferenceToInstantiate);
    for (KELZEBInstancePath* path : iPaths) _Own->AddZEBObjectToList(path, 0);
    return _Own;
  }
  // Pastes in the work path and leaves the results in _Paths. With oPaste the operator goes to the
  // caller, who must delete it; without it the operator ends here and the paths live on by the
  // references taken.
  HRESULT PasteOnPath(KELZEBGeoExtractData* iData, KELZEBGeoCopyPaste** oPaste = nullptr) {
    std::unique_ptr<KELZEBGeoCopyPaste> paste(KELZEBGeoCopyPaste::Create(Work(), &_TopData));
    EXPECT_NE(paste, nullptr);
    // A function that answers a value cannot use ASSERT, so the failure is recorded above and the
    // call left by hand.
    if (!paste) return E_FAIL;
    paste->SetExtractData(iData);
    HRESULT rc;
    {
      KELPYLOutputCapture quiet;
      rc = paste->RunSafe();
    }
    // Fetched after a failed run as well, so that the caller can check that a failure delivers
    // nothing.
    paste->GetObjectList(_Paths);
    if (oPaste) *oPaste = paste.release();
    return rc;
  }
  KELZEBInstancePath* _Work = nullptr;
  KELListPtrKELZEBObject _Paths;  // the results taken, one reference each
};

TEST_F(ZEBGeoCopyPasteReferenceTest, InTheSameStructureTheReferenceGetsANewInstanceAndStays) {
  // The paste works in the part, which gets its own geometry; a second
  // reference placed in the root is instantiated into it.
  KELZEBInstancePath* part = PathToPart(KELMathTransformation(KELMathVector(0, 50, 0)));
  KELZEBGeoContainer* partData = KELZEBGeoContainer::CreateContainer(_Part);
  ASSERT_NE(partData, nullptr);
  _Part->SetDataContainer(partData);
  partData->Release();  // the part holds it
  KELZEBReference* other = KELZEBReference::Create(_Structure);
  KELZEBInstance* placed = KELZEBInstance::Create(_Structure, other, _Root);
  KELZEBInstancePath* otherPath = KELZEBInstancePath::Create(_Structure);
  otherPath->AddInstance(placed);
  _Work = part;
  // Balances the Release that TearDown does on _Work.
  _Work->AddRef();
  const int tag = other->GetTag();
  // Counted when reference and first placement already exist, so the one system more that is
  // expected below can only be the new instance.
  const int systems = _Structure->GetNbSystems();
  ASSERT_EQ(PasteOnPath(ReferenceData(_Structure, {otherPath})), S_OK);
  ASSERT_EQ(_Paths.Size(), 1);
  ASSERT_EQ(_Paths[1]->GetType(), ZEBInstancePathType);
  auto* made = static_cast<KELZEBInstancePath*>(_Paths[1]);
  EXPECT_EQ(made->GetPSContainer(), _Structure);
  ASSERT_EQ(made->GetNbInstances(), 2) << "the work path's instance, then the new one";
  // The result starts with the instance of the work path and ends with the new one, so it leads
  // from the root through the part to the pasted reference.
  EXPECT_EQ(made->GetInstance(1), _Instance);
  KELZEBInstance* instance = made->GetInstance(2);
  ASSERT_NE(instance, nullptr);
  EXPECT_NE(instance, placed);
  EXPECT_EQ(instance->GetZEBReference(), other);
  EXPECT_EQ(instance->GetOwnerReference(), _Part) << "placed in the work path's reference";
  EXPECT_EQ(_Structure->GetNbSystems(), systems + 1) << "one instance more, the reference not moved";
  EXPECT_EQ(other->GetPSContainer(), _Structure);
  EXPECT_EQ(other->GetTag(), tag);
  // Given back here, before the instance and reference made by this test are released, and the
  // list is emptied for TearDown.
  for (int i = 1; i <= _Paths.Size(); ++i) _Paths[i]->Release();
  _Paths.RemoveAll(KELCollec::KeepAllocation);
  {
    KELPYLOutputCapture quiet;
    KELZEBGeoExtractData::Release(_Own);
  }
  _Own = nullptr;
  otherPath->Release();
  placed->Release();
  other->Release();
}

TEST_F(ZEBGeoCopyPasteReferenceTest, FromAnotherStructureItsRootMovesInWithItsBodiesLoggedNew) {
  KELZEBPSContainer* other = nullptr;
  KELZEBReference* root = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&other, &root, &container);
  ASSERT_NE(session, nullptr);
  KELBody* boxBody = container->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(boxBody, 0, 0, 0, 10);
  boxBody->Completed();
  KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(container, boxBody, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  // A path without instances stands for the root reference of its structure, which is how the
  // whole other structure is offered for pasting.
  KELZEBInstancePath* rootPath = KELZEBInstancePath::Create(other);
  KELZEBGeoCopyPaste* paste = nullptr;
  ASSERT_EQ(PasteOnPath(ReferenceData(other, {rootPath}), &paste), S_OK);
  // The operator is kept because its log of new objects is asked for after the run.
  std::unique_ptr<KELZEBGeoCopyPaste> owned(paste);
  EXPECT_EQ(other->GetRootReference(), nullptr);
  EXPECT_EQ(root->GetPSContainer(), _Structure) << "moved in";
  EXPECT_TRUE(_Structure->IsListed(root));
  EXPECT_FALSE(other->IsListed(root));
  ASSERT_EQ(_Paths.Size(), 1);
  auto* made = static_cast<KELZEBInstancePath*>(_Paths[1]);
  // One instance only, where the test before has two: the work path is the root's own and
  // contributes none.
  ASSERT_EQ(made->GetNbInstances(), 1);
  EXPECT_EQ(made->GetInstance(1)->GetZEBReference(), root);
  KELListPtrKELZEBObject references, bodies;
  paste->GetNewZEBObjects(references, ZEBReferenceType);
  paste->GetNewZEBObjects(bodies, ZEBBodyType);
  EXPECT_NE(references.Locate(root, 1), 0);
  // The box was never listed in the data. It is logged because it came along with the reference
  // that holds its container; Locate answers 0 for what is not in the list.
  EXPECT_NE(bodies.Locate(box, 1), 0);
  owned.reset();
  for (int i = 1; i <= _Paths.Size(); ++i) _Paths[i]->Release();
  _Paths.RemoveAll(KELCollec::KeepAllocation);
  rootPath->Release();
  {
    KELPYLOutputCapture quiet;
    KELZEBGeoExtractData::Release(_Own);
  }
  _Own = nullptr;
  // Last of all, when the paste, the paths and the data that refer to its structure are gone.
  session->Release();
}

// The instance creation fails after the root came over: it goes back.
TEST_F(ZEBGeoCopyPasteReferenceTest, AFailedInstanceCreationSendsTheMovedRootBack) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "no failure seam in this build";
  KELZEBPSContainer* other = nullptr;
  KELZEBReference* root = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&other, &root, &container);
  ASSERT_NE(session, nullptr);
  KELZEBInstancePath* rootPath = KELZEBInstancePath::Create(other);
  const int tag = root->GetTag();
  const int systems = _Structure->GetNbSystems();
  // The container written out as bytes, to be compared after each failure: any change that reaches
  // the stored form is caught, not just the counts and links checked one by one.
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  // The step can fail in two ways, by its answer or by a thrown error, and both have to end in the
  // same rollback. The second pass pastes the same root again, so it also shows that the first one
  // left it usable.
  for (KELSeamFailure failure : {KELSeamFailure::Result, KELSeamFailure::KELError}) {
    SCOPED_TRACE(failure == KELSeamFailure::Result ? "failing result" : "error");
    HRESULT rc;
    {
      KELFailureSeamGuard seam(1, failure);
      rc = PasteOnPath(ReferenceData(other, {rootPath}));
      // Without this check a paste refused for some earlier reason would answer E_FAIL too and the
      // rollback would go untested.
      EXPECT_TRUE(KELFailureSeam::HasFired());
    }
    EXPECT_EQ(rc, E_FAIL);
    EXPECT_EQ(_Paths.Size(), 0);
    EXPECT_EQ(other->GetRootReference(), root);
    EXPECT_EQ(root->GetPSContainer(), other);
    EXPECT_TRUE(other->IsListed(root));
    EXPECT_FALSE(_Structure->IsListed(root));
    EXPECT_EQ(root->GetTag(), tag);
    EXPECT_EQ(_Structure->GetNbSystems(), systems);
    EXPECT_EQ(KELContainerBytes(_Container), before);
    KELPYLOutputCapture quiet;
    KELZEBGeoExtractData::Release(_Own);
    _Own = nullptr;
  }
  rootPath->Release();
  session->Release();
}

// ---- refusals ----

TEST_F(ZEBGeoCopyPasteReferenceTest, RefusalsAnswerFailureAndLeaveTheDocumentAsItWas) {
  KELZEBInstancePath* part = PathToPart(KELMathTransformation());
  KELZEBBody* a = Box(0);
  struct Case {
    const char* Name;
    // A function rather than a pointer, so that each case names its data where it is listed; the
    // data themselves are made once above and released after the loop.
    std::function<KELZEBGeoExtractData*()> Data;
    bool OnPath;
  };
  KELZEBGeoExtractData* empty = KELZEBGeoExtractData::Create(_Container);
  KELZEBGeoExtractData* two = KELZEBGeoExtractData::Create(_Structure, KELZEBGeoExtractData::ReferenceToInstantiate);
  // The same path twice: it is the number of entries that is refused, not what they are.
  two->AddZEBObjectToList(part, 0);
  two->AddZEBObjectToList(part, 0);
  KELZEBGeoExtractData* one = KELZEBGeoExtractData::Create(_Structure, KELZEBGeoExtractData::ReferenceToInstantiate);
  one->AddZEBObjectToList(part, 0);
  KELZEBGeoExtractData* body = KELZEBGeoExtractData::Create(_Structure, KELZEBGeoExtractData::ReferenceToInstantiate);
  body->AddZEBObjectToList(a, 0);
  const Case cases[] = {
      {"no data", [] { return static_cast<KELZEBGeoExtractData*>(nullptr); }, false},
      {"a data with no objects", [&] { return empty; }, false},
      {"a reference data of two objects", [&] { return two; }, true},
      {"a reference data without work path", [&] { return one; }, false},
      {"a reference data holding a body", [&] { return body; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    const int systems = _Structure->GetNbSystems();
    std::unique_ptr<KELZEBGeoCopyPaste> paste(c.OnPath ? KELZEBGeoCopyPaste::Create(Work(), &_TopData)
                                                       : KELZEBGeoCopyPaste::Create(_Container, &_TopData));
    ASSERT_NE(paste, nullptr);
    KELPYLnullCounter soft;
    // Null is not passed on, because SetExtractData reports a null by itself. The report counted
    // below must come from the run.
    if (KELZEBGeoExtractData* data = c.Data()) paste->SetExtractData(data);
    {
      KELPYLOutputCapture quiet;
      EXPECT_EQ(paste->RunSafe(), E_FAIL);
    }
    EXPECT_GE(soft.Count(), 1);
    KELListPtrKELZEBObject results;
    paste->GetObjectList(results);
    EXPECT_EQ(results.Size(), 0);
    EXPECT_EQ(KELContainerBytes(_Container), before);
    EXPECT_EQ(_Structure->GetNbSystems(), systems);
  }
  KELPYLOutputCapture quiet;
  for (KELZEBGeoExtractData* data : {empty, two, one, body}) KELZEBGeoExtractData::Release(data);
}

TEST_F(ZEBGeoCopyPasteTest, TheSettersTakeTheirArgumentsAsTheOperatorDocumentsThem) {
  std::unique_ptr<KELZEBGeoCopyPaste> paste(KELZEBGeoCopyPaste::Create(_Container, &_TopData));
  // One counter runs through the whole test, so the expected numbers add up: 2 from the refused
  // creations, then 3, 4 and 5, one for each odd argument.
  KELPYLnullCounter soft;
  // The casts choose between the two overloads of Create, which a bare nullptr would leave
  // ambiguous.
  EXPECT_EQ(KELZEBGeoCopyPaste::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(KELZEBGeoCopyPaste::Create(static_cast<KELZEBInstancePath*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(soft.Count(), 2);
  KELZEBGeoCopyPasteExt* ext = paste->GetCopyPasteExt();
  KELZEBGeoExtractData* first = KELZEBGeoExtractData::Create(_Container);
  KELZEBGeoExtractData* second = KELZEBGeoExtractData::Create(_Container);
  paste->SetExtractData(first);
  // One reference from Create, held by this test, and one of the operator.
  EXPECT_EQ(first->GetRefCount(), 2u) << "one reference taken";
  paste->SetExtractData(first);
  EXPECT_EQ(first->GetRefCount(), 2u) << "the same data again does nothing";
  EXPECT_EQ(soft.Count(), 2);
  paste->SetExtractData(nullptr);
  EXPECT_EQ(soft.Count(), 3) << "null is reported";
  EXPECT_EQ(ext->GetExtractData(), first) << "and ignored";
  {
    KELPYLOutputCapture quiet;
    paste->SetExtractData(second);
  }
  EXPECT_EQ(soft.Count(), 4) << "a second data is reported";
  EXPECT_EQ(ext->GetExtractData(), second) << "and replaces the first";
  // Back to the test's own reference: the operator gave up the first data when it took the second.
  EXPECT_EQ(first->GetRefCount(), 1u);
  // A host component of another container is reported and still taken.
  KELZEBGeoContainer* elsewhere = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBComponent* foreign = KELZEBComponent::Create(elsewhere);
  paste->SetHostComponent(foreign);
  EXPECT_EQ(soft.Count(), 5);
  EXPECT_EQ(ext->GetHostComponent(), foreign);
  EXPECT_EQ(ext->IsMergeActivated(), 0);
  paste->MergeGeometry();
  EXPECT_EQ(ext->IsMergeActivated(), 1);
  // Never recorded; the id; the dump.
  short first16 = 0, version = 0;
  EXPECT_EQ(ext->IsRecordable(first16, version), nullptr);
  EXPECT_STREQ(KELZEBGeoCopyPaste::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoCopyPaste");
  EXPECT_FALSE(ext->IsUndoRedoAllowed());
  {
    KELPYLOutputCapture trace;
    ext->Dump(KELPYLOutput::GetOut());
    const std::string rule = "-----------------------------------------------\n";
    const std::string text = trace.Text();
    // Only the beginning and the end of the dump are fixed here. The data's own dump lies between
    // them and is merely looked for by its title.
    const std::string head = rule + " Operator KELZEBGeoCopyPaste\n" + rule + "   _IsMergeActivated  = 1 \n" + rule;
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find(" KELZEBGeoExtractData Object Dump \n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - rule.size()), rule);
  }
  // The operator goes first and drops its reference to the second data, then the test gives back
  // what it created.
  paste.reset();
  KELPYLOutputCapture quiet;
  KELZEBGeoExtractData::Release(first);
  KELZEBGeoExtractData::Release(second);
  foreign->Release();
  elsewhere->Release();
}

TEST_F(ZEBGeoCopyPasteTest, TheResultsAreHandedOverOnce) {
  KELZEBBody* a = Box(0);
  KELZEBGeoExtractData* data = Clip({a}, KELMathPoint(0, 0, 0));
  ASSERT_NE(data, nullptr);
  data->SetTargetPlane(Horizontal(0, 0, 40), 0);
  std::unique_ptr<KELZEBGeoCopyPaste> paste(KELZEBGeoCopyPaste::Create(_Container, &_TopData));
  paste->SetExtractData(data);
  {
    KELPYLOutputCapture quiet;
    ASSERT_EQ(paste->RunSafe(), S_OK);
  }
  KELListPtrKELZEBObject first, second;
  paste->GetObjectList(first);
  // The first call emptied the operator's list, so this one finds nothing, and the list it leaves
  // empty can be used again after the second run.
  paste->GetObjectList(second);
  EXPECT_EQ(first.Size(), 1);
  EXPECT_EQ(second.Size(), 0);
  // A second run pastes once more.
  {
    KELPYLOutputCapture quiet;
    ASSERT_EQ(paste->RunSafe(), S_OK);
  }
  paste->GetObjectList(second);
  ASSERT_EQ(second.Size(), 1);
  EXPECT_NE(second[1], first[1]);
}

TEST_F(ZEBGeoCopyPasteTest, UnderTheExtractDebugSwitchTheDataAndTheTargetAreTraced) {
  KELZEBBody* a = Box(0);
  KELZEBBody* b = Box(20);
  KELZEBGeoExtractData* data = Clip({a}, KELMathPoint(0, 0, 0));
  ASSERT_NE(data, nullptr);
  data->SetTargetInterface(FaceAt(b, {25, 5, 10}), 1);
  data->SetTargetPlane(Horizontal(20, 0, 10), 0);
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "on" : "off");
    // Sets the switch for this pass only; the guard's end puts it back before the next one.
    KELZEBSysSwitchGuard on(KELZEBSwitch::DebugExtract, debug ? 1 : 0);
    std::unique_ptr<KELZEBGeoCopyPaste> paste(KELZEBGeoCopyPaste::Create(_Container, &_TopData));
    paste->SetExtractData(data);
    KELPYLOutputCapture trace;
    ASSERT_EQ(paste->RunSafe(), S_OK);
    const std::string text = trace.Text();
    EXPECT_EQ(text.find(" KELZEBGeoExtractData Object Dump \n") != std::string::npos, debug);
    // The traced run leaves the output stream at 20 digits, which serves as a second sign that the
    // trace was taken. The stream is shared, so the next line sets it back to 6, the default of
    // C++ streams, for whatever prints later.
    EXPECT_EQ(KELPYLOutput::GetOut().precision() == 20, debug);
    KELPYLOutput::GetOut().precision(6);
  }
}

}  // namespace
