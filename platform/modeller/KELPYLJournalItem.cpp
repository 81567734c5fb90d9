#include "KELPYLJournalItem.h"

#include <algorithm>
#include <utility>

#include "KELPYLTypeCode.h"

int KELPYLJournalEntry::GetDimension() const {
  static constexpr unsigned int cells[] = {KELPYLTypeCode::Vertex, KELPYLTypeCode::Edge, KELPYLTypeCode::Face, KELPYLTypeCode::Volume};
  for (int dimension = 0; dimension < 4; ++dimension)
    if (KELPYLTypeCode::IsATypeOf(TypeCode, cells[dimension])) return dimension;
  return -1;
}

KELPYLJournalItem::KELPYLJournalItem(int iType, std::vector<KELPYLJournalEntry> iInputs, std::vector<KELPYLJournalEntry> iOutputs, int iInfoNumber)
    : _Type(iType), _Inputs(std::move(iInputs)), _Outputs(std::move(iOutputs)), _InfoNumber(iInfoNumber), _Nested(nullptr) {}

KELPYLJournalItem::KELPYLJournalItem(KELPYLJournalList* iNested) : _Type(KELPYLJournalNested), _InfoNumber(0), _Nested(iNested) {}

void KELPYLJournalItem::GetInputObjects(std::vector<KELIPYLObject*>& oObjects) const {
  for (const KELPYLJournalEntry& entry : _Inputs) oObjects.push_back(entry.Object);
}

void KELPYLJournalItem::GetOutputObjects(std::vector<KELIPYLObject*>& oObjects) const {
  for (const KELPYLJournalEntry& entry : _Outputs) oObjects.push_back(entry.Object);
}

KELIPYLObject* KELPYLJournalItem::GetConstructedObject() const {
  return _Type == KELPYLJournalCreation && !_Outputs.empty() ? _Outputs.front().Object : nullptr;
}

bool KELPYLJournalItem::Names(const KELPYLJournalEntry& iEntry) const {
  return std::find(_Inputs.begin(), _Inputs.end(), iEntry) != _Inputs.end() ||
         std::find(_Outputs.begin(), _Outputs.end(), iEntry) != _Outputs.end();
}

bool KELPYLJournalItem::SameReport(const KELPYLJournalItem& iOther) const {
  return IsReport() && iOther.IsReport() && _Type == iOther._Type && _InfoNumber == iOther._InfoNumber &&
         _Inputs == iOther._Inputs && _Outputs == iOther._Outputs;
}
