// The data layer of a System estimation: the system and equation samples,
// the stacked fitted values and residuals, the residual covariance and the
// per-equation statistics written into the System.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/system.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/products/dense_products.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "sets/samples/sample.h"
#include "stats/descriptive/durbin_watson.h"

namespace tamrix {
namespace {

// Short samples are split over the equations; longer ones leave the
// parallelism to the evaluator.
constexpr int32_t kParallelBelow = 200;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The fitted values of one equation per part; each part writes only its
// equation's block and evaluates a linked copy of that equation.
class ThreadSysFitted final : public ThreadedTask {
 public:
  explicit ThreadSysFitted(SysHandler& handler) : ThreadedTask(threadPool()), handler_(handler) {}

  // Observations outside the equation's own sample keep the 0.0 that computeFitted put there, so
  // the fitted stack must be sized and zeroed before a part runs. A pending thread error stops the
  // loop early and makes the result false, with the rest of the block still zero.
  bool runPart(int32_t part, uintptr_t) override {
    SysEquation& e = handler_.equations[static_cast<size_t>(part)];
    RPNequation copy(*e.fittedForm);
    const int32_t T = handler_.observationCount();
    // Equation blocks lie one after another, T values each: with T = 50 part 2 writes elements 100
    // to 149, so parts never overlap and need no lock.
    double* out = handler_.fitted.data() + static_cast<size_t>(part) * T;
    for (int32_t j = 0; j < T && !threadErrorPending(); ++j) {
      const int32_t t = handler_.systemObservations[static_cast<size_t>(j)];
      if (!e.ownSample().isIncluded(t)) continue;
      threadBlock().stringStackTop = -1;
      out[j] = copy.evaluateAt(t);
    }
    return !threadErrorPending();
  }

  void runAll() {
    const int32_t m = handler_.equationCount();
    // One equation, no pool or a single thread leaves nothing to share out, so the same parts run
    // in turn on the calling thread.
    if (m == 1 || pool() == nullptr || pool()->threadCount() < 2) {
      for (int32_t k = 0; k < m && !threadErrorPending(); ++k) (void)runPart(k, 0);
      return;
    }
    beginParts();
    for (int32_t k = 0; k < m; ++k) postPart(k, 0);
    (void)waitParts(-1);
  }

 private:
  SysHandler& handler_;
};

}  // namespace

// Must succeed before any fitted values or residuals are computed, because it sets the observation
// list and position map that shape the stacks. The estimation samples are settled first, then the
// system sample is formed from them, and only then is it widened for AR lags.
bool SysHandler::buildSamples() {
  if (threadErrorPending()) return false;
  maximumLikelihood = system.method == sysmethod::kFIML || system.method == sysmethod::kARCH ? 1 : 0;
  balanced = 1;
  Page* page = currentPage();
  systemSample = std::make_unique<sample>(page, -1, nullptr);
  if (system.sampleText.empty() && page != nullptr)
    system.sampleText = std::string(page->currentSampleText().view());
  systemSample->setFromText(vstring(system.sampleText.c_str()), 0, false);
  if (threadErrorPending()) return false;
  linear = 1;
  // An equation without coefficients is an identity. It passes only for ARCH or when
  // startFromCaller is set; otherwise it ends the build with an error.
  const bool identitiesAllowed = system.method == sysmethod::kARCH || startFromCaller != 0;
  for (size_t i = 0; i < equations.size(); ++i) {
    SysEquation& e = equations[i];
    // Each equation starts from the full system sample and narrows its own copy, so one equation's
    // missing data does not yet affect another.
    e.estimationSample = std::make_unique<sample>(*systemSample);
    if (e.coefficients.empty() && !identitiesAllowed) {
      threadErrorSetWithTexts(errorcode::kInvalidEquation, vstring(quoted(e.text).c_str()),
                              vstring("- identities not allowed"));
      return false;
    }
    e.fittedForm->bindData(false);
    e.dependentForm->bindData(false);
    e.fittedForm->setEvaluationMode(true);
    e.dependentForm->setEvaluationMode(true);
    // With AR terms the equation must also be valid at the observations
    // its deepest lag reaches.
    const int32_t depth = e.arLags.empty() ? 0 : *std::max_element(e.arLags.begin(), e.arLags.end());
    // The depth is the largest lag, 4 for lags 1 and 4, and 0 without AR terms. Both sides adjust
    // the same sample, one after the other.
    e.estimationSample->adjustForExpression(*e.fittedForm, depth, 0);
    e.estimationSample->adjustForExpression(*e.dependentForm, depth, 0);
    if (threadErrorPending()) return false;
    if (i < instrumentLists.size()) narrowSamplesToInstruments(static_cast<int32_t>(i));
    // Tested after the expressions and the instruments have had their effect, since either can
    // remove the last observation.
    if (e.estimationSample->includedCount() == 0) {
      threadErrorSetWithTexts(errorcode::kNoValidObservations, vstring(),
                              vstring(("in equation " + quoted(e.text)).c_str()));
      return false;
    }
    if (e.fittedForm->isNonlinearInCoefficients() != 0) linear = 0;
    adjustOwnSample(e);
    // Comparing with equation 0 is enough: if all the others select what it selects, they also
    // match each other.
    if (balanced != 0 && i > 0 && !e.estimationSample->sameSelection(*equations[0].estimationSample)) balanced = 0;
  }
  const int32_t first = systemSample->firstObservation();
  const int32_t last = systemSample->lastObservation();
  // The flags are indexed by observation number and written directly, so every pass over them ends
  // in recompute to bring the sample's counts and bounds into line. The pointer is used again
  // after recompute, which relies on the buffer staying in place.
  uint8_t* flags = systemSample->flagBytes();
  // This branch takes the intersection, the other the union. With equations valid over 1 to 10 and
  // 3 to 12, a likelihood method keeps 3 to 10 for both, while other methods get a system sample
  // of 1 to 12 and leave each equation its own range.
  if (maximumLikelihood != 0 && balanced == 0) {
    // Likelihood methods need every equation at every observation.
    for (int32_t t = first; t <= last; ++t) {
      bool all = flags[t] != 0;
      for (const SysEquation& e : equations) all = all && e.estimationSample->isIncluded(t);
      flags[t] = all ? 1 : 0;
    }
    systemSample->recompute(true);
    for (SysEquation& e : equations) {
      e.estimationSample = std::make_unique<sample>(*systemSample);
      // The own sample is derived from the estimation sample just replaced, so it has to be
      // rebuilt too.
      adjustOwnSample(e);
    }
    balanced = 1;
  } else {
    for (int32_t t = first; t <= last; ++t) {
      bool any = false;
      for (const SysEquation& e : equations) any = any || e.estimationSample->isIncluded(t);
      flags[t] = any ? 1 : 0;
    }
    systemSample->recompute(true);
  }
  // The header describes the observations the equations are estimated over.
  (void)systemSample->reportAdjustedSample(nullptr, false);
  if (threadErrorPending()) return false;
  // Counted before the AR observations are added below, so this is the number of observations
  // estimated over and can be smaller than the length of the stacks.
  includedObservations = systemSample->includedCount();
  // Then the system sample becomes the union of the own samples, which
  // reach before the estimation samples for AR lags.
  int32_t from = first;
  int32_t to = last;
  for (const SysEquation& e : equations) {
    from = std::min(from, e.ownSample().firstObservation());
    to = std::max(to, e.ownSample().lastObservation());
  }
  // An estimation sample of 10 to 50 with lags 1 and 4 has an own sample of 6 to 50, so the loop
  // must start before the original first observation. Negative observation numbers have no flag.
  for (int32_t t = std::max(from, 0); t <= to; ++t) {
    bool any = false;
    for (const SysEquation& e : equations) any = any || e.ownSample().isIncluded(t);
    flags[t] = any ? 1 : 0;
  }
  systemSample->recompute(true);
  if (threadErrorPending()) return false;
  systemObservations.clear();
  // Maps an observation number to its row in each equation's block, with -1 for those not in the
  // system sample. For observations 6, 7 and 9, entry 9 holds 2 and entry 8 holds -1.
  positionOf.assign(static_cast<size_t>(std::max(systemSample->lastObservation() + 1, 0)), -1);
  for (int32_t t = systemSample->firstObservation(); t <= systemSample->lastObservation(); ++t) {
    if (t < 0 || !systemSample->isIncluded(t)) continue;
    positionOf[static_cast<size_t>(t)] = observationCount();
    systemObservations.push_back(t);
  }
  return true;
}

// Adds to a copy of the estimation sample every observation that some lag reads. With 10 and 13
// included and a lag of 1, observations 9 and 12 are added. Without AR terms no separate sample is
// kept. It must run again whenever the estimation sample changes.
void SysHandler::adjustOwnSample(SysEquation& e) {
  e.arOwnSample.reset();
  if (e.arLags.empty() || threadErrorPending()) return;
  e.arOwnSample = std::make_unique<sample>(*e.estimationSample);
  const sample& from = *e.estimationSample;
  uint8_t* flags = e.arOwnSample->flagBytes();
  for (int32_t t = from.firstObservation(); t <= from.lastObservation(); ++t) {
    if (t < 0 || !from.isIncluded(t)) continue;
    for (const int32_t g : e.arLags)
      if (t - g >= 0) flags[t - g] = 1;
  }
  e.arOwnSample->recompute(true);
}

std::string SysHandler::sampleTextOf() const {
  if (systemSample == nullptr) return {};
  return std::string(systemSample->text(true).view());
}

// With skip set the fitted values stay zero, so the residuals formed from them equal the dependent
// values.
void SysHandler::computeFitted(bool skip) {
  if (threadErrorPending()) return;
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  fitted.assign(static_cast<size_t>(m) * T, 0.0);
  if (skip) return;
  // Binding is done here, before any part starts, because the parts copy the fitted forms and may
  // do so at the same time.
  for (SysEquation& e : equations) e.fittedForm->bindData(false);
  ThreadSysFitted task(*this);
  if (m > 1 && T < kParallelBelow) {
    task.runAll();
    return;
  }
  for (int32_t k = 0; k < m && !threadErrorPending(); ++k) (void)task.runPart(k, 0);
}

// With AR terms and ar set, rawResiduals receives u = y - fitted and residuals the transformed e.
// With ar false, residuals holds u itself and rawResiduals is left at zero.
void SysHandler::computeResiduals(bool skipFitted, bool ar) {
  if (threadErrorPending()) return;
  computeFitted(skipFitted);
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  const auto n = static_cast<size_t>(m) * T;
  residuals.assign(n, 0.0);
  if (hasAR != 0) rawResiduals.assign(n, 0.0);
  dependents.assign(n, 0.0);
  const bool transform = hasAR != 0 && ar;
  std::vector<double>& target = transform ? rawResiduals : residuals;
  for (int32_t k = 0; k < m && !threadErrorPending(); ++k) {
    SysEquation& e = equations[static_cast<size_t>(k)];
    const sample& own = e.ownSample();
    e.dependentForm->bindData(false);
    for (int32_t j = 0; j < T; ++j) {
      const int32_t t = systemObservations[static_cast<size_t>(j)];
      if (!own.isIncluded(t)) continue;
      const size_t p = static_cast<size_t>(k) * T + j;
      threadBlock().stringStackTop = -1;
      dependents[p] = e.dependentForm->evaluateAt(t);
      target[p] = dependents[p] - fitted[p];
    }
  }
  if (!transform || threadErrorPending()) return;
  // e(t) = u(t) - sum of rho_l u(t - g_l) over the estimation sample; the
  // lagged observations lie in the equation's own sample.
  for (int32_t k = 0; k < m; ++k) {
    const SysEquation& e = equations[static_cast<size_t>(k)];
    const size_t block = static_cast<size_t>(k) * T;
    for (int32_t j = 0; j < T; ++j) {
      const int32_t t = systemObservations[static_cast<size_t>(j)];
      // Observations present only to supply lags keep a zero residual, so they add nothing to
      // later sums of squares and cross products.
      if (!e.estimationSample->isIncluded(t)) continue;
      double value = rawResiduals[block + j];
      for (size_t l = 0; l < e.arLags.size(); ++l) {
        const int32_t lagged = t - e.arLags[l];
        // Lags count observation numbers, not rows. With observations 5, 6 and 9 in the stack, lag
        // 3 at observation 9 reads observation 6, which is row 1. With u = 2, a coefficient of 0.5
        // and a lagged u of 1, e is 1.5.
        const int32_t q = lagged >= 0 ? positionOf[static_cast<size_t>(lagged)] : -1;
        value -= coefficientValue(e.arCoefficients[l]) * (q >= 0 ? rawResiduals[block + q] : NA);
      }
      residuals[block + j] = value;
    }
  }
}

// Uses the residuals as they stand, so computeResiduals must have run for the present samples. The
// divisor has no degrees of freedom correction: for equations with 40 and 50 observations the
// variances divide by 40 and 50, the covariance by 50.
void SysHandler::updateResidualCovariance() {
  if (threadErrorPending()) return;
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  if (system.residCovariance == nullptr) system.residCovariance = std::make_unique<TriangularMatrix>(m);
  system.residCovariance->resize(m, 0.0, false);
  std::vector<double> cross(static_cast<size_t>(m) * m);
  // Each equation's block serves as one column of length T. Rows outside an equation's estimation
  // sample are zero and drop out of the products.
  crossProductExact(cross.data(), m, residuals.data(), T, m, residuals.data(), T, m, T);
  for (int32_t i = 0; i < m; ++i) {
    const double ti = equations[static_cast<size_t>(i)].estimationSample->includedCount();
    for (int32_t j = i; j < m; ++j) {
      const double tj = equations[static_cast<size_t>(j)].estimationSample->includedCount();
      *system.residCovariance->elementAddress(i, j) =
          cross[static_cast<size_t>(i) * m + j] / std::max(ti, tj);
    }
  }
}

// Defined only when every equation is estimated at all T stacked observations. Observations added
// for AR lags count in T, so estimating over 10 to 50 with lag 1 gives T = 42 against 41 included,
// and the result is NA.
double SysHandler::gaussianLogLikelihood() const {
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  if (m == 0 || T == 0 || residuals.size() != static_cast<size_t>(m) * T) return NA;
  for (const SysEquation& e : equations)
    if (e.estimationSample == nullptr || e.estimationSample->includedCount() != T) return NA;
  std::vector<double> cross(static_cast<size_t>(m) * m);
  crossProductExact(cross.data(), m, residuals.data(), T, m, residuals.data(), T, m, T);
  TriangularMatrix sigma(m);
  sigma.resize(m, 0.0, false);
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = i; j < m; ++j) *sigma.elementAddress(i, j) = cross[static_cast<size_t>(i) * m + j] / T;
  const double determinant = sigma.determinant();
  // Linearly dependent residuals make the covariance singular, and the logarithm below needs a
  // positive determinant.
  if (threadErrorPending() || isNA(determinant) || determinant <= 0.0) return NA;
  // Because sigma divides by T, the quadratic term of the likelihood reduces to T * m, which is
  // the 1.0 in the bracket. For m = 1, T = 10 and a determinant of 1 the value is about -14.19.
  return -0.5 * T * m * (1.0 + std::log(2.0 * M_PI)) - 0.5 * T * std::log(determinant);
}

void SysHandler::computeEquationStatistics() {
  if (threadErrorPending()) return;
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  // The statistics are those of the residuals at the present coefficients.
  if (residuals.size() != static_cast<size_t>(m) * T || dependents.size() != residuals.size()) {
    // Only the sizes are compared, so stored residuals of the right length are used as they are;
    // after a coefficient change computeResiduals has to run first.
    computeResiduals(false, true);
    if (threadErrorPending()) return;
  }
  // The table starts as NA throughout, so a statistic whose conditions fail below stays missing
  // instead of reading as zero.
  auto stats = std::make_unique<Matrix>(m, kSystemStatRows, false);
  for (int32_t k = 0; k < m; ++k)
    for (int32_t r = 0; r < kSystemStatRows; ++r) *stats->elementAddress(k, r) = NA;
  int32_t total = 0;
  for (int32_t k = 0; k < m; ++k) {
    const SysEquation& e = equations[static_cast<size_t>(k)];
    // Despite its name this is the estimation sample, not the one ownSample() returns, so
    // observations added for AR lags stay out of the statistics.
    const sample& own = *e.estimationSample;
    const double* res = residuals.data() + static_cast<size_t>(k) * T;
    const double* y = dependents.data() + static_cast<size_t>(k) * T;
    const int32_t n = own.includedCount();
    const auto coefs = static_cast<int32_t>(e.coefficients.size());
    double ssr = 0.0;
    double sumY = 0.0;
    double sumY2 = 0.0;
    std::vector<double> ownResiduals;
    std::vector<int32_t> at;
    for (int32_t j = 0; j < T; ++j) {
      const int32_t t = systemObservations[static_cast<size_t>(j)];
      if (!own.isIncluded(t)) continue;
      ssr += res[j] * res[j];
      sumY += y[j];
      sumY2 += y[j] * y[j];
      ownResiduals.push_back(res[j]);
      at.push_back(t);
    }
    // The single equation's rule: a pair counts only when the equation uses
    // the observation before.
    const double dw = durbinWatson(ownResiduals, at);
    // AR terms use up degrees of freedom besides the coefficients: 50 observations, 3 coefficients
    // and one lag leave 46.
    const int32_t dof = n - coefs - static_cast<int32_t>(e.arLags.size());
    auto set = [&](int32_t row, double x) { *stats->elementAddress(k, row) = x; };
    set(sysstat::kSSR, ssr);
    set(sysstat::kObsCount, n);
    set(sysstat::kCoefCount, coefs);
    if (!isNA(dw) && dw != 0.0) set(sysstat::kDW, dw);
    if (e.hasDependent && n >= 1) {
      const double mean = sumY / n;
      set(sysstat::kMeanDep, mean);
      // Equals the sum of squared deviations from the mean. For y = 1, 2, 3 it is 14 - 2 * 6 = 2,
      // so the standard deviation is 1, and an ssr of 0.5 gives an R-squared of 0.75. A constant
      // dependent gives no positive tss, and these statistics stay NA.
      const double tss = sumY2 - mean * sumY;
      if (n > 1 && tss > 0.0) {
        set(sysstat::kSdDep, std::sqrt(tss / (n - 1)));
        double r2 = 1.0 - ssr / tss;
        // Only a negative value of rounding size becomes zero; a fit truly worse than the mean
        // keeps its negative R-squared.
        if (r2 > -1e-15 && r2 < 0.0) r2 = 0.0;
        set(sysstat::kRSquared, r2);
        if (dof > 0) {
          double adj = 1.0 - (ssr / dof) / (tss / (n - 1));
          if (adj > -1e-15 && adj < 0.0) adj = 0.0;
          set(sysstat::kAdjRSquared, adj);
        }
      }
    }
    if (dof > 0 && n > 1) set(sysstat::kSE, std::sqrt(ssr / dof));
    // Sums over equations, so two equations with 50 observations each give 100, whereas sampleObs
    // below counts each observation once.
    total += n;
  }
  system.equationStats = std::move(stats);
  system.totalObs = total;
  system.sampleObs = systemSample != nullptr ? includedObservations : 0;
  system.balanced = balanced;
}

// The position is a row of the stack, not an observation number. Out always ends with one value
// per equation, all NA when the position is out of range or the residuals are not yet computed.
void SysHandler::residualsAt(std::vector<double>& out, int32_t position) const {
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  out.assign(static_cast<size_t>(m), NA);
  if (position < 0 || position >= T || residuals.size() < static_cast<size_t>(m) * T) return;
  for (int32_t k = 0; k < m; ++k) out[static_cast<size_t>(k)] = residuals[static_cast<size_t>(k) * T + position];
}

// Same rule as residualsAt, written into the caller's storage: with stride 3 and two equations it
// fills out[0] and out[3] and leaves the elements between alone.
void SysHandler::residualsAtStrided(double* out, int32_t stride, int32_t position) const {
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  const bool inside = position >= 0 && position < T && residuals.size() >= static_cast<size_t>(m) * T;
  for (int32_t k = 0; k < m; ++k)
    out[static_cast<ptrdiff_t>(k) * stride] = inside ? residuals[static_cast<size_t>(k) * T + position] : NA;
}

// Turns the stack into one row per equation and one column per stacked observation. Cells outside
// an equation's sample show the stored zero, not NA.
void SysHandler::residualsByObservation(Matrix& out) const {
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  (void)out.resizeFill(m, T, 0.0, false);
  std::vector<double> row;
  for (int32_t j = 0; j < T && !threadErrorPending(); ++j) {
    residualsAt(row, j);
    for (int32_t k = 0; k < m; ++k) *out.elementAddress(k, j) = row[static_cast<size_t>(k)];
  }
}

}  // namespace tamrix
