// A shared colour value of a container: red, green, blue and alpha. Reference
// counted; listed by its container, pointed to by colour attributes.
#pragma once

#include "KELZEBAttrRef.h"

class KELZEBColorRef : public KELZEBAttrRef {
  KELDeclareClass

 public:
  // The container's reference of that colour, made and listed when there is
  // none; null (after a soft assertion) for a null container. Not
  // referenced for the caller: the container holds it.
  static KELZEBColorRef* GetOrCreateZEBColorRef(KELZEBContainer* iContainer, double iRed, double iGreen,
                                                double iBlue, double iAlpha);

  void GetColor(double& oRed, double& oGreen, double& oBlue, double& oAlpha) const;
  void SetColor(double iRed, double iGreen, double iBlue, double iAlpha);
  bool IsEqualTo(const KELZEBAttrRef* iOther) const override;
  // Record: red, green, blue and alpha as doubles.
  HRESULT Stream(KELZEBSysStream* iStream) override;
  HRESULT Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;

 protected:
  explicit KELZEBColorRef(KELZEBContainer* iContainer);
  ~KELZEBColorRef() override;

 private:
  static constexpr int KELNbChannels = 4;
  double _Channels[KELNbChannels];  // red, green, blue, alpha; opaque black by default
};
