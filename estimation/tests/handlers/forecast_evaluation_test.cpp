// Forecast evaluation statistics and their table. Reference values come from
// tests/data/forecast_evaluation_reference.py, which repeats observations by
// their weights and applies the plain definitions.

#include "estimation/handlers/forecast_evaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/table/cells.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Six observations: one NA actual, and with weights a 2, a 0.5 and a 0.
const std::vector<double> kActual = {2.0, 4.0, 5.0, 8.0, NA, 10.0};
// Position 4 has a forecast of 3.0 but no actual, so the pair is left out. The unweighted errors
// that remain, actual less forecast, are 1, -1, 0, 2 and 3.
const std::vector<double> kForecast = {1.0, 5.0, 5.0, 6.0, 3.0, 7.0};
// Read by position beside the two arrays above. The weight of 1.0 at position 4 has no effect
// because the actual there is NA.
const std::vector<double> kEvaluationWeights = {1.0, 2.0, 0.5, 1.0, 1.0, 0.0};
// Zero-based positions into the data arrays, not observation numbers. A shorter list evaluates
// part of the data without cutting the arrays.
const std::vector<int32_t> kAll = {0, 1, 2, 3, 4, 5};

// Takes the column before the row, as the table's own calls do. A cell without text reads as an
// empty string, so an expected "" matches a blank cell and a missing one alike.
std::string textAt(Table& t, int32_t c, int32_t r) {
  const vstring* text = t.textCellText(c, r, false);
  return text == nullptr ? std::string() : std::string(text->view());
}

class ForecastEvaluations : public testing::ThreadErrorFixture {};

// The unweighted figures can be checked by hand. The squared errors 1, 1, 0, 4 and 9 sum to 15,
// and 15 / 5 = 3 has the root 1.732. The absolute errors sum to 7, which gives 1.4, and the
// percentages 50, 25, 0, 25 and 30 average to 26.
TEST_F(ForecastEvaluations, StatisticsMatchRepeatedObservations) {
  struct Case {
    const char* name;
    // An empty vector means no weighting, so every observation with an actual counts once.
    std::vector<double> weights;
    // The sum of the weights used, which is the divisor of the means. It differs from the number
    // of cases once a weight exceeds 1.
    double total;
    int32_t cases;
    // The last three split the mean squared error into shares, so they add up to 1 within a row. A
    // changed reference value that breaks this sum is wrong.
    double rmse, mae, mape, theil, bias, variance, covariance;
  };
  // In the weighted row positions 0, 1 and 3 remain, with weights 1, 2 and 1. The squared errors
  // give (1 + 2 * 1 + 4) / 4 = 1.75, whose root is 1.3229. The mean error is (1 - 2 + 2) / 4 =
  // 0.25, so the bias share is 0.0625 / 1.75 = 0.0357.
  const Case cases[] = {
      {"unweighted", {}, 5, 5, 1.7320508075688772, 1.4, 26.0, 0.14828371991962758, 0.3333333333333333,
       0.2224764893796, 0.4441901772870658},
      // Weight 2 counts twice in the means but once in the cases; 0.5 and 0
      // drop their observations.
      {"weighted", kEvaluationWeights, 4, 3, 1.3228756555322954, 1.25, 31.25, 0.13689136554921338, 0.03571428571428571,
       0.03838027349051252, 0.925905440795202},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = evaluateForecast(kAll, kActual, kForecast, c.weights);
    ASSERT_TRUE(r.has_value());
    // Exact comparison holds here because the total is a sum of small whole numbers, which doubles
    // represent without rounding.
    EXPECT_EQ(r->totalWeight, c.total);
    EXPECT_EQ(r->includedCases, c.cases);
    EXPECT_NEAR(r->rootMeanSquaredError, c.rmse, 1e-14);
    EXPECT_NEAR(r->meanAbsoluteError, c.mae, 1e-14);
    // A percentage is about a hundred times larger than the ratio behind it, so its rounding error
    // is larger too and the tolerance is wider.
    EXPECT_NEAR(r->meanAbsolutePercentageError, c.mape, 1e-12);
    ASSERT_TRUE(r->hasTheilBlock);
    EXPECT_NEAR(r->theilInequality, c.theil, 1e-14);
    EXPECT_NEAR(r->biasProportion, c.bias, 1e-13);
    EXPECT_NEAR(r->varianceProportion, c.variance, 1e-13);
    EXPECT_NEAR(r->covarianceProportion, c.covariance, 1e-13);
  }
}

TEST_F(ForecastEvaluations, DegenerateInputsGiveNoTableOrNoTheilBlock) {
  // Every weight fractional: nothing is whole, W is 0.
  EXPECT_FALSE(evaluateForecast(kAll, kActual, kForecast, std::vector<double>(6, 0.5)).has_value());
  // A perfect forecast has no error to evaluate.
  EXPECT_FALSE(evaluateForecast(kAll, kActual, kActual, {}).has_value());
  // A single observation (W = 1) keeps the error rows only.
  const std::vector<int32_t> one = {3};
  // Position 3 pairs an actual of 8 with a forecast of 6. The error is 2, and 2 / 8 gives 25
  // percent.
  const auto r = evaluateForecast(one, kActual, kForecast, {});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->totalWeight, 1.0);
  EXPECT_DOUBLE_EQ(r->rootMeanSquaredError, 2.0);
  EXPECT_DOUBLE_EQ(r->meanAbsolutePercentageError, 25.0);
  EXPECT_FALSE(r->hasTheilBlock);
  // A constant forecast has no spread: its proportions are NA.
  const auto flat = evaluateForecast(kAll, kActual, std::vector<double>(6, 4.0), {});
  // The result itself must exist: the forecast of 4.0 misses most of the actuals, so there is an
  // error to evaluate even though the spread of the forecast is 0.
  ASSERT_TRUE(flat.has_value());
  EXPECT_TRUE(isNA(flat->varianceProportion));
  EXPECT_TRUE(isNA(flat->covarianceProportion));
}

TEST_F(ForecastEvaluations, TableRowsWithAndWithoutWeights) {
  // The two sizes at the end, 6 and 4, differ, and that is what brings in the "Adjusted sample"
  // row below.
  ForecastEvaluationLabels labels{vstring("YF"), vstring("Y"), vstring("1 6"), vstring("1 4"), 6, 4};
  auto weighted = forecastEvaluationTable(labels, kAll, kActual, kForecast, kEvaluationWeights);
  ASSERT_NE(weighted, nullptr);
  EXPECT_EQ(weighted->columnWidth(0), 280);
  EXPECT_GT(weighted->columnWidth(1), 0) << "a window shows the values only in a column with a width";
  // The list index is the table row. The leading and trailing spaces belong to the labels and are
  // compared exactly, so an editor that trims them breaks the test.
  const std::vector<std::string> expected = {"Forecast: YF",
                                             "Actual: Y",
                                             "Forecast sample: 1 6",
                                             "Adjusted sample: 1 4",
                                             "Included cases: 3",
                                             "Total observations: 4",
                                             "",
                                             "Root Mean Squared Error",
                                             "Mean Absolute Error     ",
                                             "Mean Absolute Percentage Error",
                                             "Theil Inequality Coefficient ",
                                             "     Bias Proportion        ",
                                             "     Variance Proportion ",
                                             "     Covariance Proportion ",
                                             ""};
  for (size_t r = 0; r < expected.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(textAt(*weighted, 0, static_cast<int32_t>(r)), expected[r]);
  }
  // Rows 6 and 14 carry no text but a rule: one parts the header from the statistics, the other
  // closes the table.
  EXPECT_NE(weighted->rowFlags(6) & rowflag::kRule, 0);
  EXPECT_NE(weighted->rowFlags(14) & rowflag::kRule, 0);
  // Column 1 holds the values and row 7 is the root mean squared error, so the number must equal
  // the weighted case of the first test.
  ASSERT_NE(weighted->slotAt(1, 7), nullptr);
  EXPECT_NEAR(weighted->slotAt(1, 7)->number(), 1.3228756555322954, 1e-14);

  // Equal sample sizes and no weights: no adjusted row, a count of
  // observations, and with W = 1 no Theil block.
  labels.adjustedSampleSize = 6;
  const std::vector<int32_t> one = {3};
  auto single = forecastEvaluationTable(labels, one, kActual, kForecast, {});
  ASSERT_NE(single, nullptr);
  // The header is two rows shorter than in the weighted table, with no adjusted sample and one
  // count in place of two. The rule therefore moves from row 6 to row 4, and the error rows take 5
  // to 7.
  EXPECT_EQ(textAt(*single, 0, 3), "Included observations: 1");
  EXPECT_NE(single->rowFlags(4) & rowflag::kRule, 0);
  EXPECT_EQ(textAt(*single, 0, 7), "Mean Absolute Percentage Error");
  EXPECT_NE(single->rowFlags(8) & rowflag::kRule, 0);
  // With the Theil block the coefficient's label would stand in this row, after the error
  // measures.
  EXPECT_EQ(textAt(*single, 0, 9), "");

  // The table follows evaluateForecast here: where that gives no result for a perfect forecast,
  // the caller gets a null pointer and must check for it.
  EXPECT_EQ(forecastEvaluationTable(labels, kAll, kActual, kActual, {}), nullptr);
}

}  // namespace
}  // namespace tamrix
