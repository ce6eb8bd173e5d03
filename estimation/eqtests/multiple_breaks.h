#pragma once
// The numbers of the tests of multiple structural breaks in a regression:
// the sums of squared residuals of every segment of the sample, the
// partitions that minimise their total for each number of breaks (dynamic
// programming over the segment sums), the best single break within a
// segment, and the critical values of the tests' statistics.

#include <cstdint>
#include <utility>
#include <vector>

namespace tamrix {

// The sums of squared residuals of the least-squares regressions of y on
// the columns over every run of rows [first, last] holding at least
// `least` rows, each from one rotation update of a triangular factor per
// added row, so no normal equations are formed.
class SegmentSsr {
 public:
  SegmentSsr(const std::vector<std::vector<double>>& columns, const std::vector<double>& y, int32_t least);
  int32_t rows() const { return rows_; }
  int32_t least() const { return least_; }
  // NA for a run shorter than `least`.
  double operator()(int32_t first, int32_t last) const;

 private:
  int32_t rows_ = 0;
  int32_t least_ = 1;
  // Row `first` holds the sums for last = first + least - 1 .. rows - 1.
  std::vector<std::vector<double>> ssr_;
};

// The least-squares fit of y on the columns by the same rotations: the sum
// of squared residuals, and the coefficients when asked (0 for a column in
// the span of the ones before it).
double leastSquaresFit(const std::vector<std::vector<double>>& columns, const std::vector<double>& y,
                       std::vector<double>* coefficients);

// The partition of all rows into m + 1 segments of at least least() rows
// with the smallest total, for m = 0 .. most (fewer when the rows do not
// fit): ssr[m] and breaks[m], the first row of each new segment.
struct GlobalBreaks {
  std::vector<double> ssr;
  std::vector<std::vector<int32_t>> breaks;
};
GlobalBreaks globalBreaks(const SegmentSsr& ssr, int32_t most);

// The single break of rows [first, last] into two segments of at least
// least() rows with the smallest total: false when the run is too short.
struct SegmentSplit {
  double ssr = 0.0;
  int32_t at = -1;
};
bool bestSplit(const SegmentSsr& ssr, int32_t first, int32_t last, SegmentSplit& out);

// The regression of y on fixed columns and on varying columns whose
// coefficients change at the breaks, every segment at least `least` rows.
// Without fixed columns the partitions are the exact minima of the dynamic
// programming over the segment sums; with them (a partial change) each
// number of breaks iterates the dynamic programming of y less the fixed
// columns' fit and the fit of the whole regression at the breaks found,
// while the sum of squared residuals falls (Bai and Perron 2003).
class BreakRegression {
 public:
  BreakRegression(std::vector<std::vector<double>> fixed, std::vector<std::vector<double>> varying,
                  std::vector<double> y, int32_t least);
  int32_t rows() const { return static_cast<int32_t>(y_.size()); }
  // The sum of squared residuals of the fit with the sorted breaks.
  double ssr(const std::vector<int32_t>& breaks) const;
  GlobalBreaks global(int32_t most) const;
  // The further break with the smallest sum after it, over every segment
  // long enough to take one (out.ssr that sum): false when none is.
  bool nextBreak(const std::vector<int32_t>& breaks, SegmentSplit& out) const;
  // The best further break within each segment (`at` -1 where none fits),
  // out.ssr the whole sum after it.
  std::vector<SegmentSplit> splits(const std::vector<int32_t>& breaks) const;

 private:
  double fit(const std::vector<int32_t>& breaks, std::vector<double>* fixedCoefficients) const;
  SegmentSsr concentrated(const std::vector<double>& fixedCoefficients) const;

  std::vector<std::vector<double>> fixed_;
  std::vector<std::vector<double>> varying_;
  std::vector<double> y_;
  int32_t least_;
  // The segment sums of the regression without fixed columns.
  std::vector<SegmentSsr> pure_;
};

// The sums of squared residuals of the regression of y on the fixed and
// varying columns and on the varying columns times the indicator of rows r
// on, for every single break r from first to last: one factor of the
// augmented regression, each step turning one row from the later regime to
// the earlier by a hyperbolic deletion and a Givens addition, so a date
// costs the square of the columns. Empty when the factor cannot be
// downdated or a date leaves the regression short of rank (the caller then
// estimates each date on its own).
std::vector<double> singleBreakSsr(const std::vector<std::vector<double>>& fixed,
                                   const std::vector<std::vector<double>>& varying, const std::vector<double>& y,
                                   int32_t first, int32_t last);

// The segments [first, last] the sorted breaks make of n rows.
std::vector<std::pair<int32_t, int32_t>> segmentsOfBreaks(const std::vector<int32_t>& breaks, int32_t n);

// The simulated critical values (tools/make_multiple_break_tables.cpp):
// sup F(m|0) by m = index + 1 breaks, sup F(l+1|l) by l = index, UDmax and
// WDmax over 1 .. index + 1 breaks; for trimming 5, 10, 15, 20 or 25 per
// cent, 1 to 10 breaking regressors and the sizes 0.10, 0.05, 0.025, 0.01.
// NA for anything else.
enum class BreakStatistic { kSupF, kSequential, kUDmax, kWDmax };
double multipleBreakCritical(BreakStatistic statistic, int32_t trimPercent, int32_t q, int32_t index, double size);
// The most breaks the sup F(m|0), UDmax and WDmax tables hold for a
// trimming (0 for one they do not hold).
int32_t multipleBreakTableBreaks(int32_t trimPercent);

}  // namespace tamrix
