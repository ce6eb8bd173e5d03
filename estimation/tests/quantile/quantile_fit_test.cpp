/*
 * Checks the numeric kernels of quantile regression against values worked by hand or by a second
 * formula: bandwidth rules, the reset of a fit, weighted residuals and the scalings of sandwich
 * covariances. Small vectors and packed symmetric matrices go straight into the kernels, and the
 * residual and covariance ones write their answer into the first argument. The fixture clears the
 * thread's error around each test, because a pending error changes what the kernels return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "estimation/quantile/l1_simplex.h"
#include "estimation/quantile/quantile_fit.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class QuantileKernels : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
};

TEST_F(QuantileKernels, BandwidthRulesMatchTheirFormulas) {
  // Python's NormalDist (make_qreg_references.py, the ref_hs, ref_bf and
  // ref_ch lines of _qreg_reference.prg): tau 0.5, n 100, alpha 0.05.
  struct Case {
    int32_t kind;
    double want;
  };
  const Case cases[] = {{0, 0.20931604694700326}, {1, 0.257852030339281}, {2, 0.09799819922700269}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_NEAR(quantileBandwidth(c.kind, 0.5, 100.0, 0.05), c.want, 1e-14);
  }
  // Rule 2 a second way: the two-sided 5 percent normal quantile times sqrt(0.5 * 0.5 / 100) =
  // 0.05, which gives 0.097998.
  EXPECT_NEAR(quantileBandwidth(2, 0.5, 100.0, 0.05), 1.959963984540054 * std::sqrt(0.0025), 1e-15);
  EXPECT_TRUE(isNA(quantileBandwidth(5, 0.5, 100.0, 0.05)));
  EXPECT_EQ(bandwidthMethodText(3), "User-specified");
  EXPECT_EQ(bandwidthMethodText(4), "");
  // With an error pending the bandwidth is 0.0, not the NA of an unknown rule, and the text of a
  // known rule is empty.
  threadErrorSet(1);
  EXPECT_EQ(quantileBandwidth(0, 0.5, 100.0, 0.05), 0.0);
  EXPECT_EQ(bandwidthMethodText(0), "");
  // The wrappers solve nothing while an error is pending.
  std::vector<double> b = {0.0};
  const double ones[2] = {1.0, 1.0};
  const double* columns[1] = {ones};
  EXPECT_EQ(solveQuantileFit(b, ones, columns, nullptr, std::vector<int32_t>{0, 1}, 0.5, 10, false, nullptr, nullptr, {}),
            kL1NotSolved);
}

TEST_F(QuantileKernels, ResetKeepsCoefficientsAndTau) {
  QuantileFit fit(2);
  EXPECT_TRUE(isNA(fit.tau));
  EXPECT_TRUE(isNA(fit.coefficients[0]));
  fit.tau = 0.25;
  fit.coefficients = {1.5, -2.0};
  fit.basisList = {4, 7};
  fit.rank = 2;
  fit.status = 1;
  fit.objective = 3.0;
  fit.sparsity = 2.0;
  fit.flags = kQrCrossings;
  fit.crossings = 3;
  fit.sandwich = std::make_unique<std::vector<double>>(3, 1.0);
  fit.reset();
  EXPECT_EQ(fit.tau, 0.25);
  EXPECT_EQ(fit.coefficients, (std::vector<double>{1.5, -2.0}));
  EXPECT_EQ(fit.basisList, (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(fit.status, -99);
  EXPECT_EQ(fit.rank, -1);
  // The basis is empty once the rank is -1, although basisList still holds its two entries.
  EXPECT_TRUE(fit.basis().empty());
  EXPECT_TRUE(isNA(fit.objective) && isNA(fit.sparsity));
  EXPECT_EQ(fit.flags, 0u);
  EXPECT_EQ(fit.crossings, 0);
  for (const double v : *fit.sandwich) EXPECT_TRUE(isNA(v));
}

TEST_F(QuantileKernels, ResidualsAreWeightedAndZeroAtTheBasis) {
  const std::vector<double> y = {1.0, 4.0, 2.0, 8.0, 5.0};
  const std::vector<double> x = {0.0, 1.0, 2.0, 3.0, 4.0};
  const double* columns[1] = {x.data()};
  const std::vector<double> w = {4.0, NA, 9.0, -1.0, 1.0};
  std::vector<double> out(5, 0.0);
  const std::vector<int32_t> rows = {1, 2, 3, 4};
  const std::vector<int32_t> basis = {4};
  quantileResiduals(out, std::vector<double>{2.0}, y.data(), columns, w.data(), rows, basis);
  EXPECT_TRUE(isNA(out[0]));  // outside the sample
  EXPECT_TRUE(isNA(out[1]));  // NA weight
  // The fitted value is 2 * 2 = 4 and the residual is multiplied by the square root of the weight
  // 9, so the result is -6.
  EXPECT_DOUBLE_EQ(out[2], (2.0 - 4.0) * 3.0);
  EXPECT_TRUE(isNA(out[3]));  // negative weight
  // Computed plainly this would be 5 - 2 * 4 = -3; the exact zero comes from the row being listed
  // in the basis.
  EXPECT_EQ(out[4], 0.0);     // basis observation
}

TEST_F(QuantileKernels, SandwichScalingsSolveWithTheFactorOnBothSides) {
  // H = [[4, 2], [2, 3]], J = [[2, 1], [1, 5]]: H^-1 = [[3, -2], [-2, 4]] / 8,
  // so H^-1 J = [[4, -7], [0, 18]] / 8 and H^-1 J H^-1 = [[26, -36], [-36, 72]] / 64.
  std::vector<double> factor = {4.0, 2.0, 3.0};
  // The matrix works on the vector's own storage, so after the factoring below the vector holds
  // the Cholesky factor that the scalings take.
  SymmMatrix h = SymmMatrix::overData(factor.data(), 2);
  ASSERT_EQ(h.choleskyFactor(0, false, 1e-12), 0);
  std::vector<double> s = {2.0, 1.0, 5.0};
  processDiagonalBlock(s, factor, 0.25);
  // tau (1 - tau) with tau 0.25, over the 8 * 8 left by the two inverses.
  const double c = 0.25 * 0.75 / 64.0;
  EXPECT_NEAR(s[0], 26.0 * c, 1e-14);
  EXPECT_NEAR(s[1], -36.0 * c, 1e-14);
  EXPECT_NEAR(s[2], 72.0 * c, 1e-14);

  // Ha^-1 B Hb^-1 with Hb = I: B = [[1, 0], [0, 1]] gives Ha^-1 times
  // min(0.3, 0.6) - 0.18.
  std::vector<double> identity = {1.0, 0.0, 1.0};
  std::vector<double> b = {1.0, 0.0, 0.0, 1.0};
  processOffDiagonalBlock(b, factor, identity, 0.3, 0.6);
  const double d = (0.3 - 0.18) / 8.0;
  EXPECT_NEAR(b[0], 3.0 * d, 1e-14);
  EXPECT_NEAR(b[1], -2.0 * d, 1e-14);
  EXPECT_NEAR(b[2], -2.0 * d, 1e-14);
  EXPECT_NEAR(b[3], 4.0 * d, 1e-14);

  std::vector<double> na = {2.0, 1.0, 5.0};
  sandwichFromFactorScaled(na, factor, NA);
  for (const double v : na) EXPECT_TRUE(isNA(v));
  std::vector<double> iid = {2.0, 1.0, 5.0};
  iidQuantileScale(iid, 3.0, 0.5);
  // 5 times the squared sparsity 3 * 3 times 0.5 * (1 - 0.5), or 11.25.
  EXPECT_DOUBLE_EQ(iid[2], 5.0 * 9.0 * 0.25);
}

}  // namespace
}  // namespace tamrix
