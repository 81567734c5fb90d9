// The manager's life, its inputs and results, and the cache of solver geometries kept as
// keyed attributes on the modeller geometries.
#include "KELZEBGeoConstraintManager.h"

#include <cstring>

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
#include "KELCSGeomConstraint.h"
#include "KELCSStreamTool.h"
#include "KELGeometry.h"
#include "KELIPYLObject.h"
#include "KELPYLnull.h"
#include "KELZEBDoFImp.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeometry.h"

namespace {
// The attribute holds the solver geometry's address.
constexpr int KELAttributeSize = static_cast<int>(sizeof(KELCSGeometryLeaf*));
}  // namespace

// A new manager has no solver, so methods that need one report and return until it is set. _Usable
// records whether both the container and the topology data were given. The attribute key is unique
// to this manager, so two managers can tag the same modeller geometry without reading each other's
// leaves.
KELZEBGeoConstraintManager::KELZEBGeoConstraintManager(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData),
      _Solver(nullptr),
      _StreamTool(nullptr),
      _HasUserTransfo(false),
      _ParametricMove(false),
      _ExtrudeMode(false),
      _MovedRigidSet(nullptr),
      _VORMode(KELVORModelOnly),
      _DoF(nullptr),
      _NbModelConstraints(0),
      _ReferenceGeometry(nullptr),
      _ReferenceConstraint(nullptr),
      _ReferenceCoincidence(nullptr),
      _AxisDirection{1.0, 0.0, 0.0},
      _ManipulatorPoint(0.0, 0.0, 0.0),
      _AttributeKey(KELGiveUniqueAttributeKey()),
      _AttributeSize(KELAttributeSize),
      _AttributeKeyActive(true),
      _OwnsTextureTransfos(true),
      _MultipleUserTransfo(false),
      _MoveRefused(false),
      _NeighbourCacheFills(0),
      _Usable(iContainer != nullptr && iTopData != nullptr),
      _WalkCacheOn(false),
      _WalkCacheAllowed(true) {}

// The solver goes first, because it was handed the addresses of the constraints, rigid sets and
// geometries deleted below and must not outlive them.
KELZEBGeoConstraintManager::~KELZEBGeoConstraintManager() {
  delete _Solver;
  _Solver = nullptr;
  delete _StreamTool;
  _StreamTool = nullptr;
  for (int i = 1; i <= _VORConstraints.Size(); ++i) delete static_cast<KELCSGeomConstraint*>(_VORConstraints[i]);
  delete _MovedRigidSet;
  // Each call deletes the leaf, removes its attribute and blanks its entry in
  // _TaggedPYLGeometries, so the loop over the tagged geometries below meets just the leaves that
  // are left and deletes none twice.
  for (int i = 1; i <= _GeometriesInVOR.Size(); ++i) DeleteVORGeometry(_GeometriesInVOR[i]);
  // A solver geometry looked up outside the problem (a representative, a result asked
  // for) is still attached and still the manager's: it goes with its attribute.
  for (int i = 1; i <= _TaggedPYLGeometries.Size(); ++i)
    if (KELGeometry* tagged = _TaggedPYLGeometries[i]) delete ReadAttributeOnPYL(tagged);
  // This must follow the loop above, which finds the leaves through these attributes. Until it has
  // run, the attributes still hold the addresses of deleted leaves.
  CleanPYLAttributes();
  delete _ReferenceGeometry;
  delete _ReferenceConstraint;
  delete _ReferenceCoincidence;
  for (int i = 1; i <= _PrivateVORGeometries.Size(); ++i)
    delete static_cast<KELCSGeometryLeaf*>(_PrivateVORGeometries[i]);
  _DoF = nullptr;
  // The flag turns false in GetListsForTextureUpdate. After that the transformations belong to the
  // caller and are left alone here.
  if (_OwnsTextureTransfos) {
    for (int i = 1; i <= _TextureTransfos.Size(); ++i) delete _TextureTransfos[i];
    _TextureTransfos.RemoveAll(KELCollec::ReleaseAllocation);
    _TextureGeometries.RemoveAll(KELCollec::ReleaseAllocation);
  }
  // These are the sets made for replaced faces when no set was given. _MovedRigidSet is not among
  // them and is deleted separately above.
  for (int i = 1; i <= _ReplacementRigidSets.Size(); ++i) delete _ReplacementRigidSets[i];
}

// ---- inputs ----

void KELZEBGeoConstraintManager::SetUserMovedCells(KELListPtrKELZEBGeometry& iCells) {
  // The new cells replace the old ones, so the neighbour lists worked out from the old cells must
  // go too: IsFaceAdjacentToUserMovedCell refills them only when all three are empty, and would
  // otherwise answer for the earlier selection.
  _UserMovedCells = iCells;
  _NeighbourFaces.RemoveAll(KELCollec::ReleaseAllocation);
  _NeighbourEdges.RemoveAll(KELCollec::ReleaseAllocation);
  _NeighbourVertices.RemoveAll(KELCollec::ReleaseAllocation);
  _UserMovedFaceEdges.RemoveAll(KELCollec::ReleaseAllocation);
}

void KELZEBGeoConstraintManager::SetUserTransfo(KELMathTransformation& iTransformation, KELRawColldouble& iDeltas) {
  _UserTransfo = iTransformation;
  _DeltaParameters.Append(iDeltas);
  _HasUserTransfo = true;
  _MultipleUserTransfo = false;
}

// The single delta goes into the same list as the others. AddCoincidence adds its first entry to
// the radius of a great circle, and a list that is not empty is enough to stop an identity
// transformation from counting as no move.
void KELZEBGeoConstraintManager::SetUserTransfo(KELMathTransformation& iTransformation, double iDelta) {
  _UserTransfo = iTransformation;
  _DeltaParameters.Append(iDelta);
  _HasUserTransfo = true;
  _MultipleUserTransfo = false;
}

// The transformations go to _UserTransfos and leave _UserTransfo as it was. Code that reads the
// single transformation must therefore look at _MultipleUserTransfo first, as
// IsInvariantForUserTransformation and Propagate do.
void KELZEBGeoConstraintManager::SetMultipleUserTransfo(KELListPtrKELMathTransformation& iTransformations,
                                                        KELRawColldouble& iDeltas) {
  _UserTransfos.Append(iTransformations);
  _DeltaParameters.Append(iDeltas);
  _HasUserTransfo = true;
  _MultipleUserTransfo = true;
}

int KELZEBGeoConstraintManager::RunOperator() {
  KELPYLNULL();
  return 1;
}

// ---- results ----

void KELZEBGeoConstraintManager::GetCellsToMove(KELListPtrKELZEBGeometry& oCells) { oCells = _CellsToMove; }

void KELZEBGeoConstraintManager::GetListsForTextureUpdate(KELListPtrKELZEBGeometry& ioGeometries,
                                                          KELListPtrKELMathTransformation& ioTransfos) {
  // Once handed over, the transformations are the caller's: a second call must not
  // hand them out again, or they would be deleted twice.
  if (!_OwnsTextureTransfos) return;
  ioGeometries.Append(_TextureGeometries);
  ioTransfos.Append(_TextureTransfos);
  _OwnsTextureTransfos = false;
}

// JoinProblem fills this list. A geometry whose leaf was merely looked up through GetVORGeometry
// is not entered by that look-up.
void KELZEBGeoConstraintManager::GetGeometriesWithVORData(KELListPtrKELZEBGeometry& ioGeometries) {
  ioGeometries.Append(_GeometriesInVOR);
}

// ---- solver-geometry cache ----

KELCSGeometryLeaf* KELZEBGeoConstraintManager::ReadAttributeOnPYL(KELGeometry* iGeometry) {
  if (!iGeometry || !_AttributeKeyActive) return nullptr;
  int size = 0;
  const void* data = iGeometry->GetAttribute(_AttributeKey, &size);
  // An attribute of another size cannot be an address stored by CreateVORGeometry, so it counts as
  // no leaf.
  if (!data || size != _AttributeSize) return nullptr;
  KELCSGeometryLeaf* leaf = nullptr;
  // The bytes are copied into a pointer, which asks nothing of the alignment of the attribute's
  // storage.
  std::memcpy(&leaf, data, sizeof leaf);
  return leaf;
}

// This cuts the link but does not delete the leaf. Whoever calls it takes the leaf over, since the
// destructor can no longer find it through the attribute.
void KELZEBGeoConstraintManager::DeleteAttributeOnPYL(KELGeometry* iGeometry) {
  if (!iGeometry || !_AttributeKeyActive) return;
  iGeometry->RemoveAttribute(_AttributeKey);
  // Positions start at 1, and 0 means absent. The entry is blanked, not removed, so the other
  // positions hold and loops over the list must skip nulls.
  if (const int pos = _TaggedPYLGeometries.Locate(iGeometry, 1)) _TaggedPYLGeometries[pos] = nullptr;
}

// The cache is keyed on the modeller geometry, so two model geometries that share one also share
// its leaf. With iCreate at 0 this is a pure look-up that gives null on a miss.
KELCSGeometryLeaf* KELZEBGeoConstraintManager::GetVORGeometry(KELZEBGeometry* iGeometry, unsigned char iCreate) {
  if (!iGeometry) return nullptr;
  KELGeometry* pyl = iGeometry->GetPYLGeometry();
  if (!pyl) {
    KELPYLNULL();
    return nullptr;
  }
  if (KELCSGeometryLeaf* cached = ReadAttributeOnPYL(pyl)) return cached;
  return iCreate ? CreateVORGeometry(iGeometry) : nullptr;
}

// A failure is reported here but null is still returned, so callers have to test the result.
KELCSGeometryLeaf* KELZEBGeoConstraintManager::NeedVORGeometry(KELZEBGeometry* iGeometry) {
  KELCSGeometryLeaf* leaf = GetVORGeometry(iGeometry, 1);
  if (!leaf) KELPYLNULL();
  return leaf;
}

// The cache is not consulted here. GetVORGeometry calls this after a miss; a direct call for a
// geometry that already has a leaf would make a second one.
KELCSGeometryLeaf* KELZEBGeoConstraintManager::CreateVORGeometry(KELZEBGeometry* iGeometry) {
  KELGeometry* pyl = iGeometry ? iGeometry->GetPYLGeometry() : nullptr;
  if (!pyl) return nullptr;
  KELCSGeometryLeaf* leaf = nullptr;
  switch (KELZEBGeoCellTools::GetCanonicity(iGeometry)) {
    case KELZEBCanonicityVertex:
      leaf = new KEL3DSkVORPoint(iGeometry);
      break;
    case KELZEBCanonicityLine:
      leaf = new KEL3DSkVORLine(iGeometry);
      break;
    case KELZEBCanonicityCircle:
      leaf = new KEL3DSkVORCircle(iGeometry);
      break;
    case KELZEBCanonicityCurve:
      leaf = new KEL3DSkVORCurve(iGeometry);
      break;
    case KELZEBCanonicityPlane:
      leaf = new KEL3DSkVORPlane(iGeometry);
      break;
    case KELZEBCanonicityCylinder:
      leaf = new KEL3DSkVORCylinder(iGeometry);
      break;
    case KELZEBCanonicityCone:
      leaf = new KEL3DSkVORCone(iGeometry);
      break;
    case KELZEBCanonicitySphere:
      leaf = new KEL3DSkVORSphere(iGeometry);
      break;
    case KELZEBCanonicityTorus:
      leaf = new KEL3DSkVORTorus(iGeometry);
      break;
    // General, axial and spline surfaces have no case and so get no leaf. AddCoincidence sorts
    // them out before it asks for one.
    default:
      KELPYLNULL();
      return nullptr;
  }
  if (_AttributeKeyActive) {
    // The address of the local pointer is passed, so the stored bytes are the leaf's address,
    // which is what ReadAttributeOnPYL copies back.
    pyl->PutAttribute(_AttributeKey, &leaf, _AttributeSize);
    _TaggedPYLGeometries.Append(pyl);
  }
  return leaf;
}

void KELZEBGeoConstraintManager::DeleteVORGeometry(KELZEBGeometry* iGeometry) {
  KELGeometry* pyl = iGeometry ? iGeometry->GetPYLGeometry() : nullptr;
  if (!pyl) return;
  KELCSGeometryLeaf* leaf = ReadAttributeOnPYL(pyl);
  if (!leaf) return;  // never made, or taken over by its new holder
  delete leaf;
  // With the attribute gone, another geometry on the same modeller geometry finds no leaf, and the
  // deletion cannot happen twice.
  pyl->RemoveAttribute(_AttributeKey);
  if (const int pos = _TaggedPYLGeometries.Locate(pyl, 1)) _TaggedPYLGeometries[pos] = nullptr;
}

// Only the attributes go. The leaves are not deleted, so their owner must have dealt with them
// before this call.
void KELZEBGeoConstraintManager::CleanPYLAttributes() {
  if (!_AttributeKeyActive) return;
  for (int i = 1; i <= _TaggedPYLGeometries.Size(); ++i) {
    if (!_TaggedPYLGeometries[i]) continue;
    _TaggedPYLGeometries[i]->RemoveAttribute(_AttributeKey);
    _TaggedPYLGeometries[i] = nullptr;
  }
}
