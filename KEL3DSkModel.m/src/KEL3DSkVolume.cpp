#include "KEL3DSkVolume.h"

#include "KEL3DSkFace.h"
#include "KEL3DSkUtilities.h"
#include "KELDomain.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELVolume.h"

KEL3DSkVolume::KEL3DSkVolume(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject)
    : KEL3DSkCell(iContainer, iBody, iPYLObject), _NbInnerShells(0), _ShellsUpToDate(0) {}

unsigned char KEL3DSkVolume::IsATypeOf(KEL3DSkObjectType iType) const {
  return iType == KEL3DSkVolumeType || iType == KEL3DSkCellType;
}

const char* KEL3DSkVolume::IsA() const { return "KEL3DSkVolume"; }

void KEL3DSkVolume::CreatePYLObject() {
  // The modeller volume and its shells are built by the volume export,
  // which comes with the export work; nothing is made without it.
  if (!GetPYLObject()) KELPYLNULL();
}

// A volume has no geometry of its own.
void KEL3DSkVolume::CreatePYLGeometry() {}

namespace {
KELVolume* AsPYLVolume(KELIPYLObject* iObject) {
  if (!iObject) return nullptr;
  if (!iObject->IsATypeOf(KELPYLTypeCode::Volume)) return KELPYLNULL(), nullptr;
  return static_cast<KELVolume*>(iObject);
}
}  // namespace

KELVolume* KEL3DSkVolume::GetPYLVolume() const { return AsPYLVolume(GetPYLObject()); }
KELVolume* KEL3DSkVolume::GetOldPYLVolume() const { return AsPYLVolume(GetOldPYLObject()); }

int KEL3DSkVolume::GetNbShells() {
  ManageInternalShells();
  return _NbInnerShells + 1;
}

void KEL3DSkVolume::ManageInternalShells() {
  if (_ShellsUpToDate) return;
  if (!GetContainerNoCheck() || !GetCurrentBody()) KELPYLNULL();
  KELVolume* volume = GetPYLVolume();
  KELRawCollint& domains = GetBoundaryDomains();
  const int n = GetNbBoundaryCells();
  if (volume) {
    domains.Size(n);
    int lying = 0;
    for (int i = 1; i <= n; ++i) {
      KEL3DSkSign sign = KEL3DSkUnknownSide;
      GetBoundaryCell(i, &sign);
      const int number = sign == KEL3DSkUnknownSide ? 1 : 0;
      // Both sides of a link carry the same number.
      domains[i] = number;
      if (KEL3DSkCell* cell = GetBoundaryCell(i)) cell->SwitchDomainNumber(this, number);
      if (number) lying = 1;
    }
    // The first shell is the outer one; the others are inner shells.
    const int inner = volume->GetNbShells() > 1 ? volume->GetNbShells() - 1 : 0;
    for (int j = 1; j <= inner; ++j) {
      KELDomain* shell = volume->GetShell(j + 1);
      if (!shell || !shell->IsATypeOf(KELPYLTypeCode::Shell)) continue;
      for (int c = 1; c <= shell->GetNbCells(); ++c) {
        KELCell* pylFace = shell->GetCell(c);
        int found = 0;
        for (int i = 1; i <= n; ++i) {
          KEL3DSkCell* cell = GetBoundaryCell(i);
          if (cell && cell->IsATypeOf(KEL3DSkFaceType) && cell->GetPYLObject() == pylFace) found = i;
        }
        if (!found) continue;
        domains[found] = lying + j;
        GetBoundaryCell(found)->SwitchDomainNumber(this, lying + j);
      }
    }
    _NbInnerShells = inner + lying;
  } else {
    _NbInnerShells = 0;
    if (domains.Size() != n) {
      domains.Size(n);
      for (int i = 1; i <= n; ++i) domains[i] = 0;
    } else if (n > 0) {
      _NbInnerShells = GetNbDifferentValues(domains) - 1;
    }
  }
  _ShellsUpToDate = 1;
}

bool KEL3DSkVolume::RemoveFaceFromInnerShell(KEL3DSkFace* iFace, int iDomain) {
  if (_NbInnerShells == 0) return false;
  SwitchSideOfDomain(iDomain, KEL3DSkUnknownSide);
  RemoveBoundaryCell(iFace);
  return true;
}
