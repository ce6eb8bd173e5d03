/*
 * Checks the reading of Excel workbooks, the compound files that hold many of them, clipboard data
 * and the conversion of dates. Reading follows one path: open an XLFile, select a sheet,
 * optionally set a window or go to a row, then call readCell until it answers false for that row.
 * Broad agreement is tested against Python's xlrd and olefile by turning both sides into text
 * lines and comparing them as sets; these tests are skipped where Python or the module is missing.
 * The remaining tests pin down single values, error codes and limits, using stored fixtures or
 * bytes made on the spot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>

#include "dataset/base/data_object.h"
#include "dataset/base/format_table.h"
#include "dataset/core/comstream_handle.h"
#include "dataset/sheet/xl_file.h"
#include "platform/com/compound_file.h"
#include "sheet_test_support.h"

namespace tamrix::dataset {
namespace {

using tamrix::testing::readFileBytes;
using tamrix::testing::testRunDirectory;
using tamrix::testing::writeFileBytes;

using sheettest::cellLines;
using sheettest::CheckerRun;
using sheettest::errorCodeOf;
using sheettest::hexOf;
using sheettest::sheetFixture;

// The day number (1 January of year 1 is day 0) of a civil date, from the
// standard library's calendar.
double dayOf(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  // Building the date from sys_days keeps the expected values independent of the conversion
  // functions under test.
  const auto since1970 = sys_days(year{y} / month{m} / day{d}).time_since_epoch().count();
  // 719162 days lie between 1 January of year 1 and 1 January 1970. For 1 January 2000 the sum is
  // 10957 + 719162 = 730119.
  return static_cast<double>(since1970 + 719162);
}

// The constructor reports an unusable file by raising db_exception, so callers either catch it or
// go through errorCodeOf.
std::unique_ptr<XLFile> openXls(const std::string& fixture) {
  return std::make_unique<XLFile>(counted_string(std::string_view(sheetFixture(fixture))), 0, false);
}

// Every cell the reader gives equals what xlrd reads from the same file,
// and no cell is missing on either side; the designed differences are
// checked on their own below.
TEST(XlsReading, CellsAgreeWithXlrd) {
  // The version is checked beside the cells, because a file taken for another BIFF version could
  // still yield some plausible cells.
  const struct {
    const char* file;
    int32_t version;
  } cases[] = {{"biff8_three_sheets_and_chart.xls", 8},
               {"biff8_1904.xls", 8},
               {"biff5_1993.xls", 5},
               {"biff7_1995.xls", 7},
               {"biff2_plain.xls", 2},
               {"biff3_date_format.xls", 3},
               {"biff3_numeric_formats.xls", 3},
               {"biff4_date_format.xls", 4},
               {"biff4_numeric_format.xls", 4},
               // Written by other programs (make_writer_fixtures.py).
               {"xlwt_biff8_1900.xls", 8},
               {"xlwt_biff8_1904.xls", 8},
               {"libreoffice_biff8.xls", 8},
               {"libreoffice_biff8_1904.xls", 8},
               {"gnumeric_biff8.xls", 8},
               {"gnumeric_biff5.xls", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> reference;
    const CheckerRun run = sheettest::readWithXlrd(sheetFixture(c.file), reference);
    // GTEST_SKIP returns from the test body, so the remaining files are not tried either; a
    // missing Python or module would affect them all alike.
    if (run == CheckerRun::noPython) GTEST_SKIP() << "python3 cannot be started";
    if (run == CheckerRun::noModule) GTEST_SKIP() << "python3-xlrd is not installed";
    std::unique_ptr<XLFile> file;
    // A file that cannot be opened is recorded as a failure and the loop goes on, so one bad file
    // does not hide the results of the others.
    try {
      file = openXls(c.file);
    } catch (const db_exception& e) {
      ADD_FAILURE() << "error " << e.code << " " << e.arguments.view();
      continue;
    }
    EXPECT_EQ(file->biffVersion, c.version);
    // Sets drop the order in which either side lists its cells and keep the lines sorted, which
    // set_difference below requires.
    std::set<std::string> expected, names;
    std::string single;
    for (const std::string& line : reference) {
      // Just the first sheet name is kept. It is still in hexadecimal after the six characters of
      // "sheet" and the tab are cut off.
      if (line.rfind("sheet\t", 0) == 0 && single.empty()) single = line.substr(6);
      if (line.rfind("datemode\t", 0) == 0) {
        EXPECT_EQ(file->uses1904, line == "datemode\t1");
      }
      if (line.rfind("cell\t", 0) == 0) expected.insert(line);
      if (line.rfind("name\t", 0) == 0) names.insert(line);
    }
    // Files without a sheet list: xlrd names their sheet itself.
    std::string singleName;
    // Two digits make one byte, so "44617461" becomes "Data". cellLines will turn the name into
    // hexadecimal again, and uses it only if the file has no sheet list.
    for (size_t i = 0; i + 1 < single.size(); i += 2)
      singleName.push_back(static_cast<char>(std::stoi(single.substr(i, 2), nullptr, 16)));
    std::set<std::string> got;
    try {
      // Lines are inserted while the cells have already been read in full; an exception on the way
      // leaves `got` empty and the comparison below fails too.
      for (const std::string& line : cellLines(*file, singleName)) got.insert(line);
    } catch (const db_exception& e) {
      ADD_FAILURE() << "error " << e.code << " " << e.arguments.view();
    }
    // NA() stores 0, which xlrd reads; a shared string is cut to 2000 bytes.
    const std::string data = hexOf("Data");
    const std::string naCell = "cell\t" + data + "\t74\t0\t";
    const std::string longCell = "cell\t" + data + "\t73\t2\tt\t";
    // erase returns 1 only where the reference holds exactly this line, so the exception applies
    // to files with that cell and to no others. Our differing line must then exist, and taking it
    // out as well keeps the two sets comparable.
    if (expected.erase(naCell + "n\t0x0.0p+0") == 1) {
      EXPECT_EQ(got.erase(naCell + "e\t2042"), 1u);
    }
    // The same exchange for the long text: 3000 characters on xlrd's side must be matched by
    // exactly 2000 here.
    if (expected.erase(longCell + hexOf(std::string(3000, 'x'))) == 1) {
      EXPECT_EQ(got.erase(longCell + hexOf(std::string(2000, 'x'))), 1u);
    }
    // Both directions are needed: one finds cells that were invented or misread, the other finds
    // cells that were missed. A misread cell appears in both.
    std::vector<std::string> onlyOurs, onlyTheirs;
    std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(),
                        std::back_inserter(onlyOurs));
    std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(),
                        std::back_inserter(onlyTheirs));
    EXPECT_TRUE(onlyOurs.empty()) << "first only read here: " << (onlyOurs.empty() ? "" : onlyOurs.front());
    EXPECT_TRUE(onlyTheirs.empty()) << "first only xlrd read: "
                                    << (onlyTheirs.empty() ? "" : onlyTheirs.front());
    // Two empty sets would agree, so a reference without cells must not count as success.
    EXPECT_FALSE(expected.empty());
    std::set<std::string> ourNames;
    // Names are brought into the checker's form: name and sheet in hexadecimal, then the two rows,
    // then the two columns.
    for (const RangeName& n : file->names) {
      ourNames.insert("name\t" + hexOf(n.name) + "\t" + hexOf(file->sheetName(n.sheet).view()) + "\t" +
                      std::to_string(n.firstRow) + "\t" + std::to_string(n.lastRow) + "\t" +
                      std::to_string(n.firstColumn) + "\t" + std::to_string(n.lastColumn));
    }
    EXPECT_EQ(ourNames, names);
  }
}

TEST(XlsReading, SheetsChartsAndTheActiveSheet) {
  auto file = openXls("biff8_three_sheets_and_chart.xls");
  // A chart occupies a place in the sheet list, so the worksheet after it has index 3.
  ASSERT_EQ(file->sheetCount, 4);
  EXPECT_EQ(file->sheetNames[2].view(), "Chart1");
  // A chart cannot be selected, and the answer is false, not an exception.
  EXPECT_FALSE(file->selectSheet(2));
  EXPECT_TRUE(file->isSheetEmpty(2));
  EXPECT_TRUE(file->isSheetEmpty(3));
  EXPECT_FALSE(file->isSheetEmpty(0));
  EXPECT_FALSE(file->isSheetEmpty(1));
  // An index beyond the list counts as empty.
  EXPECT_TRUE(file->isSheetEmpty(9));
  EXPECT_EQ(file->activeSheet, 1);
  // The search ignores case and gives -1 when no sheet has the name.
  EXPECT_EQ(file->findSheet("SECOND SHEET"), 1);
  EXPECT_EQ(file->findSheet("Chart2"), -1);
  // The built-in name keeps its English text.
  ASSERT_GE(file->nameCount, 1);
  EXPECT_STREQ(file->names[0].name, "Print_Area");
  EXPECT_EQ(file->names[0].sheet, 0);
  EXPECT_EQ(file->names[0].lastRow, 70);
  EXPECT_EQ(file->names[0].lastColumn, 3);
}

TEST(XlsReading, DatesByFormatAndDateSystem) {
  // Row 1 of Data holds serial 36527.5 with the built-in format 14, which
  // no FORMAT record declares; the MULRK of row 71 a date through format
  // 164 "[Red]dd/mm/yyyy" and a number through "Q"0.
  for (const bool system1904 : {false, true}) {
    // The same steps run on a workbook of each date system, so the only thing that may change is
    // the day the serial stands for.
    SCOPED_TRACE(system1904);
    auto file = openXls(system1904 ? "biff8_1904.xls" : "biff8_three_sheets_and_chart.xls");
    ASSERT_TRUE(file->selectSheet(0));
    ASSERT_TRUE(file->gotoRow(2));
    int32_t kind = 0, length = 0, column = 0;
    const void* value = nullptr;
    // readCell hands out one cell per call, from left to right. Three calls are needed to reach
    // the third cell, each overwriting the results of the one before.
    ASSERT_TRUE(file->readCell(kind, value, length, column, 2));
    ASSERT_TRUE(file->readCell(kind, value, length, column, 2));
    ASSERT_TRUE(file->readCell(kind, value, length, column, 2));
    EXPECT_EQ(kind, kCellDate);
    // Serial 36528.5 (format 14): noon of 3 January 2000, or four years and a day on in 1904.
    const double expected = (system1904 ? dayOf(2004, 1, 4) : dayOf(2000, 1, 3)) + 0.5;
    // The two systems lie 1462 days apart: 3 January 2000 plus 1462 days is 4 January 2004. Half a
    // day is exact in binary, so the doubles can be compared for equality.
    EXPECT_EQ(*static_cast<const double*>(value), expected);
  }
}

TEST(XlsReading, SeekRowLandsOnTheRowInALaterBlock) {
  auto file = openXls("biff8_three_sheets_and_chart.xls");
  ASSERT_TRUE(file->selectSheet(0));
  // Without a row index the jumps below would not test the lookup of blocks.
  ASSERT_FALSE(file->rowIndex.empty());
  // The order mixes jumps backwards and forwards, so a search that could only move on from the
  // current row would fail at 33.
  for (const int32_t row : {66, 33, 1, 70}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(file->gotoRow(row));
    // Starting from -1 proves that the 0 expected below was set by readCell.
    int32_t kind = 0, length = 0, column = -1;
    const void* value = nullptr;
    ASSERT_TRUE(file->readCell(kind, value, length, column, row));
    EXPECT_EQ(column, 0);
    // In these rows the first cell holds its own row number, so landing one row off shows at once.
    EXPECT_EQ(*static_cast<const double*>(value), row);
  }
  // A row without cells answers false at once and keeps the next row's record.
  ASSERT_TRUE(file->setWindow(0, 1, 100, 1));
  int32_t kind = 0, length = 0, column = 0;
  const void* value = nullptr;
  ASSERT_TRUE(file->gotoRow(74));
  EXPECT_FALSE(file->readCell(kind, value, length, column, 74));
  // The column is written even when the answer is false; here it lies one beyond the window's
  // single column 1.
  EXPECT_EQ(column, 2);
}

TEST(XlsReading, WindowLimitsRowsAndColumns) {
  auto file = openXls("biff8_three_sheets_and_chart.xls");
  ASSERT_TRUE(file->selectSheet(0));
  // A last row beyond the used range is clipped to it.
  ASSERT_TRUE(file->setWindow(70, 1, 5000, 2));
  // The window's last row is inclusive while usedEndRow is exclusive, hence the difference of one.
  EXPECT_EQ(file->windowLastRow, file->usedEndRow - 1);
  int32_t kind = 0, length = 0, column = 0, cells = 0;
  const void* value = nullptr;
  // The loop runs on past the clipped window on purpose: rows outside it must answer false and add
  // nothing to the count.
  for (int32_t row = 70; row < 80; ++row)
    while (file->readCell(kind, value, length, column, row)) {
      EXPECT_TRUE(column == 1 || column == 2);
      ++cells;
    }
  // Rows 70 to 74 inside columns B and C: 2 + 2 + 2 + 2 + 0 cells.
  EXPECT_EQ(cells, 8);
}

TEST(XlsReading, Biff5NamesAndVersions) {
  auto file = openXls("biff5_1993.xls");
  EXPECT_EQ(file->biffVersion, 5);
  ASSERT_EQ(file->nameCount, 1);
  EXPECT_STREQ(file->names[0].name, "Where");
  // Sheet indexes count from 0, so the name refers to the second sheet.
  EXPECT_EQ(file->names[0].sheet, 1);
  EXPECT_EQ(file->names[0].firstRow, 4);
  EXPECT_EQ(file->names[0].lastColumn, 3);
  // BIFF5 and BIFF7 are reported as different versions.
  EXPECT_EQ(openXls("biff7_1995.xls")->biffVersion, 7);
}

TEST(XlsReading, FormatsDecideDatesInOlderFiles) {
  const struct {
    const char* file;
    int32_t kind;
  } cases[] = {{"biff3_date_format.xls", kCellDate},
               {"biff3_numeric_formats.xls", kCellNumber},
               {"biff4_date_format.xls", kCellDate},
               {"biff4_numeric_format.xls", kCellNumber}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto file = openXls(c.file);
    ASSERT_TRUE(file->selectSheet(0));
    int32_t kind = 0, length = 0, column = 0;
    const void* value = nullptr;
    bool found = false;
    while (file->readCell(kind, value, length, column, 0)) {
      // After the first cell that is not text the rest of the row is still read, so that the loop
      // ends by readCell answering false.
      if (kind == kCellText || found) continue;
      found = true;
      EXPECT_EQ(kind, c.kind);
      // 40179 is the serial of 1 January 2010 in the 1900 system: 36526 for the start of 2000 plus
      // 3653 days. Through a date format it arrives as a day number, otherwise as the bare serial.
      EXPECT_EQ(*static_cast<const double*>(value), c.kind == kCellDate ? dayOf(2010, 1, 1) : 40179.0);
    }
    // Without this a row holding nothing but text would pass with no value checked.
    EXPECT_TRUE(found);
  }
}

TEST(XlsReading, DamagedFilesAreRefusedNamingTheFile) {
  const char* damaged[] = {"record_over_8224.xls", "sst_count_beyond_record.xls", "fat_loop.xls",
                           "truncated_compound_header.xls"};
  for (const char* name : damaged) {
    SCOPED_TRACE(name);
    std::string message;
    // These files fail while they are being opened, and the message must tell the user which file
    // it was.
    EXPECT_EQ(errorCodeOf([&] { (void)openXls(name); }, &message), 1500);
    EXPECT_NE(message.find(name), std::string::npos);
  }
  // Here opening succeeds, because the bad offset is not used until the sheet is selected.
  // isSheetEmpty meets the same sheet and answers true where selectSheet raises.
  auto file = openXls("sheet_offset_beyond_stream.xls");
  EXPECT_EQ(errorCodeOf([&] { (void)file->selectSheet(0); }), 1500);
  EXPECT_TRUE(file->isSheetEmpty(0));
  // A text file is no compound file: read as a plain stream, it has no BOF.
  const auto text = testRunDirectory() / "plain_text.xls";
  writeFileBytes(text, "just some text\n");
  EXPECT_EQ(errorCodeOf([&] { XLFile f(counted_string(std::string_view(text.string())), 0, false); }), 1500);
}

TEST(CompoundStreams, FindsStreamsAndRefusesWhatIsNotThere) {
  const std::string path = sheetFixture("biff8_three_sheets_and_chart.xls");
  platform::CompoundStatus status = platform::CompoundStatus::ok;
  int error = 0;
  auto storage = platform::CompoundFile::open(path, status, error);
  ASSERT_NE(storage, nullptr);
  std::vector<int32_t> elements;
  // Entry 0 is the root of the directory, so its children are the elements at the top level.
  ASSERT_TRUE(storage->children(0, elements));
  // The writer's streams and storage, all of them, in the directory's order
  // (shorter names first).
  std::vector<std::u16string> listed;
  for (const int32_t i : elements) listed.push_back(storage->entry(i).name);
  EXPECT_EQ(listed,
            (std::vector<std::u16string>{u"Workbook", u"Workbook Storage", u"\x05SummaryInformation"}));
  const int32_t summary = storage->findStream(0, u"\x05SummaryInformation", u"");
  // A match at 0 would be the root itself, and -1 means not found; a real stream has a positive
  // index.
  ASSERT_GT(summary, 0);
  auto small = storage->openStream(summary, status);
  ASSERT_NE(small, nullptr);
  std::vector<uint8_t> bytes(small->size());
  // The stream is 48 bytes long and must be delivered whole by a single call.
  ASSERT_EQ(small->readAt(0, bytes.data(), static_cast<int64_t>(bytes.size())), 48);
  EXPECT_EQ(bytes[0], 0xFE);
  EXPECT_EQ(bytes[1], 0xFF);
  // Two bytes are the FE FF checked above; the other 46 of the 48 must be zero, so a read from the
  // wrong place would hardly pass.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 46);
  // An entry of that name exists, but it is a storage, and findStream accepts streams only.
  EXPECT_EQ(storage->findStream(0, u"Workbook Storage", u"none"), -1);

  std::string message;
  // The code tells the reason: 2001 when the file opens but neither name is a stream in it, 2000
  // when it is no compound file, and 104 when the path leads to no file.
  EXPECT_EQ(errorCodeOf(
                [&] {
                  comstream_handle s(
                      counted_string(std::string_view(sheetFixture("storage_named_workbook.xls"))),
                      u"Workbook", u"Book");
                },
                &message),
            2001);
  EXPECT_NE(message.find("Workbook"), std::string::npos);
  const auto text = testRunDirectory() / "not_storage.txt";
  writeFileBytes(text, "plain text, long enough to hold a header of its own if it were one");
  EXPECT_EQ(errorCodeOf([&] {
              comstream_handle s(counted_string(std::string_view(text.string())), u"Workbook", u"Book");
            }),
            2000);
  EXPECT_EQ(errorCodeOf([&] {
              comstream_handle s(counted_string("/no/such/folder/file.xls"), u"Workbook", u"Book");
            }),
            104);
}

// Entry names may hold control characters, which would upset a list of lines and tabs. The low
// byte comes first, so U+0005 followed by "S" becomes "05005300".
std::string utf16Hex(const std::u16string& name) {
  std::string bytes;
  for (const char16_t c : name) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return hexOf(bytes);
}

// Every storage and stream of the file, with each stream's bytes, by path.
void listElements(const platform::CompoundFile& storage, int32_t parent, const std::string& path,
                  std::set<std::string>& lines, std::map<std::string, std::string>& bytes) {
  std::vector<int32_t> elements;
  // A fatal assertion leaves only the current call of this function; the calls above it go on with
  // their next element.
  ASSERT_TRUE(storage.children(parent, elements)) << path;
  for (const int32_t i : elements) {
    const platform::CompoundEntry& e = storage.entry(i);
    // Hexadecimal digits never contain a slash, so the separator stays unambiguous whatever the
    // entry is called.
    const std::string here = (path.empty() ? "" : path + "/") + utf16Hex(e.name);
    if (e.type == platform::kCompoundStorage) {
      lines.insert("storage\t" + here);
      // The index of the storage serves as the parent for the next level down.
      listElements(storage, i, here, lines, bytes);
    } else if (e.type == platform::kCompoundStream) {
      platform::CompoundStatus status = platform::CompoundStatus::ok;
      auto stream = storage.openStream(i, status);
      ASSERT_NE(stream, nullptr) << here;
      std::string data(stream->size(), '\0');
      ASSERT_EQ(stream->readAt(0, data.data(), static_cast<int64_t>(data.size())),
                static_cast<int64_t>(data.size()));
      // The size has to be put into the line before the bytes are moved away below.
      lines.insert("stream\t" + here + "\t" + std::to_string(data.size()));
      bytes[here] = std::move(data);
    }
  }
}

// The storages, streams and stream bytes of files from several writers are
// those olefile reads (list_with_olefile.py): big and small streams, both
// allocation tables and the directory trees as each writer balanced them.
TEST(CompoundStreams, ElementsAndBytesAgreeWithOlefile) {
  for (const char* name :
       {"biff8_three_sheets_and_chart.xls", "biff5_1993.xls", "storage_named_workbook.xls",
        "xlwt_biff8_1904.xls", "libreoffice_biff8.xls", "gnumeric_biff8.xls", "gnumeric_biff5.xls"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path out = testRunDirectory() / (std::string(name) + ".olefile");
    // The checker's output is a folder holding "list" and one dump for each stream; stale dumps
    // from an earlier run must not be mistaken for new ones.
    std::filesystem::remove_all(out);
    const CheckerRun run = sheettest::runChecker("list_with_olefile.py", sheetFixture(name), out.string());
    if (run == CheckerRun::noPython) GTEST_SKIP() << "python3 cannot be started";
    if (run == CheckerRun::noModule) GTEST_SKIP() << "python3-olefile is not installed";
    std::set<std::string> theirs;
    std::map<std::string, std::string> theirBytes;
    for (const std::string& line : sheettest::linesOf(readFileBytes(out / "list"))) {
      // The last field of a stream line names the file with its bytes. It belongs to the checker
      // alone, so it is cut off before the lines are compared.
      const size_t index = line.rfind('\t');
      if (line.rfind("stream\t", 0) == 0) {
        const std::string entry = line.substr(0, index);
        theirs.insert(entry);
        // "stream" and its tab take 7 characters. From "stream", "4200", "48" joined by tabs, the
        // part up to the last tab is the path "4200".
        const std::string path = entry.substr(7, entry.rfind('\t') - 7);
        theirBytes[path] = readFileBytes(out / line.substr(index + 1));
      } else {
        theirs.insert(line);
      }
    }
    platform::CompoundStatus status = platform::CompoundStatus::ok;
    int error = 0;
    auto storage = platform::CompoundFile::open(sheetFixture(name), status, error);
    ASSERT_NE(storage, nullptr);
    std::set<std::string> ours;
    std::map<std::string, std::string> ourBytes;
    listElements(*storage, 0, "", ours, ourBytes);
    // This already covers paths, kinds and sizes, which leaves just the contents for the loop
    // below.
    EXPECT_EQ(ours, theirs);
    EXPECT_FALSE(ours.empty());
    for (const auto& [path, data] : theirBytes) {
      // Comparing inside EXPECT_TRUE keeps binary contents out of the failure message. A path we
      // did not read yields an empty string.
      EXPECT_TRUE(ourBytes[path] == data) << "the bytes of " << path << " differ";
    }
  }
}

// The host's clipboard, offering one format with the given bytes.
struct Clipboard {
  // hasFormat and getData compare this name exactly, so a request for another format is turned
  // down.
  std::string format;
  std::vector<uint8_t> bytes;
};

DsDataObjectSource clipboardSource(Clipboard& clipboard) {
  DsDataObjectSource source{};
  // The source keeps a pointer, not a copy: the clipboard must outlive it, and later changes to
  // the clipboard are seen by the next request.
  source.context = &clipboard;
  // The context doubles as the binding, which gives the caller a handle that is not null without
  // allocating anything.
  source.bind = [](void* context, const char*) -> void* { return context; };
  source.hasFormat = [](void* context, void*, const char* format) -> int {
    return static_cast<Clipboard*>(context)->format == format ? 1 : 0;
  };
  source.getData = [](void* context, void*, const char* format, void* buffer, int64_t capacity) -> int64_t {
    auto* c = static_cast<Clipboard*>(context);
    if (c->format != format) return -1;
    // A null buffer merely asks for the size. Otherwise no more than the capacity is copied, yet
    // the full size is returned, so the caller can notice that its buffer was too small.
    if (buffer != nullptr) std::memcpy(buffer, c->bytes.data(), std::min<size_t>(capacity, c->bytes.size()));
    return static_cast<int64_t>(c->bytes.size());
  };
  // Binding allocated nothing, so there is nothing to free.
  source.release = [](void*, void*) {};
  return source;
}

std::vector<uint8_t> fixtureBytes(const std::string& name) {
  const std::string text = readFileBytes(sheetFixture(name));
  return {text.begin(), text.end()};
}

TEST(XlsReading, ClipboardFormatsAndTheirFailures) {
  Clipboard clipboard;
  const DsDataObjectSource source = clipboardSource(clipboard);
  // The source that was installed before is kept so that it can be put back at the end.
  const DsDataObjectSource* previous = installDataObjectSource(&source);
  clipboard = {"Biff8", fixtureBytes("biff8_three_sheets_and_chart.xls")};
  {
    // The name in angle brackets selects the data object in place of a file on disk.
    XLFile file(counted_string("<clipboard>"), 0, false);
    EXPECT_TRUE(file.isFromDataObject());
    EXPECT_EQ(file.sheetCount, 4);
    EXPECT_EQ(file.fileName.view(), "<clipboard>");
  }
  // The older formats come as a stream ending in one NUL.
  clipboard = {"Biff3", fixtureBytes("biff3_date_format.xls")};
  clipboard.bytes.push_back(0);
  {
    // Upper case and an added extension still mean the clipboard.
    XLFile file(counted_string("<CLIPBOARD>.xls"), 0, false);
    EXPECT_EQ(file.biffVersion, 3);
    ASSERT_TRUE(file.selectSheet(0));
  }
  // A format that is offered but holds no workbook gives the same 1518 as the case below, where no
  // Excel format is offered at all.
  clipboard = {"Biff5", {1, 2, 3, 4}};
  EXPECT_EQ(errorCodeOf([] { XLFile f(counted_string("<clipboard>"), 0, false); }), 1518);
  clipboard = {"Text", {65}};
  EXPECT_EQ(errorCodeOf([] { XLFile f(counted_string("<clipboard>"), 0, false); }), 1518);
  // The installed pointer refers to local variables of this test, so it is replaced before they go
  // out of scope.
  installDataObjectSource(previous);
}

TEST(SpreadsheetDates, SerialsAndDayNumbers) {
  // In the 1900 system serial 60 stands for 29 February 1900, a day that did not exist; it falls
  // back to 28 February, so 59 and 60 give the same day and 61 is 1 March. Serials below 1 stay a
  // bare time of day. In the 1904 system serial 1 is already 2 January.
  const struct {
    double serial;
    bool system1904;
    double day;
  } toDay[] = {{1, false, dayOf(1900, 1, 1)},
               {59, false, dayOf(1900, 2, 28)},
               {60, false, dayOf(1900, 2, 28)},
               {61, false, dayOf(1900, 3, 1)},
               {0.5, false, 0.5},
               {1, true, dayOf(1904, 1, 2)},
               {0.25, true, 0.25},
               {36526, false, dayOf(2000, 1, 1)}};
  for (const auto& c : toDay) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(excelSerialToDayNumber(c.serial, c.system1904), c.day);
  }
  // The way back must skip the nonexistent day too: 1 March 1900 gives 61, not 60.
  EXPECT_EQ(dayNumberToExcelSerial(dayOf(1900, 3, 1), false), 61);
  // Serial 0 is a time of day to the readers of workbooks (and 1899-12-30
  // to some): the day before 1900 has no serial, and is written as text.
  EXPECT_TRUE(std::isnan(dayNumberToExcelSerial(dayOf(1899, 12, 31), false)));
  EXPECT_TRUE(std::isnan(dayNumberToExcelSerial(dayOf(1899, 12, 30), false)));
  EXPECT_TRUE(std::isnan(dayNumberToExcelSerial(1, false)));
  // The fraction of the day passes through unchanged in the 1904 system.
  EXPECT_EQ(dayNumberToExcelSerial(dayOf(1904, 1, 2) + 0.75, true), 1.75);
  int32_t number = -1;
  EXPECT_TRUE(errorCodeFromText(u"#N/A", number));
  // The numbers are the cell error codes less 2000: 42 for 2042 and 7 for 2007.
  EXPECT_EQ(number, 42);
  EXPECT_TRUE(errorCodeFromText(u"#DIV/0!", number));
  EXPECT_EQ(number, 7);
  // Error texts are matched with regard to case, and a null text is simply no error text.
  EXPECT_FALSE(errorCodeFromText(u"#n/a", number));
  EXPECT_FALSE(errorCodeFromText(nullptr, number));
}

TEST(SpreadsheetFiles, ClassByExtension) {
  // An extension that no class handles gives a null pointer and raises nothing, so callers can try
  // another reader.
  EXPECT_EQ(SpreadsheetFile::openFile(counted_string("table.csv"), 0, false), nullptr);
  EXPECT_EQ(SpreadsheetFile::openFile(counted_string("noextension"), 0, false), nullptr);
  // An upper-case .XLS is an Excel file: its stream errors show it was tried.
  EXPECT_EQ(
      errorCodeOf([] { (void)SpreadsheetFile::openFile(counted_string("/no/such/BOOK.XLS"), 0, false); }),
      104);
  auto file = SpreadsheetFile::openFile(
      counted_string(std::string_view(sheetFixture("lotus_range_and_cells.wk1"))), 0, false);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->getFormatId(), formatid::kLotus);
  // The base name has lost both the folder and the extension.
  EXPECT_EQ(file->baseName.view(), "lotus_range_and_cells");
}

}  // namespace
}  // namespace tamrix::dataset
