/*
 * Maps a class name and interface id to the function that makes the extension, in one table shared
 * by the process and guarded by its mutex. Find climbs the meta-class chain, so an extension added
 * for a base also serves derived classes, unless a nearer class has its own. KELFillDictionary
 * ties an entry to the lifetime of an object.
 */
#include "KELMetaClass.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {
// Extensions by (class name, interface id).
struct KELDictionaryTable {
  std::mutex Lock;
  std::map<std::pair<std::string, KELIID>, KELExtensionCreator> Creators;
};

// Built on first use, so static objects of other source files can register whatever their order of
// initialisation.
KELDictionaryTable& Table() {
  static KELDictionaryTable table;
  return table;
}
}  // namespace

namespace KELDictionary {

void Add(const char* iClassName, REFIID iIID, KELExtensionCreator iCreator) {
  if (!iClassName || !iCreator) return;
  KELDictionaryTable& table = Table();
  std::lock_guard<std::mutex> lock(table.Lock);
  table.Creators[{iClassName, iIID}] = iCreator;
}

KELExtensionCreator Find(const KELMetaClass* iClass, REFIID iIID) {
  KELDictionaryTable& table = Table();
  std::lock_guard<std::mutex> lock(table.Lock);
  for (const KELMetaClass* meta = iClass; meta; meta = meta->GetBase()) {
    auto found = table.Creators.find({meta->ClassName(), iIID});
    if (found != table.Creators.end()) return found->second;
  }
  return nullptr;
}

void Remove(const char* iClassName, REFIID iIID) {
  if (!iClassName) return;
  KELDictionaryTable& table = Table();
  std::lock_guard<std::mutex> lock(table.Lock);
  table.Creators.erase({iClassName, iIID});
}

}  // namespace KELDictionary

KELFillDictionary::KELFillDictionary(const char* iClassName, REFIID iIID,
                                     KELExtensionCreator iCreator)
    : _ClassName(iClassName), _IID(iIID), _Creator(iCreator) {
  KELDictionary::Add(iClassName, iIID, iCreator);
}

KELFillDictionary::~KELFillDictionary() {
  if (!_ClassName) return;
  KELDictionaryTable& table = Table();
  std::lock_guard<std::mutex> lock(table.Lock);
  auto found = table.Creators.find({_ClassName, _IID});
  // Erases only its own creator: if another Add has since replaced it under the same pair, the
  // newer one stays.
  if (found != table.Creators.end() && found->second == _Creator) table.Creators.erase(found);
}
