// Kernel sums of autocovariances. For each series j the kernel-weighted
// forward sums g_t = f0*K[0]*u_t,j + sum over l >= 1 of K[l]*u_{t+l},j are
// formed in one pass, and U'g gives column j of sum over lags of K[l]*Gamma_l
// at once. The rows go in blocks that overlap by the kernel's length, so
// that every forward window of a row computed in a block lies in it; when
// the window is too long for a block, each observation is taken on its own.

#include "matrix/products/long_run_covariance.h"

#include <algorithm>
#include <cstddef>

#include "kernels/blas/blas.h"
#include "kernels/kernel_checks.h"
#include "kernels/lag_kernels.h"
#include "matrix/products/cross_product_blocks.h"
#include "matrix/products/prewhitening_filter.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

using cross_product_blocks::gatherRows, cross_product_blocks::kBlockDoubles, cross_product_blocks::listData,
    cross_product_blocks::productRows, cross_product_blocks::workBlock;
using prewhitening::Filter;

// Rows a block must compute beyond the kernel's window before the blocks
// give way to one observation at a time.
constexpr int32_t kLeastBlockRows = 10;

// The series of a lagged product, read at observation t through the row
// list (or from a dense matrix of residuals), times the observation's weight.
struct Operand {
  const ColumnList* list = nullptr;
  const DblMatrix* dense = nullptr;
  const int32_t* idx = nullptr;
  const DblVector* w = nullptr;
  const int32_t* idxW = nullptr;

  int32_t columns() const { return dense != nullptr ? dense->cols : list->count; }
  double weight(int32_t t) const { return w == nullptr ? 1.0 : (*w)[idxW != nullptr ? idxW[t] : t]; }
  double value(int32_t t, int32_t c) const {
    if (dense != nullptr) return dense->at(t, c);
    return list->columns[c][idx != nullptr ? idx[t] : t];
  }
};

struct Kernel {
  const double* weights = nullptr;  // K[0..n-1], contiguous
  int32_t n = 0;
  double f0 = 1.0;                     // the factor of lag 0
  const int32_t* positions = nullptr;  // null for a contiguous sample
};

// Where the vector r = U'g of lagged column j goes.
enum class SinkKind { kSymmetric, kColumn, kRow };

struct Sink {
  SinkKind kind;
  SymmMatrix* s = nullptr;
  DblMatrix* m = nullptr;
  double alpha = 1.0;
};

// S += alpha*(e_j r' + r e_j'); column j of M += alpha*r; or row j.
void deliver(const Sink& sink, int32_t j, DblVector& r) {
  switch (sink.kind) {
    case SinkKind::kSymmetric: sink.s->addScaledVectorToRowCol(j, r, sink.alpha); break;
    case SinkKind::kColumn: blas::daxpy(r.length, sink.alpha, r.data, 1, &sink.m->at(0, j), 1); break;
    case SinkKind::kRow: blas::daxpy(r.length, sink.alpha, r.data, 1, &sink.m->at(j, 0), sink.m->ld); break;
  }
}

DblVector scratchVector(int32_t n) {
  DblVector v;
  v.allocate(std::max(n, 1), threadStackAllocator());
  return v;
}

// The kernel weights up to the last that is not 0, contiguous; n = 0 when all are 0.
DblVector trimmedKernel(const DblVector& kernel, int32_t& n) {
  n = 0;
  for (int32_t i = kernel.length - 1; i >= 0; --i) {
    if (kernel[i] != 0.0) {
      n = i + 1;
      break;
    }
  }
  DblVector out = scratchVector(n);
  for (int32_t i = 0; i < n && out.length >= n; ++i) out[i] = kernel[i];
  return out;
}

// The positions when they have gaps; null when there are none, or no positions.
const int32_t* gappedPositions(const IntVector* positions, int32_t rows) {
  if (positions == nullptr || positions->length == 0) return nullptr;
  TAMRIX_KERNEL_CHECK(positions->stride == 1 && positions->length >= rows, "one position per observation");
  const int32_t length = positions->length;
  if ((*positions)[length - 1] - (*positions)[0] + 1 == length) return nullptr;
  return positions->data;
}

// Replaces rows from..to-1 of a block (k columns, row r being observation
// base + r) by their prewhitening residuals, from the last row up so that
// the lags are read before they change. Rows without their lags count as 0.
void prewhitenBlock(double* block, int32_t ld, int32_t from, int32_t to, int32_t base, const Filter& filter,
                    const int32_t* positions, double* work) {
  const auto value = [block, ld, base](int32_t t, int32_t c) {
    return block[static_cast<ptrdiff_t>(t - base) + static_cast<ptrdiff_t>(c) * ld];
  };
  for (int32_t r = to - 1; r >= from; --r) {
    const int32_t t = base + r;
    const bool usable = r >= filter.consumed() && filter.hasLags(t, positions);
    if (usable) prewhitening::residualAt(work, t, filter, value);
    for (int32_t c = 0; c < filter.k; ++c) {
      block[r + static_cast<ptrdiff_t>(c) * ld] = usable ? work[c] : 0.0;
    }
  }
}

// One observation at a time: g_t from the lagged operand's window, then
// the rank-one (or, symmetric, rank-two) update with the dotted row.
void laggedProductsByObservation(const Operand& dot, const Operand& lag, int32_t rows, const Kernel& kernel,
                                 const Sink& sink) {
  const int32_t kd = dot.columns();
  const int32_t kg = lag.columns();
  DblVector dv = scratchVector(kd);
  DblVector gv = scratchVector(kg);
  if (dv.length < kd || gv.length < kg) return;
  for (int32_t t = 0; t < rows; ++t) {
    const double wt = dot.weight(t);
    for (int32_t i = 0; i < kd; ++i) dv[i] = dot.value(t, i) * wt;
    const double lead = kernel.f0 * kernel.weights[0] * lag.weight(t);
    for (int32_t j = 0; j < kg; ++j) gv[j] = lead * lag.value(t, j);
    for (int32_t s = t + 1; s < rows; ++s) {
      const int32_t distance =
          kernel.positions != nullptr ? kernel.positions[s] - kernel.positions[t] : s - t;
      if (distance >= kernel.n) break;
      const double ks = kernel.weights[distance] * lag.weight(s);
      if (ks == 0.0) continue;
      for (int32_t j = 0; j < kg; ++j) gv[j] += ks * lag.value(s, j);
    }
    switch (sink.kind) {
      case SinkKind::kSymmetric: blas::dspr2(kd, sink.alpha, dv.data, 1, gv.data, 1, sink.s->data); break;
      case SinkKind::kColumn:
        blas::dger(kd, kg, sink.alpha, dv.data, 1, gv.data, 1, sink.m->data, sink.m->ld);
        break;
      case SinkKind::kRow:
        blas::dger(kg, kd, sink.alpha, gv.data, 1, dv.data, 1, sink.m->data, sink.m->ld);
        break;
    }
  }
}

// The sums over `rows` observations: for each column j of the lagged
// operand (the dotted one itself when lag is null) r = D'g_j goes to the
// sink. A filter replaces the data by their prewhitening residuals first.
void laggedProducts(const Operand& dot, const Operand* lag, int32_t rows, const Kernel& kernel,
                    const Filter* filter, const int32_t* trendPositions, const Sink& sink) {
  if (rows <= 0 || kernel.n <= 0) return;
  const bool same = lag == nullptr;
  const Operand& lagged = same ? dot : *lag;
  const int32_t kd = dot.columns();
  const int32_t kg = same ? 0 : lagged.columns();
  const int32_t consumed = filter != nullptr ? filter->consumed() : 0;
  const int32_t fit = kBlockDoubles / (kd + kg + 1);
  if (rows >= fit && fit < kernel.n + kLeastBlockRows + consumed) {
    if (filter == nullptr) {
      laggedProductsByObservation(dot, lagged, rows, kernel, sink);
      return;
    }
    // The residuals of every observation, then one observation at a time.
    DblMatrix residuals;
    residuals.allocate(rows, kd);
    DblVector work = scratchVector(kd);
    if (residuals.cols != kd || work.length < kd) return;
    gatherRows(residuals.data, residuals.ld, *dot.list, kd, dot.idx, 0, rows);
    prewhitenBlock(residuals.data, residuals.ld, 0, rows, 0, *filter, trendPositions, work.data);
    Operand whitened = dot;
    whitened.dense = &residuals;
    laggedProductsByObservation(whitened, whitened, rows, kernel, sink);
    return;
  }
  const int32_t blockRows = std::min(rows, fit);
  const int32_t ld = blockRows;
  DblMatrix block = workBlock(blockRows, kd + kg);
  DblVector g = scratchVector(blockRows);
  DblVector r = scratchVector(kd);
  DblVector work = scratchVector(kd);
  if (block.cols != kd + kg || g.length < blockRows || r.length < kd || work.length < kd) return;
  double* dotBlock = block.data;
  double* lagBlock = same ? dotBlock : dotBlock + static_cast<ptrdiff_t>(ld) * kd;
  for (int32_t t0 = 0; t0 < rows;) {
    const int32_t bs = std::max(0, t0 - consumed);
    const int32_t be = std::min(rows, bs + blockRows);
    const int32_t t1 = be == rows ? rows : be - (kernel.n - 1);
    gatherRows(dotBlock, ld, *dot.list, kd, dot.idx, bs, be - bs);
    if (!same) gatherRows(lagBlock, ld, *lagged.list, kg, lagged.idx, bs, be - bs);
    if (filter != nullptr) {
      prewhitenBlock(dotBlock, ld, t0 - bs, be - bs, bs, *filter, trendPositions, work.data);
    }
    for (int32_t t = t0; t < be; ++t) {
      const double wd = dot.weight(t);
      if (wd != 1.0) blas::dscal(kd, wd, dotBlock + (t - bs), ld);
      if (!same) {
        const double wg = lagged.weight(t);
        if (wg != 1.0) blas::dscal(kg, wg, lagBlock + (t - bs), ld);
      }
    }
    const int32_t computed = t1 - t0;
    const double* dotRows = dotBlock + (t0 - bs);
    for (int32_t j = 0; j < (same ? kd : kg); ++j) {
      const double* column = lagBlock + static_cast<ptrdiff_t>(ld) * j + (t0 - bs);
      toeplitzBandMultiply(computed, g.data, be - t0, column, kernel.n, kernel.weights, kernel.f0,
                           kernel.positions != nullptr ? kernel.positions + t0 : nullptr, false);
      blas::dgemv('T', computed, kd, 1.0, dotRows, ld, g.data, 1, 0.0, r.data, 1);
      deliver(sink, j, r);
    }
    t0 = t1;
  }
}

Operand operandOf(const ColumnList& list, const IntVector* idx, const DblVector* w, const IntVector* idxW) {
  Operand o;
  o.list = &list;
  o.idx = listData(idx);
  o.w = w;
  o.idxW = listData(idxW);
  return o;
}

}  // namespace

void longRunCovarianceSymm(SymmMatrix& s, const ColumnList& u, const IntVector* idx, const DblVector& kernel,
                           const IntVector* positions, const DblVector* w, const IntVector* idxW,
                           double alpha, double beta) {
  s.scale(beta);
  Kernel k;
  const DblVector weights = trimmedKernel(kernel, k.n);
  if (k.n == 0 || weights.length < k.n) return;
  const int32_t rows = productRows(u, idx);
  k.weights = weights.data;
  k.f0 = 0.5;
  k.positions = gappedPositions(positions, rows);
  // Adding r to row and column j doubles the diagonal: lag 0 counts once.
  const Sink sink{SinkKind::kSymmetric, &s, nullptr, alpha};
  laggedProducts(operandOf(u, idx, w, idxW), nullptr, rows, k, nullptr, nullptr, sink);
}

void longRunCovarianceMatrix(DblMatrix& m, const ColumnList& u, const IntVector* idx, const DblVector& kernel,
                             int32_t type, const DblMatrix* prewhitening, int32_t flags,
                             const IntVector* positions, const DblVector* w, const IntVector* idxW,
                             double alpha, double beta) {
  m.scale(beta);
  Kernel k;
  k.f0 = type == 0 ? 0.5 : (type == 2 || type == 4) ? 0.0 : 1.0;
  const DblVector weights = trimmedKernel(kernel, k.n);
  if (k.n == 0 || weights.length < k.n || (k.n == 1 && k.f0 == 0.0)) return;
  const int32_t kk = u.count;
  const int32_t rows = productRows(u, idx);
  k.weights = weights.data;
  k.positions = gappedPositions(positions, rows);
  // The sum is formed apart and turned by type there, so that the old
  // result is scaled by beta only, neither symmetrized nor transposed.
  DblMatrix sum = workBlock(kk, kk);
  if (sum.cols != kk) return;
  sum.fill(0.0);
  const bool whitened = prewhitening != nullptr && prewhitening->rows > 0;
  const int32_t* trendPositions =
      positions != nullptr && positions->length > 0 ? listData(positions) : nullptr;
  prewhitening::Filter filter;
  if (whitened) filter = prewhitening::makeFilter(*prewhitening, flags, trendPositions);
  const Sink sink{SinkKind::kColumn, nullptr, &sum, 1.0};
  laggedProducts(operandOf(u, idx, w, idxW), nullptr, rows, k, whitened ? &filter : nullptr, trendPositions,
                 sink);
  if (type == 0) {
    sum.symmetrize(1.0);
  } else if (type == 1 || type == 2) {
    sum.transposeSquareBlocks();
  }
  m.addScaled(sum, alpha);
}

void longRunCrossCovariance(DblMatrix& c, const ColumnList& x, const IntVector* idxX, const ColumnList& y,
                            const IntVector* idxY, const DblVector& kernel, int32_t type,
                            const IntVector* positions, const DblVector* wX, const IntVector* idxWX,
                            const DblVector* wY, const IntVector* idxWY, double alpha, double beta) {
  c.scale(beta);
  Kernel k;
  k.f0 = type == 0 ? 0.5 : (type == 2 || type == 4) ? 0.0 : 1.0;
  const DblVector weights = trimmedKernel(kernel, k.n);
  if (k.n == 0 || weights.length < k.n || (k.n == 1 && k.f0 == 0.0)) return;
  const int32_t rows = productRows(x, idxX);
  k.weights = weights.data;
  k.positions = gappedPositions(positions, rows);
  const Operand ox = operandOf(x, idxX, wX, idxWX);
  const Operand oy = operandOf(y, idxY, wY, idxWY);
  const bool lags = type == 0 || type == 1 || type == 2;
  const bool leads = !lags || type == 0;
  // Leads: column j of C = X'g(Y_j); lags: row i of C = Y'g(X_i).
  if (leads) laggedProducts(ox, &oy, rows, k, nullptr, nullptr, Sink{SinkKind::kColumn, nullptr, &c, alpha});
  if (lags) laggedProducts(oy, &ox, rows, k, nullptr, nullptr, Sink{SinkKind::kRow, nullptr, &c, alpha});
}

}  // namespace tamrix
