// Display transforms of series and the editing of transformed cells.

#include <cmath>
#include <string>

#include "data/series/display_transforms.h"
#include "data/series/series.h"
#include "objects/date_structure.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/value_label_lookup.h"

namespace tamrix {
namespace {

// Frequency codes of the page's range, not periods per year; transformExpressionText compares them
// with range().frequency().
constexpr int32_t kSemiAnnual = 11;
constexpr int32_t kQuarterly = 12;
constexpr int32_t kMonthly = 13;
// Above this a typed log would overflow its level.
constexpr double kLargestLog = 350.0;

// Indexed by transform code, so the order must follow the codes. The ninth, empty entry serves
// codes out of range.
constexpr const char* kTransformNames[] = {
    "Level",         "Differenced", "Year Differenced", "% Change", "% Change (Annual Rate)",
    "Year % Change", "Log",         "Log Differenced",  ""};

bool isDifferenceCode(int32_t code) {
  return code == transform::kDifference || code == transform::kYearDifference;
}

bool isPercentCode(int32_t code) {
  return code == transform::kPercentChange || code == transform::kPercentChangeAnnualRate ||
         code == transform::kYearPercentChange;
}

// The lag in observations: a full year for the two year transforms, otherwise 1. On a quarterly
// page the year lag is 4.
int32_t lagOf(int32_t code, const Page& page) {
  return code == transform::kYearDifference || code == transform::kYearPercentChange
             ? page.range().periodsPerYear()
             : 1;
}

// Whether the page's lag rule lets observation t read t + offset.
bool readable(const Page& page, int32_t count, int32_t t, int32_t offset) {
  // Added in 64 bits so that a large offset cannot wrap back into the page.
  const int64_t other = int64_t{t} + offset;
  if (t < 0 || t >= count || other < 0 || other >= count) return false;
  return page.structure().isValidLag(t, offset) != 0;
}

}  // namespace

const char* transformName(int32_t code) {
  return code >= 0 && code < 8 ? kTransformNames[code] : kTransformNames[8];
}

const char* transformFlagLabel(int32_t flag) {
  switch (flag) {
    case 4: return " (% ch.)";
    case 8: return " (year % ch.)";
    case 16: return " (% ch. a.r.)";
    case 64: return " (dif)";
    case 128: return " (year dif)";
    default: return "";
  }
}

// Wraps the text in the function that computes the transform. On a quarterly page the year
// difference of GDP becomes D(GDP,0,4), on a monthly page D(GDP,0,12). Codes outside 1 to 7 return
// the text unchanged.
vstring transformExpressionText(int32_t code, const vstring& text) {
  static constexpr const char* kPrefixes[] = {"", "D(", "D(", "@PC(", "@PCA(", "@PCY(", "LOG(", "DLOG("};
  if (code < 1 || code > 7) return text;
  vstring result(kPrefixes[code]);
  result.append(text);
  const Page* page = currentPage();
  const int32_t frequency = page == nullptr ? 0 : page->range().frequency();
  if (code == transform::kYearDifference && frequency == kQuarterly) {
    result.appendChars(",0,4)");
  } else if (code == transform::kYearDifference && frequency == kMonthly) {
    result.appendChars(",0,12)");
  } else if (code == transform::kYearDifference && frequency == kSemiAnnual) {
    result.appendChars(",0,2)");
  } else {
    result.appendChar(')');
  }
  return result;
}

vstring formatNumberG12(double value) {
  if (isNA(value)) return vstring("NA");
  NumberSpec spec;
  spec.fromText("g.12");
  char buffer[64];
  (void)formatNumberBySpec(value, spec, buffer, static_cast<int32_t>(sizeof buffer));
  return vstring(buffer);
}

// Gives NA wherever the transform is undefined: outside the page, an NA in either value, a log of
// a value that is not positive, or a percent change from 0. Level and log are settled first
// because they need no lag, so they also work at the first observation.
double series::transformedValue(int32_t t, int32_t code, const Page& page) const {
  const int32_t n = obsCount();
  if (!readable(page, n, t, 0)) return NA;
  const double x = valueAt(t);
  if (isNA(x) || code == transform::kLevel || code == transform::kValueMap) return x;
  if (code == transform::kLog) return x > 0 ? std::log(x) : NA;
  const int32_t lag = lagOf(code, page);
  if (!readable(page, n, t, -lag)) return NA;
  const double previous = valueAt(t - lag);
  if (isNA(previous)) return NA;
  if (isDifferenceCode(code)) return x - previous;
  if (code == transform::kLogDifference) return x > 0 && previous > 0 ? std::log(x / previous) : NA;
  if (!isPercentCode(code) || previous == 0) return NA;
  double ratio = x / previous;
  // The one-period ratio is compounded over a year. On a quarterly page 102 after 100 gives 1.02
  // to the power 4, or about 8.24 percent.
  if (code == transform::kPercentChangeAnnualRate) ratio = std::pow(ratio, page.range().periodsPerYear());
  return 100.0 * (ratio - 1.0);
}

// The inverse of transformedValue: finds the level that makes the transform at t equal v. Returns
// 1 when the value was stored and 0 when nothing could be set. For transforms with a lag the later
// levels move too, so that their own transformed values stay as they were.
int32_t series::setTransformedValue(double v, int32_t t, int32_t code, const Page& page) {
  if (threadErrorPending()) return 0;
  const int32_t n = obsCount();
  if (!readable(page, n, t, 0)) return 0;
  // These cases change a single observation, so dependents are told of that one only. An NA is
  // stored as the level itself, whatever the transform.
  if (isNA(v) || code == transform::kLevel || code == transform::kValueMap || code == transform::kLog) {
    double level = v;
    if (code == transform::kLog && !isNA(v)) level = v > kLargestLog ? NA : std::exp(v);
    if (setValueAt(t, level) == 0) return 0;
    touch();
    notifyDependentsOfObservation(t, 1);
    return 1;
  }
  if (!isDifferenceCode(code) && !isPercentCode(code) && code != transform::kLogDifference) return 0;
  const int32_t lag = lagOf(code, page);
  double imposed = v;
  // From here on imposed is a per-period ratio: 5 percent becomes 1.05, and an annual rate is
  // brought back to one period by the root below.
  if (isPercentCode(code)) imposed = v / 100.0 + 1.0;
  if (code == transform::kPercentChangeAnnualRate)
    imposed = std::pow(imposed, 1.0 / page.range().periodsPerYear());
  if (!readable(page, n, t, -lag)) return 0;
  for (int32_t i = t; i < n; ++i) {
    // The next observation's transformed value before this one changes.
    double next = NA;
    if (readable(page, n, i + 1, -lag)) {
      const double xn = valueAt(i + 1);
      const double xl = valueAt(i + 1 - lag);
      if (isDifferenceCode(code)) {
        next = xn - xl;
      } else if (isPercentCode(code)) {
        // A plain ratio for the annual rate as well, because imposed has already been reduced to
        // one period.
        next = isNA(xl) || xl == 0 ? NA : xn / xl;
      } else {
        next = std::log(xn) - std::log(xl);
      }
    }
    // Without the lag's level there is nothing to re-level from: the
    // observations keep what they hold rather than becoming NA.
    const double base = valueAt(i - lag);
    if (isNA(base)) {
      if (i == t) return 0;
      break;
    }
    double level = NA;
    if (isDifferenceCode(code)) {
      level = base + imposed;
    } else if (isPercentCode(code)) {
      level = base * imposed;
    } else {
      level = std::exp(imposed + std::log(base));
    }
    if (setValueAt(i, isNA(level) ? NA : level) == 0) return 0;
    imposed = next;
    // An undefined change ends the chain, and the levels after it keep their values.
    if (isNA(imposed)) break;
  }
  touch();
  notifyDependents(kUpdateValuesChanged, false);
  return 1;
}

// The source must be another series: a transform with a lag would otherwise read levels that this
// loop has already overwritten. The loop ends at the first error.
void series::fillTransformedFrom(const series& source, int32_t code, const Page& page) {
  for (int32_t i = 0; i < obsCount() && !threadErrorPending(); ++i) {
    (void)setValueAt(i, source.transformedValue(i, code, page));
  }
  touch();
}

vstring& series::cellText(int32_t* mapped, int32_t t, int32_t code, int16_t formatWord,
                          const Page& page) const {
  if (mapped != nullptr) *mapped = 0;
  if (!readable(page, obsCount(), t, 0)) return nextTempString().clear();
  if (code == transform::kValueMap) return valueText(t, formatWord, mapped);
  return nextTempString().assignChars(
      formatValueByDisplayCode(transformedValue(t, code, page), formatWord, false, &page));
}

void series::editCell(const vstring& text, int32_t t, int32_t code, int16_t formatWord,
                      const Page& page) {
  if (threadErrorPending() || !readable(page, obsCount(), t, 0)) return;
  // A mapped cell takes a label first. A text that matches none is then read as a plain number for
  // the level.
  if (code == transform::kValueMap) {
    double number = NA;
    if (valMap() != nullptr && valMap()->numberForLabel(text.view(), number)) {
      if (setValueAt(t, number) == 0) return;
      touch();
      notifyDependentsOfObservation(t, 1);
      return;
    }
    code = transform::kLevel;
  }
  const double value = textToValue(text.text(), formatWord);
  vstring typed(text);
  typed.removeBlanks();
  // An empty cell and the word NA both mean NA. Any other text that yields no number is an error,
  // so a typing mistake does not erase the value.
  if (isNA(value) && !typed.isEmpty() && !typed.equalsIgnoreCase("NA")) {
    threadErrorSetWithTexts(errorcode::kBadNumberFormat, text, vstring());
    return;
  }
  (void)setTransformedValue(value, t, code, page);
}

// Copies observation j onto observation i and returns the source position, j.
int32_t series::copyObservation(int32_t i, int32_t j) {
  (void)setValueAt(i, valueAt(j));
  return j;
}

}  // namespace tamrix
