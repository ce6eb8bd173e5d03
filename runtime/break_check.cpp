#include "runtime/break_check.h"

#include <mutex>

#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/progress_report.h"
#include "runtime/thread_error.h"

namespace tamrix {

std::atomic<int32_t> breakDeferDepth{0};
std::atomic<int32_t> breakPending{0};
std::array<std::atomic<std::atomic<int32_t>*>, kMaxPoolThreads> workerBreakFlags{};

namespace {

bool isBreakKey(ui::Key key) { return key == ui::Key::F1 || key == ui::Key::Escape; }

// When a break check last drained the queue, by the process clock, and for
// which installed backend; read and written on the interface thread only.
int64_t lastPumpMs = 0;
int64_t lastPumpBackend = -1;

// Whether a break check drains the queue now. Draining delivers what keeps
// the windows alive and paints every window the work changed, which costs
// far more than a quick step of work (a loop of small matrix inverses ran
// 300 times slower in the window than without it); so a check within
// kBreakCheckPacingMs of the last drain leaves the queue for a later one, and
// a break still arrives within them. A backend just installed is drained at
// its first check.
bool pumpIsDue() {
  const int64_t now = processClockMs();
  const int64_t backend = ui::uiBackendInstallCount();
  if (backend == lastPumpBackend && now - lastPumpMs < kBreakCheckPacingMs) return false;
  lastPumpMs = now;
  lastPumpBackend = backend;
  return true;
}

void markWorkersWithBreak() {
  for (auto& slot : workerBreakFlags) {
    std::atomic<int32_t>* code = slot.load();
    if (code == nullptr) continue;
    int32_t none = 0;
    // A worker that already has another error keeps it.
    (void)code->compare_exchange_strong(none, 1);
  }
}

}  // namespace

void takeBreakKey() {
  if (threadErrorPending()) return;
  if (breakDeferDepth.load() != 0) {
    breakPending.store(1);
    return;
  }
  threadErrorSet(errorcode::kUserBreak);
  if (poolWorkInProgress.load() != 0) markWorkersWithBreak();
}

int32_t pumpMessagesAndCheckBreak() {
  if (!ui::isUiThread() || !pumpIsDue()) return currentThreadErrorCode();
  std::unique_lock guard(poolLock(), std::defer_lock);
  if (poolWorkInProgress.load() != 0) guard.lock();
  ui::pumpEvents(breakMessageFilter);
  return currentThreadErrorCode();
}

bool breakMessageFilter(const ui::UiEvent& event) {
  using Kind = ui::UiEventKind;
  switch (event.kind) {
    case Kind::MouseMove:
    case Kind::NonClientMouseMove:
      ui::setCursorShape(ui::busyCursorDepth() > 0 ? ui::CursorShape::Wait : ui::CursorShape::Normal);
      return false;
    case Kind::MouseRelease: return event.button != ui::MouseButton::Left;
    case Kind::MousePress:
    case Kind::MouseDoubleClick:
    case Kind::Wheel:
    case Kind::ContextMenu:
    case Kind::Shortcut:
    case Kind::Command:
    case Kind::NonClientDoubleClick: return true;
    case Kind::NonClientPress:
      // A press on the title bar may move the window; the buttons of the
      // frame would start other work.
      return event.area == ui::FrameArea::SystemMenu || event.area == ui::FrameArea::Menu ||
             event.area == ui::FrameArea::CloseBox || event.area == ui::FrameArea::CaptionButton;
    case Kind::KeyPress:
      if (isBreakKey(event.key)) takeBreakKey();
      return true;
    case Kind::KeyRelease:
    case Kind::Character: return true;
    case Kind::CloseRequest: return event.spontaneous;
    case Kind::Paint:
    case Kind::Timer:
    case Kind::Resize:
    case Kind::Move:
    case Kind::Show:
    case Kind::Hide:
    case Kind::Layout:
    case Kind::QueuedCall:
    case Kind::PostedMessage:
    case Kind::SocketActivity:
    case Kind::MouseLeave:
    case Kind::Other: return false;
  }
  return false;
}

}  // namespace tamrix
