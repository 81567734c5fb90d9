// Model files, memory areas, replay-record containers and insertion. A model
// file is the stream header of the labelled binary stream framing the
// container stream.
#include "KELZEBStreamUtilities.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELIPYLObject.h"
#include "KELPYLHashTable.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELTimes.h"
#include "KELZEBAttribute.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBImage.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBStreamArea.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"

namespace {
// The stream header's mode argument.
constexpr int KELHeaderMode = 1;
// Label of the modeller block that carries an inserted body.
const char* const KELInsertBlockLabel = "InsertedBody";

bool KELDump() { return KELZEBSysUtilities::Is_ZEB_StreamDump_Activated(); }

// Undo recording off for the life of the guard.
class KELMementoOff {
 public:
  KELMementoOff() { KELZEBSysUndoRedoFnb::MementoDeactivation(); }
  ~KELMementoOff() { KELZEBSysUndoRedoFnb::MementoActivation(); }
  KELMementoOff(const KELMementoOff&) = delete;
  KELMementoOff& operator=(const KELMementoOff&) = delete;
};

// Takes back a container that a failed read made: from the reference
// when it holds it, else the creation reference.
void KELDiscard(KELZEBGeoContainer*& ioContainer, KELZEBReference* iReference) {
  if (!ioContainer) return;
  if (iReference && iReference->GetDataContainer() == ioContainer) {
    iReference->SetDataContainer(nullptr);
  } else {
    const ULONG left = ioContainer->Release();
    if (left != 0)
      KELPYLOutput::GetOut() << " KELZEBStreamUtilities::UnStream() fails to delete the _ZEBGeoContainer "
                             << " m_cref== " << left << "\n";
  }
  ioContainer = nullptr;
}

// The target's image of the same identifier and path; null for none.
KELZEBImage* KELImageIn(KELZEBContainer* iTarget, const KELZEBImage* iImage) {
  if (!iImage) return nullptr;
  KELUnicodeString path;
  iImage->GetPath(path);
  return KELZEBImage::GetOrCreateZEBImage(iTarget, iImage->GetID(), path);
}

// The attributes of one object on its copy. A colour copy finds its colour
// in the copy's container; a texture copy still names the source's
// references, which the target could neither write nor keep: it is moved
// onto equal references of the target.
void KELCopyAttributes(const KELZEBObject* iSource, KELZEBObject* iCopy, KELZEBContainer* iTarget) {
  for (KELZEBAttributeType type : {ZEBColorAttributeType, ZEBTextureAttributeType}) {
    KELZEBAttribute* attribute = iSource->GetAttribute(type);
    if (!attribute || iCopy->GetAttribute(type)) continue;
    KELZEBAttribute* copy = attribute->CopyZEBAttribute(iCopy);
    auto* texture = type == ZEBTextureAttributeType ? static_cast<KELZEBTexture*>(copy) : nullptr;
    if (!texture) continue;
    if (KELZEBTextureRef* reference = texture->GetTextureRef()) {
      KELZEBTextureRef* own =
          KELZEBTextureRef::GetOrCreateZEBTextureRef(iTarget, KELImageIn(iTarget, reference->GetImage()),
                                                     reference->GetVisuData(), KELImageIn(iTarget, reference->GetBumpImage()));
      if (own && own->GetID().IsEmpty()) own->SetID(reference->GetID());
      texture->SetTextureRef(own);
    }
    if (KELZEBImage* skewed = texture->GetSkewedImage()) texture->SetSkewedImage(KELImageIn(iTarget, skewed), 1);
  }
}

// What the model says of a body besides its modeller body, onto its copy:
// the name and attributes of the body and of each atom, an atom found by
// its cell's place among the cells of its dimension (the object block keeps
// the body's order).
void KELCopyModelData(KELZEBBody* iSource, KELZEBBody* iCopy, KELZEBGeoContainer* iTarget) {
  iCopy->SetName(iSource->GetName());
  KELCopyAttributes(iSource, iCopy, iTarget);
  std::vector<KELCell*> from[3], to[3];
  for (int d = 0; d < 3; ++d) {
    iSource->GetPYLBody()->GetAllCells(d, from[d]);
    iCopy->GetPYLBody()->GetAllCells(d, to[d]);
  }
  for (KELZEBAtom* atom = iSource->GetNextAtom(nullptr, ZEBGeometryType); atom;
       atom = iSource->GetNextAtom(atom, ZEBGeometryType)) {
    auto* cell = dynamic_cast<KELCell*>(static_cast<KELZEBGeometry*>(atom)->GetPYLGeometry());
    const int d = cell ? cell->GetDimension() : -1;
    if (d < 0 || d > 2 || from[d].size() != to[d].size()) continue;
    const auto at = std::find(from[d].begin(), from[d].end(), cell);
    if (at == from[d].end()) continue;
    KELZEBGeometry* image = KELZEBGeoIntUtilities::FindZEBGeometry(iTarget, to[d][at - from[d].begin()], iCopy);
    if (!image) continue;
    image->SetName(atom->GetName());
    KELCopyAttributes(atom, image, iTarget);
  }
}

// The body copied into the target's factory through a modeller object
// block, as a new model body of the target.
bool KELInsertBody(KELZEBGeoContainer* iTarget, KELZEBBody* iBody) {
  KELBody* source = iBody->GetPYLBody();
  if (!source || !iTarget->GetGeoFactory()) return false;
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELIPYLObject* object = source;
  if (FAILED(out.WriteGeometryWz2(&object, 1, KELInsertBlockLabel, KELPYLGeometryVersion))) return false;
  const KELMathStreamImpl* bytes = out.GetImpl();
  KELPYLStream in(bytes->GetData(), bytes->GetLength());
  in.SetFactory(iTarget->GetGeoFactory());
  KELIPYLObject* read = nullptr;
  if (FAILED(in.ReadGeometryWz2(&read, 1, KELInsertBlockLabel)) || !read ||
      !read->IsATypeOf(KELPYLTypeCode::Body))
    return false;
  KELZEBBody* copy = KELZEBGeoUtilities::CreateZEBBody(iTarget, static_cast<KELBody*>(read), nullptr, nullptr, nullptr);
  if (!copy) return false;
  KELCopyModelData(iBody, copy, iTarget);
  return true;
}
}  // namespace

// ---- replay records ----

bool KELZEBStreamUtilities::KELStreamZEBContainer(KELZEBGeoContainer*& ioContainer, KELZEBGeoStream* iStream) {
  if (!iStream) return false;
  if (KELDump()) KELPYLOutput::GetOut() << "\n" << "KELStreamZEBContainer : New Stream  begins" << "\n";
  // Replay records never carry application data.
  if (ioContainer) ioContainer->Stream(iStream, 1);
  if (KELDump()) KELPYLOutput::GetOut() << "KELStreamZEBContainer : New Stream  ends with OK" << "\n" << "\n";
  return false;
}

bool KELZEBStreamUtilities::KELLoadZEBContainer(KELZEBGeoContainer*& ioContainer, KELZEBGeoStream* iStream,
                                                KELZEBReference* iReference) {
  KELMementoOff undoOff;
  if (!iStream) return false;
  if (KELDump()) {
    KELResetTimes();
    KELPYLOutput::GetOut() << "\n" << "KELLoadZEBContainer : New Unstream  begins" << "\n";
  }
  bool made = false;
  if (KELZEBGeoContainer* known = iStream->GetZEBGeoContainer()) {
    known->CleanUp();
    ioContainer = known;
  } else {
    made = true;
    // The current session, when there is one, is the container's; this
    // layer's sessions are the host's and are not handed to the stream.
    KELZEBSession::InitZEBSession(nullptr, 0);
    ioContainer = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  }
  if (ioContainer) {
    ioContainer->UnStream(iStream, iReference != nullptr, 0);
    if (iReference) {
      iReference->SetDataContainer(ioContainer);
      if (made) ioContainer->Release();
    }
    iStream->SetContainer(ioContainer);
    // The modeller stream keeps the factory alive as long as it lives.
    if (iStream->GetGeoStream() && ioContainer->GetGeoFactory())
      iStream->GetGeoStream()->SetFactory(ioContainer->GetGeoFactory());
  }
  if (KELDump())
    KELPYLOutput::GetOut() << "KELLoadZEBContainer : New Unstream  ends with OK" << "\n"
                           << "KELLoadZEBContainer : CPU = " << KELGetTimes() << "\n" << "\n";
  return false;
}

// ---- model files ----

bool KELZEBStreamUtilities::WriteZEBFile(KELZEBGeoContainer* iContainer, KELPYLStream* iStream,
                                         KELZEBStreamStatistics* iStatistics, bool iExportMode,
                                         bool iNoApplicationData) {
  if (!iContainer || !iStream || iStream->IsFailed()) return false;
  int64_t position = 0;
  short version = 0;
  iStream->OpenWriteStreamHeader(position, version, KELHeaderMode);
  {
    KELZEBGeoStream stream(iStream);
    if (iStatistics) stream.SetStatisticsOn(iStatistics);
    if (iExportMode) stream.SetExportModeOn();
    iContainer->Stream(&stream, iNoApplicationData ? 1 : 0);
  }
  iStream->CloseWriteStreamHeader(position, version);
  return !iStream->IsFailed();
}

bool KELZEBStreamUtilities::WriteZEBFile(KELZEBGeoContainer* iContainer, const char* iPath) {
  if (!iContainer || !iPath) return false;
  // The whole model is made in memory first: one that cannot be written
  // leaves the file as it was.
  KELPYLStream model(nullptr, KELPYLStreamWrite, 0);
  if (!WriteZEBFile(iContainer, &model, nullptr, false, false)) return false;
  KELPYLStream file(iPath, KELPYLStreamWrite, 0);
  // A file that cannot be opened or written is no saved model.
  const KELMathStreamImpl* bytes = model.GetImpl();
  file.GetImpl()->WriteBytes(bytes->GetData(), bytes->GetLength());
  return file.Flush();
}

bool KELZEBStreamUtilities::Save(KELZEBGeoContainer* iContainer, const char* iPath) {
  return WriteZEBFile(iContainer, iPath);
}

bool KELZEBStreamUtilities::ReadZEBFile(KELZEBGeoContainer*& ioContainer, const char* iPath,
                                        KELZEBReference* iReference, bool iFlag) {
  if (!iPath) return false;
  KELPYLStream file(iPath, KELPYLStreamRead, 0);
  return ReadZEBFile(ioContainer, &file, iReference, iFlag);
}

bool KELZEBStreamUtilities::Open(KELZEBGeoContainer*& ioContainer, const char* iPath, bool iFlag) {
  return ReadZEBFile(ioContainer, iPath, nullptr, iFlag);
}

bool KELZEBStreamUtilities::ReadZEBFile(KELZEBGeoContainer*& ioContainer, KELPYLStream* iStream,
                                        KELZEBReference* iReference, bool iFlag) {
  int64_t position = 0;
  short version = 0;
  bool usable = iStream && !iStream->IsFailed();
  if (usable) {
    KELTry { iStream->OpenReadStreamHeader(position, version, KELHeaderMode); }
    KELCatch(KELError, error) {
      Flush(error);
      usable = false;
    }
    KELEndTry
  }
  bool result = false;
  if (usable) {
    KELZEBGeoStream stream(iStream);
    if (KELDump()) KELPYLOutput::GetOut() << "\n" << "ReadZEBFile : New Unstream  begins" << "\n";
    if (iReference) {
      KELZEBContainer* data = iReference->GetDataContainer();
      ioContainer = (data && data->IsA(ZEBGeoContainerType)) ? static_cast<KELZEBGeoContainer*>(data) : nullptr;
      if (data && !ioContainer) KELPYLNULL();
    }
    bool made = false;
    // What the caller's container had, given back when the read fails.
    KELGeoFactory* callersFactory = nullptr;
    bool callersFilled = false;
    if (!ioContainer) {
      ioContainer = KELZEBGeoContainer::CreateContainer(nullptr, iReference);
      made = ioContainer != nullptr;
      if (made && iReference) {
        iReference->SetDataContainer(ioContainer);
        ioContainer->Release();
      }
    } else if (ioContainer->GetNbSystems() == 0) {
      // The factory read from the file becomes the container's own.
      callersFactory = ioContainer->GetGeoFactory();
      if (callersFactory) callersFactory->AddRef();
      callersFilled = ioContainer->IsUnStreamed();
      ioContainer->SetGeoFactory(nullptr);
    }
    if (ioContainer && ioContainer->GetNbSystems() == 0) {
      KELTry { result = SUCCEEDED(ioContainer->UnStream(&stream, iReference != nullptr, iFlag ? 1 : 0)); }
      KELCatch(KELError, error) { Flush(error); }
      KELEndTry
    } else if (ioContainer) {
      // Reading would replace the factory under the bodies it holds.
      KELPYLNULL();
    }
    if (result && iReference) {
      // The reference lists the model's representations, nested ones too.
      KELListPtrKELZEBSystem representations;
      KELPYLHashTable seen(64);
      for (int i = 1; i <= ioContainer->GetNbSystems(); ++i)
        KELZEBSysUtilities::GetAllZEBSystems(ioContainer->GetSystem(i), representations, ZEBRepType, &seen);
      for (int i = 1; i <= representations.Size(); ++i) iReference->AddSystem(representations[i], 0);
    }
    if (result) {
      iStream->CloseReadStreamHeader(position, version);
      result = !iStream->IsFailed();
    }
    // A half-read model is never handed back.
    if (!result && made) KELDiscard(ioContainer, iReference);
    if (!result && !made && ioContainer && ioContainer->GetNbSystems() == 0 && callersFactory) {
      ioContainer->SetGeoFactory(callersFactory);
      ioContainer->_Filled = callersFilled;
    }
    if (callersFactory) callersFactory->Release();
  }
  if (KELDump())
    KELPYLOutput::GetOut() << (result ? "ReadZEBFile : New Unstream  ends with OK" : "ReadZEBFile KO") << "\n"
                           << "\n";
  return result;
}

// ---- memory areas ----

bool KELZEBStreamUtilities::Stream(KELZEBGeoContainer* iContainer, KELZEBStreamArea*& oArea,
                                   KELZEBStreamStatistics* iStatistics, bool iExportMode, bool iNoApplicationData) {
  oArea = nullptr;
  if (!iContainer) {
    KELPYLOutput::GetOut() << "KELZEBStreamUtilities::Stream Erreur WriteZEBFile non reconnue\n" << "\n";
    return false;
  }
  KELPYLStream* memory = new KELPYLStream(nullptr, KELPYLStreamWrite);
  uint64_t total = 0;
  unsigned int count = 0;
  if (!WriteZEBFile(iContainer, memory, iStatistics, iExportMode, iNoApplicationData) ||
      FAILED(memory->GetImpl()->GetNumberOfArea(total, count)) || count == 0) {
    KELPYLNULL();
    delete memory;
    return false;
  }
  oArea = new KELZEBStreamArea(memory);
  return true;
}

bool KELZEBStreamUtilities::UnStream(KELZEBGeoContainer*& ioContainer, KELZEBStreamArea* iArea,
                                     KELZEBReference* iReference, bool iFlag) {
  if (!iArea) return false;
  unsigned int length = 0;
  unsigned int count = 0;
  unsigned int* sizes = nullptr;
  void** areas = nullptr;
  if (FAILED(iArea->GetArea(length, count, sizes, areas))) return false;
  // One area is read where it lies, so that damage is refused at the cost
  // of reading its header; only pieces are joined into one block first.
  std::vector<unsigned char> joined;
  const void* bytes = count == 1 ? areas[0] : nullptr;
  uint64_t size = count == 1 ? sizes[0] : 0;
  if (count > 1) {
    joined.reserve(length);
    for (unsigned int i = 0; i < count; ++i) {
      const unsigned char* area = static_cast<const unsigned char*>(areas[i]);
      joined.insert(joined.end(), area, area + sizes[i]);
    }
    bytes = joined.data();
    size = joined.size();
  }
  bool result = false;
  {
    // The stream over the bytes ends before they do.
    KELPYLStream stream(bytes, size);
    result = ReadZEBFile(ioContainer, &stream, iReference, iFlag);
  }
  std::free(sizes);
  std::free(areas);
  return result;
}

// ---- insertion ----

bool KELZEBStreamUtilities::Insert(KELZEBGeoContainer* iTarget, KELZEBGeoContainer* iSource, KELTopData*) {
  if (!iTarget || !iSource || iSource->GetNbSystems() != 1) {
    KELPYLNULL();
    return false;
  }
  KELZEBSystem* system = iSource->GetSystem(1);
  // Only a body's modeller copy is available here; components need the
  // geometric copy operator.
  if (!system || !system->IsA(ZEBBodyType) || !KELInsertBody(iTarget, static_cast<KELZEBBody*>(system))) {
    KELPYLNULL();
    return false;
  }
  return true;
}

bool KELZEBStreamUtilities::Insert(KELZEBGeoContainer* iTarget, const char* iPath, KELTopData* iTopData) {
  if (!iTarget || !iPath) {
    KELPYLNULL();
    return false;
  }
  KELZEBGeoContainer* read = nullptr;
  bool result = false;
  if (ReadZEBFile(read, iPath, nullptr, false) && read)
    result = read->GetNbSystems() == 1 && Insert(iTarget, read, iTopData);
  else KELPYLNULL();
  if (read) {
    const ULONG left = read->Release();
    if (left != 0)
      KELPYLOutput::GetOut() << " KELZEBStreamUtilities::Insert() fails to delete the NewZEBGeoContainer "
                             << " m_cref== " << left << "\n";
  }
  return result;
}
