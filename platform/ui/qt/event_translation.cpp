/*
 * Turns a Qt event and the object it is sent to into a UiEvent: a kind, whether the window system
 * sent it, and for some mouse and key events an area, button, key or character. translateEvent is
 * the way in; it sends presses, double clicks and releases on to mouseEvent, which asks
 * titleBarArea where an object window was hit. Nothing here consumes or changes the Qt event, so
 * the caller alone decides whether it is delivered. The one state kept is the number of the posted
 * message type, registered on first use.
 */
#include "platform/ui/qt/event_translation.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include "platform/text/code_page.h"

namespace tamrix::ui::qt {
namespace {

// Buttons beyond these three, such as back and forward, come out as None.
MouseButton buttonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::None;
  }
}

// Where a press on an object window's title bar landed, from the style's
// own hit test of the bar; nothing for a press below the bar.
std::optional<FrameArea> titleBarArea(QMdiSubWindow* window, const QPoint& at) {
  // initFrom fills in only what all widgets share, so the bar's parts, flags and state are set by
  // hand; the style needs them to know which buttons the bar has and where they lie.
  QStyleOptionTitleBar option;
  option.initFrom(window);
  option.subControls = QStyle::SC_All;
  option.titleBarFlags = window->windowFlags();
  option.titleBarState = static_cast<int>(window->windowState());
  const int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
  // A minimized window is nothing but its bar, so its whole rectangle counts. Otherwise the bar is
  // the top strip: with a height of 24, a press at y = 23 is on it and one at y = 24 gives
  // nothing.
  if (window->isMinimized()) {
    option.rect = window->rect();
  } else {
    option.rect = QRect(0, 0, window->width(), height);
  }
  if (!option.rect.contains(at)) return std::nullopt;
  const QStyle::SubControl hit =
      window->style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, at, window);
  // The buttons that size, shade or explain the window count as one area; the title text and bare
  // bar fall to Caption.
  switch (hit) {
    case QStyle::SC_TitleBarCloseButton: return FrameArea::CloseBox;
    case QStyle::SC_TitleBarSysMenu: return FrameArea::SystemMenu;
    case QStyle::SC_TitleBarMinButton:
    case QStyle::SC_TitleBarMaxButton:
    case QStyle::SC_TitleBarNormalButton:
    case QStyle::SC_TitleBarShadeButton:
    case QStyle::SC_TitleBarUnshadeButton:
    case QStyle::SC_TitleBarContextHelpButton: return FrameArea::CaptionButton;
    default: return FrameArea::Caption;
  }
}

// Fields other than these two keep UiEvent's defaults until the caller sets them.
UiEvent ofKind(UiEventKind kind, const QEvent* event) {
  UiEvent out;
  out.kind = kind;
  out.spontaneous = event->spontaneous();
  return out;
}

// With press and doubleClick both false this is a release. Qt draws the menu bar and an object
// window's title bar as ordinary widgets, so presses there arrive as plain mouse events and are
// turned into non-client ones here; a release stays MouseRelease wherever it lands.
UiEvent mouseEvent(QObject* target, QMouseEvent* mouse, bool press, bool doubleClick) {
  const QPoint at = mouse->position().toPoint();
  if (auto* bar = qobject_cast<QMenuBar*>(target); bar != nullptr && (press || doubleClick)) {
    UiEvent out =
        ofKind(doubleClick ? UiEventKind::NonClientDoubleClick : UiEventKind::NonClientPress, mouse);
    out.area = FrameArea::Menu;
    return out;
  }
  if (auto* window = qobject_cast<QMdiSubWindow*>(target); window != nullptr && (press || doubleClick)) {
    // A press below the bar has no area and goes on as an ordinary press.
    if (const std::optional<FrameArea> area = titleBarArea(window, at)) {
      UiEvent out =
          ofKind(doubleClick ? UiEventKind::NonClientDoubleClick : UiEventKind::NonClientPress, mouse);
      out.area = *area;
      out.button = buttonOf(mouse->button());
      return out;
    }
  }
  UiEvent out = ofKind(doubleClick ? UiEventKind::MouseDoubleClick
                       : press     ? UiEventKind::MousePress
                                   : UiEventKind::MouseRelease,
                       mouse);
  out.button = buttonOf(mouse->button());
  return out;
}

}  // namespace

int postedMessageEventType() {
  // Each call of registerEventType hands out a new number, so it is kept: poster and translator
  // must compare the same one.
  static const int type = QEvent::registerEventType();
  return type;
}

// Escape and F1 need values of their own, since the input filter in ui_app.cpp knows by them which
// keys not to hold back. Letters and digits give Other; translateEvent carries what they type as a
// character.
Key keyOfQtKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_F1: return Key::F1;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Return;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, a key code of its own.
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_F2: return Key::F2;
    case Qt::Key_F3: return Key::F3;
    case Qt::Key_F4: return Key::F4;
    case Qt::Key_F5: return Key::F5;
    case Qt::Key_F6: return Key::F6;
    case Qt::Key_F7: return Key::F7;
    case Qt::Key_F8: return Key::F8;
    case Qt::Key_F9: return Key::F9;
    case Qt::Key_F10: return Key::F10;
    case Qt::Key_F11: return Key::F11;
    case Qt::Key_F12: return Key::F12;
    default: return Key::Other;
  }
}

std::optional<UiEvent> translateEvent(QObject* target, QEvent* event) {
  using Kind = UiEventKind;
  // Compared ahead of the switch because the number is known only at run time and cannot be a case
  // label.
  if (event->type() == static_cast<QEvent::Type>(postedMessageEventType())) {
    return ofKind(Kind::PostedMessage, event);
  }
  switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest: return ofKind(Kind::Paint, event);
    case QEvent::Timer: return ofKind(Kind::Timer, event);
    case QEvent::Resize: return ofKind(Kind::Resize, event);
    case QEvent::Move: return ofKind(Kind::Move, event);
    case QEvent::Show: return ofKind(Kind::Show, event);
    case QEvent::Hide: return ofKind(Kind::Hide, event);
    case QEvent::LayoutRequest: return ofKind(Kind::Layout, event);
    case QEvent::MetaCall: return ofKind(Kind::QueuedCall, event);
    case QEvent::SockAct:
    case QEvent::SockClose: return ofKind(Kind::SocketActivity, event);
    case QEvent::MouseMove:
    case QEvent::HoverMove:
      // A move sent to the object window itself counts as over its frame, without a hit test.
      return ofKind(
          qobject_cast<QMdiSubWindow*>(target) != nullptr ? Kind::NonClientMouseMove : Kind::MouseMove,
          event);
    case QEvent::NonClientAreaMouseMove: return ofKind(Kind::NonClientMouseMove, event);
    case QEvent::Leave:
    case QEvent::HoverLeave: return ofKind(Kind::MouseLeave, event);
    case QEvent::MouseButtonPress: return mouseEvent(target, static_cast<QMouseEvent*>(event), true, false);
    // Qt sends this in place of the second press, so a double click comes as press, release,
    // double click, release.
    case QEvent::MouseButtonDblClick:
      return mouseEvent(target, static_cast<QMouseEvent*>(event), false, true);
    case QEvent::MouseButtonRelease:
      return mouseEvent(target, static_cast<QMouseEvent*>(event), false, false);
    case QEvent::NonClientAreaMouseButtonPress: {
      UiEvent out = ofKind(Kind::NonClientPress, event);
      // No hit test is made for the native frame: a press anywhere on it counts as Caption.
      out.area = FrameArea::Caption;
      return out;
    }
    case QEvent::NonClientAreaMouseButtonDblClick: return ofKind(Kind::NonClientDoubleClick, event);
    case QEvent::NonClientAreaMouseButtonRelease: {
      UiEvent out = ofKind(Kind::MouseRelease, event);
      out.button = buttonOf(static_cast<QMouseEvent*>(event)->button());
      return out;
    }
    case QEvent::Wheel: return ofKind(Kind::Wheel, event);
    case QEvent::ContextMenu: return ofKind(Kind::ContextMenu, event);
    case QEvent::Shortcut:
    // Qt offers a key as ShortcutOverride before it sends the KeyPress, so one keystroke can be
    // seen first as Shortcut and then as KeyPress.
    case QEvent::ShortcutOverride: return ofKind(Kind::Shortcut, event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      UiEvent out = ofKind(event->type() == QEvent::KeyPress ? Kind::KeyPress : Kind::KeyRelease, event);
      out.key = keyOfQtKey(key->key());
      const QString text = key->text();
      // Only text of one UTF-16 unit that is also one byte in the code page gives a character. An
      // e with acute accent is one unit, two bytes in UTF-8 (C3 A9) and one in Windows-1252 (E9),
      // so it passes; a surrogate pair is two units and leaves the default.
      if (text.size() == 1) {
        const std::string bytes = platform::utf8ToCp1252(text.toUtf8().toStdString());
        if (bytes.size() == 1) out.character = bytes[0];
      }
      return out;
    }
    case QEvent::Close: return ofKind(Kind::CloseRequest, event);
    // The application's filter delivers an event without a translation unjudged, so a new kind
    // that it should judge needs a case above.
    default: return std::nullopt;
  }
}

}  // namespace tamrix::ui::qt
