/*
 * Writes the result blocks of the equality tests into a table: test rows, the analysis of
 * variance, and the category statistics under them. The public writers take the first row to use
 * and return the next free one, so blocks are stacked by passing each result to the next call;
 * with an error pending on entry they write nothing and return the row unchanged. Test rows share
 * one column plan: method in 0, degrees of freedom in 2, statistic in 3, probability in 4.
 * Category tables come either with labels in column 0 or with the map's headings, whose dimension
 * count then shifts the number columns.
 */
#include "analysis/equality/equality_blocks.h"

#include <cmath>
#include <vector>

#include "analysis/equality/category_fills.h"
#include "output/table/table.h"
#include "output/table/tabulation_table_sink.h"
#include "runtime/missing_value.h"
#include "tabulation/tabulation_layout.h"
#include "tabulation/tabulation_map.h"
#include "runtime/thread_error.h"
#include "runtime/text/number_text.h"
#include "runtime/thread_number_text.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/equality/category_moments.h"

namespace tamrix {
namespace {

constexpr uint32_t kLeft = 0;
constexpr uint32_t kRight = 2;

// The cell helpers take the column before the row, while the block writers take only a row. Both
// are int32_t, so a swapped pair compiles without complaint.
void text(Table& t, int32_t c, int32_t r, const std::string& s, uint32_t code) {
  t.setTextCharsJustified(c, r, s.c_str(), code);
}

void number(Table& t, int32_t c, int32_t r, double x, double format) { t.setNumberJustified(c, r, x, format, kRight); }

void separator(Table& t, int32_t r) { t.clearRowCells(r, 0, 4); }

void ruleRow(Table& t, int32_t r) { t.setRowFlags(r, rowflag::kRule); }

// The upper tail: a statistic of 3.84 with 1 degree of freedom has a cdf of about 0.95 and gives
// about 0.05. NA is passed through rather than subtracted.
double chiSquareProbability(double statistic, double df) {
  const double cdf = chiSquareCdf(statistic, df, 0);
  return isNA(cdf) ? NA : 1 - cdf;
}

// The category headings of a classification: the map's list layout from
// `row` (headers) down, one row per cell.
void writeMapLabels(Table& t, int32_t row, const TabulationMap& map, const TabulationLayout& layout) {
  TableTabulationSink sink(t);
  writeListHeadings(sink, row, map, layout);
}

TabulationLayout medianLayout() {
  TabulationLayout layout;
  layout.listLayout = 1;
  // Matches the five number columns that writeMedianTests puts after the labels; change both
  // together.
  layout.statsPerCell = 5;
  layout.labelOnce = 0;
  return layout;
}

}  // namespace

int32_t writeTestHeader(Table& table, int32_t row) {
  if (threadErrorPending()) return row;
  text(table, 0, row, "Method", kLeft);
  text(table, 2, row, "df", kRight);
  text(table, 3, row, "Value", kRight);
  text(table, 4, row, "Probability", kRight);
  separator(table, row + 1);
  return row + 2;
}

// Writes up to four test rows. With two used categories and both flags set, a start at row 5 puts
// the t-test in 5, the Welch t-test in 6, the F-test in 7, the Welch F-test in 8, a separator in 9
// and the footnote in 10, and returns 11. With both flags off it writes the F row alone, which is
// how the Levene and Brown-Forsythe rows are made.
int32_t writeMeanTests(Table& table, int32_t row, const CategoryMoments& m, const std::string& label, bool tFlag,
                       bool welchFlag) {
  if (threadErrorPending()) return row;
  const WelchResult w = m.welch();
  // If part of the Welch result is NA, its rows and the footnote are left out as a whole instead
  // of showing NA.
  if (isNA(w.df) || isNA(w.f) || isNA(w.probability)) welchFlag = false;
  const int32_t k = m.kUsed();
  if (k == 2 && tFlag) {
    text(table, 0, row, "t-test", kLeft);
    number(table, 2, row, m.total() - k, 11);
    number(table, 3, row, m.signedT(), -9);
    // For two groups F is the square of t, so the two-sided t probability equals the F probability
    // and is taken from the analysis of variance.
    number(table, 4, row, m.anovaProbability(), 9.4);
    ++row;
    if (welchFlag) {
      text(table, 0, row, "Satterthwaite-Welch t-test*", kLeft);
      number(table, 2, row, w.df, -9);
      const double t = std::sqrt(w.f);
      // The Welch F carries no direction, so t is its root with the sign taken from the means. The
      // overall mean lies between the two group means, so when it exceeds the first mean the
      // difference first minus second is negative: means 2 and 6 in equal groups with F = 9 give t
      // = -3.
      number(table, 3, row, m.overallMean() > m.mean(0) ? -t : t, -9);
      number(table, 4, row, w.probability, 9.4);
      ++row;
    }
  }
  text(table, 0, row, label, kLeft);
  text(table, 2, row, m.anovaDfText(), kRight);
  number(table, 3, row, m.anovaF(), -9);
  number(table, 4, row, m.anovaProbability(), 9.4);
  ++row;
  if (!welchFlag) return row;
  text(table, 0, row, "Welch F-test*", kLeft);
  // Two degrees of freedom share one cell, so they are joined as text instead of going through
  // number().
  text(table, 2, row, "(" + std::to_string(k - 1) + ", " + std::string(formatWithDisplayFormat(w.df, "g.6").view()) + ")", kRight);
  number(table, 3, row, w.f, -9);
  number(table, 4, row, w.probability, 9.4);
  separator(table, row + 1);
  text(table, 0, row + 2, "*Test allows for unequal cell variances", kLeft);
  return row + 3;
}

int32_t writeBartlettRow(Table& table, int32_t row, const CategoryMoments& m) {
  if (threadErrorPending()) return row;
  const BartlettResult b = m.bartlett();
  text(table, 0, row, "Bartlett", kLeft);
  text(table, 2, row, std::to_string(b.df), kRight);
  number(table, 3, row, b.statistic, -9);
  number(table, 4, row, b.probability, 9.4);
  return row + 1;
}

int32_t writeVarianceFRow(Table& table, int32_t row, const CategoryMoments& m) {
  if (threadErrorPending()) return row;
  const VarianceFResult f = m.varianceF();
  text(table, 0, row, "F-test", kLeft);
  text(table, 2, row, f.dfText, kRight);
  number(table, 3, row, f.f, -9);
  number(table, 4, row, f.probability, 9.4);
  return row + 1;
}

// Leaves the starting row blank and fills the nine below it. The degrees of freedom add up: 3
// categories and 20 observations give 2 between, 17 within and 19 in total.
int32_t writeAnovaTable(Table& table, int32_t row, const CategoryMoments& m) {
  if (threadErrorPending()) return row;
  const double k = m.kUsed();
  const double n = m.total();
  text(table, 0, row + 1, "Analysis of Variance", kLeft);
  separator(table, row + 2);
  text(table, 0, row + 3, "Source of Variation", kLeft);
  text(table, 2, row + 3, "df", kRight);
  text(table, 3, row + 3, "Sum of Sq.", kRight);
  text(table, 4, row + 3, "Mean Sq.", kRight);
  separator(table, row + 4);
  // The flag says whether df is positive. If not, as for Between with a single category, the mean
  // square is NA and no division by zero takes place.
  auto line = [&](int32_t r, const char* name, double df, double ss, bool valid) {
    text(table, 0, r, name, kLeft);
    number(table, 2, r, df, 11);
    number(table, 3, r, ss, -9);
    number(table, 4, r, valid ? ss / df : NA, -9);
  };
  line(row + 5, "Between", k - 1, m.betweenSS(), k >= 2);
  line(row + 6, "Within", n - k, m.withinSS(), n - k > 0);
  separator(table, row + 7);
  line(row + 8, "Total", n - 1, m.totalSS(), n - 1 > 0);
  separator(table, row + 9);
  return row + 10;
}

namespace {

// The four numbers of a category row and of the "All" row.
void categoryNumbers(Table& t, int32_t c0, int32_t r, const CategoryMoments& m, int32_t i) {
  const double n = m.count(i);
  const double sd = m.categoryStdDev(i);
  number(t, c0, r, n, 11);
  number(t, c0 + 1, r, m.mean(i), -9);
  number(t, c0 + 2, r, sd, -9);
  // The standard error is sd / sqrt(n): 6 / sqrt(9) = 2. An empty category gives NA instead of a
  // division by zero.
  number(t, c0 + 3, r, n == 0 || isNA(sd) ? NA : sd / std::sqrt(n), -9);
}

void allNumbers(Table& t, int32_t c0, int32_t r, const CategoryMoments& m) {
  const double n = m.total();
  number(t, c0, r, n, 11);
  number(t, c0 + 1, r, m.overallMean(), -9);
  // The deviation about the overall mean, ignoring the categories: a total sum of squares of 40
  // over 11 observations gives sqrt(40 / 10) = 2. A single observation gives NA.
  number(t, c0 + 2, r, n - 1 > 0 ? std::sqrt(m.totalSS() / (n - 1)) : NA, -9);
  number(t, c0 + 3, r, m.overallStdError(), -9);
}

void categoryHeaders(Table& t, int32_t c0, int32_t r) {
  text(t, c0, r, "Count", 18);
  text(t, c0 + 1, r, "Mean", 18);
  text(t, c0 + 2, r, "Std. Dev.", 18);
  text(t, c0 + 3, r, "of Mean", 18);
}

}  // namespace

// With 3 categories and a start at row 10, the title is in 11, the headings in 13 and 14, the
// categories in 15 to 17, "All" in 18 and the closing rule in 19; 20 is returned. The heading
// "Std. Err. of Mean" is split over the two heading rows.
int32_t writeCategoryTable(Table& table, int32_t row, const CategoryMoments& m, const std::string& header) {
  if (threadErrorPending()) return row;
  text(table, 0, row + 1, "Category Statistics", kLeft);
  ruleRow(table, row + 2);
  text(table, 0, row + 3, "", 130);
  text(table, 4, row + 3, "Std. Err.", kRight);
  text(table, 0, row + 4, header, 148);
  categoryHeaders(table, 1, row + 4);
  int32_t r = row + 5;
  for (int32_t i = 0; i < m.k(); ++i, ++r) {
    text(table, 0, r, m.label(i), 132);
    categoryNumbers(table, 1, r, m, i);
  }
  if (m.k() > 0) table.orRowCellFlags(r - 1, 0, 4, 16);
  text(table, 0, r, "All", 132);
  allNumbers(table, 1, r, m);
  ruleRow(table, r + 1);
  return r + 2;
}

// The labels take one column per dimension, so with two classifiers the counts start in column 2
// and the standard errors are in column 5. Category i of the record must be cell i of the map,
// since labels and numbers are written separately and meet only by row. No rule follows the "All"
// row, and the row right under it is returned.
int32_t writeCategoryTableByMap(Table& table, int32_t row, const CategoryMoments& m, const TabulationMap& map,
                                const TabulationLayout& layout) {
  if (threadErrorPending()) return row;
  const int32_t c = map.dimensionCount();
  text(table, 0, row + 1, "Category Statistics", kLeft);
  ruleRow(table, row + 2);
  text(table, c - 1, row + 3, "", 130);
  text(table, c + 3, row + 3, "Std. Err.", kRight);
  writeMapLabels(table, row + 4, map, layout);
  categoryHeaders(table, c, row + 4);
  int32_t r = row + 5;
  for (int32_t i = 0; i < m.k(); ++i, ++r) categoryNumbers(table, c, r, m, i);
  if (m.k() > 0) table.orRowCellFlags(r - 1, 0, c + 3, 16);
  text(table, c - 1, r, "All", 132);
  allNumbers(table, c, r, m);
  return r + 1;
}

// The statistics are computed before the first cell is written, so an error in them leaves the
// table untouched. The rank vector from the joint ranking feeds the normal scores, which fixes the
// order of the two fills.
int32_t writeMedianTests(Table& table, int32_t row, std::span<const double> values, const TabulationMap& map,
                         std::span<const std::string> labels, bool labelFlag) {
  if (threadErrorPending()) return row;
  const int32_t k = map.cells();
  // Counted here with the same exclusions as the median test, so that an empty cell can be told
  // from one with no value above the median.
  std::vector<int32_t> counts(static_cast<size_t>(k), 0);
  for (int32_t i = 0; i < map.size() && static_cast<size_t>(i) < values.size(); ++i) {
    if (map.code(i) >= 0 && !isNA(values[static_cast<size_t>(i)])) ++counts[static_cast<size_t>(map.code(i))];
  }
  const MedianChiSquare chi = medianChiSquare(values, map);
  CategoryMoments ranks(k);
  std::vector<double> rankValues;
  accumulateRanks(ranks, values, map, labels, kAverageRanks, &rankValues);
  CategoryMoments scores(k);
  accumulateNormalScores(scores, rankValues, map, labels);
  if (threadErrorPending()) return row;

  int32_t r = writeTestHeader(table, row);
  if (k == 2) {
    double z = NA;
    // The probability is the return value and the statistic comes back through z, so z must be
    // written after the call.
    double p = ranks.wilcoxonMannWhitney(true, false, z, nullptr);
    text(table, 0, r, "Wilcoxon/Mann-Whitney", kLeft);
    number(table, 3, r, z, -9);
    number(table, 4, r, p, 9.4);
    ++r;
    p = ranks.wilcoxonMannWhitney(true, true, z, nullptr);
    text(table, 0, r, "Wilcoxon/Mann-Whitney (tie-adj.)", kLeft);
    number(table, 3, r, z, -9);
    number(table, 4, r, p, 9.4);
    ++r;
  }
  // The row lambdas hold r by reference and move it on, so the order of the calls is the order of
  // the rows.
  auto chiRow = [&](const char* name, double statistic) {
    text(table, 0, r, name, kLeft);
    text(table, 2, r, std::to_string(chi.df), kRight);
    // With fewer than two non-empty cells df is below 1 and the test has no meaning, so the
    // statistic and its probability are shown as NA.
    const bool valid = chi.df >= 1;
    number(table, 3, r, valid ? statistic : NA, -9);
    number(table, 4, r, valid ? chiSquareProbability(statistic, chi.df) : NA, 9.4);
    ++r;
  };
  chiRow("Med. Chi-square", chi.pearson);
  chiRow("Adj. Med. Chi-square", chi.adjusted);
  auto rankRow = [&](const char* name, const RankTestResult& res) {
    text(table, 0, r, name, kLeft);
    text(table, 2, r, std::to_string(res.df), kRight);
    number(table, 3, r, res.statistic, -9);
    number(table, 4, r, res.probability, 9.4);
    ++r;
  };
  rankRow("Kruskal-Wallis", ranks.kruskalWallis(false));
  rankRow("Kruskal-Wallis (tie-adj.)", ranks.kruskalWallis(true));
  if (!threadErrorPending()) rankRow("van der Waerden", scores.vanDerWaerden());

  const int32_t l = map.dimensionCount();
  const int32_t w = r;
  separator(table, w);
  text(table, 0, w + 2, "Category Statistics", kLeft);
  ruleRow(table, w + 3);
  text(table, l - 1, w + 4, "", 128);
  text(table, l + 2, w + 4, "> Overall", kRight);
  writeMapLabels(table, w + 5, map, medianLayout());
  // The second "Median" belongs under "> Overall" in the row above and heads the counts above the
  // overall median. The order must match the five number columns written in the loop below.
  const char* headers[] = {"Count", "Median", "Median", "Mean Rank", "Mean Score"};
  for (int32_t j = 0; j < 5; ++j) text(table, l + j, w + 5, headers[j], kRight);
  table.orRowCellFlags(w + 5, 0, l + 4, 16);
  r = w + 6;
  for (int32_t i = 0; i < k; ++i, ++r) {
    // Puts the caller's labels in column 0 over the map's text there. Rows past the end of a
    // shorter label list keep the map's text.
    if (labelFlag && static_cast<size_t>(i) < labels.size()) text(table, 0, r, labels[static_cast<size_t>(i)], 132);
    number(table, l, r, counts[static_cast<size_t>(i)], 11);
    number(table, l + 1, r, chi.cellMedians[static_cast<size_t>(i)], -9);
    // cellAbove holds 0 for an empty cell, which would read as a counted zero, so NA is written
    // instead.
    if (counts[static_cast<size_t>(i)] == 0) {
      text(table, l + 2, r, "NA", kRight);
    } else {
      number(table, l + 2, r, chi.cellAbove[static_cast<size_t>(i)], 11);
    }
    number(table, l + 3, r, ranks.mean(i), -9);
    number(table, l + 4, r, scores.mean(i), -9);
  }
  if (k > 0) table.orRowCellFlags(r - 1, 0, l + 4, 16);
  text(table, l - 1, r, "All", 132);
  number(table, l, r, ranks.total(), 11);
  number(table, l + 1, r, chi.overallMedian, -9);
  number(table, l + 2, r, chi.totalAbove, 11);
  number(table, l + 3, r, ranks.overallMean(), -9);
  number(table, l + 4, r, scores.overallMean(), -9);
  ruleRow(table, r + 1);
  return r + 2;
}

namespace {

// The test rows both variance writers share.
int32_t varianceTestRows(Table& table, int32_t row, const CategoryMoments& v, const CategoryMoments& d,
                         const CategoryMoments& md, const CategoryMoments& t) {
  int32_t r = writeTestHeader(table, row);
  if (v.k() == 2) {
    r = writeVarianceFRow(table, r, v);
    double z = NA;
    const double p = t.wilcoxonMannWhitney(true, true, z, nullptr);
    text(table, 0, r, "Siegel-Tukey", kLeft);
    number(table, 3, r, z, -9);
    number(table, 4, r, p, 9.4);
    ++r;
  }
  r = writeBartlettRow(table, r, v);
  r = writeMeanTests(table, r, d, "Levene", false, false);
  r = writeMeanTests(table, r, md, "Brown-Forsythe", false, false);
  return r;
}

// Reads the same category i from each record, so they must share one category order. t is read
// only when there are two categories; otherwise it may be left unfilled.
void varianceNumbers(Table& table, int32_t c0, int32_t r, const CategoryMoments& v, const CategoryMoments& d,
                     const CategoryMoments& md, const CategoryMoments& t, int32_t i, bool two) {
  number(table, c0, r, v.count(i), 11);
  number(table, c0 + 1, r, v.categoryStdDev(i), -9);
  number(table, c0 + 2, r, d.mean(i), -9);
  number(table, c0 + 3, r, md.mean(i), -9);
  if (two) number(table, c0 + 4, r, t.mean(i), -9);
}

void varianceAll(Table& table, int32_t c0, int32_t r, const CategoryMoments& v, const CategoryMoments& d,
                 const CategoryMoments& md, const CategoryMoments& t, bool two) {
  const double n = v.total();
  number(table, c0, r, n, 11);
  number(table, c0 + 1, r, n - 1 > 0 ? std::sqrt(v.totalSS() / (n - 1)) : NA, -9);
  number(table, c0 + 2, r, d.overallMean(), -9);
  number(table, c0 + 3, r, md.overallMean(), -9);
  if (two) number(table, c0 + 4, r, t.overallMean(), -9);
}

std::string bartlettSdLine(const CategoryMoments& v) {
  const double pooled = v.pooledVariance();
  std::string value = formatNumber(isNA(pooled) ? NA : std::sqrt(pooled), -9, 0);
  // Strips the padding in front of the number so that a single blank follows the colon.
  value.erase(0, value.find_first_not_of(' '));
  return "Bartlett weighted standard deviation: " + value;
}

// The names follow the column order of varianceNumbers; the fifth is used only with two
// categories.
void varianceHeaders(Table& table, int32_t c0, int32_t r, uint32_t code, bool two) {
  const char* names[] = {"Count", "Std. Dev.", "Mean Diff.", "Median Diff.", "Siegel Rank"};
  for (int32_t j = 0; j < (two ? 5 : 4); ++j) text(table, c0 + j, r, names[j], code);
}

}  // namespace

// The variant with plain labels in column 0. The numbers start in column 1 and end in column 5
// with two categories, otherwise in column 4, where the rank column is left out.
int32_t writeVarianceTests(Table& table, int32_t row, const CategoryMoments& v, const CategoryMoments& d,
                           const CategoryMoments& md, const CategoryMoments& t) {
  if (threadErrorPending()) return row;
  const bool two = v.k() == 2;
  const int32_t last = two ? 5 : 4;
  const int32_t w = varianceTestRows(table, row, v, d, md, t);
  separator(table, w);
  text(table, 0, w + 2, "Category Statistics", kLeft);
  ruleRow(table, w + 3);
  text(table, 0, w + 4, "", 128);
  text(table, 3, w + 4, "Mean Abs.", kRight);
  text(table, 4, w + 4, "Mean Abs.", kRight);
  if (two) text(table, 5, w + 4, "Mean Tukey-", kRight);
  text(table, 0, w + 5, "Variable", 132);
  varianceHeaders(table, 1, w + 5, kRight, two);
  table.orRowCellFlags(w + 5, 0, last, 16);
  int32_t r = w + 6;
  for (int32_t i = 0; i < v.k(); ++i, ++r) {
    text(table, 0, r, v.label(i), 132);
    varianceNumbers(table, 1, r, v, d, md, t, i, two);
  }
  if (v.k() > 0) table.orRowCellFlags(r - 1, 0, last, 16);
  text(table, 0, r, "All", 132);
  varianceAll(table, 1, r, v, d, md, t, two);
  ruleRow(table, r + 1);
  text(table, 0, r + 2, bartlettSdLine(v), kLeft);
  // The Bartlett line is in r + 2 and one row is left after it. The returned row is also the first
  // hidden one.
  table.hideRowsFrom(r + 4);
  return r + 4;
}

int32_t writeVarianceTestsByMap(Table& table, int32_t row, const TabulationMap& map,
                                const TabulationLayout& layout, const CategoryMoments& v, const CategoryMoments& d,
                                const CategoryMoments& md, const CategoryMoments& t) {
  if (threadErrorPending()) return row;
  const bool two = v.k() == 2;
  const int32_t l = map.dimensionCount();
  // The last column in use: with two dimensions and two categories the numbers fill columns 2 to
  // 6.
  const int32_t last = l + (two ? 4 : 3);
  const int32_t w = varianceTestRows(table, row, v, d, md, t);
  separator(table, w);
  text(table, 0, w + 2, "Category Statistics", kLeft);
  ruleRow(table, w + 3);
  text(table, l - 1, w + 4, "", 128);
  text(table, l + 2, w + 4, "Mean Abs.", kRight);
  text(table, l + 3, w + 4, "Mean Abs.", kRight);
  if (two) text(table, l + 4, w + 4, "Mean Tukey-", kRight);
  // Writes its heading in row w + 5 and one row per cell from w + 6 on, the rows the number loop
  // below fills, so the records must follow the map's cell order.
  writeMapLabels(table, w + 5, map, layout);
  varianceHeaders(table, l, w + 5, 18, two);
  table.orRowCellFlags(w + 5, 0, last, 16);
  int32_t r = w + 6;
  for (int32_t i = 0; i < v.k(); ++i, ++r) varianceNumbers(table, l, r, v, d, md, t, i, two);
  if (v.k() > 0) table.orRowCellFlags(r - 1, 0, last, 16);
  text(table, l - 1, r, "All", 132);
  varianceAll(table, l, r, v, d, md, t, two);
  text(table, 0, r + 2, bartlettSdLine(v), kLeft);
  // Hiding starts right after the Bartlett line, one row earlier than in writeVarianceTests, and
  // the "All" row has no rule under it.
  table.hideRowsFrom(r + 3);
  return r + 3;
}

}  // namespace tamrix
