#pragma once
// The record of one unit-root test on a series: its options (from the
// command's words), their checks, the results the tests fill and the
// result vector that SAVE= names. The panel tests build the same record
// and set its option fields themselves.

#include <array>
#include <cstdint>
#include <memory>

#include "runtime/text/vstring.h"

namespace tamrix {

class Equation;
class Table;
class sample;
class series;
struct UnitRootDialogState;

// The observations of the sample at which the d-th difference of the series
// is available.
int32_t usableObservations(const series& s, const sample& smp, int32_t d);

namespace unitrooterror {
inline constexpr int32_t kInvalidDifference = 1130;
inline constexpr int32_t kDeterministicTerms = 1131;
inline constexpr int32_t kLagRange = 1133;
inline constexpr int32_t kIntegratedCount = 1134;
inline constexpr int32_t kArWithAutomaticBandwidth = 1135;
}  // namespace unitrooterror

// Test types.
inline constexpr int32_t kUnitRootADF = 1;
inline constexpr int32_t kUnitRootPP = 2;
inline constexpr int32_t kUnitRootKPSS = 3;
inline constexpr int32_t kUnitRootDFGLS = 4;
inline constexpr int32_t kUnitRootERS = 5;
inline constexpr int32_t kUnitRootNgPerron = 6;

struct UnitRootTest {
  int32_t testType = kUnitRootADF;
  int32_t exogenous = 1;
  int32_t spectralMethod = 2;
  int32_t lagCriterion = 1;
  int32_t integratedCount = 1;
  double bandwidth = -1.0;
  int32_t lag = -1;
  int32_t minLag = 0;
  int32_t maxLag = -1;
  int32_t difference = 0;
  int32_t dfCorrection = 0;
  double lagPValue = 0.1;
  int32_t bandwidthMethod = 1;
  int32_t panelFlag = 0;
  int32_t cvSampleSize = 0;
  vstring saveName;
  int32_t observations = 0;
  double statistic = 0.0;
  double statistic2 = 0.0;
  double pValue = 0.0;
  double pValue2 = 0.0;
  double criticalValues[3] = {};
  double criticalValues2[3] = {};
  double longRunVariance = 0.0;
  double residualVariance = 0.0;
  double panelValue = 0.0;
  series* testSeries = nullptr;  // not owned
  std::unique_ptr<sample> testSample;

  UnitRootTest(series* s, const sample& smp);
  explicit UnitRootTest(const sample& smp);
  ~UnitRootTest();
  UnitRootTest(const UnitRootTest&) = delete;
  UnitRootTest& operator=(const UnitRootTest&) = delete;

  // The option defaults; saveName emptied.
  void resetOptions();
  // observations and cvSampleSize 0, every result double NA.
  void clearResults();
  // Reads the command's option words (at most 20, upper-cased; the first
  // empty one ends them) and validates: 0, or -1 with the error set. Without
  // words, or where the user can be asked, the dialog gives the options
  // instead (0 after OK, 2 after Cancel).
  int32_t parseOptions(const vstring* options);
  // The dialog: 0 after OK with the options copied in, 2 after Cancel, a
  // break or an error before it opened.
  int32_t runDialog();
  // The state's lag and bandwidth texts refreshed for this series (error 29
  // when no observation is usable).
  void setDefaultsForSeries(UnitRootDialogState& state) const;
  // The options of an accepted dialog state.
  void fromDialogState(const UnitRootDialogState& state);
  // 0, or -1 with the error set; fixes the options that follow from others.
  int32_t validate();
  // The 8 x 1 result vector (error 500 for an unknown test type).
  [[nodiscard]] bool resultVector(std::array<double, 8>& out, const double* msb, const double* mzt) const;
  // Stores the result vector under saveName when one is given.
  void saveResults(const double* msb = nullptr, const double* mzt = nullptr);

  // The test by testType; the result table, or null with the error set.
  Table* run();
  Table* runADF();
  // The lag of the test regression by lagCriterion over one common sample
  // (ties keep the shorter lag); minLag and maxLag are written back. -1
  // with the error set on failure.
  // With glsDetrending the search regresses the GLS-detrended series
  // without deterministic terms.
  int32_t selectLag(int32_t k, int32_t listKind, double probability, bool glsDetrending = false);
  // The header rows every test's table starts with.
  void writeTestHeader(Table& table, int32_t& row) const;
  // The result table of a test with one statistic (every test but
  // Ng-Perron), laid out by its row in the table of test layouts; eq is the
  // test equation, null for ERS, which shows none.
  Table* outputTable(const Equation* eq);
  Table* runPP();
  Table* runKPSS();
  // DF-GLS with c-bar given or, when null, the default by exogenous.
  Table* runDFGLS(const double* cBar = nullptr);
  // ERS point-optimal and Ng-Perron on the GLS-detrended series, c-bar as
  // for DF-GLS; both narrow testSample to the detrended observations.
  Table* runERS(const double* cBar = nullptr);
  Table* runNgPerron(const double* cBar = nullptr);
  Table* outputNgPerron(double msb, double mzt, const double msbCritical[3], const double mztCritical[3]);
  // The kernel estimate of the equation's residuals with divisor T, the
  // bandwidth chosen and stored when negative; false with the error set.
  bool kernelVariance(Equation& eq, int32_t t);
  // The autoregressive spectral long-run variance of the series over the
  // test sample by method 5 (OLS-detrended, terms in the regression), 6
  // (OLS-detrended) or 7 (GLS-detrended); NA for another method. A negative
  // bandwidth is first replaced by the order the lag criterion picks. s2
  // receives the AR residual variance, with dfCorrection over T - p - d - 1.
  // NA with the error set on failure.
  double arSpectralLongRunVariance(int32_t method, bool dfCorrection, double* s2 = nullptr);
  // The long-run variance ERS and Ng-Perron use, stored in longRunVariance:
  // the AR spectral estimate, or the kernel estimate of the residuals of the
  // detrended series' difference on its lagged level and the terms.
  double computeLongRunVariance(bool dfCorrection);
  void writeVarianceRows(Table& table, int32_t& row, int32_t column) const;
};

}  // namespace tamrix
