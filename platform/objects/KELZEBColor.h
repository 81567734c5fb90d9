// The colour attribute of a model object: points to a shared colour of the
// object's container. Owned by its object.
#pragma once

#include "KELZEBAttribute.h"

class KELZEBColorRef;

class KELZEBColor : public KELZEBAttribute {
 public:
  // False (and opaque black) when no colour was set.
  bool GetColor(double& oRed, double& oGreen, double& oBlue, double& oAlpha) const;
  // Points to the container's reference of that colour; false (after a soft
  // assertion) when the owner has no container.
  bool SetColor(double iRed, double iGreen, double iBlue, double iAlpha);
  KELZEBColorRef* GetColorRef() const;

  KELZEBAttribute* CopyZEBAttribute(KELZEBObject* iTarget) override;

 protected:
  // On the owner, without colour.
  explicit KELZEBColor(KELZEBObject* iOwner);
};
