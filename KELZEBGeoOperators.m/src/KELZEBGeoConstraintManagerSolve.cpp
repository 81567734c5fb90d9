// Run: the problem built in order, solved once, and the moved cells read back; the rigid
// motions asked afterwards; the degrees of freedom left to the moved cells.
#include <mutex>

#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCone.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVORLine.h"
#include "KEL3DSkVORPlane.h"
#include "KEL3DSkVORPoint.h"
#include "KEL3DSkVORRigidSet.h"
#include "KEL3DSkVORSphere.h"
#include "KEL3DSkVORTorus.h"
#include "KELMathDebug.h"
#include "KELPYLStreamTool.h"
#include "KELPYLnull.h"
#include "KELZEBDoFImp.h"
#include "KELZEBGeoConstraint.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "KELZEBRelation.h"

namespace {

// Process-wide, read once: solves are recorded only when the modeller's debugging is
// available and both recording variables are set.
bool IsSolverRecorded() {
  static std::once_flag once;
  static bool recorded = false;
  std::call_once(once, [] {
    recorded = KELPYLDebugAvailable() && KELMathDebug::_stringGetEnv("KELVORReplayMethod") != nullptr &&
               KELMathDebug::_stringGetEnv("KELCX_NPYL") != nullptr;
  });
  return recorded;
}

// What the adapters the cache makes report of a solve, by their solver type: whether the
// solve moved the adapter, and the motion it recorded. False for any other type.
template <class Adapter>
bool ReadAdapter(KELCSGeometryLeaf* iLeaf, bool& oMoved, KELMathTransformation& oMotion) {
  auto* adapter = static_cast<Adapter*>(iLeaf);
  oMoved = adapter->IsMoved() != 0;
  adapter->GetTransformation(oMotion);
  return true;
}

bool ReadAdapter(KELCSGeometryLeaf* iLeaf, bool& oMoved, KELMathTransformation& oMotion) {
  switch (iLeaf->GetType()) {
    case KELVORPointType:
      return ReadAdapter<KEL3DSkVORPoint>(iLeaf, oMoved, oMotion);
    case KELVORLineType:
      return ReadAdapter<KEL3DSkVORLine>(iLeaf, oMoved, oMotion);
    case KELVORCircleType:
      return ReadAdapter<KEL3DSkVORCircle>(iLeaf, oMoved, oMotion);
    case KELVORCurveType:
      return ReadAdapter<KEL3DSkVORCurve>(iLeaf, oMoved, oMotion);
    case KELVORPlaneType:
      return ReadAdapter<KEL3DSkVORPlane>(iLeaf, oMoved, oMotion);
    case KELVORCylinderType:
      return ReadAdapter<KEL3DSkVORCylinder>(iLeaf, oMoved, oMotion);
    case KELVORConeType:
      return ReadAdapter<KEL3DSkVORCone>(iLeaf, oMoved, oMotion);
    case KELVORSphereType:
      return ReadAdapter<KEL3DSkVORSphere>(iLeaf, oMoved, oMotion);
    case KELVORTorusType:
      return ReadAdapter<KEL3DSkVORTorus>(iLeaf, oMoved, oMotion);
    default:
      return false;
  }
}

// Whether a solved adapter of this type stands for a cell that follows rigidly: cones,
// spheres and tori change shape, so they never count as moved.
bool MovesRigidly(KELVORType iType) {
  return iType == KELVORPointType || iType == KELVORLineType || iType == KELVORCircleType ||
         iType == KELVORCylinderType || iType == KELVORPlaneType;
}

}  // namespace

void KELZEBGeoConstraintManager::Run() {
  if (!_Usable) return;
  // Once per manager: a second problem would lose the first one's objects.
  if (_Solver) return KELPYLNULL();
  _Solver = new KEL3DSkConstraintSolver();
  _Solver->SetOutputMode(1);
  if (IsSolverRecorded()) {
    _StreamTool = KELCreatePYLStreamTool(nullptr);
    if (_StreamTool) _Solver->SetStreamTool(_StreamTool);
  }
  if (!_ExtrudeMode) {
    KELListPtrKELZEBRelation relations;
    ParseConstraints(relations);
    for (int i = 1; i <= relations.Size(); ++i) {
      KELZEBRelation* relation = relations[i];
      if (!relation || !relation->IsA(ZEBGeoConstraintType)) continue;
      auto* constraint = dynamic_cast<KELZEBGeoConstraint*>(relation);
      if (!constraint) continue;
      AddGeometryToVOR(constraint);
      AddConstraintToVOR(constraint);
    }
  }
  AddUserMovedGeometryToVOR();
  if (!IsItPossibleToMove()) return;
  Propagate();
  RunVOR();
  RetrieveMovedCells();
}

void KELZEBGeoConstraintManager::RunVOR() {
  if (!_Solver) return KELPYLNULL();
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container) return;
  _Solver->SetTolerances(container->GetDistanceTolerance(), container->GetAngleTolerance());
  _Solver->SetPreserveChiralityMode(1);
  _Solver->SetDiagnosticsMode(3);
  if (_VORMode == KELVORUserMove) {
    if (_HasUserTransfo) {
      _Solver->SetDynamicMoveMode(1);
      _Solver->Run();
    }
  } else if (_VORMode == KELVORModelOnly) {
    _Solver->Run();
  }
}

void KELZEBGeoConstraintManager::RetrieveMovedCells() {
  if (!_Solver) return KELPYLNULL();
  for (int i = 1; i <= _GeometriesInVOR.Size(); ++i) {
    KELZEBGeometry* geometry = _GeometriesInVOR[i];
    if (!geometry) continue;
    KELZEBGeometry* representative = nullptr;
    KELCSGeometryLeaf* leaf = nullptr;
    if (IsReplacedFace(geometry, representative)) {
      if (!representative) continue;  // set aside without a stand-in: nothing to read
      leaf = GetVORGeometry(representative, 1);
    } else {
      leaf = GetVORGeometry(geometry, 1);
    }
    if (!leaf || !MovesRigidly(leaf->GetType())) continue;
    bool moved = false;
    KELMathTransformation motion;
    if (!ReadAdapter(leaf, moved, motion) || !moved) continue;
    _CellsToMove.Append(geometry);
    // Each face's texture follows its own deciding adapter's motion.
    if (geometry->GetPYLFace()) {
      _TextureGeometries.Append(geometry);
      _TextureTransfos.Append(new KELMathTransformation(motion));
    }
  }
}

KELMathTransformation KELZEBGeoConstraintManager::GetTransfoLists(KELZEBGeometry* iGeometry) {
  if (!_Usable) return KELMathTransformation(static_cast<const double*>(nullptr));
  KELZEBGeometry* first = _UserMovedCells[1];  // the drag always has cells
  KELZEBGeometry* representative = nullptr;
  KELCSGeometryLeaf* leaf = nullptr;
  if (IsReplacedFace(first, representative)) {
    if (!representative) return _UserTransfo;
    leaf = GetVORGeometry(representative, 1);
  } else {
    leaf = GetVORGeometry(iGeometry ? iGeometry : first, 1);
  }
  if (!leaf) {
    KELPYLNULL();
    return KELMathTransformation(static_cast<const double*>(nullptr));
  }
  bool moved = false;
  KELMathTransformation motion;
  if (ReadAdapter(leaf, moved, motion)) _LastTransfo = motion;
  return _LastTransfo;
}

void KELZEBGeoConstraintManager::ComputeDoF() {
  if (!_Usable) return;
  // Without a problem, or without a moved cell to ask about, nothing is free.
  auto noDoF = [this]() {
    KELVORDOFStatus statuses[KELZEBDoFImp::KELNbRows] = {};
    double rows[KELZEBDoFImp::KELNbRows][KELZEBDoFImp::KELNbValues] = {};
    for (int k = 0; k < KELZEBDoFImp::KELNbRows; ++k) rows[k][k] = 1.0;
    _DoF = new KELZEBDoFImp(0, 0, 0, statuses, rows);
  };
  if (!_Solver) {
    KELPYLNULL();
    return noDoF();
  }
  _Solver->Reset();
  for (int i = 1; i <= _FixedByPropagation.Size(); ++i) {
    KELCSGeometryLeaf* leaf = GetVORGeometry(_FixedByPropagation[i], 1);
    if (leaf && _Solver->IsGeometryFixed(leaf)) _Solver->FixGeometryToggle(leaf);
  }
  _FixedByPropagation.RemoveAll(KELCollec::ReleaseAllocation);
  _FixedGeometries.RemoveAll(KELCollec::ReleaseAllocation);
  RemoveSmoothBoundariesFromMovedRS();
  _Solver->SetDegreesOfFreedomMode(1);
  KELCSGeometry* reference = _MovedRigidSet;
  if (_ParametricMove) {
    if (_UserMovedCells.Size() == 0) {
      KELPYLNULL();
      return noDoF();
    }
    reference = NeedVORGeometry(_UserMovedCells[1]);
  }
  unsigned translations = 0, rotations = 0, screws = 0;
  KELVORDOFStatus statuses[KELZEBDoFImp::KELNbRows] = {};
  double rows[KELZEBDoFImp::KELNbRows][KELZEBDoFImp::KELNbValues] = {};
  if (_Solver->GetDegreesOfFreedom(reference, translations, rotations, screws, statuses, rows) != 0) return noDoF();
  _DoF = new KELZEBDoFImp(translations, rotations, screws, statuses, rows);
}
