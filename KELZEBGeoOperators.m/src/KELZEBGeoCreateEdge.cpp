/*
 * Joins two existing vertices by a new edge and leaves that edge, with the faces that may close on
 * it, in the body of the first vertex. RunEdge leads the run: it checks the inputs, merges the two
 * vertices' bodies, builds the edge straight on a support face or through a sketch, then merges
 * the edge's own body back. In preview both merges and the closing of loops are skipped. The steps
 * share the log, the sketch container and the lists of created edges and faces, which the merges
 * rewrite as objects are replaced. Before the model changes a failure is a return code; after that
 * it is mostly a thrown error, so the order of the steps matters. The facade forwards to the
 * extension, and the loader reads back what WriteInput wrote, in the same order.
 */
#include "KELZEBGeoCreateEdge.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkCreateEdge.h"
#include "KEL3DSkCreateFaces.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkErase.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELCreateBorder.h"
#include "KELDomain.h"
#include "KELGeoFactory.h"
#include "KELGeoFactoryProtected.h"
#include "KELInclusion.h"
#include "KELMathLine.h"
#include "KELPLine.h"
#include "KELPYLTypeCode.h"
#include "KELSurLimits.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFailureSeam.h"
#include "KELMathAxis.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "KELZEBSysUtilities.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKELFace.h"
#include "ListPOfKELZEBObject.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr const char* KELEdgeRefTag = "KELZEBGeoCreateEdgeExt::RunSystemOperator";
constexpr int KELRunFailed = 1;
// Support face and preview mode from 2.
constexpr short KELEdgeRecordVersion = 2;
constexpr short KELSupportFaceVersion = 2;
// The sketch around the two vertices only; the whole model with no new body.
constexpr int KELNewBodyImportDepth = 1;
constexpr int KELWholeImportDepth = 2;
// The pass numbers are also a countdown: the loop in CreateEdgeInSketch starts at the new body (1)
// and steps down to the existing one (0), so their order must be kept.
constexpr int KELNewBodyPass = 1;
constexpr int KELExistingBodyPass = 0;
constexpr int KELRemoveUnusedFormer = 1;
constexpr int KELInclusionMode = 1;
constexpr int KELInclusionSkill = 1;
constexpr short KELWireDescriptor = 3;
constexpr int KELBodyDomainMode = 3;

// The parameters of a point on a face's surface, within the face's box: a
// point on a seam has one per side.
std::vector<KELSurParam> KELParamsOnFace(KELSurface* iSurface, const KELSurLimits& iBox, const KELMathPoint& iPoint,
                                         double iTolerance) {
  std::vector<KELSurParam> params;
  // The search is for one point on the surface, within the tolerance. An empty result tells the
  // caller either that there was no operator or that the point is not within the box.
  KELInclusion* inclusion = KELCreateInclusion(iSurface->GetFactory(), nullptr, iPoint, iSurface, iTolerance,
                                               KELInclusionMode, KELInclusionSkill);
  if (!inclusion) return params;
  // The limits go in before the run, so that solutions are looked for within the face's box and
  // not over the whole surface.
  inclusion->SetLimits(iBox);
  inclusion->Run();
  for (int i = 1; i <= inclusion->GetNumberOfSolutions(); ++i) {
    KELSurParam param;
    if (inclusion->GetSolution(i, param)) params.push_back(param);
  }
  // The operator is given back by hand once its solutions are copied into the vector; nothing else
  // here releases it.
  inclusion->Remove();
  return params;
}

// Surfaces turning about an axis, whose angular parameter is U: a point on
// the axis has none.
bool KELHasAngularU(KELSurface* iSurface) {
  // A surface of another type, a plane for instance, gives false, and CreateEdgeOnFace then does
  // not ask it for an axis.
  for (unsigned int code : {KELPYLTypeCode::Cylinder, KELPYLTypeCode::Cone, KELPYLTypeCode::Sphere,
                            KELPYLTypeCode::Torus})
    if (iSurface->IsATypeOf(code)) return true;
  return false;
}

// The one parameter of a vertex's point off the axis: the solutions of a
// point on a seam are one point, a period apart; the side nearer iNear is
// taken (the shorter line). False for no solution or distinct ones.
bool KELOneParam(const std::vector<KELSurParam>& iParams, KELSurface* iSurface, const KELSurParam* iNear,
                 KELSurParam& oParam) {
  // This must stay ahead of the calls to front(), which an empty vector does not allow.
  if (iParams.empty()) return false;
  const double periodU = iSurface->GetPeriodU(), periodV = iSurface->GetPeriodV();
  // Both directions have to match, each by equality or by one whole period. With a U period of
  // 6.2832, the solutions U = 0 and U = 6.2832 at the same V are one point; U = 0 and U = 3.1 are
  // two.
  auto samePoint = [&](const KELSurParam& iA, const KELSurParam& iB) {
    auto apart = [](double iDelta, double iPeriod) {
      // The slack grows with the period: 1e-9 where there is none, about 7.3e-9 for a period of
      // 6.2832.
      const double slack = 1e-9 * (1.0 + std::fabs(iPeriod));
      if (std::fabs(iDelta) <= slack) return true;
      // A direction whose period is not above zero accepts equality alone; otherwise a difference
      // of zero would count as a period.
      return iPeriod > 0.0 && std::fabs(std::fabs(iDelta) - iPeriod) <= slack;
    };
    return apart(iA.GetU() - iB.GetU(), periodU) && apart(iA.GetV() - iB.GetV(), periodV);
  };
  // Each solution is compared with the first one. A single one that is a different point makes the
  // parameter ambiguous, and the function refuses instead of choosing.
  for (const KELSurParam& param : iParams)
    if (!samePoint(param, iParams.front())) return false;
  oParam = iParams.front();
  // Without a neighbour the first solution stands. CreateEdgeOnFace treats it as provisional and
  // asks again once the other vertex is known.
  if (!iNear) return true;
  // The distance is measured in the parameter plane, not in space. With iNear at U = 6.0 and equal
  // V, the candidates 0 and 6.2832 lie 6.0 and 0.2832 away, so 6.2832 is taken.
  auto distance = [iNear](const KELSurParam& iParam) {
    return std::hypot(iParam.GetU() - iNear->GetU(), iParam.GetV() - iNear->GetV());
  };
  // The comparison is strict, so of two sides equally near the earlier solution is kept.
  for (const KELSurParam& param : iParams)
    if (distance(param) < distance(oParam)) oParam = param;
  return true;
}

// A failure after the model changed: the run protocol's undo action takes
// the run back.
[[noreturn]] void FailAfterChange(const char* iWhat) { KELThrow(KELError("KELZEBGeoCreateEdge", iWhat, 1)); }

// A null geometry, or one with no modeller cell behind it, answers false, so CheckInputs can pass
// its pointers without testing them first.
bool KELIsModellerVertex(KELZEBGeometry* iGeometry) {
  KELGeometry* cell = iGeometry ? iGeometry->GetPYLGeometry() : nullptr;
  return cell && cell->IsATypeOf(KELPYLTypeCode::Vertex);
}

bool KELIsModellerEdge(KELZEBGeometry* iGeometry) {
  KELGeometry* cell = iGeometry ? iGeometry->GetPYLGeometry() : nullptr;
  return cell && cell->IsATypeOf(KELPYLTypeCode::Edge);
}

// Reverse links on for a scope, off on every way out.
class KELReverseLinks {
 public:
  explicit KELReverseLinks(KELZEBGeoContainer* iContainer) : _Container(iContainer) {
    KELZEBGeoIntUtilities::ReverseLinkActivation(_Container);
  }
  ~KELReverseLinks() { KELZEBGeoIntUtilities::ReverseLinkDeactivation(_Container); }
  // A copy would switch the links off a second time from its own destructor, hence no copying.
  KELReverseLinks(const KELReverseLinks&) = delete;
  KELReverseLinks& operator=(const KELReverseLinks&) = delete;

 private:
  KELZEBGeoContainer* _Container;
};

// The lists of the earlier runs put back in front of the current ones on
// every way out of a run, so that they accumulate whatever the run did.
class KELSavedLists {
 public:
  // The copies are made in the initializer list, before the body empties the originals. During the
  // run the lists then hold this run's objects alone, which MergeEdgeBody relies on when it
  // follows the whole face list through the journal. With e1 from an earlier run and e2 from this
  // one, the list ends as e1, e2.
  KELSavedLists(KELListPtrKELZEBGeometry& ioFaces, KELListPtrKELZEBGeometry& ioEdges)
      : _Faces(ioFaces), _Edges(ioEdges), _SavedFaces(ioFaces), _SavedEdges(ioEdges) {
    ioFaces.RemoveAll(KELCollec::KeepAllocation);
    ioEdges.RemoveAll(KELCollec::KeepAllocation);
  }
  ~KELSavedLists() {
    Prepend(_SavedFaces, _Faces);
    Prepend(_SavedEdges, _Edges);
  }
  KELSavedLists(const KELSavedLists&) = delete;
  KELSavedLists& operator=(const KELSavedLists&) = delete;

 private:
  // The saved list takes the current one at its end and is then copied back, which puts the
  // earlier objects first. It is changed on the way, which is harmless as the destructor is its
  // last user.
  static void Prepend(KELListPtrKELZEBGeometry& ioSaved, KELListPtrKELZEBGeometry& ioCurrent) {
    ioSaved.Append(ioCurrent);
    ioCurrent = ioSaved;
  }
  // These are references to the operator's own lists, so the guard must not outlive the operator.
  KELListPtrKELZEBGeometry& _Faces;
  KELListPtrKELZEBGeometry& _Edges;
  KELListPtrKELZEBGeometry _SavedFaces;
  KELListPtrKELZEBGeometry _SavedEdges;
};

// Tagged references held on model objects for a scope.
class KELHeldObjects {
 public:
  KELHeldObjects() = default;
  ~KELHeldObjects() { ReleaseAll(); }
  KELHeldObjects(const KELHeldObjects&) = delete;
  KELHeldObjects& operator=(const KELHeldObjects&) = delete;
  // Null is skipped. An object given twice is referenced twice and released twice, so the counts
  // stay even.
  void Hold(KELZEBObject* iObject) {
    if (!iObject) return;
    iObject->AddRef(KELEdgeRefTag);
    _Held.Append(iObject);
  }
  // The list is emptied after the releases, so the destructor finds nothing left when a caller has
  // already released by hand.
  void ReleaseAll() {
    for (int i = _Held.Size(); i >= 1; --i) _Held[i]->Release(KELEdgeRefTag);
    _Held.RemoveAll(KELCollec::KeepAllocation);
  }

 private:
  KELListPtrKELZEBObject _Held;
};

// The old modeller bodies of a merge kept alive through it: the journal
// names their cells, which the geometries are followed through. One nothing
// uses any more leaves its factory at the end of the scope.
class KELHeldFormers {
 public:
  // The modeller bodies are read once, before the merge, and kept as raw pointers. The destructor
  // so releases the very bodies that were referenced, even if the ZEB bodies refer to others by
  // then.
  KELHeldFormers(KELZEBBody* iFirst, KELZEBBody* iSecond)
      : _Formers{iFirst ? iFirst->GetPYLBody() : nullptr, iSecond ? iSecond->GetPYLBody() : nullptr} {
    for (KELBody* former : _Formers) KELZEBGeoIntUtilities::AddRefPYLGeometry(former);
  }
  ~KELHeldFormers() {
    for (KELBody* former : _Formers) KELZEBGeoIntUtilities::ReleasePYLGeometry(former, KELRemoveUnusedFormer);
  }
  KELHeldFormers(const KELHeldFormers&) = delete;
  KELHeldFormers& operator=(const KELHeldFormers&) = delete;

 private:
  KELBody* _Formers[2];
};

void KELDumpGeometry(KELPYLOutput& ioOutput, KELZEBGeometry* iGeometry) {
  if (!iGeometry) return;
  // The geometry writes to a standard stream, so its text is gathered in a string before it goes
  // to the modeller's output.
  std::ostringstream text;
  iGeometry->Dump(&text);
  ioOutput << text.str().c_str();
}

void KELTraceBody(const char* iTitle, const char* iName, KELZEBBody* iBody) {
  KELBody* body = iBody ? iBody->GetPYLBody() : nullptr;
  if (!body) return;
  KELPYLOutput::GetOut() << iTitle << iName << iBody->GetTag() << " PYLBody Tag= " << body->GetPersistentTag()
                         << " UseCount= " << body->GetUseCount() << "\n";
}
}  // namespace

// Both constructors start with the merge option on and the other modes off. The two vertices start
// null, and CheckInputs refuses a run until they are set.
KELZEBGeoCreateEdgeExt::KELZEBGeoCreateEdgeExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iContainer, iTopData), _StartZEBVertex(nullptr), _EndZEBVertex(nullptr),
      _SupportFace(nullptr), _PreviewMode(false), _AutomaticFaceCreationMode(false), _MergeOption(true) {}

KELZEBGeoCreateEdgeExt::KELZEBGeoCreateEdgeExt(KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iTopData), _StartZEBVertex(nullptr), _EndZEBVertex(nullptr), _SupportFace(nullptr),
      _PreviewMode(false), _AutomaticFaceCreationMode(false), _MergeOption(true) {}

const char* KELZEBGeoCreateEdgeExt::GetOperatorId() {
  return KELZEBGeoCreateEdge::GetDefaultOperatorId()->CastToCharPtr();
}

// The caller receives a newly allocated factory at each call; nothing is kept here. Versions 1 to
// 2 are announced, which must agree with what the load function at the end can read.
KELExtPYLReplay* KELZEBGeoCreateEdgeExt::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = 1;
  oVersion = KELEdgeRecordVersion;
  return new KELZEBGeoOpFactory();
}

// The mode is replaced but the edges add up: calling with {a} and then {b} leaves {a, b}. A null
// list leaves the earlier edges in place, and so does switching the mode off.
void KELZEBGeoCreateEdgeExt::SetAutomaticFaceCreationMode(bool iMode, KELListPtrKELZEBGeometry* iEdges) {
  _AutomaticFaceCreationMode = iMode;
  if (iEdges) _EdgeList.Append(*iEdges);
}

// Indices run from 1. The list spans the runs of this operator, so index 1 is the oldest edge and
// not necessarily that of the last run.
KELZEBGeometry* KELZEBGeoCreateEdgeExt::GetCreatedEdge(int iIndex) const {
  if (iIndex >= 1 && iIndex <= _CreatedEdges.Size()) return _CreatedEdges[iIndex];
  // A run that merged the bodies but made no edge has nothing to give.
  if (iIndex == 1 && _CreatedEdges.Size() == 0 && HasZEBModelBeenModified()) return nullptr;
  return KELPYLNULL(), nullptr;
}

KELZEBGeometry* KELZEBGeoCreateEdgeExt::GetCreatedFace(int iIndex) const {
  if (iIndex >= 1 && iIndex <= _CreatedFaces.Size()) return _CreatedFaces[iIndex];
  return KELPYLNULL(), nullptr;
}

// The order counts: a pointer is tested before a later line goes through it. Nothing here touches
// the model, so RunEdge can answer a refusal with a plain return code.
int KELZEBGeoCreateEdgeExt::CheckInputs() {
  if (!GetZEBGeoContainer() || !GetInputFactory()) return KELRunFailed;
  // The same vertex given twice is refused as well, as there would be no two ends to join.
  if (!_StartZEBVertex || !_EndZEBVertex || _StartZEBVertex == _EndZEBVertex) return KELRunFailed;
  if (!_StartZEBVertex->GetBody() || !_EndZEBVertex->GetBody()) return KELRunFailed;
  if (!KELIsModellerVertex(_StartZEBVertex) || !KELIsModellerVertex(_EndZEBVertex)) return KELRunFailed;
  // The support face is optional: null passes and leads to the sketch, while one without a
  // modeller face fails.
  if (_SupportFace && !_SupportFace->GetPYLFace()) return KELRunFailed;
  // One bad entry is enough to refuse the run, and a null entry counts as bad.
  for (int i = 1; i <= _EdgeList.Size(); ++i)
    if (!KELIsModellerEdge(_EdgeList[i])) return KELRunFailed;
  return 0;
}

// False comes back only when the merge operator could not be created, before the model is touched.
// Once the merge has run, a failure leaves by an exception. On success both vertex members point
// into ioBody1, possibly at other objects than the caller set.
bool KELZEBGeoCreateEdgeExt::MergeVertexBodies(KELZEBBody*& ioBody1, KELZEBBody* iBody2) {
  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Activated();
  const char* title = " KELZEBGeoCreateEdgeExt::RunSystemOperator() Merge input bodies ";
  if (debug) {
    KELTraceBody(title, " ZEBBody1 Tag= ", ioBody1);
    KELTraceBody(title, " ZEBBody2 Tag= ", iBody2);
  }
  KELTopData topData;
  topData = GetTopData();
  std::unique_ptr<KELZEBGeoAdvancedMerge> merge(KELZEBGeoAdvancedMerge::Create(GetZEBGeoContainer(), &topData));
  if (!merge) return KELPYLNULL(), false;
  merge->Set(ioBody1, iBody2);
  merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
  merge->SetLog(GetLog());
  // The merge may release the vertices. The references keep the objects alive, as they are still
  // looked up in the log and used below as the starting point for their successors.
  KELHeldObjects held;
  held.Hold(_StartZEBVertex);
  held.Hold(_EndZEBVertex);
  KELHeldFormers formers(ioBody1, iBody2);
  // The outcome is taken as a result code, so that the references are released and the merge is
  // deleted before the error is thrown further down.
  HRESULT result = RunNoThrow(merge.get());
  if (result == S_OK) {
    // Marked before the vertices are followed: from here on a failure must throw, and RunEdge
    // decides between throwing and returning by this mark.
    SetModelModified();
    KELZEBLog* log = GetLog();
    KELPYLJournalList* journal = nullptr;
    KELListPtrKELZEBBody bodies;
    bodies.Append(ioBody1);
    bodies.Append(iBody2);
    // The loop goes over the addresses of the two members, so that a successor found in the
    // journal replaces the member itself.
    for (KELZEBGeometry** vertex : {&_StartZEBVertex, &_EndZEBVertex}) {
      if (!log) FailAfterChange("InputMergeLog");
      // A vertex that survived the merge needs no following, and the journal is fetched the first
      // time one did not.
      if (!log->IsReleasedObject(*vertex)) continue;
      if (!journal) journal = merge->GetJournalList(false);
      if (!journal) FailAfterChange("InputMergeJournal");
      KELListPtrKELZEBGeometry in, out;
      in.Append(*vertex);
      KELZEBGeoIntUtilities::UpdateGeometryList(GetZEBGeoContainer(), &bodies, journal, &in, &out, log);
      // A vertex must have exactly one successor. With none there is nothing to join, and with two
      // the choice would be arbitrary.
      if (out.Size() != 1) {
        result = E_FAIL;
        break;
      }
      *vertex = out[1];
    }
  }
  held.ReleaseAll();
  merge.reset();
  // A failed merge may have left part of its work: the run protocol takes
  // the run back whole.
  if (result != S_OK) FailAfterChange("InputMerge");
  // RunEdge goes on with body1 alone, so both vertices have to be in it by now, whether they were
  // followed or kept.
  if (_StartZEBVertex->GetBody() != ioBody1 || _EndZEBVertex->GetBody() != ioBody1) FailAfterChange("InputMerge");
  if (debug) KELTraceBody(" KELZEBGeoCreateEdgeExt::RunSystemOperator() After merge ", " ZEBBody1 Tag= ", ioBody1);
  return true;
}

int KELZEBGeoCreateEdgeExt::RunSystemOperator() {
  // A failed run is taken back by the run protocol: the log of what it did
  // and the sketch go first, so that they keep none of the run's objects
  // alive, which the clean-up after the take-back then removes.
  try {
    // A failure code from RunEdge passes straight through; the clean-up below is for exceptions.
    return RunEdge();
  } catch (...) {
    DestroySketchContainer();
    DeleteLog();
    throw;
  }
}

int KELZEBGeoCreateEdgeExt::RunEdge() {
  // Declared before the input checks, so that a refused run also gives the lists of the earlier
  // runs back.
  KELSavedLists lists(_CreatedFaces, _CreatedEdges);
  KELZEBLog* log = InitializeLog();
  // Everything refused here leaves the model as it was.
  if (CheckInputs() != 0) return KELPYLNULL(), KELRunFailed;
  KELZEBGeoContainer* container = GetZEBGeoContainer();

  // The start vertex's body is the one that lasts: the other vertex's body and later the edge's
  // body are merged into it.
  KELZEBBody* body1 = _StartZEBVertex->GetBody();
  KELZEBBody* body2 = _EndZEBVertex->GetBody();
  if (body1 != body2 && !_PreviewMode && !MergeVertexBodies(body1, body2)) return KELRunFailed;
  // The modeller vertices are read after the merge, which may have replaced both the ZEB vertices
  // and the cells behind them.
  KELVertex* start = _StartZEBVertex->GetPYLVertex();
  KELVertex* end = _EndZEBVertex->GetPYLVertex();
  if (!start || !end) {
    if (HasZEBModelBeenModified()) FailAfterChange("Vertices");
    return KELPYLNULL(), KELRunFailed;
  }

  KELEdge* edge = nullptr;
  KELListPtrKELFace faces;
  // On a support face no sketch is used and the face list stays empty. The sketch is asked for a
  // new body first, so its edge usually arrives in a body of its own.
  if (_SupportFace) {
    CreateEdgeOnFace(_SupportFace->GetPYLFace(), start, end, edge);
  } else {
    CreateEdgeInSketch(start, end, edge, true, faces);
  }

  KELZEBGeometry* newEdge = nullptr;
  KELZEBBody* newBody = nullptr;
  if (edge) {
    // The modeller edge must already be known to the container here, since both ways of creating
    // it update the model. A null edge skips this block and is dealt with below.
    newEdge = KELZEBGeoIntUtilities::FindZEBGeometry(container, edge, nullptr);
    newBody = newEdge ? newEdge->GetBody() : nullptr;
    if (!newBody) FailAfterChange("NewEdgeBody");
    for (int i = 1; i <= faces.Size(); ++i) {
      // The new body is searched first and the container second. If a face turns up in another
      // body, that body becomes the one to merge and the one searched for the faces that follow.
      KELZEBGeometry* modelFace = newBody->FindGeometry(faces[i]);
      if (!modelFace) {
        modelFace = KELZEBGeoIntUtilities::FindZEBGeometry(container, faces[i], nullptr);
        if (modelFace && modelFace->GetBody()) newBody = modelFace->GetBody();
      }
      if (!modelFace || !modelFace->GetBody()) FailAfterChange("NewFace");
      // The search keeps a face from being listed twice.
      if (!_CreatedFaces.Locate(modelFace, 1)) _CreatedFaces.Append(modelFace);
    }
    if (_CreatedFaces.Size() > 0) SetModelModified();
  }
  // CreateEdgeInSketch reuses a sketch that is still set, so this one must go before the merge
  // changes the model it was imported from.
  DestroySketchContainer();

  // The edge is kept as it is when it already lies in body1, as an existing line between the
  // vertices does, or when a preview leaves it in its own body. Otherwise MergeEdgeBody fills the
  // list, because the merge may replace the edge.
  if (!newBody || newBody == body1 || _PreviewMode) {
    if (newEdge) _CreatedEdges.Append(newEdge);
  } else {
    MergeEdgeBody(body1, newBody, newEdge);
  }
  if (!edge) {
    // No edge: a run that changed the model is taken back whole.
    if (HasZEBModelBeenModified()) FailAfterChange("NoEdge");
    return KELRunFailed;
  }

  // This waits for the merge, since a loop can close only once the new edge is in the same body as
  // the edges around it. The sketch is destroyed before the result is tested, so that it goes on
  // failure too.
  if (_AutomaticFaceCreationMode && !_PreviewMode) {
    const HRESULT closed = CreateFacesOnClosedLoops(body1, _CreatedEdges, &_CreatedFaces);
    DestroySketchContainer();
    if (closed != S_OK) FailAfterChange("CreateFacesOnClosedLoops");
  }
  if (!body1) return KELPYLNULL(), 0;
  SetResultForPYLReplay(body1->GetPYLBody());
  // A preview has not touched body1, so its result is the edge's own body.
  SetResultSystem(_PreviewMode ? newBody : body1);
  AddResultSystemToHostComponent();
  if (KELZEBSysUtilities::Is_ZEB_Debug_Activated() && body1->GetPYLBody())
    KELPYLOutput::GetOut() << " KELZEBGeoCreateEdgeExt::RunSystemOperator() After Create Edge  PYLBody Tag= "
                           << body1->GetPYLBody()->GetPersistentTag() << " UseCount= " << body1->GetPYLBody()->GetUseCount()
                           << "\n";
  KELZEBGeoIntUtilities::CheckUp(container, nullptr);
  (void)log;
  return 0;
}

// Follows the edge and the created faces through the merge: the edge's successors go into
// _CreatedEdges and those of the faces replace _CreatedFaces. It leaves normally or by an
// exception, with no result code to test.
void KELZEBGeoCreateEdgeExt::MergeEdgeBody(KELZEBBody* iBody1, KELZEBBody* iNewBody, KELZEBGeometry* iEdge) {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELHeldFormers formers(iBody1, iNewBody);
  KELHeldObjects held;
  held.Hold(iEdge);
  for (int i = 1; i <= _CreatedFaces.Size(); ++i) held.Hold(_CreatedFaces[i]);
  KELTopData topData;
  topData = GetTopData();
  std::unique_ptr<KELZEBGeoAdvancedMerge> merge(KELZEBGeoAdvancedMerge::Create(container, &topData));
  // The edge's body is already in the model, so even a merge operator that could not be created
  // must throw.
  if (!merge) FailAfterChange("EdgeMerge");
  // The faces are input and output of the same step, so the successors are gathered apart and
  // replace the list only after the whole merge succeeded.
  KELListPtrKELZEBGeometry newFaces;
  KELTry {
    merge->Set(iBody1, iNewBody);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    merge->SetLog(GetLog());
    if (merge->Run() != 0) FailAfterChange("EdgeMerge");
    KELPYLJournalList* journal = merge->GetJournalList(false);
    if (!journal) FailAfterChange("EdgeMergeJournal");
    KELListPtrKELZEBBody bodies;
    bodies.Append(iBody1);
    KELListPtrKELZEBGeometry edges;
    edges.Append(iEdge);
    KELZEBGeoIntUtilities::UpdateGeometryList(container, &bodies, journal, &edges, &_CreatedEdges, GetLog());
    KELZEBGeoIntUtilities::UpdateGeometryList(container, &bodies, journal, &_CreatedFaces, &newFaces, GetLog());
  }
  KELCatch(KELError, error) {
    (void)error;
    // The references and the merge are let go before the delete below, so that they no longer hold
    // on to objects of the body to be removed.
    held.ReleaseAll();
    merge.reset();
    KELListPtrKELZEBObject made;
    if (KELZEBLog* log = GetLog()) log->GetNewObjects(made, ZEBBodyType);
    // The delete is tried only when the log names a single new body, which can then be taken for
    // the edge's. With none or several there is no telling which one to remove.
    if (HasZEBModelBeenModified() && made.Size() == 1 && made[1]->IsA(ZEBBodyType)) {
      KELTopData copy;
      copy = GetTopData();
      std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(container, &copy));
      // Without the delete the edge body would stay unmerged: the error goes
      // on all the same, and the run protocol takes the run back.
      if (remover) {
        // The delete is a step of this run and not an operation of its own, so it is kept out of
        // the record.
        remover->GetDeleteExt()->SetNotRecordable();
        remover->SetLog(GetLog());
        remover->AddBody(static_cast<KELZEBBody*>(made[1]));
        // Run without throwing, so that a failing delete cannot take the place of the merge error
        // that is rethrown below.
        RunNoThrow(remover.get());
      } else {
        KELPYLNULL();
      }
    }
    KELRethrow;
  }
  KELEndTry
  held.ReleaseAll();
  _CreatedFaces = newFaces;
}

// Success is told by oEdge alone: it stays null when no edge was made, and oFaces is then empty.
// With iNewBody the edge is first tried in a fresh body and, when both vertices share a body, in
// that one as a fallback.
void KELZEBGeoCreateEdgeExt::CreateEdgeInSketch(KELVertex* iStart, KELVertex* iEnd, KELEdge*& oEdge, bool iNewBody,
                                                KELListPtrKELFace& oFaces) {
  oEdge = nullptr;
  oFaces.RemoveAll(KELCollec::KeepAllocation);
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!iStart || !iEnd || !GetLog()) KELPYLNULL();
  if (!iStart || !iEnd) return;
  if (!GetSketchContainer()) {
    KEL3DSkContainer* sketch = nullptr;
    if (iNewBody) {
      // The reverse links are on just for the import around the two vertices, and the scope ends
      // as soon as the sketch exists.
      KELReverseLinks links(container);
      KELListPtrKELZEBGeometry cells;
      cells.Append(_StartZEBVertex);
      cells.Append(_EndZEBVertex);
      sketch = KEL3DSkToolkit::CreateContainer(container, GetInputFactory(), nullptr, nullptr, GetLog(), nullptr,
                                               nullptr, &cells, KELNewBodyImportDepth);
    } else {
      sketch = KEL3DSkToolkit::CreateContainer(container, GetInputFactory(), nullptr, nullptr, GetLog(), nullptr,
                                               nullptr, nullptr, KELWholeImportDepth);
    }
    if (!sketch) return;
    SetSketchContainer(sketch);
  }
  KEL3DSkContainer* sketch = GetSketchContainer();
  KEL3DSkCell* startCell = KEL3DSkToolkit::Get3DSkCell(sketch, iStart);
  KEL3DSkCell* endCell = KEL3DSkToolkit::Get3DSkCell(sketch, iEnd);
  if (!startCell || !endCell || !startCell->IsATypeOf(KEL3DSkVertexType) || !endCell->IsATypeOf(KEL3DSkVertexType))
    return KELPYLNULL();
  KEL3DSkBody* body = KEL3DSkToolkit::Get3DSkBody(sketch, startCell);
  if (!body) return KELPYLNULL();
  // A new body takes only the vertices' places: a preview joins vertices of
  // two bodies, which the existing body cannot.
  const bool shared = body == KEL3DSkToolkit::Get3DSkBody(sketch, endCell);
  // Vertices of two different bodies can be joined only through a new body, so without one there
  // is nothing to try.
  if (!shared && !iNewBody) return KELPYLNULL();
  KELListPtrKEL3DSkEdge restriction;
  for (int i = 1; i <= _EdgeList.Size(); ++i) {
    KELCell* cell = _EdgeList[i] ? _EdgeList[i]->GetPYLCell() : nullptr;
    KEL3DSkCell* sketchEdge = cell ? KEL3DSkToolkit::Get3DSkCell(sketch, cell) : nullptr;
    // An edge the sketch does not hold is left out of the restriction and the run goes on, unlike
    // an edge that CheckInputs refuses.
    if (!sketchEdge || !sketchEdge->IsATypeOf(KEL3DSkEdgeType)) {
      KELPYLNULL();
      continue;
    }
    restriction.Append(static_cast<KEL3DSkEdge*>(sketchEdge));
  }

  // An existing straight edge between the two vertices is the answer.
  KELListPtrKEL3DSkCell fromStart, fromEnd, between;
  startCell->GetBoundCells(fromStart);
  endCell->GetBoundCells(fromEnd);
  // Keeps the cells bound to both vertices: {p, q} at the start and {q, r} at the end leave {q}.
  for (int i = 1; i <= fromStart.Size(); ++i)
    if (fromEnd.Locate(fromStart[i], 1)) between.Append(fromStart[i]);
  if (shared && between.Size() == 1 && between[1]->IsATypeOf(KEL3DSkEdgeType) &&
      static_cast<KEL3DSkEdge*>(between[1])->IsCanonicalLine()) {
    auto* existing = static_cast<KEL3DSkEdge*>(between[1]);
    // Nothing is created, so the model is not marked as modified. RunEdge finds this edge in body1
    // and has no body to merge.
    oEdge = existing->GetPYLEdge();
    // With a new body asked for, the faces are not looked for here; RunEdge does it after the
    // merge through CreateFacesOnClosedLoops.
    if (_AutomaticFaceCreationMode && !iNewBody) {
      KEL3DSkCreateFaces creation(sketch, body);
      creation.SetEdgeForClosedLoopDetection(existing);
      creation.SetEdgesForPropagationRestriction(restriction);
      creation.Run();
      if (creation.GetNbCreatedFaces() > 0) {
        // The export comes before the faces are read, as the loop below takes the modeller face
        // behind each sketch face and skips those without one.
        KEL3DSkToolkit::Visualize(body, 0, nullptr, 1, _MergeOption ? 1 : 0, 0, nullptr);
        for (int k = 1; k <= creation.GetNbCreatedFaces(); ++k)
          if (KEL3DSkFace* made = creation.GetCreatedFace(k); made && made->GetPYLFace())
            oFaces.Append(made->GetPYLFace());
      }
    }
    return;
  }

  bool exported = false;
  const int lastPass = shared ? KELExistingBodyPass : KELNewBodyPass;
  // The passes run downwards and stop at the first export. With iNewBody and a shared body they
  // are 1, then 0; with vertices of two bodies just 1; without iNewBody just 0.
  for (int pass = iNewBody ? KELNewBodyPass : KELExistingBodyPass; pass >= lastPass && !exported; --pass) {
    KEL3DSkBody* passBody = body;
    KEL3DSkCell* passStart = startCell;
    KEL3DSkCell* passEnd = endCell;
    if (pass == KELNewBodyPass) {
      passBody = KEL3DSkToolkit::CreateBody(sketch);
      if (!passBody) continue;
      // The vertices are made again inside the new body from the sketch's own, since the edge and
      // its ends have to be in one body.
      passStart = KEL3DSkToolkit::CreateVertex(passBody, startCell, nullptr);
      passEnd = KEL3DSkToolkit::CreateVertex(passBody, endCell, nullptr);
      if (!passStart || !passEnd || !passStart->IsATypeOf(KEL3DSkVertexType) ||
          !passEnd->IsATypeOf(KEL3DSkVertexType)) {
        KELPYLNULL();
        // The half-made body is erased, so that the next pass starts from a sketch without it.
        KEL3DSkToolkit::EraseBody(passBody, sketch, 0);
        continue;
      }
    }
    KEL3DSkCreateEdge creation(sketch, passBody);
    creation.SetStartVertex(static_cast<KEL3DSkVertex*>(passStart));
    creation.SetEndVertex(static_cast<KEL3DSkVertex*>(passEnd));
    // Faces are made on the way only in the existing body: a new body holds a single edge, which
    // closes no loop with its neighbours.
    creation.SetAutomaticFaceCreationMode(pass == KELExistingBodyPass && _AutomaticFaceCreationMode ? 1 : 0,
                                          &restriction);
    creation.Run();
    KEL3DSkEdge* made = creation.GetCreatedEdge();
    if (!made) {
      KELPYLNULL();
      if (pass == KELNewBodyPass) KEL3DSkToolkit::EraseBody(passBody, sketch, 0);
      continue;
    }
    // A non-zero answer from the export ends the loop, even if no modeller edge can then be read
    // from the result.
    exported = KEL3DSkToolkit::Visualize(passBody, 0, nullptr, 1, _MergeOption ? 1 : 0,
                                         creation.GetNbCreatedFaces() > 0 ? 1 : 0, nullptr) != 0 &&
               passBody != nullptr;
    if (exported) {
      for (int k = 1; k <= creation.GetNbCreatedFaces(); ++k)
        if (KEL3DSkFace* face = creation.GetCreatedFace(k); face && face->GetPYLFace())
          oFaces.Append(face->GetPYLFace());
      oEdge = made->GetPYLEdge();
      if (oEdge) SetModelModified();
    } else if (passBody) {
      // A failed export is undone cell by cell, the faces before the edge that bounds them.
      // Erasing just the selected cells spares the rest of the body, which may be the user's
      // existing one.
      KEL3DSkErase erase(sketch, passBody);
      erase.SetEraseOnlySelectedCells(1);
      for (int k = 1; k <= creation.GetNbCreatedFaces(); ++k)
        if (KEL3DSkFace* face = creation.GetCreatedFace(k)) erase.EraseCell(face);
      erase.EraseCell(made);
    }
  }
  // Faces without an edge would be of no use to RunEdge, which looks at them only when there is an
  // edge.
  if (!oEdge) oFaces.RemoveAll(KELCollec::KeepAllocation);
}

// The edge is a straight line in the surface's parameter plane, so on a curved face it follows the
// surface. The two points are turned into parameters, the line is drawn between them, and the edge
// goes into a wire body of its own. Where a point has no clear parameter the method returns with
// oEdge null, and RunEdge makes that a failure.
void KELZEBGeoCreateEdgeExt::CreateEdgeOnFace(KELFace* iFace, KELVertex* iStart, KELVertex* iEnd, KELEdge*& oEdge) {
  oEdge = nullptr;
  if (!iFace || !iStart || !iEnd) return KELPYLNULL();
  auto* surface = dynamic_cast<KELSurface*>(iFace->GetSurface());
  KELSurLimits box;
  if (!surface || !KELZEBGeoIntUtilities::GetFaceParamBox(iFace, box)) return KELPYLNULL();
  const double tolerance = GetDistanceTolerance();
  KELMathPoint points[2];
  KELZEBGeoIntUtilities::GetMathPoint(iStart, points[0]);
  KELZEBGeoIntUtilities::GetMathPoint(iEnd, points[1]);

  // A vertex on the axis of a surface turning about it has no angular
  // parameter: it takes the other vertex's, or both the middle of the
  // face's box.
  bool onAxis[2] = {false, false};
  if (KELHasAngularU(surface)) {
    const KELMathAxis& axis = surface->GetAxis();
    const KELMathLine line(axis.GetOrigin(), axis.GetThirdDirection());
    // The test is against the whole axis line, so it catches the apex of a cone and the poles of a
    // sphere.
    for (int k = 0; k < 2; ++k) onAxis[k] = line.DistanceTo(points[k]) <= tolerance;
  }
  std::vector<KELSurParam> found[2];
  for (int k = 0; k < 2; ++k) {
    found[k] = KELParamsOnFace(surface, box, points[k], tolerance);
    if (found[k].empty()) return;  // not on the face
  }
  KELSurParam params[2];
  // Starts with a vertex off the axis if there is one: with vertex 0 on the axis, first is 1. With
  // both on the axis the three searches below are skipped.
  const int first = onAxis[0] ? 1 : 0;
  if (!onAxis[first] && !KELOneParam(found[first], surface, nullptr, params[first])) return;
  const int second = 1 - first;
  // The second vertex takes the side of the seam nearer the first, or its first solution when the
  // other one is on the axis and has no U to compare.
  if (!onAxis[second] && !KELOneParam(found[second], surface, onAxis[first] ? nullptr : &params[first], params[second]))
    return;
  // The first vertex was chosen blind, so it is chosen again. With solutions U = 0 and 6.2832 it
  // began at 0; if the second lies at U = 6.0, it now moves to 6.2832 and the line spans 0.2832
  // instead of 6.0.
  if (!onAxis[first] && !onAxis[second] && !KELOneParam(found[first], surface, &params[second], params[first])) return;
  for (int k = 0; k < 2; ++k) {
    if (!onAxis[k]) continue;
    // A sphere's pole joined to a vertex at U = 1.2 takes U = 1.2 too, so the line keeps U
    // constant and follows a meridian. With both vertices on the axis of a face from U = 0 to 3,
    // both take 1.5. V comes from the vertex's own solution.
    const double u = onAxis[1 - k] ? 0.5 * (box.GetULow() + box.GetUHigh()) : params[1 - k].GetU();
    params[k] = KELSurParam(u, found[k].front().GetV(), surface);
  }

  KELGeoFactory* factory = surface->GetFactory();
  // The tag is noted before the first object is made, so that a refusal removes what this attempt
  // left unused and spares older geometry.
  const int mark = factory->GetLastTag();
  auto refused = [factory, mark] {
    KELPYLNULL();
    factory->RemoveUnusedNewerThan(mark, true);
  };
  KELPLine* line = factory->CreatePLine(surface, params[0], params[1]);
  KELEdgeCurve* curve = line ? KELGeoFactoryProtected::CreateSimCurve(factory, line) : nullptr;
  if (!curve) return refused();
  // The seam check can stand in for a body the factory did not make: both give null and end in the
  // same refusal.
  KELBody* body = KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator) ? nullptr : factory->CreateBody(1, "Unknown");
  KELEdge* edge = body ? body->CreateEdge() : nullptr;
  KELDomain* wire = body ? body->CreateDomain(1, KELWireDescriptor, KELWireDescriptor) : nullptr;
  if (!edge || !wire) return refused();
  edge->SetGeometry(curve, 1);
  // The three steps depend on each other and stop at the first failure: the edge gets its bounding
  // vertices, then enters the wire, then the wire enters the body.
  if (!CreateBorder(body, edge) || !wire->AddCell(edge, 1) || !body->AddDomain(wire, KELBodyDomainMode))
    return refused();
  // The body is declared complete only when its topology is whole, and before the model update
  // takes it.
  body->Completed();
  KELZEBBody* newBody = nullptr;
  if (UpdateZEBWithScaleCheck(GetLog(), body, newBody) != 0) return;
  // The model update may have changed the model before it failed.
  if (!newBody) FailAfterChange("UpdateZEB");
  SetModelModified();
  // Set last, so that the caller sees an edge only once it is in the model.
  oEdge = edge;
}

// The order of the fields is the format: the load function reads them back one by one. The support
// face and the preview mode come last, so that a version 1 record, which ends before them, can
// still be read.
void KELZEBGeoCreateEdgeExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
  ioStream.WriteBoolean(_AutomaticFaceCreationMode, "");
  geoStream.WriteZEBObject(_StartZEBVertex);
  geoStream.WriteZEBObject(_EndZEBVertex);
  geoStream.WriteListOfZEBGeometry(_EdgeList);
  geoStream.WriteZEBObject(_SupportFace);
  ioStream.WriteBoolean(_PreviewMode, "");
}

void KELZEBGeoCreateEdgeExt::Dump(KELPYLOutput& ioOutput) {
  // A null geometry prints its title and a null address; KELDumpGeometry adds nothing for it.
  auto geometry = [&ioOutput](const char* iTitle, KELZEBGeometry* iGeometry) {
    ioOutput << iTitle << static_cast<const void*>(iGeometry) << "\n";
    KELDumpGeometry(ioOutput, iGeometry);
    ioOutput << KELDashes;
  };
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
  geometry("   _StartZEBVertex informations ", _StartZEBVertex);
  geometry("   _EndZEBVertex informations ", _EndZEBVertex);
  geometry("   _SupportFace informations ", _SupportFace);
  ioOutput << "   _AutomaticFaceCreationMode informations " << (_AutomaticFaceCreationMode ? 1 : 0) << "\n"
           << KELDashes;
  ioOutput << "   _PreviewMode informations " << (_PreviewMode ? 1 : 0) << "\n" << KELDashes;
  ioOutput << "   _EdgeList informations Size= " << _EdgeList.Size() << "\n";
  for (int i = 1; i <= _EdgeList.Size(); ++i) {
    ioOutput << "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n";
    ioOutput << "   _EdgeList[" << i << "] informations " << static_cast<const void*>(_EdgeList[i]) << "\n";
    KELDumpGeometry(ioOutput, _EdgeList[i]);
  }
  ioOutput << KELDashes;
}

// ---- facade ----

KELZEBGeoCreateEdge* KELZEBGeoCreateEdge::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCreateEdge, KELZEBGeoCreateEdgeExt>(iContainer, iTopData);
}

KELZEBGeoCreateEdge* KELZEBGeoCreateEdge::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCreateEdge, KELZEBGeoCreateEdgeExt>(iPath, iTopData);
}

// The string is a function static, so the pointer stays valid after the call and is not the
// caller's to delete.
const KELString* KELZEBGeoCreateEdge::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoCreateEdge");
  return &id;
}

void KELZEBGeoCreateEdge::SetStartVertex(KELZEBGeometry* iVertex) { GetEdgeExt()->SetStartVertex(iVertex); }
void KELZEBGeoCreateEdge::SetEndVertex(KELZEBGeometry* iVertex) { GetEdgeExt()->SetEndVertex(iVertex); }
void KELZEBGeoCreateEdge::SetSupportFace(KELZEBGeometry* iFace) { GetEdgeExt()->SetSupportFace(iFace); }
void KELZEBGeoCreateEdge::SetPreviewMode(bool iMode) { GetEdgeExt()->SetPreviewMode(iMode); }
void KELZEBGeoCreateEdge::SetAutomaticFaceCreationMode(bool iMode, KELListPtrKELZEBGeometry* iEdges) {
  GetEdgeExt()->SetAutomaticFaceCreationMode(iMode, iEdges);
}
void KELZEBGeoCreateEdge::SetMergeOption(bool iOption) { GetEdgeExt()->SetMergeOption(iOption); }
bool KELZEBGeoCreateEdge::GetMergeOption() { return GetEdgeExt()->GetMergeOption(); }
KELZEBGeometry* KELZEBGeoCreateEdge::GetCreatedEdge(int iIndex) { return GetEdgeExt()->GetCreatedEdge(iIndex); }
// Stands for index 1, so it gives null quietly after a run that merged bodies but made no edge.
KELZEBGeometry* KELZEBGeoCreateEdge::GetCreatedEdge() { return GetEdgeExt()->GetCreatedEdge(1); }
int KELZEBGeoCreateEdge::GetNbCreatedEdges() { return GetEdgeExt()->GetNbCreatedEdges(); }
int KELZEBGeoCreateEdge::GetNbCreatedFaces() { return GetEdgeExt()->GetNbCreatedFaces(); }
KELZEBGeometry* KELZEBGeoCreateEdge::GetCreatedFace(int iIndex) { return GetEdgeExt()->GetCreatedFace(iIndex); }

extern "C" KELZEBGeoCreateEdge* KELLoadKELZEBGeoCreateEdge(KELPYLStream& ioStream, short, short iVersion) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  // These defaults, with the null face below, are what a version 1 record is given: no preview and
  // no support face.
  bool automatic = false, preview = false;
  ioStream.ReadBoolean(automatic, "");
  KELZEBObject* start = geoStream.ReadZEBObject(container);
  KELZEBObject* end = geoStream.ReadZEBObject(container);
  KELListPtrKELZEBGeometry edges;
  geoStream.ReadListOfZEBGeometry(edges);
  KELZEBObject* face = nullptr;
  if (iVersion >= KELSupportFaceVersion) {
    face = geoStream.ReadZEBObject(container);
    ioStream.ReadBoolean(preview, "");
  }
  // A damaged record rebuilds nothing.
  if (ioStream.IsFailed() || !container) {
    KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
    return nullptr;
  }
  KELZEBGeoCreateEdge* edge = KELZEBGeoCreateEdge::Create(container, &topData);
  // The container and the top data are released once Create has used them, whether it succeeded or
  // not. The damaged-record branch above releases them itself, so they are given back once on
  // either way.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  if (!edge) return nullptr;
  // The type is tested before the cast, and an object of another kind becomes null. A null vertex
  // is refused later by CheckInputs, while a null face selects the sketch.
  auto geometry = [](KELZEBObject* iObject) {
    return iObject && iObject->IsA(ZEBGeometryType) ? static_cast<KELZEBGeometry*>(iObject) : nullptr;
  };
  edge->SetStartVertex(geometry(start));
  edge->SetEndVertex(geometry(end));
  edge->SetSupportFace(geometry(face));
  edge->SetPreviewMode(preview);
  edge->SetAutomaticFaceCreationMode(automatic, &edges);
  edge->SetNoInputObjects();
  return edge;
}
