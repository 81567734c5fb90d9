// The modeller's sharpness evaluations: of an edge between two faces (the
// faces' outward normals along the edge) and of a vertex between two edges
// (the edges' tangents leaving it). 2 means smooth. Static services; own
// nothing.
#pragma once

#include "KELTopSharpness.h"

class KELEdge;
class KELFace;
class KELTopData;
class KELVertex;

class KELSharpness {
 public:
  // The edge between two faces it bounds: smooth when the normals agree
  // within iTolerance (radians) all along it. Null cells: soft assertion,
  // the record untouched; an edge that does not bound a face: Sharpness 1
  // with no evaluation. A face without surface raises KELError. The short
  // output, when given, receives the code too.
  static void EvalEdge(KELTopData* iTopData, const KELEdge* iEdge, const KELFace* iFace1, const KELFace* iFace2,
                       KELTopSharpness& oRecord, short* oSharpness, double iTolerance);
  // Whether EvalEdge would call the edge smooth: the same samples, stopping at
  // the first one over the tolerance (no angle is kept). Null cells: soft
  // assertion, false.
  static bool IsEdgeSmooth(const KELEdge* iEdge, const KELFace* iFace1, const KELFace* iFace2, double iTolerance);
  // The vertex between two edges it bounds: the angle between their
  // tangents leaving the vertex (pi when they continue each other) and the
  // code, smooth when that angle is within iTolerance of pi. Null cells:
  // soft assertion, 0 with outputs untouched; a vertex that does not bound
  // an edge, or an edge without curve, raises KELError.
  static short EvalVertex(const KELVertex* iVertex, const KELEdge* iEdge1, const KELEdge* iEdge2, double* oAngle,
                          double iTolerance);
};
