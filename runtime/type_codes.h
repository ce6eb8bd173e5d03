#pragma once
// The object type codes: one registry that every lookup, record and name of
// an object type reads.

#include <cstdint>

namespace tamrix::typecode {

inline constexpr int32_t kScalar = 35;
inline constexpr int32_t kGroup = 38;
inline constexpr int32_t kMatrix = 41;
inline constexpr int32_t kVector = 42;
inline constexpr int32_t kCoefficientVector = 43;

}  // namespace tamrix::typecode
