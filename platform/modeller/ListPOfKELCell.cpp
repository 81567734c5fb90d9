// The one instantiation of the pointer list of KELCell.
#include "ListPOfKELCell.h"

KEL_DEFINE_LISTPTR(KELCell)
