// The OCCT wires of the last few domains of edges bridged, kept with all
// that the bridge read to make them: the edges with their tags, senses,
// OCCT curves and parameters, the vertices with their tags and points, the
// factory's tolerance. A domain that reads the same again gets its kept
// wire; any difference bridges it anew. The kept OCCT curves are held, so
// a curve's place cannot pass to another while its wire is kept. The host
// asks the same face border again at every pointer move.
#pragma once

#include <TopoDS_Shape.hxx>

#include <memory>

#include "KELOcctCellMap.h"

class KELDomain;

struct KELOcctDomainShape {
  TopoDS_Shape Shape;
  KELOcctCellMap Map;  // the domain's cells with their shapes
};

class KELOcctKeptWires {
 public:
  // The shape of a domain as KELOcctBridge::DomainToShape makes it; a
  // domain of edges from the kept wires when one reads the same. Refused
  // as DomainToShape refuses.
  static std::shared_ptr<const KELOcctDomainShape> DomainToShape(const KELDomain* iDomain);
  // How many wires are kept, and how many asks a kept wire answered (for
  // tests); Forget lets every kept wire go.
  static int GetNbKept();
  static long long GetNbAnswered();
  static void Forget();
};
