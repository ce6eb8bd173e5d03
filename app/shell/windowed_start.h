#pragma once
// The windowed start of the program. The windows and the window toolkit
// live in a module of their own beside the program (libtamrix_windows.so),
// loaded only for a start with windows, so that a run without windows never
// loads the toolkit's libraries. The module's start (app/ui/windowed_start.cpp)
// makes the application and its window backend, starts the engine as the
// headless run starts it, shows the splash, the main frame with its command
// window, then runs the command of the file given on the command line; the
// program then runs until its frame closes.

#include "app/shell/headless_start.h"

namespace tamrix {

// The module's file name, looked up in the running program's folder.
inline constexpr const char* kWindowModuleFileName = "libtamrix_windows.so";
// The module's one entry, runWindowed behind a C name.
inline constexpr const char* kWindowModuleEntry = "tamrix_run_windowed";
using WindowModuleEntry = int (*)(const StartCommandLine* line, int* argc, char** argv);

// In the module: returns the exit status of the windowed program.
int runWindowed(const StartCommandLine& line, int& argc, char** argv);

// In the program: loads the module from `folder` (the running program's
// folder when empty) and runs its start; the exit status, or 1 with a
// message on standard error when the module cannot be loaded.
int startWindowed(const StartCommandLine& line, int& argc, char** argv, const std::string& folder = {});

}  // namespace tamrix
