// Meta-classes of the component runtime and the interface dictionary.
// Meta-classes are static objects, owned by the code that declares them; the
// dictionary and the create-instance registry are process-wide tables filled
// at load time and never freed while the process runs.
#pragma once

#include "KELIID.h"
#include "KELTypes.h"

class KELBaseUnknown;

class KELMetaClass {
 public:
  // An interface meta-class passes its interface id; a class passes null.
  KELMetaClass(const char* iClassName, const KELMetaClass* iBase,
               const char* iComponentName, const KELIID* iIID = nullptr);
  KELMetaClass(const KELMetaClass&) = delete;
  KELMetaClass& operator=(const KELMetaClass&) = delete;

  const char* ClassName() const { return _ClassName; }
  const KELMetaClass* GetBase() const { return _Base; }
  const char* GetComponentName() const { return _ComponentName; }
  const KELIID* GetIID() const { return _IID; }
  // This class or one of its bases has that name.
  bool IsAKindOf(const char* iClassName) const;

  // Meta-classes made so far, by class name; null when unknown.
  static const KELMetaClass* Find(const char* iClassName);
  static const KELMetaClass* FindInterface(REFIID iIID);

 private:
  const char* _ClassName;
  const KELMetaClass* _Base;       // null only for the root
  const char* _ComponentName;      // the component that declares the class
  const KELIID* _IID;              // interfaces only
};

// Declares the meta-class accessors inside a class body.
#define KELDeclareClass                                        \
 public:                                                       \
  const KELMetaClass* GetMetaObject() const override;          \
  static const KELMetaClass* MetaObject();                     \
                                                               \
 private:

// Defines them in one source file. Base is a class that has KELDeclareClass
// (or KELBaseUnknown).
#define KELImplementClass(Class, Base, Component)                              \
  const KELMetaClass* Class::MetaObject() {                                    \
    static const KELMetaClass meta(#Class, Base::MetaObject(), Component);     \
    return &meta;                                                              \
  }                                                                            \
  const KELMetaClass* Class::GetMetaObject() const { return Class::MetaObject(); }

// The same for an interface, whose meta-class carries its interface id: an
// object of a class derived from it answers that id itself.
#define KELImplementInterface(Class, Base, Component, IID)                     \
  const KELMetaClass* Class::MetaObject() {                                    \
    static const KELMetaClass meta(#Class, Base::MetaObject(), Component, &IID); \
    return &meta;                                                              \
  }                                                                            \
  const KELMetaClass* Class::GetMetaObject() const { return Class::MetaObject(); }

// Interface dictionary: an extension creator makes, for an implementation
// object of a class (or of a class derived from it), an object that answers
// the interface, holding one reference for the caller.
typedef KELBaseUnknown* (*KELExtensionCreator)(KELBaseUnknown* iImpl);

namespace KELDictionary {
// Registers an extension of the class named for the interface; a second
// registration of the same pair replaces the first.
void Add(const char* iClassName, REFIID iIID, KELExtensionCreator iCreator);
// The creator registered for the class or its nearest base; null when none.
KELExtensionCreator Find(const KELMetaClass* iClass, REFIID iIID);
void Remove(const char* iClassName, REFIID iIID);
}  // namespace KELDictionary

// Load-time entry of the dictionary: a static object of the library that
// provides the extension. It adds the entry when the library loads and takes
// it out when the library unloads, so that no creator outlives its code.
class KELFillDictionary {
 public:
  KELFillDictionary(const char* iClassName, REFIID iIID, KELExtensionCreator iCreator);
  ~KELFillDictionary();
  KELFillDictionary(const KELFillDictionary&) = delete;
  KELFillDictionary& operator=(const KELFillDictionary&) = delete;

 private:
  const char* _ClassName;  // static text of the providing library
  KELIID _IID;
  KELExtensionCreator _Creator;  // removed only while it is still the one registered
};

