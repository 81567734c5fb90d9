/*
 * Makes one vertex from a point, which can first be projected onto a support geometry, and can
 * merge it into the support's body. RunSystemOperator wraps RunVertex, which either takes over a
 * support that is already a vertex or transforms and projects the point, builds it in a sketch,
 * exports it and merges. Up to the export a refusal is a non-zero result; afterwards failures are
 * thrown, except an export out of scale, so that the run protocol takes the run back. The input
 * has to be set before the run and the vertex read after it. WriteInput and the loader at the end
 * must keep the same field order.
 */
#include "KELZEBGeoCreateVertex.h"

#include <cmath>
#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkToolkit.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELInclusion.h"
#include "KELSurface.h"
#include "KELGeoFactory.h"
#include "KELGeometry.h"
#include "KELMathDirection.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "ListPOfKELZEBObject.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
// The result of a run that was refused; RunVertex gives 0 for a run that succeeded.
constexpr int KELRunFailed = 1;
constexpr int KELVertexImportDepth = 2;
// Projection mode and direction from 2, merge mode from 3.
constexpr short KELVertexRecordVersion = 3;
constexpr short KELProjectionVersion = 2;
constexpr short KELMergeModeVersion = 3;
// The modeller's own mode and skill of a point-on-surface inclusion.
constexpr int KELInclusionMode = 1;
constexpr int KELInclusionSkill = 1;

// One NaN or infinite component is enough to refuse the whole vector.
bool KELIsFinite(const KELMathVector& iVector) {
  return std::isfinite(iVector.GetX()) && std::isfinite(iVector.GetY()) && std::isfinite(iVector.GetZ());
}

bool KELIsFinite(const KELMathPoint& iPoint) {
  return std::isfinite(iPoint.GetX()) && std::isfinite(iPoint.GetY()) && std::isfinite(iPoint.GetZ());
}

// A failure after the vertex entered the model: the run protocol's undo
// action takes the run back.
[[noreturn]] void FailAfterChange(const char* iWhat) { KELThrow(KELError("KELZEBGeoCreateVertex", iWhat, 1)); }

// Whether the point lies on the face, within its limits: a line that
// misses the face leaves the point where it was.
bool KELIsOnFace(KELZEBGeometry* iFace, const KELMathPoint& iPoint, double iTolerance) {
  KELFace* face = iFace ? iFace->GetPYLFace() : nullptr;
  auto* surface = face ? dynamic_cast<KELSurface*>(face->GetSurface()) : nullptr;
  KELSurLimits box;
  // A face without a usable surface or parameter box counts as missed, so the caller refuses the
  // run instead of keeping a point nobody could check.
  if (!surface || !KELZEBGeoIntUtilities::GetFaceParamBox(face, box)) return false;
  KELGeoFactory* factory = surface->GetFactory();
  KELInclusion* inclusion = KELCreateInclusion(factory, nullptr, iPoint, surface, iTolerance, KELInclusionMode,
                                               KELInclusionSkill);
  if (!inclusion) return false;
  // The limits go in before Run: they confine the solutions to the face's parameter box, where the
  // bare surface could also hold points far outside the face.
  inclusion->SetLimits(box);
  inclusion->Run();
  const bool on = inclusion->GetNumberOfSolutions() >= 1;
  // The inclusion was created in the surface's factory and is taken out again here, once its
  // number of solutions has been read.
  inclusion->Remove();
  return on;
}

// Null and a geometry without modeller data both answer false, so callers need no test of their
// own.
bool KELIsModellerVertex(KELZEBGeometry* iGeometry) {
  KELGeometry* cell = iGeometry ? iGeometry->GetPYLGeometry() : nullptr;
  return cell && cell->IsATypeOf(KELPYLTypeCode::Vertex);
}
}  // namespace

// By default there is no support, projection is off and merging is on. The direction starts at X,
// so turning projection on without giving a direction still leaves a non-zero one.
KELZEBGeoCreateVertexExt::KELZEBGeoCreateVertexExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iContainer, iTopData), _MathPoint(0.0, 0.0, 0.0), _CreatedVertex(nullptr),
      _ZEBSupportGeometry(nullptr), _ProjectionMode(false), _ProjectionDirection(1.0, 0.0, 0.0),
      _SupportMergeMode(true) {}

// The same defaults as the constructor above; a change to one list has to be made in the other.
KELZEBGeoCreateVertexExt::KELZEBGeoCreateVertexExt(KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iTopData), _MathPoint(0.0, 0.0, 0.0), _CreatedVertex(nullptr),
      _ZEBSupportGeometry(nullptr), _ProjectionMode(false), _ProjectionDirection(1.0, 0.0, 0.0),
      _SupportMergeMode(true) {}

const char* KELZEBGeoCreateVertexExt::GetOperatorId() {
  return KELZEBGeoCreateVertex::GetDefaultOperatorId()->CastToCharPtr();
}

// The version reported here describes what WriteInput writes. A new field there needs a higher
// version here and a matching version test in the loader, or older records would be read past
// their end.
KELExtPYLReplay* KELZEBGeoCreateVertexExt::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = 1;
  oVersion = KELVertexRecordVersion;
  return new KELZEBGeoOpFactory();
}

// A null direction keeps the one set before, or the default of the constructor.
void KELZEBGeoCreateVertexExt::SetSupportProjectionMode(bool iMode, const KELMathDirection* iDirection) {
  _ProjectionMode = iMode;
  if (iDirection) _ProjectionDirection = *iDirection;
}

int KELZEBGeoCreateVertexExt::RunSystemOperator() {
  // A failed run is taken back by the run protocol: the log of what it did
  // and the sketch go first, so that they keep none of the run's objects
  // alive, which the clean-up after the take-back then removes.
  try {
    return RunVertex();
  } catch (...) {
    // Only exceptions come through here. A refusal returned by RunVertex does not, which is why
    // RunVertex destroys the sketch itself before each return that follows its creation.
    DestroySketchContainer();
    DeleteLog();
    throw;
  }
}

int KELZEBGeoCreateVertexExt::RunVertex() {
  // Cleared first, so that a refused run does not hand out the vertex of an earlier one.
  _CreatedVertex = nullptr;
  KELZEBLog* log = InitializeLog();
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container || !GetInputFactory()) return KELPYLNULL(), KELRunFailed;

  // Reuse: the support vertex itself, nothing made.
  if (_ZEBSupportGeometry && _SupportMergeMode && KELIsModellerVertex(_ZEBSupportGeometry)) {
    // The given point and the projection settings play no part here: the support vertex stays
    // where it is. With merging off this branch is not taken and a separate vertex is built at the
    // point.
    KELZEBSystem* system = _ZEBSupportGeometry->GetSystem();
    if (!system) return KELPYLNULL(), KELRunFailed;
    _CreatedVertex = _ZEBSupportGeometry;
    SetResultSystem(system);
    return 0;
  }

  // Everything that can refuse the run is asked before the model changes,
  // so that a refused run leaves it as it was.
  KELMathPoint point = _MathPoint;
  // Copies are transformed and projected, never the members: another run, or WriteInput, then
  // starts again from the values as given instead of transforming them twice.
  KELMathVector along = _ProjectionDirection;
  if (!KELIsFinite(point)) return KELPYLNULL(), KELRunFailed;
  if (FAILED(TransformInput(point)) || FAILED(TransformInput(along))) return KELPYLNULL(), KELRunFailed;
  KELZEBBody* supportBody = nullptr;
  if (_ZEBSupportGeometry) {
    KELZEBSystem* system = _ZEBSupportGeometry->GetSystem();
    if (!system) return KELPYLNULL(), KELRunFailed;
    // A support in a system that is not a body leaves this null. It still serves for the
    // projection, but the merge at the end is skipped.
    if (system->IsA(ZEBBodyType)) supportBody = static_cast<KELZEBBody*>(system);
    if (_ProjectionMode) {
      // A zero or broken direction projects nowhere.
      if (!KELIsFinite(along) || !along.IsDirection()) return KELPYLNULL(), KELRunFailed;
      KELMathDirection direction(along);
      // The point is moved in place, so everything from here on works with the projected position.
      if (!KELZEBGeoUtilities::ProjectPointInDirection(point, _ZEBSupportGeometry, direction, nullptr))
        return KELPYLNULL(), KELRunFailed;
      // Only a support with a face gets this second test; for others the answer of the projection
      // alone decides.
      if (_ZEBSupportGeometry->GetPYLFace() && !KELIsOnFace(_ZEBSupportGeometry, point, GetDistanceTolerance()))
        return KELPYLNULL(), KELRunFailed;
    }
  }
  // Tested again because a transform or a projection can turn finite input into coordinates that
  // are not.
  if (!KELIsFinite(point)) return KELPYLNULL(), KELRunFailed;

  // A sketch container that is already set is used as it is. Whichever it is, it is gone once the
  // export has been evaluated.
  if (!GetSketchContainer()) {
    KELListPtrKELZEBBody none;
    KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(container, GetInputFactory(), nullptr, nullptr, log,
                                                               nullptr, &none, nullptr, KELVertexImportDepth);
    if (!sketch) return KELPYLNULL(), KELRunFailed;
    SetSketchContainer(sketch);
  }
  KEL3DSkBody* body = KEL3DSkToolkit::CreateBody(GetSketchContainer());
  if (!body) {
    DestroySketchContainer();
    return KELPYLNULL(), KELRunFailed;
  }
  KEL3DSkCell* vertex = KEL3DSkToolkit::CreateVertex(body, point.GetX(), point.GetY(), point.GetZ());
  if (!vertex) {
    DestroySketchContainer();
    return KELPYLNULL(), KELRunFailed;
  }
  // Given a value before the call, so that the tests below read something defined even if the
  // export reports nothing.
  KEL3DSkExportDiagnostic diagnostic = static_cast<KEL3DSkExportDiagnostic>(-1);
  KEL3DSkToolkit::Visualize(body, 0, nullptr, 1, 0, 0, &diagnostic);
  if (diagnostic == KEL3DSkOutOfScale) SetOutOfScaleFailure(true);
  // The body is tested again because the export may have cleared it, and the sketch vertex is then
  // not read. This lookup goes through the sketch, so it has to come before the sketch is
  // destroyed.
  KELCell* cell = body ? KEL3DSkToolkit::GetPYLCell(vertex) : nullptr;
  _CreatedVertex = cell ? KELZEBGeoIntUtilities::FindZEBGeometry(container, cell, nullptr) : nullptr;
  DestroySketchContainer();

  // No vertex made is no success. Out of the model's box (the host reads
  // the flag) the export left the model as it was; any other failed export
  // may have left part of its work, which the run protocol takes back.
  if (!_CreatedVertex) {
    if (diagnostic != KEL3DSkOutOfScale) FailAfterChange("Export");
    return KELRunFailed;
  }
  KELZEBBody* vertexBody = nullptr;
  {
    KELZEBSystem* system = _CreatedVertex->GetSystem();
    // The vertex is in the model by now, so a missing system is thrown and not returned as a
    // refusal.
    if (!system) FailAfterChange("CreatedVertex");
    if (system->IsA(ZEBBodyType)) {
      vertexBody = static_cast<KELZEBBody*>(system);
      // For now the result is the vertex's own body; a merge replaces it with the support's.
      SetResultSystem(vertexBody);
    }
  }
  AddResultSystemToHostComponent();
  // Without a support, with merging off, or when either system is not a body, the vertex stays on
  // its own and the run has succeeded.
  if (!_ZEBSupportGeometry || !_SupportMergeMode || !supportBody || !vertexBody) return 0;

  KELTopData topData;
  // Declared before the merge, so that it outlives the object that is given its address.
  topData = GetTopData();
  std::unique_ptr<KELZEBGeoAdvancedMerge> merge(KELZEBGeoAdvancedMerge::Create(container, &topData));
  if (!merge) FailAfterChange("AdvancedMerge");
  // The support's body goes first and is the one taken as the result afterwards; the two are not
  // interchangeable.
  merge->Set(supportBody, vertexBody);
  merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
  merge->SetLog(log);
  // An error of the merge reaches the run protocol, which takes the run back.
  if (merge->Run() != 0) FailAfterChange("AdvancedMerge");
  SetResultSystem(supportBody);
  // The journal belongs to the merge and is read while the merge still exists. It may be null, and
  // the search then relies on the log.
  FindVertexAfterMerge(supportBody, vertexBody, merge->GetJournalList(false));
  return 0;
}

// Finds what _CreatedVertex has become, in three steps: the vertex itself if it is still there,
// then the merge's journal, then the first modified vertex in the log. For example, a point placed
// on a corner is released by the merge, the journal answers with one vertex, and that corner
// becomes the created vertex. If no step answers, _CreatedVertex stays as it was.
void KELZEBGeoCreateVertexExt::FindVertexAfterMerge(KELZEBBody* iSupportBody, KELZEBBody* iVertexBody,
                                                   KELPYLJournalList* iJournal) {
  KELZEBLog* log = GetLog();
  if (!log) return;
  KELListPtrKELZEBObject made;
  log->GetNewObjects(made, ZEBLogKindType);
  // Both conditions count: a vertex listed as new may have been released since, and must then be
  // looked for.
  if (made.Locate(_CreatedVertex, 1) && !log->IsReleasedObject(_CreatedVertex)) return;
  // The merge's own record of where the vertex went is the sure answer: a
  // point fused with an existing corner is that corner.
  if (iJournal && _CreatedVertex) {
    KELListPtrKELZEBBody bodies;
    bodies.Append(iSupportBody);
    bodies.Append(iVertexBody);
    KELListPtrKELZEBGeometry in, out;
    in.Append(_CreatedVertex);
    KELZEBGeoIntUtilities::UpdateGeometryList(GetZEBGeoContainer(), &bodies, iJournal, &in, &out, log);
    // Only a single answer that is a vertex is accepted. None, two, or one edge leaves the
    // decision to the log below.
    if (out.Size() == 1 && KELIsModellerVertex(out[1])) {
      _CreatedVertex = out[1];
      return;
    }
  }
  KELListPtrKELZEBObject modified;
  log->GetModifiedObjects(modified, ZEBLogKindType);
  for (int i = 1; i <= modified.Size(); ++i) {
    KELZEBObject* object = modified[i];
    if (!object || !object->IsA(ZEBGeometryType)) continue;
    auto* geometry = static_cast<KELZEBGeometry*>(object);
    // The last resort takes the first vertex in the log's order, without comparing positions.
    if (KELZEBGeoCellTools::GetCanonicity(geometry) == KELZEBCanonicityVertex) {
      _CreatedVertex = geometry;
      return;
    }
  }
}

void KELZEBGeoCreateVertexExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoCreateSystemExt::WriteInput(ioStream);
  // The replay builds in the record's container with no path: the point
  // and the direction go in the frame the run builds in.
  KELMathPoint point = _MathPoint;
  KELMathVector along = _ProjectionDirection;
  // The point may already be transformed when the direction fails, so both go back to the given
  // values: a record must not mix two frames.
  if (FAILED(TransformInput(point)) || FAILED(TransformInput(along))) {
    point = _MathPoint;
    along = _ProjectionDirection;
  }
  KELZEBGeoStream geoStream(&ioStream);
  ioStream.WritePoint(point, "");
  geoStream.WriteZEBObject(_ZEBSupportGeometry);
  ioStream.WriteBoolean(_ProjectionMode, "");
  ioStream.WriteVector(along, "");
  ioStream.WriteBoolean(_SupportMergeMode, "");
}

void KELZEBGeoCreateVertexExt::Dump(KELPYLOutput& ioOutput) {
  KELZEBGeoCreateSystemExt::Dump(ioOutput);
  ioOutput << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _MathPoint informations \n";
  // The point is shown as it was given, before any transform or projection.
  ioOutput << "   ( " << _MathPoint.GetX() << " , " << _MathPoint.GetY() << " , " << _MathPoint.GetZ() << " )\n";
  if (_ZEBSupportGeometry) ioOutput << " _ZEBSupportGeometry Tag= " << _ZEBSupportGeometry->GetTag() << "\n";
  ioOutput << KELDashes;
}

// ---- facade ----

KELZEBGeoCreateVertex* KELZEBGeoCreateVertex::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCreateVertex, KELZEBGeoCreateVertexExt>(iContainer, iTopData);
}

KELZEBGeoCreateVertex* KELZEBGeoCreateVertex::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCreateVertex, KELZEBGeoCreateVertexExt>(iPath, iTopData);
}

const KELString* KELZEBGeoCreateVertex::GetDefaultOperatorId() {
  // Built on the first call and kept until the program ends, so the pointer returned here and the
  // characters GetOperatorId hands out stay valid.
  static const KELString id("KELZEBGeoCreateVertex");
  return &id;
}

void KELZEBGeoCreateVertex::SetPoint(KELMathPoint& iPoint) { GetVertexExt()->SetPoint(iPoint); }
void KELZEBGeoCreateVertex::SetSupportGeometry(KELZEBGeometry* iSupport) {
  GetVertexExt()->SetSupportGeometry(iSupport);
}
void KELZEBGeoCreateVertex::SetSupportProjectionMode(bool iMode, KELMathDirection* iDirection) {
  GetVertexExt()->SetSupportProjectionMode(iMode, iDirection);
}
void KELZEBGeoCreateVertex::SetSupportMergeMode(bool iMode) { GetVertexExt()->SetSupportMergeMode(iMode); }
void KELZEBGeoCreateVertex::SetHostComponent(KELZEBComponent* iComponent) {
  GetVertexExt()->SetHostComponent(iComponent);
}
KELZEBGeometry* KELZEBGeoCreateVertex::GetCreatedVertex() { return GetVertexExt()->GetCreatedVertex(); }
KELZEBBody* KELZEBGeoCreateVertex::GetResultingZEBBody() { return GetVertexExt()->GetResultingZEBBody(); }

// Rebuilds the operator from a record, reading in the order WriteInput wrote. The result is null
// if the operator cannot be made or the stream has failed.
extern "C" KELZEBGeoCreateVertex* KELLoadKELZEBGeoCreateVertex(KELPYLStream& ioStream, short, short iVersion) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  KELZEBGeoCreateVertex* vertex = KELZEBGeoCreateVertex::Create(container, &topData);
  if (!vertex) {
    // The container and top data read from the record are given back on this way out as well as on
    // the normal one.
    KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
    return nullptr;
  }
  KELZEBGeoCreateSystemExt::ReadHostComponent(vertex->GetVertexExt(), geoStream, 0, 0, container);
  KELMathPoint point;
  ioStream.ReadPoint(point, "");
  KELZEBObject* support = geoStream.ReadZEBObject(container);
  bool projection = false, merge = true;
  KELMathVector along(0.0, 0.0, 0.0);
  // Fields are read only from the version that has them. Version 1 ends after the support, so
  // projection stays off and merging on; version 2 adds the mode and the direction; version 3 adds
  // the merge mode.
  if (iVersion >= KELProjectionVersion) {
    ioStream.ReadBoolean(projection, "");
    ioStream.ReadVector(along, "");
  }
  if (iVersion >= KELMergeModeVersion) ioStream.ReadBoolean(merge, "");
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  // A damaged record rebuilds nothing.
  if (ioStream.IsFailed()) {
    delete vertex;
    return nullptr;
  }
  vertex->SetPoint(point);
  // The type is tested before the cast, since the record may name nothing or an object of another
  // kind; the operator then has no support.
  vertex->SetSupportGeometry(support && support->IsA(ZEBGeometryType) ? static_cast<KELZEBGeometry*>(support)
                                                                       : nullptr);
  if (projection) {
    // A zero (or broken) vector read gives the default direction.
    KELMathDirection direction;
    if (along.IsDirection()) direction = KELMathDirection(along);
    vertex->SetSupportProjectionMode(true, &direction);
  }
  if (iVersion >= KELMergeModeVersion) vertex->SetSupportMergeMode(merge);
  vertex->SetNoInputObjects();
  return vertex;
}
