/*
 * Turns option words into a lag-selection record, checks it and writes it back as words. The
 * parser stores texts and a method number without judging the numbers; the value functions turn
 * the texts into integers or negative codes, and validate builds on those codes to refuse bad
 * settings. The method number ties the parts together, since it decides which texts are read,
 * written and checked, and it also indexes the word and name tables. Settings equal to the
 * defaults are mostly left unwritten, so reading the words back gives the same record only when
 * parsing starts from the defaults.
 */
#include "stats/unitroot/auto_lag_options.h"

#include <string>

#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_edit.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/longrun/option_words.h"

namespace tamrix {
namespace words = longrun_words;

namespace {

// The integer of a lag text: -2 when it has none; errors but a break cleared.
int32_t integerOfText(const TextNumber& text) {
  if (trimmedCopy(text.text()).isEmpty()) return -2;
  return words::integerOfText(text);
}

// The method of a criterion word, case aside; -1 for a word naming none.
int32_t methodOfWord(const vstring& word) {
  // The position in this list is the method number that is returned, so the order must match the
  // method codes and the table in writeOptions.
  static constexpr const char* kNames[] = {"FIXED", "AIC", "SIC", "HQC", "MAIC", "MSIC", "MHQC", "TSTAT"};
  for (int32_t i = 0; i < 8; ++i)
    if (word.equalsIgnoreCase(kNames[i])) return i;
  if (word.equalsIgnoreCase("sc") || word.equalsIgnoreCase("bic")) return 2;
  if (word.equalsIgnoreCase("hq")) return 3;
  if (word.equalsIgnoreCase("msc")) return 5;
  if (word.equalsIgnoreCase("mhq")) return 6;
  return -1;
}

// Returns 0 on both paths so that validate can hand the result straight back. The status line puts
// its own opening before the detail, which is why the details start with "for the".
int32_t refuse(bool reportAsError, const char* detail) {
  if (reportAsError) {
    threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(), vstring(detail));
  } else {
    ui::setStatusText(std::string("Please enter a valid value ") + detail);
  }
  return 0;
}

}  // namespace

AutoLagOptions::AutoLagOptions()
    : lagText(evaluateOptionNumber),
      minLagText(evaluateOptionNumber),
      maxLagText(evaluateOptionNumber),
      pValueText(evaluateOptionNumber) {
  setDefaults();
}

void AutoLagOptions::setDefaults() {
  method = 2;
  lagText = "1";
  minLagText = "0";
  maxLagText = "*";
  pValueText = "0.10";
}

void AutoLagOptions::parseOptions(std::span<const vstring> options, const vstring& prefix) {
  if (threadErrorPending() || options.empty()) return;
  const vstring lag = words::value(options, prefix, "lag");
  // When the word is absent the method stays as it was, so a record that was already fixed remains
  // fixed and the selection words below are skipped.
  if (lag.equalsIgnoreCase("a")) {
    method = 2;
  } else if (!lag.isEmpty()) {
    method = kAutoLagFixed;
    lagText = words::cut(lag, kAutoLagTextLength);
  }
  // A fixed lag wins over a criterion: lag=3 together with info=aic stays fixed at 3.
  if (method != kAutoLagFixed) {
    vstring type = words::value(options, prefix, "lagtype");
    if (type.isEmpty()) type = words::value(options, prefix, "info");
    if (!type.isEmpty()) {
      const int32_t chosen = methodOfWord(type);
      // An unknown word leaves the earlier method in place and raises no error.
      if (chosen >= 0) method = chosen;
    }
  }
  // Tested again because the criterion word itself may be "fixed"; the lag text then keeps the
  // value it had before.
  if (method == kAutoLagFixed) return;
  const vstring maxLag = words::value(options, prefix, "maxlag");
  if (!maxLag.isEmpty()) maxLagText = words::cut(maxLag, kAutoLagTextLength);
  const vstring minLag = words::value(options, prefix, "minlag");
  if (!minLag.isEmpty()) minLagText = words::cut(minLag, kAutoLagTextLength);
  if (method == kAutoLagTStat) {
    const vstring p = words::value(options, prefix, "lagpval");
    if (!p.isEmpty()) pValueText = words::cut(p, kAutoLagTextLength);
  }
}

int32_t AutoLagOptions::writeOptions(std::span<vstring> slots, int32_t start, const vstring& prefix) const {
  int32_t at = start;
  // Each call moves the position on to the slot putSetting answers, so the settings follow one
  // another in the order of the calls.
  auto put = [&](const char* key, const vstring& value) {
    at = words::putSetting(slots, at, prefix, key, trimmedCopy(value), true);
  };
  if (method == kAutoLagFixed) {
    put("LAG", lagText.text());
    return at;
  }
  static constexpr const char* kWords[] = {"FIXED", "AIC", "SIC", "HQC", "MAIC", "MSIC", "MHQC", "TSTAT"};
  // Method 2 is the default and goes unwritten. AIC with maximum "8" and minimum "0" gives just
  // INFO and MAXLAG. The method must lie within the table, the range validate accepts.
  if (method != 2) put("INFO", vstring(kWords[method]));
  if (!maxLagText.text().equalsChars("*")) put("MAXLAG", maxLagText.text());
  if (!trimmedCopy(minLagText.text()).equalsChars("0")) put("MINLAG", minLagText.text());
  // The comparison is by text, so "0.1" is written out although its value equals the default.
  if (method == kAutoLagTStat && !trimmedCopy(pValueText.text()).equalsChars("0.10")) {
    put("LAGPVAL", pValueText.text());
  }
  return at;
}

int32_t AutoLagOptions::fixedLagValue() const {
  if (method != kAutoLagFixed) return -1;
  return integerOfText(lagText);
}

int32_t AutoLagOptions::maxLagValue() const {
  if (method == kAutoLagFixed) return -2;
  // The star is not a number, so it is recognised before the text is evaluated as one.
  if (trimmedCopy(maxLagText.text()).equalsChars("*")) return -1;
  return integerOfText(maxLagText);
}

int32_t AutoLagOptions::minLagValue() const {
  if (method == kAutoLagFixed) return -2;
  if (trimmedCopy(minLagText.text()).equalsChars("*")) return -1;
  return integerOfText(minLagText);
}

double AutoLagOptions::pValue() const { return pValueText.value(); }

int32_t AutoLagOptions::validate(bool reportAsError) const {
  if (threadErrorPending()) return 0;
  if (method < 0 || method > kAutoLagTStat) return refuse(reportAsError, "for the lag length selection method.");
  if (method == kAutoLagTStat) {
    const double p = pValue();
    // The bounds are exclusive, so 0 and 1 are both refused; the negated form also refuses a NaN,
    // for which every comparison is false.
    if (isNA(p) || !(p > 0.0 && p < 1.0)) return refuse(reportAsError, "for the t-stat selection probability.");
  }
  if (method != kAutoLagFixed) {
    const int32_t minimum = minLagValue();
    // A star gives -1 here and is refused, since only the maximum may be left open.
    if (minimum < 0) return refuse(reportAsError, "for the minimum lag-length (must be greater than or equal to 0)");
    // An open maximum must be accepted before maxLagValue is consulted, because its -1 for the
    // star would fail the next test.
    if (trimmedCopy(maxLagText.text()).equalsChars("*")) return 1;
    const int32_t maximum = maxLagValue();
    if (maximum < 0) return refuse(reportAsError, "for the maximum lag-length (must be greater than or equal to 0)");
    // Equal limits pass: a minimum and maximum of 4 leave one candidate lag.
    if (maximum < minimum)
      return refuse(reportAsError, "for the maximum lag-length (must be greater than or equal to the minimum)");
    return 1;
  }
  if (fixedLagValue() < 0) return refuse(reportAsError, "for the lag-length (must be greater than or equal to 0)");
  return 1;
}

const char* AutoLagOptions::methodName(int32_t method) {
  static constexpr const char* kNames[] = {"Fixed",           "Akaike",          "Schwarz",
                                           "Hannan-Quinn",    "Modified Akaike", "Modified Schwarz",
                                           "Modified Hannan-Quinn", "t-statistic"};
  return method >= 0 && method <= kAutoLagTStat ? kNames[method] : "?";
}

}  // namespace tamrix
