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
#define OPTION(set, word, form, values, deflt) word,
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
