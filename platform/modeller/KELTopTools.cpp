/*
 * Finds the shell that holds a face, or one that holds a face bounded by the given cell.
 */
#include "KELTopTools.h"

#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELFace.h"

KELDomain* KELTopTools::GetShell(const KELBody* iBody, const KELCell* iCell, short* oSide) {
  if (!iBody || !iCell) return nullptr;
  std::vector<KELCell*> faces;
  if (iCell->GetDimension() == 2) {
    faces.push_back(const_cast<KELCell*>(iCell));
  } else {
    std::vector<KELCell*> bound;
    iBody->GetBoundCells(iCell, bound);
    for (KELCell* c : bound)
      if (c->GetDimension() == 2) faces.push_back(c);
  }
  for (KELCell* face : faces) {
    short side = 0;
    // The first face held by a domain of dimension 2 decides; when there is none, *oSide is not
    // written.
    KELDomain* domain = iBody->GetDomainOf(face, &side);
    if (domain && domain->GetDimension() == 2) {
      if (oSide) *oSide = side;
      return domain;
    }
  }
  return nullptr;
}
