// Creating pages from specification texts (regular, undated, dated panels),
// into new workfiles or open ones, with their errors, the dialog and batch
// rules; requests for pages by identifiers.
//
// Day numbers (0001-01-01 = 0) come from Python's date.toordinal() - 1; the
// five-day count from counting weekdays with datetime.

#include "workfile/pages/page_create.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/display_format.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_build_by_id.h"
#include "workfile/pages/page_create_by_id.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"
#include "workfile/tests/page_dates.h"

namespace tamrix {
namespace {

using testing::str;

using testing::k19900101;
// Creates pages by the routes a user has, namely specification texts, the dialog, commands and
// identifier series, and checks the resulting range, structure and values. Specifications go
// straight to createPageFromSpec through create(), while run() sends a whole command line through
// the command processor. The fixtures build on each other: the first restores global state, the
// second adds a workfile with the pages P1 and P2, and the third fills those with identifier
// values. Failing cases check the pending error and also that no page or workfile was left behind.
constexpr int32_t k20000103 = 730121;
constexpr int32_t k20000101 = 730119;
constexpr int32_t k20041231 = 731945;
constexpr int32_t k20011231 = 730849;

// Closes every workbook a test opened and restores the current page.
class PageCreateTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // Both are taken before a test opens anything. TearDown closes workbooks from the back until
    // this count is reached, so workbooks that were open earlier stay open.
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
  }
  void TearDown() override {
    // The program flag and the two dialogs are global, so they are reset here; a dialog may also
    // refer to local variables of the test that installed it.
    commandProcessorState().programRunning = false;
    (void)installPageCreateDialog(nullptr);
    (void)installPageCreateByIdDialog(nullptr);
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }
  // A null target opens a new workfile; otherwise the page is added to the target and the target
  // itself is returned. Null means failure, with the reason on the thread's error record.
  static workbook* create(const char* spec, workbook* target = nullptr, const char* page = "") {
    return createPageFromSpec(target, vstring(spec), vstring(page), vstring(), false, 0, nullptr);
  }
  // Runs the line as a command, so the parsing of options is covered as well. Nothing is returned:
  // callers look at the thread's error and the active page.
  static void run(const char* line) {
    vstring text(line);
    theCommandProcessor().dispatch(text, nullptr, false);
  }

  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
};

std::string obsLabelOf(const workfile& page, int32_t obs) {
  return std::string(page.range().obsLabel(obs).view());
}

TEST_F(PageCreateTest, SpecificationsMakeTheirPages) {
  // A null label or a day of -2 means that the row does not check that value.
  struct Case {
    const char* spec;
    int32_t frequency;
    int32_t count;
    const char* first;
    const char* last;
    int32_t firstDay;
    int32_t lastDay;
    bool undated;
    int32_t sections;
  };
  // Counts can be worked out from the texts: five years of four quarters times 3 sections are 60
  // rows, "u 5 10" has the six rows labelled 5 to 10, and eight hours on five weekdays are 40. A
  // trailing 1 asks for one section, which is no panel. The window (2,6) makes it a page of
  // frequency 19 and not 18, even though it also has five days a week.
  const Case cases[] = {
      {"a 1990 2000", 10, 11, "1990", "2000", k19900101, -2, false, 1},
      {"u 100", 39, 100, "1", "100", -2, -2, true, 1},
      // 2000-01-01 is a Saturday: the page starts on Monday the 3rd.
      {"d5 2000 2001", 18, 521, nullptr, nullptr, k20000103, k20011231, false, 1},
      {"q 2000 2004 3", 12, 60, nullptr, nullptr, k20000101, k20041231, false, 3},
      {"A 1990 2000 1", 10, 11, "1990", "2000", k19900101, -2, false, 1},
      {"u 5 10", 39, 6, "5", "10", -2, -2, true, 1},
      // Tuesday to Saturday in January 2000: 21 days, 1 to 29 January.
      {"d(2,6) 1/1/2000 1/31/2000", 19, 21, nullptr, nullptr, k20000101, k20000101 + 28, false, 1},
      // An end on a Saturday counts up to the Friday before it.
      {"d5 1/3/2000 1/8/2000", 18, 5, nullptr, nullptr, k20000103, k20000103 + 4, false, 1},
      // Eight hours a weekday for a week.
      {"h(1-5,9:00-16:59) 1/3/2000 1/7/2000", 26, 40, nullptr, nullptr, k20000103, k20000103 + 4, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    workbook* book = create(c.spec);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // The active page is the workbook object itself; the page inside it is reached through
    // currentPage().
    EXPECT_EQ(activePage(), book);
    workfile& page = *book->currentPage();
    EXPECT_EQ(page.range().frequency(), c.frequency);
    EXPECT_EQ(page.obsCount(), c.count);
    if (c.first != nullptr) {
      EXPECT_EQ(obsLabelOf(page, 0), c.first);
    }
    if (c.last != nullptr) {
      EXPECT_EQ(obsLabelOf(page, c.count - 1), c.last);
    }
    if (c.firstDay != -2) {
      EXPECT_EQ(page.structure().firstDate().day, c.firstDay);
    }
    if (c.lastDay != -2) {
      EXPECT_EQ(page.structure().lastDate().day, c.lastDay);
    }
    EXPECT_EQ(page.structure().isUndated(), c.undated);
    EXPECT_EQ(page.crossSectionCount(), c.sections);
    EXPECT_EQ(page.isPanel(), c.sections > 1);
    // A new page already holds C and RESID, before a user has made any object.
    EXPECT_NE(page.findObject(vstring("C"), 0, false), nullptr);
    EXPECT_NE(page.findObject(vstring("RESID"), 0, false), nullptr);
    EXPECT_TRUE(page.objectFilter().passAll());
    EXPECT_TRUE(page.isModified());
    // Closed in each round, so the rows do not pile up open workfiles.
    closeWorkbook(book);
  }
}

TEST_F(PageCreateTest, PanelHasThreeTimesTheQuarters) {
  workbook* single = create("q 2000 2004");
  ASSERT_NE(single, nullptr);
  // Taken from a page without sections, so that the panel is measured against the same calendar:
  // 20 quarters here, 60 rows there.
  const int32_t quarters = single->obsCount();
  workbook* panel = create("q 2000 2004 3");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->obsCount(), 3 * quarters);
  const WFStructure& s = panel->structure();
  int32_t first = 0, last = 0;
  // Sections and observations count from 0, so section 1 is the second one and covers rows 20 to
  // 39.
  ASSERT_EQ(s.crossSectionRange(1, first, last), 1);
  EXPECT_EQ(first, quarters);
  EXPECT_EQ(last, 2 * quarters - 1);
  // Row 19 is the last of the first section; one step ahead is row 20, which belongs to the next.
  EXPECT_FALSE(s.sameCrossSection(quarters - 1, 1)) << "a lead does not cross into the next cross-section";
  EXPECT_EQ(s.obsDate(quarters, false).day, k20000101) << "each cross-section starts at the first quarter";
}

TEST_F(PageCreateTest, LeadingNameIsTheWorkfileNameAndKeepsItsCase) {
  // A first word that is not a frequency is taken as the workfile name. The path is that name with
  // ".wf1" added, and ten years of months give 120 rows.
  workbook* book = create("MyWf m 1990 1999");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(str(book->bookName()), "MyWf");
  EXPECT_EQ(str(book->path()), "MyWf.wf1");
  EXPECT_EQ(book->range().frequency(), 13);
  EXPECT_EQ(book->obsCount(), 120);
}

TEST_F(PageCreateTest, FailuresLeaveNothingBehind) {
  SettingsScope settings;
  // Raised above 15,000,001 so that the configured maximum does not answer first; the rows
  // expecting 412 then reach the other limit. The last of them asks for 20 quarters times
  // 1,000,000 sections.
  globalSettings().maxObservations = 20000000;
  struct Case {
    const char* spec;
    int32_t error;
    const char* detail;
  };
  // The two days 1/8/2000 and 1/9/2000 are a Saturday and a Sunday. On a five-day page the start
  // moves on to Monday and the end back to Friday, so the end falls before the start although the
  // dates were given in order.
  const Case cases[] = {
      {"a 2000 1990", 7, ": End date '1990' is before start date '2000'"},
      {"d 2000 2001", 2123, ""},
      {"a 19x0 2000", 39, "19x0"},
      {"d5 1/8/2000 1/9/2000", 7, ": End date '1/9/2000' is before start date '1/8/2000'"},
      {"a 1990 20y0", 39, "20y0"},
      {"u 15000001", 412, ""},
      {"q 2000 2004 1000000", 412, ""},
  };
  const size_t open = openWorkbooks().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    EXPECT_EQ(create(c.spec), nullptr);
    EXPECT_THAT(0, HasPendingError(c.error));
    EXPECT_EQ(str(threadErrorRecord().detail), c.detail);
    threadErrorClear();
    EXPECT_EQ(openWorkbooks().size(), open);
    // A failed creation must also leave the active page alone, not only the list of workbooks.
    EXPECT_EQ(activePage(), previous_);
  }
  globalSettings().maxObservations = 1000;
  // The configured maximum is inclusive: 1001 rows fail with 34, and 1000 rows are made.
  EXPECT_EQ(create("u 1001"), nullptr);
  EXPECT_THAT(0, HasPendingError(34));
  threadErrorClear();
  EXPECT_NE(create("u 1000"), nullptr);
}

TEST_F(PageCreateTest, NewPagesOfAnOpenWorkfile) {
  workbook* book = create("a 1990 2000");
  ASSERT_NE(book, nullptr);
  // With a target the same workbook comes back, now with two pages and the new one current. The
  // page name keeps its lower case on this route.
  EXPECT_EQ(create("q 2000 2001", book, "qpage"), book);
  ASSERT_EQ(book->pageCount(), 2);
  EXPECT_EQ(std::string(book->currentPage()->name()), "qpage");
  EXPECT_EQ(book->obsCount(), 8);

  // A refused page name or a failing range adds nothing; the current page stays.
  EXPECT_EQ(create("q 2000 2001", book, "two words"), nullptr);
  EXPECT_THAT(0, HasPendingError(867));
  threadErrorClear();
  EXPECT_EQ(create("q 2001 2000", book), nullptr);
  EXPECT_THAT(0, HasPendingError(7));
  threadErrorClear();
  EXPECT_EQ(book->pageCount(), 2);
  EXPECT_EQ(activePage(), book);

  // Without dates the dialog starts from the current page's range.
  PageCreateDialogValues seen;
  (void)installPageCreateDialog([&](PageCreateDialogValues& v) {
    // Copies what the dialog was offered and then cancels, so the values can be checked without
    // creating a page. Cancelling shows up as error 999.
    seen = v;
    return false;
  });
  EXPECT_EQ(create("", book), nullptr);
  EXPECT_THAT(0, HasPendingError(999));
  threadErrorClear();
  // The current page is qpage, which runs from 2000Q1 to 2001Q4, and not the annual page made
  // first. The workfile name is locked because the target already has one.
  EXPECT_EQ(seen.frequency, 12);
  EXPECT_EQ(seen.start, "2000Q1");
  EXPECT_EQ(seen.end, "2001Q4");
  EXPECT_TRUE(seen.workfileNameLocked);
}

TEST_F(PageCreateTest, DialogAndBatchRules) {
  // Interactive without dates: the dialog decides; an invalid window is refused.
  (void)installPageCreateDialog([](PageCreateDialogValues& v) {
    v.mode = PageMode::kUndated;
    v.observations = 50;
    return true;
  });
  // An empty text has neither frequency nor dates, so the page comes entirely from the dialog:
  // undated with 50 rows.
  workbook* book = create("");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->obsCount(), 50);
  EXPECT_TRUE(book->structure().isUndated());
  (void)installPageCreateDialog([](PageCreateDialogValues& v) {
    // Weekday 9 is out of range. This dialog accepts every time, so creation must end with the
    // error; if it kept reopening the dialog, the call would not return.
    v.window.firstWeekday = 9;
    return true;
  });
  EXPECT_EQ(create("a"), nullptr);
  EXPECT_THAT(0, HasPendingError(2122));
  threadErrorClear();
  // A failing entry is shown and the dialog comes back with the values entered.
  std::vector<std::string> starts;
  (void)installPageCreateDialog([&](PageCreateDialogValues& v) {
    // The first round turns the empty start into 2000, which lies after the end 1995 and fails.
    // The second round sees "2000" and enters 1990, which gives the six years 1990 to 1995.
    starts.push_back(v.start);
    v.end = "1995";
    if (v.start.empty())
      v.start = "2000";
    else
      v.start = "1990";
    return true;
  });
  workbook* retried = create("a");
  ASSERT_NE(retried, nullptr);
  EXPECT_EQ(starts, (std::vector<std::string>{"", "2000"}));
  EXPECT_EQ(retried->obsCount(), 6);
  // A complete specification that fails does not open the dialog.
  starts.clear();
  EXPECT_EQ(create("a 2000 1990"), nullptr);
  EXPECT_THAT(0, HasPendingError(7));
  threadErrorClear();
  // The recording dialog is still installed, so an empty list proves that it was not called.
  EXPECT_TRUE(starts.empty());

  // In a program a creation without dates is incomplete unless PROMPT asks
  // for the dialog.
  commandProcessorState().programRunning = true;
  // Counted again here, as the workbooks made above are still open.
  const size_t open = openWorkbooks().size();
  run("wfcreate a");
  EXPECT_THAT(0, HasPendingError(80));
  // The detail names the command whose dates are missing.
  EXPECT_EQ(str(threadErrorRecord().detail), "WFCREATE");
  threadErrorClear();
  run("pagecreate(page=more) a");
  EXPECT_THAT(0, HasPendingError(80));
  threadErrorClear();
  EXPECT_EQ(openWorkbooks().size(), open);
  (void)installPageCreateDialog([](PageCreateDialogValues& v) {
    v.start = "1990";
    v.end = "1999";
    return true;
  });
  // With PROMPT the dialog runs inside a program too, and the annual page from 1990 to 1999 has 10
  // rows.
  run("wfcreate(prompt) a");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(openWorkbooks().size(), open + 1);
  EXPECT_EQ(activePage()->obsCount(), 10);
  // Headless: no dialog installed, nothing waits.
  (void)installPageCreateDialog(nullptr);
  run("wfcreate(prompt) a");
  EXPECT_THAT(0, HasPendingError(80));
}

TEST_F(PageCreateTest, CommandOptionsAndNameLimits) {
  run("wfcreate(wf=Sales, page=annual) a 1990 1995");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The cast works because a workbook is itself what activePage() returns after a creation.
  auto* book = dynamic_cast<workbook*>(activePage());
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(str(book->bookName()), "Sales");
  // The page name given as a command option is turned into upper case, while the workfile name
  // keeps its case.
  EXPECT_EQ(std::string(book->currentPage()->name()), "ANNUAL");
  run("pagecreate(page=undated) u 7");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // PAGECREATE adds to the active workfile instead of opening another one.
  EXPECT_EQ(book->pageCount(), 2);
  EXPECT_EQ(book->obsCount(), 7);

  // A name of 256 characters is refused on both routes: as the separate workfile name argument,
  // and as the leading word of the specification.
  const std::string longName(256, 'w');
  EXPECT_EQ(createPageFromSpec(nullptr, vstring("a 1990 1991"), vstring(), vstring(longName.c_str()), false,
                               0, nullptr),
            nullptr);
  EXPECT_THAT(0, HasPendingError(1748));
  threadErrorClear();
  EXPECT_EQ(create((longName + " a 1990 1991").c_str()), nullptr);
  EXPECT_THAT(0, HasPendingError(1748));
}

TEST_F(PageCreateTest, OpenWorkfilesAreLimited) {
  while (static_cast<int32_t>(openWorkbooks().size()) < kMaxOpenWorkfiles) ASSERT_NE(create("u 1"), nullptr);
  // The loop above stops at the limit, counting workbooks that were open before the test. One more
  // is refused with 21, and closing one frees a place again.
  EXPECT_EQ(create("a 1990 1991"), nullptr);
  EXPECT_THAT(0, HasPendingError(21));
  threadErrorClear();
  closeWorkbook(openWorkbooks().back());
  EXPECT_NE(create("a 1990 1991"), nullptr);
}

TEST_F(PageCreateTest, UndatedPagesByCount) {
  workbook* book = createUndatedPage(nullptr, 12, 0, vstring("ids"), vstring("Panel"));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->obsCount(), 12);
  EXPECT_TRUE(book->structure().isUndated());
  // Rows count from 0 and labels from 1, so row 11 is labelled "12".
  EXPECT_EQ(obsLabelOf(*book->currentPage(), 11), "12");
  EXPECT_EQ(std::string(book->currentPage()->name()), "ids");
}

// Requests by identifiers, parsed from a command's options and arguments
// and validated, in a workfile of two pages P1 (current) and P2.
class PageCreateByIdTest : public PageCreateTest {
 protected:
  void SetUp() override {
    PageCreateTest::SetUp();
    // P2 is made first and P1 second, because the page added last becomes the current one and the
    // tests expect P1 to be current.
    book_ = create("a 1990 2000", nullptr, "P2");
    ASSERT_NE(book_, nullptr);
    ASSERT_EQ(create("a 1990 2000", book_, "P1"), book_);
  }
  workbook* book_ = nullptr;
};

TEST_F(PageCreateByIdTest, CommandLinesGiveMethodsAndFields) {
  // Method and fields are those expected after validation. In rows with an error only the error is
  // compared, so their remaining fields carry no meaning.
  struct Case {
    std::vector<const char*> options;
    const char* arguments;
    int32_t error;
    int32_t method;
    const char* idSeries;
    const char* dateId;
    const char* idSeries2;
    const char* pages;
    const char* page2;
    const char* extra;  // rangeStart-rangeEnd or the sample
  };
  // The method follows from the option and from what the arguments hold: ID with two pages becomes
  // the union (1), and IDUNION with a single page falls back to method 0. IDCROSS with two
  // identifiers gives 3, with a date 4 and with a range 5. Identifier names are turned into upper
  // case, whereas page names stay as typed.
  const Case cases[] = {
      {{"ID"}, "country", 0, 0, "COUNTRY", "", "", "P1", "P1", "@ALL"},
      {{"ID"}, "country @srcpage p1 p2", 0, 1, "COUNTRY", "", "", "p1 p2", "", "@ALL"},
      {{"IDUNION"}, "country @srcpage p2", 0, 0, "COUNTRY", "", "", "p2", "", "@ALL"},
      {{"IDINTERSECT", "SMPL=1990 1995"},
       "a b @srcpage p1 p2",
       0,
       2,
       "A B",
       "",
       "",
       "p1 p2",
       "",
       "1990 1995"},
      {{"IDCROSS"}, "a b", 0, 3, "A", "", "B", "P1", "P1", "@ALL"},
      {{"IDCROSS"}, "country @date(year)", 0, 4, "COUNTRY", "YEAR", "", "P1", "P1", "@ALL"},
      {{"IDCROSS"}, "@date(year) country @srcpage p1 p2", 0, 4, "COUNTRY", "YEAR", "", "p2", "p1", "@ALL"},
      {{"IDCROSS"}, "country @date", 0, 4, "COUNTRY", "@DATE", "", "P1", "P1", "@ALL"},
      {{"IDCROSS"},
       "country @range(a, 1990, 2000) later tokens",
       0,
       5,
       "COUNTRY",
       "",
       "",
       "P1",
       "P1",
       "1990-2000"},
      {{"IDCROSS", "IDUNION"}, "country @srcpage p1 p2", 0, 1, "COUNTRY", "", "", "p1 p2", "", "@ALL"},
      {{"IDCROSS"}, "a b c", 1754, 3, "", "", "", "", "", ""},
      {{"IDCROSS"}, "a", 1754, 3, "", "", "", "", "", ""},
      {{"IDCROSS"}, "a b @srcpage p1 p2 p1", 1753, 3, "", "", "", "", "", ""},
      {{"IDCROSS"}, "a @range(a, 1990)", 1755, 5, "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::vector<vstring> options;
    for (const char* o : c.options) options.emplace_back(o);
    PageCreateRequest request;
    request.readCommand(options.data(), static_cast<int32_t>(options.size()), vstring(c.arguments));
    // Must run between reading and validating. In "@date(year) country @srcpage p1 p2" the date
    // comes first; the request ends with COUNTRY as the identifier and YEAR as the date, and the
    // pages are exchanged with them, so p2 goes with COUNTRY and p1 with YEAR.
    request.moveSecondListToDate();
    const int32_t ok = request.validate();
    if (c.error != 0) {
      EXPECT_EQ(ok, 0);
      EXPECT_THAT(0, HasPendingError(c.error));
      threadErrorClear();
      // A refused request has no settled fields to compare.
      continue;
    }
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.idSeries, c.idSeries);
    EXPECT_EQ(request.dateId, c.dateId);
    EXPECT_EQ(request.idSeries2, c.idSeries2);
    EXPECT_EQ(request.pages, c.pages);
    // A second page is compared for the two kinds of cross only.
    if (c.method >= 3 && c.method <= 4) {
      EXPECT_EQ(request.page2, c.page2);
    }
    if (c.method == 5) {
      // For a range the last column holds both ends joined by a dash; for the other methods it
      // holds the sample.
      EXPECT_EQ(request.rangeStart + "-" + request.rangeEnd, c.extra);
    } else {
      EXPECT_EQ(request.sample, c.extra);
    }
  }
}

TEST_F(PageCreateByIdTest, CommandRunsRestoreTheCurrentPage) {
  workfile* current = book_->currentPage();
  struct Case {
    const char* line;
    bool program;
    int32_t error;
  };
  // COUNTRY is not a series of either page, so a well-formed request fails only when the page is
  // built, with 6, both inside and outside a program. The other rows fail earlier: no identifier,
  // too many for a cross, or an unknown page.
  const Case cases[] = {
      {"pagecreate(id) country", true, 6},       {"pagecreate(id)", true, 80},
      {"pagecreate(idcross) a b c", true, 1754}, {"pagecreate(id) country @srcpage nosuch", true, 866},
      {"pagecreate(id) country", false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    commandProcessorState().programRunning = c.program;
    run(c.line);
    EXPECT_THAT(0, HasPendingError(c.error));
    threadErrorClear();
    EXPECT_EQ(book_->pageCount(), 2) << "nothing is created";
    // The source page may be made current while the command runs; after a failure the workbook and
    // its page P1 must be current again.
    EXPECT_EQ(activePage(), book_);
    EXPECT_EQ(book_->currentPage(), current);
  }
  commandProcessorState().programRunning = false;
  // Interactive: the dialog edits the request; Cancel is a silent stop.
  std::string seenIds;
  (void)installPageCreateByIdDialog([&](PageCreateRequest& r) {
    // The dialog gets the request as already read from the command line, so COUNTRY is filled in
    // when it opens. Returning false cancels, which leaves 999.
    seenIds = r.idSeries;
    return false;
  });
  run("pagecreate(id) country");
  EXPECT_THAT(0, HasPendingError(999));
  EXPECT_EQ(seenIds, "COUNTRY");
}

TEST(PageCreateRequestData, FrequencyOfTheDateRangeSelection) {
  struct Case {
    int32_t freqIndex;
    int32_t multiYear;
    int32_t intraday;
    int32_t dayFrom;
    int32_t dayTo;
    const char* timeFrom;
    int32_t code;
    int32_t firstDay;
    int32_t lastDay;
    int32_t startMs;
  };
  // The day selections count from 0 and the window's weekdays from 1: 1 to 5 becomes 2 to 6. At
  // index 11 the days 0 to 4 give code 18 with the full window of 1 to 7, and any other choice
  // shown gives 19. The time 09:30:00 becomes 9.5 times 3,600,000, or 34,200,000 milliseconds.
  const Case cases[] = {
      {0, 0, 5, 0, 6, "00:00:00", 9, 1, 7, 0},   {0, 9, 5, 0, 6, "00:00:00", 0, 1, 7, 0},
      {1, 0, 5, 0, 6, "00:00:00", 10, 1, 7, 0},  {10, 0, 5, 0, 6, "00:00:00", 19, 1, 7, 0},
      {11, 0, 5, 0, 4, "00:00:00", 18, 1, 7, 0}, {11, 0, 5, 0, 6, "00:00:00", 19, 1, 7, 0},
      {11, 0, 5, 1, 5, "00:00:00", 19, 2, 6, 0}, {12, 0, 6, 0, 4, "09:30:00", 26, 1, 5, 34200000},
      {13, 0, 5, 0, 6, "00:00:00", 39, 1, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freqIndex);
    PageCreateRequest r;
    r.freqIndex = c.freqIndex;
    r.multiYearIndex = c.multiYear;
    r.intradayIndex = c.intraday;
    r.dayFrom = c.dayFrom;
    r.dayTo = c.dayTo;
    r.timeFrom = c.timeFrom;
    int32_t code = 0;
    WeekdayTimeWindow window;
    ASSERT_TRUE(r.frequencyFromSelection(code, window));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(window.firstWeekday, c.firstDay);
    EXPECT_EQ(window.lastWeekday, c.lastDay);
    EXPECT_EQ(window.startMs, c.startMs);
  }
  PageCreateRequest bad;
  bad.freqIndex = 12;
  // Neither 25 hours nor 99 minutes is a time, so the selection is refused with 2122.
  bad.timeFrom = "25:99";
  int32_t code = 0;
  WeekdayTimeWindow window;
  EXPECT_FALSE(bad.frequencyFromSelection(code, window));
  EXPECT_THAT(0, HasPendingError(2122));
  // This test runs without a fixture, so it clears the pending error itself.
  threadErrorClear();
}

TEST(PageCreateRequestData, DialogLabelsFollowTheMethod) {
  EXPECT_EQ(pageCreateMethodNames().size(), 6u);
  EXPECT_STREQ(pageCreateMethodNames()[4], "Cross of one date and one non-date ID series");
  EXPECT_EQ(pageCreateFrequencyNames().size(), 14u);
  EXPECT_EQ(pageCreateIntradayNames().size(), 19u);
  // The first argument is the method and the second the frequency index. The label changes from
  // one page to several between methods 0 and 2.
  EXPECT_STREQ(pageCreateLayout(0, 1).pageLabel, "ID page:");
  EXPECT_STREQ(pageCreateLayout(2, 1).pageLabel, "Multiple pages:");
  const PageCreateLayout cross = pageCreateLayout(3, 1);
  EXPECT_TRUE(cross.secondListShown);
  EXPECT_FALSE(cross.frequencyShown);
  EXPECT_STREQ(cross.dateIdLabel, "ID1 series:");
  EXPECT_STREQ(cross.secondPageLabel, "ID2 page:");
  const PageCreateLayout dated = pageCreateLayout(4, 1);
  EXPECT_STREQ(dated.secondListLabel, "Date ID series:");
  EXPECT_STREQ(dated.pageLabel, "Cross page:");
  // Only the range method looks different by frequency here: index 12 brings up the day and time
  // fields, and index 0 the field for multi-year steps.
  const PageCreateLayout range = pageCreateLayout(5, 12);
  EXPECT_TRUE(range.frequencyShown && range.rangeShown && range.daysShown && range.timesShown);
  EXPECT_FALSE(range.secondListShown || range.multiYearShown);
  EXPECT_TRUE(pageCreateLayout(5, 0).multiYearShown);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Pages built from identifier values of P1 and P2 (eleven observations
// each); the expected values are the set operations on the listed values.
class PageBuildByIdTest : public PageCreateByIdTest {
 protected:
  workfile* page(const char* name) { return book_->findPageByName(vstring(name)); }
  // Makes the named page active while the series is constructed, since the construct call takes no
  // page. A page has eleven rows; those beyond the given values stay NA, and an empty list gives a
  // series of NA only.
  void numbers(const char* pageName, const char* name, const std::vector<double>& values) {
    ActivePageScope scope(page(pageName));
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
  }
  // The width is that of the alpha cells. Rows beyond the given texts are left unset and do not
  // show up as a value of their own in the results below.
  void texts(const char* pageName, const char* name, int32_t width, const std::vector<std::string>& values) {
    ActivePageScope scope(page(pageName));
    seriesAlpha* s = seriesAlpha::constructNamed(width, vstring(name), true, true);
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setTextAt(static_cast<int32_t>(i), values[i], false);
  }
  // The values of a series of the current page.
  std::vector<double> valuesOf(const char* name) {
    // A successful run makes the new page current, so this reads the page just built and not P1.
    workfile* current = book_->currentPage();
    auto* s = dynamic_cast<series*>(current->findObject(vstring(name), 0, false));
    EXPECT_NE(s, nullptr) << name;
    std::vector<double> out;
    if (s != nullptr) {
      for (int32_t i = 0; i < s->obsCount(); ++i) out.push_back(s->valueAt(i));
    }
    return out;
  }
};

TEST_F(PageBuildByIdTest, UnionIntersectionAndCrossOfTwoPages) {
  // P1 has the values 1, 2 and 3 with repeats, P2 has 2 and 4. The NA rows that fill both pages
  // add nothing, so the union has four rows in ascending order.
  numbers("P1", "CODE", {3, 1, 2, 1, 3});
  numbers("P2", "CODE", {2, 4, 4});
  run("pagecreate(idunion, page=u) code @srcpage p1 p2");
  ASSERT_THAT(0, HasPendingError(0));
  // The option page=u gives the name in upper case.
  EXPECT_EQ(std::string(book_->currentPage()->name()), "U");
  EXPECT_EQ(book_->currentPage()->obsCount(), 4);
  EXPECT_EQ(valuesOf("CODE"), (std::vector<double>{1, 2, 3, 4}));

  run("pagecreate(idintersect, page=i) code @srcpage p1 p2");
  ASSERT_THAT(0, HasPendingError(0));
  // 2 is the only code on both pages. The sources are named explicitly, so it does not matter that
  // page U is current by now.
  EXPECT_EQ(valuesOf("CODE"), (std::vector<double>{2}));

  // Two identifiers named alike: CODE1 outer, CODE2 inner, 3 x 2 rows.
  run("pagecreate(idcross, page=x) code code @srcpage p1 p2");
  ASSERT_THAT(0, HasPendingError(0));
  EXPECT_EQ(valuesOf("CODE1"), (std::vector<double>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(valuesOf("CODE2"), (std::vector<double>{2, 4, 2, 4, 2, 4}));
  // The built page is structured by its identifiers: an undated panel.
  const WFStructure& st = book_->currentPage()->structure();
  EXPECT_TRUE(st.isIndexed());
  EXPECT_FALSE(st.isDatedById());
  EXPECT_EQ(st.crossSectionCount(), 3);
  // The two pages of the fixture and the three built here.
  EXPECT_EQ(book_->pageCount(), 5);
}

TEST_F(PageBuildByIdTest, CrossWithADateRangeCyclesTheDates) {
  numbers("P1", "CODE", {3, 1, 2, 1});
  run("pagecreate(idcross, page=r) code @range(a, 2001, 2010)");
  ASSERT_THAT(0, HasPendingError(0));
  // Three different codes times ten years; the repeated 1 in the source counts once.
  EXPECT_EQ(book_->currentPage()->obsCount(), 30);
  // 1 January 2001 ... 2010 as day numbers (Python's toordinal() - 1).
  const std::vector<double> years = {730485, 730850, 731215, 731580, 731946,
                                     732311, 732676, 733041, 733407, 733772};
  std::vector<double> dates;
  std::vector<double> codes;
  // The code is the outer loop: the ten dates run through completely for code 1 before code 2
  // begins. The expected vectors are built in the same order.
  for (double code : {1.0, 2.0, 3.0}) {
    dates.insert(dates.end(), years.begin(), years.end());
    codes.insert(codes.end(), years.size(), code);
  }
  // The range has no series to take a name from, so the dates are stored under DATEID.
  EXPECT_EQ(valuesOf("DATEID"), dates);
  EXPECT_EQ(valuesOf("CODE"), codes);
  // A dated panel of three cross-sections over an annual calendar.
  const WFStructure& st = book_->currentPage()->structure();
  EXPECT_TRUE(st.isIndexed());
  EXPECT_TRUE(st.isDatedById());
  EXPECT_EQ(st.crossSectionCount(), 3);
  EXPECT_EQ(book_->currentPage()->range().frequency(), 10);
}

TEST_F(PageBuildByIdTest, AlphaIdentifiersTakeTheWidestWidth) {
  texts("P1", "NAME", 5, {"bb", "aa"});
  texts("P2", "NAME", 12, {"cc-long-name", "aa"});
  run("pagecreate(idunion, page=u) name @srcpage p1 p2");
  ASSERT_THAT(0, HasPendingError(0));
  auto* s = dynamic_cast<seriesAlpha*>(book_->currentPage()->findObject(vstring("NAME"), 0, false));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->obsCount(), 3);
  // The cells were 5 wide on P1 and 12 on P2; with the narrower width "cc-long-name", which has 12
  // characters, would be cut.
  EXPECT_GE(s->cellWidth(), 12);
  // A text may fill its cell without a closing zero byte, so the length is limited to the cell
  // width.
  const auto cell = [&](int32_t i) {
    return std::string(s->cellAddress(i), strnlen(s->cellAddress(i), static_cast<size_t>(s->cellWidth())));
  };
  // "aa" is on both pages but appears once, and the result is sorted and not in the order of the
  // pages.
  EXPECT_EQ(cell(0), "aa");
  EXPECT_EQ(cell(1), "bb");
  EXPECT_EQ(cell(2), "cc-long-name");
}

TEST_F(PageBuildByIdTest, DateSpecificationsResolveInTheSourcePage) {
  // Year and month parts read as one date identifier; the last six rows
  // repeat combinations of the first five.
  numbers("P1", "FIRM", {2, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1});
  numbers("P1", "YR", {2002, 2001, 2002, 2001, 2002, 2002, 2001, 2002, 2001, 2002, 2002});
  numbers("P1", "MON", {1, 12, 1, 12, 2, 1, 12, 1, 12, 2, 2});
  // The date is given by two series, year and month, which are combined into one date for each row
  // before unique pairs of firm and date are sought.
  run("pagecreate(id, page=dated) firm @date(yr,mon) @srcpage p1");
  ASSERT_THAT(0, HasPendingError(0));
  workfile* built = book_->currentPage();
  EXPECT_EQ(std::string(built->name()), "DATED");
  EXPECT_EQ(built->obsCount(), 5);
  const WFStructure& st = built->structure();
  EXPECT_TRUE(st.isIndexed());
  EXPECT_TRUE(st.isDatedById());
  EXPECT_EQ(st.crossSectionCount(), 2);
  // Firm 1: December 2001, January and February 2002; firm 2: December
  // 2001 and January 2002 (day numbers as Python's toordinal() - 1).
  EXPECT_EQ(valuesOf("FIRM"), (std::vector<double>{1, 1, 1, 2, 2}));
  // Year and month stand for the first day of that month: 730819 is 1 December 2001, and 730850 is
  // 1 January 2002.
  EXPECT_EQ(valuesOf("DATEID"), (std::vector<double>{730819, 730850, 730881, 730819, 730850}));
  auto* dates = dynamic_cast<series*>(built->findObject(vstring("DATEID"), 0, false));
  ASSERT_NE(dates, nullptr);
  // Builds the expected word with the same function instead of a literal number, so the check
  // holds whatever bits a date format uses.
  int16_t dateWord = 0;
  initDateFormatWord(dateWord);
  EXPECT_EQ(dates->displayFormatRecord()->numberWord, dateWord);
  // The date series made in the source page for the specification is gone.
  EXPECT_EQ(page("P1")->findObject(vstring("DATEID"), 0, false), nullptr);
  threadErrorClear();

  // A specification that does not read: 1088, no page, nothing left behind.
  workfile* current = book_->currentPage();
  // Count and page are noted after the successful build, so the page DATED belongs to the state
  // that must survive the failure.
  const int32_t pages = book_->pageCount();
  run("pagecreate(id, page=e) firm @date(nosuch) @srcpage p1");
  EXPECT_THAT(0, HasPendingError(1088));
  threadErrorClear();
  EXPECT_EQ(book_->pageCount(), pages);
  EXPECT_EQ(book_->currentPage(), current);
  EXPECT_EQ(page("P1")->findObject(vstring("DATEID"), 0, false), nullptr);
}

TEST_F(PageBuildByIdTest, UniqueValuesKeepDisplayAttributesAndValueMaps) {
  // The rows are the pairs (2, b), (1, a) and (2, a). All three differ, so the new page has three
  // rows, sorted by CODE and then by NAME, and CODE reads 1, 2, 2.
  numbers("P1", "CODE", {2, 1, 2});
  texts("P1", "NAME", 6, {"b", "a", "a"});
  {
    ActivePageScope scope(page("P1"));
    ValMap* map = ValMap::constructNamed(vstring("CODEMAP"), true, true);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->addEntry(vstring("1"), vstring("one"), true, false));
    ASSERT_TRUE(map->addEntry(vstring("2"), vstring("two"), true, false));
    auto* code = dynamic_cast<series*>(page("P1")->findObject(vstring("CODE"), 0, false));
    ASSERT_NE(code, nullptr);
    // The map has to be on the page before it is attached by name; a result of 0 means success.
    ASSERT_EQ(code->attachValMap(vstring("CODEMAP"), false, false), 0);
    // An unusual width, so that finding 77 on the new page cannot be a default.
    code->displayFormatRecord()->columnWidth = 77;
  }
  run("pagecreate(id, page=v) code name @srcpage p1");
  ASSERT_THAT(0, HasPendingError(0));
  workfile* built = book_->currentPage();
  EXPECT_EQ(valuesOf("CODE"), (std::vector<double>{1, 2, 2}));
  auto* code = dynamic_cast<series*>(built->findObject(vstring("CODE"), 0, false));
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->displayFormatRecord()->columnWidth, 77);
  EXPECT_EQ(std::string(code->valMapName().view()), "CODEMAP");
  // The map is the new page's own copy, with the source's labels.
  auto* map = dynamic_cast<ValMap*>(built->findObject(vstring("CODEMAP"), 0, false));
  ASSERT_NE(map, nullptr);
  EXPECT_NE(map, page("P1")->findObject(vstring("CODEMAP"), 0, false));
  // The series must point to the copy on its own page. The cast brings the map to the interface
  // type that valMap() returns, so that the two pointers can be compared.
  EXPECT_EQ(code->valMap(), static_cast<const ValueLabelLookup*>(map));
  EXPECT_EQ(map->entryCount(),
            dynamic_cast<ValMap*>(page("P1")->findObject(vstring("CODEMAP"), 0, false))->entryCount());
  auto* name = dynamic_cast<seriesAlpha*>(built->findObject(vstring("NAME"), 0, false));
  ASSERT_NE(name, nullptr);
  // NAME had no map in the source, and none may be passed on to it from CODE.
  EXPECT_TRUE(name->valMapName().isEmpty());
}

TEST_F(PageBuildByIdTest, IntegerDatesKeepTheCrossSections) {
  // January 2001, November 2001 and January 2002 for two firms: the gaps
  // question is declined, so the dates become integer dates 1, 2, 3; the
  // firms stay the cross-sections and the new series the date identifier.
  numbers("P1", "FIRM", {2, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1});
  // With MON these rows give firm 1 all three months and firm 2 only January and November 2001,
  // which makes five unique rows out of eleven.
  numbers("P1", "YR", {2001, 2001, 2001, 2001, 2002, 2001, 2001, 2001, 2001, 2002, 2002});
  numbers("P1", "MON", {11, 1, 11, 1, 1, 11, 1, 11, 1, 1, 1});
  run("pagecreate(id, page=dated) firm @date(yr,mon) @srcpage p1");
  ASSERT_THAT(0, HasPendingError(0));
  workfile* built = book_->currentPage();
  const WFStructure& st = built->structure();
  EXPECT_TRUE(st.isIndexed());
  EXPECT_TRUE(st.isDatedById());
  EXPECT_EQ(st.crossSectionCount(), 2);
  EXPECT_EQ(valuesOf("FIRM"), (std::vector<double>{1, 1, 1, 2, 2}));
  // Taken from the structure and not by name, because only the role of the new series is fixed
  // here: it must not be FIRM.
  const auto* dates = dynamic_cast<const series*>(st.dateIdSeries());
  ASSERT_NE(dates, nullptr);
  EXPECT_NE(std::string(dates->name()), "FIRM");
  std::vector<std::string> labels;
  for (int32_t i = 0; i < built->obsCount(); ++i) labels.emplace_back(built->range().obsLabel(i).text());
  // Rows 0 and 2 are the first and third date of firm 1. Only the last character is compared, as
  // the label may also name the firm.
  EXPECT_EQ(labels[0].substr(labels[0].size() - 1), "1") << labels[0];
  EXPECT_EQ(labels[2].substr(labels[2].size() - 1), "3") << labels[2];
}

TEST_F(PageBuildByIdTest, FailuresLeaveNoPageAndTheCurrentPageAsItWas) {
  workfile* current = book_->currentPage();
  // These series set up the failures: CODE has no values on P2, and NAME is alpha on P2 but
  // numeric on P1.
  numbers("P1", "CODE", {1, 2});
  numbers("P2", "CODE", {});
  texts("P2", "NAME", 4, {"a"});
  numbers("P1", "NAME", {1});
  struct Case {
    const char* line;
    int32_t error;
  };
  // The intersection fails because of P2 although P1 is listed twice and has codes. With a single
  // source page other errors apply, so the same empty CODE gives 1093 there and not 1758. An
  // identifier with a lag, code(-1), is refused as well.
  const Case cases[] = {
      {"pagecreate(idunion) code @srcpage p1 p2", 1758},  // P2 holds only NA codes
      {"pagecreate(idunion) name @srcpage p1 p2", 1757},
      {"pagecreate(idintersect) code @srcpage p1 p1 p2", 1758},
      // One page: the unique values' own errors.
      {"pagecreate(id) code @srcpage p2", 1093},
      {"pagecreate(id) code(-1) @srcpage p1", 1040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    run(c.line);
    EXPECT_THAT(0, HasPendingError(c.error));
    // Only this error carries a detail text that is checked: it says that nothing was left once
    // the NA values were excluded.
    if (c.error == 1093) {
      EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "after NA's are excluded");
    }
    threadErrorClear();
    // Checked after each line, so a page left behind is reported with the command that made it.
    EXPECT_EQ(book_->pageCount(), 2);
    EXPECT_EQ(book_->currentPage(), current);
  }
  EXPECT_EQ(activePage(), book_);
}

}  // namespace
}  // namespace tamrix
