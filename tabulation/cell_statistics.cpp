/*
 * Reduces a data vector to one number per output cell. A shared walker pairs each observation's
 * cell code with its value and decides which pairs count, so the statistics differ in what they do
 * with a pair and in how they start the output. Counts, sums and extremes take one walk; means
 * take a second to remove rounding, and variances build on the means with a walk of their own.
 */
#include "tabulation/cell_statistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/missing_value.h"
#include "tabulation/obs_index_map.h"

namespace tamrix {
namespace {

// Calls f(cell, value) for every included observation whose cell lies in
// the output and whose value is valid (or NA, with wantNA).
template <class F>
void forEachValue(const ObsIndexMap& map, std::span<const double> values, size_t cells, bool wantNA, F f) {
  // The shorter length bounds the walk, so surplus values or map entries are ignored.
  const size_t n = std::min(values.size(), static_cast<size_t>(map.size()));
  const std::span<const int32_t> codes = map.codes();
  for (size_t i = 0; i < n; ++i) {
    const int32_t c = codes[i];
    if (c < 0 || static_cast<size_t>(c) >= cells) continue;
    if (isNA(values[i]) != wantNA) continue;
    f(static_cast<size_t>(c), values[i]);
  }
}

}  // namespace

void cellCountsOfValid(const ObsIndexMap& map, std::span<const double> values, std::span<int32_t> out) {
  std::fill(out.begin(), out.end(), 0);
  forEachValue(map, values, out.size(), false, [&](size_t c, double) { ++out[c]; });
}

void cellCountsOfNA(const ObsIndexMap& map, std::span<const double> values, std::span<int32_t> out) {
  std::fill(out.begin(), out.end(), 0);
  forEachValue(map, values, out.size(), true, [&](size_t c, double) { ++out[c]; });
}

void cellSums(const ObsIndexMap& map, std::span<const double> values, std::span<double> out) {
  std::fill(out.begin(), out.end(), NA);
  forEachValue(map, values, out.size(), false,
               [&](size_t c, double x) { out[c] = isNA(out[c]) ? x : out[c] + x; });
}

void cellMeans(const ObsIndexMap& map, std::span<const double> values, std::span<double> out) {
  std::vector<double> count(out.size(), 0.0), sum(out.size(), 0.0);
  forEachValue(map, values, out.size(), false, [&](size_t c, double x) {
    count[c] += 1;
    sum[c] += x;
  });
  // The second walk reads values after this line has written out, so the two spans must not
  // overlap.
  for (size_t c = 0; c < out.size(); ++c) out[c] = count[c] < 1 ? NA : sum[c] / count[c];
  std::fill(sum.begin(), sum.end(), 0.0);
  forEachValue(map, values, out.size(), false, [&](size_t c, double x) { sum[c] += x - out[c]; });
  // A cell without values has count 0; skipping it avoids 0 / 0 and leaves its NA alone.
  for (size_t c = 0; c < out.size(); ++c)
    if (!isNA(out[c])) out[c] += sum[c] / count[c];
}

void cellVariances(const ObsIndexMap& map, std::span<const double> values, std::span<double> out,
                   bool sampleForm, bool squareRoot) {
  std::vector<double> mean(out.size()), sd(out.size(), 0.0), sd2(out.size(), 0.0), count(out.size(), 0.0);
  cellMeans(map, values, mean);
  forEachValue(map, values, out.size(), false, [&](size_t c, double x) {
    const double d = x - mean[c];
    sd[c] += d;
    sd2[c] += d * d;
    count[c] += 1;
  });
  const double k = sampleForm ? 1 : 0;
  for (size_t c = 0; c < out.size(); ++c) {
    // With sampleForm one value gives 1 - 1 = 0 and so NA; without it the same cell has variance
    // 0.
    if (count[c] - k < 1) {
      out[c] = NA;
      continue;
    }
    // The subtracted term is 0 for an exact mean and otherwise takes out its rounding. For 2, 4, 6
    // the deviations are -2, 0, 2, so v is 8 / 2 = 4 with sampleForm and 8 / 3 without.
    const double v = (sd2[c] - sd[c] * sd[c] / count[c]) / (count[c] - k);
    out[c] = squareRoot ? std::sqrt(v) : v;
  }
}

void cellMinima(const ObsIndexMap& map, std::span<const double> values, std::span<double> out) {
  std::fill(out.begin(), out.end(), NA);
  forEachValue(map, values, out.size(), false, [&](size_t c, double x) {
    if (isNA(out[c]) || x < out[c]) out[c] = x;
  });
}

void cellMaxima(const ObsIndexMap& map, std::span<const double> values, std::span<double> out) {
  std::fill(out.begin(), out.end(), NA);
  forEachValue(map, values, out.size(), false, [&](size_t c, double x) {
    if (isNA(out[c]) || x > out[c]) out[c] = x;
  });
}

}  // namespace tamrix
