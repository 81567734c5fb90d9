// A modeller body: the cells of all dimensions that make it up. Owned by its
// factory; the cells are the factory's too.
#pragma once

#include <vector>

#include "KELIPYLObject.h"

class KELBody : public KELIPYLObject {
 public:
  // Number of cells of the dimension, or of all dimensions for -1.
  int GetNbCells(int iDimension = -1) const;
  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

 protected:
  friend class KELGeoFactory;
  explicit KELBody(KELGeoFactory* iFactory);
  ~KELBody() override;

 private:
  std::vector<KELIPYLObject*> _Cells;  // not owned: the factory owns them
};
