// The evaluation drivers over small pages: assignments (checked mode, plain
// copies, running sums, errors, locked targets, scalars, alpha texts), the
// threaded assignment against the one-thread run, residuals, solving at one
// observation, numeric data derivatives and the evaluation of short texts.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "data/series/alpha_text_target.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_drivers.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/object_header.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestPage;

// Compiles short formula texts into RPNequation objects, runs them against the page's series X and
// Y and its coefficient vector, and compares the stored elements and the thread's error code with
// values worked out by hand. Assignments go in one call, through runAssignment or
// compileAndAssign; derivatives need compileExpression, bindData and setEvaluationMode first, in
// that order. The error record is shared by the whole thread, so expected errors are checked and
// then cleared before the next step reads the code. A second fixture repeats assignments over a
// long page with a pool of four threads installed, and puts the earlier pool back at the end.
class Drivers : public testing::ThreadErrorFixture {
 protected:
  // page_ is a member, so the page exists before this runs and the new series can land on it. X
  // holds t + 1 at observation t, which makes a lag easy to check: x(-1) at t is simply t.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    x_ = addSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
    y_ = addSeries("Y", {0, 0, 0, 0, 0, 0, 0, 0});
    c_ = dynamic_cast<coefficient*>(page_->coefficients());  // the page's own, as WFCREATE makes it
    // GoogleTest skips the test body after a fatal failure in SetUp, so the tests may use c_
    // without checking it again.
    ASSERT_NE(c_, nullptr);
  }

  // Copies the values into the first elements and leaves any others as construction made them; an
  // empty list therefore suits a series that is only written to. The list must not be longer than
  // the page, since nothing here checks the index. EXPECT is used because ASSERT works only in
  // functions returning void.
  series* addSeries(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
    return s;
  }

  static std::vector<double> valuesOf(const series* s, int32_t n) {
    return {s->elements(), s->elements() + n};
  }

  TestPage page_{"u 8"};
  series* x_ = nullptr;
  series* y_ = nullptr;
  coefficient* c_ = nullptr;
};

// Expected vectors compare NA with NA.
void expectSeries(const series* s, const std::vector<double>& expected, const std::string& what) {
  // The expected vector sets the length, so the series must have at least that many elements, and
  // elements beyond it go unchecked.
  for (size_t i = 0; i < expected.size(); ++i) {
    const double got = s->elements()[i];
    // NA is a NaN, which compares unequal even to itself, so the numeric comparison below could
    // never accept an expected NA.
    if (isNA(expected[i])) {
      EXPECT_TRUE(isNA(got)) << what << " at " << i << " gave " << got;
    } else {
      EXPECT_DOUBLE_EQ(got, expected[i]) << what << " at " << i;
    }
  }
}

TEST_F(Drivers, SeriesAssignments) {
  struct Case {
    const char* text;
    int32_t first;  // sample range; -1: the whole page
    int32_t last;
    // One value for each of the eight observations, including those outside the sample, where the
    // zero set before the run must survive. For "y = x(1)" over 2 to 7, observation 2 reads X at 3
    // and gets 4, while observation 7 reads past the end and gets NA.
    std::vector<double> y;
    int32_t error;
  };
  const double N = NA;
  const Case cases[] = {
      {"y = x * 2", -1, -1, {2, 4, 6, 8, 10, 12, 14, 16}, 0},
      // The sample starts at the page's first observation with a lag: checked
      // mode, NA at the first observation.
      {"y = x(-1) + 10", -1, -1, {N, 11, 12, 13, 14, 15, 16, 17}, 0},
      {"y = x(1)", 2, 7, {0, 0, 4, 5, 6, 7, 8, N}, 0},
      // A plain copy touches only the sample.
      {"y = x", 2, 4, {0, 0, 3, 4, 5, 0, 0, 0}, 0},
      // The running sum reads the value just stored.
      {"y = y(-1) + 1", 1, 7, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
      // An error at one observation stores NA there and the run goes on.
      {"y = 12 / (x - 3)", -1, -1, {-6, -12, N, 12, 6, 4, 3, 12.0 / 5}, 66},
  };
  for (const Case& c : cases) {
    // Every case starts from zeros: observations outside a sample are expected to keep them, and
    // the running sum over 1 to 7 takes its starting value from element 0.
    for (int32_t i = 0; i < 8; ++i) y_->elements()[i] = 0;
    std::unique_ptr<sample> smpl;
    // Without a range the pointer stays null, which the drivers take as the whole page.
    if (c.first >= 0) {
      smpl = std::make_unique<sample>(&*page_, -1, nullptr);
      smpl->setRange(c.first, c.last);
    }
    RPNequation e;
    e.runAssignment(vstring(c.text), smpl.get());
    // In the division case x - 3 is 0 at observation 2 only. Code 66 is still there after the run,
    // although the observations after it were computed, up to 12 / 5 at the last one.
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.text;
    if (c.error != 0) {
      EXPECT_NE(str(threadErrorRecord().detail).find("- Missing data generated"), std::string::npos)
          << c.text;
    }
    // Has to follow the checks of code and detail, and keeps one case's error from being read as
    // the next one's.
    threadErrorClear();
    expectSeries(y_, std::vector<double>(c.y.begin(), c.y.begin() + 8), c.text);
  }
}

TEST_F(Drivers, AssignmentCreatesTheTargetAndRefusesALockedOne) {
  RPNequation make;
  // No W exists on the page yet, so the assignment itself has to create it. The lookup below uses
  // the upper-case name.
  make.runAssignment(vstring("w = x + 1"), nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* w = dynamic_cast<series*>(page_->findObject(vstring("W"), 0, false));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->elements()[7], 9);

  y_->setStateByte(kStateUnchangeable);
  RPNequation locked;
  // A refused assignment returns null instead of the target, sets 481 and puts the target's name
  // in the error's subject.
  EXPECT_EQ(locked.compileAndAssign(vstring("y = x"), nullptr, nullptr, rpncompile::kHasTarget), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 481);
  EXPECT_EQ(str(threadErrorRecord().subject), "Y");
  threadErrorClear();
  // Unchanged zeros show that the refusal came before any value was stored.
  expectSeries(y_, {0, 0, 0, 0, 0, 0, 0, 0}, "locked");
}

TEST_F(Drivers, AScalarTargetIsEvaluatedOnceAtTheFirstObservationItsLagsAllow) {
  RPNequation e;
  // Coefficients are numbered from 1 but stored from 0, so c(3) is element 2. The lag of 2 makes
  // observation 2 the first usable one, giving 1 * 10 + 3 = 13.
  nobject* target = e.compileAndAssign(vstring("c(3) = x(-2) * 10 + x"), nullptr, nullptr,
                                       rpncompile::kHasTarget | rpncompile::kImplicit);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The driver hands back the whole coefficient object, not the single element it wrote.
  EXPECT_EQ(target, c_);
  // Observation 2: x(0) * 10 + x(2).
  EXPECT_EQ(c_->elements()[2], 1 * 10 + 3);
}

// An alpha series as the drivers see it: texts stored by observation.
class FakeAlpha : public testing::TestObject, public AlphaTextTarget {
 public:
  FakeAlpha() : TestObject(15, 15) {}
  // Copies the characters into a string of its own, so the record does not depend on how long the
  // passed text lives. The observation must be 0 to 7, as the index is not checked.
  void storeTextAt(int32_t obs, const vstring& text) override { texts[obs] = std::string(text.view()); }
  // The dash marks an observation that was never written, which an empty string could not tell
  // apart from a stored empty text.
  std::vector<std::string> texts = std::vector<std::string>(8, "-");
};

TEST_F(Drivers, AlphaTargetsStoreTextsAndWarnPastTheLengthLimit) {
  auto* alpha = new FakeAlpha();
  // The name is what lets the formula "a = ..." find this object as its target.
  ASSERT_TRUE(alpha->assignName(vstring("A"), true, true));
  SettingsScope settings;
  std::unique_ptr<sample> smpl = std::make_unique<sample>(&*page_, -1, nullptr);
  smpl->setRange(1, 3);
  RPNequation e;
  // The expression reads no series, so the joined text is the same for each observation of the
  // sample 1 to 3; the dashes elsewhere must stay.
  EXPECT_EQ(e.compileAndAssign(vstring("a = \"ab\" + \"cd\""), smpl.get(), nullptr, rpncompile::kHasTarget),
            alpha);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(alpha->texts, (std::vector<std::string>{"-", "abcd", "abcd", "abcd", "-", "-", "-", "-"}));

  // With the limit at 3 the four characters of "xyzw" are one too many. The result is a warning
  // code, not a cut: the full text is stored.
  globalSettings().alphaTruncation = 3;
  RPNequation longer;
  longer.runAssignment(vstring("a = \"xyzw\""), smpl.get());
  EXPECT_EQ(currentThreadErrorCode(), 1733);
  EXPECT_EQ(str(threadErrorRecord().detail).find("Missing data"), std::string::npos)
      << "not for alpha series";
  EXPECT_EQ(alpha->texts[2], "xyzw") << "the values stay stored";
  threadErrorClear();

  // The limit is still 3 and the text is the same, so only this switch can account for the code
  // staying 0.
  globalSettings().alphaTruncationWarnings = 0;
  RPNequation quiet;
  quiet.runAssignment(vstring("a = \"xyzw\""), smpl.get());
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(Drivers, AlphaSeriesReadAndStoreTheirTexts) {
  seriesAlpha* a = seriesAlpha::constructNamed(4, vstring("A"), true, true);
  seriesAlpha* b = seriesAlpha::constructNamed(4, vstring("B"), true, true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The empty text at index 2 is there to be read through the lag: observation 3 of B must become
  // "!" alone, just like observation 0, whose lag falls before the page.
  const std::vector<std::string> texts = {"p", "q", "", "s", "t", "u", "v", "w"};
  for (int32_t i = 0; i < 8; ++i) (void)a->setTextAt(i, texts[i], true);
  (void)b->setTextAt(0, "old", true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::unique_ptr<sample> smpl = std::make_unique<sample>(&*page_, -1, nullptr);
  RPNequation e;
  EXPECT_EQ(e.compileAndAssign(vstring("b = a(-1) + \"!\""), smpl.get(), nullptr, rpncompile::kHasTarget), b);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // Before the page's first observation the lag reads the empty text.
  const std::vector<std::string> expected = {"!", "p!", "q!", "!", "s!", "t!", "u!", "v!"};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(std::string(b->textAt(i)), expected[i]) << i;
  // A numeric result of the texts.
  RPNequation lengths;
  // A numeric target can take its values from texts. B holds "!" at 0 and 3 and two characters
  // elsewhere, hence lengths of 1 and 2.
  EXPECT_EQ(lengths.compileAndAssign(vstring("y = @len(b)"), smpl.get(), nullptr, rpncompile::kHasTarget),
            y_);
  expectSeries(y_, {1, 2, 2, 1, 2, 2, 2, 2}, "lengths");
}

TEST_F(Drivers, ResidualsAndSolvingAtAnObservation) {
  for (int32_t i = 0; i < 8; ++i) y_->elements()[i] = 3 * (i + 1);
  // Y is read without a lag, so this NA should spoil the residual at observation 5 and no other.
  y_->elements()[5] = NA;
  series* out = addSeries("U", {});
  RPNequation e;
  // kHasTarget keeps the left side apart from the expression, which is what computeResiduals
  // subtracts the right side from.
  ASSERT_TRUE(compileExpression(e, vstring("y = 2 * x(-1)"), rpncompile::kHasTarget));
  e.computeResiduals(out, nullptr, nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // y - 2 x(-1) = 3(t + 1) - 2t = t + 3 from observation 1 on.
  expectSeries(out, {NA, 4, 5, 6, 7, NA, 9, 10}, "residuals");

  Vector actual(8, true, true);
  for (int32_t i = 0; i < 8; ++i) actual.elements()[i] = 100;
  // The given vector takes the place of Y, so the NA at Y's element 5 no longer matters: the
  // residual there is 100 - 2 * 5 = 90. Only observation 0 stays NA, because of the lag.
  e.computeResiduals(out, nullptr, &actual);
  expectSeries(out, {NA, 98, 96, 94, 92, 90, 88, 86}, "residuals of a given actual");

  RPNequation square;
  ASSERT_TRUE(compileExpression(square, vstring("y = x ^ 2"), rpncompile::kHasTarget));
  y_->elements()[3] = 20;
  x_->elements()[3] = 1;
  // Looks for the value of X at observation 3 that makes x ^ 2 equal Y's 20, starting from the 1
  // stored there. The answer is written into X itself and is compared with a tolerance because it
  // comes from a search.
  square.solveAtObservation(x_, 3);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_NEAR(x_->elements()[3], std::sqrt(20.0), 1e-10);

  // No real root: the bracket search fails.
  y_->elements()[4] = -1;
  x_->elements()[4] = NA;
  // Here x ^ 2 would have to equal -1. The failed search reports 1007 and leaves the element at
  // the NA it began with.
  square.solveAtObservation(x_, 4);
  EXPECT_EQ(currentThreadErrorCode(), 1007);
  EXPECT_TRUE(isNA(x_->elements()[4]));
}

TEST_F(Drivers, NumericDataDerivatives) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("x ^ 2"), 0));
  e.bindData(false);
  e.setEvaluationMode(true);
  // A reference is a series and a lag; with lag 0 the element that gets moved is the one at the
  // observation being evaluated.
  const RPNDataReference ref{x_, 0};
  // f(x) = x^2 at x = 3.
  EXPECT_NEAR(e.dataDerivative(ref, 2, 1e-4, 1e-8, false), 6.0, 1e-9);
  EXPECT_NEAR(e.dataDerivative(ref, 2, 1e-4, 1e-8, true), 6.0, 1e-9);
  // The derivative is taken by changing X in place, so the element must hold its old value again
  // afterwards.
  EXPECT_EQ(x_->elements()[2], 3);

  // At x = 0 the step is the minimum step: for x^3 + x the central
  // difference is 1 + h^2 and the extrapolation removes h^2.
  RPNequation cubic;
  ASSERT_TRUE(compileExpression(cubic, vstring("x ^ 3 + x"), 0));
  cubic.bindData(false);
  cubic.setEvaluationMode(true);
  x_->elements()[1] = 0;
  // With h = 1e-3 the quotient is ((h^3 + h) - (-h^3 - h)) / 2h = 1 + h^2 = 1.000001. The last
  // argument true asks for this plain central difference; false adds the extrapolation checked
  // next.
  EXPECT_NEAR(cubic.dataDerivative(ref, 1, 1e-4, 1e-3, true), 1.0 + 1e-6, 1e-12);
  EXPECT_NEAR(cubic.dataDerivative(ref, 1, 1e-4, 1e-3, false), 1.0, 1e-12);

  // Lags reach other elements: d/dx(t-1) of x * x(-1) at t = 4 is x(4) = 5.
  RPNequation lagged;
  ASSERT_TRUE(compileExpression(lagged, vstring("x * x(-1)"), 0));
  lagged.bindData(false);
  lagged.setEvaluationMode(true);
  // Lag -1 at observation 4 moves element 3, and the derivative is the other factor, X at 4.
  EXPECT_NEAR(lagged.dataDerivative(RPNDataReference{x_, -1}, 4, 1e-4, 1e-8, false), 5.0, 1e-8);

  x_->elements()[5] = NA;
  // An NA element cannot be stepped from, so the result is NA with code 704, and the element stays
  // NA.
  EXPECT_TRUE(isNA(e.dataDerivative(ref, 5, 1e-4, 1e-8, false)));
  EXPECT_EQ(currentThreadErrorCode(), 704);
  EXPECT_EQ(str(threadErrorRecord().detail), "in computation of numeric derivative");
  EXPECT_TRUE(isNA(x_->elements()[5]));
  threadErrorClear();

  // A failing evaluation still puts the element back.
  RPNequation log;
  ASSERT_TRUE(compileExpression(log, vstring("log(x)"), 0));
  log.bindData(false);
  log.setEvaluationMode(true);
  // The minimum step of 1e-3 is far larger than the value, so the lower point is negative and its
  // logarithm fails.
  x_->elements()[6] = 1e-9;
  EXPECT_TRUE(isNA(log.dataDerivative(ref, 6, 1e-4, 1e-3, false)));
  // The old value has to be saved and stored again. Adding the step and subtracting it would not
  // do, because 1e-9 loses digits when added to 1e-3.
  EXPECT_EQ(x_->elements()[6], 1e-9);
  EXPECT_EQ(std::bit_cast<uint64_t>(x_->elements()[6]), std::bit_cast<uint64_t>(1e-9));
}

TEST_F(Drivers, NumericCoefficientDerivatives) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("c(1) ^ 2 * x + c(3)"), 0));
  e.bindData(false);
  e.setEvaluationMode(true);
  c_->elements()[0] = 3;
  c_->elements()[2] = 1;
  // d/dc1 of c1^2 x at x = 4 (t = 3) is 2 c1 x = 24, exact for central differences of a square.
  CoefficientDerivativeRequest request{vstring("C(1)"), 3, 1e-4, 1e-8, 0};
  EXPECT_NEAR(e.coefficientDerivative(request), 24.0, 1e-8);
  request.centralOnly = 1;
  // Both methods agree here because the central difference of a square has no error term for the
  // extrapolation to remove.
  EXPECT_NEAR(e.coefficientDerivative(request), 24.0, 1e-8);
  EXPECT_EQ(c_->elements()[0], 3.0) << "put back";
  request.name = vstring("C(3)");
  EXPECT_NEAR(e.coefficientDerivative(request), 1.0, 1e-8);
  // A coefficient the expression does not read: 0 without evaluating.
  request.name = vstring("C(2)");
  // An exact comparison, since no difference quotient and so no rounding is involved.
  EXPECT_EQ(e.coefficientDerivative(request), 0.0);
  c_->elements()[0] = NA;
  request.name = vstring("C(1)");
  EXPECT_TRUE(isNA(e.coefficientDerivative(request)));
  c_->elements()[0] = 3;
  request.name = vstring("NOSUCH(1)");
  EXPECT_TRUE(isNA(e.coefficientDerivative(request)));
  EXPECT_EQ(currentThreadErrorCode(), 6);
  threadErrorClear();
  // A failing evaluation still puts the coefficient back.
  RPNequation log;
  ASSERT_TRUE(compileExpression(log, vstring("log(c(1))"), 0));
  log.bindData(false);
  log.setEvaluationMode(true);
  c_->elements()[0] = 1e-9;
  request.minimumStep = 1e-3;
  EXPECT_TRUE(isNA(log.coefficientDerivative(request)));
  EXPECT_EQ(std::bit_cast<uint64_t>(c_->elements()[0]), std::bit_cast<uint64_t>(1e-9));
}

TEST_F(Drivers, TextsEvaluateToNumbersAndIntegers) {
  // Starts at -1 so that the 0 expected below must have been written by the call. It receives 0
  // for a text of constants and 1 when the text reads a series.
  int32_t refers = -1;
  EXPECT_EQ(evaluateTextNumber(vstring(" 1 + 2 * 3 "), &refers), 7);
  EXPECT_EQ(refers, 0);
  // The evaluation stands at observation 0, so the lead x(1) reads the second element, 2.
  EXPECT_EQ(evaluateTextNumber(vstring("x(1) * 10"), &refers), 20) << "at the first observation";
  EXPECT_EQ(refers, 1);
  EXPECT_TRUE(isNA(evaluateTextNumber(vstring(""), &refers)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // Both an empty text and a bad one give NA; only the error code tells them apart. The second
  // argument may be null when the caller does not need it.
  EXPECT_TRUE(isNA(evaluateTextNumber(vstring("log("), nullptr)));
  EXPECT_NE(currentThreadErrorCode(), 0);
  threadErrorClear();

  struct Case {
    const char* text;
    int32_t value;
    int32_t error;
  };
  const Case cases[] = {
      {"42", 42, 0},
      {"  -17 ", -17, 0},
      {"+2147483647", 2147483647, 0},
      {"-2147483648", INT32_MIN, 0},
      {"2147483648", 0, 65},
      {"99999999999999999999", 0, 65},
      {"2^40", 0, 65},
      {"2^31 - 1", 2147483647, 0},
      {"7.9", 7, 0},
      {"-7.5", -8, 0},
      {"x(2) + 0.5", 3, 0},
      {"na", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    // Results are rounded down, not towards zero: 7.9 gives 7 but -7.5 gives -8. A 0 is ambiguous,
    // as it comes back for an NA, an empty text and a value out of range, and only the last sets a
    // code, 65.
    EXPECT_EQ(evaluateTextInteger(vstring(c.text), &refers), c.value) << c.text;
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.text;
    threadErrorClear();
  }

  // The number hook of matrix FILL and other callers compiles from now on.
  const NumberTextEvaluator previous = installNumberTextEvaluator(nullptr);
  installExpressionNumberEvaluator();
  EXPECT_EQ(evaluateNumber(vstring("2 + 3 * x")), 5);
  (void)installNumberTextEvaluator(previous);
}

TEST_F(Drivers, SyntaxChecksAndCompileErrorClasses) {
  EXPECT_EQ(checkExpressionSyntax(vstring("x + log(y)"), false), 1);
  EXPECT_EQ(checkExpressionSyntax(vstring("x + "), false), 0);
  // With false as second argument the caller gets only the 0 or 1; with true the error stays set
  // for the caller to report.
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the error is cleared";
  EXPECT_EQ(checkExpressionSyntax(vstring("x + "), true), 0);
  EXPECT_NE(currentThreadErrorCode(), 0);
  EXPECT_EQ(isCompileClassError(), 1);
  threadErrorClear();
  EXPECT_EQ(isCompileClassError(), 0);
  for (const int32_t code : {12, 426, 463, 863, 998}) {
    // The classification depends on nothing but the thread's current code, so setting the code by
    // hand is enough to try each one.
    threadErrorSet(code);
    EXPECT_EQ(isCompileClassError(), 1) << code;
  }
  for (const int32_t code : {66, 481, 1733}) {
    threadErrorSet(code);
    EXPECT_EQ(isCompileClassError(), 0) << code;
  }
  threadErrorClear();
}

// The threaded assignment on a pool of four threads.
class ThreadedDrivers : public testing::ThreadErrorFixture {
 protected:
  // Long enough for the drivers to split an assignment into parts; the random test asserts this
  // from the evaluation cost.
  static constexpr int32_t kObs = 100000;

  void SetUp() override {
    ThreadErrorFixture::SetUp();
    x_ = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    y_ = series::constructNamed(vstring("Y"), true, true, serieskind::kNumeric);
    // The values repeat every 977 observations and run from 1 to 362.12, so logarithms and square
    // roots are defined throughout. Multiples of 977 hold exactly 1, which the division test
    // relies on.
    for (int32_t i = 0; i < kObs; ++i) x_->elements()[i] = 1.0 + (i % 977) * 0.37;
    createThreadGenerators(4);
    previous_ = installThreadPool(std::make_unique<ThreadPool>(4, false));
  }
  // The pool in use before the test goes back first, so later tests do not run on this one.
  void TearDown() override {
    (void)installThreadPool(std::move(previous_));
    ThreadErrorFixture::TearDown();
  }

  // Returns a copy of Y, so a second run can overwrite the series and still be compared with the
  // first.
  std::vector<double> run(const char* text, sample* smpl = nullptr) {
    RPNequation e;
    e.runAssignment(vstring(text), smpl);
    return {y_->elements(), y_->elements() + kObs};
  }

  TestPage page_{testing::undatedOf(kObs)};
  series* x_ = nullptr;
  series* y_ = nullptr;
  std::unique_ptr<ThreadPool> previous_;
};

// Comparing bit patterns lets an NA match an NA, and also catches differences that == would pass
// over, such as 0 against -0.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<uint64_t>(a[i]) != std::bit_cast<uint64_t>(b[i])) return false;
  }
  return true;
}

TEST_F(ThreadedDrivers, PartsGiveTheOneThreadResultBitForBit) {
  const char* formula = "y = log(x) * x(-2) + @sqrt(x(1)) / 3";
  const std::vector<double> pooled = run(formula);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // With no pool installed the same formula runs on this thread alone. The pool is held meanwhile
  // and put back afterwards.
  std::unique_ptr<ThreadPool> pool = installThreadPool(nullptr);
  const std::vector<double> serial = run(formula);
  (void)installThreadPool(std::move(pool));
  EXPECT_TRUE(sameBits(pooled, serial));
  // The lag of 2 leaves observations 0 and 1 without a value, and the lead leaves out the last
  // one.
  EXPECT_TRUE(isNA(pooled[0]) && isNA(pooled[1]) && isNA(pooled[kObs - 1]));
  EXPECT_DOUBLE_EQ(pooled[500],
                   std::log(x_->elements()[500]) * x_->elements()[498] + std::sqrt(x_->elements()[501]) / 3);
}

TEST_F(ThreadedDrivers, RandomDrawsRepeatPartByPartAfterAReseed) {
  seedThreadGenerators(12345);
  const std::vector<double> pooled = run("y = @rnd + x");
  ASSERT_EQ(currentThreadErrorCode(), 0);

  // The same parts one after another on this thread, each with the
  // generator of its number.
  seedThreadGenerators(12345);
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("y = @rnd + x"), rpncompile::kHasTarget));
  e.bindData(false);
  ASSERT_GE(int64_t{e.evaluationCost()} * kObs / 25000 + 1, 2) << "the pooled run is split";
  sample all(&*page_, -1, nullptr);
  ThreadedRPNsolve task(&e, &all, nullptr, 0, kObs - 1, 8);
  ASSERT_GE(task.partCount, 2);
  for (int32_t p = 0; p < task.partCount; ++p) {
    // Each part's run is enclosed by beforePart and afterPart with the same part number. The draws
    // then depend on the part and not on the thread that happened to run it, which is why the
    // pooled run can be repeated here.
    task.beforePart(p, 0);
    ASSERT_TRUE(task.runPart(p, 0));
    task.afterPart(p, 0);
  }
  const std::vector<double> serial(y_->elements(), y_->elements() + kObs);
  EXPECT_TRUE(sameBits(pooled, serial));
  for (int32_t t : {0, 777, kObs - 1}) {
    // Taking X away again leaves the bare random number, which must lie in 0 to 1, with 1
    // excluded.
    const double draw = pooled[static_cast<size_t>(t)] - x_->elements()[t];
    EXPECT_GE(draw, 0.0);
    EXPECT_LT(draw, 1.0);
  }
}

TEST_F(ThreadedDrivers, RunningSumsStaySerialAndErrorsAreReportedOnce) {
  y_->elements()[0] = 0;
  sample fromOne(&*page_, -1, nullptr);
  fromOne.setRange(1, kObs - 1);
  // Each value needs the one stored just before it, so starting from 0 the result at t is t. Parts
  // computed side by side would read elements not yet written.
  const std::vector<double> sums = run("y = y(-1) + 1", &fromOne);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (int32_t t : {1, 2, 50000, kObs - 1}) EXPECT_EQ(sums[static_cast<size_t>(t)], t);

  const std::vector<double> divided = run("y = 1 / (x - 1)");
  EXPECT_EQ(currentThreadErrorCode(), 66);
  EXPECT_NE(str(threadErrorRecord().detail).find("- Missing data generated"), std::string::npos);
  threadErrorClear();
  // x - 1 is zero at every multiple of 977, so the failure occurs many times over the page while
  // the thread ends with one record.
  EXPECT_TRUE(isNA(divided[0]) && isNA(divided[977]) && isNA(divided[99 * 977]));
  // 1.37 - 1 is not exactly 0.37 in binary, so this needs the few units in the last place that
  // EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(divided[1], 1 / 0.37);
}

}  // namespace
}  // namespace tamrix
