// Base of every object of the object layer: tag, name, owning container, the
// IsA chain of type codes, attributes, tagged uses and the copy, undo and
// stream slots. Reference counted; a holder that keeps an object takes a
// reference tagged with its own name. The object owns its attributes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "KELBaseUnknown.h"
#include "KELMetaClass.h"
#include "KELZEBAttributeType.h"
#include "KELZEBObjectType.h"
#include "ListPOfKELZEBAttrRef.h"

class KELUnicodeString;
class KELZEBAttribute;
class KELZEBContainer;
class KELZEBCopy;
class KELZEBSysStream;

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

  // Uses taken on behalf of another model object (the holder) under a tag.
  // Each is one reference; a merge hands the uses of the absorbed system
  // over to the surviving one (TransferZEBRefs).
  void AddZEBRef(KELZEBObject* iHolder, const char* iTag);
  // Gives back one use of the object held under (holder, tag); the object
  // may die. A use that is not held releases nothing and, with iReport,
  // raises the soft assertion.
  static void ReleaseZEBRef(KELZEBObject* iObject, KELZEBObject* iHolder, const char* iTag, bool iReport);
  int GetNbZEBRefs(const KELZEBObject* iHolder, const char* iTag) const;
  // Re-tags every use held by iFrom as held by iTo.
  void TransferZEBRefs(const KELZEBObject* iFrom, KELZEBObject* iTo);

  int GetTag() const { return _Tag; }
  void SetTag(int iTag) { _Tag = iTag; }
  const char* GetName() const { return Name().c_str(); }
  void SetName(const char* iName) {
    if (_Extras || (iName && *iName)) GetExtras().Name = iName ? iName : "";
    NoteChange();
  }
  // The name a copy of this object takes: the name, ".", the increment
  // ("Box" copied with 1 is "Box.1"). Recorded names depend on it: keep it.
  std::string CreateNameForCopy(int iIncrement) const;

  // The undo recorder's watcher, told of each change to what an undo
  // signature covers (a name, attributes, atoms, ports, a value, a linked
  // modeller object; a container's listings); none while nothing records.
  using ChangeWatcher = void (*)(KELZEBObject*);
  static void SetChangeWatcher(ChangeWatcher iWatcher) { _ChangeWatcher = iWatcher; }
  void NoteChange() {
    if (_ChangeWatcher) _ChangeWatcher(this);
  }

  // The container the object lives in; a container answers itself.
  virtual KELZEBContainer* GetContainer() const { return _Container; }

  virtual int IsA(KELZEBObjectType iType) const;
  virtual KELZEBObjectType GetType() const;
  virtual const char* GetTypeName() const;
  virtual void Dump(std::ostream* iStream);
  // Appends a longer description; the base has none to add.
  virtual void ExtendedDump(KELUnicodeString& ioText);

  // Drops what the object holds (its attributes here); the object stays.
  virtual void ReleaseData();
  // A new object (one reference, the caller's) made through the copy
  // operator, or, without one, an identical copy; the base makes none.
  virtual KELZEBObject* CreateCopy(KELZEBCopy* iCopy);
  // Becomes an identical copy of the other: tag, name and attributes.
  virtual void IdenticalDataCopy(KELZEBObject* iOther);
  // Takes the other's data as a copy does; the base copies the attributes.
  virtual void CopyAllData(KELZEBObject* iOther, KELZEBCopy* iCopy, int iMode);
  // Copies the attributes of the source onto this object. Mode 0 completes:
  // kinds this object carries already are kept; mode 1 replaces them.
  void CopyData(KELZEBObject* iSource, KELZEBCopy* iCopy, int iMode);
  // Exchanges data with the other object for undo or redo; the base swaps
  // the attributes.
  virtual void UndoRedoDataSwapping(KELZEBObject* iOther, int iEvent);
  // Undo records of the object layer: exchanges the object's own data with
  // its image (name and attributes here; subclasses add theirs, never the
  // atom loop or the container listing), and appends words that change
  // whenever that data changes.
  virtual void SwapUndoData(KELZEBObject* iOther);
  virtual void AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const;
  // True for an object of the other's kind with the same tag.
  virtual bool Compare(KELZEBObject* iOther);

  // The container stream is written by the persistence layer; until then
  // these answer E_NOTIMPL (E_POINTER for a null stream).
  virtual HRESULT Stream(KELZEBSysStream* iStream);
  virtual HRESULT UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer);
  virtual void GetLinkedGeometry(KELZEBSysStream* iStream);

  // Attributes: at most one of each kind, owned by the object.
  virtual KELZEBAttribute* CreateAttribute(KELZEBAttributeType iType);
  KELZEBAttribute* GetAttribute(KELZEBAttributeType iType) const;
  KELZEBAttribute* GetOrCreateAttribute(KELZEBAttributeType iType);
  int GetNbAttributes() const { return static_cast<int>(Attributes().size()); }
  // Deletes the attribute of that kind; false when there is none.
  bool RemoveAttribute(KELZEBAttributeType iType);
  // Appends the references of the attributes (and those they refer to),
  // each once; returns the list's size.
  int GetAttributeReferences(KELListPtrKELZEBAttrRef& ioList) const;
  // Called when an attribute of the other object was carried onto this one;
  // textures that follow their support override it.
  virtual void UpdateTexturePosition(KELZEBObject* iOther, KELZEBAttribute* iAttribute, KELZEBCopy* iCopy);

  // Objects made for undo snapshots are not undoable.
  void SetUndoMode(int iMode) { _Undoable = iMode != 0; }
  bool IsUndoable() const { return _Undoable; }

  void SetIsStreamed() { _Streamed = true; }
  virtual void CleanIsStreamed() { _Streamed = false; }
  bool IsStreamed() const { return _Streamed; }

  // Per-object pointer that copies and merges use as a visited mark.
  KELZEBObject* GetZEBObjectImage() const { return _Image; }
  void SetZEBObjectImage(KELZEBObject* iImage) { _Image = iImage; }

  // Link to the object's undo counterpart, set by undo records; every
  // destructor clears it, so an empty link also means "not being undone".
  KELZEBObject* GetZEBLink() const { return _Link; }
  void SetZEBLink(KELZEBObject* iLink) { _Link = iLink; }
  bool IsZEBLinkEmpty() const { return _Link == nullptr; }

 protected:
  // Takes a new tag from the container when there is one.
  explicit KELZEBObject(KELZEBContainer* iContainer);
  ~KELZEBObject() override;
  void SetContainer(KELZEBContainer* iContainer) { _Container = iContainer; }
  void ClearZEBLink() { _Link = nullptr; }
  // Deletes every attribute, last first.
  void RemoveAllAttributes();

 private:
  friend class KELZEBAttribute;
  // Called by the attribute's constructor and destructor.
  void AttachAttribute(KELZEBAttribute* iAttribute);
  void DetachAttribute(KELZEBAttribute* iAttribute);

  typedef std::pair<const KELZEBObject*, std::string> KELZEBUseKey;
  static ChangeWatcher _ChangeWatcher;

  int _Tag;                          // persistent identity within the container
  KELZEBContainer* _Container;       // not owned
  KELZEBObject* _Image;              // scratch mark, never owned
  KELZEBObject* _Link;               // undo counterpart, not owned
  bool _Undoable;                    // false for undo snapshots
  bool _Streamed;                    // written in the current stream
  // What few objects carry, apart, so that a plain value read by the
  // million costs little: made on first use, kept until the object goes.
  struct Extras {
    std::string Name;                          // display name, UTF-8
    std::vector<KELZEBAttribute*> Attributes;  // owned, one per kind
    std::map<std::string, int> TaggedRefs;     // holder name -> references held
    std::map<KELZEBUseKey, int> ZEBUses;       // (holder, tag) -> uses held
  };
  std::unique_ptr<Extras> _Extras;
  Extras& GetExtras() {
    if (!_Extras) _Extras = std::make_unique<Extras>();
    return *_Extras;
  }
  const std::string& Name() const {
    static const std::string none;
    return _Extras ? _Extras->Name : none;
  }
  const std::vector<KELZEBAttribute*>& Attributes() const {
    static const std::vector<KELZEBAttribute*> none;
    return _Extras ? _Extras->Attributes : none;
  }
  // Exchanges the attribute lists and their owners with iOther's.
  void SwapAttributes(KELZEBObject* iOther);
};
