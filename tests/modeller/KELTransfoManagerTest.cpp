// The transformation and clone managers on a box with geometry: images of
// every cell under a journal, declared images and parameter maps honoured,
// copies between factories, composition of motions, and bad input.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "KELBody.h"
#include "KELCloneManager.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELModellerFixtures.h"
#include "KELPLine.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTestFactory.h"
#include "KELTransfoManager.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
// An absolute tolerance is enough because the boxes and offsets here measure only a few units. It
// leaves room for rounding from the cosines, matrix products and projections.
constexpr double kTol = 1e-9;

// Bit 0 of i gives x, bit 1 gives y and bit 2 gives z, so Corner(5) is (1, 0, 1). The edge table
// in MakeBoxWithGeometry relies on this numbering.
KELMathPoint Corner(int i) { return KELMathPoint(i & 1, (i >> 1) & 1, (i >> 2) & 1); }

// The unit box with points, lines, planes and p-lines: every face on a plane
// whose normal points out, every edge with a p-line on both its faces.
KELBody* MakeBoxWithGeometry(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  std::array<KELVertex*, 8> v{};
  for (int i = 0; i < 8; ++i) {
    const KELMathPoint p = Corner(i);
    v[i] = body->CreateVertex(iFactory->CreatePoint(p.GetX(), p.GetY(), p.GetZ()));
  }
  // Pairs of corner numbers: edges 0 to 3 run along x, 4 to 7 along y and 8 to 11 along z, each
  // towards the larger coordinate. Edge 5 joins corner 1 at (1, 0, 0) to corner 3 at (1, 1, 0).
  const int ends[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  std::array<KELEdge*, 12> e{};
  for (int i = 0; i < 12; ++i) {
    e[i] = body->CreateEdge();
    e[i]->SetGeometry(iFactory->CreateLine(Corner(ends[i][0]), Corner(ends[i][1])), 1);
    // Sign 1 marks the start vertex and -1 the end vertex. The edges are one unit long, so the
    // ends sit at parameters 0 and 1 of the line.
    e[i]->AddVertex(v[ends[i][0]], 1, 0.0);
    e[i]->AddVertex(v[ends[i][1]], -1, 1.0);
  }
  struct FaceData {
    // Edge number and sense along the loop; -1 walks the edge from its second corner to its first.
    int Edges[4][2];
    KELMathPoint Origin;
    KELMathVector First, Second;  // first x second points out
  };
  // In the first row, edges 4, 1, 5 reversed and 0 reversed visit corners 0, 2, 3, 1 and 0 again,
  // and y x x gives the normal -z, out of the box. An edge appears in exactly two rows with
  // opposite signs, which a closed shell needs; a changed sign must be matched in the neighbouring
  // face.
  const FaceData faces[6] = {
      {{{4, 1}, {1, 1}, {5, -1}, {0, -1}}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
      {{{2, 1}, {7, 1}, {3, -1}, {6, -1}}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{{0, 1}, {9, 1}, {2, -1}, {8, -1}}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
      {{{10, 1}, {3, 1}, {11, -1}, {1, -1}}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{{8, 1}, {6, 1}, {10, -1}, {4, -1}}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{{5, 1}, {11, 1}, {7, -1}, {9, -1}}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  KELVolume* volume = body->CreateVolume();
  KELDomain* shell = body->CreateShell();
  volume->AddShell(shell);
  for (const FaceData& f : faces) {
    const KELMathPlane plane(f.Origin, f.First, f.Second);
    KELPlane* surface = iFactory->CreatePlane(plane);
    KELFace* face = body->CreateFace();
    face->SetSurface(surface, 1);
    KELDomain* loop = body->CreateLoop(KELLoopOuter);
    face->AddLoop(loop);
    for (const auto& member : f.Edges) {
      double u0, v0, u1, v1;
      // The p-line joins the (u, v) of the edge's own first and second corner, whatever the sense
      // in the loop; the sense goes to AddEdge separately. On the first face u runs along y, so
      // corner 2 at (0, 1, 0) projects to (1, 0).
      plane.Project(Corner(ends[member[0]][0]), &u0, &v0);
      plane.Project(Corner(ends[member[0]][1]), &u1, &v1);
      KELPLine* pline = iFactory->CreatePLine(surface, KELSurParam(u0, v0), KELSurParam(u1, v1));
      face->AddEdge(loop, e[member[0]], static_cast<short>(member[1]), pline);
    }
    volume->AddFace(shell, face, 1);
  }
  KELDomain* lump = body->CreateDomain(3, 3, 3);
  lump->AddCell(volume, 1);
  body->AddDomain(lump, 3);
  body->Completed(true, "", 0);
  return body;
}

KELMathPoint PointOf(const KELCell* iVertex) {
  KELMathPoint p;
  // The casts are unchecked, so the cell must be a vertex lying on a KELPoint. Callers either test
  // for dimension 0 first or pass the end vertices of an edge.
  static_cast<KELPoint*>(static_cast<const KELVertex*>(iVertex)->GetPoint())->GetMathPoint(p);
  return p;
}

// A turn about the y axis followed by a shift; lengths and handedness are kept.
KELMathTransformation Rigid() {
  const double c = std::cos(0.4), s = std::sin(0.4);
  return KELMathTransformation(KELMath3x3Matrix(c, 0.0, s, 0.0, 1.0, 0.0, -s, 0.0, c), KELMathVector(3.0, 1.0, -2.0));
}
// The right-hand factor acts first: y changes sign, then the rigid motion applies. The determinant
// is -1, so the cross product of two moved directions is opposite to the moved cross product,
// which tests how normals are kept outward.
KELMathTransformation Mirror() {
  return Rigid() * KELMathTransformation(KELMath3x3Matrix(1.0, 0.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0), KELMathVector());
}
// The rigid motion comes first, then a threefold scaling about (1, 1, 1). Unit edges become three
// long, so checks on an image must take their parameters from the image and not assume 0 to 1.
KELMathTransformation Scaling() { return KELMathTransformation(KELMathPoint(1.0, 1.0, 1.0), 3.0) * Rigid(); }

// Everything a sound image of the box must show under T: same counts, moved
// points, edges whose curves and p-curves reach their vertices, and faces
// whose effective normals point out of the moved box.
void ExpectImageOfBox(const KELBody* iBox, const KELBody* iImage, const KELCloneManager& iManager,
                      const KELMathTransformation& iT) {
  // For the box made above the counts are 8, 12, 6 and 1; the dimension is printed when one
  // differs.
  for (int d = 0; d <= 3; ++d) EXPECT_EQ(iImage->GetNbCells(d), iBox->GetNbCells(d)) << d;
  EXPECT_TRUE(iImage->IsCompleted());
  std::vector<KELCell*> cells;
  // Passing -1 asks for the cells of every dimension at once.
  iBox->GetAllCells(-1, cells);
  for (KELCell* cell : cells) {
    // The dynamic_cast turns an image of the wrong kind into null, so the assertion below covers
    // both that and an absent image. A failed ASSERT leaves only this helper; the calling test
    // carries on.
    auto* image = dynamic_cast<KELCell*>(iManager.ReadImage(cell));
    ASSERT_NE(image, nullptr);
    // A copy must be a new cell even when source and image share a factory, and the next check
    // ties it to this image body and not to one from an earlier run.
    EXPECT_NE(image, cell);
    EXPECT_TRUE(iImage->ContainsCell(image));
    if (cell->GetDimension() == 0) {
      EXPECT_NEAR((iT * PointOf(cell)).DistanceTo(PointOf(image)), 0.0, kTol);
    }
  }
  std::vector<KELCell*> edges, faces;
  iImage->GetAllCells(1, edges);
  iImage->GetAllCells(2, faces);
  for (KELCell* cell : edges) {
    auto* edge = static_cast<KELEdge*>(cell);
    auto* curve = static_cast<KELCurve*>(edge->GetCurve());
    // Curve, parameter and vertex all come from the image, so this tests that the image agrees
    // with itself; the link to the moved box comes from the vertex check above.
    EXPECT_NEAR(curve->EvalPoint(edge->GetStartParam()).DistanceTo(PointOf(edge->GetStartVertex())), 0.0, kTol);
    EXPECT_NEAR(curve->EvalPoint(edge->GetEndParam()).DistanceTo(PointOf(edge->GetEndVertex())), 0.0, kTol);
    std::vector<KELCell*> bound;
    // The cells bounded by an edge of this box are faces, which is what the static_casts below
    // rely on.
    iImage->GetBoundCells(edge, bound);
    for (KELCell* face : bound) {
      auto* pcurve = dynamic_cast<KELCurve*>(edge->GetPCurve(static_cast<KELFace*>(face)));
      ASSERT_NE(pcurve, nullptr);
      // Pointers are compared on purpose: the p-curve must lie on the very surface object its face
      // uses, and a second, equal plane would not do.
      EXPECT_EQ(static_cast<KELPCurve*>(pcurve)->GetSurface(), static_cast<KELFace*>(face)->GetSurface());
    }
  }
  // An affine motion takes the centre of the box to the centre of its image, which gives an inner
  // point to judge "outwards" from.
  const KELMathPoint centre = iT * KELMathPoint(0.5, 0.5, 0.5);
  // Domains, cells, shells and loops are numbered from 1 here.
  const KELDomain* shell = static_cast<KELVolume*>(static_cast<const KELDomain*>(iImage->GetDomain(1))->GetCell(1))->GetShell(1);
  for (KELCell* cell : faces) {
    auto* face = static_cast<KELFace*>(cell);
    short orientation = 0, side = 0;
    auto* surface = static_cast<KELSurface*>(face->GetSurface(&orientation));
    // This call also fills side, the side on which the shell takes the face; the normal test below
    // needs it.
    ASSERT_TRUE(shell->Contains(face, &side));
    auto* edge = static_cast<KELEdge*>(face->GetLoop(1)->GetCell(1));
    // The middle of the loop's first edge is a point of the face. As the faces are planar, one
    // point is enough to tell which way the normal points.
    const KELMathPoint on = static_cast<KELCurve*>(edge->GetCurve())->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam()));
    KELCrvParam at;
    KELSurParam uv;
    auto* pcurve = static_cast<KELPCurve*>(edge->GetPCurve(face));
    // The surface parameters are reached through the p-curve: the space point gives a curve
    // parameter, and that gives (u, v). The check therefore also fails if the p-curve does not
    // match its surface.
    ASSERT_TRUE(pcurve->Project(on, at));
    pcurve->EvalOnSurface(at, uv);
    KELMathDirection normal;
    ASSERT_TRUE(surface->EvalNormal(uv, normal));
    // A mirror may turn the surface's own normal inwards, so only its product with orientation and
    // side has to point out; it does not matter which factor takes up the change. On the unsheared
    // unit box the value is 0.5, and 1.5 after the threefold scaling.
    EXPECT_GT((surface->EvalPoint(uv.GetU(), uv.GetV()) - centre) * (orientation * side * KELMathVector(normal)), 0.0);
  }
}

class KELTransfoManagerTest : public ::testing::Test {
 protected:
  // The configuration is released and not deleted. Managers and journals are locals of the test
  // bodies, so they are gone before TearDown, while the factories are members and outlive it.
  void SetUp() override { _Configuration = new KELSoftwareConfiguration(); }
  void TearDown() override { _Configuration->Release(); }
  KELFactoryPtr _Factory = KELMakeTestFactory();
  KELFactoryPtr _Other = KELMakeTestFactory();
  KELSoftwareConfiguration* _Configuration = nullptr;
};

TEST_F(KELTransfoManagerTest, BoxImageUnderRigidMirrorAndScaling) {
  KELBody* box = MakeBoxWithGeometry(_Factory.get());
  for (const KELMathTransformation& t : {Rigid(), Mirror(), Scaling()}) {
    // Declared before the manager, which receives its address, so that the journal is destroyed
    // after it. A fresh one for each motion keeps the single-image check below meaningful.
    KELPYLJournalList journal(_Configuration);
    KELTransfoManager manager(t, _Factory.get(), KELTransfoManagerCopy, KELTopData(_Configuration, &journal));
    ASSERT_TRUE(manager.Add(box));
    ASSERT_EQ(manager.Run(), 0);
    auto* image = dynamic_cast<KELBody*>(manager.ReadImage(box));
    ASSERT_NE(image, nullptr);
    // Asking to compute an object that Run has already handled must give back the same image, not
    // a second copy.
    EXPECT_EQ(manager.ComputeImage(box), image);
    ExpectImageOfBox(box, image, manager, t);
    // The journal takes every cell to its image.
    std::vector<KELCell*> cells;
    box->GetAllCells(-1, cells);
    for (KELCell* cell : cells) {
      std::vector<KELIPYLObject*> lasts;
      // Exactly one last object per cell: a cell recorded twice or left out would change the
      // count.
      ASSERT_EQ(journal.FindLasts(cell, lasts), 1);
      EXPECT_EQ(lasts[0], manager.ReadImage(cell));
    }
  }
}

TEST_F(KELTransfoManagerTest, DeclaredSurfaceAndParameterPlaneMapAreHonoured) {
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane());
  KELPLine* pline = _Factory->CreatePLine(plane, KELSurParam(0.0, 0.0), KELSurParam(1.0, 2.0));
  // The declared image is not the plane's motion: the p-curve follows the
  // declared surface and the declared map alone.
  KELPlane* declared = _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 9), KELMathVector(0, 1, 0), KELMathVector(1, 0, 0)));
  // Swaps u and v, then adds (5, -1). The p-line's ends (0, 0) and (1, 2) therefore go to (5, -1)
  // and (7, 0), the values expected below.
  const KELMathTransformation2D uv(KELMath2x2Matrix(0.0, 1.0, 1.0, 0.0), KELMathVector2D(5.0, -1.0));
  KELTransfoManager manager(Rigid(), _Factory.get(), KELTransfoManagerCopy, _Configuration);
  manager.SetNoCheckInAdd();
  // The plane's image and its parameter map are handed over before the p-line is added. The p-line
  // gets no image of its own, so Run has to build one from these two.
  manager.Add(plane, declared);
  manager.SetTransfoUV(plane, uv);
  manager.Add(pline);
  ASSERT_EQ(manager.Run(), 0);
  auto* image = dynamic_cast<KELPCurve*>(manager.ComputeImage(pline));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetSurface(), declared);
  EXPECT_EQ(manager.ReadImage(plane), declared);
  KELSurParam start;
  image->EvalOnSurface(image->GetLimits().GetLow(), start);
  EXPECT_NEAR(start.GetU(), 5.0, kTol);
  EXPECT_NEAR(start.GetV(), -1.0, kTol);
  KELSurParam end;
  image->EvalOnSurface(image->GetLimits().GetHigh(), end);
  EXPECT_NEAR(end.GetU(), 7.0, kTol);
  EXPECT_NEAR(end.GetV(), 0.0, kTol);
}

TEST_F(KELTransfoManagerTest, DeclaredCurveImageTakesItsLimitsThroughTheCurveMap) {
  // An edge curve of a line and its p-line on the xy plane.
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane());
  KELLine* line = _Factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(2, 0, 0));
  KELPLine* pline = _Factory->CreatePLine(plane, KELSurParam(0.0, 0.0), KELSurParam(2.0, 0.0));
  // The line and the p-line trace the same segment with the same limits and sense, so a parameter
  // w lies at x = w on both.
  KELEdgeCurve* edgeCurve = _Factory->CreateMergedCurve({line, pline}, {KELCrvLimits(0.0, 2.0, line), KELCrvLimits(0.0, 2.0, pline)},
                                                        {1, 1}, 0.0);
  ASSERT_NE(edgeCurve, nullptr);
  // Translation by (0, 0, 1): the p-line's image is given on the moved
  // plane, running backwards from a parameter of 10.
  const KELMathTransformation up(KELMathVector(0.0, 0.0, 1.0));
  KELPlane* moved = _Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELPLine* given = _Factory->CreatePLine(moved, KELSurParam(2.0, 0.0), KELSurParam(0.0, 0.0));
  // The limits 0 to 2 fix the parameters the map below refers to: 0 is at x = 2 and 2 is at x = 0.
  ASSERT_TRUE(given->SetLimits(KELCrvLimits(0.0, 2.0, given)));
  KELTransfoManager manager(up, _Factory.get(), KELTransfoManagerCopy, _Configuration);
  manager.SetNoCheckInAdd();
  manager.Add(pline, given);
  // Exchanges the ends, 0 with 2, so w on the source becomes 2 - w on the given p-line.
  manager.SetTransfoW(pline, KELMathTransformation1D(0.0, 2.0, 2.0, 0.0));
  // The line is never added by itself or given an image; Run must reach it through the edge curve
  // and move it.
  manager.Add(edgeCurve);
  ASSERT_EQ(manager.Run(), 0);
  auto* image = dynamic_cast<KELEdgeCurve*>(manager.ComputeImage(edgeCurve));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->GetNbCurves(), 2);
  short orientation = 0;
  // Curve 2 is the p-line, as in the list passed to CreateMergedCurve. Its image must be the given
  // object, taken with sense -1 because it runs against the edge curve.
  EXPECT_EQ(image->GetCurve(2, &orientation), given);
  EXPECT_EQ(orientation, -1);
  // Reference point at 0.5 lies at x = 0.5 both ways.
  KELCrvParam onGiven;
  // Parameter 0.5 should become 1.5 on the given p-line, and 2 - 1.5 = 0.5 is the x expected
  // below.
  ASSERT_TRUE(image->ConvertParam(KELCrvParam(0.5, image), given, onGiven));
  EXPECT_NEAR(given->EvalPoint(onGiven.GetParam()).DistanceTo(KELMathPoint(0.5, 0.0, 1.0)), 0.0, kTol);
}

TEST_F(KELTransfoManagerTest, ComposingTwoMotionsEqualsTheirProduct) {
  KELBody* box = MakeBoxWithGeometry(_Factory.get());
  // b scales and mirrors, so the product tests a change of size and of handedness together. In b *
  // a the motion a acts first, matching the order of the two runs.
  const KELMathTransformation a = Rigid(), b = Scaling() * Mirror();
  KELTransfoManager first(a, _Factory.get(), KELTransfoManagerCopy, _Configuration);
  first.Add(box);
  first.Run();
  auto* once = static_cast<KELBody*>(first.ReadImage(box));
  // The second manager works on the copy and not on the box, because the box is still the source
  // for the product run below.
  KELTransfoManager second(b, _Factory.get(), KELTransfoManagerMove, _Configuration);
  second.Add(once);
  second.Run();
  KELTransfoManager product(b * a, _Factory.get(), KELTransfoManagerCopy, _Configuration);
  product.Add(box);
  product.Run();
  std::vector<KELCell*> cells;
  box->GetAllCells(-1, cells);
  for (KELCell* cell : cells) {
    // Images are chained by lookup: the first manager knows the box's cells, the second knows only
    // the cells of the copy.
    auto* twice = static_cast<KELCell*>(second.ReadImage(first.ReadImage(cell)));
    auto* direct = static_cast<KELCell*>(product.ReadImage(cell));
    ASSERT_NE(twice, nullptr);
    ASSERT_NE(direct, nullptr);
    if (cell->GetDimension() == 0) {
      EXPECT_NEAR(PointOf(twice).DistanceTo(PointOf(direct)), 0.0, kTol);
    }
    if (cell->GetDimension() == 2) {
      auto* s1 = static_cast<KELSurface*>(static_cast<KELFace*>(twice)->GetSurface());
      auto* s2 = static_cast<KELSurface*>(static_cast<KELFace*>(direct)->GetSurface());
      // Comparing points at equal (u, v) asks for the same origin and directions, which is
      // stricter than lying in the same plane.
      for (double u : {0.0, 0.7})
        EXPECT_NEAR(s1->EvalPoint(u, 1.3).DistanceTo(s2->EvalPoint(u, 1.3)), 0.0, kTol);
    }
  }
}

TEST_F(KELTransfoManagerTest, CloneIntoAnotherFactoryReadsEveryImage) {
  KELBody* box = MakeBoxWithGeometry(_Factory.get());
  // Taken after the box is built, so any object the clone left in the source factory would show as
  // a difference.
  const int before = _Factory->GetNbObjects();
  KELCloneManager clone(_Other.get(), 100, _Configuration);
  clone.SetResultStatus(0, 0);
  ASSERT_TRUE(clone.Add(box));
  ASSERT_TRUE(clone.Add(box->GetDomain(1)));
  ASSERT_EQ(clone.Run(), 0);
  auto* image = dynamic_cast<KELBody*>(clone.ReadImage(box));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetFactory(), _Other.get());
  EXPECT_EQ(_Factory->GetNbObjects(), before);
  // The default transformation leaves points where they are, so the same checks serve for a plain
  // copy.
  ExpectImageOfBox(box, image, clone, KELMathTransformation());
  EXPECT_EQ(clone.ReadImage(box->GetDomain(1)), image->GetDomain(1));
  std::vector<KELCell*> faces;
  box->GetAllCells(2, faces);
  auto* face = static_cast<KELFace*>(faces[0]);
  // The loop was not added by hand, yet its image must be the loop found by going through the
  // image of its face.
  EXPECT_EQ(clone.ReadImage(face->GetLoop(1)), static_cast<KELFace*>(clone.ReadImage(face))->GetLoop(1));
  // Starting from -1 shows that the call really writes both values.
  int status = -1, missing = -1;
  clone.GetResultStatus(status, missing);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(missing, 0);
  // Objects never copied have no image.
  EXPECT_EQ(clone.ReadImage(_Factory->CreatePoint(0, 0, 0)), nullptr);
}

TEST_F(KELTransfoManagerTest, UnitBoxFixtureIsCarriedWhateverItsGeometry) {
  KELBody* box = KELFixtures::MakeUnitBox(_Factory.get());
  KELPYLJournalList journal(_Configuration);
  KELTransfoManager manager(Rigid(), _Factory.get(), KELTransfoManagerCopy, KELTopData(_Configuration, &journal));
  manager.Add(box);
  ASSERT_EQ(manager.Run(), 0);
  auto* image = dynamic_cast<KELBody*>(manager.ReadImage(box));
  ASSERT_NE(image, nullptr);
  // Only counts are compared here. ExpectImageOfBox needs curves, p-curves and surfaces, and this
  // test makes no assumption that the fixture box has them.
  for (int d = 0; d <= 3; ++d) EXPECT_EQ(image->GetNbCells(d), box->GetNbCells(d));
  EXPECT_EQ(journal.GetNbItems(), box->GetNbCells(-1));
}

TEST_F(KELTransfoManagerTest, BadInput) {
  KELBody* box = MakeBoxWithGeometry(_Factory.get());
  KELPlane* plane = _Factory->CreatePlane(KELMathPlane());
  KELLine* line = _Factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  KELTransfoManager manager(Rigid(), _Factory.get(), KELTransfoManagerCopy, _Configuration);
  {
    // The inner block limits the counter to the calls below. The seven reports match three Add
    // calls, two image queries and two map settings.
    KELPYLnullCounter asserted;
    EXPECT_FALSE(manager.Add(nullptr));
    EXPECT_FALSE(manager.Add(plane, line));                   // image of another kind
    EXPECT_FALSE(manager.Add(plane, _Other->CreatePlane(KELMathPlane())));  // image in another factory
    EXPECT_EQ(manager.ReadImage(nullptr), nullptr);
    EXPECT_EQ(manager.ComputeImage(nullptr), nullptr);
    manager.SetTransfoUV(nullptr, KELMathTransformation2D());
    manager.SetTransfoW(nullptr, KELMathTransformation1D());
    EXPECT_EQ(asserted.Count(), 7);
  }
  // A shear carries no plane onto a plane with length parameters.
  const KELMathTransformation shear(KELMath3x3Matrix(1.0, 0.5, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0), KELMathVector());
  KELTransfoManager sheared(shear, _Factory.get(), KELTransfoManagerCopy, _Configuration);
  sheared.Add(box);
  // The error is expected from Run, not from Add, and afterwards the box must still have no image.
  EXPECT_THROW(sheared.Run(), KELTopOpInError);
  EXPECT_EQ(sheared.ReadImage(box), nullptr);
}
}  // namespace
