#include "KELZEBGeoCreateGeoMesh.h"

#include <memory>

#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMakeReference.h"
#include "KELZEBGeoMesh.h"
#include "KELZEBGeoStream.h"
#include "KELZEBLog.h"
#include "KELZEBReference.h"

KELZEBGeoCreateGeoMeshExt::KELZEBGeoCreateGeoMeshExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iContainer, iTopData) {}

KELZEBGeoCreateGeoMeshExt::KELZEBGeoCreateGeoMeshExt(KELTopData* iTopData) : KELZEBGeoCreateSystemExt(iTopData) {}

const char* KELZEBGeoCreateGeoMeshExt::GetOperatorId() {
  return KELZEBGeoCreateGeoMesh::GetDefaultOperatorId()->CastToCharPtr();
}

void KELZEBGeoCreateGeoMeshExt::RemoveMesh(KELZEBGeoMesh* iMesh) {
  if (KELZEBReference* host = GetHostReference()) host->RemoveSystem(iMesh);
  if (KELZEBLog* log = GetLog(); log && !log->IsReleasedObject(iMesh)) log->LogReleasedObject(iMesh, nullptr, 0);
  if (iMesh->RemoveFromSystemChain() != 0) KELPYLNULL();
  SetResultSystem(nullptr);
}

int KELZEBGeoCreateGeoMeshExt::RunSystemOperator() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container) {
    KELPYLNULL();
    KELZEBGeoIntUtilities::CheckUp(container, nullptr);
    return 0;
  }
  // A mesh taken back gives its tag back too.
  const int tags = container->GetTagCounter();
  KELZEBGeoMesh* mesh = KELZEBGeoMesh::Create(container);
  if (!mesh) return 1;
  const bool listed = container->AddSystem(mesh, 0) == 0;
  mesh->Release();  // the container's now
  if (!listed) return 1;
  InitializeLog()->LogNewObject(mesh, nullptr, 0);
  mesh->SetPath(_LocalPath);
  SetResultSystem(mesh);
  AddResultSystemToHostComponent();
  KELZEBGeoIntUtilities::CheckUp(container, nullptr);
  if (KELZEBInstancePath* path = GetWorkInstancePath()) {
    KELTopData data(GetTopData().GetSoftwareConfiguration(), nullptr);
    std::unique_ptr<KELZEBGeoMakeReference> making(KELZEBGeoMakeReference::Create(path, &data));
    KELZEBReference* reference = nullptr;
    if (making && making->AddGeoRep(mesh) == S_OK) {
      making->SetLog(GetLog());
      if (RunNoThrow(making.get()) == S_OK) reference = making->GetResultingReference();
    }
    // A mesh left beside the reference that should hold it would be a
    // result nobody asked for.
    if (!reference) {
      RemoveMesh(mesh);
      container->SetTagCounter(tags);
      KELZEBGeoIntUtilities::CheckUp(container, nullptr);
      return 1;
    }
  } else {
    KELPYLNULL();
  }
  _ResultingMesh = mesh;
  KELZEBGeoIntUtilities::CheckUp(container, nullptr);
  return 0;
}

void KELZEBGeoCreateGeoMeshExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoCreateSystemExt::WriteInput(ioStream);
  ioStream.WriteString(_LocalPath.ConvertToChar().c_str(), "");
}

void KELZEBGeoCreateGeoMeshExt::Dump(KELPYLOutput& ioOutput) {
  KELZEBGeoCreateSystemExt::Dump(ioOutput);
  ioOutput << " Operator " << GetOperatorId() << "\n";
  ioOutput << "                  Path : " << _LocalPath.ConvertToChar() << "\n";
}

// ---- facade ----

KELZEBGeoCreateGeoMesh* KELZEBGeoCreateGeoMesh::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCreateGeoMesh, KELZEBGeoCreateGeoMeshExt>(iContainer, iTopData);
}

KELZEBGeoCreateGeoMesh* KELZEBGeoCreateGeoMesh::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCreateGeoMesh, KELZEBGeoCreateGeoMeshExt>(iPath, iTopData);
}

const KELString* KELZEBGeoCreateGeoMesh::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoCreateGeoMesh");
  return &id;
}

void KELZEBGeoCreateGeoMesh::SetHostComponent(KELZEBComponent* iComponent) {
  GetGeoMeshExt()->SetHostComponent(iComponent);
}
void KELZEBGeoCreateGeoMesh::SetLocalPath(KELUnicodeString& iPath) { GetGeoMeshExt()->SetLocalPath(iPath); }
void KELZEBGeoCreateGeoMesh::GetLocalPath(KELUnicodeString& oPath) { oPath = GetGeoMeshExt()->GetLocalPath(); }
KELZEBGeoMesh* KELZEBGeoCreateGeoMesh::GetResultingGeoMesh() { return GetGeoMeshExt()->GetResultingGeoMesh(); }

extern "C" KELZEBGeoCreateGeoMesh* KELLoadKELZEBGeoCreateGeoMesh(KELPYLStream& ioStream, short, short) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  KELZEBGeoCreateGeoMesh* creation = KELZEBGeoCreateGeoMesh::Create(container, &topData);
  if (!creation) {
    KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
    return nullptr;
  }
  KELZEBGeoCreateSystemExt::ReadHostComponent(creation->GetGeoMeshExt(), geoStream, 0, 0, nullptr);
  std::unique_ptr<char[]> path(ioStream.ReadString(""));
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  // A damaged record rebuilds nothing.
  if (!path || ioStream.IsFailed()) {
    delete creation;
    return nullptr;
  }
  KELUnicodeString localPath(path.get());
  creation->SetLocalPath(localPath);
  return creation;
}
