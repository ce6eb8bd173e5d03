/*
 * Turns a kernel choice and data into a bandwidth, and the bandwidth into lag weights. One of the
 * init functions loads the choice and looks up the weight function, computeBandwidth then sets the
 * bandwidth by the chosen method, and weights evaluates the function at the lags under it, so they
 * run in this order. The two automatic methods each reduce the data to one number, alpha, which a
 * common power formula turns into the bandwidth. Failures are passed on as a pending thread error,
 * which computeBandwidth checks before it uses alpha.
 */
#include "stats/longrun/hac_kernel_state.h"

#include <cmath>

#include "matrix/products/long_run_covariance.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/thread_error.h"
#include "stats/longrun/hac_settings.h"
#include "stats/longrun/longrun_work.h"
#include "runtime/error_codes.h"

namespace tamrix {
namespace {

// Upper limit on the number of weights when the caller gives no span. It is a double because it is
// compared before the conversion to int32_t.
constexpr double kMostUncappedWeights = 16777216.0;

// A code outside the kernel table gives null, which weights answers with NA.
HacWeightFunction weightFunctionOf(int32_t kernel) {
  return kernel >= 0 && kernel < kHacKernelUnknown ? hacKernelTable()[kernel].weight : nullptr;
}

// Bartlett and Parzen-Geometric have characteristic exponent 1, the others 2.
bool isFirstOrder(int32_t kernel) {
  return kernel == kHacKernelBartlett || kernel == kHacKernelParzenGeometric;
}

int32_t observationsOf(const ColumnList& data, const IntVector* idx, const IntVector* positions) {
  return positions != nullptr && positions->length > 0 ? positions->length
                                                       : longrun_work::observationCount(data, idx);
}

// Whether any series of the data moves from zero: its lag-0 sum of squares
// is above zero.
bool hasVariation(const ColumnList& data, const IntVector* idx, const DblVector* rowWeights,
                  const IntVector* positions) {
  DblVector lagZero;
  // A single weight of 1 brings in lag 0 alone.
  lagZero.initSequence(1, 1.0, 0.0);
  SymmMatrix sum;
  sum.allocate(data.count);
  // A failed allocation says nothing about the data, so it must not be taken for zero variance.
  if (lagZero.length != 1 || sum.order != data.count) return true;
  longRunCovarianceSymm(sum, data, idx, lagZero, positions, rowWeights, idx, 1.0, 0.0);
  for (int32_t i = 0; i < data.count; ++i) {
    // Written as a negated equality so that a NaN also counts as variation.
    if (!(*sum.elementAddress(i, i) == 0.0)) return true;
  }
  return false;
}

}  // namespace

HacKernelState::HacKernelState() : bandwidth(NA) {}

// neweyWestLagText keeps its text; each init function sets it anew.
void HacKernelState::reset() {
  kernel = kHacKernelUnknown;
  bandwidthMethod = kHacBandwidthUnknown;
  integerBandwidth = 0;
  bandwidth = NA;
  neweyWestLagUsed = -1;
  weightFunction = nullptr;
}

void HacKernelState::initFromSettings(const HacSettings& settings) {
  kernel = settings.kernel;
  bandwidthMethod = settings.bandwidthMethod;
  integerBandwidth = settings.integerBandwidth;
  bandwidth = bandwidthMethod == kHacBandwidthUser ? settings.userBandwidth() : NA;
  neweyWestLagText = settings.neweyWestLagText;
  neweyWestLagUsed = -1;
  weightFunction = weightFunctionOf(kernel);
}

// The bandwidth is copied whatever the method, and the lag text "*" selects the kernel's own rule.
void HacKernelState::initFromSpec(const HacCovarianceSpec& spec) {
  kernel = spec.kernel;
  bandwidthMethod = spec.bandwidthMethod;
  integerBandwidth = spec.integerBandwidth;
  bandwidth = spec.bandwidth;
  neweyWestLagText = "*";
  neweyWestLagUsed = -1;
  weightFunction = weightFunctionOf(kernel);
}

// With the user method the caller has to fill in bandwidth afterwards, because computeBandwidth
// takes it from the member and does not find one itself.
void HacKernelState::initFromValues(int32_t kernelCode, int32_t method, int32_t integerFlag,
                                    const vstring& lagText) {
  kernel = kernelCode;
  bandwidthMethod = method;
  integerBandwidth = integerFlag;
  bandwidth = NA;
  neweyWestLagText = lagText;
  neweyWestLagUsed = -1;
  weightFunction = weightFunctionOf(kernel);
}

int32_t HacKernelState::neweyWestLag(int32_t t) {
  if (threadErrorPending()) return -1;
  int32_t n = 0;
  if (neweyWestLagText.equalsIgnoreCase("*")) {
    const double e = neweyWestLagExponent(kernel);
    if (isNA(e)) {
      // Validation refuses this pairing; a caller that skipped it learns why here.
      threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                              vstring("for the kernel bandwidth."));
      return -1;
    }
    // T = 100 gives 4 whatever the exponent, since the base is then 1.
    n = static_cast<int32_t>(std::floor(4.0 * std::pow(t / 100.0, e)));
  } else {
    n = evaluateInteger(neweyWestLagText);
  }
  // The text may fail to evaluate, so neweyWestLagUsed is set only after this check.
  if (threadErrorPending()) return -1;
  neweyWestLagUsed = n;
  return n;
}

double HacKernelState::neweyWestAlpha(const ColumnList& data, const IntVector* idx, const DblVector* rowWeights,
                                      const IntVector* positions, int32_t t) {
  const int32_t n = neweyWestLag(t);
  if (n < 0) return NA;
  DblVector lagWeights;
  // The weights start as 0, 1, ..., n. Kernels of characteristic exponent 2 need squared lags, so
  // for n = 3 they become 0, 1, 4, 9.
  lagWeights.initSequence(n + 1, 0.0, 1.0);
  SymmMatrix sum;
  sum.allocate(data.count);
  if (lagWeights.length != n + 1 || sum.order != data.count) return NA;
  if (!isFirstOrder(kernel)) lagWeights.multiplyElementwise(lagWeights);
  longRunCovarianceSymm(sum, data, idx, lagWeights, positions, rowWeights, idx, 1.0, 0.0);
  const double sq = sum.sumOfElements();
  // sum and lagWeights are reused for the unweighted s0, so sq must have been read before this
  // point.
  lagWeights.fill(1.0);
  longRunCovarianceSymm(sum, data, idx, lagWeights, positions, rowWeights, idx, 1.0, 0.0);
  const double s0 = sum.sumOfElements();
  const double r = sq / s0;
  // Data without variation (all of a fit's residuals zero) leave 0 / 0: no
  // bandwidth can be read from them.
  if (!std::isfinite(r)) {
    threadErrorSet(errorcode::kZeroVariance);
    return NA;
  }
  return r * r;
}

double HacKernelState::andrewsAlpha(const ColumnList& data, const IntVector* idx, const DblVector* rowWeights,
                                    const IntVector* positions) const {
  const int32_t k = data.count;
  // This counts the rows of the residuals to allocate. It is not always the T of the bandwidth
  // formula, which prefers the length of positions.
  const int32_t t = longrun_work::observationCount(data, idx);
  DblMatrix coefficients;
  coefficients.allocate(k, k);
  SymmMatrix variances;
  variances.allocate(k);
  longrun_work::DenseColumns residuals;
  if (coefficients.rows != k || variances.order != k || !residuals.allocate(t, k)) return NA;
  // Tested ahead of the regression so that data without variation report zero variance whatever
  // the regression would answer.
  if (!hasVariation(data, idx, rowWeights, positions)) {
    threadErrorSet(errorcode::kZeroVariance);
    return NA;
  }
  // One own lag per series, no constant: the AR(1) of each series.
  const int32_t info = prewhiteningRegression(coefficients, &variances, nullptr, residuals.list, nullptr, data, idx,
                                              kPrewhitenDiagonal, rowWeights, idx, positions, NA);
  if (info != 0) {
    // An error already raised by the regression is more specific and is kept.
    if (!threadErrorPending()) threadErrorSet(errorcode::kNearSingular);
    return NA;
  }
  double a1 = 0.0;
  double a2 = 0.0;
  double d = 0.0;
  for (int32_t i = 0; i < k; ++i) {
    const double rho = coefficients.at(i, i);
    const double s4 = std::pow(*variances.elementAddress(i, i), 2.0);
    // For one series with rho = 0.5 and s4 = 1 the terms are a1 = 28.44, a2 = 256 and d = 16, so
    // alpha is 1.78 for a first-order kernel and 16 for the others.
    a1 += 4.0 * rho * rho * s4 / (std::pow(1.0 - rho, 6.0) * std::pow(1.0 + rho, 2.0));
    a2 += 4.0 * rho * rho * s4 / std::pow(1.0 - rho, 8.0);
    d += s4 / std::pow(1.0 - rho, 4.0);
  }
  const double alpha = (isFirstOrder(kernel) ? a1 : a2) / d;
  // A coefficient of exactly 1 divides by zero and ends here too.
  if (!std::isfinite(alpha)) {
    threadErrorSet(errorcode::kZeroVariance);
    return NA;
  }
  return alpha;
}

void HacKernelState::computeBandwidth(const ColumnList& data, const IntVector* idx, const DblVector* rowWeights,
                                      const IntVector* positions) {
  if (threadErrorPending()) return;
  if (kernel == kHacKernelNone) {
    bandwidth = 0.0;
    return;
  }
  const bool automatic = bandwidthMethod == kHacBandwidthAndrews || bandwidthMethod == kHacBandwidthNeweyWest;
  // Validation forbids this pairing; the bandwidth is left as it is.
  if (kernel == kHacKernelDaniell && automatic) return;
  const int32_t t = observationsOf(data, idx, positions);
  double alpha = NA;
  switch (bandwidthMethod) {
    case kHacBandwidthFixedNeweyWest: {
      // For T = 500 the floors are 5 for first-order kernels, 4 for the quadratic spectral and 5
      // for the rest. The step below adds 1 to all but the quadratic spectral, giving 6, 4 and 6.
      const double e = isFirstOrder(kernel) ? 2.0 / 9.0 : kernel == kHacKernelQuadraticSpectral ? 0.08 : 0.16;
      bandwidth = std::floor(4.0 * std::pow(t / 100.0, e));
      break;
    }
    case kHacBandwidthAndrews: alpha = andrewsAlpha(data, idx, rowWeights, positions); break;
    case kHacBandwidthNeweyWest: alpha = neweyWestAlpha(data, idx, rowWeights, positions, t); break;
    case kHacBandwidthUser: break;
    default: return;
  }
  if (threadErrorPending()) return;
  if (automatic) {
    bandwidth = std::pow(t * alpha, andrewsBandwidthExponent(kernel)) * andrewsBandwidthConstant(kernel);
  }
  const bool plusOne = bandwidthMethod == kHacBandwidthFixedNeweyWest || bandwidthMethod == kHacBandwidthNeweyWest;
  if (plusOne && kernel != kHacKernelQuadraticSpectral) bandwidth += 1.0;
  // The order counts: flooring comes after the added 1, and the zero test comes last because
  // flooring can produce a zero. An Andrews bandwidth of 0.7 becomes 0 and then 1; a user
  // bandwidth of 0 also becomes 1.
  if (integerBandwidth != 0) bandwidth = std::floor(bandwidth);
  if (bandwidth == 0.0) bandwidth = 1.0;
}

int32_t HacKernelState::weights(DblVector& out, int32_t span) const {
  int32_t m = 1;
  if (kernel == kHacKernelDaniell || kernel == kHacKernelQuadraticSpectral) {
    m = span;
  } else if (kernel != kHacKernelNone) {
    const bool support = kernel >= 0 && kernel < kHacKernelUnknown && hacKernelTable()[kernel].support != 0;
    // The two forms differ only at whole bandwidths: 4 keeps lags 0 to 3 with the support flag set
    // and 0 to 4 without it, while 4.5 keeps 0 to 4 either way.
    double m0 = support ? std::ceil(bandwidth) : std::floor(bandwidth) + 1.0;
    // An unknown bandwidth keeps lag 0 only; an uncapped one stays allocatable.
    if (!(m0 >= 1.0)) m0 = 1.0;
    if (span < 0 && m0 > kMostUncappedWeights) m0 = kMostUncappedWeights;
    // The conversion takes place only when m0 is below span or already limited, so it fits an
    // int32_t.
    m = span < 0 || m0 < span ? static_cast<int32_t>(m0) : span;
  }
  // The untruncated kernels read the span; without one only lag 0 is kept.
  if (m < 1) m = 1;
  out.allocate(m);
  // An answer of 0 means that the weights could not be allocated.
  if (out.length != m) return 0;
  for (int32_t j = 0; j < m; ++j) out[j] = weightFunction != nullptr ? weightFunction(bandwidth, j) : NA;
  return m;
}

}  // namespace tamrix
