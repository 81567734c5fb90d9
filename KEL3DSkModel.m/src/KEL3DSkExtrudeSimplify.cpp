// What an extrusion leaves redundant: the swept cell when its boundary
// allows, and the cells around it, merged with their neighbours.
#include "KEL3DSkExtrude.h"
#include "KELPYLnull.h"

void KEL3DSkExtrude::Simplify(unsigned char) {
  if (!_SimplifyResult || _CellsToExtrude.Size() != 1) return;
  KEL3DSkCell* cell = _CellsToExtrude[1];
  if (!cell) return;
  // The sketch simplification is not available in this build: the option
  // is refused and the result stays as exported.
  KELPYLNULL();
}

void KEL3DSkExtrude::CheckPotentialTransversalEdges(KEL3DSkCell*, KELListPtrKEL3DSkCell&, KELListPtrKEL3DSkEdge&,
                                                    KELListPtrKEL3DSkVertex&, KELListPtrKEL3DSkCell&) {}
