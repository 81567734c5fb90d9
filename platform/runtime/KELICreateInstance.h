// Factory interface through which the runtime makes components by name, and
// the registry of creators filled at load time (it holds one reference each).
#pragma once

#include "KELBaseUnknown.h"
#include "KELMetaClass.h"

// Factory interface through which the runtime makes components by name.
extern const KELIID IID_KELICreateInstance;

class KELICreateInstance : public KELBaseUnknown {
  KELDeclareClass

 public:
  // Writes a new object holding one reference for the caller; S_OK even
  // when the allocation gave null, as the callers expect.
  virtual HRESULT CreateInstance(void** oObject) = 0;
};

namespace KELCreateInstanceRegistry {
// The registry holds one reference on each creator.
void Register(const char* iName, KELICreateInstance* iCreator);
// Not referenced for the caller; null when the name is unknown.
KELICreateInstance* Find(const char* iName);
void Unregister(const char* iName);
}  // namespace KELCreateInstanceRegistry

// Load-time registration: a static object of the library that provides the
// creator. It takes over the creator's first reference, and at unload takes
// the creator out of the registry if it is still the one registered there.
class KELCreateInstanceEntry {
 public:
  KELCreateInstanceEntry(const char* iName, KELICreateInstance* iCreator);
  ~KELCreateInstanceEntry();
  KELCreateInstanceEntry(const KELCreateInstanceEntry&) = delete;
  KELCreateInstanceEntry& operator=(const KELCreateInstanceEntry&) = delete;

 private:
  const char* _Name;                // static text of the providing library
  KELICreateInstance* _Creator;     // not referenced: the registry holds it
};
