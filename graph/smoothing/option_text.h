#pragma once
// The conventions every specification record of a statistical layer keeps:
// reading its keywords from the running command's 20 option strings,
// holding typed numbers as bounded texts that are evaluated only when
// needed, reporting a failed validation the way a command or a dialog does,
// and joining option-text parts without writing defaults.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

// The option strings of a command (kCommandOptionSlots of them), or null
// for no list: a reader given null keeps its defaults.
using OptionList = const vstring*;

// Field sizes of the specification records; longer texts are cut to them.
inline constexpr size_t kSpecTextChars = 255;
inline constexpr size_t kSpecNameChars = 24;
inline constexpr size_t kEllipseSizeChars = 2047;

inline constexpr int32_t kMaxGridPoints = 1000;
inline constexpr int32_t kMaxPolynomialDegree = 25;
inline constexpr int32_t kMaxRobustIterations = 1000;

inline constexpr const char* kValidValuePrefix = "Please enter a valid value ";
inline constexpr const char* kPositiveValuePrefix = "Please enter a positive value ";
inline constexpr const char* kUnitIntervalPrefix = "Please enter a valid number between 0 and 1 ";

// Summary lines, in the order a record writes them.
using SummaryLines = std::vector<std::string>;

namespace spectext {

// The trimmed, unquoted value of name=value (name without case); empty when
// the list is null or holds none.
std::string value(const char* name, OptionList list);
// The same, lower-cased outside double quotes (keyword values).
std::string lowerValue(const char* name, OptionList list);
// Whether one option equals the word, without case.
bool present(const char* word, OptionList list);
// Option string i of the list (empty for a null list); a reader that takes
// it says so with `taken`.
std::string_view at(OptionList list, int32_t i);
void taken(std::string_view option);

// The text as a field keeps it: cut to `limit` characters, in the user's
// name case.
std::string fieldText(std::string_view text, size_t limit);

// Evaluating accessors: NA (or 0) at once while an error is pending;
// otherwise the upper-cased text evaluated as an expression, with the
// thread's error cleared afterwards so that a bad text gives NA.
double number(const std::string& text);
int32_t integer(const std::string& text);
// The evaluation a reader makes to decide whether to take a value: a
// failure leaves its error pending.
double numberKeepingError(const std::string& text);
int32_t integerKeepingError(const std::string& text);
// number's and integer's answers as the readings of a TextNumber, for a
// text a reader evaluates to take it and the record then uses.
double numberReading(const vstring& text);
double integerReading(const vstring& text);

// A failed validation: error 1912 with the detail in command mode, the
// prefix and detail in the status line in dialog mode. Always 0.
int32_t reportInvalid(int32_t commandMode, const char* prefix, const std::string& detail);

// Numbers as the records write them.
std::string formatted(double value, const char* format);
std::string decimal(int64_t value);

// The options its readers asked for while a tally is open on the thread:
// an element's options (hist(...), kernel(...)) that no reader asked for
// are named by the caller. The readers ask through value, lowerValue,
// present, markSetting and taken; copies of the options count as the
// options.
class ConsultedOptions {
 public:
  ConsultedOptions();
  ~ConsultedOptions();
  ConsultedOptions(const ConsultedOptions&) = delete;
  ConsultedOptions& operator=(const ConsultedOptions&) = delete;
  // Whether a reader asked for the option (its text as written).
  [[nodiscard]] bool asked(std::string_view option) const;

 private:
  std::vector<std::string> asked_;
  ConsultedOptions* outer_;
};
// A reader that reads name=value without `value`: the slots it matched
// count as asked for.
void markSetting(const char* name, OptionList list, int32_t count);

// Option text split at the commas outside quotes and parentheses into
// the command's 20 option slots (items past the twentieth are dropped).
std::array<vstring, 20> splitOptions(const std::string& text);

// Appends a part after a comma (a comma only between non-empty parts).
void appendPart(std::string& text, std::string_view part);
// Appends name=value as a part, the value quoted as option text needs it
// (optionValueText) to read back as it is.
void appendSetting(std::string& text, std::string_view name, std::string_view value);

}  // namespace spectext
}  // namespace tamrix
