// The hybrid trust-region solver on the standard test problems (known
// roots, and scipy's hybrid method where the root has no closed form) and
// the statuses of its starts and stops.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "lang/solve/hybrid_solver.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

#include "lang/tests/data/hybrid_solver_reference.inc"

// F given as a function of the whole vector; nonzero from it is a failure.
class System : public VectorFunction {
 public:
  using Fn = std::function<int32_t(const double*, double*)>;
  System(int32_t n, Fn fn) : n_(n), fn_(std::move(fn)) {}
  int32_t evaluate(const double* x, double* f) override { return fn_(x, f); }
  void dimensions(int32_t& n, int32_t& m) const override { n = m = n_; }

 private:
  int32_t n_;
  Fn fn_;
};

// Runs the solver to its stop within the limit.
int32_t solve(HybridSolver& solver, const std::vector<double>& x0, int32_t options) {
  if (!solver.start(x0.data(), options)) return solver.status();
  for (int32_t k = 0; k < solver.limit() && solver.iterate(); ++k) {
  }
  return solver.status();
}

TEST(HybridSolver, StandardProblemsReachTheirRoots) {
  struct Case {
    const char* name;
    int32_t n;
    System::Fn fn;
    std::vector<double> x0;
    std::vector<double> root;
    double tolerance;
    // A singular Jacobian at the root may end in the no-progress stop, as
    // scipy's hybrid method does there too.
    bool mayStall = false;
  };
  const std::vector<double> tridiagonal(std::begin(kTridiagonalRoot), std::end(kTridiagonalRoot));
  const Case cases[] = {
      {"Rosenbrock", 2,
       [](const double* x, double* f) {
         f[0] = 10.0 * (x[1] - x[0] * x[0]);
         f[1] = 1.0 - x[0];
         return 0;
       },
       {-1.2, 1.0}, {1.0, 1.0}, 1e-10},
      // The Jacobian is singular at the root, so convergence is linear.
      {"Powell singular", 4,
       [](const double* x, double* f) {
         f[0] = x[0] + 10.0 * x[1];
         f[1] = std::sqrt(5.0) * (x[2] - x[3]);
         f[2] = (x[1] - 2.0 * x[2]) * (x[1] - 2.0 * x[2]);
         f[3] = std::sqrt(10.0) * (x[0] - x[3]) * (x[0] - x[3]);
         return 0;
       },
       {3.0, -1.0, 0.0, 1.0}, {0.0, 0.0, 0.0, 0.0}, 1e-6, true},
      {"Powell badly scaled", 2,
       [](const double* x, double* f) {
         f[0] = 1e4 * x[0] * x[1] - 1.0;
         f[1] = std::exp(-x[0]) + std::exp(-x[1]) - 1.0001;
         return 0;
       },
       {0.0, 1.0}, {kBadlyScaledRoot[0], kBadlyScaledRoot[1]}, 1e-9},
      {"Broyden tridiagonal", 10,
       [](const double* x, double* f) {
         for (int32_t i = 0; i < 10; ++i) {
           const double left = i > 0 ? x[i - 1] : 0.0;
           const double right = i < 9 ? x[i + 1] : 0.0;
           f[i] = (3.0 - 2.0 * x[i]) * x[i] - left - 2.0 * right + 1.0;
         }
         return 0;
       },
       std::vector<double>(10, -1.0), tridiagonal, 1e-10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System fn(c.n, c.fn);
    HybridSolver solver(fn);
    solver.setTolerances(0.0, 1e-13, 1000);
    const int32_t status = solve(solver, c.x0, HybridSolver::kColumnScaling);
    EXPECT_TRUE(status == HybridSolver::kConvergedStep || status == HybridSolver::kConvergedResidual ||
                (c.mayStall && status == HybridSolver::kNoProgress))
        << status;
    for (int32_t i = 0; i < c.n; ++i) {
      const double want = c.root[static_cast<size_t>(i)];
      EXPECT_NEAR(solver.x()[static_cast<size_t>(i)], want, c.tolerance * std::max(1.0, std::fabs(want))) << i;
    }
    EXPECT_LT(solver.residualNorm(), 1e-8);
  }
}

TEST(HybridSolver, StartsThatCannotRunReportTheirStatus) {
  struct Case {
    const char* what;
    System::Fn fn;
    std::vector<double> x0;
    int32_t status;
  };
  const Case cases[] = {
      {"NA in the start", [](const double* x, double* f) { f[0] = x[0]; f[1] = x[1]; return 0; }, {NA, 1.0},
       HybridSolver::kNAStart},
      {"function fails at the start", [](const double*, double*) { return 1; }, {1.0, 1.0},
       HybridSolver::kFunctionFailed},
      {"infinite residual", [](const double*, double* f) { f[0] = INFINITY; f[1] = 0; return 0; }, {1.0, 1.0},
       HybridSolver::kFunctionFailed},
      // Fails only away from the start: the differences fail.
      {"Jacobian fails",
       [](const double* x, double* f) {
         f[0] = x[0];
         f[1] = x[1];
         return x[0] == 1.0 ? 0 : 1;
       },
       {1.0, 1.0}, HybridSolver::kJacobianFailed},
      {"all column norms zero", [](const double*, double* f) { f[0] = 1; f[1] = 2; return 0; }, {1.0, 1.0},
       HybridSolver::kZeroJacobian},
      // One zero column: past the norm test, caught by the factorisation.
      {"singular R", [](const double* x, double* f) { f[0] = x[0] - 1; f[1] = 2 * x[0]; return 0; }, {3.0, 1.0},
       HybridSolver::kSingular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    System fn(2, c.fn);
    HybridSolver solver(fn);
    EXPECT_FALSE(solver.start(c.x0.data(), HybridSolver::kColumnScaling));
    EXPECT_EQ(solver.status(), c.status);
  }
}

TEST(HybridSolver, ASolvedStartStopsOnTheResidualAtOnce) {
  System fn(2, [](const double* x, double* f) {
    f[0] = x[0] - 2;
    f[1] = x[0] * x[1] - 6;
    return 0;
  });
  HybridSolver solver(fn);
  ASSERT_TRUE(solver.start(std::vector<double>{2.0, 3.0}.data(), HybridSolver::kColumnScaling));
  EXPECT_FALSE(solver.iterate());
  EXPECT_EQ(solver.status(), HybridSolver::kConvergedResidual);
  EXPECT_EQ(solver.x()[0], 2.0);
  EXPECT_EQ(solver.x()[1], 3.0);
}

TEST(HybridSolver, AFunctionFailingAtEveryTrialStopsOnTheStepOrForLackOfProgress) {
  // Defined only at the start and for the differences around it.
  const std::vector<double> x0{1.0, 2.0};
  System fn(2, [&](const double* x, double* f) {
    f[0] = x[0] * x[0] - 4;
    f[1] = x[1] - 7;
    return std::fabs(x[0] - x0[0]) < 1e-3 && std::fabs(x[1] - x0[1]) < 1e-3 ? 0 : 1;
  });
  HybridSolver solver(fn);
  solver.setTolerances(0.0, 1e-8, 500);
  const int32_t status = solve(solver, x0, HybridSolver::kColumnScaling);
  EXPECT_TRUE(status == HybridSolver::kConvergedStep || status == HybridSolver::kNoProgress) << status;
  // Every trial was rejected: the point never moved.
  EXPECT_EQ(solver.x(), x0);
}

// Trial residuals dictated by the count of evaluations: four that barely
// shrink (alternating in sign, so that the updated Jacobian stays poor and
// the radius halves four times), then ones that halve; and a Jacobian that
// cannot be had after the start.
class RecomputeFailingSystem : public VectorFunction {
 public:
  int32_t evaluate(const double*, double* f) override {
    ++evaluations;
    f[0] = evaluations == 1 ? -1.0 : evaluations <= 5 ? -0.9999 * last : -0.5 * last;
    last = f[0];
    return 0;
  }
  void dimensions(int32_t& n, int32_t& m) const override { n = m = 1; }
  int32_t jacobian(const double*, const double*, DblMatrix& j, int32_t* filled) override {
    filled[0] = 1;
    if (++jacobianCalls > 1) return 1;
    j.at(0, 0) = 1.0;
    return 0;
  }
  int32_t evaluations = 0;
  int32_t jacobianCalls = 0;
  double last = 0;
};

TEST(HybridSolver, RecomputesThatKeepFailingWhileStepsSucceedEndInNoProgress) {
  RecomputeFailingSystem fn;
  HybridSolver solver(fn);
  const double x0 = 0.0;
  ASSERT_TRUE(solver.start(&x0, HybridSolver::kColumnScaling));
  int32_t calls = 0;
  while (calls < 100 && solver.iterate()) ++calls;
  EXPECT_EQ(solver.status(), HybridSolver::kNoProgress);
  // The start's Jacobian, then the bounded retries of one call.
  EXPECT_EQ(fn.jacobianCalls, 1 + HybridSolver::kRecomputeRetries);
  EXPECT_LT(calls, 10);
}

}  // namespace
}  // namespace tamrix
