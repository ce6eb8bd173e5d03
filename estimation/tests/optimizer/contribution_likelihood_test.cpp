// The contribution likelihood over a small model whose derivatives are
// known in closed form: observations y_i ~ N(mu, s2) with contributions
// -(log s2 + (y - mu)^2 / s2) / 2. At (mu, s2) the score of an observation
// is ((y - mu) / s2, ((y - mu)^2 / s2 - 1) / (2 s2)), and the Hessian of
// the sum is [-n / s2, -S1 / s2^2; -S1 / s2^2, n / (2 s2^2) - S2 / s2^3]
// with S1 = sum (y - mu), S2 = sum (y - mu)^2; the maximum is the mean and
// the mean square deviation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation/optimizer/contribution_likelihood.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

class NormalSample final : public ContributionLikelihood {
 public:
  explicit NormalSample(std::vector<double> y, bool analyticMean) : y_(std::move(y)), analyticMean_(analyticMean) {}

  bool contributions(const std::vector<double>& theta, std::vector<double>& out) override {
    last_ = theta;
    out.resize(y_.size());
    for (size_t i = 0; i < y_.size(); ++i) {
      const double e = y_[i] - theta[0];
      out[i] = -0.5 * (std::log(theta[1]) + e * e / theta[1]);
    }
    return true;
  }
  void analyticDerivatives(std::vector<double>& out, std::vector<bool>& given) override {
    if (!analyticMean_) return;
    given[0] = true;
    for (size_t i = 0; i < y_.size(); ++i) out[i * 2] = (y_[i] - last_[0]) / last_[1];
  }

  const std::vector<double> y_;

 private:
  bool analyticMean_;
  std::vector<double> last_;
};

const std::vector<double> kY = {1.2, -0.3, 2.5, 0.7, 1.9, 0.1, 3.3, -1.1};

class ContributionLikelihoodTest : public testing::ThreadErrorFixture {};

// The data as given and shrunk a thousandfold: a variance of 1.7e-6 lies
// below the Hessian's least step, whose first trial points leave the
// domain (log of a negative variance), and the Hessian must come out as
// exactly in the units of the coefficients either way.
TEST_F(ContributionLikelihoodTest, DerivativesMatchTheClosedForms) {
  for (const double scale : {1.0, 1e-3}) {
    std::vector<double> y = kY;
    for (double& v : y) v *= scale;
    const std::vector<double> theta = {0.4 * scale, 1.7 * scale * scale};
    double s1 = 0.0;
    double s2 = 0.0;
    for (const double v : y) {
      s1 += v - theta[0];
      s2 += (v - theta[0]) * (v - theta[0]);
    }
    const double n = static_cast<double>(y.size());
    const double s = theta[1];
    const double wanted[4] = {-n / s, -s1 / (s * s), -s1 / (s * s), n / (2 * s * s) - s2 / (s * s * s)};
    for (const bool analytic : {false, true}) {
      for (const bool forward : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale << ", analytic mean " << analytic << ", forward "
                                          << forward);
        NormalSample model(y, analytic);
        model.forwardDifferences = forward;
        std::vector<double> g;
        ASSERT_TRUE(model.gradients(theta, g, false));
        if (scale == 1.0) {
          const double tolerance = forward ? 1e-6 : 1e-8;
          for (size_t i = 0; i < y.size(); ++i) {
            const double e = y[i] - theta[0];
            EXPECT_NEAR(g[i * 2], e / s, tolerance);
            EXPECT_NEAR(g[i * 2 + 1], (e * e / s - 1) / (2 * s), tolerance);
          }
        }
        std::vector<double> h;
        ASSERT_TRUE(model.hessian(theta, h));
        // Relative to the diagonal's size: the off-diagonal is near zero.
        for (int32_t j = 0; j < 4; ++j)
          EXPECT_NEAR(h[static_cast<size_t>(j)], wanted[j], 1e-9 * std::fabs(wanted[3]));
      }
    }
  }
}

TEST_F(ContributionLikelihoodTest, TheMaximumIsTheMeanAndTheMeanSquare) {
  double mean = 0.0;
  for (const double y : kY) mean += y;
  mean /= static_cast<double>(kY.size());
  double variance = 0.0;
  for (const double y : kY) variance += (y - mean) * (y - mean);
  variance /= static_cast<double>(kY.size());
  const double n = static_cast<double>(kY.size());
  Settings& settings = globalSettings();
  const double tolerance = settings.convergence;
  settings.convergence = 1e-7;
  for (const auto curvature : {ContributionLikelihood::Curvature::kOuterProduct, ContributionLikelihood::Curvature::kHessian}) {
    SCOPED_TRACE(curvature == ContributionLikelihood::Curvature::kHessian ? "Hessian" : "outer product");
    NormalSample model(kY, false);
    model.curvature = curvature;
    model.coefficients = {0.0, 1.0};
    const int32_t status = model.maximize(true);
    // With eight observations the outer product is far from minus the
    // Hessian: its full steps overshoot, and the step search does not meet
    // the criterion within the iteration limit, though it reaches the
    // maximum.
    if (curvature == ContributionLikelihood::Curvature::kHessian) {
      EXPECT_EQ(status, 0);
    }
    EXPECT_NEAR(model.coefficients[0], mean, 1e-6);
    EXPECT_NEAR(model.coefficients[1], variance, 1e-6);
    if (curvature == ContributionLikelihood::Curvature::kHessian) {
      // The inverse of minus the Hessian: s2 / n and 2 s2^2 / n.
      ASSERT_EQ(model.coefCovariance.size(), 3u);
      EXPECT_NEAR(model.coefCovariance[0], variance / n, 1e-6);
      EXPECT_NEAR(model.coefCovariance[2], 2 * variance * variance / n, 1e-6);
    }
  }
  settings.convergence = tolerance;
}

}  // namespace
}  // namespace tamrix
