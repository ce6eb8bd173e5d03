// The interpreter over a small quarterly page and a small panel page: one
// table of formulas with their values and errors, evaluated from plain and
// from optimised code; NaN payloads, random replay, the string-slot limit,
// unknown opcodes and the optimiser's fusions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/tests/panel_page_support.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::TestPage;

// Evaluates single formulas at single observations and checks the value together with the error
// code it leaves. Most tests go through run, which compiles a text, optionally optimises the code,
// binds it to the data and returns both results as one Outcome with the thread's error cleared.
// Other tests work on the equation directly, overwriting instruction words, binding add factors or
// switching the random mode. The last ones compare a printed form of the optimised code with the
// expected instructions.
struct Outcome {
  double value = 0;
  int32_t error = 0;
};

class Interpreter : public testing::ThreadErrorFixture {
 protected:
  // Y holds a zero, an NA and a negative number at observations 1 to 3, which gives the formula
  // table its division by zero, its missing operands and its logarithms outside the domain.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    addSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
    addSeries("Y", {2, 0, NA, -1, 0.5, 3, 1, 4});
    addSeries("Z", {4, 3, 2, 1, 8, 7, 6, 5});
    coefficient* c =
        dynamic_cast<coefficient*>(page_->coefficients());  // the page's own, as WFCREATE makes it
    ASSERT_NE(c, nullptr);
    c->elements()[0] = 0.5;
    c->elements()[1] = -1.25;
  }

  series* addSeries(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
    return s;
  }

  // Compiles, optionally optimises, binds (checked mode) and evaluates at t.
  Outcome run(const std::string& text, int32_t t, bool optimise, bool checked = true) {
    RPNequation e;
    EXPECT_TRUE(compileExpression(e, vstring(text.c_str()), 0))
        << text << " error " << currentThreadErrorCode();
    // Clears whatever compilation left, so the code read after evaluateAt belongs to the
    // evaluation alone.
    threadErrorClear();
    // Optimising rewrites the instruction words, so it comes before the code is bound to the data.
    if (optimise) {
      EXPECT_TRUE(e.optimiseCode());
    }
    e.bindData(false);
    e.setEvaluationMode(checked);
    Outcome o;
    o.value = e.evaluateAt(t);
    // The code is taken before it is cleared, and clearing it lets the caller run the next formula
    // from a clean state.
    o.error = currentThreadErrorCode();
    threadErrorClear();
    return o;
  }

  TestPage page_{"q 1990q1 1991q4"};
};

struct Case {
  const char* text;
  // Counted from 0, while @obsnum in the formulas counts from 1: at t = 3 it gives 4. On this page
  // t = 5 is 1991q2, so @year + @quarter / 10 is 1991.2.
  int32_t t;
  double value;  // NA: expect NA
  int32_t error;
};

// Values by hand from the page: X = 1..8, Y = 2, 0, NA, -1, 0.5, 3, 1, 4,
// Z = 4, 3, 2, 1, 8, 7, 6, 5, C(1) = 0.5, C(2) = -1.25.
const Case kCases[] = {
    {"x + y * z", 0, 9, 0},
    {"c(1) + c(2) * x", 3, 0.5 - 1.25 * 4, 0},
    {"1 / 0", 0, NA, 66},
    {"x / y", 1, NA, 66},
    {"x / y", 2, NA, 0},
    {"@recode(x > 0, 5, 1 / 0)", 0, 5, 0},
    {"@recode(y, 1, 2)", 2, NA, 0},
    {"y = 1", 2, NA, 0},
    {"y = x", 0, 0, 0},
    {"(y > 0) and 0", 2, 0, 0},
    {"(y > 0) or 1", 2, 1, 0},
    {"(y > 0) and 1", 2, NA, 0},
    {"(y > 0) or 0", 2, NA, 0},
    {"not y", 1, 1, 0},
    {"@isna(y)", 2, 1, 0},
    {"@nan(y, 7)", 2, 7, 0},
    {"@round(-2.5)", 0, -3, 0},
    {"@round(2.5)", 0, 3, 0},
    {"@round(-0.4)", 0, 0, 0},
    {"1e308 * 10", 0, NA, 60},
    {"log(y)", 3, NA, 64},
    {"log(y)", 1, NA, 64},
    {"sqr(y)", 3, NA, 67},
    {"@logx(8, 2)", 0, 3, 0},
    {"@logx(8, 1)", 0, NA, 194},
    {"@logx(-8, 2)", 0, NA, 64},
    {"x(-1)", 0, NA, 0},
    {"x(-1)", 1, 1, 0},
    {"x(2)", 6, NA, 0},
    {"x(2)", 5, 8, 0},
    {"log(x / z)", 4, std::log(5.0 / 8.0), 0},
    {"log(x) - log(z)", 4, std::log(5.0) - std::log(8.0), 0},
    {"z + x * y", 4, 8 + 2.5, 0},
    {"-2 * x + x / z", 4, -10 + 5.0 / 8.0, 0},
    {"c(1) + (x + 1) * (y + 1)", 4, 0.5 + 6 * 1.5, 0},
    {"x * y + z * x", 4, 2.5 + 40, 0},
    {"x ^ 2", 2, 9, 0},
    {"@abs(y) + @floor(-1.5) + @ceiling(1.2)", 3, 1 - 2 + 2, 0},
    {"@cnorm(0)", 0, 0.5, 0},
    {"@erf(-x) + @erf(x)", 0, 0, 0},
    {"@erfc(-1) + @erfc(1)", 0, 2, 0},
    {"@cbvnorm(0, 0, 0)", 0, 0.25, 0},
    {"@cbvnorm(0, 0, 1)", 0, NA, 0},
    {"@cbvnorm(0, 0, -1)", 0, NA, 0},
    {"@mod(7, 3) + @mod(-7, 3)", 0, 0, 0},
    {"@len(\"abcde\")", 0, 5, 0},
    // A comparison with the literal "" is the NA-aware one; other comparisons
    // with an empty text are NA.
    {"@left(\"abc\", 0) = \"\"", 0, 1, 0},
    {"\"a\" < @left(\"abc\", 0)", 0, NA, 0},
    {"\"a\" = @left(\"abc\", 1)", 0, 1, 0},
    {"@len(@left(\"abc\", 0)) + @len(@left(\"abc\", y))", 2, 0, 0},
    {"@mid(\"abcdef\", 3) = \"cdef\"", 0, 1, 0},
    {"@asc(@chr(233))", 0, -23, 0},
    {"@len(@chr(256)) + @len(@chr(0))", 0, 0, 0},
    {"@chr(65) = \"A\"", 0, 1, 0},
    {"@word(\"one two three\", 2) = \"two\"", 0, 1, 0},
    {"@wcount(\"one two three\")", 0, 3, 0},
    {"@instr(\"abcabc\", \"c\", 2)", 0, 6, 0},
    {"@upper(\"ab\") + @lower(\"CD\") = \"ABcd\"", 0, 1, 0},
    {"@trim(\"  ab \") = \"ab\"", 0, 1, 0},
    {"\"b\" > \"a\"", 0, 1, 0},
    {"@val(\"2.5\") * 2", 0, 5, 0},
    {"@isna(@val(\"abc\"))", 0, 1, 0},
    // With a format the text is read by it: grouping, decimal comma, parentheses.
    {"@val(\"1,234,567.5\", \"t.2\")", 0, 1234567.5, 0},
    {"@isna(@val(\"1,234,567.5\", \"f.2\"))", 0, 1, 0},
    {"@val(\"1.234,25\", \"t..2\")", 0, 1234.25, 0},
    {"@val(\"(12.5)\", \"f(.1)\")", 0, -12.5, 0},
    {"@val(@str(-9876.125, \"ft.3\"), \"ft.3\")", 0, -9876.125, 0},
    {"@val(\"12\", \"q\")", 0, NA, 1082},
    {"@dateadd(@dateval(\"2020-01-31\"), 1, \"m\") = @dateval(\"2020-02-29\")", 0, 1, 0},
    {"@datediff(@dateval(\"2021-03-01\"), @dateval(\"2020-03-01\"), \"d\")", 0, 365, 0},
    {"@datefloor(@dateval(\"2020-05-17\"), \"q\") = @dateval(\"2020-04-01\")", 0, 1, 0},
    {"@dateadd(@dateval(\"2020-01-31\"), 1, \"zz\")", 0, NA, 1083},
    {"@year + @quarter / 10", 5, 1991.2, 0},
    {"@trend", 3, 3, 0},
    {"@obsnum", 3, 4, 0},
};

TEST_F(Interpreter, TableOfFormulasOnTheDatedPage) {
  // Several rows fix how missing values travel. With Y missing, "(y > 0) and 0" is 0 and "(y > 0)
  // or 1" is 1, because the other operand decides; with 1 and 0 swapped the result is NA. An NA
  // operand alone sets no error. The untaken 1 / 0 inside @recode leaves none either.
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.t));
    const Outcome plain = run(c.text, c.t, false);
    if (isNA(c.value)) {
      EXPECT_TRUE(isNA(plain.value)) << plain.value;
    } else {
      EXPECT_NEAR(plain.value, c.value, 1e-12);
    }
    EXPECT_EQ(plain.error, c.error);
    // The optimised code gives the same bits and the same error.
    const Outcome fused = run(c.text, c.t, true);
    // Bits are compared, not values, so an NA must carry the same payload, and a fused instruction
    // may not round differently from the separate steps it replaces.
    EXPECT_EQ(std::bit_cast<uint64_t>(fused.value), std::bit_cast<uint64_t>(plain.value));
    EXPECT_EQ(fused.error, plain.error);
  }
}

TEST_F(Interpreter, BadDateUnitNamesTheTextInQuotes) {
  RPNequation e;
  // The unit is an ordinary text argument, so a bad one passes compilation and is found only when
  // the function runs.
  ASSERT_TRUE(compileExpression(e, vstring("@datefloor(x, \"fortnightish\")"), 0));
  e.bindData(false);
  EXPECT_TRUE(isNA(e.evaluateAt(0)));
  EXPECT_EQ(currentThreadErrorCode(), 1083);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "'fortnightish'");
}

TEST_F(Interpreter, TwentyFiveLiveStringsOverflowTheSlots) {
  // "a" + ("a" + ( ... )): every literal is alive before the first join.
  auto nested = [](int32_t n) {
    std::string text = "\"a\"";
    // Each round puts one more literal on the left of the join, which must wait until everything
    // in the parentheses is done. With n = 3 the text is "a" + ("a" + ("a")), and three strings
    // are held at once.
    for (int32_t i = 1; i < n; ++i) text = "\"a\" + (" + text + ")";
    return "@len(" + text + ")";
  };
  // 24 strings just fit, and the joined text has length 24. One more gives NA and code 2118.
  const Outcome fits = run(nested(24), 0, false);
  EXPECT_EQ(fits.value, 24);
  EXPECT_EQ(fits.error, 0);
  const Outcome overflow = run(nested(25), 0, false);
  EXPECT_TRUE(isNA(overflow.value));
  EXPECT_EQ(overflow.error, 2118);
}

TEST_F(Interpreter, ErrorPayloadsSurviveArithmeticFunctionsAndCopies) {
  threadErrorSet(66);
  // Packs the current error code into the bits of an NA, so the reason for a missing value can
  // travel with it through the series.
  const double carried = nanFromThreadError();
  threadErrorClear();
  auto* x = dynamic_cast<series*>(page_->findObject(vstring("X"), 0, false));
  x->elements()[2] = carried;
  for (const char* text : {"x", "x + 1", "2 * x", "1 + x * 3", "log(x)", "@cnorm(x)", "@fact(x)", "-x"}) {
    SCOPED_TRACE(text);
    const Outcome o = run(text, 2, false);
    ASSERT_TRUE(isNA(o.value));
    // Reading a value that is already NA is no new failure, so the thread's code stays 0 while the
    // payload still yields 66.
    EXPECT_EQ(o.error, 0);
    EXPECT_EQ(threadErrorFromNaNPayload(o.value), 66);
    threadErrorClear();
  }
}

TEST_F(Interpreter, UnknownOpcodeIsInternalError) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("x + 1"), 0));
  int32_t* words = e.codeBuffer();
  // The first word is the position of the end instruction, so the word before it is the last
  // operation. Addition takes no operands, which makes it safe to address this way.
  ASSERT_EQ(words[words[0] - 1], rpn::op::kAdd);
  words[words[0] - 1] = rpn::op::kLag;  // a compile-time token left in code
  e.bindData(false);
  // The interpreter must stop at the foreign opcode with NA and 500, even though the operands
  // before it were fine.
  EXPECT_TRUE(isNA(e.evaluateAt(0)));
  EXPECT_EQ(currentThreadErrorCode(), 500);
}

TEST_F(Interpreter, AddFactorsApplyTheLevelTheShiftAndTheConstant) {
  // -(-x) gives SERIES X, NEG, NEG; the two NEG become add-factor instructions.
  auto withAddFactors = [](RPNequation& e, int32_t first, int32_t second) {
    // The double negation is only a way to get two neighbouring one-word instructions at the end
    // of the code, which can be replaced without moving anything.
    ASSERT_TRUE(compileExpression(e, vstring("-(-x)"), 0));
    int32_t* words = e.codeBuffer();
    ASSERT_EQ(words[words[0] - 1], rpn::op::kNeg);
    words[words[0] - 2] = first;
    words[words[0] - 1] = second;
  };
  double level[8] = {10, 20, NA, 40, 50, 60, 70, 80};
  double shift[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  double constant = 0.5;
  // The plain pair adds level and constant: 1 + 10 + 0.5 at observation 0. A missing level adds
  // nothing, giving 3 + 0.5, and with on set to false the level is left out but the constant still
  // applies. The inverse pair subtracts, the shift included: 4 - 40 - 0.5 - 4.
  struct AddCase {
    int32_t first, second;
    bool optimise, on;
    double* shiftSeries;
    int32_t t;
    double value;
  };
  using namespace rpn::op;
  const AddCase cases[] = {
      {kAddFactor, kAddFactor2, false, true, nullptr, 0, 1 + 10 + 0.5},
      {kAddFactor, kAddFactor2, true, true, nullptr, 0, 1 + 10 + 0.5},
      {kAddFactor, kAddFactor2, false, true, nullptr, 2, 3 + 0.5},
      {kAddFactor, kAddFactor2, true, false, nullptr, 1, 2 + 0.5},
      {kAddFactorInv, kAddFactor2Inv, false, true, shift, 3, 4 - 40 - 0.5 - 4},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " " << c.second << " at " << c.t);
    RPNequation e;
    withAddFactors(e, c.first, c.second);
    if (c.optimise) {
      ASSERT_TRUE(e.optimiseCode());
      // The optimiser joins the neighbouring pair into one instruction, which must give the same
      // sums as the two apart.
      EXPECT_EQ(dumpCode(e), "SERIES X, ADDFACTOR_BOTH");
    }
    e.bindData(false);
    // Level, shift and constant are passed by address, so they are declared outside the loop and
    // outlive the equation that uses them.
    e.bindAddFactors(level, c.shiftSeries, &constant, c.on);
    EXPECT_EQ(e.evaluateAt(c.t), c.value);
  }
}

TEST_F(Interpreter, RandomDrawsAreRecordedAndReplayedInOrder) {
  // A set seed makes the draws the same in each run of the test, including the later check that a
  // fresh draw differs.
  currentRandomGenerator().seed(12345);
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("rnd + 1000 * nrnd"), 0));
  e.bindData(false);
  e.setRandomMode(1);
  const double recorded = e.evaluateAt(0);
  // The cache keeps the draws in the order the formula asks for them: rnd first, then nrnd.
  const double first = e.randomCacheAt(0);
  const double second = e.randomCacheAt(1);
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 1.0);
  EXPECT_EQ(recorded, first + 1000 * second);
  e.setRandomMode(0);
  // Mode 0 takes both draws from the record. The formula reads no series, so the result is the
  // same at each observation.
  for (int32_t t = 0; t < 3; ++t) EXPECT_EQ(e.evaluateAt(t), recorded);
  e.setRandomMode(-1);
  EXPECT_NE(e.evaluateAt(0), recorded);
  EXPECT_EQ(e.randomCacheAt(0), first) << "fresh draws leave the record alone";
}

TEST_F(Interpreter, LagsStayInsideTheCrossSectionOnAPanelPage) {
  TestPage panelPage{"u 7"};
  // Cross-section 0 holds observations 0-2, cross-section 1 observations 3-6.
  testing::structureAsCrossSections(panelPage, {3, 4});
  // A fatal failure inside the helper ends only the helper, so the test has to look for it and
  // leave by itself.
  if (HasFatalFailure()) return;
  // Made after the panel page, with one value for each of its seven observations.
  addSeries("W", {10, 11, 12, 20, 21, 22, 23});

  struct PanelCase {
    const char* text;
    int32_t t;
    double value;
  };
  // At observation 3 the element before belongs to the other cross-section, so w(-1) is NA and not
  // 12; at 4 it is 20. Cross-sections count from 1, while @obsnum runs on through the page, so
  // observation 5 gives 6 and not a position within its section.
  for (const PanelCase& c : {PanelCase{"w(-1)", 3, NA}, PanelCase{"w(-1)", 4, 20}, PanelCase{"w(1)", 2, NA},
                             PanelCase{"w(1)", 1, 12}, PanelCase{"w - w(-1)", 0, NA},
                             PanelCase{"@crossid", 5, 2}, PanelCase{"@obsnum", 5, 6}}) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.t));
    const Outcome o = run(c.text, c.t, false);
    if (isNA(c.value)) {
      EXPECT_TRUE(isNA(o.value));
    } else {
      EXPECT_EQ(o.value, c.value);
    }
    EXPECT_EQ(o.error, 0);
  }
}

TEST_F(Interpreter, OptimiserFusesLongestPatternsFirst) {
  struct Fusion {
    const char* text;
    const char* code;
  };
  const Fusion fusions[] = {
      {"z + x * y", "SERIES Z, SERIES X, SERIES_MULADD Y"},
      {"c(1) + c(2) * x", "COEF C(1), COEF_SERIES_MULADD C(2) X"},
      {"log(x / z)", "SERIES_LOGRATIO X Z"},
      {"log(x) - log(z)", "SERIES_LOGDIFF X Z"},
      {"log(x) * 2", "SERIES_LOG X, CONST_MUL 2"},
      {"1 + x * 3", "CONST 1, SERIES X, CONST_MUL 3, ADD"},
      {"-2 + x / z", "CONST -2, SERIES X, SERIES_DIV Z, ADD"},
      {"x * y + z * x", "SERIES X, SERIES_MUL Y, SERIES Z, SERIES_MULADD X"},
      {"c(1) + (x + 1) * (y + 1)", "COEF C(1), SERIES X, CONST 1, ADD, SERIES Y, CONST 1, ADD, MULADD"},
      {"(1 + 2) * 3", "CONST 1, CONST 2, ADD, CONST_MUL 3"},
  };
  for (const Fusion& f : fusions) {
    SCOPED_TRACE(f.text);
    RPNequation e;
    ASSERT_TRUE(compileExpression(e, vstring(f.text), 0));
    // Both header words are copied out before optimising, because optimiseCode changes them. The
    // first is the position of the end instruction, the second the total number of words.
    const int32_t end = e.codeWords()[0];
    const int32_t total = e.codeWords()[1];
    const std::string before = dumpCode(e);
    ASSERT_TRUE(e.optimiseCode());
    // A multiplication by a constant is fused on its own, so "1 + x * 3" keeps a separate ADD and
    // gets no multiply-add. Nor are constants worked out in advance: "(1 + 2) * 3" still adds at
    // run time.
    EXPECT_EQ(dumpCode(e), f.code) << "from " << before;
    const std::span<const int32_t> w = e.codeWords();
    // Whatever lies behind the end instruction keeps its size and only moves forward, so the
    // position and the total must drop by the same amount.
    EXPECT_EQ(total - w[1], end - w[0]) << "both header words shrink by the words saved";
    EXPECT_EQ(w[static_cast<size_t>(w[0])], rpn::op::kEnd);
  }
}

TEST_F(Interpreter, OptimiserKeepsTheTargetAndLocalSlots) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("y = c(1) + c(2) * x"), rpncompile::kHasTarget));
  ASSERT_TRUE(e.optimiseCode());
  EXPECT_EQ(dumpCode(e), "COEF C(1), COEF_SERIES_MULADD C(2) X -> SERIES Y");
  const std::span<const int32_t> w = e.codeWords();
  // The target sits behind the end instruction: one word for the end, then two for the series
  // reference, so the total is three more than the end's position. Fusing the expression must move
  // this tail along with the end.
  EXPECT_EQ(w[1], w[0] + 3);
  EXPECT_EQ(w[static_cast<size_t>(w[0]) + 1], rpn::op::kSeries);
}

}  // namespace
}  // namespace tamrix
