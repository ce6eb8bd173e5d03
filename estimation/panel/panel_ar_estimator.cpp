// The Gauss-Newton estimator of panel list specifications with AR error
// terms. The fixed effects are no regressors here: they are subtracted from
// the structural residuals before the AR filter and moved by the residual
// means after every step.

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
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Stands for a failed effects update. The measure updateFixedEffects returns otherwise is at most
// 2, since |a - b| cannot exceed |a| + |b|, so this value cannot be mistaken for a real change.
constexpr double kNoConvergence = 1e100;

}  // namespace

// The base part is sized by the sample index, the structural residuals by the extended one, which
// also holds the presample rows the AR lags reach into. The vector is built on structuralValues,
// so the buffer has to exist first.
PanelArResids::PanelArResids(const PanelIndex& index, const PanelIndex& extendedIndex,
                             const TsCxEqSettings& settings)
    : PanelLsResids(index, settings), structuralValues(1, extendedIndex.pageRows(), true) {
  structural = std::make_unique<PanelEstVector>(structuralValues, extendedIndex);
  structural->prepare(settings.differencingKind());
}

PanelArResids::~PanelArResids() = default;

PanelEstimatorAR::PanelEstimatorAR(PanelHandler& handler, PanelEstData& data, const TsCxEqSettings& settings,
                                   PanelEstimationResults& results, PanelGlsWeights& weights,
                                   TriangularMatrix& instrumentWeights)
    : PanelEstimatorBaseNLS(data, settings, results, weights, instrumentWeights, true), handler_(handler) {}

// The methods below cast their holder to PanelArResids without a check, so a holder passed to them
// has to come from here or be of that type.
std::unique_ptr<PanelLsResids> PanelEstimatorAR::makeHolder() const {
  return std::make_unique<PanelArResids>(*handler_.index(), *handler_.extendedIndex(), settings_);
}

// The keep list is ignored. Both indexes are tested before makeHolder, which dereferences them.
void PanelEstimatorAR::estimate(const Vector* start, std::vector<int32_t>* /*keepList*/) {
  if (threadErrorPending()) return;
  if (handler_.index() == nullptr || handler_.extendedIndex() == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  std::unique_ptr<PanelLsResids> holder = makeHolder();
  estimateWith(start, *holder);
}

void PanelEstimatorAR::storeCoefficients(const Vector& b) { handler_.storeDesignCoefficients(b); }

// Leaves the unfiltered residuals in structuralValues, with the cross-section effects taken out
// when the lowest bit of fixedEffects is set. The filter has to run after this, because lagged
// residuals must have lost their effect too.
void PanelEstimatorAR::evaluateResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) {
  if (threadErrorPending()) return;
  auto& ar = static_cast<PanelArResids&>(holder);
  handler_.arStructuralResiduals(ar.structuralValues, results_.coefficients);
  if (threadErrorPending() || holder.effects.sectionMeans == nullptr || (settings.fixedEffects & 1) == 0) return;
  // The presample rows belong to the same cross-sections as the sample's,
  // so they carry the same effect.
  const PanelIndex& extended = *handler_.extendedIndex();
  double* e = ar.structuralValues.elements();
  for (int32_t i = 0; i < extended.groupCount(1) && i < holder.effects.sectionMeans->rowCount(); ++i) {
    const double effect = *holder.effects.sectionMeans->elementAddress(0, i);
    const int32_t* rows = nullptr;
    const int32_t n = extended.sectionRun(i, &rows, nullptr, nullptr);
    for (int32_t r = 0; r < n; ++r)
      if (!isNA(e[rows[r]])) e[rows[r]] -= effect;
  }
}

// Turns the structural residuals into the innovations in holder.values. They are evaluated afresh
// each time, so effects are not subtracted twice from the same buffer.
void PanelEstimatorAR::finishResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) {
  evaluateResiduals(settings, holder);
  if (threadErrorPending()) return;
  auto& ar = static_cast<PanelArResids&>(holder);
  handler_.arFilter(holder.values, 0, ar.structuralValues, 0);
}

double PanelEstimatorAR::updateFixedEffects(const TsCxEqSettings& settings, PanelWorkRecord& residuals,
                                            PanelGroupMeans& effects) {
  if (threadErrorPending()) return kNoConvergence;
  if (settings.effectsKind != 1 || effects.sectionMeans == nullptr) return 0.0;
  // An effect subtracted before the filter reaches the filtered residual multiplied by one less
  // the sum of the AR coefficients. A sum of exactly 1 wipes the effect out, and the division
  // below would have no meaning.
  const double b = 1.0 - handler_.arCoefficientSum();
  if (b == 0.0) return kNoConvergence;
  // The record may bind adjusted means in place of the plain ones; the
  // update reads the residual data's own group means.
  (void)residuals;
  const Matrix* means = data_.dependent->means.sectionMeans.get();
  const Vector* overall = data_.dependent->means.overallMeans.get();
  if (means == nullptr || overall == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return kNoConvergence;
  }
  const double m = overall->elements()[0];
  double change = 0.0;
  for (int32_t i = 0; i < effects.sectionMeans->rowCount() && i < means->rowCount(); ++i) {
    double& effect = *effects.sectionMeans->elementAddress(0, i);
    const double before = effect;
    // The overall mean is left to the constant. With an AR sum of 0.5, a section mean of 1.2 and
    // an overall mean of 1.0, the effect moves by 0.2 / 0.5 = 0.4.
    effect += (*means->elementAddress(0, i) - m) / b;
    // The largest symmetric relative change over the sections. Going from 1.0 to 1.4 gives 0.8 /
    // 2.4 = 0.33; the floor of 0.1 keeps effects near zero from dividing by almost nothing.
    change = std::max(change, 2.0 * std::fabs(effect - before) / std::max(std::fabs(effect) + std::fabs(before), 0.1));
  }
  return change;
}

void PanelEstimatorAR::computeDerivatives(PanelLsResids& holder) {
  if (threadErrorPending()) return;
  handler_.arDerivatives(static_cast<PanelArResids&>(holder).structuralValues);
}

void PanelEstimatorAR::computeStatistics(const TsCxEqSettings& settings, const Vector& coefficients,
                                         PanelLsResids& holder, const TriangularMatrix& crossProductInverse,
                                         PanelEstimationResults& results, bool weighted,
                                         const std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return;
  // The coefficients go to the handler first, since the AR filter and the dependent values are
  // computed there without receiving them as arguments.
  storeCoefficients(coefficients);
  finishResiduals(settings, holder);
  Matrix values(1, handler_.index()->pageRows(), true);
  handler_.arDependentValues(values);
  statisticsOnDependent(settings, coefficients, holder, values, *handler_.index(), crossProductInverse, results,
                        weighted, keepList);
}

void PanelEstimatorAR::computeGradients(Matrix& output, bool keptWeights) {
  if (threadErrorPending()) return;
  std::unique_ptr<PanelLsResids> holder = makeHolder();
  if (holder != nullptr) gradientsAt(*handler_.index(), *holder, output, keptWeights);
}

}  // namespace tamrix
