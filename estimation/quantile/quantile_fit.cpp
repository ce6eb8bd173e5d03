/*
 * Prepares weighted rows for the L1 solver, runs the solve, and turns the results into residuals,
 * bandwidths and covariance blocks. Data stay in full-length columns addressed by observation
 * number; a solve first copies the sampled rows into dense arrays, so positions in those arrays
 * differ from observation numbers. The covariance routines work in place and never invert a
 * matrix, but solve twice with a Cholesky factor and transpose in between. The thread's pending
 * error is tested on entry by the numerical routines, which then leave their output alone or
 * return a neutral value, while the covariance scalings fill it with NA.
 */
#include "estimation/quantile/quantile_fit.h"

#include <algorithm>
#include <cmath>

#include "estimation/quantile/l1_simplex.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {

namespace {

void fillFitNA(std::vector<double>& v) { std::fill(v.begin(), v.end(), NA); }

// B = (L L')^-1 B for every column of the dense k x k matrix.
void solveWithFactor(std::vector<double>& dense, int32_t k, const std::vector<double>& factor) {
  // The view needs a non-const pointer, hence the cast. Callers may pass the same factor to two
  // solves in a row, so it has to come through unchanged.
  SymmMatrix l = SymmMatrix::overData(const_cast<double*>(factor.data()), k);
  DblMatrix b = DblMatrix::overData(dense.data(), k, k, k);
  SymmMatrix::solveCholeskyMatrix(b, l);
}

void transposeSquare(std::vector<double>& dense, int32_t k) {
  DblMatrix::overData(dense.data(), k, k, std::max(k, 1)).transposeInPlace();
}

// Index into the lower triangle stored by columns; swapping i and j lets either triangle be
// addressed. For k = 3, (1,1) is 3 + 1 - 1 = 3 and (2,1), like (1,2), is 3 + 2 - 1 = 4.
size_t packedAt(int32_t i, int32_t j, int32_t k) {
  if (i < j) std::swap(i, j);
  return static_cast<size_t>(j) * static_cast<size_t>(k) + static_cast<size_t>(i) -
         static_cast<size_t>(j) * static_cast<size_t>(j + 1) / 2;
}

}  // namespace

QuantileFit::QuantileFit() : tau(NA) { reset(); }

QuantileFit::QuantileFit(int32_t k) : tau(NA) { resize(k); }

void QuantileFit::resize(int32_t k) {
  // Dropped before reset(), which would otherwise keep a block of the old order and only fill it
  // with NA.
  sandwich.reset();
  coefficients.assign(static_cast<size_t>(std::max(k, 0)), NA);
  basisList.assign(static_cast<size_t>(std::max(k, 0)), -1);
  reset();
}

void QuantileFit::reset() {
  if (sandwich != nullptr) fillFitNA(*sandwich);
  std::fill(basisList.begin(), basisList.end(), -1);
  sparsity = NA;
  objective = NA;
  status = kL1NotSolved;
  rank = -1;
  flags = 0;
  crossings = 0;
}

std::span<const int32_t> QuantileFit::basis() const {
  // The sign is tested before the cast: an unsolved rank of -1 would turn into a huge size_t and
  // the cap would then expose the whole list.
  const size_t count = rank < 0 ? 0 : std::min(static_cast<size_t>(rank), basisList.size());
  return std::span<const int32_t>(basisList.data(), count);
}

void gatherQuantileData(std::vector<double>& yOut, std::vector<double>& xOut, const double* y,
                        std::span<const double* const> x, const double* weights, std::span<const int32_t> index) {
  if (threadErrorPending()) return;
  const size_t n = index.size();
  const size_t k = x.size();
  yOut.resize(n);
  xOut.resize(n * k);
  for (size_t i = 0; i < n; ++i) {
    const auto t = static_cast<size_t>(index[i]);
    // Scaling y and the regressors by the same root scales the row's residual by it too: a weight
    // of 4 doubles that row's residual.
    const double root = weights != nullptr ? std::sqrt(weights[t]) : 1.0;
    yOut[i] = y[t] * root;
    // Stored by columns with n rows each, so with n = 3 regressor 1 of row 2 lands at 5.
    for (size_t j = 0; j < k; ++j) xOut[j * n + i] = x[j][t] * root;
  }
}

void gatherUnivariateData(std::vector<double>& yOut, std::vector<double>& xOut, const double* y, const double* x,
                          const double* weights, std::span<const int32_t> index) {
  const double* columns[1] = {x};
  gatherQuantileData(yOut, xOut, y, columns, weights, index);
}

int32_t solveQuantileFit(std::span<double> coefficients, const double* y, std::span<const double* const> x,
                         const double* weights, std::span<const int32_t> index, double tau, int32_t maxIterations,
                         bool trace, int32_t* rankOut, double* objectiveOut, std::span<int32_t> basisOut) {
  if (threadErrorPending()) return kL1NotSolved;
  // Local copies, because the solver destroys its input and the caller's columns must survive.
  std::vector<double> rows;
  std::vector<double> matrix;
  gatherQuantileData(rows, matrix, y, x, weights, index);
  return l1SimplexSolve(coefficients, rows, matrix, tau, maxIterations, trace, rankOut, objectiveOut, basisOut);
}

int32_t quantileSolverChecked(std::span<double> coefficients, std::span<double> y, std::span<double> x, double tau,
                              int32_t maxIterations, bool trace, int32_t* rankOut, double* objectiveOut,
                              std::span<int32_t> basisOut) {
  if (threadErrorPending()) return kL1NotSolved;
  return l1SimplexSolve(coefficients, y, x, tau, maxIterations, trace, rankOut, objectiveOut, basisOut);
}

int32_t univariateQuantileSolve(double& coefficientOut, std::span<const double> y, std::span<const double> x,
                                double tau, double* objectiveOut) {
  if (threadErrorPending()) return kL1NotSolved;
  const std::vector<double> d(y.begin(), y.end());
  const std::vector<double> column(x.begin(), x.end());
  const int32_t status = univariateQuantileFit(coefficientOut, d, column, tau);
  // The objective is evaluated only after a successful solve; otherwise it becomes NA, so no stale
  // value is left in it.
  if (objectiveOut != nullptr) {
    *objectiveOut = status == 0 ? univariateQuantileObjective(nullptr, nullptr, d, column, false, {}, tau, coefficientOut)
                                : NA;
  }
  return status;
}

// The caller sizes out by observation, and index and basis must both hold observation numbers.
// Basis positions straight from solveQuantileFit have to be mapped through the index first, or the
// wrong rows are zeroed.
void quantileResiduals(std::vector<double>& out, std::span<const double> coefficients, const double* y,
                       std::span<const double* const> x, const double* weights, std::span<const int32_t> index,
                       std::span<const int32_t> basis) {
  if (threadErrorPending()) return;
  fillFitNA(out);
  for (const int32_t row : index) {
    const auto t = static_cast<size_t>(row);
    if (t >= out.size()) continue;
    double u = y[t];
    for (size_t j = 0; j < x.size(); ++j) u -= x[j][t] * coefficients[j];
    if (weights != nullptr) {
      const double w = weights[t];
      u = isNA(w) || w < 0.0 ? NA : u * std::sqrt(w);
    }
    out[t] = u;
  }
  // Basis observations are fitted exactly, so rounding residue is replaced by a true zero. This
  // runs last to override the values computed above.
  for (const int32_t row : basis)
    if (row >= 0 && static_cast<size_t>(row) < out.size()) out[static_cast<size_t>(row)] = 0.0;
}

double quantileBandwidth(int32_t kind, double tau, double n, double alpha) {
  if (threadErrorPending()) return 0.0;
  // Two-sided normal critical value, about 1.96 for alpha = 0.05. Kind 1 does not use it, so alpha
  // has no effect there.
  const double z = normalQuantile(1.0 - alpha / 2.0);
  const double x = normalQuantile(tau);
  const double phi = normalDensity(x);
  switch (kind) {
    // Shrinks with n^(-1/3): tau = 0.5, n = 100 and alpha = 0.05 give about 0.209.
    case 0:
      return std::pow(n, -1.0 / 3.0) * std::pow(z, 2.0 / 3.0) *
             std::pow(1.5 * phi * phi / (2.0 * x * x + 1.0), 1.0 / 3.0);
    // Shrinks more slowly, with n^(-1/5): about 0.258 for the same tau and n.
    case 1: {
      const double d = 2.0 * x * x + 1.0;
      return std::pow(n, -0.2) * std::pow(4.5 * std::pow(phi, 4.0) / (d * d), 0.2);
    }
    // For the same inputs, 1.96 * sqrt(0.25 / 100) = 0.098.
    case 2: return z * std::sqrt(tau * (1.0 - tau) / n);
    default: return NA;
  }
}

std::string bandwidthMethodText(int32_t kind) {
  static constexpr const char* kTexts[4] = {"Hall-Sheather", "Bofinger", "Chamberlain", "User-specified"};
  // Kind 3 has a text here although quantileBandwidth has no rule for it and returns NA.
  if (threadErrorPending() || kind < 0 || kind > 3) return {};
  return kTexts[kind];
}

// Finds the largest k with k(k+1)/2 <= elements: 6 gives 3, 7 still gives 3, and 0 gives 0.
int32_t packedOrder(size_t elements) {
  int32_t k = 0;
  while (static_cast<size_t>(k + 1) * static_cast<size_t>(k + 2) / 2 <= elements) ++k;
  return k;
}

void iidQuantileScale(std::vector<double>& s, double sparsity, double tau) {
  if (threadErrorPending()) return fillFitNA(s);
  // Sparsity enters squared: sparsity 2 at tau = 0.5 gives 2 * 0.25 * 2 = 1.
  const double c = sparsity * tau * (1.0 - tau) * sparsity;
  for (double& v : s) v *= c;
}

void sandwichFromFactorScaled(std::vector<double>& s, const std::vector<double>& factor, double c) {
  if (threadErrorPending() || isNA(c)) return fillFitNA(s);
  const int32_t k = packedOrder(s.size());
  std::vector<double> dense(static_cast<size_t>(k) * static_cast<size_t>(k));
  // Both triangles are filled because the solves work on full columns.
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < k; ++i) dense[static_cast<size_t>(i + j * k)] = s[packedAt(i, j, k)];
  solveWithFactor(dense, k, factor);
  // The first solve leaves H^-1 J. As J and H are symmetric, its transpose is J H^-1, and the
  // second solve then gives H^-1 J H^-1.
  transposeSquare(dense, k);
  solveWithFactor(dense, k, factor);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) {
      // The two triangles agree up to rounding; their mean keeps it symmetric.
      const double v = 0.5 * (dense[static_cast<size_t>(i + j * k)] + dense[static_cast<size_t>(j + i * k)]);
      s[packedAt(i, j, k)] = c == 1.0 ? v : v * c;
    }
}

void processDiagonalBlock(std::vector<double>& s, const std::vector<double>& factor, double tau) {
  // The off-diagonal multiplier with both quantiles equal: tau = 0.25 gives 0.25 - 0.0625 =
  // 0.1875.
  sandwichFromFactorScaled(s, factor, tau * (1.0 - tau));
}

void crossFactorProductScaled(std::vector<double>& b, const std::vector<double>& factorA,
                              const std::vector<double>& factorB, double c) {
  if (threadErrorPending() || isNA(c)) return fillFitNA(b);
  // The block is full rather than packed, so its order is the root of its size, rounded to guard
  // against floating-point error: 9 elements give 3.
  const auto k = static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(b.size()))));
  solveWithFactor(b, k, factorA);
  transposeSquare(b, k);
  solveWithFactor(b, k, factorB);
  // After the second solve b holds Hb^-1 B' Ha^-1. A cross block need not be symmetric, so it must
  // be turned back to get Ha^-1 B Hb^-1.
  transposeSquare(b, k);
  if (c != 1.0)
    for (double& v : b) v *= c;
}

void processOffDiagonalBlock(std::vector<double>& b, const std::vector<double>& factorA,
                             const std::vector<double>& factorB, double tauA, double tauB) {
  // Quantiles 0.25 and 0.5 give 0.25 - 0.125 = 0.125. The multiplier ignores their order, but each
  // factor must stay with its own side of the block.
  crossFactorProductScaled(b, factorA, factorB, std::min(tauA, tauB) - tauA * tauB);
}

}  // namespace tamrix
