// Whether the modeller's replay test tool drives the process; the tool sets
// it, nothing else does. Process-wide, off by default.
#pragma once

class KELPYLIsUnderYKT {
 public:
  static bool IsUnderYKT();
  static void SetUnderYKT(bool iOn);
};
