/*
 * Carries out one update of a model body from a new modeller body and a journal. SetBody has to be
 * called before Run, with any other old body and the log supplied in between. The pointers are
 * borrowed and none is released here, so they must stay valid until Run returns.
 */
#include "KELZEBGeoUpdateBody.h"

#include "KELBody.h"
#include "KELFailureSeam.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"

KELZEBGeoUpdateBody* KELZEBGeoUpdateBody::Create(KELZEBGeoContainer* iContainer) {
  return new KELZEBGeoUpdateBody(iContainer);
}

KELZEBGeoUpdateBody::KELZEBGeoUpdateBody(KELZEBGeoContainer* iContainer)
    : _OldBody(nullptr), _NewBody(nullptr), _Journal(nullptr), _Body(nullptr) {
  SetDataContainer(iContainer);
}

KELZEBGeoUpdateBody::~KELZEBGeoUpdateBody() {
  _OldBody = _NewBody = nullptr;
  _Journal = nullptr;
  _Body = nullptr;
  _OtherOldBodies.RemoveAll(KELCollec::ReleaseAllocation);
}

void KELZEBGeoUpdateBody::SetBody(KELZEBBody* iBody, KELBody* iNewBody, KELPYLJournalList* iJournal) {
  _Body = iBody;
  _NewBody = iNewBody;
  _Journal = iJournal;
}

void KELZEBGeoUpdateBody::AddOtherOldPYLBody(KELBody* iBody) {
  if (iBody && !_OtherOldBodies.Locate(iBody, 1)) _OtherOldBodies.Append(iBody);
}

HRESULT KELZEBGeoUpdateBody::Run() {
  if (!_Body) KELPYLNULL();
  if (!_NewBody) KELPYLNULL();
  if (_OtherOldBodies.Size() > 1) KELPYLNULL();
  // Without a model body there is nothing to update, and that counts as success.
  if (!_Body) return S_OK;
  if (KEL_SEAM_FAILS(KELSeamPoint::ModelUpdate)) return E_FAIL;
  _OldBody = _Body->GetPYLBody();
  // A body that already mirrors a modeller body needs the journal to tell what became of its
  // cells; a first fill doesn't.
  if (_OldBody && !_Journal) KELPYLNULL();
  _Body->Update(_NewBody, _Journal, GetZEBLog());
  if (KELZEBSysUtilities::Is_ZEB_Debug_Activated()) {
    KELPYLOutput& out = KELPYLOutput::GetOut();
    out << " Dump ZEBGeometry for nbatoms= " << _Body->GetNbAtoms() << "\n";
    int number = 0;
    for (KELZEBAtom* a = _Body->GetNextAtom(nullptr, ZEBGeometryType); a; a = _Body->GetNextAtom(a, ZEBGeometryType)) {
      // Counts atoms without a cell too, though they print nothing, so the listing may go from 2
      // to 4.
      ++number;
      KELGeometry* geometry = static_cast<KELZEBGeometry*>(a)->GetPYLGeometry();
      if (geometry)
        out << " Geometry[" << number << "] " << geometry->GetTypeName() << " Tag= " << geometry->GetPersistentTag()
            << "\n";
    }
  }
  return S_OK;
}
