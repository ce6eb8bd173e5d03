/*
 * Fits small models with known answers through MLOptimizer and checks coefficients, covariances,
 * statuses and closing messages. A FitHandler holds the data, the coefficients and switches that
 * provoke failures; the optimizer gets it together with two callbacks, objectiveOf for the
 * likelihood or sum of squares and matrixOf for the derivatives, both of which read the handler's
 * current coefficients. A run constructs the optimizer on a handler, sets optional callbacks,
 * iterates, and then reads the results back from the handler. The expected values come from closed
 * forms, a reference script or certified data. Tolerance and iteration limit are global settings,
 * which several tests change.
 */
#include "estimation/handlers/ml_optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "estimation/handlers/eq_handler.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The models the tests fit, each with its objective and its derivative
// matrix in the optimizer's augmented layout.
enum class Model { kNormal, kNormalBhhh, kNormalSharedMean, kPoisson, kPoissonBhhh, kMisra1a };

// The base class supplies the coefficients and the covariance the optimizer leaves; this class
// adds the data, the choice of model and a record of what the optimizer reported.
class FitHandler final : public BaseHandler {
 public:
  void message(const std::string& text) override { lines.push_back(text); }

  Model model = Model::kNormal;
  std::vector<double> x;
  std::vector<double> y;
  std::vector<std::string> lines;
  // Failures the status tests provoke.
  bool objectiveNaAfterStart = false;
  // Makes matrixOf return 1 before it touches the matrix.
  bool derivativesFail = false;
  // Counts each call of objectiveOf, including those a test makes itself. It also decides when
  // objectiveNaAfterStart takes effect.
  int32_t objectiveCalls = 0;

  // The covariance is stored as the lower triangle, column by column. With k = 3, (0,0), (1,0) and
  // (2,0) are at 0, 1 and 2, (1,1) is at 3 + 1 - 1 = 3 and (2,2) at 6 + 2 - 3 = 5.
  double covariance(int32_t i, int32_t j) const {
    const int32_t k = parameterCount();
    // The index formula holds for i >= j only; swapping serves the upper half by symmetry.
    if (i < j) std::swap(i, j);
    return coefCovariance[static_cast<size_t>(j * k + i - j * (j + 1) / 2)];
  }
};

// The cast is unchecked, so the callbacks may be handed to an optimizer only together with a
// FitHandler.
FitHandler& fit(BaseHandler& handler) { return static_cast<FitHandler&>(handler); }

// The normal mean of the shared-mean model is the sum of two coefficients,
// which the likelihood cannot tell apart.
double normalMean(const FitHandler& h) {
  return h.model == Model::kNormalSharedMean ? h.coefficients[0] + h.coefficients[1] : h.coefficients[0];
}
// The variance is the last coefficient in both normal layouts, whether one or two coefficients
// make up the mean.
double normalVariance(const FitHandler& h) { return h.coefficients.back(); }

double objectiveOf(BaseHandler& handler, double* value) {
  FitHandler& h = fit(handler);
  // Counting comes before the test below, so the first call still gives a real value and the
  // second is the first to return NA.
  ++h.objectiveCalls;
  double result = 0.0;
  if (h.objectiveNaAfterStart && h.objectiveCalls > 1) {
    result = NA;
  } else if (h.model == Model::kPoisson || h.model == Model::kPoissonBhhh) {
    for (size_t i = 0; i < h.x.size(); ++i) {
      const double eta = h.coefficients[0] + h.coefficients[1] * h.x[i];
      // The lgamma term is log(y!). It does not move the maximum, but the reference log likelihood
      // is compared with it included.
      result += h.y[i] * eta - std::exp(eta) - std::lgamma(h.y[i] + 1.0);
    }
  } else if (h.model == Model::kMisra1a) {
    for (size_t i = 0; i < h.x.size(); ++i) {
      // This model returns a sum of squares, which is to be minimized, while the others return a
      // log likelihood to be maximized.
      const double e = h.y[i] - h.coefficients[0] * (1.0 - std::exp(-h.coefficients[1] * h.x[i]));
      result += e * e;
    }
  } else {
    const double mu = normalMean(h);
    const double v = normalVariance(h);
    // Written as a negation so that a NaN variance is caught too. A trial step to a variance of
    // zero or less yields NA instead of a logarithm outside its domain.
    if (!(v > 0.0)) {
      result = NA;
    } else {
      for (double xi : h.x) result += -0.5 * std::log(2.0 * M_PI * v) - (xi - mu) * (xi - mu) / (2.0 * v);
    }
  }
  *value = result;
  return result;
}

// Element (i, j) of the augmented matrix, 0 the border.
void add(SymmMatrix& m, int32_t i, int32_t j, double v) { *m.elementAddress(std::max(i, j), std::min(i, j)) += v; }

// Row and column 0 form the border: the corner holds the number of observations or the sum of
// squares, the rest of column 0 the gradient, and the block from (1,1) on the information matrix.
// Only the lower triangle is filled. Nearly everything is added to what m already holds, so m must
// come in zeroed. A result other than 0 reports failure.
int32_t matrixOf(BaseHandler& handler, SymmMatrix& m) {
  FitHandler& h = fit(handler);
  if (h.derivativesFail) return 1;
  const size_t n = h.x.size();
  add(m, 0, 0, static_cast<double>(n));
  switch (h.model) {
    case Model::kPoisson:
    case Model::kPoissonBhhh:
      for (size_t i = 0; i < n; ++i) {
        const double mu = std::exp(h.coefficients[0] + h.coefficients[1] * h.x[i]);
        const double r = h.y[i] - mu;
        const double z[2] = {1.0, h.x[i]};
        // Information mu z z', or the outer products r^2 z z'.
        const double w = h.model == Model::kPoisson ? mu : r * r;
        for (int32_t a = 0; a < 2; ++a) {
          // The score of a Poisson observation with a log link is (y - mu) z; a + 1 skips the
          // border.
          add(m, a + 1, 0, r * z[a]);
          for (int32_t b = 0; b <= a; ++b) add(m, a + 1, b + 1, w * z[a] * z[b]);
        }
      }
      return 0;
    case Model::kMisra1a: {
      *m.elementAddress(0, 0) = 0.0;
      // The corner has just been reset from the count to zero, because it collects the sum of
      // squares for this model.
      for (size_t i = 0; i < n; ++i) {
        const double g = std::exp(-h.coefficients[1] * h.x[i]);
        const double e = h.y[i] - h.coefficients[0] * (1.0 - g);
        // Derivatives of the fitted value b1 (1 - exp(-b2 x)): 1 - g by b1, and b1 x g by b2.
        const double j[2] = {1.0 - g, h.coefficients[0] * h.x[i] * g};
        add(m, 0, 0, e * e);
        for (int32_t a = 0; a < 2; ++a) {
          // The sum of j e is minus half the gradient of the sum of squares, and the products of j
          // below are the Gauss-Newton matrix, which leaves out second derivatives.
          add(m, a + 1, 0, j[a] * e);
          for (int32_t b = 0; b <= a; ++b) add(m, a + 1, b + 1, j[a] * j[b]);
        }
      }
      return 0;
    }
    default:
      break;
  }
  // Normal: minus the Hessian in (mean, variance), or the outer products of
  // the observations' scores; the shared-mean model repeats the mean's row.
  const double mu = normalMean(h);
  const double v = normalVariance(h);
  const bool shared = h.model == Model::kNormalSharedMean;
  // Row of the variance: with a shared mean, rows 1 and 2 both belong to the mean and push the
  // variance to row 3.
  const int32_t vi = shared ? 3 : 2;
  double s1 = 0.0;
  double s2 = 0.0;
  for (double xi : h.x) {
    const double d = xi - mu;
    s1 += d;
    s2 += d * d;
    // The outer products need each observation's own score, so they are added inside the loop; the
    // other normal models need only the two sums.
    if (h.model == Model::kNormalBhhh) {
      const double gm = d / v;
      const double gv = -0.5 / v + d * d / (2.0 * v * v);
      add(m, 1, 1, gm * gm);
      add(m, 2, 1, gm * gv);
      add(m, 2, 2, gv * gv);
    }
  }
  const double dn = static_cast<double>(n);
  const double gm = s1 / v;
  const double gv = -dn / (2.0 * v) + s2 / (2.0 * v * v);
  add(m, 1, 0, gm);
  add(m, vi, 0, gv);
  if (shared) add(m, 2, 0, gm);
  // The loop has already filled this model's matrix; going on would add the Hessian on top of the
  // outer products.
  if (h.model == Model::kNormalBhhh) return 0;
  // Minus the second derivatives of the log likelihood. At the maximum s1 = 0 and s2 = n v, so hmv
  // vanishes and hvv becomes n / (2 v^2), whose inverse is the 2 v^2 / n that the tests expect.
  const double hmm = dn / v;
  const double hmv = s1 / (v * v);
  const double hvv = -dn / (2.0 * v * v) + s2 / (v * v * v);
  add(m, 1, 1, hmm);
  add(m, vi, 1, hmv);
  add(m, vi, vi, hvv);
  // The second mean coefficient repeats the first one's entries. Rows 1 and 2 are then equal and
  // the matrix is singular, which is what this model is for.
  if (shared) {
    add(m, 2, 1, hmm);
    add(m, 2, 2, hmm);
    add(m, vi, 2, hmv);
  }
  return 0;
}

// The sum is 40 and the squared deviations add up to 20.84, so the maximum lies at mean 5 and
// variance 20.84 / 8 = 2.605.
const std::vector<double> kNormalData = {2.1, 3.7, 4.4, 5.0, 5.9, 6.3, 7.8, 4.8};

// The starting points lie well away from the maximum: mean 1, or 1 + 1 = 2 for the shared pair,
// and variance 2.
FitHandler normalHandler(Model model) {
  FitHandler h;
  h.model = model;
  h.x = kNormalData;
  h.coefficients = model == Model::kNormalSharedMean ? std::vector<double>{1.0, 1.0, 2.0}
                                                     : std::vector<double>{1.0, 2.0};
  return h;
}

class OptimizerTest : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
  // gtest makes a new fixture object for each test, so each test that changes the global settings
  // runs under a scope of its own.
  SettingsScope settings_;
};

TEST_F(OptimizerTest, NormalLikelihoodReachesTheClosedFormOptimumAndInformation) {
  double mean = 0.0;
  for (double v : kNormalData) mean += v;
  const double n = static_cast<double>(kNormalData.size());
  mean /= n;
  double variance = 0.0;
  for (double v : kNormalData) variance += (v - mean) * (v - mean);
  variance /= n;
  // The tolerance is set tighter than the 1e-9 and 1e-10 to which the results are compared.
  globalSettings().convergence = 1e-10;

  struct Case {
    const char* name;
    Model model;
    bool stepSearch;
  };
  for (const Case& c : {Case{"Marquardt", Model::kNormal, false}, Case{"step search", Model::kNormalBhhh, true}}) {
    SCOPED_TRACE(c.name);
    FitHandler h = normalHandler(c.model);
    // Declared after the handler and so destroyed before it; the two refer to each other once
    // construct has run.
    MLOptimizer optimizer;
    optimizer.construct(h, objectiveOf, matrixOf);
    EXPECT_EQ(h.optimizer, &optimizer);
    EXPECT_EQ(optimizer.iteration(), 1);
    EXPECT_EQ(optimizer.stepLength(), 1.0);
    const int32_t status = c.stepSearch ? optimizer.iterateWithStepSearch(1.0) : optimizer.iterateMarquardt(0.001, 0.001);
    EXPECT_EQ(status, optresult::kConverged);
    // Exactly one line means that convergence came without a warning about the covariance.
    ASSERT_EQ(h.lines.size(), 1u);
    EXPECT_EQ(h.lines[0], "Convergence achieved after " + std::to_string(optimizer.iteration()) + " iterations");
    EXPECT_NEAR(h.coefficients[0], mean, 1e-9);
    EXPECT_NEAR(h.coefficients[1], variance, 1e-9);
    EXPECT_EQ(optimizer.lastChange().size(), 2u);
    // The step search ran on outer products, which estimate the covariance differently, so the
    // closed form below does not apply to it.
    if (c.stepSearch) continue;
    // The inverse information at the optimum: diag(v/n, 2v^2/n).
    EXPECT_NEAR(h.covariance(0, 0), variance / n, 1e-10);
    EXPECT_NEAR(h.covariance(1, 1), 2.0 * variance * variance / n, 1e-10);
    EXPECT_NEAR(h.covariance(1, 0), 0.0, 1e-10);
    optimizer.destroy();
    EXPECT_EQ(h.optimizer, nullptr);
  }
}

// The trace of the information iterations: a line every n-th accepted
// iteration (10 when none is given), none without the trace, and the same
// optimum either way.
TEST_F(OptimizerTest, InformationIterationsTraceEveryNthIteration) {
  globalSettings().convergence = 1e-10;
  struct Case {
    int32_t interval;
    bool trace;
  };
  std::vector<double> optimum;
  for (const Case& c : {Case{0, false}, Case{2, true}, Case{0, true}}) {
    SCOPED_TRACE(c.interval);
    FitHandler h = normalHandler(Model::kNormal);
    MLOptimizer optimizer;
    optimizer.construct(h, objectiveOf, matrixOf);
    std::vector<std::string> lines;
    EXPECT_EQ(optimizer.runWithInformation(0.001, 0.001, c.interval, c.trace,
                                           [&](const std::string& line) { lines.push_back(line); }),
              optresult::kConverged);
    const int32_t every = c.interval > 0 ? c.interval : 10;
    // Every iteration accepts a step here, the converging one perhaps not.
    const int32_t n = optimizer.iteration();
    if (c.trace) {
      // The bounds differ because the last iteration may accept no step and then prints nothing.
      // With a line every 2 iterations, a run that ends at 8 has 3 or 4 lines, and one that ends
      // at 7 has 3.
      EXPECT_GE(lines.size(), static_cast<size_t>((n - 1) / every));
      EXPECT_LE(lines.size(), static_cast<size_t>(n / every));
    } else {
      EXPECT_TRUE(lines.empty());
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string head = "Iteration " + std::to_string(every * static_cast<int32_t>(i + 1)) + ": Log likelihood = ";
      EXPECT_EQ(lines[i].rfind(head, 0), 0u) << lines[i];
    }
    // The first case runs without a trace and sets the standard; the traced runs after it must
    // reach the same mean, so tracing may not disturb the iterations.
    if (optimum.empty()) optimum = {h.coefficients[0], h.coefficients[1]};
    EXPECT_DOUBLE_EQ(h.coefficients[0], optimum[0]);
    optimizer.destroy();
  }
  EXPECT_EQ(MLOptimizer::traceLine(3, std::vector<double>{0.5, 2}, -10.25, false),
            "Iteration 3: Log likelihood = -10.25  Parameters: 0.5 2");
}

// Reference values from estimation/tests/data/make_poisson_reference.R.
TEST_F(OptimizerTest, PoissonLogLinearFitMatchesTheReferenceByBothIterations) {
  const double coefficient[2] = {3.868712943794e-01, 2.180477639354e-01};
  const double stdError[2] = {3.862249607371e-01, 5.071788716002e-02};
  const double logLik = -2.120642115770e+01;
  for (Model model : {Model::kPoisson, Model::kPoissonBhhh}) {
    SCOPED_TRACE(model == Model::kPoisson ? "Marquardt" : "step search");
    globalSettings().convergence = 1e-10;
    FitHandler h;
    h.model = model;
    h.x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    h.y = {2, 1, 4, 2, 7, 3, 9, 6, 15, 10};
    h.coefficients = {0.0, 0.0};
    MLOptimizer optimizer;
    optimizer.construct(h, objectiveOf, matrixOf);
    const int32_t status =
        model == Model::kPoisson ? optimizer.iterateMarquardt(0.001, 0.001) : optimizer.iterateWithStepSearch(1.0);
    EXPECT_EQ(status, optresult::kConverged);
    for (int32_t i = 0; i < 2; ++i) {
      // The tolerance is relative, about 4e-9 for the first coefficient and 2e-9 for the second.
      EXPECT_NEAR(h.coefficients[static_cast<size_t>(i)], coefficient[i], 1e-8 * std::fabs(coefficient[i]));
      // The information's inverse is the reference covariance; the outer
      // products estimate it otherwise.
      if (model == Model::kPoisson) {
        EXPECT_NEAR(std::sqrt(h.covariance(i, i)), stdError[i], 1e-8);
      }
    }
    EXPECT_NEAR(optimizer.objectiveValue(), logLik, 1e-9);
  }
}

// NIST StRD Misra1a, certified values (y = b1 (1 - exp(-b2 x))).
TEST_F(OptimizerTest, SumOfSquaresModeReachesTheCertifiedMisra1aValues) {
  const std::vector<double> y = {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                                 44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};
  const std::vector<double> x = {77.6,  114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                                 378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
  const double b[2] = {2.3894212918E+02, 5.5015643181E-04};
  const double se[2] = {2.7070075241E+00, 7.2668688436E-06};
  const double ssr = 1.2455138894E-01;
  globalSettings().convergence = 1e-12;
  struct Case {
    const char* name;
    double start[2];
    // Pre-iterations at a coarse tolerance first, when given.
    bool preIterations;
  };
  const Case cases[] = {
      {"start 1", {500.0, 1e-4}, false},
      {"start 2", {250.0, 5e-4}, false},
      {"start 1 after pre-iterations", {500.0, 1e-4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FitHandler h;
    h.model = Model::kMisra1a;
    h.x = x;
    h.y = y;
    h.coefficients = {c.start[0], c.start[1]};
    MLOptimizer optimizer;
    optimizer.construct(h, objectiveOf, matrixOf);
    if (c.preIterations) {
      double start = 0.0;
      // The sum of squares at the starting values, taken before the optimizer moves them, is what
      // the coarse run has to improve on.
      objectiveOf(h, &start);
      EXPECT_EQ(optimizer.minimizeSSR(1.0, 0.001, 0.001, 0.0), optresult::kConverged);
      EXPECT_LT(optimizer.objectiveValue(), start);
    }
    // The coefficients stay in the handler, so after pre-iterations this run carries on from where
    // they stopped.
    EXPECT_EQ(optimizer.minimizeSSR(0.01, 0.0, 1.0, 0.0), optresult::kConverged);
    EXPECT_NEAR(optimizer.objectiveValue(), ssr, 1e-9);
    // Fourteen observations less two coefficients leave 12 degrees of freedom. The optimizer's
    // covariance is the plain inverse of the matrix, so it takes this residual variance, about
    // 0.0104, to turn it into squared standard errors.
    const double s2 = optimizer.objectiveValue() / 12.0;
    for (int32_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(h.coefficients[static_cast<size_t>(i)], b[i], 1e-8 * b[i]);
      EXPECT_NEAR(std::sqrt(s2 * h.covariance(i, i)), se[i], 1e-7 * se[i]);
    }
  }
  // A positive d limits the iterations.
  FitHandler h;
  h.model = Model::kMisra1a;
  h.x = x;
  h.y = y;
  // The farther of the two starting points, from which two iterations are not enough.
  h.coefficients = {500.0, 1e-4};
  MLOptimizer optimizer;
  optimizer.construct(h, objectiveOf, matrixOf);
  EXPECT_EQ(optimizer.minimizeSSR(0.01, 0.0, 1.0, 2.0), optresult::kNotConverged);
  ASSERT_FALSE(h.lines.empty());
  EXPECT_EQ(h.lines[0], "Convergence not achieved after 2 iterations");
}

TEST_F(OptimizerTest, StatusesAndClosingLines) {
  struct Case {
    const char* name;
    Model model;
    int32_t limit;
    bool naObjective;
    bool derivativesFail;
    int32_t status;
    std::vector<std::string> lines;
  };
  // An empty string stands for a line that must be there but is not compared word for word, as its
  // iteration count is not fixed; its beginning is checked further down.
  const Case cases[] = {
      {"limit 1", Model::kNormal, 1, false, false, optresult::kNotConverged,
       {"Convergence not achieved after 1 iteration"}},
      {"duplicated parameter", Model::kNormalSharedMean, 500, false, false, optresult::kNotUnique,
       {"", "WARNING: Singular covariance - coefficients are not unique"}},
      {"NA objective", Model::kNormal, 500, true, false, optresult::kFailureToImprove,
       {"Failure to improve Likelihood after 1 iteration"}},
      {"derivatives fail", Model::kNormal, 500, false, true, optresult::kFailureToImprove,
       {"Failure to improve Likelihood after 1 iteration", "Unable to evaluate derivatives at current parameter values"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case, since the limit of 1 from the first would otherwise stay in force for
    // the rest.
    globalSettings().maxIterations = c.limit;
    FitHandler h = normalHandler(c.model);
    h.objectiveNaAfterStart = c.naObjective;
    h.derivativesFail = c.derivativesFail;
    MLOptimizer optimizer;
    optimizer.construct(h, objectiveOf, matrixOf);
    EXPECT_EQ(optimizer.iterateMarquardt(0.001, 0.001), c.status);
    // Failures are reported through the status and the message lines alone and leave no thread
    // error behind.
    EXPECT_FALSE(threadErrorPending());
    ASSERT_EQ(h.lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      if (!c.lines[i].empty()) {
        EXPECT_EQ(h.lines[i], c.lines[i]);
      }
    }
    if (c.status == optresult::kNotUnique) {
      EXPECT_EQ(h.lines[0].rfind("Convergence achieved after ", 0), 0u);
      // A singular matrix has no inverse, so the covariance is given as missing, not as numbers
      // that look usable.
      EXPECT_TRUE(isNA(h.covariance(0, 0)));
    }
    if (c.derivativesFail) {
      EXPECT_TRUE(isNA(h.covariance(1, 1)));
    }
  }
}

// Minus the Hessian of the normal likelihood whichever matrix the model
// steps with.
int32_t normalHessianOf(BaseHandler& handler, SymmMatrix& m) {
  FitHandler& h = fit(handler);
  // matrixOf chooses its formula by the handler's model, so the model is switched for the one
  // call. It has to be put back, or the next steps would use the Hessian in place of the outer
  // products.
  const Model stepping = h.model;
  if (h.model == Model::kNormalBhhh) h.model = Model::kNormal;
  const int32_t result = matrixOf(handler, m);
  h.model = stepping;
  return result;
}

TEST_F(OptimizerTest, HessianFinishesAtTheMaximumAndKeepsARidge) {
  double mean = 0.0;
  for (const double x : kNormalData) mean += x;
  mean /= static_cast<double>(kNormalData.size());
  double variance = 0.0;
  for (const double x : kNormalData) variance += (x - mean) * (x - mean);
  variance /= static_cast<double>(kNormalData.size());
  enum class Finish { kNone, kAnalytic, kNumeric, kGradient };
  struct Case {
    const char* name;
    Finish finish;
    double tolerance;
  };
  // The outer products stop a tolerance's share of a standard error away;
  // the Newton steps on minus the Hessian, the method's own, the
  // differences of a gradient the method calls analytic or, where the
  // method asks for nothing, the second differences of its likelihood,
  // finish at the closed form.
  const Case cases[] = {{"outer products alone", Finish::kNone, 1e-7},
                        {"with the Hessian", Finish::kAnalytic, 1e-13},
                        {"by default, with the numeric Hessian", Finish::kNumeric, 1e-13},
                        {"with the analytic gradient's differences", Finish::kGradient, 1e-13}};
  // The outer products of the scores at the closed form, inverted: the
  // covariance each run leaves, whichever Hessian closed it.
  double opg[3] = {0.0, 0.0, 0.0};
  for (const double x : kNormalData) {
    const double d = x - mean;
    const double gm = d / variance;
    const double gv = -0.5 / variance + d * d / (2.0 * variance * variance);
    // The three sums are the elements (0,0), (1,0) and (1,1). The first equals n / v, here 8 /
    // 2.605 or about 3.07.
    opg[0] += gm * gm;
    opg[1] += gm * gv;
    opg[2] += gv * gv;
  }
  const double determinant = opg[0] * opg[2] - opg[1] * opg[1];
  // The inverse of a symmetric 2 by 2 matrix: the diagonal elements change places, the
  // off-diagonal changes sign, and all are divided by the determinant.
  const double opgInverse[3] = {opg[2] / determinant, -opg[1] / determinant, opg[0] / determinant};
  // Filled by the numeric case and read by the gradient case, which must therefore come after it
  // in the table.
  int32_t numericCalls = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FitHandler h = normalHandler(Model::kNormalBhhh);
    MLOptimizer optimizer;
    optimizer.construct(h, objectiveOf, matrixOf);
    // The finishing options are set after construct and before the iterations start.
    if (c.finish == Finish::kAnalytic) optimizer.setHessianCallback(normalHessianOf);
    if (c.finish == Finish::kNone) optimizer.skipClosingCheck("the outer products' own point, for comparison");
    if (c.finish == Finish::kGradient) optimizer.setAnalyticGradient(true);
    EXPECT_EQ(optimizer.iterateWithStepSearch(1.0), optresult::kConverged);
    ASSERT_FALSE(h.lines.empty());
    EXPECT_EQ(h.lines[0].rfind("Convergence achieved after ", 0), 0u);
    // The larger relative error of the two coefficients, so that both have to meet the bound.
    const double error = std::max(std::fabs(h.coefficients[0] / mean - 1.0), std::fabs(h.coefficients[1] / variance - 1.0));
    if (c.finish != Finish::kNone) {
      EXPECT_LT(error, c.tolerance);
    } else {
      // The run without a finish must miss the bound; otherwise the comparison would not show that
      // the finishing steps gain anything.
      EXPECT_GT(error, c.tolerance);
    }
    if (c.finish == Finish::kNone) continue;
    EXPECT_NEAR(h.covariance(0, 0), opgInverse[0], 1e-9 * opgInverse[0]);
    EXPECT_NEAR(h.covariance(1, 0), opgInverse[1], 1e-9 * std::fabs(opgInverse[1]));
    EXPECT_NEAR(h.covariance(1, 1), opgInverse[2], 1e-9 * opgInverse[2]);
    // Differences of the gradient take the objective only to size their
    // steps: the same iterations with far fewer calls of it.
    if (c.finish == Finish::kNumeric) numericCalls = h.objectiveCalls;
    if (c.finish == Finish::kGradient) {
      // The gradient's differences must save at least 21 calls of the objective.
      EXPECT_LT(h.objectiveCalls + 20, numericCalls);
    }
  }
  // A duplicated parameter: the likelihood is constant along the Hessian's
  // null direction, so the point is a maximum whose coefficients are not
  // unique, not a point that is no maximum.
  FitHandler h = normalHandler(Model::kNormalSharedMean);
  MLOptimizer optimizer;
  optimizer.construct(h, objectiveOf, matrixOf);
  // This model already steps with minus the Hessian, so the same callback serves for the closing
  // check.
  optimizer.setHessianCallback(matrixOf);
  EXPECT_EQ(optimizer.iterateMarquardt(0.001, 0.001), optresult::kNotUnique);
  ASSERT_EQ(h.lines.size(), 2u);
  EXPECT_EQ(h.lines[0].rfind("Convergence achieved after ", 0), 0u);
  EXPECT_EQ(h.lines[1], "WARNING: Singular covariance - coefficients are not unique");
  // Only the sum of the two coefficients is determined by the data; how it is split between them
  // is left open.
  EXPECT_NEAR(h.coefficients[0] + h.coefficients[1], mean, 1e-8 * mean);
}

TEST_F(OptimizerTest, SumOfSquaresFailureNamesTheSsr) {
  // The normal model will do, although it is no sum of squares: the derivatives fail before any
  // matrix is built, and only the wording, SSR instead of Likelihood, is checked.
  FitHandler h = normalHandler(Model::kNormal);
  h.derivativesFail = true;
  MLOptimizer optimizer;
  optimizer.construct(h, objectiveOf, matrixOf);
  EXPECT_EQ(optimizer.minimizeSSR(0.01, 0.0, 1.0, 0.0), optresult::kFailureToImprove);
  ASSERT_FALSE(h.lines.empty());
  EXPECT_EQ(h.lines[0], "Failure to improve SSR after 1 iteration");
}

}  // namespace
}  // namespace tamrix
