#pragma once
// Word lists: texts of words separated by blanks. The list operations are
// operations of vstring; this is the one that reads a plain text.

#include <cstdint>

namespace tamrix {

class vstring;

// Word number i counted from 0, where only blanks separate words (quotes and
// parentheses have no meaning here), as a temporary; "" when there are fewer.
vstring& nthWordOf(const vstring& text, int32_t i);

}  // namespace tamrix
