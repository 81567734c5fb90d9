#include "KEL3DSkSubdivide.h"

#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELCompatible.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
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
      compatible->Run();
      result = compatible->GetResult(journal);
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
  KELZEBGeoIntUtilities::MergeAndUpdateZEBBodies(container ? container->GetZEBGeoContainer() : nullptr, first, second,
                                                 journal, result, container ? container->GetZEBLog() : nullptr);
}
