#include "KELBody.h"

KELBody::KELBody(KELGeoFactory* iFactory) : KELIPYLObject(iFactory, KELPYLTypeCode::Body) {}

KELBody::~KELBody() = default;

int KELBody::GetNbCells(int iDimension) const {
  if (iDimension < 0) return static_cast<int>(_Cells.size());
  // Cell codes below the generic cell code are numbered by dimension.
  int count = 0;
  for (const KELIPYLObject* cell : _Cells)
    if (KELPYLTypeCode::CellDimension(cell->GetTypeCode()) == iDimension) ++count;
  return count;
}

void KELBody::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  oParts.insert(oParts.end(), _Cells.begin(), _Cells.end());
}
