// Model system (object type 30) that stands for an external mesh: the mesh
// file's path, a visualisation and a bounding box set by its creator. Owned
// by the container or component that lists it; owns its visualisation.
#pragma once

#include <ostream>

#include "KELMathPoint.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoRep.h"

class KELRep;
class KELZEBVisu;

class KELZEBGeoMesh : public KELZEBGeoRep {
  KELDeclareClass
 public:
  // A new mesh of the container, not yet one of its systems; null (after a
  // soft assertion) for a null container. One reference, the caller's.
  static KELZEBGeoMesh* Create(KELZEBGeoContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBGeoMeshType; }
  const char* GetTypeName() const override { return "ZEBGeoMesh"; }
  void CopyAllData(KELZEBObject* iOther, KELZEBCopy* iCopy, int iMode) override;
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override;
  void IdenticalDataCopy(KELZEBObject* iOther) override;
  // Only the path is streamed; the visualisation and the box are set again
  // by whoever needs them.
  HRESULT UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;
  HRESULT Stream(KELZEBSysStream* iStream) override;
  // A mesh has no modeller object.
  void GetLinkedGeometry(KELZEBSysStream*) override {}
  // True for an object of our kind with the same tag.
  bool Compare(KELZEBObject* iOther) override;
  using KELZEBGeoRep::Dump;
  // Indented block of the stream dumps; on standard output without a
  // stream.
  void Dump(std::ostream* iStream, int iDepth);
  // The box is set from outside: this always fails (E_FAIL).
  virtual HRESULT ComputeBoundingBox();

  const KELUnicodeString& GetPath() const { return _Path; }
  void SetPath(const KELUnicodeString& iPath) { _Path = iPath; }
  // Not referenced for the caller.
  KELZEBVisu* GetVisu() const { return _Visu; }
  // Takes over the caller's reference; the former one is released.
  void SetVisu(KELZEBVisu* iVisu);
  // The visualisation's representation; null (after a soft assertion)
  // without visualisation.
  KELRep* GetRep() const;
  void GetBoundingBox(KELMathPoint& oMin, KELMathPoint& oMax) const;
  void SetBoundingBox(const KELMathPoint& iMin, const KELMathPoint& iMax);
  // Path and box of the other; its visualisation duplicated when we have none.
  void LocalDataCopy(KELZEBGeoMesh* iOther);

 protected:
  explicit KELZEBGeoMesh(KELZEBGeoContainer* iContainer);
  ~KELZEBGeoMesh() override;
  // A duplicate of the visualisation; null (after a soft assertion) without.
  KELZEBVisu* GetDuplicatedZEBVisu() const;

 private:
  KELUnicodeString _Path;  // the external mesh file
  KELZEBVisu* _Visu;       // one reference held
  KELMathPoint _BoxMin;    // corners as given, not ordered
  KELMathPoint _BoxMax;
};
