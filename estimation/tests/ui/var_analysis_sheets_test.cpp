// The VAR's analysis dialogs: impulses converted between names and numbers
// (words that match nothing kept as typed), the impulse-response pages'
// rules (structural only with results, combined graphs without standard
// errors, the VEC note), the decomposition dialog's rules, the SVAR sheet's
// modes and its record, and the Johansen test sheet's options.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>
#include <string>
#include <vector>

#include "estimation/var/imp_rsp.h"
#include "estimation/var/svar.h"
#include "estimation/var/ui/var_analysis_sheets.h"
#include "estimation/var/ui/var_spec_sheet.h"
#include "estimation/var/var_analysis_dialogs.h"
#include "estimation/var/var_ma_numerics.h"
#include "estimation/var/var_object.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/testing/test_support.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using varirf::kCholeskyDof;
using varirf::kCholeskyOrder;
using varirf::kCombined;
using varirf::kCOsterwald;
using varirf::kCSize;
using varirf::kCSummarize;
using varirf::kDCombined;
using varirf::kDecompTemplate;
using varirf::kDPeriods;
using varirf::kDRepetitions;
using varirf::kDSeAnalytic;
using varirf::kDSeMonteCarlo;
using varirf::kDSeNone;
using varirf::kDStructural;
using varirf::kImpulses;
using varirf::kNote;
using varirf::kRepetitions;
using varirf::kSAName;
using varirf::kSeAnalytic;
using varirf::kSeGroup;
using varirf::kSeMonteCarlo;
using varirf::kSeNone;
using varirf::kSLongRun;
using varirf::kSLrName;
using varirf::kSMatrix;
using varirf::kSShortRun;
using varirf::kSText;
using varirf::kStructural;

// A control that the page or dialog lacks reads as disabled rather than failing, so an expectation
// of false also holds for an id the window does not have.
template <class W>
bool controlEnabled(const W& w, int32_t id) {
  return w.item(id) != nullptr && w.item(id)->isEnabled();
}
// Visibility is asked relative to the window itself: isVisibleTo tells whether the control would
// show if its page did. The sheets here are initialised but not opened on screen, and plain
// isVisible would be false for every control on them.
template <class W>
bool controlShown(const W& w, int32_t id) {
  return w.item(id) != nullptr && w.item(id)->isVisibleTo(&w);
}
// The id must name a button on the window, since the cast gives null for other controls and the
// result is used without a check. Qt's click() runs the same handlers as a user's click and does
// nothing on a disabled button, so a test must first bring the button into its enabled state.
template <class W>
void click(const W& w, int32_t id) {
  qobject_cast<QAbstractButton*>(w.item(id))->click();
}
template <class W>
bool isChecked(const W& w, int32_t id) {
  auto* b = qobject_cast<QAbstractButton*>(w.item(id));
  return b != nullptr && b->isChecked();
}
// Reads line edits only. A missing control or one of another class gives an empty string, the same
// as an empty edit.
template <class W>
std::string controlText(const W& w, int32_t id) {
  auto* e = qobject_cast<QLineEdit*>(w.item(id));
  return e == nullptr ? std::string() : ui::qt::fromQString(e->text());
}

// The order sets the numbers used for impulses: GDP is 1, CONS is 2 and INV is 3.
const std::vector<std::string> kNames = {"GDP", "CONS", "INV"};

TEST(VarImpulseConversion, NamesAndNumbersKeepWordsThatMatchNothing) {
  struct Case {
    bool toNumbers;
    const char* text;
    const char* converted;
  };
  // Names match in any letter case and every item of a converted list is followed by a blank, so
  // "cons gdp" becomes "2 1 ". Unknown words and numbers outside 1 to 3 stay as typed inside a
  // converted list: "1 4 0" gives "GDP 4 0 ". A list that already opens in the wanted form comes
  // back untouched, without the trailing blank: "2 gdp" keeps gdp although its number is 1.
  const Case cases[] = {
      {true, "cons gdp", "2 1 "},
      {true, "inv Gpd", "3 Gpd "},
      {true, "2 gdp", "2 gdp"},
      {false, "3 1", "INV GDP "},
      {false, "1 4 0", "GDP 4 0 "},
      {false, "gdp 2", "gdp 2"},
      {true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.toNumbers ? impulsesToNumbers(c.text, kNames) : impulsesToNames(c.text, kNames), c.converted);
  }
}

TEST(VarImpulseRecords, SettingsRoundTripAndBadCountsAreRefused) {
  threadErrorClear();
  // One settings object serves both halves of the test: first as impulse-response settings, later,
  // with only the impulse kind changed, as decomposition settings. Its Monte Carlo choice is
  // therefore still set when the decomposition record is written.
  ImpRsp s;
  s.impulseKind = varnum::kImpulseGeneralized;
  s.seKind = ImpRsp::kSeMonteCarlo;
  s.repetitions = 250;
  s.display = 1;
  s.periods = 24;
  s.impulsesText = "GDP";
  ImpulseResponseRecord r;
  writeImpulseRecord(s, r);
  EXPECT_EQ(r.generalized, 1);
  EXPECT_EQ(r.seMonteCarlo, 1);
  EXPECT_EQ(r.displayMultiple, 1);
  EXPECT_EQ(r.periodsText, "24");
  ImpRsp back;
  // The record is read into a fresh object, so the values checked next can only have come through
  // the record, the periods by way of text.
  ASSERT_TRUE(readImpulseRecord(r, back));
  EXPECT_EQ(back.impulseKind, varnum::kImpulseGeneralized);
  EXPECT_EQ(back.repetitions, 250);
  EXPECT_EQ(back.periods, 24);
  // The Monte Carlo flag in the record stays 1 from the write above; only the display moves from
  // multiple to combined graphs. The reader itself has to drop the standard errors.
  r.displayMultiple = 0;
  r.displayCombined = 1;
  ASSERT_TRUE(readImpulseRecord(r, back));
  EXPECT_EQ(back.seKind, ImpRsp::kSeNone) << "combined graphs carry no standard errors";
  // Zero, a word, an empty text and a negative number are all refused with error 998. The error is
  // cleared after each one so that the next code is known to come from its own read.
  for (const char* bad : {"0", "x", "", "-3"}) {
    SCOPED_TRACE(bad);
    r.periodsText = bad;
    EXPECT_FALSE(readImpulseRecord(r, back));
    EXPECT_EQ(currentThreadErrorCode(), 998);
    threadErrorClear();
  }
  // The refused reads leave the periods of the last good read in place.
  EXPECT_EQ(back.periods, 24);

  VarianceDecompositionRecord d;
  // The structural kind must come out as its own flag with the Cholesky flag at 0, and reading the
  // record back must give no standard errors although Monte Carlo was chosen in the settings.
  s.impulseKind = varnum::kImpulseStructural;
  writeDecompositionRecord(s, d);
  EXPECT_EQ(d.structural, 1);
  EXPECT_EQ(d.choleskyDecomposition, 0);
  ASSERT_TRUE(readDecompositionRecord(d, back));
  EXPECT_EQ(back.seKind, ImpRsp::kSeNone) << "structural decompositions carry no standard errors";
}

// Supplies a three-variable VAR with its names filled in but nothing estimated, and an engine that
// knows the same names in the same order. No structural results exist unless a test creates them,
// and the VAR is a plain one until a test sets kind to 1 for a VEC.
class VarAnalysisSheetTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    var_.eqCount = 3;
    var_.endogText = "GDP CONS INV";
    engine_.endogNames = kNames;
  }
  VAR var_;
  ImpRsp engine_;
};

TEST_F(VarAnalysisSheetTest, StructuralImpulsesTurnNamesIntoNumbersAndBack) {
  // Structural results with status 0 are what enables the structural choice; the next test leaves
  // them out and finds the button disabled.
  var_.svarResults = std::make_unique<SVARresults>();
  var_.svarResults->status = 0;
  ImpulseResponseRecord r;
  writeImpulseRecord(engine_, r);
  // The last word is misspelt on purpose: it matches no variable and has to survive both
  // conversions unchanged.
  r.impulsesText = "inv gdp Gpd";
  std::unique_ptr<gui::TabSheet> sheet = makeImpulseResponseSheet(r, var_, engine_, nullptr);
  sheet->initialise();
  auto* display = dynamic_cast<ImpRspDisplayPage*>(sheet->page(0));
  auto* impulse = dynamic_cast<ImpRspImpulsePage*>(sheet->page(1));
  ASSERT_TRUE(display != nullptr && impulse != nullptr);
  EXPECT_EQ(sheet->page(1)->caption(), "Impulse Definition");
  EXPECT_TRUE(controlEnabled(*impulse, kStructural));
  EXPECT_TRUE(controlEnabled(*impulse, kCholeskyOrder));
  // A structural factorization takes no Cholesky ordering, so the ordering edit is disabled as
  // soon as this kind is picked.
  click(*impulse, kStructural);
  EXPECT_FALSE(controlEnabled(*impulse, kCholeskyOrder));
  // The kind is chosen on one page and the impulse list stands on the other, so the display page
  // is refreshed before its text is read. With INV as 3 and GDP as 1, "inv gdp Gpd" turns into "3
  // 1 Gpd ".
  display->refresh();
  EXPECT_EQ(controlText(*display, kImpulses), "3 1 Gpd ");
  click(*impulse, kCholeskyDof);
  display->refresh();
  // The names come back in the engine's spelling, not as they were typed: 3 and 1 give INV and GDP
  // in capitals.
  EXPECT_EQ(controlText(*display, kImpulses), "INV GDP Gpd ");
}

TEST_F(VarAnalysisSheetTest, ImpulsePagesFollowTheResultsTheDisplayAndTheKind) {
  ImpulseResponseRecord r;
  // Starting from analytic errors makes the first state of the repetitions edit meaningful: it is
  // disabled until Monte Carlo is chosen.
  engine_.seKind = ImpRsp::kSeAnalytic;
  writeImpulseRecord(engine_, r);
  std::unique_ptr<gui::TabSheet> sheet = makeImpulseResponseSheet(r, var_, engine_, nullptr);
  sheet->initialise();
  auto* display = dynamic_cast<ImpRspDisplayPage*>(sheet->page(0));
  auto* impulse = dynamic_cast<ImpRspImpulsePage*>(sheet->page(1));
  ASSERT_TRUE(display != nullptr && impulse != nullptr);
  EXPECT_FALSE(controlEnabled(*impulse, kStructural)) << "no structural results";
  EXPECT_FALSE(controlEnabled(*display, kRepetitions));
  click(*display, kSeMonteCarlo);
  EXPECT_TRUE(controlEnabled(*display, kRepetitions));
  // Combined graphs must move the choice to None as well as disable the error buttons. Otherwise
  // the Monte Carlo button picked just before would stay checked but out of reach, and the
  // repetitions edit would stay enabled with it.
  click(*display, kCombined);
  EXPECT_TRUE(isChecked(*display, kSeNone));
  EXPECT_FALSE(controlEnabled(*display, kSeAnalytic));
  EXPECT_FALSE(controlEnabled(*display, kRepetitions));
  // A table can carry standard errors again, so leaving combined graphs gives the choice back.
  click(*display, varirf::kTable);
  EXPECT_TRUE(controlEnabled(*display, kSeAnalytic));

  // Kind 1 makes the same VAR a VEC. The second sheet is built after the change, and its first
  // page hides the whole group of error choices and shows the note in its place.
  var_.kind = 1;
  std::unique_ptr<gui::TabSheet> vec = makeImpulseResponseSheet(r, var_, engine_, nullptr);
  vec->initialise();
  EXPECT_FALSE(controlShown(*vec->page(0), kSeGroup));
  EXPECT_TRUE(controlShown(*vec->page(0), kNote));
  EXPECT_EQ(qobject_cast<QLabel*>(vec->page(0)->item(kNote))->text().toStdString(),
            "Impulse response standard errors are not available for VECs");
}

TEST_F(VarAnalysisSheetTest, TheDecompositionDialogsRules) {
  VarianceDecompositionRecord r;
  writeDecompositionRecord(engine_, r);
  gui::ScriptedDialogs script;
  // Each flag starts at the opposite of the value expected below, so the test fails if the
  // script's callback does not run.
  bool structural = true, analyticShown = true, seAfterCombined = true, repetitionsAfterMc = false;
  script.expect({kDecompTemplate, {}, 1, [&](gui::ModalWindow& d) {
                   structural = controlEnabled(d, kDStructural);
                   // Analytic errors are hidden in this dialog and not merely disabled, which is
                   // why visibility is asked here and not the enabled state.
                   analyticShown = d.item(kDSeAnalytic)->isVisibleTo(&d);
                   click(d, kDSeMonteCarlo);
                   repetitionsAfterMc = controlEnabled(d, kDRepetitions);
                   // The order of clicks matters: Monte Carlo first enables the repetitions, then
                   // combined graphs take the whole error choice away.
                   click(d, kDCombined);
                   seAfterCombined = controlEnabled(d, kDSeNone);
                   (void)d.fillItem(kDPeriods, "7");
                 }});
  const int32_t result = gui::runModalDialog(std::make_unique<VDecompDialog>(nullptr, r, false));
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_FALSE(structural);
  EXPECT_FALSE(analyticShown);
  EXPECT_TRUE(repetitionsAfterMc);
  EXPECT_FALSE(seAfterCombined);
  // The dialog works on the caller's record, and after an answer of 1 the typed periods and the
  // combined display are found there.
  EXPECT_EQ(r.periodsText, "7");
  EXPECT_EQ(r.displayCombined, 1);
}

// After impulses with analytic standard errors (the first run's choice)
// the decomposition dialog, which offers none and Monte Carlo only, opens
// on none: one button chosen, the two in adjacent rows.
TEST_F(VarAnalysisSheetTest, TheDecompositionErrorsShowOneChoiceWithoutAGap) {
  engine_.seKind = ImpRsp::kSeAnalytic;
  VarianceDecompositionRecord r;
  writeDecompositionRecord(engine_, r);
  // The change from analytic to none is made when the record is written, before a dialog exists,
  // so the dialog opens with a valid choice.
  EXPECT_EQ(r.seNone, 1);
  EXPECT_EQ(r.seAnalytic, 0);
  gui::ScriptedDialogs script;
  bool noneChosen = false, monteCarloChosen = true;
  int rowGap = 0, rowHeight = 0;
  // Only the opening state is of interest here: the callback reads the buttons and their positions
  // and changes nothing.
  script.expect({kDecompTemplate, {}, 2, [&](gui::ModalWindow& d) {
                   noneChosen = qobject_cast<QAbstractButton*>(d.item(kDSeNone))->isChecked();
                   monteCarloChosen = qobject_cast<QAbstractButton*>(d.item(kDSeMonteCarlo))->isChecked();
                   // The distance is taken between the top edges. With rows 20 high, adjacent
                   // buttons lie about 20 apart, while an empty row between them would make it
                   // about 40 and reach the limit of two heights.
                   rowGap = d.item(kDSeMonteCarlo)->y() - d.item(kDSeNone)->y();
                   rowHeight = d.item(kDSeNone)->height();
                 }});
  (void)gui::runModalDialog(std::make_unique<VDecompDialog>(nullptr, r, false));
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_TRUE(noneChosen);
  EXPECT_FALSE(monteCarloChosen);
  EXPECT_GT(rowGap, 0);
  EXPECT_LT(rowGap, 2 * rowHeight) << "no empty row between None and Monte Carlo";
}

TEST_F(VarAnalysisSheetTest, TheSvarSheetOpensAsTheLastEstimationWasSpecified) {
  var_.svarResults = std::make_unique<SVARresults>();
  // Restriction type 2 is a long-run pattern given by a matrix. The clicks below show the others:
  // 1 is the short-run matrix and 3 is restriction text.
  var_.svarResults->restrictionType = 2;
  var_.svarResults->lrName = "LRP";
  var_.svarResults->startKind = 0;
  var_.svarResults->startConstant = 0.25;
  SVARhandler handler(var_, *var_.svarResults);
  SVAROptionRecord r;
  // The list given here has two of the VAR's three names, and the help text follows the list: it
  // numbers GDP and CONS, in capitals, and its examples stop at two equations.
  handler.writeDialogRecord(r, "gdp cons");
  EXPECT_EQ(r.byMatrix, 1);
  EXPECT_EQ(r.longRunPattern, 1);
  EXPECT_EQ(r.startValueText, "0.25");
  EXPECT_EQ(r.helpText,
            "Endogenous variable list:\r\n@e1 = GDP residuals\r\n@e2 = CONS residuals\r\n\r\n"
            "Short-run example:\r\n@e1 = C(1)*@u1\r\n@e2 = C(2)*@e1 + C(3)*@u2\r\n\r\n"
            "Long-run example:\r\n@LR2(@u1) = 0\r\n");
  std::unique_ptr<gui::TabSheet> sheet = makeSVAROptionSheet(r, var_, nullptr);
  sheet->initialise();
  auto* page = dynamic_cast<SVARRestrictPage*>(sheet->page(0));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(isChecked(*page, kSMatrix));
  EXPECT_TRUE(isChecked(*page, kSLongRun));
  EXPECT_TRUE(controlEnabled(*page, kSLrName));
  EXPECT_FALSE(controlEnabled(*page, kSAName));
  // Long run and short run each have their own matrix name, and only the name of the chosen
  // pattern can be edited.
  click(*page, kSShortRun);
  EXPECT_EQ(page->keptType(), 1);
  EXPECT_TRUE(controlEnabled(*page, kSAName));
  // Text restrictions need no matrix at all, so the name edits are hidden and not just disabled.
  click(*page, kSText);
  EXPECT_EQ(page->keptType(), 3);
  EXPECT_FALSE(controlShown(*page, kSLrName));
  // The pages must be applied before the handler reads the record, because this is the step that
  // carries their choices into it; only then can type 3 reach the VAR's results.
  ASSERT_TRUE(sheet->applyPages());
  handler.readDialogRecord(r);
  EXPECT_EQ(var_.svarResults->restrictionType, 3);
  // The start value went out as the text "0.25" and has to come back as the same number, untouched
  // by the changes of restriction type.
  EXPECT_DOUBLE_EQ(var_.svarResults->startConstant, 0.25);
}

TEST_F(VarAnalysisSheetTest, TheJohansenSheetGivesTheTestsOptions) {
  var_.kind = 1;
  var_.trendCase = 4;  // case 2
  JohansenTestRecord r;
  writeJohansenTestRecord(var_, r);
  // The radios follow the order on the page, not the VAR's own trend codes: code 4 is the second
  // radio, index 1, and becomes the letter B in the options.
  EXPECT_EQ(r.trendCaseRadios[1], 1);
  EXPECT_EQ(johansenTestOptions(r), (std::vector<std::string>{"B", "0.05"}));
  std::unique_ptr<gui::TabSheet> sheet = makeCointegrationTestSheet(r, true, var_, nullptr);
  sheet->initialise();
  ASSERT_EQ(sheet->pageCount(), 2);
  const gui::PropertyPage& exog = *sheet->page(0);
  EXPECT_TRUE(controlEnabled(exog, kCSize));
  // Choosing this set of critical values disables the test size, and in the options below "O"
  // stands where "0.05" stood.
  click(exog, kCOsterwald);
  EXPECT_FALSE(controlEnabled(exog, kCSize));
  // The summary replaces the single trend case, so the first option changes from B to S.
  click(exog, kCSummarize);
  const gui::PropertyPage& restrict = *sheet->page(1);
  // The restriction text can be edited only once the impose box is ticked.
  EXPECT_FALSE(controlEnabled(restrict, varsheet::kRestrictions));
  click(restrict, varsheet::kImpose);
  EXPECT_TRUE(controlEnabled(restrict, varsheet::kRestrictions));
  ASSERT_TRUE(sheet->applyPages());
  EXPECT_EQ(johansenTestOptions(r), (std::vector<std::string>{"S", "O"}));
  EXPECT_EQ(r.imposeRestrictions, 1);
  // With the second argument false the sheet has only its first page, without the one for
  // restrictions.
  EXPECT_EQ(makeCointegrationTestSheet(r, false, var_, nullptr)->pageCount(), 1);
}

}  // namespace
}  // namespace tamrix
