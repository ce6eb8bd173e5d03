#pragma once
// Helpers of the equation's command forms that other objects' commands share.

#include <string>

namespace tamrix {

class vstring;

// The option's text when it is a number; otherwise the first token of the
// argument when that is a number, the argument then keeping only what
// follows it (leading blanks removed); otherwise the empty text.
std::string takeLeadingNumber(const vstring& option, vstring& argument);

}  // namespace tamrix
