// The compatible boolean on bodies without a volume: wires, lone vertices and
// open faces, in domains or loose in their body, each split where the other
// meets it, in one result body the checker passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELCompatible.h"
#include "KELDomain.h"
#include "KELError.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"

namespace {

using KELMaker = std::function<KELBody*(KELGeoFactory*)>;

// The table of cases is built before a test has a factory, so a maker only stores its arguments
// and builds the body when called. It captures by value because the arguments are gone by then.
KELMaker Segment(double iX0, double iY0, double iX1, double iY1, bool iLoose = false) {
  return [=](KELGeoFactory* iFactory) {
    const KELMathPoint a(iX0, iY0, 0), b(iX1, iY1, 0);
    return iLoose ? KELFixtures::MakeLooseSegment(iFactory, a, b) : KELFixtures::MakeSegment(iFactory, a, b);
  };
}
KELMaker Point(double iX, double iY) {
  return [=](KELGeoFactory* iFactory) { return KELFixtures::MakePointBody(iFactory, iX, iY, 0); };
}
KELMaker Square(double iSize, bool iLoose = false) {
  return [=](KELGeoFactory* iFactory) {
    return iLoose ? KELFixtures::MakeLooseSquare(iFactory, iSize) : KELFixtures::MakeSquare(iFactory, iSize);
  };
}

struct CompatibleCase {
  const char* Name;
  KELMaker First, Second;
  std::array<int, 4> Counts;  // vertices, edges, faces, volumes of the result
};

// Two crossing segments meet at (1, 0): four ends and the shared crossing make 5 vertices, two
// halves each make 4 edges. The edge across the square adds 2 vertices to the 4 corners, splits
// two sides (4 + 2 edges) and stays as the edge between the halves, hence 6, 7 and 2 faces. Loose
// variants expect the same counts as those in domains.
const CompatibleCase KELCompatibleCases[] = {
    {"segment_by_a_crossing_segment", Segment(0, 0, 2, 0), Segment(1, -1, 1, 1), {5, 4, 0, 0}},
    {"segment_by_a_vertex_on_it", Segment(0, 0, 2, 0), Point(1, 0), {3, 2, 0, 0}},
    {"face_by_an_edge_across_it", Square(2), Segment(1, 0, 1, 2), {6, 7, 2, 0}},
    {"loose_segment_by_a_crossing_segment", Segment(0, 0, 2, 0, true), Segment(1, -1, 1, 1), {5, 4, 0, 0}},
    {"segment_by_a_crossing_loose_segment", Segment(0, 0, 2, 0), Segment(1, -1, 1, 1, true), {5, 4, 0, 0}},
    {"loose_segment_by_a_vertex_on_it", Segment(0, 0, 2, 0, true), Point(1, 0), {3, 2, 0, 0}},
    {"loose_face_by_an_edge_across_it", Square(2, true), Segment(1, 0, 1, 2), {6, 7, 2, 0}},
    {"face_by_a_loose_edge_across_it", Square(2), Segment(1, 0, 1, 2, true), {6, 7, 2, 0}},
    {"loose_face_by_a_loose_edge_across_it", Square(2, true), Segment(1, 0, 1, 2, true), {6, 7, 2, 0}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CompatibleCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const CompatibleCase& iCase, std::ostream* oStream) { *oStream << iCase.Name; }

class KELCompatibleTest : public KELOperatorsTest, public ::testing::WithParamInterface<CompatibleCase> {};

TEST_P(KELCompatibleTest, EachBodyIsSplitWhereTheOtherMeetsIt) {
  const CompatibleCase& c = GetParam();
  KELBody* first = c.First(_Factory);
  KELBody* second = c.Second(_Factory);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto* configuration = new KELSoftwareConfiguration();
  KELPYLJournalList journal(nullptr);
  KELTopData topData(configuration, &journal);
  // Declared outside the block because the body is examined after the operator is gone. The block
  // ends the operator's life before the configuration it was given through topData is released.
  KELBody* result = nullptr;
  {
    std::unique_ptr<KELCompatible> compatible(KELCreateCompatibleForZEB(_Factory, &topData, first, second));
    ASSERT_NE(compatible, nullptr);
    try {
      compatible->Run();
    } catch (KELError& error) {
      // ADD_FAILURE does not leave the test, so the result is still fetched and the configuration
      // still released after a throw.
      ADD_FAILURE() << "the boolean threw: " << error.GetText();
    }
    result = compatible->GetResult(&journal);
  }
  configuration->Release();
  ASSERT_NE(result, nullptr);
  // The extra parentheses keep the commas of the braced list from being read as separate macro
  // arguments.
  EXPECT_EQ((std::array<int, 4>{result->GetNbCells(0), result->GetNbCells(1), result->GetNbCells(2),
                                result->GetNbCells(3)}),
            c.Counts);
  EXPECT_GT(journal.GetNbItems(), 0);
  // Each cell in one domain at most, and an edge of a wire bounds no face:
  // a loose cell that a face took in is not listed on its own as well.
  std::vector<const KELCell*> listed;
  // Domains and their cells are numbered from 1, so both loops include the count itself.
  for (int d = 1; d <= result->GetNbDomains(); ++d) {
    const KELDomain* domain = result->GetDomain(d);
    for (int i = 1; i <= domain->GetNbCells(); ++i) {
      const KELCell* cell = domain->GetCell(i);
      // Counted before the cell is added, so a first sighting gives 0. A repeat gives 1 or more,
      // whether it comes from another domain or from the same one.
      EXPECT_EQ(std::count(listed.begin(), listed.end(), cell), 0) << "domain " << d;
      listed.push_back(cell);
      std::vector<KELCell*> bound;
      result->GetBoundCells(cell, bound);
      // A domain of dimension 1 is a wire. When an edge cuts a face it becomes a border of both
      // halves, so finding it in a wire as well would mean it was listed twice.
      if (domain->GetDimension() == 1) {
        EXPECT_TRUE(bound.empty()) << "domain " << d << " cell " << i;
      }
    }
  }
  KELBodyChecker checker(_Factory, nullptr, result, nullptr);
  checker.Run();
  // Joined into one string so that a failure shows the check and text of each fault, where a bare
  // count would not.
  std::string faults;
  for (const KELTopologyFault& fault : checker.GetFaults()) faults += fault.Check + ": " + fault.Text + "; ";
  EXPECT_EQ(faults, "");
}

// The case name becomes part of the test name, which allows only letters, digits and underscores
// and must be unique. New rows have to keep to that.
INSTANTIATE_TEST_SUITE_P(Cuts, KELCompatibleTest, ::testing::ValuesIn(KELCompatibleCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

}  // namespace
