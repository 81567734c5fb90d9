// The one instantiation of the pointer list of sketch cells of any dimension.
#include "ListPOfKEL3DSkCell.h"

KEL_DEFINE_LISTPTR(KEL3DSkCell)
