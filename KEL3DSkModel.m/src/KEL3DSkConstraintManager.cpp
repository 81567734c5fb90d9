/*
 * Turns a sketch's constraints, equations and a user's drag into one solver run, then collects the
 * cells to move and writes the solved values back. Run drives the sequence: it loads the
 * constraints and equations, applies the drag as a rigid set or a size move, and spreads the solve
 * to neighbouring cells before the solver starts. Touch lists a cell and registers its geometry
 * with the solver, and the propagation walks that growing list. ComputeDoF works on the solver
 * that Run creates, so it comes after Run.
 */
#include "KEL3DSkConstraintManager.h"

#include <cmath>
#include <mutex>
#include <new>

#include "KEL3DSkCell.h"
#include "KEL3DSkConstraint.h"
#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkStoredCSVariables.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCoincidence.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVOREquation.h"
#include "KEL3DSkVORLine.h"
#include "KEL3DSkVORPlane.h"
#include "KEL3DSkVORPoint.h"
#include "KEL3DSkVORRigidSet.h"
#include "KEL3DSkVORTangency.h"
#include "KEL3DSkVertex.h"
#include "KELCell.h"
#include "KELVertex.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELCylinder.h"
#include "KELMathAxis.h"
#include "KELTopSharpness.h"
#include "KELEnv.h"
#include "KELMathDebug.h"
#include "KELMathPlane.h"
#include "KELPYLStreamTool.h"
#include "KELPYLnull.h"
#include "KELZEBDoFImp.h"
#include "KELZEBEquation.h"
#include "KELZEBGeoConstraint.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBRelation.h"
#include "KELGeoFactory.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKEL3DSkFace.h"
#include "ListPOfKELZEBRelation.h"

namespace {
// sin 0.5 degree, and its square: a move within half a degree of a plane or a normal.
constexpr double KELSinHalfDegree = 0.0087265355;
// The cosine of 30 degrees: two unit normals whose product exceeds it in absolute value are less
// than 30 degrees from parallel.
constexpr double KELHalfSqrt3 = 0.86602540378443864676;
constexpr int KELNoDeepTest = 0;

// The environment is read once per process, under call_once so that concurrent first calls agree.
// Setting the variable later has no effect.
bool IsRecorded() {
  static std::once_flag once;
  static bool recorded = false;
  std::call_once(once, [] { recorded = KELGetEnv("KELVORReplayMethod") != nullptr; });
  return recorded;
}

int DebugSwitch(const char* iName) { return KELPYLDebugAvailable() ? KELMathDebug::integerGetEnv(iName) : 0; }
// The static keeps the first value read, so the switch cannot change while the process runs.
// Without modeller debugging it is 0.
int NewTangency() {
  static const int value = DebugSwitch("ZEBDrag_NewTangency");
  return value;
}
// The square of sin 0.5 degree.
constexpr double KELSquareSinHalfDegree = 7.615242183276025e-5;

// These five tests answer false for null, which lets callers pass list entries and lookup results
// straight in. The line and plane tests check the kind before they cast.
bool IsVertex(KEL3DSkCell* c) { return c && c->IsATypeOf(KEL3DSkVertexType); }
bool IsEdge(KEL3DSkCell* c) { return c && c->IsATypeOf(KEL3DSkEdgeType); }
bool IsFace(KEL3DSkCell* c) { return c && c->IsATypeOf(KEL3DSkFaceType); }
bool IsLine(KEL3DSkCell* c) { return IsEdge(c) && static_cast<KEL3DSkEdge*>(c)->IsCanonicalLine(); }
bool IsPlane(KEL3DSkCell* c) { return IsFace(c) && static_cast<KEL3DSkFace*>(c)->IsCanonicalPlane(); }

// The normal of a face's sketch plane; zero without math plane, false without sketch plane.
bool PlaneNormal(KEL3DSkCell* iFace, KELMathVector& oNormal) {
  // A cell that is not a face, null included, ends here as a face without sketch plane does, and
  // oNormal is then left as the caller had it.
  KEL3DSkPlane* plane = IsFace(iFace) ? static_cast<KEL3DSkFace*>(iFace)->Get3DSkPlane() : nullptr;
  if (!plane) return false;
  oNormal = KELMathVector(0, 0, 0);
  if (KELMathPlane* math = plane->GetMathPlane()) oNormal = math->GetNormal();
  return true;
}

// The adapter's moved flag, for the kinds whose move changes the cell.
bool IsMovedAdapter(KELCSGeometryLeaf* iLeaf) {
  // A null leaf is switched on as 0.
  switch (iLeaf ? iLeaf->GetType() : 0) {
    case KELVORPointType: return static_cast<KEL3DSkVORPoint*>(iLeaf)->IsMoved();
    case KELVORLineType: return static_cast<KEL3DSkVORLine*>(iLeaf)->IsMoved();
    case KELVORCircleType: return static_cast<KEL3DSkVORCircle*>(iLeaf)->IsMoved();
    case KELVORPlaneType: return static_cast<KEL3DSkVORPlane*>(iLeaf)->IsMoved();
    case KELVORCylinderType: return static_cast<KEL3DSkVORCylinder*>(iLeaf)->IsMoved();
    default: return false;  // a general curve never makes its cell one to move
  }
}

// Declared ahead of its definition because SizeOfCell calls it.
const KELCylinder* CylinderOf(KEL3DSkCell* iFace);

// The radius of a single circular edge or cylindrical face, the two kinds held at their size.
bool SizeOfCell(KEL3DSkCell* iCell, double& oRadius) {
  KELCSGeometryLeaf* leaf = iCell ? iCell->GetVORGeometry() : nullptr;
  if (IsEdge(iCell)) {
    double cx, cy, cz, nx, ny, nz;
    if (!KEL3DSkUtilities::IsCircle(static_cast<KEL3DSkEdge*>(iCell), oRadius, cx, cy, cz, nx, ny, nz, nullptr,
                                    nullptr, 0))
      return false;
    // Once the edge has a circle adapter, the solver's radius replaces the one measured on the
    // modeller's edge. A cylindrical face, below, takes its radius from the modeller's surface.
    if (leaf && leaf->GetType() == KELVORCircleType) oRadius = static_cast<KELCSCircle*>(leaf)->GetRadius();
    return true;
  }
  if (const KELCylinder* cylinder = CylinderOf(iCell)) {
    oRadius = cylinder->GetRadius();
    return true;
  }
  return false;
}

// The modeller cylinder a face lies on, unless the face is a canonical plane.
const KELCylinder* CylinderOf(KEL3DSkCell* iFace) {
  if (!IsFace(iFace) || IsPlane(iFace)) return nullptr;
  // The cast yields null for a surface of another kind, so a non-null result also serves callers
  // as the test for a cylindrical face.
  return dynamic_cast<const KELCylinder*>(
      KEL3DSkUtilities::GetSurfaceGeometricRep(static_cast<KEL3DSkFace*>(iFace), nullptr));
}

// Whether the edge between two faces is smooth for the modeller.
bool IsSmooth(KEL3DSkContainer* iContainer, KEL3DSkCell* iEdge, KEL3DSkCell* iFace1, KEL3DSkCell* iFace2) {
  KELTopSharpness record;
  short sharpness = 0;
  KEL3DSkUtilities::GetGlobalSharpness(static_cast<KEL3DSkEdge*>(iEdge), iContainer->GetSoftwareConfiguration(),
                                       static_cast<KEL3DSkFace*>(iFace1), static_cast<KEL3DSkFace*>(iFace2), record,
                                       &sharpness);
  // The verdict comes from the record; the separate sharpness value is only there to satisfy the
  // call.
  return record.Sharpness == KELSharpnessSmooth;
}

// Two cylinders on one axis with one radius: the origin of each on the
// other's axis and the axes parallel.
bool SameCylinder(const KELCylinder& iA, const KELCylinder& iB, double iDistance, double iAngle) {
  // The radii are compared first, which settles most unlike pairs without any vector work.
  if (std::fabs(iA.GetRadius() - iB.GetRadius()) > iDistance) return false;
  const KELMathAxis& a = iA.GetAxis();
  const KELMathAxis& b = iB.GetAxis();
  KELMathVector da = a.GetThirdDirection(), db = b.GetThirdDirection();
  da.Normalize();
  db.Normalize();
  const KELMathVector ab = b.GetOrigin() - a.GetOrigin();
  // Removing from ab its part along the axis leaves the distance between the axes. With da =
  // (0,0,1) and ab = (3,0,10), the product is 10, the remainder (3,0,0) and offA 3. With ab =
  // (0,0,10) the remainder is zero: a shift along the axis does not count.
  const double offA = (ab - (ab * da) * da).GetNorm();
  const double offB = (ab - (ab * db) * db).GetNorm();
  // The norm of the cross product of two unit axes is the sine of their angle, so axes pointing in
  // opposite directions also pass as parallel.
  return offA <= iDistance && offB <= iDistance && (da ^ db).GetNorm() <= iAngle;
}
}  // namespace

// Nothing is allocated here. The solver and the stored variables are made by Run, the rigid set by
// UserMove and the degrees of freedom by ComputeDoF, so these pointers stay null until then.
KEL3DSkConstraintManager::KEL3DSkConstraintManager(KEL3DSkContainer* iContainer)
    : KEL3DSkOperator(iContainer, nullptr),
      _Solver(nullptr),
      _StreamTool(nullptr),
      _UserTransformationSet(0),
      _SizeMove(0),
      _DragForExtrusion(0),
      _StoredVariables(nullptr),
      _RigidSet(nullptr),
      _MoveMode(KELPlainSolve),
      _DoF(nullptr) {}

// The solver goes first, while the constraints, equations and geometry it was given still exist.
// The constraints and equations follow, then the rigid set, and the cells' adapters come after the
// objects that were built on them.
KEL3DSkConstraintManager::~KEL3DSkConstraintManager() {
  delete _Solver;
  _Solver = nullptr;
  delete _StreamTool;
  _StreamTool = nullptr;
  for (int i = _SolverObjects.Size(); i >= 1; --i) delete static_cast<KELCSEntity*>(_SolverObjects[i]);
  _SolverObjects.RemoveAll();
  delete _RigidSet;
  _RigidSet = nullptr;
  for (int i = _TouchedCells.Size(); i >= 1; --i) {
    if (KEL3DSkCell* cell = _TouchedCells[i]) {
      // The adapter lives on the cell, not in the manager, so it has to be removed explicitly.
      // Clearing the flag as well lets a later manager touch the cell again; with the flag left
      // set, Touch would turn it away.
      cell->DeleteVORGeometry();
      cell->SetVORTouched(0);
    }
  }
  delete _StoredVariables;
  _StoredVariables = nullptr;
  _DoF = nullptr;  // the caller's
}

// A second call replaces the transformation but appends its deltas to those already held. The flag
// is what the later steps test to tell a real move from a selection without one.
void KEL3DSkConstraintManager::SetUserTransfo(const KELMathTransformation& iTransformation,
                                              KELRawColldouble& iDeltas) {
  _UserTransformation = iTransformation;
  _ParameterDeltas.Append(iDeltas);
  _UserTransformationSet = 1;
}

// Brings a cell into the solve, at most once: the flag on the cell stops repeats, so the list
// holds no duplicates. Calling it during Propagate also queues the cell for its own propagation,
// because that loop runs to the current end of the list.
void KEL3DSkConstraintManager::Touch(KEL3DSkCell* iCell) {
  if (!iCell || iCell->SetVORTouched(1) != 0) return;
  _TouchedCells.Append(iCell);
  if (KELCSGeometryLeaf* leaf = iCell->GetVORGeometry()) {
    if (_Solver)
      _Solver->AddGeometry(leaf);
    else
      KELPYLNULL();
  }
}

void KEL3DSkConstraintManager::Run() {
  _Solver = new KEL3DSkConstraintSolver();
  _Solver->SetOutputMode(1);
  // Made before the constraints are parsed, since ParseConstraints records the handles of valued
  // constraints in it.
  _StoredVariables = new KEL3DSkStoredCSVariables(_Solver);
  if (IsRecorded()) {
    _StreamTool = KELCreatePYLStreamTool(nullptr);
    if (_StreamTool) _Solver->SetStreamTool(_StreamTool);
  }
  // An extrusion drag leaves the model's constraints and equations out of the solve.
  if (!_DragForExtrusion) {
    KELListPtrKEL3DSkConstraint constraints;
    ParseConstraints(constraints);
    AddConstraints(constraints);
    AddEquations();
  }
  UserMove();
  // Counted before the propagation adds its own coincidences and tangencies, so n == 0 means that
  // the model supplied no constraint or equation to the solver. A fix constraint creates no solver
  // object: a sketch holding nothing but fixes still gives 0.
  const int n = _SolverObjects.Size();
  _FixedParallelFaces.RemoveAll(KELCollec::ReleaseAllocation);
  for (int i = 1; i <= _PushPullEdges.Size(); ++i)
    _Solver->MoveGeometryToRigidSet(_PushPullEdges[i]->GetVORGeometry(), nullptr);
  _PushPullEdges.RemoveAll(KELCollec::ReleaseAllocation);

  if (_UserTransformationSet || n > 0) {
    // Runs before Propagate so that the edges it touches are in the list when the neighbours are
    // gathered.
    if (!_DragForExtrusion && _UserTransformationSet && n == 0) PushPull();
    // The neighbourhood propagation (a debug switch, off without modeller
    // debugging) is not built: the classic one serves in its place.
    Propagate();
    if (!_DragForExtrusion) {
      // Both steps work on the touched cells, so they have to wait until Propagate has completed
      // the list. Faces are fixed only for a free drag; with constraints or equations present,
      // those decide what holds still.
      if (_UserTransformationSet && n == 0) ParallelFaces();
      AddTangencies();
    }
  }

  KEL3DSkContainer* container = GetContainer();
  if (!_Solver || !container) KELPYLNULL();
  KELZEBGeoContainer* geo = container ? container->GetZEBGeoContainer() : nullptr;
  if (_Solver && geo) {
    _Solver->SetTolerances(geo->GetDistanceTolerance(), geo->GetAngleTolerance());
    _Solver->SetPreserveChiralityMode(1);
    // A dynamic move without a transformation skips the solver, and a mode other than these two
    // never starts it. ResultStep follows in each case.
    if (_MoveMode == KELDynamicMove) {
      if (_UserTransformationSet) {
        _Solver->SetDynamicMoveMode(1);
        _Solver->Run();
      }
    } else if (_MoveMode == KELPlainSolve) {
      _Solver->Run();
    }
  }
  ResultStep();
}

// Fills the list with constraints that the receiver must delete, which AddConstraints does after
// loading them.
void KEL3DSkConstraintManager::ParseConstraints(KELListPtrKEL3DSkConstraint& oConstraints) {
  KEL3DSkContainer* container = GetContainer();
  if (!container) return KELPYLNULL();
  // The host's debug constraints replace the model's. Each solve works on
  // copies: the solver constraints it makes go with it, and the host's list
  // never holds one of them afterwards.
  KELListPtrKEL3DSkConstraint debug;
  container->GetConstraintsDebug(debug);
  if (debug.Size() > 0) {
    for (int i = 1; i <= debug.Size(); ++i) {
      if (!debug[i]) continue;
      auto* copy = new KEL3DSkConstraint(debug[i]->GetType());
      KELListPtrKEL3DSkCell cells;
      debug[i]->GetCells(cells);
      copy->SetCells(cells);
      copy->SetTargetValue(debug[i]->GetTargetValue());
      oConstraints.Append(copy);
    }
    return;
  }
  KELZEBGeoContainer* geo = container->GetZEBGeoContainer();
  if (!geo) return;
  struct Kind {
    KELZEBObjectType Model;
    KEL3DSkConstraintType Sketch;
    int NbCells;
    bool Valued;
  };
  // Columns are the model type, the sketch type code, the number of cells and whether a value goes
  // with it. The codes are those AddConstraints branches on: 0 for a fix, 4 for the symmetry with
  // its three cells, 5 for the radius with its one.
  static const Kind kinds[] = {
      {ZEBDistanceType, 1, 2, true},    {ZEBAngleType, 2, 2, true}, {ZEBCoincidenceType, 3, 2, false},
      {ZEBSymmetryType, 4, 3, false},   {ZEBFixType, 0, 1, false},  {ZEBRadiusType, 5, 1, true},
  };
  KELListPtrKELZEBRelation relations;
  KELZEBGeoIntUtilities::GetAllRelations(geo, relations);
  for (int r = 1; r <= relations.Size(); ++r) {
    KELZEBRelation* relation = relations[r];
    if (!relation || !relation->IsA(ZEBGeoConstraintType)) continue;
    auto* model = dynamic_cast<KELZEBGeoConstraint*>(relation);
    if (!model) continue;
    const Kind* kind = nullptr;
    // The first matching row wins, so the row order would matter for a relation that answers to
    // more than one of these types.
    for (const Kind& k : kinds)
      if (relation->IsA(k.Model)) {
        kind = &k;
        break;
      }
    // A geometric constraint of a kind outside the table is passed over.
    if (!kind) continue;
    KELZEBHandle* value = kind->Valued ? relation->GetHandle(ZEBDoubleType, 1) : nullptr;
    KELListPtrKEL3DSkCell cells;
    for (int i = 1; i <= kind->NbCells; ++i) {
      KELGeometry* geometry = model->GetPYLGeometry(i);
      // A missing geometry is not an error here; it leaves the list short, and the count test
      // after the loop drops the constraint. A distance with one geometry gives 1 cell against 2
      // and is not loaded.
      if (!geometry) continue;
      auto* cell = dynamic_cast<KELCell*>(geometry);
      if (!cell) {
        KELPYLNULL();
        continue;
      }
      if (KEL3DSkCell* skCell = KEL3DSkToolkit::Get3DSkCell(container, cell)) cells.Append(skCell);
    }
    if (cells.Size() != kind->NbCells) continue;  // a cell outside the sketch drops the constraint
    auto* constraint = new KEL3DSkConstraint(kind->Sketch);
    constraint->SetCells(cells);
    if (kind->Valued) {
      // The value has to be set before GetVORConstraint, which creates the solver constraint and
      // hands it the target at that moment. In the other order the solver would start from
      // whatever value the constraint held before.
      constraint->SetTargetValue(model->GetRealValue());
      auto* dimension = dynamic_cast<KELCSGeomDimConstraint*>(constraint->GetVORConstraint());
      // Pairs the model's value handle with the solver dimension, so that the stored variables
      // know which dimension stands for which value.
      _StoredVariables->SetConstraintHandle(value, dimension);
    }
    oConstraints.Append(constraint);
  }
}

// Loads the constraints into the solver and consumes them: the entries are deleted on the way, so
// the caller's list holds dangling pointers afterwards and must not be used again.
void KEL3DSkConstraintManager::AddConstraints(KELListPtrKEL3DSkConstraint& iConstraints) {
  for (int i = 1; i <= iConstraints.Size(); ++i) {
    KEL3DSkConstraint* constraint = iConstraints[i];
    if (!constraint) continue;
    KELListPtrKEL3DSkCell cells;
    constraint->GetCells(cells);
    // The cells are touched first because the solver must know their geometry before a constraint
    // refers to it.
    for (int c = 1; c <= cells.Size(); ++c) Touch(cells[c]);
    // Positions start at 1, like the lists. A missing cell gives a null adapter instead of an
    // access past the end.
    auto adapter = [&cells](int iPos) -> KELCSGeometry* {
      return iPos <= cells.Size() && cells[iPos] ? cells[iPos]->GetVORGeometry() : nullptr;
    };
    const KEL3DSkConstraintType type = constraint->GetType();
    if (type == 0) {
      if (KELCSGeometry* first = adapter(1)) _Solver->FixGeometryToggle(first);
    } else if (type >= 1 && type <= 5) {
      // For a valued constraint read from the model this returns the object already created during
      // parsing; for the others, and for the debug copies, it is created now.
      KELCSGeomConstraint* solverConstraint = constraint->GetVORConstraint();
      if (solverConstraint) {
        _SolverObjects.Append(static_cast<KELCSEntity*>(solverConstraint));
        // A symmetry passes three adapters, a radius one, and a distance, angle or coincidence
        // two; the unused places are null.
        const int nbCells = type == 5 ? 1 : type == 4 ? 3 : 2;
        _Solver->AddConstraint(solverConstraint, adapter(1), nbCells > 1 ? adapter(2) : nullptr,
                               nbCells > 2 ? adapter(3) : nullptr);
      }
    }
    delete constraint;  // its solver constraint stays in the solver objects
  }
}

void KEL3DSkConstraintManager::AddEquations() {
  KELZEBGeoContainer* geo = GetContainer() ? GetContainer()->GetZEBGeoContainer() : nullptr;
  if (!geo || !_StoredVariables) return;
  KELListPtrKELZEBRelation relations;
  KELZEBGeoIntUtilities::GetAllRelations(geo, relations);
  const unsigned char dump = KEL3DSkStoredCSVariables::GetDumpEquation();
  if (dump) {
    int count = 0;
    for (int r = 1; r <= relations.Size(); ++r) count += relations[r] && relations[r]->IsA(ZEBEquationType) ? 1 : 0;
    _StoredVariables->SetNbEquationsForDump(count);
  }
  // The internal equations come first and the model's are numbered after them: with 3 internal
  // equations, the first one from the model gets index 3.
  _StoredVariables->BuildInternalEquations();
  int index = _StoredVariables->GetNbInternalEquations();
  for (int r = 1; r <= relations.Size(); ++r) {
    auto* equation = relations[r] && relations[r]->IsA(ZEBEquationType) ? dynamic_cast<KELZEBEquation*>(relations[r])
                                                                          : nullptr;
    if (!equation) continue;
    const int count = equation->GetNbVariables();
    std::vector<KELCSVariable*> variables(count, nullptr);
    // At least one element is allocated, so an equation without variables still has a valid array.
    double* factors = new double[count > 0 ? count : 1];
    // The model numbers its variables from 1 while the two arrays start at 0, hence the shift.
    for (int v = 0; v < count; ++v)
      _StoredVariables->GetCSVariable(equation->GetVariable(v + 1), variables[v], factors[v]);
    auto* solverEquation = new KEL3DSkVOREquation(equation, count, variables.data(), factors);
    _Solver->AddEquation(solverEquation);
    // Listing the equation here gives it to the destructor for deletion and makes Run count it
    // among the model's demands.
    _SolverObjects.Append(static_cast<KELCSEntity*>(solverEquation));
    if (dump) solverEquation->BuildDump(index);
    ++index;
  }
}

// Hands the drag to the solver in one of two forms. A single circular edge or cylindrical face
// becomes a size move, starting from its present radius; other selections are carried together by
// one rigid set. Outside the dynamic mode there is nothing to hand over.
void KEL3DSkConstraintManager::UserMove() {
  if (_MoveMode != KELDynamicMove) return;
  if (!_Solver) return KELPYLNULL();
  double radius = 0.0;
  if (_UserCells.Size() == 1 && !_DragForExtrusion && _UserTransformationSet && SizeOfCell(_UserCells[1], radius)) {
    _SizeMove = 1;
    Touch(_UserCells[1]);
    _Solver->SetDynamicMove(_UserCells[1]->GetVORGeometry(), radius, 0.0);
    // Leaving here keeps _RigidSet null. PushPull relies on that to do nothing in a size move, and
    // ComputeDoF then refers to the cell itself.
    return;
  }
  _RigidSet = new KEL3DSkVORRigidSet();
  _Solver->AddRigidSet(_RigidSet);
  double matrix[3][3], vector[3];
  // Read once, since the cells of the rigid set share the same matrix and vector.
  KEL3DSkUtilities::ReadTransformation(_UserTransformation, matrix, vector);
  for (int i = 1; i <= _UserCells.Size(); ++i) {
    KEL3DSkCell* cell = _UserCells[i];
    if (!cell) continue;
    Touch(cell);
    KELCSGeometryLeaf* leaf = cell->GetVORGeometry();
    if (!leaf) continue;
    // Membership does not depend on the transformation: without one, the cells are still bound
    // together but receive no move.
    _Solver->MoveGeometryToRigidSet(leaf, _RigidSet);
    if (_UserTransformationSet) _Solver->SetDynamicMove(leaf, matrix, vector);
  }
}

// Gives the unit direction of the translation and ignores the matrix part. A pure rotation or a
// tiny shift returns false, and oDirection then holds the raw vector, not a unit one.
bool KEL3DSkConstraintManager::MoveDirection(KELMathVector& oDirection) {
  double matrix[3][3], vector[3];
  KEL3DSkUtilities::ReadTransformation(_UserTransformation, matrix, vector);
  oDirection = KELMathVector(vector);
  // Written as a negated comparison so that a norm that is not a number is refused too.
  if (!(oDirection.GetNorm() > GetEpsgForLengthTest())) return false;
  oDirection.Normalize();
  return true;
}

// When a planar face is dragged along its own normal, the smooth edges it shares with other planar
// faces are made to travel with it, as members of the same rigid set and with the same move.
void KEL3DSkConstraintManager::PushPull() {
  KEL3DSkContainer* container = GetContainer();
  if (!container || !container->GetGeoFactory()) {
    if (!container || !container->GetZEBGeoContainer()) KELPYLNULL();
    return;
  }
  KELMathVector t;
  if (!MoveDirection(t) || !_RigidSet) return;
  double matrix[3][3], vector[3];
  KEL3DSkUtilities::ReadTransformation(_UserTransformation, matrix, vector);
  for (int u = 1; u <= _UserCells.Size(); ++u) {
    KEL3DSkCell* face = _UserCells[u];
    KELMathVector n;
    // For unit vectors the cross product has the sine of their angle as its norm, and comparing
    // squares avoids a root. At 0.3 degree the square is about 2.7e-5 and the face is kept; at 1
    // degree it is about 3.0e-4 and the face is skipped. The sign plays no part, so pushing and
    // pulling are treated alike.
    if (!PlaneNormal(face, n) || (n ^ t).GetSquareNorm() >= KELSquareSinHalfDegree) continue;
    KELListPtrKEL3DSkCell edges;
    face->GetAllBoundaryCells(KEL3DSkEdgeDimension, edges, 0, 0);
    for (int e = 1; e <= edges.Size(); ++e) {
      KEL3DSkCell* edge = edges[e];
      // Exactly two bound cells are required, which is what makes reading entries 1 and 2 below
      // valid. A user cell is left out because UserMove has already placed it.
      if (!edge || IsUserCell(edge) || edge->GetNbBoundCells() != 2) continue;
      KELListPtrKEL3DSkCell bound;
      edge->GetBoundCells(bound);
      KEL3DSkCell* other = bound[1] == face ? bound[2] : bound[1];
      KELMathVector m;
      // The second test catches an edge that has the dragged face on both sides.
      if (!other || other == face || IsUserCell(other) || !PlaneNormal(other, m)) continue;
      if (!IsSmooth(container, edge, face, other)) continue;
      Touch(edge);
      KELCSGeometryLeaf* leaf = edge->GetVORGeometry();
      if (!leaf) continue;
      _Solver->MoveGeometryToRigidSet(leaf, _RigidSet);
      _Solver->SetDynamicMove(leaf, matrix, vector);
      // Remembered so that ComputeDoF can take these edges out of the rigid set again.
      _PushPullEdges.Append(edge);
    }
  }
}

// Ties two cells by a tangency. Only iB is touched, so iA must already be in the solve;
// AddTangencies meets this by passing a touched cell as iA.
void KEL3DSkConstraintManager::AddTangency(KEL3DSkCell* iA, KEL3DSkCell* iB) {
  if (!iA || !iB) return;
  KELCSGeometryLeaf* a = iA->GetVORGeometry();
  KELCSGeometryLeaf* b = iB->GetVORGeometry();
  if (!a || !b) return;
  Touch(iB);
  auto* tangency = new KEL3DSkVORTangency();
  _Solver->AddConstraint(tangency, a, b, nullptr);
  _SolverObjects.Append(static_cast<KELCSEntity*>(tangency));
}

// Looks for smooth contacts among the cells already in the solve, cylinder against neighbouring
// face and circular edge against neighbouring edge, and ties each pair once. Untouched neighbours
// are ignored, so this step does not enlarge the solve.
void KEL3DSkConstraintManager::AddTangencies() {
  KEL3DSkContainer* container = GetContainer();
  if (!_Solver || !container) return KELPYLNULL();
  KELZEBGeoContainer* geo = container->GetZEBGeoContainer();
  if (!geo) return;
  const double dt = geo->GetDistanceTolerance(), at = geo->GetAngleTolerance();
  KELListPtrKEL3DSkCell doneFaces, doneEdges;
  const int count = _TouchedCells.Size();
  for (int i = 1; i <= count; ++i) {
    KEL3DSkCell* cell = _TouchedCells[i];
    if (const KELCylinder* cylinder = CylinderOf(cell)) {
      // Two lists prevent doubles. The first stops a neighbour that shares several edges with this
      // cell from being tied again; doneFaces stops the pair from coming back from the other side.
      // If A ties B, A enters doneFaces, and B's turn skips A.
      KELListPtrKEL3DSkCell seen, edges;
      cell->GetAllBoundaryCells(KEL3DSkEdgeDimension, edges, 0, 0);
      for (int e = 1; e <= edges.Size(); ++e) {
        KELListPtrKEL3DSkCell bound;
        edges[e]->GetBoundCells(bound);
        for (int b = 1; b <= bound.Size(); ++b) {
          KEL3DSkCell* g = bound[b];
          if (!g || seen.Locate(g, 1) || doneFaces.Locate(g, 1) || g == cell || !g->GetVORTouched() || !IsFace(g))
            continue;
          if (!IsSmooth(container, edges[e], cell, g)) continue;
          const KELCylinder* other = CylinderOf(g);
          // Two faces cut from one cylinder must stay one surface, so they get a coincidence. A
          // tangency would allow their radii or axes to differ.
          if (other && SameCylinder(*cylinder, *other, dt, at))
            AddCoincidence(cell, g);
          else
            AddTangency(cell, g);
          seen.Append(g);
        }
      }
      if (seen.Size() > 0) doneFaces.Append(cell);
    } else if (IsEdge(cell)) {
      double r1, cx, cy, cz, nx, ny, nz;
      if (!KEL3DSkUtilities::IsCircle(static_cast<KEL3DSkEdge*>(cell), r1, cx, cy, cz, nx, ny, nz, nullptr, nullptr,
                                      0))
        continue;
      KELMathVector n1(nx, ny, nz);
      // A null normal cannot be normalized, so a fixed direction takes its place. The same
      // substitute is used for the neighbour below, which keeps the two comparable.
      if (n1.GetSquareNorm() == 0.0) n1 = KELMathVector(1, 0, 0);
      n1.Normalize();
      KELListPtrKEL3DSkCell seen;
      // The second bound covers a closed edge, which has a single vertex.
      for (int v = 1; v <= 2 && v <= cell->GetNbBoundaryCells(); ++v) {
        KEL3DSkCell* vertex = cell->GetBoundaryCell(v);
        if (!vertex) continue;
        KELListPtrKEL3DSkCell bound;
        vertex->GetBoundCells(bound);
        for (int b = 1; b <= bound.Size(); ++b) {
          KEL3DSkCell* h = bound[b];
          if (!h || !h->GetVORTouched() || h == cell || seen.Locate(h, 1) || doneEdges.Locate(h, 1) || !IsEdge(h))
            continue;
          short sharpness = 0;
          unsigned char flat = 0;
          KEL3DSkUtilities::EvalSharpness(static_cast<KEL3DSkVertex*>(vertex), static_cast<KEL3DSkEdge*>(cell),
                                          static_cast<KEL3DSkEdge*>(h), sharpness, &flat);
          if (sharpness != KELSharpnessSmooth && !flat) continue;
          double r2;
          bool coincident = false;
          // This call overwrites the centre and normal variables of the first circle; its normal
          // has already been saved in n1 and its radius in r1.
          if (KEL3DSkUtilities::IsCircle(static_cast<KEL3DSkEdge*>(h), r2, cx, cy, cz, nx, ny, nz, nullptr, nullptr,
                                         0)) {
            KELMathVector n2(nx, ny, nz);
            if (n2.GetSquareNorm() == 0.0) n2 = KELMathVector(1, 0, 0);
            n2.Normalize();
            // The tilt allowed between the two normals shrinks with the radius, because a tilt
            // shifts the points of a circle by roughly the radius times its sine. With dt = 0.001
            // and r2 = 10, the sine must be below 0.0001. The test r2 > dt comes first and keeps
            // the division away from a zero radius.
            coincident = r2 > dt && std::fabs(r2 - r1) < dt && dt / r2 > (n1 ^ n2).GetNorm();
          }
          if (coincident)
            AddCoincidence(cell, h);
          else
            AddTangency(cell, h);
          seen.Append(h);
        }
      }
      if (seen.Size() > 0) doneEdges.Append(cell);
    }
  }
}

// Holds still the planar faces that the drag slides along. With a move along z, a side face with
// normal x gives a product of 0 and is fixed; a top face with normal z gives 1 and stays free.
void KEL3DSkConstraintManager::ParallelFaces() {
  KELMathVector t;
  if (!MoveDirection(t)) return;
  const int count = _TouchedCells.Size();
  for (int i = 1; i <= count; ++i) {
    KEL3DSkCell* cell = _TouchedCells[i];
    KELMathVector n;
    if (!cell || IsUserCell(cell) || !PlaneNormal(cell, n)) continue;
    // A face the user fixed stays fixed: only the faces fixed here are freed again.
    KELCSGeometryLeaf* leaf = cell->GetVORGeometry();
    // The solver call is a toggle, so the state is tested first: calling it on a fixed face would
    // free that face.
    if (std::fabs(n * t) < KELSinHalfDegree && !_Solver->IsGeometryFixed(leaf)) {
      _Solver->FixGeometryToggle(leaf);
      // Only faces fixed by this step are listed, which lets ComputeDoF undo exactly these.
      _FixedParallelFaces.Append(cell);
    }
  }
}

// Collects the cells whose adapters report a move, then sends the solved variables back to the
// model's handles. It runs even when the solver was not started.
void KEL3DSkConstraintManager::ResultStep() {
  for (int i = 1; i <= _TouchedCells.Size(); ++i) {
    KEL3DSkCell* cell = _TouchedCells[i];
    if (cell && IsMovedAdapter(cell->ReadVORGeometry())) _CellsToMove.Append(cell);
  }
  if (!GetContainer() || !_StoredVariables) return KELPYLNULL();
  _StoredVariables->ApplyModificationsToHandles();
}

// Counts the freedom left to the dragged cells. The help given to the drag has to be undone first,
// the faces fixed by ParallelFaces and the edges added by PushPull, or it would be counted as if
// the model demanded it.
void KEL3DSkConstraintManager::ComputeDoF() {
  if (!_Solver) return KELPYLNULL();
  _Solver->Reset();
  for (int i = 1; i <= _FixedParallelFaces.Size(); ++i) {
    KELCSGeometryLeaf* leaf = _FixedParallelFaces[i]->GetVORGeometry();
    // Tested again before the toggle, so that a face already free is not fixed by mistake.
    if (_Solver->IsGeometryFixed(leaf)) _Solver->FixGeometryToggle(leaf);
  }
  _FixedParallelFaces.RemoveAll(KELCollec::ReleaseAllocation);
  for (int i = 1; i <= _PushPullEdges.Size(); ++i)
    _Solver->MoveGeometryToRigidSet(_PushPullEdges[i]->GetVORGeometry(), nullptr);
  _PushPullEdges.RemoveAll(KELCollec::ReleaseAllocation);
  _Solver->SetDegreesOfFreedomMode(1);
  unsigned nbT = 0, nbR = 0, nbS = 0;
  KELVORDOFStatus statuses[6] = {KELVORDOFNone, KELVORDOFNone, KELVORDOFNone,
                                 KELVORDOFNone, KELVORDOFNone, KELVORDOFNone};
  double rows[6][7] = {};
  KELCSGeometry* reference = _RigidSet;
  // A size move has no rigid set, so the freedom is measured on the resized cell.
  if (_SizeMove && _UserCells.Size() > 0 && _UserCells[1]) reference = _UserCells[1]->GetVORGeometry();
  _Solver->GetDegreesOfFreedom(reference, nbT, nbR, nbS, statuses, rows);
  // An allocation failure leaves the pointer null instead of throwing.
  _DoF = new (std::nothrow) KELZEBDoFImp(nbT, nbR, nbS, statuses, rows);
}

// ---- propagation of the solve to the neighbouring cells ----

void KEL3DSkConstraintManager::AddCoincidence(KEL3DSkCell* iA, KEL3DSkCell* iB) {
  if (!_Solver) return KELPYLNULL();
  if (!iA || !iB) return;
  KELCSGeometryLeaf* a = iA->GetVORGeometry();
  KELCSGeometryLeaf* b = iB->GetVORGeometry();
  if (!a || !b) return KELPYLNULL();
  // This is how the solve spreads: if iB is new it joins the touched list, and Propagate reaches
  // it later in the same walk.
  Touch(iB);
  auto* coincidence = new KEL3DSkVORCoincidence();
  // A vertex on a general curve starts from its own parameter there.
  KEL3DSkCell* vertex = IsVertex(iA) ? iA : IsVertex(iB) ? iB : nullptr;
  // The side opposite the vertex. When neither cell is a vertex the choice has no effect, as the
  // next test fails.
  KELCSGeometryLeaf* curveLeaf = vertex == iA ? b : a;
  if (vertex && curveLeaf->GetType() == KELVORCurveType) {
    KELCurve* curve = static_cast<KEL3DSkVORCurve*>(curveLeaf)->GetPYLCurve();
    KELCell* pylVertex = vertex->GetPYLCell();
    KEL3DSkContainer* container = GetContainer();
    if (curve && pylVertex && container) {
      KELMathPoint point;
      KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(pylVertex), point);
      // The parameter starts at minus infinity as a mark for no result. If the computation leaves
      // it there, the finite test below fails and no starting value is given to the solver.
      KELCrvParam param(-HUGE_VAL, curve), guess(0.0, curve);
      KEL3DSkUtilities::ComputeParamOnCurve(container->GetSoftwareConfiguration(), curve->GetFactory(),
                                            GetDistanceTolerance(), curve, point, param, guess);
      if (std::isfinite(param.GetParam())) coincidence->UpdateHelpParameter(curveLeaf, param.GetParam());
    }
  }
  // Added after the help parameter is set, so that the solver receives the constraint with its
  // starting value in place.
  _Solver->AddConstraint(coincidence, a, b, nullptr);
  _SolverObjects.Append(static_cast<KELCSEntity*>(coincidence));
}

// Recognizes the simplest drag, one straight edge moved within the plane of its only face, where
// Propagate can stop after that edge. A curved edge at either end rules it out, because that curve
// would have to follow.
bool KEL3DSkConstraintManager::IsInPlaneLineTranslation() {
  if (_TouchedCells.Size() != 1 || !_UserTransformationSet) return false;
  KEL3DSkCell* edge = _TouchedCells[1];
  if (!IsLine(edge)) return false;
  for (int end = 1; end <= 2; ++end) {
    KEL3DSkCell* vertex = edge->GetBoundaryCell(end);
    if (!vertex) {
      KELPYLNULL();
      return false;
    }
    KELListPtrKEL3DSkCell bound;
    vertex->GetBoundCells(bound);
    for (int i = 1; i <= bound.Size(); ++i)
      if (IsEdge(bound[i]) && !IsLine(bound[i])) return false;
  }
  // With a second bound cell the move could disturb another face, so the shortcut is refused.
  if (edge->GetNbBoundCells() != 1) return false;
  KELListPtrKEL3DSkCell bound;
  edge->GetBoundCells(bound);
  KEL3DSkCell* face = bound[1];
  if (!IsFace(face)) return false;
  KELMathVector t, n;
  if (!MoveDirection(t) || !PlaneNormal(face, n)) return false;
  // A face normal along z with a move along x gives 0 and passes; a move raised 45 degrees out of
  // the plane gives about 0.71 and fails.
  return std::fabs(t * n) < KELSinHalfDegree;
}

// Walks the touched cells and lets each bring in its neighbours according to its kind. It ends
// because a cell enters the list only once and the sketch has a finite number of them.
void KEL3DSkConstraintManager::Propagate() {
  KELListPtrKEL3DSkCell processed;
  // Decided before the walk, while the list still holds just the starting cells; the first
  // propagation would lengthen it and spoil the test.
  const bool stop = _SolverObjects.Size() == 0 && IsInPlaneLineTranslation();
  // The size is read again at each turn on purpose: cells appended by the body are visited as
  // well.
  for (int i = 1; i <= _TouchedCells.Size(); ++i) {
    KEL3DSkCell* cell = _TouchedCells[i];
    if (!cell) continue;
    if (IsVertex(cell)) {
      // In an extrusion drag only edges propagate; vertices and faces stay where they are in the
      // list.
      if (_DragForExtrusion) continue;
      PropagateFromVertex(cell);
      if (IsUserCell(cell)) AddVerticesAroundCell(cell);
    } else if (IsEdge(cell)) {
      PropagateFromEdge(cell);
      if (stop) return;
      if (IsUserCell(cell)) AddVerticesAroundCell(cell);
    } else if (IsFace(cell)) {
      if (_DragForExtrusion) continue;
      // Asked once: the propagation touches cells, never the user's.
      const bool adjacent = IsAdjacentToUserCells(cell);
      PropagateFromFace(cell, adjacent, processed);
      AddFaceVertices(cell, adjacent);
    }
  }
}

// Keeps a vertex on the faces around it and brings in its curved edges. Straight edges are not
// touched, as their end points already determine them.
void KEL3DSkConstraintManager::PropagateFromVertex(KEL3DSkCell* iVertex) {
  if (!_Solver) return KELPYLNULL();
  if (!iVertex) return;
  KELListPtrKEL3DSkFace faces;
  iVertex->GetBoundFaces(faces);
  for (int i = 1; i <= faces.Size(); ++i) AddCoincidence(iVertex, faces[i]);
  KELListPtrKEL3DSkCell bound;
  iVertex->GetBoundCells(bound);
  for (int i = 1; i <= bound.Size(); ++i)
    if (IsEdge(bound[i]) && !IsLine(bound[i])) Touch(bound[i]);
}

// Ties an edge to its vertices and to its faces; the cells so reached are touched and propagate in
// their turn.
void KEL3DSkConstraintManager::PropagateFromEdge(KEL3DSkCell* iEdge) {
  if (!_Solver) return KELPYLNULL();
  // A closed edge has its one vertex once.
  for (int v = 1; v <= 2 && v <= iEdge->GetNbBoundaryCells(); ++v) AddCoincidence(iEdge, iEdge->GetBoundaryCell(v));
  if (NewTangency() == 1) {
    double r, cx, cy, cz, nx, ny, nz;
    if (KEL3DSkUtilities::IsCircle(static_cast<KEL3DSkEdge*>(iEdge), r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 0)) {
      KELListPtrKEL3DSkEdge tangent;
      KEL3DSkUtilities::FindTangentEdge(static_cast<KEL3DSkEdge*>(iEdge), tangent);
      for (int i = 1; i <= tangent.Size(); ++i) Touch(tangent[i]);
    }
  }
  // A straight edge on a planar face gets no coincidence with it: the end points, once held in the
  // plane, keep the line there. A curve on a plane or a line on a cylinder does get one.
  const bool line = IsLine(iEdge);
  KELListPtrKEL3DSkCell bound;
  iEdge->GetBoundCells(bound);
  for (int i = 1; i <= bound.Size(); ++i)
    if (IsFace(bound[i]) && !(line && IsPlane(bound[i]))) AddCoincidence(iEdge, bound[i]);
}

// Brings in the vertices of the faces around a vertex or an edge, so that the whole outline near a
// dragged cell can respond. Other kinds are ignored.
void KEL3DSkConstraintManager::AddVerticesAroundCell(KEL3DSkCell* iCell) {
  if (!IsVertex(iCell) && !IsEdge(iCell)) return;
  KELListPtrKEL3DSkFace faces;
  iCell->GetBoundFaces(faces);
  for (int f = 1; f <= faces.Size(); ++f) {
    KELListPtrKEL3DSkCell vertices;
    faces[f]->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
    for (int v = 1; v <= vertices.Size(); ++v) Touch(vertices[v]);
  }
}

// Tells whether a face meets the user's selection without belonging to it: a boundary cell is
// selected, bounds a selected cell, or is shared with a selected face. A selected face itself
// answers false.
bool KEL3DSkConstraintManager::IsAdjacentToUserCells(KEL3DSkCell* iFace) {
  if (!iFace || IsUserCell(iFace)) return false;
  KELListPtrKEL3DSkCell boundary;
  iFace->GetAllBoundaryCells(KEL3DSkVertexDimension, boundary, 1, 0);
  for (int i = 1; i <= boundary.Size(); ++i) {
    if (IsUserCell(boundary[i])) return true;
    for (int u = 1; u <= _UserCells.Size(); ++u)
      if (_UserCells[u] && boundary[i]->IsBoundaryOf(_UserCells[u], nullptr, nullptr, KELNoDeepTest)) return true;
  }
  for (int u = 1; u <= _UserCells.Size(); ++u) {
    if (!IsFace(_UserCells[u])) continue;
    KELListPtrKEL3DSkCell other;
    _UserCells[u]->GetAllBoundaryCells(KEL3DSkVertexDimension, other, 1, 0);
    for (int i = 1; i <= boundary.Size(); ++i)
      if (other.Locate(boundary[i], 1)) return true;
  }
  return false;
}

// First ties the face to its tangent neighbours, unless it borders the selection, then touches the
// curved edges on and around its boundary.
void KEL3DSkConstraintManager::PropagateFromFace(KEL3DSkCell* iFace, bool iAdjacent,
                                                 KELListPtrKEL3DSkCell& ioProcessed) {
  if (!_Solver) return KELPYLNULL();
  if (!iAdjacent && !ioProcessed.Locate(iFace, 1)) {
    KELListPtrKEL3DSkFace tangent;
    KEL3DSkUtilities::GetTangentFaces(static_cast<KEL3DSkFace*>(iFace), tangent);
    if (tangent.Size() > 1) {
      ioProcessed.Append(iFace);
      KELListPtrKEL3DSkCell vertices;
      iFace->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
      KELZEBGeoContainer* geo = GetContainer() ? GetContainer()->GetZEBGeoContainer() : nullptr;
      // The walk starts at the second entry, and a list with a single entry counts as having no
      // tangent neighbour.
      for (int i = 2; i <= tangent.Size(); ++i) {
        KEL3DSkFace* g = tangent[i];
        const bool adjacent = IsAdjacentToUserCells(g);
        KELFace* f1 = static_cast<KEL3DSkFace*>(iFace)->GetPYLFace();
        KELFace* f2 = g->GetPYLFace();
        // When a modeller face or the container is missing, the pair is taken as foldable.
        const bool foldable =
            !f1 || !f2 || !geo || KELZEBGeoIntUtilities::IsFoldable(f1, f2, geo->GetAngleTolerance());
        // A neighbour that borders the selection may fold away from this face, so the pair is not
        // tied; if it cannot fold, the tie is kept.
        if (adjacent && foldable) continue;
        KELListPtrKEL3DSkCell other;
        g->GetAllBoundaryCells(KEL3DSkVertexDimension, other, 0, 0);
        bool common = false;
        // Tangent faces that share no vertex with this one are left untied.
        for (int v = 1; v <= vertices.Size() && !common; ++v) common = other.Locate(vertices[v], 1) != 0;
        if (common) {
          AddCoincidence(iFace, g);
          // Marking the neighbour keeps its own turn from adding the same coincidence in the other
          // direction.
          ioProcessed.Append(g);
        }
      }
    }
  }
  const bool plane = IsPlane(iFace);
  KELListPtrKEL3DSkCell boundary;
  iFace->GetAllBoundaryCells(KEL3DSkVertexDimension, boundary, 1, 0);
  for (int i = 1; i <= boundary.Size(); ++i) {
    KEL3DSkCell* cell = boundary[i];
    if (IsEdge(cell)) {
      // The same exception as for edges: a straight edge of a planar face does not need to enter
      // the solve.
      if (!(IsLine(cell) && plane)) Touch(cell);
    } else if (IsVertex(cell)) {
      KELListPtrKEL3DSkCell bound;
      cell->GetBoundCells(bound);
      for (int b = 1; b <= bound.Size(); ++b)
        if (IsEdge(bound[b]) && !IsLine(bound[b])) Touch(bound[b]);
    }
  }
}

// Tells whether a vertex must be solved as a point of its own. It need not be when at most three
// planes meet there at clear angles, since the corner then follows from the planes.
bool KEL3DSkConstraintManager::VertexNeedsPoint(KEL3DSkCell* iVertex) {
  if (!iVertex) return false;
  KELListPtrKEL3DSkFace faces;
  iVertex->GetBoundFaces(faces);
  if (faces.Size() > 3) return true;
  // At most three: kept on the stack, asked for every vertex of the moved faces.
  KELMathVector normals[3];
  const int count = faces.Size();
  for (int i = 0; i < count; ++i)
    if (!PlaneNormal(faces[i + 1], normals[i])) return true;
  // Planes that are nearly parallel locate their intersection poorly. Normals 20 degrees apart
  // give about 0.94, above 0.866, and the point is needed; at 90 degrees the product is 0.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (std::fabs(normals[i] * normals[j]) > KELHalfSqrt3) return true;
  if (count == 3) {
    // The cross product is the direction of the line where the first two planes meet, and the
    // third plane must cut it steeply. At a cube corner c and the third normal are parallel, the
    // product is 1 and no point is needed. With 65 degrees between them it is about 0.42, below
    // 0.5, and the point is needed.
    KELMathVector c = normals[0] ^ normals[1];
    c.Normalize();
    return std::fabs(c * normals[2]) < 0.5;
  }
  return false;
}

// Decides which vertices of a face enter the solve. On a selected face or one next to the
// selection, VertexNeedsPoint alone decides; elsewhere the vertex must also lie on at least four
// different planes.
void KEL3DSkConstraintManager::AddFaceVertices(KEL3DSkCell* iFace, bool iAdjacent) {
  const bool user = IsUserCell(iFace);
  const bool takeAll = user || iAdjacent;
  KELListPtrKEL3DSkCell vertices;
  iFace->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
  for (int i = 1; i <= vertices.Size(); ++i) {
    KEL3DSkCell* vertex = vertices[i];
    if (!vertex || vertex->GetVORTouched()) continue;
    const bool need = VertexNeedsPoint(vertex);
    bool take = takeAll && need;
    if (!takeAll && need) {
      KELListPtrKEL3DSkFace faces;
      vertex->GetBoundFaces(faces);
      if (faces.Size() > 3) {
        std::vector<KELMathPlane> planes;
        for (int f = 1; f <= faces.Size(); ++f) {
          KEL3DSkPlane* plane = static_cast<KEL3DSkFace*>(faces[f])->Get3DSkPlane();
          // A face without a mathematical plane adds nothing to the count.
          KELMathPlane* math = plane ? plane->GetMathPlane() : nullptr;
          if (math && KELZEBGeoIntUtilities::LocateEquivalent(*math, static_cast<int>(planes.size()), planes.data(),
                                                              GetContainer()->GetZEBGeoContainer()) == 0)
            planes.push_back(*math);
        }
        // Coplanar faces count once: five faces with two in the same plane give 4 and the vertex
        // is taken, four faces with two in the same plane give 3 and it is left out.
        take = planes.size() >= 4;
      }
    }
    if (!take) continue;
    Touch(vertex);
    // Around a selected face the reach goes one step further, to the other vertices of the faces
    // that meet at this one.
    if (user) AddVerticesAroundCell(vertex);
  }
}
