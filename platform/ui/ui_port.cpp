#include "platform/ui/ui_port.h"

#include <atomic>
#include <thread>

#include "platform/ui/headless_backend.h"

namespace tamrix::ui {
namespace {

std::atomic<std::thread::id> uiThread;
std::atomic<int32_t> busyDepth{0};
std::atomic<int32_t> refreshDepth{0};

std::unique_ptr<UiBackend>& installedBackend() {
  static std::unique_ptr<UiBackend> backend = std::make_unique<HeadlessUiBackend>();
  return backend;
}

bool isQuestionStyle(std::string_view style) { return style.starts_with("MSG_QUESTION"); }

}  // namespace

std::unique_ptr<UiBackend> installUiBackend(std::unique_ptr<UiBackend> backend) {
  if (!backend) backend = std::make_unique<HeadlessUiBackend>();
  installedBackend().swap(backend);
  uiThread.store(std::this_thread::get_id());
  return backend;
}

UiBackend& uiBackend() { return *installedBackend(); }

int32_t defaultAnswerOf(std::string_view style) { return isQuestionStyle(style) ? kAnswerYes : kAnswerOk; }

int32_t messageBox(std::string_view style, std::string_view text) {
  return messageBoxFor(nullptr, style, text, defaultAnswerOf(style));
}

int32_t messageBoxFor(const NativeWindow* owner, std::string_view style, std::string_view text,
                      int32_t defaultAnswer) {
  return uiBackend().showMessage(owner, style, text, defaultAnswer);
}

void beep() { uiBackend().beep(); }
void setStatusText(std::string_view text) { uiBackend().setStatusText(text); }
void clearStatusText() { uiBackend().setStatusText({}); }
void pumpEvents(UiEventFilter filter) {
  if (isUiThread()) uiBackend().pumpEvents(filter);
}

bool isUiThread() { return uiThread.load() == std::this_thread::get_id(); }

void setCursorShape(CursorShape shape) { uiBackend().setCursorShape(shape); }
bool mainFrameVisible() { return uiBackend().isMainFrameVisible(); }
Clipboard& clipboard() { return uiBackend().clipboard(); }

int32_t busyCursorDepth() { return busyDepth.load(); }
void setBusyCursorDepth(int32_t depth) { busyDepth.store(depth); }

void pushBusyCursor() {
  if (busyDepth.fetch_add(1) == 0) setCursorShape(CursorShape::Wait);
}

void popBusyCursor() {
  int32_t depth = busyDepth.load();
  while (depth > 0 && !busyDepth.compare_exchange_weak(depth, depth - 1)) {
  }
  if (depth == 1) setCursorShape(CursorShape::Normal);
}

int32_t windowRefreshDepth() { return refreshDepth.load(); }
void setWindowRefreshDepth(int32_t depth) { refreshDepth.store(depth); }

}  // namespace tamrix::ui
