/*
 * Holds the installed backend and passes the engine's calls on to it. Message boxes all go through
 * showMessageBox, which asks the pending-error probe first; the beep, notices and status texts
 * skip that test. Installing a backend also fixes the interface thread, and pumping depends on it.
 * Calls posted from any thread wait in the backend's queue until its pump runs them.
 */
#include "platform/ui/ui_port.h"

#include <atomic>
#include <thread>

#include "platform/ui/headless_backend.h"

namespace tamrix::ui {
namespace {

// Starts as the id of no thread, so isUiThread is false everywhere until the first install.
std::atomic<std::thread::id> uiThread;
std::atomic<PendingErrorProbe> pendingErrorProbe{nullptr};
std::atomic<int32_t> refreshDepth{0};
std::atomic<int64_t> installCount{0};

std::unique_ptr<UiBackend>& installedBackend() {
  static std::unique_ptr<UiBackend> backend = std::make_unique<HeadlessUiBackend>();
  return backend;
}

}  // namespace

std::unique_ptr<UiBackend> installUiBackend(std::unique_ptr<UiBackend> backend) {
  if (!backend) backend = std::make_unique<HeadlessUiBackend>();
  // After the swap `backend` holds the replaced one, which the caller then owns. The published
  // pointer does not own its target, so it must move to the new backend before the old one can be
  // destroyed.
  installedBackend().swap(backend);
  theUiBackend.store(installedBackend().get(), std::memory_order_release);
  uiThread.store(std::this_thread::get_id());
  installCount.fetch_add(1);
  return backend;
}

int64_t uiBackendInstallCount() { return installCount.load(); }

UiBackend& uiBackendSlow() {
  // The first call makes the headless backend and publishes it, so later calls take the inline
  // path. This sets no interface thread and does not count as an install.
  UiBackend* backend = installedBackend().get();
  theUiBackend.store(backend, std::memory_order_release);
  return *backend;
}

int32_t defaultAnswerOf(std::string_view style) {
  const MessageStyle* found = findMessageStyle(style);
  return found == nullptr ? kAnswerOk : found->defaultAnswer();
}

PendingErrorProbe installPendingErrorProbe(PendingErrorProbe probe) {
  return pendingErrorProbe.exchange(probe);
}

bool dialogsSuppressed() {
  // Loaded once, so that the null test and the call use the same probe even if another is
  // installed in between.
  const PendingErrorProbe probe = pendingErrorProbe.load();
  return probe != nullptr && probe();
}

int32_t messageBox(std::string_view style, std::string_view text) {
  return messageBoxFor(nullptr, style, text, defaultAnswerOf(style));
}

int32_t messageBoxFor(const NativeWindow* owner, std::string_view style, std::string_view text,
                      int32_t defaultAnswer) {
  MessageRequest request;
  request.style = style;
  request.text = text;
  request.defaultAnswer = defaultAnswer;
  return showMessageBox(owner, request);
}

bool askYesNo(std::string_view text, const NativeWindow* owner) {
  constexpr std::string_view kStyle = "MSG_QUESTION_YN";
  return messageBoxFor(owner, kStyle, text, defaultAnswerOf(kStyle)) == kAnswerYes;
}

int32_t showMessageBox(const NativeWindow* owner, const MessageRequest& request) {
  // Tested before the backend is reached, so a suppressed box leaves no trace there and returns
  // Cancel, not the request's default.
  if (dialogsSuppressed()) return kAnswerCancel;
  return uiBackend().showMessage(owner, request);
}

void showNotice(std::string_view text) { uiBackend().showNotice(text); }

void UiBackend::postCall(std::function<void()> call) {
  std::lock_guard guard(callLock_);
  calls_.push_back(std::move(call));
}

void UiBackend::runQueuedCalls() {
  // Loops of long computations pump at every step, mostly with nothing
  // queued: an empty queue returns before a deque is made (each makes its
  // first block, an allocation).
  std::unique_lock guard(callLock_);
  if (calls_.empty()) return;
  std::deque<std::function<void()>> due;
  due.swap(calls_);
  // The lock is released before the calls run, since a call may itself post and the mutex is not
  // recursive. If A and B are queued and A posts C, this pass runs A and B, and C stays in
  // `calls_`.
  guard.unlock();
  for (std::function<void()>& call : due) call();
}

void postToGui(std::function<void()> call) { uiBackend().postCall(std::move(call)); }

void beep() { uiBackend().beep(); }
// Paced like any text: a command in a loop clears the line at each pass,
// and a forced clear would paint it at each.
void clearStatusText() { uiBackend().setStatusText({}, false); }
void pumpEvents(UiEventFilter filter) {
  if (isUiThread()) uiBackend().pumpEvents(filter);
}

bool isUiThread() { return uiThread.load() == std::this_thread::get_id(); }

void setCursorShape(CursorShape shape) { uiBackend().setCursorShape(shape); }
bool mainFrameVisible() { return uiBackend().isMainFrameVisible(); }
Clipboard& clipboard() { return uiBackend().clipboard(); }

int32_t windowRefreshDepth() { return refreshDepth.load(); }
void setWindowRefreshDepth(int32_t depth) { refreshDepth.store(depth); }

}  // namespace tamrix::ui
