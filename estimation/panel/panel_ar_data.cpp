// The handler's side of the AR panel estimator: the structural residuals
// over the extended sample, the AR filter inside each cross-section and the
// Gauss-Newton data set of residuals and derivatives.

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "estimation/equation/equation.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/panel/panel_estimator.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/tscx/panel_work_record.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "lang/rpn/arma_terms.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

// The storage the AR structure points to comes first, the handler's own cells serve as the
// fallback, and null past both ends the callers' loops over j. Callers write through the pointer
// as well as read.
double* PanelHandler::arCell(int32_t j) {
  if (armaStructure_ != nullptr && size_t(j) < armaStructure_->coefficientList().size() &&
      armaStructure_->coefficientList()[size_t(j)].value != nullptr)
    return armaStructure_->coefficientList()[size_t(j)].value;
  return size_t(j) < armaCells_.size() ? &armaCells_[size_t(j)] : nullptr;
}

// Fills one residual per page row, evaluated at the coefficients currently bound; rows outside the
// extended sample stay NA.
void PanelHandler::expressionExtendedResiduals(std::vector<double>& byRow) {
  const int32_t rows = extendedIndex_->pageRows();
  byRow.assign(size_t(std::max(rows, 1)), NA);
  if (extendedSample_ == nullptr) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  // The sample is clamped to the page: observations 95 to 120 on a page of 100 rows become 95 to
  // 99. An empty range evaluates nothing and raises no error.
  const int32_t first = std::max(extendedSample_->firstObservation(), 0);
  const int32_t last = std::min(extendedSample_->lastObservation(), rows - 1);
  // The general error is set only if the failed evaluation left none of its own, so a more
  // specific one is kept.
  if (last >= first && !expressionResidualsAt(byRow.data(), first, last) && !threadErrorPending())
    threadErrorSet(errorcode::kIncompleteEquation);
}

// Writes the residuals before the AR filter into column 0 of target, one per page row. The
// extended sample is used because the filter needs lagged residuals from before the estimation
// sample. The coefficients b come in the design's column order.
void PanelHandler::arStructuralResiduals(Matrix& target, const Vector& b) {
  if (threadErrorPending()) return;
  if (armaData_ == nullptr || extendedIndex_ == nullptr || data_ == nullptr) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  const int32_t rows = extendedIndex_->pageRows();
  target.fill(NA);
  if (isExpression_) {
    // The expression is evaluated from the bound coefficients, not from b, so b has to be stored
    // first.
    storeDesignCoefficients(b);
    std::vector<double> byRow;
    expressionExtendedResiduals(byRow);
    if (threadErrorPending()) return;
    for (int32_t i = 0; i < extendedIndex_->groupCount(1); ++i) {
      const int32_t* run = nullptr;
      const int32_t n = extendedIndex_->sectionRun(i, &run, nullptr, nullptr);
      for (int32_t r = 0; r < n; ++r) *target.elementAddress(0, run[r]) = byRow[size_t(run[r])];
    }
    return;
  }
  // The structural coefficients of the design go to the structural data
  // set's own column order through their specification positions.
  const std::vector<int32_t> order = specificationOrder(*data_->regressors);
  // Specification position p links the two column orders: order[p] is its column in the design,
  // inner[p] its column in the structural data set. With order {2, 0, 1} and inner {1, 0}, b[2]
  // goes to column 1 and b[0] to column 0, while position 2, an AR term, falls outside k and is
  // left out.
  const std::vector<int32_t> inner = specificationOrder(*armaData_->regressors);
  const int32_t k = armaData_->regressors->expandedCount();
  // The coefficients go in with their signs turned and the dependent beside them, so that out
  // holds y - Xb instead of a fit.
  std::vector<double> negated(size_t(k), 0.0);
  for (int32_t p = 0; p < k && p < int32_t(order.size()) && p < int32_t(inner.size()); ++p)
    negated[size_t(inner[size_t(p)])] = -b.elements()[order[size_t(p)]];
  Vector out(rows, true, true);
  PanelWorkRecord rx;
  PanelWorkRecord ry;
  armaData_->regressors->fittedByObservation(negated, *armaData_->dependent, out, rx, ry);
  if (threadErrorPending()) return;
  // Only rows belonging to a cross-section's run are copied; the others keep the NA of the fill
  // above.
  for (int32_t i = 0; i < extendedIndex_->groupCount(1); ++i) {
    const int32_t* run = nullptr;
    const int32_t n = extendedIndex_->sectionRun(i, &run, nullptr, nullptr);
    for (int32_t r = 0; r < n; ++r) *target.elementAddress(0, run[r]) = out.elements()[run[r]];
  }
}

// Computes v = u(o) - sum of rho(j) u(o - lag(j)) for the rows of the estimation sample. With one
// term, rho = 0.5, u(o) = 5 and u(o - 1) = 4, v is 3. Lagged values are read from source at any
// page row, so presample rows must be filled there. Source and target must be different columns,
// since the target is wiped before the source is read.
void PanelHandler::arFilter(Matrix& target, int32_t targetColumn, const Matrix& source, int32_t sourceColumn) const {
  if (threadErrorPending() || armaStructure_ == nullptr || index_ == nullptr) return;
  const WFStructure& structure = activePage()->structure();
  const int32_t rows = index_->pageRows();
  for (int32_t r = 0; r < rows; ++r) *target.elementAddress(targetColumn, r) = NA;
  // The terms and values are the expanded ones, seasonal products included, so
  // expandSeasonalCoefficients must have run since a cell last changed.
  const int32_t terms = armaStructure_->expandedArCount();
  const double* rho = armaStructure_->values();
  for (int32_t i = 0; i < index_->groupCount(1); ++i) {
    const int32_t* run = nullptr;
    const int32_t n = index_->sectionRun(i, &run, nullptr, nullptr);
    for (int32_t m = 0; m < n; ++m) {
      const int32_t o = run[m];
      double v = *source.elementAddress(sourceColumn, o);
      for (int32_t j = 0; j < terms && !isNA(v); ++j) {
        const int32_t lag = armaStructure_->lag(j);
        // The range test comes first, so the structure is not asked about a row before the page's
        // start. A lag that reaches into another cross-section makes the result NA rather than
        // mixing units.
        if (o - lag < 0 || !structure.sameCrossSection(o, -lag)) {
          v = NA;
          break;
        }
        const double lagged = *source.elementAddress(sourceColumn, o - lag);
        v = isNA(lagged) ? NA : v - rho[j] * lagged;
      }
      *target.elementAddress(targetColumn, o) = v;
    }
  }
}

// Builds the Gauss-Newton data set: the filtered residual becomes the dependent, the filtered
// structural derivatives fill the first regressor columns, and one column for each AR coefficient
// follows. The structural residuals must have been computed at the coefficients now in the cells.
void PanelHandler::arDerivatives(const Matrix& structural) {
  if (threadErrorPending()) return;
  if (armaData_ == nullptr || dependentSource_ == nullptr || regressorSource_ == nullptr ||
      armaRegressorSource_ == nullptr || armaStructure_ == nullptr) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  if (isExpression_) {
    // The fit's derivatives over the extended sample by central
    // differences of the residuals (f = y - u, so df/dc = -du/dc).
    const int32_t rows = extendedIndex_->pageRows();
    const int32_t k = armaRegressorSource_->columnCount();
    readCoefficientValues();
    const std::vector<double> at = coefficients;
    std::vector<double> up;
    std::vector<double> down;
    for (int32_t j = 0; j < k && size_t(j) < at.size(); ++j) {
      // The step is relative with a floor: a coefficient of 200 moves by 0.0002, one of 0.01 by
      // 0.000001.
      const double h = 1e-6 * std::max(std::fabs(at[size_t(j)]), 1.0);
      // The whole vector is reset on each pass, so only coefficient j differs from the point of
      // evaluation.
      coefficients = at;
      coefficients[size_t(j)] = at[size_t(j)] + h;
      bindCoefficientValues();
      expressionExtendedResiduals(up);
      coefficients[size_t(j)] = at[size_t(j)] - h;
      bindCoefficientValues();
      expressionExtendedResiduals(down);
      // Leaves the loop instead of returning, so that the coefficients are put back below even
      // after an error.
      if (threadErrorPending()) break;
      for (int32_t r = 0; r < rows; ++r) {
        const double a = up[size_t(r)];
        const double z = down[size_t(r)];
        *armaRegressorSource_->elementAddress(j, r) = isNA(a) || isNA(z) ? NA : -(a - z) / (2.0 * h);
      }
    }
    // Without this the expression would stay bound to the last shifted value.
    coefficients = at;
    bindCoefficientValues();
    if (threadErrorPending()) return;
  }
  arFilter(*dependentSource_, 0, structural, 0);
  const int32_t inner = armaRegressorSource_->columnCount();
  for (int32_t c = 0; c < inner; ++c) arFilter(*regressorSource_, c, *armaRegressorSource_, c);
  // The filtered residual is linear in each AR coefficient, so its change
  // from 1 to 0 is the derivative of the fit.
  const int32_t rows = index_->pageRows();
  // Holds the residual filtered with the coefficient at 1; the one with 0 goes straight into its
  // final regressor column.
  Matrix up(1, rows, true);
  // With u(o) = 5, u(o - 1) = 4 and a single first-order term, the filter gives 5 at 0 and 1 at 1;
  // the difference 4 is the lagged residual. With seasonal terms the other cells keep their
  // values, so the cross products enter the derivative too.
  for (int32_t j = 0; j < armaCoefficients_ && arCell(j) != nullptr; ++j) {
    double& cell = *arCell(j);
    const double held = cell;
    cell = 0.0;
    armaStructure_->expandSeasonalCoefficients();
    arFilter(*regressorSource_, inner + j, structural, 0);
    cell = 1.0;
    armaStructure_->expandSeasonalCoefficients();
    arFilter(up, 0, structural, 0);
    // Restored and expanded again before the next coefficient, whose derivative depends on the
    // actual values of the others.
    cell = held;
    armaStructure_->expandSeasonalCoefficients();
    for (int32_t r = 0; r < rows; ++r) {
      double& derivative = *regressorSource_->elementAddress(inner + j, r);
      const double one = *up.elementAddress(0, r);
      derivative = isNA(derivative) || isNA(one) ? NA : derivative - one;
    }
  }
}

// Takes b from the design's column order back to specification order and spreads it over the
// places evaluation reads. The AR coefficients are the last armaCoefficients_ positions: of five
// with two AR terms, positions 0 to 2 are structural and 3 and 4 go to AR cells 0 and 1.
void PanelHandler::storeDesignCoefficients(const Vector& b) {
  if (threadErrorPending() || data_ == nullptr) return;
  const std::vector<int32_t> order = specificationOrder(*data_->regressors);
  const int32_t k = int32_t(order.size());
  Vector spec(k, true, true);
  for (int32_t p = 0; p < k; ++p) spec.elements()[p] = b.elements()[order[size_t(p)]];
  if (coefficientList_ != nullptr) coefficientList_->storeVectorValues(spec, true, nullptr);
  const int32_t structuralCount = k - armaCoefficients_;
  if (isExpression_) {
    coefficients.assign(spec.elements(), spec.elements() + std::max(structuralCount, 0));
    bindCoefficientValues();
  }
  for (int32_t j = 0; j < armaCoefficients_ && arCell(j) != nullptr; ++j)
    *arCell(j) = spec.elements()[structuralCount + j];
  // The filter reads the expanded values, not the cells, so the expansion has to follow the writes
  // above.
  if (armaStructure_ != nullptr) armaStructure_->expandSeasonalCoefficients();
}

// Lays the start values out in specification order, structural ones first and AR ones after them.
// The bounds let a shorter vector be passed; elements without a source keep what start already
// held.
void PanelHandler::expressionArStartValues(Vector& start) {
  readCoefficientValues();
  const int32_t k = regressionCount_;
  for (int32_t i = 0; i < k && i < start.elementCount() && size_t(i) < coefficients.size(); ++i)
    start.elements()[i] = coefficients[size_t(i)];
  for (int32_t j = 0; j < armaCoefficients_ && k + j < start.elementCount() && arCell(j) != nullptr; ++j)
    start.elements()[k + j] = *arCell(j);
}

// Recomputes residuals from stored estimates and effects rather than from a fit in progress.
// Without AR terms the effects come straight off the residuals; with them the order is cells,
// structural residuals, cross-section effects, then the filter.
void PanelHandler::estimatedNonlinearResiduals(Matrix& target) {
  if (threadErrorPending()) return;
  const TsCxEqEstimates* panel = equation().panelEstimates();
  if (index_ == nullptr || data_ == nullptr || panel == nullptr ||
      (armaStructure_ != nullptr &&
       (extendedIndex_ == nullptr || armaData_ == nullptr || (coefficientList_ == nullptr && !isExpression_)))) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  // The stored effects: cross-section ones first when they are fixed, then
  // the period ones.
  const bool sectionFixed = (settings.fixedEffects & tscx::kCrossSectionBit) != 0;
  const bool periodFixed = (settings.fixedEffects & tscx::kPeriodBit) != 0;
  const int32_t stored = panel->elementCount();
  // start is the place of the dimension's first effect in the stored list, and the loop stops at
  // the list's end. Rows that are NA stay NA.
  const auto subtract = [&](Matrix& values, const PanelIndex& over, int32_t dimension, int32_t start) {
    double* e = values.elements();
    for (int32_t g = 0; g < over.groupCount(dimension) && start + g < stored; ++g) {
      const double effect = panel->effectAt(start + g);
      const int32_t* rows = nullptr;
      const int32_t n = over.groupRun(dimension, g, &rows, nullptr, nullptr);
      for (int32_t r = 0; r < n; ++r)
        if (!isNA(e[rows[r]])) e[rows[r]] -= effect;
    }
  };
  if (armaStructure_ == nullptr) {
    expressionResiduals(target);
    if (threadErrorPending()) return;
    if (sectionFixed) subtract(target, *index_, 1, 0);
    // With ten fixed cross-sections the period effects begin at index 10; without fixed
    // cross-section effects they begin at 0.
    if (periodFixed) subtract(target, *index_, 2, sectionFixed ? index_->groupCount(1) : 0);
    return;
  }
  // The estimates in the design's column order, the AR cells among them:
  // a handler made for a view starts with its cells empty.
  const std::vector<int32_t> order = specificationOrder(*data_->regressors);
  const int32_t k = int32_t(order.size());
  // An expression may have no coefficient list, so its vector is sized by the design instead.
  Vector spec(isExpression_ ? k : coefficientList_->count(), true, true);
  if (isExpression_)
    expressionArStartValues(spec);
  else
    coefficientList_->copyValuesToVector(spec);
  Vector b(k, true, true);
  // The reverse of the mapping in storeDesignCoefficients: with order {2, 0, 1}, spec[0] goes to
  // b[2].
  for (int32_t p = 0; p < k && p < spec.elementCount(); ++p) b.elements()[order[size_t(p)]] = spec.elements()[p];
  const int32_t structuralCount = k - armaCoefficients_;
  for (int32_t j = 0; j < armaCoefficients_ && arCell(j) != nullptr && structuralCount + j < spec.elementCount(); ++j)
    *arCell(j) = spec.elements()[structuralCount + j];
  armaStructure_->expandSeasonalCoefficients();
  Matrix structural(1, extendedIndex_->pageRows(), true);
  arStructuralResiduals(structural, b);
  if (threadErrorPending()) return;
  // The presample rows carry their cross-section's effect too.
  if (sectionFixed) subtract(structural, *extendedIndex_, 1, 0);
  // Filtering comes after the subtraction so that lagged residuals are free of the effect as well:
  // residuals 5 and 4 before it, an effect of 1 and rho = 0.5 give 4 - 0.5 * 3 = 2.5.
  arFilter(target, 0, structural, 0);
}

// Adds the expanded coefficients, seasonal products included, so the sum fits the lags that
// arFilter applies; without an AR structure it is 0.
double PanelHandler::arCoefficientSum() const {
  if (armaStructure_ == nullptr) return 0.0;
  double sum = 0.0;
  for (int32_t j = 0; j < armaStructure_->expandedArCount(); ++j) sum += armaStructure_->values()[j];
  return sum;
}

// Copies the unfiltered dependent for the rows of the estimation sample only. A missing source
// leaves the whole target NA and sets no error.
void PanelHandler::arDependentValues(Matrix& target) const {
  target.fill(NA);
  if (armaDependentSource_ == nullptr || index_ == nullptr) return;
  for (int32_t i = 0; i < index_->groupCount(1); ++i) {
    const int32_t* run = nullptr;
    const int32_t n = index_->sectionRun(i, &run, nullptr, nullptr);
    for (int32_t r = 0; r < n; ++r) *target.elementAddress(0, run[r]) = *armaDependentSource_->elementAddress(0, run[r]);
  }
}

}  // namespace tamrix
