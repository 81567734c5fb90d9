// Base of every object of the object layer: tag, name, owning container and
// the IsA chain of type codes. Reference counted; a holder that keeps an
// object takes a reference tagged with its own name.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "KELBaseUnknown.h"
#include "KELMetaClass.h"
#include "KELZEBObjectType.h"

class KELZEBContainer;

class KELZEBObject : public KELBaseUnknown {
  KELDeclareClass

 public:
  using KELBaseUnknown::AddRef;
  using KELBaseUnknown::Release;
  // Tagged references: the count is the plain reference count; the tags are
  // kept so that a holder that forgets its reference can be found.
  ULONG AddRef(const char* iHolder);
  ULONG Release(const char* iHolder);
  // Tagged references still held under that name.
  int GetNbTaggedRefs(const char* iHolder) const;

  int GetTag() const { return _Tag; }
  void SetTag(int iTag) { _Tag = iTag; }
  const char* GetName() const { return _Name.c_str(); }
  void SetName(const char* iName) { _Name = iName ? iName : ""; }

  // The container the object lives in; a container answers itself.
  virtual KELZEBContainer* GetContainer() const { return _Container; }

  virtual int IsA(KELZEBObjectType iType) const;
  virtual KELZEBObjectType GetType() const;
  virtual const char* GetTypeName() const;
  virtual void Dump(std::ostream* iStream);

  // Per-object pointer that copies and merges use as a visited mark.
  KELZEBObject* GetZEBObjectImage() const { return _Image; }
  void SetZEBObjectImage(KELZEBObject* iImage) { _Image = iImage; }

 protected:
  // Takes a new tag from the container when there is one.
  explicit KELZEBObject(KELZEBContainer* iContainer);
  ~KELZEBObject() override;
  void SetContainer(KELZEBContainer* iContainer) { _Container = iContainer; }

 private:
  int _Tag;                          // persistent identity within the container
  std::string _Name;                 // display name, UTF-8
  KELZEBContainer* _Container;       // not owned
  KELZEBObject* _Image;              // scratch mark, never owned
  std::map<std::string, int> _TaggedRefs;  // holder name -> references held
};
