#pragma once
// Counted wide strings of the object layer (BSTR): UTF-16 text with its
// length kept in front of it and a zero after it. A null string is the
// empty string. The program's Windows-1252 text is converted at this
// boundary.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix::platform {

using Bstr = char16_t*;

// A new string; null when memory runs out. Free it with bstrFree.
Bstr bstrAlloc(std::u16string_view text);
Bstr bstrFromText(std::string_view cp1252);
void bstrFree(Bstr text);
// Characters, without the zero.
uint32_t bstrLength(const char16_t* text);
std::u16string_view bstrView(const char16_t* text);
// Windows-1252 text; characters the code page lacks become '?'.
std::string bstrToText(const char16_t* text);

}  // namespace tamrix::platform
