#include "stats/longrun/lrcov_estimators.h"

#include <span>

#include "matrix/products/cross_products.h"
#include "matrix/products/long_run_covariance.h"
#include "matrix/products/var_autocovariances.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/page_lookup.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/longrun/hac_kernel_state.h"
#include "stats/longrun/lag_selection.h"
#include "stats/longrun/longrun_work.h"

namespace tamrix {
namespace {

// The weights of lags 0, 1, ... of the user kernel: the named vector's values.
bool readUserKernel(const vstring& name, DblVector& weights) {
  vstring upper(name);
  upper.upperCaseAll();
  if (findObjectType(upper, typecode::kVector, true) == 0) return false;
  PageLookup* page = activePageLookup();
  const int32_t length = page->vectorLength(upper);
  if (threadErrorPending()) return false;
  weights.allocate(length);
  if (weights.length != length) return false;
  page->copyMatrixToDoubles(upper, std::span<double>(weights.data, static_cast<size_t>(length)), false);
  return !threadErrorPending();
}

// The work both estimators share up to the kernel sum: the kernel state and
// weights, and, when the data are centred or prewhitened, the whitening
// regression with its residuals and the observations they cover.
struct Prepared {
  HacKernelState state;
  DblVector weights;
  bool whitened = false;
  int32_t flags = 0;
  int32_t lags = 0;
  DblMatrix coefficients;
  longrun_work::DenseColumns residuals;
  IntVector used;
  IntVector usedPositions;
  int32_t n = 0;        // the observations of the sum
  bool written = true;  // false when the output must stay untouched
};

int32_t spanOf(const IntVector* positions, int32_t count) {
  if (positions == nullptr || positions->length == 0) return count;
  return (*positions)[positions->length - 1] - (*positions)[0] + 1;
}

bool hasPositions(const IntVector* positions) { return positions != nullptr && positions->length > 0; }

// The kernel's weights for the bandwidth it gets from the observations.
void kernelWeights(Prepared& w, const ColumnList& data, const IntVector* idx, const DblVector* rowWeights,
                   const IntVector* positions, int32_t count) {
  const int32_t kernel = w.state.kernel;
  if (kernel == kHacKernelUser || threadErrorPending()) return;
  if (kernel != kHacKernelNone) w.state.computeBandwidth(data, idx, rowWeights, positions);
  if (threadErrorPending()) return;
  (void)w.state.weights(w.weights, spanOf(positions, count));
}

void prepare(Prepared& w, LongRunCovOptions& options, const ColumnList& data, const IntVector* idx,
             const DblVector* rowWeights, const IntVector* positions) {
  LRCovOptions& lr = options.lrcov;
  w.state.initFromSettings(options.hac);
  w.weights.initScalar(1.0);
  const int32_t t = longrun_work::observationCount(data, idx);
  const int32_t k = data.count;
  if (w.state.kernel == kHacKernelUser && !readUserKernel(options.hac.userKernelName, w.weights)) return;
  w.whitened = lr.lagMethod != kLagMethodNone || lr.constant != 0;
  if (!w.whitened) {
    w.n = t;
    kernelWeights(w, data, idx, rowWeights, positions, t);
    return;
  }
  w.flags = (lr.constant != 0 ? kWhitenConstant : 0) | (lr.diagonal != 0 ? kWhitenDiagonal : 0);
  w.lags = lr.lagMethod != kLagMethodNone ? lr.selectLag(t, data, idx, rowWeights, positions) : 0;
  if (threadErrorPending()) return;
  if (w.lags < 0) {
    // A lag text without a value, "*" among them, has no whitening regression.
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            "for the user-specified number of lags (must be greater than or equal to 0).");
    return;
  }
  const int32_t c = lr.constant != 0 ? 1 : 0;
  if (t < c + w.lags * k) {
    threadErrorSet(errorcode::kInsufficientObservations);
    w.written = false;
    return;
  }
  lr.chosenLag = w.lags;
  if (!w.residuals.allocate(t, k)) return;
  w.coefficients = whiteningRegression(w.lags, data, idx, w.flags, rowWeights, positions, w.residuals.list);
  if (threadErrorPending()) return;
  int32_t count = 0;
  w.used.allocate(t);
  if (hasPositions(positions)) w.usedPositions.allocate(t);
  if (w.used.length != t) return;
  for (int32_t s = 0; s < t; ++s) {
    bool complete = true;
    for (int32_t i = 0; i < k && complete; ++i) complete = !isNA(w.residuals.matrix.at(s, i));
    if (!complete) continue;
    w.used[count] = s;
    if (hasPositions(positions)) w.usedPositions[count] = (*positions)[s];
    ++count;
  }
  w.used.length = count;
  if (hasPositions(positions)) w.usedPositions.length = count;
  w.n = count;
  kernelWeights(w, w.residuals.list, &w.used, nullptr, hasPositions(positions) ? &w.usedPositions : nullptr, count);
}

// The parameters each whitening equation estimates, for the d.f. adjustment.
int32_t estimatedParameters(const Prepared& w, int32_t k) {
  if (!w.whitened) return 0;
  const int32_t c = (w.flags & kWhitenConstant) != 0 ? 1 : 0;
  return c + w.lags * ((w.flags & kWhitenDiagonal) != 0 ? 1 : k);
}

// 1 / divisor, or NA with the observations error when fewer than one remains.
double scaleOf(const Prepared& w, const LongRunCovOptions& options, int32_t k) {
  const int32_t divisor = w.n - (options.dfAdjust ? estimatedParameters(w, k) : 0);
  if (divisor < 1) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return NA;
  }
  return 1.0 / divisor;
}

void writeResults(const Prepared& w, LongRunCovOptions& options) {
  options.bandwidthUsed = w.state.bandwidth;
  options.neweyWestLagUsed = w.state.neweyWestLagUsed;
  options.hac.bandwidthUsed = w.state.bandwidth;
  options.hac.lagUsed = w.state.neweyWestLagUsed;
}

const IntVector* usedPositionsOf(const Prepared& w, const IntVector* positions) {
  return hasPositions(positions) ? &w.usedPositions : nullptr;
}

// B and D of the one-sided recolouring, Y := B Y B' + D: B = (I - sum of the
// VAR matrices)^-1 and D the VAR's own one-sided sum of the window from the
// residual cross product, which the strict residual sum lacks.
bool oneSidedRecolorTerms(DblMatrix& b, DblMatrix& d, const SymmMatrix& sigma, DblMatrix& lagRows, int32_t k,
                          int32_t window) {
  if (lagRows.rows == 0) {
    // White noise: B = I, and D is the lag-0 term when the window has it.
    b.fill(0.0);
    for (int32_t i = 0; i < k; ++i) b.at(i, i) = 1.0;
    d.fill(0.0);
    if (window == kLRCovLower || window == kLRCovUpper) d.setFromSymm(sigma);
    return true;
  }
  DblMatrix gamma;
  gamma.allocate(lagRows.rows, k);
  if (gamma.cols != k) return false;
  if (!varAutocovariances(gamma, sigma, lagRows, 0, -1.0, 1.0, nullptr, nullptr)) return false;
  return varLongRunSum(d, b, gamma, sigma, lagRows, -1.0, 1.0, window);
}

}  // namespace

LongRunCovOptions::LongRunCovOptions() : bandwidthUsed(NA) {}

DblMatrix whiteningRegression(int32_t p, const ColumnList& data, const IntVector* idx, int32_t flags,
                              const DblVector* rowWeights, const IntVector* positions, ColumnList& residuals) {
  const int32_t k = data.count;
  const int32_t c = (flags & kWhitenConstant) != 0 ? 1 : 0;
  DblMatrix a;
  if (threadErrorPending()) return a;
  a.allocate(c + p * k, k);
  if (a.rows != c + p * k) return DblMatrix();
  if (a.rows == 0) {
    // Neither a constant nor lags: the residuals are the data.
    (void)prewhiteningRegression(a, nullptr, nullptr, residuals, nullptr, data, idx, flags, nullptr, nullptr,
                                 positions, NA);
    return a;
  }
  const int32_t info = prewhiteningRegression(a, nullptr, nullptr, residuals, nullptr, data, idx, flags,
                                              rowWeights, idx, positions, NA);
  if (info != 0) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNearSingular, vstring(), "in whitening regression");
    return DblMatrix();
  }
  return a;
}

void longRunCovarianceSymmetric(SymmMatrix& out, LongRunCovOptions& options, const ColumnList& data,
                                const IntVector* idx, const DblVector* rowWeights, const IntVector* positions) {
  if (threadErrorPending()) return;
  const int32_t k = data.count;
  Prepared w;
  prepare(w, options, data, idx, rowWeights, positions);
  if (threadErrorPending()) {
    if (w.written) out.fill(NA);
    return;
  }
  if (w.whitened) {
    longRunCovarianceSymm(out, w.residuals.list, &w.used, w.weights, usedPositionsOf(w, positions), nullptr,
                          nullptr, 1.0, 0.0);
    // A singular recolouring leaves its error set and out all NA.
    if (recolorLongRunCovariance(out, out, w.coefficients, w.flags) != 0) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kNearSingular);
      out.fill(NA);
      writeResults(w, options);
      return;
    }
  } else {
    longRunCovarianceSymm(out, data, idx, w.weights, positions, rowWeights, idx, 1.0, 0.0);
  }
  out.scale(scaleOf(w, options, k));
  writeResults(w, options);
}

void longRunCovarianceOneSided(DblMatrix& out, LongRunCovOptions& options, int32_t window, const ColumnList& data,
                               const IntVector* idx, const DblVector* rowWeights, const IntVector* positions) {
  if (threadErrorPending()) return;
  const int32_t k = data.count;
  Prepared w;
  prepare(w, options, data, idx, rowWeights, positions);
  if (threadErrorPending()) {
    if (w.written) out.fill(NA);
    return;
  }
  if (!w.whitened) {
    longRunCovarianceMatrix(out, data, idx, w.weights, window, nullptr, 0, positions, rowWeights, idx, 1.0, 0.0);
    out.scale(scaleOf(w, options, k));
    writeResults(w, options);
    return;
  }
  SymmMatrix sigma;
  sigma.allocate(k);
  DblMatrix b;
  b.allocate(k, k);
  DblMatrix d;
  d.allocate(k, k);
  if (sigma.order != k || b.cols != k || d.cols != k) return;
  crossProductSymmColumns(sigma, w.residuals.list, &w.used, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
  const int32_t c = (w.flags & kWhitenConstant) != 0 ? 1 : 0;
  DblMatrix lagRows;
  if (w.lags > 0) lagRows = w.coefficients.rowRange(IndexRange(c, w.coefficients.rows - 1));
  if (!oneSidedRecolorTerms(b, d, sigma, lagRows, k, window)) {
    // A VAR without finite autocovariances (or a singular I - sum A_j) has
    // no one-sided sum.
    if (!threadErrorPending()) threadErrorSet(errorcode::kNearSingular);
    out.fill(NA);
    writeResults(w, options);
    return;
  }
  // The residuals' own sum is always strict: lag 0 comes with D.
  const int32_t strict = window == kLRCovLower || window == kLRCovStrictLower ? kLRCovStrictLower : kLRCovStrictUpper;
  longRunCovarianceMatrix(out, w.residuals.list, &w.used, w.weights, strict, nullptr, 0, usedPositionsOf(w, positions),
                          nullptr, nullptr, 1.0, 0.0);
  out.premultiplyByMatrix(b, 1.0);
  out.postmultiplyByTransposed(b, 1.0);
  out.add(d);
  out.scale(scaleOf(w, options, k));
  writeResults(w, options);
}

}  // namespace tamrix
