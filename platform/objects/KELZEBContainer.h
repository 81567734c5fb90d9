// The object layer's container: lists the systems and relations of one
// model, hands out tags, keeps the shared attribute references and makes
// objects read from a stream. Reference counted; owned by the reference whose data it is (or by
// its creator until then).
#pragma once

#include <vector>

#include "KELUnicodeString.h"
#include "KELZEBObject.h"
#include "KELZEBRelationList.h"
#include "KELZEBSystemList.h"

class KELZEBSystem;
class KELZEBComponent;
class KELZEBReference;
class KELZEBAttrRef;
class KELSysSimpleHashTable;

class KELZEBContainer : public KELZEBObject {
  KELDeclareClass

 public:
  KELZEBContainer* GetContainer() const override;

  // A new empty container of the same class for the reference.
  virtual KELZEBContainer* CreateNewContainerOfSameType(KELZEBReference* iReference) = 0;
  // Model object of a stream's type code; the base knows components (1).
  virtual KELZEBObject* CreateObjectfromType(int iType);
  // Attribute reference of a stream's type code; the base knows none.
  virtual KELZEBAttrRef* CreateAttrRefFromType(unsigned int iType);

  // Systems, 1-based. AddSystem returns 0, or -1 for a null or listed one.
  int AddSystem(KELZEBSystem* iSystem, int iFlag);
  int RemoveSystem(KELZEBSystem* iSystem);
  int GetNbSystems() const { return _Systems.Size(); }
  KELZEBSystem* GetSystem(int iPos) const { return _Systems.Get(iPos); }
  // The listed system of that tag, at any depth of components; null for
  // none.
  KELZEBSystem* FindObjectFromTag(int iTag) const;
  // Lists the system at a 1-based position (past the end: at the end); 0,
  // or -1 for a null or listed one.
  int InsertSystem(KELZEBSystem* iSystem, int iPos);
  // The systems' order without a walk (see KELZEBSystemList): a listed
  // system's rank, 0 for one not listed; the epoch of the ranks; the top
  // rank handed out; how many listed systems rank below a rank.
  uint64_t GetSystemRank(const KELZEBSystem* iSystem) const { return _Systems.Rank(iSystem); }
  uint64_t GetSystemRankEpoch() const { return _Systems.RankEpoch(); }
  uint64_t GetTopSystemRank() const { return _Systems.TopRank(); }
  int CountSystemsRankedBelow(uint64_t iRank) const { return _Systems.CountRanksBelow(iRank); }

  // Relations listed by the container itself, 1-based (one reference held).
  int AddRelation(KELZEBRelation* iRelation) {
    NoteChange();
    return _Relations.Add(iRelation);
  }
  int RemoveRelation(KELZEBRelation* iRelation) {
    NoteChange();
    return _Relations.Remove(iRelation);
  }
  int GetNbRelations() const { return _Relations.Size(); }
  KELZEBRelation* GetRelation(int iPos) const { return _Relations.Get(iPos); }
  // Appends the container's own relations and those of the components
  // among its systems (nested ones too when recursive).
  void GetAllRelations(KELListPtrKELZEBRelation& ioList, bool iRecursive) const;

  // Tags: each new object of the container takes the next one.
  int GetNewTag() { return ++_TagCounter; }
  int GetTagCounter() const { return _TagCounter; }
  void SetTagCounter(int iCounter) { _TagCounter = iCounter; }

  // Attribute references (one reference held on each).
  void AddAttributeRef(KELZEBAttrRef* iRef);
  int RemoveAttributeRef(KELZEBAttrRef* iRef);
  const std::vector<KELZEBAttrRef*>& GetMyAttrRefList() const { return _AttrRefs; }
  KELZEBAttrRef* GetAttrRefFromID(const KELUnicodeString& iID) const;
  // An equal reference already listed, or null.
  KELZEBAttrRef* GetSameZEBAttrRef(const KELZEBAttrRef* iRef) const;

  // References met while a stream is read, in stream order: position n
  // (1-based) is the n-th reference record, which attributes name by that
  // position. Not referenced: each is one of the container's own.
  void AddAttributeRefReadInUnstream(KELZEBAttrRef* iRef);
  // Null (after a soft assertion) for a position that was not read.
  KELZEBAttrRef* GetAttributeRefFromPosInUnstream(unsigned long iPos) const;
  void ClearAttributeRefsReadInUnstream() { _AttrRefsRead.clear(); }
  // Old streams listed the references in another order than they were
  // read: from position iFrom (0-based) on, the references read come first,
  // in stream order, when iReadOrder is set; the others follow unchanged.
  void ReorderAttributes(int iFrom, int iReadOrder);

  // Component whose systems are reused by this container; none by default.
  KELZEBComponent* GetReuseComponent() const { return _ReuseComponent; }
  // This layer reuses no component: always E_FAIL, nothing is kept.
  HRESULT SetReuseComponent(KELZEBComponent* iComponent);

  // Table that reference objects read from a stream register in; the
  // reader sets it around such a read. Not owned.
  void SetReferenceTable(KELSysSimpleHashTable* iTable) { _ReferenceTable = iTable; }
  KELSysSimpleHashTable* GetReferenceTable() const { return _ReferenceTable; }

  KELZEBReference* GetReference() const { return _Reference; }
  void SetReference(KELZEBReference* iReference) { _Reference = iReference; }

  void SetDirtyState(bool iDirty) { _Dirty = iDirty; }
  bool GetDirtyState() const { return _Dirty; }

  // Releases every relation, system and attribute reference.
  virtual void CleanUp();
  void Dump(std::ostream* iStream) override;

 protected:
  explicit KELZEBContainer(KELZEBReference* iReference);
  ~KELZEBContainer() override;

 private:
  KELZEBRelationList _Relations;          // the container's own
  KELZEBSystemList _Systems;
  int _TagCounter;                        // last tag handed out
  std::vector<KELZEBAttrRef*> _AttrRefs;  // shared attribute values
  std::vector<KELZEBAttrRef*> _AttrRefsRead;  // of _AttrRefs, in stream order
  KELZEBComponent* _ReuseComponent;       // not owned
  KELSysSimpleHashTable* _ReferenceTable; // not owned; set during a read
  KELZEBReference* _Reference;            // not owned: it owns us
  bool _Dirty;                            // changed since last saved
};
