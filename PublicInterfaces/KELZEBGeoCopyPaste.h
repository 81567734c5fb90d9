// The paste operator: pastes an extract data (usually the clipboard's) into
// a geometric container or instance path: a reference becomes a new
// instance, extracted objects are copied with the data's paste
// transformation, and with merging asked each pasted body is merged into
// the body of the target face and the faces the pasted cut encloses are
// deleted. Never recorded, not undoable by the framework. Owned by the
// caller of Create; the implementation holds one reference on the data and
// one on each instance path of its results until they are taken.
#pragma once

#include <vector>

#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBObject.h"

class KELBody;
class KELCell;
class KELPYLJournalList;
class KELZEBReference;
class KELMathTransformation;
class KELZEBBody;
class KELZEBComponent;
class KELZEBGeoDeleteRollback;
class KELZEBGeoExtractData;
class KELZEBInstancePath;
class KELZEBPSContainer;

class KELZEBGeoCopyPasteExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoCopyPasteExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoCopyPasteExt(KELTopData* iTopData);

  // Writes nothing: the operator is never recorded.
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  const char* GetOperatorId() override;
  int RunOperator() override;
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;

  // The same data again does nothing; null is reported and ignored; another
  // data is reported and replaces the first.
  void SetExtractData(KELZEBGeoExtractData* iData);
  // The results, once: the caller takes over the instance paths.
  void GetObjectList(KELListPtrKELZEBObject& oObjects);
  void MergeGeometry() { _IsMergeActivated = 1; }
  // A component of another container is reported and still taken.
  void SetHostComponent(KELZEBComponent* iComponent);

  KELZEBGeoExtractData* GetExtractData() const { return _ExtractData; }
  KELZEBComponent* GetHostComponent() const { return _HostComponent; }
  unsigned char IsMergeActivated() const { return _IsMergeActivated; }

  // Inner loops of the face (the loops beyond its outer one): a face with
  // a hole is never taken for deletion by the sewing.
  static int GetNbInnerDomains(KELCell* iFace);

 protected:
  ~KELZEBGeoCopyPasteExt() override;

 private:
  // Everything a run needs between its steps.
  struct KELPasteRun;
  int Prepare(KELPasteRun& ioRun);
  int PasteReference(KELPasteRun& ioRun);
  int PasteObjects(KELPasteRun& ioRun);
  int MergeStep(KELPasteRun& ioRun);
  // The faces of the merged body the pasted cut encloses, as geometries of
  // the target body to delete.
  void Sew(KELPasteRun& ioRun, KELPYLJournalList* iJournal, const std::vector<KELCell*>& iPasted,
           KELListPtrKELZEBGeometry& oToDelete);
  // The reference of another structure moved into the target one; the
  // objects moved logged new. 1 on failure.
  int TransferReference(KELPasteRun& ioRun, KELZEBReference* iReference);
  void ReleaseResults();
  void AppendResult(KELZEBObject* iObject) { _Results.Append(iObject); }

  KELZEBGeoExtractData* _ExtractData;  // one reference held
  KELListPtrKELZEBObject _Results;      // new instance paths (one reference each) and bodies
  KELZEBComponent* _HostComponent;      // not referenced
  unsigned char _IsMergeActivated;
};

class KELZEBGeoCopyPaste : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container or path, or a path the
  // operator cannot work in.
  static KELZEBGeoCopyPaste* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoCopyPaste* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void SetExtractData(KELZEBGeoExtractData* iData);
  virtual void GetObjectList(KELListPtrKELZEBObject& oObjects);
  virtual void MergeGeometry();
  virtual void SetHostComponent(KELZEBComponent* iComponent);

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();
  KELZEBGeoCopyPasteExt* GetCopyPasteExt() const { return static_cast<KELZEBGeoCopyPasteExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoCopyPaste(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCopyPasteExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoCopyPaste(KELTopData* iTopData, KELZEBGeoCopyPasteExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};
