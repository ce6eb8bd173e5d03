// The derivative matrix of least squares with ARMA errors: the same matrix
// on one thread and on the pool (past every threshold of the parallel
// pieces), exact AR and regression columns against a direct computation,
// and numeric MA columns against differences of the innovations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/handlers/arma_work.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "lang/rpn/arma_terms.h"
#include "matrix/views/dbl_matrix.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Deterministic data with ARMA-looking errors.
double noise(int32_t i) { return std::sin(0.37 * i * i + 1.3 * i) + 0.5 * std::cos(2.1 * i); }

// Builds regression data and runs one estimation setup per call of matrix(), up to the derivative
// matrix. Derived fixtures own the page and call makeData from SetUp; the page is a member, so it
// exists before the series are created.
class ArmaDerivatives : public testing::ThreadErrorFixture {
 protected:
  void makeData(int32_t n, int32_t regressors) {
    std::vector<series*> xs;
    for (int32_t j = 0; j < regressors; ++j) {
      const std::string name = "X" + std::to_string(j + 1);
      series* s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
      // The shift of 7 * j gives each regressor a different stretch of the noise, which keeps the
      // columns from being copies of each other.
      for (int32_t i = 0; i < n; ++i) s->elements()[i] = std::cos(0.01 * i * (j + 1)) + noise(i + 7 * j);
      xs.push_back(s);
    }
    series* y = series::constructNamed(vstring("Y"), true, true, serieskind::kNumeric);
    double u = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      // AR(1) errors with coefficient 0.6 around a constant of 1 and slopes of 0.5, near the
      // coefficients the tests evaluate at.
      u = 0.6 * u + noise(i);
      double value = 1.0 + u;
      for (series* x : xs) value += 0.5 * x->elements()[i];
      y->elements()[i] = value;
    }
  }
  void TearDown() override {
    // Puts back the pool that matrix() replaced, so later tests do not run on one sized for this
    // test.
    if (previous_) (void)installThreadPool(std::move(previous_));
    ThreadErrorFixture::TearDown();
  }
  // The derivative matrix at the given coefficients with a pool of `threads`.
  std::vector<double> matrix(const std::string& spec, const std::vector<double>& b, int32_t threads, bool fast,
                             std::vector<double>* innovations = nullptr) {
    auto replaced = installThreadPool(std::make_unique<ThreadPool>(threads, false));
    // Kept from the first call; later calls replace pools made here, which can be dropped.
    if (!previous_) previous_ = std::move(replaced);
    equation_ = std::make_unique<Equation>();
    EXPECT_EQ(equation_->specify(1, spec, nullptr, nullptr, nullptr, false), 0);
    EqHandler handler(*equation_, 0, 0, 0, 0, 0);
    handler.acceptArmaTerms = true;
    EXPECT_TRUE(handler.prepareEstimation());
    EXPECT_TRUE(handler.setUpSample(nullptr));
    handler.fastDerivatives = fast;
    // Done after preparation, which sets up the coefficient storage. No size check: b must not
    // hold more values than the handler has coefficients.
    std::copy(b.begin(), b.end(), handler.coefficients.begin());
    ArmaWork& work = *handler.armaWorkFields();
    work.fastMode = fast;
    // The work arrays are indexed by observation number on the page, not by sample row, so they
    // must reach the last observation inclusive.
    const auto size = static_cast<size_t>(handler.estimationSample()->lastObservation()) + 1;
    work.u.assign(size, NA);
    work.v.assign(size, NA);
    work.e.assign(size, NA);
    (void)handler.armaInnovations(work.e.data(), work.u.data(), work.v.data());
    // Reads the u, v and e that armaInnovations has just filled, so the two calls cannot be
    // swapped.
    EXPECT_TRUE(handler.armaDerivatives(work.u.data(), work.v.data(), work.e.data(), false));
    EXPECT_EQ(currentThreadErrorCode(), 0);
    const std::vector<double> computed = *handler.armaCrossProductSource();
    // The score matrix of the handler is the same matrix in compact rows.
    installArmaDerivativeRoutine();
    DblMatrix scores;
    EXPECT_TRUE(handler.scoreMatrix(scores));
    const int32_t n = handler.observationCount();
    EXPECT_EQ(scores.rows, n);
    // The matrix is stored by column, n rows each, so element (r, c) is at c * n + r. Every 97th
    // row of the first three columns is compared.
    for (int32_t c = 0; c < scores.cols && c < 3; ++c)
      for (int32_t r = 0; r < n; r += 97) EXPECT_EQ(scores.at(r, c), computed[static_cast<size_t>(c) * n + r]);
    if (innovations != nullptr) {
      innovations->clear();
      const sample& smpl = *handler.estimationSample();
      // Excluded observations are skipped, so entry r matches row r of the matrix.
      for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t)
        if (smpl.isIncluded(t)) innovations->push_back(work.e[static_cast<size_t>(t)]);
    }
    // Returned as a copy, since the handler that holds the matrix ends with this call.
    return *handler.armaCrossProductSource();
  }
  std::unique_ptr<ThreadPool> previous_;
  std::unique_ptr<Equation> equation_;
};

class PooledArmaDerivatives : public ArmaDerivatives {
 protected:
  void SetUp() override {
    ArmaDerivatives::SetUp();
    makeData(kObs, 4);
  }
  static constexpr int32_t kObs = 200000;
  testing::TestPage page_{"u 200000"};
};

TEST_F(PooledArmaDerivatives, AnyPoolSizeGivesTheSameMatrix) {
  // Seven filtered columns over 200000 rows pass the thresholds of the AR
  // part, the MA perturbations and the MA column filtering.
  const std::string spec = "y c x1 x2 x3 x4 ar(1) sar(4) ma(1) sma(4)";
  const std::vector<double> b{1.0, 0.5, 0.5, 0.5, 0.5, 0.55, 0.1, 0.3, -0.2};
  for (bool fast : {true, false}) {
    SCOPED_TRACE(fast);
    const std::vector<double> one = matrix(spec, b, 1, fast);
    // AR(1) times SAR(4) reaches back 1 + 4 = 5 observations, which are lost at the start. The 10
    // columns are the innovations and one for each of the 9 coefficients.
    ASSERT_EQ(one.size(), static_cast<size_t>(kObs - 5) * 10);
    // Exact equality, without a tolerance: splitting the work among threads must not change even
    // the last bit.
    EXPECT_EQ(matrix(spec, b, 4, fast), one);
  }
}

class SmallArmaDerivatives : public ArmaDerivatives {
 protected:
  void SetUp() override {
    ArmaDerivatives::SetUp();
    makeData(kObs, 1);
  }
  // Each case calls matrix() once and then twice per coefficient, 11 times for the one with five,
  // so the sample is short.
  static constexpr int32_t kObs = 120;
  testing::TestPage page_{"u 120"};
};

TEST_F(SmallArmaDerivatives, ColumnsAreMinusTheDerivativesOfTheInnovations) {
  struct Case {
    const char* spec;
    std::vector<double> b;
    double tolerance;
  };
  // AR-only columns are exact; the MA ones are numeric (accurate mode).
  const Case cases[] = {
      {"y c x1 ar(1)", {1.0, 0.5, 0.6}, 1e-7},
      {"y c x1 ar(1) sar(4)", {1.0, 0.5, 0.6, 0.2}, 1e-7},
      {"y c x1 ar(1) ma(1) sma(4)", {1.0, 0.5, 0.6, 0.3, -0.2}, 1e-6},
      {"y c x1 ma(1) ma(2)", {1.0, 0.5, 0.4, 0.2}, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::vector<double> e;
    const std::vector<double> d = matrix(c.spec, c.b, 1, false, &e);
    const size_t n = e.size();
    ASSERT_EQ(d.size(), n * (c.b.size() + 1));
    // Column 0 holds the innovations themselves; coefficient j is in column j + 1.
    for (size_t r = 0; r < n; ++r) ASSERT_EQ(d[r], e[r]);
    // Central differences of the innovations by each coefficient.
    for (size_t j = 0; j < c.b.size(); ++j) {
      const double h = 1e-6;
      std::vector<double> up = c.b;
      std::vector<double> down = c.b;
      up[j] += h;
      down[j] -= h;
      std::vector<double> eUp;
      std::vector<double> eDown;
      (void)matrix(c.spec, up, 1, false, &eUp);
      (void)matrix(c.spec, down, 1, false, &eDown);
      for (size_t r = 0; r < n; ++r) {
        // The minus sign matches the stored columns, which are derivatives of the fitted part:
        // raising a coefficient that raises the fit lowers the innovation.
        const double want = -(eUp[r] - eDown[r]) / (2 * h);
        // Relative above 1 and absolute below it: with 1e-6, a derivative of 50 may differ by 5e-5
        // and one of 0.01 by 1e-6.
        ASSERT_NEAR(d[(j + 1) * n + r], want, c.tolerance * std::max(1.0, std::fabs(want))) << j << " " << r;
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
