/*
 * Adds the geometric side to the object stream: lists of objects are written as a count followed
 * by one record per entry and read back through a common checked count. Reading reports trouble
 * through the stream's failed state, not through return codes, so callers test IsFailed() after a
 * read. Beside the records, the stream carries a list of linked objects, handed out one at a time
 * through a cursor, and a list of attribute references without repeats.
 */
#include "KELZEBGeoStream.h"

#include <cstring>

#include "KELIPYLObject.h"
#include "KELIZEBApplicationData.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"

namespace {
const char* const KELVersionLabel = "ZEBVersion";
// Smallest record a list element takes: a tag record's kind, label length
// and value.
constexpr uint64_t KELListElementBytes = 7;
}  // namespace

KELZEBGeoStream::KELZEBGeoStream(KELPYLStream* iStream)
    : KELZEBSysStream(iStream),
      _GeoStream(iStream),
      _Cursor(0),
      _Statistics(nullptr),
      _ExportMode(0),
      _Replay(0) {}

KELZEBGeoStream::~KELZEBGeoStream() {
  _GeoStream = nullptr;
  _LinkedObjects.RemoveAll(KELCollec::ReleaseAllocation);
  _Cursor = 0;
  _Statistics = nullptr;
  _ExportMode = 0;
  _Replay = 0;
}

KELZEBGeoContainer* KELZEBGeoStream::GetZEBGeoContainer() const {
  KELZEBContainer* container = GetContainer();
  return (container && container->IsA(ZEBGeoContainerType)) ? static_cast<KELZEBGeoContainer*>(container) : nullptr;
}

void KELZEBGeoStream::SetZEBGeoContainer(KELZEBGeoContainer* iContainer) { SetContainer(iContainer); }

// The append leaves the cursor alone, so an object added between two GetLinkedObject calls is
// still reached in its turn.
void KELZEBGeoStream::AddGeometryToStream(KELIPYLObject* iObject) {
  if (iObject) _LinkedObjects.Append(iObject);
}

void KELZEBGeoStream::GetLinkedObjects(KELListPtrKELIPYLObject& ioObjects) const { ioObjects.Append(_LinkedObjects); }

// Adds to the objects already held instead of replacing them; the cursor then goes back to the
// start, so reading begins with the oldest one.
void KELZEBGeoStream::SetLinkedObjects(KELListPtrKELIPYLObject& iObjects) {
  _LinkedObjects.Append(iObjects);
  _Cursor = 0;
}

KELIPYLObject* KELZEBGeoStream::GetLinkedObject() {
  // The cursor counts the objects already handed out, while list places start at 1, hence the
  // increment before the access. With two objects, the calls return places 1 and 2; the third
  // finds 2 >= 2 and fails the stream.
  if (_Cursor >= _LinkedObjects.Size()) {
    SetFailed();
    return nullptr;
  }
  return _LinkedObjects[++_Cursor];
}

void KELZEBGeoStream::AddAttrReferenceToStream(KELListPtrKELZEBAttrRef* iReferences) {
  if (!iReferences) return;
  for (int i = 1; i <= iReferences->Size(); ++i) {
    KELZEBAttrRef* reference = (*iReferences)[i];
    // Locate gives 0 for a reference not yet in the list, so A, A, B is kept as A, B.
    if (reference && !_AttrReferences.Locate(reference, 1)) _AttrReferences.Append(reference);
  }
}

void KELZEBGeoStream::AddToolsToDelete(KELBaseUnknown* iObject) {
  if (!iObject || !_GeoStream || !_GeoStream->GetImpl()) return;
  KELPYLNULL();
}

void KELZEBGeoStream::WriteExternalHeaderData(KELBaseUnknown* iData) {
  if (!iData) return;
  KELIZEBApplicationData* data = nullptr;
  if (FAILED(iData->QueryInterface(IID_KELIZEBApplicationData, reinterpret_cast<void**>(&data))) || !data) {
    KELPYLNULL();
    return;
  }
  WriteInt(data->GetType());
  // A successful QueryInterface hands over a reference, which is given back here once the type is
  // written.
  data->Release();
}

void KELZEBGeoStream::WriteVersion(const char* iName) {
  if (!_GeoStream) return;
  if (!_GeoStream->GetImpl()) {
    KELPYLNULL();
    return;
  }
  _GeoStream->GetImpl()->WriteString(iName, KELVersionLabel);
}

void KELZEBGeoStream::ReadVersion(char*& ioBuffer) {
  if (!_GeoStream) return;
  // The caller provides the buffer, with room for KELZEBVersionNameSize characters: the read is
  // told that constant, not the real size.
  if (!_GeoStream->GetImpl() || !ioBuffer) {
    KELPYLNULL();
    return;
  }
  int length = 0;
  // A failed read leaves an empty string, so the caller never sees the buffer's former content.
  if (!_GeoStream->GetImpl()->ReadStringMemBook(KELZEBVersionNameSize, ioBuffer, length, "")) ioBuffer[0] = 0;
}

void KELZEBGeoStream::WriteListBody(KELListPtrKELZEBBody& iBodies) {
  // The count includes null entries, and the loop passes them on too, so the number of records
  // written matches it.
  WriteInt(iBodies.Size());
  for (int i = 1; i <= iBodies.Size(); ++i) WriteTag(iBodies[i]);
}

void KELZEBGeoStream::WriteListOfZEBGeometry(KELListPtrKELZEBGeometry& iGeometries) {
  WriteInt(iGeometries.Size());
  for (int i = 1; i <= iGeometries.Size(); ++i) WriteZEBObject(iGeometries[i]);
}

void KELZEBGeoStream::WriteListOfZEBObject(KELListPtrKELZEBObject& iObjects) {
  WriteInt(iObjects.Size());
  for (int i = 1; i <= iObjects.Size(); ++i) WriteZEBObject(iObjects[i]);
}

// Returns 0 both for an empty list and for a failure; only IsFailed() tells them apart. Either way
// the callers' loops do not run.
int KELZEBGeoStream::ReadListCount() {
  const int count = ReadInt();
  if (IsFailed()) return 0;
  if (count < 0) {
    SetFailed();
    return 0;
  }
  if (count == 0) return 0;
  // A damaged count is refused before any element is read: a count of 3 is checked as 3 elements
  // of at least 7 bytes, 21 in all.
  if (!_GeoStream->GetImpl()->CheckCount(static_cast<uint64_t>(count), KELListElementBytes)) {
    SetFailed();
    return 0;
  }
  return count;
}

// The tag record and the object reference are one record in this object
// layer, so WriteListBody reads back here.
void KELZEBGeoStream::ReadListBody(KELListPtrKELZEBBody& ioBodies) {
  const int count = ReadListCount();
  for (int i = 0; i < count && !IsFailed(); ++i) {
    KELZEBObject* object = ReadZEBObject(nullptr);
    // An object of another type is skipped without failing the stream, so the list can end up
    // shorter than the count. The type test also guards the cast.
    if (object && object->IsA(ZEBBodyType)) ioBodies.Append(static_cast<KELZEBBody*>(object));
  }
}

void KELZEBGeoStream::ReadListOfZEBGeometry(KELListPtrKELZEBGeometry& ioGeometries) {
  const int count = ReadListCount();
  // A failure midway stops the loop, but the geometries appended before it stay in the caller's
  // list.
  for (int i = 0; i < count && !IsFailed(); ++i) {
    KELZEBObject* object = ReadZEBObject(nullptr);
    if (object && object->IsA(ZEBGeometryType)) ioGeometries.Append(static_cast<KELZEBGeometry*>(object));
  }
}

void KELZEBGeoStream::ReadListOfZEBObject(KELListPtrKELZEBObject& ioObjects) {
  const int count = ReadListCount();
  for (int i = 0; i < count && !IsFailed(); ++i) {
    KELZEBObject* object = ReadZEBObject(nullptr);
    if (object) ioObjects.Append(object);
  }
}
