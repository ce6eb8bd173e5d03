// The histogram's bins, its counts (against counts taken with exact integer
// edges) and its statistics text (against closed forms; the Jarque-Bera
// probability against exp(-JB / 2), the chi-square(2) upper tail).

#include "data/series/histogram_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/missing_value.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  lines.push_back(text.substr(from));
  return lines;
}

TEST(HistogramBins, RoundWidthsAndCounts) {
  struct Case {
    const char* what;
    double n, minimum, maximum;
    double start, width;
    int32_t count;
  };
  const Case cases[] = {
      // m0 = 38, t = 40: widths of 0.025 give 41 bins until A = 22 gives 0.05.
      {"100 observations over [0, 1]", 100, 0, 1, 0, 0.05, 21},
      // m0 = t = 5: A = 5 only, w = 0.2 rounds to 2.5 x 10^-1.
      {"two observations", 2, 0, 1, 0, 0.25, 5},
      // The layout of A = 5 holds even with six bins, more than t = 5.
      {"two observations, too many bins", 2, 0.9, 2.1, 0.75, 0.25, 6},
      // w = 96 / 5 = 19.2: mantissa 1.92 rounds to 2, which becomes 2.5.
      {"tens", 2, 4, 100, 0, 25, 5},
      // w = 0.96: mantissa 9.6 becomes 1 of the next decade.
      {"mantissa nine", 2, -2.4, 2.4, -3, 1, 6},
      // m0 = 15, t = 16: A = 15 to 13 give width 1 and 21 bins; A = 12 gives
      // 2.5, and the start goes one width below a minimum on no edge.
      {"negative start", 30, -7.3, 12.1, -7.5, 2.5, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HistogramBins bins = chooseHistogramBins(c.n, c.minimum, c.maximum);
    EXPECT_NEAR(bins.start, c.start, 1e-12);
    EXPECT_NEAR(bins.width, c.width, 1e-15);
    EXPECT_EQ(bins.count, c.count);
  }
}

TEST(HistogramCounts, EdgesCountInTheBinAbove) {
  // x_i = i / 99 over bins k / 20: x_i is in bin k when 99 k <= 20 i < 99 (k + 1).
  std::vector<double> values;
  for (int32_t i = 0; i < 100; ++i) values.push_back(i / 99.0);
  const HistogramBins bins = chooseHistogramBins(100, 0, 1);
  ASSERT_EQ(bins.count, 21);
  const std::vector<double> counts = countHistogram(values, {}, bins);
  std::vector<double> want(21, 0.0);
  for (int32_t i = 0; i < 100; ++i) want[static_cast<size_t>(20 * i / 99)] += 1;
  EXPECT_EQ(counts, want);
  EXPECT_EQ(counts.back(), 1.0);  // the maximum on the last edge

  // 0.25, 0.5 and 0.75 lie on edges of width 0.25; NA counts nowhere.
  const HistogramBins quarters{0, 0.25, 5};
  const std::vector<double> onEdges = {0, 0.25, 0.5, 0.75, 1, NA, 0.3};
  EXPECT_EQ(countHistogram(onEdges, {}, quarters), (std::vector<double>{1, 2, 1, 1, 1}));
  const std::vector<double> weights = {2, 0.5, NA, 1, 3, 4, 1};
  EXPECT_EQ(countHistogram(onEdges, weights, quarters), (std::vector<double>{2, 1.5, 0, 1, 3}));
}

TEST(HistogramText, StatisticsOfOneToFive) {
  const std::vector<double> x = {1, 2, 3, 4, 5};
  DescStats stats;
  DescStatsValues values;
  values.data = x.data();
  values.count = 5;
  values.examined = 5;
  computeDescStats(0x1ffff, stats, values, false, nullptr);
  stats.median = 3;  // no median routine in this test
  const std::string text = histogramStatisticsText("X", "1 5", 5, stats);
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_EQ(lines.size(), 14u) << text;
  EXPECT_EQ(lines[0], "Series: X");
  EXPECT_EQ(lines[1], "Sample 1 5");
  EXPECT_EQ(lines[2], "Observations 5");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text[text.size() - 2], '\r');
  // Kurtosis m4 / m2^2 = 6.8 / 4; JB = n / 6 (S^2 + (K - 3)^2 / 4).
  const double jb = 5.0 / 6.0 * (1.3 * 1.3 / 4);
  struct Line {
    size_t at;
    const char* label;
    double value;
    double tolerance;
  };
  const Line wanted[] = {
      {4, "Mean      \t", 3, 1e-6},           {5, "Median  \t", 3, 1e-6},
      {6, "Maximum \t", 5, 1e-6},            {7, "Minimum \t", 1, 1e-6},
      {8, "Std. Dev.  \t", std::sqrt(2.5), 1e-6}, {9, "Skewness  \t", 0, 1e-6},
      {10, "Kurtosis  \t", 1.7, 1e-6},       {12, "Jarque-Bera\t", jb, 1e-6},
      {13, "Probability\t", std::exp(-jb / 2), 1e-6},
  };
  for (const Line& w : wanted) {
    SCOPED_TRACE(w.label);
    const std::string& line = lines[w.at];
    ASSERT_EQ(line.rfind(w.label, 0), 0u) << line;
    EXPECT_NEAR(std::strtod(line.c_str() + std::strlen(w.label), nullptr), w.value, w.tolerance);
  }
  EXPECT_EQ(lines[13].substr(std::strlen("Probability\t")), " 0.838583\n");  // 9 wide, 6 decimals

  // Without a standard deviation the moments and the test are left out.
  stats.stdDevN1 = NA;
  EXPECT_EQ(linesOf(histogramStatisticsText("X", "1 5", 5, stats)).size(), 8u);
}

TEST(HistogramText, SampleWrapping) {
  // A short sample stays on one line.
  EXPECT_EQ(wrapHistogramSample("1990Q1 2020Q4", 10), "Sample 1990Q1 2020Q4");
  // 301 characters or more: the first 40 and " ...".
  const std::string longText(320, 'a');
  EXPECT_EQ(wrapHistogramSample(longText, 10), "Sample " + std::string(40, 'a') + " ...");
  // A condition breaks at the last blank or operator that fits; the
  // operator starts the continuation, indented by five blanks.
  const std::string condition = "1990Q1 2020Q4 IF X>0 AND Y<100 AND Z=3";
  const std::string wrapped = wrapHistogramSample(condition, 10);
  const std::vector<std::string> lines = linesOf(wrapped);
  ASSERT_EQ(lines.size(), 2u) << wrapped;
  // L1 = 28, L2 = 45: H = max(28, 7 + 15) = 28; the blank at index 27.
  EXPECT_EQ(lines[0], "Sample 1990Q1 2020Q4 IF X>0");
  EXPECT_EQ(lines[1], "     AND Y<100 AND Z=3");
  // L1 = 32: the last place at or before index 31 is the "+" at 30.
  EXPECT_EQ(wrapHistogramSample("1990 2020 IF ABCDEFGHIJ+KLMNOPQRSTUVWXYZ", 30),
            "Sample 1990 2020 IF ABCDEFGHIJ\r\n     +KLMNOPQRSTUVWXYZ");
  // No place to break: cut at H characters.
  EXPECT_EQ(wrapHistogramSample("1990 2020 IF ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0),
            "Sample 1990 2020 IF\r\n     ABCDEFGHIJKLMNOPQRSTUVWXY\r\n     Z0123456789");
}

}  // namespace
}  // namespace tamrix
