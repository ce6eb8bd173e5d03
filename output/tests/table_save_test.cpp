// Saving tables: the SAVE option words and their errors, the file name and
// its extension, the range, the question before replacing a file, and the
// saved files read back by Python's csv module and html.parser
// (tests/data/read_back.py), which share no code with the writers.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "output/table/dense_table.h"
#include "output/table/table_save.h"
#include "output/tests/read_back.h"
#include "platform/sys/child_process.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using cellformat::kLeft;

using testing::rowsOf;
using testing::scratch;

// Runs the outside reader of the given kind on a saved file and puts what it printed into output.
// The kind is part of the output file's name ("csv" gives save_read_back_csv.out), so a CSV run
// and an HTML run do not share one. The tests take false from their first call to mean that Python
// is not available and skip.
bool runTableReader(const char* kind, const fs::path& input, std::string& output) {
  return testing::runReader(kind, input, std::string("save_read_back_") + kind + ".out", output);
}

// Gives every test a fresh 3 x 3 table, addressed as (column, row): a heading row, a row with a
// fraction and a row with a missing value. Tests pass option words and a file name to saveAs, then
// look at the returned flag, the thread's error code and the file on disk. The third cells of rows
// 1 and 2 are never set.
class TableSave : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    t_.constructSized(3, 3, 100, false);
    t_.setText(0, 0, vstring("Variable"), kLeft);
    t_.setText(1, 0, vstring("Value"), kLeft);
    // The comma and the quote marks are characters CSV itself uses, so this text reads back whole
    // only if the writer quotes it.
    t_.setText(2, 0, vstring("Note, quoted \"x\""), kLeft);
    t_.setText(0, 1, vstring("third"), kLeft);
    // One third has no finite decimal form, so its displayed text and its full-precision text
    // differ and a test can tell which was written.
    t_.putNumber(1, 1, 1.0 / 3.0);
    t_.setText(0, 2, vstring("missing"), kLeft);
    t_.putNumber(1, 2, NA);
  }
  DenseTable t_;
};

TEST_F(TableSave, BadOptionsAreRefusedWithTheirErrorAndWriteNothing) {
  struct Case {
    std::vector<std::string> options;
    const char* file;
    int32_t error;
  };
  // The table has three columns and three rows, so Z2 fails on its column (1503) and B99 on its
  // row (1504). A scale that is a number outside the limits gives 1518, while one that is no
  // number gives 1521. Row numbers in a range start at 1, which makes B0 invalid.
  const Case cases[] = {
      {{}, "", 1519},
      {{"T=DOC"}, "bad_type", 160},
      {{"S=4"}, "bad_scale", 1518},
      {{"S=201"}, "bad_scale", 1518},
      {{"S=big"}, "bad_scale", 1521},
      {{"R=B0"}, "bad_row", 1511},
      {{"R=?1"}, "bad_column", 1511},
      {{"R=2:D4"}, "bad_row", 1503},
      {{"R=B2:4"}, "bad_column", 1503},
      {{"Q=1"}, "bad_word", 1522},
      {{"R=A1:Z2"}, "beyond_columns", 1503},  // beyond the table: reported, not silent
      {{"R=A1:B99"}, "beyond_rows", 1504},
  };
  for (const Case& k : cases) {
    // Names here have no extension and CSV is the default type, so this is the file a wrongly
    // accepted case would leave behind.
    const fs::path target = scratch(std::string(k.file) + ".csv");
    // An empty name must stay empty: joined to the directory it would become the directory's own
    // path, and the case for a missing name would test something else.
    const std::string name =
        *k.file == '\0' ? std::string() : (testing::testRunDirectory() / k.file).string();
    EXPECT_FALSE(t_.saveAs(nullptr, k.options, name, false)) << k.file;
    EXPECT_EQ(currentThreadErrorCode(), k.error) << k.file;
    EXPECT_FALSE(fs::exists(target)) << k.file;
    // Without this the code of one case would still be set in the next, and neighbouring cases
    // that expect the same number could pass on the old one.
    threadErrorClear();
  }
}

TEST_F(TableSave, OptionWordsSetTheRecord) {
  TableSaveOptions options;
  bool prompt = false;
  // The words go straight to the reader, without a table, so the range is not held against any
  // table size here. S is a percentage: 5 becomes 0.05.
  ASSERT_TRUE(
      readTableSaveOptions({"S=5", "+F", "T=htm", "R=b2:a1", "N=\"n/a\"", "prompt"}, options, prompt));
  EXPECT_DOUBLE_EQ(options.scale, 0.05);
  EXPECT_EQ(options.numberChoice, 1);
  EXPECT_EQ(options.fileType, 3);
  EXPECT_EQ(options.rangeChoice, 1);
  // Indices in the record count from 0, and the corners are put in order: b2:a1 names (1, 1) and
  // (0, 0), and the smaller values become the first column and row.
  EXPECT_EQ(options.firstColumn, 0);
  EXPECT_EQ(options.firstRow, 0);
  EXPECT_EQ(options.lastColumn, 1);
  EXPECT_EQ(options.lastRow, 1);
  EXPECT_EQ(options.naText, "n/a");
  EXPECT_TRUE(prompt);
  // The same record is used again, where +F had left 1, so the 0 comes from the -F word and not
  // from a default.
  ASSERT_TRUE(readTableSaveOptions({"-F"}, options, prompt));
  EXPECT_EQ(options.numberChoice, 0);

  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  ASSERT_TRUE(parseTableRange("@all", c1, r1, c2, r2));
  // Each bound is -1 when the range leaves it open, and four of them add up to -4.
  EXPECT_EQ(c1 + r1 + c2 + r2, -4);
  // Letters alone mean whole columns, so the rows stay open. Letters count on past Z: Z is 25 and
  // AA is 26.
  ASSERT_TRUE(parseTableRange("C:AA", c1, r1, c2, r2));
  EXPECT_EQ(c1, 2);
  EXPECT_EQ(c2, 26);
  EXPECT_EQ(r1, -1);
  // Digits alone mean whole rows, counted from 1 in the text and from 0 in the result. c1 still
  // held 2 from the call before, so the -1 below shows that the parser sets open bounds itself.
  ASSERT_TRUE(parseTableRange("3:5", c1, r1, c2, r2));
  EXPECT_EQ(r1, 2);
  EXPECT_EQ(r2, 4);
  EXPECT_EQ(c1, -1);
}

TEST_F(TableSave, TheExtensionFollowsTheTypeOnlyWhenTheNameHasNone) {
  const fs::path dir = testing::testRunDirectory();
  // Files left by an earlier run would satisfy the existence checks even if nothing were saved.
  fs::remove(dir / "Report.rtf");
  fs::remove(dir / "Report.dat");
  ASSERT_TRUE(t_.saveAs(nullptr, {"T=RTF"}, (dir / "Report").string(), false));
  EXPECT_TRUE(fs::exists(dir / "Report.rtf")) << "the name keeps its case";
  // A name that has an extension keeps it, whatever the type: this file is called .dat and holds
  // RTF.
  ASSERT_TRUE(t_.saveAs(nullptr, {"T=RTF"}, (dir / "Report.dat").string(), false));
  EXPECT_TRUE(fs::exists(dir / "Report.dat"));
  // Saving again replaces the file (headless, the question takes its default).
  ASSERT_TRUE(t_.saveAs(nullptr, {"T=TXT"}, (dir / "Report.dat").string(), false));
  // The RTF opening is gone, so the second save replaced the content instead of adding to it or
  // leaving it.
  EXPECT_EQ(testing::readFileBytes(dir / "Report.dat").find("{\\rtf"), std::string::npos);
}

TEST_F(TableSave, CsvReadsBackWithTheTablesTextsNaTextAndFullPrecision) {
  const fs::path file = scratch("saved.csv");
  ASSERT_TRUE(t_.saveAs(nullptr, {"F", "N=\"-\""}, file.string(), false));
  std::string out;
  // This first call settles whether Python can be started; after it, a failing reader further down
  // is a test failure and no reason to skip.
  if (!runTableReader("csv", file, out)) GTEST_SKIP() << "python3 cannot be started";
  const auto rows = rowsOf(out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Variable", "Value", "Note, quoted \"x\""}));
  ASSERT_EQ(rows[1].size(), 3u);
  EXPECT_EQ(rows[1][0], "third");
  // The displayed text 0.333333 is about 3e-7 away from one third, far outside this tolerance, so
  // only the full-precision form passes.
  EXPECT_NEAR(std::stod(rows[1][1]), 1.0 / 3.0, 1e-14) << rows[1][1];
  EXPECT_EQ(rows[2][1], "-");

  // Without F numbers are written as displayed; a range saves exactly it.
  const fs::path part = scratch("part.csv");
  // B2:B3 is column 1 of rows 1 and 2, so the file has two rows of one field and no heading.
  // Without an N word the missing value is written as NA.
  ASSERT_TRUE(t_.saveAs(nullptr, {"R=B2:B3"}, part.string(), false));
  ASSERT_TRUE(runTableReader("csv", part, out));
  EXPECT_EQ(rowsOf(out), (std::vector<std::vector<std::string>>{{"0.333333"}, {"NA"}}));
}

TEST_F(TableSave, HtmlCarriesEveryCellsText) {
  const fs::path file = scratch("saved.htm");
  // The name has no extension and the word is HTML, yet the file ends in .htm, which is the path
  // held in file.
  ASSERT_TRUE(t_.saveAs(nullptr, {"T=HTML"}, testing::testRunDirectory().string() + "/saved", false));
  ASSERT_TRUE(fs::exists(file));
  std::string out;
  if (!runTableReader("html", file, out)) GTEST_SKIP() << "python3 cannot be started";
  const auto rows = rowsOf(out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][2], "Note, quoted \"x\"");
  EXPECT_EQ(rows[1][1], "0.333333");
  EXPECT_EQ(rows[2][1], "NA");
}

TEST_F(TableSave, TheDialogDecidesForWindowsAndCanCancel) {
  // A static can be used by a lambda that captures nothing, so the counter needs no capture in the
  // dialog function.
  static int calls;
  calls = 0;  // and again in each round of a repeated run
  const auto cancel = [](TableSaveOptions&, const ui::NativeWindow*) {
    ++calls;
    return false;
  };
  // Installing a dialog returns the one it replaces. It is put back at the end, because the
  // installed dialog outlives this test.
  const TableSaveDialog before = installTableSaveDialog(cancel);
  TableSaveWindow window;
  // With a window the dialog is asked although the last argument is false. Its refusal ends the
  // save with false.
  EXPECT_FALSE(t_.saveAs(&window, {}, "", false));
  EXPECT_EQ(currentThreadErrorCode(), 0) << "a cancel is no error";
  EXPECT_EQ(calls, 1);
  const auto choose = [](TableSaveOptions& o, const ui::NativeWindow*) {
    o.path = (testing::testRunDirectory() / "chosen").string();
    o.fileType = 1;
    return true;
  };
  installTableSaveDialog(choose);
  fs::remove(testing::testRunDirectory() / "chosen.txt");
  // Without a window the last argument, true, brings the dialog up. It fills in a path without
  // extension and type 1, and the save adds .txt to it.
  EXPECT_TRUE(t_.saveAs(nullptr, {}, "", true));
  EXPECT_TRUE(fs::exists(testing::testRunDirectory() / "chosen.txt"));
  installTableSaveDialog(before);
}

// The save dialog as a request of the dialog port, answered by script.
TEST_F(TableSave, TheSaveDialogOpensOnTheTablesNameAndReadsItsAnswer) {
  testing::ScopedScriptedUi ui;
  DenseTable named;
  named.constructSized(2, 2, 100, true);
  named.copyNameIntoHeader("TAB1");
  const TableSaveOptions start = TableSaveOptions::defaultsFor(named);
  ASSERT_TRUE(start.path.ends_with("/tab1.csv")) << start.path;

  // Without a selection only "Save entire table" is offered.
  const ui::DialogRequest plain = tableSaveDialogRequest(start, nullptr);
  EXPECT_EQ(plain.templateName, "TAB_FILESAVE");
  EXPECT_EQ(plain.values.text(tabfilesave::kPath), start.path);
  EXPECT_EQ(plain.values.number(tabfilesave::kType), 0) << "CSV first";
  EXPECT_EQ(plain.values.text(tabfilesave::kRange), "Save entire table");
  EXPECT_EQ(plain.values.text(tabfilesave::kImageSize), "100");

  const fs::path file = scratch("dialog.rtf");
  // Installs the real dialog function, so saveAs builds the request, the scripted port answers it
  // and the answer is read back into the options.
  const TableSaveDialog before = installTableSaveDialog(runTableSaveOptionsDialog);
  ui::DialogValues rtf = plain.values;
  rtf.setText(tabfilesave::kPath, file.string());
  // The list position is not the fileType number: CSV stands at position 0 but is type 4, while
  // RTF is 2 in both.
  rtf.setNumber(tabfilesave::kType, 2);
  rtf.setText(tabfilesave::kImageSize, "150");
  rtf.setNumber(tabfilesave::kRange, 1);
  // The answer must be queued before saveAs runs, since the dialog is answered during that call.
  ui->expectDialog("TAB_FILESAVE", ui::kAnswerOk, rtf);
  // The four numbers give the window a selection, which adds the second line, "Save selection", to
  // the range choices.
  TableSaveWindow window{nullptr, 0, 0, 1, 1};
  EXPECT_TRUE(t_.saveAs(&window, {}, "", false));
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(ui->dialogRequests()[0].values.text(tabfilesave::kRange), "Save entire table\nSave selection");
  EXPECT_NE(testing::readFileBytes(file).find("{\\rtf"), std::string::npos);
  installTableSaveDialog(before);

  // The answer read back: the scale only for RTF and HTML, 5 to 200.
  struct Answer {
    int32_t typeIndex;
    const char* size;
    const char* path;
    int32_t error;
    double scale;
  };
  // The size is a percentage: 200 gives 2.0 and 5 gives 0.05, while 4 and 201 are refused. CSV
  // ignores the 150 and keeps 1.0. The path /d/ names a directory and no file, hence 1519. The
  // scale in refused rows is a filler that is not compared.
  const Answer answers[] = {
      {3, "200", "/d/t.htm", 0, 2.0}, {3, "5", "/d/t.htm", 0, 0.05}, {2, "4", "/d/t.rtf", 1518, 0},
      {2, "201", "/d/t.rtf", 1518, 0}, {0, "150", "/d/t.csv", 0, 1.0}, {0, "100", "/d/", 1519, 0},
  };
  for (const Answer& k : answers) {
    SCOPED_TRACE(k.size);
    // Values and options are copied anew for each answer, so a refused one cannot affect the next.
    ui::DialogValues v = plain.values;
    v.setNumber(tabfilesave::kType, k.typeIndex);
    v.setText(tabfilesave::kImageSize, k.size);
    v.setText(tabfilesave::kPath, k.path);
    TableSaveOptions o = start;
    EXPECT_EQ(readTableSaveAnswer(v, o), k.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), k.error);
    if (k.error == 0) {
      EXPECT_DOUBLE_EQ(o.scale, k.scale);
    }
    threadErrorClear();
  }
}

TEST_F(TableSave, TypeChangesReplaceTheExtensionOfTheFileName) {
  struct Case {
    const char* path;
    int32_t type;
    bool add;
    const char* result;
  };
  // With add false an existing extension is replaced, in capitals too, but a name without one
  // stays as it is. With add true a missing extension is appended. The dot in the directory v1.2
  // does not count as an extension, and a path without a file name is returned unchanged.
  const Case cases[] = {
      {"/d/tab1.csv", 2, false, "/d/tab1.rtf"}, {"/d/Tab1.CSV", 3, false, "/d/Tab1.htm"},
      {"/d/tab1", 1, false, "/d/tab1"},         {"/d/tab1", 4, true, "/d/tab1.csv"},
      {"/d/v1.2/x", 1, true, "/d/v1.2/x.txt"},  {"/d/", 2, true, "/d/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(pathWithTableTypeExtension(c.path, c.type, c.add), c.result);
  }
}

TEST_F(TableSave, TheCommentDialogKeepsAtMost255Characters) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues long_;
  // The answer is 45 characters too long; the dialog still succeeds and keeps the first 255.
  long_.setText(cellcomment::kText, std::string(300, 'c'));
  ui->expectDialog("TAB_CELLCOMMENT", ui::kAnswerOk, long_);
  std::string text = "old";
  ASSERT_TRUE(runCellCommentDialog(text));
  EXPECT_EQ(text, std::string(255, 'c'));
  // A cancel returns false and must leave the caller's text as the previous answer set it.
  ui->expectDialog("TAB_CELLCOMMENT", ui::kAnswerCancel);
  EXPECT_FALSE(runCellCommentDialog(text));
  EXPECT_EQ(text, std::string(255, 'c'));
}

}  // namespace
}  // namespace tamrix
