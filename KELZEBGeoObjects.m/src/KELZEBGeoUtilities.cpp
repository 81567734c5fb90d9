/*
 * Sets up sessions whose root reference holds a geometric container, finds that container again,
 * and creates model bodies filled from modeller bodies. New objects follow one ownership pattern:
 * the creator keeps its reference until a parent has taken the object, then releases it. On
 * failure the creator's release gives the object up instead.
 */
#include "KELZEBGeoUtilities.h"

#include "KELError.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUpdateBody.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

// Out parameters that aren't wanted may be null. On success the caller receives the session and
// has to release it. oContainer is filled only with a container made here; if the root reference
// already has one, it isn't written.
KELZEBSession* KELZEBGeoUtilities::CreateSession(KELZEBPSContainer** oPSContainer, KELZEBReference** oReference,
                                                 KELZEBGeoContainer** oContainer) {
  // A failed creation hands back no pointer into the released session.
  auto fail = [&](KELZEBSession* iSession) -> KELZEBSession* {
    if (oPSContainer) *oPSContainer = nullptr;
    if (oReference) *oReference = nullptr;
    if (oContainer) *oContainer = nullptr;
    if (iSession) iSession->Release();
    return nullptr;
  };
  KELZEBSession* session = KELZEBSession::Create();
  if (!session) return fail(nullptr);
  KELZEBPSContainer* psContainer = session->GetPSContainer();
  KELZEBReference* reference = session->GetRootReference();
  if (!psContainer || !reference) return fail(session);
  if (!reference->GetDataContainer()) {
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(reference);
    if (!container) return fail(session);
    if (oContainer) *oContainer = container;
    // Must come before the release below, or the container would lose its only holder.
    reference->SetDataContainer(container);
    container->Release();  // the reference owns it now
  }
  if (oPSContainer) *oPSContainer = psContainer;
  if (oReference) *oReference = reference;
  return session;
}

// oReference is filled as soon as the root reference is read, so it can be set even though the
// function returns null for a missing or non-geometric container. With a null iPSContainer it
// isn't touched.
KELZEBGeoContainer* KELZEBGeoUtilities::GetGeoContainer(KELZEBPSContainer* iPSContainer,
                                                        KELZEBReference** oReference) {
  if (!iPSContainer) return nullptr;
  KELZEBReference* reference = iPSContainer->GetRootReference();
  if (oReference) *oReference = reference;
  if (!reference) return nullptr;
  KELZEBContainer* container = reference->GetDataContainer();
  return (container && container->IsA(ZEBGeoContainerType)) ? static_cast<KELZEBGeoContainer*>(container) : nullptr;
}

void KELZEBGeoUtilities::GetAllZEBSystems(KELZEBSystem* iSystem, KELListPtrKELZEBSystem& oSystems,
                                          KELZEBObjectType iType, KELPYLHashTable* ioTable) {
  KELZEBSysUtilities::GetAllZEBSystems(iSystem, oSystems, iType, ioTable);
}

// The returned pointer is borrowed, as the component or the container keeps the body alive. The
// body is attached only after a successful update, so the model never holds a half-filled one. A
// null iBody or a failed update gives null; a thrown error releases the body and goes on to the
// caller.
KELZEBBody* KELZEBGeoUtilities::CreateZEBBody(KELZEBGeoContainer* iContainer, KELBody* iBody, KELZEBLog* iLog,
                                             KELZEBComponent* iComponent, KELPYLJournalList* iJournal) {
  if (!iBody) return nullptr;
  KELZEBBody* body = KELZEBBody::Create(iContainer);
  if (!body) {
    KELPYLNULL();
    return nullptr;
  }
  // Logged first, so the body's own entry precedes whatever the update logs.
  if (iLog) iLog->LogNewObject(body, nullptr, 0);
  KELZEBGeoUpdateBody* update = KELZEBGeoUpdateBody::Create(iContainer);
  if (!update) {
    KELPYLNULL();
    body->Release();
    return nullptr;
  }
  update->SetBody(body, iBody, iJournal);
  update->SetZEBLog(iLog);
  HRESULT updated = E_FAIL;
  KELTry { updated = update->Run(); }
  KELCatchOthers {
    // The half-made body never entered the model: it leaves with the error.
    delete update;
    body->Release();
    KELRethrow;
  }
  KELEndTry
  delete update;
  // A body that mirrors nothing never enters the model.
  if (FAILED(updated)) {
    body->Release();
    return nullptr;
  }
  // The component takes precedence; the container is the parent only when no component is given.
  if (iComponent)
    iComponent->AddSystem(body, 0);
  else
    iContainer->AddSystem(body, 0);
  // The component or the container holds the body now.
  body->Release();
  return body;
}
