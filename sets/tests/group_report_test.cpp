/*
 * Builds small monthly, quarterly and annual workfiles, makes reports from groups of series and
 * checks the numbers, labels and formats in the cells. Each report test first creates series on
 * the workfile, then a group that names them, then a GroupReport over that group. Row settings are
 * kept in the group's GroupReportSpec, so they are made before the report is built. One test sends
 * these settings through a file and back, and others fill them from dialog values and scripted
 * answers. Expected numbers are calculated from the same input values.
 */
#include "sets/lists/group_report_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "output/table/dense_sheet.h"
#include "output/text/text_object.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "sets/lists/group_report_dialogs.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

using groupreport::kAnnualRatePercentChange;
using groupreport::kAutomaticFormat;
using groupreport::kAverageThenTransform;
using groupreport::kDifference;
using groupreport::kFirstPeriod;
using groupreport::kLastPeriod;
using groupreport::kLevel;
using groupreport::kNoColumns;
using groupreport::kNoRow;
using groupreport::kPercentChange;
using groupreport::kSecondRow;
using groupreport::kSumThenTransform;
using groupreport::kTableDefaultConversion;
using groupreport::kTableDefaultTransform;
using groupreport::kTransformBits;
using groupreport::kTransformThenAverage;
using groupreport::kYearPercentChange;

// Observations beyond the given values become NA, so an empty vector gives a series with no data
// at all. EXPECT is used because ASSERT cannot stand in a function that returns a value.
series* makeSeries(const char* name, const std::vector<double>& values) {
  series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  EXPECT_NE(s, nullptr);
  for (int32_t t = 0; t < s->obsCount(); ++t)
    s->elements()[t] = t < static_cast<int32_t>(values.size()) ? values[t] : NA;
  return s;
}

// The error check sits here so that a misspelt series name fails at the group and not later in a
// report.
std::unique_ptr<series_list> groupOf(const char* text) {
  auto g = std::make_unique<series_list>(4);
  (void)g->addSpecList(vstring(text), false, false, 0, false, false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  return g;
}

// The column comes before the row. A cell without text and a cell with empty text both give an
// empty string, so a comparison with "" cannot tell them apart.
std::string cellText(GroupReport& t, int32_t c, int32_t r) {
  const vstring* text = t.textCellText(c, r, false);
  return text != nullptr ? std::string(text->view()) : std::string();
}

class MonthlyReport : public testing::ThreadErrorFixture {
 protected:
  // Two years of months, 24 observations, which is why the test below fills 24 values.
  testing::CreatedWorkfile page_{"m 1990 1991"};
};

// x(t) = (t + 1)^2 by month; a quarter starting at month m covers m..m+2.
TEST_F(MonthlyReport, QuarterlyColumnsConvertBeforeOrAfterTheChange) {
  std::vector<double> x;
  for (int32_t t = 0; t < 24; ++t) x.push_back((t + 1.0) * (t + 1.0));
  makeSeries("Z", x);
  auto g = groupOf("Z");
  GroupReport report(*g);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The means are 14/3 and 77/3. Changing after averaging compares these two, and 77/14 - 1 gives
  // 450 percent. The arguments 3, 4, 3 pick the column that starts at observation 3, with four
  // columns a year and three months in each.
  const double quarterMean[] = {(1 + 4 + 9) / 3.0, (16 + 25 + 36) / 3.0};
  const double averageThenChange = (quarterMean[1] / quarterMean[0] - 1) * 100;
  EXPECT_NEAR(report.cellValue(0, 3, 4, 3, kAverageThenTransform | kPercentChange), averageThenChange, 1e-9);
  // Each month against the month a quarter earlier, then averaged.
  const double changeThenAverage = ((16.0 / 1 - 1) + (25.0 / 4 - 1) + (36.0 / 9 - 1)) / 3 * 100;
  // The three monthly changes are 15, 5.25 and 3, whose mean of 7.75 gives 775 percent. The
  // distance from 450 shows that the order of averaging and changing is really respected.
  EXPECT_NEAR(report.cellValue(0, 3, 4, 3, kTransformThenAverage | kPercentChange), changeThenAverage, 1e-9);
  // The first quarter has nothing before it.
  EXPECT_TRUE(isNA(report.cellValue(0, 0, 4, 3, kAverageThenTransform | kPercentChange)));
  // Sums, and the first and last month of the quarter.
  EXPECT_DOUBLE_EQ(report.cellValue(0, 3, 4, 3, kSumThenTransform | kLevel), 16 + 25 + 36);
  // The second quarter holds 16, 25 and 36, so the sum is 77 and the first and last months are 16
  // and 36. The means differ by 21.
  EXPECT_DOUBLE_EQ(report.cellValue(0, 3, 4, 3, kFirstPeriod | kLevel), 16);
  EXPECT_DOUBLE_EQ(report.cellValue(0, 3, 4, 3, kLastPeriod | kLevel), 36);
  EXPECT_DOUBLE_EQ(report.cellValue(0, 3, 4, 3, kAverageThenTransform | kDifference), quarterMean[1] - quarterMean[0]);
}

class QuarterlyReport : public testing::ThreadErrorFixture {
 protected:
  testing::CreatedWorkfile page_{"q 1990 1992"};
};

TEST_F(QuarterlyReport, AnnualRatesCompoundInQuarterlyColumnsOnly) {
  std::vector<double> x;
  for (int32_t t = 0; t < 12; ++t) x.push_back(100 + 3.0 * t);
  makeSeries("X", x);
  auto g = groupOf("X");
  GroupReport report(*g);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const uint32_t rate = kAverageThenTransform | kAnnualRatePercentChange;
  // x[5] is 115 and x[4] is 112, a rise of about 2.68 percent in one quarter, which compounds over
  // four quarters to about 11.15 percent.
  EXPECT_NEAR(report.cellValue(0, 5, 4, 1, rate), (std::pow(x[5] / x[4], 4) - 1) * 100, 1e-9);
  const double year0 = (x[0] + x[1] + x[2] + x[3]) / 4;
  const double year1 = (x[4] + x[5] + x[6] + x[7]) / 4;
  // The yearly means are 104.5 and 116.5. A step between annual columns already spans a year, so
  // there is nothing to compound and the annual rate equals the plain change of about 11.48
  // percent.
  EXPECT_NEAR(report.cellValue(0, 4, 1, 4, rate), (year1 / year0 - 1) * 100, 1e-9);
  EXPECT_NEAR(report.cellValue(0, 4, 1, 4, kAverageThenTransform | kPercentChange), (year1 / year0 - 1) * 100, 1e-9);
  // The change over a year compares the same quarter of both years, x[5] with x[1], which is 115
  // against 103.
  EXPECT_NEAR(report.cellValue(0, 5, 4, 1, kAverageThenTransform | kYearPercentChange), (x[5] / x[1] - 1) * 100, 1e-9);
}

// Typing into a level cell at the data's frequency stores the number; the
// annual average takes no typing.
TEST_F(QuarterlyReport, LevelCellsAtTheDataFrequencyTakeTypedNumbers) {
  // All values start at 1, so any element touched by the typing below stands out.
  series* x = makeSeries("X", std::vector<double>(12, 1.0));
  auto g = groupOf("X");
  GroupReport report(*g);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Block 0 (1990): row 1 the year, row 2 X; columns Q1..Q4, a gap, Year.
  ASSERT_EQ(cellText(report, 0, 2), "X");
  // Column 0 holds the label and column 1 the first quarter, so column 2 writes to element 1.
  report.setTextChars(2, 2, "42");
  EXPECT_DOUBLE_EQ(x->elements()[1], 42);
  // Column 6 is the yearly average after the gap in column 5. The loop goes through all the other
  // quarters to show that the typed 7 was neither stored nor spread over the year.
  report.setTextChars(6, 2, "7");
  for (int32_t t = 0; t < 12; ++t) {
    if (t != 1) {
      EXPECT_DOUBLE_EQ(x->elements()[t], 1) << t;
    }
  }
}

TEST_F(QuarterlyReport, ResultGroupsLabelTheirRows) {
  makeSeries("X", std::vector<double>(12, 1.0));
  auto g = groupOf("X");
  g->setMemberRowLabel(vstring("Output"), 0, 0);
  g->setMemberHeader(vstring("Real"), 0);
  g->setReportTitleText(vstring("Forecasts"));
  // The group has a single member, so position 5 names none and the call must leave the report as
  // it is.
  g->setMemberRowLabel(vstring("ignored"), 5, 0);
  GroupReport report(*g);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Block 0: the year, the header, the row.
  EXPECT_EQ(cellText(report, 0, 2), "Real");
  EXPECT_EQ(cellText(report, 0, 3), "Output");
  // The header takes a row of its own without values and moves the member's row down from 2 to 3.
  EXPECT_EQ(cellText(report, 1, 2), "");
  EXPECT_EQ(testing::str(report.title()), "Forecasts");
}

TEST_F(QuarterlyReport, MemberRowsTravelWithTheGroupsRecord) {
  registerTableRecordReaders();
  registerTextRecordReader();
  makeSeries("X", std::vector<double>(12, 1.0));
  makeSeries("Y", std::vector<double>(12, 2.0));
  auto g = groupOf("X Y");
  g->setMemberRowLabel(vstring("Output"), 1, 0);
  // An empty header differs from no header: it still takes up a row, and the record has to keep
  // the two apart.
  g->setMemberHeader(vstring(""), 1);
  GroupReportSpec& spec = groupReportSpecOf(*g);
  spec.naLabel = "n/a";
  MemberDisplaySpec& y = spec.members["Y"];
  // Only the second row of Y is changed, so that a mix-up of the two rows on reading would show. A
  // negative format counts characters, so -6 is a width of six.
  y.flags[1] = kSecondRow | kPercentChange | kLastPeriod;
  y.format[1] = -6;

  workIOFile file;
  ASSERT_TRUE(file.create(testing::testRunDirectory() / "group_with_report.bin"));
  ObjRef ref;
  // Writing fills in ref, which is then the only way to find the record in the same file.
  g->write(file, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  diskBuffer record(file);
  record.openRecord(ref);
  // readRecord returns a raw pointer, and the unique_ptr takes over its ownership.
  std::unique_ptr<series_list> back(series_list::readRecord(record));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->count(), 2);
  const GroupReportSpec& read = groupReportSpecOf(*back);
  EXPECT_EQ(read.naLabel, "n/a");
  EXPECT_EQ(read.members.count("X"), 0u) << "X keeps the table's rows";
  ASSERT_EQ(read.members.count("Y"), 1u);
  const MemberDisplaySpec& rows = read.members.at("Y");
  EXPECT_EQ(rows.label[0], std::optional<std::string>("Output"));
  // The second row was never given a label, and that must come back as no label instead of an
  // empty one.
  EXPECT_EQ(rows.label[1], std::nullopt);
  EXPECT_EQ(rows.header, std::optional<std::string>("")) << "a blank header row stays";
  EXPECT_EQ(rows.flags[1], y.flags[1]);
  EXPECT_EQ(rows.format[1], -6);
  EXPECT_EQ(rows.flags[0], y.flags[0]);
}

class AnnualReport : public testing::ThreadErrorFixture {
 protected:
  // Four years of annual data, one observation for each value listed in the test.
  testing::CreatedWorkfile page_{"a 1990 1993"};
};

TEST_F(AnnualReport, AutomaticFormatsFollowTheRangeOfEachRow) {
  // The range of the whole row picks the decimals, not the single cell. SA stays below a thousand
  // and gets one, so 100 is shown as 100.0. SB is in the millions and gets none. SC stays below
  // one and gets three, so its smallest value appears as 0.000. A row without data shows the NA
  // text, trailing blank included.
  makeSeries("SA", {12.5, 100, 980.25, 40});
  makeSeries("SB", {1500000, 1700000, 2000000, 1600000});
  makeSeries("SC", {0.00012, 0.5, 0.25, 0.125});
  makeSeries("NONE", {});
  auto g = groupOf("SA SB SC NONE");
  GroupReport report(*g);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Five years a row on an annual page: one block, a row per member.
  struct Case {
    int32_t row;
    const char* first;
    const char* second;
  } cases[] = {{1, "12.5", "100.0"}, {2, "1500000", "1700000"}, {3, "0.000", "0.500"}, {4, "-- ", "-- "}};
  // Columns 1 and 2 are the first two years, 1990 and 1991, because column 0 holds the labels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(cellText(report, 1, c.row), c.first);
    EXPECT_EQ(cellText(report, 2, c.row), c.second);
  }
  EXPECT_EQ(cellText(report, 1, 0), "1990");
}

// The dialogs' record: formats out of range become automatic, the table
// dialog's combo positions are one lower than the stored ones, and the
// positions map back to the bits.
TEST(GroupReportDialogs, RecordRulesOfBothDialogs) {
  // Both rows start with a value just outside its range: 13 decimals where 12 is still accepted,
  // and 0 characters. The second row's conversion is left alone and is stored as the table's
  // default.
  GroupReportDialogRecord entry;
  entry.formatChoice[0] = GroupReportDialogRecord::kFixedDecimal;
  entry.decimals[0] = "13";
  entry.formatChoice[1] = GroupReportDialogRecord::kFixedChars;
  entry.characters[1] = "0";
  entry.lists.row1Transform = 4;
  entry.lists.row1Conversion = 2;
  entry.lists.row2Transform = 7;
  uint32_t flags[2] = {0, 0};
  int32_t format[2] = {0, 0};
  entry.storeRows(flags, format);
  EXPECT_EQ(format[0], kAutomaticFormat);
  EXPECT_EQ(format[1], kAutomaticFormat);
  EXPECT_EQ(flags[0], kPercentChange | kTransformThenAverage);
  EXPECT_EQ(flags[1], kNoRow | kTableDefaultConversion);
  // The same record is stored again with values in range. Decimals are stored as a positive number
  // and characters as a negative one, so 12 and -15 tell the two kinds apart.
  entry.decimals[0] = "12";
  entry.characters[1] = "15";
  entry.storeRows(flags, format);
  EXPECT_EQ(format[0], 12);
  EXPECT_EQ(format[1], -15);
  // Loading gives back the positions.
  GroupReportDialogRecord back;
  // Loading starts from a fresh record, so the positions checked here can only come from the
  // stored bits.
  back.loadRows(flags, format);
  EXPECT_EQ(back.lists.row1Transform, 4);
  EXPECT_EQ(back.lists.row1Conversion, 2);
  EXPECT_EQ(back.lists.row2Transform, 7);
  EXPECT_EQ(back.characters[1], "15");

  std::unique_ptr<GroupReportSpec> spec = GroupReportSpec::withDefaults(4);
  GroupReportDialogRecord table;
  table.loadTable(*spec);
  ui::DialogValues shown;
  table.toValues(shown);
  // Level (stored 1) shows first; average then transform likewise.
  EXPECT_EQ(shown.number(GroupReportDialogState::kRow1Transform), 0);
  EXPECT_EQ(shown.number(GroupReportDialogState::kRow1Conversion), 0);
  // Starting from a copy of what was shown leaves the untouched controls in their positions, as a
  // user would who changes only a few.
  ui::DialogValues chosen = shown;
  // Position 3 here is stored as 4, the same transform that the entry dialog offers at position 4.
  chosen.setNumber(GroupReportDialogState::kRow1Transform, 3);  // "1 Period % Change"
  chosen.setNumber(GroupReportDialogState::kSecondColumns, 4);  // "None"
  chosen.setText(1660, "0");
  EXPECT_EQ(table.fromValues(chosen), 0);
  table.storeTable(*spec);
  EXPECT_EQ(static_cast<uint32_t>(spec->defaults.transform[0]), kPercentChange | kAverageThenTransform);
  EXPECT_EQ(spec->columnFrequency[1], kNoColumns);
  EXPECT_EQ(spec->yearsPerRow, 1) << "at least one";
}

TEST_F(QuarterlyReport, AnotherSeriesInTheEntryDialogDropsTheEdits) {
  makeSeries("X", std::vector<double>(12, 1.0));
  makeSeries("Y", std::vector<double>(12, 2.0));
  auto g = groupOf("X Y");
  // The scripted answers are used in the order they are queued, so both must be in place before
  // the dialog runs.
  testing::ScopedScriptedUi ui;
  ui::DialogValues otherSeries;
  otherSeries.setNumber(GroupReportDialogState::kRow1Transform, 2);  // edited, then dropped
  // Choosing another series closes the first round with OK, and the dialog is shown again for Y.
  // The change made to X in that round must not be kept.
  otherSeries.setNumber(GroupReportDialogState::kSeriesName, 1);
  ui->expectDialog("TAB_GRS_Entry", ui::kAnswerOk, otherSeries);
  ui::DialogValues yRows;
  yRows.setNumber(GroupReportDialogState::kSeriesName, 1);
  yRows.setNumber(GroupReportDialogState::kRow2Transform, 4);  // "1 Period % Change"
  ui->expectDialog("TAB_GRS_Entry", ui::kAnswerOk, yRows);
  ASSERT_TRUE(runGroupReportEntryDialog(*g, 0));
  const GroupReportSpec& spec = groupReportSpecOf(*g);
  EXPECT_EQ(spec.members.count("X"), 1u);
  // X does get an entry, but one with the table's defaults in place of the edited transform.
  EXPECT_EQ(spec.members.at("X").flags[0], kTableDefaultConversion | kTableDefaultTransform);
  // The flags also hold the conversion, so the transform is masked out before the comparison.
  EXPECT_EQ(spec.members.at("Y").flags[1] & kTransformBits, kPercentChange);
  // The report shows Y's second row labelled by its change.
  GroupReport report(*g);
  // Row 1 holds the year, row 2 X and row 3 Y, which makes row 4 the second row of Y.
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Three blanks, then the suffix with its own leading blank.
  EXPECT_EQ(cellText(report, 0, 4), "    (% ch.)");
}

}  // namespace
}  // namespace tamrix
