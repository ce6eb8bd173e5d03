#pragma once
// The option words a handler reads, each the word of a row of
// option_rows.def: `"TRIM"_option` is the row word TRIM, and a word that no
// row has (a misspelling, a word read before its row is written) does not
// build. The readers below are those of runtime/text/command_options.h, the
// one rule for every option, taking the checked word. The floors below the
// object model (runtime/, stats/), which cannot see the rows, pass their
// words as text.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "runtime/text/command_options.h"

namespace tamrix {

namespace optionwords {

// The words of the rows, as option_rows.def writes them (upper case).
inline constexpr std::string_view kRowWords[] = {
#define OPTION(set, word, form, values, deflt) std::string_view(word, sizeof(word) - 1),
#include "objects/keywords/option_rows.def"
};

consteval char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A row's word, or one after "+" or "-" (as a signed flag is written).
consteval bool isRowWord(std::string_view word) {
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) word.remove_prefix(1);
  for (const std::string_view row : kRowWords) {
    if (row.size() != word.size()) continue;
    size_t i = 0;
    while (i < word.size() && upper(word[i]) == row[i]) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

// The rows by their sets, for the words a handler reads from one set.
struct SetRow {
  std::string_view set;  // the set's ID, as option_rows.def writes it
  std::string_view word;
};
inline constexpr SetRow kSetRows[] = {
// (sizes from the literals, so that the table costs few constant steps)
#define OPTION(set, word, form, values, deflt) {{#set, sizeof(#set) - 1}, {word, sizeof(word) - 1}},
#include "objects/keywords/option_rows.def"
};

// Whether set SET has a row of the word. The word's size is compared
// first, which leaves few rows to compare further.
consteval bool isSetWord(std::string_view set, std::string_view word) {
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) word.remove_prefix(1);
  const size_t size = word.size();
  for (const SetRow& row : kSetRows) {
    if (row.word.size() != size || row.set != set) continue;
    size_t i = 0;
    while (i < size && upper(word[i]) == row.word[i]) ++i;
    if (i == size) return true;
  }
  return false;
}

}  // namespace optionwords

// An option word that a row of option_rows.def has (letters compare
// without case, as the matcher reads them).
class OptionWord {
 public:
  consteval OptionWord(const char* text, size_t size) : text_(text), size_(size) {
    // Not a constant expression: the word is no row's.
    if (!optionwords::isRowWord(std::string_view(text, size)))
      throw "no row of option_rows.def has this option word";
  }
  constexpr std::string_view view() const { return {text_, size_}; }
  constexpr const char* c_str() const { return text_; }

 private:
  const char* text_;  // a string literal, so ended by a NUL
  size_t size_;
};

consteval OptionWord operator""_option(const char* text, size_t size) { return OptionWord(text, size); }

// The word of a row of one set of option_rows.def: setOption("solve", "CU"_option)
// does not build unless the set solve has a row CU. The sets whose rows are
// read by their first letter (FORM letter or prefix, where every letter is
// some row's word somewhere) are checked this way.
consteval OptionWord setOption(std::string_view set, OptionWord word) {
  // Not a constant expression: the set has no row of this word.
  if (!optionwords::isSetWord(set, word.view())) throw "the option set has no row of this word";
  return word;
}
// The letter of a row of one set: optionLetter("fill", 'L') is 'L' when the
// set fill has a row L, and does not build otherwise.
consteval char optionLetter(std::string_view set, char letter) {
  const char word[1] = {letter};
  // Not a constant expression: the set has no row of this letter.
  if (!optionwords::isSetWord(set, std::string_view(word, 1))) throw "the option set has no row of this letter";
  return letter;
}

inline bool hasOptionWord(std::span<const vstring> options, OptionWord word) {
  return hasOptionWord(options, word.view());
}
inline bool hasOptionWord(std::span<const std::string> options, OptionWord word) {
  return hasOptionWord(options, word.view());
}
inline bool hasOptionWord(const vstring* options, int32_t n, OptionWord word) {
  return hasOptionWord(options, n, word.view());
}
inline vstring& optionValue(OptionWord name, const vstring* options, int32_t n) {
  return optionValue(name.c_str(), options, n);
}
inline std::string_view settingValue(std::span<const vstring> options, OptionWord name) {
  return settingValue(options, name.view());
}
inline std::string_view settingValue(std::span<const std::string> options, OptionWord name) {
  return settingValue(options, name.view());
}
inline bool hasSetting(std::span<const vstring> options, OptionWord name) {
  return hasSetting(options, name.view());
}
inline bool hasSetting(std::span<const std::string> options, OptionWord name) {
  return hasSetting(options, name.view());
}
// The value of the option when it sets one of the names, as written.
inline std::string_view settingValue(std::string_view option, std::initializer_list<OptionWord> names) {
  for (const OptionWord name : names)
    if (const std::string_view value = settingValue(option, {name.view()}); !value.empty()) return value;
  return {};
}

}  // namespace tamrix
