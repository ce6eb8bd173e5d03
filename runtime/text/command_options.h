#pragma once
// The options of a command, as the strings its option list was split into
// (for example by vstring::splitArguments): words such as "p" or "quiet",
// and name=value settings such as "format=csv". The command processor keeps
// 20 of them for the line being run; every handler asks them through these.

#include <cstdint>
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

// One of the first n options is non-empty and equals the word, letters
// compared without case. False for a null array.
bool optionPresent(const char* word, const vstring* options, int32_t n);

// Whether one of the options is the word: the blanks around an option (a
// typed line's spaces, tabs and line ends) are not part of it, and letters
// compare without ASCII case, so " p" and "P" are the word P. The one match
// of an option word; a name=value option never matches.
bool hasOptionWord(std::span<const vstring> options, std::string_view word);
bool hasOptionWord(std::span<const std::string> options, std::string_view word);

// The value of the first of the first n options written as the name, "="
// and a value (name compared without case): trimmed and unquoted, as a
// temporary; empty when no option sets it.
vstring& optionValue(const char* name, const vstring* options, int32_t n);

// Removes from the first n options those named by the word: with a name
// before "=" every option whose name before "=" equals it, otherwise every
// option equal to the whole word, letters compared without case. The later
// options move down to close the gaps. True when one was removed.
bool removeNamedOption(const char* word, vstring* options, int32_t n);

// Whether one of the first n options starts with the letter (either case).
bool hasLetterOption(char letter, const vstring* options, int32_t n);
// The trimmed text after "=" of the first of the first n options that starts
// with the letter (either case) and holds "=", as a temporary; empty when none.
vstring& letterOptionValue(char letter, const vstring* options, int32_t n);

// The trimmed text after the first "=" of the first of the first n options
// whose first character is exactly the letter (case counts) and that holds
// "=", as a temporary; empty when none or for a null array.
vstring& getLetterOptionValue(char letter, const vstring* options, int32_t n);
// For the first non-empty option whose first character, after an optional
// "+", an optional "-" and any control characters, is exactly the letter:
// -1 when the "-" was there, else 1; 0 when no option matches.
int32_t optionLetterSign(char letter, const vstring* options, int32_t n);
// The index of the first empty string of the first n; -1 when none is
// empty, for a null array or while an error is pending.
int32_t firstEmptyString(const vstring* strings, int32_t n);

}  // namespace tamrix
