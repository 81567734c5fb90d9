/*
 * Runs a sketch update on a model and keeps whether it met a collision. The caller creates the
 * operator on a container or an instance path, sets the test mode, runs it and then asks for the
 * result. The run builds a sketch container if none is set, updates through it and destroys it
 * again. A record holds the mode as input and the result as output, and ValidateOutput compares a
 * replayed result with the recorded one.
 */
#include "KELZEBGeoUpdate.h"

#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUpdate.h"
#include "KELError.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoStream.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr int KELRunFailed = 1;
// The whole model goes into the sketch.
constexpr int KELUpdateImportDepth = 2;
}  // namespace

KELZEBGeoUpdateExt::KELZEBGeoUpdateExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData), _CollisionTestMode(0), _CollisionTestResult(0) {}

// No container is given here, which is one reason RunOperator tests for a null one before doing
// anything with it.
KELZEBGeoUpdateExt::KELZEBGeoUpdateExt(KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iTopData), _CollisionTestMode(0), _CollisionTestResult(0) {}

KELZEBGeoUpdateExt::~KELZEBGeoUpdateExt() = default;

const char* KELZEBGeoUpdateExt::GetOperatorId() { return KELZEBGeoUpdate::GetDefaultOperatorId()->CastToCharPtr(); }

int KELZEBGeoUpdateExt::RunOperator() {
  KELZEBLog* log = InitializeLog();
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container) return KELPYLNULL(), KELRunFailed;
  // A sketch container set beforehand is used as it is. One made here is stored on the operator,
  // so DestroySketchContainer ends both cases.
  if (!GetSketchContainer()) {
    KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(container, GetInputFactory(), nullptr, nullptr, log,
                                                               nullptr, nullptr, nullptr, KELUpdateImportDepth);
    if (!sketch) return KELPYLNULL(), KELRunFailed;
    SetSketchContainer(sketch);
  }
  // Declared outside the block because the return code still depends on it once the update object
  // is gone.
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  {
    // The inner block ends the update's life before DestroySketchContainer, since the update works
    // on that container.
    auto update = std::make_unique<KEL3DSkUpdate>(GetSketchContainer());
    update->SetCollisionTestMode(_CollisionTestMode, 0);
    update->Run();
    // Brought to 0 or 1 here; the diagnostic below can raise it to 1 but does not clear it. With
    // no collision reported and KEL3DSkExportFailed, the result goes from 0 to 1 and the run
    // returns 1. With KEL3DSkOutOfScale the result stays as it was and only the failure flag is
    // set.
    _CollisionTestResult = update->GetCollisionTestResult() ? 1 : 0;
    diagnostic = update->GetExportDiagnostic();
    // A body left out of the model (nothing to export, -1) is no collision;
    // a refused export is a collision but also the run's failure.
    if (diagnostic == KEL3DSkOutOfScale) SetOutOfScaleFailure(true);
    else if (diagnostic == KEL3DSkCollisionFound || diagnostic == KEL3DSkExportFailed) _CollisionTestResult = 1;
    KELListPtrKEL3DSkBody exported;
    update->GetExportedBodies(exported);
    // The first exported entry that has a modeller body becomes the replay result; if there is
    // none, no result is set.
    for (int i = 1; i <= exported.Size(); ++i)
      if (exported[i] && exported[i]->GetPYLBody()) {
        SetResultForPYLReplay(exported[i]->GetPYLBody());
        break;
      }
  }
  DestroySketchContainer();
  // Tested after the sketch container is destroyed, so a failed export does not leave it behind.
  // The final CheckUp is skipped in that case.
  if (diagnostic == KEL3DSkExportFailed) return KELRunFailed;
  KELZEBGeoIntUtilities::CheckUp(container, nullptr);
  return 0;
}

void KELZEBGeoUpdateExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
  ioStream.WriteBoolean(_CollisionTestMode != 0, "");
}

void KELZEBGeoUpdateExt::WriteOutput(KELPYLStream& ioStream) { ioStream.WriteBoolean(_CollisionTestResult != 0, ""); }

// Reads back the single boolean that WriteOutput stores, so the two must stay in step.
bool KELZEBGeoUpdateExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  ioOutput << "\n"
           << " ************************************ \n"
           << " Validation of collision test result                           \n"
           << " ************************************ \n"
           << "\n";
  bool recorded = false;
  ioStream.ReadBoolean(recorded, "");
  // The stream state counts too: after a failed read, recorded could still be false and would pass
  // for a match with a result of 0.
  const bool same = !ioStream.IsFailed() && recorded == (_CollisionTestResult != 0);
  ioOutput << (same ? " Validation of collision test result : OK " : " Validation of collision test result : KO ")
           << "\n";
  return same;
}

void KELZEBGeoUpdateExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _CollisionTestMode= " << static_cast<int>(_CollisionTestMode) << "\n" << KELDashes;
}

// ---- facade ----

KELZEBGeoUpdate* KELZEBGeoUpdate::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoUpdate, KELZEBGeoUpdateExt>(iContainer, iTopData);
}

KELZEBGeoUpdate* KELZEBGeoUpdate::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoUpdate, KELZEBGeoUpdateExt>(iPath, iTopData);
}

const KELString* KELZEBGeoUpdate::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoUpdate");
  return &id;
}

void KELZEBGeoUpdate::SetCollisionTestMode(bool iMode) { GetUpdateExt()->SetCollisionTestMode(iMode); }

bool KELZEBGeoUpdate::GetCollisionTestResult() { return GetUpdateExt()->GetCollisionTestResult(); }

// Returns a new operator owned by the caller, or null when the container is missing or the record
// cannot be read. The mode is read before the operator is made, so a failed read leaves nothing to
// delete.
extern "C" KELZEBGeoUpdate* KELLoadKELZEBGeoUpdate(KELPYLStream& ioStream, short, short) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  bool mode = false;
  ioStream.ReadBoolean(mode, "");
  KELZEBGeoUpdate* update =
      container && !ioStream.IsFailed() ? KELZEBGeoUpdate::Create(container, &topData) : nullptr;
  // Comes after Create, which needs the container and top data, and runs whether or not an
  // operator was made.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  if (update) {
    update->SetCollisionTestMode(mode);
    update->SetNoInputObjects();
  }
  return update;
}
