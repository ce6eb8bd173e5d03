// Descriptive statistics of group members, forecast accuracy of one member
// against another, and the members a collinear cross-product drops.

#include <cmath>

#include "data/matrix/base_matrix.h"
#include "runtime/buffer_object.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {

namespace {
}  // namespace

// Runs numeric work over a list's members: statistics of one member, the accuracy of member 1 as a
// forecast of member 0, and the removal of members that a factorization marks. Members are read as
// BaseMatrix, and one of another type gives no result instead of an error: memberStats leaves out
// untouched and forecastAccuracy returns NA. The functions share no state.
void series_list::memberStats(int32_t flags, DescStats& out, SampleObservations* sample, int32_t lag,
                              int32_t member, bool noNA) const {
  if (threadErrorPending()) return;
  if (member < 0 || member > count()) {
    threadErrorSet(errorcode::kIndexOutOfRange);
    return;
  }
  const nobject* o = memberAt(member);
  if (o == nullptr) return;
  const auto* m = dynamic_cast<const BaseMatrix*>(o);
  if (m == nullptr) return;
  m->computeStats(flags, out, sample, lag, 0, noNA);
}

double forecastAccuracy(int32_t kind, const series_list& group, SampleObservations* sample) {
  if (threadErrorPending() || group.count() != 2 || kind < 0 || kind > 3) return NA;
  const auto* actual = dynamic_cast<const BaseMatrix*>(group.memberAt(0));
  const auto* forecast = dynamic_cast<const BaseMatrix*>(group.memberAt(1));
  if (actual == nullptr || forecast == nullptr) return NA;
  const int32_t length = std::min(actual->elementCount(), forecast->elementCount());
  const double* a = actual->elements();
  const double* f = forecast->elements();
  double n = 0;
  double squares = 0;
  double absolute = 0;
  double relative = 0;
  double actualSquares = 0;
  double forecastSquares = 0;
  auto take = [&](int32_t t) {
    // Only observations where both members have a value count, so n is the number of complete
    // pairs. Sample positions outside the shorter member are passed over.
    if (t < 0 || t >= length || isNA(a[t]) || isNA(f[t])) return;
    const double e = a[t] - f[t];
    n += 1;
    squares += e * e;
    absolute += std::fabs(e);
    relative += std::fabs(a[t] / f[t] - 1);
    actualSquares += a[t] * a[t];
    forecastSquares += f[t] * f[t];
  };
  if (sample == nullptr) {
    for (int32_t t = 0; t < length; ++t) take(t);
  } else if (sample->hasObservationIndex()) {
    const int32_t* obs = sample->observationIndex();
    if (obs == nullptr) return NA;
    for (int32_t i = 0; i < sample->includedCount(); ++i) take(obs[i]);
  } else {
    for (int32_t t = sample->firstObservation(); t <= sample->lastObservation(); ++t) take(t);
  }
  if (n <= 0) return NA;
  double result = NA;
  // For actual values 2 and 4 with forecasts 1 and 5, squares and absolute are both 2, so kinds 0
  // and 1 give 1. relative is 1 + 0.2, so kind 2 gives 60.
  switch (kind) {
    case 0: result = std::sqrt(squares / n); break;
    case 1: result = absolute / n; break;
    case 2: result = 100 * relative / n; break;
    // The root of 1/n would stand in the numerator and in both terms below, so it cancels and is
    // left out.
    default: result = std::sqrt(squares) / (std::sqrt(actualSquares) + std::sqrt(forecastSquares)); break;
  }
  // A zero forecast makes MAPE infinite: no value.
  return isNA(result) ? NA : result;
}

int32_t dropCollinearMembers(BaseMatrix& crossProducts, bool skipFirst, var_list* list, double tolerance) {
  // Without a list there is nothing to remove, so the matrix is only factored in place and the
  // result is 0.
  if (list == nullptr) {
    crossProducts.choleskyInPlace(skipFirst, tolerance);
    return 0;
  }
  if (threadErrorPending()) return 0;
  const int32_t n = crossProducts.rows();
  bufferObject flags;
  if (flags.allocateIntsZeroed(100) == nullptr) return 0;
  const int32_t dropped = crossProducts.choleskyDropCollinear(skipFirst, flags, tolerance);
  if (dropped <= 0) return dropped;
  const int32_t* marks = static_cast<const int32_t*>(flags.data());
  // Going from the end keeps the marks in step with the list: with 1 and 3 marked, removing 3
  // first leaves member 1 where it was.
  for (int32_t i = n - 1; i >= 0; --i) {
    if (marks[i] != 0 && i < list->count()) list->removeAt(i);
  }
  return dropped;
}

}  // namespace tamrix
