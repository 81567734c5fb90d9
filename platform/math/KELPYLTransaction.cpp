/*
 * Keeps a process-wide list of pointers to live transactions and recomputes the public count and
 * union of kinds whenever one is made or destroyed. The search walks the same list backwards to
 * meet the newest first.
 */
#include "KELPYLTransaction.h"

#include <algorithm>
#include <vector>

namespace {
// Live transactions, oldest first.
std::vector<KELPYLTransaction*>& KELLiveTransactions() {
  static std::vector<KELPYLTransaction*> live;
  return live;
}
}  // namespace

int KELPYLTransaction::_UsedTransactions = 0;
int KELPYLTransaction::_AllKindOfTransactions = 0;

KELPYLTransaction::KELPYLTransaction(int iKind, InterruptFunction iInterrupt) : _Kind(iKind), _Interrupt(iInterrupt) {
  KELLiveTransactions().push_back(this);
  UpdateKinds();
}

KELPYLTransaction::~KELPYLTransaction() {
  std::vector<KELPYLTransaction*>& live = KELLiveTransactions();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  UpdateKinds();
}

void KELPYLTransaction::UpdateKinds() {
  const std::vector<KELPYLTransaction*>& live = KELLiveTransactions();
  _UsedTransactions = static_cast<int>(live.size());
  _AllKindOfTransactions = 0;
  // Rebuilt in full because a bit may go only when no other live transaction has it: of kinds
  // 0x4000 and 0x4001, ending the second must leave 0x4000.
  for (const KELPYLTransaction* transaction : live) _AllKindOfTransactions |= transaction->_Kind;
}

KELPYLTransaction* KELPYLTransaction::TrueSearch(int iKind, int iSkip) {
  const std::vector<KELPYLTransaction*>& live = KELLiveTransactions();
  int skipped = 0;
  for (auto it = live.rbegin(); it != live.rend(); ++it) {
    // A search for 0x6000 passes over kind 0x4000; a search for 0 matches any live transaction.
    if (((*it)->_Kind & iKind) != iKind) continue;
    if (skipped++ < iSkip) continue;
    return *it;
  }
  return nullptr;
}
