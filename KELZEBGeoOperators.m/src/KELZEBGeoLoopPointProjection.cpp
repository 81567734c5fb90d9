/*
 * Projects a point onto the boundary loop of a face and reports the foot, the boundary cell there
 * and a unit direction that points out of the face. RunOperator measures the distance between a
 * temporary one-vertex body and the loop, finds the edge and its tangent at the foot, then uses
 * the surface normal to settle the sign of the direction. Point and face must be set before the
 * run. WriteInput and KELLoadKELZEBGeoLoopPointProjection share one record layout, so a change to
 * either needs the same change in the other.
 */
#include "KELZEBGeoLoopPointProjection.h"

#include <cmath>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELDistanceBodyBodyLight.h"
#include "KELDistanceMinPointSurface.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathDirection.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr int KELRunFailed = -1;
constexpr short KELPointDomainDescriptor = 3;
constexpr int KELPointDomainLocation = 3;
constexpr short KELOuterLoopLocation = 1;
constexpr int KELDistanceType = 2, KELDistanceMode = 2, KELDistanceSkill = 1;
// The two entries of the record's geometry list.
constexpr int KELRecordedGeometries = 2;

// Tries the point on an edge curve first, then the plain point. A null pointer or any other
// geometry fails both casts and gives false.
bool CoordinatesOf(const KELGeometry* iPoint, KELMathPoint& oPoint) {
  if (const auto* onCurve = dynamic_cast<const KELPointOnEdgeCurve*>(iPoint)) {
    onCurve->GetMathPoint(oPoint);
    return true;
  }
  const auto* point = dynamic_cast<const KELPoint*>(iPoint);
  return point && point->GetMathPoint(oPoint);
}

// The boundary loop: the first outer loop, or the face's only loop.
KELDomain* BoundaryLoop(const KELFace* iFace) {
  if (!iFace) return nullptr;
  for (int i = 1; i <= iFace->GetNbLoops(); ++i) {
    short location = 0;
    KELDomain* loop = iFace->GetLoop(i, &location);
    if (loop && location == KELOuterLoopLocation) return loop;
  }
  // With several loops and none marked as outer, there is no way to choose: the result is null and
  // the run fails.
  return iFace->GetNbLoops() == 1 ? iFace->GetLoop(1) : nullptr;
}

// The unit tangent of an edge, along the edge, at a parameter of its curve.
bool TangentOf(const KELEdge* iEdge, double iParam, KELMathVector& oTangent) {
  short orientation = 1;
  auto* curve = dynamic_cast<KELCurve*>(iEdge->GetCurve(&orientation));
  if (!curve) return false;
  KELMathVector tangent = curve->EvalFirstDerivative(iParam);
  const double length = tangent.GetNorm();
  // Written as a negated comparison so that a NaN length is refused along with a zero one, before
  // the division below.
  if (!(length > 0.0)) return false;
  // Scales and orients in one step: a derivative of (0, 4, 0) on a reversed curve is multiplied by
  // -0.25 and gives (0, -1, 0).
  oTangent = (orientation < 0 ? -1.0 : 1.0) / length * tangent;
  return true;
}

// The parameter of a vertex on an edge it bounds.
double ParamOfVertex(const KELEdge* iEdge, const KELVertex* iVertex) {
  // A vertex that is not on the end side gets the start parameter, so the caller must already know
  // that the vertex bounds the edge.
  return iEdge->GetVertexSide(iVertex) == KELEdgeEndSide ? iEdge->GetEndParam() : iEdge->GetStartParam();
}
}  // namespace

KELZEBGeoLoopPointProjectionExt::KELZEBGeoLoopPointProjectionExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData), _CellForBoundaryProjection(nullptr), _BoundaryCell(nullptr) {}

KELZEBGeoLoopPointProjectionExt::KELZEBGeoLoopPointProjectionExt(KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iTopData), _CellForBoundaryProjection(nullptr), _BoundaryCell(nullptr) {}

// The two cells are only borrowed: the pointers are cleared and nothing is released.
KELZEBGeoLoopPointProjectionExt::~KELZEBGeoLoopPointProjectionExt() {
  _CellForBoundaryProjection = nullptr;
  _BoundaryCell = nullptr;
}

const char* KELZEBGeoLoopPointProjectionExt::GetOperatorId() {
  return KELZEBGeoLoopPointProjection::GetDefaultOperatorId()->CastToCharPtr();
}

// Hands out what the last run stored. The cell can be null even after a successful run, when the
// face's body has no geometry for the nearest cell.
void KELZEBGeoLoopPointProjectionExt::GetResultingPoint(KELMathPoint& oPoint, KELZEBGeometry*& oCell,
                                                        KELMathVector& oDirection) const {
  oPoint = _ResultingPoint;
  oCell = _BoundaryCell;
  oDirection = _ResultingDirection;
}

int KELZEBGeoLoopPointProjectionExt::RunOperator() {
  if (!GetInputFactory() || !_CellForBoundaryProjection) return KELPYLNULL(), KELRunFailed;
  KELFace* face = _CellForBoundaryProjection->GetPYLFace();
  // The distance works on domains of one factory: the point is made beside
  // the face, in the root factory too for a model read from a file.
  KELGeoFactory* factory = face && face->GetFactory() ? face->GetFactory() : GetInputFactory();
  const double x = _PointToProject.GetX(), y = _PointToProject.GetY(), z = _PointToProject.GetZ();
  // Refused before anything is created, so this return needs no cleanup.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return KELPYLNULL(), KELRunFailed;
  // Everything the run makes is the run's own: none of it stays.
  const int mark = factory->GetLastTag();
  // Removes what was created after the mark and passes the result through, so it can wrap a return
  // value. Each return below goes through it; a new one must do the same, or the temporary objects
  // stay in the factory.
  auto cleaned = [factory, mark](int iResult) {
    factory->RemoveUnusedNewerThan(mark, true);
    return iResult;
  };

  // The point as a body of one vertex in a point domain.
  KELBody* pointBody = factory->CreateBody(1, "Unknown");
  // Stays null unless every step of the construction succeeds, which lets one test further down
  // cover them all.
  KELDomain* pointDomain = nullptr;
  if (pointBody) {
    KELDomain* domain = pointBody->CreateDomain(0, KELPointDomainDescriptor, KELPointDomainDescriptor);
    KELPoint* point = factory->CreatePoint(x, y, z);
    KELVertex* vertex = point ? pointBody->CreateVertex(point) : nullptr;
    if (domain && vertex && domain->AddCell(vertex, 1) && pointBody->AddDomain(domain, KELPointDomainLocation)) {
      pointBody->Completed(true, "", 0);
      pointDomain = pointBody->GetDomain(1);
    }
  }
  KELDomain* loop = BoundaryLoop(face);
  if (!pointDomain || !loop) return KELPYLNULL(), cleaned(KELRunFailed);

  KELTopData topData = GetTopData();
  // The point's domain goes in first and the loop second, which is why the foot and its cell are
  // read with index 2 below.
  KELDistanceBodyBodyLight* distance = KELCreateDistanceBodyBodyLight(&topData, pointDomain, loop, KELDistanceType,
                                                                      KELDistanceMode, KELDistanceSkill);
  if (!distance) return KELPYLNULL(), cleaned(KELRunFailed);
  // Starts as a failure, so only a Run that returns 0 lets the results be read.
  int ran = 1;
  KELTry { ran = distance->Run(); }
  KELCatchOthers {
    distance->Remove();
    cleaned(0);
    KELRethrow;
  }
  KELEndTry
  KELGeometry* onLoop = ran == 0 ? distance->GetPoint(2) : nullptr;
  KELCell* nearest = ran == 0 ? distance->GetCell(2) : nullptr;
  distance->Remove();

  KELMathPoint foot;
  if (!onLoop || !CoordinatesOf(onLoop, foot)) return KELPYLNULL(), cleaned(KELRunFailed);
  const double r = factory->GetResolution(0);
  // Foot and direction are stored before the remaining checks, so a run that fails later still
  // leaves them set, the direction then without its final sign.
  _ResultingPoint = foot;
  KELMathVector direction = foot - _PointToProject;
  const double length = direction.GetNorm();
  if (length > r) direction = (1.0 / length) * direction;
  _ResultingDirection = direction;
  // On the boundary the direction has no length: no side to tell.
  if (!nearest || !(length > r)) return KELPYLNULL(), cleaned(KELRunFailed);

  // The edge at the foot and the foot's parameter on its curve.
  KELEdge* edge = nullptr;
  double param = 0.0;
  if (nearest->GetDimension() == 1) {
    edge = static_cast<KELEdge*>(nearest);
    auto* curve = dynamic_cast<KELCurve*>(edge->GetCurve());
    const auto* onCurve = dynamic_cast<const KELPointOnEdgeCurve*>(onLoop);
    KELCrvParam crvParam;
    bool found = false;
    // The parameter the point already carries for this curve is preferred; projecting the foot
    // onto the curve is the fallback.
    if (curve && onCurve) found = onCurve->GetParam(curve, crvParam);
    if (curve && !found) found = curve->Project(foot, crvParam);
    if (!found) return KELPYLNULL(), cleaned(KELRunFailed);
    param = crvParam.GetParam();
  } else if (nearest->GetDimension() == 0) {
    // Of the loop's edges at the vertex, the one most perpendicular to the
    // direction; from the last to the first, a tie to the later one.
    auto* vertex = static_cast<KELVertex*>(nearest);
    // Above any possible value, since the dot product of two unit vectors is at most 1 in size:
    // the first usable edge is taken. With 0.7 and then 0.2, the second edge replaces it. An edge
    // nearly parallel to the direction would serve badly, because the side test below uses a
    // vector perpendicular to the tangent.
    double best = 2.0;
    for (int i = loop->GetNbCells(); i >= 1; --i) {
      KELCell* cell = loop->GetCell(i);
      if (!cell || cell->GetDimension() != 1) continue;
      auto* candidate = static_cast<KELEdge*>(cell);
      if (candidate->GetStartVertex() != vertex && candidate->GetEndVertex() != vertex) continue;
      KELMathVector tangent;
      // An edge without a usable tangent at the vertex is passed over rather than failing the run.
      if (!TangentOf(candidate, ParamOfVertex(candidate, vertex), tangent)) continue;
      const double dot = std::fabs(tangent * direction);
      if (dot < best) {
        best = dot;
        edge = candidate;
      }
    }
    if (edge) param = ParamOfVertex(edge, vertex);
  }
  if (!edge) return KELPYLNULL(), cleaned(KELRunFailed);

  // The side of the boundary: T x N points out of a face whose edge runs
  // along it (N x T for an edge the face uses reversed).
  KELMathVector tangent;
  if (!TangentOf(edge, param, tangent)) return KELPYLNULL(), cleaned(KELRunFailed);
  const short side = face->GetEdgeSide(edge);
  auto* surface = dynamic_cast<KELSurface*>(face->GetSurface());
  KELPoint* footPoint = factory->CreatePoint(foot.GetX(), foot.GetY(), foot.GetZ());
  // Run only to get the foot's surface parameters, which the face needs to evaluate its normal
  // there.
  KELDistanceMinPointSurface* onSurface =
      surface && footPoint ? KELCreateDistanceMin(factory, topData.GetSoftwareConfiguration(), footPoint, surface, 1)
                           : nullptr;
  KELSurParam surParam;
  bool located = false;
  if (onSurface) {
    KELTry { located = onSurface->Run() == 0 && onSurface->GetParam(surParam); }
    KELCatchOthers {
      onSurface->Remove();
      cleaned(0);
      KELRethrow;
    }
    KELEndTry
    onSurface->Remove();
  }
  KELMathDirection normal;
  // A side of 0 does not say how the face uses the edge, so outward could not be told from inward.
  if (!located || !face->GetNormal(surParam, normal) || side == 0) return KELPYLNULL(), cleaned(KELRunFailed);
  const KELMathVector n(normal.GetX(), normal.GetY(), normal.GetZ());
  const KELMathVector w = side < 0 ? n ^ tangent : tangent ^ n;
  const double d = w * direction;
  // A direction almost perpendicular to w says nothing about the side, and its sign would be
  // arbitrary.
  if (!(std::fabs(d) > r)) return KELPYLNULL(), cleaned(KELRunFailed);
  // Makes the direction point outward whichever side the point lies on. Take normal (0, 0, 1) and
  // tangent (1, 0, 0) with a positive side: w is (0, -1, 0). From (0, 2, 0) to a foot at the
  // origin the direction is (0, -1, 0), d is 1 and it stays; from (0, -2, 0) it is (0, 1, 0), d is
  // -1 and it is flipped.
  if (d < 0.0) direction = -1.0 * direction;
  _ResultingDirection = direction;
  KELZEBBody* body = _CellForBoundaryProjection->GetBody();
  // Looks up the nearest cell itself, so for a foot on a vertex the result is that vertex and not
  // the edge chosen for the tangent.
  _BoundaryCell = body ? body->FindGeometry(nearest) : nullptr;
  return cleaned(0);
}

// Order matters here: container and top data, the point, then the list with the face's cell first
// and the boundary cell second, as the loader reads them back.
void KELZEBGeoLoopPointProjectionExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
  ioStream.WritePoint(_PointToProject, "");
  KELListPtrKELZEBGeometry geometries;
  geometries.Append(_CellForBoundaryProjection);
  geometries.Append(_BoundaryCell);
  geoStream.WriteListOfZEBGeometry(geometries);
  geometries.RemoveAll(KELCollec::KeepAllocation);
}

void KELZEBGeoLoopPointProjectionExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes << KELDashes << KELDashes
           << KELDashes;
}

// ---- facade ----

KELZEBGeoLoopPointProjection* KELZEBGeoLoopPointProjection::Create(KELZEBGeoContainer* iContainer,
                                                                   KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoLoopPointProjection, KELZEBGeoLoopPointProjectionExt>(iContainer, iTopData);
}

KELZEBGeoLoopPointProjection* KELZEBGeoLoopPointProjection::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  // Unlike the container overload, this one insists on top data and refuses a null before building
  // anything.
  if (!iTopData) return KELPYLNULL(), nullptr;
  return CreateOperator<KELZEBGeoLoopPointProjection, KELZEBGeoLoopPointProjectionExt>(iPath, iTopData);
}

const KELString* KELZEBGeoLoopPointProjection::GetDefaultOperatorId() {
  // Built once, on the first call, so the returned pointer stays valid for later callers.
  static const KELString id("KELZEBGeoLoopPointProjection");
  return &id;
}

void KELZEBGeoLoopPointProjection::SetPointToProject(KELMathPoint& iPoint) {
  GetProjectionExt()->SetPointToProject(iPoint);
}

void KELZEBGeoLoopPointProjection::SetCellForBoundaryProjection(KELZEBGeometry* iCell) {
  GetProjectionExt()->SetCellForBoundaryProjection(iCell);
}

void KELZEBGeoLoopPointProjection::SetBoundaryCell(KELZEBGeometry* iCell) { GetProjectionExt()->SetBoundaryCell(iCell); }

void KELZEBGeoLoopPointProjection::GetResultingPoint(KELMathPoint& oPoint, KELZEBGeometry*& oCell,
                                                     KELMathVector& oDirection) {
  GetProjectionExt()->GetResultingPoint(oPoint, oCell, oDirection);
}

extern "C" KELZEBGeoLoopPointProjection* KELLoadKELZEBGeoLoopPointProjection(KELPYLStream& ioStream, short, short) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  KELMathPoint point;
  ioStream.ReadPoint(point, "");
  // The list is read entry by entry: a run that found no boundary cell yet
  // records a null second entry, which is one of the two.
  KELZEBGeometry* geometries[KELRecordedGeometries] = {nullptr, nullptr};
  // On a stream that has already failed no count is read; -1 can't match the expected two, and the
  // loop below is skipped.
  const int count = ioStream.IsFailed() ? -1 : geoStream.ReadInt();
  bool valid = !ioStream.IsFailed() && count == KELRecordedGeometries;
  for (int i = 0; valid && i < KELRecordedGeometries; ++i) {
    KELZEBObject* object = geoStream.ReadZEBObject(nullptr);
    // The type is checked before the cast; a null entry passes and is kept as null.
    if (object && !object->IsA(ZEBGeometryType)) valid = false;
    else geometries[i] = static_cast<KELZEBGeometry*>(object);
    valid = valid && !ioStream.IsFailed();
  }
  KELZEBGeoLoopPointProjection* projection = nullptr;
  if (container && valid)
    projection = KELZEBGeoLoopPointProjection::Create(container, &topData);
  else
    KELPYLNULL();
  // Runs whether or not the operator was created, and only after Create has been given the
  // container and top data.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  // The setters follow only for a created operator; a bad record returns null.
  if (projection) {
    projection->SetPointToProject(point);
    projection->SetBoundaryCell(geometries[1]);
    projection->SetCellForBoundaryProjection(geometries[0]);
    projection->SetNoInputObjects();
  }
  return projection;
}
