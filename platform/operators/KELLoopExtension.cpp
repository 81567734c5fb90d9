/*
 * Builds one face on the surface of an existing face, bounded outside by the given limits and
 * inside by the existing outer loop's edges, reused with their sides reversed. The face is
 * recorded only once every step has succeeded, so an empty list means that none was completed.
 */
#include "KELLoopExtension.h"

#include "KELBody.h"
#include "KELCreateBorder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSurLimits.h"
#include "KELTopologicalBasic.h"

void KELLoopExtension::SetLoopExtData(KELBody* ioBody, KELFace* iFace, KELDomain* iLoop, KELSoftwareConfiguration*,
                                      bool, const KELSurLimits* iLimits, const void*, const void*, const void*,
                                      const void*) {
  // Cleared before the checks, so a refused call does not leave the faces of an earlier one.
  _Faces.clear();
  if (!ioBody || !iFace || !iLoop || !iLimits || ioBody->IsCompleted()) return KELPYLNULL();
  short location = 0;
  bool outer = false;
  for (int k = 1; k <= iFace->GetNbLoops(); ++k)
    if (iFace->GetLoop(k, &location) == iLoop && location == KELLoopOuter) outer = true;
  if (!outer) return KELPYLNULL();
  short orientation = 1;
  KELGeometry* surface = iFace->GetSurface(&orientation);
  KELFace* ring = ioBody->CreateFace();
  if (!ring || !surface) return KELPYLNULL();
  ring->SetSurface(surface, orientation);
  // The border first: it wants a face without loops.
  if (!CreateBorder(ioBody, ring, *iLimits)) return KELPYLNULL();
  KELDomain* inner = ioBody->CreateLoop(KELLoopInner);
  if (!inner || !ring->AddLoop(inner)) return KELPYLNULL();
  // The loop's edges the other way round: the ring lies on their other side.
  for (int c = iLoop->GetNbCells(); c >= 1; --c) {
    short side = 1;
    KELCell* cell = iLoop->GetCell(c, &side);
    if (!cell || !cell->IsATypeOf(KELPYLTypeCode::Edge)) continue;
    auto* edge = static_cast<KELEdge*>(cell);
    // An edge on side 1 of the loop enters the ring on side -1. Its p-curve is still looked up by
    // the original side on iFace, and fits because both faces share the surface.
    if (!ring->AddEdge(inner, edge, static_cast<short>(-side), edge->GetPCurve(iFace, side))) return KELPYLNULL();
  }
  if (!TopologicalBasic::Done(inner)) return KELPYLNULL();
  _Faces.push_back(ring);
}
