#pragma once
// User-interface events as the break check sees them. Each backend turns its
// toolkit's events into these kinds, so one filter decides for every backend
// which events may run while the program works.

#include <cstdint>

namespace tamrix::ui {

enum class UiEventKind : uint8_t {
  // What keeps windows alive and the program's own traffic.
  Paint,
  Timer,
  Resize,
  Move,
  Show,
  Hide,
  Layout,
  QueuedCall,      // a function queued to the interface thread (postToGui)
  PostedMessage,   // a message the program posted to one of its windows
  SocketActivity,  // the link and automation servers' sockets
  // Pointer.
  MouseMove,
  NonClientMouseMove,  // over a window's frame or caption
  MouseLeave,
  MousePress,
  MouseRelease,
  MouseDoubleClick,
  Wheel,
  NonClientPress,  // a press on a window's frame; `area` says where it landed
  NonClientDoubleClick,
  ContextMenu,
  // Keyboard and commands.
  KeyPress,
  KeyRelease,
  Character,
  Shortcut,
  Command,  // a menu, button or accelerator command
  CloseRequest,
  Other,  // anything else the toolkit delivers
};

enum class MouseButton : uint8_t { None, Left, Right, Middle };

// Where a press on a window's frame landed.
enum class FrameArea : uint8_t { None, Caption, SystemMenu, Menu, CloseBox, CaptionButton, Border };

// The keys the program tells apart; every other key is Other.
enum class Key : uint8_t {
  None,
  Escape,
  F1,
  Return,
  Tab,
  Backspace,
  Delete,
  Insert,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Other,
};

struct UiEvent {
  UiEventKind kind = UiEventKind::Other;
  Key key = Key::None;  // key events
  MouseButton button = MouseButton::None;
  FrameArea area = FrameArea::None;  // non-client presses
  // The Windows-1252 byte of a character event.
  char character = 0;
  // The user or the window system caused it; false when the program itself
  // sent it (a close that the program asks for, for example).
  bool spontaneous = true;
  // Addressed to the window that serves automation calls into the program;
  // such events are always delivered.
  bool forOleMainThreadWindow = false;
};

// Decides about an event taken from the queue: true drops it.
using UiEventFilter = bool (*)(const UiEvent& event);

// The rule every backend's filtered pump applies to each event it takes.
inline bool shouldDropEvent(const UiEvent& event, UiEventFilter filter) {
  return !event.forOleMainThreadWindow && filter != nullptr && filter(event);
}

enum class CursorShape { Normal, Wait };

}  // namespace tamrix::ui
