#pragma once
// Integer arguments of commands (SETMAXERRS, SETERRCOUNT, RNDSEED): the text
// is evaluated as an expression and must give a whole number.

#include <cstdint>

#include "runtime/text/vstring.h"

namespace tamrix {

// The integer value of a non-blank argument. A text that gives no number
// (NA, an undefined name) is refused with error 606 rather than taken as 0,
// so a mistyped number cannot pass for one that was given.
bool readIntegerArgument(const vstring& text, int32_t& value);

}  // namespace tamrix
