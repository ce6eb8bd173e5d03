/*
 * Pins down how lags, differences, moving windows and percentage changes of a series are
 * rewritten. Two tests compare printed text: one for lags and differences in display or evaluate
 * mode, one for @expandtime in display mode. The third compares numbers: it evaluates the
 * written-out tree and the untouched parsed tree over the same random series and expects equal
 * values up to rounding, so a wrong coefficient shows even where the text looks plausible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "formulon/rewrite/rewrite_engine.h"
#include "formulon_world.h"
#include "numeric_evaluator.h"

namespace tamrix::formulon {
namespace {

using testing::kDisplayMode;
using testing::kEvaluateMode;

using Case = testing::RewriteCase;

class TimeSeriesRulesTest : public testing::FormulonWorld {};

TEST_F(TimeSeriesRulesTest, LagsApplyAndDifferencesTakeTheirNormalAndDisplayForms) {
  // The mode is part of a case because one input can have two forms: d(y) becomes d(y,1) in
  // evaluate mode and stays d(y) in display mode.
  struct ModeCase {
    const char* text;
    uint32_t mode;
    const char* result;
  };
  // Nested differences merge by adding their plain orders and keeping both seasonal lags:
  // d(d(y,1,4),2,12) has 1 + 2 = 3, hence d(y,3,4,12). Several seasonal lags display as nested
  // calls, the last lag innermost and the plain order outermost. A lag that is fractional or a
  // list leaves @lag in place.
  const ModeCase cases[] = {
      {"@lag(y + z, 2)", kDisplayMode, "y(-2)+z(-2)"},
      {"@lag(y, -1)", kDisplayMode, "y(1)"},
      {"@lag(y(-1), 2)", kDisplayMode, "y(-3)"},
      {"@lag(y, 1.5)", kDisplayMode, "@lag(y,1.5)"},
      {"@lag(@mean(y) + y, 1)", kDisplayMode, "y(-1)+@mean(y)"},
      {"@lag(a, 1)", kDisplayMode, "a"},
      {"@lag(y, {1, 2})", kDisplayMode, "@lag(y,{1,2})"},
      {"d(y)", kEvaluateMode, "d(y,1)"},
      {"d(y)", kDisplayMode, "d(y)"},
      {"d(y, 0)", kDisplayMode, "y"},
      {"d(y, 0, 0)", kDisplayMode, "y"},
      {"d(y, 0, 1)", kDisplayMode, "d(y)"},
      {"d(y, 0, 4)", kDisplayMode, "d(y,0,4)"},
      {"d(y, 2)", kDisplayMode, "d(y,2)"},
      {"d(d(y))", kEvaluateMode, "d(y,2)"},
      {"d(d(y, 1, 4), 2, 12)", kEvaluateMode, "d(y,3,4,12)"},
      {"@d(y, 1, 4, 12, 3)", kDisplayMode, "d(d(d(y,0,3),0,12),1,4)"},
      {"dlog(y)", kEvaluateMode, "d(log(y),1)"},
      {"dlog(y)", kDisplayMode, "dlog(y)"},
      {"@dlog(y, 2, 4)", kDisplayMode, "dlog(y,2,4)"},
      {"d(log(y), 1)", kDisplayMode, "dlog(y)"},
      {"dlog()", kDisplayMode, "dlog()"},
      {"d()", kDisplayMode, "d()"},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, c.mode), c.result);
  }
}

TEST_F(TimeSeriesRulesTest, OperatorsAreWrittenOutAsSumsOfShiftedSeries) {
  // Differences multiply out as shift polynomials: with L a shift of one period, d(y,1,4) is
  // (1-L)(1-L^4)y = (1-L-L^4+L^5)y, hence y-y(-1)-y(-4)+y(-5). A second argument selects operators
  // by the name of the series, so y(-3) still picks those over y.
  const Case cases[] = {
      {"@expandtime(d(y))", "y-y(-1)"},
      {"@expandtime(d(y, 2))", "y-2*y(-1)+y(-2)"},
      {"@expandtime(d(y, 1, 4))", "y-y(-1)-y(-4)+y(-5)"},
      {"@expandtime(d(y, 0, 4))", "y-y(-4)"},
      {"@expandtime(d(y, 0))", "y"},
      {"@expandtime(dlog(y))", "log(y)-log(y(-1))"},
      {"@expandtime(@movsum(y, 3))", "y+y(-1)+y(-2)"},
      {"@expandtime(@movsum(y, 1))", "y"},
      {"@expandtime(@movsum(y, 0))", "@movsum(y,0)"},
      {"@expandtime(@movav(y, 2))", "(1/2)*(y+y(-1))"},
      {"@expandtime(@pch(y))", "(y-y(-1))/y(-1)"},
      {"@expandtime(@pchy(y, 4))", "(y-y(-4))/y(-4)"},
      {"@expandtime(@pcha(y, 4))", "-1+y^4/y(-1)^4"},
      {"@expandtime(@lag(y, {1, 2}))", "{y(-1),y(-2)}"},
      {"@expandtime(d(a))", "0"},
      // Operands that are no integer nodes, and orders whose coefficients
      // would not fit, leave the operator alone.
      {"@expandtime(d(y, 1.5))", "d(y,1.5)"},
      {"@expandtime(d(y, 1.5, 4))", "d(y,1.5,4)"},
      {"@expandtime(d(y, 1, u))", "d(y,1,u)"},
      {"@expandtime(d(y, 40))", "d(y,40)"},
      {"@expandtime(@movsum(y, 2.0))", "@movsum(y,2)"},
      {"@expandtime(@movsum(y, 100000))", "@movsum(y,100000)"},
      {"@expandtime(@pchy(y, u))", "@pchy(y,u)"},
      {"@expandtime(@pch(y, 2))", "@pch(y,2)"},
      // Only the operators over the named series.
      {"@expandtime(@movsum(y, 2) + @movsum(z, 2), y)", "y+y(-1)+@movsum(z,2)"},
      {"@expandtime(@movsum(y, 2) + @movsum(z, 2), y(-3))", "y+y(-1)+@movsum(z,2)"},
      {"@expandtime(@movsum(y, 2) + @movsum(z, 2), {y, z})", "y+y(-1)+z+z(-1)"},
      {"@expandtime(@movsum(y, 2) + @movsum(z, 2), gdp)", "@movsum(y,2)+@movsum(z,2)"},
      {"@expandtime(@movsum(y, 2) + @movsum(z, 2))", "y+y(-1)+z+z(-1)"},
      {"@expandtime(@movsum(y, 2), 3)", "@expandtime(@movsum(y,2),3)"},
      {"@expandtime(@movsum(y, 2), y, z)", "@expandtime(@movsum(y,2),y,z)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

TEST_F(TimeSeriesRulesTest, WrittenOutOperatorsHaveTheValuesOfTheirDefinitions) {
  // A short random series for each of y and z, positive so that logarithms
  // and quotients are defined.
  std::mt19937 rng(54);
  std::uniform_real_distribution<double> uniform(1.0, 3.0);
  std::map<std::pair<std::string, int32_t>, double> series;
  for (const char* name : {"y", "z"}) {
    // The deepest reach in the list below is d(d(y,1,4),2,12), at 1 + 4 + 2 + 12 = 19 periods, so
    // 40 past values are enough.
    for (int32_t lag = -40; lag <= 0; ++lag) series[{name, lag}] = uniform(rng);
  }
  // A name or lag outside the table answers NaN rather than zero, so an expansion that reaches for
  // a wrong period or symbol fails the comparison instead of shifting it slightly.
  const testing::SymbolValues at = [&](std::string_view name, int32_t lag) {
    const auto found = series.find({std::string(name), lag});
    return found == series.end() ? std::nan("") : found->second;
  };
  for (const char* text : {"d(y)",
                           "d(y, 2)",
                           "d(y, 3, 4)",
                           "d(y, 1, 4, 12)",
                           "d(y, 0, 4)",
                           "d(y, 2, 1, 1)",
                           "dlog(y, 1, 4)",
                           "dlog(y*z)",
                           "@movsum(y, 4)",
                           "@movav(y, 3)",
                           "@pch(y)",
                           "@pchy(y, 4)",
                           "@pcha(y, 4)",
                           "@pcha(y, 12)",
                           "@lag(y + z, 2)",
                           "d(@movav(y, 2)*z, 1)",
                           "@pch(@movsum(y, 3))",
                           "d(d(y, 1, 4), 2, 12)",
                           "d(y, 12)",
                           "d(y, 16)"}) {
    SCOPED_TRACE(text);
    MathExpr written = parse("@expandtime(" + std::string(text) + ")");
    evaluate(written, kEvaluateMode);
    const std::string shown = printed(written);
    // An operator left in place would let the numeric check pass without testing anything, since
    // both sides would evaluate the same operator.
    EXPECT_EQ(shown.find("d("), std::string::npos) << shown;
    EXPECT_EQ(shown.find("@m"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("@p"), std::string::npos) << shown;
    const double direct = testing::evaluateNumeric(parse(text).node(), at);
    ASSERT_FALSE(std::isnan(direct));
    // The tolerance is absolute near zero and relative for large values: @pcha(y,12) can approach
    // 3^12 = 531441, where it grows to about 5e-4.
    EXPECT_NEAR(testing::evaluateNumeric(written.node(), at), direct, 1e-9 * (1 + std::fabs(direct)))
        << shown;
  }
}

}  // namespace
}  // namespace tamrix::formulon
