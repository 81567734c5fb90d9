// The modeller's light topological fill: one face bounded by a closed wire
// made of the edges of several edge bodies. Made by
// KELCreateTopologicalFillLight and deleted by its maker; the result body is
// the factory's.
#pragma once

#include "KELTopOperator.h"

class KELBody;
class KELGeoFactory;
class KELTopologicalFillExt;

class KELTopologicalFill : public KELTopOperator {
 public:
  ~KELTopologicalFill() override;

  // 1: the face is bounded by the given edges themselves (their images when
  // they had to share a vertex); 0: the fill may bound it by edges of its
  // own. The journal of the top data names each given edge's image (23) or
  // the edge kept (27).
  void SetKeepGivenEdges(int iKeep);

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();

 private:
  friend KELTopologicalFill* KELCreateTopologicalFillLight(KELGeoFactory*, KELTopData*, int, KELBody**, void*);
  KELTopologicalFill(KELGeoFactory* iFactory, KELTopData* iTopData, KELTopologicalFillExt* iExtensible);
  KELTopologicalFillExt* _Fill;  // the implementation, held through the base
};

// The iNbBodies edge bodies, in wire order, each with one domain of one edge
// with its orientation in the wire. A wire planar within the resolution
// gives a planar face; any other a filled (plate) surface. Run answers
// non-zero, with no result, for an open wire, a self-crossing wire, a failed
// fill or a boundary farther than the resolution from the surface. Null,
// with the soft assertion, for a null factory, no body or a null body;
// iUnused must be null.
KELTopologicalFill* KELCreateTopologicalFillLight(KELGeoFactory* iFactory, KELTopData* iTopData, int iNbBodies,
                                                  KELBody** iBodies, void* iUnused);
