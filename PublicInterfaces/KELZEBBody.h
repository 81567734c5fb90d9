// The model system (object type 19) that mirrors one modeller body: one
// use held on the modeller body and one geometry atom per cell of dimension
// below 3. Owned by the container or component listing it; owns its atoms.
#pragma once

#include <memory>
#include <vector>

#include "KELZEBGeoRep.h"

class KELBody;
class KELCell;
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

  // Number of atoms the body keeps indexed by cell between updates that
  // follow bodies started from its own; -1 without index.
  int GetNbIndexedAtoms() const;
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

  // ---- following a body started from the mirrored one ----
  // The atoms by cell, kept between updates while nothing else changes the
  // atoms or the modeller body: with a new body started from ours, the
  // update needs to visit only the cells that came and went.
  struct KELAtomIndex;
  // With a new body started from the mirrored one and every atom wrapping
  // its own cell of it: the new cells the update must visit (in the new
  // body's order) and the atoms it must visit (last to first). False, and
  // the whole body must be walked, otherwise.
  bool SelectChangedCells(KELBody* iNewBody, KELPYLJournalList* iJournal, int iLastRequest,
                          std::vector<KELCell*>& oNewCells, std::vector<KELZEBAtom*>& oOldAtoms);
  // Before the handed atoms are deleted: the index follows the atoms that
  // stay (the visited ones and the new ones) to their cells.
  void FollowAtoms(KELBody* iNewBody, const std::vector<KELZEBGeometry*>& iNewAtoms,
                   const std::vector<KELZEBGeometry*>& iHanded);
  // After the update: the index is kept when it mirrors the new body.
  void KeepAtomIndex();
  void ForgetAtomIndex();
  // ---- end of following a body started from the mirrored one ----

  KELBody* _PYLBody;                      // one use held while set
  int _ReverseLinks;                      // 0 off; <0 on, table not built; >0 on and built
  KELPYLHashTableWithAssoc* _ReverseTable;  // owned; modeller geometry -> atom
  std::unique_ptr<KELAtomIndex> _AtomIndex;  // null until an update wants it
};
