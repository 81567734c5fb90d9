/*
 * Records the structure and top data an operator works on, and reopens a recorded structure for
 * replay. WriteStructureAndTopData and WriteOutput both save through SaveWorkingFormInTabryFile,
 * the first for the input and the second for the result. OpenRecordStructure goes the other way
 * and returns a session, which AdoptReplaySession can take over and the destructor then releases.
 */
#include "KELZEBGeoStructureOperatorExt.h"

#include "KELMathStreamImpl.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoStream.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBSession.h"
#include "KELZEBStreamUtilities.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
}  // namespace

KELZEBGeoStructureOperatorExt::KELZEBGeoStructureOperatorExt(KELTopData* iTopData) : KELZEBGeoOperatorExt(iTopData) {}

// Adopting null releases the held session and leaves none in its place.
KELZEBGeoStructureOperatorExt::~KELZEBGeoStructureOperatorExt() { AdoptReplaySession(nullptr); }

// The caller's reference becomes this object's own: there is no AddRef, so the caller must not
// release it afterwards.
void KELZEBGeoStructureOperatorExt::AdoptReplaySession(KELZEBSession* iSession) {
  if (_ReplaySession) _ReplaySession->Release();
  _ReplaySession = iSession;
}

void KELZEBGeoStructureOperatorExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
}

void KELZEBGeoStructureOperatorExt::WriteStructureAndTopData(KELPYLStream& ioStream, KELZEBGeoStream& ioGeoStream) {
  KELZEBPSContainer* structure = GetPSContainer();
  // The loader finds the instances of the path by their names.
  SetNamingForZEBInstances(structure);
  if (SaveWorkingFormInTabryFile(ioStream, structure, nullptr)) GetWorkInstancePath()->Stream(&ioGeoStream);
  else KELPYLNULL();
  KELTopData topData;
  topData = GetTopData();
  topData.Stream(GetInputFactory(), ioStream);
}

void KELZEBGeoStructureOperatorExt::WriteOutput(KELPYLStream& ioStream) {
  if (!GetWorkInstancePath()) return;
  // This suffix marks the save as the result; the input save passes null in its place.
  KELUnicodeString suffix("TabryRef");
  if (!SaveWorkingFormInTabryFile(ioStream, GetPSContainer(), &suffix)) KELPYLNULL();
}

bool KELZEBGeoStructureOperatorExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  return GetWorkInstancePath() && ValidateOutputWithTabry(ioStream, ioOutput);
}

// On success the caller owns one reference to the session. oName is filled before the file is
// opened, so it may be set even when null comes back.
KELZEBSession* KELZEBGeoStructureOperatorExt::OpenRecordStructure(KELPYLStream& ioStream, KELUnicodeString& oName) {
  const char* record = ioStream.GetImpl() ? ioStream.GetImpl()->IsFilenamed() : nullptr;
  if (!record || !*record) return KELPYLNULL(), nullptr;
  oName = KELUnicodeString(record);
  KELZEBSession* session = KELZEBSession::Create();
  KELZEBPSContainer* structure = session ? session->GetPSContainer() : nullptr;
  KELZEBSystem* system = nullptr;
  KEL3DRep* rep = nullptr;
  // A missing session leaves structure null, so the open is not tried and one cleanup serves both
  // failures.
  if (!structure || !KELZEBStreamUtilities::OpenTabryFile(oName, structure, system, rep, nullptr, nullptr, nullptr)) {
    if (session) session->Release();
    return KELPYLNULL(), nullptr;
  }
  KELPYLOutput::GetOut() << "   KELZEBStreamUtilities::OpenTabryFile OK" << "\n";
  return session;
}
