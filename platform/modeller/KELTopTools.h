// Topological queries of the modeller. Static services; own nothing.
#pragma once

class KELBody;
class KELCell;
class KELDomain;

class KELTopTools {
 public:
  // The shell of the body (or of one of its volumes) that holds the face, or
  // that holds a face bounded by the cell; the face's side in *oSide.
  static KELDomain* GetShell(const KELBody* iBody, const KELCell* iCell, short* oSide);
};
