// The spool window offscreen with real events: only members in view have
// live panes, zoom, a very tall member scrolled to its end, mouse resizing,
// the popups by what lies under the click, a double click on a name line,
// the tree pane's moves, and drops from the workfile window. A picture of a
// spool with its tree, a table, a text and a nested spool is kept for
// people to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/look/program_fonts.h"
#include "gui/look/shared_resources.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/menus/menu_table.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/window_collection.h"
#include "lang/command/command_processor.h"
#include "objects/button_bar_binding.h"
#include "objects/object_list.h"
#include "output/spool/spool_dialogs.h"
#include "output/spool/spool_object.h"
#include "output/spool/spool_paste.h"
#include "output/spool/ui/spool_tree.h"
#include "output/spool/ui/spool_window.h"
#include "output/text/ui/edit_client.h"
#include "output/table/dense_sheet.h"
#include "output/table/table_options.h"
#include "output/table/ui/table_options_sheet.h"
#include "output/table/ui/table_window.h"
#include "output/text/text_object.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/text_window.h"
#include "platform/testing/test_support.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix::resources {
// Declared by hand, so name, namespace and type must agree with the definition or the program does
// not link.
extern const char kViewMenusText[];
}  // namespace tamrix::resources

namespace tamrix {
namespace {

// The event goes straight to the widget and its handler has run when this returns. The position is
// in the widget's own coordinates, and the held buttons are those down after the event: Left for a
// press or a drag, none for a release. Nothing is added, so a caller that needs a press before a
// move must send both.
void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// Lists the spool's own level in its order; the members of a child spool are not entered. The
// names are copied, so the list outlives later moves.
std::vector<std::string> memberNames(const SpoolViewObject& s) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < s.memberCount(); ++i) out.emplace_back(s.member(i)->name());
  return out;
}

// Gives each test a fresh undated workfile, a shown MDI area that stands for the program's frame,
// and a user interface answered by script. The helpers below build spools in the active page and
// open their windows in that area.
class SpoolWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static local is initialised once per process, so the engine is installed by the first test
    // alone, while the steps after it run for each test.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installObjectWindowServices();
    installSpoolWindows();
    // The services belong to this fixture object, so the former pointer is kept and put back in
    // TearDown before the object is destroyed.
    previous_ = installObjectViewServices(&services_);
    area_.resize(1000, 800);
    // Shown, so that the windows get their resize events as on a desktop.
    area_.show();
    gui::FrameState& frame = gui::frameState();
    // Everything is set back first and then given fixed measures, so that layouts do not depend on
    // the desktop or on a test before. The client size repeats that of the area above.
    frame = gui::FrameState{};
    frame.mdiArea = &area_;
    frame.metrics.captionHeight = 18;
    frame.metrics.frameDigitWidth = 7;
    frame.metrics.tableCharWidth = 7;
    frame.metrics.verticalScrollBarWidth = 17;
    frame.metrics.frameClient = {1000, 800};
  }
  void TearDown() override {
    // Works on a copy, so that closing a window may change the list of open windows without
    // disturbing the loop.
    const std::vector<gui::TBaseWindow*> open(gui::openWindows().begin(), gui::openWindows().end());
    for (gui::TBaseWindow* w : open) w->closeWindow();
    // Objects given to deleteLater wait for an event loop, and none runs here. Sending the
    // deferred deletes by hand destroys the closed windows while the area and the services they
    // use still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)installObjectViewServices(previous_);
    gui::frameState() = gui::FrameState{};
    // The extract test sets this flag and may leave early through a failed ASSERT; reset here, it
    // does not reach the next test.
    commandProcessorState().programRunning = false;
    threadErrorClear();
    // Whatever the scripted interface lists as unexpected fails the test, even when each check in
    // its body held.
    for (const ui::ShownMessage& m : ui_->unexpectedMessages()) ADD_FAILURE() << m.style << ": " << m.text;
  }
  // Objects named into the page as their declarations name them.
  TextObject* text(const char* name, std::initializer_list<const char*> lines) {
    // Once named, the object is in the active page and findObject gives it back. Callers use the
    // pointer but do not delete it; the paste test, which does want it gone, takes it out of the
    // page first.
    auto* t = new TextObject();
    for (const char* line : lines) t->appendLine(vstring(line), true, false);
    EXPECT_TRUE(t->assignName(vstring(name), true, true));
    return t;
  }
  // Members go in as copies. One text may therefore be listed twice, as in {tx, tx}, and a test
  // that looks at a member must ask the spool for it, because the pointer passed in is still the
  // page's object.
  SpoolViewObject* makeSpool(const char* name, std::initializer_list<nobject*> members) {
    SpoolViewObject* s = SpoolViewObject::constructNamed(vstring(name), true);
    EXPECT_NE(s, nullptr);
    for (nobject* m : members) append(*s, *m);
    return s;
  }
  // Spool SP with the tree on: the text TA and the child spool INNER
  // holding the text TX.
  SpoolViewObject* spoolWithChild(SpoolViewObject*& inner) {
    // Here the objects themselves are appended, not copies, so INNER stays reachable through the
    // reference handed back: tests compare it with displayedSpool(). TA ends at index 0 and INNER
    // at 1, and INNER is filled before it goes in.
    auto* t = new TextObject();
    t->appendLine(vstring("line"), true, false);
    t->copyNameIntoHeader("TA");
    auto* x = new TextObject();
    x->appendLine(vstring("inside"), true, false);
    x->copyNameIntoHeader("TX");
    SpoolViewObject* sp = makeSpool("SP", {});
    EXPECT_TRUE(sp->appendObject(t, -1, -1, true, false, nullptr));
    inner = SpoolViewObject::constructNamed(vstring("INNER"), false);
    EXPECT_TRUE(inner->appendObject(x, -1, -1, true, false, nullptr));
    EXPECT_TRUE(sp->appendObject(inner, -1, 1.0, true, false, nullptr));
    sp->setOptions(sp->options() | spooloption::kTree);
    return sp;
  }
  // APPEND's copy of an object.
  static void append(SpoolViewObject& s, nobject& o) {
    // ASSERT needs a function that returns nothing. A failure leaves only this helper, and the
    // calling test carries on with a member less.
    ASSERT_TRUE(s.appendObject(SpoolViewObject::copyOutputObject(o), -1, -1, true, true, nullptr));
  }
  // A child spool of its own members, appended as APPEND of a spool does.
  static SpoolViewObject* child(SpoolViewObject& parent, const char* name,
                                std::initializer_list<nobject*> members) {
    // The members are copied into the child, but the child itself becomes the parent's member, so
    // the pointer returned is the live one.
    SpoolViewObject* c = SpoolViewObject::constructNamed(vstring(name), false);
    for (nobject* m : members) append(*c, *m);
    EXPECT_TRUE(parent.appendObject(c, -1, 1.0, true, false, nullptr));
    return c;
  }
  SpoolViewObject* spool(const char* name) {
    // The cast turns an object of another kind into null as well, so open() can report both cases
    // in the same way.
    return dynamic_cast<SpoolViewObject*>(activePage()->findObject(vstring(name), 0, false));
  }
  // Opens the spool's window at a size; its pane, or null.
  SpoolSubWin* open(const char* name, int32_t width = 700, int32_t height = 500) {
    // The size is that of the MDI subwindow with its frame, so the pane is smaller than the
    // numbers given. The events are processed before returning, so that the resize has reached the
    // pane when a test reads the placements. Null comes back when the spool or its window is not
    // there.
    SpoolViewObject* s = spool(name);
    if (s == nullptr) return nullptr;
    auto* window = dynamic_cast<SpoolWindow*>(gui::showObjectWindow(*s, nullptr, true, true));
    if (window == nullptr || window->subWindow() == nullptr) return nullptr;
    window->subWindow()->resize(width, height);
    QApplication::processEvents();
    return window->spoolPane();
  }

  // Members are built in this order and destroyed in reverse: the area goes first, then the
  // services and the workfile, then the scripted interface and the settings. That is why TearDown
  // has to close the windows itself and cannot leave them to the destructors.
  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
  testing::CreatedWorkfile wf_{"u 10", "UNDATED"};
  gui::WindowViewServices services_;
  ObjectViewServices* previous_ = nullptr;
  QMdiArea area_;
};

TEST_F(SpoolWindows, AnEmptySpoolPaintsNothingAndHasNoRange) {
  (void)makeSpool("S", {});
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->paneKind(), gui::PaneKind::Spool);
  EXPECT_EQ(pane->livePaneCount(), 0);
  EXPECT_EQ(pane->model().rangeY(), 0);
  EXPECT_EQ(pane->model().rangeX(), 0);
  // Grabbing renders the pane into a pixmap, which runs the paint code with no member to draw.
  EXPECT_FALSE(pane->grab().isNull());
  auto* window = dynamic_cast<SpoolWindow*>(pane->owner());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->procMenuNumber(), 112);
}

// Panes exist for the members in view and for no others, so a long spool costs as many widgets as
// fit the window. The model marks such members alive, and the pane must agree with it after each
// layout.
TEST_F(SpoolWindows, OfTwoHundredMembersOnlyThoseInViewHavePanes) {
  TextObject* tx = text("TX", {"first line", "second line"});
  SpoolViewObject* sp = makeSpool("S", {});
  for (int32_t i = 0; i < 200; ++i) append(*sp, *tx);
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  SpoolViewObject& s = pane->spool();
  ASSERT_EQ(s.memberCount(), 200);
  // Compares both ways for each placement: an alive member without a pane fails, and so does a
  // pane left on one that is not alive. The bounds rule out an empty view and a view that keeps
  // panes far beyond what 500 pixels can show.
  const auto check = [&] {
    int32_t alive = 0;
    for (const SpoolMemberPlace& p : pane->model().placements()) {
      EXPECT_EQ(pane->memberPane(s.member(p.index)) != nullptr, p.alive) << "member " << p.index;
      alive += p.alive ? 1 : 0;
    }
    EXPECT_EQ(pane->livePaneCount(), alive);
    EXPECT_GT(alive, 0);
    EXPECT_LT(alive, 30);
  };
  check();
  // Setting the position moves the model alone; relayout is what makes the panes coming into view
  // and destroys those going out.
  pane->model().setPosition(0, pane->model().rangeY());
  pane->relayout();
  check();
  EXPECT_EQ(pane->memberPane(s.member(0)), nullptr) << "scrolled out: destroyed";
  ASSERT_NE(pane->memberPane(s.member(199)), nullptr);
  // With this attribute Qt passes the mouse to the spool pane below, and so a click on a member
  // can select it, drag its edge or open the popup there.
  EXPECT_TRUE(pane->memberPane(s.member(199))->testAttribute(Qt::WA_TransparentForMouseEvents))
      << "embedded views are display-only";
}

// Covers the limits of the zoom and what a zoom does to the scroll position, which has to grow
// with the page so that the same content stays in view.
TEST_F(SpoolWindows, ZoomRefusalsAndDoubling) {
  TextObject* tx = text("TX", {std::string(120, 'w').c_str()});
  SpoolViewObject* sp = makeSpool("S", {});
  for (int32_t i = 0; i < 30; ++i) append(*sp, *tx);
  SpoolSubWin* pane = open("S", 120, 300);
  ASSERT_GT(pane->model().rangeX(), 20);
  ASSERT_NE(pane, nullptr);
  pane->model().setPosition(10, 300);
  pane->relayout();
  // One factor is too small and one too large. Both give 0, and the zoom stays at 1.0.
  EXPECT_EQ(pane->setZoom(0.05), 0);
  EXPECT_EQ(pane->setZoom(12), 0);
  EXPECT_DOUBLE_EQ(pane->zoomX(), 1.0);
  ASSERT_EQ(pane->setZoom(2), 1);
  EXPECT_DOUBLE_EQ(pane->zoomY(), 2.0);
  // The position follows the factor: 10 becomes 20 and 300 becomes 600.
  EXPECT_EQ(pane->model().scrollX(), 20);
  EXPECT_EQ(pane->model().scrollY(), 600);
  // A wheel notch down scrolls two ten-pixel lines.
  QWheelEvent wheel(QPointF(10, 10), pane->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pane, &wheel);
  // The line of the wheel is not zoomed: 600 + 2 * 10 gives 620, where doubled lines would give
  // 640.
  EXPECT_EQ(pane->model().scrollY(), 620);
}

// A pane put at its true place would start some 40000 pixels above the window. The model holds
// back part of that as contentShift, the member scrolls this part inside itself, and the pane's
// own y stays above -32000.
TEST_F(SpoolWindows, AMemberFortyThousandPixelsTallShowsItsEnd) {
  TextObject* tx = text("TX", {});
  for (int32_t i = 0; i < 3200; ++i) tx->appendLine(vstring("line"), true, false);
  (void)makeSpool("S", {tx});
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  SpoolViewObject& s = pane->spool();
  ASSERT_GT(s.memberHeight(0, -1), 40000);
  pane->model().setPosition(0, pane->model().rangeY());
  pane->relayout();
  gui::TSubWindow* member = pane->memberPane(s.member(0));
  ASSERT_NE(member, nullptr);
  // Taken by value after relayout, since placements describe the layout of the moment.
  const SpoolMemberPlace p = pane->model().placements()[0];
  EXPECT_GE(p.contentShift, 32000);
  EXPECT_GE(member->y(), -32000);
  EXPECT_GT(member->y() + member->height(), 0) << "the end of the text is in view";
  // The editor scrolls by lines: the pane starts the rest of a line higher.
  auto* textPane = dynamic_cast<TTextSubWindow*>(member);
  ASSERT_NE(textPane, nullptr);
  // The shift is rarely a whole number of lines. With a line of 13 pixels and a shift of 32005,
  // 2461 whole lines make 31993, and the 12 pixels left over move the pane up. It is 12 pixels
  // taller too, so its lower end stays at the end of the placement.
  const int32_t line = textPane->editor().fontMetrics().lineSpacing();
  const int32_t firstLine = textPane->editor().verticalScrollBar()->value();
  EXPECT_GT(firstLine, 0) << "the text shows its lower part";
  EXPECT_LE(firstLine * line, p.contentShift);
  EXPECT_EQ(member->y(), p.top - (p.contentShift - firstLine * line));
  EXPECT_EQ(member->y() + member->height(), p.top + p.height);

  // A table scrolls by whole rows: its pane starts the rest of a row higher.
  auto* sheet = new DenseSheet;
  // One column and 3000 rows; enterText below takes the column before the row.
  sheet->constructSized(1, 3000, 80, true);
  for (int32_t r = 0; r < 3000; ++r) sheet->enterText(0, r, vstring(std::to_string(r).c_str()));
  ASSERT_TRUE(sheet->assignName(vstring("BIG"), true, true));
  (void)makeSpool("ST", {sheet});
  SpoolSubWin* tablePane = open("ST");
  ASSERT_NE(tablePane, nullptr);
  SpoolViewObject& st = tablePane->spool();
  ASSERT_GT(st.memberHeight(0, -1), 40000);
  tablePane->model().setPosition(0, tablePane->model().rangeY());
  tablePane->relayout();
  auto* table = dynamic_cast<gui::TTableSubWindow*>(tablePane->memberPane(st.member(0)));
  ASSERT_NE(table, nullptr);
  const SpoolMemberPlace tp = tablePane->model().placements()[0];
  ASSERT_GE(tp.contentShift, 32000);
  // Rows are asked for their tops instead of being multiplied by one height. With tops every 15
  // pixels and a shift of 32005, row 2133 starts at 31995 and the next at 32010, so 2133 is the
  // first in view and the pane starts 10 pixels higher.
  const auto& g = table->cellArea()->state().geometry();
  const int32_t first = g.verticalPosition();
  EXPECT_LE(g.rowTop(first), tp.contentShift);
  EXPECT_GT(g.rowTop(first + 1), tp.contentShift) << "the row at the shift is the first in view";
  EXPECT_EQ(table->y(), tp.top - (tp.contentShift - g.rowTop(first)));
  EXPECT_EQ(table->y() + table->height(), tp.top + tp.height)
      << "the table's end stays where the page has it";
}

TEST_F(SpoolWindows, MouseResizingAndTheRightClickPopups) {
  TextObject* tx = text("TX", {"some text", "more"});
  (void)makeSpool("S", {tx, tx});
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  SpoolViewObject& s = pane->spool();
  const SpoolMemberPlace first = pane->model().placements()[0];
  // The right edge at half height is what the mouse takes hold of for a resize of the width.
  const QPoint edge(first.left + first.width, first.top + first.height / 2);
  sendMouse(pane, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(pane->cursor().shape(), Qt::SizeHorCursor);
  // The pointer goes 30 pixels past the left edge, which would make the width negative; the lower
  // bound of ten pixels must hold for the spool's stored width and for the live pane alike.
  sendMouse(pane, QEvent::MouseMove, QPoint(first.left - 30, edge.y()), Qt::NoButton, Qt::LeftButton);
  sendMouse(pane, QEvent::MouseButtonRelease, QPoint(first.left - 30, edge.y()), Qt::LeftButton,
            Qt::NoButton);
  EXPECT_EQ(s.memberWidth(0, -1), 10) << "no narrower than ten pixels";
  ASSERT_NE(pane->memberPane(s.member(0)), nullptr);
  EXPECT_EQ(pane->memberPane(s.member(0))->width(), 10);

  // Empty space: the selection goes, and the right click asks for popup 117.
  (void)s.selectMember(1, true);
  // Far to the right of both short texts and close to the top, so the point lies on no member.
  const QPoint empty(680, 5);
  sendMouse(pane, QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
  sendMouse(pane, QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(s.selectedIndex(), -1);
  sendMouse(pane, QEvent::MouseButtonPress, empty, Qt::RightButton, Qt::RightButton);
  sendMouse(pane, QEvent::MouseButtonRelease, empty, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(pane->lastPopup(), spoolcmd::kEmptyPopup);
  // Read again after the drag, because a narrower first member may have moved the second.
  const SpoolMemberPlace second = pane->model().placements()[1];
  const QPoint onSecond(second.left + 2, second.top + 2);
  // The release alone is enough: it selects the member under the pointer and picks the popup, both
  // read below.
  sendMouse(pane, QEvent::MouseButtonRelease, onSecond, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(pane->lastPopup(), spoolcmd::kMemberPopup);
  EXPECT_EQ(s.selectedIndex(), 1);
  QApplication::processEvents();
  // The popups opened by the right clicks are windows of their own. They are closed here so that
  // none stays open into the next test.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QMenu")) w->close();
  }
}

TEST_F(SpoolWindows, NoResizeInAFixedSpool) {
  TextObject* tx = text("TX", {"some text"});
  (void)makeSpool("S", {tx, tx});
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  SpoolViewObject& s = pane->spool();
  const SpoolMemberPlace first = pane->model().placements()[0];
  // The edge is taken from the layout before the option is set, so the mouse goes to a place where
  // the same gesture resizes a spool that is not fixed.
  s.setOptions(s.options() | spooloption::kFixed);
  pane->rebuild();
  const int32_t w = s.memberWidth(0, -1);
  const QPoint edge(first.left + first.width, first.top + first.height / 2);
  sendMouse(pane, QEvent::MouseMove, edge, Qt::NoButton, Qt::NoButton);
  EXPECT_NE(pane->cursor().shape(), Qt::SizeHorCursor) << "no resize cursor";
  sendMouse(pane, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
  // Dragged outwards, where the lower bound of ten pixels plays no part: an unchanged width can
  // only mean that the drag was refused.
  sendMouse(pane, QEvent::MouseMove, QPoint(edge.x() + 50, edge.y()), Qt::NoButton, Qt::LeftButton);
  sendMouse(pane, QEvent::MouseButtonRelease, QPoint(edge.x() + 50, edge.y()), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(s.memberWidth(0, -1), w);
}

// The font command of the page's popup opens the font dialog on the names
// font; the spool takes the size and the labels grow with it.
TEST_F(SpoolWindows, TheNamesFontComesFromTheFontDialog) {
  // Installs the options sheet behind the font command; the scripted window below, with its size
  // item, is the one it brings up.
  installTableOptionsSheet();
  TextObject* tx = text("TX", {"some text"});
  SpoolViewObject* sp = makeSpool("S", {tx, tx});
  sp->setOptions(sp->options() | spooloption::kTitles);
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  SpoolViewObject& s = pane->spool();
  const std::string face(s.namesFont().faceName());
  // Two name lines lie above the second member's top, so a taller font has to push it down.
  const int32_t secondTop = pane->model().placements()[1].top;
  gui::ScriptedDialogs script;
  script.expect({tableoptions::kFontCaption, {{tableoptions::kSize, "20"}}, 1});
  // The command of the page's popup (117), where the pane's popups send it.
  (void)gui::registerMenuResource(resources::kViewMenusText);
  // Makes sure that the popup really offers the command before it is sent, so the test does not
  // pass on a command the user could not reach.
  const gui::MenuItem* popup = gui::mainSubMenu(spoolcmd::kEmptyPopup);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(std::any_of(popup->items.begin(), popup->items.end(),
                          [](const gui::MenuItem& i) { return i.command == gui::menucommand::kFont; }));
  pane->menuCommandTarget(spoolcmd::kEmptyPopup)->onCommand(gui::menucommand::kFont);
  EXPECT_TRUE(script.unexpected().empty());
  // Nothing pending means that the font window did open and was answered; no unexpected window
  // means that it was the only one.
  EXPECT_EQ(script.pending(), 0u);
  EXPECT_EQ(s.namesFont().height, 20);
  EXPECT_EQ(std::string(s.namesFont().faceName()), face);
  EXPECT_GT(pane->model().placements()[1].top, secondTop) << "the name lines are taller";
}

// While a table member is edited, the frame's font command is the table's:
// its font dialog gives the whole table the font, the names font stays.
TEST_F(SpoolWindows, TheFontCommandOfAnEditedTableIsTheTables) {
  auto* t1 = new DenseSheet;
  t1->constructSized(2, 3, 80, true);
  ASSERT_TRUE(t1->assignName(vstring("T1"), true, true));
  SpoolViewObject* sp = makeSpool("S", {t1});
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  (void)sp->selectMember(0, true);
  pane->editSelected();
  ASSERT_TRUE(sp->inEditMode());
  // The member is a copy, so its font is read through the spool. The object t1 in the page is left
  // out of this and would show nothing.
  auto* member = dynamic_cast<Table*>(sp->member(0));
  ASSERT_NE(member, nullptr);
  const int16_t namesHeight = sp->namesFont().height;
  const FontDialog previous = installFontDialog([](TableFont& font, int64_t& /*colour*/) {
    font.height = 22;
    return true;
  });
  pane->owner()->onCommand(gui::menucommand::kFont);
  (void)installFontDialog(previous);
  // The last column and row of the 2 by 3 sheet. No cell was selected, so finding the height here
  // shows that the font went to the table as a whole.
  EXPECT_EQ(member->cellFont(1, 2).height, 22);
  EXPECT_EQ(sp->namesFont().height, namesHeight);
}

TEST_F(SpoolWindows, ADoubleClickBeyondTheLabelTextRenames) {
  TextObject* tx = text("TX", {"some text"});
  SpoolViewObject* sp = makeSpool("S", {tx, tx});
  sp->setOptions(sp->options() | spooloption::kTitles);
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  SpoolViewObject& s = pane->spool();
  const int32_t line = s.namesLineHeightAtZoom();
  const SpoolMemberPlace second = pane->model().placements()[1];
  // The label line runs across the pane, not just under its text: x 650 is well past the short
  // name, and half a line above the member's top is the middle of the name line.
  const QPoint far(650, second.top - line / 2);
  ASSERT_EQ(pane->model().hitLabel(far.x(), far.y()).part, 1);
  ui::DialogValues answer;
  answer.setText(spooldlg::kName, "renamed");
  // The answer has to be ready before the double click, since the dialog runs inside that event
  // and has ended when sendMouse returns.
  ui_->expectDialog(spooldlg::kNameTemplate, ui::kAnswerOk, answer);
  sendMouse(pane, QEvent::MouseButtonDblClick, far, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
  EXPECT_EQ(std::string(s.member(1)->name()), "RENAMED");
}

// The Name button names the member selected in the tree, not the spool.
TEST_F(SpoolWindows, NameNamesTheSelectedMember) {
  TextObject* tx = text("TX", {"some text"});
  SpoolViewObject* sp = makeSpool("S", {tx, tx});
  sp->setOptions(sp->options() | spooloption::kTree);
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->tree(), nullptr);
  // The selection is given as index, member and owning spool. The owner is needed because an item
  // of a child spool has an index in that child.
  pane->tree()->select({1, sp->member(1), sp});
  ui::DialogValues answer;
  answer.setText(spooldlg::kName, "renamed");
  ui_->expectDialog(spooldlg::kNameTemplate, ui::kAnswerOk, answer);
  auto* window = dynamic_cast<SpoolWindow*>(sp->window());
  ASSERT_NE(window, nullptr);
  // Sent to the window, as its button does, so the way from the frame to the tree's current item
  // is covered as well.
  window->onCommand(gui::menucommand::kName);
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
  EXPECT_EQ(std::string(sp->member(1)->name()), "RENAMED");
  EXPECT_EQ(std::string(sp->name()), "S") << "the spool keeps its name";
  EXPECT_NE(pane->tree()->itemOf(sp->member(1)), nullptr);
  // The tree shows the name as it was typed, while name() gives it in capitals.
  EXPECT_EQ(pane->tree()->itemOf(sp->member(1))->text(0).toStdString(), "renamed") << "the tree shows the new name";
}

// A click on a member in the tree scrolls the output pane to it.
TEST_F(SpoolWindows, AClickInTheTreeScrollsThePaneToTheMember) {
  TextObject* tx = text("TX", {"one", "two", "three", "four", "five"});
  SpoolViewObject* sp = makeSpool("S", {});
  for (int32_t i = 0; i < 30; ++i) append(*sp, *tx);
  sp->setOptions(sp->options() | spooloption::kTree);
  SpoolSubWin* pane = open("S", 700, 300);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->tree(), nullptr);
  QTreeWidget& tree = pane->tree()->control();
  QTreeWidgetItem* item = pane->tree()->itemOf(sp->member(6));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(pane->model().scrollY(), 0);
  // visualItemRect is in the viewport's coordinates, so the click goes to the viewport and not to
  // the tree widget around it.
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
  QApplication::processEvents();
  const SpoolMemberPlace place = pane->model().placements()[6];
  EXPECT_GT(pane->model().scrollY(), 0) << "the pane scrolled";
  // Placements are the pane's own coordinates: the member now stands at its top.
  EXPECT_GE(place.top, 0);
  EXPECT_LE(place.top, 40) << "to the member clicked";
}

// Rows start as TA 0, TB 1, INNER 2 and TC 3. The upper half of an item means before it, the lower
// half of a child spool means into it. Dragging row 3 to the upper half of row 1 thus gives TA,
// TC, TB, INNER.
TEST_F(SpoolWindows, TreeDropsMoveMembersOrAreRefused) {
  struct Case {
    const char* what;
    int32_t dragged;  // top-level row
    int32_t target;   // top-level row
    bool lowerHalf;
    int32_t answer;                  // to "Are you sure you would like to move item ...?"
    std::vector<std::string> order;  // top-level names after
    std::vector<std::string> inner;  // the child spool's names after
  };
  constexpr int32_t yes = ui::kAnswerYes;
  const Case cases[] = {
      {"upper half: before the item", 3, 1, false, yes, {"TA", "TC", "TB", "INNER"}, {"TX"}},
      {"the first item: first", 2, 0, false, yes, {"INNER", "TA", "TB", "TC"}, {"TX"}},
      {"upper half of a child spool: before it", 0, 2, false, yes, {"TB", "TA", "INNER", "TC"}, {"TX"}},
      {"lower half of a child spool: appended into it", 0, 2, true, yes, {"TB", "INNER", "TC"}, {"TX", "TA"}},
      {"the user says no", 3, 1, false, ui::kAnswerNo, {"TA", "TB", "INNER", "TC"}, {"TX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Members of the spool's own, named as APPEND names them.
    const auto member = [](const char* name, const char* line) {
      auto* t = new TextObject();
      t->appendLine(vstring(line), true, false);
      t->copyNameIntoHeader(name);
      return t;
    };
    // The difference of the two addresses is the index of the case. It makes each name different,
    // because the spools of earlier cases are still in the page.
    const std::string spoolName = "TREESP" + std::to_string(&c - cases);
    SpoolViewObject* sp = makeSpool(spoolName.c_str(), {});
    ASSERT_TRUE(sp->appendObject(member("TA", "aa"), -1, -1, true, false, nullptr));
    ASSERT_TRUE(sp->appendObject(member("TB", "bb"), -1, -1, true, false, nullptr));
    // INNER is appended as it is, so this pointer can be used to read its members after the drop.
    SpoolViewObject* inner = SpoolViewObject::constructNamed(vstring("INNER"), false);
    ASSERT_TRUE(inner->appendObject(member("TX", "xx"), -1, -1, true, false, nullptr));
    ASSERT_TRUE(sp->appendObject(inner, -1, 1.0, true, false, nullptr));
    ASSERT_TRUE(sp->appendObject(member("TC", "cc"), -1, -1, true, false, nullptr));
    sp->setOptions(sp->options() | spooloption::kTree);
    SpoolSubWin* pane = open(spoolName.c_str(), 800, 500);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->tree(), nullptr) << "the tree flag asks for the tree";
    SpoolTreeCtrl& tree = pane->tree()->control();
    ASSERT_EQ(tree.topLevelItemCount(), 4);
    QTreeWidgetItem* from = tree.topLevelItem(c.dragged);
    QTreeWidgetItem* to = tree.topLevelItem(c.target);
    // The dragged name and both rectangles are read before the drop, because the tree may build
    // its items anew and the two item pointers are then no longer good.
    const std::string draggedName = from->text(0).toUpper().toStdString();
    const QRect fromRect = tree.visualItemRect(from);
    const QRect toRect = tree.visualItemRect(to);
    const QPoint start = fromRect.center();
    // One pixel inside the upper or lower edge of the target, clearly on one side of its middle.
    const QPoint end(toRect.center().x(), c.lowerHalf ? toRect.bottom() - 1 : toRect.top() + 1);
    QWidget* port = tree.viewport();
    // The question is put while the release is being handled, so its answer is lined up before the
    // first mouse event.
    ui_->expectMessage("MSG_QUESTION_YN", c.answer);
    sendMouse(port, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // A press becomes a drag only when the pointer has gone further than the start distance. This
    // move passes it, the next one goes to the target.
    sendMouse(port, QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 2), Qt::NoButton,
              Qt::LeftButton);
    sendMouse(port, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    sendMouse(port, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    SpoolViewObject& s = pane->spool();
    EXPECT_EQ(memberNames(s), c.order);
    EXPECT_EQ(memberNames(*inner), c.inner);
    EXPECT_EQ(ui_->pendingAnswers(), 0u) << "the move asked first";
    if (c.answer == yes) {
      // The moved member is selected where it landed.
      SpoolViewObject* landed = c.lowerHalf ? inner : &s;
      ASSERT_GE(landed->selectedIndex(), 0);
      EXPECT_EQ(std::string(landed->member(landed->selectedIndex())->name()), draggedName);
    }
    // The tree shows what the spool holds.
    ASSERT_EQ(tree.topLevelItemCount(), static_cast<int>(c.order.size()));
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
      EXPECT_EQ(tree.topLevelItem(i)->text(0).toUpper().toStdString(), c.order[static_cast<size_t>(i)]);
    }
    // Each case has its own window.
    pane->owner()->closeWindow();
    // Destroys the window and its tree now, so that the next case does not meet them.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// First the pictures of members below a hidden child spool, then a drag in the tree while the
// spool is in edit mode, which has to end in a message and no change.
TEST_F(SpoolWindows, ATreeMoveRefusedWhileEditingAndClosedPicturesInAHiddenChild) {
  TextObject* a = text("TA", {"aa"});
  TextObject* x = text("TX", {"xx"});
  SpoolViewObject* sp = makeSpool("TREESP", {a});
  (void)child(*sp, "INNER", {x});
  sp->setOptions(sp->options() | spooloption::kTree);
  SpoolSubWin* pane = open("TREESP", 800, 500);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->tree(), nullptr);
  SpoolViewObject& s = pane->spool();
  SpoolTreeCtrl& tree = pane->tree()->control();
  auto* child = dynamic_cast<SpoolViewObject*>(s.member(1));
  ASSERT_NE(child, nullptr);
  s.setMemberShown(1, false);
  pane->rebuild();
  QTreeWidgetItem* inner = tree.topLevelItem(1);
  ASSERT_EQ(inner->childCount(), 1);
  EXPECT_EQ(inner->data(0, SpoolTreeCtrl::kImageRole).toInt(), SpoolTreeCtrl::imageIndex(18, false));
  // The text's own flag still says shown. Its closed picture must therefore come from the hidden
  // spool around it, not from the flag alone.
  EXPECT_TRUE(child->entry(0)->shown);
  EXPECT_EQ(inner->child(0)->data(0, SpoolTreeCtrl::kImageRole).toInt(), SpoolTreeCtrl::imageIndex(6, false))
      << "closed inside a hidden child spool";
  EXPECT_EQ(tree.topLevelItem(0)->data(0, SpoolTreeCtrl::kImageRole).toInt(),
            SpoolTreeCtrl::imageIndex(6, true));

  (void)s.selectMember(0, true);
  s.setEditMode(true);
  pane->rebuild();
  QWidget* port = tree.viewport();
  // Looked up after the rebuild, because the items and their places may be new.
  const QPoint start = tree.visualItemRect(tree.topLevelItem(0)).center();
  sendMouse(port, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  sendMouse(port, QEvent::MouseMove, start + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
  sendMouse(port, QEvent::MouseButtonRelease, start + QPoint(0, 40), Qt::LeftButton, Qt::NoButton);
  // No question is scripted for this drag: it is turned down with a message before it comes to a
  // move.
  EXPECT_EQ(memberNames(s), (std::vector<std::string>{"TA", "INNER"}));
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("All tree modification features are disabled"),
            std::string::npos);
}

// The tree shows the program's list-window font, and takes a new one when
// the program's fonts change; a closed window's pane is no longer told.
TEST_F(SpoolWindows, TheTreeFollowsTheProgramsFont) {
  globalSettings().workfileFont.heightPoints = 9;
  globalSettings().workfileFont.weight = 400;
  SpoolViewObject* sp = makeSpool("SP", {text("A", {"aa"}), text("B", {"bb"})});
  sp->setOptions(sp->options() | spooloption::kTree);
  SpoolSubWin* pane = open("SP", 800, 500);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->tree(), nullptr);
  SpoolTreeCtrl& tree = pane->tree()->control();
  ASSERT_GE(tree.topLevelItemCount(), 1);
  // A point is 1/72 inch, so 9 * 96 / 72 = 12 pixels; the 24 points further down give 32 in the
  // same way.
  EXPECT_EQ(tree.font().pixelSize(), 12) << "9 points at 96 dots per inch";
  EXPECT_FALSE(tree.font().bold());
  const int rowBefore = tree.visualItemRect(tree.topLevelItem(0)).height();

  globalSettings().workfileFont.heightPoints = 24;
  globalSettings().workfileFont.weight = 700;
  // Changing the settings alone tells nobody. This call passes the news to the panes that listen,
  // and the height of the rows follows once events have run.
  gui::programFontsChanged();
  QApplication::processEvents();
  EXPECT_EQ(tree.font().pixelSize(), 32) << "24 points at 96 dots per inch";
  EXPECT_TRUE(tree.font().bold());
  EXPECT_GT(tree.visualItemRect(tree.topLevelItem(0)).height(), rowBefore) << "the rows are measured again";

  const std::vector<gui::TBaseWindow*> open(gui::openWindows().begin(), gui::openWindows().end());
  for (gui::TBaseWindow* w : open) w->closeWindow();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Nothing is checked after this call. The test holds when it returns without reaching the tree
  // destroyed just above, so a pane has to sign off when it goes.
  gui::programFontsChanged();
}

TEST_F(SpoolWindows, TheSplitterKeepsFiftyTwoPixels) {
  TextObject* a = text("A", {"aa"});
  SpoolViewObject* sp = makeSpool("SP", {a});
  sp->setOptions(sp->options() | spooloption::kTree);
  SpoolSubWin* pane = open("SP", 800, 500);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->tree(), nullptr);
  // The drag asks for 20 and stops at 52. The tree's width, the width stored in the spool and the
  // pane's left edge must all take the limited value, or the two panes would overlap or part.
  pane->tree()->dragSplitterTo(20);
  EXPECT_EQ(pane->tree()->width(), 52);
  EXPECT_EQ(pane->spool().treeWidth(), 52);
  EXPECT_EQ(pane->x(), 52) << "the pane starts beside the tree";
  pane->tree()->dragSplitterTo(200);
  EXPECT_EQ(pane->tree()->width(), 200);
  // The stored width has a lower bound of its own: 3 becomes 10, well under the 52 that the
  // splitter allows.
  pane->spool().setTreeWidth(3);
  EXPECT_EQ(pane->spool().treeWidth(), 10) << "the stored width is at least 10";
}

TEST_F(SpoolWindows, ADropFromTheWorkfileWindowAppendsCopies) {
  (void)text("TA", {"aa"});
  (void)text("TB", {"bb"});
  (void)makeSpool("SP", {});
  SpoolSubWin* pane = open("SP");
  ASSERT_NE(pane, nullptr);
  gui::TWFWindow* workfileWindow = gui::openWorkfileWindow(*wf_.book());
  ASSERT_NE(workfileWindow, nullptr);
  ASSERT_NE(workfileWindow->listPane(), nullptr);
  // The list is filled by hand in place of a real drag; the order put in here is the order
  // expected in the spool.
  objectList dragged;
  ASSERT_EQ(testing::runCommandLine("series x = 1"), 0);
  (void)dragged.append(activePage()->findObject(vstring("TA"), 0, false));
  (void)dragged.append(activePage()->findObject(vstring("X"), 0, false));
  (void)dragged.append(activePage()->findObject(vstring("TB"), 0, false));
  EXPECT_EQ(pane->dragOverObjects(nullptr, &dragged, 10, 10, false), gui::kDropNone)
      << "not from a workfile window";
  // The source is told by its address: the same list of objects is taken from the workfile
  // window's list pane and turned down from a null source.
  const void* source = workfileWindow->listPane();
  EXPECT_EQ(pane->dragOverObjects(source, &dragged, 10, 10, false), gui::kDropCopy);
  int32_t effect = gui::kDropNone;
  // The effect starts as none and is written by the drop, so the check after it shows that the
  // drop itself reported a copy.
  pane->dropObjects(source, &dragged, 10, 10, &effect, false);
  EXPECT_EQ(effect, gui::kDropCopy);
  SpoolViewObject& s = pane->spool();
  // The series x does not bring its own name: a spreadsheet made from it goes in, under an
  // untitled one. Its place between TA and TB is kept.
  EXPECT_EQ(memberNames(s), (std::vector<std::string>{"TA", "UNTITLED01", "TB"}));
  EXPECT_NE(s.member(0), activePage()->findObject(vstring("TA"), 0, false)) << "a copy";
  EXPECT_EQ(s.member(1)->typeCode(), 5) << "a series comes as its spreadsheet";
  (void)dragged.truncate(0);
}

TEST_F(SpoolWindows, APictureOfASpoolWithItsTree) {
  // The program's pictures, for the tree's icons.
  gui::SharedResources shared;
  ASSERT_TRUE(shared.build());
  auto* t1 = new DenseSheet;
  t1->constructSized(2, 3, 80, true);
  // The array is laid out by row and then column, while enterText takes the column first, hence
  // the swapped order in the loop.
  const char* cells[3][2] = {{"Variable", "Value"}, {"x", "1.5"}, {"y", "2.25"}};
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 2; ++c) t1->enterText(c, r, vstring(cells[r][c]));
  }
  ASSERT_TRUE(t1->assignName(vstring("T1"), true, true));
  TextObject* tx = text("TX", {"A text member of the spool.", "Its second line."});
  TextObject* note = text("NOTE", {"Inside the nested spool."});
  SpoolViewObject* sp = makeSpool("SP", {t1, tx});
  (void)child(*sp, "INNER", {note});
  sp->setOptions(sp->options() | spooloption::kTree | spooloption::kTitles);
  SpoolSubWin* pane = open("SP", 800, 520);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->tree(), nullptr);
  (void)pane->spool().selectMember(1, true);
  pane->rebuild();
  QApplication::processEvents();
  // The parent is grabbed and not the pane, because the tree stands beside the pane and would be
  // missing from the picture.
  QWidget* frame = pane->parentWidget();
  ASSERT_NE(frame, nullptr);
  const QImage picture = frame->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  // The environment can name a folder that keeps the picture; without it a fresh test folder is
  // used. The folder is created either way, as saving an image does not make one.
  const char* folder = std::getenv("TAMRIX_SCREENSHOT_DIR");
  const std::filesystem::path dir = folder != nullptr ? folder : testing::freshTestPath("pictures").string();
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(picture.save(QString::fromStdString((dir / "spool_window.png").string())));
  // Probes: the selection frame's blue band and a nested pane exist.
  int32_t blue = 0;
  for (int32_t y = 0; y < picture.height(); ++y) {
    // Counts pixels of exactly this blue. More than twenty of them show that the frame around the
    // selected text was painted.
    for (int32_t x = 0; x < picture.width(); ++x) blue += picture.pixel(x, y) == qRgb(64, 64, 255) ? 1 : 0;
  }
  EXPECT_GT(blue, 20);
  // INNER was appended last and is member 2. Its pane is again a spool pane, with a live pane of
  // its own for the one text inside.
  auto* nested = dynamic_cast<SpoolSubWin*>(pane->memberPane(pane->spool().member(2)));
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->livePaneCount(), 1);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Each command runs into a state that forbids it. It must show exactly one message at once, open
// no dialog and leave no error pending for a later command to stumble on.
TEST_F(SpoolWindows, CommandsRefusedWithTheirMessages) {
  struct Case {
    const char* what;
    int32_t command;
    bool onChild;       // the displayed spool is the child (its member edited)
    bool hideSelected;  // the selected member is closed first
    const char* message;
  };
  const Case cases[] = {
      {"borders on a child spool", spoolcmd::kBorders, true, false, "Border lines and seperator lines"},
      {"properties while editing", spoolcmd::kProperties486, true, false, "Spool settings cannot be changed"},
      {"editing a closed member", spoolcmd::kEdit, false, true, "Editing an object which is closed"},
      {"resizing a closed member", spoolcmd::kResetSize, false, true, "Resizing an object which is closed"},
      {"display modes while editing", spoolcmd::kDisplayModes, true, false,
       "The display mode can not be changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* t = new TextObject();
    t->appendLine(vstring("line"), true, false);
    t->copyNameIntoHeader("TA");
    const std::string name = "CMD" + std::to_string(&c - cases);
    SpoolViewObject* sp = makeSpool(name.c_str(), {});
    SpoolViewObject* inner = SpoolViewObject::constructNamed(vstring("INNER"), false);
    ASSERT_TRUE(inner->appendObject(t, -1, -1, true, false, nullptr));
    ASSERT_TRUE(sp->appendObject(inner, -1, 1.0, true, false, nullptr));
    SpoolSubWin* pane = open(name.c_str());
    ASSERT_NE(pane, nullptr);
    if (c.onChild) {
      // Editing the text inside INNER makes INNER the displayed spool of the outer one, the state
      // in which the child cases run their commands.
      inner->editMember(0);
      ASSERT_EQ(sp->displayedSpool(), inner);
    } else {
      (void)sp->selectMember(0, true);
    }
    // Sets the flag on the entry itself, with no rebuild: the command has to look at the entry and
    // not at what the pane shows.
    if (c.hideSelected) sp->entry(0)->shown = false;
    const size_t before = ui_->shownMessages().size();
    // Spool commands are numbered from kFirst and are handed over as an offset from it. Lower
    // numbers are commands of the frame and go through unchanged.
    if (c.command >= spoolcmd::kFirst) {
      pane->runSpoolCommand(c.command - spoolcmd::kFirst);
    } else {
      pane->runFrameCommand(c.command);
    }
    ASSERT_EQ(ui_->shownMessages().size(), before + 1);
    EXPECT_NE(ui_->shownMessages().back().text.find(c.message), std::string::npos)
        << ui_->shownMessages().back().text;
    EXPECT_FALSE(threadErrorPending()) << "shown at once";
    EXPECT_TRUE(ui_->dialogRequests().empty()) << "no dialog opens";
    pane->owner()->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The clipboard holds names, not objects, and they are looked up when the paste runs. TB is gone
// by then: TA has been appended, and TC is not reached although it still exists.
TEST_F(SpoolWindows, APasteStopsAtAnEntryDeletedMeanwhileAndRestoresThePage) {
  (void)text("TA", {"aa"});
  (void)text("TB", {"bb"});
  (void)text("TC", {"cc"});
  SpoolViewObject* sp = makeSpool("SP", {});
  SpoolSubWin* pane = open("SP");
  ASSERT_NE(pane, nullptr);
  workfile* page = activePage();
  // The book has one page at this point, so this is the page on which the three texts lie. Its
  // name goes into the clipboard with theirs.
  workfile* first = wf_.book()->pageOf();
  HolderClipboard holder;
  holder.workfile = std::string(wf_.book()->name());
  holder.page = std::string(first->name());
  holder.names = {"TA", "TB", "TC"};
  const std::string bytes = writeHolderClipboard(holder);
  const ui::ClipboardItem item{"application/x-tamrix-TXHolder", bytes};
  ASSERT_TRUE(ui::clipboard().setContents(std::span<const ui::ClipboardItem>(&item, 1)));
  nobject* b = page->findObject(vstring("TB"), 0, false);
  ASSERT_NE(b, nullptr);
  // Taken out of the page before it is deleted, so that the page keeps no pointer to it.
  ASSERT_TRUE(b->removeFromActivePage());
  delete b;
  // The paste runs from another page being active.
  workfile* other = wf_.addPage("u 5", "OTHER");
  wf_.book()->activatePage(other);
  ASSERT_NE(other, first);
  // The paste must find the objects on the page named in the clipboard, although the book has
  // another page in front by now.
  pane->paneCommand(gui::menucommand::kPaste);
  EXPECT_EQ(memberNames(*sp), (std::vector<std::string>{"TA"}));
  EXPECT_EQ(activePage(), page) << "the active page comes back";
  // Two things have to be as before the paste: the active page, and the page that the book itself
  // has in front, which was set to OTHER above.
  EXPECT_EQ(wf_.book()->pageOf(), other);
}

TEST_F(SpoolWindows, ADoubleClickOnAMemberEditsItAndCloseEndsTheEdit) {
  TextObject* tx = text("TX", {"some text", "more"});
  SpoolViewObject* sp = makeSpool("S", {tx, tx});
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  const SpoolMemberPlace second = pane->model().placements()[1];
  const QPoint inside(second.left + 5, second.top + 5);
  // Press, release and then the double click, in the order in which Qt reports a real one. The
  // first two only select the member.
  sendMouse(pane, QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
  sendMouse(pane, QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
  sendMouse(pane, QEvent::MouseButtonDblClick, inside, Qt::LeftButton, Qt::LeftButton);
  ASSERT_TRUE(sp->inEditMode());
  EXPECT_EQ(pane->model().rangeY(), 0) << "no scrolling while editing";
  ASSERT_NE(pane->closeButton(), nullptr);
  EXPECT_EQ(pane->closeButton()->text().toStdString(), "Close");
  // The argument is the room for the text; a thousand leaves the start of the header whole, with
  // the member's name after the colon.
  EXPECT_EQ(pane->editHeader(1000).substr(0, 10), "Editing: T");
  gui::TSubWindow* edited = pane->memberPane(sp->member(1));
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(pane->livePaneCount(), 1) << "only the edited member";
  // The edited member fills the pane: it starts right below the header and takes the full client
  // width, whatever size it has in the page.
  EXPECT_EQ(edited->y(), pane->editHeaderHeight());
  EXPECT_EQ(edited->width(), pane->model().clientWidth());
  EXPECT_FALSE(edited->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the edited view takes the mouse";
  EXPECT_EQ(pane->editedPane(), edited);
  EXPECT_EQ(pane->owner()->activeCommandPane(), edited) << "edit and print commands go to the edited view";
  // The button ends the edit and disappears with it, and the view edited until now is not used
  // again: the panes are counted anew.
  QTest::mouseClick(pane->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(sp->inEditMode());
  EXPECT_EQ(pane->owner()->activeCommandPane(), pane);
  EXPECT_EQ(pane->closeButton(), nullptr);
  EXPECT_EQ(pane->livePaneCount(), 2);
  // A closed member cannot be edited.
  sp->setMemberShown(0, false);
  (void)sp->selectMember(0, true);
  pane->editSelected();
  EXPECT_FALSE(sp->inEditMode());
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("Editing an object which is closed"), std::string::npos);
}

TEST_F(SpoolWindows, TheTreeFollowsThePaneAndEditsOnlyInsideTheEditedSpool) {
  SpoolViewObject* inner = nullptr;
  SpoolViewObject* sp = spoolWithChild(inner);
  SpoolSubWin* pane = open("SP", 800, 500);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->tree(), nullptr);
  SpoolTreeCtrl& tree = pane->tree()->control();
  // A click on a member in the pane selects its item.
  const SpoolMemberPlace first = pane->model().placements()[0];
  const QPoint onFirst(first.left + 3, first.top + 3);
  sendMouse(pane, QEvent::MouseButtonPress, onFirst, Qt::LeftButton, Qt::LeftButton);
  sendMouse(pane, QEvent::MouseButtonRelease, onFirst, Qt::LeftButton, Qt::NoButton);
  ASSERT_NE(tree.currentItem(), nullptr);
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
  EXPECT_EQ(pane->currentItem().member, sp->member(0)) << "the current item comes from the tree";
  // A right click on an item: the child spool's popup, or any member's.
  for (const auto& [row, popup] :
       {std::pair{1, spoolcmd::kSpoolPopup}, std::pair{0, spoolcmd::kMemberPopup}}) {
    // On the label: a click beside it is on no item.
    const QRect r = tree.visualItemRect(tree.topLevelItem(row));
    // Four pixels from the left end of the label, at half its height.
    const QPoint at(r.left() + 4, r.center().y());
    // A release alone does it, as in the pane. It also moves the current item to the row clicked
    // before the popup is chosen, so each row gets its own popup.
    sendMouse(tree.viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(tree.lastPopup(), popup);
    EXPECT_EQ(pane->currentItem().member, sp->member(row));
    while (QWidget* popupShown = QApplication::activePopupWidget()) popupShown->close();
  }

  // An edited text has the frame to itself; the tree comes back after.
  inner->editMember(0);
  // The text in INNER is now edited, two levels below the window. closeEditLevel ends one level
  // per call, hence the loop until SP itself has left edit mode.
  pane->rebuild();
  EXPECT_TRUE(pane->tree()->isHidden());
  EXPECT_EQ(pane->x(), 0);
  while (sp->inEditMode()) pane->closeEditLevel();
  EXPECT_FALSE(pane->tree()->isHidden());
  EXPECT_EQ(pane->x(), pane->tree()->width());

  // While the child spool is edited, a top-level member is outside the edit spool.
  sp->editMember(1);
  pane->rebuild();
  ASSERT_EQ(sp->displayedSpool(), inner);
  ASSERT_FALSE(pane->tree()->isHidden()) << "an edited spool keeps the tree";
  QWidget* port = tree.viewport();
  // Asked for again, since the tree was hidden and rebuilt in between.
  const QPoint onTop = tree.visualItemRect(tree.topLevelItem(0)).center();
  sendMouse(port, QEvent::MouseButtonDblClick, onTop, Qt::LeftButton, Qt::LeftButton);
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("Cannot edit an object outside the current edit spool"),
            std::string::npos);
}

TEST_F(SpoolWindows, TheTreesPopupCommandsFollowTheSelectedItem) {
  SpoolViewObject* inner = nullptr;
  SpoolViewObject* sp = spoolWithChild(inner);
  SpoolSubWin* pane = open("SP", 800, 500);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->tree(), nullptr);
  SpoolTreeCtrl& tree = pane->tree()->control();
  // Taken once and kept: the target looks at the tree's current item at each question, so moving
  // that item is all the test has to do.
  gui::CommandTarget& target = tree.popupTarget();
  // A command without a state of its own counts as enabled, so false comes only from a target that
  // says so.
  const auto enabledFor = [&](int32_t id) {
    const std::optional<gui::CommandState> state = target.commandState(id);
    return !state || state->enabled;
  };
  // A text member: its member commands, not those of spools.
  tree.setCurrentItem(tree.topLevelItem(0));
  EXPECT_TRUE(enabledFor(1215));
  EXPECT_TRUE(enabledFor(1236));
  EXPECT_FALSE(enabledFor(1217)) << "a text is no spool";
  EXPECT_FALSE(enabledFor(1230));
  // The child spool takes the spool commands too.
  tree.setCurrentItem(tree.topLevelItem(1));
  EXPECT_TRUE(enabledFor(1217));
  EXPECT_TRUE(enabledFor(1230));
  // While the child spool is edited, a top-level member lies outside it.
  sp->editMember(1);
  pane->rebuild();
  ASSERT_EQ(sp->displayedSpool(), inner);
  tree.setCurrentItem(tree.topLevelItem(0));
  EXPECT_FALSE(enabledFor(1215)) << "outside the displayed spool";
}

TEST_F(SpoolWindows, TheFrameButtonsFlipTheSpoolsFlags) {
  TextObject* tx = text("TX", {"some text"});
  SpoolViewObject* sp = makeSpool("S", {tx, tx});
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  auto* window = dynamic_cast<SpoolWindow*>(pane->owner());
  ASSERT_NE(window, nullptr);
  const struct {
    int32_t command;
    int32_t bit;
  } cases[] = {{spoolcmd::kBorders, spooloption::kBorders},
               {spoolcmd::kNames, spooloption::kTitles},
               {spoolcmd::kComments, spooloption::kComments},
               {gui::menucommand::kToggleDisplayNames, spooloption::kDisplayNames},
               {spoolcmd::kTree, spooloption::kTree}};
  // Each command is sent twice and has to bring its flag back, so the cases do not depend on each
  // other. Only the command's own bit is compared.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const int32_t before = sp->options() & c.bit;
    window->onCommand(c.command);
    EXPECT_NE(sp->options() & c.bit, before);
    window->onCommand(c.command);
    EXPECT_EQ(sp->options() & c.bit, before);
  }
  // Two rounds show the tree once there and once gone, whichever comes first. When it goes, the
  // pane has to move back to 0.
  for (int32_t k = 0; k < 2; ++k) {
    window->onCommand(spoolcmd::kTree);
    const bool wanted = (sp->options() & spooloption::kTree) != 0;
    EXPECT_EQ(pane->tree() != nullptr, wanted) << "the tree comes and goes with its flag";
    EXPECT_EQ(pane->x(), wanted ? pane->tree()->width() : 0) << "the pane sits beside the tree";
  }
}

// The drop would append TA to INNER, but INNER is fixed. Both spools are compared afterwards,
// since a move that took TA out before finding out would lose it.
TEST_F(SpoolWindows, AMoveTheSpoolRefusesLeavesTheTreeAsItWas) {
  auto* t = new TextObject();
  t->appendLine(vstring("line"), true, false);
  t->copyNameIntoHeader("TA");
  auto* x = new TextObject();
  x->appendLine(vstring("inside"), true, false);
  x->copyNameIntoHeader("TX");
  SpoolViewObject* sp = makeSpool("SP", {});
  ASSERT_TRUE(sp->appendObject(t, -1, -1, true, false, nullptr));
  SpoolViewObject* inner = SpoolViewObject::constructNamed(vstring("INNER"), false);
  ASSERT_TRUE(inner->appendObject(x, -1, -1, true, false, nullptr));
  ASSERT_TRUE(sp->appendObject(inner, -1, 1.0, true, false, nullptr));
  // A fixed spool takes no moves.
  inner->setOptions(inner->options() | spooloption::kFixed);
  sp->setOptions(sp->options() | spooloption::kTree);
  SpoolSubWin* pane = open("SP", 800, 500);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->tree(), nullptr);
  SpoolTreeCtrl& tree = pane->tree()->control();
  QWidget* port = tree.viewport();
  const QRect from = tree.visualItemRect(tree.topLevelItem(0));
  const QRect to = tree.visualItemRect(tree.topLevelItem(1));
  sendMouse(port, QEvent::MouseButtonPress, from.center(), Qt::LeftButton, Qt::LeftButton);
  sendMouse(port, QEvent::MouseMove, from.center() + QPoint(0, QApplication::startDragDistance() + 2),
            Qt::NoButton, Qt::LeftButton);
  // Lower half of INNER: into the child spool, not before it. On the upper half the fixed option
  // of INNER would not come into play in the same way.
  const QPoint lower(to.center().x(), to.bottom() - 1);
  sendMouse(port, QEvent::MouseMove, lower, Qt::NoButton, Qt::LeftButton);
  sendMouse(port, QEvent::MouseButtonRelease, lower, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(memberNames(*sp), (std::vector<std::string>{"TA", "INNER"}));
  EXPECT_EQ(memberNames(*inner), (std::vector<std::string>{"TX"}));
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(tree.topLevelItem(0)->text(0).toUpper().toStdString(), "TA");
  EXPECT_EQ(tree.topLevelItem(1)->childCount(), 1);
  ASSERT_FALSE(ui_->shownMessages().empty());
  // The refusal is shown at once as a message, and the error is cleared with it, as the last check
  // asks.
  EXPECT_NE(ui_->shownMessages().back().text.find("fixed"), std::string::npos)
      << ui_->shownMessages().back().text;
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(SpoolWindows, ADoubleClickOnCommentLinesEditsTheCommentAndDeleteAsksFirst) {
  TextObject* tx = text("TX", {"some text"});
  SpoolViewObject* sp = makeSpool("S", {tx, tx});
  sp->setOptions(sp->options() | spooloption::kTitles | spooloption::kComments);
  sp->setMemberComment(1, "old note");
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  pane->rebuild();
  const SpoolMemberPlace second = pane->model().placements()[1];
  // Two pixels above the member's top. The comment lines lie between the name line and the member,
  // so hitLabel answers part 2 here, where the name line gives 1.
  const QPoint onComment(400, second.top - 2);
  ASSERT_EQ(pane->model().hitLabel(onComment.x(), onComment.y()).part, 2);
  ui::DialogValues answer;
  answer.setText(spooldlg::kText, "new note");
  ui_->expectDialog(spooldlg::kCommentTemplate, ui::kAnswerOk, answer);
  sendMouse(pane, QEvent::MouseButtonDblClick, onComment, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
  EXPECT_EQ(sp->memberComment(1), "new note");

  // Delete removes the selected member once the user agrees.
  (void)sp->selectMember(0, true);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  // The selection survives a No, so the second key press asks about the same member without
  // selecting it again.
  QTest::keyClick(pane, Qt::Key_Delete);
  EXPECT_EQ(sp->memberCount(), 2) << "No keeps it";
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  QTest::keyClick(pane, Qt::Key_Delete);
  EXPECT_EQ(sp->memberCount(), 1);
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
}

TEST_F(SpoolWindows, AMemberRemovedByACommandTakesItsPaneAlong) {
  TextObject* tx = text("TX", {"some text"});
  SpoolViewObject* sp = makeSpool("S", {tx, tx, tx});
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->livePaneCount(), 3);
  // Kept only as a key for the lookup below. The member may be gone after the removal, so the
  // pointer is not followed.
  nobject* second = sp->member(1);
  // As REMOVE does, with the window open.
  (void)sp->removeMember(1, true);
  // The pane has to go during the removal itself, before any event runs. Left until the next
  // layout, it would show a member that no longer belongs to the spool.
  EXPECT_EQ(pane->memberPane(second), nullptr);
  EXPECT_EQ(pane->livePaneCount(), 2);
  // A repaint and the events after it must not bring the old pane back or lay out a third place.
  pane->repaint();
  QApplication::processEvents();
  EXPECT_EQ(pane->model().placements().size(), 2u);
  EXPECT_EQ(pane->livePaneCount(), 2);
}

TEST_F(SpoolWindows, TheTreeScrollsWhenTheDragRestsOnItsEdge) {
  TextObject* tx = text("TX", {"line"});
  SpoolViewObject* sp = makeSpool("S", {});
  for (int32_t i = 0; i < 40; ++i) append(*sp, *tx);
  sp->setOptions(sp->options() | spooloption::kTree);
  SpoolSubWin* pane = open("S", 700, 200);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->tree(), nullptr);
  SpoolTreeCtrl& tree = pane->tree()->control();
  ASSERT_GT(tree.verticalScrollBar()->maximum(), 0) << "more items than rows";
  // From the middle there is room both ways, so a step up and a step down can each be told from no
  // step at all.
  tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum() / 2);
  const int middle = tree.verticalScrollBar()->value();
  // Resting on the first visible item brings the one above into view.
  const QPoint top(20, 2);
  // The answer says whether the tree moved. The two edge points lie two pixels inside the
  // viewport, the last one at half its height.
  EXPECT_TRUE(tree.autoScrollStep(top));
  EXPECT_LT(tree.verticalScrollBar()->value(), middle);
  // And on the last visible one, the one below.
  tree.verticalScrollBar()->setValue(middle);
  const QPoint bottom(20, tree.viewport()->height() - 2);
  EXPECT_TRUE(tree.autoScrollStep(bottom));
  EXPECT_GT(tree.verticalScrollBar()->value(), middle);
  // Away from the edges nothing moves.
  tree.verticalScrollBar()->setValue(middle);
  EXPECT_FALSE(tree.autoScrollStep(QPoint(20, tree.viewport()->height() / 2)));
}

// A table member's pane takes the page's settings: display-only and
// without scroll bars or edit fields of its own outside edit mode, the
// table titles as the spool shows them, nothing changed in a fixed spool,
// and the table's edit fields once the member is edited.
TEST_F(SpoolWindows, ATableMemberPaneTakesThePagesSettings) {
  struct Case {
    const char* what;
    int32_t options;
    bool edit;
    gui::EmbeddedPaneSettings want;
    bool editLine;
  };
  const Case cases[] = {
      {"in the page", 0, false, {false, 0, true, false}, false},
      {"table titles", spooloption::kTableTitles, false, {false, 2, true, false}, false},
      {"fixed spool", spooloption::kFixed, false, {false, 0, false, false}, false},
      {"edited", spooloption::kTableTitles, true, {true, 1, true, true}, true},
  };
  auto* t1 = new DenseSheet;
  t1->constructSized(2, 40, 80, true);
  for (int32_t r = 0; r < 40; ++r) t1->enterText(0, r, vstring(("row " + std::to_string(r)).c_str()));
  t1->setTitle(vstring("A titled table"));
  ASSERT_TRUE(t1->assignName(vstring("T1"), true, true));
  TextObject* tx = text("TX", {"some text"});
  SpoolViewObject* sp = makeSpool("S", {t1, tx});
  auto* member = dynamic_cast<Table*>(sp->member(0));
  ASSERT_NE(member, nullptr);
  // The table's own edit mode is on from the start. Its pane in the page must still not be
  // editable, so the spool's state has the last word.
  member->settings().editMode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the two bits the cases use and then sets those of this case, so that nothing is
    // carried over. The member sizes are cleared for the same reason.
    sp->setOptions((sp->options() & ~(spooloption::kTableTitles | spooloption::kFixed)) | c.options);
    sp->clearMemberSizes();
    SpoolSubWin* pane = open("S");
    ASSERT_NE(pane, nullptr);
    if (c.edit) {
      (void)sp->selectMember(0, true);
      pane->editSelected();
      ASSERT_TRUE(sp->inEditMode());
    }
    auto* table = dynamic_cast<gui::TTableSubWindow*>(pane->memberPane(sp->member(0)));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->embedded(), c.want);
    EXPECT_EQ(table->editLine() != nullptr, c.editLine) << "edit fields only while edited";
    EXPECT_EQ(table->isEditablePane(), c.editLine);
    if (!c.edit) {
      // A bar that was not made and one that is hidden are both fine; what must not happen is a
      // second bar beside the page's own.
      EXPECT_FALSE(table->verticalBar() != nullptr && table->verticalBar()->isVisible())
          << "the page scrolls";
    }
    if (c.edit) {
      // The frame carries the table's buttons, and they reach its view.
      gui::TBaseWindow* frame = pane->owner();
      // While a table is edited the frame shows the table's button bar in place of the spool's,
      // and closing the edit level has to bring the spool's back.
      ASSERT_NE(gui::bindingOf(*member).bar(), nullptr);
      EXPECT_EQ(frame->currentButtonBar(), gui::bindingOf(*member).bar());
      // Sent to the frame and not to the table, so it tests the way down to the edited view. The
      // mode goes from 1 to 0 and is set back by hand.
      frame->onCommand(gui::menucommand::kToggleEditMode);
      EXPECT_EQ(member->settings().editMode, 0) << "Edit+/- of the table";
      member->settings().editMode = 1;
      pane->closeEditLevel();
      EXPECT_EQ(frame->currentButtonBar(), gui::bindingOf(*sp).bar());
    }
    if (!c.edit && (c.options & spooloption::kFixed) == 0) {
      // The spool's options changed under an open window reach the live pane.
      sp->setOptions(sp->options() ^ spooloption::kTableTitles);
      pane->rebuild();
      ASSERT_EQ(pane->memberPane(sp->member(0)), table) << "the same pane";
      EXPECT_EQ(table->embedded().titleMode, c.want.titleMode == 0 ? 2 : 0);
    }
    pane->owner()->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A table's font takes steps: dragged under a width limit, the member
// follows the pointer, and the release gives it the width and height the
// table really shows at the zoom its font answers.
TEST_F(SpoolWindows, AResizedTableTakesTheSizeItsFontShows) {
  auto* t1 = new DenseSheet;
  t1->constructSized(3, 6, 100, true);
  for (int32_t r = 0; r < 6; ++r) t1->enterText(0, r, vstring(("row " + std::to_string(r)).c_str()));
  ASSERT_TRUE(t1->assignName(vstring("T1"), true, true));
  SpoolViewObject* sp = makeSpool("S", {t1});
  sp->setDisplayMode(5, 1);
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  auto* table = dynamic_cast<Table*>(sp->member(0));
  ASSERT_NE(table, nullptr);
  const double native = sp->naturalWidthOf(0);
  const double nativeHeight = sp->naturalHeightOf(0);
  // Scales half way between widths the font takes: at the first the table
  // shows a narrower font, which lies between it and the second.
  const double base = std::lround(table->scaledFontMetrics(1, 96).averageCharWidth);
  // Leaves enough steps below the base for both widths that follow.
  ASSERT_GT(base, 4);
  // With a base of 7 and a native width of 700, this is 5.5 / 7 of it, or 550 pixels, and the
  // target below is 4.5 / 7, or 450. Neither falls on a zoom the font can take.
  const int32_t betweenW = static_cast<int32_t>(std::lround((base - 1.5) / base * native));
  const double wanted = (base - 2.5) / base;
  const int32_t targetW = static_cast<int32_t>(std::lround(wanted * native));

  const SpoolMemberPlace first = pane->model().placements()[0];
  const int32_t y = first.top + first.height / 2;
  sendMouse(pane, QEvent::MouseButtonPress, QPoint(first.left + first.width, y), Qt::LeftButton, Qt::LeftButton);
  // During the drag the stored width is the pointer's, step by step, with no rounding to the font:
  // rounding here would make the edge jump away from the mouse.
  for (const int32_t w : {first.width - 4, betweenW, targetW}) {
    sendMouse(pane, QEvent::MouseMove, QPoint(first.left + w, y), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(sp->memberWidth(0, -1), w) << "the member follows the pointer";
  }
  auto* view = dynamic_cast<gui::TTableSubWindow*>(pane->memberPane(sp->member(0)));
  ASSERT_NE(view, nullptr);
  // The given zoom is what the spool asked for, and zoomX is what the font made of it. The checks
  // below need both, and need them to differ.
  EXPECT_NEAR(view->givenZoom(), wanted, 0.01);
  // The zoom shown is a whole number of pixels per character over the unzoomed width.
  const double shown = view->zoomX();
  EXPECT_NEAR(shown * base, std::round(shown * base), 1e-9);
  EXPECT_LE(shown, view->givenZoom() + 0.05);
  // Compared in whole percent: if the two agreed, the release would have nothing to correct and
  // the checks after it would prove nothing.
  EXPECT_NE(std::lround(shown * 100), std::lround(view->givenZoom() * 100));

  sendMouse(pane, QEvent::MouseButtonRelease, QPoint(first.left + targetW, y), Qt::LeftButton, Qt::NoButton);
  // The release replaces the dragged width by the native one times the zoom shown. In the example
  // above, a font at 4/7 turns the 450 pixels into 400, and the height is taken from the font's
  // vertical zoom likewise.
  EXPECT_EQ(sp->memberWidth(0, -1), std::lround(native * shown));
  EXPECT_NE(sp->memberWidth(0, -1), targetW);
  EXPECT_EQ(sp->memberHeight(0, -1), std::lround(nativeHeight * view->zoomY()));
}

TEST_F(SpoolWindows, ExtractOpensTheCopysWindow) {
  TextObject* tx = text("TX", {"some text"});
  (void)makeSpool("S", {tx});
  // The flag is up around this one command, so that it runs as part of a program would.
  commandProcessorState().programRunning = true;
  ASSERT_EQ(testing::runCommandLine("do s.extract(tcopy) 1"), 0);
  commandProcessorState().programRunning = false;
  // The copy is looked up in the page by its new name. Its having a window is what tells that
  // extract opened one, since the test opens none.
  nobject* copy = activePage()->findObject(vstring("TCOPY"), 0, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->window(), nullptr) << "the copy is shown";
}

TEST_F(SpoolWindows, ShowHideAndResetSizeActOnTheCurrentItem) {
  TextObject* tx = text("TX", {"some text", "more"});
  SpoolViewObject* sp = makeSpool("S", {tx, tx});
  // Without a tree the current item comes from the selection in the pane, which is the path tested
  // here.
  sp->setOptions(sp->options() & ~spooloption::kTree);
  SpoolSubWin* pane = open("S");
  ASSERT_NE(pane, nullptr);
  // Remembered before the drag, as the width that the reset has to give back exactly.
  const int32_t natural = sp->memberWidth(0, -1);
  // Narrowed by its edge, then back to its own size.
  const SpoolMemberPlace first = pane->model().placements()[0];
  const QPoint edge(first.left + first.width, first.top + first.height / 2);
  sendMouse(pane, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
  sendMouse(pane, QEvent::MouseMove, QPoint(edge.x() - 20, edge.y()), Qt::NoButton, Qt::LeftButton);
  sendMouse(pane, QEvent::MouseButtonRelease, QPoint(edge.x() - 20, edge.y()), Qt::LeftButton, Qt::NoButton);
  ASSERT_LT(sp->memberWidth(0, -1), natural);
  ASSERT_NE(pane->memberPane(sp->member(0)), nullptr);
  EXPECT_NEAR(pane->memberPane(sp->member(0))->zoomX(), sp->memberScale(0, 0), 0.01)
      << "the view follows the scale";
  // Taking hold of the edge has selected the member as well, so the commands below have an item to
  // act on without a separate click.
  ASSERT_EQ(pane->currentItem().index, 0);
  EXPECT_TRUE(pane->commandEnabled(spoolcmd::kResetSize));
  pane->paneCommand(spoolcmd::kResetSize);
  EXPECT_EQ(sp->memberWidth(0, -1), natural);

  // One command goes both ways: it closes the member here and opens it again at the end of the
  // test.
  pane->paneCommand(spoolcmd::kShowHide);
  EXPECT_FALSE(sp->entry(0)->shown);
  EXPECT_EQ(pane->memberPane(sp->member(0)), nullptr) << "a closed member has no pane";
  // Nothing selected: the commands on a member are off.
  (void)sp->selectMember(-1, true);
  // With no item, a command on a member is off, while appending concerns the spool itself and
  // stays on.
  EXPECT_FALSE(pane->commandEnabled(spoolcmd::kShowHide));
  EXPECT_TRUE(pane->commandEnabled(spoolcmd::kAppendExisting));
  (void)sp->selectMember(0, true);
  pane->paneCommand(spoolcmd::kShowHide);
  EXPECT_TRUE(sp->entry(0)->shown);
}

}  // namespace
}  // namespace tamrix
