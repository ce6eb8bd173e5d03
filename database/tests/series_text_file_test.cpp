// The series text file written and read line for line, the file names of
// stores and the search list of fetches.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "data/series/series.h"
#include "database/file_fetch.h"
#include "database/store_targets.h"
#include "database/tests/database_file_fixture.h"
#include "objects/label_record.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Pages are made through page(), filled through addSeries(), written by the series itself and then
// compared as text or read back with readDbSeriesFile(). The text comparisons fix the exact
// layout, and the read-back shows which parts of it the reader uses.
class SeriesTextFile : public testing::DatabaseFileFixture {
 protected:
  // Null when the page cannot be made, which the callers check before they add a series.
  workfile* page(const char* spec) {
    workbook* book = createPageFromSpec(nullptr, vstring(spec), vstring(), vstring(), false, 0, nullptr);
    return book == nullptr ? nullptr : book->currentPage();
  }
  static series* addSeries(workfile& target, const char* name) {
    // constructNamed() takes no page and puts the series into the active one, so the target is
    // made active until the function returns.
    ActivePageScope scope(&target);
    return series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  }
  vstring path(const char* name) const { return vstring((folder_ / name).string().c_str()); }
  std::string contents(const char* name) const {
    // Binary mode, so that line ends are compared as they are in the file.
    std::ifstream in(folder_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The first line the writer makes for a change time, by the C library.
  static std::string updatedLine(int64_t t) {
    // The writer uses local time, so the expected line is computed in the machine's own time zone
    // instead of being spelled out.
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm local{};
    localtime_r(&time, &local);
    char text[64];
    std::strftime(text, sizeof text, "\"cLast updated: %m/%d/%y - %H:%M\"\n", &local);
    return text;
  }
};

// The NA quarters at both ends are not written, so the file starts at 1990Q3. The page starts at
// 1990Q1, which makes that index 2, and 2000Q1 is 4 * 10 = 40.
TEST_F(SeriesTextFile, QuarterlySeriesIsWrittenTrimmedAndReadBackUnderTheFileName) {
  workfile* q = page("q 1990q1 2001q4");
  ASSERT_NE(q, nullptr);
  series* gdp = addSeries(*q, "GDP");
  ASSERT_NE(gdp, nullptr);
  // Values 1 ... 39 from 1990Q3 (observation 2) to 2000Q1 (observation 40),
  // NA around them; one value with more digits than 12 shows the rounding.
  for (int32_t i = 2; i <= 40; ++i) (void)gdp->setValueAt(i, i - 1);
  (void)gdp->setValueAt(3, 2.0 / 3.0);
  gdp->setDescriptionLabel(vstring("Gross product"));
  // Set after the values and the label, so that none of those edits comes after the change time
  // the file is to show.
  gdp->setChangeTime(795263400);
  // Returns 1 when the file is written and 0 when it is refused. The last argument allows
  // overwriting.
  ASSERT_EQ(gdp->writeSeriesTextFile(path("GNP.DB"), nullptr, *q, false), 1) << currentThreadErrorCode();

  // The "1" that ends this text is already the first value. The lines before it are the change
  // time, the name, the label, the frequency as minus the periods per year, and the first and last
  // date.
  std::string expected =
      updatedLine(795263400) + "\"Name: GDP\"\n\"cGross product\"\n-4\n1990Q3\n2000Q1\n1\n";
  expected += "0.666666666667\n";
  for (int32_t v = 3; v <= 39; ++v) expected += std::to_string(v) + "\n";
  EXPECT_EQ(contents("GNP.DB"), expected);

  // Without overwrite an existing file is kept and refused.
  EXPECT_EQ(gdp->writeSeriesTextFile(path("GNP.DB"), nullptr, *q, false), 0);
  EXPECT_EQ(currentThreadErrorCode(), 802);
  threadErrorClear();

  // The reader names the series after the file, GNP, and not after the "Name: GDP" line. Its page
  // covers just the 39 written quarters, so 1990Q3 is index 0 there.
  std::unique_ptr<HelperWF> read = readDbSeriesFile(path("GNP.DB"));
  ASSERT_NE(read, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(read->range().frequency(), 12);
  ASSERT_EQ(read->obsCount(), 39);
  auto* gnp = dynamic_cast<series*>(read->findObject(vstring("GNP"), 0, false));
  ASSERT_NE(gnp, nullptr) << "named by the file, a legal name";
  EXPECT_EQ(gnp->valueAt(0), 1);
  // Compared with the twelve digits in the file; the digits of 2/3 beyond them are lost in
  // writing.
  EXPECT_DOUBLE_EQ(gnp->valueAt(1), 0.666666666667);
  EXPECT_EQ(gnp->valueAt(38), 39);
  EXPECT_EQ(std::string(gnp->labelRecord()->description.view()), "Gross product");
  // The file keeps the time to the minute. 795263400 is a multiple of 60, so it comes back whole;
  // another value would lose its seconds.
  EXPECT_EQ(gnp->stamp().seconds, 795263400);
}

TEST_F(SeriesTextFile, SpansAndFrequencies) {
  // One value at the first observation; a series with no value at all.
  workfile* a = page("a 2000 2005");
  ASSERT_NE(a, nullptr);
  series* one = addSeries(*a, "ONE");
  (void)one->setValueAt(0, 7.5);
  ASSERT_EQ(one->writeSeriesTextFile(path("ONE.DB"), nullptr, *a, false), 1);
  // The first line depends on the change time and is cut off. ONE is named as its file and has no
  // label, and no name or label line appears.
  const std::string text = contents("ONE.DB");
  EXPECT_EQ(text.substr(text.find('\n') + 1), "-1\n2000\n2000\n7.5\n");
  // A series without values is still written, as a header whose last date lies before its first,
  // with no value lines.
  series* none = addSeries(*a, "NONE");
  ASSERT_EQ(none->writeSeriesTextFile(path("NONE.DB"), nullptr, *a, false), 1);
  const std::string empty = contents("NONE.DB");
  EXPECT_EQ(empty.substr(empty.find('\n') + 1), "-1\n2000\n1999\n") << "start 0, end the observation before";

  // A semi-annual series writes -2 and reads back as semi-annual.
  workfile* s = page("s 2000 2003");
  ASSERT_NE(s, nullptr);
  series* half = addSeries(*s, "HALF");
  for (int32_t i = 0; i < 8; ++i) (void)half->setValueAt(i, i * 10);
  ASSERT_EQ(half->writeSeriesTextFile(path("HALF.DB"), nullptr, *s, false), 1);
  // The line ends on both sides make this match a whole line, not the start of a longer number.
  EXPECT_NE(contents("HALF.DB").find("\n-2\n"), std::string::npos);
  std::unique_ptr<HelperWF> back = readDbSeriesFile(path("HALF.DB"));
  ASSERT_NE(back, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(back->range().frequency(), 11);
  ASSERT_EQ(back->obsCount(), 8);
  EXPECT_EQ(dynamic_cast<series*>(back->findObject(vstring("HALF"), 0, false))->valueAt(7), 70);

  // An undated page writes observation numbers and no frequency line.
  workfile* u = page("u 10");
  ASSERT_NE(u, nullptr);
  series* obs = addSeries(*u, "OBS");
  // Indexes 3 to 5 count from 0 and the file counts from 1, so the range lines read 4 and 6.
  for (int32_t i = 3; i < 6; ++i) (void)obs->setValueAt(i, i);
  ASSERT_EQ(obs->writeSeriesTextFile(path("OBS.DB"), nullptr, *u, false), 1);
  const std::string undated = contents("OBS.DB");
  EXPECT_EQ(undated.substr(undated.find('\n') + 1), "4\n6\n3\n4\n5\n");
  std::unique_ptr<HelperWF> numbered = readDbSeriesFile(path("OBS.DB"));
  ASSERT_NE(numbered, nullptr);
  // A page read from an undated file starts at observation 1, not at the first one written, so the
  // value stays at index 3. A dated file gives a page that starts at its first date.
  EXPECT_EQ(dynamic_cast<series*>(numbered->findObject(vstring("OBS"), 0, false))->valueAt(3), 3);
}

// Quoted comments with CR LF ends and the older ";" and "NAME:" lines both read, as does "na" for
// a missing value. A frequency that is unknown or has text behind it gives 43. A file without data
// lines, or with a value that is no number, gives 47.
TEST_F(SeriesTextFile, HeaderLinesOfBothForms) {
  struct Case {
    const char* body;
    int32_t frequency;  // 0: refused with the error
    int32_t error;
  };
  const Case cases[] = {
      {"\"cA label\"\r\n\"cLast updated: 01/02/03 - 04:05\"\r\n\"Name: "
       "x\"\r\n-12\r\n1990.1\r\n1990.3\r\n1\r\n2\r\n3\r\n",
       13, 0},
      {"; legacy remark\nNAME: y\n-4\n1990.1\n1990.2\n1\nna\n", 12, 0},
      {"-3\n1990\n1991\n", 0, 43},
      {"\"cnothing but comments\"\n", 0, 47},
      {"-4x\n1990.1\n1990.2\n", 0, 43},
      {"-1\n1990\n1991\n1\nabc\n", 0, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    write("H.DB", c.body);
    std::unique_ptr<HelperWF> helper = readDbSeriesFile(path("H.DB"));
    // A refused file gives no helper and leaves its error, which is cleared so that the next case
    // is judged alone.
    if (c.frequency == 0) {
      EXPECT_EQ(helper, nullptr);
      EXPECT_EQ(currentThreadErrorCode(), c.error);
      threadErrorClear();
      continue;
    }
    ASSERT_NE(helper, nullptr) << currentThreadErrorCode();
    EXPECT_EQ(helper->range().frequency(), c.frequency);
  }
}

// The files appear in reverse order of preference. Each search must therefore pass over the file
// found before it in favour of the new one.
TEST_F(SeriesTextFile, FetchSearchListAndStoreNames) {
  // X with no extension: X.DB first, then the list, as written and in lower case.
  write("X.dbm", "not read");
  EXPECT_EQ(std::string(findFetchFile(path("X")).view()), (folder_ / "X.dbm").string());
  write("X.DBG", "not read");
  EXPECT_EQ(std::string(findFetchFile(path("X")).view()), (folder_ / "X.DBG").string());
  write("X.DB", "-1\n2000\n2000\n1\n");
  EXPECT_EQ(std::string(findFetchFile(path("X")).view()), (folder_ / "X.DB").string());
  // No extension of the list fits this file, so the search comes down to the name as given.
  write("Bare", "");
  EXPECT_EQ(std::string(findFetchFile(path("Bare")).view()), (folder_ / "Bare").string())
      << "the bare name last";
  // Nothing found is an empty result with an error whose detail names the file without its folder.
  EXPECT_TRUE(findFetchFile(path("Missing")).isEmpty());
  EXPECT_EQ(currentThreadErrorCode(), kPathNotFoundError);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "- Missing");
  threadErrorClear();

  // A 30-character base name is kept to 24: 12, "-", 11; folder and extension stay.
  const vstring longName = path("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234.DB");
  // The base name has 26 letters and 4 digits. The first 12, A to L, and the last 11, T to Z and
  // 1234, stay around the dash. Together they make 24.
  EXPECT_EQ(std::string(shortenStoreFileName(longName).view()),
            (folder_ / "ABCDEFGHIJKL-TUVWXYZ1234.DB").string());
  // While a program runs a file name that is no object name is error 17.
  vstring bad = path("1abc.DB");
  EXPECT_FALSE(validateStoreFileName(bad));
  EXPECT_EQ(currentThreadErrorCode(), kIllegalObjectNameError);
}

}  // namespace
}  // namespace tamrix
