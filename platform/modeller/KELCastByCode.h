// Casts of modeller objects told by their type codes. Each class below
// carries the codes under its own, and no other class does, so the code
// answers what a dynamic cast answers at a fraction of its cost (the walks
// over a body's edges ask it of every edge).
#pragma once

#include <type_traits>

#include "KELIPYLObject.h"
#include "KELPYLTypeCode.h"

class KELCurve;
class KELEdge;
class KELPCurve;
class KELPlane;
class KELPoint;
class KELSurface;

namespace KELCastByCode {
template <class T>
struct CodeOf;
template <>
struct CodeOf<KELCurve> {
  static constexpr unsigned int Code = KELPYLTypeCode::Curve;
};
template <>
struct CodeOf<KELEdge> {
  static constexpr unsigned int Code = KELPYLTypeCode::Edge;
};
template <>
struct CodeOf<KELPCurve> {
  static constexpr unsigned int Code = KELPYLTypeCode::PCurve;
};
template <>
struct CodeOf<KELPlane> {
  static constexpr unsigned int Code = KELPYLTypeCode::Plane;
};
template <>
struct CodeOf<KELPoint> {
  static constexpr unsigned int Code = KELPYLTypeCode::Point;
};
template <>
struct CodeOf<KELSurface> {
  static constexpr unsigned int Code = KELPYLTypeCode::Surface;
};

// The object as a T (const kept), null when it is none or null.
template <class T, class U>
auto As(U* iObject) {
  using Target = std::conditional_t<std::is_const_v<U>, const T, T>;
  return iObject && iObject->IsATypeOf(CodeOf<T>::Code) ? static_cast<Target*>(iObject) : nullptr;
}
}  // namespace KELCastByCode
