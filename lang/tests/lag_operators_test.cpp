// Lag operators, moving windows and row functions of compiled expressions:
// the code the compiler writes for them (listings by hand from the lag
// polynomials), their errors, and their values over a small quarterly page
// and a two-cross-section panel page against the numpy references of
// data/window_statistics_reference.py.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/tests/panel_page_support.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::TestPage;

// One formula and its expected value at each of the 12 observations, with NA where the result must
// be missing. It is declared ahead of the include because the reference tables are read as these
// records.
struct WindowCase {
  const char* text;
  double values[12];
};

#include "data/window_statistics_reference.inc"

// Three years of quarters, 1990q1 to 1992q4, and also the length of the panel page. The arrays in
// WindowCase must stay this long.
constexpr int32_t kObs = 12;

// Gives each test a fresh quarterly page with six series and the group G. The page is a member, so
// it exists before SetUp adds objects. The static helpers then compile text into a listing or
// evaluate it over the page that is active at the time of the call.
class LagFunctions : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    addSeries("X", kX);
    addSeries("Y", kY);
    addSeries("Z", kZ);
    // P differs from its neighbours at observation 0 alone, so later windows have no spread. With
    // Q wholly missing and R starting at 1, the first row across P, Q and R is (3, NA, 1), which
    // the row function cases rely on.
    const double p[kObs] = {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const double q[kObs] = {NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA};
    const double r[kObs] = {1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    addSeries("P", p);
    addSeries("Q", q);
    addSeries("R", r);
    auto* group = new series_list(4);
    ASSERT_TRUE(group->assignName(vstring("G"), true, true));
    (void)group->addSpecList(vstring("X Y Z"), false, false, 0, false, false);
    // The result of addSpecList is dropped, so the pending thread error tells whether G was
    // filled. A fatal failure in SetUp keeps the test body from running.
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }

  // Returns void because ASSERT_NE needs it. A failure there leaves this helper but not its
  // caller.
  static void addSeries(const char* name, const double* values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    ASSERT_NE(s, nullptr);
    // Bounded by both lengths, so a shorter page takes the leading values and a longer one never
    // reads beyond the source array.
    for (int32_t i = 0; i < s->obsCount() && i < kObs; ++i) s->elements()[i] = values[i];
  }

  // The listing of the compiled text, or "error N" with the pending code.
  static std::string compiled(const std::string& text, int32_t flags = 0,
                              const RPNCompileOptions& options = {}) {
    RPNequation e;
    const bool ok = compileExpression(e, vstring(text.c_str()), flags, nullptr, options);
    // The code is read before it is cleared, and cleared before returning, so that one failing
    // text cannot colour the next case.
    const int32_t code = currentThreadErrorCode();
    threadErrorClear();
    // A pending code counts as an error even when the compiler returned true.
    if (!ok || code != 0) return "error " + std::to_string(code);
    return dumpCode(e);
  }

  // The values of the formula at every observation of the page.
  static std::vector<double> values(const std::string& text) {
    RPNequation e;
    EXPECT_TRUE(compileExpression(e, vstring(text.c_str()), 0))
        << text << " error " << currentThreadErrorCode();
    threadErrorClear();
    // Binding the data and switching to evaluation mode both come before the first evaluateAt.
    e.bindData(false);
    e.setEvaluationMode(true);
    std::vector<double> out;
    // Taken from the active page and not from page_, so the panel test can use this helper on its
    // own page.
    const int32_t n = activePage()->range().obsCount();
    for (int32_t t = 0; t < n; ++t) {
      out.push_back(e.evaluateAt(t));
      // Drops an error raised at this observation so that it does not carry into the next. Tests
      // that care about the code call evaluateAt themselves.
      threadErrorClear();
    }
    return out;
  }

  static void expectValues(const WindowCase& c) {
    const std::vector<double> got = values(c.text);
    for (size_t t = 0; t < got.size(); ++t) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(t));
      if (isNA(c.values[t])) {
        EXPECT_TRUE(isNA(got[t])) << got[t];
      } else {
        // The tolerance is relative above 1 and absolute below: an expected 250 allows 2.5e-10, an
        // expected 0.01 allows 1e-12.
        EXPECT_NEAR(got[t], c.values[t], 1e-12 * std::max(1.0, std::fabs(c.values[t])));
      }
    }
  }

  // The quarterly frequency shows in the listings: @pchy looks back 4 observations and @pca raises
  // the ratio to the power 4.
  TestPage page_{"q 1990q1 1992q4"};
};

TEST_F(LagFunctions, LagPolynomialListings) {
  struct Case {
    const char* text;
    const char* code;
  };
  // D(x, n, s) is (1 - L)^n (1 - L^s) applied to x. For n = 1 and s = 4 this is 1 - L - L^4 + L^5,
  // hence the lags 0, 1, 4 and 5 with those signs. An even centred window needs five terms to be
  // symmetric, so its two ends weigh one half: 0.5 + 1 + 1 + 1 + 0.5 = 4, the divisor.
  const Case cases[] = {
      {"d(x)", "SERIES X, SERIES X(-1), SUB"},
      {"d(x, 2)", "SERIES X, SERIES X(-1), CONST 2, MUL, SUB, SERIES X(-2), ADD"},
      {"d(x, 0, 4)", "SERIES X, SERIES X(-4), SUB"},
      {"d(x, 0, 0)", "SERIES X, SERIES X(-1), SUB"},
      {"d(x, 1, 4)", "SERIES X, SERIES X(-1), SUB, SERIES X(-4), SUB, SERIES X(-5), ADD"},
      {"dlog(x)", "SERIES X, LOG, SERIES X(-1), LOG, SUB"},
      {"@pch(x(-1))", "SERIES X(-1), SERIES X(-2), DIV, CONST 1, SUB"},
      {"@pc(x, 2)", "SERIES X, SERIES X(-2), DIV, CONST 1, SUB, CONST 100, MUL"},
      {"@pchy(x)", "SERIES X, SERIES X(-4), DIV, CONST 1, SUB"},
      {"@pca(x)", "SERIES X, SERIES X(-1), DIV, CONST 4, POW, CONST 1, SUB, CONST 100, MUL"},
      {"@lag(x, 3)", "SERIES X(-3)"},
      {"@lag(x)", "SERIES X"},
      {"@movsum(x, 3)", "SERIES X, SERIES X(-1), ADD, SERIES X(-2), ADD"},
      {"@movav(x, 1)", "SERIES X, CONST 1, DIV"},
      {"@movavc(x, 4)",
       "SERIES X(2), CONST 0.5, MUL, SERIES X(1), ADD, SERIES X, ADD, SERIES X(-1), ADD, SERIES X(-2), "
       "CONST 0.5, MUL, ADD, CONST 4, DIV"},
      {"@movavc(x, 3)", "SERIES X(1), SERIES X, ADD, SERIES X(-1), ADD, CONST 3, DIV"},
      // An expression argument is inlined once per term, shifted by its lag.
      {"d(x + y)", "SERIES X, SERIES Y, ADD, SERIES X(-1), SERIES Y(-1), ADD, SUB"},
      {"@pch(log(x))", "SERIES X, LOG, SERIES X(-1), LOG, DIV, CONST 1, SUB"},
      // The call is one operand: the operators around it keep their priorities.
      {"2 * d(x) ^ 2", "CONST 2, SERIES X, SERIES X(-1), SUB, CONST 2, POW, MUL"},
      {"-d(x)", "SERIES X, SERIES X(-1), SUB, NEG"},
  };
  for (const Case& c : cases) EXPECT_EQ(compiled(c.text), c.code) << c.text;
  // The deepest lag that is accepted; 1200 is refused with error 463 in CompileErrors.
  EXPECT_EQ(compiled("@lag(x, 1199)"), "SERIES X(-1199)");
}

TEST_F(LagFunctions, WindowAndRowListings) {
  struct Case {
    const char* text;
    const char* code;
  };
  // These functions are not expanded into terms as @movsum is. The code pushes a reference to the
  // series or group, then the window length or other argument, and one operation does the work.
  const Case cases[] = {
      {"@movstdev(x, 3)", "SERIESREF X, CONST 3, MOVSTDEV"},
      {"@mav(x(-1), 2) + 1", "SERIESREF X(-1), CONST 2, MAV, CONST 1, ADD"},
      {"@movcov(x, y(-1), 2)", "SERIESREF X, SERIESREF Y(-1), CONST 2, MOVCOV"},
      {"@rsum(g)", "GROUPREF G, RSUM"},
      {"@rvalcount(g, 2) * 2", "GROUPREF G, CONST 2, RVALCOUNT, CONST 2, MUL"},
      {"@rimin(g)", "GROUPREF G, RMINI"},
      {"@columns(@grp(x, y))", "GROUPREF @GRP, COLUMNS"},
  };
  for (const Case& c : cases) EXPECT_EQ(compiled(c.text), c.code) << c.text;

  // The series list learns every lag a window reads; the M forms set 0x8.
  RPNequation e;
  // A centred window of 4 reads from lead 2 to lag 2. The argument's own lag of 1 shifts that to
  // lead 1 and lag 3, the range expected below.
  ASSERT_TRUE(compileExpression(e, vstring("@mavc(x(-1), 4)"), 0));
  int32_t minLag = 0;
  int32_t maxLead = 0;
  e.lagRange(minLag, maxLead);
  EXPECT_EQ(minLag, -3);
  EXPECT_EQ(maxLead, 1);
  EXPECT_NE(e.flags() & RPNequation::kMovingWindowM, 0);
  // A window over the assignment target sets 0x4.
  RPNequation onTarget;
  // The flag comes from @movmax, whose argument Y is also the target. @movsum contributes no
  // window operation, being written out as additions, and neither function is an M form.
  ASSERT_TRUE(
      compileExpression(onTarget, vstring("y = @movsum(x, 2) + @movmax(y, 3)"), rpncompile::kHasTarget));
  EXPECT_NE(onTarget.flags() & RPNequation::kWindowOnTarget, 0);
  EXPECT_EQ(onTarget.flags() & RPNequation::kMovingWindowM, 0);
}

TEST_F(LagFunctions, CompileErrors) {
  RPNCompileOptions noExpressions;
  noExpressions.allowExpressionArguments = false;
  RPNCompileOptions noM;
  noM.allowMovingWindowM = false;
  struct Case {
    std::string text;
    int32_t error;
    RPNCompileOptions options;
  };
  // The lags of D add up: 600 and 599 reach 1199 and pass, while 600 and 600 reach 1200 and fail.
  // A window of 1201 likewise reads back to lag 1200. The codes also depend on the value and not
  // just on the argument: @movav gives 463 for a length of 0 but 421 for -1.
  const Case cases[] = {
      {"d()", 12, {}},
      {"d(x", 23, {}},
      {"d(, 1)", 420, {}},
      {"d(x, -1)", 420, {}},
      {"@pch(x, 1, -2)", 420, {}},
      {"d(x, 600, 600)", 420, {}},
      {"d(x, 600, 599)", 0, {}},
      {"d(x, 1, 2, 3)", 420, {}},
      {"@lag(x, -1)", 421, {}},
      {"@lag(x, 1200)", 463, {}},
      {"@movav(x, 0)", 463, {}},
      {"@movsum(x, 1201)", 463, {}},
      {"@movav(x, -1)", 421, {}},
      {"x d(x)", 14, {}},
      {"x @movstdev(x, 2)", 14, {}},
      {"@movstdev(x)", 421, {}},
      {"@movstdev(x, 0)", 421, {}},
      {"@movcov(x, y)", 421, {}},
      {"@movstdev(x, 2, 3, 4, 5)", 863, {}},
      {"@movstdev(log(x), 2)", 0, {}},
      {"@movstdev(log(x), 2)", 1773, noExpressions},
      {"@mav(x, 2)", 1783, noM},
      {"@movav(x, 2) + @movstdev(x, 2)", 0, noM},
      {"@rsum(x)", 1782, {}},
      {"@rsum(nobody)", 1782, {}},
      {"@rsum g", 14, {}},
      {"@rsum(g, 1)", 863, {}},
  };
  for (const Case& c : cases) {
    const std::string result = compiled(c.text, 0, c.options);
    if (c.error == 0) {
      // rfind from position 0 can match at the very start alone, so this is a prefix test. The
      // listing itself is not compared here.
      EXPECT_EQ(result.rfind("error", 0), std::string::npos) << c.text << ": " << result;
    } else {
      EXPECT_EQ(result, "error " + std::to_string(c.error)) << c.text;
    }
  }
}

// A model's names resolve through the resolver; an expression argument of a
// window is refused there.
class ModelNames : public RPNNameResolver {
 public:
  int32_t resolve(RPNequation& e, const vstring& name, int32_t lag) override {
    // Adds the name without looking for a series, so names that the page lacks still compile, as W
    // does below.
    return e.seriesList().add(nullptr, name, lag, false);
  }
};

TEST_F(LagFunctions, ModelEquationsRefuseWindowExpressions) {
  ModelNames names;
  RPNequation e;
  // The first term would compile, since @movav of a plain name expands into lags. The error is due
  // to log(x) as the argument of @movstdev.
  EXPECT_FALSE(compileExpression(e, vstring("@movav(x, 2) + @movstdev(log(x), 2)"), 0, &names));
  EXPECT_EQ(currentThreadErrorCode(), 2107);
  threadErrorClear();
  RPNequation plain;
  EXPECT_TRUE(compileExpression(plain, vstring("@movstdev(w, 2)"), 0, &names));
  EXPECT_EQ(dumpCode(plain), "SERIESREF W, CONST 2, MOVSTDEV");
}

TEST_F(LagFunctions, InlinedCodeKeepsTheObjectsItsArgumentsOwn) {
  // The lag operator inlines code whose group and automatic series the
  // temporary expression made; the outer expression keeps them alive.
  const std::vector<double> d = values("d(@rsum(@grp(x, y)) + @movsum(log(x), 2))");
  // The two log(x(-1)) terms cancel in value but are kept, so that a missing x(-1) makes this side
  // missing wherever it makes the operator's result missing.
  const std::vector<double> byHand =
      values("@rsum(@grp(x, y)) - @rsum(@grp(x(-1), y(-1))) + log(x) + log(x(-1)) - log(x(-1)) - log(x(-2))");
  for (int32_t t = 0; t < kObs; ++t) {
    SCOPED_TRACE(t);
    if (isNA(byHand[t])) {
      EXPECT_TRUE(isNA(d[t]));
    } else {
      EXPECT_NEAR(d[t], byHand[t], 1e-12);
    }
  }
  RPNequation windowed;
  // The window of 3 reads lags 0 to 2, and the second copy made by D is shifted by one more, to
  // lags 1 to 3.
  ASSERT_TRUE(compileExpression(windowed, vstring("d(@movstdev(x, 3))"), 0));
  int32_t minLag = 0;
  int32_t maxLead = 0;
  windowed.lagRange(minLag, maxLead);
  EXPECT_EQ(minLag, -3) << "the shifted window reads x(-3)";
}

TEST_F(LagFunctions, LagOperatorValues) {
  // D of an expression against the formula written out by hand.
  const std::vector<double> d = values("d(x * y, 1, 2)");
  // (1 - L)(1 - L^2) is 1 - L - L^2 + L^3, which gives these four products and their signs.
  const std::vector<double> byHand = values("x*y - x(-1)*y(-1) - x(-2)*y(-2) + x(-3)*y(-3)");
  const std::vector<double> pca = values("@pca(y)");
  for (int32_t t = 0; t < kObs; ++t) {
    EXPECT_EQ(isNA(d[t]), isNA(byHand[t])) << t;
    if (!isNA(byHand[t])) {
      EXPECT_DOUBLE_EQ(d[t], byHand[t]) << t;
    }
    // The first observation has no predecessor and Y has gaps, so the ratio is checked only where
    // both values exist.
    if (t >= 1 && !isNA(kY[t]) && !isNA(kY[t - 1])) {
      // The quarterly ratio is compounded over four quarters. Y goes from 2 to 1 at observation 1,
      // so the result there is 100 * (0.5^4 - 1) = -93.75.
      EXPECT_NEAR(pca[t], 100 * (std::pow(kY[t] / kY[t - 1], 4) - 1), 1e-9) << t;
    }
  }
}

TEST_F(LagFunctions, WindowAndRowValuesMatchTheReference) {
  for (const WindowCase& c : kWindowCases) expectValues(c);
}

TEST_F(LagFunctions, WindowEdgeCases) {
  struct Case {
    const char* text;
    int32_t t;
    double value;
  };
  // Positions returned by row functions count from 1 and include missing members: in (3, NA, 1)
  // the smallest is member 3. The M form @mav averages what is available, whereas @movav is
  // missing as soon as one value of its window is.
  const Case cases[] = {
      {"@movstdev(x, 1)", 4, NA},       // divisor 0
      {"@movstdevp(x, 1)", 4, 0},       // population form
      {"@mav(x, 3)", 0, 1.5},           // the one available value
      {"@movav(x, 3)", 0, NA},          // the whole window is needed
      {"@rmini(@grp(p, q, r))", 0, 3},  // members (3, NA, 1)
      {"@rifirst(@grp(q, p))", 0, 2},   // (NA, 3)
      {"@rvalcount(@grp(q, r, q), na)", 0, 2},
      {"@rsum(@grp(q, q))", 0, NA},
      {"@robs(@grp(q, q))", 0, 0},
      {"@columns(g)", 3, 3},
      {"@movskew(p, 3)", 5, NA},  // no spread
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double v = values(c.text)[static_cast<size_t>(c.t)];
    if (isNA(c.value)) {
      EXPECT_TRUE(isNA(v)) << v;
    } else {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
}

TEST_F(LagFunctions, ErrorCodesCarriedByAnExpressionArgumentAreRaised) {
  // log(y - 3) fails at y = 2 and 1 (observations 0 and 1): the automatic
  // series of the argument keeps the code of the failure in its NA.
  RPNequation e;
  // A plain NA and one that carries an error code are treated differently: @mav skips the first,
  // but the second makes the result missing and raises its code.
  ASSERT_TRUE(compileExpression(e, vstring("@mav(log(y - 3), 2)"), 0));
  e.bindData(false);
  e.setEvaluationMode(true);
  EXPECT_TRUE(isNA(e.evaluateAt(1)));
  EXPECT_EQ(currentThreadErrorCode(), 64);
  threadErrorClear();
  // Y is 5 at observation 3, so the one usable term is log(5 - 3), and the mean of a single value
  // is that value.
  EXPECT_DOUBLE_EQ(e.evaluateAt(4), std::log(2.0)) << "y(-1) = 5 counts, y = NA is skipped";
  EXPECT_TRUE(isNA(e.evaluateAt(3))) << "log(3 - 3) fails in the window";
  EXPECT_EQ(currentThreadErrorCode(), 64);
  threadErrorClear();
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // A named series carries no codes.
  EXPECT_TRUE(isNA(values("@movsum(y, 2)")[4]));
}

TEST_F(LagFunctions, WindowsStayInsideTheCrossSection) {
  TestPage panelPage{testing::kPanelPageSpec};
  // Cross-section 0 holds observations 0-4, cross-section 1 observations 5-11.
  testing::structureAsTwoCrossSections(panelPage);
  // A fatal failure inside the helper returns from the helper alone, so the test has to stop
  // itself before using a page without its structure.
  if (::testing::Test::HasFatalFailure()) return;
  // The series made in SetUp belong to the quarterly page, so X and Y are created again for this
  // one.
  addSeries("X", kX);
  addSeries("Y", kY);
  // At observation 5 a window of 3 would otherwise take in observations 3 and 4, which belong to
  // the other cross-section.
  for (const WindowCase& c : kPanelCases) expectValues(c);
}

}  // namespace
}  // namespace tamrix
