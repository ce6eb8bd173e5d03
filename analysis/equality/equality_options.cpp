#include "analysis/equality/equality_options.h"

#include <algorithm>
#include <vector>

#include "lang/command/command_processor.h"
#include "objects/keywords/option_words.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "tabulation/tabulation_map.h"

namespace tamrix {
namespace {

// What the dialog's edit fields hold.
constexpr size_t kLimitTextWidth = 15;
constexpr size_t kClassifierTextWidth = 2047;
constexpr size_t kHypothesisTextWidth = 255;

// A word split at its first "=" into a trimmed name and value; false
// without "=".
bool splitWord(const vstring& word, std::string& name, std::string& value) {
  const OptionParts parts = optionParts(word.view());
  if (!parts.isSetting) return false;
  name = std::string(parts.name);
  value = std::string(parts.value);
  return true;
}

int32_t evaluateIntegerText(const std::string& text) {
  if (trimmedText(text, BlankSet::kSpaceTab).empty()) return 0;
  vstring copy(text.c_str());
  copy.upperCaseOutsideQuotes();
  const int32_t v = evaluateInteger(copy);
  clearThreadErrorUnlessBreak();
  return v;
}

bool hasAnyOptionWord(std::span<const vstring> options) {
  return std::any_of(options.begin(), options.end(), [](const vstring& o) { return !o.isEmpty(); });
}

bool promptWanted(std::span<const vstring> options) {
  const std::span<const vstring> slots = commandOptionSlots(options);
  return hasOptionWord(slots.data(), static_cast<int32_t>(slots.size()), "PROMPT"_option);
}

bool promptAllowed(std::span<const vstring> options) {
  if (!ui::canAskUser()) return false;
  return interactivePromptAllowed(options.empty() ? nullptr : options.data());
}

// Shows the rejection of a dialog-mode check.
void rejectWith(const char* sentence) { ui::setStatusText(sentence, true); }

void selectStatistic(EqualityTestOptions& o, const std::string& word) {
  if (word == "MEAN") {
    o.testMeans = 1, o.testMedians = 0, o.testVariances = 0;
  } else if (word == "MED" || word == "MEDIAN") {
    o.testMeans = 0, o.testMedians = 1, o.testVariances = 0;
  } else if (word == "VAR") {
    o.testMeans = 0, o.testMedians = 0, o.testVariances = 1;
  }
}

ui::DialogValues valuesOf(const EqualityTestOptions& o) {
  ui::DialogValues v;
  using namespace equalityctl;
  v.setNumber(kMean, o.testMeans);
  v.setNumber(kMedian, o.testMedians);
  v.setNumber(kVariance, o.testVariances);
  v.setNumber(kCommonSample, o.commonSample);
  v.setNumber(kKeepNA, o.keepNA);
  v.setNumber(kDistinctCheck, o.distinctCheck);
  v.setNumber(kAvgCheck, o.avgCheck);
  v.setText(kClassifiers, o.classifierText);
  v.setText(kMaxDistinct, o.maxDistinctText);
  v.setText(kMinAverage, o.minAverageText);
  v.setText(kBinCount, o.binCountText);
  return v;
}

// The dialog's edits keep their widths; the record itself does not.
std::string edited(const ui::DialogValues& v, int32_t id, size_t width) {
  std::string s = v.text(id);
  if (s.size() > width) s.resize(width);
  return s;
}

void takeValues(EqualityTestOptions& o, const ui::DialogValues& v, bool between) {
  using namespace equalityctl;
  o.testMeans = v.number(kMean) != 0;
  o.testMedians = v.number(kMedian) != 0;
  o.testVariances = v.number(kVariance) != 0;
  if (between) {
    o.commonSample = v.number(kCommonSample) != 0;
    return;
  }
  o.keepNA = v.number(kKeepNA) != 0;
  o.distinctCheck = v.number(kDistinctCheck) != 0;
  o.avgCheck = v.number(kAvgCheck) != 0;
  o.classifierText = edited(v, kClassifiers, kClassifierTextWidth);
  o.maxDistinctText = edited(v, kMaxDistinct, kLimitTextWidth);
  o.minAverageText = edited(v, kMinAverage, kLimitTextWidth);
  o.binCountText = edited(v, kBinCount, kLimitTextWidth);
}

// Steps common to both parses once the words are read: the dialog when it
// is wanted and may be shown, then the final validation.
bool finishEqualityParse(EqualityTestOptions& record, std::span<const vstring> options, const char* templateName,
                         bool between) {
  EqualityTestOptions transfer = record;
  const bool wanted = !hasAnyOptionWord(options) || !transfer.validate() || promptWanted(options);
  if (wanted && promptAllowed(options)) {
    for (;;) {
      ui::DialogRequest request;
      request.templateName = templateName;
      request.values = valuesOf(transfer);
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      if (!answer.confirmed()) {
        ui::setStatusText("", true);
        threadErrorSet(errorcode::kSilentStop);
        return false;
      }
      takeValues(transfer, answer.values, between);
      if (transfer.validate()) break;
    }
  }
  ui::setStatusText("", true);
  record = transfer;
  if (!record.validate()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return false;
  }
  return true;
}

}  // namespace

double evaluateOptionText(const std::string& text) {
  if (trimmedText(text, BlankSet::kSpaceTab).empty()) return NA;
  vstring copy(text.c_str());
  copy.upperCaseOutsideQuotes();
  const double v = evaluateNumber(copy);
  clearThreadErrorUnlessBreak();
  return v;
}

int32_t EqualityTestOptions::maxDistinctValues() const { return evaluateIntegerText(maxDistinctText); }
double EqualityTestOptions::minAverageCount() const { return evaluateOptionText(minAverageText); }
int32_t EqualityTestOptions::binCount() const { return evaluateIntegerText(binCountText); }

bool EqualityTestOptions::parseBetween(std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  *this = EqualityTestOptions();
  testMeans = 1;
  // Only satisfies the classifier check: the dialog between series has none.
  classifierText = "Go";
  for (const vstring& o : commandOptionSlots(options)) {
    const std::string word(o.view());
    selectStatistic(*this, word);
    if (word == "C") commonSample = 1;
  }
  return finishEqualityParse(*this, options, "STAT_BETWEENTEST", true);
}

bool EqualityTestOptions::parseByClassification(const std::string& classifiers, std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  *this = EqualityTestOptions();
  testMeans = 1;
  distinctCheck = 1;
  avgCheck = 1;
  maxDistinctText = "100";
  minAverageText = "2";
  binCountText = "5";
  classifierText = classifiers;
  for (const vstring& o : commandOptionSlots(options)) {
    if (threadErrorPending()) return false;
    std::string name;
    std::string value;
    if (splitWord(o, name, value)) {
      if ((name == "V" || name == "VAL") && evaluateIntegerText(value) > 0) {
        maxDistinctText = value;
        distinctCheck = 1;
      } else if ((name == "A" || name == "AVG") && evaluateOptionText(value) > 0) {
        minAverageText = value;
        avgCheck = 1;
      } else if ((name == "B" || name == "BINS") && evaluateIntegerText(value) > 0) {
        binCountText = value;
      }
      continue;
    }
    const std::string word(o.view());
    if (word == "K" || word == "KEEPNA") keepNA = 1;
    if (word == "D" || word == "DROPNA") keepNA = 0;
    if (word == "NOV") distinctCheck = 0;
    if (word == "NOA") avgCheck = 0;
    selectStatistic(*this, word);
  }
  return finishEqualityParse(*this, options, "STAT_ByGroupTest", false);
}

bool EqualityTestOptions::validate() {
  if (threadErrorPending()) return false;
  bool ok = true;
  if (trimmedText(classifierText, BlankSet::kSpaceTab).empty()) {
    rejectWith("Please enter a list of series/groups");
    ok = false;
  }
  if (distinctCheck != 0 && maxDistinctValues() <= 0) {
    rejectWith("Maximum number of distinct values must be positive integer");
    maxDistinctText = "100";
    ok = false;
  }
  if (avgCheck != 0) {
    const double a = minAverageCount();
    if (isNA(a) || !(a > 0)) {
      rejectWith("Minimum average category count must be positive number");
      minAverageText = "2";
      ok = false;
    }
  }
  if ((distinctCheck != 0 || avgCheck != 0) && binCount() <= 0) {
    rejectWith("Bin count must be a positive integer");
    binCountText = "5";
    ok = false;
  }
  return ok;
}

double HypothesisTestOptions::meanValue() const { return evaluateOptionText(meanText); }
double HypothesisTestOptions::stdDevValue() const { return evaluateOptionText(stdDevText); }
double HypothesisTestOptions::varianceValue() const { return evaluateOptionText(varianceText); }
double HypothesisTestOptions::medianValue() const { return evaluateOptionText(medianText); }
bool HypothesisTestOptions::hasMean() const { return !isNA(meanValue()); }
bool HypothesisTestOptions::hasMedian() const { return !isNA(medianValue()); }
bool HypothesisTestOptions::hasVariance() const {
  const double v = varianceValue();
  return !isNA(v) && v > 0;
}
bool HypothesisTestOptions::hasStdDev() const {
  const double v = stdDevValue();
  return !isNA(v) && v > 0;
}

bool HypothesisTestOptions::parse(std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  *this = HypothesisTestOptions();
  for (const vstring& o : commandOptionSlots(options)) {
    if (threadErrorPending()) return false;
    std::string name;
    std::string value;
    if (!splitWord(o, name, value)) continue;
    const double v = evaluateOptionText(value);
    if (isNA(v)) continue;
    if (name == "MEAN") meanText = value;
    if (name == "MED" || name == "MEDIAN") medianText = value;
    if (name == "VAR" || name == "VARIANCE") varianceText = value;
    if ((name == "STD" || name == "STDDEV") && v > 0) stdDevText = value;
  }
  HypothesisTestOptions transfer = *this;
  const bool wanted = !hasAnyOptionWord(options) || !transfer.validate() || promptWanted(options);
  if (wanted && promptAllowed(options)) {
    for (;;) {
      ui::DialogRequest request;
      request.templateName = "STAT_TestStatistics";
      request.values.setText(hypothesisctl::kMean, transfer.meanText);
      request.values.setText(hypothesisctl::kStdDev, transfer.stdDevText);
      request.values.setText(hypothesisctl::kVariance, transfer.varianceText);
      request.values.setText(hypothesisctl::kMedian, transfer.medianText);
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      if (!answer.confirmed()) {
        ui::setStatusText("", true);
        threadErrorSet(errorcode::kSilentStop);
        return false;
      }
      transfer.meanText = edited(answer.values, hypothesisctl::kMean, kHypothesisTextWidth);
      transfer.stdDevText = edited(answer.values, hypothesisctl::kStdDev, kHypothesisTextWidth);
      transfer.varianceText = edited(answer.values, hypothesisctl::kVariance, kHypothesisTextWidth);
      transfer.medianText = edited(answer.values, hypothesisctl::kMedian, kHypothesisTextWidth);
      if (transfer.validate()) break;
    }
  }
  ui::setStatusText("", true);
  *this = transfer;
  if (!validate()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    appendThreadErrorDetailChars("Hypothesis test options may be invalid.");
    return false;
  }
  return true;
}

bool HypothesisTestOptions::validate() {
  bool ok = true;
  if (!hasAnyTest()) {
    rejectWith("Please select a statistic");
    ok = false;
  }
  if (!trimmedText(meanText, BlankSet::kSpaceTab).empty() && isNA(meanValue())) {
    meanText.clear();
    rejectWith("Invalid input for mean hypothesis");
    ok = false;
  } else if (!trimmedText(stdDevText, BlankSet::kSpaceTab).empty() && !hasStdDev()) {
    stdDevText.clear();
    rejectWith("Positive value required for standard deviation");
    ok = false;
  }
  if (!trimmedText(varianceText, BlankSet::kSpaceTab).empty() && !hasVariance()) {
    varianceText.clear();
    rejectWith("Invalid input for variance hypothesis");
    ok = false;
  }
  if (!trimmedText(medianText, BlankSet::kSpaceTab).empty() && isNA(medianValue())) {
    medianText.clear();
    rejectWith("Invalid input for median hypothesis");
    ok = false;
  }
  return ok;
}

}  // namespace tamrix
