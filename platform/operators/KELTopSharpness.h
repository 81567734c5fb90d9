// The record of the sharpness of an edge between two faces. Plain value,
// owned by whoever holds it.
#pragma once

// Sharpness codes of edges and vertices.
inline constexpr short KELSharpnessSharp = 1;
inline constexpr short KELSharpnessSmooth = 2;

struct KELTopSharpness {
  short Sharpness = 0;  // KELSharpnessSmooth or KELSharpnessSharp; 0 not evaluated
  double Angle = 0.0;   // largest angle between the faces' normals along the edge (radians)
};
