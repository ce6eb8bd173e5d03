/*
 * Draws bootstrap replications of quantile regression coefficients and turns them into
 * covariances, for one fit or jointly for several quantiles. The two covariance functions fill a
 * ReplicationRows matrix with NA, create a generator from the seed and let runMethod write a block
 * of columns by one of four methods. The residual and pairs methods solve a whole fit per
 * replication; the two MCMB methods share mcmbChain, which updates one coefficient at a time and
 * starts each replication from the one before. replicationMoments then uses the rows without NA.
 * Replication loops stop on a pending thread error.
 */
#include "estimation/quantile/quantile_bootstrap.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/matrix/matrix.h"
#include "estimation/dialogs/quantile_reg_options.h"
#include "estimation/dialogs/random_seed_option.h"
#include "estimation/handlers/store_matrix.h"
#include "estimation/quantile/l1_simplex.h"
#include "estimation/quantile/quantile_fit.h"
#include "estimation/quantile/quantile_inference.h"
#include "kernels/blas/blas.h"
#include "matrix/ordering/ranking.h"
#include "matrix/views/symm_matrix.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/progress_report.h"
#include "runtime/random/random_generator.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/resample/resample_draws.h"

namespace tamrix {

namespace {


void fillNA(std::vector<double>& v) { std::fill(v.begin(), v.end(), NA); }

// The sample rows gathered at positions 0 .. n-1, times sqrt(w) with
// weights: y, the regressors by columns and the fit's residuals.
struct GatheredRows {
  std::vector<double> y;
  std::vector<double> x;
  std::vector<double> residuals;
  int32_t n = 0;
  int32_t k = 0;
  // Columns lie one after another: with n = 100, row 3 of regressor 2 sits at 2 * 100 + 3 = 203.
  double at(int32_t i, int32_t j) const { return x[static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i)]; }
};

// Rows are numbered by position here, while data and residuals are indexed by observation number;
// position i stands for observation sampleIndex[i].
GatheredRows gatherRows(const QuantileData& data, const std::vector<double>& residuals) {
  GatheredRows rows;
  gatherQuantileData(rows.y, rows.x, data.y, data.x, data.weights, data.sampleIndex);
  rows.n = static_cast<int32_t>(data.sampleIndex.size());
  rows.k = data.coefficientCount();
  rows.residuals.reserve(data.sampleIndex.size());
  // An observation beyond the end of the residuals gets NA. mcmbABootstrap passes an empty vector
  // and fills in its own residuals afterwards.
  for (const int32_t t : data.sampleIndex)
    rows.residuals.push_back(static_cast<size_t>(t) < residuals.size() ? residuals[static_cast<size_t>(t)] : NA);
  return rows;
}

void showReplication(int32_t i, int32_t total, ProgressClock& clock) {
  reportProgress(i, total, clock, "Bootstrap replication: ", "", false);
}

// The MCMB chain over rows already gathered (positions 0 .. n-1).
void mcmbChain(ReplicationRows& out, int32_t offset, const GatheredRows& rows, std::vector<double> beta, double tau,
               RndGen& generator) {
  // beta is the chain's own copy and moves on with it, so the replications depend on each other
  // and on their order. Rows not reached after an error keep what the caller put there.
  const int32_t n = rows.n;
  const int32_t k = rows.k;
  // The slope of the check function at each residual: for tau = 0.25 it is 0.25 above zero, -0.75
  // below and 0 at an exact fit. It stays fixed through the chain.
  std::vector<double> psi(static_cast<size_t>(n), 0.0);
  for (int32_t i = 0; i < n; ++i) {
    const double r = rows.residuals[static_cast<size_t>(i)];
    psi[static_cast<size_t>(i)] = r > 0.0 ? tau : r < 0.0 ? tau - 1.0 : 0.0;
  }
  // a[j] is the largest value the score of coefficient j can take, reached as b_j goes to minus
  // infinity and each residual takes the sign of its x_ij. With tau = 0.5 and x = 2, -1 it is 1 +
  // 0.5 = 1.5.
  std::vector<double> a(static_cast<size_t>(k), 0.0);
  std::vector<double> zbar(static_cast<size_t>(k), 0.0);
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      const double v = rows.at(i, j);
      a[static_cast<size_t>(j)] += v > 0.0 ? tau * v : (tau - 1.0) * v;
      zbar[static_cast<size_t>(j)] += psi[static_cast<size_t>(i)] * v;
    }
    // This mean is taken off each drawn score below, so that the resampled sum is centred on zero
    // even when the fit's own scores do not add up to zero.
    zbar[static_cast<size_t>(j)] /= n;
  }
  std::vector<int32_t> draws(static_cast<size_t>(n) * static_cast<size_t>(k));
  std::vector<double> partial(static_cast<size_t>(n));
  std::vector<double> ratio(static_cast<size_t>(n));
  std::vector<double> weight(static_cast<size_t>(n));
  std::vector<int32_t> order(static_cast<size_t>(n));
  ProgressClock clock;
  for (int32_t r = 0; r < out.rows && !threadErrorPending(); ++r) {
    showReplication(r, out.rows, clock);
    drawIntegers(draws, n - 1, generator, kKeepSeed);
    double* row = out.row(r) + offset;
    // The sweep: coefficient j from the new values of those before it and
    // the chain's values of those after it.
    std::vector<double> current = beta;
    // partial holds x_i'b without the term of the coefficient being updated, so it starts without
    // coefficient 0.
    for (int32_t i = 0; i < n; ++i) {
      double p = 0.0;
      for (int32_t l = 1; l < k; ++l) p += rows.at(i, l) * current[static_cast<size_t>(l)];
      partial[static_cast<size_t>(i)] = p;
    }
    for (int32_t j = 0; j < k; ++j) {
      // Moving on to j puts the new value of j - 1 in and takes the old value of j out. With k =
      // 3, partial at j = 1 is x_0 b_0 + x_2 b_2.
      if (j > 0) {
        for (int32_t i = 0; i < n; ++i)
          partial[static_cast<size_t>(i)] +=
              rows.at(i, j - 1) * current[static_cast<size_t>(j - 1)] - rows.at(i, j) * current[static_cast<size_t>(j)];
      }
      const int32_t* block = draws.data() + static_cast<size_t>(j) * static_cast<size_t>(n);
      double s = 0.0;
      for (int32_t t = 0; t < n; ++t) s += rows.at(block[t], j) * psi[static_cast<size_t>(block[t])] - zbar[static_cast<size_t>(j)];
      for (int32_t i = 0; i < n; ++i) {
        const double xij = rows.at(i, j);
        const double numerator = rows.y[static_cast<size_t>(i)] - partial[static_cast<size_t>(i)];
        // The value of b_j at which residual i becomes zero. A regressor of zero has no such
        // point; its ratio of 0 carries the weight 0.
        ratio[static_cast<size_t>(i)] = numerator == 0.0 || xij == 0.0 ? 0.0 : numerator / xij;
        weight[static_cast<size_t>(i)] = std::abs(xij);
        order[static_cast<size_t>(i)] = i;
      }
      // As b_j grows past a ratio, the score of coefficient j falls by that row's |x_ij|, starting
      // from a[j]. It reaches the drawn score s where the weights passed add up to a[j] - s. With
      // tau = 0.5, x = 1, 1, 1 and s = 0 the target is 1.5, which the second smallest ratio
      // reaches: the median.
      const int32_t at = weightedSelectIndex(n, order.data(), ratio.data(), weight.data(), a[static_cast<size_t>(j)] - s,
                                             nullptr);
      // An index of n or more means that no ratio was selected.
      const double value = at < n ? ratio[static_cast<size_t>(order[static_cast<size_t>(at)])] : NA;
      row[j] = value;
      // A coefficient without a value keeps the chain's for the rest of
      // the sweep.
      if (!isNA(value)) current[static_cast<size_t>(j)] = value;
    }
    // The next replication starts from these values. A coefficient that got NA keeps its last
    // valid one, so a gap does not spread down the chain.
    for (int32_t j = 0; j < k; ++j)
      if (!isNA(row[j])) beta[static_cast<size_t>(j)] = row[j];
  }
}

// One NA rejects the whole row, because the cross product needs all coefficients of the same
// replication. In a process, a failure at one quantile therefore drops the replication for every
// quantile.
bool rowIsValid(const ReplicationRows& rows, int32_t r) {
  const double* row = rows.values.data() + static_cast<size_t>(r) * static_cast<size_t>(rows.columns);
  return std::none_of(row, row + rows.columns, [](double v) { return isNA(v); });
}

// The centred cross product of the valid rows over divisor, packed lower by
// columns; R through validOut.
std::vector<double> replicationMoments(const ReplicationRows& rows, int32_t& validOut, bool divideByCount) {
  // With fewer than two valid rows the result stays NA, though validOut is set. Values 1 and 3 in
  // one column have mean 2 and a sum of squares of 2, giving 1 when divided by the count and 2
  // when divided by the count less one.
  const int32_t c = rows.columns;
  std::vector<double> cov(static_cast<size_t>(c) * static_cast<size_t>(c + 1) / 2, NA);
  std::vector<double> mean(static_cast<size_t>(c), 0.0);
  int32_t valid = 0;
  for (int32_t r = 0; r < rows.rows; ++r) {
    if (!rowIsValid(rows, r)) continue;
    ++valid;
    for (int32_t j = 0; j < c; ++j) mean[static_cast<size_t>(j)] += rows.values[static_cast<size_t>(r * c + j)];
  }
  validOut = valid;
  const double divisor = divideByCount ? valid : valid - 1.0;
  if (valid < 2) return cov;
  for (double& m : mean) m /= valid;
  std::fill(cov.begin(), cov.end(), 0.0);
  for (int32_t r = 0; r < rows.rows; ++r) {
    if (!rowIsValid(rows, r)) continue;
    const double* row = rows.values.data() + static_cast<size_t>(r) * static_cast<size_t>(c);
    // Walks the packed triangle; for c = 2 the order is (0,0), (1,0), (1,1).
    size_t at = 0;
    for (int32_t j = 0; j < c; ++j)
      for (int32_t i = j; i < c; ++i)
        cov[at++] += (row[i] - mean[static_cast<size_t>(i)]) * (row[j] - mean[static_cast<size_t>(j)]);
  }
  for (double& v : cov) v /= divisor;
  return cov;
}

// One method's replications of one fit; error 500 for another method.
void runMethod(ReplicationRows& rows, int32_t offset, const QuantileFit& fit, const std::vector<double>& residuals,
               const QuantileData& data, const QuantileBootstrapSettings& settings, int32_t maxIterations,
               RndGen& generator) {
  switch (settings.method) {
    case 0: residualBootstrap(rows, offset, fit, residuals, data, maxIterations, generator); break;
    case 1: pairsBootstrap(rows, offset, fit, data, settings.sampleSize, maxIterations, generator); break;
    case 2: mcmbBootstrap(rows, offset, fit, residuals, data, generator); break;
    case 3: mcmbABootstrap(rows, offset, fit, data, generator); break;
    default: threadErrorSet(errorcode::kInternal); break;
  }
}

}  // namespace

// The option for the number of observations counts for the pairs method alone. A size below 1
// falls back to n.
QuantileBootstrapSettings bootstrapSettings(const QuantileRegOptions& options, int32_t n, int32_t k) {
  QuantileBootstrapSettings s;
  s.method = options.bootstrap.method;
  s.replications = options.bootstrap.replications();
  s.sampleSize = s.method == 1 ? options.bootstrap.observations(n, k) : n;
  if (s.sampleSize < 1) s.sampleSize = n;
  return s;
}

void residualBootstrap(ReplicationRows& out, int32_t offset, const QuantileFit& fit,
                       const std::vector<double>& residuals, const QuantileData& data, int32_t maxIterations,
                       RndGen& generator) {
  const auto n = static_cast<int32_t>(data.sampleIndex.size());
  const int32_t k = data.coefficientCount();
  // The fitted values below are on the scale of the gathered rows, times sqrt(w) with weights. The
  // residuals are added without scaling, so they have to be on that scale already.
  const GatheredRows rows = gatherRows(data, residuals);
  std::vector<double> fitted(static_cast<size_t>(n), 0.0);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < k; ++j) fitted[static_cast<size_t>(i)] += rows.at(i, j) * fit.coefficients[static_cast<size_t>(j)];
  std::vector<int32_t> drawn(static_cast<size_t>(n));
  ProgressClock clock;
  for (int32_t r = 0; r < out.rows && !threadErrorPending(); ++r) {
    showReplication(r, out.rows, clock);
    // The draws are observation numbers and index residuals directly, while the fitted values keep
    // their positions: the regressors stay fixed and only the errors are resampled.
    drawWithReplacement(drawn, data.sampleIndex, generator, kKeepSeed);
    std::vector<double> y(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      y[static_cast<size_t>(i)] = fitted[static_cast<size_t>(i)] + residuals[static_cast<size_t>(drawn[static_cast<size_t>(i)])];
    // The simplex destroys y and x, so each replication works on fresh copies.
    std::vector<double> x = rows.x;
    std::vector<double> b = fit.coefficients;
    const int32_t status = quantileSolverChecked(b, y, x, fit.tau, maxIterations, false, nullptr, nullptr, {});
    double* row = out.row(r) + offset;
    // Statuses 1 and 2 carry a solution, unique or not. Zero and the negative ones, such as the
    // iteration limit, make all k values of the replication NA.
    for (int32_t j = 0; j < k; ++j) row[j] = status <= 0 ? NA : b[static_cast<size_t>(j)];
    // A failed solve costs this replication alone, since clearing its error lets the loop go on. A
    // user break stays pending and ends the loop.
    if (currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
  }
  ui::clearStatusText();
}

void pairsBootstrap(ReplicationRows& out, int32_t offset, const QuantileFit& fit, const QuantileData& data,
                    int32_t sampleSize, int32_t maxIterations, RndGen& generator) {
  const auto n = static_cast<int32_t>(data.sampleIndex.size());
  const int32_t k = data.coefficientCount();
  const int32_t m = sampleSize < 1 ? n : sampleSize;
  std::vector<int32_t> drawn(static_cast<size_t>(m));
  ProgressClock clock;
  for (int32_t r = 0; r < out.rows && !threadErrorPending(); ++r) {
    showReplication(r, out.rows, clock);
    // The drawn numbers serve as the sample index of the fit, so y, regressors and weight stay
    // together and an observation drawn twice enters twice.
    drawWithReplacement(drawn, data.sampleIndex, generator, kKeepSeed);
    std::vector<double> b = fit.coefficients;
    const int32_t status =
        solveQuantileFit(b, data.y, data.x, data.weights, drawn, fit.tau, maxIterations, false, nullptr, nullptr, {});
    double* row = out.row(r) + offset;
    for (int32_t j = 0; j < k; ++j) row[j] = status <= 0 ? NA : b[static_cast<size_t>(j)];
    if (currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
  }
  // With m = 25 and n = 100 the factor is 0.5. Scaling whole coefficients scales their deviations
  // alike, as replicationMoments takes out the mean, but replications kept by the caller carry the
  // factor too.
  if (m < n) {
    const double f = std::sqrt(static_cast<double>(m) / n);
    for (int32_t r = 0; r < out.rows; ++r)
      for (int32_t j = 0; j < k; ++j) out.row(r)[offset + j] *= f;
  }
  ui::clearStatusText();
}

void mcmbBootstrap(ReplicationRows& out, int32_t offset, const QuantileFit& fit, const std::vector<double>& residuals,
                   const QuantileData& data, RndGen& generator) {
  mcmbChain(out, offset, gatherRows(data, residuals), fit.coefficients, fit.tau, generator);
  ui::clearStatusText();
}

void mcmbABootstrap(ReplicationRows& out, int32_t offset, const QuantileFit& fit, const QuantileData& data,
                    RndGen& generator) {
  const int32_t k = data.coefficientCount();
  // The Cholesky factor L replaces the cross product in this vector, in the packed lower layout
  // that the BLAS calls below read.
  std::vector<double> factor = quantileCrossProduct(data, nullptr);
  SymmMatrix l = SymmMatrix::overData(factor.data(), k);
  // Without a factor no replication can run. The error is cleared and the block set to NA, so the
  // caller goes on and finds no valid row.
  if (l.choleskyFactor(0, false, kQrPivotTolerance) != 0) {
    threadErrorClear();
    for (int32_t r = 0; r < out.rows; ++r)
      for (int32_t j = 0; j < k; ++j) out.row(r)[offset + j] = NA;
    return;
  }
  GatheredRows rows = gatherRows(data, std::vector<double>());
  const int32_t n = rows.n;
  // The design standardised to X'X = I: each row x_i becomes L^-1 x_i.
  std::vector<double> xi(static_cast<size_t>(k));
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < k; ++j) xi[static_cast<size_t>(j)] = rows.at(i, j);
    blas::dtpsv('L', 'N', 'N', k, factor.data(), xi.data(), 1);
    for (int32_t j = 0; j < k; ++j) rows.x[static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i)] = xi[static_cast<size_t>(j)];
  }
  std::vector<double> theta = fit.coefficients;
  // x_i'b equals (L^-1 x_i)'(L'b), so the coefficients have to become L'b for the fitted values to
  // stay the same.
  blas::dtpmv('L', 'T', 'N', k, factor.data(), theta.data(), 1);
  rows.residuals.assign(static_cast<size_t>(n), 0.0);
  for (int32_t i = 0; i < n; ++i) {
    double u = rows.y[static_cast<size_t>(i)];
    for (int32_t j = 0; j < k; ++j) u -= rows.at(i, j) * theta[static_cast<size_t>(j)];
    rows.residuals[static_cast<size_t>(i)] = u;
  }
  // Observations fitted exactly get a residual of exactly zero. Rounding could leave a tiny value,
  // whose sign would make psi tau or tau - 1 instead of 0. The basis is matched by observation
  // number, hence the lookup through sampleIndex.
  const std::span<const int32_t> basis = fit.basis();
  for (int32_t i = 0; i < n; ++i)
    if (std::find(basis.begin(), basis.end(), data.sampleIndex[static_cast<size_t>(i)]) != basis.end())
      rows.residuals[static_cast<size_t>(i)] = 0.0;
  mcmbChain(out, offset, rows, theta, fit.tau, generator);
  for (int32_t r = 0; r < out.rows; ++r) {
    double* row = out.row(r) + offset;
    if (std::any_of(row, row + k, [](double v) { return isNA(v); })) continue;
    std::copy(row, row + k, xi.begin());
    blas::dtpsv('L', 'T', 'N', k, factor.data(), xi.data(), 1);
    std::copy(xi.begin(), xi.end(), row);
  }
  ui::clearStatusText();
}

int32_t bootstrapQuantileCovariance(std::vector<double>& covOut, const QuantileFit& fit,
                                    const std::vector<double>& residuals, const QuantileData& data,
                                    const QuantileBootstrapSettings& settings, const RandomSeedOption& seed,
                                    ReplicationRows* keep, int32_t maxIterations) {
  const int32_t k = data.coefficientCount();
  covOut.assign(static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2, NA);
  if (threadErrorPending()) return 0;
  ReplicationRows local;
  // With keep the caller's matrix is filled directly. The NA put in beforehand makes replications
  // that never ran count as invalid.
  ReplicationRows& rows = keep != nullptr ? *keep : local;
  rows.rows = settings.replications;
  rows.columns = k;
  rows.values.assign(static_cast<size_t>(rows.rows) * static_cast<size_t>(k), NA);
  const std::unique_ptr<RndGen> generator = seed.createGenerator();
  if (generator == nullptr) {
    threadErrorSet(errorcode::kInternal);
  } else {
    runMethod(rows, 0, fit, residuals, data, settings, maxIterations, *generator);
  }
  if (threadErrorPending()) {
    // An internal error stays pending for the caller. Others, a user break included, are cleared,
    // which leaves the covariance NA.
    if (currentThreadErrorCode() == errorcode::kInternal) return 0;
    threadErrorClear();
    showStatusMessage(vstring("Unable to compute boostrap covariances\n"));
    return 0;
  }
  int32_t valid = 0;
  // The XY-pair replications of m out of n are already scaled by
  // sqrt(m / n), which puts their covariance on the scale of n
  // observations.
  covOut = replicationMoments(rows, valid, true);
  return valid;
}

int32_t bootstrapProcessCovariance(std::vector<double>& covOut, QuantileFitArray& fits, const QuantileData& data,
                                   const QuantileBootstrapSettings& settings, const RandomSeedOption& seed,
                                   ReplicationRows* keep, int32_t maxIterations) {
  const int32_t k = data.coefficientCount();
  const auto q = static_cast<int32_t>(fits.size());
  // Quantile i owns the columns from i * k on; with k = 3 the second quantile starts at column 3.
  const int32_t c = k * q;
  covOut.assign(static_cast<size_t>(c) * static_cast<size_t>(c + 1) / 2, NA);
  if (threadErrorPending()) return 0;
  ReplicationRows local;
  ReplicationRows& rows = keep != nullptr ? *keep : local;
  rows.rows = settings.replications;
  rows.columns = c;
  rows.values.assign(static_cast<size_t>(rows.rows) * static_cast<size_t>(c), NA);
  for (int32_t i = 0; i < q && !threadErrorPending(); ++i) {
    // Every quantile sees the same draws.
    const std::unique_ptr<RndGen> generator = seed.createGenerator();
    if (generator == nullptr) {
      threadErrorSet(errorcode::kInternal);
      break;
    }
    QuantileFit& fit = fits[static_cast<size_t>(i)];
    std::vector<double> residuals(static_cast<size_t>(data.observationCount), NA);
    // Only these two methods read the residuals. The pairs method solves from the data, and MCMB-A
    // computes its own on the standardised design.
    if (settings.method == 0 || settings.method == 2)
      quantileResiduals(residuals, fit.coefficients, data.y, data.x, data.weights, data.sampleIndex, fit.basis());
    runMethod(rows, i * k, fit, residuals, data, settings, maxIterations, *generator);
  }
  if (threadErrorPending()) {
    const int32_t code = currentThreadErrorCode();
    // Unlike in the single fit, a user break stays pending here, as an internal error does.
    if (code != errorcode::kUserBreak && code != errorcode::kInternal) {
      threadErrorClear();
      showStatusMessage(vstring("Unable to compute MCMB covariances\n"));
    }
    fillNA(covOut);
    return 0;
  }
  int32_t valid = 0;
  covOut = replicationMoments(rows, valid, false);
  return valid;
}

bool checkReplicationName(const std::string& name) {
  if (name.empty()) return true;
  Page* page = currentPage();
  if (page == nullptr) return true;
  const std::string upper = asciiUpperCopy(name);
  nobject* existing = page->findObject(vstring(upper.c_str()), 0, false);
  // A failed search counts as a free name, so its error must not stay pending.
  threadErrorClear();
  if (existing == nullptr || existing->typeCode() == typecode::kMatrix) return true;
  threadErrorSetWithTexts(errorcode::kDifferentType, vstring(upper.c_str()), vstring());
  return false;
}

bool storeReplications(const std::string& name, const ReplicationRows& rows) {
  if (name.empty() || threadErrorPending()) return !threadErrorPending();
  // One row for each replication and one column for each coefficient; elementAddress takes the
  // column first.
  Matrix m(rows.columns, rows.rows, true);
  for (int32_t r = 0; r < rows.rows; ++r)
    for (int32_t c = 0; c < rows.columns; ++c)
      *m.elementAddress(c, r) = rows.values[static_cast<size_t>(r) * static_cast<size_t>(rows.columns) + static_cast<size_t>(c)];
  const std::string upper = asciiUpperCopy(name);
  return storeMatrixAs(vstring(upper.c_str()), m, vstring("Bootstrap replications"), vstring("")) != nullptr ||
         !threadErrorPending();
}

}  // namespace tamrix
