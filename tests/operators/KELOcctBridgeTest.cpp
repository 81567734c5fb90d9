/*
 * Carries bodies to OCCT shapes and back through KELOcctBridge and compares counts, measures and
 * validity on both sides. The fixture tests start from a KEL body and the solid tests from an OCCT
 * primitive, and both go on to build a second shape from the returned body. A cell map filled by
 * each conversion ties cells to shapes; handing an earlier map to ToBody lets it reuse old cells,
 * and the journal tests need the input and output maps together. Expected values are closed forms
 * or hand counts, so a wrong table row fails just as a wrong conversion does. Bodies are completed
 * before they are checked.
 */
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELBodyMeasures.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELLoopOrientationOperator.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOperatorsTestSupport.h"
#include "KELMathTransformation.h"
#include "KELPYLJournalList.h"
#include "KELPYLStream.h"
#include "KELTransfoManager.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
constexpr double KELMeasureTolerance = 1.0e-6;

struct RoundTripCase {
  const char* Name;
  // Makers take the factory and a flag; the round trip passes true and uses the body as it comes.
  KELBody* (*Make)(KELGeoFactory*, bool);
  // In the order vertices, edges, faces, solids: a box is 8, 12, 6, 1.
  KELShapeCounts Counts;
  double Volume, Area, Length;  // of the whole shape; an edge's length counts once per face it bounds
};

// Lengths follow the once-per-face rule: the box has 12 unit edges, each on two faces, so 24. The
// flank has two circles of 2 pi and a seam of height 1 that its single face uses twice, so 4 pi +
// 2. The wire bounds no face and its two edges still count, giving 2.
const RoundTripCase KELRoundTripCases[] = {
    {"box", KELFixtures::MakeUnitBox, {8, 12, 6, 1}, 1.0, 6.0, 24.0},
    {"plate with hole", KELFixtures::MakePlateWithHole, {8, 8, 1, 0}, 0.0, 8.0, 16.0},
    {"cylinder flank", KELFixtures::MakeCylinderFlank, {2, 3, 1, 0}, 0.0, 2.0 * std::numbers::pi, 4.0 * std::numbers::pi + 2.0},
    {"wire", KELFixtures::MakeTwoEdgeWire, {3, 2, 0, 0}, 0.0, 0.0, 2.0},
    {"box and vertex", KELFixtures::MakeBoxWithIsolatedVertex, {9, 12, 6, 1}, 1.0, 6.0, 24.0},
};

// Compares a shape with its table row. The failures are non-fatal, so one run shows each measure
// that is off; the caller's SCOPED_TRACE tells which case it was.
void ExpectMeasures(const TopoDS_Shape& iShape, const RoundTripCase& iCase) {
  EXPECT_EQ(KELCountShape(iShape), iCase.Counts);
  // An open shell has no volume to measure.
  if (iCase.Counts.Solids > 0) {
    EXPECT_NEAR(KELShapeVolume(iShape), iCase.Volume, KELMeasureTolerance);
  }
  EXPECT_NEAR(KELShapeArea(iShape), iCase.Area, KELMeasureTolerance);
  EXPECT_NEAR(KELShapeLength(iShape), iCase.Length, KELMeasureTolerance);
}

// Whether the body passes the checker; its faults are shown when not.
testing::AssertionResult Passes(KELGeoFactory* iFactory, KELBody* iBody) {
  KELBodyChecker checker(iFactory->GetImplicitFactory(), nullptr, iBody, nullptr);
  checker.Run();
  if (checker.GetLogicalResult()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  for (const KELTopologyFault& fault : checker.GetFaults()) failure << fault.Check << ": " << fault.Text << "; ";
  return failure;
}

// The OCCT edge of each edge starts at the edge's +1 vertex when it runs as
// the edge does, at its -1 vertex otherwise.
void ExpectEdgesStartAtTheirPlusVertex(const KELBody* iBody, const KELOcctCellMap& iMap) {
  std::vector<KELCell*> edges;
  iBody->GetAllCells(1, edges);
  for (KELCell* cell : edges) {
    const auto* edge = static_cast<const KELEdge*>(cell);
    // The map's shape may carry an orientation of its own. Setting it FORWARD makes first and last
    // mean the start and end of the curve's parameter range.
    const TopoDS_Edge shape = TopoDS::Edge(iMap.FindShape(edge).Oriented(TopAbs_FORWARD));
    const short sense = KELOcctBridge::GetShapeSense(edge);
    EXPECT_EQ(iMap.FindCell(TopExp::FirstVertex(shape)), edge->GetVertex(sense));
    // With sense 1 the ends are vertices +1 and -1, with sense -1 they swap. Negating a short
    // gives an int, hence the cast back. A closed edge passes with the same vertex at both ends.
    EXPECT_EQ(iMap.FindCell(TopExp::LastVertex(shape)), edge->GetVertex(static_cast<short>(-sense)));
  }
}

// Every outer and inner loop of the body's faces turns the way its kind asks.
void ExpectLoopsOriented(const KELBody* iBody) {
  std::vector<KELCell*> faces;
  iBody->GetAllCells(2, faces);
  for (KELCell* cell : faces) {
    auto* face = static_cast<KELFace*>(cell);
    // Loops are numbered from 1, so the bound is inclusive.
    for (int l = 1; l <= face->GetNbLoops(); ++l) {
      // The operator belongs to the caller; the unique_ptr frees it on each turn, also when the
      // assertion below leaves the function.
      std::unique_ptr<KELLoopOrientationOperator> check(CreateLoopOrientationOperator(nullptr, face->GetLoop(l)));
      // A fatal assertion returns from this helper only; the calling test goes on.
      ASSERT_NE(check, nullptr);
      check->Run();
      EXPECT_EQ(check->GetOrientation(), 1) << "loop " << l << " of a face";
    }
  }
}

using BridgeTest = KELOperatorsTest;

// Runs body to shape to body to shape. The first leg is checked against the table, the second
// against the original body, and the third against the table again, so an error that cancels out
// in one direction still shows in the other.
TEST_F(BridgeTest, FixturesMakeValidShapesAndComeBackTheSame) {
  for (const RoundTripCase& c : KELRoundTripCases) {
    SCOPED_TRACE(c.Name);
    KELBody* body = c.Make(_Factory, true);
    ASSERT_TRUE(Passes(_Factory, body));
    KELOcctCellMap map;
    const TopoDS_Shape shape = KELOcctBridge::ToShape(body, map);
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    ExpectMeasures(shape, c);
    // A dimension of -1 means cells of all dimensions: 8 + 12 + 6 + 1 = 27 for the box. A cell the
    // bridge left out of the map would make the sizes differ.
    EXPECT_EQ(map.Size(), body->GetNbCells(-1)) << "every cell has its shape";
    ExpectEdgesStartAtTheirPlusVertex(body, map);

    KELOcctCellMap backMap;
    // The null stands for the old map. With nothing to look up, ToBody has to make new cells,
    // which the ContainsCell loop below relies on.
    KELBody* back = KELOcctBridge::ToBody(shape, _Factory, nullptr, backMap);
    back->Completed();
    for (int d = 0; d <= 3; ++d) EXPECT_EQ(back->GetNbCells(d), body->GetNbCells(d)) << "dimension " << d;
    EXPECT_EQ(back->GetNbDomains(), body->GetNbDomains());
    EXPECT_TRUE(Passes(_Factory, back)) << "new geometry and cells are sound";
    ExpectEdgesStartAtTheirPlusVertex(back, backMap);
    std::vector<KELCell*> old, fresh;
    body->GetAllCells(-1, old);
    back->GetAllCells(-1, fresh);
    for (KELCell* cell : fresh) EXPECT_FALSE(body->ContainsCell(cell)) << "without an old map every cell is new";

    // Needed beside the checker run: this asks each loop for its turning sense directly.
    ExpectLoopsOriented(back);
    KELOcctCellMap againMap;
    const TopoDS_Shape again = KELOcctBridge::ToShape(back, againMap);
    EXPECT_TRUE(BRepCheck_Analyzer(again).IsValid()) << "the second shape";
    ExpectMeasures(again, c);
  }
}

struct SolidCase {
  const char* Name;
  TopoDS_Shape (*Make)();
  // Closed forms for the solid in its own frame; the moved frame scales them.
  double Volume, Area;
};

TopoDS_Shape MakeBoxWithHole() {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2.0, 2.0, 4.0).Shape();
  // The drill runs from z = -1 to z = 5 through a box of height 4, so its end faces never coincide
  // with the box's. Volume: 16 - pi * 0.25 * 4 = 16 - pi. Area: 40, less two discs (0.5 pi), plus
  // the wall 2 pi * 0.5 * 4 = 4 pi, which gives 40 + 3.5 pi.
  const TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 1, -1), gp_Dir(0, 0, 1)), 0.5, 6.0).Shape();
  return BRepAlgoAPI_Cut(box, hole).Shape();
}

constexpr double KELPi = std::numbers::pi;
// Chosen for their seams, poles and apexes. Cones come both ways up because the apex or the
// smaller circle then sits at the other end of the parameter range. For radii 1 and 0.5 and height
// 2 the volume is 2 pi / 3 * (1 + 0.5 + 0.25) = 3.5 pi / 3, and the slant is sqrt(4 + 0.25).
const SolidCase KELSolidCases[] = {
    {"box", [] { return BRepPrimAPI_MakeBox(2.0, 3.0, 4.0).Shape(); }, 24.0, 52.0},
    {"cylinder", [] { return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(); }, 2.0 * KELPi, 6.0 * KELPi},
    {"box with cylindrical hole", MakeBoxWithHole, 16.0 - KELPi, 40.0 + 3.5 * KELPi},
    {"torus", [] { return BRepPrimAPI_MakeTorus(2.0, 0.5).Shape(); }, KELPi * KELPi, 4.0 * KELPi * KELPi},
    {"widening cone", [] { return BRepPrimAPI_MakeCone(0.5, 1.0, 2.0).Shape(); }, 3.5 * KELPi / 3.0,
     KELPi * 1.5 * std::sqrt(4.25) + 1.25 * KELPi},
    {"narrowing cone", [] { return BRepPrimAPI_MakeCone(1.0, 0.5, 2.0).Shape(); }, 3.5 * KELPi / 3.0,
     KELPi * 1.5 * std::sqrt(4.25) + 1.25 * KELPi},
    {"cone to an apex", [] { return BRepPrimAPI_MakeCone(1.0, 0.0, 2.0).Shape(); }, 2.0 * KELPi / 3.0,
     KELPi * std::sqrt(5.0) + KELPi},
    {"cone from an apex", [] { return BRepPrimAPI_MakeCone(0.0, 1.0, 2.0).Shape(); }, 2.0 * KELPi / 3.0,
     KELPi * std::sqrt(5.0) + KELPi},
    {"sphere", [] { return BRepPrimAPI_MakeSphere(1.0).Shape(); }, 4.0 * KELPi / 3.0, 4.0 * KELPi},
};

// Each solid, in its own frame and in a turned and scaled one, comes back a
// valid body whose second shape is valid and measures the same.
TEST_F(BridgeTest, OcctSolidsComeBackValidWithTheirMeasures) {
  gp_Trsf turn, scale;
  turn.SetRotation(gp_Ax1(gp_Pnt(0.3, -1.0, 2.0), gp_Dir(1, 2, 3)), 0.7);
  scale.SetScale(gp_Pnt(0, 0, 0), 2.5);
  // The right-hand factor acts first: scale about the origin, then turn about the skew axis.
  const gp_Trsf moved = turn * scale;
  for (const SolidCase& c : KELSolidCases) {
    for (const bool inFrame : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (inFrame ? " moved" : ""));
      // Lengths grow by k, areas by k squared, volumes by k cubed: the 2 x 3 x 4 box goes from
      // volume 24 to 375 and from area 52 to 325. The tolerances below grow alike.
      const double k = inFrame ? 2.5 : 1.0;
      TopoDS_Shape shape = c.Make();
      // The final true asks for copied geometry, so the moved shape has transformed curves and
      // surfaces instead of a location laid over the old ones.
      if (inFrame) shape = BRepBuilderAPI_Transform(shape, moved, true).Shape();
      // Checks the table and OCCT's own solid before the bridge is involved, so a later failure
      // points at the conversion.
      ASSERT_NEAR(KELShapeVolume(shape), c.Volume * k * k * k, KELMeasureTolerance) << "the closed form";
      KELOcctCellMap backMap;
      KELBody* back = nullptr;
      // If ToBody throws, back stays null; the failure is recorded and the loop goes on with the
      // next frame instead of ending the test.
      EXPECT_NO_THROW(back = KELOcctBridge::ToBody(shape, _Factory, nullptr, backMap));
      if (!back) continue;
      back->Completed();
      EXPECT_TRUE(Passes(_Factory, back));
      ExpectLoopsOriented(back);
      ExpectEdgesStartAtTheirPlusVertex(back, backMap);
      EXPECT_NEAR(KELBodyMeasures::GetVolume(back), c.Volume * k * k * k, 1e-5 * k * k * k);
      KELOcctCellMap againMap;
      const TopoDS_Shape again = KELOcctBridge::ToShape(back, againMap);
      EXPECT_TRUE(BRepCheck_Analyzer(again).IsValid()) << "the second shape";
      EXPECT_NEAR(KELShapeVolume(again), c.Volume * k * k * k, 1e-5 * k * k * k);
      EXPECT_NEAR(KELShapeArea(again), c.Area * k * k, 1e-5 * k * k);
      // Compared with the source shape rather than a table, since OCCT decides how many seams and
      // degenerate edges a primitive has.
      EXPECT_EQ(KELCountShape(again), KELCountShape(shape));
    }
  }
}

// Bodies with poles and apexes are bodies like the others: streamed and read
// back, or moved, they still make valid shapes of the same volume.
TEST_F(BridgeTest, DegenerateEdgesLiveThroughStreamsAndMotions) {
  // A quarter turn about Z with a shift, combined with a scaling by 2 about (1, 1, 1). Only the
  // ratio matters to the measures: volumes become 8 times and areas 4 times as large.
  const KELMathTransformation scaled =
      KELMathTransformation(KELMathPoint(1.0, 1.0, 1.0), 2.0) *
      KELMathTransformation(KELMath3x3Matrix(0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0), KELMathVector(1, 2, 3));
  for (const SolidCase& c : KELSolidCases) {
    SCOPED_TRACE(c.Name);
    KELOcctCellMap map;
    KELBody* body = KELOcctBridge::ToBody(c.Make(), _Factory, nullptr, map);
    body->Completed();

    KELPYLStream out(nullptr, KELPYLStreamWrite);
    KELIPYLObject* written = body;
    ASSERT_EQ(out.WriteGeometryWz2(&written, 1, "Body", KELPYLGeometryVersionCurrent), S_OK);
    const KELMathStreamImpl* impl = out.GetImpl();
    // Copies the written bytes out of the stream; the vector is declared before the reading stream
    // and so outlives it.
    const std::vector<unsigned char> bytes(impl->GetData(), impl->GetData() + impl->GetLength());
    KELPYLStream in(bytes.data(), bytes.size());
    in.SetFactory(_Factory);
    KELIPYLObject* read = nullptr;
    ASSERT_EQ(in.ReadGeometryWz2(&read, 1, "Body"), S_OK);
    auto* readBody = dynamic_cast<KELBody*>(read);
    ASSERT_NE(readBody, nullptr);
    EXPECT_TRUE(Passes(_Factory, readBody));
    KELOcctCellMap readMap;
    const TopoDS_Shape readShape = KELOcctBridge::ToShape(readBody, readMap);
    EXPECT_TRUE(BRepCheck_Analyzer(readShape).IsValid());
    EXPECT_NEAR(KELShapeVolume(readShape), c.Volume, 1e-6);

    // The copying mode leaves the source body in place and makes an image. Add, Run and ReadImage
    // go in that order, and the image is looked up by the body that was added.
    KELTransfoManager manager(scaled, _Factory, KELTransfoManagerCopy, static_cast<KELSoftwareConfiguration*>(nullptr));
    ASSERT_TRUE(manager.Add(body));
    ASSERT_EQ(manager.Run(), 0);
    auto* image = dynamic_cast<KELBody*>(manager.ReadImage(body));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(Passes(_Factory, image));
    KELOcctCellMap imageMap;
    const TopoDS_Shape imageShape = KELOcctBridge::ToShape(image, imageMap);
    EXPECT_TRUE(BRepCheck_Analyzer(imageShape).IsValid());
    EXPECT_NEAR(KELShapeVolume(imageShape), 8.0 * c.Volume, 1e-5);
    EXPECT_NEAR(KELShapeArea(imageShape), 4.0 * c.Area, 1e-5);
  }
}

// A body's volume is what the shells of its volumes enclose: faces in no
// volume add nothing.
TEST_F(BridgeTest, VolumeIsMeasuredOverShellsOnly) {
  struct Case {
    const char* Name;
    // One parameter only, so the fixtures with a defaulted second argument are wrapped in lambdas:
    // a function pointer does not carry default arguments.
    KELBody* (*Make)(KELGeoFactory*);
    double Volume;
  };
  const Case cases[] = {
      {"cylinder flank", [](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); }, 0.0},
      {"plate with hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); }, 0.0},
      {"flank and block",
       [](KELGeoFactory* f) {
         // Passed false here; the body is completed only once the box has been added. The flank
         // encloses nothing and the box gives 4 * 4 * 4 = 64.
         KELBody* body = KELFixtures::MakeCylinderFlank(f, false);
         KELFixtures::AddBox(body, 3.0, 0.0, 0.0, 4.0);
         body->Completed();
         return body;
       },
       64.0},
      {"box and vertex", [](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); }, 1.0},
      {"two boxes",
       [](KELGeoFactory* f) {
         KELBody* body = f->CreateBody();
         KELFixtures::AddBox(body, 0.0, 0.0, 0.0, 1.0);
         KELFixtures::AddBox(body, 3.0, 0.0, 0.0, 2.0);
         body->Completed();
         return body;
       },
       9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KELBody* body = c.Make(_Factory);
    EXPECT_NEAR(KELBodyMeasures::GetVolume(body), c.Volume, KELMeasureTolerance);
    std::vector<KELCell*> volumes;
    body->GetAllCells(3, volumes);
    double sum = 0.0;
    // GetVolume takes a single volume cell as well as a body. For the two boxes the sum is 1 + 8 =
    // 9, the same as the body's.
    for (KELCell* volume : volumes) sum += KELBodyMeasures::GetVolume(volume);
    EXPECT_NEAR(sum, c.Volume, KELMeasureTolerance) << "the sum of its volumes";
  }
  // Null and an object that is no body or cell measure exactly zero, so these compare without a
  // tolerance.
  EXPECT_EQ(KELBodyMeasures::GetVolume(nullptr), 0.0);
  EXPECT_EQ(KELBodyMeasures::GetVolume(_Factory->CreatePoint(0, 0, 0)), 0.0);
}

TEST_F(BridgeTest, UntouchedShapesComeBackAsTheOldCells) {
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  KELOcctCellMap map;
  const TopoDS_Shape shape = KELOcctBridge::ToShape(box, map);
  // Counted after ToShape, so that the difference below is due to ToBody alone.
  const int objects = _Factory->GetNbObjects();
  KELOcctCellMap backMap;
  KELBody* back = KELOcctBridge::ToBody(shape, _Factory, &map, backMap);
  std::vector<KELCell*> cells;
  back->GetAllCells(-1, cells);
  ASSERT_EQ(cells.size(), 27u);
  // Each returned cell must be one of the box's own, not an equal copy: the shape came back
  // unchanged and its map was passed in.
  for (KELCell* cell : cells) EXPECT_TRUE(box->ContainsCell(cell));
  EXPECT_EQ(_Factory->GetNbObjects(), objects + 2) << "only the new body and its lump";
}

TEST_F(BridgeTest, BadBodiesAreRefusedWithAnError) {
  KELBody* body = _Factory->CreateBody();
  // One vertex and no curve, so there is nothing to build an OCCT edge from.
  KELEdge* edge = body->CreateEdge();
  edge->AddVertex(body->CreateVertex(_Factory->CreatePoint(0, 0, 0)), 1, 0.0);
  KELOcctCellMap map;
  EXPECT_THROW(KELOcctBridge::ToShape(body, map), KELTopOpInError) << "an edge without curve";
  EXPECT_THROW(KELOcctBridge::ToShape(nullptr, map), KELTopOpInError);
  // The two directions throw different types whose names differ by one letter: KELTopOpInError
  // from ToShape, KELTopOpIntError from ToBody.
  EXPECT_THROW(KELOcctBridge::ToBody(TopoDS_Shape(), _Factory, nullptr, map), KELTopOpIntError);
}

// The fate of each face of the unit box in the journal: how many cells it
// finally became (0 deleted, 1 for itself when kept).
struct FaceFate {
  gp_Dir Normal;
  bool Kept;
  int Images;
};

TEST_F(BridgeTest, CutHistoryBecomesTheJournal) {
  // A slab through the middle of the box cuts it into two solids.
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  KELOcctCellMap input;
  const TopoDS_Shape shape = KELOcctBridge::ToShape(box, input);
  // The slab covers y from 0.4 to 0.6 and overshoots the box in x and z. Two pieces of thickness
  // 0.4 remain, hence the volume 0.8.
  const TopoDS_Shape slab = BRepPrimAPI_MakeBox(gp_Pnt(-1.0, 0.4, -1.0), gp_Pnt(2.0, 0.6, 2.0)).Shape();
  BRepAlgoAPI_Cut cut(shape, slab);
  ASSERT_TRUE(cut.IsDone());
  KELOcctCellMap output;
  // Passing the input map lets the two faces the slab misses come back as the box's own cells.
  KELBody* result = KELOcctBridge::ToBody(cut.Shape(), _Factory, &input, output);
  result->Completed();
  EXPECT_TRUE(Passes(_Factory, result));
  KELOcctCellMap resultMap;
  EXPECT_NEAR(KELShapeVolume(KELOcctBridge::ToShape(result, resultMap)), 0.8, KELMeasureTolerance);

  KELPYLJournalList journal(nullptr);
  EXPECT_GT(KELOcctBridge::ReportHistory(*cut.History(), input, output, &journal), 0);
  // Matched to the faces by index, so the rows must keep the order in which GetAllCells lists the
  // box's faces. The two faces across y are untouched; the other four are each cut into two.
  const FaceFate fates[] = {{gp_Dir(0, 0, -1), false, 2}, {gp_Dir(0, 0, 1), false, 2}, {gp_Dir(0, -1, 0), true, 1},
                            {gp_Dir(0, 1, 0), true, 1},   {gp_Dir(-1, 0, 0), false, 2}, {gp_Dir(1, 0, 0), false, 2}};
  std::vector<KELCell*> faces;
  box->GetAllCells(2, faces);
  ASSERT_EQ(faces.size(), 6u);
  for (size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<KELIPYLObject*> lasts;
    // FindLasts returns the number of final cells; a kept face counts as its own single image.
    EXPECT_EQ(journal.FindLasts(faces[i], lasts), fates[i].Images);
    EXPECT_EQ(result->ContainsCell(faces[i]), fates[i].Kept) << "a kept face is shared";
    for (KELIPYLObject* last : lasts) EXPECT_TRUE(result->ContainsCell(static_cast<KELCell*>(last)));
  }
  std::vector<KELCell*> volumes;
  box->GetAllCells(3, volumes);
  std::vector<KELIPYLObject*> pieces;
  EXPECT_EQ(journal.FindLasts(volumes[0], pieces), 2) << "the volume split in two";
}

TEST_F(BridgeTest, CellsOutsideTheResultAreDeleted) {
  // Two of our boxes: the tool's far faces leave, its near ones are cut down.
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  KELBody* tool = _Factory->CreateBody();
  // The tool spans 0.5 to 1.5 on each axis and the box 0 to 1, so they overlap in one corner. The
  // tool's faces at 0.5 survive as quarters, those at 1.5 lie outside the box.
  KELFixtures::AddBox(tool, 0.5, 0.5, 0.5, 1.0);
  tool->Completed();
  KELOcctCellMap boxMap, toolMap;
  // Each conversion fills its own map, so the order in which the two arguments are evaluated does
  // not matter.
  BRepAlgoAPI_Cut cut(KELOcctBridge::ToShape(box, boxMap), KELOcctBridge::ToShape(tool, toolMap));
  ASSERT_TRUE(cut.IsDone());
  // The result draws on cells of both operands, so ToBody and ReportHistory get one map holding
  // both.
  KELOcctCellMap inputs;
  inputs.Append(boxMap);
  inputs.Append(toolMap);
  KELOcctCellMap output;
  KELBody* result = KELOcctBridge::ToBody(cut.Shape(), _Factory, &inputs, output);
  result->Completed();
  EXPECT_TRUE(Passes(_Factory, result));
  KELPYLJournalList journal(nullptr);
  KELOcctBridge::ReportHistory(*cut.History(), inputs, output, &journal);
  std::vector<KELCell*> faces;
  tool->GetAllCells(2, faces);
  int deleted = 0, cutDown = 0;
  for (KELCell* face : faces) {
    std::vector<KELIPYLObject*> lasts;
    const int n = journal.FindLasts(face, lasts);
    deleted += n == 0 ? 1 : 0;
    // An image other than the face itself means it was cut down, not kept. The test on n comes
    // first, so lasts[0] is read only when there is an entry.
    cutDown += n == 1 && lasts[0] != face ? 1 : 0;
  }
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(cutDown, 3);
}
}  // namespace
