// The expression compiler over a small quarterly page: code listings written
// by hand from the instruction set, every compile error of its table, the
// type check, normalised and implicit equations, locals, and the tables the
// compiled expression keeps.
#include "lang/rpn/rpn_compiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/string/string_object.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/specification_compiler.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using rpncompile::kHasTarget;
using rpncompile::kImplicit;
using rpncompile::kNormalise;
using testing::TestPage;

// Compiles expressions over a page of eight quarters and compares the code, or the error code,
// with listings worked out by hand. SetUp fills the page with one object of each kind the
// expressions name, and their values reappear as constants in the listings. Tests that need just
// the listing go through compiled(), which also clears the pending error; the others keep the
// RPNequation so that they can look at its words, tables or error details. Names are looked up on
// the active page, so a test that opens a second page compiles against that one from then on.
class CompilerTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    for (const char* name : {"X", "Y", "Z"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      for (int32_t i = 0; i < 8; ++i) s->elements()[i] = i + 1.0;
    }
    ASSERT_NE(page_->coefficients(), nullptr);  // C, as WFCREATE makes it
    auto* sc = new Scalar(2.5);
    ASSERT_TRUE(sc->rename(vstring("SC"), true, true));
    Vector* v = Vector::constructNamed(vstring("V"), 3, true, true, true, true);
    ASSERT_NE(v, nullptr);
    // Elements count from 0, so this is v(2), the 7 in the listings.
    v->elements()[1] = 7.0;
    Matrix* m = Matrix::constructNamed(vstring("M"), 2, 2, true, true, true);
    ASSERT_NE(m, nullptr);
    // The matrix is stored column by column: with two rows, row 1 of column 2 sits at 1 * 2 + 0 =
    // 2.
    m->elements()[2] = 9.0;  // row 1, column 2
    auto* s = new StringObj(vstring("hello"));
    ASSERT_TRUE(s->rename(vstring("S"), true, true));
  }

  // The listing of the compiled text, or "error N" with the pending code.
  std::string compiled(const char* text, int32_t flags = 0, const RPNCompileOptions& options = {}) {
    RPNequation e;
    const bool ok = compileExpression(e, vstring(text), flags, nullptr, options);
    // The code is read and then cleared before returning, so a failing case cannot disturb the
    // next one in a table.
    const int32_t code = currentThreadErrorCode();
    threadErrorClear();
    // Both signs of failure count: a compile that returns true but leaves a code pending is
    // reported as an error too.
    if (!ok || code != 0) return "error " + std::to_string(code);
    return dumpCode(e);
  }

  TestPage page_{"q 1990q1 1991q4"};
};

TEST_F(CompilerTest, AssignmentCodeBlock) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("y = c(1) + c(2)*log(x(-1))"), kHasTarget));
  EXPECT_EQ(dumpCode(e), "COEF C(1), COEF C(2), SERIES X(-1), LOG, MUL, ADD -> SERIES Y");
  const std::span<const int32_t> w = e.codeWords();
  // Header, 2 + 2 + 2 + 1 + 1 + 1 instruction words, END, trailer.
  ASSERT_EQ(w.size(), 5u + 9u + 3u);
  // Word 0 is the position of END, 5 header words + 9 instruction words = 14. Word 1 is the length
  // of the whole block, 14 + 3 = 17. The two words after END name the kind of target and its index
  // in the series list.
  EXPECT_EQ(w[0], 14);
  EXPECT_EQ(w[1], 17);
  EXPECT_EQ(w[2] | w[3] | w[4], 0);
  EXPECT_EQ(w[14], rpn::op::kEnd);
  EXPECT_EQ(w[15], rpn::op::kSeries);
  EXPECT_EQ(w[16], 0) << "the target is member 0";
  // The target takes the first place in the series list although the listing shows it last.
  EXPECT_EQ(e.seriesList().memberAt(0).name.view(), "Y");
  EXPECT_EQ(e.leftSeries(), page_->findObject(vstring("Y"), 0, false));
  EXPECT_EQ(e.dependentObject(), e.leftSeries());
  EXPECT_EQ(e.scalarRefs().size(), 2u);

  RPNequation plain;
  ASSERT_TRUE(compileExpression(plain, vstring("x + 1"), 0));
  const std::span<const int32_t> p = plain.codeWords();
  EXPECT_EQ(p[1], p[0] + 3) << "no target: END, 0, 0";
  // The trailer is found through word 0, since the position of END moves with the length of the
  // code.
  EXPECT_EQ(p[static_cast<size_t>(p[0]) + 1], 0);
  EXPECT_EQ(p[static_cast<size_t>(p[0]) + 2], 0);
  EXPECT_EQ(plain.targetData(), nullptr);
}

TEST_F(CompilerTest, FormulaListings) {
  struct Case {
    const char* text;
    const char* code;
  };
  // AND and OR share one rank and run left to right, so x or y and z means (x or y) and z. Powers
  // also group from the left, and a leading minus applies after the power: -2^2 is -4. Comparing
  // with NA or with an empty string selects the NA forms of EQ and NE. Scalars and single elements
  // of V and M are compiled in as constants, whereas C stays a COEF load. The page starts in
  // 1990Q1, two quarters before 1990Q3, which gives TREND its -2.
  const Case cases[] = {
      {"x or y and z", "SERIES X, SERIES Y, OR, SERIES Z, AND"},
      {"x = y and z = x", "SERIES X, SERIES Y, EQ, SERIES Z, SERIES X, EQ, AND"},
      {"-2^2", "CONST 2, CONST 2, POW, NEG"},
      {"x^-y", "SERIES X, SERIES Y, NEG, POW"},
      {"x^y^z", "SERIES X, SERIES Y, POW, SERIES Z, POW"},
      {"x - y - z", "SERIES X, SERIES Y, SUB, SERIES Z, SUB"},
      {"+x * (y + 1.5D-1)", "SERIES X, SERIES Y, CONST 0.15, ADD, MUL"},
      {"x <= 1 or x = > 2 or x >< 3",
       "SERIES X, CONST 1, LE, SERIES X, CONST 2, GE, OR, SERIES X, CONST 3, NE, OR"},
      {"x = na", "SERIES X, CONST NA, EQNA"},
      {"x <> NA", "SERIES X, CONST NA, NEQNA"},
      {"\"a\" = \"\"", "STRING \"a\", STRING \"\", EQNA_STR"},
      {"\"a\" + \"b\" < s", "STRING \"a\", STRING \"b\", CONCAT, STRING \"hello\", LT_STR"},
      {"@makedate(x, \"yyyy\")", "SERIES X, STRING \"yyyy\", MAKEDATE"},
      {"@makedate(x, y, \"yyyy mm\")", "SERIES X, SERIES Y, STRING \"yyyy mm\", MAKEDATE3"},
      {"@iif(x > 1, x, @sqrt(y))", "SERIES X, CONST 1, GT, SERIES X, SERIES Y, SQR, RECODE"},
      {"@str(x, \"f.2\")", "SERIES X, STRING \"f.2\", STR2"},
      {"sc + v(2) + m(1, 2)", "CONST 2.5, CONST 7, ADD, CONST 9, ADD"},
      {"x(+1) * c(3) / y(-2)", "SERIES X(1), COEF C(3), MUL, SERIES Y(-2), DIV"},
      {"@obsnum(-1) + @seas(2) + @year", "OBSNUM 0, SEAS 2 0, ADD, YEAR 0, ADD"},
      {"x(@obsnum - 1)", "SERIESREF X, OBSNUM 1, CONST 1, SUB, SERIES_AT"},
      {"@rnd + nrnd + @rnorm + @rlaplace", "RND, NRND, ADD, NRND, ADD, RLAPLACE, ADD"},
      {"unknown + 1", "SERIES UNKNOWN, CONST 1, ADD"},
      {"@trend(1990Q3) + @trendc", "TREND -2 0, TRENDC 0 0, ADD"},
  };
  for (const Case& c : cases) EXPECT_EQ(compiled(c.text), c.code) << c.text;
}

TEST_F(CompilerTest, EveryCompileError) {
  // The two strings sit on either side of the nesting limit: 29 open parentheses compile and 30
  // give error 12.
  const std::string nested29 = std::string(29, '(') + "x" + std::string(29, ')');
  const std::string nested30 = std::string(30, '(') + "x" + std::string(30, ')');
  // The interpreter's 256 value-stack slots: each "^-x" leaves one more value waiting.
  std::string deep = "x";
  // A minus takes in the power after it, so x^-x^-x reads as x^-(x^-x) and no POW can run until
  // the last x is loaded. With 300 repeats that is 301 values, more than the 256 slots.
  for (int32_t i = 0; i < 300; ++i) deep += "^-x";
  struct Case {
    std::string text;
    int32_t flags;
    int32_t error;
  };
  // An error of 0 means the text must compile. Several rows come in pairs around a limit: four
  // random draws pass and a fifth, @rchisq, gives 1781; eight locals pass and a ninth gives 467.
  // The code can also depend on the flags, as with the string result that is refused only because
  // y is a series target.
  const Case cases[] = {
      {nested29, 0, 0},
      {nested30, 0, 12},
      {deep, 0, 12},
      {"y =", kHasTarget, 14},
      {"sc = 1", kHasTarget, 14},
      {"y x", kHasTarget, 14},
      {"x +", 0, 14},
      {"x y", 0, 14},
      {"x)", 0, 14},
      {"(x, y)", 0, 14},
      {"x * * y", 0, 14},
      {"(x", 0, 23},
      {"@abs(x", 0, 23},
      {"rnd + rnd + rnd + rnd", 0, 0},
      {"rnd + rnd + rnd + rnd + @rchisq(2)", 0, 1781},
      {"log(x, y)", 0, 863},
      {"log x", 0, 863},
      {"@makedate(x)", 0, 863},
      {"@foo(x)", 0, 452},
      {"@mean()", 0, 863},
      {"@wlookup(s)", 0, 2117},
      {"v(1, 2)", 0, 428},
      {"sc(1)", 0, 428},
      {"m(1)", 0, 428},
      {"c()", 0, 428},
      {"x(1, 2)", 0, 428},
      {"c(752)", 0, 132},  // one past the built-in C
      {"nobody.@x", 0, 6},
      {"[ar(1)", 0, 701},
      {"x + ]", 0, 701},
      {"y = \"abc\"", kHasTarget, 861},
      {"\"a\" + 1", 0, 858},
      {"-\"a\"", 0, 858},
      {"@left(1, 2)", 0, 857},
      {"@chr(\"a\")", 0, 859},
      {"@iif(x, \"a\", 1)", 0, 862},
      {"a1 = 1 -> a2 = 2 -> a3 = 3 -> a4 = 4 -> a5 = 5 -> a6 = 6 -> a7 = 7 -> a8 = 8 -> a1", 0, 0},
      {"a1 = 1 -> a2 = 2 -> a3 = 3 -> a4 = 4 -> a5 = 5 -> a6 = 6 -> a7 = 7 -> a8 = 8 -> a9 = 9 -> a1", 0,
       467},
  };
  for (const Case& c : cases) {
    const std::string result = compiled(c.text.c_str(), c.flags);
    // rfind with position 0 matches only at the very start, so npos means that the result is a
    // listing and not "error N".
    if (c.error == 0) {
      EXPECT_EQ(result.rfind("error", 0), std::string::npos) << c.text << ": " << result;
    } else {
      EXPECT_EQ(result, "error " + std::to_string(c.error)) << c.text;
    }
  }
}

TEST_F(CompilerTest, CallerSwitchesAndPageKinds) {
  RPNCompileOptions strict;
  // The same lag compiles under the default options, as the listings above show, so the error
  // comes from this switch alone.
  strict.allowObsSpecificLags = false;
  EXPECT_EQ(compiled("x(@obsnum)", 0, strict), "error 1771");
  strict.allowMovingWindowM = false;
  EXPECT_EQ(compiled("@mav(x, 3)", 0, strict), "error 1783");

  // Date parts and seasons need a dated quarterly or monthly page.
  testing::TestPage undated{"u 10"};  // the active page from here on
  // @year compiles on the quarterly fixture page; here there are no dates to take the year from.
  EXPECT_EQ(compiled("@year"), "error 473");
  EXPECT_EQ(compiled("@seas(1)"), "error 35");
  EXPECT_EQ(compiled("@date + @trend"), "DATE 0, OBSNUM 0, ADD")
      << "TREND counts observations on undated pages";
}

TEST_F(CompilerTest, ParametersAndMembers) {
  RPNCompileOptions options;
  // The chosen name turns @p(n) into a parameter reference. The operand in the code counts from 0,
  // so @p(3) is PARAM 2.
  options.parameterName = vstring("P");
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("@p(1) + @p(3, 0.5) * x"), 0, nullptr, options));
  EXPECT_EQ(dumpCode(e), "PARAM 0, PARAM 2, SERIES X, MUL, ADD");
  ASSERT_NE(e.parameterVector(), nullptr);
  // The count follows the highest index used, so @p(1) and @p(3) make three slots even though
  // @p(2) is not mentioned. A slot starts as NA unless a second argument supplies a value, as 0.5
  // does for the third.
  EXPECT_EQ(e.parameterCount(), 3);
  EXPECT_TRUE(isNA(e.parameterVector()->elements()[0]));
  EXPECT_EQ(e.parameterVector()->elements()[2], 0.5);
  // A parameter needs an index, and indexes start at 1.
  EXPECT_EQ(compiled("@p", 0, options), "error 112");
  EXPECT_EQ(compiled("@p(0)", 0, options), "error 132");
}

TEST_F(CompilerTest, LocalsAreStoredAndRead) {
  // Locals get their slots in order of assignment, a in 0 and b in 1, and the last part gives the
  // value. With x = 3, a is 6, b is 7 and the result is 13.
  EXPECT_EQ(
      compiled("a = x*2 -> b = a + 1 -> a + b"),
      "SERIES X, CONST 2, MUL, STORE_LOCAL 0, LOCAL 0, CONST 1, ADD, STORE_LOCAL 1, LOCAL 0, LOCAL 1, ADD");
}

TEST_F(CompilerTest, TargetKindFromTheResult) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("\"a\" + s"), rpncompile::kResultSetsTarget));
  EXPECT_EQ(e.targetKind(), rpn::op::kAlpha);
  // The kind is also written into the first trailer word, right after END, and the two must agree.
  EXPECT_EQ(e.codeWords()[static_cast<size_t>(e.codeWords()[0]) + 1], rpn::op::kAlpha);
  // The same object is compiled again, which shows that the string kind from the first text does
  // not linger.
  ASSERT_TRUE(compileExpression(e, vstring("x + 1"), rpncompile::kResultSetsTarget));
  EXPECT_EQ(e.targetKind(), rpn::op::kSeries);
}

TEST_F(CompilerTest, NormalisedEquations) {
  struct Case {
    const char* text;
    const char* code;
  };
  // Solved by hand: log(y) = x gives y = exp(x), 2 - y = x gives y = -(x - 2),
  // y^2 = x gives y = x^(1/2), 2^y = x gives y = log(x)/log(2), log10(y) = x
  // gives y = 10^x, 2/y = z gives y = 1/(z/2); in x/y = z the first series, x, is solved for.
  const Case cases[] = {
      {"log(y) = x", "SERIES X, EXP -> SERIES Y"},
      {"2 - y = x", "SERIES X, CONST 2, SUB, NEG -> SERIES Y"},
      {"y^2 = x", "SERIES X, CONST 2, INV, POW -> SERIES Y"},
      {"2^y = x", "SERIES X, CONST 2, LOGX2 -> SERIES Y"},
      {"@log10(y) = x", "SERIES X, CONST 10, RPOW -> SERIES Y"},
      {"2 / y = z", "SERIES Z, CONST 2, DIV, INV -> SERIES Y"},
      {"x / y = z", "SERIES Z, SERIES Y, MUL -> SERIES X"},
      {"log(y(-1))*2 + z = x", "SERIES X, SERIES Z, SUB, CONST 2, DIV, EXP -> SERIES Y(-1)"},
      {"y = x + 1", "SERIES X, CONST 1, ADD -> SERIES Y"},
  };
  // The operations around y are undone from the outside in and applied to the right side. For
  // log(y(-1))*2 + z = x with x = 10 and z = 4, that gives 10 - 4 = 6, then 6 / 2 = 3, then
  // exp(3).
  for (const Case& c : cases) EXPECT_EQ(compiled(c.text, kNormalise), c.code) << c.text;

  // This case bypasses compiled() because the helper clears the error record before its detail
  // could be read.
  RPNequation e;
  EXPECT_FALSE(compileExpression(e, vstring("y + y = x"), kNormalise));
  EXPECT_THAT(0, HasPendingError(426));
  EXPECT_EQ(threadErrorRecord().detail.view(),
            "for Y because it appears more than once to the left of equal sign.");
  threadErrorClear();
  // An absolute value has no single inverse, since 2 and -2 share the same one, so y cannot be
  // isolated.
  EXPECT_EQ(compiled("@abs(y) = x", kNormalise), "error 426");
}

TEST_F(CompilerTest, ModelEquationsNormaliseOrKeepTheResidualForm) {
  struct Case {
    const char* text;
    const char* code;
  };
  // A left side with an inverse is normalised; one without (a second read
  // of y, a function with no inverse) stays left - (right) for a root
  // search, its first series the one solved for; a left side that reads no
  // series cannot be solved at all.
  const Case cases[] = {
      {"y = x + 1", "SERIES X, CONST 1, ADD -> SERIES Y"},
      {"log(y) = x", "SERIES X, EXP -> SERIES Y"},
      {"d(y) = x", "SERIES Y, SERIES Y(-1), SUB, SERIES X, SUB"},
      {"@abs(y) = x", "SERIES Y, ABS, SERIES X, SUB"},
      {"3 = x", "error 426"},
  };
  // A listing without an arrow is the residual form, whose value is zero at the solution. d(y)
  // expands to Y less Y(-1), so with y(-1) = 3 and x = 2 it reaches zero at y = 5.
  for (const Case& c : cases) EXPECT_EQ(compiled(c.text, rpncompile::kModelEquation), c.code) << c.text;
  // Without a root search the failure to normalise stands.
  EXPECT_EQ(compiled("d(y) = x", kHasTarget | kNormalise), "error 426");
}

TEST_F(CompilerTest, ImplicitEquationsAndResidualForm) {
  // Nothing is solved for here: the right side is computed in full before the SUB, and the code
  // has no target.
  EXPECT_EQ(compiled("log(y) = x + 1", kImplicit), "SERIES Y, LOG, SERIES X, CONST 1, ADD, SUB");
  RPNequation e;
  // The text after the closing @ is kept as the derivative specification and adds nothing to the
  // code. The residual form is a second compiled expression held by the first, left side minus
  // right side.
  ASSERT_TRUE(compileExpression(e, vstring("y = x*c(1) @ c(1)"), kHasTarget | rpncompile::kResidualForm));
  EXPECT_EQ(e.derivativeSpec().view(), "c(1)");
  ASSERT_NE(e.residualForm(), nullptr);
  EXPECT_EQ(dumpCode(*e.residualForm()), "SERIES Y, SERIES X, COEF C(1), MUL, SUB");
}

TEST_F(CompilerTest, ArmaTermsAndSpecificationMode) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("y - c(1)*x + [ar(1)=c(3), ma(2)=0.5, sar(4)=c(4)]"), 0));
  // The whole bracket becomes one ARMA instruction; its terms are kept in a table beside the code.
  EXPECT_EQ(dumpCode(e), "SERIES Y, COEF C(1), SERIES X, MUL, SUB, ARMA, ADD");
  ASSERT_NE(e.armaTerms(), nullptr);
  // The seasonal term counts with the AR terms, so ar(1) and sar(4) make two.
  EXPECT_EQ(e.armaTerms()->arTermCount(), 2);
  EXPECT_EQ(e.armaTerms()->maTermCount(), 1);
  EXPECT_EQ(compiled("x + [ar(x)]"), "error 14");
  // A term also needs its value: ar(1) without "=" and a coefficient or number is refused.
  EXPECT_EQ(compiled("x + [ar(1)]"), "error 14");

  struct Case {
    const char* text;
    int32_t linear;
    int32_t flags;
  };
  // Only the coefficients decide linearity, so log(y) on the left and log(x) on the right do no
  // harm, whereas x/c(3) and x^c(2) do. The flags are 1 with an AR term alone and 3 with AR and MA
  // terms together.
  const Case cases[] = {
      {"y = c(1) + c(2)*x - x/c(3)", 0, 0},
      {"y = c(1) + c(2)*x + x*c(3)/2", 1, 0},
      {"y = c(1)*x^c(2)", 0, 0},
      {"y = c(1) + [ar(1)=c(3)]", 1, 1},
      {"y = c(1) + [ma(1)=c(2), ar(2)=0.1]", 1, 3},
      {"log(y) = c(1) + log(x)", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from -1 keeps an output that was not written from passing for an expected 0.
    int32_t isList = -1, isLinear = -1, flags = -1;
    ASSERT_TRUE(vstring(c.text).classifySpecification(&isList, &isLinear, &flags));
    EXPECT_EQ(isList, 0);
    EXPECT_EQ(isLinear, c.linear);
    EXPECT_EQ(flags, c.flags);
  }
}

TEST_F(CompilerTest, TypeCheckRewritesInPlace) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("\"a\" + \"b\" = s"), rpncompile::kCheckOnly));
  EXPECT_EQ(dumpCode(e), "STRING \"a\", STRING \"b\", ADD, STRING \"hello\", EQ")
      << "check-only skips the type check";
  // The check replaces the general ADD and EQ by their string forms in the same code. It returns 0
  // here because a comparison yields a number even when its operands are strings.
  EXPECT_EQ(e.checkTypes(), 0);
  EXPECT_EQ(dumpCode(e), "STRING \"a\", STRING \"b\", CONCAT, STRING \"hello\", EQ_STR");
  ASSERT_TRUE(compileExpression(e, vstring("@iif(x > 1, \"a\", s)"), 0));
  EXPECT_EQ(dumpCode(e), "SERIES X, CONST 1, GT, STRING \"a\", STRING \"hello\", RECODE_STR");
  // Both branches of the @iif are strings, so the result is one and the answer is 1. The compile
  // has already run the check, and a second run gives the type again.
  EXPECT_EQ(e.checkTypes(), 1);
}

}  // namespace
}  // namespace tamrix
