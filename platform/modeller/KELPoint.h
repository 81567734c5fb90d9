// A modeller point (the point of a vertex): its coordinates and its
// representations on edge curves and surfaces, which must all be the same
// place. Owned by its factory; it holds its representations as parts.
#pragma once

#include <vector>

#include "KELGeometry.h"
#include "KELMathPoint.h"

class KELEdgeCurve;
class KELPointOnEdgeCurve;
class KELPointOnSurface;
class KELSurface;

class KELPoint : public KELGeometry {
 public:
  // The coordinates when given, else those of the first representation.
  // False for an empty point.
  bool GetMathPoint(KELMathPoint& oPoint) const;
  bool HasCoordinates() const { return _HasCoordinates; }
  void SetCoordinates(const KELMathPoint& iPoint);

  // Adds a representation (a point on an edge curve or on a surface of the
  // same factory). False with the soft assertion for another object, one
  // already there, or one farther from the point than the resolution.
  bool AddRepresentation(KELGeometry* iRepresentation);
  const std::vector<KELGeometry*>& GetRepresentations() const { return _Representations; }
  // The representation on an edge curve, on a surface; null when none.
  KELPointOnEdgeCurve* GetPointOnEdgeCurve(const KELEdgeCurve* iEdgeCurve) const;
  KELPointOnSurface* GetPointOnSurface(const KELSurface* iSurface) const;

  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

 private:
  friend class KELGeoFactory;
  explicit KELPoint(KELGeoFactory* iFactory);
  ~KELPoint() override;

  bool _HasCoordinates;                        // _Coordinates is set
  KELMathPoint _Coordinates;                   // cartesian representation
  std::vector<KELGeometry*> _Representations;  // held, in the order added
};
