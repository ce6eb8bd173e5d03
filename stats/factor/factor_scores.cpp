// Score coefficients of the factor methods and their coarse forms.

#include "stats/factor/factor_scores.h"

#include <cmath>

#include "matrix/products/dense_products.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_linear.h"

namespace tamrix {
namespace {

using Mat = std::vector<double>;

// a (r x k) times b (k x c).
Mat multiply(const Mat& a, const Mat& b, int32_t r, int32_t k, int32_t c) { return denseProduct(a, r, k, b, c); }

// a' (a r x c, so c x r).
Mat transpose(const Mat& a, int32_t r, int32_t c) { return denseTranspose(a, r, c); }

// Rebuilds the matrix from its eigenvectors with the eigenvalues replaced by their roots or
// reciprocal roots. An empty result marks failure, with an error pending, and the callers test for
// just that.
Mat eigenFunction(const Mat& a, int32_t n, bool inverse) {
  std::vector<double> values;
  Mat vectors;
  if (!factorlinear::symmetricEigen(a, n, true, values, vectors)) {
    threadErrorSet(errorcode::kIllegalCall);
    return {};
  }
  Mat weights(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const double l = values[static_cast<size_t>(k)];
    // Zero has a root but no reciprocal root, so it is refused only for the inverse.
    if (l < 0 || (inverse && l == 0)) {
      threadErrorSet(errorcode::kOutOfMemory);
      return {};
    }
    weights[static_cast<size_t>(k)] = inverse ? 1.0 / std::sqrt(l) : std::sqrt(l);
  }
  Mat out(static_cast<size_t>(n) * n);
  spectralProduct(out.data(), vectors.data(), weights.data(), n);
  return out;
}

// The symmetric inverse; error 15 when the engine's near-singularity rule
// refuses it.
Mat checkedInverse(const Mat& a, int32_t n) {
  Mat inv = factorlinear::symmetricInverse(a, n);
  if (inv.empty()) {
    threadErrorSet(errorcode::kNearSingular);
    return {};
  }
  return inv;
}

}  // namespace

std::vector<double> symmetricSqrt(const std::vector<double>& a, int32_t n) {
  return threadErrorPending() ? Mat{} : eigenFunction(a, n, false);
}

std::vector<double> symmetricInvSqrt(const std::vector<double>& a, int32_t n) {
  return threadErrorPending() ? Mat{} : eigenFunction(a, n, true);
}

// Each branch returns a p x m matrix W, built from the inverse, loadings and factor correlation in
// the inputs; the observed matrix itself is not needed.
std::vector<double> exactScoreCoefficients(const ScoreInputs& in, int32_t method) {
  if (threadErrorPending()) return {};
  const int32_t p = in.p, m = in.m;
  const Mat& l = in.loadings;
  switch (method) {
    // W = S^-1 L Phi.
    case scoremethod::kRegression: return multiply(in.inverse, multiply(l, in.phi, p, m, m), p, p, m);
    case scoremethod::kIdeal: {
      // W = L (L'L)^-1, which makes W'L the identity. Neither S nor Phi enters.
      const Mat g = checkedInverse(multiply(transpose(l, p, m), l, m, p, m), m);
      return g.empty() ? Mat{} : multiply(l, g, p, m, m);
    }
    case scoremethod::kBartlett: {
      // The uniquenesses are divisors below, so they are checked first; the negated comparison
      // also refuses NaN.
      for (const double u : in.uniqueness)
        if (!(u > 0)) {
          threadErrorSetWithTexts(kFactorZeroUniquenessError, vstring(), vstring("in computation of factor scores"));
          return {};
        }
      Mat scaled = l;  // Psi^-1 L
      for (int32_t j = 0; j < m; ++j)
        for (int32_t i = 0; i < p; ++i) scaled[static_cast<size_t>(j) * p + i] /= in.uniqueness[static_cast<size_t>(i)];
      // The scaled loadings serve twice, in L' Psi^-1 L and as the left factor of W = Psi^-1 L (L'
      // Psi^-1 L)^-1.
      const Mat g = checkedInverse(multiply(transpose(l, p, m), scaled, m, p, m), m);
      return g.empty() ? Mat{} : multiply(scaled, g, p, m, m);
    }
    case scoremethod::kAndersonRubin:
    case scoremethod::kGreen: {
      // With A = L Phi^1/2, or L Phi^3/2 for kGreen, W = S^-1 A (A' S^-1 A)^-1/2 Phi^1/2. The
      // middle factor normalises the scores, so that W'SW = Phi. For uncorrelated factors, Phi =
      // I, the two methods coincide.
      const Mat root = symmetricSqrt(in.phi, m);
      if (root.empty()) return {};
      Mat a = multiply(l, root, p, m, m);
      if (method == scoremethod::kGreen) a = multiply(a, in.phi, p, m, m);
      const Mat sa = multiply(in.inverse, a, p, p, m);
      const Mat inverseRoot = symmetricInvSqrt(multiply(transpose(a, p, m), sa, m, p, m), m);
      if (inverseRoot.empty()) return {};
      return multiply(multiply(sa, inverseRoot, p, m, m), root, p, m, m);
    }
    default: threadErrorSet(errorcode::kInternal); return {};
  }
}

// Entries must exceed the threshold strictly. A column 0.8, -0.5, 0.2 with a relative cutoff of
// 0.3 has the threshold 0.24 and becomes 1, -1, 0; a column of zeros stays zero.
std::vector<double> coarseScoreCoefficients(const std::vector<double>& x, int32_t p, int32_t m, double cutoff,
                                            bool relative, int32_t rule) {
  Mat w(static_cast<size_t>(p) * m, 0.0);
  for (int32_t j = 0; j < m; ++j) {
    double threshold = cutoff;
    if (relative) {
      double largest = 0;
      for (int32_t i = 0; i < p; ++i) largest = std::fmax(largest, std::fabs(x[static_cast<size_t>(j) * p + i]));
      threshold = cutoff * largest;
    }
    for (int32_t i = 0; i < p; ++i) {
      const double v = x[static_cast<size_t>(j) * p + i];
      if (std::fabs(v) > threshold) w[static_cast<size_t>(j) * p + i] = v >= 0 ? 1.0 : -1.0;
    }
  }
  if (rule == coarserule::kUnrestricted) return w;
  for (int32_t i = 0; i < p; ++i) {
    // The number of nonzero weights in the row. The column to keep is chosen by the size of the
    // source x, as the weights are all of size 1; a tie keeps the first column.
    double count = 0;
    int32_t best = 0;
    for (int32_t j = 0; j < m; ++j) {
      count += std::fabs(w[static_cast<size_t>(j) * p + i]);
      if (std::fabs(x[static_cast<size_t>(j) * p + i]) > std::fabs(x[static_cast<size_t>(best) * p + i])) best = j;
    }
    if (count <= 1) continue;
    // For a row 0.7, -0.6 that became 1, -1, kDrop leaves 0, 0 and the other rule 1, 0.
    for (int32_t j = 0; j < m; ++j)
      if (rule == coarserule::kDrop || j != best) w[static_cast<size_t>(j) * p + i] = 0.0;
  }
  return w;
}

// The cutoff is relative to the largest entry of a column when the source is exact coefficients,
// but absolute for loadings and structure, so one value does not mean the same across types.
std::vector<double> scoreCoefficients(const ScoreInputs& in, int32_t type, int32_t method, double cutoff,
                                      int32_t rule) {
  if (threadErrorPending()) return {};
  switch (type) {
    case coarsetype::kExact: return exactScoreCoefficients(in, method);
    case coarsetype::kFromCoefficients: {
      const Mat w = exactScoreCoefficients(in, method);
      // An empty W has to be passed on here, because the coarse step would index p x m elements of
      // it.
      return w.empty() ? Mat{} : coarseScoreCoefficients(w, in.p, in.m, cutoff, true, rule);
    }
    case coarsetype::kFromLoadings: return coarseScoreCoefficients(in.loadings, in.p, in.m, cutoff, false, rule);
    case coarsetype::kFromStructure: return coarseScoreCoefficients(in.structure, in.p, in.m, cutoff, false, rule);
    default: threadErrorSet(errorcode::kInternal); return {};
  }
}

// W may be exact or coarse, so the score variances are computed from the observed matrix and not
// assumed to be 1.
ScoreStatistics scoreStatistics(const ScoreInputs& in, const std::vector<double>& observed,
                                const std::vector<double>& w) {
  ScoreStatistics out;
  if (threadErrorPending()) return out;
  const int32_t p = in.p, m = in.m;
  out.covariance = multiply(transpose(w, p, m), multiply(observed, w, p, p, m), m, p, m);
  const Mat ct = transpose(in.structure, p, m);
  const Mat r2 = multiply(ct, multiply(in.inverse, in.structure, p, p, m), m, p, m);
  out.rSquared.resize(static_cast<size_t>(m));
  for (int32_t j = 0; j < m; ++j) out.rSquared[static_cast<size_t>(j)] = r2[static_cast<size_t>(j) * m + j];
  out.univocality = multiply(ct, w, m, p, m);
  for (int32_t j = 0; j < m; ++j) {
    // Each column belongs to one score and is divided by that score's standard deviation. A score
    // whose weights are all zero has deviation 0, and its column becomes NaN.
    const double sd = std::sqrt(out.covariance[static_cast<size_t>(j) * m + j]);
    for (int32_t i = 0; i < m; ++i) out.univocality[static_cast<size_t>(j) * m + i] /= sd;
  }
  return out;
}

}  // namespace tamrix
