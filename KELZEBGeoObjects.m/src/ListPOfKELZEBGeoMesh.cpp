// The one instantiation of the pointer list of model meshes.
#include "ListPOfKELZEBGeoMesh.h"

KEL_DEFINE_LISTPTR(KELZEBGeoMesh)
