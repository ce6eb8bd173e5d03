/*
 * Connects the database engine to the program. Starting it registers two callbacks that pass the
 * engine's messages to the status line, the program log and the warning sink, and whose result
 * tells the engine that the user wants to stop. A counter kept beside them shows other code that
 * engine work is under way.
 */
#include "database/db_engine_host.h"

#include <string>

#include "dbengine/api/tx_dbase.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

int32_t busyDepth = 0;

void warningToStatusLine(std::string_view line) { ui::setStatusText(line); }

WarningSink& warningSink() {
  static WarningSink sink = warningToStatusLine;
  return sink;
}

// 1 when the user asked for a break; the break itself is the engine's to
// raise, so the program's own break code is cleared again.
int breakAnswer() {
  if (pumpMessagesAndCheckBreak() != 1) return 0;
  threadErrorClear();
  return 1;
}

}  // namespace

void startDatabaseEngine() {
  static bool started = false;
  if (started) return;
  // Set before the engine is called, so a later call returns at once whatever the first one gave.
  started = true;
  (void)tx_dbase_initialise_ex2(nullptr, nullptr);
  (void)set_status_message_handler(databaseStatusMessage);
  (void)set_warning_message_handler(databaseWarningMessage);
}

int32_t databaseBusyDepth() { return busyDepth; }
void raiseDatabaseBusy() { ++busyDepth; }
void lowerDatabaseBusy() {
  if (busyDepth > 0) --busyDepth;
}

int databaseStatusMessage(const char* text) {
  const std::string_view t = text == nullptr ? std::string_view() : std::string_view(text);
  ui::setStatusText(t);
  if (ProgramRun* run = activeProgramRun()) run->logMessageAtLevel(vstring(std::string(t).c_str()), 0);
  return breakAnswer();
}

int databaseWarningMessage(const char* text) {
  const std::string t = text == nullptr ? std::string() : std::string(text);
  // The display setting governs this line alone; the log and the sink get the warning regardless.
  if (displayUpdatesWanted()) ui::setStatusText(t);
  if (ProgramRun* run = activeProgramRun()) run->logMessage(vstring(t.c_str()));
  warningSink()("WARNING: " + t);
  return breakAnswer();
}

WarningSink installDatabaseWarningSink(WarningSink sink) {
  const WarningSink previous = warningSink();
  // The stored pointer is never null, so warnings call it without a test.
  warningSink() = sink != nullptr ? sink : warningToStatusLine;
  return previous;
}

}  // namespace tamrix
