#include "kernels/reduction_kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include "kernels/double_loops.h"
#include "kernels/kernel_checks.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using kernel_loops::at;

// Element k of a vector walked by its stride.
struct StridedVector {
  const double* x;
  int32_t incx;

  double operator()(ptrdiff_t k) const { return x[at(k, incx)]; }
};

// Element k of a vector taken through an index list.
struct ListedVector {
  const double* x;
  int32_t incx;
  const int32_t* idx;
  int32_t incidx;

  double operator()(ptrdiff_t k) const {
    const int32_t e = idx[at(k, incidx)];
    TAMRIX_KERNEL_CHECK(e >= 0, "negative position in an index list");
    return x[at(e, incx)];
  }
};

// Calls body(element) with the accessor that the list chooses, so that the
// loops inside are compiled once for each and test nothing per element.
template <typename Body>
auto withElements(const double* x, int32_t incx, const int32_t* idx, int32_t incidx, Body body) {
  if (idx == nullptr) return body(StridedVector{x, incx});
  return body(ListedVector{x, incx, idx, incidx});
}

// Two partial sums: even steps into one, odd steps into the other, the last
// element of an odd count into the even sum.
template <typename Term>
double pairwiseSum(ptrdiff_t n, Term term) {
  double even = 0.0;
  double odd = 0.0;
  ptrdiff_t k = 0;
  for (; k + 1 < n; k += 2) {
    even += term(k);
    odd += term(k + 1);
  }
  if (k < n) even += term(k);
  return even + odd;
}

// Adds term(v) of every value in order, leaving NA values out and counting
// them. Adding +0 in place of a skipped value keeps the sum exact (a sum
// started at +0 never becomes -0) and the loop free of branches.
template <typename Element, typename Term>
double sumSkippingNA(ptrdiff_t n, Element element, Term term, int32_t& skipped) {
  double sum = 0.0;
  for (ptrdiff_t k = 0; k < n; ++k) {
    const double v = element(k);
    const bool missing = isNA(v);
    skipped += missing;
    sum += missing ? 0.0 : term(v);
  }
  return sum;
}

template <typename Term>
double sumIndexed(int32_t n, const double* x, int32_t incx, const int32_t* idx, int32_t incidx,
                  uint8_t skipNA, int32_t* usedCount, Term term) {
  int32_t skipped = 0;
  const double sum = withElements(x, incx, idx, incidx, [&](auto element) {
    if (skipNA != 0) return sumSkippingNA(n, element, term, skipped);
    if (idx == nullptr || incx == 1) {
      return pairwiseSum(n, [&](ptrdiff_t k) { return term(element(k)); });
    }
    double ordered = 0.0;
    for (ptrdiff_t k = 0; k < n; ++k) ordered += term(element(k));
    return ordered;
  });
  if (usedCount != nullptr) *usedCount = n > 0 ? n - skipped : 0;
  return sum;
}

// The double's biased exponent field.
int32_t exponentField(double v) { return static_cast<int32_t>((std::bit_cast<uint64_t>(v) >> 52) & 0x7FF); }

// v with its exponent field replaced by the bias: sign and fraction kept,
// so 1 <= |result| < 2.
double withUnitExponent(double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  return std::bit_cast<double>((bits & ~(uint64_t{0x7FF} << 52)) | (uint64_t{1023} << 52));
}

// Multiplies the running mantissa by the normal number v and carries its
// binary exponent into e, keeping 1 <= |m| <= 2.
void accumulateNormal(double v, int32_t extraExponent, double& m, int64_t& e) {
  m *= withUnitExponent(v);
  e += exponentField(v) - 1023 + extraExponent;
  if (m > 2.0 || m < -2.0) {
    m *= 0.5;
    e += 1;
  }
}

}  // namespace

double sumStridedDoubles(const int32_t* n, const double* x, const int32_t* incx) {
  const int32_t count = *n;
  const int32_t inc = *incx;
  return pairwiseSum(count, [x, inc](ptrdiff_t k) { return x[at(k, inc)]; });
}

double sumDoublesIndexedSkipNA(int32_t n, const double* x, int32_t incx, const int32_t* idx, int32_t incidx,
                               uint8_t skipNA, int32_t* usedCount) {
  return sumIndexed(n, x, incx, idx, incidx, skipNA, usedCount, [](double v) { return v; });
}

double sumSquaresDoublesIndexedSkipNA(int32_t n, const double* x, int32_t incx, const int32_t* idx,
                                      int32_t incidx, uint8_t skipNA, int32_t* usedCount) {
  return sumIndexed(n, x, incx, idx, incidx, skipNA, usedCount, [](double v) { return v * v; });
}

double normOfProductStrided(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                            const int32_t* incy, const double* p) {
  const int32_t count = *n;
  const int32_t ix = *incx;
  const int32_t iy = *incy;
  const double power = *p;
  auto term = [power](double xk, double yk) {
    if (power == 1.0) return std::fabs(xk * yk);
    if (power == -1.0) return std::fabs(xk / yk);
    if (power == 0.5) return std::fabs(xk * std::sqrt(yk));
    if (power == -0.5) return std::fabs(xk / std::sqrt(yk));
    return std::fabs(xk * std::pow(yk, power));
  };
  // Scaled sum of squares: q*scale^2 is the sum so far, scale the largest term.
  double scale = 0.0;
  double q = 0.0;
  double reciprocal = 0.0;
  for (ptrdiff_t k = 0; k < count; ++k) {
    const double t = term(x[at(k, ix)], y[at(k, iy)]);
    if (t == 0.0) continue;
    if (t <= scale) {
      const double u = t * reciprocal;
      q += u * u;
      continue;
    }
    const double ratio = scale / t;
    q = q * (ratio * ratio) + 1.0;
    if (isNA(t)) return std::sqrt(q) * t;
    scale = t;
    reciprocal = 1.0 / t;
  }
  return std::sqrt(q) * scale;
}

void productWithExponentStrided(const int32_t* n, const double* x, const int32_t* incx,
                                const int32_t* stepIncrement, double* mantissa, int32_t* exponent) {
  const int32_t count = *n;
  const int32_t inc = *incx;
  const int32_t growth = *stepIncrement;
  double m = 1.0;
  int64_t e = 0;
  // Normalise once per block; a block whose product leaves the normal range
  // is retried at half the size, down to single elements.
  int32_t block = 32;
  int32_t k = 0;
  ptrdiff_t position = 0;
  ptrdiff_t step = inc;
  while (k < count) {
    const int32_t length = std::min(count - k, block);
    ptrdiff_t p = position;
    ptrdiff_t s = step;
    double product = 1.0;
    for (int32_t l = 0; l < length; ++l) {
      product *= x[p];
      p += s;
      s += growth;
    }
    const int32_t field = exponentField(product);
    if (field != 0 && field != 0x7FF) {
      accumulateNormal(product, 0, m, e);
    } else if (block > 1) {
      block /= 2;
      continue;
    } else if (field == 0 && product != 0.0) {
      // A subnormal element carries its exponent like any other; 2^64
      // brings it into the normal range.
      accumulateNormal(product * 0x1p64, -64, m, e);
    } else {
      // Zero, infinite or NaN: the product is that.
      m *= product;
      e = 0;
    }
    k += length;
    position = p;
    step = s;
  }
  *mantissa = m;
  *exponent = static_cast<int32_t>(
      std::clamp<int64_t>(e, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

double varianceStridedDoubles(int32_t n, const double* x, int32_t incx, const int32_t* idx, int32_t incidx,
                              uint8_t skipNA, int32_t* usedCount, double* countOut, double* mean) {
  const bool skipping = skipNA != 0;
  int32_t skipped = 0;
  double d1 = 0.0;
  double d2 = 0.0;
  double mean0 = 0.0;
  const int32_t used = withElements(x, incx, idx, incidx, [&](auto element) {
    double sum = 0.0;
    if (skipping) {
      sum = sumSkippingNA(
          n, element, [](double v) { return v; }, skipped);
    } else {
      for (ptrdiff_t k = 0; k < n; ++k) sum += element(k);
    }
    const int32_t m = n > 0 ? n - skipped : 0;
    mean0 = sum * (1.0 / m);
    // Second pass over the same values: deviations and their squares; a
    // skipped value adds +0 to both.
    for (ptrdiff_t k = 0; k < n; ++k) {
      const double v = element(k);
      const bool missing = skipping && isNA(v);
      const double d = missing ? 0.0 : v - mean0;
      d1 += d;
      d2 += missing ? 0.0 : d * d;
    }
    return m;
  });
  const double m = used;
  const double r = 1.0 / m;
  const double shift = r * d1;
  const double squares = d2 - m * (shift * shift);
  if (usedCount != nullptr) *usedCount = used;
  if (mean != nullptr) *mean = mean0 + shift;
  if (countOut != nullptr) {
    *countOut = m;
    return squares;
  }
  return squares / (m - 1.0);
}

double covarianceDoublesIndexed(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                                const int32_t* incy, const int32_t* idx, const int32_t* incidx,
                                double* countOut, double* meanX, double* meanY) {
  const int32_t count = *n;
  const int32_t ix = *incx;
  const int32_t iy = *incy;
  const int32_t step = *incidx;
  const ListedVector xAt{x, ix, idx, step};
  const ListedVector yAt{y, iy, idx, step};
  const double m = count > 0 ? count : 0;
  const double r = 1.0 / m;
  // Shifting by the means keeps the deviations small; the correction below
  // removes what rounding leaves of the shift.
  const double a = r * sumDoublesIndexedSkipNA(count, x, ix, idx, step, 0, nullptr);
  const double b = r * sumDoublesIndexedSkipNA(count, y, iy, idx, step, 0, nullptr);
  double dx = 0.0;
  double dy = 0.0;
  double dxy = 0.0;
  for (ptrdiff_t k = 0; k < count; ++k) {
    const double u = xAt(k) - a;
    const double v = yAt(k) - b;
    dx += u;
    dy += v;
    dxy += u * v;
  }
  const double c = dxy - (r * dy) * ((r * dx) * m);
  if (meanX != nullptr) *meanX = a + r * dx;
  if (meanY != nullptr) *meanY = b + r * dy;
  if (countOut != nullptr) {
    *countOut = m;
    return c;
  }
  return c / (m - 1.0);
}

void foldAddStrided(int32_t total, int32_t n, double* y, int32_t incy, const double* x, int32_t incx,
                    double alpha, double beta) {
  if (beta == 0.0) {
    kernel_loops::fillDoubles(n, 0.0, y, incy);
  } else if (beta != 1.0) {
    for (ptrdiff_t k = 0; k < n; ++k) y[at(k, incy)] *= beta;
  }
  if (total <= 0 || n <= 0) return;
  TAMRIX_KERNEL_CHECK(total % n == 0, "fold length is not a whole multiple of the piece length");
  for (ptrdiff_t u = 0; u < total; u += n) {
    const double* piece = x + at(u, incx);
    if (alpha == 1.0) {
      for (ptrdiff_t v = 0; v < n; ++v) y[at(v, incy)] += piece[at(v, incx)];
    } else if (alpha == -1.0) {
      for (ptrdiff_t v = 0; v < n; ++v) y[at(v, incy)] -= piece[at(v, incx)];
    } else {
      for (ptrdiff_t v = 0; v < n; ++v) y[at(v, incy)] = alpha * piece[at(v, incx)] + y[at(v, incy)];
    }
  }
}

}  // namespace tamrix
