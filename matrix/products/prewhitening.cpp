// The prewhitening regression of the long-run covariances and the
// recolouring of a covariance of its residuals.

#include <algorithm>
#include <cstddef>

#include "kernels/kernel_checks.h"
#include "kernels/packed_matrix_kernels.h"
#include "matrix/products/cross_product_blocks.h"
#include "matrix/products/long_run_covariance.h"
#include "matrix/products/prewhitening_filter.h"
#include "matrix/storage/engine_error.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/break_check.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using cross_product_blocks::listData, cross_product_blocks::productRows, cross_product_blocks::workBlock;
using prewhitening::Filter;

// The pivot tolerance of the regressors' Cholesky factor.
constexpr double kRegressionTolerance = 1e-12;
// Doubles of one block of regression rows.
constexpr int32_t kMomentBlockDoubles = 32000;

// The rows of a list's observations: through the list, as a run from its
// first entry, or the observation numbers themselves.
struct Observations {
  const int32_t* idx = nullptr;
  bool run = false;
  int32_t row(int32_t t) const {
    if (idx == nullptr) return t;
    return run ? idx[0] + t : idx[t];
  }
};

struct Series {
  const ColumnList* list;
  Observations rows;
  double operator()(int32_t t, int32_t c) const { return list->columns[c][rows.row(t)]; }
};

double weightAt(const DblVector* w, const int32_t* idxW, int32_t t) {
  return w == nullptr ? 1.0 : (*w)[idxW != nullptr ? idxW[t] : t];
}

// Fits every series of `series` (kk of them) on the filter's regressors by
// weighted least squares over the observations with all their lags: a
// (regressors x kk) receives the coefficients, v (order kk, optional) the
// residual cross product, divided by N - regressors unless count is asked
// for. Answers 0 or the failing Cholesky column, with a and v all NA.
int32_t fitLagRegression(DblMatrix& a, SymmMatrix* v, int32_t* count, const Series& series,
                         int32_t observations, const Filter& filter, const DblVector* w, const int32_t* idxW,
                         const int32_t* positions) {
  const int32_t kk = series.list->count;
  const int32_t m = a.rows;
  const int32_t order = kk + m;
  SymmMatrix moments;
  moments.allocate(order, threadStackAllocator());
  const int32_t width = order + 2;
  const int32_t blockRows = std::max(1, std::min(observations, kMomentBlockDoubles / width));
  DblMatrix block = workBlock(blockRows, width);
  if (moments.order != order || block.cols != width) return -1;
  moments.fill(0.0);
  double* scratch = block.data + static_cast<ptrdiff_t>(blockRows) * order;
  double* weights = scratch + blockRows;
  const auto flush = [&](int32_t rows) {
    packedCrossProductBlock(order, rows, 1.0, block.data, blockRows, 1.0, moments.data, order, 0,
                            w != nullptr ? weights : nullptr, scratch);
  };
  // Each row: the current values, then the regressors in A's row order.
  int32_t used = 0;
  int32_t filled = 0;
  for (int32_t t = 0; t < observations; ++t) {
    if (!filter.hasLags(t, positions)) continue;
    int32_t c = 0;
    const auto put = [&](double value) { block.at(filled, c++) = value; };
    for (int32_t i = 0; i < kk; ++i) put(series(t, i));
    if (filter.constant) put(1.0);
    if (filter.trend) put(filter.trendAt(t));
    for (int32_t j = 0; j < filter.lags; ++j) {
      for (int32_t l = 0; l < kk; ++l) put(series(t - (j + filter.lagStart), l));
    }
    weights[filled] = weightAt(w, idxW, t);
    ++used;
    if (++filled == blockRows) {
      flush(filled);
      filled = 0;
    }
  }
  if (filled > 0) flush(filled);
  if (count != nullptr) *count = used;

  SymmMatrix xx = moments.trailingSubmatrix(kk);
  const int32_t info = xx.choleskyFactor(0, false, kRegressionTolerance);
  if (info != 0) {
    a.fill(NA);
    if (v != nullptr) v->fill(NA);
    return info;
  }
  // With L the factor of X'X: A = L'^-1 L^-1 X'Y, V = Y'Y - (L^-1 X'Y)'(L^-1 X'Y).
  DblMatrix xy = workBlock(m, kk);
  if (xy.cols != kk) return -1;
  moments.copyBlockTo(kk, 0, xy);
  DblMatrix::solveLowerPacked(xy, xx);
  if (v != nullptr) {
    if (v->order != kk) v->setOrder(kk);
    if (v->order != kk) return -1;
    moments.copyLeadingTo(*v);
    v->rankKUpdate(xy, -1.0, 1.0);
    if (count == nullptr) v->divideByScalar(static_cast<double>(used - m));
  }
  DblMatrix::solveLowerPackedTransposed(xy, xx);
  a.assign(xy);
  return 0;
}

// The diagonal form: each series on its own lags, the coefficients placed
// at its own rows of every lag block.
int32_t fitDiagonal(DblMatrix& a, SymmMatrix* v, int32_t* count, const Series& series, int32_t observations,
                    const Filter& filter, const DblVector* w, const int32_t* idxW, const int32_t* positions) {
  const int32_t k = filter.k;
  const int32_t own = filter.deterministic + filter.lags;
  DblVector variances;
  variances.allocate(std::max(k, 1), threadStackAllocator());
  DblMatrix coefficients = workBlock(own, 1);
  SymmMatrix variance;
  variance.allocate(1, threadStackAllocator());
  if (variances.length < k || coefficients.rows != own || variance.order != 1) return -1;
  a.fill(0.0);
  for (int32_t i = 0; i < k; ++i) {
    // A user break (or any error) ends the loop; it stays pending for the caller.
    if (pumpMessagesAndCheckBreak() != 0) return -1;
    const ColumnList column = series.list->columnRange(IndexRange(i, i));
    const Series one{&column, series.rows};
    Filter single = filter;
    single.k = 1;
    single.a = &coefficients;
    const int32_t info =
        fitLagRegression(coefficients, &variance, count, one, observations, single, w, idxW, positions);
    if (info != 0) return info;
    for (int32_t r = 0; r < filter.deterministic; ++r) a.at(r, i) = coefficients.at(r, 0);
    for (int32_t j = 0; j < filter.lags; ++j) {
      a.at(filter.deterministic + j * k + i, i) = coefficients.at(filter.deterministic + j, 0);
    }
    variances[i] = variance.data[0];
  }
  if (v != nullptr) {
    v->fill(0.0);
    v->setDiagonalFrom(0, variances);
  }
  return 0;
}

}  // namespace

int32_t prewhiteningRegression(DblMatrix& a, SymmMatrix* v, int32_t* count, ColumnList& e,
                               const IntVector* idxE, const ColumnList& u, const IntVector* idxU,
                               int32_t flags, const DblVector* w, const IntVector* idxW,
                               const IntVector* positions, double fill) {
  const int32_t k = u.count;
  const bool run = (flags & kPrewhitenRunStart) != 0;
  const Series series{&u, Observations{listData(idxU), run}};
  const Observations target{listData(idxE), run};
  const int32_t observations = productRows(u, idxU);
  const int32_t* iw = listData(idxW);
  const int32_t* pos = positions != nullptr && positions->length > 0 ? listData(positions) : nullptr;
  TAMRIX_KERNEL_CHECK(pos == nullptr || positions->length >= observations, "one position per observation");
  if (a.rows == 0) {
    for (int32_t t = 0; t < observations; ++t) {
      const double wt = weightAt(w, iw, t);
      for (int32_t c = 0; c < k; ++c) e.columns[c][target.row(t)] = series(t, c) * wt;
    }
    return 0;
  }
  TAMRIX_KERNEL_CHECK(a.cols == k && e.count >= k, "one coefficient column per series");
  const bool diagonal = (flags & kPrewhitenDiagonal) != 0;
  if (diagonal && threadErrorPending()) return -1;
  const Filter filter = prewhitening::makeFilter(a, flags, pos);
  const int32_t info = diagonal ? fitDiagonal(a, v, count, series, observations, filter, w, iw, pos)
                                : fitLagRegression(a, v, count, series, observations, filter, w, iw, pos);
  if (info == -1 && threadErrorPending()) return -1;
  if (info != 0) {
    a.fill(NA);
    if (v != nullptr) v->fill(NA);
    for (int32_t t = 0; t < observations; ++t) {
      for (int32_t c = 0; c < k; ++c) e.columns[c][target.row(t)] = NA;
    }
    return info;
  }
  DblVector work;
  work.allocate(std::max(k, 1), threadStackAllocator());
  if (work.length < k) return -1;
  // From the last observation back, so that residuals written over the data
  // never replace a value still needed as a lag.
  for (int32_t t = observations - 1; t >= 0; --t) {
    const bool usable = filter.hasLags(t, pos);
    if (usable) prewhitening::residualAt(work.data, t, filter, series);
    for (int32_t c = 0; c < k; ++c) e.columns[c][target.row(t)] = usable ? work[c] : fill;
  }
  return 0;
}

int32_t recolorLongRunCovariance(SymmMatrix& s, const SymmMatrix& omega, const DblMatrix& a, int32_t flags) {
  const int32_t k = a.cols;
  const Filter filter = prewhitening::makeFilter(a, flags, nullptr);
  DblMatrix m = workBlock(k, k);
  // The congruence reads Omega through a copy, so that S may be Omega itself.
  SymmMatrix held;
  held.allocate(k, threadStackAllocator());
  if (m.cols != k || held.order != k) {
    s.fill(NA);
    return -1;
  }
  // M = I - sum of the lag blocks, which hold the autoregressive matrices
  // transposed, so that M'Omega M = (I - sum Phi_j)^-1 Omega (I - sum Phi_j)^-1'.
  m.fill(0.0);
  for (int32_t i = 0; i < k; ++i) m.at(i, i) = 1.0;
  for (int32_t j = 0; j < filter.lags; ++j) {
    m.addScaled(a.rowRange(IndexRange(filter.deterministic + j * k, filter.deterministic + (j + 1) * k - 1)),
                -1.0);
  }
  const int32_t info = m.invertLU();
  if (info != 0) {
    if (info > 0) matrixEngineError(kEngineSingular);
    s.fill(NA);
    return info > 0 ? info : -1;
  }
  held.assign(omega);
  s.setCongruence(held, m, 1.0, 0.0);
  return 0;
}

}  // namespace tamrix
