// The bivariate normal distribution function against values computed twice
// by stats/tests/data/make_bivariate_normal_reference.py (scipy's
// multivariate normal and mpmath quadrature of Sheppard's integral).
#include "stats/distributions/bivariate_normal.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/missing_value.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {

// At the origin the means and signs drop out and only rho matters, which is why a one-line formula
// can serve as the reference for strong correlations of either sign.
TEST(BivariateNormal, PublishedAndClosedFormValues) {
  EXPECT_NEAR(bivariateNormalCdf(0, 0, 0), 0.25, 1e-16);
  // P(X < 0, Y < 0) = 1/4 + asin(rho) / (2 pi).
  for (const double rho : {-0.99, -0.9, -0.5, 0.3, 0.8, 0.95, 0.999}) {
    SCOPED_TRACE(rho);
    EXPECT_NEAR(bivariateNormalCdf(0, 0, rho), 0.25 + std::asin(rho) / (2 * M_PI), 2e-15);
  }
  // Independence factors.
  EXPECT_NEAR(bivariateNormalCdf(1.3, -0.4, 0), normalCdf(1.3, 0) * normalCdf(-0.4, 0), 1e-15);
}

TEST(BivariateNormal, ReferenceTable) {
  struct Row {
    double a, b, rho, p;
  };
  // The first row can be checked by hand: asin(0.5) is pi/6, so the probability is 1/4 + 1/12 =
  // 1/3.
  const Row rows[] = {
      {0.0, 0.0, 0.5, 0.33333333333333333},        {1.0, -0.5, 0.3, 0.28313842024448095},
      {-1.5, 2.0, -0.7, 0.053560188678917706},     {0.3, 0.4, 0.95, 0.58683204976566104},
      {-2.0, -1.0, -0.95, 1.3807290139266031e-23}, {2.5, 2.5, 0.999, 0.99347774484694336},
      {-3.0, 1.0, 0.2, 0.0012882496930338303},     {1.2, 0.8, -0.4, 0.67957488311559167},
      {-0.5, -0.5, 0.93, 0.25575209409560139},     {4.0, -4.0, 0.6, 3.1671241833119913e-5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.a << ", " << r.b << ", " << r.rho);
    // The bound is absolute. A probability near 0.99 is held to about 14 digits, while the row
    // near 1.4e-23 has to come out within 1e-14 of zero.
    EXPECT_NEAR(bivariateNormalCdf(r.a, r.b, r.rho), r.p, 1e-14);
  }
}

TEST(BivariateNormal, MissingArgumentsAndDegenerateCorrelation) {
  // A correlation of exactly 1 or -1 is refused like one beyond them, so the accepted range is the
  // open interval.
  for (const double rho : {1.0, -1.0, 1.5, -2.0}) EXPECT_TRUE(isNA(bivariateNormalCdf(0, 0, rho)));
  EXPECT_TRUE(isNA(bivariateNormalCdf(NA, 0, 0.5)));
  EXPECT_TRUE(isNA(bivariateNormalCdf(0, NA, 0.5)));
  EXPECT_TRUE(isNA(bivariateNormalCdf(0, 0, NA)));
}

}  // namespace
}  // namespace tamrix
