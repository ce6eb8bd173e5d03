// Object windows offscreen, over real objects of a page: opening and the
// window limit, the untitled policy and the save question, Save As, the
// button strip, panes' defaults, focus and activation, refreshes and
// scrolling. Questions and file dialogs are answered by script.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMdiArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/look/shared_resources.h"
#include "gui/windows/base_window.h"
#include "gui/menus/menu_table.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/object_menus.h"
#include "gui/windows/pane_factory.h"
#include "gui/windows/sub_scroller.h"
#include "gui/windows/sub_window.h"
#include "objects/button_bar_binding.h"
#include "output/text/text_object.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/active_window.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "workfile/pages/workbook.h"

namespace tamrix::resources {
// The popup test below hands this menu text to registerMenuResource() before it looks up a popup
// by number.
extern const char kViewMenusText[];
}

namespace tamrix::gui {
namespace {

namespace fs = std::filesystem;

// Adds nothing to ButtonBar: the strip test needs only a bar whose address it can compare with
// currentButtonBar().
class StripBar final : public ButtonBar {};

// A text object's window: it shows the object and writes it to its file.
class TextWindow : public TBaseWindow {
 public:
  // The text is borrowed, so many windows can show the one NOTES object at once, and it must
  // outlive them all. Without a bar the window has no strip to lay out.
  TextWindow(std::string_view name, TextObject* text, ButtonBar* bar = nullptr)
      : TBaseWindow("TEXT", name, bar, 300), text_(text) {}
  nobject* shownObject() const override { return text_; }
  // Both codes are ignored: whatever view is asked for, the window shows the text itself.
  TSubWindow* showViewByCode(int32_t, int32_t) override { return showView(text_, 0); }
  // The count goes up before the forced failure, so `writes` tells how often a write was
  // attempted, not how often it succeeded. The path is the window's own name, which means saveAs()
  // must have the new name in place before it calls this. Binary mode keeps the text's line ends
  // as they are, so a test can compare the file with view() byte for byte.
  int32_t writeFile() override {
    ++writes;
    if (failWrites) return 0;
    std::ofstream out(std::string(name().view()), std::ios::binary);
    out << text_->view();
    return out.good() ? 1 : 0;
  }
  // Counts the call and leaves the real work to the base class, so the refresh tests can compare
  // counts without changing what a refresh does.
  void refreshFrame() override {
    ++refreshes;
    TBaseWindow::refreshFrame();
  }
  int32_t writes = 0;
  int32_t refreshes = 0;
  bool failWrites = false;

 private:
  TextObject* text_;
};

// Gives each test a page holding one text object, a desktop area and scripted answers. Members are
// destroyed in reverse order, so area_ goes before page_. TearDown runs before either, which is
// why windows are closed there and not left to the destructors.
class ObjectWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area_.resize(1000, 800);
    FrameState& frame = frameState();
    // The frame state is shared by the whole process, so it is emptied first and then pointed at
    // this test's area; nothing set by an earlier test carries over.
    frame = FrameState{};
    frame.mdiArea = &area_;
    // Fixed metrics, so that window sizes do not depend on values measured from a desktop.
    frame.metrics.captionHeight = 18;
    frame.metrics.sizingFrameHeight = 4;
    frame.metrics.sizingFrameWidth = 4;
    frame.metrics.frameDigitWidth = 7;
    frame.metrics.tableCharWidth = 7;
    frame.metrics.frameClient = {1000, 800};
    // The counter is static and rises with each SetUp, giving windows-1, windows-2 and so on.
    // Files one test writes therefore cannot be found by the next.
    folder_ = testing::testRunDirectory() / ("windows-" + std::to_string(++count_));
    fs::create_directories(folder_);
    ASSERT_EQ(testing::runCommandLine("TEXT NOTES"), 0);
    // The cast relies on the TEXT command just run having made NOTES a text object.
    text_ = static_cast<TextObject*>(page_->findObject(vstring("NOTES"), 0, false));
    ASSERT_NE(text_, nullptr);
    // Gives the object some content, so comparing a saved file with it cannot succeed merely
    // because both are empty.
    text_->appendLine("first line of notes");
  }
  void TearDown() override {
    // Works on a copy, because closing a window takes it out of openWindows() and would disturb a
    // loop over the list itself.
    const std::vector<TBaseWindow*> open(openWindows().begin(), openWindows().end());
    for (TBaseWindow* w : open) w->closeWindow();
    // Qt carries out deferred deletes from an event loop, and none is running here. Delivering
    // them by hand destroys the closed windows while the page and the area still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Drops the pointer to area_, which is about to be destroyed with the fixture.
    frameState() = FrameState{};
    commandProcessorState().programRunning = false;
    threadErrorClear();
  }

  // Ownership passes to openObjectWindow(), and the pointer returned is only borrowed. A refused
  // opening comes back as null, which the cast keeps. An empty name makes an untitled window.
  TextWindow* open(std::string_view name, ButtonBar* bar = nullptr) {
    return static_cast<TextWindow*>(openObjectWindow(std::make_unique<TextWindow>(name, text_, bar), nullptr, true));
  }
  std::string path(const std::string& leaf) const { return (folder_ / leaf).string(); }

  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
  testing::TestPage page_{"u 10"};
  QMdiArea area_;
  TextObject* text_ = nullptr;
  fs::path folder_;
  static inline int count_ = 0;
};

TEST_F(ObjectWindowsTest, TheFortyFirstWindowOpensAndTheLimitIsShownOnce) {
  // Windows w0 to w39 make forty and must open without a message; w40 is the forty-first and
  // brings the first one.
  for (int i = 0; i < 40; ++i) ASSERT_NE(open(path("w" + std::to_string(i) + ".txt")), nullptr);
  EXPECT_TRUE(ui_->shownMessages().empty());
  TextWindow* w = open(path("w40.txt"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(openWindows().size(), 41u);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_NE(ui_->shownMessages()[0].text.find("Too many windows are open. Please close some before proceeding."),
            std::string::npos);
  // The limit is a notice and not an error: the window is open and live, and no error is left to
  // stop the command.
  EXPECT_FALSE(threadErrorPending());
  EXPECT_TRUE(w->isLive());
}

TEST_F(ObjectWindowsTest, ClosingAnUntitledWindowFollowsTheWarningOption) {
  // A reference into the live settings, so each later assignment to `rule` takes effect at once
  // for the windows already open.
  auto& rule = globalSettings().untitledWindows[static_cast<size_t>(UntitledWindowKind::kEdit)];
  // Warning off: no question.
  rule.warnOnClose = 0;
  TextWindow* quiet = open("");
  ASSERT_NE(quiet, nullptr);
  // canClose() only asks; it closes nothing. This window therefore stays open beside the ones
  // opened below.
  EXPECT_TRUE(quiet->canClose());
  EXPECT_TRUE(ui_->shownMessages().empty());

  rule.warnOnClose = 1;
  // With 0, further untitled windows may open next to `quiet`. With 1, the next open("") would
  // first have to get the earlier window closed.
  rule.oneUntitled = 0;
  // No: closes through the close box without saving.
  TextWindow* no = open("");
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerNo);
  no->subWindow()->close();
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(ui_->shownMessages()[0].text, "File \"Untitled\" has changed!\r\n\r\nSave?");
  EXPECT_EQ(std::count(openWindows().begin(), openWindows().end(), no), 0);
  EXPECT_EQ(no->writes, 0);

  // Cancel: stays open and ends the command silently.
  TextWindow* kept = open("");
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerCancel);
  // Asks the window directly first, then goes through the close box below. Each route puts its own
  // question, so each needs its own scripted answer.
  EXPECT_FALSE(kept->canClose());
  EXPECT_EQ(currentThreadErrorCode(), 999);
  // Cancel leaves code 999 pending; it is cleared so that the second attempt starts without an
  // error.
  threadErrorClear();
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerCancel);
  kept->subWindow()->close();
  EXPECT_EQ(std::count(openWindows().begin(), openWindows().end(), kept), 1);
  EXPECT_TRUE(kept->isLive());
  // One question answered No and two answered Cancel make three.
  EXPECT_EQ(ui_->shownMessages().size(), 3u) << "the silent cancel shows nothing more";
  // No scripted answer is left over, so each expected question really was asked.
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
}

TEST_F(ObjectWindowsTest, ASecondUntitledWindowReplacesTheFirstOnlyWhenItAgrees) {
  auto& rule = globalSettings().untitledWindows[static_cast<size_t>(UntitledWindowKind::kEdit)];
  rule.warnOnClose = 1;
  // From here on, opening an untitled window first asks the one already open. Cancel refuses the
  // new window and open() returns null; No closes the old one and the new one takes its place.
  rule.oneUntitled = 1;
  TextWindow* first = open("");
  ASSERT_NE(first, nullptr);
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerCancel);
  EXPECT_EQ(open(""), nullptr);
  // Clears what the Cancel left behind, so the next opening is judged by its own answer.
  threadErrorClear();
  EXPECT_EQ(openWindows().size(), 1u);
  EXPECT_TRUE(first->isLive());

  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerNo);
  TextWindow* second = open("");
  // `first` is closed by now and must not be used from here on.
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(openWindows().size(), 1u);
  EXPECT_EQ(openWindows()[0], second);
  EXPECT_EQ(second->untitledWindowOfClass(), second);
}

TEST_F(ObjectWindowsTest, SaveAsTakesTheChosenPathWithItsCaseAndWithoutMacw) {
  TextWindow* w = open("");
  ASSERT_NE(w, nullptr);
  const std::string mixed = path("Quarterly Notes.TXT");
  ui::FileDialogAnswer answer;
  // The dialog answers "Quarterly Notes.TXTmacw"; the window must take the name "Quarterly
  // Notes.TXT", with the ending gone and the capitals kept.
  answer.path = mixed + "macw";
  answer.chosenIndex = 1;
  ui_->expectFileDialog(answer);
  EXPECT_EQ(w->saveAs(), 1);
  ASSERT_EQ(ui_->fileDialogs().size(), 1u);
  EXPECT_EQ(ui_->fileDialogs()[0].kind, 809);
  EXPECT_FALSE(ui_->fileDialogs()[0].open);
  EXPECT_EQ(ui_->fileDialogs()[0].initialIndex, 1);
  EXPECT_EQ(w->name().view(), mixed);
  EXPECT_EQ(w->caption().view(), "Text - (" + mixed + ")");
  EXPECT_EQ(w->fileDialogKind(), 809);
  std::ifstream written(mixed);
  std::stringstream text;
  text << written.rdbuf();
  EXPECT_EQ(text.str(), std::string(text_->view()));
  // Shows that the name was not folded to lower case on disk. The check needs a file system that
  // tells upper from lower case.
  EXPECT_FALSE(fs::exists(path("quarterly notes.txt")));
}

TEST_F(ObjectWindowsTest, ADeclinedOrFailedSaveAsPutsTheOldNameBack) {
  const std::string old = path("old.txt");
  TextWindow* w = open(old);
  ASSERT_NE(w, nullptr);
  const std::string existing = path("existing.txt");
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // dialog names it and the overwrite question comes up.
  std::ofstream(existing) << "keep";
  ui::FileDialogAnswer answer;
  answer.path = existing;
  answer.chosenIndex = 1;
  ui_->expectFileDialog(answer);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_EQ(w->saveAs(), 0);
  EXPECT_EQ(w->name().view(), old);
  // Declining the overwrite ends saveAs() before writeFile() is reached.
  EXPECT_EQ(w->writes, 0);

  answer.path = path("new.txt");
  ui_->expectFileDialog(answer);
  // Here the new name is already in place when the write fails, since writeFile() takes its path
  // from it. Both name and caption must go back to the old path.
  w->failWrites = true;
  EXPECT_EQ(w->saveAs(), 0);
  EXPECT_EQ(w->name().view(), old);
  EXPECT_EQ(w->caption().view(), "Text - (" + old + ")");

  ui_->expectFileDialog({});  // cancelled
  EXPECT_EQ(w->saveAs(), 0);
  EXPECT_EQ(w->name().view(), old);
}

TEST_F(ObjectWindowsTest, TheCaptionIsSetOnlyWhenItChanges) {
  TextWindow* w = open(path("a.txt"));
  // Opening may set the caption itself, so the test compares with the count from here and not with
  // zero.
  const int32_t sets = w->captionSets();
  w->updateCaption();
  w->refreshFrame();
  EXPECT_EQ(w->captionSets(), sets);
  w->setTitleText(vstring(path("b.txt").c_str()));
  EXPECT_EQ(w->captionSets(), sets + 1);
  EXPECT_EQ(w->subWindow()->windowTitle().toStdString(), "Text - (" + path("b.txt") + ")");
}

TEST_F(ObjectWindowsTest, TurningTheButtonBarOnMovesPanesDownByTheStrip) {
  // The option is off before the window opens, so it starts without a strip although it was given
  // a bar.
  globalSettings().buttonBar = 0;
  StripBar bar;
  TextWindow* w = open(path("bar.txt"), &bar);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->barHeight(), 0);
  EXPECT_EQ(w->pane()->y(), 0);
  EXPECT_EQ(w->strip(), nullptr);

  globalSettings().buttonBar = 1;
  // Changing the setting does not by itself move open windows; this call lays them out again.
  applyButtonBarOption();
  // The strip is the bar font's height plus 4: a font 13 high would give 17. The next check makes
  // sure the font height is not zero, which would let the comparisons below pass with an empty
  // strip.
  const int32_t strip = barFontHeight() + 4;
  EXPECT_GT(strip, 4);
  EXPECT_EQ(w->barHeight(), strip);
  EXPECT_EQ(w->pane()->topOffset(), strip);
  EXPECT_EQ(w->pane()->y(), strip);
  // The pane gives up exactly the height the strip takes, so its bottom edge stays at the window's
  // bottom.
  EXPECT_EQ(w->pane()->height(), w->height() - strip);
  ASSERT_NE(w->strip(), nullptr);
  EXPECT_EQ(w->strip()->height(), strip);
  EXPECT_EQ(w->currentButtonBar(), &bar);

  globalSettings().buttonBar = 0;
  applyButtonBarOption();
  EXPECT_EQ(w->pane()->y(), 0);
  EXPECT_EQ(w->strip(), nullptr);
}

// A program run that keeps what it is told to log.
class RecordingRun final : public ProgramRun {
 public:
  // The run shows no lines of its own but says it has a log, so messages are passed to it. Both
  // logging calls append to the same list, in order and without the level.
  bool showProgramLines() const override { return false; }
  const vstring& currentLineText() const override { return line_; }
  bool hasMessageLog() const override { return true; }
  void logMessageAtLevel(const vstring& text, int32_t) override { logged.emplace_back(text.view()); }
  void logMessage(const vstring& text) override { logged.emplace_back(text.view()); }
  std::vector<std::string> logged;

 private:
  // currentLineText() returns a reference, so the empty line needs a member to live in.
  vstring line_;
};

TEST_F(ObjectWindowsTest, APanesUnsupportedCommandsSaySoAndZoomKeepsATenth) {
  TextWindow* w = open(path("p.txt"));
  TSubWindow* pane = w->pane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->paneKind(), PaneKind::Plain);
  RecordingRun run;
  // `run` is a local, so it must be unset before the test ends. No ASSERT stands between the two
  // calls, so no early return can leave the pointer dangling.
  setActiveProgramRun(&run);
  // Status texts may already be there from opening the window; only those after this index belong
  // to the three commands.
  const size_t before = ui_->statusTexts().size();
  pane->cut();
  pane->copy();
  pane->pasteSpecial();
  setActiveProgramRun(nullptr);
  // (Print goes to the view the pane shows.)
  const std::vector<std::string> said = {"This window does not cut.", "This window does not copy.",
                                         "This window does not paste."};
  EXPECT_EQ(std::vector<std::string>(ui_->statusTexts().begin() + static_cast<ptrdiff_t>(before),
                                     ui_->statusTexts().end()),
            said);
  // Each refusal goes both to the status line and to the running program's log, with the same
  // words and in the order of the calls.
  EXPECT_EQ(run.logged, said);

  // 0.05 is accepted but raised to the smallest zoom, 0.1. The value 2.5 below is within range and
  // is kept, and the vertical zoom follows too.
  EXPECT_EQ(pane->setZoom(0.05), 1);
  EXPECT_DOUBLE_EQ(pane->zoomX(), 0.1);
  pane->setZoom(2.5);
  EXPECT_DOUBLE_EQ(pane->zoomY(), 2.5);
}

// A pane that paints itself red and records right clicks.
class ProbePane final : public TSubWindow {
 public:
  using TSubWindow::TSubWindow;
  // Fills only the area to be updated. Opaque red reads back from the surface as 0xFFFF0000.
  void paint(draw::Canvas& canvas, const Rect& update) override {
    canvas.fillRect({double(update.x), double(update.y), double(update.width), double(update.height)}, {255, 0, 0});
  }
  // Keeps flags, x and y in that order instead of opening a menu.
  void onRightButtonUp(uint32_t flags, int32_t x, int32_t y) override { clicks.push_back({int32_t(flags), x, y}); }
  // 0 means the pane has no popup of its own; a test sets another number to give it one.
  int32_t viewOptionsMenuNumber() const override { return optionsMenu; }
  std::vector<std::array<int32_t, 3>> clicks;
  int32_t optionsMenu = 0;
};

class ProbeWindow final : public TextWindow {
 public:
  using TextWindow::TextWindow;
  // The view's pane comes from a maker registered for its type, as an area's would.
  TSubWindow* showViewByCode(int32_t, int32_t) override { return showProbe(); }
  TSubWindow* showProbe();
};

// Pane makers are registered per object type for the whole process. The usual maker is kept, the
// probe's is put in its place just while showView() builds the pane, and the usual one is then put
// back, so plain text windows still get their ordinary pane.
TSubWindow* ProbeWindow::showProbe() {
  auto* view = static_cast<viewObject*>(shownObject());
  const PaneMaker previous = registerPaneMaker(view->typeCode(), [](TBaseWindow& w, viewObject& v) -> TSubWindow* {
    return new ProbePane(&w, &v);
  });
  TSubWindow* made = showView(view, 0);
  (void)registerPaneMaker(view->typeCode(), previous);
  return made;
}

// The Object popup (26) ends with the shown pane's own popup as "&View
// Options"; a pane without one, and other popups, stay as they are.
TEST_F(ObjectWindowsTest, TheObjectPopupEndsWithThePanesViewOptions) {
  // Popups can be looked up by number only after the menu text is registered; an empty result
  // means it was taken.
  ASSERT_TRUE(registerMenuResource(resources::kViewMenusText).empty());
  const MenuItem* tableView = mainSubMenu(7);
  ASSERT_NE(tableView, nullptr);
  auto* window = static_cast<ProbeWindow*>(
      openObjectWindow(std::make_unique<ProbeWindow>(path("options.txt"), text_), nullptr, true));
  ASSERT_NE(window, nullptr);
  auto* pane = dynamic_cast<ProbePane*>(window->showProbe());
  ASSERT_NE(pane, nullptr);
  MenuItem object{MenuItem::Kind::Popup, 0, "Object", {}};
  // A popup built by hand with a single item makes the sums plain: 1 item, then 1 + separator +
  // "&View Options" = 3.
  object.items.push_back(MenuItem{MenuItem::Kind::Command, 472, "&Name...", {}});

  EXPECT_EQ(withViewOptions(*window, kObjectTypeMenu, object).items.size(), 1u) << "a pane without options";
  pane->optionsMenu = 7;
  const MenuItem shown = withViewOptions(*window, kObjectTypeMenu, object);
  ASSERT_EQ(shown.items.size(), 3u);
  EXPECT_EQ(shown.items[0].command, 472);
  EXPECT_EQ(shown.items[1].kind, MenuItem::Kind::Separator);
  EXPECT_EQ(shown.items[2].kind, MenuItem::Kind::Popup);
  EXPECT_EQ(shown.items[2].text, "&View Options");
  EXPECT_EQ(shown.items[2].items.size(), tableView->items.size());
  // The pane still offers popup 7 here; it is the menu number passed in that keeps the popup
  // unchanged.
  EXPECT_EQ(withViewOptions(*window, 7, object).items.size(), 1u) << "only the Object popup takes them";

  // The window's own Object popup is popup 26 so extended.
  const std::optional<MenuItem> popup = windowObjectPopup(*window);
  ASSERT_TRUE(popup.has_value());
  ASSERT_FALSE(popup->items.empty());
  EXPECT_EQ(popup->items.back().text, "&View Options");
  // The two extra items are the separator and the "&View Options" popup.
  EXPECT_EQ(popup->items.size(), mainSubMenu(kObjectTypeMenu)->items.size() + 2);
}

TEST_F(ObjectWindowsTest, OnlyTheCommandWindowsPanesEraseBeforeTheyPaint) {
  auto* plain = static_cast<ProbeWindow*>(
      openObjectWindow(std::make_unique<ProbeWindow>(path("plain.txt"), text_), nullptr, true));
  auto command = std::make_unique<ProbeWindow>(path("command.txt"), text_);
  // The window is named as the command window before it opens, because its pane is made during
  // opening. The address stays valid after the move, which hands over ownership without moving the
  // window.
  frameState().commandWindow = command.get();
  auto* commandWindow = static_cast<ProbeWindow*>(openObjectWindow(std::move(command), nullptr, true));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(commandWindow, nullptr);
  EXPECT_FALSE(plain->pane()->erasesBackground());
  EXPECT_TRUE(commandWindow->pane()->erasesBackground());
  // Each pane is drawn twice: once normally, leaving red, and once with painting suppressed. The
  // second drawing shows whether the pane was erased first: the plain one keeps its red, the
  // command window's turns white.
  for (ProbeWindow* w : {plain, commandWindow}) {
    TSubWindow* pane = w->pane();
    pane->resize(40, 30);
    (void)pane->grab();
    EXPECT_EQ(pane->surface().pixel(5, 5), 0xFFFF0000u);
    // This switch is global, so it must be off again before the loop draws the next pane.
    setPanePaintSuppressed(true);
    (void)pane->grab();
    setPanePaintSuppressed(false);
    // With nothing painted, a pane that does not erase keeps what it had.
    EXPECT_EQ(pane->surface().pixel(5, 5), w == plain ? 0xFFFF0000u : 0xFFFFFFFFu);
  }
}

TEST_F(ObjectWindowsTest, AKeyboardContextMenuOpensAtTheLastPointerPositionInsideThePane) {
  auto* w = static_cast<ProbeWindow*>(
      openObjectWindow(std::make_unique<ProbeWindow>(path("menu.txt"), text_), nullptr, true));
  auto* pane = static_cast<ProbePane*>(w->pane());
  pane->resize(100, 80);
  // The event itself carries (-1, -1), so the recorded point 30, 20 can only have come from the
  // pointer.
  QCursor::setPos(pane->mapToGlobal(QPoint(30, 20)));
  QContextMenuEvent inside(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
  QApplication::sendEvent(pane, &inside);
  ASSERT_EQ(pane->clicks.size(), 1u);
  EXPECT_EQ(pane->clicks[0], (std::array<int32_t, 3>{0, 30, 20}));

  // x = 500 lies outside a pane 100 wide, so no click is passed on and the count stays at one.
  QCursor::setPos(pane->mapToGlobal(QPoint(500, 20)));
  QContextMenuEvent outside(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
  QApplication::sendEvent(pane, &outside);
  EXPECT_EQ(pane->clicks.size(), 1u);
}

TEST_F(ObjectWindowsTest, FocusDuringAProgramChangesNothingInAnotherWorkfile) {
  TextWindow* w = open(path("focus.txt"));
  workbook* own = page_.book();
  // Ties the window to the first workfile, so that focusing it has another workfile to switch to
  // once `other` is active.
  w->setWorkbook(own, own->currentPage());
  testing::TestPage other("u 5");  // now the active workfile
  ASSERT_EQ(activePage(), other.book());
  // Opening may already have made this window current; clearing it lets the checks below see what
  // the focus event does.
  frameState().currentObjectWindow = nullptr;

  commandProcessorState().programRunning = true;
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(w->pane(), &focus);
  EXPECT_EQ(frameState().currentObjectWindow, nullptr);
  EXPECT_EQ(activePage(), other.book());

  commandProcessorState().programRunning = false;
  // The same event, now with no program running, makes the window current and active and switches
  // to its workfile.
  QApplication::sendEvent(w->pane(), &focus);
  EXPECT_EQ(frameState().currentObjectWindow, w);
  EXPECT_EQ(frameState().activeChild, w);
  EXPECT_EQ(activePage(), own);
  // Makes `other` active again before it goes out of scope, as it was when it was created.
  setActivePage(other.book());
}

TEST_F(ObjectWindowsTest, StateAroundWindowWorkComesBack) {
  TextWindow* w = open(path("state.txt"));
  workbook* own = page_.book();
  w->setWorkbook(own, own->currentPage());
  frameState().activeChild = w;
  ActiveWindowState state;
  state.save();
  testing::TestPage other("u 5");
  // Both things saved above are now changed, the active workfile by creating `other` and the
  // active child here, so restore() has to bring back each.
  frameState().activeChild = nullptr;
  EXPECT_EQ(activePage(), other.book());
  state.restore();
  EXPECT_EQ(activePage(), own);
  EXPECT_EQ(frameState().activeChild, w);
  // The suppression count is back at zero, so later refreshes are not held back.
  EXPECT_EQ(refreshSuppression(), 0);
  setActivePage(other.book());
}

TEST_F(ObjectWindowsTest, PendingUpdatesRefreshUnlessRefreshesAreSuppressed) {
  TextWindow* w = open(path("refresh.txt"));
  w->setWorkbook(page_.book(), page_.book()->currentPage());
  const int32_t before = w->refreshes;
  w->refreshWorkfileWindows(true);
  EXPECT_EQ(w->refreshes, before) << "nothing was out of date";

  // Only marks the window as out of date; the refresh itself waits for refreshWorkfileWindows().
  w->repaint(false);
  EXPECT_TRUE(w->isOutOfDate());
  {
    // Inside this scope the refresh is skipped but not lost: the window stays out of date, so the
    // same call after the scope refreshes it once.
    RefreshSuppressionScope bulk;
    w->refreshWorkfileWindows(true);
    EXPECT_EQ(w->refreshes, before);
  }
  w->refreshWorkfileWindows(true);
  EXPECT_EQ(w->refreshes, before + 1);
  EXPECT_FALSE(w->isOutOfDate());
  EXPECT_FALSE(w->refreshStamp().isOlderThan(text_->stamp()));
}

TEST_F(ObjectWindowsTest, TheActiveWindowNamesItsObject) {
  // Without an installed source there is nothing to ask for the name. It is taken out again at the
  // end, since it is shared by the process.
  installWindowNameSource();
  TextWindow* w = open(path("named.txt"));
  frameState().activeChild = w;
  EXPECT_EQ(ui::activeWindowObjectName(), "NOTES");
  frameState().activeChild = nullptr;
  EXPECT_EQ(ui::activeWindowObjectName(), "");
  (void)ui::installActiveWindowNameSource(nullptr);
}

// A scroller over rows of a pane, whose moves only record the position.
class RowScroller final : public TSubScroller {
 public:
  RowScroller(TSubWindow* pane, int32_t rows) : TSubScroller(pane, 8, 16, 0, rows, false) {}
  // A negative horizontal range is raised to 0, because std::clamp needs an upper bound no lower
  // than its lower one.
  void scrollTo(int32_t x, int32_t y) override {
    setPositions(std::clamp(x, 0, std::max(rangeX(), 0)), std::clamp(y, 0, rangeY()));
  }
};

TEST_F(ObjectWindowsTest, ThumbWheelAndBarCodesScrollAHundredThousandRows) {
  TextWindow* w = open(path("rows.txt"));
  TSubWindow* pane = w->pane();
  pane->resize(200, 160);
  pane->setScrollBarsShown(false, true);
  pane->setScroller(std::make_unique<RowScroller>(pane, 100000));
  TSubScroller& s = *pane->scroller();
  // The ranges are set before the pages are recomputed, so that the bar's scale is checked against
  // the full row count.
  s.setRanges(0, 100000);
  s.recomputePages();
  // One bar unit stands for 4 rows, so 100000 rows give a bar maximum of 25000.
  EXPECT_EQ(s.scaleY(), 4);
  EXPECT_EQ(pane->verticalBar()->maximum(), 25000);
  // A page is (160 + 1) / 16 = 10 rows in whole numbers, less one: 9.
  EXPECT_EQ(s.pageY(), (160 + 1) / 16 - 1);

  QScrollBar* bar = pane->verticalBar();
  // Holding the slider down makes the move a thumb drag; bar position 25000 times 4 is row 100000.
  bar->setSliderDown(true);
  bar->setSliderPosition(25000);
  bar->setSliderDown(false);
  EXPECT_EQ(s.posY(), 100000);

  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(s.posY(), 0);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // One line and one page make row 1 + 9 = 10. A single row is less than one bar unit, so the
  // exact position has to be kept by the scroller and not by the bar.
  EXPECT_EQ(s.posY(), 1 + s.pageY());
  s.syncScrollBars();
  // Row 10 divided by 4 shows as bar value 2, the remainder being dropped.
  EXPECT_EQ(bar->value(), (1 + s.pageY()) / 4);

  // Two notches back (a turn towards the user) scroll two rows down.
  QWheelEvent wheel(QPointF(10, 10), pane->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pane, &wheel);
  // A notch is 120, so -240 adds two rows: 10 + 2 = 12. Counting from the bar's rounded value, 2 *
  // 4 = 8, would give 10 instead.
  EXPECT_EQ(s.posY(), 3 + s.pageY());
}

}  // namespace
}  // namespace tamrix::gui
