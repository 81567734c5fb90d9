// The small product structure the instance-path loaders' targets read their
// records beside: a root with an empty model and an instance "A" of a part
// placed in it. The tests that write those targets' seeds build it too.
#pragma once

#include <cstdlib>

#include "KELUnicodeString.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBStreamUtilities.h"

// A new session holding the structure; the caller releases it. The part and
// its instance are the structure's.
inline KELZEBSession* KELMakeFuzzStructure(KELZEBPSContainer*& oPS, KELZEBReference*& oRoot) {
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&oPS, &oRoot, &container);
  if (!session) std::abort();
  KELZEBReference* part = KELZEBReference::Create(oPS);
  KELZEBInstance* instance = KELZEBInstance::Create(oPS, part, oRoot);
  // g++ 12 warns falsely on the inlined copy of a one-character literal.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  instance->SetName("A");
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  instance->Release();
  part->Release();
  return session;
}

// The structure's working form beside the record of that name.
inline void KELWriteFuzzStructureForm(const KELUnicodeString& iRecord) {
  KELZEBPSContainer* ps = nullptr;
  KELZEBReference* root = nullptr;
  KELZEBSession* session = KELMakeFuzzStructure(ps, root);
  if (!KELZEBStreamUtilities::SaveTabryFile(iRecord, nullptr, ps, nullptr, nullptr, nullptr, nullptr)) std::abort();
  session->Release();
}
