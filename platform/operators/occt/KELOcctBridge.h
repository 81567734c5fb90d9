// The one bridge between modeller bodies and OCCT shapes for the heavy B-rep
// algorithms: a body as a TopoDS_Shape, a shape back as a body that shares
// the cells an algorithm left untouched, and the algorithm's history as
// journal reports. Static services; the bodies made belong to the factory.
#pragma once

#include <BRepTools_History.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

#include "KELOcctCellMap.h"

class KELBody;
class KELCell;
class KELDomain;
class KELEdge;
class KELGeoFactory;
class KELPYLJournalList;

class KELOcctBridge {
 public:
  // The body as one shape: its solid, shell, wire or vertex when it has one
  // top-level part, else a compound of them. oMap receives each cell with
  // its shape (in the shape's own orientation). A body that cannot be made
  // a shape (an edge without 3D curve or end vertex, a vertex without
  // point, a face without surface) raises KELTopOpInError.
  static TopoDS_Shape ToShape(const KELBody* iBody, KELOcctCellMap& oMap);

  // Several bodies, one shape each, written together so that a cell two
  // bodies share is one shape. Refused as ToShape refuses a body.
  static void ToShapes(const std::vector<const KELBody*>& iBodies, KELOcctCellMap& oMap,
                       std::vector<TopoDS_Shape>& oShapes);

  // One cell with its boundary as a shape (a vertex, an edge, a face or a
  // solid), refused as ToShape refuses a body.
  static TopoDS_Shape CellToShape(const KELCell* iCell, KELOcctCellMap& oMap);
  // One domain of a body (a wire, a shell, a loop of a face, a domain of
  // vertices) with the cells it holds, its cells sharing their boundary.
  static TopoDS_Shape DomainToShape(const KELDomain* iDomain, KELOcctCellMap& oMap);

  // A new, unfinished body of iFactory for the shape. A sub-shape that iOld
  // binds to a cell of iFactory is that cell, shared rather than copied.
  // oMap receives each cell of the new body with its shape. A shape the
  // modeller cannot hold (a degenerate edge, an edge without 3D curve, a
  // surface without conversion) raises KELTopOpIntError.
  static KELBody* ToBody(const TopoDS_Shape& iShape, KELGeoFactory* iFactory, const KELOcctCellMap* iOld,
                         KELOcctCellMap& oMap);

  // Writes into iJournal what became of each cell of iInput, the cells bound
  // to the algorithm's input shapes, looking its images up in iOutput:
  // deleted (26), modified into its images (23; a merge 25 for an image of
  // several cells), generated (21), or no report when kept. Returns the
  // number of report calls made.
  static int ReportHistory(const BRepTools_History& iHistory, const KELOcctCellMap& iInput,
                           const KELOcctCellMap& iOutput, KELPYLJournalList* iJournal);

  // The solid of a volume's shape without what lies inside it: its shells
  // only, which is what encloses its volume.
  static TopoDS_Shape GetEnclosingShells(const TopoDS_Shape& iSolid);

  // The distance tolerance given to the shapes of a factory's bodies.
  static double GetTolerance(const KELGeoFactory* iFactory);
  // The direction of an edge's shape against the edge: 1 when the OCCT edge
  // runs as the edge does, -1 otherwise.
  static short GetShapeSense(const KELEdge* iEdge);
};
