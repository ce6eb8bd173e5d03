/*
 * Computes the bins, bar heights and caption text of a histogram. chooseHistogramBins tries ever
 * fewer intervals through histogramBinsFor until the rounded layout is small enough, and
 * countHistogram then places values by the start, width and count of such a layout. The text side
 * is independent of the bins: histogramStatisticsText builds the series line first, because its
 * length sets the width at which wrapHistogramSample breaks the sample line.
 */
#include "data/series/histogram_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_number_text.h"
#include "stats/descriptive/desc_stats.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr int32_t kMostBins = 40;
constexpr int32_t kFewestIntervals = 5;
// Lifts a value that lies on an edge but came out a hair below it.
constexpr double kEdgeFactor = 1.0000000001;
constexpr size_t kNameLength = 24;
constexpr size_t kLongSample = 301;
constexpr size_t kLongSampleKept = 40;
constexpr size_t kEarliestBreak = 18;
constexpr int32_t kIndent = 5;

// Negative exponents divide by a positive power: e = -2 gives 1 / 100.
double powerOfTen(int32_t e) {
  const double p = std::pow(10.0, std::abs(e));
  return e >= 0 ? p : 1.0 / p;
}

// The cast to unsigned char is required, since std::isspace is undefined for negative char values.
bool isBreakBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) < 32; }

// strchr also finds the terminating null, so '\0' has to be excluded first.
bool isBreakOperator(char c) { return c != '\0' && std::strchr("(*+-/<=>", c) != nullptr; }

std::string_view trimView(std::string_view text) {
  while (!text.empty() && isBreakBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBreakBlank(text.back())) text.remove_suffix(1);
  return text;
}

// One line of at most `width` characters taken off the front of `rest`.
std::string_view takeLine(std::string_view& rest, size_t width) {
  // A remainder of up to width + 1 characters is taken whole, which empties `rest` and ends the
  // caller's loop.
  if (rest.size() < width + 2) {
    const std::string_view line = rest;
    rest = {};
    return line;
  }
  size_t at = 0;
  // Searches backwards for the last break point, never before position 18, so 0 can mean "none
  // found" and each call shortens `rest`. The break falls before the character found, so an
  // operator opens the next line. Without one the text is cut at `width`.
  for (size_t i = std::min(width - 1, rest.size() - 1); i >= kEarliestBreak && at == 0; --i) {
    if (isBreakBlank(rest[i]) || isBreakOperator(rest[i])) at = i;
  }
  if (at == 0) at = width;
  const std::string_view line = rest.substr(0, at);
  rest = trimView(rest.substr(at));
  return trimView(line);
}

std::string statisticText(double value) { return formatNumber(value, -9.0f, 0); }

}  // namespace

// The maximum must exceed the minimum, or the scaling loops would not end. For 10 intervals from 3
// to 47, w is 4.4 and rounds to a width of 5; start is 0 and count is trunc(47 / 5) + 1 = 10.
HistogramBins histogramBinsFor(int32_t intervals, double minimum, double maximum) {
  double w = (maximum - minimum) / intervals;
  int32_t e = 0;
  while (w >= 10) {
    w /= 10;
    ++e;
  }
  while (w < 1) {
    w *= 10;
    --e;
  }
  // w now lies in [1, 10) and is rounded to 1, 2.5, 5 or 10, the last written as 1 with the
  // exponent raised.
  double b = std::floor(w + 0.5);
  if (b == 2 || b == 3) {
    b = 2.5;
  } else if (b >= 4 && b <= 8) {
    b = 5;
  } else if (b >= 9) {
    b = 1;
    ++e;
  }
  HistogramBins bins;
  bins.width = b * powerOfTen(e);
  // The small nudge absorbs a quotient that came out just under a whole number. If that puts start
  // above the minimum, the next line steps back one bin, so the first bin still reaches the
  // minimum.
  bins.start = std::floor((minimum + 1e-6 * bins.width) / bins.width) * bins.width;
  if (bins.start > minimum) bins.start -= bins.width;
  bins.count = static_cast<int32_t>(std::trunc((maximum - bins.start) / bins.width)) + 1;
  // A maximum at or a hair below the last edge gets a bin more: for start 0, width 5 and 10 bins
  // the limit is 49.9999995.
  if (bins.start + 0.99999999 * bins.width * bins.count < maximum) ++bins.count;
  return bins;
}

HistogramBins chooseHistogramBins(double n, double minimum, double maximum) {
  // For n = 30, m0 is 15 and `most` is 16: the search begins at 15 intervals and accepts the first
  // layout with 16 bins or fewer.
  const int32_t m0 = std::min(kMostBins, kFewestIntervals + static_cast<int32_t>(std::trunc(n / 3)));
  const auto most = static_cast<int32_t>(std::trunc(std::min(static_cast<double>(kMostBins), 1.1 * m0)));
  for (int32_t a = m0; a >= kFewestIntervals; --a) {
    const HistogramBins bins = histogramBinsFor(a, minimum, maximum);
    if (bins.count <= most) return bins;
  }
  // Reached when even the fewest intervals exceed the limit; that layout is then used regardless.
  return histogramBinsFor(kFewestIntervals, minimum, maximum);
}

std::vector<double> countHistogram(std::span<const double> values, std::span<const double> weights,
                                   const HistogramBins& bins) {
  std::vector<double> counts(static_cast<size_t>(std::max(bins.count, 0)), 0.0);
  // Returning here also keeps counts.size() - 1 below from wrapping.
  if (counts.empty()) return counts;
  for (size_t i = 0; i < values.size(); ++i) {
    const double x = values[i];
    const double weight = weights.empty() ? 1.0 : (i < weights.size() ? weights[i] : NA);
    if (isNA(x) || isNA(weight)) continue;
    // With start 0 and width 0.1, the value 0.3 divides to just under 3; the factor lifts it into
    // bin 3, where the edge belongs.
    const double at = std::trunc((x - bins.start) * kEdgeFactor / bins.width);
    // A value outside the bins (the caller's minimum and maximum did not hold
    // it) goes to the nearest end rather than past the vector.
    const auto k = static_cast<size_t>(std::clamp(at, 0.0, static_cast<double>(counts.size() - 1)));
    counts[k] += weight;
  }
  return counts;
}

std::string wrapHistogramSample(std::string_view sampleText, int32_t seriesLength) {
  std::string line = "Sample ";
  line += sampleText;
  const auto l1 = std::max<size_t>(static_cast<size_t>(seriesLength) + 2, 28);
  const size_t l2 = line.size();
  size_t h = std::max(l1, l2 / 6 + 15);
  // A line up to two characters over the width stays whole, by widening h to fit it.
  if (l2 < kLongSample) {
    if (l2 < h + 3) h = l2 + 1;
  } else {
    line = "Sample ";
    line += sampleText.substr(0, kLongSampleKept);
    line += " ...";
    // The shortened line has 7 + 40 + 4 = 51 characters, so it fits on one line.
    h = 60;
  }
  // `rest` is a view into `line`, which must not change from here on.
  std::string_view rest = line;
  std::string out(takeLine(rest, h));
  while (!rest.empty()) {
    out += "\r\n";
    out.append(static_cast<size_t>(kIndent), ' ');
    // Continuation lines carry an indent, so they get three characters less.
    out += takeLine(rest, h - 3);
  }
  return out;
}

std::string histogramStatisticsText(std::string_view name, std::string_view sampleText, double observations,
                                    const DescStats& stats) {
  std::string seriesLine = "Series: ";
  seriesLine += name.substr(0, std::min(name.size(), kNameLength));
  std::string text = seriesLine;
  text += "\r\n";
  text += wrapHistogramSample(sampleText, static_cast<int32_t>(seriesLine.size()));
  text += "\r\nObservations ";
  text += formatWithDisplayFormat(observations, "g.12").view();
  text += "\r\n\r\nMean      \t" + statisticText(stats.mean);
  text += "\r\nMedian  \t" + statisticText(stats.median);
  text += "\r\nMaximum \t" + statisticText(stats.maximum);
  text += "\r\nMinimum \t" + statisticText(stats.minimum);
  if (!isNA(stats.stdDevN1)) {
    text += "\r\nStd. Dev.  \t" + statisticText(stats.stdDevN1);
    text += "\r\nSkewness  \t" + statisticText(stats.skewness);
    text += "\r\nKurtosis  \t" + statisticText(stats.kurtosis);
    text += "\r\n\r\nJarque-Bera\t" + statisticText(stats.jarqueBera);
    text += "\r\nProbability\t";
    // Under normality the Jarque-Bera statistic is asymptotically chi-square with 2 degrees of
    // freedom, so its upper tail is the p-value.
    text += formatNumber(chiSquareUpperTail(stats.jarqueBera, 2), 9.6f, 0);
    text += "\n";
  }
  return text;
}

}  // namespace tamrix
