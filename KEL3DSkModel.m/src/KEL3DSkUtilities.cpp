/*
 * Recognises circles and straight lines in curves by walking the leaves of an edge curve: 3D
 * curves, and p-curves judged with the basic surface under them. The sketch-edge versions first
 * find a curve, from the modeller edge or else from an extruded edge's added curve, and pass it to
 * the curve versions. An optional reference surface, matched by pointer, steers the circle and
 * canonicity scans. Separate helpers copy transformations to and from plain arrays.
 */
#include "KEL3DSkUtilities.h"

#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkVertex.h"
#include "KELCircle.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELEdgeCurveIterator.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathDirection.h"
#include "KELMathLine.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation1D.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELSphere.h"
#include "KELTolerance.h"
#include "KELTorus.h"

namespace {

namespace TC = KELPYLTypeCode;

// Fractions of a sphere p-curve's range where its second and third sample
// points are taken.
constexpr double KELSphereSample1 = 0.3;
// Both fractions stay below 1, so a closed circle, whose two ends coincide, still gives three
// distinct points with its start.
constexpr double KELSphereSample2 = 0.6;

// The leaves of a curve in the iterator's order: an edge curve's leaf scan
// without repetitions, or a plain curve alone.
std::vector<KELCurve*> Leaves(KELCurve* iCurve) {
  std::vector<KELCurve*> leaves;
  if (!iCurve->IsATypeOf(TC::EdgeCurve)) {
    leaves.push_back(iCurve);
    return leaves;
  }
  KELEdgeCurveIterator it(static_cast<KELEdgeCurve*>(iCurve));
  it.SetTargetType(TC::Curve);
  it.SetLeafScan(1);
  it.SetRepetitions(0);
  while (KELCurve* leaf = it.Next()) leaves.push_back(leaf);
  return leaves;
}

// The length under which a vector counts as null: the tolerance of the curve's own factory, or the
// default one for a curve without a factory.
double NullVectorEpsilon(const KELCurve* iCurve) {
  const KELGeoFactory* factory = iCurve->GetFactory();
  return factory ? factory->GetTolerance().EpsgForNullVector() : KELGetDefaultTolerance().EpsgForNullVector();
}

// Normalises a direction whose norm reaches e; false otherwise.
bool UnitOrFail(KELMathVector& ioVector, double iEpsilon) {
  const double norm = ioVector.GetNorm();
  if (norm < iEpsilon) return false;
  ioVector /= norm;
  return true;
}

void Write(const KELMathPoint& iCentre, const KELMathVector& iNormal, double iRadius, double& oRadius, double& oCx,
           double& oCy, double& oCz, double& oNx, double& oNy, double& oNz) {
  oRadius = iRadius;
  iCentre.GetCoord(oCx, oCy, oCz);
  iNormal.GetCoord(oNx, oNy, oNz);
}

KELMathPoint StartPoint(const KELCurve* iCurve) { return iCurve->EvalPoint(iCurve->GetLimits().GetLowValue()); }

// The marks of the circle scan; once set they stay set.
struct CircleMarks {
  // The plain marks tell which kinds of leaf the scan has met, the Ref ones that such a mark stood
  // when a leaf on the reference surface was handled. Keeping them across leaves lets a circle on
  // one support be confirmed by a marker on another, whichever comes first.
  bool CircleLeaf = false, PlaneIso = false, Marker = false, PCircle = false, CylinderCircle = false;
  bool RefMarker = false, RefIso = false, RefPCircle = false, RefCylinderCircle = false;
};

}  // namespace

unsigned char KEL3DSkUtilities::IsCircle(KELEdgeCurve* iCurve, double& oRadius, double& oCx, double& oCy,
                                         double& oCz, double& oNx, double& oNy, double& oNz, KELCurve** oCircle,
                                         KELSurface* iReference) {
  return IsCircle(static_cast<KELCurve*>(iCurve), oRadius, oCx, oCy, oCz, oNx, oNy, oNz, oCircle, iReference);
}

// Scans the leaves until one settles the answer. Without a reference, a circle, a planar p-circle
// or a cylinder iso-V is enough; with one, a circle leaf also looks for a planar marker on the
// reference, before or after it. A line leaf met earlier returns 0 at once. Radius, centre, normal
// and oCircle are written as soon as a candidate is found, so they may have changed even when 0 is
// returned: read them only after 1.
unsigned char KEL3DSkUtilities::IsCircle(KELCurve* iCurve, double& oRadius, double& oCx, double& oCy, double& oCz,
                                         double& oNx, double& oNy, double& oNz, KELCurve** oCircle,
                                         KELSurface* iReference) {
  if (!iCurve) return 0;
  const double e = NullVectorEpsilon(iCurve);
  CircleMarks m;
  bool answer = false;
  auto fail = [] {
    KELPYLNULL();
    return static_cast<unsigned char>(0);
  };
  for (KELCurve* leaf : Leaves(iCurve)) {
    if (answer) break;
    if (leaf->IsATypeOf(TC::Line)) return 0;
    if (leaf->IsATypeOf(TC::Circle)) {
      const auto* circle = static_cast<const KELCircle*>(leaf);
      if (oCircle) *oCircle = leaf;
      m.CircleLeaf = true;
      KELMathVector normal = circle->GetNormal();
      if (!UnitOrFail(normal, e)) return fail();
      Write(circle->GetCenter(), normal, circle->GetRadius(), oRadius, oCx, oCy, oCz, oNx, oNy, oNz);
      // With a reference, a circle leaf alone does not stop the scan, because a later p-line on
      // the reference plane would overrule it.
      if (!iReference || m.RefMarker) answer = true;
      continue;
    }
    if (!leaf->IsATypeOf(TC::PCurve)) continue;
    auto* pcurve = static_cast<KELPCurve*>(leaf);
    KELSurface* support = pcurve->GetSurface();
    if (!support) continue;
    KELSurface* s = support->GetBasicSurface();
    if (!s) return fail();
    if (leaf->IsATypeOf(TC::PCircle) || leaf->IsATypeOf(TC::PlanarMarkerPCurve)) {
      if (!s->IsATypeOf(TC::Plane)) continue;
      if (leaf->IsATypeOf(TC::PCircle)) {
        const auto* pcircle = static_cast<const KELPCircle*>(leaf);
        const auto* plane = static_cast<const KELPlane*>(s);
        m.PCircle = true;
        KELSurParam centre;
        pcircle->GetCenterParams(centre);
        KELMathVector normal = plane->GetMathPlane().GetNormal();
        if (!UnitOrFail(normal, e)) return fail();
        KELMathTransformation1D toLength;
        plane->GetParamToLength(toLength);
        // A radius is a length, so only the map's ratio applies to it.
        Write(s->EvalPoint(centre.GetU(), centre.GetV()), normal, toLength.GetRatio() * pcircle->GetRadius(),
              oRadius, oCx, oCy, oCz, oNx, oNy, oNz);
        if (oCircle) *oCircle = leaf;
      } else {
        m.Marker = true;
      }
      if (!iReference) {
        if (m.PCircle) answer = true;
      } else if (s == iReference) {
        if (m.PCircle) {
          m.RefPCircle = true;
          answer = true;
        }
        if (m.Marker) {
          m.RefMarker = true;
          if (m.CylinderCircle || m.PCircle || m.CircleLeaf) answer = true;
        }
      } else if (m.PCircle && m.RefMarker) {
        answer = true;
      }
      continue;
    }
    if (!leaf->IsATypeOf(TC::PLine)) continue;
    double constant = 0.0;
    const int kind = pcurve->GetIsoKind(&constant);
    const KELMathPoint start = StartPoint(pcurve);
    if (s->IsATypeOf(TC::Cylinder)) {
      if (kind == KELIsoV) {
        const auto* cylinder = static_cast<const KELCylinder*>(s);
        m.CylinderCircle = true;
        KELMathVector axis = cylinder->GetAxis().GetThirdDirection();
        if (!UnitOrFail(axis, e)) return fail();
        // The foot of the start point on the axis is the centre. With the axis along Z through the
        // origin and a radius of 5, a start at (5, 0, 12) gives the centre (0, 0, 12).
        const KELMathPoint centre = KELMathLine(cylinder->GetAxis().GetOrigin(), axis).Project(start);
        Write(centre, axis, cylinder->GetRadius(), oRadius, oCx, oCy, oCz, oNx, oNy, oNz);
        if (oCircle) *oCircle = leaf;
      }
    } else if (s->IsATypeOf(TC::Cone) || (s->IsATypeOf(TC::Torus) && kind == KELIsoV)) {
      // A cone lands here whatever its iso kind, so the kind is tested again: a generator must not
      // be read as a circle.
      if (kind == KELIsoV) {
        answer = true;
        KELMathVector axis = s->GetAxis().GetThirdDirection();
        if (!UnitOrFail(axis, e)) return fail();
        const KELMathPoint centre = KELMathLine(s->GetAxis().GetOrigin(), axis).Project(start);
        // The radius is measured from the point because it varies along a cone: about the Z axis,
        // a start at (3, 4, 10) gives the centre (0, 0, 10) and a radius of 5.
        Write(centre, axis, start.DistanceTo(centre), oRadius, oCx, oCy, oCz, oNx, oNy, oNz);
        if (oCircle) *oCircle = leaf;
      }
    } else if (s->IsATypeOf(TC::Sphere)) {
      answer = true;
      const double low = pcurve->GetLimits().GetLowValue(), high = pcurve->GetLimits().GetHighValue();
      const KELMathPoint p0 = start, p1 = pcurve->EvalPoint(low + KELSphereSample1 * (high - low)),
                         p2 = pcurve->EvalPoint(low + KELSphereSample2 * (high - low));
      KELMathVector normal = (p1 - p0) ^ (p2 - p1);
      // Three aligned samples give no plane: the normal is normalised
      // without a test, so a null one is refused here rather than divided.
      if (normal.GetSquareNorm() == 0.0) return fail();
      normal.Normalize();
      const KELMathPoint c = static_cast<const KELSphere*>(s)->GetCenter();
      // The sphere's centre is dropped onto the plane of the samples. With the sphere at the
      // origin, the normal along Z and p0 at (3, 0, 4), the centre is (0, 0, 4) and the radius 3.
      // The sign of normal cancels out.
      const KELMathPoint centre = c + ((p0 - c) * normal) * normal;
      Write(centre, normal, p0.DistanceTo(centre), oRadius, oCx, oCy, oCz, oNx, oNy, oNz);
      if (oCircle) *oCircle = leaf;
    } else if (s->IsATypeOf(TC::Torus) && kind == KELIsoU) {
      answer = true;
      const auto* torus = static_cast<const KELTorus*>(s);
      const KELMathPoint o = torus->GetAxis().GetOrigin();
      const KELMathVector a = torus->GetAxis().GetThirdDirection();
      const double low = pcurve->GetLimits().GetLowValue(), high = pcurve->GetLimits().GetHighValue();
      KELMathVector n = (pcurve->EvalPoint(0.5 * (low + high)) - o) ^ a;
      if (!UnitOrFail(n, e)) {
        // A middle point on the axis gives a null product, so the start point is tried before
        // giving up.
        n = (start - o) ^ a;
        if (!UnitOrFail(n, e)) return fail();
      }
      // The vector a ^ n points from the axis towards the tube's centre. With o at the origin, a
      // along Z, a major radius of 10, a minor one of 2 and the middle point at (12, 0, 0), n is
      // (0, -1, 0) and the centre (10, 0, 0).
      Write(o + torus->GetMajorRadius() * (a ^ n), n, torus->GetMinorRadius(), oRadius, oCx, oCy, oCz, oNx, oNy,
            oNz);
      if (oCircle) *oCircle = leaf;
    } else if (s->IsATypeOf(TC::Plane)) {
      // Counts only with a reference: on the reference plane it leads to RefIso below, which makes
      // the answer 0.
      m.PlaneIso = true;
    }
    if (!iReference) {
      if (m.CylinderCircle) answer = true;
    } else if (s == iReference) {
      if (m.CylinderCircle) {
        m.RefCylinderCircle = true;
        answer = true;
      }
      if (m.PlaneIso) {
        m.RefIso = true;
        answer = true;
      }
    } else if (m.CylinderCircle && m.RefMarker) {
      answer = true;
    }
  }
  // Must come before the fallback and override answer, which was set along with RefIso only to end
  // the loop.
  if (m.RefIso) return 0;
  // A circle leaf with no p-curve mark beside it is accepted as it is, so a bare 3D circle still
  // answers 1 when a reference is given.
  if (!answer && m.CircleLeaf && !m.Marker && !m.PCircle && !m.CylinderCircle) answer = true;
  return answer ? 1 : 0;
}

unsigned char KEL3DSkUtilities::IsCanonicalLine(KELEdgeCurve* iCurve, unsigned char* oOnClosure) {
  return IsCanonicalLine(static_cast<KELCurve*>(iCurve), oOnClosure);
}

// The first leaf that is a line, a p-line on a plane, or an iso-U p-line of a cylinder or cone,
// which is a generator, makes the whole curve a line. Leaves of other kinds are passed over and do
// not refuse it.
unsigned char KEL3DSkUtilities::IsCanonicalLine(KELCurve* iCurve, unsigned char* oOnClosure) {
  if (oOnClosure) *oOnClosure = 0;
  if (!iCurve) return 0;
  for (KELCurve* leaf : Leaves(iCurve)) {
    if (leaf->IsATypeOf(TC::Line)) return 1;
    if (!leaf->IsATypeOf(TC::PLine)) continue;
    const KELSurface* support = static_cast<KELPCurve*>(leaf)->GetSurface();
    const KELSurface* s = support ? support->GetBasicSurface() : nullptr;
    if (!s) continue;
    if (s->IsATypeOf(TC::Plane)) return 1;
    if ((s->IsATypeOf(TC::Cylinder) || s->IsATypeOf(TC::Cone)) &&
        static_cast<KELPCurve*>(leaf)->GetIsoKind() == KELIsoU)
      return 1;
  }
  return 0;
}

unsigned int KEL3DSkUtilities::GetEdgeCurveCanonicity(KELEdgeCurve* iEdgeCurve, KELCurve* iCurve,
                                                      KELSurface* iReference) {
  return GetEdgeCurveCanonicity(static_cast<KELCurve*>(iEdgeCurve), iCurve, iReference);
}

// Gives a type code: Line, Circle, PlanarMarkerPCurve, or Curve when nothing is recognised or the
// input is null. A line leaf wins as soon as it is met, even over a circle already found, and a
// circle replaces a marker but not the reverse. No geometry is computed, so a circle that IsCircle
// refuses for a null normal still counts as one here.
unsigned int KEL3DSkUtilities::GetEdgeCurveCanonicity(KELCurve* iEdgeCurve, KELCurve*, KELSurface* iReference) {
  if (!iEdgeCurve) return TC::Curve;
  unsigned int kind = TC::Curve, referenceKind = TC::Curve;
  for (KELCurve* leaf : Leaves(iEdgeCurve)) {
    if (leaf->IsATypeOf(TC::Line)) return TC::Line;
    if (leaf->IsATypeOf(TC::Circle)) {
      kind = TC::Circle;
    } else if (leaf->IsATypeOf(TC::PCurve)) {
      auto* pcurve = static_cast<KELPCurve*>(leaf);
      const KELSurface* s = pcurve->GetSurface() ? pcurve->GetSurface()->GetBasicSurface() : nullptr;
      bool madeCircle = false;
      if (s && leaf->IsATypeOf(TC::PLine)) {
        const int iso = pcurve->GetIsoKind();
        if (s->IsATypeOf(TC::Plane)) return TC::Line;
        if (s->IsATypeOf(TC::Cylinder) || s->IsATypeOf(TC::Cone)) {
          if (iso == KELIsoU) return TC::Line;
          madeCircle = iso == KELIsoV;
        } else if (s->IsATypeOf(TC::Sphere)) {
          madeCircle = true;
        } else if (s->IsATypeOf(TC::Torus)) {
          madeCircle = iso == KELIsoU || iso == KELIsoV;
        }
      } else if (s && s->IsATypeOf(TC::Plane) && leaf->IsATypeOf(TC::PCircle)) {
        madeCircle = true;
      } else if (s && s->IsATypeOf(TC::Plane) && leaf->IsATypeOf(TC::PlanarMarkerPCurve)) {
        if (kind == TC::Curve) kind = TC::PlanarMarkerPCurve;
        if (s == iReference) referenceKind = TC::PlanarMarkerPCurve;
      }
      if (madeCircle) {
        kind = TC::Circle;
        // A circle on the reference is final, so leaves further on, lines included, are not looked
        // at.
        if (s == iReference) break;
      }
    }
    if (referenceKind == TC::PlanarMarkerPCurve && kind == TC::Circle) break;
  }
  return kind;
}

bool KEL3DSkUtilities::IsIsoParam(KELPCurve* iPCurve, KELIsoParameter& oKind, double& oParam) {
  if (!iPCurve) {
    KELPYLNULL();
    return false;
  }
  // Cleared before the test, so a p-curve that is not iso leaves KELIsoNone and 0; a null one has
  // returned above with both outputs untouched.
  oKind = KELIsoNone;
  oParam = 0.0;
  double constant = 0.0;
  const int kind = iPCurve->GetIsoKind(&constant);
  if (kind != KELIsoU && kind != KELIsoV) return false;
  oKind = static_cast<KELIsoParameter>(kind);
  oParam = constant;
  return true;
}

// The matrix is copied index for index, the same way ReadTransformation reads it, so a round trip
// keeps rows and columns in place. A null iVector gives a default-built vector.
void KEL3DSkUtilities::BuildTransformation(KELMathTransformation& oTransformation, const double iMatrix[3][3],
                                           const double* iVector) {
  KELMath3x3Matrix matrix;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) matrix.SetCoef(i, j, iMatrix[i][j]);
  oTransformation.SetMatrix(matrix);
  oTransformation.SetVector(iVector ? KELMathVector(iVector[0], iVector[1], iVector[2]) : KELMathVector());
}

void KEL3DSkUtilities::ReadTransformation(const KELMathTransformation& iTransformation, double oMatrix[3][3],
                                          double* oVector) {
  const KELMath3x3Matrix& matrix = iTransformation.GetMatrix();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) oMatrix[i][j] = matrix.GetCoef(i, j);
  if (oVector) iTransformation.GetVector().GetCoord(oVector);
}

// ---- sketch edges ----

namespace {
// The curve a sketch edge's recognition reads when it has no modeller edge:
// the added curve of an extruded edge, when that is an edge curve.
KELCurve* AddedEdgeCurve(KEL3DSkEdge* iEdge) {
  KELCurve* added = iEdge->GetExtrudeEdge() ? iEdge->GetAddedCurve() : nullptr;
  return added && added->IsATypeOf(TC::EdgeCurve) ? added : nullptr;
}

KELCurve* CurveOf(KELEdge* iEdge) {
  KELGeometry* curve = iEdge ? iEdge->GetCurve() : nullptr;
  return curve && curve->IsATypeOf(TC::Curve) ? static_cast<KELCurve*>(curve) : nullptr;
}
}  // namespace

// The face's surface serves as reference only when a modeller edge supplies the curve; an added
// curve is judged without one. With iRetry set, a second attempt reads the previous modeller edge
// against the same face.
unsigned char KEL3DSkUtilities::IsCircle(KEL3DSkEdge* iEdge, double& oRadius, double& oCx, double& oCy, double& oCz,
                                         double& oNx, double& oNy, double& oNz, KELCurve** oCircle, KEL3DSkFace* iFace,
                                         unsigned char iRetry) {
  if (!iEdge) return 0;
  KELSurface* reference = nullptr;
  const int attempts = iRetry ? 2 : 1;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    KELEdge* edge = attempt == 1 ? iEdge->GetPYLEdge() : iEdge->GetOldPYLEdge();
    KELCurve* curve = nullptr;
    if (edge) {
      curve = CurveOf(edge);
      KELFace* face = iFace ? iFace->GetPYLFace() : nullptr;
      KELGeometry* surface = face ? face->GetSurface() : nullptr;
      if (surface && surface->IsATypeOf(TC::Surface)) reference = static_cast<KELSurface*>(surface);
    } else {
      curve = AddedEdgeCurve(iEdge);
    }
    const unsigned char answer =
        curve ? IsCircle(curve, oRadius, oCx, oCy, oCz, oNx, oNy, oNz, oCircle, reference) : 0;
    // Only an edge without a current modeller edge tries its previous one.
    if (answer || edge) return answer;
  }
  return 0;
}

bool KEL3DSkUtilities::GetTangentForACircle(KEL3DSkEdge* iEdge, KEL3DSkVertex* iVertex, KELMathDirection& oTangent) {
  if (!iEdge) return false;
  KELEdge* edge = iEdge->GetPYLEdge();
  KELCurve* curve = edge ? CurveOf(edge) : AddedEdgeCurve(iEdge);
  double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  if (!curve || !IsCircle(curve, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr)) return false;
  if (!iVertex) return KELPYLNULL(), false;
  KELMathPoint p;
  iVertex->EvaluateGeometry(p);
  // With the centre at the origin, the normal along +Z and the vertex at (2, 0, 0), the product is
  // (0, -2, 0): the tangent runs clockwise seen from the normal's tip, whatever the edge's own
  // direction.
  const KELMathVector tangent = (p - KELMathPoint(cx, cy, cz)) ^ KELMathVector(nx, ny, nz);
  // A vertex on the centre has no tangent; oTangent is then a default direction and the method
  // still returns true.
  oTangent = tangent.GetSquareNorm() > 0.0 ? KELMathDirection(tangent) : KELMathDirection();
  return true;
}

bool KEL3DSkUtilities::IsPotentiallyOnClosure(KEL3DSkEdge* iEdge) {
  KELIPYLObject* object = iEdge ? iEdge->GetPYLObject() : nullptr;
  if (!object || !object->IsATypeOf(TC::Edge)) return KELPYLNULL(), false;
  unsigned char flag = 0;
  return IsCanonicalLine(CurveOf(static_cast<KELEdge*>(object)), &flag) && flag;
}

unsigned int KEL3DSkUtilities::GetEdgeCanonicity(KELEdge* iEdge, KELCurve* iCurve, KELSurface* iReference) {
  KELCurve* curve = CurveOf(iEdge);
  if (!curve) return TC::Curve;
  return GetEdgeCurveCanonicity(curve, iCurve, iReference);
}
