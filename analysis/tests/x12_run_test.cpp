// The X12 run: the data and specification files byte for byte against
// expected files (tests/data/x12), the readers of tables, spectra and error
// files over fixtures written from the layouts, and whole runs through the
// stand-in program built for the tests (census/x12_standin.cpp).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/seasonal/x12_adjuster.h"
#include "analysis/seasonal/x12_options.h"
#include "analysis/seasonal/x12_results.h"
#include "analysis/tests/tramo_test_support.h"
#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::runTramoLine;

// Returns the raw bytes, so a comparison with a generated file also covers its line ends and
// trailing blanks.
std::string x12Fixture(const std::string& name) {
  return testing::readFileBytes(std::string(TAMRIX_TEST_DATA_DIR) + "/x12/" + name);
}

TEST(X12Readers, TablesAndSpectra) {
  std::vector<double> values;
  // The two numbers are the observations that must be present and the forecasts that may follow.
  // The last of the 72 values is 50 + 71 / 2.0 = 85.5. Asking below for 70 and 12 still gives 72
  // values, because just two rows are left to serve as forecasts.
  ASSERT_EQ(readX12Table(x12Fixture("table_d11.txt"), 72, 0, values), X12ReadStatus::ok);
  ASSERT_EQ(values.size(), 72u);
  EXPECT_DOUBLE_EQ(values[0], 50);
  EXPECT_DOUBLE_EQ(values[71], 50 + 71 / 2.0);
  // Forecasts are read only while the file has them.
  ASSERT_EQ(readX12Table(x12Fixture("table_d11.txt"), 70, 12, values), X12ReadStatus::ok);
  EXPECT_EQ(values.size(), 72u);
  EXPECT_EQ(readX12Table(x12Fixture("table_d11_short.txt"), 72, 0, values), X12ReadStatus::endOfFile);
  // Two heading lines and then a row whose value is not a number: the reader reports this as the
  // end of the file, the same status as a table with too few rows.
  EXPECT_EQ(readX12Table("h\nh\n199001 x\n", 1, 0, values), X12ReadStatus::endOfFile);

  std::vector<double> first, second;
  // Index 60 is read from both vectors, so a good spectrum has at least 61 rows. The second
  // fixture ends too early and must not pass as a shorter spectrum.
  ASSERT_EQ(readX12Spectrum(x12Fixture("spectrum_61.txt"), first, second), X12ReadStatus::ok);
  EXPECT_DOUBLE_EQ(first[60], 0.5);
  EXPECT_DOUBLE_EQ(second[60], -60);
  EXPECT_EQ(readX12Spectrum(x12Fixture("spectrum_60.txt"), first, second), X12ReadStatus::endOfFile);
}

// A warning alone reaches the listing without failing the run; an ERROR line sets failed and keeps
// the warning before it. A file with just its heading gives one line end, whereas empty text gives
// an empty listing.
TEST(X12Readers, ErrorFiles) {
  const X12ErrorReport warning = readX12ErrorFile(x12Fixture("errors_warning_only.err"));
  EXPECT_FALSE(warning.failed);
  EXPECT_EQ(warning.listingText, " WARNING: a short series\n\n");
  const X12ErrorReport error = readX12ErrorFile(x12Fixture("errors_with_error.err"));
  EXPECT_TRUE(error.failed);
  EXPECT_EQ(error.listingText, " WARNING: a short series\nERROR: no convergence\n\n");
  const X12ErrorReport header = readX12ErrorFile(x12Fixture("errors_header_only.err"));
  EXPECT_FALSE(header.failed);
  EXPECT_EQ(header.listingText, "\n");
  EXPECT_EQ(readX12ErrorFile("").listingText, "");
}

// The flag selects which list's words are kept. With true, easter[8], tdnolpyear and td1nolpyear
// are dropped; with false the latter two stay. Kept words come back in lower case, each followed
// by a space, so no match gives an empty string.
TEST(X12Readers, AicTestWordsOfEachList) {
  EXPECT_EQ(aicTestVariables("td easter[8] USER", true), "td user ");
  EXPECT_EQ(aicTestVariables("tdnolpyear td1nolpyear", true), "");
  EXPECT_EQ(aicTestVariables("tdnolpyear td1nolpyear", false), "tdnolpyear td1nolpyear ");
  EXPECT_EQ(aicTestVariables("", false), "");
}

// Points the global settings at private folders for one test and puts the old values back
// afterwards. The program folder starts empty, so a run that passes its checks ends with error 9
// until installStandIn is called.
class X12Run : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    previousProgram_ = globalSettings().programFolder;
    previousTemp_ = globalSettings().tempFolder;
    // The test's name is part of both paths, which keeps the folders of different tests apart.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    work_ = testing::freshTestPath(("x12-work-" + test).c_str());
    program_ = testing::freshTestPath(("x12-program-" + test).c_str());
    fs::create_directories(work_);
    fs::create_directories(program_);
    globalSettings().tempFolder = work_.string();
    // The run's private folder stays, for the files to be looked at.
    previousKeep_ = globalSettings().keepSeasonalFiles;
    globalSettings().keepSeasonalFiles = true;
    globalSettings().programFolder = program_.string();
    // The record keeps its settings from one run to the next.
    x12Options().resetAll();
  }
  // The workfile goes first, while the settings still name this test's folders. Clearing the
  // thread error last keeps a failure expected here from reaching the next test.
  void TearDown() override {
    book_.reset();
    globalSettings().programFolder = previousProgram_;
    globalSettings().tempFolder = previousTemp_;
    globalSettings().keepSeasonalFiles = previousKeep_;
    threadErrorClear();
  }
  // Overwriting is allowed because a test may call this again after it has put another program in
  // the same place.
  void installStandIn() {
    fs::copy_file(X12_STANDIN, program_ / "X12A.EXE", fs::copy_options::overwrite_existing);
  }
  // The old workfile is destroyed before the new one is built; the assignment alone would build
  // the new one while the old one still existed. A failed ASSERT leaves this helper, not the test
  // that called it.
  void page(const std::string& spec, const std::string& seriesLine) {
    book_.reset();
    book_ = std::make_unique<testing::CreatedWorkfile>(spec);
    ASSERT_EQ(testing::runCommandLine(seriesLine), 0);
  }
  // Looks the name up in upper case. It clears the thread error whether or not the object is
  // found, so a caller that needs an error code must read it before calling this.
  static nobject* named(const char* name) {
    vstring upper(name);
    upper.upperCaseAll();
    nobject* found = activePage()->findObjectOfType(upper, 0, false);
    threadErrorClear();
    return found;
  }
  // The observation counts from 0 at the start of the page, not of the sample. A missing object
  // and one that is not a series both end in the cast's null, which records a failure and gives 0.
  static double value(const char* name, int32_t obs) {
    auto* s = dynamic_cast<series*>(named(name));
    EXPECT_NE(s, nullptr) << name;
    return s != nullptr ? s->valueAt(obs) : 0;
  }

  fs::path work_;
  bool previousKeep_ = false;
  // Takes the newest folder below work_, so after several runs in one test it gives the files of
  // the last one.
  fs::path run() const { return testing::newestSeasonalRunFolder(work_); }
  fs::path program_;
  std::unique_ptr<testing::CreatedWorkfile> book_;

 private:
  std::string previousProgram_;
  std::string previousTemp_;
};

TEST_F(X12Run, DefaultSpecAndDataFilesAndTheMissingProgram) {
  page("m 1990m1 1995m12", "series x = 100 + @trend / 3");
  const testing::CommandOutcome o = runTramoLine("x.x12 x");
  // The specification and data files are written before the program is looked for, so a run that
  // ends with 9 still leaves them to be compared.
  EXPECT_EQ(o.error, 9);
  EXPECT_NE(o.message.find((program_ / "X12A.EXE").string()), std::string::npos) << o.message;
  EXPECT_EQ(testing::readFileBytes(run() / "TXX12TMP.SPC"), x12Fixture("default_monthly.spc"));
  EXPECT_EQ(testing::readFileBytes(run() / "TXX12TMP.DAT"), x12Fixture("default_monthly.dat"));
  // The output this run made is gone again.
  EXPECT_EQ(named("x_sa"), nullptr);
}

TEST_F(X12Run, OptionedQuarterlySpec) {
  // NA at the start narrows the run to 1990q2.
  page("q 1990q1 1999q4", "series q = @recode(@trend = 0, na, 1 + @trend / 4)");
  ASSERT_EQ(runTramoLine("q.displayname Sales \"net\" of tax").error, 0);
  const testing::CommandOutcome o = runTramoLine(
      "q.x12(mode=a, filter=s3x5, hma=13, flead=12, fback=0, tf=auto, x11reg=\"td easter[8]\", aicx11, "
      "arima=\"(0 1 1)(0 1 1)\", es, o, c, ss, f, final=ao, force=round, type=summary, ea, save=\"D10 D11\") "
      "q");
  // Error 9 means that the options got through their checks and that what stopped the run is the
  // missing program.
  EXPECT_EQ(o.error, 9) << o.message;
  EXPECT_EQ(testing::readFileBytes(run() / "TXX12TMP.SPC"), x12Fixture("optioned_quarterly.spc"));
}

TEST_F(X12Run, UserSpecFileFollowsTheSeriesSpec) {
  page("m 1990m1 1995m12", "series x = @trend");
  // The path keeps the case it was typed in.
  const std::string user = std::string(TAMRIX_TEST_DATA_DIR) + "/x12/user_spec_input.spc";
  // The user's spec says mode = add, so the zero in the data passes.
  const testing::CommandOutcome o = runTramoLine("x.x12(sfile=\"" + user + "\") x");
  EXPECT_EQ(o.error, 9) << o.message;
  // A specification file that cannot be found also gives error 9, so the message must name the
  // program to prove that the user's file was read.
  EXPECT_NE(o.message.find("X12A.EXE"), std::string::npos) << o.message;
  EXPECT_EQ(testing::readFileBytes(run() / "TXX12TMP.SPC"), x12Fixture("user_spec.spc"));
}

TEST_F(X12Run, StandInRunFillsTablesSpectraAndHistory) {
  installStandIn();
  page("m 1990m1 1996m12", "series x = 10 + @trend");
  // The page has 84 months and the sample the first 72. Observation 71 is therefore the last in
  // the sample, and 72 to 83 are the year after it.
  ASSERT_EQ(testing::runCommandLine("smpl 1990m1 1995m12"), 0);
  const testing::CommandOutcome o = runTramoLine("x.x12(mode=a, f, save=\"d10 d11 d12 sp1\") x");
  ASSERT_EQ(o.error, 0) << o.message;
  EXPECT_DOUBLE_EQ(value("x_sa", 5), 15 / 2.0);
  EXPECT_DOUBLE_EQ(value("x_tc", 71), 10 + 71 + 1);
  EXPECT_DOUBLE_EQ(value("x_sf", 71), 2);
  // A year of factor forecasts past the sample, nothing after it.
  EXPECT_DOUBLE_EQ(value("x_sf", 83), 2);
  EXPECT_TRUE(isNA(value("x_sa", 72)));
  auto* spectrum = dynamic_cast<Matrix*>(named("x_sp1"));
  ASSERT_NE(spectrum, nullptr);
  EXPECT_DOUBLE_EQ(*spectrum->elementAt(1, 60), 120);
  auto* sa = dynamic_cast<series*>(named("x_sa"));
  ASSERT_NE(sa, nullptr);
  // The line ends with the first output series of the save list.
  const std::string history(sa->lastHistoryLine().view());
  // The save list starts with d10, whose series is x_sf, so the line ends with that name and not
  // with x_sa.
  EXPECT_NE(history.find("x.x12(mode=a,f,save=\"d10 d11 d12 sp1\") x_sf"), std::string::npos) << history;
}

TEST_F(X12Run, ProgramErrorsAndMissingTables) {
  installStandIn();
  page("m 1990m1 1995m12", "series x = 10 + @trend");
  // A table the program does not write leaves NA, not an earlier run's values.
  ASSERT_EQ(runTramoLine("x.x12(save=\"d11 e2\") x").error, 0);
  // The 7 planted here shows whether the second run rewrites the series: observation 3 must come
  // back as 10 + 3 + 1 = 14.
  ASSERT_EQ(testing::runCommandLine("series x_e2 = 7"), 0);
  ASSERT_EQ(runTramoLine("x.x12(save=\"d11 e2\") x").error, 0);
  EXPECT_DOUBLE_EQ(value("x_e2", 3), 10 + 3 + 1);
  fs::remove(program_ / "X12A.EXE");
  // This program exits with success and writes nothing, which shows that the exit status alone
  // does not make a run count as good.
  fs::copy_file("/bin/true", program_ / "X12A.EXE");
  ASSERT_EQ(runTramoLine("x.x12(save=\"d11 e2\") x").error, 1101);  // no error file at all
  installStandIn();
  ASSERT_EQ(runTramoLine("x.displayname FAIL here").error, 0);
  EXPECT_EQ(runTramoLine("x.x12(save=\"d11 d13\") x").error, 1101);
  EXPECT_EQ(named("x_ir"), nullptr);
}

TEST_F(X12Run, ProcedureChecks) {
  struct Case {
    const char* spec;
    const char* series;
    const char* line;
    int32_t error;
  };
  // The second page has 35 months, one short of three years, and the third has 601. In the fourth
  // case @trend starts at 0, a value mode=m refuses. In the fifth the adjusted output would take
  // the name of its own source. The last has a 25-letter base name and ends with 9, not with the
  // 1103 that validate gives a name too long.
  const Case cases[] = {
      {"a 1950 2000", "series x = 1 + @trend", "x.x12 x", 403},
      {"m 1990m1 1992m11", "series x = 1 + @trend", "x.x12(mode=m) x", 289},
      {"m 1900m1 1950m1", "series x = 1 + @trend", "x.x12(mode=m) x", 1100},
      {"m 1990m1 1995m12", "series x = @trend", "x.x12(mode=m) x", 232},
      {"m 1990m1 1995m12", "series x_sa = 1 + @trend", "x_sa.x12(mode=m) x", 451},
      {"m 1990m1 1995m12", "series x = 1 + @trend", "x.x12(mode=a) abcdefghijklmnopqrstuvwxy", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(" on ") + c.spec);
    // The options record is reset in SetUp, not between these cases, so each monthly line states
    // its mode instead of relying on the one before.
    page(c.spec, c.series);
    EXPECT_EQ(runTramoLine(c.line).error, c.error);
  }
  // An NA inside the sample, at observation 29, is an error, unlike the leading NA of the
  // quarterly test, which just narrows the run.
  page("m 1990m1 1995m12", "series x = @recode(@trend = 29, na, 1 + @trend)");
  EXPECT_EQ(runTramoLine("x.x12(mode=m) x").error, 99);
  // A panel sample across cross-sections is refused; one cross-section runs.
  page("m 1990m1 1995m12 3", "series x = 1 + @trend");
  const testing::CommandOutcome panel = runTramoLine("x.x12(mode=m) x");
  EXPECT_EQ(panel.error, 1301);
  EXPECT_NE(panel.message.find("X12 is not available for a"), std::string::npos) << panel.message;
  // With the sample cut to the second cross-section the panel check passes, and the run gets as
  // far as the missing program.
  ASSERT_EQ(testing::runCommandLine("smpl 1990m1 1995m12 if @crossid = 2"), 0);
  EXPECT_EQ(runTramoLine("x.x12(mode=m) x").error, 9);
}

}  // namespace
}  // namespace tamrix
