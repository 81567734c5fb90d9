// The failure-injection rows of the operators that take instances apart:
// the isolation, the edit in place (its first and its second run) and the
// explode, on the table's structure whose part is given a model of its own
// (a box) placed twice in the root.
#include <memory>
#include <utility>

#include "KELFailureInjectionRows.h"
#include "KELModellerFixtures.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoEditInPlace.h"
#include "KELZEBGeoExplode.h"
#include "KELZEBGeoIsolate.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBReference.h"

namespace {

// The structure with the part's box; the path to the part's first instance
// (the caller's).
KELZEBInstancePath* PartWithABox(KELInjectionModel& ioModel) {
  ioModel.AddStructure();
  KELZEBReference* part = ioModel._Instance->GetZEBReference();
  KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(part);
  part->SetDataContainer(model);
  model->Release();
  KELBody* box = model->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 1.0);
  box->Completed();
  KELZEBGeoUtilities::CreateZEBBody(model, box, nullptr, nullptr, nullptr);
  KELZEBInstancePath* path = KELZEBInstancePath::Create(ioModel._Structure);
  path->AddInstance(ioModel._Instance);
  return path;
}

KELInjectionRow Row(const char* iName, KELPrepareRun iPrepare, int iMinSteps, bool iKeepsChanges = false) {
  KELInjectionRow row;
  row._Name = iName;
  row._Prepare = std::move(iPrepare);
  row._MinSteps = iMinSteps;
  row._KeepsChanges = iKeepsChanges;
  return row;
}

KELRun RunOf(KELZEBGeoOperator* iOperator) {
  return [iOperator] { return iOperator->RunSafe(); };
}

// The first instance of the part gets a reference of its own: the copy of
// the box is the run's one modeller step.
const bool kIsolate = KELAddInjectionRow(Row("Isolate",
                                          [](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
                                            KELZEBInstancePath* path = PartWithABox(ioModel);
                                            KELZEBGeoIsolate* isolate = KELZEBGeoIsolate::Create(path, &ioModel._TopData);
                                            isolate->SetInstancePath(path);
                                            path->Release();
                                            oOperator.reset(isolate);
                                            return RunOf(isolate);
                                          },
                                          1));

// The part's box copied into the root where the first instance places it.
KELZEBGeoEditInPlace* EditFirstInstance(KELInjectionModel& ioModel) {
  KELZEBInstancePath* path = PartWithABox(ioModel);
  KELZEBGeoEditInPlace* edit = KELZEBGeoEditInPlace::Create(ioModel._Path, &ioModel._TopData);
  edit->SetInstancePath(path);
  path->Release();
  return edit;
}

const bool kEditInPlaceRun1 =
    KELAddInjectionRow(Row("EditInPlaceRun1",
                        [](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
                          KELZEBGeoEditInPlace* edit = EditFirstInstance(ioModel);
                          oOperator.reset(edit);
                          return RunOf(edit);
                        },
                        1));

// The first run made outside the table's run: the second puts the
// duplicate back into the part, in place of its box.
const bool kEditInPlaceRun2 =
    KELAddInjectionRow(Row("EditInPlaceRun2",
                        [](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
                          KELZEBGeoEditInPlace* edit = EditFirstInstance(ioModel);
                          oOperator.reset(edit);
                          if (edit->RunSafe() != S_OK) return KELRun([] { return E_FAIL; });
                          return RunOf(edit);
                        },
                        1));

// The part dissolved into the root: a box for each of its two instances,
// then the part deleted. A stop after the first instance keeps its
// duplicate (the explode answers failure): the host's undo takes it back.
const bool kExplode = KELAddInjectionRow(Row("Explode",
                                          [](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
                                            KELZEBInstancePath* path = PartWithABox(ioModel);
                                            KELZEBGeoExplode* explode = KELZEBGeoExplode::Create(path, &ioModel._TopData);
                                            explode->SetInstancePath(path);
                                            path->Release();
                                            oOperator.reset(explode);
                                            return RunOf(explode);
                                          },
                                          2, true));

}  // namespace
