// The rules of the estimation sheet's pages offscreen, as tables of choices
// against control states: the ARCH page's robust covariance under non-normal
// errors, the least-squares page's controls by the kind of specification,
// the quantile page's bootstrap and sparsity controls, and the count and
// censored specification pages as they open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <string>

#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/dialogs/estimation_dialog.h"
#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/dialogs/quantile_reg_options.h"
#include "estimation/dialogs/stepwise_options.h"
#include "estimation/glm/glm_family.h"
#include "estimation/dialogs/ui/estimation_options_pages.h"
#include "estimation/dialogs/ui/estimation_sheet.h"
#include "estimation/equation/equation.h"
#include "estimation/tests/ls_small_fixture.h"
#include "gui/testing/dialog_probes.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


using testing::enabled;

using testing::shown;

// A control that is missing or is not a button reads as unchecked, so a false result alone does
// not prove that the box exists.
bool checked(const gui::PropertyPage& page, int32_t control) {
  const auto* box = qobject_cast<const QAbstractButton*>(page.item(control));
  return box != nullptr && box->isChecked();
}

using testing::choose;

// Gives -1 when the control is missing or is no combo box, which keeps an absent list apart from
// an empty one, whose count is 0.
int count(const gui::PropertyPage& page, int32_t control) {
  const auto* combo = qobject_cast<const QComboBox*>(page.item(control));
  return combo == nullptr ? -1 : combo->count();
}

// GoogleTest builds a new fixture object for each test, so each one gets its own workfile of 25
// undated observations. The member page_ is constructed before SetUp runs, which gives the fill a
// page to put its series in. The thread error is cleared at both ends so that an error raised in
// one test is not read by the next.
class EstimationPages : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on half-filled
    // series.
    ASSERT_TRUE(testing::fillLsSmallSeries());
  }
  void TearDown() override { threadErrorClear(); }
  testing::CreatedWorkfile page_{"u 25"};
};

TEST_F(EstimationPages, ArchRobustCovarianceOnlyWithNormalErrors) {
  EstimationControlOptions control;
  MethodOptionState state;
  for (const int32_t nonNormal : {1, 0}) {
    SCOPED_TRACE(nonNormal);
    // Set again on each pass: the write-back of the first pass, with nonNormal 1, leaves 0 here,
    // and the second pass has to start from 1 to show that normal errors keep the choice.
    control.robustCovariance = 1;
    state.nonNormal = nonNormal;
    EqOptionsPage page(eqoptions::kArchTemplate, control, state);
    // With false the page loads its controls from the records. With true, further down, it writes
    // the controls back into them.
    ASSERT_TRUE(page.exchangeData(false));
    EXPECT_EQ(enabled(page, eqoptions::kRobust), nonNormal == 0);
    EXPECT_EQ(checked(page, eqoptions::kRobust), nonNormal == 0);
    EXPECT_EQ(count(page, eqoptions::kPresample), 10);
    ASSERT_TRUE(page.exchangeData(true));
    EXPECT_EQ(control.robustCovariance, nonNormal == 0 ? 1 : 0) << "Student's t leaves it unchecked";
  }
  EqOptionsPage binary("EQ_OPT_Binary_P", control, state);
  ASSERT_TRUE(binary.exchangeData(false));
  // Qt signals a toggle only when the checked state really changes. Going through false and then
  // true makes at least the second pass a real change, so the radios must follow the box and not
  // just their loaded state.
  for (const bool robust : {false, true}) {
    if (auto* box = qobject_cast<QAbstractButton*>(binary.item(eqoptions::kRobust))) box->setChecked(robust);
    for (const int32_t radio : {eqoptions::kWhite, eqoptions::kNeweyWest, eqoptions::kGlmCovariance})
      EXPECT_EQ(enabled(binary, radio), robust) << radio;
  }
  EXPECT_EQ(count(binary, eqoptions::kPresample), -1) << "only the ARCH page has the presample list";
  EXPECT_EQ(qobject_cast<QComboBox*>(binary.item(eqoptions::kStartValues))->itemText(0).toStdString(),
            "Tamrix Supplied");
}

TEST_F(EstimationPages, LeastSquaresControlsFollowTheSpecification) {
  // The expected state of three groups of controls. AR and MA terms open the ARMA and iteration
  // groups and close the weights. The formula is nonlinear in C(3), so it opens the iterations,
  // but it has no ARMA term and keeps the weights. The plain list needs no iterations.
  struct Case {
    const char* specification;
    bool arma;
    bool iterations;
    bool weights;
  };
  for (const Case& c : {Case{"Y C X1 X2", false, false, true}, Case{"Y C X1 AR(1)", true, true, false},
                        Case{"Y = C(1) + C(2)*X1^C(3)", false, true, true}, Case{"Y C X1 MA(1)", true, true, false}}) {
    SCOPED_TRACE(c.specification);
    EstimationControlOptions control;
    LsTransfer transfer(3, 14, 0, 2);
    // With a weight type set, the weight series edit depends on the specification alone, so the
    // last check of the loop tests the ARMA rule and not a missing type.
    transfer.weights.type = 1;
    LsOptionsPage page(eqoptions::kLsTemplate, control, transfer);
    ASSERT_TRUE(page.exchangeData(false));
    // The specification comes in after the records are loaded, because the enabled state checked
    // below depends on its text as well as on the loaded values.
    page.activate(c.specification);
    for (const int32_t control_id : {eqoptions::kStartValues, eqoptions::kBackcast, eqoptions::kArmaLabel})
      EXPECT_EQ(enabled(page, control_id), c.arma) << control_id;
    for (const int32_t control_id :
         {eqoptions::kMaxIterations, eqoptions::kConvergence, eqoptions::kMarquardt, eqoptions::kSpeed,
          eqoptions::kNumericOnly, eqoptions::kDisplaySettings})
      EXPECT_EQ(enabled(page, control_id), c.iterations) << control_id;
    EXPECT_EQ(enabled(page, eqoptions::kWeightType), c.weights);
    EXPECT_EQ(enabled(page, eqoptions::kWeightSeries), c.weights) << "a weight type is chosen";
  }
}

TEST_F(EstimationPages, QuantileBootstrapAndSparsityControls) {
  EstimationControlOptions control;
  QuantileRegOptions options;
  QregOptionsPage page(options, control);
  ASSERT_TRUE(page.exchangeData(false));
  EXPECT_FALSE(enabled(page, eqoptions::kReplications)) << "the sandwich covariance has no bootstrap";
  EXPECT_EQ(count(page, eqoptions::kSparsity), 2) << "and no Siddiqui residual estimate";
  // The first two members are list positions to choose, the last two the expected states. From {2,
  // 1}, where both edits are open, each later row changes one choice: boot method 0 closes the
  // observations but keeps the replications, and covariance 0 closes both although the boot method
  // is 1 again.
  struct Case {
    int covariance;
    int bootMethod;
    bool boot;
    bool observations;
  };
  for (const Case& c : {Case{2, 1, true, true}, Case{2, 0, true, false}, Case{0, 1, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.covariance << "/" << c.bootMethod);
    choose(page, eqoptions::kQregCovariance, c.covariance);
    choose(page, eqoptions::kBootMethod, c.bootMethod);
    EXPECT_EQ(enabled(page, eqoptions::kReplications), c.boot);
    EXPECT_EQ(enabled(page, eqoptions::kBootObservations), c.observations);
  }
  // The last row left covariance 0 chosen, and the sparsity list now has three entries against two
  // under the sandwich covariance at the start. The list is thus refilled when the covariance
  // changes.
  EXPECT_EQ(count(page, eqoptions::kSparsity), 3);
  // The bandwidth edit belongs to the user-specified choice. Going on to Bofinger must hide its
  // label again, which shows that the rule works in both directions.
  choose(page, eqoptions::kBandwidth, QuantileRegOptions::kUserBandwidth);
  EXPECT_TRUE(shown(page, eqoptions::kBandwidthText));
  EXPECT_FALSE(shown(page, eqoptions::kSizeText));
  choose(page, eqoptions::kBandwidth, QuantileRegOptions::kBofinger);
  EXPECT_FALSE(shown(page, eqoptions::kBandwidthLabel));
}

// A sheet of the records for an equation of the code, initialised.
struct BuiltSheet {
  // The steps depend on each other: the equation gets its code and text first, the records are
  // made from the equation and the text block, and the sheet is made from the records.
  explicit BuiltSheet(int32_t code) {
    equation.setMethodCode(code);
    equation.setSpecificationText("Y C X1");
    scope = std::make_unique<EstimationDialogTextScope>(*text);
    records = std::make_unique<EstimationSheetRecords>(equation, *text);
    sheet = makeEstimationSheet(*records, nullptr);
    sheet->initialise();
  }
  gui::PropertyPage& specPage() const { return *sheet->page(0); }

  // Members are destroyed in reverse order of declaration, so the sheet goes before the records it
  // was built on, and the records and the scope go before the text block and the equation. Keep
  // this order when adding a member.
  Equation equation;
  std::unique_ptr<EstimationDialogText> text = std::make_unique<EstimationDialogText>();
  std::unique_ptr<EstimationDialogTextScope> scope;
  std::unique_ptr<EstimationSheetRecords> records;
  std::unique_ptr<gui::TabSheet> sheet;
};

TEST_F(EstimationPages, CountParameterOpensForTheQmlEstimatorsOnly) {
  // On opening, codes 36 and 37 have the parameter enabled and 33 to 35 have it disabled. For the
  // first two, the click on Normal/NLS must therefore leave open what is already open.
  for (const int32_t code : {33, 34, 35, 36, 37}) {
    SCOPED_TRACE(code);
    BuiltSheet built(code);
    const gui::PropertyPage& page = built.specPage();
    EXPECT_EQ(enabled(page, eqsheet::kCountParameter), code == 36 || code == 37);
    if (auto* radio = qobject_cast<QAbstractButton*>(page.item(eqsheet::kNormalNls))) radio->setChecked(true);
    EXPECT_TRUE(enabled(page, eqsheet::kCountParameter)) << "choosing Normal/NLS opens it";
  }
}

TEST_F(EstimationPages, CensoredPageOpensCensoringAtZero) {
  // The method option state is shared between sheets and tests. Reading the options of an empty
  // equation puts it back to its defaults, so the page does not open on settings that another test
  // left.
  methodOptionState().readOptions(Equation());
  BuiltSheet built(27);
  const auto* left = qobject_cast<const QLineEdit*>(built.specPage().item(eqsheet::kLeftPoint));
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->text().toStdString(), "0");
  EXPECT_TRUE(checked(built.specPage(), eqsheet::kSecondChoice)) << "code 27 is the normal distribution";
  EXPECT_TRUE(checked(built.specPage(), eqsheet::kActualValue));
  EXPECT_EQ(built.sheet->page(1)->caption(), "Options");
}

// Does nothing when the control is not a line edit; the checks that follow then show the failure.
// QLineEdit::setText emits textChanged but not textEdited, so a page rule tied to textEdited would
// not run here.
void setText(const gui::PropertyPage& page, int32_t control, const char* text) {
  if (auto* edit = qobject_cast<QLineEdit*>(page.item(control))) edit->setText(QString::fromLatin1(text));
}

std::string textOf(const gui::PropertyPage& page, int32_t control) {
  const auto* edit = qobject_cast<const QLineEdit*>(page.item(control));
  return edit == nullptr ? "<none>" : edit->text().toStdString();
}

TEST_F(EstimationPages, ArchRestrictionModelAndDistribution) {
  MethodOptionState& state = methodOptionState();
  {
    // The block ends this sheet and its text scope before the second sheet is built on the same
    // shared state.
    BuiltSheet built(38);
    const gui::PropertyPage& page = built.specPage();
    // Both orders start at values the restriction does not allow, so that choosing it has
    // something to correct: ARCH 0 becomes 1 and threshold 2 becomes 0.
    setText(page, eqsheet::kArchOrder, "0");
    setText(page, eqsheet::kThresholdOrder, "2");
    choose(page, eqsheet::kRestriction, 1);
    EXPECT_EQ(textOf(page, eqsheet::kArchOrder), "1") << "IGARCH needs an ARCH term";
    EXPECT_EQ(textOf(page, eqsheet::kThresholdOrder), "0");
    EXPECT_FALSE(enabled(page, eqsheet::kThresholdOrder));

    setText(page, eqsheet::kVariance, "z1 z2");
    choose(page, eqsheet::kArchModel, 3);
    EXPECT_TRUE(shown(page, eqsheet::kComponentVariance));
    EXPECT_FALSE(shown(page, eqsheet::kVariance));
    EXPECT_EQ(textOf(page, eqsheet::kComponentVariance), "z1 z2")
        << "the regressors follow the component model";
    // Back to the first model, so the regressors have to return from the component edit to the
    // ordinary one. The variance text read from the equation at the end proves that they did.
    choose(page, eqsheet::kArchModel, 0);
    choose(page, eqsheet::kDistribution, 3);
    EXPECT_TRUE(enabled(page, eqsheet::kTDegrees));
    EXPECT_FALSE(shown(page, eqsheet::kGedParameter));
    setText(page, eqsheet::kTDegrees, "5");
    ASSERT_TRUE(built.sheet->page(0)->exchangeData(true));
    // The sheet is gone before the results are read, so the values below must have reached the
    // equation and the shared state and cannot come from live controls.
    built.sheet.reset();
    EXPECT_EQ(built.equation.method(), 39);
    EXPECT_EQ(state.tDegrees, 5.0);
    EXPECT_EQ(state.fixedParameter, 1);
    EXPECT_EQ(state.integrated, 1);
    EXPECT_EQ(state.archOrder, 1);
    ASSERT_TRUE(built.equation.varianceSpec().has_value());
    EXPECT_EQ(*built.equation.varianceSpec(), "Z1 Z2");
  }
  {
    // A t equation without TDIST= opens on Student's t; the options page
    // then refuses the robust covariance.
    BuiltSheet built(39);
    EXPECT_EQ(qobject_cast<QComboBox*>(built.specPage().item(eqsheet::kDistribution))->currentIndex(), 1);
    EXPECT_EQ(state.nonNormal, 1);
    EXPECT_FALSE(enabled(*built.sheet->page(1), eqoptions::kRobust));
  }
  // Clears the t distribution and the other ARCH settings from the shared state, so that later
  // tests open on the defaults.
  state.readOptions(Equation());
}

TEST_F(EstimationPages, StepwiseMethodsShowTheirControls) {
  StepwiseOptions options;
  // No load or write-back is called in this test: the page puts a choice into the options as soon
  // as a control changes, which is why options can be checked right after choose.
  StepOptsDlgPage page(options);
  struct Case {
    int method;
    int32_t countEdit;
    bool r2Radios;
    bool tolerances;
  };
  // The order moves the count from the swap edit to the combination edit and on to the plain one,
  // so its text has to be carried over at each change. The last two methods share the plain edit.
  // The checks after the loop run on method 0.
  for (const Case& c :
       {Case{2, eqoptions::kSwapCount, true, false}, Case{3, eqoptions::kCombCount, false, false},
        Case{1, eqoptions::kCount, false, true}, Case{0, eqoptions::kCount, false, true}}) {
    SCOPED_TRACE(c.method);
    choose(page, eqoptions::kStepMethod, c.method);
    EXPECT_EQ(options.method, c.method);
    for (const int32_t edit : {eqoptions::kSwapCount, eqoptions::kCombCount, eqoptions::kCount})
      EXPECT_EQ(shown(page, edit), edit == c.countEdit) << edit;
    EXPECT_EQ(textOf(page, c.countEdit), "1") << "the count text follows the method into its edit";
    EXPECT_EQ(shown(page, eqoptions::kMaxR2), c.r2Radios);
    EXPECT_EQ(shown(page, eqoptions::kForwardTol), c.tolerances);
  }
  // Uni-directional backwards: the forward limits go out of use.
  if (auto* back = qobject_cast<QAbstractButton*>(page.item(eqoptions::kBackwards))) back->setChecked(true);
  EXPECT_EQ(options.backwards, 1);
  EXPECT_FALSE(enabled(page, eqoptions::kForwardTol));
  EXPECT_TRUE(enabled(page, eqoptions::kBackwardTol));
  EXPECT_FALSE(enabled(page, eqoptions::kCount)) << "without the use-number check";
}

TEST_F(EstimationPages, GlmFamilyOffersItsParameterAndLinks) {
  BuiltSheet built(method::kGlm);
  const gui::PropertyPage& page = built.specPage();
  EXPECT_FALSE(shown(page, eqsheet::kFamilyParameter)) << "the normal family has no parameter";
  choose(page, eqsheet::kFamily, 8);
  EXPECT_TRUE(shown(page, eqsheet::kFamilyParameter)) << "power mean (p)";
  EXPECT_EQ(built.records->glm.family, 8);
  // Changing the family also resets the link to that family's default, so no link from the normal
  // family stays behind.
  EXPECT_EQ(built.records->glm.link, built.records->glm.pair.family()->defaultLink());
  ASSERT_TRUE(built.sheet->page(0)->exchangeData(true));
  bool written = false;
  // rfind with position 0 looks only at the start of the string, so this accepts an option that
  // begins with FAMILY= and not one that merely contains it.
  for (const std::string& o : built.records->working) written = written || o.rfind("FAMILY=", 0) == 0;
  EXPECT_TRUE(written) << "the family goes to the working list";
}

}  // namespace
}  // namespace tamrix
