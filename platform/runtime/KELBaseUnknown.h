// Reference-counted component base of the runtime. An object is created with
// one reference owned by its creator and deletes itself when the count
// reaches 0. Interfaces derive from it too; GetImpl gives the implementation
// object behind an interface: the object itself, or for an extension made
// through the dictionary the object it extends (on which it holds a reference).
#pragma once

#include "KELIID.h"
#include "KELTypes.h"

class KELMetaClass;

// Answered by every object, giving the object itself.
extern const KELIID IID_KELBaseUnknown;

class KELBaseUnknown {
 public:
  KELBaseUnknown();
  KELBaseUnknown(const KELBaseUnknown&) = delete;
  KELBaseUnknown& operator=(const KELBaseUnknown&) = delete;

  virtual ULONG AddRef();
  // Returns the remaining count; the object is gone when it returns 0.
  virtual ULONG Release();
  ULONG GetRefCount() const { return _RefCount; }

  // Own interfaces first (QueryOwnInterface), then the extensions that the
  // dictionary holds for this class or one of its meta-class bases. The
  // interface returned holds a reference for the caller.
  virtual HRESULT QueryInterface(REFIID iIID, void** oInterface);

  // Implementation object behind this interface; null when there is none.
  // Not referenced for the caller.
  virtual KELBaseUnknown* GetImpl(int iMode = 0);

  // Meta-class of the dynamic class; the root answers "KELBaseUnknown".
  virtual const KELMetaClass* GetMetaObject() const;
  static const KELMetaClass* MetaObject();
  const char* ClassName() const;
  bool IsAKindOf(const char* iClassName) const;

 protected:
  virtual ~KELBaseUnknown();
  // Interfaces that the class answers itself (not through the dictionary).
  virtual HRESULT QueryOwnInterface(REFIID iIID, void** oInterface);

 private:
  // Counts the references held; starts at 1 for the creator.
  ULONG _RefCount;
  // The object an extension extends, referenced; null for a plain object.
  KELBaseUnknown* _Extended;
};
