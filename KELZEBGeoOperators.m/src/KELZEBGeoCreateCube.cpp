#include "KELZEBGeoCreateCube.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVolume.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELMathBox.h"
#include "KELMathDirection.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoStream.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
// The bodies the block can meet are imported: the new box is exported
// beside them.
constexpr int KELCubeImportDepth = 2;
constexpr int KELRunFailed = 1;
// A closed block has six faces.
constexpr int KELBlockFaces = 6;
constexpr int KELRectangleEdges = 4;

KELMathVector FromOrigin(const KEL3DSkVertex* iVertex) {
  KELMathPoint point;
  if (iVertex) iVertex->EvaluateGeometry(point);
  return point - KELMathPoint(0.0, 0.0, 0.0);
}

// The side by which a face of the block bounds its inside: +1 when the way
// its boundary runs turns about the outward direction. The sweep gives the
// top face the bottom's run, so no fixed side per face holds.
KEL3DSkSign OutwardSide(KEL3DSkCell* iFace, const KELMathPoint& iCentre) {
  KELMathVector turn(0.0, 0.0, 0.0);
  for (int i = 1; i <= iFace->GetNbBoundaryCells(); ++i) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    KEL3DSkCell* cell = iFace->GetBoundaryCell(i, &sign);
    if (!cell || !cell->IsATypeOf(KEL3DSkEdgeType)) continue;
    const auto* edge = static_cast<KEL3DSkEdge*>(cell);
    KELMathVector from = FromOrigin(edge->GetBoundaryVertex(KEL3DSkPositiveSide));
    KELMathVector to = FromOrigin(edge->GetBoundaryVertex(KEL3DSkNegativeSide));
    if (sign == KEL3DSkNegativeSide) std::swap(from, to);
    turn += from ^ to;
  }
  KELMathPoint middle;
  KEL3DSkToolkit::GetMiddlePoint(iFace, middle);
  return turn * (middle - iCentre) > 0.0 ? KEL3DSkPositiveSide : KEL3DSkNegativeSide;
}

bool HasNaN(const KELMathPoint& iPoint) {
  return std::isnan(iPoint.GetX()) || std::isnan(iPoint.GetY()) || std::isnan(iPoint.GetZ());
}

bool IsFinite(const KELMathPoint& iPoint) {
  return std::isfinite(iPoint.GetX()) && std::isfinite(iPoint.GetY()) && std::isfinite(iPoint.GetZ());
}

// Within the model's box as its scale check sees a vertex: the box holds
// the cube when it holds two opposite corners.
bool IsInModel(KELZEBGeoContainer* iContainer, const KELMathPoint& iPoint) {
  const double size = iContainer->GetModelSize();
  const KELMathBox box(KELMathPoint(-size, -size, -size), KELMathPoint(size, size, size));
  return box.IsContaining(iPoint, iContainer->GetDistanceTolerance());
}

void DumpPoint(KELPYLOutput& ioOutput, const KELMathPoint& iPoint) {
  ioOutput << "   ( " << iPoint.GetX() << " , " << iPoint.GetY() << " , " << iPoint.GetZ() << " )\n";
}
}  // namespace

KELZEBGeoCreateCubeExt::KELZEBGeoCreateCubeExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iContainer, iTopData), _VolumeCreationMode(false) {}

KELZEBGeoCreateCubeExt::KELZEBGeoCreateCubeExt(KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iTopData), _VolumeCreationMode(false) {}

const char* KELZEBGeoCreateCubeExt::GetOperatorId() {
  return KELZEBGeoCreateCube::GetDefaultOperatorId()->CastToCharPtr();
}

void KELZEBGeoCreateCubeExt::SetPoints(const KELMathPoint& iFirst, const KELMathPoint& iSecond) {
  _FirstPoint = iFirst;
  _SecondPoint = iSecond;
}

int KELZEBGeoCreateCubeExt::RunSystemOperator() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!GetInputFactory() || !container) return KELPYLNULL(), KELRunFailed;
  KELMathPoint first = _FirstPoint, second = _SecondPoint;
  // A NaN orders nothing: there is no box between such corners.
  if (HasNaN(first) || HasNaN(second)) return KELPYLNULL(), KELRunFailed;
  // A box reaching out of the model's box (an infinite corner too, which a
  // path's mapping would turn into NaN) is not built; the host reads why.
  auto outOfScale = [this] {
    SetOutOfScaleFailure(true);
    return KELRunFailed;
  };
  if (!IsFinite(first) || !IsFinite(second)) return outOfScale();
  if (FAILED(TransformInput(first)) || FAILED(TransformInput(second))) return KELPYLNULL(), KELRunFailed;
  if (!IsInModel(container, first) || !IsInModel(container, second)) return outOfScale();
  const double xmin = std::min(first.GetX(), second.GetX()), xmax = std::max(first.GetX(), second.GetX());
  const double ymin = std::min(first.GetY(), second.GetY()), ymax = std::max(first.GetY(), second.GetY());
  const double zmin = std::min(first.GetZ(), second.GetZ()), zmax = std::max(first.GetZ(), second.GetZ());
  const double dz = zmax - zmin;
  const double threshold = GetDistanceTolerance();
  const bool hasX = xmax - xmin >= threshold, hasY = ymax - ymin >= threshold, hasZ = dz >= threshold;
  if (GetResultSystem()) return KELPYLNULL(), KELRunFailed;

  KELZEBLog* log = InitializeLog();
  if (!GetSketchContainer()) {
    // Only what the block can meet: a body away from it shares nothing with it.
    KELListPtrKELZEBBody meeting;
    const bool selected =
        GetBodiesMeetingBox(KELMathBox(KELMathPoint(xmin, ymin, zmin), KELMathPoint(xmax, ymax, zmax)), meeting);
    KEL3DSkContainer* sketch =
        KEL3DSkToolkit::CreateContainer(container, GetInputFactory(), nullptr, nullptr, log, nullptr,
                                        selected ? &meeting : nullptr, nullptr, KELCubeImportDepth);
    if (!sketch) return KELPYLNULL(), KELRunFailed;
    SetSketchContainer(sketch);
  }
  KEL3DSkBody* body = KEL3DSkToolkit::CreateBody(GetSketchContainer());
  if (!body) return KELPYLNULL(), KELRunFailed;
  // What a sweep or an export that came to nothing made leaves the factory
  // with the sketch; a refused one is the run's failure, not an empty success.
  KELGeoFactory* factory = GetInputFactory();
  const int mark = factory->GetLastTag();
  auto abandon = [this, factory, mark] {
    DestroySketchContainer();
    factory->RemoveUnusedNewerThan(mark, true);
  };
  auto refused = [this](KEL3DSkExportDiagnostic iDiagnostic) {
    if (iDiagnostic == KEL3DSkOutOfScale) SetOutOfScaleFailure(true);
    return iDiagnostic != KEL3DSkExported && iDiagnostic != KEL3DSkNotExported;
  };

  // The bottom outline at zmin: A always, B along X, C along Y, D across.
  KEL3DSkCell* a = KEL3DSkToolkit::CreateVertex(body, xmin, ymin, zmin);
  KEL3DSkCell* b = hasX ? KEL3DSkToolkit::CreateVertex(body, xmax, ymin, zmin) : nullptr;
  KEL3DSkCell* c = hasY ? KEL3DSkToolkit::CreateVertex(body, xmin, ymax, zmin) : nullptr;
  KEL3DSkCell* d = hasX && hasY ? KEL3DSkToolkit::CreateVertex(body, xmax, ymax, zmin) : nullptr;
  // The last edge closes the loop: the toolkit makes the bottom face.
  KEL3DSkCell* const loop[][2] = {{a, b}, {b, d}, {d, c}, {c, a}};
  for (const auto& ends : loop)
    if (ends[0] && ends[1]) KEL3DSkToolkit::CreateEdge(body, ends[0], ends[1], nullptr);
  // An extent the sketch cannot build (it refuses edges it cannot tell from
  // a point) fails the run: a box with a side left out is not the box asked.
  {
    KELListPtrKEL3DSkCell edges;
    KEL3DSkToolkit::GetAllCells(body, KEL3DSkEdgeDimension, edges);
    const int expected = hasX && hasY ? KELRectangleEdges : (hasX || hasY ? 1 : 0);
    if (edges.Size() != expected) {
      abandon();
      return KELRunFailed;
    }
  }

  if (hasZ) {
    KELListPtrKEL3DSkCell profile;
    KEL3DSkToolkit::GetAllCells(body, KEL3DSkFaceDimension, profile);
    if (profile.Size() == 0) KEL3DSkToolkit::GetAllCells(body, KEL3DSkEdgeDimension, profile);
    if (profile.Size() == 0) KEL3DSkToolkit::GetAllCells(body, KEL3DSkVertexDimension, profile);
    KELMathDirection up(0.0, 0.0, 1.0);
    KEL3DSkExportDiagnostic swept = KEL3DSkNotExported;
    KELListPtrKEL3DSkCell tops;
    KELTry { KEL3DSkToolkit::Extrude(body, profile, dz, up, &tops, nullptr, 0, 0, 0, 0, nullptr, nullptr, &swept); }
    KELCatchOthers {
      abandon();
      KELRethrow;
    }
    KELEndTry
    // The sweep exports its body: one the model did not take failed too.
    const bool unmodelled =
        body->GetPYLBody() && !FindNewZEBBody(body->GetPYLBody());
    // A sweep the sketch refused (too shallow for it to tell the top from
    // the bottom) leaves no top: the flat profile is not the box asked.
    if (refused(swept) || unmodelled || tops.Size() == 0) {
      abandon();
      return KELRunFailed;
    }
  }

  if (_VolumeCreationMode) {
    KELListPtrKEL3DSkCell faces;
    KEL3DSkToolkit::GetAllCells(body, KEL3DSkFaceDimension, faces);
    if (faces.Size() == KELBlockFaces) {
      KEL3DSkVolume* volume = body->CreateVolume(nullptr);
      if (!volume) return KELPYLNULL(), KELRunFailed;
      const KELMathPoint centre(0.5 * (xmin + xmax), 0.5 * (ymin + ymax), 0.5 * (zmin + zmax));
      for (int i = 1; i <= faces.Size(); ++i) volume->AddBoundaryCell(faces[i], OutwardSide(faces[i], centre), 0);
    }
  }

  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KELTry { KEL3DSkToolkit::Visualize(body, 0, nullptr, 1, 0, 0, &diagnostic); }
  KELCatchOthers {
    abandon();
    KELRethrow;
  }
  KELEndTry
  if (body && body->GetPYLBody())
    SetResultSystem(FindNewZEBBody(body->GetPYLBody()));
  if (refused(diagnostic) || (body && body->GetPYLBody() && !GetResultSystem())) {
    abandon();
    return KELRunFailed;
  }
  AddResultSystemToHostComponent();
  DestroySketchContainer();
  KELZEBGeoIntUtilities::CheckUp(container, nullptr);
  return 0;
}

void KELZEBGeoCreateCubeExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoCreateSystemExt::WriteInput(ioStream);
  // The replay builds in the record's container with no path: the corners
  // go in the frame the run builds in, the path's mapping applied.
  KELMathPoint first = _FirstPoint, second = _SecondPoint;
  if (FAILED(TransformInput(first)) || FAILED(TransformInput(second))) {
    first = _FirstPoint;
    second = _SecondPoint;
  }
  ioStream.WritePoint(first, "");
  ioStream.WritePoint(second, "");
  ioStream.WriteBoolean(_VolumeCreationMode, "");
}

void KELZEBGeoCreateCubeExt::Dump(KELPYLOutput& ioOutput) {
  KELZEBGeoCreateSystemExt::Dump(ioOutput);
  ioOutput << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _FirstPoint informations \n";
  DumpPoint(ioOutput, _FirstPoint);
  ioOutput << KELDashes << "   _SecondPoint informations \n";
  DumpPoint(ioOutput, _SecondPoint);
  ioOutput << KELDashes;
}

// ---- facade ----

KELZEBGeoCreateCube* KELZEBGeoCreateCube::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCreateCube, KELZEBGeoCreateCubeExt>(iContainer, iTopData);
}

KELZEBGeoCreateCube* KELZEBGeoCreateCube::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCreateCube, KELZEBGeoCreateCubeExt>(iPath, iTopData);
}

const KELString* KELZEBGeoCreateCube::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoCreateCube");
  return &id;
}

void KELZEBGeoCreateCube::SetPoints(KELMathPoint& iFirst, KELMathPoint& iSecond) {
  GetCubeExt()->SetPoints(iFirst, iSecond);
}

void KELZEBGeoCreateCube::SetVolumeCreationMode(bool iMode) { GetCubeExt()->SetVolumeCreationMode(iMode); }

void KELZEBGeoCreateCube::SetHostComponent(KELZEBComponent* iComponent) { GetCubeExt()->SetHostComponent(iComponent); }

KELZEBBody* KELZEBGeoCreateCube::GetResultingZEBBody() { return GetCubeExt()->GetResultingZEBBody(); }

extern "C" KELZEBGeoCreateCube* KELLoadKELZEBGeoCreateCube(KELPYLStream& ioStream, short, short) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  KELZEBGeoCreateCube* cube = KELZEBGeoCreateCube::Create(container, &topData);
  if (!cube) {
    // Create reported it.
    KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
    return nullptr;
  }
  KELZEBGeoCreateSystemExt::ReadHostComponent(cube->GetCubeExt(), geoStream, 0, 0, nullptr);
  KELMathPoint first, second;
  bool volume = false;
  ioStream.ReadPoint(first, "");
  ioStream.ReadPoint(second, "");
  ioStream.ReadBoolean(volume, "");
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  // A damaged record rebuilds nothing.
  if (ioStream.IsFailed()) {
    delete cube;
    return nullptr;
  }
  cube->SetPoints(first, second);
  cube->SetVolumeCreationMode(volume);
  cube->SetNoInputObjects();
  return cube;
}
