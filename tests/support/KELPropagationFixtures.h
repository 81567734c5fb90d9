// Bodies for the propagation rules of the constrained drag. Each builder makes its objects
// in the given factory, which owns everything.
#pragma once

#include <array>
#include <vector>

class KELBody;
class KELGeoFactory;

namespace KELFixtures {
// The strip of three unit squares of z = 0 (MakeStripOfSquares) with no surface on any
// face: three faces of kind 8 in a row, neighbours sharing the edges x = 1 and x = 2;
// 8 vertices, 10 edges, one shell.
KELBody* MakeFreeFormStrip(KELGeoFactory* iFactory);
// The open unit box (MakeOpenBox) with no surface on its four side faces: four faces of
// kind 8 adjacent in a ring, on the planar bottom (z = 0, kind 5); 8 vertices, 12 edges.
KELBody* MakeFreeFormRing(KELGeoFactory* iFactory);
// The unit box (MakeUnitBox) whose top face (z = 1) lies on a flat bilinear spline
// surface over [0,1]^2 at z = 1: one face of kind 10 among five planes; 8 vertices,
// 12 edges, one volume.
KELBody* MakeBoxWithSplineTop(KELGeoFactory* iFactory);
// Takes the surface off each face of the body, not yet completed, whose vertices' mean is
// one of the points.
void RemoveSurfaces(KELBody* iBody, const std::vector<std::array<double, 3>>& iCentres);
}  // namespace KELFixtures
