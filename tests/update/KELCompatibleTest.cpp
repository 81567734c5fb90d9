/*
 * Runs the compatible boolean on pairs of bodies and checks the cells, volumes and journal it
 * leaves. The fixture holds a factory in which each test builds its input bodies; an operator is
 * created with top data that points to a journal, run, and only then asked for its result. One
 * table of box pairs drives the solid cases, and separate tests cover a wire through a box,
 * repeated requests for the result and null inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELBodyMeasures.h"
#include "KELCompatible.h"
#include "KELDomain.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELTolerance.h"
#include "KELVolume.h"

namespace {
constexpr double KELVolumeTolerance = 1.0e-6;

// A pair of boxes: the unit box and a second box, and what their compatible
// boolean must give.
struct PairCase {
  const char* Name;
  double X, Y, Z, Size;  // of the second box
  int Vertices, Edges, Faces, Volumes;
  // Input faces (of both) the result shares: a face is rebuilt as soon as
  // one of its boundary cells is cut or merged with the other body's.
  int KeptFaces;
  double PartVolumes[3];  // of the result's volumes, sorted; 0 past the last
};

// The counts can be derived by hand. For the overlapping pair, 16 corners and 6 edge-face
// crossings give 22 vertices; 24 edges, 6 more from the cuts and 6 new intersection edges give 36;
// 12 faces, of which 6 are split in two, give 18. The common cube has volume 0.5 cubed, 0.125, and
// each box keeps 0.875 outside it.
const PairCase KELPairCases[] = {
    {"disjoint", 2.0, 0.0, 0.0, 1.0, 16, 24, 12, 2, 12, {1.0, 1.0, 0.0}},
    {"touching on a face", 1.0, 0.0, 0.0, 1.0, 12, 20, 11, 2, 2, {1.0, 1.0, 0.0}},
    {"touching on an edge", 1.0, 1.0, 0.0, 1.0, 14, 23, 12, 2, 4, {1.0, 1.0, 0.0}},
    {"overlapping", 0.5, 0.5, 0.5, 1.0, 22, 36, 18, 3, 6, {0.125, 0.875, 0.875}},
    {"one inside the other", 0.25, 0.25, 0.25, 0.5, 16, 24, 12, 2, 12, {0.125, 0.875, 0.0}},
    {"identical", 0.0, 0.0, 0.0, 1.0, 8, 12, 6, 1, 0, {1.0, 0.0, 0.0}},
};

class CompatibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Factory = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory);
    ASSERT_NE(_Factory, nullptr);
  }
  void TearDown() override { _Factory->Release(); }

  // Completed closes the body once its cells are in, before an operator sees it.
  KELBody* MakeBox(double iX, double iY, double iZ, double iSize) {
    KELBody* body = _Factory->CreateBody();
    KELFixtures::AddBox(body, iX, iY, iZ, iSize);
    body->Completed();
    return body;
  }
  // Turns each fault into a test failure of its own, so a bad body reports which check failed and
  // why, while the returned verdict lets the caller add its own message.
  bool Passes(KELBody* iBody) {
    std::unique_ptr<KELChecker> checker(KELCreateBodyChecker(_Factory->GetImplicitFactory(), nullptr, iBody, nullptr));
    checker->Run();
    for (const KELTopologyFault& fault : static_cast<KELBodyChecker*>(checker.get())->GetFaults())
      ADD_FAILURE() << fault.Check << ": " << fault.Text;
    return checker->GetLogicalResult();
  }
  KELGeoFactory* _Factory = nullptr;
};

TEST_F(CompatibleTest, EachBodyIsCutByTheOtherUnderAJournal) {
  for (const PairCase& c : KELPairCases) {
    SCOPED_TRACE(c.Name);
    KELBody* first = MakeBox(0.0, 0.0, 0.0, 1.0);
    KELBody* second = MakeBox(c.X, c.Y, c.Z, c.Size);
    // Declared before the operator, so the journal and top data outlive it: locals are destroyed
    // in reverse order.
    KELPYLJournalList journal(nullptr);
    KELTopData topData(nullptr, &journal);
    std::unique_ptr<KELCompatible> op(KELCreateCompatibleForZEB(_Factory, &topData, first, second));
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->Run(), 0);
    KELBody* result = op->GetResult(&journal);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetNbCells(0), c.Vertices);
    EXPECT_EQ(result->GetNbCells(1), c.Edges);
    EXPECT_EQ(result->GetNbCells(2), c.Faces);
    // Fatal on a mismatch, because the count bounds the index into PartVolumes below.
    ASSERT_EQ(result->GetNbCells(3), c.Volumes);
    EXPECT_TRUE(Passes(result));

    std::vector<KELCell*> volumes;
    result->GetAllCells(3, volumes);
    std::vector<double> parts;
    for (KELCell* v : volumes) parts.push_back(KELBodyMeasures::GetVolume(v));
    // The table lists volumes in ascending order, so the comparison does not depend on the order
    // of cells in the body.
    std::sort(parts.begin(), parts.end());
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_NEAR(parts[i], c.PartVolumes[i], KELVolumeTolerance);

    // Every input face is kept, or followed by the journal into the result.
    int kept = 0;
    // For the identical pair both bodies' faces leave, 12 in all, and each must still have an
    // image, though the result has just 6 faces.
    for (KELBody* input : {first, second}) {
      std::vector<KELCell*> faces;
      input->GetAllCells(2, faces);
      for (KELCell* face : faces) {
        if (result->ContainsCell(face)) {
          ++kept;
          continue;
        }
        std::vector<KELIPYLObject*> lasts;
        EXPECT_GT(journal.FindLasts(face, lasts), 0) << "a face that left has images";
        for (KELIPYLObject* last : lasts) {
          EXPECT_TRUE(last->IsATypeOf(KELPYLTypeCode::Face));
          EXPECT_TRUE(result->ContainsCell(static_cast<KELCell*>(last)));
        }
      }
    }
    EXPECT_EQ(kept, c.KeptFaces);
  }
}

// A wire through a box: the crossings split the wire's edges and sit in the
// box's faces, and the parts inside stay lying in the volume.
TEST_F(CompatibleTest, AWireThroughABodyComesBackAsItIs) {
  // The box spans 0.5 to 1.5 in x and -0.5 to 0.5 in y and z.
  KELBody* box = MakeBox(0.5, -0.5, -0.5, 1.0);
  KELBody* wire = KELFixtures::MakeTwoEdgeWire(_Factory);
  KELPYLJournalList journal(nullptr);
  KELTopData topData(nullptr, &journal);
  std::unique_ptr<KELCompatible> op(KELCreateCompatibleForZEB(_Factory, &topData, box, wire));
  ASSERT_EQ(op->Run(), 0);
  KELBody* result = op->GetResult(&journal);
  // 8 box corners, 3 wire vertices and 2 crossings make 13; 12 box edges and 4 wire pieces make
  // 16.
  EXPECT_EQ(result->GetNbCells(0), 13);
  EXPECT_EQ(result->GetNbCells(1), 16);
  EXPECT_EQ(result->GetNbCells(2), 6);
  ASSERT_EQ(result->GetNbCells(3), 1);
  EXPECT_NEAR(KELBodyMeasures::GetVolume(result), 1.0, KELVolumeTolerance);
  EXPECT_TRUE(Passes(result)) << "cells lying in the volume are no collision";
  // Each cell once: the crossings lie in two faces, the inner pieces in the
  // volume, the outer pieces in the wire.
  std::vector<KELCell*> faces, volumes;
  result->GetAllCells(2, faces);
  result->GetAllCells(3, volumes);
  int lyingInFaces = 0;
  for (KELCell* face : faces) lyingInFaces += static_cast<int>(static_cast<KELFace*>(face)->GetLyingCells().size());
  EXPECT_EQ(lyingInFaces, 2);
  EXPECT_EQ(static_cast<KELVolume*>(volumes[0])->GetLyingCells().size(), 2u);
  ASSERT_EQ(result->GetNbDomains(), 2);
  int wireEdges = 0;
  // Domains are numbered from 1. The one of dimension 1 is the wire, which keeps just the 2 outer
  // pieces of the 4.
  for (int d = 1; d <= 2; ++d)
    if (result->GetDomain(d)->GetDimension() == 1) wireEdges = result->GetDomain(d)->GetNbCells();
  EXPECT_EQ(wireEdges, 2);
  std::vector<KELCell*> edges;
  wire->GetAllCells(1, edges);
  for (KELCell* edge : edges) {
    std::vector<KELIPYLObject*> lasts;
    EXPECT_EQ(journal.FindLasts(edge, lasts), 2) << "each wire edge is cut in two at a face";
  }
}

TEST_F(CompatibleTest, TheJournalIsWrittenOncePerJournal) {
  KELBody* first = MakeBox(0.0, 0.0, 0.0, 1.0);
  KELBody* second = MakeBox(0.5, 0.5, 0.5, 1.0);
  KELPYLJournalList own(nullptr), other(nullptr);
  KELTopData topData(nullptr, &own);
  std::unique_ptr<KELCompatible> op(KELCreateCompatibleForPYL(_Factory, &topData, first, second));
  ASSERT_EQ(op->Run(), 0);
  // Run itself has filled the top data's journal, before a result is asked for.
  const int items = own.GetNbItems();
  EXPECT_GT(items, 0);
  op->GetResult(&own);
  EXPECT_EQ(own.GetNbItems(), items) << "the top data's journal holds the history already";
  // A journal other than the top data's gets the whole history on the first request and nothing
  // more on the second.
  op->GetResult(&other);
  EXPECT_EQ(other.GetNbItems(), items);
  op->GetResult(&other);
  EXPECT_EQ(other.GetNbItems(), items);
}

TEST_F(CompatibleTest, MissingInputsMakeNoOperator) {
  KELBody* box = MakeBox(0.0, 0.0, 0.0, 1.0);
  KELPYLnullCounter soft;
  EXPECT_EQ(KELCreateCompatibleForZEB(nullptr, nullptr, box, box), nullptr);
  EXPECT_EQ(KELCreateCompatibleForZEB(_Factory, nullptr, nullptr, box), nullptr);
  EXPECT_EQ(KELCreateCompatibleForPYL(_Factory, nullptr, box, nullptr), nullptr);
  // One report per refused call, even where the top data is null as well.
  EXPECT_EQ(soft.Count(), 3);
}
}  // namespace
