// Counters a geometry stream can keep while a model is written: what the
// model objects wrote, by kind. Plain record owned by the caller.
#pragma once

#include <cstdint>

struct KELZEBStreamStatistics {
  uint64_t _Other = 0;     // not counted by the model objects
  uint64_t _Bodies = 0;    // model bodies written
  uint64_t _Faces = 0;     // geometry atoms on a face
  uint64_t _Edges = 0;     // geometry atoms on an edge
  uint64_t _Vertices = 0;  // geometry atoms on a vertex
  uint64_t _Meshes = 0;    // meshes written
};
