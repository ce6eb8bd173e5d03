// Root finding in one variable: the safeguarded Newton solver and its
// statuses, the bracketing search and Brent's method over a shared point,
// the solver over a compiled equation, and the annuity functions whose rate
// it finds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/annuity.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/rpn_scalar_function.h"
#include "lang/solve/scalar_root.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::TestPage;

// A function of x with an optional analytic derivative at the last point.
class Lambda : public ScalarFunction {
 public:
  explicit Lambda(std::function<double(double)> f, std::function<double(double)> d = nullptr)
      : f_(std::move(f)), d_(std::move(d)) {}
  bool evaluate(double& value, double x) override {
    last_ = x;
    points.push_back(x);
    value = f_(x);
    return isNA(value);
  }
  bool hasDerivative() const override { return d_ != nullptr; }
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
    EXPECT_NEAR(solver.root(), 2.0, 1e-11);
    EXPECT_LE(solver.iterations(), 12);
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
  ASSERT_TRUE(solver.solve(3.0)) << "status " << solver.status();
  EXPECT_NEAR(solver.root(), 0.5, 1e-9);
  EXPECT_TRUE(solver.bracketFound());
}

// f(x) read through the shared point.
class SharedLambda : public SharedPointFunction {
 public:
  SharedLambda(double& x, std::function<double(double)> f) : x_(x), f_(std::move(f)) {}
  double evaluate(int32_t argument) override {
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
  double x = 0.0;
  SharedLambda f(x, [](double v) { return std::cos(v) - v; });
  double lo = 0;
  double hi = 0;
  bracketRoot(f, lo, hi, x, 17);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_GE(f.points.size(), 2u);
  EXPECT_EQ(f.points[0], 0.0) << "at x = 0 the search starts from [0, 0.0001]";
  EXPECT_EQ(f.points[1], 0.0001);
  EXPECT_LT((std::cos(lo) - lo) * (std::cos(hi) - hi), 0.0);
  brentRoot(f, lo, hi, x, 17, 1e-14);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The Dottie number (OEIS A003957).
  EXPECT_NEAR(x, 0.7390851332151607, 1e-14);
}

TEST_F(ScalarRoots, SearchFailuresRaiseTheirErrorsWithThePendingMessage) {
  double x = 1.0;
  SharedLambda positive(x, [](double v) {
    if (std::fabs(v) > 5) threadErrorSet(66);
    return v * v + 1;
  });
  double lo = 0;
  double hi = 0;
  bracketRoot(positive, lo, hi, x, 17);
  EXPECT_EQ(currentThreadErrorCode(), 1007);
  EXPECT_TRUE(isNA(lo) && isNA(hi) && isNA(x));
  const std::string detail(threadErrorRecord().detail.view());
  EXPECT_EQ(detail.substr(0, 2), "\r\n") << "the message of the error pending before follows";
  EXPECT_GT(detail.size(), 2u);
  threadErrorClear();

  // A bracket over a pole: Brent never reaches a zero and the values near
  // the pole become NA.
  x = 0;
  SharedLambda pole(x, [](double v) { return std::fabs(v) < 1e-3 ? NA : 1.0 / v; });
  brentRoot(pole, -1.0, 1.0, x, 17, 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 1031);
  EXPECT_TRUE(isNA(x));
}

class CompiledEquationRoots : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    y_ = series::constructNamed(vstring("Y"), true, true, serieskind::kNumeric);
    x_ = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    for (int32_t i = 0; i < 5; ++i) {
      y_->elements()[i] = 0.5;
      x_->elements()[i] = i;
    }
  }
  TestPage page_{"u 5"};
  series* y_ = nullptr;
  series* x_ = nullptr;
};

TEST_F(CompiledEquationRoots, NewtonSolvesAnEquationForItsOwnVariable) {
  // y + y^3 = 3 + x has at observation 2 the real root of y^3 + y - 5.
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("y = 3 + x - y ^ 3"), rpncompile::kHasTarget));
  for (const bool analytic : {false, true}) {
    RPNequation derivative;
    ASSERT_TRUE(compileExpression(derivative, vstring("1 + 3 * y ^ 2"), 0));
    RPNScalarFunction f(e, nullptr, analytic ? &derivative : nullptr, 2, true);
    ASSERT_TRUE(f.valid());
    EXPECT_EQ(f.hasDerivative(), analytic);
    ScalarNewtonSolver solver;
    solver.attach(&f);
    ASSERT_TRUE(solver.solve(y_->elements()[2])) << "status " << solver.status();
    EXPECT_EQ(y_->elements()[2], f.lastX()) << "the target holds the last point tried";
    // numpy.roots([1, 0, 1, -5]) real root.
    EXPECT_NEAR(solver.root(), 1.515980227692821, 1e-9);
  }
}

// Annuities.

enum Fn { kPV, kPMT, kFV, kNPER, kRATE };

struct AnnuityRow {
  Fn fn;
  double a, b, c, f;
  int timing;
  double value;
};

const AnnuityRow kReference[] = {
#include "data/annuity_reference.inc"
};

double annuity(Fn fn, double a, double b, double c, double f, double timing) {
  switch (fn) {
    case kPV: return annuityPresentValue(a, b, c, f, timing);
    case kPMT: return annuityPayment(a, b, c, f, timing);
    case kFV: return annuityFutureValue(a, b, c, f, timing);
    case kNPER: return annuityPeriods(a, b, c, f, timing);
    default: return annuityRate(a, b, c, f, timing);
  }
}

using Annuities = testing::ThreadErrorFixture;

TEST_F(Annuities, MatchTheReferenceEquations) {
  for (const AnnuityRow& r : kReference) {
    const double got = annuity(r.fn, r.a, r.b, r.c, r.f, r.timing);
    EXPECT_NEAR(got, r.value, 1e-10 * std::max(1.0, std::fabs(r.value)))
        << "function " << r.fn << " (" << r.a << ", " << r.b << ", " << r.c << ", " << r.f << ", " << r.timing
        << ")";
  }
}

TEST_F(Annuities, ClosedFormsAndFailures) {
  struct Case {
    Fn fn;
    double a, b, c, f, timing;
    double value;  // NA: expect NA
  };
  const Case cases[] = {
      {kPV, 0, 10, 100, 0, 0, 1000},    {kPV, 0.1, 1, 110, 0, 0, 100},   {kPV, 0.1, 1, 110, 0, 1, 110},
      {kPMT, 0, 10, 1000, 0, 0, 100},   {kFV, 0, 10, 100, 1000, 0, 0},   {kNPER, 0, 100, 1000, 0, 0, 10},
      {kNPER, -2, 100, 1000, 0, 0, NA}, {kNPER, 0.1, 0, 1000, 0, 0, NA}, {kRATE, 10, 100, 1000, 0, 0, 0},
      {kPV, 0.1, 0, 100, 0, 0, NA},     {kPMT, 0.1, -1, 100, 0, 0, NA},  {kRATE, 0, 100, 800, 0, 0, NA},
      {kRATE, 10, NA, 800, 0, 0, NA},   {kFV, 0.1, 0, 1, 1, 0, NA},
  };
  for (const Case& c : cases) {
    const double got = annuity(c.fn, c.a, c.b, c.c, c.f, c.timing);
    if (isNA(c.value)) {
      EXPECT_TRUE(isNA(got)) << "function " << c.fn << " gave " << got;
    } else {
      EXPECT_NEAR(got, c.value, 1e-12) << "function " << c.fn;
    }
  }
  EXPECT_NEAR(annuityRate(10, 100, 800), 0.0428, 5e-5);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "annuities raise no error";
}

TEST_F(Annuities, TheRateSearchRefusesTheWrongSideOfZero) {
  double value = 0;
  annuityFunction positive(10, 100, 800, 0, 0, true);
  EXPECT_TRUE(positive.evaluate(value, 0.0));
  EXPECT_TRUE(positive.evaluate(value, -0.05));
  EXPECT_FALSE(positive.evaluate(value, 0.05));
  annuityFunction negative(10, 100, 1200, 0, 0, false);
  EXPECT_TRUE(negative.evaluate(value, 0.05));
  EXPECT_FALSE(negative.evaluate(value, -0.05));
  EXPECT_FALSE(negative.hasDerivative());
}

TEST_F(Annuities, ExpressionsReachThemInEveryArity) {
  EXPECT_EQ(rpn::opcodeName(25348), "PV");
  EXPECT_EQ(rpn::opcodeName(25362), "NPER4");
  EXPECT_EQ(rpn::opcodeName(25368), "NPER5");
  TestPage page{"u 3"};
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"@pv(0, 10, 100)", 1000},
      {"@pv(0.1, 1, 110, 0, 1)", 110},
      {"@pmt(0, 10, 1000, 0)", 100},
      {"@fv(0, 10, 100, 1000)", 0},
      {"@nper(0, 100, 1000)", 10},
      {"@rate(10, 100, 1000, 0, 0)", 0},
      {"@rate(10, 100, 800)", annuityRate(10, 100, 800)},
  };
  for (const Case& c : cases) {
    RPNequation e;
    ASSERT_TRUE(compileExpression(e, vstring(c.text), 0)) << c.text << " " << currentThreadErrorCode();
    e.bindData(false);
    e.setEvaluationMode(true);
    EXPECT_NEAR(e.evaluateAt(0), c.value, 1e-12) << c.text;
    EXPECT_EQ(currentThreadErrorCode(), 0) << c.text;
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
