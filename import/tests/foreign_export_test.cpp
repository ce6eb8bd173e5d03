// Pages written to Stata files through the save commands, read back by an
// independent reader (pandas' read_stata through Debian's python3): the
// date column first, labels, missing values and texts; and the overwrite
// rules of a quiet export.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "platform/testing/test_support.h"
#include "data/series/series.h"
#include "import/transfer/table_dialog.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// The output of a Python program run by Debian's python3; empty when it
// could not run.
std::string runPython(const fs::path& script) {
  std::string out;
  // Error output is joined to the normal output, so a Python traceback shows up in the text a
  // failed comparison prints.
  FILE* p = popen(("/usr/bin/python3 " + script.string() + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  // Bounds one read, not a line: a longer line arrives in pieces that are joined again in `out`.
  char buffer[512];
  while (fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
  (void)pclose(p);
  // The exit status is not looked at; a script that failed is known by its text, which then
  // differs from the expected one.
  return out;
}

bool hasPandas() {
  const fs::path probe = testing::testRunDirectory() / "probe_pandas.py";
  // The stream is a temporary that closes at the end of the statement, so the script is complete
  // on disk before Python reads it.
  std::ofstream(probe) << "import pandas\nprint('yes')\n";
  return runPython(probe) == "yes\n";
}

class ForeignExport : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // Lets TearDown close the workbooks a test opened and leave earlier ones open.
    openBefore_ = openWorkbooks().size();
    programBefore_ = commandProcessorState().programRunning;
    // Makes the saves quiet: an existing file is replaced without a question. The overwrite test
    // turns this off for its own saves.
    commandProcessorState().programRunning = true;
    folder_ = testing::testRunDirectory() / "export";
    fs::create_directories(folder_);
  }
  // Closes from the back of the list until its size is that of SetUp, reading the list anew each
  // time because every close shortens it. The flag is put back even when a test stopped halfway.
  void TearDown() override {
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    commandProcessorState().programRunning = programBefore_;
    fs::remove_all(folder_);
    ThreadErrorFixture::TearDown();
  }
  static int32_t run(const std::string& line) { return testing::runCommandLine(line); }
  std::string path(const char* name) const { return (folder_ / name).string(); }
  // The file as read_stata gives it, one row a line: "value|value|...".
  std::string readBack(const char* name) const {
    // The script is written anew on every call. Labelled values come back as their codes, since
    // convert_categoricals is off, and missing ones as "NA".
    const fs::path script = folder_ / "read_back.py";
    std::ofstream(script) << "import pandas\n"
                          << "frame = pandas.read_stata('" << path(name) << "', convert_categoricals=False)\n"
                          << "print('|'.join(frame.columns))\n"
                          << "for row in frame.itertuples(index=False):\n"
                          << "    print('|'.join('NA' if pandas.isna(v) else str(v) for v in row))\n";
    return runPython(script);
  }

  size_t openBefore_ = 0;
  bool programBefore_ = false;
  fs::path folder_;
};

TEST_F(ForeignExport, QuarterlyPageReadsBackInPandas) {
  if (!hasPandas()) GTEST_SKIP() << "python3-pandas is not installed";
  ASSERT_EQ(run("wfcreate q 2001 2001"), 0);
  ASSERT_EQ(run("series gdp = 100.5 + @trend"), 0);
  // genr changes only the quarters in the sample, so narrowing it to one quarter makes a single
  // NA. The sample must be widened again before k is made for all four.
  ASSERT_EQ(run("smpl 2001q2 2001q2"), 0);
  ASSERT_EQ(run("genr gdp = na"), 0);
  ASSERT_EQ(run("smpl @all"), 0);
  ASSERT_EQ(run("series k = @trend * 1000"), 0);
  ASSERT_EQ(run("alpha name = \"q\" + @str(@trend + 1)"), 0);
  ASSERT_EQ(run("smpl 2001q3 2001q3"), 0);
  ASSERT_EQ(run("genr name = \"\""), 0);
  ASSERT_EQ(run("smpl @all"), 0);
  ASSERT_EQ(run("save(type=stata, s=v8) \"" + path("q.dta") + "\""), 0) << currentThreadErrorCode();
  // The date column comes first although no command made it, each quarter standing as its first
  // day. The missing number reads as NA, but the empty text as nothing after the last bar.
  EXPECT_EQ(readBack("q.dta"),
            "_DATE_|GDP|K|NAME\n"
            "2001-01-01 00:00:00|100.5|0|q1\n"
            "2001-04-01 00:00:00|NA|1000|q2\n"
            "2001-07-01 00:00:00|102.5|2000|\n"
            "2001-10-01 00:00:00|103.5|3000|q4\n");

  // Without the date column, @keep leaves K alone and @smpl the second and third quarters: 1000
  // and 2000.
  ASSERT_EQ(run("save(type=stata, s=v8, noid) \"" + path("k.dta") + "\" @keep k @smpl 2001q2 2001q3"), 0);
  EXPECT_EQ(readBack("k.dta"), "K\n1000\n2000\n");
}

TEST_F(ForeignExport, QuietExportsReplaceFilesUnlessModeCreate) {
  ASSERT_EQ(run("wfcreate u 3"), 0);
  ASSERT_EQ(run("series x = @trend"), 0);
  const std::string target = "\"" + path("x.dta") + "\"";
  ASSERT_EQ(run("save(type=stata) " + target), 0);
  const auto size = fs::file_size(path("x.dta"));
  // A second series makes the file larger, so its size tells whether the next save wrote it.
  ASSERT_EQ(run("series y = 2 * x"), 0);
  EXPECT_EQ(run("save(type=stata) " + target), 0) << "a quiet export replaces the file";
  EXPECT_GT(fs::file_size(path("x.dta")), size);
  const auto replaced = fs::file_size(path("x.dta"));
  EXPECT_EQ(run("save(type=stata, mode=create) " + target), 1708) << "the library's refusal stays";
  EXPECT_EQ(fs::file_size(path("x.dta")), replaced) << "the refused export leaves the file alone";
}

// A table that exists in the target: "No" leaves it alone and the export
// goes on (the status line names the table); "Yes" replaces it.
TEST_F(ForeignExport, NoToTheOverwriteQuestionLeavesTheTableAlone) {
  ASSERT_EQ(run("wfcreate(page=sales) u 3"), 0);
  ASSERT_EQ(run("series x = @trend"), 0);
  const std::string target = "\"" + path("sales.xpt") + "\"";
  ASSERT_EQ(run("save(type=sasxport) " + target), 0) << currentThreadErrorCode();
  // The page now holds 100, 101 and 102 while the file holds 0, 1 and 2, so the values read back
  // tell which table is there.
  ASSERT_EQ(run("genr x = 100 + @trend"), 0);

  // The installed pointer owns the backend; this raw one is for scripting it and is good only
  // until the previous backend is put back.
  auto* backend = new ui::ScriptedUiBackend();
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::unique_ptr<ui::UiBackend>(backend));
  commandProcessorState().programRunning = false;
  // Only the question is scripted here: the table dialog and the write
  // sheet of an interactive save stay out of the way.
  TableDialogRunner tableDialog = installTableDialog(nullptr);
  WriteSpecSheetRunner writeSheet = installWriteSpecSheet(nullptr);
  // The answer must be queued before the command that asks. "No" ends the save with 0, "Cancel"
  // further down with 999.
  backend->expectMessage("MSG_QUESTION_YANC", ui::kAnswerNo);
  EXPECT_EQ(run("save(type=sasxport) " + target), 0);
  bool named = false;
  for (const std::string& text : backend->statusTexts()) named = named || text.find("'SALES'") != std::string::npos;
  EXPECT_TRUE(named) << "the status line names the table left alone";
  backend->expectMessage("MSG_QUESTION_YANC", ui::kAnswerCancel);
  EXPECT_EQ(run("save(type=sasxport) " + target), 999);
  // Both answers are used up, so each save did ask its question.
  EXPECT_EQ(backend->pendingAnswers(), 0u);
  // Quiet mode, both dialogs and the old backend return before the file is opened again; `backend`
  // is not to be used from here on.
  commandProcessorState().programRunning = true;
  (void)installWriteSpecSheet(writeSheet);
  (void)installTableDialog(tableDialog);
  (void)ui::installUiBackend(std::move(previous));

  ASSERT_EQ(run("wfopen(wf=back) " + target), 0) << currentThreadErrorCode();
  auto* s = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(s, nullptr);
  // The third observation: 2 from the first save, where a replaced table would give 102.
  EXPECT_EQ(s->valueAt(2), 2) << "the old table stayed";
}

}  // namespace
}  // namespace tamrix
