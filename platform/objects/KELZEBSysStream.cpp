/*
 * Writes and reads the object layer's records through a modeller stream and keeps a table, by tag,
 * of the objects whose headers have passed, so that later references need only a tag. WriteObject
 * and ReadObject fill the table through Record, Find serves the lookups, and Forget takes out what
 * a reader drops. A header must therefore pass before the references that are to find it in the
 * table. The version number must be set before the first header, because it decides whether
 * attributes follow the name. Once the stream has failed, lookups by tag alone give null.
 */
#include "KELZEBSysStream.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_set>
#include <vector>

#include "KELMath3x3Matrix.h"
#include "KELMathPoint2D.h"
#include "KELMathTransformation.h"
#include "KELMathTransformation2D.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBAttribute.h"
#include "KELZEBContainer.h"
#include "KELZEBComponent.h"
#include "KELZEBPort.h"
#include "KELZEBSystem.h"
#include "KELZEBVersionDefinition.h"
#include "ListPOfKELZEBObject.h"

namespace {
const char* const kTypeLabel = "ZEBType";
const char* const kHeaderLabel = "ZEBObject";
const char* const kTagLabel = "ZEBTag";
// Attribute kinds an object header carries, in the order written.
constexpr KELZEBAttributeType kHeaderAttributes[] = {ZEBColorAttributeType, ZEBTextureAttributeType};
// Attributes name container references, which streams carry from here on.
constexpr int kAttributesVersion = 2;
}  // namespace

KELZEBSysStream::KELZEBSysStream(KELPYLStream* iStream)
    : _Stream(iStream), _Container(nullptr), _VersionNumber(-1), _Failed(false) {}

KELZEBSysStream::~KELZEBSysStream() = default;

// With a modeller stream this stays true even after a failure, because SetFailed then marks that
// stream and leaves _Failed alone. It only tells whether there is a stream to call; code that must
// stop on damage has to ask IsFailed.
bool KELZEBSysStream::Usable() const { return _Stream && !_Failed; }

bool KELZEBSysStream::IsFailed() const { return !Usable() || _Stream->IsFailed(); }

void KELZEBSysStream::SetFailed() {
  if (_Stream) _Stream->GetImpl()->SetFailed();
  else _Failed = true;
}

void KELZEBSysStream::WriteInt(int iValue) {
  if (Usable()) _Stream->WriteLong(iValue);
}

int KELZEBSysStream::ReadInt() {
  int32_t value = 0;
  if (Usable()) _Stream->ReadLong(value);
  return value;
}

void KELZEBSysStream::WriteULong(unsigned int iValue) {
  if (Usable()) _Stream->WriteULong(iValue);
}

unsigned int KELZEBSysStream::ReadULong() {
  uint32_t value = 0;
  if (Usable()) _Stream->ReadULong(value);
  return value;
}

double KELZEBSysStream::ReadDouble() {
  double value = 0.0;
  if (Usable()) _Stream->ReadDouble(value);
  return value;
}

void KELZEBSysStream::WriteDouble(double iValue) {
  if (Usable()) _Stream->WriteDouble(iValue);
}

void KELZEBSysStream::WriteString(const char* iValue, const char* iLabel) {
  if (Usable()) _Stream->WriteString(iValue, iLabel);
}

char* KELZEBSysStream::ReadString(const char* iLabel) { return Usable() ? _Stream->ReadString(iLabel) : nullptr; }

void KELZEBSysStream::WriteUChar(const unsigned char* iValues, unsigned int iCount) {
  if (Usable()) _Stream->WriteCharArray(iValues, iCount);
}

void KELZEBSysStream::WriteUChar(unsigned char iValue) {
  if (Usable()) _Stream->WriteChar(iValue);
}

void KELZEBSysStream::ReadUChar(unsigned char* oValues, unsigned int iCount) {
  // The only plain value reader here that marks the failure itself, besides clearing the output.
  if (Usable() && _Stream->ReadCharArray(oValues, iCount)) return;
  if (oValues) std::memset(oValues, 0, iCount);
  SetFailed();
}

unsigned char KELZEBSysStream::ReadUChar() {
  unsigned char value = 0;
  if (Usable()) _Stream->ReadChar(value);
  return value;
}

void KELZEBSysStream::ReserveRecords(int iTop, size_t iCount) {
  if (iTop <= 0) return;
  _Objects.Reserve(static_cast<size_t>(iTop), iCount);
  // Adds to what is recorded already, so that a second announcement on the same stream extends the
  // room.
  _Recorded.reserve(_Recorded.size() + iCount);
}

size_t KELZEBSysStream::ReserveRecordsToRead(int iTop, uint64_t iBytesLeft) {
  // With 300 bytes left there is room for 300 / 30 = 10 headers: iTop 10 is reserved, 11 gives 0.
  // This keeps a damaged count from causing a huge allocation, and dividing avoids the overflow
  // that multiplying iTop could bring.
  if (iTop <= 0 || static_cast<uint64_t>(iTop) > iBytesLeft / kHeaderBytes) return 0;
  ReserveRecords(iTop, static_cast<size_t>(iTop));
  return static_cast<size_t>(iTop);
}

void KELZEBSysStream::Record(KELZEBObject* iObject) {
  // Tag 0 stands for no object in a reference, so an object carrying it could never be asked for.
  if (iObject->GetTag() == 0) return;
  if (iObject->GetTag() > _HighestTag) _HighestTag = iObject->GetTag();
  // The size before the push below is the index the object is about to get, so this must stay
  // ahead of the push_back.
  _Objects.Set(iObject->GetTag(), {iObject, _Recorded.size()});
  // A new object has taken a dropped tag, so references to that tag are valid again.
  if (!_Forgotten.empty()) _Forgotten.erase(iObject->GetTag());
  _Recorded.push_back(iObject);
}

namespace {
// What holds an object of the layer and frees it when it dies.
const KELZEBObject* KELHolderOf(const KELZEBObject* iObject) {
  if (const auto* atom = dynamic_cast<const KELZEBAtom*>(iObject)) return atom->GetSystem();
  if (const auto* port = dynamic_cast<const KELZEBPort*>(iObject)) return port->GetSystem();
  // A system leads to its owner component, which lets Forget follow nested systems downwards.
  if (const auto* system = dynamic_cast<const KELZEBSystem*>(iObject)) return system->GetOwnerComponent();
  return nullptr;
}
}  // namespace

void KELZEBSysStream::Forget(KELZEBObject* iObject) {
  // Once failed, the table is not handed out any more (and may name
  // released objects, which must not be looked at).
  if (!iObject || IsFailed()) return;
  // Its last place: the table's, unless another object took its tag since.
  size_t place = _Recorded.size();
  if (const Recorded* entry = _Objects.Find(iObject->GetTag()); entry && entry->Object == iObject)
    place = entry->Place;
  else
    for (size_t i = _Recorded.size(); i-- > 0 && place == _Recorded.size();)
      if (_Recorded[i] == iObject) place = i;
  // The size serves as the mark for not found: an object that was never recorded, or is forgotten
  // already, leaves nothing to do.
  if (place == _Recorded.size()) return;
  std::unordered_set<const KELZEBObject*> dead{iObject};
  std::vector<size_t> places{place};
  // What a system holds was read, and recorded, after its header.
  if (dynamic_cast<KELZEBSystem*>(iObject))
    for (size_t i = place + 1; i < _Recorded.size(); ++i)
      if (_Recorded[i] && dead.count(KELHolderOf(_Recorded[i]))) {
        // One forward pass is enough, as holders are recorded before what they hold. If system S
        // at place 4 is dropped, component C at 5 is held by S, system T at 6 by C and an atom at
        // 7 by T, so each finds its holder already in the set.
        dead.insert(_Recorded[i]);
        places.push_back(i);
      }
  for (const size_t at : places) {
    KELZEBObject* object = _Recorded[at];
    // An entry that names another object under the same tag is left alone: that newer object is
    // still alive and must stay reachable, and its tag must not count as forgotten.
    if (const Recorded* entry = _Objects.Find(object->GetTag()); entry && entry->Object == object) {
      _Objects.Erase(object->GetTag());
      _Forgotten.insert(object->GetTag());
    }
    // Set to null and not erased, because the table's places are indices into this vector and
    // would shift.
    _Recorded[at] = nullptr;
  }
}

void KELZEBSysStream::WriteObject(KELZEBObject* iObject) {
  if (!iObject) {
    KELPYLNULL();
    SetFailed();
    return;
  }
  if (!Usable()) return;
  WriteType(iObject->GetType());
  _Stream->WriteLong(iObject->GetTag(), kHeaderLabel);
  _Stream->WriteString(iObject->GetName());
  if (KELZEBVersionDefinition::IsNewerThanOrEqualTo(_VersionNumber, kAttributesVersion)) {
    // Collected first because their number is written ahead of them.
    std::vector<KELZEBAttribute*> attributes;
    for (KELZEBAttributeType kind : kHeaderAttributes)
      if (KELZEBAttribute* attribute = iObject->GetAttribute(kind)) attributes.push_back(attribute);
    WriteInt(static_cast<int>(attributes.size()));
    for (KELZEBAttribute* attribute : attributes) {
      WriteInt(attribute->GetAttributeType());
      if (FAILED(attribute->Stream(this))) SetFailed();
    }
  }
  // Follows the attributes, as in ReadObject, where an attribute that is being read cannot yet
  // find its own object in the table.
  Record(iObject);
}

bool KELZEBSysStream::ReadObject(KELZEBObject* iObject) {
  if (!iObject) {
    KELPYLNULL();
    SetFailed();
    return false;
  }
  if (!Usable()) return false;
  int32_t tag = 0;
  if (!_Stream->ReadLong(tag, kHeaderLabel) || !_Stream->GetImpl()->ReadString(_Name, "")) return false;
  // Tag and name are set before the attributes are read, so a header that fails further on leaves
  // them on the object, though the object is not recorded.
  iObject->SetTag(tag);
  iObject->SetName(_Name.c_str());
  if (KELZEBVersionDefinition::IsNewerThanOrEqualTo(_VersionNumber, kAttributesVersion)) {
    const int count = ReadInt();
    // The table of kinds has two entries, so a count of 3 is already damage and is refused before
    // any attribute is made.
    if (IsFailed() || count < 0 || count > static_cast<int>(std::size(kHeaderAttributes))) {
      SetFailed();
      return false;
    }
    for (int i = 0; i < count; ++i) {
      const int kind = ReadInt();
      // Only the kinds written, each once, and only those the object makes.
      bool known = false;
      for (KELZEBAttributeType k : kHeaderAttributes) known = known || kind == k;
      KELZEBAttributeType type = static_cast<KELZEBAttributeType>(kind);
      // A repeated kind meets the attribute made for its first record, gives null and fails the
      // stream. For the same reason the object must arrive here without any of the header
      // attributes.
      KELZEBAttribute* attribute =
          known && !IsFailed() && !iObject->GetAttribute(type) ? iObject->GetOrCreateAttribute(type) : nullptr;
      if (!attribute || FAILED(attribute->Unstream(this, iObject->GetContainer())) || IsFailed()) {
        SetFailed();
        return false;
      }
    }
  }
  Record(iObject);
  return true;
}

void KELZEBSysStream::WriteType(int iType) {
  if (Usable()) _Stream->WriteLong(iType, kTypeLabel);
}

int KELZEBSysStream::ReadType() { return ReadInt(); }

void KELZEBSysStream::WriteTag(KELZEBObject* iObject) {
  if (Usable()) _Stream->WriteLong(iObject ? iObject->GetTag() : 0, kTagLabel);
}

int KELZEBSysStream::ReadTag() {
  int32_t tag = 0;
  if (Usable()) _Stream->ReadLong(tag, kTagLabel);
  return tag;
}

void KELZEBSysStream::WriteTransformation(const KELMathTransformation& iValue) {
  if (Usable()) _Stream->WriteTransformation(iValue);
}

void KELZEBSysStream::ReadTransformation(KELMathTransformation& oValue) {
  if (Usable()) _Stream->ReadTransformation(oValue);
  else oValue.SetCoef(nullptr);
}

bool KELZEBSysStream::EnterComponent() {
  // At a depth of 1000 the next entry is refused and the depth stays as it was, so a caller that
  // got false must not call LeaveComponent.
  if (_Nesting >= MaxComponentNesting) {
    SetFailed();
    return false;
  }
  ++_Nesting;
  return true;
}

KELZEBObject* KELZEBSysStream::Find(int iTag) {
  if (IsFailed()) return nullptr;
  // Asked before the table, since a dropped tag means damage while a tag never seen is merely
  // unknown and leaves the stream good.
  if (!_Forgotten.empty() && _Forgotten.count(iTag)) {
    SetFailed();
    return nullptr;
  }
  const Recorded* found = _Objects.Find(iTag);
  return found ? found->Object : nullptr;
}

// A tag recorded for an object of another class gives null without failing the stream.
KELZEBSystem* KELZEBSysStream::GetSystem(int iTag) { return dynamic_cast<KELZEBSystem*>(Find(iTag)); }

KELZEBSystem* KELZEBSysStream::GetSystem(KELZEBContainer* iContainer, int iTag) {
  // Systems that have no tag yet carry 0, so a search for 0 would return the first of them.
  if (!iContainer || iTag == 0) return nullptr;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) {
    KELZEBSystem* system = iContainer->GetSystem(i);
    if (system && system->GetTag() == iTag) return system;
  }
  return nullptr;
}

KELZEBHandle* KELZEBSysStream::GetHandle(int iTag) { return dynamic_cast<KELZEBHandle*>(Find(iTag)); }

KELZEBHandle* KELZEBSysStream::GetHandle(KELZEBSystem* iSystem, int iTag) {
  if (!iSystem || iTag == 0) return nullptr;
  // Passing null starts the walk and passing an atom gives the one after it. The search is linear
  // and does not use the table, so it also finds atoms that never went through this stream.
  for (KELZEBAtom* atom = iSystem->GetNextAtom(nullptr); atom; atom = iSystem->GetNextAtom(atom))
    if (atom->GetTag() == iTag) return atom;
  return nullptr;
}

void KELZEBSysStream::WriteBoolean(bool iValue) {
  if (Usable()) _Stream->WriteBoolean(iValue);
}

bool KELZEBSysStream::ReadBoolean() {
  bool value = false;
  if (Usable()) _Stream->ReadBoolean(value);
  return value;
}

void KELZEBSysStream::WriteFloat(float iValue) {
  if (Usable()) _Stream->WriteFloat(iValue);
}

float KELZEBSysStream::ReadFloat() {
  float value = 0.0f;
  if (Usable()) _Stream->ReadFloat(value);
  return value;
}

void KELZEBSysStream::WriteTransformation2D(const KELMathTransformation2D& iValue) {
  if (Usable()) _Stream->WriteTransformation2D(iValue);
}

void KELZEBSysStream::ReadTransformation2D(KELMathTransformation2D& oValue) {
  if (Usable()) _Stream->ReadTransformation2D(oValue);
  else oValue = KELMathTransformation2D();
}

void KELZEBSysStream::WriteMathPoint2D(const KELMathPoint2D& iValue) {
  if (Usable()) _Stream->WritePoint2D(iValue);
}

void KELZEBSysStream::ReadMathPoint2D(KELMathPoint2D& oValue) {
  if (Usable()) _Stream->ReadPoint2D(oValue);
  else oValue = KELMathPoint2D();
}

void KELZEBSysStream::Write3x3Matrix(const KELMath3x3Matrix& iValue) {
  if (Usable()) _Stream->Write3x3Matrix(iValue);
}

void KELZEBSysStream::Read3x3Matrix(KELMath3x3Matrix& oValue) {
  if (Usable()) _Stream->Read3x3Matrix(oValue);
  else oValue = KELMath3x3Matrix();
}

void KELZEBSysStream::WriteZEBObject(KELZEBObject* iObject) { WriteTag(iObject); }

KELZEBObject* KELZEBSysStream::ReadZEBObject(KELZEBContainer* iContainer) {
  const int tag = ReadTag();
  if (tag == 0 || IsFailed()) return nullptr;
  if (KELZEBObject* object = Find(tag)) return object;
  // Find may just have failed the stream over a forgotten tag. Without this second test, a system
  // of the container that carries the same tag could be returned in place of the dropped object.
  return IsFailed() ? nullptr : GetSystem(iContainer ? iContainer : _Container, tag);
}

void KELZEBSysStream::WriteObjectTagList(const KELListPtrKELZEBObject& iObjects) {
  WriteInt(iObjects.Size());
  // The list counts from 1. A null entry is written as tag 0, which keeps the number of references
  // equal to the count.
  for (int i = 1; i <= iObjects.Size(); ++i) WriteZEBObject(iObjects[i]);
}

void KELZEBSysStream::ReadObjectTagList(KELListPtrKELZEBObject& ioObjects, KELZEBContainer* iContainer) {
  // Without a modeller stream this gives 0, and the test for a positive count below then keeps the
  // null _Stream from being used.
  const int count = ReadInt();
  // Each reference takes at least its record head: a count the stream
  // cannot hold is damage, not a reason to loop.
  if (count < 0 || (count > 0 && !_Stream->GetImpl()->CheckCount(static_cast<uint64_t>(count), 7))) {
    SetFailed();
    return;
  }
  for (int i = 0; i < count && !IsFailed(); ++i) {
    KELZEBObject* object = ReadZEBObject(iContainer);
    // References that resolve to nothing are skipped, so positions may differ from the written
    // list: of 5 references with 2 unknown, 3 objects are appended. If the stream fails midway,
    // those appended so far stay in the list.
    if (object) ioObjects.Append(object);
  }
}
