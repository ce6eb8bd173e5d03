/*
 * Checks the singular value drivers and the SVD condition number against matrices whose answers
 * are known beforehand: diagonal ones, ones assembled from a chosen spectrum and orthonormal
 * bases, and singular, empty or non-finite ones. The tests pass views over storage they own, and a
 * view writes through to that storage. Where the input is needed again, the driver therefore works
 * on a copy.
 */
#include "matrix/decompositions/singular_values.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "matrix/tests/decomposition_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::Dense;


// Copies into a std::vector, the form that the gmock matcher and withSpectrum are given here.
std::vector<double> vectorValuesOf(const DblVector& v) {
  std::vector<double> out(static_cast<size_t>(v.length));
  for (int32_t i = 0; i < v.length; ++i) out[static_cast<size_t>(i)] = v[i];
  return out;
}

TEST(SingularValues, DiagonalMatrixGivesItsEntriesDescending) {
  Dense a(3, 3);
  a.at(0, 0) = 1.0;
  a.at(1, 1) = 3.0;
  a.at(2, 2) = 2.0;
  // singularValues gets the copy, so a still holds 1, 3, 2 for the condition number below,
  // expected to be 3/1.
  Dense copy = a;
  DblMatrix view = copy.view();
  DblVector s;
  s.allocate(3);
  EXPECT_EQ(singularValues(view, s), 0);
  EXPECT_THAT(vectorValuesOf(s),
              ::testing::ElementsAre(::testing::DoubleNear(3.0, 1e-15), ::testing::DoubleNear(2.0, 1e-15),
                                     ::testing::DoubleNear(1.0, 1e-15)));
  EXPECT_NEAR(conditionNumberSvd(a.view()), 3.0, 1e-14);
}

TEST(SingularValues, WorkspacesHaveTheirFixedSizes) {
  // The lengths are compared for equality, so even a change that only enlarges a buffer fails
  // here.
  EXPECT_EQ(singularValueWorkspaceLength(5, 2), 20);
  EXPECT_EQ(singularValueIntWorkspaceLength(5, 2), 16);
  EXPECT_EQ(svdWorkspaceLength(5, 2), 11);
}

// Matrices built from known singular values in random orthonormal bases:
// both drivers must find the values, and the decomposition must rebuild the
// matrix with orthonormal factors whose columns are the bases' (up to sign).
TEST(SingularValueDecompose, RecoversAKnownSpectrumTallAndWide) {
  struct Case {
    int32_t m;
    int32_t n;
  };
  for (const Case c : {Case{7, 4}, Case{4, 4}, Case{3, 6}}) {
    SCOPED_TRACE(::testing::Message() << c.m << " x " << c.n);
    const int32_t k = std::min(c.m, c.n);
    // Distinct and in descending order, to match the results index by index. The 3 x 6 case has k
    // = 3 and uses 9, 4 and 2.5.
    const std::vector<double> sigma = {9.0, 4.0, 2.5, 0.5};
    const Dense u0 = testing::randomOrthonormal(c.m, k, 71);
    const Dense v0 = testing::randomOrthonormal(c.n, k, 72);
    const Dense a = testing::withSpectrum(u0, std::vector<double>(sigma.begin(), sigma.begin() + k), v0);
    // Rounding errors in singular values scale with the largest one, so 0.5 is held to the same
    // absolute bound as 9.
    const double tol = 50 * kMachineEpsilon * sigma[0];

    Dense sdd = a;
    DblMatrix sddView = sdd.view();
    DblVector s1;
    s1.allocate(k);
    ASSERT_EQ(singularValues(sddView, s1), 0);

    Dense work = a;
    DblMatrix view = work.view();
    DblVector s;
    s.allocate(k);
    // For k = 4 the columns start 5 elements apart; code that stepped by k would misplace every
    // column after the first.
    Dense vt(k, c.n, 1);  // a leading dimension above k
    DblMatrix vtView = vt.view();
    ASSERT_EQ(singularValueDecompose(view, s, vtView), 0);
    for (int32_t i = 0; i < k; ++i) {
      EXPECT_NEAR(s1[i], sigma[static_cast<size_t>(i)], tol) << i;
      EXPECT_NEAR(s[i], sigma[static_cast<size_t>(i)], tol) << i;
    }
    // The left vectors come back in the input's own storage. In the 3 x 6 case only the first 3 of
    // its 6 columns are read.
    Dense u = testing::leadingColumns(work, k);
    Dense v = testing::transposeOf(vt);
    EXPECT_LT(testing::orthonormalityError(u), 50 * kMachineEpsilon);
    EXPECT_LT(testing::orthonormalityError(v), 50 * kMachineEpsilon);
    EXPECT_LT(testing::maxAbsDifference(testing::withSpectrum(u, vectorValuesOf(s), v), a), tol);
    // The spectrum is simple, so each singular vector is the basis vector up
    // to sign; U and V turn together.
    for (int32_t j = 0; j < k; ++j) {
      // The dot product of matching unit columns is close to 1 or -1. Its sign, taken from U
      // alone, is applied to V as well, so a pair that did not flip together fails.
      double sign = 0.0;
      for (int32_t i = 0; i < c.m; ++i) sign += u.at(i, j) * u0.at(i, j);
      sign = sign < 0.0 ? -1.0 : 1.0;
      for (int32_t i = 0; i < c.m; ++i) EXPECT_NEAR(sign * u.at(i, j), u0.at(i, j), 1e-12);
      for (int32_t i = 0; i < c.n; ++i) EXPECT_NEAR(sign * v.at(i, j), v0.at(i, j), 1e-12);
    }
  }
}

TEST(ConditionNumberSvd, SingularAndEmptyMatricesGiveNA) {
  // Clears what earlier tests may have left, so the check at the end sees only this test's calls.
  threadErrorClear();
  Dense a = testing::randomDense(4, 3, 81);
  // A zero column limits the rank to 2, so the smallest of the three singular values is exactly 0
  // and the ratio has no finite value.
  for (int32_t i = 0; i < 4; ++i) a.at(i, 2) = 0.0;
  Dense copy = a;
  DblMatrix view = copy.view();
  DblVector s;
  s.allocate(3);
  ASSERT_EQ(singularValues(view, s), 0);
  EXPECT_EQ(s[2], 0.0);
  EXPECT_TRUE(isNA(conditionNumberSvd(a.view())));
  EXPECT_TRUE(isNA(conditionNumberSvd(Dense(0, 3).view())));
  EXPECT_THAT(0, HasPendingError(0));
}

TEST(SingularValues, MatrixHoldingNAGivesNAValues) {
  threadErrorClear();
  for (const double missing : {NA, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(missing);
    Dense a = testing::randomDense(3, 3, 85);
    a.at(1, 1) = missing;
    EXPECT_TRUE(isNA(conditionNumberSvd(a.view())));
    EXPECT_THAT(0, HasPendingError(0));
    // No copy here: the condition number has already been taken, and a is rebuilt on the next
    // pass.
    DblMatrix view = a.view();
    DblVector s;
    s.allocate(3);
    (void)singularValues(view, s);
    // One bad entry must turn all three values into NA, for infinity as well as for NA itself.
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(isNA(s[i])) << i;
  }
}

TEST(ConditionNumberSvd, MatchesTheRatioOfAKnownSpectrum) {
  const Dense u0 = testing::randomOrthonormal(6, 6, 91);
  const Dense v0 = testing::randomOrthonormal(6, 6, 92);
  // The extremes give 1e3/1e-2 = 1e5; the values between them do not enter the ratio.
  const std::vector<double> sigma = {1e3, 50.0, 7.0, 3.0, 1.0, 1e-2};
  const Dense a = testing::withSpectrum(u0, sigma, v0);
  const double condition = conditionNumberSvd(a.view());
  // The smallest value carries an error of about eps times the largest.
  EXPECT_NEAR(condition / 1e5, 1.0, 1e-8);
}

}  // namespace
}  // namespace tamrix
