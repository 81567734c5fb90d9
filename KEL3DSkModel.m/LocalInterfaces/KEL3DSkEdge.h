// The 1-cell of the 3D sketch, between its start vertex (sign +1) and its
// end vertex (sign -1). Owned by the sketch container. This is the part of
// the edge that incidence and vertices rely on; the curve, canonicity and
// export of the edge grow with the edge's own work.
#pragma once

#include "KEL3DSkCell.h"

class KEL3DSkVertex;

class KEL3DSkEdge : public KEL3DSkCell {
  KELPYLDeclareMemorySize(KEL3DSkEdge)
 public:
  KEL3DSkEdge(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject);
  ~KEL3DSkEdge() override = default;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  const char* IsA() const override;
  int GetDimension() const override { return KEL3DSkEdgeDimension; }
  void UpdateSurfaces() override { UpdateSurfacesFromBoundFaces(); }
  void CreatePYLObject() override;

  // The vertex linked with that sign; null when none or not a vertex, and
  // with a soft assertion when several cells share the sign.
  KEL3DSkVertex* GetBoundaryVertex(KEL3DSkSign iSign) const;

  // Whether the current (old) modeller curve is of the kind of the type
  // code; true without such a curve. IsOrWasCanonical asks the current
  // curve, else the old one, and answers false without either.
  bool IsCanonical(unsigned int iCode) const;
  bool IsCanonicalLine() const;
  bool WasCanonical(unsigned int iCode) const;
  bool WasCanonicalLine() const;
  bool IsOrWasCanonical(unsigned int iCode) const;

 protected:
  void CreateVORGeometry() override;
};
