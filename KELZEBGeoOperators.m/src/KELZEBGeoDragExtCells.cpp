// The drag's cells road: which cells move, a scaling as one move per cell,
// the model-level solve, the sketch drag on its solution, and what the run
// reports (degrees of freedom, transformation, journal, textures).
#include <cmath>
#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkDrag.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUtilities.h"
#include "KELCell.h"
#include "KELCone.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELMathCircle.h"
#include "KELMathLine.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBDoFImp.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDragExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBTexture.h"
#include "ListPOfKEL3DSkBody.h"

namespace {
// NaN counts as not 0.
bool AllZero(const KELRawColldouble& iDeltas) {
  // An empty list skips the loop and counts as all zero, which matches what SetTransformation
  // leaves behind for a list of zeros.
  for (int i = 1; i <= iDeltas.Size(); ++i)
    if (!(iDeltas[i] == 0.0)) return false;
  return true;
}

// Keeps the order of what is already there and drops nulls and duplicates: A, B plus B, null, C
// gives A, B, C. The order matters because other lists are matched to _CellsToDrag by position.
void AppendMissing(KELListPtrKELZEBGeometry& ioList, const KELListPtrKELZEBGeometry& iMore) {
  for (int i = 1; i <= iMore.Size(); ++i)
    if (iMore[i] && !ioList.Locate(iMore[i], 1)) ioList.Append(iMore[i]);
}
}  // namespace

// The caller owns the manager. It works on _CellsToDrag, so PrepareCells has to come first. No
// move is set here: BuildSketchDrag adds one, while the managers made only to find degrees of
// freedom run without it.
KELZEBGeoConstraintManager* KELZEBGeoDragExt::MakeManager() {
  KELTopData topData;
  topData = GetTopData();
  auto* manager = new KELZEBGeoConstraintManager(GetZEBGeoContainer(), &topData);
  manager->SetUserMovedCells(_CellsToDrag);
  manager->SetExtrudeMode(_DragForExtrudeMode);
  return manager;
}

void KELZEBGeoDragExt::AddNeighbours(const KELListPtrKELZEBGeometry& iCells) {
  // One navigator serves the whole list.
  std::unique_ptr<KELZEBGeoCellNavigator> navigator(KELZEBGeoCellNavigator::Create(GetZEBGeoContainer()));
  if (!navigator) return KELPYLNULL();
  KELListPtrKELZEBGeometry found;
  for (int i = 1; i <= iCells.Size(); ++i) {
    KELZEBGeometry* cell = iCells[i];
    KELGeometry* pyl = cell ? cell->GetPYLGeometry() : nullptr;
    if (!pyl) {
      KELPYLNULL();
      continue;
    }
    auto* pylCell = dynamic_cast<KELCell*>(pyl);
    // Points and volumes add no neighbours; only cells of dimension 1 and 2 go on to the
    // navigator.
    if (!pylCell || pylCell->GetDimension() == 0 || pylCell->GetDimension() == 3) continue;
    KELListPtrKELZEBGeometry one;
    one.Append(cell);
    // Cells go in one at a time because the dimension asked for depends on the cell: an edge asks
    // for dimension 0, its vertices, and a face passes -1.
    navigator->SetCells(one);
    navigator->SetDimension(pylCell->GetDimension() == 1 ? 0 : -1);
    navigator->Run();
    KELListPtrKELZEBGeometry result;
    navigator->GetResult(result);
    found.Append(result);
  }
  // AppendMissing takes care of shared results: a vertex found from two selected edges is added
  // once.
  AppendMissing(_CellsToDrag, found);
}

// Works in two parts. The first is tried on each call and can widen an existing _CellsToDrag for a
// rotation. The second builds that list from the input and runs once per operator, so later runs
// reuse its result.
void KELZEBGeoDragExt::PrepareCells() {
  double angle = 0.0;
  KELMathLine axis;
  // The rotation case looks at _CellsToDrag before the code below fills it, so it needs cells that
  // are already in the list.
  if (!_Transformation.IsIdentity() && !_MultipleTransformationMode && !_DragWithNeighbours &&
      _Transformation.IsRotation(GetEpsgForLengthTest(), angle, axis) && _CellsToDrag.Size() > 0) {
    for (int i = 1; i <= _CellsToDrag.Size(); ++i) {
      KELFace* face = nullptr;
      int count = 0;
      KELZEBGeoIntUtilities::IsFaceFullInsideFace(_CellsToDrag[i], face, &count);
      // One cell whose count is not exactly 1 turns the whole extension off, whatever the cells
      // before it gave.
      if (count != 1) {
        _DragWithNeighbours = false;
        break;
      }
      _DragWithNeighbours = true;
    }
    if (_DragWithNeighbours) {
      // A copy is passed because AddNeighbours appends to _CellsToDrag itself.
      KELListPtrKELZEBGeometry prepared(_CellsToDrag);
      AddNeighbours(prepared);
    }
  }
  if (_CellsPrepared) return;
  _CellsPrepared = true;
  // Done before the boundary cells are taken out below: _CellsToDrag keeps the full selection, and
  // only _InputCellsToDrag shrinks.
  AppendMissing(_CellsToDrag, _InputCellsToDrag);
  if (_DragForExtrudeMode || _DragWithNeighbours) {
    AddNeighbours(_InputCellsToDrag);
    return;
  }
  KELListPtrKELZEBGeometry kept;
  KELZEBGeoIntUtilities::RemoveBoundaryCells(_InputCellsToDrag, kept);
  _InputCellsToDrag = kept;
  KELFace* common = nullptr;
  // Neighbours are added only if every kept cell lies in one and the same face. Cells in F and F
  // pass, cells in F and G do not, and an empty list does not either.
  bool inside = kept.Size() > 0;
  for (int i = 1; i <= kept.Size() && inside; ++i) {
    KELFace* face = nullptr;
    if (!KELZEBGeoIntUtilities::IsFaceFullInsideFace(kept[i], face, nullptr) || !face) inside = false;
    else if (!common) common = face;
    else if (common != face) inside = false;
  }
  if (inside) AddNeighbours(_InputCellsToDrag);
}

// Turns a scaling into one translation and one size change per cell, stored at the same position
// as the cell in _CellsToDrag. Any other transformation leaves the mode off, and BuildSketchDrag
// then passes the single move.
void KELZEBGeoDragExt::MakeCellMoves() {
  if (_Transformation.IsIdentity()) return;
  KELMathPoint centre(0.0, 0.0, 0.0);
  double k = 1.0;
  const bool scaling = _Transformation.IsScaling(centre, k);
  _MultipleTransformationMode = false;
  // Moves from an earlier run go before the new case is chosen, so they can't be paired with
  // another list of cells.
  FreeCellTransformations();
  // A single delta given by the user is kept as it is, even with a scaling.
  if (_ListOfDeltaParameter.Size() == 1 || !scaling) return;
  _MultipleTransformationMode = true;
  if (_CellsToDrag.Size() == 0) return;
  // From here the list holds one computed entry per cell in place of the user's deltas.
  _ListOfDeltaParameter.RemoveAll(KELCollec::ReleaseAllocation);
  for (int i = 1; i <= _CellsToDrag.Size(); ++i) {
    KELZEBGeometry* cell = _CellsToDrag[i];
    const KELZEBCanonicity kind = cell ? KELZEBGeoCellTools::GetCanonicity(cell) : KELZEBCanonicityNone;
    KELMathPoint p(0.0, 0.0, 0.0);
    double delta = 0.0;
    bool known = true;
    switch (kind) {
      case KELZEBCanonicityVertex: {
        auto* vertex = dynamic_cast<KELVertex*>(cell->GetPYLGeometry());
        known = vertex != nullptr;
        if (vertex) KELZEBGeoIntUtilities::GetMathPoint(vertex, p);
        break;
      }
      case KELZEBCanonicityLine:
      case KELZEBCanonicityPlane: {
        KELMathVector direction;
        known = KELZEBGeoCellTools::GetOrigin(cell, p) || KELZEBGeoCellTools::GetAxis(cell, p, direction);
        break;
      }
      case KELZEBCanonicityCircle: {
        KELMathCircle circle;
        known = KELZEBGeoIntUtilities::GetMathCircle(cell, circle, nullptr);
        p = circle.GetCenter();
        // The change in radius, not the new radius: 5 scaled by 2 gives a delta of 5, scaled by
        // 0.5 a delta of -2.5.
        delta = (k - 1.0) * circle.GetRadius();
        break;
      }
      case KELZEBCanonicityCylinder:
      case KELZEBCanonicitySphere: {
        double r = 0.0;
        known = KELZEBGeoCellTools::GetRadius(cell, r) && KELZEBGeoCellTools::GetOrigin(cell, p);
        delta = (k - 1.0) * r;
        break;
      }
      case KELZEBCanonicityCone: {
        // A uniform scaling keeps angles: only the apex moves.
        KELCone* cone = nullptr;
        known = KELZEBGeoIntUtilities::GetCone(cell, cone) && cone;
        if (known) p = cone->GetApex();
        break;
      }
      case KELZEBCanonicityTorus:
        known = KELZEBGeoCellTools::GetOrigin(cell, p);
        // Unlike the circle, cylinder and sphere, a torus gets the factor itself as its delta.
        delta = k;
        break;
      default:
        known = false;
    }
    if (!known) {
      _ChecksOK = false;
      if (kind == KELZEBCanonicityCurve) return;
      // One cell that can't be read cancels the mode and empties both lists, so no half filled
      // pair reaches the solver. With _ChecksOK false, BuildSketchDrag then returns null.
      _MultipleTransformationMode = false;
      _ListOfDeltaParameter.RemoveAll(KELCollec::ReleaseAllocation);
      FreeCellTransformations();
      return;
    }
    // The translation that takes p to its scaled place. With the centre at (1,0,0), k = 2 and p =
    // (4,0,0) it is (3,0,0), and p lands at (7,0,0), twice as far from the centre.
    _CellTransformations.Append(new KELMathTransformation((k - 1.0) * (p - centre)));
    _ListOfDeltaParameter.Append(delta);
  }
}

// Solves at model level, then prepares the sketch drag on the result. The caller owns the drag.
// Null means either a failure or nothing to move, and DragCells tells the two apart by whether an
// identity move was asked for.
KEL3DSkDrag* KELZEBGeoDragExt::BuildSketchDrag() {
  if (!_ChecksOK) return KELPYLNULL(), nullptr;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELZEBGeoConstraintManager* manager = nullptr;
  if (KELZEBSysUtilities::Is_3DSk_PartialImportExport_Activated()) {
    FreeTextureLists();
    if (!_ConstraintManager) {
      _ConstraintManager = MakeManager();
      if (_TransformationSet) {
        if (_MultipleTransformationMode) {
          // The two lists are read together, one move and one delta per cell, as MakeCellMoves
          // filled them.
          _ConstraintManager->SetMultipleUserTransfo(_CellTransformations, _ListOfDeltaParameter);
        } else {
          _ConstraintManager->SetUserTransfo(_Transformation, _ListOfDeltaParameter);
          _ConstraintManager->SetManipulatorPoint(_ManipulatorPoint);
        }
      }
    }
    manager = _ConstraintManager;
    manager->SetVORMode(static_cast<KELZEBGeoConstraintManager::VORMode>(1));
    _IdentityMove = _Transformation.IsIdentity() && AllZero(_ListOfDeltaParameter);
    // Nothing to solve for a zero move; DragCells still reports degrees of freedom and lets the
    // checks stand.
    if (_IdentityMove) return nullptr;
    manager->Run();
    KELListPtrKELZEBGeometry toMove;
    manager->GetCellsToMove(toMove);
    manager->GetListsForTextureUpdate(_TextureGeometries, _TextureTransformations);
    // The solver's answer for the manipulator's geometry replaces the requested transformation,
    // and DragCells moves the manipulator point by it.
    _OutputTransformation = manager->GetTransfoLists(_ManipulatorGeometry);
    if (toMove.Size() == 0) return nullptr;
  }
  // An existing sketch container is used again. The manager is attached and its data imported only
  // when the container is created.
  if (!GetSketchContainer()) {
    KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(container, container->GetGeoFactory(), nullptr, nullptr,
                                                               GetLog(), manager, nullptr, nullptr, 2);
    if (!sketch) return KELPYLNULL(), nullptr;
    SetSketchContainer(sketch);
    if (manager) {
      sketch->SetConstraintManager(manager);
      sketch->ImportVORData();
    }
  }
  KEL3DSkContainer* sketch = GetSketchContainer();
  for (int i = 1; i <= _CellsToDrag.Size(); ++i) {
    KELZEBGeometry* cell = _CellsToDrag[i];
    auto* pyl = cell ? dynamic_cast<KELCell*>(cell->GetPYLGeometry()) : nullptr;
    KEL3DSkCell* sketchCell = pyl ? KEL3DSkToolkit::Get3DSkCell(sketch, pyl) : nullptr;
    // Every dragged cell needs a counterpart in the sketch; a single one missing gives up the
    // drag.
    if (!sketchCell) return KELPYLNULL(), nullptr;
    if (!_SketchCells.Locate(sketchCell, 1)) _SketchCells.Append(sketchCell);
    // The first cell that has a body decides which body the drag works on.
    if (!_SketchBody) _SketchBody = sketchCell->GetCurrentBody();
  }
  // Two cells that share one sketch cell are stored once, which gives 1 against 2 and stops here,
  // because the lists are matched by position afterwards.
  if (_SketchCells.Size() != _CellsToDrag.Size()) return KELPYLNULL(), nullptr;
  auto* drag = new KEL3DSkDrag(sketch, _SketchBody);
  drag->SetDragForExtrudeMode(_DragForExtrudeMode);
  return drag;
}

// Runs the cells road from start to end: prepare the cells, split a scaling, build the sketch
// drag, run it, then copy its results into the operator. Success is told by _ChecksOK more than by
// the return value, since a refused move can still return 0.
int KELZEBGeoDragExt::DragCells() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELTry {
    KELZEBGeoIntUtilities::ReverseLinkActivation(container);
    PrepareCells();
    _ChecksOK = true;
    MakeCellMoves();
    std::unique_ptr<KEL3DSkDrag> drag(BuildSketchDrag());
    KELZEBGeoIntUtilities::ReverseLinkDeactivation(container);

    if (drag && _ChecksOK) {
      drag->SetUserMovedCells(_SketchCells);
      if (_TransformationSet) drag->SetUserTransfo(_Transformation, _ListOfDeltaParameter);
      KELTry { drag->Run(); }
      KELCatch(KELError, error) {
        drag.reset();
        // A drag that threw may leave the sketch half changed, so the container and the cells
        // taken from it are dropped and the next run builds them again. The rethrow goes on to the
        // outer handler.
        DestroySketchContainer();
        _SketchCells.RemoveAll(KELCollec::ReleaseAllocation);
        _CellsToIntersect.RemoveAll(KELCollec::ReleaseAllocation);
        _ListOfDeltaParameter.RemoveAll(KELCollec::ReleaseAllocation);
        KELRethrow;
      }
      KELEndTry
      if (!drag->IsCheckOK()) _ChecksOK = false;
      const KEL3DSkExportDiagnostic diagnostic = drag->GetExportDiagnostic();
      // Exported and not exported both pass; any other diagnostic fails the checks.
      if (diagnostic != KEL3DSkExported && diagnostic != KEL3DSkNotExported) _ChecksOK = false;
      SetOutOfScaleFailure(diagnostic == KEL3DSkOutOfScale);
      // The earlier result is freed first, as the next line overwrites the pointer.
      DeleteDoF();
      _DoF = drag->GetDoF();
      // If the drag has no degrees of freedom to offer, a fresh manager without a user move
      // computes them.
      if (!_DoF) {
        delete _ConstraintManager;
        _ConstraintManager = MakeManager();
        _ConstraintManager->SetVORMode(static_cast<KELZEBGeoConstraintManager::VORMode>(1));
        _ConstraintManager->Run();
        _ConstraintManager->ComputeDoF();
        _DoF = _ConstraintManager->GetDoF();
        delete _ConstraintManager;
        _ConstraintManager = nullptr;
      }
      if (_DoF) _DoF->PostProcess(_SketchCells);
      for (int i = 1; i <= _CellsToDrag.Size() && i <= drag->GetNbCellsToDrag(); ++i) {
        KEL3DSkCell* cell = drag->GetCellToDrag(i);
        if (!cell) return KELPYLNULL(), 1;
        // The drag may give other cells back than it was handed, so the entries are replaced in
        // place and keep their positions.
        if (i <= _SketchCells.Size()) _SketchCells[i] = cell;
      }
      KELListPtrKEL3DSkCell intersect;
      drag->GetCellsToIntersect(intersect);
      for (int i = 1; i <= intersect.Size(); ++i)
        if (intersect[i] && !_CellsToIntersect.Locate(intersect[i], 1)) _CellsToIntersect.Append(intersect[i]);
      KELListPtrKEL3DSkBody exported;
      drag->GetExportedBodies(exported);
      bool first = true;
      for (int i = 1; i <= exported.Size(); ++i) {
        KELBody* body = exported[i] ? exported[i]->GetPYLBody() : nullptr;
        if (!body) continue;
        // Only the first exported body that has a PYL body is reported for replay; each one found
        // in the model is still checked for collision.
        if (first) SetResultForPYLReplay(body);
        first = false;
        if (KELZEBBody* model = KELZEBGeoIntUtilities::FindZEBBody(container, body, nullptr))
          AddBodyToCheckForCollision(model);
      }
      DeleteJournalList();
      SetJournalList(drag->GetJournalList(1));
      // Without a delta the point follows the solved move here. With one, GetManipulatorPoint
      // works it out from the sizes before and after.
      if (_ChecksOK && !HasDelta()) _ManipulatorPoint = _OutputTransformation * _ManipulatorPoint;
      // All results have been read from the drag by now; nothing below uses it.
      drag.reset();
      if (_ChecksOK) {
        for (int i = 1; i <= _TextureGeometries.Size(); ++i) {
          KELZEBGeometry* face = _TextureGeometries[i];
          // One entry lost is no reason to leave the other textures behind.
          if (!face) {
            KELPYLNULL();
            continue;
          }
          auto* texture = static_cast<KELZEBTexture*>(face->GetAttribute(ZEBTextureAttributeType));
          // The transformation list may be shorter than the geometry list or hold a null, so both
          // are tested before use.
          if (texture && i <= _TextureTransformations.Size() && _TextureTransformations[i])
            texture->UpdateTransfo(*_TextureTransformations[i]);
        }
        for (int i = 1; i <= _BodiesToDrag.Size(); ++i)
          if (_BodiesToDrag[i]) _BodiesToDrag[i]->UpdateTexturePosition(_Transformation);
      }
      delete _ConstraintManager;
      _ConstraintManager = nullptr;
      return 0;
    }

    // Without a sketch drag only an identity move counts as done; the
    // degrees of freedom are still reported.
    drag.reset();
    delete _ConstraintManager;
    _ConstraintManager = MakeManager();
    _ConstraintManager->SetVORMode(static_cast<KELZEBGeoConstraintManager::VORMode>(1));
    DeleteDoF();
    _ConstraintManager->Run();
    _ConstraintManager->ComputeDoF();
    _DoF = _ConstraintManager->GetDoF();
    if (_DoF) _DoF->PostProcess(_CellsToDrag);
    InitJournalList();
    if (!_Transformation.IsIdentity()) _ChecksOK = false;
    if (!_IdentityMove && !AllZero(_ListOfDeltaParameter)) _ChecksOK = false;
    delete _ConstraintManager;
    _ConstraintManager = nullptr;
  }
  // Any error that leaves the block passes here: the links are switched back, the manager and the
  // degrees of freedom are dropped so that no partial result can be read, and the error goes on to
  // the caller.
  KELCatchOthers {
    KELZEBGeoIntUtilities::ReverseLinkDeactivation(container);
    delete _ConstraintManager;
    _ConstraintManager = nullptr;
    DeleteDoF();
    KELRethrow;
  }
  KELEndTry
  return 0;
}
