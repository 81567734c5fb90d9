// The supports of a sketch body's cells linked to modeller surfaces of
// another factory of the target's family (a model read from a file), as an
// export found them: the export lets them go and makes them again in the
// target factory, and an export given up links them back, so the target
// keeps nothing it made for them. Owned by the export that takes it; holds
// no use (the old surfaces stay held by the model's bodies).
#pragma once

#include <utility>
#include <vector>

class KEL3DSkBody;
class KEL3DSkSurface;
class KELGeoFactory;
class KELIPYLObject;

class KEL3DSkForeignSupports {
 public:
  KEL3DSkForeignSupports(KEL3DSkBody* iBody, KELGeoFactory* iTarget);
  // Each support that now holds another modeller surface (or none) holds
  // its old one again.
  void Restore();

 private:
  std::vector<std::pair<KEL3DSkSurface*, KELIPYLObject*>> _Links;  // not owned
};
