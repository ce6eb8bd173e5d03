#include "app/shell/busy_filter.h"

#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"

namespace tamrix {

bool busyWindowFilter(const ui::UiEvent& event) {
  using Kind = ui::UiEventKind;
  if (ui::busyCursorDepth() <= 0) return false;
  switch (event.kind) {
    case Kind::MouseMove:
      ui::setCursorShape(ui::CursorShape::Wait);
      return true;
    case Kind::NonClientMouseMove:
      // A child window's frame moves it by these moves: a drag by the
      // caption goes on while busy.
      ui::setCursorShape(ui::CursorShape::Wait);
      return false;
    // A left release ends a drag or a size already under way.
    case Kind::MouseRelease: return event.button != ui::MouseButton::Left;
    case Kind::MousePress:
    case Kind::MouseDoubleClick:
    case Kind::Wheel:
    case Kind::ContextMenu:
    case Kind::Shortcut:
    case Kind::Command:
    case Kind::NonClientDoubleClick:
    // Messages the program posts to its windows would start their work now.
    case Kind::PostedMessage: return true;
    case Kind::NonClientPress:
      // The window can still be moved, sized and minimised; its menus and
      // close box do nothing.
      return event.area == ui::FrameArea::SystemMenu || event.area == ui::FrameArea::Menu ||
             event.area == ui::FrameArea::CloseBox;
    case Kind::KeyPress:
      // Only the press breaks: the release of the same key must not break
      // the next piece of work once this one has taken the break.
      if (event.key == ui::Key::F1 || event.key == ui::Key::Escape) takeBreakKey();
      return true;
    case Kind::KeyRelease:
    case Kind::Character: return true;
    // The window manager's close box; a close the program asks for passes.
    case Kind::CloseRequest: return event.spontaneous;
    case Kind::MouseLeave:
    case Kind::Paint:
    case Kind::Timer:
    case Kind::Resize:
    case Kind::Move:
    case Kind::Show:
    case Kind::Hide:
    case Kind::Layout:
    // Queued calls and socket traffic carry work other threads and peers
    // wait on; dropping them would lose it.
    case Kind::QueuedCall:
    case Kind::SocketActivity:
    case Kind::Other: return false;
  }
  return false;
}

}  // namespace tamrix
