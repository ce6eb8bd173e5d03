#pragma once
// The errors of making a graph of an object that both the categorical
// graphs and the graph view commands raise.

#include <cstdint>

namespace tamrix {

inline constexpr int32_t kCannotGraphThisObject =
    1767;  // "Can not create graph of specified type from this object"

}  // namespace tamrix
