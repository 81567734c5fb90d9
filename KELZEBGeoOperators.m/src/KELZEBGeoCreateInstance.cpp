#include "KELZEBGeoCreateInstance.h"

#include "KELMathTransformation.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELUnicodeString.h"
#include "KELZEBContainer.h"
#include "KELZEBCreateInstance.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBInstancePath.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

KELZEBGeoCreateInstanceExt::KELZEBGeoCreateInstanceExt(KELTopData* iTopData) : KELZEBGeoStructureOperatorExt(iTopData) {}

KELZEBGeoCreateInstanceExt::~KELZEBGeoCreateInstanceExt() {
  delete _InstanceCreation;
  _InstanceCreation = nullptr;
}

const char* KELZEBGeoCreateInstanceExt::GetOperatorId() {
  return KELZEBGeoCreateInstance::GetDefaultOperatorId()->CastToCharPtr();
}

void KELZEBGeoCreateInstanceExt::MakeInstanceCreation() {
  if (_InstanceCreation) return;
  KELZEBCreateInstance* creation = nullptr;
  // Without one the setters fail and the run answers 1.
  KELZEBCreateInstance::Create(creation);
  _InstanceCreation = creation;
}

int KELZEBGeoCreateInstanceExt::RunOperator() {
  DeleteLog();
  KELZEBLog* log = InitializeLog();
  if (!_InstanceCreation) return 1;
  _InstanceCreation->SetZEBLog(log);
  // Only S_OK is a made instance: a failure code of any kind, or a run
  // that did nothing, is no success.
  return _InstanceCreation->RunSafe() == S_OK ? 0 : 1;
}

void KELZEBGeoCreateInstanceExt::WriteInput(KELPYLStream& ioStream) {
  if (!GetWorkInstancePath()) return;
  KELZEBGeoStream geoStream(&ioStream);
  WriteStructureAndTopData(ioStream, geoStream);
  KELZEBInstancePath* reference = _InstanceCreation ? _InstanceCreation->GetInstancePathToInstanciate() : nullptr;
  if (reference) reference->Stream(&geoStream);
  else KELPYLNULL();
  ioStream.WriteTransformation(_InstanceCreation ? _InstanceCreation->GetTransformation() : KELMathTransformation(),
                               "");
}

// ---- facade ----

KELZEBGeoCreateInstance* KELZEBGeoCreateInstance::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  if (!iPath) return KELPYLNULL(), nullptr;
  auto* ext = new KELZEBGeoCreateInstanceExt(iTopData);
  // The check-up and the record need the work reference's model.
  if (ext->SetWorkInstancePath(iPath) != S_OK || !ext->GetZEBGeoContainer()) {
    ext->Release();
    return KELPYLNULL(), nullptr;
  }
  ext->MakeInstanceCreation();
  auto* facade = new KELZEBGeoCreateInstance(iTopData, ext);
  ext->Release();
  return facade;
}

const KELString* KELZEBGeoCreateInstance::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoCreateInstance");
  return &id;
}

namespace {
HRESULT KELNoCreation() { return KELZEBSysUtilities::Failure(E_FAIL); }
}  // namespace

HRESULT KELZEBGeoCreateInstance::SetReferenceToInstanciate(KELZEBInstancePath* iPath) {
  KELZEBCreateInstance* creation = GetCreateInstanceExt()->GetInstanceCreation();
  return creation ? creation->SetReferenceToInstanciate(iPath) : KELNoCreation();
}

HRESULT KELZEBGeoCreateInstance::SetReferenceToInstanciate(KELZEBReference* iReference) {
  KELZEBCreateInstance* creation = GetCreateInstanceExt()->GetInstanceCreation();
  return creation ? creation->SetReferenceToInstanciate(iReference) : KELNoCreation();
}

HRESULT KELZEBGeoCreateInstance::SetTargetReference(KELZEBReference* iReference) {
  KELZEBCreateInstance* creation = GetCreateInstanceExt()->GetInstanceCreation();
  return creation ? creation->SetTargetReference(iReference) : KELNoCreation();
}

HRESULT KELZEBGeoCreateInstance::SetTransformation(KELMathTransformation& iTransformation) {
  KELZEBCreateInstance* creation = GetCreateInstanceExt()->GetInstanceCreation();
  return creation ? creation->SetTransformation(iTransformation) : KELNoCreation();
}

HRESULT KELZEBGeoCreateInstance::SetWorkInstancePath(KELZEBInstancePath* iPath) {
  return GetCreateInstanceExt()->SetWorkInstancePath(iPath);
}

KELZEBInstance* KELZEBGeoCreateInstance::GetResultingInstance() {
  KELZEBCreateInstance* creation = GetCreateInstanceExt()->GetInstanceCreation();
  return creation ? creation->GetResultingInstance() : nullptr;
}

extern "C" KELZEBGeoCreateInstance* KELLoadKELZEBGeoCreateInstance(KELPYLStream& ioStream, short, short) {
  KELUnicodeString name;
  KELZEBSession* session = KELZEBGeoStructureOperatorExt::OpenRecordStructure(ioStream, name);
  if (!session) return nullptr;
  KELZEBPSContainer* structure = session->GetPSContainer();
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBInstancePath* work = KELZEBInstancePath::Create(structure);
  KELZEBInstancePath* reference = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELMathTransformation transformation;
  bool read = work && work->UnStream(&geoStream, nullptr) == S_OK;
  if (read) {
    KELZEBReference* last = work->GetLastReference();
    KELZEBContainer* data = last ? last->GetDataContainer() : nullptr;
    if (data && data->IsA(ZEBGeoContainerType)) container = static_cast<KELZEBGeoContainer*>(data);
    if (container) geoStream.SetContainer(container);
    topData.UnStream(container ? container->GetGeoFactory() : nullptr, ioStream, 1);
    reference = KELZEBInstancePath::Create(structure);
    read = reference && reference->UnStream(&geoStream, nullptr) == S_OK;
    read = read && ioStream.ReadTransformation(transformation, "") && !ioStream.IsFailed();
  }
  KELZEBGeoCreateInstance* creation = read ? KELZEBGeoCreateInstance::Create(work, &topData) : nullptr;
  if (work) work->Release();
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(nullptr, topData);
  if (!creation) {
    if (reference) reference->Release();
    session->Release();
    return KELPYLNULL(), nullptr;
  }
  creation->GetCreateInstanceExt()->AdoptReplaySession(session);
  creation->SetReferenceToInstanciate(reference);
  reference->Release();
  creation->SetTransformation(transformation);
  creation->SetPYLReplaySession();
  creation->SetDataFileName(name);
  creation->SetNoInputObjects();
  return creation;
}
