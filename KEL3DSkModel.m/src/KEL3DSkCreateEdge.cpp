/*
 * Creates one sketch edge in a body and, if asked, the faces it closes. The setters gather
 * vertices, curve, parameters and extrusion data; Run builds the edge from them, then lets
 * KEL3DSkCreateFaces look for loops and collects the resulting faces. The container's operation
 * type is changed for as long as the operator lives.
 */
#include "KEL3DSkCreateEdge.h"

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkCreateFaces.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkVertex.h"
#include "KELCrvParam.h"
#include "KELPYLnull.h"

KEL3DSkCreateEdge::KEL3DSkCreateEdge(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody)
    : KEL3DSkOperator(iContainer, iBody),
      _Created(nullptr),
      _Start(nullptr),
      _End(nullptr),
      _Plane(nullptr),
      _AutomaticFaces(1),
      _AddedCurve(nullptr),
      _AddedStPar(nullptr),
      _AddedEnPar(nullptr),
      _ExtrudeEdge(nullptr),
      _ExtrudeSurface(nullptr) {
  SetResult(iBody);
  if (!iContainer) {
    KELPYLNULL();
    return;
  }
  SetSavedOperationType(iContainer->GetZEBGeoOpType());
  iContainer->SetZEBGeoOpType(KELZEBGeoOpCreateEdge);
}

// Restores the operation type saved at construction, so nested operators must end in reverse order
// of creation. The parameters deleted here are those not handed to an edge by Run.
KEL3DSkCreateEdge::~KEL3DSkCreateEdge() {
  if (KEL3DSkContainer* container = GetContainer())
    container->SetZEBGeoOpType(static_cast<KELZEBGeoOpType>(GetSavedOperationType()));
  else
    KELPYLNULL();
  delete _AddedStPar;
  delete _AddedEnPar;
}

void KEL3DSkCreateEdge::SetAutomaticFaceCreationMode(unsigned char iMode, KELListPtrKEL3DSkEdge* iEdges) {
  _AutomaticFaces = iMode;
  if (iEdges) _Restriction.Append(*iEdges);
}

namespace {
template <class T>
void SetOnce(T*& ioField, T* iValue) {
  if (ioField || !iValue) KELPYLNULL();
  ioField = iValue;
}
}  // namespace

void KEL3DSkCreateEdge::SetAddedCurve(KELCurve* iCurve) { SetOnce(_AddedCurve, iCurve); }
void KEL3DSkCreateEdge::SetExtrudeEdge(KEL3DSkEdge* iEdge) { SetOnce(_ExtrudeEdge, iEdge); }
void KEL3DSkCreateEdge::SetExtrudeSurface(KEL3DSkSurface* iSurface) { SetOnce(_ExtrudeSurface, iSurface); }

void KEL3DSkCreateEdge::SetParam(KELCrvParam*& ioField, KELCrvParam* iParam) {
  // This check needs the curve, so it only takes effect if SetAddedCurve was called first.
  if (_AddedCurve && iParam && iParam->GetCurve() != _AddedCurve) KELPYLNULL();
  // Going on with the same pointer would delete the parameter just stored.
  if (ioField == iParam) return KELPYLNULL();
  KELCrvParam* previous = ioField;
  SetOnce(ioField, iParam);
  delete previous;
}

void KEL3DSkCreateEdge::SetAddedStPar(KELCrvParam* iParam) { SetParam(_AddedStPar, iParam); }
void KEL3DSkCreateEdge::SetAddedEnPar(KELCrvParam* iParam) { SetParam(_AddedEnPar, iParam); }

KEL3DSkFace* KEL3DSkCreateEdge::GetCreatedFace(int iPosition) const {
  return iPosition >= 1 && iPosition <= _CreatedFaces.Size() ? _CreatedFaces[iPosition] : nullptr;
}

void KEL3DSkCreateEdge::Run() {
  // One operator makes one edge; a second run stops here.
  if (_Created) return KELPYLNULL();
  // One vertex at both ends bounds the edge with sign 0 (a closed curve).
  if (_Start == _End) KELPYLNULL();
  KEL3DSkBody* body = GetBody();
  if (!body) return KELPYLNULL();
  _Created = body->CreateEdge(nullptr);
  if (!_Created) return KELPYLNULL();

  if (_AddedCurve) _Created->SetAddedCurve(_AddedCurve);
  // True when exactly one parameter is given: they are expected as a pair or not at all.
  if (!_AddedStPar != !_AddedEnPar) KELPYLNULL();
  // The edge owns the parameters from here on.
  if (_AddedStPar) _Created->SetAddedStPar(_AddedStPar);
  if (_AddedEnPar) _Created->SetAddedEnPar(_AddedEnPar);
  // Cleared so that the destructor does not delete what the edge now owns.
  _AddedStPar = _AddedEnPar = nullptr;
  if (_ExtrudeEdge) _Created->SetExtrudeEdge(_ExtrudeEdge);

  if (_Start) _Created->AddBoundaryCell(_Start, KEL3DSkPositiveSide, 0);
  if (_End) _Created->AddBoundaryCell(_End, KEL3DSkNegativeSide, 0);
  _Created->UpdateSurfaces();

  if (_AutomaticFaces) {
    // The surface must reach the new edge and the restriction edges before the face creation runs.
    // With automatic faces off it is not passed on.
    if (_ExtrudeSurface) {
      _Created->SetExtrudeSurface(_ExtrudeSurface);
      for (int i = 1; i <= _Restriction.Size(); ++i)
        if (_Restriction[i]) _Restriction[i]->SetExtrudeSurface(_ExtrudeSurface);
    }
    KEL3DSkCreateFaces faces(GetContainer(), body);
    faces.SetEdgeForClosedLoopDetection(_Created);
    faces.SetEdgesForPropagationRestriction(_Restriction);
    faces.Run();
    for (int i = 1; i <= faces.GetNbCreatedFaces(); ++i) {
      KEL3DSkFace* face = faces.GetCreatedFace(i);
      if (face && face->IsATypeOf(KEL3DSkFaceType)) _CreatedFaces.Append(face);
    }
  }

  // Both end vertices are marked for export, whether or not faces were made.
  for (KEL3DSkVertex* vertex : {_Start, _End}) {
    if (vertex)
      vertex->SetPYLTopologyToBeExported(1);
    else
      KELPYLNULL();
  }
}
