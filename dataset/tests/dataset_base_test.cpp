/*
 * Pins down the lookups of the dataset layer that go by number or name: format rows, default
 * extensions, detection by content, default names, and data objects bound by name. Most tests walk
 * a local array of cases and compare each one with a lookup. The detection tests write small files
 * under fresh test paths and pass those paths on. The data-object test installs a source backed by
 * a local struct, so the previous source has to be put back before that struct goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dataset/base/data_object.h"
#include "dataset/base/dataset.h"
#include "dataset/base/format_table.h"
#include "dataset/exports/open_dispatcher.h"
#include "dataset/formats/gauss_dataset.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

TEST(FormatTable, RowsInDetectionOrder) {
  // Sized by kFormatRowCount: a row added to the table without an entry here leaves a trailing 0
  // that fails the id comparison, and a removed row stops the build with too many initialisers.
  const int ids[kFormatRowCount] = {100, 101, 102, 103, 104, 120, 115, 118, 113, 114, 117,
                                    116, 105, 106, 110, 111, 112, 107, 108, 109, 121, 122};
  // The attribute words as numbers, so that no change of a bit's name
  // changes what a row carries.
  const uint32_t attributes[kFormatRowCount] = {
      0x8201,     0x6601,     0x6601,     0x101,      0x1,     0x10001, 0x1001,     0x1001,
      0x21001,    0x21001,    0x31001,    0x10701,    0x909,   0x50901, 0x8000091E, 0x8000090E,
      0x8000090E, 0x80000901, 0x80010001, 0x80000908, 0x11001, 0x10001};
  for (int32_t i = 0; i < kFormatRowCount; ++i) {
    // ASSERT, because the lines below dereference the row.
    ASSERT_NE(formatRowAt(i), nullptr);
    EXPECT_EQ(formatRowAt(i)->id, ids[i]) << i;
    EXPECT_EQ(formatRowAt(i)->attributes, attributes[i]) << ids[i];
    // Pointers are compared, not contents: the lookup by id must return the table's own row.
    EXPECT_EQ(formatRowById(ids[i]), formatRowAt(i));
  }
  EXPECT_EQ(formatRowAt(kFormatRowCount), nullptr);
  // 119 is not among the ids above; an unknown id yields a placeholder text, not a null pointer.
  EXPECT_STREQ(formatDescription(119), "???");
  EXPECT_STREQ(formatDescription(117), "HTML file");
  // The blank at the end belongs to the expected text.
  EXPECT_EQ(formatNameForMessages(*formatRowById(103)), "SAS Transport (XPORT) file(*.xpt, *.stx, *.tpt) ");
}

TEST(FormatTable, EveryAttributeBitOfTheRowsHasOneName) {
  const uint32_t names[] = {DS_FORMAT_IS_FILE,
                            DS_FORMAT_CARRIED_SERVER,
                            DS_FORMAT_CARRIED_USER,
                            DS_FORMAT_CARRIED_PASSWORD,
                            DS_FORMAT_CARRIED_TRUSTED_LOGIN,
                            DS_FORMAT_NAMED_TABLES,
                            DS_FORMAT_NUMBER_MAPS,
                            DS_FORMAT_TEXT_MAPS,
                            DS_FORMAT_DATABASE,
                            DS_FORMAT_RANGE_TABLES,
                            DS_FORMAT_CARRIED_SPSS,
                            DS_FORMAT_MAPS_FIRST,
                            DS_FORMAT_CARRIED_VERSIONS,
                            DS_FORMAT_READ_ONLY,
                            DS_FORMAT_NO_DEFAULT_EXTENSION,
                            DS_FORMAT_NOT_DETECTED,
                            DS_FORMAT_CARRIED_ODBC};
  uint32_t named = 0;
  for (const uint32_t bit : names) {
    SCOPED_TRACE(bit);
    // Clearing the lowest set bit must leave nothing: 0x8000 & 0x7FFF is 0, while 0x10001 &
    // 0x10000 is not.
    EXPECT_EQ(bit & (bit - 1), 0u) << "one bit a name";
    EXPECT_EQ(named & bit, 0u) << "one name a bit";
    named |= bit;
  }
  // ~named keeps just the bits that have no name in the list, so a row using a new bit fails until
  // that bit is added above.
  for (int32_t i = 0; i < kFormatRowCount; ++i)
    EXPECT_EQ(formatRowAt(i)->attributes & ~named, 0u) << formatRowAt(i)->id;
}

TEST(OpenDispatcher, DefaultExtensionsOfRecognisedFileFormats) {
  struct Case {
    const char* name;
    int32_t format;
    bool recognised;
    const char* opened;
  };
  // Blanks and quotes around a name are stripped first. An ending of four characters such as
  // ".old1" counts as an extension and stays; the thirteen of ".longextension" do not, so ".dta"
  // is appended after them. The "http" test heeds case, as the two httplog rows show.
  const Case cases[] = {
      {"C:\\data\\survey", 100, true, "C:\\data\\survey.dta"},
      {"C:\\data\\survey.old1", 100, true, "C:\\data\\survey.old1"},
      {"C:\\data\\survey.longextension", 100, true, "C:\\data\\survey.longextension.dta"},
      {"C:\\data\\httplog", 100, true, "C:\\data\\httplog"},  // anything with "http" keeps its name
      {"C:\\data\\HTTPLOG", 100, true, "C:\\data\\HTTPLOG.dta"},
      {" \"sales\" ", 120, true, "sales.dbf"},
      {"sales", 113, true, "sales"},  // the text format adds no extension
      {"sales", 120, false, "sales"},
      {"Finance", 109, true, "Finance"},  // a data source is no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(openedName(c.name, c.format, c.recognised), c.opened);
  }
}

TEST(OpenDispatcher, ReadOnlyFormatsAndIdsWithoutARow) {
  // The SAS program reader is reached: it finds no program of that name.
  try {
    (void)openDatasetByFormat(116, "no_such_job", 0, 0, OpenArguments{});
    // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
    FAIL() << "no program file";
  } catch (const db_exception& e) {
    // The error names the file with the extension already added: "no_such_job" is looked for as
    // "no_such_job.sas".
    EXPECT_EQ(e.code, 104);
    EXPECT_EQ(e.arguments.view(), "no_such_job.sas");
  }
  try {
    (void)openDatasetByFormat(121, "book.xlsx", 0, 1, OpenArguments{});
    FAIL() << "a read-only format";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 1900);
  }
  EXPECT_THROW((void)openDatasetByFormat(99, "x", 0, 0, OpenArguments{}), db_exception);
  const auto path = testing::freshTestPath("listed.prn");
  testing::writeFileBytes(path, "1 2\n");
  // Unlike 99, the id -1 is not refused: the dispatcher settles the format itself, and the .prn
  // file comes out as 113.
  const std::unique_ptr<Dataset> dataset = openDatasetByFormat(-1, path.string(), 0, 0, OpenArguments{});
  EXPECT_EQ(dataset->getFormatId(), 113);
  EXPECT_STREQ(formatDisplayName(*dataset), "Text file");
}

TEST(FormatDetection, GaussDatasetsByHeaderOrDescription) {
  std::string header(44, '\0');
  // The signature contains NUL bytes, which is why its length is passed explicitly when it is
  // copied into the header.
  const char signature[20] = {'\xFF', '\xFF', '\xFF', '\xFF', 0, 0, 0,      0,      '\xFF', '\xFF',
                              '\xFF', '\xFF', 0,      0,      0, 0, '\xFF', '\xFF', '\xFF', '\xFF'};
  header.replace(0, 20, signature, 20);
  auto word = [&header](size_t at, uint32_t value, bool big) {
    // The low byte goes first for little-endian and last for big-endian: 0xABCDEF01 at 28 with big
    // set gives AB CD EF 01 in bytes 28 to 31.
    for (int i = 0; i < 4; ++i) header[at + (big ? 3 - i : i)] = static_cast<char>(value >> (8 * i));
  };
  word(28, 0xABCDEF02u, false);
  word(32, 1, false);
  word(40, 1, false);
  const auto little = testing::freshTestPath("little.dat");
  testing::writeFileBytes(little, header);
  EXPECT_TRUE(isGaussDatasetFile(little.string()));
  // The header is reused, so words not rewritten keep their earlier values. This word itself is
  // still stored low byte first, which sets byte 20 to 1.
  word(20, 1, false);  // big-endian from here on
  word(28, 0xABCDEF01u, true);
  word(32, 0, true);
  word(40, 1, true);
  const auto big = testing::freshTestPath("big.dat");
  testing::writeFileBytes(big, header);
  EXPECT_TRUE(isGaussDatasetFile(big.string()));
  // The sole difference from big.dat, where this word was 0; the little-endian file carried 1.
  word(32, 2, true);
  const auto newer = testing::freshTestPath("newer.dat");
  testing::writeFileBytes(newer, header);
  EXPECT_FALSE(isGaussDatasetFile(newer.string())) << "an unsupported version";
  int32_t id = 0;
  EXPECT_TRUE(detectFormat(newer.string(), id));
  EXPECT_EQ(id, 113) << "then the text format's row matches .dat";
  const auto described = testing::freshTestPath("described.txt.dat");
  testing::writeFileBytes(described, "1 2 3");
  auto companion = described;
  // Replaces just the last extension, giving "described.txt.dht". The data file holds plain text,
  // so the companion alone decides the answer.
  companion.replace_extension(".dht");
  testing::writeFileBytes(companion, std::string("\xEE\xDA", 2));
  EXPECT_TRUE(isGaussDatasetFile(described.string()));
  EXPECT_FALSE(isGaussDatasetFile(testing::freshTestPath("absent.dat").string()));
}

TEST(DatasetNames, DefaultColumnAndLabelTableNames) {
  // Indexes count from 0 and the names from 1, with at least two digits: 9 gives "10" and 99 gives
  // "100".
  EXPECT_EQ(defaultColumnName(0).view(), "Series01");
  EXPECT_EQ(defaultColumnName(9).view(), "Series10");
  EXPECT_EQ(defaultColumnName(99).view(), "Series100");
  EXPECT_EQ(labelTableName(0).view(), "label01");
  struct Case {
    const char* name;
    bool isLabelTable;
    int32_t index;
  };
  // Case and surrounding blanks are ignored, and the number is reduced by one, so "LABEL12" gives
  // 11. A bare "label" is accepted but has no index.
  const Case cases[] = {{"LABEL12", true, 11},  {" label01 ", true, 0}, {"label", true, -1},
                        {"label1a", false, -1}, {"lab", false, -1},     {"labels", false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at 99 so that a parser which leaves the index alone on refusal is noticed; it must
    // set -1.
    int32_t index = 99;
    EXPECT_EQ(parseLabelTableName(c.name, index), c.isLabelTable);
    EXPECT_EQ(index, c.index);
  }
  EXPECT_STREQ(kDefaultTableText, "<data table>");
  EXPECT_STREQ(kMainTableDescription, "Main data table");
}

// A source inside the process: the clipboard holds a text and a CSV copy.
struct HeldData {
  // Raised by bindHeld and lowered by releaseHeld, so 0 at the end means that binds and releases
  // balance.
  int bound = 0;
  std::string text = "a\tb\n1\t2\n";
};

void* bindHeld(void* context, const char* name) {
  auto* held = static_cast<HeldData*>(context);
  if (std::strcmp(name, "<clipboard>") != 0) return nullptr;
  ++held->bound;
  return held;
}
int heldHasFormat(void* /*context*/, void* /*object*/, const char* format) {
  return std::strcmp(format, "Text") == 0 ? 1 : 0;
}
// Returns the full size of the text, or -1 for a format not held, and copies only when a buffer is
// given. The limit of 8 is the length of the held text and has to follow it if the text changes.
int64_t heldData(void* /*context*/, void* object, const char* format, void* buffer, int64_t capacity) {
  const std::string& text = static_cast<HeldData*>(object)->text;
  if (std::strcmp(format, "Text") != 0) return -1;
  if (buffer != nullptr)
    std::memcpy(buffer, text.data(), static_cast<size_t>(std::min<int64_t>(capacity, 8)));
  return static_cast<int64_t>(text.size());
}
void releaseHeld(void* context, void* /*object*/) { --static_cast<HeldData*>(context)->bound; }

TEST(DataObjects, BoundByNameAskedForFormatsAndData) {
  EXPECT_TRUE(isDataObjectName("<CLIPBOARD>"));
  EXPECT_TRUE(isDataObjectName("<DataObject:0012abcd>"));
  EXPECT_FALSE(isDataObjectName("<dataobject:12>"));
  EXPECT_FALSE(isDataObjectName("<clipboard>.txt"));
  HeldData held;
  const DsDataObjectSource source{&held, bindHeld, heldHasFormat, heldData, releaseHeld};
  const DsDataObjectSource* previous = installDataObjectSource(&source);
  {
    // The inner block ends the lives of both objects before the count is checked and the source
    // replaced.
    const OleDataObject clipboard("<clipboard>");
    ASSERT_TRUE(clipboard.isBound());
    EXPECT_EQ(held.bound, 1);
    EXPECT_TRUE(clipboard.hasFormat("Text"));
    EXPECT_FALSE(clipboard.hasFormat("CSV"));
    std::vector<uint8_t> data;
    ASSERT_TRUE(clipboard.getData("Text", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), held.text);
    EXPECT_FALSE(clipboard.getData("Biff8", data));
    // The vector still held the text of the earlier call; a failed request must empty it.
    EXPECT_TRUE(data.empty());
    // The name is well formed, but bindHeld returns null for it, leaving an unbound object that
    // answers "no".
    const OleDataObject none("<dataobject:00000001>");
    EXPECT_FALSE(none.isBound());
    EXPECT_FALSE(none.hasFormat("Text"));
    int32_t id = 0;
    EXPECT_TRUE(detectFormat(" \"<clipboard>\" ", id)) << "the clipboard offers Text";
    EXPECT_EQ(id, 113);
  }
  EXPECT_EQ(held.bound, 0) << "every object released";
  (void)installDataObjectSource(previous);
}

}  // namespace
}  // namespace tamrix::dataset
