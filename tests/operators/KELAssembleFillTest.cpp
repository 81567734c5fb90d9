// The modeller's assembly (touching bodies made one, coincident cells
// shared) and its light fill (one face in a closed wire of edge bodies).
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <memory>
#include <string>
#include <vector>

#include "KELAssemble.h"
#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELTopData.h"
#include "KELTopologicalFill.h"
#include "ListPOfKELBody.h"

namespace {

class KELAssembleFillTest : public KELOperatorsTest {
 protected:
  KELBody* Segment(double iX0, double iY0, double iZ0, double iX1, double iY1, double iZ1) {
    return KELFixtures::MakeSegment(_Factory, KELMathPoint(iX0, iY0, iZ0), KELMathPoint(iX1, iY1, iZ1));
  }
  // Reports of a type in the journal, nested ones included.
  static int CountReports(const KELPYLJournalList& iJournal, int iType) {
    // An item that holds a journal is not counted itself; the reports inside it are, to any depth.
    // Items are numbered from 1.
    int count = 0;
    for (int i = 1; i <= iJournal.GetNbItems(); ++i) {
      const KELPYLJournalItem* item = iJournal.GetItem(i);
      if (item->GetJournal()) count += CountReports(*item->GetJournal(), iType);
      else if (item->GetType() == iType) ++count;
    }
    return count;
  }
  // Gives null when Run answers with an error code, while a KELError thrown by Run passes through
  // to the test. The result is used after the operator is gone, so it is fetched before the
  // unique_ptr lets go.
  KELBody* Assemble(std::vector<KELBody*> iBodies, KELPYLJournalList& ioJournal) {
    KELListPtrKELBody bodies;
    for (KELBody* body : iBodies) bodies.Append(body);
    KELTopData topData(nullptr, &ioJournal);
    std::unique_ptr<KELAssemble> assemble(KELCreateTopAssemble(_Factory, &topData, bodies));
    EXPECT_NE(assemble, nullptr);
    if (!assemble || assemble->Run() != 0) return nullptr;
    return assemble->GetResult();
  }
  // The fill of the closed polygon's edges, one body each; null when refused.
  KELBody* Fill(const std::vector<KELMathPoint>& iCorners, KELPYLJournalList& ioJournal, bool iClose = true,
                std::vector<KELBody*>* oEdges = nullptr) {
    std::vector<KELBody*> edges;
    // Four corners make four edges when closed and three when open, because the edge from the last
    // corner back to the first is then left out. The modulo in the loop joins that last edge to
    // corner 0.
    const size_t n = iClose ? iCorners.size() : iCorners.size() - 1;
    for (size_t i = 0; i < n; ++i)
      edges.push_back(KELFixtures::MakeSegment(_Factory, iCorners[i], iCorners[(i + 1) % iCorners.size()]));
    // Handed out before the operator is created, so the caller has the input edges even when the
    // fill is refused.
    if (oEdges) *oEdges = edges;
    KELTopData topData(nullptr, &ioJournal);
    std::unique_ptr<KELTopologicalFill> fill(
        KELCreateTopologicalFillLight(_Factory, &topData, static_cast<int>(edges.size()), edges.data(), nullptr));
    EXPECT_NE(fill, nullptr);
    fill->SetKeepGivenEdges(1);
    if (fill->Run() != 0) return nullptr;
    return fill->GetResult();
  }
  // The checker's findings are joined into one string, so comparing with an empty one prints every
  // fault when a test fails.
  std::string Faults(KELBody* iBody) {
    KELBodyChecker checker(_Factory, nullptr, iBody, nullptr);
    checker.Run();
    std::string faults;
    for (const KELTopologyFault& fault : checker.GetFaults()) faults += fault.Check + ": " + fault.Text + "; ";
    return faults;
  }
  // Measured on the shape the body is converted to; the cell map is needed only for that
  // conversion.
  static double Area(KELBody* iBody) {
    KELOcctCellMap map;
    return KELShapeArea(KELOcctBridge::ToShape(iBody, map));
  }
};

TEST_F(KELAssembleFillTest, EdgesMeetingAtAPointShareOneVertex) {
  KELBody* a = Segment(0, 0, 0, 1, 0, 0);
  KELBody* b = Segment(1, 0, 0, 1, 1, 0);
  KELPYLJournalList journal(nullptr);
  KELBody* result = Assemble({a, b}, journal);
  ASSERT_NE(result, nullptr);
  // The two segments have four ends. Those at (1, 0, 0) become one vertex, which leaves three.
  EXPECT_EQ(result->GetNbCells(0), 3);
  EXPECT_EQ(result->GetNbCells(1), 2);
  // Two vertices did become one, yet that is not reported as a merge. Only the coincident edges of
  // the next test give such a report.
  EXPECT_EQ(CountReports(journal, KELPYLJournalMerge), 0);
  // Each input edge goes on as one edge of the result.
  for (KELBody* body : {a, b}) {
    std::vector<KELCell*> edges;
    body->GetAllCells(1, edges);
    std::vector<KELIPYLObject*> lasts;
    // FindLasts follows the journal from an input cell to what it finally became. Exactly one
    // answer means the edge was neither split nor lost.
    ASSERT_EQ(journal.FindLasts(edges[0], lasts), 1);
    EXPECT_TRUE(result->ContainsCell(static_cast<KELCell*>(lasts[0])));
  }
  EXPECT_EQ(Faults(result), "");
}

TEST_F(KELAssembleFillTest, CoincidentEdgesOfTwoBodiesBecomeOneMergedEdge) {
  KELPYLJournalList journal(nullptr);
  KELBody* result = Assemble({Segment(0, 0, 0, 1, 0, 0), Segment(0, 0, 0, 1, 0, 0)}, journal);
  ASSERT_NE(result, nullptr);
  // Four ends fall together in pairs and the two edges become one. The journal holds a single
  // merge, for the edges, with none added for the vertex pairs.
  EXPECT_EQ(result->GetNbCells(0), 2);
  EXPECT_EQ(result->GetNbCells(1), 1);
  EXPECT_EQ(CountReports(journal, KELPYLJournalMerge), 1);
}

TEST_F(KELAssembleFillTest, AFaceAndAnEdgeOnItsBorderShareTheEdge) {
  KELPYLJournalList journal(nullptr);
  KELBody* result = Assemble({KELFixtures::MakeSquare(_Factory, 1.0), Segment(0, 0, 0, 1, 0, 0)}, journal);
  ASSERT_NE(result, nullptr);
  // The segment lies along one side of the square, so its edge and both its ends are absorbed and
  // the face keeps four of each.
  EXPECT_EQ(result->GetNbCells(1), 4);
  EXPECT_EQ(result->GetNbCells(0), 4);
  EXPECT_NEAR(Area(result), 1.0, 1e-9);
}

TEST_F(KELAssembleFillTest, CrossingInputsAreRefusedAndNestedReportsStayInOneItem) {
  KELListPtrKELBody crossing;
  crossing.Append(Segment(0, 0, 0, 2, 0, 0));
  // Meets the first segment at (1, 0, 0), inside both edges and away from their ends. Sharing a
  // vertex there would mean splitting both, which this operator refuses with an exception and not
  // a return code.
  crossing.Append(Segment(1, -1, 0, 1, 1, 0));
  KELPYLJournalList journal(nullptr);
  KELTopData topData(nullptr, &journal);
  std::unique_ptr<KELAssemble> assemble(KELCreateNewTopAssembleForZEB(_Factory, &topData, crossing));
  ASSERT_NE(assemble, nullptr);
  EXPECT_THROW(assemble->Run(), KELError);

  KELListPtrKELBody touching;
  touching.Append(Segment(0, 0, 0, 1, 0, 0));
  touching.Append(Segment(1, 0, 0, 1, 1, 0));
  // The second half has its own journal, so the item count below sees nothing of the refused run.
  KELPYLJournalList nested(nullptr);
  KELTopData nestedData(nullptr, &nested);
  std::unique_ptr<KELAssemble> glue(KELCreateNewTopAssembleForZEB(_Factory, &nestedData, touching));
  ASSERT_EQ(glue->Run(), 0);
  // Whatever was reported sits in one top item that carries a journal of its own. A caller looking
  // for single reports must descend into it, as CountReports does.
  ASSERT_EQ(nested.GetNbItems(), 1);
  EXPECT_NE(nested.GetItem(1)->GetJournal(), nullptr);
}

TEST_F(KELAssembleFillTest, ThePlanarSquareIsFilledOnItsOwnEdges) {
  KELPYLJournalList journal(nullptr);
  std::vector<KELBody*> edges;
  KELBody* face = Fill({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, journal, true, &edges);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetNbCells(2), 1);
  EXPECT_EQ(face->GetNbCells(1), 4);
  EXPECT_EQ(face->GetNbCells(0), 4);
  EXPECT_NEAR(Area(face), 1.0, 1e-9);
  // Every given edge is a boundary edge of the face, or has one as its image.
  for (KELBody* body : edges) {
    std::vector<KELCell*> given;
    body->GetAllCells(1, given);
    std::vector<KELIPYLObject*> lasts;
    ASSERT_EQ(journal.FindLasts(given[0], lasts), 1);
    EXPECT_TRUE(face->ContainsCell(static_cast<KELCell*>(lasts[0])));
  }
  EXPECT_EQ(Faults(face), "");
}

TEST_F(KELAssembleFillTest, ARaisedCornerGivesASurfaceThatHoldsEachEdge) {
  KELPYLJournalList journal(nullptr);
  // Raising one corner by 0.5 takes the four corners out of a common plane, so a planar face
  // cannot hold all the edges.
  KELBody* face = Fill({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}}, journal);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetNbCells(2), 1);
  EXPECT_EQ(face->GetNbCells(1), 4);
  EXPECT_EQ(Faults(face), "");
  KELOcctCellMap map;
  const TopoDS_Shape shape = KELOcctBridge::ToShape(face, map);
  TopExp_Explorer faces(shape, TopAbs_FACE);
  ASSERT_TRUE(faces.More());
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(faces.Current()));
  const double resolution = _Factory->GetResolution();
  for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
    // Takes 21 points on each edge, both ends included, and compares their distance from the
    // surface with the factory's resolution.
    for (int k = 0; k <= 20; ++k) {
      const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / 20;
      GeomAPI_ProjectPointOnSurf project(curve.Value(t), surface);
      // Must come before the distance is asked for, because LowerDistance raises an exception when
      // the projection found no point.
      ASSERT_GT(project.NbPoints(), 0);
      EXPECT_LE(project.LowerDistance(), resolution);
    }
  }
  // The plate bulges nowhere near a corner's height: the area lies between
  // the flat square's and the two triangles' sum.
  const double area = Area(face);
  // A surface that rises over the unit square has more area than the square itself. The upper
  // bound works out at about 1.27, so a strongly bulging face would fail.
  EXPECT_GT(area, 1.0);
  EXPECT_LT(area, 0.5 * (1.0 + std::sqrt(1.25)) * 1.2);
}

TEST_F(KELAssembleFillTest, OpenAndSelfCrossingWiresAreRefused) {
  KELPYLJournalList journal(nullptr);
  // Only three edges are made, and (0, 1, 0) is never joined back to the origin.
  EXPECT_EQ(Fill({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, journal, false), nullptr);
  // Closed in the sense that each corner joins two edges, but the first and third edges cross at
  // (1, 1, 0). The refusal comes as a return code from Run, which Fill turns into null.
  EXPECT_EQ(Fill({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, journal), nullptr);
}

}  // namespace
