/*
 * Keeps six rows of seven numbers, each with a status, and derives post-processed rows from the
 * raw ones. Given a list of cells or geometries, PostProcess picks one of the highest dimension,
 * builds a point and three directions from the geometry at and around it, and lets Apply place the
 * translations there and realign them where that is possible. Faces, edges and vertices have their
 * own routes to these axes, and CompleteMainDir fills the directions that the edge and vertex
 * routes leave open. GetDoF reads the post-processed rows, so a PostProcess call has to come
 * before it.
 */
#include "KELZEBDoFImp.h"

#include <algorithm>
#include <cstring>

#include "KEL3DSkCell.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkVertex.h"
#include "KELCrvEvalCommand.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELInclusion.h"
#include "KELMathDirection.h"
#include "KELPCurve.h"
#include "KELSurface.h"
#include "KELTolerance.h"
#include "KELVertex.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKEL3DSkFace.h"
#include "ListPOfKELZEBGeometry.h"

namespace {
// sin^2 of 5 degrees: directions closer than that are taken as one.
constexpr double KELSquareSinFiveDegrees = 0.00759612349389597;
// Fills the post-processed rows until PostProcess writes them. A row that is no translation,
// rotation or screw keeps it afterwards too.
constexpr double KELUnset = -1.0;
const KELMathVector KELX(1, 0, 0), KELY(0, 1, 0), KELZ(0, 0, 1);
// The modeller's own skill for a point-on-surface search.
constexpr int KELInclusionMode = 1;
constexpr int KELInclusionSkill = 1;

KELMathVector Unit(KELMathVector iV) {
  iV.Normalize();
  return iV;
}

KELMathVector RowVector(const double iRow[7], int iFirst) {
  return KELMathVector(iRow[iFirst], iRow[iFirst + 1], iRow[iFirst + 2]);
}

KELMathPoint PointOf(KELVertex* iVertex) {
  KELMathPoint p(0, 0, 0);
  KELZEBGeoIntUtilities::GetMathPoint(iVertex, p);
  return p;
}

KELSurface* SurfaceOf(KELFace* iFace) { return iFace ? dynamic_cast<KELSurface*>(iFace->GetSurface()) : nullptr; }

// The normal of the surface at the point's parameters; X when they cannot be found.
KELMathVector SurfaceNormalAt(KELFace* iFace, const KELMathPoint& iPoint) {
  KELMathVector n = KELX;
  KELSurface* surface = SurfaceOf(iFace);
  if (!surface) return n;
  KELGeoFactory* factory = surface->GetFactory();
  KELInclusion* inclusion = KELCreateInclusion(factory, nullptr, iPoint, surface, factory->GetResolution(0),
                                               KELInclusionMode, KELInclusionSkill);
  if (!inclusion) return n;
  // The limits have to be set before Run, so that the search stays within the surface.
  inclusion->SetLimits(surface->GetLimits());
  inclusion->Run();
  KELSurParam param;
  KELMathDirection normal;
  if (inclusion->GetNumberOfSolutions() >= 1 && inclusion->GetSolution(1, param) &&
      surface->EvalNormal(param, normal))
    n = normal;
  // The early returns above hold no inclusion, so this is the one place that has to remove it,
  // after its solution has been read.
  inclusion->Remove();
  return n;
}
}  // namespace

// Three translations and three rotations, all free. One diagonal of ones serves both row layouts:
// row 0 has its 1 in column 0, which makes the translation direction X, while row 3 has it in
// column 3, which makes a rotation about X through the origin.
KELZEBDoFImp::KELZEBDoFImp() : _NbTranslations(3), _NbRotations(3), _NbScrews(0) {
  for (int k = 0; k < KELNbRows; ++k) {
    _Statuses[k] = k < 3 ? KELVORDOFTranslation : KELVORDOFRotation;
    for (int j = 0; j < KELNbValues; ++j) {
      _RawRows[k][j] = j == k ? 1.0 : 0.0;
      _PostRows[k][j] = KELUnset;
    }
  }
}

KELZEBDoFImp::KELZEBDoFImp(unsigned int iNbTranslations, unsigned int iNbRotations, unsigned int iNbScrews,
                           const KELVORDOFStatus* iStatuses, const double iRows[6][7])
    : _NbTranslations(iNbTranslations), _NbRotations(iNbRotations), _NbScrews(iNbScrews) {
  // Null arrays are accepted and give rows without status, filled with zeros. The counts are
  // stored as given and not derived from the statuses; Apply relies on them and expects the
  // translations in the first rows.
  for (int k = 0; k < KELNbRows; ++k) {
    _Statuses[k] = iStatuses ? iStatuses[k] : KELVORDOFNone;
    for (int j = 0; j < KELNbValues; ++j) {
      _RawRows[k][j] = iRows ? iRows[k][j] : 0.0;
      _PostRows[k][j] = KELUnset;
    }
  }
}

KELZEBDoFImp* KELZEBDoFImp::Clone() {
  auto* copy = new KELZEBDoFImp(_NbTranslations, _NbRotations, _NbScrews, _Statuses, _RawRows);
  // The constructor has just reset the copy's post-processed rows, so they are carried over
  // separately. The caller owns the copy.
  std::memcpy(copy->_PostRows, _PostRows, sizeof(_PostRows));
  return copy;
}

void KELZEBDoFImp::GetDoF(int iIndex, KELZEBDoFType& oType, KELMathPoint& oPoint, KELMathVector& oVector,
                          double& oValue) {
  if (iIndex < 1 || iIndex > KELNbRows) return;  // callers ask 1 to GetNbDoF() only
  const int k = iIndex - 1;
  // A row with another status leaves oType as the caller set it.
  switch (_Statuses[k]) {
    case KELVORDOFTranslation: oType = 0; break;
    case KELVORDOFRotation: oType = 1; break;
    case KELVORDOFScrew: oType = 2; break;
    default: break;
  }
  const double* row = _PostRows[k];
  oPoint = KELMathPoint(row[0], row[1], row[2]);
  oVector = RowVector(row, 3);
  oValue = row[6];
}

bool KELZEBDoFImp::IsColinear(const KELMathVector& iA, const KELMathVector& iB) {
  // For unit vectors this is sin^2 of their angle, so opposite directions count as colinear too.
  // At 4 degrees it is about 0.0049, below the bound; at 6 degrees about 0.0109, above it. Lengths
  // are not divided out.
  return (iA ^ iB).GetSquareNorm() < KELSquareSinFiveDegrees;
}

bool KELZEBDoFImp::IsColinear(const KELMathVector& iA, const KELMathVector& iB, const KELMathVector& iC) {
  // The triple product is the volume spanned by the three vectors, so the test is true when they
  // lie nearly in one plane. X, Y, Z give 1 and pass as independent; X, Y, X give 0 and do not.
  const double triple = (iA ^ iB) * iC;
  return triple * triple < KELSquareSinFiveDegrees;
}

// Raw rows come in two layouts. A translation has its direction in columns 0 to 2; a rotation or
// screw has a point in 0 to 2, a vector in 3 to 5 and a value in 6. The output uses the second
// layout throughout, so a translation's direction moves to columns 3 to 5 and the origin becomes
// its point. Column 6 of a translation is not written.
void KELZEBDoFImp::PostProcess() {
  for (int k = 0; k < KELNbRows; ++k) {
    if (_Statuses[k] == KELVORDOFTranslation) {
      for (int j = 0; j < 3; ++j) _PostRows[k][j] = 0.0;
      for (int j = 0; j < 3; ++j) _PostRows[k][3 + j] = _RawRows[k][j];
    } else if (_Statuses[k] == KELVORDOFRotation || _Statuses[k] == KELVORDOFScrew) {
      std::memcpy(_PostRows[k], _RawRows[k], sizeof(_RawRows[k]));
    }
  }
}

void KELZEBDoFImp::PostProcess(KELListPtrKEL3DSkCell& iCells) {
  Axes axes;
  KEL3DSkCell* main = GetMainCell(iCells);
  if (main) GetMainAxes(main, axes);
  // Without a main cell the axes keep their initial values and the default resolution is used; the
  // rows are filled all the same.
  Apply(axes, main ? main->GetToleranceObject().GetResolution() : KELGetDefaultTolerance().GetResolution());
}

void KELZEBDoFImp::PostProcess(KELListPtrKELZEBGeometry& iGeometries) {
  Axes axes;
  KELZEBGeometry* main = GetMainCell(iGeometries);
  if (main) GetMainAxes(main, axes);
  KELZEBGeoContainer* container = main ? main->GetZEBGeoContainer() : nullptr;
  Apply(axes, container ? container->GetToleranceObject().GetResolution() : KELGetDefaultTolerance().GetResolution());
}

// Works in two passes: the rows are first filled from the raw ones, with the main point as the
// point of the translations, then the translation directions may be replaced. The second pass
// reads directions the first one wrote, so the order matters. A single translation keeps its raw
// direction.
void KELZEBDoFImp::Apply(const Axes& iAxes, double iResolution) {
  for (int k = 0; k < KELNbRows; ++k) {
    if (_Statuses[k] == KELVORDOFTranslation) {
      _PostRows[k][0] = iAxes.P.GetX();
      _PostRows[k][1] = iAxes.P.GetY();
      _PostRows[k][2] = iAxes.P.GetZ();
      for (int j = 0; j < 3; ++j) _PostRows[k][3 + j] = _RawRows[k][j];
    } else if (_Statuses[k] == KELVORDOFRotation || _Statuses[k] == KELVORDOFScrew) {
      std::memcpy(_PostRows[k], _RawRows[k], sizeof(_RawRows[k]));
    }
  }
  auto setVector = [this](int iRow, const KELMathVector& iV) {
    _PostRows[iRow][3] = iV.GetX();
    _PostRows[iRow][4] = iV.GetY();
    _PostRows[iRow][5] = iV.GetZ();
  };
  // With three free translations any three independent directions describe the same freedom, so
  // the main axes can replace the raw ones without a test.
  if (_NbTranslations == 3) {
    for (int k = 0; k < 3; ++k) setVector(k, iAxes.D[k]);
  } else if (_NbTranslations == 2) {
    // Two translations span a plane, and another pair of directions may stand for them if it spans
    // the same plane. The pairs (0,1), (1,2) and (2,0) of main axes are tried in turn. With axes
    // X, Y, Z and raw directions (1,1,0) and (1,-1,0), the first pair has c = Z, both products are
    // 0, and the rows become X and Y. If no pair fits, the raw directions stay.
    const KELMathVector v1 = RowVector(_PostRows[0], 3), v2 = RowVector(_PostRows[1], 3);
    for (int i = 0; i < 3; ++i) {
      const KELMathVector& a = iAxes.D[i];
      const KELMathVector& b = iAxes.D[(i + 1) % 3];
      const KELMathVector c = a ^ b;
      // Scaling by the square norm of c makes the test independent of the lengths of a and b. It
      // also rejects a parallel pair: c is then null, the bound is 0 and the strict comparison
      // fails.
      const double bound = c.GetSquareNorm() * iResolution;
      const double c1 = c * v1, c2 = c * v2;
      if (c1 * c1 < bound && c2 * c2 < bound) {
        setVector(0, a);
        setVector(1, b);
        break;
      }
    }
  }
}

KEL3DSkCell* KELZEBDoFImp::GetMainCell(KELListPtrKEL3DSkCell& iCells) {
  KEL3DSkCell* main = nullptr;
  for (int i = 1; i <= iCells.Size(); ++i) {
    KEL3DSkCell* cell = iCells[i];
    if (!cell) continue;
    // The comparison is strict, so the first cell of the highest dimension wins: dimensions 1, 0,
    // 2, 2 select the third cell. A face ends the search.
    if (!main || cell->GetDimension() > main->GetDimension()) main = cell;
    if (main->GetDimension() == 2) break;
  }
  return main;
}

KELZEBGeometry* KELZEBDoFImp::GetMainCell(KELListPtrKELZEBGeometry& iGeometries) {
  KELZEBGeometry* main = nullptr;
  // Starts below 0 so that a vertex, of dimension 0, can be chosen. Geometries that are not cells
  // are passed over, and the answer is null when none is left.
  int best = -1;
  for (int i = 1; i <= iGeometries.Size(); ++i) {
    KELZEBGeometry* geometry = iGeometries[i];
    auto* cell = geometry ? dynamic_cast<KELCell*>(geometry->GetPYLGeometry()) : nullptr;
    if (!cell) continue;
    if (cell->GetDimension() > best) main = geometry, best = cell->GetDimension();
    if (best == 2) break;
  }
  return main;
}

// Collects the neighbours that the cell's type calls for, then hands over to the same three
// routines as the overload for geometries, so both inputs follow the same axis rules.
void KELZEBDoFImp::GetMainAxes(KEL3DSkCell* iCell, Axes& ioAxes) {
  Around around;
  if (iCell->IsATypeOf(KEL3DSkFaceType)) {
    GetFaceMainAxes(static_cast<KEL3DSkFace*>(iCell)->GetPYLFace(), ioAxes);
  } else if (iCell->IsATypeOf(KEL3DSkEdgeType)) {
    KELListPtrKEL3DSkFace faces;
    iCell->GetBoundFaces(faces);
    for (int i = 1; i <= faces.Size(); ++i)
      if (KELFace* face = faces[i] ? faces[i]->GetPYLFace() : nullptr) around.Faces.push_back(face);
    GetEdgeMainAxes(static_cast<KEL3DSkEdge*>(iCell)->GetPYLEdge(), around, ioAxes);
  } else if (iCell->IsATypeOf(KEL3DSkVertexType)) {
    KELListPtrKEL3DSkCell bound;
    iCell->GetBoundCells(bound);
    for (int i = 1; i <= bound.Size(); ++i)
      if (auto* edge = bound[i] ? dynamic_cast<KELEdge*>(bound[i]->GetPYLCell()) : nullptr)
        around.Edges.push_back(edge);
    GetFullFace(iCell, around.Faces);
    GetVertexMainAxes(static_cast<KEL3DSkVertex*>(iCell)->GetPYLVertex(), around, ioAxes);
  }
}

void KELZEBDoFImp::GetMainAxes(KELZEBGeometry* iGeometry, Axes& ioAxes) {
  KELGeometry* cell = iGeometry->GetPYLGeometry();
  Around around;
  // One lambda fills both lists: the cell type is taken from the element type of the vector, and
  // neighbours of another type are dropped by the cast.
  auto neighbours = [iGeometry](int iDimension, auto& oCells) {
    KELListPtrKELZEBGeometry found;
    KELZEBGeoIntUtilities::GetNeighbours(iGeometry, iDimension, found, true, false, 1);
    for (int i = 1; i <= found.Size(); ++i) {
      using Cell = std::remove_pointer_t<typename std::decay_t<decltype(oCells)>::value_type>;
      if (auto* c = found[i] ? dynamic_cast<Cell*>(found[i]->GetPYLGeometry()) : nullptr) oCells.push_back(c);
    }
  };
  if (auto* face = dynamic_cast<KELFace*>(cell)) {
    GetFaceMainAxes(face, ioAxes);
  } else if (auto* edge = dynamic_cast<KELEdge*>(cell)) {
    neighbours(2, around.Faces);
    GetEdgeMainAxes(edge, around, ioAxes);
  } else if (auto* vertex = dynamic_cast<KELVertex*>(cell)) {
    neighbours(1, around.Edges);
    neighbours(2, around.Faces);
    GetVertexMainAxes(vertex, around, ioAxes);
  }
}

void KELZEBDoFImp::GetFaceMainAxes(KELFace* iFace, Axes& ioAxes) {
  KELSurface* surface = SurfaceOf(iFace);
  KELSurParam param;
  if (!surface || !iFace->GetReferenceParam(param)) return;
  KELMathDirection normal;
  if (iFace->GetNormal(param, normal, 1)) ioAxes.D[0] = normal;
  KELMathVector du, dv;
  if (surface->Eval(param, &ioAxes.P, &du, &dv)) {
    // These follow the parameter lines of the surface and are not forced to be at right angles to
    // each other. A step that fails leaves its directions as they came in.
    ioAxes.D[1] = Unit(du);
    ioAxes.D[2] = Unit(dv);
  }
}

void KELZEBDoFImp::GetEdgeMainAxes(KELEdge* iEdge, const Around& iAround, Axes& ioAxes) {
  auto* curve = iEdge ? dynamic_cast<KELCurve*>(iEdge->GetCurve()) : nullptr;
  if (!curve) return;
  // The axes are taken at the middle of the edge's parameter range, away from its ends.
  const double t = 0.5 * (iEdge->GetStartParam() + iEdge->GetEndParam());
  KELMathVector tangent;
  if (!curve->Eval(KELCrvParam(t, curve), EvalPoint | EvalFirstDerivative, &ioAxes.P, &tangent)) return;
  ioAxes.D[0] = Unit(tangent);
  int count = 1;
  for (KELFace* face : iAround.Faces) {
    auto* pcurve = dynamic_cast<KELPCurve*>(iEdge->GetPCurve(face));
    KELSurface* surface = SurfaceOf(face);
    if (!pcurve || !surface) continue;
    KELMathVector n = KELX;
    KELSurParam uv;
    KELMathDirection normal;
    // The parameter t of the edge's curve is reused on the pcurve to reach the same place on the
    // face. If either evaluation fails, X stands in for the normal.
    if (pcurve->EvalOnSurface(KELCrvParam(t, pcurve), uv) && surface->EvalNormal(uv, normal)) n = normal;
    const KELMathVector c = ioAxes.D[0] ^ n;
    // Tangent ^ normal points across the edge within the face. The first usable face gives D[1]; a
    // later one gives D[2] if it differs by more than the colinear bound. Two faces meeting
    // smoothly give the same or opposite directions, so the count stays at 2 and D[2] is left to
    // CompleteMainDir.
    if (count == 1) {
      ioAxes.D[1] = c;
      count = 2;
    } else if (!IsColinear(c, ioAxes.D[1])) {
      ioAxes.D[2] = c;
      count = 3;
      break;
    }
  }
  CompleteMainDir(ioAxes, count);
}

void KELZEBDoFImp::GetVertexMainAxes(KELVertex* iVertex, const Around& iAround, Axes& ioAxes) {
  if (!iVertex) return;
  ioAxes.P = PointOf(iVertex);
  int count = 0;
  // Edges come first, and faces are asked just for what is still missing. The count is carried
  // from one step to the next and tells how many entries of D are valid.
  GetTangentOfAdjacentEdge(iVertex, iAround.Edges, ioAxes, count);
  if (count < 3) GetTangentOfAdjacentFace(iVertex, iAround.Faces, ioAxes, count);
  CompleteMainDir(ioAxes, count);
}

void KELZEBDoFImp::GetTangentOfAdjacentEdge(KELVertex* iVertex, const std::vector<KELEdge*>& iEdges, Axes& ioAxes,
                                            int& ioCount) {
  for (KELEdge* edge : iEdges) {
    short orientation = 1;
    auto* curve = dynamic_cast<KELCurve*>(edge->GetCurve(&orientation));
    if (!curve) continue;
    // The end is chosen by comparing vertex pointers, not positions. A closed edge that starts and
    // ends at this vertex gives its start tangent.
    const double t = edge->GetStartVertex() == iVertex ? edge->GetStartParam() : edge->GetEndParam();
    KELMathVector tangent = curve->EvalFirstDerivative(t);
    if (orientation < 0) tangent = -tangent;
    // A tangent is kept if it adds a new direction: the second must not be parallel to the first,
    // the third must leave the plane of the first two. Unit tangents (1,0,0), (-1,0,0), (0,1,0)
    // give two directions, as the second is dropped.
    if (ioCount == 0) {
      ioAxes.D[0] = tangent;
      ioCount = 1;
    } else if (ioCount == 1) {
      if (!IsColinear(tangent, ioAxes.D[0])) {
        ioAxes.D[1] = tangent;
        ioCount = 2;
      }
    } else if (!IsColinear(ioAxes.D[0], ioAxes.D[1], tangent)) {
      ioAxes.D[2] = tangent;
      ioCount = 3;
      return;
    }
  }
}

void KELZEBDoFImp::GetTangentOfAdjacentFace(KELVertex* iVertex, const std::vector<KELFace*>& iFaces, Axes& ioAxes,
                                            int& ioCount) {
  const KELMathPoint point = PointOf(iVertex);
  for (KELFace* face : iFaces) {
    const KELMathVector n = SurfaceNormalAt(face, point);
    // Starting from no direction, the first face gives its normal and a second one settles the
    // other two. Starting from one or two directions, a single face is enough.
    if (ioCount == 0) {
      ioAxes.D[0] = n;
      ioCount = 1;
    } else if (ioCount == 1) {
      if (IsColinear(ioAxes.D[0], n)) {
        // The known direction runs along the normal, so nothing singles out a direction in the
        // tangent plane, and X or Y is used to start one. With D[0] and n both Z, D[1] is -Y and
        // D[2] is -X.
        const KELMathVector a = IsColinear(n, KELX) ? KELY : KELX;
        ioAxes.D[1] = Unit(a ^ n);
        ioAxes.D[2] = ioAxes.D[1] ^ n;
      } else {
        ioAxes.D[1] = Unit(ioAxes.D[0] ^ n);
        const KELMathVector e = ioAxes.D[1] ^ n;
        // The vector e lies in the tangent plane. If D[0] lies there too, e only repeats it and
        // the normal is taken instead: D[0] = X and n = Z give D[1] = -Y and e = -X, so D[2] = Z.
        ioAxes.D[2] = IsColinear(ioAxes.D[0], e) ? n : e;
      }
      ioCount = 3;
    } else if (ioCount == 2) {
      const KELMathVector w = Unit(ioAxes.D[0] ^ ioAxes.D[1]);
      // The double product is w projected onto the tangent plane, with its sign reversed. It
      // vanishes when w runs along n, which is why that case takes n itself.
      ioAxes.D[2] = IsColinear(w, n) ? n : Unit((w ^ n) ^ n);
      ioCount = 3;
    }
    if (ioCount == 3) return;
  }
}

void KELZEBDoFImp::GetFullFace(KEL3DSkCell* iVertex, std::vector<KELFace*>& oFaces) {
  KELListPtrKEL3DSkCell bound;
  iVertex->GetBoundCells(bound);
  // Duplicates are kept in edgeFaces on purpose, since the number of times a face occurs decides
  // below. If one edge brings faces A and B and another B and C, then B is left out and A and C
  // are added.
  std::vector<KEL3DSkCell*> faces, edgeFaces;
  for (int i = 1; i <= bound.Size(); ++i) {
    KEL3DSkCell* cell = bound[i];
    if (!cell) continue;
    if (cell->IsATypeOf(KEL3DSkFaceType)) {
      faces.push_back(cell);
    } else if (cell->IsATypeOf(KEL3DSkEdgeType)) {
      KELListPtrKEL3DSkCell around;
      cell->GetBoundCells(around);
      for (int j = 1; j <= around.Size(); ++j) edgeFaces.push_back(around[j]);
    }
  }
  // A face bounded by two of the vertex's edges is in the corner already.
  for (KEL3DSkCell* cell : edgeFaces)
    if (cell && cell->IsATypeOf(KEL3DSkFaceType) && std::count(edgeFaces.begin(), edgeFaces.end(), cell) == 1)
      faces.push_back(cell);
  for (KEL3DSkCell* cell : faces)
    if (KELFace* face = static_cast<KEL3DSkFace*>(cell)->GetPYLFace()) oFaces.push_back(face);
}

// The count says how many leading directions are already valid; with 3 nothing changes. With D[0]
// = Z alone, D[1] becomes -Y and D[2] becomes X.
void KELZEBDoFImp::CompleteMainDir(Axes& ioAxes, int iCount) {
  if (iCount <= 0) {
    ioAxes.D[0] = KELX;
    ioAxes.D[1] = KELY;
    ioAxes.D[2] = KELZ;
  } else if (iCount == 1) {
    ioAxes.D[1] = FindOrthogonal(ioAxes.D[0]);
    ioAxes.D[2] = ioAxes.D[0] ^ ioAxes.D[1];
  } else if (iCount == 2) {
    ioAxes.D[2] = ioAxes.D[0] ^ ioAxes.D[1];
  }
}

KELMathVector KELZEBDoFImp::FindOrthogonal(const KELMathVector& iD) {
  // Switching to Y when iD is close to X keeps the cross product away from zero, where it could
  // not be normalised. For iD = X the result is -Z.
  const KELMathVector a = IsColinear(iD, KELX) ? KELY : KELX;
  return Unit(a ^ iD);
}
