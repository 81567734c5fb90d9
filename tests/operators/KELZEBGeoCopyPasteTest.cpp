// Paste: extracted objects copied by the paste transformation, with and
// without the merge into the target face's body and the deletion of what
// the pasted cut encloses; references instantiated; refusals that leave
// the document as it was.
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <cmath>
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
#include "KELMath3x3Matrix.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSessionModelFixture.h"
#include "KELZEBBody.h"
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

namespace {

constexpr double KELVolumeTolerance = 1e-6;

KELMathPlane Horizontal(double iX, double iY, double iZ) {
  return KELMathPlane(KELMathPoint(iX, iY, iZ), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
}

double VolumeOf(KELBody* iBody) {
  KELOcctCellMap map;
  return KELShapeVolume(KELOcctBridge::ToShape(iBody, map));
}

class ZEBGeoCopyPasteTest : public KELSessionModelTest {
 protected:
  void TearDown() override {
    KELPYLOutputCapture quiet;
    KELZEBGeoExtractData::Release(_Own);
    KELZEBGeoClipboard::Delete();
    KELSessionModelTest::TearDown();
  }
  // The box [x, x+10] x [0,10] x [0,10] as a model body.
  KELZEBBody* Box(double iX) {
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
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 10)).Shape();
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(3, 3, 10), gp_Pnt(7, 7, 12)).Shape();
    BRepAlgoAPI_Fuse fuse(box, block);
    EXPECT_TRUE(fuse.IsDone());
    KELOcctCellMap map;
    KELBody* body = KELOcctBridge::ToBody(fuse.Shape(), Factory(), nullptr, map);
    body->Completed();
    EXPECT_EQ(body->GetNbCells(2), 11);
    EXPECT_EQ(body->GetNbCells(3), 1);
    EXPECT_NEAR(VolumeOf(body), 1032.0, KELVolumeTolerance);
    EXPECT_EQ(Faults(body), "");
    return KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
  }
  KELZEBGeometry* FaceAt(KELZEBBody* iBody, std::array<double, 3> iCentre) {
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), 2, iCentre);
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  // The objects extracted and handed to the clipboard, placed from the
  // reference point and seen from above.
  KELZEBGeoExtractData* Clip(std::initializer_list<KELZEBObject*> iObjects, const KELMathPoint& iReference) {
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
    EXPECT_EQ(KELZEBGeoClipboard::SetExtractData(data), S_OK);
    data->SetTargetViewPlane(Horizontal(0, 0, 0));
    return data;
  }
  struct Pasted {
    HRESULT Result = E_FAIL;
    KELListPtrKELZEBObject Objects;
  };
  Pasted Paste(KELZEBGeoExtractData* iData, bool iMerge) {
    Pasted pasted;
    std::unique_ptr<KELZEBGeoCopyPaste> paste(KELZEBGeoCopyPaste::Create(_Container, &_TopData));
    paste->SetExtractData(iData);
    if (iMerge) paste->MergeGeometry();
    {
      KELPYLOutputCapture quiet;
      pasted.Result = paste->RunSafe();
    }
    paste->GetObjectList(pasted.Objects);
    return pasted;
  }
  int NbBodies() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    return bodies.Size();
  }
  std::string Faults(KELBody* iBody) {
    KELBodyChecker checker(iBody->GetFactory(), &_TopData, iBody, nullptr);
    checker.Run();
    std::string faults;
    for (const KELTopologyFault& fault : checker.GetFaults()) faults += fault.Check + ": " + fault.Text + "; ";
    return faults;
  }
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
  return KELMathTransformation(KELMath3x3Matrix(-1, 0, 0, 0, -1, 0, 0, 0, 1), KELMathVector(50, 10, 0));
}

TEST_F(ZEBGeoCopyPasteTest, AWholeBoxPastedWithoutMergeLandsOnTheTargetPlane) {
  KELZEBBody* a = Box(0);
  KELZEBBody* b = Box(20);
  KELBody* bBefore = b->GetPYLBody();
  for (bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "MergeGeometry without a target interface" : "no merge");
    KELZEBGeoExtractData* data = Clip({a}, KELMathPoint(0, 0, 0));
    ASSERT_NE(data, nullptr);
    data->SetTargetPlane(Horizontal(0, 0, 40), 0);
    const int bodies = NbBodies();
    Pasted pasted = Paste(data, merge);
    ASSERT_EQ(pasted.Result, S_OK);
    ASSERT_EQ(pasted.Objects.Size(), 1);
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
    KELZEBBody* a = Box(turned ? 100 : 0);
    KELZEBBody* b = Box(20);
    KELZEBGeoExtractData* data = Clip({a}, KELMathPoint(turned ? 100 : 0, 0, 0));
    ASSERT_NE(data, nullptr);
    data->SetTargetInterface(FaceAt(b, {25, 5, 10}), 1);
    data->SetTargetPlane(Horizontal(20, 0, 10), 0);
    if (turned) data->SetTemporaryTransformation(HalfTurnAboutBsTop());
    const int bodies = NbBodies();
    Pasted pasted = Paste(data, true);
    ASSERT_EQ(pasted.Result, S_OK);
    ASSERT_EQ(pasted.Objects.Size(), 1);
    EXPECT_EQ(pasted.Objects[1], b) << "the target body is the result";
    KELBody* merged = b->GetPYLBody();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetNbCells(3), 2);
    EXPECT_EQ(merged->GetNbCells(2), 11) << "5 + 5 faces and the shared one";
    EXPECT_NEAR(VolumeOf(merged), 2000.0, KELVolumeTolerance);
    EXPECT_NE(KELFixtures::CellAt(merged, 0, {30, 10, 20}), nullptr);
    EXPECT_EQ(NbBodies(), bodies) << "the pasted body went into B";
    EXPECT_EQ(Faults(merged), "");
    EXPECT_TRUE(PassesCheckup());
    KELZEBGeoClipboard::Delete();
  }
}

TEST_F(ZEBGeoCopyPasteTest, ACutPadSewnOntoAFaceOpensItUnderThePad) {
  for (bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned half about the target centre" : "straight");
    KELZEBBody* c = Pad();
    ASSERT_NE(c, nullptr);
    KELZEBBody* b = Box(20);
    std::vector<KELZEBObject*> faces = {FaceAt(c, {5, 5, 12}), FaceAt(c, {3, 5, 11}), FaceAt(c, {7, 5, 11}),
                                        FaceAt(c, {5, 3, 11}), FaceAt(c, {5, 7, 11})};
    for (KELZEBObject* face : faces) ASSERT_NE(face, nullptr);
    KELZEBGeoExtractData* data =
        Clip({faces[0], faces[1], faces[2], faces[3], faces[4]}, KELMathPoint(5, 5, 10));
    ASSERT_NE(data, nullptr);
    data->SetTargetInterface(FaceAt(b, {25, 5, 10}), 1);
    data->SetTargetPlane(Horizontal(25, 5, 10), 0);
    if (turned) data->SetTemporaryTransformation(HalfTurnAboutBsTop());
    data->GetInterface();
    ASSERT_TRUE(data->IsIntelligentMergeAllowed()) << data->GetInterfaceIndex() << " " << data->IsCutSpanningAPlane() << " " << data->GetInterfaceFaces().Size() << " pairs " << data->GetInterfacePairs().Size();
    Pasted pasted = Paste(data, true);
    ASSERT_EQ(pasted.Result, S_OK);
    ASSERT_EQ(pasted.Objects.Size(), 1);
    EXPECT_EQ(pasted.Objects[1], b);
    KELBody* merged = b->GetPYLBody();
    ASSERT_NE(merged, nullptr);
    EXPECT_NEAR(VolumeOf(merged), 1000.0 + 32.0, KELVolumeTolerance);
    EXPECT_EQ(merged->GetNbCells(2), 11);
    // B's five faces, the ring of 100 - 16 round the pad, the pad's top and
    // four sides: the square under the pad went.
    KELOcctCellMap map;
    const std::vector<double> areas = KELFaceAreas(KELOcctBridge::ToShape(merged, map));
    const std::vector<double> expected = {8, 8, 8, 8, 16, 84, 100, 100, 100, 100, 100};
    ASSERT_EQ(areas.size(), expected.size());
    for (size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], expected[i], KELVolumeTolerance) << i;
    EXPECT_EQ(Faults(merged), "");
    EXPECT_TRUE(PassesCheckup());
    KELZEBGeoClipboard::Delete();
  }
}

}  // namespace
