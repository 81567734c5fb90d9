// The implementation side of the extract operator: for now the computation
// of a partial modeller body that extraction, copy/paste and deletion share.
// Static; owns nothing. The partial body belongs to the body's factory.
#pragma once

#include "KELRawCollint.h"
#include "ListPOfKELCell.h"

class KELBody;

class KELZEBGeoExtractExt {
 public:
  // A new modeller body of the picked cells of the body (its faces as
  // domains, then the picked edges and vertices not in them). The body
  // itself when nothing is picked; null (soft assertion) for a null body or
  // when no factory can be had. Each given output is emptied first: the
  // faces of the body bordering the picked region, the flat (edge, face)
  // pairs along it with one side value per pair, and the same for the
  // picked faces along the region's edges.
  static KELBody* ComputePartialPYLBody(KELBody* iBody, KELListPtrKELCell& iSelection,
                                        KELListPtrKELCell* oFacesLeft, KELListPtrKELCell* oPairsLeft,
                                        KELRawCollint* oSides, KELListPtrKELCell* oFacesTaken,
                                        KELListPtrKELCell* oPairsTaken);
};
