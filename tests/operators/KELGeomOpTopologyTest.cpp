// Sharpness of edges and vertices, loop orientation, domain grouping and the
// exact parameter box, on small bodies built cell by cell.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELOperatorsTestSupport.h"
#include "KELExact2DBox.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELLoopOrientationOperator.h"
#include "KELMathPlane.h"
#include "KELModellerFixtures.h"
#include "KELPCircle.h"
#include "KELPLine.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSharpness.h"
#include "KELSoftwareConfiguration.h"
#include "KELTolerance.h"
#include "KELTopCreateDomains.h"
#include "KELTopData.h"
#include "KELVertex.h"

namespace {
// Half a degree in radians: 0.5 * pi / 180. The bends in the tables below lie on both sides of it,
// 0.004 and 0.0175 for edges, 0.004 and 0.01 for vertices, so a changed value can flip their
// expected answers.
constexpr double HalfDegree = 0.0087266463;

// Quads on planes sharing vertices and edges by position.
class Sheet {
 public:
  // The sheet keeps plain pointers and deletes nothing. Every cell it hands out belongs to this
  // one body, so cells of two sheets are never shared.
  explicit Sheet(KELGeoFactory* iFactory) : _F(iFactory), _Body(iFactory->CreateBody(1, "Unknown")) {}
  KELBody* Body() const { return _Body; }
  // A point within 1e-12 of an earlier one gets the earlier vertex back. This makes two edges meet
  // topologically: without it, edges that touch in space would have separate vertices, and the
  // sharpness and domain tests would see them as unconnected.
  KELVertex* Vertex(const KELMathPoint& iP) {
    for (auto& [p, v] : _Vertices)
      if (p.DistanceTo(iP) < 1e-12) return v;
    KELPoint* point = _F->CreatePoint(iP.GetX(), iP.GetY(), iP.GetZ());
    _Vertices.push_back({iP, _Body->CreateVertex(point)});
    return _Vertices.back().second;
  }
  // The edge from a to b, and the side the walk a -> b takes on it.
  KELEdge* Edge(const KELMathPoint& iA, const KELMathPoint& iB, short& oSide) {
    // Edges are matched by their two ends alone, in either order. The first walk fixes the
    // direction: after a call for (0,0,0) to (1,0,0), a call for (1,0,0) to (0,0,0) gives the same
    // edge with side -1.
    for (auto& [ends, e] : _Edges) {
      if (ends.first.DistanceTo(iA) < 1e-12 && ends.second.DistanceTo(iB) < 1e-12) return oSide = 1, e;
      if (ends.first.DistanceTo(iB) < 1e-12 && ends.second.DistanceTo(iA) < 1e-12) return oSide = -1, e;
    }
    KELEdge* edge = _Body->CreateEdge();
    KELLine* line = _F->CreateLine(iA, iB);
    edge->SetGeometry(line, 1);
    // The start vertex goes in with side 1 at parameter 0 and the end vertex with side -1 at the
    // length of the edge, so the parameters on the line are distances from iA.
    edge->AddVertex(Vertex(iA), 1, 0.0);
    edge->AddVertex(Vertex(iB), -1, iA.DistanceTo(iB));
    _Edges.push_back({{iA, iB}, edge});
    oSide = 1;
    return edge;
  }
  // A face on the plane (origin c[0], directions c[1]-c[0], c[3]-c[0]) with
  // its outer loop c[0] c[1] c[2] c[3], or the reverse walk.
  KELFace* Quad(const KELMathPoint (&c)[4], short iFaceOrientation = 1, bool iReverseLoop = false) {
    // The normal follows from the order of the corners: first direction c[1]-c[0], second
    // c[3]-c[0]. Swapping c[1] and c[3] turns the plane over, and with it the meaning of
    // counterclockwise.
    KELPlane* plane = _F->CreatePlane(KELMathPlane(c[0], c[1] - c[0], c[3] - c[0]));
    KELFace* face = _Body->CreateFace();
    face->SetSurface(plane, iFaceOrientation);
    KELDomain* loop = _Body->CreateLoop(KELLoopOuter);
    face->AddLoop(loop);
    for (int k = 0; k < 4; ++k) {
      // Forward the walk is 0-1, 1-2, 2-3, 3-0. In reverse j is (6 - k) % 4, which gives 3-2, 2-1,
      // 1-0, 0-3, so each step still starts where the last one ended.
      const int i = iReverseLoop ? 3 - k : k, j = iReverseLoop ? (6 - k) % 4 : (k + 1) % 4;
      short side = 1;
      // The side comes from the sheet: 1 if this walk created the edge or runs along it, -1 if a
      // neighbour laid it the other way. The p-line below is swapped in that case, because it has
      // to follow the edge and not the loop.
      KELEdge* edge = Edge(c[i], c[j], side);
      double ui = 0, vi = 0, uj = 0, vj = 0;
      plane->GetMathPlane().Project(c[i], &ui, &vi);
      plane->GetMathPlane().Project(c[j], &uj, &vj);
      // The p-line runs along the edge.
      KELPLine* pline = side > 0 ? _F->CreatePLine(plane, KELSurParam(ui, vi), KELSurParam(uj, vj))
                                 : _F->CreatePLine(plane, KELSurParam(uj, vj), KELSurParam(ui, vi));
      face->AddEdge(loop, edge, side, pline);
    }
    _Loops[face] = loop;
    return face;
  }
  // Meant for faces made by Quad. For another face the map lookup adds an empty entry and gives
  // null.
  KELDomain* LoopOf(KELFace* iFace) { return _Loops[iFace]; }

 private:
  KELGeoFactory* _F;
  KELBody* _Body;
  std::vector<std::pair<KELMathPoint, KELVertex*>> _Vertices;
  std::vector<std::pair<std::pair<KELMathPoint, KELMathPoint>, KELEdge*>> _Edges;
  std::map<KELFace*, KELDomain*> _Loops;
};

class GeomOpTopology : public KELOperatorsTest {
 protected:
  // The configuration is made anew for each test and released here, after the locals of the test
  // body that were built on it, such as KELTopData, are gone.
  ~GeomOpTopology() override { _Config->Release(); }
  KELGeoFactory* F() { return _Factory; }
  KELSoftwareConfiguration* _Config = new KELSoftwareConfiguration();
};

// Counterclockwise seen from +z, so the plane's normal is +z. Its first edge runs from (0,0,0) to
// (1,0,0); the second faces of the sharpness table walk that edge backwards, as neighbours with
// agreeing normals do.
const KELMathPoint Plate[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST_F(GeomOpTopology, EdgeSharpnessTable) {
  struct Case {
    const char* Name;
    KELMathPoint Other[4];  // a second face on the edge (1,0,0) -> (0,0,0)
    short Sharpness;
  };
  // The angle between the normals decides. The second face's normal is +z when coplanar and -y
  // when folded down (90 degrees). A rise of 0.004 over a length of 1 tilts it by about 0.23
  // degrees, under the limit, and 0.0175 by about 1 degree, over it.
  const std::vector<Case> cases = {
      {"coplanar", {{1, 0, 0}, {0, 0, 0}, {0, -1, 0}, {1, -1, 0}}, KELSharpnessSmooth},
      {"folded down", {{1, 0, 0}, {0, 0, 0}, {0, 0, -1}, {1, 0, -1}}, KELSharpnessSharp},
      {"slightly bent", {{1, 0, 0}, {0, 0, 0}, {0, -1, 0.004}, {1, -1, 0.004}}, KELSharpnessSmooth},
      {"bent a degree", {{1, 0, 0}, {0, 0, 0}, {0, -1, 0.0175}, {1, -1, 0.0175}}, KELSharpnessSharp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new sheet for each case: on a common one the edge would be found again and collect the
    // faces of the earlier cases.
    Sheet sheet(F());
    KELFace* plate = sheet.Quad(Plate);
    KELFace* other = sheet.Quad(c.Other);
    short side = 0;
    // Both quads exist by now, so this finds the edge they share and creates nothing.
    KELEdge* shared = sheet.Edge(Plate[0], Plate[1], side);
    KELTopData data(_Config);
    KELTopSharpness record;
    short code = 0;
    KELSharpness::EvalEdge(&data, shared, plate, other, record, &code, HalfDegree);
    EXPECT_EQ(record.Sharpness, c.Sharpness);
    EXPECT_EQ(code, c.Sharpness);
    // The answer alone, in either order of the faces.
    EXPECT_EQ(KELSharpness::IsEdgeSmooth(shared, plate, other, HalfDegree), c.Sharpness == KELSharpnessSmooth);
    EXPECT_EQ(KELSharpness::IsEdgeSmooth(shared, other, plate, HalfDegree), c.Sharpness == KELSharpnessSmooth);
  }
  // An edge off one face: sharp without evaluation; null cells: soft.
  Sheet sheet(F());
  KELFace* plate = sheet.Quad(Plate);
  short side = 0;
  KELEdge* loose = sheet.Edge({5, 5, 0}, {6, 5, 0}, side);
  KELTopSharpness record;
  // Neither the data nor the code pointer is required here: both are null and the record is still
  // filled.
  KELSharpness::EvalEdge(nullptr, loose, plate, plate, record, nullptr, HalfDegree);
  EXPECT_EQ(record.Sharpness, KELSharpnessSharp);
  KELPYLnullCounter soft;
  KELSharpness::EvalEdge(nullptr, nullptr, plate, plate, record, nullptr, HalfDegree);
  EXPECT_EQ(soft.Count(), 1);
  // The loose edge is simply not smooth and adds nothing to the count. Only the null edge in the
  // next call does, which takes it from 1 to 2.
  EXPECT_FALSE(KELSharpness::IsEdgeSmooth(loose, plate, plate, HalfDegree));
  EXPECT_FALSE(KELSharpness::IsEdgeSmooth(nullptr, plate, plate, HalfDegree));
  EXPECT_EQ(soft.Count(), 2);
}

TEST_F(GeomOpTopology, VertexSharpnessTable) {
  Sheet sheet(F());
  short side = 0;
  KELEdge* in = sheet.Edge({0, 0, 0}, {1, 0, 0}, side);
  struct Case {
    const char* Name;
    KELMathPoint End;  // of a second edge from (1,0,0)
    short Sharpness;
    double Angle;
  };
  // The angle is taken between the directions in which the edges leave the vertex, so going
  // straight on gives pi, not 0. An end at (2, tan(0.004)) turns the second edge by 0.004, giving
  // pi - 0.004, which is smooth; a turn of 0.01 exceeds the half degree and is sharp.
  const std::vector<Case> cases = {
      {"straight on", {2, 0, 0}, KELSharpnessSmooth, std::numbers::pi},
      {"square corner", {1, 1, 0}, KELSharpnessSharp, std::numbers::pi / 2},
      {"within half a degree", {2, std::tan(0.004), 0}, KELSharpnessSmooth, std::numbers::pi - 0.004},
      {"past half a degree", {2, std::tan(0.01), 0}, KELSharpnessSharp, std::numbers::pi - 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELEdge* out = sheet.Edge({1, 0, 0}, c.End, side);
    double angle = 0.0;
    EXPECT_EQ(KELSharpness::EvalVertex(sheet.Vertex({1, 0, 0}), in, out, &angle, HalfDegree), c.Sharpness);
    EXPECT_NEAR(angle, c.Angle, 1e-9);
    // The edges in the other order give the same.
    EXPECT_EQ(KELSharpness::EvalVertex(sheet.Vertex({1, 0, 0}), out, in, nullptr, HalfDegree), c.Sharpness);
  }
  // The vertex at (0,0,0) ends the first edge but not the second, which runs from (1,0,0) to
  // (2,0,0). A vertex that the edges do not share is an error, not a sharp corner.
  EXPECT_THROW(KELSharpness::EvalVertex(sheet.Vertex({0, 0, 0}), in, sheet.Edge({1, 0, 0}, {2, 0, 0}, side), nullptr,
                                        HalfDegree),
               KELError);
}

TEST_F(GeomOpTopology, LoopOrientation) {
  struct Case {
    const char* Name;
    short FaceOrientation;
    bool Reverse;
    short Answer;
  };
  // The answer is the sense of the walk about the plane's normal times the orientation of the
  // face: clockwise (-1) on a reversed face (-1) gives 1.
  for (const Case& c : {Case{"counterclockwise", 1, false, 1}, Case{"clockwise", 1, true, -1},
                        Case{"clockwise on a reversed face", -1, true, 1}, Case{"reversed face", -1, false, -1}}) {
    SCOPED_TRACE(c.Name);
    Sheet sheet(F());
    KELFace* face = sheet.Quad(Plate, c.FaceOrientation, c.Reverse);
    std::unique_ptr<KELLoopOrientationOperator> op(CreateLoopOrientationOperator(_Config, sheet.LoopOf(face)));
    ASSERT_TRUE(op);
    // Run computes the orientation, so it has to succeed before GetOrientation is read.
    ASSERT_EQ(op->Run(), 0);
    EXPECT_EQ(op->GetOrientation(), c.Answer);
  }
  KELPYLnullCounter soft;
  EXPECT_EQ(CreateLoopOrientationOperator(_Config, nullptr), nullptr);
  EXPECT_EQ(soft.Count(), 1);
}

// Every loop of the sound fixtures turns with its face (outer loops
// counterclockwise about the face's normal, holes clockwise), through
// straight p-lines, arcs and their mixes; each loop turned over turns
// against it.
TEST_F(GeomOpTopology, LoopsOfSoundBodiesTurnWithTheirFaces) {
  struct Case {
    const char* Name;
    // A plain function pointer; the lambdas in the table convert to it only because they capture
    // nothing.
    KELBody* (*Make)(KELGeoFactory*);
  };
  const Case cases[] = {
      {"box", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f, false); }},
      {"plate with two holes", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithTwoHoles(f, false); }},
      {"plate with a corner hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithCornerHole(f, false); }},
      {"L prism", [](KELGeoFactory* f) { return KELFixtures::MakeLPrism(f, 2.0); }},
      {"box with a fillet", [](KELGeoFactory* f) { return KELFixtures::MakeFilletBox(f, 0.5, false); }},
      {"solid cylinder", [](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<KELCell*> faces;
    c.Make(F())->GetAllCells(2, faces);
    for (KELCell* cell : faces) {
      auto* face = static_cast<KELFace*>(cell);
      for (int l = 1; l <= face->GetNbLoops(); ++l) {
        // The kind read with the loop is passed on to Evaluate, since an outer loop and a hole
        // turn opposite ways and yet both must answer 1.
        short kind = 0;
        KELDomain* loop = face->GetLoop(l, &kind);
        EXPECT_EQ(KELLoopOrientationOperator::Evaluate(face, loop, kind), 1) << "loop " << l;
        loop->Invert();
        EXPECT_EQ(KELLoopOrientationOperator::Evaluate(face, loop, kind), -1) << "loop " << l << " turned over";
        // The loop was inverted in place, so this puts the body back as it was. The checks above
        // are EXPECT, not ASSERT, so a failure does not skip this step.
        loop->Invert();
      }
    }
  }
}

TEST_F(GeomOpTopology, DomainsGroupConnectedCells) {
  Sheet sheet(F());
  short side = 0;
  KELListPtrKELCell edges;
  // The first and third edges share the vertex at (1,0,0), while the second lies apart. The
  // expected domains are therefore {first, third} and {second}, although the connected edges are
  // not neighbours in the list.
  edges.Append(sheet.Edge({0, 0, 0}, {1, 0, 0}, side));
  edges.Append(sheet.Edge({5, 0, 0}, {6, 0, 0}, side));
  edges.Append(sheet.Edge({1, 0, 0}, {1, 1, 0}, side));
  KELRawCollint orientations;
  orientations.Append(1);
  orientations.Append(-1);
  orientations.Append(1);
  KELListPtrKELDomain domains;
  KELTopData data(_Config);
  std::unique_ptr<KELTopCreateDomains> tool(
      KELCreateTopCreateDomains(sheet.Body(), edges, orientations, domains, &data));
  ASSERT_EQ(tool->Run(), 0);
  ASSERT_EQ(domains.Size(), 2);
  EXPECT_EQ(domains[1]->GetNbCells(), 2);
  EXPECT_EQ(domains[2]->GetNbCells(), 1);
  short orientation = 0;
  // Lists count from 1, so edges[2] is the edge that lies apart. It keeps the -1 given at its own
  // position in the orientations.
  EXPECT_TRUE(domains[2]->Contains(edges[2], &orientation));
  EXPECT_EQ(orientation, -1);
  // The new domains are also entered in the body, not just returned in the list.
  EXPECT_EQ(sheet.Body()->GetNbDomains(), 2);

  // The faces of a box are one shell. One orientation given for them all
  // only says that none is known: the shell comes out agreeing across its
  // edges and, closed, pointing out of the box.
  KELBody* box = KELFixtures::MakeUnitBox(F(), false);
  std::vector<KELCell*> faces;
  box->GetAllCells(2, faces);
  KELListPtrKELCell faceList;
  for (KELCell* face : faces) faceList.Append(face);
  KELRawCollint one;
  one.Append(-1);
  KELListPtrKELDomain shells;
  std::unique_ptr<KELTopCreateDomains> shellTool(KELCreateTopCreateDomains(box, faceList, one, shells, &data));
  ASSERT_EQ(shellTool->Run(), 0);
  ASSERT_EQ(shells.Size(), 1);
  EXPECT_EQ(shells[1]->GetNbCells(), 6);
  // Each face comes out with 1 although -1 was passed in: the single value was not copied to the
  // faces.
  for (KELCell* face : faces) {
    EXPECT_TRUE(shells[1]->Contains(face, &orientation));
    EXPECT_EQ(orientation, 1);
  }

  // Cells of two dimensions do not make a domain.
  faceList.Append(edges[1]);
  KELListPtrKELDomain mixed;
  std::unique_ptr<KELTopCreateDomains> mixedTool(KELCreateTopCreateDomains(box, faceList, one, mixed, &data));
  // Building the tool with six faces and an edge goes through; the mixture is refused when it
  // runs.
  EXPECT_THROW(mixedTool->Run(), KELError);
}

TEST_F(GeomOpTopology, Exact2DBoxOfPCurves) {
  KELPlane* plane = F()->CreatePlane(KELMathPlane(KELMathPoint(), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  // The upper half of a circle about (1,2): it starts at (2,2), ends at (0,2) and peaks at (1,3).
  // The peak lies inside the arc, so a box taken from the end points alone would miss v = 3.
  KELPCircle* arc = F()->CreatePCircle(plane, KELSurParam(1, 2), 1.0, 0.0, std::numbers::pi);
  KELPLine* chord = F()->CreatePLine(plane, KELSurParam(0, 2), KELSurParam(2, 2));
  KELListPtrKELPCurve pcurves;
  pcurves.Append(arc);
  pcurves.Append(chord);
  // One entry per curve, in the order of the list.
  const std::vector<KELCrvLimits> limits = {arc->GetLimits(), chord->GetLimits()};
  struct Case {
    const char* Name;
    KELMath2x2Matrix Matrix;
    double Box[4];  // u low, v low, u high, v high
  };
  // The box is that of the transformed curves. With the identity it is u 0 to 2, v 2 to 3;
  // doubling u gives 0 to 4, and swapping u and v gives u 2 to 3, v 0 to 2.
  const std::vector<Case> cases = {
      {"identity", KELMath2x2Matrix(1.0, 1.0), {0, 2, 2, 3}},
      {"stretched", KELMath2x2Matrix(2.0, 1.0), {0, 2, 4, 3}},
      {"swapped", KELMath2x2Matrix(0.0, 1.0, 1.0, 0.0), {2, 0, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELSurParam low, high;
    ASSERT_EQ(KELExact2DBox(pcurves, limits, c.Matrix, low, high), 0);
    EXPECT_NEAR(low.GetU(), c.Box[0], 1e-12);
    EXPECT_NEAR(low.GetV(), c.Box[1], 1e-12);
    EXPECT_NEAR(high.GetU(), c.Box[2], 1e-12);
    EXPECT_NEAR(high.GetV(), c.Box[3], 1e-12);
  }
  KELPYLnullCounter soft;
  KELSurParam low, high;
  // Two curves with limits for only one: the call answers 1 instead of 0 and reports one soft
  // error, without throwing.
  EXPECT_EQ(KELExact2DBox(pcurves, {limits[0]}, KELMath2x2Matrix(), low, high), 1);
  EXPECT_EQ(soft.Count(), 1);
}
}  // namespace
