// Working forms of a product structure, saved beside replay records and read
// back by their validation. The format, a file of the labelled binary stream:
//   stream header (framing all that follows)
//   string  "Form"        "KELZEBWorkingForm"
//   short   "Version"     2 (1 is still read)
//   long    "References"  number of references that follow: the root first,
//                         then the other listed ones in listing order
//                         (version 1: 0 or 1, the root only)
//   for each reference:
//     string  "Name"      (version 2)
//     boolean "HasData"   the reference has a geometric container
//     when it has: the container stream, without application data
//   long    "Instances"   (version 2) number of placed instances that
//                         follow, in listing order
//   for each instance:
//     string  "Name"
//     long    "Reference" the reference it stands for, 1-based above
//     long    "Parent"    the reference it is placed in, 1-based above
//     transformation "Placement"
// Anything else in the file (another form, version, count, index) is
// refused and leaves the product structure as it was.
#include <cstring>
#include <memory>
#include <vector>

#include "KELError.h"
#include "KELMathTransformation.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBImportExportEntries.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"

namespace {
const char* const KELFormName = "KELZEBWorkingForm";
const char* const KELFormLabel = "Form";
const char* const KELVersionLabel = "Version";
const char* const KELReferencesLabel = "References";
const char* const KELNameLabel = "Name";
const char* const KELHasDataLabel = "HasData";
const char* const KELInstancesLabel = "Instances";
const char* const KELReferenceLabel = "Reference";
const char* const KELParentLabel = "Parent";
const char* const KELPlacementLabel = "Placement";
constexpr short KELRootOnlyVersion = 1;
constexpr short KELFormVersion = 2;
constexpr int KELHeaderMode = 1;
// Bounds of what a form may announce, far above any real structure.
constexpr int32_t KELMaxReferences = 1 << 12;
constexpr int32_t KELMaxInstances = 1 << 16;

KELZEBGeoContainer* KELGeoData(KELZEBReference* iReference) {
  KELZEBContainer* data = iReference ? iReference->GetDataContainer() : nullptr;
  return (data && data->IsA(ZEBGeoContainerType)) ? static_cast<KELZEBGeoContainer*>(data) : nullptr;
}

// The form's head; false (stream failed) for anything but ours.
bool KELReadHead(KELPYLStream& ioStream, short& oVersion, int32_t& oReferences) {
  std::unique_ptr<char[]> name(ioStream.ReadString(KELFormLabel));
  oVersion = 0;
  const bool known = name && std::strcmp(name.get(), KELFormName) == 0 && ioStream.ReadShort(oVersion, KELVersionLabel) &&
                     (oVersion == KELRootOnlyVersion || oVersion == KELFormVersion) &&
                     ioStream.ReadLong(oReferences, KELReferencesLabel) && oReferences >= 0 &&
                     oReferences <= (oVersion == KELRootOnlyVersion ? 1 : KELMaxReferences);
  if (!known) ioStream.GetImpl()->SetFailed();
  return known;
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

// A reference as the form describes it, before it enters the structure.
struct KELFormReference {
  std::unique_ptr<char[]> Name;
  KELZEBGeoContainer* Data = nullptr;  // one reference held
};
struct KELFormInstance {
  std::unique_ptr<char[]> Name;
  int32_t Reference = 0, Parent = 0;
  KELMathTransformation Placement;
};

// Everything the form holds, or false; nothing enters the structure here.
bool KELReadBody(KELPYLStream& ioStream, short iVersion, int32_t iReferences, std::vector<KELFormReference>& oReferences,
                 std::vector<KELFormInstance>& oInstances) {
  for (int32_t i = 0; i < iReferences; ++i) {
    KELFormReference& reference = oReferences.emplace_back();
    bool hasData = false;
    if (iVersion >= KELFormVersion && !(reference.Name.reset(ioStream.ReadString(KELNameLabel)), reference.Name))
      return false;
    if (!ioStream.ReadBoolean(hasData, KELHasDataLabel)) return false;
    if (hasData && !(reference.Data = KELReadContainer(ioStream))) return false;
  }
  if (iVersion < KELFormVersion) return true;
  int32_t count = 0;
  if (!ioStream.ReadLong(count, KELInstancesLabel) || count < 0 || count > KELMaxInstances) return false;
  for (int32_t i = 0; i < count; ++i) {
    KELFormInstance& instance = oInstances.emplace_back();
    instance.Name.reset(ioStream.ReadString(KELNameLabel));
    if (!instance.Name || !ioStream.ReadLong(instance.Reference, KELReferenceLabel) ||
        !ioStream.ReadLong(instance.Parent, KELParentLabel) ||
        !ioStream.ReadTransformation(instance.Placement, KELPlacementLabel))
      return false;
    if (instance.Reference < 1 || instance.Reference > iReferences || instance.Parent < 1 ||
        instance.Parent > iReferences)
      return false;
  }
  return true;
}

void KELReleaseData(std::vector<KELFormReference>& ioReferences) {
  for (KELFormReference& reference : ioReferences)
    if (reference.Data) reference.Data->Release();
  ioReferences.clear();
}
}  // namespace

extern "C" int SaveDataForPYLReplay(const KELUnicodeString& iPath, KEL3DRep*, KELZEBPSContainer* iPSContainer,
                                    KELZEBImportExportDATA*, KEL3DViewpoint*, KELPixelImage*) {
  if (!iPSContainer || iPath.IsEmpty()) return 0;
  KELZEBReference* root = iPSContainer->GetRootReference();
  std::vector<KELZEBReference*> references;
  std::vector<KELZEBInstance*> instances;
  if (root) references.push_back(root);
  for (int i = 1; i <= iPSContainer->GetNbSystems(); ++i) {
    KELZEBSystem* system = iPSContainer->GetSystem(i);
    if (system->IsA(ZEBInstanceType)) instances.push_back(static_cast<KELZEBInstance*>(system));
    else if (system->IsA(ZEBReferenceType) && system != root) references.push_back(static_cast<KELZEBReference*>(system));
  }
  auto indexOf = [&](KELZEBReference* iReference) -> int32_t {
    for (size_t i = 0; i < references.size(); ++i)
      if (references[i] == iReference) return static_cast<int32_t>(i + 1);
    return 0;
  };
  KELPYLStream file(iPath.ConvertToChar().c_str(), KELPYLStreamWrite, 0);
  if (file.IsFailed()) return 0;
  int64_t position = 0;
  short header = 0;
  file.OpenWriteStreamHeader(position, header, KELHeaderMode);
  file.WriteString(KELFormName, KELFormLabel);
  file.WriteShort(KELFormVersion, KELVersionLabel);
  file.WriteLong(static_cast<int32_t>(references.size()), KELReferencesLabel);
  for (KELZEBReference* reference : references) {
    KELZEBGeoContainer* data = KELGeoData(reference);
    file.WriteString(reference->GetName(), KELNameLabel);
    file.WriteBoolean(data != nullptr, KELHasDataLabel);
    if (data) {
      KELZEBGeoStream stream(&file);
      if (FAILED(data->Stream(&stream, 1))) file.GetImpl()->SetFailed();
    }
  }
  // An instance of a reference the structure no longer lists has no place
  // in the form.
  std::vector<KELZEBInstance*> placed;
  for (KELZEBInstance* instance : instances)
    if (indexOf(instance->GetZEBReference()) && indexOf(instance->GetOwnerReference())) placed.push_back(instance);
  file.WriteLong(static_cast<int32_t>(placed.size()), KELInstancesLabel);
  for (KELZEBInstance* instance : placed) {
    file.WriteString(instance->GetName(), KELNameLabel);
    file.WriteLong(indexOf(instance->GetZEBReference()), KELReferenceLabel);
    file.WriteLong(indexOf(instance->GetOwnerReference()), KELParentLabel);
    file.WriteTransformation(instance->GetTransformation(), KELPlacementLabel);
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
  short version = 0;
  int32_t count = 0;
  if (!KELReadHead(file, version, count)) return 0;
  std::vector<KELFormReference> references;
  std::vector<KELFormInstance> instances;
  const bool read = KELReadBody(file, version, count, references, instances);
  if (read) file.CloseReadStreamHeader(position, header);
  if (!read || file.IsFailed()) {
    KELReleaseData(references);
    return 0;
  }
  if (references.empty()) return 1;
  // The form is whole: its structure enters the container.
  std::vector<KELZEBReference*> made;
  KELZEBReference* root = iPSContainer->GetRootReference();
  if (!root) {
    root = KELZEBReference::Create(iPSContainer);
    iPSContainer->SetRootReference(root);
    root->Release();
  }
  made.push_back(root);
  for (size_t i = 1; i < references.size(); ++i) {
    KELZEBReference* reference = KELZEBReference::Create(iPSContainer);
    made.push_back(reference);
    reference->Release();  // the container lists it
  }
  for (size_t i = 0; i < references.size(); ++i) {
    if (references[i].Name) made[i]->SetName(references[i].Name.get());
    made[i]->SetDataContainer(references[i].Data);
  }
  for (const KELFormInstance& form : instances) {
    KELZEBInstance* instance =
        KELZEBInstance::Create(iPSContainer, made[form.Reference - 1], made[form.Parent - 1]);
    instance->SetName(form.Name.get());
    instance->SetTransformation(form.Placement);
    instance->Release();  // the container lists it
  }
  if (KELZEBGeoContainer* data = references.front().Data; data && data->GetNbSystems() > 0)
    oSystem = data->GetSystem(1);
  KELReleaseData(references);
  return 1;
}
