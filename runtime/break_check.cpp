#include "runtime/break_check.h"

#include <mutex>

#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {

std::atomic<int32_t> breakDeferDepth{0};
std::atomic<int32_t> breakPending{0};
std::array<std::atomic<std::atomic<int32_t>*>, kMaxPoolThreads> workerBreakFlags{};

namespace {

bool isBreakKey(uintptr_t key) { return key == ui::key::kF1 || key == ui::key::kEscape; }

void markWorkersWithBreak() {
  for (auto& slot : workerBreakFlags) {
    std::atomic<int32_t>* code = slot.load();
    if (code == nullptr) continue;
    int32_t none = 0;
    // A worker that already has another error keeps it.
    (void)code->compare_exchange_strong(none, 1);
  }
}

void takeBreakKey() {
  if (threadErrorPending()) return;
  if (breakDeferDepth.load() != 0) {
    breakPending.store(1);
    return;
  }
  threadErrorSet(1);
  if (poolWorkInProgress.load() != 0) markWorkersWithBreak();
}

}  // namespace

int32_t pumpMessagesAndCheckBreak() {
  if (!ui::isUiThread()) return currentThreadErrorCode();
  std::unique_lock guard(poolLock(), std::defer_lock);
  if (poolWorkInProgress.load() != 0) guard.lock();
  ui::pumpEvents(breakMessageFilter);
  return currentThreadErrorCode();
}

bool breakMessageFilter(uint32_t message, uintptr_t wParam) {
  namespace msg = ui::message;
  if (message == msg::kMouseMove || message == msg::kNonClientMouseMove) {
    ui::setCursorShape(ui::busyCursorDepth() > 0 ? ui::CursorShape::Wait : ui::CursorShape::Normal);
    return false;
  }
  if (message >= msg::kFirstDdeMessage && message <= msg::kLastDdeMessage) return false;
  if (message >= msg::kFirstInputMessage && message <= msg::kLastInputMessage) {
    return message != msg::kLeftButtonUp && message != msg::kMouseLeave;
  }
  if (message == msg::kCommand || message == msg::kNonClientLeftDoubleClick || message == msg::kSetCursor) {
    return true;
  }
  if (message == msg::kNonClientLeftButtonDown) {
    return wParam == ui::hit::kSystemMenu || wParam == ui::hit::kMenu || wParam == ui::hit::kCloseBox;
  }
  if (message >= msg::kFirstKeyMessage && message <= msg::kLastKeyMessage) {
    if (isBreakKey(wParam)) takeBreakKey();
    return true;
  }
  return false;
}

}  // namespace tamrix
