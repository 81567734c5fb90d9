// The 3-cell of the 3D sketch, bounded by signed faces grouped into shells
// by domain numbers (0 the outer shell, then the lying cells, then the inner
// shells). Owned by the sketch container; it has no support surface.
#pragma once

#include "KEL3DSkCell.h"

class KEL3DSkFace;
class KELVolume;

class KEL3DSkVolume : public KEL3DSkCell {
  KELPYLDeclareMemorySize(KEL3DSkVolume)
 public:
  KEL3DSkVolume(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject);
  ~KEL3DSkVolume() override = default;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  const char* IsA() const override;
  int GetDimension() const override { return KEL3DSkVolumeDimension; }
  void UpdateSurfaces() override {}
  void CreatePYLObject() override;

  KELVolume* GetPYLVolume() const;
  KELVolume* GetOldPYLVolume() const;
  // The numbering brought up to date, then the inner-shell count + 1.
  int GetNbShells();
  // Renumbers the boundary links into shells unless they are up to date.
  void ManageInternalShells();
  bool GetInternalShellsAreUpToDate() const { return _ShellsUpToDate != 0; }
  void SetInternalShellsAreUpToDate(bool iUpToDate) { _ShellsUpToDate = iUpToDate ? 1 : 0; }
  // Turns the links of the inner shell to unknown side and takes the face
  // out; false (nothing changed) for a volume without inner shells.
  bool RemoveFaceFromInnerShell(KEL3DSkFace* iFace, int iDomain);

  // ---- absorption ----
  // The cell's absorption; the shells are then out of date.
  bool Absorb(KEL3DSkCell* iOther, KEL3DSkCell* iCommon, KEL3DSkSign iSign1, KEL3DSkSign iSign2, int iDomain1,
              int iDomain2) override;

 protected:
  void CreateVORGeometry() override {}
  void CreatePYLGeometry() override;

 private:
  int _NbInnerShells;             // domain numbers beyond 0
  unsigned char _ShellsUpToDate;  // the numbering and the count are current
};
