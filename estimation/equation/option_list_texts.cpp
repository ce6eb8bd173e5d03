/*
 * Looks up values and bare words in an equation's option list, turns their text into cased
 * strings, choice codes or numbers, and writes option texts back into numbered entries. Value
 * lookups run through valueOfName, which presents the entries as vstrings to the command option
 * reader; codeOfName lower-cases its result so that indexOfCode can match it. The number readers
 * do not start while a thread error is pending, and the integer readers clear the errors of their
 * own evaluation unless it was a break.
 */
#include "estimation/equation/option_list_texts.h"

#include <cmath>

#include "objects/status_message.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/thread_error.h"

namespace tamrix::optiontexts {

std::array<vstring, kEquationOptionCount> commandOptionsOf(const EquationOptions& options) {
  std::array<vstring, kEquationOptionCount> out;
  for (size_t i = 0; i < options.size(); ++i) out[i].assignView(options[i]);
  return out;
}

std::string valueOfName(const EquationOptions& options, std::string_view name) {
  const auto list = commandOptionsOf(options);
  // A string_view need not end in a null byte, so the name is copied before its C string is taken.
  // The result is copied as well, because the local list ends with this call.
  return std::string(optionValue(std::string(name).c_str(), list.data(), kEquationOptionCount).view());
}

std::string valueOf(const EquationOptions& options, OptionWord name) {
  return valueOfName(options, name.view());
}

std::string codeOfName(const EquationOptions& options, std::string_view name) {
  vstring value;
  value.assignView(valueOfName(options, name));
  value.lowerCaseOutsideQuotes();
  return std::string(value.view());
}

std::string codeOf(const EquationOptions& options, OptionWord name) {
  return codeOfName(options, name.view());
}

bool isPresent(const EquationOptions& options, OptionWord word) {
  return hasOptionWord(std::span<const std::string>(options), word);
}

std::string nameCased(std::string_view text, size_t limit) {
  vstring v;
  v.assignView(text.substr(0, std::min(limit, text.size())));
  v.applyNameCase(false);
  return std::string(v.view());
}

std::string upperOutsideQuotes(std::string_view text) {
  vstring v;
  v.assignView(text);
  v.upperCaseOutsideQuotes();
  return std::string(v.view());
}

// The match is exact, so a table compared with codeOf results must hold lower-case codes. For a
// code listed twice the first index is answered.
int32_t indexOfCode(const std::string& code, const char* const* codes, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (code == codes[i]) return i;
  }
  return -1;
}

// An entry outside the list drops the text but still advances, so the answer counts the entries
// asked for, not those written.
int32_t put(EquationOptions& options, int32_t entry, std::string text) {
  if (entry >= 0 && entry < kEquationOptionCount) options[static_cast<size_t>(entry)] = std::move(text);
  return entry + 1;
}

// From entry 4, the text a,"b,c",d(1,2) fills entry 4 with a, 5 with "b,c" (quotes kept) and 6
// with d(1,2), and answers 7.
int32_t putParts(EquationOptions& options, int32_t entry, std::string_view text) {
  std::string part;
  bool quoted = false;
  int32_t depth = 0;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    // An unmatched closing parenthesis leaves the depth at 0; below 0, no later comma would split.
    if (!quoted && c == ')' && depth > 0) --depth;
    if (c == ',' && !quoted && depth == 0) {
      // Empty parts take no entry: a,,b fills two.
      if (!part.empty()) entry = put(options, entry, part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) entry = put(options, entry, part);
  return entry;
}

double numberOf(const std::string& text) {
  if (threadErrorPending()) return NA;
  vstring v;
  v.assignView(text);
  return evaluateOptionNumber(v);
}

namespace {

// The integer of an evaluated option value: false, with the evaluation's
// error cleared unless it is a break, for NA, an infinity or a value
// beyond 32 bits.
bool integerOfEvaluated(double x, int32_t& value) {
  if (threadErrorPending() || isNA(x) || !std::isfinite(x)) {
    clearThreadErrorUnlessBreak();
    return false;
  }
  // The value is assigned before the error check, so it means something only when the answer is
  // true.
  value = integerOfValue(x);
  if (threadErrorPending()) {
    clearThreadErrorUnlessBreak();
    return false;
  }
  return true;
}

}  // namespace

bool integerOf(const std::string& text, int32_t& value) {
  // An earlier error has to stop the reading here, since the steps below clear errors and could
  // not tell it from their own.
  if (threadErrorPending()) return false;
  vstring v;
  v.assignView(text);
  v.upperCaseOutsideQuotes();
  int32_t literal = 0;
  if (readIntegerLiteral(v, literal)) {
    value = literal;
    return true;
  }
  if (threadErrorPending()) {
    // A literal beyond 32 bits.
    clearThreadErrorUnlessBreak();
    return false;
  }
  return integerOfEvaluated(evaluateNumber(v), value);
}

bool integerOf(const TextNumber& text, int32_t& value) {
  if (threadErrorPending()) return false;
  return integerOfEvaluated(text.value(), value);
}

int32_t reportInvalid(bool report, int32_t code, const char* subject, const char* detail, const char* prefix,
                      const char* statusText) {
  if (report) {
    threadErrorSetWithTexts(code, vstring(subject), vstring(detail));
  } else {
    std::string text(prefix);
    text += statusText;
    showStatusMessage(vstring(text.c_str()));
  }
  return 0;
}

}  // namespace tamrix::optiontexts
