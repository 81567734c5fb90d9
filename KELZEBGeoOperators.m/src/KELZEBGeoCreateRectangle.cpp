#include "KELZEBGeoCreateRectangle.h"

#include <cmath>
#include <limits>
#include <memory>

#include "KELBody.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELMathDirection.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateEdge.h"
#include "KELZEBGeoCreateVertex.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "ListPOfKELZEBObject.h"

namespace {
constexpr int KELRunFailed = 1;
// The host component from 2.
constexpr short KELRectangleRecordVersion = 2;
constexpr short KELHostComponentVersion = 2;

bool KELIsFinite(const KELMathVector& iVector) {
  return std::isfinite(iVector.GetX()) && std::isfinite(iVector.GetY()) && std::isfinite(iVector.GetZ());
}

bool KELIsFinite(const KELMathPoint& iPoint) {
  return std::isfinite(iPoint.GetX()) && std::isfinite(iPoint.GetY()) && std::isfinite(iPoint.GetZ());
}

// A nested creation or merge that failed after the rectangle began: the run
// protocol takes the whole run back.
[[noreturn]] void KELFailAfterChange(const char* iWhat) {
  KELThrow(KELError("KELZEBGeoCreateRectangle", iWhat, 1));
}

// Runs a nested merge of the second body into the first under the log.
void KELMerge(KELZEBGeoContainer* iContainer, const KELTopData& iTopData, KELZEBLog* iLog, KELZEBBody* iFirst,
              KELZEBBody* iSecond) {
  KELTopData topData;
  topData = iTopData;
  std::unique_ptr<KELZEBGeoAdvancedMerge> merge(KELZEBGeoAdvancedMerge::Create(iContainer, &topData));
  if (!merge) KELFailAfterChange("AdvancedMerge");
  merge->Set(iFirst, iSecond);
  merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
  merge->SetLog(iLog);
  if (merge->Run() != 0) KELFailAfterChange("AdvancedMerge");
}

// The vertex of the body nearest the point, within the tolerance.
KELZEBGeometry* KELVertexAt(KELZEBBody* iBody, const KELMathPoint& iPoint, double iTolerance) {
  KELBody* body = iBody ? iBody->GetPYLBody() : nullptr;
  if (!body) return nullptr;
  std::vector<KELCell*> vertices;
  body->GetAllCells(0, vertices);
  KELZEBGeometry* best = nullptr;
  double nearest = iTolerance;
  for (KELCell* cell : vertices) {
    KELZEBGeometry* vertex = iBody->FindGeometry(cell);
    KELMathPoint point;
    if (!vertex || !KELZEBGeoIntUtilities::GetMathPoint(vertex, point)) continue;
    const double distance = point.DistanceTo(iPoint);
    if (distance <= nearest) {
      nearest = distance;
      best = vertex;
    }
  }
  return best;
}
}  // namespace

KELZEBGeoCreateRectangleExt::KELZEBGeoCreateRectangleExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iContainer, iTopData), _StartPoint(0, 0, 0), _EndPoint(0, 0, 0),
      _StartGeometry(nullptr), _EndGeometry(nullptr), _Vector(0, 0, 0), _Corners{}, _ResultBody(nullptr) {}

KELZEBGeoCreateRectangleExt::KELZEBGeoCreateRectangleExt(KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iTopData), _StartPoint(0, 0, 0), _EndPoint(0, 0, 0), _StartGeometry(nullptr),
      _EndGeometry(nullptr), _Vector(0, 0, 0), _Corners{}, _ResultBody(nullptr) {}

const char* KELZEBGeoCreateRectangleExt::GetOperatorId() {
  return KELZEBGeoCreateRectangle::GetDefaultOperatorId()->CastToCharPtr();
}

KELExtPYLReplay* KELZEBGeoCreateRectangleExt::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = 1;
  oVersion = KELRectangleRecordVersion;
  return new KELZEBGeoOpFactory();
}

void KELZEBGeoCreateRectangleExt::SetStartPoint(const KELMathPoint& iPoint, KELZEBGeometry* iGeometry) {
  _StartPoint = iPoint;
  _StartGeometry = iGeometry;
}

void KELZEBGeoCreateRectangleExt::SetEndPoint(const KELMathPoint& iPoint, KELZEBGeometry* iGeometry) {
  _EndPoint = iPoint;
  _EndGeometry = iGeometry;
}

void KELZEBGeoCreateRectangleExt::SetVector(const KELMathVector& iVector) { _Vector = iVector; }

void KELZEBGeoCreateRectangleExt::GetVertices(KELZEBGeometry* oVertices[KELCornerCount]) {
  for (int i = 0; i < KELCornerCount; ++i) oVertices[i] = _Corners[i];
}

int KELZEBGeoCreateRectangleExt::RunSystemOperator() {
  // A failed run is taken back by the run protocol: the log of what it did
  // and the sketch go first, so that they keep none of the run's objects
  // alive, which the clean-up after the take-back then removes.
  try {
    return RunRectangle();
  } catch (...) {
    DestroySketchContainer();
    DeleteLog();
    throw;
  }
}

int KELZEBGeoCreateRectangleExt::RunRectangle() {
  for (KELZEBGeometry*& corner : _Corners) corner = nullptr;
  _ResultBody = nullptr;
  InitializeLog();
  if (!GetZEBGeoContainer()) return KELPYLNULL(), KELRunFailed;
  KELMathPoint start = _StartPoint, end = _EndPoint;
  KELMathVector along = _Vector;
  if (!KELIsFinite(start) || !KELIsFinite(end) || !KELIsFinite(along)) return KELPYLNULL(), KELRunFailed;
  if (FAILED(TransformInput(start)) || FAILED(TransformInput(end)) || FAILED(TransformInput(along)))
    return KELPYLNULL(), KELRunFailed;
  // A rectangle with no area is refused before anything is made: no
  // direction, corners at one place, a side of no length.
  if (!along.IsDirection()) return KELPYLNULL(), KELRunFailed;
  const KELMathDirection d(along);
  const KELMathVector diagonal = end - start;
  const double t = diagonal * d;
  const KELMathVector across = diagonal - t * d;
  const double tolerance = GetDistanceTolerance();
  if (diagonal.GetNorm() < tolerance || std::fabs(t) < tolerance || across.GetNorm() < tolerance)
    return KELPYLNULL(), KELRunFailed;
  const KELMathPoint corners[KELCornerCount] = {start, start + t * d, end, end - t * d};

  const int result = BuildCornersAndSides(corners);
  MergeWithSupports(corners);
  if (_ResultBody) SetResultForPYLReplay(_ResultBody->GetPYLBody());
  KELZEBGeoIntUtilities::CheckUp(GetZEBGeoContainer(), nullptr);
  return result;
}

int KELZEBGeoCreateRectangleExt::BuildCornersAndSides(const KELMathPoint iCorners[KELCornerCount]) {
  KELZEBLog* log = GetLog();
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!log) return KELPYLNULL(), KELRunFailed;
  KELTopData topData;
  topData = GetTopData();
  // Once a corner is made, a corner or side that cannot be made fails the
  // run after what it made: the run protocol takes the rectangle back whole.
  auto fail = [this](int iCorner, const char* iWhat) {
    KELPYLNULL();
    if (iCorner == 0 && !_Corners[0]) return KELRunFailed;
    KELFailAfterChange(iWhat);
  };
  for (int i = 0; i < KELCornerCount; ++i) {
    std::unique_ptr<KELZEBGeoCreateVertex> vertex(KELZEBGeoCreateVertex::Create(container, &topData));
    if (!vertex) return fail(i, "Corner");
    vertex->SetHostComponent(GetHostComponent());
    KELMathPoint point = iCorners[i];
    vertex->SetPoint(point);
    vertex->SetLog(log);
    const int made = vertex->Run();
    if (!GetOutOfScaleFailure() && vertex->GetOutOfScaleFailure()) SetOutOfScaleFailure(true);
    _Corners[i] = made == 0 ? vertex->GetCreatedVertex() : nullptr;
    vertex.reset();
    if (!_Corners[i]) return fail(i, "Corner");
    if (i > 0) {
      KELMerge(container, topData, log, _Corners[0]->GetBody(), _Corners[i]->GetBody());
      if (log->IsReleasedObject(_Corners[i])) {
        // The merge kept the corner under another geometry of the body.
        FindCornersIn(_Corners[0]->GetBody(), iCorners);
        if (!_Corners[i] || _Corners[i]->GetBody() != _Corners[0]->GetBody()) return fail(i, "CornerMerge");
      }
    }
  }

  for (int i = 0; i < KELCornerCount; ++i) {
    std::unique_ptr<KELZEBGeoCreateEdge> side(KELZEBGeoCreateEdge::Create(container, &topData));
    if (!side) return fail(KELCornerCount, "Side");
    side->SetStartVertex(_Corners[i]);
    side->SetEndVertex(_Corners[(i + 1) % KELCornerCount]);
    side->SetAutomaticFaceCreationMode(true, nullptr);
    side->SetMergeOption(true);
    side->SetLog(log);
    if (side->Run() != 0) return fail(KELCornerCount, "Side");
    side.reset();
    // The side's merge may have given the corners new geometries.
    if (_Corners[0] && log->IsReleasedObject(_Corners[0])) FindCornersIn(nullptr, iCorners);
    else if (_Corners[0]) FindCornersIn(_Corners[0]->GetBody(), iCorners);
  }
  return 0;
}

void KELZEBGeoCreateRectangleExt::FindCornersIn(KELZEBBody* iBody, const KELMathPoint iCorners[KELCornerCount]) {
  KELZEBLog* log = GetLog();
  KELZEBBody* body = iBody;
  // The body of any corner still alive.
  for (int i = 0; i < KELCornerCount && !body; ++i)
    if (_Corners[i] && !(log && log->IsReleasedObject(_Corners[i]))) body = _Corners[i]->GetBody();
  if (!body) return;
  for (int i = 0; i < KELCornerCount; ++i)
    if (_Corners[i] && (_Corners[i]->GetBody() != body || (log && log->IsReleasedObject(_Corners[i]))))
      if (KELZEBGeometry* found = KELVertexAt(body, iCorners[i], GetDistanceTolerance())) _Corners[i] = found;
}

void KELZEBGeoCreateRectangleExt::MergeWithSupports(const KELMathPoint iCorners[KELCornerCount]) {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELZEBBody* rectangle = _Corners[0] ? _Corners[0]->GetBody() : nullptr;
  KELZEBBody* startBody = _StartGeometry ? _StartGeometry->GetBody() : nullptr;
  KELZEBBody* endBody = _EndGeometry ? _EndGeometry->GetBody() : nullptr;
  KELZEBBody* result = _StartGeometry ? startBody : (_EndGeometry ? endBody : rectangle);
  KELTopData topData;
  topData = GetTopData();
  // Both corners on one body: nothing to gather.
  if (startBody && endBody && startBody != endBody) KELMerge(container, topData, GetLog(), startBody, endBody);
  if (result && rectangle && result != rectangle) {
    KELZEBLog* fresh = KELZEBLog::Create(nullptr);
    struct KELOwnedLog {
      KELZEBLog* _Log;
      ~KELOwnedLog() { delete _Log; }
    } owned{fresh};
    KELMerge(container, topData, fresh, result, rectangle);
    KELListPtrKELZEBObject modified;
    fresh->GetModifiedObjects(modified, ZEBLogKindType);
    for (int i = 0; i < KELCornerCount; ++i) {
      if (!_Corners[i] || !fresh->IsReleasedObject(_Corners[i])) continue;
      // Of the modified vertices, the one nearest the corner's point.
      KELZEBGeometry* best = nullptr;
      double nearest = std::numeric_limits<double>::infinity();
      for (int k = 1; k <= modified.Size(); ++k) {
        KELZEBObject* object = modified[k];
        if (!object || !object->IsA(ZEBGeometryType)) continue;
        auto* geometry = static_cast<KELZEBGeometry*>(object);
        KELMathPoint centre;
        if (KELZEBGeoCellTools::GetCanonicity(geometry) != KELZEBCanonicityVertex ||
            !KELZEBGeoCellTools::GetCenter(geometry, centre))
          continue;
        if (const double distance = centre.DistanceTo(iCorners[i]); distance < nearest) {
          nearest = distance;
          best = geometry;
        }
      }
      if (!best) best = KELVertexAt(result, iCorners[i], GetDistanceTolerance());
      if (best) _Corners[i] = best;
    }
    if (GetLog()) KELZEBLog::Merge(GetLog(), fresh, false);
  }
  _ResultBody = result;
}

void KELZEBGeoCreateRectangleExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoCreateSystemExt::WriteInput(ioStream);
  // The replay builds in the record's container with no path: the points
  // and the vector go in the frame the run builds in.
  KELMathPoint start = _StartPoint, end = _EndPoint;
  KELMathVector along = _Vector;
  if (FAILED(TransformInput(start)) || FAILED(TransformInput(end)) || FAILED(TransformInput(along))) {
    start = _StartPoint;
    end = _EndPoint;
    along = _Vector;
  }
  KELZEBGeoStream geoStream(&ioStream);
  geoStream.WriteZEBObject(_StartGeometry);
  geoStream.WriteZEBObject(_EndGeometry);
  ioStream.WritePoint(start, "");
  ioStream.WritePoint(end, "");
  ioStream.WriteVector(along, "");
}

void KELZEBGeoCreateRectangleExt::Dump(KELPYLOutput& ioOutput) { (void)ioOutput; }

// ---- facade ----

KELZEBGeoCreateRectangle* KELZEBGeoCreateRectangle::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCreateRectangle, KELZEBGeoCreateRectangleExt>(iContainer, iTopData);
}

KELZEBGeoCreateRectangle* KELZEBGeoCreateRectangle::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCreateRectangle, KELZEBGeoCreateRectangleExt>(iPath, iTopData);
}

const KELString* KELZEBGeoCreateRectangle::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoCreateRectangle");
  return &id;
}

void KELZEBGeoCreateRectangle::SetHostComponent(KELZEBComponent* iComponent) {
  GetRectangleExt()->SetHostComponent(iComponent);
}
void KELZEBGeoCreateRectangle::SetStartPoint(KELMathPoint& iPoint, KELZEBGeometry* iGeometry) {
  GetRectangleExt()->SetStartPoint(iPoint, iGeometry);
}
void KELZEBGeoCreateRectangle::SetEndPoint(KELMathPoint& iPoint, KELZEBGeometry* iGeometry) {
  GetRectangleExt()->SetEndPoint(iPoint, iGeometry);
}
void KELZEBGeoCreateRectangle::SetVector(KELMathVector& iVector) { GetRectangleExt()->SetVector(iVector); }
void KELZEBGeoCreateRectangle::GetVertices(KELZEBGeometry* oVertices[KELZEBGeoCreateRectangleExt::KELCornerCount]) {
  GetRectangleExt()->GetVertices(oVertices);
}

extern "C" KELZEBGeoCreateRectangle* KELLoadKELZEBGeoCreateRectangle(KELPYLStream& ioStream, short,
                                                                     short iVersion) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  KELZEBGeoCreateRectangle* rectangle = KELZEBGeoCreateRectangle::Create(container, &topData);
  if (!rectangle) {
    KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
    return nullptr;
  }
  if (iVersion >= KELHostComponentVersion)
    KELZEBGeoCreateSystemExt::ReadHostComponent(rectangle->GetRectangleExt(), geoStream, 0, 0, container);
  KELZEBObject* start = geoStream.ReadZEBObject(container);
  KELZEBObject* end = geoStream.ReadZEBObject(container);
  KELMathPoint startPoint, endPoint;
  KELMathVector along(0, 0, 0);
  ioStream.ReadPoint(startPoint, "");
  ioStream.ReadPoint(endPoint, "");
  ioStream.ReadVector(along, "");
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  // A damaged record rebuilds nothing.
  if (ioStream.IsFailed()) {
    delete rectangle;
    return nullptr;
  }
  auto geometry = [](KELZEBObject* iObject) {
    return iObject && iObject->IsA(ZEBGeometryType) ? static_cast<KELZEBGeometry*>(iObject) : nullptr;
  };
  rectangle->SetStartPoint(startPoint, geometry(start));
  rectangle->SetEndPoint(endPoint, geometry(end));
  rectangle->SetVector(along);
  rectangle->SetNoInputObjects();
  return rectangle;
}
