#pragma once
// The windowed start of the program, made in the window library
// (app/ui/windowed_start.cpp): the application and its window backend, the
// engine started as the headless run starts it, the splash, the main frame
// with its command window, then the command of the file given on the
// command line; the program then runs until its frame closes.

#include "app/shell/headless_start.h"

namespace tamrix {

// Returns the exit status of the windowed program.
int runWindowed(const StartCommandLine& line, int& argc, char** argv);

}  // namespace tamrix
