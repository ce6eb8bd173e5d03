#pragma once
// Small operations on std::string texts that many parts of the program use:
// case changes of ASCII letters and trimming of blanks. Which characters
// count as blanks differs between callers (a command word stops at a tab, a
// file line also at a carriage return), so the set is a parameter.

#include <string>
#include <string_view>

namespace tamrix {

enum class BlankSet {
  kSpace,      // ' ' only
  kSpaceTab,   // ' ' and '\t'
  kCSpace,     // white space as the C library's isspace sees it
  kUpToSpace,  // every byte from 0 to 32: spaces and control characters
};

bool isBlankIn(char c, BlankSet blanks);

// A copy with the ASCII letters in upper (lower) case; other bytes unchanged.
std::string asciiUpperCopy(std::string_view text);
std::string asciiLowerCopy(std::string_view text);

// A copy without the leading and trailing blanks of the set.
std::string trimmedText(std::string_view text, BlankSet blanks);

// Whether the text holds nothing but blanks of the set (true when empty).
bool isBlankText(std::string_view text, BlankSet blanks);

}  // namespace tamrix
