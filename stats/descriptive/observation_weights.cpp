/*
 * Carries weighting options from text to numbers. The specification reads them from an equation's
 * option list, checks them and can write them back as options; its type and scaling then collapse
 * into one code, and the transform uses that code to turn a series into weights. Parsing changes
 * only the fields its options mention, so it builds on whatever the specification held before.
 * Refusals are reported through the thread's error record, and parsing does nothing while an error
 * is already pending there.
 */
#include "stats/descriptive/observation_weights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The tables of type names and keywords are indexed by the kWeight type constants, so their order
// must follow those values.
constexpr std::array<const char*, 5> kLongNames{"None", "Inverse standard deviation", "Inverse variance",
                                                "Standard deviation", "Variance"};
constexpr std::array<const char*, 5> kShortNames{"None", "Inverse std. dev.", "Inverse variance",
                                                 "Std. deviation", "Variance"};
// Written by writeOptions and read back by parseOptions. They must stay lower case, because
// equalsNoCase lowers only the user's word.
constexpr std::array<const char*, 5> kKeywords{"none", "istdev", "ivar", "stdev", "var"};
constexpr std::array<const char*, 3> kScalingNames{"Average", "None", "Tamrix default"};
// The default scaling must stay last: types that do not offer it are handled by cutting the search
// short after two entries.
constexpr std::array<const char*, 3> kScalingKeywords{"avg", "none", "tamrix"};
// The names of the weighting options, each group in the order it is read.
constexpr std::array<const char*, 3> kSeriesOptions{"W", "WGT", "WEIGHT"};
constexpr std::array<const char*, 3> kTypeOptions{"WTYPE", "WGTTYPE", "WEIGHTTYPE"};
constexpr std::array<const char*, 3> kScalingOptions{"WSCALE", "WGTSCALE", "WEIGHTSCALE"};
constexpr std::array<const char*, 1> kFrequencyOptions{"FWGT"};
constexpr std::array<const char*, 1> kScaleOptions{"SCALE"};
// shortensOptionName searches these groups, so a new option name has to be added here for its
// shortened forms to be refused.
constexpr std::array<std::span<const char* const>, 5> kOptionGroups{kSeriesOptions, kTypeOptions, kScalingOptions,
                                                                    kFrequencyOptions, kScaleOptions};

// The upper-cased name of a setting; empty for a word alone.
std::string optionName(const std::string& option) {
  const OptionParts parts = optionParts(option);
  return parts.isSetting ? asciiUpperCopy(parts.name) : std::string();
}

// The unquoted value of the first option of that name, as optionValue
// reads it.
std::string optionValueOf(std::span<const std::string> options, const char* name) {
  vstring value;
  value.assignView(settingValue(options, name));
  return std::string(value.unquoteDoubled().view());
}

// The order of the names decides, not the order of the options: with both WEIGHT=a and W=b in the
// list, b is returned. A name with an empty value is passed over for the next one.
std::string firstValue(std::span<const std::string> options, std::span<const char* const> names) {
  for (const char* name : names) {
    std::string value = optionValueOf(options, name);
    if (!value.empty()) return value;
  }
  return {};
}

// Longer text is cut without an error.
std::string truncated(std::string text) {
  if (text.size() > static_cast<size_t>(kWeightTextLength)) text.resize(kWeightTextLength);
  return text;
}

bool equalsNoCase(const std::string& a, const char* b) { return asciiLowerCopy(a) == b; }

// A name of two letters or more that begins a weighting option's name
// without being one ("FW" for "FWGT").
bool shortensOptionName(const std::string& upperName) {
  // Single letters pass, as does the empty name that optionName gives for a word without a value.
  if (upperName.size() < 2) return false;
  bool begins = false;
  for (const std::span<const char* const> group : kOptionGroups) {
    for (const char* name : group) {
      const std::string_view full(name);
      // A complete name is accepted even when it begins a longer one, as WGT begins WGTTYPE. For
      // that reason a match by prefix is only noted, and the answer waits until all names have
      // been compared.
      if (full == upperName) return false;
      if (full.starts_with(upperName)) begins = true;
    }
  }
  return begins;
}

}  // namespace

const char* weightTypeLongName(int32_t type) { return type >= 0 && type < 5 ? kLongNames[type] : "?"; }
const char* weightTypeShortName(int32_t type) { return type >= 0 && type < 5 ? kShortNames[type] : "?"; }
const char* weightTypeKeyword(int32_t type) { return type >= 0 && type < 5 ? kKeywords[type] : ""; }
const char* weightScalingName(int32_t scaling) {
  return scaling >= 0 && scaling < 3 ? kScalingNames[scaling] : "?";
}
const char* weightScalingKeyword(int32_t scaling) {
  return scaling >= 0 && scaling < 3 ? kScalingKeywords[scaling] : "";
}

// The disabled parts and the equation binding survive a reset.
void WeightSpec::reset() {
  weightText.clear();
  frequencyText.clear();
  scaleText = "";
  type = kWeightNone;
  scaling = kWeightScaleDefault;
}

// Inverse standard deviation gives 1, 3 or 7 for default, average or no scaling. The other types
// have no code for default scaling and give 0, for which transformWeights yields NA weights
// throughout.
int32_t WeightSpec::methodCode() const {
  switch (type) {
    case kWeightInverseStdDev:
      return scaling == kWeightScaleDefault ? 1 : scaling == kWeightScaleAverage ? 3 : 7;
    case kWeightInverseVariance:
      return scaling == kWeightScaleAverage ? 2 : scaling == kWeightScaleNone ? 6 : 0;
    case kWeightVariance:
      return scaling == kWeightScaleAverage ? 4 : scaling == kWeightScaleNone ? 8 : 0;
    case kWeightStdDev:
      return scaling == kWeightScaleAverage ? 5 : scaling == kWeightScaleNone ? 9 : 0;
    default:
      return 0;
  }
}

int32_t WeightSpec::scalingCount() const { return type == kWeightNone || type == kWeightInverseStdDev ? 3 : 2; }

// Disabling a part discards its text, so enabling it again later does not bring the text back. The
// scaling and the scale text stay.
void WeightSpec::setDisabledParts(int32_t flags) {
  disabledParts = flags;
  if ((flags & kWeightNoVarianceWeights) != 0) {
    type = kWeightNone;
    weightText.clear();
  }
  if ((flags & kWeightNoFrequencyWeights) != 0) frequencyText.clear();
}

bool WeightSpec::parseOptions(std::span<const std::string> options) {
  if (threadErrorPending()) return false;
  // Names match whole: a shortened one would read as no option at all, and
  // the estimation would go on without the weights it asks for.
  for (const std::string& option : options) {
    // This check comes before any field is changed, so a shortened name leaves the specification
    // as it was.
    if (!shortensOptionName(optionName(option))) continue;
    const std::string text = asciiUpperCopy(trimmedText(option, BlankSet::kSpaceTab));
    threadErrorSetWithTexts(errorcode::kInvalidOption, vstring(("\"" + text + "\"").c_str()), vstring());
    return false;
  }
  if ((disabledParts & kWeightNoVarianceWeights) == 0) {
    const std::string series = firstValue(options, kSeriesOptions);
    if (!series.empty()) {
      weightText = truncated(series);
      // A weight series alone implies inverse standard deviation weights, but a type set earlier
      // is kept. The type and scaling options are read only when a series is given.
      if (type == kWeightNone) type = kWeightInverseStdDev;
      const std::string word = firstValue(options, kTypeOptions);
      if (!word.empty()) {
        int32_t found = -1;
        for (int32_t t = 0; t < 5 && found < 0; ++t) {
          if (equalsNoCase(word, kKeywords[t])) found = t;
        }
        // A word that names no type would otherwise leave the default
        // weights applied under a type the user did not ask for.
        if (found < 0) {
          threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                                  vstring(("\"WTYPE=" + asciiUpperCopy(word) + "\"").c_str()));
          return false;
        }
        type = found;
        if (type == kWeightNone) {
          threadErrorSetWithTexts(errorcode::kInvalidOption,
                                  vstring(("\"WTYPE=" + asciiUpperCopy(word) + "\"").c_str()), vstring());
          return false;
        }
        // The default scaling would make methodCode answer 0 for these types, so average takes its
        // place before the scaling option is read, which may still replace it.
        if (type != kWeightInverseStdDev) scaling = kWeightScaleAverage;
      }
      const std::string scale = firstValue(options, kScalingOptions);
      // Only scalings the type offers are tried: after WTYPE=var the word for the default scaling
      // is not among them, and average stays.
      for (int32_t s = 0; s < scalingCount() && !scale.empty(); ++s) {
        if (equalsNoCase(scale, kScalingKeywords[s])) scaling = s;
      }
    }
  }
  if ((disabledParts & kWeightNoFrequencyWeights) == 0) {
    const std::string f = firstValue(options, kFrequencyOptions);
    if (!f.empty()) frequencyText = truncated(f);
  }
  // The scale is read whichever parts are disabled.
  const std::string s = firstValue(options, kScaleOptions);
  if (!s.empty()) scaleText = truncated(s);
  return true;
}

int32_t WeightSpec::writeOptions(std::span<std::string> slots, int32_t start) const {
  int32_t at = start;
  auto put = [&](std::string text) {
    if (at >= 0 && at < static_cast<int32_t>(slots.size())) slots[static_cast<size_t>(at)] = std::move(text);
    // The position advances even when the slot does not exist, and the final min brings it back:
    // with 3 slots and start 2, two options move it to 4 and 3 is returned.
    ++at;
  };
  if ((disabledParts & kWeightNoVarianceWeights) == 0 && type != kWeightNone && !weightText.empty()) {
    put(optionSettingText("W", weightText));
    // Type and scaling are written only where they differ from what parsing a bare W= into a reset
    // specification gives. Variance weights with average scaling write W, WTYPE=var and
    // WSCALE=avg.
    if (type != kWeightInverseStdDev) put(std::string("WTYPE=") + kKeywords[type]);
    if (scaling != kWeightScaleDefault) put(std::string("WSCALE=") + kScalingKeywords[scaling]);
  }
  if (hasFrequencyWeights()) put(optionSettingText("FWGT", frequencyText));
  if (!scaleText.view().empty()) put(optionSettingText("SCALE", scaleText.view()));
  return std::min(at, static_cast<int32_t>(slots.size()));
}

int32_t WeightSpec::validate(bool report) const {
  if ((disabledParts & kWeightNoVarianceWeights) == 0 && type != kWeightNone && weightText.empty()) {
    if (report) {
      threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                              vstring("for the variance weights."));
    } else {
      ui::setStatusText("Please enter a valid value for the variance weights.");
    }
    return 0;
  }
  // An empty scale is valid: it reads as NA, and transformWeights then computes the scale from the
  // data.
  if (scaleText.view().empty()) return 1;
  const double s = scaleValue();
  if (isNA(s) || !(s > 0.0)) {
    threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                            vstring("for the variance weighting scale."));
    return 0;
  }
  return 1;
}

bool WeightSpec::hasWeightSeries() const {
  return (disabledParts & kWeightNoVarianceWeights) == 0 && type != kWeightNone && !weightText.empty();
}

bool WeightSpec::hasFrequencyWeights() const {
  return (disabledParts & kWeightNoFrequencyWeights) == 0 && !frequencyText.empty();
}

double WeightSpec::scaleValue() const {
  if (scaleText.view().empty() || threadErrorPending()) return NA;
  return scaleText.value();
}

double WeightSpec::scaleReading(const vstring& text) {
  // One that does not evaluate counts as no value, and its error goes.
  const double v = evaluateNumber(text);
  // An error pending before the evaluation would be cleared here as well, which is why scaleValue
  // returns early when one is set.
  if (threadErrorPending()) {
    threadErrorClear();
    return NA;
  }
  return std::isfinite(v) ? v : NA;
}

const char* WeightSpec::appendScalingText() const {
  switch (scaling) {
    case kWeightScaleAverage:
      return " (average scaling)";
    case kWeightScaleNone:
      return " (no scaling)";
    default:
      return " (Tamrix default scaling)";
  }
}

// Codes 6 to 9 are the unscaled counterparts, and 0 stands for no usable combination.
bool isScaledWeightCode(int32_t code) { return code >= 1 && code <= 5; }

double transformWeights(int32_t code, std::span<const double> values, std::span<const double> frequency,
                        std::span<const uint8_t> included, double observations, double scale,
                        std::vector<double>& weights) {
  weights.assign(values.size(), NA);
  long double sum = 0.0L;
  for (size_t t = 0; t < values.size(); ++t) {
    const double v = values[t];
    // Code 1 squares the value, so zero and negative values are allowed there; the other codes
    // need a positive one.
    if (isNA(v) || (code != 1 && !(v > 0.0))) continue;
    double w = NA;
    switch (code) {
      case 1:
      case 3:
      case 7:
        w = v * v;
        break;
      case 2:
      case 6:
        w = v;
        break;
      case 4:
      case 8:
        w = 1.0 / v;
        break;
      case 5:
      case 9:
        w = 1.0 / (v * v);
        break;
      default:
        break;
    }
    weights[t] = w;
    // The weight is already stored at this point, so elements outside the sample get one too but
    // stay out of the sum. Positions beyond the end of the included list count as outside.
    if (t >= included.size() || included[t] == 0 || isNA(w)) continue;
    const double f = t < frequency.size() ? frequency[t] : 1.0;
    if (isNA(f)) continue;
    sum += static_cast<long double>(code == 1 ? v : w) * f;
  }
  if (!isScaledWeightCode(code)) return NA;
  // For values 1 and 3, both included without frequency weights, code 1 sums 4, so s is 0.5 and
  // the weights are 0.25 and 2.25. Code 3 sums the squares to 10, so s is 0.2 and the weights 0.2
  // and 1.8 add up to n.
  const double s = !isNA(scale) ? scale : observations / static_cast<double>(sum);
  // Code 1 takes s from the unsquared values while the weights hold squares, so s must be squared
  // to match.
  const double factor = code == 1 ? s * s : s;
  for (double& w : weights) {
    if (!isNA(w)) w *= factor;
  }
  return s;
}

void removeWeightOptions(std::vector<std::string>& options) {
  std::erase_if(options, [](const std::string& option) {
    // A plain word W without a value has an empty name here and is kept.
    const std::string name = optionName(option);
    return name == "W" || name == "WEIGHT";
  });
}

}  // namespace tamrix
