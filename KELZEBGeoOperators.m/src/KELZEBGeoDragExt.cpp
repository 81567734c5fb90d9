// The drag operator: its state, setters, the run and the bodies and
// instances roads. The cells road is in KELZEBGeoDragExtCells.cpp, the
// manipulator point in KELZEBGeoDragExtManipulator.cpp.
#include <cmath>
#include <memory>

#include "KEL3DSkToolkit.h"
#include "KELError.h"
#include "KELMath3x3Matrix.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBDoFImp.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBGeoDragExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoListAnalyser.h"
#include "KELZEBGeoTransfo.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBSession.h"
#include "KELZEBObjectType.h"
#include "KELZEBSysUtilities.h"
#include <vector>
#include "KELZEBSystem.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";

// A NaN counts as not 0.
bool AllFinite(const KELMathTransformation& iT, const KELRawColldouble& iDeltas) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (!std::isfinite(iT.GetMatrix().GetCoef(r, c))) return false;
  const KELMathVector& v = iT.GetVector();
  if (!std::isfinite(v.GetX()) || !std::isfinite(v.GetY()) || !std::isfinite(v.GetZ())) return false;
  // Matrix coefficients count from 0, but the lists count from 1 up to and including Size(). An
  // empty delta list passes.
  for (int i = 1; i <= iDeltas.Size(); ++i)
    if (!std::isfinite(iDeltas[i])) return false;
  return true;
}
}  // namespace

KELZEBGeoDragExt::KELZEBGeoDragExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {}

KELZEBGeoDragExt::KELZEBGeoDragExt(KELTopData* iTopData) : KELZEBGeoOperatorExt(iTopData) {}

// Frees what the operator still owns. Results already handed out are left to their takers,
// instance paths and the replay session are released rather than deleted, and the dragged cells
// and bodies are not touched because no reference was ever taken on them.
KELZEBGeoDragExt::~KELZEBGeoDragExt() {
  DeleteDoF();
  // GetPrivilegedDoF sets this flag when it hands its result out; from then on the taker must
  // delete it.
  if (!_PrivilegedDoFGiven) delete _PrivilegedDoF;
  _PrivilegedDoF = nullptr;
  delete _ConstraintManager;
  _ConstraintManager = nullptr;
  DestroySketchContainer();
  FreeTextureLists();
  FreeCellTransformations();
  _ListOfDeltaParameter.RemoveAll(KELCollec::ReleaseAllocation);
  ReleaseInstancePaths();
  if (_ReplaySession) _ReplaySession->Release();
  _ReplaySession = nullptr;
}

// Called before every new value is stored in _DoF. It also clears the given flag, so the next
// result starts out owned by the operator again.
void KELZEBGeoDragExt::DeleteDoF() {
  // A result handed out is the taker's.
  if (!_DoFGiven) delete _DoF;
  _DoF = nullptr;
  _DoFGiven = false;
}

// The moves are made with new in MakeCellMoves, so each one is deleted before the list is emptied.
void KELZEBGeoDragExt::FreeCellTransformations() {
  for (int i = 1; i <= _CellTransformations.Size(); ++i) delete _CellTransformations[i];
  _CellTransformations.RemoveAll(KELCollec::ReleaseAllocation);
}

// The two lists run in parallel: entry i of one goes with entry i of the other, so they are
// emptied together. Only the transformations are owned; the geometries belong to the model.
void KELZEBGeoDragExt::FreeTextureLists() {
  for (int i = 1; i <= _TextureTransformations.Size(); ++i) delete _TextureTransformations[i];
  _TextureTransformations.RemoveAll(KELCollec::ReleaseAllocation);
  _TextureGeometries.RemoveAll(KELCollec::ReleaseAllocation);
}

// Gives back the AddRef that each setter took on the paths it stored.
void KELZEBGeoDragExt::ReleaseInstancePaths() {
  for (int i = 1; i <= _InstancePaths.Size(); ++i)
    if (_InstancePaths[i]) _InstancePaths[i]->Release();
  _InstancePaths.RemoveAll(KELCollec::ReleaseAllocation);
}

const char* KELZEBGeoDragExt::GetOperatorId() { return KELZEBGeoDrag::GetDefaultOperatorId()->CastToCharPtr(); }

// ---- setters and getters ----

void KELZEBGeoDragExt::SetCells(KELListPtrKELZEBGeometry& iCells, KELListPtrKELZEBBody& iBodies,
                                unsigned char iWithNeighbours) {
  // Cells and bodies are appended, so repeated calls add up, while the neighbours flag keeps the
  // value of the last call. SetObjects, by contrast, replaces both lists.
  _DragWithNeighbours = iWithNeighbours != 0;
  if (iCells.Size() > 0) _AreThereOnlyBodies = false;
  _InputCellsToDrag.Append(iCells);
  _BodiesToDrag.Append(iBodies);
}

// Sorts a mixed selection into paths, bodies and cells by type; an object of another type is
// passed over. Only paths are referenced. Cells and bodies are kept as plain pointers, so they
// must stay alive until the run is over. _Objects being filled is what makes RunOperator call
// AnalyseObjects, which may still turn cells into whole bodies. For that reason
// _AreThereOnlyBodies is settled there and not here.
void KELZEBGeoDragExt::SetObjects(KELListPtrKELZEBObject& iObjects, unsigned char iWithNeighbours) {
  _Objects.Append(iObjects);
  ReleaseInstancePaths();
  _BodiesToDrag.RemoveAll(KELCollec::ReleaseAllocation);
  _InputCellsToDrag.RemoveAll(KELCollec::ReleaseAllocation);
  for (int i = 1; i <= iObjects.Size(); ++i) {
    KELZEBObject* object = iObjects[i];
    if (!object) {
      KELPYLNULL();
      continue;
    }
    if (object->IsA(ZEBInstancePathType)) {
      auto* path = static_cast<KELZEBInstancePath*>(object);
      path->AddRef();
      _InstancePaths.Append(path);
    } else if (object->IsA(ZEBBodyType)) {
      _BodiesToDrag.Append(static_cast<KELZEBBody*>(object));
    } else if (object->IsA(ZEBGeometryType)) {
      _InputCellsToDrag.Append(static_cast<KELZEBGeometry*>(object));
    }
  }
  _DragWithNeighbours = iWithNeighbours != 0;
}

void KELZEBGeoDragExt::SetInstancePath(KELZEBInstancePath* iPath) {
  ReleaseInstancePaths();
  // A null path still clears the list, which makes it a way to drop earlier paths.
  if (!iPath) return;
  iPath->AddRef();
  _InstancePaths.Append(iPath);
}

void KELZEBGeoDragExt::SetInstancePaths(KELListPtrKELZEBInstancePath& iPaths) {
  // The new list is referenced before the old one is let go: a path in both
  // stays alive.
  KELListPtrKELZEBInstancePath kept;
  for (int i = 1; i <= iPaths.Size(); ++i)
    if (iPaths[i]) {
      iPaths[i]->AddRef();
      kept.Append(iPaths[i]);
    }
  ReleaseInstancePaths();
  _InstancePaths = kept;
}

void KELZEBGeoDragExt::SetTransformation(KELMathTransformation& iTransformation, KELRawColldouble& iDeltas) {
  _ListOfDeltaParameter.RemoveAll(KELCollec::ReleaseAllocation);
  _Transformation = iTransformation;
  // Starts out equal to the request; BuildSketchDrag replaces it with the solver's answer when it
  // runs the constraint manager.
  _OutputTransformation = iTransformation;
  bool someNotZero = false;
  for (int i = 1; i <= iDeltas.Size(); ++i)
    if (!(iDeltas[i] == 0.0)) someNotZero = true;
  if (someNotZero)
    for (int i = 1; i <= iDeltas.Size(); ++i) _ListOfDeltaParameter.Append(iDeltas[i]);
  _TransformationSet = true;
}

void KELZEBGeoDragExt::SetTransformation(KELMathTransformation& iTransformation, double iDelta) {
  KELRawColldouble deltas;
  deltas.Append(iDelta);
  // Through the list version, a single delta of 0 also ends as an empty list.
  SetTransformation(iTransformation, deltas);
}

KELMathTransformation KELZEBGeoDragExt::GetOutputTransformation() const {
  // After a failed run the caller gets a default transformation, not the one that was asked for.
  if (!_ChecksOK) return KELMathTransformation();
  // With one move per cell there is no single solved transformation to report, so the requested
  // scaling is returned.
  if (_MultipleTransformationMode) return _Transformation;
  return _OutputTransformation;
}

void KELZEBGeoDragExt::SetDoF(KELZEBDoFImp* iDoF) {
  // Without the equality test, setting the current object again would delete it in DeleteDoF and
  // then store the dead pointer. A new object passes into the operator's ownership.
  if (!iDoF || iDoF == _DoF) return;
  DeleteDoF();
  _DoF = iDoF;
}

const KELListPtrKELZEBGeometry* KELZEBGeoDragExt::GetCellsToDrag() { return &_CellsToDrag; }

KELZEBDoF* KELZEBGeoDragExt::GetDoF() {
  // From here the caller owns the object, and DeleteDoF will only forget the pointer. A second
  // call returns the same pointer, so it must be deleted once only.
  if (_DoF) _DoFGiven = true;
  return _DoF;
}

// ---- the run ----

int KELZEBGeoDragExt::RunOperator() {
  // Each run starts from a clean verdict. Clearing _ManipulatorMoved lets GetManipulatorPoint work
  // the point out once more for this run.
  _ChecksOK = true;
  _ManipulatorMoved = false;
  // A move that is not a number reaches neither the solver nor a placement.
  if (!AllFinite(_Transformation, _ListOfDeltaParameter)) {
    KELPYLNULL();
    _ChecksOK = false;
    return 1;
  }
  TransformInput(_Transformation);
  InitializeLog();
  // Must come before the lists are counted, since it can move entries from the cell list to the
  // body list.
  if (_Objects.Size() > 0) AnalyseObjects();

  int result = 0;
  const bool nothing = _InputCellsToDrag.Size() == 0 && _BodiesToDrag.Size() == 0 && _InstancePaths.Size() == 0;
  if (nothing) {
    // With nothing to move the run succeeds, and the caller still gets a degrees of freedom object
    // instead of null.
    DeleteDoF();
    _DoF = new KELZEBDoFImp();
    _DoF->PostProcess();
    return 0;
  }
  if (_InputCellsToDrag.Size() > 0) result = DragCells();
  KELZEBGeoIntUtilities::CheckUp(GetZEBGeoContainer(), GetLog());
  // A failed check on the cells stops the run before a body or an instance is moved. The same test
  // after DragBodies protects the instances.
  if (!_ChecksOK) return result;
  if (_BodiesToDrag.Size() > 0) {
    result = DragBodies();
    if (!_ChecksOK) return result;
  }
  if (_InstancePaths.Size() > 0) return DragInstances();
  return result;
}

void KELZEBGeoDragExt::AnalyseObjects() {
  // Cells of a body moved whole go with the body.
  for (int b = 1; b <= _BodiesToDrag.Size(); ++b) {
    KELZEBBody* body = _BodiesToDrag[b];
    if (!body) continue;
    for (KELZEBAtom* atom = body->GetNextAtom(nullptr, ZEBGeometryType); atom;
         atom = body->GetNextAtom(atom, ZEBGeometryType)) {
      auto* geometry = static_cast<KELZEBGeometry*>(atom);
      // Entries without a PYL geometry stay in the cell list.
      if (!geometry->GetPYLGeometry()) continue;
      // Locate gives 0 when nothing is left to find. It searches again from 1 because a removal
      // shifts the positions: for A, B, A it removes position 1, then position 2 of the remaining
      // B, A.
      for (int k = _InputCellsToDrag.Locate(geometry, 1); k; k = _InputCellsToDrag.Locate(geometry, 1))
        _InputCellsToDrag.RemovePosition(k);
    }
  }
  // A body whose geometries are all given is moved whole.
  std::unique_ptr<KELZEBGeoListAnalyser> analyser(KELZEBGeoListAnalyser::Create(GetZEBGeoContainer()));
  if (analyser) {
    KELListPtrKELZEBObject objects;
    for (int i = 1; i <= _InputCellsToDrag.Size(); ++i) objects.Append(_InputCellsToDrag[i]);
    analyser->SetObjects(objects);
    analyser->Run();
    for (int b = 1; b <= analyser->GetNumberOfBodies(); ++b) {
      // For a body with three geometries, giving all three moves the body into _BodiesToDrag and
      // takes the three out of the cell list. Giving two leaves them as cells.
      if (!analyser->AreAllGeometriesOfBodyInList(b)) continue;
      KELListPtrKELZEBGeometry geometries;
      analyser->GetGeometriesOfBody(b, geometries);
      for (int i = 1; i <= geometries.Size(); ++i)
        for (int k = _InputCellsToDrag.Locate(geometries[i], 1); k; k = _InputCellsToDrag.Locate(geometries[i], 1))
          _InputCellsToDrag.RemovePosition(k);
      // The lookup keeps a body that was also selected itself from being listed twice.
      if (KELZEBBody* body = analyser->GetBody(b); body && !_BodiesToDrag.Locate(body, 1)) _BodiesToDrag.Append(body);
    }
  }
  if (_InputCellsToDrag.Size() > 0) _AreThereOnlyBodies = false;
}

int KELZEBGeoDragExt::DragBodies() {
  // Replaces the degrees of freedom that DragCells may have stored earlier in the same run.
  DeleteDoF();
  _DoF = new KELZEBDoFImp();
  _DoF->PostProcess();
  if (!_Transformation.IsSimilitude()) return 1;
  if (!_TransformationSet || _BodiesToDrag.Size() == 0) return 0;
  // A local copy, because Create takes a pointer. It is declared before transfo so that it
  // outlives it.
  KELTopData topData;
  topData = GetTopData();
  std::unique_ptr<KELZEBGeoTransfo> transfo(KELZEBGeoTransfo::Create(GetZEBGeoContainer(), &topData));
  // An operator that cannot be made moved nothing: no success.
  if (!transfo) {
    KELPYLNULL();
    _ChecksOK = false;
    return 1;
  }
  transfo->SetLog(GetLog());
  transfo->SetBodies(_BodiesToDrag);
  transfo->SetTransformation(_Transformation);
  const int result = transfo->Run();
  // Read before transfo is reset below, as the flag lives in that operator.
  const bool outOfScale = transfo->GetOutOfScaleFailure();
  if (outOfScale) _ChecksOK = false;
  SetOutOfScaleFailure(outOfScale);
  transfo.reset();
  if (result != 0) _ChecksOK = false;
  if (_ChecksOK) _ManipulatorPoint = _Transformation * _ManipulatorPoint;
  // Position 1 exists because an empty list returned above. Only this first body is reported for
  // replay.
  if (_BodiesToDrag[1] && _BodiesToDrag[1]->GetPYLBody()) SetResultForPYLReplay(_BodiesToDrag[1]->GetPYLBody());
  return result;
}

int KELZEBGeoDragExt::DragInstances() {
  if (_InstancePaths.Size() == 0) return KELPYLNULL(), 1;
  // Every path is checked before any placement changes: there is no undo
  // bracket to take back the ones moved first.
  std::vector<KELZEBInstance*> instances;
  for (int i = 1; i <= _InstancePaths.Size(); ++i) {
    KELZEBInstancePath* path = _InstancePaths[i];
    if (!path) continue;
    KELZEBInstance* instance = nullptr;
    if (path->GetLastInstance(instance) != 0 || !instance) {
      KELPYLNULL();
      return 1;
    }
    instances.push_back(instance);
  }
  KELZEBLog* log = GetLog();
  for (KELZEBInstance* instance : instances) {
    // The move multiplies from the left, so it acts after the instance's own placement. An
    // instance placed at (1,0,0) and turned by 90 degrees about Z lands at (0,1,0); the other
    // order would turn it in place and leave it at (1,0,0).
    instance->SetTransformation(_Transformation * instance->GetTransformation());
    if (log) log->LogModifiedObject(instance, nullptr, 0);
  }
  // With a delta the stored point is left as it is. GetManipulatorPoint also returns it unchanged
  // while there are instance paths.
  if (_ChecksOK && !HasDelta()) _ManipulatorPoint = _Transformation * _ManipulatorPoint;
  return 0;
}

// Prints the inputs and flags, not the results of a run. A null cell or body shows its label
// alone.
void KELZEBGeoDragExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _Transformation informations \n";
  _Transformation.Dump(ioOutput.Stream());
  ioOutput << " Number of DeltaParamemer " << _ListOfDeltaParameter.Size() << " \n";
  for (int i = 1; i <= _ListOfDeltaParameter.Size(); ++i)
    ioOutput << " _ListOfDeltaParameter[" << i << "]: " << _ListOfDeltaParameter[i];
  ioOutput << KELDashes << "   _InputCellsToDrag Size = " << _InputCellsToDrag.Size() << " \n" << KELDashes;
  for (int i = 1; i <= _InputCellsToDrag.Size(); ++i) {
    ioOutput << "   _InputCellsToDrag[" << i << "]: ";
    if (_InputCellsToDrag[i]) _InputCellsToDrag[i]->Dump(&ioOutput.Stream());
  }
  ioOutput << KELDashes << "   _BodiesToDrag Size =" << _BodiesToDrag.Size() << " \n" << KELDashes;
  for (int i = 1; i <= _BodiesToDrag.Size(); ++i) {
    ioOutput << "   _BodiesToDrag[" << i << "]: ";
    if (_BodiesToDrag[i]) _BodiesToDrag[i]->Dump(&ioOutput.Stream());
  }
  ioOutput << KELDashes << "   _DragForExtrudeMode = " << (_DragForExtrudeMode ? 1 : 0) << " \n" << KELDashes
           << KELDashes << "   _AreThereOnlyBodies = " << (_AreThereOnlyBodies ? 1 : 0) << " \n" << KELDashes;
}
