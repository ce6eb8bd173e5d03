#include "estimation/discrete/binary_gof_options.h"

#include <cmath>

#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// The positive integer a text stands for, or 0.
int32_t positiveInteger(const std::string& text) {
  const std::string trimmed = trimmedText(text, BlankSet::kSpaceTab);
  if (trimmed.empty()) return 0;
  const double v = evaluateNumber(vstring(asciiUpperCopy(trimmed).c_str()));
  if (threadErrorPending()) {
    threadErrorClear();
    return 0;
  }
  if (isNA(v) || v != std::floor(v) || v < 1.0 || v > 1e9) return 0;
  return static_cast<int32_t>(v);
}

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
  groupsText = cut(other.groupsText, kGofNumberTextLength);
  maxCellsText = cut(other.maxCellsText, kGofNumberTextLength);
}

bool BinaryGofOptions::parseOptions(std::span<const vstring> options, bool* wantsDialog) {
  bool dialog = true;
  for (size_t i = 0; i < options.size() && i < 20; ++i) {
    const std::string word = trimmedText(options[i].view(), BlankSet::kSpaceTab);
    if (word.empty()) continue;
    const size_t equals = word.find('=');
    const std::string key = asciiUpperCopy(trimmedText(word.substr(0, equals), BlankSet::kSpaceTab));
    const std::string value = equals == std::string::npos ? std::string() : trimmedText(word.substr(equals + 1), BlankSet::kSpaceTab);
    if (equals != std::string::npos && key == "S") {
      byRisk = 0;
      bySeries = 1;
      seriesText = cut(value, kGofSeriesTextLength);
      dialog = false;
    } else if (equals != std::string::npos && key == "L") {
      if (positiveInteger(value) > 0) maxCellsText = cut(value, kGofNumberTextLength);
    } else if (key == "H") {
      dialog = false;
    } else if (key == "U") {
      randomizeTies = 0;
    } else if (key == "V") {
      quantiles = 0;
      distinctValues = 1;
    } else if (key != "PROMPT" && positiveInteger(word) > 0) {
      groupsText = cut(word, kGofNumberTextLength);
    }
  }
  if (wantsDialog != nullptr) *wantsDialog = dialog;
  return !threadErrorPending();
}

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
