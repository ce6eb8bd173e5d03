/*
 * Fills the margins of integer tables, sorts strided integer vectors and builds import row lists.
 * The three public margin functions differ only in the Margin kind they pass to fillMargins, which
 * works through the dimensions in order, in place, so each one builds on the margins already
 * written.
 */
#include "lang/solve/array_margins.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "matrix/ordering/index_sorts.h"
#include "matrix/views/int_vector.h"

namespace tamrix {

namespace {

enum class Margin { sum, minimum, maximum };

int32_t fillMargins(std::span<int32_t> values, std::span<const int32_t> sizes,
                    std::span<const uint8_t> flags, uint8_t mask, Margin kind) {
  assert((flags.empty() || flags.size() >= sizes.size()) && "one flag per dimension");
  int64_t total = 1;
  for (int32_t s : sizes) total *= s;
  assert(total == static_cast<int64_t>(values.size()) && "values match the dimensions");
  // A dimension of size 0 makes the total 0, and leaving here keeps the division below from being
  // by zero.
  if (total <= 0) return 0;
  int32_t outerBlocks = 0;
  int64_t inner = 1;
  for (size_t j = 0; j < sizes.size(); ++j) {
    const int64_t size = sizes[j];
    // A line along dimension j has stride inner. With sizes 3 and 3, the first dimension has three
    // lines of stride 1, and the second has one block of three lines with stride 3. Cells 1, 2 and
    // 3, 4 get row margins 3 and 7, column margins 4 and 6, and the corner 3 + 7 = 10.
    const int64_t outer = total / (inner * size);
    const bool selected = flags.empty() || (flags[j] & mask) != 0;
    if (selected) {
      outerBlocks = static_cast<int32_t>(outer);
      for (int64_t o = 0; o < outer; ++o) {
        for (int64_t i = 0; i < inner; ++i) {
          int32_t* line = values.data() + o * inner * size + i;
          // With the margin as its only position, a line has no minimum or maximum and is left
          // alone, while a sum is written as 0.
          if (size == 1 && kind != Margin::sum) continue;
          int32_t acc = kind == Margin::sum ? 0 : line[0];
          // Stops before the last position, so the margin's old content never enters the result.
          for (int64_t k = 0; k + 1 < size; ++k) {
            const int32_t v = line[k * inner];
            if (kind == Margin::sum) acc += v;
            else if (kind == Margin::minimum) acc = std::min(acc, v);
            else acc = std::max(acc, v);
          }
          line[(size - 1) * inner] = acc;
        }
      }
    }
    inner *= size;
  }
  return outerBlocks;
}

}  // namespace

int32_t fillMarginSums(std::span<int32_t> values, std::span<const int32_t> sizes,
                       std::span<const uint8_t> flags, uint8_t mask) {
  return fillMargins(values, sizes, flags, mask, Margin::sum);
}

int32_t fillMarginMinima(std::span<int32_t> values, std::span<const int32_t> sizes,
                         std::span<const uint8_t> flags, uint8_t mask) {
  return fillMargins(values, sizes, flags, mask, Margin::minimum);
}

int32_t fillMarginMaxima(std::span<int32_t> values, std::span<const int32_t> sizes,
                         std::span<const uint8_t> flags, uint8_t mask) {
  return fillMargins(values, sizes, flags, mask, Margin::maximum);
}

void sortIntVector(IntVector& vector, int32_t flags) {
  if (vector.length <= 1) return;
  if (vector.stride == 1) {
    sortInts(vector.length, vector.data, flags & 1);
    return;
  }
  // sortInts takes a plain pointer without a stride, so spaced elements are sorted in a contiguous
  // copy and written back.
  std::vector<int32_t> values(static_cast<size_t>(vector.length));
  for (int32_t i = 0; i < vector.length; ++i) values[static_cast<size_t>(i)] = vector[i];
  sortInts(vector.length, values.data(), flags & 1);
  for (int32_t i = 0; i < vector.length; ++i) vector[i] = values[static_cast<size_t>(i)];
}

int32_t buildRowIndexList(std::span<int32_t> destination, const int32_t* source, const uint8_t* skipMarks,
                          int32_t& nextNew, int32_t sourceCount, std::span<const uint8_t> codes, int32_t flags) {
  size_t written = 0;
  int32_t cursor = 0;
  const auto put = [&](int32_t value) {
    // A full destination ends the whole build at once. nextNew is advanced only after a successful
    // write, so it never counts a row that was not stored.
    if (written >= destination.size()) return false;
    destination[written++] = value;
    return true;
  };
  // Code 0x82 has code >> 6 equal to 2: mask 3 blocks its insertion, mask 1 lets it through.
  const int32_t insertMask = (flags & 0x100) != 0 ? 1 : 3;
  for (const uint8_t code : codes) {
    switch (code & 3) {
      case 0:
        break;
      case 2:
        if ((insertMask & (code >> 6)) == 0 && nextNew >= 0) {
          if (!put(nextNew)) return static_cast<int32_t>(written);
          ++nextNew;
        }
        break;
      default:
        // With marks 1, 0, 0, 1 and no source array, a first taking code writes 0 and a second
        // writes 1, 2 and 3. Once the source is used up, further codes add nothing.
        while (cursor < sourceCount) {
          const int32_t at = cursor++;
          if (!put(source != nullptr ? source[at] : at)) return static_cast<int32_t>(written);
          if (skipMarks == nullptr || skipMarks[at] != 0) break;
        }
        break;
    }
  }
  return static_cast<int32_t>(written);
}

}  // namespace tamrix
