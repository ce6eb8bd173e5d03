/*
 * Builds the table for a cross tabulation of a group: a summary of the categories, chi-square
 * tests and the per-cell statistics. The members are classified into a TabulationMap, whose
 * counts, margins included, form one flat vector; percentages and expected counts are vectors over
 * the same positions. A bit mask names the dimensions to be totalled, which lets the same helpers
 * serve overall, two-way, row and column figures. Rows are written top down through a running row
 * index, into a table sized beforehand from the layout. A group holding a single series is passed
 * to the one-way tabulation.
 */
#include "analysis/tabulate/cross_tabulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "analysis/equality/classification.h"
#include "analysis/filters/filter_support.h"
#include "analysis/tabulate/oneway_tabulation.h"
#include "analysis/tabulate/xtab_options.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "output/table/table_text.h"
#include "output/table/tabulation_table_sink.h"
#include "runtime/missing_value.h"
#include "tabulation/tabulation_layout.h"
#include "tabulation/tabulation_map.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/whole_number.h"
#include "sets/samples/sample_result_header.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

inline constexpr uint32_t kHeading = 32;
// The two flags below and above combined: 32 + 2.
inline constexpr uint32_t kHeadingRight = 34;
inline constexpr uint32_t kRight = 2;

// The digits of a with-margins position, one per dimension (a digit equal
// to the dimension's size is its margin).
std::vector<int32_t> digitsOf(const ObsIndexMap& map, int32_t position) {
  std::vector<int32_t> digits;
  for (int32_t size : map.levels()) {
    // The first dimension varies fastest and each radix is size + 1, to make room for the margin.
    // With sizes 2 and 3, position 7 gives 7 % 3 = 1 and then 2 % 4 = 2, so the digits are {1, 2}.
    digits.push_back(position % (size + 1));
    position /= size + 1;
  }
  return digits;
}

// The inverse of digitsOf and bound to the same radix: sizes 2 and 3 with digits {1, 2} give 1 + 2
// * 3 = 7.
int32_t positionOf(const ObsIndexMap& map, const std::vector<int32_t>& digits) {
  int32_t position = 0;
  int32_t radix = 1;
  for (size_t d = 0; d < digits.size(); ++d) {
    position += digits[d] * radix;
    radix *= map.levels()[d] + 1;
  }
  return position;
}

// The position with the dimensions of the mask at their margins.
int32_t totalledPosition(const ObsIndexMap& map, int32_t position, uint32_t mask) {
  std::vector<int32_t> digits = digitsOf(map, position);
  for (size_t d = 0; d < digits.size(); ++d) {
    // With sizes 2 and 3 and mask 1, position 7 ({1, 2}) becomes {2, 2}, which is position 8: the
    // total over the first dimension in the same category of the second.
    if ((mask & (1u << d)) != 0) digits[d] = map.levels()[d];
  }
  return positionOf(map, digits);
}

// Count times 100 over the total that the mask's margin gives; NA when that
// total is below 1.
std::vector<double> percentOf(const ObsIndexMap& map, const std::vector<int32_t>& counts, uint32_t mask) {
  std::vector<double> out(counts.size(), NA);
  for (size_t p = 0; p < counts.size(); ++p) {
    const int32_t total = counts[static_cast<size_t>(totalledPosition(map, static_cast<int32_t>(p), mask))];
    // The product is taken in floating point, since 100.0 is a double, so large counts do not
    // overflow. A position already at the masked margins is its own total and gets 100.
    if (total >= 1) out[p] = counts[p] * 100.0 / total;
  }
  return out;
}

// Expected counts at every position under independence of the dimensions
// of `independent` within each slice of the others: the slice total T
// times m/T for every such dimension not at its margin.
std::vector<double> expectedOf(const ObsIndexMap& map, const std::vector<int32_t>& counts, uint32_t independent) {
  std::vector<double> out(counts.size(), NA);
  for (size_t p = 0; p < counts.size(); ++p) {
    const std::vector<int32_t> digits = digitsOf(map, static_cast<int32_t>(p));
    const double t = counts[static_cast<size_t>(totalledPosition(map, static_cast<int32_t>(p), independent))];
    // An empty slice keeps NA at its positions, which also avoids dividing by zero below.
    if (t < 1) continue;
    double e = t;
    for (size_t d = 0; d < digits.size(); ++d) {
      // A dimension at its margin adds no factor, so the expected value on a row or column margin
      // equals the observed margin.
      if ((independent & (1u << d)) == 0 || digits[d] == map.levels()[d]) continue;
      const uint32_t others = independent & ~(1u << d);
      // Totalling the other independent dimensions gives the margin m of this one. For a slice
      // total of 20 with margins 8 and 5 the result is 20 * 8/20 * 5/20 = 2.
      e *= counts[static_cast<size_t>(totalledPosition(map, static_cast<int32_t>(p), others))] / t;
    }
    out[p] = e;
  }
  return out;
}

std::string number(double x, const char* format) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, x);
  return buffer;
}

// Moves r past the block: 5 rows for the association part when wanted, 1 for the heading and 4 for
// the statistics, an empty row and the note. Those 4 are counted even without a note, which keeps
// the height predictable for the callers.
void writeTests(Table& t, int32_t& r, const XTabTests& tests, bool association,
                const char* heading = "Test Statistics") {
  if (association) {
    t.setTextCharsJustified(0, r, "Measures of Association", kHeading);
    t.setTextCharsJustified(2, r, "Value", kHeadingRight);
    const char* names[] = {"Phi Coefficient", "Cramer's V", "Contingency Coefficient"};
    const double values[] = {tests.phi(), tests.cramersV(), tests.contingency()};
    for (int32_t i = 0; i < 3; ++i) {
      t.setTextCharsJustified(0, r + 1 + i, names[i], 0);
      t.setNumberJustified(2, r + 1 + i, values[i], -9, kRight);
    }
    r += 5;
  }
  t.setTextCharsJustified(0, r, heading, kHeading);
  t.setTextCharsJustified(2, r, "df", kHeadingRight);
  t.setTextCharsJustified(3, r, "Value", kHeadingRight);
  t.setTextCharsJustified(4, r, "Prob", kHeadingRight);
  ++r;
  const char* names[] = {"Pearson X2", "Likelihood Ratio G2"};
  const double values[] = {tests.pearson, tests.likelihoodRatio};
  for (int32_t i = 0; i < 2; ++i) {
    t.setTextCharsJustified(0, r + i, names[i], 0);
    t.setNumberJustified(2, r + i, tests.df, 11, kRight);
    // Without degrees of freedom the df column still shows its number, while value and probability
    // are NA.
    const bool shown = tests.df >= 1;
    t.setNumberJustified(3, r + i, shown ? values[i] : NA, -9, kRight);
    t.setNumberJustified(4, r + i, shown ? chiSquareCdf(values[i], tests.df, 1) : NA, 9.4, kRight);
  }
  if (tests.df < 1) {
    // These are the empty row and the note row; they are hidden rather than dropped, so the row
    // count stays the same.
    t.setRowFlags(r + 2, rowflag::kHidden);
    t.setRowFlags(r + 3, rowflag::kHidden);
  } else {
    const std::string note = tests.lowExpectedNote();
    if (!note.empty()) {
      int32_t at = r + 3;
      appendWrappedText(t, at, vstring(note.c_str()));
      // One more row is counted when writing the note moved `at`, keeping what follows clear of
      // the text.
      if (at > r + 3) ++r;
    }
  }
  r += 4;
}

// The tests of the first two dimensions within every slice of the others,
// margin slices included, below each two-way table that has room for them.
void writeSliceTests(Table& t, int32_t body, const ObsIndexMap& map, const TabulationLayout& layout,
                     const std::vector<int32_t>& counts, bool statisticsShown) {
  // Needs at least two dimensions, as levels()[1] is read without a check.
  const int32_t dims = map.dimensionCount();
  const int32_t size0 = map.levels()[0];
  const int32_t size1 = map.levels()[1];
  int32_t slices = 1;
  // Each further dimension adds its margin as a slice: sizes 3 and 2 give 4 * 3 = 12 slices.
  for (int32_t d = 2; d < dims; ++d) slices *= map.levels()[static_cast<size_t>(d)] + 1;
  std::vector<int32_t> digits(static_cast<size_t>(dims), 0);
  for (int32_t slice = 0; slice < slices; ++slice) {
    int32_t rest = slice;
    // Splits the slice number into digits as digitsOf does, starting from the third dimension. The
    // first two digits are left for the lambda `at` to set.
    for (int32_t d = 2; d < dims; ++d) {
      const int32_t radix = map.levels()[static_cast<size_t>(d)] + 1;
      digits[static_cast<size_t>(d)] = rest % radix;
      rest /= radix;
    }
    const int32_t end = sliceEndRow(map, layout, slice);
    if (end < 0) continue;
    // Overwrites the first two digits of the shared vector and leaves the slice's own. Passing
    // size0 or size1 as a category reads that margin.
    const auto at = [&](int32_t l0, int32_t l1) {
      digits[0] = l0;
      digits[1] = l1;
      return counts[static_cast<size_t>(positionOf(map, digits))];
    };
    const double total = at(size0, size1);
    std::vector<int32_t> observed;
    std::vector<double> expected;
    for (int32_t l1 = 0; l1 < size1; ++l1) {
      for (int32_t l0 = 0; l0 < size0; ++l0) {
        observed.push_back(at(l0, l1));
        // Row total times column total over the slice total, the same figure that expectedOf gives
        // with mask 3. The cast keeps the product of two large margins out of integer arithmetic.
        expected.push_back(total >= 1 ? at(l0, size1) * static_cast<double>(at(size0, l1)) / total : NA);
      }
    }
    // Only categories that occur in this slice count towards df. A 3 by 4 table with one empty
    // category in the first dimension has 2 * 4 - (1 + 3) - 1 = 3, as a 2 by 4 table would.
    std::vector<int32_t> nonEmpty{0, 0};
    for (int32_t l0 = 0; l0 < size0; ++l0) nonEmpty[0] += at(l0, size1) != 0 ? 1 : 0;
    for (int32_t l1 = 0; l1 < size1; ++l1) nonEmpty[1] += at(size0, l1) != 0 ? 1 : 0;
    XTabTests tests = tableTests(observed, expected, nonEmpty);
    // The additional row corresponds to the one that crossTabulate adds to extraRows when
    // statistics are shown; the two must change together.
    int32_t a = body + end + (statisticsShown ? 1 : 0);
    const int32_t first = a;
    writeTests(t, a, tests, true, "Table Statistics");
    // A table without a positive expected count shows no values either.
    if (tests.positiveCells == 0) {
      // An empty slice has 0 categories in both dimensions, so tableTests computes 0 - (-2) - 1 =
      // 1 for df and writeTests leaves these rows visible. Offsets 8 and 9 are the empty row and
      // the note row after 5 association rows, 1 heading and 2 statistics.
      t.setRowFlags(first + 8, rowflag::kHidden);
      t.setRowFlags(first + 9, rowflag::kHidden);
    }
  }
}

}  // namespace

double XTabTests::phi() const {
  if (total < 1 || df < 1) return NA;
  // A Pearson value of 4 over 100 observations gives sqrt(0.04) = 0.2.
  return std::sqrt(pearson / total);
}

double XTabTests::cramersV() const {
  // Fewer than two categories would make the divisor zero or negative. With a Pearson value of 8,
  // 100 observations and a smallest dimension of 3, the result is sqrt(8 / 200) = 0.2.
  if (smallestCategories < 2 || total < 1 || df < 1) return NA;
  return std::sqrt(pearson / (total * (smallestCategories - 1.0)));
}

double XTabTests::contingency() const {
  const double d = total + pearson;
  // Written as a negated comparison so that a NaN sum is refused too.
  if (!(d > 0) || isNA(pearson) || df < 1) return NA;
  return std::sqrt(pearson / d);
}

std::string XTabTests::lowExpectedNote() const {
  if (lowCells <= 0 || positiveCells <= 0) return std::string();
  // The share is over the cells with a positive expected count, not all cells. 3 of 8 is 37.50%
  // and gives a warning; 3 of 10 is not above 0.3 and gives a note.
  const double share = static_cast<double>(lowCells) / positiveCells;
  return std::string(share > 0.3 ? "WARNING: " : "Note: ") + "Expected value is less than 5 in " +
         number(100.0 * share, "%.2f") + "% of cells (" + std::to_string(lowCells) + " of " +
         std::to_string(positiveCells) + ").";
}

XTabTests tableTests(std::span<const int32_t> observed, std::span<const double> expected,
                     std::span<const int32_t> nonEmptyCategories) {
  XTabTests t;
  double g = 0;
  for (size_t j = 0; j < observed.size(); ++j) {
    const double o = observed[j];
    // An expected list shorter than the observed one is treated as NA for the rest.
    const double e = j < expected.size() ? expected[j] : NA;
    t.total += observed[j];
    // Cells with no positive expected count stay out of the Pearson sum and the cell counts,
    // though their observations are already in the total.
    if (!isNA(e) && e > 0) {
      t.pearson += (o - e) * (o - e) / e;
      ++t.positiveCells;
      if (e < 5) ++t.lowCells;
    }
    // An empty cell adds nothing, the limit of o * log(o / e) as o goes to 0; computing it would
    // take the log of 0.
    if (o > 0) g += o * std::log(o / e);
  }
  t.likelihoodRatio = 2 * g;
  int32_t product = 1;
  int32_t sum = 0;
  // Starts from the number of cells, an upper limit that the categories then lower.
  t.smallestCategories = static_cast<int32_t>(observed.size());
  for (int32_t l : nonEmptyCategories) {
    product *= l;
    sum += l - 1;
    t.smallestCategories = std::min(t.smallestCategories, l);
  }
  // Cells less the free margin parameters less one: 3 by 4 gives 12 - 5 - 1 = 6, and 2 by 2 by 2
  // gives 8 - 3 - 1 = 4. The floor of 0 marks a table without a test.
  t.df = std::max(product - sum - 1, 0);
  return t;
}

// The caller owns the returned table. Null means that there is no result, and a partly written
// table is destroyed by its unique_ptr on those paths.
DenseTable* crossTabulate(series_list& group, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (group.count() == 1) {
    // A lone member that is not a series falls through and is classified like a larger group.
    auto* only = dynamic_cast<series*>(group.memberAt(0));
    if (only != nullptr) return tabulateOneWay(*only, options);
  }
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  XTabOptions o;
  if (!o.prepareCross(options)) return nullptr;
  const int32_t n = page->obsCount();
  std::unique_ptr<sample> smpl = currentSampleCopy();
  if (smpl == nullptr) return nullptr;
  ClassificationSettings settings;
  settings.distinctCheck = o.distinctCheck;
  // The limits validate checked, as the one-way tabulation takes them.
  settings.maxDistinct = truncatedInt32(o.maxDistinctValues());
  settings.avgCheck = o.averageCheck;
  settings.minAverage = o.minAverageCount();
  settings.binCount = truncatedInt32(o.binCount());
  settings.dropNACategories = !o.keepNA;
  TabulationMap map(*smpl, n);
  std::string title;
  if (!classifyByMembers(map, group, settings, n, title)) return nullptr;
  const int32_t statistics = o.statisticCount();
  // With neither tests nor statistics the work ends at the summary, so the size needs no
  // confirmation.
  if ((o.tests || statistics > 0) && !confirmTabulationSize(map, "Tabulation", false)) return nullptr;

  TabulationLayout layout;
  layout.listLayout = o.listLayout ? 1 : 0;
  layout.statsPerCell = statistics;
  layout.marginLabel = "Total";
  layout.gapRows = o.tests ? 4 : 2;
  layout.withMargins = o.tableMargins ? 1 : 0;
  layout.rowTotals = o.rowMargins ? 1 : 0;
  layout.columnTotals = o.columnMargins ? 1 : 0;
  layout.listMargins = o.subMargins ? 1 : 0;
  layout.labelOnce = o.sparseLabels ? 1 : 0;
  const int32_t dims = map.dimensionCount();
  // Rows below every two-way table for its own statistics.
  if (o.tests && dims > 2) layout.extraRows = 9 + (statistics > 0 ? 1 : 0);
  // The layout has to be complete by now, as these two counts size the table.
  const int32_t layoutRows = resultRowCount(map, layout);
  const int32_t layoutColumns = resultColumnCount(map, layout);

  auto table = std::make_unique<DenseTable>();
  // The row allowance is 25 for two members against 20 otherwise: the difference is the 5-row
  // association block, which the overall tests write only for two members. `dims` covers the
  // summary's row per variable.
  table->constructSized(std::max(layoutColumns, statistics == 0 ? 3 : 4),
                        layoutRows + dims + (group.count() == 2 ? 25 : 20), 90, false);
  table->setColumnWidth(0, 130);
  TableTabulationSink sink(*table);
  int32_t r = 0;
  appendWrappedText(*table, r, vstring(("Tabulation of " + title).c_str()));
  ++r;
  SampleResultHeader header(*smpl, false);
  if (o.keepNA) {
    writeEstimationHeader(*table, header, r, false);
  } else {
    writeDateSampleHeader(*table, header, r, false);
  }
  table->setRowFlags(r, rowflag::kRule);
  ++r;
  table->setTextCharsJustified(0, r++, "Tabulation Summary", 0);
  table->setRowFlags(r++, rowflag::kRule);
  table->setTextCharsJustified(0, r, "Variable", kHeading);
  table->setTextCharsJustified(2, r, "Categories", kHeadingRight);
  ++r;
  for (int32_t d = 0; d < dims; ++d) {
    table->setTextCharsJustified(0, r, map.dimensionName(d).c_str(), 0);
    table->setNumberJustified(2, r, map.levels()[static_cast<size_t>(d)], 12, kRight);
    ++r;
  }
  table->setTextCharsJustified(0, r, "Product of Categories", 0);
  table->setNumberJustified(2, r, map.cells(), 12, kRight);
  ++r;
  if (statistics == 0) {
    table->setRowFlags(r, rowflag::kRule);
    // The table was sized for the full layout, so the unused rows are hidden.
    table->hideRowsFrom(r + 1);
    return threadErrorPending() ? nullptr : table.release();
  }

  std::vector<int32_t> counts(static_cast<size_t>(map.marginCells()), 0);
  map.countsWithMargins(counts);
  // One bit per dimension: three dimensions give 7.
  const uint32_t all = (1u << dims) - 1;
  const std::vector<double> overallExpected = expectedOf(map, counts, all);
  if (o.tests) {
    ++r;
    std::vector<int32_t> observed;
    std::vector<double> expected;
    // Inner cells only. The margin positions repeat the same observations and would inflate the
    // sums.
    for (int32_t cell = 0; cell < map.cells(); ++cell) {
      const auto p = static_cast<size_t>(map.withMarginsIndex(cell));
      observed.push_back(counts[p]);
      expected.push_back(overallExpected[p]);
    }
    // The overall test takes the full number of categories of each dimension, where the slice
    // tests take only the non-empty ones.
    std::vector<int32_t> nonEmpty(map.levels().begin(), map.levels().end());
    writeTests(*table, r, tableTests(observed, expected, nonEmpty), group.count() == 2);
  }
  table->setRowFlags(r, rowflag::kRule);
  ++r;
  if (dims > 2) ++r;
  if (o.expected || o.tableExpected) ++r;
  writeHeadings(sink, r, map, layout);
  int32_t k = 0;
  // k is the statistic's place within a cell and moves on only for those written, so the order of
  // the calls below is the printed order.
  const auto write = [&](bool on, const std::vector<double>& values, double format, const char* heading) {
    if (!on) return;
    writeValuesWithMargins(sink, r, map, layout, values, k++, format, heading);
  };
  const std::vector<double> countValues(counts.begin(), counts.end());
  const bool tableLayout = usesTableLayout(map, layout);
  write(o.count, countValues, 9, "Count");
  write(o.expected, overallExpected, 9.2, tableLayout ? "Overall Expect." : "Expect.");
  // The checks stand outside the lambda here because its arguments would otherwise be computed
  // even when the statistic is off. Mask 3 totals the first two dimensions, and `& all` drops bits
  // of dimensions that do not exist.
  if (o.tableExpected) write(true, expectedOf(map, counts, 0x3u & all), 9.2, "Table Expect.");
  if (o.overallPercent) write(true, percentOf(map, counts, all), 9.2, "% Total");
  if (o.tablePercent) write(true, percentOf(map, counts, 0x3u & all), 9.2, "% Table");
  // A row percentage totals the second dimension (mask 2) and a column percentage the first (mask
  // 1). With one dimension the row mask becomes 0, so each non-zero count is its own total and
  // shows 100.
  if (o.rowPercent) write(true, percentOf(map, counts, 0x2u & all), 9.2, "% Row");
  if (o.columnPercent) write(true, percentOf(map, counts, 0x1u & all), 9.2, "% Col");
  if (o.tests && dims > 2 && tableLayout) writeSliceTests(*table, r, map, layout, counts, statistics > 0);
  if (tableLayout && dims > 2) r += 2;
  const int32_t rule = tableLayout ? r + layoutRows - 1 : r + layoutRows;
  table->setRowFlags(rule, rowflag::kRule);
  // Hides what is left of the row allowance below the closing rule.
  table->hideRowsFrom(rule + 1);
  if (threadErrorPending()) return nullptr;
  return table.release();
}

namespace {

viewObject* crossTabEntry(const ViewEntryCall& call) {
  auto* g = dynamic_cast<series_list*>(call.object);
  // An object that is not a group gives null here without an error being set.
  if (g == nullptr) return nullptr;
  return crossTabulate(*g, call.options);
}

}  // namespace

// crossTabEntry is local to this source, so installing it here is what makes it available to other
// code.
void registerCrossTabulationEntry() { (void)installViewEntry(ViewEntry::kCrossTabulation, crossTabEntry); }

}  // namespace tamrix
