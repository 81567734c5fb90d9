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
// A body of planar faces, each given by its loop of point indexes (counter-clockwise seen
// from outside); edges are shared by their end points. Closed: one volume; otherwise one
// shell. Completed.
KELBody* MakePolyhedron(KELGeoFactory* iFactory, const std::vector<std::array<double, 3>>& iPoints,
                        const std::vector<std::vector<int>>& iFaces, bool iClosed);
// The square pyramid of base (0,0,0), (1,0,0), (1,1,0), (0,1,0) and apex (0.5,0.5,1), closed.
KELBody* MakeSquarePyramid(KELGeoFactory* iFactory);
// The same with the base edge of y = 0 split at (0.5,0,0).
KELBody* MakeSplitBasePyramid(KELGeoFactory* iFactory);
// The open fan around the origin: the quadrilateral (0,0,0), (1,0,0), (1,1,0), (0,1,0) and
// the triangles of x = 0 and y = 0 reaching (0,0,1).
KELBody* MakeQuadFan(KELGeoFactory* iFactory);
// The unit box whose face x = 1 is cut into the halves y < 0.5 and y > 0.5 by the edge
// (1,0.5,0) - (1,0.5,1), closed: 10 vertices, 15 edges, 7 faces.
KELBody* MakeBoxWithSplitSide(KELGeoFactory* iFactory);
}  // namespace KELFixtures
