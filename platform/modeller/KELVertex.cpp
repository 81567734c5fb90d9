/*
 * Keeps a vertex's point and the record of it as a part in step.
 */
#include "KELVertex.h"

KELVertex::KELVertex(KELGeoFactory* iFactory, KELGeometry* iPoint)
    : KELCell(iFactory, KELPYLTypeCode::Vertex, 0), _Point(iPoint) {
  TakePart(_Point);
}

KELVertex::~KELVertex() = default;

void KELVertex::SetPoint(KELGeometry* iPoint) {
  CheckEditable();
  // ReplacePart needs the old point as well as the new one, so _Point is overwritten only
  // afterwards.
  ReplacePart(_Point, iPoint);
  _Point = iPoint;
}

KELGeometry* KELVertex::GetGeometry(int) const { return _Point; }

void KELVertex::GetLinks(std::vector<Link>&) const {}

void KELVertex::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  if (_Point) oParts.push_back(_Point);
}
