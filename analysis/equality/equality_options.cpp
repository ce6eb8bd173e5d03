/*
 * Turns command option words and dialog edits into the settings of the equality and hypothesis
 * tests. Each parse starts from a default record, lays the recognised words over it and hands a
 * transfer copy to the dialog, if one is wanted and allowed; the copy replaces the record only
 * after that. Validation is not a pure check: it also resets limit texts it rejects, so the moment
 * and the copy it runs on matter. Failures end as a pending thread error and a false result, while
 * the sentences for the user go to the status line.
 */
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

// The integer of a limit's value (floored; 0 for none), errors but a break
// cleared.
int32_t integerOfLimit(const TextNumber& text) {
  // The parse and validate both stop on a pending error, so an unreadable limit has to become a
  // plain number that the range checks can refuse. A break stays pending and still ends the parse.
  const int32_t v = integerOfValue(text.value());
  clearThreadErrorUnlessBreak();
  return v;
}

// Slots that are present but empty count as no options, which is what makes a bare command open
// the dialog.
bool hasAnyOptionWord(std::span<const vstring> options) {
  return std::any_of(options.begin(), options.end(), [](const vstring& o) { return !o.isEmpty(); });
}

bool promptWanted(std::span<const vstring> options) {
  const std::span<const vstring> slots = commandOptionSlots(options);
  return hasOptionWord(slots.data(), static_cast<int32_t>(slots.size()), "PROMPT"_option);
}

// The user must be reachable at all before the command's own options are asked; an empty span is
// passed on as a null pointer.
bool promptAllowed(std::span<const vstring> options) {
  if (!ui::canAskUser()) return false;
  return interactivePromptAllowed(options.empty() ? nullptr : options.data());
}

// Shows the rejection of a dialog-mode check.
void rejectWith(const char* sentence) { ui::setStatusText(sentence, true); }

// Sets all three flags at once, so the statistics exclude each other and the last such word wins:
// "MEAN" followed by "VAR" leaves only testVariances at 1. Other words change nothing.
void selectStatistic(EqualityTestOptions& o, const std::string& word) {
  if (word == "MEAN") {
    o.testMeans = 1, o.testMedians = 0, o.testVariances = 0;
  } else if (word == "MED" || word == "MEDIAN") {
    o.testMeans = 0, o.testMedians = 1, o.testVariances = 0;
  } else if (word == "VAR") {
    o.testMeans = 0, o.testMedians = 0, o.testVariances = 1;
  }
}

// Fills the controls of both equality dialogs; takeValues reads back only those that belong to the
// dialog shown.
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
  v.setText(kMaxDistinct, std::string(o.maxDistinctText.view()));
  v.setText(kMinAverage, std::string(o.minAverageText.view()));
  v.setText(kBinCount, std::string(o.binCountText.view()));
  return v;
}

// The dialog's edits keep their widths; the record itself does not.
std::string edited(const ui::DialogValues& v, int32_t id, size_t width) {
  std::string s = v.text(id);
  if (s.size() > width) s.resize(width);
  return s;
}

// Between series, only the statistic and the common-sample flag are read back. The placeholder
// classifier text and the zero check flags from parseBetween stay as they are, so validate still
// passes.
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
  // The order of the three conditions matters. Without option words validate is not run, so the
  // dialog opens with no rejection shown; otherwise validate may already repair limits in the
  // transfer copy, and the dialog then shows the repaired texts.
  const bool wanted = !hasAnyOptionWord(options) || !transfer.validate() || promptWanted(options);
  if (wanted && promptAllowed(options)) {
    for (;;) {
      ui::DialogRequest request;
      request.templateName = templateName;
      // Each round is filled from the transfer copy again. If the user enters 0 for the maximum
      // number of distinct values, validate resets it to 100 and the next round shows 100 beside
      // the user's other edits.
      request.values = valuesOf(transfer);
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      if (!answer.confirmed()) {
        ui::setStatusText("", true);
        // Cancel is reported as an error so that callers stop, and the record is left without the
        // dialog's edits.
        threadErrorSet(errorcode::kSilentStop);
        return false;
      }
      takeValues(transfer, answer.values, between);
      if (transfer.validate()) break;
    }
  }
  ui::setStatusText("", true);
  record = transfer;
  // This check also covers the case where no dialog was shown. Limits repaired by the first
  // validation pass now; a blank classifier text cannot be repaired and ends here with the error.
  if (!record.validate()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return false;
  }
  return true;
}

}  // namespace

int32_t EqualityTestOptions::maxDistinctValues() const { return integerOfLimit(maxDistinctText); }
// Not floored, unlike the two integer limits: an average of 0.5 is accepted, while a maximum of
// 0.5 distinct values becomes 0 and is refused.
double EqualityTestOptions::minAverageCount() const { return minAverageText.value(); }
int32_t EqualityTestOptions::binCount() const { return integerOfLimit(binCountText); }

bool EqualityTestOptions::parseBetween(std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  *this = EqualityTestOptions();
  testMeans = 1;
  // Only satisfies the classifier check: the dialog between series has none.
  classifierText = "Go";
  for (const vstring& o : commandOptionSlots(options)) {
    const std::string word(o.view());
    selectStatistic(*this, word);
    // Words with "=" are not split in this parse; they match nothing and are ignored.
    if (word == "C") commonSample = 1;
  }
  return finishEqualityParse(*this, options, "STAT_BETWEENTEST", true);
}

bool EqualityTestOptions::parseByClassification(const std::string& classifiers, std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  *this = EqualityTestOptions();
  // The defaults go in before the words are read, so a word that is not accepted leaves a usable
  // limit behind.
  testMeans = 1;
  distinctCheck = 1;
  avgCheck = 1;
  maxDistinctText = "100";
  minAverageText = "2";
  binCountText = "5";
  classifierText = classifiers;
  for (const vstring& o : commandOptionSlots(options)) {
    // Evaluating the previous word may have left a break pending; no further words are read then.
    if (threadErrorPending()) return false;
    std::string name;
    std::string value;
    if (splitWord(o, name, value)) {
      const bool distinct = name == "V" || name == "VAL";
      const bool average = name == "A" || name == "AVG";
      const bool bins = name == "B" || name == "BINS";
      if (!distinct && !average && !bins) continue;
      // The value read to accept the word is the value kept.
      const double x = evaluateOptionNumber(vstring(value.c_str()));
      // For "V=7.9", n is 7 and passes, while the text "7.9" is stored with the value 7.9;
      // maxDistinctValues floors it to 7 again when it is used. "V=0" gives n = 0, so both the
      // limit and distinctCheck stay as they were.
      const int32_t n = integerOfValue(x);
      clearThreadErrorUnlessBreak();
      if (distinct && n > 0) {
        maxDistinctText.setRead(value, x);
        // An accepted limit also turns its check back on, so "NOV" followed by "V=50" checks
        // against 50, while the reverse order leaves the check off.
        distinctCheck = 1;
      } else if (average && x > 0) {
        minAverageText.setRead(value, x);
        avgCheck = 1;
      } else if (bins && n > 0) {
        // There is no flag to set here: the bin count is validated whenever either of the other
        // two checks is on.
        binCountText.setRead(value, x);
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

// All checks run even after one has failed, so a single call repairs every bad limit. With an
// error already pending it returns false and repairs nothing.
bool EqualityTestOptions::validate() {
  if (threadErrorPending()) return false;
  bool ok = true;
  if (trimmedText(classifierText, BlankSet::kSpaceTab).empty()) {
    rejectWith("Please enter a list of series/groups");
    ok = false;
  }
  // A limit whose check is off is neither tested nor repaired.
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

double HypothesisTestOptions::meanValue() const { return meanText.value(); }
double HypothesisTestOptions::stdDevValue() const { return stdDevText.value(); }
double HypothesisTestOptions::varianceValue() const { return varianceText.value(); }
double HypothesisTestOptions::medianValue() const { return medianText.value(); }
// Any number will do as a hypothesized mean, zero and negatives included; only a missing value
// means that no mean test is asked for.
bool HypothesisTestOptions::hasMean() const { return !isNA(meanValue()); }
bool HypothesisTestOptions::hasMedian() const { return !isNA(medianValue()); }
// A variance must be above zero to count, so a typed 0 or a negative number is treated as no
// variance test.
bool HypothesisTestOptions::hasVariance() const {
  const double v = varianceValue();
  return !isNA(v) && v > 0;
}
// A standard deviation does not make a test by itself: hasAnyTest leaves it out, so "STD=2" alone
// fails validation.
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
    // The value read to accept the word is the value kept.
    const double v = evaluateOptionNumber(vstring(value.c_str()));
    if (isNA(v)) continue;
    // A variance is stored whatever its sign and left for validate to judge, while a standard
    // deviation that is not positive is dropped here. With "MEAN=0" and "VAR=-1" and no dialog,
    // the first validate clears the variance, the second passes, and the mean test remains.
    if (name == "MEAN") meanText.setRead(value, v);
    if (name == "MED" || name == "MEDIAN") medianText.setRead(value, v);
    if (name == "VAR" || name == "VARIANCE") varianceText.setRead(value, v);
    if ((name == "STD" || name == "STDDEV") && v > 0) stdDevText.setRead(value, v);
  }
  HypothesisTestOptions transfer = *this;
  const bool wanted = !hasAnyOptionWord(options) || !transfer.validate() || promptWanted(options);
  if (wanted && promptAllowed(options)) {
    for (;;) {
      ui::DialogRequest request;
      request.templateName = "STAT_TestStatistics";
      request.values.setText(hypothesisctl::kMean, std::string(transfer.meanText.view()));
      request.values.setText(hypothesisctl::kStdDev, std::string(transfer.stdDevText.view()));
      request.values.setText(hypothesisctl::kVariance, std::string(transfer.varianceText.view()));
      request.values.setText(hypothesisctl::kMedian, std::string(transfer.medianText.view()));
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
      // Confirming with every field blank fails for want of a statistic, so the dialog comes back
      // until a test is given or the user cancels.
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
  // Tested before any text is cleared. A lone "VAR=-1" therefore fails here on the first call
  // because it is not positive, and on the second because the text is gone.
  if (!hasAnyTest()) {
    rejectWith("Please select a statistic");
    ok = false;
  }
  // Blank means not requested and passes; only a text that was typed but gives no usable value is
  // rejected and cleared.
  if (!trimmedText(meanText.view(), BlankSet::kSpaceTab).empty() && isNA(meanValue())) {
    meanText = "";
    rejectWith("Invalid input for mean hypothesis");
    // The standard deviation is looked at only when the mean text has passed, so one call clears
    // at most one of the two.
    ok = false;
  } else if (!trimmedText(stdDevText.view(), BlankSet::kSpaceTab).empty() && !hasStdDev()) {
    stdDevText = "";
    rejectWith("Positive value required for standard deviation");
    ok = false;
  }
  if (!trimmedText(varianceText.view(), BlankSet::kSpaceTab).empty() && !hasVariance()) {
    varianceText = "";
    rejectWith("Invalid input for variance hypothesis");
    ok = false;
  }
  if (!trimmedText(medianText.view(), BlankSet::kSpaceTab).empty() && isNA(medianValue())) {
    medianText = "";
    rejectWith("Invalid input for median hypothesis");
    ok = false;
  }
  return ok;
}

}  // namespace tamrix
