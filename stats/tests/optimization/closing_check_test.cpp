// The closing check of a maximum the stopping rule accepts: where minus the
// Hessian is positive definite but so small along a coefficient that moving
// it by its own size changes the objective by less than the tolerance, the
// probes along it find the higher maximum beyond (a bump the start never
// saw), and the run ends there, not at the weak one; probes that go on
// finding higher points end the run once its restarts run out.
#include "stats/optimization/likelihood_iteration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// f(a) = -1e-6 (a - 1)^2 + exp(-(a - 8)^2): a maximum of curvature 2e-6 at
// a = 1, the true one beside a = 8.
class WeakMaximum final : public OptimizationProblem {
 public:
  double objective(std::span<const double> t) override {
    return -1e-6 * (t[0] - 1.0) * (t[0] - 1.0) + std::exp(-(t[0] - 8.0) * (t[0] - 8.0));
  }
  bool derivatives(std::span<const double> t, OptimizationDerivatives& d) override {
    const double bump = std::exp(-(t[0] - 8.0) * (t[0] - 8.0));
    d.gradient = {-2e-6 * (t[0] - 1.0) - 2.0 * (t[0] - 8.0) * bump};
    d.matrix = {std::max(2e-6 - (4.0 * (t[0] - 8.0) * (t[0] - 8.0) - 2.0) * bump, 1e-8)};
    d.curvature.clear();
    return true;
  }
  bool hessian(std::span<const double> t, OptimizationDerivatives& d) override {
    if (!withHessian) return false;
    const double bump = std::exp(-(t[0] - 8.0) * (t[0] - 8.0));
    d.gradient = {-2e-6 * (t[0] - 1.0) - 2.0 * (t[0] - 8.0) * bump};
    d.matrix = {2e-6 - (4.0 * (t[0] - 8.0) * (t[0] - 8.0) - 2.0) * bump};
    d.curvature.clear();
    return true;
  }
  void message(const std::string& text) override { lines.push_back(text); }

  bool withHessian = true;
  std::vector<std::string> lines;
};

TEST(ClosingCheck, ProbesBeyondAWeakMaximum) {
  threadErrorClear();
  struct Case {
    const char* name;
    bool hessian;
    double reached;
  };
  // Without a Hessian the stopping rule's answer stands at the weak one.
  const Case cases[] = {{"with the Hessian", true, 8.0}, {"without", false, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeakMaximum problem;
    problem.withHessian = c.hessian;
    LikelihoodIteration engine(problem, OptimizationSettings{});
    std::vector<double> theta{1.5};
    double value = problem.objective(theta);
    EXPECT_EQ(engine.iterateMarquardt(theta, value, 0.001, 0.001), optresult::kConverged);
    ASSERT_FALSE(problem.lines.empty());
    EXPECT_EQ(problem.lines.back().rfind("Convergence achieved after ", 0), 0u);
    EXPECT_NEAR(theta[0], c.reached, 1e-4);
  }
}

// f(a) = a - sin(2 pi a) / (2 pi): level at every whole a, rising between,
// with minus the Hessian given as next to zero: every stop finds a higher
// point beyond it, until the restarts run out.
class EndlessRise final : public OptimizationProblem {
 public:
  double objective(std::span<const double> t) override {
    return t[0] - std::sin(2.0 * M_PI * t[0]) / (2.0 * M_PI);
  }
  bool derivatives(std::span<const double> t, OptimizationDerivatives& d) override {
    d.gradient = {1.0 - std::cos(2.0 * M_PI * t[0])};
    d.matrix = {1.0};
    d.curvature.clear();
    return true;
  }
  bool hessian(std::span<const double> t, OptimizationDerivatives& d) override {
    d.gradient = {1.0 - std::cos(2.0 * M_PI * t[0])};
    d.matrix = {1e-12 / std::max(0.25, t[0] * t[0])};
    d.curvature.clear();
    return true;
  }
  void message(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

TEST(ClosingCheck, RestartsThatRunOutEndWithTheClosingLineAlone) {
  threadErrorClear();
  EndlessRise problem;
  LikelihoodIteration engine(problem, OptimizationSettings{});
  std::vector<double> theta{0.0};
  double value = problem.objective(theta);
  EXPECT_EQ(engine.iterateMarquardt(theta, value, 0.001, 0.001), optresult::kFailureToImprove);
  ASSERT_FALSE(problem.lines.empty());
  EXPECT_EQ(problem.lines.back().rfind("Failure to improve Likelihood after ", 0), 0u);
  for (const std::string& line : problem.lines) EXPECT_FALSE(line.empty()) << "a blank reason line";
  EXPECT_DOUBLE_EQ(value, problem.objective(theta));
}

}  // namespace
}  // namespace tamrix
