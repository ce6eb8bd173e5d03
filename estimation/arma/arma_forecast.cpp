// The innovations that a forecast of an equation with ARMA errors continues
// from: the estimation's innovations, with its backcast presample, carried
// on past the estimation sample wherever the data go on.

#include "estimation/arma/arma_views.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "estimation/handlers/forecast_handler.h"
#include "lang/rpn/arma_terms.h"
#include "runtime/dbl_array.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

bool armaForecastInnovations(ForecastHandler& handler, const sample& forecastSample) {
  if (threadErrorPending()) return false;
  if (!handler.prepareArmaView()) return false;
  ARMAstruct* arma = handler.armaStructure();
  const sample* estimation = handler.estimationSample();
  if (arma == nullptr || estimation == nullptr) {
    threadErrorSet(errorcode::kInternalFault);
    return false;
  }
  const int32_t first = estimation->firstObservation();
  const int32_t last = estimation->lastObservation();
  const int32_t p = arma->largestArLag();
  const int32_t q = arma->largestMaLag();
  // Static forecasts read the actual disturbances up to the forecast's end.
  const int32_t end = std::max(last, forecastSample.lastObservation());
  const int32_t from = std::max(std::min(first, forecastSample.firstObservation()) - std::max(p, q), 0);
  std::vector<double> u(static_cast<size_t>(end) + 1, NA);
  if (!handler.armaStructuralResiduals(u.data(), from, end)) return false;

  // v = u - sum phi u(t - lag) wherever the lags are known.
  std::vector<double> v(u.size(), NA);
  for (int32_t t = from; t <= end; ++t) {
    double value = u[static_cast<size_t>(t)];
    for (int32_t k = 0; k < arma->expandedArCount() && !isNA(value); ++k) {
      const int32_t s = t - arma->lag(k);
      value = s < 0 || isNA(u[static_cast<size_t>(s)]) ? NA : value - arma->coefficient(k) * u[static_cast<size_t>(s)];
    }
    v[static_cast<size_t>(t)] = value;
  }

  // The innovations of the estimation, presample included, as the
  // estimator filtered them; after the sample the same recursion goes on,
  // and an unknown value ends what can be known.
  const int32_t cacheFirst = first - q;
  auto cache = std::make_unique<dblArray>(end - cacheFirst + 1);
  if (threadErrorPending()) return false;
  double* e = cache->values();
  std::fill(e, e + (end - cacheFirst + 1), NA);
  if (arma->maTermCount() > 0) {
    std::vector<double> work(static_cast<size_t>(last - first + 1) + 2 * static_cast<size_t>(q), 0.0);
    if (!arma->applyMAFilter(nullptr, v.data(), *estimation, nullptr, work.data(), -1)) return false;
    std::copy(work.begin(), work.begin() + (last - first + 1) + q, e);
  } else {
    for (int32_t t = first; t <= last; ++t) e[t - cacheFirst] = v[static_cast<size_t>(t)];
  }
  for (int32_t t = last + 1; t <= end; ++t) {
    double value = v[static_cast<size_t>(t)];
    for (int32_t k = 0; k < arma->expandedMaCount() && !isNA(value); ++k) {
      const int32_t s = t - arma->lag(arma->expandedArCount() + k) - cacheFirst;
      value = s < 0 || isNA(e[s]) ? NA : value - arma->maCoefficients()[k] * e[s];
    }
    e[t - cacheFirst] = value;
  }
  // Before the estimation sample the disturbances are known but their
  // innovations are not; an MA forecast from there has nothing to read.
  std::unique_ptr<ARMAstruct> terms = arma->clone();
  terms->setInnovationCache(std::move(cache), cacheFirst, end);
  handler.keepArmaForecastTerms(std::move(terms), std::move(u));
  return !threadErrorPending();
}

}  // namespace

void registerArmaForecasts() { (void)installArmaForecastInnovations(&armaForecastInnovations); }

}  // namespace tamrix
