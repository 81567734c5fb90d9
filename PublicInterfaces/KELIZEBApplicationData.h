// Interface of a container's application data: a block of the host's own
// data that the container streams with the model. Implemented by the
// platform's object modeller; reference counted.
#pragma once

#include "KELBaseUnknown.h"
#include "KELMetaClass.h"

class KELPYLStream;

extern const KELIID IID_KELIZEBApplicationData;

class KELIZEBApplicationData : public KELBaseUnknown {
  KELDeclareClass
 public:
  virtual HRESULT ReadFromStream(KELPYLStream* iStream) = 0;
  virtual HRESULT WriteToStream(KELPYLStream* iStream) = 0;
  // 24 for the application data, 25 for the debug variant.
  virtual int GetType() = 0;
};
