// The model system (object type 19) that mirrors one modeller body: one
// use held on the modeller body and one geometry atom per cell of dimension
// below 3. Owned by the container or component listing it; owns its atoms.
#pragma once

#include "KELZEBGeoRep.h"

class KELBody;
class KELGeometry;
class KELPYLHashTableWithAssoc;
class KELPYLJournalList;
class KELZEBGeometry;
class KELZEBLog;
class KELMathTransformation;

class KELZEBBody : public KELZEBGeoRep {
  KELDeclareClass
 public:
  // A new body of the container, named "ZEBBody_<tag>", not yet a system of
  // it; null (after a soft assertion) for a null container.
  static KELZEBBody* Create(KELZEBGeoContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override;
  void Dump(std::ostream* iStream) override;
  // Four lines, each after "|    " repeated iDepth times.
  void Dump(std::ostream* iStream, int iDepth);
  KELZEBObjectType GetType() const override { return ZEBBodyType; }
  void ReleaseData() override;
  const char* GetTypeName() const override { return "ZEBBody"; }
  KELZEBAttribute* CreateAttribute(KELZEBAttributeType iType) override;
  void CopyAllData(KELZEBObject* iOther, KELZEBCopy* iCopy, int iMode) override;
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override;
  void IdenticalDataCopy(KELZEBObject* iOther) override;
  void UndoRedoDataSwapping(KELZEBObject* iOther, int iEvent) override;
  void SwapUndoData(KELZEBObject* iOther) override;
  void AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const override;
  bool Compare(KELZEBObject* iOther) override;
  // Header, atoms and ports; the modeller body and cells travel in the
  // stream's linked objects, in the order GetLinkedGeometry adds them.
  HRESULT Stream(KELZEBSysStream* iStream) override;
  HRESULT UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;
  void GetLinkedGeometry(KELZEBSysStream* iStream) override;
  // S_OK, or E_FAIL when a cell and its atom do not mirror each other.
  virtual HRESULT CheckUp(int iMode);

  KELBody* GetPYLBody() const { return _PYLBody; }
  void SetPYLBody(KELBody* iBody, int iMode);
  // The geometry atom of this body that wraps the modeller geometry.
  KELZEBGeometry* FindGeometry(KELGeometry* iGeometry);
  void ReverseLinkActivation();
  // Returns whether reverse links are still on.
  bool ReverseLinkDeactivation();
  int GetReverseLinkCounter() const { return _ReverseLinks; }
  // Number of entries of the reverse-link table; -1 without table.
  int GetReverseLinkTableSize() const;
  void LocalDataCopy(KELZEBBody* iOther);
  // The atoms changed hands: the reverse table is rebuilt on the next lookup.
  void ForgetReverseTable();

  // Follows a modelling operation to its new modeller body (journal and log
  // may be null).
  void Update(KELBody* iNewBody, KELPYLJournalList* iJournal, KELZEBLog* iLog);
  // Composes a move into the texture of the body and of each of its atoms;
  // nothing for the identity.
  using KELZEBObject::UpdateTexturePosition;
  void UpdateTexturePosition(KELMathTransformation& iTransformation);

 protected:
  explicit KELZEBBody(KELZEBGeoContainer* iContainer);
  ~KELZEBBody() override;

 private:
  void ReverseLinkCreation();
  void CleanUp();
  void TakeBodyOf(KELZEBObject* iOther);

  KELBody* _PYLBody;                      // one use held while set
  int _ReverseLinks;                      // 0 off; <0 on, table not built; >0 on and built
  KELPYLHashTableWithAssoc* _ReverseTable;  // owned; modeller geometry -> atom
};
