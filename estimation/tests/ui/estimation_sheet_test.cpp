// The "Equation Estimation" sheet answered by script, offscreen: an equation
// specified in the sheet and estimated matches the typed command (texts,
// options, coefficients; least squares and TSLS also against independent
// values), a change of method rebuilds the sheet and keeps what was typed,
// Cancel keeps the texts and answers 999, the length limits, and a text
// too long for its field of the text block is refused with the sheet open.
#include "estimation/dialogs/ui/estimation_sheet.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/dialogs/estimation_dialog.h"
#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/dialogs/ui/estimation_options_pages.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/tests/command_lines.h"
#include "estimation/tests/ls_small_fixture.h"
#include "estimation/ui/nsreg_pages.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialog;
using gui::ScriptedDialogs;

// Row texts as the method list shows them, with two spaces on each side of the dash. The script
// gives them as the value of the method control, so they have to follow any change of the list's
// wording.
constexpr const char* kLsRow = "LS  -  Least Squares (NLS and ARMA)";
constexpr const char* kQregRow = "QREG  -  Quantile Regression (including LAD)";

using testing::run;

// Gives an empty text when the control is not a combo box, so that a comparison fails with a
// readable value and no null pointer is followed.
std::string comboText(const ModalWindow& sheet, int32_t control) {
  const auto* combo = qobject_cast<const QComboBox*>(sheet.item(control));
  return combo == nullptr ? "" : combo->currentText().toStdString();
}

// The coefficients of ls_small.csv's least-squares fit as the committed
// reference gives them.
std::vector<double> referenceCoefficients() {
  // Takes the number after the last comma of each line that starts with "coef,", in file order: a
  // line such as "coef,X1,0.5" would give 0.5. A file that cannot be opened gives an empty vector,
  // which the size checks in the tests catch.
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/estimation/tests/data/ls_small_reference.csv");
  std::vector<double> b;
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("coef,", 0) == 0) b.push_back(std::stod(line.substr(line.rfind(',') + 1)));
  return b;
}

// Tests here follow one pattern: queue the scripted answers, run the dialog or a command that
// opens it, then check the script, the equation and the thread error. The helpers do this for a
// new equation and compare it with the one a typed command creates on the page.
class EstimationSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    // Puts the real sheet behind the estimation dialog, which runs whatever sheet runner is
    // installed. One test below replaces that runner for a while.
    installEstimationSheet();
    ASSERT_TRUE(testing::fillLsSmallSeries());
  }
  void TearDown() override { threadErrorClear(); }

  // Gives null both for an unknown name and for an object that is not an equation. The lookup's
  // thread error is dropped, and with it any error still pending from before, so check
  // threadErrorPending before calling this.
  Equation* named(const char* name) {
    nobject* o = page_->findObject(vstring(name), 0, false);
    threadErrorClear();
    return dynamic_cast<Equation*>(o);
  }

  // Estimates a new equation through the sheet with the typed fields;
  // null when the loop did not end estimated.
  std::unique_ptr<Equation> throughSheet(int32_t code, std::vector<std::pair<int32_t, std::string>> fields) {
    auto equation = std::make_unique<Equation>();
    equation->setMethodCode(code);
    // The script has to exist and hold its answers before the loop starts, because the loop opens
    // the sheet and returns only after it has been answered.
    ScriptedDialogs script;
    script.expect(ScriptedDialog(eqsheet::kCaption, std::move(fields)));
    const int32_t result = equation->runEstimationDialogLoop();
    // GoogleTest evaluates the streamed text only when the check fails, that is when the list has
    // an entry, so front() is not called on an empty list.
    EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
    EXPECT_EQ(result, 0) << formatThreadErrorMessage(false).view();
    // The checks above do not end the function, since fatal GoogleTest assertions need a void
    // return type. A failed run is therefore reported as null, and the callers assert on that.
    if (result != 0 || !equation->estimated()) return nullptr;
    return equation;
  }

  // Runs the typed command, finds the equation it made under the given name, and compares command
  // text, options and coefficients. The options must match exactly, so the command has to spell
  // out what the sheet writes by itself, such as deriv=aa. A fatal failure here leaves this helper
  // but not the test that called it.
  void expectSameEstimation(const Equation& fromSheet, const char* typed, const char* name) {
    run(typed);
    ASSERT_FALSE(threadErrorPending()) << typed << ": " << formatThreadErrorMessage(false).view();
    const Equation* command = named(name);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(fromSheet.estimationCommandText(), command->estimationCommandText());
    EXPECT_EQ(fromSheet.options(), command->options());
    ASSERT_NE(fromSheet.estimates(), nullptr);
    const std::vector<double>& a = fromSheet.estimates()->values();
    const std::vector<double>& b = command->estimates()->values();
    // Equal counts are required before the loop, because its index runs over the sheet's
    // coefficients and also reads the command's values.
    ASSERT_EQ(fromSheet.estimates()->coefficientCount(), command->estimates()->coefficientCount());
    // The tolerance is absolute near zero and relative for large values: a coefficient of 0 may
    // differ by 1e-9, one of 99 by 1e-7.
    for (int32_t j = 0; j < fromSheet.estimates()->coefficientCount(); ++j)
      EXPECT_NEAR(a[static_cast<size_t>(j)], b[static_cast<size_t>(j)], 1e-9 * (1 + std::fabs(b[static_cast<size_t>(j)])))
          << j;
  }

  // Declared before the workfile, so the scripted interface is there while the workfile is created
  // and is still there while it is closed.
  testing::ScopedScriptedUi ui_;
  testing::CreatedWorkfile page_{"u 25"};
};

TEST_F(EstimationSheet, LeastSquaresFromTheSheetIsTheTypedEstimation) {
  std::unique_ptr<Equation> eq =
      throughSheet(method::kLeastSquares, {{eqsheet::kSpecification, "Y C X1 X2"}});
  ASSERT_NE(eq, nullptr);
  const std::vector<double> reference = referenceCoefficients();
  // Stops here when the reference file was not found or has another number of coefficients; the
  // loop below would otherwise read past the end.
  ASSERT_EQ(reference.size(), 3u);
  for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(eq->estimates()->values()[j], reference[j], 1e-10) << j;
  expectSameEstimation(*eq, "equation eqls.ls(deriv=aa) y c x1 x2", "EQLS");
}

// Two instruments for two coefficients make the model exactly identified, so the estimates have a
// closed form that can be computed from the series without the estimator.
TEST_F(EstimationSheet, TslsWithInstrumentsMatchesTheClosedForm) {
  std::unique_ptr<Equation> eq =
      throughSheet(method::kTsls, {{eqsheet::kSpecification, "Y C X1"}, {eqsheet::kInstruments, "c x2"}});
  ASSERT_NE(eq, nullptr);
  ASSERT_TRUE(eq->instrumentSpec().has_value());
  EXPECT_EQ(*eq->instrumentSpec(), "C X2");
  // Just identified: slope = cov(x2, y) / cov(x2, x1), intercept from the means.
  const auto column = [this](const char* name) {
    auto* s = dynamic_cast<series*>(page_->findObject(vstring(name), 0, false));
    // Copies the 25 observations of the workfile's range; the number has to follow the "u 25" of
    // the fixture.
    return std::vector<double>(s->elements(), s->elements() + 25);
  };
  const std::vector<double> y = column("Y"), x1 = column("X1"), x2 = column("X2");
  double my = 0, m1 = 0, m2 = 0;
  // Each term is divided by 25 as it is added, so the sums are the means. The comma operators keep
  // the three updates in one statement under the loop.
  for (size_t i = 0; i < 25; ++i) my += y[i] / 25, m1 += x1[i] / 25, m2 += x2[i] / 25;
  double c2y = 0, c21 = 0;
  // Sums of cross products, left undivided because the number of observations cancels in the
  // slope.
  for (size_t i = 0; i < 25; ++i) c2y += (x2[i] - m2) * (y[i] - my), c21 += (x2[i] - m2) * (x1[i] - m1);
  const double slope = c2y / c21;
  // Coefficients follow the order of the specification: position 0 is C and position 1 is X1.
  EXPECT_NEAR(eq->estimates()->values()[1], slope, 1e-9);
  EXPECT_NEAR(eq->estimates()->values()[0], my - slope * m1, 1e-9);
  expectSameEstimation(*eq, "equation eqiv.tsls(deriv=aa) y c x1 @ c x2", "EQIV");

  // Exactly identified, GMM and LIML give the same instrumental-variable
  // estimates whatever their weighting.
  for (const int32_t code : {method::kGmm, method::kLiml}) {
    SCOPED_TRACE(code);
    std::unique_ptr<Equation> iv =
        throughSheet(code, {{eqsheet::kSpecification, "Y C X1"}, {eqsheet::kInstruments, "c x2"}});
    ASSERT_NE(iv, nullptr);
    // Makes sure that the sheet really ran GMM or LIML: the coefficients equal the TSLS ones, so
    // they could not reveal a fall back to that method.
    EXPECT_EQ(iv->mainMethod(), code);
    EXPECT_NEAR(iv->estimates()->values()[1], slope, 1e-8);
    EXPECT_NEAR(iv->estimates()->values()[0], my - slope * m1, 1e-8);
  }
}

TEST_F(EstimationSheet, CensoredAndQuantileEquationsMatchTheirCommands) {
  std::unique_ptr<Equation> tobit = throughSheet(method::kCensored, {{eqsheet::kSpecification, "Y C X1 X2"}});
  ASSERT_NE(tobit, nullptr);
  for (const std::string& o : tobit->options())
    EXPECT_TRUE(o.rfind("L=", 0) != 0 && o.rfind("R=", 0) != 0) << "censoring at zero writes no point: " << o;
  expectSameEstimation(*tobit, "equation eqcens.censored(deriv=aa) y c x1 x2", "EQCENS");

  std::unique_ptr<Equation> median =
      throughSheet(method::kQreg, {{eqsheet::kSpecification, "Y C X1 X2"}, {eqsheet::kQuantile, "0.5"}});
  ASSERT_NE(median, nullptr);
  // The options in the typed command are the ones the sheet writes without being asked. The
  // quantile is not among them: 0.5 was filled in, yet the two option lists must agree with no
  // entry for it.
  expectSameEstimation(*median, "equation eqq.qreg(k=e,ngrid=100,q=r,deriv=aa) y c x1 x2", "EQQ");
}

TEST_F(EstimationSheet, BinaryChoiceRadiosGiveTheEstimator) {
  // The comparison gives 1 where it holds and 0 elsewhere, which is the kind of dependent variable
  // a binary model needs.
  run("series b = y > 3");
  ASSERT_FALSE(threadErrorPending());
  struct Case {
    int32_t radio;
    const char* typed;
    const char* name;
    int32_t variant;
  };
  // All rows start from the same binary method, and the radio alone decides the variant: the first
  // choice gives 3 and the third 26. The typed command must reach the same code by its own way.
  for (const Case& c : {Case{eqsheet::kFirstChoice, "equation eqlogit.logit b c x1", "EQLOGIT", 3},
                        Case{eqsheet::kThirdChoice, "equation eqext.binary(d=x) b c x1", "EQEXT", 26}}) {
    SCOPED_TRACE(c.typed);
    std::unique_ptr<Equation> eq =
        throughSheet(method::kBinary, {{eqsheet::kSpecification, "B C X1"}, {c.radio, "1"}});
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->method(), c.variant);
    run(c.typed);
    ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
    const Equation* typed = named(c.name);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(eq->method(), typed->method());
    for (int32_t j = 0; j < typed->estimates()->coefficientCount(); ++j)
      EXPECT_NEAR(eq->estimates()->values()[static_cast<size_t>(j)],
                  typed->estimates()->values()[static_cast<size_t>(j)], 1e-8);
  }

  // A weighted model keeps its weights through the sheet.
  run("series v = 1 + x1 * x1");
  run("equation eqw.logit(w=v) b c x1");
  ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  Equation* weighted = named("EQW");
  ASSERT_NE(weighted, nullptr);
  // A copy and not a reference, because the run through the sheet estimates the same equation
  // again and its values have to be compared with the earlier ones.
  const std::vector<double> before = weighted->estimates()->values();
  ScriptedDialogs script;
  // With no fields the script accepts the sheet as it opened, so the weight can come only from the
  // equation itself.
  script.expect(ScriptedDialog(eqsheet::kCaption, {}));
  EXPECT_EQ(weighted->runEstimationDialogLoop(), 0) << formatThreadErrorMessage(false).view();
  bool hasWeight = false;
  for (const std::string& o : weighted->options()) hasWeight = hasWeight || o == "W=V";
  EXPECT_TRUE(hasWeight) << weighted->estimationCommandText();
  for (size_t j = 0; j < before.size(); ++j) EXPECT_NEAR(weighted->estimates()->values()[j], before[j], 1e-8) << j;
}

TEST_F(EstimationSheet, CountEstimatorsAndTheirParameterFromTheSheet) {
  // Rounding the absolute value gives whole numbers from zero upwards, as a count model requires.
  run("series n = @round(abs(y))");
  ASSERT_FALSE(threadErrorPending());
  struct Case {
    std::vector<std::pair<int32_t, std::string>> fields;
    const char* typed;
    const char* name;
    int32_t variant;
  };
  // The first row leaves the distribution as the sheet opens and expects 33. In the second the
  // radio stands before the parameter, because the parameter's edit stays disabled until
  // Normal/NLS is chosen.
  for (const Case& c : {Case{{}, "equation eqpois.count n c x1", "EQPOIS", 33},
                        Case{{{eqsheet::kNormalNls, "1"}, {eqsheet::kCountParameter, "2"}},
                             "equation eqnls.count(d=n,v=2) n c x1",
                             "EQNLS",
                             36}}) {
    SCOPED_TRACE(c.typed);
    std::vector<std::pair<int32_t, std::string>> fields = {{eqsheet::kSpecification, "N C X1"}};
    // The case's fields go after the specification and keep their own order, on which the second
    // row depends.
    fields.insert(fields.end(), c.fields.begin(), c.fields.end());
    std::unique_ptr<Equation> eq = throughSheet(method::kCount, fields);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->method(), c.variant);
    run(c.typed);
    ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
    const Equation* typed = named(c.name);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(eq->method(), typed->method());
    ASSERT_EQ(eq->estimates()->coefficientCount(), typed->estimates()->coefficientCount());
    for (int32_t j = 0; j < typed->estimates()->coefficientCount(); ++j)
      EXPECT_NEAR(eq->estimates()->values()[static_cast<size_t>(j)],
                  typed->estimates()->values()[static_cast<size_t>(j)], 1e-8);
  }
}

TEST_F(EstimationSheet, StepwiseAndGlmEquationsFromTheSheet) {
  std::unique_ptr<Equation> step =
      throughSheet(method::kStepls, {{eqsheet::kSpecification, "Y C"}, {eqsheet::kSearchList, "X1 X2"}});
  ASSERT_NE(step, nullptr);
  ASSERT_TRUE(step->stepwiseList().has_value());
  // The part before the @ corresponds to the specification field and the part after it to the
  // search list field of the sheet.
  run("equation eqstep.stepls y c @ x1 x2");
  ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  const Equation* typed = named("EQSTEP");
  ASSERT_NE(typed, nullptr);
  // Compared before the coefficients, because values at the same position mean the same thing only
  // when both searches kept the same regressors in the same order.
  EXPECT_EQ(step->specification(), typed->specification()) << "the search chose the same regressors";
  ASSERT_EQ(step->estimates()->coefficientCount(), typed->estimates()->coefficientCount());
  for (int32_t j = 0; j < typed->estimates()->coefficientCount(); ++j)
    EXPECT_NEAR(step->estimates()->values()[static_cast<size_t>(j)], typed->estimates()->values()[static_cast<size_t>(j)],
                1e-10);

  // A normal GLM with the identity link is least squares.
  std::unique_ptr<Equation> glm = throughSheet(method::kGlm, {{eqsheet::kSpecification, "Y C X1 X2"}});
  ASSERT_NE(glm, nullptr);
  const std::vector<double> reference = referenceCoefficients();
  ASSERT_EQ(reference.size(), 3u);
  // The tolerance is 1e-7 here against 1e-10 in the least-squares test, which leaves room for a
  // different route to the same values.
  for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(glm->estimates()->values()[j], reference[j], 1e-7) << j;
}

TEST_F(EstimationSheet, CointegratingRegressionsFromTheSheetAreTheTypedOnes) {
  namespace ns = nsregpage;
  // CCR with a linear trend and a further deterministic term on the
  // specification page.
  std::unique_ptr<Equation> ccr =
      throughSheet(method::kCointreg, {{eqsheet::kSpecification, "y x1 x2"},
                                       {ns::kTrend, "Linear Trend"},
                                       {ns::kDeterministic, "@trend^2"},
                                       {ns::kEstimator, "Canonical Cointegrating Regression (CCR)"}});
  ASSERT_NE(ccr, nullptr);
  EXPECT_EQ(ccr->specification(), "Y X1 X2");
  // An absent trend text turns into an empty one, so it fails as a plain difference and no empty
  // optional is read. The capitals show that the typed text was normalised.
  EXPECT_EQ(ccr->trendSpec().value_or(""), "@TREND^2");
  // DOLS with one lag and two leads and the ordinary covariance.
  std::unique_ptr<Equation> dols =
      throughSheet(method::kCointreg, {{eqsheet::kSpecification, "y x1 x2"},
                                       {ns::kEstimator, "Dynamic OLS (DOLS)"},
                                       {ns::kLagMethod, "Fixed (User-specified)"},
                                       {ns::kLags, "1"},
                                       {ns::kLeads, "2"},
                                       {ns::kCovariance, "Ordinary Least Squares"}});
  ASSERT_NE(dols, nullptr);
  // The pointer is borrowed: ccr and dols own the equations and live until the end of the test,
  // longer than the table.
  struct Typed {
    const Equation* sheet;
    const char* command;
    const char* name;
  };
  const Typed cases[] = {
      {ccr.get(), "equation eqccr.cointreg(method=ccr, trend=linear) y x1 x2 @determ @trend^2", "EQCCR"},
      {dols.get(), "equation eqdols.cointreg(method=dols, lag=1, lead=2, cov=ols) y x1 x2", "EQDOLS"},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.command);
    run(c.command);
    ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
    const Equation* typed = named(c.name);
    ASSERT_NE(typed, nullptr);
    // The description is compared as well as the numbers, so a wrong estimator or setting is named
    // in words when the test fails.
    EXPECT_EQ(c.sheet->methodDescription(true), typed->methodDescription(true));
    ASSERT_EQ(c.sheet->estimates()->coefficientCount(), typed->estimates()->coefficientCount());
    for (int32_t j = 0; j < typed->estimates()->coefficientCount(); ++j) {
      EXPECT_NEAR(c.sheet->estimates()->values()[static_cast<size_t>(j)],
                  typed->estimates()->values()[static_cast<size_t>(j)], 1e-10);
      // The choice of covariance leaves the coefficients as they are, so the ordinary covariance
      // asked for in the DOLS case can be checked only on the variances.
      EXPECT_NEAR(c.sheet->estimates()->covariance(j, j), typed->estimates()->covariance(j, j), 1e-12);
    }
  }
}

TEST_F(EstimationSheet, AFailedEstimateOpensTheSheetAgainAndCancelKeepsTheOldEstimation) {
  run("equation eqprev.ls y c x1");
  Equation* eq = named("EQPREV");
  ASSERT_NE(eq, nullptr);
  const double slope = eq->estimates()->values()[1];
  // Announces the one error box that the failed estimation raises and answers it with OK, so that
  // the loop can go on to open the sheet again.
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  ScriptedDialogs script;
  script.expect(ScriptedDialog(eqsheet::kCaption, {{eqsheet::kSpecification, "Y C NOSUCH"}}));
  std::string reopened;
  // The second sheet is cancelled, which ends the loop. The callback reads the specification while
  // the sheet is still there, since its controls cannot be asked after it has closed.
  script.expect(ScriptedDialog(eqsheet::kCaption, {}, 2, [&](ModalWindow& sheet) {
    reopened = sheet.itemText(eqsheet::kSpecification);
  }));
  EXPECT_NE(eq->runEstimationDialogLoop(), 0);
  EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
  // Nothing left in the queue means that both sheets were opened: the one with the unknown series
  // and the one after the failure.
  EXPECT_EQ(script.pending(), 0u);
  EXPECT_EQ(reopened, "Y C NOSUCH") << "the sheet opens again on what failed";
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  threadErrorClear();
  EXPECT_TRUE(eq->estimated());
  EXPECT_EQ(eq->specification(), "Y C X1");
  // Compared for exact equality: the former estimates have to be kept untouched, not computed
  // again to nearly the same value.
  EXPECT_EQ(eq->estimates()->values()[1], slope);
}

TEST_F(EstimationSheet, PromptOpensTheSheetAndCancelKeepsTheFormerEstimation) {
  run("equation eqp.ls y c x1");
  Equation* eq = named("EQP");
  ASSERT_NE(eq, nullptr);
  const double slope = eq->estimates()->values()[1];
  {
    // The inner block ends this script before the next one is set up, so that the accepting sheet
    // further down is answered by its own script.
    ScriptedDialogs script;
    std::string shown;
    script.expect(ScriptedDialog(eqsheet::kCaption, {}, 2, [&](ModalWindow& sheet) {
      shown = sheet.itemText(eqsheet::kSpecification);
    }));
    // The command names the existing equation and asks for the sheet. Cancel must undo its
    // specification too, so Y C X1 is expected afterwards and not the typed Y C X2.
    run("equation eqp.ls(prompt) y c x2");
    EXPECT_EQ(shown, "Y C X2") << "the sheet opens on the typed text";
    // Cancel leaves the silent stop as the thread error; it is cleared so that the check after the
    // second command sees that command's result alone.
    threadErrorClear();
    EXPECT_TRUE(eq->estimated());
    EXPECT_EQ(eq->specification(), "Y C X1");
    EXPECT_EQ(eq->estimates()->values()[1], slope);
  }
  ScriptedDialogs script;
  script.expect(ScriptedDialog(eqsheet::kCaption, {}));
  run("equation eqp.ls(prompt) y c x1 x2");
  ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  EXPECT_EQ(eq->specification(), "Y C X1 X2");
  const std::vector<double> reference = referenceCoefficients();
  for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(eq->estimates()->values()[j], reference[j], 1e-10) << j;
}

// The starting-value choice each sheet of a call is built with.
std::vector<int32_t> builtStarts;
// Holds the runner that was replaced, so that the recording one can pass the call on to the real
// sheet.
EstimationSheetRunner sheetRunner = nullptr;
int32_t recordingRunner(EstimationSheetRecords& records) {
  // Recorded before the sheet runs, so the value is the one the sheet is built from and not one
  // that its pages wrote back.
  builtStarts.push_back(records.control.startChoice);
  return sheetRunner(records);
}

TEST_F(EstimationSheet, MethodChangeKeepsTextsAndTheStartingValueChoice) {
  Equation eq;
  eq.setMethodCode(method::kLeastSquares);
  // The list lives outside the fixture and would keep the entries of an earlier run in the same
  // process.
  builtStarts.clear();
  sheetRunner = installEstimationSheetRunner(recordingRunner);
  ScriptedDialogs script;
  std::map<std::string, std::string> shown;
  // One entry for each sheet that opens: a change of method closes the sheet and builds the next.
  // The method therefore stands last among the fields, after the texts that have to be carried
  // over.
  script.expect(ScriptedDialog(
      eqsheet::kCaption,
      {{eqsheet::kSpecification, "y c x1"}, {eqsheet::kSample, "1 20"}, {eqsheet::kMethod, kQregRow}}));
  script.expect(ScriptedDialog(eqsheet::kCaption, {{eqsheet::kMethod, kLsRow}}));
  script.expect(ScriptedDialog(eqsheet::kCaption, {}, 2, [&](ModalWindow& sheet) {
    shown["start"] = comboText(sheet, eqoptions::kStartValues);
    shown["spec"] = sheet.itemText(eqsheet::kSpecification);
  }));
  // Zero comes back although the last sheet was cancelled. The cancel shows in the thread error
  // instead, which is checked as the silent stop below.
  EXPECT_EQ(eq.estimationDialog(), 0);
  (void)installEstimationSheetRunner(sheetRunner);
  EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
  EXPECT_EQ(script.pending(), 0u);
  // The middle value proves that the choice is set anew for the method: quantile regression gets
  // 4, and the return to least squares gives 0 again and does not carry the 4 along.
  EXPECT_EQ(builtStarts, (std::vector<int32_t>{0, 4, 0})) << "OLS/TSLS, Zero under QREG, OLS/TSLS again";
  EXPECT_EQ(shown["start"], "OLS/TSLS");
  EXPECT_EQ(shown["spec"], "Y C X1") << "each new sheet opens on the typed text";
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kSilentStop);
  threadErrorClear();
  EXPECT_EQ(eq.mainMethod(), method::kLeastSquares);
  EXPECT_EQ(eq.specification(), "Y C X1") << "Cancel keeps what the pages wrote back";
  EXPECT_EQ(eq.sampleText(), "1 20");
}

// The sheet opens on the row of the equation's method whatever its
// distribution variant, so that OK keeps the method: an ARCH with t errors,
// a Tobit, an ordered logit and a negative binomial count.
TEST_F(EstimationSheet, EveryVariantOpensOnTheRowOfItsMethod) {
  // The code goes into the equation and the row is the list text the sheet must open on. Each code
  // is a variant, such as ARCH with t errors, while the list has one row for the whole method.
  struct Case {
    int32_t code;
    const char* row;
  };
  for (const Case& c : {Case{method::kArchStudentT, "ARCH  -  Autoregressive Conditional Heteroskedasticity"},
                        Case{method::kCensoredNormal, "CENSORED  -  Censored or Truncated Data (including Tobit)"},
                        Case{method::kOrderedLogit, "ORDERED  -  Ordered Choice"},
                        Case{method::kNegativeBinomialCount, "COUNT  -  Integer Count Data"},
                        Case{method::kBinaryProbit, "BINARY  -  Binary Choice (Logit, Probit, Extreme Value)"}}) {
    SCOPED_TRACE(c.code);
    Equation eq;
    eq.setMethodCode(c.code);
    std::string shown;
    ScriptedDialogs script;
    script.expect(ScriptedDialog(eqsheet::kCaption, {}, 2,
                                 [&](ModalWindow& sheet) { shown = comboText(sheet, eqsheet::kMethod); }));
    (void)eq.estimationDialog();
    threadErrorClear();
    EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
    EXPECT_EQ(shown, c.row);
    // Opening and cancelling must not replace the variant by the method's plain code, which would
    // change the distribution unnoticed.
    EXPECT_EQ(eq.method(), c.code) << "Cancel keeps the variant";
  }
}

TEST_F(EstimationSheet, SpecificationLengthLimit) {
  // The two lengths lie on either side of the limit: 32767 characters still open the sheet and
  // 32768 are refused before it opens.
  for (const size_t length : {size_t{32767}, size_t{32768}}) {
    SCOPED_TRACE(length);
    threadErrorClear();
    Equation eq;
    // Many short words, as a long regressor list is typed.
    std::string text;
    while (text.size() < length) text += "X1 ";
    // The words add three characters at a time, so both texts grow to 32769 and are then cut to
    // the exact length. Writing an X at the end makes sure that the text does not end in a blank
    // wherever the cut falls.
    text.resize(length);
    text.back() = 'X';
    eq.setSpecificationText(text);
    ScriptedDialogs script;
    // No sheet is queued for the longer text, so one that opened all the same would be reported as
    // unexpected.
    if (length == 32767) script.expect(ScriptedDialog(eqsheet::kCaption, {}, 2));
    // The return value is 0 in both cases, so it does not tell a cancelled sheet from a refused
    // text; the thread error code does.
    EXPECT_EQ(eq.estimationDialog(), 0);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(currentThreadErrorCode(), length == 32767 ? errorcode::kSilentStop : kDialogTextTooLongError)
        << formatThreadErrorMessage(false).view();
    EXPECT_EQ(eq.specification().size(), length) << "nothing is cut";
  }
}

TEST_F(EstimationSheet, TextOverflowingItsFieldIsRefusedWithTheSheetOpen) {
  Equation eq;
  // The left censoring point belongs to the page of this method, so the equation needs the code
  // before the sheet is built.
  eq.setMethodCode(method::kCensored);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  ScriptedDialogs script;
  // OK is refused, so the script's sheet stays open and answers Cancel.
  script.expect(ScriptedDialog(eqsheet::kCaption, {{eqsheet::kSpecification, "y c x1"},
                                                   {eqsheet::kLeftPoint, std::string(128, '1')}}));
  EXPECT_EQ(eq.estimationDialog(), 0);
  // The single unexpected entry is wanted here: the script reports that its OK did not close the
  // sheet. A page that accepted the text would leave the list empty.
  ASSERT_EQ(script.unexpected().size(), 1u);
  EXPECT_NE(script.unexpected()[0].find("stayed open"), std::string::npos);
  ASSERT_FALSE(ui_->shownMessages().empty());
  // The specification itself is short, so the message can come only from the 128 characters typed
  // as the left point.
  EXPECT_NE(ui_->shownMessages().back().text.find("Equation specification too long"), std::string::npos);
  EXPECT_EQ(methodOptionState().leftCensoring, "") << "the refused text reaches no setting";
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
