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

void Unregister(const char* iName) {
  if (!iName) return;
  KELICreateInstance* creator = nullptr;
  {
    KELCreatorTable& table = Table();
    std::lock_guard<std::mutex> lock(table.Lock);
    auto found = table.Creators.find(iName);
    if (found == table.Creators.end()) return;
    creator = found->second;
    table.Creators.erase(found);
  }
  // Outside the lock: the creator's destructor may use the registry.
  creator->Release();
}

}  // namespace KELCreateInstanceRegistry
