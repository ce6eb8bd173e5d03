#pragma once
// Recursive least squares of an equation linear in its coefficients: the
// estimates over growing leading blocks of the estimation sample, one
// rotation update of the triangular factor per observation, and the views
// built on them (recursive residuals, CUSUM, CUSUM of squares, one-step and
// N-step forecast tests, recursive coefficients).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "estimation/eqtests/specification_tests.h"

namespace tamrix {

class sample;
class viewObject;

// The recursion over n rows of k regressors. Row index r counts the rows
// of the estimation sample from 0; `first` is the number of leading rows of
// the first full-rank estimate (k unless the leading rows are collinear),
// and the recursive residuals run over rows first..n-1.
struct RecursiveEstimates {
  int32_t k = 0;
  int32_t n = 0;
  int32_t first = 0;
  // Per row, NA before `first`: the recursive residual
  // (y - x'b) / sqrt(1 + x'(X'X)^-1 x) against the rows before it, the
  // standard error of the regression over those rows (NA without degrees
  // of freedom) and their sum of squared residuals.
  std::vector<double> residuals;
  std::vector<double> priorSe;
  std::vector<double> priorSsr;
  // The sum of squared residuals over all rows.
  double ssr = 0.0;
  // Per coefficient, per row (NA before first - 1): the estimates over rows
  // 0..r and their standard errors (NA without degrees of freedom).
  std::vector<std::vector<double>> coefficients;
  std::vector<std::vector<double>> standardErrors;
  // The full-sample residuals y - X b.
  std::vector<double> fullResiduals;
};

// Runs the recursion over the rows' columns; false with error 29 when no
// leading block of fewer than n - 1 rows has full rank.
[[nodiscard]] bool recursiveLeastSquares(const std::vector<std::vector<double>>& regressors,
                                         const std::vector<double>& dependent, RecursiveEstimates& out);

// The 5 per cent critical value of the CUSUM of squares over m recursive
// residuals, by the approximation of Edgerton and Wells (1994).
double cusumOfSquaresCritical(int32_t m);

// The graph of the view: panels one above the other, each with its lines and
// at most one band, over the estimation sample, values by page observation.
struct RecursiveGraphPanel {
  std::string title;
  std::vector<std::vector<double>> lines;
  std::vector<std::string> legends;
  std::vector<std::pair<std::vector<double>, std::vector<double>>> bands;
  std::string bandLegend;
  // Values drawn as symbols too: isolated points of a line with gaps.
  bool points = false;
};
struct RecursiveGraphRequest {
  sample* graphSample = nullptr;
  std::vector<RecursiveGraphPanel> panels;
};
using RecursiveGraphBuilder = viewObject* (*)(const RecursiveGraphRequest& request);
// Installs the builder (the graph layers do) and answers the one it replaces.
RecursiveGraphBuilder installRecursiveGraphBuilder(RecursiveGraphBuilder builder);

// The "Recursive Estimation" dialog: the view to draw (one of the option
// letters R, C, Q, O, N, V, by the checked button's place), whether to save
// its series (S) and the coefficients the recursive coefficients show.
namespace rlsdlg {
inline constexpr const char* kTemplate = "EQ_TEST_RLS";
inline constexpr int32_t kOutput = 100;  // 100 to 105, a radio group
inline constexpr int32_t kSave = 110;
inline constexpr int32_t kCoefficients = 111;
inline constexpr int32_t kCoefficientsLabel = 112;
inline constexpr int32_t kOutputCount = 6;
inline constexpr int32_t kCoefficientsChoice = 5;
// The option letter of each choice, in the order of the buttons.
inline constexpr char kLetters[kOutputCount + 1] = "RCQONV";
}  // namespace rlsdlg

// The view of code 17: the option letters R, C, Q, O, N, V pick the graphs
// (several make one multiple graph in that order; none is R), S saves the
// series shown; V takes the coefficients named in the argument (all
// without). Least squares only (77 otherwise), with estimates (53). Without
// letters or argument, where a dialog may ask, the "Recursive Estimation"
// dialog chooses them; Cancel stops silently.
viewObject* recursiveLeastSquaresTest(const SpecificationTestCall& call);

}  // namespace tamrix
