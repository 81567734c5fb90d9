/*
 * Keeps the layer's process-wide switches and named timers, and walks product structures to gather
 * systems. Switches live in one table with a slot per enumerator, which the guard class changes
 * and puts back. There are two walks: one gathers the systems of a type, each once, and enters a
 * reference a single time; the other gathers the contents of data containers with the path leading
 * to each, and so enters a reference again on every branch that reaches it.
 */
#include "KELZEBSysUtilities.h"

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "KELPYLHashTable.h"
#include "KELPYLOutput.h"
#include "KELUnicodeString.h"
#include "KELZEBComponent.h"
#include "KELZEBContainer.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSystem.h"

namespace {
// Built on first use, so it can be called while other statics are being initialised; the empty
// braces set every slot to 0.
std::array<int, static_cast<size_t>(KELZEBSwitch::Count)>& KELSwitches() {
  static std::array<int, static_cast<size_t>(KELZEBSwitch::Count)> switches{};
  return switches;
}

typedef std::chrono::steady_clock KELTimerClock;
// Keyed by a copy of the name, so equal text finds the same timer whatever pointer is passed.
std::map<std::string, KELTimerClock::time_point>& KELTimers() {
  static std::map<std::string, KELTimerClock::time_point> timers;
  return timers;
}

// Depth first; the table holds the systems already collected. Under a
// reference lie the instances placed in it and their references (each
// reference walked once).
void KELCollect(KELZEBSystem* iSystem, KELListPtrKELZEBSystem& oSystems, KELZEBObjectType iType,
                KELPYLHashTable& ioSeen, std::unordered_set<const KELZEBSystem*>& ioWalked) {
  // Lets the calls below pass on a null reference or system without a check.
  if (!iSystem) return;
  // Insert answering 0 is taken as newly entered. A system of another type is not put in the
  // table, but what lies under it is still walked.
  if (iSystem->IsA(iType) && ioSeen.Insert(iSystem) == 0) oSystems.Append(iSystem);
  if (iSystem->IsA(ZEBReferenceType)) {
    // Kept apart from the collected table: a reference may already be collected, or be of a type
    // not asked for, and still need walking. It also ends the recursion when a structure leads
    // back to itself.
    if (!ioWalked.insert(iSystem).second) return;
    auto* reference = static_cast<KELZEBReference*>(iSystem);
    KELZEBPSContainer* structure = reference->GetPSContainer();
    std::vector<KELZEBInstance*> placed;
    if (structure) structure->GetInstances(reference, true, placed);
    for (KELZEBInstance* instance : placed) {
      KELCollect(instance, oSystems, iType, ioSeen, ioWalked);
      KELCollect(instance->GetZEBReference(), oSystems, iType, ioSeen, ioWalked);
    }
    return;
  }
  if (!iSystem->IsA(ZEBComponentType)) return;
  KELZEBComponent* component = static_cast<KELZEBComponent*>(iSystem);
  for (int i = 1; i <= component->GetNbSystems(); ++i)
    KELCollect(component->GetSystem(i), oSystems, iType, ioSeen, ioWalked);
}
void KELCollect(KELZEBSystem* iSystem, KELListPtrKELZEBSystem& oSystems, KELZEBObjectType iType,
                KELPYLHashTable& ioSeen) {
  // Fresh for each start system, even when the caller's table is shared. A second start that
  // reaches the same reference walks it again, but adds nothing already in the table.
  std::unordered_set<const KELZEBSystem*> walked;
  KELCollect(iSystem, oSystems, iType, ioSeen, walked);
}
}  // namespace

int KELZEBSysUtilities::GetSwitch(KELZEBSwitch iSwitch) {
  const size_t slot = static_cast<size_t>(iSwitch);
  // A negative value turns into a huge size_t, so the one comparison covers both ends; Count
  // itself is refused too.
  return slot < KELSwitches().size() ? KELSwitches()[slot] : 0;
}

void KELZEBSysUtilities::SetSwitch(KELZEBSwitch iSwitch, int iValue) {
  const size_t slot = static_cast<size_t>(iSwitch);
  if (slot < KELSwitches().size()) KELSwitches()[slot] = iValue;
}

// The result is never a success code: S_OK and S_FALSE both become E_FAIL, while E_POINTER, say,
// passes through.
HRESULT KELZEBSysUtilities::Failure(HRESULT iCode) { return (iCode == S_FALSE || SUCCEEDED(iCode)) ? E_FAIL : iCode; }

HRESULT KELZEBSysUtilities::CloneInstancePath(const KELZEBInstancePath* iPath, KELZEBInstancePath*& oClone) {
  // Cleared first and set only at the end, so every early return leaves null.
  oClone = nullptr;
  if (!iPath) return E_POINTER;
  KELZEBInstancePath* clone = KELZEBInstancePath::Create(iPath->GetPSContainer());
  if (!clone) return E_FAIL;
  std::vector<KELZEBInstance*> instances;
  iPath->GetInstanceList(instances);
  for (KELZEBInstance* instance : instances) {
    // Any answer but S_OK, S_FALSE included, drops the half-built path.
    if (clone->AddInstance(instance) != S_OK) {
      clone->Release();
      return E_FAIL;
    }
  }
  oClone = clone;
  return S_OK;
}

void KELZEBSysUtilities::Reset_ZEB_Timer(const char* iName, int) {
  // Resetting a running timer simply moves its start to now.
  if (iName) KELTimers()[iName] = KELTimerClock::now();
}

void KELZEBSysUtilities::Print_ZEB_Timer(const char* iName, int iLevel, int, const char* iText) {
  if (!iName || !Is_ZEB_Timer_Activated(iLevel)) return;
  auto it = KELTimers().find(iName);
  // A name that was never reset prints nothing. Printing does not stop the timer: prints 5 ms and
  // 12 ms after one reset show about 5 and 12, not 5 and 7.
  if (it == KELTimers().end()) return;
  const double ms = std::chrono::duration<double, std::milli>(KELTimerClock::now() - it->second).count();
  KELPYLOutput::GetOut() << iName << (iText ? iText : "") << " : " << ms << " ms\n";
}

void KELZEBSysUtilities::GetAllZEBSystems(KELZEBSystem* iSystem, KELListPtrKELZEBSystem& oSystems,
                                          KELZEBObjectType iType, KELPYLHashTable* ioTable) {
  // Without a caller's table, the systems already in the list count as
  // collected.
  // A caller's table spares making one for each start system.
  if (ioTable) return KELCollect(iSystem, oSystems, iType, *ioTable);
  constexpr int KELEstimatedSystems = 64;
  KELPYLHashTable local(KELEstimatedSystems);
  for (int i = 1; i <= oSystems.Size(); ++i) local.Insert(oSystems[i]);
  KELCollect(iSystem, oSystems, iType, local);
}

KELZEBReference* KELZEBSysUtilities::GetZEBReferenceFromName(KELZEBPSContainer* iPSContainer,
                                                             const KELUnicodeString& iName, int) {
  if (!iPSContainer || iName.IsEmpty()) return nullptr;
  const std::string name = iName.ConvertToChar();
  for (int i = 1; i <= iPSContainer->GetNbSystems(); ++i) {
    KELZEBSystem* system = iPSContainer->GetSystem(i);
    // The left side is a std::string, so the characters are compared, not the pointers.
    if (system && system->IsA(ZEBReferenceType) && name == system->GetName())
      return static_cast<KELZEBReference*>(system);
  }
  return nullptr;
}

// The old value is read before the body sets the new one. Guards nest: from 0, an outer guard sets
// 1 and an inner one 2; leaving them gives 1, then 0.
KELZEBSysSwitchGuard::KELZEBSysSwitchGuard(KELZEBSwitch iSwitch, int iValue)
    : _Switch(iSwitch), _Previous(KELZEBSysUtilities::GetSwitch(iSwitch)) {
  KELZEBSysUtilities::SetSwitch(iSwitch, iValue);
}

KELZEBSysSwitchGuard::~KELZEBSysSwitchGuard() { KELZEBSysUtilities::SetSwitch(_Switch, _Previous); }

namespace {
// The systems of the reference's data container, each on a copy of the
// chain, then (recursively) those below the instances placed in it. A
// reference already on the chain is not entered again.
void KELCollectBelow(KELZEBPSContainer* iPS, std::vector<KELZEBInstance*>& ioChain, KELZEBReference* iReference,
                     bool iRecursive, KELListPtrKELZEBSystem& oSystems, std::vector<KELZEBInstancePath*>& oPaths) {
  // A reference without data still has the instances below it walked.
  if (KELZEBContainer* data = iReference->GetDataContainer()) {
    for (int i = 1; i <= data->GetNbSystems(); ++i) {
      KELZEBSystem* system = data->GetSystem(i);
      if (!system) continue;
      KELZEBInstancePath* path = KELZEBInstancePath::Create(iPS);
      if (!path) continue;
      for (KELZEBInstance* instance : ioChain) path->AddInstance(instance);
      // Both lists grow together, so they must have equal lengths on entry to stay matched.
      // Starting empty, oSystems[1] belongs to oPaths[0].
      oSystems.Append(system);
      oPaths.push_back(path);
    }
  }
  if (!iRecursive) return;
  std::vector<KELZEBInstance*> placed;
  iPS->GetInstances(iReference, true, placed);
  for (KELZEBInstance* instance : placed) {
    KELZEBReference* below = instance ? instance->GetZEBReference() : nullptr;
    if (!below) continue;
    bool cycle = false;
    // Only the current chain is checked. With A and B on it, an instance of A placed in B is
    // skipped, but a reference placed on two separate branches is entered on both, since the paths
    // differ.
    for (KELZEBInstance* on : ioChain) cycle = cycle || on->GetZEBReference() == below;
    if (cycle) continue;
    ioChain.push_back(instance);
    KELCollectBelow(iPS, ioChain, below, iRecursive, oSystems, oPaths);
    // One chain serves the whole walk, so each push needs its pop before the next sibling.
    ioChain.pop_back();
  }
}
}  // namespace

HRESULT KELZEBSysUtilities::FindAllZEBGeoRepInstancePath(KELZEBInstancePath* iPath, KELListPtrKELZEBSystem& oSystems,
                                                         std::vector<KELZEBInstancePath*>& oPaths, bool iRecursive) {
  KELZEBInstance* last = nullptr;
  if (!iPath || iPath->GetLastInstance(last) != S_OK || !last || !last->GetZEBReference()) return E_FAIL;
  KELZEBPSContainer* ps = iPath->GetPSContainer();
  if (!ps) return E_FAIL;
  std::vector<KELZEBInstance*> chain;
  // A copy, so the caller's path stays as it was; every path produced starts with all of its
  // instances.
  for (int i = 1; i <= iPath->GetNbInstances(); ++i) chain.push_back(iPath->GetInstance(i));
  KELCollectBelow(ps, chain, last->GetZEBReference(), iRecursive, oSystems, oPaths);
  return S_OK;
}
