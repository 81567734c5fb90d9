// The modeller's mapping of one body onto another: whether each cell of the
// first has one cell of the second of the same dimension on the same place
// (within the tolerance), one to one, with the boundaries mapped alike.
// Owned by its maker (Remove).
#pragma once

#include <map>

#include "KELGeometricOperator.h"

class KELBody;
class KELCell;

class KELBodiesMapping : public KELGeometricOperator {
 public:
  // After a run: 0 when the first body maps onto the second, 1 when not.
  int GetResult() const { return _Result; }
  // The cell of the second body a cell of the first maps to; null when
  // none (or before a run).
  KELCell* GetImage(const KELCell* iCell) const;

 protected:
  int RunOperator() override;

 private:
  friend KELBodiesMapping* CreateBodiesMapping(KELBody*, KELBody*, const void*);
  KELBodiesMapping(KELBody* iFirst, KELBody* iSecond);
  bool Matches(const KELCell* iCell, const KELCell* iOther) const;

  KELBody* _First;
  KELBody* _Second;
  int _Result = 1;
  std::map<const KELCell*, KELCell*> _Images;  // first body's cell -> second's
};

// The mapping of iFirst onto iSecond, in iFirst's factory, at its
// resolution until a tolerance is set; no option is known (iOption must be
// null). Null with the soft assertion for a missing body or an option.
KELBodiesMapping* CreateBodiesMapping(KELBody* iFirst, KELBody* iSecond, const void* iOption);
