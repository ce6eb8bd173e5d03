// The engines' input files byte for byte against files written from the
// rules of the input files (data/make_tramo_inputs.py), the errors of the
// regression entries, and the writer every seasonal program's work files
// go through: a file that cannot be made and one whose bytes do not reach
// it are told apart as the tree's file writers tell them.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "analysis/seasonal/census_folders.h"
#include "analysis/seasonal/tramo_options.h"
#include "analysis/seasonal/tramo_sheet.h"
#include "analysis/tests/tramo_test_support.h"
#include "data/series/series.h"
#include "objects/sample_range.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::readFileBytes;

// The reference is read as raw bytes, so line ends and spacing count in every comparison made with
// it.
std::string expected(const char* name) {
  return readFileBytes(std::string(TAMRIX_TEST_DATA_DIR) + "/" + name);
}

// Falls back to the page's whole range when the current sample is absent or is not a vsample. The
// result refers to an object of the active page, so the tests ask for it anew at each use instead
// of keeping it across a change of sample.
const vsample& currentSample() {
  const auto* s = dynamic_cast<const vsample*>(activePage()->currentSample());
  return s != nullptr ? *s : activePage()->range();
}

// EXPECT is used because ASSERT returns without a value and cannot stand in a function that
// returns one. The series must already exist on the active page, since the pointer is dereferenced
// either way.
series& seriesNamed(const char* name) {
  auto* s = dynamic_cast<series*>(activePage()->findObject(vstring(name), 0, false));
  EXPECT_NE(s, nullptr) << name;
  return *s;
}

// The options as the sheet leaves them: the defaults through the sheet's
// record, with the changes a test makes to it.
txTramoSeatsOptions sheetOptions(void (*change)(TramoSeatsTransfer&)) {
  txTramoSeatsOptions options;
  TramoSeatsTransfer t;
  // The record is zeroed first, so a field that toTransfer does not set reads as zero and not as
  // whatever the stack held.
  std::memset(&t, 0, sizeof t);
  options.toTransfer(t, nullptr, nullptr);
  // The change has to come between the two transfers: earlier, toTransfer could overwrite it;
  // later, it would not reach the options.
  if (change != nullptr) change(t);
  options.fromTransfer(t, nullptr, nullptr);
  // The run type is derived from the sheet's SEATS switch: 2 when it is on, 0 when it is off. A
  // test that needs another type, such as 1, sets it after this function returns.
  options.runType = t.runSeats != 0 ? 2 : 0;
  options.commandMode = 0;
  EXPECT_TRUE(options.prepareFolders());
  return options;
}

// The engines' folder is a fresh one of the test's own.
class TramoInputFiles : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    // The program folder is a process-wide setting, so the old value is kept here and put back in
    // TearDown; otherwise later tests would work in this test's folder.
    previous_ = globalSettings().programFolder;
    globalSettings().programFolder = testing::freshTestPath("program").string();
  }
  void TearDown() override {
    globalSettings().programFolder = previous_;
    testing::ThreadErrorFixture::TearDown();
  }

 private:
  std::string previous_;
};

TEST_F(TramoInputFiles, CommandModeDataBlockOfAQuarterlySample) {
  threadErrorClear();
  testing::CreatedWorkfile book("q 1990q1 2001q4");
  // The NA falls on 1991q2, five quarters after the page's start and inside the sample set next,
  // so the data block has to represent a missing value. The sample starts in a second quarter and
  // holds 40 observations.
  ASSERT_EQ(testing::runCommandLine("series x = @recode(@trend = 5, na, @trend)"), 0);
  book.smpl("1990q2 2000q1");
  const std::array<vstring, 1> options{vstring("RUN=T")};
  // This is a reference to the record that tramoSeatsOptions() hands out, not a copy as in the
  // sheet tests. The folders and the base name are set before the options are parsed and the file
  // is written.
  txTramoSeatsOptions& record = tramoSeatsOptions();
  ASSERT_TRUE(record.prepareFolders());
  ASSERT_TRUE(record.setBaseName("", "X"));
  ASSERT_TRUE(record.parseCommandOptions(options));
  ASSERT_TRUE(record.writeTramoInput(seriesNamed("X"), currentSample()));
  EXPECT_EQ(readFileBytes(record.workPath("TRAMO/serie")), expected("quarterly_from_q2.serie"));
}

// Each row alters the sheet's defaults through a plain function pointer, which a lambda without
// captures converts to; a null pointer keeps the defaults.
TEST_F(TramoInputFiles, SheetModeNamelists) {
  struct Case {
    const char* file;
    void (*change)(TramoSeatsTransfer&);
    int32_t runType;
  } cases[] = {
      {"monthly_default_sheet.serie", nullptr, 2},
      {"monthly_trading_test.serie",
       [](TramoSeatsTransfer& t) {
         t.tradingDayEffect = 3;
         t.tradingDayTest = 1;
       },
       2},
      {"monthly_seats_only.serie2", [](TramoSeatsTransfer& t) { t.arimaSearch = 0; }, 1},
  };
  threadErrorClear();
  testing::CreatedWorkfile book("m 1990m1 1995m12");
  ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
  book.smpl("1990m1 1992m12");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    txTramoSeatsOptions options = sheetOptions(c.change);
    // Replaces the type that sheetOptions derived from the SEATS switch, because that derivation
    // never gives 1.
    options.runType = c.runType;
    // Type 1 runs SEATS without TRAMO, so its input is written from the series itself into
    // SEATS/serie2. The other rows check the TRAMO input.
    const bool seatsOnly = c.runType == 1;
    EXPECT_TRUE(seatsOnly ? options.writeSeatsInput(seriesNamed("X"), currentSample())
                          : options.writeTramoInput(seriesNamed("X"), currentSample()));
    EXPECT_EQ(readFileBytes(options.workPath(seatsOnly ? "SEATS/serie2" : "TRAMO/serie")), expected(c.file));
  }
}

TEST_F(TramoInputFiles, AUserOutlierAndItsDateForm) {
  threadErrorClear();
  testing::CreatedWorkfile book("m 1990m1 1995m12");
  ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
  book.smpl("1990m1 1992m12");
  txTramoSeatsOptions options = sheetOptions(nullptr);
  // Five periods after the start of the sample, allocated to the trend.
  TramoOutlierEntry entry;
  // The index counts from zero at the start of the sample: 1990m1 plus 5 is June, hence 1990.06 in
  // the text.
  entry.periodIndex = 5;
  entry.effect = tramoEffectIndex("trd");
  const TramoSampleSpan span = tramoSampleSpan(currentSample());
  options.sheetOutliers.push_back(outlierEntryText(entry, span));
  EXPECT_EQ(options.sheetOutliers[0], "ao=1990.06, regeff=trd");
  ASSERT_TRUE(options.writeTramoInput(seriesNamed("X"), currentSample()));
  EXPECT_EQ(readFileBytes(options.workPath("TRAMO/serie")), expected("monthly_outlier.serie"));

  // October stays October: the period is kept in two decimals.
  entry.periodIndex = 9;
  const std::string october = outlierEntryText(entry, span);
  EXPECT_EQ(october, "ao=1990.10, regeff=trd");
  // This observation is counted from the start of the page's range, not of the sample. Both start
  // in 1990m1 here, so the two counts agree on 9.
  EXPECT_EQ(outlierEntryObservation("1990.10", activePage()->range()), 9);
  TramoOutlierEntry back;
  // Reading back the text just written must restore both the period and the effect, so the writer
  // and the reader have to change together.
  ASSERT_TRUE(readOutlierEntry(october, span, back));
  EXPECT_EQ(back.periodIndex, 9);
  EXPECT_EQ(back.effect, entry.effect);
}

// Regressors are given as text and resolved by name when the input is written. The expected $REG
// line shows the derivation: ilong is 36 sample months plus 8 forecasts, and nser is 2 for a group
// of two series. The holiday entry needs a trading day effect: with 3 it gives nser=6, with 0 it
// is refused with error 998.
TEST_F(TramoInputFiles, RegressorEntriesAndTheirErrors) {
  threadErrorClear();
  testing::CreatedWorkfile book("m 1990m1 1995m12");
  ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
  ASSERT_EQ(testing::runCommandLine("series z = @trend / 4"), 0);
  ASSERT_EQ(testing::runCommandLine("series h = 1"), 0);
  ASSERT_EQ(testing::runCommandLine("group gz z h"), 0);
  book.smpl("1990m1 1992m12");
  struct Case {
    const char* entry;
    int32_t tradingDay;
    int32_t error;
    const char* regLine;
  } cases[] = {
      {"Z(regeff=trd)", 0, 0, "$REG iuser=-1, nser=1, ilong=44, regeff=1$"},
      {"GZ(regeff=add)", 0, 0, "$REG iuser=-1, nser=2, ilong=44$"},
      {"H(holiday, regeff=add)", 3, 0, "$REG iuser=-2, nser=6, ilong=44$"},
      {"H(holiday, regeff=add)", 0, 998, nullptr},
      {"Z(regeff=xyz)", 0, 500, nullptr},
      {"GONE(regeff=trd)", 0, 1158, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    threadErrorClear();
    txTramoSeatsOptions options = sheetOptions(nullptr);
    // Set on the options directly, after the sheet's record has been read back, so no later
    // transfer replaces it.
    options.tradingDayEffect = c.tradingDay;
    options.sheetRegressors.push_back(c.entry);
    const bool ok = options.writeTramoInput(seriesNamed("X"), currentSample());
    EXPECT_EQ(ok, c.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.regLine == nullptr) {
      // Refused before any data file was written.
      EXPECT_FALSE(std::filesystem::exists(options.workPath("TRAMO/txreg1.dat")));
      continue;
    }
    const std::string serie = readFileBytes(options.workPath("TRAMO/serie"));
    // The namelist line must be followed directly by the path of the data file on a line of its
    // own, both ended by CR LF.
    EXPECT_NE(serie.find(std::string(c.regLine) + "\r\n" + options.workPath("TRAMO/txreg1.dat") + "\r\n"),
              std::string::npos)
        << serie;
    // The cases share one folder, so a data file left by an accepted entry would make the check
    // for absence fail in the refused ones.
    std::filesystem::remove(options.workPath("TRAMO/txreg1.dat"));
  }
  // The data file runs over the sample and the forecasts: 36 + 8 rows.
  threadErrorClear();
  txTramoSeatsOptions options = sheetOptions(nullptr);
  options.sheetRegressors.push_back("GZ(regeff=sa)");
  ASSERT_TRUE(options.writeTramoInput(seriesNamed("X"), currentSample()));
  const std::string rows = readFileBytes(options.workPath("TRAMO/txreg1.dat"));
  // One row per period, with a space before each member's value and no padding zeros: z is a
  // quarter of the trend and h is 1, so the rows start 0, 0.25, 0.5.
  EXPECT_EQ(rows.substr(0, 19), " 0 1\r\n 0.25 1\r\n 0.5");
  // The last of the 44 rows has trend 43, and 43 / 4 = 10.75. It lies beyond the sample's end, so
  // the regressor must have values on the page for the forecast periods too.
  EXPECT_EQ(rows.substr(rows.size() - 10), " 10.75 1\r\n");
  // An NA among the regressor's values stops the writing.
  ASSERT_EQ(testing::runTramoLine("series z = @recode(@trend = 2, na, z)").error, 0);
  // The same options are used again: the entry holds only the group's name, so the new NA in z, at
  // the third month, is met when the values are read for this writing.
  EXPECT_FALSE(options.writeTramoInput(seriesNamed("X"), currentSample()));
  EXPECT_EQ(currentThreadErrorCode(), 38);
  threadErrorClear();
}

TEST_F(TramoInputFiles, SeatsInputAfterTramoIsTheCopyOfItsFile) {
  threadErrorClear();
  testing::CreatedWorkfile book("m 1990m1 1995m12");
  ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
  txTramoSeatsOptions options = sheetOptions(nullptr);
  // Removing a file that does not exist is no error, so this line works whether or not the folder
  // holds one. Without the file there is nothing to copy, and error 9 is expected.
  std::filesystem::remove(options.workPath("TRAMO/seats.itr"));
  EXPECT_FALSE(options.writeSeatsInput(seriesNamed("X"), currentSample()));
  EXPECT_EQ(currentThreadErrorCode(), 9);
  threadErrorClear();
  // The three lines end in LF, in CR LF and in nothing. The copy must end each with a single CR
  // LF, so an existing CR is not doubled and the last line is completed.
  testing::writeFileBytes(options.workPath("TRAMO/seats.itr"), "line one\nline two\r\nlast");
  ASSERT_TRUE(options.writeSeatsInput(seriesNamed("X"), currentSample()));
  EXPECT_EQ(readFileBytes(options.workPath("SEATS/serie2")), "line one\r\nline two\r\nlast\r\n");
}

// Copies the text into a string before the temporary that holds it is destroyed at the end of the
// statement.
std::string pendingMessage() { return std::string(formatThreadErrorMessage(false).view()); }

// /dev/full takes every open and fails every write with "no space": a small
// file fails when the close flushes it, a large one already in the write.
TEST(SeasonalWorkFile, OpenAndWriteFailuresAreTheFileWritersErrors) {
  const std::filesystem::path folder = testing::freshTestPath("seasonal-work");
  // Only this folder is created. The subfolder "none" used below is never made, which is what
  // makes the open fail there.
  std::filesystem::create_directory(folder);
  const std::string small = " 1\r\n 2\r\n";
  const std::string large(1 << 20, 'x');
  struct Case {
    const char* what;
    std::string path;
    // A reference, so the megabyte of text is not copied into the table; both strings have to
    // outlive it.
    const std::string& bytes;
    int32_t code;
    const char* message;
  } cases[] = {
      {"written", (folder / "TXX12TMP.DAT").string(), small, 0, ""},
      {"in a folder that is not there", (folder / "none" / "serie").string(), small, errorcode::kUnableToOpen,
       "Unable to open file "},
      {"over a folder", folder.string(), small, errorcode::kUnableToOpen, "Unable to open file "},
      {"flushed at the close", "/dev/full", small, errorcode::kWritingFile, "Error writing file "},
      {"refused in the write", "/dev/full", large, errorcode::kWritingFile, "Error writing file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    EXPECT_EQ(writeSeasonalWorkFile(c.path, c.bytes), c.code == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    if (c.code == 0) {
      // Only a successful write is read back. Reading /dev/full would yield zero bytes without
      // end.
      EXPECT_EQ(readFileBytes(c.path), c.bytes);
    } else {
      // The message must name the path exactly as the caller gave it, followed by a full stop.
      EXPECT_EQ(pendingMessage(), c.message + c.path + ".");
    }
  }
  threadErrorClear();
}

// The input file of TRAMO fails as the X12 files fail: a write that does not
// reach the file is error 48, not the open error.
TEST_F(TramoInputFiles, AnInputFileThatTakesNoBytesIsAWriteError) {
  threadErrorClear();
  testing::CreatedWorkfile book("m 1990m1 1995m12");
  ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
  txTramoSeatsOptions options = sheetOptions(nullptr);
  const std::string input = options.workPath("TRAMO/serie");
  // A symbolic link cannot be created over an existing name, so any earlier input file goes first.
  // The link then leads the writer's ordinary path to the device that refuses the bytes.
  std::filesystem::remove(input);
  std::filesystem::create_symlink("/dev/full", input);
  EXPECT_FALSE(options.writeTramoInput(seriesNamed("X"), currentSample()));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kWritingFile);
  // The message names the link's path, the one the writer opened, and not the device behind it.
  EXPECT_EQ(pendingMessage(), "Error writing file " + input + ".");
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
