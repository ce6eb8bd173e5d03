/*
 * Holds the cell settings and turns option words or dialog entries into them. Number texts are
 * read through numberReading, which gives a missing value for bad input, and positiveInteger then
 * reduces that to 0. Parsing ignores such numbers, validate refuses a bad group count where
 * quantiles need it, and the getters fall back to defaults, so groups and maxCells return at least
 * 1.
 */
#include "estimation/discrete/binary_gof_options.h"

#include <cmath>

#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

double BinaryGofOptions::numberReading(const vstring& text) {
  const std::string trimmed = trimmedText(text.view(), BlankSet::kSpaceTab);
  if (trimmed.empty()) return NA;
  const double v = evaluateNumber(vstring(asciiUpperCopy(trimmed).c_str()));
  if (threadErrorPending()) {
    threadErrorClear();
    return NA;
  }
  return v;
}

namespace {

// The positive integer a value is, or 0.
int32_t positiveInteger(double v) {
  // Fractions are refused, not rounded: 2.5 gives 0. The upper bound keeps the cast within
  // int32_t.
  if (isNA(v) || v != std::floor(v) || v < 1.0 || v > 1e9) return 0;
  return static_cast<int32_t>(v);
}

int32_t positiveInteger(const TextNumber& text) { return positiveInteger(text.value()); }

std::string cut(const std::string& text, int32_t length) {
  return text.size() < static_cast<size_t>(length) ? text : text.substr(0, static_cast<size_t>(length - 1));
}

}  // namespace

void BinaryGofOptions::assign(const BinaryGofOptions& other) {
  byRisk = other.byRisk;
  bySeries = other.bySeries;
  seriesText = cut(other.seriesText, kGofSeriesTextLength);
  quantiles = other.quantiles;
  distinctValues = other.distinctValues;
  randomizeTies = other.randomizeTies;
  // A text that fits is copied with its value.
  groupsText = other.groupsText;
  maxCellsText = other.maxCellsText;
  // Only a text that is too long is assigned again, cut to 7 characters, and it is then the
  // shortened text that counts.
  if (groupsText.view().size() >= static_cast<size_t>(kGofNumberTextLength)) {
    groupsText = cut(std::string(groupsText.view()), kGofNumberTextLength);
  }
  if (maxCellsText.view().size() >= static_cast<size_t>(kGofNumberTextLength)) {
    maxCellsText = cut(std::string(maxCellsText.view()), kGofNumberTextLength);
  }
}

// Words are applied in order, so a later one can override an earlier one; those after the first 20
// are ignored. PROMPT changes nothing and does not undo an H or S= that has turned the dialog off.
bool BinaryGofOptions::parseOptions(std::span<const vstring> options, bool* wantsDialog) {
  bool dialog = true;
  for (size_t i = 0; i < options.size() && i < 20; ++i) {
    const std::string word = trimmedText(options[i].view(), BlankSet::kSpaceTab);
    if (word.empty()) continue;
    const size_t equals = word.find('=');
    // Without an equals sign the key is the whole word. For "s = age" the key is "S" and the value
    // "age", whose case is kept.
    const std::string key = asciiUpperCopy(trimmedText(word.substr(0, equals), BlankSet::kSpaceTab));
    const std::string value = equals == std::string::npos ? std::string() : trimmedText(word.substr(equals + 1), BlankSet::kSpaceTab);
    if (equals != std::string::npos && key == "S") {
      byRisk = 0;
      bySeries = 1;
      seriesText = cut(value, kGofSeriesTextLength);
      dialog = false;
    } else if (equals != std::string::npos && key == "L") {
      // The value read to accept the word is the value kept.
      const std::string text = cut(value, kGofNumberTextLength);
      const double v = BinaryGofOptions::numberReading(vstring(text.c_str()));
      if (positiveInteger(v) > 0) maxCellsText.setRead(text, v);
    } else if (key == "H") {
      dialog = false;
    } else if (key == "U") {
      randomizeTies = 0;
    } else if (key == "V") {
      quantiles = 0;
      distinctValues = 1;
    } else if (key != "PROMPT") {
      // Any other word is tried as the number of groups: "5" sets five groups, while "abc" or
      // "2.5" leaves the earlier count in place.
      const std::string text = cut(word, kGofNumberTextLength);
      const double v = BinaryGofOptions::numberReading(vstring(text.c_str()));
      if (positiveInteger(v) > 0) groupsText.setRead(text, v);
    }
  }
  if (wantsDialog != nullptr) *wantsDialog = dialog;
  return !threadErrorPending();
}

// The cell limit is not checked here; maxCells gives 100 for one that is not a positive integer.
bool BinaryGofOptions::validate(std::string* problem) {
  if (quantiles != 0 && positiveInteger(groupsText) <= 0) {
    if (problem != nullptr) *problem = "Invalid number of groups";
    groupsText = "10";
    return false;
  }
  if (bySeries != 0 && trimmedText(seriesText, BlankSet::kSpaceTab).empty()) {
    if (problem != nullptr) *problem = "Please enter valid series name";
    return false;
  }
  return true;
}

void BinaryGofOptions::prepareForDialog() {
  if (positiveInteger(groupsText) <= 0) groupsText = "10";
  if (positiveInteger(maxCellsText) <= 0) maxCellsText = "100";
  if (byRisk != 0) seriesText.clear();
}

int32_t BinaryGofOptions::groups() const {
  const int32_t n = positiveInteger(groupsText);
  return n > 0 ? n : 10;
}

int32_t BinaryGofOptions::maxCells() const {
  const int32_t n = positiveInteger(maxCellsText);
  return n > 0 ? n : 100;
}

}  // namespace tamrix
