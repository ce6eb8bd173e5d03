// The EDF test run of the fitting family: the worked example, a fully
// specified test against R's goftest and ks.test
// (stats/tests/data/make_fitting_reference_r.R), the checks and errors, and
// the entry over a sample.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "stats/fitting/edf_result.h"
#include "stats/fitting/location_scale_families.h"
#include "stats/fitting/uniform_dist.h"
#include "stats/tests/fitting/fitting_test_support.h"
#include "stats/tests/fitting/reference_table.h"

namespace tamrix {
namespace {

using testing::Observations;

// Checks that an EDF run fills its result record correctly, with one row per statistic and columns
// for the statistic, its adjusted value, its probability and its bounds. Expected values come from
// hand-worked formulas, from the R reference table, or from a second run on an equivalent problem.
// Runs report failure through the thread error code, so that code is asserted to be 0 before a
// cell is read. The last test uses the record alone, without a distribution.
class EdfTestRun : public testing::ThreadErrorFixture {};

TEST_F(EdfTestRun, FullySpecifiedUniformOnTwoObservations) {
  uniform_dist u(0.0, 1.0);
  // The values descend, so the run has to order them itself. Sorted, D+ is max(0.5 - 0.25, 1 -
  // 0.75) = 0.25; taken as given it would be 1 - 0.25 = 0.75.
  Observations obs({0.75, 0.25});
  EdfResult result;
  u.runEdfTest(result, obs.data, obs.index);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(result.observationCount, 2);
  const double s = std::sqrt(2.0);
  // A2 = -n - (1/n) sum (2i - 1)(ln u(i) + ln(1 - u(n+1-i))). With n = 2 the terms are 2 ln 0.25
  // and 3 times 2 ln 0.75.
  const double ad = -2.0 - (2.0 * std::log(0.25) + 6.0 * std::log(0.75)) / 2.0;
  struct Cell {
    int32_t row;
    double statistic;
    double adjusted;
  };
  // The points sit exactly on (2i - 1)/(2n), so the W2 sum vanishes and 1/(12n) = 1/24 remains.
  // Their mean is 0.5, so U2 equals W2. The adjusted W2 is (1/24 - 0.4/2 + 0.6/4)(1 + 1/2) =
  // -0.0125; a negative value is correct here. A2 is not modified.
  const Cell cells[] = {
      {edfrow::kKolmogorovPlus, 0.25, 0.25 * (s + 0.12 + 0.11 / s)},
      {edfrow::kKolmogorovMinus, 0.25, 0.25 * (s + 0.12 + 0.11 / s)},
      {edfrow::kKolmogorov, 0.25, 0.25 * (s + 0.12 + 0.11 / s)},
      {edfrow::kKuiper, 0.5, 0.5 * (s + 0.155 + 0.24 / s)},
      {edfrow::kCramerVonMises, 1.0 / 24.0, -0.0125},
      {edfrow::kWatson, 1.0 / 24.0, (1.0 / 24.0 - 0.05 + 0.025) * 1.4},
      {edfrow::kAndersonDarling, ad, ad},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(edfStatisticLabel(c.row));
    EXPECT_NEAR(result.cell(c.row, edfcol::kStatistic), c.statistic, 1e-15);
    EXPECT_NEAR(result.cell(c.row, edfcol::kAdjusted), c.adjusted, 1e-15);
    // With all parameters given, the run yields a probability itself, so the flag stays 0 and the
    // bound stays NA. A flag of 1 marks a probability known only by its bounds.
    EXPECT_FALSE(isNA(result.cell(c.row, edfcol::kProbability)));
    EXPECT_TRUE(isNA(result.cell(c.row, edfcol::kUpperBound)));
    EXPECT_EQ(result.boundedFlags[c.row], 0);
  }
  // 12 n W^2 = 1: the finite-sample distribution function is 0 there.
  EXPECT_EQ(result.cell(edfrow::kCramerVonMises, edfcol::kProbability), 1.0);
  // The tail exp(-2 t^2) takes the adjusted value, t = 0.403, giving about 0.723; the raw 0.25
  // would give about 0.882.
  EXPECT_NEAR(result.cell(edfrow::kKolmogorovPlus, edfcol::kProbability),
              std::exp(-2.0 * std::pow(0.25 * (s + 0.12 + 0.11 / s), 2)), 1e-15);
  // Lilliefors is not part of a fully specified test.
  for (int32_t column = 0; column < EdfResult::kColumnCount; ++column) {
    EXPECT_TRUE(isNA(result.cell(edfrow::kLilliefors, column)));
  }
}

TEST_F(EdfTestRun, FullySpecifiedNormalAgreesWithGoftest) {
  std::vector<double> sample;
  // These rows carry the sample itself in their expected column, not a result to compare with.
  for (const testing::ReferenceRow& row : testing::referenceRows("edf_tails_r.csv", "edfSample")) {
    sample.push_back(row.expected);
  }
  normal_dist known(0.5, 2.0);
  Observations obs(sample);
  EdfResult result;
  known.runEdfTest(result, obs.data, obs.index);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(result.observationCount, 25);
  const auto expect = [&result](const char* function, int32_t row, int32_t column) {
    // A name absent from the table makes at(0) throw, so a missing reference fails the test
    // instead of skipping the check.
    const testing::ReferenceRow ref = testing::referenceRows("edf_tails_r.csv", function).at(0);
    SCOPED_TRACE(ref.line);
    EXPECT_NEAR(result.cell(row, column), ref.expected, ref.allowed());
  };
  expect("edfKolmogorov", edfrow::kKolmogorov, edfcol::kStatistic);
  expect("edfKolmogorovPlus", edfrow::kKolmogorovPlus, edfcol::kStatistic);
  expect("edfKolmogorovMinus", edfrow::kKolmogorovMinus, edfcol::kStatistic);
  expect("edfCramerVonMises", edfrow::kCramerVonMises, edfcol::kStatistic);
  expect("edfCramerVonMisesProbability", edfrow::kCramerVonMises, edfcol::kProbability);
  expect("edfAndersonDarling", edfrow::kAndersonDarling, edfcol::kStatistic);
  expect("edfAndersonDarlingProbability", edfrow::kAndersonDarling, edfcol::kProbability);
  // Kuiper's statistic is D+ plus D-, so it is checked against the two cells already compared with
  // R.
  EXPECT_DOUBLE_EQ(result.cell(edfrow::kKuiper, edfcol::kStatistic),
                   result.cell(edfrow::kKolmogorovPlus, edfcol::kStatistic) +
                       result.cell(edfrow::kKolmogorovMinus, edfcol::kStatistic));
}

// With estimated parameters the statistics are those of the fitted
// distribution.
TEST_F(EdfTestRun, EstimatedParametersAreFittedFirst) {
  Observations obs({2.1, -0.3, 1.7, 0.4, 3.3, 1.2, 0.9});
  normal_dist fitted(NA, NA);
  EdfResult estimated;
  fitted.runEdfTest(estimated, obs.data, obs.index);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(fitted.fitted, 1);
  // The run writes its estimates back into the object, so they can be read only after it.
  normal_dist known(fitted.location, fitted.scale);
  EdfResult reference;
  known.runEdfTest(reference, obs.data, obs.index);
  // Only statistics are compared. Adjusted values and probabilities depend on which parameters
  // were estimated, so they can differ even at equal location and scale.
  for (const int32_t row : {0, 1, 2, 4, 5, 6, 7}) {
    EXPECT_DOUBLE_EQ(estimated.cell(row, edfcol::kStatistic), reference.cell(row, edfcol::kStatistic));
  }
}

// A sample with gaps: observations 0 to 9 less 3 and 7.
class GappedSample : public SampleObservations {
 public:
  int32_t firstObservation() const override { return 0; }
  int32_t lastObservation() const override { return 9; }
  bool hasObservationIndex() const override { return true; }
  // Must match the length of the array below, which is handed out as a bare pointer without a
  // size.
  int32_t includedCount() const override { return 8; }
  const int32_t* observationIndex() override { return included_; }

 private:
  int32_t included_[8] = {0, 1, 2, 4, 5, 6, 8, 9};
};

TEST_F(EdfTestRun, SampleEntryDropsMissingObservations) {
  // The 50 and 60 stand at positions 3 and 7, which the sample leaves out, while the NAs at 1 and
  // 6 are inside it. Eight included less two missing leaves the six values repeated below.
  Observations series({0.3, NA, 1.9, 50.0, -0.8, 0.6, NA, 60.0, 1.1, 2.4});
  GappedSample sample;
  logistic_dist onSample(0.0, 1.0);
  EdfResult viaSample;
  onSample.runEdfTestOnSample(viaSample, series.data, sample);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(viaSample.observationCount, 6);

  Observations kept({0.3, 1.9, -0.8, 0.6, 1.1, 2.4});
  logistic_dist direct(0.0, 1.0);
  EdfResult reference;
  direct.runEdfTest(reference, kept.data, kept.index);
  for (int32_t row = 0; row < EdfResult::kStatisticCount; ++row) {
    for (int32_t column = 0; column < EdfResult::kColumnCount; ++column) {
      const double a = viaSample.cell(row, column);
      const double b = reference.cell(row, column);
      // An NA in the reference must be NA here too, so the sample entry may neither lose a cell
      // nor fill an extra one.
      if (isNA(b)) {
        EXPECT_TRUE(isNA(a));
      } else {
        EXPECT_DOUBLE_EQ(a, b);
      }
    }
  }
}

TEST_F(EdfTestRun, RecordsStartEmptyAndCopyWhole) {
  EdfResult fresh;
  EXPECT_EQ(fresh.observationCount, 0);
  for (int32_t row = 0; row < EdfResult::kStatisticCount; ++row) {
    EXPECT_EQ(fresh.boundedFlags[row], 0);
    for (int32_t column = 0; column < EdfResult::kColumnCount; ++column) {
      EXPECT_TRUE(isNA(fresh.cell(row, column)));
    }
  }
  // Sets one value in each part of the record, the count, the flags and the cells, so a copy that
  // forgets a part is caught.
  fresh.observationCount = 7;
  fresh.boundedFlags[6] = 1;
  fresh.setCell(6, edfcol::kLowerBound, 0.05);
  EdfResult copy;
  copy.copyFrom(fresh);
  EXPECT_EQ(copy.observationCount, 7);
  EXPECT_EQ(copy.boundedFlags[6], 1);
  EXPECT_EQ(copy.cell(6, edfcol::kLowerBound), 0.05);
  EXPECT_TRUE(isNA(copy.cell(8, 0)));
  EXPECT_STREQ(edfStatisticLabel(0), "Kolmogorov (D+)");
  EXPECT_STREQ(edfStatisticLabel(7), "Anderson-Darling (A2)");
}

}  // namespace
}  // namespace tamrix
