// The least-squares solver: moments in double-double, a triangular factor
// from the moments or from a QR of the rows, and iterative refinement of the
// coefficients and the covariance to the last bit.

#include "matrix/factorisations/least_squares.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernels/blas/lapack.h"
#include "kernels/compensated_kernels.h"
#include "matrix/factorisations/least_squares_passes.h"
#include "matrix/storage/engine_error.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using least_squares::RowSource;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kUnitRoundoff = kEpsilon / 2;
// Refinement stops when the corrections stop halving; this bounds the steps
// of a problem that converges slowly.
constexpr int32_t kMaxRefinementSteps = 40;
// The moments give the factor only for designs this long (shorter ones are
// cheap to factor from their rows) ...
constexpr int32_t kMomentRouteMinRows = 4096;
// ... and this well conditioned, where the Cholesky factor of the rounded
// moments steers the refinement quickly (cond^2 * eps well below 1).
constexpr double kMomentRouteMinRcond = 1e-5;
// A sum of squares from the moments below this fraction of y'Wy has lost
// too much to cancellation: it is formed from the residuals instead.
constexpr double kMomentSsrMinFraction = 0x1p-40;
// Moments whose diagonal lies outside these bounds have overflowed or lost
// bits to underflow; the columns are then scaled first.
constexpr double kMomentTooLarge = 0x1p+900;
constexpr double kMomentTooSmall = 0x1p-900;

int64_t packedIndex(int32_t i, int32_t j, int32_t order) {
  // Lower triangle packed by columns, i >= j.
  return int64_t{j} * order - int64_t{j} * (j + 1) / 2 + i;
}

DoubleDouble scaledBy(DoubleDouble v, double s) { return {v.hi * s, v.lo * s}; }

// The power of two nearest below 1/sqrt(v): a column whose sum of squares is
// v gets a norm in [1, 2). 1 for a zero column.
double equilibratingScale(double v) {
  if (!(v > 0.0) || !std::isfinite(v)) return 1.0;
  return std::ldexp(1.0, -std::ilogb(std::sqrt(v)));
}

// Work arrays of the solve, from the default allocator; their views are null
// when the storage could not be had (error 2 is set by then).
struct Workspace {
  DblVector storage;
  double* take(int64_t count) {
    const int64_t at = used;
    used += std::max<int64_t>(count, 1);
    return storage.data != nullptr && used <= storage.length ? storage.data + at : nullptr;
  }
  int64_t used = 0;
};

// v = T^-1 v and v = T'^-1 v for the upper triangle T of order k (leading
// dimension k).
void solveUpper(const double* t, int32_t k, double* v) {
  for (int32_t i = k - 1; i >= 0; --i) {
    double s = v[i];
    for (int32_t j = i + 1; j < k; ++j) s -= t[i + static_cast<int64_t>(j) * k] * v[j];
    v[i] = s / t[i + static_cast<int64_t>(i) * k];
  }
}

void solveUpperTransposed(const double* t, int32_t k, double* v) {
  for (int32_t i = 0; i < k; ++i) {
    double s = v[i];
    const double* column = t + static_cast<int64_t>(i) * k;
    for (int32_t j = 0; j < i; ++j) s -= column[j] * v[j];
    v[i] = s / column[i];
  }
}

// v = (T'T)^-1 v: the correction the factor gives for a right-hand side.
void applyInverseGram(const double* t, int32_t k, double* v) {
  solveUpperTransposed(t, k, v);
  solveUpper(t, k, v);
}

// How far a correction d still moves x: the largest |d_i| relative to |x_i|,
// components far below the largest counted against a floor, so that a
// component that is truly 0 does not hold the refinement forever.
double correctionSize(const double* d, const double* x, int32_t count) {
  double largest = 0.0;
  for (int32_t i = 0; i < count; ++i) largest = std::max(largest, std::fabs(x[i]));
  const double floor = largest * 0x1p-30;
  double size = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const double base = std::max(std::fabs(x[i]), floor);
    if (d[i] != 0.0) size = std::max(size, base > 0.0 ? std::fabs(d[i]) / base : INFINITY);
  }
  return size;
}

// Iterative refinement: step(d) fills the next correction for the current
// x (count values) and answers false on failure. A correction is applied
// while the corrections shrink; refinement ends when they reach the last
// bit, stop halving, or fail. Answers the steps applied, or -1 on failure.
template <typename Step, typename Apply>
int32_t refine(int32_t count, const double* x, double* d, Step step, Apply apply) {
  double previous = INFINITY;
  for (int32_t steps = 0; steps < kMaxRefinementSteps; ++steps) {
    if (!step(d)) return -1;
    const double size = correctionSize(d, x, count);
    if (!(size < previous) && steps > 0) return steps;  // no better than the last: stop without it
    apply(d);
    if (size <= kUnitRoundoff || size > 0.5 * previous) return steps + 1;
    previous = size;
  }
  return kMaxRefinementSteps;
}

class Solver {
 public:
  Solver(LeastSquaresFit& fit, const ColumnList& x, const IntVector* rows, const DblVector* weights,
         const ColumnList& y, const LeastSquaresOptions& options)
      : fit_(fit), x_(x), y_(y), weights_(weights), options_(options) {
    k_ = x.count;
    m_ = y.count;
    n_ = rows != nullptr ? rows->length : x.row;
    rows_ = rows;
  }

  [[nodiscard]] bool solve();

 private:
  bool fail(int32_t engineCode);
  [[nodiscard]] bool allocateOutputs();
  [[nodiscard]] bool checkWeights();
  [[nodiscard]] bool formMoments(bool precise);
  [[nodiscard]] bool equilibrate();
  [[nodiscard]] bool factorFromMoments();
  [[nodiscard]] bool factorFromRows();
  [[nodiscard]] bool singularValues(double* sv);
  [[nodiscard]] bool coefficientsFromMoments();
  [[nodiscard]] bool coefficientsFromRows();
  [[nodiscard]] bool sumsOfSquaresFromMoments();
  [[nodiscard]] bool covariance();
  void writeResults();

  LeastSquaresFit& fit_;
  const ColumnList& x_;
  const ColumnList& y_;
  const DblVector* weights_;
  const IntVector* rows_ = nullptr;
  LeastSquaresOptions options_;
  int32_t k_ = 0;
  int32_t m_ = 0;
  int32_t n_ = 0;

  RowSource source_;
  Workspace work_;
  double* scale_ = nullptr;          // k + m powers of two
  DoubleDouble* moments_ = nullptr;  // packed, order k + m
  double* factor_ = nullptr;         // k x k upper triangle T, T'T ~ equilibrated X'WX
  double* rhsFromRows_ = nullptr;    // k x m: Q'y of the row factor
  double* b_ = nullptr;              // k x m, equilibrated
  DoubleDouble* ssr_ = nullptr;      // m, equilibrated
  double* covariance_ = nullptr;     // k x k, equilibrated
};

bool Solver::fail(int32_t engineCode) {
  matrixEngineError(engineCode);
  fit_.coefficients.fill(NA);
  fit_.residuals.fill(NA);
  fit_.gradient.fill(NA);
  fit_.ssr.fill(NA);
  fit_.covariance.fill(NA);
  fit_.route = LeastSquaresRoute::none;
  return false;
}

bool Solver::allocateOutputs() {
  fit_.coefficients.allocate(k_, m_);
  fit_.ssr.allocate(m_);
  fit_.covariance.allocate(k_);
  if (options_.wantResiduals) {
    if (options_.residualsInto != nullptr) {
      fit_.residuals = DblMatrix::overData(options_.residualsInto, n_, m_, n_);
    } else {
      fit_.residuals.allocate(n_, m_);
    }
  }
  if (options_.wantGradient) fit_.gradient.allocate(k_, m_);
  if (fit_.coefficients.rows != k_ || fit_.coefficients.cols != m_ || fit_.ssr.length != m_ ||
      fit_.covariance.order != k_) {
    return false;
  }
  if (options_.wantResiduals && (fit_.residuals.rows != n_ || fit_.residuals.cols != m_)) return false;
  if (options_.wantGradient && (fit_.gradient.rows != k_ || fit_.gradient.cols != m_)) return false;
  const int32_t width = k_ + m_;
  const int64_t packed = int64_t{width} * (width + 1) / 2;
  const int64_t square = int64_t{k_} * k_;
  const int64_t doubles = width + 2 * packed + square + 2 * int64_t{k_} * m_ + 2 * int64_t{m_} + square +
                          int64_t{width} * width + m_ + 16;
  if (doubles > INT32_MAX) {
    matrixEngineError(kEngineSizeTooLarge);
    return false;
  }
  work_.storage.allocate(static_cast<int32_t>(doubles));
  if (work_.storage.length != doubles) return false;
  scale_ = work_.take(width);
  moments_ = reinterpret_cast<DoubleDouble*>(work_.take(2 * packed));
  factor_ = work_.take(square);
  rhsFromRows_ = work_.take(int64_t{k_} * m_);
  b_ = work_.take(int64_t{k_} * m_);
  ssr_ = reinterpret_cast<DoubleDouble*>(work_.take(2 * int64_t{m_}));
  covariance_ = work_.take(square);
  std::fill(scale_, scale_ + width, 1.0);
  return covariance_ != nullptr;
}

bool Solver::checkWeights() {
  if (weights_ == nullptr) return true;
  for (int32_t r = 0; r < n_; ++r) {
    const double w = (*weights_)[rows_ != nullptr ? (*rows_)[r] : r];
    if (isNA(w)) return fail(kEngineMissingData);
    if (w < 0.0) return fail(kEngineNegativeWeight);
  }
  return true;
}

// The moments of the data in double-double, in one pass over the rows (see
// accumulateMoments for `precise`); scaled first, with one more pass, when
// their sums would overflow or underflow. False, with the error set, when
// the data hold NA.
bool Solver::formMoments(bool precise) {
  const int32_t width = k_ + m_;
  const auto usable = [&] {
    for (int32_t j = 0; j < width; ++j) {
      const double v = moments_[packedIndex(j, j, width)].hi;
      if (!std::isfinite(v) || v > kMomentTooLarge || (v != 0.0 && v < kMomentTooSmall)) return false;
    }
    return true;
  };
  if (!least_squares::accumulateMoments(source_, moments_, precise)) return fail(0);
  if (usable()) return true;
  DblVector maximaStorage;
  maximaStorage.allocate(std::max(width, 1));
  if (maximaStorage.length < width) return fail(0);
  if (!least_squares::columnMaxima(source_, maximaStorage.data)) return fail(kEngineMissingData);
  for (int32_t j = 0; j < width; ++j) {
    const double largest = maximaStorage[j];
    scale_[j] = largest > 0.0 ? std::ldexp(1.0, -std::ilogb(largest)) : 1.0;
  }
  if (!least_squares::accumulateMoments(source_, moments_, precise)) return fail(0);
  return true;
}

// Every column scaled to a norm in [1, 2); the moments scaled alike, which is
// exact in double-double.
bool Solver::equilibrate() {
  const int32_t width = k_ + m_;
  DblVector d;
  d.allocate(std::max(width, 1), threadStackAllocator());
  if (d.length < width) return false;
  for (int32_t j = 0; j < width; ++j) {
    const double s = equilibratingScale(moments_[packedIndex(j, j, width)].hi);
    d[j] = s;
    scale_[j] *= s;
  }
  for (int32_t j = 0; j < width; ++j) {
    for (int32_t i = j; i < width; ++i) {
      DoubleDouble& v = moments_[packedIndex(i, j, width)];
      v = scaledBy(v, d[i] * d[j]);
    }
  }
  return true;
}

// T from the Cholesky factor of the rounded equilibrated X'WX. False when
// it is not positive definite.
bool Solver::factorFromMoments() {
  const int32_t width = k_ + m_;
  DblVector packed;
  packed.allocate(static_cast<int32_t>(std::max<int64_t>(int64_t{k_} * (k_ + 1) / 2, 1)),
                  threadStackAllocator());
  if (packed.length < int64_t{k_} * (k_ + 1) / 2) return false;
  int64_t at = 0;
  for (int32_t j = 0; j < k_; ++j) {
    for (int32_t i = j; i < k_; ++i)
      packed[static_cast<int32_t>(at++)] = roundDoubleDouble(moments_[packedIndex(i, j, width)]);
  }
  if (lapack::dpptrf('L', k_, packed.data) != 0) return false;
  std::fill(factor_, factor_ + int64_t{k_} * k_, 0.0);
  at = 0;
  for (int32_t j = 0; j < k_; ++j) {
    for (int32_t i = j; i < k_; ++i)
      factor_[j + static_cast<int64_t>(i) * k_] = packed[static_cast<int32_t>(at++)];
  }
  return true;
}

// T and Q'y from the Householder QR of the weighted, equilibrated rows.
bool Solver::factorFromRows() {
  const int32_t width = k_ + m_;
  double* r = work_.take(int64_t{width} * width);
  if (r == nullptr || !least_squares::factorRows(source_, r)) return false;
  for (int32_t j = 0; j < k_; ++j) {
    std::copy_n(r + static_cast<int64_t>(j) * width, k_, factor_ + static_cast<int64_t>(j) * k_);
  }
  for (int32_t c = 0; c < m_; ++c) {
    std::copy_n(r + static_cast<int64_t>(k_ + c) * width, k_, rhsFromRows_ + static_cast<int64_t>(c) * k_);
  }
  return true;
}

// The singular values of T, largest first; false when the library fails.
bool Solver::singularValues(double* sv) {
  if (k_ == 0) return true;
  const int32_t lwork = 3 * k_ + std::max(k_, 7 * k_);
  DblVector storage;
  storage.allocate(k_ * k_ + lwork, threadStackAllocator());
  IntVector iwork;
  iwork.allocate(8 * k_, threadStackAllocator());
  if (storage.length < k_ * k_ + lwork || iwork.length < 8 * k_) return false;
  std::copy_n(factor_, int64_t{k_} * k_, storage.data);
  double unused = 0.0;
  const int32_t info = lapack::dgesdd('N', k_, k_, storage.data, k_, sv, &unused, 1, &unused, 1,
                                      storage.data + k_ * k_, lwork, iwork.data);
  if (info != 0) return false;
  for (int32_t i = 0; i < k_; ++i) {
    if (!std::isfinite(sv[i])) return false;
  }
  return true;
}

// Refinement in the space of the coefficients: the correction's right-hand
// side is X'Wy - X'WX b from the double-double moments.
bool Solver::coefficientsFromMoments() {
  const int32_t width = k_ + m_;
  std::fill(b_, b_ + int64_t{k_} * m_, 0.0);
  DblVector d;
  d.allocate(std::max(k_, 1), threadStackAllocator());
  if (d.length < std::max(k_, 1)) return false;
  int32_t steps = 0;
  for (int32_t c = 0; c < m_; ++c) {
    double* b = b_ + static_cast<int64_t>(k_) * c;
    const auto step = [&](double* out) {
      for (int32_t i = 0; i < k_; ++i) {
        DoubleDouble s = moments_[packedIndex(k_ + c, i, width)];
        for (int32_t l = 0; l < k_; ++l) {
          const DoubleDouble a = moments_[l >= i ? packedIndex(l, i, width) : packedIndex(i, l, width)];
          s = addDoubleDouble(s, multiplyDoubleDouble(a, -b[l]));
        }
        out[i] = roundDoubleDouble(s);
      }
      applyInverseGram(factor_, k_, out);
      return true;
    };
    const auto apply = [&](const double* out) {
      for (int32_t i = 0; i < k_; ++i) b[i] += out[i];
    };
    steps = std::max(steps, refine(k_, b, d.data, step, apply));
  }
  fit_.coefficientSteps = steps;
  return true;
}

// Refinement from the rows: every step is a pass that forms the residuals and
// X'Wr in double-double; the sums of squares are those of the last pass, less
// what the last correction removes.
bool Solver::coefficientsFromRows() {
  for (int32_t c = 0; c < m_; ++c) {
    double* b = b_ + static_cast<int64_t>(k_) * c;
    std::copy_n(rhsFromRows_ + static_cast<int64_t>(k_) * c, k_, b);
    solveUpper(factor_, k_, b);
  }
  const int64_t km = int64_t{k_} * m_;
  DblVector storage;
  storage.allocate(static_cast<int32_t>(std::max<int64_t>(4 * km + 2 * m_, 1)));
  if (storage.length < 4 * km + 2 * m_) return false;
  auto* g = reinterpret_cast<DoubleDouble*>(storage.data);
  auto* passSsr = reinterpret_cast<DoubleDouble*>(storage.data + 2 * km);
  double* d = storage.data + 2 * km + 2 * m_;
  bool passFailed = false;
  // All right-hand sides refine together, one pass over the rows per step.
  const auto step = [&](double* out) {
    if (!least_squares::residualPass(source_, b_, g, passSsr, nullptr)) {
      passFailed = true;
      return false;
    }
    std::copy_n(passSsr, m_, ssr_);
    for (int64_t i = 0; i < km; ++i) out[i] = roundDoubleDouble(g[i]);
    for (int32_t c = 0; c < m_; ++c) applyInverseGram(factor_, k_, out + static_cast<int64_t>(k_) * c);
    return true;
  };
  const auto apply = [&](const double* out) {
    for (int32_t c = 0; c < m_; ++c) {
      // What the correction removes from the sum of squares: d'X'Wr, to
      // first order exact since d solves the normal equations of r.
      double removed = 0.0;
      for (int32_t i = 0; i < k_; ++i) {
        removed += out[i + int64_t{k_} * c] * roundDoubleDouble(g[i + int64_t{k_} * c]);
      }
      ssr_[c] = addDoubleDouble(ssr_[c], -removed);
    }
    for (int64_t i = 0; i < km; ++i) b_[i] += out[i];
  };
  const int32_t steps = refine(static_cast<int32_t>(km), b_, d, step, apply);
  if (steps < 0 || passFailed) return false;
  fit_.coefficientSteps = steps;
  return true;
}

// The sums of squares from the moments: y'Wy - 2b'X'Wy + b'X'WXb in
// double-double. Answers false when cancellation took too much, and the
// residuals must give them.
bool Solver::sumsOfSquaresFromMoments() {
  const int32_t width = k_ + m_;
  for (int32_t c = 0; c < m_; ++c) {
    const double* b = b_ + static_cast<int64_t>(k_) * c;
    const DoubleDouble yy = moments_[packedIndex(k_ + c, k_ + c, width)];
    DoubleDouble s = yy;
    for (int32_t i = 0; i < k_; ++i) {
      // q_i = 2 X'Wy_i - (X'WX b)_i; the sum is y'Wy - sum b_i q_i.
      DoubleDouble q = scaledBy(moments_[packedIndex(k_ + c, i, width)], 2.0);
      for (int32_t l = 0; l < k_; ++l) {
        const DoubleDouble a = moments_[l >= i ? packedIndex(l, i, width) : packedIndex(i, l, width)];
        q = addDoubleDouble(q, multiplyDoubleDouble(a, -b[l]));
      }
      s = addDoubleDouble(s, multiplyDoubleDouble(q, -b[i]));
    }
    if (!(s.hi > kMomentSsrMinFraction * yy.hi)) return false;
    ssr_[c] = s;
  }
  return true;
}

// The equilibrated (X'WX)^-1: (T'T)^-1 refined against the double-double
// moments, C += (T'T)^-1 (I - X'WX C), until the corrections reach the last
// bit; then made exactly symmetric.
bool Solver::covariance() {
  const int32_t width = k_ + m_;
  const int64_t square = int64_t{k_} * k_;
  if (k_ == 0) return true;
  std::fill(covariance_, covariance_ + square, 0.0);
  for (int32_t j = 0; j < k_; ++j) {
    double* column = covariance_ + static_cast<int64_t>(j) * k_;
    column[j] = 1.0;
    applyInverseGram(factor_, k_, column);
  }
  DblVector d;
  d.allocate(static_cast<int32_t>(square));
  if (d.length < square) return false;
  const auto step = [&](double* out) {
    for (int32_t j = 0; j < k_; ++j) {
      const double* column = covariance_ + static_cast<int64_t>(j) * k_;
      double* e = out + static_cast<int64_t>(j) * k_;
      for (int32_t i = 0; i < k_; ++i) {
        DoubleDouble s{i == j ? 1.0 : 0.0, 0.0};
        for (int32_t l = 0; l < k_; ++l) {
          const DoubleDouble a = moments_[l >= i ? packedIndex(l, i, width) : packedIndex(i, l, width)];
          s = addDoubleDouble(s, multiplyDoubleDouble(a, -column[l]));
        }
        e[i] = roundDoubleDouble(s);
      }
      applyInverseGram(factor_, k_, e);
    }
    return true;
  };
  const auto apply = [&](const double* out) {
    for (int64_t i = 0; i < square; ++i) covariance_[i] += out[i];
  };
  fit_.covarianceSteps = refine(static_cast<int32_t>(square), covariance_, d.data, step, apply);
  for (int32_t j = 0; j < k_; ++j) {
    for (int32_t i = j + 1; i < k_; ++i) {
      const double mean = 0.5 * (covariance_[i + static_cast<int64_t>(j) * k_] +
                                 covariance_[j + static_cast<int64_t>(i) * k_]);
      covariance_[i + static_cast<int64_t>(j) * k_] = mean;
      covariance_[j + static_cast<int64_t>(i) * k_] = mean;
    }
  }
  return true;
}

// The results in the units of the data: every scale is a power of two, so
// undoing it changes no digit.
void Solver::writeResults() {
  for (int32_t c = 0; c < m_; ++c) {
    const double t = scale_[k_ + c];
    for (int32_t i = 0; i < k_; ++i) fit_.coefficients.at(i, c) = b_[i + int64_t{k_} * c] * scale_[i] / t;
    fit_.ssr[c] = roundDoubleDouble(ssr_[c]) / (t * t);
  }
  for (int32_t j = 0; j < k_; ++j) {
    for (int32_t i = j; i < k_; ++i) {
      *fit_.covariance.elementAddress(i, j) =
          covariance_[i + static_cast<int64_t>(j) * k_] * scale_[i] * scale_[j];
    }
  }
}

bool Solver::solve() {
  fit_ = LeastSquaresFit{};
  if (!allocateOutputs()) return fail(0);
  if (threadErrorPending()) return fail(0);
  if (!checkWeights()) return false;
  source_ = RowSource{&x_,      &y_,    rows_ != nullptr ? rows_->data : nullptr,
                      weights_, n_,     k_,
                      m_,       scale_, options_.useThreadPool};

  DblVector svStorage;
  svStorage.allocate(std::max(k_, 1), threadStackAllocator());
  if (svStorage.length < std::max(k_, 1)) return fail(0);
  double* sv = svStorage.data;
  const double threshold = leastSquaresSingularityThreshold(n_, k_);
  const auto conditionOf = [&] { return k_ == 0 ? 1.0 : sv[0] > 0.0 ? sv[k_ - 1] / sv[0] : 0.0; };

  // Every design has its moments formed in double-double, in one pass over
  // the rows. A long design conditioned well enough is solved on them alone,
  // formed the faster way; the others are factored from their rows and keep
  // the moments, formed precisely, for the covariance (a long one forms them
  // again, on the columns as now scaled).
  const bool tall = n_ >= kMomentRouteMinRows && n_ >= 16 * int64_t{k_};
  LeastSquaresRoute route = LeastSquaresRoute::qr;
  if (!formMoments(!tall)) return false;
  if (!equilibrate()) return fail(0);
  if (tall && factorFromMoments() && singularValues(sv) && conditionOf() >= kMomentRouteMinRcond) {
    route = LeastSquaresRoute::extendedMoments;
  }
  if (tall && route == LeastSquaresRoute::qr) {
    if (!formMoments(true)) return false;
    if (!equilibrate()) return fail(0);
  }
  if (route == LeastSquaresRoute::qr) {
    if (n_ < k_) return fail(kEngineSingular);
    if (!factorFromRows()) return fail(0);
    if (!singularValues(sv)) return fail(kEngineSingular);
  }
  fit_.rcond = conditionOf();
  fit_.rank = 0;
  for (int32_t i = 0; i < k_; ++i) {
    if (sv[i] > threshold * sv[0]) ++fit_.rank;
  }
  if (!(fit_.rcond > threshold)) {
    const double rcond = fit_.rcond;
    const int32_t rank = fit_.rank;
    fail(kEngineSingular);
    fit_.rcond = rcond;
    fit_.rank = rank;
    return false;
  }

  const bool fromMoments = route == LeastSquaresRoute::extendedMoments;
  if (!(fromMoments ? coefficientsFromMoments() : coefficientsFromRows())) return fail(0);
  // The refinement from the rows leaves the sums of squares of its last pass;
  // the residuals themselves take one more, for the final coefficients.
  const bool wantGradient = options_.wantGradient;
  const bool ssrFromMoments =
      fromMoments && !options_.wantResiduals && !wantGradient && sumsOfSquaresFromMoments();
  if (!ssrFromMoments && (fromMoments || options_.wantResiduals || wantGradient)) {
    const int64_t km = int64_t{k_} * m_;
    DblVector gradientStorage;
    DoubleDouble* g = nullptr;
    if (wantGradient && km > 0) {
      gradientStorage.allocate(static_cast<int32_t>(2 * km));
      if (gradientStorage.length != 2 * km) return fail(0);
      g = reinterpret_cast<DoubleDouble*>(gradientStorage.data);
    }
    if (!least_squares::residualPass(source_, b_, g, ssr_,
                                     options_.wantResiduals ? fit_.residuals.data : nullptr)) {
      return fail(0);
    }
    // The pass sums on the scaled data: column j of x times s_j, y's
    // column c times t_c.
    for (int32_t c = 0; c < m_ && g != nullptr; ++c) {
      const double t = scale_[k_ + c];
      for (int32_t j = 0; j < k_; ++j)
        fit_.gradient.at(j, c) = roundDoubleDouble(g[j + int64_t{k_} * c]) / (scale_[j] * t);
    }
  }
  if (!covariance()) return fail(0);
  writeResults();
  fit_.route = route;
  return true;
}

}  // namespace

double leastSquaresSingularityThreshold(int32_t n, int32_t k) {
  return 10.0 * std::sqrt(static_cast<double>(std::max({n, k, 1}))) * kEpsilon;
}

bool solveLeastSquares(LeastSquaresFit& fit, const ColumnList& x, const IntVector* rows,
                       const DblVector* weights, const ColumnList& y, const LeastSquaresOptions& options) {
  Solver solver(fit, x, rows, weights, y, options);
  return solver.solve();
}

bool solveLeastSquares(LeastSquaresFit& fit, const DblMatrix& x, const DblMatrix& y, const DblVector* weights,
                       const LeastSquaresOptions& options) {
  ColumnList xl(x.rows, x.cols);
  ColumnList yl(y.rows, y.cols);
  if (xl.count != x.cols || yl.count != y.cols) {
    fit = LeastSquaresFit{};
    return false;
  }
  for (int32_t j = 0; j < x.cols; ++j) xl.columns[j] = x.data + static_cast<int64_t>(j) * x.ld;
  for (int32_t j = 0; j < y.cols; ++j) yl.columns[j] = y.data + static_cast<int64_t>(j) * y.ld;
  return solveLeastSquares(fit, xl, nullptr, weights, yl, options);
}

}  // namespace tamrix
