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

// Control ids of the program dialogs "UIEDIT", "UILIST" and "UIRADIO": the
// prompt text, the working text (the edited text, the selected text of a
// list) and the working number (the maximum length of the edit, the
// 0-based selected position of a list or radio group), and the list text.
namespace uicontrol {
inline constexpr int32_t kPrompt = 1;
inline constexpr int32_t kText = 2;
inline constexpr int32_t kNumber = 3;
inline constexpr int32_t kList = 4;
}  // namespace uicontrol

// Installs the handlers of the workfile, program, environment and dialog
// function codes and of the data members of estimated objects.
void registerEnvironmentFunctions();

}  // namespace tamrix
