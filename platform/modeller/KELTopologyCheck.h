// The modeller's body validation: one check per invariant, each naming the
// cells at fault. Made on the stack by whoever checks; reads the body only.
#pragma once

#include <string>
#include <vector>

class KELBody;
class KELCell;

// One broken invariant: which check, the cells at fault, and a short text.
struct KELTopologyFault {
  std::string Check;
  std::vector<const KELCell*> Cells;
  std::string Text;
};

class KELTopologyCheck {
 public:
  explicit KELTopologyCheck(const KELBody* iBody) : _Body(iBody) {}

  // Limits the checks of single cells (edge ends, closed loops, closed
  // shells of volumes) to these cells of the body; the checks of the body's
  // domains stay whole. For a body known to pass but for these cells.
  void SetScope(const std::vector<KELCell*>& iCells);

  // Runs every check; true when the body breaks none.
  bool Run();
  const std::vector<KELTopologyFault>& GetFaults() const { return _Faults; }

  // The checks, one per invariant; each appends its faults.
  // Every edge has both end vertices.
  void CheckEdgeEnds();
  // Every boundary loop of a face is a closed chain of edges.
  void CheckLoopsClosed();
  // In each shell of a volume every edge is used twice, once each way (a
  // degenerate edge, at a pole or an apex, once).
  void CheckShellsClosed();
  // In each shell of the body (with or without a volume), an edge that
  // exactly two of its faces share is run once each way: the two faces
  // agree on which side of the sheet is outside.
  void CheckShellsOriented();
  // Every domain of the body holds only cells of the body.
  void CheckDomainsInBody();

 private:
  void Fault(const char* iCheck, std::vector<const KELCell*> iCells, std::string iText);
  // The body's cells of a dimension, or those of the scope.
  void CellsToCheck(int iDimension, std::vector<KELCell*>& oCells) const;
  const KELBody* _Body;
  bool _Scoped = false;
  std::vector<KELCell*> _Scope[4];  // by dimension
  std::vector<KELTopologyFault> _Faults;
};
