/*
 * Builds the one-way frequency table of a series. tabulateOneWay reads the options, narrows a copy
 * of the current sample, classifies the series into a TabulationMap, and writes counts, percents
 * and their cumulative forms through a sink into a DenseTable. A single row cursor runs through
 * the whole build, so the blocks must be written in page order. The counts with their total last
 * feed both the percents and the two cumulative helpers. Failures return null, and the view entry
 * at the end passes a series and its options on to this build.
 */
#include "analysis/tabulate/oneway_tabulation.h"

#include <algorithm>
#include <memory>
#include <string>

#include "analysis/equality/classification.h"
#include "analysis/filters/filter_support.h"
#include "analysis/tabulate/xtab_options.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/whole_number.h"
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
#include "sets/samples/sample_result_header.h"

namespace tamrix {
namespace {

inline constexpr uint32_t kRightJustified = 2;
inline constexpr uint16_t kCellBorderAbove = 16;

// The limits are evaluated from the option texts here and cut to whole numbers, except the minimum
// average, which may be fractional. Dropping NA categories is the opposite of keepNA.
ClassificationSettings settingsOf(const XTabOptions& o) {
  ClassificationSettings s;
  s.distinctCheck = o.distinctCheck;
  s.maxDistinct = truncatedInt32(o.maxDistinctValues());
  s.avgCheck = o.averageCheck;
  s.minAverage = o.minAverageCount();
  s.binCount = truncatedInt32(o.binCount());
  s.dropNACategories = !o.keepNA;
  return s;
}

}  // namespace

// The loop stops before the last entry because that is already the total; adding it in would
// double it. Counts 3, 5, 2 with total 10 give 3, 8, 10, 10.
std::vector<double> cumulativeCounts(std::span<const int32_t> countsWithTotal) {
  std::vector<double> out(countsWithTotal.size(), 0.0);
  if (out.empty()) return out;
  double running = 0;
  for (size_t i = 0; i + 1 < out.size(); ++i) out[i] = running += countsWithTotal[i];
  out.back() = countsWithTotal.back();
  return out;
}

// The negated comparison also sends a NaN total to the NA result, so there is no division by zero.
// Cumulative counts 3, 8, 10, 10 become 30, 80, 100, 100.
std::vector<double> cumulativePercents(std::span<const double> cumulative) {
  std::vector<double> out(cumulative.size(), NA);
  if (cumulative.empty() || !(cumulative.back() > 0)) return out;
  for (size_t i = 0; i < out.size(); ++i) out[i] = cumulative[i] * 100 / cumulative.back();
  return out;
}

DenseTable* tabulateOneWay(series& s, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  XTabOptions o;
  if (!o.prepareOneWay(options)) return nullptr;
  // Cumulative doubles the chosen columns instead of adding one: count and percent give 2, or 4
  // with cumulative. With neither chosen the result is 0, whatever cumulative says.
  const int32_t statistics = (static_cast<int32_t>(o.count) + static_cast<int32_t>(o.tablePercent)) *
                             (o.cumulative ? 2 : 1);

  const int32_t n = page->obsCount();
  std::unique_ptr<sample> smpl = currentSampleCopy();
  if (smpl == nullptr) return nullptr;
  // This must come before the included count is tested, so that a series left with no usable
  // observation ends in the error instead of an empty table.
  if (!o.keepNA) smpl->adjustForMatrixNAs(s);
  if (threadErrorPending()) return nullptr;
  if (smpl->includedCount() <= 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  // The classifier works on a list, so the series goes in as its one member; the map then has a
  // single dimension, read below as levels()[0].
  series_list members(1);
  (void)members.addMember(&s, 0, false, -1, false, nullptr);
  TabulationMap map(*smpl, n);
  std::string title;
  if (!classifyByMembers(map, members, settingsOf(o), n, title)) return nullptr;
  if ((o.tests || statistics != 0) && !confirmTabulationSize(map, "Tabulation", false)) return nullptr;

  TabulationLayout layout;
  layout.listLayout = 1;
  layout.statsPerCell = statistics;
  layout.marginLabel = "Total";
  layout.listMargins = o.subMargins ? 1 : 0;
  layout.labelOnce = o.sparseLabels ? 1 : 0;
  const int32_t layoutRows = listRowCount(map, layout);
  const int32_t layoutColumns = listColumnCount(map, layout);

  auto table = std::make_unique<DenseTable>();
  // The 12 rows beyond the layout hold the title, sample header and rules; what stays unused is
  // hidden at the end.
  table->constructSized(std::max(3, layoutColumns), layoutRows + 12, 90, false);
  table->setColumnWidth(0, 130);
  TableTabulationSink sink(*table);
  int32_t r = 0;
  const std::string name(s.nameTempString().view());
  appendWrappedText(*table, r, vstring(("Tabulation of " + (name.empty() ? std::string("Untitled") : name)).c_str()));
  ++r;
  SampleResultHeader header(*smpl, false);
  if (o.keepNA) {
    writeEstimationHeader(*table, header, r, false);
  } else {
    writeDateSampleHeader(*table, header, r, false);
  }
  const std::string categories = "Number of categories: " + std::to_string(map.levels()[0]);
  table->setTextCharsJustified(0, r, categories.c_str(), 0);
  table->setRowFlags(r + 1, rowflag::kRule);
  r += 2;
  // Without statistics the table ends after the category count.
  if (statistics == 0) {
    table->hideRowsFrom(r);
    return threadErrorPending() ? nullptr : table.release();
  }
  // Leaves a free row above the headings for the word "Cumulative", which is written at r - 1.
  if (o.cumulative) ++r;
  writeListHeadings(sink, r, map, layout);
  sink.setText(0, r, "Value", 4);

  std::vector<int32_t> counts(static_cast<size_t>(map.marginCells()), 0);
  map.countsWithMargins(counts);
  const double total = map.includedCount();
  std::vector<double> percents(counts.size(), NA);
  if (total > 0) {
    for (size_t i = 0; i < counts.size(); ++i) percents[i] = counts[i] * 100.0 / total;
  }
  const auto write = [&](int32_t k, std::span<const double> values, double format, const char* heading) {
    writeValuesWithMargins(sink, r, map, layout, values, k, format, heading);
  };
  int32_t k = 0;
  const std::vector<double> countValues(counts.begin(), counts.end());
  if (o.count) write(k++, countValues, 9, "Count");
  if (o.tablePercent) write(k++, percents, 9.2, "Percent");
  if (o.cumulative) {
    const std::vector<double> cumulative = cumulativeCounts(counts);
    if (o.count) {
      // Column 0 holds the category, so slot k stands in column k + 1. The word must be placed
      // before write advances k: with all four statistics it lands in columns 3 and 4.
      table->setTextCharsJustified(k + 1, r - 1, "Cumulative", kRightJustified);
      write(k++, cumulative, 9, "Count");
    }
    if (o.tablePercent) {
      table->setTextCharsJustified(k + 1, r - 1, "Cumulative", kRightJustified);
      write(k++, cumulativePercents(cumulative), 9.2, "Percent");
    }
  }
  r += layoutRows;
  // The loop includes the label column, hence <= statistics. The OR keeps the format bits each
  // cell already has.
  if (o.subMargins) {
    for (int32_t c = 0; c <= statistics; ++c) {
      sink.setFormatWord(c, r - 2, sink.formatWord(c, r - 2) | kCellBorderAbove);
    }
  }
  table->setRowFlags(r, rowflag::kRule);
  table->hideRowsFrom(r + 1);
  // On a late error the unique_ptr frees the table; otherwise ownership passes to the caller.
  if (threadErrorPending()) return nullptr;
  return table.release();
}

namespace {

viewObject* oneWayEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  return tabulateOneWay(*s, call.options);
}

}  // namespace

void registerOneWayTabulationEntry() { (void)installViewEntry(ViewEntry::kOneWayTabulation, oneWayEntry); }

}  // namespace tamrix
