/*
 * Puts a texture on the first face found on a body, moves the texture position with a rigid motion
 * given to the body, and prints the placement before and after. Both printouts read the same
 * interface pointer, so a difference between them comes from the update in between. The interface
 * is released on every path that obtained it.
 */
#include "kel_example_texture.h"

#include <cstdio>

#include "KELIZEBTexture.h"
#include "KELMathTransformation.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"

namespace {
// The first face atom of the body.
KELZEBGeometry* FirstFace(KELZEBBody* iBody) {
  // Walks the geometry atoms in the body's order and skips those without a modeller face, such as
  // edges and vertices.
  for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType))
    if (static_cast<KELZEBGeometry*>(a)->GetPYLFace()) return static_cast<KELZEBGeometry*>(a);
  return nullptr;
}

void PrintTexture(const char* iWhen, KELIZEBTexture* iTexture) {
  double abs[KELMathTransformationCoefCount];
  iTexture->GetAbsTransfo().GetCoef(abs);
  // Entries 9 to 11 hold the translation; the move built further down puts its 10 along x in entry
  // 9.
  std::printf("texture %s the move: placement translation (%g, %g, %g)\n", iWhen, abs[9], abs[10], abs[11]);
  KELMathTransformation2D uv;
  if (FAILED(iTexture->GetTransfoUV(uv))) {
    // Planes and cylinders are mapped by the placement alone.
    std::printf("  UV transformation: none kept on this face\n");
    return;
  }
  double c[KELMathTransformation2DCoefCount];
  uv.GetCoef(c);
  // The first four coefficients are the linear part row by row, and the last two are the shifts of
  // u and v.
  std::printf("  UV transformation: u = %g x + %g y + %g, v = %g x + %g y + %g\n", c[0], c[1], c[4], c[2], c[3], c[5]);
}
}  // namespace

int KELExampleTexture(KELZEBGeoContainer* iContainer, KELZEBBody* iBody) {
  KELZEBGeometry* face = iBody ? FirstFace(iBody) : nullptr;
  // A null body leaves face null, so this one test also covers a body without faces. The container
  // comparison comes last because it dereferences the face.
  if (!iContainer || !face || face->GetContainer() != iContainer) {
    std::printf("texture: no box face to put a texture on\n");
    return 1;
  }
  void* found = nullptr;
  if (FAILED(face->QueryInterface(IID_KELIZEBTexture, &found)) || !found) {
    std::printf("texture: the face answers no texture interface\n");
    return 1;
  }
  KELIZEBTexture* texture = static_cast<KELIZEBTexture*>(found);
  int result = 0;
  if (FAILED(texture->SetTexturePath("checker.png")) || FAILED(texture->SetScale(0.5))) {
    std::printf("texture: the texture could not be set\n");
    result = 1;
  } else {
    PrintTexture("before", texture);
    // The box moves by 10 along x and a quarter turn about z.
    const double move[KELMathTransformationCoefCount] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 10, 0, 0};
    KELMathTransformation transformation(move);
    // The move goes to the body, not to the texture interface, which is how the printout shows
    // that the texture follows.
    iBody->UpdateTexturePosition(transformation);
    PrintTexture("after", texture);
  }
  texture->Release();
  return result;
}
