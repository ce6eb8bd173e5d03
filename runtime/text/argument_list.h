#pragma once
// The parts of a name=value text. The splitting and joining of argument
// lists and delimited items are operations of vstring.

namespace tamrix {

class vstring;

// The text after the first "=", trimmed, as a temporary; "" without "=".
vstring& valueAfterEquals(const vstring& text);
// The text before the first "=", trimmed, as a temporary; "" without "=".
vstring& nameBeforeEquals(const vstring& text);

}  // namespace tamrix
