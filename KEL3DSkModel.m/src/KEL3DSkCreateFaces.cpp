/*
 * Turns the loops of edges that the body finds from a start edge into faces. Each pass picks a
 * surface for a loop, then opens a new face on it or adds it as a hole to the only face so far.
 * Faces and signed areas are stored at matching positions, so a hole can be oriented against its
 * outer loop. When all edges are to be used, the next unused restriction edge starts another pass.
 */
#include "KEL3DSkCreateFaces.h"

#include "KEL3DSkBody.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkLoop.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkSurface.h"
#include "KELPYLnull.h"
#include "ListPOfKEL3DSkLoop.h"

KEL3DSkCreateFaces::KEL3DSkCreateFaces(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody)
    : KEL3DSkOperator(iContainer, iBody), _Edge(nullptr), _UseAllEdges(0) {
  SetResult(iBody);
}

KEL3DSkFace* KEL3DSkCreateFaces::GetCreatedFace(int iPosition) const {
  return iPosition >= 1 && iPosition <= _Created.Size() ? _Created[iPosition] : nullptr;
}

namespace {
void DeleteLoops(KELListPtrKEL3DSkLoop& ioLoops) {
  for (int i = 1; i <= ioLoops.Size(); ++i) delete ioLoops[i];
  ioLoops.RemoveAll(KELCollec::KeepAllocation);
}
}  // namespace

void KEL3DSkCreateFaces::Run() {
  if (!_Edge || !_Edge->IsATypeOf(KEL3DSkEdgeType)) return KELPYLNULL();
  KEL3DSkBody* body = GetBody();
  if (!body) return KELPYLNULL();

  KELListPtrKEL3DSkEdge work;
  // Edges are struck off this copy, so _Restriction stays whole for every call of FindLoops.
  work.Append(_Restriction);
  int reuse = 0;
  KEL3DSkEdge* current = static_cast<KEL3DSkEdge*>(_Edge);
  KELListPtrKEL3DSkLoop loops;
  while (current) {
    if (!body->FindLoops(current, loops, &_Restriction, 1)) break;
    const int facesBefore = _Created.Size();
    for (int l = 1; l <= loops.Size(); ++l) {
      KEL3DSkLoop* loop = loops[l];
      if (!loop) continue;
      KEL3DSkSurface* surface = nullptr;
      // A cylinder loop keeps this 1.0, since the signed area is computed only in the other
      // branch.
      double area = 1.0;
      KEL3DSkSurface* found = loop->GetSurface();
      if (found && found->IsATypeOf(KEL3DSkCylinderType)) {
        surface = found;
      } else {
        area = loop->ComputeSignedArea();
        surface = loop->GetCommonPlane();
      }
      KEL3DSkFace* face = nullptr;
      bool reused = false;
      if (loop->GetNbEdges() > 0) {
        KEL3DSkPlane* plane = loop->GetCommonPlane();
        if (_Created.Size() == 1 && loops.Size() == 1 && plane && plane == _Created[1]->Get3DSkPlane()) {
          // A lone loop on the plane of the one face made so far: a hole of it.
          face = _Created[1];
          ++reuse;
          reused = true;
          // A hole must run against its outer loop. Areas 12 and 3 give 36, so the loop is turned
          // round; 12 and -3 give -36 and it stays.
          if (area * _Areas[1] > 0) loop->InvertOrientation();
        } else {
          face = body->CreateFace(nullptr);
          if (!face || !face->IsATypeOf(KEL3DSkFaceType)) {
            KELPYLNULL();
            face = nullptr;
          } else {
            face->SwitchSurface(1, surface);
          }
        }
      }
      if (face) {
        for (int e = 1; e <= loop->GetNbEdges(); ++e) {
          int sign = 0;
          KEL3DSkEdge* edge = loop->GetEdge(e, &sign);
          face->AddBoundaryCell(edge, static_cast<KEL3DSkSign>(sign), reuse);
        }
        for (int e = 1; e <= loop->GetNbEdges(); ++e) {
          KEL3DSkEdge* edge = loop->GetEdge(e);
          if (!edge) {
            KELPYLNULL();
            continue;
          }
          // Done in a second walk, once the whole loop is attached to the face.
          edge->UpdateSurfaces();
          if (_UseAllEdges && work.Size() > 0) {
            const int at = work.Locate(edge, 1);
            if (at) work[at] = nullptr;
          }
        }
        if (!reused) {
          _Created.Append(face);
          _Areas.Append(area);
        }
        if (_UseAllEdges) {
          // Struck-off entries go only after the walk, then work[1] is a live edge to start from.
          work.RemoveNulls();
          if (work.Size() > 0) current = work[1];
        } else {
          current = nullptr;
        }
        KELListPtrKEL3DSkCell below;
        face->GetAllBoundaryCells(KEL3DSkVertexDimension, below, 1, 0);
        for (int c = 1; c <= below.Size(); ++c)
          if (below[c]) below[c]->SetPYLTopologyToBeExported(1);
      }
      delete loop;
      // The emptied slot keeps DeleteLoops from deleting this loop a second time.
      loops[l] = nullptr;
    }
    DeleteLoops(loops);
    // The loop search is not relied on to skip the loops faces already
    // close: a pass that made no face ends the run.
    if (_Created.Size() == facesBefore) break;
  }
  DeleteLoops(loops);
}
