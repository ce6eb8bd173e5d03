/*
 * Builds the output tables of the variance ratio test, one for a single or stacked series and one
 * that combines the cross-sections of a panel. Both allocate more rows than they need, fill them
 * from the top through a RowWriter and hide the unused rest. Helpers shared by both write the
 * title, hypothesis and settings, so the wording follows the same options record. The panel table
 * first combines the probabilities of the cross-sections by Fisher's method and then lists the
 * sections. Each builder returns a table the caller owns, or null when an error is pending at one
 * of its checks.
 */
#include "analysis/independence/vratio_tables.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <string>

#include "analysis/independence/vratio_options.h"
#include "output/table/cell_slot.h"
#include "output/table/dense_table.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/independence/vratio_result.h"

namespace tamrix {
namespace {

constexpr uint32_t kLeft = cellformat::kLeft;
constexpr uint32_t kCentre = cellformat::kCentre;
constexpr uint32_t kRuleBelow = cellformat::kSingleRule;
constexpr uint32_t kRightBorder = cellformat::kRightBorder;

// Formats to twelve digits without rounding to an integer, as the mean is written through it as
// well as the counts.
std::string whole(double x) {
  if (isNA(x)) return "NA";
  char buffer[32];
  formatCNumber(buffer, sizeof buffer, cformat::kTwelveDigits, x);
  return buffer;
}

// Writes rows from a counter: text rows, wrapped rows, marked rows and headers.
class RowWriter {
 public:
  // Keeps a reference to the table, so the table has to outlive the writer. Code that fills cells
  // itself takes row() and must call next() afterwards, or the following line overwrites the row.
  RowWriter(Table& t, int32_t columns) : t_(t), columns_(columns) {}
  int32_t row() const { return r_; }
  void text(const std::string& s) { t_.setText(0, r_++, vstring(s.c_str()), kLeft); }
  void wrapped(const std::string& s) {
    t_.appendWrappedText(r_, vstring(s.c_str()));
    ++r_;
  }
  void marked() {
    t_.isValidCell(0, r_, false);
    t_.showRow(r_++);
  }
  void empty() { ++r_; }
  // Centred texts from column `from`, the row's cells ruled below.
  void header(std::initializer_list<const char*> texts, int32_t from = 0) {
    int32_t c = from;
    for (const char* s : texts) t_.setText(c++, r_, vstring(s), kCentre);
    // The rule covers all columns, including those left of the first text.
    t_.orRowCellFlags(r_, 0, columns_ - 1, kRuleBelow);
    ++r_;
  }
  Table& table() { return t_; }
  void next() { ++r_; }

 private:
  Table& t_;
  int32_t columns_;
  int32_t r_ = 0;
};

// Indexed by the method number. The trailing blanks let the word join the title directly, and the
// original data adds nothing.
const char* kMethodWords[] = {"", "Rank ", "Rank Score ", "Sign "};
// These two lists are indexed by the distribution number and must keep the same order.
const char* kDistributionWords[] = {"twopoint", "rademacher", "normal"};
const char* kDistributionLabels[] = {"Two-point", "Rademacher", "Normal"};

std::string nullHypothesis(const VratioOptions& o, const std::string& decorated) {
  // The sign test is named separately because parse clears robust for it.
  const bool martingale = o.robust != 0 || o.method == 3;
  return "Null Hypothesis: " + decorated + (martingale ? " is a martingale" : " is a random walk");
}

std::string lagsLine(const VratioOptions& o) {
  if (o.useGrid != 0) {
    // Quotes the texts as entered, not the numbers they evaluate to.
    return "Lags specified as grid: min=" + trimmedText(o.gridMin.view(), BlankSet::kSpaceTab) +
           ", max=" + trimmedText(o.gridMax.view(), BlankSet::kSpaceTab) +
           ", step=" + trimmedText(o.gridStep.view(), BlankSet::kSpaceTab);
  }
  return "User-specified lags: " + asciiUpperCopy(trimmedText(o.periodList, BlankSet::kSpaceTab));
}

std::string probabilityLine(const VratioOptions& o, bool panelWords) {
  std::string s = "Test probabilities computed using";
  if (o.probabilities == 1) {
    // A number outside the list falls back to the two-point entry instead of reading past its end.
    const int32_t d = o.distribution >= 0 && o.distribution < 3 ? o.distribution : 0;
    s += std::string(" wild bootstrap: dist=") +
         (panelWords ? kDistributionLabels[d] : kDistributionWords[d]) + ", ";
  } else {
    s += " permutation bootstrap: ";
  }
  s += "reps=" + trimmedText(o.replications.view(), BlankSet::kSpaceTab) + ", rng=" + o.generator.code() +
       ", seed=" + std::string(o.generator.seedText.view());
  return s;
}

std::string footnote(int32_t k) {
  return "*Probability approximation using studentized maximum modulus with parameter value " +
         std::to_string(k) + " and infinite degrees of freedom";
}

void settingsLines(RowWriter& w, const VratioOptions& o) {
  w.wrapped(o.robust != 0 ? "Heteroskedasticity robust standard error estimates"
                          : "Standard error estimates assume no heteroskedasticity");
  // For the other methods these two settings are cleared by the program, so the lines would report
  // choices the user did not make.
  if (o.method == 0) {
    if (o.demean == 0) w.text("Compute variances assuming zero mean");
    if (o.unbiased == 0) w.text("Use biased variance estimates");
  }
}

std::string titleOf(const VratioOptions& o, const std::string& decorated) {
  const int32_t m = o.method >= 0 && o.method < 4 ? o.method : 0;
  return std::string(kMethodWords[m]) + "Variance Ratio Test on " + decorated;
}

void putNumber(Table& t, int32_t c, int32_t r, double x, double format) {
  t.setNumberWidthSpec(c, r, x, format);
}

}  // namespace

std::string vratioDecoratedName(const VratioOptions& options, const std::string& seriesName) {
  if (options.dataSpec == 1) return "Log " + seriesName;
  if (options.dataSpec == 2) return "Cumulated " + seriesName;
  return seriesName;
}

std::string vratioGraphTitle(const VratioOptions& options, const std::string& seriesName, bool plain) {
  const int32_t m = options.method >= 0 && options.method < 4 ? options.method : 0;
  // The plain form drops the method's word: ranks give "Rank Variance Ratio Test" normally and
  // "Variance Ratio Statistic" when plain.
  const std::string head =
      plain || m == 0 ? std::string("Variance Ratio Statistic") : std::string(kMethodWords[m]) + "Variance Ratio Test";
  // \xB1 is the plus-minus sign of the graph's character set.
  return head + " for " + vratioDecoratedName(options, seriesName) +
         (options.robust != 0 ? " with Robust \xB1 2*S.E. Bands" : " with \xB1 2*S.E. Bands");
}

// The unique_ptr frees the table on the early returns; release at the end hands it to the caller.
Table* vratioTable(const VratioResult& result, const VratioOptions& o, const std::string& seriesName,
                   sample& narrowed) {
  if (threadErrorPending()) return nullptr;
  const int32_t k = result.periodCount();
  const bool asymptotic = o.probabilities == 0;
  const bool stacked = (o.runFlags() & vrflag::kStacked) != 0;
  const std::string decorated = vratioDecoratedName(o, seriesName);
  auto table = std::make_unique<DenseTable>();
  // The individual tests and the details need k rows each, and 30 more are set aside for headings
  // and notes: 4 periods give 38 rows. A new line in the table has to fit into these 30.
  table->constructSized(5, 2 * k + 30, 120, false);
  if (threadErrorPending()) return nullptr;
  table->setTitle(vstring(titleOf(o, decorated).c_str()));
  RowWriter w(*table, 5);
  w.text(nullHypothesis(o, decorated));
  w.text(std::string(formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))).view()));
  w.text("Sample: " + std::string(narrowed.describeForOutput(false, vstring(), true).view()));
  // A stacked run reports the same count further down as total panel observations.
  if (!stacked) w.wrapped("Included observations: " + whole(result.n) + " (after adjustments)");
  settingsLines(w, o);
  if (stacked) {
    w.wrapped(std::string("Stacked panel computation assumes homogenous cross-section ") +
              (o.demean != 0 ? "means and " : "") + "variances");
    w.wrapped("Total panel observations: " + whole(result.n) + " (after adjustments)");
  }
  w.wrapped(lagsLine(o));
  if (!asymptotic) w.wrapped(probabilityLine(o, false));
  w.marked();

  Table& t = *table;
  // With a single period there is nothing to test jointly, so this block and the heading for the
  // individual tests are left out.
  if (k > 1) {
    t.setText(0, w.row(), "Joint Tests", kCentre);
    t.mergeCells(0, 1, 0, w.row());
    w.header({"Value", "df", "Probability"}, 2);
    // Without a largest statistic the index is negative, and the label shows -1 as the period.
    const int32_t q = result.maxIndex >= 0 ? result.periods[size_t(result.maxIndex)] : -1;
    std::string label = "Max |z| (at period " + std::to_string(q) + ")" + (asymptotic ? "*" : "");
    // Remembers the last row of the joint block, so the rule drawn below it falls under the Wald
    // row when there is one and under Max |z| otherwise.
    int32_t last = w.row();
    t.setText(0, last, vstring(label.c_str()), kLeft);
    t.mergeCells(0, 1, 0, last);
    putNumber(t, 2, last, result.maxAbsZ(), -9);
    putNumber(t, 3, last, result.n, 9);
    putNumber(t, 4, last, result.joint[0], 6.4);
    w.next();
    // The Wald row needs a statistic and is left out with robust standard errors. Its three cells
    // are joint[1], the number of periods and joint[2].
    if (o.robust == 0 && !isNA(result.joint[1])) {
      last = w.row();
      t.setText(0, last, "Wald (Chi-Square)", kLeft);
      t.mergeCells(0, 1, 0, last);
      putNumber(t, 2, last, result.joint[1], -9);
      putNumber(t, 3, last, k, 9);
      putNumber(t, 4, last, result.joint[2], 6.4);
      w.next();
    }
    t.orRowCellFlags(last, 0, 4, kRuleBelow);
    w.empty();
    t.setText(0, w.row(), "Individual Tests", kCentre);
    t.mergeCells(0, 1, 0, w.row());
    w.next();
  }
  w.header({"Period", "Var. Ratio", "Std. Error", "z-Statistic", "Probability"});
  for (int32_t i = 0; i < k; ++i) {
    const int32_t r = w.row();
    putNumber(t, 0, r, result.periods[size_t(i)], 9);
    putNumber(t, 1, r, result.at(i, vrcol::kRatio), -9);
    putNumber(t, 2, r, result.at(i, vrcol::kStdError), -9);
    putNumber(t, 3, r, result.at(i, vrcol::kZ), -9);
    putNumber(t, 4, r, result.at(i, vrcol::kProbability), 6.4);
    w.next();
  }
  t.clearRowCells(w.row(), 0, 4);
  w.next();
  // Explains the asterisk on the Max |z| label, so its condition has to match the one for that
  // mark.
  if (k > 1 && asymptotic) w.wrapped(footnote(k));
  w.empty();
  // Without demeaning the variances assume a zero mean, so 0 is shown in place of the stored mean.
  w.text(std::string("Test Details (Mean = ") + (o.demean != 0 ? whole(result.mean) + ")" : "0)"));
  w.marked();
  w.header({"Period", "Variance", "Var. Ratio", "Obs."});
  // Period 1 is the base that the ratios refer to, so its own ratio is shown as dashes.
  putNumber(t, 0, w.row(), 1, 9);
  putNumber(t, 1, w.row(), result.variance1, -8);
  t.setText(2, w.row(), "--", kCentre);
  putNumber(t, 3, w.row(), result.n, 9);
  w.next();
  for (int32_t i = 0; i < k; ++i) {
    const int32_t r = w.row();
    putNumber(t, 0, r, result.periods[size_t(i)], 9);
    putNumber(t, 1, r, result.at(i, vrcol::kVariance), -8);
    putNumber(t, 2, r, result.at(i, vrcol::kRatio), -8);
    putNumber(t, 3, r, result.at(i, vrcol::kObservations), 9);
    w.next();
  }
  w.marked();
  t.hideRowsFrom(w.row());
  // An error raised while filling discards the whole table.
  if (threadErrorPending()) return nullptr;
  return table.release();
}

// Combines m probabilities into -2 times the sum of their logs, a chi-square value with 2m degrees
// of freedom. For 0.05 and 0.20 the logs add up to about -4.605, so the statistic is 9.21 with 4
// degrees of freedom and the probability about 0.056. The indices of the values used are left in
// valid.
void fisherCombine(std::vector<int32_t>& valid, double& statistic, double& probability,
                   std::span<const double> probabilities) {
  valid.clear();
  bool zero = false;
  double sum = 0.0;
  for (size_t i = 0; i < probabilities.size(); ++i) {
    const double p = probabilities[i];
    if (!std::isfinite(p)) continue;
    valid.push_back(static_cast<int32_t>(i));
    // The logarithm of 0 is minus infinity, so a zero is only noted here. The loop goes on, which
    // keeps the list of valid indices complete.
    if (p == 0)
      zero = true;
    else
      sum += std::log(p);
  }
  if (zero) {
    statistic = INFINITY;
    probability = 0.0;
    return;
  }
  statistic = -2 * sum;
  // With nothing to combine there are no degrees of freedom, so the probability is NA.
  probability = valid.empty() ? NA : chiSquareUpperTail(statistic, 2.0 * valid.size());
}

Table* panelVratioTable(const PanelVratioColumns& c, const VratioOptions& o, const std::string& seriesName,
                        sample& narrowed, const std::vector<std::string>& labels, int32_t rowLimit,
                        int32_t periodCount) {
  if (threadErrorPending()) return nullptr;
  const int32_t sections = static_cast<int32_t>(c.n.size());
  const bool withWald = !c.wald.empty();
  const bool asymptotic = o.probabilities == 0;
  const int32_t columns = withWald ? 6 : 4;
  // Limits the rows listed below, while the combined statistics still use all the cross-sections.
  const int32_t listed = std::min(sections, rowLimit);
  const std::string decorated = vratioDecoratedName(o, seriesName);

  // Cross-sections count when they have observations and a probability.
  std::vector<double> maxProbs(size_t(sections), NA);
  std::vector<double> waldProbs(size_t(sections), NA);
  double total = 0.0;
  for (int32_t v = 0; v < sections; ++v) {
    const double n = c.n[size_t(v)];
    if (std::isfinite(n)) total += n;
    // Written as a negation so that a NaN count is passed over as well; such a section keeps its
    // NA probabilities.
    if (!(n > 0)) continue;
    maxProbs[size_t(v)] = c.maxProbability[size_t(v)];
    if (withWald) waldProbs[size_t(v)] = c.waldProbability[size_t(v)];
  }
  std::vector<int32_t> valid1, valid2;
  double f1 = NA, p1 = NA, f2 = NA, p2 = NA;
  fisherCombine(valid1, f1, p1, maxProbs);
  if (withWald) fisherCombine(valid2, f2, p2, waldProbs);
  // A section can be valid for one statistic and not for the other, so the larger count is taken;
  // the degrees of freedom below rest on it.
  const int32_t included = static_cast<int32_t>(std::max(valid1.size(), valid2.size()));

  auto table = std::make_unique<DenseTable>();
  table->constructSized(columns, listed + 30, 96, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 166);
  table->setColumnWidth(3, 94);
  if (withWald) {
    table->setColumnWidth(4, 94);
    table->setColumnWidth(5, 84);
  }
  table->setTitle(vstring(titleOf(o, decorated).c_str()));
  Table& t = *table;
  RowWriter w(t, columns);
  w.text(nullHypothesis(o, decorated));
  w.text(std::string(formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))).view()));
  w.text("Sample: " + std::string(narrowed.describeForOutput(false, vstring(), true).view()));
  std::string includedLine = "Cross-sections included: " + std::to_string(included);
  // With 10 sections and 8 included the line ends in "(2 dropped)".
  if (sections > included) includedLine += " (" + std::to_string(sections - included) + " dropped)";
  w.wrapped(includedLine);
  w.wrapped("Total panel observations: " + whole(total) + " (after adjustments)");
  settingsLines(w, o);
  w.wrapped(lagsLine(o));
  if (!asymptotic) w.wrapped(probabilityLine(o, true));
  w.marked();

  auto putStatistic = [&t](int32_t col, int32_t r, double x) {
    // fisherCombine gives infinity when one of the probabilities is 0, and this is written as a
    // word instead of a number.
    if (std::isinf(x) && x > 0) {
      t.setText(col, r, "+inf", kCentre);
    } else {
      t.setNumberWidthSpec(col, r, x, -7);
    }
  };
  // A single cross-section has nothing to combine, so the list follows directly.
  if (sections > 1) {
    t.setText(0, w.row(), "Summary Statistics", kCentre);
    w.next();
    w.empty();
    const int32_t head = w.row();
    if (withWald)
      w.header({"Statistics", "Max |z|", "Prob.", "Wald", "Prob.", "df"});
    else
      w.header({"Statistics", "Max |z|", "Prob.", "df"});
    const int32_t r = w.row();
    t.setText(0, r, "Fisher Combined", kLeft);
    putStatistic(1, r, f1);
    t.setNumberWidthSpec(2, r, p1, 6.4);
    if (withWald) {
      putStatistic(3, r, f2);
      t.setNumberWidthSpec(4, r, p2, 6.4);
    }
    // Two degrees of freedom for each included section: 8 sections give 16.
    t.setNumberWidthSpec(columns - 1, r, 2.0 * included, 9);
    t.orRowCellFlags(r, 0, columns - 1, kRuleBelow);
    for (const int32_t col : {0, 2, 4}) {
      // Borders separate the label and each pair of statistic and probability. The last column
      // gets none, so four columns have borders after 0 and 2, six also after 4.
      if (col < columns - 1) (void)t.setRangeBorders(col, head, col, r, kRightBorder, 0, false);
    }
    w.next();
    w.empty();
    t.setText(0, w.row(), "Cross-section Joint Tests", kCentre);
    w.next();
  }
  w.empty();
  const int32_t head = w.row();
  const char* prob = asymptotic ? "Prob.*" : "Prob.";
  if (withWald)
    w.header({"Cross-section", "Max |z|", prob, "Wald", "Prob.", "Obs."});
  else
    w.header({"Cross-section", "Max |z|", prob, "Obs."});
  for (int32_t v = 0; v < listed; ++v) {
    const int32_t r = w.row();
    // A section beyond the end of the labels gets a blank name.
    t.setText(0, r, vstring(v < static_cast<int32_t>(labels.size()) ? labels[size_t(v)].c_str() : ""), kLeft);
    const double n = c.n[size_t(v)];
    // A section without observations or without a probability keeps its row, so the list still
    // shows which ones were dropped.
    if (!(n > 0) || isNA(c.maxProbability[size_t(v)])) {
      t.setText(1, r, "  -- dropped --", kLeft);
    } else {
      t.setNumberWidthSpec(1, r, c.maxAbsZ[size_t(v)], -7);
      t.setNumberWidthSpec(2, r, c.maxProbability[size_t(v)], 6.4);
      if (withWald) {
        t.setNumberWidthSpec(3, r, c.wald[size_t(v)], -7);
        t.setNumberWidthSpec(4, r, c.waldProbability[size_t(v)], 6.4);
      }
      t.setNumberWidthSpec(columns - 1, r, n, 9);
    }
    w.next();
  }
  for (const int32_t col : {0, 2, 4}) {
    // Drawn before the truncation note is added, so the borders end at the last section. With no
    // section listed they cover just the header row.
    if (col < columns - 1)
      (void)t.setRangeBorders(col, head, col, std::max(head, w.row() - 1), kRightBorder, 0, false);
  }
  // Names the first section left out: with a limit of 100 and 120 sections it is number 101.
  if (sections > rowLimit)
    w.wrapped("Report results truncated at cross-section # " + std::to_string(rowLimit + 1));
  w.marked();
  // The parameter is the number of periods, not of cross-sections, because the maximum is taken
  // over the periods.
  if (periodCount > 1 && asymptotic) w.wrapped(footnote(periodCount));
  t.hideRowsFrom(w.row());
  ui::clearStatusText();
  if (threadErrorPending()) return nullptr;
  return table.release();
}

}  // namespace tamrix
