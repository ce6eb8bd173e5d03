// Least squares from a leading block of the cross products: the simple
// regression against its closed form, a near-perfect fit through the direct
// residual pass, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/thread_error.h"
#include "stats/unitroot/leading_block_ols.h"

namespace tamrix {
namespace {

// Columns y, 1, x, z over 40 rows; the listed rows skip every fifth.
struct Regression {
  DblMatrix data;
  // Column 0 is the dependent variable and the regressors follow it, so a leading block of order k
  // regresses y on the first k - 1 of them.
  ColumnList list{40, 4};
  std::vector<int32_t> rowList;
  IntVector rows;
  SymmMatrix full;

  // A nonzero zFromX makes z an exact multiple of x, which leaves the cross products of the
  // regressors singular.
  explicit Regression(double noise, double zFromX = 0.0) {
    data.allocate(40, 4);
    for (int32_t t = 0; t < 40; ++t) {
      const double x = std::sin(0.37 * t) * 3.0 + 0.1 * t;
      const double z = zFromX != 0.0 ? zFromX * x : std::cos(0.91 * t * t);
      data.at(t, 1) = 1.0;
      data.at(t, 2) = x;
      data.at(t, 3) = z;
      data.at(t, 0) = 1.0 + 2.0 * x - 0.5 * z + noise * std::sin(5.1 * t + 0.4);
      // Drops t = 4, 9, ..., 39 and keeps 32 of the 40 rows, so code that ignored the row list
      // would get different sums.
      if (t % 5 != 4) rowList.push_back(t);
    }
    list.setColumnsFromMatrix(data, IndexRange(0, 3), nullptr);
    // Taken only after the last push_back, since a growing vector may move its data and leave the
    // pointer dangling.
    rows = IntVector::overData(rowList.data(), static_cast<int32_t>(rowList.size()));
    full.allocate(4);
    for (int32_t i = 0; i < 4; ++i) {
      for (int32_t j = 0; j <= i; ++j) {
        double s = 0.0;
        // Summed over the listed rows only, because the cross products and the row list passed
        // with them must describe the same sample. The lower triangle is enough for a symmetric
        // matrix.
        for (int32_t t : rowList) s += data.at(t, i) * data.at(t, j);
        *full.elementAddress(i, j) = s;
      }
    }
  }
};

TEST(LeadingBlockOls, SimpleRegressionMatchesItsClosedForm) {
  const Regression r(0.8);
  std::vector<double> bData(3);
  DblVector b = DblVector::overData(bData.data(), 3);
  double ssr = 0.0;
  // Order 3 covers y, the constant and x. z stays out, so its part of y falls into the residual,
  // and only b[0] and b[1] are compared although b has room for three.
  ASSERT_EQ(olsOnLeadingBlock(r.full, 3, r.list, r.rows, b, ssr), 0);
  double mx = 0.0, my = 0.0;
  for (int32_t t : r.rowList) {
    mx += r.data.at(t, 2);
    my += r.data.at(t, 0);
  }
  const double n = static_cast<double>(r.rowList.size());
  mx /= n;
  my /= n;
  double sxx = 0.0, sxy = 0.0, syy = 0.0;
  for (int32_t t : r.rowList) {
    const double dx = r.data.at(t, 2) - mx;
    const double dy = r.data.at(t, 0) - my;
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  // The slope is sxy / sxx; the intercept then makes the line pass through the means.
  EXPECT_NEAR(b[1], sxy / sxx, 1e-10);
  EXPECT_NEAR(b[0], my - sxy / sxx * mx, 1e-10);
  EXPECT_NEAR(ssr, syy - sxy * sxy / sxx, 1e-8);
}

TEST(LeadingBlockOls, NearPerfectFitSumsTheResidualsDirectly) {
  const Regression r(1e-6);
  std::vector<double> bData(3);
  DblVector b = DblVector::overData(bData.data(), 3);
  double ssr = 0.0;
  // Order 4 takes in z as well, so the noise of size 1e-6 is all that the fit leaves over.
  ASSERT_EQ(olsOnLeadingBlock(r.full, 4, r.list, r.rows, b, ssr), 0);
  EXPECT_NEAR(b[0], 1.0, 1e-5);
  EXPECT_NEAR(b[1], 2.0, 1e-5);
  EXPECT_NEAR(b[2], -0.5, 1e-5);
  double direct = 0.0;
  for (int32_t t : r.rowList) {
    const double e = r.data.at(t, 0) - b[0] - b[1] * r.data.at(t, 2) - b[2] * r.data.at(t, 3);
    direct += e * e;
  }
  // The SSR is about 1e-11 against a y'y of about 1e3: the difference of
  // the sums would carry no correct digit of it.
  EXPECT_GT(direct, 0.0);
  // The tolerance is relative, as an absolute one like the 1e-8 above would accept even an SSR of
  // zero here.
  EXPECT_NEAR(ssr, direct, 1e-6 * direct);
}

TEST(LeadingBlockOls, RefusesShortVectorsAndSingularBlocks) {
  const Regression r(0.5);
  std::vector<double> bData(3);
  DblVector shortB = DblVector::overData(bData.data(), 2);
  double ssr = 0.0;
  // Order 4 yields three coefficients and the vector holds two.
  EXPECT_EQ(olsOnLeadingBlock(r.full, 4, r.list, r.rows, shortB, ssr), -1);
  EXPECT_EQ(currentThreadErrorCode(), 19);
  threadErrorClear();

  // Here z = 2 x, so the regressors have no unique solution and the call must end with error 15.
  const Regression collinear(0.5, 2.0);
  DblVector b = DblVector::overData(bData.data(), 3);
  EXPECT_EQ(olsOnLeadingBlock(collinear.full, 4, collinear.list, collinear.rows, b, ssr), -1);
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
