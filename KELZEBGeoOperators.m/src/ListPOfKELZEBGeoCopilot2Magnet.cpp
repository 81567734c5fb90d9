// The one instantiation of the pointer list of magnets of the snapping assistant.
#include "ListPOfKELZEBGeoCopilot2Magnet.h"

KEL_DEFINE_LISTPTR(KELZEBGeoCopilot2Magnet)
