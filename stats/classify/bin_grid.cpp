/*
 * Sorts sample values into bins, then writes a bin code for each observation or adds up counts per
 * bin. A grid turns a value into a zero-based bin index, or -1 for NA and values outside it; the
 * equal-spaced grid finds the bin by division, the other by binary search in its sorted limits.
 * The rightClosed flag decides which of a bin's two edges belongs to it, so edge tests here have
 * to agree on it. Errors are not thrown: they stay pending on the thread, and later calls that
 * find one return early with 0, false or nothing. Callers therefore check for a pending error
 * after building a grid and after a run.
 */
#include "stats/classify/bin_grid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The most bins an equal grid holds.
constexpr double kMostEqualBins = 16777216.0;

// Only records the error; control returns to the caller, which must leave by itself.
void fail(int32_t code, const std::string& subject, const std::string& detail) {
  threadErrorSetWithTexts(code, vstring(subject.c_str()), vstring(detail.c_str()));
}

std::string number(double x, int32_t digits) {
  char buffer[64];
  formatCNumber(buffer, sizeof buffer, "%.*g", digits, x);
  return buffer;
}

std::string g12(double x) { return number(x, 12); }

bool dataRangeIsValid(double min, double max) {
  if (isNA(min) || isNA(max)) {
    fail(errorcode::kMissingValue, std::string(), "in data range specification");
    return false;
  }
  // Equal ends pass, so a sample with a single distinct value still has a valid range.
  if (max < min) {
    fail(errorcode::kInternal, std::string(), std::string());
    return false;
  }
  return true;
}

// The least and greatest values the view uses, NAs left out; false when
// every value is NA.
bool valueRange(const SortedSampleView& view, double& min, double& max) {
  // The first value that is not NA seeds both ends, so no sentinel is needed. When there is none,
  // min and max keep what the caller put in them.
  bool any = false;
  for (int32_t obs : view.order) {
    const double v = view.values[obs];
    if (isNA(v)) continue;
    if (!any) {
      min = max = v;
      any = true;
    } else {
      min = std::min(min, v);
      max = std::max(max, v);
    }
  }
  return any;
}

// The range check before a run: with rangeError, data outside the grid
// ends the run with the error.
bool rangeAllowsRun(const SortedSampleView& view, const BaseGrid& grid) {
  double min = 0;
  double max = 0;
  // With only NAs there is no range to compare, and the run goes ahead so that they can still be
  // coded or counted.
  if (!valueRange(view, min, max)) return true;
  (void)grid.checkDataRange(min, max);
  // A 0 from checkDataRange alone does not stop the run. Without rangeError no error is pending,
  // and values outside the grid are skipped one by one later.
  return !threadErrorPending();
}

}  // namespace

// On a right-closed grid the first bin excludes its lower edge, so a value equal to edge(0) is
// already outside. isAbove mirrors this for the last edge of a left-closed grid.
bool BaseGrid::isBelow(double x) const { return x < edge(0) || (x == edge(0) && rightClosed); }

bool BaseGrid::isAbove(double x) const {
  const double hi = edge(binCount());
  return x > hi || (x == hi && !rightClosed);
}

// Here k and the kIndex result are zero-based; classifyValues adds the 1 for its own output and
// does not come here for that encoding.
double BaseGrid::binValue(int32_t k, int32_t encoding) const {
  switch (encoding) {
    case binencoding::kIndex: return k;
    case binencoding::kLowerEdge: return edge(k);
    case binencoding::kUpperEdge: return edge(k + 1);
    case binencoding::kMidpoint: return midpoint(k);
    default: fail(errorcode::kInternal, std::string(), std::string()); return NA;
  }
}

// Returns 1 when the whole range lies in the grid, otherwise 0, with an error only if rangeError
// is set. The lower end is tested first, so data sticking out at both ends is reported for the
// start value alone.
int32_t BaseGrid::checkDataRange(double min, double max) const {
  if (threadErrorPending() || !dataRangeIsValid(min, max)) return 0;
  const double lo = edge(0);
  if (min < lo || (min == lo && rightClosed)) {
    if (rangeError) {
      fail(errorcode::kInvalidArgument, std::string(),
           "for grid start value (" + g12(lo) + " is greater than" + (min == lo ? " or equal to" : "") +
               " data minimum value of " + g12(min) + ")");
    }
    return 0;
  }
  const double hi = edge(binCount());
  if (max > hi || (max == hi && !rightClosed)) {
    if (rangeError) {
      fail(errorcode::kInvalidArgument, std::string(),
           "for grid end value (" + g12(hi) + " is less than" + (max == hi ? " or equal to" : "") +
               " data maximum value of " + g12(max) + ")");
    }
    return 0;
  }
  return 1;
}

bool BaseGrid::makeLabels(std::vector<std::string>& labels, bool resize, int32_t digits) const {
  if (threadErrorPending()) return false;
  const size_t wanted = static_cast<size_t>(binCount()) + (keepNA ? 1 : 0);
  if (labels.size() != wanted) {
    if (!resize) {
      fail(errorcode::kMatrixSizeMismatch, std::string(), "in grid label values assignment routine");
      return false;
    }
    labels.resize(wanted);
  }
  size_t at = 0;
  // The NA label takes slot 0, the same place countValues gives the NA count, so labels and counts
  // line up by position.
  if (keepNA) labels[at++] = "NA";
  for (int32_t k = 0; k < binCount(); ++k) {
    const double lo = edge(k);
    const double hi = edge(k + 1);
    std::string& label = labels[at++];
    // An outermost edge of -DBL_MAX or DBL_MAX stands for no limit and is not printed.
    // Right-closed edges -DBL_MAX, 0, DBL_MAX give the labels "<= 0" and "> 0".
    if (lo == -DBL_MAX) {
      label = (rightClosed ? "<= " : "< ") + number(hi, digits);
    } else if (hi == DBL_MAX) {
      label = (rightClosed ? "> " : ">= ") + number(lo, digits);
    } else if (rightClosed) {
      label = "(" + number(lo, digits) + ", " + number(hi, digits) + "]";
    } else {
      label = "[" + number(lo, digits) + ", " + number(hi, digits) + ")";
    }
  }
  return true;
}

// The result of validate is dropped because a constructor cannot return it; a bad specification
// shows only as the pending error.
EqualSpacedGrid::EqualSpacedGrid(double first, double width, double last, bool closedRight, bool naCategory,
                                 bool errorOutside)
    : BaseGrid(closedRight, naCategory, errorOutside), start(first), step(width), end(last) {
  (void)validate();
}

EqualSpacedGrid EqualSpacedGrid::withCount(double start, double step, int32_t count, bool rightClosed,
                                           bool keepNA, bool rangeError) {
  // The grid is still built after this error. Its constructor calls validate, which returns at
  // once while an error is pending, so this message is the one that stays.
  if (count <= 0 && !threadErrorPending()) {
    fail(errorcode::kIllegalSpecification, "for grid (number of steps must be > 0)", std::string());
  }
  return EqualSpacedGrid(start, step, start + step * count, rightClosed, keepNA, rangeError);
}

int32_t EqualSpacedGrid::binCount() const {
  if (isNA(start) || isNA(step) || isNA(end) || step <= 0) return 0;
  const double a = std::floor((end - start) / step);
  // The negated test also turns away NaN, and the upper bound keeps the cast to int32_t in range.
  // The largest a that passes is 16777215, so one partial bin more just reaches the limit.
  if (!(a >= 0) || a >= kMostEqualBins) return 0;
  const auto n = static_cast<int32_t>(a);
  // A remainder shorter than a step gets a bin of its own. From 0 to 10 by 3, a is 3 and 9 < 10,
  // so there are 4 bins; from 0 to 9 there are 3.
  return a * step + start < end ? n + 1 : n;
}

int32_t EqualSpacedGrid::validate() const {
  if (threadErrorPending()) return 0;
  if (isNA(start) || isNA(step) || isNA(end)) {
    fail(errorcode::kMissingValue, std::string(), "in grid specification");
    return 0;
  }
  // Has to come before the bin limit test below, which divides by step.
  if (step <= 0) {
    fail(errorcode::kInvalidArgument, std::string(), "for grid stepsize (must be greater than 0)");
    return 0;
  }
  if (end <= start) {
    fail(errorcode::kInvalidArgument, std::string(),
         "for grid start value (" + g12(start) + " is greater than" +
             (start == end && rightClosed ? " or equal to" : "") + " grid end value value of " + g12(end) + ")");
    return 0;
  }
  // Every bin gets its label and its count: a step that makes more bins
  // than memory could hold for them is refused before any is made.
  if (!(std::floor((end - start) / step) < kMostEqualBins)) {
    fail(errorcode::kInvalidArgument, std::string(),
         "for grid stepsize (more than " + g12(kMostEqualBins) + " bins between " + g12(start) + " and " +
             g12(end) + ")");
    return 0;
  }
  if (binCount() <= 0) {
    fail(errorcode::kFewCategories, std::string(), "defined by grid");
    return 0;
  }
  return 1;
}

int32_t EqualSpacedGrid::binIndex(double x) const {
  if (isNA(x) || x < start || (x == start && rightClosed) || x > end || (x == end && !rightClosed)) return -1;
  // The quotient is only a first guess, since rounding can put it one bin off near an edge. It is
  // compared with the real edges and moved by at most one. The same step settles ties: with start
  // 0, step 1 and a right-closed grid, x = 2 gives k = 2, equals that bin's lower edge and goes
  // back to bin 1, which is (1, 2].
  const auto k = static_cast<int32_t>(std::floor((x - start) / step));
  const double lo = edge(k);
  const double hi = edge(k + 1);
  int32_t bin = k;
  if (x < lo || (x == lo && rightClosed)) {
    bin = k - 1;
  } else if (x > hi || (x == hi && !rightClosed)) {
    bin = k + 1;
  }
  // The last bin may reach past the end; x inside the grid is in a bin.
  return std::clamp(bin, 0, binCount() - 1);
}

// Widens the grid by whole steps so that the existing edges stay in place, and returns 1 if a
// limit moved. With start 0 and step 10, a minimum of -25 gives ceil(2.5) = 3 steps and a start of
// -30.
int32_t EqualSpacedGrid::extendToData(double min, double max) {
  if (threadErrorPending() || !dataRangeIsValid(min, max)) return 0;
  const double oldStart = start;
  const double oldEnd = end;
  // Both lambdas capture by reference and so test the current limits, which the second checks
  // after each move rely on.
  const auto belowStart = [&](double x) { return x < start || (x == start && rightClosed); };
  const auto aboveEnd = [&](double x) { return x > end || (x == end && !rightClosed); };
  if (belowStart(min)) {
    start -= std::ceil((start - min) / step) * step;
    // A minimum that lands exactly on the new start is still outside a right-closed grid. With
    // start 0, step 10 and minimum -20, start first becomes -20 and then -30.
    if (belowStart(min)) start -= step;
  }
  if (aboveEnd(max)) {
    // Counted from start, not from the old end, so a partial last bin grows to a full one: 0 to 10
    // by 3 with a maximum of 11 ends at 12.
    end = start + std::ceil((max - start) / step) * step;
    if (aboveEnd(max)) end += step;
  }
  return start != oldStart || end != oldEnd ? 1 : 0;
}

int32_t EqualSpacedGrid::trimToData(double min, double max) {
  if (threadErrorPending() || !dataRangeIsValid(min, max)) return 0;
  const double oldStart = start;
  const double oldEnd = end;
  // Rounding down keeps the bin that holds min: start 0, step 10 and min 25 give 20. The end is
  // then rounded up from this new start.
  if (min > start) start += std::floor((min - start) / step) * step;
  if (max < end) end = start + std::ceil((max - start) / step) * step;
  return start != oldStart || end != oldEnd ? 1 : 0;
}

int32_t EqualSpacedGrid::fitToData(double min, double max) {
  // Trimming must come first, because it can leave a data value on an open edge, which
  // extendToData then takes back in. Right-closed with start 0, step 10 and min 20, trimming moves
  // start to 20 and extending moves it to 10, so 20 falls in (10, 20].
  const int32_t trimmed = trimToData(min, max);
  const int32_t extended = extendToData(min, max);
  return trimmed != 0 || extended != 0 ? 1 : 0;
}

// limits_ keeps the caller's order, while sorted_ is the copy that gets searched. It is copied
// from the member, as the argument has been moved from by then, so limits_ must be declared before
// sorted_.
UnEqualSpacedGrid::UnEqualSpacedGrid(std::vector<double> limits, bool closedRight, bool naCategory,
                                     bool errorOutside)
    : BaseGrid(closedRight, naCategory, errorOutside), limits_(std::move(limits)), sorted_(limits_) {
  std::sort(sorted_.begin(), sorted_.end(), [](double a, double b) { return a < b; });
  (void)validate();
}

int32_t UnEqualSpacedGrid::validate() const {
  if (threadErrorPending()) return 0;
  if (binCount() < 1) {
    fail(errorcode::kFewCategories, std::string(), "defined by limit values");
    return 0;
  }
  if (std::any_of(limits_.begin(), limits_.end(), [](double x) { return isNA(x); })) {
    fail(errorcode::kMissingValue, std::string(), "in limit values");
    return 0;
  }
  return 1;
}

int32_t UnEqualSpacedGrid::binIndex(double x) const {
  // The bin count is tested before isBelow, which reads edge(0).
  if (isNA(x) || binCount() < 1 || isBelow(x) || isAbove(x)) return -1;
  // The number of edges at or below x (strictly below when right-closed).
  const auto passed = rightClosed ? std::lower_bound(sorted_.begin(), sorted_.end(), x) - sorted_.begin()
                                  : std::upper_bound(sorted_.begin(), sorted_.end(), x) - sorted_.begin();
  // With limits 0, 5, 10 and x = 5, right-closed finds 1 edge strictly below and gives bin 0;
  // left-closed finds 2 edges at or below and gives bin 1. Between two equal limits lies a bin
  // that receives no values.
  return static_cast<int32_t>(passed) - 1;
}

bool SortedSampleView::make(SortedSampleView& view, std::span<const double> values, std::span<const int32_t> order,
                            bool sorted, std::span<const double> weights) {
  if (threadErrorPending()) return false;
  // The view is filled before the weights are checked, so it has already been overwritten when a
  // check below returns false. The total starts as the number of observations, NAs included, and
  // is replaced by the sum of weights if there are any.
  view = SortedSampleView{values, order, sorted, weights, static_cast<double>(order.size())};
  if (!weights.empty()) {
    view.total = 0;
    for (int32_t obs : order) {
      const double w = weights[obs];
      if (isNA(w) || w < 0) {
        fail(errorcode::kPositiveArgument, std::string(), std::string());
        return false;
      }
      if (w != std::floor(w)) {
        fail(errorcode::kNotAllowed, "Non-integer frequency weight values are", std::string());
        return false;
      }
      view.total += w;
    }
  }
  // Reached with an empty order as well as with weights that are all zero.
  if (view.total == 0) {
    fail(errorcode::kInsufficientObservations, std::string(), std::string());
    return false;
  }
  return true;
}

std::vector<double> SortedSampleView::runValues() const {
  std::vector<double> runs;
  for (int32_t obs : order) {
    const double v = values[obs];
    // Only neighbours are merged: 3, 3, 5, 3 gives 3, 5, 3, so distinct values come out once only
    // if order is sorted. NAs have their own test so that a run of them merges without relying on
    // ==.
    if (runs.empty() || !(v == runs.back() || (isNA(v) && isNA(runs.back())))) runs.push_back(v);
  }
  return runs;
}

// Results go to the observation's own position, so out must reach the largest index in order.
// Entries for values outside the grid, and for NAs without keepNA, keep what the caller stored
// there.
void classifyValues(const SortedSampleView& view, std::span<double> out, const BaseGrid& grid, int32_t encoding) {
  if (threadErrorPending() || !rangeAllowsRun(view, grid)) return;
  for (int32_t obs : view.order) {
    const double v = view.values[obs];
    if (isNA(v)) {
      if (grid.keepNA) out[obs] = 0;
      continue;
    }
    const int32_t k = grid.binIndex(v);
    if (k < 0) continue;
    // Index codes start at 1 because 0 is the code for NA.
    out[obs] = encoding == binencoding::kIndex ? k + 1 : grid.binValue(k, encoding);
    // An unknown encoding makes binValue set an error, which ends the loop at the first binned
    // value.
    if (threadErrorPending()) return;
  }
}

std::vector<double> countValues(const SortedSampleView& view, const BaseGrid& grid) {
  if (threadErrorPending()) return {};
  const int32_t shift = grid.keepNA ? 1 : 0;
  // With keepNA slot 0 holds the NA count and bin k moves to slot k + 1.
  std::vector<double> counts(static_cast<size_t>(std::max(grid.binCount(), 0) + shift), 0.0);
  if (!rangeAllowsRun(view, grid)) return {};
  for (int32_t obs : view.order) {
    const double add = view.weights.empty() ? 1.0 : view.weights[obs];
    const double v = view.values[obs];
    if (isNA(v)) {
      if (grid.keepNA) counts[0] += add;
      continue;
    }
    const int32_t k = grid.binIndex(v);
    // Values outside the grid add nothing, so the counts can sum to less than view.total.
    if (k >= 0) counts[static_cast<size_t>(k + shift)] += add;
  }
  return counts;
}

}  // namespace tamrix
