/*
 * Builds a box of side 10 and runs the snapping assistant on it twice, first with only the start
 * of an arc and then with both ends, checking the magnets it proposes and the files its recorder
 * leaves. KELExampleArcs makes the scratch directory, the container and the box, and lends them to
 * KELRunArcs. One assistant serves both runs and gets its arc ends through SetArc before each Run.
 * It must be destroyed before the directory is listed, because that closes the recorder's files.
 * The result is 0 only when the end points, the fillet line and the file names all match.
 */
#include "kel_example_arcs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KELCell.h"
#include "KELEnvGuard.h"
#include "KELListValKELMathPoint.h"
#include "KELMathDebug.h"
#include "KELMathLine.h"
#include "KELMathPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2Magnet.h"
#include "KELZEBGeoCopilot2Snap.h"
#include "ListPOfKELZEBGeoCopilot2Snap.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELArcBoxSide = 10.0;
constexpr double KELArcViewMargin = 5.0;
// Absolute tolerance in model units, tiny beside the side of 10, so two different corners of the
// box can't be taken for each other.
constexpr double KELArcOnEdge = 1e-9;

// The box's straight edge between the two points, either way round.
KELZEBGeometry* EdgeBetween(KELZEBBody* iBox, const KELMathPoint& iA, const KELMathPoint& iB) {
  // A null atom starts the walk and the previous atom continues it. The type filter is what makes
  // the static_cast below valid.
  for (KELZEBAtom* a = iBox->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBox->GetNextAtom(a, ZEBGeometryType)) {
    auto* cell = static_cast<KELZEBGeometry*>(a);
    KELMathPoint p, q;
    // Cells that give no line extremities are passed over, so p and q are read only after they
    // have been filled.
    if (!KELZEBGeoIntUtilities::GetLineExtremities(cell, p, q)) continue;
    // The direction of an edge is not known beforehand: asked for (0,0,10) to (10,0,10), an edge
    // stored from (10,0,10) to (0,0,10) matches on the second pairing.
    if ((p.DistanceTo(iA) < KELArcOnEdge && q.DistanceTo(iB) < KELArcOnEdge) ||
        (p.DistanceTo(iB) < KELArcOnEdge && q.DistanceTo(iA) < KELArcOnEdge))
      return cell;
  }
  return nullptr;
}

std::string Text(const KELMathPoint& iP) {
  char text[96];
  // Adding 0.0 turns a negative zero into a plain one, so it prints as 0.000 and not -0.000, which
  // would also change the sorted order of the texts.
  std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", iP.GetX() + 0.0, iP.GetY() + 0.0, iP.GetZ() + 0.0);
  return text;
}

// The two lists run in parallel: the edge at a given rank is the one its point lies on, so both
// need the same length and order.
void SetArc(KELZEBGeoCopilot2* iCopilot, const std::vector<KELMathPoint>& iPoints,
            const std::vector<KELZEBGeometry*>& iEdges) {
  KELListValKELMathPoint points;
  KELListPtrKELZEBGeometry geometries;
  for (const KELMathPoint& p : iPoints) points.Append(p);
  for (KELZEBGeometry* g : iEdges) geometries.Append(g);
  iCopilot->SetArcExtremities(points, geometries);
}

// An assistant whose recorder writes into the directory.
std::unique_ptr<KELZEBGeoCopilot2> Recorded(KELZEBGeoContainer* iContainer, KELTopData& iTopData,
                                            const std::string& iDirectory) {
  // Declared outside the block so the assistant outlives the two guards, which are needed only
  // while it is made.
  std::unique_ptr<KELZEBGeoCopilot2> copilot;
  {
    KELEnvGuard env("ZEB_COPILOT_SCRIPT", iDirectory.c_str());
    KELPYLDebugAvailableGuard debug(true);
    // The switches are read after both guards are set and before Create, so that the assistant is
    // made with the recorder's directory in force.
    KELZEBGeoCopilot2Ext::ReadDebugSwitches();
    copilot.reset(KELZEBGeoCopilot2::Create(iContainer, &iTopData));
  }
  // Back to the process's own environment.
  KELZEBGeoCopilot2Ext::ReadDebugSwitches();
  return copilot;
}

int KELRunArcs(KELZEBGeoContainer* iContainer, KELTopData& iTopData, KELZEBBody* iBox, const std::string& iDirectory) {
  std::unique_ptr<KELZEBGeoCopilot2> copilot = Recorded(iContainer, iTopData, iDirectory);
  if (!copilot) return 1;
  const double lo = -KELArcViewMargin, hi = KELArcBoxSide + KELArcViewMargin, s = KELArcBoxSide;
  KELListValKELMathPoint corners;
  // Four corners at z = 15 come first, then four at z = -5 in the same order, so corner 5,
  // (-5,15,-5), lies under corner 1, (-5,15,15).
  for (double z : {hi, lo}) {
    corners.Append(KELMathPoint(lo, hi, z));
    corners.Append(KELMathPoint(hi, hi, z));
    corners.Append(KELMathPoint(hi, lo, z));
    corners.Append(KELMathPoint(lo, lo, z));
  }
  copilot->SetDomain(&corners, nullptr, nullptr);
  copilot->SetNoScreenLengthOptimization();
  // The two top edges meet at the corner (0,0,10), which is the corner the fillet of the second
  // run rounds off.
  KELZEBGeometry* front = EdgeBetween(iBox, KELMathPoint(0, 0, s), KELMathPoint(s, 0, s));
  KELZEBGeometry* left = EdgeBetween(iBox, KELMathPoint(0, 0, s), KELMathPoint(0, s, s));
  if (!front || !left) return 1;

  SetArc(copilot.get(), {KELMathPoint(3, 0, s)}, {front});
  if (copilot->Run() != 0) return 1;
  KELListPtrKELZEBGeoCopilot2Magnet added;
  copilot->GetMagnetListToAdd(added);
  std::vector<std::string> ends;
  // The library's lists count from 1, so the loop includes Size(). Magnets that yield no point are
  // left out of the count.
  for (int i = 1; i <= added.Size(); ++i) {
    KELMathPoint p;
    if (added[i]->GetPoint(p)) ends.push_back(Text(p));
  }
  // Sorting makes the printout independent of the order of the magnets. It compares text, so
  // "(10.000" comes before "(3.000".
  std::sort(ends.begin(), ends.end());
  std::printf("arcs: an arc started at (3, 0, 10) may end tangent at %zu points\n", ends.size());
  for (const std::string& e : ends) std::printf("  %s\n", e.c_str());

  SetArc(copilot.get(), {KELMathPoint(3, 0, s), KELMathPoint(0, 3, s)}, {front, left});
  if (copilot->Run() != 0) return 1;
  copilot->GetMagnetListToAdd(added);
  int fillets = 0;
  bool through = false;
  // An arc tangent to both edges at (3,0) and (0,3) has its centre at (3,3) and radius 3. Its
  // middle lies on the diagonal towards the corner, at 3 - 3/sqrt(2) = 0.879 in x and y.
  const KELMathPoint middle(3.0 - 3.0 / std::sqrt(2.0), 3.0 - 3.0 / std::sqrt(2.0), s);
  for (int i = 1; i <= added.Size(); ++i) {
    KELListPtrKELZEBGeoCopilot2Snap snaps;
    added[i]->GetSnapList(snaps);
    KELListValKELMathPoint line;
    // The order of the tests matters: the size check protects snaps[1], and GetSegment has to fill
    // the line before its size is read.
    if (snaps.Size() == 0 || snaps[1]->GetType() != KELZEBSnapType_LineForTangentArc || !added[i]->GetSegment(line) ||
        line.Size() != 2)
      continue;
    ++fillets;
    // Each fillet found overwrites this flag. The final test also asks for exactly one fillet, so
    // the flag then speaks for that one line.
    through = KELMathLine(line[1], line[2]).DistanceTo(middle) < 1e-9;
    std::printf("arcs: ended at (0, 3, 10), the fillet's tangent line %s-%s passes through %s\n",
                Text(line[1]).c_str(), Text(line[2]).c_str(), Text(middle).c_str());
  }
  copilot.reset();  // closes the recorder's files

  std::vector<std::string> files;
  std::error_code ignored;
  // With the error code, a directory that can't be opened gives an empty walk instead of an
  // exception, and the comparison of names below then fails.
  for (const auto& entry : std::filesystem::directory_iterator(iDirectory, ignored))
    files.push_back(entry.path().filename().string());
  // Directory order is unspecified, while the comparison below depends on order: "CopilotRef"
  // sorts before "CopilotScript".
  std::sort(files.begin(), files.end());
  std::printf("arcs: the recorder left %zu files:", files.size());
  for (const std::string& f : files) std::printf(" %s", f.c_str());
  std::printf("\n");
  const bool recorded = files == std::vector<std::string>{"ZEBCopilot_1.CopilotRef", "ZEBCopilot_1.CopilotScript"};
  return ends.size() == 4 && fillets == 1 && through && recorded ? 0 : 1;
}
}  // namespace

int KELExampleArcs() {
  char pattern[] = "/tmp/kel_example_arcs_XXXXXX";
  // mkdtemp writes the final name over the X's, so the pattern must be a writable array. The name
  // is copied only after this succeeds.
  if (!mkdtemp(pattern)) return 1;
  const std::string directory = pattern;
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  // Starts as a failure, so a missing operator or box needs no branch of its own.
  int result = 1;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &topData));
    if (cube) {
      KELMathPoint first(0, 0, 0), second(KELArcBoxSide, KELArcBoxSide, KELArcBoxSide);
      cube->SetPoints(first, second);
      cube->SetVolumeCreationMode(true);
      KELZEBBody* box = cube->RunSafe() == S_OK ? cube->GetResultingZEBBody() : nullptr;
      if (box) result = KELRunArcs(container, topData, box, directory);
    }
  }
  configuration->Release();
  container->Release();
  std::error_code ignored;
  // Passing an error code keeps a failed removal from throwing, and it leaves the result as it
  // was.
  std::filesystem::remove_all(directory, ignored);
  return result;
}
