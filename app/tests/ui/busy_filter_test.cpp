// The busy filter over real widgets, offscreen: while a command runs the
// windows keep painting and sizing, F1 or Esc break the work, and input or
// posted messages that would start other work never reach a window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/shell/break_deferral.h"
#include "app/shell/busy_filter.h"
#include "gui/qt_backend.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/qt/event_translation.h"
#include "platform/ui/qt/qt_cursor.h"
#include "platform/ui/qt/ui_app.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using Kind = ui::UiEventKind;

// A widget that counts what reaches it.
class Counting final : public QWidget {
 public:
  int keys = 0;
  int presses = 0;
  int releases = 0;
  int resizes = 0;
  int posted = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
  void resizeEvent(QResizeEvent*) override { ++resizes; }
  bool event(QEvent* e) override {
    if (e->type() == static_cast<QEvent::Type>(ui::qt::postedMessageEventType())) {
      ++posted;
      return true;
    }
    return QWidget::event(e);
  }
};

// The Qt backend and the busy filter as the windowed start installs them.
class BusyFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
    ui::qt::UiApp::instance()->setBusyFilter(busyWindowFilter);
    threadErrorClear();
  }
  void TearDown() override {
    while (ui::busyCursorDepth() > 0) ui::BusyCursor::pop();
    ui::qt::UiApp::instance()->setBusyFilter(nullptr);
    threadErrorClear();
    (void)ui::installUiBackend(std::move(previous_));
  }

  static ui::UiEvent event(Kind kind) {
    ui::UiEvent out;
    out.kind = kind;
    return out;
  }

 private:
  std::unique_ptr<ui::UiBackend> previous_;
};

TEST_F(BusyFilterTest, WhileBusyOnlyWhatKeepsWindowsAliveReachesThem) {
  Counting widget;
  const QPointF at(3, 3);
  QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent leftUp(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QMouseEvent rightUp(QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QResizeEvent resize(QSize(40, 30), QSize(20, 20));

  ui::BusyCursor::push();
  // A drag begun before the work ends with its left release; the click and
  // key after it are held for when the work has ended.
  QCoreApplication::sendEvent(&widget, &leftUp);
  QCoreApplication::sendEvent(&widget, &rightUp);
  QCoreApplication::sendEvent(&widget, &press);
  QCoreApplication::sendEvent(&widget, &letter);
  QCoreApplication::sendEvent(&widget, &resize);
  // A message posted to a window while a command runs is dropped, not kept.
  QCoreApplication::postEvent(&widget, new QEvent(static_cast<QEvent::Type>(ui::qt::postedMessageEventType())));
  QCoreApplication::sendPostedEvents(&widget);
  EXPECT_EQ(widget.presses, 0);
  EXPECT_EQ(widget.keys, 0);
  EXPECT_EQ(widget.releases, 1) << "only the left release passes: it ends a drag";
  EXPECT_EQ(widget.resizes, 1);
  EXPECT_EQ(widget.posted, 0);
  EXPECT_FALSE(threadErrorPending()) << "a letter is no break";

  // A dialog the work opens takes its own input.
  QDialog dialog;
  dialog.setModal(true);
  Counting field;
  field.setParent(&dialog);
  QTimer::singleShot(0, &dialog, [&] {
    QCoreApplication::sendEvent(&field, &letter);
    dialog.accept();
  });
  (void)dialog.exec();
  EXPECT_EQ(field.keys, 1);
  // So does a popup menu.
  QMenu menu;
  QAction* item = menu.addAction(QStringLiteral("Item"));
  QAction* chosen = nullptr;
  QTimer::singleShot(0, &menu, [&] {
    menu.setActiveAction(item);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &enter);
  });
  QTimer::singleShot(2000, &menu, &QMenu::close);  // a swallowed choice must not hang the run
  chosen = menu.exec(QPoint(0, 0));
  EXPECT_EQ(chosen, item);

  // At depth 0 everything arrives.
  ui::BusyCursor::pop();
  QCoreApplication::sendEvent(&widget, &press);
  QCoreApplication::sendEvent(&widget, &letter);
  QCoreApplication::postEvent(&widget, new QEvent(static_cast<QEvent::Type>(ui::qt::postedMessageEventType())));
  QCoreApplication::sendPostedEvents(&widget);
  EXPECT_EQ(widget.presses, 1);
  EXPECT_EQ(widget.keys, 1);
  EXPECT_EQ(widget.posted, 1);
}

// While busy a child window is still dragged by its caption; a click on
// its close box leaves it open.
TEST_F(BusyFilterTest, ACaptionDragMovesAChildWindowWhileBusy) {
  QMdiArea area;
  area.resize(500, 400);
  QMdiSubWindow* child = area.addSubWindow(new QWidget);
  child->resize(200, 150);
  area.show();
  child->show();
  child->move(10, 10);
  const QPoint start = child->pos();
  const int caption = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child);
  const QPointF grip(child->width() / 2.0, caption / 2.0);
  const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    QMouseEvent e(type, at, child->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(child, &e);
  };
  // The frame learns from the pointer's move over the caption what a press
  // there will do.
  ui::BusyCursor::push();
  send(QEvent::MouseMove, grip, Qt::NoButton);
  send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
  send(QEvent::MouseMove, grip + QPointF(40, 30), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, grip + QPointF(40, 30), Qt::NoButton);
  EXPECT_EQ(child->pos(), start + QPoint(40, 30));

  QStyleOptionTitleBar option;
  option.initFrom(child);
  option.subControls = QStyle::SC_TitleBarCloseButton;
  option.titleBarFlags = child->windowFlags();
  option.rect = QRect(0, 0, child->width(), caption);
  const QRect closeBox =
      child->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, child);
  ASSERT_TRUE(closeBox.isValid());
  send(QEvent::MouseMove, closeBox.center(), Qt::NoButton);
  send(QEvent::MouseButtonPress, closeBox.center(), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, closeBox.center(), Qt::NoButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(area.subWindowList().size(), 1) << "the close box does nothing while busy";
  EXPECT_TRUE(child->isVisible());
}

TEST_F(BusyFilterTest, FramePressesMoveSizeAndMinimiseButNeverCloseOrOpenMenus) {
  struct Case {
    ui::UiEventKind kind;
    ui::FrameArea area;
    bool spontaneous;
    bool dropped;
  };
  const Case cases[] = {
      {Kind::NonClientPress, ui::FrameArea::Caption, true, false},
      {Kind::NonClientPress, ui::FrameArea::Border, true, false},
      {Kind::NonClientPress, ui::FrameArea::CaptionButton, true, false},
      {Kind::NonClientPress, ui::FrameArea::CloseBox, true, true},
      {Kind::NonClientPress, ui::FrameArea::SystemMenu, true, true},
      {Kind::NonClientPress, ui::FrameArea::Menu, true, true},
      {Kind::NonClientDoubleClick, ui::FrameArea::Caption, true, true},
      // The window manager's close box, and a close the program asks for.
      {Kind::CloseRequest, ui::FrameArea::None, true, true},
      {Kind::CloseRequest, ui::FrameArea::None, false, false},
      {Kind::MouseLeave, ui::FrameArea::None, true, false},
      {Kind::NonClientMouseMove, ui::FrameArea::None, true, false},
      {Kind::Timer, ui::FrameArea::None, true, false},
      {Kind::QueuedCall, ui::FrameArea::None, true, false},
      {Kind::Command, ui::FrameArea::None, true, true},
      {Kind::Shortcut, ui::FrameArea::None, true, true},
  };
  for (const bool busy : {true, false}) {
    if (busy) ui::BusyCursor::push();
    for (const Case& c : cases) {
      ui::UiEvent e = event(c.kind);
      e.area = c.area;
      e.spontaneous = c.spontaneous;
      EXPECT_EQ(busyWindowFilter(e), busy && c.dropped)
          << "kind " << static_cast<int>(c.kind) << " area " << static_cast<int>(c.area) << " busy " << busy;
    }
    if (busy) ui::BusyCursor::pop();
  }
  // A mouse move while busy shows the wait cursor and goes no further.
  ui::BusyCursor::push();
  ui::setCursorShape(ui::CursorShape::Normal);
  EXPECT_TRUE(busyWindowFilter(event(Kind::MouseMove)));
  EXPECT_EQ(ui::qt::currentCursorShape(), ui::CursorShape::Wait);
}

TEST_F(BusyFilterTest, EscapeBreaksAtOnceOrWhenTheSectionEndsAndKeepsAPendingError) {
  ui::UiEvent escape = event(Kind::KeyPress);
  escape.key = ui::Key::Escape;
  ui::UiEvent f1Up = event(Kind::KeyRelease);
  f1Up.key = ui::Key::F1;
  ui::BusyCursor::push();

  EXPECT_TRUE(busyWindowFilter(escape));
  EXPECT_EQ(currentThreadErrorCode(), 1);
  threadErrorClear();
  EXPECT_TRUE(busyWindowFilter(f1Up));
  EXPECT_FALSE(threadErrorPending()) << "the release of a break key breaks nothing more";

  {
    BreakDeferral section;
    EXPECT_TRUE(busyWindowFilter(escape));
    EXPECT_FALSE(threadErrorPending()) << "inside a section the break waits";
  }
  EXPECT_EQ(currentThreadErrorCode(), 1) << "the break comes when the section ends";

  threadErrorSet(7);
  EXPECT_TRUE(busyWindowFilter(escape));
  EXPECT_EQ(currentThreadErrorCode(), 7);
}

}  // namespace
}  // namespace tamrix
