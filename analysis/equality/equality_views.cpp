/*
 * Builds the result tables of the equality tests, either between the members of a group or within
 * one series split by classifiers. Each public function parses the options, settles the sample and
 * hands over to one builder for means, medians or variances. A builder gathers its statistics,
 * allocates a table sized from the number of categories and passes a running row from one block
 * writer to the next. Failures travel as the pending thread error with a null result, so errors
 * are checked between gathering and writing, and again before a table is handed out.
 */
#include "analysis/equality/equality_views.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/equality/category_fills.h"
#include "analysis/equality/classification.h"
#include "analysis/equality/equality_blocks.h"
#include "analysis/equality/equality_options.h"
#include "data/series/series.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "stats/equality/category_moments.h"
#include "tabulation/tabulation_layout.h"
#include "tabulation/tabulation_map.h"

namespace tamrix {
namespace {

// Element i belongs to row i of the page, whatever the sample, so the result can be indexed with
// sample rows. A lag shifts the reading: with lag -1, element 5 takes the value at 4.
std::vector<double> viewSeriesValues(const series& s, int32_t n, int32_t lag = 0) {
  std::vector<double> v(static_cast<size_t>(n), NA);
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = s.valueAt(i + lag);
  return v;
}

// The rows index the page-long columns directly, so they fit only columns read from the same page.
// Without an observation index the list is empty.
std::vector<int32_t> rowsOf(sample& smpl) {
  std::vector<int32_t> rows;
  const int32_t n = smpl.includedCount();
  const int32_t* index = smpl.observationIndex();
  if (index != nullptr) rows.assign(index, index + n);
  return rows;
}

std::string nameOrUntitled(const series& s) {
  const std::string name(s.nameTempString().view());
  return name.empty() ? std::string("Untitled") : name;
}

std::unique_ptr<DenseTable> newTable(int32_t columns, int32_t rows, int32_t width = 110) {
  auto t = std::make_unique<DenseTable>();
  t->constructSized(columns, rows, width, false);
  return t;
}

// The only place where a table leaves its unique_ptr: on success the caller owns it, and with an
// error pending the partly written table is destroyed here.
DenseTable* finish(std::unique_ptr<DenseTable> table) {
  if (threadErrorPending()) return nullptr;
  return table.release();
}

// The title and header lines of the tables between series; the row after
// the separator.
int32_t betweenHeader(Table& t, const char* title, sample& smpl, bool common) {
  t.setTextCharsJustified(0, 0, title, 0);
  int32_t row = 1;
  SampleResultHeader header(smpl, false);
  if (common) {
    writeDateSampleHeader(t, header, row, false);
  } else {
    writeEstimationHeader(t, header, row, false);
  }
  t.clearRowCells(row, 0, 4);
  return row + 1;
}

int32_t byClassHeader(Table& t, const std::string& what, const series& s, const std::string& title,
                      sample& smpl) {
  int32_t row = 0;
  appendWrappedText(t, row, vstring(("Test for Equality of " + what + " of " + nameOrUntitled(s)).c_str()));
  ++row;
  appendWrappedText(t, row, vstring(("Categorized by values of " + title).c_str()));
  ++row;
  SampleResultHeader header(smpl, false);
  writeDateSampleHeader(t, header, row, false);
  t.clearRowCells(row, 0, 4);
  return row + 1;
}

// Both vectors run parallel by member position, and each column covers the whole page rather than
// the sample.
struct GroupData {
  std::vector<std::vector<double>> columns;
  std::vector<std::string> labels;
};

GroupData groupData(series_list& group, int32_t n) {
  GroupData g;
  for (int32_t i = 0; i < group.count(); ++i) {
    // A member that is not a series gets a column of NA instead of being skipped, so columns,
    // labels and categories keep the same numbering; it then adds no values to the stack.
    auto* s = dynamic_cast<series*>(group.memberAt(i));
    g.columns.push_back(s != nullptr ? viewSeriesValues(*s, n, group.memberLag(i))
                                     : std::vector<double>(static_cast<size_t>(n), NA));
    g.labels.emplace_back(group.memberText(i).view());
  }
  return g;
}

// The members' values at the sample's observations stacked one after
// another (NA left out), with a one-dimension map "Variable" whose
// categories are the members.
struct Stacked {
  // The map classifies these values by position, so they must stay in the order in which they were
  // stacked.
  std::vector<double> values;
  TabulationMap map{0};
};

// The counts alone tell the map where each member's run ends. Two members with 3 and 2 usable
// values give five stacked values and sizes {3, 2}: positions 0 to 2 are the first member, 3 and 4
// the second.
Stacked stackMembers(const GroupData& g, const std::vector<int32_t>& rows) {
  Stacked out;
  std::vector<int32_t> sizes;
  for (const auto& column : g.columns) {
    int32_t count = 0;
    for (int32_t r : rows) {
      const double x = column[static_cast<size_t>(r)];
      // Each member drops only its own NAs, so without a common sample the members may differ in
      // count.
      if (isNA(x)) continue;
      out.values.push_back(x);
      ++count;
    }
    sizes.push_back(count);
  }
  // The map can be sized only now, when the total number of kept values is known; it replaces the
  // empty one the struct starts with.
  out.map = TabulationMap(static_cast<int32_t>(out.values.size()));
  if (out.map.addGroupDimension(sizes, false, "Variable")) out.map.dropNACategories();
  return out;
}

DenseTable* meansBetween(series_list& group, sample& smpl, bool common) {
  CategoryMoments m(group.count());
  fillFromGroupMembers(m, group, smpl, {}, kColumnValues);
  // Nothing is allocated or written when the filling failed, so the writers start from complete
  // moments.
  if (threadErrorPending()) return nullptr;
  // The spare 30 rows hold the header and test blocks: three members give 33 rows, and those the
  // writers do not reach are hidden below.
  auto t = newTable(5, group.count() + 30);
  int32_t r = betweenHeader(*t, "Test for Equality of Means Between Series", smpl, common);
  r = writeTestHeader(*t, r);
  r = writeMeanTests(*t, r, m, "Anova F-test", true, true);
  r = writeAnovaTable(*t, r, m);
  r = writeCategoryTable(*t, r, m, "Variable");
  t->hideRowsFrom(r);
  return finish(std::move(t));
}

DenseTable* mediansBetween(series_list& group, sample& smpl, bool common, const GroupData& g,
                           const std::vector<int32_t>& rows) {
  Stacked st = stackMembers(g, rows);
  if (threadErrorPending()) return nullptr;
  // The sample may hold observations while all the members are NA there, so the stacked map is
  // checked separately from the sample count.
  if (st.map.includedCount() == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  auto t = newTable(6, group.count() + 26);
  int32_t r = betweenHeader(*t, "Test for Equality of Medians Between Series", smpl, common);
  r = writeMedianTests(*t, r, st.values, st.map, g.labels, true);
  t->hideRowsFrom(r);
  return finish(std::move(t));
}

DenseTable* variancesBetween(series_list& group, sample& smpl, bool common, const GroupData& g,
                             const std::vector<int32_t>& rows) {
  const int32_t k = group.count();
  // Equal spread shows up as equal means of absolute deviations, so d and md carry the same kind
  // of record as v, measured from each member's mean and median. The ranks record is filled only
  // with two members, though it is always passed on.
  CategoryMoments v(k), d(k), md(k), ranks(1);
  fillFromGroupMembers(v, group, smpl, {}, kColumnValues);
  // Every fill goes through the whole group, so the user gets a chance to stop after each one.
  if (pumpMessagesAndCheckBreak() != 0) return nullptr;
  fillFromGroupMembers(d, group, smpl, {}, kColumnDevFromMean);
  if (pumpMessagesAndCheckBreak() != 0) return nullptr;
  fillFromGroupMembers(md, group, smpl, {}, kColumnDevFromMedian);
  if (pumpMessagesAndCheckBreak() != 0) return nullptr;
  if (k == 2) {
    Stacked st = stackMembers(g, rows);
    accumulateRanks(ranks, st.values, st.map, {}, kSiegelTukeyRanks, nullptr);
  }
  if (threadErrorPending()) return nullptr;
  // Two members need a sixth column, for the Siegel-Tukey ranks.
  auto t = newTable(k == 2 ? 6 : 5, k + 25);
  int32_t r = betweenHeader(*t, "Test for Equality of Variances Between Series", smpl, common);
  (void)writeVarianceTests(*t, r, v, d, md, ranks);
  return finish(std::move(t));
}

TabulationLayout byClassLayout(int32_t stats) {
  TabulationLayout layout;
  layout.listLayout = 1;
  layout.statsPerCell = stats;
  layout.labelOnce = 0;
  return layout;
}

DenseTable* meansByClass(const series& s, const std::vector<double>& x, const TabulationMap& map,
                         const std::string& title, sample& smpl) {
  CategoryMoments m(map.cells());
  accumulateByMap(m, x, map, {});
  if (threadErrorPending()) return nullptr;
  // Four statistics are listed for each category here; the variance table asks for a fifth when
  // there are two categories.
  const TabulationLayout layout = byClassLayout(4);
  // The category list may be narrower than the test and variance-analysis blocks, so the table
  // never has fewer than five columns.
  auto t = newTable(std::max(5, listColumnCount(map, layout)), listRowCount(map, layout) + 30);
  int32_t r = byClassHeader(*t, "Means", s, title, smpl);
  r = writeTestHeader(*t, r);
  r = writeMeanTests(*t, r, m, "Anova F-test", true, true);
  r = writeAnovaTable(*t, r, m);
  r = writeCategoryTableByMap(*t, r, m, map, layout);
  // The closing rule takes a row of its own, which is why hiding starts one row further down.
  t->setRowFlags(r, rowflag::kRule);
  t->hideRowsFrom(r + 1);
  return finish(std::move(t));
}

DenseTable* mediansByClass(const series& s, const std::vector<double>& x, const TabulationMap& map,
                           const std::string& title, sample& smpl) {
  // One label column per classifier comes in addition to the five others, in line with the six
  // columns used between series, where there is a single label column.
  auto t = newTable(map.dimensionCount() + 5, map.cells() + 27);
  int32_t r = byClassHeader(*t, "Medians", s, title, smpl);
  r = writeMedianTests(*t, r, x, map, {}, false);
  t->hideRowsFrom(r);
  return finish(std::move(t));
}

DenseTable* variancesByClass(const series& s, const std::vector<double>& x, const TabulationMap& map,
                             const std::string& title, sample& smpl) {
  const int32_t k = map.cells();
  CategoryMoments v(k), d(k), md(k), ranks(1);
  accumulateByMap(v, x, map, {});
  if (pumpMessagesAndCheckBreak() != 0) return nullptr;
  // The last argument chooses the centre: 1 takes the cell mean and 2, in the next pass, the cell
  // median.
  accumulateByMap(d, absDeviationsFromCellCentre(x, map, 1), map, {});
  if (pumpMessagesAndCheckBreak() != 0) return nullptr;
  accumulateByMap(md, absDeviationsFromCellCentre(x, map, 2), map, {});
  if (pumpMessagesAndCheckBreak() != 0) return nullptr;
  if (k == 2) accumulateRanks(ranks, x, map, {}, kSiegelTukeyRanks, nullptr);
  if (threadErrorPending()) return nullptr;
  const TabulationLayout layout = byClassLayout(k == 2 ? 5 : 4);
  auto t = newTable(std::max(5, listColumnCount(map, layout)), listRowCount(map, layout) + 30);
  int32_t r = byClassHeader(*t, "Variances", s, title, smpl);
  (void)writeVarianceTestsByMap(*t, r, map, layout, v, d, md, ranks);
  return finish(std::move(t));
}

}  // namespace

DenseTable* equalityTestsBetween(series_list& group, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (!group.checkAllNumeric(true, false)) return nullptr;
  EqualityTestOptions o;
  if (!o.parseBetween(options)) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  sample smpl(currentSampleOrRange(*page));
  // Only the "C" option brings the members to common observations; otherwise each keeps what it
  // has in the sample.
  if (o.commonSample != 0) smpl.adjustForLags(group, nullptr, 0);
  if (threadErrorPending()) return nullptr;
  if (smpl.includedCount() <= 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  if (group.count() < 2) {
    threadErrorSet(errorcode::kMoreThanOneSeries);
    return nullptr;
  }
  const bool common = o.commonSample != 0;
  // The means are filled from the group itself, so the page-long columns are read only for the
  // other two tests. The order of these tests also decides which one runs if several flags are
  // set.
  if (o.testMeans != 0) return meansBetween(group, smpl, common);
  const GroupData g = groupData(group, page->obsCount());
  const std::vector<int32_t> rows = rowsOf(smpl);
  if (o.testMedians != 0) return mediansBetween(group, smpl, common, g, rows);
  // Variances are what remains once the other two flags are found off, so testVariances itself is
  // not consulted.
  return variancesBetween(group, smpl, common, g, rows);
}

DenseTable* equalityTestsByClassification(series& s, const vstring& classifiers, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  EqualityTestOptions o;
  if (!o.parseByClassification(std::string(classifiers.view()), options)) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  vstring text(o.classifierText.c_str());
  // Quoted parts of the classifier text keep their case; the rest is upper-cased before the list
  // is built from it.
  text.upperCaseOutsideQuotes();
  series_list group(4);
  (void)group.addSpecList(text, false, true, 1, false, false);
  if (threadErrorPending()) return nullptr;
  const int32_t n = page->obsCount();
  sample smpl(currentSampleOrRange(*page));
  smpl.adjustForMatrixNAs(s);
  // Observations with a missing classifier leave the sample only when NAs are not kept. Both
  // adjustments must come before the map is built, since it takes its observations from this
  // sample.
  if (o.keepNA == 0) smpl.adjustForListNAs(group, 0);
  if (threadErrorPending()) return nullptr;
  if (smpl.includedCount() <= 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  TabulationMap map(smpl, n);
  std::string title;
  // Also fills in the title, which the table header later shows as what the series is categorized
  // by.
  if (!classifyByMembers(map, group, classificationSettingsOf(o), n, title)) return nullptr;
  // The caller may pass fewer options than there are command slots, or more, so the search is held
  // to the smaller of the two.
  const int32_t slots = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  if (!confirmTabulationSize(map, "Categorization", hasOptionWord(options.data(), slots, "NOLIMIT"_option)))
    return nullptr;
  // Read for the whole page, since the map was built for the same n observations and is matched to
  // the values by position.
  const std::vector<double> x = viewSeriesValues(s, n);
  if (o.testMeans != 0) return meansByClass(s, x, map, title, smpl);
  if (o.testMedians != 0) return mediansByClass(s, x, map, title, smpl);
  return variancesByClass(s, x, map, title, smpl);
}

}  // namespace tamrix
