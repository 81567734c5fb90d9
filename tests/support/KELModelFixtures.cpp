/*
 * Walks the body's atoms from null to null and keeps, in that order, the points of those
 * GetMathPoint succeeds on, skipping the rest.
 */
#include "KELModelFixtures.h"

#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

std::vector<KELMathPoint> VertexPoints(KELZEBBody* iBody) {
  std::vector<KELMathPoint> points;
  for (KELZEBAtom* atom = iBody->GetNextAtom(nullptr); atom; atom = iBody->GetNextAtom(atom)) {
    KELMathPoint point;
    if (KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELZEBGeometry*>(atom), point)) points.push_back(point);
  }
  return points;
}
