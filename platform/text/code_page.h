#pragma once
// Conversions of the program's single-byte Windows-1252 text at its boundaries
// (terminal, UTF-8 files, the window toolkit), and the code page's case rules.

#include <string>
#include <string_view>

namespace tamrix::platform {

// UTF-8 text of Windows-1252 bytes.
std::string cp1252ToUtf8(std::string_view text);

// Windows-1252 bytes of UTF-8 text; characters the code page lacks (and
// malformed UTF-8) become `replacement`.
std::string utf8ToCp1252(std::string_view text, char replacement = '?');

// Upper and lower case of one Windows-1252 byte by the code page's own table:
// a byte whose case partner is not in the code page (such as the sharp s) is
// returned unchanged.
unsigned char upperCase1252(unsigned char c);
unsigned char lowerCase1252(unsigned char c);

}  // namespace tamrix::platform
