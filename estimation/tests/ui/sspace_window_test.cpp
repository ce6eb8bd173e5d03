// The state-space object's window offscreen: it opens in its own window
// class on the specification; Estimate runs the "SSPACE_ESTIMATE" dialog
// (Cancel leaves the object alone; OK estimates with the answers and shows
// the output; a failed estimation shows the error once and stays on the
// specification); Forecast runs "SSPACE_FORECAST" and makes the series it
// names; the dialogs return their controls as the user left them; the View
// and Proc menus hold every view and procedure, and their items show and
// run them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "data/series/series.h"
#include "estimation/sspace/sspace_dialogs.h"
#include "estimation/sspace/state_space.h"
#include "estimation/sspace/ui/sspace_window.h"
#include "graph/distanalysis/coef_ellipse.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/menus/menu_table.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_menus.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/sub_window.h"
#include "lang/command/command_processor.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "output/table/table.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/text_window.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace resources {
// Declared outside the unnamed namespace, because a name declared inside it would have internal
// linkage and could not refer to a definition elsewhere. Without extern, a const at namespace
// scope would be internal too.
extern const char kViewMenusText[];
}
namespace {


// Each test starts with thirty years of data and an unestimated local level model, SS1. Most tests
// answer dialogs through ui_, below the level of widgets, and one runs the real forecast dialog
// with gui::ScriptedDialogs.
class SspaceWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Initialised on the first SetUp only, so the engine services are installed once per process.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    installStateSpaceWindow();
    frame_.open();
    // The commands go through the command processor as typed lines, so each one is followed by a
    // check of the thread error.
    for (const char* text : {"series y = 10 + @sin(@trend) + @trend / 5", "sspace ss1"}) {
      vstring line(text);
      theCommandProcessor().dispatch(line, nullptr, false);
      ASSERT_EQ(currentThreadErrorCode(), 0) << text;
    }
    // The page owns the object, and this pointer only borrows it for the length of the test.
    object_ = dynamic_cast<StateSpace*>(currentPage()->findObject(vstring("SS1"), 0, false));
    ASSERT_NE(object_, nullptr);
    // The variances are written as exp(c), which keeps them positive whatever value the estimation
    // tries. The starting values 0 and -1 mean variances of 1 and about 0.37.
    for (const char* text : {"@signal y = lev + [var = exp(c(1))]", "@state lev = lev(-1) + [var = exp(c(2))]",
                             "@param c(1) 0 c(2) -1"})
      object_->appendLine(vstring(text), true, false);
  }
  void TearDown() override { frame_.close(); }
  // ASSERT macros need a function returning void, so a missing window is reported with EXPECT and
  // null is returned. The callers therefore check the pointer again before using it.
  TStateSpaceWindow* open() {
    auto* window = dynamic_cast<TStateSpaceWindow*>(gui::showObjectWindow(*object_, nullptr, true, true));
    EXPECT_NE(window, nullptr);
    return window;
  }
  // Noise in the signal keeps both variances away from zero, so that the
  // coefficient covariance can be inverted by the tests on it.
  void addNoise() {
    // The fixed seed makes the noise the same on every run. Call this before estimating, since it
    // changes y.
    for (const char* text : {"rndseed 5", "series y = y + nrnd"}) {
      vstring line(text);
      theCommandProcessor().dispatch(line, nullptr, false);
      ASSERT_EQ(currentThreadErrorCode(), 0) << text;
    }
  }
  // The view code recorded in the object's header, as opposed to shownCode, which asks the view in
  // the window's pane. In both, 0 is the specification and 1 the estimation output.
  int32_t viewCode() const { return object_->header()->lastViewCode; }
  int32_t shownCode(TStateSpaceWindow& w) const {
    // A window without a pane or view gives -1, which is not the code of any view expected here.
    return w.pane() != nullptr && w.pane()->view() != nullptr ? w.pane()->view()->viewCode() : -1;
  }
  series* seriesNamed(const char* name) const {
    return dynamic_cast<series*>(currentPage()->findObject(vstring(name), 0, false));
  }

  // Declared first, so the scripted interface exists before the workfile and frame and outlives
  // them both.
  testing::ScopedScriptedUi ui_;
  testing::CreatedWorkfile page_{"a 1990 2019"};
  testing::WindowTestFrame frame_;
  StateSpace* object_ = nullptr;
};

TEST_F(SspaceWindowTest, EstimateRunsTheDialogAndShowsTheOutput) {
  TStateSpaceWindow* window = open();
  ASSERT_NE(window, nullptr);
  // The specification view is the object itself, not a separate view made from it.
  EXPECT_EQ(window->pane()->view(), object_);
  ui_->expectDialog(sspacedialog::kEstimateTemplate, ui::kAnswerCancel);
  // The return value tells whether the dialog was accepted: 0 after Cancel and 1 after OK. It does
  // not report success, since a failed estimation also returns 1.
  EXPECT_EQ(window->estimateFromBar(), 0);
  EXPECT_FALSE(object_->isEstimated());
  ui::DialogValues answers;
  answers.setText(sspacedialog::kSample, "1991 2015");
  // The group of method buttons is addressed by the control kMarquardt, and its number is the
  // method chosen, here BHHH.
  answers.setNumber(sspacedialog::kMarquardt, sspacemethod::kBHHH);
  answers.setText(sspacedialog::kMaxIterations, "50");
  answers.setText(sspacedialog::kConvergence, "1e-7");
  answers.setNumber(sspacedialog::kStartFromVectors, 0);
  ui_->expectDialog(sspacedialog::kEstimateTemplate, ui::kAnswerOk, answers);
  EXPECT_EQ(window->estimateFromBar(), 1);
  ASSERT_TRUE(object_->isEstimated());
  EXPECT_EQ(object_->method, sspacemethod::kBHHH);
  // The sample 1991 to 2015 holds 25 annual observations, fewer than the thirty of the workfile,
  // so the answer was really used.
  EXPECT_EQ(object_->observations, 25);
  // The answers become option texts in upper case, so 1e-7 turns into C=1E-7. Not starting from
  // the vectors adds no option.
  EXPECT_EQ(object_->options, (std::vector<std::string>{"B", "M=50", "C=1E-7"}));
  EXPECT_EQ(viewCode(), 1);
  EXPECT_EQ(shownCode(*window), 1);
}

// The specification is a text the user types into: Spec shows it in an
// editor, and Estimate estimates what was typed there.
TEST_F(SspaceWindowTest, TheSpecificationTakesTypingAndEstimatesIt) {
  // Estimating first gives the window an output view to leave, so that the Spec command has
  // something to switch away from.
  object_->estimate({});
  ASSERT_TRUE(object_->isEstimated());
  TStateSpaceWindow* window = open();
  ASSERT_NE(window, nullptr);
  (void)window->showViewByCode(1, 0);
  ASSERT_EQ(shownCode(*window), 1);
  // View commands are 1000 plus the view code, so this asks for code 0.
  window->onCommand(1000);  // Spec
  auto* pane = dynamic_cast<TTextSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr) << "the specification in an editor";
  EXPECT_EQ(shownCode(*window), 0);
  TEditClient& editor = pane->editor();
  EXPECT_FALSE(editor.isReadOnly());
  EXPECT_NE(editor.toPlainText().toStdString().find("@state lev = lev(-1)"), std::string::npos);
  editor.setFocus();
  // With everything selected, the first typed character replaces the old specification, including
  // its @param line.
  editor.selectAll();
  // Sends one key press to the editor. sendEvent delivers it before returning and does not take
  // ownership, so the event can live on the stack.
  const auto press = [&editor](int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &down);
  };
  const auto type = [&press](const char* text) {
    // The text of the event carries the character exactly as written, including its case.
    for (const QChar c : QString::fromLatin1(text)) press(c.unicode(), QString(c));
  };
  type("@signal y = level + [var = exp(c(1))]");
  press(Qt::Key_Return, QStringLiteral("\r"));
  // No Return follows this last line, so Estimate must pick up text that is still being edited.
  type("@state level = level(-1) + [var = exp(c(2))]");
  ui::DialogValues answers;
  answers.setText(sspacedialog::kSample, "1990 2019");
  answers.setNumber(sspacedialog::kMarquardt, sspacemethod::kMarquardt);
  answers.setText(sspacedialog::kMaxIterations, "500");
  answers.setText(sspacedialog::kConvergence, "1e-6");
  answers.setNumber(sspacedialog::kStartFromVectors, 0);
  ui_->expectDialog(sspacedialog::kEstimateTemplate, ui::kAnswerOk, answers);
  EXPECT_EQ(window->estimateFromBar(), 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  const std::string text(object_->text());
  // The new state must be present and the old one gone, which shows that the typing replaced the
  // text in the object and was not added to it.
  EXPECT_NE(text.find("@state level = level(-1)"), std::string::npos) << text;
  EXPECT_EQ(text.find("@state lev = lev(-1)"), std::string::npos) << text;
  EXPECT_TRUE(object_->isEstimated());
  EXPECT_EQ(shownCode(*window), 1) << "the output of the typed specification";
}

TEST_F(SspaceWindowTest, ForecastMakesTheNamedSeries) {
  addNoise();
  object_->estimate({});
  ASSERT_TRUE(object_->isEstimated());
  TStateSpaceWindow* window = open();
  ASSERT_NE(window, nullptr);
  ui::DialogValues answers;
  // In this group 1 is the one-step forecast and 0 the n-step forecast. The dialog test further
  // down shows that the smoothed choice is 2.
  answers.setNumber(sspacedialog::kNStep, 1);
  answers.setText(sspacedialog::kForecastSample, "2010 2019");
  answers.setText(sspacedialog::kNames, "yf1");
  answers.setNumber(sspacedialog::kStandardErrors, 1);
  ui_->expectDialog(sspacedialog::kForecastTemplate, ui::kAnswerOk, answers);
  EXPECT_EQ(window->forecastFromBar(), 1);
  series* f = seriesNamed("YF1");
  // No name was given for the standard errors, so theirs is the forecast's name with _SE added.
  series* se = seriesNamed("YF1_SE");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(se, nullptr);
  // One step ahead over 2010-2019, nothing before it.
  EXPECT_TRUE(isNA(f->elements()[19]));
  // Elements count from zero at 1990, so 19 is 2009, the year before the forecast sample, and 20
  // is 2010, its first year.
  EXPECT_FALSE(isNA(f->elements()[20]));
  EXPECT_GT(se->elements()[25], 0.0);

  // n-step from the smoothed states (I=S) with the standard errors under a
  // name of their own (SE=): the series the FORECAST command makes with
  // those options.
  answers = ui::DialogValues();
  answers.setNumber(sspacedialog::kNStep, 0);
  answers.setNumber(sspacedialog::kInitialFiltered, 1);
  answers.setText(sspacedialog::kForecastSample, "2010 2019");
  answers.setText(sspacedialog::kNames, "yf2");
  answers.setNumber(sspacedialog::kStandardErrors, 1);
  answers.setText(sspacedialog::kErrorNames, "yse2");
  ui_->expectDialog(sspacedialog::kForecastTemplate, ui::kAnswerOk, answers);
  EXPECT_EQ(window->forecastFromBar(), 1);
  const std::vector<vstring> typed = {vstring("M=N"), vstring("I=S"), vstring("SE=YSE3")};
  // The command form gives the sample, an @ and then the names. It supplies the reference that the
  // dialog's result is compared with.
  object_->forecast("2010 2019 @ yf3", typed);
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  series* f2 = seriesNamed("YF2");
  series* se2 = seriesNamed("YSE2");
  series* f3 = seriesNamed("YF3");
  series* se3 = seriesNamed("YSE3");
  ASSERT_NE(f2, nullptr);
  ASSERT_NE(se2, nullptr);
  ASSERT_NE(f3, nullptr);
  ASSERT_NE(se3, nullptr);
  // A name given for the standard errors replaces the default one, so no second series appears.
  EXPECT_EQ(seriesNamed("YF2_SE"), nullptr);
  // Indexes 20 to 29 are 2010 to 2019. The values are compared exactly, because the dialog and the
  // command must lead to the same computation.
  for (int32_t t = 20; t < 30; ++t) {
    EXPECT_EQ(f2->elements()[t], f3->elements()[t]) << t;
    EXPECT_EQ(se2->elements()[t], se3->elements()[t]) << t;
  }
  // The smoothed start differs from the filtered one of an n-step forecast.
  object_->forecast("2010 2019 @ yf4", std::vector<vstring>{vstring("M=N")});
  series* f4 = seriesNamed("YF4");
  ASSERT_NE(f4, nullptr);
  // The first forecast year is compared, where the forecast is closest to its starting state.
  EXPECT_NE(f2->elements()[20], f4->elements()[20]);
}

TEST_F(SspaceWindowTest, TheDialogsReturnTheirControls) {
  // Here the request goes to the real dialog through runRequestDialog, so the controls themselves
  // are tested and not just the answers passed through ui_.
  ui::DialogRequest request;
  request.templateName = sspacedialog::kForecastTemplate;
  request.values.setNumber(sspacedialog::kNStep, 0);
  request.values.setText(sspacedialog::kForecastSample, "1990 2019");
  request.values.setText(sspacedialog::kNames, "*F");
  request.values.setNumber(sspacedialog::kStandardErrors, 0);
  gui::ScriptedDialogs script;
  request.values.setNumber(sspacedialog::kInitialFiltered, 0);
  request.values.setText(sspacedialog::kErrorNames, "");
  // Clicking kSmoothed must move the kNStep group from 0 to 2, and clicking kInitialSmoothed must
  // move the kInitialFiltered group from 0 to 1. Each group is read under the number of one
  // control, not of the button clicked.
  script.expect({sspacedialog::kForecastTemplate,
                 {{sspacedialog::kSmoothed, "1"},
                  {sspacedialog::kStandardErrors, "1"},
                  {sspacedialog::kNames, "a b"},
                  {sspacedialog::kInitialSmoothed, "1"},
                  {sspacedialog::kErrorNames, "sa sb"}},
                 ui::kAnswerOk, [](gui::ModalWindow& d) {
                   const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
                   // The folder is created first because saving a picture does not create missing
                   // directories.
                   std::filesystem::create_directories(folder);
                   EXPECT_TRUE(d.grab().save(QString::fromStdString((folder / "sspace_forecast.png").string()), "PNG"));
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  // The -1 is not a button number, so a value missing from the answer cannot pass for a choice.
  EXPECT_EQ(answer.values.number(sspacedialog::kNStep, -1), 2);
  EXPECT_EQ(answer.values.number(sspacedialog::kStandardErrors, -1), 1);
  EXPECT_EQ(answer.values.text(sspacedialog::kNames), "a b");
  EXPECT_EQ(answer.values.number(sspacedialog::kInitialFiltered, -1), 1);
  EXPECT_EQ(answer.values.text(sspacedialog::kErrorNames), "sa sb");
  // The script did not touch the sample, so it must come back as seeded.
  EXPECT_EQ(answer.values.text(sspacedialog::kForecastSample), "1990 2019");
}

TEST_F(SspaceWindowTest, AFailedEstimationStaysOnTheSpecification) {
  // This line makes the specification invalid, so the estimation fails after the dialog has been
  // accepted.
  object_->appendLine(vstring("@unknown"), true, false);
  TStateSpaceWindow* window = open();
  ASSERT_NE(window, nullptr);
  ui_->expectDialog(sspacedialog::kEstimateTemplate, ui::kAnswerOk);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  // The result is 1 although nothing was estimated, because the dialog was answered with OK.
  EXPECT_EQ(window->estimateFromBar(), 1);
  EXPECT_FALSE(object_->isEstimated());
  EXPECT_EQ(viewCode(), 0);
  // The error has been shown by now and must no longer be pending, or a later command would appear
  // to have failed. Exactly one message may have been shown for it.
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(ui_->shownMessages().size(), 1U);
}

// Walks the menu depth first. A popup contributes the commands inside it, not a number of its own,
// and other kinds of item are passed over.
void collectCommands(const gui::MenuItem& popup, std::vector<int32_t>& ids) {
  for (const gui::MenuItem& item : popup.items) {
    if (item.kind == gui::MenuItem::Kind::Command) ids.push_back(item.command);
    if (item.kind == gui::MenuItem::Kind::Popup) collectCommands(item, ids);
  }
}

// The commands of a popup and its submenus, in order.
std::vector<int32_t> popupCommands(int32_t number) {
  std::vector<int32_t> ids;
  // A popup that cannot be found gives an empty list, which then fails the comparison with the
  // wanted commands.
  if (const gui::MenuItem* popup = gui::mainSubMenu(number)) collectCommands(*popup, ids);
  return ids;
}

TEST_F(SspaceWindowTest, TheMenusHoldEveryViewAndProcedureAndRunThem) {
  // An empty result means the menu text was registered without complaint. This has to come before
  // the popups are looked up.
  ASSERT_TRUE(gui::registerMenuResource(resources::kViewMenusText).empty());
  const gui::ObjectMenuNumbers numbers = gui::classMenuNumbers(typecode::kStateSpace);
  const std::vector<int32_t> views = popupCommands(numbers.view);
  const std::vector<int32_t> procs = popupCommands(numbers.proc);
  // The views by code (item 1000 + code; WALD and CELLIPSE ask for their
  // restrictions) and the procedures (2000 + code).
  const std::set<int32_t> wantedViews{1000, 1001, 1002, 1006, 1007, 1008, 1010, 1011,
                                      1012, 1013, 1015, 1016, 1017, 1018, 1039};
  const std::set<int32_t> wantedProcs{2201, 2202, 2203, 2204, 2205, 2206, 2208, 2209, 2210};
  // Going through a set ignores the order of the menu and any repeated command, so the check is
  // about which commands are present.
  std::set<int32_t> shownViews(views.begin(), views.end());
  // This command lies in the View menu but outside the scheme of 1000 plus a view code, so it is
  // left out of the comparison.
  shownViews.erase(2199);
  EXPECT_EQ(shownViews, wantedViews);
  EXPECT_EQ(std::set<int32_t>(procs.begin(), procs.end()), wantedProcs);

  addNoise();
  object_->estimate({});
  ASSERT_TRUE(object_->isEstimated());
  TStateSpaceWindow* window = open();
  ASSERT_NE(window, nullptr);
  // The set is walked in ascending order in one window. Each item must leave its own code in the
  // header, so 1039 has to give 39.
  for (const int32_t item : wantedViews) {
    // The Wald test and the ellipse stop to ask for input, so their answers are queued just before
    // the command that uses them.
    if (item == 1007) ui_->expectTextPrompt("c(1) = 0");
    if (item == 1039) ui_->expectDialog(ellipsedialog::kTemplate, ui::kAnswerOk);
    EXPECT_TRUE(window->runWindowCommand(item)) << item;
    EXPECT_FALSE(threadErrorPending()) << item << ": " << currentThreadErrorCode();
    // Cleared so that an error from one view is not reported again for the next.
    threadErrorClear();
    EXPECT_EQ(viewCode(), item - 1000) << item;
  }
  // The series procedures run as typed and make their default names.
  for (const int32_t item : {2202, 2203, 2204}) {
    EXPECT_TRUE(window->runWindowCommand(item)) << item;
    EXPECT_FALSE(threadErrorPending()) << item << ": " << currentThreadErrorCode();
  }
  // The three procedures are given no names, so the series are looked up under the default ones.
  EXPECT_NE(seriesNamed("YF"), nullptr);
  EXPECT_NE(seriesNamed("LEV"), nullptr);
  EXPECT_NE(seriesNamed("Y_STDRES"), nullptr);
  EXPECT_TRUE(ui_->shownMessages().empty());
  // No queued answer may be left over, which shows that both views really asked.
  EXPECT_EQ(ui_->pendingAnswers(), 0U);
}

TEST_F(SspaceWindowTest, TheMenusWaldTestAsksForItsRestrictions) {
  ASSERT_TRUE(gui::registerMenuResource(resources::kViewMenusText).empty());
  addNoise();
  object_->estimate({});
  ASSERT_TRUE(object_->isEstimated());
  TStateSpaceWindow* window = open();
  ASSERT_NE(window, nullptr);
  // The restrictions equal the starting values of the two coefficients, but the test depends on
  // their number and not on the outcome.
  ui_->expectTextPrompt("c(1) = 0, c(2) = -1");
  EXPECT_TRUE(window->runWindowCommand(1007));
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  // Exactly one prompt was shown, and the next line checks that it used the Wald template.
  ASSERT_EQ(ui_->textPrompts().size(), 1U);
  EXPECT_EQ(ui_->textPrompts()[0].templateName, sspacedialog::kWaldTemplate);
  // The shown table tests both restrictions: it has the rows of the test
  // typed with both, one more than with one.
  auto* table = dynamic_cast<Table*>(window->pane() != nullptr ? window->pane()->view() : nullptr);
  ASSERT_NE(table, nullptr);
  // The reference tables are computed directly from the object and held in unique_ptr, so they are
  // freed when the test ends.
  std::unique_ptr<viewObject> both(object_->waldTest("c(1) = 0, c(2) = -1"));
  std::unique_ptr<viewObject> one(object_->waldTest("c(1) = 0"));
  ASSERT_NE(dynamic_cast<Table*>(both.get()), nullptr);
  ASSERT_NE(dynamic_cast<Table*>(one.get()), nullptr);
  EXPECT_EQ(table->rows(), dynamic_cast<Table*>(both.get())->rows());
  // Comparing with the one-restriction table as well shows that the row count really depends on
  // how many restrictions were read.
  EXPECT_NE(table->rows(), dynamic_cast<Table*>(one.get())->rows());
  const vstring* heading = table->textCellText(0, 0, false);
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->view(), "Wald Test:");
  // Cancelled, the window keeps what it showed.
  const viewObject* shown = window->pane()->view();
  // An empty optional stands for Cancel. The command still returns true, because it was handled,
  // and the same view object must remain in the pane with no error pending.
  ui_->expectTextPrompt(std::nullopt);
  EXPECT_TRUE(window->runWindowCommand(1007));
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(window->pane()->view(), shown);
}

}  // namespace
}  // namespace tamrix
