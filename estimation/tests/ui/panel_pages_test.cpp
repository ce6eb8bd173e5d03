// The panel pages of the estimation sheet offscreen: the effects lists by
// method, the GMM weights a transformation starts from, the fallbacks of
// period effects and the GLS weights under random effects, and a panel
// equation specified in the sheet estimating as the typed command does.
#include "estimation/dialogs/ui/panel_pages.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <vector>

#include "estimation/dialogs/estimation_dialog.h"
#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/dialogs/ui/estimation_sheet.h"
#include "gui/testing/dialog_probes.h"
#include "estimation/tscx/ui/tscx_options_page.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/tests/panel/panel_page.h"
#include "workfile/active_page.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using panelpage::kCovariance;
using panelpage::kCrossEffects;
using panelpage::kGmmTemplate;
using panelpage::kGmmWeights;
using panelpage::kInstruments;
using panelpage::kLsTemplate;
using panelpage::kPeriodEffects;
using panelpage::kWeights;
using panelpage::kWeightsGroup;

// The lists depend on the method and on the other choices, so they are compared by text. A control
// that is not a combo box gives an empty list.
std::vector<std::string> entries(const gui::PropertyPage& page, int32_t control) {
  std::vector<std::string> texts;
  if (const auto* combo = qobject_cast<const QComboBox*>(page.item(control)))
    for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
  return texts;
}

std::string current(const gui::PropertyPage& page, int32_t control) {
  const auto* combo = qobject_cast<const QComboBox*>(page.item(control));
  return combo == nullptr ? "" : combo->currentText().toStdString();
}

// Picks by text because the same entry can sit at different positions as lists are refilled. The
// text must match an entry of the current list. A failed ASSERT leaves only this helper; the test
// that called it goes on.
void choose(const gui::PropertyPage& page, int32_t control, const char* text) {
  auto* combo = qobject_cast<QComboBox*>(page.item(control));
  ASSERT_NE(combo, nullptr);
  const int index = combo->findText(QString::fromLatin1(text));
  ASSERT_GE(index, 0) << text;
  combo->setCurrentIndex(index);
}

using testing::enabled;

class PanelPages : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
  // The transfer is built on equation_, a fixture member, so the equation is still there for as
  // long as a test uses the returned record.
  PanelEstTran transferFor(int32_t kind) {
    PanelEstTran t(equation_, false, false);
    t.methodKind = kind;
    return t;
  }
  Equation equation_;
};

// The record holds a difference that two-stage least squares does not offer. The page has to show
// a valid entry in its place, and the controls are read straight after construction.
TEST_F(PanelPages, TslsNeverTransformsTheCrossSection) {
  PanelEstTran t = transferFor(tscx::kTsls);
  t.crossSectionEffects = tscx::kFirstDifferences;
  PanelEqSpecifyPage page(kLsTemplate, t);
  EXPECT_EQ(entries(page, kCrossEffects), (std::vector<std::string>{"None", "Fixed", "Random"}));
  EXPECT_EQ(current(page, kCrossEffects), "Fixed") << "a stored difference shows as fixed";
  EXPECT_FALSE(enabled(page, kGmmWeights));
}

// One page goes through difference, orthogonal deviation and plain effects. The steps build on
// each other, so their order is part of the test.
TEST_F(PanelPages, TransformationsAndTheirGmmWeights) {
  PanelEstTran t = transferFor(tscx::kGmm);
  PanelEqSpecifyPage page(kGmmTemplate, t);
  ASSERT_EQ(entries(page, kCrossEffects).size(), 5u);
  EXPECT_EQ(current(page, kGmmWeights), "2SLS");
  // Random periods are chosen first on purpose: the transformation picked next must remove them,
  // which could not be seen if the periods were still None.
  choose(page, kPeriodEffects, "Random");
  choose(page, kCrossEffects, "Difference");
  EXPECT_EQ(current(page, kGmmWeights), "Difference (AB 1-step)") << "2SLS weights switch to one-step AB";
  // The record follows the automatic switch too, not only the combo box, so the weighting is
  // stored without a pick by the user.
  EXPECT_EQ(t.gmmWeighting, 8);
  EXPECT_EQ(current(page, kPeriodEffects), "None") << "no random periods under a transformation";
  // Random is gone from the list as well as from the selection, so it cannot be picked again while
  // the transformation lasts.
  EXPECT_EQ(entries(page, kPeriodEffects).size(), 2u);
  const std::vector<std::string> weights = entries(page, kGmmWeights);
  ASSERT_EQ(weights.size(), 7u);
  EXPECT_EQ(weights[2], "White period (AB n-step)");
  EXPECT_EQ(entries(page, kCovariance).size(), 6u);
  EXPECT_FALSE(enabled(page, kWeights)) << "no GLS weights with a transformation";

  // The one-step difference weight was selected and is not offered here: the list goes from seven
  // entries to six and the selection falls back to 2SLS.
  choose(page, kCrossEffects, "Orthogonal deviation");
  const std::vector<std::string> orthogonal = entries(page, kGmmWeights);
  EXPECT_EQ(orthogonal.size(), 6u);
  for (const std::string& w : orthogonal) EXPECT_NE(w, "Difference (AB 1-step)");
  EXPECT_EQ(current(page, kGmmWeights), "2SLS");

  // Without a transformation the GLS weights become available again, and random period effects can
  // be chosen once more; the next steps need both.
  choose(page, kCrossEffects, "Fixed");
  choose(page, kPeriodEffects, "Fixed");
  EXPECT_TRUE(enabled(page, kWeights));
  choose(page, kPeriodEffects, "Random");
  EXPECT_FALSE(enabled(page, kWeights)) << "random effects exclude GLS weights";
  EXPECT_FALSE(enabled(page, kWeightsGroup));
}

// First checks which pages the sheet shows for three method codes, then estimates through the
// sheet and compares the result with the same equation given as a command.
TEST_F(PanelPages, PanelSheetPagesAndAnEstimationFromIt) {
  // Three cross-sections of five years.
  testing::CreatedWorkfile dated("a 2000 2004 3");
  // Three cross-sections by five years make 15 rows. The added terms keep y from being an exact
  // line in x: row 5 has x = 1 + 1.5 = 2.5 and y = 5 + 2 + 0 = 7.
  std::vector<double> x(15), y(15);
  for (size_t r = 0; r < 15; ++r) {
    x[r] = double(r % 4) + 0.3 * double(r);
    y[r] = 2.0 * x[r] + double(r % 3) + 0.1 * double((r * 7) % 5);
  }
  testing::fillSeries("X", x);
  testing::fillSeries("Y", y);
  installEstimationSheet();
  struct Case {
    int32_t code;
    std::vector<std::string> captions;
  };
  // The pages depend on the method: code 2 adds an instruments page, and code 15 has no panel
  // options. Code 5 shows the same pages as least squares because the sheet changes the method on
  // opening.
  for (const Case& c : {Case{5, {"Specification", "Panel Options", "Options"}},
                        Case{2, {"Specification", "Panel Options", "Instruments", "Options"}},
                        Case{15, {"Specification", "Options"}}}) {
    SCOPED_TRACE(c.code);
    Equation eq;
    eq.setMethodCode(c.code);
    std::vector<std::string> captions;
    int rows = 0;
    gui::ScriptedDialogs script;
    // The sheet is only looked at and then closed. Captions and the method count are copied to
    // locals so that they can be compared after the dialog has returned.
    script.expect(gui::ScriptedDialog(eqsheet::kCaption, {}, 2, [&](gui::ModalWindow& window) {
      auto& sheet = dynamic_cast<gui::TabSheet&>(window);
      if (const auto* methods = qobject_cast<const QComboBox*>(sheet.item(eqsheet::kMethod))) rows = methods->count();
      for (int32_t i = 0; i < sheet.pageCount(); ++i) captions.push_back(sheet.page(i)->caption());
    }));
    EXPECT_EQ(eq.estimationDialog(), 0);
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(rows, 11) << "a panel page lists no ARCH and no cointegrating regression";
    if (c.code == 5) {
      EXPECT_EQ(eq.mainMethod(), method::kLeastSquares) << "ARCH on a panel opens as LS";
    }
    // Closing the sheet without estimating can leave a thread error behind, as the last test shows
    // with 999. It must not reach the next case or the estimation below.
    threadErrorClear();
  }

  Equation eq;
  eq.setMethodCode(method::kLeastSquares);
  gui::ScriptedDialogs script;
  // The fixed cross-section effects are picked on the sheet by text; the command below asks for
  // the same with cx=f.
  script.expect(gui::ScriptedDialog(eqsheet::kCaption, {{eqsheet::kSpecification, "Y C X"}, {kCrossEffects, "Fixed"}}));
  ASSERT_EQ(eq.runEstimationDialogLoop(), 0) << formatThreadErrorMessage(false).view();
  ASSERT_TRUE(eq.estimated());
  ASSERT_EQ(testing::runCommandLine("equation eqfe.ls(cx=f) y c x"), 0);
  nobject* o = dated->findObject(vstring("EQFE"), 0, false);
  auto* typed = dynamic_cast<Equation*>(o);
  ASSERT_NE(typed, nullptr);
  // Equal command texts show that the sheet stored the same options, not merely ones that lead to
  // the same numbers.
  EXPECT_EQ(eq.estimationCommandText(), typed->estimationCommandText());
  // An assertion, because the loop below indexes both coefficient lists with the one count.
  ASSERT_EQ(eq.estimates()->coefficientCount(), typed->estimates()->coefficientCount());
  for (int32_t j = 0; j < typed->estimates()->coefficientCount(); ++j)
    EXPECT_NEAR(eq.estimates()->values()[static_cast<size_t>(j)], typed->estimates()->values()[static_cast<size_t>(j)],
                1e-10);
}

// The iteration controls on the last page depend on text edited on the first. The sheet is driven
// directly, without a script, so that the test can move between the pages.
TEST_F(PanelPages, PanelOptionsFollowTheSpecificationTyped) {
  testing::CreatedWorkfile dated("a 2000 2004 3");
  // Constant series are enough here: nothing is estimated, and the names only have to exist for
  // the specification.
  testing::fillSeries("X", std::vector<double>(15, 1.0));
  testing::fillSeries("Y", std::vector<double>(15, 2.0));
  Equation eq;
  eq.setMethodCode(method::kLeastSquares);
  eq.setSpecificationText("Y C X");
  auto text = std::make_unique<EstimationDialogText>();
  // Declared after the text it refers to, so it ends before the text is destroyed. The records and
  // the sheet come later still and are gone before either.
  const EstimationDialogTextScope scope(*text);
  EstimationSheetRecords records(eq, *text);
  std::unique_ptr<gui::TabSheet> sheet = makeEstimationSheet(records, nullptr);
  sheet->initialise();
  // The options page is the last one, and the assertion on its caption guards against a change in
  // the page order.
  const int32_t options = sheet->pageCount() - 1;
  ASSERT_EQ(sheet->page(options)->caption(), "Options");
  sheet->setCurrentPage(options);
  EXPECT_FALSE(enabled(*sheet->page(options), tscxpage::kMaxIterations))
      << "a linear list needs no iterations";
  sheet->setCurrentPage(0);
  // The text has to be entered on page 0, where the control is. The exponent C(3) makes the
  // equation nonlinear in its coefficients, so it needs an iterative solution.
  ASSERT_TRUE(sheet->fillItem(eqsheet::kSpecification, "Y = C(1) + C(2)*X^C(3)"));
  // Coming back to the page is what the test relies on to see the new text: the same control was
  // disabled on the first visit and must be enabled now.
  sheet->setCurrentPage(options);
  EXPECT_TRUE(enabled(*sheet->page(options), tscxpage::kMaxIterations))
      << "the nonlinear text typed needs them";
}

// Answers No to the question about the instrument count and expects the sheet a second time with
// the entries kept, in place of an estimation or a lost specification.
TEST_F(PanelPages, DecliningAVeryLargeInstrumentSetOpensTheSheetAgain) {
  // Twenty cross-sections of forty years: the dynamic instruments of Y
  // come to 741 columns, past the 500 that ask first.
  testing::CreatedWorkfile dated("a 1961 2000 20");
  // Twenty cross-sections of forty years give 800 rows. With differences and one lag of Y, 38
  // periods remain, and lags from 2 back give 1 + 2 + ... + 38 = 741 instrument columns.
  std::vector<double> x(800), y(800);
  for (size_t r = 0; r < 800; ++r) {
    x[r] = double((r * 37) % 11) + 0.01 * double(r);
    y[r] = 0.5 * x[r] + double((r * 13) % 7);
  }
  testing::fillSeries("X", x);
  testing::fillSeries("Y", y);
  installEstimationSheet();
  testing::ScopedScriptedUi ui;
  // The refusal is set up before the dialog runs, since the question comes in the middle of
  // estimationDialog().
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  Equation eq;
  eq.setMethodCode(method::kGmm);
  gui::ScriptedDialogs script;
  // The first opening is accepted with these entries and leads to the question. The second
  // expectation below is for the sheet that opens after the refusal; it enters nothing, reads the
  // instruments and closes.
  script.expect(gui::ScriptedDialog(eqsheet::kCaption, {{eqsheet::kSpecification, "Y Y(-1) X"},
                                                        {kCrossEffects, "Difference"},
                                                        {kInstruments, "@dyn(y,-2)"}}));
  std::string instruments;
  script.expect(gui::ScriptedDialog(eqsheet::kCaption, {}, 2, [&](gui::ModalWindow& sheet) {
    instruments = sheet.itemText(kInstruments);
  }));
  EXPECT_EQ(eq.estimationDialog(), 0);
  // The front() call cannot fail on an empty list: GoogleTest evaluates the streamed message only
  // when the check itself has failed.
  EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
  // Both expected sheets must have been used. A count of 1 would mean that the refusal ended the
  // dialog without opening it again.
  EXPECT_EQ(script.pending(), 0u) << "the sheet opened again after the refusal";
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_NE(ui->shownMessages()[0].text.find("741"), std::string::npos) << ui->shownMessages()[0].text;
  EXPECT_EQ(instruments, "@dyn(y,-2)") << "what was typed stays";
  // The code left after the second sheet is closed without an estimation.
  EXPECT_EQ(currentThreadErrorCode(), 999);
}

}  // namespace
}  // namespace tamrix
