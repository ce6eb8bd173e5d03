#include "stats/distributions/bessel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class BesselFunctions : public testing::ThreadErrorFixture {};

DblVector sized(int32_t n) {
  DblVector v;
  v.allocate(n);
  EXPECT_EQ(v.length, n);
  return v;
}

TEST_F(BesselFunctions, SequencesAtTheirEdges) {
  DblVector v = sized(3);
  EXPECT_EQ(besselISequence(0, 0, 0, v), 3);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(v[2], 0.0);

  DblVector k = sized(2);
  EXPECT_EQ(besselKSequence(0, 1, 0, k), 2);
  EXPECT_NEAR(k[0], 0.42102443824070833, 1e-15);
  EXPECT_NEAR(k[1], 0.60190723019723457, 1e-15);

  // Beyond 1/eps the scaled K is sqrt(pi / 2x) in every order; unscaled it
  // underflows.
  EXPECT_EQ(besselKSequence(0, 1e16, 1, k), 2);
  EXPECT_DOUBLE_EQ(k[0], std::sqrt(M_PI / 2e16));
  EXPECT_DOUBLE_EQ(k[1], std::sqrt(M_PI / 2e16));
  EXPECT_EQ(besselKSequence(0.4, 1e16, 0, k), 2);
  EXPECT_EQ(k[0], 0.0);
  EXPECT_EQ(k[1], 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(BesselFunctions, RefusedArgumentsOfIFillNA) {
  const struct {
    double alpha, x;
    int32_t scaled;
  } refused[] = {{0.5, 710, 0}, {0.5, 1.1e4, 1}, {0.5, -1, 0}, {1.0, 2, 0}, {-0.1, 2, 0}, {0.5, NA, 0}};
  for (const auto& c : refused) {
    SCOPED_TRACE(::testing::Message() << c.alpha << " " << c.x << " " << c.scaled);
    DblVector v = sized(4);
    EXPECT_EQ(besselISequence(c.alpha, c.x, c.scaled, v), -1);
    for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(isNA(v[i]));
  }
  EXPECT_EQ(currentThreadErrorCode(), 0) << "refusals of I raise nothing";
  // The scaled form goes on to 1e4: I(1/2, x) = sqrt(2 / (pi x)) sinh x.
  DblVector v = sized(1);
  EXPECT_EQ(besselISequence(0.5, 710, 1, v), 1);
  EXPECT_NEAR(v[0], std::sqrt(2 / (M_PI * 710)) * 0.5, 1e-15);
}

TEST_F(BesselFunctions, InvalidArgumentsOfKRaiseErrors) {
  DblVector v = sized(2);
  EXPECT_LT(besselKSequence(0, -1, 0, v), 0);
  EXPECT_THAT(0, HasPendingError(603));
  EXPECT_TRUE(isNA(v[0]) && isNA(v[1]));
  threadErrorClear();
  EXPECT_LT(besselKSequence(1.5, 1, 0, v), 0);
  EXPECT_THAT(0, HasPendingError(605));
  threadErrorClear();
  // alpha = 1 passes the check but not the method; unscaled K stops at
  // 705.342, where e^-x would underflow.
  EXPECT_LT(besselKSequence(1, 1, 0, v), 0);
  EXPECT_LT(besselKSequence(0, 706, 0, v), 0);
  EXPECT_TRUE(isNA(v[0]));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The Wronskian I(nu) K(nu + 1) + I(nu + 1) K(nu) = 1/x ties every pair of
// neighbouring orders of the two sequences together; the scaling factors
// e^-x and e^x cancel in it.
TEST_F(BesselFunctions, LongSequencesKeepTheWronskian) {
  for (double x : {2e-5, 0.01, 0.9, 1.0, 3.0, 4.2, 12.0, 80.0, 600.0, 4000.0}) {
    for (double alpha : {0.0, 0.3, 0.5, 0.85}) {
      SCOPED_TRACE(::testing::Message() << "x " << x << " alpha " << alpha);
      const int32_t n = 40;
      DblVector i = sized(n);
      DblVector k = sized(n);
      const int32_t ni = besselISequence(alpha, x, 1, i);
      const int32_t nk = besselKSequence(alpha, x, 1, k);
      ASSERT_GT(ni, 0);
      ASSERT_GT(nk, 0);
      for (int32_t j = 0; j + 1 < std::min(ni, nk); ++j) {
        const double w = i[j] * k[j + 1] + i[j + 1] * k[j];
        if (i[j] == 0.0 || i[j + 1] * k[j] == 0.0) continue;  // underflowed orders
        // The rounding of I's backward recurrence grows with x.
        ASSERT_NEAR(w * x, 1.0, std::max(2e-14, 5e-16 * x)) << "orders " << j << " and " << j + 1;
      }
    }
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(BesselFunctions, SmallArgumentSeriesAndUnderflowingOrders) {
  // Below 1e-4, I(k, x) = (x/2)^k / k! (1 + x^2 / (4 (k + 1))).
  const double x = 2e-5;
  DblVector v = sized(4);
  EXPECT_EQ(besselISequence(0, x, 0, v), 4);
  double term = 1.0;
  for (int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(v[k], term * (1 + x * x / (4.0 * (k + 1))), 1e-15 * term);
    term *= (x / 2) / (k + 1);
  }
  // High orders underflow to 0 and are left out of the count.
  DblVector many = sized(100);
  const int32_t counted = besselISequence(0.2, 1e-5, 0, many);
  EXPECT_GT(counted, 30);
  EXPECT_LT(counted, 100);
  EXPECT_EQ(many[99], 0.0);
  EXPECT_GT(many[counted - 1], 0.0);
  // Far more orders than x: the recurrence's start is scaled to stay finite
  // and the count stops where the orders lose their accuracy.
  DblVector longer = sized(300);
  const int32_t accurate = besselISequence(0.3, 1.0, 0, longer);
  EXPECT_GT(accurate, 100);
  EXPECT_LT(accurate, 300);
  EXPECT_NEAR(longer[0], 1.0887949490168029, 4e-15);  // I(0.3, 1) from mpmath
  // K at a small argument overflows at high orders: the count stops there.
  DblVector large = sized(300);
  const int32_t kept = besselKSequence(0.5, 1e-3, 0, large);
  EXPECT_GT(kept, 50);
  EXPECT_LT(kept, 300);
  EXPECT_TRUE(std::isfinite(large[kept - 1]));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(BesselFunctions, ValueOfOneOrder) {
  // I(2.3, 1) and K(2.3, 1) from mpmath.
  EXPECT_NEAR(besselIValue(2.3, 1, 0), 0.08157483645893213, 1e-16);
  EXPECT_NEAR(besselKValue(2.3, 1, 0), 2.420557936920924, 4e-15);
  EXPECT_NEAR(besselValue(2.3, 1, 1, 'K'), 2.420557936920924 * M_E, 1e-14);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  EXPECT_TRUE(isNA(besselValue(0.5, 0, 0, 'I')));
  EXPECT_THAT(0, HasPendingError(603));
  threadErrorClear();
  EXPECT_TRUE(isNA(besselValue(-1, 1, 0, 'K')));
  EXPECT_THAT(0, HasPendingError(603));
  threadErrorClear();
  EXPECT_TRUE(isNA(besselValue(3e9, 1, 0, 'I')));
  EXPECT_THAT(0, HasPendingError(4)) << "a sequence longer than 32 bits can count";
}

// K grows without bound in the order at a fixed small x, I falls to 0: past
// the doubles they are +infinity and 0, which are the right answers, with no
// error. The points below lie far beyond the doubles (mpmath: K(50, 1e-10) =
// 3.4e577 and I(50, 1e-10) = 2.9e-580; K(400.5, 0.01) = 5.8e1788).
TEST_F(BesselFunctions, OrdersBeyondTheDoublesGiveTheirLimits) {
  const struct {
    double n, x, scaled;
  } past[] = {{50, 1e-10, 0}, {50, 1e-10, 1}, {400.5, 0.01, 0}, {170.5, 1e-3, 0}, {60.7, 1e-9, 1}};
  for (const auto& c : past) {
    SCOPED_TRACE(::testing::Message() << c.n << " " << c.x << " " << c.scaled);
    EXPECT_EQ(besselKValue(c.n, c.x, c.scaled), std::numeric_limits<double>::infinity());
    EXPECT_EQ(besselIValue(c.n, c.x, c.scaled), 0.0);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  // Short of the edge the values are the true ones: K(20.5, 1e-10) from
  // mpmath.
  const double k = 4.0084869727401447500712536947e+228;
  EXPECT_NEAR(besselKValue(20.5, 1e-10, 0), k, 1e-13 * k);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
