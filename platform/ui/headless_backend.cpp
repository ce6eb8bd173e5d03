/*
 * Serves a run without windows: messages go to standard error and SIGINT becomes an Escape key
 * press. The signal handler only sets a flag, which pumpEvents takes after running the queued
 * calls. The constructor installs the handler and the destructor puts the previous action back.
 */
#include "platform/ui/headless_backend.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/text/code_page.h"

namespace tamrix::ui {
namespace {

// Set by the signal handler, taken by the pump.
std::atomic<int> interruptPending{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void onInterrupt(int) {
  if (interruptPending.exchange(1) == 0) return;
  signal(SIGINT, SIG_DFL);
  // SIGINT is blocked while its handler runs, so the raised signal takes effect when the handler
  // returns.
  raise(SIGINT);
}

}  // namespace

HeadlessUiBackend::HeadlessUiBackend(bool catchInterrupts) {
  if (!catchInterrupts) return;
  interruptPending.store(0);
  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  // Lets many system calls that the signal interrupts go on instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  catchingInterrupts_ = sigaction(SIGINT, &action, &previousAction_) == 0;
}

HeadlessUiBackend::~HeadlessUiBackend() {
  // Only after a successful install does previousAction_ hold the action to restore.
  if (catchingInterrupts_) sigaction(SIGINT, &previousAction_, nullptr);
}

int32_t HeadlessUiBackend::showMessage(const NativeWindow*, const MessageRequest& request) {
  const std::string line = platform::utf8OfProgramText(request.text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return request.defaultAnswer;
}

void HeadlessUiBackend::pumpEvents(UiEventFilter filter) {
  runQueuedCalls();
  if (!catchingInterrupts_ || interruptPending.exchange(0) == 0) return;
  // Nothing in a headless run takes key events, so the key ends here either way.
  UiEvent escape;
  escape.kind = UiEventKind::KeyPress;
  escape.key = Key::Escape;
  (void)shouldDropEvent(escape, filter);
}

}  // namespace tamrix::ui
