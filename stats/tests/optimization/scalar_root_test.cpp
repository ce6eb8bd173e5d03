// Root finding in one variable: the safeguarded Newton solver and its
// statuses, the bracketing search and Brent's method over a shared point.
#include "stats/optimization/scalar_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A function of x with an optional analytic derivative at the last point.
class Lambda : public ScalarFunction {
 public:
  // Without a second function hasDerivative() is false, which leaves the solver to do without an
  // analytic derivative.
  explicit Lambda(std::function<double(double)> f, std::function<double(double)> d = nullptr)
      : f_(std::move(f)), d_(std::move(d)) {}
  // True means failure. The point is recorded before the function runs, so points also counts the
  // evaluations that gave NA.
  bool evaluate(double& value, double x) override {
    last_ = x;
    points.push_back(x);
    value = f_(x);
    return isNA(value);
  }
  bool hasDerivative() const override { return d_ != nullptr; }
  // Takes no x of its own: it works at the point of the latest evaluate() call, so that call has
  // to come first.
  bool derivative(double& value) override {
    value = d_(last_);
    return isNA(value);
  }
  std::vector<double> points;

 private:
  std::function<double(double)> f_;
  std::function<double(double)> d_;
  double last_ = 0;
};

using ScalarRoots = testing::ThreadErrorFixture;

TEST_F(ScalarRoots, NewtonSolvesTheSquareWithAndWithoutADerivative) {
  for (const bool analytic : {true, false}) {
    Lambda f([](double x) { return x * x - 4; },
             analytic ? std::function<double(double)>([](double x) { return 2 * x; }) : nullptr);
    ScalarNewtonSolver solver;
    solver.attach(&f);
    ASSERT_TRUE(solver.solve(1.0)) << "status " << solver.status();
    EXPECT_TRUE(solver.status() == 7 || solver.status() == 8);
    // The square has a second root at -2; the start at 1.0 must lead to the positive one. A plain
    // Newton step from there goes to 1 + 3/2 = 2.5, the next to 2.05.
    EXPECT_NEAR(solver.root(), 2.0, 1e-11);
    EXPECT_LE(solver.iterations(), 12);
    // The count must stay at zero when no derivative was supplied.
    EXPECT_EQ(solver.derivativeEvaluations() > 0, analytic);
  }
}

TEST_F(ScalarRoots, NewtonReportsEachFailedStart) {
  struct Case {
    const char* what;
    std::function<double(double)> f;
    std::function<double(double)> d;
    double x0;
    int32_t status;
  };
  // Each case fails one stage later than the one before. In the last, the function is 4 and its
  // slope 2 * (1 - 1) = 0 at the start, so there is neither a root nor a Newton step to take.
  const Case cases[] = {
      {"NA start", [](double x) { return x; }, nullptr, NA, 2},
      {"function fails at the start", [](double) { return NA; }, nullptr, 1.0, 3},
      {"derivative fails at the start", [](double x) { return x - 3; }, [](double) { return NA; }, 1.0, 4},
      {"zero derivative", [](double x) { return (x - 1) * (x - 1) + 4; },
       [](double x) { return 2 * (x - 1); }, 1.0, 13},
  };
  for (const Case& c : cases) {
    Lambda f(c.f, c.d);
    ScalarNewtonSolver solver;
    solver.attach(&f);
    EXPECT_FALSE(solver.solve(c.x0)) << c.what;
    EXPECT_EQ(solver.status(), c.status) << c.what;
    if (c.status == 13) {
      EXPECT_EQ(f.points.size(), 1u) << "no trial point after a zero derivative";
    }
  }
}

TEST_F(ScalarRoots, NewtonFallsBackToTheBracketAndConverges) {
  // A steep cube root has a derivative that misleads Newton's steps; the
  // bracket phase must finish the job.
  Lambda f([](double x) { return std::cbrt(x - 0.5); });
  ScalarNewtonSolver solver;
  solver.attach(&f);
  // For a cube root the Newton step is three times the distance to the root: from 3.0 it would be
  // 7.5 and land at -4.5, twice as far away on the other side. Repeated steps would diverge, but
  // the change of sign gives a bracket.
  ASSERT_TRUE(solver.solve(3.0)) << "status " << solver.status();
  EXPECT_NEAR(solver.root(), 0.5, 1e-9);
  EXPECT_TRUE(solver.bracketFound());
}

// f(x) read through the shared point.
class SharedLambda : public SharedPointFunction {
 public:
  // Holds a reference to the caller's x, not a copy: the search moves that variable and evaluate()
  // reads it, so x must outlive this object.
  SharedLambda(double& x, std::function<double(double)> f) : x_(x), f_(std::move(f)) {}
  double evaluate(int32_t argument) override {
    // The searches must hand their argument on unchanged; 17 is just a recognisable value.
    EXPECT_EQ(argument, 17);
    points.push_back(x_);
    return f_(x_);
  }
  std::vector<double> points;

 private:
  double& x_;
  std::function<double(double)> f_;
};

TEST_F(ScalarRoots, BracketThenBrentFindsTheFixedPointOfCosine) {
  // The starting value matters, since the search builds its first interval around x.
  double x = 0.0;
  SharedLambda f(x, [](double v) { return std::cos(v) - v; });
  double lo = 0;
  double hi = 0;
  bracketRoot(f, lo, hi, x, 17);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_GE(f.points.size(), 2u);
  EXPECT_EQ(f.points[0], 0.0) << "at x = 0 the search starts from [0, 0.0001]";
  EXPECT_EQ(f.points[1], 0.0001);
  // Strictly negative, so the ends have opposite signs and neither is itself the root, which is
  // the bracket Brent's method starts from.
  EXPECT_LT((std::cos(lo) - lo) * (std::cos(hi) - hi), 0.0);
  // The root comes back in x, the same variable the function reads through its reference.
  brentRoot(f, lo, hi, x, 17, 1e-14);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The Dottie number (OEIS A003957).
  EXPECT_NEAR(x, 0.7390851332151607, 1e-14);
}

TEST_F(ScalarRoots, SearchFailuresRaiseTheirErrorsWithThePendingMessage) {
  double x = 1.0;
  SharedLambda positive(x, [](double v) {
    // The function is at least 1 everywhere, so the search keeps widening. Once it passes 5 in
    // size an error is left pending while values are still returned, which lets the test see how
    // the search's own error treats an earlier one.
    if (std::fabs(v) > 5) threadErrorSet(66);
    return v * v + 1;
  });
  double lo = 0;
  double hi = 0;
  bracketRoot(positive, lo, hi, x, 17);
  // The search's code replaces the pending 66, whose message survives only in the detail text.
  EXPECT_EQ(currentThreadErrorCode(), 1007);
  EXPECT_TRUE(isNA(lo) && isNA(hi) && isNA(x));
  const std::string detail(threadErrorRecord().detail.view());
  EXPECT_EQ(detail.substr(0, 2), "\r\n") << "the message of the error pending before follows";
  EXPECT_GT(detail.size(), 2u);
  // Cleared so that the code checked below can come only from the second search.
  threadErrorClear();

  // A bracket over a pole: Brent never reaches a zero and the values near
  // the pole become NA.
  x = 0;
  SharedLambda pole(x, [](double v) { return std::fabs(v) < 1e-3 ? NA : 1.0 / v; });
  // The ends give -1 and 1, a valid change of sign with no root between. Both the midpoint and the
  // secant through the ends fall on 0, inside the band where the function is NA.
  brentRoot(pole, -1.0, 1.0, x, 17, 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 1031);
  EXPECT_TRUE(isNA(x));
}

}  // namespace
}  // namespace tamrix
