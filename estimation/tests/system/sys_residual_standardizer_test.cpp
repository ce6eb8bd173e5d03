// Standardising a System's residual vectors: each kind against the closed
// form of the square root of a 2 x 2 positive definite matrix M,
// sqrt(M) = (M + sqrt(det M) I) / sqrt(tr M + 2 sqrt(det M)).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/matrix/triangular_matrix.h"
#include "estimation/system/sys_residual_standardizer.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using ResidualStandardizerTest = testing::ThreadErrorFixture;

std::unique_ptr<TriangularMatrix> covariance(double a, double b, double c) {
  auto s = std::make_unique<TriangularMatrix>(2);
  *s->elementAddress(0, 0) = a;
  *s->elementAddress(0, 1) = b;
  *s->elementAddress(1, 1) = c;
  return s;
}

// Column 0 of sqrt([[a, b], [b, c]]).
std::vector<double> rootColumn(double a, double b, double c) {
  const double r = std::sqrt(a * c - b * b);
  const double t = std::sqrt(a + c + 2 * r);
  return {(a + r) / t, b / t};
}

TEST_F(ResidualStandardizerTest, EachKindUndoesItsFactor) {
  const std::unique_ptr<TriangularMatrix> s = covariance(4, 2, 9);
  // S^(1/2) e1 comes back as e1.
  const std::vector<double> covRoot = rootColumn(4, 2, 9);
  // P = D^-1/4 R^-1/2 D^-1/4, so P^-1 e1 = D^1/4 R^1/2 D^1/4 e1.
  const std::vector<double> corRoot = rootColumn(1, 2.0 / 6.0, 1);
  const double d1 = std::pow(4.0, 0.25);
  const double d2 = std::pow(9.0, 0.25);
  struct Case {
    const char* name;
    int32_t kind;
    std::vector<double> u;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"ordinary", residkind::kOrdinary, {2, 3}, {2, 3}},
      // L = [[2, 0], [1, sqrt(8)]].
      {"Cholesky", residkind::kCholesky, {2, 3}, {1, 2 / std::sqrt(8.0)}},
      {"square root of covariance", residkind::kSqrtCovariance, covRoot, {1, 0}},
      {"square root of correlation", residkind::kSqrtCorrelation,
       {d1 * corRoot[0] * d1, d2 * corRoot[1] * d1}, {1, 0}},
      {"NA left as it is", residkind::kCholesky, {NA, 3}, {NA, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResidualStandardizer z;
    ASSERT_TRUE(z.prepare(c.kind, *s));
    std::vector<double> u = c.u;
    z.apply(u);
    for (size_t i = 0; i < u.size(); ++i) {
      if (isNA(c.want[i])) {
        EXPECT_TRUE(isNA(u[i]));
      } else {
        EXPECT_NEAR(u[i], c.want[i], 1e-13);
      }
    }
  }
}

TEST_F(ResidualStandardizerTest, NotPositiveDefiniteIsAnInternalError) {
  for (const int32_t kind : {residkind::kCholesky, residkind::kSqrtCovariance, residkind::kSqrtCorrelation}) {
    SCOPED_TRACE(kind);
    ResidualStandardizer z;
    EXPECT_FALSE(z.prepare(kind, *covariance(1, 2, 1)));
    EXPECT_EQ(currentThreadErrorCode(), errorcode::kInternal);
    threadErrorClear();
  }
  ResidualStandardizer ordinary;
  EXPECT_TRUE(ordinary.prepare(residkind::kOrdinary, *covariance(1, 2, 1)));
}

}  // namespace
}  // namespace tamrix
