#pragma once
// The program's side of the database engine library: starting it with the
// status and warning handlers, and the database busy depth that every long
// engine call raises, during which the input filter swallows input and the
// command window starts no command.

#include <cstdint>
#include <string_view>

namespace tamrix {

// Initialises the engine and installs the handlers, once.
void startDatabaseEngine();

// The depth of long database work under way; never below 0.
int32_t databaseBusyDepth();
void raiseDatabaseBusy();
void lowerDatabaseBusy();

class DatabaseBusyScope {
 public:
  DatabaseBusyScope() { raiseDatabaseBusy(); }
  ~DatabaseBusyScope() { lowerDatabaseBusy(); }
  DatabaseBusyScope(const DatabaseBusyScope&) = delete;
  DatabaseBusyScope& operator=(const DatabaseBusyScope&) = delete;
};

// The engine's callbacks: the status text goes to the status line and the
// running program's log; the warning also to the command window as
// "WARNING: " text. Each answers 1 when the user asked for a break.
int databaseStatusMessage(const char* text);
int databaseWarningMessage(const char* text);

// Where warning lines go until the command window takes them: the status
// line. The command window installs its own sink, which ends each line
// with "\r\n" in its text.
using WarningSink = void (*)(std::string_view line);
WarningSink installDatabaseWarningSink(WarningSink sink);

}  // namespace tamrix
