/*
 * Builds one face over a closed loop of curves, given as bodies that each hold a single edge. The
 * create function checks the pointers and wraps the bodies in an implementation object, to which
 * the public operator forwards the edge option. A run reads the edges, translates them to Open
 * CASCADE shapes, glues their ends, checks the loop and takes a plane or a plate surface through
 * it. The face is then translated back, and the cell map filled on the way gives the journal its
 * entries. A refusal leaves the result null and returns non-zero.
 */
#include "KELTopologicalFill.h"

#include <BOPAlgo_Builder.hxx>
#include <BOPAlgo_GlueEnum.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_FindSurface.hxx>
#include <GProp_GProps.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include <map>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELExtTopOperator.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "occt/KELOcctBridge.h"

namespace {
constexpr int KELFillRefused = 1;

// The edge's point at its start (iStart) or end, as the wire runs.
gp_Pnt EndOf(const TopoDS_Edge& iEdge, bool iStart) {
  // The flag makes the vertices follow the edge's orientation: on a reversed edge the first vertex
  // is the one at the curve's high parameter.
  const TopoDS_Vertex vertex = iStart ? TopExp::FirstVertex(iEdge, true) : TopExp::LastVertex(iEdge, true);
  return BRep_Tool::Pnt(vertex);
}
}  // namespace

// The working half of the operator. It keeps pointers to the bodies, not copies, so they must
// still exist when the run happens.
class KELTopologicalFillExt : public KELExtTopOperator {
 public:
  explicit KELTopologicalFillExt(std::vector<const KELBody*> iBodies) : _Bodies(std::move(iBodies)) {}

  const char* GetOperatorId() override { return "KELTopologicalFillLight"; }
  void SetKeepGivenEdges(int iKeep) { _KeepGivenEdges = iKeep; }

  int RunOperator() override {
    // Cleared first, so that an early refusal leaves no result from a previous run.
    SetResult(nullptr);
    KELGeoFactory* factory = GetInputFactory();
    // One length serves three tests: how near ends must be to be glued, how flat the wire must be
    // for a plane, and how far a plate may lie from its boundary.
    const double resolution = factory->GetResolution();
    // The given edges with their sides in the wire.
    std::vector<KELEdge*> edges;
    std::vector<short> sides;
    for (const KELBody* body : _Bodies) {
      const KELDomain* domain = body->GetNbDomains() == 1 ? body->GetDomain(1) : nullptr;
      if (!domain || domain->GetDimension() != 1 || domain->GetNbCells() != 1) return KELFillRefused;
      short side = 1;
      auto* edge = dynamic_cast<KELEdge*>(domain->GetCell(1, &side));
      if (!edge) return KELFillRefused;
      edges.push_back(edge);
      sides.push_back(side);
    }
    KELOcctCellMap input, output;
    std::vector<TopoDS_Shape> shapes;
    KELOcctBridge::ToShapes(_Bodies, input, shapes);
    TopoDS_Face face;
    std::vector<TopoDS_Edge> images;
    Handle(BRepTools_History) history;
    try {
      // Ends that meet within the resolution become one vertex first.
      BOPAlgo_Builder glue;
      glue.SetRunParallel(false);
      // The gluing copies what it has to change, so the shapes recorded in the input map stay as
      // they were.
      glue.SetNonDestructive(true);
      glue.SetGlue(BOPAlgo_GlueShift);
      glue.SetFuzzyValue(resolution);
      for (const TopoDS_Shape& shape : shapes) glue.AddArgument(shape);
      glue.Perform();
      if (glue.HasErrors()) return KELFillRefused;
      history = glue.History();
      BRep_Builder builder;
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      for (size_t i = 0; i < edges.size(); ++i) {
        const TopoDS_Edge given = TopoDS::Edge(input.FindShape(edges[i]));
        // No entry means the gluing left the edge alone; one entry is the edge rebuilt on shared
        // vertices.
        const TopTools_ListOfShape& modified = history->Modified(given);
        if (modified.Extent() > 1) return KELFillRefused;  // the wire crosses itself
        TopoDS_Edge image = modified.IsEmpty() ? given : TopoDS::Edge(modified.First());
        // Oriented as the given edge runs in the wire.
        const TopoDS_Edge run = TopoDS::Edge(given.Oriented(sides[i] * KELOcctBridge::GetShapeSense(edges[i]) > 0
                                                                ? TopAbs_FORWARD
                                                                : TopAbs_REVERSED));
        image = TopoDS::Edge(image.Oriented(TopAbs_FORWARD));
        // The image's curve may run the other way, so the ends are compared by place. If the run
        // starts at x = 0 and the forward image goes from x = 1 to x = 0, the distances are 1 and
        // 0 and the image is reversed.
        if (EndOf(image, true).Distance(EndOf(run, true)) > EndOf(image, false).Distance(EndOf(run, true)))
          image.Reverse();
        images.push_back(image);
        builder.Add(wire, image);
      }
      // Closed and simple: each end of an edge is the other end of the next,
      // and every vertex ends exactly two edges.
      std::map<const TopoDS_TShape*, int> ends;
      // The modulo ties the last edge back to the first. Edges are compared in the given order, so
      // a shuffled list is refused even when its edges could form a loop.
      for (size_t i = 0; i < images.size(); ++i) {
        const TopoDS_Edge& next = images[(i + 1) % images.size()];
        if (!TopExp::LastVertex(images[i], true).IsSame(TopExp::FirstVertex(next, true))) return KELFillRefused;
        // A figure of eight A-B, B-A, A-C, C-A passes the test above, but its end vertices are B,
        // A, C, A: the second A is refused.
        if (++ends[TopExp::LastVertex(images[i], true).TShape().get()] > 1) return KELFillRefused;
      }
      wire.Closed(true);
      // The face on a surface, its side the one the wire turns about: a
      // wire turning the other way takes the surface reversed.
      auto onSurface = [&](const Handle(Geom_Surface)& iSurface) {
        const Handle(Geom_Surface) reversed = Handle(Geom_Surface)::DownCast(iSurface->Copy());
        reversed->UReverse();
        for (const Handle(Geom_Surface)& surface : {iSurface, reversed}) {
          BRepBuilderAPI_MakeFace make(surface, wire, Standard_True);
          if (!make.IsDone()) return TopoDS_Face();
          ShapeFix_Face fix(make.Face());
          fix.FixOrientationMode() = 0;
          fix.FixMissingSeamMode() = 0;
          fix.Perform();
          GProp_GProps area;
          BRepGProp::SurfaceProperties(fix.Face(), area);
          if (area.Mass() > 0.0) return fix.Face();
        }
        return TopoDS_Face();
      };
      BRepLib_FindSurface plane(wire, resolution, Standard_True);
      if (plane.Found()) {
        face = onSurface(plane.Surface());
      } else {
        // Degree 3, 15 points on each curve and 2 iterations; the resolution is the plate's 3D
        // tolerance.
        BRepOffsetAPI_MakeFilling filling(3, 15, 2, Standard_False, 1.0e-5, resolution);
        for (const TopoDS_Edge& edge : images) filling.Add(edge, GeomAbs_C0);
        filling.Build();
        if (!filling.IsDone()) return KELFillRefused;
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(filling.Shape()));
        if (surface.IsNull()) return KELFillRefused;
        // The plate's face comes with edges of its own; keeping the given ones means trimming its
        // surface with the wire. The planar branch uses the wire whatever the option.
        face = _KeepGivenEdges ? onSurface(surface) : TopoDS::Face(filling.Shape());
        // The surface must hold its boundary: the plate measures its own
        // distance to each constraint as it builds.
        if (!(filling.G0Error() <= resolution)) return KELFillRefused;
      }
    } catch (const Standard_Failure&) {
      return KELFillRefused;
    }
    if (face.IsNull()) return KELFillRefused;
    KELBody* result = KELOcctBridge::ToBody(face, factory, &input, output);
    SetResult(result);
    if (KELPYLJournalList* journal = GetTopData().GetJournal()) {
      for (size_t i = 0; i < edges.size(); ++i) {
        // An image that did not reach the result has no cell there, and its edge gets no journal
        // entry.
        KELCell* image = output.FindCell(images[i]);
        if (!image) continue;
        if (image == edges[i])
          journal->Report(KELPYLJournalInformation, {edges[i]}, {edges[i]}, nullptr);
        else
          journal->Report(KELPYLJournalModification, {edges[i]}, {image}, nullptr);
      }
    }
    return 0;
  }

 private:
  std::vector<const KELBody*> _Bodies;  // the factory's
  int _KeepGivenEdges = 0;
};

const KELMetaClass* KELTopologicalFill::MetaObject() {
  static const KELMetaClass meta("KELTopologicalFill", KELTopOperator::MetaObject(), "KELTopologicalObjects");
  return &meta;
}

const KELMetaClass* KELTopologicalFill::GetMetaObject() const { return MetaObject(); }

KELTopologicalFill::KELTopologicalFill(KELGeoFactory* iFactory, KELTopData* iTopData, KELTopologicalFillExt* iExtensible)
    : KELTopOperator(iFactory, iTopData, 1, iExtensible), _Fill(iExtensible) {
  iExtensible->Release();  // the base holds it
}

KELTopologicalFill::~KELTopologicalFill() = default;

// Takes effect at the next run, which reads the flag.
void KELTopologicalFill::SetKeepGivenEdges(int iKeep) { _Fill->SetKeepGivenEdges(iKeep); }

KELTopologicalFill* KELCreateTopologicalFillLight(KELGeoFactory* iFactory, KELTopData* iTopData, int iNbBodies,
                                                  KELBody** iBodies, void* iUnused) {
  bool given = iFactory && iNbBodies > 0 && iBodies && !iUnused;
  std::vector<const KELBody*> bodies;
  for (int i = 0; given && i < iNbBodies; ++i) {
    given = iBodies[i] != nullptr;
    bodies.push_back(iBodies[i]);
  }
  if (!given) {
    KELPYLNULL();
    return nullptr;
  }
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
  return new KELTopologicalFill(iFactory, iTopData, new KELTopologicalFillExt(std::move(bodies)));
}
