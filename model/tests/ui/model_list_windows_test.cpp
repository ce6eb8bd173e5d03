// The model's equation and variables views offscreen: the model window
// opens on the equation view with its header and red rows; lines are
// deleted with "all"; drops take linkable objects only; the property sheets
// write on OK and put the model back on Cancel; the variables view's
// colours, its header double click and its dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QImage>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "data/series/series.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/menu_letters.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/drag_drop.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "model/model_views.h"
#include "model/ui/model_list_windows.h"
#include "model/ui/model_property_sheets.h"
#include "model/ui/model_window.h"
#include "model/ui/scenario_sheet.h"
#include "model/ui/solve_options_sheet.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/drag_items.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Runs the model's list views, property sheets and dialogs against a real model on a small page,
// with the answers scripted beforehand. Most tests write equations with lines(), then either open
// a pane with open() and work on it, or call a property sheet directly after rebuildLineList. Two
// scripts work side by side: ui_ answers messages and the dialogs asked for through the backend,
// while a local ScriptedDialogs answers sheets shown as modal windows. Both must be filled before
// the call that raises the dialog, since that call does not return until it is answered. Results
// are read from the model's text, the pane's rows and the recorded messages.
class ModelListWindows : public ::testing::Test {
 protected:
  // The order matters: the services and window bindings come first, then the frame, then the
  // model's registration, and the model itself last. The four series give the equations' variables
  // data on the page.
  void SetUp() override {
    // A static local is initialised once per process, so the engine services are installed by the
    // first test that runs and not again for later ones.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    installModelWindow();
    frame_.open();
    registerModelObject();
    for (const char* name : {"X", "Y", "Z", "W"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      // Observation t holds 1 + t, counted from 0, so observation 3 is 4.0; the override test
      // relies on that value.
      for (int32_t t = 0; t < s->obsCount(); ++t) (void)s->setValueAt(t, 1.0 + t);
    }
    model_ = new Model();
    ASSERT_TRUE(model_->rename(vstring("M"), true, true));
  }
  void TearDown() override { frame_.close(); }

  // Opens the model's window on the view with this code and returns its pane as the type asked
  // for. It returns null after recording a failure, since gtest's ASSERT macros cannot be used in
  // a function that returns a value; callers therefore follow it with ASSERT_NE.
  template <class Pane>
  Pane* open(int32_t code) {
    // The window picks its view from this code, so it has to be set before the window is shown.
    model_->header()->lastViewCode = code;
    auto* window = dynamic_cast<TModelWindow*>(gui::showObjectWindow(*model_, nullptr, true, true));
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return nullptr;
    auto* pane = dynamic_cast<Pane*>(window->pane());
    EXPECT_NE(pane, nullptr);
    if (pane != nullptr) {
      // A fixed size keeps the mouse positions and pixel scans of the tests inside the pane.
      pane->resize(600, 300);
      pane->show();
    }
    return pane;
  }
  // A model of the page to link to.
  static Model* linkedModel(const char* name, std::initializer_list<const char*> text) {
    auto* made = new Model();
    for (const char* l : text) made->appendLine(vstring(l), true, false);
    EXPECT_TRUE(made->rename(vstring(name), true, true));
    return made;
  }
  // Adds the text only. Tests that call a property sheet without a pane build the line list
  // themselves first, because the sheet is given a line index or a variable name.
  void lines(std::initializer_list<const char*> text) {
    for (const char* l : text) model_->appendLine(vstring(l), true, false);
  }
  // Whether a pixel of the row's band is mostly the colour's channel.
  static bool rowHasColour(gui::TListSubWindow& pane, int32_t row, bool red) {
    // The window is never shown: once its layout has run, the pane gets its
    // size here.
    pane.show();
    // Pending layout work runs before the resize; done the other way round, the layout could
    // replace the size just set.
    QApplication::processEvents();
    pane.resize(600, 300);
    // Offscreen, the first grab after the pane is shown can come back empty.
    for (int32_t tries = 0; tries < 3 && pane.grab().isNull(); ++tries) pane.resize(600, 300);
    // If all the grabs stay empty, the image has no height, the loops do not run and the answer is
    // false. A check for a missing colour therefore needs a check for a present one on the same
    // pane, as the callers have.
    const QImage image = pane.grab().toImage();
    const int32_t top = pane.metrics().topMargin + row * pane.metrics().rowHeight;
    for (int32_t y = top; y < top + pane.metrics().rowHeight && y < image.height(); ++y) {
      // Past the row's picture.
      for (int32_t x = 24; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // The channel must lead the stronger of the other two by more than 100. Pure red gives 255
        // - 0 = 255 and counts; black, white and grey give 0, so plain text and background never
        // do.
        const int main = red ? c.red() : c.blue();
        const int other = red ? std::max(c.green(), c.blue()) : std::max(c.green(), c.red());
        if (main - other > 100) return true;
      }
    }
    return false;
  }

  // Members are built in this order and destroyed in reverse, so the scripted backend is there
  // before the page and the frame and outlives both.
  testing::ScopedScriptedUi ui_;
  // The years 1950 to 1960 make eleven observations; the exclude samples used below lie inside
  // them.
  testing::TestPage page_{"a 1950 1960"};
  testing::WindowTestFrame frame_;
  Model* model_ = nullptr;
};

TEST_F(ModelListWindows, TheWindowOpensOnTheEquationViewWithRedErrorRows) {
  // The second line lacks its closing parenthesis, so it counts as an error and not as an
  // equation: three rows, two equations, one error.
  lines({"y = x + 1", "z = (y * 2", "w = y"});
  auto* pane = open<TModEqSpecWindow>(modelcommand::kEquationView);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->headerText(), "Equations: 2    Errors: 1");
  ASSERT_EQ(pane->listed().size(), 3u);
  EXPECT_TRUE(rowHasColour(*pane, 1, true));
  // The first row must not be red, or the check above could pass on a pane painted red throughout.
  EXPECT_FALSE(rowHasColour(*pane, 0, true));
}

TEST_F(ModelListWindows, ANewModelOpensOnItsEquations) {
  lines({"y = x + 1"});
  // No view code is set here, unlike in open(), so this tests the view a new model starts with.
  auto* window = dynamic_cast<TModelWindow*>(gui::showObjectWindow(*model_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  EXPECT_NE(dynamic_cast<TModEqSpecWindow*>(window->pane()), nullptr);
  // The text view and back: a refresh builds the list view again.
  (void)window->showViewByCode(modelcommand::kTextView, 0);
  EXPECT_EQ(dynamic_cast<TModEqSpecWindow*>(window->pane()), nullptr);
  (void)window->showViewByCode(modelcommand::kVariableView, 0);
  // The line is added while the window already shows the variables, so the pane cannot know of it
  // until refreshFrame.
  model_->appendSpecificationLine(vstring("z = y * 2"));
  window->refreshFrame();
  auto* vars = dynamic_cast<TModSerWindow*>(window->pane());
  ASSERT_NE(vars, nullptr);
  // X, Y and Z: before the new line there were two variables, so three proves that the list was
  // built again.
  EXPECT_EQ(vars->listed().size(), 3u);
}

TEST_F(ModelListWindows, APaneTakesTheRowsOfANewerBuildBeforeItIsClicked) {
  lines({"y = x + 1", "z = y"});
  auto* pane = open<TModEqSpecWindow>(modelcommand::kEquationView);
  ASSERT_NE(pane, nullptr);
  pane->resize(600, 300);
  // The lines are built again behind the pane's back: its rows are gone.
  ASSERT_TRUE(model_->rebuildLineList());
  // A point in the middle of the first row, worked out from the pane's own metrics so that it does
  // not depend on the font.
  const QPoint row(40, pane->metrics().topMargin + pane->metrics().rowHeight / 2);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(row), QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pane, &press);
  ASSERT_EQ(pane->selection().count(), 1);
  // Compares pointers, not text: the selected row must be the object of the new build, although
  // its text equals that of the old one.
  EXPECT_EQ(pane->selection().at(0), model_->lineList().at(0));
}

TEST_F(ModelListWindows, DeletingWithAllAsksOnce) {
  lines({"y = x + 1", "z = y * 2", "w = z"});
  auto* pane = open<TModEqSpecWindow>(modelcommand::kEquationView);
  ASSERT_NE(pane, nullptr);
  pane->selectAll();
  // One answer is queued for three lines, so a second question would find no script.
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYesToAll);
  pane->deleteSelection();
  EXPECT_EQ(ui_->shownMessages().size(), 1u);
  // The question names the first line, and the answer to it covers the other two.
  EXPECT_EQ(ui_->shownMessages()[0].text, "Delete \"y = x + 1\" from model ?");
  EXPECT_TRUE(model_->allLines().empty());
  // The header leaves out its Errors part when there are none.
  EXPECT_EQ(pane->headerText(), "Equations: 0");
  EXPECT_TRUE(pane->listed().empty());
}

TEST_F(ModelListWindows, TheContextMenuListsItsActionsAndDeletes) {
  lines({"y = x + 1", "z = y"});
  auto* pane = open<TModEqSpecWindow>(modelcommand::kEquationView);
  ASSERT_NE(pane, nullptr);
  (void)pane->selection().append(pane->listed()[1]);
  // The call returns with the menu still open, so the menu can be looked up and driven from here.
  pane->onRightButtonUp(0, 10, 40);
  QMenu* menu = nullptr;
  // A popup menu is a top-level widget of its own, not a child of the pane, and hidden menus may
  // still exist, hence the visibility test.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m != nullptr && m->isVisible()) menu = m;
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> texts;
  QAction* remove = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    texts.push_back(a->text().toStdString());
    if (a->text() == "&Delete") remove = a;
  }
  // Compares the whole list, so a new, renamed or moved entry has to be changed here as well.
  EXPECT_EQ(texts, (std::vector<std::string>{"&Properties...", "&Insert...", "&Delete", "P&aste", "&Open Link",
                                             "&Update Link", "&Break Link"}));
  ASSERT_NE(remove, nullptr);
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  remove->trigger();
  // Triggering the action from code does not close the menu, so it is closed here and its events
  // are run before the model is checked.
  menu->close();
  QApplication::processEvents();
  EXPECT_EQ(model_->allLines(), (std::vector<std::string>{"y = x + 1"}));
}

TEST_F(ModelListWindows, DropsTakeLinkableObjectsOfThePage) {
  lines({"y = x + 1"});
  Model* other = linkedModel("M2", {"z = x"});
  auto* pane = open<TModEqSpecWindow>(modelcommand::kEquationView);
  ASSERT_NE(pane, nullptr);
  objectList dragged(4);
  (void)dragged.append(currentPage()->findObject(vstring("X"), 0, false));
  const int32_t below = pane->metrics().topMargin + 5;
  // Its address merely stands for some other drag source; what matters is that it differs from the
  // pane's.
  const int marker = 1;
  EXPECT_EQ(pane->dragOverObjects(&marker, &dragged, 10, below, false), gui::kDropNone) << "a series is refused";
  (void)dragged.append(other);
  // The list now holds a series and a model. The next two refusals come from the position and from
  // the source, since the same list is accepted right after them.
  EXPECT_EQ(pane->dragOverObjects(&marker, &dragged, 10, 0, false), gui::kDropNone) << "on the header";
  EXPECT_EQ(pane->dragOverObjects(pane, &dragged, 10, below, false), gui::kDropNone) << "from itself";
  // One linkable object is enough for the drop to be offered, even with a series beside it.
  ASSERT_EQ(pane->dragOverObjects(&marker, &dragged, 10, below, false), gui::kDropCopy);
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  int32_t effect = 0;
  pane->dropObjects(&marker, &dragged, 10, below, &effect, false);
  EXPECT_EQ(effect, gui::kDropCopy);
  // The model arrives as a link line, its name after a colon; the series dragged with it adds
  // nothing.
  EXPECT_EQ(model_->allLines(), (std::vector<std::string>{"y = x + 1", ":M2"}));
  // The link counts by the equations inside it: one in M2 and one of the model's own.
  EXPECT_EQ(pane->headerText(), "Equations: 2");
}

TEST_F(ModelListWindows, ADropOfDraggedObjectsThroughTheWindowEvents) {
  lines({"y = x + 1"});
  Model* other = linkedModel("M2", {"z = x"});
  auto* pane = open<TModEqSpecWindow>(modelcommand::kEquationView);
  ASSERT_NE(pane, nullptr);
  pane->resize(600, 300);
  objectList dragged(4);
  (void)dragged.append(other);
  const int marker = 1;
  ui::DragItem item;
  item.kind = ui::dragkind::kObjects;
  item.source = &marker;
  item.objects = &dragged;
  // The mime data carries an encoded record, not the objects. The item holds pointers to the
  // marker and the list, so both must live until the record is removed after the drop.
  const ui::DragRecord record = ui::dragItems().add(item);
  const std::string bytes = ui::encodeDragRecord(record);
  QMimeData data;
  // The length is passed explicitly because the encoded record may hold zero bytes, at which a
  // plain C string would end.
  data.setData(gui::kDragRecordFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  const QPoint at(20, pane->metrics().topMargin + 10);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The enter event goes first, as Qt sends it in a real drag, and its acceptance is checked
  // before anything is dropped.
  QApplication::sendEvent(pane, &enter);
  EXPECT_TRUE(enter.isAccepted());
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pane, &drop);
  ui::dragItems().remove(record);
  EXPECT_EQ(model_->allLines(), (std::vector<std::string>{"y = x + 1", ":M2"}));
}

TEST_F(ModelListWindows, CancelAfterAnEquationEditRestoresTheLine) {
  lines({"y = x + 1", "z = y * 2"});
  ASSERT_TRUE(model_->rebuildLineList());
  gui::ScriptedDialogs dialogs;
  ui::DialogValues edited;
  edited.setText(lineeditdlg::kText, "y = x + 7");
  // The line editor is answered through ui_, while the sheet that opens it is answered by the
  // local script.
  ui_->expectDialog(lineeditdlg::kEditTemplate, ui::kAnswerOk, edited);
  std::vector<std::string> during;
  int32_t lock = 0;
  // The callback runs while the sheet is open, and the 2 then closes it with Cancel. It copies the
  // model's lines at that moment, since they are different again once the sheet has gone.
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {}, 2, [&](gui::ModalWindow& sheet) {
    ASSERT_TRUE(sheet.clickButton(propsheet::kEditButton));
    during = model_->allLines();
    lock = gui::focusLock();
  }));
  // The sheet returns 0 when cancelled and 1 when closed with OK, as the other tests show.
  EXPECT_EQ(openEquationProperties(*model_, 0, 0, 0, nullptr), 0);
  // The edit reaches the model at once, before the sheet is closed, so Cancel has to put the old
  // line back and not merely drop a pending change.
  EXPECT_EQ(during.front(), "y = x + 7");
  // The focus lock is held while the sheet is open.
  EXPECT_EQ(lock, 1);
  EXPECT_EQ(gui::focusLock(), 0);
  EXPECT_EQ(model_->allLines(), (std::vector<std::string>{"y = x + 1", "z = y * 2"}));
  EXPECT_TRUE(dialogs.unexpected().empty());
}

TEST_F(ModelListWindows, IdentityAndTrackingWrittenOnOk) {
  lines({"y = x + 1", "z = y * 2"});
  // With Track All off, tracking is kept by name in trackedList, which is where the checked box
  // must leave its mark.
  model_->solveSpec.trackAll = 0;
  ASSERT_TRUE(model_->rebuildLineList());
  gui::ScriptedDialogs dialogs;
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {{propsheet::kIdentity, "1"}, {propsheet::kTrack, "1"}}, 1));
  EXPECT_EQ(openEquationProperties(*model_, 1, 0, 0, nullptr), 1);
  const std::vector<std::string> text = model_->allLines();
  // The identity's @INNOV line is written back as the prefix of its line.
  EXPECT_NE(std::find(text.begin(), text.end(), "@IDENTITY z = y * 2"), text.end()) << text.size();
  // The equation is written in lower case, but the list holds the name in upper case.
  EXPECT_NE(std::string(model_->solveSpec.trackedList.view()).find("Z"), std::string::npos);
}

TEST_F(ModelListWindows, UntrackingOneVariableUnderTrackAllAsksFirst) {
  lines({"y = x + 1", "z = y * 2"});
  ASSERT_TRUE(model_->rebuildLineList());
  gui::ScriptedDialogs dialogs;
  // Two identical answers, one for each opening of the sheet below; only the reply to the question
  // differs.
  for (int32_t i = 0; i < 2; ++i) dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {{propsheet::kTrack, "0"}}, 1));
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  (void)openVariableProperties(*model_, "Z", nullptr);
  // Answering No keeps Track All on, so the unchecked box has no effect although the sheet was
  // closed with OK.
  EXPECT_EQ(model_->solveSpec.trackAll, 1);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  (void)openVariableProperties(*model_, "Z", nullptr);
  EXPECT_EQ(model_->solveSpec.trackAll, 0);
  // Track All is off and Z is not listed.
  EXPECT_FALSE(model_->variableList().find("Z")->tracked);
}

TEST_F(ModelListWindows, WriteProtectedScenarioKeepsItsExcludes) {
  lines({"y = x + 1"});
  ASSERT_TRUE(model_->rebuildLineList());
  model_->scenarios.active->writeProtected = 1;
  // Copied into a string of its own, because a view would refer to the list's storage, which the
  // sheet might change.
  const std::string before(model_->scenarios.active->excludeList.view());
  gui::ScriptedDialogs dialogs;
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {{propsheet::kExcludeOver, "1"}}, 1));
  // The sheet is still closed with OK; the refusal shows as this message and as an unchanged list.
  ui_->expectMessage("MSG_EXCLAMATION", ui::kAnswerOk);
  (void)openVariableProperties(*model_, "Y", nullptr);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_NE(ui_->shownMessages()[0].text.find("is write protected - Excludes can not be modified."), std::string::npos);
  EXPECT_EQ(std::string(model_->scenarios.active->excludeList.view()), before);
}

TEST_F(ModelListWindows, AnExcludeSampleIsTakenOnlyWhenItsParenthesesBalance) {
  lines({"y = x + 1"});
  ASSERT_TRUE(model_->rebuildLineList());
  gui::ScriptedDialogs dialogs;
  // The first sample never closes its parenthesis and the second has none to balance; each is used
  // by one opening of the sheet.
  for (const char* sample : {"@first (1955", "1955 1958"})
    dialogs.expect(gui::ScriptedDialog(propsheet::kCaption,
                                       {{propsheet::kExcludeOver, "1"}, {propsheet::kExcludeSample, sample}}, 1));
  (void)openVariableProperties(*model_, "Y", nullptr);
  // The unbalanced sample leaves no entry at all, not even one for the variable without a sample.
  EXPECT_EQ(std::string(model_->scenarios.active->excludeList.view()), "");
  (void)openVariableProperties(*model_, "Y", nullptr);
  // An entry is the variable's name in upper case followed by its quoted sample in parentheses.
  EXPECT_EQ(std::string(model_->scenarios.active->excludeList.view()), "Y(\"1955 1958\")");
  // The page shows the entry's sample without its quotes.
  std::string shown;
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {}, 2, [&](gui::ModalWindow& sheet) {
    shown = qobject_cast<QLineEdit*>(sheet.item(propsheet::kExcludeSample))->text().toStdString();
  }));
  (void)openVariableProperties(*model_, "Y", nullptr);
  EXPECT_EQ(shown, "1955 1958");
}

TEST_F(ModelListWindows, AnExogenousErrorOfNaIsNone) {
  lines({"y = x + 1", "@INNOV X 0.5"});
  ASSERT_TRUE(model_->rebuildLineList());
  gui::ScriptedDialogs dialogs;
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {{propsheet::kStandardDeviation, "na"}}, 1));
  EXPECT_EQ(openVariableProperties(*model_, "X", nullptr), 1);
  // Setting the deviation to "na" removes the whole @INNOV line rather than writing "na" into it.
  EXPECT_EQ(model_->allLines(), (std::vector<std::string>{"y = x + 1"}));
}

TEST_F(ModelListWindows, SetOverrideEqualsActual) {
  lines({"y = x + 1"});
  ASSERT_TRUE(model_->rebuildLineList());
  // Entry 2 is the one listed as "Scenario 1", as the scenario test below confirms; its override
  // of X is the series X_1.
  model_->scenarios.active = model_->scenarios.at(2);
  gui::ScriptedDialogs dialogs;
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {{propsheet::kStandardDeviation, " x_se "}}, 1,
                                     [](gui::ModalWindow& sheet) {
                                       ASSERT_TRUE(sheet.clickButton(propsheet::kSetOverrideToActual));
                                     }));
  EXPECT_EQ(openVariableProperties(*model_, "X", nullptr), 1);
  auto* made = dynamic_cast<series*>(currentPage()->findObject(vstring("X_1"), 0, false));
  ASSERT_NE(made, nullptr);
  // X holds 1 + t, so 4.0 at observation 3 shows that the new series was filled from the actual
  // one.
  EXPECT_DOUBLE_EQ(made->valueAt(3), 4.0);
  EXPECT_EQ(std::string(model_->scenarios.active->overrideList.view()), "X");
  // The standard error loses its blanks and is upper-cased.
  EXPECT_EQ(model_->allLines().back(), "@INNOV X X_SE");
}

// An override list may name its variables by pattern: the sheets show
// them overridden, so checking the box again changes nothing.
TEST_F(ModelListWindows, TheSheetsShowOverridesByPattern) {
  lines({"y = x + 1", "@ADD Y Y_A"});
  ASSERT_TRUE(model_->rebuildLineList());
  model_->scenarios.active = model_->scenarios.at(2);
  model_->scenarios.active->overrideList = vstring("*_A X*");
  gui::ScriptedDialogs dialogs;
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {{propsheet::kUseOverride, "1"}}, 1));
  EXPECT_EQ(openVariableProperties(*model_, "Y_A", nullptr), 1);
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {{propsheet::kUseOverrideSeries, "1"}}, 1));
  EXPECT_EQ(openVariableProperties(*model_, "X", nullptr), 1);
  // The exact text is compared, since adding Y_A or X by name would give the same overrides but a
  // changed list.
  EXPECT_EQ(std::string(model_->scenarios.active->overrideList.view()), "*_A X*");
}

TEST_F(ModelListWindows, VariableColoursAndTheHeaderDoubleClick) {
  lines({"y = x + 1", "z = y * w"});
  // Sets up one variable for each colour: W overridden in the active scenario, Y tracked, and Z
  // neither.
  model_->solveSpec.trackAll = 0;
  model_->solveSpec.trackedList = vstring("Y");
  model_->scenarios.active = model_->scenarios.at(2);
  model_->scenarios.active->overrideList = vstring("W");
  auto* pane = open<TModSerWindow>(modelcommand::kVariableView);
  ASSERT_NE(pane, nullptr);
  // Sorted by name: W, X, Y, Z.
  ASSERT_EQ(pane->listed().size(), 4u);
  // Row 0 is W, red for its override; row 2 is Y, blue for being tracked; row 3 is Z, which must
  // not be blue.
  EXPECT_TRUE(rowHasColour(*pane, 0, true));
  EXPECT_TRUE(rowHasColour(*pane, 2, false));
  EXPECT_FALSE(rowHasColour(*pane, 3, false));
  ui::DialogValues sort;
  sort.setText(sortdlg::kPattern, "y*");
  ui_->expectDialog(sortdlg::kTemplate, ui::kAnswerOk, sort);
  // The height of 3 lies in the header above the first row, and the 20 pixels beyond buttonWidth
  // keep the click off the header's button.
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(pane->buttonWidth() + 20, 3), QPointF(), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pane, &click);
  EXPECT_EQ(model_->variableList().namePattern, "y*");
  // The pattern "y*" is in lower case and still finds Y. With one row left, the next double click
  // on the first row has to hit that variable.
  EXPECT_EQ(pane->listed().size(), 1u);
  // A double click on a variable opens its series.
  ui::DialogValues actuals;
  // Asks for the actuals without the active scenario, so the series opened is Y itself and not a
  // scenario's copy.
  actuals.setNumber(outputdlg::kActuals, 1);
  actuals.setNumber(outputdlg::kActive, 0);
  ui_->expectDialog(outputdlg::kOpenTemplate, ui::kAnswerOk, actuals);
  const QPoint row(40, pane->metrics().topMargin + pane->metrics().rowHeight / 2);
  // From here on this name hides the fixture's open(), so the pane has to be opened earlier in the
  // test.
  QMouseEvent open(QEvent::MouseButtonDblClick, QPointF(row), QPointF(), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(pane, &open);
  nobject* y = currentPage()->findObject(vstring("Y"), 0, false);
  ASSERT_NE(y, nullptr);
  EXPECT_NE(gui::findWindowOfObject(*y), nullptr);
}

TEST_F(ModelListWindows, ALinkOfThreeEquationsShowsEachInTurn) {
  (void)linkedModel("M0", {"x = 0.5 * y(-1)", "z = x + w", "@IDENTITY w = 2 * y"});
  lines({"y = z(-1) + 1", ":M0"});
  ASSERT_TRUE(model_->rebuildLineList());
  gui::ScriptedDialogs dialogs;
  std::string group, text, link;
  int count = 0;
  // The script picks Z in the list first and the callback reads the sheet afterwards, so the texts
  // are those for Z and not for the first equation of the link.
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {{propsheet::kEndogenousCombo, "Z"}}, 2,
                                     [&](gui::ModalWindow& sheet) {
                                       count = qobject_cast<QComboBox*>(sheet.item(propsheet::kEndogenousCombo))->count();
                                       group = qobject_cast<QGroupBox*>(sheet.item(propsheet::kGroup))->title().toStdString();
                                       text = qobject_cast<QLabel*>(sheet.item(propsheet::kEquationText))->text().toStdString();
                                       link = qobject_cast<QLabel*>(sheet.item(propsheet::kLinkLabel))->text().toStdString();
                                     }));
  EXPECT_EQ(openEquationProperties(*model_, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(count, 3);
  // Equations are numbered through the whole model: y is 1, and M0's x, z and w are 2, 3 and 4, so
  // Z is the third.
  EXPECT_EQ(group, "Equation 3");
  EXPECT_EQ(text, "z = x + w");
  EXPECT_EQ(link, "M0");
}

TEST_F(ModelListWindows, AMisspeltLinkReopensTheEditorAndCancelRestoresIt) {
  (void)linkedModel("M0", {"x = 0.5 * y"});
  lines({":M0", "y = x + 1"});
  ASSERT_TRUE(model_->rebuildLineList());
  ui::DialogValues typo;
  typo.setText(lineeditdlg::kText, ":M9");
  // The expected sequence is editor, error, editor again: ":M9" names no model, so the edit is
  // refused and the editor comes back, this time to be cancelled.
  ui_->expectDialog(lineeditdlg::kEditTemplate, ui::kAnswerOk, typo);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  ui_->expectDialog(lineeditdlg::kEditTemplate, ui::kAnswerCancel);
  gui::ScriptedDialogs dialogs;
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {}, 1, [](gui::ModalWindow& sheet) {
    ASSERT_TRUE(sheet.clickButton(propsheet::kEditButton));
  }));
  EXPECT_EQ(openEquationProperties(*model_, 0, 0, 0, nullptr), 1);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  // The link is back, followed by an empty line that was not in the starting text, so the equation
  // for y moves from index 1 to 2.
  EXPECT_EQ(model_->allLines(), (std::vector<std::string>{":M0", "", "y = x + 1"}));
  EXPECT_EQ(model_->lineList().errorCount, 0);
}

TEST_F(ModelListWindows, AVariableShiftAssignsTheAddFactorAndOffersItsSeries) {
  lines({"y = x + 1"});
  ASSERT_TRUE(model_->rebuildLineList());
  // The question about the missing series comes after the sheet is closed with OK; Yes makes the
  // series that is looked up at the end.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  gui::ScriptedDialogs dialogs;
  dialogs.expect(gui::ScriptedDialog(propsheet::kCaption, {{propsheet::kVariableShift, "1"}}, 1));
  EXPECT_EQ(openEquationProperties(*model_, 0, 0, 2, nullptr), 1);
  ASSERT_TRUE(model_->ensureParsed());
  const Model::AddFactor* factor = model_->addFactorOf("Y");
  ASSERT_NE(factor, nullptr);
  // The add factor takes the variable's name with _A added, and the question above uses the same
  // name.
  EXPECT_EQ(factor->name, "Y_A");
  EXPECT_EQ(factor->type, 2);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(ui_->shownMessages()[0].text, "The add factor series Y_A does not exist.\r\nCreate it?");
  EXPECT_NE(dynamic_cast<series*>(currentPage()->findObject(vstring("Y_A"), 0, false)), nullptr);
}

TEST_F(ModelListWindows, TheMenuBreaksAndOpensLinksAndInsertsLines) {
  Model* linked = linkedModel("M0", {"x = 0.5 * y", "z = x + w"});
  lines({"y = z(-1) + 1", ":M0"});
  auto* pane = open<TModEqSpecWindow>(modelcommand::kEquationView);
  ASSERT_NE(pane, nullptr);
  // Open Link shows the linked model's window.
  (void)pane->selection().append(pane->listed()[1]);
  // Command numbers are not positions in the menu: Open Link is the fifth entry but runs as 3,
  // since Paste stands before it.
  pane->runCommand(3);
  EXPECT_NE(gui::findWindowOfObject(*linked), nullptr);
  // Break Link writes the two equations out in its place.
  pane->selection().truncate(0);
  (void)pane->selection().append(model_->lineList().at(1));
  // The selection was taken from the model's current list just before; after this command the
  // link's row no longer exists and has to be selected anew.
  pane->runCommand(5);
  EXPECT_EQ(model_->allLines(), (std::vector<std::string>{"y = z(-1) + 1", "x = 0.5 * y", "z = x + w"}));
  EXPECT_EQ(pane->headerText(), "Equations: 3");
  // Insert goes before the first selected line.
  pane->selection().truncate(0);
  (void)pane->selection().append(model_->lineList().at(1));
  ui::DialogValues typed;
  typed.setText(lineeditdlg::kText, "' the linked block");
  ui_->expectDialog(lineeditdlg::kInsertTemplate, ui::kAnswerOk, typed);
  pane->runCommand(1);
  // The selected line was at index 1, so the new text takes that place and the old line moves to
  // 2.
  EXPECT_EQ(model_->allLines()[1], "' the linked block");
  EXPECT_EQ(pane->listed().size(), 4u);
}

TEST_F(ModelListWindows, UpdateLinkReadsTheLinkedObjectAgain) {
  Model* linked = linkedModel("M0", {"x = 0.5 * y"});
  lines({"y = z(-1) + 1", ":M0"});
  auto* pane = open<TModEqSpecWindow>(modelcommand::kEquationView);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->headerText(), "Equations: 2");
  // The linked model changes behind the link, and the count of 2 must not be relied on until
  // Update Link has read it again.
  linked->appendLine(vstring("w = x + z"), true, false);
  (void)pane->selection().append(pane->listed()[1]);
  pane->runCommand(4);
  // One equation of the model's own and now two in M0.
  EXPECT_EQ(pane->headerText(), "Equations: 3");
  // The row writes its text into the caller's buffer, up to the capacity given; the zero fill
  // keeps it terminated.
  char buffer[200] = {};
  ObjectListLine line;
  line.buffer = buffer;
  line.capacity = sizeof buffer;
  pane->listed()[1]->describeForList(line);
  // The escape \x08 ends before the letter x, which is not a hex digit. The text then names the
  // link's two variables and, as arguments, the names its equations use.
  EXPECT_EQ(std::string(buffer), "Eq2..\x01\x08x, w  =  F( x, y, z )");
}

TEST_F(ModelListWindows, AnExogenousVariableHasNoEquationToOpen) {
  lines({"y = x + 1"});
  auto* pane = open<TModSerWindow>(modelcommand::kVariableView);
  ASSERT_NE(pane, nullptr);
  // Sorted by name: X, Y.
  (void)pane->selection().append(pane->listed()[0]);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  // X stands on no left-hand side, so asking for its equation gives a message instead of a sheet.
  pane->runCommand(8);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_NE(ui_->shownMessages()[0].text.find("Exogenous variables do not have an equation"), std::string::npos);
  // Dependencies: "&Up" from X lists Y.
  ui_->expectDialog(dependsdlg::kTemplate, dependsdlg::kUp);
  pane->runCommand(0);
  EXPECT_EQ(model_->variableList().dependencyMode, 2);
  // Y is the one variable whose equation uses X, so it alone is left in the list.
  ASSERT_EQ(pane->listed().size(), 1u);
  EXPECT_STREQ(pane->listed()[0]->name(), "Y");
}

TEST_F(ModelListWindows, DeleteSeriesOfTheSelectedVariables) {
  lines({"y = x + 1"});
  ASSERT_NE(series::constructNamed(vstring("Y_0"), true, true, serieskind::kNumeric), nullptr);
  auto* pane = open<TModSerWindow>(modelcommand::kVariableView);
  ASSERT_NE(pane, nullptr);
  ui::DialogValues listed;
  listed.setNumber(outputdlg::kAllVariables, 1);
  // The name given is Y, but the series deleted is Y_0; the last check makes sure that Y itself
  // survives.
  listed.setText(outputdlg::kVariableList, "Y");
  ui_->expectDialog(outputdlg::kSelectTemplate, ui::kAnswerOk, listed);
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  pane->runCommand(10);
  EXPECT_EQ(currentPage()->findObject(vstring("Y_0"), 0, false), nullptr);
  // The lookup above is meant to find nothing, so any error it leaves is cleared before the next
  // one.
  threadErrorClear();
  EXPECT_NE(currentPage()->findObject(vstring("Y"), 0, false), nullptr);
}

TEST_F(ModelListWindows, TheProcViewsAskTheirDialogs) {
  lines({"y = x + 1"});
  gui::ScriptedDialogs dialogs;
  dialogs.expect(gui::ScriptedDialog(solvesheet::kCaption, {{solvesheet::kMaxIterations, "40"}}, 1));
  // These views ask a dialog and have no output of their own to show, hence the null result.
  EXPECT_EQ(model_->runView(modelcommand::kSolveOptionsView, 0), nullptr);
  EXPECT_EQ(model_->solveSpec.maxIterations, 40);
  EXPECT_EQ(currentPage()->findObject(vstring("Y_0"), 0, false), nullptr) << "nothing is solved";
  threadErrorClear();
  // The scenario view opens the Scenario Specification sheet on all pages.
  dialogs.expect(gui::ScriptedDialog(scenariosheet::kCaption, {{scenariosheet::kScenarioList, "Scenario 1"}}, 1));
  EXPECT_EQ(model_->runView(modelcommand::kScenarioView, 0), nullptr);
  // Choosing "Scenario 1" by name makes entry 2 active, so the names and the positions are not the
  // same numbers.
  EXPECT_EQ(model_->scenarios.active, model_->scenarios.at(2));
  ui_->expectDialog(mergedlg::kTemplate, ui::kAnswerCancel);
  EXPECT_EQ(model_->runView(modelcommand::kMergeView, 0), nullptr);
  // Counts the merge dialog alone: the two sheets before it were answered by the local script and
  // never reached ui_.
  EXPECT_EQ(ui_->dialogRequests().size(), 1u);
  EXPECT_TRUE(dialogs.unexpected().empty());
}

TEST_F(ModelListWindows, TheDependencyTreeEnablesDownForEndogenousReferences) {
  installModelListWindows();
  ui::DialogRequest request;
  request.templateName = dependsdlg::kTemplate;
  request.values.setText(dependsdlg::kReference, "X\nY");
  request.values.setNumber(dependsdlg::kReference, 0);
  // One character per reference in the order of the list above: 0 for X, which has no equation to
  // go down to, and 1 for Y.
  request.values.setText(dependsdlg::kDownEnabled, "01");
  request.values.setNumber(dependsdlg::kDownEnabled, 0);
  bool before = true;
  bool after = false;
  gui::ScriptedDialogs dialogs;
  dialogs.expect(gui::ScriptedDialog(dependsdlg::kTemplate, {}, dependsdlg::kDown, [&](gui::ModalWindow& dialog) {
    before = dialog.item(dependsdlg::kDown)->isEnabled();
    // Changing the index signals the dialog at once, so the button can be read in the next line
    // without running events.
    qobject_cast<QComboBox*>(dialog.item(dependsdlg::kReference))->setCurrentIndex(1);
    after = dialog.item(dependsdlg::kDown)->isEnabled();
  }));
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_FALSE(before) << "an exogenous reference";
  EXPECT_TRUE(after) << "an endogenous one";
  EXPECT_EQ(answer.button, dependsdlg::kDown);
  // The answer carries the reference chosen during the dialog, index 1 for Y, and not the 0 it
  // started with.
  EXPECT_EQ(answer.values.number(dependsdlg::kReference), 1);
}

// Each letter of the views' context menus chooses one item, as the
// program's own menu tables are checked.
TEST(ModelListMenus, EachContextMenuGivesALetterOnce) {
  const std::vector<std::string> repeats = testing::repeatedMenuLetters(modelListPopupsText());
  // The repeats are joined so that a failure prints the menus and letters concerned, not just that
  // there were some.
  std::string all;
  for (const std::string& line : repeats) all += line + "\n";
  EXPECT_TRUE(repeats.empty()) << all;
}

}  // namespace
}  // namespace tamrix
