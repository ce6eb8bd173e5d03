/*
 * Judges whether a text may name a series: one pass trims it, tests its length and first letter,
 * checks its characters and then compares it with the reserved words.
 */
#include "dbengine/drivers/rats_names.h"

#include <array>

#include "dbengine/drivers/driver_support.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

constexpr std::array<std::string_view, 16> kReservedWords = {"i",     "j",   "t",        "abs", "exp", "fix",
                                                             "float", "log", "sqrt",     "inv", "tr",  "cos",
                                                             "sin",   "tan", "constant", "to"};

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool rats_legal_name(std::string_view name) {
  const std::string_view text = trimmedView(name, BlankSet::kSpace);
  if (text.empty() || text.size() > 16 || !isLetter(text.front())) return false;
  // ASCII ranges are tested by hand, so the locale has no say and an accented letter is refused.
  for (const char c : text) {
    if (!isLetter(c) && !isDigit(c) && c != '$' && c != '%' && c != '_') return false;
  }
  // Whole names are compared: "Log" is refused, while "log1" passes.
  for (const std::string_view word : kReservedWords) {
    if (asciiEqualsNoCase(text, word)) return false;
  }
  return true;
}

}  // namespace tamrix
