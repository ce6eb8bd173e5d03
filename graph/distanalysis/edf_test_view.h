#pragma once
// The EDF goodness-of-fit test view of a series: its specification (the
// distribution, up to three parameter texts, blank meaning estimate, and the
// estimation options), read from the option words or a dialog, and the
// three-section table of statistics, method lines and parameter estimates.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tamrix {

class basic_dist;
class series;
class Table;
class vstring;
struct EdfResult;

// The controls of the "EDF Test" sheet and its templates, one per
// distribution code.
namespace edfdialog {
inline constexpr int32_t kDistribution = 2506;
inline constexpr int32_t kParameters[3] = {2501, 2502, 2503};
inline constexpr int32_t kMaxIterations = 613;
inline constexpr int32_t kConvergence = 614;
inline constexpr int32_t kDisplaySettings = 1714;
inline constexpr int32_t kMarquardt = 628;  // radio group: 0 Marquardt, 1 BHHH
inline constexpr int32_t kBhhh = 627;
inline constexpr int32_t kComputedStart = 2508;  // radio group: 0 computed, 1 user specified in C()
inline constexpr int32_t kUserStart = 2507;
inline constexpr const char* kTemplates[10] = {
    "EDF_NormalTest", "EDF_ExponentialTest", "EDF_LogisticTest", "EDF_UniformTest", "EDF_ExtrmaxTest",
    "EDF_ExtrminTest", "EDF_ChisqTest",      "EDF_ParetoTest",   "EDF_WeibullTest", "EDF_GammaTest"};
inline constexpr int32_t kTextLimit = 255;
}  // namespace edfdialog

// The estimation options of the EDF test's parameter fits.
struct EDFEstimationOptions {
  std::string convergence;    // the default convergence, 12 significant digits
  std::string maxIterations;  // the default iteration limit
  int32_t displaySettings = 0;
  int32_t marquardt = 1;
  int32_t bhhh = 0;
  int32_t computedStart = 1;
  int32_t userStart = 0;
};

// The specification of the EDF goodness-of-fit test view.
class EDFTestSpec {
 public:
  static constexpr int32_t kDistributionCount = 10;
  // List index to distribution code, in the order the dialog offers them.
  static constexpr int32_t kCodes[kDistributionCount] = {0, 6, 1, 4, 5, 9, 2, 7, 3, 8};
  static constexpr const char* kNames[kDistributionCount] = {
      "Normal",   "Chi-Square", "Exponential", "Extreme (Max)", "Extreme (Min)",
      "Gamma",    "Logistic",   "Pareto",      "Uniform",       "Weibull"};
  static constexpr int32_t kChangedMarker = 100;

  // The normal distribution, empty parameters, the estimation defaults and
  // no change marker; then the options.
  void init(std::span<const vstring> options);
  // "C=", "M=" and their long forms, "B", "SHOWOPTS", "S", "P1=" .. "P3=" and
  // "DIST=" (an unknown word leaves the distribution as it is).
  void parseOptions(std::span<const vstring> options);
  int32_t distributionCode() const;
  // Error 500 and the normal distribution for a code outside 0 to 9.
  void setDistributionCode(int32_t code);
  // The option words the fit reads: "C=", "M=", then "B", "S", "SHOWOPTS"
  // and the given parameters.
  void writeDistributionOptions(basic_dist& distribution) const;
  double firstParameter() const { return parameterValue(0); }
  double secondParameter() const { return parameterValue(1); }
  double thirdParameter() const { return parameterValue(2); }
  // The distribution the test runs on (Weibull and gamma at location 0);
  // null with the error pending.
  [[nodiscard]] std::unique_ptr<basic_dist> makeDistribution() const;

  std::string parameters[3];
  int32_t distribution = 0;  // list index
  EDFEstimationOptions estimation;
  int32_t changed = 0;

 private:
  double parameterValue(int32_t i) const;
};

// The "EDF Test" sheet's exchange: 1 OK, 2 Cancel, 100 reopen on another
// distribution (the first parameter follows the rule of Weibull and gamma).
int32_t runEDFDialog(EDFTestSpec& spec);
// The statistics section from `row`: headings, one row per statistic with a
// probability or a probability range, an empty row. Returns the next row.
int32_t writeEdfStatisticsTable(Table& table, int32_t row, const EdfResult& result);
// The view; null when cancelled or failed (the error pending).
Table* edfTestView(series& s, std::span<const vstring> options);

void registerEdfTestEntry();

}  // namespace tamrix
