#pragma once
// Helpers that the option records of the estimation sheet share to read an
// equation's option list and to write option texts back into it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "estimation/equation/method_codes.h"
#include "objects/keywords/option_words.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"

namespace tamrix::optiontexts {

// The list as the command processor holds options, for the readers that
// take that form.
std::array<vstring, kEquationOptionCount> commandOptionsOf(const EquationOptions& options);

// The value of NAME=value (name without case), trimmed and unquoted; empty
// when no entry sets it.
std::string valueOf(const EquationOptions& options, OptionWord name);
// The same for a name made as the program runs (a prefix and a word).
std::string valueOfName(const EquationOptions& options, std::string_view name);
// The value lower-cased outside quotes, as choice codes are compared.
std::string codeOf(const EquationOptions& options, OptionWord name);
std::string codeOfName(const EquationOptions& options, std::string_view name);
// Whether a bare word is present, letters compared without case.
bool isPresent(const EquationOptions& options, OptionWord word);

// The first `limit` characters of the text, cased by the name-case setting.
std::string nameCased(std::string_view text, size_t limit);
// The text upper-cased outside quotes, as writers put values after "=".
std::string upperOutsideQuotes(std::string_view text);
// The index of the code among the first n codes; -1 when none equals it.
int32_t indexOfCode(const std::string& code, const char* const* codes, int32_t n);

// Writes the text into options[entry] when the entry exists and answers the
// next entry.
int32_t put(EquationOptions& options, int32_t entry, std::string text);
// Writes each comma-separated part of an option text (commas inside quotes
// or parentheses kept, as a command's options are split) into its own
// entry, as a typed option list would hold them, and answers the next entry.
int32_t putParts(EquationOptions& options, int32_t entry, std::string_view text);

// The number a text evaluates to (upper-cased first, an expression
// allowed); NA without evaluating while an error is pending, and NA with the
// evaluation's error cleared when it fails.
double numberOf(const std::string& text);
// The floored integer of a text as numberOf reads it; false when the text
// does not evaluate or an error is pending.
[[nodiscard]] bool integerOf(const std::string& text, int32_t& value);
// The same for a number text held with its reading (evaluateOptionNumber):
// its one value floored; false when that value is NA, not finite or beyond
// 32 bits.
[[nodiscard]] bool integerOf(const TextNumber& text, int32_t& value);

// Reports a bad option value: with `report` as error `code` with the
// subject and detail texts, otherwise on the status line as the prefix
// followed by the status text. Answers 0, the result of a failed check.
int32_t reportInvalid(bool report, int32_t code, const char* subject, const char* detail, const char* prefix,
                      const char* statusText);

inline constexpr const char* kValidValuePrefix = "Please enter a valid value ";

}  // namespace tamrix::optiontexts
