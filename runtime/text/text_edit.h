#pragma once
// Trimming blanks (bytes 1 to 32) from either end of a string.

namespace tamrix {

class vstring;

// In place.
vstring& trimInPlace(vstring& text);
// As temporaries; the string is unchanged.
vstring& trimmedCopy(const vstring& text);
vstring& trimLeftCopy(const vstring& text);
vstring& trimRightCopy(const vstring& text);

}  // namespace tamrix
