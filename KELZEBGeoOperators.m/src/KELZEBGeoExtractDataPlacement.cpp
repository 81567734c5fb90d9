// Where extracted objects land: the reference plane they sit in, the target
// plane they go to, the view planes that orient both, and the host's
// interactive move on top.
#include <cmath>
#include <vector>

#include "KELMathAxis.h"
#include "KELMathBox.h"
#include "KELVertex.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"

namespace {

// The frame of a plane: its origin, U, V and U x V.
KELMathAxis FrameOf(const KELMathPlane& iPlane) {
  // The third axis is not normalized: the frame is orthonormal only when the plane's two
  // directions are unit and perpendicular.
  const KELMathVector u = iPlane.GetFirstDirection(), v = iPlane.GetSecondDirection();
  return KELMathAxis(iPlane.GetOrigin(), u, v, u ^ v);
}

// The move carrying one frame onto another, through the canonical frame.
HRESULT FrameToFrame(const KELMathAxis& iFrom, const KELMathAxis& iTo, KELMathTransformation& oMove) {
  // The right-hand factor acts first: a point at (10, 0, 0), the origin of iFrom, goes to (0, 0,
  // 0) and then to iTo's origin, say (0, 5, 0). oMove is written only on success.
  const KELMathAxis canonical;
  KELMathTransformation toCanonical, fromCanonical;
  if (FAILED(toCanonical.Set(iFrom, canonical)) || FAILED(fromCanonical.Set(canonical, iTo))) return E_FAIL;
  oMove = fromCanonical * toCanonical;
  return S_OK;
}

}  // namespace

KELZEBGeoContainer* KELZEBGeoExtractData::GetMeasuringContainer() const {
  if (_Container) return _Container;
  return _PSContainer ? KELZEBGeoUtilities::GetGeoContainer(_PSContainer, nullptr) : nullptr;
}

HRESULT KELZEBGeoExtractData::SetReferencePlane(const KELMathPoint& iPoint, const KELMathVector* iFirst,
                                                const KELMathVector* iSecond) {
  KELMathVector first, second;
  _ReferencePlane.GetDirections(first, second);
  if (iFirst) first = *iFirst;
  if (iSecond) second = *iSecond;
  // Keeps the plane the objects were placed from, for the correction in GetTransformation. Only
  // the first replaced plane counts until a successful GetTransformation clears the flag: going
  // through A, B and C leaves A saved.
  if (_ReferencePlaneComputed && !_InitialReferencePlaneSaved) {
    _InitialReferencePlane = _ReferencePlane;
    _InitialReferencePlaneSaved = true;
  }
  _ReferencePlane = KELMathPlane(iPoint, first, second);
  _TransformationComputed = false;
  // The next transformation moves the objects from the new reference.
  if (_TargetPlaneSet) {
    const KELMathPlane target = _TargetPlane;
    SetTargetPlane(target, 0);
  }
  return S_OK;
}

HRESULT KELZEBGeoExtractData::SetViewPlane(const KELMathPlane& iPlane) {
  KELMathVector first, second;
  iPlane.GetDirections(first, second);
  _ViewPlane = KELMathPlane(iPlane.GetOrigin(), first, second);
  _ViewPlaneSet = true;
  // Cleared so that the point nearest the corner is chosen again for the new view; a point given
  // through SetReferencePoint stays.
  _ReferencePlaneComputed = false;
  ComputeReferencePlane();
  return S_OK;
}

HRESULT KELZEBGeoExtractData::SetTargetViewPlane(const KELMathPlane& iPlane) {
  _TargetViewPlane = iPlane;
  _TargetViewPlaneSet = true;
  return S_OK;
}

// A non-zero iReset forgets the accumulated placement. With zero, the first target left since the
// last successful GetTransformation is remembered: after A, B and C the previous target is still
// A, the one _Transformation leads to, so the next move runs from A to C.
HRESULT KELZEBGeoExtractData::SetTargetPlane(const KELMathPlane& iPlane, unsigned char iReset) {
  if (_TargetPlaneSet) {
    if (iReset) {
      _TargetMoved = false;
      _Transformation = KELMathTransformation();
    } else if (!_TargetMoved) {
      _TargetMoved = true;
      _PreviousTargetPlane = _TargetPlane;
    }
  }
  KELMathVector first, second;
  iPlane.GetDirections(first, second);
  _TargetPlane = KELMathPlane(iPlane.GetOrigin(), first, second);
  _TargetPlaneSet = true;
  _TransformationComputed = false;
  return S_OK;
}

HRESULT KELZEBGeoExtractData::SetReferencePoint(const KELMathPoint& iPoint) {
  const double size = _ModelSize;
  const KELMathBox cube(KELMathPoint(-size, -size, -size), KELMathPoint(size, size, size));
  if (!cube.IsContaining(iPoint, _DistanceTolerance)) return E_FAIL;
  _ReferencePoint = iPoint;
  _ReferencePointGiven = true;
  SetReferencePlane(iPoint, nullptr, nullptr);
  return S_OK;
}

void KELZEBGeoExtractData::ComputeReferencePlane() {
  if (_ReferencePlaneComputed) return;
  GetInterface();
  // Raised before the early returns: with no usable point the plane counts as computed and keeps
  // what it held.
  _ReferencePlaneComputed = true;
  if (_ReferencePointGiven || _ReferenceVertices.Size() + _ReferencePoints.GetNumberOfPoints() < 1) return;

  // Model points into the view frame's coordinates.
  KELMathTransformation toView;
  if (FAILED(toView.Set(FrameOf(_ViewPlane), KELMathAxis()))) return;
  std::vector<KELMathPoint> points, images;
  for (int i = 1; i <= _ReferenceVertices.Size(); ++i) {
    KELZEBGeometry* vertex = _ReferenceVertices[i];
    KELCell* cell = vertex ? vertex->GetPYLCell() : nullptr;
    if (!cell || cell->GetDimension() != 0) continue;
    KELMathPoint point;
    KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(cell), point);
    points.push_back(point);
  }
  for (int i = 0; i < _ReferencePoints.GetNumberOfPoints(); ++i) points.push_back(_ReferencePoints.GetMathPoint(i));
  if (points.empty()) return;
  KELMathBox box;
  for (const KELMathPoint& point : points) {
    images.push_back(toView * point);
    box.AddInside(images.back());
  }
  // The view's upper left corner, nearest the eye; on a tie the later point.
  const KELMathPoint low = box.GetLow(), high = box.GetHigh();
  const KELMathPoint corner(low.GetX(), low.GetY(), high.GetZ());
  // The corner belongs to the box and need not be one of the points. Images (0, 5, 0) and (1, 1,
  // 0) give the corner (0, 1, 0) and squared distances 16 and 1, so the second wins.
  double best = -1.0;
  KELMathPoint reference = points.front();
  for (size_t i = 0; i < images.size(); ++i) {
    const KELMathVector d = images[i] - corner;
    const double distance = d * d;
    if (best < 0.0 || distance <= best) {
      best = distance;
      reference = points[i];
    }
  }
  _ReferencePoint = reference;
  SetReferencePlane(reference, nullptr, nullptr);
}

HRESULT KELZEBGeoExtractData::PlaneAdaptation(const KELMathPlane& iOrientation, const KELMathPlane& iPlane,
                                              KELMathPlane& oResult, const KELMathPlane* iSecond) {
  const KELMathPoint origin = iPlane.GetOrigin();
  KELMathPlane horizontal(origin, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELZEBGeoContainer* container = GetMeasuringContainer();
  KELMathPlane plane = iPlane;
  // Zero leads to the branch for a tilted plane, whose v is built from n's X and Y and needs one
  // of them non-zero.
  const int c = KELZEBGeoIntUtilities::ComparePlanes(horizontal, plane, container, nullptr, nullptr, nullptr);
  KELMathVector n, u, v;
  if (c == 0) {
    n = iPlane.GetFirstDirection() ^ iPlane.GetSecondDirection();
  } else {
    KELMathPlane second;
    if (iSecond) second = *iSecond;
    if (!iSecond || KELZEBGeoIntUtilities::ComparePlanes(horizontal, second, container, nullptr, nullptr, nullptr) != 0) {
      n = KELMathVector(0, 0, 1);
      u = KELMathVector(1, 0, 0);
      v = KELMathVector(0, 1, 0);
    } else {
      n = iPlane.GetNormal();
      // v runs along the line where the two planes meet: normals (0, 0, 1) and (1, 0, 0) give v
      // (0, 1, 0) and u (1, 0, 0).
      v = n ^ KELMathVector(iSecond->GetNormal());
      v.Normalize();
      u = v ^ n;
      u.Normalize();
    }
  }
  // Turns the normal to the side iOrientation faces. u is turned with it and v kept, so u x v
  // still points along n; the tilted case derives both afterwards from the turned n.
  if (_InterfaceIndex >= 1 && _TargetInterface && KELMathVector(iOrientation.GetNormal()) * n < 0.0) {
    n = -n;
    u = -u;
  }
  if (c == 0) {
    // The horizontal second direction; unit, so the frame moves rigidly.
    v = KELMathVector(-n.GetY(), n.GetX(), 0);
    // For n (0.6, 0, 0.8) this gives v (0, 1, 0) and u (0.8, 0, -0.6), whose product u x v is n
    // again.
    v.Normalize();
    u = v ^ n;
    u.Normalize();
  }
  oResult = KELMathPlane(origin, u, v);
  return S_OK;
}

// Not a plain getter: it replaces _ReferencePlane with the adapted one, drops the latched
// transformation and sets the target again, so the next GetTransformation computes anew. It needs
// a view plane.
HRESULT KELZEBGeoExtractData::GetReferencePlane(KELMathPlane& oPlane) {
  if (!_ViewPlaneSet) return E_FAIL;
  ComputeReferencePlane();
  KELMathPlane adapted;
  const HRESULT rc = PlaneAdaptation(_ViewPlane, _ReferencePlane, adapted, nullptr);
  if (_ReferencePlaneComputed && !_InitialReferencePlaneSaved) {
    _InitialReferencePlane = _ReferencePlane;
    _InitialReferencePlaneSaved = true;
  }
  _ReferencePlane = adapted;
  _TransformationComputed = false;
  if (_TargetPlaneSet) {
    const KELMathPlane target = _TargetPlane;
    SetTargetPlane(target, 0);
  }
  oPlane = adapted;
  return rc;
}

HRESULT KELZEBGeoExtractData::GetTargetPlane(KELMathPlane& oPlane) {
  KELMathPlane result;
  HRESULT rc = S_OK;
  if (!_TargetViewPlaneSet || !_TargetPlaneSet) {
    rc = GetReferencePlane(result);
  } else if (_InterfaceIndex < 1 || !_TargetInterface) {
    // With no target interface the reference keeps its directions and only its origin changes, so
    // a first placement is a pure translation.
    rc = GetReferencePlane(result);
    result.SetOrigin(_TargetPlane.GetOrigin());
  } else {
    KELMathPlane face;
    auto* geometry = _TargetInterface->IsA(ZEBGeometryType) ? static_cast<KELZEBGeometry*>(_TargetInterface) : nullptr;
    if (!geometry || !KELZEBGeoIntUtilities::GetMathPlane(geometry, face, nullptr)) return E_FAIL;
    KELMathVector first, second;
    face.GetDirections(first, second);
    const KELMathPlane onTarget(_TargetPlane.GetOrigin(), first, second);
    const KELMathPlane reference = _ReferencePlane;
    rc = PlaneAdaptation(_TargetViewPlane, onTarget, result,
                         KELZEBSysUtilities::Is_ZEB_CCP_XY_Target_Plane_Activated() ? &reference : nullptr);
  }
  if (FAILED(rc)) return rc;
  // Stores the adapted plane, which also lowers _TransformationComputed; GetTransformation
  // therefore raises that flag only after this call.
  SetTargetPlane(result, 0);
  oPlane = result;
  return rc;
}

HRESULT KELZEBGeoExtractData::GetTransformation(KELMathTransformation& ioTransformation) {
  if (_TransformationComputed) {
    ioTransformation = _TemporaryTransformation * _Transformation;
    return S_OK;
  }
  // Read before the calls below: GetReferencePlane sets the target again and would raise
  // _TargetMoved by itself.
  const bool moved = _TargetMoved;
  HRESULT rc = S_OK;
  KELMathTransformation move = ioTransformation, correction;
  bool corrected = false;
  KELMathAxis source;
  KELMathPlane reference;
  if (moved) {
    source = FrameOf(_PreviousTargetPlane);
    rc = GetReferencePlane(reference);
    // The reference moved since the objects were placed: bring them back to
    // the frame the paste transformation starts from.
    if (SUCCEEDED(rc) && _InitialReferencePlaneSaved) {
      corrected = true;
      if (FAILED(FrameToFrame(FrameOf(reference), FrameOf(_InitialReferencePlane), correction)))
        correction = KELMathTransformation();
    }
  } else {
    rc = GetReferencePlane(reference);
    if (SUCCEEDED(rc)) source = FrameOf(reference);
  }
  if (SUCCEEDED(rc)) {
    KELMathPlane target;
    rc = GetTargetPlane(target);
    if (SUCCEEDED(rc) && FAILED(FrameToFrame(source, FrameOf(target), move))) rc = E_FAIL;
    if (FAILED(rc)) move = ioTransformation;
  }
  // The right-hand factor acts first. With the reference at 0 and targets at 10, then 25, the
  // first paste is +10 and the second move +15, together +25. If the reference has since gone to
  // 2, the correction brings 2 back to 0, so it still lands at 25.
  KELMathTransformation paste = moved ? move * _Transformation : move;
  if (moved && corrected) paste = paste * correction;
  if (FAILED(rc)) {
    // The caller's move is answered, never latched: the placement stays as
    // it was and the next call computes again.
    ioTransformation = _TemporaryTransformation * paste;
    return rc;
  }
  _Transformation = paste;
  ioTransformation = _TemporaryTransformation * _Transformation;
  // Lowered last, since GetReferencePlane and GetTargetPlane may have raised both on the way.
  _TargetMoved = _InitialReferencePlaneSaved = false;
  _TransformationComputed = true;
  return S_OK;
}

// Replaces the former temporary move rather than adding to it. GetTransformation multiplies it in
// at each call, so the latched paste stays valid.
HRESULT KELZEBGeoExtractData::SetTemporaryTransformation(const KELMathTransformation& iTransformation) {
  _TemporaryTransformation = iTransformation;
  return S_OK;
}

HRESULT KELZEBGeoExtractData::GetTemporaryTransformation(KELMathTransformation& oTransformation) const {
  oTransformation = _TemporaryTransformation;
  return S_OK;
}

HRESULT KELZEBGeoExtractData::ResetTemporaryTransformation() {
  _TemporaryTransformation = KELMathTransformation();
  return S_OK;
}

// Folds the temporary move into the paste, in the order GetTransformation uses, and then clears
// it: while the paste is latched, the answer is the same before and after. Without the reset the
// move would count twice.
HRESULT KELZEBGeoExtractData::CommitTemporaryTransformation() {
  _Transformation = _TemporaryTransformation * _Transformation;
  _TemporaryTransformation = KELMathTransformation();
  return S_OK;
}
