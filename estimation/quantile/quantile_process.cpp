/*
 * Estimates a quantile regression at several quantiles, forms the joint covariance of all their
 * coefficients, and builds Wald tests and a results table on top. runQuantileProcess solves the
 * quantiles in the given order, each starting from the previous solution, and then fills the
 * covariance by the chosen method. Coefficients are stacked quantile by quantile, and the
 * covariance is one packed lower triangle in that same order; the restriction matrices depend on
 * this layout. Errors travel through the thread's pending error, which most steps test on entry,
 * so the boolean results report that state.
 */
#include "estimation/quantile/quantile_process.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "estimation/dialogs/quantile_reg_options.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/estimate_blocks.h"
#include "estimation/equation/linear_specification.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/quantile/l1_simplex.h"
#include "estimation/quantile/quantile_bootstrap.h"
#include "estimation/quantile/quantile_estimation.h"
#include "estimation/quantile/quantile_fit.h"
#include "estimation/quantile/quantile_inference.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/status_message.h"
#include "output/table/cell_slot.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {

namespace {

std::string processNumberText(double value, const char* format) {
  return std::string(formatWithDisplayFormat(value, format).text());
}

// Position of (i, j) in a lower triangle packed by columns; the swap lets callers pass either
// triangle. For n = 3, (2, 1) gives 1*3 + 2 - 1 = 4. The arithmetic is done in size_t because n is
// k times the number of quantiles and its square can outgrow 32 bits.
size_t packedIndex(int32_t i, int32_t j, int32_t n) {
  if (i < j) std::swap(i, j);
  return static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i) -
         static_cast<size_t>(j) * static_cast<size_t>(j + 1) / 2;
}

size_t packedSize(int32_t n) { return static_cast<size_t>(n) * static_cast<size_t>(n + 1) / 2; }

void fillProcessNA(std::vector<double>& v) { std::fill(v.begin(), v.end(), NA); }

std::string tauDetail(double tau) { return "(tau=" + processNumberText(tau, "g.5") + ")"; }

void putCell(DenseTable& table, int32_t c, int32_t r, const std::string& s,
             int32_t justification = blockformat::kLeft) {
  table.isValidCell(c, r, false);
  table.setText(c, r, vstring(s.c_str()), static_cast<uint32_t>(justification));
}

void putNumberCell(DenseTable& table, int32_t c, int32_t r, double x, double format) {
  table.isValidCell(c, r, false);
  table.setNumberJustified(c, r, x, format, blockformat::kRight);
}

void processRule(DenseTable& table, int32_t& counter) {
  table.isValidCell(0, counter, false);
  table.showRow(counter);
  ++counter;
}

// A function-local static holds the hook, null until one is installed. Returning a reference lets
// the same function serve both reading and replacing it.
QuantileProcessGraphBuilder& processGraphBuilder() {
  static QuantileProcessGraphBuilder builder = nullptr;
  return builder;
}

}  // namespace

bool quantileProcessEstimates(EqHandler& handler, QuantileProcessResult& out, const std::vector<double>& start,
                              const std::vector<double>& quantiles) {
  if (threadErrorPending()) return false;
  Equation& equation = handler.equation();
  // A specification can be linear and still carry ARMA terms, so the check reports them separately
  // and they are refused with their own error.
  int32_t arma = 0;
  if (!requireLinearSpecification(equation, "quantile regression: specification", &arma)) return false;
  if (arma != 0) {
    threadErrorSet(errorcode::kArmaNotAllowedHere);
    return false;
  }
  QuantileRegOptions options;
  options.initForEquation(equation);
  if (threadErrorPending() || options.validate(true) == 0) return false;
  // The defaults are applied before the iteration limit is read from the estimation globals below.
  equation.applyIterationDefaults();
  QuantileEquationData prepared;
  if (!prepareQuantileData(handler, options, prepared)) return false;
  runQuantileProcess(out, start, quantiles, prepared.data, options, estimationGlobals().maxIterations, false);
  // runQuantileProcess returns nothing, so success is judged by whether it left an error pending.
  return !threadErrorPending();
}

void runQuantileProcess(QuantileProcessResult& out, const std::vector<double>& start,
                        const std::vector<double>& quantiles, const QuantileData& data,
                        const QuantileRegOptions& options, int32_t maxIterations, bool trace) {
  const int32_t k = data.coefficientCount();
  const auto q = static_cast<int32_t>(quantiles.size());
  // The result gets its full shape, filled with NA, before the first error check, so a caller sees
  // correctly sized arrays even after a failure. With k = 3, coefficient 1 at quantile 2 sits at
  // 2*3 + 1 = 7.
  out.k = k;
  out.quantiles = quantiles;
  out.coefficients.assign(static_cast<size_t>(k) * static_cast<size_t>(q), NA);
  out.covariance.assign(packedSize(k * q), NA);
  if (threadErrorPending()) return;
  QuantileFitArray fits(static_cast<size_t>(q));
  for (int32_t i = 0; i < q; ++i) {
    fits[static_cast<size_t>(i)].resize(k);
    fits[static_cast<size_t>(i)].tau = quantiles[static_cast<size_t>(i)];
  }
  // Only the first quantile takes the caller's start; later ones inherit from their predecessor. A
  // start vector shorter than k leaves the remaining coefficients as resize set them.
  if (q > 0)
    for (int32_t j = 0; j < k && static_cast<size_t>(j) < start.size(); ++j)
      fits[0].coefficients[static_cast<size_t>(j)] = start[static_cast<size_t>(j)];
  estimateQuantileProcess(fits, data, options, maxIterations, trace);
  ui::clearStatusText();
  quantileProcessCovariance(out, fits, data, options, maxIterations, trace);
}

void estimateQuantileProcess(QuantileFitArray& fits, const QuantileData& data, const QuantileRegOptions& options,
                             int32_t maxIterations, bool trace) {
  // One residual vector serves all quantiles and is overwritten by each; nothing after the loop
  // needs it.
  std::vector<double> residuals;
  for (size_t i = 0; i < fits.size(); ++i) {
    QuantileFit& fit = fits[i];
    // A neighbouring quantile's solution is usually a close start, so passing the quantiles in
    // sorted order saves iterations.
    if (i > 0) fit.coefficients = fits[i - 1].coefficients;
    // A failed predecessor may have left NA coefficients, which would make a useless start; they
    // become 0.
    for (double& b : fit.coefficients)
      if (isNA(b)) b = 0.0;
    // The bandwidth rules are functions of the quantile: each fit takes the
    // bandwidth at its own tau, as the single-quantile estimate at that tau
    // does.
    QuantileRegOptions atTau = options;
    // The options store the quantile as text, and 17 significant digits are enough for a double to
    // survive the round trip. Fewer could shift the bandwidth away from the one for the exact tau.
    atTau.quantileText = processNumberText(fit.tau, "g.17");
    const QuantileInferenceChoices choices = inferenceChoices(atTau, static_cast<double>(data.sampleIndex.size()));
    estimateQuantileFit(fit, residuals, data, choices, maxIterations, trace);
    // The error code has to be read before it is cleared below. On a user break the loop ends and
    // a pending error stays, so quantileProcessCovariance returns at once and leaves the results
    // NA.
    const bool broken = currentThreadErrorCode() == 1 || fit.status == kL1UserBreak;
    // One failed quantile does not stop the others.
    if (!broken) threadErrorClear();
    if (broken) break;
  }
}

void quantileProcessCovariance(QuantileProcessResult& out, QuantileFitArray& fits, const QuantileData& data,
                               const QuantileRegOptions& options, int32_t maxIterations, bool trace) {
  if (threadErrorPending()) return;
  const int32_t k = data.coefficientCount();
  for (size_t q = 0; q < fits.size(); ++q) {
    const QuantileFit& fit = fits[q];
    // The coefficients are copied before the status is judged, so those of the failing quantile
    // and of the ones before it still reach the caller, while later ones stay NA.
    for (int32_t j = 0; j < k; ++j)
      out.coefficients[q * static_cast<size_t>(k) + static_cast<size_t>(j)] = fit.coefficients[static_cast<size_t>(j)];
    // Errors of single quantiles were cleared during the loop; this is where a failed fit becomes
    // an error again, naming the first quantile concerned. A joint covariance needs every fit.
    if (fit.status < 1) {
      threadErrorSetWithTexts(errorcode::kInvalidEstimates, vstring(""),
                              vstring(("for specification " + tauDetail(fit.tau)).c_str()));
      fillProcessNA(out.covariance);
      return;
    }
  }
  switch (options.covarianceMethod) {
    case QuantileRegOptions::kIid: iidProcessCovariance(out.covariance, fits, data); break;
    case QuantileRegOptions::kSandwich:
      if (trace) showStatusMessage(vstring("Computing sandwich estimator of coefficient covariance..."));
      sandwichProcessCovariance(out.covariance, fits, data);
      break;
    case QuantileRegOptions::kBootstrap: {
      if (trace) showStatusMessage(vstring("Bootstrapping coefficient covariances..."));
      // The options are constant here, so a missing seed is filled in a copy and the caller's
      // options keep their empty seed.
      QuantileRegOptions seeded = options;
      seeded.bootstrap.seed.fillIfMissing();
      const QuantileBootstrapSettings settings =
          bootstrapSettings(seeded, static_cast<int32_t>(data.sampleIndex.size()), k);
      (void)bootstrapProcessCovariance(out.covariance, fits, data, settings, seeded.bootstrap.seed, nullptr,
                                       maxIterations);
      break;
    }
    default: threadErrorSet(errorcode::kInternal); break;
  }
  // A method may have filled some blocks before it failed; wiping everything prevents a partly
  // valid matrix from being used.
  if (threadErrorPending()) fillProcessNA(out.covariance);
}

void iidProcessCovariance(std::vector<double>& covOut, const QuantileFitArray& fits, const QuantileData& data) {
  const int32_t k = data.coefficientCount();
  const auto q = static_cast<int32_t>(fits.size());
  covOut.assign(packedSize(k * q), NA);
  if (threadErrorPending()) return;
  // The inverse of X'WX is the same for all pairs of quantiles, so it is computed once and each
  // block is only a scaled copy of it.
  std::vector<double> s = quantileCrossProduct(data, nullptr);
  SymmMatrix m = SymmMatrix::overData(s.data(), k);
  if (m.choleskyFactor(0, false, kQrPivotTolerance) != 0) {
    // As for the single-quantile covariance: a singular cross product is an
    // error, not a covariance of NA that later steps would carry on with.
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(""),
                            vstring("in computation of coefficient covariance matrix"));
    return;
  }
  m.invertFromCholesky();
  for (int32_t a = 0; a < q; ++a) {
    for (int32_t b = 0; b <= a; ++b) {
      const QuantileFit& fa = fits[static_cast<size_t>(a)];
      const QuantileFit& fb = fits[static_cast<size_t>(b)];
      // With tau 0.25 and 0.75 and sparsities 2 and 3 this is 6 * (0.25 - 0.1875) = 0.375. For a =
      // b it reduces to tau(1-tau) s^2, the single-quantile factor.
      const double omega = fa.sparsity * fb.sparsity * (std::min(fa.tau, fb.tau) - fa.tau * fb.tau);
      for (int32_t i = 0; i < k; ++i)
        for (int32_t j = 0; j < k; ++j) {
          const int32_t row = a * k + i;
          const int32_t col = b * k + j;
          // Occurs only within diagonal blocks, where the mirrored pair writes the same packed
          // entry. In the blocks with b < a each row number exceeds each column number.
          if (row < col) continue;
          covOut[packedIndex(row, col, k * q)] = omega * s[packedIndex(i, j, k)];
        }
    }
  }
}

void sandwichProcessCovariance(std::vector<double>& covOut, const QuantileFitArray& fits, const QuantileData& data) {
  const int32_t k = data.coefficientCount();
  const auto q = static_cast<int32_t>(fits.size());
  covOut.assign(packedSize(k * q), NA);
  if (threadErrorPending()) return;
  // All fits are checked before any block is formed, so a missing or unusable bread leaves the
  // whole covariance NA. The first offender is reported, with a separate message when its
  // bandwidth was the cause.
  for (const QuantileFit& fit : fits) {
    if ((fit.flags & kQrNoSandwichMask) == 0 && fit.sandwich != nullptr) continue;
    if ((fit.flags & kQrSandwichBandwidth) != 0) {
      threadErrorSetWithTexts(
          errorcode::kInvalidValueFor, vstring(""),
          vstring(("bandwidth in sandwich covariance estimation for " + tauDetail(fit.tau)).c_str()));
    } else {
      threadErrorSetWithTexts(errorcode::kErrorIn, vstring(""),
                              vstring(("sandwich covariance estimation for " + tauDetail(fit.tau)).c_str()));
    }
    return;
  }
  // The middle matrix X'WX is common to all blocks. Diagonal blocks are symmetric and stay packed;
  // off-diagonal ones have a different bread on each side and are not symmetric, so they need the
  // full square copy.
  const std::vector<double> j = quantileCrossProduct(data, nullptr);
  std::vector<double> dense(static_cast<size_t>(k) * static_cast<size_t>(k));
  for (int32_t c = 0; c < k; ++c)
    for (int32_t r = 0; r < k; ++r) dense[static_cast<size_t>(r + c * k)] = j[packedIndex(r, c, k)];
  const int32_t n = k * q;
  for (int32_t a = 0; a < q; ++a) {
    const QuantileFit& fa = fits[static_cast<size_t>(a)];
    // processDiagonalBlock overwrites its input, so each quantile starts from a fresh copy of the
    // middle matrix. The same holds for cross below.
    std::vector<double> block = j;
    processDiagonalBlock(block, *fa.sandwich, fa.tau);
    for (int32_t c = 0; c < k; ++c)
      for (int32_t r = c; r < k; ++r)
        covOut[packedIndex(a * k + r, a * k + c, n)] = block[packedIndex(r, c, k)];
    // Only blocks below the diagonal are computed; those above are their transposes, which packed
    // storage does not keep.
    for (int32_t b = 0; b < a; ++b) {
      const QuantileFit& fb = fits[static_cast<size_t>(b)];
      std::vector<double> cross = dense;
      processOffDiagonalBlock(cross, *fa.sandwich, *fb.sandwich, fa.tau, fb.tau);
      // All k*k entries are stored because the block lies entirely below the diagonal: with k = 3,
      // a = 1 and b = 0 it covers rows 3 to 5 and columns 0 to 2.
      for (int32_t c = 0; c < k; ++c)
        for (int32_t r = 0; r < k; ++r)
          covOut[packedIndex(a * k + r, b * k + c, n)] = cross[static_cast<size_t>(r + c * k)];
    }
  }
}

// Each row subtracts the next quantile from the current one: m = 3 gives (1, -1, 0) and (0, 1,
// -1). Equality of all quantiles follows from these m - 1 independent rows; with fewer than two
// quantiles there are no rows.
RestrictionMatrix adjacentDifferenceMatrix(int32_t m) {
  RestrictionMatrix d{std::max(m - 1, 0), m, {}};
  d.values.assign(static_cast<size_t>(d.rows) * static_cast<size_t>(m), 0.0);
  for (int32_t i = 0; i < d.rows; ++i) {
    d.at(i, i) = 1.0;
    d.at(i, i + 1) = -1.0;
  }
  return d;
}

// The identity without row c, so the intercept drops out. For k = 3 and c = 1 the two rows pick
// coefficients 0 and 2.
RestrictionMatrix slopeSelectionMatrix(int32_t k, int32_t c) {
  RestrictionMatrix e{std::max(k - 1, 0), k, {}};
  e.values.assign(static_cast<size_t>(e.rows) * static_cast<size_t>(k), 0.0);
  for (int32_t r = 0; r < e.rows; ++r) e.at(r, r < c ? r : r + 1) = 1.0;
  return e;
}

// Entry (i, j) of a scales a whole copy of b placed at row i * b.rows and column j * b.cols.
// Blocks for zero entries are skipped because the result already starts at 0.
RestrictionMatrix kroneckerProduct(const RestrictionMatrix& a, const RestrictionMatrix& b) {
  RestrictionMatrix out{a.rows * b.rows, a.cols * b.cols, {}};
  out.values.assign(static_cast<size_t>(out.rows) * static_cast<size_t>(out.cols), 0.0);
  for (int32_t i = 0; i < a.rows; ++i)
    for (int32_t j = 0; j < a.cols; ++j) {
      const double x = a.at(i, j);
      if (x == 0.0) continue;
      for (int32_t p = 0; p < b.rows; ++p)
        for (int32_t q = 0; q < b.cols; ++q) out.at(i * b.rows + p, j * b.cols + q) = x * b.at(p, q);
    }
  return out;
}

// The quantile matrix must be the left factor, because the coefficients are stacked with the
// quantile as the outer index. Three quantiles and three coefficients give 2 * 2 = 4 restrictions
// on 9 coefficients.
RestrictionMatrix slopeEqualityRestrictions(int32_t m, int32_t k, int32_t c) {
  return kroneckerProduct(adjacentDifferenceMatrix(m), slopeSelectionMatrix(k, c));
}

// Each row states that a pair of quantiles equally far from the middle adds up to twice the middle
// one: m = 5 gives (1, 0, -2, 0, 1) and (0, 1, -2, 1, 0). This pairs by position, so the quantiles
// must be odd in number, sorted and symmetric around 0.5; the values are not checked here.
RestrictionMatrix symmetryContrastMatrix(int32_t m) {
  const int32_t n = (m - 1) / 2;
  RestrictionMatrix a{n, m, {}};
  a.values.assign(static_cast<size_t>(n) * static_cast<size_t>(std::max(m, 0)), 0.0);
  for (int32_t i = 0; i < n; ++i) {
    a.at(i, i) += 1.0;
    a.at(i, m - 1 - i) += 1.0;
    a.at(i, n) += -2.0;
  }
  return a;
}

// A negative c selects all coefficients through the identity; otherwise the single row picks
// coefficient c.
RestrictionMatrix coefficientSelectionMatrix(int32_t k, int32_t c) {
  if (c < 0) {
    RestrictionMatrix e{k, k, {}};
    e.values.assign(static_cast<size_t>(k) * static_cast<size_t>(k), 0.0);
    for (int32_t i = 0; i < k; ++i) e.at(i, i) = 1.0;
    return e;
  }
  RestrictionMatrix e{1, k, {}};
  e.values.assign(static_cast<size_t>(k), 0.0);
  e.at(0, c) = 1.0;
  return e;
}

// With five quantiles and three coefficients this gives 2 * 3 = 6 restrictions, or 2 when a single
// coefficient is selected.
RestrictionMatrix symmetryRestrictions(int32_t m, int32_t k, int32_t c) {
  return kroneckerProduct(symmetryContrastMatrix(m), coefficientSelectionMatrix(k, c));
}

// Computes (Rb)' (R V R')^-1 (Rb) and its chi-square probability with one degree of freedom per
// row of R. A single restriction with value 3 and variance 4 gives 9 / 4 = 2.25 and a probability
// of about 0.13. The restricted values and their covariance stay in the result for display.
void quantileWaldTest(QuantileWaldResult& out, const RestrictionMatrix& r, const std::vector<double>& b,
                      const std::vector<double>& v) {
  out.statistic = NA;
  out.probability = NA;
  if (threadErrorPending()) return;
  const int32_t p = r.rows;
  const int32_t n = r.cols;
  out.values.assign(static_cast<size_t>(p), 0.0);
  for (int32_t i = 0; i < p; ++i)
    for (int32_t j = 0; j < n; ++j) out.values[static_cast<size_t>(i)] += r.at(i, j) * b[static_cast<size_t>(j)];
  // R V row after row (R's zeros skipped), which read by columns is V R';
  // then R (V R').
  std::vector<double> rv(static_cast<size_t>(p) * static_cast<size_t>(n), 0.0);
  for (int32_t i = 0; i < p; ++i)
    for (int32_t l = 0; l < n; ++l) {
      const double x = r.at(i, l);
      if (x == 0.0) continue;
      for (int32_t j = 0; j < n; ++j)
        rv[static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(j)] +=
            x * v[packedIndex(l, j, n)];
    }
  std::vector<double> rvr(static_cast<size_t>(p) * static_cast<size_t>(p));
  multiplyDense(rvr.data(), r.values.data(), false, rv.data(), false, p, n, p);
  out.covariance.assign(packedSize(p), 0.0);
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = j; i < p; ++i)
      out.covariance[packedIndex(i, j, p)] =
          rvr[static_cast<size_t>(j) * static_cast<size_t>(p) + static_cast<size_t>(i)];
  // The factorization overwrites its matrix, so it works on a copy and out.covariance keeps R V
  // R'.
  std::vector<double> factor = out.covariance;
  SymmMatrix f = SymmMatrix::overData(factor.data(), p);
  // The NA test comes first so that the factorization never runs on missing values.
  if (std::any_of(factor.begin(), factor.end(), [](double x) { return isNA(x); }) ||
      f.choleskyFactor(0, false, kQrPivotTolerance) != 0) {
    // A covariance that is singular or NA makes the test unavailable, not failed: the statistic
    // stays NA and no error remains. Nothing older is lost, because the function returns early
    // when an error is pending on entry.
    threadErrorClear();
    return;
  }
  std::vector<double> z = out.values;
  DblVector zv = DblVector::overData(z.data(), p);
  // Solves in place, so z turns from Rb into (R V R')^-1 Rb, and the inner product below completes
  // the quadratic form without an explicit inverse.
  SymmMatrix::solveCholeskyVector(zv, f);
  double w = 0.0;
  for (int32_t i = 0; i < p; ++i) w += out.values[static_cast<size_t>(i)] * z[static_cast<size_t>(i)];
  out.statistic = w;
  out.probability = chiSquareUpperTail(w, p);
}

bool quantileSlopeEqualityWald(EqHandler& handler, QuantileWaldResult& out, QuantileProcessResult& process,
                               const std::vector<double>& quantiles, const std::vector<double>& start) {
  out = QuantileWaldResult();
  out.statistic = out.probability = NA;
  if (threadErrorPending()) return false;
  // The intercept position and the coefficient count are read from the handler only after this
  // preparation has succeeded.
  if (!handler.prepareEstimation()) return false;
  out.constantIndex = handler.constantCoefIndex();
  const int32_t k = handler.coefficientCount();
  if (out.constantIndex < 0) {
    threadErrorSetWithTexts(errorcode::kTestRequires, vstring(""), vstring("explicit intercept"));
    return false;
  }
  // With the intercept alone there is no slope to compare, and the restriction matrix would have
  // no rows.
  if (k < 2) {
    threadErrorSetWithTexts(errorcode::kTestRequires, vstring(""),
                            vstring("explicit intercept and additional regressors"));
    return false;
  }
  if (!quantileProcessEstimates(handler, process, start, quantiles)) return false;
  const RestrictionMatrix r =
      slopeEqualityRestrictions(static_cast<int32_t>(quantiles.size()), process.k, out.constantIndex);
  quantileWaldTest(out, r, process.coefficients, process.covariance);
  // True means that no error is pending; the statistic can still be NA when the restricted
  // covariance could not be factored.
  return !threadErrorPending();
}

bool symmetricQuantilesWald(EqHandler& handler, QuantileWaldResult& out, QuantileProcessResult& process,
                            const std::vector<double>& quantiles, const std::vector<double>& start,
                            bool interceptOnly) {
  out = QuantileWaldResult();
  out.statistic = out.probability = NA;
  if (threadErrorPending()) return false;
  if (!handler.prepareEstimation()) return false;
  // -1 asks symmetryRestrictions for all coefficients; only the intercept-only variant needs an
  // intercept to exist.
  out.constantIndex = -1;
  if (interceptOnly) {
    out.constantIndex = handler.constantCoefIndex();
    if (out.constantIndex < 0) {
      threadErrorSetWithTexts(errorcode::kTestRequires, vstring(""), vstring("explicit intercept"));
      return false;
    }
  }
  if (!quantileProcessEstimates(handler, process, start, quantiles)) return false;
  const RestrictionMatrix r =
      symmetryRestrictions(static_cast<int32_t>(quantiles.size()), process.k, out.constantIndex);
  quantileWaldTest(out, r, process.coefficients, process.covariance);
  return !threadErrorPending();
}

DenseTable* quantileProcessTable(const QuantileProcessResult& process, const Equation& equation,
                                 const std::vector<std::string>& names) {
  if (threadErrorPending()) return nullptr;
  const int32_t k = process.k;
  const auto q = static_cast<int32_t>(process.quantiles.size());
  auto table = std::make_unique<DenseTable>();
  // The size is an estimate from above, one row per coefficient and quantile plus 15 for titles,
  // specification text and rules; rows left over are hidden at the end.
  table->constructSized(6, q * k + 15, 90, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 160);
  int32_t counter = 0;
  putCell(*table, 0, counter++, "Quantile Process Estimates");
  putCell(*table, 0, counter++,
          "Equation: " + (equation.hasName() ? std::string(equation.name()) : std::string("Untitled")));
  appendWrappedText(*table, counter, vstring(("Specification: " + equation.specificationText()).c_str()));
  processRule(*table, counter);
  putCell(*table, 1, counter, "Quantile ", blockformat::kRight);
  putCell(*table, 2, counter, "Coefficient", blockformat::kRight);
  putCell(*table, 3, counter, "Std. Error", blockformat::kRight);
  putCell(*table, 4, counter, "t-Statistic", blockformat::kRight);
  putCell(*table, 5, counter, "Prob. ", blockformat::kRight);
  ++counter;
  processRule(*table, counter);
  const EqEstimates* results = equation.estimates();
  // The degrees of freedom come from the equation's stored estimates, not from the process;
  // without estimates they are NA.
  const double df = results != nullptr ? results->statistics().getValue(summarystat::kObservations) -
                                             results->statistics().getValue(summarystat::kCoefficientCount)
                                       : NA;
  const int32_t n = k * q;
  // Rows are grouped by coefficient while storage is grouped by quantile, hence the index t * k +
  // c.
  for (int32_t c = 0; c < k; ++c) {
    if (c > 0) (void)table->setRangeBorders(0, counter, 5, counter, cellformat::kTopBorder, 0, false);
    // The counter does not advance here, so the name shares its row with the first quantile and
    // the other rows of the group have no label.
    putCell(*table, 0, counter,
            static_cast<size_t>(c) < names.size() ? names[static_cast<size_t>(c)] : std::string());
    for (int32_t t = 0; t < q; ++t, ++counter) {
      const double b = process.coefficients[static_cast<size_t>(t * k + c)];
      const double v = process.covariance[packedIndex(t * k + c, t * k + c, n)];
      // A missing or negative variance shows as an NA standard error instead of reaching the
      // square root.
      const double se = isNA(v) || v < 0.0 ? NA : std::sqrt(v);
      // studentTTestProbability hands the t-statistic back through z, so it must run before z is
      // written to the table.
      double z = NA;
      const double p = studentTTestProbability(b, se, df, z, 0);
      putNumberCell(*table, 1, counter, process.quantiles[static_cast<size_t>(t)], 6.3);
      putNumberCell(*table, 2, counter, b, -9.0);
      putNumberCell(*table, 3, counter, se, -9.0);
      putNumberCell(*table, 4, counter, z, -9.0);
      putNumberCell(*table, 5, counter, p, 6.4);
    }
  }
  processRule(*table, counter);
  if (counter < table->rows()) table->hideRowsFrom(counter);
  // On a pending error the unique pointer frees the table; otherwise ownership passes to the
  // caller.
  return threadErrorPending() ? nullptr : table.release();
}

// Returns the previous builder, so a caller can put it back later; passing null removes the hook.
QuantileProcessGraphBuilder installQuantileProcessGraphBuilder(QuantileProcessGraphBuilder builder) {
  return std::exchange(processGraphBuilder(), builder);
}

viewObject* quantileProcessGraph(const QuantileProcessGraphRequest& request) {
  if (threadErrorPending()) return nullptr;
  // Without an installed builder the request ends in an error, not in a silent null.
  if (processGraphBuilder() == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return processGraphBuilder()(request);
}

}  // namespace tamrix
