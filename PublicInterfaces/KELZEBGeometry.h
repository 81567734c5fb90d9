// The model atom (object type 5) that stands for one modeller cell of a
// model body, holding one use of it. Owned by its body (the system's atom
// loop); constraints and textures refer to cells through it.
#pragma once

#include "KELZEBAtom.h"

class KELBody;
class KELCell;
class KELEdge;
class KELFace;
class KELGeometry;
class KELVertex;
class KELVolume;
class KELZEBBody;
class KELZEBGeoContainer;

class KELZEBGeometry : public KELZEBAtom {
  KELDeclareClass
 public:
  // A new atom of the container without modeller geometry; null (after a
  // soft assertion) for a null container. One reference, the caller's.
  static KELZEBGeometry* Create(KELZEBGeoContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override;
  void Dump(std::ostream* iStream) override;
  void ExtendedDump(KELUnicodeString& ioText) override;
  KELZEBObjectType GetType() const override { return ZEBGeometryType; }
  void ReleaseData() override;
  const char* GetTypeName() const override { return "ZEBGeometry"; }
  KELZEBAttribute* CreateAttribute(KELZEBAttributeType iType) override;
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override;
  void IdenticalDataCopy(KELZEBObject* iOther) override;
  void SwapUndoData(KELZEBObject* iOther) override;
  void AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const override;
  bool Compare(KELZEBObject* iOther) override;
  // The header only: the modeller cell travels in the stream's linked
  // objects. UnStream takes the next one; E_FAIL (stream failed) when the
  // stream has none left or it is no modeller geometry.
  HRESULT Stream(KELZEBSysStream* iStream) override;
  HRESULT UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;
  void GetLinkedGeometry(KELZEBSysStream* iStream) override;
  // A texture carried here from another face follows it: through the copy's
  // texture transformation when there is one, else re-placed on this face.
  void UpdateTexturePosition(KELZEBObject* iOther, KELZEBAttribute* iAttribute, KELZEBCopy* iCopy) override;

  KELGeometry* GetPYLGeometry() const { return _PYLGeometry; }
  bool IsPYLGeometry() const { return _PYLGeometry != nullptr; }
  // Re-points the atom; the old geometry's use is given back (with removal
  // at 0 uses when iForce is set).
  void SetPYLGeometry(KELGeometry* iGeometry, unsigned char iForce);
  // The modeller geometry when it is of that kind, else null.
  KELCell* GetPYLCell() const;
  KELVertex* GetPYLVertex() const;
  KELEdge* GetPYLEdge() const;
  KELFace* GetPYLFace() const;
  KELVolume* GetPYLVolume() const;

  // The atom's system when it is a model body.
  KELZEBBody* GetBody() const;
  // The atom's container, as the handle gives it.
  KELZEBGeoContainer* GetZEBGeoContainer() const;

  // Takes the other atom's modeller geometry (forced release of its own).
  void LocalDataCopy(KELZEBGeometry* iOther);
  // Moves every port and relation of another atom to this one.
  void TransferLinks(KELZEBGeometry* iOld);

 private:
  explicit KELZEBGeometry(KELZEBGeoContainer* iContainer);
  ~KELZEBGeometry() override;
  void UpdateTexturePosition(KELGeometry* iOther, KELZEBAttribute* iAttribute, KELZEBCopy* iCopy);
  // The linked geometry changed: the recorder and the loop holding the
  // atom are told.
  void NoteLinkChange();

  KELGeometry* _PYLGeometry;  // one use held while set
};
