// Open shells whose faces meet smoothly or at a chosen angle, built cell by
// cell for the tangency questions. Each builder makes its objects in the
// given factory, which owns everything.
#pragma once

class KELBody;
class KELGeoFactory;

namespace KELFixtures {
// A strip across y in [0, 1] whose profile in the xz plane runs
// (-1,-1) - (-1,0) - (0,0) - (1,1) - (1,2): a wall x = -1 meeting the floor
// z = 0 at a right angle, the floor, a quarter cylinder of radius 1 about
// the line x = 0, z = 1 tangent to the floor, and a wall x = 1 tangent to
// the cylinder. 10 vertices, 13 edges (the two arcs circles), 4 faces in
// that order, normals on the side of the cylinder's axis.
KELBody* MakeFilletStrip(KELGeoFactory* iFactory);
// Two unit squares hinged along the y axis: z = 0 for x in [-1, 0], and the
// other turned up by iDeviation about it; the edges along x at y = 0 meet
// at the origin at pi - iDeviation. 6 vertices, 7 edges, 2 faces.
KELBody* MakeHingedPlates(KELGeoFactory* iFactory, double iDeviation);
// The square [0,3]^2 of the plane z = 0 with the square hole [1,2]^2, and
// the square face filling the hole on the hole's own edges: 8 vertices, 8
// edges, 2 faces (the plate first) in one shell.
KELBody* MakeFilledPlate(KELGeoFactory* iFactory);
}  // namespace KELFixtures
