// The handler's side of the explicit-equation panel estimator: the
// specification's residuals and derivatives placed at the panel index's
// rows, and the coefficients the specification reads.

#include <algorithm>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/tscx/panel_index.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {

// Copies values by page row at the index's rows; NA elsewhere.
void placeAtIndexRows(Matrix& target, int32_t column, const PanelIndex& index, const std::vector<double>& byRow) {
  // The whole column is set to NA before the cross-sections' runs are copied, so rows outside the
  // index hold no stale value. A run lists page rows; a row past the end of byRow stays NA.
  const int32_t rows = index.pageRows();
  for (int32_t r = 0; r < rows; ++r) *target.elementAddress(column, r) = NA;
  for (int32_t i = 0; i < index.groupCount(1); ++i) {
    const int32_t* run = nullptr;
    const int32_t n = index.sectionRun(i, &run, nullptr, nullptr);
    for (int32_t m = 0; m < n; ++m)
      if (size_t(run[m]) < byRow.size()) *target.elementAddress(column, run[m]) = byRow[size_t(run[m])];
  }
}

}  // namespace

void PanelHandler::expressionResiduals(Matrix& target) {
  if (threadErrorPending()) return;
  if (index_ == nullptr || estimationSample() == nullptr) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  // Long enough for both the page and the sample, whose observations are numbered from 0: 100 page
  // rows and a last observation of 119 give 120 cells.
  std::vector<double> byRow(size_t(std::max(index_->pageRows(), estimationSample()->lastObservation() + 1)), NA);
  (void)computeResidualsSSR(byRow.data());
  // A failed evaluation leaves target as it was.
  if (threadErrorPending()) return;
  placeAtIndexRows(target, 0, *index_, byRow);
}

// Sets up the data of a Gauss-Newton step: the residuals become the dependent column and the
// derivatives the regressor columns. The residuals are read by page row, so they must come in the
// layout that expressionResiduals leaves.
void PanelHandler::expressionDerivatives(const Matrix& residuals) {
  if (threadErrorPending()) return;
  const sample* smpl = estimationSample();
  if (index_ == nullptr || smpl == nullptr || dependentSource_ == nullptr || regressorSource_ == nullptr) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  const int32_t rows = index_->pageRows();
  for (int32_t r = 0; r < rows; ++r) *dependentSource_->elementAddress(0, r) = *residuals.elementAddress(0, r);
  std::vector<double> columns;
  (void)residualsToOwnMatrix(0, &columns);
  if (threadErrorPending()) return;
  // The derivative rows are the estimation sample's included observations
  // in order; the panel index holds those of them the estimate uses.
  std::vector<int32_t> observations;
  for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation(); ++t)
    if (smpl->isIncluded(t)) observations.push_back(t);
  const size_t n = observations.size();
  const int32_t k = std::min(derivativeCount(), regressorSource_->columnCount());
  // The derivatives lie one after another in columns, n values each. With n = 50, the value of
  // derivative 2 at included observation 3, both counted from 0, is columns[103]. A shorter array
  // would be read past its end, so it is refused.
  if (columns.size() < n * size_t(k)) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  std::vector<double> byRow(size_t(rows), NA);
  for (int32_t c = 0; c < k; ++c) {
    std::fill(byRow.begin(), byRow.end(), NA);
    for (size_t r = 0; r < n; ++r)
      if (observations[r] < rows) byRow[size_t(observations[r])] = columns[size_t(c) * n + r];
    placeAtIndexRows(*regressorSource_, c, *index_, byRow);
  }
}

void PanelHandler::storeExpressionCoefficients(const Vector& b) {
  coefficients.assign(b.elements(), b.elements() + b.elementCount());
  // Binding follows the copy because assign can move the array's storage.
  bindCoefficientValues();
}

void PanelHandler::expressionStartValues(Vector& start) {
  readCoefficientValues();
  // Copies up to the shorter of the two lengths; further elements of start keep their values.
  for (int32_t i = 0; i < start.elementCount() && size_t(i) < coefficients.size(); ++i)
    start.elements()[i] = coefficients[size_t(i)];
}

void PanelHandler::expressionDependentValues(Matrix& target) const {
  if (threadErrorPending() || index_ == nullptr) return;
  std::vector<double> byRow;
  byRow.assign(size_t(std::max(index_->pageRows(), 1)), NA);
  // When the dependent values cannot be had, target is left untouched.
  if (!dependentValues(byRow)) return;
  placeAtIndexRows(target, 0, *index_, byRow);
}

}  // namespace tamrix
