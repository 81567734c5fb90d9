// The geometric container's own stream: version name, the block of linked
// modeller objects, the model data and the application data.
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "KELBody.h"
#include "KELFlatMap.h"
#include "KELGeoFactory.h"
#include "KELIPYLObject.h"
#include "KELIZEBApplicationData.h"
#include "KELPYLOutput.h"
#include "KELPoint.h"
#include "KELPYLStream.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSysSimpleHashTable.h"
#include "KELTopOperator.h"
#include "KELZEBAttrRef.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBReference.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBVersionDefinition.h"
#include "ListPOfKELZEBSystem.h"

namespace {
const char* const KELObjectCountLabel = "PYLObjectInInputNumber";
const char* const KELObjectBlockLabel = "PYLObjectInInput";
// Smallest record of one object of the geometry block, and of one system.
constexpr uint64_t KELBlockObjectBytes = 8;
constexpr uint64_t KELSystemRecordBytes = 21;
// Smallest attribute reference: its type and an empty string.
constexpr uint64_t KELAttrRefRecordBytes = 14;
// Entries of the reference table a reuse component is read with.
constexpr int KELReuseReferenceTableSize = 1024;
// Tags and the tag counter of a stream stay below this: a model read keeps
// tags to hand out to the objects made after it (the counter must not wrap).
constexpr int KELTagLimit = 1 << 30;

// Stream-dump trace line.
void KELTrace(const char* iText) {
  if (KELZEBSysUtilities::Is_ZEB_StreamDump_Activated()) KELPYLOutput::GetOut() << iText << "\n";
}
template <class T>
void KELTrace(const char* iText, const T& iValue) {
  if (KELZEBSysUtilities::Is_ZEB_StreamDump_Activated()) KELPYLOutput::GetOut() << iText << iValue << "\n";
}

// The geometry stream over a modeller stream that the container needs; a
// soft assertion and a failed stream otherwise.
KELZEBGeoStream* KELGeoStreamOf(KELZEBSysStream* iStream) {
  KELZEBGeoStream* stream = dynamic_cast<KELZEBGeoStream*>(iStream);
  if (stream && stream->GetGeoStream()) return stream;
  KELPYLNULL();
  if (iStream) iStream->SetFailed();
  return nullptr;
}

// Takes out of a factory every object not in iKept, wholes before their
// parts, until nothing more goes (what is still used stays).
void KELRemoveNewObjects(KELGeoFactory* iFactory, const std::unordered_set<const KELIPYLObject*>& iKept) {
  for (bool removed = true; removed;) {
    removed = false;
    std::vector<KELIPYLObject*> objects;
    iFactory->GetObjects(objects);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
      if (!iKept.count(*it) && iFactory->Contains(*it) && iFactory->Remove(*it, 1)) removed = true;
  }
}

bool KELFrom(KELZEBSysStream* iStream, int iVersion) {
  return KELZEBVersionDefinition::IsNewerThanOrEqualTo(iStream->GetVersionNumber(), iVersion);
}

// A count of system records; false when the bytes left cannot hold it.
bool KELReadSystemCount(KELZEBGeoStream* iStream, const char* iTrace, int& oCount) {
  oCount = iStream->ReadInt();
  KELTrace(iTrace, oCount);
  return !iStream->IsFailed() && oCount >= 0 &&
         iStream->GetGeoStream()->GetImpl()->CheckCount(static_cast<uint64_t>(oCount), KELSystemRecordBytes);
}

// The next object of the stream, made by the container from its type; null
// when it cannot be made, since its record would be read out of step.
KELZEBObject* KELMakeNextObject(KELZEBContainer* iContainer, KELZEBGeoStream* iStream) {
  KELZEBObject* object = iContainer->CreateObjectfromType(iStream->ReadType());
  if (object && iStream->IsFailed()) {
    object->Release();
    return nullptr;
  }
  if (object) KELTrace("      KELZEBGeoContainer::ReadZEBData   Object to unstream : ", object->GetTypeName());
  return object;
}
}  // namespace

// ---- writing ----

namespace {
// The newest plain point that nothing holds, or a new one at the origin.
KELIPYLObject* KELFreePoint(KELGeoFactory* iFactory) {
  std::vector<KELIPYLObject*> points;
  iFactory->GetObjects(points, KELPYLTypeCode::Point);
  for (auto it = points.rbegin(); it != points.rend(); ++it)
    if ((*it)->GetTypeCode() == KELPYLTypeCode::Point && (*it)->GetUseCount() == 0 && (*it)->GetNbHolders() == 0)
      return *it;
  return iFactory->CreatePoint(0.0, 0.0, 0.0);
}
}  // namespace

HRESULT KELZEBGeoContainer::Stream(KELZEBSysStream* iSysStream, unsigned char iNoApplicationData) {
  KELTrace("   KELZEBGeoContainer::Stream : begins");
  KELZEBGeoStream* stream = KELGeoStreamOf(iSysStream);
  if (!stream) return E_POINTER;
  stream->SetZEBGeoContainer(this);
  WriteStreamVersion(stream);
  KELZEBSysUtilities::Reset_ZEB_Timer("Stream ZEBGeoContainer");
  GetLinkedGeometry(stream);

  KELListPtrKELIPYLObject objects;
  stream->GetLinkedObjects(objects);
  if (_GeoFactory && KELZEBSysUtilities::Is_ZEB_PYLBodyKeeper_Activated()) {
    // Modeller bodies still in use that no model body holds travel too.
    std::vector<KELBody*> held;
    for (int i = 1; i <= GetNbSystems(); ++i)
      if (KELZEBSystem* system = GetSystem(i); system && system->IsA(ZEBBodyType))
        held.push_back(static_cast<KELZEBBody*>(system)->GetPYLBody());
    std::vector<KELBody*> bodies;
    _GeoFactory->GetBodies(bodies);
    for (KELBody* body : bodies)
      if (body->GetUseCount() != 0 && std::find(held.begin(), held.end(), body) == held.end()) objects.Append(body);
  }
  WriteGeometryWz2(stream->GetGeoStream(), objects);
  KELZEBSysUtilities::Print_ZEB_Timer("Stream Factory PYL");
  WriteZEBData(stream);
  if (KELFrom(stream, 4)) WriteApplicationData(stream, iNoApplicationData);
  KELZEBVersionDefinition::CleanAtExit();
  KELZEBSysUtilities::Print_ZEB_Timer("Stream Container ZEB");
  KELTrace("   KELZEBGeoContainer::Stream : ended");
  return stream->GetStatus();
}

void KELZEBGeoContainer::GetLinkedGeometry(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return;
  }
  for (int i = 1; i <= GetNbSystems(); ++i) {
    if (KELZEBSystem* system = GetSystem(i)) system->GetLinkedGeometry(iStream);
    else KELPYLNULL();
  }
  if (KELFrom(iStream, 7) && GetReuseComponent()) GetReuseComponent()->GetLinkedGeometry(iStream);
}

void KELZEBGeoContainer::WriteStreamVersion(KELZEBGeoStream* iStream) {
  const KELZEBStreamVersion* version = KELZEBVersionDefinition::GetCurrentVersion();
  if (!version) {
    KELPYLNULL();
    iStream->SetFailed();
    return;
  }
  iStream->SetVersionNumber(version->GetNumber());
  iStream->WriteVersion(version->GetName());
  KELTrace("   KELZEBGeoContainer::Stream : Version       ", version->GetName());
  KELTrace("   KELZEBGeoContainer::Stream : VersionNumber ", version->GetNumber());
  KELTrace("   KELZEBGeoContainer::Stream : VersionName ", version->GetName());
}

void KELZEBGeoContainer::WriteGeometryWz2(KELPYLStream* iStream, KELListPtrKELIPYLObject& ioObjects) {
  KELTrace("      KELZEBGeoContainer::WriteGeometryWz2 : begins");
  if (!iStream) return;
  // Each model body and atom links its modeller object once: the uses the
  // model holds, written instead of the objects' own counts, which also
  // count undo records and sketches.
  KELFlatMap<const KELIPYLObject*, int> uses;
  for (int i = 1; i <= ioObjects.Size(); ++i)
    if (const KELIPYLObject* object = ioObjects[i]) ++*uses.Insert(object, 0).first;
  // The reader takes its factory from the first object: never write none.
  // A free point stands in, the same one each time, so that writing an
  // empty model twice gives the same bytes and leaves no new object.
  if (ioObjects.Size() == 0 && _GeoFactory) ioObjects.Append(KELFreePoint(_GeoFactory));
  std::vector<KELIPYLObject*> array;
  for (int i = 1; i <= ioObjects.Size(); ++i) array.push_back(ioObjects[i]);
  const unsigned int count = static_cast<unsigned int>(array.size());
  KELTrace("       NbPYLObects to write : ", count);
  iStream->WriteULong(count, KELObjectCountLabel);
  if (count != 0) {
    const int version = KELZEBSysUtilities::Is_ZEB_CurrentGeoStreamVersion_Activated() ? KELPYLGeometryVersionCurrent
                                                                                       : KELPYLGeometryVersion;
    if (FAILED(iStream->WriteGeometryWz2(array.data(), count, KELObjectBlockLabel, version, &uses)))
      iStream->GetImpl()->SetFailed();
    KELTrace("       NBPYLObjects written :  ", count);
  }
  ioObjects.RemoveAll(KELCollec::ReleaseAllocation);
}

void KELZEBGeoContainer::WriteZEBData(KELZEBGeoStream* iStream) {
  KELTrace("");
  KELTrace("      KELZEBGeoContainer::WriteZEBData : begins");
  if (KELFrom(iStream, 1)) iStream->WriteULong(static_cast<unsigned int>(GetTagCounter()));
  if (KELFrom(iStream, 2)) {
    const std::vector<KELZEBAttrRef*>& references = GetMyAttrRefList();
    iStream->WriteULong(static_cast<unsigned int>(references.size()));
    // Attributes name their reference by its place here, as the reader
    // numbers the records.
    unsigned long position = 0;
    for (KELZEBAttrRef* reference : references)
      if (reference) reference->SetPosInStreamList(++position);
    for (KELZEBAttrRef* reference : references) {
      if (!reference) {
        // A count already written cannot skip an element.
        KELPYLNULL();
        iStream->SetFailed();
        continue;
      }
      iStream->WriteULong(reference->GetAttrRefType());
      if (FAILED(reference->Stream(iStream))) iStream->SetFailed();
    }
  }
  // Every system and atom written gets its header recorded.
  size_t headers = 0;
  for (int i = 1; i <= GetNbSystems(); ++i)
    if (const KELZEBSystem* system = GetSystem(i)) headers += 1 + static_cast<size_t>(system->GetNbAtoms());
  iStream->ReserveRecords(GetTagCounter(), headers);
  iStream->WriteInt(GetNbSystems());
  KELTrace("      KELZEBGeoContainer::WriteZEBData   Systems to write : ", GetNbSystems());
  for (int i = 1; i <= GetNbSystems(); ++i) {
    KELZEBSystem* system = GetSystem(i);
    if (!system) {
      KELPYLNULL();
      iStream->SetFailed();
      continue;
    }
    KELTrace("      KELZEBGeoContainer::WriteZEBData   System to write : ", system->GetTypeName());
    if (KELFrom(iStream, 7)) system->CleanIsStreamed();
    if (FAILED(system->Stream(iStream))) iStream->SetFailed();
  }
  if (KELFrom(iStream, 7)) {
    KELZEBComponent* reuse = GetReuseComponent();
    iStream->WriteInt(reuse ? 1 : 0);
    KELTrace("      KELZEBGeoContainer::WriteZEBData   Reuse to write : ", reuse ? 1 : 0);
    if (reuse) {
      reuse->CleanIsStreamed();
      if (FAILED(reuse->Stream(iStream))) iStream->SetFailed();
    }
  }
  KELTrace("      KELZEBGeoContainer::WriteZEBData : ended");
  KELTrace("");
}

void KELZEBGeoContainer::WriteApplicationData(KELZEBGeoStream* iStream, unsigned char iNoApplicationData) {
  KELTrace("");
  KELTrace("      KELZEBGeoContainer::WriteApplicationData : begins");
  if (!_ApplicationData) CreateApplicationData();
  KELIZEBApplicationData* data = nullptr;
  if (_ApplicationData && !iNoApplicationData &&
      SUCCEEDED(_ApplicationData->QueryInterface(IID_KELIZEBApplicationData, reinterpret_cast<void**>(&data))) &&
      data) {
    iStream->WriteInt(1);
    iStream->WriteExternalHeaderData(_ApplicationData);
    if (FAILED(data->WriteToStream(iStream->GetGeoStream()))) iStream->SetFailed();
    data->Release();
  } else {
    iStream->WriteInt(0);
  }
  KELTrace("      KELZEBGeoContainer::WriteApplicationData : ended");
  KELTrace("");
}

// ---- reading ----

HRESULT KELZEBGeoContainer::UnStream(KELZEBSysStream* iSysStream, unsigned char iDissolve, unsigned char iScanIsolated) {
  // The bodies of a container that holds any point into its factory:
  // reading would replace the factory under them, so the read is refused.
  // An empty one made on a factory is read into that factory.
  if (GetNbSystems() != 0 || GetReuseComponent()) {
    KELPYLNULL();
    if (iSysStream) iSysStream->SetFailed();
    return E_FAIL;
  }
  if (_Filled) KELPYLNULL();
  KELTrace("   KELZEBGeoContainer::UnStream : begins");
  KELZEBGeoStream* stream = KELGeoStreamOf(iSysStream);
  if (!stream) return E_POINTER;
  stream->SetZEBGeoContainer(this);
  if (!ReadStreamVersion(stream)) {
    stream->SetFailed();
    return E_FAIL;
  }
  KELPYLStream* geoStream = stream->GetGeoStream();
  KELZEBSysUtilities::Reset_ZEB_Timer("Unstream ZEBGeoContainer");

  // What the read may change, put back when it fails.
  const int tagCounter = GetTagCounter();
  KELGeoFactory* previousFactory = _GeoFactory;
  if (previousFactory) previousFactory->AddRef();
  KELBaseUnknown* previousData = _ApplicationData;
  if (previousData) previousData->AddRef();
  // Read into the container's own factory, a failure must take out what
  // it made there.
  std::unordered_set<const KELIPYLObject*> before;
  if (previousFactory) {
    std::vector<KELIPYLObject*> objects;
    previousFactory->GetObjects(objects);
    before.insert(objects.begin(), objects.end());
  }

  KELListPtrKELIPYLObject objects;
  KELGeoFactory* factory = ReadGeometryWz2(geoStream, objects);  // one reference, ours
  KELZEBSysUtilities::Print_ZEB_Timer("Unstream Factory PYL");
  std::vector<KELZEBSystem*> systems;     // one reference each, ours
  std::vector<KELZEBAttrRef*> addedRefs;  // added to this container by the read
  bool good = !stream->IsFailed();
  if (good) {
    if (factory != _GeoFactory) {
      SetGeoFactory(factory);
      if (!factory) _Filled = false;
    }
    stream->SetLinkedObjects(objects);
    good = ReadZEBData(stream, iDissolve, systems, addedRefs);
    objects.RemoveAll(KELCollec::ReleaseAllocation);
  }
  if (good && KELFrom(stream, 4)) good = ReadApplicationData(stream);
  good = good && !stream->IsFailed();
  // Objects the records did not take may only be the bodies the writer's
  // body keeper added; anything else means block and records disagree.
  if (good) {
    KELListPtrKELIPYLObject linked;
    stream->GetLinkedObjects(linked);
    // The one point of a model without modeller geometry only carries the
    // factory, whatever systems the model has (doubles, empty components).
    const bool placeholder = linked.Size() == 1 && stream->GetLinkedObjectCursor() == 0 && linked[1] &&
                             linked[1]->IsATypeOf(KELPYLTypeCode::Point);
    for (int i = stream->GetLinkedObjectCursor() + 1; i <= linked.Size() && good && !placeholder; ++i)
      good = KELPYLValidObject(linked[i], KELPYLTypeCode::Body, nullptr, 0) != nullptr;
  }

  if (!good) {
    stream->SetFailed();
    for (KELZEBSystem* system : systems) system->Release();
    for (KELZEBAttrRef* reference : addedRefs) RemoveAttributeRef(reference);
    if (previousFactory && factory == previousFactory) KELRemoveNewObjects(previousFactory, before);
    SetGeoFactory(previousFactory);
    StoreApplicationData(previousData);
    SetTagCounter(tagCounter);
  } else {
    for (KELZEBSystem* system : systems) {
      AddSystem(system, 0);
      system->Release();  // the container holds it
    }
    // Old streams may hold free vertices that nothing uses any more.
    if (!KELFrom(stream, 9) && iScanIsolated) KELZEBGeoUtilities::ScanIsolatedVertices(this, nullptr);
    _Filled = true;
  }
  ClearAttributeRefsReadInUnstream();
  KELZEBVersionDefinition::CleanAtExit();
  if (factory) factory->Release();
  if (previousFactory) previousFactory->Release();
  if (previousData) previousData->Release();
  if (!good) return E_FAIL;

  if (KELZEBSysUtilities::Is_ZEB_PYLBodyKeeper_Activated()) {
    CheckUpPYLBodyLinks(nullptr);
  } else if (_GeoFactory) {
    KELZEBSysUtilities::Reset_ZEB_Timer("KELZEBGeoContainer::CheckUp with PurgeUndo");
    KELTopOperator::CleanAnyNewerUnused(_GeoFactory);
    KELZEBSysUtilities::Print_ZEB_Timer("KELZEBGeoContainer::CheckUp with PurgeUndo");
  }
  KELTrace("   KELZEBGeoContainer::UnStream : ended");
  KELZEBSysUtilities::Print_ZEB_Timer("Unstream Container ZEB");
  return S_OK;
}

bool KELZEBGeoContainer::ReadStreamVersion(KELZEBGeoStream* iStream) {
  char name[KELZEBVersionNameSize] = {};
  char* buffer = name;
  iStream->ReadVersion(buffer);
  if (name[0] == 0) {
    KELPYLNULL();
    return false;
  }
  KELTrace("   KELZEBGeoContainer::ReadStreamVersion : VersionName ", name);
  const KELZEBStreamVersion* version = KELZEBVersionDefinition::QueryVersionDefinition(name);
  if (!version) {
    KELPYLOutput::GetOut() << "   KELZEBGeoContainer::ReadStreamVersion : Unknown Version " << "\n";
    KELPYLNULL();
    return false;
  }
  iStream->SetVersionNumber(version->GetNumber());
  return true;
}

KELGeoFactory* KELZEBGeoContainer::ReadGeometryWz2(KELPYLStream* iStream, KELListPtrKELIPYLObject& ioObjects) {
  KELTrace("      KELZEBGeoContainer::ReadGeometryWz2 : begins");
  if (!iStream) return nullptr;
  uint32_t count = 0;
  if (!iStream->ReadULong(count, KELObjectCountLabel)) return nullptr;
  KELTrace("       NbPYLObects to read : ", count);
  if (count == 0) return nullptr;
  // A count the bytes left cannot hold is damage, not an allocation.
  if (!iStream->GetImpl()->CheckCount(count, KELBlockObjectBytes)) return nullptr;
  // A container that has a factory (and nothing in it) reads into it.
  if (_GeoFactory) iStream->SetFactory(_GeoFactory);
  // The list is sized by the block once read, not by the count alone.
  std::vector<KELIPYLObject*> array;
  if (FAILED(iStream->ReadGeometryWz2(array, count, KELObjectBlockLabel)) || array.size() != count || !array[0])
    return nullptr;
  KELTrace("       NBPYLObjects read :  ", count);
  KELGeoFactory* factory = array[0]->GetFactory();
  if (factory) factory->AddRef();
  for (KELIPYLObject* object : array) ioObjects.Append(object);
  KELTrace("      KELZEBGeoContainer::ReadGeometryWz2 : ended");
  return factory;
}

bool KELZEBGeoContainer::ReadZEBData(KELZEBGeoStream* iStream, unsigned char iDissolve,
                                     std::vector<KELZEBSystem*>& oSystems, std::vector<KELZEBAttrRef*>& oAddedRefs) {
  KELTrace("");
  KELTrace("      KELZEBGeoContainer::ReadZEBData : begins");
  unsigned int tagCounter = 0;
  if (KELFrom(iStream, 1)) tagCounter = iStream->ReadULong();
  if (tagCounter >= static_cast<unsigned int>(KELTagLimit)) {
    iStream->SetFailed();
    return false;
  }
  // Headers are recorded by tag as they come; tags are handed out one by
  // one, so the counter bounds them.
  iStream->ReserveRecordsToRead(static_cast<int>(tagCounter), iStream->GetGeoStream()->GetImpl()->GetRemaining());
  if (KELFrom(iStream, 2)) {
    const unsigned int count = iStream->ReadULong();
    if (iStream->IsFailed() || !iStream->GetGeoStream()->GetImpl()->CheckCount(count, KELAttrRefRecordBytes))
      return false;
    ClearAttributeRefsReadInUnstream();
    for (unsigned int i = 0; i < count; ++i) {
      KELZEBAttrRef* reference = CreateAttrRefFromType(iStream->ReadULong());
      // A type that makes no reference leaves its record unread.
      if (!reference) return false;
      if (FAILED(reference->Unstream(iStream, this)) || iStream->IsFailed()) {
        reference->Release();
        return false;
      }
      KELZEBAttrRef* used = GetSameZEBAttrRef(reference);
      if (!used) {
        AddAttributeRef(reference);
        oAddedRefs.push_back(reference);
        used = reference;
      }
      AddAttributeRefReadInUnstream(used);
      reference->Release();
    }
    if (!KELFrom(iStream, 5)) ReorderAttributes(0, 1);
  }
  int count = 0;
  if (!KELReadSystemCount(iStream, "      KELZEBGeoContainer::ReadZEBData   Objects to read : ", count)) return false;
  for (int i = 0; i < count; ++i) {
    KELZEBObject* object = KELMakeNextObject(this, iStream);
    if (!object) return false;
    const HRESULT result = object->UnStream(iStream, this);
    if (FAILED(result) || iStream->IsFailed() || !object->IsA(ZEBSystemType)) {
      object->Release();
      return false;
    }
    KELZEBSystem* system = static_cast<KELZEBSystem*>(object);
    if (iDissolve && object->IsA(ZEBComponentType)) {
      KELListPtrKELZEBSystem bodies;
      KELZEBSysUtilities::GetAllZEBSystems(system, bodies, ZEBBodyType, nullptr);
      for (int b = 1; b <= bodies.Size(); ++b) {
        // Out of the component before it dies, so no body points back at it.
        bodies[b]->AddRef();
        bodies[b]->RemoveFromSystemChain();
        oSystems.push_back(bodies[b]);
      }
      KELTrace("      KELZEBGeoContainer::ReadZEBData   Component deleted, its bodies attached to the container");
      iStream->Forget(object);
      object->Release();
    } else {
      oSystems.push_back(system);
    }
  }
  if (KELFrom(iStream, 7)) {
    int reuses = 0;
    if (!KELReadSystemCount(iStream, "      KELZEBGeoContainer::ReadZEBData   Reuses to read : ", reuses)) return false;
    for (int i = 0; i < reuses; ++i) {
      KELZEBObject* object = KELMakeNextObject(this, iStream);
      if (!object) return false;
      HRESULT result = S_OK;
      {
        KELSysSimpleHashTable table(KELReuseReferenceTableSize, &KELZEBReference::Hash, &KELZEBReference::SimpleCompare);
        SetReferenceTable(&table);
        result = object->UnStream(iStream, this);
        table.RemoveAll();
        SetReferenceTable(nullptr);
      }
      if (FAILED(result) || iStream->IsFailed()) {
        object->Release();
        return false;
      }
      // What the layer does not keep is dropped; the rest of the model reads on.
      const bool component = object->IsA(ZEBComponentType) != 0;
      bool kept = false;
      if (!iDissolve) {
        kept = component && SUCCEEDED(SetReuseComponent(static_cast<KELZEBComponent*>(object)));
        if (!kept) KELPYLNULL();
      } else if (component) {
        const int held = static_cast<KELZEBComponent*>(object)->GetNbSystems();
        if (held != 0) {
          KELPYLOutput::GetErr() << "      KELZEBGeoContainer::ReadZEBData   Reuses to read not empty : " << held << "\n";
          KELPYLOutput::GetErr() << "      THIS IS THE OBSOLET COMPOSE VERSION / WE DO NOT SUPPORT THIS VERSION " << "\n";
        }
        KELTrace("      KELZEBGeoContainer::ReadZEBData   This Component (REUSE) is deleted but it was empty ");
      } else {
        KELPYLNULL();
      }
      // Later records must not reach what dies here.
      if (!kept) iStream->Forget(object);
      object->Release();
    }
  }
  if (static_cast<int>(tagCounter) > GetTagCounter()) SetTagCounter(static_cast<int>(tagCounter));
  // Streams before the counter (and damaged ones) may hold tags above it:
  // a new object must not take the tag of one read.
  if (iStream->GetHighestTag() >= KELTagLimit) {
    iStream->SetFailed();
    return false;
  }
  if (iStream->GetHighestTag() > GetTagCounter()) SetTagCounter(iStream->GetHighestTag());
  KELTrace("      KELZEBGeoContainer::ReadZEBData : ended");
  KELTrace("");
  return !iStream->IsFailed();
}

bool KELZEBGeoContainer::ReadApplicationData(KELZEBGeoStream* iStream) {
  KELTrace("");
  KELTrace("      KELZEBGeoContainer::ReadApplicationData : begins");
  const int marker = iStream->ReadInt();
  if (iStream->IsFailed() || (marker != 0 && marker != 1)) return false;
  if (marker == 1) {
    const int type = iStream->ReadType();
    KELBaseUnknown* object = nullptr;  // one reference, ours
    if (type == ZEBApplicationDataType) {
      object = CreateApplicationData();
      if (object) object->AddRef();
    } else if (type == ZEBDebugApplicationDataType) {
      object = CreateDEBUGApplicationData();
    }
    if (!object) {
      KELPYLNULL();
      return false;
    }
    KELIZEBApplicationData* data = nullptr;
    bool read = false;
    if (SUCCEEDED(object->QueryInterface(IID_KELIZEBApplicationData, reinterpret_cast<void**>(&data))) && data) {
      read = SUCCEEDED(data->ReadFromStream(iStream->GetGeoStream()));
      KELBaseUnknown* impl = data->GetImpl(0);
      if (read && impl) StoreApplicationData(impl);
      else if (!impl) KELPYLNULL();
      data->Release();
    } else {
      KELPYLNULL();
    }
    object->Release();
    if (!read) return false;
  }
  KELTrace("      KELZEBGeoContainer::ReadApplicationData : ended");
  KELTrace("");
  return !iStream->IsFailed();
}
