/*
 * Gives a model object its colour by pointing at a value shared through the object's container.
 * Reading follows that pointer. Setting looks up or makes the container's reference for the wanted
 * channels and points to it, and copying does the same in the target's container.
 */
#include "KELZEBColor.h"

#include "KELPYLnull.h"
#include "KELZEBColorRef.h"
#include "KELZEBObject.h"

KELZEBColor::KELZEBColor(KELZEBObject* iOwner) : KELZEBAttribute(iOwner, ZEBColorAttributeType, nullptr) {}

KELZEBColorRef* KELZEBColor::GetColorRef() const { return static_cast<KELZEBColorRef*>(GetReference()); }

bool KELZEBColor::GetColor(double& oRed, double& oGreen, double& oBlue, double& oAlpha) const {
  KELZEBColorRef* reference = GetColorRef();
  if (!reference) {
    oRed = oGreen = oBlue = 0.0;
    oAlpha = 1.0;
    return false;
  }
  reference->GetColor(oRed, oGreen, oBlue, oAlpha);
  return true;
}

bool KELZEBColor::SetColor(double iRed, double iGreen, double iBlue, double iAlpha) {
  KELZEBContainer* container = GetOwner() ? GetOwner()->GetContainer() : nullptr;
  KELZEBColorRef* reference = KELZEBColorRef::GetOrCreateZEBColorRef(container, iRed, iGreen, iBlue, iAlpha);
  if (!reference) return false;
  // The old shared value is not edited, so other attributes that point to it keep their colour.
  SetReference(reference);
  return true;
}

KELZEBAttribute* KELZEBColor::CopyZEBAttribute(KELZEBObject* iTarget) {
  if (!iTarget) {
    KELPYLNULL();
    return nullptr;
  }
  KELZEBColor* copy = new KELZEBColor(iTarget);
  double red, green, blue, alpha;
  // The copy's colour lives in the target's container, which may differ.
  if (GetColor(red, green, blue, alpha)) copy->SetColor(red, green, blue, alpha);
  return copy;
}
