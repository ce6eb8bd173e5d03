/*
 * Chooses a lag length for two uses: the order of a whitening autoregression, and the number of
 * lagged terms in a unit root test regression. For whitening, selectWhiteningLag gets the log
 * determinant of the residual covariance at each order and passes them to pickLagByCriterion. For
 * the tests, one search compares information criteria over a common sample, and the other walks
 * down from the deepest lag until a t-statistic is significant. The three select functions return
 * -1 at once when the thread already has an error pending, and report failures through that same
 * error state.
 */
#include "stats/longrun/lag_selection.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "matrix/factorisations/triangular_solves.h"
#include "matrix/products/cross_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/longrun/longrun_work.h"

namespace tamrix {
namespace {

constexpr double kCriterionTolerance = 1e-12;
constexpr double kTStatTolerance = 2.220446049250313e-16;
// A residual variance below this counts as zero, since the criteria take its log and tau divides
// by it.
constexpr double kLeastVariance = 1e-100;
// Kept apart from the general failure value 1, so that selectWhiteningLag can report a short
// sample differently from a singular one.
constexpr int32_t kTooFewObservations = 2;

void fail(int32_t code, const char* detail) { threadErrorSetWithTexts(code, vstring(), vstring(detail)); }

// Swaps the indices where needed, so that the element address is always asked for in the lower
// triangle.
double at(const SymmMatrix& s, int32_t i, int32_t j) {
  return i >= j ? *s.elementAddress(i, j) : *s.elementAddress(j, i);
}

// t counts positions in the sample, not rows, when idx is given. A lag taken as t - j therefore
// steps back through the sample, unlike hasLagValue, which steps back through rows.
double valueAt(const ColumnList& data, const IntVector* idx, int32_t t, int32_t c) {
  return data.columns[c][idx != nullptr ? (*idx)[t] : t];
}

// ln det of a positive definite matrix through its mantissa and binary
// exponent, which neither overflow nor underflow.
double logDeterminant(const SymmMatrix& s) {
  double mantissa = 0.0;
  int32_t exponent = 0;
  s.determinant(mantissa, exponent);
  // The determinant is mantissa times 2^exponent: 0.5 with exponent 4 stands for 8, and ln 0.5 + 4
  // ln 2 gives 2.079.
  return std::log(mantissa) + exponent * std::numbers::ln2;
}

// x = L'^-1 z over the leading m entries, L packed lower.
void solveTransposed(const SymmMatrix& l, const std::vector<double>& z, int32_t m, std::vector<double>& x) {
  x.assign(z.begin(), z.begin() + m);
  // The view lies over x's own storage, so the solve leaves its result in x.
  DblVector view = DblVector::overData(x.data(), m);
  solveLowerTransposedPackedLeading(view, l, m);
}

// z = L^-1 b, L packed lower of order n.
std::vector<double> solveLower(const SymmMatrix& l, const std::vector<double>& b) {
  const auto n = static_cast<int32_t>(b.size());
  std::vector<double> z(b);
  DblVector view = DblVector::overData(z.data(), n);
  solveLowerPackedLeading(view, l, n);
  return z;
}

// A lag that reaches before the first row counts as missing. The bounds test must come first,
// because it guards the read.
bool hasLagValue(const ColumnList& lagSeries, int32_t row, int32_t lag) {
  return row - lag >= 0 && !isNA(lagSeries.columns[0][row - lag]);
}

bool rowIsComplete(const ColumnList& columns, int32_t row) {
  for (int32_t c = 0; c < columns.count; ++c) {
    if (isNA(columns.columns[c][row])) return false;
  }
  return true;
}

// Outputs are optional: a null vector is skipped, and values past the end of a short one are
// dropped.
void store(DblVector* out, int32_t i, double value) {
  if (out != nullptr && i < out->length) (*out)[i] = value;
}

using Criterion = double (*)(double, double, double, double);

// Codes 1 to 3 ignore the tau argument and 4 to 6 add it to the parameter count. Another code
// gives null, which the caller must test before use.
Criterion criterionOf(int32_t code) {
  switch (code) {
    case 1: return lagCriterionAIC;
    case 2: return lagCriterionSIC;
    case 3: return lagCriterionHQ;
    case 4: return lagCriterionMAIC;
    case 5: return lagCriterionMSIC;
    case 6: return lagCriterionMHQ;
    default: return nullptr;
  }
}

// Written as negated comparisons so that a NaN argument is rejected too; a plain t < 0 would let
// it through.
bool badArguments(double t, double k, double s2) { return !(t >= 0.0) || !(k >= 0.0) || !(s2 >= 0.0); }

}  // namespace

double lagCriterionAIC(double t, double k, double s2, double) {
  return badArguments(t, k, s2) ? NA : std::log(s2) + 2.0 * k / t;
}
double lagCriterionSIC(double t, double k, double s2, double) {
  return badArguments(t, k, s2) ? NA : std::log(s2) + k * std::log(t) / t;
}
// The double log makes the penalty positive only for t above e; between 1 and e it is negative.
double lagCriterionHQ(double t, double k, double s2, double) {
  return badArguments(t, k, s2) ? NA : std::log(s2) + 2.0 * k * std::log(std::log(t)) / t;
}
// Tau works like extra parameters: t = 100, k = 3, s2 = 1 and tau = 5 give 2 * 8 / 100 = 0.16.
double lagCriterionMAIC(double t, double k, double s2, double tau) {
  return badArguments(t, k, s2) || !(tau >= 0.0) ? NA : std::log(s2) + 2.0 * (tau + k) / t;
}
double lagCriterionMSIC(double t, double k, double s2, double tau) {
  return badArguments(t, k, s2) || !(tau >= 0.0) ? NA : std::log(s2) + (tau + k) * std::log(t) / t;
}
double lagCriterionMHQ(double t, double k, double s2, double tau) {
  return badArguments(t, k, s2) || !(tau >= 0.0) ? NA : std::log(s2) + 2.0 * (tau + k) * std::log(std::log(t)) / t;
}

// Fills v[p] with the log determinant of the residual covariance for orders p = 0..q, where q is
// v.length - 1. All orders use the same observations and a single factorisation of the deepest
// regression. Returns 0, kTooFewObservations, or 1 when an allocation or the factorisation fails;
// effectiveCount is set before the sample size is tested.
int32_t varLogDetByLag(DblVector& v, int32_t& effectiveCount, const ColumnList& data, const IntVector* idx,
                       int32_t flags, const DblVector* rowWeights, const IntVector* positions) {
  const int32_t k = data.count;
  const int32_t q = v.length - 1;
  const int32_t c = (flags & kWhitenConstant) != 0 ? 1 : 0;
  const int32_t t = longrun_work::observationCount(data, idx);
  const bool byPosition = positions != nullptr && positions->length > 0;
  std::vector<int32_t> usable;
  // Starting at q gives every order the same sample, which makes the determinants comparable.
  for (int32_t s = q; s < t; ++s) {
    // Drops an observation whose lag window spans a gap. With q = 2, positions 5, 6, 7 differ by 2
    // and are kept, while 5, 6, 8 differ by 3 and are not.
    if (!byPosition || q == 0 || (*positions)[s] - (*positions)[s - q] == q) usable.push_back(s);
  }
  const auto n = static_cast<int32_t>(usable.size());
  effectiveCount = n;
  const int32_t regressors = c + q * k;
  // Two series, two lags and a constant make 5 regressors, so at least 6 observations are needed.
  if (n <= regressors) return kTooFewObservations;
  // Columns: the current values, the constant, then the lag blocks.
  const int32_t width = k + regressors;
  longrun_work::DenseColumns stacked;
  DblVector weights;
  if (rowWeights != nullptr) weights.allocate(n);
  // A failed allocation shows up as a size other than the one asked for; the later size tests
  // serve the same purpose.
  if (!stacked.allocate(n, width) || (rowWeights != nullptr && weights.length != n)) return 1;
  for (int32_t r = 0; r < n; ++r) {
    const int32_t s = usable[static_cast<size_t>(r)];
    int32_t col = 0;
    // The column order matters: it puts Y'Y in the leading block of the moments and X'X in the
    // trailing one, with the lag blocks from shallow to deep so that each lower order is a prefix.
    for (int32_t i = 0; i < k; ++i) stacked.matrix.at(r, col++) = valueAt(data, idx, s, i);
    if (c != 0) stacked.matrix.at(r, col++) = 1.0;
    for (int32_t j = 1; j <= q; ++j) {
      for (int32_t i = 0; i < k; ++i) stacked.matrix.at(r, col++) = valueAt(data, idx, s - j, i);
    }
    if (rowWeights != nullptr) weights[r] = (*rowWeights)[idx != nullptr ? (*idx)[s] : s];
  }
  SymmMatrix moments;
  moments.allocate(width);
  if (moments.order != width) return 1;
  crossProductSymmColumns(moments, stacked.list, nullptr, rowWeights != nullptr ? &weights : nullptr, nullptr, 1.0,
                          0, 1.0, 0.0, nullptr);
  SymmMatrix current;
  current.allocate(k);
  DblMatrix z;
  z.allocate(std::max(regressors, 1), k);
  if (current.order != k || z.cols != k) return 1;
  moments.copyLeadingTo(current);
  if (regressors > 0) {
    SymmMatrix xx = moments.trailingSubmatrix(k);
    if (xx.choleskyFactor(0, false, kCriterionTolerance) != 0) return 1;
    // Copies X'Y out of the moments; the solve then turns it into L^-1 X'Y in place.
    moments.copyBlockTo(k, 0, z);
    DblMatrix::solveLowerPacked(z, xx);
  }
  // S_p = Y'Y less the squares of the leading rows of L^-1 X'Y: each lag
  // block extends the factorisation of the one before.
  const double scale = k * std::log(static_cast<double>(n));
  int32_t row = 0;
  for (int32_t p = 0; p <= q; ++p) {
    const int32_t upTo = c + p * k;
    // row carries over from one order to the next, so each row is subtracted once. With a constant
    // and k = 2, order 0 takes row 0, order 1 rows 1 and 2, and order 2 rows 3 and 4. The stride
    // z.ld makes the view run along a row.
    for (; row < upTo; ++row) current.rankOneUpdate(DblVector::overData(&z.at(row, 0), k, z.ld), -1.0);
    v[p] = logDeterminant(current) - scale;
  }
  return 0;
}

// Regresses each series on its own lags alone. The determinant of a diagonal covariance is the
// product of the variances, so the logs of the single series add up. A failure in one series ends
// the loop with v only partly summed.
int32_t diagonalLogDetByLag(DblVector& v, int32_t& effectiveCount, const ColumnList& data, const IntVector* idx,
                            int32_t flags, const DblVector* rowWeights, const IntVector* positions) {
  DblVector one;
  one.allocate(v.length);
  if (one.length != v.length) return 1;
  v.fill(0.0);
  for (int32_t i = 0; i < data.count; ++i) {
    const ColumnList column = data.columnRange(IndexRange(i, i));
    const int32_t info = varLogDetByLag(one, effectiveCount, column, idx, flags, rowWeights, positions);
    if (info != 0) return info;
    v.add(one);
  }
  return 0;
}

// Returns the order with the smallest criterion, the lower order on a tie, or -1 when every value
// is NaN or the method is unknown. An unknown method also sets the thread error.
int32_t pickLagByCriterion(const DblVector& v, int32_t effectiveCount, int32_t k, int32_t method, int32_t flags,
                           DblVector* criteria) {
  const double n = effectiveCount;
  double penalty = 0.0;
  switch (method) {
    case kLagMethodAIC: penalty = 2.0 / n; break;
    case kLagMethodSchwarz: penalty = std::log(n) / n; break;
    case kLagMethodHannanQuinn: penalty = 2.0 * std::log(std::log(n)) / n; break;
    default: threadErrorSet(errorcode::kInternal); return -1;
  }
  // A full system adds k * k coefficients per lag, a diagonal one k. With k = 2, three lags and a
  // constant that makes 14 parameters against 8.
  const double perLag = (flags & kWhitenDiagonal) != 0 ? k : static_cast<double>(k) * k;
  const double deterministic = (flags & kWhitenConstant) != 0 ? k : 0.0;
  // The same for each order, so it shifts the reported values but not the choice.
  const double base = k * (1.0 + std::log(2.0 * std::numbers::pi));
  int32_t best = -1;
  double bestValue = 0.0;
  for (int32_t p = 0; p < v.length; ++p) {
    const double ic = base + v[p] + penalty * (deterministic + p * perLag);
    store(criteria, p, ic);
    // If a NaN were taken as the first best, no later value could compare below it.
    if (std::isnan(ic)) continue;
    if (best < 0 || ic < bestValue) {
      best = p;
      bestValue = ic;
    }
  }
  return best;
}

int32_t selectWhiteningLag(int32_t maxLag, int32_t method, const ColumnList& data, const IntVector* idx,
                           int32_t flags, const DblVector* rowWeights, const IntVector* positions,
                           const LagSelectionOutputs& outputs) {
  if (threadErrorPending()) return -1;
  if (maxLag < 0) {
    fail(errorcode::kIllegalSpecification, "for the maximum number of lags (must be greater than 0).");
    return -1;
  }
  DblVector v;
  v.allocate(maxLag + 1);
  if (v.length != maxLag + 1) return -1;
  v.fill(NA);
  int32_t effective = 0;
  const int32_t info = (flags & kWhitenDiagonal) != 0
                           ? diagonalLogDetByLag(v, effective, data, idx, flags, rowWeights, positions)
                           : varLogDetByLag(v, effective, data, idx, flags, rowWeights, positions);
  if (info != 0) {
    // An error already set by a called function is kept instead of being replaced by the general
    // one.
    if (!threadErrorPending()) {
      fail(info == kTooFewObservations ? errorcode::kInsufficientObservations : errorcode::kNearSingular, "in lag-length selection.");
    }
    return -1;
  }
  const int32_t lag = pickLagByCriterion(v, effective, data.count, method, flags, outputs.criteria);
  if (outputs.effectiveCount != nullptr) *outputs.effectiveCount = effective;
  // This output is resized to fit, whereas criteria is filled only up to the length the caller
  // gave it.
  if (outputs.logDeterminants != nullptr) {
    outputs.logDeterminants->allocate(v.length);
    if (outputs.logDeterminants->length == v.length) outputs.logDeterminants->assign(v);
  }
  return lag;
}

// Column 0 is the dependent variable and column 1 the regressor whose coefficient is compared with
// 1; further columns are fixed regressors. The candidates run from q lags down to first - 1, and
// the chosen number of lags is returned.
int32_t selectTestLagByCriterion(const ColumnList& columns, const ColumnList& lagSeries, const IntVector* idx,
                                 LagRange range, int32_t criterion, DblVector* coefficients, DblVector* criteria) {
  if (threadErrorPending()) return -1;
  // The range holds lags as negative offsets: -1 to -4 gives first = 1 and q = 4. The bounds keep
  // first at 1 or more and q no smaller than first.
  const int32_t first = std::max(1, -range.first);
  const int32_t q = std::max(first, -range.last);
  const int32_t given = columns.count;
  const int32_t width = given + q;
  const int32_t total = idx != nullptr ? idx->length : columns.row;
  // Every candidate fits over the rows that have all q lags.
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < total; ++i) {
    const int32_t r = idx != nullptr ? (*idx)[i] : i;
    bool keep = rowIsComplete(columns, r);
    for (int32_t j = 1; keep && j <= q; ++j) keep = hasLagValue(lagSeries, r, j);
    if (keep) rows.push_back(r);
  }
  const auto n = static_cast<int32_t>(rows.size());
  // Asks for at least as many rows as the deepest candidate has regressors.
  if (n < width - 1) {
    fail(errorcode::kInsufficientObservations, "in lag-length selection.");
    return -1;
  }
  const Criterion value = criterionOf(criterion);
  if (value == nullptr) {
    fail(errorcode::kInternal, "- Unsupported information criterion type.");
    return -1;
  }
  longrun_work::DenseColumns stacked;
  SymmMatrix s;
  s.allocate(width);
  if (!stacked.allocate(n, width) || s.order != width) return -1;
  for (int32_t r = 0; r < n; ++r) {
    const int32_t row = rows[static_cast<size_t>(r)];
    for (int32_t c = 0; c < given; ++c) stacked.matrix.at(r, c) = columns.columns[c][row];
    // Lags come last and in rising order, so that dropping the deepest one leaves a leading block.
    for (int32_t j = 1; j <= q; ++j) stacked.matrix.at(r, given - 1 + j) = lagSeries.columns[0][row - j];
  }
  crossProductSymmColumns(s, stacked.list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
  const double s11 = at(s, 1, 1);
  const double yy = at(s, 0, 0);
  std::vector<double> xy(static_cast<size_t>(width - 1));
  for (int32_t i = 1; i < width; ++i) xy[static_cast<size_t>(i - 1)] = at(s, i, 0);
  // The regressors of a shallower candidate are a leading block of the
  // deepest one's, whose factor is the leading block of its factor.
  SymmMatrix l = s.trailingSubmatrix(1);
  if (l.choleskyFactor(0, false, kCriterionTolerance) != 0) {
    fail(errorcode::kNearSingular, "in unit root test lag-selection.");
    return -1;
  }
  const std::vector<double> z = solveLower(l, xy);
  // Includes the candidate one below first: with first = 1 and q = 4 there are five, lags 4, 3, 2,
  // 1 and 0.
  const int32_t candidates = q - first + 2;
  int32_t chosen = -1;
  double chosenValue = 0.0;
  std::vector<double> b;
  for (int32_t i = 0; i < candidates; ++i) {
    const int32_t lag = q - i;
    ui::setStatusText("Automatic lag selection: " + std::to_string(i + 1) + " of " + std::to_string(candidates));
    const int32_t m = given - 1 + lag;
    double ssr = yy;
    // Each squared entry of z is the part of the sum of squares its regressor explains after the
    // earlier ones. With yy = 10 and z = 2, 1, 1, three regressors leave 4 and two leave 5.
    for (int32_t r = 0; r < m; ++r) ssr -= z[static_cast<size_t>(r)] * z[static_cast<size_t>(r)];
    const double s2 = ssr / n;
    // The negated test catches a NaN variance as well. The status text is cleared before each
    // early return, or it would stay on display.
    if (!(s2 >= kLeastVariance)) {
      ui::clearStatusText();
      threadErrorSet(errorcode::kZeroVariance);
      return -1;
    }
    // z serves all candidates through its leading entries, but the coefficients change with the
    // number of regressors, so the back substitution is repeated.
    solveTransposed(l, z, m, b);
    const double b1 = b[0];
    // With b1 = 0.9, s11 = 200 and s2 = 0.5, tau is 0.01 * 200 / 0.5 = 4.
    const double tau = (b1 - 1.0) * (b1 - 1.0) * s11 / s2;
    const double ic = value(n, m, s2, tau);
    if (isNA(ic)) {
      ui::clearStatusText();
      threadErrorSet(errorcode::kZeroVariance);
      return -1;
    }
    // Candidates come deepest first, so a tie keeps the longer lag, the opposite of
    // pickLagByCriterion.
    if (chosen < 0 || ic < chosenValue) {
      chosen = lag;
      chosenValue = ic;
    }
    // Slot 0 belongs to the deepest candidate, lag q, not to lag 0.
    store(coefficients, i, b1);
    store(criteria, i, ic);
  }
  ui::clearStatusText();
  return chosen;
}

// Tests the deepest lag first and returns the first depth whose last lag is significant. Unlike
// the criterion search, the sample grows on the way down, as rows with fewer lags available join
// in. Only depths that some row has are tried. Returns 0 when a row without lags is reached and
// first is 1; -1 stands for an error, a depth below first, or running out of rows.
int32_t selectTestLagByTStat(const ColumnList& columns, const IntVector* idx, const ColumnList& lagSeries,
                             LagRange range, double alpha, bool varianceByCount, DblVector* coefficients,
                             DblVector* tStats) {
  if (threadErrorPending()) return -1;
  if (isNA(alpha) || !(alpha > 0.0 && alpha < 1.0)) {
    fail(errorcode::kNotProbability, "for auto-lag length selection");
    return -1;
  }
  // The test is two-sided: alpha = 0.10 takes the 0.05 quantile, about 1.645 in absolute value.
  const double critical = std::fabs(normalQuantile(alpha / 2.0));
  const int32_t first = std::max(1, -range.first);
  const int32_t q = std::max(first, -range.last);
  const int32_t given = columns.count;
  const int32_t total = idx != nullptr ? idx->length : columns.row;
  struct Observation {
    int32_t row;
    int32_t depth;
  };
  std::vector<Observation> observations;
  for (int32_t i = 0; i < total; ++i) {
    const int32_t r = idx != nullptr ? (*idx)[i] : i;
    if (!rowIsComplete(columns, r)) continue;
    // Counts the unbroken run of available lags: with lag 2 missing the depth is 1, even if lag 3
    // is there.
    int32_t depth = 0;
    while (depth < q && hasLagValue(lagSeries, r, depth + 1)) ++depth;
    observations.push_back({r, depth});
  }
  // Puts rows of equal depth side by side, deepest first, as the grouping loop below requires.
  std::stable_sort(observations.begin(), observations.end(),
                   [](const Observation& a, const Observation& b) { return a.depth > b.depth; });
  // The running cross products: lags 1..q, the fixed regressors, then the
  // dependent variable last.
  const int32_t order = q + given;
  SymmMatrix running;
  running.allocate(order);
  DblVector x;
  x.allocate(order);
  if (running.order != order || x.length != order) return -1;
  running.fill(0.0);
  int32_t used = 0;
  int32_t step = 0;
  size_t next = 0;
  while (next < observations.size()) {
    const int32_t depth = observations[next].depth;
    if (depth < first) return first == 1 ? 0 : -1;
    for (; next < observations.size() && observations[next].depth == depth; ++next) {
      const int32_t r = observations[next].row;
      // Lags this row lacks enter as zeros. They do no harm, because the depth only falls from
      // here on and later fits do not pick those columns.
      for (int32_t j = 1; j <= q; ++j) x[j - 1] = j <= depth ? lagSeries.columns[0][r - j] : 0.0;
      for (int32_t c = 1; c < given; ++c) x[q + c - 1] = columns.columns[c][r];
      x[order - 1] = columns.columns[0][r];
      running.rankOneUpdate(x, 1.0);
      ++used;
    }
    // The regression of this depth: the fixed regressors, lags 1..depth with
    // the deepest last, and the dependent variable, whose Schur complement
    // after the regressors is the SSR.
    const int32_t k = given - 1 + depth;
    // Maps places in the fit to places in running. With given = 3, q = 4 and depth = 2 the result
    // is 4, 5, 0, 1, 6.
    std::vector<int32_t> pick;
    for (int32_t c = 1; c < given; ++c) pick.push_back(q + c - 1);
    for (int32_t j = 1; j <= depth; ++j) pick.push_back(j - 1);
    pick.push_back(order - 1);
    SymmMatrix fit;
    fit.allocate(k + 1);
    if (fit.order != k + 1) return -1;
    for (int32_t j = 0; j <= k; ++j) {
      for (int32_t i = j; i <= k; ++i) {
        *fit.elementAddress(i, j) = at(running, pick[static_cast<size_t>(i)], pick[static_cast<size_t>(j)]);
      }
    }
    // The divisor used - k would be zero or negative here. The rows stay in running for the next
    // depth, and step still advances, leaving this depth's output slot untouched.
    if (!varianceByCount && used <= k) {
      ++step;
      continue;
    }
    // The dependent variable's row is not itself factored, so its last diagonal element stays the
    // SSR and not its square root.
    if (fit.choleskyFactor(1, false, kTStatTolerance) != 0) {
      fail(errorcode::kNearSingular, "in unit root test lag-selection.");
      return -1;
    }
    const double ssr = *fit.elementAddress(k, k);
    const double s2 = varianceByCount ? ssr / used : ssr / (used - k);
    const double lkk = *fit.elementAddress(k - 1, k - 1);
    const double zk = *fit.elementAddress(k, k - 1);
    // The last regressor's coefficient needs only the final step of back substitution. Its
    // standard error is s / lkk, so lkk cancels in t: zk = 6, lkk = 3 and s2 = 4 give a
    // coefficient of 2 and t = 3.
    const double coefficient = zk / lkk;
    const double t = s2 > 0.0 ? zk / std::sqrt(s2) : NA;
    store(coefficients, step, coefficient);
    store(tStats, step, t);
    ++step;
    // An NA t, from a variance that is not positive, counts as not significant and the search goes
    // on.
    if (!isNA(t) && std::fabs(t) > critical) return depth;
  }
  return -1;
}

}  // namespace tamrix
