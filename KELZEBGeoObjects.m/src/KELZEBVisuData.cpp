/*
 * Keeps a fixed array of float values with checked access, exact comparison and streaming. Stream
 * and Unstream ask the same helper, KELIsWritten, whether an index belongs to the stream's
 * version, so both sides agree on the record's length. The values carry no labels, and their index
 * order is the format.
 */
#include "KELZEBVisuData.h"

#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBSysStream.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBVersionDefinition.h"

namespace {
// The seventh value came with this stream version.
constexpr int KELSeventhValueVersion = 6;
constexpr int KELSeventhValueIndex = 6;

void KELTrace(const char* iText) {
  if (KELZEBSysUtilities::Is_ZEB_StreamDump_Activated()) KELPYLOutput::GetOut() << iText << "\n";
}

// With version 5, indices 0 to 5 are written and 6 is skipped; from version 6 on it is included.
bool KELIsWritten(int iIndex, int iVersion) {
  return iIndex != KELSeventhValueIndex || KELZEBVersionDefinition::IsNewerThanOrEqualTo(iVersion, KELSeventhValueVersion);
}
}  // namespace

KELZEBVisuData::KELZEBVisuData() : _Values{} {}

KELZEBVisuData::~KELZEBVisuData() = default;

float KELZEBVisuData::GetValue(int iIndex) const {
  // A bad index is reported and reads as 0.0, which a caller cannot tell from a stored zero.
  if (iIndex < 0 || iIndex >= KELZEBVisuDataCount) {
    KELPYLNULL();
    return 0.0f;
  }
  return _Values[iIndex];
}

void KELZEBVisuData::SetValue(int iIndex, float iValue) {
  if (iIndex < 0 || iIndex >= KELZEBVisuDataCount) {
    KELPYLNULL();
    return;
  }
  _Values[iIndex] = iValue;
}

bool KELZEBVisuData::IsEqualTo(const KELZEBVisuData* iOther) const {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  // The comparison is exact, without tolerance; a NaN makes even an object compared with itself
  // unequal.
  for (int i = 0; i < KELZEBVisuDataCount; ++i)
    if (_Values[i] != iOther->_Values[i]) return false;
  return true;
}

HRESULT KELZEBVisuData::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  KELTrace("               KELZEBVisuData::Stream begins : ");
  // An older version's reader has no seventh value: leaving it out keeps
  // the records after it in step.
  for (int i = 0; i < KELZEBVisuDataCount; ++i)
    if (KELIsWritten(i, iStream->GetVersionNumber())) iStream->WriteFloat(_Values[i]);
  KELTrace("               KELZEBVisuData::Stream ended ");
  return iStream->GetStatus();
}

HRESULT KELZEBVisuData::Unstream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  KELTrace("               KELZEBVisuData::UnStream begins : ");
  // Zeroed first, so a value absent from an older stream becomes 0.0 and not what the object held
  // before.
  float values[KELZEBVisuDataCount] = {};
  for (int i = 0; i < KELZEBVisuDataCount; ++i)
    if (KELIsWritten(i, iStream->GetVersionNumber())) values[i] = iStream->ReadFloat();
  if (iStream->IsFailed()) return E_FAIL;
  // Copied only after the status check, so a failed read leaves the object unchanged.
  for (int i = 0; i < KELZEBVisuDataCount; ++i) _Values[i] = values[i];
  KELTrace("               KELZEBVisuData::UnStream ended ");
  return S_OK;
}
