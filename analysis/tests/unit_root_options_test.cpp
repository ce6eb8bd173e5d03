// The unit-root test's option words and their checks as one table of
// cases, and the result vector SAVE= stores.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/unitroot/unit_root_test.h"
#include "data/matrix/matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix::testing {
namespace {

// Checks a UnitRootTest from both ends: how parseOptions turns option words into its fields, and
// how resultVector lays out its results for saving. The first test runs a table of word lists,
// each with either an error code or the expected field values. The second fills the result fields
// by hand, without running a unit-root test, and changes testType between calls to see which field
// lands in which row. Errors are reported through the thread's error record, so that record is
// cleared after each expected failure.
struct Expected {
  int32_t testType;
  int32_t exogenous;
  int32_t spectralMethod;
  int32_t lagCriterion;
  int32_t lag;
  double bandwidth;
  int32_t bandwidthMethod;
};

TEST(UnitRootOptions, WordsAndChecks) {
  threadErrorClear();
  CreatedWorkfile book("u 100");
  const sample smp(book->range());
  struct Case {
    std::vector<const char*> words;
    int32_t error;  // 0: accepted with `expected`
    Expected expected;
    // Part of the formatted error message that must appear; null leaves the text unchecked.
    const char* detail;
    // The fields from here on have defaults equal to what the parser leaves when no word touches
    // them, so most rows omit them. MINLAG=2 alone is refused with 1133, but together with
    // MAXLAG=8 it is accepted.
    int32_t minLag = 0;
    int32_t maxLag = -1;
    // Stays 1 even for PP with I1=3: the word is accepted there but does not change the count.
    int32_t integratedCount = 1;
    // DIF=3 is an error, while DIF=X, which is not a number, is accepted and leaves 0.
    int32_t difference = 0;
  };
  // The inner braces follow the field order of Expected. For PP with LAG=3 and HAC=ARGLS they
  // read: lag criterion 0, lag 3, bandwidth 3.0 and bandwidth method 0, so one number fills both
  // lag and bandwidth. Rows with an error leave the braces empty, as they are not compared.
  const Case cases[] = {
      // No words: ADF with a constant, SIC over the default range.
      {{}, 0, {1, 1, 2, 2, -1, -1.0, 1}, nullptr},
      {{"ADF", "4", "C"}, 0, {1, 1, 2, 0, 4, -1.0, 1}, nullptr},
      // A plain number is PP's bandwidth, and makes it the user's.
      {{"PP", "4"}, 0, {2, 1, 2, 2, -1, 4.0, 0}, nullptr},
      {{"KPSS", "NONE"}, 1131, {}, "Only constant or constant and linear trend supported for KPSS test."},
      {{"NP", "EXOG=N"}, 1131, {}, "Ng-Perron test."},
      {{"PP", "I1=3"}, 0, {2, 1, 2, 2, -1, -1.0, 1}, nullptr},
      {{"I1=13"}, 1134, {}, "Number of I(1) series must be an integer between 1 and 12"},
      {{"MINLAG=2"}, 1133, {}, nullptr},
      {{"MINLAG=2", "MAXLAG=8"}, 0, {1, 1, 2, 2, -1, -1.0, 1}, nullptr, 2, 8},
      {{"PP", "HAC=AR", "BAND=NW"}, 1135, {}, nullptr},
      // An AR method alone chooses its order by the lag criterion.
      {{"PP", "HAC=AR"}, 0, {2, 1, 6, 2, -1, -1.0, 5}, nullptr},
      {{"PP", "LAG=3", "HAC=ARGLS"}, 0, {2, 1, 7, 0, 3, 3.0, 0}, nullptr},
      {{"DIF=3"}, 1130, {}, nullptr},
      {{"DIF=X"}, 0, {1, 1, 2, 2, -1, -1.0, 1}, nullptr},
      {{"ERS"}, 0, {5, 1, 5, 2, -1, -1.0, 5}, nullptr},
      {{"NGP", "T"}, 0, {6, 2, 7, 2, -1, -1.0, 5}, nullptr},
      {{"DFGLS", "INFO=MAIC", "MAXLAG=8"}, 0, {4, 1, 2, 4, -1, -1.0, 1}, nullptr, 0, 8},
      {{"KPSS", "TREND", "BW=A", "HAC=QS"}, 0, {3, 2, 4, 2, -1, -1.0, 2}, nullptr},
      {{"HAC=XX"}, 1014, {}, "UROOT"},
      {{"INFO=FOO"}, 1014, {}, "UROOT"},
      {{"LAG=A"}, 1014, {}, "UROOT"},
      {{"MAXLAG=A"}, 1014, {}, "UROOT"},
      {{"WHATEVER"}, 1014, {}, "UROOT"},
      {{"PROMPT", "ADF"}, 0, {1, 1, 2, 2, -1, -1.0, 1}, nullptr},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const char* w : c.words) name += std::string(w) + " ";
    SCOPED_TRACE(name);
    std::vector<vstring> options;
    for (const char* w : c.words) options.emplace_back(w);
    // parseOptions receives a pointer without a count, so every list is padded with empty words to
    // the same 20 entries. The resize has to come before data() is taken, since it may move the
    // elements.
    options.resize(20);
    UnitRootTest r(smp);
    const int32_t rc = r.parseOptions(options.data());
    if (c.error != 0) {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(currentThreadErrorCode(), c.error);
      if (c.detail != nullptr) {
        EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find(c.detail), std::string::npos);
      }
      // A code left in the record could be mistaken for the result of a later case.
      threadErrorClear();
      continue;
    }
    ASSERT_EQ(rc, 0) << currentThreadErrorCode() << " " << formatThreadErrorMessage(false).view();
    EXPECT_EQ(r.testType, c.expected.testType);
    EXPECT_EQ(r.exogenous, c.expected.exogenous);
    EXPECT_EQ(r.spectralMethod, c.expected.spectralMethod);
    EXPECT_EQ(r.lagCriterion, c.expected.lagCriterion);
    EXPECT_EQ(r.lag, c.expected.lag);
    // Exact comparison is fine here, because the expected values -1, 3 and 4 have exact
    // representations as doubles.
    EXPECT_EQ(r.bandwidth, c.expected.bandwidth);
    EXPECT_EQ(r.bandwidthMethod, c.expected.bandwidthMethod);
    EXPECT_EQ(r.minLag, c.minLag);
    EXPECT_EQ(r.maxLag, c.maxLag);
    EXPECT_EQ(r.integratedCount, c.integratedCount);
    EXPECT_EQ(r.difference, c.difference);
  }
}

TEST(UnitRootOptions, ResultVectorRowsByTest) {
  threadErrorClear();
  CreatedWorkfile book("u 100");
  const sample smp(book->range());
  UnitRootTest r(smp);
  r.resetOptions();
  // After a reset the statistic is NaN, so a test that has not run cannot be read as having a
  // result of 0.
  EXPECT_TRUE(std::isnan(r.statistic));
  r.observations = 95;
  r.statistic = 1.5;   // MPT for Ng-Perron
  r.statistic2 = 2.5;  // P, MZa
  r.pValue = 0.25;
  r.longRunVariance = 0.7;
  r.maxLag = 11;
  r.bandwidth = 3.9;
  r.lag = 2;
  std::array<double, 8> v{};

  r.testType = kUnitRootADF;
  ASSERT_TRUE(r.resultVector(v, nullptr, nullptr));
  // For ADF this row holds the lag, 2, and not the bandwidth of 3.9.
  EXPECT_EQ(v[1], 2.0);
  EXPECT_EQ(v[2], 1.5);
  EXPECT_EQ(v[3], 0.25);
  // The array started out as zeros, so NaN here shows that the unused rows are written and not
  // skipped.
  EXPECT_TRUE(std::isnan(v[4]) && std::isnan(v[5]));

  // ERS: the P-statistic in row 2, rows 3 to 5 NA; the bandwidth truncated.
  r.testType = kUnitRootERS;
  r.pValue = NA;
  ASSERT_TRUE(r.resultVector(v, nullptr, nullptr));
  EXPECT_EQ(v[0], 95.0);
  // The same row now takes the bandwidth, 3.9 cut to 3. The array still held the ADF results, so
  // each call must fill all the rows.
  EXPECT_EQ(v[1], 3.0);
  EXPECT_EQ(v[2], 2.5);
  EXPECT_TRUE(std::isnan(v[3]) && std::isnan(v[4]) && std::isnan(v[5]));
  EXPECT_EQ(v[6], 0.7);
  EXPECT_EQ(v[7], 11.0);

  const double msb = 0.2;
  const double mzt = -1.9;
  r.testType = kUnitRootNgPerron;
  r.bandwidth = -1.0;
  // The two extra Ng-Perron statistics are not taken from the record but passed in by pointer; the
  // other tests pass null.
  ASSERT_TRUE(r.resultVector(v, &msb, &mzt));
  // A bandwidth of -1 means none was set, so the row becomes NaN and does not store -1 as if it
  // were a result.
  EXPECT_TRUE(std::isnan(v[1]));
  EXPECT_EQ(v[2], 2.5);
  EXPECT_EQ(v[3], -1.9);
  EXPECT_EQ(v[4], 0.2);
  // The record's main statistic comes last in this group: statistic2 goes to row 2, mzt to row 3,
  // msb to row 4 and statistic to row 5.
  EXPECT_EQ(v[5], 1.5);

  // Stored as an 8 x 1 matrix under the SAVE name.
  r.saveName = vstring("URV");
  // testType is still Ng-Perron, so the matrix must repeat the layout just checked: msb in row 4
  // and the maximum lag of 11 in row 7.
  r.saveResults(&msb, &mzt);
  ASSERT_FALSE(threadErrorPending());
  auto* m = dynamic_cast<Matrix*>(book->findObject(vstring("URV"), 0, false));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(*m->elementAt(4, 0), 0.2);
  EXPECT_EQ(*m->elementAt(7, 0), 11.0);

  // The types used in the cases above run from 1 to 6. An unknown one makes the call return false
  // with error 500.
  r.testType = 9;
  EXPECT_FALSE(r.resultVector(v, nullptr, nullptr));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix::testing
