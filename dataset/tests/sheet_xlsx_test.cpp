/*
 * The tests open fixture workbooks through SpreadsheetFile::openFile and compare what the reader
 * delivers with expected lists or with the output of a Python checker. For cells the path is the
 * same throughout: select a sheet, set a window over its used range, then call readCell row by row
 * until it returns false; cellsOf and checkerLines wrap that loop and turn each cell into one line
 * of text. Failures are compared by error code, and often by message as well. Several tests share
 * one piece of outside state, the package folders in the temporary folder: they take a snapshot
 * before opening and demand the same set afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dataset/core/text_utilities.h"
#include "dataset/sheet/xlxml_file.h"
#include "dataset/sheet/xlxml_parts.h"
#include "platform/text/code_page.h"
#include "sheet_test_support.h"

namespace tamrix::dataset {
namespace {

namespace fs = std::filesystem;
using sheettest::errorCodeOf;

// The fixtures are written by data/sheet/xlsx/make_xlsx_fixtures.py.
counted_string xlsx(const std::string& name) {
  return counted_string(std::string_view(sheettest::sheetFixture("xlsx/" + name)));
}

// Opens for reading; the test of refused writing passes 1 and true instead. The caller owns the
// file, and destroying it removes the folder its package was unpacked into.
std::unique_ptr<SpreadsheetFile> openXlsx(const std::string& name) {
  return SpreadsheetFile::openFile(xlsx(name), 0, false);
}

fs::path tempFolder() {
  // The buffer starts zeroed, so it is a terminated string even if the query writes nothing. The
  // expectation does not stop the function; it only marks the test as failed.
  char buffer[256] = {};
  EXPECT_TRUE(queryTempDirectory(buffer, sizeof buffer));
  return buffer;
}

// The package folders left under the temporary folder.
std::set<std::string> packageFolders() {
  // A set, because directory iteration has no fixed order and two snapshots must compare equal
  // whenever the names match. Matching by prefix also catches the numbered folders such as
  // "txxlsx1". Comparing snapshots presumes that no other process makes or removes such folders in
  // between.
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(tempFolder()))
    if (e.path().filename().string().starts_with("txxlsx")) out.insert(e.path().filename().string());
  return out;
}

std::string utf8Of(const char16_t* text, int32_t length) {
  // Encodes one UTF-16 unit at a time and so is exact for text without surrogate pairs. For 0xE9
  // the two-byte branch gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, the bytes the expected lists
  // spell as \xc3\xa9.
  std::string out;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = text[i];
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) out += static_cast<char>(0xC0 | (c >> 6)), out += static_cast<char>(0x80 | (c & 0x3F));
    else
      out += static_cast<char>(0xE0 | (c >> 12)), out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Every cell of the selected sheet as "row,column kind value".
std::vector<std::string> cellsOf(SpreadsheetFile& file) {
  // The used range is half open while the window is inclusive, hence the - 1 on both ends: a sheet
  // with usedEndRow 4 gets a window that ends at row 3. The rows are then read in ascending order.
  std::vector<std::string> out;
  (void)file.setWindow(file.usedFirstRow, file.usedFirstColumn, file.usedEndRow - 1, file.usedEndColumn - 1);
  for (int32_t row = file.usedFirstRow; row < file.usedEndRow; ++row) {
    int32_t kind = 0, length = 0, column = 0;
    const void* value = nullptr;
    // Each call moves on to the next cell that holds data, so columns may jump, as from 0 to 2 in
    // the "Mixed" sheet. A row without data returns false at the first call and adds no line.
    while (file.readCell(kind, value, length, column, row)) {
      std::string text = std::to_string(row) + "," + std::to_string(column) + " ";
      switch (kind) {
        // The kind decides what value points to, so each cast must match its kind; length is the
        // number of UTF-16 units of a text. Numbers are printed with six decimals, so 1.5 becomes
        // "1.500000"; smaller differences do not show here, and checkerLines uses floatHex for
        // them.
        case kCellWideText: text += "t " + utf8Of(static_cast<const char16_t*>(value), length); break;
        case kCellNumber: text += "n " + std::to_string(*static_cast<const double*>(value)); break;
        case kCellDate: text += "d " + std::to_string(*static_cast<const double*>(value)); break;
        case kCellBoolean: text += "b " + std::to_string(*static_cast<const int32_t*>(value)); break;
        case kCellError: text += "e " + std::to_string(*static_cast<const int32_t*>(value)); break;
        // An unexpected kind still yields a line, so it shows up as a difference in the comparison
        // instead of a cell that silently vanished.
        default: text += "? " + std::to_string(kind);
      }
      out.push_back(text);
    }
    // When a row is used up, the column must stand one past the window, whichever cell was the
    // last with data.
    EXPECT_EQ(column, file.windowLastColumn + 1);
  }
  return out;
}

// Every cell of every worksheet in the lines of read_with_openpyxl.py.
std::vector<std::string> checkerLines(SpreadsheetFile& file) {
  // The lines must match the Python script's character by character, including the order: sheet,
  // then row, then column. Names and texts are written in hex, so a tab or line break inside them
  // cannot split a line.
  std::vector<std::string> out;
  for (int32_t s = 0; s < file.sheetCount; ++s) {
    // A sheet that cannot be selected adds no lines, and the loop goes on with the next one.
    if (!file.selectSheet(s)) continue;
    // The reader hands out sheet names in code page 1252; they are converted to UTF-8 first, so
    // that the hex is taken over the same bytes as for cell texts.
    const std::string sheet = sheettest::hexOf(platform::cp1252ToUtf8(file.sheetName(s).view()));
    (void)file.setWindow(file.usedFirstRow, file.usedFirstColumn, file.usedEndRow - 1, file.usedEndColumn - 1);
    for (int32_t row = file.usedFirstRow; row < file.usedEndRow; ++row) {
      int32_t kind = 0, length = 0, column = 0;
      const void* value = nullptr;
      while (file.readCell(kind, value, length, column, row)) {
        std::string text;
        switch (kind) {
          case kCellWideText:
            text = "t\t" + sheettest::hexOf(utf8Of(static_cast<const char16_t*>(value), length));
            break;
          case kCellNumber: text = "n\t" + sheettest::floatHex(*static_cast<const double*>(value)); break;
          case kCellDate: text = "d\t" + sheettest::floatHex(*static_cast<const double*>(value)); break;
          case kCellBoolean: text = "b\t" + std::to_string(*static_cast<const int32_t*>(value)); break;
          case kCellError: text = "e\t" + std::to_string(*static_cast<const int32_t*>(value)); break;
          default: text = "?\t" + std::to_string(kind);
        }
        out.push_back("cell\t" + sheet + "\t" + std::to_string(row) + "\t" + std::to_string(column) + "\t" + text);
      }
    }
  }
  return out;
}

TEST(XlsxWorkbook, ReadsWhatOpenpyxlReadsInWorkbooksOfOtherPrograms) {
  // Written by openpyxl and saved again by LibreOffice (make_foreign_xlsx.py).
  for (const char* name : {"openpyxl_workbook.xlsx", "openpyxl_1904.xlsx", "libreoffice_workbook.xlsx"}) {
    SCOPED_TRACE(name);
    const std::string path = sheettest::sheetFixture(std::string("xlsx/") + name);
    const fs::path out = tamrix::testing::testRunDirectory() / (std::string(name) + ".openpyxl");
    // Output of an earlier run is removed, so a checker that writes nothing cannot pass on old
    // lines.
    fs::remove(out);
    const auto run = sheettest::runChecker("xlsx/read_with_openpyxl.py", path, out.string());
    // Skipping returns from the whole test, so the checks of the defined name after the loop are
    // not reached either.
    if (run != sheettest::CheckerRun::ran) GTEST_SKIP() << "openpyxl is not installed";
    auto file = openXlsx(name);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(checkerLines(*file), sheettest::linesOf(tamrix::testing::readFileBytes(out)));
  }
  // The defined name and the sheet whose name holds a blank.
  auto file = openXlsx("libreoffice_workbook.xlsx");
  ASSERT_GE(file->nameCount, 1);
  EXPECT_STREQ(file->names[0].name, "Survey");
  // Rows and columns count from 0: first row 2 is row 3 of the sheet as a user sees it, and last
  // column 3 is column D.
  EXPECT_EQ(file->names[0].firstRow, 2);
  EXPECT_EQ(file->names[0].lastColumn, 3);
  EXPECT_EQ(file->sheetName(1).view(), "Second sheet");
}

TEST(XlsxWorkbook, ListsWorksheetsAndRangeNamesOnly) {
  auto file = openXlsx("several_sheets.xlsx");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->getFormatId(), 121);
  // The chart sheet is no worksheet; the constant name is no range.
  ASSERT_EQ(file->sheetCount, 3);
  EXPECT_EQ(file->sheetName(0).view(), "Data");
  EXPECT_EQ(file->sheetName(1).view(), "Mixed");
  EXPECT_EQ(file->sheetName(2).view(), "Empty");
  EXPECT_TRUE(file->isSheetEmpty(2));
  EXPECT_FALSE(file->isSheetEmpty(0));
  // Index 3 is one past the last of the three worksheets; it counts as empty and raises no error.
  EXPECT_TRUE(file->isSheetEmpty(3));
  ASSERT_EQ(file->nameCount, 2);
  EXPECT_STREQ(file->names[0].name, "Prices");
  // The sheet of a name is an index into the listed worksheets, so 0 is "Data" and 1 is "Mixed".
  // The last row and column of a range are inclusive, unlike the used range's ends.
  EXPECT_EQ(file->names[0].sheet, 0);
  EXPECT_EQ(file->names[0].firstRow, 0);
  EXPECT_EQ(file->names[0].lastRow, 2);
  EXPECT_EQ(file->names[0].lastColumn, 1);
  EXPECT_STREQ(file->names[1].name, "Spaced");
  EXPECT_EQ(file->names[1].sheet, 1);
  EXPECT_EQ(file->names[1].firstColumn, 2);
  // activeTab 1: the second worksheet is read before any selection.
  EXPECT_EQ(file->activeSheet, 1);
  // The cast is unchecked and holds only because opening an .xlsx file creates an XLXMLFile. No
  // selectSheet comes before it: the reader must already stand on the active sheet.
  const auto* reader = static_cast<XLXMLFile&>(*file).currentSheetReader();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->sheetName, "Mixed");
}

TEST(XlsxWorkbook, ReadsSharedTextsNumbersAndDatesByStyle) {
  auto file = openXlsx("several_sheets.xlsx");
  ASSERT_TRUE(file->selectSheet(0));
  // The end is exclusive: rows 0 to 3 are in use.
  EXPECT_EQ(file->usedEndRow, 4);
  EXPECT_EQ(file->usedEndColumn, 4);
  // 15 March 2024 is day 738959 and 1 July 2021 day 737971 (Python's
  // date.toordinal() - 1); a built-in date id is a date also without
  // "applyNumberFormat" (serial 7 is 7 January 1900, day 693601); a custom
  // percent format leaves a number. Styled cells without a value
  // (row 4) hold no data. Phonetic runs are no part of a text.
  EXPECT_EQ(cellsOf(*file), (std::vector<std::string>{
                                "0,0 t name", "0,1 t price", "0,2 t when", "0,3 t share",
                                "1,0 t tea", "1,1 n 1.500000", "1,2 d 738959.000000", "1,3 n 0.250000",
                                "2,0 t caf\xc3\xa9", "2,1 n -2000.000000", "2,2 d 737971.500000", "2,3 d 693601.000000",
                                "3,0 t abcd ",
                            }));
}

TEST(XlsxWorkbook, ReadsInlineTextsBooleansErrorsAndRowsWithoutSpans) {
  auto file = openXlsx("several_sheets.xlsx");
  ASSERT_TRUE(file->selectSheet(1));
  // Rows 1 and 3 and the missing columns have no entry, since only cells with data are delivered.
  EXPECT_EQ(cellsOf(*file), (std::vector<std::string>{
                                "0,0 t inline \xc3\xbc", "0,2 b 1", "0,3 e 2007",
                                "2,0 t formula text", "2,2 e 2042", "2,3 n 42.000000",
                                "4,3 n 5.000000",
                            }));
  // A window of the last two columns from row 2 down, reading backwards.
  ASSERT_TRUE(file->setWindow(2, 2, 4, 3));
  int32_t kind = 0, length = 0, column = 0;
  const void* value = nullptr;
  // Row 2 also has a text in column 0, but the window starts at column 2, so the first cell
  // delivered is 2,2.
  ASSERT_TRUE(file->readCell(kind, value, length, column, 2));
  EXPECT_EQ(column, 2);
  // Row 0 lies above the window and before the row just read, so the reader has to be moved back
  // explicitly. The window's columns still apply: the text at 0,0 is passed over and the boolean
  // at 0,2 comes first.
  ASSERT_TRUE(file->seekRow(0));
  ASSERT_TRUE(file->readCell(kind, value, length, column, 0));
  EXPECT_EQ(column, 2);
  EXPECT_EQ(kind, kCellBoolean);
}

TEST(XlsxWorkbook, DateSystemsAndMacroWorkbooks) {
  struct Case {
    const char* file;
    double day;
  } cases[] = {
      {"dates_1904.xlsx", 695056},       // serial 1 of 1904 is 2 January 1904
      {"date1904_capitals.xlsx", 693595},  // "TRUE" keeps the 1900 system: 1 January 1900
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto file = openXlsx(c.file);
    ASSERT_TRUE(file->selectSheet(0));
    const auto cells = cellsOf(*file);
    ASSERT_FALSE(cells.empty());
    // Only the first cell is compared. The day goes through std::to_string as a double, which
    // gives the same six decimals as cellsOf, for example "695056.000000".
    EXPECT_EQ(cells[0], "0,0 d " + std::to_string(c.day));
  }
  // A sheet without a dimension, as streaming writers leave it, is read:
  // its used range is what its cells fill.
  auto streamed = openXlsx("no_dimension.xlsx");
  ASSERT_TRUE(streamed->selectSheet(0));
  // Without a stored dimension the range has to come from the cells themselves, here from 0,1 to
  // 2,2.
  EXPECT_EQ(cellsOf(*streamed), (std::vector<std::string>{"0,1 n 1.000000", "2,2 n 2.500000"}));
  auto macro = openXlsx("macro_enabled.xlsm");
  ASSERT_TRUE(macro->selectSheet(0));
  EXPECT_EQ(cellsOf(*macro), std::vector<std::string>{"1,1 n 3.000000"});
}

TEST(XlsxWorkbook, RefusesDamagedPackagesAndLeavesNoFolder) {
  struct Case {
    const char* file;
    int32_t code;
  } cases[] = {
      {"no_book_views.xlsx", 1500},          {"only_a_chart.xlsx", 1500},
      {"name_on_missing_sheet.xlsx", 1500},
      {"target_outside_package.xlsx", 1500}, {"rels_without_namespace.xlsx", 1501},
      {"no_rels_default.xlsx", 1500},        {"external_entity.xlsx", 1605},
      {"missing.xlsx", 104},
  };
  // Taken before the first open, so folders that were already there do not count against these
  // cases.
  const auto before = packageFolders();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(errorCodeOf([&] { (void)openXlsx(c.file); }), c.code);
    // Compared after each file, so that a folder left behind is reported under the name of the
    // workbook that caused it.
    EXPECT_EQ(packageFolders(), before);
  }
  EXPECT_EQ(packageFolders(), before);
}

// Damage says what is wrong and names the workbook and the part, never the
// folder it was unpacked into: a file that is no archive, one cut short, a
// part whose data does not unpack, a part cut inside its XML. They are
// made from pandas' workbook of the import programs.
TEST(XlsxWorkbook, DamagedFilesSayWhatIsWrongWithWhichPart) {
  const std::string pandas = TAMRIX_TEST_DATA_DIR "/../../../import/tests/programs/data/independent/pandas_frame.xlsx";
  const std::string good = tamrix::testing::readFileBytes(pandas);
  // One case cuts the file at 3000 bytes; a shorter file would stay whole and that case would test
  // nothing.
  ASSERT_GT(good.size(), 3000U);
  // The sheet part's compressed data starts after its local header.
  const size_t sheet = good.find("xl/worksheets/sheet1.xml");
  ASSERT_NE(sheet, std::string::npos);
  std::string unpackable = good;
  // The name is 24 characters long, so an offset of 40 passes it and leaves 16 bytes for an extra
  // field or the start of the data. XOR with 0x55 is sure to change every byte it touches, while
  // the length stays the same, so the archive's directory remains readable and the damage shows
  // only on unpacking.
  for (size_t k = 0; k < 12; ++k) unpackable[sheet + 40 + k] = static_cast<char>(unpackable[sheet + 40 + k] ^ 0x55);
  struct Case {
    const char* name;
    std::string bytes;
    int32_t code;
    const char* says;
  } cases[] = {
      {"no_archive.xlsx", "plain text, no archive", 1500, "no_archive.xlsx"},
      {"cut_short.xlsx", good.substr(0, 3000), 1515, "cut_short.xlsx"},
      {"unpackable.xlsx", unpackable, 1607, "unpackable.xlsx' is damaged: its part 'xl/worksheets/sheet1.xml'"},
  };
  const auto before = packageFolders();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = tamrix::testing::freshTestPath(c.name);
    tamrix::testing::writeFileBytes(p, c.bytes);
    std::string message;
    EXPECT_EQ(errorCodeOf([&] { (void)SpreadsheetFile::openFile(counted_string(std::string_view(p.string())), 0, false); },
                          &message),
              c.code);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    // The folder prefix must not appear in the message, which would mean that the path of the
    // unpacked part had been passed on to the user.
    EXPECT_EQ(message.find("txxlsx"), std::string::npos) << message;
    EXPECT_EQ(packageFolders(), before);
  }
}

TEST(XlsxWorkbook, BadNumbersInCellsAreDamage) {
  struct Case {
    const char* file;
    int32_t row;
  } cases[] = {{"row_number_beyond_sheet.xlsx", 0}, {"shared_index_beyond_list.xlsx", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Opening and selecting succeed for both files. The bad number is met only when the cells are
    // read, so cellsOf is the call that must raise the error.
    auto file = openXlsx(c.file);
    ASSERT_TRUE(file->selectSheet(0));
    std::string message;
    EXPECT_EQ(errorCodeOf([&] { (void)cellsOf(*file); }, &message), 1500);
    EXPECT_NE(message.find("sheet1.xml"), std::string::npos) << message;
  }
}

TEST(XlsxWorkbook, EachOpenFileUnpacksIntoItsOwnFolder) {
  const auto before = packageFolders();
  {
    auto first = openXlsx("several_sheets.xlsx");
    auto second = openXlsx("dates_1904.xlsx");
    // The paths are copied into strings because b is still needed after the second file is gone.
    const std::string a = static_cast<XLXMLFile&>(*first).packageFolder();
    const std::string b = static_cast<XLXMLFile&>(*second).packageFolder();
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::exists(fs::path(a) / "xl/workbook.xml"));
    EXPECT_TRUE(fs::exists(fs::path(b) / "xl/workbook.xml"));
    EXPECT_EQ(packageFolders().size(), before.size() + 2);
    // Destroying one file must delete its own folder and leave the other's alone; the first goes
    // at the end of the block.
    second.reset();
    EXPECT_TRUE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
  }
  EXPECT_EQ(packageFolders(), before);
}

TEST(XlsxWorkbook, WritingIsRefusedBeforeAnythingIsMade) {
  const fs::path target = tamrix::testing::freshTestPath("new.xlsx");
  std::string message;
  EXPECT_EQ(errorCodeOf([&] { (void)SpreadsheetFile::openFile(counted_string(std::string_view(target.string())), 1, true); },
                        &message),
            1605);
  EXPECT_NE(message.find("Writing Excel (*.xlsx) files is currently not supported"), std::string::npos);
  EXPECT_FALSE(fs::exists(target));
}

TEST(XlsxWorkbook, DateFormatCodes) {
  // Whether the format shows a day decides what a serial below 1 is.
  struct Case {
    const char* code;
    bool date;
    bool day;
  } cases[] = {{"yyyy-mm-dd", true, true}, {"h:mm", true, false},     {"[$-409]mmm-yy", true, true},
               {"\\d\\ yy", true, true},   {"[h]:mm:ss", false, false}, {"0.00", false, false},
               {"General", false, false},  {"[Red", false, false},     {"", false, false},
               {"dd/mm/yyyy", true, true}, {"yyyy-mm-dd h:mm:ss", true, true}, {"h:mm \"day\"", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(isDateFormatCode(c.code), c.date);
    // The day question is asked only of codes that are dates, so the column is false for all
    // others. "mmm-yy" counts as showing a day although it has no d, while the quoted letters in
    // "h:mm \"day\"" count for nothing. "[h]:mm:ss" is an elapsed time and stays a number.
    EXPECT_EQ(isDateFormatCode(c.code) && formatCodeShowsDay(c.code), c.day);
  }
}

TEST(XlsxWorkbook, Utf8BecomesUtf16) {
  // The last character, U+1F600, needs a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper
  // ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
  EXPECT_EQ(utf8ToUtf16("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
  // Broken sequences: a lone continuation, a truncated lead, an overlong
  // form, a surrogate written out.
  EXPECT_EQ(utf8ToUtf16("\x80x\xe2\x82"), (std::u16string{0xFFFD, u'x', 0xFFFD, 0xFFFD}));
  // Decoded without a check for overlong forms, 0xC0 0xAF would give 0x2F, a slash.
  EXPECT_EQ(utf8ToUtf16("\xc0\xaf\xed\xa0\x80").find(u'/'), std::u16string::npos);
}

}  // namespace
}  // namespace tamrix::dataset
