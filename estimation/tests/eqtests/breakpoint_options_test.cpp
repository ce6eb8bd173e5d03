// The breakpoint tests' settings: defaults, the trimming percentages the
// Quandt-Andrews check accepts and the breakpoints left after trimming, the
// vary lists both checks hold to the regressors, and the ARCH lag check.
#include <gtest/gtest.h>

#include "estimation/eqtests/breakpoint_options.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(BreakpointOptions, QuandtAndrewsTrimmingAndVaryList) {
  QuandtAndrewsOptions d;
  d.init();
  d.takeTrimChoice();
  EXPECT_EQ(d.trimPercent, 15) << "the default choice";
  struct Case {
    int32_t percent;
    bool check;
    int32_t n;
    const char* vary;
    bool valid;
    int32_t index;
  };
  const Case cases[] = {
      {15, true, 100, "", true, 9},
      {5, true, 100, "x1 c", true, 11},
      {50, false, 100, "", true, -1},  // passes the list of percentages
      {50, true, 100, "", false, -1},  // but leaves no breakpoint
      {45, true, 9, "", false, 3},     // 9 - 8.1 < 1
      {45, true, 10, "", true, 3},
      {33, false, 100, "", false, 9},  // no such percentage: index unchanged
      {15, false, 100, "x1 x9", false, 9},
  };
  testing::ScopedScriptedUi ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    QuandtAndrewsOptions o;
    o.regressorText = "C X1 X2";
    o.trimPercent = c.percent;
    o.varyText = c.vary;
    EXPECT_EQ(o.validate(c.check, c.n), c.valid);
    EXPECT_EQ(o.trimIndex, c.index);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the trimming refusal is a message, not an error";
}

TEST(BreakpointOptions, ChowNeedsBreakpointsAndRegressorsToVary) {
  ChowOptions o;
  o.init();
  EXPECT_EQ(o.dateMode, 1);
  o.regressorText = "C X1 X2";
  EXPECT_FALSE(o.validate()) << "no breakpoint";
  o.dateText = "1990q1";
  EXPECT_TRUE(o.validate());
  o.varyText = "x2";
  EXPECT_TRUE(o.validate());
  o.varyText = "x2 z";
  EXPECT_FALSE(o.validate());
}

TEST(BreakpointOptions, ArchTestNeedsPositiveLags) {
  EXPECT_TRUE((HetTestOptions{HetTestOptions::kArchTest, 2}.checkLags()));
  EXPECT_TRUE((HetTestOptions{1, 0}.checkLags()));
  EXPECT_FALSE((HetTestOptions{HetTestOptions::kArchTest, 0}.checkLags()));
  EXPECT_EQ(currentThreadErrorCode(), 713);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
