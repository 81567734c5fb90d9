/*
 * Builds bodies of known shape, from a single point to solids, for tests to work on. The helpers
 * go upwards: vertices, edges on them, faces whose edges carry p-curves on the surface, then a
 * shell, wire or lump added to the body. Cells are joined by sharing pointers, so two faces meet
 * along an edge when both loops name the same edge, usually with opposite sides. Finish comes last
 * and completes the body if the caller wants that. CellAt goes the other way and finds a cell of a
 * body by its place.
 */
#include "KELModellerFixtures.h"

#include <array>
#include <map>
#include <set>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "KELBody.h"
#include "KELCircle.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPCircle.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELPoint.h"
#include "KELSurParam.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
// Descriptors of the body domains, as the modeller's own calls make them.
constexpr short KELDescriptor = 3;
// MakeCylinderPatch passes the same value as a literal 3, so a change here must be made there too.
constexpr int KELBodyDomainMode = 3;
// A full turn in radians. On the cylinders here U is an arc length, so this is multiplied by the
// radius before it becomes a U value.
constexpr double KELFullTurn = 2.0 * std::numbers::pi;

using Uses = std::vector<std::pair<KELEdge*, short>>;

// The cast relies on the vertex standing on a KELPoint, as those made through CreatePoint do.
KELMathPoint PointOf(const KELVertex* iVertex) {
  KELMathPoint point;
  static_cast<const KELPoint*>(iVertex->GetPoint())->GetMathPoint(point);
  return point;
}

// Makes a new vertex at every call, even at a place already taken. Edges that should be connected
// must therefore be given the same vertex pointer, not equal coordinates.
KELVertex* MakeVertex(KELBody* ioBody, double iX, double iY, double iZ) {
  return ioBody->CreateVertex(ioBody->GetFactory()->CreatePoint(iX, iY, iZ));
}

// A straight edge from a to b, its parameter the distance from a.
KELEdge* MakeLineEdge(KELBody* ioBody, KELVertex* iA, KELVertex* iB) {
  KELLine* line = ioBody->GetFactory()->CreateLine(PointOf(iA), PointOf(iB));
  KELEdge* edge = ioBody->CreateEdge();
  edge->SetGeometry(line, 1);
  // Side 1 marks the start and -1 the end, with parameters rising from 0 to the length; an edge
  // from (0,0,0) to (3,0,0) ends at 3.
  edge->AddVertex(iA, 1, 0.0);
  edge->AddVertex(iB, -1, PointOf(iA).DistanceTo(PointOf(iB)));
  return edge;
}

// A face of a plane with its loops (the first outer), each edge with a
// p-line from its start to its end in the plane's parameters.
KELFace* MakePlanarFace(KELBody* ioBody, const KELMathPlane& iPlane, short iSense, const std::vector<Uses>& iLoops) {
  KELGeoFactory* factory = ioBody->GetFactory();
  KELPlane* plane = factory->CreatePlane(iPlane);
  KELFace* face = ioBody->CreateFace();
  face->SetSurface(plane, iSense);
  // Gives a vertex its plane parameters by projection. The vertices should lie in the plane, as
  // the projection drops any distance from it.
  auto param = [&](const KELVertex* iVertex) {
    double u = 0.0, v = 0.0;
    iPlane.Project(PointOf(iVertex), &u, &v);
    return KELSurParam(u, v, plane);
  };
  for (size_t l = 0; l < iLoops.size(); ++l) {
    // The order of the loops carries meaning: index 0 is the outer boundary and the later ones are
    // holes. Swapping them would turn a hole into the outline.
    KELDomain* loop = ioBody->CreateLoop(l == 0 ? KELLoopOuter : KELLoopInner);
    face->AddLoop(loop);
    // The p-line follows the edge from start to end even when the side is -1, so direction in the
    // loop is told by the side alone. A p-line also means that the edges must be straight; faces
    // with arcs go through MakeFaceOf.
    for (const auto& [edge, side] : iLoops[l])
      face->AddEdge(loop, edge, side,
                    factory->CreatePLine(plane, param(edge->GetStartVertex()), param(edge->GetEndVertex())));
  }
  return face;
}

// Built once and shared by the builders that work in z = 0. Its normal is x cross y, the positive
// z direction, so loops that run counter-clockwise seen from above fit a sense of 1.
const KELMathPlane& XYPlane() {
  static const KELMathPlane plane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  return plane;
}

// The face belongs to a domain of the body only after this step; MakeLooseSquare leaves it out on
// purpose of its shape.
void AddShellOf(KELBody* ioBody, KELFace* iFace) {
  KELDomain* shell = ioBody->CreateShell();
  shell->AddCell(iFace, 1);
  ioBody->AddDomain(shell, KELBodyDomainMode);
}

// The face of the square [0,3]^2 of the plane z = 0 with the hole [1,2]^2;
// the hole's edges, counter-clockwise, go to oHole.
KELFace* AddPlateWithHole(KELBody* ioBody, std::array<KELEdge*, 4>& oHole) {
  const double outer[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  const double inner[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  std::array<KELVertex*, 4> o{}, i{};
  for (int k = 0; k < 4; ++k) {
    o[k] = MakeVertex(ioBody, outer[k][0], outer[k][1], 0.0);
    i[k] = MakeVertex(ioBody, inner[k][0], inner[k][1], 0.0);
  }
  Uses outerLoop, innerLoop;
  for (int k = 0; k < 4; ++k) {
    outerLoop.emplace_back(MakeLineEdge(ioBody, o[k], o[(k + 1) % 4]), 1);
    // The hole's edges are made counter-clockwise although the plate uses them backwards. That
    // lets MakePlateWithFilledHole take the same edges with side 1 for the face that fills the
    // hole.
    oHole[k] = MakeLineEdge(ioBody, i[k], i[(k + 1) % 4]);
  }
  // The hole runs the other way round, as a chain.
  for (int k = 3; k >= 0; --k) innerLoop.emplace_back(oHole[k], -1);
  return MakePlanarFace(ioBody, XYPlane(), 1, {outerLoop, innerLoop});
}

// Without iComplete the body is returned still open, so the caller can add to it and complete it
// later. Builders call this after the last domain has been added.
KELBody* Finish(KELBody* ioBody, bool iComplete) {
  if (iComplete) ioBody->Completed(true, "", 0);
  return ioBody;
}

// The volume as a lump of its own.
KELVolume* AddLumpOf(KELBody* ioBody, KELVolume* iVolume) {
  // A domain of dimension 3 holding the one volume. Calling this for two volumes gives two lumps,
  // even when the volumes share a face.
  KELDomain* lump = ioBody->CreateDomain(3, KELDescriptor, KELDescriptor);
  lump->AddCell(iVolume, 1);
  ioBody->AddDomain(lump, KELBodyDomainMode);
  return iVolume;
}
}  // namespace

namespace {
// Cells of boxes that may share corners, edges and faces, found by place.
struct BoxCells {
  // Keys are compared exactly, without a tolerance. Corners 0.0 + 1.0 and 1.0 + 0.0 meet, but 0.1
  // + 0.2 and 0.3 differ in their last bits and would give two vertices.
  std::map<std::array<double, 3>, KELVertex*> Vertices;
  // The pair is ordered, start then end. The edge table of AddBoxTo runs towards growing x, y or
  // z, so two boxes ask for a shared edge with the same key.
  std::map<std::pair<KELVertex*, KELVertex*>, KELEdge*> Edges;
  // A set of corners has no order, so a face is found again whichever way the second box goes
  // round it.
  std::map<std::set<KELVertex*>, KELFace*> Faces;
};

// Open, the box has no top face and no volume: its five faces make a shell
// of the body.
KELVolume* AddBoxTo(KELBody* ioBody, double iX, double iY, double iZ, double iSize, BoxCells& ioCells,
                    bool iOpen = false) {
  // Vertex i sits at the corner (i&1, (i>>1)&1, (i>>2)&1).
  std::array<KELVertex*, 8> v{};
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the low or high end along each axis: i = 5 is binary 101, so it sits at
    // x + size, y, z + size.
    const std::array<double, 3> at{iX + iSize * (i & 1), iY + iSize * ((i >> 1) & 1), iZ + iSize * ((i >> 2) & 1)};
    // Looking up an absent corner inserts a null pointer, and the reference lets the new vertex be
    // stored in that same slot. Edges and faces below are handled the same way.
    KELVertex*& vertex = ioCells.Vertices[at];
    if (!vertex) vertex = MakeVertex(ioBody, at[0], at[1], at[2]);
    v[i] = vertex;
  }
  // The 12 edges as vertex pairs: 4 along x, 4 along y, 4 along z.
  const int ends[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  std::array<KELEdge*, 12> e{};
  for (int i = 0; i < 12; ++i) {
    // The index i of an edge follows the table above, and the face table refers to edges by these
    // numbers.
    KELEdge*& edge = ioCells.Edges[{v[ends[i][0]], v[ends[i][1]]}];
    if (!edge) edge = MakeLineEdge(ioBody, v[ends[i][0]], v[ends[i][1]]);
    e[i] = edge;
  }
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const KELMathPoint low(iX, iY, iZ);
  // One side of the box. The plane's normal may point into the box; Sense is then -1, and the edge
  // order still goes round the outward normal.
  struct FaceData {
    KELMathPlane Plane;  // its first x second direction is the plane's normal
    short Sense;         // of the face on the plane
    int Edges[4][2];     // (edge, side) around the outward normal
  };
  // Taking z low as an example: x cross y points up into the box, so the sense is -1. Its edges 4,
  // 1, 5 and 0 with their sides visit corners 0, 2, 3, 1 and 0 again, which is counter-clockwise
  // seen from below.
  const FaceData faces[6] = {
      {KELMathPlane(low, x, y), -1, {{4, 1}, {1, 1}, {5, -1}, {0, -1}}},                                   // z low
      {KELMathPlane(KELMathPoint(iX, iY, iZ + iSize), x, y), 1, {{2, 1}, {7, 1}, {3, -1}, {6, -1}}},      // z high
      {KELMathPlane(low, x, z), 1, {{0, 1}, {9, 1}, {2, -1}, {8, -1}}},                                    // y low
      {KELMathPlane(KELMathPoint(iX, iY + iSize, iZ), z, x), 1, {{10, 1}, {3, 1}, {11, -1}, {1, -1}}},    // y high
      {KELMathPlane(low, z, y), 1, {{8, 1}, {6, 1}, {10, -1}, {4, -1}}},                                   // x low
      {KELMathPlane(KELMathPoint(iX + iSize, iY, iZ), y, z), 1, {{5, 1}, {11, 1}, {7, -1}, {9, -1}}},     // x high
  };
  KELVolume* volume = iOpen ? nullptr : ioBody->CreateVolume();
  KELDomain* shell = ioBody->CreateShell();
  // The shell joins the volume before any face is added, since AddFace names both the shell and
  // the face.
  if (volume) volume->AddShell(shell);
  for (const FaceData& f : faces) {
    // Entry 1 is the z high side, recognised by its address in the table. Reordering the table
    // would leave out a different side.
    if (iOpen && &f == &faces[1]) continue;
    std::set<KELVertex*> corners;
    // Four edges give eight ends, and the set keeps the four distinct corners.
    for (const auto& use : f.Edges) corners.insert({e[use[0]]->GetStartVertex(), e[use[0]]->GetEndVertex()});
    KELFace*& face = ioCells.Faces[corners];
    // A face met again is the other box's: its outward normal is this
    // box's inward one.
    short side = -1;
    // An empty slot means no earlier box has this side yet, so the face is made here and its
    // outward normal is the box's own.
    if (!face) {
      Uses loop;
      for (const auto& use : f.Edges) loop.emplace_back(e[use[0]], static_cast<short>(use[1]));
      face = MakePlanarFace(ioBody, f.Plane, f.Sense, {loop});
      side = 1;
    }
    if (volume)
      volume->AddFace(shell, face, side);
    else
      shell->AddCell(face, side);
  }
  // An open box hangs its shell directly on the body and returns null, while a closed one reaches
  // the body through the lump of its volume.
  if (!volume) ioBody->AddDomain(shell, KELBodyDomainMode);
  return volume ? AddLumpOf(ioBody, volume) : nullptr;
}
}  // namespace

namespace KELFixtures {
// The cells found by place last for this call alone. Two boxes added by separate calls share
// nothing, even if they touch; MakeTwoBoxesSharingAFace keeps one BoxCells for both instead.
KELVolume* AddBox(KELBody* ioBody, double iX, double iY, double iZ, double iSize) {
  BoxCells cells;
  return AddBoxTo(ioBody, iX, iY, iZ, iSize, cells);
}

KELBody* MakeTwoBoxesSharingAFace(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  BoxCells cells;
  AddBoxTo(body, 0.0, 0.0, 0.0, 1.0, cells);
  // The second box finds the four corners, four edges and one face at x = 1 already there. The
  // body ends with 12 vertices, 20 edges, 11 faces and two lumps, and the common face is used with
  // side 1 by the first volume and -1 by the second.
  AddBoxTo(body, 1.0, 0.0, 0.0, 1.0, cells);
  return Finish(body, iComplete);
}

KELBody* MakeUnitBox(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  AddBox(body, 0.0, 0.0, 0.0, 1.0);
  return Finish(body, iComplete);
}

KELBody* MakeOpenBox(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  BoxCells cells;
  // Leaving out the top gives a shell of five faces. The four edges at z = 1 then bound one face
  // each and form the rim of the opening.
  AddBoxTo(body, 0.0, 0.0, 0.0, 1.0, cells, true);
  return Finish(body, iComplete);
}

KELBody* MakePlateWithHole(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // The hole's edges are needed by AddPlateWithHole's other caller and are dropped here.
  std::array<KELEdge*, 4> hole{};
  AddShellOf(body, AddPlateWithHole(body, hole));
  return Finish(body, iComplete);
}

KELBody* MakePlateWithTwoHoles(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // The first square is the outline, 5 by 3, and the other two are holes of side 1. All three are
  // listed counter-clockwise; the loop below reverses the holes.
  const double squares[3][4][2] = {{{0, 0}, {5, 0}, {5, 3}, {0, 3}},
                                   {{1, 1}, {2, 1}, {2, 2}, {1, 2}},
                                   {{3, 1}, {4, 1}, {4, 2}, {3, 2}}};
  std::vector<Uses> loops(3);
  for (int l = 0; l < 3; ++l) {
    std::array<KELVertex*, 4> v{};
    for (int k = 0; k < 4; ++k) v[k] = MakeVertex(body, squares[l][k][0], squares[l][k][1], 0.0);
    std::array<KELEdge*, 4> e{};
    // For a hole these edges are taken as 3, 2, 1, 0 with side -1, so that each ends where the
    // next begins.
    for (int k = 0; k < 4; ++k) e[k] = MakeLineEdge(body, v[k], v[(k + 1) % 4]);
    // Holes run the other way round, as chains.
    for (int k = 0; k < 4; ++k) loops[l].emplace_back(l == 0 ? e[k] : e[3 - k], l == 0 ? 1 : -1);
  }
  const KELMathPlane plane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  AddShellOf(body, MakePlanarFace(body, plane, 1, loops));
  return Finish(body, iComplete);
}

KELBody* MakeCylinderFlank(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const double radius = 1.0, height = 1.0;
  // The surface covers just the height of the face, from 0 to 1, unlike the one of
  // MakeSolidCylinder, which reaches far beyond it.
  KELCylinder* cylinder =
      iFactory->CreateCylinder(KELMathAxis(KELMathPoint(0, 0, 0), x, y, z), radius, 0.0, height, 0.0, KELFullTurn);
  KELVertex* bottom = MakeVertex(body, radius, 0.0, 0.0);
  KELVertex* top = MakeVertex(body, radius, 0.0, height);
  // A full circle starts and ends on one vertex, which must lie at angle 0, on the positive x
  // side, to agree with parameter 0.
  auto circle = [&](KELVertex* iVertex, double iZ) {
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(iFactory->CreateCircle(KELMathAxis(KELMathPoint(0, 0, iZ), x, y, z), radius, 0.0, KELFullTurn), 1);
    edge->AddVertex(iVertex, 1, 0.0);
    edge->AddVertex(iVertex, -1, KELFullTurn);
    return edge;
  };
  KELEdge* lower = circle(bottom, 0.0);
  KELEdge* upper = circle(top, height);
  KELEdge* seam = MakeLineEdge(body, bottom, top);
  KELFace* face = body->CreateFace();
  face->SetSurface(cylinder, 1);
  KELDomain* loop = body->CreateLoop(KELLoopOuter);
  face->AddLoop(loop);
  // Around the outward normal: U is the arc length, V the height.
  const double turn = radius * KELFullTurn;
  // Both ends are (U, V) pairs on the cylinder, given in the direction of the edge and not of the
  // loop.
  auto pline = [&](double iU0, double iV0, double iU1, double iV1) {
    return iFactory->CreatePLine(cylinder, KELSurParam(iU0, iV0, cylinder), KELSurParam(iU1, iV1, cylinder));
  };
  // In parameters the loop is a rectangle of width 6.283 and height 1. The seam is one edge in
  // space but bounds the rectangle on both sides, so it appears twice with opposite sides: at U =
  // turn going up and at U = 0 coming down.
  face->AddEdge(loop, lower, 1, pline(0.0, 0.0, turn, 0.0));
  face->AddEdge(loop, seam, 1, pline(turn, 0.0, turn, height));
  // The upper circle is passed backwards, yet its p-line still runs from 0 to turn as the edge
  // does; the side of -1 turns it round.
  face->AddEdge(loop, upper, -1, pline(0.0, height, turn, height));
  face->AddEdge(loop, seam, -1, pline(0.0, 0.0, 0.0, height));
  AddShellOf(body, face);
  return Finish(body, iComplete);
}

KELBody* MakeTwoEdgeWire(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  KELVertex* a = MakeVertex(body, 0, 0, 0);
  KELVertex* b = MakeVertex(body, 1, 0, 0);
  KELVertex* c = MakeVertex(body, 1, 1, 0);
  // A domain of dimension 1 makes a wire. The two edges are connected because both take vertex b.
  KELDomain* wire = body->CreateDomain(1, KELDescriptor, KELDescriptor);
  wire->AddCell(MakeLineEdge(body, a, b), 1);
  wire->AddCell(MakeLineEdge(body, b, c), 1);
  body->AddDomain(wire, KELBodyDomainMode);
  return Finish(body, iComplete);
}

KELBody* MakeBookOfFaces(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  KELVertex* p0 = MakeVertex(body, 0, 0, 0);
  KELVertex* p1 = MakeVertex(body, 0, 0, 1);
  // One edge bounds three pages, so more than two faces meet along it.
  KELEdge* spine = MakeLineEdge(body, p0, p1);
  KELDomain* shell = body->CreateShell();
  const KELMathVector z(0, 0, 1);
  KELEdge* outerOfThird = nullptr;
  // A page in each direction, every one taking the spine the same way.
  const double pages[3][2] = {{1, 0}, {-1, 0}, {0, 1}};
  for (const auto& d : pages) {
    KELVertex* q0 = MakeVertex(body, d[0], d[1], 0);
    KELVertex* q1 = MakeVertex(body, d[0], d[1], 1);
    KELEdge* top = MakeLineEdge(body, p1, q1);
    KELEdge* outer = MakeLineEdge(body, q0, q1);
    KELEdge* bottom = MakeLineEdge(body, p0, q0);
    // The first direction is z, so a page has its height as the first parameter and its distance
    // from the spine as the second.
    const KELMathPlane plane(KELMathPoint(0, 0, 0), z, KELMathVector(d[0], d[1], 0));
    // The loop goes up the spine, out along the top, down the outer edge and back along the
    // bottom; the last two are passed against their direction.
    shell->AddCell(MakePlanarFace(body, plane, 1, {{{spine, 1}, {top, 1}, {outer, -1}, {bottom, -1}}}), 1);
    // Overwritten on each pass, so after the loop it holds the outer edge of the page in direction
    // y.
    outerOfThird = outer;
  }
  // The fourth face hangs on the outer edge of the third page.
  KELVertex* a = outerOfThird->GetStartVertex();
  KELVertex* b = outerOfThird->GetEndVertex();
  KELVertex* c = MakeVertex(body, -1, 1, 1);
  KELVertex* d = MakeVertex(body, -1, 1, 0);
  // This plane stands at y = 1 and runs towards negative x, starting at the third page's outer
  // edge.
  const KELMathPlane plane(KELMathPoint(0, 1, 0), z, KELMathVector(-1, 0, 0));
  // The third page took this edge with side -1 and the new face takes it with side 1. The fourth
  // face thus touches the third page alone and not the spine.
  shell->AddCell(MakePlanarFace(body, plane, 1,
                                {{{outerOfThird, 1}, {MakeLineEdge(body, b, c), 1}, {MakeLineEdge(body, d, c), -1},
                                  {MakeLineEdge(body, a, d), -1}}}),
                 1);
  body->AddDomain(shell, KELBodyDomainMode);
  return Finish(body, iComplete);
}

KELBody* MakeSplitSquare(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // A rectangle of 2 by 1 whose long sides have an extra vertex at x = 1. Those two, numbers 1 and
  // 4, carry the dividing edge.
  const double at[6][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
  std::array<KELVertex*, 6> v{};
  for (int k = 0; k < 6; ++k) v[k] = MakeVertex(body, at[k][0], at[k][1], 0.0);
  std::array<KELEdge*, 6> rim{};
  for (int k = 0; k < 6; ++k) rim[k] = MakeLineEdge(body, v[k], v[(k + 1) % 6]);
  KELEdge* split = MakeLineEdge(body, v[1], v[4]);
  const KELMathPlane plane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  // The dividing edge runs upwards from vertex 1 to vertex 4. The left face has it on its right
  // border and takes it with 1, while the right face goes down it with -1, so both loops run
  // counter-clockwise.
  KELFace* left = MakePlanarFace(body, plane, 1, {{{rim[0], 1}, {split, 1}, {rim[4], 1}, {rim[5], 1}}});
  KELFace* right = MakePlanarFace(body, plane, 1, {{{rim[1], 1}, {rim[2], 1}, {rim[3], 1}, {split, -1}}});
  KELDomain* shell = body->CreateShell();
  shell->AddCell(left, 1);
  shell->AddCell(right, 1);
  body->AddDomain(shell, KELBodyDomainMode);
  return Finish(body, iComplete);
}

KELBody* MakeBoxWithIsolatedVertex(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  AddBox(body, 0.0, 0.0, 0.0, 1.0);
  // The isolated vertex needs a domain of dimension 0 of its own, since it bounds no edge or face
  // of the box. The body therefore holds a lump and a vertex domain side by side.
  KELDomain* vertices = body->CreateDomain(0, KELDescriptor, KELDescriptor);
  vertices->AddCell(MakeVertex(body, 2, 2, 2), 1);
  body->AddDomain(vertices, KELBodyDomainMode);
  return Finish(body, iComplete);
}

// Like the box with an isolated vertex, but with a face in place of the volume; it has no
// iComplete and hands back a completed body.
KELBody* MakeSquareWithIsolatedVertex(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const double at[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::array<KELVertex*, 4> v{};
  for (int k = 0; k < 4; ++k) v[k] = MakeVertex(body, at[k][0], at[k][1], 0.0);
  Uses rim;
  for (int k = 0; k < 4; ++k) rim.push_back({MakeLineEdge(body, v[k], v[(k + 1) % 4]), 1});
  KELDomain* shell = body->CreateShell();
  shell->AddCell(MakePlanarFace(body, XYPlane(), 1, {rim}), 1);
  body->AddDomain(shell, KELBodyDomainMode);
  // The point (2,2,2) lies off the plane of the square, so the vertex touches no other cell.
  KELDomain* vertices = body->CreateDomain(0, KELDescriptor, KELDescriptor);
  vertices->AddCell(MakeVertex(body, 2, 2, 2), 1);
  body->AddDomain(vertices, KELBodyDomainMode);
  return Finish(body, true);
}
}  // namespace KELFixtures

namespace KELFixtures {
KELBody* MakeSplitCircle(KELGeoFactory* iFactory, const KELMathAxis& iFrame, double iRadius, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathPoint o = iFrame.GetOrigin();
  const KELMathVector u = iFrame.GetFirstDirection(), v = iFrame.GetSecondDirection();
  auto at = [&](double iAngle) {
    // The angle is measured in the frame, from its first direction towards its second, which
    // matches the circles made below. At angle 0 this gives origin + radius * first direction.
    const KELMathPoint p = o + (iRadius * std::cos(iAngle)) * u + (iRadius * std::sin(iAngle)) * v;
    return body->CreateVertex(iFactory->CreatePoint(p.GetX(), p.GetY(), p.GetZ()));
  };
  KELVertex* first = at(0.0);
  KELVertex* second = at(std::numbers::pi);
  KELDomain* wire = body->CreateDomain(1, KELDescriptor, KELDescriptor);
  auto arc = [&](KELVertex* iFrom, KELVertex* iTo, double iLow) {
    KELEdge* edge = body->CreateEdge();
    // Each arc on a circle of its own range, so its limits are the arc's.
    edge->SetGeometry(iFactory->CreateCircle(iFrame, iRadius, iLow, iLow + std::numbers::pi), 1);
    edge->AddVertex(iFrom, 1, iLow);
    // The second arc ends at a full turn and not at 0, although it ends on the first vertex:
    // parameters must rise along the edge.
    edge->AddVertex(iTo, -1, iLow + std::numbers::pi);
    wire->AddCell(edge, 1);
  };
  // The two halves share both vertices, so the wire closes with two edges instead of one closed on
  // itself.
  arc(first, second, 0.0);
  arc(second, first, std::numbers::pi);
  body->AddDomain(wire, KELBodyDomainMode);
  return Finish(body, iComplete);
}
}  // namespace KELFixtures

namespace {
// Axial reach of the fixtures' cylinder surfaces on either side of their origin.
constexpr double KELFarAxial = 100.0;

// A face of a surface with one outer loop of edges, each with its p-curve.
struct Use {
  KELEdge* Edge;
  short Side;
  // Runs along the edge from its start, whatever Side says.
  KELPCurve* PCurve;
};

// Unlike MakePlanarFace it takes any surface and leaves the p-curves to the caller, but it makes a
// single outer loop and no holes.
KELFace* MakeFaceOf(KELBody* ioBody, KELSurface* iSurface, short iSense, const std::vector<Use>& iLoop) {
  KELFace* face = ioBody->CreateFace();
  face->SetSurface(iSurface, iSense);
  KELDomain* loop = ioBody->CreateLoop(KELLoopOuter);
  face->AddLoop(loop);
  for (const Use& use : iLoop) face->AddEdge(loop, use.Edge, use.Side, use.PCurve);
  return face;
}

// A circular edge from a to b on the frame's circle between two angles.
KELEdge* MakeArcEdge(KELBody* ioBody, const KELMathAxis& iFrame, double iRadius, KELVertex* iA, KELVertex* iB,
                     double iLow, double iHigh) {
  KELEdge* edge = ioBody->CreateEdge();
  // The circle is limited to the arc's own range, so the two vertices sit exactly at its limits.
  // Passing the same vertex twice with 0 and a full turn gives a closed circle.
  edge->SetGeometry(ioBody->GetFactory()->CreateCircle(iFrame, iRadius, iLow, iHigh), 1);
  edge->AddVertex(iA, 1, iLow);
  edge->AddVertex(iB, -1, iHigh);
  return edge;
}

// A straight edge from a to b on a line reaching far on both sides, its
// parameter the distance from a: the ends may slide along it.
KELEdge* MakeLongLineEdge(KELBody* ioBody, KELVertex* iA, KELVertex* iB) {
  const KELMathPoint a = PointOf(iA), b = PointOf(iB);
  // The line is laid through a and reaches 100 to either side of it. The edge covers the part from
  // 0 to the distance of b, so the two points must be less than 100 apart.
  KELLine* line = ioBody->GetFactory()->CreateLine(a, b - a, -KELFarAxial, KELFarAxial);
  KELEdge* edge = ioBody->CreateEdge();
  edge->SetGeometry(line, 1);
  edge->AddVertex(iA, 1, 0.0);
  edge->AddVertex(iB, -1, a.DistanceTo(b));
  return edge;
}

// Every face is added with side 1. The orientation must therefore already be in the faces: each
// has to be built with the sense that makes its normal point out of the solid.
KELVolume* AddVolumeOf(KELBody* ioBody, const std::vector<KELFace*>& iFaces) {
  KELVolume* volume = ioBody->CreateVolume();
  KELDomain* shell = ioBody->CreateShell();
  volume->AddShell(shell);
  for (KELFace* face : iFaces) volume->AddFace(shell, face, 1);
  return AddLumpOf(ioBody, volume);
}
}  // namespace

namespace KELFixtures {
KELBody* MakeSolidCylinder(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const double radius = 1.0, height = 1.0, turn = radius * KELFullTurn;
  // The surface reaches well beyond the face, so a face moved along the
  // axis still lies on it.
  KELCylinder* cylinder = iFactory->CreateCylinder(KELMathAxis(KELMathPoint(0, 0, 0), x, y, z), radius,
                                                   -KELFarAxial, KELFarAxial, 0.0, KELFullTurn);
  KELVertex* bottom = MakeVertex(body, radius, 0.0, 0.0);
  KELVertex* top = MakeVertex(body, radius, 0.0, height);
  auto circle = [&](KELVertex* iVertex, double iZ) {
    // The same vertex at both ends closes the circle at angle 0.
    return MakeArcEdge(body, KELMathAxis(KELMathPoint(0, 0, iZ), x, y, z), radius, iVertex, iVertex, 0.0, KELFullTurn);
  };
  KELEdge* lower = circle(bottom, 0.0);
  KELEdge* upper = circle(top, height);
  // The seam's line is long for the same reason as the surface: its end vertices can move along
  // the axis without leaving the curve.
  KELEdge* seam = MakeLongLineEdge(body, bottom, top);
  auto pline = [&](double iU0, double iV0, double iU1, double iV1) {
    return iFactory->CreatePLine(cylinder, KELSurParam(iU0, iV0, cylinder), KELSurParam(iU1, iV1, cylinder));
  };
  // The loop has the same four steps as in MakeCylinderFlank, with the seam on both sides of the
  // parameter rectangle.
  KELFace* flank = MakeFaceOf(body, cylinder, 1,
                              {{lower, 1, pline(0.0, 0.0, turn, 0.0)},
                               {seam, 1, pline(turn, 0.0, turn, height)},
                               {upper, -1, pline(0.0, height, turn, height)},
                               {seam, -1, pline(0.0, 0.0, 0.0, height)}});
  // The disks on planes of directions x, y: their circles run as the edges do.
  auto disk = [&](KELEdge* iCircle, double iZ, short iSense) {
    // One sense serves for both the face on its plane and the circle in the loop. The plane's
    // normal points up, so the lower disk takes -1 for both and faces down, while the upper one
    // takes 1.
    KELPlane* plane = iFactory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, iZ), x, y));
    KELPCurve* pcircle = iFactory->CreatePCircle(plane, KELSurParam(0.0, 0.0, plane), radius, 0.0, KELFullTurn);
    return MakeFaceOf(body, plane, iSense, {{iCircle, iSense, pcircle}});
  };
  // Each circle is now used twice, once by the flank and once by a disk, with opposite sides: the
  // lower one with 1 and -1, the upper with -1 and 1. This closes the shell.
  AddVolumeOf(body, {flank, disk(lower, 0.0, -1), disk(upper, height, 1)});
  return Finish(body, iComplete);
}

KELBody* MakeFilletBox(KELGeoFactory* iFactory, double iRadius, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // The rounded edge's centre line is at x = c, z = c. A radius of 0.25 gives c = 0.75. The radius
  // must lie between 0 and 1: at 1 the corners B and C fall together, at 0 the arc shrinks to a
  // point.
  const double r = iRadius, c = 1.0 - iRadius;
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // Corners A..E of the section at y = 0 and y = 1, around the outward -y.
  const double section[5][2] = {{0, 0}, {1, 0}, {1, c}, {c, 1}, {0, 1}};
  // The first index is the y position, 0 or 1, and the second the corner A to E.
  KELVertex* v[2][5];
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 5; ++k) v[s][k] = MakeVertex(body, section[k][0], s, section[k][1]);
  // Section edges AB, BC, CD (the arc), DE, EA; then the edges along y.
  KELEdge* e[2][5];
  // Edge k of a section runs from corner k to the next, with EA closing it. The arc is edge 2: in
  // directions x and z it starts at C, straight out along x from the centre, and reaches D,
  // straight above it, after a quarter turn.
  for (int s = 0; s < 2; ++s) {
    for (int k = 0; k < 5; ++k)
      e[s][k] = k == 2 ? MakeArcEdge(body, KELMathAxis(KELMathPoint(c, s, c), x, z, KELMathVector(0, -1, 0)), r,
                                     v[s][2], v[s][3], 0.0, KELFullTurn / 4.0)
                       : MakeLineEdge(body, v[s][k], v[s][(k + 1) % 5]);
  }
  KELEdge* along[5];
  // These edges join equal corners of the two sections, from y = 0 to y = 1. Their lines reach
  // beyond both ends, as does the surface of the strip.
  for (int k = 0; k < 5; ++k) along[k] = MakeLongLineEdge(body, v[0][k], v[1][k]);

  // A planar face: p-lines from each edge's start to its end, p-circles on arcs.
  auto planar = [&](const KELMathPlane& iPlane, short iSense, const std::vector<std::pair<KELEdge*, short>>& iLoop) {
    KELPlane* plane = iFactory->CreatePlane(iPlane);
    std::vector<Use> uses;
    for (const auto& [edge, side] : iLoop) {
      double u0 = 0.0, v0 = 0.0, u1 = 0.0, v1 = 0.0;
      iPlane.Project(PointOf(edge->GetStartVertex()), &u0, &v0);
      iPlane.Project(PointOf(edge->GetEndVertex()), &u1, &v1);
      KELPCurve* pcurve = nullptr;
      // The arcs are recognised by their pointers. Adding another curved edge would need a case
      // here, or it would get a straight p-line.
      if (edge == e[0][2] || edge == e[1][2]) {
        double cu = 0.0, cv = 0.0;
        // The centre is given at y = 0 for both arcs. The two section planes have y as their
        // normal direction, so the difference in y falls away in the projection.
        iPlane.Project(KELMathPoint(c, 0, c), &cu, &cv);
        pcurve = iFactory->CreatePCircle(plane, KELSurParam(cu, cv, plane), r, 0.0, KELFullTurn / 4.0);
      } else {
        pcurve = iFactory->CreatePLine(plane, KELSurParam(u0, v0, plane), KELSurParam(u1, v1, plane));
      }
      uses.push_back({edge, side, pcurve});
    }
    return MakeFaceOf(body, plane, iSense, uses);
  };
  const KELMathPoint o(0, 0, 0);
  std::vector<KELFace*> faces;
  // The section at y = 0. The normal x cross z is -y and points out of the box, so the sense is 1
  // and the edges are taken in their own order.
  faces.push_back(planar(KELMathPlane(o, x, z), 1, {{e[0][0], 1}, {e[0][1], 1}, {e[0][2], 1}, {e[0][3], 1}, {e[0][4], 1}}));
  // The section at y = 1 keeps the same plane directions, so its normal points inwards. The sense
  // is -1 and the edges are taken backwards, from EA to AB.
  faces.push_back(planar(KELMathPlane(KELMathPoint(0, 1, 0), x, z), -1,
                         {{e[1][4], -1}, {e[1][3], -1}, {e[1][2], -1}, {e[1][1], -1}, {e[1][0], -1}}));
  // The four flat sides follow: z = 0, x = 1, z = 1 and x = 0. Each joins one edge of either
  // section with two of the edges along y; the sides at x = 1 and z = 1 stop at the strip.
  faces.push_back(planar(KELMathPlane(o, x, y), -1, {{along[0], 1}, {e[1][0], 1}, {along[1], -1}, {e[0][0], -1}}));
  faces.push_back(planar(KELMathPlane(KELMathPoint(1, 0, 0), y, z), 1,
                         {{along[1], 1}, {e[1][1], 1}, {along[2], -1}, {e[0][1], -1}}));
  faces.push_back(planar(KELMathPlane(KELMathPoint(0, 0, 1), x, y), 1,
                         {{e[0][3], -1}, {along[3], 1}, {e[1][3], 1}, {along[4], -1}}));
  faces.push_back(planar(KELMathPlane(o, z, y), 1, {{e[0][4], -1}, {along[4], 1}, {e[1][4], 1}, {along[0], -1}}));
  // The strip about the axis (c, *, c) along y: U the arc length from C's side
  // at 3/4 of a turn (D) to the full turn (C), V the height along y.
  const double low = 0.75 * KELFullTurn, high = KELFullTurn;
  KELCylinder* strip = iFactory->CreateCylinder(KELMathAxis(KELMathPoint(c, 0, c), x, KELMathVector(0, 0, -1), y), r,
                                                -KELFarAxial, KELFarAxial, low, high);
  auto pline = [&](double iU0, double iV0, double iU1, double iV1) {
    // Takes angles and scales them to arc lengths. With a radius of 0.25 the strip spans U from
    // 1.178 to 1.571.
    return iFactory->CreatePLine(strip, KELSurParam(r * iU0, iV0, strip), KELSurParam(r * iU1, iV1, strip));
  };
  // The arcs run from C to D, which is from high to low in U, so their p-lines fall while the
  // edges' own parameters rise. The loop goes from D to C at y = 0, along y, back to D at y = 1
  // and home along D's edge.
  faces.push_back(MakeFaceOf(body, strip, 1,
                             {{e[0][2], -1, pline(high, 0.0, low, 0.0)},
                              {along[2], 1, pline(high, 0.0, high, 1.0)},
                              {e[1][2], 1, pline(high, 1.0, low, 1.0)},
                              {along[3], -1, pline(low, 0.0, low, 1.0)}}));
  AddVolumeOf(body, faces);
  return Finish(body, iComplete);
}

KELBody* MakePlateWithCornerHole(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const double outer[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  std::array<KELVertex*, 4> o{};
  for (int k = 0; k < 4; ++k) o[k] = MakeVertex(body, outer[k][0], outer[k][1], 0.0);
  // The hole is a triangle whose third corner is o[0], the outline's own vertex. The outer and
  // inner loops touch there, and no second vertex is made at that place.
  KELVertex* e = MakeVertex(body, 2, 1, 0);
  KELVertex* f = MakeVertex(body, 1, 2, 0);
  Uses outerLoop, innerLoop;
  for (int k = 0; k < 4; ++k) outerLoop.emplace_back(MakeLineEdge(body, o[k], o[(k + 1) % 4]), 1);
  // The hole runs clockwise: corner, then (1,2), then (2,1).
  innerLoop.emplace_back(MakeLineEdge(body, o[0], f), 1);
  // These edges are created in the hole's direction, so they have side 1, whereas the square holes
  // reuse counter-clockwise edges with -1.
  innerLoop.emplace_back(MakeLineEdge(body, f, e), 1);
  innerLoop.emplace_back(MakeLineEdge(body, e, o[0]), 1);
  const KELMathPlane plane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  AddShellOf(body, MakePlanarFace(body, plane, 1, {outerLoop, innerLoop}));
  return Finish(body, iComplete);
}
}  // namespace KELFixtures

namespace KELFixtures {
// Puts iCount unit squares in a row along x. A count of 3 gives 8 vertices, 10 edges and 3 faces
// in one shell; a count of 0 leaves a single upright edge and a shell without faces.
KELBody* MakeStripOfSquares(KELGeoFactory* iFactory, int iCount, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  std::vector<KELVertex*> bottom, top;
  // One more pair of vertices than squares, because neighbours share a pair.
  for (int k = 0; k <= iCount; ++k) {
    bottom.push_back(MakeVertex(body, k, 0.0, 0.0));
    top.push_back(MakeVertex(body, k, 1.0, 0.0));
  }
  // Across the strip, from bottom to top, at x = 0 .. count.
  std::vector<KELEdge*> across;
  for (int k = 0; k <= iCount; ++k) across.push_back(MakeLineEdge(body, bottom[k], top[k]));
  const KELMathPlane plane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELDomain* shell = body->CreateShell();
  for (int k = 0; k < iCount; ++k) {
    KELEdge* low = MakeLineEdge(body, bottom[k], bottom[k + 1]);
    // Made from right to left, so the loop can take it with side 1.
    KELEdge* high = MakeLineEdge(body, top[k + 1], top[k]);
    // Square k takes the upright edge on its right with 1, and square k + 1 takes the same edge
    // with -1. This is what joins the squares into a strip.
    shell->AddCell(MakePlanarFace(body, plane, 1, {{{low, 1}, {across[k + 1], 1}, {high, 1}, {across[k], -1}}}), 1);
  }
  body->AddDomain(shell, KELBodyDomainMode);
  return Finish(body, iComplete);
}
}  // namespace KELFixtures

namespace KELFixtures {
// Compares the mean of a cell's boundary vertices, which need not be its geometric centre: a full
// circle is found at its closing vertex. The first match wins, so the plate and the filling of
// MakePlateWithFilledHole, both with the mean (1.5, 1.5, 0), cannot be told apart. Without a match
// the result is null.
KELCell* CellAt(KELBody* iBody, int iDimension, const std::array<double, 3>& iCentre) {
  std::vector<KELCell*> cells;
  iBody->GetAllCells(iDimension, cells);
  for (KELCell* c : cells) {
    std::vector<KELCell*> vertices;
    c->GetBoundaryCells(0, vertices);
    // A vertex is its own place, so it stands in for its boundary.
    if (iDimension == 0) vertices = {c};
    double mean[3] = {0, 0, 0};
    for (KELCell* v : vertices) {
      KELMathPoint p;
      KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(v), p);
      mean[0] += p.GetX() / vertices.size();
      mean[1] += p.GetY() / vertices.size();
      mean[2] += p.GetZ() / vertices.size();
    }
    // The mean of a cell without vertices would stay at zero and match a search at the origin,
    // hence the check for an empty list. The tolerance is 1e-9 on each coordinate, which absorbs
    // the rounding of the sums.
    if (!vertices.empty() && std::fabs(mean[0] - iCentre[0]) < 1e-9 && std::fabs(mean[1] - iCentre[1]) < 1e-9 &&
        std::fabs(mean[2] - iCentre[2]) < 1e-9)
      return c;
  }
  return nullptr;
}
}  // namespace KELFixtures

namespace KELFixtures {
KELBody* MakePointBody(KELGeoFactory* iFactory, double iX, double iY, double iZ) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // A single vertex is held by a domain of dimension 0, as in the bodies with an isolated vertex.
  KELDomain* vertices = body->CreateDomain(0, KELDescriptor, KELDescriptor);
  vertices->AddCell(MakeVertex(body, iX, iY, iZ), 1);
  body->AddDomain(vertices, KELBodyDomainMode);
  return Finish(body, true);
}

// The edge is placed in a wire. Both vertices are made new, so the start and end should differ;
// equal points would give an edge of length 0.
KELBody* MakeSegment(KELGeoFactory* iFactory, const KELMathPoint& iStart, const KELMathPoint& iEnd) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  KELDomain* wire = body->CreateDomain(1, KELDescriptor, KELDescriptor);
  wire->AddCell(MakeLineEdge(body, MakeVertex(body, iStart.GetX(), iStart.GetY(), iStart.GetZ()),
                             MakeVertex(body, iEnd.GetX(), iEnd.GetY(), iEnd.GetZ())),
                1);
  body->AddDomain(wire, KELBodyDomainMode);
  return Finish(body, true);
}

KELBody* MakeLooseSegment(KELGeoFactory* iFactory, const KELMathPoint& iStart, const KELMathPoint& iEnd) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // The edge is made in the body but put into no wire, so the body is completed without any
  // domain. This is the one difference from MakeSegment.
  MakeLineEdge(body, MakeVertex(body, iStart.GetX(), iStart.GetY(), iStart.GetZ()),
               MakeVertex(body, iEnd.GetX(), iEnd.GetY(), iEnd.GetZ()));
  return Finish(body, true);
}

namespace {
// Makes the face alone, with its corner at the origin and its loop counter-clockwise. Whether it
// gets a shell is left to the caller, which is how MakeSquare and MakeLooseSquare differ.
KELFace* AddSquare(KELBody* ioBody, double iSize) {
  const double at[4][2] = {{0, 0}, {iSize, 0}, {iSize, iSize}, {0, iSize}};
  std::array<KELVertex*, 4> v{};
  for (int k = 0; k < 4; ++k) v[k] = MakeVertex(ioBody, at[k][0], at[k][1], 0.0);
  Uses rim;
  for (int k = 0; k < 4; ++k) rim.push_back({MakeLineEdge(ioBody, v[k], v[(k + 1) % 4]), 1});
  return MakePlanarFace(ioBody, XYPlane(), 1, {rim});
}
}  // namespace

KELBody* MakeSquare(KELGeoFactory* iFactory, double iSize) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  AddShellOf(body, AddSquare(body, iSize));
  return Finish(body, true);
}

KELBody* MakeLooseSquare(KELGeoFactory* iFactory, double iSize) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // The returned face is not put into a shell, so the body has cells but no domain.
  AddSquare(body, iSize);
  return Finish(body, true);
}

KELBody* MakePlateWithFilledHole(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  std::array<KELEdge*, 4> hole{};
  KELFace* plate = AddPlateWithHole(body, hole);
  Uses filling;
  // The plate uses these edges with -1, so 1 here gives the filling a counter-clockwise loop and
  // the same upward normal as the plate.
  for (KELEdge* edge : hole) filling.emplace_back(edge, 1);
  // Both faces go into one shell, joined along the four edges of the hole.
  KELDomain* shell = body->CreateShell();
  shell->AddCell(plate, 1);
  shell->AddCell(MakePlanarFace(body, XYPlane(), 1, {filling}), 1);
  body->AddDomain(shell, KELBodyDomainMode);
  return Finish(body, true);
}
}  // namespace KELFixtures

namespace KELFixtures {
KELBody* MakeLPrism(KELGeoFactory* iFactory, double iHeight) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // Counter-clockwise seen from above, with the inward corner of the L at (1,1). The height should
  // be positive, since the outward direction of the faces rests on the upper ring lying above the
  // lower one.
  const double corners[6][2] = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};
  std::array<KELVertex*, 6> low{}, high{};
  for (int k = 0; k < 6; ++k) {
    low[k] = MakeVertex(body, corners[k][0], corners[k][1], 0.0);
    high[k] = MakeVertex(body, corners[k][0], corners[k][1], iHeight);
  }
  std::array<KELEdge*, 6> bottom{}, top{}, up{};
  for (int k = 0; k < 6; ++k) {
    // Both rings run the same way and the uprights go from low to high. The prism has 12 vertices,
    // 18 edges and 8 faces.
    bottom[k] = MakeLineEdge(body, low[k], low[(k + 1) % 6]);
    top[k] = MakeLineEdge(body, high[k], high[(k + 1) % 6]);
    up[k] = MakeLineEdge(body, low[k], high[k]);
  }
  KELVolume* volume = body->CreateVolume();
  KELDomain* shell = body->CreateShell();
  volume->AddShell(shell);
  Uses under, over;
  // The underside looks down, so its ring is passed backwards and the face takes sense -1 on the
  // upward plane.
  for (int k = 5; k >= 0; --k) under.emplace_back(bottom[k], -1);
  for (int k = 0; k < 6; ++k) over.emplace_back(top[k], 1);
  volume->AddFace(shell, MakePlanarFace(body, XYPlane(), -1, {under}), 1);
  const KELMathPlane lid(KELMathPoint(0, 0, iHeight), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  volume->AddFace(shell, MakePlanarFace(body, lid, 1, {over}), 1);
  for (int k = 0; k < 6; ++k) {
    // Along the side, then up: the plane's normal points out of the L.
    const KELMathPoint from = PointOf(low[k]), to = PointOf(low[(k + 1) % 6]);
    // For k = 0 the side runs along x, and x cross z is -y, away from the L. Because the ring is
    // counter-clockwise the same rule holds at the inward corner.
    const KELMathPlane side(from, to - from, KELMathVector(0, 0, 1));
    // Each bottom and top edge is used a second time here, against the way the underside and lid
    // use it, and each upright is shared by two neighbouring sides.
    volume->AddFace(shell, MakePlanarFace(body, side, 1, {{{bottom[k], 1}, {up[(k + 1) % 6], 1}, {top[k], -1}, {up[k], -1}}}), 1);
  }
  AddLumpOf(body, volume);
  return Finish(body, true);
}
}  // namespace KELFixtures

namespace KELFixtures {
KELBody* MakePinchedPlate(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // The first four corners are the outline, the last two the far corners of a triangle that meets
  // it at the origin.
  const double corners[6][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 2}, {2, 1}};
  std::array<KELVertex*, 6> v{};
  for (int k = 0; k < 6; ++k) v[k] = MakeVertex(body, corners[k][0], corners[k][1], 0.0);
  // The walk's vertices: the corner is left twice.
  const int walk[8] = {0, 1, 2, 3, 0, 4, 5, 0};
  Uses loop;
  // All seven edges go into one outer loop, which passes through vertex 0 in its middle as well as
  // at its ends. MakePlateWithCornerHole covers the same area with two loops instead.
  for (int k = 0; k < 7; ++k) loop.emplace_back(MakeLineEdge(body, v[walk[k]], v[walk[k + 1]]), 1);
  const KELMathPlane plane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  AddShellOf(body, MakePlanarFace(body, plane, 1, {loop}));
  return Finish(body, true);
}
}  // namespace KELFixtures

namespace KELFixtures {
KELBody* MakeCylinderOfRadius5(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // U is an arc length: the full turn is 31.416 and a quarter 7.854.
  const double radius = 5.0, height = 10.0, turn = radius * KELFullTurn, quarter = 0.25 * turn;
  KELCylinder* cylinder = iFactory->CreateCylinder(KELMathAxis(KELMathPoint(0, 0, 0), x, y, z), radius,
                                                   -KELFarAxial, KELFarAxial, 0.0, KELFullTurn);
  KELVertex* bottom = MakeVertex(body, radius, 0.0, 0.0);
  KELVertex* top = MakeVertex(body, radius, 0.0, height);
  // The two extra vertices split the upper circle at a quarter and three quarters of a turn, while
  // the lower circle stays whole.
  KELVertex* cut = MakeVertex(body, 0.0, radius, height);
  KELVertex* back = MakeVertex(body, 0.0, -radius, height);
  const KELMathAxis low(KELMathPoint(0, 0, 0), x, y, z), high(KELMathPoint(0, 0, height), x, y, z);
  KELEdge* lower = MakeArcEdge(body, low, radius, bottom, bottom, 0.0, KELFullTurn);
  KELEdge* upperFirst = MakeArcEdge(body, high, radius, top, cut, 0.0, 0.25 * KELFullTurn);
  // This arc covers half a turn and its neighbours a quarter each. Together they run from 0 to a
  // full turn, each on a circle limited to its own range.
  KELEdge* upperSecond = MakeArcEdge(body, high, radius, cut, back, 0.25 * KELFullTurn, 0.75 * KELFullTurn);
  KELEdge* upperThird = MakeArcEdge(body, high, radius, back, top, 0.75 * KELFullTurn, KELFullTurn);
  KELEdge* seam = MakeLongLineEdge(body, bottom, top);
  auto pline = [&](double iU0, double iV0, double iU1, double iV1) {
    return iFactory->CreatePLine(cylinder, KELSurParam(iU0, iV0, cylinder), KELSurParam(iU1, iV1, cylinder));
  };
  // The loop comes back over the top from U = turn to 0, so the arcs appear in the order third,
  // second, first. Each p-line still runs in its arc's own direction, as from 23.562 to 31.416 for
  // the third.
  KELFace* flank = MakeFaceOf(body, cylinder, 1,
                              {{lower, 1, pline(0.0, 0.0, turn, 0.0)},
                               {seam, 1, pline(turn, 0.0, turn, height)},
                               {upperThird, -1, pline(3.0 * quarter, height, turn, height)},
                               {upperSecond, -1, pline(quarter, height, 3.0 * quarter, height)},
                               {upperFirst, -1, pline(0.0, height, quarter, height)},
                               {seam, -1, pline(0.0, 0.0, 0.0, height)}});
  KELPlane* floor = iFactory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), x, y));
  KELPlane* roof = iFactory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, height), x, y));
  // The planes have directions x and y like the arcs' frames, so an arc's angles serve unchanged
  // for its p-circle.
  auto pcircle = [&](KELPlane* iPlane, double iStart, double iEnd) {
    return iFactory->CreatePCircle(iPlane, KELSurParam(0.0, 0.0, iPlane), radius, iStart, iEnd);
  };
  KELFace* bottomDisc = MakeFaceOf(body, floor, -1, {{lower, -1, pcircle(floor, 0.0, KELFullTurn)}});
  // Seen from above the roof's loop is counter-clockwise, so the arcs come in their natural order
  // with side 1, opposite to their use in the flank.
  KELFace* topDisc = MakeFaceOf(body, roof, 1,
                                {{upperFirst, 1, pcircle(roof, 0.0, 0.25 * KELFullTurn)},
                                 {upperSecond, 1, pcircle(roof, 0.25 * KELFullTurn, 0.75 * KELFullTurn)},
                                 {upperThird, 1, pcircle(roof, 0.75 * KELFullTurn, KELFullTurn)}});
  AddVolumeOf(body, {flank, bottomDisc, topDisc});
  return Finish(body, true);
}

KELBody* MakeConeOfRadius3(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const double radius = 3.0, height = 4.0;
  // About the downward axis from the apex: U the angle from x towards -y,
  // V the depth below the apex, the radius 3/4 of it.
  const KELMathVector x(1, 0, 0), minusY(0, -1, 0), down(0, 0, -1);
  // The angle given is atan2(4, 3), about 53.13 degrees, the complement of the half-angle of 36.87
  // at the apex. The radius starts at 0, so V = 0 is the apex itself.
  KELCone* cone = iFactory->CreateCone(KELMathAxis(KELMathPoint(0, 0, height), x, minusY, down), 0.0,
                                       std::atan2(height, radius), 0.0, height, 0.0, KELFullTurn);
  KELVertex* apex = MakeVertex(body, 0.0, 0.0, height);
  KELVertex* rimPoint = MakeVertex(body, radius, 0.0, 0.0);
  // The rim runs as U does: clockwise seen from above.
  const KELMathAxis floorFrame(KELMathPoint(0, 0, 0), x, minusY, down);
  KELEdge* rim = MakeArcEdge(body, floorFrame, radius, rimPoint, rimPoint, 0.0, KELFullTurn);
  // The seam is 5 long in space, by the 3-4-5 triangle, but its p-line runs over V from 0 to 4:
  // the two parameters are not the same measure.
  KELEdge* seam = MakeLineEdge(body, apex, rimPoint);
  // An edge without geometry, both ends on the apex. In space it has no length, but in the cone's
  // parameters it is the whole side V = 0, and without it the loop would have a gap from U = 0 to
  // a full turn.
  KELEdge* tip = body->CreateEdge();
  tip->AddVertex(apex, 1, 0.0);
  tip->AddVertex(apex, -1, KELFullTurn);
  // U is the plain angle here, not multiplied by a radius as on the cylinders.
  auto pline = [&](double iU0, double iV0, double iU1, double iV1) {
    return iFactory->CreatePLine(cone, KELSurParam(iU0, iV0, cone), KELSurParam(iU1, iV1, cone));
  };
  // The rectangle is passed along the apex, down the seam at the full turn, back along the rim and
  // up the seam at 0.
  KELFace* flank = MakeFaceOf(body, cone, 1,
                              {{tip, 1, pline(0.0, 0.0, KELFullTurn, 0.0)},
                               {seam, 1, pline(KELFullTurn, 0.0, KELFullTurn, height)},
                               {rim, -1, pline(0.0, height, KELFullTurn, height)},
                               {seam, -1, pline(0.0, 0.0, 0.0, height)}});
  // With -y as the second direction the normal points down, out of the solid, so the disc needs no
  // reversal and takes the rim with side 1.
  KELPlane* floor = iFactory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), x, minusY));
  KELFace* disc = MakeFaceOf(
      body, floor, 1, {{rim, 1, iFactory->CreatePCircle(floor, KELSurParam(0.0, 0.0, floor), radius, 0.0, KELFullTurn)}});
  AddVolumeOf(body, {flank, disc});
  return Finish(body, true);
}
}  // namespace KELFixtures

namespace KELFixtures {
// A part of a cylinder between two angles, bounded by four edges and no seam. iA0 should be less
// than iA1 and the span below a full turn: at a full turn the two ends would lie in one place but
// remain separate vertices and lines.
KELBody* MakeCylinderPatch(KELGeoFactory* iFactory, double iRadius, double iHeight, double iA0, double iA1) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  KELCylinder* cylinder =
      iFactory->CreateCylinder(KELMathAxis(KELMathPoint(0, 0, 0), x, y, z), iRadius, 0.0, iHeight, iA0, iA1);
  auto vertex = [&](double iAngle, double iZ) {
    return body->CreateVertex(
        iFactory->CreatePoint(iRadius * std::cos(iAngle), iRadius * std::sin(iAngle), iZ));
  };
  // Numbered round the patch in its parameters: start and end of the lower arc, then end and start
  // of the upper one.
  KELVertex* corners[4] = {vertex(iA0, 0.0), vertex(iA1, 0.0), vertex(iA1, iHeight), vertex(iA0, iHeight)};
  auto arc = [&](int iFrom, int iTo, double iZ) {
    KELEdge* edge = body->CreateEdge();
    // Both arcs run from iA0 to iA1, which is why the upper one is asked for from corner 3 to
    // corner 2.
    edge->SetGeometry(iFactory->CreateCircle(KELMathAxis(KELMathPoint(0, 0, iZ), x, y, z), iRadius, iA0, iA1), 1);
    edge->AddVertex(corners[iFrom], 1, iA0);
    edge->AddVertex(corners[iTo], -1, iA1);
    return edge;
  };
  auto line = [&](int iFrom, int iTo) {
    KELMathPoint a, b;
    KELZEBGeoIntUtilities::GetMathPoint(corners[iFrom], a);
    KELZEBGeoIntUtilities::GetMathPoint(corners[iTo], b);
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(iFactory->CreateLine(a, b), 1);
    edge->AddVertex(corners[iFrom], 1, 0.0);
    edge->AddVertex(corners[iTo], -1, a.DistanceTo(b));
    return edge;
  };
  KELEdge* low = arc(0, 1, 0.0);
  KELEdge* high = arc(3, 2, iHeight);
  KELEdge* right = line(1, 2);
  KELEdge* left = line(0, 3);
  KELFace* face = body->CreateFace();
  face->SetSurface(cylinder, 1);
  KELDomain* loop = body->CreateLoop(KELLoopOuter);
  face->AddLoop(loop);
  // Angles become arc lengths: radius 2 with angles from 0 to half of pi gives U from 0 to 3.142.
  const double u0 = iRadius * iA0, u1 = iRadius * iA1;
  auto pline = [&](double iU0, double iV0, double iU1, double iV1) {
    return iFactory->CreatePLine(cylinder, KELSurParam(iU0, iV0, cylinder), KELSurParam(iU1, iV1, cylinder));
  };
  // The lower arc and the right line are passed forwards, the upper arc and the left line
  // backwards, which goes once round the parameter rectangle.
  face->AddEdge(loop, low, 1, pline(u0, 0.0, u1, 0.0));
  face->AddEdge(loop, right, 1, pline(u1, 0.0, u1, iHeight));
  face->AddEdge(loop, high, -1, pline(u0, iHeight, u1, iHeight));
  face->AddEdge(loop, left, -1, pline(u0, 0.0, u0, iHeight));
  KELDomain* shell = body->CreateShell();
  shell->AddCell(face, 1);
  body->AddDomain(shell, 3);
  body->Completed(true, "", 0);
  return body;
}
}  // namespace KELFixtures

namespace KELFixtures {
// iCorners must point to four points listed in order round the face, as each is joined to the next
// and the last to the first.
KELBody* MakeQuadrilateral(KELGeoFactory* iFactory, const KELMathPoint* iCorners, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  std::array<KELVertex*, 4> v{};
  for (int k = 0; k < 4; ++k) v[k] = MakeVertex(body, iCorners[k].GetX(), iCorners[k].GetY(), iCorners[k].GetZ());
  Uses rim;
  for (int k = 0; k < 4; ++k) rim.push_back({MakeLineEdge(body, v[k], v[(k + 1) % 4]), 1});
  // The plane comes from corners 0, 1 and 3, so these must not lie on one line. Corner 2 has to
  // lie in that plane as well: the p-lines come from projections, and a corner off the plane would
  // leave its two edges away from the surface.
  const KELMathPlane plane(iCorners[0], iCorners[1] - iCorners[0], iCorners[3] - iCorners[0]);
  KELDomain* shell = body->CreateShell();
  shell->AddCell(MakePlanarFace(body, plane, 1, {rim}), 1);
  body->AddDomain(shell, KELBodyDomainMode);
  return Finish(body, iComplete);
}
}  // namespace KELFixtures
