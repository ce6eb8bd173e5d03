#pragma once
// Services the interpreter asks of others while a program runs.
//
// The break check, called at least every half second from flow statements
// so that a user break ends a loop. The default pumps the user interface's
// messages; the check sets error 1 on a break.
//
// The end hook: called once a program run has ended.
//
// The command echo: every command line of a program is handed to it before
// its replacements are expanded, for the capture of commands to an output
// file. Until the capture installs one, commands are not echoed.

#include <cstdint>

namespace tamrix {

class vstring;

using CommandEcho = void (*)(const vstring& commandLine);
// Installs the echo and returns the one it replaces; null: no echo.
CommandEcho installCommandEcho(CommandEcho echo);
// Hands the line to the installed echo.
void echoCommandToSpool(const vstring& commandLine);

using ProgramBreakCheck = int32_t (*)();
// Installs the check and returns the one it replaces; null restores the default.
ProgramBreakCheck installProgramBreakCheckForTest(ProgramBreakCheck check);

// Called when a program run (not a nested one) has ended, its error shown:
// the windows refresh what the run left waiting. Null: nothing is called.
using ProgramEndHook = void (*)();
ProgramEndHook installProgramEndHook(ProgramEndHook hook);
void runProgramEndHook();

}  // namespace tamrix
