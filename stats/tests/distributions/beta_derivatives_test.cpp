/*
 * Checks derivatives of the beta function, its logarithm and the incomplete beta against closed
 * forms, and the errors they raise. Each function reads the kind number in its own way, so kinds
 * are not interchangeable between them. Successive calls share one thread error, hence the
 * clearing between refusals.
 */
#include "stats/distributions/beta_derivatives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/incomplete_beta.h"

namespace tamrix {
namespace {

class BetaDerivatives : public testing::ThreadErrorFixture {};

TEST_F(BetaDerivatives, ClosedFormsAndSymmetry) {
  // B(a, 1) = 1/a, so the slope in a is -1 at a = 1.
  EXPECT_NEAR(betaFunctionDerivative(1, 1, 1), -1.0, 1e-15);
  EXPECT_DOUBLE_EQ(betaLogDerivative(2.5, 0.7, 4), betaLogDerivative(0.7, 2.5, 4));
  // Kinds 1 and 2 differentiate by the first and the second parameter, so swapping the arguments
  // swaps the kinds.
  EXPECT_DOUBLE_EQ(betaLogDerivative(2.5, 0.7, 1), betaLogDerivative(0.7, 2.5, 2));
  EXPECT_NEAR(betaDerivative(0.5, 2, 2, 4), 0.0, 1e-15) << "the density's slope at its mode";
  for (double x : {0.1, 0.45, 0.93}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(betaDerivative(x, 2.5, 4, 1), betaDensity(x, 2.5, 4), 1e-14 * betaDensity(x, 2.5, 4));
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(BetaDerivatives, EndsOfTheUnitIntervalGiveZeroForAnyKind) {
  // The ends are answered before the kind is checked: kind 10 gives 0 here but raises 188 at x =
  // 0.3.
  for (int32_t kind = -1; kind <= 12; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(betaDerivative(0, 2, 3, kind), 0.0);
    EXPECT_EQ(betaDerivative(1, 0.5, 7, kind), 0.0);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(BetaDerivatives, UnknownKindsRaise188WithTheDetail) {
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    threadErrorClear();
    const double r = call == 0   ? betaLogDerivative(2, 3, 6)
                     : call == 1 ? betaFunctionDerivative(2, 3, 0)
                                 : betaDerivative(0.3, 2, 3, 10);
    EXPECT_TRUE(isNA(r));
    EXPECT_THAT(0, HasPendingError(188));
    EXPECT_EQ(std::string(threadErrorRecord().detail.text()), "derivative type");
  }
  threadErrorClear();
  EXPECT_TRUE(isNA(betaDerivative(1.5, 2, 3, 1)));
  EXPECT_THAT(0, HasPendingError(605));
  threadErrorClear();
  EXPECT_TRUE(isNA(betaDerivative(0.5, 0, 3, 1)));
  EXPECT_THAT(0, HasPendingError(603));
}

}  // namespace
}  // namespace tamrix
