#include <memory>

#include "KELBody.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoOperatorExt.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"

namespace {
constexpr const char* KELMergeBodiesTag = "KELZEBGeoIntUtilities::MergeBodies";
// The release mode that removes a modeller object once nothing uses it.
constexpr int KELRemoveUnusedFormer = 1;
}

HRESULT KELZEBGeoIntUtilities::MergeBodies(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBLog*& oLog,
                                           KELPYLJournalList*& oJournal, KELZEBBody* iTarget, KELZEBBody* iOther,
                                           int iCount, KELListPtrKELZEBGeometry** iIn,
                                           KELListPtrKELZEBGeometry** oOut) {
  oLog = nullptr;
  oJournal = nullptr;
  if (!iContainer || !iTopData || !iTarget || !iOther) return KELPYLNULL(), E_FAIL;
  if (iTarget == iOther) return S_OK;
  for (int i = 0; i < iCount; ++i)
    if (!iIn || !oOut || !iIn[i] != !oOut[i]) return KELPYLNULL(), E_FAIL;
  // The old geometries stay alive through the merge, whatever it releases,
  // and so do the old modeller bodies: the journal names their cells, which
  // the geometries are followed through.
  for (int i = 0; i < iCount; ++i)
    if (iIn[i])
      for (int k = 1; k <= iIn[i]->Size(); ++k)
        if ((*iIn[i])[k]) (*iIn[i])[k]->AddRef(KELMergeBodiesTag);
  KELBody* formers[2] = {iTarget->GetPYLBody(), iOther->GetPYLBody()};
  for (KELBody* former : formers) AddRefPYLGeometry(former);
  HRESULT result = E_FAIL;
  KELZEBLog* log = KELZEBLog::Create(nullptr);
  KELTopData topData;
  topData = *iTopData;
  // An error the nested run lets pass (of a class it does not know) gives
  // back the uses taken above before it goes on.
  struct KELUsesGuard {
    KELBody** _Formers;
    int _Count;
    KELListPtrKELZEBGeometry** _In;
    KELZEBLog* _Log;
    KELPYLJournalList*& _Journal;
    bool _Armed = true;
    ~KELUsesGuard() {
      if (!_Armed) return;
      for (int k = 0; k < 2; ++k) ReleasePYLGeometry(_Formers[k], KELRemoveUnusedFormer);
      for (int i = 0; i < _Count; ++i)
        if (_In[i])
          for (int k = _In[i]->Size(); k >= 1; --k)
            if ((*_In[i])[k]) (*_In[i])[k]->Release(KELMergeBodiesTag);
      delete _Log;
      delete _Journal;
      _Journal = nullptr;
    }
  } guard{formers, iCount, iIn, log, oJournal};
  std::unique_ptr<KELZEBGeoAdvancedMerge> merge(KELZEBGeoAdvancedMerge::Create(iContainer, &topData));
  if (merge) {
    merge->Set(iTarget, iOther);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    merge->SetLog(log);
    if (KELZEBGeoOperatorExt::RunNoThrow(merge.get()) == S_OK) {
      oJournal = merge->GetJournalList(true);
      KELListPtrKELZEBBody bodies;
      bodies.Append(iTarget);
      for (int i = 0; i < iCount; ++i) {
        if (!iIn[i]) continue;
        oOut[i]->RemoveAll(KELCollec::KeepAllocation);
        UpdateGeometryList(iContainer, &bodies, oJournal, iIn[i], oOut[i], log);
      }
      result = oJournal ? S_OK : E_FAIL;
    }
  }
  merge.reset();
  guard._Armed = false;
  // An old modeller body nothing uses any more leaves its factory now.
  for (KELBody* former : formers) ReleasePYLGeometry(former, KELRemoveUnusedFormer);
  for (int i = 0; i < iCount; ++i)
    if (iIn[i])
      for (int k = iIn[i]->Size(); k >= 1; --k)
        if ((*iIn[i])[k]) (*iIn[i])[k]->Release(KELMergeBodiesTag);
  if (result != S_OK) {
    delete log;
    delete oJournal;
    oJournal = nullptr;
    return KELPYLNULL(), E_FAIL;
  }
  oLog = log;
  return S_OK;
}
