#include "KEL3DSkOperator.h"

#include <new>

#include "KEL3DSkContainer.h"
#include "KELFatal.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELZEBGeoContainer.h"

KEL3DSkOperator::KEL3DSkOperator(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody)
    : _Container(iContainer),
      _Body(iBody),
      _Result(nullptr),
      _Journal(nullptr),
      _VisualizationMode(1),
      _SavedOperationType(-1),
      _ExportDiagnostic(KEL3DSkNotExported) {}

KEL3DSkOperator::~KEL3DSkOperator() {
  _Container = nullptr;
  _Body = nullptr;
  _Result = nullptr;
  _Journal = nullptr;
}

void KEL3DSkOperator::GetExportedBodies(KELListPtrKEL3DSkBody& oBodies) const {
  if (oBodies.Size() != 0) KELPYLNULL();
  oBodies.Append(_ExportedBodies);
}

void KEL3DSkOperator::AddExportedBody(KEL3DSkBody* iBody) {
  if (iBody && !_ExportedBodies.Locate(iBody, 1)) _ExportedBodies.Append(iBody);
}

void KEL3DSkOperator::AddExportedBodies(KELListPtrKEL3DSkBody& iBodies) {
  for (int i = 1; i <= iBodies.Size(); ++i) AddExportedBody(iBodies[i]);
}

KELPYLJournalList* KEL3DSkOperator::GetJournalList(unsigned char iGive) {
  KELPYLJournalList* journal = _Journal;
  if (!journal) KELPYLNULL();
  if (iGive) _Journal = nullptr;
  return journal;
}

KELPYLJournalList* KEL3DSkOperator::InitJournalList() {
  if (!_Journal) _Journal = new (std::nothrow) KELPYLJournalList(nullptr);
  if (!_Journal) KELPYLNULL();
  return _Journal;
}

void KEL3DSkOperator::DeleteJournalList() {
  delete _Journal;
  _Journal = nullptr;
}

const KELTolerance& KEL3DSkOperator::GetToleranceObject() const {
  if (!_Container) KELFatalError("AssertionFailed:_Container", "KEL3DSkOperator", __LINE__);
  KELZEBGeoContainer* geo = _Container->GetZEBGeoContainer();
  if (!geo) KELFatalError("AssertionFailed:GeoCont", "KEL3DSkOperator", __LINE__);
  return geo->GetToleranceObject();
}

namespace {
KELZEBGeoContainer* GeoOf(KEL3DSkContainer* iContainer) {
  KELZEBGeoContainer* geo = iContainer ? iContainer->GetZEBGeoContainer() : nullptr;
  if (!geo) KELPYLNULL();
  return geo;
}
}  // namespace

double KEL3DSkOperator::GetDistanceTolerance() const {
  KELZEBGeoContainer* geo = GeoOf(_Container);
  return geo ? geo->GetDistanceTolerance() : 0.0;
}
double KEL3DSkOperator::GetAngleTolerance() const {
  KELZEBGeoContainer* geo = GeoOf(_Container);
  return geo ? geo->GetAngleTolerance() : 0.0;
}
double KEL3DSkOperator::GetEpsgForLengthTest() const {
  KELZEBGeoContainer* geo = GeoOf(_Container);
  return geo ? geo->GetEpsgForLengthTest() : 0.0;
}
double KEL3DSkOperator::GetLargeEpsgForLengthTest() const {
  KELZEBGeoContainer* geo = GeoOf(_Container);
  return geo ? geo->GetLargeEpsgForLengthTest() : 0.0;
}
