/*
 * Fits a local polynomial around points of an x-sorted sample and returns the curve, optionally
 * with a fitted value for each input row. computeNearestNeighborFit filters and sorts the data,
 * marks the points to evaluate, and runs nearestNeighborSmooth once per span. That routine picks a
 * window of neighbours, solves a weighted least squares fit in it, fills the gaps by interpolation
 * and, when asked, repeats with weights derived from the residuals. The helpers rely on ascending
 * x, so sorting has to come first.
 */
#include "graph/smoothing/nearest_neighbor.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/kernel_regression.h"
#include "graph/smoothing/layer_options.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/quantiles.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Unmarked points take the line between the marked points around them.
void interpolateBetweenEvaluated(std::span<const double> x, std::vector<double>& fitted,
                                 const std::vector<uint8_t>& flags) {
  // Needs x ascending, and the first and last points marked, since points outside the outermost
  // marks are not filled. selectEvaluationPoints marks both ends.
  const auto n = static_cast<int32_t>(x.size());
  int32_t left = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (flags[static_cast<size_t>(i)] == 0) continue;
    if (left >= 0 && i - left > 1) {
      const double x0 = x[static_cast<size_t>(left)];
      const double f0 = fitted[static_cast<size_t>(left)];
      const double f1 = fitted[static_cast<size_t>(i)];
      const double dx = x[static_cast<size_t>(i)] - x0;
      for (int32_t j = left + 1; j < i; ++j) {
        // With marks at x 1 and 3 and fits 10 and 20, a point at 2 gets t = 0.5 and the value 15.
        // Tied marks have dx 0, and the points between them take the left fit instead of dividing
        // by zero. A missing fit on either side makes the whole gap missing.
        const double t = dx > 0.0 ? (x[static_cast<size_t>(j)] - x0) / dx : 0.0;
        fitted[static_cast<size_t>(j)] = isNA(f0) || isNA(f1) ? NA : f0 + t * (f1 - f0);
      }
    }
    left = i;
  }
}

}  // namespace

// Rounds span times n to the nearest count and keeps it within 1 to n, or 0 for an empty sample.
// With n = 11, a span of 0.3 gives floor(3.8) = 3 and a span of 0.01 gives 0, which is raised to
// 1.
int32_t neighborCount(double span, int32_t n) {
  const double k = std::floor(n * span + 0.5);
  if (!(k >= 1.0)) return std::min(1, n);
  return k > n ? n : static_cast<int32_t>(k);
}

// Returns how many flags are 1, which the caller uses as its row count, so the count and the flags
// must stay in step. Zero spacing marks every point.
int32_t selectEvaluationPoints(std::span<const double> x, std::vector<uint8_t>& evalFlags, double spacing) {
  const auto n = static_cast<int32_t>(x.size());
  evalFlags.assign(x.size(), 1);
  if (spacing == 0.0 || n == 0) return n;
  double lastX = x[0];
  int32_t marked = n == 1 ? 1 : 2;
  for (int32_t i = 1; i < n - 1; ++i) {
    // Looks one point ahead: a point is kept when its successor would lie more than the spacing
    // beyond the last kept x. For x = 0, 1, 2, 3, 4 and spacing 2, point 1 is dropped because 2 is
    // not above 2, point 2 is kept because 3 is, and point 3 is dropped. With both ends that makes
    // three.
    if (x[static_cast<size_t>(i) + 1] > lastX + spacing) {
      lastX = x[static_cast<size_t>(i)];
      ++marked;
    } else {
      evalFlags[static_cast<size_t>(i)] = 0;
    }
  }
  return marked;
}

// Returns the start and count of the k points nearest x0, where i is the position of x0 in x. Ties
// at the edge distance are taken in, so the count can exceed k. For x = 0, 1, 2, 4, 7 with i = 2
// and k = 3, the window 0 to 2 has edge distance 2, and the point at 4 is equally far, giving four
// points.
std::pair<int32_t, int32_t> nearestNeighborWindow(std::span<const double> x, double x0, int32_t k, int32_t i) {
  const auto n = static_cast<int32_t>(x.size());
  k = std::clamp(k, 1, std::max(n, 1));
  // Starts with i as the rightmost member where there is room, then slides right while the next
  // point outside is strictly closer than the leftmost one inside.
  int32_t start = std::max(0, i - k + 1);
  // Stops the slide before the window loses point i or runs past the end of x.
  const int32_t limit = std::min(i, n - k);
  while (start < limit && x[static_cast<size_t>(start + k)] - x0 < x0 - x[static_cast<size_t>(start)]) ++start;
  int32_t end = start + k - 1;
  const double d = std::max(x[static_cast<size_t>(end)] - x0, x0 - x[static_cast<size_t>(start)]);
  while (start > 0 && x0 - x[static_cast<size_t>(start) - 1] == d) --start;
  while (end + 1 < n && x[static_cast<size_t>(end) + 1] - x0 == d) ++end;
  return {start, end - start + 1};
}

// Counts neighbours by position, not distance, with the same number on each side. With k = 5 the
// half-width is 1, so an inner point gets three observations; at the ends the window is cut short
// and not shifted.
std::pair<int32_t, int32_t> symmetricNeighborWindow(int32_t n, int32_t k, int32_t i) {
  // A half-width of floor(k/2) - 1 would leave one neighbour no window at
  // all; the point itself is the least a fit can stand on.
  const int32_t half = std::max(k / 2 - 1, 0);
  const int32_t start = std::max(0, i - half);
  const int32_t end = std::min(n - 1, i + half);
  return {start, end - start + 1};
}

// Leaves in beta the coefficients of 1, x, ..., x^d in uncentred x and returns how many were
// estimated. Powers that had to be dropped keep coefficient 0, so beta has d + 1 entries whatever
// happens.
int32_t weightedPolynomialFit(std::span<const double> y, std::vector<double>& beta, std::span<const double> x,
                              std::span<const double> robustWeights, int32_t d, bool localWeights, double x0,
                              int32_t start, int32_t count) {
  beta.assign(static_cast<size_t>(d) + 1, 0.0);
  const auto first = static_cast<size_t>(start);
  const auto n = static_cast<size_t>(count);
  std::vector<double> w(n);
  double distance = 0.0;
  // Only the two end points are examined, which gives the largest distance because x is ascending
  // within the window.
  if (localWeights && n > 0) distance = std::max(x[first + n - 1] - x0, x0 - x[first]);
  double total = 0.0;
  for (size_t p = 0; p < n; ++p) {
    double wp = robustWeights[first + p];
    // All window points at x0 (distance 0) keep their robustness weights,
    // so the fit is their weighted mean.
    if (localWeights && distance > 0.0) {
      // Tricube weight: halfway to the edge u = 0.5 gives 0.875 cubed, about 0.67, while the
      // farthest point has u = 1 and weight 0.
      const double u = std::abs((x[first + p] - x0) / distance);
      const double c = 1.0 - u * u * u;
      wp *= c * c * c;
    }
    w[p] = wp;
    total += wp;
  }
  // Without positive total weight the means below would divide by zero, so the fit is reported as
  // missing through beta[0].
  if (isNA(total) || total <= 0.0) {
    beta[0] = NA;
    return 1;
  }
  // Centred columns: the powers x^1..x^d and y, about their weighted means.
  std::vector<std::vector<double>> cols(static_cast<size_t>(d));
  std::vector<double> means(static_cast<size_t>(d), 0.0);
  for (int32_t j = 0; j < d; ++j) {
    auto& c = cols[static_cast<size_t>(j)];
    c.resize(n);
    for (size_t p = 0; p < n; ++p) c[p] = std::pow(x[first + p], j + 1);
    double m = 0.0;
    for (size_t p = 0; p < n; ++p) m += w[p] * c[p];
    means[static_cast<size_t>(j)] = m / total;
  }
  double ymean = 0.0;
  for (size_t p = 0; p < n; ++p) ymean += w[p] * y[first + p];
  ymean /= total;
  int32_t kept = d;
  std::vector<double> slopes;
  // The system is rebuilt from the columns on each try, because it shrinks by one power whenever
  // the factorization is rejected. If no power survives, the result is the weighted mean of y.
  while (kept > 0) {
    const auto q = static_cast<size_t>(kept);
    std::vector<double> packed(q * (q + 1) / 2);
    SymmMatrix a = SymmMatrix::overData(packed.data(), kept);
    // Holds the right-hand side first and the solution after the solve, which works in place on
    // this storage.
    slopes.assign(q, 0.0);
    for (int32_t c1 = 0; c1 < kept; ++c1) {
      for (int32_t r1 = c1; r1 < kept; ++r1) {
        double sum = 0.0;
        for (size_t p = 0; p < n; ++p)
          sum += w[p] * (cols[static_cast<size_t>(r1)][p] - means[static_cast<size_t>(r1)]) *
                 (cols[static_cast<size_t>(c1)][p] - means[static_cast<size_t>(c1)]);
        *a.elementAddress(r1, c1) = sum;
      }
      double sy = 0.0;
      for (size_t p = 0; p < n; ++p)
        sy += w[p] * (cols[static_cast<size_t>(c1)][p] - means[static_cast<size_t>(c1)]) * (y[first + p] - ymean);
      slopes[static_cast<size_t>(c1)] = sy;
    }
    if (a.choleskyFactor(0, false, 1e-12) == 0) {
      DblVector rhs = DblVector::overData(slopes.data(), kept);
      SymmMatrix::solveCholeskyVector(rhs, a);
      break;
    }
    --kept;  // the highest power left goes first
  }
  // The slopes belong to centred columns, so subtracting slope times mean gives the intercept for
  // plain powers of x. With mean y 10, slope 2 and mean x 3 it is 4.
  double intercept = ymean;
  for (int32_t j = 0; j < kept; ++j) {
    beta[static_cast<size_t>(j) + 1] = slopes[static_cast<size_t>(j)];
    intercept -= slopes[static_cast<size_t>(j)] * means[static_cast<size_t>(j)];
  }
  beta[0] = intercept;
  return kept + 1;
}

// Bisquare weights scaled by six times the median absolute residual. With a median of 1, a
// residual of 3 has u = 0.5 and weight 0.75 squared = 0.5625, while 6 or more gets 0.
void robustnessWeights(std::span<const double> residuals, std::vector<double>& weights) {
  std::vector<double> a(residuals.size());
  for (size_t p = 0; p < residuals.size(); ++p) a[p] = std::abs(residuals[p]);
  // The median works on a copy, so the values in a stay matched to their observations whatever it
  // does to its buffer.
  std::vector<double> work = a;
  const double s = 6.0 * medianOfValuesSkipNA(static_cast<int32_t>(work.size()), work.data(), nullptr);
  weights.resize(residuals.size());
  for (size_t p = 0; p < a.size(); ++p) {
    const double u = a[p] / s;
    weights[p] = !isNA(u) && u < 1.0 ? (1.0 - u * u) * (1.0 - u * u) : 0.0;
  }
}

// Expects x ascending and evaluated equal to the number of set flags. If neither needAll nor
// robust iterations ask for the gaps to be filled, unmarked points stay missing in fittedAll.
void nearestNeighborSmooth(std::span<const double> y, std::vector<double>& fittedAll, std::span<const double> x,
                           const std::vector<uint8_t>& evalFlags, int32_t evaluated, bool needAll, int32_t d,
                           int32_t k, int32_t iterations, bool localWeights, bool symmetric) {
  const auto n = static_cast<int32_t>(x.size());
  if (y.size() != x.size() || evalFlags.size() != x.size()) {
    threadErrorSet(errorcode::kMatrixSizeMismatch);
    return;
  }
  fittedAll.assign(x.size(), NA);
  std::vector<double> weights(x.size(), 1.0);
  std::vector<double> residuals(x.size());
  std::vector<double> beta;
  // Robust passes need a residual at every point, so the gaps are filled for them even if the
  // caller wants only the marked points.
  const bool interpolate = evaluated != n && (needAll || iterations > 0);
  for (int32_t pass = 0;; ++pass) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    for (int32_t i = 0; i < n; ++i) {
      if (evalFlags[static_cast<size_t>(i)] == 0) continue;
      if (threadErrorPending()) return;
      const double x0 = x[static_cast<size_t>(i)];
      const auto [start, count] = symmetric ? symmetricNeighborWindow(n, k, i) : nearestNeighborWindow(x, x0, k, i);
      (void)weightedPolynomialFit(y, beta, x, weights, d, localWeights, x0, start, count);
      fittedAll[static_cast<size_t>(i)] = evaluatePolynomial(beta, x0);
    }
    if (interpolate) interpolateBetweenEvaluated(x, fittedAll, evalFlags);
    // The test follows the fit, so there is one more fit than there are reweightings: 4 iterations
    // mean five fits, and the last one is not followed by new weights.
    if (pass >= iterations || threadErrorPending()) return;
    for (size_t p = 0; p < x.size(); ++p) residuals[p] = y[p] - fittedAll[p];
    robustnessWeights(residuals, weights);
  }
}

// Fills result with x in column 0 and one fit column per span. If fitted is given, it gets a row
// per input row, with dropped rows left missing. The caller's observations list is itself reduced
// to the usable rows.
void computeNearestNeighborFit(CurveTable& result, std::vector<double>& spans, std::span<const double> x,
                               std::span<const double> y, std::vector<int32_t>& observations,
                               const LocalRegOptions& options, CurveTable* fitted) {
  if (threadErrorPending()) return;
  std::erase_if(observations, [&](int32_t row) {
    return row < 0 || static_cast<size_t>(row) >= x.size() || static_cast<size_t>(row) >= y.size() ||
           isNA(x[static_cast<size_t>(row)]) || isNA(y[static_cast<size_t>(row)]);
  });
  if (observations.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  const bool symmetric = options.symmetricNeighbours != 0;
  // Holds positions in observations, not row numbers, so getting from a sorted point back to its
  // input row takes two lookups.
  std::vector<int32_t> order(observations.size());
  std::iota(order.begin(), order.end(), 0);
  auto xAt = [&](int32_t i) { return x[static_cast<size_t>(observations[static_cast<size_t>(i)])]; };
  auto yAt = [&](int32_t i) { return y[static_cast<size_t>(observations[static_cast<size_t>(i)])]; };
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    if (xAt(a) != xAt(b)) return xAt(a) < xAt(b);
    // Symmetric windows go by position, so the order among equal x values affects the fit; sorting
    // those by y makes it independent of input order. Otherwise ties keep their given order.
    return symmetric && yAt(a) < yAt(b);
  });
  const auto n = static_cast<int32_t>(order.size());
  std::vector<double> xs(order.size());
  std::vector<double> ys(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    xs[i] = xAt(order[i]);
    ys[i] = yAt(order[i]);
  }
  // With x from 0 to 99 and 100 evaluation points the spacing is 1. The lower bound of 1 avoids
  // dividing by zero when a single point is requested.
  const double spacing = options.clevelandEvaluation != 0
                             ? (xs.back() - xs.front()) / std::max(options.evalPoints - 1, 1)
                             : 0.0;
  const int32_t b = options.bracketed != 0 ? 3 : 1;
  spans.assign(static_cast<size_t>(b), NA);
  std::vector<uint8_t> flags;
  const int32_t evaluated = selectEvaluationPoints(xs, flags, spacing);
  result.reset(evaluated, 1 + b, NA);
  for (int32_t i = 0, r = 0; i < n; ++i)
    if (flags[static_cast<size_t>(i)] != 0) result.columns[0][static_cast<size_t>(r++)] = xs[static_cast<size_t>(i)];
  if (fitted != nullptr) fitted->reset(static_cast<int32_t>(x.size()), b, NA);
  std::vector<double> fittedAll;
  for (int32_t j = 0; j < b; ++j) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    const double span = bracketedParameter(options.span, j, b == 3);
    spans[static_cast<size_t>(j)] = span;
    nearestNeighborSmooth(ys, fittedAll, xs, flags, evaluated, fitted != nullptr, options.degree,
                          neighborCount(span, n), options.robustIterations, options.localWeighting != 0, symmetric);
    if (threadErrorPending()) return;
    // Copies just the marked points, packed in the same order as the x values in column 0, so the
    // rows line up.
    std::vector<double>& column = result.columns[static_cast<size_t>(j) + 1];
    for (int32_t i = 0, r = 0; i < n; ++i)
      if (flags[static_cast<size_t>(i)] != 0) column[static_cast<size_t>(r++)] = fittedAll[static_cast<size_t>(i)];
    if (fitted == nullptr) continue;
    for (int32_t i = 0; i < n; ++i) {
      // Undoes the sort, so each fitted value lands in the row its observation came from.
      const auto row = static_cast<size_t>(observations[static_cast<size_t>(order[static_cast<size_t>(i)])]);
      fitted->columns[static_cast<size_t>(j)][row] = fittedAll[static_cast<size_t>(i)];
    }
  }
}

}  // namespace tamrix
