/*
 * Turns a sketch volume into a modeller volume and keeps the numbering of its shells. Each
 * boundary cell carries a domain number, 0 for the outer shell and 1 upwards for the inner ones.
 * ManageInternalShells works out these numbers and must run before they are used, which both the
 * export and GetNbShells see to. The export fills the outer shell first, then one domain after
 * another, and either links a complete volume or removes what it made and throws.
 */
#include "KEL3DSkVolume.h"

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkUtilities.h"
#include "KELBody.h"
#include "KELDomain.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELVolume.h"
#include "KELZEBSysUtilities.h"

namespace {
// Kinds of shell in a volume.
constexpr short KELShellOuter = 1;
constexpr short KELShellInner = -1;
constexpr short KELShellLying = 2;
}  // namespace

// The shells start as not up to date, so they are counted at the first demand.
KEL3DSkVolume::KEL3DSkVolume(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject)
    : KEL3DSkCell(iContainer, iBody, iPYLObject), _NbInnerShells(0), _ShellsUpToDate(0) {}

unsigned char KEL3DSkVolume::IsATypeOf(KEL3DSkObjectType iType) const {
  return iType == KEL3DSkVolumeType || iType == KEL3DSkCellType;
}

const char* KEL3DSkVolume::IsA() const { return "KEL3DSkVolume"; }

void KEL3DSkVolume::CreatePYLObject() {
  if (GetPYLObject()) return;
  KEL3DSkBody* body = GetCurrentBody();
  KELBody* pylBody = body ? body->GetPYLBody() : nullptr;
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!body || !pylBody || !container || !container->GetImplicitTargetGeoFactory()) KELPYLNULL();
  // Remembers the last tag before anything is created, so that a failed export can tell its own
  // objects from older ones.
  const int tagMark = pylBody ? pylBody->GetFactory()->GetLastTag() : 0;
  KELVolume* volume = pylBody ? pylBody->CreateVolume() : nullptr;
  if (!volume) {
    KELPYLNULL();
    return;
  }
  // The new volume is not linked yet, so a fresh count uses the sketch's own domain numbers and
  // not the still empty modeller volume.
  ManageInternalShells();
  const bool fullModel = KELZEBSysUtilities::Is_PYL_FullModel_Activated();
  KELDomain* outer = pylBody->CreateShell(KELShellOuter);
  if (!outer)
    KELPYLNULL();
  else
    volume->AddShell(outer);
  bool complete = outer != nullptr;
  const int n = GetNbBoundaryCells();
  for (int i = 1; i <= n; ++i) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    int domain = 0;
    KEL3DSkCell* cell = GetBoundaryCell(i, &sign, &domain);
    // With inner shells, cells of a non-zero domain wait for the second pass. Without them the
    // domain number is ignored and every face is handled here.
    if (!cell || !cell->IsATypeOf(KEL3DSkFaceType) || (_NbInnerShells != 0 && domain != 0)) continue;
    KELFace* face = static_cast<KEL3DSkFace*>(cell)->GetPYLFace();
    if (!face) {
      KELPYLNULL();
      complete = false;
    } else if (sign == KEL3DSkUnknownSide && !fullModel) {
      KELPYLNULL();
      // Without the full model, a face whose side is unknown goes into no shell and is kept as a
      // lying cell.
      volume->AddLyingCell(face);
    } else if (outer) {
      volume->AddFace(outer, face, static_cast<short>(sign));
    }
  }
  for (int d = 1; d <= _NbInnerShells; ++d) {
    // The shell is created when the first face needs it, so a domain holding only lying cells does
    // not produce an empty one.
    KELDomain* shell = nullptr;
    for (int i = 1; i <= n; ++i) {
      KEL3DSkSign sign = KEL3DSkUnknownSide;
      int domain = 0;
      KEL3DSkCell* cell = GetBoundaryCell(i, &sign, &domain);
      if (!cell || domain != d) continue;
      if (cell->IsATypeOf(KEL3DSkFaceType)) {
        KELFace* face = static_cast<KEL3DSkFace*>(cell)->GetPYLFace();
        if (!face) {
          KELPYLNULL();
          complete = false;
          continue;
        }
        if (sign == KEL3DSkUnknownSide && !fullModel) {
          volume->AddLyingCell(face);
          continue;
        }
        if (!shell) {
          // The first face put in the shell decides its kind for the whole domain. A lying shell
          // arises only with the full model, since faces of unknown side have otherwise been dealt
          // with above.
          shell = pylBody->CreateShell(sign == KEL3DSkUnknownSide ? KELShellLying : KELShellInner);
          if (!shell) {
            KELPYLNULL();
            complete = false;
            continue;
          }
          volume->AddShell(shell);
        }
        volume->AddFace(shell, face, static_cast<short>(sign));
      } else if (cell->IsATypeOf(KEL3DSkEdgeType) || cell->IsATypeOf(KEL3DSkVertexType)) {
        // Lying edges and vertices: the stand-in volume keeps them as
        // lying cells, with or without a domain of their own.
        KELIPYLObject* object = cell->GetPYLObject();
        // Trouble with an edge or vertex is reported and the cell skipped, but unlike a missing
        // face it does not fail the export.
        if (!object || !object->IsATypeOf(KELPYLTypeCode::Cell)) {
          KELPYLNULL();
          continue;
        }
        if (sign != KEL3DSkUnknownSide) {
          KELPYLNULL();
          continue;
        }
        volume->AddLyingCell(static_cast<KELCell*>(object));
      }
    }
  }
  if (!complete) {
    // A volume missing faces would make a corrupt body: the export fails,
    // and what was made for it goes.
    KELGeoFactory* factory = pylBody->GetFactory();
    // The volume leaves the body before the factory removes it; what it leaves unused is cleared
    // afterwards, limited by the tag mark to objects made since the start.
    pylBody->RemoveCell(volume);
    factory->Remove(volume, 1);
    factory->RemoveUnusedNewerThan(tagMark, false);
    KELThrow(KELError("KEL3DSkVolume", "CreatePYLObject", 1));
  }
  // Linked last, so that a failed export leaves the sketch volume without a modeller object.
  SetPYLObject(volume);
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
  // Adds one for the outer shell, which is not part of the count.
  return _NbInnerShells + 1;
}

// Numbers the boundary domains from the shells of the modeller volume when there is one, and
// otherwise counts them from the numbers already stored. Does nothing while the result is up to
// date.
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
      // Faces of unknown side share domain 1 for now, and all others start in the outer domain 0.
      const int number = sign == KEL3DSkUnknownSide ? 1 : 0;
      // Both sides of a link carry the same number.
      domains[i] = number;
      if (KEL3DSkCell* cell = GetBoundaryCell(i)) cell->SwitchDomainNumber(this, number);
      if (number) lying = 1;
    }
    // The first shell is the outer one; the others are inner shells.
    const int inner = volume->GetNbShells() > 1 ? volume->GetNbShells() - 1 : 0;
    for (int j = 1; j <= inner; ++j) {
      // Shells are numbered from 1 and the first is the outer one, hence the shift.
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
        // Lying cells, if any, occupy domain 1 and push the inner shells up by one. A volume of 3
        // shells with a lying cell has its inner shells in domains 2 and 3, making 3 inner
        // domains; without the lying cell they are 1 and 2.
        domains[found] = lying + j;
        GetBoundaryCell(found)->SwitchDomainNumber(this, lying + j);
      }
    }
    _NbInnerShells = inner + lying;
  } else {
    _NbInnerShells = 0;
    // Numbers that do not fit the present boundary count are dropped, and everything goes to the
    // outer shell.
    if (domains.Size() != n) {
      domains.Size(n);
      for (int i = 1; i <= n; ++i) domains[i] = 0;
    } else if (n > 0) {
      // One of the distinct values stands for the outer shell: 0, 0, 1, 2 has three values and so
      // two inner shells.
      _NbInnerShells = GetNbDifferentValues(domains) - 1;
    }
  }
  _ShellsUpToDate = 1;
}

bool KEL3DSkVolume::RemoveFaceFromInnerShell(KEL3DSkFace* iFace, int iDomain) {
  // Uses the count as it stands, without refreshing it through ManageInternalShells.
  if (_NbInnerShells == 0) return false;
  SwitchSideOfDomain(iDomain, KEL3DSkUnknownSide);
  RemoveBoundaryCell(iFace);
  return true;
}
