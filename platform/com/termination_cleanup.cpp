#include "platform/com/termination_cleanup.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace tamrix::platform {
namespace {

// A slot is free, being written (or taken off), or listed; the handler
// reads the path of a listed slot only.
enum SlotState : int { kFree = 0, kWriting = 1, kListed = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  pid_t owner = 0;  // a child forked before its exec leaves its parent's files
  char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free slots");

// A process lists a socket and a few entries; room for many more.
std::array<Slot, 64> slots;

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The deferrals open, and the process that opened them; the signal that
// arrived while one was open. The handler writes the signal before it reads
// the count, and a deferral's end lowers the count before it reads the
// signal (both sequentially consistent), so one of the two sees the other
// and ends the process; should both, the second only repeats the removal.
std::atomic<int> deferrals{0};
std::atomic<pid_t> deferringProcess{0};
std::atomic<int> deferredSignal{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "the signal handler needs a lock-free owner");

// Removes the listed files and ends the process by the signal: with the
// default disposition back, the signal ends it as soon as it is raised, or,
// raised in the handler (which blocks it), as the handler returns.
void removeListedAndEnd(int signal) {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kListed && slot.owner == getpid()) (void)unlink(slot.path);
  }
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  (void)sigaction(signal, &fallback, nullptr);
  (void)raise(signal);
}

extern "C" void onTerminationSignal(int signal) {
  // The code the signal interrupted finds errno as it left it.
  const int savedErrno = errno;
  deferredSignal.store(signal);
  if (deferrals.load() <= 0 || deferringProcess.load() != getpid()) removeListedAndEnd(signal);
  errno = savedErrno;
}

void installHandlers() {
  for (const int signal : kSignals) {
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    (void)sigaction(signal, &action, nullptr);
  }
}

void installHandlersOnce() {
  static std::once_flag installed;
  std::call_once(installed, installHandlers);
}

}  // namespace

TerminationDeferral::TerminationDeferral() {
  installHandlersOnce();
  deferringProcess.store(getpid());
  deferrals.fetch_add(1);
}

TerminationDeferral::~TerminationDeferral() {
  if (deferrals.fetch_sub(1) != 1) return;
  if (const int signal = deferredSignal.load(); signal != 0) removeListedAndEnd(signal);
}

int listForRemovalOnSignal(std::string_view path) {
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  installHandlersOnce();
  for (size_t i = 0; i < slots.size(); ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kWriting, std::memory_order_acq_rel)) continue;
    slots[i].owner = getpid();
    std::memcpy(slots[i].path, path.data(), path.size());
    slots[i].path[path.size()] = '\0';
    slots[i].state.store(kListed, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void unlistForRemovalOnSignal(int slot) {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
  slots[static_cast<size_t>(slot)].state.store(kFree, std::memory_order_release);
}

}  // namespace tamrix::platform
