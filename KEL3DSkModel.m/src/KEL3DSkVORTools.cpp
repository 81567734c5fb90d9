/*
 * Shared helpers that let the adapters work on either of two sources: a sketch cell, or a ZEB
 * geometry when there is no cell. The sketch cell takes precedence, and the choice is made anew at
 * each call, as nothing is stored here. Lookups check the type code before each downcast and give
 * null on a mismatch. The size helpers compare a requested value with the current one under the
 * tolerance of the same source, so that changes within tolerance are not recorded.
 */
#include "KEL3DSkVORTools.h"

#include <cmath>
#include <limits>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSurface.h"
#include "KELTolerance.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"

namespace KEL3DSkVORTools {

namespace {
template <class T>
T* Reported(T* iCell) {
  // Only the ZEB geometry path reports a missing cell; the lookups through sketch cells return
  // null silently.
  if (!iCell) KELPYLNULL();
  return iCell;
}
}  // namespace

KELVertex* PYLVertexOf(KELZEBGeometry* iGeometry) {
  return iGeometry ? Reported(iGeometry->GetPYLVertex()) : nullptr;
}
KELEdge* PYLEdgeOf(KELZEBGeometry* iGeometry) { return iGeometry ? Reported(iGeometry->GetPYLEdge()) : nullptr; }
KELFace* PYLFaceOf(KELZEBGeometry* iGeometry) { return iGeometry ? Reported(iGeometry->GetPYLFace()) : nullptr; }

KELEdge* AdaptedEdge(KEL3DSkEdge* iEdge, KELZEBGeometry* iGeometry) {
  return iEdge ? CurrentPYLEdge(iEdge) : PYLEdgeOf(iGeometry);
}

KELFace* CurrentFace(KEL3DSkFace* iFace, KELZEBGeometry* iGeometry) {
  return iFace ? CurrentPYLFace(iFace) : PYLFaceOf(iGeometry);
}

KELCurve* CurveOf(KELEdge* iEdge) {
  KELGeometry* curve = iEdge ? iEdge->GetCurve() : nullptr;
  return curve && curve->IsATypeOf(KELPYLTypeCode::Curve) ? static_cast<KELCurve*>(curve) : nullptr;
}

// Finds the face, then its surface, and reduces that to its basic surface before testing the
// requested type. Callers downcast the result on the strength of that last test, so it must stay.
KELSurface* AdaptedSurface(KEL3DSkFace* iFace, KELZEBGeometry* iGeometry, unsigned int iTypeCode) {
  KELFace* face = PYLFaceOf(iGeometry);
  if (iFace) {
    face = CurrentPYLFace(iFace);
    // A sketch face without a current modeller face is still described by its old one.
    if (!face) face = OldPYLFace(iFace);
  }
  KELGeometry* surface = face ? face->GetSurface() : nullptr;
  if (!surface || !surface->IsATypeOf(KELPYLTypeCode::Surface)) return nullptr;
  KELSurface* basic = static_cast<KELSurface*>(surface)->GetBasicSurface();
  return basic && basic->IsATypeOf(iTypeCode) ? basic : nullptr;
}

// Fills all outputs even when it returns false, so only the result tells whether they describe a
// circle.
bool EdgeCircle(KEL3DSkEdge* iEdge, KELZEBGeometry* iGeometry, double& oRadius, KELMathPoint& oCenter,
                KELMathVector& oNormal) {
  double r = 0.0, cx = 0.0, cy = 0.0, cz = 0.0, nx = 0.0, ny = 0.0, nz = 0.0;
  bool circle = false;
  if (iEdge) {
    circle = KEL3DSkUtilities::IsCircle(iEdge, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 0);
  } else if (iGeometry) {
    KELCurve* curve = CurveOf(PYLEdgeOf(iGeometry));
    circle = curve && KEL3DSkUtilities::IsCircle(curve, r, cx, cy, cz, nx, ny, nz, nullptr,
                                                 static_cast<KELSurface*>(nullptr));
  } else {
    KELPYLNULL();
  }
  // The recognition leaves what it does not set as given: zeros.
  oRadius = r;
  oCenter = KELMathPoint(cx, cy, cz);
  oNormal = KELMathVector(nx, ny, nz);
  return circle;
}

namespace {
double ModelEpsilon(KELZEBGeometry* iGeometry, bool iAngle) {
  KELZEBGeoContainer* container = iGeometry ? iGeometry->GetZEBGeoContainer() : nullptr;
  // With no container the tolerance is 0, so any difference at all counts as a change in
  // RecordSize.
  if (!container) return 0.0;
  return iAngle ? container->GetAngleTolerance() : container->GetEpsgForLengthTest();
}
}  // namespace

double SizeEpsilon(KEL3DSkEdge* iEdge, KELZEBGeometry* iGeometry) {
  return iEdge ? CellEpsilon(iEdge) : ModelEpsilon(iGeometry, false);
}

double SizeEpsilon(KEL3DSkFace* iFace, KELZEBGeometry* iGeometry, bool iAngle) {
  return iFace ? CellEpsilon(iFace, iAngle) : ModelEpsilon(iGeometry, iAngle);
}

bool RecordSize(double iCurrent, double iValue, double iEpsilon, double& ioRecorded) {
  // The negated test also refuses a NaN on either side, as a comparison with NaN is false. With a
  // current size of 10 and a tolerance of 0.001, 10.0005 is dropped and 10.002 is recorded. A
  // dropped value leaves the record as it was.
  if (!(std::fabs(iCurrent - iValue) > iEpsilon)) return false;
  ioRecorded = iValue;
  return true;
}

void Write(const KELMathPoint& iPoint, double& oX, double& oY, double& oZ) { iPoint.GetCoord(oX, oY, oZ); }

bool WriteUnit(const KELMathVector& iVector, double& oX, double& oY, double& oZ) {
  // Normalizes a copy, so the caller's vector keeps its length: (0, 3, 4) is written as (0, 0.6,
  // 0.8). If normalizing fails, the outputs are not touched.
  KELMathVector unit = iVector;
  if (FAILED(unit.Normalize())) {
    KELPYLNULL();
    return false;
  }
  unit.GetCoord(oX, oY, oZ);
  return true;
}

// ---- what the adapters ask of the sketch cells ----

KELEdge* CurrentPYLEdge(KEL3DSkEdge* iEdge) {
  KELCell* cell = iEdge ? iEdge->GetPYLCell() : nullptr;
  return cell && cell->IsATypeOf(KELPYLTypeCode::Edge) ? static_cast<KELEdge*>(cell) : nullptr;
}

KELFace* CurrentPYLFace(KEL3DSkFace* iFace) {
  KELIPYLObject* object = iFace ? iFace->GetPYLObject() : nullptr;
  return object && object->IsATypeOf(KELPYLTypeCode::Face) ? static_cast<KELFace*>(object) : nullptr;
}

KELFace* OldPYLFace(KEL3DSkFace* iFace) {
  KELIPYLObject* object = iFace ? iFace->GetOldPYLObject() : nullptr;
  return object && object->IsATypeOf(KELPYLTypeCode::Face) ? static_cast<KELFace*>(object) : nullptr;
}

bool VertexPoint(KEL3DSkVertex* iVertex, KELMathPoint& oPoint) {
  // The vertex leaves the point as it was when it has none.
  constexpr double unset = std::numeric_limits<double>::quiet_NaN();
  // NaN marks the point as not written. A default point could not be told from a real vertex at
  // the same place.
  KELMathPoint point(unset, unset, unset);
  if (iVertex) iVertex->EvaluateGeometry(point);
  if (!std::isfinite(point.GetX())) {
    // A vertex without a point has already reported it in EvaluateGeometry, so only the missing
    // vertex is reported here.
    if (!iVertex) KELPYLNULL();
    return false;
  }
  // Copied only on success, so the caller never receives the NaN marker.
  oPoint = point;
  return true;
}

// The sign selects the end of the edge and must be a valid KEL3DSkSign value, as it is cast
// unchecked.
bool BoundaryPoint(KEL3DSkEdge* iEdge, int iSign, KELMathPoint& oPoint) {
  KEL3DSkVertex* vertex = iEdge ? iEdge->GetBoundaryVertex(static_cast<KEL3DSkSign>(iSign)) : nullptr;
  if (!vertex) {
    KELPYLNULL();
    return false;
  }
  return VertexPoint(vertex, oPoint);
}

const KELMathPlane* SketchPlane(KEL3DSkFace* iFace) {
  KEL3DSkPlane* plane = iFace ? iFace->Get3DSkPlane() : nullptr;
  return plane ? plane->GetMathPlane() : nullptr;
}

// The edge must not be null; SizeEpsilon tests it before coming here, and does the same for faces.
double CellEpsilon(KEL3DSkEdge* iEdge) { return iEdge->GetToleranceObject().EpsgForLengthTest(); }

double CellEpsilon(KEL3DSkFace* iFace, bool iAngle) {
  const KELTolerance& tolerance = iFace->GetToleranceObject();
  return iAngle ? tolerance.GetAngleTolerance() : tolerance.EpsgForLengthTest();
}

}  // namespace KEL3DSkVORTools
