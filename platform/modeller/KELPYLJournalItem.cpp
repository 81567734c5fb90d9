/*
 * Holds a report's old and new objects in one vector, split at the input count, so that the input
 * and output views are two slices of the same block. The object getters append from those slices,
 * while the comparisons work on the whole block by address and tag.
 */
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

// The input count is read from the member after the move, which works because _Entries is declared
// before _NbInputs.
KELPYLJournalItem::KELPYLJournalItem(int iType, std::vector<KELPYLJournalEntry> iInputs, std::vector<KELPYLJournalEntry> iOutputs, int iInfoNumber)
    : _Type(iType), _Entries(std::move(iInputs)), _NbInputs(_Entries.size()), _InfoNumber(iInfoNumber), _Nested(nullptr) {
  _Entries.insert(_Entries.end(), iOutputs.begin(), iOutputs.end());
}

KELPYLJournalItem::KELPYLJournalItem(int iType, std::vector<KELPYLJournalEntry> iEntries, std::size_t iNbInputs, int iInfoNumber)
    : _Type(iType), _Entries(std::move(iEntries)), _NbInputs(std::min(iNbInputs, _Entries.size())), _InfoNumber(iInfoNumber), _Nested(nullptr) {}

KELPYLJournalItem::KELPYLJournalItem(KELPYLJournalList* iNested) : _Type(KELPYLJournalNested), _InfoNumber(0), _Nested(iNested) {}

void KELPYLJournalItem::GetInputObjects(std::vector<KELIPYLObject*>& oObjects) const {
  for (const KELPYLJournalEntry& entry : GetInputs()) oObjects.push_back(entry.Object);
}

void KELPYLJournalItem::GetOutputObjects(std::vector<KELIPYLObject*>& oObjects) const {
  for (const KELPYLJournalEntry& entry : GetOutputs()) oObjects.push_back(entry.Object);
}

KELIPYLObject* KELPYLJournalItem::GetConstructedObject() const {
  return _Type == KELPYLJournalCreation && !GetOutputs().empty() ? GetOutputs().front().Object : nullptr;
}

bool KELPYLJournalItem::Names(const KELPYLJournalEntry& iEntry) const {
  return std::find(_Entries.begin(), _Entries.end(), iEntry) != _Entries.end();
}

bool KELPYLJournalItem::SameReport(const KELPYLJournalItem& iOther) const {
  // The split must match too: a to b, c and a, b to c hold the same entries in the same order but
  // are different reports.
  return IsReport() && iOther.IsReport() && _Type == iOther._Type && _InfoNumber == iOther._InfoNumber &&
         _NbInputs == iOther._NbInputs && _Entries == iOther._Entries;
}
