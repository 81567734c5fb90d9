/*
 * Hands selected cells of one body to the modeller's normal inversion and updates the container's
 * model with the body that comes back. AddCell gathers the cells without duplicates, and
 * RunOperator checks them all, runs the modeller operator and passes its result and journal to
 * UpdateZEB. The facade creates the extension and forwards cells to it. WriteInput and the loader
 * at the end share one record layout, so they have to change together.
 */
#include "KELZEBGeoInvertNormal.h"

#include "KELBody.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELInvertNormal.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr int KELRunFailed = 1;
}  // namespace

KELZEBGeoInvertNormalExt::KELZEBGeoInvertNormalExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {}

KELZEBGeoInvertNormalExt::KELZEBGeoInvertNormalExt(KELTopData* iTopData) : KELZEBGeoOperatorExt(iTopData) {}

KELZEBGeoInvertNormalExt::~KELZEBGeoInvertNormalExt() = default;

const char* KELZEBGeoInvertNormalExt::GetOperatorId() {
  return KELZEBGeoInvertNormal::GetDefaultOperatorId()->CastToCharPtr();
}

// A cell added twice is kept once, so the modeller gets it once. Null is not turned away here;
// RunOperator refuses the whole list when it meets one.
void KELZEBGeoInvertNormalExt::AddCell(KELZEBGeometry* iGeometry) {
  if (_CellsForNormalInversion.Locate(iGeometry, 1) == 0) _CellsForNormalInversion.Append(iGeometry);
}

int KELZEBGeoInvertNormalExt::RunOperator() {
  if (_CellsForNormalInversion.Size() == 0) return KELPYLNULL(), KELRunFailed;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELGeoFactory* factory = GetInputFactory();
  if (!container || !factory) return KELPYLNULL(), KELRunFailed;
  // Every geometry is checked before anything is made: a refused run
  // changes nothing. The cells of a second body would be looked for in the
  // first one's shells: such a list is refused as a whole.
  KELZEBGeometry* first = _CellsForNormalInversion[1];
  // The first cell decides the body the others must belong to: with two cells of one body and a
  // third of another, the loop below refuses all three.
  KELZEBBody* zebBody = first ? first->GetBody() : nullptr;
  KELBody* body = zebBody ? zebBody->GetPYLBody() : nullptr;
  if (!body) return KELPYLNULL(), KELRunFailed;
  for (int i = 1; i <= _CellsForNormalInversion.Size(); ++i) {
    KELZEBGeometry* geometry = _CellsForNormalInversion[i];
    if (!geometry || !geometry->GetPYLCell() || geometry->GetBody() != zebBody) return KELPYLNULL(), KELRunFailed;
  }

  KELZEBLog* log = InitializeLog();
  KELTopData topData = GetTopData();
  // Owned by this method and needed until UpdateZEB has been given it, so it is deleted only after
  // the update or on a way out that skips it.
  auto* journal = new KELPYLJournalList(topData.GetSoftwareConfiguration());
  topData.SetJournal(journal);
  KELInvertNormal* invert = KELInvertNormal::Create(factory, &topData);
  if (!invert) {
    delete journal;
    return KELPYLNULL(), KELRunFailed;
  }
  // The pointers are used without a test because the loop above has already refused null entries
  // and geometries without a modeller cell.
  for (int i = 1; i <= _CellsForNormalInversion.Size(); ++i)
    invert->AddCell(body, _CellsForNormalInversion[i]->GetPYLCell());

  // Starts as failed and is replaced by the modeller's own code, which the method returns at the
  // end.
  int result = KELRunFailed;
  KELBody* inverted = nullptr;
  KELTry {
    result = invert->Run();
    inverted = invert->GetResult();
    delete invert;
    invert = nullptr;
  }
  // If the operator was already destroyed, the pointer is null and deleting it does nothing. The
  // model has not been updated at this point, so only the operator and the journal have to go
  // before the error goes on.
  KELCatchOthers {
    delete invert;
    topData.Reset();
    delete journal;
    KELRethrow;
  }
  KELEndTry

  if (result == 0 && inverted) {
    // A separate variable is handed to the update, so zebBody still names the original body for
    // the replay result below.
    KELZEBBody* updated = zebBody;
    KELTry { KELZEBGeoIntUtilities::UpdateZEB(container, log, journal, body, inverted, updated, true); }
    KELCatchOthers {
      // The copy the model did not take leaves with the error.
      if (inverted->GetUseCount() == 0 && inverted->GetFactory()) inverted->GetFactory()->Remove(inverted, 1);
      topData.Reset();
      delete journal;
      KELRethrow;
    }
    KELEndTry
  } else if (inverted && inverted->GetUseCount() == 0 && inverted->GetFactory()) {
    // A body that comes with a refusal is not given to the model. It leaves its factory only if
    // its use count is 0, as another user would be left with a removed body.
    inverted->GetFactory()->Remove(inverted, 1);
  }
  topData.Reset();
  delete journal;
  // The modeller body is asked for again after the update, so the replay gets what zebBody holds
  // now and not the pointer taken before the run.
  SetResultForPYLReplay(zebBody->GetPYLBody());
  KELZEBGeoIntUtilities::CheckUp(container, log);
  return result;
}

// Container and top data come first, then the cells, as the loader reads them. The loader ignores
// the version it is given, so it cannot tell a changed layout from this one.
void KELZEBGeoInvertNormalExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
  geoStream.WriteListOfZEBGeometry(_CellsForNormalInversion);
}

void KELZEBGeoInvertNormalExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes << KELDashes;
  ioOutput << "   _CellsForNormalInversion Size = " << _CellsForNormalInversion.Size() << " \n" << KELDashes;
  for (int i = 1; i <= _CellsForNormalInversion.Size(); ++i) {
    ioOutput << "   _CellsForNormalInversion[" << i << "]: ";
    // A null entry still gets its index printed, so the numbers match the list.
    if (KELZEBGeometry* geometry = _CellsForNormalInversion[i]) geometry->Dump(&ioOutput.Stream());
  }
}

// ---- facade ----

const KELMetaClass* KELZEBGeoInvertNormal::MetaObject() {
  static const KELMetaClass meta("KELZEBGeoInvertNormal", KELZEBGeoOperator::MetaObject(), "KELZEBGeoOperators");
  return &meta;
}

const KELMetaClass* KELZEBGeoInvertNormal::GetMetaObject() const { return MetaObject(); }

KELZEBGeoInvertNormal* KELZEBGeoInvertNormal::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoInvertNormal, KELZEBGeoInvertNormalExt>(iContainer, iTopData);
}

KELZEBGeoInvertNormal* KELZEBGeoInvertNormal::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoInvertNormal, KELZEBGeoInvertNormalExt>(iPath, iTopData);
}

const KELString* KELZEBGeoInvertNormal::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoInvertNormal");
  return &id;
}

void KELZEBGeoInvertNormal::AddCell(KELZEBGeometry* iGeometry) { GetInvertNormalExt()->AddCell(iGeometry); }

extern "C" KELZEBGeoInvertNormal* KELLoadKELZEBGeoInvertNormal(KELPYLStream& ioStream, short, short) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  KELListPtrKELZEBGeometry geometries;
  geoStream.ReadListOfZEBGeometry(geometries);
  KELZEBGeoInvertNormal* invert =
      container && !ioStream.IsFailed() ? KELZEBGeoInvertNormal::Create(container, &topData) : nullptr;
  // Called after Create, which is given the container and the top data, and also when no operator
  // was made, so the loaded frame is released in both cases.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  if (invert) {
    // Goes through the facade's AddCell, so a cell that stands twice in a record is again kept
    // once.
    for (int i = 1; i <= geometries.Size(); ++i) invert->AddCell(geometries[i]);
    invert->SetNoInputObjects();
  }
  geometries.RemoveAll(KELCollec::KeepAllocation);
  return invert;
}
