// The dataset preview over committed text and binary files: what a load
// stores, that an unchanged reload opens nothing, the header rows, number
// texts and the hex dump of raw bytes.

#include "import/preview/ds_data_preview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dataset/api/dataset_exports.h"
#include "import/preview/import_wizard.h"
#include "import/preview/read_spec.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::string dataFile(const std::string& name) {
  return std::string(TAMRIX_IMPORT_TEST_DATA_DIR) + "/preview/" + name;
}

class Preview : public testing::ThreadErrorFixture {
 protected:
  void open(int32_t format, const std::string& file) { openPath(format, dataFile(file)); }
  void openPath(int32_t format, const std::string& path) {
    ASSERT_EQ(DsOpenDataset(&dataset_, format, path.c_str(), DS_DISPOSITION_OPEN, DS_ACCESS_READ_ONLY, "", "",
                            "", 0, 0, 0),
              0);
  }
  // The text file's default table loaded into `preview`.
  static void loadText(DsDataPreview& preview) {
    ReadSpec spec(113);
    preview.load(spec, 0, 100);
    ASSERT_FALSE(threadErrorPending());
    ASSERT_EQ(preview.state(), kPreviewLoaded);
  }
  void TearDown() override {
    (void)DsCloseDataset(dataset_);
    DsClearError();
    ThreadErrorFixture::TearDown();
  }
  ::Dataset* dataset_ = nullptr;
};

TEST_F(Preview, ATableLoadsOnceWithTheRowsItHas) {
  open(113, "three_rows.csv");
  DsDataPreview preview(dataset_);
  EXPECT_EQ(preview.state(), kPreviewEmpty);
  EXPECT_EQ(preview.cellText(0, 0), nullptr);
  EXPECT_EQ(preview.columnCount(), -1);

  EXPECT_EQ(preview.tableCount(), 1);
  EXPECT_EQ(preview.defaultTable(), 0);
  std::string name, description;
  preview.tableInfo(name, description, 0);
  EXPECT_FALSE(name.empty());
  std::vector<int32_t> unlabelled;
  EXPECT_FALSE(preview.indexLists(unlabelled, unlabelled));
  EXPECT_STREQ(preview.rowLabelText(0), "");

  ReadSpec spec(113);
  preview.load(spec, 0, 100);
  ASSERT_FALSE(threadErrorPending());
  ASSERT_EQ(preview.state(), kPreviewLoaded);
  EXPECT_EQ(spec.isDefault, 0) << "the library's report was parsed back";
  EXPECT_EQ(preview.headerRowCount(), 2);
  EXPECT_EQ(preview.rowCount(), 5) << "two header rows and the three rows of the file";
  ASSERT_EQ(preview.columnCount(), 3);
  EXPECT_STRCASEEQ(preview.cellText(0, 1), "name");
  EXPECT_STREQ(preview.cellText(3, 1), "a much longer name");
  EXPECT_STREQ(preview.cellText(2, 0), "1");
  EXPECT_STREQ(preview.cellText(2, 2), "0.3333333333") << "at most 12 characters of the general format";
  EXPECT_STREQ(preview.cellText(3, 2), "1e+20");
  EXPECT_STREQ(preview.cellText(4, 2), "NA");
  EXPECT_STREQ(preview.cellText(5, 0), "") << "past the last row";
  EXPECT_EQ(preview.columnType(1), kPreviewText);
  EXPECT_EQ(preview.justification(1), 'L');
  EXPECT_EQ(preview.columnType(2), kPreviewNumber);
  EXPECT_EQ(preview.justification(2), 'R');
  EXPECT_EQ(preview.columnWidth(1), 18);
  EXPECT_EQ(preview.columnWidth(2), 12);
  // Cells read out of order and again give the same texts (the access cache).
  EXPECT_STREQ(preview.cellText(3, 0), "2");
  EXPECT_STREQ(preview.cellText(3, 1), "a much longer name");
  EXPECT_STREQ(preview.cellText(2, 1), "apple");

  const int32_t opened = preview.tableOpenCount();
  preview.load(spec, 0, 100);
  EXPECT_EQ(preview.tableOpenCount(), opened) << "same text and flags: no reload";
  preview.load(spec, kPreviewRawFields, 100);
  EXPECT_EQ(preview.tableOpenCount(), opened + 1);
  EXPECT_NE(preview.tableText().find("rawfields"), std::string::npos);

  preview.load(spec, 0, 3);
  EXPECT_EQ(preview.state(), kPreviewLoaded);
  EXPECT_EQ(preview.rowCount(), 3) << "the bound counts the header rows";
}

TEST_F(Preview, RawNamesMakeTheHeaderRowsAndDescriptionsDoNotWiden) {
  open(113, "three_rows.csv");
  DsDataPreview preview(dataset_);
  ReadSpec spec(113);
  spec.parse("", 0);
  spec.colheadSet() = 1;
  spec.colheadCount() = 0;
  spec.namesSet = 1;
  spec.names = {"a", "b", "c"};
  spec.descriptionsSet = 1;
  spec.descriptions = {"", "a description wider than any cell of its column", ""};
  preview.load(spec, 0, 100);
  ASSERT_EQ(preview.state(), kPreviewLoaded);
  EXPECT_STREQ(preview.cellText(1, 1), "a description wider than any cell of its column");
  EXPECT_EQ(preview.columnWidth(1), 18) << "the second header row does not widen";

  preview.load(spec, kPreviewRawNames, 100);
  ASSERT_EQ(preview.state(), kPreviewLoaded);
  EXPECT_EQ(preview.headerRowCount(), 1) << "one line break at most in the headers";
  EXPECT_STREQ(preview.cellText(0, 1), "b") << "the given names head the columns";
  EXPECT_STREQ(preview.cellText(1, 1), "name") << "without header lines the first line is data";
}

TEST_F(Preview, RawBytesShowAsTheirHexDump) {
  EXPECT_EQ(hexDumpText(reinterpret_cast<const uint8_t*>("\x41\x42"), 2), "41 42  AB");
  EXPECT_EQ(hexDumpText(reinterpret_cast<const uint8_t*>("01234567"), 8).size(), 33u);

  open(114, "two_records.bin");
  DsDataPreview preview(dataset_);
  ReadSpec spec(114);
  spec.parse("ftype=binary", 0);
  spec.recordType = 1;
  spec.recordLength = 10;
  preview.load(spec, kPreviewUndivided | kPreviewBinary, 100);
  ASSERT_FALSE(threadErrorPending());
  ASSERT_EQ(preview.state(), kPreviewLoaded);
  ASSERT_EQ(preview.columnCount(), 1);
  EXPECT_EQ(preview.columnType(0), kPreviewRaw);
  const int32_t first = preview.headerRowCount();
  ASSERT_EQ(preview.rowCount(), first + 2);
  EXPECT_EQ(std::string(preview.cellText(first, 0)), "41 42 00 7F 80 20 43 0A  44 FF  AB.\x7F. C.D.");
  EXPECT_EQ(std::string(preview.cellText(first + 1, 0)), "30 31 32 33 34 35 36 37  38 39  0123456789");
}

// The cell block: a cell longer than its 16-bit length field allows is cut
// at 65535 characters, and the cells after it are still found; the block
// grows in steps of 4000 bytes.
TEST(PreviewCells, LongCellsAreCutWhereTheirLengthStillFits) {
  PreviewCellBlock cells;
  cells.beginRows(2);
  const std::string longText(70000, 'x');
  EXPECT_EQ(cells.append("ab", 2), 2u);
  EXPECT_EQ(cells.capacity(), 4000u);
  EXPECT_EQ(cells.append(longText.data(), longText.size()), 65535u);
  EXPECT_EQ(cells.append("after", 5), 5u);
  cells.endRow();
  // 5 + 65538 + 8 bytes need the 17th step of 4000.
  EXPECT_EQ(cells.capacity(), 68000u);
  EXPECT_EQ(cells.append("", 0), 0u);
  cells.endRow();
  ASSERT_EQ(cells.rowCount(), 2);
  EXPECT_EQ(std::strlen(cells.cell(0, 1)), 65535u);
  EXPECT_STREQ(cells.cell(0, 2), "after");
  EXPECT_STREQ(cells.cell(0, 0), "ab");
  EXPECT_STREQ(cells.cell(0, 3), "") << "past the row's last cell";
  EXPECT_STREQ(cells.cell(1, 0), "");
  EXPECT_STREQ(cells.cell(2, 0), "") << "past the last row";
}

// Date columns show through the date writer: the day, and the time of day
// only when there is one.
TEST_F(Preview, DatesShowAsDaysAndTimes) {
  const std::filesystem::path file = testing::testRunDirectory() / "dates.csv";
  std::ofstream(file) << "when,n\n2024-03-05,1\n1999-12-31 13:45:10,2\n";
  ASSERT_NO_FATAL_FAILURE(openPath(113, file.string()));
  DsDataPreview preview(dataset_);
  ASSERT_NO_FATAL_FAILURE(loadText(preview));
  ASSERT_EQ(preview.columnType(0), kPreviewDate);
  EXPECT_STREQ(preview.cellText(2, 0), "2024-03-05");
  EXPECT_STREQ(preview.cellText(3, 0), "1999-12-31 13:45:10");
  EXPECT_EQ(preview.justification(0), 'R');
  std::filesystem::remove(file);
}

// UTF-8 and UTF-16 files show their texts in the program's code page, the
// byte-order mark no part of the first name; a Windows-1252 file as it is.
TEST_F(Preview, UnicodeTextsShowInTheCodePage) {
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("name,n\ncaf\xE9,1\n")) utf16 += std::string{c, '\0'};
  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"utf8.csv", "name,n\ncaf\xC3\xA9,1\n"},
      {"marked.csv", "\xEF\xBB\xBFname,n\ncaf\xC3\xA9,1\n"},
      {"utf16.csv", utf16},
      {"cp1252.csv", "name,n\ncaf\xE9,1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path file = testing::testRunDirectory() / c.file;
    std::ofstream(file, std::ios::binary) << c.bytes;
    ASSERT_NO_FATAL_FAILURE(openPath(113, file.string()));
    {
      DsDataPreview preview(dataset_);
      ASSERT_NO_FATAL_FAILURE(loadText(preview));
      ASSERT_EQ(preview.columnCount(), 2);
      EXPECT_STRCASEEQ(preview.cellText(0, 0), "name");
      EXPECT_STREQ(preview.cellText(preview.headerRowCount(), 0), "caf\xE9");
    }
    (void)DsCloseDataset(dataset_);
    dataset_ = nullptr;
    std::filesystem::remove(file);
  }
}

// The wizard's first load of a text: where the semicolon divides numbers
// written with a decimal comma, the comma is the decimal mark; a Number
// column the mark does not read is mostly NA.
TEST_F(Preview, DecimalCommasAreFoundWhereTheSemicolonDivides) {
  struct Case {
    const char* file;
    const char* text;
    bool commas;
    bool allRead;  // every column reads as numbers with the point
  };
  const Case cases[] = {
      {"eu.csv", "d;price;volume\n1;25,0385;29,432\n2;26,1;1.234,5\n3;27,25;3\n4;24,5;12,75\n", true, false},
      {"points.csv", "d;price;volume\n1;25.0385;29\n2;26.1;1234.5\n3;27.25;3\n", false, true},
      {"whole.csv", "d;n;m\n1;2;1990\n2;3;-20000\n", false, true},
      {"commas.csv", "d,price\n1,\"25,5\"\n2,\"26,1\"\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path file = testing::testRunDirectory() / c.file;
    std::ofstream(file, std::ios::binary) << c.text;
    ASSERT_NO_FATAL_FAILURE(openPath(113, file.string()));
    {
      DsDataPreview preview(dataset_);
      ReadSpec spec(113);
      preview.load(spec, kPreviewRawNames | kPreviewRawFields, 100);
      ASSERT_EQ(preview.state(), kPreviewLoaded);
      EXPECT_EQ(writesDecimalCommas(spec, preview), c.commas);
      // Whole numbers of any length read, with or without grouping.
      for (int32_t column = 0; column < preview.columnCount(); ++column)
        preview.setColumnType(column, kPreviewNumber);
      const std::vector<int32_t> missing = mostlyMissingNumberColumns(spec, preview);
      if (c.allRead) {
        EXPECT_TRUE(missing.empty()) << missing.size();
      }
      if (c.commas) {
        // Read with the point, the price column typed Number is all NA;
        // volume's "29,432" and "3" read (the first as thousands): half of
        // it is no majority.
        preview.setColumnType(1, kPreviewNumber);
        preview.setColumnType(2, kPreviewNumber);
        EXPECT_EQ(mostlyMissingNumberColumns(spec, preview), (std::vector<int32_t>{1}));
        spec.decimalComma = 1;
        EXPECT_FALSE(writesDecimalCommas(spec, preview)) << "a spec with its mark is left to it";
        EXPECT_TRUE(mostlyMissingNumberColumns(spec, preview).empty());
        EXPECT_NE(spec.toText(kPreviewRawNames | kPreviewRawFields).find("decimal=comma"), std::string::npos);
      }
    }
    (void)DsCloseDataset(dataset_);
    dataset_ = nullptr;
    std::filesystem::remove(file);
  }
}

TEST_F(Preview, AFailedOpenReportsTheLibrarysError) {
  open(113, "three_rows.csv");
  DsDataPreview preview(dataset_);
  ReadSpec spec(113);
  spec.parse("", 0);
  spec.fieldType = 2;
  spec.formatKind = 0;
  spec.formatText = "(((";
  preview.load(spec, 0, 100);
  EXPECT_THAT(0, HasPendingError(1708));
  EXPECT_EQ(preview.state(), kPreviewFailed);
  EXPECT_EQ(preview.rowCount(), -1);
}

}  // namespace
}  // namespace tamrix
