// The shared estimation options: option words read into the records and
// written back, with the thresholds and ranges of the option values.

#include "estimation/dialogs/estimation_control_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimation/equation/equation.h"
#include "estimation/tests/option_slots.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "stats/descriptive/observation_weights.h"

namespace tamrix {
namespace {

// The options under test start from the global settings, so SetUp pins the three values that the
// expected results rest on.
class ControlOptions : public testing::ThreadErrorFixture {
 protected:
  SettingsScope settings_;
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // This and the 500 below are what a record holds when no option is given, or when one is
    // unusable such as M=0 or CONV=NA.
    globalSettings().convergence = 0.0001;
    globalSettings().maxIterations = 500;
    globalSettings().estimationOptions = 0;
  }
};

using testing::optionsOf;

using testing::written;

TEST_F(ControlOptions, ControlOptionsRoundTrip) {
  struct Case {
    std::vector<std::string> options;
    const char* convergence;
    int32_t iterations;
    std::vector<std::string> written;
  };
  // Values out of range are limited and the limited value is written: 1e-30 becomes 1e-24 and 0.5
  // becomes 0.2. 0.000100005 is off the default by 0.005 percent, so the record keeps it but no C=
  // appears.
  const Case cases[] = {
      {{}, "0.0001", 500, {"DERIV=AA"}},
      {{"C=1e-30"}, "1e-24", 500, {"C=1e-24", "DERIV=AA"}},
      {{"c=0.5"}, "0.2", 500, {"C=0.2", "DERIV=AA"}},
      // Within 0.01 percent of the default no C= is written.
      {{"C=0.000100005"}, "0.000100005", 500, {"DERIV=AA"}},
      {{"MAXITER=50"}, "0.0001", 50, {"M=50", "DERIV=AA"}},
      {{"M=0", "CONV=NA"}, "0.0001", 500, {"DERIV=AA"}},
      {{"DERIV=FN", "SHOWOPTS"}, "0.0001", 500, {"DERIV=FN", "+SHOWOPTS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? std::string("none") : c.options.front());
    EstimationControlOptions o;
    // init comes before parse, because parse changes only what the options name; it also brings
    // the iteration limit back to 500 after the row that set 50.
    o.init();
    const EquationOptions in = optionsOf(c.options);
    o.parse(&in);
    EXPECT_EQ(o.convergenceText, c.convergence);
    // The iteration limit is kept in the shared estimation globals, not in the record.
    EXPECT_EQ(estimationGlobals().maxIterations, c.iterations);
    EquationOptions out;
    // The writer starts at slot 0 and returns the slot after the last one it filled, which tells
    // written how far to read.
    EXPECT_EQ(written(out, o.writeControlOptions(&out, 0)), c.written);
  }
}

TEST_F(ControlOptions, StartValueAndBackcastChoices) {
  struct Case {
    const char* text;
    int32_t choice;
  };
  // Values between the listed choices go to a neighbour: 0.9 shares choice 1 with 0.8, 0.4 shares
  // 2 with 0.5, and 0.1 shares 3 with 0.3. Text that is no number and values above 1 give choice
  // 0; a leading "$" is skipped.
  for (const Case c : {Case{"1", 0}, Case{"0.9", 1}, Case{"0.8", 1}, Case{"0.7", 2}, Case{"0.5", 2},
                       Case{"0.4", 2}, Case{"0.3", 3}, Case{"0.1", 3}, Case{"0", 4}, Case{"1.5", 0},
                       Case{"abc", 0}, Case{"$0.3", 3}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(startChoiceFromText(c.text), c.choice);
  }
  struct Backcast {
    double x;
    int32_t choice;
  };
  // The choice counts tenths below 1, so 0.7 gives 3. It needs rounding: in binary (1 - 0.9) * 10
  // comes out just under 1 and would be cut to 0.
  for (const Backcast b : {Backcast{1, 0}, Backcast{0.9, 1}, Backcast{0.7, 3}, Backcast{0.1, 9}}) {
    SCOPED_TRACE(b.x);
    EXPECT_EQ(presampleChoiceFromValue(b.x), b.choice);
  }
}

TEST_F(ControlOptions, EquationOptionsOfAnArchEquation) {
  Equation eq;
  eq.setMethodCode(5);
  // S and BACKCAST map to choices 1 and 3, as in the preceding test. W= marks the equation as
  // weighted but is not among the words written back here; the weight text is read by WeightSpec.
  eq.options() = optionsOf({"S=0.8", "BACKCAST=0.7", "H", "B", "W=wgt", "Z"});
  EstimationControlOptions o;
  o.initForEquation(eq);
  EXPECT_EQ(o.startChoice, 1);
  EXPECT_EQ(o.presampleChoice, 3);
  EXPECT_EQ(o.robustCovariance, 1);
  EXPECT_EQ(o.whiteCovariance, 1);
  EXPECT_EQ(o.bhhh, 1);
  EXPECT_EQ(o.marquardt, 0);
  EXPECT_EQ(o.weighted, 1);
  EXPECT_EQ(o.backcastMa, 0);
  EquationOptions out;
  const int32_t next = o.writeStartAndCovarianceOptions(&out, 0);
  // The order is the writer's own: BACKCAST comes last although it was read second.
  EXPECT_EQ(written(out, next), (std::vector<std::string>{"S=0.8", "H", "B", "Z", "BACKCAST=0.7"}));
  WeightSpec spec;
  ASSERT_TRUE(spec.initForEquation(eq, kWeightNoFrequencyWeights));
  EXPECT_TRUE(spec.boundToEquation);
  EXPECT_EQ(spec.methodCode(), 1);
  EXPECT_EQ(spec.weightText, "wgt");
  // A bare S asks for user start values; N on GMM is not a covariance word.
  Equation gmm;
  gmm.setMethodCode(6);
  gmm.options() = optionsOf({"S", "N"});
  // The record is reused, so initForEquation must also reset what the ARCH equation left, such as
  // start choice 1.
  o.initForEquation(gmm);
  EXPECT_EQ(o.startChoice, 5);
  EXPECT_EQ(o.neweyWestCovariance, 0);
}

TEST_F(ControlOptions, ArchMethodStateRoundTrip) {
  Equation eq;
  eq.setMethodCode(5);
  // The two bare numbers are orders told apart by position, ARCH first and GARCH second; the other
  // words are found by name in either case.
  eq.options() = optionsOf({"2", "1", "EGARCH", "ARCHM=VAR", "vt", "THRSH=1"});
  // One record shared by all methods and tests, so readOptions has to run before its fields mean
  // anything for an equation.
  MethodOptionState& state = methodOptionState();
  state.readOptions(eq);
  EXPECT_EQ(state.archOrder, 2);
  EXPECT_EQ(state.garchOrder, 1);
  EXPECT_EQ(state.model, 1);
  EXPECT_EQ(state.archM, 2);
  EXPECT_EQ(state.varianceTarget, 1);
  EXPECT_EQ(state.thresholdOrder, 1);
  // Writes into the same list the options were read from. Six words become seven, and the slot
  // after them must be empty.
  const int32_t next = state.writeOptions(eq, 0);
  // ARCH order 2 writes the default asymmetric order too.
  EXPECT_EQ(written(eq.options(), next),
            (std::vector<std::string>{"2", "1", "ASY=1", "THRSH=1", "VT", "EGARCH", "ARCHM=VAR"}));
  EXPECT_TRUE(eq.options()[static_cast<size_t>(next)].empty());
  // ARCH(1,1) with normal errors writes no orders.
  Equation plain;
  plain.setMethodCode(5);
  // Reading an equation without options puts the orders and the model back to their defaults,
  // which is why nothing is written next.
  state.readOptions(plain);
  EXPECT_EQ(state.writeOptions(plain, 0), 0);
  // Numbers are written in the "g.12" display format, which writes a missing
  // power as NA (a C printf would write "-nan").
  state.model = 4;
  // The power is written as given even though it is missing; the orders are still the default ones
  // and add no words.
  state.powerGiven = 1;
  state.power = NA;
  EXPECT_EQ(written(plain.options(), state.writeOptions(plain, 0)), (std::vector<std::string>{"PARCH=NA"}));
}

TEST_F(ControlOptions, CensoredAndCountStates) {
  Equation censored;
  censored.setMethodCode(12);
  censored.options() = optionsOf({"L=0", "R=10", "I", "T"});
  MethodOptionState& state = methodOptionState();
  state.readOptions(censored);
  EXPECT_EQ(state.truncated, 1);
  // Written over the list just read, so equal words in equal order show that a round trip leaves
  // the equation's options alone.
  const int32_t next = state.writeOptions(censored, 0);
  EXPECT_EQ(written(censored.options(), next), (std::vector<std::string>{"L=0", "R=10", "I", "T"}));
  Equation count;
  count.setMethodCode(14);
  count.options() = optionsOf({"V=2.5"});
  state.readOptions(count);
  EXPECT_DOUBLE_EQ(state.countVariance, 2.5);
  EXPECT_EQ(written(count.options(), state.writeOptions(count, 0)), (std::vector<std::string>{"V=2.5"}));
}

// The dialog reads the equation's options by the one option rule: each
// spelling users write gives the state the plain one gives.
TEST_F(ControlOptions, MethodStatesReadOptionsAsUsersSpellThem) {
  struct Case {
    int32_t method;
    std::vector<std::string> plain;
    std::vector<std::string> spelled;
  };
  // The spellings vary case, blanks and tabs around "=", and blanks or tabs at either end of a
  // word.
  const Case cases[] = {
      {5, {"1", "1", "PARCH=1.5", "TDIST=8", "ARCHM=VAR"}, {"1", "1", "parch = 1.5", "Tdist\t=\t8", "archm =var"}},
      {5, {"1", "1", "EGARCH", "VT"}, {"1", "1", " egarch", "vt\t"}},
      {12, {"L=0", "R=10", "I", "T"}, {"l = 0", "R =10", " i", "t\t"}},
      {14, {"V=2.5"}, {"v\t= 2.5"}},
  };
  for (const Case& c : cases) {
    // The third word names the ARCH rows better than their leading orders; the last row has a
    // single word, so its first is used.
    SCOPED_TRACE(c.spelled[2 < c.spelled.size() ? 2 : 0]);
    Equation plain;
    plain.setMethodCode(c.method);
    plain.options() = optionsOf(c.plain);
    MethodOptionState& state = methodOptionState();
    state.readOptions(plain);
    // A copy, not a reference: the second readOptions overwrites the shared record, and a
    // reference would be compared with itself.
    const MethodOptionState want = state;
    Equation spelled;
    spelled.setMethodCode(c.method);
    spelled.options() = optionsOf(c.spelled);
    state.readOptions(spelled);
    EXPECT_EQ(state.model, want.model);
    EXPECT_EQ(state.powerGiven, want.powerGiven);
    EXPECT_DOUBLE_EQ(state.power, want.power);
    EXPECT_DOUBLE_EQ(state.tDegrees, want.tDegrees);
    EXPECT_EQ(state.archM, want.archM);
    EXPECT_EQ(state.varianceTarget, want.varianceTarget);
    EXPECT_EQ(state.leftCensoring, want.leftCensoring);
    EXPECT_EQ(state.rightCensoring, want.rightCensoring);
    EXPECT_EQ(state.censoringIndicator, want.censoringIndicator);
    EXPECT_EQ(state.truncated, want.truncated);
    EXPECT_DOUBLE_EQ(state.countVariance, want.countVariance);
  }
  // The plain ones are what they say.
  Equation arch;
  arch.setMethodCode(5);
  // Two readings that both ignored an option would agree with each other, so one row is also
  // checked against fixed values.
  arch.options() = optionsOf({"1", "1", "parch = 1.5"});
  methodOptionState().readOptions(arch);
  EXPECT_EQ(methodOptionState().model, 4);
  EXPECT_DOUBLE_EQ(methodOptionState().power, 1.5);
}

}  // namespace
}  // namespace tamrix
