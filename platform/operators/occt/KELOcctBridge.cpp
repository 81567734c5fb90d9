/*
 * Converts KEL bodies, domains and cells into OCCT shapes, turns OCCT shapes back into KEL bodies,
 * and reports the history of an operation to a journal. ShapeWriter works by descent: a volume
 * asks for its shells, a shell for its faces, a face for its edges, an edge for its vertices.
 * BodyReader descends a shape the same way, but first takes over a cell of the old body if there
 * is one from the same factory. Both bind cells to shapes in a KELOcctCellMap, and ReportHistory
 * uses two such maps to translate OCCT images into cells. OCCT failures leave the conversions as
 * KEL errors.
 */
#include "KELOcctBridge.h"

#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomProjLib.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "KELBody.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeParamMap.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathPoint2D.h"
#include "KELMathVector2D.h"
#include "KELOcctGeometryBridge.h"
#include "KELPCurve.h"
#include "KELPYLJournalList.h"
#include "KELPoint.h"
#include "KELSurface.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "occt/KELOcctGeometry.h"

namespace {
constexpr const char* KELBridgeCatalog = "KELTopologicalOperators";
constexpr const char* KELBadTopology = "TopOpIntBadTopology";
constexpr int KELBadTopologyId = 15;
// Descriptors of the domains the bridge makes, as the modeller's own calls.
constexpr short KELBridgeDescriptor = 3;
constexpr int KELBodyDomainMode = 3;

// Used while writing a body to a shape; BadShape is its counterpart while reading one back, with
// another error class. Both must stay noreturn, because the conversions below end in a catch block
// that calls them and returns no value.
[[noreturn]] void BadInput(const std::string& iText) {
  KELTopOpInError error(KELBridgeCatalog, KELBadTopology, KELBadTopologyId);
  error.SetText(iText.c_str());
  KELThrow(error);
}

[[noreturn]] void BadShape(const std::string& iText) {
  KELTopOpIntError error(KELBridgeCatalog, KELBadTopology, KELBadTopologyId);
  error.SetText(iText.c_str());
  KELThrow(error);
}

// OrientationOf and SignOf let senses be combined by multiplication: two reversals give -1 * -1 =
// 1, which is FORWARD again. SignOf answers 1 for INTERNAL and EXTERNAL too, so callers that must
// tell those apart ask IsLying first.
TopAbs_Orientation OrientationOf(int iSign) { return iSign >= 0 ? TopAbs_FORWARD : TopAbs_REVERSED; }
short SignOf(TopAbs_Orientation iOrientation) { return iOrientation == TopAbs_REVERSED ? -1 : 1; }
bool IsLying(TopAbs_Orientation iOrientation) {
  return iOrientation == TopAbs_INTERNAL || iOrientation == TopAbs_EXTERNAL;
}

// The sense of the face against its surface. Shapes are built on the surface's natural side, so
// this factor comes in wherever a face is used from outside.
short FaceSense(const KELFace* iFace) {
  short orientation = 1;
  iFace->GetSurface(&orientation);
  return orientation;
}

// Body -> shape.
class ShapeWriter {
 public:
  ShapeWriter(const KELBody* iBody, KELOcctCellMap& oMap)
      : _Body(iBody), _Map(oMap), _Tolerance(KELOcctBridge::GetTolerance(iBody->GetFactory())) {}
  // Leaves _Body null, which is enough for RunCell and RunDomain; Run reads _Body and needs the
  // other constructor or RunBody.
  ShapeWriter(const KELGeoFactory* iFactory, KELOcctCellMap& oMap)
      : _Body(nullptr), _Map(oMap), _Tolerance(KELOcctBridge::GetTolerance(iFactory)) {}

  // One cell with its boundary, outside any body.
  TopoDS_Shape RunCell(const KELCell* iCell) {
    TopoDS_Shape shape = Cell(iCell);
    // This pass waits until the whole shape is built, because a face written later can still give
    // the same edge another p-curve.
    for (const KELEdge* edge : _Inexact) BRepLib::SameParameter(_Edges.at(edge).Shape, _Tolerance);
    return shape;
  }

  TopoDS_Shape RunDomain(const KELDomain* iDomain) {
    TopoDS_Shape shape = Domain(iDomain);
    for (const KELEdge* edge : _Inexact) BRepLib::SameParameter(_Edges.at(edge).Shape, _Tolerance);
    return shape;
  }

  // Another body through the same writer: a cell it shares with a body
  // written before is the same shape.
  TopoDS_Shape RunBody(const KELBody* iBody) {
    // The caches and the tolerance stay as they are: the tolerance is fixed at construction, so
    // each further body is written with that of the first one's factory.
    _Body = iBody;
    return Run();
  }

  // Writes each domain as one part, then the cells left over. A single part is returned bare,
  // without a compound around it; a body with nothing in it gives an empty compound.
  TopoDS_Shape Run() {
    std::vector<TopoDS_Shape> parts;
    std::vector<const KELCell*> inDomains;
    for (int d = 1; d <= _Body->GetNbDomains(); ++d) {
      const KELDomain* domain = _Body->GetDomain(d);
      for (int i = 1; i <= domain->GetNbCells(); ++i) inDomains.push_back(domain->GetCell(i));
      parts.push_back(Domain(domain));
    }
    // Sorted for the binary search below, which asks for every cell of the body whether a domain
    // already lists it.
    std::sort(inDomains.begin(), inDomains.end());
    // Cells that bound nothing and are in no domain stand on their own.
    std::vector<KELCell*> cells, bound;
    _Body->GetAllCells(-1, cells);
    for (KELCell* cell : cells) {
      if (std::binary_search(inDomains.begin(), inDomains.end(), cell)) continue;
      bound.clear();
      _Body->GetBoundCells(cell, bound);
      if (bound.empty()) parts.push_back(Cell(cell));
    }
    for (const KELEdge* edge : _Inexact) BRepLib::SameParameter(_Edges.at(edge).Shape, _Tolerance);
    if (parts.size() == 1) return parts.front();
    TopoDS_Compound compound;
    _Builder.MakeCompound(compound);
    for (const TopoDS_Shape& part : parts) _Builder.Add(compound, part);
    return compound;
  }

 private:
  // How an edge was laid onto its OCCT curve. Faces need it afterwards to orient their uses of the
  // edge and to convert p-curve parameters, so it is cached together with the shape.
  struct EdgeShape {
    TopoDS_Edge Shape;  // along the OCCT curve
    short Sense;        // of the shape against our edge
    double Ratio, Shift;  // OCCT parameter = Ratio * ours + Shift
    double First, Last;   // OCCT range
  };

  TopoDS_Shape Cell(const KELCell* iCell) {
    switch (iCell->GetDimension()) {
      case 0: return Vertex(static_cast<const KELVertex*>(iCell));
      case 1: return Edge(static_cast<const KELEdge*>(iCell)).Shape;
      // Face answers the shape on the surface's natural side, so the face's own sense is put on
      // here. The cached shape stays forward; Oriented returns a copy that shares its geometry.
      case 2: return Face(static_cast<const KELFace*>(iCell)).Oriented(OrientationOf(FaceSense(static_cast<const KELFace*>(iCell))));
      default: return Solid(static_cast<const KELVolume*>(iCell));
    }
  }

  TopoDS_Shape Domain(const KELDomain* iDomain) {
    switch (iDomain->GetDimension()) {
      case 3: {
        // One volume becomes a plain solid; only a lump of several volumes needs a compsolid to
        // hold them together.
        if (iDomain->GetNbCells() == 1) return Solid(static_cast<const KELVolume*>(iDomain->GetCell(1)));
        TopoDS_CompSolid lump;
        _Builder.MakeCompSolid(lump);
        for (int i = 1; i <= iDomain->GetNbCells(); ++i)
          _Builder.Add(lump, Solid(static_cast<const KELVolume*>(iDomain->GetCell(i))));
        return lump;
      }
      case 2: return Shell(iDomain);
      case 1: {
        TopoDS_Wire wire;
        _Builder.MakeWire(wire);
        for (int i = 1; i <= iDomain->GetNbCells(); ++i) {
          short side = 1;
          const auto* edge = static_cast<const KELEdge*>(iDomain->GetCell(i, &side));
          const EdgeShape& shape = Edge(edge);
          // The domain's side is relative to our edge and Sense relates the OCCT edge to ours, so
          // the product is the direction of the OCCT edge in the wire. For example, side -1 on an
          // edge with Sense -1 gives 1, FORWARD.
          _Builder.Add(wire, shape.Shape.Oriented(OrientationOf(side * shape.Sense)));
        }
        // The builder does not set the closed flag while edges are added, so it is worked out from
        // the finished wire. Shells below do the same.
        wire.Closed(BRep_Tool::IsClosed(wire));
        return wire;
      }
      default: {
        if (iDomain->GetNbCells() == 1) return Vertex(static_cast<const KELVertex*>(iDomain->GetCell(1)));
        TopoDS_Compound vertices;
        _Builder.MakeCompound(vertices);
        for (int i = 1; i <= iDomain->GetNbCells(); ++i)
          _Builder.Add(vertices, Vertex(static_cast<const KELVertex*>(iDomain->GetCell(i))));
        return vertices;
      }
    }
  }

  TopoDS_Vertex Vertex(const KELVertex* iVertex) {
    // Asking the cache first is what makes two edges meet in one vertex: they get the same OCCT
    // vertex, not two at the same place. Edges, faces and solids are shared in the same way.
    if (auto it = _Vertices.find(iVertex); it != _Vertices.end()) return it->second;
    const auto* point = dynamic_cast<const KELPoint*>(iVertex->GetPoint());
    KELMathPoint p;
    if (!point || !point->GetMathPoint(p)) BadInput("vertex without point");
    TopoDS_Vertex vertex;
    _Builder.MakeVertex(vertex, KELToOcct(p), _Tolerance);
    _Vertices.emplace(iVertex, vertex);
    // The cast is needed because the map holds non-const cells; nothing in the cell is changed
    // here.
    _Map.Bind(const_cast<KELVertex*>(iVertex), vertex);
    return vertex;
  }

  // Builds the shape along the OCCT curve, with First below Last, whatever way our edge runs. The
  // returned reference stays valid while more edges are cached, since an unordered_map does not
  // move its elements.
  const EdgeShape& Edge(const KELEdge* iEdge) {
    if (auto it = _Edges.find(iEdge); it != _Edges.end()) return it->second;
    if (iEdge->IsDegenerate()) return DegenerateEdge(iEdge);
    short sense = 1;
    const KELGeometry* curve = iEdge->GetCurve(&sense);
    EdgeShape shape{};
    Handle(Geom_Curve) occt;
    if (!KELOcctGeometryBridge::Get3dCurve(curve, occt, shape.Ratio, shape.Shift)) BadInput("edge without 3D curve");
    if (!iEdge->GetStartVertex() || !iEdge->GetEndVertex()) BadInput("edge without both end vertices");
    // A negative ratio means the OCCT curve runs against ours, which flips the sense. With Ratio
    // -1, Shift 10, sense 1 and our parameters 2 to 6, p0 is 8 and p1 is 4; Sense becomes -1, so
    // the range is 4 to 8 and our end vertex comes first.
    shape.Sense = static_cast<short>(shape.Ratio < 0.0 ? -sense : sense);
    const double p0 = shape.Ratio * iEdge->GetStartParam() + shape.Shift;
    const double p1 = shape.Ratio * iEdge->GetEndParam() + shape.Shift;
    const KELVertex* first = shape.Sense > 0 ? iEdge->GetStartVertex() : iEdge->GetEndVertex();
    const KELVertex* last = shape.Sense > 0 ? iEdge->GetEndVertex() : iEdge->GetStartVertex();
    shape.First = shape.Sense > 0 ? p0 : p1;
    shape.Last = shape.Sense > 0 ? p1 : p0;
    // On a periodic curve an edge may run across the origin, or all the way round. A range from 5
    // to 1 with period 6.28 becomes 5 to 7.28, and equal ends become one full turn. On any other
    // curve such a range cannot be traversed and is refused.
    if (shape.Last <= shape.First) {
      if (!occt->IsPeriodic()) BadInput("edge parameters against its orientation");
      shape.Last += occt->Period();
    }
    _Builder.MakeEdge(shape.Shape, occt, _Tolerance);
    // OCCT reads the FORWARD vertex as the one at First and the REVERSED one as that at Last, so
    // these orientations must match the range set below.
    _Builder.Add(shape.Shape, Vertex(first).Oriented(TopAbs_FORWARD));
    _Builder.Add(shape.Shape, Vertex(last).Oriented(TopAbs_REVERSED));
    _Builder.Range(shape.Shape, shape.First, shape.Last);
    _Map.Bind(const_cast<KELEdge*>(iEdge), shape.Shape);
    return _Edges.emplace(iEdge, shape).first->second;
  }

  // A degenerate edge: its range is that of its p-curves, which the faces
  // give it.
  const EdgeShape& DegenerateEdge(const KELEdge* iEdge) {
    EdgeShape shape{};
    shape.Ratio = 1.0;
    // Parameters 5 to 2 give sense -1 and the range 2 to 5. Ratio 1 and Shift 0 mean that the OCCT
    // parameter is ours unchanged, so Face can treat this edge like any other.
    shape.Sense = KELOcctBridge::GetShapeSense(iEdge);
    shape.First = std::min(iEdge->GetStartParam(), iEdge->GetEndParam());
    shape.Last = std::max(iEdge->GetStartParam(), iEdge->GetEndParam());
    // Written as a negation so that parameters which are not numbers are refused as well.
    if (!(shape.Last > shape.First)) BadInput("degenerate edge without extent");
    const TopoDS_Vertex vertex = Vertex(iEdge->GetStartVertex());
    _Builder.MakeEdge(shape.Shape);
    _Builder.Add(shape.Shape, vertex.Oriented(TopAbs_FORWARD));
    _Builder.Add(shape.Shape, vertex.Oriented(TopAbs_REVERSED));
    _Builder.Degenerated(shape.Shape, true);
    _Map.Bind(const_cast<KELEdge*>(iEdge), shape.Shape);
    return _Edges.emplace(iEdge, shape).first->second;
  }

  // The face on its surface's natural side, its wires relative to it.
  TopoDS_Face Face(const KELFace* iFace) {
    // Each face is built once, in three steps: loops with their oriented edges, then lying cells,
    // then p-curves. The p-curves come last because a seam's two curves, found in two separate
    // uses, have to be handed to the builder together.
    if (auto it = _Faces.find(iFace); it != _Faces.end()) return it->second;
    short faceSense = 1;
    const KELGeometry* support = iFace->GetSurface(&faceSense);
    const KELOcctSurface* surface = KELOcctGeometryBridge::GetSurface(support);
    if (!surface) BadInput("face without surface");
    TopoDS_Face face;
    _Builder.MakeFace(face, surface->Surface, _Tolerance);
    struct Use {
      const KELEdge* Edge;
      short Side;
      short Sign;  // of the OCCT edge in the face
    };
    std::vector<Use> uses;
    TopoDS_Wire lying;
    for (int l = 1; l <= iFace->GetNbLoops(); ++l) {
      short kind = 0;
      const KELDomain* loop = iFace->GetLoop(l, &kind);
      TopoDS_Wire wire;
      _Builder.MakeWire(wire);
      for (int i = 1; i <= loop->GetNbCells(); ++i) {
        short side = 1;
        const auto* edge = static_cast<const KELEdge*>(loop->GetCell(i, &side));
        const EdgeShape& shape = Edge(edge);
        // Edges of a lying loop go in as INTERNAL and are not recorded as uses, so no p-curve is
        // written for them.
        if (kind == KELLoopLying) {
          _Builder.Add(wire, shape.Shape.Oriented(TopAbs_INTERNAL));
          continue;
        }
        // The face's sense is multiplied in because OCCT composes a face's orientation with that
        // of its wires. With side 1, Sense 1 and faceSense -1 the edge goes in REVERSED; once the
        // face itself is used REVERSED, the edge counts as FORWARD again, which is the side we
        // started from.
        const short sign = static_cast<short>(side * shape.Sense * faceSense);
        _Builder.Add(wire, shape.Shape.Oriented(OrientationOf(sign)));
        uses.push_back({edge, side, sign});
      }
      wire.Closed(kind != KELLoopLying && BRep_Tool::IsClosed(wire));
      _Builder.Add(face, wire);
    }
    for (const KELCell* cell : iFace->GetLyingCells()) {
      if (cell->GetDimension() == 0) {
        _Builder.Add(face, Vertex(static_cast<const KELVertex*>(cell)).Oriented(TopAbs_INTERNAL));
        continue;
      }
      // All lying edges of the face share this one wire, made when the first of them turns up so
      // that a face without any gets no empty wire.
      if (lying.IsNull()) _Builder.MakeWire(lying);
      _Builder.Add(lying, Edge(static_cast<const KELEdge*>(cell)).Shape.Oriented(TopAbs_INTERNAL));
    }
    if (!lying.IsNull()) _Builder.Add(face, lying);
    // P-curves, two for a seam (the forward use's first).
    std::map<const KELEdge*, std::pair<Handle(Geom2d_Curve), Handle(Geom2d_Curve)>> pcurves;
    for (const Use& use : uses) {
      const auto* pcurve = dynamic_cast<const KELPCurve*>(use.Edge->GetPCurve(iFace, use.Side));
      if (!pcurve && use.Edge->IsDegenerate()) BadInput("degenerate edge without p-curve");
      if (!pcurve) continue;  // planes give OCCT their p-curves on demand
      // The edge was cached while its loop was written above, so the lookup cannot miss.
      const EdgeShape& shape = _Edges.at(use.Edge);
      KELEdgeParamMap map;
      if (!map.Compute(use.Edge, pcurve)) BadInput("p-curve that does not follow its edge");
      // p-curve parameter as a function of the OCCT edge parameter.
      const double ratio = map.Ratio / shape.Ratio, shift = map.Shift - ratio * shape.Shift;
      bool exact = true;
      Handle(Geom2d_Curve) curve =
          KELOcctGeometryBridge::MakeOcctPCurve(pcurve, *surface, ratio, shift, shape.First, shape.Last, exact);
      if (curve.IsNull()) BadInput("p-curve without OCCT form");
      // Remembered for the pass at the end of the run. An edge may be listed more than once, for
      // instance when both curves of a seam were approximated.
      if (!exact) _Inexact.push_back(use.Edge);
      auto& slot = pcurves[use.Edge];
      (use.Sign > 0 ? slot.first : slot.second) = curve;
    }
    for (const auto& [edge, pair] : pcurves) {
      const EdgeShape& made = _Edges.at(edge);
      // The wires already hold copies of this edge, but the copies share one underlying shape, so
      // a p-curve added here shows up in every use of it.
      const TopoDS_Edge& shape = made.Shape;
      if (!pair.first.IsNull() && !pair.second.IsNull())
        _Builder.UpdateEdge(shape, pair.first, pair.second, face, _Tolerance);
      else
        _Builder.UpdateEdge(shape, pair.first.IsNull() ? pair.second : pair.first, face, _Tolerance);
      // Without a 3D curve there is no range to inherit, so it is set on the p-curve for this
      // face.
      if (edge->IsDegenerate()) _Builder.Range(shape, face, made.First, made.Last);
    }
    _Faces.emplace(iFace, face);
    _Map.Bind(const_cast<KELFace*>(iFace), face);
    return face;
  }

  TopoDS_Shell Shell(const KELDomain* iShell) {
    TopoDS_Shell shell;
    _Builder.MakeShell(shell);
    for (int i = 1; i <= iShell->GetNbCells(); ++i) {
      short side = 1;
      const auto* face = static_cast<const KELFace*>(iShell->GetCell(i, &side));
      // Face answers the natural side, so the shell's side has to be combined with the face's
      // sense, just as wires combine it with the edge's.
      _Builder.Add(shell, Face(face).Oriented(OrientationOf(side * FaceSense(face))));
    }
    shell.Closed(BRep_Tool::IsClosed(shell));
    return shell;
  }

  TopoDS_Solid Solid(const KELVolume* iVolume) {
    if (auto it = _Solids.find(iVolume); it != _Solids.end()) return it->second;
    TopoDS_Solid solid;
    _Builder.MakeSolid(solid);
    for (int s = 1; s <= iVolume->GetNbShells(); ++s) _Builder.Add(solid, Shell(iVolume->GetShell(s)));
    // Lying faces are collected in one extra shell, since a solid holds faces through shells;
    // lying edges and vertices go into the solid directly.
    TopoDS_Shell lying;
    for (const KELCell* cell : iVolume->GetLyingCells()) {
      if (cell->GetDimension() == 2) {
        if (lying.IsNull()) _Builder.MakeShell(lying);
        _Builder.Add(lying, Face(static_cast<const KELFace*>(cell)).Oriented(TopAbs_INTERNAL));
      } else {
        _Builder.Add(solid, Cell(cell).Oriented(TopAbs_INTERNAL));
      }
    }
    if (!lying.IsNull()) _Builder.Add(solid, lying);
    _Solids.emplace(iVolume, solid);
    _Map.Bind(const_cast<KELVolume*>(iVolume), solid);
    return solid;
  }

  const KELBody* _Body;
  KELOcctCellMap& _Map;
  const double _Tolerance;
  BRep_Builder _Builder;
  std::unordered_map<const KELVertex*, TopoDS_Vertex> _Vertices;
  std::unordered_map<const KELEdge*, EdgeShape> _Edges;
  std::unordered_map<const KELFace*, TopoDS_Face> _Faces;
  std::unordered_map<const KELVolume*, TopoDS_Solid> _Solids;
  std::vector<const KELEdge*> _Inexact;  // edges whose p-curves were approximated
};

// Shape -> body.
class BodyReader {
 public:
  BodyReader(KELGeoFactory* iFactory, const KELOcctCellMap* iOld, KELOcctCellMap& oMap)
      : _Factory(iFactory), _Old(iOld), _Map(oMap), _Tolerance(KELOcctBridge::GetTolerance(iFactory)) {}

  KELBody* Run(const TopoDS_Shape& iShape) {
    _Body = _Factory->CreateBody();
    Top(iShape);
    return _Body;
  }

 private:
  // A cell of the old body for the shape, of our factory.
  KELCell* Old(const TopoDS_Shape& iShape) {
    // Needs _Body, so it works only after Run has created it. A cell from another factory is
    // passed over, and the caller then builds a new one.
    KELCell* cell = _Old ? _Old->FindCell(iShape) : nullptr;
    if (!cell || cell->GetFactory() != _Factory) return nullptr;
    // Shared whole: it enters the body with everything that bounds it.
    if (!_Body->ContainsCell(cell)) _Body->AddCell(cell);
    // Bound in the new map as well, so that the output map covers the cells taken over as well as
    // those made here.
    _Map.Bind(cell, iShape.Oriented(TopAbs_FORWARD));
    return cell;
  }

  void Top(const TopoDS_Shape& iShape) {
    switch (iShape.ShapeType()) {
      case TopAbs_COMPOUND:
      case TopAbs_COMPSOLID:
        // Nesting is flattened: each member becomes a domain of its own. The solids of a compsolid
        // therefore come back as separate lumps of one volume each.
        for (TopoDS_Iterator it(iShape); it.More(); it.Next()) Top(it.Value());
        return;
      case TopAbs_SOLID: {
        KELDomain* lump = _Body->CreateDomain(3, KELBridgeDescriptor, KELBridgeDescriptor);
        lump->AddCell(Volume(TopoDS::Solid(iShape)), 1);
        _Body->AddDomain(lump, KELBodyDomainMode);
        return;
      }
      case TopAbs_SHELL:
      case TopAbs_FACE: {
        KELDomain* shell = _Body->CreateShell();
        // A face standing alone becomes a shell of one face, as a lone edge below becomes a wire
        // of one edge.
        if (iShape.ShapeType() == TopAbs_FACE) {
          AddFace(shell, iShape);
        } else {
          for (TopoDS_Iterator it(iShape); it.More(); it.Next()) AddFace(shell, it.Value());
        }
        _Body->AddDomain(shell, KELBodyDomainMode);
        return;
      }
      case TopAbs_WIRE:
      case TopAbs_EDGE: {
        KELDomain* wire = _Body->CreateDomain(1, KELBridgeDescriptor, KELBridgeDescriptor);
        auto add = [&](const TopoDS_Shape& iEdge) {
          KELEdge* edge = Edge(TopoDS::Edge(iEdge));
          // The inverse of the writer's product. The edge's sense can be -1 when the cell was
          // taken over from the old body, so the OCCT orientation alone would not give the side.
          wire->AddCell(edge, static_cast<short>(SignOf(iEdge.Orientation()) * KELOcctBridge::GetShapeSense(edge)));
        };
        if (iShape.ShapeType() == TopAbs_EDGE) {
          add(iShape);
        } else {
          for (TopoDS_Iterator it(iShape); it.More(); it.Next()) add(it.Value());
        }
        _Body->AddDomain(wire, KELBodyDomainMode);
        return;
      }
      case TopAbs_VERTEX: {
        KELDomain* vertices = _Body->CreateDomain(0, KELBridgeDescriptor, KELBridgeDescriptor);
        vertices->AddCell(Vertex(TopoDS::Vertex(iShape)), 1);
        _Body->AddDomain(vertices, KELBodyDomainMode);
        return;
      }
      default: BadShape("shape of an unknown kind");
    }
  }

  void AddFace(KELDomain* ioShell, const TopoDS_Shape& iFace) {
    KELFace* face = Face(TopoDS::Face(iFace));
    ioShell->AddCell(face, static_cast<short>(SignOf(iFace.Orientation()) * FaceSense(face)));
  }

  KELVertex* Vertex(const TopoDS_Vertex& iVertex) {
    if (KELCell* old = Old(iVertex)) return static_cast<KELVertex*>(old);
    // Finds what this run has already made, so a shape used in several places becomes a single
    // cell. Edges, faces and volumes look here too, after the old body.
    if (KELCell* done = _Map.FindCell(iVertex)) return static_cast<KELVertex*>(done);
    const gp_Pnt p = BRep_Tool::Pnt(iVertex);
    KELVertex* vertex = _Body->CreateVertex(_Factory->CreatePoint(p.X(), p.Y(), p.Z()));
    _Map.Bind(vertex, iVertex.Oriented(TopAbs_FORWARD));
    return vertex;
  }

  KELEdge* Edge(const TopoDS_Edge& iEdge) {
    if (KELCell* old = Old(iEdge)) return static_cast<KELEdge*>(old);
    if (KELCell* done = _Map.FindCell(iEdge)) return static_cast<KELEdge*>(done);
    // Taken forward so that v1 is the vertex at first and v2 the one at last; how a particular use
    // is oriented is left to the caller, which turns it into a side.
    const TopoDS_Edge edge = TopoDS::Edge(iEdge.Oriented(TopAbs_FORWARD));
    if (BRep_Tool::Degenerated(edge)) return DegenerateEdge(edge);
    double first = 0.0, last = 0.0;
    Handle(Geom_Curve) occt = BRep_Tool::Curve(edge, first, last);
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(edge, v1, v2);
    if (occt.IsNull() || v1.IsNull() || v2.IsNull()) BadShape("edge without 3D curve or end vertex");
    bool sameParam = true;
    KELCurve* curve = KELOcctGeometryBridge::MakeCurve(_Factory, occt, first, last, sameParam);
    if (!curve) BadShape("edge curve without modeller form");
    KELVertex* start = Vertex(v1);
    KELVertex* end = Vertex(v2);
    double t0 = first, t1 = last;
    // When our curve does not keep OCCT's parameters, first and last mean nothing on it, and the
    // vertices are projected onto it to find theirs.
    if (!sameParam) {
      KELCrvParam p0, p1;
      curve->Project(KELFromOcct(BRep_Tool::Pnt(v1)), p0);
      curve->Project(KELFromOcct(BRep_Tool::Pnt(v2)), p1);
      t0 = p0.GetParam();
      // A closed edge has one vertex, and its projection gives one parameter for both ends. The
      // end takes the curve's high limit instead, so that limits 0 to 1 with the vertex at 0 give
      // 0 to 1 and not 0 to 0.
      t1 = v1.IsSame(v2) ? curve->GetLimits().GetHighValue() : p1.GetParam();
    }
    KELEdge* result = _Body->CreateEdge();
    result->SetGeometry(curve, 1);
    result->AddVertex(start, KELEdgeStartSide, t0);
    result->AddVertex(end, KELEdgeEndSide, t1);
    _Map.Bind(result, edge);
    return result;
  }

  // A pole or an apex: one vertex, no curve; its parameters come with its
  // first p-curve.
  KELEdge* DegenerateEdge(const TopoDS_Edge& iEdge) {
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(iEdge, v1, v2);
    if (v1.IsNull() || !v1.IsSame(v2)) BadShape("degenerate edge without its one vertex");
    KELVertex* vertex = Vertex(v1);
    double first = 0.0, last = 0.0;
    BRep_Tool::Range(iEdge, first, last);
    KELEdge* result = _Body->CreateEdge();
    // These parameters are provisional: FitDegenerateEdge replaces them when the first p-curve of
    // the edge is made.
    result->AddVertex(vertex, KELEdgeStartSide, first);
    result->AddVertex(vertex, KELEdgeEndSide, last);
    _Map.Bind(result, iEdge);
    return result;
  }

  KELFace* Face(const TopoDS_Face& iFace) {
    if (KELCell* old = Old(iFace)) return static_cast<KELFace*>(old);
    if (KELCell* done = _Map.FindCell(iFace)) return static_cast<KELFace*>(done);
    // The face must be forward here: a reversed one would turn round the orientation of its edges
    // and make OCCT answer the other p-curve of a seam. Its real orientation is applied where the
    // face is put into a shell.
    const TopoDS_Face face = TopoDS::Face(iFace.Oriented(TopAbs_FORWARD));
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    // The trimmed extent of the face in its parameter plane, passed on to MakeSurface along with
    // the OCCT surface.
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    Handle(Geom_Surface) occt = BRep_Tool::Surface(face);
    bool sameParam = true;
    gp_Trsf2d paramMap;
    KELSurface* surface = KELOcctGeometryBridge::MakeSurface(_Factory, occt, u0, u1, v0, v1, sameParam, paramMap);
    if (!surface) BadShape("surface without modeller form");
    KELFace* result = _Body->CreateFace();
    result->SetSurface(surface, 1);
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    for (TopoDS_Iterator it(face); it.More(); it.Next()) {
      if (it.Value().ShapeType() == TopAbs_VERTEX) {
        result->AddLyingCell(Vertex(TopoDS::Vertex(it.Value())));
        continue;
      }
      const TopoDS_Wire& wire = TopoDS::Wire(it.Value());
      KELDomain* loop = nullptr;
      for (const TopoDS_Edge& edge : OrderedEdges(wire, face)) {
        if (IsLying(edge.Orientation())) {
          result->AddLyingCell(Edge(edge));
          continue;
        }
        // The loop is made at the first edge that bounds something, so a wire of lying edges alone
        // leaves no empty loop behind.
        if (!loop) {
          loop = _Body->CreateLoop(wire.IsSame(outer) ? KELLoopOuter : KELLoopInner);
          result->AddLoop(loop);
        }
        KELEdge* cell = Edge(edge);
        // Edge has to come first, because both the side and the p-curve depend on the finished
        // cell. The edge goes to PCurve with its orientation, by which OCCT chooses between the
        // two curves of a seam.
        const short side = static_cast<short>(SignOf(edge.Orientation()) * KELOcctBridge::GetShapeSense(cell));
        result->AddEdge(loop, cell, side, PCurve(edge, cell, face, surface, sameParam, paramMap));
      }
    }
    _Map.Bind(result, face);
    return result;
  }

  // The wire's edges in chain order (with their orientation in the face);
  // the stored order when the wire is no simple chain.
  static std::vector<TopoDS_Edge> OrderedEdges(const TopoDS_Wire& iWire, const TopoDS_Face& iFace) {
    std::vector<TopoDS_Edge> stored, chained;
    for (TopoDS_Iterator it(iWire); it.More(); it.Next()) stored.push_back(TopoDS::Edge(it.Value()));
    // The explorer gives the order; each edge keeps the orientation of its
    // own use in the wire (the explorer's may be wrong for a closed edge).
    // A seam is used twice: its uses are taken the way the explorer meets
    // them.
    std::vector<bool> taken(stored.size(), false);
    for (BRepTools_WireExplorer it(iWire, iFace); it.More(); it.Next()) {
      size_t use = stored.size();
      for (size_t k = 0; k < stored.size(); ++k) {
        if (taken[k] || !stored[k].IsSame(it.Current())) continue;
        // Takes the first free use of the edge, then prefers one oriented as the explorer has it.
        // If a seam is stored FORWARD at 1 and REVERSED at 3 and the explorer is on the REVERSED
        // use, 1 is picked first and then replaced by 3.
        if (use == stored.size() || stored[k].Orientation() == it.Orientation()) use = k;
      }
      if (use == stored.size()) return stored;
      taken[use] = true;
      chained.push_back(stored[use]);
    }
    size_t lying = 0;
    for (const TopoDS_Edge& edge : stored) lying += IsLying(edge.Orientation()) ? 1 : 0;
    // The chain counts only if it reached every bounding edge. With 5 stored edges, 1 of them
    // lying, the explorer must have met 4; if it stopped after 3, the stored order is used so that
    // no edge is lost.
    if (chained.size() + lying != stored.size()) return stored;
    for (const TopoDS_Edge& edge : stored)
      if (IsLying(edge.Orientation())) chained.push_back(edge);
    return chained;
  }

  // Gives the curve of one use of an edge in the face's parameter plane. If our surface keeps
  // OCCT's parameters, up to an isometry, the stored curve is used; otherwise the 3D curve is
  // projected onto our surface. A degenerate edge has no 3D curve to project, so the second way is
  // closed to it.
  KELGeometry* PCurve(const TopoDS_Edge& iEdge, KELEdge* ioEdge, const TopoDS_Face& iFace, KELSurface* iSurface,
                      bool iSameParam, const gp_Trsf2d& iParamMap) {
    double first = 0.0, last = 0.0;
    Handle(Geom2d_Curve) curve;
    if (iSameParam) {
      curve = BRep_Tool::CurveOnSurface(iEdge, iFace, first, last);
      // An isometry of the parameter plane keeps the curve's parameter.
      if (!curve.IsNull() && iParamMap.Form() != gp_Identity)
        curve = Handle(Geom2d_Curve)::DownCast(curve->Transformed(iParamMap));
    } else if (ioEdge->IsDegenerate()) {
      BadShape("degenerate edge on a surface we parametrise otherwise");
    } else {
      // Our surface is parametrised otherwise: project onto it.
      Handle(Geom_Curve) space = BRep_Tool::Curve(iEdge, first, last);
      double tolerance = _Tolerance;  // the projection answers the one it reached
      if (!space.IsNull())
        curve = GeomProjLib::Curve2d(space, first, last, iSurface->GetOcctSurface()->Surface, tolerance);
    }
    if (curve.IsNull()) BadShape("edge without p-curve on its face");
    KELPCurve* pcurve = KELOcctGeometryBridge::MakePCurve(_Factory, iSurface, curve, first, last);
    if (!pcurve) BadShape("p-curve without modeller form");
    if (ioEdge->IsDegenerate()) {
      // OCCT's start, in our scales of the parameter plane.
      const KELOcctSurface* occt = iSurface->GetOcctSurface();
      const gp_Pnt2d start = curve->Value(first);
      // Dividing by the scales leads from OCCT's parameter plane to ours: with UScale 2 and VScale
      // 1 the point (3, 5) becomes (1.5, 5).
      FitDegenerateEdge(ioEdge, pcurve, KELMathPoint2D(start.X() / occt->UScale, start.Y() / occt->VScale));
    }
    return pcurve;
  }

  // A degenerate edge takes the parameters of its first p-curve, which must
  // run from where the OCCT edge starts; any further p-curve must agree.
  void FitDegenerateEdge(KELEdge* ioEdge, const KELPCurve* iPCurve, const KELMathPoint2D& iStart) {
    const double low = iPCurve->GetLimits().GetLowValue(), high = iPCurve->GetLimits().GetHighValue();
    if (std::find(_Fitted.begin(), _Fitted.end(), ioEdge) == _Fitted.end()) {
      KELMathPoint2D atLow, atHigh;
      KELMathVector2D unused[3];
      iPCurve->Evaluate2D(low, 0, atLow, unused);
      iPCurve->Evaluate2D(high, 0, atHigh, unused);
      // The start must be nearer to the low end of the p-curve than to its high end. If the curve
      // runs from (0, 1) to (4, 1), a start at (0, 1) gives distances 0 and 4 and passes, while
      // (4, 1) is refused because the curve would run backwards.
      if (atLow.DistanceTo(iStart) > atHigh.DistanceTo(iStart)) BadShape("degenerate edge against its p-curve");
      _Fitted.push_back(ioEdge);
      ioEdge->SetParams(low, high);
      return;
    }
    // The edge has one pair of parameters for all its faces, so a later p-curve may not change
    // what the first one set; it is only compared with it.
    if (std::fabs(ioEdge->GetStartParam() - low) > _Tolerance || std::fabs(ioEdge->GetEndParam() - high) > _Tolerance)
      BadShape("degenerate edge whose p-curves disagree");
  }

  KELVolume* Volume(const TopoDS_Solid& iSolid) {
    if (KELCell* old = Old(iSolid)) return static_cast<KELVolume*>(old);
    if (KELCell* done = _Map.FindCell(iSolid)) return static_cast<KELVolume*>(done);
    KELVolume* volume = _Body->CreateVolume();
    // Iterating composes orientations, so that of a shell reaches its faces and is contained in
    // the sign used below. The solid is taken forward to keep its own orientation out of that
    // sign.
    for (TopoDS_Iterator it(iSolid.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
      const TopoDS_Shape& part = it.Value();
      if (part.ShapeType() != TopAbs_SHELL) {
        if (part.ShapeType() == TopAbs_EDGE) volume->AddLyingCell(Edge(TopoDS::Edge(part)));
        if (part.ShapeType() == TopAbs_VERTEX) volume->AddLyingCell(Vertex(TopoDS::Vertex(part)));
        continue;
      }
      KELDomain* shell = nullptr;
      for (TopoDS_Iterator f(part); f.More(); f.Next()) {
        KELFace* face = Face(TopoDS::Face(f.Value()));
        // A shell may mix bounding and lying faces; the lying ones go to the volume itself, and a
        // shell of lying faces alone creates no shell here.
        if (IsLying(f.Value().Orientation())) {
          volume->AddLyingCell(face);
          continue;
        }
        if (!shell) {
          shell = _Body->CreateShell();
          volume->AddShell(shell);
        }
        volume->AddFace(shell, face, static_cast<short>(SignOf(f.Value().Orientation()) * FaceSense(face)));
      }
    }
    _Map.Bind(volume, iSolid.Oriented(TopAbs_FORWARD));
    return volume;
  }

  KELGeoFactory* _Factory;
  const KELOcctCellMap* _Old;
  KELOcctCellMap& _Map;
  const double _Tolerance;
  KELBody* _Body = nullptr;
  std::vector<const KELEdge*> _Fitted;  // degenerate edges that have their parameters
};

// Drops nulls, which stand for images with no cell in the output, and duplicates. ReportHistory
// relies on this: a cell listed twice as the source of one image would look like a merge.
void AddUnique(std::vector<KELIPYLObject*>& ioList, KELIPYLObject* iObject) {
  if (iObject && std::find(ioList.begin(), ioList.end(), iObject) == ioList.end()) ioList.push_back(iObject);
}
}  // namespace

// Puts the shells, with their orientation in the solid, into a new solid and leaves the given one
// unchanged. Without any such shell the result is an empty solid.
TopoDS_Shape KELOcctBridge::GetEnclosingShells(const TopoDS_Shape& iSolid) {
  TopoDS_Solid shells;
  BRep_Builder builder;
  builder.MakeSolid(shells);
  for (TopoDS_Iterator it(iSolid); it.More(); it.Next())
    if (it.Value().ShapeType() == TopAbs_SHELL && it.Value().Orientation() != TopAbs_INTERNAL)
      builder.Add(shells, it.Value());
  return shells;
}

// Never finer than OCCT's own confusion distance of 1e-7: a resolution of 0.001 is used as it is,
// while 1e-9 or a missing factory gives 1e-7.
double KELOcctBridge::GetTolerance(const KELGeoFactory* iFactory) {
  return std::max(iFactory ? iFactory->GetResolution() : 0.0, Precision::Confusion());
}

// Must follow the same rule as ShapeWriter::Edge, where a negative ratio flips the sense.
// BodyReader uses it to turn OCCT orientations into sides, and if the two differed, edges of the
// old body would come back reversed in their loops.
short KELOcctBridge::GetShapeSense(const KELEdge* iEdge) {
  // A degenerate edge's shape runs up its p-curves' parameter.
  if (iEdge->IsDegenerate()) return iEdge->GetStartParam() <= iEdge->GetEndParam() ? 1 : -1;
  short sense = 1;
  const KELGeometry* curve = iEdge->GetCurve(&sense);
  Handle(Geom_Curve) occt;
  double ratio = 1.0, shift = 0.0;
  KELOcctGeometryBridge::Get3dCurve(curve, occt, ratio, shift);
  return static_cast<short>(ratio < 0.0 ? -sense : sense);
}

TopoDS_Shape KELOcctBridge::ToShape(const KELBody* iBody, KELOcctCellMap& oMap) {
  if (!iBody) BadInput("no body");
  try {
    return ShapeWriter(iBody, oMap).Run();
  } catch (const Standard_Failure& failure) {
    BadInput(failure.GetMessageString());
  }
}

// One writer serves the whole list, so bodies that share a cell also share its shape. If a body
// fails, the shapes written before it remain in oShapes.
void KELOcctBridge::ToShapes(const std::vector<const KELBody*>& iBodies, KELOcctCellMap& oMap,
                             std::vector<TopoDS_Shape>& oShapes) {
  oShapes.clear();
  if (iBodies.empty() || !iBodies.front()) BadInput("no body");
  try {
    ShapeWriter writer(iBodies.front(), oMap);
    for (const KELBody* body : iBodies) {
      if (!body) BadInput("no body");
      oShapes.push_back(writer.RunBody(body));
    }
  } catch (const Standard_Failure& failure) {
    BadInput(failure.GetMessageString());
  }
}

TopoDS_Shape KELOcctBridge::CellToShape(const KELCell* iCell, KELOcctCellMap& oMap) {
  if (!iCell) BadInput("no cell");
  try {
    return ShapeWriter(iCell->GetFactory(), oMap).RunCell(iCell);
  } catch (const Standard_Failure& failure) {
    BadInput(failure.GetMessageString());
  }
}

TopoDS_Shape KELOcctBridge::DomainToShape(const KELDomain* iDomain, KELOcctCellMap& oMap) {
  if (!iDomain) BadInput("no domain");
  try {
    return ShapeWriter(iDomain->GetFactory(), oMap).RunDomain(iDomain);
  } catch (const Standard_Failure& failure) {
    BadInput(failure.GetMessageString());
  }
}

KELBody* KELOcctBridge::ToBody(const TopoDS_Shape& iShape, KELGeoFactory* iFactory, const KELOcctCellMap* iOld,
                               KELOcctCellMap& oMap) {
  if (iShape.IsNull() || !iFactory) BadShape("no shape or no factory");
  try {
    return BodyReader(iFactory, iOld, oMap).Run(iShape);
  } catch (const Standard_Failure& failure) {
    BadShape(failure.GetMessageString());
  }
}

// Works in two rounds, because whether an image is a modification or a merge is known only after
// every input cell has been asked. Creations and deletions are reported at once, then
// modifications, then merges. The result counts the reports the journal accepted; without a
// journal it is 0.
int KELOcctBridge::ReportHistory(const BRepTools_History& iHistory, const KELOcctCellMap& iInput,
                                 const KELOcctCellMap& iOutput, KELPYLJournalList* iJournal) {
  if (!iJournal) return 0;
  int reports = 0;
  struct Fate {
    KELCell* Cell;
    std::vector<KELIPYLObject*> Images;
  };
  std::vector<Fate> modified;
  std::map<KELIPYLObject*, std::vector<KELIPYLObject*>> sources;  // image -> the cells it came from
  // Kept beside the map because that is sorted by address; merges reported in its order could
  // change from run to run.
  std::vector<KELIPYLObject*> order;                              // images in the order met
  for (KELCell* cell : iInput.GetCells()) {
    const TopoDS_Shape shape = iInput.FindShape(cell);
    if (!BRepTools_History::IsSupportedType(shape)) continue;
    Fate fate{cell, {}};
    std::vector<KELIPYLObject*> generated;
    for (const TopoDS_Shape& image : iHistory.Modified(shape)) AddUnique(fate.Images, iOutput.FindCell(image));
    for (const TopoDS_Shape& image : iHistory.Generated(shape)) AddUnique(generated, iOutput.FindCell(image));
    // A cell that is its own image has not changed, so it is no modification and must not count as
    // a source either.
    fate.Images.erase(std::remove(fate.Images.begin(), fate.Images.end(), cell), fate.Images.end());
    // Without images a cell is either untouched, when the output still has this same cell for its
    // shape, or gone. A cell that generated others can be reported both as their origin and as
    // deleted.
    const bool kept = iOutput.FindCell(shape) == cell;
    if (!generated.empty() && iJournal->Report(KELPYLJournalCreation, {cell}, generated, nullptr)) ++reports;
    if (fate.Images.empty()) {
      if (!kept && iJournal->Report(KELPYLJournalDeletion, {cell}, {}, nullptr)) ++reports;
      continue;
    }
    for (KELIPYLObject* image : fate.Images) {
      if (sources[image].empty()) order.push_back(image);
      sources[image].push_back(cell);
    }
    modified.push_back(std::move(fate));
  }
  // Only images with a single source belong to their cell alone. If A became X and Y, and B became
  // Y, then A is reported as modified into X, B gets no modification, and the loop below reports A
  // and B as merged into Y.
  for (const Fate& fate : modified) {
    std::vector<KELIPYLObject*> own;
    for (KELIPYLObject* image : fate.Images)
      if (sources[image].size() == 1) own.push_back(image);
    if (!own.empty() && iJournal->Report(KELPYLJournalModification, {fate.Cell}, own, nullptr)) ++reports;
  }
  for (KELIPYLObject* image : order)
    if (sources[image].size() > 1 && iJournal->Report(KELPYLJournalMerge, sources[image], {image}, nullptr)) ++reports;
  return reports;
}
