/*
 * Collects the points, tangents and supports of a spline under edit, keeps a preview curve in step
 * with them, and turns them into a model body when run. The facade at the end forwards its calls
 * to the extension, which holds the state. Points, supports, tangents and tangent flags are
 * parallel lists, so an edit that adds or removes an entry does so in all four before the preview
 * is rebuilt. The run maps the inputs, tests whether the points lie in one plane, builds a wire or
 * a planar face, and then merges it with the bodies given for merging. A successful run ends the
 * editing: later edits of points and tangents are ignored and another run returns 0 at once.
 */
#include "KELZEBGeoCreateSpline.h"

#include <cmath>
#include <string>

#include "KELBody.h"
#include "KELCreateSplineScriptGenerator.h"
#include "KELCrvEvalCommand.h"
#include "KELCrvLimits.h"
#include "KELCrvParam.h"
#include "KELCrvQuinticInterpolation.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELGeoFactoryProtected.h"
#include "KELMathDebug.h"
#include "KELPCurve.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELSplineCurve.h"
#include "KELTolerance.h"
#include "KELTopData.h"
#include "KELTopologicalBasic.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {
// Nonzero result of a run that made nothing; callers compare with 0, which means success.
constexpr int KELRunFailed = 1;
// Only a reservation size for the tangent lists, not a limit: a 21st point makes the vectors grow.
constexpr int KELRoomForPoints = 20;
constexpr short KELDomainDescriptor = 3;
constexpr int KELBodyDomainMode = 3;
constexpr int KELRemoveWithParts = 1;
constexpr int KELModellerSkill = 1;

// The script directory as read at load.
std::string& KELScriptDirectory() {
  // Function-local statics are built on first use, so the read at load time finds them ready
  // whatever the order of static initialisation.
  static std::string directory;
  return directory;
}
bool& KELScriptOn() {
  static bool on = false;
  return on;
}
// The initialiser runs the read when the module loads. The comma expression drops the call's lack
// of a value and leaves true.
const bool KELSplineSwitchesRead = (KELZEBGeoCreateSplineExt::ReadDebugSwitches(), true);

bool IsFinite3(const double* iValues) {
  return std::isfinite(iValues[0]) && std::isfinite(iValues[1]) && std::isfinite(iValues[2]);
}
// A zero vector comes back unchanged and is not divided by its norm. ComputePlanarity relies on
// this: when the first two points coincide, the direction stays zero and no normal is found.
KELMathVector Unit(const KELMathVector& iVector) {
  const double norm = iVector.GetNorm();
  return norm > 0.0 ? (1.0 / norm) * iVector : iVector;
}
}  // namespace

// ---- debug switches ----

void KELZEBGeoCreateSplineExt::ReadDebugSwitches() {
  // Both values are reset first, so a repeated read cannot keep a directory from an earlier one.
  KELScriptOn() = false;
  KELScriptDirectory().clear();
  if (!KELPYLDebugAvailable()) return;
  if (const char* directory = KELMathDebug::_stringGetEnv("ZEB_CREATESPLINE_SCRIPT")) {
    KELScriptOn() = true;
    KELScriptDirectory() = directory;
  }
}

// The flag, not the string's content, tells whether scripts are wanted. The pointer leads into the
// static string and holds only until the switches are read again.
const char* KELZEBGeoCreateSplineExt::GetScriptDirectory() {
  return KELScriptOn() ? KELScriptDirectory().c_str() : nullptr;
}

// ---- construction ----

KELZEBGeoCreateSplineExt::KELZEBGeoCreateSplineExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iContainer, iTopData), _Points(3), _PlanePoints(2) {
  // Init zeroes the tolerances, so it has to come before ReadTolerances.
  Init();
  ReadTolerances();
}

KELZEBGeoCreateSplineExt::KELZEBGeoCreateSplineExt(KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iTopData), _Points(3), _PlanePoints(2) {
  // No container is known yet, so both tolerances stay 0 until the path-based Create calls
  // ReadTolerances.
  Init();
}

void KELZEBGeoCreateSplineExt::Init() {
  (void)KELSplineSwitchesRead;
  _Preview = nullptr;
  _PlaneCurve = nullptr;
  _LengthEpsilon = 0.0;
  _AngleEpsilon = 0.0;
  _Closed = 0;
  _Surfacic = 0;
  _RunDone = 0;
  _Planarity = 0;
  // Stays null when no script is wanted, which is why each recording call tests it first.
  _Script = nullptr;
  _Tangents.reserve(KELRoomForPoints);
  _TangentFlags.reserve(KELRoomForPoints);
  if (const char* directory = GetScriptDirectory()) {
    _Script = new KELCreateSplineScriptGenerator(directory);
    // A directory that cannot take a script gives none; the operator works.
    if (!_Script->Open()) {
      delete _Script;
      _Script = nullptr;
    }
  }
}

void KELZEBGeoCreateSplineExt::ReadTolerances() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container) return KELPYLNULL();
  // Lengths up to this value count as zero when a spline is closed and when planarity is computed.
  _LengthEpsilon = container->GetEpsgForLengthTest();
  _AngleEpsilon = container->GetToleranceObject().GetAngleTolerance();
}

KELZEBGeoCreateSplineExt::~KELZEBGeoCreateSplineExt() {
  // After a run the preview is the wire's geometry and stays.
  if (!_RunDone && _Preview)
    if (KELGeoFactory* factory = GetInputFactory()) factory->Remove(_Preview, KELRemoveWithParts);
  _Preview = nullptr;
  if (_Script) {
    _Script->Close();
    delete _Script;
    _Script = nullptr;
  }
}

const char* KELZEBGeoCreateSplineExt::GetOperatorId() {
  return KELZEBGeoCreateSpline::GetDefaultOperatorId()->CastToCharPtr();
}

// The curve is replaced at each rebuild, so a pointer obtained here must not be kept across an
// edit.
KELSplineCurve* KELZEBGeoCreateSplineExt::GetPreviewCurve() const { return _Preview; }

// An index out of range gives the zero vector, the same answer as for a point with no tangent set;
// GetTangentFlag tells a set tangent from an unset one.
KELMathVector KELZEBGeoCreateSplineExt::GetTangent(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(_Tangents.size())) return KELMathVector(0.0, 0.0, 0.0);
  return _Tangents[static_cast<size_t>(iIndex)];
}

int KELZEBGeoCreateSplineExt::GetTangentFlag(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(_TangentFlags.size())) return 0;
  return _TangentFlags[static_cast<size_t>(iIndex)];
}

KELZEBGeometry* KELZEBGeoCreateSplineExt::GetSupport(int iIndex) const {
  if (iIndex < 0 || iIndex >= _Supports.Size()) return nullptr;
  // Indices given by the caller start at 0 while this list starts at 1, hence the shift by one
  // here and in the edits.
  return _Supports[iIndex + 1];
}

// ---- edits ----

void KELZEBGeoCreateSplineExt::SetBodiesToMerge(KELListPtrKELZEBBody& iBodies) {
  // The script records the call before any check, so it also holds edits that are then ignored.
  if (_Script) _Script->SetBodiesToMerge(iBodies);
  _BodiesToMerge = iBodies;
}

// Only the run reads this flag, so no preview is rebuilt. It leads to a planar body only when the
// points define one plane.
void KELZEBGeoCreateSplineExt::SetSurfacic(unsigned char iSurfacic) {
  if (_Script) _Script->SetSurfacic(iSurfacic);
  _Surfacic = iSurfacic;
}

// A point edit goes on for a given, finite point before the run; a
// non-finite one is refused with the soft assertion.
bool KELZEBGeoCreateSplineExt::IsEditable(const double* iPoint) {
  // An edit after the run is dropped silently, whereas a null or non-finite point before it raises
  // the assertion.
  if (_RunDone) return false;
  if (!iPoint || !IsFinite3(iPoint)) return KELPYLNULL(), false;
  return true;
}

// The one place where all four lists grow together. The new point starts with a zero tangent and a
// flag of 0, meaning no tangent is set.
void KELZEBGeoCreateSplineExt::Append(const double* iPoint, KELZEBGeometry* iSupport) {
  _Points.AddPoint(iPoint);
  _Supports.Append(iSupport);
  _Tangents.emplace_back(0.0, 0.0, 0.0);
  _TangentFlags.push_back(0);
}

void KELZEBGeoCreateSplineExt::AddPoint(const double* iPoint, KELZEBGeometry* iSupport) {
  if (_Script) _Script->AddPoint(iPoint, iSupport);
  if (!IsEditable(iPoint)) return;
  Append(iPoint, iSupport);
  // Any change to the points reopens the spline, since the last point may no longer match the
  // first. CloseSpline has to be called again afterwards.
  _Closed = 0;
  RebuildPreview();
}

void KELZEBGeoCreateSplineExt::UpdateLastPoint(const double* iPoint, KELZEBGeometry* iSupport) {
  if (_Script) _Script->UpdateLastPoint(iPoint, iSupport);
  const int n = GetNumberOfPoints();
  // With no points there is no last one to move, and the call does nothing.
  if (n < 1 || !IsEditable(iPoint)) return;
  _Points.SetPoint(n - 1, iPoint);
  // The support list starts at 1, so n is the entry of the last point, whose index in the point
  // set is n - 1.
  _Supports[n] = iSupport;
  _Closed = 0;
  RebuildPreview();
}

void KELZEBGeoCreateSplineExt::UpdatePoint(int iIndex, const double* iPoint, KELZEBGeometry* iSupport) {
  if (_Script) _Script->UpdatePoint(iIndex, iPoint, iSupport);
  if (iIndex < 0 || iIndex >= GetNumberOfPoints() || !IsEditable(iPoint)) return;
  // Tangent and flag of the point are left alone: moving a point keeps the tangent set on it.
  _Points.SetPoint(iIndex, iPoint);
  _Supports[iIndex + 1] = iSupport;
  _Closed = 0;
  RebuildPreview();
}

void KELZEBGeoCreateSplineExt::InsertPoint(int iIndex, const double* iPoint, KELZEBGeometry* iSupport) {
  if (_Script) _Script->InsertPoint(iIndex, iPoint, iSupport);
  const int n = GetNumberOfPoints();
  // Appending is AddPoint's: an index of n is ignored too.
  if (iIndex < 0 || iIndex >= n || !IsEditable(iPoint)) return;
  // The set is built anew with the new point placed before the old one at iIndex. With A, B, C and
  // index 1 the result is A, X, B, C, and the support goes to list position 2.
  KELMathSetOfPoints points(3);
  for (int i = 0; i < n; ++i) {
    if (i == iIndex) points.AddPoint(iPoint);
    points.AddPoint(_Points.GetPoint(i));
  }
  _Points = points;
  _Supports.InsertAt(iIndex + 1, iSupport);
  // Tangents and flags shift with the points; without this, the tangents of later points would
  // move to their neighbours.
  _Tangents.insert(_Tangents.begin() + iIndex, KELMathVector(0.0, 0.0, 0.0));
  _TangentFlags.insert(_TangentFlags.begin() + iIndex, 0);
  _Closed = 0;
  RebuildPreview();
}

void KELZEBGeoCreateSplineExt::RemovePoint(int iIndex) {
  if (_Script) _Script->RemovePoint(iIndex);
  const int n = GetNumberOfPoints();
  // No point is passed in, so IsEditable does not apply and the run flag is tested here directly.
  if (_RunDone || iIndex < 0 || iIndex >= n) return;
  KELMathSetOfPoints points(3);
  for (int i = 0; i < n; ++i)
    if (i != iIndex) points.AddPoint(_Points.GetPoint(i));
  _Points = points;
  // The same entry leaves the other three lists, so what follows it keeps its own support and
  // tangent.
  _Supports.RemovePosition(iIndex + 1);
  _Tangents.erase(_Tangents.begin() + iIndex);
  _TangentFlags.erase(_TangentFlags.begin() + iIndex);
  _Closed = 0;
  RebuildPreview();
}

void KELZEBGeoCreateSplineExt::SetTangent(int iIndex, const double* iTangent) {
  if (_Script) _Script->SetTangent(iIndex, iTangent);
  if (_RunDone || iIndex < 0 || iIndex >= GetNumberOfPoints() || !iTangent) return;
  if (!IsFinite3(iTangent)) return KELPYLNULL();
  const KELMathVector tangent(iTangent[0], iTangent[1], iTangent[2]);
  // A zero-length tangent gives no direction and is ignored; a tangent set earlier stays in force.
  // ResetTangent is the way to clear one.
  if (!(tangent.GetNorm() > 0.0)) return;
  _Tangents[static_cast<size_t>(iIndex)] = tangent;
  // The flag marks the vector as given by the host. Tangent edits leave the closed state alone,
  // because they do not move the end points.
  _TangentFlags[static_cast<size_t>(iIndex)] = 1;
  RebuildPreview();
}

void KELZEBGeoCreateSplineExt::ResetTangent(int iIndex) {
  if (_Script) _Script->ResetTangent(iIndex);
  if (_RunDone || iIndex < 0 || iIndex >= GetNumberOfPoints()) return;
  _Tangents[static_cast<size_t>(iIndex)] = KELMathVector(0.0, 0.0, 0.0);
  _TangentFlags[static_cast<size_t>(iIndex)] = 0;
  RebuildPreview();
}

// Closes by making the last point equal to the first. With A, B, C, D, replacing gives A, B, C, A,
// while not replacing gives A, B, C, D, A. Returns 1 when closed, and 0 after a run or with too
// few points.
unsigned char KELZEBGeoCreateSplineExt::CloseSpline(unsigned char iReplaceLast) {
  if (_Script) _Script->CloseSpline(iReplaceLast);
  if (_RunDone) return 0;
  const int n = GetNumberOfPoints();
  if (iReplaceLast) {
    // Replacing uses up one point, so three are needed to keep two distinct positions, as in A, B,
    // A.
    if (n < 3) return 0;
    _Points.SetPoint(n - 1, _Points.GetPoint(0));
  } else {
    if (n < 2) return 0;
    // When the last point already lies on the first within the tolerance, nothing is appended; a
    // second coincident point in a row could not be interpolated.
    if (_Points.GetMathPoint(n - 1).DistanceTo(_Points.GetMathPoint(0)) > _LengthEpsilon) {
      // Copied: the set may move its coordinates as it grows.
      const KELMathPoint first = _Points.GetMathPoint(0);
      const double xyz[3] = {first.GetX(), first.GetY(), first.GetZ()};
      if (_Script) _Script->AddPoint(xyz, _Supports[1]);
      // The closing point takes the first point's support but no tangent of its own.
      Append(xyz, _Supports[1]);
    }
  }
  _Closed = 1;
  RebuildPreview();
  return 1;
}

// ---- preview ----

void KELZEBGeoCreateSplineExt::RebuildPreview(const KELMathSetOfPoints& iPoints,
                                              const std::vector<KELMathVector>& iTangents) {
  if (_RunDone) return;
  KELGeoFactory* factory = GetInputFactory();
  if (!factory) return;
  // The old curve goes before the point count is tested, so dropping below two points leaves no
  // preview instead of an outdated one.
  if (_Preview) factory->Remove(_Preview, KELRemoveWithParts);
  _Preview = nullptr;
  if (iPoints.GetNumberOfPoints() < 2) return;
  const std::vector<KELMathVector> tangents = iTangents;
  // Points, tangents and flags are matched by index and must have equal lengths. The run passes
  // mapped points and tangents here, but the flags are still those of the host, as mapping does
  // not change them.
  KELCrvQuinticInterpolation* interpolation =
      KELCreateCrvQuinticInterpolation(factory, GetTopData().GetSoftwareConfiguration(), iPoints, nullptr, &tangents,
                                       nullptr, &_TangentFlags, KELModellerSkill);
  if (!interpolation) return;
  // Must be set before Run, which computes the curve.
  if (_Closed) interpolation->SetClosed(true);
  KELTry {
    // Points the modeller cannot pass through (two in a row as one) give
    // no preview.
    if (interpolation->Run() == 0) _Preview = static_cast<KELSplineCurve*>(interpolation->GetResult());
  }
  KELCatch(KELError, error) { (void)error_caught; }
  KELEndTry
  interpolation->Remove();
}

// ---- the run ----

int KELZEBGeoCreateSplineExt::ComputePlanarity(const KELMathSetOfPoints& iPoints) {
  const int n = iPoints.GetNumberOfPoints();
  if (n < 3) return 2;
  const KELMathPoint p0 = iPoints.GetMathPoint(0);
  // Reference direction from the first point to the second; each later point is compared with it.
  // For (0,0,0), (2,0,0), (1,1,0), d is (1,0,0) and the cross product is about (0,0,0.71), so the
  // normal becomes (0,0,1).
  const KELMathVector d = Unit(iPoints.GetMathPoint(1) - p0);
  KELMathVector normal(0.0, 0.0, 0.0);
  bool found = false;
  for (int i = 2; i < n && !found; ++i) {
    const KELMathVector to = iPoints.GetMathPoint(i) - p0;
    // A point on the first one, such as the closing point, has no usable direction and is passed
    // over. Two points closed into A, B, A therefore give 2, not a plane.
    if (!(to.GetNorm() > _LengthEpsilon)) continue;
    normal = d ^ Unit(to);
    // The cross product of two unit vectors has the sine of their angle as its length, so nearly
    // collinear points are rejected and the search goes on.
    found = normal.GetNorm() > _AngleEpsilon;
  }
  if (!found) return 2;
  normal = Unit(normal);
  // Starts at 3 because three points always share a plane. In the example, a fourth point (0,0,1)
  // has a dot product of 1 with the normal, and the result is 0.
  for (int i = 3; i < n; ++i) {
    const KELMathVector to = iPoints.GetMathPoint(i) - p0;
    if (to.GetNorm() > _LengthEpsilon && std::abs(Unit(to) * normal) > _LengthEpsilon) return 0;
  }
  // d and the normal are unit and orthogonal: the plane's directions are
  // d and normal ^ d, its normal the one found.
  _Plane = KELMathPlane(p0, d, normal ^ d);
  return 1;
}

int KELZEBGeoCreateSplineExt::RunSystemOperator() {
  if (_Script) _Script->RunSystemOperator();
  // A repeated run after success is harmless: it makes no second body and reports success.
  if (_RunDone) return 0;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container || !GetInputFactory()) return KELPYLNULL(), KELRunFailed;
  // The host's values stay as given: a second run maps them once again.
  KELMathSetOfPoints points(3);
  // The flags need no copy, but the tangents do, since they are mapped in place below.
  std::vector<KELMathVector> tangents = _Tangents;
  for (int i = 0; i < GetNumberOfPoints(); ++i) {
    KELMathPoint point = _Points.GetMathPoint(i);
    if (FAILED(TransformInput(point))) return KELPYLNULL(), KELRunFailed;
    const double xyz[3] = {point.GetX(), point.GetY(), point.GetZ()};
    points.AddPoint(xyz);
  }
  for (KELMathVector& tangent : tangents)
    if (FAILED(TransformInput(tangent))) return KELPYLNULL(), KELRunFailed;
  // On a path the wire stands on the mapped points; the host's preview
  // comes back when nothing was made.
  const bool mapped = GetWorkInstancePath() != nullptr;
  // MakeWire builds on _Preview, so the curve has to pass through the mapped points before the
  // body is made.
  if (mapped) RebuildPreview(points, tangents);
  InitializeLog();
  // Computed on the mapped points, so that _Plane lies where the body will be built.
  _Planarity = ComputePlanarity(points);
  KELZEBBody* body = nullptr;
  // Two kinds of failure are kept apart: a nonzero result means no body reached the model and the
  // run simply returns, while a throw means the model may already have changed.
  KELTry {
    const int made = _Surfacic && _Planarity == 1 ? MakePlanar(points, tangents, body) : MakeWire(body);
    if (made != 0) {
      if (mapped) RebuildPreview();
      return made;
    }
    // A null entry stands for no body: it is passed over.
    KELListPtrKELZEBBody others;
    for (int i = 1; i <= _BodiesToMerge.Size(); ++i)
      if (_BodiesToMerge[i]) others.Append(_BodiesToMerge[i]);
    if (others.Size() > 0) {
      // A merge or a face closing that fails after the spline's body went
      // into the model is no success: the run protocol's undo action takes
      // the whole run back.
      if (MergeInputBodies(body, others, _CreatedEdges, _MergedGeometries) != S_OK)
        KELThrow(KELError("KELZEBGeoCreateSpline", "MergeInputBodies", 1));
      // An open planar spline has no face of its own, but together with the merged bodies it may
      // enclose one. A closed spline already got its face in BuildBody.
      if (_Surfacic && _Planarity == 1 && !_Closed && _MergedGeometries.Size() > 0 &&
          FAILED(CreateFacesOnClosedLoops(body, _MergedGeometries, nullptr)))
        KELThrow(KELError("KELZEBGeoCreateSpline", "CreateFacesOnClosedLoops", 1));
    }
  }
  KELCatchOthers {
    // The sketch of a face closing cut short holds uses on what the run
    // made: it goes first, so that the clean-up after the run finds them
    // unused.
    DestroySketchContainer();
    _CreatedEdges.RemoveAll(KELCollec::KeepAllocation);
    _MergedGeometries.RemoveAll(KELCollec::KeepAllocation);
    DeleteLog();
    KELRethrow;
  }
  KELEndTry
  SetResultSystem(body);
  // Has to follow SetResultSystem: without a result system the call returns at once and nothing is
  // moved to the host.
  AddResultSystemToHostComponent();
  KELZEBGeoIntUtilities::CheckUp(container, nullptr);
  // Set only after everything has succeeded, so a run that failed or threw leaves the operator
  // open to edits and another run.
  _RunDone = 1;
  return 0;
}

// Makes one edge for an open curve and two for a closed one. A null result may leave unused
// geometry in the factory, which the callers remove by tag. The plane matters only for a closed
// curve; with it the edges bound a face.
KELBody* KELZEBGeoCreateSplineExt::BuildBody(KELCurve* iCurve, KELSurface* iPlane, std::vector<KELEdge*>& oEdges) {
  KELGeoFactory* factory = GetInputFactory();
  const KELCrvLimits limits = iCurve->GetLimits();
  // With limits 0 and 4, m is 2 and a closed curve is split into the ranges 0 to 2 and 2 to 4.
  const double s = limits.GetLowValue(), e = limits.GetHighValue(), m = 0.5 * (s + e);
  auto pointOn = [factory](KELCurve* iOn, KELEdgeCurve* iEdgeCurve, double iParam) {
    return factory->CreatePointOnEdgeCurve(iOn, KELCrvParam(iParam, iOn), iEdgeCurve);
  };
  if (!_Closed) {
    KELEdgeCurve* curve = KELGeoFactoryProtected::CreateSimCurve(factory, iCurve);
    KELPointOnEdgeCurve* atStart = curve ? pointOn(iCurve, curve, s) : nullptr;
    KELPointOnEdgeCurve* atEnd = curve ? pointOn(iCurve, curve, e) : nullptr;
    KELPoint* start = factory->CreatePoint();
    KELPoint* end = factory->CreatePoint();
    if (!atStart || !atEnd || !start || !end || !start->AddRepresentation(atStart) || !end->AddRepresentation(atEnd))
      return nullptr;
    // When the failure seam fires, no body is created and the null checks below take the failure
    // path.
    KELBody* body = KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator) ? nullptr : factory->CreateBody(1, "Unknown");
    KELDomain* wire = body ? body->CreateDomain(1, KELDomainDescriptor, KELDomainDescriptor) : nullptr;
    KELEdge* edge = body ? body->CreateEdge() : nullptr;
    KELVertex* first = body ? body->CreateVertex(start) : nullptr;
    KELVertex* second = body ? body->CreateVertex(end) : nullptr;
    if (!wire || !edge || !first || !second) return nullptr;
    edge->SetGeometry(curve, 1);
    // The parameters given with the vertices bound the edge on its curve and must match the points
    // made at s and e above.
    edge->AddVertex(first, KELEdgeStartSide, s);
    edge->AddVertex(second, KELEdgeEndSide, e);
    if (!wire->AddCell(edge, 1) || !body->AddDomain(wire, KELBodyDomainMode)) return nullptr;
    oEdges.push_back(edge);
    body->Completed();
    return body;
  }
  // Closed: two halves split at the middle parameter; the curve's ends
  // must meet, as one vertex bounds both.
  KELMathPoint startPoint, endPoint;
  // Evaluates both ends, because the closed flag alone does not prove that the curve meets itself
  // within the distance tolerance.
  if (!iCurve->Eval(KELCrvParam(s, iCurve), EvalPoint, &startPoint) ||
      !iCurve->Eval(KELCrvParam(e, iCurve), EvalPoint, &endPoint) ||
      startPoint.DistanceTo(endPoint) > GetDistanceTolerance())
    return KELPYLNULL(), nullptr;
  KELEdgeCurve* firstCurve = KELGeoFactoryProtected::CreateSimCurve(factory, iCurve);
  KELEdgeCurve* secondCurve = KELGeoFactoryProtected::CreateSimCurve(factory, iCurve);
  if (!firstCurve || !secondCurve) return nullptr;
  KELPointOnEdgeCurve* atS = pointOn(iCurve, firstCurve, s);
  KELPointOnEdgeCurve* atM1 = pointOn(iCurve, firstCurve, m);
  KELPointOnEdgeCurve* atM2 = pointOn(iCurve, secondCurve, m);
  KELPointOnEdgeCurve* atE = pointOn(iCurve, secondCurve, e);
  KELPoint* ends = factory->CreatePoint();
  KELPoint* middle = factory->CreatePoint();
  // The shared point carries a representation at the end of one half and at the start of the
  // other. The end point links s on the first half with e on the second, the middle one links m on
  // both.
  if (!atS || !atM1 || !atM2 || !atE || !ends || !middle || !ends->AddRepresentation(atS) ||
      !ends->AddRepresentation(atE) || !middle->AddRepresentation(atM1) || !middle->AddRepresentation(atM2))
    return nullptr;
  KELBody* body = KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator) ? nullptr : factory->CreateBody(1, "Unknown");
  if (!body) return nullptr;
  const bool face = iPlane != nullptr;
  // With a plane the body holds a shell, a face and an outer loop; without one it holds a wire
  // made of the two edges.
  KELDomain* domain = face ? body->CreateShell() : body->CreateDomain(1, KELDomainDescriptor, KELDomainDescriptor);
  KELFace* plane = face ? body->CreateFace() : nullptr;
  KELDomain* loop = face ? body->CreateLoop(KELLoopOuter) : nullptr;
  KELEdge* edge1 = body->CreateEdge();
  KELEdge* edge2 = body->CreateEdge();
  KELVertex* vertex1 = body->CreateVertex(ends);
  KELVertex* vertex2 = body->CreateVertex(middle);
  if (!domain || (face && (!plane || !loop)) || !edge1 || !edge2 || !vertex1 || !vertex2) return nullptr;
  edge1->SetGeometry(firstCurve, 1);
  edge2->SetGeometry(secondCurve, 1);
  // The edges run vertex1 to vertex2 and back to vertex1, which closes the loop in the direction
  // of the curve.
  edge1->AddVertex(vertex1, KELEdgeStartSide, s);
  edge1->AddVertex(vertex2, KELEdgeEndSide, m);
  edge2->AddVertex(vertex2, KELEdgeStartSide, m);
  edge2->AddVertex(vertex1, KELEdgeEndSide, e);
  bool built = true;
  if (face) {
    plane->SetSurface(iPlane, 1);
    // The order matters: the loop is added to the face, then filled with the edges in curve order,
    // then finished, and only then does the face enter the shell. The chain stops at the first
    // step that fails.
    built = plane->AddLoop(loop) && plane->AddEdge(loop, edge1, 1, iCurve) && plane->AddEdge(loop, edge2, 1, iCurve) &&
            TopologicalBasic::Done(loop) && domain->AddCell(plane, 1);
  } else {
    built = domain->AddCell(edge1, 1) && domain->AddCell(edge2, 1);
  }
  if (!built || !body->AddDomain(domain, KELBodyDomainMode)) return nullptr;
  // Edges are handed out only once the body is complete, so a caller never gets edges of a refused
  // body.
  oEdges.push_back(edge1);
  oEdges.push_back(edge2);
  body->Completed();
  return body;
}

int KELZEBGeoCreateSplineExt::MakeWire(KELZEBBody*& ioBody) {
  KELGeoFactory* factory = GetInputFactory();
  if (!_Preview || !factory) return KELRunFailed;
  // Taken after the preview was made, so the clean-up below cannot reach the preview curve, only
  // what BuildBody added.
  const int mark = factory->GetLastTag();
  std::vector<KELEdge*> edges;
  KELBody* body = BuildBody(_Preview, nullptr, edges);
  if (!body) {
    // What a refused making made goes with it.
    factory->RemoveUnusedNewerThan(mark, true);
    return KELRunFailed;
  }
  KELZEBGeoIntUtilities::UpdateZEB(GetZEBGeoContainer(), GetLog(), nullptr, nullptr, body, ioBody, true);
  // The model update may have changed the model before it failed: the run
  // protocol's undo action takes the run back.
  if (!ioBody) KELThrow(KELError("KELZEBGeoCreateSpline", "UpdateZEB", 1));
  return 0;
}

int KELZEBGeoCreateSplineExt::MakePlanar(const KELMathSetOfPoints& iPoints,
                                         const std::vector<KELMathVector>& iTangents, KELZEBBody*& ioBody) {
  KELGeoFactory* factory = GetInputFactory();
  if (!factory) return KELRunFailed;
  // Taken before the plane is created, so a refusal also removes the plane if nothing uses it.
  const int mark = factory->GetLastTag();
  auto refused = [this, factory, mark] {
    factory->RemoveUnusedNewerThan(mark, true);
    _PlaneCurve = nullptr;
    return KELRunFailed;
  };
  KELPlane* surface = factory->CreatePlane(_Plane);
  if (!surface) return refused();
  // The points in the plane's parameters, the tangents along its directions.
  KELMathVector u, v;
  _Plane.GetDirections(u, v);
  _PlanePoints = KELMathSetOfPoints(2);
  _PlaneTangents.clear();
  for (int i = 0; i < iPoints.GetNumberOfPoints(); ++i) {
    double uv[2] = {0.0, 0.0};
    _Plane.Project(iPoints.GetMathPoint(i), &uv[0], &uv[1]);
    _PlanePoints.AddPoint(uv);
    const KELMathVector& tangent = iTangents[static_cast<size_t>(i)];
    // Dot products with the plane's directions give the components in the plane; the third stays
    // 0. With u (1,0,0) and v (0,0,1), the tangent (2,0,3) becomes (2,3,0).
    _PlaneTangents.emplace_back(tangent * u, tangent * v, 0.0);
  }
  // A curve left by an earlier attempt is removed before a new one is made.
  if (_PlaneCurve) factory->Remove(_PlaneCurve, KELRemoveWithParts);
  _PlaneCurve = nullptr;
  if (_PlanePoints.GetNumberOfPoints() > 1) {
    KELCrvQuinticInterpolation* interpolation =
        KELCreateCrvQuinticInterpolation(factory, GetTopData().GetSoftwareConfiguration(), _PlanePoints, nullptr,
                                         &_PlaneTangents, nullptr, &_TangentFlags, KELModellerSkill);
    if (!interpolation) return refused();
    // The points are now in plane parameters, so the interpolation needs the surface they refer
    // to; its result is taken as a curve on that plane.
    interpolation->SetSupport(surface);
    if (_Closed) interpolation->SetClosed(true);
    KELTry {
      if (interpolation->Run() == 0) _PlaneCurve = static_cast<KELPCurve*>(interpolation->GetResult());
    }
    KELCatch(KELError, error) { (void)error_caught; }
    KELEndTry
    interpolation->Remove();
  }
  if (!_PlaneCurve) return refused();
  std::vector<KELEdge*> edges;
  // An open curve gets no surface and so becomes a wire, although its curve still lies on the
  // plane.
  KELBody* body = BuildBody(_PlaneCurve, _Closed ? surface : nullptr, edges);
  if (!body) return refused();
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELZEBGeoIntUtilities::UpdateZEB(container, GetLog(), nullptr, nullptr, body, ioBody, true);
  if (!ioBody) KELThrow(KELError("KELZEBGeoCreateSpline", "UpdateZEB", 1));
  // Looks up the model geometry of each new edge after the model update, since the merge works on
  // those objects and not on the edges themselves.
  for (KELEdge* edge : edges)
    if (KELZEBGeometry* geometry = KELZEBGeoIntUtilities::FindZEBGeometry(container, edge, nullptr))
      _CreatedEdges.Append(geometry);
  return 0;
}

// ---- facade ----

KELZEBGeoCreateSpline* KELZEBGeoCreateSpline::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  if (!iTopData) return KELPYLNULL(), nullptr;
  return CreateOperator<KELZEBGeoCreateSpline, KELZEBGeoCreateSplineExt>(iContainer, iTopData);
}

KELZEBGeoCreateSpline* KELZEBGeoCreateSpline::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  if (!iTopData || !iPath) return KELPYLNULL(), nullptr;
  // Starts without a container; setting the path must supply one before the tolerances can be
  // read.
  auto* ext = new KELZEBGeoCreateSplineExt(iTopData);
  // The thresholds are those of the container the path gives.
  if (ext->SetWorkInstancePath(iPath) != 0 || !ext->GetZEBGeoContainer()) {
    ext->Release();
    return KELPYLNULL(), nullptr;
  }
  ext->ReadTolerances();
  auto* facade = new KELZEBGeoCreateSpline(iTopData, ext);
  // Drops the reference held since creation, once the facade has been given the extension.
  ext->Release();
  return facade;
}

const KELString* KELZEBGeoCreateSpline::GetDefaultOperatorId() {
  // The static string lives as long as the program, so the character pointer from GetOperatorId
  // stays valid.
  static const KELString id("KELZEBGeoCreateSpline");
  return &id;
}

void KELZEBGeoCreateSpline::SetBodiesToMerge(KELListPtrKELZEBBody& iBodies) { GetSplineExt()->SetBodiesToMerge(iBodies); }
void KELZEBGeoCreateSpline::SetHostComponent(KELZEBComponent* iComponent) {
  GetSplineExt()->SetHostComponent(iComponent);
}
void KELZEBGeoCreateSpline::SetSurfacic(unsigned char iSurfacic) { GetSplineExt()->SetSurfacic(iSurfacic); }
void KELZEBGeoCreateSpline::AddPoint(const double* iPoint, KELZEBGeometry* iSupport) {
  GetSplineExt()->AddPoint(iPoint, iSupport);
}
void KELZEBGeoCreateSpline::UpdateLastPoint(const double* iPoint, KELZEBGeometry* iSupport) {
  GetSplineExt()->UpdateLastPoint(iPoint, iSupport);
}
void KELZEBGeoCreateSpline::UpdatePoint(int iIndex, const double* iPoint, KELZEBGeometry* iSupport) {
  GetSplineExt()->UpdatePoint(iIndex, iPoint, iSupport);
}
void KELZEBGeoCreateSpline::InsertPoint(int iIndex, const double* iPoint, KELZEBGeometry* iSupport) {
  GetSplineExt()->InsertPoint(iIndex, iPoint, iSupport);
}
// Counts the closing point too: three points closed without replacement are reported as four.
int KELZEBGeoCreateSpline::GetNumberOfPoints() { return GetSplineExt()->GetNumberOfPoints(); }
void KELZEBGeoCreateSpline::RemovePoint(int iIndex) { GetSplineExt()->RemovePoint(iIndex); }
unsigned char KELZEBGeoCreateSpline::CloseSpline(unsigned char iReplaceLast) {
  return GetSplineExt()->CloseSpline(iReplaceLast);
}
unsigned char KELZEBGeoCreateSpline::IsClosed() { return GetSplineExt()->IsClosed(); }
void KELZEBGeoCreateSpline::SetTangent(int iIndex, const double* iTangent) {
  GetSplineExt()->SetTangent(iIndex, iTangent);
}
void KELZEBGeoCreateSpline::ResetTangent(int iIndex) { GetSplineExt()->ResetTangent(iIndex); }
KELSplineCurve* KELZEBGeoCreateSpline::GetPreviewCurve() { return GetSplineExt()->GetPreviewCurve(); }
KELZEBBody* KELZEBGeoCreateSpline::GetResultingZEBBody() { return GetSplineExt()->GetResultingZEBBody(); }
