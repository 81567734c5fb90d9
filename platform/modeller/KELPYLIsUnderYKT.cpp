/*
 * Getter and setter share one function-local static by reference, keeping the variable unreachable
 * elsewhere.
 */
#include "KELPYLIsUnderYKT.h"

namespace {
bool& KELUnderYKT() {
  static bool on = false;
  return on;
}
}  // namespace

bool KELPYLIsUnderYKT::IsUnderYKT() { return KELUnderYKT(); }
void KELPYLIsUnderYKT::SetUnderYKT(bool iOn) { KELUnderYKT() = iOn; }
