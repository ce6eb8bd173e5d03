#pragma once
// The program's idle turn and its exit: an exit asked for by the frame, the
// EXIT command or the automation object is carried out at the next idle
// turn; the idle-since time tells the DDE server and the automation object
// whether a request can run now; the run queue holds one path that another
// program asked to run while this one was busy.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace tamrix {

inline constexpr size_t kRunQueueSlotLength = 261;

// 0 none; 1 asked while the main frame was visible; 2 asked otherwise (no questions).
int32_t exitState();
// With flag 0: 1 and true when the main frame is visible, else 2 and false.
// Any other flag: 2 (and false).
bool exitRequestHook(int32_t flag);
void cancelExitRequest();

// The automatic update check at the first idle turn after start-up (at most
// once); otherwise each turn delivers the update client's pending message.
void scheduleFirstUpdateCheck(bool on);
bool firstUpdateCheckScheduled();
// The scan of database-extension announcements at the first idle turn that
// finds the main frame visible (once a run).
void scheduleExtensionScan(bool on);

// Seconds since 1970 at which the program last became idle; 0 while busy.
std::time_t idleSinceTime();
bool isAppIdle();
// A message that is not an idle message arrived: the program is busy.
void noteBusy();

// Puts the path in the empty slot; false when the slot is taken or the path
// does not fit its 261 characters.
bool queueRunPath(std::string_view path);
std::string queuedRunPath();

// What the exit does once asked for: the frame's close query and the quit
// message in the windowed program. The default ends the program's loop by
// answering true.
using ExitAction = bool (*)();
ExitAction installExitAction(ExitAction action);

// One pass of the program's idle work: a requested exit (true when the
// program is to end), otherwise the idle-since time, the heap's unused pages
// and the queued path, run as RUN "path".
bool idleTurn();

}  // namespace tamrix
