// Numeric constants of the maths library shared by every geometric value.
// Plain constants; nothing here owns anything.
#pragma once

#include <numbers>

// Stands for an unbounded parameter or an unreachable length.
inline constexpr double KELMathInfinite = 1.0e+20;
inline constexpr double KELMathPI = std::numbers::pi;
inline constexpr double KELMath2PI = 2.0 * std::numbers::pi;
inline constexpr double KELDegreeToRadian = std::numbers::pi / 180.0;
inline constexpr double KELRadianToDegree = 180.0 / std::numbers::pi;
inline constexpr double KELSQRT3 = std::numbers::sqrt3;
// Round-off allowance of pure numeric tests (orthogonality, identity) that
// have no length tolerance of their own.
inline constexpr double KELMathRoundOffEpsilon = 1.0e-12;
// Angle tolerance of vector tests made without a tolerance object.
inline constexpr double KELMathDefaultAngleTolerance = 1.0e-9;
// The shortest vector that is made unit exactly: below it the squares of
// its components are subnormal and lose their digits, and a subnormal
// length has no finite inverse.
inline constexpr double KELMathShortestDirection = 1.0e-150;
