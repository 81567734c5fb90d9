// Type codes of modeller objects. A code holds up to six hex digits of kind
// and, in its last digit, its depth; the parent of a code keeps all but its
// last kind digit one level up (0x3430004 -> 0x3400003 -> 0x3000002).
#pragma once

namespace KELPYLTypeCode {
inline constexpr unsigned int AnyPoint = 0x4000002;  // ancestor of every point code
inline constexpr unsigned int Point = 0x4200003;
inline constexpr unsigned int PointOnEdgeCurve = 0x4300003;
inline constexpr unsigned int PointOnSurface = 0x4400003;
inline constexpr unsigned int Curve = 0x3000002;
inline constexpr unsigned int Line = 0x3500003;
inline constexpr unsigned int Circle = 0x3310004;
inline constexpr unsigned int EdgeCurve = 0x3400003;
inline constexpr unsigned int MergedEdgeCurve = 0x3430004;
inline constexpr unsigned int PCurve = 0x3700003;
inline constexpr unsigned int PCircle = 0x3710004;
inline constexpr unsigned int PLine = 0x3740004;
inline constexpr unsigned int PlanarMarkerPCurve = 0x3730004;
inline constexpr unsigned int ProjectionPCurve = 0x3770004;
inline constexpr unsigned int SplineCurve = 0x3600003;
inline constexpr unsigned int Surface = 0x6000002;
inline constexpr unsigned int Plane = 0x6090004;
inline constexpr unsigned int Revolution = 0x6050004;
inline constexpr unsigned int Cylinder = 0x6051005;
inline constexpr unsigned int Sphere = 0x6052005;
inline constexpr unsigned int Cone = 0x6053005;
inline constexpr unsigned int Torus = 0x6054005;
// Further kinds: an axial kind with circles about its axis, the general
// (spline) surface, and an extruded kind ruled by lines.
inline constexpr unsigned int AxialSurface = 0x60a0004;
inline constexpr unsigned int SplineSurface = 0x6070004;
inline constexpr unsigned int ExtrudedSurface = 0x60d0004;
// Laws: real functions of a parameter.
inline constexpr unsigned int Law = 0x7000002;
inline constexpr unsigned int ConstantLaw = 0x7100003;
inline constexpr unsigned int CompositeLaw = 0x7200003;
inline constexpr unsigned int Body = 0x8000004;
inline constexpr unsigned int Cell = 0x8010004;
inline constexpr unsigned int Vertex = 0x8010005;
inline constexpr unsigned int Edge = 0x8011005;
inline constexpr unsigned int Face = 0x8012005;
inline constexpr unsigned int Volume = 0x8013005;
inline constexpr unsigned int Domain = 0x8100003;  // ancestor of every domain code
inline constexpr unsigned int FreeVertexDomain = 0x8103005;
inline constexpr unsigned int Loop = 0x8112005;
inline constexpr unsigned int Wire = 0x8113005;
inline constexpr unsigned int Shell = 0x8123005;
inline constexpr unsigned int Lump = 0x8133005;

// The depth of a code (its last hex digit).
constexpr unsigned int Depth(unsigned int iCode) { return iCode & 0xFu; }

// The code one level up; 0 above the top.
constexpr unsigned int Parent(unsigned int iCode) {
  const unsigned int depth = Depth(iCode);
  // A code has at most seven kind digits: deeper ones name nothing.
  if (depth <= 2 || depth > 9) return 0;
  // Kind digits sit in bits 24..4; digit k (1-based from the left) is at
  // shift 28 - 4k. The parent keeps depth - 2 of them.
  const unsigned int kept = depth - 2;
  const unsigned int mask = ~((1u << (28 - 4 * kept)) - 1u) & 0x0FFFFFF0u;
  return (iCode & mask) | (depth - 1);
}

// True when iCode is iAncestor or lies below it.
constexpr bool IsATypeOf(unsigned int iCode, unsigned int iAncestor) {
  for (unsigned int c = iCode; c != 0; c = Parent(c))
    if (c == iAncestor) return true;
  return false;
}
// Dimension of a cell code (vertex 0 .. volume 3); -1 for other codes.
constexpr int CellDimension(unsigned int iCode) {
  switch (iCode) {
    case Vertex: return 0;
    case Edge: return 1;
    case Face: return 2;
    case Volume: return 3;
    default: return -1;
  }
}

// Name of the nearest named kind of the code, for traces.
const char* Name(unsigned int iCode);
}  // namespace KELPYLTypeCode
