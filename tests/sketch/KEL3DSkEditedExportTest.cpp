// Exports of sketch bodies after the edits that change their structure: a
// partial import whose export reaches its border, re-exports followed by the
// removal of cells, and the shells rebuilt after faces were removed or merged.
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELBodyChecker.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {

std::array<int, 3> CellCounts(const KELBody* iBody) {
  return {iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2)};
}

// Modeller vertices of a body at a point.
int VerticesAt(const KELBody* iBody, double iX, double iY) {
  std::vector<KELCell*> vertices;
  iBody->GetAllCells(0, vertices);
  int n = 0;
  for (KELCell* v : vertices) {
    KELMathPoint p;
    KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(v), p);
    if (p.DistanceTo(KELMathPoint(iX, iY, 0)) < 1e-9) ++n;
  }
  return n;
}

class EditedExportTest : public SketchJournalTest {
 protected:
  unsigned char Visualize(KEL3DSkBody* iBody, unsigned char iUpdateModel, unsigned char iCollisions,
                          KEL3DSkExportDiagnostic& oDiagnostic) {
    oDiagnostic = KEL3DSkNotExported;
    return iBody->Visualize(_Journal, iUpdateModel, 0, iCollisions, 1, &oDiagnostic);
  }
  KEL3DSkVertex* VertexAt(KEL3DSkBody* iBody, double iX, double iY) {
    KELListPtrKEL3DSkCell vertices;
    iBody->GetAllCells(KEL3DSkVertexDimension, vertices);
    for (int i = 1; i <= vertices.Size(); ++i) {
      auto* v = static_cast<KEL3DSkVertex*>(vertices[i]);
      KELMathPoint p;
      v->EvaluateGeometry(p);
      if (p.DistanceTo(KELMathPoint(iX, iY, 0)) < 1e-9) return v;
    }
    return nullptr;
  }
};

// ---- a partial import whose export flags reach its border ----

struct BorderCase {
  const char* Name;
  bool Moved;
  unsigned char NonIsotopological;
  unsigned char Collisions;
};

const BorderCase KELBorderCases[] = {
    {"unmoved_copied_domains", false, 0, 1},      {"unmoved_rebuilt_domains", false, 1, 1},
    {"moved_copied_domains", true, 0, 1},         {"moved_rebuilt_domains", true, 1, 1},
    {"moved_copied_domains_unchecked", true, 0, 0}, {"moved_rebuilt_domains_unchecked", true, 1, 0},
};

class PartialBorderTest : public EditedExportTest, public ::testing::WithParamInterface<BorderCase> {};

// A strip of five unit squares imported around its middle square at depth
// one: the top corners of the middle square are flagged as the solution
// application flags them, which flags their far vertices too, two of them on
// the border of the import. The squares left out keep those border vertices
// and edges, so the export must keep them as well: one modeller vertex per
// point, whether the corners moved or not.
TEST_P(PartialBorderTest, FlagsReachingTheBorderMakeNoSecondVertexOrEdge) {
  const BorderCase& c = GetParam();
  KELZEBBody* strip = AddModelBody([](KELGeoFactory* f) { return KELFixtures::MakeStripOfSquares(f, 5); });
  KELCell* middle = ModelCellAt(strip, 2, {2.5, 0.5, 0});
  ASSERT_NE(middle, nullptr);
  KELListPtrKELZEBGeometry moved;
  moved.Append(KELZEBGeoIntUtilities::FindZEBGeometry(_Geo, middle, nullptr));
  MakeSketch(nullptr, &moved, 1);
  KEL3DSkBody* body = _Sketch->Get3DSkBody(strip->GetPYLBody());
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->IsPartialImportExportActive());
  ASSERT_EQ(KEL3DSkCellCounts(body), (std::array<int, 3>{8, 10, 3}));
  body->SetNonIsotopologicalExportMode(c.NonIsotopological);

  for (double x : {2.0, 3.0}) {
    KEL3DSkVertex* corner = VertexAt(body, x, 1.0);
    ASSERT_NE(corner, nullptr);
    if (c.Moved) {
      KELMathPoint to(x, 1.25, 0);
      corner->SetPoint(to);
    }
    corner->SetPYLVertexToBeExported(1, 1);
  }
  KEL3DSkExportDiagnostic diagnostic;
  EXPECT_TRUE(Visualize(body, 1, c.Collisions, diagnostic));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(Check(), "");
  KELBody* now = body->GetPYLBody();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(CellCounts(now), (std::array<int, 3>{12, 16, 5}));
  for (double x : {0.0, 1.0, 4.0, 5.0}) {
    EXPECT_EQ(VerticesAt(now, x, 0.0), 1) << x;
    EXPECT_EQ(VerticesAt(now, x, 1.0), 1) << x;
  }
  EXPECT_EQ(VerticesAt(now, 2.0, c.Moved ? 1.25 : 1.0), 1);
  EXPECT_EQ(KELBodyFaults(_Factory, now), "");
  EXPECT_EQ(strip->GetPYLBody(), now);
  EXPECT_EQ(strip->CheckUp(0), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartialBorderTest, ::testing::ValuesIn(KELBorderCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// ---- re-export, then removal: the reverse links of a destroyed cell ----

struct LookupCase {
  const char* Name;
  KELBodyBuilder Build;
  bool RemoveVolume;  // the faces bound a volume: it goes first
};

const LookupCase KELLookupCases[] = {
    {"open_box", [](KELGeoFactory* f) { return KELFixtures::MakeOpenBox(f); }, false},
    {"box", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }, true},
};

class DestroyedCellLookupTest : public EditedExportTest, public ::testing::WithParamInterface<LookupCase> {};

// A face re-exported without model update is registered under its new
// modeller face while its first one lives on in the model. Removed and
// deleted, the face is named by neither key any more (a lookup of a freed
// cell is what the sanitizers would report).
TEST_P(DestroyedCellLookupTest, NoKeyOfADeletedCellAnswersIt) {
  const LookupCase& c = GetParam();
  KELZEBBody* model = AddModelBody(c.Build);
  MakeSketch();
  KEL3DSkBody* body = _Sketch->Get3DSkBody(model->GetPYLBody());
  ASSERT_NE(body, nullptr);
  KELListPtrKEL3DSkCell faces;
  body->GetAllCells(KEL3DSkFaceDimension, faces);
  ASSERT_GE(faces.Size(), 1);
  auto* face = static_cast<KEL3DSkFace*>(faces[1]);
  KELCell* first = face->GetPYLCell();
  ASSERT_NE(first, nullptr);
  face->SetPYLTopologyToBeExported(1);
  KEL3DSkExportDiagnostic diagnostic;
  ASSERT_TRUE(Visualize(body, 0, 1, diagnostic));
  KELCell* second = face->GetPYLCell();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  ASSERT_EQ(_Sketch->Get3DSkCell(second, nullptr), face);
  ASSERT_TRUE(model->GetPYLBody()->ContainsCell(first));

  if (c.RemoveVolume) body->Remove(body->GetVolumes()[1], 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  body->Remove(face, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  _Sketch->RemoveUnusedCells();
  bool listed = false;
  for (int i = 1; i <= _Sketch->GetNbFaces(); ++i) listed = listed || _Sketch->GetFace(i) == face;
  ASSERT_FALSE(listed);
  EXPECT_EQ(_Sketch->Get3DSkCell(first, nullptr), nullptr);
  EXPECT_EQ(_Sketch->Get3DSkCell(second, nullptr), nullptr);
  EXPECT_EQ(_Sketch->Get3DSkFace(static_cast<KELFace*>(first), nullptr), nullptr);
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyedCellLookupTest, ::testing::ValuesIn(KELLookupCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

}  // namespace
