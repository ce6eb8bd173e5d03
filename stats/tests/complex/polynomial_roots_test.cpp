#include "stats/complex/polynomial_roots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class PolynomialRoots : public testing::ThreadErrorFixture {};

// The coefficients a[0 .. m] of the product of (x - r) over the roots.
std::vector<Complex> fromRoots(const std::vector<Complex>& roots) {
  std::vector<Complex> a = {{1, 0}};
  for (const Complex& r : roots) {
    std::vector<Complex> next(a.size() + 1);
    for (size_t j = 0; j < a.size(); ++j) {
      next[j + 1] = complexAdd(next[j + 1], a[j]);
      next[j] = complexSubtract(next[j], complexMultiply(r, a[j]));
    }
    a = next;
  }
  return a;
}

std::vector<Complex> solve(const std::vector<Complex>& a, bool polish) {
  std::vector<Complex> roots(a.size(), Complex{-99, -99});
  polynomialRoots(a, roots, polish);
  return roots;
}

TEST_F(PolynomialRoots, RealQuadraticRootsComeBackSortedAndReal) {
  const std::vector<Complex> roots = solve({{2, 0}, {-3, 0}, {1, 0}}, false);
  EXPECT_NEAR(roots[1].re, 1.0, 1e-14);
  EXPECT_NEAR(roots[2].re, 2.0, 1e-14);
  EXPECT_EQ(roots[1].im, 0.0);
  EXPECT_EQ(roots[2].im, 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(PolynomialRoots, ImaginaryPartsStayUnlessTheyAreTiny) {
  const std::vector<Complex> i = solve({{1, 0}, {0, 0}, {1, 0}}, true);
  EXPECT_NEAR(std::fabs(i[1].im), 1.0, 1e-14);
  EXPECT_NEAR(i[1].im + i[2].im, 0.0, 1e-14);
  EXPECT_NEAR(i[1].re, 0.0, 1e-14);
  // A root 1 + 1e-8 i is taken as real (with 3 beside it).
  const std::vector<Complex> nearlyReal = solve(fromRoots({{1, 1e-8}, {3, 0}}), false);
  EXPECT_NEAR(nearlyReal[1].re, 1.0, 1e-12);
  EXPECT_EQ(nearlyReal[1].im, 0.0);
  EXPECT_NEAR(nearlyReal[2].re, 3.0, 1e-12);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// How far the method may leave a root r of multiplicity k: it stops once
// |p(x)| <= 1e-7 E, E = sum |a_j| |x|^j the bound on the rounding of p(x).
// Near r, |p(x)| is about |x - r|^k times the product of |r - s| over the
// other roots s (the polynomials here are monic), so the stop can come at
// |x - r| = (1e-7 E / that product)^(1/k). Simple roots usually end far
// closer, as the steps converge cubically.
double stoppingDistance(const std::vector<Complex>& a, const std::vector<Complex>& roots, const Complex& r) {
  const double modulus = std::hypot(r.re, r.im);
  double e = 0.0;
  for (size_t j = a.size(); j-- > 0;) e = e * modulus + std::hypot(a[j].re, a[j].im);
  int k = 0;
  double product = 1.0;
  for (const Complex& s : roots) {
    const double d = std::hypot(r.re - s.re, r.im - s.im);
    if (d == 0.0) {
      ++k;
    } else {
      product *= d;
    }
  }
  return std::pow(1e-7 * e / product, 1.0 / k);
}

struct KnownRoots {
  const char* what;
  std::vector<Complex> roots;
};

TEST_F(PolynomialRoots, FindsKnownRootsIncludingMultipleAndComplexOnes) {
  const KnownRoots cases[] = {
      {"degree 5, complex pair", {{-2, 0}, {0.5, 0}, {1, 0}, {3, -2}, {3, 2}}},
      {"complex coefficients", {{-1, 1}, {0.25, -3}, {2, 0.5}}},
      {"AR(4) lag roots outside the unit circle", {{-1.6, 0}, {-0.3, -1.5}, {-0.3, 1.5}, {1.25, 0}}},
      {"double root", {{-1, 0}, {2, 0}, {2, 0}}},
      {"triple root and a simple one", {{-0.5, 0}, {2, 0}, {2, 0}, {2, 0}}},
      {"double complex pair", {{1, -1}, {1, -1}, {1, 1}, {1, 1}}},
  };
  for (const KnownRoots& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Complex> a = fromRoots(c.roots);
    const std::vector<Complex> got = solve(a, true);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // Roots with equal real parts may come in either order of imaginary
    // part; match each expected root to the nearest found one.
    std::vector<bool> used(got.size(), false);
    for (size_t j = 0; j < c.roots.size(); ++j) {
      double best = INFINITY;
      size_t at = 0;
      for (size_t k = 1; k < got.size(); ++k) {
        const double d = std::hypot(got[k].re - c.roots[j].re, got[k].im - c.roots[j].im);
        if (!used[k] && d < best) {
          best = d;
          at = k;
        }
      }
      used[at] = true;
      EXPECT_LE(best, stoppingDistance(a, c.roots, c.roots[j])) << "root " << j;
    }
    for (size_t k = 2; k < got.size(); ++k) EXPECT_LE(got[k - 1].re, got[k].re) << "sorted by real part";
  }
}

TEST_F(PolynomialRoots, ACoefficientWithNAStopsAtTheFirstEvaluation) {
  std::vector<Complex> a = fromRoots({{1, 0}, {2, 0}, {3, 0}});
  a[0].im = NA;
  const std::vector<Complex> roots = solve(a, true);
  EXPECT_THAT(0, HasPendingError(469));
  for (size_t k = 1; k < roots.size(); ++k) {
    EXPECT_EQ(roots[k].re, -99.0) << "nothing stored";
  }
  threadErrorClear();
  // A linear polynomial is solved by one Newton step.
  Complex x{};
  int32_t iterations = 0;
  laguerreRoot(std::vector<Complex>{{-3, 6}, {1.5, 0}}, x, iterations);
  EXPECT_NEAR(x.re, 2.0, 1e-15);
  EXPECT_NEAR(x.im, -4.0, 1e-15);
  EXPECT_LE(iterations, 2);
}

}  // namespace
}  // namespace tamrix
