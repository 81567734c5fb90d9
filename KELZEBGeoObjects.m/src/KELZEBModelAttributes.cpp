#include "KELZEBModelAttributes.h"

#include "KELZEBColor.h"
#include "KELZEBTexture.h"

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
    case ZEBTextureAttributeType:
      // Without reference until one is set or read.
      return new KELZEBTexture(iOwner, nullptr);
    default:
      return nullptr;
  }
}
