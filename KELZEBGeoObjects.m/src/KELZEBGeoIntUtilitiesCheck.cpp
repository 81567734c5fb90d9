/*
 * Runs the modeller's body check and passes check-up requests on to geometric containers when the
 * check-up level asks for them.
 */
#include <memory>
#include <vector>

#include "KELBodyChecker.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBPSContainer.h"
#include "KELZEBSysUtilities.h"

bool KELZEBGeoIntUtilities::CheckCollisions(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iBody,
                                            KELListPtrKELCell* iCells) {
  if (!iBody) return true;
  KELGeoFactory* implicit = iFactory ? iFactory->GetImplicitFactory() : nullptr;
  // True needs a checker that exists, runs with code 0 and answers true; a KELError or a failed
  // run ends as false, while a null body has already passed.
  bool valid = false;
  KELTry {
    std::unique_ptr<KELChecker> checker(KELCreateBodyChecker(implicit, iTopData, iBody, iCells));
    if (checker && checker->Run() == 0) valid = checker->GetLogicalResult();
  }
  KELCatch(KELError, error) {
    Flush(error);
    valid = false;
  }
  KELEndTry;
  return valid;
}

void KELZEBGeoIntUtilities::CheckUp(KELZEBGeoContainer* iContainer, KELZEBLog*) {
  if (iContainer && KELZEBSysUtilities::GetCheckupLevel() > 0) iContainer->CheckUp(0);
}

void KELZEBGeoIntUtilities::CheckUp(KELZEBPSContainer* iContainer) {
  if (!iContainer || KELZEBSysUtilities::Get_ZEB_CheckUp_Level() < 1) return;
  std::vector<KELZEBContainer*> containers;
  iContainer->GetAllContainers(containers);
  for (auto c = containers.rbegin(); c != containers.rend(); ++c) {
    // The level is read again for each container, so a check-up that lowers it stops the rest.
    if (!*c || !(*c)->IsA(ZEBGeoContainerType) || KELZEBSysUtilities::Get_ZEB_CheckUp_Level() < 1) continue;
    static_cast<KELZEBGeoContainer*>(*c)->CheckUp(0);
  }
}
