// The options of stepwise least squares: the split and join of stepwise
// specifications, option lists read and written back, and the checks with
// their errors and status-line texts.

#include "estimation/dialogs/stepwise_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimation/equation/equation.h"
#include "estimation/tests/option_slots.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using Stepwise = testing::ThreadErrorFixture;

using testing::optionsOf;

using testing::written;

// Text outside quotes comes back in lower case with the outer blanks gone, so the joined text is a
// normalised form and not the input. In the first case the cut falls at the first free-standing
// "@", and the second one stays inside the search list: "x2 x3 @ x4".
TEST_F(Stepwise, SpecificationsSplitAtTheFirstAtSign) {
  struct Case {
    const char* text;
    const char* always;
    const char* searched;
    // The separator is written only when there is a search list, so "y c @" comes back as "y c".
    // An empty first half still gets it, which is why "@ x1 x2" gains a leading blank.
    const char* joined;
  };
  const Case cases[] = {
      {"  Y C X1 @ X2 X3 @ X4 ", "y c x1", "x2 x3 @ x4", "y c x1 @ x2 x3 @ x4"},
      {"y c", "y c", "", "y c"},
      // The blank appended before splitting finds a closing "@".
      {"y c @", "y c", "", "y c"},
      {"y @ x", "y", "x", "y @ x"},
      // "@" inside a word is no split; quoted text keeps its case.
      {"Y C @X1 \"Ab\"", "y c @x1 \"Ab\"", "", "y c @x1 \"Ab\""},
      {"@ x1 x2", "", "x1 x2", " @ x1 x2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string always;
    std::string searched;
    splitStepwiseSpecification(c.text, always, searched);
    EXPECT_EQ(always, c.always);
    EXPECT_EQ(searched, c.searched);
    EXPECT_EQ(joinStepwiseSpecification(always, searched), c.joined);
  }
}

// Each case goes through text, settings and text again. In the row with five numbers, btol=0.5 and
// fmaxstep=1000 equal the defaults and drop out, while FTOL, BMAXSTEP and TMAXSTEP remain.
TEST_F(Stepwise, ReadsAndWritesOnlyWhatDiffersFromTheDefaults) {
  struct Case {
    std::vector<std::string> options;
    int32_t method;
    // The expected words are in upper case. A value that is no usable number is still written as
    // it was typed, so btol=abc returns as BTOL=ABC and is not replaced by the default.
    std::vector<std::string> written;
  };
  using S = StepwiseOptions;
  const Case cases[] = {
      {{}, S::kStep, {}},
      {{"method=UNI", "back", "tstat", "force"}, S::kUni, {"METHOD=UNI", "BACK", "TSTAT", "FORCE"}},
      // Swapwise always writes its count, even the default.
      {{"method=swap", "minr2", "back"}, S::kSwap, {"METHOD=SWAP", "NVARS=1", "MINR2"}},
      // MINR2 belongs to swapwise only.
      {{"method=comb", "MinR2", "nvars=3"}, S::kComb, {"METHOD=COMB", "NVARS=3"}},
      {{"nvars=2"}, S::kStep, {"NVARS=2"}},
      {{"ftol=0.2", "btol=0.5", "fmaxstep=1000", "bmaxstep=10", "tmaxstep=30"},
       S::kStep,
       {"FTOL=0.2", "BMAXSTEP=10", "TMAXSTEP=30"}},
      {{"btol=abc", "fmaxstep=2.5"}, S::kStep, {"BTOL=ABC", "FMAXSTEP=2.5"}},
      {{"W=WGT", "method=step"}, S::kStep, {"W=WGT"}},
  };
  for (const Case& c : cases) {
    // The first case has no options, and front() on an empty vector is undefined, hence the fixed
    // label.
    SCOPED_TRACE(c.options.empty() ? std::string("none") : c.options.front());
    StepwiseOptions s;
    const EquationOptions in = optionsOf(c.options);
    s.initFromTexts("y c @ x1 x2", &in);
    EXPECT_EQ(s.method, c.method);
    EquationOptions out;
    EXPECT_EQ(written(out, s.writeOptions(&out, 0)), c.written);
    // Reading the written list and writing it once more must change nothing. This shows that the
    // words left out really are the ones reading fills in by itself.
    StepwiseOptions again;
    again.initFromTexts("y c @ x1 x2", &out);
    EquationOptions twice;
    EXPECT_EQ(written(twice, again.writeOptions(&twice, 0)), c.written);
  }
}

// The texts are turned into numbers by the accessors: "1/8" is evaluated to 0.125, and a step
// count loses its fraction, so 7.9 gives 7.
TEST_F(Stepwise, ValuesTheEstimatorTakes) {
  StepwiseOptions s;
  const EquationOptions in = optionsOf({"ftol=1/8", "fmaxstep=7.9", "bmaxstep=-0.5", "nvars=x", "tmaxstep=12"});
  s.initFromTexts("y c @ x1", &in);
  EXPECT_DOUBLE_EQ(s.forwardTolerance(), 0.125);
  // No btol was given, so this is the default.
  EXPECT_DOUBLE_EQ(s.backwardTolerance(), 0.5);
  EXPECT_EQ(s.forwardSteps(), 7);
  // Plain truncation would turn -0.5 into 0, a count the check accepts. The result -1 keeps the
  // entry recognisable as negative.
  EXPECT_EQ(s.backwardSteps(), -1);
  // Text that is no number also gives -1, yet useNumber is 1 because the option was present.
  EXPECT_EQ(s.regressorCount(), -1);
  EXPECT_EQ(s.useNumber, 1);
  EXPECT_EQ(s.totalSteps(), 12);
  // Reading bad values raises nothing; errors come only when validate(true) is called.
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(Stepwise, InitForEquationSplitsItsStepwiseText) {
  Equation eq;
  eq.setMethodCode(17);
  eq.setStepwiseList(std::string("y c x1 @ x2 x3"));
  eq.options() = optionsOf({"method=uni", "FWGT=F"});
  StepwiseOptions s;
  s.initForEquation(eq);
  // Loading from an equation gives the halves in upper case, unlike splitStepwiseSpecification on
  // its own, which gives lower case.
  EXPECT_EQ(s.alwaysIncluded, "Y C X1");
  EXPECT_EQ(s.searched, "X2 X3");
  EXPECT_EQ(s.loadedAlwaysIncluded, "Y C X1");
  EXPECT_EQ(s.fullSpecification(), "Y C X1 @ X2 X3");
  EXPECT_EQ(s.method, StepwiseOptions::kUni);
  EXPECT_EQ(s.tableSize, 100);
  // The stored size and the length of the vector have to agree.
  EXPECT_EQ(s.table.size(), 100U);
  EXPECT_TRUE(s.weights.boundToEquation);
  // The FWGT=F among the equation's options does not count as frequency weights here, although the
  // weights are bound to the equation.
  EXPECT_FALSE(s.weights.hasFrequencyWeights());
  // reset keeps the loaded copy.
  s.reset();
  EXPECT_TRUE(s.alwaysIncluded.empty());
  EXPECT_EQ(s.loadedAlwaysIncluded, "Y C X1");
}

// Each bad input is checked twice on the same settings. validate(true) reports through the thread
// error, validate(false) through the status line, and both return 0.
TEST_F(Stepwise, UnusableValuesFailTheCheck) {
  struct Failure {
    const char* specification;
    std::vector<std::string> options;
    int32_t code;
    // The thread error names the kind of value, so both tolerances share one message; the status
    // text names the exact field.
    const char* message;
    const char* status;
  };
  const Failure failures[] = {
      {"y c @ x1",
       {"ftol=-0.1"},
       1901,
       "Tolerances must be non negative.",
       "Please enter a valid value for the fowards tolerance (must be greater than 0)."},
      {"y c @ x1",
       {"btol=abc"},
       1901,
       "Tolerances must be non negative.",
       "Please enter a valid value for the backwards tolerance (must be greater than 0)."},
      {"y c @ x1",
       {"fmaxstep=-1"},
       1901,
       "Maximum steps must be non negative.",
       "Please enter a valid value for the maximum number of steps forwards (must be greater than 0)."},
      {"y c @ x1",
       {"bmaxstep=NA"},
       1901,
       "Maximum steps must be non negative.",
       "Please enter a valid value for the maximum number of steps backwards (must be greater than 0)."},
      {"y c @ x1",
       {"tmaxstep=-2"},
       1901,
       "Maximum steps must be non negative.",
       "Please enter a valid value for the maximum number of total steps (must be greater than 0)."},
      {"y c @ x1",
       {"method=swap", "nvars=-1"},
       1901,
       "Number of search regressors must be non negative.",
       "Please enter a valid value for the number of variables (must be greater than 0)."},
      // A search list without the dependent before it.
      {"@ x1 x2", {}, 37, "Equation or VAR specification is incomplete",
       "Please enter a valid equation specification"},
      {"y", {}, 37, "Equation or VAR specification is incomplete", "Please enter a valid equation specification"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.specification + (f.options.empty() ? std::string() : " " + f.options.front()));
    const EquationOptions in = optionsOf(f.options);
    StepwiseOptions s;
    s.initFromTexts(f.specification, &in);
    EXPECT_EQ(s.validate(true), 0);
    EXPECT_EQ(currentThreadErrorCode(), f.code);
    EXPECT_EQ(std::string(formatThreadErrorMessage(false).view()), f.message);
    // The error of the first call would otherwise still be pending and fail the EXPECT_FALSE after
    // the second.
    threadErrorClear();
    testing::ScopedScriptedUi ui;
    EXPECT_EQ(s.validate(false), 0);
    EXPECT_FALSE(threadErrorPending());
    // This has to stop the test on failure, since back() on an empty list is undefined.
    ASSERT_FALSE(ui->statusTexts().empty());
    EXPECT_EQ(ui->statusTexts().back(), f.status);
  }
  // Tolerances of 0 pass; a bad count matters only where the count is used.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"ftol=0", "btol=0"}, {"method=step", "fmaxstep=0"}}) {
    StepwiseOptions s;
    const EquationOptions in = optionsOf(options);
    s.initFromTexts("y c @ x1", &in);
    EXPECT_EQ(s.validate(true), 1);
  }
  StepwiseOptions s;
  s.initFromTexts("y x1", nullptr);
  // Set directly, with no option list read, so the method is still the default and nothing has
  // asked for a count. The same kind of value fails above under method=swap. The specification
  // also shows that a search list is not required.
  s.countText = "-4";
  EXPECT_EQ(s.validate(true), 1);
}

}  // namespace
}  // namespace tamrix
