/*
 * Finds where a regression's coefficients change by comparing sums of squared residuals, and looks
 * up critical values for the resulting statistics. Rows enter a triangular factor one at a time
 * through rotateIntoFactor; SegmentSsr stores the running sums for every admissible segment, and
 * globalBreaks and bestSplit work on those stored numbers alone. BreakRegression uses that table
 * directly when no column is fixed, and otherwise alternates between a search on y less the fixed
 * part and a refit of the whole regression. singleBreakSsr stands apart, sliding one break date
 * through a single factor. Breaks are zero-based first rows of new segments.
 */
#include "estimation/eqtests/multiple_breaks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "matrix/decompositions/rotation_updates.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

#include "estimation/eqtests/multiple_break_tables.inc"

// Position i here is the first subscript of the critical-value tables and also picks the entry of
// kTableBreaks, so the two arrays must keep the same order: 15 per cent is row 2, with 5 breaks.
constexpr int32_t kTablePercents[] = {5, 10, 15, 20, 25};
constexpr int32_t kTableBreaks[] = {9, 8, 5, 3, 2};
// The order is that of the last table subscript, so 0.05 is column 1.
constexpr double kTableSizes[] = {0.10, 0.05, 0.025, 0.01};
constexpr int32_t kTableQ = 10;
constexpr int32_t kTableIndexes = 9;

// A diagonal of the factor this small against its column's norm is a
// rank deficiency.
constexpr double kRankTolerance = 1e-9;

// Percentages must match exactly, with no interpolation between rows: 12 gives -1.
int32_t trimRow(int32_t trimPercent) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTablePercents)); ++i)
    if (kTablePercents[i] == trimPercent) return i;
  return -1;
}

// Rotates the row (x, y) into the triangular factor r (k x k, by rows) and
// its right-hand side ry; answers what is left of y, the row's residual in
// the running least-squares fit.
double rotateIntoFactor(std::vector<double>& r, std::vector<double>& ry, std::vector<double>& x, double y) {
  const size_t k = ry.size();
  // Each pass is a Givens rotation that zeroes x[j] against row j of r. It overwrites x, so
  // callers refill x for every row.
  for (size_t j = 0; j < k; ++j) {
    const double xj = x[j];
    // Besides saving work, the skip avoids 0/0 below when the diagonal is still zero too.
    if (xj == 0.0) continue;
    double& diagonal = r[j * k + j];
    const double h = std::hypot(diagonal, xj);
    const double c = diagonal / h;
    const double s = xj / h;
    diagonal = h;
    // While row j of the factor is still empty, c is 0 and s is 1 or -1: the new row moves in
    // whole and leaves y at zero, so the first k independent rows add nothing to the sum of
    // squares.
    for (size_t l = j + 1; l < k; ++l) {
      double& rl = r[j * k + l];
      const double xl = x[l];
      x[l] = c * xl - s * rl;
      rl = c * rl + s * xl;
    }
    // Both right-hand sides need the value from before the rotation, hence the copy.
    const double stored = ry[j];
    ry[j] = c * stored + s * y;
    y = c * y - s * stored;
  }
  return y;
}

}  // namespace

double leastSquaresFit(const std::vector<std::vector<double>>& columns, const std::vector<double>& y,
                       std::vector<double>* coefficients) {
  const size_t k = columns.size();
  std::vector<double> r(k * k, 0.0);
  std::vector<double> ry(k, 0.0);
  std::vector<double> x(k);
  double sum = 0.0;
  for (size_t t = 0; t < y.size(); ++t) {
    for (size_t j = 0; j < k; ++j) x[j] = columns[j][t];
    const double left = rotateIntoFactor(r, ry, x, y[t]);
    // The squares of these leftovers add up to the residual sum of the full fit, so the rows are
    // passed over once and no coefficients are needed for it.
    sum += left * left;
  }
  if (coefficients != nullptr) {
    double largest = 0.0;
    for (size_t j = 0; j < k; ++j) largest = std::max(largest, std::fabs(r[j * k + j]));
    coefficients->assign(k, 0.0);
    // Back substitution runs from the last column up, since each coefficient needs those after it.
    // A negligible diagonal, measured against the largest one, leaves its coefficient at the 0
    // assigned above instead of dividing by it.
    for (size_t j = k; j-- > 0;) {
      const double diagonal = r[j * k + j];
      if (std::fabs(diagonal) <= 1e-12 * largest) continue;
      double v = ry[j];
      for (size_t l = j + 1; l < k; ++l) v -= r[j * k + l] * (*coefficients)[l];
      (*coefficients)[j] = v / diagonal;
    }
  }
  return sum;
}

SegmentSsr::SegmentSsr(const std::vector<std::vector<double>>& columns, const std::vector<double>& y, int32_t least)
    : rows_(static_cast<int32_t>(y.size())), least_(std::max<int32_t>(least, 1)) {
  const auto k = static_cast<size_t>(columns.size());
  ssr_.resize(static_cast<size_t>(rows_));
  std::vector<double> r(k * k);
  std::vector<double> ry(k);
  std::vector<double> x(k);
  // Each start row begins an empty factor and extends it to the end of the sample, so one pass
  // yields the sums for all its end rows. With 10 rows and least 3 the last start is row 7,
  // holding one sum; the vectors of rows 8 and 9 stay empty.
  for (int32_t first = 0; first + least_ <= rows_; ++first) {
    std::fill(r.begin(), r.end(), 0.0);
    std::fill(ry.begin(), ry.end(), 0.0);
    double sum = 0.0;
    std::vector<double>& out = ssr_[static_cast<size_t>(first)];
    out.reserve(static_cast<size_t>(rows_ - first - least_ + 1));
    for (int32_t t = first; t < rows_; ++t) {
      for (size_t j = 0; j < k; ++j) x[j] = columns[j][static_cast<size_t>(t)];
      const double yt = rotateIntoFactor(r, ry, x, y[static_cast<size_t>(t)]);
      sum += yt * yt;
      // Shorter runs still update the factor and the sum but are not stored, which is why the
      // lookup subtracts least.
      if (t - first + 1 >= least_) out.push_back(sum);
    }
  }
}

double SegmentSsr::operator()(int32_t first, int32_t last) const {
  // This check must come before the indexing, because late start rows have empty vectors. For
  // least 3, the run 2..6 is entry 6 - 2 - 3 + 1 = 2, after those ending at rows 4 and 5.
  if (first < 0 || last >= rows_ || last - first + 1 < least_) return NA;
  return ssr_[static_cast<size_t>(first)][static_cast<size_t>(last - first - least_ + 1)];
}

GlobalBreaks globalBreaks(const SegmentSsr& ssr, int32_t most) {
  const int32_t n = ssr.rows();
  const int32_t h = ssr.least();
  GlobalBreaks out;
  if (n < h) return out;
  // Every segment needs h rows, so 10 rows with h = 3 allow at most 10 / 3 - 1 = 2 breaks.
  most = std::min(most, n / h - 1);
  constexpr double kNone = std::numeric_limits<double>::infinity();
  // best[s][e]: the smallest total of s + 1 segments over rows 0..e; from[s][e]
  // the first row of the last of them.
  std::vector<std::vector<double>> best(static_cast<size_t>(most) + 1, std::vector<double>(static_cast<size_t>(n), kNone));
  std::vector<std::vector<int32_t>> from(static_cast<size_t>(most) + 1, std::vector<int32_t>(static_cast<size_t>(n), -1));
  // With no break the total is the plain segment sum. End rows before h - 1 stay at infinity, and
  // the loops below never read them.
  for (int32_t e = h - 1; e < n; ++e) best[0][static_cast<size_t>(e)] = ssr(0, e);
  for (int32_t s = 1; s <= most; ++s)
    for (int32_t e = (s + 1) * h - 1; e < n; ++e) {
      double top = kNone;
      int32_t at = -1;
      // a is the first row of the last segment; the bounds leave h rows for it and for each of the
      // s segments before it. With h = 3, s = 1 and e = 7, a runs over 3, 4 and 5. On equal totals
      // the earliest a stays.
      for (int32_t a = s * h; a <= e - h + 1; ++a) {
        const double v = best[static_cast<size_t>(s) - 1][static_cast<size_t>(a) - 1] + ssr(a, e);
        // A sum that overflowed still leaves a split to trace back.
        if (v < top || at < 0) {
          top = v;
          at = a;
        }
      }
      best[static_cast<size_t>(s)][static_cast<size_t>(e)] = top;
      from[static_cast<size_t>(s)][static_cast<size_t>(e)] = at;
    }
  for (int32_t m = 0; m <= most; ++m) {
    out.ssr.push_back(best[static_cast<size_t>(m)][static_cast<size_t>(n) - 1]);
    // Written as a negation so that a NaN total is reported like an infinite one. The partition is
    // still traced and returned with the error pending.
    if (!(out.ssr.back() < kNone)) threadErrorSet(errorcode::kOverflow);
    std::vector<int32_t> breaks;
    int32_t e = n - 1;
    // The trace goes from the last segment back, so breaks come out in descending order until the
    // reversal. For 10 rows, from[2][9] = 7 leads to from[1][6], and if that is 3 the result is 3,
    // 7.
    for (int32_t s = m; s >= 1; --s) {
      const int32_t a = from[static_cast<size_t>(s)][static_cast<size_t>(e)];
      breaks.push_back(a);
      e = a - 1;
    }
    std::reverse(breaks.begin(), breaks.end());
    out.breaks.push_back(std::move(breaks));
  }
  return out;
}

bool bestSplit(const SegmentSsr& ssr, int32_t first, int32_t last, SegmentSplit& out) {
  const int32_t h = ssr.least();
  out = SegmentSplit();
  // Both parts keep at least h rows: for rows 4..9 and h = 3 only a = 7 qualifies. A shorter run
  // skips the loop, leaving out.at at -1 and the answer false.
  for (int32_t a = first + h; a + h - 1 <= last; ++a) {
    const double v = ssr(first, a - 1) + ssr(a, last);
    if (out.at < 0 || v < out.ssr) {
      out.ssr = v;
      out.at = a;
    }
  }
  return out.at >= 0;
}

// The breaks must be ascending. Breaks 3 and 7 of 10 rows give 0..2, 3..6 and 7..9; no breaks give
// the single segment of all rows.
std::vector<std::pair<int32_t, int32_t>> segmentsOfBreaks(const std::vector<int32_t>& breaks, int32_t n) {
  std::vector<std::pair<int32_t, int32_t>> out;
  int32_t first = 0;
  for (const int32_t b : breaks) {
    out.emplace_back(first, b - 1);
    first = b;
  }
  out.emplace_back(first, n - 1);
  return out;
}

BreakRegression::BreakRegression(std::vector<std::vector<double>> fixed, std::vector<std::vector<double>> varying,
                                 std::vector<double> y, int32_t least)
    : fixed_(std::move(fixed)), varying_(std::move(varying)), y_(std::move(y)), least_(std::max<int32_t>(least, 1)) {
  // pure_ holds one table or none, and its emptiness is how the other methods tell a partial
  // change from a full one. It is built from the members, as the parameters have been moved from.
  if (fixed_.empty()) pure_.emplace_back(varying_, y_, least_);
}

// Gives each segment its own copy of the varying columns, zero outside the segment, and fits
// everything at once. The fixed columns go first so that their coefficients are the leading ones:
// two fixed, one varying and one break make four columns, of which the first two coefficients are
// handed back.
double BreakRegression::fit(const std::vector<int32_t>& breaks, std::vector<double>* fixedCoefficients) const {
  const auto n = static_cast<size_t>(rows());
  std::vector<std::vector<double>> columns = fixed_;
  for (const auto& [first, last] : segmentsOfBreaks(breaks, rows()))
    for (const std::vector<double>& z : varying_) {
      std::vector<double> column(n, 0.0);
      for (int32_t t = first; t <= last; ++t) column[static_cast<size_t>(t)] = z[static_cast<size_t>(t)];
      columns.push_back(std::move(column));
    }
  std::vector<double> coefficients;
  const double sum = leastSquaresFit(columns, y_, fixedCoefficients != nullptr ? &coefficients : nullptr);
  if (fixedCoefficients != nullptr)
    fixedCoefficients->assign(coefficients.begin(), coefficients.begin() + static_cast<std::ptrdiff_t>(fixed_.size()));
  return sum;
}

// Takes the fixed columns' contribution out of y, so that the dynamic programming can treat the
// remainder as a regression on varying columns only.
SegmentSsr BreakRegression::concentrated(const std::vector<double>& fixedCoefficients) const {
  std::vector<double> rest = y_;
  for (size_t j = 0; j < fixed_.size(); ++j)
    for (size_t t = 0; t < rest.size(); ++t) rest[t] -= fixedCoefficients[j] * fixed_[j][t];
  return SegmentSsr(varying_, rest, least_);
}

double BreakRegression::ssr(const std::vector<int32_t>& breaks) const {
  if (pure_.empty()) return fit(breaks, nullptr);
  double sum = 0.0;
  // Segments share no coefficients here, so their stored sums simply add. Each segment must have
  // least_ rows to have one.
  for (const auto& [first, last] : segmentsOfBreaks(breaks, rows())) sum += pure_.front()(first, last);
  return sum;
}

GlobalBreaks BreakRegression::global(int32_t most) const {
  if (!pure_.empty()) return globalBreaks(pure_.front(), most);
  GlobalBreaks out;
  std::vector<double> start;
  out.ssr.push_back(fit({}, &start));
  out.breaks.emplace_back();
  for (int32_t m = 1; m <= most; ++m) {
    // Every number of breaks starts again from the coefficients of the fit without breaks, not
    // from those of the previous m.
    std::vector<double> coefficients = start;
    double best = std::numeric_limits<double>::infinity();
    std::vector<int32_t> bestBreaks;
    for (int32_t iteration = 0; iteration < 100; ++iteration) {
      const GlobalBreaks step = globalBreaks(concentrated(coefficients), m);
      // The search returned fewer partitions than asked because the rows do not fit. With
      // bestBreaks still empty, this also ends the outer loop, as more breaks would not fit
      // either.
      if (static_cast<int32_t>(step.breaks.size()) <= m) break;
      const double sum = fit(step.breaks[static_cast<size_t>(m)], &coefficients);
      // The first partition is accepted unconditionally; later ones must lower the sum by more
      // than a relative 1e-12. Otherwise the previous partition and sum are kept, and the loop
      // cannot circle among ties.
      if (!bestBreaks.empty() && !(sum < best - 1e-12 * best)) break;
      best = sum;
      bestBreaks = step.breaks[static_cast<size_t>(m)];
    }
    if (bestBreaks.empty()) break;
    out.ssr.push_back(best);
    out.breaks.push_back(std::move(bestBreaks));
  }
  return out;
}

std::vector<SegmentSplit> BreakRegression::splits(const std::vector<int32_t>& breaks) const {
  std::vector<SegmentSplit> out;
  const double total = ssr(breaks);
  for (const auto& [first, last] : segmentsOfBreaks(breaks, rows())) {
    SegmentSplit best;
    if (!pure_.empty()) {
      SegmentSplit split;
      if (bestSplit(pure_.front(), first, last, split))
        best = SegmentSplit{total - pure_.front()(first, last) + split.ssr, split.at};
    } else {
      // With fixed columns every split is fitted whole.
      for (int32_t a = first + least_; a + least_ - 1 <= last; ++a) {
        std::vector<int32_t> more = breaks;
        // Inserting at the upper bound keeps the list ascending, as segmentsOfBreaks requires.
        more.insert(std::upper_bound(more.begin(), more.end(), a), a);
        const double sum = fit(more, nullptr);
        if (best.at < 0 || sum < best.ssr) best = SegmentSplit{sum, a};
      }
    }
    out.push_back(best);
  }
  return out;
}

bool BreakRegression::nextBreak(const std::vector<int32_t>& breaks, SegmentSplit& out) const {
  out = SegmentSplit();
  // Segments too short to split carry at = -1 and are passed over; among equal sums the earliest
  // segment wins.
  for (const SegmentSplit& split : splits(breaks))
    if (split.at >= 0 && (out.at < 0 || split.ssr < out.ssr)) out = split;
  return out.at >= 0;
}

std::vector<double> singleBreakSsr(const std::vector<std::vector<double>>& fixed,
                                   const std::vector<std::vector<double>>& varying, const std::vector<double>& y,
                                   int32_t first, int32_t last) {
  const auto n = static_cast<int32_t>(y.size());
  const auto kf = static_cast<int32_t>(fixed.size());
  const auto kv = static_cast<int32_t>(varying.size());
  // Columns: fixed, varying, varying in the later regime, then y.
  const int32_t m = kf + 2 * kv + 1;
  // A break at row 0 would leave the earlier regime empty, and without varying columns there is
  // nothing to break.
  if (first < 1 || last >= n || first > last || kv == 0) return {};
  std::vector<double> packed(static_cast<size_t>(m) * (m + 1) / 2, 0.0);
  SymmMatrix r = SymmMatrix::overData(packed.data(), m);
  // Addresses the upper triangle packed by rows: for m = 4, element (1,1) is 4 + 1 - 1 = 4, just
  // after the four entries of row 0.
  const auto at = [&](int32_t i, int32_t j) { return packed[static_cast<size_t>(i * m + j - i * (i + 1) / 2)]; };
  std::vector<double> x(static_cast<size_t>(m));
  // The squared norms of the columns, for the rank test.
  std::vector<double> norms(static_cast<size_t>(m - 1), 0.0);
  const auto fill = [&](int32_t t, bool later) {
    for (int32_t j = 0; j < kf; ++j) x[static_cast<size_t>(j)] = fixed[static_cast<size_t>(j)][static_cast<size_t>(t)];
    for (int32_t j = 0; j < kv; ++j) {
      const double v = varying[static_cast<size_t>(j)][static_cast<size_t>(t)];
      x[static_cast<size_t>(kf + j)] = v;
      x[static_cast<size_t>(kf + kv + j)] = later ? v : 0.0;
    }
    x[static_cast<size_t>(m - 1)] = y[static_cast<size_t>(t)];
  };
  const auto count = [&](double sign) {
    for (int32_t j = 0; j + 1 < m; ++j) norms[static_cast<size_t>(j)] += sign * x[static_cast<size_t>(j)] * x[static_cast<size_t>(j)];
  };
  // The starting factor describes a break at first; the loop below only moves the boundary
  // forward.
  for (int32_t t = 0; t < n; ++t) {
    fill(t, t >= first);
    count(1.0);
    givensAddRow(r, DblVector::overData(x.data(), m), 1.0, nullptr, nullptr);
  }
  std::vector<double> out;
  out.reserve(static_cast<size_t>(last - first + 1));
  for (int32_t b = first;; ++b) {
    for (int32_t j = 0; j + 1 < m; ++j) {
      // Subtracting rows can push a norm slightly below zero by rounding, hence the clamp before
      // the root.
      const double norm = std::sqrt(std::max(norms[static_cast<size_t>(j)], 0.0));
      if (!(norm > 0.0) || !(std::fabs(at(j, j)) > kRankTolerance * norm)) return {};
    }
    // With y as the last column, its diagonal is what the regressors leave unexplained, and its
    // square is the residual sum.
    const double e = at(m - 1, m - 1);
    out.push_back(e * e);
    // Leaving here spares an update whose factor no date would use.
    if (b == last) break;
    // Row b joins the earlier regime.
    fill(b, true);
    count(-1.0);
    if (hyperbolicDeleteRow(r, DblVector::overData(x.data(), m), 1.0, nullptr, nullptr) != 0) return {};
    fill(b, false);
    count(1.0);
    givensAddRow(r, DblVector::overData(x.data(), m), 1.0, nullptr, nullptr);
  }
  return out;
}

double multipleBreakCritical(BreakStatistic statistic, int32_t trimPercent, int32_t q, int32_t index, double size) {
  const int32_t row = trimRow(trimPercent);
  int32_t column = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTableSizes)); ++i)
    if (std::fabs(kTableSizes[i] - size) < 1e-9) column = i;
  if (row < 0 || column < 0 || q < 1 || q > kTableQ || index < 0 || index >= kTableIndexes) return NA;
  // The sequential tests are tabulated for every l; the others only up to
  // the breaks the trimming leaves room for.
  if (statistic != BreakStatistic::kSequential && index >= kTableBreaks[row]) return NA;
  // In the order of BreakStatistic.
  const double(*const tables[])[kTableQ][kTableIndexes][4] = {kMultipleBreakSupF, kMultipleBreakSequential,
                                                              kMultipleBreakUDmax, kMultipleBreakWDmax};
  // The enum value is the subscript, so reordering BreakStatistic means reordering the array
  // above.
  const double(*table)[kTableQ][kTableIndexes][4] = tables[static_cast<int>(statistic)];
  const double value = table[row][q - 1][index][column];
  // A cell that is not positive counts as having no tabulated value.
  return value > 0.0 ? value : NA;
}

int32_t multipleBreakTableBreaks(int32_t trimPercent) {
  const int32_t row = trimRow(trimPercent);
  return row < 0 ? 0 : kTableBreaks[row];
}

}  // namespace tamrix
