#include "runtime/text/command_options.h"

#include <algorithm>

#include "runtime/text/argument_list.h"
#include "runtime/text/text_chars.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

bool startsWithLetter(const vstring& option, char letter) {
  return !option.isEmpty() && textchars::asciiUpper(option[0]) == textchars::asciiUpper(letter);
}

// Whether the option is one the word names (see removeNamedOption).
bool isNamedBy(const vstring& option, const vstring& word, bool byName) {
  if (option.isEmpty()) return false;
  if (!byName) return option.equalsIgnoreCase(word.text());
  return option.findChar('=') != 0 &&
         nameBeforeEquals(option).equalsIgnoreCase(nameBeforeEquals(word).text());
}

bool isOptionWord(std::string_view option, std::string_view word) {
  const std::string_view text = trimmedView(option, BlankSet::kSpaceTabLine);
  if (text.empty() || text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (textchars::asciiUpper(text[i]) != textchars::asciiUpper(word[i])) return false;
  return true;
}

}  // namespace

bool hasOptionWord(std::span<const vstring> options, std::string_view word) {
  return std::any_of(options.begin(), options.end(),
                     [word](const vstring& option) { return isOptionWord(option.view(), word); });
}

bool hasOptionWord(std::span<const std::string> options, std::string_view word) {
  return std::any_of(options.begin(), options.end(),
                     [word](const std::string& option) { return isOptionWord(option, word); });
}

bool optionPresent(const char* word, const vstring* options, int32_t n) {
  if (options == nullptr || word == nullptr) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (!options[i].isEmpty() && options[i].equalsIgnoreCase(word)) return true;
  }
  return false;
}

vstring& optionValue(const char* name, const vstring* options, int32_t n) {
  if (options != nullptr && name != nullptr) {
    for (int32_t i = 0; i < n; ++i) {
      if (options[i].findChar('=') == 0) continue;
      if (!nameBeforeEquals(options[i]).equalsIgnoreCase(name)) continue;
      return valueAfterEquals(options[i]).unquoteDoubled();
    }
  }
  return nextTempString().clear();
}

bool removeNamedOption(const char* word, vstring* options, int32_t n) {
  if (options == nullptr || word == nullptr) return false;
  const vstring named(word);
  const bool byName = named.findChar('=') != 0 && !nameBeforeEquals(named).isEmpty();
  int32_t kept = 0;
  bool removed = false;
  for (int32_t i = 0; i < n; ++i) {
    if (isNamedBy(options[i], named, byName)) {
      removed = true;
      continue;
    }
    if (kept != i) options[kept].swap(options[i]);
    ++kept;
  }
  for (int32_t i = kept; i < n; ++i) options[i].clear();
  return removed;
}

bool hasLetterOption(char letter, const vstring* options, int32_t n) {
  if (options == nullptr) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (startsWithLetter(options[i], letter)) return true;
  }
  return false;
}

vstring& letterOptionValue(char letter, const vstring* options, int32_t n) {
  if (options != nullptr) {
    for (int32_t i = 0; i < n; ++i) {
      if (startsWithLetter(options[i], letter) && options[i].findChar('=') != 0)
        return valueAfterEquals(options[i]);
    }
  }
  return nextTempString().clear();
}

vstring& getLetterOptionValue(char letter, const vstring* options, int32_t n) {
  if (options != nullptr) {
    for (int32_t i = 0; i < n; ++i) {
      const std::string_view o = options[i].view();
      if (o.empty() || o[0] != letter) continue;
      const size_t eq = o.find('=');
      if (eq == std::string_view::npos) continue;
      std::string_view value = o.substr(eq + 1);
      const auto trimmable = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
      while (!value.empty() && trimmable(value.front())) value.remove_prefix(1);
      while (!value.empty() && trimmable(value.back())) value.remove_suffix(1);
      return nextTempString().assignView(value);
    }
  }
  return nextTempString().clear();
}

int32_t optionLetterSign(char letter, const vstring* options, int32_t n) {
  if (options == nullptr) return 0;
  for (int32_t i = 0; i < n; ++i) {
    std::string_view o = options[i].view();
    if (o.empty()) continue;
    if (o.front() == '+') o.remove_prefix(1);
    const bool minus = !o.empty() && o.front() == '-';
    if (minus) o.remove_prefix(1);
    while (!o.empty() && static_cast<unsigned char>(o.front()) < ' ') o.remove_prefix(1);
    if (!o.empty() && o.front() == letter) return minus ? -1 : 1;
  }
  return 0;
}

int32_t firstEmptyString(const vstring* strings, int32_t n) {
  if (strings == nullptr || threadErrorPending()) return -1;
  for (int32_t i = 0; i < n; ++i) {
    if (strings[i].isEmpty()) return i;
  }
  return -1;
}

std::span<const vstring> commandOptionSlots(std::span<const vstring> options) {
  return options.first(std::min(options.size(), static_cast<size_t>(kCommandOptionSlots)));
}

std::vector<vstring> paddedOptionSlots(std::span<const vstring> options) {
  std::vector<vstring> out(options.begin(), options.end());
  out.resize(std::max<size_t>(out.size(), kCommandOptionSlots));
  return out;
}

}  // namespace tamrix
