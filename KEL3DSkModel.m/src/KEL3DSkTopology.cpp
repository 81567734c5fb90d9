#include "KEL3DSkTopology.h"

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KELIPYLObject.h"

KEL3DSkTopology::KEL3DSkTopology(KEL3DSkContainer* iContainer, KELIPYLObject* iPYLObject)
    : KEL3DSkObject(iContainer, iPYLObject),
      _ToBeExported(iPYLObject ? 0 : 1),
      _OldPYLObject(nullptr),
      _JournalList(nullptr) {}

const char* KEL3DSkTopology::IsA() const { return "KEL3DSkTopology"; }

void KEL3DSkTopology::ReleasePYLObject() {
  // What is given up stays known as the old object until an export names
  // its successor (the model body and the journal find it there), as long
  // as something else holds it: one that leaves its factory is not kept.
  KELIPYLObject* given = GetPYLObject();
  const bool heldElsewhere = given && given->GetUseCount() > 1;
  KEL3DSkObject::ReleasePYLObject();
  if (!_OldPYLObject && heldElsewhere) _OldPYLObject = given;
  _ToBeExported = 1;
}

void KEL3DSkTopology::SetPYLTopologyToBeExported(unsigned char iFlag) {
  _ToBeExported = iFlag;
  if (iFlag && GetPYLObject()) {
    _OldPYLObject = GetPYLObject();
    ReleasePYLObject();
  }
}

unsigned char KEL3DSkTopology::Export(unsigned char iExportOnlyNewObjects) {
  KEL3DSkBody* body = GetCurrentBody();
  const bool partial = body && body->IsPartialImportExportActive();
  if (_ToBeExported) {
    ExportPYL(iExportOnlyNewObjects);
    _ToBeExported = 0;
    if (IsATypeOf(KEL3DSkCellType) && body) {
      KEL3DSkCell* cell = static_cast<KEL3DSkCell*>(this);
      if (cell->GetNbBoundCells() == 0) body->AddNewPYLCell(cell);
      if (IsATypeOf(KEL3DSkVertexType)) body->AddNewPYLVertex(cell);
    }
    return 1;
  }
  if (iExportOnlyNewObjects) {
    // Unflagged objects must not bring their old modeller objects into the
    // new modeller body: let go, which flags them for the next export.
    _OldPYLObject = GetPYLObject();
    ReleasePYLObject();
  } else if (partial && !_OldPYLObject) {
    _OldPYLObject = GetPYLObject();
  }
  return 0;
}
