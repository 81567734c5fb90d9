/*
 * Collects the modeller bodies of a container and answers geometric and topological questions
 * about their faces and free vertices. The calls keep no state between them; the two that walk a
 * whole container both start from GetAllZEBBodies and reach the modeller object behind each atom.
 * Lists, loops, domains and cells are numbered from 1, and entries are tested for null before use.
 * The model is changed on one path alone: the vertex scan when it is given no list to fill.
 */
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELCrvLimits.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELExact2DBox.h"
#include "KELFace.h"
#include "KELMath2x2Matrix.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELPCurve.h"
#include "KELPYLOutput.h"
#include "KELPYLTypeCode.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurface.h"
#include "KELTopData.h"
#include "KELTopTools.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr short KELOuterLoop = 1;
}  // namespace

// The list is emptied first, so the result replaces what the caller had in it. Atoms without a
// modeller body are left out, and oBodies can then be shorter than the list of ZEB bodies.
void KELZEBGeoUtilities::GetKELBodies(KELZEBGeoContainer* iContainer, KELListPtrKELBody& oBodies,
                                      KELZEBSystem* iSystem) {
  oBodies.RemoveAll(KELCollec::KeepAllocation);
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, iSystem);
  for (int i = 1; i <= bodies.Size(); ++i)
    if (bodies[i] && bodies[i]->GetPYLBody()) oBodies.Append(bodies[i]->GetPYLBody());
}

// The box is measured along the x and y of iAxis, whose z must follow the normal at the centre of
// the face. Rely on the outputs only when true is returned: oSurface is written before the later
// checks, so it can be set on a false return.
bool KELZEBGeoUtilities::GetNonCanonical2DBoundingBox(KELZEBGeometry* iFace, KELMathAxis& iAxis,
                                                      KELSurface*& oSurface, KELSurParam& oLow, KELSurParam& oHigh) {
  KELFace* face = iFace ? iFace->GetPYLFace() : nullptr;
  if (!face) return false;
  KELMathPlane tangent;
  if (!KELZEBGeoCellTools::GetTangentPlaneAtCenter(iFace, tangent)) return false;
  oSurface = dynamic_cast<KELSurface*>(face->GetSurface());
  KELZEBGeoContainer* container = iFace->GetZEBGeoContainer();
  if (!oSurface || !container) return false;
  KELMathVector x, y, z;
  iAxis.GetDirections(x, y, z);
  // For unit vectors the norm of the cross product is the sine of their angle, close to the angle
  // itself when small. Opposite directions also give 0, so an axis pointing to the other side of
  // the face is accepted.
  if ((z ^ tangent.GetNormal()).GetNorm() > container->GetAngleTolerance()) return false;
  KELMathVector d1, d2;
  tangent.GetDirections(d1, d2);
  // Dot products turn components along d1 and d2 into components along x and y. With x = d2 and y
  // = -d1 the four values are 0, -1, 1, 0.
  const KELMath2x2Matrix matrix(x * d1, y * d1, x * d2, y * d2);
  KELListPtrKELPCurve pcurves;
  std::vector<KELCrvLimits> limits;
  for (int l = 1; l <= face->GetNbLoops(); ++l) {
    short location = 0;
    const KELDomain* loop = face->GetLoop(l, &location);
    // Inner loops lie within the outer one and cannot enlarge the box.
    if (!loop || location != KELOuterLoop) continue;
    for (int c = 1; c <= loop->GetNbCells(); ++c) {
      short side = 1;
      KELCell* cell = loop->GetCell(c, &side);
      if (!cell || !cell->IsATypeOf(KELPYLTypeCode::Edge)) continue;
      auto* pcurve = dynamic_cast<KELPCurve*>(static_cast<KELEdge*>(cell)->GetPCurve(face, side));
      if (!pcurve) continue;
      // A pcurve may run from its high value to its low one; limits of 5 and 2 are stored as 2 and
      // 5. Both lists grow together, so entry i of one belongs to entry i of the other.
      const double a = pcurve->GetLimits().GetLowValue(), b = pcurve->GetLimits().GetHighValue();
      pcurves.Append(pcurve);
      limits.emplace_back(std::min(a, b), std::max(a, b), pcurve);
    }
  }
  return KELExact2DBox(pcurves, limits, matrix, oLow, oHigh) == 0;
}

bool KELZEBGeoUtilities::IsIsolatedFace(KELZEBGeometry* iFace) {
  KELGeometry* cell = iFace ? iFace->GetPYLGeometry() : nullptr;
  KELZEBBody* owner = iFace ? iFace->GetBody() : nullptr;
  KELBody* body = owner ? owner->GetPYLBody() : nullptr;
  if (!cell || !cell->IsATypeOf(KELPYLTypeCode::Face) || !body) return false;
  // Short cut for a body that is a single shell holding this face alone. Other bodies, including
  // those with one shell of several faces, are answered by looking up the shell that holds the
  // face.
  if (body->GetNbDomains() == 1) {
    const KELDomain* domain = body->GetDomain(1);
    if (domain && domain->IsATypeOf(KELPYLTypeCode::Shell) && domain->GetNbCells() == 1 && domain->GetCell(1) == cell)
      return true;
  }
  const KELDomain* shell = KELTopTools::GetShell(body, static_cast<KELCell*>(cell), nullptr);
  return shell && shell->GetNbCells() == 1;
}

// With a list, the free vertices found are returned in it and the model is untouched. With null,
// they are handed to a delete operation that runs once the scan is over.
HRESULT KELZEBGeoUtilities::ScanIsolatedVertices(KELZEBGeoContainer* iContainer, KELListPtrKELZEBGeometry* ioVertices) {
  if (!iContainer) return E_FAIL;
  std::unique_ptr<KELZEBGeoDelete> remover;
  if (ioVertices) {
    ioVertices->RemoveAll(KELCollec::KeepAllocation);
  } else {
    auto* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration, nullptr);
    remover.reset(KELZEBGeoDelete::Create(iContainer, &topData));
    configuration->Release();
  }
  int added = 0;
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  for (int b = 1; b <= bodies.Size(); ++b) {
    KELZEBBody* body = bodies[b];
    KELBody* pyl = body ? body->GetPYLBody() : nullptr;
    if (!pyl) continue;
    // Paired with the deactivation after the domain loop. The skip for a body without modeller
    // data comes before this call, and nothing inside the loops leaves early, so the two calls
    // stay balanced.
    body->ReverseLinkActivation();
    for (int d = 1; d <= pyl->GetNbDomains(); ++d) {
      const KELDomain* domain = pyl->GetDomain(d);
      if (!domain || !domain->IsATypeOf(KELPYLTypeCode::FreeVertexDomain)) continue;
      for (int c = 1; c <= domain->GetNbCells(); ++c) {
        KELCell* vertex = domain->GetCell(c);
        KELZEBGeometry* geometry = vertex ? KELZEBGeoIntUtilities::FindZEBGeometry(iContainer, vertex, nullptr) : nullptr;
        if (!geometry) continue;
        if (ioVertices) {
          ioVertices->Append(geometry);
        } else if (remover) {
          remover->AddCell(geometry);
          ++added;
          KELPYLOutput::GetOut() << "Vertex to remove = " << vertex->GetPersistentTag() << "\n";
        }
      }
    }
    body->ReverseLinkDeactivation();
  }
  // Run waits until the loops have ended, so no domain loses cells while it is being walked. With
  // nothing added, neither the delete nor the dirty mark happens.
  if (remover && added > 0) {
    // The delete's own outcome does not change the scan's.
    KELTry { remover->Run(); }
    KELCatch(KELError, error) { Flush(error); }
    KELEndTry;
    // The model lost vertices: it is to be saved again.
    iContainer->SetDirtyState(true);
  }
  return S_OK;
}
