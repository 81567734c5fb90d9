/*
 * Helpers between the modeller's objects and the bodies and geometries of the model. The find and
 * link methods first gather the distinct bodies of one system, or of all systems of a container,
 * then question them from last to first. A pair of use count methods drives the first use of
 * bodies and the removal of objects from their factory. The factory scale and the attribute keys
 * are worked out on first request and kept in statics, so later callers get the same values.
 */
#include "KELZEBGeoIntUtilities.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "KELBody.h"
#include "KELEdge.h"
#include "KELPYLHashTable.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELEnv.h"
#include "KELGeoFactory.h"
#include "KELIPYLObject.h"
#include "KELPYLOutput.h"
#include "KELPYLSpecialAccess.h"
#include "KELZEBSysUtilities.h"

// Negative means not read yet; a settled scale is zero or more and is returned without reading the
// environment again.
int KELZEBGeoIntUtilities::_PYLFactoryScale = -1;

namespace {
// Decimal conversion of leading digits, 0 for no number, clamped to int
// instead of overflowing.
int KELToInt(const char* iText) {
  errno = 0;
  // Text such as "abc" gives 0 and "12px" gives 12; where long has 64 bits, "3000000000" comes
  // back whole and is then cut to INT_MAX.
  const long value = std::strtol(iText, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Initial size of the table that keeps each gathered body once.
constexpr int KELBodyTableSize = 150;

// Bodies under the start systems, each once.
void KELGatherBodies(KELZEBGeoContainer* iContainer, KELZEBSystem* iSystem, KELListPtrKELZEBBody& oBodies) {
  oBodies.RemoveAll(KELCollec::KeepAllocation);
  KELListPtrKELZEBSystem starts;
  // A given system wins over the container, which may then be null; without one, every non-null
  // system of the container is a start.
  if (iSystem) {
    starts.Append(iSystem);
  } else if (!iContainer) {
    KELPYLNULL();
    return;
  } else {
    for (int i = 1; i <= iContainer->GetNbSystems(); ++i)
      if (KELZEBSystem* system = iContainer->GetSystem(i)) starts.Append(system);
  }
  // The table is shared by all the starts, since a table per start would let in twice a body
  // reached from two systems.
  KELPYLHashTable seen(KELBodyTableSize);
  KELListPtrKELZEBSystem systems;
  for (int i = 1; i <= starts.Size(); ++i)
    KELZEBGeoUtilities::GetAllZEBSystems(starts[i], systems, ZEBBodyType, &seen);
  for (int i = 1; i <= systems.Size(); ++i) oBodies.Append(static_cast<KELZEBBody*>(systems[i]));
}

// State a modeller object takes once a model uses it.
constexpr int KELUsedByModelState = 7;
constexpr int KELForcedRemoval = 1;
constexpr int KELRemovalMode = 1;
// Sizes of the update marks: a state value, then three pointers.
constexpr int KELStateMarkSize = 4;
constexpr int KELPointerMarkSize = 8;
}  // namespace

int KELZEBGeoIntUtilities::GetPYLFactoryScaleVariable() {
  if (_PYLFactoryScale >= 0) return _PYLFactoryScale;
  if (const char* scale = KELGetEnv("ZEB_PYLFactory_Scale")) _PYLFactoryScale = KELToInt(scale);
  // The mere presence of this variable sets the scale to 1, whatever the other one says: "4" in
  // ZEB_PYLFactory_Scale still ends as 1. Without it, "4" gives 4 and "-3" ends as 0.
  if (KELGetEnv("ZEB_StandardScaleForYKT")) {
    _PYLFactoryScale = 1;
    return 1;
  }
  if (_PYLFactoryScale < 0) _PYLFactoryScale = 0;
  return _PYLFactoryScale;
}

void KELZEBGeoIntUtilities::AddRefPYLGeometry(KELIPYLObject* iObject) {
  if (!iObject) return;
  const int count = KELPYLSpecialAccess::IncUseCount(iObject, 1);
  if (KELZEBSysUtilities::Is_ZEB_Debug_Activated())
    KELPYLOutput::GetOut() << " KELZEBGeoIntUtilities::AddRefPYLGeometry for " << iObject->GetTypeName()
                           << " Tag= " << iObject->GetPersistentTag() << " UseCount= " << count << "\n";
  const bool isBody = iObject->IsATypeOf(KELPYLTypeCode::Body);
  const int state = iObject->GetState();
  // The state decides together with the kind of object: a non-body with a non-zero state is marked
  // as used, a body still at state 0 gets FirstUse on its first count, and the other cases are
  // just counted.
  if (state != 0 && !isBody) {
    iObject->SetState(KELUsedByModelState);
    return;
  }
  if (state == 0 && count == 1 && isBody) static_cast<KELBody*>(iObject)->FirstUse();
}

void KELZEBGeoIntUtilities::ReleasePYLGeometry(KELIPYLObject* iObject, int iMode) {
  if (!iObject) return;
  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Activated();
  if (debug)
    KELPYLOutput::GetOut() << " KELZEBGeoIntUtilities::ReleasePYLGeometry for " << iObject->GetTypeName()
                           << " Tag= " << iObject->GetPersistentTag();
  const int count = KELPYLSpecialAccess::DecUseCount(iObject, 1, false, nullptr);
  // Reaching zero uses is not enough for removal: a plane or cylinder goes in any mode, anything
  // else needs iMode 1. A curve released to zero with iMode 0 stays in its factory.
  const bool removable = iMode == KELForcedRemoval || iObject->IsATypeOf(KELPYLTypeCode::Plane) ||
                         iObject->IsATypeOf(KELPYLTypeCode::Cylinder);
  bool removed = false;
  // The trace is written before the object may be freed.
  if (count == 0 && removable && iObject->GetFactory()) {
    if (debug) KELPYLOutput::GetOut() << " UseCount= " << count;
    removed = iObject->GetFactory()->Remove(iObject, KELRemovalMode);
    if (debug) KELPYLOutput::GetOut() << (removed ? " Removed" : " Kept") << "\n";
    return;
  }
  if (debug) KELPYLOutput::GetOut() << " UseCount= " << count << " Kept" << "\n";
}

int KELZEBGeoIntUtilities::ReadPYLToZEBLinkKey() {
  static const int key = KELGiveUniqueAttributeKey();
  return key;
}

void KELZEBGeoIntUtilities::GetUpdateKeys(int& oStateKey, int& oStateSize, int& oImageKey, int& oImageSize,
                                          int& oOwnerKey, int& oOwnerSize, int& oSourceKey, int& oSourceSize) {
  // Function statics: made once, thread-safely, on first use.
  static const int stateKey = KELGiveUniqueAttributeKey();
  static const int imageKey = KELGiveUniqueAttributeKey();
  static const int ownerKey = KELGiveUniqueAttributeKey();
  static const int sourceKey = KELGiveUniqueAttributeKey();
  oStateKey = stateKey;
  oStateSize = KELStateMarkSize;
  oImageKey = imageKey;
  oImageSize = KELPointerMarkSize;
  oOwnerKey = ownerKey;
  oOwnerSize = KELPointerMarkSize;
  oSourceKey = sourceKey;
  oSourceSize = KELPointerMarkSize;
}

void KELZEBGeoIntUtilities::GetAllZEBBodies(KELZEBGeoContainer* iContainer, KELListPtrKELZEBBody& oBodies,
                                            KELZEBSystem* iSystem) {
  KELGatherBodies(iContainer, iSystem, oBodies);
}

KELZEBBody* KELZEBGeoIntUtilities::FindZEBBody(KELZEBGeoContainer* iContainer, KELBody* iBody, KELZEBSystem* iSystem) {
  if (!iBody) return nullptr;
  KELListPtrKELZEBBody bodies;
  KELGatherBodies(iContainer, iSystem, bodies);
  // Because the search runs backwards, of two bodies wrapping the same modeller body the one
  // gathered last is returned.
  for (int i = bodies.Size(); i >= 1; --i)
    if (bodies[i]->GetPYLBody() == iBody) return bodies[i];
  return nullptr;
}

KELZEBGeometry* KELZEBGeoIntUtilities::FindZEBGeometry(KELZEBGeoContainer* iContainer, KELGeometry* iCell,
                                                       KELZEBSystem* iSystem) {
  if (!iCell) return nullptr;
  KELListPtrKELZEBBody bodies;
  KELGatherBodies(iContainer, iSystem, bodies);
  for (int i = bodies.Size(); i >= 1; --i)
    if (KELZEBGeometry* found = bodies[i]->FindGeometry(iCell)) return found;
  return nullptr;
}

void KELZEBGeoIntUtilities::FindZEBGeometry(KELZEBGeoContainer* iContainer, KELListPtrKELCell& iCells,
                                            KELListPtrKELZEBGeometry& ioGeometries, KELZEBSystem* iSystem) {
  for (int c = 1; c <= iCells.Size(); ++c) {
    KELZEBGeometry* geometry = nullptr;
    if (!iCells[c]) {
      KELPYLNULL();
    } else {
      KELListPtrKELZEBBody bodies;
      KELGatherBodies(iContainer, iSystem, bodies);
      for (int i = bodies.Size(); i >= 1 && !geometry; --i) geometry = bodies[i]->FindGeometry(iCells[c]);
      if (!geometry) KELPYLNULL();
    }
    // A cell without a geometry puts a null in the list, and a value already present is not added
    // again, so positions do not follow iCells. Two cells of geometry G and one unknown cell give
    // G and null, two entries for three cells. Earlier contents stay and count as present.
    if (!ioGeometries.Locate(geometry, 1)) ioGeometries.Append(geometry);
  }
}

void KELZEBGeoIntUtilities::GetPYLCellList(KELListPtrKELZEBGeometry& iGeometries, KELListPtrKELCell& oCells) {
  oCells.RemoveAll(KELCollec::KeepAllocation);
  // One entry goes out for each entry in, null for a null geometry, so the two lists stay aligned
  // by position.
  for (int i = 1; i <= iGeometries.Size(); ++i) oCells.Append(iGeometries[i] ? iGeometries[i]->GetPYLCell() : nullptr);
}

bool KELZEBGeoIntUtilities::GetPYLVertices(KELZEBGeometry* iGeometry, KELVertex*& oFirst, KELVertex*& oSecond) {
  oFirst = oSecond = nullptr;
  KELEdge* edge = iGeometry ? iGeometry->GetPYLEdge() : nullptr;
  // True says that an edge was found, not that its vertices were checked; without an edge both
  // outputs are null.
  if (!edge) return false;
  oFirst = edge->GetStartVertex();
  oSecond = edge->GetEndVertex();
  return true;
}

void KELZEBGeoIntUtilities::ReverseLinkActivation(KELZEBGeoContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return;
  }
  KELListPtrKELZEBBody bodies;
  KELGatherBodies(iContainer, nullptr, bodies);
  for (int i = bodies.Size(); i >= 1; --i) bodies[i]->ReverseLinkActivation();
}

void KELZEBGeoIntUtilities::ReverseLinkDeactivation(KELZEBGeoContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return;
  }
  KELListPtrKELZEBBody bodies;
  KELGatherBodies(iContainer, nullptr, bodies);
  // Activation makes one call per body, whereas this repeats until the body answers false, so the
  // loop relies on that answer coming in the end.
  for (int i = bodies.Size(); i >= 1; --i)
    while (bodies[i]->ReverseLinkDeactivation()) {
    }
}
