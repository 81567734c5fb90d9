// The modeller's minimum distance between two domains of bodies: the
// nearest points (made in the domains' factory, for the caller to remove)
// and the nearest cells, a vertex or an edge of each domain. Owned by its
// maker (Remove).
#pragma once

#include "KELGeometricOperator.h"

class KELCell;
class KELDomain;
class KELGeometry;
class KELTopData;

class KELDistanceBodyBodyLight : public KELGeometricOperator {
 public:
  // After a successful run: the distance, the nearest point on each domain
  // (on the edge's curve, with its parameter, when it lies inside an edge;
  // a cartesian point otherwise) and the cell of each domain that holds it.
  double GetDistance() const { return _Distance; }
  KELGeometry* GetPoint(int iDomain) const { return iDomain == 1 ? _Points[0] : iDomain == 2 ? _Points[1] : nullptr; }
  KELCell* GetCell(int iDomain) const { return iDomain == 1 ? _Cells[0] : iDomain == 2 ? _Cells[1] : nullptr; }

 protected:
  int RunOperator() override;

 private:
  friend KELDistanceBodyBodyLight* KELCreateDistanceBodyBodyLight(KELTopData*, KELDomain*, KELDomain*, int, int,
                                                                  int);
  KELDistanceBodyBodyLight(KELGeoFactory* iFactory, KELTopData* iTopData, KELDomain* iFirst, KELDomain* iSecond);

  KELDomain* _Domains[2];
  double _Distance = -1.0;
  KELGeometry* _Points[2] = {nullptr, nullptr};  // made by the last run, the factory's
  KELCell* _Cells[2] = {nullptr, nullptr};
};

// The values the library passes are type 2, mode 2 and skill 1; other
// values, a null domain or domains of two factories give null (soft
// assertion).
KELDistanceBodyBodyLight* KELCreateDistanceBodyBodyLight(KELTopData* iTopData, KELDomain* iFirst, KELDomain* iSecond,
                                                         int iType, int iMode, int iSkill);
