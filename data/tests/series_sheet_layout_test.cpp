// The series spreadsheet's arithmetic: the wide layouts by frequency, the
// observation each cell shows, the row order of each sort mode, and the
// insertion and deletion of observations, forwards and reversed, with
// counts that reach past the page.

#include "data/views/series_sheet_layout.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "output/table/insert_delete_dialogs.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

TEST(SeriesSheetLayout, WideLayoutsByFrequency) {
  struct Case {
    const char* what;
    int32_t frequency, year, period;
    WideLayout want;
  };
  const Case cases[] = {
      {"annual from 1953: three empty cells", 10, 1953, 1, {5, 3, 0}},
      {"semi-annual from the second half", 11, 2000, 2, {2, 1, 1}},
      {"quarterly from Q3", 12, 2000, 3, {4, 2, 1}},
      {"monthly from April", 13, 2000, 4, {6, 3, 1}},
      {"monthly from July starts a row", 13, 2000, 7, {6, 0, 1}},
      {"seven-day daily", 19, 2000, 5, {7, 0, 1}},
      {"undated", 39, 0, 0, {5, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WideLayout got = wideLayoutFor(c.frequency, c.year, c.period);
    EXPECT_EQ(got.perRow, c.want.perRow);
    EXPECT_EQ(got.offset, c.want.offset);
    EXPECT_EQ(got.firstHeading, c.want.firstHeading);
  }
  // Twelve months from April: 3 + 12 cells fill three rows of six.
  EXPECT_EQ(wideRowCount(12, wideLayoutFor(13, 2000, 4)), 31 + 3);
  EXPECT_EQ(wideRowCount(9, wideLayoutFor(13, 2000, 4)), 31 + 2);
}

TEST(SeriesSheetLayout, LabelColumnWidthAndTitles) {
  struct Case {
    int32_t frequency;
    double labelPixels;
    int32_t want;
  };
  // An average character of 7 pixels: a label of 56 pixels is 8 characters,
  // 10 x 8 + 20 = 100 units.
  const Case cases[] = {{10, 28, 70}, {12, 28, 90}, {13, 56, 100}, {13, 70, 120},
                        {18, 0, 110}, {25, 0, 160}, {36, 0, 180}, {39, 700, 350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    EXPECT_EQ(observationLabelColumnWidth(c.frequency, c.labelPixels, 7, 0), c.want);
  }
  EXPECT_EQ(observationLabelColumnWidth(13, 0, 7, 15), 115);
  EXPECT_EQ(transformedTitle(1, "GDP"), "Differenced GDP");
  EXPECT_EQ(transformedTitle(4, "GDP"), "% Change (Annual Rate) GDP");
  EXPECT_EQ(transformedTitle(0, "GDP"), "GDP");
  EXPECT_EQ(transformedTitle(8, "GDP"), "GDP");
}

TEST(SeriesSheetLayout, CellsShowObservationsThroughTheOrder) {
  std::vector<int32_t> order(12);
  std::iota(order.begin(), order.end(), 0);
  // Monthly from April, wide (7 columns): the first row's cells 1 to 3 are
  // empty, April is in column 4, the second row runs from July to
  // December, the third ends with March in column 3.
  EXPECT_EQ(sheetObservationAt(order, 7, 3, 3, 31), -1);
  EXPECT_EQ(sheetObservationAt(order, 7, 3, 4, 31), 0);
  EXPECT_EQ(sheetObservationAt(order, 7, 3, 1, 32), 3);
  EXPECT_EQ(sheetObservationAt(order, 7, 3, 6, 32), 8);
  EXPECT_EQ(sheetObservationAt(order, 7, 3, 3, 33), 11);
  EXPECT_EQ(sheetObservationAt(order, 7, 3, 4, 33), -1);
  // Narrow and sorted: the row shows the observation of its place in the order.
  const std::vector<int32_t> sorted = {4, 0, 2};
  EXPECT_EQ(sheetObservationAt(sorted, 2, 0, 1, 31), 4);
  EXPECT_EQ(sheetObservationAt(sorted, 2, 0, 1, 33), 2);
  EXPECT_EQ(sheetObservationAt(sorted, 2, 0, 0, 31), -1);
  EXPECT_EQ(sheetObservationAt(sorted, 2, 0, 1, 30), -1);
}

TEST(SeriesSheetLayout, SortModesKeepTiesInObservationOrder) {
  const std::vector<double> values = {3, 1, NA, 3, 2, 1};
  struct Case {
    int32_t mode;
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      {sheetsort::kObservations, {0, 1, 2, 3, 4, 5}},
      {sheetsort::kObservationsReversed, {5, 4, 3, 2, 1, 0}},
      {sheetsort::kValuesAscending, {1, 5, 4, 0, 3, 2}},
      {sheetsort::kValuesDescending, {0, 3, 4, 1, 5, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::vector<int32_t> positions = {0, 1, 2, 3, 4, 5};
    sortObservationIndex(positions, values, c.mode);
    EXPECT_EQ(positions, c.want);
  }
}

std::vector<double> oneToTen() {
  std::vector<double> v(10);
  std::iota(v.begin(), v.end(), 1.0);
  return v;
}

void expectValues(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    if (isNA(want[i])) {
      EXPECT_TRUE(isNA(got[i])) << "place " << i + 1 << " holds " << got[i];
    } else {
      EXPECT_EQ(got[i], want[i]) << "place " << i + 1;
    }
  }
}

TEST(SeriesSheetLayout, InsertAndDeleteObservations) {
  struct Case {
    const char* what;
    int32_t observation, count;
    bool remove, reversed;
    int32_t used;
    std::vector<double> want;
  };
  const Case cases[] = {
      // 2 at observation 5 of 10: values 5 to 8 move to places 7 to 10.
      {"insert 2 at 5", 4, 2, false, false, 2, {1, 2, 3, 4, NA, NA, 5, 6, 7, 8}},
      {"delete 2 at 5", 4, 2, true, false, 2, {1, 2, 3, 4, 7, 8, 9, 10, NA, NA}},
      {"insert 2 at 5, reversed", 4, 2, false, true, 2, {3, 4, 5, NA, NA, 6, 7, 8, 9, 10}},
      {"delete 2 at 5, reversed", 4, 2, true, true, 2, {NA, NA, 1, 2, 3, 6, 7, 8, 9, 10}},
      // Counts past the page are cut to it: nothing before the block is lost.
      {"insert 50 at 9", 8, 50, false, false, 2, {1, 2, 3, 4, 5, 6, 7, 8, NA, NA}},
      {"delete 50 at 9", 8, 50, true, false, 2, {1, 2, 3, 4, 5, 6, 7, 8, NA, NA}},
      {"delete 50 at 2, reversed", 1, 50, true, true, 2, {NA, NA, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"a count of 0", 4, 0, false, false, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"outside the page", 10, 1, true, false, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> v = oneToTen();
    EXPECT_EQ(insertDeleteObservations(v, c.observation, c.count, c.remove, c.reversed), c.used);
    expectValues(v, c.want);
  }
}

class SeriesSheetEdits : public testing::ThreadErrorFixture {
 protected:
  series& named(const char* name) {
    return *dynamic_cast<series*>(book_->findObjectOfType(vstring(name), 0, true));
  }
  testing::CreatedWorkfile book_{"u 10"};
};

TEST_F(SeriesSheetEdits, InsertDeleteOnSeriesAndTheirDependants) {
  ASSERT_EQ(testing::runCommandLine("series x = @obsnum"), 0);
  ASSERT_EQ(testing::runCommandLine("frml y = x * 2"), 0);
  series& x = named("X");
  EXPECT_EQ(insertDeleteSeriesObservations(x, 4, 2, false), 2);
  expectValues(std::vector<double>(x.elementSpan().begin(), x.elementSpan().end()),
               {1, 2, 3, 4, NA, NA, 5, 6, 7, 8});
  EXPECT_TRUE(isNA(named("Y").valueAt(4))) << "the formula follows its source";
  EXPECT_EQ(named("Y").valueAt(6), 10);

  // Sorted by value: refused, nothing moves.
  x.setSortOrder(sheetsort::kValuesDescending);
  EXPECT_EQ(insertDeleteSeriesObservations(x, 0, 1, true), 0);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotSortedById);
  threadErrorClear();
  EXPECT_EQ(x.valueAt(0), 1);
  // In reverse observation order a deletion takes the places ending at the
  // observation and moves the earlier ones later.
  x.setSortOrder(sheetsort::kObservationsReversed);
  EXPECT_EQ(insertDeleteSeriesObservations(x, 3, 2, true), 2);
  expectValues(std::vector<double>(x.elementSpan().begin(), x.elementSpan().end()),
               {NA, NA, 1, 2, NA, NA, 5, 6, 7, 8});

  ASSERT_EQ(testing::runCommandLine("alpha a = @str(@obsnum)"), 0);
  {
    // Through the dialog: the count typed there is the one used.
    testing::ScopedScriptedUi ui;
    x.setSortOrder(sheetsort::kObservations);
    ui::DialogValues typed;
    typed.setText(insdel::kCountEdit, "1");
    ui->expectDialog("SERIES_DELETEOBS", ui::kAnswerOk, typed);
    EXPECT_EQ(insertDeleteSeriesObservationsWithDialog(x, 6, 3, true, "7 and a label longer than thirty-one"), 1);
    EXPECT_EQ(ui->dialogRequests().back().values.text(insdel::kCountEdit), "3");
    EXPECT_EQ(ui->dialogRequests().back().values.text(insdel::kPositionText), "7 and a label longer than thirt");
    EXPECT_EQ(x.valueAt(6), 6);
    ui->expectDialog("SERIES_INSERTOBS", ui::kAnswerCancel);
    EXPECT_EQ(insertDeleteSeriesObservationsWithDialog(x, 0, 1, false, "1"), 0);
    EXPECT_EQ(x.valueAt(6), 6);
  }
  auto& a = dynamic_cast<seriesAlpha&>(named("A"));
  EXPECT_EQ(insertDeleteSeriesObservations(a, 8, 5, true), 2);
  EXPECT_EQ(a.textAt(7), "8");
  EXPECT_EQ(a.textAt(8), "");
  EXPECT_EQ(a.textAt(9), "");
}

}  // namespace
}  // namespace tamrix
