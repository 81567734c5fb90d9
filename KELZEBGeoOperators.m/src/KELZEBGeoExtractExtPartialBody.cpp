/*
 * Puts the picked faces, edges and vertices of a body into a new body and describes the seam where
 * they meet the rest. The export goes from faces down to vertices, and before edges or vertices go
 * in, those the new body already has are dropped. The seam edges are then looked up in the source
 * body, and the faces around each are split into picked ones and ones left. Cells are compared by
 * pointer, so the code counts on the new body sharing its cells with the source.
 */
#include "KELZEBGeoExtractExt.h"

#include "KELFailureSeam.h"

#include <algorithm>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSharpness.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSysUtilities.h"

namespace {
// The angle below which two faces meet smoothly along an edge (radians).
constexpr double KELSmoothAngle = 0.0087266463;
// An orientation that is none of the two: the edge meets the face twice or
// the face is missing.
constexpr short KELBothSides = 2;

// The edge's orientation in the face's boundary: 0 when it does not bound
// it, 2 when it bounds it both ways.
short SideOn(KELCell* iEdge, KELCell* iFace) {
  if (!iFace) return KELBothSides;
  std::vector<KELCell::Link> links;
  iFace->GetLinks(links);
  short side = 0;
  for (const KELCell::Link& link : links) {
    if (link.Cell != iEdge) continue;
    // A repeat with the same orientation changes nothing, while a differing one settles the
    // answer: orientations 1 and 1 give 1, but 1 and -1 give 2.
    if (side != 0 && side != link.Orientation) return KELBothSides;
    side = link.Orientation;
  }
  return side;
}

// The limit passed is half a degree. The casts are unchecked, so the callers make sure that
// neither face is null.
bool Smooth(KELTopData& iTopData, KELCell* iEdge, KELCell* iFace1, KELCell* iFace2) {
  KELTopSharpness record;
  short sharpness = 0;
  KELSharpness::EvalEdge(&iTopData, static_cast<KELEdge*>(iEdge), static_cast<KELFace*>(iFace1),
                         static_cast<KELFace*>(iFace2), record, &sharpness, KELSmoothAngle);
  return sharpness == KELSharpnessSmooth;
}

// Drops the picked cells the new body has already. Only those: a picked
// edge elsewhere stays even when the counts happen to be equal.
void Thin(KELListPtrKELCell& ioPicked, const std::vector<KELCell*>& iInBody) {
  // Locate gives a position counted from 1, and 0 ends the loop, so repeated picks go too: with a
  // in the body, the picked list a, b, a becomes b.
  for (KELCell* cell : iInBody)
    while (const int pos = ioPicked.Locate(cell, 1)) ioPicked.RemovePosition(pos);
}

void Append(KELListPtrKELCell* ioList, KELCell* iCell) {
  if (ioList && !ioList->Locate(iCell, 1)) ioList->Append(iCell);
}

// The sides of one edge's pairs left: F the faces left, G the one picked
// face when there is exactly one.
void AppendSides(KELTopData& iTopData, KELCell* iEdge, const std::vector<KELCell*>& iLeft,
                 const std::vector<KELCell*>& iTaken, KELRawCollint& ioSides) {
  // s0 serves as a verdict on the whole group: 0 forces 0 on each face left, while anything else
  // lets each non-null face take its own side. With fewer than two faces left it stays 2, so a
  // single face is judged alone.
  short s0 = KELBothSides;
  if (iLeft.size() >= 2) {
    s0 = SideOn(iEdge, iLeft[0]);
    // The first face is the reference. Another face that does not bound the edge, or that meets
    // the first smoothly, turns the verdict to 0 and ends the loop.
    for (size_t j = 1; j < iLeft.size() && s0 != 0; ++j) {
      const short r = SideOn(iEdge, iLeft[j]);
      if (s0 != KELBothSides && r != KELBothSides &&
          (r == 0 || (iLeft[0] && iLeft[j] && Smooth(iTopData, iEdge, iLeft[0], iLeft[j]))))
        s0 = 0;
    }
  }
  KELCell* taken = iTaken.size() == 1 ? iTaken[0] : nullptr;
  const short sG = taken ? SideOn(iEdge, taken) : KELBothSides;
  for (KELCell* face : iLeft) {
    short v = s0;
    if (s0 != 0 && face) v = SideOn(iEdge, face);
    if (v != KELBothSides && v != 0 && sG != KELBothSides &&
        (sG == 0 || (face && Smooth(iTopData, iEdge, face, taken))))
      v = 0;
    ioSides.Append(v);
  }
}
}  // namespace

KELBody* KELZEBGeoExtractExt::ComputePartialPYLBody(KELBody* iBody, KELListPtrKELCell& iSelection,
                                                    KELListPtrKELCell* oFacesLeft, KELListPtrKELCell* oPairsLeft,
                                                    KELRawCollint* oSides, KELListPtrKELCell* oFacesTaken,
                                                    KELListPtrKELCell* oPairsTaken) {
  if (!iBody) return KELPYLNULL(), nullptr;
  for (KELListPtrKELCell* list : {oFacesLeft, oPairsLeft, oFacesTaken, oPairsTaken})
    if (list) list->RemoveAll(KELCollec::KeepAllocation);
  if (oSides) oSides->RemoveAll(KELCollec::KeepAllocation);

  KELListPtrKELCell faces, edges, vertices;
  for (int i = 1; i <= iSelection.Size(); ++i) {
    KELCell* cell = iSelection[i];
    if (!cell) continue;
    if (cell->GetDimension() == 2) faces.Append(cell);
    else if (cell->GetDimension() == 1) edges.Append(cell);
    else if (cell->GetDimension() == 0) vertices.Append(cell);
  }
  // Nothing usable was picked, so the source body itself comes back, not a copy.
  if (faces.Size() == 0 && edges.Size() == 0 && vertices.Size() == 0) return iBody;
  KELCell* first = faces.Size() ? faces[1] : edges.Size() ? edges[1] : vertices[1];
  KELGeoFactory* factory = first->GetFactory();
  if (!factory) return KELPYLNULL(), nullptr;
  // A modeller operation like any other: it may fail.
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
  KELBody* partial = factory->CreateBody(1, "Unknown");
  if (!partial) return KELPYLNULL(), nullptr;

  KELPYLOutput& out = KELPYLOutput::GetOut();
  std::vector<KELCell*> faceEdges;
  if (faces.Size() > 0) {
    KELRawCollint orientations;
    KELZEBGeoIntUtilities::ExportDomains(partial, faces, &orientations, true);
    // The picked faces bring their own edges. Picking a square face, one of its edges and one of
    // its corners leaves no extra edge to export here and, further down, no extra vertex.
    partial->GetAllCells(1, faceEdges);
    Thin(edges, faceEdges);
  }
  if (edges.Size() > 0) {
    out << " KELZEBGeoExtractExt::ComputePartialPYLBody ajoute " << edges.Size() << " autre(s) Edge(s) " << "\n";
    KELZEBGeoIntUtilities::ExportDomains(partial, edges, nullptr, false);
  }
  // The seam runs along the remaining picked edges and the picked faces' edges.
  for (KELCell* edge : faceEdges) edges.Append(edge);
  if (edges.Size() > 0 && vertices.Size() > 0) {
    std::vector<KELCell*> inBody;
    partial->GetAllCells(0, inBody);
    Thin(vertices, inBody);
  }
  if (vertices.Size() > 0) {
    out << " KELZEBGeoExtractExt::ComputePartialPYLBody ajoute " << vertices.Size() << " autre(s) Vertex(ices) "
        << "\n";
    KELZEBGeoIntUtilities::ExportDomains(partial, vertices, nullptr, false);
  }
  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Extract_Activated();
  if (debug)
    for (int k = 1; k <= faces.Size(); ++k)
      out << " KELZEBGeoExtractExt::ExtractFace [" << k << "] " << faces[k]->GetTypeName()
          << " Tag= " << faces[k]->GetPersistentTag() << "\n";
  // Without oFacesLeft the seam is not computed, and the other lists stay as emptied above.
  if (!oFacesLeft) return partial;

  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  int count = 0;
  // Backwards, so the picked faces' edges, appended last, are reported before the separately
  // picked ones.
  for (int e = edges.Size(); e >= 1; --e) {
    KELCell* edge = edges[e];
    if (!edge) {
      KELPYLNULL();
      break;
    }
    ++count;
    if (debug)
      out << " KELZEBGeoExtractExt::BoundingCellIterator for Edges[" << count << "]= " << edge->GetTypeName()
          << " Tag= " << edge->GetPersistentTag() << "\n";
    std::vector<KELCell*> around, gathered;
    // Asked of the source body, because the faces left are not in the new one. A face listed twice
    // around the edge is kept once, so it yields one pair.
    iBody->GetBoundCells(edge, around);
    for (KELCell* cell : around)
      if (cell && cell->GetDimension() == 2 && std::find(gathered.begin(), gathered.end(), cell) == gathered.end())
        gathered.push_back(cell);
    std::vector<KELCell*> left, taken;
    for (auto it = gathered.rbegin(); it != gathered.rend(); ++it) {
      KELCell* face = *it;
      const bool picked = faces.Locate(face, 1) != 0;
      if (debug)
        out << (picked ? " KELZEBGeoExtractExt::ExtractFace " : " KELZEBGeoExtractExt::NewInterFace ")
            << face->GetTypeName() << " Tag= " << face->GetPersistentTag() << " with " << edge->GetTypeName()
            << " Tag= " << edge->GetPersistentTag() << "\n";
      (picked ? taken : left).push_back(face);
      Append(picked ? oFacesTaken : oFacesLeft, face);
    }
    // Pairs lie flat in the list: pair k takes entries 2k-1 and 2k, and a face comes back with
    // each of its seam edges.
    for (KELCell* face : left)
      if (oPairsLeft) oPairsLeft->Append(edge), oPairsLeft->Append(face);
    for (KELCell* face : taken)
      if (oPairsTaken) oPairsTaken->Append(edge), oPairsTaken->Append(face);
    // Uses the same order as the pairs, so value k belongs to pair k of oPairsLeft.
    if (oSides) AppendSides(topData, edge, left, taken, *oSides);
  }
  configuration->Release();
  return partial;
}
