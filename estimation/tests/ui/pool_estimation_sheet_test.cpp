// The "Pool Estimation" sheet offscreen: random effects disable the weights,
// a SUR weighting shows the unbalanced SUR approximation, a change of method
// ends the sheet so that it opens again with the instruments page; the
// options page disables the iteration controls of a linear specification
// without weights and writes "User Supplied" starting values back as START=U.
#include <gtest/gtest.h>

#include <QComboBox>
#include <string>

#include "estimation/pool/pool_eq_tran.h"
#include "estimation/pool/ui/pool_estimation_sheet.h"
#include "gui/testing/dialog_probes.h"
#include "estimation/tscx/ui/tscx_options_page.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


using testing::choose;

using testing::enabled;

using testing::shown;

// Builds options with the dependent variable "Y?" and the given common regressors, leaving the
// rest at their defaults. The tests vary the regressors because "C X?" is linear while adding
// AR(1) is not. Keep the returned object alive as long as the sheet or page made from it, since
// choices are written back into it.
PoolEqTran optionsFor(const std::string& common) {
  PoolEqTran options;
  options.dependentVariables = "Y?";
  options.commonRegressors = common;
  return options;
}

TEST(PoolEstimationSheet, SpecificationChoicesAndTheMethodChange) {
  threadErrorClear();
  PoolEqTran options = optionsFor("C X?");
  std::unique_ptr<gui::TabSheet> sheet = makePoolEstimationSheet(options, nullptr);
  ASSERT_EQ(sheet->pageCount(), 2) << "least squares: no instruments page";
  sheet->initialise();
  auto* page = dynamic_cast<PoolEqSpecifyPage*>(sheet->page(0));
  ASSERT_NE(page, nullptr);
  // exchangeData(false) loads the options into the controls, and exchangeData(true) carries the
  // controls back into the options.
  ASSERT_TRUE(page->exchangeData(false));
  EXPECT_TRUE(enabled(*page, poolsheet::kWeights));
  choose(*page, poolsheet::kCrossEffects, 2);
  // The choice has reached the options without a call to exchangeData(true).
  EXPECT_EQ(options.crossSectionEffects, 2);
  EXPECT_FALSE(enabled(*page, poolsheet::kWeights)) << "random effects exclude weights";
  choose(*page, poolsheet::kCrossEffects, 1);
  // Going back from random effects must enable the weights again, so the disabling cannot be a
  // one-way step.
  EXPECT_TRUE(enabled(*page, poolsheet::kWeights));
  EXPECT_FALSE(shown(*page, poolsheet::kUnbalancedSur));
  choose(*page, poolsheet::kWeights, 2);
  EXPECT_TRUE(shown(*page, poolsheet::kUnbalancedSur)) << "cross-section SUR";
  choose(*page, poolsheet::kWeights, 1);
  EXPECT_FALSE(shown(*page, poolsheet::kUnbalancedSur));

  // The open sheet does not gain a page in place. It ends with kMethodChanged, having already
  // stored the method in the options, and a second sheet made from those options has three pages
  // instead of two.
  choose(*page, poolsheet::kMethod, 1);
  EXPECT_EQ(options.methodKind, 1);
  EXPECT_EQ(sheet->result(), poolsheet::kMethodChanged);
  std::unique_ptr<gui::TabSheet> again = makePoolEstimationSheet(options, nullptr);
  ASSERT_EQ(again->pageCount(), 3);
  EXPECT_EQ(again->page(1)->caption(), "Instruments");
  EXPECT_EQ(again->page(2)->caption(), "Options");
}

TEST(PoolOptionsPage, IterationControlsAndUserStartingValues) {
  threadErrorClear();
  PoolEqTran linear = optionsFor("C X?");
  TsCxEqOptionsPage plain(tscxpage::kPoolTemplate, linear);
  ASSERT_TRUE(plain.exchangeData(false));
  // The control number is streamed into the message because the loop would otherwise not tell
  // which control failed.
  for (const int32_t control : {tscxpage::kMaxIterations, tscxpage::kConvergence, tscxpage::kStartValues,
                                tscxpage::kSimultaneous, tscxpage::kIterateCoefs, tscxpage::kComponentMethod})
    EXPECT_FALSE(enabled(plain, control)) << control;
  EXPECT_FALSE(enabled(plain, tscxpage::kSpeed)) << "the pool page keeps its derivatives out of use";
  // Covariance choice 0 leaves no degrees-of-freedom correction to switch off, so its control is
  // disabled. Choice 1 enables it and is stored in coefCovariance at once.
  choose(plain, tscxpage::kCovariance, 0);
  EXPECT_FALSE(enabled(plain, tscxpage::kNoDfCorrection));
  choose(plain, tscxpage::kCovariance, 1);
  EXPECT_TRUE(enabled(plain, tscxpage::kNoDfCorrection));
  EXPECT_EQ(linear.coefCovariance, 1);

  // The AR(1) term makes the specification one that must be iterated, which brings the starting
  // values and the iteration limit into use.
  PoolEqTran ar = optionsFor("C X? AR(1)");
  TsCxEqOptionsPage page(tscxpage::kPoolTemplate, ar);
  ASSERT_TRUE(page.exchangeData(false));
  EXPECT_TRUE(enabled(page, tscxpage::kStartValues));
  EXPECT_TRUE(enabled(page, tscxpage::kMaxIterations));
  choose(page, tscxpage::kStartValues, 5);
  ASSERT_TRUE(page.exchangeData(true));
  // Entry 5 is stored as the fraction -1, a marker rather than a real fraction, and writeOptions
  // turns it into START=U.
  EXPECT_EQ(ar.startFraction, -1.0);
  EquationOptions written{};
  ASSERT_GE(ar.writeOptions(written, false), 0);
  bool startU = false;
  // The whole list is searched, so the test does not depend on where the option is written.
  for (const std::string& o : written) startU = startU || o == "START=U";
  EXPECT_TRUE(startU);
}

}  // namespace
}  // namespace tamrix
