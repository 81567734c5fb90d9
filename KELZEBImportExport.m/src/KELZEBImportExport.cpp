// Working forms of a product structure, saved beside replay records and read
// back by their validation. The format, a file of the labelled binary stream:
//   stream header (framing all that follows)
//   string  "Form"        "KELZEBWorkingForm"
//   short   "Version"     1
//   long    "References"  number of references that follow (0 or 1: the
//                         product-structure containers of this object layer
//                         list no references or instances beyond the root)
//   for each reference:
//     boolean "HasData"   the reference has a geometric container
//     when it has: the container stream, without application data
// Anything else in the file (another form, version, count) is refused.
#include <cstring>
#include <memory>

#include "KELError.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBImportExportEntries.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"

namespace {
const char* const KELFormName = "KELZEBWorkingForm";
const char* const KELFormLabel = "Form";
const char* const KELVersionLabel = "Version";
const char* const KELReferencesLabel = "References";
const char* const KELHasDataLabel = "HasData";
constexpr short KELFormVersion = 1;
constexpr int KELHeaderMode = 1;

KELZEBGeoContainer* KELGeoData(KELZEBReference* iReference) {
  KELZEBContainer* data = iReference ? iReference->GetDataContainer() : nullptr;
  return (data && data->IsA(ZEBGeoContainerType)) ? static_cast<KELZEBGeoContainer*>(data) : nullptr;
}

// The form's head; false (stream failed) for anything but ours.
bool KELReadHead(KELPYLStream& ioStream, int32_t& oReferences) {
  std::unique_ptr<char[]> name(ioStream.ReadString(KELFormLabel));
  short version = 0;
  if (!name || std::strcmp(name.get(), KELFormName) != 0 || !ioStream.ReadShort(version, KELVersionLabel) ||
      version != KELFormVersion || !ioStream.ReadLong(oReferences, KELReferencesLabel) || oReferences < 0 ||
      oReferences > 1) {
    ioStream.GetImpl()->SetFailed();
    return false;
  }
  return true;
}

// A container read from the stream, or null.
KELZEBGeoContainer* KELReadContainer(KELPYLStream& ioStream) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  if (!container) return nullptr;
  // Each container reads into a factory of its own.
  ioStream.SetFactory(nullptr);
  KELZEBGeoStream stream(&ioStream);
  if (FAILED(container->UnStream(&stream, 0, 0))) {
    container->Release();
    return nullptr;
  }
  return container;
}
}  // namespace

extern "C" int SaveDataForPYLReplay(const KELUnicodeString& iPath, KEL3DRep*, KELZEBPSContainer* iPSContainer,
                                    KELZEBImportExportDATA*, KEL3DViewpoint*, KELPixelImage*) {
  if (!iPSContainer || iPath.IsEmpty()) return 0;
  KELZEBReference* root = iPSContainer->GetRootReference();
  KELZEBGeoContainer* data = KELGeoData(root);
  KELPYLStream file(iPath.ConvertToChar().c_str(), KELPYLStreamWrite, 0);
  if (file.IsFailed()) return 0;
  int64_t position = 0;
  short header = 0;
  file.OpenWriteStreamHeader(position, header, KELHeaderMode);
  file.WriteString(KELFormName, KELFormLabel);
  file.WriteShort(KELFormVersion, KELVersionLabel);
  file.WriteLong(root ? 1 : 0, KELReferencesLabel);
  if (root) {
    file.WriteBoolean(data != nullptr, KELHasDataLabel);
    if (data) {
      KELZEBGeoStream stream(&file);
      if (FAILED(data->Stream(&stream, 1))) file.GetImpl()->SetFailed();
    }
  }
  file.CloseWriteStreamHeader(position, header);
  return file.Flush() ? 1 : 0;
}

extern "C" int OpenDataForPYLReplay(const KELUnicodeString& iPath, KELZEBPSContainer* iPSContainer,
                                    KELZEBSystem*& oSystem, KEL3DRep*& oRep, KELZEBImportExportDATA*,
                                    KEL3DViewpoint*) {
  oSystem = nullptr;
  oRep = nullptr;
  if (!iPSContainer || iPath.IsEmpty()) return 0;
  KELPYLStream file(iPath.ConvertToChar().c_str(), KELPYLStreamRead, 0);
  if (file.IsFailed()) return 0;
  int64_t position = 0;
  short header = 0;
  KELTry { file.OpenReadStreamHeader(position, header, KELHeaderMode); }
  KELCatch(KELError, error) {
    Flush(error);
    return 0;
  }
  KELEndTry
  int32_t references = 0;
  if (!KELReadHead(file, references)) return 0;
  KELZEBGeoContainer* data = nullptr;  // one reference, ours
  bool hasData = false;
  if (references == 1 && (!file.ReadBoolean(hasData, KELHasDataLabel) || (hasData && !(data = KELReadContainer(file)))))
    return 0;
  file.CloseReadStreamHeader(position, header);
  if (file.IsFailed()) {
    if (data) data->Release();
    return 0;
  }
  if (references == 1) {
    KELZEBReference* root = iPSContainer->GetRootReference();
    if (!root) {
      root = KELZEBReference::Create(iPSContainer);
      if (!root) {
        KELPYLNULL();
        if (data) data->Release();
        return 0;
      }
      iPSContainer->SetRootReference(root);
      root->Release();
    }
    root->SetDataContainer(data);
    if (data) {
      if (data->GetNbSystems() > 0) oSystem = data->GetSystem(1);
      data->Release();
    }
  }
  return 1;
}
