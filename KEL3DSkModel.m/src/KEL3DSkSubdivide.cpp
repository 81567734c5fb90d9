#include "KEL3DSkSubdivide.h"

#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELCompatible.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELTopOperator.h"
#include "KELZEBGeoIntUtilities.h"

KEL3DSkSubdivide::KEL3DSkSubdivide(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KEL3DSkBody* iSecondBody)
    : KEL3DSkOperator(iContainer, iBody),
      _SecondBody(iSecondBody),
      _CollisionTestMode(0),
      _CollisionTestResult(0),
      _BooleanType(KELBoolTypeCompatible) {}

KEL3DSkSubdivide::KEL3DSkSubdivide(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELListPtrKEL3DSkCell& iCells)
    : KEL3DSkOperator(iContainer, iBody),
      _SecondBody(nullptr),
      _Cells(iCells),
      _CollisionTestMode(0),
      _CollisionTestResult(0),
      _BooleanType(KELBoolTypeCompatible) {}

KEL3DSkSubdivide::~KEL3DSkSubdivide() {
  DeleteJournalList();
  _SecondBody = nullptr;
  _Cells.RemoveAll(KELCollec::ReleaseAllocation);
}

void KEL3DSkSubdivide::Run() {
  RunNonManifold();
  if (!GetResult() || GetResult() != GetBody()) return;
  KEL3DSkToolkit::EraseBody(_SecondBody, GetContainer(), 1);
  // The cells the cut replaced are held by no body any more; they would
  // keep links their boundary no longer mirrors.
  if (KEL3DSkContainer* container = GetContainer()) container->RemoveUnusedCells();
}

void KEL3DSkSubdivide::RunNonManifold() {
  KEL3DSkBody* body = GetBody();
  // The cell form changes nothing.
  if (!body || !_SecondBody || _Cells.Size() != 0) return;
  KELBody* first = body->GetPYLBody();
  if (!first) return KELPYLNULL();
  KELBody* second = _SecondBody->GetPYLBody();
  KELGeoFactory* factory = first->GetFactory();
  KELPYLJournalList* journal = InitJournalList();

  KELBody* result = nullptr;
  {
    std::unique_ptr<KELSoftwareConfiguration, void (*)(KELSoftwareConfiguration*)> configuration(
        new KELSoftwareConfiguration(), [](KELSoftwareConfiguration* iConfiguration) { iConfiguration->Release(); });
    KELTopData topData(configuration.get(), journal);
    std::unique_ptr<KELCompatible> compatible(KELCreateCompatibleForZEB(factory, &topData, first, second));
    if (compatible) {
      // What a boolean that answered failure made is nobody's: it goes
      // with its result, which is not taken.
      KELBody* marker = factory->CreateBody(1, "Unknown");
      auto clean = [&](bool iFailed) {
        compatible.reset();
        if (iFailed)
          KELTopOperator::CleanAnyNewerUnused(marker);
        else
          KELTopOperator::CleanNewerUnused(marker);
        factory->Remove(marker, 1);
      };
      KELTry {
        const bool ran = compatible->Run() == 0;
        result = ran ? compatible->GetResult(journal) : nullptr;
        clean(!ran);
      }
      KELCatchOthers {
        clean(true);
        KELRethrow;
      }
      KELEndTry
    }
  }
  // Without a result there is nothing to import: both bodies stay as they
  // were.
  if (!result) return;

  body->SetOldPYLObject(first);
  SetResult(body);
  body->Import(result);

  KEL3DSkContainer* container = GetContainer();
  if (!container) KELPYLNULL();
  KELTry {
    KELZEBGeoIntUtilities::MergeAndUpdateZEBBodies(container ? container->GetZEBGeoContainer() : nullptr, first,
                                                   second, journal, result,
                                                   container ? container->GetZEBLog() : nullptr);
  }
  KELCatchOthers {
    // The model did not take the result: the first body goes back to its
    // modeller body, and the result, nobody's once its sketch cells go,
    // leaves the factory.
    SetResult(nullptr);
    body->Import(first);
    body->SetOldPYLObject(nullptr);
    if (container) container->RemoveUnusedCells();
    if (result->GetUseCount() == 0 && result->GetFactory()) result->GetFactory()->Remove(result, 1);
    KELRethrow;
  }
  KELEndTry
}
