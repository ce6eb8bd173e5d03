/*
 * Runs a covariance analysis of a group or a matrix and shows it as a table or a labelled sheet.
 * covarianceEntry leads to covarianceAnalysis, which builds the specification, asks the user where
 * needed and validates it; runAnalysis then collects the columns, computes, makes the view and
 * saves the statistics under the output name. A step that fails gives null or false, often with
 * the reason in the thread error, which later steps check. Symmetric results are handled as packed
 * lower triangles stored column by column, so the index formula must stay the same wherever it
 * appears.
 */
#include "analysis/covariance/covariance_views.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>

#include "analysis/covariance/covariance_dialogs.h"
#include "data/matrix/base_matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "objects/keywords/group_command_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "output/table/table.h"
#include "output/table/table_text.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/covariance/covar_data.h"
#include "stats/covariance/covar_spec.h"

namespace tamrix {
namespace {

constexpr uint32_t kLeft = 0;
constexpr uint32_t kRight = 2;
constexpr uint32_t kCentre = 1;

// One statistic's code, a single bit, with its label in the table body (style 1), its heading in
// the list layout (style 2) and the ending of its saved object's name (style 3).
struct LabelRow {
  uint32_t code;
  const char* table;
  const char* list;
  const char* suffix;
};

// Codes 0x20 to 0x200 repeat the labels of 0x1 to 0x10 for the Spearman statistics, so the short
// labels do not tell the two apart; longLabel does.
constexpr LabelRow kLabels[] = {
    {0x1, "SSCP", "SSCP", "SSCP"},
    {0x2, "Covariance", "Covariance", "COV"},
    {0x4, "Correlation", "Correlation", "CORR"},
    {0x8, "t-Statistic", "t-Statistic", "TSTAT"},
    {0x10, "Probability", "Probability", "PROB"},
    {0x20, "SSCP", "SSCP", "SSCP"},
    {0x40, "Covariance", "Covariance", "COV"},
    {0x80, "Correlation", "Correlation", "CORR"},
    {0x100, "t-Statistic", "t-Statistic", "TSTAT"},
    {0x200, "Probability", "Probability", "PROB"},
    {0x400, "tau-a", "tau-a", "TAUA"},
    {0x800, "tau-b", "tau-b", "TAUB"},
    {0x1000, "Score (S)", "Score (S)", "SCORE"},
    {0x2000, "Score SE", "Score SE", "SCSE"},
    {0x4000, "Probability", "Probability", "PROB"},
    {0x8000, "Concordances (C)", "Concord.", "CONC"},
    {0x10000, "Discordances (D)", "Discord.", "DISC"},
    {0x20000, "Observations", "Observ.", "OBS"},
    {0x40000, "Weights", "Weights", "WGTS"},
    {0x80000, "Cases", "Cases", "CASES"},
};

// "Uncentered" applies to codes 0x1 to 0x10, and "Partial" is left out for counts, weights and the
// Kendall probability. Code 0x4 with both flags gives "Uncentered Partial Correlation"; an unknown
// code gives an empty string.
std::string longLabel(uint32_t code, bool partial, bool uncentered) {
  const std::string p = partial ? "Partial " : "";
  const std::string u = uncentered ? "Uncentered " : "";
  switch (code) {
    case 0x1: return u + p + "Sums of Squares and Cross-Products";
    case 0x2: return u + p + "Covariance";
    case 0x4: return u + p + "Correlation";
    case 0x8: return u + p + "t-statistic";
    case 0x10: return u + "Probability " + p + "H0: Pearson |t| = 0";
    case 0x20: return p + "Spearman SSCP";
    case 0x40: return p + "Spearman Rank Covariance";
    case 0x80: return p + "Spearman Rank Correlation";
    case 0x100: return p + "Spearman t-statistic";
    case 0x200: return "Probability " + p + "H0: Spearman |t| = 0";
    case 0x400: return p + "Kendall's tau-a";
    case 0x800: return p + "Kendall's tau-b";
    case 0x1000: return p + "Kendall's Score S";
    case 0x2000: return p + "Kendall's Score SE";
    case 0x8000: return p + "Kendall's Concordances C";
    case 0x10000: return p + "Kendall's Discordances D";
    case 0x4000: return "Probability H0: |S| = 0";
    case 0x20000: return "Number of Observations";
    case 0x40000: return "Sum of Weights";
    case 0x80000: return "Number of Cases";
    default: return {};
  }
}

// Column comes before row, as in the table's own cell setters.
void text(Table& t, int32_t c, int32_t r, const std::string& s, uint32_t just = kLeft) {
  t.setTextCharsJustified(c, r, s.c_str(), just);
}

void ruleRow(Table& t, int32_t r) { t.setRowFlags(r, rowflag::kRule); }

bool isProbability(uint32_t code) { return code == 0x10 || code == 0x200 || code == 0x4000; }
bool isCovariance(uint32_t code) { return code == 0x2 || code == 0x40; }

// Reads n values shifted by the member's lag: with lag -1, row 5 holds the series' value 4,
// counting from 0.
std::vector<double> valuesOf(const series& s, int32_t n, int32_t lag) {
  std::vector<double> v(static_cast<size_t>(n), NA);
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = s.valueAt(i + lag);
  return v;
}

// The numeric members of a list text of the page as page-length columns;
// an empty list is error 713 with the detail.
bool seriesColumns(const std::string& listText, const char* detail, int32_t n, std::vector<std::vector<double>>& out) {
  series_list list(4);
  (void)list.addSpecList(vstring(asciiUpperOutsideQuotes(listText).c_str()), false, true, 1, false, false);
  if (threadErrorPending()) return false;
  if (list.count() == 0) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(detail));
    return false;
  }
  for (int32_t i = 0; i < list.count(); ++i) {
    auto* s = dynamic_cast<series*>(list.memberAt(i));
    // A member that is not a series still gets a column, filled with NA, so the columns keep
    // matching the list's members by position.
    out.push_back(s != nullptr ? valuesOf(*s, n, list.memberLag(i)) : std::vector<double>(static_cast<size_t>(n), NA));
  }
  return true;
}

// The spans view the columns without copying them, so the columns must stay alive and unresized
// while the spans are in use.
std::vector<std::span<const double>> spans(const std::vector<std::vector<double>>& columns) {
  return {columns.begin(), columns.end()};
}

// The values of a vector or matrix object of the page by column, or an
// empty list when the name is none of them.
bool matrixColumns(const std::string& name, std::vector<std::vector<double>>& out, int32_t& rows) {
  // A false result sets no error here; the caller reports it with its own detail. A matrix without
  // columns returns true with nothing added.
  Page* page = currentPage();
  if (page == nullptr) return false;
  auto* m =
      dynamic_cast<BaseMatrix*>(page->findObject(vstring(asciiUpperOutsideQuotes(name).c_str()), 0, false));
  if (m == nullptr) return false;
  rows = m->rows();
  for (int32_t c = 0; c < m->columns(); ++c) {
    std::vector<double> v(static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) v[static_cast<size_t>(r)] = *m->elementAddress(c, r);
    out.push_back(std::move(v));
  }
  return true;
}

// Cuts the k analysis variables out of the full result, where the m conditioning variables come
// first. In a packed lower triangle of order n, element (i, j) with i >= j lies at j * n + i - j *
// (j + 1) / 2. With k = 2, m = 1 and n = 3, block element (1, 0) is full element (2, 1), at 3 + 2
// - 1 = 4.
std::vector<double> analysisBlock(CovarResults& results, int32_t position, uint32_t adjustments) {
  const std::vector<double> full = results.statisticAt(position, adjustments);
  const int32_t k = results.nVars, m = results.nCond, n = results.order();
  std::vector<double> block(static_cast<size_t>(k) * (k + 1) / 2);
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = j; i < k; ++i) {
      const int32_t a = i + m, b = j + m;
      block[static_cast<size_t>(j) * k + i - static_cast<size_t>(j) * (j + 1) / 2] =
          full[static_cast<size_t>(b) * n + a - static_cast<size_t>(b) * (b + 1) / 2];
    }
  }
  return block;
}

// Serves both halves of the symmetric matrix by swapping: with k = 3, (1, 2) becomes (2, 1) and is
// read at 3 + 2 - 1 = 4.
double packedAt(const std::vector<double>& block, int32_t k, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return block[static_cast<size_t>(j) * k + i - static_cast<size_t>(j) * (j + 1) / 2];
}

// A statistic whose showDiagonal entry is 0 gets dashes for a variable with itself instead of a
// number.
void writeValue(Table& t, int32_t c, int32_t r, CovarResults& results, int32_t position,
                const std::vector<double>& block, int32_t i, int32_t j) {
  if (i == j && results.showDiagonal[static_cast<size_t>(position)] == 0) {
    text(t, c, r, "----- ", kRight);
    return;
  }
  t.setNumberJustified(c, r, packedAt(block, results.nVars, i, j), results.formats[static_cast<size_t>(position)],
                       kRight);
}

// Writes the lower triangle in one of three arrangements and returns the next free row. Layout 0
// stacks the statistics within a cell, layout 1 gives a block per statistic, and layout 2 a line
// per pair with the statistics side by side. Layout 0 with a single statistic takes the block
// form. Layout 3 belongs to makeCovarSpreadsheet, so reaching the end is an internal error.
int32_t writeCovarBody(CovarResults& results, Table& t, int32_t row, const CovarMultiSpecTran& spec,
                       const std::vector<std::string>& names) {
  const int32_t k = results.nVars;
  const int32_t s = results.statisticCount();
  const bool partial = !spec.condList.empty();
  const bool uncentered = (results.flags & 0x80000000u) != 0;
  std::vector<std::vector<double>> blocks;
  for (int32_t p = 0; p < s; ++p) blocks.push_back(analysisBlock(results, p, spec.adjustmentFlags()));
  if (spec.layout == 0 && s > 1) {
    ruleRow(t, row++);
    const int32_t first = row;
    // The labels take s rows and the variable names share the last of them: with s = 3 and row 5,
    // labels stand in rows 5 to 7 and names in row 7.
    for (int32_t p = 0; p < s; ++p) text(t, 0, row + p, statisticLabel(results, p, 1, partial, uncentered));
    row += s - 1;
    for (int32_t j = 0; j < k; ++j) text(t, j + 1, row, names[static_cast<size_t>(j)] + " ", kRight);
    t.setRangeBorders(0, row, std::max(k, 3), row, 0x2, 0, false);
    ++row;
    for (int32_t i = 0; i < k; ++i) {
      text(t, 0, row, names[static_cast<size_t>(i)]);
      for (int32_t p = 0; p < s; ++p) {
        for (int32_t j = 0; j <= i; ++j) writeValue(t, j + 1, row + p, results, p, blocks[static_cast<size_t>(p)], i, j);
      }
      // One row more than the statistics leaves a blank row between variables.
      row += s + 1;
    }
    (void)first;
    ruleRow(t, row++);
    return row;
  }
  if (spec.layout == 0 || spec.layout == 1) {
    ruleRow(t, row++);
    for (int32_t p = 0; p < s; ++p) {
      text(t, 0, row, statisticLabel(results, p, 1, partial, uncentered));
      for (int32_t j = 0; j < k; ++j) text(t, j + 1, row, names[static_cast<size_t>(j)] + " ", kRight);
      t.setRangeBorders(0, row, std::max(k, 3), row, 0x2, 0, false);
      ++row;
      for (int32_t i = 0; i < k; ++i) {
        text(t, 0, row, names[static_cast<size_t>(i)]);
        for (int32_t j = 0; j <= i; ++j) writeValue(t, j + 1, row, results, p, blocks[static_cast<size_t>(p)], i, j);
        ++row;
      }
      if (p + 1 < s) ++row;
    }
    ruleRow(t, row++);
    return row;
  }
  if (spec.layout == 2) {
    ruleRow(t, row++);
    // Columns 0 and 1 hold the pair's names, so statistic p goes to column p + 2.
    for (int32_t p = 0; p < s; ++p) text(t, p + 2, row, statisticLabel(results, p, 2, partial, uncentered), kRight);
    ++row;
    ruleRow(t, row++);
    for (int32_t i = 0; i < k; ++i) {
      for (int32_t j = 0; j <= i; ++j) {
        text(t, 0, row, names[static_cast<size_t>(i)]);
        text(t, 1, row, names[static_cast<size_t>(j)]);
        for (int32_t p = 0; p < s; ++p) writeValue(t, p + 2, row, results, p, blocks[static_cast<size_t>(p)], i, j);
        ++row;
      }
    }
    ruleRow(t, row++);
    return row;
  }
  threadErrorSet(errorcode::kInternal);
  return row;
}

viewObject* makeCovarTable(CovarResults& results, const CovarMultiSpecTran& spec, const std::vector<std::string>& names,
                           const std::vector<std::string>& sampleLines) {
  auto t = std::make_unique<DenseTable>();
  const int32_t k = results.nVars, s = results.statisticCount();
  // The table gets more rows than its body needs, and the unused ones are hidden at the end. The
  // triangles need k + 1 columns, the pair list s + 2. With k = 3 and s = 2 this gives 5 columns
  // and 12 + 4 * 5 * 4 = 92 rows.
  t->constructSized(std::max(k, s + 1) + 2, 12 + (s + 2) * (k + 2) * (k + 1), 110, false);
  if (spec.layout == 2) {
    t->setColumnWidth(0, 120);
    t->setColumnWidth(1, 120);
  } else {
    t->setColumnWidth(0, 170);
  }
  text(*t, 0, 0, std::string(spec.condList.empty() ? "" : "Partial ") + "Covariance Analysis: " + spec.methodName());
  text(*t, 0, 1, std::string(formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))).view()));
  int32_t row = writeCovarSampleLines(*t, 2, results, spec, sampleLines);
  row = writeCovarWeightLines(*t, row, spec.condList, spec.weightText, spec.weightMethod);
  if (spec.wantCov && (spec.adjustmentFlags() & 4) != 0) text(*t, 0, row++, "Degree-of-freedom corrected covariances");
  if (spec.wantProb && spec.adjustment == 1) text(*t, 0, row++, "Bonferroni multiple comparison adjusted probabilities");
  if (spec.wantProb && spec.adjustment == 2) text(*t, 0, row++, "Dunn-Sidak multiple comparison adjusted probabilities");
  row = writeCovarBody(results, *t, row, spec, names);
  // On a pending error the unique_ptr frees the half-written table; on success release hands it to
  // the caller.
  if (threadErrorPending()) return nullptr;
  t->hideRowsFrom(row);
  return t.release();
}

viewObject* makeCovarSpreadsheet(CovarResults& results, const CovarMultiSpecTran& spec,
                                 const std::vector<std::string>& names) {
  const int32_t k = results.nVars;
  // A sheet has room for one statistic, so position 0 alone is shown; layoutEntries offers this
  // layout on that ground.
  const std::vector<double> block = analysisBlock(results, 0, spec.adjustmentFlags());
  std::vector<double> values(static_cast<size_t>(k) * k);
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j < k; ++j) values[static_cast<size_t>(i) * k + j] = packedAt(block, k, i, j);
  }
  const uint32_t code = results.codeAt(0);
  // The long label gains its qualifiers step by step, for example "Pairwise Samples Covariance
  // (d.f. corrected)".
  std::string title = statisticLabel(results, 0, 0, !spec.condList.empty(), (results.flags & 0x80000000u) != 0);
  if (isCovariance(code) && (spec.adjustmentFlags() & 4) != 0) title += " (d.f. corrected)";
  if (results.isPairwise()) title = "Pairwise Samples " + title;
  if (isProbability(code) && spec.adjustment == 1) title += " (Bonferroni adjusted)";
  if (isProbability(code) && spec.adjustment == 2) title += " (Dunn-Sidak adjusted)";
  std::string labels;
  for (const std::string& n : names) labels += (labels.empty() ? "" : " ") + n;
  return new LabeledMatrixTable(k, k, std::move(values), labels, labels, title);
}

// Stores a triangular matrix per statistic, named by the output base and the statistic's suffix:
// base "my" and the covariance give MYCOV. An empty base means nothing is to be saved.
void saveCovarResults(CovarResults& results, const CovarMultiSpecTran& spec) {
  if (spec.outBase.empty() || spec.statCount() == 0) return;
  const int32_t k = results.nVars;
  for (int32_t p = 0; p < results.statisticCount(); ++p) {
    if (threadErrorPending()) return;
    const std::vector<double> block = analysisBlock(results, p, spec.adjustmentFlags());
    auto* m = new TriangularMatrix(k);
    for (int32_t j = 0; j < k; ++j) {
      for (int32_t i = j; i < k; ++i) *m->elementAddress(j, i) = packedAt(block, k, i, j);
    }
    std::string name = asciiUpperOutsideQuotes(spec.outBase + statisticLabel(results, p, 3, false, false));
    if (name.size() > 24) name.resize(24);
    (void)placeNewObject(m, vstring(name.c_str()), true, false, vstring(), nullptr, false);
    // A silent stop over one object is cleared so the remaining statistics are still saved;
    // another error stays pending and ends the loop at its next check.
    if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
  }
}

// Runs the validated analysis over the object's data and shows it.
viewObject* runAnalysis(CovarMultiSpecTran& spec, nobject& object) {
  // Owns the columns that CovarData is given as spans, so it has to live until computing is done.
  CovarObjectData d;
  if (!covarDataForObject(object, spec, d)) return nullptr;
  CovarResults results;
  if (!d.data->computePartial(spec.statisticFlags(), !spec.balanced, results)) return nullptr;
  viewObject* view = nullptr;
  if (spec.layout == 3) {
    view = makeCovarSpreadsheet(results, spec, d.names);
  } else {
    std::vector<std::string> lines = d.sampleLines;
    // Group data come with sample lines, to which the count is added. Matrix data have none, and
    // the list stays empty so that writeCovarSampleLines prints its row counts instead.
    if (!lines.empty()) lines.push_back("Included observations: " + std::to_string(results.rowsIncluded));
    view = makeCovarTable(results, spec, d.names, lines);
  }
  if (view == nullptr) return nullptr;
  // Saving comes last, so nothing is stored when no view could be made.
  saveCovarResults(results, spec);
  return view;
}

std::string sampleTextOf(const Page* page) {
  if (page == nullptr) return "@all";
  sample smpl(currentSampleOrRange(*page));
  return std::string(smpl.text(true).view());
}

}  // namespace

// Style 0 is the long label, and partial and uncentered change just that one; 1, 2 and 3 pick a
// column of kLabels. Code 0x8000 gives "Concordances (C)", "Concord." and "CONC" for them. A
// position out of range gives a placeholder text without an error, while an unknown style sets an
// internal error.
std::string statisticLabel(const CovarResults& results, int32_t position, int32_t style, bool partial,
                           bool uncentered) {
  if (position < 0 || position >= results.statisticCount()) return "<statistic not found>";
  const uint32_t code = results.codeAt(position);
  if (style == 0) return longLabel(code, partial, uncentered);
  if (style < 1 || style > 3) {
    threadErrorSet(errorcode::kInternal);
    return {};
  }
  for (const LabelRow& row : kLabels) {
    if (row.code == code) return style == 1 ? row.table : (style == 2 ? row.list : row.suffix);
  }
  return {};
}

// Describes the sample and what was left out of it, and returns the next free row. An empty
// sampleLines selects the plain row counts.
int32_t writeCovarSampleLines(Table& t, int32_t row, const CovarResults& results, const CovarMultiSpecTran& spec,
                              const std::vector<std::string>& sampleLines) {
  if (!sampleLines.empty()) {
    for (const std::string& line : sampleLines) {
      if (line.empty()) continue;
      appendWrappedText(t, row, vstring(line.c_str()));
      ++row;
    }
  } else {
    text(t, 0, row++, "Number of rows: " + std::to_string(results.rowsInSample));
    text(t, 0, row++, "Rows included: " + std::to_string(results.rowsIncluded));
  }
  if (results.isPairwise()) {
    // Starts at the full row count and takes the smallest number of cases over the pairs, so the
    // line below appears just when some pair lost a row: with 100 rows, a pair with 95 cases
    // prints it.
    double smallest = results.rowsInSample;
    for (int32_t i = 0; i < results.nVars; ++i) {
      for (int32_t j = 0; j <= i; ++j) smallest = std::min(smallest, results.casesAt(i, j));
    }
    if (smallest < results.rowsInSample) text(t, 0, row++, "Pairwise samples (pairwise missing deletion)");
  } else if (results.rowsDroppedNA > 0) {
    text(t, 0, row++, spec.balanced ? "Balanced sample (listwise missing value deletion)"
                                    : "Balanced sample (balanced pairwise missing deletion)");
  }
  const bool weightsDropped = results.rowsDroppedWeight > 0, condDropped = results.rowsDroppedCond > 0;
  if (weightsDropped || condDropped) {
    // The parts join into one sentence; with both reasons it reads "Observations with missing or
    // invalid weights and conditioning data excluded".
    std::string line = "Observations with missing ";
    if (weightsDropped) line += "or invalid weights";
    if (weightsDropped && condDropped) line += " and ";
    if (condDropped) line += "conditioning data";
    text(t, 0, row++, line + " excluded");
  }
  return row;
}

int32_t writeCovarWeightLines(Table& t, int32_t row, const std::string& condList, const std::string& weightText,
                              int32_t weightMethod) {
  if (!condList.empty())
    text(t, 0, row++, "Partial analysis controlling for: " + asciiUpperOutsideQuotes(condList));
  if (!weightText.empty()) {
    static const char* const kLeads[] = {"",
                                         "Frequency weights: ",
                                         "Variance weights: ",
                                         "Standard deviation weights: ",
                                         "Variance weights (scaled): ",
                                         "Standard deviation weights (scaled): "};
    // A weighting number outside 0 to 5 prints the weight text without a lead rather than reading
    // past the table.
    const char* lead = weightMethod >= 0 && weightMethod <= 5 ? kLeads[weightMethod] : "";
    text(t, 0, row++, lead + asciiUpperOutsideQuotes(weightText));
  }
  return row;
}

// Writes a lower triangle under an optional title and returns the row after its closing rule.
// packed has the layout that packedAt reads, and labels needs n entries. Without a title, n = 3
// and row 4 put the column labels in row 5, the values in rows 6 to 8 and the rule in row 9, and
// 10 is returned.
int32_t writePackedBlock(Table& t, std::span<const double> packed, int32_t n, int32_t row,
                         const std::vector<std::string>& labels, const std::string& title, int32_t width) {
  if (!title.empty()) text(t, 0, row++, title + ":");
  text(t, 0, row, " ");
  const int32_t h = row;
  for (int32_t j = 0; j < n; ++j) text(t, j + 1, h + 1, labels[static_cast<size_t>(j)], kRight);
  for (int32_t i = 0; i < n; ++i) {
    text(t, 0, h + 2 + i, labels[static_cast<size_t>(i)], kCentre);
    for (int32_t j = 0; j <= i; ++j) {
      t.setNumberJustified(j + 1, h + 2 + i, packed[static_cast<size_t>(j) * n + i - static_cast<size_t>(j) * (j + 1) / 2],
                           9.6, kRight);
    }
  }
  t.setRangeBorders(0, h + 1, std::max(width - 1, n), h + 1, 0x2, 0, false);
  const int32_t rule = h + 2 + n;
  ruleRow(t, rule);
  return rule + 1;
}

// Collects data, weights and conditioning columns for a group or a matrix and builds the CovarData
// over them. False can come without an error set here, for instance for an object that is neither.
bool covarDataForObject(nobject& object, const CovarBaseSpecTran& spec, CovarObjectData& out) {
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  std::vector<int32_t> index;
  if (auto* group = dynamic_cast<series_list*>(&object)) {
    if (page == nullptr) {
      threadErrorSet(errorcode::kNoWorkfile);
      return false;
    }
    out.fromGroup = true;
    // Columns cover the whole page and the sample takes effect through the row index further down,
    // so lags can reach values outside the sample.
    const int32_t n = page->obsCount();
    for (int32_t i = 0; i < group->count(); ++i) {
      auto* s = dynamic_cast<series*>(group->memberAt(i));
      out.columns.push_back(s != nullptr ? valuesOf(*s, n, group->memberLag(i))
                                         : std::vector<double>(static_cast<size_t>(n), NA));
      out.names.emplace_back(group->memberText(i).view());
    }
    if (!spec.weightText.empty()) {
      std::vector<std::vector<double>> w;
      if (!seriesColumns(spec.weightText, "for weighting.", n, w)) return false;
      // seriesColumns fails on an empty list, so there is a first column; further series in the
      // weight text are ignored.
      out.weights = std::move(w.front());
    }
    if (!spec.condList.empty() && !seriesColumns(spec.condList, "for conditioning.", n, out.condColumns)) return false;
    sample smpl(currentSampleOrRange(*page));
    const int32_t* rows = smpl.observationIndex();
    if (rows != nullptr) index.assign(rows, rows + smpl.includedCount());
    out.sampleLines.push_back("Sample: " + std::string(smpl.text(true).view()));
  } else if (auto* matrix = dynamic_cast<BaseMatrix*>(&object)) {
    const int32_t rows = matrix->rows();
    for (int32_t c = 0; c < matrix->columns(); ++c) {
      std::vector<double> v(static_cast<size_t>(rows));
      for (int32_t r = 0; r < rows; ++r) v[static_cast<size_t>(r)] = *matrix->elementAddress(c, r);
      out.columns.push_back(std::move(v));
      out.names.push_back("C" + std::to_string(c + 1));
    }
    if (!spec.weightText.empty()) {
      std::vector<std::vector<double>> w;
      int32_t wrows = 0;
      // A matrix with no columns passes matrixColumns, so w is tested as well before its front is
      // taken.
      if (!matrixColumns(spec.weightText, w, wrows) || w.empty()) {
        threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring("for weighting."));
        return false;
      }
      // Weights are matched to the data by row, as conditioning values are below, so the row
      // counts have to agree.
      if (wrows != rows) {
        threadErrorSetWithTexts(errorcode::kMatrixSizeMismatch, vstring(), vstring("between data matrix and weight vector"));
        return false;
      }
      out.weights = std::move(w.front());
    }
    if (!spec.condList.empty()) {
      int32_t crows = 0;
      if (!matrixColumns(spec.condList, out.condColumns, crows)) {
        threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring("for conditioning."));
        return false;
      }
      if (crows != rows) {
        threadErrorSetWithTexts(errorcode::kMatrixSizeMismatch, vstring(),
                                vstring("between (rows of) data matrix and conditioning vector or matrix"));
        return false;
      }
    }
    // No sample applies to a matrix, so the index lists its rows 0 to rows - 1.
    index.resize(static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) index[static_cast<size_t>(r)] = r;
  } else {
    return false;
  }
  // Built last, as the spans refer to columns that must be complete by now.
  out.data = std::make_unique<CovarData>(spans(out.columns), spans(out.condColumns), std::move(index), out.weights,
                                         spec.weightMethod);
  return out.data->usable();
}

namespace {

// Whether the view asks the user: no statistics or no options given, or
// "PROMPT", where prompts are allowed and someone can answer.
bool wantsCovarianceDialog(const vstring& arguments, std::span<const vstring> options) {
  const vstring* slots = options.empty() ? nullptr : options.data();
  const int32_t n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  const bool prompt = n > 0 && hasOptionWord(slots, n, "PROMPT"_option);
  // Going on without a question takes both statistics and options: "CORR" with no options still
  // counts as asked. Even then the dialog opens just when prompts are allowed and the user can be
  // reached.
  const bool asked = trimmedText(std::string(arguments.view()), BlankSet::kCSpace).empty() || n == 0 || prompt;
  return asked && promptAllowed(slots) && ui::canAskUser();
}

// The dialog until the user cancels (false) or gives a usable
// specification. A group's failed check is shown as an error and asked
// again; a matrix's goes to the status line.
bool covarianceDialog(CovarMultiSpecTran& spec, bool group) {
  // The answer is read into spec even when it fails the check, so the next round opens with what
  // the user entered.
  for (;;) {
    ui::DialogRequest request;
    request.templateName = group ? covardlg::kGroupTemplate : covardlg::kMatrixTemplate;
    writeCovarMultiDialogValues(spec, request.values);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return false;
    readCovarMultiDialogValues(spec, answer.values);
    if (!group) {
      if (spec.validate(false)) return true;
      continue;
    }
    if (spec.validate(true)) return true;
    showThreadError();
    // The error has been shown; left pending, it would make covarDataForObject refuse the analysis
    // after a corrected answer.
    threadErrorClear();
  }
}

// A word of the statistics list that names no statistic is ignored, as the
// reader leaves it; the user hears which.
void warnOfIgnoredWords(const CovarMultiSpecTran& spec, std::string_view word) {
  // With an error already pending, no notes about ignored words are added.
  if (threadErrorPending()) return;
  for (const std::string& ignored : spec.ignoredWords) noteIgnoredOption(asciiUpperCopy(ignored), word, "statistic");
}

}  // namespace

// Parses, asks, validates and runs, in that order. An empty group, a member that fails the numeric
// check, a cancelled dialog or a refused specification gives null.
viewObject* covarianceAnalysis(series_list& group, const vstring& arguments, std::span<const vstring> options,
                               std::string_view word) {
  if (threadErrorPending() || group.count() == 0) return nullptr;
  if (!group.checkAllNumeric(true, false)) return nullptr;
  CovarMultiSpecTran spec(std::string(arguments.view()), options, sampleTextOf(currentPage()));
  warnOfIgnoredWords(spec, word);
  if (wantsCovarianceDialog(arguments, options) && !covarianceDialog(spec, true)) return nullptr;
  // Needed for a specification that came from the command alone; one from the dialog has passed
  // this check already.
  if (!spec.validate(true)) return nullptr;
  return runAnalysis(spec, group);
}

viewObject* covarianceAnalysis(BaseMatrix& matrix, const vstring& arguments, std::span<const vstring> options,
                               std::string_view word) {
  if (threadErrorPending() || matrix.columns() == 0) return nullptr;
  CovarMultiSpecTran spec(std::string(arguments.view()), options, sampleTextOf(currentPage()));
  warnOfIgnoredWords(spec, word);
  if (wantsCovarianceDialog(arguments, options) && !covarianceDialog(spec, false)) return nullptr;
  if (!spec.validate(true)) return nullptr;
  return runAnalysis(spec, matrix);
}

// Builds options of its own: a sheet, and pairwise samples if the caller gave the letter looked up
// for 'I'. The caller's other options are dropped. As a statistic and options are both present and
// PROMPT is not among them, the dialog does not open.
viewObject* covarianceShortcut(series_list& group, std::span<const vstring> options, bool correlation) {
  std::vector<vstring> added;
  if (!options.empty() && hasLetterOption(optionLetter("covariance_analysis", 'I'), options.data(), static_cast<int32_t>(options.size())))
    added.emplace_back("pairwise");
  added.emplace_back("outfmt=sheet");
  return covarianceAnalysis(group, vstring(correlation ? "CORR" : "COV"), added, correlation ? "COR" : "COV");
}

namespace {

viewObject* covarianceEntry(const ViewEntryCall& call) {
  // Gives the reference below something lasting to bind to when the call has no arguments.
  static const vstring none;
  const vstring& arguments = call.arguments != nullptr ? *call.arguments : none;
  if (auto* group = dynamic_cast<series_list*>(call.object)) {
    // A bare correlations or covariances command on a group takes the shortcut; with arguments, or
    // under another code, the full analysis runs and may ask the user.
    if (arguments.isEmpty() &&
        (call.code == groupcommand::kCorrelations || call.code == groupcommand::kCovariances)) {
      return covarianceShortcut(*group, call.options, call.code == groupcommand::kCorrelations);
    }
    return covarianceAnalysis(*group, arguments, call.options,
                              call.code == groupcommand::kCorrelations ? "COR" : "COV");
  }
  if (auto* matrix = dynamic_cast<BaseMatrix*>(call.object)) return covarianceAnalysis(*matrix, arguments, call.options);
  return nullptr;
}

}  // namespace

std::string covarSampleText() { return sampleTextOf(currentPage()); }

void registerCovarianceEntries() { (void)installViewEntry(ViewEntry::kCovarianceAnalysis, covarianceEntry); }

}  // namespace tamrix
