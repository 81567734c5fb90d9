// Rows of the failure-injection table for the transfer of an extract data
// into clipboard containers: no operator of its own, but a copy and a delete
// run inside it, and every step of both may fail. The data is made by an
// extraction before the table takes its snapshot; a failed transfer must
// leave it, and the document, as they were.
#include <memory>

#include "KELFailureInjectionRows.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELZEBGeoExtract.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeometry.h"

namespace {

// What a transfer works on, released after the table's checks: the data
// (which may own a partial copy in the model) and the target containers.
struct KELTransferHold {
  KELZEBGeoExtractData* Data = nullptr;
  KELZEBContainer* Target = nullptr;
  KELZEBInstancePath* Path = nullptr;  // the selection's, borrowed by the data
  KELTransferHold() = default;
  KELTransferHold(const KELTransferHold&) = delete;
  KELTransferHold& operator=(const KELTransferHold&) = delete;
  ~KELTransferHold() {
    KELPYLOutputCapture quiet;
    KELZEBGeoExtractData::Release(Data);
    if (Target && Target->GetType() == ZEBPSContainerType) static_cast<KELZEBPSContainer*>(Target)->CleanUp();
    if (Target) Target->Release();
    if (Path) Path->Release();
  }
};

enum class KELTransferKind { Face, WholeBody, Paths, FaceAndPath };

// The clipboard's product structure: a root whose data is a geometric
// container of its own.
KELZEBPSContainer* ClipboardStructure() {
  KELZEBPSContainer* structure = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* root = KELZEBReference::Create(structure);
  KELZEBGeoContainer* data = KELZEBGeoContainer::CreateContainer(root);
  structure->SetRootReference(root);
  root->SetDataContainer(data);
  data->Release();
  root->Release();
  return structure;
}

KELRun PrepareTransfer(KELTransferKind iKind, KELInjectionModel& ioModel,
                       std::unique_ptr<KELZEBGeoOperator>& oOperator) {
  auto hold = std::make_shared<KELTransferHold>();
  KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
  KELListPtrKELZEBObject objects;
  if (iKind == KELTransferKind::Paths) {
    // The part placed in the root holds a box of its own.
    ioModel.AddStructure();
    KELZEBReference* part = ioModel._Instance->GetZEBReference();
    KELZEBGeoContainer* partData = KELZEBGeoContainer::CreateContainer(part);
    part->SetDataContainer(partData);
    partData->Release();
    KELBody* body = partData->GetImplicitGeoFactory()->CreateBody();
    KELFixtures::AddBox(body, 0.0, 0.0, 0.0, 1.0);
    body->Completed();
    KELZEBGeoUtilities::CreateZEBBody(partData, body, nullptr, nullptr, nullptr);
    KELZEBInstancePath* path = KELZEBInstancePath::Create(ioModel._Structure);
    path->AddInstance(ioModel._Instance);
    hold->Data = KELZEBGeoExtractData::Create(ioModel._Structure, KELZEBGeoExtractData::ExtractedObjects);
    hold->Data->AddZEBObjectToList(path, 1);
    hold->Target = ClipboardStructure();
  } else {
    objects.Append(iKind != KELTransferKind::WholeBody
                       ? static_cast<KELZEBObject*>(
                             box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {0.5, 0.5, 1.0})))
                       : static_cast<KELZEBObject*>(box));
    if (iKind == KELTransferKind::FaceAndPath) {
      // A path beside the face: the document's structure stays as it is.
      ioModel.AddStructure();
      KELZEBInstancePath* path = KELZEBInstancePath::Create(ioModel._Structure);
      path->AddInstance(ioModel._Instance);
      objects.Append(path);
      hold->Path = path;
    }
    hold->Target = KELZEBGeoContainer::CreateContainer(nullptr);
  }
  // The extraction that made the data is the operator the table holds.
  KELZEBGeoExtract* extract = KELZEBGeoExtract::Create(ioModel._Container, &ioModel._TopData);
  oOperator.reset(extract);
  if (!hold->Data) {
    extract->SetObjectList(objects);
    if (extract->RunSafe() == S_OK) hold->Data = extract->GetExtractData();
  }
  return [hold]() -> HRESULT { return hold->Data ? hold->Data->TransferToClipBoard(hold->Target) : E_FAIL; };
}

const bool registered = [] {
  struct Form {
    const char* Name;
    KELTransferKind Kind;
  };
  for (const Form& form : {Form{"TransferFace", KELTransferKind::Face}, Form{"TransferWholeBody", KELTransferKind::WholeBody},
                           Form{"TransferPaths", KELTransferKind::Paths},
                           Form{"TransferFaceAndPath", KELTransferKind::FaceAndPath}}) {
    KELInjectionRow row;
    row._Name = form.Name;
    const KELTransferKind kind = form.Kind;
    row._Prepare = [kind](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
      return PrepareTransfer(kind, ioModel, oOperator);
    };
    row._WithBridge = true;
    row._WithoutBridge = true;
    KELAddInjectionRow(std::move(row));
  }
  return true;
}();

}  // namespace
