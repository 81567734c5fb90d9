// The one instantiation of the pointer list of solver rigid-set adapters.
#include "ListPOfKEL3DSkVORRigidSet.h"

KEL_DEFINE_LISTPTR(KEL3DSkVORRigidSet)
