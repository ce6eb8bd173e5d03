/*
 * Carries out on the idle turn what other code has only asked for: an exit, the update check, the
 * extension scan and a queued program path. Requests are left in file-level state, and each turn
 * takes them up in a fixed order. A pending exit comes first and keeps the rest of that turn from
 * running. The queued path has its own lock.
 */
#include "app/shell/idle_turn.h"

#include <mutex>

#include "app/shell/database_extensions.h"
#include "app/shell/headless_start.h"
#include "app/update/update_client.h"
#include "lang/command/command_processor.h"
#include "platform/ui/ui_port.h"
#include "runtime/address_space_manager.h"
#include "runtime/process_heap.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

int32_t exitStateValue = 0;
std::time_t idleSince = 0;
std::mutex runQueueLock;
std::string runQueueSlot;

bool quitLoop() { return true; }
ExitAction exitAction = quitLoop;
bool updateCheckAtFirstIdle = false;
bool extensionScanPending = false;

}  // namespace

int32_t exitState() { return exitStateValue; }

bool exitRequestHook(int32_t flag) {
  if (flag == 0 && ui::mainFrameVisible()) {
    exitStateValue = 1;
    return true;
  }
  exitStateValue = 2;
  return false;
}

void cancelExitRequest() { exitStateValue = 0; }

void scheduleFirstUpdateCheck(bool on) { updateCheckAtFirstIdle = on; }
void scheduleExtensionScan(bool on) { extensionScanPending = on; }
bool firstUpdateCheckScheduled() { return updateCheckAtFirstIdle; }

std::time_t idleSinceTime() { return idleSince; }
bool isAppIdle() { return idleSince > 0; }
void noteBusy() { idleSince = 0; }

bool queueRunPath(std::string_view path) {
  // The limit is strict: 260 characters is the longest path accepted.
  if (path.empty() || path.size() >= kRunQueueSlotLength) return false;
  const std::lock_guard<std::mutex> hold(runQueueLock);
  if (!runQueueSlot.empty()) return false;
  runQueueSlot = std::string(path);
  return true;
}

std::string queuedRunPath() {
  const std::lock_guard<std::mutex> hold(runQueueLock);
  return runQueueSlot;
}

ExitAction installExitAction(ExitAction action) {
  const ExitAction previous = exitAction;
  // Null puts the default action back, so the pointer called by the idle turn is never null.
  exitAction = action != nullptr ? action : quitLoop;
  return previous;
}

bool idleTurn() {
  if (exitStateValue != 0) {
    if (exitStateValue == 2) commandProcessorState().noPrompt = true;
    ui::pumpEvents();
    // An action that answers false cancels the request, and normal idle work resumes on the next
    // turn.
    if (exitAction()) return true;
    exitStateValue = 0;
    return false;
  }
  // Set only on the first idle turn after a busy spell, so the time marks its beginning.
  if (idleSince == 0) idleSince = std::time(nullptr);
  if (updateCheckAtFirstIdle) {
    // Cleared before the call, so the check starts once per request; the turn that starts it
    // delivers no result.
    updateCheckAtFirstIdle = false;
    (void)startUpdateCheck(false);
    threadErrorClear();
  } else {
    deliverUpdateResult();
    // The announcements of database extensions, once a run, while the
    // user sees the program.
    if (extensionScanPending && ui::mainFrameVisible()) {
      extensionScanPending = false;
      scanForDatabaseExtensions(false, false);
    }
  }
  addressSpaceManager().decommitFreePages();
  std::string path;
  {
    // The swap empties the slot under the lock, and the command runs after its release. A command
    // that queues another path would otherwise block on the mutex its own thread holds.
    const std::lock_guard<std::mutex> hold(runQueueLock);
    path.swap(runQueueSlot);
  }
  if (!path.empty()) {
    const std::string text = "RUN " + quotedCommandPath(path);
    executeCommandText(text.c_str(), true);
  }
  return false;
}

}  // namespace tamrix
