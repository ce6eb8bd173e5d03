#pragma once
// The break check that running programs call at least every half second
// from their flow statements, so that a user break ends a loop. The default
// pumps the user interface's messages; the check sets error 1 on a break.

#include <cstdint>

namespace tamrix {

using ProgramBreakCheck = int32_t (*)();
// Installs the check and returns the one it replaces; null restores the default.
ProgramBreakCheck installProgramBreakCheck(ProgramBreakCheck check);

}  // namespace tamrix
