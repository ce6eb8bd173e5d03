/*
 * Groups entries by integer codes, numbers the runs of a sorted order, chooses round bin widths
 * and moves values through index arrays, keeping no state between calls. The counts from
 * countCodes are what groupByCode turns into start slots, so both must see the same codes.
 * groupTieRunsByCode counts for itself inside each run, and the break levels it writes can then
 * drive assignRunNumbers. Index arrays are used without a range check, so callers must pass valid
 * positions.
 */
#include "tabulation/grouping_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/error_codes.h"
#include "tabulation/sorted_runs.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The slot of the i-th entry through an optional index.
inline int32_t through(const int32_t* index, int32_t i) { return index != nullptr ? index[i] : i; }

// v_k applied to one value by the mode.
inline void applyRunNumber(double& value, double v, int32_t mode) {
  if (mode == 0) {
    value = v;
  } else if (mode == 1) {
    value += v;
  } else {
    // Mode 10 with an old value of 3 and v = 2 gives 32, so repeated calls build one composite
    // number whose latest digit is the lowest.
    value = v + mode * value;
  }
}

// floor(x / (p * 10^q)), dividing by 10^-q's exact power rather than
// multiplying by an inexact negative power.
double binOf(double x, double p, int32_t q) {
  // For x = 0.3, p = 1 and q = -1 this is floor(10 * 0.3) = 3, where 0.3 / 0.1 would round to just
  // below 3 and land in bin 2.
  if (q < 0) return std::floor(std::pow(10.0, -q) * x / p);
  return std::floor(x / (p * std::pow(10.0, q)));
}

double binsCovering(double low, double high, double p, int32_t q) {
  return binOf(high, p, q) - binOf(low, p, q) + 1.0;
}

}  // namespace

int32_t countCodes(int32_t G, int32_t* counts, int32_t n, const int32_t* codes, const int32_t* index) {
  if (G <= 0) return 0;
  if (G == 1) {
    counts[0] = n;
    return n;
  }
  std::memset(counts, 0, static_cast<size_t>(G) * sizeof(int32_t));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t code = codes[through(index, i)];
    if (code >= 0 && code < G) ++counts[code];
  }
  return n;
}

bool groupByCode(int32_t n, int32_t* out, const int32_t* sourceIndex, const int32_t* codes,
                 const int32_t* codeIndex, int32_t G, int32_t* counts) {
  if (n <= 0) return true;
  if (G == 1) {
    for (int32_t i = 0; i < n; ++i) out[i] = through(sourceIndex, i);
    return true;
  }
  if (G <= 0) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  // ends[g]: one past the last slot of code g, clamped to n; counts become
  // the next free slots while the entries are placed.
  const std::vector<int32_t> given(counts, counts + G);
  std::vector<int32_t> ends(static_cast<size_t>(G));
  int64_t total = 0;
  bool fits = true;
  for (int32_t g = 0; g < G; ++g) {
    if (counts[g] < 0) fits = false;
    const int64_t start = total;
    total += counts[g];
    // Clamping keeps every slot inside out even for counts that do not fit: n = 4 with counts 3
    // and 5 gives starts 0 and 3 and ends 3 and 4, and the total check below then fails.
    ends[static_cast<size_t>(g)] = static_cast<int32_t>(std::clamp<int64_t>(total, 0, n));
    counts[g] = static_cast<int32_t>(std::clamp<int64_t>(start, 0, n));
  }
  fits = fits && total == n;
  for (int32_t i = 0; fits && i < n; ++i) {
    const int32_t code = codes[through(codeIndex, i)];
    // A code that overran its slots would take another code's. As the counts total n, stopping at
    // ends[code] means that n placed entries fill every group exactly.
    if (code < 0 || code >= G || counts[code] >= ends[static_cast<size_t>(code)]) {
      fits = false;
      break;
    }
    out[counts[code]++] = through(sourceIndex, i);
  }
  std::copy(given.begin(), given.end(), counts);
  if (!fits) threadErrorSet(errorcode::kInternal);
  return fits;
}

int32_t groupTieRunsByCode(int32_t n, int32_t* order, int8_t* levels, const int32_t* codes, int32_t G) {
  for (int32_t p = 0; p < n; ++p) {
    if (codes[p] < 0 || codes[p] >= G) {
      threadErrorSet(errorcode::kInternal);
      return -1;
    }
  }
  // next holds a code's count, then its next free slot, and must be back at zero before another
  // run starts, since a zero marks a code's first use.
  std::vector<int32_t> next(static_cast<size_t>(std::max(G, 0)), 0);
  std::vector<int32_t> used;
  std::vector<int32_t> entries;
  int32_t groups = 0;
  int32_t first = 0;
  for (int32_t p = 0; p < n; ++p) {
    if (levels[p] <= 0 && p < n - 1) continue;
    const int32_t count = p - first + 1;
    const int8_t closing = levels[p];
    if (count == 1) {
      levels[p] = static_cast<int8_t>(closing + 1);
      ++groups;
      first = p + 1;
      continue;
    }
    // Count the run's codes, touching only the codes it uses.
    used.clear();
    for (int32_t q = first; q <= p; ++q) {
      if (next[static_cast<size_t>(codes[q])]++ == 0) used.push_back(codes[q]);
    }
    std::sort(used.begin(), used.end());
    int32_t offset = first;
    for (int32_t c : used) {
      const int32_t size = next[static_cast<size_t>(c)];
      next[static_cast<size_t>(c)] = offset;
      offset += size;
    }
    entries.assign(order + first, order + p + 1);
    for (int32_t q = first; q <= p; ++q)
      order[next[static_cast<size_t>(codes[q])]++] = entries[static_cast<size_t>(q - first)];
    // next[c] is now the end of code c's group: mark it, and reset the counters.
    std::memset(levels + first, 0, static_cast<size_t>(count));
    for (int32_t c : used) {
      levels[next[static_cast<size_t>(c)] - 1] = 1;
      next[static_cast<size_t>(c)] = 0;
    }
    // Four tied entries a, b, c, d with codes 2, 0, 2, 0 and a closing level of 1 become b, d, a,
    // c with levels 0, 1, 0, 2. This write comes last since the loop above has set the same byte
    // to 1.
    levels[p] = static_cast<int8_t>(closing + 1);
    groups += static_cast<int32_t>(used.size());
    first = p + 1;
  }
  return groups;
}

void assignRunNumbers(int32_t n, double* values, const int32_t* map, const int8_t* levels,
                      const int32_t* index, double a, double b, int32_t mode, int32_t level) {
  int32_t first = 0;
  for (int32_t k = 0; first < n; ++k) {
    int32_t last = nextRunBoundary(levels, n, first, level);
    if (last < 0) last = n - 1;
    // a = 1 and b = 1 number the runs 1, 2, 3; a = 0 starts them at 0.
    const double v = a * b + k * b;
    for (int32_t i = first; i <= last; ++i) applyRunNumber(values[through(map, through(index, i))], v, mode);
    first = last + 1;
  }
}

void assignRunNumbersByLengths(int32_t runs, double* values, const int32_t* map, const int32_t* lengths,
                               const int32_t* index, double a, double b, int32_t mode) {
  int32_t first = 0;
  for (int32_t k = 0; k < runs && lengths[k] >= 1; ++k) {
    const double v = a * b + k * b;
    for (int32_t i = first; i < first + lengths[k]; ++i) {
      applyRunNumber(values[through(map, through(index, i))], v, mode);
    }
    first += lengths[k];
  }
}

void niceBinWidth(int32_t& binCount, double& p, int32_t& q, double& r, int32_t maxBins, double low,
                  double high) {
  binCount = 1;
  p = 0.0;
  q = 0;
  r = 0.0;
  if (maxBins == 1 || low == high || !std::isfinite(low) || !std::isfinite(high) || low > high) return;
  double range = high - low;
  int32_t shift = 0;
  if (std::isinf(range)) {
    // The bounds are scaled down so that their distance is a number.
    low /= 1e308;
    high /= 1e308;
    range = high - low;
    shift = 308;
  }
  // The smallest power of ten 10^e whose bins number at most maxBins. The
  // count only grows as e falls, and turns NaN or infinite once the width
  // vanishes, so the loop ends.
  int32_t e = static_cast<int32_t>(std::floor(std::log10(range))) + 1;
  while (binsCovering(low, high, 1.0, e - 1) <= maxBins) --e;
  // Width 10^e fits and 10^(e-1) does not, so 0.5, 0.25 and 0.2 times 10^e are tried in falling
  // order. For 0 to 100 in at most 10 bins e is 2, widths 50, 25 and 20 need 3, 5 and 6 bins, and
  // the result is p = 2, q = 1.
  if (binsCovering(low, high, 0.5, e) > maxBins) {
    p = 1.0;
  } else if (binsCovering(low, high, 0.25, e) > maxBins) {
    p = 0.5;
  } else if (binsCovering(low, high, 2.0, e - 1) > maxBins) {
    p = 0.25;
  } else {
    p = 2.0;
    --e;
  }
  r = binOf(low, p, e);
  binCount = static_cast<int32_t>(binOf(high, p, e) - r + 1.0);
  // Scaling bounds and width alike keeps the bin numbers, so r and binCount stand and only the
  // exponent is shifted back.
  q = e + shift;
}

void gatherDoubles(double* dst, const double* src, const int32_t* index, int32_t n) {
  for (int32_t i = 0; i < n; ++i) dst[i] = src[index[i]];
}

void scatterDoubles(double* dst, const double* src, const int32_t* index, int32_t n) {
  // With a repeated index the last entry wins, and slots that no index names keep their value.
  for (int32_t i = 0; i < n; ++i) dst[index[i]] = src[i];
}

void gatherTexts(char* dst, const char* src, const int32_t* index, int32_t n, int32_t width) {
  if (width <= 0) return;
  const auto w = static_cast<size_t>(width);
  for (int32_t i = 0; i < n; ++i) {
    const char* from = src + w * static_cast<size_t>(index[i]);
    char* to = dst + w * static_cast<size_t>(i);
    // A text that fills its cell has no NUL, so the search stops at the width.
    const size_t length = strnlen(from, w);
    std::memcpy(to, from, length);
    std::memset(to + length, 0, w - length);
  }
}

void scatterTexts(char* dst, const char* src, const int32_t* index, int32_t n, int32_t width) {
  if (width <= 0) return;
  const auto w = static_cast<size_t>(width);
  for (int32_t i = 0; i < n; ++i)
    std::memcpy(dst + w * static_cast<size_t>(index[i]), src + w * static_cast<size_t>(i), w);
}

}  // namespace tamrix
