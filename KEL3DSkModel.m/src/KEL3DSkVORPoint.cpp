/*
 * Gives a point's coordinates from the sketch vertex when the adapter holds one, otherwise from
 * the ZEB geometry, leaving the outputs untouched when the chosen source has no point.
 */
#include "KEL3DSkVORPoint.h"

#include "KEL3DSkVORTools.h"
#include "KELMathPoint.h"
#include "KELPYLnull.h"
#include "KELZEBGeoIntUtilities.h"

using namespace KEL3DSkVORTools;

void KEL3DSkVORPoint::GetCoord(double& oX, double& oY, double& oZ) {
  KELMathPoint point;
  if (_Cell) {
    if (!VertexPoint(_Cell, point)) return;
  } else if (!KELZEBGeoIntUtilities::GetMathPoint(_ZEBGeometry, point)) {
    KELPYLNULL();
    return;
  }
  Write(point, oX, oY, oZ);
}

KELVertex* KEL3DSkVORPoint::GetPYLVertex() const { return PYLVertexOf(_ZEBGeometry); }
