#pragma once
// The object filter dialog ("OBJ_FILTER") of holder windows: the eight
// boxes of object kinds and the name patterns. installObjectFilterWindow
// makes a page's filter edit through it.

#include <cstdint>

namespace tamrix {

inline constexpr int32_t kFilterNamePatternsId = 1146;
inline constexpr int32_t kFilterDescriptionId = 1149;

void installObjectFilterWindow();

}  // namespace tamrix
