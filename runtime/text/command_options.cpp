/*
 * Finds options by name, word or first letter in lists of option strings, and writes settings back
 * as text. Lookups take each option apart through optionParts, and the first match wins, so an
 * earlier duplicate hides a later one. Option lookups given an array and a count first turn them
 * into a span with firstOptions. settingValue returns views into the caller's text, while
 * optionValue and letterOptionValue fill a string from nextTempString. Writing mirrors reading:
 * optionValueText quotes a value only when readsWhole finds that reading it bare would change it.
 */
#include "runtime/text/command_options.h"

#include <algorithm>

#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/message_table.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// The empty test must come first: an option such as "=5" has an empty name, and front() on an
// empty view is undefined.
bool startsWithLetter(const OptionParts& parts, char letter) {
  return !parts.name.empty() && textchars::asciiUpper(parts.name.front()) == textchars::asciiUpper(letter);
}

std::string_view textOf(const vstring& option) { return option.view(); }
// Takes a reference because the view would dangle if it pointed into a by-value copy.
std::string_view textOf(const std::string& option) { return option; }

// "quiet=1" does not count as the word "quiet", and an empty word matches nothing because empty
// names are passed over.
template <typename Text>
bool anyOptionWord(std::span<const Text> options, std::string_view word) {
  return std::any_of(options.begin(), options.end(), [word](const Text& option) {
    const OptionParts parts = optionParts(textOf(option));
    return !parts.isSetting && !parts.name.empty() && isSameOptionName(parts.name, word);
  });
}

// Returns a pointer so that hasSetting can tell "name=" from an absent name; the value alone is
// empty in both cases.
template <typename Text>
const Text* firstSetting(std::span<const Text> options, std::string_view name) {
  for (const Text& option : options) {
    const OptionParts parts = optionParts(textOf(option));
    if (parts.isSetting && isSameOptionName(parts.name, name)) return &option;
  }
  return nullptr;
}

template <typename Text>
std::string_view firstSettingValue(std::span<const Text> options, std::string_view name) {
  const Text* option = firstSetting(options, name);
  return option == nullptr ? std::string_view() : optionParts(textOf(*option)).value;
}

// The array must hold at least n strings. The sign test precedes the cast, which would turn -1
// into a huge size.
std::span<const vstring> firstOptions(const vstring* options, int32_t n) {
  if (options == nullptr || n <= 0) return {};
  return {options, static_cast<size_t>(n)};
}

}  // namespace

// Splitting at the first "=" lets a value contain others: "Cov = a=b" gives the name "Cov" and the
// value "a=b".
OptionParts optionParts(std::string_view option) {
  OptionParts parts;
  const size_t equals = option.find('=');
  if (equals == std::string_view::npos) {
    parts.name = trimmedView(option, BlankSet::kSpaceTabLine);
    return parts;
  }
  parts.isSetting = true;
  parts.name = trimmedView(option.substr(0, equals), BlankSet::kSpaceTabLine);
  parts.value = trimmedView(option.substr(equals + 1), BlankSet::kSpaceTabLine);
  return parts;
}

bool isSameOptionName(std::string_view a, std::string_view b) {
  // Equal sizes keep b[i] in range below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (textchars::asciiUpper(a[i]) != textchars::asciiUpper(b[i])) return false;
  return true;
}

bool hasOptionWord(std::span<const vstring> options, std::string_view word) {
  return anyOptionWord(options, word);
}

bool hasOptionWord(std::span<const std::string> options, std::string_view word) {
  return anyOptionWord(options, word);
}

bool hasOptionWord(const vstring* options, int32_t n, std::string_view word) {
  return anyOptionWord(firstOptions(options, n), word);
}

std::string_view settingValue(std::span<const vstring> options, std::string_view name) {
  return firstSettingValue(options, name);
}

std::string_view settingValue(std::span<const std::string> options, std::string_view name) {
  return firstSettingValue(options, name);
}

// The names act as aliases: whichever matches, the result is this one option's value.
std::string_view settingValue(std::string_view option, std::initializer_list<std::string_view> names) {
  const OptionParts parts = optionParts(option);
  if (!parts.isSetting) return {};
  for (const std::string_view name : names)
    if (isSameOptionName(parts.name, name)) return parts.value;
  return {};
}

bool hasSetting(std::span<const vstring> options, std::string_view name) {
  return firstSetting(options, name) != nullptr;
}

bool hasSetting(std::span<const std::string> options, std::string_view name) {
  return firstSetting(options, name) != nullptr;
}

vstring& optionValue(const char* name, const vstring* options, int32_t n) {
  // A null name must be caught before it converts to a string_view, which would read through the
  // pointer.
  if (name != nullptr) {
    if (const std::string_view value = firstSettingValue(firstOptions(options, n), name); !value.empty())
      return nextTempString().assignView(value).unquoteDoubled();
  }
  return nextTempString().clear();
}

namespace {

// Whether a value stands in option text as it is: splitting the options,
// trimming the setting and unquoting its value leave it the same.
bool readsWhole(std::string_view value) {
  // Nothing after "name=" already reads back as empty, and front() and back() below need at least
  // one character.
  if (value.empty()) return true;
  if (isBlankIn(value.front(), BlankSet::kTextBlank) || isBlankIn(value.back(), BlankSet::kTextBlank))
    return false;
  bool quoted = false;
  int32_t depth = 0;
  // A doubled quote flips the state twice, so it stays inside the quoted text. "f(a,b)" passes
  // because its comma is at depth 1, "a,b" fails at depth 0, and "a)(" fails as soon as the depth
  // reaches -1, although its total is zero.
  for (const char c : value) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == ',' && depth == 0) return false;
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  if (quoted || depth != 0) return false;
  // A value that is itself one quoted string passes the scan but would lose its quotes when read,
  // so unquoting is tried on a copy.
  vstring unquoted;
  unquoted.assignView(value);
  return unquoted.unquoteDoubled().view() == value;
}

}  // namespace

std::string optionValueText(std::string_view value) {
  if (readsWhole(value)) return std::string(value);
  vstring quoted;
  quoted.assignView(value);
  return std::string(quoted.quoteDoubled().view());
}

// The name goes in unquoted and must hold no "=": name "a=b" with value "1" would read back as "a"
// set to "b=1".
std::string optionSettingText(std::string_view name, std::string_view value) {
  std::string text(name);
  text += '=';
  text += optionValueText(value);
  return text;
}

// Words and settings both count here, whereas letterOptionValue passes over words.
bool hasLetterOption(char letter, const vstring* options, int32_t n) {
  const std::span<const vstring> all = firstOptions(options, n);
  return std::any_of(all.begin(), all.end(),
                     [letter](const vstring& option) { return startsWithLetter(optionParts(option.view()), letter); });
}

// The value keeps its quotes, unlike that of optionValue, and a matching setting with an empty
// value still ends the search.
vstring& letterOptionValue(char letter, const vstring* options, int32_t n) {
  for (const vstring& option : firstOptions(options, n)) {
    const OptionParts parts = optionParts(option.view());
    if (parts.isSetting && startsWithLetter(parts, letter)) return nextTempString().assignView(parts.value);
  }
  return nextTempString().clear();
}

int32_t optionLetterSign(char letter, const vstring* options, int32_t n) {
  for (const vstring& option : firstOptions(options, n)) {
    std::string_view name = optionParts(option.view()).name;
    if (name.empty()) continue;
    // The signs are taken in this order only: for the letter p, "+-p" gives -1, but "-+p" leaves
    // "+" in front and does not match.
    if (name.front() == '+') name.remove_prefix(1);
    const bool minus = !name.empty() && name.front() == '-';
    if (minus) name.remove_prefix(1);
    while (!name.empty() && static_cast<unsigned char>(name.front()) < ' ') name.remove_prefix(1);
    if (!name.empty() && textchars::asciiUpper(name.front()) == textchars::asciiUpper(letter)) return minus ? -1 : 1;
  }
  return 0;
}

void noteIgnoredOption(std::string_view word, std::string_view commandWord, std::string_view kind) {
  // The error's own text, "is an unrecognized option for", with the kind.
  std::string unrecognized(errorMessageText(errorcode::kUnrecognizedOption));
  // Only the first "option" is replaced, 6 being its length; a message without that word stays as
  // it is.
  if (const size_t at = unrecognized.find("option"); at != std::string::npos && kind != "option")
    unrecognized.replace(at, 6, kind);
  const std::string text =
      "Warning: " + std::string(word) + " " + unrecognized + " " + std::string(commandWord) + " and is ignored";
  ui::showNotice(text);
  if (ui::uiBackend().hasStatusLine()) ui::setStatusText(text);
}

// A result of -1 does not prove that the strings are filled: a caller that needs to know must
// check for a pending error itself.
int32_t firstEmptyString(const vstring* strings, int32_t n) {
  if (strings == nullptr || threadErrorPending()) return -1;
  for (int32_t i = 0; i < n; ++i) {
    if (strings[i].isEmpty()) return i;
  }
  return -1;
}

// The result views the caller's array. The minimum is needed because first() must not ask for more
// than the span holds.
std::span<const vstring> commandOptionSlots(std::span<const vstring> options) {
  return options.first(std::min(options.size(), static_cast<size_t>(kCommandOptionSlots)));
}

std::vector<vstring> paddedOptionSlots(std::span<const vstring> options) {
  std::vector<vstring> out(options.begin(), options.end());
  // The maximum keeps resize from cutting a longer list: 3 options become 20, while 25 stay 25.
  out.resize(std::max<size_t>(out.size(), kCommandOptionSlots));
  return out;
}

}  // namespace tamrix
