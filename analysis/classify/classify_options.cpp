/*
 * Turns command words or dialog texts into bin and classification settings, checks them, and
 * writes them back as command text. Counts, grid ends and limits stay as text and are evaluated
 * when asked for, so a bad entry can be shown again in the dialog. ClassifyOptTrans calls the base
 * parse, validate and text methods first and then adds its own part. Parsing settles the method
 * before it takes the options that depend on it, and validate is meant to pass before the numbers
 * are used.
 */
#include "analysis/classify/classify_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "analysis/tabulate/quantile_method_words.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/command_options.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using quantilewords::kCount;
using quantilewords::kKeys;

std::vector<std::string> tokens(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// The option's name (before "=") and value, the name upper-cased.
void splitOption(const vstring& option, std::string& name, std::string& value) {
  const OptionParts parts = optionParts(option.view());
  name = asciiUpperCopy(parts.name);
  value = std::string(parts.value);
}

// Blank and NA in any letter case count as no entry, which validate tells apart from a text that
// fails to evaluate.
bool isDefaultText(const std::string& text) {
  const std::string t = asciiUpperCopy(trimmedText(text, BlankSet::kSpaceTab));
  return t.empty() || t == "NA";
}

// A text typed for a number: upper-cased outside quotes and evaluated; a
// failed evaluation is cleared and gives NA.
double evaluatedNumber(const std::string& text) {
  // With an error already pending nothing is evaluated and the answer is NA, which validate takes
  // for a bad step or count.
  if (isDefaultText(text) || threadErrorPending()) return NA;
  return evaluateOptionNumber(vstring(text.c_str()));
}

// Command mode leaves message alone and sets a pending error; dialog mode fills message and sets
// no error, so the dialog can open again.
void refuse(bool commandMode, std::string& message, const char* detail, const char* sentence) {
  if (commandMode) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(detail));
  } else {
    message = sentence;
  }
}

}  // namespace

double HistogramOptTrans::startValue() const { return evaluatedNumber(startText); }
double HistogramOptTrans::endValue() const { return evaluatedNumber(endText); }
double HistogramOptTrans::stepValue() const { return evaluatedNumber(countText); }

int32_t HistogramOptTrans::countInteger() const {
  const double x = evaluatedNumber(countText);
  // The range is tested before the cast, because converting a double that does not fit int32_t is
  // undefined. 4.9 gives 4, while 0.5 gives 0, which the checks refuse like a missing count.
  if (isNA(x) || x < -2147483648.0 || x > 2147483647.0) return 0;
  return static_cast<int32_t>(std::floor(x));
}

void HistogramOptTrans::parse(std::span<const vstring> options, const std::string& arguments) {
  for (const vstring& option : options) {
    // An empty word ends the list, as in the other loops over options here.
    if (option.isEmpty()) break;
    std::string name;
    std::string value;
    splitOption(option, name, value);
    if (name == "METHOD") {
      const std::string v = asciiUpperCopy(value);
      // An unknown word matches none of these and leaves the method as it was; with several method
      // options the last known one counts.
      if (v == "STEP") method = binmethod::kStep;
      if (v == "BINS") method = binmethod::kBins;
      if (v == "QUANTS" || v == "QUANT") method = binmethod::kQuantiles;
      if (v == "LIMITS") method = binmethod::kLimits;
    } else if (name == "RIGHTCLOSED") {
      rightClosed = true;
    }
  }
  // q= needs a second pass, since it may stand before the method option and still has to be taken
  // when method=quants follows it.
  if (method == binmethod::kQuantiles) {
    for (const vstring& option : options) {
      if (option.isEmpty()) break;
      std::string name;
      std::string value;
      splitOption(option, name, value);
      if (name != "Q") continue;
      const std::string key = asciiUpperCopy(value);
      for (int32_t m = 0; m < kCount; ++m) {
        // The position in kKeys is the stored method number, and optionText uses it to find the
        // word again.
        if (key == kKeys[m]) quantileMethod = m;
      }
    }
  }
  // Limit values may be a list of any length, so the text is kept whole instead of being split
  // into count, start and end.
  if (method == binmethod::kLimits) {
    limitsText = trimmedText(arguments, BlankSet::kSpaceTab);
    return;
  }
  // Words left out keep their earlier texts. "5 0 100" gives count 5, start 0 and end 100; a
  // fourth word is ignored.
  const std::vector<std::string> words = tokens(arguments);
  if (!words.empty()) countText = words[0];
  if (words.size() > 1) startText = words[1];
  if (words.size() > 2) endText = words[2];
}

bool HistogramOptTrans::validate(bool commandMode, std::string& message) const {
  // Cleared first, since classifyProc reads an empty message as nothing to report.
  message.clear();
  if (method == binmethod::kLimits && trimmedText(limitsText, BlankSet::kSpaceTab).empty()) {
    refuse(commandMode, message, "for bin limits.", "Please enter a specification for the bin limits.");
    return false;
  }
  if (trimmedText(sampleText, BlankSet::kSpaceTab).empty()) {
    refuse(commandMode, message, "for sample.", "Please enter a specification for the sample.");
    return false;
  }
  // Limit values need no count or grid ends, so texts left over from another method are not looked
  // at.
  if (method == binmethod::kLimits) return true;
  if (method == binmethod::kQuantiles) {
    // The count is floored first, so 2.7 passes as 2 and 1.9 is refused.
    if (countInteger() < 2) {
      refuse(commandMode, message, "for number of quantiles.",
             "Illegal specification for grid. Please enter a number of quantiles greater than one.");
      return false;
    }
    return true;
  }
  if (method == binmethod::kStep) {
    const double step = stepValue();
    if (isNA(step) || step <= 0) {
      refuse(commandMode, message, "for grid stepsize.",
             "Invalid argument for grid stepsize. Please enter a value greater than zero.");
      return false;
    }
  } else if (countInteger() <= 0) {
    refuse(commandMode, message, "for number of categories.",
           "Insufficient number of categories. Please enter a number of bins greater than zero.");
    return false;
  }
  const double start = startValue();
  const double end = endValue();
  // startValue gives NA for a blank as well as for a bad text, so the text itself decides: a blank
  // passes, a text that does not evaluate is refused.
  if (!isDefaultText(startText) && isNA(start)) {
    refuse(commandMode, message, "for grid start value.",
           "Invalid argument for grid start. Please enter a valid value or leave blank.");
    return false;
  }
  if (!isDefaultText(endText) && isNA(end)) {
    refuse(commandMode, message, "for grid end value.",
           "Invalid argument for grid end. Please enter a valid value or leave blank.");
    return false;
  }
  // Compared when both ends are given; a blank end is worked out from the data later. Equal ends
  // are refused too, as they leave no width.
  if (!isNA(start) && !isNA(end) && end <= start) {
    refuse(commandMode, message, "for grid start or end value.",
           "Invalid grid specification. Please enter start value that is less than end value.");
    return false;
  }
  return true;
}

std::string HistogramOptTrans::optionText() const {
  std::vector<std::string> items;
  // The step method is not written, because new settings start with it.
  if (method == binmethod::kBins) items.emplace_back("method=bins");
  if (method == binmethod::kLimits) items.emplace_back("method=limits");
  if (method == binmethod::kQuantiles) {
    items.emplace_back("method=quants");
    if (quantileMethod >= 0 && quantileMethod < kCount) {
      items.push_back(std::string("q=") + kKeys[quantileMethod]);
    }
  }
  if (rightClosed) items.emplace_back("rightclosed");
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

std::string HistogramOptTrans::argumentText() const {
  if (method == binmethod::kLimits) return asciiLowerOutsideQuotes(trimmedText(limitsText, BlankSet::kSpaceTab));
  std::string text = trimmedText(countText, BlankSet::kSpaceTab);
  if (method != binmethod::kQuantiles) {
    // A lone end needs a placeholder to stay the third word: count 5 with end 100 gives "5 na
    // 100", and na reads back as a blank start.
    const bool hasStart = !isDefaultText(startText);
    const bool hasEnd = !isDefaultText(endText);
    if (hasStart || hasEnd)
      text += " " + (hasStart ? formatCNumber(cformat::kTwelveDigits, startValue()) : std::string("na"));
    if (hasEnd) text += " " + formatCNumber(cformat::kTwelveDigits, endValue());
  }
  return asciiLowerOutsideQuotes(text);
}

ClassifyOptTrans::ClassifyOptTrans(const std::string& sourceName) {
  // 21 characters plus a three-character suffix make at most 24, the dialog's limit for names.
  const std::string base = sourceName.substr(0, std::min<size_t>(sourceName.size(), 21));
  outputName = base + "_CT";
  valMapName = base + "_MP";
}

void ClassifyOptTrans::parse(std::span<const vstring> options, const std::string& arguments) {
  const size_t at = arguments.find('@');
  // With no @, at is npos and substr passes the whole text on. The base runs first because the
  // checks below use its method.
  HistogramOptTrans::parse(options, arguments.substr(0, at));
  for (const vstring& option : options) {
    if (option.isEmpty()) break;
    std::string name;
    std::string value;
    splitOption(option, name, value);
    if (name == "RANGEERROR" && method != binmethod::kQuantiles) rangeError = true;
    if (name == "ENCODE") {
      const std::string v = asciiUpperCopy(value);
      if (v == "INDEX") encoding = 0;
      if (v == "LEFT") encoding = 1;
      if (v == "RIGHT") encoding = 2;
      if (v == "MID") encoding = 3;
    }
  }
  // A separate pass, so that keepna counts wherever encode= stands. With an edge or midpoint
  // encoding both words are ignored.
  if (encoding == 0) {
    for (const vstring& option : options) {
      if (option.isEmpty()) break;
      std::string name;
      std::string value;
      splitOption(option, name, value);
      if (name == "KEEPNA") keepNA = true;
      if (name == "DROPNA") keepNA = false;
    }
  }
  if (at != std::string::npos) {
    const std::vector<std::string> names = tokens(arguments.substr(at + 1));
    if (!names.empty()) outputName = names[0];
    // One name alone means no value map: "5 @ out" clears the default map name, while a text
    // without @ keeps both defaults.
    valMapName = names.size() > 1 ? names[1] : std::string();
  }
}

bool ClassifyOptTrans::validate(bool commandMode, std::string& message) const {
  if (!HistogramOptTrans::validate(commandMode, message)) return false;
  if (trimmedText(outputName, BlankSet::kSpaceTab).empty()) {
    refuse(commandMode, message, "for output series.", "Please enter a specification for the output series.");
    return false;
  }
  return true;
}

std::string ClassifyOptTrans::optionText() const {
  std::string text = HistogramOptTrans::optionText();
  const auto add = [&text](const std::string& item) { text += (text.empty() ? "" : ", ") + item; };
  // Written whenever it is on, so that the text reads back the same.
  if (rangeError && method != binmethod::kQuantiles) add("rangeerror");
  static const char* const kEncodings[] = {"index", "left", "right", "mid"};
  // Quantiles code by index whatever encoding holds, so encode= is left out for them and keepna
  // may be written instead.
  if (method != binmethod::kQuantiles && encoding != 0 && encoding < 4) {
    add(std::string("encode=") + kEncodings[encoding]);
  } else if (keepNA) {
    add("keepna");
  }
  return asciiLowerOutsideQuotes(text);
}

std::string ClassifyOptTrans::argumentText() const {
  std::string text = HistogramOptTrans::argumentText() + " @ " + outputName;
  // Without a map name the output name stands alone, which parse reads as no value map.
  if (!valMapName.empty()) text += " " + valMapName;
  return asciiLowerOutsideQuotes(text);
}

// The stored flag is left as it is, so a choice that does not apply now counts again when the
// method or encoding changes back.
bool ClassifyOptTrans::effectiveKeepNA() const {
  return (method == binmethod::kQuantiles || encoding == 0) && keepNA;
}

bool ClassifyOptTrans::effectiveRangeError() const { return method != binmethod::kQuantiles && rangeError; }

int32_t ClassifyOptTrans::encodingUsed() const { return method == binmethod::kQuantiles ? 0 : encoding; }

bool ClassifyOptTrans::valueMapWanted() const {
  return (method == binmethod::kQuantiles || encoding == 0) && !valMapName.empty();
}

}  // namespace tamrix
