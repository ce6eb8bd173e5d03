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

class IntVector;

// Sorts the vector's ints in place; flag bit 0 gives descending order.
void sortIntVector(IntVector& vector, int32_t flags);

// The row list of an import that inserts new rows among existing ones: for
// each row code, code & 3 = 0 adds nothing; 2 is an inserted row, which gets
// the next new number (then advanced) unless the number is negative or
// ((flags & 0x100 ? 1 : 3) & (code >> 6)) is nonzero; 1 and 3 take the
// next source position k (source[k], or k itself without a source array)
// and, with skip marks (one per source position), the positions after it
// while the mark of the position just taken is 0. Positions past
// sourceCount are never taken and nothing is written past the destination.
// Returns the number written.
int32_t buildRowIndexList(std::span<int32_t> destination, const int32_t* source, const uint8_t* skipMarks,
                          int32_t& nextNew, int32_t sourceCount, std::span<const uint8_t> codes, int32_t flags);

}  // namespace tamrix
