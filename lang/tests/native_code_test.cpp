// Generated machine code against the interpreter: the same bits and the same
// errors over random formulas on data with NA, infinities and NaN payloads,
// spills with few registers, checked and unchecked arithmetic, the lag
// window of the checked entry, code the generator refuses, and the threaded
// drivers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "lang/rpn/native_code.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"

namespace tamrix {
namespace {

using testing::TestPage;

// Result and error code of one evaluation. The result is kept as raw bits because a NaN never
// equals itself as a double, and comparing doubles would also hide a differing payload or a zero
// of the other sign.
struct NativeOutcome {
  uint64_t bits = 0;
  int32_t error = 0;
};

// Builds a quiet NaN with the payload in its low bits: payloadNaN(0x123, false) is
// 0x7FF8000000000123. The payload must stay below bit 51, since the bits above hold the quiet
// flag, the exponent and the sign.
double payloadNaN(uint64_t payload, bool negative) {
  return std::bit_cast<double>((negative ? 0xFFF8000000000000ull : 0x7FF8000000000000ull) | payload);
}

class NativeCode : public testing::ThreadErrorFixture {
 protected:
  static constexpr int32_t kObs = 40;

  // The seed is fixed, so each run sees the same data. Where generated code is not supported the
  // fixture fails and the test body does not run.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_TRUE(nativeCodeSupported());
    std::mt19937 rng(20261219);
    std::uniform_real_distribution<double> uniform(-3.0, 3.0);
    for (const char* name : {"X", "Y", "Z"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      for (int32_t i = 0; i < kObs; ++i) s->elements()[i] = uniform(rng);
    }
    // The awkward values, in different places in each series.
    auto at = [](const char* name, int32_t i, double v) {
      // The index counts from zero and goes straight into the element array, so at("X", 3, v)
      // changes what evaluateAt(3) reads for x. The name must be one of the series made above.
      dynamic_cast<series*>(activePage()->findObject(vstring(name), 0, false))->elements()[i] = v;
    };
    at("X", 3, NA);
    at("X", 7, payloadNaN(0x123, false));
    at("X", 11, INFINITY);
    at("X", 13, 0.0);
    at("Y", 5, payloadNaN(0x4567, true));
    // X also holds a NaN at index 7, with another payload. An operation on x and y there shows
    // which operand's payload survives, and the generated code must pick the same one as the
    // interpreter.
    at("Y", 7, payloadNaN(0x89, false));
    at("Y", 17, -INFINITY);
    at("Y", 19, 0.0);
    at("Z", 8, NA);
    at("Z", 23, 1.0);
    at("Z", 24, -1.0);
  }

  // The expression at t through the evaluator that the settings and the
  // mode choose.
  static NativeOutcome evaluate(RPNequation& e, int32_t t) {
    // Cleared before, so that an earlier error is not charged to this evaluation, and again after,
    // so that none leaks into the next. The code has to be read between the two.
    threadErrorClear();
    NativeOutcome o;
    o.bits = std::bit_cast<uint64_t>(e.evaluateAt(t));
    o.error = currentThreadErrorCode();
    threadErrorClear();
    return o;
  }

  // Interpreter and generated code at every observation whose lag window
  // lies in the page (checked mode also everywhere else, where generated
  // code must answer NA). Returns false when no code was generated.
  static bool compareEverywhere(RPNequation& e, const std::string& text, bool checked) {
    SettingsScope settings;
    globalSettings().nativeCodeExpressions = 1;
    e.setEvaluationMode(checked);
    // Leaves before anything is compared, so a caller that needs proof of a comparison must look
    // at the return value.
    if (!e.evaluatesNatively()) return false;
    std::vector<NativeOutcome> native;
    // All native outcomes are gathered before the evaluator is switched. In unchecked mode an
    // observation outside the lag window is not evaluated: for x(-1) at t = 0 an empty outcome
    // keeps the indices aligned, and the loop below skips it.
    for (int32_t t = 0; t < kObs; ++t)
      native.push_back(e.lagBoundsValidAt(t) || checked ? evaluate(e, t) : NativeOutcome{});
    globalSettings().nativeCodeExpressions = 0;
    // The mode is set again after the setting changes so that the choice of evaluator is made
    // anew. The expectation that follows makes sure the second pass is not generated code compared
    // with itself.
    e.setEvaluationMode(checked);
    EXPECT_FALSE(e.evaluatesNatively());
    for (int32_t t = 0; t < kObs; ++t) {
      if (!e.lagBoundsValidAt(t)) {
        // Outside the window only the NA is checked, not the error code, and the interpreter is
        // not asked.
        if (checked) {
          EXPECT_TRUE(isNA(std::bit_cast<double>(native[t].bits))) << text << " at " << t;
        }
        continue;
      }
      const NativeOutcome interpreted = evaluate(e, t);
      EXPECT_EQ(native[t].bits, interpreted.bits) << text << " at " << t << (checked ? " checked" : "");
      EXPECT_EQ(native[t].error, interpreted.error) << text << " at " << t;
    }
    return true;
  }

  // Built with the fixture object, before SetUp runs, so the page exists when the series are
  // created on it.
  TestPage page_{testing::undatedOf(kObs)};
};

// A random formula over the instruction set the generator compiles.
std::string randomFormula(std::mt19937& rng, int32_t depth) {
  // Gives 0 to n - 1, for n above zero. The standard fixes the output of mt19937 but not that of
  // the distributions, so the plain remainder keeps the formulas the same across standard
  // libraries.
  auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  // One draw in five ends a branch early, and depth 0 always ends it, which bounds the recursion.
  // At depth 0 the test short-circuits and uses up no draw.
  if (depth <= 0 || pick(5) == 0) {
    // The lags reach from -3 to 2, so a formula that uses them loses observations at the ends of
    // the page. The constants provoke edge cases: 0 as a divisor, -1 under log or @sqrt, 1e308 for
    // overflow.
    static const char* const kLeaves[] = {"x", "y", "z", "x(-1)", "y(2)", "z(-3)", "2.5", "0", "-1", "c(1)",
                                          "c(2)", "@obsnum", "1e308"};
    return kLeaves[pick(static_cast<int32_t>(std::size(kLeaves)))];
  }
  // Separate statements fix the order of the draws; two calls inside one expression could run in
  // either order and change the formulas. The second operand is drawn even when the chosen form
  // uses only the first.
  const std::string a = randomFormula(rng, depth - 1);
  const std::string b = randomFormula(rng, depth - 1);
  switch (pick(16)) {
    case 0: return "(" + a + " + " + b + ")";
    case 1: return "(" + a + " - " + b + ")";
    case 2: return "(" + a + " * " + b + ")";
    case 3: return "(" + a + " / " + b + ")";
    case 4: return "(" + a + " ^ " + b + ")";
    case 5: return "log(" + a + ")";
    case 6: return "exp(" + a + ")";
    case 7: return "-(" + a + ")";
    case 8: return "(" + a + (pick(2) ? " > " : " <= ") + b + ")";
    case 9: return "(" + a + (pick(2) ? " = " : " <> ") + b + ")";
    case 10: return "(" + a + (pick(2) ? " and " : " or ") + b + ")";
    case 11: return "@nan(" + a + ", " + b + ")";
    case 12: return "@recode(" + a + " > 0, " + b + ", " + a + ")";
    case 13: return "abs(" + a + ")";
    // This form and the default one add no outer parentheses. Nested here, "@sqrt(a) + @isna(b)"
    // has only its first term multiplied, which does no harm because both evaluators run the same
    // compiled text.
    case 14: return "@movav(x, 3) * " + a;
    default: return "@sqrt(" + a + ") + @isna(" + b + ")";
  }
}

TEST_F(NativeCode, RandomFormulasGiveTheInterpretersBitsAndErrors) {
  std::mt19937 rng(7);
  int32_t compiled = 0;
  for (int32_t i = 0; i < 300; ++i) {
    // The depth cycles through 1 to 5, giving 60 formulas of each.
    const std::string text = randomFormula(rng, 1 + i % 5);
    SCOPED_TRACE(text);
    RPNequation e;
    ASSERT_TRUE(compileExpression(e, vstring(text.c_str()), 0)) << currentThreadErrorCode();
    threadErrorClear();
    // Odd rounds optimise the code before binding generates from it, so both the plain and the
    // optimised forms are compared.
    if (i % 2 == 1) {
      ASSERT_TRUE(e.optimiseCode());
    }
    e.bindData(false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_NE(e.nativeCode(), nullptr);
    // Code that looks at NA itself and reads lags stays with the interpreter
    // when lags are checked.
    if (compareEverywhere(e, text, true)) ++compiled;
    // The few-register form of the same code spills and reloads.
    ASSERT_NE(e.generateNativeCode(e.codeWords(), (e.flags() & RPNequation::kLooksAtNA) != 0, false,
                                   kNativeCheckedArithmetic, 2 + i % 3),
              nullptr);
    // Runs the code just generated with a limit of 2, 3 or 4 registers, in turn, which has
    // replaced the code made by the binding.
    compareEverywhere(e, text, false);
  }
  // Guards against an empty success: if checked mode fell back to the interpreter for nearly all
  // formulas, the comparisons would be skipped and nothing else would fail.
  EXPECT_GT(compiled, 100);
}

TEST_F(NativeCode, TenPendingValuesSpillAndGiveTheClosedForm) {
  // Each product waits for the parenthesis to its right, so nine are pending when x*10 is formed.
  // Ten live values exceed even the largest limit of 8 registers. The factors 1 to 10 add up to
  // 55.
  const char* text = "x*1+(x*2+(x*3+(x*4+(x*5+(x*6+(x*7+(x*8+(x*9+(x*10)))))))))";
  for (int32_t registers : {8, 4, 2}) {
    SCOPED_TRACE(registers);
    RPNequation e;
    ASSERT_TRUE(compileExpression(e, vstring(text), 0));
    e.bindData(false);
    ASSERT_NE(e.generateNativeCode(e.codeWords(), false, false, kNativeCheckedArithmetic, registers), nullptr);
    compareEverywhere(e, text, true);
    // compareEverywhere last chose the evaluator with generated code turned off, so the mode is
    // set again before the closed form is checked.
    e.setEvaluationMode(true);
    const double x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false))->elements()[1];
    EXPECT_DOUBLE_EQ(e.evaluateAt(1), 55 * x);
  }
}

TEST_F(NativeCode, CheckedArithmeticDecidesWhetherLogOfMinusOneIsAnError) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("log(-1) + x"), 0));
  e.bindData(false);
  e.setEvaluationMode(false);
  // Without the checked arithmetic flag log(-1) is just a NaN, which the addition of x carries
  // through, and no error is set.
  ASSERT_NE(e.generateNativeCode(e.codeWords(), false, false, 0), nullptr);
  e.setEvaluationMode(false);
  ASSERT_TRUE(e.evaluatesNatively());
  const NativeOutcome plain = evaluate(e, 1);
  EXPECT_TRUE(std::isnan(std::bit_cast<double>(plain.bits)));
  EXPECT_EQ(plain.error, 0);

  // Generating again replaces the equation's code. The same words now turn the failed log into NA
  // with error 64.
  ASSERT_NE(e.generateNativeCode(e.codeWords(), false, false, kNativeCheckedArithmetic), nullptr);
  e.setEvaluationMode(false);
  const NativeOutcome checked = evaluate(e, 1);
  EXPECT_TRUE(isNA(std::bit_cast<double>(checked.bits)));
  EXPECT_EQ(checked.error, 64);
}

TEST_F(NativeCode, AnObservationWhoseLagWindowLeavesThePageIsNAWithoutTheBody) {
  // log(-1) would leave error 64 if the body ran.
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("log(-1) + x(-2) + y(1)"), 0));
  e.bindData(false);
  e.setEvaluationMode(true);
  ASSERT_TRUE(e.evaluatesNatively());
  // The lags -2 and 1 need t - 2 >= 0 and t + 1 <= 39, so the valid observations are 2 to 38.
  // These three are both sides of the low end and the last one of the page.
  for (int32_t t : {0, 1, kObs - 1}) {
    const NativeOutcome o = evaluate(e, t);
    EXPECT_EQ(o.bits, std::bit_cast<uint64_t>(NA)) << t;
    EXPECT_EQ(o.error, 0) << t;
  }
  // The first observation inside the window does run the body. Without this, the zero errors above
  // could also mean that log(-1) never reports.
  EXPECT_EQ(evaluate(e, 2).error, 64);
}

TEST_F(NativeCode, CodeTheInterpreterRunsByItsOwnRulesStaysWithIt) {
  // Draws and page positions are left to the interpreter without an error.
  for (const char* text : {"@rnd * 0 + x", "@obsid + x"}) {
    SCOPED_TRACE(text);
    RPNequation e;
    ASSERT_TRUE(compileExpression(e, vstring(text), 0)) << currentThreadErrorCode();
    e.bindData(false);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // Refusal here is quiet: no code and no error, unlike an invalid opcode, which makes
    // generateNativeCode set error 500.
    EXPECT_EQ(e.nativeCode(), nullptr);
    EXPECT_FALSE(e.evaluatesNatively());
  }
}

TEST_F(NativeCode, TextsGiveTheInterpretersTextsAndNumbers) {
  struct Case {
    const char* text;
    const char* wantText;  // null: a number
    double wantNumber;
  };
  const Case cases[] = {
      {"@len(\"abcd\") + x * 0", nullptr, 4},
      {"(\"abc\" < \"abd\") + (\"b\" = \"b\")", nullptr, 2},
      {"@upper(\"ab\") + \"c\"", "ABc", 0},
      {"@recode(x > 100, \"big\", \"small\")", "small", 0},
      {"@left(\"abcdef\", 2) + @right(\"xyz\", 1)", "abz", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RPNequation e;
    ASSERT_TRUE(compileExpression(e, vstring(c.text), 0)) << currentThreadErrorCode();
    e.bindData(false);
    e.setEvaluationMode(true);
    ASSERT_TRUE(e.evaluatesNatively());
    // None of the planted values lies at index 2, so x is an ordinary number below 3: x * 0 adds
    // nothing, and x > 100 is false and selects "small".
    const double native = e.evaluateAt(2);
    // Copied into a string of its own before the interpreter evaluates, so the check does not rely
    // on the first text outliving the second evaluation.
    const std::string nativeText(RPNequation::resultText(native).view());
    SettingsScope settings;
    globalSettings().nativeCodeExpressions = 0;
    e.setEvaluationMode(true);
    const double interpreted = e.evaluateAt(2);
    // Bits are compared for numbers only. For texts it is the characters that must agree, not the
    // packed doubles.
    if (c.wantText == nullptr) {
      EXPECT_EQ(native, c.wantNumber);
      EXPECT_EQ(std::bit_cast<uint64_t>(native), std::bit_cast<uint64_t>(interpreted));
    } else {
      EXPECT_EQ(nativeText, c.wantText);
      EXPECT_EQ(std::string(RPNequation::resultText(interpreted).view()), c.wantText);
    }
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }

  // An alpha target: the text result comes back packed in a NaN.
  seriesAlpha* a = seriesAlpha::constructNamed(8, vstring("A"), true, true);
  ASSERT_NE(a, nullptr);
  RPNequation e;
  e.runAssignment(vstring("a = @upper(\"ab\") + \"c\""), nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_TRUE(e.evaluatesNatively());
  EXPECT_STREQ(a->cellAddress(3), "ABc");
  const uint64_t packed = std::bit_cast<uint64_t>(e.evaluateAt(3));
  // The upper half marks a quiet NaN, which leaves the low 32 bits for resultText to find the text
  // by.
  EXPECT_EQ(packed >> 32, 0x7FF80000u);
  EXPECT_EQ(RPNequation::resultText(std::bit_cast<double>(packed)).view(), "ABc");
}

TEST_F(NativeCode, AnInstructionWithoutHelperIsError500AndTheInterpreterAnswers) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("x + y"), 0));
  e.bindData(false);
  // A compile-time token left where ADD stood.
  std::vector<int32_t> words(e.codeWords().begin(), e.codeWords().end());
  // The first word holds the index just past the last instruction. The code is postfix, so the
  // addition of x + y is that last instruction; the assertion stops the test if the layout
  // changes.
  const int32_t end = words[0];
  ASSERT_EQ(words[end - 1], rpn::op::kAdd);
  words[end - 1] = rpn::op::kComma;
  EXPECT_EQ(e.generateNativeCode(words, false, false, kNativeCheckedArithmetic), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_EQ(threadErrorRecord().detail.view(), "invalid opcode");
  threadErrorClear();

  // Overwrites the equation's own code in place. The word count is unchanged, so the buffer is
  // large enough.
  std::memcpy(e.codeBuffer(), words.data(), words.size() * sizeof(int32_t));
  e.bindData(false);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "binding leaves the fault to the evaluation";
  EXPECT_FALSE(e.evaluatesNatively());
  const NativeOutcome o = evaluate(e, 2);
  EXPECT_TRUE(isNA(std::bit_cast<double>(o.bits)));
  EXPECT_EQ(o.error, 500);
}

TEST_F(NativeCode, ChangedCodeIsGeneratedAfreshAtTheNextBinding) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("x * 2"), 0));
  e.bindData(false);
  const RPNNativeCode* first = e.nativeCode();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(compileExpression(e, vstring("x * 3"), 0));
  e.bindData(false);
  ASSERT_TRUE(e.evaluatesNatively());
  const double x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false))->elements()[0];
  // Code left over from the first binding would give 2 * x here.
  EXPECT_DOUBLE_EQ(e.evaluateAt(0), 3 * x);
}

TEST_F(NativeCode, TheSettingTurnsGeneratedCodeOff) {
  SettingsScope settings;
  // Turned off before binding, so no code is generated at all, whereas compareEverywhere turns it
  // off afterwards and only changes which evaluator runs.
  globalSettings().nativeCodeExpressions = 0;
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("x * 2"), 0));
  e.bindData(false);
  EXPECT_EQ(e.nativeCode(), nullptr);
  EXPECT_FALSE(e.evaluatesNatively());
}

// The threaded drivers over generated code.
class NativeDrivers : public testing::ThreadErrorFixture {
 protected:
  static constexpr int32_t kObs = 50000;
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    x_ = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    y_ = series::constructNamed(vstring("Y"), true, true, serieskind::kNumeric);
    // Every 101st observation, starting with 0, is NA. The others run from 0.5 to 6.62, so log
    // always gets a positive argument.
    for (int32_t i = 0; i < kObs; ++i) x_->elements()[i] = i % 101 == 0 ? NA : 0.5 + (i % 613) * 0.01;
    // Four threads for the test; the pool that was installed before is kept so that TearDown can
    // put it back.
    previous_ = installThreadPool(std::make_unique<ThreadPool>(4, false));
  }
  void TearDown() override {
    (void)installThreadPool(std::move(previous_));
    ThreadErrorFixture::TearDown();
  }
  // Uses a new equation each time, so nothing compiled carries over. The bits are copied out
  // because the next run writes to the same series Y.
  std::vector<uint64_t> run(const char* text) {
    RPNequation e;
    e.runAssignment(vstring(text), nullptr);
    EXPECT_NE(e.nativeCode(), nullptr);
    std::vector<uint64_t> bits;
    for (int32_t i = 0; i < kObs; ++i) bits.push_back(std::bit_cast<uint64_t>(y_->elements()[i]));
    return bits;
  }
  TestPage page_{testing::undatedOf(kObs)};
  series* x_ = nullptr;
  series* y_ = nullptr;
  std::unique_ptr<ThreadPool> previous_;
};

TEST_F(NativeDrivers, PoolAndOneThreadAndInterpreterGiveTheSameSeries) {
  const char* formula = "y = log(x) * x(-1) + @movav(x, 12)";
  const std::vector<uint64_t> pooled = run(formula);
  threadErrorClear();
  // Takes the fixture's pool out for the serial and the interpreted run. It is held here and
  // reinstalled afterwards, so that TearDown finds the pool it expects to replace.
  std::unique_ptr<ThreadPool> pool = installThreadPool(nullptr);
  const std::vector<uint64_t> serial = run(formula);
  threadErrorClear();
  SettingsScope settings;
  // Must come before runAssignment, which compiles and binds; the missing native code checked
  // below shows that the interpreter did the work.
  globalSettings().nativeCodeExpressions = 0;
  RPNequation e;
  e.runAssignment(vstring(formula), nullptr);
  threadErrorClear();
  (void)installThreadPool(std::move(pool));
  EXPECT_EQ(e.nativeCode(), nullptr);
  std::vector<uint64_t> interpreted;
  for (int32_t i = 0; i < kObs; ++i) interpreted.push_back(std::bit_cast<uint64_t>(y_->elements()[i]));
  EXPECT_EQ(pooled, serial);
  EXPECT_EQ(serial, interpreted);
  const double* x = x_->elements();
  double window = 0;
  // An independent check that the three runs are not equally wrong. The window is x[489] to
  // x[500], which avoids the NAs at 404 and 505 and averages 5.445. The tolerance allows for sums
  // taken in another order.
  for (int32_t k = 0; k < 12; ++k) window += x[500 - k];
  EXPECT_NEAR(std::bit_cast<double>(serial[500]), std::log(x[500]) * x[499] + window / 12, 1e-12);
}

}  // namespace
}  // namespace tamrix
