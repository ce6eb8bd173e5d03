/*
 * Turns the cell numbers of a tabulation into digits, one per dimension, and back, so that tables
 * over some of the dimensions can be placed in, read from or projected onto a table with margins.
 * Dimension 0 is the fastest digit throughout; what changes is the radix, S_d for plain cells and
 * S_d + 1 where a margin position exists, and a caller must not mix the two. The slice functions
 * fix some digits and let walkRunning count through the running ones, while the expected counts
 * use projectToMargin to find the totals they multiply. Nothing is kept between calls.
 */
#include "tabulation/tabulation_margins.h"

#include <limits>
#include <vector>

#include "tabulation/obs_index_map.h"

namespace tamrix {
namespace {

// A mask shorter than the dimension count leaves the dimensions beyond its end unmarked, so an
// empty mask marks none; sliceTableOf relies on this when it passes {}.
bool isMasked(DimensionMask mask, int32_t d) { return static_cast<size_t>(d) < mask.size() && mask[d] == 1; }

int32_t sizeOf(const ObsIndexMap& map, int32_t d) { return map.levels()[static_cast<size_t>(d)]; }

// The digits of index k with margins.
std::vector<int32_t> marginDigits(const ObsIndexMap& map, int32_t k) {
  // With sizes 2 and 3 the radices are 3 and 4: k = 7 gives 7 % 3 = 1, then 7 / 3 = 2, so the
  // digits are {1, 2}.
  std::vector<int32_t> digits(static_cast<size_t>(map.dimensionCount()));
  for (int32_t d = 0; d < map.dimensionCount(); ++d) {
    const int32_t radix = sizeOf(map, d) + 1;
    digits[static_cast<size_t>(d)] = k % radix;
    k /= radix;
  }
  return digits;
}

int32_t marginIndexOfDigits(const ObsIndexMap& map, const std::vector<int32_t>& digits) {
  int32_t index = 0;
  // Goes from the slowest dimension down, scaling what is already gathered: digits {1, 2} over
  // sizes 2 and 3 give 2, then 2 * 3 + 1 = 7, which undoes marginDigits.
  for (int32_t d = map.dimensionCount() - 1; d >= 0; --d)
    index = index * (sizeOf(map, d) + 1) + digits[static_cast<size_t>(d)];
  return index;
}

// Digits of the masked dimensions from a, read in radix S_d + 1 over them.
void fixedDigitsFrom(const ObsIndexMap& map, std::vector<int32_t>& digits, int32_t a,
                     const std::vector<bool>& fixed) {
  for (int32_t d = 0; d < map.dimensionCount(); ++d) {
    // A skipped dimension takes no part in a, which is not divided by its radix, and its digit
    // keeps what the caller set.
    if (!fixed[static_cast<size_t>(d)]) continue;
    const int32_t radix = sizeOf(map, d) + 1;
    digits[static_cast<size_t>(d)] = a % radix;
    a /= radix;
  }
}

// Runs i over the categories of the `running` dimensions (radix S_d), the
// other digits as given, calling visit(i, index with margins).
template <class Visit>
void walkRunning(const ObsIndexMap& map, std::vector<int32_t> digits, const std::vector<bool>& running,
                 int32_t count, Visit visit) {
  // The digits came by value, so the running ones can be overwritten at each i. With sizes 2 and 3
  // and dimension 0 fixed at 1, i = 0, 1, 2 visits indices 1, 4, 7; the margin at 10 is not
  // reached because the running radix is S_d.
  for (int32_t i = 0; i < count; ++i) {
    int32_t rest = i;
    for (int32_t d = 0; d < map.dimensionCount(); ++d) {
      if (!running[static_cast<size_t>(d)]) continue;
      digits[static_cast<size_t>(d)] = rest % sizeOf(map, d);
      rest /= sizeOf(map, d);
    }
    visit(i, marginIndexOfDigits(map, digits));
  }
}

template <class T>
void sliceTableOf(const ObsIndexMap& map, std::span<T> out, std::span<const T> in, DimensionMask mask, int32_t a) {
  const auto dims = static_cast<size_t>(map.dimensionCount());
  std::vector<bool> fixed(dims), running(dims);
  for (int32_t d = 0; d < map.dimensionCount(); ++d) {
    fixed[static_cast<size_t>(d)] = isMasked(mask, d);
    running[static_cast<size_t>(d)] = !isMasked(mask, d);
  }
  std::vector<int32_t> digits(dims, 0);
  fixedDigitsFrom(map, digits, a, fixed);
  // A short out ends the walk early, and an index past the end of in leaves its element of out as
  // it was.
  const int32_t count = std::min(static_cast<int32_t>(out.size()), freeCellCount(map, mask, {}));
  walkRunning(map, digits, running, count, [&](int32_t i, int32_t index) {
    if (static_cast<size_t>(index) < in.size()) out[static_cast<size_t>(i)] = in[static_cast<size_t>(index)];
  });
}

}  // namespace

int32_t maskedCellCount(const ObsIndexMap& map, DimensionMask mask) {
  int32_t n = 1;
  for (int32_t d = 0; d < map.dimensionCount(); ++d)
    if (isMasked(mask, d)) n *= sizeOf(map, d);
  return n;
}

int32_t maskedCellCountWithMargins(const ObsIndexMap& map, DimensionMask mask) {
  int32_t n = 1;
  for (int32_t d = 0; d < map.dimensionCount(); ++d)
    if (isMasked(mask, d)) n *= sizeOf(map, d) + 1;
  return n;
}

int32_t marginCellOf(const ObsIndexMap& map, DimensionMask mask, int32_t cell) {
  int32_t result = 0, radix = 1;
  for (int32_t d = 0; d < map.dimensionCount(); ++d) {
    const int32_t s = sizeOf(map, d);
    const int32_t digit = cell % s;
    // The digit of an unmasked dimension is divided off too, or the later digits would be misread;
    // only the radix of the result skips it. With sizes 2, 3, 4 and dimensions 0 and 2 masked,
    // cell 17 has digits 1, 2, 2 and lands in 1 + 2 * 2 = 5.
    cell /= s;
    if (!isMasked(mask, d)) continue;
    result += digit * radix;
    radix *= s;
  }
  return result;
}

void marginCellMap(const ObsIndexMap& map, std::span<int32_t> out, DimensionMask mask) {
  for (int32_t cell = 0; cell < map.cells() && static_cast<size_t>(cell) < out.size(); ++cell)
    out[static_cast<size_t>(cell)] = marginCellOf(map, mask, cell);
}

int32_t fullIndexOfMarginCell(const ObsIndexMap& map, DimensionMask mask, int32_t k) {
  std::vector<int32_t> digits(static_cast<size_t>(map.dimensionCount()));
  for (int32_t d = 0; d < map.dimensionCount(); ++d) {
    const int32_t s = sizeOf(map, d);
    if (isMasked(mask, d)) {
      digits[static_cast<size_t>(d)] = k % s;
      k /= s;
    } else {
      // Over sizes 2 and 3 with dimension 0 masked, k = 1 becomes digits {1, 3} and index 3 * 3 +
      // 1 = 10.
      digits[static_cast<size_t>(d)] = s;
    }
  }
  return marginIndexOfDigits(map, digits);
}

void scatterMarginTable(const ObsIndexMap& map, DimensionMask mask, std::span<double> out,
                        std::span<const double> values) {
  // Elements of out that no masked cell maps to keep whatever the caller put there.
  for (size_t i = 0; i < values.size(); ++i) {
    const int32_t index = fullIndexOfMarginCell(map, mask, static_cast<int32_t>(i));
    if (static_cast<size_t>(index) < out.size()) out[static_cast<size_t>(index)] = values[i];
  }
}

int32_t projectToMargin(const ObsIndexMap& map, DimensionMask mask, int32_t k) {
  // A digit already at its margin stays there, so projecting twice with one mask changes nothing.
  std::vector<int32_t> digits = marginDigits(map, k);
  for (int32_t d = 0; d < map.dimensionCount(); ++d)
    if (!isMasked(mask, d)) digits[static_cast<size_t>(d)] = sizeOf(map, d);
  return marginIndexOfDigits(map, digits);
}

void sliceTable(const ObsIndexMap& map, std::span<int32_t> out, std::span<const int32_t> in, DimensionMask mask,
                int32_t a) {
  sliceTableOf<int32_t>(map, out, in, mask, a);
}

void sliceTable(const ObsIndexMap& map, std::span<double> out, std::span<const double> in, DimensionMask mask,
                int32_t a) {
  sliceTableOf<double>(map, out, in, mask, a);
}

int32_t freeCellCount(const ObsIndexMap& map, DimensionMask mask1, DimensionMask mask2) {
  int32_t n = 1;
  for (int32_t d = 0; d < map.dimensionCount(); ++d)
    if (!isMasked(mask1, d) && !isMasked(mask2, d)) n *= sizeOf(map, d);
  return n;
}

void sliceTable2(const ObsIndexMap& map, std::span<double> out, std::span<const double> in, DimensionMask mask1,
                 DimensionMask mask2, int32_t a) {
  const auto dims = static_cast<size_t>(map.dimensionCount());
  std::vector<bool> fixed(dims), running(dims);
  std::vector<int32_t> digits(dims, 0);
  for (int32_t d = 0; d < map.dimensionCount(); ++d) {
    const bool in1 = isMasked(mask1, d), in2 = isMasked(mask2, d);
    fixed[static_cast<size_t>(d)] = in1 && in2;
    running[static_cast<size_t>(d)] = !in1 && !in2;
    // Set before fixedDigitsFrom, which writes only the dimensions in both masks and so leaves
    // these margins in place.
    if (in1 && !in2) digits[static_cast<size_t>(d)] = sizeOf(map, d);
  }
  fixedDigitsFrom(map, digits, a, fixed);
  const int32_t count = std::min(static_cast<int32_t>(out.size()), freeCellCount(map, mask1, mask2));
  walkRunning(map, digits, running, count, [&](int32_t i, int32_t index) {
    if (static_cast<size_t>(index) < in.size()) out[static_cast<size_t>(i)] = in[static_cast<size_t>(index)];
  });
}

void expectedCountsWithMargins(const ObsIndexMap& map, std::span<double> out, DimensionMask mask) {
  const int32_t positions = map.marginCells();
  // Holds every position even when out is shorter, since projection moves k to higher indices that
  // may lie beyond out.
  std::vector<int32_t> counts(static_cast<size_t>(positions));
  map.countsWithMargins(counts);
  std::vector<uint8_t> current(mask.begin(), mask.end());
  current.resize(static_cast<size_t>(map.dimensionCount()), 0);
  const int32_t n = std::min(positions, static_cast<int32_t>(out.size()));
  // Starts from the slice total n; each unmasked dimension then contributes the factor n_j / n. A
  // total of 20 with marginal counts 8 and 5 gives 20 * 8 / 20 * 5 / 20 = 2. With every dimension
  // masked no factor applies and the observed counts come back.
  for (int32_t k = 0; k < n; ++k)
    out[static_cast<size_t>(k)] = counts[static_cast<size_t>(projectToMargin(map, current, k))];
  for (int32_t j = 0; j < map.dimensionCount(); ++j) {
    if (current[static_cast<size_t>(j)] == 1) continue;
    // Each factor widens the given mask by j alone; adding j to current itself would make the
    // later factors condition on it too.
    std::vector<uint8_t> widened = current;
    widened[static_cast<size_t>(j)] = 1;
    for (int32_t k = 0; k < n; ++k) {
      const double divisor = counts[static_cast<size_t>(projectToMargin(map, mask, k))];
      double& value = out[static_cast<size_t>(k)];
      // The divisor is the same for every j at a given k, so an NA once set stays.
      if (divisor < 1) {
        value = std::numeric_limits<double>::quiet_NaN();
        continue;
      }
      value = value * counts[static_cast<size_t>(projectToMargin(map, widened, k))] / divisor;
    }
  }
}

}  // namespace tamrix
