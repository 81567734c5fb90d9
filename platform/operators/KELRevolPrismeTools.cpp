/*
 * Finds out whether an axis line runs inside a face by cutting the face with a bounded edge of
 * that line in OCCT. The box only sets how far the edge reaches. Of the section's result just the
 * edges are looked at, so a line that pierces the face at a point leaves nothing to test; an edge
 * counts when it is longer than the factory's tolerance and its middle lies inside the face.
 */
#include "KELRevolPrismeTools.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>

#include "KELCell.h"
#include "KELError.h"
#include "KELMathAxis.h"
#include "KELMathBox.h"
#include "KELPYLnull.h"
#include "occt/KELOcctBridge.h"

bool KELRevolPrismeTools::CheckIfRevolAxisCutsFace(KELCell* iFace, KELDomain*, KELDomain*, KELBody*,
                                                   KELGeoFactory* iFactory, const KELMathAxis& iAxis,
                                                   const KELMathBox& iBox) {
  if (!iFace || !iFactory || iBox.IsEmpty()) return KELPYLNULL(), false;
  const KELMathDirection& d = iAxis.GetThirdDirection();
  const KELMathPoint& o = iAxis.GetOrigin();
  const double norm = std::sqrt(d.GetX() * d.GetX() + d.GetY() * d.GetY() + d.GetZ() * d.GetZ());
  // Written as a negation so that a NaN norm is refused along with zero; the norm divides below.
  if (!(norm > 0.0) || !std::isfinite(norm)) return KELPYLNULL(), false;
  const double tolerance = KELOcctBridge::GetTolerance(iFactory);
  // The parameters of the line between which it can meet the box: the
  // corners' projections on it, a little beyond.
  const KELMathPoint low = iBox.GetLow(), high = iBox.GetHigh();
  double tMin = 0.0, tMax = 0.0;
  bool first = true;
  for (int corner = 0; corner < 8; ++corner) {
    const double x = (corner & 1) ? high.GetX() : low.GetX();
    const double y = (corner & 2) ? high.GetY() : low.GetY();
    const double z = (corner & 4) ? high.GetZ() : low.GetZ();
    // Dividing by the norm makes t a length, as gp_Lin's parameter is: with the origin at 0,
    // direction (0,0,2) and a corner at z = 10, t = 20 / 2 = 10.
    const double t = ((x - o.GetX()) * d.GetX() + (y - o.GetY()) * d.GetY() + (z - o.GetZ()) * d.GetZ()) / norm;
    tMin = first ? t : std::min(tMin, t);
    tMax = first ? t : std::max(tMax, t);
    first = false;
  }
  // A box flat along the axis gives tMin equal to tMax, from which no edge can be made; the margin
  // leaves one of length 2.
  tMin -= 1.0;
  tMax += 1.0;
  try {
    KELOcctCellMap map;
    const TopoDS_Face face = TopoDS::Face(KELOcctBridge::CellToShape(iFace, map));
    const gp_Lin line(gp_Pnt(o.GetX(), o.GetY(), o.GetZ()), gp_Dir(d.GetX(), d.GetY(), d.GetZ()));
    const TopoDS_Edge axis = BRepBuilderAPI_MakeEdge(line, tMin, tMax);
    // Standard_False puts off the computation, so that the option below is set before Build.
    BRepAlgoAPI_Section section(face, axis, Standard_False);
    section.SetRunParallel(false);
    section.Build();
    if (!section.IsDone()) return false;
    TopTools_IndexedMapOfShape pieces;
    TopExp::MapShapes(section.Shape(), TopAbs_EDGE, pieces);
    for (int i = 1; i <= pieces.Extent(); ++i) {
      BRepAdaptor_Curve curve(TopoDS::Edge(pieces(i)));
      if (!(GCPnts_AbscissaPoint::Length(curve) > tolerance)) continue;
      const gp_Pnt middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
      // A piece that runs along the face's boundary classifies as TopAbs_ON and so does not count.
      BRepClass_FaceClassifier classifier(face, middle, tolerance);
      if (classifier.State() == TopAbs_IN) return true;
    }
  } catch (const Standard_Failure&) {
    return KELPYLNULL(), false;
  } catch (const KELError&) {
    return KELPYLNULL(), false;
  }
  return false;
}
