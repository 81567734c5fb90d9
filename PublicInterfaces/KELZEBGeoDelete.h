// The delete operator: removes model bodies with their geometry, single
// cells of bodies, erased through the 3D sketch so that the rest of each
// body is rebuilt around the hole, and component instances and references
// of the product structure; with the body-connexity switch a body that
// fell apart is split into one body per connected piece. Every
// removal, modification and creation is logged. Owned by the caller of
// Create; runs under the undo action of the run protocol.
#pragma once

#include "KELRawCollint.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBSystem.h"

class KELBody;
class KELZEBBody;
class KELZEBGeoContainer;
class KELZEBGeoDelete;
class KELZEBGeoDeleteRollback;
class KELZEBGeoRep;
class KELZEBGeometry;
class KELZEBInstance;
class KELZEBInstancePath;
class KELZEBLog;
class KELZEBReference;
class KELZEBGeoStream;
class KELZEBSession;

class KELZEBGeoDeleteExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoDeleteExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoDeleteExt(KELTopData* iTopData);
  ~KELZEBGeoDeleteExt() override;

  // Once set, the operator hands out no replay factory.
  virtual void SetNotRecordable() { _NotRecordable = true; }

  const char* GetOperatorId() override;
  int RunOperator() override;
  bool IsUndoRedoAllowed() const override { return true; }
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;
  void WriteInput(KELPYLStream& ioStream) override;
  // On a work instance path the working form stands for the output, and
  // the replay is checked against it.
  void WriteOutput(KELPYLStream& ioStream) override;
  bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) override;
  void Dump(KELPYLOutput& ioOutput) override;

  void SetIsConnexityToBeChecked(unsigned char iCheck) { _IsConnexityToBeChecked = iCheck; }
  // Null or listed: ignored; the operator works on the body's container.
  void AddBody(KELZEBBody* iBody);
  void AddCell(KELZEBGeometry* iCell);

  // ---- product structure ----
  // An instance placed in the work instance path's last reference: listed
  // and held, S_OK; anything else (no path, another owner, an instance no
  // longer in the structure, null) the failure hook's answer for E_FAIL.
  HRESULT AddInstance(KELZEBInstance* iInstance);
  // The path's last instance, under the same rule; a path without one is
  // ignored.
  void AddInstancePath(KELZEBInstancePath* iPath);
  // The reference's systems are deleted with it: bodies as bodies, any
  // other system (soft assertion) with the reference.
  void AddReference(KELZEBReference* iReference);

  // The loader of a record made on a work instance path (its version less
  // the shift): the working form beside the record, the path and the
  // instances by name, then the fields of a record on a container. Null
  // (soft assertion) for anything that does not read back.
  static KELZEBGeoDelete* LoadOnPath(KELPYLStream& ioStream, short iVersion);

  // Partitions the cells into connected pieces: the sizes, and the cells
  // piece by piece (each piece's start first). Both empty and S_OK for one
  // piece or no cell; E_FAIL (both empty) without container or navigator,
  // or when the pieces do not cover the cells.
  static HRESULT ComputeConnexDomains(KELZEBGeoContainer* iContainer, KELListPtrKELZEBGeometry& iCells,
                                      KELRawCollint& oSizes, KELListPtrKELZEBGeometry& oCells);
  // One body per connected piece of the body: the first piece stays, each
  // other one goes to a new body with the body's data, beside it. 0 also
  // when there is nothing to split; E_FAIL when a body cannot be made.
  // The bodies made are appended to oMade when one is given.
  static HRESULT SplitIntoConnectedBodies(KELZEBGeoContainer* iContainer, KELZEBLog* iLog, KELZEBBody* iBody,
                                          KELListPtrKELZEBBody* oMade = nullptr);

  KELListPtrKELZEBBody _BodyList;          // one tagged reference held on each until the object layer deletes it
  KELListPtrKELZEBGeometry _CellList;      // no reference: their bodies are held during the run
  KELListPtrKELZEBSystem _SystemList;      // instances and references; one tagged reference held on each
  unsigned char _EraseOnlySelectedCells;   // handed to the sketch erase
  unsigned char _IsConnexityToBeChecked;   // split bodies that lost cells into connected pieces

 private:
  // What the run may change, kept for its rollback; false when something
  // of it cannot be kept.
  bool KeepForRollback(KELZEBGeoDeleteRollback& ioRollback);
  // The run's steps, once its rollback is kept; the bodies a split made
  // are appended to oMade as they are made.
  int RunSteps(KELZEBGeoContainer* iContainer, KELListPtrKELZEBBody& oMade);
  int DeleteBodies();
  int DeleteSystems();
  // The working form, the work path, the instances' names and the top data.
  void WriteStructureAndTopData(KELPYLStream& ioStream, KELZEBGeoStream& ioGeoStream);
  void HoldSystem(KELZEBSystem* iSystem);
  // One round: the cells of one sketch body erased. 1 when the run fails.
  int EraseOneBody(bool& oDone);
  void ReleaseHeldBodies(KELListPtrKELZEBBody& ioBodies);
  // Cells whose body is listed whole leave the cell list.
  void DropCellsOfListedBodies();

  bool _NotRecordable;
  KELZEBSession* _ReplaySession = nullptr;  // one reference held: the structure a record was loaded on
  bool _Changed;  // the run changed the model: a later failure must be taken back
};

class KELZEBGeoDelete : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container or path.
  static KELZEBGeoDelete* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoDelete* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  // Deletes the model body that mirrors the modeller body (nothing when
  // none does), logged in the log when one is given.
  static void DeleteZEBBody(KELZEBGeoContainer* iContainer, KELBody* iBody, KELZEBLog* iLog);
  static const KELString* GetDefaultOperatorId();

  virtual void SetEraseOnlySelectedCells(unsigned char iOnly);
  virtual void AddBody(KELZEBBody* iBody);
  virtual void AddCell(KELZEBGeometry* iCell);
  // A body is added as a body; a mesh is refused (soft assertion); any
  // other rep is ignored.
  void AddGeoRep(KELZEBGeoRep* iRep);
  HRESULT AddInstance(KELZEBInstance* iInstance);
  void AddInstancePath(KELZEBInstancePath* iPath);
  void AddReference(KELZEBReference* iReference);

  KELZEBGeoDeleteExt* GetDeleteExt() const { return static_cast<KELZEBGeoDeleteExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoDelete(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoDeleteExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoDelete(KELTopData* iTopData, KELZEBGeoDeleteExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the delete.
extern "C" KELZEBGeoDelete* KELLoadKELZEBGeoDelete(KELPYLStream& ioStream, short iUnused, short iVersion);
