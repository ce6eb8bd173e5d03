#pragma once
// Margin fills of multi-way integer tables (cross tabulations and grouped
// counts): along each chosen dimension the last position of every line gets
// the sum, minimum or maximum of the line's other positions.

#include <cstdint>
#include <span>

namespace tamrix {

// values holds the product of sizes ints, the first dimension varying
// fastest; the last position along every dimension is its margin. A
// dimension j is filled when flags is empty or flags[j] & mask is nonzero;
// later dimensions see the margins already filled, so the all-margin corner
// gets the grand total. Returns the number of outer blocks of the last
// dimension filled, 0 when none was.
int32_t fillMarginSums(std::span<int32_t> values, std::span<const int32_t> sizes,
                       std::span<const uint8_t> flags, uint8_t mask);
// As fillMarginSums with the minimum (maximum) of the other positions; a
// line with no other position keeps its margin as it is.
int32_t fillMarginMinima(std::span<int32_t> values, std::span<const int32_t> sizes,
                         std::span<const uint8_t> flags, uint8_t mask);
int32_t fillMarginMaxima(std::span<int32_t> values, std::span<const int32_t> sizes,
                         std::span<const uint8_t> flags, uint8_t mask);

}  // namespace tamrix
