/*
 * Converts the moved rigid set to its base type, which needs the full class definition included
 * here.
 */
#include "KELZEBGeoConstraintManagerPeer.h"

#include "KEL3DSkVORRigidSet.h"

KELCSRigidSet* KELZEBGeoConstraintManagerPeer::MovedRigidSet(M& iManager) { return iManager._MovedRigidSet; }
