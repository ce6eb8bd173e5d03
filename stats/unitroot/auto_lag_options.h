#pragma once
// The automatic-lag option record of the cointegrating regression: a fixed
// lag, or a lag chosen by an information criterion (or the t-statistic
// rule) between a minimum and a maximum, read from and written back to
// option words behind a caller's prefix.

#include <cstdint>
#include <span>

#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"

namespace tamrix {

// Methods: 0 fixed, 1 AIC, 2 SIC, 3 HQ, 4 modified AIC, 5 modified SIC,
// 6 modified HQ, 7 t-statistic.
inline constexpr int32_t kAutoLagFixed = 0;
inline constexpr int32_t kAutoLagTStat = 7;
inline constexpr int32_t kAutoLagTextLength = 511;

class AutoLagOptions {
 public:
  int32_t method = 2;
  // Each text is evaluated once (upper-cased; NA, with the error cleared
  // unless it is a break, when it does not evaluate): the check and the
  // estimation see one value.
  TextNumber lagText;
  TextNumber minLagText;
  TextNumber maxLagText;
  TextNumber pValueText;

  AutoLagOptions();

  // SIC, lag "1", minimum "0", maximum "*", p-value "0.10".
  void setDefaults();
  // Reads prefix+"lag" ("a" asks for SIC; any other value is a fixed lag),
  // then for a selected method "lagtype" (or "info"), "maxlag", "minlag"
  // and for the t-statistic rule "lagpval". Nothing while an error is
  // pending.
  void parseOptions(std::span<const vstring> options, const vstring& prefix);
  // Writes the words that reproduce the settings from slots[start] on and
  // answers the next free slot; words that do not fit are dropped.
  int32_t writeOptions(std::span<vstring> slots, int32_t start, const vstring& prefix) const;
  // 1 valid; else 0 with error 1912 and its text (reportAsError) or the
  // status line's "Please enter a valid value ...".
  [[nodiscard]] int32_t validate(bool reportAsError) const;

  // The fixed lag: -1 unless the method is fixed, -2 when the text has no
  // integer value.
  [[nodiscard]] int32_t fixedLagValue() const;
  // -2 for the fixed method or a text without an integer, -1 for "*".
  [[nodiscard]] int32_t maxLagValue() const;
  [[nodiscard]] int32_t minLagValue() const;
  // The p-value of the t-statistic rule; NA when it has none.
  [[nodiscard]] double pValue() const;

  // The output name of a method ("Fixed", "Akaike", "Schwarz", ...).
  [[nodiscard]] static const char* methodName(int32_t method);
};

}  // namespace tamrix
