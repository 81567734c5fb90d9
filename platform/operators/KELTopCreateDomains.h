// The modeller's domain tool: groups cells of one dimension of a body into
// its connected domains (lumps of volumes, shells of faces, wires of edges
// joined through their boundary cells; one domain per isolated vertex) and
// adds them to the body. Owned by its maker (delete); the domains are the
// body's.
#pragma once

#include <vector>

#include "KELGeometricOperator.h"
#include "KELRawCollint.h"
#include "ListPOfKELCell.h"
#include "ListPOfKELDomain.h"

class KELBody;
class KELTopData;

class KELTopCreateDomains : public KELGeometricOperator {
 protected:
  int RunOperator() override;

 private:
  friend KELTopCreateDomains* KELCreateTopCreateDomains(KELBody*, KELListPtrKELCell&, KELRawCollint&,
                                                        KELListPtrKELDomain&, KELTopData*);
  KELTopCreateDomains(KELBody* iBody, KELListPtrKELCell& iCells, KELRawCollint& iOrientations,
                      KELListPtrKELDomain& oDomains, KELTopData* iTopData);

  // The orientations of a group of faces (positions in the cells) given one
  // orientation for all: agreeing across the edges two of them share, and
  // pointing out of what they enclose when they close.
  void OrientShells(const std::vector<int>& iGroup, std::vector<short>& ioOrientations) const;

  KELBody* _Body;
  KELListPtrKELCell& _Cells;         // the caller's, read at the run
  KELRawCollint& _Orientations;      // one per cell, or one for all, or none (all 1)
  KELListPtrKELDomain& _Domains;     // the caller's, receives the domains made
};

// Null with the soft assertion for a missing body or topological data.
KELTopCreateDomains* KELCreateTopCreateDomains(KELBody* iBody, KELListPtrKELCell& iCells,
                                               KELRawCollint& iOrientations, KELListPtrKELDomain& oDomains,
                                               KELTopData* iTopData);
