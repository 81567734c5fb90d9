/*
 * Creates a box and asks the snapping assistant for magnets in two rounds on one assistant object.
 * The first round offers the vertex, edges and faces that meet at one corner; after a Reset, the
 * second offers all vertices with three alignment directions. Candidates are sorted once by
 * dimension and position, and each round is judged by counting the point and line magnets as they
 * are printed. The top data and container outlive the operators that were given them.
 */
#include "kel_example_pipeline.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KELCell.h"
#include "KELListValKELMathPoint.h"
#include "KELMathCircle.h"
#include "KELMathPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"
#include "KELZEBGeoCopilot2Magnet.h"
#include "KELZEBGeoCopilot2Snap.h"
#include "ListPOfKELZEBGeoCopilot2Snap.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "ListPOfKELMathDirection.h"

namespace {
constexpr double KELBoxSide = 10.0;
constexpr double KELViewMargin = 5.0;
// Distance below which a point counts as lying on the corner, or the corner as lying on a plane.
constexpr double KELOnCorner = 1e-9;

const char* KindName(KELZEBMagnetType iType) {
  switch (iType) {
    case KELZEBMagnetType_Point: return "point";
    case KELZEBMagnetType_Segment: return "line";
    case KELZEBMagnetType_Edge: return "edge";
    case KELZEBMagnetType_Face: return "face";
    case KELZEBMagnetType_SegmentUV: return "uv segment";
    case KELZEBMagnetType_Circle: return "circle";
    case KELZEBMagnetType_PointList: return "points";
  }
  // Reached only by a value that none of the cases names.
  return "?";
}

// Prints the magnets to add and counts those with a point or a two-ended segment. The counts
// restart at 0 on each call; a magnet that is neither is printed without a position and not
// counted.
void PrintMagnets(const char* iTitle, KELZEBGeoCopilot2* iCopilot, int& oPoints, int& oLines) {
  KELListPtrKELZEBGeoCopilot2Magnet added;
  iCopilot->GetMagnetListToAdd(added);
  std::printf("pipeline: %s, %d magnets\n", iTitle, added.Size());
  oPoints = oLines = 0;
  for (int i = 1; i <= added.Size(); ++i) {
    KELZEBGeoCopilot2Magnet* m = added[i];
    std::string where;
    char text[128];
    KELMathPoint p;
    KELListValKELMathPoint ends;
    if (m->GetPoint(p)) {
      // Adding 0.0 turns a negative zero into a plain one, so the text reads 0 and not -0.
      std::snprintf(text, sizeof text, "(%g, %g, %g)", p.GetX() + 0.0, p.GetY() + 0.0, p.GetZ() + 0.0);
      where = text;
      ++oPoints;
    } else if (m->GetSegment(ends) && ends.Size() == 2) {
      std::snprintf(text, sizeof text, "(%g, %g, %g)-(%g, %g, %g)", ends[1].GetX() + 0.0, ends[1].GetY() + 0.0,
                    ends[1].GetZ() + 0.0, ends[2].GetX() + 0.0, ends[2].GetY() + 0.0, ends[2].GetZ() + 0.0);
      where = text;
      ++oLines;
    }
    std::string snaps;
    KELListPtrKELZEBGeoCopilot2Snap list;
    m->GetSnapList(list);
    // Appends each snap type as its number, with a space before it.
    for (int s = 1; s <= list.Size(); ++s) (snaps += ' ') += std::to_string(static_cast<int>(list[s]->GetType()));
    std::printf("  %s %s snaps%s\n", KindName(m->GetType()), where.c_str(), snaps.c_str());
  }
}

// Tells whether a cell meets the corner. A vertex must coincide with it, and an edge must have it
// as one of its ends. A face is tested by its whole plane, not its boundary, which is enough on a
// box: only the planes x = 10, y = 0 and z = 10 hold (10, 0, 10). A geometry without a cell has
// dimension -1 and fails.
bool Through(KELZEBGeometry* iCell, const KELMathPoint& iCorner) {
  const int dimension = iCell->GetPYLCell() ? iCell->GetPYLCell()->GetDimension() : -1;
  KELMathPoint a, b;
  if (dimension == 0) return KELZEBGeoIntUtilities::GetMathPoint(iCell, a) && a.DistanceTo(iCorner) < KELOnCorner;
  if (dimension == 1)
    return KELZEBGeoIntUtilities::GetLineExtremities(iCell, a, b) &&
           (a.DistanceTo(iCorner) < KELOnCorner || b.DistanceTo(iCorner) < KELOnCorner);
  KELMathPlane plane;
  return dimension == 2 && KELZEBGeoIntUtilities::GetMathPlane(iCell, plane, nullptr) &&
         plane.DistanceTo(iCorner) < KELOnCorner;
}

int KELRunPipeline(KELZEBGeoContainer* iContainer, KELTopData& iTopData, KELZEBBody* iBox) {
  std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(iContainer, &iTopData));
  if (!copilot) return 1;
  const double lo = -KELViewMargin, hi = KELBoxSide + KELViewMargin;
  KELListValKELMathPoint corners;
  // Lists the eight corners of the view box, the four at z = 15 before the four at z = -5, going
  // round both squares in the same order.
  for (double z : {hi, lo}) {
    corners.Append(KELMathPoint(lo, hi, z));
    corners.Append(KELMathPoint(hi, hi, z));
    corners.Append(KELMathPoint(hi, lo, z));
    corners.Append(KELMathPoint(lo, lo, z));
  }
  copilot->SetDomain(&corners, nullptr, nullptr);
  // The view sees the vertical edge end on: keep it.
  copilot->SetNoScreenLengthOptimization();
  const KELMathPoint corner(KELBoxSide, 0, KELBoxSide);
  KELListPtrKELZEBGeometry vertex, edges, faces, allVertices;
  for (KELZEBAtom* a = iBox->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBox->GetNextAtom(a, ZEBGeometryType)) {
    auto* cell = static_cast<KELZEBGeometry*>(a);
    const int dimension = cell->GetPYLCell() ? cell->GetPYLCell()->GetDimension() : -1;
    // Collected before the corner test, so the second round gets all eight vertices while the
    // first gets only one.
    if (dimension == 0) allVertices.Append(cell);
    if (!Through(cell, corner)) continue;
    (dimension == 0 ? vertex : dimension == 1 ? edges : faces).Append(cell);
  }
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, vertex);
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentEdgeSupport, edges);
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentFaceSupport, faces);
  // The three edges are offered a second time for their middles. That makes 1 + 3 + 3 + 3 = 10
  // candidates over the four calls.
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentMiddleSupport, edges);
  if (copilot->Run() != 0) return 1;
  int points = 0, lines = 0;
  PrintMagnets("the corner (10, 0, 10)", copilot.get(), points, lines);
  // Four points are expected: the corner itself and the middles of its three edges. The outcome is
  // saved now because the next PrintMagnets overwrites the counts.
  const bool cornerOk = points == 4;

  // Alone: the support magnets would cross the lines too.
  copilot->Reset();
  // The list takes the addresses of these directions, so they must stay in scope until the second
  // run is done.
  KELMathDirection x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  KELListPtrKELMathDirection directions;
  directions.Append(&x);
  directions.Append(&y);
  directions.Append(&z);
  copilot->SetAlignmentDirections(directions);
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_AlignedVertexPoint, allVertices);
  if (copilot->Run() != 0) return 1;
  PrintMagnets("alignment with x, y and z", copilot.get(), points, lines);
  // Eight vertices times three directions give 24 lines, but each passes through two vertices,
  // which leaves 12 distinct ones. They cross at the 8 vertices, three lines at each.
  return cornerOk && lines == 12 && points == 8 ? 0 : 1;
}
}  // namespace

int KELExamplePipeline() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  int result = 1;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &topData));
    if (cube) {
      KELMathPoint first(0, 0, 0), second(KELBoxSide, KELBoxSide, KELBoxSide);
      cube->SetPoints(first, second);
      cube->SetVolumeCreationMode(true);
      KELZEBBody* box = cube->RunSafe() == S_OK ? cube->GetResultingZEBBody() : nullptr;
      // The assistant lives inside this call, so it is gone before the configuration and the
      // container are released.
      if (box) result = KELRunPipeline(container, topData, box);
    }
  }
  configuration->Release();
  container->Release();
  return result;
}
