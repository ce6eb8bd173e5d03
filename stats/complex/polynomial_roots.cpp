/*
 * Finds the roots of a polynomial one after another: laguerreRoot moves an estimate until the
 * polynomial's value is lost in its own rounding, and polynomialRoots divides that root out and
 * repeats on the quotient. Polishing then restarts from the found roots on the undivided
 * coefficients, which reduces the error built up by the divisions, and an insertion sort orders
 * the result. Failures travel through the thread's pending error.
 */
#include "stats/complex/polynomial_roots.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kStopResidual = 1e-7;    // EPSS
constexpr int32_t kCycleBreakEvery = 10;  // MT
// k / kCycleBreakEvery reaches 80 / 10 = 8, the last index of kFractions, so a higher limit needs
// a longer table.
constexpr int32_t kMaxIterations = 80;    // MT times MR
// Steps shortened by these fractions every tenth iteration break limit cycles.
constexpr std::array<double, 9> kFractions = {0.0, 0.5, 0.25, 0.75, 0.13, 0.38, 0.62, 0.88, 1.0};
// Imaginary parts below this share of the real part are rounding: 2 EPS.
constexpr double kRealRootShare = 4e-6;

}  // namespace

void laguerreRoot(std::span<const Complex> a, Complex& x, int32_t& iterations) {
  assert(!a.empty() && "a polynomial has at least one coefficient");
  const auto m = static_cast<int32_t>(a.size()) - 1;
  for (int32_t k = 1; k <= kMaxIterations; ++k) {
    iterations = k;
    if (threadErrorPending()) return;
    // p(x) and its first two derivatives (d, and f = p''/2) by Horner's
    // scheme, with err the bound on the rounding of p(x).
    Complex b = a[static_cast<size_t>(m)];
    double err = complexAbs(b);
    Complex d{};
    Complex f{};
    const double abx = complexAbs(x);
    for (int32_t j = m - 1; j >= 0; --j) {
      f = complexAdd(complexMultiply(x, f), d);
      d = complexAdd(complexMultiply(x, d), b);
      b = complexAdd(complexMultiply(x, b), a[static_cast<size_t>(j)]);
      err = complexAbs(b) + abx * err;
    }
    // An overflow in the Horner loop leaves NA in b and err, which the comparison below must not
    // see.
    if (threadErrorPending()) return;
    if (complexAbs(b) <= kStopResidual * err) return;
    // With g = p'/p and h = g^2 - p''/p, the step is m / (g ± sqrt((m - 1)(m h - g^2))); the sign
    // with the larger denominator gives the smaller step.
    const Complex g = complexDivide(d, b);
    const Complex g2 = complexMultiply(g, g);
    const Complex h = complexSubtract(g2, scaleComplex(2.0, complexDivide(f, b)));
    const Complex sq = complexSqrt(scaleComplex(m - 1.0, complexSubtract(scaleComplex(m, h), g2)));
    Complex gp = complexAdd(g, sq);
    const Complex gm = complexSubtract(g, sq);
    const double abp = complexAbs(gp);
    const double abm = complexAbs(gm);
    if (abp < abm) gp = gm;
    // When both denominators are 0, the step has length 1 + |x| at an angle of k radians, to leave
    // the flat point.
    const Complex dx = std::max(abp, abm) > 0.0
                           ? complexDivide(makeComplex(m, 0.0), gp)
                           : scaleComplex(1.0 + abx, makeComplex(std::cos(k), std::sin(k)));
    const Complex x1 = complexSubtract(x, dx);
    if (x.re == x1.re && x.im == x1.im) return;
    if (k % kCycleBreakEvery != 0) {
      x = x1;
    } else {
      x = complexSubtract(x, scaleComplex(kFractions[static_cast<size_t>(k / kCycleBreakEvery)], dx));
    }
  }
  threadErrorSet(errorcode::kSilentStop);
}

void polynomialRoots(std::span<const Complex> a, std::span<Complex> roots, bool polish) {
  const auto m = static_cast<int32_t>(a.size()) - 1;
  assert(m >= 1 && m <= 99 && roots.size() == a.size() && "degree 1 to 99, roots[1 .. m]");
  std::vector<Complex> ad(a.begin(), a.end());
  int32_t iterations = 0;
  for (int32_t j = m; j >= 1; --j) {
    // Starting from 0 favours roots of small magnitude, and dividing those out first keeps the
    // deflation stable.
    Complex x{};
    laguerreRoot(std::span<const Complex>(ad.data(), static_cast<size_t>(j) + 1), x, iterations);
    if (threadErrorPending()) return;
    if (std::fabs(x.im) <= kRealRootShare * std::fabs(x.re)) x.im = 0.0;
    roots[static_cast<size_t>(j)] = x;
    // Divide out the root found.
    Complex b = ad[static_cast<size_t>(j)];
    // Synthetic division: for 2 - 3x + x^2 and the root 1, ad[1] becomes 1 and ad[0] becomes -2,
    // the quotient x - 2, and b ends as the remainder 0.
    for (int32_t jj = j - 1; jj >= 0; --jj) {
      const Complex c = ad[static_cast<size_t>(jj)];
      ad[static_cast<size_t>(jj)] = b;
      b = complexAdd(complexMultiply(x, b), c);
    }
  }
  if (polish) {
    for (int32_t j = 1; j <= m; ++j) {
      laguerreRoot(a, roots[static_cast<size_t>(j)], iterations);
      if (threadErrorPending()) return;
    }
  }
  for (int32_t j = 2; j <= m; ++j) {
    const Complex x = roots[static_cast<size_t>(j)];
    int32_t i = j - 1;
    for (; i >= 1 && roots[static_cast<size_t>(i)].re > x.re; --i) {
      roots[static_cast<size_t>(i) + 1] = roots[static_cast<size_t>(i)];
    }
    roots[static_cast<size_t>(i) + 1] = x;
  }
}

}  // namespace tamrix
