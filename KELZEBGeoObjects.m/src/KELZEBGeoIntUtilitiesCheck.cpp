#include <memory>

#include "KELBodyChecker.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSysUtilities.h"

bool KELZEBGeoIntUtilities::CheckCollisions(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iBody,
                                            KELListPtrKELCell* iCells) {
  if (!iBody) return true;
  KELGeoFactory* implicit = iFactory ? iFactory->GetImplicitFactory() : nullptr;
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
