#include "platform/com/termination_cleanup.h"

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

extern "C" void removeListedAndEnd(int signal) {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kListed && slot.owner == getpid()) (void)unlink(slot.path);
  }
  // The disposition went back to the default on entry (SA_RESETHAND); the
  // signal is blocked until the handler returns, and then ends the process.
  (void)raise(signal);
}

void installHandlers() {
  for (const int signal : kSignals) {
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action = {};
    action.sa_handler = removeListedAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    (void)sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int listForRemovalOnSignal(std::string_view path) {
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  static std::once_flag installed;
  std::call_once(installed, installHandlers);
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
