// Replay records of the operators: the frame of their input and output
// records and the validation of a replayed run.
#include "KELFnbUndoRedoMemento.h"
#include "KELMathStreamImpl.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoCompare.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoOperatorExt.h"
#include "KELZEBGeoStream.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUndoRedoMemento.h"
#include "KELechSetup.h"

namespace {
constexpr short KELBaseRecordVersion = 1;

// Writes the text to the status stream as well as to the given output.
void KELStatusLine(KELPYLOutput& ioOutput, const char* iText) {
  KELPYLOutput::GetStatus() << iText << "\n";
  ioOutput << iText << " \n";
}

// Hands its argument back, so a caller can print the verdict and return it in one statement.
bool KELMappingLine(bool iEqual) {
  KELPYLOutput::GetStatus() << (iEqual ? "   ZEBMapping : OK" : "   ZEBMapping : KO") << "\n";
  return iEqual;
}
}  // namespace

// Each call allocates a new factory and hands it to the caller; nothing here keeps it.
KELExtPYLReplay* KELZEBGeoOperatorExt::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = 1;
  oVersion = KELBaseRecordVersion;
  return new KELZEBGeoOpFactory();
}

// The container goes first and the top data second. ReadContainerAndTopData relies on this order,
// so both must change together.
void KELZEBGeoOperatorExt::WriteContainerAndTopData(KELPYLStream& ioStream, KELZEBGeoStream& ioGeoStream) {
  KELZEBGeoContainer* container = _Container;
  KELZEBStreamUtilities::KELStreamZEBContainer(container, &ioGeoStream);
  KELTopData topData;
  topData = GetTopData();
  topData.Stream(GetInputFactory(), ioStream);
}

void KELZEBGeoOperatorExt::ReadContainerAndTopData(KELPYLStream& ioStream, KELZEBGeoStream& ioGeoStream,
                                                   KELZEBGeoContainer*& oContainer, KELTopData& oTopData) {
  KELPYLOutput::GetOut() << "   KELZEBGeoContainer::Stream : begins" << "\n";
  oContainer = nullptr;
  KELZEBStreamUtilities::KELLoadZEBContainer(oContainer, &ioGeoStream, nullptr);
  // The container has to be loaded before this step, because its factory is passed on to read the
  // top data. If none was loaded, a null factory is passed.
  oTopData.UnStream(oContainer ? oContainer->GetGeoFactory() : nullptr, ioStream, 1);
}

// Counterpart of ReadContainerAndTopData. The configuration pointer is cleared after its release
// so that the top data does not keep pointing at it.
void KELZEBGeoOperatorExt::ReleaseLoadedFrame(KELZEBGeoContainer* iContainer, KELTopData& ioTopData) {
  if (iContainer) iContainer->Release();
  if (KELSoftwareConfiguration* configuration = ioTopData.GetSoftwareConfiguration()) configuration->Release();
  ioTopData.SetSoftwareConfiguration(nullptr);
}

// Writes the container alone, without top data, in the form ValidateOutput loads back for its
// comparison.
void KELZEBGeoOperatorExt::WriteOutput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoContainer* container = _Container;
  KELZEBStreamUtilities::KELStreamZEBContainer(container, &geoStream);
}

// Closes the running action, then undoes and redoes it, so the comparison that follows sees the
// model as redo rebuilt it. Without a memento it only prints a line and returns.
void KELZEBGeoOperatorExt::ValidateUndoRedo(KELPYLOutput& ioOutput) {
  KELZEBSysUndoRedoFnb::EndAction();
  KELZEBSysUndoRedoMemento* memento = KELZEBSysUndoRedoFnb::GetCurrentMemento();
  // Deactivating forgets the current record: hold it across.
  if (memento) memento->AddRef();
  KELZEBSysUndoRedoFnb::Deactivate();
  if (!memento) {
    KELStatusLine(ioOutput, "  KELZEBSysUndoRedoMemento is empty");
    return;
  }
  {
    // The inner block ends the life of the undo context before the memento is released.
    KELFnbSessionUndoContext context;
    int error = 0;
    KELStatusLine(ioOutput, "  KELZEBSysUndoRedoMemento::Undo is running");
    memento->Undo(&context, error);
    KELStatusLine(ioOutput, "  KELZEBSysUndoRedoMemento::Redo is running");
    memento->Redo(&context, error);
  }
  // Balances the AddRef taken before deactivation.
  memento->Release();
  KELZEBSysUndoRedoFnb::Deactivate();
}

bool KELZEBGeoOperatorExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  // Must come before the comparison, so that the result covers undo and redo as well as the run
  // itself.
  ValidateUndoRedo(ioOutput);
  KELZEBGeoStream geoStream(&ioStream);
  // A reference is made only if a path has supplied a _PSContainer. This decides the clean-up
  // below: release the reference if there is one, otherwise the loaded container directly.
  KELZEBReference* reference = _PSContainer ? KELZEBReference::Create(_PSContainer) : nullptr;
  KELZEBStreamUtilities::KELLoadZEBContainer(_ReadBackContainer, &geoStream, reference);
  KELZEBSysUndoRedoFnb::Deactivate();
  KELZEBGeoCompare* compare = KELZEBGeoCompare::Create(_Container, _ReadBackContainer);
  if (!compare) {
    if (reference) reference->Release();
    else if (_ReadBackContainer) _ReadBackContainer->Release();
    _ReadBackContainer = nullptr;
    return KELPYLNULL(), false;
  }
  // A nonzero result from Run is taken as equal.
  const bool equal = compare->Run() != 0;
  delete compare;
  // Read only to be compared: the reference holds it, or we do.
  if (reference) reference->Release();
  else if (_ReadBackContainer) _ReadBackContainer->Release();
  _ReadBackContainer = nullptr;
  return KELMappingLine(equal);
}

// Compares whole product containers, with the expected one read from _DataFileName; the stream
// parameter is not used.
bool KELZEBGeoOperatorExt::ValidateOutputWithTabry(KELPYLStream&, KELPYLOutput& ioOutput) {
  ValidateUndoRedo(ioOutput);
  KELZEBPSContainer* current = GetPSContainer();
  KELZEBSession* session = nullptr;
  if (!current) {
    // A session is created only when the path supplies no product container. It is released at the
    // very end, because current comes from it during the comparison.
    session = KELZEBSession::Create();
    current = session ? session->GetPSContainer() : nullptr;
  }
  KELZEBPSContainer* readBack = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* root = readBack ? KELZEBReference::Create(readBack) : nullptr;
  bool result = false;
  // If one of the three is missing, the comparison is skipped but control still reaches the
  // clean-up, and the result stays false.
  if (!current || !readBack || !root) {
    KELPYLNULL();
  } else {
    // The root reference is attached before OpenTabryFile fills the container.
    readBack->SetRootReference(root);
    KELZEBSystem* system = nullptr;
    KEL3DRep* rep = nullptr;
    KELUnicodeString suffix("TabryRef");
    if (KELZEBStreamUtilities::OpenTabryFile(_DataFileName, readBack, system, rep, nullptr, nullptr, &suffix)) {
      KELZEBSysUndoRedoFnb::Deactivate();
      KELZEBGeoCompare* compare = KELZEBGeoCompare::Create(current, readBack);
      if (compare) {
        result = KELMappingLine(compare->Run() != 0);
        delete compare;
      } else {
        KELPYLNULL();
      }
    } else {
      KELPYLNULL();
    }
  }
  // What was read back goes once compared.
  if (root) root->Release();
  if (readBack) {
    readBack->CleanUp();
    readBack->Release();
  }
  if (session) session->Release();
  return result;
}

bool KELZEBGeoOperatorExt::SaveWorkingFormInTabryFile(KELPYLStream& ioStream, KELZEBPSContainer* iPSContainer,
                                                      KELUnicodeString* iSuffix) {
  KELMathStreamImpl* impl = ioStream.GetImpl();
  const char* path = impl ? impl->IsFilenamed() : nullptr;
  // A stream without a file name leaves nowhere to save. With the playback setting on, this counts
  // as success; otherwise the next test returns false.
  if (!path && KELechSetup::GetPlackBackForRecording()) return true;
  if (!iPSContainer || !path) return false;
  return KELZEBStreamUtilities::SaveTabryFile(KELUnicodeString(path), nullptr, iPSContainer, nullptr, nullptr,
                                              nullptr, iSuffix);
}
