// The bytes of a geometric container's stream, for tests that compare a
// model before and after an edit. Owns nothing.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "KELMathStreamImpl.h"
#include "KELPYLStream.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"

inline std::vector<unsigned char> KELContainerBytes(KELZEBGeoContainer* iContainer) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream stream(&out);
  EXPECT_EQ(iContainer->Stream(&stream, 0), S_OK);
  const KELMathStreamImpl* impl = out.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}
