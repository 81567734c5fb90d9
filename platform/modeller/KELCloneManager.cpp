/*
 * Collects objects with Add, gives each an image in Run and then reports the copied cells to the
 * journal. The transformer holds the pairs of object and image, so images supplied beforehand and
 * images made here are found by the same lookup. Add must come before Run, and ReadImage gives the
 * results afterwards. Status and missing count are members that a caller may also set directly.
 */
#include "KELCloneManager.h"

#include <set>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELError.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELGeoTransformer.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurface.h"

namespace {
// The kinds a manager copies, and the kind an image must share with its
// object; 0 for any other object.
unsigned int CopiedKind(const KELIPYLObject* iObject) {
  // The first kind that matches wins, so an object answering to several of these codes is classed
  // by the earliest one.
  for (unsigned int kind : {KELPYLTypeCode::Body, KELPYLTypeCode::Cell, KELPYLTypeCode::Domain,
                            KELPYLTypeCode::PCurve, KELPYLTypeCode::Curve, KELPYLTypeCode::Surface,
                            KELPYLTypeCode::AnyPoint})
    if (iObject->IsATypeOf(kind)) return kind;
  return 0;
}
}  // namespace

KELCloneManager::KELCloneManager(KELGeoFactory* iFactory, int iMode, KELSoftwareConfiguration* iConfiguration)
    : KELCloneManager(KELMathTransformation(), iFactory, iMode, KELTopData(iConfiguration)) {}

KELCloneManager::KELCloneManager(KELGeoFactory* iFactory, int iMode, const KELTopData& iTopData)
    : KELCloneManager(KELMathTransformation(), iFactory, iMode, iTopData) {}

KELCloneManager::KELCloneManager(const KELMathTransformation& iTransformation, KELGeoFactory* iFactory, int iMode,
                                 const KELTopData& iTopData)
    : _Factory(iFactory),
      _Mode(iMode),
      _TopData(iTopData),
      _Transformer(std::make_unique<KELGeoTransformer>(iTransformation, iFactory)),
      _NoCheck(false),
      _Status(0),
      _Missing(0) {
  if (!iFactory) KELPYLNULL();
  // The manager holds its own reference for its whole life, released in the destructor. The
  // shorter constructors delegate to this one, so it is taken once.
  if (_TopData.GetSoftwareConfiguration()) _TopData.GetSoftwareConfiguration()->AddRef();
}

KELCloneManager::~KELCloneManager() {
  if (_TopData.GetSoftwareConfiguration()) _TopData.GetSoftwareConfiguration()->Release();
}

void KELCloneManager::SetResultStatus(int iStatus, int iMissing) {
  _Status = iStatus;
  _Missing = iMissing;
}

void KELCloneManager::GetResultStatus(int& oStatus, int& oMissing) const {
  oStatus = _Status;
  oMissing = _Missing;
}

bool KELCloneManager::Add(KELIPYLObject* iObject, KELIPYLObject* iImage) {
  if (!iObject) {
    KELPYLNULL();
    return false;
  }
  if (!_NoCheck) {
    // An invalid object gets kind 0, the same as a kind that is not copied, and both are refused
    // below.
    const unsigned int kind = KELPYLValidObject(iObject, KELPYLAnyObject, nullptr, 0) ? CopiedKind(iObject) : 0;
    // No image is fine, as Run will make one. A given image is checked against the manager's
    // factory and must be of the object's kind, so a curve cannot stand for a surface.
    const bool imageFits = !iImage || (KELPYLValidObject(iImage, KELPYLAnyObject, _Factory, 0) &&
                                       CopiedKind(iImage) == kind && iImage->IsATypeOf(KELPYLTypeCode::Body) ==
                                                                         iObject->IsATypeOf(KELPYLTypeCode::Body));
    if (!kind || !imageFits || !_Factory) {
      KELPYLNULL();
      return false;
    }
  }
  _Added.push_back(iObject);
  // Registered before Run, so that MakeImage finds this image and makes no copy of the object.
  if (iImage) _Transformer->SetImage(iObject, iImage);
  return true;
}

KELIPYLObject* KELCloneManager::MakeImage(KELIPYLObject* iObject) {
  // Tested before the lookup, so a transformation that is no similitude raises the error even for
  // an object that already has an image.
  if (!_Transformer->IsSimilitude()) KELThrow(KELTopOpInError("KELGeometricObjects", "TransfoNotSimilitude"));
  if (KELIPYLObject* image = _Transformer->GetImage(iObject)) return image;
  return _Transformer->MakeImage(iObject);
}

int KELCloneManager::Run() {
  _Missing = 0;
  // An object without an image does not stop the run: with three objects and one failure the other
  // two still get theirs, _Missing is 1 and the status is 1.
  for (KELIPYLObject* object : _Added)
    if (!MakeImage(object)) ++_Missing;
  _Status = _Missing ? 1 : 0;
  // Failed once the images are made: the caller cleans them up.
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) _Status = 1;
  // Also done when the status is 1, so the cells that did get an image are still reported.
  ReportCells();
  return _Status;
}

void KELCloneManager::ReportCells() const {
  KELPYLJournalList* journal = _TopData.GetJournal();
  if (!journal) return;
  // A cell shared by two added bodies, or added on its own as well, is reported once.
  std::set<const KELIPYLObject*> reported;
  auto report = [&](KELCell* iCell) {
    KELIPYLObject* image = _Transformer->GetImage(iCell);
    // A cell that is its own image was not copied and gives no entry.
    if (image && image != iCell && reported.insert(iCell).second) journal->Report(23, {iCell}, {image}, nullptr);
  };
  for (KELIPYLObject* object : _Added) {
    // A body is reported through its cells of all dimensions; added objects that are neither body
    // nor cell give no entry.
    if (auto* body = dynamic_cast<KELBody*>(object)) {
      std::vector<KELCell*> cells;
      body->GetAllCells(-1, cells);
      for (KELCell* cell : cells) report(cell);
    } else if (auto* cell = dynamic_cast<KELCell*>(object)) {
      report(cell);
    }
  }
}

KELIPYLObject* KELCloneManager::ReadImage(KELIPYLObject* iObject) const {
  if (!iObject) {
    KELPYLNULL();
    return nullptr;
  }
  // Looks up only: an object not yet copied is not copied by asking for its image.
  return _Transformer->GetImage(iObject);
}
