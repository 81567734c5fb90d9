// Small topological helpers of the modeller. Static services; own nothing.
#pragma once

class KELBody;
class KELCell;
class KELDomain;
class KELEdge;
class KELGeometry;
class KELVertex;

namespace TopologicalBasic {
// The geometry of a vertex on an edge: the edge's curve, with the vertex's
// parameter on it in oParam; null when the vertex does not bound the edge.
KELGeometry* GetGeometryOn(const KELVertex* iVertex, const KELEdge* iEdge, double& oParam);
// The domain of the body that holds the cell, with the cell's orientation.
KELDomain* GetDomain(const KELBody* iBody, const KELCell* iCell, short* oOrientation);
// Closes a loop after its edges were added; false when the loop is not a
// closed chain of edges.
bool Done(KELDomain* iLoop);
}  // namespace TopologicalBasic
