// Workfile pages seen by frequency conversion: their calendars' periods,
// and a conversion between two real pages.

#include "workfile/pages/page_periods_of_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "objects/sample_range.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "tabulation/contraction.h"
#include "tabulation/frequency_conversion.h"
#include "tabulation/match_merge.h"
#include "workfile/active_page.h"
#include "workfile/tests/page_dates.h"

namespace tamrix {
namespace {

using testing::k19900101;

// The test lays a quarterly and an annual page over the same two years, wraps each in
// WorkfilePagePeriods, and passes the wrappers to convertFrequency, source calendar before
// destination calendar. It contracts first and then swaps the two to expand, with an output vector
// sized to the destination page.
class WorkfilePagePeriodsTest : public testing::ThreadErrorFixture {};

TEST_F(WorkfilePagePeriodsTest, ConvertsBetweenQuarterlyAndAnnualPages) {
  const testing::CreatedWorkfile quarterly("q 1990q1 1991q4");
  const testing::CreatedWorkfile annual("a 1990 1991");
  const WorkfilePagePeriods q(*quarterly), a(*annual);
  EXPECT_EQ(q.frequencyCode(), 12);
  EXPECT_EQ(q.obsCount(), 8);
  EXPECT_EQ(q.periodDate(0, false), (DatePair{k19900101, 0}));
  // 1990 has 365 days, so 364 days past the start of 1991 is its last day.
  EXPECT_EQ(a.periodDate(1, true).day, k19900101 + 365 + 364);

  const std::vector<double> values{1, 2, 3, 4, 5, 6, 7, 8};
  SeriesData data;
  data.numbers = values;
  std::vector<double> out(2, NA);
  bool touched = false;
  ASSERT_TRUE(convertFrequency(SeriesTarget{out, nullptr}, q, a, data, kContractSum, false, 0.0,
                               kExpandConstantAverage, false, touched));
  // The quarters sum to 1+2+3+4 = 10 and 5+6+7+8 = 26.
  EXPECT_EQ(out, (std::vector<double>{10, 26}));

  std::vector<double> back(8, NA);
  const std::vector<double> years{8, 12};
  data.numbers = years;
  ASSERT_TRUE(convertFrequency(SeriesTarget{back, nullptr}, a, q, data, kContractMean, false, 0.0,
                               kExpandConstantSum, false, touched));
  // Each annual value is spread evenly over four quarters, 8/4 = 2 and 12/4 = 3.
  EXPECT_EQ(back, (std::vector<double>{2, 2, 2, 2, 3, 3, 3, 3}));
}

}  // namespace
}  // namespace tamrix
