#pragma once
// Panel unit-root tests: the options remembered for each entry kind, the
// three entries (a series on a panel page, a group whose members are the
// cross-sections, a pool's series) and the per-cross-section regressions
// that the panel statistics and the panel cointegration tests share.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/unitroot/unit_root_test.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class Table;
class sample;
class series;
class series_list;

// Test types.
inline constexpr int32_t kPanelSummary = 1;
inline constexpr int32_t kPanelLLC = 3;
inline constexpr int32_t kPanelBreitung = 4;
inline constexpr int32_t kPanelHT = 5;
inline constexpr int32_t kPanelIPS = 6;
inline constexpr int32_t kPanelFisherADF = 12;
inline constexpr int32_t kPanelFisherPP = 15;
inline constexpr int32_t kPanelHadri = 20;

struct PanelUrootSpec {
  int32_t testType = kPanelSummary;
  int32_t dialogShown = 0;
  int32_t level = 1;
  int32_t firstDifference = 0;
  int32_t secondDifference = 0;
  int32_t noExogenous = 0;
  int32_t intercept = 1;
  int32_t interceptTrend = 0;
  int32_t lagCriterion = 2;
  int32_t automaticLags = 1;
  int32_t userLags = 0;
  std::string maxLagText = "*";
  std::string lagPValueText = "0.1";
  std::string userLagText = "0";
  int32_t bandwidthMethod = 1;
  int32_t automaticBandwidth = 1;
  int32_t userBandwidth = 0;
  std::string userBandwidthText = "2";
  int32_t kernel = 2;
  int32_t balanced = 0;
  std::string objectName;
  std::string saveName;
  int32_t match = 0;
  int32_t showTStat = 0;

  void reset() { *this = PanelUrootSpec(); }
  // Up to 20 option words (upper-cased by the command layer; the first
  // empty one ends them). False with the error set at the first bad one.
  bool parseOptions(std::span<const vstring> options);
  double lagPValue() const;
  double userBandwidthValue() const;
  int32_t exogenousCode() const { return noExogenous != 0 ? 0 : (interceptTrend != 0 ? 2 : 1); }
  int32_t differenceOrder() const { return secondDifference != 0 ? 2 : (firstDifference != 0 ? 1 : 0); }
};

// The process-wide records of the three entry kinds.
enum class PanelUrootKind { kPanelSeries = 0, kGroup = 1, kPool = 2 };
PanelUrootSpec& panelUrootSpec(PanelUrootKind kind);

// One cross-section's data: values over its rows (NA where missing) and
// which rows the sample includes. Lags reach rows outside the sample.
struct CrossSectionData {
  std::vector<double> values;
  std::vector<char> included;
  std::string label;
};

// The result of one per-cross-section test.
struct CrossSectionResult {
  double statistic = 0.0;
  double pValue = 0.0;
  double coefficient = 0.0;
  double standardError = 0.0;
  double ssr = 0.0;
  double longRunVariance = 0.0;
  double bandwidth = 0.0;
  double numerator = 0.0;
  int32_t observations = 0;
  int32_t lag = 0;
};

// The per-cross-section record: the unit-root test record with the data of
// one cross-section, the options of one test and its kernels (lagCriterion
// is the lag rule, spectralMethod the kernel: 2 Bartlett, 3 Parzen, 4
// quadratic spectral). Every routine answers false with the thread's error
// set: 29 for fewer observations than regressors, 15 for a singular cross
// product, 74 for zero variance in a lag search.
struct CrossSectionUnitRootTest : UnitRootTest {
  const CrossSectionData* data = nullptr;

  // The record over the run's sample with the per-cross-section defaults:
  // lag and maximum lag 0, the Schwarz rule, the Bartlett kernel, an
  // automatic Newey-West bandwidth.
  explicit CrossSectionUnitRootTest(const sample& smp);
  // The options of one test on one cross-section's data.
  void setup(const CrossSectionData* section, int32_t differenceOrder, int32_t exogenousCode, int32_t lagUsed,
             int32_t maximumLag, int32_t criterion, int32_t kernel, int32_t method, double userBandwidth,
             double pValue);

  // The lag when its regression fits the sample, else -1.
  int32_t lagFits() const;
  // The lag by the criterion over the rows where the longest candidate fits.
  int32_t selectLag() const;
  bool runAdf(CrossSectionResult& out, bool withPValue) const;
  bool runPp(CrossSectionResult& out) const;
  // numerator = sum of squared partial sums / T^2; statistic = numerator / f0.
  bool runKpss(CrossSectionResult& out) const;
  // The auxiliary residuals of D(y) and y(-1) on the deterministic terms and
  // the lagged differences (with `partial` only the lag part is removed);
  // the SSR of the first regression.
  bool auxiliaryResiduals(std::vector<double>& e, std::vector<double>& v, double& ssr, bool partial) const;
  // The long-run variance of D(y) detrended by the exogenous code.
  bool differenceLongRunVariance(double& f0, double& bandwidthUsed) const;
  // Sum of D(y) y(-1) and of y(-1)^2 (over residuals on the lagged
  // differences when lag > 0), added to acc[index] and acc[0].
  bool accumulatePooledMoments(std::vector<double>& acc, int32_t index) const;
};

// The page sample over one cross-section of a panel series: `out` becomes
// the page sample's observations in the cross-section (none for an index
// beyond the cross-sections) and the result is how many of them are not NA.
// `hasData`, when given, is 1 when the cross-section has observations in
// the sample, else 0.
int32_t crossSectionSample(const series& s, int32_t crossSection, const sample& pageSample, sample& out,
                           int32_t* hasData);
// The smallest crossSectionSample count over the page's cross-sections; -1
// without cross-sections.
int32_t crossSectionMinObs(const series& s, const sample& pageSample);

// Over the non-NA entries: code 0 copies, 1 demeans, 2 removes the least-
// squares line in the position; another code is error 400.
bool detrendByCode(int32_t code, const std::vector<double>& in, std::vector<double>& out);
// b = x'y / x'x and its SSR; error 15 when b is not a number.
bool regressThroughOrigin(const std::vector<double>& x, const std::vector<double>& y, double& b, double& ssr);

// Least squares of y on one row of regressors per observation, by the matrix
// engine's square solve of X'X: error 29 without more rows than regressors,
// 15 for a pivot not above 1e-11 of the cross product's largest element (its
// largest diagonal one). The standard errors use SSR / (n - k).
struct SectionFit {
  std::vector<double> b;
  std::vector<double> se;
  std::vector<double> resid;
  double ssr = 0.0;
};
bool sectionLeastSquares(const std::vector<std::vector<double>>& x, const std::vector<double>& y, SectionFit& fit);
// The kernel long-run variance of a compact residual vector; a negative
// bandwidth is chosen by the method and stored back.
double residualLongRunVariance(std::vector<double>& u, double& bandwidth, int32_t kernel, int32_t method);

// The entries: the result table, or null with the error set (null without
// an error when a dialog was cancelled).
Table* panelUnitRootView(series& s, std::span<const vstring> options);
Table* groupUnitRootView(series_list& g, std::span<const vstring> options);
void registerPanelUnitRootEntries();

}  // namespace tamrix
