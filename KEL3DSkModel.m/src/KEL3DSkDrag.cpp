#include "KEL3DSkDrag.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KEL3DSkApplySolution.h"
#include "KEL3DSkConstraintManager.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeometry.h"
#include "ListPOfKELZEBGeometry.h"
#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUtilities.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELMath3x3Matrix.h"
#include "KELMathDirection.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELZEBDoFImp.h"
#include "KELZEBSysUtilities.h"
#include "ListPOfKEL3DSkConstraint.h"

namespace {
// Departure from a unit length, or of a motion's matrix from orthonormal, that is
// taken as rounding.
constexpr double KELUnitDirectionTolerance = 1e-9;
constexpr double KELRotationTolerance = 1e-9;

// A solve that moved nothing where a move was asked, refused it, or left out a
// constraint it could not pose, did not make the drag.
bool SolveFailed(KELVORDiagnostic iDiagnostic, bool iMoveAsked) {
  return iDiagnostic == KELVORNotConsistent || iDiagnostic == KELVORRefused || iDiagnostic == KELVORNotPosed ||
         (iDiagnostic == KELVORNotChanged && iMoveAsked);
}
}  // namespace

KEL3DSkDrag::KEL3DSkDrag(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody)
    : KEL3DSkOperator(iContainer, iBody),
      _DragDirection{1.0, 0.0, 0.0},
      _DragDistance(0.0),
      _CreateStep(0),
      _DragForExtrusion(0),
      _UserTransformationGiven(0),
      _DirectionOrDistanceGiven(0),
      _DoF(nullptr),
      _CheckOK(1),
      _SolverDiagnostic(KELVORNotRun),
      _ComputeDoF(1) {
  SetResult(iBody);
}

KEL3DSkDrag::~KEL3DSkDrag() {
  DeleteJournalList();
  _DoF = nullptr;
}

void KEL3DSkDrag::SetUserTransfo(KELMathTransformation& iTransformation, KELRawColldouble& iDeltas) {
  _UserTransformation = iTransformation;
  _ParameterDeltas.Append(iDeltas);
  _UserTransformationGiven = 1;
}

void KEL3DSkDrag::SetDragDirection(KELMathDirection& iDirection) {
  _DragDirection[0] = iDirection.GetX();
  _DragDirection[1] = iDirection.GetY();
  _DragDirection[2] = iDirection.GetZ();
  _DirectionOrDistanceGiven = 1;
}

void KEL3DSkDrag::SetDragDistance(double iDistance) {
  _DragDistance = iDistance;
  _DirectionOrDistanceGiven = 1;
}

KEL3DSkCell* KEL3DSkDrag::GetCellToDrag(int iPos) const {
  if (iPos < 1 || iPos > _UserMovedCells.Size()) return KELPYLNULL(), nullptr;
  return _UserMovedCells[iPos];
}

KELMathTransformation KEL3DSkDrag::Motion() const {
  KELMathTransformation transformation;
  if (_UserTransformationGiven) transformation = _UserTransformation;
  // Direction times distance wins over a given transformation's translation.
  if (_DirectionOrDistanceGiven)
    transformation.SetVector(_DragDistance * KELMathVector(_DragDirection[0], _DragDirection[1], _DragDirection[2]));
  return transformation;
}

KEL3DSkConstraintManager* KEL3DSkDrag::BuildCM() {
  auto* manager = new KEL3DSkConstraintManager(GetContainer());
  manager->SetUserMovedCells(_UserMovedCells);
  KELMathTransformation transformation = Motion();
  if (_UserTransformationGiven || _DirectionOrDistanceGiven) manager->SetUserTransfo(transformation, _ParameterDeltas);
  manager->SetDragForExtrudeMode(_DragForExtrusion);
  return manager;
}

bool KEL3DSkDrag::RequestSound() const {
  if (_DirectionOrDistanceGiven) {
    const KELMathVector direction(_DragDirection[0], _DragDirection[1], _DragDirection[2]);
    // A direction that is not a unit was never normalised: null, not a number, or a
    // rounding away from null.
    if (!std::isfinite(_DragDistance) || !(std::fabs(direction.GetNorm() - 1.0) <= KELUnitDirectionTolerance))
      return false;
  }
  if (!_UserTransformationGiven) return true;
  const KELMath3x3Matrix& m = _UserTransformation.GetMatrix();
  const KELMathVector t = Motion().GetVector();
  return (m.Transpose() * m).IsIdentity(KELRotationTolerance) && m.Determinant() > 0.0 &&
         std::isfinite(t.GetX()) && std::isfinite(t.GetY()) && std::isfinite(t.GetZ());
}

void KEL3DSkDrag::CreateStep() {
  if (_UserMovedCells.Size() != 1 || _UserTransformationGiven) return;
  KEL3DSkCell* cell = _UserMovedCells[1];
  if (!cell || !cell->IsATypeOf(KEL3DSkFaceType)) return;
  KELListPtrKEL3DSkFace tangent;
  KEL3DSkUtilities::GetTangentFaces(static_cast<KEL3DSkFace*>(cell), tangent);
  if (tangent.Size() <= 1) return;

  KELGeoFactory* factory = GetContainer() ? GetContainer()->GetGeoFactory() : nullptr;
  if (!factory) KELPYLNULL();
  const double r = factory ? factory->GetResolution() : 0.0;
  const double d = _DragDistance;
  // Half the way as a step, kept a resolution short of the middle.
  const double step = d > 4.0 * r ? d / 2.0 - r : r;
  double extrusion = d;
  _DragDistance = 0.0;
  if (d > 2.0 * step) {
    extrusion = step;
    _DragDistance = d - step;
  }
  KELMathDirection direction(KELMathVector(_DragDirection[0], _DragDirection[1], _DragDirection[2]));
  KELListPtrKEL3DSkCell top;
  KEL3DSkToolkit::Extrude(GetResult(), cell, extrusion, direction, &top, nullptr, 1, 1, 1, 0, nullptr, nullptr,
                          nullptr);
  _UserMovedCells = top;
}

void KEL3DSkDrag::Run() {
  if (!InitJournalList()) KELPYLNULL();
  // Refused before anything moves, the step included.
  if (!RequestSound()) {
    _CheckOK = 0;
    _SolverDiagnostic = KELVORRefused;
    return;
  }
  if (_CreateStep) CreateStep();
  KEL3DSkContainer* container = GetContainer();

  KELListPtrKEL3DSkCell moved;
  std::unique_ptr<KEL3DSkConstraintManager> manager;
  unsigned char ownConstraints = 0;
  const bool modelSolve = container->GetConstraintManager() != nullptr;
  if (modelSolve) {
    // The model-level solve ran already: its moved geometries are what
    // moves, their solved adapters sit on the sketch cells.
    KELListPtrKELZEBGeometry geometries;
    container->GetConstraintManager()->GetCellsToMove(geometries);
    for (int i = 1; i <= geometries.Size(); ++i) {
      auto* pyl = geometries[i] ? dynamic_cast<KELCell*>(geometries[i]->GetPYLGeometry()) : nullptr;
      KEL3DSkCell* cell = pyl ? container->Get3DSkCell(pyl) : nullptr;
      if (!cell) {
        KELPYLNULL();
        continue;
      }
      if (!moved.Locate(cell, 1)) moved.Append(cell);
    }
  } else {
    KELListPtrKEL3DSkConstraint own;
    container->GetConstraintsDebug(own);
    ownConstraints = own.Size() > 0;
    manager.reset(BuildCM());
    manager->SetMoveMode(KEL3DSkConstraintManager::KELDynamicMove);
    manager->Run();
    manager->GetCellsToMove(moved);
    if (manager->GetSolver()) _SolverDiagnostic = manager->GetSolver()->GetDiagnostic();
    // A solve that did not carry out the move asked is no drag: what it did move
    // (around a dimension it could not pose) is not applied. A size move holds its
    // radius, so it asks for no change.
    const KELMathTransformation motion = Motion();
    const bool moveAsked = !manager->IsSizeMove() && (_UserTransformationGiven || _DirectionOrDistanceGiven) &&
                           (!motion.GetMatrix().IsIdentity() || motion.GetVector().GetNorm() > GetEpsgForLengthTest());
    if (SolveFailed(_SolverDiagnostic, moveAsked)) {
      moved.RemoveAll(KELCollec::ReleaseAllocation);
      _CheckOK = 0;
    }
  }

  const bool checkCollisions = container->GetGeoFactory() &&
                               (KELZEBSysUtilities::Is_CollisionInhibitor_Activated() ||
                                KELZEBSysUtilities::Is_ZEB_FlexibleBRep_Activated());
  KELListPtrKELCell noted;
  if (checkCollisions) {
    for (int i = 1; i <= moved.Size(); ++i) {
      KELCell* cell = moved[i] ? moved[i]->GetPYLCell() : nullptr;
      if (cell && !noted.Locate(cell, 1)) noted.Append(cell);
    }
    if (noted.Size() != moved.Size()) KELPYLNULL();
  }

  // On a KELError the application, then the manager, go with the frame.
  auto application = std::make_unique<KEL3DSkApplySolution>(container, GetJournalList(0));
  application->SetMovedCells(moved);
  application->SetCollisionTest(!_DragForExtrusion);
  application->Run();
  SetExportDiagnostic(application->GetExportDiagnostic());
  if (GetExportDiagnostic() != KEL3DSkExported) _CheckOK = 0;
  KELListPtrKEL3DSkBody exported;
  application->GetExportedBodies(exported);
  AddExportedBodies(exported);
  application.reset();

  if (checkCollisions) FollowImages(moved, noted);
  KEL3DSkUtilities::AddAdjacentCells(GetBody(), moved);
  _CellsToIntersect.Append(moved);

  if (modelSolve) {
    // The adapters taken over from the model-level solve are spent.
    KELListPtrKELZEBGeometry geometries;
    container->GetConstraintManager()->GetGeometriesWithVORData(geometries);
    for (int i = 1; i <= geometries.Size(); ++i) {
      auto* pyl = geometries[i] ? dynamic_cast<KELCell*>(geometries[i]->GetPYLGeometry()) : nullptr;
      if (KEL3DSkCell* cell = pyl ? container->Get3DSkCell(pyl) : nullptr) cell->DeleteVORGeometry();
    }
    return;
  }
  if (!_ComputeDoF) return;
  ComputeDoF(std::move(manager), ownConstraints);
}

void KEL3DSkDrag::FollowImages(KELListPtrKEL3DSkCell& ioMoved, KELListPtrKELCell& iNoted) {
  KELPYLJournalList* journal = GetJournalList(0);
  std::vector<KELCell*> images;
  for (int i = 1; i <= iNoted.Size() && journal; ++i) {
    std::vector<KELIPYLObject*> lasts;
    journal->FindLasts(iNoted[i], lasts, KELPYLJournalModifications);
    if (lasts.size() != 1) KELPYLNULL();
    KELCell* image = lasts.empty() ? nullptr : dynamic_cast<KELCell*>(lasts.front());
    if (!image) {
      KELPYLNULL();
      continue;
    }
    if (std::find(images.begin(), images.end(), image) == images.end()) images.push_back(image);
  }
  if (static_cast<int>(images.size()) != ioMoved.Size()) KELPYLNULL();
  // Paired by position as far as images go; the rest stay as they are.
  size_t next = 0;
  for (int i = 1; i <= ioMoved.Size() && next < images.size(); ++i) {
    KEL3DSkCell* cell = ioMoved[i];
    if (!cell) continue;
    KEL3DSkCell* image = KEL3DSkToolkit::Get3DSkCell(GetContainer(), images[next++]);
    if (!image) {
      KELPYLNULL();
      continue;
    }
    for (int j = _UserMovedCells.Locate(cell, 1); j; j = _UserMovedCells.Locate(cell, j + 1)) _UserMovedCells[j] = image;
    ioMoved[i] = image;
  }
}

void KEL3DSkDrag::ComputeDoF(std::unique_ptr<KEL3DSkConstraintManager> iManager, unsigned char iOwnConstraints) {
  if (iOwnConstraints) {
    iManager->ComputeDoF();
    _DoF = iManager->GetDoF();
    return;
  }
  iManager.reset();
  if (_DragForExtrusion) return;
  // No user motion: the problem is built around the dragged cells, not solved.
  KEL3DSkConstraintManager second(GetContainer());
  second.SetUserMovedCells(_UserMovedCells);
  second.SetDragForExtrudeMode(_DragForExtrusion);
  second.SetMoveMode(KEL3DSkConstraintManager::KELDynamicMove);
  second.Run();
  second.ComputeDoF();
  _DoF = second.GetDoF();
}
