// The sort, rank and quantile kernels of vectors and the steps they share
// with the series versions.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/matrix/kernel_support.h"
#include "data/matrix/vector.h"
#include "matrix/views/dbl_vector.h"
#include "objects/sample_range.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/quantiles.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace kernels {

// Gives access to the doubles of a matrix object. An object of another family, such as a text
// vector, gives null with the error set, so callers only need to return.
const BaseMatrix* valuesOf(const nvMatrix& object) {
  const auto* values = dynamic_cast<const BaseMatrix*>(&object);
  if (values == nullptr) threadErrorSet(kTypeMismatchError);
  return values;
}

// Checks that the weights extend past every entry of the sort, since they are looked up by element
// index and not by sorted position. Absent weights succeed with data null, which the callers take
// as a weight of 1 for each element.
bool weightsReach(const nvMatrix* weights, const MultiKeySort& sort, const double*& data) {
  data = nullptr;
  if (weights == nullptr) return true;
  const BaseMatrix* w = valuesOf(*weights);
  if (w == nullptr) return false;
  for (int32_t p = 0; p < sort.entryCount(); ++p) {
    if (sort.entryAt(p) >= w->elementCount()) {
      threadErrorSet(kSortSizeMismatchError);
      return false;
    }
  }
  data = w->elements();
  return true;
}

// The N of the plotting positions. Weights count as whole repetitions, so 1.5, 2 and 0.9 give 1 +
// 2 + 0 = 3.
double totalCount(const MultiKeySort& sort, const double* weights) {
  if (weights == nullptr) return sort.entryCount();
  double total = 0.0;
  for (int32_t p = 0; p < sort.entryCount(); ++p) total += std::floor(weights[sort.entryAt(p)]);
  return total;
}

// Also true when an error is pending, so one test after building a sort covers both a failure and
// a break by the user.
bool userBreak() { return pumpMessagesAndCheckBreak() != 0 || threadErrorPending(); }

double theoreticalQuantile(int32_t distribution, double p) {
  if (isNA(p)) return p;
  // The uniform case leaves before the range test, so positions of exactly 0 or 1 survive
  // unchanged.
  if (distribution == 1) return p;
  // Keeps the logarithms below away from 0, where they would give infinities.
  if (p <= 0.0 || p >= 1.0) return NA;
  switch (distribution) {
    case 0: return normalQuantile(p);
    // log1p keeps the digits of a small p that forming 1 - p first would lose.
    case 2: return -std::log1p(-p);
    case 3: return std::log(p / (1.0 - p));
    case 4: return std::log(-std::log1p(-p));
    // The two halves mirror each other around 0: p = 0.25 gives ln 0.5, about -0.693, and p = 0.75
    // gives +0.693.
    case 5: return p < 0.5 ? std::log(2.0 * p) : -std::log(2.0 * (1.0 - p));
    default: return NA;
  }
}

void writeRunNumbers(BaseMatrix& out, const MultiKeySort& sort, bool base) {
  if (threadErrorPending()) return;
  int32_t run = base ? 1 : 0;
  for (int32_t p = 0; p < sort.entryCount(); ++p) {
    const int32_t e = sort.entryAt(p);
    if (e < 0 || e >= out.elementCount()) {
      threadErrorSet(kSortSizeMismatchError);
      return;
    }
    out.elements()[e] = run;
    // A positive break level marks the last position of a run, so the number rises only after that
    // element is written. Sorted values 3, 5, 5, 8 get 0, 1, 1, 2, or 1, 2, 2, 3 with base.
    if (sort.breakLevel(p) > 0) ++run;
  }
  out.touch();
}

// Ranks go into a scratch array first and become groups afterwards, so the output is not written
// until ranking has succeeded. A later error can leave some groups already written.
int32_t writeNtiles(BaseMatrix& out, const MultiKeySort& sort, int32_t groups, int32_t method,
                    int32_t tieRule, const nvMatrix* weights) {
  if (threadErrorPending()) return 0;
  const int32_t n = sort.entryCount();
  // Too few or too many groups is not an error: the count is returned and the output's values stay
  // as they were.
  if (groups < 2 || groups > n) return n;
  const double* w = nullptr;
  if (!weightsReach(weights, sort, w)) return 0;
  // The scratch array is indexed by element, like the output, and not by sorted position; elements
  // outside the sort stay NA.
  std::vector<double> ranks(static_cast<size_t>(std::max(out.elementCount(), 0)), NA);
  DblVector rankView = DblVector::overData(ranks.data(), static_cast<int32_t>(ranks.size()));
  const BaseMatrix* wm = weights == nullptr ? nullptr : valuesOf(*weights);
  DblVector weightView =
      wm == nullptr ? DblVector() : DblVector::overData(wm->elements(), wm->elementCount());
  sort.assignRanks(rankView, tieRule, wm == nullptr ? nullptr : &weightView);
  if (threadErrorPending()) return 0;
  double a = 0.0;
  double b = 0.0;
  plottingPositionConstants(method, totalCount(sort, w), a, b);
  // Written as a negation so that a NaN divisor is refused too.
  if (!(b > 0.0)) {
    for (int32_t p = 0; p < n; ++p) out.elements()[sort.entryAt(p)] = NA;
    threadErrorSet(errorcode::kInsufficientObservations);
    return 0;
  }
  for (int32_t p = 0; p < n; ++p) {
    const int32_t e = sort.entryAt(p);
    // With a = 0.5 and b = 4, rank 3 gives 2.5 / 4 = 0.625, and with 4 groups the ceiling of 2.5
    // puts it in group 3.
    const double position = (ranks[static_cast<size_t>(e)] - a) / b;
    // The negated form also catches a NaN position, which would pass a plain test for being below
    // 0 or above 1.
    if (!(position >= 0.0 && position <= 1.0)) {
      threadErrorSet(errorcode::kNotProbability);
      return 0;
    }
    out.elements()[e] = std::ceil(groups * position);
  }
  out.touch();
  return n;
}

// Replaces the first count probabilities in place; elements after them are not probabilities and
// are left alone. The code is checked before the loop, so a bad one changes nothing here.
void mapThroughDistribution(BaseMatrix& out, int32_t count, int32_t distribution) {
  if (threadErrorPending()) return;
  if (distribution < 0 || distribution > 5) {
    vstring detail("distribution(");
    detail.appendChars(std::to_string(distribution).c_str());
    detail.appendChar(')');
    threadErrorSetWithTexts(errorcode::kBadDistribution, vstring(), detail);
    return;
  }
  const int32_t n = std::min(count, out.elementCount());
  for (int32_t i = 0; i < n; ++i) out.elements()[i] = theoreticalQuantile(distribution, out.elements()[i]);
  out.touch();
}

}  // namespace kernels

using kernels::totalCount;
using kernels::userBreak;
using kernels::valuesOf;
using kernels::weightsReach;

// An output that already has n elements is left as it is, orientation included. Otherwise it
// becomes a column that keeps the overlapping elements, so kernels that fill only part of it leave
// older values behind.
bool Vector::sizeKernelOutput(Vector& out, int32_t n) {
  if (threadErrorPending()) return false;
  if (out.elementCount() == n) return true;
  if (n > 0) return out.resizeFill(1, n, 0.0, true) != 0;
  // The empty shape is set up by hand: the column cache is dropped, the buffer is resized for one
  // column of no rows, and only then is the shape recorded.
  out.clearColumnCache();
  out.useOwnElements();
  if (!out.resizeBuffer(denseMatrixPayload(MatrixShape{1, 0}))) return false;
  out.setShapeWords(0, 1, 0);
  out.touch();
  return true;
}

Vector* Vector::vectorOutput(nvMatrix& out) {
  const int32_t type = out.typeCode();
  auto* v = dynamic_cast<Vector*>(&out);
  // The cast alone would accept other classes derived from Vector, so the type code must match as
  // well.
  if (v == nullptr || (type != typecode::kVector && type != typecode::kCoefficientVector)) {
    threadErrorSet(kernels::kTypeMismatchError);
    return nullptr;
  }
  return v;
}

// Entries 1, 2, 0 over 30, 10, 20 give 10, 20, 30. Elements beyond the size of the sort keep their
// places and values.
void Vector::reorderBySort(const MultiKeySort& sort) {
  if (threadErrorPending()) return;
  const int32_t n = sort.entryCount();
  if (elementCount() < n) {
    threadErrorSet(kMatrixSizeError);
    return;
  }
  // Values are gathered apart because writing in place would overwrite some that are still to be
  // read. It also means that a bad entry leaves the vector untouched.
  std::vector<double> moved(static_cast<size_t>(n));
  for (int32_t p = 0; p < n; ++p) {
    const int32_t e = sort.entryAt(p);
    if (e < 0 || e >= elementCount()) {
      threadErrorSet(kMatrixSizeError);
      return;
    }
    moved[static_cast<size_t>(p)] = elements()[e];
  }
  std::copy(moved.begin(), moved.end(), elements());
  touch();
}

// Pairs the two sorts by position: with entries 2, 0 in from and 1, 3 in to, element 2 goes to
// element 1 and element 0 to element 3.
void Vector::moveBySorts(const MultiKeySort& from, const MultiKeySort& to) {
  if (threadErrorPending()) return;
  if (from.entryCount() != to.entryCount()) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const int32_t n = from.entryCount();
  std::vector<double> moved(static_cast<size_t>(n));
  for (int32_t p = 0; p < n; ++p) {
    const int32_t a = from.entryAt(p);
    const int32_t b = to.entryAt(p);
    // Both indices are checked here, in the reading pass, so the writing pass can use them
    // unchecked and nothing changes on an error.
    if (a < 0 || a >= elementCount() || b < 0 || b >= elementCount()) {
      threadErrorSet(kMatrixSizeError);
      return;
    }
    moved[static_cast<size_t>(p)] = elements()[a];
  }
  for (int32_t p = 0; p < n; ++p) elements()[to.entryAt(p)] = moved[static_cast<size_t>(p)];
  touch();
}

void Vector::sortByKey(const nvMatrix& key, const vsample* /*sample*/) {
  if (threadErrorPending()) return;
  const BaseMatrix* k = valuesOf(key);
  if (k == nullptr) return;
  if (k->elementCount() != elementCount()) {
    threadErrorSet(kMatrixSizeError);
    return;
  }
  MultiKeySort sort = MultiKeySort::fromCount(elementCount(), false);
  sort.addKeyArray(k->elements(), false, kTiesAsSorted);
  if (userBreak()) return;
  // All entries are read before the first element is written, so the key may be this vector
  // itself, as sortValues passes it.
  reorderBySort(sort);
}

void Vector::sortValues(const vsample* sample) { sortByKey(*this, sample); }

namespace {

// The sort of a vector's own elements.
MultiKeySort sortOfElements(const BaseMatrix& v, int32_t tieKey) {
  MultiKeySort sort = MultiKeySort::fromCount(v.elementCount(), false);
  sort.addKeyArray(v.elements(), false, tieKey);
  return sort;
}

}  // namespace

int32_t Vector::ranks(nvMatrix& out, const vsample* /*sample*/, int32_t tieRule, int32_t tieKey,
                      const nvMatrix* weights) {
  if (threadErrorPending()) return 0;
  Vector* target = vectorOutput(out);
  if (target == nullptr) return 0;
  const MultiKeySort sort = sortOfElements(*this, tieKey);
  // The break is tested before the output is sized, so a user who stops here keeps the old output.
  if (userBreak() || !sizeKernelOutput(*target, sort.entryCount())) return 0;
  return target->ranksFromSort(sort, tieRule, weights);
}

int32_t Vector::tieGroups(nvMatrix& out, const vsample* /*sample*/, int32_t tieKey, bool base) {
  if (threadErrorPending()) return 0;
  Vector* target = vectorOutput(out);
  if (target == nullptr) return 0;
  const MultiKeySort sort = sortOfElements(*this, tieKey);
  if (userBreak() || !sizeKernelOutput(*target, sort.entryCount())) return 0;
  kernels::writeRunNumbers(*target, sort, base);
  return sort.entryCount();
}

int32_t Vector::ntiles(nvMatrix& out, int32_t groups, const vsample* /*sample*/, int32_t method,
                       int32_t tieRule, const nvMatrix* weights) {
  if (threadErrorPending()) return 0;
  Vector* target = vectorOutput(out);
  if (target == nullptr) return 0;
  const MultiKeySort sort = sortOfElements(*this, kTiesAsSorted);
  if (userBreak() || !sizeKernelOutput(*target, sort.entryCount())) return 0;
  return kernels::writeNtiles(*target, sort, groups, method, tieRule, weights);
}

// The output is sized to all the elements although only the distinct ones are written, so the
// return value tells how many count. For 5, 3, 5 the first two become 3 and 5, the third keeps
// what it held, and 2 is returned.
int32_t Vector::distinctValues(nvMatrix& out, const vsample* /*sample*/, int32_t tieKey) {
  if (threadErrorPending()) return 0;
  Vector* target = vectorOutput(out);
  if (target == nullptr) return 0;
  const MultiKeySort sort = sortOfElements(*this, tieKey);
  if (userBreak() || !sizeKernelOutput(*target, sort.entryCount())) return 0;
  target->distinctFromSort(*this, sort);
  return threadErrorPending() ? 0 : sort.runCount(0);
}

int32_t Vector::ecdf(nvMatrix& out, const vsample* /*sample*/, int32_t method, int32_t tieKey,
                     const nvMatrix* weights) {
  if (threadErrorPending()) return 0;
  Vector* target = vectorOutput(out);
  if (target == nullptr) return 0;
  const MultiKeySort sort = sortOfElements(*this, tieKey);
  if (userBreak()) return 0;
  // Sizing is left to ecdfFromSort, which does it after checking the weights.
  target->ecdfFromSort(sort, method, weights);
  return threadErrorPending() ? 0 : sort.runCount(0);
}

// Needs no pending-error test of its own at the start, since ecdf makes one and the test after it
// stops here. The distribution code is looked at only after the probabilities are written, so a
// bad code leaves the plain ecdf in the output.
int32_t Vector::ecdfQuantiles(nvMatrix& out, const vsample* sample, int32_t method, int32_t distribution,
                              const nvMatrix* weights) {
  const int32_t distinct = ecdf(out, sample, method, kTiesAsSorted, weights);
  if (threadErrorPending()) return 0;
  // The pointer is not tested because ecdf has already accepted the same output.
  kernels::mapThroughDistribution(*vectorOutput(out), distinct, distribution);
  return threadErrorPending() ? 0 : distinct;
}

int32_t Vector::quantiles(nvMatrix& out, int32_t count, const vsample* /*sample*/, int32_t method,
                          const nvMatrix* weights) {
  if (threadErrorPending()) return 0;
  Vector* target = vectorOutput(out);
  if (target == nullptr) return 0;
  const MultiKeySort sort = sortOfElements(*this, kTiesAsSorted);
  if (userBreak()) return 0;
  target->quantilesFromSort(*this, count, sort, method, weights);
  return threadErrorPending() ? 0 : count;
}

int32_t Vector::ranksFromSort(const MultiKeySort& sort, int32_t tieRule, const nvMatrix* weights) {
  if (threadErrorPending()) return 0;
  const double* w = nullptr;
  if (!weightsReach(weights, sort, w)) return 0;
  // This is a view over the vector's own storage, so assignRanks writes the ranks straight into
  // the elements.
  DblVector out = DblVector::overData(elements(), elementCount());
  const BaseMatrix* wm = weights == nullptr ? nullptr : valuesOf(*weights);
  DblVector wv = wm == nullptr ? DblVector() : DblVector::overData(wm->elements(), wm->elementCount());
  sort.assignRanks(out, tieRule, wm == nullptr ? nullptr : &wv);
  if (threadErrorPending()) return 0;
  touch();
  return sort.entryCount();
}

void Vector::ecdfFromSort(const MultiKeySort& sort, int32_t method, const nvMatrix* weights) {
  if (threadErrorPending()) return;
  const double* w = nullptr;
  if (!weightsReach(weights, sort, w) || !sizeKernelOutput(*this, sort.entryCount())) return;
  double a = 0.0;
  double b = 0.0;
  plottingPositionConstants(method, totalCount(sort, w), a, b);
  const int32_t runs = sort.runCount(0);
  if (!(b > 0.0)) {
    // Only the places that would have held a result become NA, one for each run.
    std::fill(elements(), elements() + runs, NA);
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  double cumulative = 0.0;
  int32_t run = 0;
  for (int32_t p = 0; p < sort.entryCount(); ++p) {
    cumulative += w == nullptr ? 1.0 : std::floor(w[sort.entryAt(p)]);
    // Written only at the end of a run, so tied values share one probability that counts them all.
    // For sorted 1, 2, 2, 4 with a = 0 and b = 4 the results are 0.25, 0.75 and 1.
    if (sort.breakLevel(p) > 0) elements()[run++] = (cumulative - a) / b;
  }
  touch();
}

void Vector::distinctFromSort(const nvMatrix& source, const MultiKeySort& sort) {
  if (threadErrorPending()) return;
  const BaseMatrix* values = valuesOf(source);
  if (values == nullptr) return;
  // Only the number of runs has to fit, not the size of the sort, since one value is written for
  // each run.
  if (elementCount() < sort.runCount(0)) {
    threadErrorSet(kMatrixSizeError);
    return;
  }
  int32_t run = 0;
  for (int32_t p = 0; p < sort.entryCount(); ++p) {
    if (sort.breakLevel(p) > 0) elements()[run++] = values->elements()[sort.entryAt(p)];
  }
  touch();
}

// Works in two stages: it collects the usable entries in sorted order, then evaluates each
// quantile over that list. The vector is sized before the weights are examined in detail, so later
// errors can leave it resized without new results.
void Vector::quantilesFromSort(const nvMatrix& source, int32_t count, const MultiKeySort& sort,
                               int32_t method, const nvMatrix* weights) {
  if (threadErrorPending()) return;
  const BaseMatrix* values = valuesOf(source);
  const double* w = nullptr;
  if (values == nullptr || !weightsReach(weights, sort, w)) return;
  if (count < 0) {
    threadErrorSet(kNonPositiveDimension);
    return;
  }
  if (!sizeKernelOutput(*this, count) || count == 0) return;
  // The sorted positions, without the missing values the sort put first.
  std::vector<int32_t> idx;
  idx.reserve(static_cast<size_t>(sort.entryCount()));
  for (int32_t p = 0; p < sort.entryCount(); ++p) {
    const int32_t e = sort.entryAt(p);
    // Missing values are skipped before the weight test, so a fractional weight on one of them
    // does no harm.
    if (std::isnan(values->elements()[e])) continue;
    if (w != nullptr && std::floor(w[e]) != w[e]) {
      threadErrorSetWithTexts(errorcode::kNotAllowed, vstring("Non-integer frequency weight values are"),
                              vstring());
      return;
    }
    idx.push_back(e);
  }
  double a = 0.0;
  double b = 0.0;
  double total = static_cast<double>(idx.size());
  if (w != nullptr) {
    total = 0.0;
    // These weights were found to be whole above, so they are summed without rounding down.
    for (const int32_t e : idx) total += w[e];
  }
  // The first call serves only to check that there are enough observations; its divisor is not
  // used again.
  plottingPositionConstants(method, total, a, b);
  if (!(b > 0.0)) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  double bq = 0.0;
  // The second call uses the number of quantiles in place of the number of observations. With
  // count = 3, a = 0 and bq = 4 the probabilities are 0.25, 0.5 and 0.75.
  plottingPositionConstants(method, count, a, bq);
  if (!(bq > 0.0)) {
    threadErrorSetWithTexts(errorcode::kNonPositiveNumber, vstring(),
                            vstring("of adjusted number of quantiles"));
    return;
  }
  const auto n = static_cast<int32_t>(idx.size());
  for (int32_t k = 1; k <= count; ++k) {
    const double p = (k - a) / bq;
    elements()[k - 1] = quantileIndexed(n, idx.data(), values->elements(), p, method, w, true);
  }
  touch();
}

void Vector::gatherBySort(const nvMatrix& source, const MultiKeySort& sort) {
  if (threadErrorPending()) return;
  const BaseMatrix* values = valuesOf(source);
  if (values == nullptr) return;
  if (elementCount() < sort.entryCount()) {
    threadErrorSet(kMatrixSizeError);
    return;
  }
  for (int32_t p = 0; p < sort.entryCount(); ++p) {
    const int32_t e = sort.entryAt(p);
    // An entry outside the source gives NA here instead of an error, unlike in reorderBySort.
    elements()[p] = e >= 0 && e < values->elementCount() ? values->elements()[e] : NA;
  }
  touch();
}

namespace {

bool checkSortRange(const MultiKeySort& sort, int32_t start, int32_t count) {
  // The sum is taken in 64 bits so that a large start and count cannot wrap around and pass. An
  // empty range is refused too.
  if (count < 1 || start < 0 || int64_t{start} + count > sort.entryCount()) {
    threadErrorSet(kIndexOutOfRange);
    return false;
  }
  return true;
}

// Relies on checkSortRange, or on a range covering the whole sort, so that start + count stays
// within the entries.
bool entriesWithin(const MultiKeySort& sort, int32_t start, int32_t count, int32_t length) {
  for (int32_t p = start; p < start + count; ++p) {
    if (sort.entryAt(p) < 0 || sort.entryAt(p) >= length) {
      threadErrorSet(kSortSizeMismatchError);
      return false;
    }
  }
  return true;
}

}  // namespace

// Walks the sorted positions once; each known value closes the gap behind it. With x of 0, 1, 3, 4
// and y known as 10 and 30 at the ends, the slope is 5 and the gaps become 15 and 25.
void Vector::interpolateSorted(const nvMatrix& x, std::span<const uint8_t> known, const MultiKeySort& sort,
                               int32_t start, int32_t count) {
  if (threadErrorPending()) return;
  const BaseMatrix* xs = valuesOf(x);
  if (xs == nullptr || !checkSortRange(sort, start, count)) return;
  if (xs->elementCount() != elementCount() || static_cast<int32_t>(known.size()) != elementCount()) {
    threadErrorSet(kSortSizeMismatchError);
    return;
  }
  if (!entriesWithin(sort, start, count, elementCount())) return;
  double* y = elements();
  const double* xv = xs->elements();
  const int32_t end = start + count;
  int32_t previous = -1;  // the last known position
  for (int32_t k = start; k < end; ++k) {
    if (known[static_cast<size_t>(sort.entryAt(k))] == 0) continue;
    const int32_t j = k;
    const int32_t from = previous < 0 ? start : previous + 1;
    for (int32_t m = from; m < j; ++m) {
      const int32_t e = sort.entryAt(m);
      // No known value lies before this gap, so there is nothing to interpolate from.
      if (previous < 0) {
        y[e] = NA;
        continue;
      }
      const int32_t d = previous;
      // Both ends are read at known positions, which the loop does not write, so a filled value
      // never feeds a later one.
      const double yd = y[sort.entryAt(d)];
      const double yj = y[sort.entryAt(j)];
      const double xd = xv[sort.entryAt(d)];
      const double xj = xv[sort.entryAt(j)];
      y[e] = xj == xd ? yd + (m - d) * (yj - yd) / (j - d + 1) : yd + (xv[e] - xd) * (yj - yd) / (xj - xd);
    }
    previous = j;
  }
  // What follows the last known value has no right end; when nothing was known, this covers the
  // whole range.
  for (int32_t m = previous < 0 ? start : previous + 1; m < end; ++m) y[sort.entryAt(m)] = NA;
  touch();
}

void Vector::interpolateAtPoints(const nvMatrix& tableX, const nvMatrix& tableY,
                                 const MultiKeySort& tableSort, const nvMatrix& points,
                                 const MultiKeySort& pointsSort, int32_t start, int32_t count) {
  if (threadErrorPending()) return;
  const BaseMatrix* tx = valuesOf(tableX);
  // Each lookup runs only if the one before it succeeded, so a single test of px covers all three
  // and the first error stands.
  const BaseMatrix* ty = tx == nullptr ? nullptr : valuesOf(tableY);
  const BaseMatrix* px = ty == nullptr ? nullptr : valuesOf(points);
  if (px == nullptr || !checkSortRange(pointsSort, start, count)) return;
  if (tx->elementCount() != ty->elementCount() || px->elementCount() != elementCount()) {
    threadErrorSet(kSortSizeMismatchError);
    return;
  }
  const int32_t tn = tableSort.entryCount();
  // Points and table entries are all checked before the first result is written. An empty table is
  // allowed and gives NA for each point.
  if (!entriesWithin(pointsSort, start, count, elementCount()) ||
      (tn > 0 && !entriesWithin(tableSort, 0, tn, tx->elementCount()))) {
    return;
  }
  const auto tableXAt = [&](int32_t p) { return tx->elements()[tableSort.entryAt(p)]; };
  const auto tableYAt = [&](int32_t p) { return ty->elements()[tableSort.entryAt(p)]; };
  for (int32_t k = start; k < start + count; ++k) {
    const int32_t e = pointsSort.entryAt(k);
    const double x = px->elements()[e];
    double result = NA;
    if (tn > 0 && !isNA(x) && x >= tableXAt(0) && x <= tableXAt(tn - 1)) {
      // The largest x is answered here because the search below needs a table x above the point.
      // It also settles a table of one entry, where no interval exists.
      if (x == tableXAt(tn - 1)) {
        result = tableYAt(tn - 1);
      } else {
        // The first table position whose x lies above the point.
        int32_t lo = 0;
        int32_t hi = tn - 1;
        // Throughout, the x at lo is at most the point and the x at hi is above it. Equal table
        // values move lo up, so among ties the last one is used.
        while (hi - lo > 1) {
          const int32_t mid = (lo + hi) / 2;
          if (tableXAt(mid) <= x) {
            lo = mid;
          } else {
            hi = mid;
          }
        }
        const double x0 = tableXAt(lo);
        const double x1 = tableXAt(hi);
        // For table x of 1, 2, 4 with y of 10, 20, 40, the point 3 ends with lo = 1 and hi = 2 and
        // gives 20 + 1 * 20 / 2 = 30.
        result = x == x0 || x1 == x0 ? tableYAt(lo)
                                     : tableYAt(lo) + (x - x0) * (tableYAt(hi) - tableYAt(lo)) / (x1 - x0);
      }
    }
    elements()[e] = result;
  }
  touch();
}

void Vector::powerTransform(int32_t kind, double power, const vsample* sample) {
  if (threadErrorPending()) return;
  if (!isChangeable()) {
    threadErrorSetWithTexts(kCannotBeModified, nameTempString(), vstring());
    return;
  }
  // Other codes return before touch, so the vector does not count as changed.
  if (kind < 1 || kind > 4) return;
  const auto transform = [kind, power](double x) {
    switch (kind) {
      case 1: return std::log(x);
      case 2: return 1.0 / x;
      case 3: return std::pow(x, power);
      // The Box-Cox form approaches ln x as the power goes to 0, where the division itself would
      // fail. For x = 3 and power 2 it gives (9 - 1) / 2 = 4.
      default: return power == 0.0 ? std::log(x) : (std::pow(x, power) - 1.0) / power;
    }
  };
  const int32_t n = elementCount();
  int32_t first = 0;
  int32_t last = n - 1;
  if (sample != nullptr) {
    // The sample may reach beyond the vector, so its range is cut to the elements: 0..99 over 50
    // elements ends at 49. An empty vector has last = -1 and the loop does not run.
    first = std::max(sample->first(), 0);
    last = std::min(sample->last(), n - 1);
  }
  for (int32_t i = first; i <= last; ++i) {
    if (sample != nullptr && !sample->isIncluded(i)) continue;
    double& x = elements()[i];
    if (!isNA(x)) x = transform(x);
  }
  touch();
}

}  // namespace tamrix
