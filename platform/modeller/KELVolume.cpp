/*
 * Keeps a volume's shells and lying cells together with the links that lead back from them to the
 * volume. Adding a shell takes it as a part and makes the volume its owner; removing it undoes
 * both and also unlinks the shell's cells. The editing methods call CheckEditable before they
 * change anything.
 */
#include "KELVolume.h"

#include <algorithm>

#include "KELDomain.h"
#include "KELFace.h"
#include "KELPYLnull.h"

KELVolume::KELVolume(KELGeoFactory* iFactory) : KELCell(iFactory, KELPYLTypeCode::Volume, 3) {}

KELVolume::~KELVolume() = default;

KELGeometry* KELVolume::GetGeometry(int) const { return nullptr; }

KELDomain* KELVolume::GetShell(int iPos) const {
  // Positions count from 1, so position 1 reads _Shells[0].
  return (iPos < 1 || iPos > GetNbShells()) ? nullptr : _Shells[iPos - 1];
}

bool KELVolume::AddShell(KELDomain* iShell) {
  CheckEditable();
  if (!iShell || iShell->GetDimension() != 2 || iShell->GetFactory() != GetFactory()) {
    KELPYLNULL();
    return false;
  }
  // A shell already held is refused without a report, which keeps it from being taken and owned
  // twice.
  if (std::find(_Shells.begin(), _Shells.end(), iShell) != _Shells.end()) return false;
  _Shells.push_back(iShell);
  TakePart(iShell);
  iShell->AddOwner(this);
  return true;
}

bool KELVolume::RemoveShell(KELDomain* iShell) {
  CheckEditable();
  auto it = std::find(_Shells.begin(), _Shells.end(), iShell);
  if (it == _Shells.end()) return false;
  _Shells.erase(it);
  GivePart(iShell);
  iShell->DropOwner(this);
  // The cells stay in the shell, so each must be told that this volume no longer links to it.
  for (int i = 1; i <= iShell->GetNbCells(); ++i) iShell->GetCell(i)->DropLinkingCell(this);
  return true;
}

bool KELVolume::AddFace(KELDomain* iShell, KELFace* iFace, short iSide) {
  CheckEditable();
  if (!iShell || !iFace || std::find(_Shells.begin(), _Shells.end(), iShell) == _Shells.end()) {
    KELPYLNULL();
    return false;
  }
  return iShell->AddCell(iFace, iSide);
}

bool KELVolume::AddLyingCell(KELCell* iCell) {
  CheckEditable();
  if (!iCell || iCell->GetDimension() >= 3) {
    KELPYLNULL();
    return false;
  }
  if (std::find(_Lying.begin(), _Lying.end(), iCell) != _Lying.end()) return false;
  _Lying.push_back(iCell);
  TakePart(iCell);
  iCell->AddLinkingCell(this);
  return true;
}

void KELVolume::GetLinks(std::vector<Link>& oLinks) const {
  for (const KELDomain* shell : _Shells)
    for (int i = 1; i <= shell->GetNbCells(); ++i) {
      short o = 0;
      KELCell* cell = shell->GetCell(i, &o);
      oLinks.push_back({cell, o});
    }
  // Lying cells carry KELOrientationLying in place of a side, which tells them from the bounding
  // faces.
  for (KELCell* cell : _Lying) oLinks.push_back({cell, KELOrientationLying});
}

void KELVolume::LeaveParts() {
  KELCell::LeaveParts();
  // Without this the shells would still name the volume as an owner.
  for (KELDomain* shell : _Shells) shell->DropOwner(this);
}

void KELVolume::GetHeldParts(std::vector<KELIPYLObject*>& oParts) const {
  oParts.insert(oParts.end(), _Shells.begin(), _Shells.end());
  oParts.insert(oParts.end(), _Lying.begin(), _Lying.end());
}

// Lying cells are not added here, unlike in GetHeldParts.
void KELVolume::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  KELCell::GetParts(oParts);
  oParts.insert(oParts.end(), _Shells.begin(), _Shells.end());
}
