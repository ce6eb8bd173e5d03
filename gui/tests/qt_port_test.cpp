// The port over Qt: events in the port's words, the break check's pump and
// the busy filter on real widgets, the busy cursor, the clipboard, text at
// the boundary, timers and queued calls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWindow>
#include <chrono>
#include <thread>
#include <vector>

#include "gui/qt_backend.h"
#include "platform/testing/test_support.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/qt/event_translation.h"
#include "platform/ui/qt/qt_cursor.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/timer_set.h"
#include "platform/ui/qt/ui_app.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/thread_error.h"

namespace tamrix::gui {
namespace {

using ui::UiEventKind;

// A widget that counts what reaches it.
class Counting final : public QWidget {
 public:
  int keys = 0;
  int presses = 0;
  int custom = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  bool event(QEvent* e) override {
    if (e->type() == static_cast<QEvent::Type>(ui::qt::postedMessageEventType())) {
      ++custom;
      return true;
    }
    return QWidget::event(e);
  }
};

class WindowBackend {
 public:
  WindowBackend() : previous_(ui::installUiBackend(std::make_unique<QtUiBackend>())) {}
  ~WindowBackend() { (void)ui::installUiBackend(std::move(previous_)); }

 private:
  std::unique_ptr<ui::UiBackend> previous_;
};

TEST(QtEvents, TranslateIntoThePortsKinds) {
  QWidget widget;
  const QPointF at(5, 5);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("\u00e9"));
  QKeyEvent f1Up(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
  QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QWheelEvent wheel(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
  QCloseEvent close;
  QEvent paint(QEvent::Paint);
  QEvent posted(static_cast<QEvent::Type>(ui::qt::postedMessageEventType()));
  QEvent unknown(QEvent::FocusAboutToChange);

  const std::optional<ui::UiEvent> e = ui::qt::translateEvent(&widget, &escape);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, UiEventKind::KeyPress);
  EXPECT_EQ(e->key, ui::Key::Escape);
  EXPECT_EQ(ui::qt::translateEvent(&widget, &letter)->character, '\xE9') << "characters as Windows-1252";
  EXPECT_EQ(ui::qt::translateEvent(&widget, &f1Up)->kind, UiEventKind::KeyRelease);
  EXPECT_EQ(ui::qt::translateEvent(&widget, &press)->button, ui::MouseButton::Right);
  EXPECT_EQ(ui::qt::translateEvent(&widget, &release)->kind, UiEventKind::MouseRelease);
  EXPECT_EQ(ui::qt::translateEvent(&widget, &wheel)->kind, UiEventKind::Wheel);
  EXPECT_EQ(ui::qt::translateEvent(&widget, &menu)->kind, UiEventKind::ContextMenu);
  EXPECT_FALSE(ui::qt::translateEvent(&widget, &close)->spontaneous) << "a close the program sends";
  EXPECT_EQ(ui::qt::translateEvent(&widget, &paint)->kind, UiEventKind::Paint);
  EXPECT_EQ(ui::qt::translateEvent(&widget, &posted)->kind, UiEventKind::PostedMessage);
  EXPECT_FALSE(ui::qt::translateEvent(&widget, &unknown).has_value());
  EXPECT_EQ(ui::qt::keyOfQtKey(Qt::Key_F1), ui::Key::F1);
  EXPECT_EQ(ui::qt::keyOfQtKey(Qt::Key_Enter), ui::Key::Return);
  EXPECT_EQ(ui::qt::keyOfQtKey(Qt::Key_Z), ui::Key::Other);
}

// Esc waiting in the queue becomes the user break and never reaches the
// widget; a message the program posted, a queued call and a timer tick
// pass in the same pump; input that would start work is held, and reaches
// the widget once no work runs.
TEST(QtBreakCheck, PumpDropsInputAndPassesWhatKeepsWindowsAlive) {
  WindowBackend backend;
  Counting widget;
  int ticks = 0;
  ui::qt::TimerSet timers([&ticks](int32_t id) { ticks += id == 7 ? 1 : 100; });
  timers.start(7, 1);
  bool called = false;
  QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(&widget,
                              new QEvent(static_cast<QEvent::Type>(ui::qt::postedMessageEventType())));
  ui::postToGui([&called] { called = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  threadErrorClear();

  EXPECT_EQ(pumpMessagesAndCheckBreak(), 1) << "Esc is the user break";
  EXPECT_EQ(widget.keys, 0);
  EXPECT_EQ(widget.presses, 0);
  EXPECT_EQ(widget.custom, 1) << "posted messages are delivered";
  EXPECT_TRUE(called) << "queued calls run";
  EXPECT_GE(ticks, 1) << "timer ticks pass";
  timers.stop(7);
  EXPECT_FALSE(timers.isActive(7));
  threadErrorClear();

  // While work runs the held input waits, however often the pump turns.
  ui::BusyCursor::push();
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(6));
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
  }
  EXPECT_EQ(widget.keys + widget.presses, 0);
  ui::BusyCursor::pop();
  // Then it arrives, the key and the click, and never the break key.
  for (int i = 0; i < 50 && widget.keys + widget.presses < 2; ++i) {
    ui::pumpEvents(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(widget.keys, 1);
  EXPECT_EQ(widget.presses, 1);

  // Without the break check's filter everything arrives at once.
  QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  ui::pumpEvents(nullptr);
  EXPECT_EQ(widget.keys, 2);
}

// Break checks in quick succession drain the queue at most every 5 ms, not
// at each check: every drain paints what the work changed. A break waiting
// in the queue arrives at the next drain.
TEST(QtBreakCheck, ChecksInQuickSuccessionDrainTheQueueAtTheirPace) {
  using std::chrono::steady_clock;
  WindowBackend backend;
  Counting widget;
  threadErrorClear();
  const auto posted = static_cast<QEvent::Type>(ui::qt::postedMessageEventType());
  // One message waits at a time, so each drain delivers one.
  int sent = 0;
  int checks = 0;
  const auto start = steady_clock::now();
  // At least 30 ms and two drains, however busy the machine.
  while (steady_clock::now() - start < std::chrono::milliseconds(30) ||
         (widget.custom < 2 && steady_clock::now() - start < std::chrono::seconds(5))) {
    if (widget.custom == sent) {
      QCoreApplication::postEvent(&widget, new QEvent(posted));
      ++sent;
    }
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
    ++checks;
  }
  const auto elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count();
  EXPECT_GE(widget.custom, 2);
  EXPECT_LE(widget.custom, elapsedMs / 5 + 2) << checks << " checks";
  EXPECT_GT(checks, 10 * widget.custom);

  QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  std::this_thread::sleep_for(std::chrono::milliseconds(6));
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 1) << "the break arrives at the next drain";
  EXPECT_EQ(widget.keys, 0);
  threadErrorClear();
}

// Input held at the window system's window reaches the widget under it, in
// order, once no work runs: a click into a line edit gives it the focus the
// typed letters after it then go to.
TEST(QtBreakCheck, HeldClicksAndKeysReachTheWidgetsTheyWereFor) {
  WindowBackend backend;
  QWidget top;
  top.resize(200, 80);
  QLineEdit first(&top);
  QLineEdit second(&top);
  first.setGeometry(0, 0, 200, 30);
  second.setGeometry(0, 40, 200, 30);
  top.show();
  first.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  QWindow* window = top.windowHandle();
  ui::BusyCursor::push();
  const QPointF at(20, 55);
  QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, at, at, window->mapToGlobal(at),
                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, at, at, window->mapToGlobal(at),
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  for (const QString& letter : {QStringLiteral("u"), QStringLiteral("n")}) {
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, letter));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(6));
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
  EXPECT_EQ(second.text(), QString()) << "held while the work runs";
  ui::BusyCursor::pop();
  for (int i = 0; i < 50 && second.text().size() < 2; ++i) {
    ui::pumpEvents(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(second.text(), QStringLiteral("un"));
  EXPECT_EQ(first.text(), QString());
}

TEST(QtBreakCheck, HeldCloseBoxClickClosesTheWindow) {
  WindowBackend backend;
  QMdiArea area;
  area.resize(400, 300);
  auto* inner = new QWidget;
  QMdiSubWindow* sub = area.addSubWindow(inner);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setGeometry(10, 10, 300, 200);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  QPointer<QMdiSubWindow> alive(sub);
  QStyleOptionTitleBar option;
  option.initFrom(sub);
  option.subControls = QStyle::SC_All;
  option.titleBarFlags = sub->windowFlags();
  option.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub));
  const QRect box = sub->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, sub);
  QWindow* window = area.windowHandle();
  const QPointF at = QPointF(sub->mapTo(&area, box.center()));
  ui::BusyCursor::push();
  QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseMove, at, at, window->mapToGlobal(at),
                                                      Qt::NoButton, Qt::NoButton, Qt::NoModifier));
  QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, at, at, window->mapToGlobal(at),
                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, at, at, window->mapToGlobal(at),
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  std::this_thread::sleep_for(std::chrono::milliseconds(6));
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
  EXPECT_FALSE(alive.isNull());
  ui::BusyCursor::pop();
  for (int i = 0; i < 50 && !alive.isNull(); ++i) {
    ui::pumpEvents(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(alive.isNull()) << "closed once the work ended";
}

TEST(QtBreakCheck, BusyFilterJudgesOnlyWhileBusy) {
  WindowBackend backend;
  Counting widget;
  ui::qt::UiApp::instance()->setBusyFilter(breakMessageFilter);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  ui::BusyCursor::start();
  QCoreApplication::sendEvent(&widget, &press);
  EXPECT_EQ(widget.presses, 0) << "busy: the press would start other work";
  ui::BusyCursor::stop();
  QCoreApplication::sendEvent(&widget, &press);
  EXPECT_EQ(widget.presses, 1);
  ui::qt::UiApp::instance()->setBusyFilter(nullptr);
}

// Alt with a letter that no mnemonic or menu takes (those run as shortcuts
// before the key is sent: the windowed day's Alt keys open their menus)
// types nothing but a beep; the letter alone types.
TEST(QtKeys, AnAltLetterNoMnemonicTakesTypesNothing) {
  testing::ScopedScriptedUi ui;
  QLineEdit edit;
  edit.show();
  edit.setFocus();
  QTest::keyClick(&edit, Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(&edit, Qt::Key_7, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(edit.text(), QString());
  EXPECT_EQ(ui->beepCount(), 2);
  QTest::keyClick(&edit, Qt::Key_Q);
  QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(edit.text(), QStringLiteral("q"));
  EXPECT_EQ(ui->beepCount(), 2) << "Alt with a key that is no letter or digit is the control's own";
}

TEST(QtCursor, BusyDepthShowsTheWaitCursorOverTheApplication) {
  WindowBackend backend;
  ui::BusyCursor::push();
  ui::BusyCursor::push();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ui::BusyCursor::pop();
  EXPECT_EQ(ui::qt::currentCursorShape(), ui::CursorShape::Wait);
  ui::BusyCursor::pop();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "one normal shape takes the override off";
}

TEST(QtClipboard, TextIsConvertedAndOwnFormatsKeepTheirBytes) {
  WindowBackend backend;
  const std::string bytes("\x01\x00\xFF", 3);
  const ui::ClipboardItem items[] = {
      {ui::kPlainTextFormat, "Caf\xE9"}, {"application/x-tamrix-table", bytes}, {ui::kCsvFormat, "a,\xE9"}};
  ASSERT_TRUE(ui::clipboard().setContents(items));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Caf\u00e9"));
  std::string out;
  ASSERT_TRUE(ui::clipboard().data("application/x-tamrix-table", out));
  EXPECT_EQ(out, bytes);
  ASSERT_TRUE(ui::clipboard().data(ui::kCsvFormat, out));
  EXPECT_EQ(out, "a,\xE9");
  EXPECT_FALSE(ui::clipboard().data("text/rtf", out));
}

TEST(QtText, WindowsCodePageCrossesTheBoundary) {
  EXPECT_EQ(ui::qt::toQString("\x80 \xE9"), QStringLiteral("\u20ac \u00e9"));
  EXPECT_EQ(ui::qt::fromQString(QStringLiteral("\u20ac \u00e9")), "\x80 \xE9");
  EXPECT_EQ(ui::qt::fromQString(QStringLiteral("\u4e2d \u00e9")), "\xE4\xB8\xAD \xC3\xA9")
      << "a text with a character outside the code page is kept as UTF-8";
  EXPECT_EQ(ui::qt::toQString("\xE4\xB8\xAD \xC3\xA9"), QStringLiteral("\u4e2d \u00e9"));
}

// Widget positions (UTF-16 units) and offsets in the program's text of the
// same text (bytes) map to each other, in both forms of the program's text.
TEST(QtText, PositionsAndProgramOffsetsMapOneToTheOther) {
  struct Case {
    QString text;
    qsizetype position;
    size_t offset;
  };
  const QString latin = QStringLiteral("Gr\u00f6\u00dfe \u20ac");  // the code page's bytes
  const QString greek = QStringLiteral("\u03b1\u03b2 x");            // UTF-8, 2 bytes a letter
  const QString cjk = QStringLiteral("\u65e5\u672c\n\u00e9");     // UTF-8, 3 bytes a letter
  const QString astral = QStringLiteral("a\U0001F600b");               // a surrogate pair, 4 bytes
  const Case cases[] = {
      {latin, 0, 0}, {latin, 4, 4}, {latin, 7, 7},
      {greek, 1, 2}, {greek, 2, 4}, {greek, 4, 6},
      {cjk, 2, 6},   {cjk, 3, 7},   {cjk, 4, 9},
      {astral, 1, 1}, {astral, 3, 5}, {astral, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.position));
    EXPECT_EQ(ui::qt::programOffsetOfPosition(c.text, c.position), c.offset);
    EXPECT_EQ(ui::qt::positionOfProgramOffset(c.text, c.offset), c.position);
    // The offset is where the program's text of the part before ends.
    const std::string program = ui::qt::fromQString(c.text);
    EXPECT_EQ(ui::qt::toQString(program.substr(0, c.offset)), c.text.left(c.position));
  }
  // Inside a character: its start; past the end: the end.
  EXPECT_EQ(ui::qt::programOffsetOfPosition(astral, 2), 1u) << "between the halves of the pair";
  EXPECT_EQ(ui::qt::positionOfProgramOffset(greek, 1), 0) << "inside a letter's bytes";
  EXPECT_EQ(ui::qt::positionOfProgramOffset(cjk, 8), 3);
  EXPECT_EQ(ui::qt::programOffsetOfPosition(greek, 99), 6u);
  EXPECT_EQ(ui::qt::positionOfProgramOffset(latin, 99), latin.size());
  EXPECT_EQ(ui::qt::programOffsetOfPosition(greek, -1), 0u);
}

// The backend hands every text to the frame's line, which paces them; a
// worker's text arrives later, on the interface thread, by value.
TEST(QtStatusLine, TextsReachTheInstalledLine) {
  struct Line final : StatusLine {
    std::vector<std::pair<std::string, bool>> given;
    void setMessage(std::string_view text, bool force) override { given.emplace_back(text, force); }
  } line;
  auto backendOwner = std::make_unique<QtUiBackend>();
  QtUiBackend* backend = backendOwner.get();
  auto previous = ui::installUiBackend(std::move(backendOwner));
  StatusLine* previousLine = installStatusLine(&line);
  ui::setStatusText("first", true);
  ui::setStatusText("second", false);
  std::thread worker([] {
    std::string text = "from a worker";
    ui::setStatusText(text, false);
    text.assign("overwritten");
  });
  worker.join();
  ASSERT_EQ(line.given.size(), 2u) << "the worker's text waits for the event loop";
  QCoreApplication::processEvents();
  ASSERT_EQ(line.given.size(), 3u);
  EXPECT_EQ(line.given[0], std::make_pair(std::string("first"), true));
  EXPECT_EQ(line.given[1], std::make_pair(std::string("second"), false));
  EXPECT_EQ(line.given[2].first, "from a worker");
  EXPECT_EQ(backend->statusGiven(), "from a worker");
  (void)installStatusLine(previousLine);
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix::gui
