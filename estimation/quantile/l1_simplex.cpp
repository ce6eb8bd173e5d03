/*
 * Fits linear quantile regressions by minimising the sum of tau-weighted absolute residuals. The
 * main solver runs a simplex method on a condensed tableau built in the caller's x: stage one
 * brings coefficients into the basis, stage two exchanges observations until no direction lowers
 * the objective. One step may pass several residual sign changes, and a weighted selection finds
 * where to stop. The other functions solve the one-coefficient case directly and evaluate the
 * objective with its one-sided derivatives at given coefficients.
 */
#include "estimation/quantile/l1_simplex.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "kernels/blas/blas.h"
#include "matrix/numeric/tableau_pivot.h"
#include "matrix/ordering/ranking.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/status_message.h"
#include "runtime/break_check.h"
#include "runtime/number_format.h"
#include "runtime/text/vstring.h"

namespace tamrix {

namespace {

// Residuals this close to zero count as fitted exactly.
constexpr double kZeroResidual = 1e-8;

// The working state of one solve; T is n x k by columns.
struct Tableau {
  int32_t n = 0;
  int32_t k = 0;
  double* t = nullptr;
  // Labels 1 to k stand for coefficients and k+1+i for the residual of observation i; a negative
  // sign means the row or column is held with its sign reversed. With k = 3, label -5 is
  // observation 1 with a negative residual.
  std::vector<int32_t> rowLabel;
  std::vector<int32_t> colLabel;

  double& at(int32_t i, int32_t l) { return t[static_cast<size_t>(l) * static_cast<size_t>(n) + static_cast<size_t>(i)]; }
  double* column(int32_t l) { return t + static_cast<size_t>(l) * static_cast<size_t>(n); }
  void negateRow(int32_t i, int32_t active) {
    for (int32_t l = 0; l < active; ++l) at(i, l) = -at(i, l);
  }
};

// Rows before from hold coefficients and carry no cost. The rest hold absolute residuals, with the
// label's sign choosing the weight: for tau = 0.25 a residual of -4 is stored as 4 and adds 4 *
// 1.5 / 2 = 3.
double objectiveOf(const std::vector<double>& r, const std::vector<int32_t>& rowLabel, int32_t from, double tau) {
  double sum = 0.0;
  for (size_t i = static_cast<size_t>(from); i < r.size(); ++i) sum += r[i] * (rowLabel[i] < 0 ? 2.0 * (1.0 - tau) : 2.0 * tau);
  return sum / 2.0;
}

void traceIteration(int32_t iteration, double objective) {
  char objectiveText[32];
  formatCNumber(objectiveText, sizeof objectiveText, "%.8g", objective);
  char line[96];
  std::snprintf(line, sizeof line, "Iteration %i  obj=%s", iteration, objectiveText);
  showStatusMessage(vstring(line));
}

}  // namespace

// About 3.7e-11, used for pivot entries as well as for reduced costs.
double l1Tolerance() { return std::pow(2.220446049250313e-16, 2.0 / 3.0); }

// On entry coefficients holds the start values, and the solution is added to them at the end. x is
// n by k in column order and is overwritten by the tableau; y is copied and stays as it was.
int32_t l1SimplexSolve(std::span<double> coefficients, std::span<double> y, std::span<double> x, double tau,
                       int32_t maxIterations, bool trace, int32_t* rankOut, double* objectiveOut,
                       std::span<int32_t> basisOut) {
  const auto n = static_cast<int32_t>(y.size());
  const auto k = static_cast<int32_t>(coefficients.size());
  const double tol = l1Tolerance();
  Tableau tab;
  tab.n = n;
  tab.k = k;
  tab.t = x.data();
  std::vector<double> r(y.begin(), y.end());
  // Needs x before it is scaled below. Working on the residuals of the start values makes the
  // solve a search for a correction.
  if (n > 0 && k > 0) blas::dgemv('N', n, k, -1.0, x.data(), n, coefficients.data(), 1, 1.0, r.data(), 1);
  std::vector<double> scale(static_cast<size_t>(k), 1.0);
  for (int32_t j = 0; j < k; ++j) {
    const double a = n > 0 ? blas::dasum(n, tab.column(j), 1) : 0.0;
    if (a == 0.0) continue;
    scale[static_cast<size_t>(j)] = a;
    const double inverse = 1.0 / a;
    double* column = tab.column(j);
    // The inverse is zero when the column sum is infinite; writing zeros avoids the NaN that
    // infinity times zero would give. A column summing to zero was skipped above and keeps scale
    // 1.
    for (int32_t i = 0; i < n; ++i) column[i] = inverse == 0.0 ? 0.0 : column[i] * inverse;
  }
  tab.colLabel.resize(static_cast<size_t>(k));
  tab.rowLabel.resize(static_cast<size_t>(n));
  for (int32_t j = 0; j < k; ++j) tab.colLabel[static_cast<size_t>(j)] = j + 1;
  for (int32_t i = 0; i < n; ++i) tab.rowLabel[static_cast<size_t>(i)] = k + 1 + i;
  std::vector<double> rowWeight(static_cast<size_t>(n), 2.0 * tau);
  // Negative residuals are flipped so that r starts out nonnegative, which the ratio test relies
  // on. The row, its label and its weight must change with it.
  for (int32_t i = 0; i < n; ++i) {
    if (!(r[static_cast<size_t>(i)] < 0.0)) continue;
    r[static_cast<size_t>(i)] = -r[static_cast<size_t>(i)];
    tab.negateRow(i, k);
    tab.rowLabel[static_cast<size_t>(i)] = -tab.rowLabel[static_cast<size_t>(i)];
    rowWeight[static_cast<size_t>(i)] = 2.0 * (1.0 - tau);
  }
  // c is the rate at which twice the objective falls as a column's variable grows. At tau = 0.5
  // both weights are 1, so a plain sum will do.
  std::vector<double> c(static_cast<size_t>(k), 0.0);
  for (int32_t j = 0; j < k; ++j) {
    double* column = tab.column(j);
    if (tau == 0.5) {
      double sum = 0.0;
      for (int32_t i = 0; i < n; ++i) sum += column[i];
      c[static_cast<size_t>(j)] = sum;
    } else if (n > 0) {
      c[static_cast<size_t>(j)] = blas::ddot(n, rowWeight.data(), 1, column, 1);
    }
  }

  int32_t basic = 0;  // rows 0 .. basic-1 hold a basic coefficient
  int32_t dropped = 0;
  bool stageOne = true;
  int32_t iteration = 0;
  int32_t status = kL1Unique;
  std::vector<int32_t> candidates;
  std::vector<double> ratio(static_cast<size_t>(n), 0.0);
  std::vector<double> entry(static_cast<size_t>(n), 0.0);
  if (maxIterations < 1) status = kL1IterationLimit;
  while (status == kL1Unique) {
    const int32_t active = k - dropped;
    if (dropped + basic == k) stageOne = false;
    int32_t q = -1;
    if (stageOne) {
      // Starting below zero lets a column with c = 0 be chosen too, since stage one tries to bring
      // in every coefficient whether or not it improves the fit.
      double best = -1.0;
      for (int32_t l = 0; l < active; ++l) {
        if (std::abs(tab.colLabel[static_cast<size_t>(l)]) > k) continue;
        if (std::abs(c[static_cast<size_t>(l)]) > best) {
          best = std::abs(c[static_cast<size_t>(l)]);
          q = l;
        }
      }
      if (q < 0) break;
      if (c[static_cast<size_t>(q)] < 0.0) {
        double* column = tab.column(q);
        for (int32_t i = 0; i < n; ++i) column[i] = -column[i];
        c[static_cast<size_t>(q)] = -c[static_cast<size_t>(q)];
        tab.colLabel[static_cast<size_t>(q)] = -tab.colLabel[static_cast<size_t>(q)];
      }
    } else {
      // A residual may leave zero in either direction, and the two costs add up to 2, so reversing
      // a column turns c into -c - 2. With c = -2.5 the reverse direction gains 0.5; between -2
      // and 0 neither direction gains.
      double best = 0.0;
      for (int32_t l = 0; l < active; ++l) {
        const double cl = c[static_cast<size_t>(l)];
        const double score = cl <= -2.0 ? -cl - 2.0 : cl;
        if (q < 0 || score > best) {
          best = score;
          q = l;
        }
      }
      if (q < 0 || best <= tol) break;
      if (c[static_cast<size_t>(q)] < 0.0) {
        double* column = tab.column(q);
        for (int32_t i = 0; i < n; ++i) column[i] = -column[i];
        c[static_cast<size_t>(q)] = -c[static_cast<size_t>(q)] - 2.0;
        tab.colLabel[static_cast<size_t>(q)] = -tab.colLabel[static_cast<size_t>(q)];
      }
    }
    candidates.clear();
    const double* pivotColumn = tab.column(q);
    // Rows before basic hold coefficients, which may take either sign and so never limit the step.
    for (int32_t i = basic; i < n; ++i) {
      if (pivotColumn[i] > tol) {
        candidates.push_back(i);
        ratio[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] / pivotColumn[i];
        entry[static_cast<size_t>(i)] = pivotColumn[i];
      }
    }
    if (candidates.empty()) {
      if (!stageOne) {
        status = kL1NoPivotRow;
        break;
      }
      // This coefficient cannot enter: it keeps its start value.
      const int32_t last = active - 1;
      if (q != last) {
        blas::dswap(n, tab.column(q), 1, tab.column(last), 1);
        std::swap(c[static_cast<size_t>(q)], c[static_cast<size_t>(last)]);
        std::swap(tab.colLabel[static_cast<size_t>(q)], tab.colLabel[static_cast<size_t>(last)]);
      }
      ++dropped;
      continue;
    }
    const auto count = static_cast<int32_t>(candidates.size());
    // Passing a row's zero turns its residual over and lowers c by twice its entry, hence half of
    // c as the target. With c = 3 and entries 1 and 0.8 in ratio order, the target is about 1.5:
    // the first row is passed, c drops to 1, and the second becomes the pivot. The code below
    // relies on the passed rows standing before position at.
    const int32_t at = weightedSelectIndex(count, candidates.data(), ratio.data(), entry.data(),
                                           (c[static_cast<size_t>(q)] - tol) / 2.0, nullptr);
    if (at >= count) {
      // In exact arithmetic the candidates always reach the target.
      status = kL1NoPivotRow;
      break;
    }
    const int32_t p = candidates[static_cast<size_t>(at)];
    // The passed rows change sign before the pivot, so that it works on a tableau, c, r and labels
    // that agree.
    for (int32_t l = 0; l < active; ++l) {
      double sum = 0.0;
      for (int32_t m = 0; m < at; ++m) {
        double& v = tab.at(candidates[static_cast<size_t>(m)], l);
        sum += v;
        v = -v;
      }
      c[static_cast<size_t>(l)] -= 2.0 * sum;
    }
    for (int32_t m = 0; m < at; ++m) {
      const auto i = static_cast<size_t>(candidates[static_cast<size_t>(m)]);
      r[i] = -r[i];
      tab.rowLabel[i] = -tab.rowLabel[i];
    }
    DblMatrix view = DblMatrix::overData(tab.t, n, active, n);
    if (!condensedTableauPivot(view, p, q, true, c.data(), r.data(), nullptr)) {
      status = kL1NoPivotRow;
      break;
    }
    std::swap(tab.rowLabel[static_cast<size_t>(p)], tab.colLabel[static_cast<size_t>(q)]);
    // In stage one the pivot row now holds a coefficient and moves to the front block, where it
    // can no longer be chosen to leave. In stage two one observation replaces another and basic
    // stays as it is.
    if (stageOne) {
      if (p != basic) {
        for (int32_t l = 0; l < active; ++l) std::swap(tab.at(p, l), tab.at(basic, l));
        std::swap(tab.rowLabel[static_cast<size_t>(p)], tab.rowLabel[static_cast<size_t>(basic)]);
        std::swap(r[static_cast<size_t>(p)], r[static_cast<size_t>(basic)]);
      }
      ++basic;
    }
    if (trace) traceIteration(iteration, objectiveOf(r, tab.rowLabel, basic, tau));
    if (pumpMessagesAndCheckBreak() != 0) {
      status = kL1UserBreak;
      break;
    }
    ++iteration;
    if (iteration >= maxIterations) {
      status = kL1IterationLimit;
      break;
    }
  }
  if (status == kL1Unique) {
    if (dropped > 0) {
      status = kL1NotUnique;
    } else {
      // A reduced cost of 0 or -2 means one direction leaves the objective unchanged, so other
      // coefficients fit equally well.
      for (int32_t l = 0; l < k; ++l) {
        const double a = std::abs(c[static_cast<size_t>(l)]);
        if (a <= tol || 2.0 - a <= tol) status = kL1NotUnique;
      }
    }
  }
  const int32_t active = k - dropped;
  // Runs for every status, so a stopped solve still returns the progress made. Dividing by scale
  // undoes the column scaling: label -2 with value 0.6 and scale 3 lowers coefficients[1] by 0.2.
  for (int32_t d = 0; d < basic; ++d) {
    if (r[static_cast<size_t>(d)] < 0.0) {
      tab.negateRow(d, active);
      r[static_cast<size_t>(d)] = -r[static_cast<size_t>(d)];
      tab.rowLabel[static_cast<size_t>(d)] = -tab.rowLabel[static_cast<size_t>(d)];
    }
    const int32_t label = tab.rowLabel[static_cast<size_t>(d)];
    const auto j = static_cast<size_t>(std::abs(label) - 1);
    const double change = r[static_cast<size_t>(d)] / scale[j];
    coefficients[j] += label > 0 ? change : -change;
  }
  if (objectiveOut != nullptr) *objectiveOut = objectiveOf(r, tab.rowLabel, basic, tau);
  if (rankOut != nullptr) *rankOut = stageOne ? basic : k - dropped;
  // Observations fitted exactly come first as zero-based rows, then coefficients outside the basis
  // as zero-based column numbers, until basisOut is full. With k = 3, label 5 gives row 1.
  if (!basisOut.empty()) {
    size_t at = 0;
    for (int32_t l = 0; l < k && at < basisOut.size(); ++l) {
      const int32_t label = std::abs(tab.colLabel[static_cast<size_t>(l)]);
      if (label > k) basisOut[at++] = label - k - 1;
    }
    for (int32_t l = 0; l < k && at < basisOut.size(); ++l) {
      const int32_t label = std::abs(tab.colLabel[static_cast<size_t>(l)]);
      if (label <= k) basisOut[at++] = label - 1;
    }
  }
  return status;
}

// Finds the b that minimises the tau-weighted loss of d - b * x. left and right are the slopes on
// either side of b = 0; if they enclose zero, b = 0 is already optimal, otherwise their signs tell
// which way to go.
int32_t univariateQuantileFit(double& solutionOut, std::span<const double> d, std::span<const double> x,
                              double tau) {
  double left = 0.0;
  double right = 0.0;
  const size_t n = std::min(d.size(), x.size());
  for (size_t i = 0; i < n; ++i) {
    const double xi = x[i];
    if (d[i] > 0.0) {
      left -= tau * xi;
      right -= tau * xi;
    } else if (d[i] < 0.0) {
      left += (1.0 - tau) * xi;
      right += (1.0 - tau) * xi;
    } else if (xi >= 0.0) {
      right += (1.0 - tau) * xi;
      left -= tau * xi;
    } else {
      right -= tau * xi;
      left += (1.0 - tau) * xi;
    }
  }
  solutionOut = 0.0;
  if (left <= 0.0 && right >= 0.0) return 0;
  const bool upward = right < 0.0;
  const double target = upward ? -right : left;
  std::vector<double> key(n, 0.0);
  std::vector<double> weight(n, 0.0);
  std::vector<int32_t> index;
  // The slope changes where a residual crosses zero, at d / x, and rises there by the absolute
  // value of x. For tau = 0.5, x all 1 and d = 1, 2, 4 the slope is -1.5, so the second crossing
  // turns it and the answer is the median 2.
  for (size_t i = 0; i < n; ++i) {
    if (x[i] == 0.0) continue;
    const double q = d[i] / x[i];
    if (upward ? !(q > 0.0) : !(q < 0.0)) continue;
    // Ascending keys walk away from zero on either side.
    key[i] = upward ? q : -q;
    weight[i] = std::abs(x[i]);
    index.push_back(static_cast<int32_t>(i));
  }
  if (index.empty()) return 0;
  const auto count = static_cast<int32_t>(index.size());
  int32_t at = weightedSelectIndex(count, index.data(), key.data(), weight.data(), target, nullptr);
  // Keeps the position inside the list if the weights do not reach the target.
  if (at >= count) at = count - 1;
  const auto i = static_cast<size_t>(index[static_cast<size_t>(at)]);
  solutionOut = d[i] / x[i];
  return 0;
}

// index picks the rows, and a weight multiplies both y and the regressors. Derivatives are
// computed only when both output pointers are given, and each must then hold k values.
double quantileObjectiveAndGradients(double* leftOut, double* rightOut, std::span<const double> coefficients,
                                     std::span<const double* const> columns, const double* weights,
                                     std::span<const int32_t> index, double tau, const double* yColumn) {
  const size_t k = coefficients.size();
  const bool gradients = leftOut != nullptr && rightOut != nullptr;
  std::vector<double> common(k, 0.0);
  if (gradients) {
    for (size_t j = 0; j < k; ++j) leftOut[j] = rightOut[j] = 0.0;
  }
  double objective = 0.0;
  for (const int32_t row : index) {
    const auto t = static_cast<size_t>(row);
    const double w = weights != nullptr ? weights[t] : 1.0;
    double u = yColumn[t] * w;
    for (size_t j = 0; j < k; ++j) u -= columns[j][t] * w * coefficients[j];
    if (u > kZeroResidual) {
      objective += tau * u;
      if (gradients)
        for (size_t j = 0; j < k; ++j) common[j] -= tau * columns[j][t] * w;
    } else if (u < -kZeroResidual) {
      objective -= (1.0 - tau) * u;
      if (gradients)
        for (size_t j = 0; j < k; ++j) common[j] += (1.0 - tau) * columns[j][t] * w;
    } else if (gradients) {
      // At a zero residual the loss has a kink, so the two sides differ: with tau = 0.25 and xj =
      // 2 the left slope gets -0.5 and the right 1.5. Other rows have one slope, gathered in
      // common and added to both sides at the end.
      for (size_t j = 0; j < k; ++j) {
        const double xj = columns[j][t] * w;
        if (xj >= 0.0) {
          leftOut[j] -= tau * xj;
          rightOut[j] += (1.0 - tau) * xj;
        } else {
          leftOut[j] += (1.0 - tau) * xj;
          rightOut[j] -= tau * xj;
        }
      }
    }
  }
  if (gradients) {
    for (size_t j = 0; j < k; ++j) {
      leftOut[j] += common[j];
      rightOut[j] += common[j];
    }
  }
  return objective;
}

double univariateQuantileObjective(double* leftOut, double* rightOut, std::span<const double> y,
                                   std::span<const double> x, bool gradientsFlag, std::span<const int32_t> index,
                                   double tau, double b) {
  if (gradientsFlag) return 0.0;
  double objective = 0.0;
  const auto visit = [&](size_t i) {
    const double u = y[i] - b * x[i];
    if (u > kZeroResidual) {
      objective += tau * u;
    } else if (u < -kZeroResidual) {
      objective -= (1.0 - tau) * u;
    } else {
      const double xi = x[i];
      if (leftOut != nullptr) *leftOut += xi >= 0.0 ? -tau * xi : (1.0 - tau) * xi;
      if (rightOut != nullptr) *rightOut += xi >= 0.0 ? (1.0 - tau) * xi : -tau * xi;
    }
  };
  // An empty index stands for every row of y, not for none.
  if (index.empty()) {
    for (size_t i = 0; i < y.size(); ++i) visit(i);
  } else {
    for (const int32_t i : index) visit(static_cast<size_t>(i));
  }
  return objective;
}

}  // namespace tamrix
