// The dynamic panel wizard's state without its windows: what it loads from
// the specification and the instruments, the texts and settings Finish
// writes (texts compared without blanks and case), and the refusals.
#include "estimation/dialogs/dpd_wizard_state.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/equation/equation.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Drops blanks and upper-cases the rest, so a comparison does not depend on how the writer spaces
// its words. The cast to unsigned char is needed because toupper is undefined for negative char
// values.
std::string squeezed(std::string text) {
  std::string out;
  for (const char c : text)
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Holds the three parts a wizard run works on: an equation, the transfer record bound to it and
// the text block. State is loaded from the last two and applied back to them.
class DpdWizardStateTest : public testing::ThreadErrorFixture {
 protected:
  DpdWizardState loaded(const char* specification, const char* instruments) {
    // EXPECT rather than ASSERT, because gtest's fatal assertions can be used only in functions
    // that return void.
    EXPECT_TRUE(text_->setSpecification(specification));
    EXPECT_TRUE(text_->setInstruments(instruments));
    return DpdWizardState::fromTransfer(transfer_, *text_);
  }
  Equation equation_;
  // Must stay declared after equation_, which it is constructed from.
  PanelEstTran transfer_{equation_, false, false};
  std::unique_ptr<EstimationDialogText> text_ = std::make_unique<EstimationDialogText>();
};

TEST_F(DpdWizardStateTest, LoadingAndFinishingTheTexts) {
  struct Case {
    const char* specification;
    const char* instruments;
    int32_t lags;
    const char* dependent;
    const char* regressors;
    const char* writtenSpecification;
    const char* writtenInstruments;
  };
  // In the first row loading drops y(-1) from the regressors, and lags = 2 makes Finish write
  // Y(-1) Y(-2) after the dependent. In the second the repeated x survives loading and goes on
  // writing. A lagged expression is written in parentheses, as (LOG(Y))(-1). The formula in the
  // last row yields no dependent and no regressors, so the written specification is empty.
  for (const Case& c : {
           Case{"y c y(-1) x", "@dyn(y,-2) z @lev(w)", 2, "y", "c x", "Y Y(-1) Y(-2) C X", "@DYN(Y,-2) Z @LEV(W)"},
           Case{"y c x x", "", 1, "y", "c x x", "Y Y(-1) C X", ""},
           // Words are matched by name, the trailing group cut.
           Case{"log(y) c log(y(-1))", "y(-2) z", 1, "log(y)", "c", "LOG(Y) (LOG(Y))(-1) C", "Y(-2) Z"},
           Case{"y = c(1) + c(2)*x", "z", 1, "", "", "", "Z"},
       }) {
    SCOPED_TRACE(c.specification);
    DpdWizardState state = loaded(c.specification, c.instruments);
    EXPECT_EQ(state.dependent, c.dependent) << "the first word as written";
    EXPECT_EQ(state.regressors, c.regressors) << "the dependent's own lags are dropped";
    state.lags = c.lags;
    // applyToTransfer refuses a state that has not been marked finished.
    state.result = DpdWizardState::kFinished;
    ASSERT_TRUE(state.applyToTransfer(transfer_, *text_));
    EXPECT_EQ(squeezed(text_->specification()), squeezed(c.writtenSpecification));
    EXPECT_EQ(squeezed(text_->instruments()), squeezed(c.writtenInstruments));
  }
}

TEST_F(DpdWizardStateTest, InstrumentWordsSortIntoTheThreeLists) {
  // The @dyn word is kept whole, z goes to the transformed list and y(-3) to none. Both @lev
  // spellings are recognised and lose just their outer parentheses, so d(v) arrives as D(V).
  const DpdWizardState state = loaded("y c x", "@dyn(y,-2) z y(-3) @lev(w) @LEV(d(v))");
  EXPECT_EQ(state.dynamicInstruments, "@DYN(Y,-2)");
  EXPECT_EQ(state.transformedInstruments, "Z") << "lags of the dependent are no regular instruments";
  EXPECT_EQ(state.levelInstruments, "W D(V)");
}

TEST_F(DpdWizardStateTest, GmmSettingsFromTheEstimationChoices) {
  struct Case {
    int32_t orthogonal;
    int32_t iterations;
    int32_t weighting;
    int32_t errors;
    int32_t gmm;
    int32_t covariance;
    int32_t crossSection;
  };
  // The cross-section code follows the transformation: 3 where orthogonal is 0, 4 where it is 1.
  // Weighting choice 0 gives 8 in the first row and 0 in the second, so that code does not depend
  // on the weighting choice alone.
  for (const Case& c : {Case{0, 0, 0, 1, 8, 6, 3}, Case{1, 0, 0, 0, 0, 0, 4}, Case{0, 1, 1, 1, 6, 6, 3},
                        Case{1, 2, 2, 2, 2, 2, 4}}) {
    SCOPED_TRACE(::testing::Message() << c.orthogonal << c.iterations << c.weighting << c.errors);
    DpdWizardState state = loaded("y c x", "");
    state.orthogonal = c.orthogonal;
    state.iterations = c.iterations;
    state.weighting = c.weighting;
    state.standardErrors = c.errors;
    state.periodDummies = 1;
    state.transformPeriodDummies = 0;
    state.result = DpdWizardState::kFinished;
    ASSERT_TRUE(state.applyToTransfer(transfer_, *text_));
    EXPECT_EQ(transfer_.gmmWeighting, c.gmm);
    EXPECT_EQ(transfer_.coefCovariance, c.covariance);
    EXPECT_EQ(transfer_.crossSectionEffects, c.crossSection);
    EXPECT_EQ(transfer_.periodEffects, tscx::kFixed);
    // Period dummies that are not transformed are written as fixed period effects together with
    // levelPer = 1.
    EXPECT_EQ(transfer_.levelPer, 1);
    // Iteration choice 2 sets iterSeq and clears iterOneB; choices 0 and 1 both give the reverse.
    EXPECT_EQ(transfer_.iterSeq, c.iterations == 2 ? 1 : 0);
    EXPECT_EQ(transfer_.iterOneB, c.iterations == 2 ? 0 : 1);
  }
}

TEST_F(DpdWizardStateTest, CancelAndOverflowWriteNothing) {
  DpdWizardState state = loaded("y c x", "z");
  // result keeps the value it was loaded with, which counts as cancelled; the changed lags would
  // show in the specification if anything were written.
  state.lags = 2;
  transfer_.crossSectionEffects = tscx::kFixed;
  EXPECT_FALSE(state.applyToTransfer(transfer_, *text_)) << "a cancelled run writes nothing";
  EXPECT_EQ(text_->specification(), "y c x");
  EXPECT_EQ(transfer_.crossSectionEffects, tscx::kFixed);

  state.result = DpdWizardState::kFinished;
  // Adds 30 + 360 + 4500 + 24000 = 28890 characters, more than the instrument text can hold.
  for (int32_t i = 0; i < 5000; ++i) state.levelInstruments += " w" + std::to_string(i);
  EXPECT_FALSE(state.fitsTextBlock());
  EXPECT_FALSE(state.applyToTransfer(transfer_, *text_));
  EXPECT_EQ(currentThreadErrorCode(), kDialogTextTooLongError);
  threadErrorClear();
  // The size has to be checked before the first write, since a refusal must leave texts and
  // settings both as they were.
  EXPECT_EQ(text_->instruments(), "z");
  EXPECT_EQ(transfer_.crossSectionEffects, tscx::kFixed);
}

TEST(RemoveDuplicateWords, UpperCasesSqueezesAndDropsRepeats) {
  struct Case {
    const char* text;
    const char* words;
  };
  // Blanks inside parentheses go before words are compared, so "x( -1)" and "X(-1)" are one word.
  // Quoted words keep their case, so "a b" and "A B" remain two.
  for (const Case& c : {Case{"y c  C x", "Y C X"}, Case{"x( -1) X(-1) x(-2)", "X(-1) X(-2)"},
                        Case{"\"a b\" \"a b\" \"A B\"", "\"a b\" \"A B\""}, Case{"", ""}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(removeDuplicateWords(c.text), c.words);
  }
}

}  // namespace
}  // namespace tamrix
