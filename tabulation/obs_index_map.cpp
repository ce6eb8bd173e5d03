/*
 * Gives each observation one integer that names its cell in a cross table, and builds counts,
 * margins and test statistics from these codes. A code is a mixed-radix number whose first
 * dimension varies fastest, and a negative code means the observation is excluded. The add
 * functions append a dimension by adding the old cell count times the new level, so levels_,
 * cells_ and marginCells_ must change together with codes_. Tables with margins give each
 * dimension one extra slot after its levels. They are filled by scattering the body cells first
 * and then reducing along each dimension.
 */
#include "tabulation/obs_index_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
}  // namespace

// Every observation starts included, in the single cell 0 of a table without dimensions. A
// negative n gives no observations.
ObsIndexMap::ObsIndexMap(int32_t n) : codes_(static_cast<size_t>(std::max(n, 0)), 0) {}

// Dividing the maximum tests the new product without forming it. The margin table is the larger of
// the two, so it sets the tighter limit. On false nothing has changed, and the caller raises the
// error.
bool ObsIndexMap::addDimension(int32_t k) {
  if (k < 1 || kIntMax / cells_ < k || kIntMax / marginCells_ < k + 1) return false;
  levels_.push_back(k);
  cells_ *= k;
  marginCells_ *= k + 1;
  return true;
}

// Rebuilds both products from levels_ after a dimension or level has been taken away. Skipping it
// would leave the next added dimension with a wrong multiplier.
void ObsIndexMap::recomputeProducts() {
  int64_t cells = 1, margins = 1;
  for (int32_t s : levels_) {
    cells *= s;
    margins *= s + 1;
  }
  cells_ = static_cast<int32_t>(cells);
  marginCells_ = static_cast<int32_t>(margins);
}

// Stricter than addDimensionFromCodes: the lengths must match and every entry must be in range,
// even those of excluded observations.
bool ObsIndexMap::addLevel(std::span<const int32_t> runOf, int32_t levels) {
  if (threadErrorPending()) return false;
  const bool fits = runOf.size() == codes_.size() && levels >= 1 &&
                    std::all_of(runOf.begin(), runOf.end(), [&](int32_t r) { return r >= 0 && r < levels; });
  if (!fits) {
    threadErrorSet(kTooManyCategoriesError);
    return false;
  }
  return addDimensionFromCodes(runOf, levels);
}

bool ObsIndexMap::addDimensionFromCodes(std::span<const int32_t> codes, int32_t k) {
  // Taken before addDimension multiplies cells_, since this is the radix of the new dimension.
  // With 3 cells so far, code 2 and new level 1 give 2 + 3 * 1 = 5.
  const int32_t old = cells_;
  // A code outside the levels would make a cell of another dimension.
  for (size_t i = 0; i < codes_.size(); ++i) {
    // All codes are checked before any is changed, so a failure leaves the map as it was. Excluded
    // observations may carry any value.
    if (codes_[i] >= 0 && (i >= codes.size() || codes[i] < 0 || codes[i] >= k)) {
      threadErrorSet(kTooManyCategoriesError);
      return false;
    }
  }
  if (!addDimension(k)) {
    threadErrorSet(kTooManyCategoriesError);
    return false;
  }
  for (size_t i = 0; i < codes_.size(); ++i)
    if (codes_[i] >= 0) codes_[i] += old * codes[i];
  return true;
}

// The groups are consecutive stretches of observations: sizes {2, 3} put observations 0 and 1 in
// the first group and 2 to 4 in the second. With mode 1 the groups start at level 0. With any
// other mode they start at level 1, and observations past the last group stay at level 0.
bool ObsIndexMap::addDimensionFromGroupSizes(std::span<const int32_t> groupSizes, int32_t mode) {
  const int32_t groups = static_cast<int32_t>(groupSizes.size());
  const int32_t shift = mode == 1 ? 0 : 1;
  const int32_t old = cells_;
  if (!addDimension(groups + shift)) {
    threadErrorSet(kTooManyCategoriesError);
    return false;
  }
  size_t obs = 0;
  for (int32_t j = 0; j < groups; ++j) {
    // The observation counter runs on across groups and stops at the end of the codes, so sizes
    // that add up to more than the observations are cut off.
    for (int32_t i = 0; i < groupSizes[static_cast<size_t>(j)] && obs < codes_.size(); ++i, ++obs)
      if (codes_[obs] >= 0) codes_[obs] += old * (j + shift);
  }
  return true;
}

// Walks the sort order and gives each entry the number of its run. Unless firstLevelZero is set,
// runs start at level 1 and level 0 holds the observations that the sort does not contain.
bool ObsIndexMap::addDimensionFromSortRuns(const MultiKeySort& sort, bool firstLevelZero) {
  const int32_t runs = sort.runCount(0);
  const int32_t shift = firstLevelZero ? 0 : 1;
  const int32_t old = cells_;
  if (!addDimension(runs + shift)) {
    threadErrorSet(kTooManyCategoriesError);
    return false;
  }
  int32_t run = 0;
  for (int32_t p = 0; p < sort.entryCount(); ++p) {
    const int32_t e = sort.entryAt(p);
    if (e >= 0 && e < size()) codes_[static_cast<size_t>(e)] += old * (run + shift);
    // The break sits on the last entry of a run, so the number rises only after that entry has
    // been coded.
    if (sort.breakLevel(p) > 0) ++run;
  }
  return true;
}

// The thresholds must ascend. With {10, 20}, a missing value gives 0, 5 gives 1, 10 gives 2
// because a threshold belongs to the bin above it, and 20 gives 3.
int32_t ObsIndexMap::binOfValue(double value, std::span<const double> thresholds) {
  if (isNA(value)) return 0;
  // The number of thresholds at or below the value, plus one.
  return static_cast<int32_t>(std::upper_bound(thresholds.begin(), thresholds.end(), value) -
                              thresholds.begin()) +
         1;
}

bool ObsIndexMap::addDimensionFromThresholds(std::span<const double> values,
                                             std::span<const double> thresholds) {
  const int32_t old = cells_;
  // Two levels more than thresholds: one for missing values and one because n thresholds cut the
  // line into n + 1 bins. The size is tested first so that the cast and the + 2 stay within 32
  // bits.
  if (thresholds.size() > static_cast<size_t>(kIntMax - 2) ||
      !addDimension(static_cast<int32_t>(thresholds.size()) + 2)) {
    threadErrorSet(kTooManyCategoriesError);
    return false;
  }
  for (size_t i = 0; i < codes_.size(); ++i) {
    if (codes_[i] < 0) continue;
    // Observations beyond the end of values count as missing and land in level 0.
    const double x = i < values.size() ? values[i] : NA;
    codes_[i] += old * binOfValue(x, thresholds);
  }
  return true;
}

// Picks a bin width of 1, 2 or 5 times a power of ten that gives roughly targetBins bins over the
// included values, then bins by thresholds. The width is step * 10^exponent, and start counts in
// widths: the lower edge of the first bin is start * width.
bool ObsIndexMap::addDimensionAutoBins(std::span<const double> values, int32_t targetBins, double& start,
                                       int32_t& step, int32_t& exponent, int32_t& binCount) {
  bool any = false;
  double lo = 0, hi = 0;
  for (size_t i = 0; i < codes_.size() && i < values.size(); ++i) {
    // Excluded and missing observations do not stretch the range.
    if (codes_[i] < 0 || isNA(values[i])) continue;
    if (!any || values[i] < lo) lo = values[i];
    if (!any || values[i] > hi) hi = values[i];
    any = true;
  }
  std::vector<double> thresholds;
  // With no usable value a single threshold at 10 is set up, and all included observations fall
  // into level 0.
  if (!any) {
    start = 0;
    step = 1;
    exponent = 1;
    binCount = 1;
  } else if (lo == hi) {
    start = lo;
    step = 1;
    exponent = 0;
    binCount = 1;
  } else {
    const double range = hi - lo;
    const double b = targetBins;
    // Splits the range into t * 10^e with t from 1 up to 10, so that t is about the number of bins
    // of width 10^e. A range of 44 gives e = 1 and t = 4.4.
    int32_t e = static_cast<int32_t>(std::floor(std::log10(range)));
    double t = range / std::pow(10.0, e);
    int32_t u = 1;
    int32_t n = e;
    // Few bins wanted: the width goes above 10^e, to 10 or 5 times that. For t = 4.4 and a target
    // of 2, the width is 50.
    if (b < t / 5) {
      u = 1;
      n = e + 1;
    } else if (b < t / 2) {
      u = 5;
    } else {
      // For t = 4.4, a target of 3 gives width 20 and 5 gives width 10. A target of 10 passes both
      // tests, lowers n and gives width 5. If that is still too coarse, t grows tenfold and the
      // same tests run one decade lower.
      for (;;) {
        if (b < t) {
          u = 2;
          break;
        }
        if (b == t || (t < b && b < 2 * t)) {
          u = 1;
          break;
        }
        --n;
        if (b < 5 * t) {
          u = 5;
          break;
        }
        t *= 10;
      }
    }
    const double width = u * std::pow(10.0, n);
    // Both ends are rounded outward to whole widths. Values from 3 to 47 at width 10 give start 0
    // and 5 bins.
    start = std::floor(lo / width);
    const double bins = std::ceil(hi / width) - start;
    step = u;
    exponent = n;
    // Tested as a double before the cast. On this failure start, step and exponent are already
    // set, but binCount is not.
    if (bins > kIntMax - 2) {
      threadErrorSet(kTooManyCategoriesError);
      return false;
    }
    binCount = static_cast<int32_t>(bins);
  }
  const double width = step * std::pow(10.0, exponent);
  thresholds.reserve(static_cast<size_t>(binCount));
  // Only upper edges become thresholds, here 10 to 50, since everything below the first one is
  // level 1 anyway. A largest value exactly on the last edge, such as 50, goes to the extra level
  // above it.
  for (int32_t j = 1; j <= binCount; ++j) thresholds.push_back((start + j) * width);
  return addDimensionFromThresholds(values, thresholds);
}

// Dividing by the sizes of the earlier dimensions strips them, and the remainder isolates this
// one: with levels {3, 2}, cell 5 has level 2 in dimension 0 and level 1 in dimension 1.
int32_t ObsIndexMap::levelOf(int32_t cell, int32_t d) const {
  int32_t radix = 1;
  for (int32_t e = 0; e < d; ++e) radix *= levels_[static_cast<size_t>(e)];
  return (cell / radix) % levels_[static_cast<size_t>(d)];
}

// Excludes observations that have level 0 in some dimension and renumbers the others without that
// level. With levels {3, 4}, code 11 means levels 2 and 3. These become 1 and 2 in sizes {2, 3},
// which is code 5. A second call would strip a further level.
void ObsIndexMap::dropZeroLevels() {
  const int32_t dims = dimensionCount();
  for (int32_t& c : codes_) {
    if (c < 0) continue;
    if (dims == 0) {
      c = 0;
      continue;
    }
    int32_t rest = c, cell = 0, radix = 1;
    for (int32_t d = 0; d < dims && c >= 0; ++d) {
      const int32_t s = levels_[static_cast<size_t>(d)];
      const int32_t level = rest % s;
      rest /= s;
      if (level == 0) {
        c = -1;
        break;
      }
      cell += (level - 1) * radix;
      radix *= s - 1;
    }
    if (c >= 0) c = cell;
  }
  // The sizes shrink only after the loop, which still decodes with the old ones.
  for (int32_t& s : levels_) s = std::max(s - 1, 0);
  recomputeProducts();
  zeroLevelsDropped_ = true;
}

// Cuts one digit out of each code and closes the gap. With levels {3, 2, 4} and d = 1, code 23 has
// 3 above the digit and 2 below it, so it becomes 3 * 3 + 2 = 11. Observations that differed only
// in this dimension now share a cell.
void ObsIndexMap::removeDimension(int32_t d) {
  if (d < 0 || d >= dimensionCount()) return;
  int32_t a = 1;
  for (int32_t e = 0; e < d; ++e) a *= levels_[static_cast<size_t>(e)];
  const int32_t s = levels_[static_cast<size_t>(d)];
  for (int32_t& c : codes_)
    if (c >= 0) c = a * (c / (a * s)) + c % a;
  levels_.erase(levels_.begin() + d);
  recomputeProducts();
}

// Excludes the observations at one level and moves the higher levels down by one. With levels {3,
// 4}, removing level 1 of dimension 0 turns code 11 (levels 2 and 3) into 1 + 2 * 3 = 7. An
// unknown dimension or level changes nothing.
void ObsIndexMap::removeCategory(int32_t d, int32_t level) {
  if (d < 0 || d >= dimensionCount()) return;
  const int32_t s = levels_[static_cast<size_t>(d)];
  if (level < 0 || level >= s) return;
  int32_t a = 1;
  for (int32_t e = 0; e < d; ++e) a *= levels_[static_cast<size_t>(e)];
  for (int32_t& c : codes_) {
    if (c < 0) continue;
    const int32_t low = c % a;
    const int32_t digit = (c / a) % s;
    const int32_t high = c / (a * s);
    if (digit == level) {
      c = -1;
      continue;
    }
    c = low + a * ((digit > level ? digit - 1 : digit) + (s - 1) * high);
  }
  --levels_[static_cast<size_t>(d)];
  recomputeProducts();
}

int32_t ObsIndexMap::includedCount() const {
  return static_cast<int32_t>(std::count_if(codes_.begin(), codes_.end(), [](int32_t c) { return c >= 0; }));
}

// The product is kept in 64 bits. An n beyond the number of dimensions gives all cells, and an n
// of 0 gives 1.
int64_t ObsIndexMap::cellsOfFirst(int32_t n) const {
  int64_t product = 1;
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(levels_.size()); ++i)
    product *= levels_[static_cast<size_t>(i)];
  return product;
}

// Cells past the end of out are left uncounted, so a short span receives the leading cells.
void ObsIndexMap::countsPerCell(std::span<int32_t> out) const {
  std::fill(out.begin(), out.end(), 0);
  for (int32_t c : codes_)
    if (c >= 0 && static_cast<size_t>(c) < out.size()) ++out[static_cast<size_t>(c)];
}

void ObsIndexMap::countsPerLevel(std::span<int32_t> out, int32_t d) const {
  std::fill(out.begin(), out.end(), 0);
  // Out has been cleared by now, so an unknown dimension yields zeros, not old contents.
  if (d < 0 || d >= dimensionCount()) return;
  int32_t a = 1;
  for (int32_t e = 0; e < d; ++e) a *= levels_[static_cast<size_t>(e)];
  const int32_t s = levels_[static_cast<size_t>(d)];
  for (int32_t c : codes_) {
    if (c < 0) continue;
    const size_t level = static_cast<size_t>((c / a) % s);
    if (level < out.size()) ++out[level];
  }
}

// Reads the digits with radix s and writes them with radix s + 1, which leaves the last slot of
// each dimension free for its margin. With levels {3, 2}, cell 3 (levels 0 and 1) moves to slot 4,
// and slot 3 is a margin.
int32_t ObsIndexMap::withMarginsIndex(int32_t cell) const {
  int32_t position = 0, radix = 1;
  for (int32_t s : levels_) {
    position += (cell % s) * radix;
    cell /= s;
    radix *= s + 1;
  }
  return position;
}

// Writes body cells only, so the margin slots keep their contents until a margin function runs.
// The target needs marginCells_ entries.
void ObsIndexMap::scatterToMargins(std::span<const int32_t> table, std::span<int32_t> withMargins) const {
  for (int32_t c = 0; c < cells_ && static_cast<size_t>(c) < table.size(); ++c)
    withMargins[static_cast<size_t>(withMarginsIndex(c))] = table[static_cast<size_t>(c)];
}

void ObsIndexMap::scatterToMargins(const double* table, int32_t tableStride, double* withMargins,
                                   int32_t stride) const {
  for (int32_t c = 0; c < cells_; ++c)
    withMargins[static_cast<ptrdiff_t>(withMarginsIndex(c)) * stride] =
        table[static_cast<ptrdiff_t>(c) * tableStride];
}

// The reverse of the strided scatter: takes the body cells back out and skips the margins.
void ObsIndexMap::gatherFromMargins(const double* withMargins, int32_t stride, double* table,
                                    int32_t tableStride) const {
  for (int32_t c = 0; c < cells_; ++c)
    table[static_cast<ptrdiff_t>(c) * tableStride] =
        withMargins[static_cast<ptrdiff_t>(withMarginsIndex(c)) * stride];
}

// Reduces one dimension after another, and later dimensions also run over the margins of earlier
// ones. With levels {3, 2}, the first pass fills slots 3, 7 and 11. The second fills 8 to 11,
// where slot 11 becomes the grand total of 3 and 7 and replaces the interim value. A span that is
// too short is left unchanged.
template <class Value, class Reduce>
void ObsIndexMap::fillMargins(std::span<Value> withMargins, Reduce reduce) const {
  if (withMargins.size() < static_cast<size_t>(marginCells_)) return;
  size_t stride = 1;
  for (int32_t s : levels_) {
    // Stride is the distance between neighbouring levels of this dimension, and a block holds all
    // its levels plus the margin. The block then serves as the stride of the next dimension.
    const size_t block = stride * static_cast<size_t>(s + 1);
    for (size_t outer = 0; outer < static_cast<size_t>(marginCells_); outer += block)
      for (size_t inner = 0; inner < stride; ++inner) {
        const size_t base = outer + inner;
        withMargins[base + static_cast<size_t>(s) * stride] = reduce(withMargins, base, stride, s);
      }
    stride = block;
  }
}

void ObsIndexMap::integerMargins(std::span<int32_t> withMargins) const {
  fillMargins(withMargins, [](std::span<int32_t> t, size_t base, size_t stride, int32_t s) {
    int32_t total = 0;
    for (int32_t j = 0; j < s; ++j) total += t[base + static_cast<size_t>(j) * stride];
    return total;
  });
}

namespace {
// Builds a reducer that skips missing values, so a margin is NA only when all its entries are. The
// first value found is taken as it is, which spares minimum and maximum a starting value.
template <class Combine>
auto naAwareReduce(Combine combine) {
  return [combine](std::span<double> t, size_t base, size_t stride, int32_t s) {
    double result = NA;
    bool have = false;
    for (int32_t j = 0; j < s; ++j) {
      const double x = t[base + static_cast<size_t>(j) * stride];
      if (isNA(x)) continue;
      result = have ? combine(result, x) : x;
      have = true;
    }
    return result;
  };
}
}  // namespace

void ObsIndexMap::sumMargins(std::span<double> withMargins) const {
  fillMargins(withMargins, naAwareReduce([](double a, double b) { return a + b; }));
}
void ObsIndexMap::minMargins(std::span<double> withMargins) const {
  fillMargins(withMargins, naAwareReduce([](double a, double b) { return b < a ? b : a; }));
}
void ObsIndexMap::maxMargins(std::span<double> withMargins) const {
  fillMargins(withMargins, naAwareReduce([](double a, double b) { return b > a ? b : a; }));
}

// The order matters: the body must be in place before integerMargins adds it up. Out needs
// marginCells_ entries.
void ObsIndexMap::countsWithMargins(std::span<int32_t> out) const {
  std::vector<int32_t> counts(static_cast<size_t>(cells_));
  countsPerCell(counts);
  std::fill(out.begin(), out.end(), 0);
  scatterToMargins(counts, out);
  integerMargins(out);
}

// Cuts a sub-table out of a table with margins. A listed dimension with a negative or absent level
// runs over all its levels and its margin, one with a level is held there, and unlisted dimensions
// are held at their margin. With levels {3, 2} and only dimension 1 running, slots 3, 7 and 11 are
// returned.
std::vector<double> ObsIndexMap::sliceWithMarginsTable(std::span<const int32_t> dims,
                                                       std::span<const int32_t> dimLevels,
                                                       std::span<const double> withMargins) const {
  const int32_t nd = dimensionCount();
  std::vector<int32_t> radix(static_cast<size_t>(nd));
  std::vector<int32_t> fixed(static_cast<size_t>(nd));
  int32_t r = 1;
  for (int32_t d = 0; d < nd; ++d) {
    radix[static_cast<size_t>(d)] = r;
    fixed[static_cast<size_t>(d)] = levels_[static_cast<size_t>(d)];  // the margin
    r *= levels_[static_cast<size_t>(d)] + 1;
  }
  std::vector<int32_t> running;
  for (size_t i = 0; i < dims.size(); ++i) {
    const int32_t d = dims[i];
    if (d < 0 || d >= nd) continue;
    const int32_t level = i < dimLevels.size() ? dimLevels[i] : -1;
    if (level < 0)
      running.push_back(d);
    else
      fixed[static_cast<size_t>(d)] = std::min(level, levels_[static_cast<size_t>(d)]);
  }
  // The held dimensions contribute one constant offset, and the running ones are added to it for
  // each output value.
  int32_t base = 0;
  for (int32_t d = 0; d < nd; ++d)
    if (std::find(running.begin(), running.end(), d) == running.end())
      base += fixed[static_cast<size_t>(d)] * radix[static_cast<size_t>(d)];
  size_t count = 1;
  for (int32_t d : running) count *= static_cast<size_t>(levels_[static_cast<size_t>(d)] + 1);
  std::vector<double> out;
  out.reserve(count);
  std::vector<int32_t> digit(running.size(), 0);
  for (size_t k = 0; k < count; ++k) {
    int32_t position = base;
    for (size_t j = 0; j < running.size(); ++j) position += digit[j] * radix[static_cast<size_t>(running[j])];
    out.push_back(
        static_cast<size_t>(position) < withMargins.size() ? withMargins[static_cast<size_t>(position)] : NA);
    // Counts like an odometer with the first running dimension fastest. The <= lets each digit
    // reach the margin slot before it wraps to 0.
    for (size_t j = 0; j < running.size(); ++j) {
      if (++digit[j] <= levels_[static_cast<size_t>(running[j])]) break;
      digit[j] = 0;
    }
  }
  return out;
}

// Takes one value per sort run to the cell of that run. The last entry of a run stands for all of
// it, so the sort must group the observations by cell.
void ObsIndexMap::scatterRunValuesToCells(const MultiKeySort& sortByCell, std::span<double> outByCell,
                                          std::span<const double> runValues) const {
  int32_t run = 0;
  for (int32_t p = 0; p < sortByCell.entryCount(); ++p) {
    if (sortByCell.breakLevel(p) == 0) continue;
    const int32_t e = sortByCell.entryAt(p);
    const int32_t cell = e >= 0 && e < size() ? codes_[static_cast<size_t>(e)] : -1;
    if (cell >= 0 && static_cast<size_t>(cell) < outByCell.size() &&
        static_cast<size_t>(run) < runValues.size())
      outByCell[static_cast<size_t>(cell)] = runValues[static_cast<size_t>(run)];
    // Advances even when the run had no valid cell, to keep runs and runValues in step.
    ++run;
  }
}

// Expected counts under independence: the share of each level multiplied over the dimensions,
// times the total. With 20 observations, level counts of 10 and 8 give 0.5 * 0.4 * 20 = 4.
void ObsIndexMap::expectedCounts(std::span<double> out, std::span<int32_t> nonEmptyLevels) const {
  const double total = includedCount();
  const int32_t nd = dimensionCount();
  std::vector<std::vector<int32_t>> perLevel(static_cast<size_t>(nd));
  for (int32_t d = 0; d < nd; ++d) {
    auto& counts = perLevel[static_cast<size_t>(d)];
    counts.resize(static_cast<size_t>(levels_[static_cast<size_t>(d)]));
    countsPerLevel(counts, d);
    if (static_cast<size_t>(d) < nonEmptyLevels.size())
      nonEmptyLevels[static_cast<size_t>(d)] =
          static_cast<int32_t>(std::count_if(counts.begin(), counts.end(), [](int32_t n) { return n != 0; }));
  }
  for (int32_t c = 0; c < cells_ && static_cast<size_t>(c) < out.size(); ++c) {
    // With nothing included the shares would be 0 / 0, so the cells are set to 0.
    if (total == 0) {
      out[static_cast<size_t>(c)] = 0;
      continue;
    }
    double e = 1;
    int32_t rest = c;
    for (int32_t d = 0; d < nd; ++d) {
      const int32_t s = levels_[static_cast<size_t>(d)];
      e *= perLevel[static_cast<size_t>(d)][static_cast<size_t>(rest % s)] / total;
      rest /= s;
    }
    out[static_cast<size_t>(c)] = e * total;
  }
}

ObsIndexMap::ChiSquare ObsIndexMap::chiSquareStatistics() const {
  ChiSquare out;
  std::vector<double> expected(static_cast<size_t>(cells_));
  std::vector<int32_t> nonEmpty(static_cast<size_t>(dimensionCount()));
  std::vector<int32_t> observed(static_cast<size_t>(cells_));
  expectedCounts(expected, nonEmpty);
  countsPerCell(observed);
  for (size_t c = 0; c < expected.size(); ++c) {
    const double e = expected[c];
    // A cell in an empty level has expectation 0 and would divide by zero. The degrees of freedom
    // leave out the same levels, as they use the non-empty counts: 3 and 2 such levels give 2 * 1
    // = 2.
    if (!(e > 0)) continue;
    const double diff = observed[c] - e;
    out.pearson += diff * diff / e;
    const double yates = std::fabs(diff) - 0.5;
    out.yates += yates * yates / e;
  }
  out.df = 1;
  for (int32_t k : nonEmpty) out.df *= k - 1;
  return out;
}

}  // namespace tamrix
