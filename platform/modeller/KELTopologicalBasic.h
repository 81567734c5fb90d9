// Small topological helpers of the modeller. Static services; own nothing.
#pragma once

class KELBody;
class KELCell;
class KELDomain;
class KELEdge;
class KELFace;
class KELGeometry;
class KELSurParam;
class KELVertex;

namespace TopologicalBasic {
// The geometry of a vertex on an edge: the edge's curve, with the vertex's
// parameter on it in oParam; null when the vertex does not bound the edge.
KELGeometry* GetGeometryOn(const KELVertex* iVertex, const KELEdge* iEdge, double& oParam);
// The geometry of a vertex on a face: the face's surface, with the vertex's
// parameters on it in oParams (the point's own representation on that
// surface when it has one, else the foot of the point on the surface); null
// when the vertex has no point, the face no surface or no foot is found.
KELGeometry* GetGeometryOn(const KELVertex* iVertex, const KELFace* iFace, KELSurParam& oParams);
// The domain of the body that holds the cell, with the cell's orientation.
KELDomain* GetDomain(const KELBody* iBody, const KELCell* iCell, short* oOrientation);
// Closes a loop after its edges were added; false when the loop is not a
// closed chain of edges.
bool Done(KELDomain* iLoop);
}  // namespace TopologicalBasic
