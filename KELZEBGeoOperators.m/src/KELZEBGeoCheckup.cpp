/*
 * Counts the faults of a geometric container in up to three passes: the PYL bodies if asked for,
 * the ZEB data, then the links between the two. Run resets the count and the passes feed it
 * through AddError. Bodies found faulty in the PYL pass also go to numbered debug files when a
 * model name is set. The link count is kept from one run to the next, so a second run of the same
 * operator also sees growth. CheckEdgeCurves stands apart and returns its own count.
 */
#include "KELZEBGeoCheckup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCX_NPYL.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELPYLCheckBehavior.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELTopologyCheck.h"
#include "KELZEBBody.h"
#include "KELZEBCheck.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"

namespace {
// Bodies above this many cells skip the collision check in light mode.
constexpr int KELLightModeCellLimit = 100;
// The level of the model body's own check-up the link pass asks for.
constexpr int KELBodyCheckUpLevel = 10;
constexpr int KELCheckDefinition = 1;

// One count for the whole process: operators that share a model name still write to different
// files.
int& KELSavedFiles() {
  static int count = 0;
  return count;
}

// The behaviour in force while a check-up runs: no deep modeller checks.
class KELZEBGeoCheckupBehavior : public KELPYLCheckBehavior {
 public:
  explicit KELZEBGeoCheckupBehavior(int iDefinition) : KELPYLCheckBehavior(iDefinition) {}
  bool IsDeepCheckRequired() const override { return false; }
};
}  // namespace

KELZEBGeoCheckup* KELZEBGeoCheckup::Create(KELZEBGeoContainer* iContainer) {
  if (!iContainer) return nullptr;
  return new KELZEBGeoCheckup(iContainer);
}

KELZEBGeoCheckup::KELZEBGeoCheckup(KELZEBGeoContainer* iContainer)
    : KELZEBSysOperator(iContainer), _BodyLinkCount(-1), _NbErrors(0), _LightMode(false), _PYLCheck(false),
      _ModelName(nullptr) {}

KELZEBGeoCheckup::~KELZEBGeoCheckup() = default;

int KELZEBGeoCheckup::GetNbSavedFiles() { return KELSavedFiles(); }

KELZEBGeoContainer* KELZEBGeoCheckup::GetGeoContainer() const {
  KELZEBContainer* container = GetDataContainer();
  return container && container->IsA(ZEBGeoContainerType) ? static_cast<KELZEBGeoContainer*>(container) : nullptr;
}

HRESULT KELZEBGeoCheckup::Run() {
  _NbErrors = 0;
  KELZEBGeoCheckupBehavior behavior(KELCheckDefinition);
  KELTry {
    RunContainer();
  }
  // An error ends the passes not yet run and counts as one fault. Faults counted before it remain,
  // and the result is still S_OK.
  KELCatch(KELError, error) {
    AddError(1);
    Flush(error);
  }
  KELEndTry
  return S_OK;
}

void KELZEBGeoCheckup::RunContainer() {
  if (_PYLCheck) RunContainerPYL();
  RunContainerZEB();
  RunContainerZEBPYL();
}

void KELZEBGeoCheckup::GetListZEBBody(KELListPtrKELZEBBody& oBodies) const {
  KELZEBGeoContainer* container = GetGeoContainer();
  oBodies.RemoveAll(KELCollec::KeepAllocation);
  if (!container) return;
  KELZEBGeoIntUtilities::GetAllZEBBodies(container, oBodies, nullptr);
  // A body found both ways must be listed once: the link pass would take the second entry for
  // another body on the same PYL body.
  if (KELZEBSystem* reuse = container->GetReuseComponent()) {
    KELListPtrKELZEBBody reused;
    KELZEBGeoIntUtilities::GetAllZEBBodies(container, reused, reuse);
    oBodies.Append(reused);
  }
  oBodies.RemoveDuplicates(nullptr);
}

void KELZEBGeoCheckup::RunContainerPYL() {
  if (!GetGeoContainer()) return;
  KELListPtrKELZEBBody bodies;
  GetListZEBBody(bodies);
  int missing = 0;
  for (int i = bodies.Size(); i >= 1; --i) {
    KELZEBBody* body = bodies[i];
    KELBody* pyl = body ? body->GetPYLBody() : nullptr;
    if (!pyl) ++missing;
    else RunBody(pyl);
  }
  AddError(missing);
}

void KELZEBGeoCheckup::RunBody(KELBody* iBody) {
  KELPYLOutput& out = KELPYLOutput::GetOut();
  bool faulty = false;
  KELTopologyCheck check(iBody);
  const int defaults = check.Run() ? 0 : static_cast<int>(check.GetFaults().size());
  if (defaults != 0) {
    faulty = true;
    AddError(defaults);
    out << " KELZEBGeoCheckup::RunBody detects KELCX_CHECKUP Defaults for PYLBody " << iBody->GetPersistentTag()
        << "\n";
  }
  if (KELZEBGeoContainer* container = GetGeoContainer()) {
    // With the limit at 100, a body of 100 cells still gets the collision check and one of 101
    // does not. Its topology faults are saved here because the common exit is skipped.
    if (_LightMode && iBody->GetNbCells(-1) > KELLightModeCellLimit) {
      if (faulty) Save(iBody);
      return;
    }
    KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration);
    const bool valid = KELZEBGeoIntUtilities::CheckCollisions(container->GetGeoFactory(), &topData, iBody, nullptr);
    configuration->Release();
    if (!valid) {
      AddError(1);
      faulty = true;
      out << " KELZEBGeoCheckup::RunBody detects Collisions for PYLBody " << iBody->GetPersistentTag() << "\n";
    }
  }
  if (faulty) Save(iBody);
}

void KELZEBGeoCheckup::RunContainerZEB() {
  KELZEBCheck* check = KELZEBCheck::Create(GetDataContainer());
  if (!check) return;
  check->SetWholeContainerMode();
  check->Run();
  AddError(check->GetNbErrors());
  delete check;
}

void KELZEBGeoCheckup::RunContainerZEBPYL() {
  KELZEBGeoContainer* container = GetGeoContainer();
  if (!container) return;
  KELPYLOutput& out = KELPYLOutput::GetOut();
  KELListPtrKELZEBBody bodies;
  GetListZEBBody(bodies);
  std::vector<KELBody*> seen;
  for (int i = bodies.Size(); i >= 1; --i) {
    KELZEBBody* body = bodies[i];
    if (!body) continue;
    if (body->CheckUp(KELBodyCheckUpLevel) < 0) AddError(1);
    KELBody* pyl = body->GetPYLBody();
    if (!pyl) {
      AddError(1);
      continue;
    }
    // The first body on a PYL body is accepted and each later one adds an error: three bodies on
    // one PYL body give two.
    if (std::find(seen.begin(), seen.end(), pyl) != seen.end()) {
      AddError(1);
      out << " KELZEBGeoCheckup::RunContainerZEBPYL : ZEBBody " << body->GetTag() << " with an already used PYLBody "
          << pyl->GetPersistentTag() << "\n";
      continue;
    }
    seen.push_back(pyl);
  }
  const int count = container->CheckUpPYLBodyLinks(nullptr);
  // A count of -1 means no earlier run, so the first run only records. After a run with 5 links, a
  // run with 7 adds one error, not two, and 7 becomes the new reference.
  if (_BodyLinkCount >= 0 && count > _BodyLinkCount) {
    AddError(1);
    out << " KELZEBGeoCheckup::RunContainerZEBPYL :" << " Number of ZEBBodies is different from number of PYL Bodies "
        << "\n";
  }
  _BodyLinkCount = count;
}

void KELZEBGeoCheckup::Save(KELBody* iBody) {
  if (!_ModelName) return;
  // Raised before the name is built, even if no writer is obtained: with the model name part, the
  // first save goes to part1 and the next to part2.
  ++KELSavedFiles();
  // No fixed buffer: a long model name must not overflow the file name.
  const std::string name = std::string(_ModelName) + std::to_string(KELSavedFiles());
  KELCX_NPYL* writer = KELCX_NPYL::GetDebug(name.c_str(), "", 0);
  if (!writer) return;
  writer->Save(iBody, nullptr, "", nullptr, 1);
  delete writer;
}

int KELZEBGeoCheckup::CheckEdgeCurves(KELBody* iBody) {
  if (!iBody) return 0;
  std::vector<KELCell*> edges;
  iBody->GetAllCells(1, edges);
  int repeated = 0;
  for (KELCell* cell : edges) {
    auto* edge = dynamic_cast<KELEdge*>(cell);
    KELCurve* curve = edge ? dynamic_cast<KELCurve*>(edge->GetCurve()) : nullptr;
    if (!curve) continue;
    std::vector<KELCurve*> list{curve};
    // The list grows while it is walked, so merged curves inside merged curves are opened too; an
    // index stays valid when push_back moves the storage. A component already listed is counted
    // but not added, which ends the walk even on a curve that contains itself. A merged curve of
    // A, B and A gives a count of 1. The list starts afresh for each edge, so a curve shared by
    // two edges is no repeat.
    for (size_t k = 0; k < list.size(); ++k) {
      auto* merged = dynamic_cast<KELEdgeCurve*>(list[k]);
      if (!merged) continue;
      for (int c = 1; c <= merged->GetNbCurves(); ++c) {
        KELCurve* component = merged->GetCurve(c);
        if (!component) continue;
        if (std::find(list.begin(), list.end(), component) != list.end()) ++repeated;
        else list.push_back(component);
      }
    }
  }
  return repeated;
}
