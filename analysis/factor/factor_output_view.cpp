// The estimation output of a factor object: the header, the unrotated
// loadings with communalities and uniquenesses, the variance explained by
// each factor, the comparison with the independence and saturated models,
// and the warnings.

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "analysis/factor/factor_fit_view.h"
#include "analysis/factor/factor_object.h"
#include "analysis/factor/factor_results.h"
#include "analysis/factor/factor_specification.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "platform/text/ascii_case.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_estimation.h"
#include "stats/factor/factor_member_codes.h"

namespace tamrix {
namespace {

// Builds one dense table from top to bottom with a single row counter, which each section leaves
// on the next free row. The sections to show are settled first, from the factor count, the method
// and the observation count, because the table is sized before a cell is written. The loadings
// pass also adds up each factor's variance, which the section after it turns into differences and
// shares. The caller gets the finished table, or null when the guard stops the view or an error is
// pending at the end.
constexpr uint32_t kRuleUnder = 0x4000;
constexpr uint32_t kRuleRight = 0x80;
constexpr uint32_t kRuleLeft = 0x1000;

// Only a space starts a new word, so "two-step fit" becomes "Two-step Fit".
std::string capitalisedWords(std::string text) {
  bool start = true;
  for (char& c : text) {
    if (start && std::isalpha(static_cast<unsigned char>(c))) c = textchars::asciiUpper(c);
    start = c == ' ';
  }
  return text;
}

void text(Table& t, int32_t c, int32_t r, const std::string& s) { t.putText(c, r, vstring(s.c_str())); }

void formatted(Table& t, int32_t c, int32_t r, double x, const char* format) {
  t.setNumberWithDisplayWord(c, r, x, factorCellFormatWord(format), 0);
}

}  // namespace

viewObject* estimationOutputView(const FactorAnalysis& object) {
  // The guard answers true to stop, the reverse of a success result.
  if (object.requireEstimates(0, true)) return nullptr;
  const FactorEstResults& r = object.results;
  const int32_t p = r.variableCount(), m = r.factorCount();
  const auto h = static_cast<int32_t>(r.headerLines.size());
  const int32_t method = r.method;
  const bool showLoadings = m >= 1;
  const bool showDiscrepancy = method >= 0 && method <= 6 && method != factormethod::kPACE;
  // The chi-square lines sit inside the discrepancy block further down, so they need both flags.
  // Without an observation count they are left out.
  const bool showChiSquare = (method == factormethod::kML || method == factormethod::kGLS) && !isNA(r.observationCount());
  const FactorFitStatistics fit = fitStatisticsOf(r);

  // A loadings row takes the label, m loadings, communality and uniqueness, which is m + 3
  // columns, while the variance section needs 6. One factor therefore gives 6 columns and five
  // give 8. With no factors the widest section is the model comparison, with 4.
  const int32_t columns = m == 0 ? 4 : std::max(m + 3, 6);
  // Room for header lines that wrap; what is left over is hidden.
  const int32_t rows = 14 + p + 2 * h + (showDiscrepancy ? 7 : 0) + (showLoadings ? m + 6 : 0) + (showChiSquare ? 5 : 0);
  // The fixed 14 rows are method and time stamp (2), separator (1), title and heading (2), gap and
  // model heading (2), parameters and degrees of freedom (2), separator (1) and up to four closing
  // notes (4).
  auto t = std::make_unique<DenseTable>();
  t->constructSized(columns, rows, 90, false);
  t->setColumnWidth(0, 170);
  const auto separator = [&](int32_t row) { t->clearRowCells(row, 0, columns - 1); };

  int32_t row = 0;
  // A method outside 0 to 6 has no entry in the name table, so the range is tested before indexing
  // and the name stays blank.
  const std::string methodName =
      method >= 0 && method <= 6 ? FactAnalysisTransfer::kMethodNames[static_cast<size_t>(method)] : "";
  t->setCellTextCopy(0, row++, vstring(("Factor Method: " + capitalisedWords(methodName)).c_str()), 0);
  t->setCellTextCopy(0, row++, formatDateTimeStamp(r.timeStamp), 0);
  for (const std::string& line : r.headerLines) {
    t->appendWrappedText(row, vstring(line.c_str()));
    ++row;
  }
  separator(row++);
  int16_t nineDigits = static_cast<int16_t>(t->defaultDisplayWord());
  packSignedNibble(nineDigits, -9);
  t->setDefaultDisplayWord(static_cast<uint16_t>(nineDigits));

  // The loadings with communalities and uniquenesses.
  const int32_t titleRow = row++;
  const int32_t headingRow = row++;
  const std::vector<std::string> factors = labelTokens(r.factorNamesList("F"));
  const std::vector<std::string> variables = labelTokens(r.variableNamesList("V"));
  // A list with fewer names than rows or columns yields empty labels instead of an index past its
  // end.
  const auto label = [](const std::vector<std::string>& names, int32_t i) {
    return i < static_cast<int32_t>(names.size()) ? names[static_cast<size_t>(i)] : std::string();
  };
  if (showLoadings) {
    text(*t, 1, titleRow, m > 1 ? "Unrotated Loadings" : "Loadings");
    if (m > 1) t->mergeCells(1, m, 1, titleRow);
    for (int32_t j = 0; j < m; ++j) text(*t, 1 + j, headingRow, label(factors, j));
  }
  text(*t, m + 1, headingRow, "Communality");
  text(*t, m + 2, headingRow, "Uniqueness");
  // One running sum per factor, filled while the rows are written so that the loadings are walked
  // once.
  std::vector<double> variance(static_cast<size_t>(m), 0.0);
  for (int32_t i = 0; i < p; ++i, ++row) {
    text(*t, 0, row, label(variables, i));
    // Squares summed along a row give the communality, and down a column the factor's variance.
    // Loadings of 0.8 and 0.5 give a communality of 0.64 + 0.25 = 0.89. The uniqueness beside it
    // is the stored estimate, not 1 minus this sum.
    double communality = 0;
    for (int32_t j = 0; j < m; ++j) {
      const double l = r.loadings[static_cast<size_t>(j) * p + i];
      t->putNumber(1 + j, row, l);
      communality += l * l;
      variance[static_cast<size_t>(j)] += l * l;
    }
    t->putNumber(m + 1, row, communality);
    t->putNumber(m + 2, row, r.uniqueness[static_cast<size_t>(i)]);
  }
  const int32_t lastVariable = row - 1;
  // Without variables lastVariable is the heading row itself, and there is no block to rule.
  if (p > 0) {
    t->setRangeBorders(0, lastVariable, m + 2, lastVariable, kRuleUnder, 0, false);
    t->setRangeBorders(0, headingRow, m + 2, headingRow, kRuleUnder, 0, false);
    t->setRangeBorders(0, headingRow, 0, lastVariable, kRuleRight, 0, false);
    t->setRangeBorders(m + 1, headingRow, m + 1, lastVariable, kRuleLeft, 0, false);
  }

  // The variance explained by each factor.
  if (showLoadings) {
    ++row;
    const int32_t top = row;
    static const char* const kHeads[] = {"Factor", "Variance", "Cumulative", "Difference", "Proportion", "Cumulative"};
    for (int32_t c = 0; c < 6; ++c) text(*t, c, row, kHeads[c]);
    ++row;
    // The total needs its own pass because the first row already divides by it.
    double total = 0;
    for (const double v : variance) total += v;
    double cumulative = 0;
    // Variances of 2 and 1 give cumulative 2 and 3, a difference of 1 and then "---" as the last
    // factor has no successor, and cumulative proportions of 0.667 and 1.
    for (int32_t j = 0; j < m; ++j, ++row) {
      const double v = variance[static_cast<size_t>(j)];
      cumulative += v;
      text(*t, 0, row, label(factors, j));
      t->putNumber(1, row, v);
      t->putNumber(2, row, cumulative);
      if (j + 1 < m)
        t->putNumber(3, row, v - variance[static_cast<size_t>(j) + 1]);
      else
        text(*t, 3, row, "---");
      t->putNumber(4, row, v / total);
      t->putNumber(5, row, cumulative / total);
    }
    // The cumulative column's total is the last cumulative variance, the
    // total variance; a sum of running totals would mean nothing.
    text(*t, 0, row, "Total");
    t->putNumber(1, row, total);
    t->putNumber(2, row, cumulative);
    t->putNumber(4, row, 1.0);
    // The row counter still stands on the total line here, so the rules reach down to it; it moves
    // on only afterwards.
    t->setRangeBorders(0, top, 5, top, kRuleUnder, 0, false);
    t->setRangeBorders(4, top, 4, row, kRuleLeft, 0, false);
    t->setRangeBorders(0, top, 0, row, kRuleRight, 0, false);
    t->setRangeBorders(0, row, 5, row, kRuleUnder, 0, false);
    ++row;
  }
  ++row;

  // The model against the independence and saturated models.
  const int32_t modelRow = row;
  text(*t, 1, row, "Model");
  text(*t, 2, row, "Independence");
  text(*t, 3, row, "Saturated");
  ++row;
  if (showDiscrepancy) {
    text(*t, 0, row, "Discrepancy");
    t->putNumber(1, row, r.discrepancies[0]);
    t->putNumber(2, row, r.discrepancies[1]);
    // The saturated model reproduces the observed matrix exactly, so its discrepancy is zero by
    // definition.
    t->putNumber(3, row, 0.0);
    ++row;
    if (showChiSquare) {
      struct Line {
        const char* label;
        int32_t id;
        const char* format;
      };
      // Each entry serves two columns: the id gives the model's figure and the id plus
      // kIndependenceShift the independence model's. A null format leaves the number to the
      // table's default display.
      const Line lines[] = {{"Chi-square statistic", factormember::kChiSquare, nullptr},
                            {"Chi-square prob.", factormember::kChiSquareProbability, "f.4"},
                            {"Bartlett chi-square", factormember::kBartlett, nullptr},
                            {"Bartlett probability", factormember::kBartlettProbability, "f.4"}};
      for (const Line& line : lines) {
        text(*t, 0, row, line.label);
        const double model = fit.chiSquareStatistic(line.id),
                     independence = fit.chiSquareStatistic(line.id + factormember::kIndependenceShift);
        if (line.format != nullptr) {
          formatted(*t, 1, row, model, line.format);
          formatted(*t, 2, row, independence, line.format);
        } else {
          t->putNumber(1, row, model);
          t->putNumber(2, row, independence);
        }
        text(*t, 3, row, "---");
        ++row;
      }
    }
  }
  text(*t, 0, row, "Parameters");
  formatted(*t, 1, row, fit.fitParameterCount(factormember::kParameters), "f.0");
  formatted(*t, 2, row, fit.fitParameterCount(factormember::kIndependenceParameters), "f.0");
  formatted(*t, 3, row, fit.fitParameterCount(factormember::kSaturatedParameters), "f.0");
  ++row;
  text(*t, 0, row, "Degrees-of-freedom");
  formatted(*t, 1, row, fit.chiSquareStatistic(factormember::kChiSquareDf), "f.0");
  formatted(*t, 2, row, fit.chiSquareStatistic(factormember::kIndependenceChiSquareDf), "f.0");
  text(*t, 3, row, "---");
  t->setRangeBorders(0, modelRow, 3, modelRow, kRuleUnder, 0, false);
  t->setRangeBorders(0, modelRow, 0, row, kRuleRight, 0, false);
  ++row;
  separator(row++);

  // These are the model's degrees of freedom, ((p - m)^2 - p - m) / 2. Six variables and two
  // factors give (16 - 8) / 2 = 4; four variables and two factors give (4 - 6) / 2 = -1, which
  // brings the warning.
  const double df = ((p - m) * static_cast<double>(p - m) - p - m) / 2;
  const double smallest = r.uniqueness.empty() ? NA : *std::min_element(r.uniqueness.begin(), r.uniqueness.end());
  bool warned = false;
  const auto note = [&](const char* line) {
    t->appendWrappedText(row, vstring(line));
    ++row;
  };
  if (df < 0) {
    note("Warning: Factor model is underidentified.");
    warned = true;
  }
  // A uniqueness of exactly zero counts as a Heywood case too. NA, from an empty or uncomputed
  // vector, gives no warning.
  if (!isNA(smallest) && smallest <= 0) {
    note("Warning: Heywood solution (uniqueness estimates are non-positive).");
    warned = true;
  }
  if (warned) note("Results should be interpreted with caution.");
  if (r.isUnbalanced()) note("Note: unbalanced sample - results use minimum pairwise number of observations.");
  // The table is still owned by the unique_ptr here, so this return frees it.
  if (threadErrorPending()) return nullptr;
  // The row count was an upper bound; this hides the rows that no section used.
  t->hideRowsFrom(row);
  return t.release();
}

}  // namespace tamrix
