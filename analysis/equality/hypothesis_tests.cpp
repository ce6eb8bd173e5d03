// The hypothesis-test view of a series: t and z tests of the mean, the
// chi-square test of the variance, and the sign, signed-rank and signed
// normal-scores tests of the median, one section per hypothesised value.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/equality/equality_options.h"
#include "analysis/equality/equality_views.h"
#include "data/series/series.h"
#include "matrix/views/dbl_vector.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "stats/distributions/discrete_distributions.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

std::string nine(double x) {
  std::string s = formatNumber(x, -9, 0);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// A value text as the section titles show it: the value, and the typed
// text in parentheses when it is not a plain number.
std::string valueText(const TextNumber& text, double value) {
  std::string out = nine(value);
  vstring typed(text.text());
  if (!typed.isNumericText()) {
    typed.upperCaseOutsideQuotes();
    out += " (" + std::string(typed.view()) + ")";
  }
  return out;
}

// Holds the next free row, so sections that share one writer continue below each other. The
// methods write at row and then move it on; code that writes through table() must advance row
// itself. The table is held by reference and must outlive the writer.
class SectionWriter {
 public:
  explicit SectionWriter(DenseTable& t) : t_(t) {}
  int32_t row = 0;
  void line(const std::string& text) {
    appendWrappedText(t_, row, vstring(text.c_str()));
    ++row;
  }
  void rule() { t_.setRowFlags(row++, rowflag::kRule); }
  void blank() { ++row; }
  void header() {
    t_.setTextCharsJustified(0, row, "Method", 32);
    t_.setTextCharsJustified(2, row, "Value", 34);
    t_.setTextCharsJustified(3, row, "Probability", 34);
    ++row;
  }
  void result(const char* label, double value, double probability, double format = -9) {
    t_.setTextCharsJustified(0, row, label, 0);
    t_.setNumberJustified(2, row, value, format, 2);
    t_.setNumberJustified(3, row, probability, 9.4, 2);
    ++row;
  }
  DenseTable& table() { return t_; }

 private:
  DenseTable& t_;
};

// Fields stay NA where the sample cannot define them: an empty sample leaves all but n so, and a
// single observation still leaves sd NA. ssd is the sum of squared deviations from the mean.
struct SeriesSummary {
  double n = 0;
  double mean = NA;
  double sd = NA;
  double ssd = NA;
  double median = NA;
};

// Works in two passes: d1, the sum of deviations from the first mean, would be zero in exact
// arithmetic, so it holds rounding error and corrects both the mean and ssd. For {1, 2, 4, 5} the
// mean is 3, ssd is 4 + 1 + 1 + 4 = 10, sd is sqrt(10 / 3), about 1.83, and the median is 0.5 * (2
// + 4) = 3.
SeriesSummary summarise(const std::vector<double>& x) {
  SeriesSummary s;
  s.n = static_cast<double>(x.size());
  if (x.empty()) return s;
  double sum = 0;
  for (double v : x) sum += v;
  const double first = sum / s.n;
  double d1 = 0, d2 = 0;
  for (double v : x) {
    d1 += v - first;
    d2 += (v - first) * (v - first);
  }
  s.mean = first + d1 / s.n;
  s.ssd = d2 - d1 * d1 / s.n;
  s.sd = s.n > 1 ? std::sqrt(s.ssd / (s.n - 1)) : NA;
  std::vector<double> sorted = x;
  std::sort(sorted.begin(), sorted.end());
  const size_t m = sorted.size();
  s.median = m % 2 == 1 ? sorted[m / 2] : 0.5 * (sorted[m / 2 - 1] + sorted[m / 2]);
  return s;
}

// Tests the same difference twice: against the standard error from the supplied deviation (z) and
// against that from the sample's own (t). A supplied deviation of 2 with 25 observations gives se0
// = 2 / 5 = 0.4.
void meanSection(SectionWriter& w, const HypothesisTestOptions& o, const SeriesSummary& s) {
  const double mu = o.meanValue();
  const bool known = o.hasStdDev();
  const double se0 = s.n > 0 && known ? o.stdDevValue() / std::sqrt(s.n) : NA;
  const double se = s.n > 0 && !isNA(s.sd) ? s.sd / std::sqrt(s.n) : NA;
  double z = NA, t = NA;
  const double pz = normalTestProbability(s.mean - mu, se0, z, 0);
  const double pt = studentTTestProbability(s.mean - mu, se, s.n - 1, t, 0);
  w.line("Test of Hypothesis: Mean = " + valueText(o.meanText, mu));
  if (known) w.line("Assuming Std. Dev. = " + valueText(o.stdDevText, o.stdDevValue()));
  w.rule();
  w.line("Sample Mean = " + nine(s.mean));
  w.line("Sample Std. Dev. = " + nine(s.sd));
  w.blank();
  w.header();
  if (known) w.result("Z-statistic", z, pz);
  // A single observation has no sd, so se is NA and both cells are set to NA, whatever the call
  // returned for zero degrees of freedom.
  w.result("t-statistic", isNA(se) ? NA : t, isNA(se) ? NA : pt);
  w.rule();
}

void varianceSection(SectionWriter& w, const HypothesisTestOptions& o, const SeriesSummary& s) {
  const double v0 = o.varianceValue();
  w.line("Test of Hypothesis:  Variance = " + valueText(o.varianceText, v0));
  w.rule();
  w.line("Sample Variance = " + nine(isNA(s.sd) ? NA : s.sd * s.sd));
  w.blank();
  w.header();
  double ratio = NA, probability = NA;
  if (!isNA(s.sd)) {
    // The ratio is referred to a chi-square distribution on n - 1 degrees of freedom: ssd 10, v0 2
    // and four observations give 5 on 3. The probability is that of the smaller tail, not doubled.
    ratio = s.ssd / v0;
    const double lower = chiSquareCdf(ratio, s.n - 1, 0);
    const double upper = isNA(lower) ? NA : 1 - lower;
    if (!isNA(lower) && !isNA(upper)) probability = std::min(lower, upper);
  }
  w.result("Variance Ratio", ratio, probability);
  w.rule();
}

// False with error 29 when no observation differs from the median value.
bool medianSection(SectionWriter& w, const HypothesisTestOptions& o, const SeriesSummary& s,
                   const std::vector<double>& x) {
  const double m0 = o.medianValue();
  std::vector<double> d;
  // Observations equal to the hypothesised median have no sign and stay out of the ranking; they
  // are counted later as nEqual.
  for (double v : x) {
    if (v - m0 != 0) d.push_back(v - m0);
  }
  if (d.empty()) {
    threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(), vstring("that differ from median"));
    return false;
  }
  // Ranks of |d| with ties averaged, and their tie correction.
  std::vector<double> absolute(d.size());
  for (size_t i = 0; i < d.size(); ++i) absolute[i] = std::fabs(d[i]);
  // The sort reads absolute and fills ranks through views over the vectors' own storage, so
  // neither vector may be resized while the views are in use. Differences -1, 2, 2, -4 get the
  // ranks 1, 2.5, 2.5, 4.
  MultiKeySort sort = MultiKeySort::fromCount(static_cast<int32_t>(d.size()), false);
  sort.addKey(DblVector::overData(absolute.data(), static_cast<int32_t>(absolute.size())), false, kTiesAsSorted);
  const double ties = sort.tieCorrection(nullptr);
  std::vector<double> ranks(d.size(), NA);
  DblVector rankView = DblVector::overData(ranks.data(), static_cast<int32_t>(ranks.size()));
  sort.assignRanks(rankView, kRankAverage, nullptr);
  if (threadErrorPending()) return false;
  double q1 = 0, q2 = 0, nPlus = 0, nMinus = 0, tPlus = 0, tMinus = 0;
  for (size_t i = 0; i < d.size(); ++i) {
    const double r = d[i] < 0 ? -ranks[i] : ranks[i];
    // A rank is at most s.n, so the argument stays strictly between 0 and 1 and the quantile is
    // finite: with s.n = 4, r = 4 gives 0.5 + 4 / 10 = 0.9 and r = -4 gives 0.1.
    const double q = normalQuantile(0.5 + r / (2 * (s.n + 1)));
    q1 += q;
    q2 += q * q;
    if (r < 0) {
      nMinus += 1;
      tMinus += -r;
    } else {
      nPlus += 1;
      tPlus += r;
    }
  }
  const double n = nPlus + nMinus;
  const double nEqual = s.n - n;
  const double big = std::max(nPlus, nMinus);
  const int64_t half = static_cast<int64_t>(n) / 2;
  // Two-sided probability of a split at least this uneven: n = 10 and big = 8 give 2 * 56 / 1024,
  // about 0.109. An even split is set to 1 directly, because doubling its tail would pass 1 (about
  // 1.25 for 5 of 10).
  const double exact = static_cast<double>(half) < big ? 2 * (1 - binomialCdf(big - 1, n, 0.5)) : 1.0;
  double zSign = NA, zWilcoxon = NA, zScores = NA;
  const double pSign = normalTestProbability((std::fabs(nPlus - n / 2) - 0.5) / n, std::sqrt(0.25 / n), zSign, 0);
  // Expected signed-rank sum when the hypothesis holds. tPlus and tMinus add up to n * (n + 1) /
  // 2, so both lie equally far from e and taking the smaller one loses nothing.
  const double e = n * (n + 1) / 4;
  const double dw = std::fabs(std::min(tPlus, tMinus) - e) - 0.5;
  const double vw = n * (n + 1) * (2 * n + 1) / 24 - ties / 48;
  const double pWilcoxon = normalTestProbability(dw, std::sqrt(vw), zWilcoxon, 0);
  const double pScores = normalTestProbability(q1, std::sqrt(q2), zScores, 0);

  w.line("Test of Hypothesis:  Median = " + valueText(o.medianText, m0));
  w.rule();
  w.line("Sample Median = " + nine(s.median));
  w.blank();
  w.header();
  w.result("Sign (exact binomial)", big, exact, 11);
  w.result("Sign (normal approximation)", zSign, pSign);
  w.result("Wilcoxon signed rank", zWilcoxon, pWilcoxon);
  w.result("van der Waerden (normal scores)", zScores, pScores);
  w.blank();
  DenseTable& t = w.table();
  t.setTextCharsJustified(0, w.row++, "Median Test Summary", 0);
  w.rule();
  t.setTextCharsJustified(0, w.row, "Category", 0);
  t.setTextCharsJustified(1, w.row, "Count", 2);
  t.setTextCharsJustified(2, w.row, "Mean Rank", 2);
  ++w.row;
  w.rule();
  // A category without observations shows NA as its mean rank, which avoids 0 / 0.
  auto summary = [&](const char* sign, double count, double rankSum, bool withRank) {
    t.setTextCharsJustified(0, w.row, (std::string("Obs ") + sign + " " + nine(m0)).c_str(), 0);
    t.setNumberJustified(1, w.row, count, 11, 2);
    if (withRank) {
      t.setNumberJustified(2, w.row, count == 0 ? NA : rankSum / count, -11, 2);
    } else {
      t.setTextCharsJustified(2, w.row, "", 2);
    }
    ++w.row;
  };
  summary(">", nPlus, tPlus, true);
  summary("<", nMinus, tMinus, true);
  summary("=", nEqual, 0, false);
  w.rule();
  t.setTextCharsJustified(0, w.row, "Total", 0);
  t.setNumberJustified(1, w.row, s.n, 12, 2);
  ++w.row;
  w.rule();
  return true;
}

}  // namespace

DenseTable* hypothesisTestTable(series& s, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  HypothesisTestOptions o;
  if (!o.parse(options)) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  sample smpl(currentSampleOrRange(*page));
  // summarise and medianSection do not test for NA, so the sample must be adjusted to the series
  // before values are read. The count is checked afterwards because the adjustment can leave
  // nothing.
  smpl.adjustForMatrixNAs(s);
  if (threadErrorPending()) return nullptr;
  if (smpl.includedCount() <= 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  std::vector<double> x;
  const int32_t* index = smpl.observationIndex();
  for (int32_t i = 0; index != nullptr && i < smpl.includedCount(); ++i) x.push_back(s.valueAt(index[i]));
  const SeriesSummary summary = summarise(x);

  const bool mean = o.hasMean(), variance = o.hasVariance(), median = o.hasMedian();
  // The count must cover what the sections write. medianSection fills exactly its 20 rows, so a
  // line added there needs a larger number here; varianceSection uses 7 of its 10. Spare rows are
  // hidden at the end.
  int32_t rows = mean ? (o.hasStdDev() ? 21 : 16) : 6;
  rows += (variance ? 10 : 0) + (median ? 20 : 0);
  auto table = std::make_unique<DenseTable>();
  table->constructSized(4, rows, 140, false);
  table->setColumnWidth(0, 180);
  table->setColumnWidth(2, 120);
  table->setColumnWidth(3, 120);
  SectionWriter w(*table);
  const std::string name(s.nameTempString().view());
  w.line("Hypothesis Testing for " + (name.empty() ? std::string("Untitled") : name));
  SampleResultHeader header(smpl, false);
  writeDateSampleHeader(*table, header, w.row, false);
  if (mean) meanSection(w, o, summary);
  if (variance) varianceSection(w, o, summary);
  // A failed median test gives up the whole table, including sections already written; the
  // unique_ptr frees it.
  if (median && !medianSection(w, o, summary, x)) return nullptr;
  table->hideRowsFrom(w.row);
  if (threadErrorPending()) return nullptr;
  return table.release();
}

}  // namespace tamrix
