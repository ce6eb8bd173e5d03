// Index lists from samples, runs of consecutive observations with complete
// lag windows, lag ranges of lists and lagged differences over index lists.

#include <algorithm>
#include <climits>
#include <cmath>

#include "matrix/views/index_lists.h"
#include "matrix/ordering/var_list_lags.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "runtime/sample_observations.h"

namespace tamrix {

// Builds and walks ascending index lists: a sample's observations inside a range, stretches of
// consecutive observations, and lagged differences read through such lists. The run finder keeps
// its place in the caller's position, so repeated calls can step through a list in either
// direction. Outputs are not sized here and t - lag is not tested, so the caller must provide the
// room and the valid offsets.
int32_t writeSampleObservations(IntVector& out, SampleObservations& sample, const IndexRange& range) {
  const int32_t lo = std::max(range.first, sample.firstObservation());
  const int32_t hi = std::min(range.last, sample.lastObservation());
  if (hi < lo) return 0;
  if (!sample.hasObservationIndex()) {
    for (int32_t t = lo; t <= hi; ++t) out[t - lo] = t;
    return hi - lo + 1;
  }
  const int32_t* included = sample.observationIndex();
  if (included == nullptr) return 0;
  const int32_t* end = included + sample.includedCount();
  // The included observations must ascend: the search finds the first one at or above lo, and the
  // loop stops at the first one past hi.
  const int32_t* first = std::lower_bound(included, end, lo);
  int32_t written = 0;
  for (const int32_t* p = first; p != end && *p <= hi; ++p) out[written++] = *p;
  return written;
}

int32_t nextConsecutiveRun(const IntVector& list, int32_t& position, int32_t lag, int32_t maxLength,
                           bool backward) {
  const int32_t n = list.length;
  // Whether the lag observations behind position p are all in the list.
  const auto windowComplete = [&](int32_t p) {
    // One subtraction is enough because the list ascends without duplicates: with lag 2, entries
    // 4, 5, 6 give 6 - 4 = 2, while 3, 5, 6 give 3 and reveal the gap.
    return lag == 0 || (p >= lag && list[p] - list[p - lag] == lag);
  };
  const auto roomFor = [maxLength](int32_t length) { return maxLength < 0 || length < maxLength; };
  if (!backward) {
    int32_t p = std::max(position, lag);
    while (p < n && !windowComplete(p)) ++p;
    if (p >= n) return 0;
    position = p;
    if (maxLength == 0) return 0;
    // Only the first entry needs the window test, since a consecutive successor inherits a
    // complete window. In {3, 4, 5, 9} with lag 1 the run starts at position 1 and has length 2.
    int32_t length = 1;
    while (p + length < n && roomFor(length) && list[p + length] - list[p + length - 1] == 1) {
      ++length;
    }
    return length;
  }
  int32_t p = std::min(position, n - 1);
  while (p >= lag && !windowComplete(p)) --p;
  // Finding no run resets position to 0 here, whereas the forward walk leaves it unchanged.
  if (p < lag) {
    position = 0;
    return 0;
  }
  if (maxLength == 0) {
    position = p;
    return 0;
  }
  // Each entry taken in front of the run must be consecutive with it and
  // have its own lag window complete.
  int32_t start = p;
  while (start - 1 >= lag && roomFor(p - start + 1) && list[start] - list[start - 1] == 1 &&
         windowComplete(start - 1)) {
    --start;
  }
  position = start;
  return p - start + 1;
}

LagRange LagRange::ofList(const VarListLags& list) {
  // With no members, largest stays below smallest, which is an empty window.
  LagRange r{INT32_MIN, INT32_MAX};
  const int32_t n = list.memberCount();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t lag = list.memberLag(i);
    r.largest = std::max(r.largest, lag);
    r.smallest = std::min(r.smallest, lag);
  }
  return r;
}

void lagDifferenceAtIndices(DblVector& y, const DblVector& x, const IntVector& idx, int32_t lag) {
  for (int32_t i = 0; i < idx.length; ++i) {
    const int32_t t = idx[i];
    y[i] = x[t] - x[t - lag];
  }
}

void lagDifferenceWithIndexMaps(DblVector& y, const IntVector& yIdx, const DblVector& x,
                                const IntVector& xIdx, int32_t lag) {
  // xIdx sets the count, so yIdx needs at least as many entries.
  for (int32_t i = 0; i < xIdx.length; ++i) {
    const int32_t t = xIdx[i];
    y[yIdx[i]] = x[t] - x[t - lag];
  }
}

void logLagDifferenceAtIndices(DblVector& y, const DblVector& x, const IntVector& idx, int32_t lag) {
  for (int32_t i = 0; i < idx.length; ++i) {
    const int32_t t = idx[i];
    // A negative value gives NaN here even when both are negative and their quotient is positive.
    y[i] = std::log(x[t]) - std::log(x[t - lag]);
  }
}

}  // namespace tamrix
