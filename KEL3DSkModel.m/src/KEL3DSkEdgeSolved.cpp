// The old curve of an edge the dimensional solver moved: carried by the
// solver's motion (scaled about its centre for a resized circle) through the
// transformation manager, with its p-curves on the moved faces and the maps
// of their parameters, so that a circle stays a circle and a curve keeps its
// parameterisation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkSurface.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCone.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVORLine.h"
#include "KEL3DSkVertex.h"
#include "KELCSGeometry.h"
#include "KELCone.h"
#include "KELCrvLimits.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELEdgeCurveComputation.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELInclusion.h"
#include "KELMath2x2Matrix.h"
#include "KELMathPoint2D.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation1D.h"
#include "KELMathTransformation2D.h"
#include "KELMathVector2D.h"
#include "KELPCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSurLimits.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELTransfoManager.h"
#include "KELVertex.h"
#include "KELZEBGeoIntUtilities.h"

namespace TC = KELPYLTypeCode;

namespace {
// A nonzero result of Compute2DTransformation: the caller gives up the whole edge, because a
// p-curve carried with a wrong map of parameters would leave its surface position.
constexpr HRESULT KELFail = static_cast<HRESULT>(0x80004005L);

// Null comes back for a null geometry as well as for one of another type; the type code is tested
// before the static cast, which checks nothing itself.
KELCurve* AsCurve(KELGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(TC::Curve) ? static_cast<KELCurve*>(iGeometry) : nullptr;
}

KELPCurve* AsPCurve(KELIPYLObject* iObject) {
  return iObject && iObject->IsATypeOf(TC::PCurve) ? static_cast<KELPCurve*>(iObject) : nullptr;
}

// Null when the face is null, has no surface or carries a geometry of another type, so callers
// test one result for all three.
KELSurface* SurfaceOf(KELFace* iFace) {
  KELGeometry* geometry = iFace ? iFace->GetSurface() : nullptr;
  return geometry && geometry->IsATypeOf(TC::Surface) ? static_cast<KELSurface*>(geometry) : nullptr;
}

// The old edge's p-curve on one of its faces, asked with its side there
// (a seam's side given, as it bounds the face on both).
KELPCurve* PCurveOnFace(KELEdge* iEdge, KELFace* iFace, short iSide = 0) {
  // A side of 0 means that the face is asked for it. That does not work for a seam, where the face
  // answers KELOrientationNone, so the caller then passes 1 or -1.
  if (!iEdge || !iFace) return nullptr;
  return AsPCurve(iEdge->GetPCurve(iFace, iSide != 0 ? iSide : iFace->GetEdgeSide(iEdge)));
}

// The parameter at a ratio between two parameters.
double Between(double iLow, double iHigh, double iRatio) {
  KELCrvParam result;
  result.SetParam(iRatio, KELCrvParam(iLow), KELCrvParam(iHigh));
  return result.GetParam();
}

enum class Kind { Plane, Cylinder, Cone, Sphere, Torus, Axial, Extruded, Other };

// The first matching code wins, so where a surface answers to several codes the order decides: the
// sphere and the torus are tested before the more general axial surface.
Kind KindOf(const KELSurface* iSurface) {
  if (!iSurface) return Kind::Other;
  if (iSurface->IsATypeOf(TC::Plane)) return Kind::Plane;
  if (iSurface->IsATypeOf(TC::Cylinder)) return Kind::Cylinder;
  if (iSurface->IsATypeOf(TC::Cone)) return Kind::Cone;
  if (iSurface->IsATypeOf(TC::Sphere)) return Kind::Sphere;
  if (iSurface->IsATypeOf(TC::Torus)) return Kind::Torus;
  if (iSurface->IsATypeOf(TC::AxialSurface)) return Kind::Axial;
  if (iSurface->IsATypeOf(TC::ExtrudedSurface)) return Kind::Extruded;
  return Kind::Other;
}

// One old face of the edge with its old surface and the surface that
// replaces it.
struct FaceTriple {
  KELFace* OldFace;
  KELSurface* OldSurface;
  // For a planar face this is the geometry of its plane; otherwise it is the surface the face
  // carried for the solver or, failing that, the one its present face has. The struct owns none of
  // them.
  KELSurface* NewSurface;
};
}  // namespace

// ---- parameters carried from the old curve ----

// The parameter on a p-curve of the old edge of a parameter of the old
// curve: converted inside an edge curve that holds both, else the point
// placed on the p-curve.
static bool ParamOnPCurve(KEL3DSkContainer* iContainer, KELGeoFactory* iFactory, KELCurve* iOldCurve, double iParam,
                          KELPCurve* iPCurve, double& oParam) {
  // The p-curve is itself the edge's curve, so the parameter holds unchanged.
  if (iOldCurve == iPCurve) {
    oParam = iParam;
    return true;
  }
  // Inside an edge curve the stored relation between the members gives the parameter directly,
  // without a search by point. When the p-curve is not a member or the conversion fails, the
  // search below takes over.
  if (iOldCurve->IsATypeOf(TC::EdgeCurve)) {
    auto* edgeCurve = static_cast<KELEdgeCurve*>(iOldCurve);
    KELCrvParam converted;
    if (edgeCurve->Holds(iPCurve) &&
        edgeCurve->ConvertParam(KELCrvParam(iParam, edgeCurve), iPCurve, converted, 1)) {
      oParam = converted.GetParam();
      return true;
    }
  }
  // The search starts from the old curve's own parameter, a good guess when both curves run alike.
  // oParam is written even when the result is false, so it counts only after the distance test,
  // which allows ten times the factory's resolution.
  KELMathPoint point = iOldCurve->EvalPoint(iParam);
  KELCrvParam result(iParam, iPCurve), guess(iParam, iPCurve);
  KEL3DSkUtilities::ComputeParamOnCurve(iContainer->GetSoftwareConfiguration(), iFactory, iFactory->GetResolution(0),
                                        iPCurve, point, result, guess);
  oParam = result.GetParam();
  return iPCurve->EvalPoint(oParam).DistanceTo(point) <= 10.0 * iFactory->GetResolution(0);
}

// ---- the maps of parameters ----

void KEL3DSkEdge::Compute1DTransformation(KELPCurve* iOld, KELPCurve* iImage, KELEdge* iOldEdge,
                                          KELMathTransformation& iTransformation, KELMathTransformation1D& oMap) {
  // Builds the map from parameters on iOld to parameters on iImage out of two matched pairs:
  // sample the old p-curve, move the points, find them again on the image. On an early exit oMap
  // keeps what the caller put in.
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitGeoFactory() : nullptr;
  if (!iOld || !iImage || !iOldEdge || !factory) return KELPYLNULL();
  KELCurve* oldCurve = AsCurve(iOldEdge->GetCurve());
  if (!oldCurve) return KELPYLNULL();
  double q0 = 0.0, q1 = 0.0;
  if (!ParamOnPCurve(container, factory, oldCurve, iOldEdge->GetStartParam(), iOld, q0) ||
      !ParamOnPCurve(container, factory, oldCurve, iOldEdge->GetEndParam(), iOld, q1))
    return KELPYLNULL();
  // Two samples inside the edge, at 0.2 and 0.8 of its range.
  q0 = Between(q0, q1, 0.2);
  // q0 has already moved to 0.2, so 0.75 is taken of the remaining 0.8: 0.2 + 0.75 x 0.8 = 0.8.
  // Swapping these two lines would shift the samples.
  q1 = Between(q0, q1, 0.75);
  double s[2] = {0.0, 0.0};
  const double q[2] = {q0, q1};
  for (int i = 0; i < 2; ++i) {
    KELMathPoint image = iTransformation * iOld->EvalPoint(q[i]);
    // The old parameter serves as the starting guess on the image, which suits an image that keeps
    // the parameterisation of its original.
    KELCrvParam result(q[i], iImage), guess(q[i], iImage);
    KEL3DSkUtilities::ComputeParamOnCurve(container->GetSoftwareConfiguration(), factory, factory->GetResolution(0),
                                          iImage, image, result, guess);
    s[i] = result.GetParam();
  }
  // With samples 2 and 8 found again at 4 and 16, the map doubles the parameter. Coinciding
  // samples would leave it undetermined, hence two distinct places in the edge.
  oMap = KELMathTransformation1D(q0, s[0], q1, s[1]);
}

// Finds how (u, v) on the old surface becomes (u, v) on the new one. Points of the edge's p-curve
// are read in old parameters, moved in space, located on iImage, and a 2D map is fitted through
// the pairs. The number of samples and the form of the map depend on the curve and the surface.
// oMap is written only once a map has been found.
long KEL3DSkEdge::Compute2DTransformation(KELSurface* iOld, KELSurface* iImage, KELFace* iOldFace, KELEdge* iOldEdge,
                                          KELMathTransformation& iTransformation, KELMathTransformation2D& oMap,
                                          short iSide) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitGeoFactory() : nullptr;
  KELCurve* oldCurve = iOldEdge ? AsCurve(iOldEdge->GetCurve()) : nullptr;
  KELPCurve* pcurve = PCurveOnFace(iOldEdge, iOldFace, iSide);
  if (!iOld || !iImage || !iOldFace || !iOldEdge || !factory || !oldCurve || !pcurve) return KELPYLNULL(), 0;
  // The kind is judged on the underlying surface, while limits and parameters below are still
  // taken from iOld itself.
  KELSurface* basic = iOld->GetBasicSurface();
  if (!basic) return KELPYLNULL(), 0;

  // How many samples, where from, and whether the map must keep angles.
  enum class From { Ends, Limits, Inwards };
  // Without a VOR geometry the count stays 0: no point is sampled and the map remains as
  // constructed by default.
  int count = 0;
  From from = From::Ends;
  bool similitude = true;
  const Kind kind = KindOf(basic);
  KELCSGeometryLeaf* vor = ReadVORGeometry();
  if (vor) {
    const bool curve = dynamic_cast<KEL3DSkVORCurve*>(vor) != nullptr;
    const bool circle = dynamic_cast<KEL3DSkVORCircle*>(vor) != nullptr;
    const bool line = dynamic_cast<KEL3DSkVORLine*>(vor) != nullptr;
    if (curve && kind != Kind::Other) {
      count = 2;
    } else if (circle && kind == Kind::Plane) {
      // The ends of a full circle are one and the same point, so they cannot fix a map of the
      // plane. Three points spread over the p-curve's limits can.
      count = 3;
      from = From::Limits;
    } else if (line && kind == Kind::Plane) {
      count = 2;
    } else if (line && (kind == Kind::Cylinder || kind == Kind::Extruded)) {
      // One sample is enough where only a shift of the parameters, or on a cylinder a known
      // stretch, remains to be found.
      count = 1;
    } else if (line && kind == Kind::Cone) {
      count = 2;
      // An end may sit at the apex, where the angular parameter is undetermined. Samples taken
      // inside the edge avoid it.
      from = From::Inwards;
      // The angle and the distance along the cone can change by different factors, so each
      // parameter gets its own scale and the test for a similitude is not applied.
      similitude = false;
    } else if (circle && kind == Kind::Cylinder) {
      count = 1;
    } else if (circle && kind == Kind::Cone) {
      count = 2;
      similitude = false;
    } else if (circle && (kind == Kind::Sphere || kind == Kind::Torus || kind == Kind::Axial)) {
      count = 2;
      // On a sphere or another surface of revolution an arc may end at a pole, where the angle has
      // no single value, so the samples again lie inside the edge.
      from = From::Inwards;
      similitude = false;
    } else {
      return KELPYLNULL(), 0;
    }
  }

  double q[3] = {0.0, 0.0, 0.0};
  if (from == From::Limits) {
    const KELCrvLimits limits = pcurve->GetLimits();
    // q[1] is halfway to q[2], so q[2] has to come first. Over 0 to 360 degrees the samples fall
    // at 0, about 120 and about 240, evenly spread and clear of the closing point.
    q[0] = limits.GetLowValue();
    q[2] = Between(limits.GetLowValue(), limits.GetHighValue(), 0.667);
    q[1] = Between(q[0], q[2], 0.5);
  } else {
    const double p[3] = {iOldEdge->GetStartParam(), iOldEdge->GetEndParam(),
                         Between(iOldEdge->GetStartParam(), iOldEdge->GetEndParam(), 0.5)};
    for (int i = 0; i < count; ++i)
      if (!ParamOnPCurve(container, factory, oldCurve, p[i], pcurve, q[i])) return KELPYLNULL(), 0;
    if (from == From::Inwards) {
      // As in the 1D map, the second line works from the q[0] just moved, which puts the samples
      // at 0.2 and 0.8 of the edge.
      q[0] = Between(q[0], q[1], 0.2);
      q[1] = Between(q[0], q[1], 0.75);
    }
  }

  KELMathPoint2D uv[3], image[3];
  KELMathPoint moved[3];
  for (int i = 0; i < count; ++i) {
    KELSurParam at;
    if (!pcurve->EvalOnSurface(KELCrvParam(q[i], pcurve), at)) return KELPYLNULL(), 0;
    // The same sample yields both halves of a pair: its old parameters here, and its moved point,
    // from which the new parameters are found below.
    uv[i] = KELMathPoint2D(at.GetU(), at.GetV());
    moved[i] = iTransformation * pcurve->EvalPoint(q[i]);
  }
  const bool pu = iImage->IsPeriodicU(), pv = iImage->IsPeriodicV();
  // A point on the seam of a periodic surface has two parameter pairs, and one where two seams
  // cross has four. Anything above that cannot be explained by periodicity and is refused below.
  const int allowed = pu && pv ? 4 : (pu || pv ? 2 : 1);
  const KELSurLimits& lo = iOld->GetLimits();
  const KELSurLimits& to = iImage->GetLimits();
  for (int i = 0; i < count; ++i) {
    KELInclusion* inclusion = KELCreateInclusion(factory, container->GetSoftwareConfiguration(), moved[i], iImage,
                                                 factory->GetResolution(0), 1, 1);
    if (!inclusion) return KELPYLNULL(), 0;
    // Solutions are wanted within the image's own limits, since the reference corners below are
    // taken from those limits.
    inclusion->SetLimits(to);
    try {
      inclusion->Run();
    } catch (KELError&) {
      // The inclusion is an object of the factory and has to be removed on each way out, including
      // this one, before the error goes on to the caller.
      inclusion->Remove();
      throw;
    }
    const int n = inclusion->GetNumberOfSolutions();
    if (n < 1 || n > allowed) {
      inclusion->Remove();
      return KELFail;
    }
    // On a periodic image the solution nearest the corner the old
    // parameters lie nearest to.
    const double uRef = std::fabs(uv[i].GetX() - lo.GetULow()) < std::fabs(uv[i].GetX() - lo.GetUHigh())
                            ? to.GetULow()
                            : to.GetUHigh();
    const double vRef = std::fabs(uv[i].GetY() - lo.GetVLow()) < std::fabs(uv[i].GetY() - lo.GetVHigh())
                            ? to.GetVLow()
                            : to.GetVHigh();
    bool taken = false;
    double du = 0.0, dv = 0.0;
    for (int j = 1; j <= n; ++j) {
      KELSurParam solution;
      if (!inclusion->GetSolution(j, solution)) {
        inclusion->Remove();
        return KELPYLNULL(), 0;
      }
      const double u = solution.GetU(), v = solution.GetV();
      const double dU = std::fabs(u - uRef), dV = std::fabs(v - vRef);
      if (!taken) {
        taken = true;
      } else {
        // 1 means closer than the present choice, -1 farther, 0 equal or not periodic in that
        // direction. A direction without a period has no say.
        const int cu = !pu || dU == du ? 0 : (dU < du ? 1 : -1);
        const int cv = !pv || dV == dv ? 0 : (dV < dv ? 1 : -1);
        // A solution replaces the choice when it is closer in one direction and not farther in the
        // other, and is skipped in the reverse case. Closer in one but farther in the other, or
        // equal in both, leaves no clear winner and ends in failure rather than a guess.
        if ((cu == 1 && cv != -1) || (cv == 1 && cu != -1)) {
          // closer: this one replaces the choice
        } else if ((cu == -1 && cv != 1) || (cu == 0 && cv == -1)) {
          continue;
        } else {
          inclusion->Remove();
          return KELFail;
        }
      }
      image[i] = KELMathPoint2D(u, v);
      du = dU;
      dv = dV;
    }
    inclusion->Remove();
  }

  KELMathTransformation2D map;
  if (count == 3) {
    // Three pairs fix a general affine map of the plane; whether it keeps angles is tested at the
    // end.
    map = KELMathTransformation2D(uv, image);
  } else if (count == 2 && !similitude) {
    const double epsilon = GetEpsgForLengthTest();
    // Fits b = scale x a + shift through two pairs. For a = 2, 4 and b = 5, 9 the scale is 4 / 2 =
    // 2 and the shift (5 x 4 - 9 x 2) / 2 = 1. When a hardly varies, as v along a circle on a
    // cone, the division is avoided and a plain shift is used.
    auto axis = [epsilon](double a0, double a1, double b0, double b1, double& oScale, double& oShift) {
      const double d = a1 - a0;
      if (std::fabs(d) >= epsilon) {
        oScale = (b1 - b0) / d;
        oShift = (b0 * a1 - b1 * a0) / d;
      } else {
        oScale = 1.0;
        oShift = b0 - a0;
      }
    };
    double su = 1.0, tu = 0.0, sv = 1.0, tv = 0.0;
    axis(uv[0].GetX(), uv[1].GetX(), image[0].GetX(), image[1].GetX(), su, tu);
    axis(uv[0].GetY(), uv[1].GetY(), image[0].GetY(), image[1].GetY(), sv, tv);
    // This branch returns at once, because unequal scales in u and v would fail the similitude
    // test below.
    oMap = KELMathTransformation2D(KELMath2x2Matrix(su, sv), KELMathVector2D(tu, tv));
    return 0;
  } else if (count == 2) {
    // The frame (d, d rotated a quarter) at the first sample onto the one
    // built likewise on the image: the similitude z -> z0' + (d'/d)(z - z0).
    const KELMathVector2D d = uv[1] - uv[0], e = image[1] - image[0];
    const double norm = d.GetX() * d.GetX() + d.GetY() * d.GetY();
    // Two samples with the same parameters give no direction to turn from. The negated comparison
    // also catches a norm that is not a number.
    if (!(norm > 0.0)) return KELFail;
    // a and b are the real and imaginary parts of d'/d. For d = (1, 0) and e = (0, 2) they are 0
    // and 2: a quarter turn with doubling. A map of this form cannot mirror.
    const double a = (e.GetX() * d.GetX() + e.GetY() * d.GetY()) / norm;
    const double b = (e.GetY() * d.GetX() - e.GetX() * d.GetY()) / norm;
    const KELMath2x2Matrix m(a, -b, b, a);
    const KELMathVector2D origin = image[0] - KELMathPoint2D();
    const KELMathVector2D start = m * (uv[0] - KELMathPoint2D());
    map = KELMathTransformation2D(m, origin - start);
  } else if (count == 1) {
    // A cylinder runs u as radius x angle: a similitude of ratio k maps it
    // onto its image with both parameters stretched by k about the sample.
    const double k = (iTransformation * KELMathVector(1, 0, 0)).GetNorm();
    if (kind == Kind::Cylinder && std::fabs(k - 1.0) > 1e-12) {
      const KELMath2x2Matrix m(k, k);
      // The shift is chosen so that the sample lands on its image: with k = 2, (3, 5) going to (7,
      // 10) needs (7 - 6, 10 - 10) = (1, 0).
      map = KELMathTransformation2D(m, (image[0] - KELMathPoint2D()) - m * (uv[0] - KELMathPoint2D()));
    } else {
      map = KELMathTransformation2D(image[0] - uv[0]);
    }
  }
  // For three samples this catches a fitted map that shears or stretches unevenly, which would
  // turn a p-circle into something else.
  if (similitude && !map.IsSimilitude()) return KELFail;
  oMap = map;
  return 0;
}

// ---- a line on a cone ----

void KEL3DSkEdge::AdaptTransfo(KELListPtrKEL3DSkFace& iFaces, KELMathTransformation& ioTransformation) {
  // A line's motion may leave it shifted along itself, which does not matter to the line but does
  // on a cone, where the apex divides it. This slides the motion along the line until its carried
  // ends agree with the new vertices about the side of the apex.
  auto* line = dynamic_cast<KEL3DSkVORLine*>(ReadVORGeometry());
  // Only adapters made on a model edge know where the line was.
  if (!line || !line->GetPYLEdge()) return;
  double dx = 0.0, dy = 0.0, dz = 0.0;
  line->GetDirection(dx, dy, dz);
  // The line's direction after the motion. The projections below, (x * d) * d, are right for a
  // unit d.
  const KELMathVector d = ioTransformation * KELMathVector(dx, dy, dz);
  const double tol = GetDistanceTolerance();
  bool found = false;
  double best = 0.0;
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  for (int i = 1; i <= iFaces.Size(); ++i) {
    KEL3DSkFace* face = iFaces[i];
    auto* cone = face ? dynamic_cast<KEL3DSkVORCone*>(face->GetVORGeometry()) : nullptr;
    if (!cone) continue;
    KELMathTransformation coneMotion;
    cone->GetTransformation(coneMotion);
    KELFace* old = face->GetOldPYLFace();
    if (!old) {
      KELPYLNULL();
      continue;
    }
    KELSurface* surface = SurfaceOf(old);
    if (!surface) {
      KELPYLNULL();
      continue;
    }
    // A surface without an underlying one is no cone to correct against.
    KELSurface* basic = surface->GetBasicSurface();
    if (!basic || !basic->IsATypeOf(TC::Cone)) continue;
    // The apex is carried by the cone's own motion, which need not be the line's.
    const KELMathPoint apex = coneMotion * static_cast<KELCone*>(basic)->GetApex();
    bool bothAtApex = false;
    for (KEL3DSkVertex* vertex : {start, end}) {
      if (!vertex) {
        KELPYLNULL();
        continue;
      }
      KELVertex* oldVertex = vertex->GetOldPYLVertex();
      auto* oldPoint3D = oldVertex ? dynamic_cast<KELPoint*>(oldVertex->GetPoint()) : nullptr;
      KELMathPoint oldPoint;
      if (!oldPoint3D || !oldPoint3D->GetMathPoint(oldPoint)) continue;
      // q is where the line's motion takes the old end; p is where the solved vertex really lies.
      const KELMathPoint q = ioTransformation * oldPoint;
      KELMathPoint p;
      vertex->EvaluateGeometry(p);
      // Both are offsets from the apex along the line, so the sign of their product tells whether
      // q and p lie on the same side.
      const KELMathVector aD = ((q - apex) * d) * d, bD = ((p - apex) * d) * d;
      const double a = aD.GetNorm(), b = bD.GetNorm();
      // A correction is needed when the two lie on opposite sides, or when just one of them is at
      // the apex. With q at -3 and p at 5 along d the product is negative and the slide is 8,
      // which takes q to 5.
      if ((a >= tol && b >= tol && aD * bD < 0.0) || (a < tol && b >= tol) || (a >= tol && b < tol)) {
        const double delta = (p - q) * d;
        // Over all cones and ends the largest slide is kept, whatever its sign.
        if (!found || std::fabs(delta) > std::fabs(best)) {
          best = delta;
          found = true;
        }
      }
      if (a < tol && b < tol) bothAtApex = true;
    }
    // An end that is at the apex both before and after already fixes the line's place, so a slide
    // found so far, also from an earlier cone, is dropped.
    if (bothAtApex) found = false;
  }
  if (found) {
    // The slide is composed on the left: it acts after the motion, in whose result d was measured.
    ioTransformation = KELMathTransformation(best * d) * ioTransformation;
  }
}

// ---- the old curve carried ----

namespace {
// The range of a curve between the images of the old edge's two ends,
// ascending; false when either end is not on it.
bool RangeOn(KEL3DSkContainer* iContainer, KELGeoFactory* iFactory, KELCurve* iCurve, const KELMathPoint& iA,
             const KELMathPoint& iB, KELCrvLimits& oRange) {
  double t[2] = {0.0, 0.0};
  const KELMathPoint* points[2] = {&iA, &iB};
  const KELCrvLimits limits = iCurve->GetLimits();
  for (int i = 0; i < 2; ++i) {
    KELMathPoint point = *points[i];
    // The first search starts at the low limit and the second at the high one, so that on a closed
    // curve the coinciding ends have a chance of getting different parameters.
    KELCrvParam result(i == 0 ? limits.GetLowValue() : limits.GetHighValue(), iCurve), guess = result;
    KEL3DSkUtilities::ComputeParamOnCurve(iContainer->GetSoftwareConfiguration(), iFactory,
                                          iFactory->GetResolution(0), iCurve, point, result, guess);
    if (iCurve->EvalPoint(result.GetParam()).DistanceTo(point) > 10.0 * iFactory->GetResolution(0)) return false;
    t[i] = result.GetParam();
  }
  // Equal parameters give no stretch to work on. oRange is left untouched on each failure.
  if (!(std::fabs(t[1] - t[0]) > 0.0)) return false;
  oRange = KELCrvLimits(std::min(t[0], t[1]), std::max(t[0], t[1]), iCurve);
  return true;
}
}  // namespace

// True with oTransformed 0 hands back the old curve itself; true with 1 hands back a new curve and
// the motion that made it. On false there is no curve and the caller has to find the geometry
// another way. The steps are: motion from the VOR geometry, new surfaces of the faces, images of
// the p-curves, image of the curve, and merging of what that image does not hold yet.
bool KEL3DSkEdge::UseVORResultAndOldGeometry(KELEdge* iOldEdge, KELCurve*& ioCurve, short& ioOrientation,
                                             unsigned char& oTransformed, KELMathTransformation& oTransformation) {
  if (!iOldEdge) return KELPYLNULL(), false;
  oTransformed = 0;
  ioCurve = nullptr;
  ioOrientation = 2;
  short oldOrientation = 2;
  KELCurve* oldCurve = AsCurve(iOldEdge->GetCurve(&oldOrientation));
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitGeoFactory() : nullptr;
  KEL3DSkBody* body = GetCurrentBody();
  if (!body || !oldCurve || !factory) return KELPYLNULL(), false;
  KELCSGeometryLeaf* vor = ReadVORGeometry();
  if (!vor) return false;

  KELMathTransformation transformation;
  KELListPtrKEL3DSkFace faces;
  GetBoundFaces(faces);
  bool moved = false;
  auto* line = dynamic_cast<KEL3DSkVORLine*>(vor);
  auto* circle = dynamic_cast<KEL3DSkVORCircle*>(vor);
  if (line) {
    moved = line->IsMoved();
    if (moved) {
      line->GetTransformation(transformation);
      // The correction needs the bound faces, which is why they are collected before the motion is
      // read.
      AdaptTransfo(faces, transformation);
    }
  } else if (circle) {
    moved = circle->IsMoved();
    if (moved) circle->GetTransformation(transformation);
    double r = 0.0, cx = 0.0, cy = 0.0, cz = 0.0, nx = 0.0, ny = 0.0, nz = 0.0;
    // Only a recognised circle of some size is scaled about its centre.
    if (KEL3DSkUtilities::IsCircle(oldCurve, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr) &&
        r > GetEpsgForLengthTest()) {
      // A circle of radius 10 solved to 15 gives 1.5. The scaling stands on the right, so it acts
      // first, about the old centre; the centre stays put and then goes where the motion takes it.
      const double ratio = circle->GetNewRadius() / r;
      if (ratio > 0.0 && ratio != 1.0)
        transformation = transformation * KELMathTransformation(KELMathPoint(cx, cy, cz), ratio);
    }
  } else if (auto* curve = dynamic_cast<KEL3DSkVORCurve*>(vor)) {
    moved = curve->IsMoved();
    if (moved) curve->GetTransformation(transformation);
  }

  // The old faces with the surfaces that replace theirs.
  bool allPlanar = true;
  std::vector<FaceTriple> triples;
  for (int i = 1; i <= faces.Size(); ++i) {
    KEL3DSkFace* face = faces[i];
    KELFace* oldFace = face ? face->GetOldPYLFace() : nullptr;
    KELSurface* oldSurface = SurfaceOf(oldFace);
    if (!oldSurface) continue;
    if (KEL3DSkPlane* plane = face->Get3DSkPlane()) {
      bool support = false;
      // The plane must be one of the edge's own supports, as its geometry is about to stand in for
      // the old face's surface.
      for (int s = 1; s <= GetNbSurfaces() && !support; ++s) support = GetSurface(s) == plane;
      KELPlane* pylPlane = support ? plane->GetPYLPlane() : nullptr;
      if (!pylPlane) return KELPYLNULL(), false;
      triples.push_back({oldFace, oldSurface, pylPlane});
      continue;
    }
    allPlanar = false;
    KELSurface* surface = nullptr;
    face->UseVORResultAndOldGeometry(surface);
    // An old surface of another factory is carried onto its copy.
    surface = face->TakeSurfaceIntoTarget(surface);
    if (!surface) {
      surface = SurfaceOf(face->GetPYLFace());
      if (!surface) return KELPYLNULL(), false;
      // Surfaces are compared by pointer: a different object counts as moved, even if the edge's
      // own motion is the identity.
      moved = moved || surface != oldSurface;
      triples.push_back({oldFace, oldSurface, surface});
      continue;
    }
    if (surface != oldSurface) moved = true;
    if (moved && body->IsCanonicalExportCandidate(face)) {
      triples.push_back({oldFace, oldSurface, surface});
    } else if (surface != oldSurface && surface != face->GetNewPYLSurface()) {
      // A surface the face keeps for its own export must stay.
      factory->Remove(surface, 0);
    }
  }

  // Neither the edge nor a surface around it changed, so the old curve is reused as it is, without
  // a copy and with its orientation.
  if (!moved) {
    ioCurve = oldCurve;
    ioOrientation = oldOrientation;
    return true;
  }
  // A moved line between planes is made afresh from them.
  if (allPlanar && line) return false;

  KELSoftwareConfiguration* configuration = container->GetSoftwareConfiguration();
  // What follows relies on one ratio in all directions: a circle has to stay a circle, and the
  // cylinder's stretch is measured along a single axis.
  if (!configuration || !transformation.IsSimilitude()) return KELPYLNULL(), false;

  // First pass: each old p-curve carried onto its face's new surface with
  // the map of the surface's parameters.
  std::vector<KELPCurve*> olds, images;
  std::vector<KELSurface*> imageSurfaces;
  // Images of p-curves met again on a face with another new surface.
  std::vector<KELPCurve*> seconds;
  bool stop = false;
  // A seam bounds its face on both sides, each with its own p-curve.
  std::vector<std::pair<size_t, short>> uses;
  for (size_t i = 0; i < triples.size(); ++i) {
    // A seam on a cylinder gives the two uses (i, 1) and (i, -1), while the same edge on a face it
    // bounds once gives (i, 0), where 0 leaves the side to the face.
    if (triples[i].OldFace->GetEdgeSide(iOldEdge) == KELOrientationNone) {
      uses.emplace_back(i, 1);
      uses.emplace_back(i, -1);
    } else {
      uses.emplace_back(i, 0);
    }
  }
  for (size_t u = 0; u < uses.size() && !stop; ++u) {
    const FaceTriple& triple = triples[uses[u].first];
    const short side = uses[u].second;
    KELPCurve* pcurve = PCurveOnFace(iOldEdge, triple.OldFace, side);
    if (circle && pcurve) {
      const bool planar = triple.OldSurface->IsATypeOf(TC::Plane);
      // A circle is a p-circle on a plane and a p-line in the parameters of the other surfaces
      // handled here. A p-curve of another kind is exchanged for the recognised one where
      // possible, so that the image has the simple form too.
      const unsigned int expected = planar ? TC::PCircle : TC::PLine;
      if (!pcurve->IsATypeOf(expected)) {
        double r = 0.0, cx = 0.0, cy = 0.0, cz = 0.0, nx = 0.0, ny = 0.0, nz = 0.0;
        KELCurve* found = nullptr;
        KEL3DSkUtilities::IsCircle(oldCurve, r, cx, cy, cz, nx, ny, nz, &found, triple.OldSurface);
        KELPCurve* replacement = AsPCurve(found);
        // The replacement must lie on this very surface and, being a line, on the same side as the
        // original; otherwise the two p-curves of a seam could be confused.
        if (replacement && replacement->IsATypeOf(expected) && replacement->GetSurface() == triple.OldSurface &&
            (planar || KELZEBGeoIntUtilities::CheckIfSameSide(static_cast<KELPLine*>(replacement), pcurve)))
          pcurve = replacement;
      }
    }
    if (!pcurve) return KELPYLNULL(), false;
    bool again = false;
    if (auto at = std::find(olds.begin(), olds.end(), pcurve); at != olds.end()) {
      // A p-curve shared by two faces with the same new surface needs one image. With another new
      // surface it is carried again, but kept apart in seconds, since the second pass declares a
      // single image for each old p-curve.
      if (imageSurfaces[static_cast<size_t>(at - olds.begin())] == triple.NewSurface) continue;
      again = true;
    }
    // The surface is taken from the p-curve, as the map must start from the parameters in which
    // the p-curve is written.
    KELSurface* surface = pcurve->GetSurface();
    if (!surface) return KELPYLNULL(), false;
    KELTransfoManager manager(transformation, factory, KELTransfoManagerCopy, configuration);
    manager.SetNoCheckInAdd();
    // Giving the image here makes the manager put the p-curve on the known new surface instead of
    // copying the old one. The surface and its map have to be declared before the run.
    manager.Add(surface, triple.NewSurface);
    KELMathTransformation2D map;
    if (Compute2DTransformation(surface, triple.NewSurface, triple.OldFace, iOldEdge, transformation, map, side) != 0) {
      stop = true;
      continue;
    }
    manager.SetTransfoUV(surface, map);
    manager.Add(pcurve, nullptr);
    manager.Run();
    KELPCurve* image = AsPCurve(manager.ComputeImage(pcurve));
    if (!image) return KELPYLNULL(), false;
    if (again) {
      seconds.push_back(image);
    } else {
      olds.push_back(pcurve);
      images.push_back(image);
      imageSurfaces.push_back(image->GetSurface());
    }
  }
  if (stop) return KELPYLNULL(), false;

  // The old curve itself, its p-curves declared with their images and the
  // maps of their parameters.
  KELTransfoManager manager(transformation, factory, KELTransfoManagerCopy, configuration);
  manager.SetNoCheckInAdd();
  KELCurve* curve = nullptr;
  bool failed = false;
  try {
    for (size_t k = 0; k < olds.size(); ++k) {
      // With its p-curves declared beforehand, the image of an edge curve is built on the images
      // from the first pass. The map added for each tells how its parameters go over.
      manager.Add(olds[k], images[k]);
      KELMathTransformation1D map;
      Compute1DTransformation(olds[k], images[k], iOldEdge, transformation, map);
      manager.SetTransfoW(olds[k], map);
    }
    manager.Add(oldCurve, nullptr);
    manager.Run();
    curve = AsCurve(dynamic_cast<KELGeometry*>(manager.ComputeImage(oldCurve)));
    if (!curve) return KELPYLNULL(), false;
    // A plain old curve held its p-curves on the edge: its image takes the
    // carried ones, as the image of an edge curve holds them.
    std::vector<KELPCurve*> merges;
    if (!oldCurve->IsATypeOf(TC::EdgeCurve)) merges = images;
    merges.insert(merges.end(), seconds.begin(), seconds.end());
    // The carried ends of the edge limit each merge below to the stretch the edge really uses.
    const KELMathPoint a = transformation * oldCurve->EvalPoint(iOldEdge->GetStartParam());
    const KELMathPoint b = transformation * oldCurve->EvalPoint(iOldEdge->GetEndParam());
    for (KELPCurve* image : merges) {
      KELEdgeCurve* edgeCurve = curve->IsATypeOf(TC::EdgeCurve) ? static_cast<KELEdgeCurve*>(curve) : nullptr;
      if (!edgeCurve) {
        // The merge needs an edge curve to start from, so a plain image is wrapped first, over its
        // full limits and with orientation 1. Later rounds find the edge curve in place.
        edgeCurve = factory->CreateMergedCurve({curve}, {curve->GetLimits()}, {1}, 0.0);
        if (!edgeCurve) return KELPYLNULL(), false;
        curve = edgeCurve;
      }
      KELEdgeCurveComputation* computation =
          KELCreateEdgeCurveComputation(factory, configuration, edgeCurve, image);
      if (!computation) return KELPYLNULL(), false;
      // The stretches of both between the carried ends of the old edge.
      KELCrvLimits onCurve, onImage;
      // Limits are set as a pair or not at all: a range on one curve without its counterpart would
      // not describe the same stretch.
      if (RangeOn(container, factory, edgeCurve, a, b, onCurve) && RangeOn(container, factory, image, a, b, onImage))
        computation->SetLimits(onCurve, onImage);
      KELEdgeCurve* merged = nullptr;
      try {
        computation->Run();
        merged = computation->GetResult();
      } catch (KELError&) {
        // The error is held back so that the computation is removed first. The remaining p-curves
        // are still tried, and the failure is reported after the loop.
        failed = true;
      }
      computation->Remove();
      // The result may be the same edge curve, which must then not be removed. A new one takes its
      // place and becomes the base for the next p-curve.
      if (merged && merged != edgeCurve) {
        factory->Remove(edgeCurve, 0);
        curve = merged;
      }
    }
  } catch (KELError&) {
    // The images go in reverse order of their making. One that is the old p-curve itself belongs
    // to the old edge and stays.
    for (size_t k = images.size(); k-- > 0;)
      if (images[k] != olds[k]) factory->Remove(images[k], 1);
    throw;
  }
  if (failed) return KELPYLNULL(), false;
  // The motion and the flag are set only here, once nothing can fail any more, so a false result
  // does not come with a half-filled answer.
  oTransformation = transformation;
  oTransformed = 1;
  ioCurve = curve;
  ioOrientation = oldOrientation;
  return true;
}
