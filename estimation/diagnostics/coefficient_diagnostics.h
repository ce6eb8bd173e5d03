#pragma once
// The coefficient diagnostics of an estimated equation: confidence
// intervals at one or more levels, variance inflation factors, scaled
// coefficients and the eigen decomposition of the coefficient covariance
// with its variance decomposition proportions. Each view answers a new
// table, or null with the reason pending (none when the user cancelled).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class Equation;
class Table;
class vstring;

// The settings of the confidence interval view that every equation shares
// for the run: the level list last given or accepted (at most
// kLevelTextChars characters) and whether intervals stand in pairs.
struct ConfidenceIntervalSettings {
  static constexpr size_t kLevelTextChars = 255;
  std::string confidenceLevelText = ".90 .95 .99";
  int32_t arrangeIntervalsInPairs = 1;
};
ConfidenceIntervalSettings& confidenceIntervalSettings();

// The confidence level dialog: the level list and the pairs check box.
namespace confintdlg {
inline constexpr const char* kTemplate = "EQ_CONFIDENCE_INTERVAL";
inline constexpr int32_t kLevels = 310;
inline constexpr int32_t kPairs = 311;
// The program's shared dialog text buffer that the level edit exchanges with.
inline constexpr int32_t kLevelChars = 24575;
}  // namespace confintdlg

// CINTERVAL: levels from the argument text (or the remembered ones, or the
// dialog), paired unless the option NOPAIR is given. Without options the
// remembered layout applies (the menu's form).
Table* confidenceIntervalView(Equation& equation, const std::string& arguments,
                              const std::span<const vstring>* options);
Table* varianceInflationView(Equation& equation);
Table* scaledCoefficientsView(Equation& equation);
Table* coefVarianceDecompositionView(Equation& equation);

// The k x 2 factors by coefficient, row-major: uncentered, then centered
// (NA for the constant and throughout without one). 0, or -1 with error
// 1925 when the covariance is not positive definite.
[[nodiscard]] int32_t computeVarianceInflationFactors(Equation& equation, std::vector<double>& result);
// The k x 2 scaled coefficients, row-major: standardized, then elasticity
// at the means. 0, or -1 with the error pending.
[[nodiscard]] int32_t computeScaledCoefficients(Equation& equation, std::vector<double>& result);
// Turns p (k x k, column i the eigenvector of values[i], column-major) into
// the shares of each coefficient's variance by eigenvalue: p_ji =
// e_ji^2 lambda_i / sum over m of e_jm^2 lambda_m. A row summing to 0 is left
// as squared and scaled. The flag is kept for callers that want the raw
// products; the views pass 0.
void varianceDecompositionProportions(std::vector<double>& p, const std::vector<double>& values,
                                      int32_t flag);

// Installs the views 60, 61, 64 and 65 (and the menu's 60, 61, 63, 64) among
// the equation's method views.
void registerCoefficientDiagnosticViews();

}  // namespace tamrix
