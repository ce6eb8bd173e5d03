// The solve-options sheet's working copy: filled from the options, edited
// as texts and check states, and written back with its range rules.

#include "model/solve_options_transfer.h"

#include <gtest/gtest.h>

#include <string>

#include "model/solve_spec.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class SolveOptionsSheet : public testing::ThreadErrorFixture {};

// The sheet shows some options in other units than the fields hold: a tail of 0.05 appears as an
// interval of 0.95, and a failure fraction of 0.02 as 2 percent.
TEST_F(SolveOptionsSheet, TextsOfTheNewOptions) {
  SolveSpec s;
  SolveOptionsTransfer t;
  t.fillFrom(s, false);
  EXPECT_EQ(t.deterministic, 1);
  EXPECT_EQ(t.dynamicSolution, 1);
  EXPECT_EQ(t.solverKind, 2);
  EXPECT_EQ(t.maxIterations, "5000");
  EXPECT_EQ(t.convergence, "1e-08") << "two exponent digits";
  EXPECT_EQ(t.roundDigits, "7");
  EXPECT_EQ(t.zeroSmallBelow, "1e-07");
  EXPECT_EQ(t.intervalSize, "0.95");
  EXPECT_EQ(t.failedPercent, "2");
  EXPECT_EQ(t.trackFlags[1], 1) << "standard deviations start checked when deterministic";
  // Two is the least number of exponent digits, not a fixed width, and 0.0001 is still written
  // without an exponent.
  EXPECT_EQ(solverPageNumber(1e-100), "1e-100");
  EXPECT_EQ(solverPageNumber(0.0001), "0.0001");
}

// Rounding digits and the zero threshold are pulled into range without an error, while the other
// fields refuse a value out of range and keep the old one. Text that is no number, such as "abc",
// also leaves the old value but raises no error.
TEST_F(SolveOptionsSheet, FieldsAreClampedOrRefusedAsTheirRulesSay) {
  struct Case {
    const char* field;
    const char* text;
    int32_t error;
  };
  const Case cases[] = {
      {"digits", "0", 0},          {"digits", "20", 0},         {"threshold", "-1", 0},
      {"threshold", "5", 0},       {"interval", "0.95", 0},     {"interval", "1", 296},
      {"convergence", "0.5", 294}, {"convergence", "1e-16", 294}, {"iterations", "0", 295},
      {"iterations", "100001", 295}, {"successes", "-1", 296}, {"multiplier", "1e7", 296},
      {"failed", "100", 296},      {"failed", "5", 0},          {"convergence", "abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    SolveSpec s;
    SolveOptionsTransfer t;
    // Both objects are made anew for each row, so the one text changed below is the only possible
    // source of an error.
    t.fillFrom(s, false);
    const std::string field(c.field);
    // The last branch takes any name not listed, so a field added to the table needs its own
    // branch here or its text would go to failedPercent.
    std::string* text = field == "digits"        ? &t.roundDigits
                        : field == "threshold"   ? &t.zeroSmallBelow
                        : field == "interval"    ? &t.intervalSize
                        : field == "convergence" ? &t.convergence
                        : field == "iterations"  ? &t.maxIterations
                        : field == "successes"   ? &t.successes
                        : field == "multiplier"  ? &t.multiplier
                                                 : &t.failedPercent;
    *text = c.text;
    t.writeTo(s);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.error == 296) {
      // Several fields share error 296, so the code alone would not tell the user which one was
      // refused.
      EXPECT_FALSE(threadErrorRecord().subject.isEmpty()) << "the field is named";
    }
    threadErrorClear();
    const SolveSpec defaults;
    if (field == "digits") {
      // The digits are held between 1 and 12: 0 becomes 1 and 20 becomes 12.
      EXPECT_EQ(s.roundDigits, std::string(c.text) == "0" ? 1 : 12);
    }
    if (field == "threshold") {
      // The threshold is held between 0 and 0.1, so -1 becomes 0 and 5 becomes 0.1.
      EXPECT_EQ(s.zeroSmallBelow, std::string(c.text) == "-1" ? 0.0 : 0.1);
    }
    if (field == "interval") {
      // An interval of 0.95 is stored as the tail 1 - 0.95 = 0.05; the refused value 1 would have
      // left no tail.
      EXPECT_NEAR(s.ciTail, c.error == 0 ? 0.05 : defaults.ciTail, 1e-15);
    }
    if (field == "convergence") {
      EXPECT_EQ(s.convergence, defaults.convergence) << "the old value stays";
    }
    if (field == "iterations") {
      EXPECT_EQ(s.maxIterations, defaults.maxIterations);
    }
    if (field == "successes") {
      EXPECT_EQ(s.repetitions, defaults.repetitions);
    }
    if (field == "multiplier") {
      EXPECT_EQ(s.covarianceMultiplier, defaults.covarianceMultiplier);
    }
    if (field == "failed") {
      EXPECT_NEAR(s.failureFraction, c.error == 0 ? 0.05 : defaults.failureFraction, 1e-15);
    }
  }
}

// Two fields are bad here: the convergence would give 294 and the iterations 295. The first one is
// what remains pending, and the good fields after them still reach the options.
TEST_F(SolveOptionsSheet, TheFirstErrorStaysAndLaterFieldsAreStillWritten) {
  SolveSpec s;
  SolveOptionsTransfer t;
  t.fillFrom(s, false);
  t.convergence = "1";
  t.maxIterations = "-3";
  t.successes = "250";
  t.fit = 1;
  t.dynamicSolution = 0;
  t.writeTo(s);
  EXPECT_EQ(currentThreadErrorCode(), 294);
  threadErrorClear();
  EXPECT_EQ(s.repetitions, 250);
  // It is the fit setting that turns the interactions off.
  EXPECT_EQ(s.equationInteractions, 0);
  EXPECT_EQ(s.dynamic, 0);
}

TEST_F(SolveOptionsSheet, OutputFlagsFollowTheAlternateAndStochasticRules) {
  SolveSpec s;
  SolveOptionsTransfer t;
  t.fillFrom(s, false);
  t.stochastic = 1;
  t.deterministic = 0;
  t.structural = 1;
  t.trackFlags = {1, 1, 0, 1, 0, 1, 0, 0, 0};
  t.writeTo(s);
  EXPECT_EQ(s.structural, 0) << "stochastic solves are never structural";
  // The last row was entered as zeros and comes out as ones; each of its columns has a flag set in
  // the active or the alternate row.
  EXPECT_EQ(s.trackFlags, (std::array<int32_t, 9>{1, 1, 0, 1, 0, 1, 1, 1, 1}));
  t.trackFlags = {1, 1, 1, 0, 1, 1, 1, 1, 1};  // the alternate not solved
  t.writeTo(s);
  // Flag 3, the first of the alternate row, is 0, and that clears the rest of its row and the
  // whole last row, although they were entered as ones.
  EXPECT_EQ(s.trackFlags, (std::array<int32_t, 9>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace tamrix
