#include "KELParallelTools.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp.hxx>
#include <gp_Ax2.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELError.h"
#include "KELExtTopOperator.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELLaw.h"
#include "KELPYLnull.h"
#include "occt/KELOcctBridge.h"

namespace {
[[noreturn]] void NoParallel(const char* iWhy) {
  KELTopOpIntError error("KELTopologicalOperators", "TopOpIntNoParallel", 16);
  error.SetText(iWhy);
  KELThrow(error);
}

// The area a closed planar wire encloses, whatever way it runs.
double EnclosedArea(const gp_Pln& iPlane, const TopoDS_Wire& iWire) {
  BRepBuilderAPI_MakeFace face(iPlane, iWire, true);
  if (!face.IsDone()) return -1.0;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face.Face(), props);
  return std::abs(props.Mass());
}

double EnclosedArea(const gp_Pln& iPlane, const TopoDS_Shape& iWires) {
  double area = 0.0;
  for (TopExp_Explorer it(iWires, TopAbs_WIRE); it.More(); it.Next()) {
    const double one = EnclosedArea(iPlane, TopoDS::Wire(it.Current()));
    if (one < 0.0) return -1.0;
    area += one;
  }
  return area;
}

// The parallel of a closed wire on its plane, on the side asked, or a null
// shape: the side of a signed offset follows the wire's way round, so one
// sign is tried, then the other when the area moved the wrong way.
TopoDS_Shape PlanarParallel(const gp_Pln& iPlane, const TopoDS_Wire& iWire, double iDistance, bool iInward) {
  const double before = EnclosedArea(iPlane, iWire);
  if (before <= 0.0) NoParallel("the wire bounds nothing");
  for (double value : {-iDistance, iDistance}) {
    BRepOffsetAPI_MakeOffset offset(iWire, GeomAbs_Arc, false);
    offset.Perform(value);
    if (!offset.IsDone() || offset.Shape().IsNull()) continue;
    const double after = EnclosedArea(iPlane, offset.Shape());
    if (after <= 0.0 || (iInward ? after >= before : after <= before)) continue;
    return offset.Shape();
  }
  return TopoDS_Shape();
}

// A cylinder laid flat: OCCT's (angle, axial) point is (r x angle, axial)
// on the plane z = 0. Develop takes a closed wire on the cylinder there (the
// angle followed along the wire, so that crossing the seam is no break),
// Wrap takes wires of that plane back onto the cylinder. A wire that goes
// round the cylinder (through a seam, or a whole circle) has no development.
class CylinderDevelopment {
 public:
  explicit CylinderDevelopment(const gp_Cylinder& iCylinder)
      : _Cylinder(iCylinder), _Surface(new Geom_CylindricalSurface(iCylinder)), _Radius(iCylinder.Radius()) {
    const gp_Ax3& frame = iCylinder.Position();
    _X = frame.XDirection();
    _Y = frame.YDirection();
    _Z = frame.Direction();
    _Origin = frame.Location();
  }

  // Null for a wire that does not close in the plane (it goes round).
  TopoDS_Wire Develop(const TopoDS_Wire& iWire) {
    std::vector<TopoDS_Edge> edges;
    for (BRepTools_WireExplorer it(iWire); it.More(); it.Next()) edges.push_back(it.Current());
    if (edges.empty()) return TopoDS_Wire();
    // A loop that runs along an edge both ways (a seam) goes round.
    for (size_t i = 0; i < edges.size(); ++i)
      for (size_t j = i + 1; j < edges.size(); ++j)
        if (edges[i].IsSame(edges[j])) return TopoDS_Wire();
    const double tolerance = Precision::Confusion() + BRep_Tool::MaxTolerance(iWire, TopAbs_VERTEX);
    BRepBuilderAPI_MakeWire flat;
    TopoDS_Vertex first, from;
    double u = 0.0;
    for (size_t i = 0; i < edges.size(); ++i) {
      const TopoDS_Edge& edge = edges[i];
      double p0 = 0.0, p1 = 0.0;
      Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, p0, p1);
      if (curve.IsNull()) return TopoDS_Wire();
      Handle(Geom2d_Curve) onCylinder = GeomProjLib::Curve2d(curve, p0, p1, _Surface);
      if (onCylinder.IsNull()) return TopoDS_Wire();
      const bool reversed = edge.Orientation() == TopAbs_REVERSED;
      const gp_Pnt2d start = onCylinder->Value(reversed ? p1 : p0), end = onCylinder->Value(reversed ? p0 : p1);
      if (i == 0) {
        u = start.X();
        first = BRepBuilderAPI_MakeVertex(gp_Pnt(_Radius * u, start.Y(), 0.0));
        from = first;
      }
      // The edge goes on from the angle the previous one reached, not from
      // another turn.
      const double shift = u - start.X();
      const gp_Pnt2d reached(end.X() + shift, end.Y());
      TopoDS_Vertex to;
      if (i + 1 == edges.size()) {
        const gp_Pnt back = BRep_Tool::Pnt(first);
        if (std::abs(_Radius * reached.X() - back.X()) > tolerance || std::abs(reached.Y() - back.Y()) > tolerance)
          return TopoDS_Wire();
        to = first;
      } else {
        to = BRepBuilderAPI_MakeVertex(gp_Pnt(_Radius * reached.X(), reached.Y(), 0.0));
      }
      Handle(Geom2d_Curve) basis = onCylinder;
      while (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(basis)) basis = trimmed->BasisCurve();
      TopoDS_Edge developed;
      if (basis->IsKind(STANDARD_TYPE(Geom2d_Line))) {
        if (to.IsSame(from)) return TopoDS_Wire();
        BRepBuilderAPI_MakeEdge making(from, to);
        if (!making.IsDone()) return TopoDS_Wire();
        developed = making.Edge();
      } else {
        Handle(Geom2d_BSplineCurve) spline =
            Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(onCylinder, p0, p1));
        if (reversed) spline->Reverse();
        for (int k = 1; k <= spline->NbPoles(); ++k) {
          const gp_Pnt2d pole = spline->Pole(k);
          spline->SetPole(k, gp_Pnt2d(_Radius * (pole.X() + shift), pole.Y()));
        }
        Handle(Geom_Curve) lifted = GeomAPI::To3d(spline, gp_Pln(gp::XOY()));
        BRepBuilderAPI_MakeEdge making(lifted, from, to, spline->FirstParameter(), spline->LastParameter());
        if (!making.IsDone()) return TopoDS_Wire();
        developed = making.Edge();
      }
      flat.Add(developed);
      if (!flat.IsDone()) return TopoDS_Wire();
      from = to;
      u = reached.X();
    }
    if (!flat.Wire().Closed()) return TopoDS_Wire();
    return flat.Wire();
  }

  // The wires of the plane on the cylinder, the vertices shared as there.
  TopoDS_Shape Wrap(const TopoDS_Shape& iFlat) {
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    int count = 0;
    TopoDS_Wire single;
    for (TopExp_Explorer wires(iFlat, TopAbs_WIRE); wires.More(); wires.Next()) {
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      for (TopExp_Explorer it(wires.Current(), TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        TopoDS_Edge wrapped = WrapEdge(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)));
        if (wrapped.IsNull()) return TopoDS_Shape();
        builder.Add(wire, wrapped.Oriented(edge.Orientation()));
      }
      wire.Closed(BRep_Tool::IsClosed(wires.Current()));
      builder.Add(all, wire);
      single = wire;
      ++count;
    }
    if (count == 0) return TopoDS_Shape();
    return count == 1 ? TopoDS_Shape(single) : TopoDS_Shape(all);
  }

 private:
  gp_Pnt OnCylinder(double iX, double iY) const { return ElSLib::Value(iX / _Radius, iY, _Cylinder); }

  TopoDS_Vertex WrapVertex(const TopoDS_Vertex& iVertex) {
    if (const TopoDS_Shape* done = _Vertices.Seek(iVertex)) return TopoDS::Vertex(*done);
    const gp_Pnt p = BRep_Tool::Pnt(iVertex);
    TopoDS_Vertex wrapped = BRepBuilderAPI_MakeVertex(OnCylinder(p.X(), p.Y()));
    _Vertices.Bind(iVertex, wrapped);
    return wrapped;
  }

  // A flat edge (forward) on the cylinder: a line across the axis is an arc
  // of circle, one along it a line, any other an edge on the surface.
  TopoDS_Edge WrapEdge(const TopoDS_Edge& iEdge) {
    TopoDS_Vertex v0, v1;
    TopExp::Vertices(iEdge, v0, v1);
    if (v0.IsNull() || v1.IsNull()) return TopoDS_Edge();
    const TopoDS_Vertex w0 = WrapVertex(v0), w1 = WrapVertex(v1);
    double t0 = 0.0, t1 = 0.0;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(iEdge, t0, t1);
    if (curve.IsNull()) return TopoDS_Edge();
    const gp_Pnt a = curve->Value(t0), b = curve->Value(t1);
    Handle(Geom_Curve) basis = curve;
    while (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(basis)) basis = trimmed->BasisCurve();
    const double tolerance = Precision::Confusion();
    if (basis->IsKind(STANDARD_TYPE(Geom_Line))) {
      if (std::abs(a.X() - b.X()) < tolerance) {
        BRepBuilderAPI_MakeEdge making(w0, w1);
        return making.IsDone() ? making.Edge() : TopoDS_Edge();
      }
      if (std::abs(a.Y() - b.Y()) < tolerance) {
        // The arc from angle a0 to a1 at the height, run by a circle whose
        // parameter starts at 0 there.
        const double a0 = a.X() / _Radius, a1 = b.X() / _Radius;
        const gp_Dir direct = _X.Crossed(_Y);
        const gp_Dir axis = a1 > a0 ? direct : direct.Reversed();
        const gp_Dir start(std::cos(a0) * gp_Vec(_X) + std::sin(a0) * gp_Vec(_Y));
        const gp_Pnt centre = _Origin.Translated(a.Y() * gp_Vec(_Z));
        Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(centre, axis, start), _Radius);
        BRepBuilderAPI_MakeEdge making(circle, w0, w1, 0.0, std::abs(a1 - a0));
        return making.IsDone() ? making.Edge() : TopoDS_Edge();
      }
    }
    // Any other curve: its image in OCCT's (angle, axial), on the surface.
    Handle(Geom2d_Curve) flat = GeomAPI::To2d(new Geom_TrimmedCurve(curve, t0, t1), gp_Pln(gp::XOY()));
    Handle(Geom2d_BSplineCurve) spline = Geom2dConvert::CurveToBSplineCurve(flat);
    for (int k = 1; k <= spline->NbPoles(); ++k) {
      const gp_Pnt2d pole = spline->Pole(k);
      spline->SetPole(k, gp_Pnt2d(pole.X() / _Radius, pole.Y()));
    }
    BRepBuilderAPI_MakeEdge making(spline, _Surface, w0, w1, spline->FirstParameter(), spline->LastParameter());
    if (!making.IsDone()) return TopoDS_Edge();
    TopoDS_Edge edge = making.Edge();
    if (!BRepLib::BuildCurve3d(edge)) return TopoDS_Edge();
    return edge;
  }

  gp_Cylinder _Cylinder;
  Handle(Geom_CylindricalSurface) _Surface;
  double _Radius;
  gp_Dir _X, _Y, _Z;
  gp_Pnt _Origin;
  TopTools_DataMapOfShapeShape _Vertices;
};
}  // namespace

// The parallel on the support's plane, through the planar offset of the
// wire: the side is found by the enclosed area, which the offset of a
// closed wire grows on one side and shrinks on the other.
class KELNONL1ParallelLightExt : public KELExtTopOperator {
 public:
  KELNONL1ParallelLightExt(KELExtrapolParallelTool* iTool, KELBody* iWire) : _Tool(iTool), _Wire(iWire) {}

  const char* GetOperatorId() override { return "KELNONL1ParallelLight"; }

  int RunOperator() override {
    KELTopEuclidianDistanceTool* distanceTool = _Tool->GetDistanceTool();
    double distance = 0.0;
    if (!distanceTool || !distanceTool->GetLaw() || !distanceTool->GetLaw()->Evaluate(0.0, distance))
      NoParallel("no distance law");
    if (!std::isfinite(distance) || distance <= 0.0) NoParallel("no distance");
    if (!_ClosedWire) NoParallel("open wires are not offset");
    KELOcctCellMap supportMap, wireMap;
    const TopoDS_Shape support = KELOcctBridge::ToShape(_Tool->GetSupport(), supportMap);
    TopExp_Explorer faces(support, TopAbs_FACE);
    if (!faces.More()) NoParallel("the support has no face");
    BRepAdaptor_Surface surface(TopoDS::Face(faces.Current()));
    const TopoDS_Shape edges = KELOcctBridge::ToShape(_Wire, wireMap);
    BRepBuilderAPI_MakeWire making;
    for (TopExp_Explorer it(edges, TopAbs_EDGE); it.More(); it.Next()) making.Add(TopoDS::Edge(it.Current()));
    if (!making.IsDone() || !making.Wire().Closed()) NoParallel("the wire is not closed");
    const bool inward = distanceTool->GetSign() > 0;
    TopoDS_Shape result;
    try {
      if (surface.GetType() == GeomAbs_Plane) {
        result = PlanarParallel(surface.Plane(), making.Wire(), distance, inward);
      } else if (surface.GetType() == GeomAbs_Cylinder) {
        // The development (r x angle, axial) of the cylinder is an isometry:
        // the parallel there is the parallel on the cylinder.
        CylinderDevelopment development(surface.Cylinder());
        const TopoDS_Wire flat = development.Develop(making.Wire());
        if (flat.IsNull()) NoParallel("the wire goes round the cylinder");
        const TopoDS_Shape parallel = PlanarParallel(gp_Pln(gp::XOY()), flat, distance, inward);
        if (!parallel.IsNull()) result = development.Wrap(parallel);
      } else {
        NoParallel("the support is neither planar nor cylindrical");
      }
    } catch (const Standard_Failure& failure) {
      NoParallel(failure.GetMessageString());
    }
    if (result.IsNull()) NoParallel("no parallel at that distance");
    BRepLib::BuildCurves3d(result);
    KELOcctCellMap made;
    SetResult(KELOcctBridge::ToBody(result, GetInputFactory(), nullptr, made));
    return 0;
  }

  bool _ClosedWire = false;
  double _LawTolerance = 0.0;

 private:
  KELExtrapolParallelTool* _Tool;  // the caller's
  KELBody* _Wire;                  // the factory's
};

const KELMetaClass* KELNONL1ParallelLight::MetaObject() {
  static const KELMetaClass meta("KELNONL1ParallelLight", KELTopOperator::MetaObject(), "KELTopologicalObjects");
  return &meta;
}

const KELMetaClass* KELNONL1ParallelLight::GetMetaObject() const { return MetaObject(); }

KELNONL1ParallelLight::KELNONL1ParallelLight(KELGeoFactory* iFactory, KELTopData* iTopData,
                                             KELNONL1ParallelLightExt* iExt)
    : KELTopOperator(iFactory, iTopData, 1, iExt), _Parallel(iExt) {
  iExt->Release();  // the base holds it
}

KELNONL1ParallelLight::~KELNONL1ParallelLight() = default;

void KELNONL1ParallelLight::SetClosedWire(bool iOn) { _Parallel->_ClosedWire = iOn; }
void KELNONL1ParallelLight::SetLawTolerance(double iTolerance) { _Parallel->_LawTolerance = iTolerance; }

KELTopEuclidianDistanceTool* KELCreateTopEuclidianDistanceTool(KELGeoFactory* iFactory, KELTopData*, int iSign,
                                                                KELLaw* iLaw) {
  if (!iFactory || !iLaw || iLaw->GetFactory() != iFactory || (iSign != 1 && iSign != -1)) return KELPYLNULL(), nullptr;
  return new KELTopEuclidianDistanceTool(iSign, iLaw);
}

KELExtrapolParallelTool* CreateExtrapolParallelTool(KELGeoFactory* iFactory, KELTopData* iTopData,
                                                    KELTopEuclidianDistanceTool* iDistance, KELBody* iSupport, int) {
  if (!iFactory || !iDistance || !iSupport || iSupport->GetFactory() != iFactory) return KELPYLNULL(), nullptr;
  return new KELExtrapolParallelTool(iFactory, iTopData, iDistance, iSupport);
}

KELNONL1ParallelLight* CreateNONL1ParallelLight(KELExtrapolParallelTool* iTool, KELBody* iWire) {
  if (!iTool || !iWire || iWire->GetFactory() != iTool->GetFactory()) return KELPYLNULL(), nullptr;
  // The modeller may refuse to make the operator at all.
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
  return new KELNONL1ParallelLight(iTool->GetFactory(), iTool->GetTopData(),
                                   new KELNONL1ParallelLightExt(iTool, iWire));
}
