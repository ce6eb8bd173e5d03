/*
 * Expands the replacements in an expression's text and finds which of a fixed set of trend,
 * seasonal, observation and date functions it calls. Both entry points rely on one scanner that
 * walks the text, skips quoted parts and looks up each @ name in a table. One collects the family
 * bits after replacement; the other lists the names in the text as given.
 */
#include "lang/expression_scan.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "lang/program/brace_replacement.h"
#include "platform/text/ascii_case.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

struct FunctionFamily {
  std::string_view name;
  uint32_t bit;
};

// The size must match the entries: a spare one would have an empty name, which a bare @ would
// match.
constexpr std::array<FunctionFamily, 18> kFamilies{{
    {"TREND", exprfunction::kTrend},
    {"TRENDC", exprfunction::kTrend},
    {"SEAS", exprfunction::kSeasonal},
    {"EXPAND", exprfunction::kSeasonal},
    {"QUARTER", exprfunction::kSeasonal},
    {"MONTH", exprfunction::kSeasonal},
    {"WEEKDAY", exprfunction::kSeasonal},
    {"OBSNUM", exprfunction::kObservation},
    {"OBSID", exprfunction::kObservation},
    {"OBSRANGE", exprfunction::kObservation},
    {"OBSSMPL", exprfunction::kObservation},
    {"DATE", exprfunction::kDate},
    {"YEAR", exprfunction::kDate},
    {"DAY", exprfunction::kDate},
    {"HOUR", exprfunction::kDate},
    {"MINUTE", exprfunction::kDate},
    {"SECOND", exprfunction::kDate},
    {"ISPERIOD", exprfunction::kDate},
}};

bool nameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Calls `found` with the upper-cased name of each listed function the text
// calls outside double quotes, and its bit.
template <typename Found>
void forEachFunctionCall(std::string_view text, Found found) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // A doubled quote inside a literal flips the state twice and so leaves it right.
    if (text[i] == '"') quoted = !quoted;
    if (quoted || text[i] != '@') continue;
    size_t end = i + 1;
    std::string word;
    while (end < text.size() && nameCharacter(text[end]))
      word += textchars::asciiUpper(text[end++]);
    for (const FunctionFamily& family : kFamilies) {
      if (word == family.name) found(word, family.bit);
    }
    // The loop's increment then lands on the character after the name, so a quote there is still
    // seen.
    i = end - 1;
  }
}

uint32_t functionsUsed(std::string_view text) {
  uint32_t uses = 0;
  forEachFunctionCall(text, [&](const std::string&, uint32_t bit) { uses |= bit; });
  return uses;
}

}  // namespace

// False means an error or an unchanged text; `rewritten` is then untouched, but `uses` is still
// filled for an unchanged text.
bool scanExpressionFunctions(const std::string& text, std::string& rewritten, uint32_t* uses) {
  if (uses != nullptr) *uses = 0;
  if (threadErrorPending()) return false;
  vstring work(text.c_str());
  replaceInExpressionText(work);
  if (threadErrorPending()) return false;
  const std::string_view result = work.view();
  if (uses != nullptr) *uses = functionsUsed(result);
  if (result == text) return false;
  rewritten.assign(result);
  return true;
}

std::string expressionFunctionList(const std::string& text) {
  std::string list;
  forEachFunctionCall(text, [&](const std::string& name, uint32_t) {
    const std::string item = "@" + name;
    const std::string padded = " " + list + " ";
    // The blanks force whole-name matches: @TREND is not found in a list holding only @TRENDC.
    if (padded.find(" " + item + " ") == std::string::npos) list += (list.empty() ? "" : " ") + item;
  });
  return list;
}

}  // namespace tamrix
