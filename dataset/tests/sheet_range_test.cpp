/*
 * Tests the spreadsheet readers from the bottom up: the Lotus and Excel file classes, the search
 * for the data range of a sheet, and the wrapper that serves both kinds by sheet and range names.
 * Fixture files supply the Lotus and multi-sheet cases, while sheetOf writes small .xls files from
 * text pictures for the range cases. rowOf drains readCell to turn a row into comparable pairs.
 * File classes count rows and columns from zero on the sheet, whereas the wrapper counts them from
 * the start of the range given to beginRead or beginWrite.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "dataset/base/data_object.h"
#include "dataset/base/format_table.h"
#include "dataset/sheet/lotus_files.h"
#include "dataset/sheet/spreadsheet_file_wrapper.h"
#include "dataset/sheet/xl_file.h"
#include "sheet_test_support.h"

namespace tamrix::dataset {
namespace {

using tamrix::testing::readFileBytes;
using tamrix::testing::testRunDirectory;
using tamrix::testing::writeFileBytes;

using sheettest::errorCodeOf;
using sheettest::sheetFixture;

counted_string fixtureName(const std::string& name) {
  return counted_string(std::string_view(sheetFixture(name)));
}

// One row's cells as (column, number or text length) pairs.
std::vector<std::pair<int32_t, double>> rowOf(SpreadsheetFile& file, int32_t row) {
  // Collects cells until readCell returns false at the end of the row. The reader moves forward,
  // so the following row can be read at once, but an earlier one needs gotoRow first.
  std::vector<std::pair<int32_t, double>> out;
  int32_t kind = 0, length = 0, column = 0;
  const void* value = nullptr;
  while (file.readCell(kind, value, length, column, row)) {
    // The kind tells what value points to: an int32 for an error, a double for numbers and dates.
    // Text is represented by its length, so the word "tea" would give 3, and other kinds give -1
    // without reading value.
    const double v = kind == kCellText                          ? length
                     : kind == kCellError                       ? *static_cast<const int32_t*>(value)
                     : kind == kCellNumber || kind == kCellDate ? *static_cast<const double*>(value)
                                                                : -1;
    out.emplace_back(column, v);
  }
  return out;
}

TEST(LotusReading, Wk1RangeNamesAndCells) {
  LotusWk1File file(fixtureName("lotus_range_and_cells.wk1"), 0, false);
  EXPECT_EQ(file.usedFirstColumn, 0);
  // The used end is exclusive: the last cell is in column 3 and row 99, so the ends are 4 and 100.
  EXPECT_EQ(file.usedEndColumn, 4);
  EXPECT_EQ(file.usedFirstRow, 0);
  EXPECT_EQ(file.usedEndRow, 100);
  ASSERT_EQ(file.nameCount, 1);
  EXPECT_STREQ(file.names[0].name, "TOTALS");
  EXPECT_EQ(file.names[0].sheet, 0);
  EXPECT_EQ(file.names[0].firstColumn, 1);
  EXPECT_EQ(file.names[0].lastRow, 4);
  ASSERT_TRUE(file.selectSheet(0));
  // The file has a single sheet, so index 1 is refused.
  EXPECT_FALSE(file.selectSheet(1));
  ASSERT_TRUE(file.setWindow(0, 0, 200, 10));
  using namespace std::chrono;
  // Days are counted from 1 January of year 1 as day 0, and 719162 is 1 January 1970 in that
  // count. 1950 lies 7305 days before it and gives 711857; 2000 lies 10957 days after it and gives
  // 730119.
  const double day1950 = sys_days(year{1950} / 1 / 1).time_since_epoch().count() + 719162;
  const double day2000 = sys_days(year{2000} / 1 / 1).time_since_epoch().count() + 719162;
  EXPECT_EQ(rowOf(file, 0),
            (std::vector<std::pair<int32_t, double>>{{0, 5}, {1, day1950}, {2, -7}, {3, day2000}}));
  EXPECT_EQ(rowOf(file, 1), (std::vector<std::pair<int32_t, double>>{{0, 2042}, {1, 2015}, {2, 3.25}}));
  // A row without cells ends at once and is no error.
  EXPECT_TRUE(rowOf(file, 2).empty());
  // Going back to an earlier row reads from the start of the cells again.
  ASSERT_TRUE(file.gotoRow(99));
  EXPECT_EQ(rowOf(file, 99), (std::vector<std::pair<int32_t, double>>{{3, 1e10}}));
  ASSERT_TRUE(file.gotoRow(0));
  EXPECT_EQ(rowOf(file, 0).size(), 4u);
}

TEST(LotusReading, Wk3SheetsFromNamesAndSmallNumbers) {
  LotusWk3File file(fixtureName("lotus_three_sheets.wk3"), 0, false);
  ASSERT_EQ(file.sheetCount, 3);
  EXPECT_EQ(file.sheetNames[0].view(), "A");
  EXPECT_EQ(file.sheetNames[2].view(), "C");
  ASSERT_EQ(file.nameCount, 1);
  // The sheet of a name is a zero-based index, so 2 is the sheet called C.
  EXPECT_EQ(file.names[0].sheet, 2);
  ASSERT_TRUE(file.selectSheet(0));
  EXPECT_EQ(rowOf(file, 0), (std::vector<std::pair<int32_t, double>>{{0, 5}, {1, 15000}}));
  EXPECT_EQ(rowOf(file, 1), (std::vector<std::pair<int32_t, double>>{{0, 50}, {1, -1234.5}}));
  EXPECT_EQ(rowOf(file, 2), (std::vector<std::pair<int32_t, double>>{{0, 0.1}}));
  // Sheet B has no cells; sheet C is found past it.
  ASSERT_TRUE(file.selectSheet(1));
  EXPECT_TRUE(rowOf(file, 0).empty());
  ASSERT_TRUE(file.selectSheet(2));
  ASSERT_TRUE(file.gotoRow(1));
  // Row 0 of this sheet is passed over by gotoRow, and the next row then follows without another
  // call.
  EXPECT_EQ(rowOf(file, 1), (std::vector<std::pair<int32_t, double>>{{0, 5}}));
  EXPECT_EQ(rowOf(file, 2), (std::vector<std::pair<int32_t, double>>{{1, 0.125}}));
  EXPECT_FALSE(file.selectSheet(3));
  // Nothing is written, and an existing file is not touched by the request.
  const auto path = testRunDirectory() / "kept.wk3";
  writeFileBytes(path, "untouched");
  // Mode 3 with create true asks for writing, which the constructor refuses.
  EXPECT_EQ(errorCodeOf([&] { LotusWk3File f(counted_string(std::string_view(path.string())), 3, true); }),
            1500);
  EXPECT_EQ(readFileBytes(path), "untouched");
}

// Damage must show while the file is opened, as error 1500 from the constructor, before a sheet is
// selected or a cell is read.
TEST(LotusReading, DamagedFilesGive1500) {
  for (const char* name : {"lotus_record_over_8224.wk1", "not_a_bof.wk1"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(errorCodeOf([&] { LotusWk1File f(fixtureName(name), 0, false); }), 1500);
  }
}

// ---- data range detection over sheets written by the BIFF writer ----

// A sheet from a picture: one string per row, one character per column:
// '.' empty, 't' text, '9' number.
std::filesystem::path sheetOf(const std::string& name, const std::vector<std::string>& picture) {
  const auto path = testRunDirectory() / name;
  // A file left by an earlier run would otherwise still be there when the new one is written.
  std::filesystem::remove(path);
  {
    XLFile file(counted_string(std::string_view(path.string())), 3, true);
    EXPECT_TRUE(file.setWindow(0, 0, -1, -1));
    for (const std::string& row : picture) {
      // Called before the first row too, and also for a row of dots, so that blank rows keep their
      // place in the sheet.
      EXPECT_TRUE(file.nextRow());
      for (size_t c = 0; c < row.size(); ++c) {
        // The number depends on the column alone: column 0 holds 1 and column 2 holds 3.
        const double number = 1.0 + static_cast<double>(c);
        if (row[c] == 't') {
          EXPECT_TRUE(file.writeCell(kCellText, "word", 4, static_cast<int32_t>(c)));
        }
        if (row[c] == '9') {
          EXPECT_TRUE(file.writeCell(kCellNumber, &number, 0, static_cast<int32_t>(c)));
        }
      }
    }
    // The file has to be finished and its object gone before a test opens the path again.
    file.finish();
  }
  return path;
}

// Each picture is written to a sheet and the range found in it is compared with the expected
// corners. Title rows directly above a wider heading are left out, but a short row below the
// heading belongs to the table.
TEST(DataRanges, FoundPastTitlesAndBesideOtherTables) {
  // The second table starts at row 62, after 61 blank rows, and the answer must be the single row
  // at the top, columns 0 to 1.
  std::vector<std::string> farBelow = {"tt", ".."};
  for (int i = 0; i < 60; ++i) farBelow.push_back("..");
  farBelow.push_back("tt");
  farBelow.push_back("99");
  const struct {
    const char* what;
    std::vector<std::string> picture;
    // Zero-based corners, the last row and column included: 2, 0, 4, 2 is A3:C5. In the
    // side-by-side case the blank column 2 ends the left table at column 1.
    int32_t r0, c0, r1, c1;
  } cases[] = {
      {"header and numbers", {"ttt", "999", "999"}, 0, 0, 2, 2},
      {"title, blank row, table", {"t...", "....", "ttt.", "999.", "999."}, 2, 0, 4, 2},
      {"small block, table far below", farBelow, 0, 0, 0, 1},
      {"two tables side by side", {"tt.tt", "99.99", "99.99"}, 0, 0, 2, 1},
      {"a gap in the first column", {"ttt", "999", ".99", "999"}, 0, 0, 3, 2},
      {"two title rows over three columns", {"t..", "t..", "ttt", "999"}, 2, 0, 3, 2},
      {"title row inside the block", {"ttt", "t..", "999"}, 0, 0, 2, 2},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter gives each case a file of its own.
    const auto path = sheetOf("range" + std::to_string(n++) + ".xls", c.picture);
    XLFile file(counted_string(std::string_view(path.string())), 0, false);
    int32_t r0 = -1, c0 = -1, r1 = -1, c1 = -1;
    ASSERT_TRUE(file.findDataRange(0, r0, c0, r1, c1));
    EXPECT_EQ(std::vector<int32_t>({r0, c0, r1, c1}), std::vector<int32_t>({c.r0, c.c0, c.r1, c.c1}));
    // Asked again, the answer comes from the cache.
    int32_t a = -1, b = -1, d = -1, e = -1;
    ASSERT_TRUE(file.findDataRange(0, a, b, d, e));
    EXPECT_EQ(std::vector<int32_t>({a, b, d, e}), std::vector<int32_t>({r0, c0, r1, c1}));
    // Two equal questions leave one entry, so the second did not add to the cache.
    EXPECT_EQ(file.rangeCache.size(), 1u);
    // The picture made one sheet, so index 1 has no range.
    EXPECT_FALSE(file.findDataRange(1, a, b, d, e));
  }
}

// The same kind of sheet with a title and a blank row would start at row 2 if read from a file; as
// pasted data it must start at row 0 and keep the title.
TEST(DataRanges, PastedDataIsTheUsedRange) {
  const auto path = sheetOf("pasted.xls", {"t...", "....", "ttt.", "999."});
  const std::string text = readFileBytes(path);
  struct Source {
    std::string bytes;
  } pasted{text + std::string(1, '\0')};
  // A source of pasted data made of plain functions. The context is the address of pasted, which
  // therefore has to live as long as the source is in use.
  DsDataObjectSource source{};
  source.context = &pasted;
  source.bind = [](void* context, const char*) -> void* { return context; };
  // Offers one format, so a request for another finds nothing.
  source.hasFormat = [](void*, void*, const char* format) -> int {
    return std::strcmp(format, "Biff3") == 0;
  };
  // Gives the full size in every case and copies bytes when there is a buffer, no more than its
  // capacity. A caller can ask with a null buffer first and then allocate.
  source.getData = [](void* context, void*, const char*, void* buffer, int64_t capacity) -> int64_t {
    const std::string& b = static_cast<Source*>(context)->bytes;
    if (buffer != nullptr) std::memcpy(buffer, b.data(), std::min<size_t>(capacity, b.size()));
    return static_cast<int64_t>(b.size());
  };
  source.release = [](void*, void*) {};
  const DsDataObjectSource* previous = installDataObjectSource(&source);
  // The name in angle brackets is no path; the bytes come from the installed source.
  XLFile file(counted_string("<dataobject:0000abcd>"), 0, false);
  int32_t r0 = -1, c0 = -1, r1 = -1, c1 = -1;
  ASSERT_TRUE(file.findDataRange(0, r0, c0, r1, c1));
  EXPECT_EQ(std::vector<int32_t>({r0, c0, r1, c1}), std::vector<int32_t>({0, 0, 3, 2}));
  installDataObjectSource(previous);
}

// ---- the file wrapper ----

TEST(SheetWrapper, ListsSheetsNamesAndTheActiveSheet) {
  SpreadsheetFileWrapper wrapper(fixtureName("biff8_three_sheets_and_chart.xls"), 0, false);
  EXPECT_EQ(wrapper.getFormatId(), formatid::kExcel);
  counted_string text;
  int32_t count = -1;
  EXPECT_EQ(wrapper.listSheets(text, &count, false, "\t").view(), "Data\tSecond Sheet\tEmpty");
  EXPECT_EQ(count, 3);
  // With true, sheets without cells are dropped from the list and the count, here "Empty". The
  // chart is in neither list.
  EXPECT_EQ(wrapper.listSheets(text, &count, true, "\t").view(), "Data\tSecond Sheet");
  EXPECT_EQ(count, 2);
  // Sheet names are matched without regard to case, and so are defined names below.
  EXPECT_TRUE(wrapper.hasSheet(counted_string("SECOND sheet")));
  EXPECT_FALSE(wrapper.hasSheet(counted_string("Chart1")));
  EXPECT_EQ(wrapper.getActiveSheet(text).view(), "Second Sheet");
  EXPECT_EQ(wrapper.listNames(text, &count, true, "\t").view(), "Print_Area\tDataBlock\tCorner");
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(wrapper.hasName(counted_string("datablock")));
  CellRange range;
  ASSERT_TRUE(wrapper.getNameRange(range, counted_string("Corner")));
  char reference[kQualifiedRangeCapacity];
  range.toText(reference, sizeof reference);
  // A sheet name with a blank is put in quotes, and a single cell is written without a colon.
  EXPECT_STREQ(reference, "'Second Sheet'!$C$4");
  EXPECT_FALSE(wrapper.getNameRange(range, counted_string("Nowhere")));
  // A failed lookup clears the range, so the cell found for Corner does not linger in it.
  EXPECT_FALSE(range.isValid());
  int32_t columns = 0, rows = 0, longest = 0;
  wrapper.getLimits(columns, rows, longest);
  EXPECT_EQ(std::vector<int32_t>({columns, rows}), std::vector<int32_t>({256, 65536}));

  SpreadsheetFileWrapper plain(fixtureName("lotus_range_and_cells.wk1"), 0, false);
  // This format has no sheet names, so the file's name without its extension serves as one.
  EXPECT_EQ(plain.listSheets(text, &count, true, "\t").view(), "lotus_range_and_cells");
  EXPECT_TRUE(plain.hasSheet(counted_string("LOTUS_RANGE_AND_CELLS")));
  EXPECT_EQ(plain.getActiveSheet(text).view(), "lotus_range_and_cells");
  SpreadsheetFileWrapper none(counted_string(std::string_view(sheetOf("unnamed.xls", {"9"}).string())), 0,
                              false);
  EXPECT_EQ(none.listNames(text, &count, true, "\t").view(), "");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(errorCodeOf([] { SpreadsheetFileWrapper w(counted_string("table.csv"), 0, false); }), 1500);
}

// Rows and columns passed to and from the wrapper are offsets into the range: in D2:F3, row 0 is
// sheet row 2 and column F is 2.
TEST(SheetWrapper, ColumnsAndRowsRelativeToTheRange) {
  const auto path = sheetOf("relative.xls", {"......", "...9.9", "...99.", "......"});
  SpreadsheetFileWrapper wrapper(counted_string(std::string_view(path.string())), 0, false);
  CellRange range;
  // sheetOf gives its sheet no name, and the sheet is found under the file's own name, "relative".
  ASSERT_TRUE(range.parse("'relative'!D2:F3"));
  wrapper.beginRead(range);
  wrapper.seekRow(0);
  int32_t kind = 0, length = 0, column = -1;
  const void* value = nullptr;
  std::vector<int32_t> seen;
  // The second pass makes no seek: after the end of a row the next readCell goes on with the
  // following one. The -1 marks where a row ended.
  for (int pass = 0; pass < 2; ++pass) {
    while (wrapper.readCell(kind, value, length, column)) seen.push_back(column);
    seen.push_back(-1);
  }
  // Row 2 holds columns D and F, row 3 columns D and E.
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 2, -1, 0, 1, -1}));
  wrapper.endRange();
  // Ending the range keeps the sheet name and gives up the cells.
  EXPECT_STREQ(wrapper.range().sheet, "relative");
  EXPECT_FALSE(wrapper.range().isValid());
  // The block around a single cell, and the data range of the sheet.
  CellRange cell, region;
  ASSERT_TRUE(cell.parse("relative!E3"));
  // The region grows from E3 to the block around it and takes in F2, although E2 above the
  // starting cell is empty.
  wrapper.expandToRegion(region, cell);
  EXPECT_STREQ(region.text, "$D$2:$F$3");
  CellRange found;
  ASSERT_TRUE(wrapper.findDataRange(found, counted_string("relative")));
  EXPECT_STREQ(found.text, "$D$2:$F$3");
  EXPECT_FALSE(wrapper.findDataRange(found, counted_string("other")));
  EXPECT_FALSE(found.isValid());
}

TEST(SheetWrapper, RangesFromNamesAreCutToTheSheet) {
  SpreadsheetFileWrapper wrapper(fixtureName("name_beyond_used_range.wk1"), 0, false);
  CellRange range;
  ASSERT_TRUE(wrapper.getNameRange(range, counted_string("ALL")));
  // The name's 65536 rows are cut to the format's 8192, and reading to the empty sheet.
  EXPECT_EQ(range.lastRow, 8191);
  EXPECT_EQ(range.lastColumn, 255);
  wrapper.beginRead(range);
  // beginRead changes the range it is given, so the caller sees how much is left after the cut,
  // here no rows.
  EXPECT_EQ(range.rowCount(), 0);
  wrapper.seekRow(0);
  int32_t kind = 0, length = 0, column = 0;
  const void* value = nullptr;
  EXPECT_FALSE(wrapper.readCell(kind, value, length, column));
  // A range option beyond a sheet's cells is cut to them too.
  SpreadsheetFileWrapper xls(fixtureName("biff8_three_sheets_and_chart.xls"), 0, false);
  CellRange wide;
  ASSERT_TRUE(wide.parse("Data!A1:IV65536"));
  xls.beginRead(wide);
  // The same cut on a sheet with data leaves the used cells: IV65536 shrinks to D75.
  EXPECT_STREQ(wide.text, "$A$1:$D$75");
}

// Writes through the wrapper and reads back with XLFile, which knows nothing of the range and so
// shows the true column.
TEST(SheetWrapper, WritingGoesToTheAbsoluteColumn) {
  const auto path = testRunDirectory() / "absolute.xls";
  std::filesystem::remove(path);
  {
    SpreadsheetFileWrapper wrapper(counted_string(std::string_view(path.string())), 3, true);
    EXPECT_TRUE(wrapper.addSheet(counted_string("anything")));
    CellRange range;
    ASSERT_TRUE(range.parse("anything!D1:H5"));
    wrapper.beginWrite(range);
    ASSERT_TRUE(wrapper.nextRow());
    const double v = 2.5;
    // Offset 2 in a range that starts at column D, index 3, lands in column 5.
    ASSERT_TRUE(wrapper.writeCell(kCellNumber, &v, 0, 2));
    // Closing completes the file before it is opened again below.
    wrapper.close();
  }
  XLFile file(counted_string(std::string_view(path.string())), 0, false);
  ASSERT_TRUE(file.selectSheet(0));
  EXPECT_EQ(rowOf(file, 0), (std::vector<std::pair<int32_t, double>>{{5, 2.5}}));
}

}  // namespace
}  // namespace tamrix::dataset
