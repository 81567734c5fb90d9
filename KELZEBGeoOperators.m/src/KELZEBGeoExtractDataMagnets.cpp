// The magnets extracted objects carry while dragged for a paste, and the
// check that a placement keeps them inside the modelling cube.
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELMathBox.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoBoundingBoxOperator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMesh.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "ListPOfKELZEBBody.h"

namespace {

// The model cube: -s to s on each axis.
KELMathBox ModelCube(double iSize) {
  return KELMathBox(KELMathPoint(-iSize, -iSize, -iSize), KELMathPoint(iSize, iSize, iSize));
}

// The 27 points of a box, low, middle and high on each axis, x outermost.
void AppendBoxMagnets(const KELMathBox& iBox, const KELMathTransformation& iPlacement,
                      KELListPtrKELZEBGeoCopilot2Magnet& ioMagnets) {
  // The three values per axis are taken in the box's own axes and the placement is applied to the
  // finished point, so a rotated object gets a rotated grid. An axis running from 0 to 10 gives 0,
  // 5 and 10; a box flat on one axis gives coinciding points there, and they are kept.
  const KELMathPoint low = iBox.GetLow(), high = iBox.GetHigh();
  const double x[3] = {low.GetX(), (low.GetX() + high.GetX()) * 0.5, high.GetX()};
  const double y[3] = {low.GetY(), (low.GetY() + high.GetY()) * 0.5, high.GetY()};
  const double z[3] = {low.GetZ(), (low.GetZ() + high.GetZ()) * 0.5, high.GetZ()};
  for (double px : x)
    for (double py : y)
      for (double pz : z) {
        auto* magnet = new KELZEBGeoCopilot2MagnetImp(nullptr, iPlacement * KELMathPoint(px, py, pz));
        magnet->AddSnap(KELZEBSnapType_GeoMeshPoint, static_cast<KELZEBGeoMesh*>(nullptr));
        ioMagnets.Append(magnet);
      }
}

}  // namespace

// Computes on the first request only, and only for ReferenceToInstantiate; other types get E_FAIL
// unless the flag is already set. S_OK says that the computation has been run, not that it
// succeeded: the result of ComputeMagnetPosition is not read here, so the list may be empty or
// hold box magnets alone.
HRESULT KELZEBGeoExtractData::GetMagnetList(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets) {
  if (!_MagnetsComputed && _Type == ReferenceToInstantiate) {
    ComputeMagnetPosition();
    _MagnetsComputed = true;
  }
  oMagnets = _Magnets;
  return _MagnetsComputed ? S_OK : E_FAIL;
}

// Gives back one reference per non-null entry. The list must be emptied with it, or the next call
// would release the same pointers again; _MagnetsComputed is not touched.
void KELZEBGeoExtractData::ReleaseMagnets() {
  for (int i = _Magnets.Size(); i >= 1; --i)
    if (KELZEBGeoCopilot2Magnet* magnet = _Magnets[i]) magnet->Release();
  _Magnets.RemoveAll(KELCollec::KeepAllocation);
}

// Collects from two sources: instance paths give the 27 points of their measured box, bodies give
// the candidates the assistant finds on them. With no objects the old magnets are still released
// and the answer is S_OK.
HRESULT KELZEBGeoExtractData::ComputeMagnetPosition() {
  ReleaseMagnets();
  if (_Objects.Size() == 0) return S_OK;

  // Stays E_FAIL unless the assistant runs to its end. It tells nothing of the box magnets, which
  // can be in the list beside a failure.
  HRESULT rc = E_FAIL;
  // Released however the computation ends, a foreign error included.
  struct Configuration {
    KELSoftwareConfiguration* Held = new KELSoftwareConfiguration();
    ~Configuration() { Held->Release(); }
  } configuration;
  // Locals go in reverse order of declaration, so the assistant is destroyed before topData, and
  // topData before the configuration it was given.
  KELTopData topData(configuration.Held, nullptr);
  KELZEBGeoContainer* container = _Container;
  if (!container && _PSContainer) {
    KELZEBReference* root = _PSContainer->GetRootReference();
    KELZEBContainer* data = root ? root->GetDataContainer() : nullptr;
    if (data && data->GetType() == ZEBGeoContainerType) container = static_cast<KELZEBGeoContainer*>(data);
  }
  std::unique_ptr<KELZEBGeoCopilot2> copilot;
  // A failed creation only leaves the pointer null: the loop over the objects still runs and box
  // magnets are still delivered.
  try {
    if (container) copilot.reset(KELZEBGeoCopilot2::Create(container, &topData));
  } catch (const KELError&) {
    copilot.reset();
  }
  if (copilot) copilot->SetLog(nullptr);

  // Box magnets wait in a list of their own because the error branch below empties _Magnets, which
  // would take them along.
  KELListPtrKELZEBGeoCopilot2Magnet boxMagnets;
  KELListPtrKELZEBBody bodies;
  for (int i = _Objects.Size(); i >= 1; --i) {
    KELZEBObject* object = _Objects[i];
    if (!object) continue;
    if (object->GetType() == ZEBInstancePathType) {
      auto* path = static_cast<KELZEBInstancePath*>(object);
      KELZEBReference* reference = path->GetLastReference();
      KELMathTransformation placement;
      if (!reference || path->ComputeCompleteTransformation(placement, 0) < 0) continue;
      KELMathBox box;
      try {
        std::unique_ptr<KELZEBGeoBoundingBoxOperator> boxer(KELZEBGeoBoundingBoxOperator::Create(path));
        if (!boxer) continue;
        KELListPtrKELZEBObject measured;
        measured.Append(reference);
        boxer->SetObjects(measured);
        boxer->Run();
        boxer->GetResult(box);
      } catch (const KELError&) {
        // A box that cannot be measured gives no magnet.
        box.SetToEmpty();
      }
      if (!box.IsEmpty()) AppendBoxMagnets(box, placement, boxMagnets);
    } else if (object->GetType() == ZEBBodyType) {
      bodies.Append(static_cast<KELZEBBody*>(object));
    }
  }

  if (copilot) {
    try {
      if (bodies.Size() > 0) {
        KELListPtrKELZEBGeometry vertices, edges, faces, middles, centres;
        copilot->ComputeCandidateCells(bodies, 0, 0, vertices, edges, faces, &middles, &centres, nullptr);
        // Vertices, middles and centres are handed on, each group under its own snap type and only
        // when it has entries; edges and faces stay in their local lists.
        if (vertices.Size() > 0)
          copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, vertices);
        if (middles.Size() > 0)
          copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentMiddleSupport, middles);
        if (centres.Size() > 0)
          copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentCircleCenterSupport, centres);
      }
      // Chosen before Run, because the ownership of the reported magnets rests on it:
      // ReleaseMagnets later gives back that one reference.
      copilot->SetExternalMagnetManagement();
      copilot->Run();
      // Under external management each magnet reported is left to us with
      // one reference.
      copilot->GetMagnetListToAdd(_Magnets);
      rc = S_OK;
    } catch (const KELError&) {
      _Magnets.RemoveAll(KELCollec::KeepAllocation);
      rc = E_FAIL;
    }
    copilot.reset();
  }
  // The box magnets stay whatever the assistant did.
  for (int i = 1; i <= boxMagnets.Size(); ++i) _Magnets.Append(boxMagnets[i]);
  return rc;
}

// Tests the vertices alone, moved by iT into the axes of the box, and stops at the first one
// outside. A null body passes, as does one without vertices.
HRESULT KELZEBGeoExtractData::IsBoxContaining(KELZEBBody* iBody, const KELMathBox& iBox,
                                              const KELMathTransformation& iT) const {
  KELBody* body = iBody ? iBody->GetPYLBody() : nullptr;
  if (!body) return S_OK;
  std::vector<KELCell*> vertices;
  body->GetAllCells(0, vertices);
  for (KELCell* cell : vertices) {
    auto* vertex = static_cast<KELVertex*>(cell);
    if (!vertex || !vertex->GetPoint()) continue;
    KELMathPoint point;
    KELZEBGeoIntUtilities::GetMathPoint(vertex, point);
    if (!iBox.IsContaining(iT * point, _DistanceTolerance)) return E_FAIL;
  }
  return S_OK;
}

// Tests the eight corners of the mesh's bounding box, not its points, so a rotation can refuse a
// mesh that would fit: a corner at (10, 10) turned 45 degrees about Z lands at (0, 14.14), outside
// a cube of half size 12 even if the mesh has nothing there.
HRESULT KELZEBGeoExtractData::IsBoxContaining(KELZEBGeoMesh* iMesh, const KELMathBox& iBox,
                                              const KELMathTransformation& iT) const {
  if (!iMesh) return S_OK;
  KELMathPoint low, high;
  iMesh->GetBoundingBox(low, high);
  for (double x : {low.GetX(), high.GetX()})
    for (double y : {low.GetY(), high.GetY()})
      for (double z : {low.GetZ(), high.GetZ()})
        if (!iBox.IsContaining(iT * KELMathPoint(x, y, z), _DistanceTolerance)) return E_FAIL;
  return S_OK;
}

HRESULT KELZEBGeoExtractData::IsSystemContained(KELZEBObject* iSystem, const KELMathBox& iBox,
                                                const KELMathTransformation& iT) const {
  if (!iSystem) return S_OK;
  switch (iSystem->GetType()) {
    case ZEBInstanceType: {
      auto* instance = static_cast<KELZEBInstance*>(iSystem);
      // The instance's own placement goes on the right and so acts first: with an instance shifted
      // by 5 inside a parent shifted by 20, a point at 1 is tested at 26.
      return IsBoxContaining(instance->GetZEBReference(), iBox, iT * instance->GetTransformation());
    }
    case ZEBGeoMeshType: return IsBoxContaining(static_cast<KELZEBGeoMesh*>(iSystem), iBox, iT);
    case ZEBBodyType: return IsBoxContaining(static_cast<KELZEBBody*>(iSystem), iBox, iT);
    case ZEBComponentType: {
      auto* component = static_cast<KELZEBComponent*>(iSystem);
      for (int i = 1; i <= component->GetNbSystems(); ++i)
        if (FAILED(IsSystemContained(component->GetSystem(i), iBox, iT))) return E_FAIL;
      return S_OK;
    }
    // Types that are not measured here count as contained.
    default: return S_OK;
  }
}

HRESULT KELZEBGeoExtractData::IsBoxContaining(KELZEBReference* iReference, const KELMathBox& iBox,
                                              const KELMathTransformation& iT) const {
  if (!iReference) return S_OK;
  // Its instances, then what its data container holds.
  for (int i = 1; i <= iReference->GetNbSystems(); ++i)
    if (FAILED(IsSystemContained(iReference->GetSystem(i), iBox, iT))) return E_FAIL;
  if (KELZEBContainer* data = iReference->GetDataContainer())
    for (int i = 1; i <= data->GetNbSystems(); ++i)
      if (FAILED(IsSystemContained(data->GetSystem(i), iBox, iT))) return E_FAIL;
  return S_OK;
}

// S_OK means that the whole placement fits, a failure that something sticks out or could not be
// judged. The reference plane must have been computed before the call.
HRESULT KELZEBGeoExtractData::GetOutOfScaleFailure() {
  const KELMathBox cube = ModelCube(_ModelSize);
  if (!_ReferencePlaneComputed) return E_FAIL;
  KELMathTransformation t;
  // The answer includes the temporary move, so a drag in progress is tested where it stands now.
  const HRESULT placed = GetTransformation(t);
  if (FAILED(placed)) return placed;
  HRESULT rc = S_OK;
  // What cannot be tested fails the check, though the scan goes on.
  bool untested = false;
  for (int i = _Objects.Size(); i >= 1; --i) {
    KELZEBObject* object = _Objects[i];
    if (!object) {
      untested = true;
      continue;
    }
    if (object->GetType() == ZEBInstancePathType) {
      auto* path = static_cast<KELZEBInstancePath*>(object);
      KELMathTransformation p;
      const int computed = path->ComputeCompleteTransformation(p, 0);
      if (computed < 0) {
        untested = true;
        continue;
      }
      // The path placement brings the reference into model axes, then t moves it to the target; a
      // body gets t alone.
      rc = IsBoxContaining(path->GetLastReference(), cube, t * p);
    } else if (object->GetType() == ZEBBodyType) {
      rc = IsBoxContaining(static_cast<KELZEBBody*>(object), cube, t);
    } else {
      return E_FAIL;
    }
    if (FAILED(rc)) return rc;
  }
  return untested ? E_FAIL : rc;
}
