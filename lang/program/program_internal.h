#pragma once
// Helpers shared by the interpreter's files.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

class object;

// The object-type id that a subroutine parameter of an object's kind has
// (declaredtype): kSeries for series-like objects, kScalar for scalars,
// kString for strings, kMatrix for matrices and so on; 0 for kinds no
// parameter takes.
int32_t parameterTypeOf(const object* o);
// The same for the class of an object type code, series-like or not.
int32_t parameterTypeOfClass(int32_t typeCode);

// Whether one more level of nesting would go past the limit: `depth` levels
// are open (subroutine calls, or programs run from programs) and the limit is
// the Max Call Depth setting, or the stack left for the program's own work.
// True with error 2299 naming the `kind` and `name` ("Subroutine NAME",
// "Program PATH").
[[nodiscard]] bool nestingTooDeep(int32_t depth, std::string_view kind, std::string_view name);

// The statement as an error names it: one longer than the longest statement
// the scanner reads (a command may be) is cut there, at a character's
// start, with "..." after it, so that the message can always be made.
std::string statementShownInErrors(std::string_view text);

// A number as replacements write it: the display format g.15, trimmed; NA as "NA".
std::string replacementNumberText(double value);
// The same, appended to `out`.
void appendReplacementNumberText(double value, std::string& out);

}  // namespace tamrix
