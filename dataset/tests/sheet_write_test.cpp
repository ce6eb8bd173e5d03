/*
 * Writes small .xls and .wk1 files through SpreadsheetFileWrapper and checks what lands on disk.
 * The written bytes are split into records by recordsOf and picked apart with word, quad and
 * doubleAt, so a mistake shared by the library's writer and reader still shows. Two tests also
 * read their file back through XLFile or LotusWk1File and compare it with a stored fixture, and
 * the .xls one asks xlrd as well. Columns are given to writeCell as offsets from the range's first
 * column, while records and readers speak of absolute columns. A wrapper has to be closed or
 * destroyed before its target is examined.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>

#include "dataset/sheet/lotus_files.h"
#include "dataset/sheet/spreadsheet_file_wrapper.h"
#include "dataset/sheet/xl_file.h"
#include "runtime/missing_value.h"
#include "sheet_test_support.h"

namespace tamrix::dataset {
namespace {

using tamrix::testing::readFileBytes;
using tamrix::testing::testRunDirectory;
using tamrix::testing::writeFileBytes;

using sheettest::CheckerRun;
using sheettest::errorCodeOf;
using sheettest::hexOf;
using sheettest::sheetFixture;

// One record without its four header bytes; offsets into body therefore start at the first byte
// after the length.
struct Record {
  uint16_t type;
  std::string body;
};

// The records of a written file, read with nothing of the library.
std::vector<Record> recordsOf(const std::filesystem::path& path) {
  // The whole file is held in memory, and each body is copied out of it.
  const std::string bytes = readFileBytes(path);
  std::vector<Record> out;
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    // The casts to uint8_t come first because plain char may be signed: a byte such as 0xFF would
    // otherwise be sign-extended and spoil the other half of the word.
    const auto type =
        static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    const size_t length = static_cast<uint8_t>(bytes[at + 2]) | static_cast<uint8_t>(bytes[at + 3]) << 8;
    out.push_back({type, bytes.substr(at + 4, length)});
    // Header and body are stepped over together: the bytes 06 00 08 00 give type 6 and length 8,
    // so the next header is 12 bytes further on.
    at += 4 + length;
  }
  // Stray bytes at the end leave `at` below the size, and a length that runs past the end carries
  // it above; equality rules out both.
  EXPECT_EQ(at, bytes.size());
  return out;
}

// Little-endian 16-bit value. Nothing is checked here, so the caller must know that at + 1 lies
// within the string.
uint16_t word(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}
uint32_t quad(const std::string& s, size_t at) {
  // The high word is widened before the shift, as shifting a promoted int by 16 could run into its
  // sign bit.
  return word(s, at) | static_cast<uint32_t>(word(s, at + 2)) << 16;
}
double doubleAt(const std::string& s, size_t at) {
  // The low half comes first in the file. Widening to 64 bits has to precede the shift by 32,
  // which a 32-bit operand does not allow.
  return std::bit_cast<double>(quad(s, at) | static_cast<uint64_t>(quad(s, at + 4)) << 32);
}

// Writes one row of cells at the range's first row through the wrapper.
struct Cell {
  // The kind decides which of the other fields writeRow passes on: text for kCellText, number for
  // numbers and dates, integer for the rest. The defaults let an initialiser stop early, as in
  // {kCellNumber, 3.0}.
  int32_t kind = 0;
  double number = 0;
  int32_t integer = 0;
  std::string text = {};
};

std::filesystem::path writeRow(const std::string& name, const CellRange& where,
                               const std::vector<Cell>& cells) {
  const auto path = testRunDirectory() / name;
  // With an older result gone, the file examined later can only come from this call.
  std::filesystem::remove(path);
  SpreadsheetFileWrapper wrapper(counted_string(std::string_view(path.string())), 3, true);
  CellRange range;
  range.copyFrom(where);
  wrapper.beginWrite(range);
  EXPECT_TRUE(wrapper.nextRow());
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    // writeCell takes an untyped pointer, so the type behind it must fit the kind. An empty cell
    // gets the address of its unused integer.
    const void* value = c.kind == kCellText ? static_cast<const void*>(c.text.data())
                        : (c.kind == kCellNumber || c.kind == kCellDate)
                            ? static_cast<const void*>(&c.number)
                            : static_cast<const void*>(&c.integer);
    EXPECT_TRUE(
        wrapper.writeCell(c.kind, value, static_cast<int32_t>(c.text.size()), static_cast<int32_t>(i)));
  }
  // Flushing is checked by itself, since close gives no result that is looked at here.
  EXPECT_TRUE(wrapper.flush());
  wrapper.close();
  return path;
}

// The range ends 10 rows and 20 columns after its start, so a column offset of 21 falls outside
// it.
CellRange areaAt(int32_t row, int32_t column) {
  CellRange r;
  EXPECT_TRUE(r.setSheetAndArea("out", row, column, row + 10, column + 20));
  return r;
}

TEST(XlsWriting, NumbersTakeTheirRecordForms) {
  const auto path = writeRow("forms.xls", areaAt(0, 0),
                             {{kCellNumber, 3.0},
                              {kCellNumber, 0.01},
                              {kCellNumber, 12345.67},
                              {kCellNumber, 1e300},
                              {kCellNumber, NA},
                              {kCellInteger, 0, 600000000},
                              {kCellInteger, 0, -7},
                              {kCellError, 0, 2042},
                              {kCellBoolean, 0, 5},
                              {kCellText, 0, 0, "label"}});
  // Cell records by column. In these bodies the column is the word at 2, the XF index the word at
  // 4, and the value starts at 6.
  std::map<uint16_t, std::vector<std::string>> cells;
  for (const Record& r : recordsOf(path))
    if (r.type == 0x027E || r.type == 0x0203 || r.type == 0x0205 || r.type == 0x0204)
      cells[word(r.body, 2)].push_back(r.body);
  auto typeOf = [&](uint16_t column) {
    for (const Record& r : recordsOf(path))
      if ((r.type == 0x027E || r.type == 0x0203 || r.type == 0x0205 || r.type == 0x0204) &&
          word(r.body, 2) == column)
        return r.type;
    // Zero is none of the four types, so a missing cell fails the comparison.
    return uint16_t{0};
  };
  // This has to hold before the lookups below: indexing the map with an absent column would add an
  // empty vector, whose first element does not exist.
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(typeOf(0), 0x027E);
  // An RK value keeps the top 30 bits of a double and uses the two lowest bits as flags; 3.0 is
  // 0x4008000000000000, so nothing is lost.
  EXPECT_EQ(quad(cells[0][0], 6), 0x40080000u);  // the top of 3.0
  EXPECT_EQ(quad(cells[1][0], 6), 0x3FF00001u);  // 1.0, divided by 100
  // 12345.67 times 100 is the integer 1234567. Shifted by two, it takes flag 2 for an integer and
  // flag 1 for division by 100.
  EXPECT_EQ(quad(cells[2][0], 6), (1234567u << 2) | 3u);
  EXPECT_EQ(typeOf(3), 0x0203);
  EXPECT_EQ(doubleAt(cells[3][0], 6), 1e300);
  EXPECT_EQ(typeOf(4), 0x0205);
  // A missing number becomes error 15, not the 42 that code 2042 gives below. The explicit length
  // 2 is needed wherever such a literal contains a NUL.
  EXPECT_EQ(cells[4][0].substr(6), std::string("\x0f\x01", 2));
  // 600000000 exceeds 536870911, the largest signed 30-bit integer, so it takes a full double.
  EXPECT_EQ(typeOf(5), 0x0203);
  EXPECT_EQ(doubleAt(cells[5][0], 6), 600000000.0);
  EXPECT_EQ(quad(cells[6][0], 6), (static_cast<uint32_t>(-7) << 2) | 2u);
  // 2042 less 2000 is 42, or 0x2A; the second byte is 1 for an error and 0 for a boolean.
  EXPECT_EQ(cells[7][0].substr(6), std::string("\x2a\x01", 2));
  // Any nonzero boolean is stored as 1, here from 5.
  EXPECT_EQ(cells[8][0].substr(6), std::string("\x01\x00", 2));
  for (const auto& [column, bodies] : cells) EXPECT_EQ(word(bodies[0], 4), 0) << "XF of column " << column;
}

TEST(XlsWriting, WrittenFileReadsBackHereAndInXlrd) {
  CellRange where = areaAt(2, 3);
  const double date = 730485.25;  // 1 January 2001, 6 am
  // The text literal is split before its last letter because a hexadecimal escape takes every hex
  // digit that follows, and "e" is one.
  const auto path = writeRow("read_back.xls", where,
                             {{kCellText, 0, 0,
                               "Gr\xFC\xDF"
                               "e"},
                              {kCellNumber, -2.5},
                              {kCellDate, date},
                              {kCellBoolean, 0, 1},
                              {kCellError, 0, 2007},
                              {kCellEmpty},
                              {kCellInteger, 0, 123456}});
  // The bytes that ssconvert read as these cells (check_with_ssconvert.py), and
  // LibreOffice, which takes a date cell's format from the cell alone.
  EXPECT_TRUE(readFileBytes(path) == readFileBytes(sheetFixture("written_row.xls")));
  auto file = std::make_unique<XLFile>(counted_string(std::string_view(path.string())), 0, false);
  EXPECT_EQ(file->biffVersion, 3);
  ASSERT_TRUE(file->selectSheet(0));
  EXPECT_EQ(file->usedFirstRow, 2);
  EXPECT_EQ(file->usedEndRow, 3);
  EXPECT_EQ(file->usedFirstColumn, 3);
  // The end is exclusive: seven cells from column 3 reach to 10, the empty one included.
  EXPECT_EQ(file->usedEndColumn, 10);
  const std::vector<std::string> ours = sheettest::cellLines(*file, "Sheet 1");
  const std::string s = hexOf("Sheet 1");
  // Column 8 has no line because the sixth cell is empty, and the integer 123456 returns as a
  // number.
  const std::vector<std::string> expected = {"cell\t" + s + "\t2\t3\tt\t" +
                                                 hexOf("Gr\xFC\xDF"
                                                       "e"),
                                             "cell\t" + s + "\t2\t4\tn\t" + sheettest::floatHex(-2.5),
                                             "cell\t" + s + "\t2\t5\td\t" + sheettest::floatHex(date),
                                             "cell\t" + s + "\t2\t6\tb\t1",
                                             "cell\t" + s + "\t2\t7\te\t2007",
                                             "cell\t" + s + "\t2\t9\tn\t" + sheettest::floatHex(123456.0)};
  EXPECT_EQ(ours, expected);
  std::vector<std::string> reference;
  const CheckerRun run = sheettest::readWithXlrd(path.string(), reference);
  // The library's own reading has been checked by now; without xlrd just the second opinion is
  // lost.
  if (run != CheckerRun::ran) GTEST_SKIP() << "python3 with xlrd is not there";
  std::vector<std::string> theirs;
  for (const std::string& line : reference)
    if (line.rfind("cell\t", 0) == 0) theirs.push_back(line);
  EXPECT_EQ(theirs, expected);
}

TEST(XlsWriting, DimensionsOfOneColumnAndOfAnEmptySheet) {
  // The words are first row, end row, first column and end column, with both ends exclusive.
  auto dimensions = [](const std::filesystem::path& path) {
    for (const Record& r : recordsOf(path))
      if (r.type == 0x0200)
        return std::vector<int>{word(r.body, 0), word(r.body, 2), word(r.body, 4), word(r.body, 6)};
    return std::vector<int>{};
  };
  const auto path = testRunDirectory() / "one_column.xls";
  {
    SpreadsheetFileWrapper wrapper(counted_string(std::string_view(path.string())), 3, true);
    CellRange range = areaAt(0, 4);
    wrapper.beginWrite(range);
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(wrapper.nextRow());
      const double v = i;
      ASSERT_TRUE(wrapper.writeCell(kCellNumber, &v, 0, 0));
    }
    // Beyond the window's columns.
    const double v = 1;
    // Refused writes must leave no trace: the dimensions checked below still end at column 5.
    EXPECT_FALSE(wrapper.writeCell(kCellNumber, &v, 0, 21));
    EXPECT_FALSE(wrapper.writeCell(99, &v, 0, 1));
    wrapper.close();
  }
  EXPECT_EQ(dimensions(path), (std::vector<int>{0, 5, 4, 5}));
  // No range is begun and close is not called; destroying the wrapper is enough to finish the
  // file.
  const auto empty = testRunDirectory() / "empty.xls";
  { SpreadsheetFileWrapper wrapper(counted_string(std::string_view(empty.string())), 3, true); }
  // First row and column stay at their maximum and the ends at 0, which no real cell could
  // produce.
  EXPECT_EQ(dimensions(empty), (std::vector<int>{65535, 0, 255, 0}));
}

TEST(SheetWriting, TargetIsReplacedOnlyWhenTheFileIsComplete) {
  for (const char* name : {"kept.xls", "kept.wk1"}) {
    SCOPED_TRACE(name);
    const auto path = testRunDirectory() / name;
    writeFileBytes(path, "old contents");
    const counted_string file(std::string_view(path.string()));
    // Creating anew refuses an existing file and leaves it alone.
    EXPECT_EQ(errorCodeOf([&] { SpreadsheetFileWrapper w(file, 1, true); }), 106);
    EXPECT_EQ(readFileBytes(path), "old contents");
    {
      SpreadsheetFileWrapper wrapper(file, 3, true);
      CellRange range = areaAt(0, 0);
      wrapper.beginWrite(range);
      ASSERT_TRUE(wrapper.nextRow());
      const double v = 1.5;
      ASSERT_TRUE(wrapper.writeCell(kCellNumber, &v, 0, 0));
      // Until the file is complete the target keeps what it held.
      EXPECT_EQ(readFileBytes(path), "old contents");
      wrapper.close();
    }
    EXPECT_NE(readFileBytes(path), "old contents");
    size_t leftovers = 0;
    // Searching for the prefix at position 0 counts leftovers of this target alone.
    for (const auto& e : std::filesystem::directory_iterator(testRunDirectory()))
      if (e.path().filename().string().find(std::string(name) + ".~partial") == 0) ++leftovers;
    EXPECT_EQ(leftovers, 0u);
  }
  EXPECT_EQ(errorCodeOf([] { SpreadsheetFileWrapper w(counted_string("/no/such/folder/x.xls"), 3, true); }),
            105);
}

TEST(LotusWriting, CellsTakeTheirRecordsAndReadBack) {
  const double number35 = 3.5, number3 = 3.0, number40000 = 40000, na = NA, date = 730119;  // 1 January 2000
  const int32_t unavailable = 2042, divide = 2007, yes = 1;
  const auto path = testRunDirectory() / "written.wk1";
  {
    SpreadsheetFileWrapper wrapper(counted_string(std::string_view(path.string())), 3, true);
    CellRange range = areaAt(1, 1);
    wrapper.beginWrite(range);
    ASSERT_TRUE(wrapper.nextRow());
    const std::string label = "five!";
    ASSERT_TRUE(wrapper.writeCell(kCellNumber, &number3, 0, 0));
    ASSERT_TRUE(wrapper.writeCell(kCellNumber, &number35, 0, 1));
    ASSERT_TRUE(wrapper.writeCell(kCellNumber, &number40000, 0, 2));
    ASSERT_TRUE(wrapper.writeCell(kCellNumber, &na, 0, 3));
    ASSERT_TRUE(wrapper.writeCell(kCellError, &unavailable, 0, 4));
    ASSERT_TRUE(wrapper.writeCell(kCellError, &divide, 0, 5));
    ASSERT_TRUE(wrapper.writeCell(kCellText, label.data(), 5, 6));
    ASSERT_TRUE(wrapper.writeCell(kCellDate, &date, 0, 7));
    ASSERT_TRUE(wrapper.writeCell(kCellBoolean, &yes, 0, 8));
    wrapper.close();
  }
  // The bytes that ssconvert read as these cells (check_with_ssconvert.py), and
  // LibreOffice, which takes a date cell's format from the cell alone.
  EXPECT_TRUE(readFileBytes(path) == readFileBytes(sheetFixture("written_row.wk1")));
  std::map<uint16_t, Record> byColumn;
  // A start value that differs from 1 makes a file without records fail the check of the last
  // type.
  uint16_t previous = 0xFFFF;
  for (const Record& r : recordsOf(path)) {
    // In these bodies a format byte comes first, then the column at 1, the row at 3 and the value
    // at 5.
    if (r.type >= 0x0D && r.type <= 0x0F) byColumn[word(r.body, 1)] = r;
    if (r.type == 0x06) {
      EXPECT_EQ(r.body, std::string("\x01\x00\x01\x00\x09\x00\x01\x00", 8));
    }
    previous = r.type;
  }
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(byColumn[1].type, 0x0D);
  // 3.0 fits the 16-bit integer record; 3.5 has a fraction and 40000 exceeds 32767, so both need a
  // double.
  EXPECT_EQ(word(byColumn[1].body, 5), 3);
  EXPECT_EQ(byColumn[2].type, 0x0E);
  EXPECT_EQ(doubleAt(byColumn[2].body, 5), 3.5);
  EXPECT_EQ(byColumn[3].type, 0x0E);
  EXPECT_EQ(doubleAt(byColumn[3].body, 5), 40000.0);
  // The missing number is stored as plus infinity and error 2042 as minus infinity, which lets the
  // reader tell them apart.
  EXPECT_EQ(doubleAt(byColumn[4].body, 5), std::numeric_limits<double>::infinity());
  EXPECT_EQ(doubleAt(byColumn[5].body, 5), -std::numeric_limits<double>::infinity());
  // A label carries an apostrophe in front and a NUL behind; the NUL is appended separately
  // because it would end a plain literal.
  EXPECT_EQ(byColumn[7].body.substr(5), "'five!" + std::string(1, '\0'));
  EXPECT_EQ(static_cast<uint8_t>(byColumn[8].body[0]), 0xF2);

  LotusWk1File file(counted_string(std::string_view(path.string())), 0, false);
  ASSERT_TRUE(file.selectSheet(0));
  std::vector<std::pair<int32_t, double>> got;
  int32_t kind = 0, length = 0, column = 0;
  const void* value = nullptr;
  ASSERT_TRUE(file.setWindow(0, 0, 10, 20));
  (void)file.gotoRow(1);
  while (file.readCell(kind, value, length, column, 1)) {
    // The pointer's type follows the kind; for a text its length stands in for the contents.
    const double v = kind == kCellError  ? *static_cast<const int32_t*>(value)
                     : kind == kCellText ? length
                                         : *static_cast<const double*>(value);
    got.emplace_back(kind, v);
  }
  // Not everything survives the format: error 2007 returns as 2015, like the missing number, and
  // the boolean returns as the number 1.
  const std::vector<std::pair<int32_t, double>> expected = {
      {kCellNumber, 3},   {kCellNumber, 3.5}, {kCellNumber, 40000}, {kCellError, 2015}, {kCellError, 2042},
      {kCellError, 2015}, {kCellText, 5},     {kCellDate, date},    {kCellNumber, 1}};
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace tamrix::dataset
