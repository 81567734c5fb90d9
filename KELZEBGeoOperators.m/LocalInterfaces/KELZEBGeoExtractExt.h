// The implementation of the extract operator: it sorts the selection into
// whole bodies, partial bodies and instance paths and fills an extract data
// with them; its partial modeller body computation is shared with copy,
// paste and deletion. Reference counted through its facade; it holds one
// reference on the data until the data is handed out.
#pragma once

#include <vector>

#include "KELRawCollint.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELCell.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBObject.h"

class KELBody;
class KELZEBGeoExtractData;
class KELZEBInstancePath;

class KELZEBGeoExtractExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoExtractExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoExtractExt(KELTopData* iTopData);

  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  const char* GetOperatorId() override;
  int RunOperator() override;

  void SetObjectList(KELListPtrKELZEBObject& iObjects);
  void DoNotDuplicate() { _DoNotDuplicateMode = true; }
  bool IsDoNotDuplicateMode() const { return _DoNotDuplicateMode; }
  // The data of the run, or null; the caller takes over the reference.
  KELZEBGeoExtractData* GetExtractData();

  const KELListPtrKELZEBObject& GetObjectsToExtract() const { return _ListOfZEBObjectToExtract; }
  const std::vector<KELZEBInstancePath*>& GetInstancePathsToExtract() const { return _ListOfZEBInstancePathToExtract; }
  const KELListPtrKELZEBBody& GetBodies() const { return _Bodies; }
  const KELRawCollint& GetSelectionKinds() const { return _SelectionKinds; }

  // A new modeller body of the picked cells of the body (its faces as
  // domains, then the picked edges and vertices not in them). The body
  // itself when nothing is picked; null (soft assertion) for a null body or
  // when no factory can be had. Each given output is emptied first: the
  // faces of the body bordering the picked region, the flat (edge, face)
  // pairs along it with one side value per pair, and the same for the
  // picked faces along the region's edges.
  static KELBody* ComputePartialPYLBody(KELBody* iBody, KELListPtrKELCell& iSelection,
                                        KELListPtrKELCell* oFacesLeft, KELListPtrKELCell* oPairsLeft,
                                        KELRawCollint* oSides, KELListPtrKELCell* oFacesTaken,
                                        KELListPtrKELCell* oPairsTaken);

 protected:
  ~KELZEBGeoExtractExt() override;

 private:
  // One body of the selection into the data: 0, or 1 when it cannot be.
  int ExtractBody(int iBody, std::vector<KELZEBBody*>& ioCopies);
  void ReleaseExtractData();

  KELRawCollint _SelectionKinds;                      // 1 whole, 2 some cells; one per body
  KELListPtrKELZEBObject _ListOfZEBObjectToExtract;   // bodies and geometries, in order
  KELListPtrKELZEBBody _Bodies;                       // bodies the selection touches
  std::vector<KELZEBInstancePath*> _ListOfZEBInstancePathToExtract;  // not referenced
  std::vector<KELListPtrKELZEBGeometry> _GeometriesPerBody;          // empty for a whole body
  KELZEBGeoExtractData* _ExtractData;  // one reference held until handed out
  bool _DoNotDuplicateMode;            // recorded and dumped; the run does not read it
  bool _DataHandedOut;
};
