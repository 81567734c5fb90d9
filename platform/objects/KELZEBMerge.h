// The object layer's merge operator: the first system given absorbs the
// atoms and ports of the others, which leave their owners. Owned (and
// deleted) by its creator; holds one reference on each system given until
// it dies.
#pragma once

#include <vector>

#include "KELZEBSysOperator.h"

class KELZEBSystem;

class KELZEBMerge : public KELZEBSysOperator {
 public:
  // Null (after a soft assertion) for a null container.
  static KELZEBMerge* Create(KELZEBContainer* iContainer);
  ~KELZEBMerge() override;

  // 0, or -1 (after a soft assertion) for null; a system given twice counts
  // once.
  int AddSystem(KELZEBSystem* iSystem);

  // The atoms and ports of every further system move, in order, to the end
  // of the first one's, carrying the tagged uses that the absorbed system
  // held on them over to the first; each absorbed system is logged released
  // in favour of the first, gives its data back and leaves its owner; the
  // first is logged modified. E_FAIL (after a soft assertion) without
  // system.
  HRESULT Run() override;
  // The first system after Run; null before.
  KELZEBSystem* GetResultingSystem() const { return _Result; }

 protected:
  explicit KELZEBMerge(KELZEBContainer* iContainer);

 private:
  void Absorb(KELZEBSystem* iResult, KELZEBSystem* iAbsorbed);

  std::vector<KELZEBSystem*> _Systems;  // one reference held on each
  KELZEBSystem* _Result;                // the first system, held through _Systems
};
