// Questions about compiled code (linearity in the coefficients, lagged
// dependents, forecastability, date results, bare coefficients, stepping),
// the add-factor rewriting of model code, and the texts made from an
// expression.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/page_lookup.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestPage;

// Compiles short expressions against an undated page of six observations and checks what the
// resulting code reports about itself or is rewritten into. The page is built with the fixture
// object, so it already exists when SetUp puts X, Y and Z on it, and the compiled code reads those
// series. Tests that need code go through compile() first and then ask their questions; the text
// tests work on the text alone. The thread's pending error is shared by every step of a test, so a
// code left by one check has to be cleared before the next compile.
class CodeAnalysis : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    for (const char* name : {"X", "Y", "Z"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      // Element i holds i + 1, so a read at observation 2, counted from zero, gives 3 and its
      // first lag gives 2.
      for (int32_t i = 0; i < 6; ++i) s->elements()[i] = i + 1;
    }
    coefficient* c =
        dynamic_cast<coefficient*>(page_->coefficients());  // the page's own, as WFCREATE makes it
    ASSERT_NE(c, nullptr);
  }

  // The helper returns void because ASSERT_TRUE leaves it with a bare return. That ends the helper
  // only: the calling test runs on after a failed compile.
  void compile(RPNequation& e, const char* text, int32_t flags = 0) {
    ASSERT_TRUE(compileExpression(e, vstring(text), flags)) << text << " error " << currentThreadErrorCode();
  }

  TestPage page_{"u 6"};
};

TEST_F(CodeAnalysis, LinearityInTheCoefficients) {
  struct Case {
    const char* text;
    int32_t nonlinear;
  };
  // A product is linear as long as just one factor holds coefficients: (c(1) + x) * (y + x)
  // passes, while (c(1) + x) * (c(2) + x) contains c(1) * c(2). Division is linear with the
  // coefficient above the line and nonlinear with it below. @recode counts as nonlinear even
  // though its condition holds no coefficient.
  const Case cases[] = {
      {"c(1) + c(2) * x", 0},
      {"c(1) * c(2) * x", 1},
      {"exp(c(1) * x)", 1},
      {"x / c(1)", 1},
      {"c(1) / 2", 0},
      {"-c(1)", 0},
      {"c(1) - c(2) * x(-1)", 0},
      {"x ^ c(1)", 1},
      {"c(1) ^ 2", 1},
      {"x * 3 + 2", 0},
      {"@recode(x > 0, c(1), c(2))", 1},
      {"(c(1) + x) * (c(2) + x)", 1},
      {"(c(1) + x) * (y + x)", 0},
      {"c(1) * x + c(2) * y + c(3) * log(z)", 0},
      {"log(x) * c(1) - c(2) / (x + 1)", 0},
      {"log(x) * c(1) - (x + 1) / c(2)", 1},
  };
  for (const Case& c : cases) {
    // Optimising rewrites the code held in e, so both passes compile afresh and must reach the
    // same answer.
    for (const bool optimise : {false, true}) {
      RPNequation e;
      compile(e, c.text);
      if (optimise) {
        ASSERT_TRUE(e.optimiseCode());
      }
      EXPECT_EQ(e.isNonlinearInCoefficients(), c.nonlinear) << c.text << (optimise ? " optimised" : "");
    }
  }
  RPNequation e;
  compile(e, "c(1) * x");
  // c(1) * x is linear by itself, so the 1 expected here can come only from the pending error.
  threadErrorSet(66);
  EXPECT_EQ(e.isNonlinearInCoefficients(), 1) << "an error makes the answer nonlinear";
}

TEST_F(CodeAnalysis, LaggedDependentsAndTheirLargestLag) {
  struct Case {
    const char* text;
    int32_t lagged;
    int32_t maxLag;
  };
  // The lag is reported as a positive number and only the dependent counts: y(-3) next to x(-1)
  // gives 3. Reading y without a lag on the right is not a lagged dependent.
  const Case cases[] = {
      {"y = c(1) + c(2) * y(-3) + x(-1)", 1, 3},
      {"y = y(-1) + y(-2) + 1", 1, 2},
      {"y = x(-1) + z", 0, 0},
      {"y = y + x", 0, 0},
  };
  for (const Case& c : cases) {
    RPNequation e;
    // The flag makes the left side the target, which gives the two questions a dependent to look
    // for.
    compile(e, c.text, rpncompile::kHasTarget);
    EXPECT_EQ(e.hasLaggedDependent(), c.lagged) << c.text;
    EXPECT_EQ(e.maxDependentLag(), c.maxLag) << c.text;
  }
}

TEST_F(CodeAnalysis, ForecastabilityByFlag) {
  struct Case {
    int32_t flags;
    int32_t code;
  };
  // The rows with two flags fix the order of the checks: a lag that varies by observation is
  // reported before the group, and the group before the moving window.
  const Case cases[] = {
      {0, 0},
      {RPNequation::kObsSpecificLag | RPNequation::kObsSpecificGroup, 1784},
      {RPNequation::kObsSpecificGroup | RPNequation::kMovingWindowM, 1785},
      {RPNequation::kMovingWindowM, 1786},
  };
  for (const Case& c : cases) {
    RPNequation e;
    compile(e, "x + 1");
    // The flags are put on by hand after compiling x + 1, which keeps the answer independent of
    // the text.
    e.setFlags(c.flags);
    EXPECT_EQ(e.checkForecastable(), c.code);
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    // The check leaves its code pending as well as returning it, so it is cleared before the next
    // case compiles.
    threadErrorClear();
  }
  RPNequation e;
  compile(e, "x + 1");
  threadErrorSet(426);
  EXPECT_EQ(e.checkForecastable(), 0) << "a normalisation failure does not stop a forecast";
}

TEST_F(CodeAnalysis, DateResultsBareCoefficientsAndStepping) {
  struct Case {
    const char* text;
    int32_t date;
    int32_t bare;
  };
  const Case cases[] = {
      {"@date", 1, 0}, {"@date + 1", 0, 0}, {"@enddate", 1, 0}, {"@now", 1, 0},
      {"x", 0, 0},     {"c(2)", 0, 1},      {"c(2) + 1", 0, 0},
  };
  for (const Case& c : cases) {
    RPNequation e;
    compile(e, c.text);
    EXPECT_EQ(e.yieldsDateValue(), c.date) << c.text;
    EXPECT_EQ(e.isPlainScalarReference(), c.bare) << c.text;
  }

  RPNequation e;
  compile(e, "x + 1.5 * y");
  // The word positions below hold for exactly this listing, hence the ASSERT.
  ASSERT_EQ(dumpCode(e), "SERIES X, CONST 1.5, SERIES Y, MUL, ADD");
  std::vector<int32_t> starts;
  // The walk starts just past the five header words and stops at the -1 that follows END. SERIES
  // takes two words and CONST three, so the starts go 5, 7, 10, and the single-word MUL, ADD and
  // END follow at 12, 13 and 14.
  for (int32_t i = rpn::kCodeHeaderWords; i >= 0; i = e.nextInstruction(i)) starts.push_back(i);
  // SERIES and its slot, CONST and two words, SERIES, MUL, ADD, END.
  EXPECT_EQ(starts, (std::vector<int32_t>{5, 7, 10, 12, 13, 14}));
  EXPECT_EQ(e.endIndex(), 14);
  EXPECT_EQ(e.nextInstruction(-1), -1);
  EXPECT_EQ(e.nextInstruction(static_cast<int32_t>(e.codeWords().size())), -1);
  // The first argument is the index in the series list and the second the position to search from.
  // Y, member 1, is loaded at 10, so a search from 12 misses it; member 7 does not exist.
  EXPECT_EQ(e.findSeriesLoad(0, 5), 5);
  EXPECT_EQ(e.findSeriesLoad(1, 5), 10);
  EXPECT_EQ(e.findSeriesLoad(1, 12), -14) << "not found: minus the END position";
  EXPECT_EQ(e.findSeriesLoad(7, 5), -14);
}

TEST_F(CodeAnalysis, AddFactorsAroundEveryReadOfTheDependent) {
  RPNequation e;
  compile(e, "y + x * y(-1) + y");
  // With no dependent passed in, Y is the one treated as such. Its two current reads get the
  // inverse, the read of Y(-1) stays as it is, and the closing ADDFACTOR2 acts on the whole
  // result.
  e.insertAddFactors(nullptr, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(dumpCode(e),
            "SERIES Y, ADDFACTOR2_INV, SERIES X, SERIES Y(-1), MUL, ADD, SERIES Y, ADDFACTOR2_INV, ADD, "
            "ADDFACTOR2");
  // With a shift series the reads lose it and the result gains it: the
  // value is that of the plain formula plus the shift once.
  std::vector<double> shift{10, 20, 30, 40, 50, 60};
  e.bindData(false);
  e.setEvaluationMode(true);
  // At observation 2 the plain formula gives 3 + 3 * 2 + 3 = 12. The two current reads lose 30
  // apiece and the result gains 30, which makes -18.
  e.bindAddFactors(nullptr, shift.data(), nullptr, true);
  // y = x = 1..6: (3 - 30) + 3 * 2 + (3 - 30) + 30 at observation 2.
  EXPECT_EQ(e.evaluateAt(2), (3 - 30) + 3 * 2 + (3 - 30) + 30);

  RPNequation given;
  compile(given, "x + z");
  given.insertAddFactors(page_->findObject(vstring("Y"), 0, false), true);
  EXPECT_EQ(dumpCode(given), "SERIES X, SERIES Z, ADD")
      << "a given dependent that is not read, with the option";

  RPNequation lagged;
  compile(lagged, "y(-1) + x");
  // Y is read only at a lag here, so there is no current read to adjust and the call fails, naming
  // the series.
  lagged.insertAddFactors(nullptr, false);
  EXPECT_EQ(currentThreadErrorCode(), 1011);
  EXPECT_EQ(str(threadErrorRecord().subject), "Y");
  threadErrorClear();

  RPNequation flip;
  compile(flip, "y + x", rpncompile::kAddFactors);
  ASSERT_EQ(dumpCode(flip), "SERIES Y, SERIES X, ADD, ADDFACTOR");
  // The link must be set before the rewrite: it turns the ADDFACTOR already at the end into its
  // inverse, and no ADDFACTOR2 is appended.
  flip.setLinkedToItself(true);
  flip.insertAddFactors(nullptr, false);
  EXPECT_EQ(dumpCode(flip), "SERIES Y, ADDFACTOR2_INV, SERIES X, ADD, ADDFACTOR_INV");
}

TEST_F(CodeAnalysis, SubstitutedCoefficientTexts) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // @COEF(1) = 1.5, @COEF(2) = -2, @COEF(3) = NA, @COEF(4) = 1/3.
  const Case cases[] = {
      {"y = @coef(1) + @coef(2)*x", "y = 1.5 - 2*x"},
      {"y - @coef(2)", "y + 2"},
      {"y = @coef(3) + @coef(9)", "y = NA + 0"},
      {"@coef(4)", "0.333333333333333"},
      {"y = -@coef(1)", "y = - 1.5"},
      {"x>@coef(1) and y<@coef(2)", "x > 1.5 and y < -2"},
  };
  for (const Case& c : cases) {
    RPNequation e;
    e.setText(vstring(c.text));
    // Slots count from 0 and @coef from 1. Four values are stored, so @coef(9) has none and is
    // written as 0, while the stored NA is written as NA. A negative value merges with a plus or
    // minus before it, so y - @coef(2) becomes y + 2, but keeps its own sign after a comparison.
    e.storeParameterValue(0, 1.5);
    e.storeParameterValue(1, -2);
    e.storeParameterValue(2, NA);
    e.storeParameterValue(3, 1.0 / 3.0);
    EXPECT_EQ(e.parameterCount(), 4);
    EXPECT_EQ(str(e.substitutedText()), c.expected) << c.text;
  }
  RPNequation plain;
  plain.setText(vstring("y = @coef(1)"));
  EXPECT_EQ(str(plain.substitutedText()), "y = @coef(1)") << "without parameters the text is unchanged";
}

TEST_F(CodeAnalysis, OperatorSpacing) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The sign in 1e-5, the lag in x(-1), quoted text and <= are left alone. Runs of blanks shrink
  // to one, and a leading minus is spaced like a binary one.
  const Case cases[] = {
      {"x+y*z", "x + y * z"}, {"1e-5+x", "1e-5 + x"},       {"x(-1)/2", "x(-1) / 2"},
      {"a<=b", "a<=b"},       {"\"a+b\"+c", "\"a+b\" + c"}, {"x  +  y", "x + y"},
      {"-x", " - x"},         {"f(a,b)=1", "f(a , b) = 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(spaceOperators(vstring(c.text))), c.expected) << c.text;
}

TEST_F(CodeAnalysis, AliasesRewriteTheText) {
  RPNequation e;
  e.setText(vstring("x + foo(-1) and \"say \"\"foo\"\"\""));
  e.addAlias(vstring("foo"), vstring("bar2"));
  e.addAlias(vstring("zed"), vstring("foo"));
  // Names match without regard to case, so this second entry for foo is dropped and BAR2 stands.
  e.addAlias(vstring("FOO"), vstring("other"));
  EXPECT_EQ(str(e.aliasList()), "FOO BAR2 ZED FOO ") << "a written name is listed once";
  e.replacedText().assign("FOO");
  // Applying the list changes both texts, leaves the quoted foo untouched and empties the list.
  e.applyAliasList();
  EXPECT_EQ(str(e.text()), "x+BAR2(-1) AND \"say \"\"foo\"\"\"");
  EXPECT_EQ(str(e.replacedText()), "BAR2");
  EXPECT_TRUE(e.aliasList().isEmpty());
  EXPECT_EQ(str(e.textCopy()), str(e.text()));
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The type code of the page's object of that name, 199 for none.
int pageTypeOf(const char* name) {
  // The key is raised to upper case so that x and X ask the page for the same name.
  vstring key(name);
  key.upperCaseAll();
  const int32_t type = findObjectType(key, 0, false);
  return type != 0 ? type : 199;
}

TEST_F(CodeAnalysis, ObjectNamesTheTextRefersTo) {
  Scalar* scale = Scalar::constructWithValue(2.0).release();
  ASSERT_TRUE(scale->rename(vstring("SC"), true, true));
  MathSymbolTable context = MathSymbolTable::create(pageTypeOf, true);
  struct Case {
    const char* text;
    int32_t filter;
    bool bareNames;
    const char* names;
  };
  // A filter of 0 lets every type through. Names come out in sorted order, not in text order, and
  // q is dropped because the callback finds no object for it. A text that does not parse, such as
  // "x +", gives an empty list.
  const Case cases[] = {
      // A series, a lagged series, a scalar and a name that is no object.
      {"y(-1) + x*sc + q", 0, true, "sc x y"},
      {"y(-1) + x*sc + q", 0, false, "sc x y(-1)"},
      {"y(-1) + x*sc + q", typecode::kSeries, true, "x y"},
      {"y(-1) + x*sc + q", typecode::kScalar, false, "sc"},
      // The same series at two lags: once bare, twice as written.
      {"x + x(-2) + log(x(-1))", 0, true, "x"},
      {"x + x(-2) + log(x(-1))", 0, false, "x x(-1) x(-2)"},
      {"q * 2", 0, true, ""},
      {"x +", 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RPNequation e{vstring(c.text)};
    EXPECT_EQ(str(e.referencedObjectNames(c.filter, context.handle(), c.bareNames)), c.names);
  }
  RPNequation e{vstring("x + y")};
  // The same empty answer is expected for a valid text when an error is already pending.
  threadErrorSet(6);
  EXPECT_EQ(str(e.referencedObjectNames(0, context.handle(), true)), "");
}

}  // namespace
}  // namespace tamrix
