#include "KELPYLTypeCode.h"

namespace KELPYLTypeCode {
namespace {
struct KELTypeName {
  unsigned int Code;
  const char* Name;
};
constexpr KELTypeName KELTypeNames[] = {
    {Point, "KELPoint"},           {PointOnEdgeCurve, "KELPointOnEdgeCurve"},
    {PointOnSurface, "KELPointOnSurface"}, {Curve, "KELCurve"},
    {Line, "KELLine"},             {Circle, "KELCircle"},
    {EdgeCurve, "KELEdgeCurve"},   {MergedEdgeCurve, "KELMergedCrv"},
    {PCurve, "KELPCurve"},         {PCircle, "KELPCircle"},
    {PLine, "KELPLine"},           {Surface, "KELSurface"},
    {Plane, "KELPlane"},           {Revolution, "KELRevolutionSurface"},
    {Cylinder, "KELCylinder"},     {Sphere, "KELSphere"},
    {Cone, "KELCone"},             {Torus, "KELTorus"},
    {Body, "KELBody"},             {Cell, "KELCell"},
    {Vertex, "KELVertex"},         {Edge, "KELEdge"},
    {Face, "KELFace"},             {Volume, "KELVolume"},
    {FreeVertexDomain, "KELFreeVertexDomain"}, {Loop, "KELLoop"},
    {Wire, "KELWire"},             {Shell, "KELShell"},
    {Domain, "KELDomain"},         {Lump, "KELLump"},
    {AnyPoint, "KELPointGeometry"}, {PlanarMarkerPCurve, "KELPlanarMarkerPCurve"},
    {ProjectionPCurve, "KELProjectionPCurve"}, {SplineCurve, "KELSplineCurve"},
    {AxialSurface, "KELAxialSurface"}, {SplineSurface, "KELSplineSurface"},
    {ExtrudedSurface, "KELExtrudedSurface"},
    {Law, "KELLaw"},               {ConstantLaw, "KELConstantLaw"},
    {CompositeLaw, "KELCompositeLaw"},
};
}  // namespace

const char* Name(unsigned int iCode) {
  for (unsigned int c = iCode; c != 0; c = Parent(c))
    for (const KELTypeName& entry : KELTypeNames)
      if (entry.Code == c) return entry.Name;
  return "KELIPYLObject";
}
}  // namespace KELPYLTypeCode
