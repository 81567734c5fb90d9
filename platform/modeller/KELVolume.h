// A modeller volume: a 3-cell bounded by shells of faces, holding lying
// faces, edges and vertices. Owned by its factory.
#pragma once

#include "KELCell.h"

class KELDomain;
class KELFace;

class KELVolume : public KELCell {
 public:
  KELGeometry* GetGeometry(int iMode = 0) const override;

  int GetNbShells() const { return static_cast<int>(_Shells.size()); }
  KELDomain* GetShell(int iPos) const;
  bool AddShell(KELDomain* iShell);
  bool RemoveShell(KELDomain* iShell);
  // Adds a face to one of the volume's shells with its side.
  bool AddFace(KELDomain* iShell, KELFace* iFace, short iSide);

  bool AddLyingCell(KELCell* iCell);
  const std::vector<KELCell*>& GetLyingCells() const { return _Lying; }

  void GetLinks(std::vector<Link>& oLinks) const override;
  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;
  void GetHeldParts(std::vector<KELIPYLObject*>& oParts) const override;

 protected:
  void LeaveParts() override;

 private:
  friend class KELBody;
  explicit KELVolume(KELGeoFactory* iFactory);
  ~KELVolume() override;

  std::vector<KELDomain*> _Shells;  // held
  std::vector<KELCell*> _Lying;     // faces, edges, vertices inside
};
