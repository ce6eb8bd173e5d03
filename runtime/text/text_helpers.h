#pragma once
// Small operations on std::string texts that many parts of the program use:
// case changes of ASCII letters and trimming of blanks. Which characters
// count as blanks differs between callers (a command word stops at a tab, a
// file line also at a carriage return), so the set is a parameter.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

enum class BlankSet {
  kSpace,              // ' ' only
  kSpaceTab,           // ' ' and '\t'
  kSpaceTabLine,       // ' ', '\t', '\r' and '\n': the blanks of a typed line
  kSpaceTabReturn,     // ' ', '\t' and '\r': a line read without its '\n'
  kCSpace,             // white space as the C library's isspace sees it
  kUpToSpace,          // every byte from 0 to 32: spaces and control characters
  kUpToSpaceOrDelete,  // every byte from 0 to 32 and 127: all ASCII controls
  kTextBlank,          // the runtime's blank, any byte from 1 to 32 (text_chars.h)
};

bool isBlankIn(char c, BlankSet blanks);

// A copy with the ASCII letters in upper (lower) case; other bytes unchanged.
std::string asciiUpperCopy(std::string_view text);
std::string asciiLowerCopy(std::string_view text);
// A copy with the ASCII letters outside double quotes in upper case: names
// and keywords go to upper case while quoted texts keep theirs.
std::string asciiUpperOutsideQuotes(std::string_view text);
std::string asciiLowerOutsideQuotes(std::string_view text);

// Comparisons in which ASCII letters match whatever their case; every other
// byte matches only itself, so names in code pages other than ASCII are
// compared exactly.
bool asciiEqualsNoCase(std::string_view a, std::string_view b);
bool asciiStartsWithNoCase(std::string_view text, std::string_view head);
bool asciiEndsWithNoCase(std::string_view text, std::string_view tail);

// A copy without the leading and trailing blanks of the set.
std::string trimmedText(std::string_view text, BlankSet blanks);
// The same as a view into `text`, for callers that only look at it.
std::string_view trimmedView(std::string_view text, BlankSet blanks);
// Only the trailing blanks go: leading ones indent or align the text.
std::string trimmedRightText(std::string_view text, BlankSet blanks);
std::string_view trimmedRightView(std::string_view text, BlankSet blanks);

// The text's first `count` characters, or all of it when it is shorter: a
// text cut to what a dialog's edit or a record's field holds.
inline std::string leadingText(std::string_view text, size_t count) {
  return std::string(text.substr(0, count));
}

// Whether the text holds nothing but blanks of the set (true when empty).
bool isBlankText(std::string_view text, BlankSet blanks);

// What a ")" without its "(" does to the splitting of a list.
enum class StrayParenthesis {
  kEndsSplitting,   // no separator after it splits
  kKeepsSplitting,  // the depth goes below 0, where separators still split
  kIgnored,         // it does not count
};

// How a list is split at its separator: only outside double quotes and
// outside parentheses; each item keeps its quotes and parentheses and is
// trimmed of the blanks of the set.
struct ListSplitRules {
  char separator = ',';
  BlankSet blanks = BlankSet::kSpaceTab;
  // The separator is every blank of the set instead, and no item is empty:
  // the words of a text, each kept as it stands.
  bool blankSeparated = false;
  StrayParenthesis strayParenthesis = StrayParenthesis::kEndsSplitting;
  // At most this many items; the last one takes the rest of the text.
  int32_t limit = INT32_MAX;
  // A text that is one blank item gives no items instead.
  bool noItemsFromBlank = false;
  // The last item is dropped when the text ends inside double quotes or
  // inside (or after a stray) parenthesis.
  bool dropOpenLastItem = false;
};

std::vector<std::string> splitList(std::string_view text, const ListSplitRules& rules);

}  // namespace tamrix
