// The model system that has a 3D representation: model bodies and meshes
// derive from it, and a host finds the displayable systems through its type
// (26). Owned like every system: by the container or component listing it.
#pragma once

#include "KELZEBSystem.h"

class KEL3DRep;
class KELZEBGeoContainer;

class KELZEBGeoRep : public KELZEBSystem {
  KELDeclareClass
 public:
  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBRepType; }
  void ReleaseData() override;
  const char* GetTypeName() const override { return "ZEBGeoRep"; }
  void CopyAllData(KELZEBObject* iOther, KELZEBCopy* iCopy, int iMode) override;
  void IdenticalDataCopy(KELZEBObject* iOther) override;

  // The display representation is the host's: it is accepted and not kept.
  virtual HRESULT Set3DRep(KEL3DRep* iRep);
  virtual KEL3DRep* Get3DRep() const { return _3DRep; }

  // The container when it is a geometric one; null after a soft assertion.
  KELZEBGeoContainer* GetZEBGeoContainer() const;
  void LocalDataCopy(KELZEBGeoRep* iOther);

 protected:
  explicit KELZEBGeoRep(KELZEBGeoContainer* iContainer);
  ~KELZEBGeoRep() override;

 private:
  KEL3DRep* _3DRep;  // stays null: representations are not kept
};
