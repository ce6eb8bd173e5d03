// The dynamic panel wizard run from the panel GMM page, answered by script:
// Finish writes the specification, instruments and GMM settings that every
// page of the sheet then shows; an invalid dependent keeps page 1 with its
// message; Cancel changes nothing; period dummies start untransformed.
#include "estimation/dialogs/ui/dpd_wizard.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "estimation/dialogs/estimation_dialog.h"
#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/dialogs/ui/estimation_sheet.h"
#include "estimation/dialogs/ui/panel_pages.h"
#include "estimation/equation/equation.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/tests/panel/panel_page.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using dpdwizard::kCaption;
using dpdwizard::kDependent;
using dpdwizard::kDependentMessage;
using dpdwizard::kIterations;
using dpdwizard::kKeepPeriodDummies;
using gui::ModalWindow;
using gui::ScriptedDialog;
using gui::ScriptedDialogs;

// Drives the wizard from the first page of a real estimation sheet and checks the records, the
// controls and finally the equation. Each script callback runs while the wizard is open and does
// the steps, then the script presses the button that ends the run. Specifications are compared
// through this helper, without spaces and in upper case, so "y c y(-1)" becomes "YCY(-1)" and the
// spacing the wizard chooses does not matter. The cast to unsigned char is needed because toupper
// is undefined for negative values.
std::string spacelessUpper(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string wizardEditText(const gui::PropertyPage& page, int32_t id) {
  const auto* edit = qobject_cast<const QLineEdit*>(page.item(id));
  return edit == nullptr ? "<none>" : edit->text().toStdString();
}

class DpdWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    for (const char* name : {"Y", "X", "Z", "W"}) {
      std::vector<double> v(15);
      // Five years for three cross-sections make 15 rows. The first letter sets the factor, 1 for
      // W up to 4 for Z, so the series differ: Y in row 5 is 15 % 7 + 2.5 = 3.5.
      for (size_t r = 0; r < 15; ++r) v[r] = double((r * (name[0] - 'V')) % 7) + 0.5 * double(r);
      testing::fillSeries(name, v);
    }
    // The equation is filled before the records and the sheet are built from it.
    equation_.setMethodCode(method::kGmm);
    equation_.setSpecificationText("y c y(-1) x");
    equation_.setInstrumentSpec("@dyn(y,-2) z @lev(w)");
    scope_ = std::make_unique<EstimationDialogTextScope>(*text_);
    records_ = std::make_unique<EstimationSheetRecords>(equation_, *text_);
    // The tests dereference the panel record, so a page not taken as a panel must stop here.
    ASSERT_TRUE(records_->isPanel());
    sheet_ = makeEstimationSheet(*records_, nullptr);
    sheet_->initialise();
    page_ = dynamic_cast<LSEstDialogWithWizard*>(sheet_->page(0));
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override { threadErrorClear(); }

  static void next(ModalWindow& wizard, int times = 1) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(wizard.clickButton(gui::kWizardNextId));
  }

  // Members are destroyed in reverse order, so the sheet goes before the records, the text and the
  // equation it works on, and the workfile goes last. page_ points into the sheet and owns
  // nothing.
  testing::CreatedWorkfile panel_{"a 2000 2004 3"};
  Equation equation_;
  std::unique_ptr<EstimationDialogText> text_ = std::make_unique<EstimationDialogText>();
  std::unique_ptr<EstimationDialogTextScope> scope_;
  std::unique_ptr<EstimationSheetRecords> records_;
  std::unique_ptr<gui::TabSheet> sheet_;
  LSEstDialogWithWizard* page_ = nullptr;
};

TEST_F(DpdWizard, FinishWritesTheModelIntoTheSheet) {
  ScriptedDialogs script;
  std::string loaded;
  script.expect(ScriptedDialog(kCaption, {}, gui::kWizardFinishId, [&](ModalWindow& wizard) {
    next(wizard);
    loaded = wizard.itemText(kDependent);
    // One Next has led to the step with the dependent and its lags. Five more reach the
    // iterations, and a last one follows before Finish. The steps between keep what the wizard
    // offers.
    ASSERT_TRUE(wizard.fillItem(dpdwizard::kLags, "2"));
    next(wizard, 5);
    ASSERT_TRUE(wizard.fillItem(kIterations, "1-step (for i.i.d. innovations)"));
    next(wizard);
  }));
  EXPECT_EQ(page_->runWizard(), DpdWizardState::kFinished);
  EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
  EXPECT_EQ(loaded, "Y") << "the sheet cased the text when it loaded it";
  // Two lags replace the single one of the equation and now stand directly after the dependent,
  // ahead of the constant and X.
  EXPECT_EQ(spacelessUpper(wizardEditText(*page_, eqsheet::kSpecification)), "YY(-1)Y(-2)CX");
  EXPECT_EQ(spacelessUpper(wizardEditText(*sheet_->page(2), panelpage::kInstruments)), "@DYN(Y,-2)Z@LEV(W)");
  const PanelEstTran& panel = *records_->panel;
  EXPECT_EQ(panel.crossSectionEffects, tscx::kFirstDifferences);
  EXPECT_EQ(panel.gmmWeighting, 8) << "1-step with differences: Difference (AB 1-step)";
  EXPECT_EQ(panel.iterOneB, 1);
  const auto* gmm = qobject_cast<const QComboBox*>(sheet_->page(1)->item(panelpage::kGmmWeights));
  ASSERT_NE(gmm, nullptr);
  EXPECT_EQ(gmm->currentText().toStdString(), "Difference (AB 1-step)") << "the panel page shows it";

  // Destroying the sheet makes its page write to the equation, so the equation is read after this.
  // page_ dangles from here on.
  sheet_.reset();
  EXPECT_EQ(spacelessUpper(equation_.specification()), "YY(-1)Y(-2)CX") << "the page writes it back";
}

TEST_F(DpdWizard, InvalidDependentKeepsTheFirstStepAndCancelChangesNothing) {
  ScriptedDialogs script;
  int32_t stayedOn = -1;
  bool messageShown = false;
  std::string message;
  script.expect(ScriptedDialog(kCaption, {}, 2, [&](ModalWindow& wizard) {
    next(wizard);
    ASSERT_TRUE(wizard.fillItem(kDependent, "nosuch + "));
    // The click itself succeeds even though the invalid text keeps the wizard on its step, so the
    // page number has to be checked separately.
    next(wizard);
    auto& sheet = dynamic_cast<gui::TabSheet&>(wizard);
    stayedOn = sheet.currentPage();
    const QWidget* label = wizard.item(kDependentMessage);
    messageShown = label != nullptr && label->isVisibleTo(&wizard);
    message = wizard.itemText(kDependentMessage);
  }));
  // This is a copy, since a reference would follow any change made by the run and the comparison
  // would prove nothing.
  const PanelEstTran before = *records_->panel;
  EXPECT_EQ(page_->runWizard(), DpdWizardState::kCancelled);
  EXPECT_EQ(stayedOn, 1);
  EXPECT_TRUE(messageShown);
  EXPECT_NE(message.find(" is not a valid series expression."), std::string::npos) << message;
  // The failed check of the expression must not leave its error pending for later commands.
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(text_->specification(), "Y C Y(-1) X");
  EXPECT_EQ(records_->panel->crossSectionEffects, before.crossSectionEffects);
  EXPECT_EQ(records_->panel->gmmWeighting, before.gmmWeighting);
}

TEST_F(DpdWizard, PeriodDummiesStartUntransformedOnEveryRun) {
  records_->panel->periodEffects = tscx::kFixed;
  // The record says 0 here, yet the box is expected to be checked. The second pass shows that this
  // does not depend on it being the first run.
  records_->panel->levelPer = 0;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ScriptedDialogs script;
    bool checked = false;
    script.expect(ScriptedDialog(kCaption, {}, 2, [&](ModalWindow& wizard) {
      next(wizard, 3);
      const auto* box = qobject_cast<const QAbstractButton*>(wizard.item(kKeepPeriodDummies));
      checked = box != nullptr && box->isChecked() && box->isVisibleTo(&wizard);
    }));
    EXPECT_EQ(page_->runWizard(), DpdWizardState::kCancelled);
    EXPECT_TRUE(checked);
  }
}

}  // namespace
}  // namespace tamrix
