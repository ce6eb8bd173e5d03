#pragma once
// SHELL, SPAWN and SLEEP: other programs started as processes, optionally
// waited for under a time limit with their output captured and their exit
// code checked (CommandProcessor::spawnCommand, shellCommand, sleepCommand);
// and the table built from captured output.

#include <cstdint>

namespace tamrix {

class nobject;
class vstring;

// The window modes of a spawned program. Output is captured only in the
// minimised and hidden modes, and only when the time limit is not 0.
namespace spawnwindow {
inline constexpr int32_t kNormal = 0;
inline constexpr int32_t kMinimized = 1;
inline constexpr int32_t kHidden = 2;
}  // namespace spawnwindow

// The expected exit code that accepts any exit code.
inline constexpr int32_t kAnyExitCode = -1234567;

// Builds a table named `name` in the active page from the first `length`
// characters of `text`: a row for each line (a last line without a row
// delimiter counts), a column for each field of the widest line, each field
// its cell's text, with white space around it removed when `trim` is set. An
// object of that name is replaced as renaming allows. Without an active page,
// or for an empty text, nothing is made (null); a failure deletes the table
// and leaves the error.
nobject* tableFromDelimitedText(const vstring& name, const char* text, int32_t length, char rowDelimiter,
                                char columnDelimiter, bool trim);

// Puts SHELL, SPAWN and SLEEP beside their words; start-up calls it.
void registerProcessCommands();

}  // namespace tamrix
