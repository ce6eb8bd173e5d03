// The root finder of one variable (stats/optimization/scalar_root.h) over a
// compiled equation, and the annuity functions whose rate it finds.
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
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/optimization/scalar_root.h"

namespace tamrix {
namespace {

using testing::TestPage;

// Solves a compiled equation for its own target at one observation, then checks the annuity
// functions by direct call and through compiled expressions. In the first part the fixture fills Y
// and X, the equation is compiled and wrapped as a scalar function, and the solver attached to it
// moves the target's stored value until the equation holds. The annuity tests go through one
// dispatcher, so rows of a table can name the function they want. Failures there are reported as
// NA and leave the thread error code at zero.
class CompiledEquationRoots : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    y_ = series::constructNamed(vstring("Y"), true, true, serieskind::kNumeric);
    x_ = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    for (int32_t i = 0; i < 5; ++i) {
      // 0.5 is the starting guess handed to the solver. X equals the observation number, so
      // observation 2 gives y = 3 + 2 - y^3.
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
    // The residual is y - (3 + x - y^3), whose derivative in y is 1 + 3y^2. It is a plain
    // expression, so it is compiled without the target flag.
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

// The meaning of a, b and c depends on the function: the rate comes first except for kRATE, where
// the number of periods does. The default branch serves kRATE.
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
    // The tolerance is absolute up to a size of 1 and relative above it, so a value of 1000 may
    // differ by 1e-7.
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
  // At rate 0 the results are plain sums: 10 payments of 100 make 1000. At rate 0.1 one payment of
  // 110 is worth 110 / 1.1 = 100 at the end of the period, but the full 110 with timing 1. The NA
  // rows cover a rate of -2, a zero payment, period counts of zero or less, and an NA argument.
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
  // Ten payments of 100 repay 1000 on 800, so the rate is above zero. The tolerance is half a unit
  // of the fourth decimal.
  EXPECT_NEAR(annuityRate(10, 100, 800), 0.0428, 5e-5);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "annuities raise no error";
}

TEST_F(Annuities, TheRateSearchRefusesTheWrongSideOfZero) {
  double value = 0;
  // With a last argument of true, zero and -0.05 are accepted and 0.05 is refused; with false,
  // 0.05 is accepted and -0.05 refused. A refusal is the false return of evaluate.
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
  // The rows use three, four and five arguments. The last one takes its expected value from the
  // direct call, so it checks that both routes agree.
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
    // Cleared so that an error of one row does not fail the rows after it.
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
