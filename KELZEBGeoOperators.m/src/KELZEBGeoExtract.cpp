/*
 * Extracts a selection of bodies, geometries and instance paths into an extract data object for a
 * later paste. SetObjectList sorts the selection and groups the geometries by body; RunOperator
 * then takes the bodies one by one through ExtractBody and adds the instance paths last. A body
 * whose computed partial result is itself is listed as it is, while a true part becomes a new copy
 * together with the seam it was cut along. The data belongs to the extension until GetExtractData
 * hands it to the caller. Writing and loading use the same order of fields, so both ends must
 * change together.
 */
#include "KELZEBGeoExtract.h"

#include <memory>

#include "KELBody.h"
#include "KELCell.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBCopy.h"
#include "KELZEBDelete.h"
#include "KELGeoFactory.h"
#include "KELError.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoExtractExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoListAnalyser.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBSysUtilities.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr const char* KELTimer = "KELZEBGeoExtractExt::SetObjectList";
constexpr const char* KELMoveHolder = "KELZEBGeoExtractExt::RunOperator";
constexpr int KELTimerLevel = 2;
constexpr int KELRunFailed = 1;
}  // namespace

KELZEBGeoExtractExt::KELZEBGeoExtractExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData), _ExtractData(nullptr), _DoNotDuplicateMode(false),
      _DataHandedOut(false) {}

KELZEBGeoExtractExt::KELZEBGeoExtractExt(KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iTopData), _ExtractData(nullptr), _DoNotDuplicateMode(false), _DataHandedOut(false) {}

KELZEBGeoExtractExt::~KELZEBGeoExtractExt() { ReleaseExtractData(); }

// Frees the data only while nobody has received it; after GetExtractData it is the caller's to
// release. The pointer is forgotten either way, so the next run starts on a new object.
void KELZEBGeoExtractExt::ReleaseExtractData() {
  if (_ExtractData && !_DataHandedOut) KELZEBGeoExtractData::Release(_ExtractData);
  _ExtractData = nullptr;
  _DataHandedOut = false;
}

const char* KELZEBGeoExtractExt::GetOperatorId() { return KELZEBGeoExtract::GetDefaultOperatorId()->CastToCharPtr(); }

KELZEBGeoExtractData* KELZEBGeoExtractExt::GetExtractData() {
  // Ownership passes with the first call that returns data. A call made before a run returns null
  // and changes nothing.
  if (_ExtractData) _DataHandedOut = true;
  return _ExtractData;
}

// Replaces the selection. Entries are sorted by type: paths go to one list, geometries and bodies
// to the other, and further types are dropped without a report. For example, a path, a body and a
// null give one entry in each list and one report for the null.
void KELZEBGeoExtractExt::SetObjectList(KELListPtrKELZEBObject& iObjects) {
  KELZEBSysUtilities::Reset_ZEB_Timer(KELTimer, KELTimerLevel);
  _ListOfZEBObjectToExtract.RemoveAll(KELCollec::KeepAllocation);
  _ListOfZEBInstancePathToExtract.clear();
  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Extract_Activated();
  KELPYLOutput& trace = KELPYLOutput::GetOut();
  for (int i = 1; i <= iObjects.Size(); ++i) {
    KELZEBObject* object = iObjects[i];
    if (!object) {
      KELPYLNULL();
      continue;
    }
    const KELZEBObjectType type = object->GetType();
    if (type == ZEBInstancePathType) {
      _ListOfZEBInstancePathToExtract.push_back(static_cast<KELZEBInstancePath*>(object));
      if (debug)
        trace << " KELZEBGeoExtractExt::SetObjectList ZEBObject[" << i << "]=KELZEBInstancePath Tag= "
              << object->GetTag() << "\n";
    } else if (type == ZEBGeometryType || type == ZEBBodyType) {
      KELIPYLObject* pyl = type == ZEBGeometryType ? static_cast<KELIPYLObject*>(static_cast<KELZEBGeometry*>(object)->GetPYLCell())
                                                   : static_cast<KELZEBBody*>(object)->GetPYLBody();
      // An object without its modeller counterpart is reported but still listed; ExtractBody turns
      // down a body in that state.
      if (!pyl) KELPYLNULL();
      _ListOfZEBObjectToExtract.Append(object);
      if (debug && pyl)
        trace << " KELZEBGeoExtractExt::SetObjectList PYLCell[" << i << "]=" << pyl->GetTypeName()
              << " Tag= " << pyl->GetPersistentTag() << "\n";
    }
  }
  if (_ListOfZEBObjectToExtract.Size() > 0) {
    _Bodies.RemoveAll(KELCollec::KeepAllocation);
    _SelectionKinds.Size(0);
    _GeometriesPerBody.clear();
    std::unique_ptr<KELZEBGeoListAnalyser> analyser(KELZEBGeoListAnalyser::Create(GetZEBGeoContainer()));
    if (!analyser) {
      KELPYLNULL();
    } else {
      analyser->SetObjects(_ListOfZEBObjectToExtract);
      analyser->Run();
      analyser->GetBodies(_Bodies);
      // The vector counts from 0 and the body list from 1, hence the j - 1 below. The slot of a
      // wholly selected body stays empty.
      _GeometriesPerBody.resize(static_cast<size_t>(_Bodies.Size()));
      for (int j = 1; j <= _Bodies.Size(); ++j) {
        if (analyser->AreAllGeometriesOfBodyInList(j)) {
          // Kind 1 is a body selected whole, kind 2 a body selected in part. With two bodies of
          // which only the first is complete, the kinds are 1, 2 and only the second slot receives
          // geometries.
          _SelectionKinds.Append(1);
        } else {
          analyser->GetGeometriesOfBody(j, _GeometriesPerBody[static_cast<size_t>(j - 1)]);
          _SelectionKinds.Append(2);
        }
      }
    }
  }
  KELZEBSysUtilities::Print_ZEB_Timer(KELTimer, KELTimerLevel);
}

// Handles one body, counted from 1, and adds its result to the extract data. Each copy made is
// also reported through ioCopies, so that the run can take it back if a later body fails. Returns
// 0 on success.
int KELZEBGeoExtractExt::ExtractBody(int iBody, std::vector<KELZEBBody*>& ioCopies) {
  KELZEBBody* body = _Bodies[iBody];
  if (!body || !body->GetPYLBody()) return KELPYLNULL(), KELRunFailed;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELListPtrKELCell selection, facesLeft, pairsLeft;
  KELRawCollint sides;
  KELZEBGeoIntUtilities::GetPYLCellList(_GeometriesPerBody[static_cast<size_t>(iBody - 1)], selection);
  // Besides the partial body this yields the faces left behind, the edge and face pairs along the
  // cut and the side of each edge; AddInterface stores them as the seam.
  KELBody* partial = ComputePartialPYLBody(body->GetPYLBody(), selection, &facesLeft, &pairsLeft, &sides, nullptr,
                                           nullptr);
  if (!partial) return KELPYLNULL(), KELRunFailed;
  if (partial == body->GetPYLBody()) {
    // Nothing was cut off, so the original itself is listed, flagged 0: the data must not delete
    // it.
    _ExtractData->AddZEBObjectToList(body, 0);
  } else {
    // The container is needed just for making a copy, so its absence does not matter to a body
    // taken whole.
    if (!container) return KELPYLNULL(), KELRunFailed;
    std::unique_ptr<KELZEBCopy> copier(KELZEBCopy::Create(container, body));
    KELZEBSystem* result = nullptr;
    if (copier) {
      copier->SetZEBLog(nullptr);
      copier->Run();
      result = copier->GetResultingSystem();
    }
    copier.reset();
    // The type test must come before the cast: the copier returns a general system.
    if (!result || result->GetType() != ZEBBodyType) return KELPYLNULL(), KELRunFailed;
    auto* copy = static_cast<KELZEBBody*>(result);
    // Recorded before the steps that may still fail or throw; a copy missing from this list would
    // stay in the model after a failed run.
    ioCopies.push_back(copy);
    // The copy leaves the component it was made in for the top level; it
    // is held meanwhile so that the move cannot free it.
    copy->AddRef(KELMoveHolder);
    if (KELZEBComponent* owner = copy->GetOwnerComponent()) owner->RemoveSystem(copy);
    container->AddSystem(copy, 0);
    copy->Release(KELMoveHolder);
    // Flagged 1: the extract data owns the copy and deletes it when its contents are released.
    _ExtractData->AddZEBObjectToList(copy, 1);
    copy->SetPYLBody(partial, 0);
    copy->Update(partial, nullptr, nullptr);
    // This comes after the update because the seam edges are looked up in the copy by their
    // modeller cells, which belong to the partial body.
    _ExtractData->AddInterface(body, facesLeft, copy, pairsLeft, sides);
  }
  SetResultForPYLReplay(partial);
  return 0;
}

// Builds new extract data from the prepared selection. An empty selection fails without a report,
// and when both containers exist the product structure is the one the data is made on.
int KELZEBGeoExtractExt::RunOperator() {
  ReleaseExtractData();
  if (_Bodies.Size() == 0 && _ListOfZEBInstancePathToExtract.empty()) return KELRunFailed;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELZEBPSContainer* structure = GetPSContainer();
  if (!container && !structure) return KELPYLNULL(), KELRunFailed;
  _ExtractData = structure ? KELZEBGeoExtractData::Create(structure, KELZEBGeoExtractData::ExtractedObjects)
                           : KELZEBGeoExtractData::Create(container);
  if (!_ExtractData) return KELPYLNULL(), KELRunFailed;
  // A failure part-way keeps the data made so far for its owner, but not
  // the copies of this run: the model is left as it was, its tags and
  // factories too.
  std::vector<KELZEBBody*> copies;
  // The last factory tag and the tag counter are read before any copy is made; discard goes back
  // to these two marks.
  KELGeoFactory* factory = container ? container->GetImplicitGeoFactory() : nullptr;
  const int mark = factory ? factory->GetLastTag() : 0;
  const int tags = container ? container->GetTagCounter() : 0;
  // Undoes the copies of this run. The data forgets its owned objects first, otherwise it would
  // later delete copies that are already gone. The copies are then deleted newest first, and the
  // factory and the tag counter go back last, once nothing uses the newer items. If the counter
  // stood at 40 and two copies raised it to 55, it ends at 40 again.
  auto discard = [&] {
    _ExtractData->ForgetOwnedObjects();
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
      // A copy that is in no container has nothing to be deleted from and is passed over.
      if (!(*it)->GetContainer()) continue;
      std::unique_ptr<KELZEBDelete> remover(KELZEBDelete::Create((*it)->GetContainer()));
      if (!remover) continue;
      remover->AddSystem(*it, 0);
      remover->Run();
    }
    if (factory) factory->RemoveUnusedNewerThan(mark, true);
    if (container) container->SetTagCounter(tags);
  };
  // A return code and an exception both lead to discard; the exception is then passed on. The
  // instance paths are added with flag 0, so they are not the data's to delete.
  KELTry {
    for (int j = 1; j <= _Bodies.Size(); ++j)
      if (ExtractBody(j, copies) != 0) {
        discard();
        return KELRunFailed;
      }
    for (KELZEBInstancePath* path : _ListOfZEBInstancePathToExtract) _ExtractData->AddZEBObjectToList(path, 0);
    if (_Bodies.Size() > 0) KELZEBGeoIntUtilities::CheckUp(container, nullptr);
  }
  KELCatchOthers {
    discard();
    KELRethrow;
  }
  KELEndTry
  return 0;
}

// The loader reads these fields back in the same order: container and top data, the flag, the
// object list.
void KELZEBGeoExtractExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
  ioStream.WriteBoolean(_DoNotDuplicateMode, "");
  // Works on a copy, so the paths are not added to the member list. They follow the other objects,
  // so a selection of path, body is written as body, path; SetObjectList sorts them apart again on
  // loading.
  KELListPtrKELZEBObject objects(_ListOfZEBObjectToExtract);
  for (KELZEBInstancePath* path : _ListOfZEBInstancePathToExtract) objects.Append(path);
  geoStream.WriteListOfZEBObject(objects);
}

void KELZEBGeoExtractExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _ListOfZEBObjectToExtract informations \n";
  ioOutput << "   _ListOfZEBObjectToExtract.Size()= " << _ListOfZEBObjectToExtract.Size() << "\n";
  for (int i = 1; i <= _ListOfZEBObjectToExtract.Size(); ++i) {
    ioOutput << "   _ListOfZEBObjectToExtract[" << i << "]: ";
    if (KELZEBObject* object = _ListOfZEBObjectToExtract[i]) object->Dump(&ioOutput.Stream());
    else ioOutput << " \n";
  }
  ioOutput << KELDashes;
  ioOutput << "   _ListOfZEBInstancePathToExtract informations \n";
  ioOutput << "   _ListOfZEBInstancePathToExtract.Size()= " << _ListOfZEBInstancePathToExtract.size() << "\n";
  for (size_t i = 0; i < _ListOfZEBInstancePathToExtract.size(); ++i) {
    // Printed from 1, like the object list above, although the vector counts from 0.
    ioOutput << "   _ListOfZEBInstancePathToExtract[" << i + 1 << "]: ";
    if (KELZEBInstancePath* path = _ListOfZEBInstancePathToExtract[i]) path->Dump(&ioOutput.Stream());
    else ioOutput << " \n";
  }
  ioOutput << KELDashes;
  ioOutput << "   _DoNotDuplicateMode= " << (_DoNotDuplicateMode ? 1 : 0) << " \n" << KELDashes;
}

// ---- facade ----

KELZEBGeoExtract::KELZEBGeoExtract(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoExtractExt* iExt)
    : KELZEBGeoOperator(iContainer, iTopData, iExt) {
  // RunOperator makes its own check-up call once bodies have been extracted.
  SetCheckupSetting(0);
}

KELZEBGeoExtract::KELZEBGeoExtract(KELTopData* iTopData, KELZEBGeoExtractExt* iExt)
    : KELZEBGeoOperator(iTopData, iExt) {
  SetCheckupSetting(0);
}

const KELMetaClass* KELZEBGeoExtract::MetaObject() {
  // Built on the first call. The parent's meta object is an argument, so it exists before this
  // one.
  static const KELMetaClass meta("KELZEBGeoExtract", KELZEBGeoOperator::MetaObject(), "KELZEBGeoOperators");
  return &meta;
}

const KELMetaClass* KELZEBGeoExtract::GetMetaObject() const { return MetaObject(); }

// The cast holds because both constructors accept only an extension of this type.
KELZEBGeoExtractExt* KELZEBGeoExtract::GetExtractExt() const { return static_cast<KELZEBGeoExtractExt*>(GetExt()); }

KELZEBGeoExtract* KELZEBGeoExtract::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoExtract, KELZEBGeoExtractExt>(iContainer, iTopData);
}

KELZEBGeoExtract* KELZEBGeoExtract::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoExtract, KELZEBGeoExtractExt>(iPath, iTopData);
}

const KELString* KELZEBGeoExtract::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoExtract");
  return &id;
}

void KELZEBGeoExtract::SetObjectList(KELListPtrKELZEBObject& iObjects) { GetExtractExt()->SetObjectList(iObjects); }

void KELZEBGeoExtract::DoNotDuplicate() { GetExtractExt()->DoNotDuplicate(); }

KELZEBGeoExtractData* KELZEBGeoExtract::GetExtractData() { return GetExtractExt()->GetExtractData(); }

// Rebuilds the operator from what WriteInput wrote and returns null when the reading fails or
// yields no container. The two short arguments are ignored.
extern "C" KELZEBGeoExtract* KELLoadKELZEBGeoExtract(KELPYLStream& ioStream, short, short) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  bool doNotDuplicate = false;
  ioStream.ReadBoolean(doNotDuplicate, "");
  KELListPtrKELZEBObject objects;
  geoStream.ReadListOfZEBObject(objects);
  KELZEBGeoExtract* extract = container && !ioStream.IsFailed() && !geoStream.IsFailed()
                                  ? KELZEBGeoExtract::Create(container, &topData)
                                  : nullptr;
  // Done whether or not an operator was made, and after Create, which still uses the container and
  // the top data.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  if (extract) {
    extract->SetObjectList(objects);
    if (doNotDuplicate) extract->DoNotDuplicate();
    extract->SetNoInputObjects();
  }
  objects.RemoveAll(KELCollec::KeepAllocation);
  return extract;
}
