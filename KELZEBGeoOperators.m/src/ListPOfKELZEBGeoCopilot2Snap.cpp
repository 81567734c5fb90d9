// The one instantiation of the pointer list of snaps of the snapping assistant.
#include "ListPOfKELZEBGeoCopilot2Snap.h"

KEL_DEFINE_LISTPTR(KELZEBGeoCopilot2Snap)
