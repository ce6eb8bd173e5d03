// Named-object windows offscreen over real objects of a page: the caption,
// the hold on the object, the rename through the name dialog, the
// "Delete Untitled" question with its Name button, the class's warn
// setting, SHOW opening one window per object, and the strip's buttons
// pressed with real mouse events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>

#include "app/startup/engine_services.h"
#include "gui/dialogs/object_name_dialogs.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/windows/button_bar_wnd.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/open_workfile_windows.h"
#include "gui/windows/window_collection.h"
#include "lang/command/command_processor.h"
#include "lang/command/matrix_declarations.h"
#include "lang/eval/evaluator.h"
#include "objects/nobject.h"
#include "output/text/text_object.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix::gui {
namespace {

// A matrix declared as MATRIX(2,2) NAME declares it, in a program, so that
// no window opens for it.
nobject* declareMatrixNamed(const std::string& name) {
  commandProcessorState().programRunning = true;
  CommandProcessor& p = theCommandProcessor();
  p.options[0] = vstring("2");
  p.options[1] = vstring("2");
  declareMatrix(p, vstring("MATRIX"), vstring(name.c_str()));
  p.options[0].clear();
  p.options[1].clear();
  commandProcessorState().programRunning = false;
  EXPECT_EQ(currentThreadErrorCode(), 0) << name;
  threadErrorClear();
  return activePage()->findObject(vstring(name.c_str()), 0, false);
}

class NamedWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The commands and services start-up installs, once for the run.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    installClassBarBindings();
    previousServices_ = installObjectViewServices(&services_);
    area_.resize(1000, 800);
    FrameState& frame = frameState();
    frame = FrameState{};
    frame.mdiArea = &area_;
    frame.metrics.captionHeight = 18;
    frame.metrics.frameDigitWidth = 7;
    frame.metrics.tableCharWidth = 7;
    frame.metrics.frameClient = {1000, 800};
    matrix_ = declareMatrixNamed("M1");
    ASSERT_NE(matrix_, nullptr);
  }
  void TearDown() override {
    const std::vector<TBaseWindow*> open(openWindows().begin(), openWindows().end());
    for (TBaseWindow* w : open) w->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)installObjectViewServices(previousServices_);
    frameState() = FrameState{};
    commandProcessorState().programRunning = false;
    threadErrorClear();
    EXPECT_TRUE(dialogs_.unexpected().empty()) << dialogs_.unexpected().front();
    EXPECT_EQ(dialogs_.pending(), 0u);
  }

  TNOBWindow* show(nobject& o) { return dynamic_cast<TNOBWindow*>(showObjectWindow(o, nullptr, true, true)); }
  // An unnamed copy of the matrix, as a command that makes a result without
  // a name leaves it.
  nobject* untitledMatrix() {
    nobject* copy = matrix_->copy(vstring());
    EXPECT_NE(copy, nullptr);
    EXPECT_FALSE(copy->hasName());
    return copy;
  }
  UntitledWindowRule& matrixRule() {
    return globalSettings().untitledWindows[static_cast<size_t>(UntitledWindowKind::kMatrix)];
  }

  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
  testing::TestPage page_{"u 10"};
  ScriptedDialogs dialogs_;
  WindowViewServices services_;
  ObjectViewServices* previousServices_ = nullptr;
  QMdiArea area_;
  nobject* matrix_ = nullptr;
};

TEST_F(NamedWindowsTest, TheWindowHoldsItsObjectAndShowsTypeAndName) {
  const int16_t before = matrix_->holdCount();
  TNOBWindow* w = show(*matrix_);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowKind(), WindowKind::NamedObject);
  EXPECT_EQ(matrix_->holdCount(), before + 1);
  EXPECT_EQ(matrix_->window(), w);
  EXPECT_EQ(std::string(w->caption().view()).rfind("Matrix: M1", 0), 0u) << w->caption().view();
  EXPECT_STREQ(w->classTag(), "xNOBWin");
  w->closeWindow();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(matrix_->holdCount(), before);
  EXPECT_EQ(matrix_->window(), nullptr);
}

TEST_F(NamedWindowsTest, TheCaptionNamesTheWorkfileAndItsPage) {
  auto* book = dynamic_cast<workbook*>(activePage());
  ASSERT_NE(book, nullptr);
  TNOBWindow* w = show(*matrix_);
  ASSERT_NE(w, nullptr);
  const std::string caption(w->caption().view());
  const std::string page = book->currentPage() != nullptr ? book->currentPage()->name() : "";
  std::string label(book->bookName().view());
  // The title names the page without the closing backslash of a page spec.
  if (!page.empty()) label += "::" + page;
  EXPECT_EQ(caption, "Matrix: M1   Workfile: " + label);
}

struct RenameCase {
  const char* what;
  const char* typed;
  bool secondHolder;
  int32_t inUseAnswer;  // 0: no question
  const char* nameAfter;
};

TEST_F(NamedWindowsTest, RenameThroughTheNameDialog) {
  const RenameCase cases[] = {
      {"lower case is stored upper case", "m2", false, 0, "M2"},
      {"an emptied name changes nothing", "", false, 0, "M1"},
      {"in use, answered No", "m3", true, ui::kAnswerNo, "M1"},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(testing::runCommandLine(std::string("RENAME ") + matrix_->name() + " M1"), 0);
    matrix_->setDisplayName(vstring(""));
    TNOBWindow* w = show(*matrix_);
    ASSERT_NE(w, nullptr);
    if (c.secondHolder) (void)matrix_->addHolder();
    dialogs_.expect(
        {std::string(kNameDialogTemplate), {{kNameEdit, c.typed}, {kDisplayNameEdit, "Shown"}}, 1});
    if (c.inUseAnswer != 0) ui_->expectMessage("MSG_QUESTION_YN", c.inUseAnswer);
    renameObjectWithDialog(matrix_);
    if (c.secondHolder) (void)matrix_->dropHolder();
    EXPECT_STREQ(matrix_->name(), c.nameAfter);
    const bool changed = std::string(c.nameAfter) != "M1";
    EXPECT_EQ(std::string(matrix_->labelFieldByKeyword(vstring("Display")).view()), changed ? "Shown" : "");
    EXPECT_EQ(std::string(w->caption().view()).rfind(std::string("Matrix: ") + c.nameAfter, 0), 0u);
    EXPECT_EQ(ui_->pendingAnswers(), 0u);
    w->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(NamedWindowsTest, AFixedNameIsRefusedWithError11) {
  nobject* coefficients = activePage()->findObject(vstring("C"), 0, false);
  ASSERT_NE(coefficients, nullptr);
  renameObjectWithDialog(coefficients);
  EXPECT_EQ(currentThreadErrorCode(), 11);
  threadErrorClear();
  EXPECT_STREQ(coefficients->name(), "C");
  EXPECT_TRUE(dialogs_.seen().empty());
}

TEST_F(NamedWindowsTest, NameThenCancelKeepsTheDeleteUntitledQuestion) {
  nobject* untitled = untitledMatrix();
  TNOBWindow* w = show(*untitled);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isUntitled());
  EXPECT_EQ(std::string(w->caption().view()).rfind("Matrix: UNTITLED", 0), 0u);
  dialogs_.expect({std::string(kUntitledTemplate), {}, kUntitledName});
  dialogs_.expect({std::string(kNameDialogTemplate), {}, ui::kAnswerCancel});
  EXPECT_FALSE(w->canClose());
  // The question stayed open after Name: the runner reports it as left open.
  ASSERT_EQ(dialogs_.unexpected().size(), 1u);
  EXPECT_NE(dialogs_.unexpected()[0].find("stayed open after button 103"), std::string::npos);
  const_cast<std::vector<std::string>&>(dialogs_.unexpected()).clear();
  EXPECT_FALSE(untitled->hasName());
}

TEST_F(NamedWindowsTest, NameWithANewNameEndsAsYesAndTheObjectKeepsItsWindow) {
  matrixRule().oneUntitled = 1;
  nobject* untitled = untitledMatrix();
  TNOBWindow* first = show(*untitled);
  ASSERT_NE(first, nullptr);
  dialogs_.expect({std::string(kUntitledTemplate), {}, kUntitledName});
  dialogs_.expect({std::string(kNameDialogTemplate), {{kNameEdit, "kept"}}, 1});
  // A second untitled matrix asks the first window whether it may go.
  TNOBWindow* second = show(*untitledMatrix());
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(untitled->name(), "KEPT");
  EXPECT_EQ(activePage()->findObject(vstring("KEPT"), 0, false), untitled);
  EXPECT_EQ(untitled->window(), first);
  EXPECT_EQ(openWindows().size(), 2u);
  EXPECT_EQ(std::string(first->caption().view()).rfind("Matrix: KEPT", 0), 0u);
}

TEST_F(NamedWindowsTest, WithTheWarnSettingOffAnUntitledWindowClosesWithoutAQuestion) {
  matrixRule().warnOnClose = 0;
  TNOBWindow* w = show(*untitledMatrix());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->canClose());
  EXPECT_TRUE(dialogs_.seen().empty());
  matrixRule().warnOnClose = 1;
  dialogs_.expect({std::string(kUntitledTemplate), {}, ui::kAnswerNo});
  EXPECT_FALSE(w->canClose());
}

TEST_F(NamedWindowsTest, ShowInAProgramOpensOneWindowAndASecondShowReusesIt) {
  commandProcessorState().programRunning = true;
  ASSERT_EQ(testing::runCommandLine("SHOW M1"), 0);
  ASSERT_EQ(openWindows().size(), 1u);
  TBaseWindow* first = openWindows()[0];
  EXPECT_EQ(first->namedObject(), matrix_);
  ASSERT_EQ(testing::runCommandLine("SHOW M1"), 0);
  ASSERT_EQ(openWindows().size(), 1u);
  EXPECT_EQ(openWindows()[0], first);
}

TEST_F(NamedWindowsTest, WithoutAFrameNoWindowTakesAnObject) {
  frameState().mdiArea = nullptr;
  EXPECT_FALSE(objectViewServices().showInNewWindow(*matrix_));
  EXPECT_TRUE(openWindows().empty());
}

// A window whose commands are recorded, with the series bar.
class RecordingWindow : public TBaseWindow {
 public:
  RecordingWindow(TextObject* text, ButtonBar* bar) : TBaseWindow("TEXT", "", bar, 400), text_(text) {}
  nobject* shownObject() const override { return text_; }
  TSubWindow* showViewByCode(int32_t code, int32_t) override {
    views.push_back(code);
    return views.size() == 1 ? showView(text_, 0) : pane();
  }
  void onCommand(int32_t id) override { commands.push_back(id); }
  std::vector<int32_t> commands;
  std::vector<int32_t> views;

 private:
  TextObject* text_;
};

TEST_F(NamedWindowsTest, StripButtonsSendTheirCommandOnARelease) {
  globalSettings().buttonBar = 1;
  ASSERT_EQ(testing::runCommandLine("TEXT NOTES"), 0);
  auto* text = static_cast<TextObject*>(activePage()->findObject(vstring("NOTES"), 0, false));
  ASSERT_NE(text, nullptr);
  CommandBar* bar = standaloneBar(851);
  auto* w = static_cast<RecordingWindow*>(
      openObjectWindow(std::make_unique<RecordingWindow>(text, bar), nullptr, true));
  ASSERT_NE(w, nullptr);
  ButtonBarWnd* strip = w->barWindow();
  ASSERT_NE(strip, nullptr);
  const ButtonStrip& s = bar->strip();
  auto centre = [&](int32_t index) {
    const Rect r = s.buttonRect(index);
    return QPoint(r.x + r.width / 2, r.height / 2);
  };
  w->views.clear();
  // Print (item 5), a view (Sheet, item 11: view 0), the separator (item 4).
  QTest::mousePress(strip, Qt::LeftButton, {}, centre(5));
  EXPECT_EQ(strip->pressedIndex(), 5);
  QTest::mouseRelease(strip, Qt::LeftButton, {}, centre(5));
  QTest::mouseClick(strip, Qt::LeftButton, {}, centre(11));
  QTest::mouseClick(strip, Qt::LeftButton, {}, centre(4));
  // Pressed on Name, released over Freeze: nothing.
  QTest::mousePress(strip, Qt::LeftButton, {}, centre(6));
  QTest::mouseRelease(strip, Qt::LeftButton, {}, centre(7));
  EXPECT_EQ(w->commands, (std::vector<int32_t>{229}));
  EXPECT_EQ(w->views, (std::vector<int32_t>{0}));
  auto moveTo = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, strip->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
  };
  moveTo(centre(2));
  EXPECT_EQ(strip->hotIndex(), 2);
  // The separator's gap highlights nothing.
  moveTo(centre(4));
  EXPECT_EQ(strip->hotIndex(), -1);
}

TEST_F(NamedWindowsTest, EveryWindowOfAWorkfileClosesWithItBeyond128) {
  for (int32_t i = 0; i < 130; ++i) {
    const std::string name = "W" + std::to_string(i);
    nobject* m = declareMatrixNamed(name);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(show(*m), nullptr) << name;
  }
  threadErrorClear();
  ASSERT_EQ(countOpenWindows(), 130);
  WindowCollection named;
  named.collect(activePage(), selection::kNamedObjects);
  EXPECT_EQ(named.count(), 130);
  int32_t answer = 0;
  EXPECT_TRUE(named.closeWorkfileWindows(activePage(), answer, false));
  EXPECT_EQ(countOpenWindows(), 0);
}

TEST_F(NamedWindowsTest, YesToAllHoldsForTheFollowingWorkfiles) {
  matrixRule().oneUntitled = 0;
  ASSERT_NE(show(*untitledMatrix()), nullptr);
  ASSERT_NE(show(*untitledMatrix()), nullptr);
  workbook* first = page_.book();
  {
    testing::CreatedWorkfile second("u 5");
    nobject* mb = declareMatrixNamed("MB");
    ASSERT_NE(mb, nullptr);
    TNOBWindow* b = show(*mb->copy(vstring()));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ownWorkbook(), second.book());
    ASSERT_EQ(countOpenWindows(), 3);

    dialogs_.expect({std::string(kUntitledAllTemplate), {}, ui::kAnswerYesToAll});
    int32_t answer = 0;
    WindowCollection c;
    EXPECT_TRUE(c.closeWorkfileWindows(first, answer, false));
    EXPECT_EQ(answer, ui::kAnswerYesToAll);
    EXPECT_EQ(countOpenWindows(), 1);
    EXPECT_TRUE(c.closeWorkfileWindows(second.book(), answer, false));
    EXPECT_EQ(countOpenWindows(), 0);
    EXPECT_EQ(dialogs_.seen().size(), 1u);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(NamedWindowsTest, NoLeavesThatWindowOpenAndCancelStopsSilently) {
  matrixRule().oneUntitled = 0;
  TNOBWindow* kept = show(*untitledMatrix());
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(show(*untitledMatrix()), nullptr);
  ASSERT_NE(show(*matrix_), nullptr);
  dialogs_.expect({std::string(kUntitledAllTemplate), {}, ui::kAnswerNo});
  dialogs_.expect({std::string(kUntitledAllTemplate), {}, ui::kAnswerYes});
  int32_t answer = 0;
  WindowCollection c;
  EXPECT_FALSE(c.closeWorkfileWindows(activePage(), answer, false));
  EXPECT_FALSE(threadErrorPending());
  ASSERT_EQ(countOpenWindows(), 1);
  EXPECT_EQ(openWindows()[0], kept);

  dialogs_.expect({std::string(kUntitledAllTemplate), {}, ui::kAnswerCancel});
  answer = 0;
  EXPECT_FALSE(c.closeWorkfileWindows(activePage(), answer, false));
  EXPECT_EQ(currentThreadErrorCode(), 999);
  threadErrorClear();
  EXPECT_EQ(countOpenWindows(), 1);
}

TEST_F(NamedWindowsTest, SelectingByNameReachesAPageAndAnUnknownPageIsError182) {
  workbook* first = page_.book();
  ASSERT_EQ(testing::runCommandLine("WFCREATE MYWF U 5"), 0);
  auto* mywf = dynamic_cast<workbook*>(activePage());
  ASSERT_NE(mywf, nullptr);
  ASSERT_NE(mywf, first);
  ASSERT_EQ(testing::runCommandLine("PAGECREATE(PAGE=PAGE2) U 3"), 0);
  ASSERT_EQ(testing::runCommandLine("PAGECREATE(PAGE=PAGE3) U 3"), 0);
  (void)setActivePage(first);

  EXPECT_TRUE(selectWorkbookByName(vstring("\"mywf::page2\"")));
  EXPECT_EQ(activePage(), mywf);
  ASSERT_NE(mywf->currentPage(), nullptr);
  EXPECT_STREQ(mywf->currentPage()->name(), "PAGE2");
  EXPECT_EQ(findWorkbookByName(vstring("mywf")), mywf);

  (void)setActivePage(first);
  EXPECT_FALSE(selectWorkbookByName(vstring("mywf::nosuch")));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotFound);
  threadErrorClear();
  EXPECT_EQ(activePage(), first);

  // Closing the current workfile makes the first open one current.
  (void)setActivePage(mywf);
  removeWorkbook(mywf);
  EXPECT_EQ(findWorkbookByName(vstring("MYWF")), nullptr);
  EXPECT_EQ(activePage(), first);
}

}  // namespace
}  // namespace tamrix::gui
