#include "KELZEBModelAttributes.h"

#include "KELZEBColor.h"

namespace {
// The object layer's colour, made here because its constructor is the
// layer's protected one.
class KELZEBBodyColor : public KELZEBColor {
 public:
  explicit KELZEBBodyColor(KELZEBObject* iOwner) : KELZEBColor(iOwner) {}
};
}  // namespace

KELZEBAttribute* KELCreateModelAttribute(KELZEBObject* iOwner, KELZEBAttributeType iType) {
  if (!iOwner) return nullptr;
  switch (iType) {
    case ZEBColorAttributeType:
      return new KELZEBBodyColor(iOwner);
    // Textures join with the texture classes; until then none is made.
    default:
      return nullptr;
  }
}
