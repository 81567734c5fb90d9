#include "KELZEBGeoCreateCircle.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCircle.h"
#include "KELCrvParam.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELGeoFactoryProtected.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELPCircle.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELTopData.h"
#include "KELTopHiddenSeamCellDecorator.h"
#include "KELTopologicalBasic.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBStreamUtilities.h"

namespace {
constexpr int KELRunFailed = 1;
constexpr short KELCircleRecordVersion = 3;
constexpr double KELPi = std::numbers::pi;
// The construction's own placeholder for a radius the host never gave.
constexpr double KELNoRadius = -99.0;
// The scale check keeps a circle within this share of the scale length.
constexpr double KELScaleShare = 0.1;
// The arc's end vertices are looked for within this squared distance.
constexpr double KELEndSearchSquare = 100.0;
constexpr short KELDomainDescriptor = 3;
constexpr int KELBodyDomainMode = 3;

bool IsFinite(double iValue) { return std::isfinite(iValue); }
bool IsFinite(const KELMathPoint& iPoint) {
  return std::isfinite(iPoint.GetX()) && std::isfinite(iPoint.GetY()) && std::isfinite(iPoint.GetZ());
}
bool IsFinite(const KELMathVector& iVector) {
  return std::isfinite(iVector.GetX()) && std::isfinite(iVector.GetY()) && std::isfinite(iVector.GetZ());
}
bool HasNaN(const KELMathPoint& iPoint) {
  return std::isnan(iPoint.GetX()) || std::isnan(iPoint.GetY()) || std::isnan(iPoint.GetZ());
}

// Angle 0 of a full circle: the normal crossed with the axis it is the
// farther from (Y on a tie), not made unit.
KELMathVector ReferenceOf(const KELMathVector& iNormal) {
  const KELMathVector x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0);
  return std::abs(iNormal * y) > std::abs(iNormal * x) ? iNormal ^ x : iNormal ^ y;
}

KELMathVector Unit(const KELMathVector& iVector) {
  const double norm = iVector.GetNorm();
  return norm > 0.0 ? (1.0 / norm) * iVector : iVector;
}

// A refused creation takes what it left with it: nothing newer than now
// stays in the factory.
auto Refusal(KELGeoFactory* iFactory) {
  const int mark = iFactory->GetLastTag();
  return [iFactory, mark] {
    KELPYLNULL();
    iFactory->RemoveUnusedNewerThan(mark, true);
    return KELRunFailed;
  };
}
}  // namespace

// A failure after the model changed: the run protocol's undo action takes
// the whole run back, the merges with it.
void KELZEBGeoCreateCircleExt::FailAfterChange(const char* iWhat) {
  KELThrow(KELError("KELZEBGeoCreateCircle", iWhat, 1));
}

KELZEBGeoCreateCircleExt::KELZEBGeoCreateCircleExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iContainer, iTopData),
      _Radius(KELNoRadius),
      _Surfacic(0),
      _Preview(0),
      _SmartGeometry(0),
      _Type(KELZEBCircleFromCenter),
      _CircleRadius(KELNoRadius),
      _StartAngle(0.0),
      _EndAngle(0.0),
      _Merged(0) {}

KELZEBGeoCreateCircleExt::KELZEBGeoCreateCircleExt(KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iTopData),
      _Radius(KELNoRadius),
      _Surfacic(0),
      _Preview(0),
      _SmartGeometry(0),
      _Type(KELZEBCircleFromCenter),
      _CircleRadius(KELNoRadius),
      _StartAngle(0.0),
      _EndAngle(0.0),
      _Merged(0) {}

const char* KELZEBGeoCreateCircleExt::GetOperatorId() {
  return KELZEBGeoCreateCircle::GetDefaultOperatorId()->CastToCharPtr();
}

void KELZEBGeoCreateCircleExt::GetPreview(KELMathPoint& oCenter, KELMathVector& oNormal, KELMathVector& oReference,
                                          double& oStart, double& oEnd, double& oRadius) const {
  oCenter = _CircleCenter;
  oNormal = _CircleNormal;
  oReference = _AngleReference;
  oStart = _StartAngle;
  oEnd = _EndAngle;
  oRadius = _CircleRadius;
}

// ---- the circle's values ----

bool KELZEBGeoCreateCircleExt::ComputeCircle(bool& oOutOfScale) {
  oOutOfScale = false;
  if (_Type == KELZEBCircleFromCenter) {
    KELMathVector normal = _Normal;
    KELMathPoint centre = _Center;
    double radius = _Radius;
    // A zero normal gives no plane.
    if (!IsFinite(normal) || !(normal.GetNorm() > 0.0) || HasNaN(centre) || std::isnan(radius)) return false;
    // Out of every model's reach: a path's mapping would make it a NaN.
    if (!IsFinite(centre) || !std::isfinite(radius)) return oOutOfScale = true, false;
    // Half-mapped input is no circle.
    if (FAILED(TransformInput(normal)) || FAILED(TransformInput(centre)) || FAILED(TransformInput(radius)))
      return KELPYLNULL(), false;
    _CircleCenter = centre;
    _CircleNormal = normal;
    _CircleRadius = radius;
    _AngleReference = ReferenceOf(normal);
    _StartAngle = -KELPi;
    _EndAngle = KELPi;
    return true;
  }
  if (_Type != KELZEBCircleThroughThreePoints) return false;
  KELMathPoint p1 = _Point1, p2 = _Point2, p3 = _Point3;
  if (HasNaN(p1) || HasNaN(p2) || HasNaN(p3)) return false;
  if (!IsFinite(p1) || !IsFinite(p2) || !IsFinite(p3)) return oOutOfScale = true, false;
  if (FAILED(TransformInput(p1)) || FAILED(TransformInput(p2)) || FAILED(TransformInput(p3)))
    return KELPYLNULL(), false;
  const double resolution = GetDistanceTolerance();
  // The middle point is taken onto the perpendicular bisector plane of the
  // chord: its offset along the chord does not count.
  const KELMathVector chord = p2 - p1;
  if (chord.GetNorm() <= resolution) return false;
  const KELMathVector along = Unit(chord);
  const KELMathPoint middle = p1 + 0.5 * chord;
  const KELMathPoint onBisector = p3 - ((p3 - middle) * along) * along;
  // Collinear points (or the middle point on the chord's line) give no
  // circle plane.
  if ((onBisector - middle).GetNorm() <= resolution) return false;
  const KELMathVector a = p1 - onBisector, b = p2 - onBisector;
  const KELMathVector normal = a ^ b;
  const double square = normal.GetSquareNorm();
  if (!(square > 0.0)) return false;
  // The centre of the circle through the three points (the meeting point of
  // the two bisector planes of a and b with the circle's plane).
  const KELMathVector offset = (1.0 / (2.0 * square)) * ((a.GetSquareNorm() * b - b.GetSquareNorm() * a) ^ normal);
  _CircleCenter = onBisector + offset;
  _CircleNormal = Unit(normal);
  _AngleReference = onBisector - _CircleCenter;
  _CircleRadius = _AngleReference.GetNorm();
  const double alpha = (p1 - _CircleCenter).GetAngleTo(_AngleReference);
  _StartAngle = -alpha;
  _EndAngle = alpha;
  return std::isfinite(_CircleRadius) && IsFinite(_CircleCenter);
}

bool KELZEBGeoCreateCircleExt::CheckScale() {
  KELGeoFactory* factory = GetInputFactory();
  if (!factory) return KELPYLNULL(), true;
  const double resolution = factory->GetResolution(0);
  const double reach = KELScaleShare * factory->GetModelSize();
  if (!(_CircleRadius >= resolution)) return false;
  const bool outOfScale = _CircleRadius > reach || std::abs(_CircleCenter.GetX()) > reach ||
                          std::abs(_CircleCenter.GetY()) > reach || std::abs(_CircleCenter.GetZ()) > reach;
  if (outOfScale) SetOutOfScaleFailure(true);
  return !outOfScale;
}

// ---- the run ----

int KELZEBGeoCreateCircleExt::RunSystemOperator() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELGeoFactory* factory = GetInputFactory();
  if (!container || !factory) return KELPYLNULL(), KELRunFailed;
  // The operator runs once: a second run makes nothing.
  if (_CreatedEdges.Size() > 0 || _Merged || GetResultSystem()) return KELPYLNULL(), 0;
  bool outOfScale = false;
  if (!ComputeCircle(outOfScale)) {
    if (outOfScale) SetOutOfScaleFailure(true);
    return KELRunFailed;
  }
  if (_Preview) return 0;
  InitializeLog();
  if (_Type == KELZEBCircleFromCenter) _CircleNormal = Unit(_CircleNormal);
  if (!CheckScale()) return KELRunFailed;
  KELZEBBody* body = nullptr;
  KELTry {
    const int made = _Type == KELZEBCircleFromCenter ? MakeCircle(body) : MakeArc(body);
    if (made != 0) return made;
    MergeStep(body);
  }
  KELCatchOthers {
    // What the log holds of the failed run (the circle's body, one a merge
    // released) goes with it, so that the clean-up after the run finds the
    // cells it made unused.
    _CreatedEdges.RemoveAll(KELCollec::KeepAllocation);
    DeleteLog();
    KELRethrow;
  }
  KELEndTry
  SetResultSystem(body);
  AddResultSystemToHostComponent();
  KELZEBGeoIntUtilities::CheckUp(container, nullptr);
  return 0;
}

int KELZEBGeoCreateCircleExt::MakeCircle(KELZEBBody*& ioBody) {
  KELGeoFactory* factory = GetInputFactory();
  auto refused = Refusal(factory);
  const double r = _CircleRadius;
  const KELMathVector u = Unit(_AngleReference), v = _CircleNormal ^ u;
  KELPlane* plane = factory->CreatePlane(KELMathPlane(_CircleCenter, u, v));
  if (!plane) return refused();
  const KELSurParam origin(0.0, 0.0, plane);
  // Two half circles, or one full circle both halves stand on.
  KELPCircle* first = factory->CreatePCircle(plane, origin, r, 0.0, _SmartGeometry ? 2.0 * KELPi : KELPi);
  KELPCircle* second = _SmartGeometry ? first : factory->CreatePCircle(plane, origin, r, KELPi, 2.0 * KELPi);
  if (!first || !second) return refused();
  KELEdgeCurve* firstCurve = KELGeoFactoryProtected::CreateSimCurve(factory, first);
  KELEdgeCurve* secondCurve = _SmartGeometry ? firstCurve : KELGeoFactoryProtected::CreateSimCurve(factory, second);
  if (!firstCurve || !secondCurve) return refused();
  // The p-circle's parameter is the angle: the values 0, pi r and 2 pi r
  // along the circle are at 0, pi and 2 pi.
  auto pointAt = [factory](KELPCircle* iCurve, KELEdgeCurve* iEdgeCurve, double iAngle) {
    return factory->CreatePointOnEdgeCurve(iCurve, KELCrvParam(iAngle, iCurve), iEdgeCurve);
  };
  KELPointOnEdgeCurve* atStart = pointAt(first, firstCurve, 0.0);
  KELPointOnEdgeCurve* firstHalf = pointAt(first, firstCurve, KELPi);
  KELPointOnEdgeCurve* secondHalf = pointAt(second, secondCurve, KELPi);
  KELPointOnEdgeCurve* atEnd = pointAt(second, secondCurve, 2.0 * KELPi);
  if (!atStart || !firstHalf || !secondHalf || !atEnd) return refused();
  // The vertex at angle 0 gathers the points at 0 and 2 pi r, the one at
  // angle pi those at pi r on both curves.
  KELPoint* zero = factory->CreatePoint();
  KELPoint* half = factory->CreatePoint();
  if (!zero || !half || !zero->AddRepresentation(atStart) || !zero->AddRepresentation(atEnd) ||
      !half->AddRepresentation(firstHalf) || !half->AddRepresentation(secondHalf))
    return refused();

  // The modeller may refuse the new body (the failure seam stands for it).
  KELBody* body = KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator) ? nullptr : factory->CreateBody(1, "Unknown");
  if (!body) return refused();
  const bool disc = _Surfacic != 0;
  KELDomain* domain = disc ? body->CreateShell() : body->CreateDomain(1, KELDomainDescriptor, KELDomainDescriptor);
  KELFace* face = disc ? body->CreateFace() : nullptr;
  KELDomain* loop = disc ? body->CreateLoop(KELLoopOuter) : nullptr;
  KELEdge* edge1 = body->CreateEdge();
  KELEdge* edge2 = body->CreateEdge();
  KELVertex* vertex1 = body->CreateVertex(zero);
  KELVertex* vertex2 = body->CreateVertex(half);
  if (!domain || (disc && (!face || !loop)) || !edge1 || !edge2 || !vertex1 || !vertex2) return refused();
  _CreatedEdges.Append(edge1);
  _CreatedEdges.Append(edge2);
  edge1->SetGeometry(firstCurve, 1);
  edge2->SetGeometry(secondCurve, 1);
  edge1->AddVertex(vertex1, KELEdgeStartSide, 0.0);
  edge1->AddVertex(vertex2, KELEdgeEndSide, KELPi);
  edge2->AddVertex(vertex2, KELEdgeStartSide, KELPi);
  edge2->AddVertex(vertex1, KELEdgeEndSide, 2.0 * KELPi);
  bool built = true;
  if (disc) {
    face->SetSurface(plane, 1);
    built = face->AddLoop(loop) && face->AddEdge(loop, edge1, 1, first) && face->AddEdge(loop, edge2, 1, second) &&
            TopologicalBasic::Done(loop) && domain->AddCell(face, 1);
  } else {
    built = domain->AddCell(edge1, 1) && domain->AddCell(edge2, 1);
  }
  built = built && body->AddDomain(domain, KELBodyDomainMode);
  if (!built) {
    _CreatedEdges.RemoveAll(KELCollec::KeepAllocation);
    return refused();
  }
  if (disc && KELTopHiddenSeamCellDecorator::IsActive(factory)) {
    KELSoftwareConfiguration* configuration = GetTopData().GetSoftwareConfiguration();
    KELTopHiddenSeamCellDecorator::SetHiddenSeamCell(vertex1, edge1, edge2, configuration);
    KELTopHiddenSeamCellDecorator::SetHiddenSeamCell(vertex2, edge1, edge2, configuration);
    SetFlag(KELHiddenSeamOperatorFlag);
  }
  body->Completed();
  if (UpdateZEBWithScaleCheck(GetLog(), body, ioBody) != 0) {
    _CreatedEdges.RemoveAll(KELCollec::KeepAllocation);
    return KELRunFailed;
  }
  // The model update may have changed the model before it failed.
  if (!ioBody) FailAfterChange("UpdateZEB");
  return 0;
}

int KELZEBGeoCreateCircleExt::MakeArc(KELZEBBody*& ioBody) {
  KELGeoFactory* factory = GetInputFactory();
  auto refused = Refusal(factory);
  const KELMathVector u = Unit(_AngleReference), v = _CircleNormal ^ u;
  KELCircle* circle =
      factory->CreateCircle(KELMathAxis(_CircleCenter, u, v, _CircleNormal), _CircleRadius, _StartAngle, _EndAngle);
  KELEdgeCurve* curve = circle ? KELGeoFactoryProtected::CreateSimCurve(factory, circle) : nullptr;
  if (!curve) return refused();
  // The circle's parameter is the angle: the values r start and -r start
  // along it are at the two ends of the range.
  KELPointOnEdgeCurve* startOn = factory->CreatePointOnEdgeCurve(circle, KELCrvParam(_StartAngle, circle), curve);
  KELPointOnEdgeCurve* endOn = factory->CreatePointOnEdgeCurve(circle, KELCrvParam(_EndAngle, circle), curve);
  KELPoint* start = factory->CreatePoint();
  KELPoint* end = factory->CreatePoint();
  if (!startOn || !endOn || !start || !end || !start->AddRepresentation(startOn) || !end->AddRepresentation(endOn))
    return refused();
  KELBody* body = KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator) ? nullptr : factory->CreateBody(1, "Unknown");
  KELDomain* wire = body ? body->CreateDomain(1, KELDomainDescriptor, KELDomainDescriptor) : nullptr;
  KELEdge* edge = body ? body->CreateEdge() : nullptr;
  KELVertex* first = body ? body->CreateVertex(start) : nullptr;
  KELVertex* second = body ? body->CreateVertex(end) : nullptr;
  if (!wire || !edge || !first || !second) return refused();
  edge->SetGeometry(curve, 1);
  edge->AddVertex(first, KELEdgeStartSide, _StartAngle);
  edge->AddVertex(second, KELEdgeEndSide, _EndAngle);
  if (!wire->AddCell(edge, 1) || !body->AddDomain(wire, KELBodyDomainMode)) return refused();
  _CreatedEdges.Append(edge);
  body->Completed();
  if (UpdateZEBWithScaleCheck(GetLog(), body, ioBody) != 0) {
    _CreatedEdges.RemoveAll(KELCollec::KeepAllocation);
    return KELRunFailed;
  }
  // The model update may have changed the model before it failed.
  if (!ioBody) FailAfterChange("UpdateZEB");
  return 0;
}

void KELZEBGeoCreateCircleExt::MergeStep(KELZEBBody*& ioBody) {
  if (_Merged) return KELPYLNULL();
  // A null entry stands for no body: it is passed over.
  KELListPtrKELZEBBody others;
  for (int i = 1; i <= _BodiesToMerge.Size(); ++i) {
    if (_BodiesToMerge[i]) others.Append(_BodiesToMerge[i]);
    else KELPYLNULL();
  }
  if (others.Size() == 0) return;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELListPtrKELZEBGeometry edges;
  for (int i = 1; i <= _CreatedEdges.Size() && container; ++i) {
    KELZEBGeometry* geometry = KELZEBGeoIntUtilities::FindZEBGeometry(container, _CreatedEdges[i], nullptr);
    if (!geometry) break;
    edges.Append(geometry);
  }
  const int count = _CreatedEdges.Size();
  if (!container || (count != 1 && count != 2) || edges.Size() != count) return KELPYLNULL();
  KELListPtrKELZEBGeometry mapped;
  if (MergeInputBodies(ioBody, others, edges, mapped) != S_OK) {
    KELPYLNULL();
    FailAfterChange("MergeInputBodies");
  }
  if (_PertinentGeometries.Size() > 0) return KELPYLNULL();
  _PertinentGeometries = mapped;
  _Merged = 1;
  if (_Type == KELZEBCircleFromCenter && _Surfacic) return;
  if (FAILED(CreateFacesOnClosedLoops(ioBody, _PertinentGeometries, nullptr))) {
    KELPYLNULL();
    FailAfterChange("CreateFacesOnClosedLoops");
  }
}

void KELZEBGeoCreateCircleExt::GetPertinentResultingZEBGeometries(KELListPtrKELZEBGeometry& oEdges,
                                                                  KELListPtrKELZEBGeometry& oEnds) {
  if (_Preview) KELPYLNULL();
  oEdges.RemoveAll(KELCollec::KeepAllocation);
  oEnds.RemoveAll(KELCollec::KeepAllocation);
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!_Merged && container) {
    const int count = _CreatedEdges.Size();
    if (count != 1 && count != 2) KELPYLNULL();
    // Asked again, the list is not filled twice.
    if (_PertinentGeometries.Size() == 0)
      for (int i = 1; i <= count; ++i)
        if (KELZEBGeometry* edge = KELZEBGeoIntUtilities::FindZEBGeometry(container, _CreatedEdges[i], nullptr))
          _PertinentGeometries.Append(edge);
  }
  oEdges = _PertinentGeometries;
  if (_Type != KELZEBCircleThroughThreePoints || !container || _PertinentGeometries.Size() == 0) return;
  std::unique_ptr<KELZEBGeoCellNavigator> navigator(KELZEBGeoCellNavigator::Create(container));
  if (!navigator) return KELPYLNULL();
  navigator->SetCells(_PertinentGeometries);
  navigator->Run();
  KELListPtrKELZEBGeometry around;
  navigator->GetResult(around);
  // The ends are sought in the work frame, where the arc was built.
  KELMathPoint ends[2] = {_Point1, _Point2};
  for (KELMathPoint& end : ends)
    if (FAILED(TransformInput(end))) return KELPYLNULL();
  KELZEBGeometry* nearest[2] = {nullptr, nullptr};
  double best[2] = {KELEndSearchSquare, KELEndSearchSquare};
  for (int i = 1; i <= around.Size(); ++i) {
    KELZEBGeometry* cell = around[i];
    KELCell* pyl = cell ? cell->GetPYLCell() : nullptr;
    KELMathPoint at;
    if (!pyl || pyl->GetDimension() != 0 || !KELZEBGeoIntUtilities::GetMathPoint(cell, at)) continue;
    for (int k = 0; k < 2; ++k) {
      const double square = (at - ends[k]).GetSquareNorm();
      if (square < best[k]) {
        best[k] = square;
        nearest[k] = cell;
      }
    }
  }
  const double tolerance = container->GetDistanceTolerance();
  if (!nearest[0] || !nearest[1] || nearest[0] == nearest[1] || best[0] > tolerance * tolerance ||
      best[1] > tolerance * tolerance)
    KELPYLNULL();
  // An end that found no vertex gives none.
  for (KELZEBGeometry* end : nearest)
    if (end) oEnds.Append(end);
}

// ---- replay ----

KELExtPYLReplay* KELZEBGeoCreateCircleExt::IsRecordable(short& oFirst, short& oVersion) {
  if (_Preview) return nullptr;
  oFirst = 1;
  oVersion = KELCircleRecordVersion;
  return new KELZEBGeoOpFactory();
}

void KELZEBGeoCreateCircleExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoCreateSystemExt::WriteInput(ioStream);
  // The replay builds in the record's container with no path: the values go
  // in the frame the run builds in, the path's mapping applied. A value the
  // path cannot map (or that is not finite, which the run refuses anyway)
  // is kept as the host gave it.
  auto mapped = [this](auto iValue) {
    auto value = iValue;
    return IsFinite(value) && SUCCEEDED(TransformInput(value)) ? value : iValue;
  };
  KELZEBGeoStream geoStream(&ioStream);
  ioStream.WriteVector(mapped(_Normal), "Normal");
  ioStream.WritePoint(mapped(_Center), "Center");
  ioStream.WriteDouble(_Radius == KELNoRadius ? _Radius : mapped(_Radius), "Radius");
  geoStream.WriteListBody(_BodiesToMerge);
  ioStream.WriteBoolean(_Surfacic != 0, "Surfacic");
  ioStream.WriteBoolean(_Preview != 0, "Preview");
  ioStream.WriteBoolean(_SmartGeometry != 0, "SmartGeometry");
  ioStream.WriteLong(_Type, "Type");
  ioStream.WritePoint(mapped(_Point1), "Point1");
  ioStream.WritePoint(mapped(_Point2), "Point2");
  ioStream.WritePoint(mapped(_Point3), "Point3");
}

void KELZEBGeoCreateCircleExt::WriteOutput(KELPYLStream& ioStream) {
  KELZEBGeoOperatorExt::WriteOutput(ioStream);
  ioStream.WritePoint(_CircleCenter, "Center");
  ioStream.WriteVector(_CircleNormal, "Normal");
  ioStream.WriteVector(_AngleReference, "AngleReference");
  ioStream.WriteDouble(_StartAngle, "StartAngle");
  ioStream.WriteDouble(_EndAngle, "EndAngle");
  ioStream.WriteDouble(_CircleRadius, "Radius");
}

bool KELZEBGeoCreateCircleExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  return KELZEBGeoOperatorExt::ValidateOutput(ioStream, ioOutput);
}

void KELZEBGeoCreateCircleExt::Dump(KELPYLOutput&) {}

// ---- facade ----

KELZEBGeoCreateCircle* KELZEBGeoCreateCircle::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  if (!iTopData) return KELPYLNULL(), nullptr;
  return CreateOperator<KELZEBGeoCreateCircle, KELZEBGeoCreateCircleExt>(iContainer, iTopData);
}

KELZEBGeoCreateCircle* KELZEBGeoCreateCircle::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  if (!iTopData) return KELPYLNULL(), nullptr;
  return CreateOperator<KELZEBGeoCreateCircle, KELZEBGeoCreateCircleExt>(iPath, iTopData);
}

const KELString* KELZEBGeoCreateCircle::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoCreateCircle");
  return &id;
}

void KELZEBGeoCreateCircle::SetType(KELZEBCreateCircleType iType) { GetCircleExt()->SetType(iType); }
void KELZEBGeoCreateCircle::SetCenter(const KELMathPoint& iCenter) { GetCircleExt()->SetCenter(iCenter); }
void KELZEBGeoCreateCircle::SetNormal(const KELMathVector& iNormal) { GetCircleExt()->SetNormal(iNormal); }
void KELZEBGeoCreateCircle::SetPlane(const KELMathPlane& iPlane) {
  KELMathVector normal;
  iPlane.GetNormal(normal);
  GetCircleExt()->SetNormal(normal);
}
void KELZEBGeoCreateCircle::SetRadius(double iRadius) { GetCircleExt()->SetRadius(iRadius); }
void KELZEBGeoCreateCircle::SetPoint1(const KELMathPoint& iPoint) { GetCircleExt()->SetPoint1(iPoint); }
void KELZEBGeoCreateCircle::SetPoint2(const KELMathPoint& iPoint) { GetCircleExt()->SetPoint2(iPoint); }
void KELZEBGeoCreateCircle::SetPoint3(const KELMathPoint& iPoint) { GetCircleExt()->SetPoint3(iPoint); }
void KELZEBGeoCreateCircle::SetSurfacic(unsigned char iOn) { GetCircleExt()->SetSurfacic(iOn); }
void KELZEBGeoCreateCircle::SetPreview(unsigned char iOn) { GetCircleExt()->SetPreview(iOn); }
void KELZEBGeoCreateCircle::SetSmartGeometry(unsigned char iOn) { GetCircleExt()->SetSmartGeometry(iOn); }
void KELZEBGeoCreateCircle::SetBodiesToMerge(KELListPtrKELZEBBody& iBodies) { GetCircleExt()->SetBodiesToMerge(iBodies); }
void KELZEBGeoCreateCircle::SetHostComponent(KELZEBComponent* iComponent) {
  GetCircleExt()->SetHostComponent(iComponent);
}
KELZEBBody* KELZEBGeoCreateCircle::GetResultingZEBBody() { return GetCircleExt()->GetResultingZEBBody(); }
void KELZEBGeoCreateCircle::GetPertinentResultingZEBGeometries(KELListPtrKELZEBGeometry& oEdges,
                                                               KELListPtrKELZEBGeometry& oEnds) {
  GetCircleExt()->GetPertinentResultingZEBGeometries(oEdges, oEnds);
}
void KELZEBGeoCreateCircle::GetPreview(KELMathPoint& oCenter, KELMathVector& oNormal, KELMathVector& oReference,
                                       double& oStart, double& oEnd, double& oRadius) {
  GetCircleExt()->GetPreview(oCenter, oNormal, oReference, oStart, oEnd, oRadius);
}

// Older records: version 1 kept the normal in a plane and two flags now
// gone; version 2 added the bodies to merge, the flags, the type and the
// points; version 3 the smart geometry.
extern "C" KELZEBGeoCreateCircle* KELLoadKELZEBGeoCreateCircle(KELPYLStream& ioStream, short, short iVersion) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBStreamUtilities::KELLoadZEBContainer(container, &geoStream, nullptr);
  topData.UnStream(container ? container->GetGeoFactory() : nullptr, ioStream, 1);
  KELZEBGeoCreateCircle* circle = container ? KELZEBGeoCreateCircle::Create(container, &topData) : nullptr;
  if (!circle) {
    KELPYLNULL();
    KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
    return nullptr;
  }
  KELZEBGeoCreateSystemExt::ReadHostComponent(circle->GetCircleExt(), geoStream, 0, 0, nullptr);
  KELMathVector normal;
  KELMathPoint centre, p1, p2, p3;
  double radius = 0.0;
  KELListPtrKELZEBBody bodies;
  bool surfacic = false, preview = false, smart = false;
  int32_t type = 0;
  if (iVersion < 2) {
    short version = 0;
    KELMathPlane plane;
    ioStream.ReadShort(version, "Version");
    if (ioStream.ReadPlane(plane, "Plane")) plane.GetNormal(normal);
  } else {
    ioStream.ReadVector(normal, "Normal");
  }
  ioStream.ReadPoint(centre, "Center");
  ioStream.ReadDouble(radius, "Radius");
  if (iVersion < 2) {
    bool ignored = false;
    ioStream.ReadBoolean(ignored, "BadInput");
    ioStream.ReadBoolean(ignored, "HasBeenRun");
  } else {
    geoStream.ReadListBody(bodies);
    ioStream.ReadBoolean(surfacic, "");
    ioStream.ReadBoolean(preview, "");
    if (iVersion >= 3) ioStream.ReadBoolean(smart, "");
    ioStream.ReadLong(type, "");
    ioStream.ReadPoint(p1, "");
    ioStream.ReadPoint(p2, "");
    ioStream.ReadPoint(p3, "");
  }
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  // A damaged record rebuilds nothing.
  if (ioStream.IsFailed() || geoStream.IsFailed()) {
    delete circle;
    return nullptr;
  }
  circle->SetNormal(normal);
  circle->SetCenter(centre);
  circle->SetRadius(radius);
  circle->SetBodiesToMerge(bodies);
  circle->SetSurfacic(surfacic ? 1 : 0);
  circle->SetPreview(preview ? 1 : 0);
  circle->SetSmartGeometry(smart ? 1 : 0);
  circle->SetType(type);
  circle->SetPoint1(p1);
  circle->SetPoint2(p2);
  circle->SetPoint3(p3);
  circle->SetNoInputObjects();
  return circle;
}
