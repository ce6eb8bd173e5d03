#pragma once
// The @-functions through which a command line or a program asks about its
// surroundings: the active workfile and page and their objects, files and
// folders, the version, the running program's options and error counters,
// the data members of estimated objects, the user dialogs of programs, the
// tables of a file and the names of the external connection. Each is served
// by its own code through installEvaluatorFunction.

#include <cstdint>

namespace tamrix {

// The version number that "@VERNUM" gives and "@VERSTR" writes.
inline constexpr double kProgramVersionNumber = 7.2;

// Installs the handlers of the workfile, program, environment and dialog
// function codes and of the data members of estimated objects.
void registerEnvironmentFunctions();

}  // namespace tamrix
