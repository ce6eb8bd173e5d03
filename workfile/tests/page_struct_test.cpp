// PAGESTRUCT as command lines on small pages: new frequencies and ranges,
// undated pages, structures by identifier and date series, and its errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"
#include "workfile/structure/structure_by_ids.h"
#include "workfile/tests/page_dates.h"

namespace tamrix {
namespace {

using testing::ymd;

// The tests create a page from a spec, fill series on it, run a pagestruct line through the
// command processor, and then read back the page's range, structure and values. Series creation
// and commands are given no page and work on the active one, so page() has to come before
// numeric() and run(). SetUp records the active page and the number of open workbooks, and
// TearDown uses both to undo what a test opened.
class PageStructTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
    // The commands run as if inside a program, where a sort that unstructures a page goes ahead
    // without a question. TearDown must reset the flag because it is shared state.
    commandProcessorState().programRunning = true;
  }
  void TearDown() override {
    commandProcessorState().programRunning = false;
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }
  // The workbook stays in the open list and is closed by TearDown, so callers do not free the
  // page. On failure the result is null, which they must check.
  static workfile* page(const char* spec) {
    workbook* book = createPageFromSpec(nullptr, vstring(spec), vstring(), vstring(), false, 0, nullptr);
    EXPECT_NE(book, nullptr);
    return book == nullptr ? nullptr : book->currentPage();
  }
  // Values are stored from observation 0 on, and callers pass one for each observation of the
  // page.
  static series* numeric(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
    return s;
  }
  static int32_t run(const std::string& line) { return testing::runCommandLine(line); }
  // A name that is absent or is not a series gives an empty vector, so a comparison with expected
  // values fails without a crash.
  static std::vector<double> values(workfile& p, const char* name) {
    auto* s = dynamic_cast<series*>(p.findObject(vstring(name), 0, false));
    std::vector<double> out;
    if (s != nullptr)
      for (int32_t i = 0; i < s->obsCount(); ++i) out.push_back(s->valueAt(i));
    return out;
  }

  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
};

TEST_F(PageStructTest, RegularPagesTakeNewFrequenciesAndRanges) {
  // The fields after error describe the page once the line has run. In rows with an error they
  // repeat the original page, which checks that a refused command changes nothing.
  struct Case {
    const char* spec;
    const char* line;
    int32_t error;
    int32_t frequency;
    int32_t count;
    const char* first;
  };
  // Without an end, a new frequency keeps the number of observations: ten years become ten
  // quarters from 1990Q1. At an unchanged frequency the old end stays, so 1995 to 1999 gives 5 * 4
  // = 20 quarters.
  const Case cases[] = {
      {"a 1990 1999", "pagestruct(freq=q, start=1990)", 0, 12, 10, "1990Q1"},
      {"q 1990 1999", "pagestruct(start=1995)", 0, 12, 20, "1995Q1"},
      {"q 1990 1999", "pagestruct(s=1995, e=1996)", 0, 12, 8, "1995Q1"},
      // R on a page without identifiers goes on with the other options.
      {"a 1990 1999", "pagestruct(r, start=1995)", 0, 10, 5, "1995"},
      {"a 1990 1999", "pagestruct(none)", 0, 39, 10, "1"},
      {"a 1990 1999", "pagestruct(freq=q, start=@first)", kAbsoluteStartNeededError, 10, 10, "1990"},
      {"a 1990 1999", "pagestruct", kIncompleteStructureError, 10, 10, "1990"},
      {"a 1990 1999", "pagestruct(freq=q)", kIncompleteStructureError, 10, 10, "1990"},
  };
  for (const Case& c : cases) {
    workfile* p = page(c.spec);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(run(c.line), c.error) << c.line;
    EXPECT_EQ(p->range().frequency(), c.frequency) << c.line;
    EXPECT_EQ(p->obsCount(), c.count) << c.line;
    EXPECT_EQ(std::string(p->range().obsLabel(0).text()), c.first) << c.line;
  }
}

TEST_F(PageStructTest, SevenDayToFiveDayKeepsEachDateAndDropsWeekends) {
  // 2001-01-01 is a Monday: two weeks.
  workfile* p = page("d7 1/1/2001 1/14/2001");
  ASSERT_NE(p, nullptr);
  std::vector<double> x;
  for (int i = 1; i <= 14; ++i) x.push_back(i);
  numeric("X", x);
  EXPECT_EQ(run("pagestruct(freq=d5, start=@first)"), 0);
  EXPECT_EQ(p->range().frequency(), 18);
  EXPECT_EQ(p->obsCount(), 10);
  // Values 6, 7, 13 and 14 belong to the Saturdays and Sundays and disappear, leaving 14 - 4 = 10.
  // The remaining weekdays have no gaps, so the page is regular and needs no index.
  EXPECT_EQ(values(*p, "X"), (std::vector<double>{1, 2, 3, 4, 5, 8, 9, 10, 11, 12}));
  EXPECT_FALSE(p->structure().isIndexed());
}

TEST_F(PageStructTest, IdentifierAndDateArgumentsStructureThePage) {
  workfile* p = page("u 6");
  ASSERT_NE(p, nullptr);
  numeric("FIRM", {2, 1, 2, 1, 2, 1});
  series* year = numeric("YR", {2001, 2001, 2002, 2002, 2003, 2003});
  (void)year;
  std::vector<double> when{ymd(2001, 1, 1), ymd(2001, 1, 1), ymd(2002, 1, 1),
                           ymd(2002, 1, 1), ymd(2003, 1, 1), ymd(2003, 1, 1)};
  series* dt = numeric("WHEN", when);
  // The date format presents WHEN as a series of date values. YEAR in the last test has no such
  // format, and its plain numbers are read as years.
  initDateFormatWord(dt->displayFormatRecord()->numberWord);
  EXPECT_EQ(run("pagestruct firm @date(when)"), 0);
  ASSERT_TRUE(p->structure().isIndexed());
  EXPECT_TRUE(p->structure().isDatedById());
  EXPECT_EQ(p->structure().crossSectionCount(), 2);
  // Rows came in alternating between firms and are now sorted by firm, with three dates for each.
  EXPECT_EQ(values(*p, "FIRM"), (std::vector<double>{1, 1, 1, 2, 2, 2}));

  // "*" takes the current names again; R removes them.
  EXPECT_EQ(run("pagestruct(end=@last-1) *"), 0);
  // The 2003 row of both firms goes, 6 - 2 = 4. Removing the structure afterwards drops the
  // identifiers but does not bring those rows back.
  EXPECT_EQ(p->obsCount(), 4);
  EXPECT_EQ(run("pagestruct(r)"), 0);
  EXPECT_FALSE(p->structure().isIndexed());
  EXPECT_EQ(p->obsCount(), 4);
}

TEST_F(PageStructTest, ErrorsOfTheCommand) {
  workfile* p = page("u 3");
  ASSERT_NE(p, nullptr);
  numeric("ID", {1, 2, 3});
  EXPECT_EQ(run("pagestruct id @date(a,b,c,d,e,f,g,h,i,j,k)"), kDateSpecificationError);
  EXPECT_EQ(run("pagestruct(freq=a, start=@first) id"), 0);
  EXPECT_TRUE(p->structure().isIndexed());
  (void)setActivePage(nullptr);
  EXPECT_EQ(run("pagestruct(none)"), errorcode::kNoWorkfile);
}

TEST_F(PageStructTest, DateSpecificationsFromPartsAndPlainYears) {
  // Year and month series read as one date series.
  workfile* p = page("u 3");
  ASSERT_NE(p, nullptr);
  numeric("YR", {2002, 2001, 2001});
  numeric("MON", {1, 12, 7});
  numeric("X", {3, 2, 1});
  EXPECT_EQ(run("pagestruct @date(yr, mon)"), 0);
  // The rows sort to 2001-07, 2001-12 and 2002-01. Months are missing between them, so the page is
  // indexed although its frequency is monthly.
  EXPECT_TRUE(p->structure().isIndexed());
  EXPECT_EQ(p->range().frequency(), 13) << "monthly";
  EXPECT_EQ(values(*p, "X"), (std::vector<double>{1, 2, 3}));

  // Plain year numbers read as years: a regular annual page.
  workfile* q = page("u 4");
  ASSERT_NE(q, nullptr);
  numeric("YEAR", {1991, 1990, 1993, 1992});
  numeric("Y", {2, 1, 4, 3});
  EXPECT_EQ(run("pagestruct @date(year)"), 0);
  // The four years are distinct and consecutive once sorted, so a plain annual range describes
  // them and no index is kept.
  EXPECT_FALSE(q->structure().isIndexed());
  EXPECT_EQ(q->range().frequency(), 10);
  EXPECT_EQ(values(*q, "Y"), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(std::string(q->range().obsLabel(0).text()), "1990");
}

}  // namespace
}  // namespace tamrix
