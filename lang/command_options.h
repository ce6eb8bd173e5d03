#pragma once
// The options of a command, as the strings its option list was split into
// (for example by vstring::splitArguments): words such as "p" or "quiet",
// and name=value settings such as "format=csv".

#include <cstdint>

namespace tamrix {

class vstring;

// One of the first n options equals the word, letters compared without case.
bool optionPresent(const char* word, const vstring* options, int32_t n);

// The value of the first of the first n options written as the name, "="
// and a value (name compared without case): trimmed and unquoted, as a
// temporary; empty when no option sets it.
vstring& optionValue(const char* name, const vstring* options, int32_t n);

}  // namespace tamrix
