// Entry points through which a host opens a geometric model and collects
// its systems. Static services; the objects they return are owned as each
// operation says.
#pragma once

#include "KELZEBObjectType.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBSystem.h"

class KELBody;
class KELPYLHashTable;
class KELPYLJournalList;
class KELZEBBody;
class KELZEBComponent;
class KELZEBLog;
class KELZEBGeoContainer;
class KELZEBPSContainer;
class KELZEBReference;
class KELZEBSession;
class KELZEBSystem;

class KELZEBGeoUtilities {
 public:
  // A new session with its product-structure container, root reference and,
  // unless the reference already has one, a new geometric container that the
  // reference owns. The host owns the session; null on failure.
  static KELZEBSession* CreateSession(KELZEBPSContainer** oPSContainer, KELZEBReference** oReference,
                                      KELZEBGeoContainer** oContainer);
  // The geometric container under the root reference of a product-structure
  // container; null when there is none.
  static KELZEBGeoContainer* GetGeoContainer(KELZEBPSContainer* iPSContainer, KELZEBReference** oReference);
  // A model body made for a modeller body, logged as new in the log, filled
  // from the modeller body and listed by the component (or the container).
  // Null for a null modeller body or a failed creation.
  static KELZEBBody* CreateZEBBody(KELZEBGeoContainer* iContainer, KELBody* iBody, KELZEBLog* iLog,
                                   KELZEBComponent* iComponent, KELPYLJournalList* iJournal);
  // Appends the systems of the type under a system.
  static void GetAllZEBSystems(KELZEBSystem* iSystem, KELListPtrKELZEBSystem& oSystems, KELZEBObjectType iType,
                               KELPYLHashTable* ioTable);
  // A circular edge and the circular edges that continue it on the same
  // circle at both ends, the edge first; false (chain untouched) for an edge
  // that is no exact circle or lacks its end vertices.
  static bool GetCompleteArcEdges(KELZEBGeometry* iEdge, KELListPtrKELZEBGeometry& oChain);
};
