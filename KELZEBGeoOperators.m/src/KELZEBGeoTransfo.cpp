/*
 * Moves a list of bodies by one transformation, as an operator that can be recorded and replayed.
 * The caller creates it, gives it bodies and a transformation, then runs it; the run makes a moved
 * copy of each modeller body and has the model take that copy in its place. WriteInput and
 * KELLoadKELZEBGeoTransfo are two halves of one record format, so a field added or reordered in
 * one must change in the other.
 */
#include "KELZEBGeoTransfo.h"

#include "KELBody.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoStream.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
}

KELZEBGeoTransfoExt::KELZEBGeoTransfoExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData), _TransformationSet(false) {}

const char* KELZEBGeoTransfoExt::GetOperatorId() { return KELZEBGeoTransfo::GetDefaultOperatorId()->CastToCharPtr(); }

int KELZEBGeoTransfoExt::RunOperator() {
  // A run that cannot move every body is a failure (1), not a success
  // with bodies left where they were.
  KELPYLJournalList* journal = InitJournalList();
  // No journal exists yet, so this return has none to delete; the returns further down delete it
  // first.
  if (!journal) return KELPYLNULL(), 1;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELZEBLog* log = GetLog();
  // Every body is checked before any moves: a refused run moves nothing.
  for (int i = 1; i <= _Bodies.Size(); ++i) {
    if (!_Bodies[i] || !_Bodies[i]->GetPYLBody()) {
      KELPYLNULL();
      DeleteJournalList();
      return 1;
    }
  }
  for (int i = 1; i <= _Bodies.Size(); ++i) {
    KELZEBBody* body = _Bodies[i];
    KELBody* before = body->GetPYLBody();
    KELBody* after = nullptr;
    if (KELZEBGeoIntUtilities::UseTransfoManager(container, _Transformation, before, after, journal, true)) {
      KELZEBBody* updated = body;
      // An error from the update is caught just long enough to clean up the copy and the journal,
      // then thrown on to the caller.
      KELTry {
        KELZEBGeoIntUtilities::UpdateZEB(container, log, journal, before, after, updated, true);
      }
      KELCatchOthers {
        // The moved copy the model did not take leaves with the error.
        if (after->GetUseCount() == 0 && after->GetFactory()) after->GetFactory()->Remove(after, 1);
        DeleteJournalList();
        KELRethrow;
      }
      KELEndTry
      body->UpdateTexturePosition(_Transformation);
    } else {
      SetOutOfScaleFailure(true);
      // A refused transformation may still have produced a copy; it is taken out of its factory,
      // since no body will hold it.
      if (after && after->GetFactory()) after->GetFactory()->Remove(after, 1);
    }
  }
  // The first body stands for the whole run in a replay. Its modeller body is asked for again here
  // because the loop may have replaced the one it had.
  if (_Bodies.Size() > 0 && _Bodies[1]->GetPYLBody()) SetResultForPYLReplay(_Bodies[1]->GetPYLBody());
  DeleteJournalList();
  KELZEBGeoIntUtilities::CheckUp(container, log);
  return 0;
}

// The order is container and top data, bodies, transformation, and the loader reads in that same
// order.
void KELZEBGeoTransfoExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
  geoStream.WriteListBody(_Bodies);
  ioStream.WriteTransformation(_Transformation, "");
}

void KELZEBGeoTransfoExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _BodiesToTransform informations \n";
  ioOutput << "   _BodiesToTransform.Size()= " << _Bodies.Size() << "\n";
  for (int i = 1; i <= _Bodies.Size(); ++i) {
    ioOutput << "   _BodiesToTransform[" << i << "]: ";
    _Bodies[i]->Dump(&ioOutput.Stream());
  }
  ioOutput << KELDashes << "   _Transformation= " << " \n" << KELDashes;
  _Transformation.Dump(ioOutput.Stream());
}

KELZEBGeoTransfo* KELZEBGeoTransfo::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoTransfo, KELZEBGeoTransfoExt>(iContainer, iTopData);
}

const KELString* KELZEBGeoTransfo::GetDefaultOperatorId() {
  // Built on the first call and shared by later ones, so the returned pointer stays valid and is
  // not the caller's to delete.
  static const KELString id("KELZEBGeoTransfo");
  return &id;
}

// Adds to the bodies already set instead of replacing them. Nulls and doubles are left out,
// because a body listed twice would be moved twice: {A, null, A, B} gives {A, B}, and a second
// call with {B, C} gives {A, B, C}.
void KELZEBGeoTransfo::SetBodies(KELListPtrKELZEBBody& iBodies) {
  KELListPtrKELZEBBody& bodies = GetTransfoExt()->_Bodies;
  for (int i = 1; i <= iBodies.Size(); ++i)
    if (iBodies[i] && bodies.Locate(iBodies[i], 1) == 0) bodies.Append(iBodies[i]);
}

void KELZEBGeoTransfo::SetTransformation(KELMathTransformation& iTransformation) {
  GetTransfoExt()->_Transformation = iTransformation;
  GetTransfoExt()->_TransformationSet = true;
}

// Returns a new operator owned by the caller, or null. The bodies and transformation are read even
// when there is no container, so the record is still consumed in order.
extern "C" KELZEBGeoTransfo* KELLoadKELZEBGeoTransfo(KELPYLStream& ioStream, short, short) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  // The operator must be made while the container and top data are still held, thus before
  // ReleaseLoadedFrame below.
  KELZEBGeoTransfo* transfo = container ? KELZEBGeoTransfo::Create(container, &topData) : nullptr;
  KELListPtrKELZEBBody bodies;
  geoStream.ReadListBody(bodies);
  KELMathTransformation transformation;
  ioStream.ReadTransformation(transformation, "");
  // The fields are read: the operator holds what it needs of the frame.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  // A damaged record rebuilds nothing.
  if (transfo && ioStream.IsFailed()) {
    delete transfo;
    transfo = nullptr;
  }
  if (transfo) {
    transfo->SetBodies(bodies);
    transfo->SetTransformation(transformation);
    transfo->SetNoInputObjects();
  }
  // SetBodies has copied the pointers into the operator's own list, so this one can be emptied.
  bodies.RemoveAll(KELCollec::KeepAllocation);
  return transfo;
}
