// A modeller vertex: a 0-cell on a point geometry. Owned by its factory.
#pragma once

#include "KELCell.h"

class KELVertex : public KELCell {
 public:
  KELGeometry* GetPoint() const { return _Point; }
  void SetPoint(KELGeometry* iPoint);
  KELGeometry* GetGeometry(int iMode = 0) const override;
  void GetLinks(std::vector<Link>& oLinks) const override;
  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

 private:
  friend class KELBody;
  KELVertex(KELGeoFactory* iFactory, KELGeometry* iPoint);
  ~KELVertex() override;
  KELGeometry* _Point;  // a point object of the same factory, or null
};
