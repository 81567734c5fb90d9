// Borders the modeller builds for a cell from its geometry: the end
// vertices of an edge at its curve's extremities, and the rectangular
// boundary of a face between two corners of its surface's parameters.
#pragma once

class KELBody;
class KELEdge;
class KELFace;
class KELSurLimits;

// Bounds an edge of an unfinished body that carries a curve with new
// vertices at the curve's extremities: the start (+1) where the edge starts
// on its curve (the low limit along it, the high one against it), the end
// (-1) at the other; one vertex for a closed curve. The edge's parameters
// become the limits. False with the soft assertion for a missing body or
// edge, an edge outside the body, finished, already bounded or without
// curve.
bool CreateBorder(KELBody* ioBody, KELEdge* ioEdge);

// Gives a face of an unfinished body, on a surface and without loops, the
// outer loop that runs round the parameter rectangle iLimits: four iso
// edges (lines on a plane), one edge for both sides of a seam where the
// rectangle spans a period, a degenerate edge where a side shrinks to a
// pole or an apex. The edges carry their 3D curves and their p-lines on the
// face. False with the soft assertion for a missing body or face, a face
// outside the body, finished, with loops or without surface, or an empty or
// non-finite rectangle or one the surface cannot hold.
bool CreateBorder(KELBody* ioBody, KELFace* ioFace, const KELSurLimits& iLimits);
