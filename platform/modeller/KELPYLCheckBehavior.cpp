#include "KELPYLCheckBehavior.h"

namespace {
KELPYLCheckBehavior*& KELCurrentBehavior() {
  static KELPYLCheckBehavior* current = nullptr;
  return current;
}
}  // namespace

KELPYLCheckBehavior::KELPYLCheckBehavior(int iDefinition) : _Definition(iDefinition), _Previous(KELCurrentBehavior()) {
  KELCurrentBehavior() = this;
}

KELPYLCheckBehavior::~KELPYLCheckBehavior() {
  // Behaviours die in the reverse order of their making; one that does not
  // is taken out of the chain where it stands.
  KELPYLCheckBehavior** link = &KELCurrentBehavior();
  while (*link && *link != this) link = &(*link)->_Previous;
  if (*link) *link = _Previous;
}

const KELPYLCheckBehavior* KELPYLCheckBehavior::GetCurrent() { return KELCurrentBehavior(); }
