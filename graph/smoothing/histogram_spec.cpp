/*
 * Reads histogram options into settings, checks them, and writes them back as option text or
 * summary lines. Anchor, bin width and shift count keep their text beside the evaluated number, so
 * the output repeats what was entered. Reading mostly changes just the settings that are named,
 * starting from the defaults the constructor sets for the type. A pending thread error makes
 * reading, checking and writing do nothing.
 */
#include "graph/smoothing/histogram_spec.h"

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

// A type outside 1 to 3 becomes 0, the one type filled by default. Both fields must be set before
// the options are read, because nshifts depends on the type and FILL or NOFILL overrides the
// default.
HistogramSpec::HistogramSpec(int32_t t, OptionList list) {
  type = t >= 1 && t <= 3 ? t : 0;
  fill = type == 0 ? 1 : 0;
  readOptions(list);
}

void HistogramSpec::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  const std::string a = spectext::lowerValue("anchor", list);
  if (!a.empty()) {
    const double x = spectext::numberKeepingError(a);
    if (!isNA(x)) anchorText.setRead(spectext::fieldText(a, kSpecTextChars), x);
  }

  const std::string w = spectext::lowerValue("binw", list);
  if (!w.empty()) {
    // The search stops short of the user rule, so its keyword is never matched. For example, iqr
    // gives match 2 and rule 2, while 12.5 matches nothing, is read as a number and selects the
    // user rule.
    int32_t match = -1;
    for (int32_t i = 0; i < kUserRule; ++i) {
      if (w == kRuleKeywords[i]) match = i;
    }
    if (match >= 1) {
      rule = match;
    } else if (match < 0) {
      const double x = spectext::numberKeepingError(w);
      // A width that is NA, zero or negative changes neither the text nor the rule, so the
      // previous rule stays in force.
      if (!isNA(x) && x > 0) {
        binWidthText.setRead(spectext::fieldText(w, kSpecTextChars), x);
        rule = kUserRule;
      }
    }
  }

  const std::string s = spectext::lowerValue("scale", list);
  if (s == "dens")
    scale = 1;
  else if (s == "freq")
    scale = 0;
  else if (s == "relfreq")
    scale = 2;

  // Unlike the scale, this is reset whenever options are read: leaving the word out turns it off.
  rightClosed = spectext::present("rightclosed", list) ? 1 : 0;
  const std::string n = spectext::value("nshifts", list);
  // Stored without a range check, which is left to validate; other types ignore the option.
  if (!n.empty() && type == 3) shiftsText = spectext::fieldText(n, kSpecTextChars);
  // FILL and NOFILL are read as a pair (FILL wins over NOFILL), so that
  // both are asked for whichever is written.
  const bool filled = spectext::present("fill", list);
  const bool unfilled = spectext::present("nofill", list);
  if (filled)
    fill = 1;
  else if (unfilled)
    fill = 0;
  legend.readOptions(list);
}

// An anchor mode other than 1 gives NA, and validate then refuses the settings.
double HistogramSpec::anchor() const { return anchorMode == 1 && !threadErrorPending() ? anchorText.value() : NA; }

double HistogramSpec::binWidth() const {
  return rule == kUserRule && !threadErrorPending() ? binWidthText.value() : NA;
}

int32_t HistogramSpec::shifts() const { return static_cast<int32_t>(shiftsText.value()); }

// Returns 1 when all checks pass and 0 when an error was already pending.
int32_t HistogramSpec::validate(int32_t commandMode) const {
  if (threadErrorPending()) return 0;
  if (isNA(anchor()))
    return spectext::reportInvalid(commandMode, kValidValuePrefix, "for the histogram anchor point.");
  if (rule == kUserRule) {
    const double w = binWidth();
    if (isNA(w) || w <= 0)
      return spectext::reportInvalid(commandMode, kValidValuePrefix, "for the histogram bin width.");
  }
  if (type == 3) {
    const int32_t n = shifts();
    if (n < 1 || n > kMaxShifts) {
      return spectext::reportInvalid(
          commandMode, kValidValuePrefix,
          "for the shifted histogram evaluations (must be an integer greater than 0 and less than " +
              spectext::decimal(kMaxShifts) + ").");
    }
  }
  return 1;
}

std::string HistogramSpec::optionText() const {
  if (threadErrorPending()) return {};
  std::string text;
  spectext::appendSetting(text, "anchor", anchorText.view());
  // Rule 0 is the default and is not written. The user rule writes its width, the others their
  // keyword.
  if (rule != 0) {
    const bool known = rule > 0 && rule < 6;
    spectext::appendSetting(text, "binw",
                            rule == kUserRule ? std::string(binWidthText.view()) : std::string(known ? kRuleKeywords[rule] : ""));
  }
  if (scale == 1) spectext::appendPart(text, "scale=dens");
  if (scale == 2) spectext::appendPart(text, "scale=relfreq");
  if (rightClosed != 0) spectext::appendPart(text, "rightclosed");
  // 25 is the initial shift count, so it is left out.
  if (type == 3 && shifts() != 25) spectext::appendSetting(text, "nshifts", shiftsText.view());
  // Mirrors the constructor: just a departure from the type's own default fill is written, and
  // reading the text into a new object of the same type restores it.
  if (type == 0 && fill == 0) spectext::appendPart(text, "nofill");
  if (type != 0 && fill == 1) spectext::appendPart(text, "fill");
  spectext::appendPart(text, legend.optionText());
  return text;
}

void HistogramSpec::summarize(SummaryLines& lines) const {
  if (threadErrorPending()) return;
  lines.push_back("Anchor: " + std::string(anchorText.view()));
  if (rule == kUserRule)
    lines.push_back("Binwidth: " + std::string(binWidthText.view()));
  else
    lines.push_back(std::string("Bin width: ") + (rule >= 0 && rule < 6 ? kRuleNames[rule] : ""));
  static constexpr const char* kScaleLines[3] = {"Scale: Frequency", "Scale: Density",
                                                 "Scale: Relative frequency"};
  if (scale >= 0 && scale < 3) lines.emplace_back(kScaleLines[scale]);
  if (rightClosed != 0) lines.emplace_back("Bins: Right Closed");
  if (type == 3) lines.push_back("Number of shifts: " + std::string(shiftsText.view()));
}

}  // namespace tamrix
