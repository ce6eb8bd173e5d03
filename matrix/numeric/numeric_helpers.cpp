/*
 * Transforms series in place, evaluates a lag-weighted quadratic form and solves small rotation
 * and 2 x 2 problems in closed form. The in-place routines make one pass and keep a running sum,
 * so the direction of the loop and the moment a value is read decide whether old data is still
 * there. The quadratic form first trims zero weights at both ends, then loops over pairs within
 * the remaining lags. Nothing is remembered between calls except what is written to the caller's
 * vectors.
 */
#include "matrix/numeric/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// c counts the later observations and starts at 1, so weights[0] is not read and a series of n
// needs weights up to index n - 1. Without weights, c = 3 gives sqrt(0.75).
double deviationFactor(int32_t c, const DblVector* weights) {
  if (weights != nullptr) return (*weights)[c];
  const double later = static_cast<double>(c);
  return std::sqrt(later / (later + 1.0));
}

// Positions of the first and one past the last nonzero weight; (0, 0) when
// every weight is zero.
std::pair<int32_t, int32_t> nonzeroWeightSpan(const DblVector& w) {
  // For weights (0, 0, 3, 0, 1, 0) the span is (2, 5); zeros inside it stay.
  int32_t end = w.length;
  while (end > 0 && w[end - 1] == 0.0) --end;
  int32_t first = 0;
  while (first < end && w[first] == 0.0) ++first;
  return {first, end};
}

}  // namespace

void forwardOrthogonalDeviations(DblVector& x, bool shift, const DblVector* weights) {
  const int32_t n = x.length;
  if (n <= 0) return;
  // Held in a local because with shift the first step writes over x[n - 1]. For x = (1, 2, 6) the
  // results are sqrt(1/2)*(2 - 6) and sqrt(2/3)*(1 - 4).
  const double last = x[n - 1];
  const int32_t offset = shift ? 1 : 0;
  double sum = last;
  int32_t count = 1;
  int32_t i = n - 2;
  // Observations equal to the last one deviate from the later mean by exactly 0.
  for (; i >= 0 && x[i] == last; --i) {
    // Written directly because sum / count can round: three times 0.1 summed and divided by 3 is
    // not exactly 0.1.
    x[i + offset] = 0.0;
    sum += last;
    ++count;
  }
  // Backwards, so that the shifted result of i overwrites only x[i + 1],
  // which is already in the running sum.
  for (; i >= 0; --i) {
    const double value = x[i];
    x[i + offset] = deviationFactor(count, weights) * (value - sum / count);
    sum += value;
    ++count;
  }
  x[shift ? 0 : n - 1] = NA;
}

void cumulativeSum(DblVector& x, double s, bool exclusive) {
  double running = s;
  for (int32_t i = 0; i < x.length; ++i) {
    // The old value is saved first, as the exclusive form overwrites it before adding it. With s =
    // 10, (1, 2, 3) becomes (10, 11, 13), or (11, 13, 16) when inclusive.
    const double value = x[i];
    if (exclusive) {
      x[i] = running;
      running += value;
    } else {
      running += value;
      x[i] = running;
    }
  }
}

double kernelQuadraticForm(const DblVector& x, const IntVector* idx, DblVector& w, const IntVector* positions,
                           bool halve) {
  // This changes the caller's w, so a second call with halve set halves w[0] again.
  if (halve && w.length > 0) w[0] *= 0.5;
  const auto [firstLag, lagEnd] = nonzeroWeightSpan(w);
  if (lagEnd == 0) return 0.0;
  const int32_t n = idx != nullptr ? idx->length : x.length;
  auto term = [&](int32_t t) { return idx != nullptr ? x.data[(*idx)[t]] : x.data[t]; };

  // Compares only the ends, which suffices for strictly ascending positions: 3, 4, 5 has no gap,
  // while 3, 4, 6 spans 4 places with 3 entries.
  const bool consecutive = positions == nullptr || positions->length == 0 ||
                           (*positions)[positions->length - 1] - (*positions)[0] + 1 == positions->length;
  long double total = 0.0L;
  for (int32_t t = 0; t < n; ++t) {
    long double inner = 0.0L;
    if (consecutive) {
      const int32_t end = std::min(lagEnd, n - t);
      for (int32_t d = firstLag; d < end; ++d) inner += static_cast<long double>(w[d]) * term(t + d);
    } else {
      // Walk from t itself: a pair closer in index than the first nonzero
      // lag can still lie that far apart in position.
      const int32_t origin = (*positions)[t];
      for (int32_t s = t; s < n; ++s) {
        const int32_t lag = (*positions)[s] - origin;
        // Positions ascend, so later pairs lie even further apart.
        if (lag >= lagEnd) break;
        if (lag >= firstLag) inner += static_cast<long double>(w[lag]) * term(s);
      }
    }
    total += static_cast<long double>(term(t)) * inner;
  }
  return static_cast<double>(total);
}

void hyperbolicRotation(double& c, double& s, double p, double q) {
  if (q == 0.0) {
    c = 1.0;
    s = 0.0;
    return;
  }
  if (std::fabs(q) == std::fabs(p)) {
    c = 0.0;
    s = 0.0;
    return;
  }
  // Dividing the smaller by the larger keeps |t| below 1 and the root real. p = 5, q = 3 gives t =
  // 0.6, d = 0.8, c = 1.25, s = 0.75, and c*q - s*p = 0.
  if (std::fabs(q) < std::fabs(p)) {
    const double t = q / p;
    const double d = std::sqrt(1.0 - t * t);
    c = 1.0 / d;
    s = t / d;
  } else {
    const double t = p / q;
    const double d = std::sqrt(1.0 - t * t);
    s = 1.0 / d;
    c = t / d;
  }
}

double safeHypot(double a, double b) {
  const double x = std::fabs(a);
  const double y = std::fabs(b);
  const double larger = std::max(x, y);
  const double smaller = std::min(x, y);
  // Also covers two zeros, which would otherwise divide 0 by 0.
  if (smaller == 0.0) return larger;
  const double ratio = smaller / larger;
  return larger * std::sqrt(1.0 + ratio * ratio);
}

void symmetricEigen2x2(double& larger, double& smaller, double a, double b, double c, double* v1,
                       double* v2) {
  const double g = std::sqrt(4.0 * b * b + (c - a) * (c - a));
  const double h = a + c;
  larger = (h + g) / 2.0;
  smaller = (h - g) / 2.0;
  if (v1 == nullptr || v2 == nullptr) return;
  const double lambda = larger;
  double first = 1.0;
  double second = 0.0;
  // (lambda - c, b) solves the second row of the eigen equations but vanishes when lambda = c and
  // b = 0; the first row then gives (b, lambda - a). If both fail, the matrix is a multiple of the
  // identity and (1, 0) serves.
  if (lambda != c) {
    first = lambda - c;
    second = b;
  } else if (lambda != a) {
    first = b;
    second = lambda - a;
  }
  const double length = safeHypot(first, second);
  *v1 = first / length;
  *v2 = second / length;
}

double inverseSquareRoot(double x) { return 1.0 / std::sqrt(x); }

}  // namespace tamrix
