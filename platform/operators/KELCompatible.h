// The modeller's compatible boolean: each of two bodies cut by the other,
// the cells shared where they touch, in one result body whose history goes
// to a journal. Made by KELCreateCompatibleForZEB / ForPYL and deleted by its
// maker; the result body is the factory's.
#pragma once

#include "KELTopOperator.h"

class KELBody;
class KELCompatibleExt;
class KELGeoFactory;
class KELPYLJournalList;

class KELCompatible : public KELTopOperator {
 public:
  ~KELCompatible() override;

  // The result body (null before a successful run). The history goes into
  // ioJournal as well when it is not the top data's journal, which the run
  // has written already; each journal is written once.
  KELBody* GetResult(KELPYLJournalList* ioJournal);
  using KELTopOperator::GetResult;

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();

 private:
  friend KELCompatible* KELMakeCompatible(KELGeoFactory*, KELTopData*, KELBody*, KELBody*, bool);
  KELCompatible(KELGeoFactory* iFactory, KELTopData* iTopData, KELCompatibleExt* iExtensible);
  KELCompatibleExt* _Compatible;  // the implementation, held through the base
};

// The compatible boolean of two bodies of the factory. Null, with the soft
// assertion, for a null factory or body. The run raises KELTopOpInError for
// a body that cannot be read and KELTopOpIntError when the cut fails.
KELCompatible* KELCreateCompatibleForZEB(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iFirst,
                                         KELBody* iSecond);
KELCompatible* KELCreateCompatibleForPYL(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iFirst,
                                         KELBody* iSecond);
