/*
 * Writes the blocks of an estimation output into a table: headings, coefficient rows, and
 * statistics set two to a row. Most writers take the row counter by reference and leave it on the
 * next free row, so blocks stack in the order they are called; the cell writers and
 * writeCoefficientValues take a fixed row, and their caller moves on. Statistics are first
 * gathered into StatisticCell values by shownStatistics or likelihoodStatisticCells and then laid
 * out by writeStatisticPairs. writeEstimateBlocks joins these steps for results with z-statistics.
 */
#include "estimation/equation/estimate_blocks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "estimation/equation/coefficient_results.h"
#include "estimation/equation/eq_estimates.h"
#include "objects/keywords/summary_stat_keys.h"
#include "output/table/table.h"
#include "platform/draw/font_metrics.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

using blockformat::kCentre, blockformat::kFourDecimals, blockformat::kLeft, blockformat::kNineCharacters,
    blockformat::kRight;

// Also the limit of 35 digit widths, as widenFirstColumnFor counts ten units to a digit.
constexpr int32_t kWidestFirstColumn = 350;
// Names are measured as the screen shows them.
constexpr int32_t kScreenPixelsPerInch = 96;

// The statistic and its two-sided probability; a zero standard error has no
// statistic and the probability of a point mass.
void statisticAndProbability(bool normal, double b, double se, double df, double& stat, double& prob) {
  // Both results start as NA, so a missing estimate or standard error leaves them so, and a zero
  // standard error sets only the probability: 1 for an estimate of exactly 0, otherwise 0.
  stat = NA;
  prob = NA;
  if (isNA(b) || isNA(se)) return;
  if (!(se > 0.0)) {
    prob = b == 0.0 ? 1.0 : 0.0;
    return;
  }
  prob = normal ? normalTestProbability(b, se, stat, 0) : studentTTestProbability(b, se, df, stat, 0);
  // Set after the probability call, which also receives stat, so the ratio is what the caller
  // gets: 0.5 with a standard error of 0.25 gives 2.
  stat = b / se;
}

}  // namespace

// The isValidCell call comes first in each cell writer because it grows the table to the cell; its
// result is not used.
void writeCellText(Table& table, int32_t column, int32_t row, std::string_view text, int32_t justification) {
  table.isValidCell(column, row, false);
  table.setText(column, row, vstring(std::string(text).c_str()), static_cast<uint32_t>(justification));
}

void writeCellDefaultText(Table& table, int32_t column, int32_t row, std::string_view text) {
  table.isValidCell(column, row, false);
  table.setTextFrom(column, row, vstring(std::string(text).c_str()));
}

void writeCellNumber(Table& table, int32_t column, int32_t row, double value, double format, int32_t justification) {
  table.isValidCell(column, row, false);
  table.setNumberJustified(column, row, value, format, static_cast<uint32_t>(justification));
}

void writeWrappedRow(Table& table, int32_t& counter, std::string_view text) {
  table.isValidCell(0, counter, false);
  table.appendWrappedText(counter, vstring(std::string(text).c_str()));
  ++counter;
}

void writeSeparatorRow(Table& table, int32_t& counter) {
  table.isValidCell(0, counter, false);  // grows the table to the row
  table.showRow(counter);
  ++counter;
}

// Takes two rows, the title and a separator, and starts in column 1 so that column 0 stays free.
void writeBlockTitle(Table& table, int32_t& counter, std::string_view title) {
  writeCellDefaultText(table, 1, counter, title);
  table.mergeCells(1, 2, 1, counter);
  ++counter;
  writeSeparatorRow(table, counter);
}

void widenFirstColumnFor(Table& table, std::string_view name) {
  if (name.size() < 15) return;
  const draw::FontSpec& font = table.fontObject(kScreenPixelsPerInch, false, -1);
  const double extent = draw::measureTextWidth(font, name);
  const double digit = draw::measureTextWidth(font, "0123456789") / 10.0;
  if (!(digit > 0.0)) return;
  // The extent is rounded up to whole digit widths, ten units each: an extent of 141 with digits
  // of 7 gives floor(140 / 7 + 1) = 21, so 210. The column is only ever widened, so the longest
  // name decides whatever the order of the calls.
  const int32_t width =
      std::min(kWidestFirstColumn, 10 * static_cast<int32_t>(std::floor((extent - 1.0) / digit + 1.0)));
  if (table.columnWidth(0) < width) table.setColumnWidth(0, width);
}

// Column places are counted from both ends: the standard error is in p + 2, the statistic and
// probability in the last two. Five columns with p = 0 use 1, 2, 3 and 4; six with p = 1 use 1, 3,
// 4 and 5, and column 2 gets an empty text. writeCoefficientValues repeats this arithmetic, so it
// needs the same p and table width to line up.
void writeCoefficientHeading(Table& table, int32_t& counter, std::string_view header, bool normal,
                             std::string_view probabilityHeader, int32_t p) {
  const int32_t columns = table.columns();
  const int32_t r = counter;
  writeCellDefaultText(table, 0, r, header);
  writeCellText(table, 1, r, "Coefficient", kRight);
  writeCellText(table, p + 2, r, "Std. Error", kRight);
  writeCellText(table, columns - 2, r, normal ? "z-Statistic" : "t-Statistic", kRight);
  writeCellText(table, columns - 1, r, probabilityHeader, kRight);
  for (int32_t c = 1; c < columns; ++c) {
    if (table.cellIsEmpty(c, r, true)) writeCellText(table, c, r, "", kRight);
  }
  counter = r + 1;
  writeSeparatorRow(table, counter);
}

// A negative variance has no real root and gives NA, which then leaves the statistic and
// probability NA too.
double standardErrorOfVariance(double variance) { return isNA(variance) || variance < 0.0 ? NA : std::sqrt(variance); }

void writeCoefficientValues(Table& table, int32_t row, double value, double standardError, bool normal, double df,
                            int32_t p, int32_t justification) {
  const int32_t columns = table.columns();
  double stat = NA;
  double prob = NA;
  statisticAndProbability(normal, value, standardError, df, stat, prob);
  writeCellNumber(table, 1, row, value, kNineCharacters, justification);
  writeCellNumber(table, p + 2, row, standardError, kNineCharacters, justification);
  writeCellNumber(table, columns - 2, row, stat, kNineCharacters, justification);
  writeCellNumber(table, columns - 1, row, prob, kFourDecimals, justification);
}

// Keeps the order of the list and drops entries that describe() declines. The second-stage sum of
// squares is dropped as well unless the caller asks for it.
std::vector<StatisticCell> shownStatistics(const SummaryStatList& list, bool keepSecondStage) {
  std::vector<StatisticCell> out;
  for (int32_t i = 0; i < list.count(); ++i) {
    const SummaryStat& entry = list.at(i);
    if (entry.slotKey == summarystat::kSecondStageSsr && !keepSecondStage) continue;
    StatisticCell cell;
    if (entry.describe(9, cell.value, cell.format, cell.label)) out.push_back(std::move(cell));
  }
  return out;
}

// The counter moves only after the right half of a row, and once more at the end for an odd count,
// so five statistics take three rows. With p = 1 the right label has column 3; otherwise it has
// column 2, indented by four spaces.
void writeStatisticPairs(Table& table, int32_t& counter, std::span<const StatisticCell> statistics, int32_t p) {
  const int32_t last = table.columns() - 1;
  bool second = false;
  for (const StatisticCell& cell : statistics) {
    if (threadErrorPending()) return;
    if (!second) {
      writeCellText(table, 0, counter, cell.label, kLeft);
      writeCellNumber(table, 1, counter, cell.value, cell.format, kRight);
    } else {
      writeCellText(table, p == 1 ? 3 : 2, counter, p == 1 ? cell.label : "    " + cell.label, kLeft);
      writeCellNumber(table, last, counter, cell.value, cell.format, kRight);
      ++counter;
    }
    second = !second;
  }
  if (second) ++counter;
}

std::vector<StatisticCell> likelihoodStatisticCells(const SummaryStatList& list) {
  // The coefficient count is no part of the catalogue's standard block;
  // here it is shown under a label of its own.
  struct Row {
    int32_t key;
    const char* label;
  };
  static constexpr Row kRows[] = {
      {summarystat::kLogLikelihood, nullptr},
      {summarystat::kAic, nullptr},
      {summarystat::kAverageLogLikelihood, nullptr},
      {summarystat::kSchwarz, nullptr},
      {summarystat::kCoefficientCount, "Number of Coefs."},
      {summarystat::kHannanQuinn, nullptr},
  };
  std::vector<StatisticCell> out;
  // The order of kRows decides the sides once the cells are paired: with all six present, the
  // first, third and fifth stand on the left. One that is absent moves those after it to the other
  // side.
  for (const Row& row : kRows) {
    const int32_t at = list.indexOf(row.key);
    if (at < 0) continue;
    // A copy, so that the display mode set for this block does not change the caller's list.
    SummaryStat entry = list.at(at);
    entry.displayMode = 1;
    StatisticCell cell;
    if (!entry.describe(9, cell.value, cell.format, cell.label)) continue;
    if (row.label != nullptr) cell.label = row.label;
    out.push_back(std::move(cell));
  }
  return out;
}

void writeEstimateBlocks(Table& table, int32_t& counter, const CoefficientResults& results,
                         std::span<const StatisticCell> statistics) {
  if (threadErrorPending()) return;
  writeCoefficientHeading(table, counter, "", true, "Prob.  ", 0);
  for (int32_t i = 0; i < results.count() && !threadErrorPending(); ++i) {
    // There may be fewer names than coefficients; the rest get an empty label rather than a read
    // past the end.
    const std::string name =
        static_cast<size_t>(i) < results.names.size() ? asciiUpperCopy(results.names[static_cast<size_t>(i)]) : "";
    widenFirstColumnFor(table, name);
    writeCellText(table, 0, counter, name, kCentre);
    // The probabilities are normal ones, so no degrees of freedom are needed and NA stands in
    // their place.
    writeCoefficientValues(table, counter, results.values[static_cast<size_t>(i)], results.standardError(i), true,
                           NA, 0, kRight);
    ++counter;
  }
  writeSeparatorRow(table, counter);
  writeStatisticPairs(table, counter, statistics, 0);
  writeSeparatorRow(table, counter);
}

}  // namespace tamrix
