#pragma once
// What the binary, count and censored estimators share: the data of the
// estimation sample by row, the classification of an integer dependent
// variable, the likelihood model the optimizer drives, the covariance
// choices after the fit and the likelihood summary statistics.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "estimation/handlers/eq_handler.h"
#include "runtime/error_codes.h"

namespace tamrix {

class Equation;
class SymmMatrix;
class SummaryStatList;

inline constexpr int32_t kNonPositiveLikelihoodError = errorcode::kNonPositiveLikelihood;
inline constexpr int32_t kNonlinearIndexError = errorcode::kNonlinear;
inline constexpr int32_t kNonIntegerDependentError = 620;
inline constexpr int32_t kNoVarianceError = 608;
inline constexpr int32_t kSeparationError = 619;

// The estimation sample of an index model, one entry per included
// observation in page order.
struct DiscreteData {
  std::vector<int32_t> rows;
  std::vector<double> y;
  // The regressor columns by row; for an explicit equation the change of
  // its right side for a unit change of each coefficient.
  std::vector<std::vector<double>> x;
  // What the right side of an explicit equation adds at zero coefficients.
  std::vector<double> offset;
  // The observation weights (1 without weights) and their sum.
  std::vector<double> w;
  double n = 0.0;
  bool weighted = false;
  // Sorted distinct values of y, their weighted counts, and each row's
  // category (0-based).
  std::vector<double> values;
  std::vector<double> counts;
  std::vector<int32_t> category;

  int32_t rowCount() const { return static_cast<int32_t>(rows.size()); }
  // x_i'b over the first `k` columns, plus the offset.
  double index(int32_t i, const std::vector<double>& b, int32_t k) const;
  // The same for the rows [first, last) into out, with the same arithmetic
  // row by row.
  void indexes(const std::vector<double>& b, int32_t k, int32_t first, int32_t last, double* out) const;
};

// The rows of an index model's likelihood go in blocks of this many: each
// block's sums are kept apart and added in block order, so that a sum does
// not depend on the threads that took the blocks, and one block is the sum
// row after row.
inline constexpr int32_t kRowBlock = 4096;
int32_t rowBlockCount(int32_t rows);
// Runs body(first, last, block) over each block of rows [first, last); with
// many rows the blocks go on the pool in contiguous parts. The body may run
// on a worker: it raises no error and writes only its block's rows and
// entries.
void forEachRowBlock(int32_t rows, const std::function<void(int32_t, int32_t, int32_t)>& body);
// The block sums added in block order.
double sumInBlockOrder(const std::vector<double>& sums);
// The first entry that is not negative (the first inadmissible row of
// each block), else -1.
int32_t firstMarkedRow(const std::vector<int32_t>& byBlock);
// The rows after `row` of each column become NA: they were not evaluated.
void clearRowsAfter(int32_t row, std::initializer_list<std::vector<double>*> columns);

// Reads the sample and the data of a list or linear explicit
// specification; error 714 when the index is not linear in the
// coefficients. With `binary` set the observations whose dependent value is
// not 0 or 1 are dropped first. Each of the `limitTexts` is evaluated as a
// series, narrowing the sample to where it has values, into `limits` by
// row. False with the error pending.
[[nodiscard]] bool gatherDiscreteData(EqHandler& handler, DiscreteData& data, bool binary,
                                      const std::vector<std::string>& limitTexts = {},
                                      std::vector<std::vector<double>>* limits = nullptr);
// Drops the rows whose flag is set from the data and from the handler's
// estimation sample.
void dropRows(EqHandler& handler, DiscreteData& data, const std::vector<uint8_t>& drop);
// The values of an expression at the page's observations from `first` to
// `last`; false with the error pending.
[[nodiscard]] bool evaluateSeriesText(const std::string& text, int32_t first, int32_t last, std::vector<double>& out);

// The category state of the data: errors 24 (no coefficients, unless
// `allowNoCoefficients`), 29 (more coefficients than observations, with
// `tooFewDetail` as its detail text), 620 at the first non-integer value
// and 608 for a single value.
[[nodiscard]] bool classifyDependent(EqHandler& handler, DiscreteData& data, int32_t k, bool allowNoCoefficients,
                                     const std::string& tooFewDetail);

// The derivatives of an index model in the optimizer's packed layout (order
// k + 1) from each row's weighted gradient factor wb and curvature factor
// wc: (0,0) the weight sum, column 0 X'wb, the trailing block X' diag(wc) X
// over the first k regressor columns, through the weighted cross products
// of least squares (on the pool for many rows).
// Parameters after the index's (a count model's shape, a censored model's
// scale, the ordered model's limits) have each row's weighted cross factor
// with the index in `cross` (column e for parameter k + e) and their
// gradients in `extraGradient`; their own block is left at zero for the
// caller.
void indexModelDerivatives(SymmMatrix& matrix, const DiscreteData& data, int32_t k, double weightSum,
                           const std::vector<double>& wb, const std::vector<double>& wc,
                           const std::vector<std::vector<double>>& cross = {},
                           const std::vector<double>& extraGradient = {});

// The packed lower triangle (by columns, order k) of X' diag(rowWeights) X
// over the first k regressor columns (X'X without weights) into `packed`,
// and X'right into `xr`: the normal equations of the start values.
void indexNormalEquations(const DiscreteData& data, int32_t k, const std::vector<double>* rowWeights,
                          const std::vector<double>& right, std::vector<double>& packed, std::vector<double>& xr);

// The label of a page observation as errors name it.
std::string observationLabel(int32_t t);

// A likelihood the shared optimizer maximises over `coefficients`, with the
// derivatives in the optimizer's packed augmented layout; the optimizer's
// lines go to the equation's handler.
class LikelihoodModel : public BaseHandler {
 public:
  LikelihoodModel(EqHandler& owner, DiscreteData& data) : owner_(owner), data_(data) {}
  void message(const std::string& text) override {
    if (!quiet) owner_.message(text);
  }
  // Set for an auxiliary fit whose lines are not the estimation's.
  bool quiet = false;
  // Error 612 for an observation without likelihood; clear while the
  // optimizer searches, which steps back from such a point instead.
  bool raiseInadmissible = true;

  // The log likelihood at the present coefficients; NA with the error
  // pending when an observation cannot be evaluated.
  virtual double logLikelihood() = 0;
  // The packed matrix of order k + 1: (0,0) the weight sum, column 0 the
  // gradient, the trailing block the information (hessian set) or the
  // outer products of the observations' gradients. False with the error
  // pending.
  virtual bool derivatives(SymmMatrix& matrix, bool hessian) = 0;

  // Runs the optimizer with Newton-Raphson or BHHH step searches ("R",
  // "B") or Marquardt iterations whose diagonal factor starts at
  // `marquardtFirst`; answers the optimizer's status, or -1 with the error
  // pending. The Marquardt matrix is minus the Hessian itself, so the
  // factor shrinks after accepted steps without a floor: a floor would
  // hold every step along a direction the data hardly fix (a regressor
  // beside its own square) to a sliver of the Newton step, and the
  // iterations would crawl there for thousands of steps.
  int32_t maximize(double marquardtFirst);
  // The trailing k x k block of derivatives(hessian) packed by columns;
  // false with the error pending.
  bool informationBlock(bool hessian, std::vector<double>& packed);
  // Each row's weighted gradient w_i g_i at the present coefficients, k
  // values a row; false with the error pending.
  bool observationScores(std::vector<double>& rowMajor);
  // The QML sandwich, the GLM variance factor or neither, as the options
  // choose; `qmlAlways` for the variants estimated by quasi-likelihood.
  // `pearson` answers the sum of squared standardized residuals.
  void chooseCovariance(bool qmlAlways, double pearson);

  EqHandler& owner() { return owner_; }
  DiscreteData& data() { return data_; }

 protected:
  // Error 612 naming row i's observation, when raiseInadmissible.
  void raiseInadmissibleAt(int32_t i);
  // Set while observationScores runs: derivatives() hands each row's
  // gradient (before weighting) here.
  void keepScores(int32_t i, const double* g, double w) {
    if (scores_ == nullptr) return;
    const auto k = static_cast<size_t>(parameterCount());
    for (size_t j = 0; j < k; ++j) (*scores_)[static_cast<size_t>(i) * k + j] = w * g[j];
  }

  EqHandler& owner_;
  DiscreteData& data_;
  std::vector<double>* scores_ = nullptr;
};

// The packed symmetric inverse of order k in place; false when the matrix
// is not positive definite.
[[nodiscard]] bool invertPacked(std::vector<double>& packed, int32_t k);
// The k x k row-major form of a packed covariance.
std::vector<double> unpackSymmetric(const std::vector<double>& packed, int32_t k);

// Stores the coefficient and observation counts, the information
// criteria, the likelihood ratio test against the restricted model and the
// McFadden or pseudo R-squared; the log likelihood is already stored.
// `a` is the number of coefficients compared with the restricted
// log likelihood `restricted` (NA: no restricted model).
void recordLikelihoodStatistics(SummaryStatList& stats, int32_t mainCode, int32_t k, double n, bool hasConstant,
                                int32_t a, double restricted);

// A stored binary, count or ordered equation whose specification is the
// method's expanded text gets the user's specification back, the expanded
// text becoming its estimation equation.
void restoreDiscreteSpecification(Equation& equation);

// Installs the binary, count, ordered and censored estimators, their
// residuals, forecasts, views and record hook.
void installDiscreteEstimation();

}  // namespace tamrix
