/*
 * Implements the atom that ties one model object to one modeller geometry. The atom holds one
 * counted use of that geometry, taken and given back in SetPYLGeometry, and copies share the
 * geometry instead of duplicating it. Link changes are reported through NoteLinkChange to the atom
 * and its owning system. On saving, the geometry goes into the stream separately from the atom's
 * record, and on reading UnStream joins the two again. Undo swaps the pointers between two atoms
 * without touching the counts.
 */
#include "KELZEBGeometry.h"

#include <iostream>

#include "KELEdge.h"
#include "KELFace.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "KELFatal.h"
#include "KELGeoFactory.h"
#include "KELGeometry.h"
#include "KELPYLnull.h"
#include "KELPYLTypeCode.h"
#include "KELUnicodeString.h"
#include "KELZEBBody.h"
#include "KELZEBCopy.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBStreamStatistics.h"
#include "KELZEBSysUtilities.h"
#include "KELPYLOutput.h"
#include "KELIPYLObject.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBModelAttributes.h"
#include "KELZEBTransfoUV.h"
#include "KELZEBPort.h"
#include "KELZEBRelation.h"

KELImplementClass(KELZEBGeometry, KELZEBAtom, "KELZEBGeoObjects")

namespace {
constexpr int KELNoForce = 0;
constexpr int KELForce = 1;
const char* const KELGeometrySource = "KELZEBGeoObjects.m/KELZEBGeometry";

// The geometry when it is of the kind asked.
KELGeometry* KELOfKind(KELGeometry* iGeometry, unsigned int iCode) {
  return (iGeometry && iGeometry->IsATypeOf(iCode)) ? iGeometry : nullptr;
}
}  // namespace

KELZEBGeometry* KELZEBGeometry::Create(KELZEBGeoContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBGeometry(iContainer);
}

KELZEBGeometry::KELZEBGeometry(KELZEBGeoContainer* iContainer) : KELZEBAtom(iContainer), _PYLGeometry(nullptr) {}

KELZEBGeometry::~KELZEBGeometry() {
  // An object of a factory that goes with the container is freed whatever
  // its uses: its count is left alone (its memory is cold by now).
  const KELGeoFactory* closing = KELZEBGeoContainer::GetClosingFactory(GetContainer());
  // The use is given back when no factory is closing, when the geometry belongs to another
  // factory, or when debugging is on, where the counts are kept exact.
  if (!closing || !closing->Contains(_PYLGeometry) || KELZEBSysUtilities::Is_ZEB_Debug_Activated())
    KELZEBGeoIntUtilities::ReleasePYLGeometry(_PYLGeometry, KELNoForce);
  _PYLGeometry = nullptr;
  SetZEBLink(nullptr);
}

int KELZEBGeometry::IsA(KELZEBObjectType iType) const {
  return iType == ZEBGeometryType ? 1 : KELZEBAtom::IsA(iType);
}

void KELZEBGeometry::Dump(std::ostream* iStream) {
  std::ostream& out = iStream ? *iStream : std::cout;
  out << " ZEBGeometry object with Tag= " << GetTag();
  if (_PYLGeometry)
    out << " linked to a " << _PYLGeometry->GetTypeName() << " Tag= " << _PYLGeometry->GetPersistentTag()
        << std::endl;
  else
    out << " without any PYL data " << std::endl;
}

// Without a geometry the text is replaced by an empty one; otherwise the description is appended
// to what the caller passed. A cell that has a support gives both names, joined by " on ". The
// buffer is filled again for the support, so the first name has to be appended before that.
void KELZEBGeometry::ExtendedDump(KELUnicodeString& ioText) {
  if (!_PYLGeometry) {
    ioText = KELUnicodeString();
    return;
  }
  char name[KELPYLNameSize];
  ioText.Append(KELUnicodeString(KELPYLName(_PYLGeometry, name, 3)));
  if (_PYLGeometry->IsATypeOf(KELPYLTypeCode::Cell)) {
    if (KELGeometry* support = static_cast<KELCell*>(_PYLGeometry)->GetGeometry(0)) {
      ioText.Append(KELUnicodeString(" on "));
      ioText.Append(KELUnicodeString(KELPYLName(support, name, 3)));
    }
  }
}

void KELZEBGeometry::ReleaseData() {
  KELZEBGeoIntUtilities::ReleasePYLGeometry(_PYLGeometry, KELNoForce);
  // Cleared at once so that the destructor or a later SetPYLGeometry does not give the same use
  // back twice.
  _PYLGeometry = nullptr;
  NoteLinkChange();
  KELZEBAtom::ReleaseData();
}

KELZEBAttribute* KELZEBGeometry::CreateAttribute(KELZEBAttributeType iType) {
  return KELCreateModelAttribute(this, iType);
}

void KELZEBGeometry::SetPYLGeometry(KELGeometry* iGeometry, unsigned char iForce) {
  // Needed for more than speed: the old use is given back before the new one is taken, so
  // relinking the same object could drop its last use in between. It also avoids reporting a
  // change that did not happen.
  if (iGeometry == _PYLGeometry) return;
  KELZEBGeoIntUtilities::ReleasePYLGeometry(_PYLGeometry, iForce != 0 ? KELForce : KELNoForce);
  _PYLGeometry = iGeometry;
  KELZEBGeoIntUtilities::AddRefPYLGeometry(_PYLGeometry);
  NoteLinkChange();
}

void KELZEBGeometry::NoteLinkChange() {
  NoteChange();
  if (KELZEBSystem* system = GetSystem()) system->NoteAtomEdit();
}

KELCell* KELZEBGeometry::GetPYLCell() const {
  return static_cast<KELCell*>(KELOfKind(_PYLGeometry, KELPYLTypeCode::Cell));
}
KELVertex* KELZEBGeometry::GetPYLVertex() const {
  return static_cast<KELVertex*>(KELOfKind(_PYLGeometry, KELPYLTypeCode::Vertex));
}
KELEdge* KELZEBGeometry::GetPYLEdge() const {
  return static_cast<KELEdge*>(KELOfKind(_PYLGeometry, KELPYLTypeCode::Edge));
}
KELFace* KELZEBGeometry::GetPYLFace() const {
  return static_cast<KELFace*>(KELOfKind(_PYLGeometry, KELPYLTypeCode::Face));
}
KELVolume* KELZEBGeometry::GetPYLVolume() const {
  return static_cast<KELVolume*>(KELOfKind(_PYLGeometry, KELPYLTypeCode::Volume));
}

// An atom's system is not necessarily a body, so null is a normal answer that callers must expect.
KELZEBBody* KELZEBGeometry::GetBody() const {
  KELZEBSystem* system = GetSystem();
  return (system && system->IsA(ZEBBodyType)) ? static_cast<KELZEBBody*>(system) : nullptr;
}

// The cast is unchecked and rests on the constructor, which takes no other type of container.
KELZEBGeoContainer* KELZEBGeometry::GetZEBGeoContainer() const {
  return static_cast<KELZEBGeoContainer*>(GetContainer());
}

// Both atoms end up on the same modeller object, each with its own use. A null source leaves the
// present link alone.
void KELZEBGeometry::LocalDataCopy(KELZEBGeometry* iOther) {
  if (iOther) SetPYLGeometry(iOther->_PYLGeometry, KELForce);
}

// Moves the ports and relations of iOld over to this atom; the modeller link is not part of it.
// Counting down keeps the remaining indices valid if an entry leaves the old atom's list as it is
// redirected.
void KELZEBGeometry::TransferLinks(KELZEBGeometry* iOld) {
  if (!iOld) return;
  for (int i = iOld->GetNbPorts(); i >= 1; --i)
    if (KELZEBPort* port = iOld->GetPort(i)) port->SetHandle(this);
  for (int i = iOld->GetNbRelations(); i >= 1; --i)
    if (KELZEBRelation* relation = iOld->GetRelation(i)) relation->ReplaceHandle(this, iOld);
}

KELZEBObject* KELZEBGeometry::CreateCopy(KELZEBCopy* iCopy) {
  KELZEBContainer* target = iCopy ? iCopy->GetTargetContainer() : nullptr;
  // A copy without a geometry container as its target is made in the container of this atom.
  if (!target || !target->IsA(ZEBGeoContainerType)) target = GetContainer();
  if (!target || !target->IsA(ZEBGeoContainerType)) {
    KELPYLNULL();
    KELPYLNULL();
    return nullptr;
  }
  KELZEBGeometry* copy = Create(static_cast<KELZEBGeoContainer*>(target));
  if (!copy) {
    KELPYLNULL();
    return nullptr;
  }
  if (iCopy) {
    copy->SetPYLGeometry(_PYLGeometry, KELForce);
    // The pair is registered before CopyData, which works with the same iCopy and can then already
    // map this atom to its copy.
    iCopy->SetCopy(this, copy, 1);
    copy->CopyData(this, iCopy, 0);
  } else {
    // Without a copy operation the new atom is a plain duplicate: undo is switched off before the
    // data is filled in.
    copy->SetUndoMode(0);
    copy->IdenticalDataCopy(this);
  }
  return copy;
}

// A source of another type copies nothing. The check at the end runs in either case, so an atom
// left without a geometry is reported.
void KELZEBGeometry::IdenticalDataCopy(KELZEBObject* iOther) {
  if (iOther && iOther->IsA(ZEBGeometryType)) {
    KELZEBAtom::IdenticalDataCopy(iOther);
    SetPYLGeometry(static_cast<KELZEBGeometry*>(iOther)->_PYLGeometry, KELForce);
  }
  if (!_PYLGeometry) KELSysCheckFailure("ExpressionCheck:0", KELGeometrySource, 0);
}

// Atoms match when the type, the tag and the persistent tag of the geometry agree; addresses are
// not compared. Two atoms with tag 7 whose geometries have tags 120 and 121 differ. An atom
// without a geometry matches nothing, not even another such atom.
bool KELZEBGeometry::Compare(KELZEBObject* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  if (!IsA(iOther->GetType()) || GetTag() != iOther->GetTag()) return false;
  const KELGeometry* other = iOther->IsA(ZEBGeometryType) ? static_cast<KELZEBGeometry*>(iOther)->_PYLGeometry : nullptr;
  if (!_PYLGeometry || !other) {
    KELPYLNULL();
    return false;
  }
  return _PYLGeometry->GetPersistentTag() == other->GetPersistentTag();
}

// ---- stream ----

void KELZEBGeometry::GetLinkedGeometry(KELZEBSysStream* iStream) {
  KELZEBGeoStream* stream = dynamic_cast<KELZEBGeoStream*>(iStream);
  if (!stream || !_PYLGeometry) {
    KELPYLNULL();
    // The reader takes a modeller object for every atom: without one each
    // later object would take the next one's, so no model is written.
    if (iStream) iStream->SetFailed();
    return;
  }
  stream->AddGeometryToStream(_PYLGeometry);
}

// Writes the record of the atom; the geometry itself goes in through GetLinkedGeometry. Statistics
// are optional and count faces, edges and vertices, so other kinds are written without being
// counted.
HRESULT KELZEBGeometry::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  iStream->WriteObject(this);
  KELZEBGeoStream* stream = dynamic_cast<KELZEBGeoStream*>(iStream);
  if (KELZEBStreamStatistics* statistics = stream ? stream->GetStatistics() : nullptr; statistics && _PYLGeometry) {
    if (GetPYLFace()) ++statistics->_Faces;
    else if (GetPYLEdge()) ++statistics->_Edges;
    else if (GetPYLVertex()) ++statistics->_Vertices;
  }
  if (KELZEBSysUtilities::Is_ZEB_StreamDump_Activated()) {
    KELPYLOutput& out = KELPYLOutput::GetOut();
    out << "         KELZEBGeometry::Stream begins : " << "\n";
    out << "         KELZEBGeometry::Stream Tag : " << GetTag() << "\n";
    out << "         KELZEBGeometry::Stream ended " << "\n";
  }
  return iStream->GetStatus();
}

HRESULT KELZEBGeometry::UnStream(KELZEBSysStream* iStream, KELZEBContainer*) {
  KELZEBGeoStream* stream = dynamic_cast<KELZEBGeoStream*>(iStream);
  if (!stream) {
    KELPYLNULL();
    if (iStream) iStream->SetFailed();
    return E_POINTER;
  }
  // The record is read before the linked object is asked for, and the link is set before the
  // texture step, which needs both the attributes and the face.
  if (!stream->ReadObject(this)) return E_FAIL;
  KELIPYLObject* object = KELPYLValidObject(stream->GetLinkedObject(), KELPYLAnyObject, nullptr, 0);
  KELGeometry* geometry = dynamic_cast<KELGeometry*>(object);
  if (!geometry) {
    // Past the linked objects, or not a geometry: the records and the
    // geometry block do not agree.
    KELPYLNULL();
    stream->SetFailed();
    return E_FAIL;
  }
  SetPYLGeometry(geometry, 0);
  // The UV map of a textured face is not streamed: fit it on the face read.
  if (KELFace* face = GetPYLFace(); face && GetAttribute(ZEBTextureAttributeType))
    KELZEBTransfoUV().UpdateTransfoUV(this, nullptr, face);
  if (KELZEBSysUtilities::Is_ZEB_StreamDump_Activated()) {
    KELPYLOutput& out = KELPYLOutput::GetOut();
    out << "            KELZEBGeometry::UnStream begins : " << "\n";
    out << "            KELZEBGeometry::UnStream Tag : " << GetTag() << "\n";
    out << "            PYLGeometry::UnStream Synchro with  : " << geometry->GetTypeName() << "  "
        << geometry->GetPersistentTag() << "\n";
    out << "            KELZEBGeometry::UnStream ended : " << "\n";
  }
  return S_OK;
}

void KELZEBGeometry::SwapUndoData(KELZEBObject* iOther) {
  KELZEBAtom::SwapUndoData(iOther);
  // Each keeps the one use it holds: the uses travel with the pointers.
  if (iOther && iOther != this && iOther->IsA(ZEBGeometryType)) {
    std::swap(_PYLGeometry, static_cast<KELZEBGeometry*>(iOther)->_PYLGeometry);
    NoteLinkChange();
    static_cast<KELZEBGeometry*>(iOther)->NoteLinkChange();
  }
}

// Adds the address of the geometry, so relinking the atom to another object changes the signature,
// while an edit inside the same object does not show in this word.
void KELZEBGeometry::AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const {
  KELZEBAtom::AppendUndoSignature(ioWords);
  ioWords.push_back(reinterpret_cast<std::uintptr_t>(_PYLGeometry));
}
