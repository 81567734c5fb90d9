#include "KELZEBGeoDelete.h"

#include <algorithm>

#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBDelete.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"

namespace {
// The name under which the operator holds the bodies given to it.
constexpr const char* KELDeleteHolder = "KELZEBGeoDeleteExt";
}  // namespace

KELZEBGeoDelete* KELZEBGeoDelete::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBGeoDelete(iContainer, iTopData);
}

KELZEBGeoDelete::KELZEBGeoDelete(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : _Container(nullptr), _TopData(iTopData) {
  TakeContainerOf(iContainer);
}

KELZEBGeoDelete::~KELZEBGeoDelete() {
  for (KELZEBBody* body : _Bodies) body->Release(KELDeleteHolder);
  for (KELZEBGeometry* geometry : _Geometries) geometry->Release();
  TakeContainerOf(nullptr);
}

void KELZEBGeoDelete::TakeContainerOf(KELZEBGeoContainer* iContainer) {
  if (iContainer == _Container) return;
  if (iContainer) iContainer->AddRef();
  if (_Container) _Container->Release();
  _Container = iContainer;
}

void KELZEBGeoDelete::AddBody(KELZEBBody* iBody) {
  if (!iBody || std::find(_Bodies.begin(), _Bodies.end(), iBody) != _Bodies.end()) return;
  KELZEBContainer* container = iBody->GetContainer();
  if (container && container->IsA(ZEBGeoContainerType)) TakeContainerOf(static_cast<KELZEBGeoContainer*>(container));
  iBody->AddRef(KELDeleteHolder);
  _Bodies.push_back(iBody);
}

void KELZEBGeoDelete::AddCell(KELZEBGeometry* iGeometry) {
  if (!iGeometry || std::find(_Geometries.begin(), _Geometries.end(), iGeometry) != _Geometries.end()) return;
  KELZEBContainer* container = iGeometry->GetContainer();
  if (container && container->IsA(ZEBGeoContainerType)) TakeContainerOf(static_cast<KELZEBGeoContainer*>(container));
  iGeometry->AddRef();
  _Geometries.push_back(iGeometry);
}

int KELZEBGeoDelete::Run() {
  KELZEBDelete* remover = KELZEBDelete::Create(_Container);
  if (!remover) return 1;
  for (KELZEBBody* body : _Bodies) remover->AddSystem(body, 0);
  // A geometry of a body deleted here goes with its body.
  for (KELZEBGeometry* geometry : _Geometries)
    if (std::find(_Bodies.begin(), _Bodies.end(), geometry->GetBody()) == _Bodies.end()) remover->AddHandle(geometry);
  const HRESULT result = remover->Run();
  delete remover;
  return result == S_OK ? 0 : 1;
}
