// The outside data services below their commands: TSD headers, fields and
// dates; the KVB bank's words, index records and banks; Haver period codes
// and a session over the stand-in DLX library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/series/series.h"
#include "database/haver_session.h"
#include "database/kvb_bank.h"
#include "database/tests/database_file_fixture.h"
#include "database/tsd_files.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Writes small files with the base fixture's write(), then opens them by the full names path()
// gives. gtest builds a new fixture object for each test, so no member carries over from one test
// to the next.
class OutsideData : public testing::DatabaseFileFixture {
 protected:
  // Full name of a file in the test's folder. The file need not exist.
  std::string path(const char* name) const { return (folder_ / name).string(); }
  // The header of a record, line 2 padded to the frequency code's column.
  static std::string header(const std::string& dates, const std::string& code) {
    return "NAME            A description\r\n" + std::string(32, ' ') + "01/02/031200" + dates + code +
           "\r\n";
  }
  // Writes one header, reads it and gives back the error it leaves, 0 for none. read()'s own
  // result is dropped because the callers compare codes. The open is an EXPECT since gtest's
  // ASSERT macros cannot be used in a function that returns a value.
  int32_t readHeaderError(const std::string& text) {
    write("h.tsd", text);
    FileSpecification file;
    EXPECT_TRUE(file.openNamed(vstring(path("h.tsd").c_str()), FileSpecification::kReadBinary));
    TsdHeader h;
    (void)h.read(file);
    // Taken before the clear, which would wipe it. Without the clear, a refused header would leave
    // its error for the next case to pick up.
    const int32_t code = currentThreadErrorCode();
    threadErrorClear();
    return code;
  }

  // Spans one test, so it also covers the settings that derived SetUp methods change after this
  // member is built.
  SettingsScope settings_;
};

// The seven daily switches fill columns 74 to 80. The five middle ones alone pass, and so do all
// seven. One outer switch without the other is a partial weekend, and a hole among the middle five
// is a weekday gap. A daily line that stops at column 79 has one switch too few.
TEST_F(OutsideData, TsdHeaderChecksItsDailySwitchesAndLength) {
  const std::string dates = "2004010520040106";
  struct Case {
    std::string line2Code;
    int32_t error;
  } cases[] = {
      {"D0 0         0111110", 0},
      {"D0 0         1111111", 0},
      {"D0 0         0111111", kTsdPartialWeekendError},
      {"D0 0         0110110", kTsdWeekdayGapError},
      {"D0 0         011111", kTsdNoDailySwitchesError},  // 79 characters
      {"X0 0", errorcode::kFrequencyMismatch},
      {"Q", kTsdHeaderError},  // 61 characters
  };
  // The second line of the header is streamed because the error code alone would not tell which
  // case failed.
  for (const Case& c : cases) EXPECT_EQ(readHeaderError(header(dates, c.line2Code)), c.error) << c.line2Code;
}

// Blank lines ahead of the header are skipped, the name is raised to capitals, trailing blanks are
// dropped, and a lower-case frequency letter is accepted.
TEST_F(OutsideData, TsdHeaderReadsNamesLabelsAndDates) {
  // Source name and its padding fill columns 17 to 32. The two dates take 8 columns each, here six
  // digits and two blanks, so the "q" still lands at column 61.
  write("h.tsd", "\r\n\r\n" + std::string("gdp             Gross product\r\n") + std::string(16, ' ') +
                     "Source name     01/02/031200199503  199601  q0 0\r\n");
  FileSpecification file;
  ASSERT_TRUE(file.openNamed(vstring(path("h.tsd").c_str()), FileSpecification::kReadBinary));
  TsdHeader h;
  ASSERT_TRUE(h.read(file));
  EXPECT_EQ(h.name, "GDP");
  EXPECT_EQ(h.description, "Gross product");
  EXPECT_EQ(h.source, "Source name");
  // The stamp is the first 8 of the 12 characters; the "1200" behind the date is not part of it.
  EXPECT_EQ(h.stamp, "01/02/03");
  EXPECT_EQ(h.frequency, 12);
  // The last two digits of a six-digit date are the period within the year, not a month: 199503 in
  // a quarterly record is the third quarter.
  EXPECT_EQ(h.firstDate, "1995:3");
  EXPECT_EQ(h.lastDate, "1996:1");
}

// Six digits are a year and a period. An annual date drops the period, the others lose its leading
// zero: 199502 becomes 1995:2. Eight digits are year, month and day, and dayFirst alone decides
// the order written, 03/15/2004 or 15/03/2004.
TEST_F(OutsideData, TsdDatesTurnIntoDateTextsByFrequency) {
  struct Case {
    const char* tsd;
    int32_t frequency;
    bool dayFirst;
    const char* text;
  } cases[] = {
      {"199501", 10, false, "1995"},         {"199502", 11, false, "1995:2"},
      {"199503", 12, false, "1995:3"},       {"199511", 13, false, "1995:11"},
      {"20040315", 17, false, "03/15/2004"}, {"20040315", 18, true, "15/03/2004"},
  };
  for (const Case& c : cases) EXPECT_EQ(tsdDateToDateText(c.tsd, c.frequency, c.dayFirst), c.text) << c.tsd;
  // A frequency that has no TSD form gives an empty text and leaves the error, so a caller can
  // tell it from a date.
  EXPECT_EQ(tsdDateToDateText("1995", 39, false), "");
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kFrequencyMismatch);
}

// Each field is a sign or blank, the digits and the exponent, 15 characters in all. A three-digit
// exponent costs one decimal: 1e100 has seven decimals where 1234.5 has eight. NA is written as
// 1E+15.
TEST_F(OutsideData, TsdValueFieldsKeepFifteenCharacters) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {-0.5, "-5.00000000E-01"},  {1234.5, " 1.23450000E+03"},    {NA, " 1.00000000E+15"},
      {1e100, " 1.0000000E+100"}, {-2.5e-120, "-2.5000000E-120"}, {0.0, " 0.00000000E+00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tsdValueText(c.value), c.text);
    // The written text is read back, so writer and reader must agree on the NA marker as well as
    // on the numbers.
    const double back = tsdFieldValue(c.text);
    if (isNA(c.value)) {
      EXPECT_TRUE(isNA(back));
    } else {
      EXPECT_DOUBLE_EQ(back, c.value);
    }
  }
  // "NA" counts only at the start of the field; behind blanks it reads as 0. Besides 1E+15, the
  // reader takes 1E-37 and 9.9999992E+14 for NA, two values the writer does not use as its marker.
  EXPECT_TRUE(isNA(tsdFieldValue("NA")));
  EXPECT_EQ(tsdFieldValue("             NA"), 0.0);
  EXPECT_TRUE(isNA(tsdFieldValue(" 1.00000000E-37")));
  EXPECT_TRUE(isNA(tsdFieldValue(" 9.99999920E+14")));
}

// The scan joins the ranges of all records: 1992 to 1993 and 1988 to 1989 give 1988 to 1993. That
// is 6 observations, counting 1990 and 1991, which no record covers. The later range comes first
// in the file, so the scan cannot rely on record order.
TEST_F(OutsideData, TsdScanCoversEveryRecordAndStopsAtAShortRecord) {
  const std::string annual = "A               \r\n" + std::string(32, ' ') +
                             "01/02/031200199201  199301  A0 0\r\n" + " 1.00000000E+00 2.00000000E+00\r\n";
  const std::string early = "B               \r\n" + std::string(32, ' ') +
                            "01/02/031200198801  198901  A0 0\r\n" + " 1.00000000E+00 2.00000000E+00\r\n";
  write("two.tsd", annual + "\r\n" + early);
  FileSpecification file;
  ASSERT_TRUE(file.openNamed(vstring(path("two.tsd").c_str()), FileSpecification::kReadBinary));
  TsdFileScan scan;
  ASSERT_TRUE(scan.scan(file, false));
  EXPECT_EQ(scan.records, 2);
  EXPECT_EQ(scan.frequency, 10);
  EXPECT_EQ(scan.firstDate, "1988");
  EXPECT_EQ(scan.lastDate, "1993");
  EXPECT_EQ(scan.observations, 6);

  // A range past the most observations a page may have.
  globalSettings().maxObservations = 5;
  // The first specification has been read to the end, so the file is opened again for the second
  // scan. Its 6 observations are one more than the limit of 5.
  FileSpecification again;
  ASSERT_TRUE(again.openNamed(vstring(path("two.tsd").c_str()), FileSpecification::kReadBinary));
  EXPECT_FALSE(scan.scan(again, false));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kWorkfileTooLarge);
  threadErrorClear();
  // Raised again so that the page limit plays no part in the result of the short file below.
  globalSettings().maxObservations = 4000000;

  // The value line is two 15-character fields and a line end, 32 characters. Cutting them off
  // leaves a complete header with no values behind it.
  write("short.tsd", annual.substr(0, annual.size() - 32));
  FileSpecification shortFile;
  ASSERT_TRUE(shortFile.openNamed(vstring(path("short.tsd").c_str()), FileSpecification::kReadBinary));
  EXPECT_FALSE(scan.scan(shortFile, false));
  EXPECT_EQ(currentThreadErrorCode(), kTsdEndOfFileError);
}

// The top byte is an exponent biased by 129, the next bit the sign, and the other 23 bits a
// fraction behind an implied one. 0x7E200000 has exponent 126 - 129 = -3 and fraction 0.25, so it
// is 1.25 / 8 = 0.15625. Word 0 stands for zero.
TEST_F(OutsideData, KvbWordsAreOldStyleSingles) {
  // 100.5 = 1.5703125 * 2^6: exponent byte 135, mantissa 0x490000.
  struct Case {
    uint32_t word;
    double value;
  } cases[] = {{0, 0.0}, {0x81000000, 1.0}, {0x81800000, -1.0}, {0x87490000, 100.5}, {0x7E200000, 0.15625}};
  // Compared exactly, since each of these values has an exact binary form.
  for (const Case& c : cases) EXPECT_EQ(kvbValue(c.word), c.value) << std::hex << c.word;
  EXPECT_TRUE(isNA(kvbValue(kKvbNAWord)));
}

TEST_F(OutsideData, KvbIndexRecordsAndBanks) {
  // Numbers are stored low byte first: bytes 2 and 3 hold 0x22C7 = 8903 and bytes 4 and 5 hold
  // 0x22CA = 8906. The position is a KVB word in bytes 8 to 11, so its exponent byte is the last
  // one, and the description starts at byte 12.
  uint8_t record[kKvbIndexRecordSize] = {};
  record[0] = 4;
  record[2] = 0xC7;  // 8903
  record[3] = 0x22;
  record[4] = 0xCA;  // 8906
  record[5] = 0x22;
  record[11] = 0x83;  // the word 0x83000000: 4.0
  const std::string text = "Gross product   ";
  std::copy(text.begin(), text.end(), record + 12);
  const KvbIndexRecord parsed = parseKvbIndexRecord(record);
  EXPECT_EQ(parsed.frequencyByte, 4);
  EXPECT_EQ(parsed.firstCode, 8903);
  EXPECT_EQ(parsed.lastCode, 8906);
  EXPECT_EQ(parsed.position, 4.0);
  EXPECT_EQ(parsed.description, "Gross product");
  // A date code is the years since 1900 times 100 plus the period: 8903 is the third quarter of
  // 1989. For an annual code the period 01 is left out.
  EXPECT_EQ(kvbDateText(8903, 12), "1989:3");
  EXPECT_EQ(kvbDateText(8001, 10), "1980");

  MarrowbyBankDirectory directory;
  // The first line is the common path of the banks. Each line after it is the last name of one
  // bank, in order, and blanks around either are dropped.
  ASSERT_TRUE(directory.loadText("/kvb/BANK \r\n GDP\r\nZZZ\r\n"));
  // A name belongs to the first bank whose last name is not below it, in either case of letters.
  // HOUSING lies past GDP but before ZZZ, so it is in the second bank, and ZZZZ lies past every
  // bank.
  for (const auto& [name, bank] :
       {std::pair{"CPI", "/kvb/BANK1"}, {"gdp", "/kvb/BANK1"}, {"HOUSING", "/kvb/BANK2"}}) {
    ASSERT_TRUE(directory.findBank(name)) << name;
    EXPECT_EQ(directory.bankPath, bank);
  }
  EXPECT_FALSE(directory.findBank("ZZZZ"));
  EXPECT_EQ(currentThreadErrorCode(), kKvbNotFoundError);
  threadErrorClear();
  // A path line with no bank lines behind it is refused while loading, with the same error as a
  // name that is not found.
  EXPECT_FALSE(directory.loadText("base/BANK\r\n"));
  EXPECT_EQ(currentThreadErrorCode(), kKvbNotFoundError);
}

// A code is the years since 1900 followed by the period: one digit for a quarter, 95 and 3 giving
// 953, two for a month, 101 and 07 giving 10107, and four for month and day. The way back writes a
// point where the program's text has a colon, so the two texts differ.
TEST_F(OutsideData, HaverPeriodCodesBothWays) {
  struct Case {
    const char* text;
    int32_t frequency;
    int32_t code;
    const char* back;
  } cases[] = {
      {"1995", 10, 95, "1995"},
      {"1995:3", 12, 953, "1995.3"},
      {"2001:07", 13, 10107, "2001.07"},
      {"03/15/2004", 18, 1040315, "03/15/2004"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(haverPeriodCode(c.text, c.frequency), c.code) << c.text;
    EXPECT_EQ(haverDateText(c.code, c.frequency), c.back) << c.code;
  }
  EXPECT_EQ(programFrequencyOfHaver(55), 17);
  // 0 is the answer for a Haver frequency with no counterpart in the program.
  EXPECT_EQ(programFrequencyOfHaver(20), 0);
}

// The questions asked outside programs, answered by a scripted user.
class OutsideDataDialogs : public OutsideData {
 protected:
  // With no program running the commands put their questions to the user, which these tests need.
  // The data folder is the test's own, so that files named without a folder land there.
  void SetUp() override {
    OutsideData::SetUp();
    commandProcessorState().programRunning = false;
    globalSettings().defaultDataFolder = folder_.string();
  }
  // Runs one command line and gives back its error, 0 for none. The error is cleared so that the
  // next line starts without it.
  int32_t run(const char* line) {
    executeCommandText(line, false);
    const int32_t code = currentThreadErrorCode();
    threadErrorClear();
    return code;
  }
  testing::ScopedScriptedUi ui_;
};

// No skips S1, All stores S2 and every series after it, so S3 raises no third dialog.
TEST_F(OutsideDataDialogs, TsdStoreAsksPerSeriesUntilAll) {
  workbook* book =
      createPageFromSpec(nullptr, vstring("a 2000 2004"), vstring(), vstring(), false, 0, nullptr);
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(run("series s1 = 1"), 0);
  ASSERT_EQ(run("series s2 = 2"), 0);
  ASSERT_EQ(run("series s3 = 3"), 0);
  // Answers are queued before the command runs and are used up in this order.
  ui_->expectDialog("DB_StoreDB", 7);    // No
  ui_->expectDialog("DB_StoreDB", 160);  // All
  EXPECT_EQ(run("tsdstore s1 s2 s3"), 0);
  ASSERT_EQ(ui_->dialogRequests().size(), 2u);
  EXPECT_EQ(ui_->dialogRequests()[0].values.text(1700), "Store S1 as:");
  EXPECT_EQ(ui_->dialogRequests()[1].values.text(1701), "s2.tsd");
  // Both spellings are looked for, because the dialog proposes a lower-case name while a store
  // that asks nothing, as S3's, uses the capitals of the object.
  EXPECT_FALSE(fs::exists(folder_ / "S1.tsd"));
  EXPECT_FALSE(fs::exists(folder_ / "s1.tsd"));
  // The edited name is taken as it stands, with ".tsd".
  EXPECT_TRUE(fs::exists(folder_ / "s2.tsd"));
  EXPECT_TRUE(fs::exists(folder_ / "S3.tsd"));
}

// cfetch without names opens the dialog. The test writes the directory file but no bank, and
// cancelling ends the command without an error.
TEST_F(OutsideDataDialogs, KvbDialogOpensOnImport) {
  write("TSPBSE.DIR", "base/BANK\r\nGDP\r\n");
  globalSettings().iniFolder = folder_.string();
  ui_->expectDialog("IO_Marrowby", ui::kAnswerCancel);
  EXPECT_EQ(run("cfetch"), 0);
  ASSERT_EQ(ui_->dialogRequests().size(), 1u);
  EXPECT_EQ(ui_->dialogRequests()[0].caption, "KVB Basic Economics Database");
  EXPECT_EQ(ui_->dialogRequests()[0].values.number(865), 1);
  EXPECT_EQ(ui_->dialogRequests()[0].values.number(866), 0);
}

TEST_F(OutsideDataDialogs, ClabelShowsTheDescriptionOnTheStatusLine) {
  // The fixture bank's directory names its banks from the programs' folder.
  globalSettings().iniFolder = TAMRIX_DB_PROGRAM_DATA_DIR + "/kvb";
  globalSettings().defaultDataFolder = TAMRIX_DB_PROGRAM_DATA_DIR + "/..";
  EXPECT_EQ(run("clabel housing gdp"), 0);
  const auto& shown = ui_->statusTexts();
  // Searched for anywhere in the list, so other messages shown on the status line do not matter.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Annual 1980 to 1985  Housing starts"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Quarterly 1989:3 to 1990:2  Gross domestic product"),
            shown.end());
}

// Sessions look for the DLX library in the program folder, so that setting must be in place before
// open() is called.
class HaverLibrary : public OutsideData {
 protected:
  void SetUp() override {
    OutsideData::SetUp();
    globalSettings().programFolder = TAMRIX_FAKE_DLX_DIR;
  }
  static std::string database(const char* name) { return TAMRIX_DB_PROGRAM_DATA_DIR + "/haver/" + name; }
};

// One session goes through describe, fetch, listing and failure. Each fetch follows a describe of
// the same series, and the session stays usable after a name that is not found.
TEST_F(HaverLibrary, DescribesAndFetchesThroughTheLibrary) {
  HaverSession session;
  ASSERT_TRUE(session.open(database("first"), 0));
  ASSERT_TRUE(session.describe("GDPQ"));
  EXPECT_EQ(session.describeText(), "Gross domestic product Start: 1995.3 End:1996.2 Number: 4 Quarterly");
  // fetch() takes the name by reference because it can change it: RESID comes back as RESIDX
  // below.
  std::string name = "GDPQ";
  auto helper = session.fetch(name);
  ASSERT_NE(helper, nullptr) << currentThreadErrorCode();
  auto* s = dynamic_cast<series*>(helper->objects().findByName("GDPQ", 0, false));
  ASSERT_NE(s, nullptr);
  // 1995.3 to 1996.2 is four quarters, so index 1 is 1995Q4 and index 2 is 1996Q1.
  ASSERT_EQ(helper->obsCount(), 4);
  EXPECT_EQ(s->valueAt(1), 2.0);
  EXPECT_TRUE(isNA(s->valueAt(2)));  // 1.0E+9
  EXPECT_EQ(std::string(s->unitsLabel().view()), "Bil.$");

  ASSERT_TRUE(session.describe("RESID"));
  name = "RESID";
  ASSERT_NE(session.fetch(name), nullptr);
  EXPECT_EQ(name, "RESIDX");

  // Names in order from the start; the library fills a whole record.
  std::string next;
  // An empty name asks for the first series. The next call passes one string as both input and
  // output, so nextName() must be done with the old name before it writes the new one.
  ASSERT_TRUE(session.nextName("", next));
  EXPECT_EQ(next, "CPIM");
  ASSERT_TRUE(session.nextName(next, next));
  EXPECT_EQ(next, "GDPQ");

  EXPECT_FALSE(session.describe("NOSUCH"));
  EXPECT_EQ(currentThreadErrorCode(), kHaverNotFoundError);
  threadErrorClear();
  // Naming a database that does not exist raises nothing here. The error appears when describe()
  // first uses it.
  session.setDatabase(database("missing"));
  EXPECT_FALSE(session.describe("GDPQ"));
  EXPECT_EQ(currentThreadErrorCode(), kHaverAccessError);
}

TEST_F(HaverLibrary, TheDialogNamesTheDatabaseAndSeries) {
  // This fixture does not clear the flag in SetUp as the dialog fixture does. While a program
  // runs, hfetch would not ask.
  commandProcessorState().programRunning = false;
  testing::ScopedScriptedUi ui;
  workbook* book =
      createPageFromSpec(nullptr, vstring("q 1995q1 1997q4"), vstring(), vstring(), false, 0, nullptr);
  ASSERT_NE(book, nullptr);
  ui::DialogValues answer;
  // Field 977 takes the database and 978 the series. The name is typed in lower case and the
  // object is still GDPQ.
  answer.setText(977, database("first"));
  answer.setText(978, "gdpq");
  ui->expectDialog("IO_Haver", ui::kAnswerOk, answer);
  executeCommandText("hfetch", false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(ui->dialogRequests()[0].values.number(975), 1);
  auto* s = dynamic_cast<series*>(activePage()->objects().findByName("GDPQ", 0, false));
  ASSERT_NE(s, nullptr);
  // The page starts at 1995Q1, so index 3 is the same quarter as index 1 of the series in the test
  // above.
  EXPECT_EQ(s->valueAt(3), 2.0);  // 1995q4
}

// A folder without the library and a library without one of the needed functions are told apart:
// the first has an error of its own, the second is an internal error.
TEST_F(HaverLibrary, MissingLibraryOrEntryPoint) {
  globalSettings().programFolder = folder_.string();
  HaverSession missing;
  EXPECT_FALSE(missing.open(database("first"), 0));
  EXPECT_EQ(currentThreadErrorCode(), kHaverLibraryMissingError);
  threadErrorClear();
  globalSettings().programFolder = TAMRIX_LACKING_DLX_DIR;
  // A new session, so nothing from the failed open above can influence this one.
  HaverSession lacking;
  EXPECT_FALSE(lacking.open(database("first"), 0));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInternal);
}

}  // namespace
}  // namespace tamrix
