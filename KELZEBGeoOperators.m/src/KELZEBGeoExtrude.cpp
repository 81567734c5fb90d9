/*
 * Sweeps one planar face along a vector or around an axis and merges the result with the face's
 * body, in runs that can be repeated while the input changes. The facade at the end forwards the
 * host's calls to the extension, whose setters record the latest increment and a running total.
 * RunOperator checks the input on the first run, and RunOnce takes back the previous run through
 * the undo layer before building again. A last run either keeps the result as one undo step or
 * returns the model to its state before the first run. The destructor releases the cells and the
 * extrusion body, which are reference counted.
 */
#include "KELZEBGeoExtrude.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELCloneManager.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathBox.h"
#include "KELMathPlane.h"
#include "KELPYLJournalList.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELRevolPrismeTools.h"
#include "KELSurface.h"
#include "KELTopData.h"
#include "KEL3DSkUtilities.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUndoRedoMemento.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"
#include "ListPOfKELZEBObject.h"

namespace {
constexpr const char* KELCellTag = "KELZEBGeoExtrudeExt::AddCellToExtrude";
constexpr const char* KELCellReleaseTag = "KELZEBGeoExtrudeExt::RemoveCellsToExtrude";
constexpr const char* KELExtrusionBodyTag = "KELZEBGeoExtrudeExt::SetExtrusionBody";
constexpr const char* KELTimerName = "KELZEBGeoExtrudeExt";
constexpr int KELTimerLevel = 2;
// KELPrism and KELRevolution are the answers of GetExtrusionType, which gives 0 for neither; the
// next two are values of _InputKind, where 0 means that neither was given.
constexpr int KELPrism = 1;
constexpr int KELRevolution = 2;
constexpr int KELVectorGiven = 1;
constexpr int KELAxisGiven = 2;
constexpr int KELCloneForCheck = 100;
constexpr int KELRemoveWithParts = 1;
constexpr short KELDomainDescriptor = 3;
constexpr int KELBodyDomainMode = 3;
constexpr double KELRightAngle = 90.0;
constexpr double KELDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double KELDegreeRounding = 1e-9;

double Length(const KELMathVector& iV) { return std::sqrt(iV * iV); }

// A new body of the factory with one domain of the dimension; null when
// either cannot be made.
KELBody* NewBody(KELGeoFactory* iFactory, short iDimension, KELDomain*& oDomain) {
  oDomain = nullptr;
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  if (body) oDomain = body->CreateDomain(iDimension, KELDomainDescriptor, KELDomainDescriptor);
  if (body && !oDomain) {
    // The half-made body goes too, so a caller that gets null has nothing to remove.
    iFactory->Remove(body, KELRemoveWithParts);
    body = nullptr;
  }
  return body;
}
}  // namespace

KELZEBGeoExtrudeExt::KELZEBGeoExtrudeExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {}

KELZEBGeoExtrudeExt::KELZEBGeoExtrudeExt(KELTopData* iTopData) : KELZEBGeoOperatorExt(iTopData) {}

KELZEBGeoExtrudeExt::~KELZEBGeoExtrudeExt() {
  delete _ExtrusionJournal;
  _ExtrusionJournal = nullptr;
  delete _Drag;
  _Drag = nullptr;
  DeleteExtrusionBody();
  RemoveCellsToExtrude();
  delete _ExtrusionLog;
  _ExtrusionLog = nullptr;
  // The loader's model goes with the operator, and the undo that watched it.
  if (_LoadedSession) {
    if (GetZEBGeoContainer() && KELZEBSysUndoRedoFnb::GetActiveContainer() == GetZEBGeoContainer())
      KELZEBSysUndoRedoFnb::Deactivate();
    _LoadedSession->Release();
  }
}

const char* KELZEBGeoExtrudeExt::GetOperatorId() { return KELZEBGeoExtrude::GetDefaultOperatorId()->CastToCharPtr(); }

// ---- the host's input ----

void KELZEBGeoExtrudeExt::AddCellToExtrude(KELZEBGeometry* iCell) {
  // The check for duplicates also keeps the reference count right: one AddRef for each cell
  // listed, matched by one Release in RemoveCellsToExtrude.
  if (!iCell || _CellsToExtrude.Locate(iCell, 1) > 0) return;
  _CellsToExtrude.Append(iCell);
  iCell->AddRef(KELCellTag);
  _IsRevolRadiusValid = 0;
}

void KELZEBGeoExtrudeExt::SetExtrudeVector(KELMathVector& ioVector) {
  // A vector the path cannot map, or not finite, is no increment.
  if (FAILED(TransformInput(ioVector)) || !std::isfinite(ioVector * ioVector)) return KELPYLNULL();
  // The vector is an increment: (0,0,5) followed by (0,0,3) leaves (0,0,3) as the latest and
  // (0,0,8) as the total.
  _ExtrudeVector = ioVector;
  _TotalExtrudeVector += ioVector;
  _InputKind = KELVectorGiven;
}

void KELZEBGeoExtrudeExt::SetMappedExtrudeVector(const KELMathVector& iVector) {
  // The vector is already mapped, so the path's transformation must not be applied again. The
  // squared length is what is tested, so a component of 1e200 is refused as well, since its square
  // overflows.
  if (!std::isfinite(iVector * iVector)) return KELPYLNULL();
  _ExtrudeVector = iVector;
  _TotalExtrudeVector += iVector;
  _InputKind = KELVectorGiven;
}

void KELZEBGeoExtrudeExt::SetMappedRevolAxis(const KELMathAxis& iAxis) {
  _RevolAxis = iAxis;
  _InputKind = KELAxisGiven;
  _IsRevolRadiusValid = 0;
}

void KELZEBGeoExtrudeExt::SetRevolAxis(KELMathAxis& ioAxis) {
  if (FAILED(TransformInput(ioAxis))) return KELPYLNULL();
  _RevolAxis = ioAxis;
  _InputKind = KELAxisGiven;
  _IsRevolRadiusValid = 0;
}

void KELZEBGeoExtrudeExt::SetRevolAngle(double& iAngle) {
  if (!std::isfinite(iAngle)) return KELPYLNULL();
  _RevolAngle = iAngle;
  // Angles add up as vectors do: 0.5 and then 0.25 give a total of 0.75. The input kind is left
  // alone; only an axis or a vector sets it.
  _TotalRevolAngle += iAngle;
}

void KELZEBGeoExtrudeExt::SetLastRunMode(unsigned char iLast, unsigned char iKeep) {
  _LastRunMode = iLast ? 1 : 0;
  _KeepResult = iKeep ? 1 : 0;
}

void KELZEBGeoExtrudeExt::SetReplayRuns(int iRuns) {
  _NbRuns = iRuns;
  _ReplayMode = 1;
}

int KELZEBGeoExtrudeExt::GetExtrusionType() const {
  // Judged on the latest increments, not the totals. No angle means a prism even when the vector
  // is null too; an angle together with a vector gives 0.
  if (_RevolAngle == 0.0) return KELPrism;
  if (Length(_ExtrudeVector) == 0.0) return KELRevolution;
  return KELPYLNULL(), 0;
}

// The keeping run itself changes nothing and its log is empty: the
// interaction it ends did change the model.
void KELZEBGeoExtrudeExt::UpdateContainerDirtyState() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (container && _LastRunMode && _KeepResult && _Built) container->SetDirtyState(true);
  else KELZEBGeoOperatorExt::UpdateContainerDirtyState();
}

// ---- the input check ----

bool KELZEBGeoExtrudeExt::CheckInput() {
  _IsValidInput = 0;
  if (_CellsToExtrude.Size() != 1 || !_CellsToExtrude[1]) return false;
  // A vector and an angle at once are no sweep.
  if (_InputKind != 0 && GetExtrusionType() == 0) return false;
  KELZEBGeometry* cell = _CellsToExtrude[1];
  KELCell* face = cell->GetPYLCell();
  KELMathPlane plane;
  if (!face || !face->IsATypeOf(KELPYLTypeCode::Face) || !KELZEBGeoIntUtilities::GetMathPlane(cell, plane, nullptr))
    return false;
  KELPlane* surface = nullptr;
  KELMathPlane facePlane;
  if (!KELZEBGeoIntUtilities::GetMathPlane(face, facePlane, &surface, nullptr) || !surface) return false;
  const KELMathDirection& normal = facePlane.GetNormal();
  // With neither a vector nor an axis given, both branches are skipped and a single planar face is
  // enough.
  if (_InputKind == KELVectorGiven) {
    // A null vector has no direction: its run sweeps nothing.
    const double length = Length(_ExtrudeVector);
    if (length > 0.0) {
      // Rounding can push the ratio just past 1, where acos gives no number, hence the clamp. For
      // a normal (0,0,1), the vector (0,0,5) gives 0 degrees and passes, while (1,0,0) gives 90
      // and lies flat in the plane.
      const double cosine = std::max(-1.0, std::min(1.0, (_ExtrudeVector * normal) / length));
      const double angle = std::acos(cosine) * KELDegreesPerRadian;
      // Within the tolerance of the face's plane, the sweep would be flat;
      // a hair's rounding at the limit itself counts as valid.
      if (std::abs(angle - KELRightAngle) < _AngleTolForPrismeDirection - KELDegreeRounding) return false;
    }
    if (!_PrismeMode && !IsSimplePlanarProfile()) return false;
  } else if (_InputKind == KELAxisGiven) {
    const KELMathDirection& axis = _RevolAxis.GetThirdDirection();
    // The axis has to lie in the plane of the face: its origin within the distance tolerance, its
    // direction square to the normal. The product is the sine of the tilt, so an axis leaning 30
    // degrees out of the plane gives 0.5.
    if (std::abs(facePlane.GetSignedDistance(_RevolAxis.GetOrigin())) >= GetDistanceTolerance()) return false;
    if (std::abs(normal * axis) > GetAngleTolerance()) return false;
    if (RevolAxisCutsFace(face, _RevolAxis)) return false;
  }
  _IsValidInput = 1;
  return true;
}

// Accepts a planar face bounded by lines and circles alone and, for a vector input, swept along
// its normal. CheckInput demands this outside prism mode, and RunOperator uses it to choose
// between growing the last build and rebuilding.
bool KELZEBGeoExtrudeExt::IsSimplePlanarProfile() {
  if (_CellsToExtrude.Size() == 0) return KELPYLNULL(), false;
  KELZEBGeometry* geometry = _CellsToExtrude[1];
  KELCell* cell = geometry ? geometry->GetPYLCell() : nullptr;
  if (!cell) return KELPYLNULL(), false;
  if (!cell->IsATypeOf(KELPYLTypeCode::Face)) return false;
  auto* face = static_cast<KELFace*>(cell);
  auto* surface = static_cast<KELSurface*>(face->GetSurface());
  if (!surface) return KELPYLNULL(), false;
  KELSurface* basic = surface->GetBasicSurface();
  if (!basic || !basic->IsATypeOf(KELPYLTypeCode::Plane)) return false;
  for (int k = 1; k <= face->GetNbLoops(); ++k) {
    KELDomain* loop = face->GetLoop(k);
    if (!loop) return KELPYLNULL(), false;
    for (int e = 1; e <= loop->GetNbCells(); ++e) {
      KELCell* edge = loop->GetCell(e);
      if (!edge || !edge->IsATypeOf(KELPYLTypeCode::Edge)) return KELPYLNULL(), false;
      auto* curve = static_cast<KELCurve*>(static_cast<KELEdge*>(edge)->GetCurve());
      if (!curve) return KELPYLNULL(), false;
      double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
      if (!KEL3DSkUtilities::IsCanonicalLine(curve, nullptr) &&
          !KEL3DSkUtilities::IsCircle(curve, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr))
        return false;
    }
  }
  if (_InputKind == KELVectorGiven) {
    KELMathPlane plane;
    if (!KELZEBGeoIntUtilities::GetMathPlane(geometry, plane, nullptr)) return false;
    const double length = Length(_TotalExtrudeVector);
    // The cross product's length is the vector's length times the sine of its angle to the normal,
    // so scaling the tolerance by the length avoids a division. Both directions along the normal
    // pass. A total of (1,0,10) against (0,0,1) gives 1, compared with about 10.05 times the
    // tolerance.
    const KELMathVector cross = _TotalExtrudeVector ^ plane.GetNormal();
    if (!(length > 0.0) || Length(cross) > GetAngleTolerance() * length) return false;
  }
  return true;
}

// Wraps the face in a temporary body, clones that and runs the test on the clone. False also comes
// back when the test could not be made, so it does not prove that the axis stays clear.
bool KELZEBGeoExtrudeExt::RevolAxisCutsFace(KELCell* iFace, const KELMathAxis& iAxis) {
  KELGeoFactory* factory = GetWorkFactory();
  if (!iFace || !factory || _InputKind != KELAxisGiven) return KELPYLNULL(), false;
  auto* surface = static_cast<KELSurface*>(static_cast<KELFace*>(iFace)->GetSurface());
  if (!surface) return KELPYLNULL(), false;
  const bool notPlane = !surface->GetBasicSurface() || !surface->GetBasicSurface()->IsATypeOf(KELPYLTypeCode::Plane);
  KELDomain* domain = nullptr;
  KELDomain* emptyDomain = nullptr;
  KELBody* body = NewBody(factory, static_cast<short>(iFace->GetDimension()), domain);
  KELBody* empty = body ? NewBody(factory, static_cast<short>(iFace->GetDimension()), emptyDomain) : nullptr;
  // Each return after this point has to go through here, or the temporary bodies stay in the
  // factory.
  auto cleanUp = [&]() {
    if (empty) factory->Remove(empty, KELRemoveWithParts);
    if (body) factory->Remove(body, KELRemoveWithParts);
  };
  if (!body || !empty || !domain->AddCell(iFace, 1) || !body->AddDomain(domain, KELBodyDomainMode)) {
    cleanUp();
    return KELPYLNULL(), false;
  }
  body->Completed();
  bool cuts = false;
  {
    KELCloneManager clone(factory, KELCloneForCheck, GetTopData().GetSoftwareConfiguration());
    clone.Add(body);
    clone.Run();
    auto* bodyImage = static_cast<KELBody*>(clone.ReadImage(body));
    auto* faceImage = static_cast<KELCell*>(clone.ReadImage(iFace));
    auto* domainImage = static_cast<KELDomain*>(clone.ReadImage(domain));
    if (!bodyImage || !faceImage || !domainImage) {
      if (bodyImage) factory->Remove(bodyImage, KELRemoveWithParts);
      cleanUp();
      return KELPYLNULL(), false;
    }
    KELMathBox box;
    KELBodyMeasures::AddBoundingBox(faceImage, box);
    const double resolution = GetDistanceTolerance();
    // A planar face can have a box with no thickness; the margin keeps rounding from making an
    // axis in its plane miss it.
    box = box.IsEmpty() ? box
                        : KELMathBox(box.GetLow() - KELMathVector(resolution, resolution, resolution),
                                     box.GetHigh() + KELMathVector(resolution, resolution, resolution));
    // A line that misses the face's box cannot cut the face.
    bool crosses = false;
    if (!box.IsEmpty()) {
      const KELMathPoint& o = iAxis.GetOrigin();
      const KELMathDirection& d = iAxis.GetThirdDirection();
      // Narrows the range of the line's parameter to the part inside the box, one coordinate at a
      // time; an empty range means a miss. The start values stand for an endless line.
      double tLow = -1e300, tHigh = 1e300;
      const double origin[3] = {o.GetX(), o.GetY(), o.GetZ()};
      const double direction[3] = {d.GetX(), d.GetY(), d.GetZ()};
      const double low[3] = {box.GetLow().GetX(), box.GetLow().GetY(), box.GetLow().GetZ()};
      const double high[3] = {box.GetHigh().GetX(), box.GetHigh().GetY(), box.GetHigh().GetZ()};
      crosses = true;
      for (int k = 0; k < 3 && crosses; ++k) {
        // A line parallel to this pair of sides would mean dividing by zero, so its origin decides
        // alone. For x and y from 0 to 10, origin (-5,5) and direction (1,0), x gives the range 5
        // to 15 and y passes because 5 is inside.
        if (std::abs(direction[k]) < 1e-15) {
          crosses = origin[k] >= low[k] && origin[k] <= high[k];
          continue;
        }
        double t1 = (low[k] - origin[k]) / direction[k], t2 = (high[k] - origin[k]) / direction[k];
        if (t1 > t2) std::swap(t1, t2);
        tLow = std::max(tLow, t1);
        tHigh = std::min(tHigh, t2);
        crosses = tLow <= tHigh;
      }
    }
    if (crosses) {
      cuts = KELRevolPrismeTools::CheckIfRevolAxisCutsFace(faceImage, domainImage, emptyDomain, empty, factory, iAxis,
                                                           box);
      if (notPlane) cuts = true;
    }
    factory->Remove(bodyImage, KELRemoveWithParts);
  }
  cleanUp();
  return cuts;
}

// Keeps the result until a cell or the axis changes. It measures box corners, not the face, so the
// figure can exceed the face's true reach.
double KELZEBGeoExtrudeExt::ComputeRevolRadius() {
  if (_IsRevolRadiusValid) return _RevolRadius;
  const KELMathPoint& origin = _RevolAxis.GetOrigin();
  const KELMathDirection& d = _RevolAxis.GetThirdDirection();
  KELZEBBody* body = GetBody();
  for (int i = 1; i <= _CellsToExtrude.Size(); ++i) {
    KELCell* cell = _CellsToExtrude[i] ? _CellsToExtrude[i]->GetPYLCell() : nullptr;
    if (!cell || !cell->IsATypeOf(KELPYLTypeCode::Cell)) {
      KELPYLNULL();
      continue;
    }
    if (!body || _CellsToExtrude[i]->GetBody() != body) KELPYLNULL();
    KELMathBox box;
    if (!KELBodyMeasures::AddBoundingBox(cell, box) || box.IsEmpty()) continue;
    const KELMathPoint low = box.GetLow(), high = box.GetHigh();
    // The three bits choose low or high for x, y and z: corner 5, binary 101, takes high x, low y
    // and high z.
    for (int corner = 0; corner < 8; ++corner) {
      const KELMathPoint p((corner & 1) ? high.GetX() : low.GetX(), (corner & 2) ? high.GetY() : low.GetY(),
                           (corner & 4) ? high.GetZ() : low.GetZ());
      const KELMathVector v = p - origin;
      // A corner at the axis origin adds nothing. For the others, the cross product with the unit
      // direction gives the distance: (3,4,0) with axis (1,0,0) gives 4.
      if (!(Length(v) > GetDistanceTolerance())) continue;
      // The corner's distance from the axis: the arc it travels is what the
      // run length and the full-turn test are about.
      _RevolRadius = std::max(_RevolRadius, Length(v ^ d));
    }
  }
  _IsRevolRadiusValid = 1;
  return _RevolRadius;
}

double KELZEBGeoExtrudeExt::GetRunLength() {
  // Arc length from the totals: a radius of 20 and an angle of -0.5 give 10. RunOnce compares it
  // with the distance tolerance.
  if (GetExtrusionType() == KELRevolution) return std::abs(ComputeRevolRadius() * _TotalRevolAngle);
  return Length(_TotalExtrudeVector);
}

// ---- the runs ----

int KELZEBGeoExtrudeExt::RunOperator() {
  if (_ReplayMode && _NbRuns == 1) return KELPYLNULL(), 0;
  if (_CheckInputOnlyMode) {
    CheckInput();
    return 0;
  }
  // The count returns to 0 after an empty or failed first run, so the input is then checked and
  // the build mode chosen again.
  if (_RunCount == 0) {
    // Bad input changes nothing, and says so.
    if (!CheckInput()) return KELPYLNULL(), 1;
    _ExtrudeFromScratch =
        (GetExtrusionType() == KELRevolution || (_PrismeMode && !IsSimplePlanarProfile())) ? 1 : 0;
  }
  int result = 0;
  for (int run = 1; run <= _NbRuns; ++run) {
    if (_NbRuns > 1) KELZEBSysUtilities::Reset_ZEB_Timer(KELTimerName, KELTimerLevel);
    if (_ReplayMode && _NbRuns > 1 && run == _NbRuns) SetLastRunMode(1, 1);
    // The recorded increment is the mapped one: it is added as it is, by
    // the runs that rebuild (the keeping one does not).
    if (run > 1 && _ExtrudeFromScratch && !_LastRunMode) {
      // With a recorded vector of (0,0,2) and three replay runs that rebuild, the total is 2 in
      // the first run, 4 in the second, and stays 4 in the third, which only keeps the result.
      if (GetExtrusionType() == KELRevolution) {
        _TotalRevolAngle += _RevolAngle;
      } else {
        _TotalExtrudeVector += _ExtrudeVector;
        _InputKind = KELVectorGiven;
      }
    }
    KELTry { RunOnce(); }
    KELCatch(KELTopOpInError, error) {
      // A build the modeller refused is bad input: the model is back at the
      // operator's point.
      (void)error;
      result = 1;
    }
    KELEndTry
    if (_NbRuns > 1) KELZEBSysUtilities::Print_ZEB_Timer(KELTimerName, KELTimerLevel, 0, nullptr);
  }
  return result;
}

bool KELZEBGeoExtrudeExt::IsUndoRecording() const {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  return container && KELZEBSysUndoRedoFnb::GetActiveContainer() == container &&
         KELZEBSysUndoRedoFnb::IsMementoActive();
}

void KELZEBGeoExtrudeExt::SetOwnUndoPoint() {
  KELZEBSysUndoRedoFnb::SetUndoPoint();
  // Noted once, at the first point: this count is what the last run folds back to or unwinds to.
  if (_FirstPointSteps < 0 && IsUndoRecording()) _FirstPointSteps = KELFnbSessionUndo::GetNbUndoSteps();
  _OwnUndoPoint = _OwnUndoPoint || IsUndoRecording();
}

void KELZEBGeoExtrudeExt::UndoToPoint() {
  if (!_OwnUndoPoint) return KELPYLNULL();
  if (KELZEBSysUndoRedoFnb::UndoAction() != S_OK) KELThrow(KELError("KELZEBGeoExtrude", "UndoAction", 1));
}

void KELZEBGeoExtrudeExt::RunOnce() {
  ++_RunCount;
  GetZEBGeoOperator()->SetResultForPYLReplay(nullptr);
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  const int type = GetExtrusionType();
  auto toExtrude = [this]() {
    _TopCells.RemoveAll(KELCollec::KeepAllocation);
    _TopCells.Append(_CellsToExtrude);
  };
  // The length comes from the totals, so pulling out by 5 and back by 5 lands here and the earlier
  // build is undone. Writing the test as a negation also catches a length that is not a number.
  if (!(GetRunLength() > GetDistanceTolerance())) {
    // Nothing to sweep.
    DeleteLog();
    InitializeLog();
    toExtrude();
    _PendingVector += _ExtrudeVector;
    if (_RunCount == 1) {
      _RunCount = 0;
    } else {
      UndoToPoint();
      toExtrude();
    }
  } else {
    DeleteLog();
    InitializeLog();
    // A rebuild starts from nothing, so the journal and log of the earlier build must not carry
    // over; a growing build keeps both.
    if (_ExtrudeFromScratch) {
      delete _ExtrusionJournal;
      _ExtrusionJournal = nullptr;
      delete _ExtrusionLog;
      _ExtrusionLog = nullptr;
    }
    if (!_ExtrusionJournal) _ExtrusionJournal = new KELPYLJournalList(GetTopData().GetSoftwareConfiguration());
    auto cleanUp = [this]() {
      delete _Drag;
      _Drag = nullptr;
      DeleteExtrusionBody();
    };
    if (_LastRunMode && !_KeepResult) {
      delete _Drag;
      _Drag = nullptr;
      UndoToPoint();
      // The undo point of a growing build lies after its sweep, so the undo above did not reach
      // the extrusion body, which has to be deleted separately.
      if (!_ExtrudeFromScratch) {
        DeleteExtrusionBody();
        SetOwnUndoPoint();
      }
      toExtrude();
      cleanUp();
      // What the interaction recorded goes with it: the undo stack is as
      // it was before the first run.
      if (_FirstPointSteps >= 0) {
        // Stops when an undo fails, otherwise the count might never fall and the loop would not
        // end.
        while (KELFnbSessionUndo::GetNbUndoSteps() > _FirstPointSteps)
          if (KELFnbSessionUndo::UndoAndDiscard() != S_OK) break;
      }
      _Built = false;
    } else if (_LastRunMode) {
      // Keeping builds nothing: the last build's merged result stays, and only the working objects
      // go, before the action is closed.
      cleanUp();
      // The interaction is one step for the host's undo.
      KELZEBSysUndoRedoFnb::EndAction();
      if (_FirstPointSteps >= 0) KELFnbSessionUndo::FoldSince(_FirstPointSteps);
    } else {
      DeleteJournalList();
      if (!InitJournalList()) KELPYLNULL();
      if (KELZEBSysUtilities::Is_ZEB_PYLBodyKeeper_Activated())
        if (KELZEBBody* body = GetBody()) KELZEBGeoIntUtilities::AddRefPYLGeometry(body->GetPYLBody());
      if (!_ExtrusionLog) _ExtrusionLog = KELZEBLog::Create(nullptr);
      if (_RunCount == 1) {
        // The point set before the first build is what a rebuilding operator returns to on each
        // later run.
        SetOwnUndoPoint();
        GetBody();
      } else {
        // A later run takes the previous one back: without the object
        // layer's recording it cannot.
        if (!_OwnUndoPoint || !IsUndoRecording()) {
          --_RunCount;
          KELThrow(KELTopOpInError("KELZEBGeoExtrude", "NoUndoPoint", 1));
        }
        UndoToPoint();
      }
      (void)type;
      // What the previous run merged went with its undo.
      _CellsToExtrudeAfterMerge.RemoveAll(KELCollec::KeepAllocation);
      _LateralFacesAfterMerge.RemoveAll(KELCollec::KeepAllocation);
      _TopCells.RemoveAll(KELCollec::KeepAllocation);
      // A rebuild makes the cells in these lists anew; a growing build still has its extrusion
      // body, so its lists carry on.
      if (_ExtrudeFromScratch) {
        _TopCellsBeforeMerge.RemoveAll(KELCollec::KeepAllocation);
        _CreatedCells.RemoveAll(KELCollec::KeepAllocation);
        _NonManifoldLateralFaces.RemoveAll(KELCollec::KeepAllocation);
      }
      // The model at this run's start: a failed run comes back to it.
      const int runStart = IsUndoRecording() ? KELFnbSessionUndo::GetNbUndoSteps() : -1;
      // The last action the host knew of, given back with a failed run.
      KELZEBSysUndoRedoMemento* startMemento = KELZEBSysUndoRedoFnb::GetCurrentMemento();
      // The extra reference keeps the memento alive until the run ends; hold releases it on a
      // normal end and on a throw alike.
      if (startMemento) startMemento->AddRef();
      struct KELMementoHold {
        KELZEBSysUndoRedoMemento* _Memento;
        ~KELMementoHold() {
          if (_Memento) _Memento->Release();
        }
      } hold{startMemento};
      try {
        BuildExtrusionBody();
        // A sweep that made nothing is a failed run, unless it was out of
        // scale, which the diagnostic says.
        if (!_ExtrusionBody && !GetOutOfScaleFailure()) KELThrow(KELError("KELZEBGeoExtrude", "NoSweep", 1));
        // Moves the undo point past the sweep, so the next run takes back the merge and the
        // simplification but not the extrusion body, and sweeps further from there.
        if (!_ExtrudeFromScratch) SetOwnUndoPoint();
        _TopCells.RemoveAll(KELCollec::KeepAllocation);
        if (_ExtrusionBody) MergeWithBody();
        if (_ExtrudeFromScratch) SetExtrusionBody(nullptr);
        SimplifyResult();
      } catch (...) {
        RewindFailedRun(runStart);
        KELZEBSysUndoRedoFnb::SetCurrentMemento(startMemento);
        throw;
      }
      // A sweep that made nothing (out of scale) leaves the face on top.
      if (_ExtrudeFromScratch && _CreatedCells.Size() == 0) toExtrude();
      _Built = true;
      SetModelModified();
    }
  }
  if (GetOutOfScaleFailure()) _PendingVector += _ExtrudeVector;
  else _PendingVector = KELMathVector(0.0, 0.0, 0.0);
  KELZEBBody* body = GetBody();
  if (!body) KELPYLNULL();
  // Filled in last, so a run that ends in a throw leaves the null set at its start.
  GetZEBGeoOperator()->SetResultForPYLReplay(body ? body->GetPYLBody() : nullptr);
  KELZEBGeoIntUtilities::CheckUp(container, nullptr);
}

// Brings the model and the members back to the start of the run. iRunStart is -1 when nothing was
// recorded, and then no step is undone.
void KELZEBGeoExtrudeExt::RewindFailedRun(int iRunStart) {
  KELZEBSysUndoRedoFnb::ForgetAction();
  if (iRunStart >= 0) {
    while (KELFnbSessionUndo::GetNbUndoSteps() > iRunStart)
      if (KELFnbSessionUndo::UndoAndDiscard() != S_OK) break;
    // The point stays at the run's start, the first one's or the last build's.
    KELZEBSysUndoRedoFnb::SetUndoPoint();
  }
  // The drag's cells may be gone with the undo; a later run makes it anew.
  delete _Drag;
  _Drag = nullptr;
  _CellsToExtrudeAfterMerge.RemoveAll(KELCollec::KeepAllocation);
  _LateralFacesAfterMerge.RemoveAll(KELCollec::KeepAllocation);
  // After a failed later run of a growing build these stay, because they describe earlier sweeps
  // that still stand.
  if (_RunCount == 1 || _ExtrudeFromScratch) {
    _TopCellsBeforeMerge.RemoveAll(KELCollec::KeepAllocation);
    _CreatedCells.RemoveAll(KELCollec::KeepAllocation);
    _NonManifoldLateralFaces.RemoveAll(KELCollec::KeepAllocation);
    SetExtrusionBody(nullptr);
  }
  if (_RunCount == 1) {
    // As never run: the next run is the first again.
    _RunCount = 0;
    _FirstPointSteps = -1;
    _OwnUndoPoint = false;
    delete _ExtrusionJournal;
    _ExtrusionJournal = nullptr;
  }
  _TopCells.RemoveAll(KELCollec::KeepAllocation);
  _TopCells.Append(_CellsToExtrude);
}

KELZEBBody* KELZEBGeoExtrudeExt::GetBody() {
  if (!_Body && _CellsToExtrude.Size() > 0 && _CellsToExtrude[1]) _Body = _CellsToExtrude[1]->GetBody();
  return _Body;
}

KELGeoFactory* KELZEBGeoExtrudeExt::GetWorkFactory() {
  KELZEBBody* body = GetBody();
  KELBody* pyl = body ? body->GetPYLBody() : nullptr;
  if (pyl && pyl->GetFactory()) return pyl->GetFactory();
  return GetInputFactory();
}

void KELZEBGeoExtrudeExt::SetExtrusionBody(KELZEBBody* iBody) {
  if (iBody == _ExtrusionBody) return;
  if (iBody) iBody->AddRef(KELExtrusionBodyTag);
  if (_ExtrusionBody) _ExtrusionBody->Release(KELExtrusionBodyTag);
  _ExtrusionBody = iBody;
}

void KELZEBGeoExtrudeExt::DeleteExtrusionBody() {
  if (!_ExtrusionBody) return;
  // A count above 1 means that something besides this operator holds the body, so it is deleted
  // through the utilities; at 1, the release below is enough.
  if (_ExtrusionBody->GetRefCount() > 1) {
    KELListPtrKELZEBObject objects;
    objects.Append(_ExtrusionBody);
    KELZEBGeoIntUtilities::ZEBObjectListDelete(objects);
  }
  SetExtrusionBody(nullptr);
}

void KELZEBGeoExtrudeExt::RemoveCellsToExtrude() {
  for (int i = _CellsToExtrude.Size(); i >= 1; --i) {
    KELZEBGeometry* cell = _CellsToExtrude[i];
    if (!cell) continue;
    // A count of 1 means the release below is the last one, so the cell is parted from its
    // modeller geometry first.
    if (cell->GetRefCount() == 1) cell->SetPYLGeometry(nullptr, 1);
    cell->Release(KELCellReleaseTag);
  }
  _CellsToExtrude.RemoveAll(KELCollec::KeepAllocation);
}

// ---- facade ----

KELZEBGeoExtrude::KELZEBGeoExtrude(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoExtrudeExt* iExt)
    : KELZEBGeoOperator(iContainer, iTopData, iExt) {
  SetCheckupSetting(-1);
}
KELZEBGeoExtrude::KELZEBGeoExtrude(KELTopData* iTopData, KELZEBGeoExtrudeExt* iExt)
    : KELZEBGeoOperator(iTopData, iExt) {
  SetCheckupSetting(-1);
}

KELZEBGeoExtrude* KELZEBGeoExtrude::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  if (!iTopData) return KELPYLNULL(), nullptr;
  return CreateOperator<KELZEBGeoExtrude, KELZEBGeoExtrudeExt>(iContainer, iTopData);
}

KELZEBGeoExtrude* KELZEBGeoExtrude::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  if (!iTopData) return KELPYLNULL(), nullptr;
  return CreateOperator<KELZEBGeoExtrude, KELZEBGeoExtrudeExt>(iPath, iTopData);
}

const KELString* KELZEBGeoExtrude::GetDefaultOperatorId() {
  // One string for the program's whole run, so callers can keep the pointer and must not delete
  // it. GetOperatorId returns its characters.
  static const KELString id("KELZEBGeoExtrude");
  return &id;
}

void KELZEBGeoExtrude::AddCellToExtrude(KELZEBGeometry* iCell) { GetExtrudeExt()->AddCellToExtrude(iCell); }
void KELZEBGeoExtrude::SetExtrudeVector(KELMathVector& ioVector) { GetExtrudeExt()->SetExtrudeVector(ioVector); }
void KELZEBGeoExtrude::SetRevolAxis(KELMathAxis& ioAxis) { GetExtrudeExt()->SetRevolAxis(ioAxis); }
void KELZEBGeoExtrude::SetRevolAngle(double& iAngle) { GetExtrudeExt()->SetRevolAngle(iAngle); }
void KELZEBGeoExtrude::SetCheckInputOnlyMode(unsigned char iMode) { GetExtrudeExt()->SetCheckInputOnlyMode(iMode); }
void KELZEBGeoExtrude::SetLastRunMode(unsigned char iLast, unsigned char iKeep) {
  GetExtrudeExt()->SetLastRunMode(iLast, iKeep);
  // Keeping the result replaces the setting of -1 made in the constructors; a discarded last run
  // leaves it as it was.
  if (iLast && iKeep) SetCheckupSetting(1);
}
void KELZEBGeoExtrude::GetTopCells(KELListPtrKELZEBGeometry& ioCells) { GetExtrudeExt()->GetTopCells(ioCells); }
unsigned char KELZEBGeoExtrude::IsValidInput() { return GetExtrudeExt()->IsValidInput(); }
void KELZEBGeoExtrude::SetPrismeMode(unsigned char iMode) { GetExtrudeExt()->SetPrismeMode(iMode); }
// The limit is in degrees around the right angle to the normal: with 5, CheckInput refuses vectors
// between 85 and 95 degrees.
void KELZEBGeoExtrude::SetAngleTolForPrismeDirection(double iDegrees) {
  GetExtrudeExt()->SetAngleTolForPrismeDirection(iDegrees);
}
