#pragma once
// The closing formulas of the residual-based and Johansen-based panel
// cointegration tests: Pedroni's seven pooled statistics and their
// standardisation by tabulated asymptotic moments, Kao's five corrected
// Dickey-Fuller statistics, and Fisher's combination of per-cross-section
// p-values. The per-cross-section regressions that feed them sit with the
// tests' driver.

#include <cstdint>
#include <vector>

namespace tamrix {

// Statistic rows of Pedroni's test, in the order of the moment table.
inline constexpr int32_t kPedroniPanelV = 0;
inline constexpr int32_t kPedroniPanelRho = 1;
inline constexpr int32_t kPedroniPanelPP = 2;
inline constexpr int32_t kPedroniPanelADF = 3;
inline constexpr int32_t kPedroniGroupRho = 4;
inline constexpr int32_t kPedroniGroupPP = 5;
inline constexpr int32_t kPedroniGroupADF = 6;
inline constexpr int32_t kPedroniStatisticCount = 7;

struct PedroniMoment {
  double mean;
  double variance;
};

// The asymptotic mean and variance of statistic `column` (0..6) for the
// deterministic case (0 none, 1 individual intercept, 2 intercept and
// trend) and r regressors (1..7): row 7 case + r - 1 of the table.
PedroniMoment pedroniMoment(int32_t deterministicCase, int32_t regressors, int32_t column);
int32_t pedroniMomentRow(int32_t deterministicCase, int32_t regressors);

// What one cross-section brings to the statistics. T is its observation
// count; S and P the sums of e(-1)^2 and e(-1) D(e) of the first-stage
// residuals; s2 the AR(1) residual variance and sigma2 the long-run
// variance of the AR(1) residuals; L the long-run variance of the
// differenced regression's residuals; for the ADF part sStar2 the ADF
// residual variance and SStar, PStar the sums after the lagged
// differences are partialled out.
struct PedroniSection {
  bool ppValid = false;
  bool adfValid = false;
  double T = 0.0;
  double S = 0.0;
  double P = 0.0;
  double s2 = 0.0;
  double sigma2 = 0.0;
  double L = 0.0;
  double sStar2 = 0.0;
  double SStar = 0.0;
  double PStar = 0.0;
};

// Rows as above; columns statistic, p-value, weighted statistic, weighted
// p-value, after standardisation. NA (the ADF rows when no cross-section
// is valid for them) stays NA with an NA p-value.
struct PedroniResults {
  double values[kPedroniStatisticCount][4] = {};
  int32_t ppCount = 0;
  int32_t adfCount = 0;
};

// False with error 29 when no cross-section is valid for the PP part.
[[nodiscard]] bool pedroniStatistics(const std::vector<PedroniSection>& sections, int32_t deterministicCase,
                                     int32_t regressors, PedroniResults& out);

// Kao's statistics from the short-run and long-run covariance matrices of
// the d series (packed lower triangle by columns, the dependent series
// first), the pooled coefficient minus one `a`, its t-statistic, the
// number of cross-sections N and the common observation count T.
struct KaoStatistics {
  double dfRho = 0.0;
  double dfT = 0.0;
  double dfStarRho = 0.0;
  double dfStarT = 0.0;
  double adf = 0.0;
  double residualVariance = 0.0;  // sigma^2_v, conditioned from Sigma
  double hacVariance = 0.0;       // sigma^2_0v, conditioned from Omega
};
// False with error 15 when the regressors' block of either matrix is
// singular, 29 when a conditional variance is not positive.
[[nodiscard]] bool kaoStatistics(const std::vector<double>& sigma, const std::vector<double>& omega, int32_t d,
                                 double a, double t, int32_t n, int32_t T, KaoStatistics& out);
// s00 - s(0,x) Sxx^-1 s(x,0) of a packed matrix of order d; NA (error 15)
// when Sxx is singular.
double conditionalVariance(const std::vector<double>& packed, int32_t d);

// Fisher's combination over cross-sections of one test and hypothesis:
// p-values of -9 take no part, a p-value of 0 makes the statistic
// infinite and is not counted. The statistic is -2 sum ln p; its p-value the chi-square upper
// tail with 2 x `df` degrees of freedom.
struct FisherSum {
  double logSum = 0.0;
  int32_t count = 0;
  void add(double p);
  double statistic() const { return -2.0 * logSum; }
  double pValue(int32_t df) const;
};

}  // namespace tamrix
