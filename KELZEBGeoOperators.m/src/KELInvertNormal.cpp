/*
 * Makes a copy of a body in which the shells holding the given cells are turned over. A caller
 * builds the facade with Create and feeds it through AddCell; the extension behind it keeps the
 * cell and body lists and does the work in RunOperator. A run checks the lists, finds the distinct
 * shells, clones the body together with them, inverts the shell images and then publishes the
 * copied body as the result. When a step fails, the result stays null and the run reports failure.
 */
#include "KELInvertNormal.h"

#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCloneManager.h"
#include "KELDomain.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELTopTools.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr int KELRunFailed = 1;
// The caller's kind of copy: a copy whose images the caller edits.
constexpr int KELCloneForEdit = 1;
}  // namespace

KELInvertNormalExt::KELInvertNormalExt(KELGeoFactory* iFactory, KELTopData* iTopData) {
  SetFactory(iFactory);
  if (!iTopData) KELPYLNULL();
  SetTopData(iTopData);
  SetFlag(KELLibraryOperatorFlag);
}

KELInvertNormalExt::~KELInvertNormalExt() = default;

const char* KELInvertNormalExt::GetOperatorId() { return KELInvertNormal::GetDefaultOperatorId(); }

void KELInvertNormalExt::AddCell(KELBody* iBody, KELCell* iCell) {
  // A null entry would be asked for its shell later: it is left out.
  if (!iBody || !iCell) {
    KELPYLNULL();
    return;
  }
  // The two lists grow together, so index i names a cell and its own body. RunOperator refuses
  // lists of different lengths.
  _Cells.Append(iCell);
  _Bodies.Append(iBody);
}

int KELInvertNormalExt::RunOperator() {
  // Cleared first, so that an early return cannot leave the result of a previous run in place.
  SetResult(nullptr);
  if (_Cells.Size() == 0 || _Cells.Size() != _Bodies.Size()) return KELPYLNULL(), KELRunFailed;
  KELBody* body = _Bodies[1];
  for (int i = 2; i <= _Bodies.Size(); ++i)
    if (_Bodies[i] != body) return KELRunFailed;  // cells of more than one body
  KELGeoFactory* factory = GetInputFactory();
  if (!factory) return KELPYLNULL(), KELRunFailed;
  // The distinct shells, in order of first appearance. A cell outside the
  // body has no shell: the run turns nothing over.
  std::vector<KELDomain*> shells;
  for (int i = 1; i <= _Cells.Size(); ++i) {
    KELDomain* shell = KELTopTools::GetShell(body, _Cells[i], nullptr);
    if (!shell) return KELRunFailed;
    bool known = false;
    // A shell listed twice would be inverted twice below. Cells lying in shells A, B, A give the
    // list A, B.
    for (KELDomain* seen : shells) known |= seen == shell;
    if (!known) shells.push_back(shell);
  }

  // Taken before anything is cloned: the failure paths hand this tag to RemoveUnusedNewerThan to
  // drop what the run created.
  const int mark = factory->GetLastTag();
  KELBody* result = nullptr;
  {
    // The clone manager lives in this block alone, so the images must be read and inverted before
    // it closes.
    KELCloneManager clone(factory, KELCloneForEdit, GetTopData());
    clone.SetResultStatus(0, 0);
    bool added = clone.Add(body);
    // The first refused Add stops the rest, and the clone is then not run at all.
    for (KELDomain* shell : shells) added = added && clone.Add(shell);
    int ran = KELRunFailed;
    if (added) {
      KELTry { ran = clone.Run(); }
      KELCatchOthers {
        factory->RemoveUnusedNewerThan(mark, true);
        KELRethrow;
      }
      KELEndTry
    }
    KELIPYLObject* image = ran == 0 ? clone.ReadImage(body) : nullptr;
    if (image && image->IsATypeOf(KELPYLTypeCode::Body)) result = static_cast<KELBody*>(image);
    if (result) {
      for (KELDomain* shell : shells) {
        auto* turned = dynamic_cast<KELDomain*>(clone.ReadImage(shell));
        // One shell without an image voids the whole result, even if earlier images were already
        // inverted; the copy is then removed below.
        if (!turned) {
          result = nullptr;
          break;
        }
        turned->Invert();
      }
    }
  }
  if (!result) {
    factory->RemoveUnusedNewerThan(mark, true);
    SetResult(nullptr);
    return KELRunFailed;
  }
  // The body is completed after the last inversion, and published as the result after that.
  result->Completed(true, "", 0);
  SetResult(result);
  if (KELPYLJournalList* journal = GetTopData().GetJournal()) {
    if (!journal->Tass()) KELPYLNULL();
  } else {
    KELPYLNULL();
  }
  return 0;
}

// Nothing is recorded: the loader rebuilds nothing.
void KELInvertNormalExt::WriteInput(KELPYLStream&) {}

void KELInvertNormalExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
}

// ---- facade ----

const KELMetaClass* KELInvertNormal::MetaObject() {
  static const KELMetaClass meta("KELInvertNormal", KELTopOperator::MetaObject(), "KELZEBGeometry");
  return &meta;
}

const KELMetaClass* KELInvertNormal::GetMetaObject() const { return MetaObject(); }

KELInvertNormal::KELInvertNormal(KELGeoFactory* iFactory, KELTopData* iTopData, KELInvertNormalExt* iExt)
    : KELTopOperator(iFactory, iTopData, 1, iExt), _Ext(iExt) {
  iExt->Release();  // the base holds it
}

KELInvertNormal::~KELInvertNormal() = default;

KELInvertNormal* KELInvertNormal::Create(KELGeoFactory* iFactory, KELTopData* iTopData) {
  if (!iFactory) return KELPYLNULL(), nullptr;
  return new KELInvertNormal(iFactory, iTopData, new KELInvertNormalExt(iFactory, iTopData));
}

const char* KELInvertNormal::GetDefaultOperatorId() { return "KELInvertNormal"; }

void KELInvertNormal::AddCell(KELBody* iBody, KELCell* iCell) { _Ext->AddCell(iBody, iCell); }

extern "C" KELInvertNormal* KELLoadKELInvertNormal(KELPYLStream&, short, short) { return nullptr; }
