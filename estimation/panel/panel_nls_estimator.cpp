// The Gauss-Newton estimator of explicit panel equations. Fixed effects
// are separate vectors, subtracted from the residuals and moved by the
// group means of the residual data after every step.

#include <algorithm>
#include <cmath>
#include <memory>

#include "estimation/panel/panel_data_matrix.h"
#include "estimation/panel/panel_estimator.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/tscx/panel_work_record.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Returned in place of a change when the effects cannot be updated. A real change is at most about
// 2, because a step is no larger than the sum of the absolute effects before and after it, so the
// two cannot be confused.
constexpr double kNlsNoConvergence = 1e100;

// Subtracts the effects of one dimension from the values at its groups' rows.
void subtractEffects(Matrix& values, const PanelIndex& index, int32_t dimension, const Matrix* effects) {
  if (effects == nullptr) return;
  double* e = values.elements();
  // Group g has its effect in row g of a single column. The run lists page rows, which index the
  // one-column residuals directly; rows holding NA stay NA.
  for (int32_t g = 0; g < index.groupCount(dimension) && g < effects->rowCount(); ++g) {
    const double effect = *effects->elementAddress(0, g);
    const int32_t* rows = nullptr;
    const int32_t n = index.groupRun(dimension, g, &rows, nullptr, nullptr);
    for (int32_t r = 0; r < n; ++r)
      if (!isNA(e[rows[r]])) e[rows[r]] -= effect;
  }
}

}  // namespace

PanelEstimatorNLS::PanelEstimatorNLS(PanelHandler& handler, PanelEstData& data, const TsCxEqSettings& settings,
                                     PanelEstimationResults& results, PanelGlsWeights& weights,
                                     TriangularMatrix& instrumentWeights)
    : PanelEstimatorBaseNLS(data, settings, results, weights, instrumentWeights, true), handler_(handler) {}

bool PanelEstimatorNLS::isLinearWithoutAr() const { return handler_.linearSpecification; }

// The holder is local to this call and carries the residuals and effects through estimateWith. The
// keep list is not used here.
void PanelEstimatorNLS::estimate(const Vector* start, std::vector<int32_t>* /*keepList*/) {
  if (threadErrorPending()) return;
  if (handler_.index() == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  PanelLsResids holder(*handler_.index(), settings_);
  estimateWith(start, holder);
}

void PanelEstimatorNLS::storeCoefficients(const Vector& b) { handler_.storeExpressionCoefficients(b); }

// Evaluates the equation's residuals, then takes off the current effects, section first and period
// second. A raw residual of 5 with a section effect of 1.5 and a period effect of -0.5 ends as 4.
// The effects come from holder, so they must be up to date before the call.
void PanelEstimatorNLS::evaluateResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) {
  if (threadErrorPending()) return;
  handler_.expressionResiduals(holder.values);
  if (threadErrorPending() || settings.fixedEffects == 0) return;
  const PanelIndex& index = *handler_.index();
  if ((settings.fixedEffects & tscx::kCrossSectionBit) != 0)
    subtractEffects(holder.values, index, 1, holder.effects.sectionMeans.get());
  if ((settings.fixedEffects & tscx::kPeriodBit) != 0)
    subtractEffects(holder.values, index, 2, holder.effects.periodMeans.get());
}

// Moves each effect by its group mean less the overall mean and returns the largest relative move.
// With group means of 3 and 1 and an overall mean of 2, one effect rises by 1 and the other falls
// by 1. The means are read from data_.dependent, so they must be computed before this call.
double PanelEstimatorNLS::updateFixedEffects(const TsCxEqSettings& settings, PanelWorkRecord& /*residuals*/,
                                             PanelGroupMeans& effects) {
  if (threadErrorPending()) return kNlsNoConvergence;
  const PanelGroupMeans& means = data_.dependent->means;
  if (means.overallMeans == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return kNlsNoConvergence;
  }
  const double overall = means.overallMeans->elements()[0];
  double change = 0.0;
  const auto update = [&](Matrix* target, const Matrix* groupMeans) {
    if (target == nullptr || groupMeans == nullptr) return;
    for (int32_t g = 0; g < target->rowCount() && g < groupMeans->rowCount(); ++g) {
      const double m = *groupMeans->elementAddress(0, g);
      // A group whose mean is NA keeps its effect and does not count in the change.
      if (isNA(m)) continue;
      double& effect = *target->elementAddress(0, g);
      const double before = effect;
      effect += m - overall;
      // An effect going from 1 to 1.5 gives 2 * 0.5 / 2.5 = 0.4. The floor of 0.1 damps effects
      // near zero: a move from 0 to 0.01 gives 0.2 rather than 2.
      change = std::max(change, 2.0 * std::fabs(m - overall) / std::max(std::fabs(effect) + std::fabs(before), 0.1));
    }
  };
  // On an unbalanced two-way panel the two updates do not separate; the
  // steps repeat until neither moves, as the change measure requires.
  if ((settings.fixedEffects & tscx::kCrossSectionBit) != 0)
    update(effects.sectionMeans.get(), means.sectionMeans.get());
  if ((settings.fixedEffects & tscx::kPeriodBit) != 0) update(effects.periodMeans.get(), means.periodMeans.get());
  return change;
}

void PanelEstimatorNLS::computeDerivatives(PanelLsResids& holder) {
  if (threadErrorPending()) return;
  handler_.expressionDerivatives(holder.values);
}

void PanelEstimatorNLS::computeStatistics(const TsCxEqSettings& settings, const Vector& coefficients,
                                          PanelLsResids& holder, const TriangularMatrix& crossProductInverse,
                                          PanelEstimationResults& results, bool weighted,
                                          const std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return;
  // The coefficients are stored before the residuals are finished, so that the handler evaluates
  // at these values.
  storeCoefficients(coefficients);
  finishResiduals(settings, holder);
  Matrix values(1, handler_.index()->pageRows(), true);
  handler_.expressionDependentValues(values);
  statisticsOnDependent(settings, coefficients, holder, values, *handler_.index(), crossProductInverse, results,
                        weighted, keepList);
}

void PanelEstimatorNLS::computeGradients(Matrix& output, bool keptWeights) {
  if (threadErrorPending()) return;
  PanelLsResids holder(*handler_.index(), settings_);
  gradientsAt(*handler_.index(), holder, output, keptWeights);
}

}  // namespace tamrix
