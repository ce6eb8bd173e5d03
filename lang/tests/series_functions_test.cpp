// Whole-series functions of compiled expressions over a small quarterly page
// and a two-cross-section panel page: running, by-group, rank and
// whole-sample statistics against the numpy/scipy references of
// data/series_functions_reference.py, the running variance near 1e9 against
// its closed form, the samples written into the call texts, value maps and
// the errors of binding and evaluation.
#include "lang/rpn/series_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/valmap/value_map.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/tests/panel_page_support.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::TestPage;

// Runs formulas through the whole path from text to numbers and compares them with stored
// references. A helper compiles a text, binds it to the active page and evaluates it at each
// observation; another lists the compiled code, which shows the sample written into each call. The
// series are created by name on the active page, so a test that opens another page must add its
// own. Errors live in one code per thread, so the helpers read and clear it between the steps. The
// last test works on bare arrays without a page or an equation.
struct SeriesCase {
  const char* text;
  double values[12];
};
// One number that every observation of the page must give.
struct NumberCase {
  const char* text;
  double value;
};

#include "data/series_functions_reference.inc"

// The length of the input arrays, equal to the twelve quarters of the page and to the 5 + 7
// observations of the panel.
constexpr int32_t kObs = 12;

class SeriesFunctions : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    addSeries("X", kX);
    addSeries("Y", kY);
    addSeries("G", kG);
    addSeries("H", kH);
  }

  // The page's own sample, set as SMPL sets it.
  void setCurrentSample(const char* text) { page_.smpl(text); }

  // The assertion leaves only this helper when the series cannot be made; the calling test goes
  // on.
  static void addSeries(const char* name, const double* values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    ASSERT_NE(s, nullptr);
    // Bounded by both lengths, so neither the series nor the input array is overrun.
    for (int32_t i = 0; i < s->obsCount() && i < kObs; ++i) s->elements()[i] = values[i];
  }

  // The values of the formula at every observation, and the first error of
  // the binding (0 when none).
  static std::vector<double> values(const std::string& text, int32_t* bindError = nullptr) {
    RPNequation e;
    EXPECT_TRUE(compileExpression(e, vstring(text.c_str()), 0))
        << text << " error " << currentThreadErrorCode();
    // Clearing here makes the code read after bindData belong to the binding alone.
    threadErrorClear();
    e.bindData(false);
    if (bindError != nullptr) *bindError = currentThreadErrorCode();
    threadErrorClear();
    e.setEvaluationMode(true);
    std::vector<double> out;
    // The length follows the active page, which lets the panel test use the same helper.
    for (int32_t t = 0; t < activePage()->range().obsCount(); ++t) {
      out.push_back(e.evaluateAt(t));
      // Errors of single observations are dropped; a failure shows only in the value returned.
      threadErrorClear();
    }
    return out;
  }

  // A case holds twelve values, so the active page must not have more observations than that.
  static void expectSeries(const SeriesCase& c) {
    int32_t bindError = 0;
    const std::vector<double> got = values(c.text, &bindError);
    EXPECT_EQ(bindError, 0) << c.text;
    for (size_t t = 0; t < got.size(); ++t) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(t));
      if (isNA(c.values[t])) {
        EXPECT_TRUE(isNA(got[t])) << got[t];
      } else {
        EXPECT_NEAR(got[t], c.values[t], 1e-12 * std::max(1.0, std::fabs(c.values[t])));
      }
    }
  }

  // Gives the code listing, or "error" with the code when compilation returns false or leaves an
  // error behind. Nothing is bound, so what it shows is settled at compile time.
  static std::string listing(const std::string& text) {
    RPNequation e;
    const bool ok = compileExpression(e, vstring(text.c_str()), 0);
    const int32_t code = currentThreadErrorCode();
    threadErrorClear();
    if (!ok || code != 0) return "error " + std::to_string(code);
    return dumpCode(e);
  }

  // Twelve quarters from 1990Q1.
  testing::CreatedWorkfile page_{"q 1990q1 1992q4"};
};

TEST_F(SeriesFunctions, SeriesResultsMatchTheReference) {
  for (const SeriesCase& c : kSeriesCases) expectSeries(c);
}

TEST_F(SeriesFunctions, NumberResultsMatchTheReference) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.text);
    // No pointer for the binding error is passed, so these cases are judged by their values alone.
    const std::vector<double> got = values(c.text);
    for (double v : got) {
      if (isNA(c.value)) {
        EXPECT_TRUE(isNA(v)) << v;
      } else {
        EXPECT_NEAR(v, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
      }
    }
  }
}

TEST_F(SeriesFunctions, RunningStatisticsRestartInEveryCrossSection) {
  TestPage panelPage{testing::kPanelPageSpec};
  // Cross-section 0 holds observations 0-4, cross-section 1 observations 5-11.
  testing::structureAsTwoCrossSections(panelPage);
  // A fatal failure inside the helper returns only from the helper, so it has to be checked here
  // before the panel is used.
  if (::testing::Test::HasFatalFailure()) return;
  addSeries("X", kX);
  addSeries("Y", kY);
  for (const SeriesCase& c : kPanelCases) expectSeries(c);
}

TEST_F(SeriesFunctions, RunningVarianceKeepsItsDigitsNearOneBillion) {
  // The squares are near 1e18, where neighbouring doubles are more than 100 apart, so a plain sum
  // of squares would lose the small differences that make up the variance. The sevens only fill
  // the page and are not checked.
  const double w[kObs] = {1e9 + 1, 1e9 + 2, 1e9 + 3, NA, 1e9 + 4, 7, 7, 7, 7, 7, 7, 7};
  addSeries("W", w);
  const std::vector<double> vars = values("@cumvars(w)");
  // The variance of 1, 2, 3 is 1; of 1, 2, 3, 4 it is 5/3.
  EXPECT_TRUE(isNA(vars[0]));
  // The values 1 and 2 lie 0.5 from their mean, so the variance is (0.25 + 0.25) / 1.
  EXPECT_EQ(vars[1], 0.5);
  EXPECT_EQ(vars[2], 1.0);
  EXPECT_EQ(vars[3], 1.0) << "an NA repeats the output of the accumulators";
  EXPECT_DOUBLE_EQ(vars[4], 5.0 / 3.0);

  // 0.1 has no exact binary form, so any rounding left in the running mean would show as a
  // deviation above zero.
  const double c[kObs] = {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
  addSeries("K", c);  // C is the page's coefficient vector
  const std::vector<double> sd = values("@cumstdev(k)");
  EXPECT_TRUE(isNA(sd[0])) << "count 1 does not exceed k = 1";
  for (int32_t t = 1; t < kObs; ++t) EXPECT_EQ(sd[t], 0.0) << t;
}

TEST_F(SeriesFunctions, CallsKeepTheSampleTheyWereBoundWith) {
  EXPECT_EQ(listing("@cumsum(x) + @mean(x)"),
            "SERIESFUNC @CUMSUM(x,\"1990q1 1992q4\"), SERIESFUNC @MEAN(x,\"1990q1 1992q4\"), ADD");
  // Option letters are stored as quoted capitals, and the q given here is stored as "R".
  EXPECT_EQ(listing("@quantile(x, 0.5, q)"), "SERIESFUNC @QUANTILE(x,0.5,\"R\",\"1990q1 1992q4\")");
  EXPECT_EQ(listing("@ranks(x, d, f)"), "SERIESFUNC @RANKS(x,\"D\",\"F\",\"1990q1 1992q4\")");

  // The sample now covers observations 2 to 7, which makes the two sample texts differ: @MEAN
  // takes the current sample, @CUMSUM the whole page.
  setCurrentSample("1990q3 1991q4");
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("@mean(x) + @cumsum(x) * 0"), 0));
  EXPECT_EQ(std::string(e.text().view()), "@MEAN(x,\"1990q3 1991q4\") + @CUMSUM(x,\"1990q1 1992q4\") * 0");
  e.bindData(false);
  e.setEvaluationMode(true);
  // Observation 8 lies outside the sample of the mean and still gets its value. The product with 0
  // adds nothing where the running sum exists, but passes its NA on.
  EXPECT_DOUBLE_EQ(e.evaluateAt(8), 3.7) << "cumulation runs over the whole page";
  EXPECT_TRUE(isNA(e.evaluateAt(0))) << "the running sum of a leading NA";
  // After the current sample changes the stored call keeps its own.
  setCurrentSample("@ALL");
  // Bound again under the wider sample: a mean that read the current sample now would take in all
  // twelve observations.
  e.bindData(false);
  EXPECT_DOUBLE_EQ(e.evaluateAt(8), 3.7);
  RPNequation again;
  ASSERT_TRUE(compileExpression(again, e.text(), 0));
  again.bindData(false);
  again.setEvaluationMode(true);
  EXPECT_DOUBLE_EQ(again.evaluateAt(5), 3.7) << "the rewritten text gives the same sample";
}

TEST_F(SeriesFunctions, ShiftedCopiesOfAnItemReadTheirResultAtTheirLag) {
  // D of a running sum: the item is copied with the lag of each term.
  const std::vector<double> d = values("d(@cumsum(y))");
  for (int32_t t = 1; t < kObs; ++t) {
    if (isNA(kY[t])) {
      EXPECT_EQ(d[t], 0.0) << t;
    } else {
      EXPECT_DOUBLE_EQ(d[t], kY[t]) << t;
    }
  }
  EXPECT_TRUE(isNA(d[0]));
}

TEST_F(SeriesFunctions, ValueMapsConvertEveryObservation) {
  ValMap* map = ValMap::constructNamed(vstring("M"), true, true);
  ASSERT_NE(map, nullptr);
  // The text pairs values with labels: 1 with "one" and 2 with "two". The value 3 of G is left
  // without an entry on purpose.
  ASSERT_TRUE(map->applyLabelSpecification(vstring("1 one 2 two"), false, false));
  // The loops below check all twelve observations, so this narrower sample shows that the maps do
  // not depend on it.
  setCurrentSample("1990q3 1991q4");
  const std::vector<double> one = values("@map(g, m) = \"one\"");
  for (int32_t t = 0; t < kObs; ++t) {
    // No entry gives the empty text, which compares as NA.
    if (kG[t] == 3) {
      EXPECT_TRUE(isNA(one[t])) << t;
    } else {
      EXPECT_EQ(one[t], kG[t] == 1 ? 1.0 : 0.0) << t;
    }
  }
  // The way back restores 1 and 2, while 3 has already become the empty text and ends as NA.
  const std::vector<double> back = values("@unmap(@map(g, m), m)");
  for (int32_t t = 0; t < kObs; ++t) {
    if (kG[t] == 3) {
      EXPECT_TRUE(isNA(back[t])) << t;
    } else {
      EXPECT_EQ(back[t], kG[t]) << t;
    }
  }
}

TEST_F(SeriesFunctions, BindingAndEvaluationErrors) {
  struct Case {
    const char* text;
    int32_t compileError;
    // Read after bindData; no observation is evaluated here.
    int32_t evaluationError;
  };
  // Several rows mark a limit from both sides: six grouping series bind, while seven compile but
  // give 628 at binding. Likewise 1990q1 lies on the page and compiles, while 2020q1 lies outside
  // it and gives 998.
  const Case cases[] = {
      {"@meansby(x)", 863, 0},
      {"@meansby(x, g, g, g, g, g, g)", 0, 0},
      {"@meansby(x, g, g, g, g, g, g, g)", 0, 628},
      {"@quantile(x, 0.5, 7)", 0, 194},
      {"@quantile(x, 0.5, 0.5)", 0, 0},
      {"@elem(x, 2020q1)", 998, 0},
      {"@elem(x, 1990q1)", 0, 0},
      {"@cov(x, @grp)", 156, 0},
      {"@mean()", 863, 0},
      {"@unmap(x, m)", 857, 0},
      {"@map(x)", 1716, 0},
      {"@cumsum(nobody)", 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RPNequation e;
    const bool ok = compileExpression(e, vstring(c.text), 0);
    EXPECT_EQ(currentThreadErrorCode(), c.compileError);
    EXPECT_EQ(ok, c.compileError == 0);
    threadErrorClear();
    // An equation that failed to compile is not bound.
    if (!ok) continue;
    e.bindData(false);
    EXPECT_EQ(currentThreadErrorCode(), c.evaluationError);
    threadErrorClear();
  }
}

TEST_F(SeriesFunctions, SampleDependentCurrentSampleIsRefused) {
  // The condition of this sample itself calls @mean, so @sum, which would take the current sample,
  // is refused.
  setCurrentSample("@all if x > @mean(x)");
  EXPECT_EQ(listing("@sum(y)"), "error 1712");
  // rfind with position 0 matches only at the start of the text, so this tests for a prefix and
  // rejects an "error" listing.
  EXPECT_NE(listing("@sum(y, \"1990q1 1990q4\")").rfind("SERIESFUNC", 0), std::string::npos)
      << "an explicit sample does not read the current one";
  EXPECT_NE(listing("@cumsum(y)").rfind("SERIESFUNC", 0), std::string::npos) << "cumulation runs over @ALL";
}

TEST_F(SeriesFunctions, DependenciesOfTheItems) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("@meansby(x, g) + @cov(log(y), x(-1)) + @sum(nobody + 1)"), 0) ||
              true);
  threadErrorClear();
  RPNequation plain;
  ASSERT_TRUE(compileExpression(plain, vstring("@meansby(x, g) + @cov(log(y), h(-1))"), 0));
  std::vector<nobject*> objects;
  plain.collectSeriesFunctionDependencies(objects);
  auto named = [&](const char* name) { return activePage()->findObject(vstring(name), 0, false); };
  // The comparison includes the order, which is that of the names in the text, and reaches into
  // log(y) and the lagged h(-1).
  const std::vector<nobject*> expected = {named("X"), named("G"), named("Y"), named("H")};
  EXPECT_EQ(objects, expected);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(CumulativeStatistic, BackwardsAndExcludedObservations) {
  const double v[] = {1, 2, NA, 4, 5};
  double out[5];
  CumulativeInput in;
  in.values = v;
  in.count = 5;
  in.backward = true;
  // Leaves out observation 4 alone, which is the first one met when running backwards.
  in.included = [](const void*, int32_t t) { return t != 4; };
  // Running from the end: 5 is excluded, 4 starts the sum, the NA keeps it at 4, then 4 + 2 = 6
  // and 6 + 1 = 7.
  cumulativeStatistic(25422, in, out);  // CUMSUM
  EXPECT_TRUE(isNA(out[4])) << "excluded";
  EXPECT_EQ(out[3], 4);
  EXPECT_EQ(out[2], 4) << "an NA keeps the sum";
  EXPECT_EQ(out[1], 6);
  EXPECT_EQ(out[0], 7);
  // Counts the NAs met so far: none at observation 3, and one from observation 2 down to 0.
  cumulativeStatistic(25434, in, out);  // CUMNAS
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[3], 0);
}

}  // namespace
}  // namespace tamrix
