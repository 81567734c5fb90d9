#include "KELICreateInstance.h"

#include <map>
#include <mutex>
#include <string>

namespace {
// Creators by name, each holding one reference that goes at process exit.
struct KELCreatorTable {
  std::mutex Lock;
  std::map<std::string, KELICreateInstance*> Creators;

  ~KELCreatorTable() {
    for (auto& entry : Creators) entry.second->Release();
  }
};

KELCreatorTable& Table() {
  static KELCreatorTable table;
  return table;
}

// Takes the creator of that name out of the table (only when it is iOnly,
// unless iOnly is null) and releases it.
void TakeOut(const char* iName, const KELICreateInstance* iOnly) {
  if (!iName) return;
  KELICreateInstance* creator = nullptr;
  {
    KELCreatorTable& table = Table();
    std::lock_guard<std::mutex> lock(table.Lock);
    auto found = table.Creators.find(iName);
    if (found == table.Creators.end() || (iOnly && found->second != iOnly)) return;
    creator = found->second;
    table.Creators.erase(found);
  }
  // Outside the lock: the creator's destructor may use the registry.
  creator->Release();
}
}  // namespace

namespace KELCreateInstanceRegistry {

void Register(const char* iName, KELICreateInstance* iCreator) {
  if (!iName || !iCreator) return;
  // AddRef first: the new creator may be the one already registered.
  iCreator->AddRef();
  KELICreateInstance* replaced = nullptr;
  {
    KELCreatorTable& table = Table();
    std::lock_guard<std::mutex> lock(table.Lock);
    KELICreateInstance*& slot = table.Creators[iName];
    replaced = slot;
    slot = iCreator;
  }
  // Outside the lock: the creator's destructor may use the registry.
  if (replaced) replaced->Release();
}

KELICreateInstance* Find(const char* iName) {
  if (!iName) return nullptr;
  KELCreatorTable& table = Table();
  std::lock_guard<std::mutex> lock(table.Lock);
  auto found = table.Creators.find(iName);
  return found == table.Creators.end() ? nullptr : found->second;
}

void Unregister(const char* iName) { TakeOut(iName, nullptr); }

}  // namespace KELCreateInstanceRegistry

KELCreateInstanceEntry::KELCreateInstanceEntry(const char* iName, KELICreateInstance* iCreator)
    : _Name(iName), _Creator(iName ? iCreator : nullptr) {
  if (!iCreator) return;
  KELCreateInstanceRegistry::Register(iName, iCreator);
  // The registry's reference replaces the one handed over (without a name
  // the creator simply goes).
  iCreator->Release();
}

KELCreateInstanceEntry::~KELCreateInstanceEntry() {
  if (_Creator) TakeOut(_Name, _Creator);
}
