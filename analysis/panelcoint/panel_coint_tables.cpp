// The output tables of the panel cointegration tests.

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "analysis/panelcoint/panel_coint_test.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "objects/status_message.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/distributions/normal.h"
#include "stats/unitroot/unit_root_variance.h"

namespace tamrix {
namespace {

constexpr uint32_t kJustLeft = 0;
constexpr uint32_t kJustRight = 2;
constexpr uint32_t kJustCenter = 1;

std::string upperText(std::string s) {
  for (char& c : s) c = textchars::asciiUpper(c);
  return s;
}

// Codes follow the INFO words of the option parser, though the printed name can differ: HQ and HQC
// both print as HQIC. Code 7 has no name here because criterionLine words it separately; codes out
// of range give an empty text.
const char* criterionName(int32_t c) {
  static const char* const kNames[] = {"AIC", "SIC", "HQIC", "MAIC", "MSIC", "MHQC"};
  return c >= 1 && c <= 6 ? kNames[c - 1] : "";
}

// A cursor over the table. Cell writers stay on the current row and the caller advances it,
// whereas line and blank move on by themselves. The row is the writer's own copy, so a caller's
// row variable does not follow it.
struct Writer {
  Table& t;
  int32_t row = 0;
  void text(int32_t c, const std::string& s, uint32_t just = kJustLeft) { t.setText(c, row, vstring(s.c_str()), just); }
  void number(int32_t c, double v, double format) {
    // A value that is NaN or infinite is shown as a right-justified "NA", which keeps it aligned
    // with the numbers of its column.
    if (!std::isfinite(v)) text(c, "NA", kJustRight);
    else t.setNumberJustified(c, row, v, format, kJustRight);
  }
  void line(const std::string& s) {
    text(0, s);
    ++row;
  }
  void blank() { t.showRow(row++); }
};

// The row count is an estimate made before anything is written; the table builders hide what is
// left over with hideRowsFrom.
std::unique_ptr<DenseTable> newTable(int32_t columns, int32_t rows) {
  auto table = std::make_unique<DenseTable>();
  table->constructSized(columns, rows, 80, false);
  return table;
}

}  // namespace

// Starts at the given row and hands back the first free one through the same parameter, so the
// caller can start its own Writer there.
void PanelCointTest::headerRows(Table& t, int32_t& row, const char* title) const {
  Writer w{t, row};
  w.line(title);
  std::string series;
  // The separator is added only once the text is non-empty, so the names are joined by single
  // blanks with none in front.
  for (const std::string& n : names_) series += (series.empty() ? "" : " ") + n;
  w.line("Series: " + upperText(series));
  t.setText(0, w.row++, formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))), kJustLeft);
  w.line("Sample: " + std::string(sample_->describeForOutput(false, vstring(), true).view()));
  row = w.row;
}

// With withMaxLag the maximum lag is taken from the section results, where it can differ by
// section; without it the single Kao maximum is used. A user-specified lag returns early and
// ignores the flag.
std::string PanelCointTest::criterionLine(bool withMaxLag) const {
  if (options_.autoLag == 0) return "User-specified lag length: " + std::to_string(options_.userLagValue());
  std::string line = "Automatic lag length selection based on ";
  if (options_.infoCriterion == 7) {
    line += "asymptotic t-statistic (p=" + formatCNumber(cformat::kTwelveDigits, options_.lagPValue()) + ") ";
  } else {
    line += std::string(criterionName(options_.infoCriterion)) + " ";
  }
  if (withMaxLag) {
    // -1 means that no section has been counted yet, so the first one sets both ends.
    int32_t low = -1;
    int32_t high = -1;
    for (const CointSectionResult& r : results_) {
      // Only sections that passed both the PP and the ADF step count, the same condition the ADF
      // list uses for printing numbers.
      if (!r.included || !r.ppValid || !r.adfValid) continue;
      low = low < 0 ? r.maxLag : std::min(low, r.maxLag);
      high = std::max(high, r.maxLag);
    }
    // Maximum lags of 3, 5 and 4 give "with lags from 3 to 5"; if all are 4, the line reads "with
    // a max lag of 4".
    if (low == high) line += "with a max lag of " + std::to_string(high);
    else line += "with lags from " + std::to_string(low) + " to " + std::to_string(high);
  } else {
    line += "with a max lag of " + std::to_string(kaoMaxLag_);
  }
  return line;
}

// The method codes are those set by the BAND option: 0 user, 1 NW and 3 NWFIXED. Any other code
// sets an internal error and returns an empty text, so callers must check the thread's error
// before using the line.
std::string PanelCointTest::bandwidthLine() const {
  std::string line;
  switch (options_.bandwidthMethod) {
    case 0:
      line = "User-specified bandwidth: " + formatCNumber(cformat::kTwelveDigits, options_.userBandwidth());
      break;
    case 1: line = "Newey-West automatic bandwidth selection"; break;
    case 3: line = "Newey-West fixed bandwidth"; break;
    default: threadErrorSet(errorcode::kInternal); return std::string();
  }
  return line + " and " + kernelName(options_.kernel);
}

// Returns null when an error is pending on entry or arises while the option lines are made.
// Otherwise the caller owns the returned table.
Table* PanelCointTest::pedroniTable() {
  if (threadErrorPending()) return nullptr;
  showStatusMessage(vstring("Pedroni coint test: generating table ... "));
  // A DISP value of zero or below is raised to 1, which keeps the row count and the comparisons
  // below meaningful.
  const int32_t limit = std::max(options_.reportLimit, 1);
  const int32_t n = sectionCount();
  // Two section lists, PP and ADF, share the table, hence the factor 2; the 60 covers headings and
  // statistics. With 12 sections and a limit of 500 this makes 84 rows.
  auto table = newTable(6, 2 * std::min(n, limit) + 60);
  table->setColumnWidth(0, 130);
  table->setColumnWidth(1, 70);
  table->setColumnWidth(5, 80);
  int32_t row = 0;
  headerRows(*table, row, "Pedroni Residual Cointegration Test");
  Writer w{*table, row};
  // k counts the included sections valid for PP, and wCount those valid for ADF as well, so wCount
  // is at most k.
  int32_t k = 0;
  int32_t wCount = 0;
  int32_t included = 0;
  for (const CointSectionResult& r : results_) {
    if (!r.included) continue;
    ++included;
    if (r.ppValid) ++k;
    if (r.ppValid && r.adfValid) ++wCount;
  }
  // Gives an empty text for zero, so a count with nothing dropped prints without brackets.
  auto dropped = [](int32_t d) { return d > 0 ? " (" + std::to_string(d) + " dropped)" : std::string(); };
  // One count is enough when both tests use the same number of sections. With 10 included, k = 9
  // and wCount = 8, the longer line reports 9 (1 dropped) for PP and 8 (2 dropped) for ADF.
  if (wCount == k) {
    w.line("Cross-sections included: " + std::to_string(wCount) + dropped(included - wCount));
  } else {
    w.line("Cross-sections included: " + std::to_string(k) + dropped(included - k) + " in non-parametric (PP) test; " +
           std::to_string(wCount) + dropped(included - wCount) + " parametric (ADF) test");
  }
  w.line("Null Hypothesis: No cointegration");
  const int32_t det = options_.deterministicCode();
  w.line(std::string("Trend assumption: ") +
         (det == 1 ? "No deterministic trend"
                   : (det == 2 ? "Deterministic intercept and trend" : "No deterministic intercept or trend ")));
  if (options_.dfCorrected != 0) w.line("Use d.f. corrected Dickey-Fuller residual variances");
  w.line(criterionLine(true));
  const std::string bw = bandwidthLine();
  // Tested before the line is written, since bandwidthLine signals failure through the thread's
  // error. The unfinished table is freed by its unique_ptr.
  if (threadErrorPending()) return nullptr;
  w.line(bw);
  w.blank();
  w.line("Alternative hypothesis: common AR coefs. (within-dimension)");
  w.text(4, "Weighted", kJustRight);
  ++w.row;
  w.text(2, "Statistic", kJustRight);
  w.text(3, "Prob.", kJustRight);
  w.text(4, "Statistic", kJustRight);
  w.text(5, "Prob.", kJustRight);
  ++w.row;
  static const char* const kLabels[] = {"Panel v-Statistic",   "Panel rho-Statistic", "Panel PP-Statistic",
                                        "Panel ADF-Statistic", "Group rho-Statistic", "Group PP-Statistic",
                                        "Group ADF-Statistic"};
  // The order of statistics_ must match kLabels: entries 0 to 3 are the within-dimension
  // statistics and 4 to 6 the between-dimension ones, which get a heading of their own at s = 4.
  for (int32_t s = 0; s < 7; ++s) {
    if (s == 4) {
      w.blank();
      w.line("Alternative hypothesis: individual AR coefs. (between-dimension)");
      w.text(2, "Statistic", kJustRight);
      w.text(3, "Prob.", kJustRight);
      ++w.row;
    }
    const std::vector<double>& v = statistics_[static_cast<size_t>(s)];
    w.text(0, std::string(5, ' ') + kLabels[s]);
    w.number(2, v[0], -9);
    w.number(3, v[1], 6.4);
    // Panel statistics hold four values: statistic and probability, then the weighted pair. Group
    // statistics have no weighted form, so only their first two values are read.
    if (s < 4) {
      w.number(4, v[2], -9);
      w.number(5, v[3], 6.4);
    }
    ++w.row;
  }
  w.blank();
  w.line("Cross section specific results");
  w.blank();
  auto truncatedNote = [&](int32_t count) {
    if (count >= limit) w.line("Report results truncated at cross section # " + std::to_string(limit));
  };
  if (k > 0) {
    w.line("Phillips-Peron results (non-parametric)");
    static const char* const kHead[] = {"Cross ID", "AR(1)", "Variance", "HAC  ", "Bandwidth", "Obs"};
    for (int32_t c = 0; c < 6; ++c) w.text(c, kHead[c], c == 0 ? kJustLeft : kJustRight);
    ++w.row;
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
      // results_ and sections_ are matched by index, so both must keep the same section order.
      const CointSectionResult& r = results_[static_cast<size_t>(i)];
      if (!r.included) continue;
      if (++count >= limit) break;
      w.text(0, sections_[static_cast<size_t>(i)].label);
      if (r.ppValid) {
        // The stored coefficient is the AR(1) value less one, so -0.25 is shown as 0.75. The ADF
        // list below adds the one back in the same way.
        w.number(1, r.ar1Coefficient + 1.0, -6);
        w.number(2, r.ar1Variance, -9);
        w.number(3, r.ar1LongRun, -9);
        w.number(4, r.ar1Bandwidth, 6.2);
        w.number(5, r.ar1Obs, 6);
      } else {
        w.text(2, "Dropped from Test");
      }
      ++w.row;
    }
    truncatedNote(count);
  }
  // The ADF list is left out when no section is valid for it, and the separating blank row is
  // needed only if the PP list came before.
  if (wCount > 0) {
    if (k > 0) w.blank();
    w.line("Augmented Dickey-Fuller results (parametric)");
    static const char* const kHead[] = {"Cross ID", "AR(1)", "Variance", "Lag", "Max lag", "Obs"};
    for (int32_t c = 0; c < 6; ++c) w.text(c, kHead[c], c == 0 ? kJustLeft : kJustRight);
    ++w.row;
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
      const CointSectionResult& r = results_[static_cast<size_t>(i)];
      if (!r.included) continue;
      if (++count >= limit) break;
      w.text(0, sections_[static_cast<size_t>(i)].label);
      // A section whose PP step failed is shown as dropped here too, whatever its ADF flag says,
      // in line with wCount.
      if (r.ppValid && r.adfValid) {
        w.number(1, r.adfCoefficient + 1.0, -6);
        w.number(2, r.adfVariance, -9);
        w.number(3, r.lag, 6);
        // A maximum lag has a meaning only under automatic selection; with a user's lag the column
        // shows dashes.
        if (options_.autoLag != 0) w.number(4, r.maxLag, 6);
        else w.text(4, "--", kJustRight);
        w.number(5, r.adfObs, 6);
      } else {
        w.text(2, "Dropped from Test");
      }
      ++w.row;
    }
    truncatedNote(count);
  }
  w.blank();
  // Hides the rows that the size estimate reserved but the output did not use.
  table->hideRowsFrom(w.row);
  table->setTitle(vstring("Pedroni Residual Cointegration Test"));
  showStatusMessage(vstring("Pedroni cointegration test completed"));
  // Gives up ownership, so the table outlives this function and the caller has to free it.
  return table.release();
}

// Prints the test statistics first and the regression behind them second. The failure and
// ownership rules are those of pedroniTable.
Table* PanelCointTest::kaoTable() {
  if (threadErrorPending()) return nullptr;
  showStatusMessage(vstring("Kao coint test: generating table ... "));
  auto table = newTable(5, 40 + static_cast<int32_t>(kaoRegressors_.size()));
  table->setColumnWidth(0, 130);
  int32_t row = 0;
  headerRows(*table, row, "Kao Residual Cointegration Test");
  Writer w{*table, row};
  w.line("Null Hypothesis: No cointegration");
  // A fixed text is enough because option parsing forces the individual intercept for Kao.
  w.line("Trend assumption: No deterministic trend");
  w.line(criterionLine(false));
  const std::string bw = bandwidthLine();
  if (threadErrorPending()) return nullptr;
  w.line(bw);
  for (int32_t c = 0; c < 5; ++c) w.text(c, "", 8);
  ++w.row;
  // The lag decides the layout. At lag 0 there are two Dickey-Fuller rows, each with a rho and a t
  // statistic and their probabilities; otherwise there is a single ADF row with a t statistic
  // only.
  if (kaoLag_ == 0) {
    w.text(1, "rho", kJustRight);
    w.text(2, "Prob.", kJustRight);
    w.text(3, "t-Statistic", kJustRight);
    w.text(4, "Prob.", kJustRight);
    ++w.row;
    static const char* const kRows[] = {"DF", "DF*"};
    for (int32_t r = 0; r < 2; ++r) {
      const std::vector<double>& v = statistics_[static_cast<size_t>(r)];
      w.text(0, kRows[r]);
      w.number(1, v[0], -9);
      w.number(2, v[1], 6.4);
      w.number(3, v[2], -9);
      w.number(4, v[3], 6.4);
      ++w.row;
    }
  } else {
    w.text(3, "t-Statistic", kJustRight);
    w.text(4, "Prob.", kJustRight);
    ++w.row;
    w.text(0, "ADF");
    // In the ADF case statistics_[0] starts with the t statistic and its probability, whereas in
    // the DF case those two sit at positions 2 and 3.
    w.number(3, statistics_[0][0], -9);
    w.number(4, statistics_[0][1], 6.4);
    ++w.row;
  }
  w.blank();
  w.text(0, "Residual variance");
  w.number(3, kaoResidualVariance_, -9);
  ++w.row;
  w.text(0, "HAC variance");
  w.number(3, kaoHacVariance_, -9);
  ++w.row;
  w.blank();
  // Puts the equation at the same row for both layouts. Counting from 0, the DF layout arrives
  // here at row 16 and the ADF layout at row 15, and both move on to 19.
  w.row = std::max(w.row, 19);
  w.line(kaoLag_ > 0 ? "Augmented Dickey-Fuller Test Equation" : "Dickey-Fuller Test Equation");
  w.line("Dependent Variable: D(RESID)");
  w.line("Method: Least Squares");
  w.line("Included observations: " + std::to_string(kaoRegressionObs_));
  w.blank();
  static const char* const kHead[] = {"Variable", "Coefficient", "Std. Error", "t-Statistic", "Prob."};
  for (int32_t c = 0; c < 5; ++c) w.text(c, kHead[c], c == 0 ? kJustLeft : kJustRight);
  ++w.row;
  // Names, coefficients and standard errors are parallel vectors; the loop runs over the names, so
  // the other two must be at least as long.
  for (size_t j = 0; j < kaoRegressors_.size(); ++j) {
    const double b = kaoCoefficients_[j];
    const double se = kaoStdErrors_[j];
    w.text(0, kaoRegressors_[j]);
    w.number(1, b, -9);
    w.number(2, se, -9);
    w.number(3, b / se, -9);
    // The regression's own t probability, two-sided normal for the large
    // pooled samples this regression has.
    w.number(4, 2.0 * normalCdf(std::fabs(b / se), 1), 6.4);
    ++w.row;
  }
  w.blank();
  table->hideRowsFrom(w.row);
  table->setTitle(vstring("Kao Residual Cointegration Test"));
  showStatusMessage(vstring("Kao cointegration test completed "));
  return table.release();
}

// Shows the combined statistics for each rank hypothesis, then the section results behind them,
// grouped by hypothesis and not by section. Failure and ownership work as in the other two tables.
Table* PanelCointTest::fisherTable() {
  if (threadErrorPending()) return nullptr;
  showStatusMessage(vstring("Fisher coint test: generating table ... "));
  const int32_t m = seriesCount();
  const int32_t n = sectionCount();
  const int32_t limit = std::max(options_.reportLimit, 1);
  auto table = newTable(5, m * (std::min(n, limit) + 2) + 30);
  table->setColumnWidth(0, 130);
  table->setColumnWidth(1, 160);
  table->setColumnWidth(3, 170);
  int32_t row = 0;
  headerRows(*table, row, "Johansen Fisher Panel Cointegration Test");
  Writer w{*table, row};
  static const char* const kCases[] = {"No deterministic trend", "No deterministic trend (restricted constant)",
                                       "Linear deterministic trend", "Linear deterministic trend (restricted)",
                                       "Quadratic deterministic trend"};
  // johansenCaseNumber returns 1 to 5 whatever the flags hold, so the index stays within the five
  // texts.
  w.line(std::string("Trend assumption: ") + kCases[options_.johansenCaseNumber() - 1]);
  w.line("Lags interval (in first differences): " + options_.johansenLags);
  w.blank();
  w.line("Unrestricted Cointegration Rank Test (Trace and Maximum Eigenvalue)");
  w.blank();
  w.text(0, "Hypothesized");
  w.text(1, "Fisher Stat.*", kJustRight);
  w.text(3, "Fisher Stat.*", kJustRight);
  ++w.row;
  static const char* const kHead[] = {"No. of CE(s)", "(from trace test)", "Prob.", "(from max-eigen test)", "Prob."};
  for (int32_t c = 0; c < 5; ++c) w.text(c, kHead[c], c == 0 ? kJustLeft : kJustRight);
  ++w.row;
  auto hypothesis = [](int32_t r) { return r == 0 ? std::string("None") : "At most " + std::to_string(r); };
  // There is one hypothesis per series, from rank 0 to m - 1. The last index of fisherValue
  // selects the trace statistic, its probability, the max-eigen statistic and its probability, in
  // that order.
  for (int32_t r = 0; r < m; ++r) {
    w.text(0, hypothesis(r));
    w.number(1, fisherValue(r, 0), -6);
    w.number(2, fisherValue(r, 1), 6.4);
    w.number(3, fisherValue(r, 2), -6);
    w.number(4, fisherValue(r, 3), 6.4);
    ++w.row;
  }
  w.blank();
  w.line("* Probabilities are computed using asymptotic Chi-square distribution.");
  w.blank();
  w.line("Individual cross section results");
  w.blank();
  w.text(1, "Trace Test", kJustRight);
  w.text(3, "Max-Eign Test", kJustRight);
  ++w.row;
  static const char* const kHead2[] = {"Cross Section", "Statistics ", "Prob.** ", "Statistics", "Prob.**"};
  for (int32_t c = 0; c < 5; ++c) w.text(c, kHead2[c], c == 0 ? kJustLeft : kJustRight);
  ++w.row;
  for (int32_t r = 0; r < m; ++r) {
    w.line(r == 0 ? std::string("Hypothesis of no cointegration")
                  : "Hypothesis of at most " + std::to_string(r) + " cointegration relationship");
    for (int32_t i = 0; i < n && i + 1 <= limit; ++i) {
      w.text(0, sections_[static_cast<size_t>(i)].label);
      // For a section the probabilities come first, at 0 for trace and 1 for max-eigen, and the
      // statistics follow at 2 and 3. A negative probability marks one that is not available.
      const double pt = fisherSectionValue(i, r, 0);
      const double pm = fisherSectionValue(i, r, 1);
      // One usable probability is enough to print the row: both statistics appear and the other
      // probability becomes dashes. Only when neither is usable is the section shown as dropped.
      // NaN fails these comparisons as well and is treated like a negative value.
      if (pt >= 0.0 || pm >= 0.0) {
        w.number(1, fisherSectionValue(i, r, 2), 6.4);
        if (pt >= 0.0) w.number(2, pt, 6.4);
        else w.text(2, "--", kJustRight);
        w.number(3, fisherSectionValue(i, r, 3), 6.4);
        if (pm >= 0.0) w.number(4, pm, 6.4);
        else w.text(4, "--", kJustRight);
      } else {
        w.text(2, "Dropped from Test");
      }
      ++w.row;
    }
    if (n >= limit) w.line("Report results truncated at cross section # " + std::to_string(limit));
    // Separates the hypothesis blocks. The last one needs no blank row here because one follows
    // the loop.
    if (r + 1 < m) w.blank();
  }
  w.blank();
  w.line("**Johansen p-values from our own simulation of the asymptotic distributions");
  table->hideRowsFrom(w.row);
  table->setTitle(vstring("Johansen Fisher Panel Cointegration Test"));
  showStatusMessage(vstring("Fisher combined cointegration test completed"));
  return table.release();
}

}  // namespace tamrix
