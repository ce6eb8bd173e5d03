// The gradient views of panel equations: each observation's contribution
// to the gradient of the sum of squares, from the estimator the driver
// builds, so that fixed effects and weights are swept as the estimate
// swept them.

#include <memory>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/panel/panel_estimator.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {

// Rebuilds the estimator at the stored coefficients and turns its design into a table of page rows
// by coefficients, which the other methods sum, cross-multiply or copy out. gradientMatrix does
// the rebuilding; the rest start from it and stop when it returns false, the reason being left in
// the thread error. The estimator works in the design's column order, so coefficients are permuted
// on the way in and gradient columns on the way out. A weighting kept with the estimates is lent
// to the estimator, and its values are written back after construction and before the gradients
// are computed.
bool PanelHandler::gradientMatrix(Matrix& output, bool derivativesOnly) {
  if (threadErrorPending()) return false;
  EqEstimates* estimates = equation().estimates();
  TsCxEqEstimates* panel = equation().panelEstimates();
  if (!equation().estimated() || estimates == nullptr || panel == nullptr || data_ == nullptr || index_ == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  const int32_t method = equation().mainMethod();
  if (method == method::kGmm) {
    threadErrorSetWithTexts(errorcode::kNotForMethod, vstring("(GMM equation)"), vstring());
    return false;
  }
  if (settings.glsVariant >= 1 && settings.glsVariant <= 4 && panel->glsWeights.state == glsstate::kEmpty) {
    threadErrorSet(errorcode::kGlsWeightsNotSaved);
    return false;
  }
  // order[p] is the design column of specification coefficient p. With order {2, 0, 1} the first
  // coefficient goes into slot 2 of the results, and output column 0 is later read from design
  // column 2.
  const std::vector<int32_t> order = specificationOrder(*data_->regressors);
  const int32_t k = int32_t(order.size());
  if (int32_t(estimates->values().size()) < k) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  Vector spec(k, true, true);
  for (int32_t p = 0; p < k; ++p) spec.elements()[p] = estimates->values()[size_t(p)];
  if (coefficientList_ != nullptr) coefficientList_->storeVectorValues(spec, true, nullptr);
  TriangularMatrix local(1);
  const bool kept =
      (method == method::kTsls || method == method::kGmm) && panel->instrumentWeighting != nullptr;
  // w is a reference, so what the estimator does to it happens to the stored weighting itself.
  // Without a stored one, the local matrix stands in.
  TriangularMatrix& w = kept ? *panel->instrumentWeighting : local;
  // The estimators size their weighting afresh when they are made; the
  // kept one is put back for the scores.
  std::vector<double> keptValues;
  // Saved by columns of the lower triangle, the same walk that restores them below: order 3 gives
  // (0,0), (1,0), (2,0), (1,1), (2,1), (2,2).
  for (int32_t j = 0; kept && j < w.order(); ++j)
    for (int32_t i = j; i < w.order(); ++i) keptValues.push_back(*w.packedElementAt(i, j));
  const int32_t keptOrder = kept ? w.order() : 0;
  PanelEstimationResults results;
  std::unique_ptr<PanelEstimatorBase> estimator;
  if (armaStructure_ != nullptr)
    estimator = std::make_unique<PanelEstimatorAR>(*this, *data_, settings, results, panel->glsWeights, w);
  else if (isExpression_)
    estimator = std::make_unique<PanelEstimatorNLS>(*this, *data_, settings, results, panel->glsWeights, w);
  else
    estimator = std::make_unique<PanelEstimatorLS>(*data_, settings, results, panel->glsWeights, w, true);
  if (threadErrorPending()) return false;
  if (kept) {
    if (w.order() != keptOrder) (void)w.resize(keptOrder, 0.0, false);
    size_t at = 0;
    for (int32_t j = 0; j < keptOrder; ++j)
      for (int32_t i = j; i < keptOrder; ++i) *w.packedElementAt(i, j) = keptValues[at++];
  }
  for (int32_t p = 0; p < k && p < results.coefficients.elementCount(); ++p)
    results.coefficients.elements()[order[size_t(p)]] = spec.elements()[p];
  Matrix design(1, 1, true);
  estimator->setDerivativesOnly(derivativesOnly);
  estimator->computeGradients(design, kept);
  if (threadErrorPending()) return false;
  // Back to specification order.
  const int32_t rows = index_->pageRows();
  (void)output.resizeFill(k, rows, NA, false);
  if (threadErrorPending()) return false;
  for (int32_t p = 0; p < k; ++p)
    for (int32_t r = 0; r < rows; ++r) *output.elementAddress(p, r) = *design.elementAddress(order[size_t(p)], r);
  return true;
}

bool PanelHandler::gradientSums(std::vector<double>& gradient) {
  gradient.clear();
  Matrix g(1, 1, true);
  if (!gradientMatrix(g)) return false;
  if (index_->observationCount() == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  gradient.assign(size_t(g.columnCount()), 0.0);
  // Walking the index's runs keeps page rows outside the sample out of the sums; run[m] is a page
  // row. NA is skipped cell by cell, so a row with one missing derivative still counts in its
  // other columns.
  for (int32_t i = 0; i < index_->groupCount(1); ++i) {
    const int32_t* run = nullptr;
    const int32_t n = index_->sectionRun(i, &run, nullptr, nullptr);
    for (int32_t m = 0; m < n; ++m)
      for (int32_t c = 0; c < g.columnCount(); ++c) {
        const double v = *g.elementAddress(c, run[m]);
        if (!isNA(v)) gradient[size_t(c)] += v;
      }
  }
  return true;
}

bool PanelHandler::hessianApproximation(std::vector<double>& s) {
  // G'G of the derivatives as the estimate swept and weighted them (their
  // projections on the instruments for instrumental methods), packed by
  // columns of the lower triangle.
  Matrix g(1, 1, true);
  if (!gradientMatrix(g, true)) return false;
  const int32_t k = g.columnCount();
  // The lower triangle has k(k+1)/2 cells, 6 for k = 3. The sums build up in long double to lose
  // less to rounding and are narrowed to double at the end.
  std::vector<long double> sums(size_t(k) * size_t(k + 1) / 2, 0.0L);
  for (int32_t r = 0; r < g.rowCount(); ++r) {
    // Here one NA drops the whole row, so that every cell of G'G is summed over the same
    // observations.
    bool complete = true;
    for (int32_t c = 0; c < k && complete; ++c) complete = !isNA(*g.elementAddress(c, r));
    if (!complete) continue;
    size_t p = 0;
    for (int32_t j = 0; j < k; ++j)
      for (int32_t i = j; i < k; ++i)
        sums[p++] += static_cast<long double>(*g.elementAddress(i, r)) * *g.elementAddress(j, r);
  }
  s.assign(sums.begin(), sums.end());
  return true;
}

bool PanelHandler::fillGradientSeries(var_list& list, bool /*plain*/) {
  Matrix g(1, 1, true);
  if (!gradientMatrix(g)) return false;
  double* const* columns = list.columnPointers(0);
  if (columns == nullptr) return false;
  // Members and coefficients pair by position, up to the shorter of the two. A null column is
  // passed over without shifting the others, and each column written needs room for every page
  // row.
  for (int32_t c = 0; c < list.count() && c < g.columnCount(); ++c) {
    if (columns[c] == nullptr) continue;
    for (int32_t r = 0; r < g.rowCount(); ++r) columns[c][r] = *g.elementAddress(c, r);
  }
  return true;
}

}  // namespace tamrix
