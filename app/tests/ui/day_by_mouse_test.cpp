// A day's work by mouse in the main frame offscreen: the questions asked
// when a window replaces another lose nothing and crash nothing, Close All
// Objects keeps the workfiles, the VAR is made and read through its
// dialogs, views that cannot be drawn say so in their pane, and the test
// dialogs ask what their tests need.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/tests/ui/typed_session.h"
#include "app/ui/status_bar.h"
#include "data/series/series.h"
#include "data/views/object_tables.h"
#include "estimation/dialogs/ui/estimation_sheet.h"
#include "estimation/equation/equation.h"
#include "estimation/var/ui/var_analysis_sheets.h"
#include "estimation/var/ui/var_spec_sheet.h"
#include "estimation/var/var_object.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/gr_text_object.h"
#include "graph/ui/graph_window.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/object_name_dialogs.h"
#include "gui/dialogs/one_edit.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/base_window.h"
#include "gui/windows/button_bar_wnd.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "lang/command/command_processor.h"
#include "objects/nobject.h"
#include "objects/ui/list_sub_window.h"
#include "output/table/cells.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/files/file_filters.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/type_codes.h"
#include "sets/lists/group_sheet.h"

namespace tamrix {
namespace {

namespace cmd = gui::menucommand;

class DayByMouseTest : public TypedSessionTest {
 protected:
  void SetUp() override {
    TypedSessionTest::SetUp();
    // As the windowed start does: a typed line refreshes the windows it
    // put out of date.
    gui::installWindowNameSource();
  }
  void TearDown() override {
    // Every prompt the day asked in has its titled, labelled template.
    for (const ui::TextPromptRequest& prompt : ui_->textPrompts())
      EXPECT_NE(gui::findDialogTemplate(prompt.templateName), nullptr) << prompt.templateName;
    TypedSessionTest::TearDown();
  }
  // The untitled windows, by type code of what they show.
  static std::vector<int32_t> untitledShown() {
    std::vector<int32_t> codes;
    for (gui::TBaseWindow* w : gui::openWindows())
      if (nobject* o = w->namedObject(); o != nullptr && !o->hasName() && o->typeCode() != typecode::kWorkfile)
        codes.push_back(o->typeCode());
    return codes;
  }
  // A typed line, or "new N": Object > New Object of the type N of the
  // dialog's list, left untitled.
  void make(std::string_view line) {
    if (!line.starts_with("new ")) {
      type(std::string(line).c_str());
      return;
    }
    ui::DialogValues answers;
    answers.setNumber(332, std::stoi(std::string(line.substr(4))));
    answers.setText(333, "Untitled");
    ui_->expectDialog("OBJ_NEW", ui::kAnswerOk, answers);
    frame_->onCommand(cmd::kNewObject);
    QCoreApplication::processEvents();
  }
  void twoSeries() {
    type("wfcreate(wf=day) q 1990 2010");
    type("series y1 = nrnd");
    type("series y2 = 0.5*y1(-1) + nrnd");
  }
  // A click into the window's pane, as the user chooses a window.
  static void clickInto(gui::TBaseWindow& window) {
    QWidget* pane = window.pane();
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() - 30, pane->height() - 10));
    QCoreApplication::processEvents();
  }
  // The button of the window's strip with the command; false without one.
  static bool pressButton(gui::TBaseWindow& window, int32_t command) {
    clickInto(window);
    gui::ButtonBarWnd* bar = window.barWindow();
    if (bar == nullptr) return false;
    const gui::ButtonStrip& strip = bar->bar().strip();
    for (int32_t i = 0; i < strip.count(); ++i) {
      if (strip.commandId(i) != command) continue;
      const gui::Rect r = strip.buttonRect(i);
      QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(r.x + r.width / 2, r.height / 2));
      QCoreApplication::processEvents();
      return true;
    }
    return false;
  }
  // The item of the main menu's View (3) or Proc (4) popup, through the
  // submenus named before it, with the window the one the user last
  // clicked; false when the popup has no such item.
  bool triggerMenuItem(gui::TBaseWindow& window, int32_t popup, std::vector<const char*> path) {
    clickInto(window);
    QMenu* menu = frame_->menuBarPopup(popup);
    frame_->fillPopup(popup, menu);
    for (size_t step = 0; step < path.size() && menu != nullptr; ++step) {
      QMenu* next = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->text() != QLatin1String(path[step])) continue;
        if (step + 1 < path.size()) {
          next = action->menu();
          break;
        }
        action->trigger();
        QCoreApplication::processEvents();
        return true;
      }
      menu = next;
    }
    return false;
  }
  bool triggerProcItem(gui::TBaseWindow& window, const char* text) { return triggerMenuItem(window, 4, {text}); }
  gui::ScriptedDialogs dialogs_;
};

TEST_F(DayByMouseTest, AnUntitledVarBesideAnUntitledEquationAsksNothing) {
  twoSeries();
  type("ls y1 c y2");
  ASSERT_EQ(untitledShown(), (std::vector<int32_t>{typecode::kEquation}));
  dialogs_.expect({varsheet::kCaption, {{varsheet::kEndogenous, "y1 y2"}}, 1});
  frame_->onCommand(cmd::kEstimateVar);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs_.unexpected().empty()) << dialogs_.unexpected().front();
  EXPECT_EQ(untitledShown(), (std::vector<int32_t>{typecode::kEquation, typecode::kVar}));
}

// Each class of object a command makes without a name: the untitled window
// of its class asks before it goes. Yes replaces it, No keeps it beside the
// new one, Cancel keeps it and the new one does not open; nothing of
// another class asks.
struct UntitledCase {
  const char* what;
  const char* first;
  const char* second;
  int32_t typeCode;
};

TEST_F(DayByMouseTest, EveryUntitledQuestionKeepsWhatItIsToldAndHasCancel) {
  // Each kind keeps one untitled window (graphs and tables keep many by
  // default).
  for (UntitledWindowRule& rule : globalSettings().untitledWindows) rule.oneUntitled = 1;
  twoSeries();
  type("equation named.ls y1 c y2");
  const UntitledCase cases[] = {
      {"equation", "ls y1 c y2", "ls y2 c y1", typecode::kEquation},
      {"table", "freeze y1.stats", "freeze y2.stats", typecode::kTable},
      {"graph", "line y1", "line y2", typecode::kGraphVariant},
      {"group", "show y1 y2", "show y2 y1", typecode::kGroup},
      {"system", "new 17", "new 17", typecode::kSystem},
      {"VAR", "varest 1 2 y1 y2", "varest 1 1 y1 y2", typecode::kVar},
      {"model", "named.makemodel", "named.makemodel", typecode::kModel},
  };
  for (const UntitledCase& c : cases) {
    for (const int32_t answer : {ui::kAnswerYes, ui::kAnswerNo, ui::kAnswerCancel}) {
      SCOPED_TRACE(std::string(c.what) + " answered " + std::to_string(answer));
      make(c.first);
      const std::vector<int32_t> one{c.typeCode};
      ASSERT_EQ(untitledShown(), one) << c.first;
      std::string asked;
      dialogs_.expect({std::string(gui::kUntitledTemplate), {}, answer, [&asked](gui::ModalWindow& dialog) {
                         asked = dialog.itemText(gui::kUntitledText);
                       }});
      make(c.second);
      EXPECT_EQ(dialogs_.pending(), 0u) << "the question came";
      EXPECT_NE(asked.find("Delete Untitled "), std::string::npos) << asked;
      const std::vector<int32_t> two{c.typeCode, c.typeCode};
      EXPECT_EQ(untitledShown(), answer == ui::kAnswerNo ? two : one);
      // The windows go without a question, as a program closes them.
      const std::vector<gui::TBaseWindow*> open(gui::openWindows().begin(), gui::openWindows().end());
      for (gui::TBaseWindow* w : open)
        if (nobject* o = w->namedObject(); o != nullptr && !o->hasName() && o->typeCode() != typecode::kWorkfile)
          w->closeWindow();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  EXPECT_TRUE(dialogs_.unexpected().empty()) << dialogs_.unexpected().front();
}

// A line issued from an untitled window that makes another object of its
// class (FREEZE from a frozen table's window): the window whose object the
// line works on stays, unasked, beside the new one.
TEST_F(DayByMouseTest, AWindowStaysWhileALineWorksOnItsObject) {
  for (UntitledWindowRule& rule : globalSettings().untitledWindows) rule.oneUntitled = 1;
  twoSeries();
  type("freeze y1.stats");
  ASSERT_EQ(untitledShown(), (std::vector<int32_t>{typecode::kTable}));
  gui::TBaseWindow* first = nullptr;
  for (gui::TBaseWindow* w : gui::openWindows())
    if (nobject* o = w->namedObject(); o != nullptr && o->typeCode() == typecode::kTable) first = w;
  ASSERT_NE(first, nullptr);
  executeCommandTextForWindow("freeze", first, true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs_.seen().empty()) << dialogs_.seen().front();
  EXPECT_EQ(untitledShown(), (std::vector<int32_t>{typecode::kTable, typecode::kTable}));
}

// Window > Close All Objects: the object windows go, with the question for
// the untitled ones, and the workfile stays open, unasked, with its window;
// Close All closes it too, and the status line then names none.
TEST_F(DayByMouseTest, CloseAllObjectsKeepsTheWorkfile) {
  twoSeries();
  type("show y1");
  type("ls y1 c y2");
  workbook* book = activeWorkbook();
  ASSERT_NE(book, nullptr);
  dialogs_.expect({std::string(gui::kUntitledAllTemplate), {}, ui::kAnswerYes});
  frame_->onCommand(cmd::kCloseAllObjects);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_.pending(), 0u);
  EXPECT_TRUE(ui_->unexpectedMessages().empty()) << ui_->unexpectedMessages().front().text;
  EXPECT_EQ(windowOf("Y1"), nullptr);
  EXPECT_TRUE(untitledShown().empty());
  ASSERT_EQ(openWorkbooks().size(), 1u);
  EXPECT_EQ(activeWorkbook(), book);
  EXPECT_NE(gui::findWorkfileWindow(*book), nullptr);
  frame_->statusLine()->refreshPanes();
  EXPECT_EQ(frame_->statusLine()->paneTexts()[2], "WF = day");

  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerNo);
  frame_->onCommand(cmd::kCloseAll);
  QCoreApplication::processEvents();
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
  EXPECT_TRUE(openWorkbooks().empty());
  frame_->statusLine()->refreshPanes();
  EXPECT_EQ(frame_->statusLine()->paneTexts()[2], "WF = none");
}

// The window of the untitled VAR, when one is open.
gui::TBaseWindow* untitledVarWindow() {
  for (gui::TBaseWindow* w : gui::openWindows())
    if (nobject* o = w->namedObject(); o != nullptr && o->typeCode() == typecode::kVar && !o->hasName()) return w;
  return nullptr;
}

bool isChecked(const gui::ModalWindow& dialog, int32_t id) {
  const auto* button = qobject_cast<const QAbstractButton*>(dialog.item(id));
  return button != nullptr && button->isChecked();
}

// Quick > Estimate VAR...: the sheet opens on an unrestricted VAR of lags
// 1 to 2 over the workfile's sample, and OK with only the endogenous
// variables typed fits that VAR.
TEST_F(DayByMouseTest, TheVarDialogOpensWithItsDefaultsAndOkFitsThem) {
  twoSeries();
  type("smpl 1991q1 2010q4");
  std::vector<std::string> shown;
  dialogs_.expect({varsheet::kCaption, {{varsheet::kEndogenous, "y1 y2"}}, 1, [&](gui::ModalWindow& sheet) {
                     shown = {isChecked(sheet, varsheet::kVar) ? "var" : isChecked(sheet, varsheet::kVec) ? "vec" : "",
                              sheet.itemText(varsheet::kLags), sheet.itemText(varsheet::kSample),
                              trimmedText(sheet.itemText(varsheet::kExogenous), BlankSet::kUpToSpace)};
                   }});
  frame_->onCommand(cmd::kEstimateVar);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_.pending(), 0u);
  EXPECT_EQ(shown, (std::vector<std::string>{"var", "1 2", "1991Q1 2010Q4", "C"}));
  gui::TBaseWindow* window = untitledVarWindow();
  ASSERT_NE(window, nullptr);
  const auto* var = dynamic_cast<const VAR*>(window->namedObject());
  ASSERT_NE(var, nullptr);
  EXPECT_TRUE(var->isEstimated);
  EXPECT_EQ(var->lagText, "1 2");
  EXPECT_EQ(var->coefsPerEq, 5) << "two lags of two variables and a constant";
  EXPECT_EQ(var->obsCount, 80);
}

// The window of what was fitted without a name: its Estimate button and
// Proc > Specify/Estimate... open its dialog on its own specification;
// Cancel leaves it as it was, OK fits the new one.
TEST_F(DayByMouseTest, EstimateAndSpecifyEstimateReopenTheDialog) {
  globalSettings().buttonBar = 1;
  twoSeries();
  type("varest 1 2 y1 y2");
  gui::TBaseWindow* window = untitledVarWindow();
  ASSERT_NE(window, nullptr);
  const auto* var = dynamic_cast<const VAR*>(window->namedObject());
  ASSERT_NE(var, nullptr);
  std::vector<std::string> shown;
  // What the sheet shows before anything is typed; then new lags.
  const auto read = [&](gui::ModalWindow& sheet) {
    shown = {sheet.itemText(varsheet::kEndogenous), sheet.itemText(varsheet::kLags)};
    (void)sheet.fillItem(varsheet::kLags, "1 1");
  };
  dialogs_.expect({varsheet::kCaption, {}, ui::kAnswerCancel, read});
  ASSERT_TRUE(pressButton(*window, cmd::kEstimate));
  EXPECT_EQ(shown, (std::vector<std::string>{"Y1 Y2", "1 2"}));
  EXPECT_EQ(var->coefsPerEq, 5) << "a cancel changes nothing";
  dialogs_.expect({varsheet::kCaption, {{varsheet::kLags, "1 1"}}, 1});
  ASSERT_TRUE(triggerProcItem(*window, "&Specify/Estimate..."));
  EXPECT_EQ(dialogs_.pending(), 0u) << "Proc > Specify/Estimate... opens the sheet";
  EXPECT_EQ(var->coefsPerEq, 3);
  EXPECT_EQ(var->lagText, "1 1");
  EXPECT_TRUE(dialogs_.unexpected().empty()) << dialogs_.unexpected().front();

  type("ls y1 c y2");
  gui::TBaseWindow* equationWindow = nullptr;
  for (gui::TBaseWindow* w : gui::openWindows())
    if (nobject* o = w->namedObject(); o != nullptr && o->typeCode() == typecode::kEquation) equationWindow = w;
  ASSERT_NE(equationWindow, nullptr);
  std::string specification;
  dialogs_.expect({eqsheet::kCaption, {}, 1, [&](gui::ModalWindow& sheet) {
                     specification = sheet.itemText(eqsheet::kSpecification);
                     (void)sheet.fillItem(eqsheet::kSpecification, "y1 c");
                   }});
  ASSERT_TRUE(pressButton(*equationWindow, cmd::kEstimate));
  EXPECT_EQ(dialogs_.pending(), 0u);
  EXPECT_EQ(specification, "Y1 C Y2");
  const auto* equation = dynamic_cast<const Equation*>(equationWindow->namedObject());
  ASSERT_NE(equation, nullptr);
  EXPECT_EQ(equation->coefficientCount(), 1);
}

// Runs the events and the calls posted to the window thread until the
// condition holds; false after 20 s.
template <typename Condition>
bool waitUntil(Condition condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > 20000) return false;
    // The scripted port queues the drawing thread's hand-overs for its pump.
    ui::pumpEvents();
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(5);
  }
  return true;
}

// The widget's picture, kept for people to look at.
QImage keepPicture(QWidget& widget, const std::string& file) {
  const QImage picture = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  (void)picture.save(QString::fromStdString((folder / file).string()));
  return picture;
}

// The pane's red pixels (the standard-error bands' colour), its picture kept.
int32_t redPixelsOf(QWidget& pane, const std::string& file) {
  const QImage picture = keepPicture(pane, file);
  int32_t red = 0;
  for (int32_t y = 0; y < picture.height(); ++y)
    for (int32_t x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 80 && c.blue() < 80) ++red;
    }
  return red;
}

// The VAR window's Impulse button asks as its dialog does: multiple graphs
// of ten periods with analytic standard errors at first; OK draws them.
// Table and Cancel are answered as asked.
TEST_F(DayByMouseTest, TheImpulseButtonAsksAndDrawsGraphsWithStandardErrors) {
  globalSettings().buttonBar = 1;
  twoSeries();
  type("varest 1 2 y1 y2");
  gui::TBaseWindow* window = untitledVarWindow();
  ASSERT_NE(window, nullptr);
  window->subWindow()->resize(700, 500);
  std::vector<bool> checked;
  std::string periods;
  dialogs_.expect({varirf::kImpulseCaption, {}, 1, [&](gui::ModalWindow& sheet) {
                     checked = {isChecked(sheet, varirf::kMultiple), isChecked(sheet, varirf::kSeAnalytic)};
                     periods = sheet.itemText(varirf::kPeriods);
                   }});
  ASSERT_TRUE(pressButton(*window, 1004));
  EXPECT_EQ(dialogs_.pending(), 0u) << "the Impulse button asks";
  EXPECT_EQ(checked, (std::vector<bool>{true, true}));
  EXPECT_EQ(periods, "10");
  ASSERT_NE(window->pane(), nullptr);
  ASSERT_NE(dynamic_cast<const Graph*>(window->pane()->view()), nullptr) << "graphs, not a table";
  auto* graphPane = dynamic_cast<TGraphSubWindow*>(window->pane());
  ASSERT_NE(graphPane, nullptr);
  ASSERT_TRUE(waitUntil([&] { return graphPane->hasKeptPicture(); })) << "drawn on its worker";
  EXPECT_GT(redPixelsOf(*window->pane(), "day_impulse_graphs.png"), 200) << "the bands of two standard errors";

  // Asked for a table of 5 periods, it shows one; a Cancel leaves it.
  dialogs_.expect({varirf::kImpulseCaption, {{varirf::kTable, "1"}, {varirf::kPeriods, "5"}}, 1});
  ASSERT_TRUE(pressButton(*window, 1004));
  const auto* table = window->pane() != nullptr ? dynamic_cast<const Table*>(window->pane()->view()) : nullptr;
  ASSERT_NE(table, nullptr);
  dialogs_.expect({varirf::kImpulseCaption, {}, ui::kAnswerCancel});
  ASSERT_TRUE(pressButton(*window, 1004));
  EXPECT_EQ(window->pane()->view(), table);
  EXPECT_TRUE(ui_->unexpectedMessages().empty()) << ui_->unexpectedMessages().front().text;
  EXPECT_TRUE(dialogs_.unexpected().empty()) << dialogs_.unexpected().front();
}

std::string cellText(const Table& table, int32_t column, int32_t row) {
  auto& cells = const_cast<Table&>(table);
  if (!cells.isValidCell(column, row, false)) return {};
  const cell* c = cells.cellAt(column, row);
  const vstring* text = c != nullptr ? c->text(false, nullptr) : nullptr;
  return text != nullptr ? std::string(text->view()) : std::string();
}

// What the window's pane says: a table's cells or a text's lines.
std::string paneText(gui::TBaseWindow& window) {
  const viewObject* view = window.pane() != nullptr ? window.pane()->view() : nullptr;
  if (const auto* table = dynamic_cast<const Table*>(view)) {
    std::string all;
    for (int32_t row = 0; row < table->rows(); ++row)
      for (int32_t column = 0; column < table->columns(); ++column) all += cellText(*table, column, row) + " ";
    return all;
  }
  if (const auto* text = dynamic_cast<const TextObject*>(view))
    return std::string(text->text(), static_cast<size_t>(text->length()));
  return {};
}

// The observations a series' Stats Table counts; -1 when the window shows
// no table with that row.
int32_t statsObservations(gui::TBaseWindow& window) {
  const auto* table = window.pane() != nullptr ? dynamic_cast<const Table*>(window.pane()->view()) : nullptr;
  if (table == nullptr) return -1;
  for (int32_t row = 0; row < table->rows(); ++row)
    for (int32_t column = 0; column + 1 < table->columns(); ++column)
      if (cellText(*table, column, row).find("Observations") != std::string::npos)
        return std::atoi(cellText(*table, column + 1, row).c_str());
  return -1;
}

// A series window on its Stats Table or histogram follows SMPL: a sample
// the histogram cannot be drawn over says so in its pane, not in a box that
// takes the next line typed, and the next sample draws it again.
TEST_F(DayByMouseTest, SeriesViewsFollowTheSampleAndSayInTheirPaneWhatTheyCannotDraw) {
  type("wfcreate(wf=smpl) a 1950 2000");
  type("series x = nrnd");
  type("show x");
  gui::TBaseWindow* window = windowOf("X");
  ASSERT_NE(window, nullptr);
  type("x.stats");
  const std::pair<const char*, int32_t> samples[] = {
      {"smpl 1950 1950", 1}, {"smpl 1950 1952", 3}, {"smpl @all", 51}};
  for (const auto& [line, observations] : samples) {
    type(line);
    EXPECT_EQ(statsObservations(*window), observations) << line;
  }

  type("x.hist");
  ASSERT_NE(dynamic_cast<const Graph*>(window->pane()->view()), nullptr);
  type("smpl 1950 1950");
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages().front().text;
  EXPECT_NE(paneText(*window).find("Insufficient number of observations"), std::string::npos) << paneText(*window);
  (void)keepPicture(*window->subWindow(), "day_histogram_without_observations.png");
  // The next line reaches the command window and draws the histogram again.
  type("smpl @all");
  EXPECT_NE(dynamic_cast<const Graph*>(window->pane()->view()), nullptr) << paneText(*window);
  EXPECT_TRUE(ui_->shownMessages().empty());
}

// The equation's test dialogs ask what their tests need: the Wald test its
// restrictions, the RESET test its number of fitted terms, and the
// forecast its output, whose graph shows the band of two standard errors
// and the evaluation beside it.
TEST_F(DayByMouseTest, TheTestDialogsAskWhatTheirTestsNeed) {
  type("wfcreate(wf=tests) a 1961 2000");
  type("series x = @trend + 1");
  type("series y = 2 + 0.5*x + @sin(x)");
  type("equation eq1.ls y c x");
  type("show eq1");
  gui::TBaseWindow* window = windowOf("EQ1");
  ASSERT_NE(window, nullptr);
  window->subWindow()->resize(800, 520);

  ui_->expectTextPrompt(std::string("c(2)=0.5"));
  ASSERT_TRUE(triggerMenuItem(*window, 3, {"&Coefficient Diagnostics", "&Wald Test..."}));
  ASSERT_EQ(ui_->textPrompts().size(), 1u) << "the Wald test asks for its restrictions";
  EXPECT_EQ(ui_->textPrompts()[0].templateName, "EQ_WALD");
  EXPECT_NE(paneText(*window).find("c(2) - (0.5)"), std::string::npos) << paneText(*window);
  EXPECT_NE(paneText(*window).find("Wald Test"), std::string::npos);

  ui_->expectTextPrompt(std::string("2"));
  ASSERT_TRUE(triggerMenuItem(*window, 3, {"&Stability Diagnostics", "&Ramsey RESET Test..."}));
  ASSERT_EQ(ui_->textPrompts().size(), 2u) << "the RESET test asks for its number of fitted terms";
  EXPECT_EQ(ui_->textPrompts()[1].templateName, "EQ_RESET");
  EXPECT_EQ(ui_->textPrompts()[1].initialText, "1");
  EXPECT_NE(paneText(*window).find("Powers of fitted values from 2 to 3"), std::string::npos) << paneText(*window);

  // A cancel shows nothing new and says nothing.
  ui_->expectTextPrompt(std::nullopt);
  const viewObject* before = window->pane()->view();
  ASSERT_TRUE(triggerMenuItem(*window, 3, {"&Coefficient Diagnostics", "&Wald Test..."}));
  EXPECT_EQ(window->pane()->view(), before);

  ui_->expectDialog("EQ_FORECAST", ui::kAnswerOk);
  ASSERT_TRUE(triggerProcItem(*window, "&Forecast..."));
  ASSERT_FALSE(ui_->dialogRequests().empty());
  const ui::DialogRequest& asked = ui_->dialogRequests().back();
  EXPECT_EQ(asked.templateName, "EQ_FORECAST");
  EXPECT_EQ(asked.values.number(3607, 0), 1) << "the graph is offered";
  EXPECT_EQ(asked.values.number(3608, 0), 1) << "and the evaluation";
  auto* graphPane = dynamic_cast<TGraphSubWindow*>(window->pane());
  ASSERT_NE(graphPane, nullptr) << "the forecast shows its graph: " << paneText(*window);
  ASSERT_TRUE(waitUntil([&] { return graphPane->hasKeptPicture(); }));
  (void)keepPicture(*window->subWindow(), "day_forecast_graph.png");
  // The band between the bounds behind the forecast line (the graph's
  // builders' tests look at its pixels).
  const auto* graph = dynamic_cast<const Graph*>(window->pane()->view());
  ASSERT_NE(graph, nullptr);
  ASSERT_GE(graph->layerCount(), 1);
  const GraphLayer& band = *graph->layer(0);
  ASSERT_EQ(band.elementCount, 3) << "the forecast and its two bounds";
  EXPECT_EQ(band.elementText(1).view(), forecastBandText().view());
  // The evaluation's rows in the text beside the frame.
  std::string evaluation;
  for (int32_t i = 0; i < graph->childCount(); ++i)
    if (const auto* text = dynamic_cast<const GrTextObject*>(graph->childAt(i))) evaluation += text->text;
  EXPECT_NE(evaluation.find("Root Mean Squared Error"), std::string::npos) << evaluation;
  EXPECT_NE(evaluation.find("Theil Inequality Coefficient"), std::string::npos) << evaluation;
  EXPECT_TRUE(ui_->unexpectedMessages().empty()) << ui_->unexpectedMessages().front().text;
  EXPECT_EQ(ui_->pendingAnswers(), 0u);

  // The dialogs as the user sees them.
  ui::DialogRequest request = asked;
  auto forecast = std::make_unique<gui::RequestDialog>(request, nullptr);
  forecast->setAttribute(Qt::WA_DontShowOnScreen);
  forecast->show();
  (void)keepPicture(*forecast, "day_forecast_dialog.png");
  std::string answer;
  for (const char* name : {"EQ_WALD", "EQ_RESET"}) {
    gui::OneEdit prompt(nullptr, name, 100, "", false, &answer);
    prompt.setAttribute(Qt::WA_DontShowOnScreen);
    prompt.show();
    (void)keepPicture(prompt, std::string("day_") + name + "_dialog.png");
  }

  // Names typed in lower case into the dialog are the series' names, as
  // on the command line: the forecast and its standard errors are made.
  ui::DialogValues typed;
  typed.setText(3601, "consf");
  typed.setText(3602, "consse");
  ui_->expectDialog("EQ_FORECAST", ui::kAnswerOk, typed);
  ASSERT_TRUE(triggerProcItem(*window, "&Forecast..."));
  EXPECT_TRUE(ui_->unexpectedMessages().empty()) << ui_->unexpectedMessages().front().text;
  for (const char* name : {"CONSF", "CONSSE"}) {
    EXPECT_NE(dynamic_cast<series*>(activePage()->findObject(vstring(name), 0, false)), nullptr) << name;
  }
}

// The workfile window's Show button asks for the names in the "Show"
// prompt, whose field has its label, and shows what was named.
TEST_F(DayByMouseTest, TheWorkfileBarsShowAsksInItsLabelledPrompt) {
  globalSettings().buttonBar = 1;
  twoSeries();
  ui_->expectTextPrompt(std::string("y1 y2"));
  ASSERT_TRUE(pressButton(workfileWindow(), cmd::kShow));
  ASSERT_EQ(ui_->textPrompts().size(), 1u);
  const gui::DialogTemplate* shown = gui::findDialogTemplate(ui_->textPrompts()[0].templateName);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->title, "Show");
  EXPECT_EQ(shown->controls[0].text, "Object names to display:");
  EXPECT_EQ(untitledShown(), (std::vector<int32_t>{typecode::kGroup}));
  std::string answer;
  gui::OneEdit prompt(nullptr, shown->name, 100, "y1 y2", false, &answer);
  prompt.setAttribute(Qt::WA_DontShowOnScreen);
  prompt.show();
  (void)keepPicture(prompt, "day_show_prompt.png");
}

// File > Save As proposes the workfile's name as a workfile, and the title
// and the status line take the new name.
TEST_F(DayByMouseTest, SaveAsProposesTheWorkfileAndTheTitleTakesTheNewName) {
  type("wfcreate(wf=day) a 1990 2020");
  type("series x = nrnd");
  type("show x");
  const std::string path = (folder_ / "Day Two.wf1").string();
  ui::FileDialogAnswer answer;
  answer.path = path;
  ui_->expectFileDialog(answer);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);  // double precision, if asked
  // From the series' window, as the user works in it.
  clickInto(*windowOf("X"));
  frame_->onCommand(cmd::kSaveAs);
  QCoreApplication::processEvents();
  ASSERT_FALSE(ui_->fileDialogs().empty());
  const ui::FileDialogRequest& asked = ui_->fileDialogs().back();
  EXPECT_FALSE(asked.open);
  EXPECT_EQ(asked.initialName, "day.wf1");
  EXPECT_EQ(asked.kind, kDataFilesToSave) << "the save list: the workfile first";
  EXPECT_EQ(asked.initialIndex, 1);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(workfileWindow().caption().view(), "Workfile: DAY TWO - (" + path + ")");
  frame_->statusLine()->refreshPanes();
  EXPECT_EQ(frame_->statusLine()->paneTexts()[2], "WF = day two");
  ASSERT_NE(windowOf("X"), nullptr);
  EXPECT_NE(windowOf("X")->caption().view().find("Workfile: Day Two"), std::string_view::npos)
      << windowOf("X")->caption().view();
  EXPECT_EQ(frame_->windowTitle().toStdString().find("DAY"), std::string::npos) << "no old name in the frame's title";
}

// A point of the list pane on the listed object of the index.
QPoint pointOnListed(const gui::TListSubWindow& pane, int32_t index) {
  for (int32_t y = 0; y < pane.height(); y += 2)
    for (int32_t x = 0; x < pane.width(); x += 4)
      if (pane.hitTest(x, y) == index) return QPoint(x + 2, y + 1);
  return QPoint(-1, -1);
}

// In the workfile list a plain click ends an earlier ctrl-selection: the
// clicked object alone stays selected, and a double click opens it, not a
// group of the earlier selection.
TEST_F(DayByMouseTest, APlainClickInTheWorkfileListEndsACtrlSelection) {
  twoSeries();
  type("series gdp = nrnd");
  gui::TWFWindowSub* list = workfileWindow().listPane();
  ASSERT_NE(list, nullptr);
  const auto indexOf = [&](const char* name) {
    for (size_t i = 0; i < list->listed().size(); ++i)
      if (std::string(list->listed()[i]->name()) == name) return static_cast<int32_t>(i);
    return -1;
  };
  for (const char* name : {"Y1", "Y2", "GDP"}) {
    const QPoint at = pointOnListed(*list, indexOf(name));
    ASSERT_GE(at.x(), 0) << name;
    QTest::mouseClick(list, Qt::LeftButton, Qt::ControlModifier, at);
  }
  ASSERT_EQ(list->selection().count(), 3);
  const QPoint gdp = pointOnListed(*list, indexOf("GDP"));
  QTest::mouseClick(list, Qt::LeftButton, {}, gdp);
  ASSERT_EQ(list->selection().count(), 1);
  EXPECT_STREQ(list->selection().at(0)->name(), "GDP");
  QTest::mouseDClick(list, Qt::LeftButton, {}, gdp);
  QCoreApplication::processEvents();
  EXPECT_NE(windowOf("GDP"), nullptr) << "the series opens";
  EXPECT_TRUE(untitledShown().empty()) << "no group of the earlier selection";
}

// A value typed into a series' sheet, as into a group's, joins the
// series' history as the observation and what was typed.
TEST_F(DayByMouseTest, AValueTypedIntoASheetJoinsTheHistory) {
  type("wfcreate(wf=edit) a 1961 2000");
  type("series z = 0");
  type("show z");
  gui::TBaseWindow* window = windowOf("Z");
  ASSERT_NE(window, nullptr);
  auto* sheet = dynamic_cast<SeriesSpreadSheet*>(window->pane()->view());
  ASSERT_NE(sheet, nullptr);
  int32_t row = -1;
  for (int32_t r = 0; r < sheet->rows() && row < 0; ++r)
    if (sheet->observationOfRow(r) == 1) row = r;
  ASSERT_GE(row, 0);
  sheet->setTextChars(1, row, "99");
  auto* z = dynamic_cast<series*>(activePage()->findObject(vstring("Z"), 0, false));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->valueAt(1), 99.0);
  EXPECT_EQ(std::string(z->lastHistoryLine().view()), "Modified: 1962 // z = 99");

  type("group g z");
  type("show g");
  auto* groupSheet = dynamic_cast<GroupSpreadSheet*>(windowOf("G")->pane()->view());
  ASSERT_NE(groupSheet, nullptr);
  int32_t position = -1;
  for (int32_t p = 1; p <= groupSheet->positionCount() && position < 0; ++p)
    if (groupSheet->observationAt(p) == 2) position = p;
  ASSERT_GT(position, 0);
  groupSheet->setTextChars(1, position, "7");
  EXPECT_EQ(z->valueAt(2), 7.0);
  EXPECT_EQ(std::string(z->lastHistoryLine().view()), "Modified: 1963 // z = 7");
}

// File > Open > Foreign Data as Workfile on a text file with a year column,
// the wizard finished on its first page: the import sets itself up without
// its dialog, says that the years become an annual frequency, and the
// workfile shows its window once, dated.
TEST_F(DayByMouseTest, AForeignFileFinishedInTheWizardOpensDatedWithoutAnotherDialog) {
  const std::filesystem::path path = testing::freshTestPath("yearly.csv");
  {
    std::ofstream out(path);
    out << "year,gdp,cons\n";
    for (int32_t y = 1990; y <= 2000; ++y) out << y << "," << 2 * y << "," << 3 * y << "\n";
  }
  const size_t windowsBefore = gui::openWindows().size();
  ui::FileDialogAnswer chosen;
  chosen.path = path.string();
  ui_->expectFileDialog(chosen);
  dialogs_.expect({"Text Read - Step 1 of 3", {}, gui::kWizardFinishId});
  ui_->expectMessage("MSG_EXCLAMATION", ui::kAnswerOk);
  frame_->onCommand(cmd::kOpenForeignData);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_.pending(), 0u);
  EXPECT_EQ(dialogs_.seen(), (std::vector<std::string>{"Text Read - Step 1 of 3"}));
  EXPECT_EQ(ui_->pendingAnswers(), 0u) << "the years become a frequency, with a word";
  ASSERT_NE(activePage(), nullptr);
  EXPECT_EQ(std::string(activePage()->workbookOf()->bookName().view()), "Yearly");
  gui::TWFWindow& window = workfileWindow();
  window.listPane()->resize(520, 300);
  (void)window.listPane()->grab();
  EXPECT_EQ(window.listPane()->rangeLine(), "1990 2000   --   11 obs");
  EXPECT_EQ(openWorkbooks().size(), 1u);
  EXPECT_EQ(gui::openWindows().size(), windowsBefore + 1);
}

}  // namespace
}  // namespace tamrix
