// The paste's rows of the failure-injection table: a whole box pasted
// without merge, a cut pad merged and sewn onto a box's top, and a part
// instantiated once more in the same structure.
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>

#include <array>
#include <memory>

#include "KELCell.h"
#include "KELFailureInjectionRows.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELPYLOutput.h"
#include "KELZEBGeoCopyPaste.h"
#include "KELZEBGeoExtract.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"

namespace {

KELMathPlane Horizontal(double iX, double iY, double iZ) {
  return KELMathPlane(KELMathPoint(iX, iY, iZ), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
}

KELZEBGeometry* FaceAt(KELZEBBody* iBody, std::array<double, 3> iCentre) {
  KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), 2, iCentre);
  return cell ? iBody->FindGeometry(cell) : nullptr;
}

// What a paste row keeps alive until its run is gone: the data.
struct KELPasteInput {
  KELZEBGeoExtractData* Data = nullptr;
  KELZEBInstancePath* Path = nullptr;  // the data's object; the data holds no reference on it
  ~KELPasteInput() {
    KELPYLOutputCapture quiet;
    KELZEBGeoExtractData::Release(Data);
    if (Path) Path->Release();
  }
};

// The objects extracted in the model, seen from above from the reference
// point, and, when asked, transferred as the clipboard does (into the model
// itself: the copies outlive no container of the row's).
std::shared_ptr<KELPasteInput> Extract(KELInjectionModel& ioModel, std::initializer_list<KELZEBObject*> iObjects,
                                       const KELMathPoint& iReference, bool iTransfer) {
  auto input = std::make_shared<KELPasteInput>();
  std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(ioModel._Container, &ioModel._TopData));
  KELListPtrKELZEBObject objects;
  for (KELZEBObject* object : iObjects) objects.Append(object);
  extract->SetObjectList(objects);
  KELPYLOutputCapture quiet;
  EXPECT_EQ(extract->RunSafe(), S_OK);
  input->Data = extract->GetExtractData();
  if (!input->Data) return input;
  input->Data->SetReferencePoint(iReference);
  input->Data->SetViewPlane(Horizontal(0, 0, 0));
  input->Data->GetInterface();
  if (iTransfer) {
    EXPECT_EQ(input->Data->TransferToClipBoard(ioModel._Container), S_OK);
  }
  input->Data->SetTargetViewPlane(Horizontal(0, 0, 0));
  return input;
}

// Box C with a 4 x 4 x 2 pad fused on its top at (3, 3, 10).
KELZEBBody* AddPaddedBox(KELInjectionModel& ioModel) {
  BRepAlgoAPI_Fuse fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 10)).Shape(),
                        BRepPrimAPI_MakeBox(gp_Pnt(3, 3, 10), gp_Pnt(7, 7, 12)).Shape());
  KELOcctCellMap map;
  KELBody* body = KELOcctBridge::ToBody(fuse.Shape(), ioModel._Container->GetImplicitGeoFactory(), nullptr, map);
  body->Completed();
  return KELZEBGeoUtilities::CreateZEBBody(ioModel._Container, body, nullptr, nullptr, nullptr);
}

KELRun RunPaste(KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator,
                std::shared_ptr<KELPasteInput> iInput, bool iMerge) {
  KELZEBGeoCopyPaste* paste = KELZEBGeoCopyPaste::Create(ioModel._Container, &ioModel._TopData);
  oOperator.reset(paste);
  paste->SetExtractData(iInput->Data);
  if (iMerge) paste->MergeGeometry();
  return [paste, iInput] { return paste->RunSafe(); };
}

const bool kCopyPasteRowsRegistered = [] {
  KELInjectionRow objects;
  objects._Name = "CopyPasteObjects";
  objects._Prepare = [](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
    KELZEBBody* a = ioModel.AddBox(0, 0, 0, 10);
    ioModel.AddBox(20, 0, 0, 10);
    std::shared_ptr<KELPasteInput> input = Extract(ioModel, {a}, KELMathPoint(0, 0, 0), false);
    input->Data->SetTargetPlane(Horizontal(0, 0, 40), 0);
    return RunPaste(ioModel, oOperator, input, false);
  };
  objects._WithoutBridge = true;
  KELAddInjectionRow(std::move(objects));

  KELInjectionRow merged;
  merged._Name = "CopyPasteMerged";
  merged._Prepare = [](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
    KELZEBBody* c = AddPaddedBox(ioModel);
    KELZEBBody* b = ioModel.AddBox(20, 0, 0, 10);
    std::shared_ptr<KELPasteInput> input =
        Extract(ioModel,
                {FaceAt(c, {5, 5, 12}), FaceAt(c, {3, 5, 11}), FaceAt(c, {7, 5, 11}), FaceAt(c, {5, 3, 11}),
                 FaceAt(c, {5, 7, 11})},
                KELMathPoint(5, 5, 10), true);
    input->Data->SetTargetInterface(FaceAt(b, {25, 5, 10}), 1);
    input->Data->SetTargetPlane(Horizontal(25, 5, 10), 0);
    return RunPaste(ioModel, oOperator, input, true);
  };
  merged._WithoutBridge = true;
  KELAddInjectionRow(std::move(merged));

  KELInjectionRow reference;
  reference._Name = "CopyPasteReference";
  reference._Prepare = [](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
    ioModel.AddStructure();
    auto input = std::make_shared<KELPasteInput>();
    input->Data = KELZEBGeoExtractData::Create(ioModel._Structure, KELZEBGeoExtractData::ReferenceToInstantiate);
    input->Path = KELZEBInstancePath::Create(ioModel._Structure);
    input->Path->AddInstance(ioModel._Instance);
    input->Data->AddZEBObjectToList(input->Path, 0);
    KELZEBGeoCopyPaste* paste = KELZEBGeoCopyPaste::Create(ioModel._Path, &ioModel._TopData);
    oOperator.reset(paste);
    paste->SetExtractData(input->Data);
    return KELRun([paste, input] { return paste->RunSafe(); });
  };
  reference._MinSteps = 1;
  KELAddInjectionRow(std::move(reference));
  return true;
}();

}  // namespace
