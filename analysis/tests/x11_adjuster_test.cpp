// The X11 route of seasonal adjustment through the command: the work files
// byte for byte against expected files (tests/data/x11), the option and
// data checks, and whole runs through the stand-in program built for the
// tests (census/x11_standin.cpp), copied into a program folder of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/tests/tramo_test_support.h"
#include "data/series/series.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_event.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::runTramoLine;

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every step and the
// loop would never end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Gives each test a work folder and a program folder of its own and points the global settings at
// them. The settings are shared by the whole process, so SetUp saves the old values before
// changing them and TearDown puts them back.
class X11Run : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    previousProgram_ = globalSettings().programFolder;
    previousTemp_ = globalSettings().tempFolder;
    // The test's name becomes part of both folder names, so files left by one test are not found
    // by another.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    work_ = testing::freshTestPath(("x11-work-" + test).c_str());
    program_ = testing::freshTestPath(("x11-program-" + test).c_str());
    fs::create_directories(work_);
    fs::create_directories(program_);
    globalSettings().tempFolder = work_.string();
    // The run's private folder stays, for the files to be looked at.
    previousKeep_ = globalSettings().keepSeasonalFiles;
    globalSettings().keepSeasonalFiles = true;
    globalSettings().programFolder = program_.string();
  }
  void TearDown() override {
    // Closed here because the member itself would be destroyed only after TearDown, when the
    // settings are already restored.
    book_.reset();
    globalSettings().programFolder = previousProgram_;
    globalSettings().tempFolder = previousTemp_;
    globalSettings().keepSeasonalFiles = previousKeep_;
    threadErrorClear();
  }
  void installStandIn() {
    for (const char* name : {"X11SS.EXE", "X11Q2.EXE"}) {
      fs::copy_file(X11_STANDIN, program_ / name, fs::copy_options::overwrite_existing);
    }
  }
  void page(const std::string& spec, const std::string& seriesLine) {
    // The old workfile is closed first; a plain assignment would create the new one while the old
    // one is still open.
    book_.reset();
    book_ = std::make_unique<testing::CreatedWorkfile>(spec);
    // A failed ASSERT leaves only this helper, and the test that called it carries on.
    ASSERT_EQ(testing::runCommandLine(seriesLine), 0);
  }
  // A written work file with the folders as placeholders.
  std::string workFile(const std::string& name) const {
    std::string bytes = testing::readFileBytes(run() / name);
    // The full paths differ from one machine and test to the next, so they are replaced before the
    // bytes are compared with a stored file.
    bytes = replaceAll(bytes, run().string(), "@WORK@");
    return replaceAll(bytes, program_.string(), "@PROGRAM@");
  }
  static std::string expected(const std::string& name) {
    return testing::readFileBytes(std::string(TAMRIX_TEST_DATA_DIR) + "/x11/" + name);
  }
  static series* seriesNamed(const char* name) {
    vstring upper(name);
    upper.upperCaseAll();
    nobject* found = activePage()->findObject(upper, typecode::kSeries, false);
    // A lookup that finds nothing is an expected answer here, so any error it leaves is cleared
    // and the caller sees only a null pointer.
    threadErrorClear();
    return dynamic_cast<series*>(found);
  }
  // The value at the page's observation.
  static double value(const char* name, int32_t obs) {
    series* s = seriesNamed(name);
    EXPECT_NE(s, nullptr) << name;
    return s != nullptr ? s->valueAt(obs) : 0;
  }

  fs::path work_;
  bool previousKeep_ = false;
  // Looked up anew at each call, so after a second command it names the folder of the later run.
  fs::path run() const { return testing::newestSeasonalRunFolder(work_); }
  fs::path program_;
  std::unique_ptr<testing::CreatedWorkfile> book_;

 private:
  std::string previousProgram_;
  std::string previousTemp_;
};

TEST_F(X11Run, QuarterlyNinetiesWorkFilesHaveTwoDigitYears) {
  page("q 1990q1 1999q4", "series x = 1 + @trend / 4");
  const testing::CommandOutcome o = runTramoLine("x.x11(m, w) xsa");
  ASSERT_EQ(o.error, 0) << o.message;
  for (const char* kind : {"ctl", "bat", "ctc", "dat"}) {
    SCOPED_TRACE(kind);
    std::string upper = kind;
    // Passing a negative char to toupper is undefined, hence the cast to unsigned char first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(workFile("TXX11TMP." + upper), expected(std::string("quarterly_nineties.") + kind));
  }
}

TEST_F(X11Run, MonthlyFromMarchPastTwoThousandWithFactorsAndOptions) {
  // The sample starts in March 1992, where @trend is 2, so the first value written is exactly 100.
  page("m 1992m1 2003m12", "series sales = 100 + (@trend - 2) / 8");
  ASSERT_EQ(testing::runCommandLine("smpl 1992m3 2001m9"), 0);
  const testing::CommandOutcome o = runTramoLine("sales.x11(m, s, t, i, w) ssa ssf");
  ASSERT_EQ(o.error, 0) << o.message;
  EXPECT_EQ(workFile("TXX11TMP.CTL"), expected("monthly_march_2001.ctl"));
  EXPECT_EQ(workFile("TXX11TMP.DAT"), expected("monthly_march_2001.dat"));
}

TEST_F(X11Run, OptionAndDataChecks) {
  struct Case {
    const char* spec;
    const char* series;
    const char* smpl;
    const char* line;
    int32_t error;
  };
  // Several cases sit at an edge: 1990m1 to 2010m1 is 241 months, one past twenty years, and
  // 1990m1 to 1992m11 is 35, one short of three. The series @trend starts at 0, which m refuses
  // with 232 and a accepts.
  const Case cases[] = {
      {"q 1990q1 1999q4", "series x = 1 + @trend", "@all", "x.x11(m, h, w) xa", 291},
      {"m 1990m1 1999m12", "series x = 1 + @trend", "@all", "x.x11(a, h, w) xa", 237},
      {"m 1990m1 2010m12", "series x = 1 + @trend", "1990m1 2010m1", "x.x11(m, w) xa", 236},
      {"m 1990m1 1999m12", "series x = 1 + @trend", "1990m1 1992m11", "x.x11(m, w) xa", 289},
      {"m 1990m1 1999m12", "series x = 1 + @trend", "1990m1 1998m4", "x.x11(m, s, w) xa", 238},
      {"m 1990m1 1999m12", "series x = @trend", "@all", "x.x11(m, w) xa", 232},
      {"m 1990m1 1999m12", "series x = @trend", "@all", "x.x11(a, w) xa", 0},
      {"m 1990m1 1999m12", "series x = 1e-15 * (1 + @trend)", "@all", "x.x11(a, w) xa", 1116},
      {"m 1990m1 1999m12", "series x = 1e27 * (1 + @trend)", "@all", "x.x11(a, w) xa", 1116},
      {"m 2095m1 2100m12", "series x = 1 + @trend", "@all", "x.x11(m, h, w) xa", 998},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(" on ") + c.spec + " " + c.smpl);
    page(c.spec, c.series);
    ASSERT_EQ(testing::runCommandLine(std::string("smpl ") + c.smpl), 0);
    EXPECT_EQ(runTramoLine(c.line).error, c.error);
  }
}

TEST_F(X11Run, FoldersAreChecked) {
  page("m 1990m1 1999m12", "series x = 1 + @trend");
  // This folder is never created, so the check for existence is what fails.
  globalSettings().tempFolder = (work_ / "missing").string();
  testing::CommandOutcome o = runTramoLine("x.x11(m, w) xa");
  EXPECT_EQ(o.error, 998);
  EXPECT_NE(o.message.find("does not exist."), std::string::npos) << o.message;
  const fs::path deep = work_ / "a" / "b" / "c" / "d" / "e";
  // The folder is created, so the different error comes from its path and not from its absence.
  fs::create_directories(deep);
  globalSettings().tempFolder = deep.string();
  EXPECT_EQ(runTramoLine("x.x11(m, w) xa").error, 1129);
  // The work folder has to be good again, or its own error could hide the one for the program
  // folder.
  globalSettings().tempFolder = work_.string();
  const fs::path blank = program_ / "with blank";
  fs::create_directories(blank);
  globalSettings().programFolder = blank.string();
  EXPECT_EQ(runTramoLine("x.x11(m, w) xa").error, 1128);
}

TEST_F(X11Run, MissingProgramIsNamed) {
  page("q 1990q1 1999q4", "series x = 1 + @trend");
  // The program folder is empty, and the page is quarterly, so the message must name the full path
  // of X11Q2.EXE.
  const testing::CommandOutcome o = runTramoLine("x.x11(m) xa");
  EXPECT_EQ(o.error, 9);
  EXPECT_NE(o.message.find((program_ / "X11Q2.EXE").string()), std::string::npos) << o.message;
  // The work files were written before the run stopped.
  EXPECT_TRUE(fs::exists(run() / "TXX11TMP.CTL"));
  EXPECT_FALSE(seriesNamed("xa") != nullptr);
}

TEST_F(X11Run, StandInRunFillsAdjustedAndFactorSeries) {
  installStandIn();
  page("m 1998m1 2003m12", "series x = 50 + @trend");
  ASSERT_EQ(testing::runCommandLine("smpl 1998m3 2001m9"), 0);
  // Observations count from 0 at 1998m1, so the sample covers 2 to 44. Observation 2 is March with
  // x = 52 and factor 1.03; observation 44 is September 2001 with x = 94 and factor 1.09.
  const testing::CommandOutcome o = runTramoLine("x.x11(m) xsa xsf");
  ASSERT_EQ(o.error, 0) << o.message;
  // The stand-in's factor of month k is 1 + k / 100.
  EXPECT_NEAR(value("xsa", 2), 52 / 1.03, 1e-12);
  EXPECT_NEAR(value("xsa", 44), (50 + 44) / 1.09, 1e-12);
  EXPECT_NEAR(value("xsf", 30), 1.07, 1e-12);
  // A year of factor forecasts, repeated to the end of the page.
  EXPECT_NEAR(value("xsf", 45), 1.10, 1e-12);
  // The twelve forecasts cover 45 to 56, October 2001 to September 2002. Observation 71 is
  // December 2003 and repeats December's 1.12 from observation 47, while the adjusted series stays
  // NA after the sample.
  EXPECT_NEAR(value("xsf", 56), 1.09, 1e-12);
  EXPECT_NEAR(value("xsf", 71), 1.12, 1e-12);
  EXPECT_TRUE(std::isnan(value("xsa", 45)));
  EXPECT_FALSE(fs::exists(run() / "TXX11LOG.TXT"));
}

// Processes still running the program file.
int runningCopiesOf(const fs::path& program) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code ignored;
    // The error code form does not throw: entries of /proc that are not processes, or whose link
    // cannot be read, are passed over.
    const fs::path exe = fs::read_symlink(entry.path() / "exe", ignored);
    if (!ignored && exe == program) ++count;
  }
  return count;
}

TEST_F(X11Run, ABreakEndsTheProgram) {
  installStandIn();
  // The stand-in waits for two minutes on a series labelled HANG.
  page("m 1990m1 1999m12", "series hang = 1 + @trend");
  testing::ScopedScriptedUi ui;
  ui::UiEvent escape;
  escape.kind = ui::UiEventKind::KeyPress;
  escape.key = ui::Key::Escape;
  // The key is queued before the command starts, so it is already waiting when the run looks for a
  // break.
  ui->postEvent(escape);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runTramoLine("hang.x11(m) hsa").error, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(runningCopiesOf(program_ / "X11SS.EXE"), 0);
  EXPECT_FALSE(seriesNamed("hsa") != nullptr);
}

TEST_F(X11Run, WriteThenReadAndReadWithoutARun) {
  installStandIn();
  page("q 1990q1 1999q4", "series x = 10 + @trend");
  EXPECT_EQ(runTramoLine("x.x11(m, r) xr").error, 9);
  EXPECT_FALSE(seriesNamed("xr") != nullptr);
  ASSERT_EQ(runTramoLine("x.x11(m) xa").error, 0);
  // R reads the tables of the run before without starting the program.
  fs::remove(program_ / "X11Q2.EXE");
  ASSERT_EQ(runTramoLine("x.x11(m, r) xr").error, 0);
  // Observation 1 is the second quarter of 1990: x is 10 + 1 = 11 and the factor is 1.02.
  EXPECT_NEAR(value("xr", 1), 11 / 1.02, 1e-12);
}

}  // namespace
}  // namespace tamrix
