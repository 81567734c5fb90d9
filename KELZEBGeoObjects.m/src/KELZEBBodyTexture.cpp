// Texture following of model bodies: a move of the body composes into the
// placement of its texture and of its faces' textures.
#include "KELMathTransformation.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBTexture.h"

void KELZEBBody::UpdateTexturePosition(KELMathTransformation& iTransformation) {
  if (iTransformation.IsIdentity()) return;
  if (auto* texture = static_cast<KELZEBTexture*>(GetAttribute(ZEBTextureAttributeType)))
    texture->UpdateTransfo(iTransformation);
  for (KELZEBAtom* atom = GetNextAtom(nullptr, ZEBGeometryType); atom; atom = GetNextAtom(atom, ZEBGeometryType))
    if (auto* texture = static_cast<KELZEBTexture*>(atom->GetAttribute(ZEBTextureAttributeType)))
      texture->UpdateTransfo(iTransformation);
}
