#include "estimation/eqtests/multiple_breaks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

#include "estimation/eqtests/multiple_break_tables.inc"

constexpr int32_t kTablePercents[] = {5, 10, 15, 20, 25};
constexpr int32_t kTableBreaks[] = {9, 8, 5, 3, 2};
constexpr double kTableSizes[] = {0.10, 0.05, 0.025, 0.01};
constexpr int32_t kTableQ = 10;
constexpr int32_t kTableIndexes = 9;

int32_t trimRow(int32_t trimPercent) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTablePercents)); ++i)
    if (kTablePercents[i] == trimPercent) return i;
  return -1;
}

}  // namespace

SegmentSsr::SegmentSsr(const std::vector<std::vector<double>>& columns, const std::vector<double>& y, int32_t least)
    : rows_(static_cast<int32_t>(y.size())), least_(std::max<int32_t>(least, 1)) {
  const auto k = static_cast<size_t>(columns.size());
  ssr_.resize(static_cast<size_t>(rows_));
  std::vector<double> r(k * k);
  std::vector<double> ry(k);
  std::vector<double> x(k);
  for (int32_t first = 0; first + least_ <= rows_; ++first) {
    std::fill(r.begin(), r.end(), 0.0);
    std::fill(ry.begin(), ry.end(), 0.0);
    double sum = 0.0;
    std::vector<double>& out = ssr_[static_cast<size_t>(first)];
    out.reserve(static_cast<size_t>(rows_ - first - least_ + 1));
    for (int32_t t = first; t < rows_; ++t) {
      for (size_t j = 0; j < k; ++j) x[j] = columns[j][static_cast<size_t>(t)];
      double yt = y[static_cast<size_t>(t)];
      // Rotate the row into the factor [R | R'y]; what is left of y is the
      // row's contribution to the residual sum.
      for (size_t j = 0; j < k; ++j) {
        const double xj = x[j];
        if (xj == 0.0) continue;
        double& diagonal = r[j * k + j];
        const double h = std::hypot(diagonal, xj);
        const double c = diagonal / h;
        const double s = xj / h;
        diagonal = h;
        for (size_t l = j + 1; l < k; ++l) {
          double& rl = r[j * k + l];
          const double xl = x[l];
          x[l] = c * xl - s * rl;
          rl = c * rl + s * xl;
        }
        const double stored = ry[j];
        ry[j] = c * stored + s * yt;
        yt = c * yt - s * stored;
      }
      sum += yt * yt;
      if (t - first + 1 >= least_) out.push_back(sum);
    }
  }
}

double SegmentSsr::operator()(int32_t first, int32_t last) const {
  if (first < 0 || last >= rows_ || last - first + 1 < least_) return NA;
  return ssr_[static_cast<size_t>(first)][static_cast<size_t>(last - first - least_ + 1)];
}

GlobalBreaks globalBreaks(const SegmentSsr& ssr, int32_t most) {
  const int32_t n = ssr.rows();
  const int32_t h = ssr.least();
  GlobalBreaks out;
  if (n < h) return out;
  most = std::min(most, n / h - 1);
  constexpr double kNone = std::numeric_limits<double>::infinity();
  // best[s][e]: the smallest total of s + 1 segments over rows 0..e; from[s][e]
  // the first row of the last of them.
  std::vector<std::vector<double>> best(static_cast<size_t>(most) + 1, std::vector<double>(static_cast<size_t>(n), kNone));
  std::vector<std::vector<int32_t>> from(static_cast<size_t>(most) + 1, std::vector<int32_t>(static_cast<size_t>(n), -1));
  for (int32_t e = h - 1; e < n; ++e) best[0][static_cast<size_t>(e)] = ssr(0, e);
  for (int32_t s = 1; s <= most; ++s)
    for (int32_t e = (s + 1) * h - 1; e < n; ++e) {
      double top = kNone;
      int32_t at = -1;
      for (int32_t a = s * h; a <= e - h + 1; ++a) {
        const double v = best[static_cast<size_t>(s) - 1][static_cast<size_t>(a) - 1] + ssr(a, e);
        if (v < top) {
          top = v;
          at = a;
        }
      }
      best[static_cast<size_t>(s)][static_cast<size_t>(e)] = top;
      from[static_cast<size_t>(s)][static_cast<size_t>(e)] = at;
    }
  for (int32_t m = 0; m <= most; ++m) {
    out.ssr.push_back(best[static_cast<size_t>(m)][static_cast<size_t>(n) - 1]);
    std::vector<int32_t> breaks;
    int32_t e = n - 1;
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
  for (int32_t a = first + h; a + h - 1 <= last; ++a) {
    const double v = ssr(first, a - 1) + ssr(a, last);
    if (out.at < 0 || v < out.ssr) {
      out.ssr = v;
      out.at = a;
    }
  }
  return out.at >= 0;
}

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

double multipleBreakCritical(BreakStatistic statistic, int32_t trimPercent, int32_t q, int32_t index, double size) {
  const int32_t row = trimRow(trimPercent);
  int32_t column = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTableSizes)); ++i)
    if (std::fabs(kTableSizes[i] - size) < 1e-9) column = i;
  if (row < 0 || column < 0 || q < 1 || q > kTableQ || index < 0 || index >= kTableIndexes) return NA;
  // The sequential tests are tabulated for every l; the others only up to
  // the breaks the trimming leaves room for.
  if (statistic != BreakStatistic::kSequential && index >= kTableBreaks[row]) return NA;
  const double (*table)[kTableQ][kTableIndexes][4] = nullptr;
  switch (statistic) {
    case BreakStatistic::kSupF:
      table = kMultipleBreakSupF;
      break;
    case BreakStatistic::kSequential:
      table = kMultipleBreakSequential;
      break;
    case BreakStatistic::kUDmax:
      table = kMultipleBreakUDmax;
      break;
    case BreakStatistic::kWDmax:
      table = kMultipleBreakWDmax;
      break;
  }
  const double value = table[row][q - 1][index][column];
  return value > 0.0 ? value : NA;
}

int32_t multipleBreakTableBreaks(int32_t trimPercent) {
  const int32_t row = trimRow(trimPercent);
  return row < 0 ? 0 : kTableBreaks[row];
}

}  // namespace tamrix
