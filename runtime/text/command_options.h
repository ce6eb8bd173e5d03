#pragma once
// The options of a command, as the strings its option list was split into
// (for example by vstring::splitArguments): words such as "p" or "quiet",
// and name=value settings such as "format=csv". The command processor keeps
// 20 of them for the line being run; every handler asks them through these.
//
// One rule reads every option (optionParts): the blanks around it, around
// its name and around its value (a typed line's spaces, tabs and line ends)
// are not part of it, and letters compare without ASCII case, so " p",
// "P" and "p\r\n" are the word P and "Cov = white" sets COV to "white". The
// option table (objects/keywords/option_table.h) reads the options with the
// same rule.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class vstring;

// The option strings the command processor keeps for a line.
inline constexpr int32_t kCommandOptionSlots = 20;

// The first kCommandOptionSlots of the options, or all of them when fewer.
std::span<const vstring> commandOptionSlots(std::span<const vstring> options);
// A copy of the options with empty ones added up to kCommandOptionSlots, for
// the readers that look at that many; more options stay whole.
std::vector<vstring> paddedOptionSlots(std::span<const vstring> options);

// An option taken apart: a word alone is its name, without a value; a
// setting is the name before its first "=" and the value after it.
struct OptionParts {
  std::string_view name;   // trimmed; the whole trimmed option when it holds no "="
  std::string_view value;  // trimmed; empty for a word alone
  bool isSetting = false;  // it holds "="
  bool isEmpty() const { return name.empty() && !isSetting; }
};
OptionParts optionParts(std::string_view option);
// Whether two option names are one: ASCII letters compare without case.
bool isSameOptionName(std::string_view a, std::string_view b);

// Whether one of the options is the word alone (a setting never is).
bool hasOptionWord(std::span<const vstring> options, std::string_view word);
bool hasOptionWord(std::span<const std::string> options, std::string_view word);
// The same over the first n options; false for a null array.
bool hasOptionWord(const vstring* options, int32_t n, std::string_view word);

// The value of the first option that sets the name, as written (trimmed by
// optionParts, quotes kept); empty when no option sets it.
std::string_view settingValue(std::span<const vstring> options, std::string_view name);
std::string_view settingValue(std::span<const std::string> options, std::string_view name);
// The value of the option when it sets one of the names, as written; empty
// when it sets none of them.
std::string_view settingValue(std::string_view option, std::initializer_list<std::string_view> names);
// Whether one of the options sets the name (a word alone never does).
bool hasSetting(std::span<const vstring> options, std::string_view name);
bool hasSetting(std::span<const std::string> options, std::string_view name);

// The value of the first of the first n options that sets the name,
// unquoted, as a temporary; empty when no option sets it.
vstring& optionValue(const char* name, const vstring* options, int32_t n);

// The text of a value written back after "name=" that optionValue reads as
// the value again: the value itself when reading takes it whole (no blank
// at its ends, its quotes paired, its parentheses matched outside them with
// no comma outside both, and not one quoted string whose quotes reading
// would take off), else the value in double quotes with every quote inside
// doubled, the command language's one way of quoting a text. Every value
// can be written so. Every writer of an option's value as text goes
// through it.
std::string optionValueText(std::string_view value);
// "name=" and the value's text, as optionValueText writes it.
std::string optionSettingText(std::string_view name, std::string_view value);

// Whether one of the first n options starts with the letter (either case).
bool hasLetterOption(char letter, const vstring* options, int32_t n);
// The value of the first of the first n options that starts with the
// letter (either case) and holds "=", as a temporary; empty when none or
// for a null array.
vstring& letterOptionValue(char letter, const vstring* options, int32_t n);
// For the first non-empty option whose name, after an optional "+", an
// optional "-" and any control characters, starts with the letter (either
// case): -1 when the "-" was there, else 1; 0 when no option matches.
int32_t optionLetterSign(char letter, const vstring* options, int32_t n);
// The warning that a word a command was given is ignored: "Warning: WORD is
// an unrecognized option for COMMAND and is ignored" for an option, or with
// "statistic" or another kind in place of "option". A run without windows
// writes it to standard error with the program line, windows show it in the
// status line.
void noteIgnoredOption(std::string_view word, std::string_view commandWord, std::string_view kind = "option");

// The index of the first empty string of the first n; -1 when none is
// empty, for a null array or while an error is pending.
int32_t firstEmptyString(const vstring* strings, int32_t n);

}  // namespace tamrix
