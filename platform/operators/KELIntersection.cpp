/*
 * Finds where two operands meet: two surfaces give curves, a curve with a surface gives points,
 * and two curves give points and overlapping stretches. The creation functions at the end store
 * the operands with their own limits, and the operand pointers they set decide which branch a run
 * takes and which setters take effect. Limits, start points and orientations count when given
 * before the run, which replaces all earlier results. Pairs made of planes and lines are solved in
 * closed form, other pairs go to OCCT, and the answers are held to the limits within the
 * operator's tolerance.
 */
#include "KELIntersection.h"

#include <ElCLib.hxx>
#include <Extrema_ExtCC.hxx>
#include <Extrema_ExtPC.hxx>
#include <GeomAPI_IntSS.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Line.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <IntCurveSurface_HInter.hxx>
#include <IntCurveSurface_IntersectionPoint.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

#include "KELCastByCode.h"
#include "KELCurve.h"
#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELSurface.h"
#include "occt/KELGeomOpOcct.h"
#include "occt/KELOcctGeometry.h"

namespace {
// Sine of the angle under which two planes or a line and a plane are
// parallel.
constexpr double KELParallelSine = 1e-10;
// Samples along a curve for the lying-on tests and for cutting a curve by
// the operands' boxes.
constexpr int KELLyingSamples = 16;
// One more point than this is tested, as both ends of the range are samples.
constexpr int KELBoxSamples = 64;
constexpr int KELBisections = 50;

// Two tests must hold: the point is within the tolerance of the surface, and the parameters of its
// nearest point are in the box. The same tolerance serves as a distance in space for the first and
// as slack in parameters for the second. The box's middle is handed to the search along with the
// point. A failed search counts as outside.
bool InsideBox(const KELSurface* iSurface, const KELSurLimits& iBox, const KELMathPoint& iPoint, double iTolerance) {
  const KELSurParam middle(0.5 * (iBox.GetULow() + iBox.GetUHigh()), 0.5 * (iBox.GetVLow() + iBox.GetVHigh()));
  KELSurParam uv;
  double distance = 0.0;
  if (!KELGeomOpOcct::NearestOnSurface(iSurface, iPoint, uv, &middle, &distance) || distance > iTolerance) return false;
  return iBox.Contains(uv.GetU(), uv.GetV(), iTolerance);
}

// The surface restricted to a box, in OCCT parameters.
Handle(Geom_Surface) Trimmed(const KELSurface* iSurface, const KELSurLimits& iBox) {
  // A surface without an OCCT counterpart gives a null handle, which the callers turn into an
  // error before they use it.
  const KELOcctSurface* occt = iSurface->GetOcctSurface();
  if (!occt || occt->Surface.IsNull()) return nullptr;
  // The scales lead from the modeller's parameters to OCCT's, so anything read back from the
  // trimmed surface must be divided by them, as RunCurveSurface does.
  double u1 = iBox.GetULow() * occt->UScale, u2 = iBox.GetUHigh() * occt->UScale;
  double v1 = iBox.GetVLow() * occt->VScale, v2 = iBox.GetVHigh() * occt->VScale;
  // A negative scale turns the bounds round, and the trimmed surface needs them in rising order.
  if (u1 > u2) std::swap(u1, u2);
  if (v1 > v2) std::swap(v1, v2);
  return new Geom_RectangularTrimmedSurface(occt->Surface, u1, u2, v1, v2);
}

// The 3D corners of a box, to bound unbounded curves.
void Corners(const KELSurface* iSurface, const KELSurLimits& iBox, std::vector<KELMathPoint>& ioPoints) {
  // Appends four points and keeps what is there, so the corners of two boxes can be gathered in
  // one list.
  for (double u : {iBox.GetULow(), iBox.GetUHigh()})
    for (double v : {iBox.GetVLow(), iBox.GetVHigh()}) ioPoints.push_back(iSurface->EvalPoint(u, v));
}

// The stretches of [iLow, iHigh] where iInside holds, found by samples and
// bisection.
template <class Inside>
void SampleStretches(Inside iInside, double iLow, double iHigh, std::vector<std::pair<double, double>>& oStretches) {
  // Halves the gap between a parameter that is inside and one that is outside, keeping one of each
  // kind throughout. The argument order matters: the inside one comes first.
  auto edge = [&](double in, double out) {
    for (int i = 0; i < KELBisections; ++i) {
      const double mid = 0.5 * (in + out);
      (iInside(mid) ? in : out) = mid;
    }
    // The inside end is returned, so a stretch's border itself passes iInside.
    return in;
  };
  double previous = iLow;
  // When the range starts inside, the first stretch is open from iLow and needs no bisection.
  bool previousIn = iInside(iLow), open = previousIn;
  double start = iLow;
  for (int i = 1; i <= KELBoxSamples; ++i) {
    // A range of [0, 128] is sampled every 2 units. A change is noticed when two neighbouring
    // samples differ, and bisection then places it between them.
    const double t = iLow + (iHigh - iLow) * i / KELBoxSamples;
    const bool in = iInside(t);
    if (in && !previousIn) {
      // Entering: the current sample is inside and the previous one outside, the reverse of the
      // leaving case below.
      start = edge(t, previous);
      open = true;
    } else if (!in && previousIn) {
      oStretches.push_back({start, edge(previous, t)});
      open = false;
    }
    previous = t;
    previousIn = in;
  }
  // A stretch still open after the last sample ends at iHigh, where that sample was inside.
  if (open) oStretches.push_back({start, iHigh});
}

// Narrows [ioLow, ioHigh] to the parameters of the line whose points
// project into the plane's box, within the tolerance; false when none do.
// The plane's parameters are lengths along its directions, so affine along
// the line.
bool ClipToBox(const KELMathPlane& iPlane, const KELSurLimits& iBox, const gp_Lin& iLine, double iTolerance,
               double& ioLow, double& ioHigh) {
  // The line's direction is a unit vector, so its parameter t is a length, and each plane
  // parameter along it is its value at the origin plus t times a speed.
  const KELMathPoint origin = KELFromOcct(iLine.Location());
  const KELMathVector along(iLine.Direction().X(), iLine.Direction().Y(), iLine.Direction().Z());
  double u0 = 0.0, v0 = 0.0;
  iPlane.Project(origin, &u0, &v0);
  const std::pair<double, double> speeds[2] = {{u0, along * iPlane.GetFirstDirection()},
                                               {v0, along * iPlane.GetSecondDirection()}};
  const std::pair<double, double> ranges[2] = {{iBox.GetULow(), iBox.GetUHigh()}, {iBox.GetVLow(), iBox.GetVHigh()}};
  for (int k = 0; k < 2; ++k) {
    const auto [at, speed] = speeds[k];
    const double low = ranges[k].first - iTolerance, high = ranges[k].second + iTolerance;
    // Without speed this parameter is constant along the line: it either rules the whole line out
    // or sets no bound. The test also keeps the divisions below from dividing by zero.
    if (speed == 0.0) {
      if (at < low || at > high) return false;
      continue;
    }
    // With at = 2, speed = -0.5 and a range of [0, 10], tolerance aside, enter is 4 and leave is
    // -16. The negative speed reverses them, and the swap gives [-16, 4].
    double enter = (low - at) / speed, leave = (high - at) / speed;
    if (enter > leave) std::swap(enter, leave);
    // The bounds are only ever narrowed, so calls for several boxes can follow each other on the
    // same pair. They may have changed even when the answer is false.
    ioLow = std::max(ioLow, enter);
    ioHigh = std::min(ioHigh, leave);
  }
  // Touching the box at a single parameter counts as missing it.
  return ioHigh > ioLow;
}

// The start points met on a stretch [a, b], each at its parameter held to
// the stretch: the lowest and the highest bound the curve when they are two
// different points.
class StartBounds {
 public:
  // Each extreme starts at the opposite end of the stretch, so that a start point strictly inside
  // becomes both the lowest and the highest until another one replaces it on one side.
  StartBounds(double iLow, double iHigh) : _Low(iLow), _High(iHigh), _LowParam(iHigh), _HighParam(iLow) {}
  void Take(size_t iIndex, double iParam) {
    // Callers search a little beyond the stretch, so a point found just outside is moved onto its
    // end here.
    const double t = std::clamp(iParam, _Low, _High);
    // The comparison is strict: of several points at the same parameter, the first one taken keeps
    // the position.
    if (t < _LowParam) {
      _LowParam = t;
      _LowIndex = static_cast<int>(iIndex);
    }
    if (t > _HighParam) {
      _HighParam = t;
      _HighIndex = static_cast<int>(iIndex);
    }
  }
  // The stretch they bound and their positions, or the stretch as it was
  // and -1, -1.
  void Settle(double& ioLow, double& ioHigh, int& oLowIndex, int& oHighIndex) const {
    oLowIndex = oHighIndex = -1;
    // On [0, 10], points 0 at 3 and 1 at 7 settle to [3, 7] with positions 0 and 1. Point 0 alone
    // at 3 holds both extremes, so the positions are equal and the stretch stays [0, 10].
    if (_LowIndex < 0 || _HighIndex < 0 || _LowIndex == _HighIndex) return;
    ioLow = _LowParam;
    ioHigh = _HighParam;
    oLowIndex = _LowIndex;
    oHighIndex = _HighIndex;
  }

 private:
  double _Low, _High;
  double _LowParam, _HighParam;
  int _LowIndex = -1, _HighIndex = -1;
};
}  // namespace

KELIntersection::KELIntersection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration)
    : KELGeometricOperator(iFactory, iConfiguration) {}

void KELIntersection::SetLimits(const KELSurLimits& iFirst, const KELSurLimits& iSecond) {
  // _Surface1 is set for the surface-surface form alone, so it tells that form from the others
  // here and in the other setters.
  if (!_Surface1 || !_Surface2) {
    KELPYLNULL();
    return;
  }
  _Box1 = iFirst;
  _Box2 = iSecond;
}

void KELIntersection::SetLimits(const KELCrvLimits& iCurve, const KELSurLimits& iSurface) {
  // Written as a negated comparison, the test also refuses limits that are not numbers. Equal low
  // and high values are accepted.
  if (!_Curve1 || !_Surface2 || !(iCurve.GetHighValue() >= iCurve.GetLowValue())) {
    KELPYLNULL();
    return;
  }
  _Limits1 = iCurve;
  _Box2 = iSurface;
}

void KELIntersection::SetLimits(const KELCrvLimits& iFirst, const KELCrvLimits& iSecond) {
  if (!_Curve1 || !_Curve2 || !(iFirst.GetHighValue() >= iFirst.GetLowValue()) ||
      !(iSecond.GetHighValue() >= iSecond.GetLowValue())) {
    KELPYLNULL();
    return;
  }
  _Limits1 = iFirst;
  _Limits2 = iSecond;
}

void KELIntersection::SetStartPoints(const KELSetOfSurParams& iOnFirst, const KELSetOfSurParams& iOnSecond) {
  // Equal counts are all that is checked here. Whether each pair is one place in space is tested
  // at the run, which throws when the two are further apart than the tolerance.
  if (!_Surface1 || iOnFirst.GetNumberOfPoints() != iOnSecond.GetNumberOfPoints()) {
    KELPYLNULL();
    return;
  }
  _Start1 = iOnFirst;
  _Start2 = iOnSecond;
}

void KELIntersection::SetOrientations(short iFirst, short iSecond) {
  // Each sign is checked by itself. A pair such as +1, +1 is stored and makes RunOperator throw.
  if (!_Surface1 || (iFirst != 1 && iFirst != -1) || (iSecond != 1 && iSecond != -1)) {
    KELPYLNULL();
    return;
  }
  _Orientation1 = iFirst;
  _Orientation2 = iSecond;
}

KELEdgeCurve* KELIntersection::GetCurve(int iPos) const {
  // Out of range is answered with null and without the soft assertion, unlike the point and
  // overlap getters.
  if (iPos < 1 || iPos > GetNumberOfCurves()) return nullptr;
  return _Curves[static_cast<size_t>(iPos - 1)].Result;
}

bool KELIntersection::GetCurveStatus(int iPos, int& oLow, int& oHigh) const {
  // On a false answer the two outputs are left as they were.
  if (iPos < 1 || iPos > GetNumberOfCurves()) return false;
  oLow = _Curves[static_cast<size_t>(iPos - 1)].Low;
  oHigh = _Curves[static_cast<size_t>(iPos - 1)].High;
  return true;
}

bool KELIntersection::GetPoint(int iPos, KELMathPoint& oPoint) const {
  if (iPos < 1 || iPos > GetNumberOfPoints()) {
    KELPYLNULL();
    return false;
  }
  oPoint = _Points[static_cast<size_t>(iPos - 1)].Place;
  return true;
}

bool KELIntersection::GetPointParams(int iPos, KELCrvParam& oOnFirst, KELSurParam& oOnSurface) const {
  // _Surface2 is null for two curves, so a point of that form is refused here instead of getting
  // surface parameters it does not have.
  if (iPos < 1 || iPos > GetNumberOfPoints() || !_Surface2) {
    KELPYLNULL();
    return false;
  }
  const Point& point = _Points[static_cast<size_t>(iPos - 1)];
  oOnFirst = KELCrvParam(point.OnFirst, _Curve1);
  oOnSurface = KELSurParam(point.U, point.V, _Surface2);
  return true;
}

bool KELIntersection::GetPointParams(int iPos, KELCrvParam& oOnFirst, KELCrvParam& oOnSecond) const {
  // The counterpart of the overload above: without a second curve there is no second curve
  // parameter to give.
  if (iPos < 1 || iPos > GetNumberOfPoints() || !_Curve2) {
    KELPYLNULL();
    return false;
  }
  const Point& point = _Points[static_cast<size_t>(iPos - 1)];
  oOnFirst = KELCrvParam(point.OnFirst, _Curve1);
  oOnSecond = KELCrvParam(point.OnSecond, _Curve2);
  return true;
}

// A point is known when both its place and its parameter on the first curve agree within the
// tolerance. A first curve that passes the same place at two distant parameters therefore keeps
// two points. The parameter on the second operand is not compared, so the first find decides it.
void KELIntersection::AddPoint(const KELMathPoint& iPoint, double iOnFirst, double iU, double iV, double iOnSecond) {
  // Tangent crossings and ends come back more than once.
  for (const Point& known : _Points)
    if (known.Place.DistanceTo(iPoint) <= GetTolerance() && std::fabs(known.OnFirst - iOnFirst) <= GetTolerance())
      return;
  _Points.push_back({iPoint, iOnFirst, iU, iV, iOnSecond});
}

int KELIntersection::RunOperator() {
  // Clearing everything first lets the operator run again with other limits. The curves of an
  // earlier run are just forgotten here, since they belong to the factory.
  _LyingOn = false;
  _Curves.clear();
  _Points.clear();
  _Overlaps.clear();
  // The order of the tests matters: _Surface2 is also set for two surfaces, so _Surface1 has to be
  // asked first.
  if (_Surface1) {
    // SetOrientations stores both signs together, so a zero first sign means that none were given
    // and there is nothing to compare.
    if (_Orientation1 && _Orientation2 != -_Orientation1) ThrowInconsistent("orientations of an intersection curve disagree");
    RunSurfaceSurface();
  } else if (_Surface2) {
    RunCurveSurface();
  } else {
    RunCurveCurve();
  }
  // Points are found in no particular order, such as crossings before ends. Sorting makes the
  // positions that GetPoint takes rise along the first curve.
  std::sort(_Points.begin(), _Points.end(), [](const Point& a, const Point& b) { return a.OnFirst < b.OnFirst; });
  return 0;
}

// Two planes are handed to RunPlanePlane. Any other pair goes through OCCT, and each raw curve is
// cut into stretches inside both boxes, turned to the asked direction, bounded by start points and
// merged with its p-curves. The turning comes before the start points, so that low and high refer
// to the final direction.
void KELIntersection::RunSurfaceSurface() {
  const double tolerance = GetTolerance();
  // The start points, as places of both surfaces at once.
  std::vector<KELMathPoint> starts;
  for (int k = 1; k <= _Start1.GetNumberOfPoints(); ++k) {
    KELSurParam on1, on2;
    _Start1.GetPoint(k, on1);
    _Start2.GetPoint(k, on2);
    const KELMathPoint p1 = _Surface1->EvalPoint(on1.GetU(), on1.GetV());
    if (p1.DistanceTo(_Surface2->EvalPoint(on2.GetU(), on2.GetV())) > tolerance)
      ThrowInconsistent("a start point is not the same place on both surfaces");
    // The order is kept, so index k - 1 in this list is the position, counted from 0, that
    // GetCurveStatus reports.
    starts.push_back(p1);
  }

  KELPlane* plane1 = KELCastByCode::As<KELPlane>(_Surface1);
  KELPlane* plane2 = KELCastByCode::As<KELPlane>(_Surface2);
  if (plane1 && plane2) {
    RunPlanePlane(*plane1, *plane2, starts);
    return;
  }

  // The raw curves, each with a parameter range to cut by the boxes.
  std::vector<std::pair<Handle(Geom_Curve), std::pair<double, double>>> raw;
  Handle(Geom_Surface) s1 = Trimmed(_Surface1, _Box1), s2 = Trimmed(_Surface2, _Box2);
  if (s1.IsNull() || s2.IsNull()) ThrowInconsistent("a surface has no evaluator");
  try {
    GeomAPI_IntSS intersection(s1, s2, tolerance);
    // An intersection that is not done leaves the result empty, whereas an OCCT exception becomes
    // an error of the operator.
    if (!intersection.IsDone()) return;
    for (int i = 1; i <= intersection.NbLines(); ++i) {
      Handle(Geom_Curve) line = intersection.Line(i);
      raw.push_back({line, {line->FirstParameter(), line->LastParameter()}});
    }
  } catch (const Standard_Failure&) {
    ThrowInconsistent("the surfaces could not be intersected");
  }

  std::vector<KELMathPoint> corners;
  Corners(_Surface1, _Box1, corners);
  Corners(_Surface2, _Box2, corners);
  for (auto& [curve, range] : raw) {
    double low = range.first, high = range.second;
    // An unbounded curve is bounded by the boxes' corners.
    if (Precision::IsInfinite(low) || Precision::IsInfinite(high)) {
      GeomAdaptor_Curve adaptor(curve);
      double tmin = Precision::Infinite(), tmax = -Precision::Infinite();
      for (const KELMathPoint& corner : corners) {
        // The corner's offset from the line's origin, projected on the unit direction, is the
        // parameter of its foot on the line. For other curve types a default line stands in, and
        // its values are dropped by the type test after the loop.
        const gp_Lin line = adaptor.GetType() == GeomAbs_Line ? adaptor.Line() : gp_Lin();
        const double t = gp_Vec(line.Location(), KELToOcct(corner)).Dot(gp_Vec(line.Direction()));
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
      }
      // A curve with an infinite end that is not a line cannot be bounded this way and is left
      // out.
      if (adaptor.GetType() != GeomAbs_Line) continue;
      low = std::max(low, tmin);
      high = std::min(high, tmax);
    }
    if (!(high > low)) continue;
    std::vector<std::pair<double, double>> stretches;
    const auto& bounded = curve;  // named apart: clang 14 cannot capture a structured binding
    SampleStretches(
        [&](double t) {
          // A point has to be inside both boxes at once, so one sampling gives the stretches
          // common to the two surfaces.
          const KELMathPoint p = KELFromOcct(bounded->Value(t));
          return InsideBox(_Surface1, _Box1, p, tolerance) && InsideBox(_Surface2, _Box2, p, tolerance);
        },
        low, high, stretches);
    for (auto [a, b] : stretches) {
      // This drops slivers: with a tolerance of 0.001, a stretch must span more than 0.000001 in
      // the curve's parameter to be kept.
      if (!(b - a > tolerance * 1e-3)) continue;
      Handle(Geom_Curve) oriented = curve;
      if (_Orientation1) {
        // The asked direction at the stretch's middle.
        const double mid = 0.5 * (a + b);
        gp_Pnt p;
        gp_Vec tangent;
        oriented->D1(mid, p, tangent);
        KELSurParam uv1, uv2;
        KELMathDirection n1, n2;
        KELGeomOpOcct::NearestOnSurface(_Surface1, KELFromOcct(p), uv1);
        KELGeomOpOcct::NearestOnSurface(_Surface2, KELFromOcct(p), uv2);
        if (!_Surface1->EvalNormal(uv1, n1) || !_Surface2->EvalNormal(uv2, n2))
          ThrowInconsistent("no normal where the surfaces meet");
        // The triple product tells whether the tangent runs with N1 ^ N2. With orientation 1 and a
        // product of -0.8 the curve runs against the asked direction and is reversed; with
        // orientation -1 it would stay.
        if (_Orientation1 * (KELFromOcct(tangent) * (n1 ^ n2)) < 0.0) {
          // Reversed gives a new curve and leaves the shared one alone, so the remaining
          // stretches, found in its parameters, stay valid.
          oriented = curve->Reversed();
          // The ends change places as well as values. On a circle, where u becomes 2 pi - u, the
          // stretch [1, 2] becomes about [4.283, 5.283]. Both values are computed before a and b
          // are overwritten.
          const double ra = curve->ReversedParameter(b), rb = curve->ReversedParameter(a);
          a = ra;
          b = rb;
        }
      }
      // The start points on the stretch bound it.
      StartBounds bounds(a, b);
      for (size_t k = 0; k < starts.size(); ++k) {
        // The search range is wider than the stretch by the tolerance at each end, so a start
        // point slightly past an end is still found; StartBounds then moves it onto the end.
        GeomAdaptor_Curve adaptor(oriented, a - tolerance, b + tolerance);
        Extrema_ExtPC extrema(KELToOcct(starts[k]), adaptor, 1e-12);
        if (!extrema.IsDone()) continue;
        for (int e = 1; e <= extrema.NbExt(); ++e)
          if (extrema.SquareDistance(e) <= tolerance * tolerance) bounds.Take(k, extrema.Point(e).Parameter());
      }
      int lowIndex = -1, highIndex = -1;
      bounds.Settle(a, b, lowIndex, highIndex);
      KELCurve* made = KELGeomOpOcct::MakeCurve(GetFactory(), oriented, a, b);
      if (!made) ThrowInconsistent("an intersection curve could not be made");
      KELCrvLimits limits;
      // From here on the made curve's own limits are used rather than a and b, because the
      // p-curves and the merge work with its parameters.
      made->GetLimits(limits);
      std::vector<KELCurve*> members{made};
      std::vector<KELCrvLimits> memberLimits{limits};
      for (KELSurface* surface : {_Surface1, _Surface2}) {
        KELPCurve* pcurve = nullptr;
        if (dynamic_cast<KELPlane*>(surface) && dynamic_cast<KELLine*>(made)) {
          // A line on a plane is a p-line, exactly.
          KELSurParam start, end;
          KELGeomOpOcct::NearestOnSurface(surface, made->EvalPoint(limits.GetLowValue()), start);
          KELGeomOpOcct::NearestOnSurface(surface, made->EvalPoint(limits.GetHighValue()), end);
          pcurve = GetFactory()->CreatePLine(surface, start, end);
        } else {
          // Other pairs get a p-curve fitted to the curve over its limits within the tolerance.
          pcurve = KELGeomOpOcct::FitPCurve(GetFactory(), surface, made, limits.GetLowValue(), limits.GetHighValue(),
                                            tolerance, 0);
        }
        // A missing p-curve is not an error: the curve is kept with the members it has.
        if (!pcurve) continue;
        members.push_back(pcurve);
        memberLimits.push_back(pcurve->GetLimits());
      }
      // The curve itself is the first member, followed by the p-curves in operand order. Both
      // lists grow together, so each limit stays beside its member.
      KeepCurve(members, memberLimits, lowIndex, highIndex);
    }
  }
}

void KELIntersection::RunPlanePlane(const KELPlane& iPlane1, const KELPlane& iPlane2,
                                    const std::vector<KELMathPoint>& iStarts) {
  const double tolerance = GetTolerance();
  // Two planes meet along N1 ^ N2 through the point nearest both origins.
  const KELMathPlane& p1 = iPlane1.GetMathPlane();
  const KELMathPlane& p2 = iPlane2.GetMathPlane();
  const KELMathVector n1 = p1.GetNormal(), n2 = p2.GetNormal();
  // With unit normals the length of this product is the sine of the angle between the planes,
  // which the next test compares.
  const KELMathVector d = n1 ^ n2;
  if (d.GetNorm() <= KELParallelSine) {
    // Parallel planes coincide when the origin of one is within the tolerance of the other. The
    // boxes play no part in this, and parallel planes at a distance give neither a curve nor the
    // lying-on answer.
    _LyingOn = std::fabs(p2.GetSignedDistance(p1.GetOrigin())) <= tolerance;
    return;
  }
  // The signed distances of the two planes from the default point, each along its own normal.
  const double h1 = n1 * (p1.GetOrigin() - KELMathPoint()), h2 = n2 * (p2.GetOrigin() - KELMathPoint());
  const double g = n1 * n2, det = 1.0 - g * g;
  // The point is a combination of both normals that satisfies both plane equations. With n1 = (0,
  // 0, 1), h1 = 0, n2 = (0.6, 0, 0.8) and h2 = 0.36, g is 0.8 and det 0.36. The factors are -0.8
  // and 1, which gives (0.6, 0, 0), and its product with n2 is again 0.36. The parallel test above
  // keeps det from vanishing.
  const KELMathPoint origin = KELMathPoint() + ((h1 - h2 * g) / det) * n1 + ((h2 - h1 * g) / det) * n2;
  // gp_Dir normalises d, so the line's parameters are lengths, as ClipToBox needs.
  const gp_Lin line(KELToOcct(origin), gp_Dir(KELToOcct(d)));

  // The unbounded line is first bounded by the boxes' corners, then cut by
  // each box, a parallelogram in space, along one stretch.
  double tmin = Precision::Infinite(), tmax = -Precision::Infinite();
  const std::pair<const KELSurface*, const KELSurLimits*> boxes[2] = {{_Surface1, &_Box1}, {_Surface2, &_Box2}};
  for (const auto& [surface, box] : boxes)
    for (double u : {box->GetULow(), box->GetUHigh()})
      for (double v : {box->GetVLow(), box->GetVHigh()}) {
        const double t = gp_Vec(line.Location(), KELToOcct(surface->EvalPoint(u, v))).Dot(gp_Vec(line.Direction()));
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
      }
  double a = std::max(-Precision::Infinite(), tmin), b = std::min(Precision::Infinite(), tmax);
  // The calls run from left to right, each narrowing a and b further, and the first miss ends the
  // chain. The sliver test therefore sees the stretch common to both boxes.
  if (!(b > a) || !ClipToBox(p1, _Box1, line, tolerance, a, b) || !ClipToBox(p2, _Box2, line, tolerance, a, b) ||
      !(b - a > tolerance * 1e-3))
    return;

  KELGeomOpOcct::PlaneFrame frames[2];
  // The frames are fetched once because several feet are taken on each plane below; a plane
  // without a frame falls back to NearestOnSurface.
  const bool framed[2] = {KELGeomOpOcct::GetPlaneFrame(&iPlane1, frames[0]),
                          KELGeomOpOcct::GetPlaneFrame(&iPlane2, frames[1])};
  // A point's foot on either plane, as NearestOnSurface gives it.
  auto foot = [&](int iWhich, const KELMathPoint& iPoint) {
    // iWhich is 0 for the first surface and 1 for the second, matching the order of frames and
    // framed.
    KELSurface* surface = iWhich ? _Surface2 : _Surface1;
    KELSurParam uv;
    if (!framed[iWhich]) {
      KELGeomOpOcct::NearestOnSurface(surface, iPoint, uv);
      return uv;
    }
    double u = 0.0, v = 0.0;
    KELGeomOpOcct::PlaneFoot(frames[iWhich], iPoint, u, v);
    return KELSurParam(u, v, surface);
  };

  gp_Lin oriented = line;
  if (_Orientation1) {
    // The asked direction at the stretch's middle.
    gp_Pnt p;
    gp_Vec tangent;
    ElCLib::LineD1(0.5 * (a + b), line.Position(), p, tangent);
    KELMathDirection m1, m2;
    if (!_Surface1->EvalNormal(foot(0, KELFromOcct(p)), m1) || !_Surface2->EvalNormal(foot(1, KELFromOcct(p)), m2))
      ThrowInconsistent("no normal where the surfaces meet");
    if (_Orientation1 * (KELFromOcct(tangent) * (m1 ^ m2)) < 0.0) {
      // The reversed line's parameter is the opposite.
      oriented = line.Reversed();
      // A stretch [2, 5] becomes [-5, -2], which keeps the low end below the high one.
      const double ra = -b, rb = -a;
      a = ra;
      b = rb;
    }
  }
  // The start points on the stretch bound it.
  StartBounds bounds(a, b);
  for (size_t k = 0; k < iStarts.size(); ++k) {
    double t = 0.0;
    // The foot is looked for on the line as oriented, so the parameters handed to Take are in the
    // same sense as a and b.
    if (KELGeomOpOcct::FootOnLine(oriented, a - tolerance, b + tolerance, iStarts[k], tolerance, t)) bounds.Take(k, t);
  }
  int lowIndex = -1, highIndex = -1;
  bounds.Settle(a, b, lowIndex, highIndex);
  KELLine* made = KELGeomOpOcct::MakeLine(GetFactory(), oriented, a, b);
  if (!made) ThrowInconsistent("an intersection curve could not be made");
  KELCrvLimits limits;
  made->GetLimits(limits);
  // The line and a p-line on each plane.
  std::vector<KELCurve*> members;
  std::vector<KELCrvLimits> memberLimits;
  members.reserve(3);
  memberLimits.reserve(3);
  members.push_back(made);
  memberLimits.push_back(limits);
  // A line on a plane is a p-line, exactly.
  const KELMathPoint start = made->EvalPoint(limits.GetLowValue()), end = made->EvalPoint(limits.GetHighValue());
  for (int which = 0; which < 2; ++which) {
    KELPCurve* pcurve =
        GetFactory()->CreatePLine(which ? _Surface2 : _Surface1, foot(which, start), foot(which, end));
    if (!pcurve) continue;
    members.push_back(pcurve);
    memberLimits.push_back(pcurve->GetLimits());
  }
  KeepCurve(members, memberLimits, lowIndex, highIndex);
}

void KELIntersection::KeepCurve(const std::vector<KELCurve*>& iMembers, const std::vector<KELCrvLimits>& iLimits,
                                int iLow, int iHigh) {
  // The sign 1 for every member says that all run the same way, so each p-curve has to be made
  // from the curve's low end to its high end, as both callers do.
  KELEdgeCurve* result =
      GetFactory()->CreateMergedCurve(iMembers, iLimits, std::vector<short>(iMembers.size(), 1), GetTolerance());
  if (!result) ThrowInconsistent("an intersection curve could not be merged with its p-curves");
  // The start positions belong to the low and high ends of the curve as it was made, after any
  // reversal.
  _Curves.push_back({result, iLow, iHigh});
}

// First asks whether the curve lies on the surface, and looks for crossings when at least one
// sample is off it or outside the box.
void KELIntersection::RunCurveSurface() {
  const double tolerance = GetTolerance();
  const double low = _Limits1.GetLowValue(), high = _Limits1.GetHighValue();
  bool lying = true;
  // The loop tests 17 points including both ends, every 0.5 on limits of [0, 8], and stops at the
  // first that fails.
  for (int i = 0; i <= KELLyingSamples && lying; ++i)
    lying = InsideBox(_Surface2, _Box2, _Curve1->EvalPoint(low + (high - low) * i / KELLyingSamples), tolerance);
  if (lying) {
    _LyingOn = true;
    return;
  }
  auto* line = dynamic_cast<KELLine*>(_Curve1);
  auto* plane = dynamic_cast<KELPlane*>(_Surface2);
  if (line && plane) {
    // Closed form: the line's parameter where it crosses the plane.
    const KELMathPlane& math = plane->GetMathPlane();
    // For unit vectors this is the sine of the angle between line and plane, and also how fast the
    // signed distance changes along the line.
    const double speed = line->GetDirection() * math.GetNormal();
    // A line this close to parallel has no usable crossing, and one lying in the box was already
    // answered above.
    if (std::fabs(speed) <= KELParallelSine) return;
    // From a signed distance of 6 with speed -0.5 the line reaches the plane at t = 12.
    const double t = -math.GetSignedDistance(line->GetOrigin()) / speed;
    if (t < low - tolerance || t > high + tolerance) return;
    const KELMathPoint point = line->GetOrigin() + t * line->GetDirection();
    double u = 0.0, v = 0.0;
    math.Project(point, &u, &v);
    // The stored parameter is clamped to the curve's limits, while the place remains the computed
    // crossing, which may lie up to the tolerance past an end.
    if (_Box2.Contains(u, v, tolerance)) AddPoint(point, std::clamp(t, low, high), u, v, 0.0);
    return;
  }
  const KELOcctSurface* occt = _Surface2->GetOcctSurface();
  Handle(Geom_Surface) trimmed = Trimmed(_Surface2, _Box2);
  // This test also covers occt: Trimmed gives a null handle when that pointer is null, so it has
  // to come before the scales are read below.
  if (trimmed.IsNull()) ThrowInconsistent("the surface has no evaluator");
  try {
    IntCurveSurface_HInter intersection;
    intersection.Perform(KELGeomOpOcct::CurveAdaptor(_Curve1, low, high), new GeomAdaptor_Surface(trimmed));
    if (!intersection.IsDone()) return;
    for (int i = 1; i <= intersection.NbPoints(); ++i) {
      const IntCurveSurface_IntersectionPoint& found = intersection.Point(i);
      const double t = found.W();
      // Undoes the scaling of Trimmed, because both _Box2 and the stored parameters are in the
      // modeller's terms.
      const double u = found.U() / occt->UScale, v = found.V() / occt->VScale;
      if (t < low - tolerance || t > high + tolerance || !_Box2.Contains(u, v, tolerance)) continue;
      AddPoint(KELFromOcct(found.Pnt()), std::clamp(t, low, high), u, v, 0.0);
    }
  } catch (const Standard_Failure&) {
    ThrowInconsistent("the curve and the surface could not be intersected");
  }
}

// Settles the whole-curve case first, then overlaps, then crossings and finally ends. Overlaps
// have to come before CrossCurves and the end tests, which use them to reject points.
void KELIntersection::RunCurveCurve() {
  const double tolerance = GetTolerance();
  const double low1 = _Limits1.GetLowValue(), high1 = _Limits1.GetHighValue();
  const double low2 = _Limits2.GetLowValue(), high2 = _Limits2.GetHighValue();
  std::vector<double> on;
  bool lying = true;
  for (int i = 0; i <= KELLyingSamples && lying; ++i) {
    KELGeomOpOcct::InvertOnCurve(_Curve2, _Curve1->EvalPoint(low1 + (high1 - low1) * i / KELLyingSamples), low2, high2,
                                 tolerance, on);
    lying = !on.empty();
  }
  if (lying) {
    _LyingOn = true;
    std::vector<double> ends[2];
    for (int k = 0; k < 2; ++k)
      KELGeomOpOcct::InvertOnCurve(_Curve2, _Curve1->EvalPoint(k ? high1 : low1), low2, high2, tolerance, ends[k]);
    // The second pair follows the ends of the first curve, so it falls when the curves run in
    // opposite directions, for example from 5 down to 1. Where an end has several parameters on
    // the second curve, the first in the list is taken.
    _Overlaps.push_back({low1, high1, ends[0].front(), ends[1].front()});
    return;
  }
  FindOverlaps(tolerance);
  auto* line1 = dynamic_cast<KELLine*>(_Curve1);
  auto* line2 = dynamic_cast<KELLine*>(_Curve2);
  if (line1 && line2) {
    // Closed form: the nearest points of two lines; parallel lines meet at
    // most at their ends, which the end tests below find.
    const KELMathVector d1 = line1->GetDirection(), d2 = line2->GetDirection(), w = line1->GetOrigin() - line2->GetOrigin();
    // b is the cosine of the angle between the lines, so det is the square of its sine. The limit
    // below thus corresponds to an angle of about 0.00001 radians.
    const double b = d1 * d2, det = 1.0 - b * b;
    if (det > KELParallelSine) {
      // For a line from (0, 0, 0) along x and one from (3, -2, 0) along y, w is (-3, 2, 0) and b
      // is 0. That gives t1 = 3 and t2 = 2, and both points are (3, 0, 0).
      const double t1 = (b * (d2 * w) - d1 * w) / det, t2 = (d2 * w - b * (d1 * w)) / det;
      const KELMathPoint p1 = line1->GetOrigin() + t1 * d1, p2 = line2->GetOrigin() + t2 * d2;
      // Skew lines fail the distance test. The limits are widened by the tolerance, so a meeting
      // at an end is accepted here too.
      if (p1.DistanceTo(p2) <= tolerance && t1 >= low1 - tolerance && t1 <= high1 + tolerance &&
          t2 >= low2 - tolerance && t2 <= high2 + tolerance)
        AddPoint(p1, std::clamp(t1, low1, high1), 0.0, 0.0, std::clamp(t2, low2, high2));
      // Lines that are not parallel have one pair of nearest points, so the end tests are skipped
      // whether or not it was accepted.
      return;
    }
  } else {
    CrossCurves(low1, high1, low2, high2, tolerance);
  }
  // Curves that touch at an end give no extremum there.
  for (double t : {low1, high1}) {
    // Each end of the first curve is looked up on the second. An end already found as a crossing
    // is dropped by AddPoint.
    KELGeomOpOcct::InvertOnCurve(_Curve2, _Curve1->EvalPoint(t), low2, high2, tolerance, on);
    for (double s : on)
      if (!InOverlap(t, tolerance)) AddPoint(_Curve1->EvalPoint(t), t, 0.0, 0.0, s);
  }
  for (double s : {low2, high2}) {
    // The roles are exchanged, but the place is still evaluated on the first curve and the overlap
    // test still uses its parameter.
    KELGeomOpOcct::InvertOnCurve(_Curve1, _Curve2->EvalPoint(s), low1, high1, tolerance, on);
    for (double t : on)
      if (!InOverlap(t, tolerance)) AddPoint(_Curve1->EvalPoint(t), t, 0.0, 0.0, s);
  }
}

void KELIntersection::CrossCurves(double iLow1, double iHigh1, double iLow2, double iHigh2, double iTolerance) {
  try {
    Handle(Adaptor3d_Curve) a1 = KELGeomOpOcct::CurveAdaptor(_Curve1, iLow1, iHigh1);
    Handle(Adaptor3d_Curve) a2 = KELGeomOpOcct::CurveAdaptor(_Curve2, iLow2, iHigh2);
    // The extrema are pairs of points where the distance is stationary, so they include near
    // misses and farthest points as well as crossings.
    Extrema_ExtCC extrema(*a1, *a2, iLow1, iHigh1, iLow2, iHigh2, 1e-12, 1e-12);
    if (extrema.IsDone() && !extrema.IsParallel())
      for (int i = 1; i <= extrema.NbExt(); ++i) {
        // Squares are compared on both sides: a tolerance of 0.001 admits squared distances up to
        // 0.000001.
        if (extrema.SquareDistance(i) > iTolerance * iTolerance) continue;
        Extrema_POnCurv p1, p2;
        extrema.Points(i, p1, p2);
        if (InOverlap(p1.Parameter(), iTolerance)) continue;
        // The place is halfway between the two curves, so it is at most half the tolerance from
        // either.
        const KELMathPoint middle = KELFromOcct(p1.Value()) + 0.5 * (KELFromOcct(p2.Value()) - KELFromOcct(p1.Value()));
        AddPoint(middle, p1.Parameter(), 0.0, 0.0, p2.Parameter());
      }
  } catch (const Standard_Failure&) {
    ThrowInconsistent("the curves could not be intersected");
  }
}

void KELIntersection::FindOverlaps(double iTolerance) {
  const double low1 = _Limits1.GetLowValue(), high1 = _Limits1.GetHighValue();
  const double low2 = _Limits2.GetLowValue(), high2 = _Limits2.GetHighValue();
  // An overlap runs between the first's ends and the second's ends seen on
  // the first: between two such breaks the first lies on the second all
  // along or nowhere (apart from crossings), which its middle tells.
  std::vector<double> breaks{low1, high1}, on;
  for (double s : {low2, high2}) {
    // For a first curve on [0, 10] whose partner starts at 4 and runs on past 10, the breaks are
    // 0, 4 and 10. The piece [0, 4] fails the tests below and [4, 10] becomes the overlap.
    KELGeomOpOcct::InvertOnCurve(_Curve1, _Curve2->EvalPoint(s), low1, high1, iTolerance, on);
    breaks.insert(breaks.end(), on.begin(), on.end());
  }
  // The looked-up parameters come after both ends of the first curve, and the loop needs
  // neighbours in rising order. Equal breaks may remain and form empty pieces, which are skipped.
  std::sort(breaks.begin(), breaks.end());
  auto lies = [&](double t, double& oOnSecond) {
    KELGeomOpOcct::InvertOnCurve(_Curve2, _Curve1->EvalPoint(t), low2, high2, iTolerance, on);
    if (on.empty()) return false;
    oOnSecond = on.front();
    return true;
  };
  for (size_t i = 0; i + 1 < breaks.size(); ++i) {
    const double a = breaks[i], b = breaks[i + 1];
    // Both conditions are needed: the ends of a closed curve share one place although the piece
    // between them is long, and such a piece must still be tested.
    if (_Curve1->EvalPoint(a).DistanceTo(_Curve1->EvalPoint(b)) <= iTolerance && b - a <= iTolerance) continue;
    double sa = 0.0, sb = 0.0, unused = 0.0;
    bool all = true;
    // Three inner points are asked, so a mere crossing at the middle does not pass for an overlap.
    for (double f : {0.25, 0.5, 0.75}) all = all && lies(a + f * (b - a), unused);
    // The ends must lie on the second curve too, as their parameters there complete the overlap.
    if (!all || !lies(a, sa) || !lies(b, sb)) continue;
    // A piece that begins where the last overlap ended extends it. With breaks 0, 4 and 10 and
    // both pieces lying on the second curve, the result is one overlap [0, 10] that keeps its low
    // values and takes new high ones.
    if (!_Overlaps.empty() && std::fabs(_Overlaps.back().High1 - a) <= iTolerance) {
      _Overlaps.back().High1 = b;
      _Overlaps.back().High2 = sb;
    } else {
      _Overlaps.push_back({a, b, sa, sb});
    }
  }
}

bool KELIntersection::InOverlap(double iOnFirst, double iTolerance) const {
  // The stretch is widened by the tolerance, so its own ends are not reported again as points.
  for (const Overlap& o : _Overlaps)
    if (iOnFirst >= o.Low1 - iTolerance && iOnFirst <= o.High1 + iTolerance) return true;
  return false;
}

bool KELIntersection::GetOverlap(int iPos, KELCrvParam& oLowOnFirst, KELCrvParam& oHighOnFirst,
                                 KELCrvParam& oLowOnSecond, KELCrvParam& oHighOnSecond) const {
  if (iPos < 1 || iPos > GetNumberOfOverlaps()) {
    KELPYLNULL();
    return false;
  }
  const Overlap& o = _Overlaps[static_cast<size_t>(iPos) - 1];
  // The stored numbers are paired with their curves here, so the operands must still exist when
  // results are read.
  oLowOnFirst = KELCrvParam(o.Low1, _Curve1);
  oHighOnFirst = KELCrvParam(o.High1, _Curve1);
  oLowOnSecond = KELCrvParam(o.Low2, _Curve2);
  oHighOnSecond = KELCrvParam(o.High2, _Curve2);
  return true;
}

KELIntersection* KELCreateIntersection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                       KELSurface* iFirst, KELSurface* iSecond, int) {
  // The configuration is not checked, and the last argument has no effect on the result.
  if (!iFactory || !iFirst || !iSecond) {
    KELPYLNULL();
    return nullptr;
  }
  auto* intersection = new KELIntersection(iFactory, iConfiguration);
  // The operator keeps plain pointers to its operands and does not take them over.
  intersection->_Surface1 = iFirst;
  intersection->_Surface2 = iSecond;
  // Each surface's own limits serve as the box until SetLimits replaces them.
  iFirst->GetLimits(intersection->_Box1);
  iSecond->GetLimits(intersection->_Box2);
  return intersection;
}

KELIntersection* KELCreateIntersection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                       KELCurve* iCurve, KELSurface* iSurface, int) {
  if (!iFactory || !iCurve || !iSurface) {
    KELPYLNULL();
    return nullptr;
  }
  auto* intersection = new KELIntersection(iFactory, iConfiguration);
  intersection->_Curve1 = iCurve;
  // The surface goes into the second place although it is the only one. _Surface1 stays null,
  // which is how RunOperator recognises this form.
  intersection->_Surface2 = iSurface;
  iCurve->GetLimits(intersection->_Limits1);
  iSurface->GetLimits(intersection->_Box2);
  return intersection;
}

KELIntersection* KELCreateIntersection(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                       KELCurve* iFirst, KELCurve* iSecond, int) {
  if (!iFactory || !iFirst || !iSecond) {
    KELPYLNULL();
    return nullptr;
  }
  auto* intersection = new KELIntersection(iFactory, iConfiguration);
  intersection->_Curve1 = iFirst;
  // With both surface pointers left null, RunOperator falls through to the curve-curve branch.
  intersection->_Curve2 = iSecond;
  iFirst->GetLimits(intersection->_Limits1);
  iSecond->GetLimits(intersection->_Limits2);
  return intersection;
}
