// The object layer's operator through which a model body follows a new
// modeller body under a journal. Made, set, run once and deleted by its
// caller; owns nothing it is given.
#pragma once

#include "KELZEBSysOperator.h"
#include "ListPOfKELBody.h"

class KELBody;
class KELPYLJournalList;
class KELZEBBody;
class KELZEBGeoContainer;

class KELZEBGeoUpdateBody : public KELZEBSysOperator {
 public:
  static KELZEBGeoUpdateBody* Create(KELZEBGeoContainer* iContainer);
  ~KELZEBGeoUpdateBody() override;

  void SetBody(KELZEBBody* iBody, KELBody* iNewBody, KELPYLJournalList* iJournal);
  void AddOtherOldPYLBody(KELBody* iBody);
  HRESULT Run() override;

 protected:
  explicit KELZEBGeoUpdateBody(KELZEBGeoContainer* iContainer);

 private:
  KELBody* _OldBody;              // the body's modeller body before the run
  KELBody* _NewBody;
  KELPYLJournalList* _Journal;    // may be null
  KELZEBBody* _Body;
  KELListPtrKELBody _OtherOldBodies;  // recorded and counted only
};
