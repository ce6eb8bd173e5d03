#pragma once
// Helpers shared by the interpreter's files.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

class object;

// The object-type id that a subroutine parameter of an object's kind has:
// 1415 for series-like objects, 1414 scalars, 1428 strings, 1406 matrices,
// and so on; 0 for kinds no parameter takes.
int32_t parameterTypeOf(const object* o);

// A number as replacements write it: the display format g.15, trimmed; NA as "NA".
std::string replacementNumberText(double value);

}  // namespace tamrix
