/*
 * Decides what a piece of text from a file or an option means: a start cell, a quoted string, a
 * number, a missing value or a count. The functions share no state and work on the view they are
 * given, so they can be called in any order.
 */
#include "import/legacy/foreign_text.h"

#include <cctype>

#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/cell_range.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"

namespace tamrix {

bool isForeignCellReference(std::string_view text) { return isStartCellWord(text); }

std::string foreignUnquoted(std::string_view text) {
  // The length test keeps a lone quote character from being taken as both ends of a pair.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return std::string(text);
}

bool parseForeignNumberText(std::string_view text, double& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const std::string copy(text);
  if (!isNumericText(copy.c_str())) return false;
  if (asciiUpperCopy(copy) == "NA") {
    value = NA;
    return true;
  }
  // The same scanner as the numeric-text test, so both agree on every text.
  NumberSpec spec;
  spec.conversion = 'c';
  spec.width = kAnyPrecision;
  double read = NA;
  (void)scanNumberBySpec(spec, copy.c_str(), -1, nullptr, &read, nullptr);
  value = read;
  return true;
}

std::string upperOutsideQuotes(std::string_view text) { return asciiUpperOutsideQuotes(text); }

bool isForeignCountText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
    ++i;
    ++digits;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // Accepts " -12 " but refuses a sign without digits, and "1 2" because the scan stops at the 2.
  return digits > 0 && i == text.size();
}

}  // namespace tamrix
