// Table records: type 57 written and read back whole, large sparse sheets
// written trimmed, type 29 read from bytes laid out by hand, and damaged
// records, each refused with the workfile format error.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "output/table/dense_sheet.h"
#include "output/tests/table_cells.h"
#include "platform/testing/test_support.h"
#include "runtime/display_format.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/type_codes.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

using cellformat::kLeft;
using cellformat::kParentheses;
using cellformat::kRight;
using cellformat::kSingleRule;

using testing::textAt;

// The tests share one work file: each writes records into it, keeps the ObjRef that the write
// filled in, and builds the table again from that reference alone. A comparison therefore covers
// both directions, writer and reader.
class TableRecords : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    // The readers are registered before a test asks buildRecordObject for a table.
    registerTableRecordReaders();
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "tables.bin"));
  }
  // Returns null when nothing was built or when the object is not a DenseSheet. Ownership moves in
  // two steps: built holds the object until the cast has succeeded, and only then is it released
  // to the returned pointer, so an object of another type is still deleted here.
  std::unique_ptr<DenseSheet> read(const ObjRef& ref) {
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* sheet = dynamic_cast<DenseSheet*>(built.get());
    if (sheet != nullptr) (void)built.release();
    return std::unique_ptr<DenseSheet>(sheet);
  }
  workIOFile file_;
};

TEST_F(TableRecords, ATableComesBackWithItsCellsGeometryFontsAndColours) {
  DenseTable t;
  t.constructSized(3, 4, 120, true);
  t.setTitle(vstring("Results"));
  t.putNumber(0, 0, -1.25);
  t.putText(1, 0, vstring("short"));
  t.putText(2, 0, vstring("a text longer than nine"));
  // The low digit of 0x33 gives three decimals and kParentheses the brackets, so 0.5 must read
  // back as " (0.500)". The older record below shows the same pattern with 0x32 and two decimals.
  t.setNumberWithDisplayWord(0, 1, 0.5, 0x33, kRight | kParentheses);
  // A cell is changed through the pointer from cellAt and then handed to storeCell at the same
  // position. The font and colour changes below follow the same order.
  cell* noted = t.cellAt(1, 1);
  noted->setComment(vstring("checked"));
  t.storeCell(1, 1, *noted);
  cell* styled = t.cellAt(0, 0);
  TableFont bold = t.fontOfIndex(-1);
  bold.weight = 700;
  t.setCellFont(*styled, bold, false);
  t.setCellTextColour(*styled, 0x0000FF, false);
  t.storeCell(0, 0, *styled);
  t.setColumnWidth(2, 250);
  t.setRowHeight(3, 20);
  t.setRowFlags(2, rowflag::kRule);
  t.settings().labelColumns = 1;
  t.settings().windowValue1 = 7;
  ObjRef ref;
  t.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, 57);
  // The trailing part is the cell array, 24 bytes a cell whatever the cell holds: 3 x 4 cells make
  // 288 bytes. Long texts, comments, fonts and colours add to the fixed part instead.
  EXPECT_EQ(ref.trailingSize, 24 * 3 * 4);
  // The fixed part's size by its closed form: one long text, one comment
  // list with its comment, one font, one colour and one pair.
  EXPECT_EQ(ref.size - ref.trailingSize, (9 + 10 + 1 + 2 * 4 + 3 + 62) * 2 + 52 + 6 + 6);

  std::unique_ptr<DenseSheet> s = read(ref);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(s->title().view(), "Results");
  EXPECT_EQ(s->columns(), 3);
  EXPECT_EQ(s->rows(), 4);
  // read() returns a DenseSheet for both record types, so the layout kind is what tells a dense
  // table from a sheet; the type 29 record below gives kSheet.
  EXPECT_EQ(s->layoutKind(), tablelayout::kDense);
  EXPECT_EQ(textAt(*s, 0, 0), "-1.250000");
  EXPECT_EQ(textAt(*s, 1, 0), "short");
  EXPECT_EQ(textAt(*s, 2, 0), "a text longer than nine");
  EXPECT_EQ(textAt(*s, 0, 1), " (0.500)");
  ASSERT_NE(s->cellAt(1, 1)->commentText(), nullptr);
  EXPECT_EQ(s->cellAt(1, 1)->commentText()->view(), "checked");
  EXPECT_EQ(s->cellFont(0, 0).weight, 700);
  EXPECT_EQ(s->cellTextColour(0, 0), 0x0000FFu);
  // Just one cell carries the bold font and the red colour, so each first entry must come back
  // with a count of one.
  EXPECT_EQ(s->fontTable()->at(0)->useCount, 1);
  EXPECT_EQ(s->colourTable()->at(0)->useCount, 1);
  EXPECT_EQ(s->columnWidth(2), 250);
  EXPECT_EQ(s->rowHeight(3), 20);
  EXPECT_EQ(s->rowFlags(2), rowflag::kRule);
  EXPECT_EQ(s->settings().labelColumns, 1);
  EXPECT_EQ(s->settings().headerRow, 0);
  EXPECT_EQ(s->settings().windowValue1, 7);
  EXPECT_TRUE(s->sheetFlag());
  EXPECT_TRUE(s->tableFont().has_value()) << "the default font is copied in";
}

TEST_F(TableRecords, LargeSparseSheetsAreWrittenTrimmedAndFullOnesWhole) {
  // In these cases a trimmed side is as long as its used part but at least ten, and no longer than
  // the table itself: 3 x 1667 with one cell used gives 3 x 10, and 5001 x 1 gives 10 x 1. With 90
  // x 60 used the whole 100 x 60 is written, while 20 x 12 is cut to exactly that.
  const struct {
    const char* name;
    int32_t columns, rows, usedColumns, usedRows, writtenColumns, writtenRows;
  } cases[] = {
      {"5,001 cells, one used", 3, 1667, 1, 1, 3, 10},
      {"wide, one used", 5001, 1, 1, 1, 10, 1},
      {"100 x 60 with 90 x 60 used", 100, 60, 90, 60, 100, 60},
      {"100 x 60 with 20 x 12 used", 100, 60, 20, 12, 20, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DenseSheet s;
    s.constructSized(c.columns, c.rows, 100, true);
    s.enterText(0, 0, vstring("1"));
    // Where one cell is used this lands on the first cell again and replaces "1", so "last" is the
    // text to look for in all four cases.
    s.enterText(c.usedColumns - 1, c.usedRows - 1, vstring("last"));
    ObjRef ref;
    s.write(file_, ref);
    std::unique_ptr<DenseSheet> back = read(ref);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->columns(), c.writtenColumns);
    EXPECT_EQ(back->rows(), c.writtenRows);
    EXPECT_EQ(textAt(*back, c.usedColumns - 1, c.usedRows - 1), "last");
    EXPECT_EQ(s.columns(), c.columns) << "the table itself is not trimmed";
  }
}

// The older record, laid out field by field.
ObjRef oldRecord(workIOFile& file, int32_t version) {
  (void)version;
  const int32_t columns = 2;
  const int32_t rows = 2;
  // The size adds up the writes below in their order: title 18, a short 2, three longs 12, nine
  // shorts 18, column widths 4, row flags 4, long text 18, a short 2 and the font 50, in all 128
  // bytes. A field added or dropped below must change this sum too.
  diskBuffer record(file, recordtype::kTableOlder,
                    18 + 2 + 12 + 2 * 9 + 2 * columns + 2 * rows + 18 + 2 + 50);
  ObjRef nested;
  record.writeNestedString(nested, vstring("Old"), recordtype::kString);
  record.writeInt16(5);
  record.writeInt32(columns);
  record.writeInt32(rows);
  record.writeInt32(columns);
  for (const int16_t v : {1, 1, 0, 1, 0, 0, 0, 0, -1}) record.writeInt16(v);
  // One width for each column, then one flag word for each row; the test checks the first width
  // and the second row's flags.
  record.writeInt16(130);
  record.writeInt16(90);
  record.writeInt16(0);
  record.writeInt16(rowflag::kHiddenMode0);
  record.writeNestedString(nested, vstring("an old long text"), recordtype::kString);
  record.writeInt16(1);
  TableFont font = defaultTableFont();
  font.height = 11;
  writeFontRecord(record, &font);
  // Old cells take 16 bytes, row by row, so index 2 is column 0 of row 1. Byte 4 is the format,
  // byte 5 the kind, bytes 6 and 7 the digits, and a number starts at byte 8.
  std::vector<uint8_t> cells(16 * 4, 0);
  const auto number = [&](int32_t i, int8_t b6, int8_t b7, double x) {
    uint8_t* c = cells.data() + 16 * i;
    c[4] = static_cast<uint8_t>(kRight);
    c[5] = cellkind::kNumber;
    c[6] = static_cast<uint8_t>(b6);
    c[7] = static_cast<uint8_t>(b7);
    std::memcpy(c + 8, &x, 8);
  };
  number(0, -4, 0, 12.5);
  number(1, 0, 2, 3.14159);
  // The cell holds just its kind; the text itself was written into the fixed part above.
  cells[16 * 2 + 4] = static_cast<uint8_t>(kLeft);
  cells[16 * 2 + 5] = cellkind::kLongText;
  // The 0x80 bit must not survive reading: the expected format 20 is 0x14, which lacks it.
  cells[16 * 3 + 4] = static_cast<uint8_t>(kSingleRule | 0x80);
  cells[16 * 3 + 5] = cellkind::kEmpty;
  ObjRef ref;
  record.finish(ref, cells.data(), static_cast<int32_t>(cells.size()));
  return ref;
}

TEST_F(TableRecords, OlderRecordsReadTheirDigitRuleTextsAndFont) {
  std::unique_ptr<DenseSheet> s = read(oldRecord(file_, 0));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(s->title().view(), "Old");
  EXPECT_EQ(s->layoutKind(), tablelayout::kSheet);
  EXPECT_EQ(s->columnWidth(0), 130);
  EXPECT_EQ(s->rowFlags(1), rowflag::kHiddenMode0);
  // Byte 6 of -4: four fixed characters; byte 6 of 0: byte 7 decimals.
  EXPECT_EQ(s->slotAt(0, 0)->display & 0xFF, 0x14);
  EXPECT_EQ(s->slotAt(1, 0)->display & 0xFF, 0x32);
  EXPECT_EQ(textAt(*s, 1, 0), "3.14");
  EXPECT_DOUBLE_EQ(s->slotAt(0, 0)->number(), 12.5);
  EXPECT_EQ(textAt(*s, 0, 1), "an old long text");
  EXPECT_EQ(s->slotAt(1, 1)->format, 20u) << "an empty old cell keeps only its rule";
  EXPECT_EQ(s->settings().labelColumns, 1);
  ASSERT_TRUE(s->tableFont().has_value());
  EXPECT_EQ(s->tableFont()->height, 11);
}

// The bytes of a record, to damage and write again.
struct TableRawRecord {
  std::vector<uint8_t> fixed;
  std::vector<uint8_t> trailing;
};

// ref.size counts both parts, so the fixed part is what remains after the trailing size is taken
// off. Each part is read from its own position.
TableRawRecord tableRawOf(workIOFile& file, const ObjRef& ref) {
  TableRawRecord raw;
  raw.fixed.resize(static_cast<size_t>(ref.size - ref.trailingSize));
  raw.trailing.resize(static_cast<size_t>(ref.trailingSize));
  EXPECT_TRUE(file.readAt(ref.position, static_cast<int32_t>(raw.fixed.size()), raw.fixed.data()));
  EXPECT_TRUE(file.readAt(ref.trailingPosition(), ref.trailingSize, raw.trailing.data()));
  return raw;
}

// Overwrites bytes in place without growing the vector, so at plus the width of the value must lie
// within b.
void put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
void put16(std::vector<uint8_t>& b, size_t at, int16_t v) { std::memcpy(b.data() + at, &v, 2); }

TEST_F(TableRecords, DamagedRecordsAreFormatErrorsAndNeverReadPastTheirBytes) {
  // 2 x 2: a number with font 0 and pair 0 (text colour 0), an inline text.
  DenseTable t;
  t.constructSized(2, 2, 100, false);
  t.putNumber(0, 0, 1.0);
  t.putText(1, 0, vstring("ab"));
  cell* styled = t.cellAt(0, 0);
  TableFont bold = t.fontOfIndex(-1);
  bold.weight = 700;
  t.setCellFont(*styled, bold, false);
  t.setCellTextColour(*styled, 0x00FF00, false);
  t.storeCell(0, 0, *styled);
  ObjRef sound;
  t.write(file_, sound);
  const TableRawRecord good = tableRawOf(file_, sound);
  // The offsets used for the damage hold for this layout alone. If the record's fields change,
  // this stops the test before bytes with another meaning are overwritten.
  ASSERT_EQ(good.fixed.size(), 200u);
  // Fixed part: sizes at 20 and 24, font count at 120, the pair's text index at 192.
  struct Case {
    const char* fault;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*damage)(TableRawRecord&);
    int32_t error;
  };
  // The trailing offsets fall in the first cell: kind at 8, colour pair at 9, font at 11. Three
  // columns by two rows need 144 bytes where 96 are stored, and 100000 x 100000 cells do not fit
  // in 32 bits. Cut to 150 bytes, the fixed part still has its font count at 120; cut to 110 it
  // ends before the count, and the error is 502 instead of 51.
  const Case cases[] = {
      {"cell_kind_unknown", [](TableRawRecord& r) { r.trailing[8] = 7; }, 51},
      {"font_index_without_entry", [](TableRawRecord& r) { r.trailing[11] = 5; }, 51},
      {"colour_pair_without_entry", [](TableRawRecord& r) { r.trailing[9] = 9; }, 51},
      {"pair_colour_without_entry", [](TableRawRecord& r) { put16(r.fixed, 192, 3); }, 51},
      {"font_count_beyond_record", [](TableRawRecord& r) { put32(r.fixed, 120, 0x7FFFFFFF); }, 51},
      {"negative_columns", [](TableRawRecord& r) { put32(r.fixed, 20, -1); }, 51},
      {"cells_beyond_limit",
       [](TableRawRecord& r) { put32(r.fixed, 20, 100000), put32(r.fixed, 24, 100000); }, 51},
      {"more_columns_than_cells", [](TableRawRecord& r) { put32(r.fixed, 20, 3); }, 51},
      {"cells_cut_short", [](TableRawRecord& r) { r.trailing.resize(r.trailing.size() - 24); }, 51},
      {"font_table_cut_short", [](TableRawRecord& r) { r.fixed.resize(150); }, 51},
      {"fixed_part_cut_short", [](TableRawRecord& r) { r.fixed.resize(110); }, 502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Each case damages a fresh copy, so faults do not add up from one case to the next.
    TableRawRecord bad = good;
    c.damage(bad);
    ObjRef ref;
    (void)file_.writeRecord(ref, 57, bad.fixed.data(), static_cast<int32_t>(bad.fixed.size()),
                            bad.trailing.data(), static_cast<int32_t>(bad.trailing.size()));
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    EXPECT_THAT(nullptr, HasPendingError(c.error));
    // Without this the next case could pass on the error left by this one.
    threadErrorClear();
  }
  // Read last, after the damaged records went into the same file, this also shows that they left
  // the first one's bytes and the reader intact.
  EXPECT_NE(read(sound), nullptr) << "the sound record still reads";
}

}  // namespace
}  // namespace tamrix
