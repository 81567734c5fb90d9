/*
 * Meta-classes enter themselves in two process-wide maps, by name and by interface id, as they are
 * constructed, and the lookups read those maps under the same lock. IsAKindOf takes no lock: it
 * follows base pointers that only the constructor sets.
 */
#include "KELMetaClass.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {
// Every meta-class made so far; meta-classes are made lazily, from any thread.
struct KELMetaRegistry {
  std::mutex Lock;
  std::map<std::string, const KELMetaClass*> ByName;
  std::map<KELIID, const KELMetaClass*> ByIID;
};

KELMetaRegistry& Registry() {
  // Built on first use, so a static meta-class in another source file can register before this
  // file's own statics would be initialized.
  static KELMetaRegistry registry;
  return registry;
}
}  // namespace

KELMetaClass::KELMetaClass(const char* iClassName, const KELMetaClass* iBase,
                           const char* iComponentName, const KELIID* iIID)
    : _ClassName(iClassName ? iClassName : ""),
      _Base(iBase),
      _ComponentName(iComponentName ? iComponentName : ""),
      _IID(iIID) {
  KELMetaRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.Lock);
  // The first meta-class of a name or an interface id keeps it.
  if (*_ClassName) registry.ByName.emplace(_ClassName, this);
  // The key is a copy of the id, but the value is this object's address, so the meta-class must
  // outlive its lookups.
  if (_IID) registry.ByIID.emplace(*_IID, this);
}

bool KELMetaClass::IsAKindOf(const char* iClassName) const {
  if (!iClassName) return false;
  for (const KELMetaClass* meta = this; meta; meta = meta->_Base)
    if (std::strcmp(meta->_ClassName, iClassName) == 0) return true;
  return false;
}

const KELMetaClass* KELMetaClass::Find(const char* iClassName) {
  if (!iClassName) return nullptr;
  KELMetaRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.Lock);
  auto found = registry.ByName.find(iClassName);
  return found == registry.ByName.end() ? nullptr : found->second;
}

const KELMetaClass* KELMetaClass::FindInterface(REFIID iIID) {
  KELMetaRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.Lock);
  auto found = registry.ByIID.find(iIID);
  return found == registry.ByIID.end() ? nullptr : found->second;
}
