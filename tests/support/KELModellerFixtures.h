// Test bodies built cell by cell through the modeller's public API, with
// real geometry (points, lines, circles, planes, a cylinder, p-lines). Each
// builder makes its objects in the given factory, which owns everything.
#pragma once

#include <array>

class KELBody;
class KELCell;
class KELGeoFactory;
class KELMathAxis;
class KELVolume;

namespace KELFixtures {
// Adds to an unfinished body the cube [x, x + size] x [y, y + size] x
// [z, z + size] as a lump of its own: 8 vertices, 12 edges, 6 faces with one
// outer loop each (oriented outwards; the bottom face against its plane's
// normal), one volume with one shell. Returns the volume.
KELVolume* AddBox(KELBody* ioBody, double iX, double iY, double iZ, double iSize);

// The unit box [0,1]^3: 8 vertices, 12 edges, 6 faces with one outer loop
// each, one volume with one shell, in one lump. Faces oriented outwards.
KELBody* MakeUnitBox(KELGeoFactory* iFactory, bool iComplete = true);
// The unit box without its top face (z = 1) and without a volume: 8
// vertices, 12 edges, 5 faces oriented outwards in one shell.
KELBody* MakeOpenBox(KELGeoFactory* iFactory, bool iComplete = true);
// The square [0,3]^2 of the plane z = 0 with the square hole [1,2]^2: 8
// vertices, 8 edges, one face with an outer and an inner loop, in a shell.
KELBody* MakePlateWithHole(KELGeoFactory* iFactory, bool iComplete = true);
// The rectangle [0,5]x[0,3] of the plane z = 0 with the square holes
// [1,2]^2 and [3,4]x[1,2], in that order: 12 vertices, 12 edges, one face
// with an outer and two inner loops, in a shell.
KELBody* MakePlateWithTwoHoles(KELGeoFactory* iFactory, bool iComplete = true);
// The flank of the cylinder of radius 1 about z between z = 0 and z = 1: 2
// vertices, 3 edges (the two circles and the seam), one face, in a shell.
KELBody* MakeCylinderFlank(KELGeoFactory* iFactory, bool iComplete = true);
// The wire (0,0,0) - (1,0,0) - (1,1,0): 3 vertices, 2 edges.
KELBody* MakeTwoEdgeWire(KELGeoFactory* iFactory, bool iComplete = true);
// The unit boxes [0,1]^3 and [1,2]x[0,1]^2 sharing the face x = 1, each
// volume in a lump of its own: 12 vertices, 20 edges, 11 faces, 2 volumes;
// the shared face is outward for the first volume and inward for the second.
KELBody* MakeTwoBoxesSharingAFace(KELGeoFactory* iFactory, bool iComplete = true);
// Three unit square pages on the spine (0,0,0)-(0,0,1), towards +x, -x and
// +y, each taking the spine with side +1, and a fourth square on the outer
// edge of the +y page, in the plane y = 1; the four faces in one shell,
// each with orientation +1: 10 vertices, 13 edges, 4 faces.
KELBody* MakeBookOfFaces(KELGeoFactory* iFactory, bool iComplete = true);
// The rectangle [0,2]x[0,1] of the plane z = 0 split at x = 1 into two
// square faces, both oriented along +z, sharing the edge (1,0,0)-(1,1,0),
// in one shell: 6 vertices, 7 edges, 2 faces.
KELBody* MakeSplitSquare(KELGeoFactory* iFactory, bool iComplete = true);
// The unit box and the isolated vertex (2,2,2) in a vertex domain.
KELBody* MakeBoxWithIsolatedVertex(KELGeoFactory* iFactory, bool iComplete = true);
// The unit square [0,1]^2 of the plane z = 0 as one face along +z, in a
// shell, and the isolated vertex (2,2,2) in a vertex domain: no volume, so
// a cut around the vertex leaves the face out.
KELBody* MakeSquareWithIsolatedVertex(KELGeoFactory* iFactory);
// The circle of the radius about the frame's origin, in the plane of its
// first two directions, split into two half-circle arcs (angles 0 to pi and
// pi to 2 pi) joined at two vertices, as a wire.
KELBody* MakeSplitCircle(KELGeoFactory* iFactory, const KELMathAxis& iFrame, double iRadius, bool iComplete = true);
// The solid cylinder of radius 1 about z between z = 0 and z = 1: the flank
// of MakeCylinderFlank and the two disks, one volume: 2 vertices, 3 edges,
// 3 faces, all oriented outwards.
KELBody* MakeSolidCylinder(KELGeoFactory* iFactory, bool iComplete = true);
// The unit box with its edge x = 1, z = 1 (along y) rounded by a quarter
// cylinder of the radius, tangent to the top and the x-high face: 10
// vertices, 15 edges, 7 faces, one volume of 1 - r^2 (1 - pi / 4).
KELBody* MakeFilletBox(KELGeoFactory* iFactory, double iRadius, bool iComplete = true);
// The strip [0,count]x[0,1] of the plane z = 0 cut into unit squares, all
// oriented along +z, neighbours sharing the edge x = k from (k,0,0) to
// (k,1,0), in one shell: 2(count+1) vertices, 3 count + 1 edges.
KELBody* MakeStripOfSquares(KELGeoFactory* iFactory, int iCount, bool iComplete = true);
// The cell of the body, of a dimension, whose vertices' mean is at the
// point; null when there is none.
KELCell* CellAt(KELBody* iBody, int iDimension, const std::array<double, 3>& iCentre);
// The square [0,4]^2 of the plane z = 0 with the triangular hole (0,0),
// (2,1), (1,2) touching its corner (0,0): 6 vertices, 7 edges, one face
// with an outer and an inner loop meeting at that corner, in a shell.
KELBody* MakePlateWithCornerHole(KELGeoFactory* iFactory, bool iComplete = true);
}  // namespace KELFixtures

class KELMathPoint;
namespace KELFixtures {
// The prism of height h over the L (0,0) (3,0) (3,1) (1,1) (1,2) (0,2) of
// the plane z = 0, of area 4: 12 vertices, 18 edges, 8 planar faces
// oriented outwards (the bottom face against its plane's normal), one
// volume of 4 h.
KELBody* MakeLPrism(KELGeoFactory* iFactory, double iHeight);
// A body of one isolated vertex at the point.
KELBody* MakePointBody(KELGeoFactory* iFactory, double iX, double iY, double iZ);
// A wire of one straight edge from start (+1) to end (-1).
KELBody* MakeSegment(KELGeoFactory* iFactory, const KELMathPoint& iStart, const KELMathPoint& iEnd);
// The same edge alone in the body, in no domain.
KELBody* MakeLooseSegment(KELGeoFactory* iFactory, const KELMathPoint& iStart, const KELMathPoint& iEnd);
// The square [0,size]^2 of the plane z = 0 as one face along +z, in a shell:
// 4 vertices, 4 edges, 1 face.
KELBody* MakeSquare(KELGeoFactory* iFactory, double iSize);
// The same face alone in the body, in no shell.
KELBody* MakeLooseSquare(KELGeoFactory* iFactory, double iSize);
// The plate with the hole of MakePlateWithHole and the square [1,2]^2
// filling the hole, both along +z, sharing the four edges of the hole, in
// one shell: 8 vertices, 8 edges, 2 faces.
KELBody* MakePlateWithFilledHole(KELGeoFactory* iFactory);
}  // namespace KELFixtures

namespace KELFixtures {
// The square [0,4]^2 of the plane z = 0 less the triangle (0,0) (2,1)
// (1,2), bounded by one outer loop that passes twice through the corner
// (0,0): from it round the square (0,0) (4,0) (4,4) (0,4), then round the
// notch (0,0) (1,2) (2,1) back to it. 6 vertices, 7 edges, one face of
// area 14.5, in a shell.
KELBody* MakePinchedPlate(KELGeoFactory* iFactory);
// The solid cylinder of radius 5 about z between z = 0 and z = 10, its seam
// from (5,0,0) to (5,0,10), its top circle cut at (0,5,10) and (0,-5,10): 4
// vertices, 5 edges, 3 faces, one volume.
KELBody* MakeCylinderOfRadius5(KELGeoFactory* iFactory);
// The solid cone of apex (0,0,4) over the disc of radius 3 of z = 0, its seam
// from the apex to (3,0,0), a degenerate edge at the apex: 2 vertices, 3
// edges, 2 faces, one volume.
KELBody* MakeConeOfRadius3(KELGeoFactory* iFactory);
}  // namespace KELFixtures

namespace KELFixtures {
// The patch of the cylinder about z of the radius between the angles a0
// and a1 and the heights 0 and h, its normal outward, in a shell: 4
// vertices, two arcs, two lines along the axis, each edge with its p-line
// in (r x angle, z), one face.
KELBody* MakeCylinderPatch(KELGeoFactory* iFactory, double iRadius, double iHeight, double iA0, double iA1);
}  // namespace KELFixtures

class KELMathPoint;
namespace KELFixtures {
// The planar quadrilateral with the corners given in order, one face on the
// plane through the first corner spanned by the first two sides, oriented
// along the plane's normal, in a shell: 4 vertices, 4 line edges.
KELBody* MakeQuadrilateral(KELGeoFactory* iFactory, const KELMathPoint* iCorners, bool iComplete = true);
}  // namespace KELFixtures
