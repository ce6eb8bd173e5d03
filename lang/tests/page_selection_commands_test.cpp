// The workfile and page selection commands as typed lines over workfiles the
// tests create with WFCREATE and PAGECREATE: selecting open workfiles and
// their pages (by name and number), WORKFILE falling back to creating,
// renaming and deleting pages, RANGE and EXPAND, WFSTATS and the errors of
// each.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/command/command_processor.h"
#include "lang/command/page_selection_commands.h"
#include "objects/object_view_services.h"
#include "output/table/dense_table.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

using testing::str;

// Tests may open workfiles freely: SetUp notes the active page and the number of open workbooks,
// and TearDown closes from the back of the list until that number is reached. This relies on new
// workfiles being added at the end, so those open beforehand are left alone.
class PageSelectionTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
  }
  void TearDown() override {
    // The command processor outlives the test, so the in-program mode some tests switch on is
    // undone here, where it also happens after a failed ASSERT.
    theCommandProcessor().setInProgram(false);
    threadErrorClear();
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }
  // Runs a line and answers the error it left (0: none), clearing it.
  static int32_t run(const char* text) { return testing::runCommandLine(text); }
  // Null when no page is active or the active page is no workbook. The two name helpers below turn
  // that into an empty string, so a check fails instead of crashing.
  static workbook* current() { return dynamic_cast<workbook*>(activePage()); }
  static std::string currentBook() { return current() == nullptr ? "" : str(current()->bookName()); }
  static std::string currentPageName() {
    return current() == nullptr || current()->currentPage() == nullptr
               ? ""
               : std::string(current()->currentPage()->name());
  }
  // ALPHA (annual 2000-2010, pages FIRST and SECOND) and BETA (undated, 5).
  void makeTwoWorkfiles() {
    // The order matters: PAGECREATE adds to the active workfile and leaves SECOND as the current
    // page of alpha, and beta, created last, is the active workfile when a test begins.
    ASSERT_EQ(run("wfcreate(wf=alpha, page=first) a 2000 2010"), 0);
    ASSERT_EQ(run("pagecreate(page=second) u 10"), 0);
    ASSERT_EQ(run("wfcreate(wf=beta) u 5"), 0);
    ASSERT_EQ(currentBook(), "beta");
  }

  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
};

TEST_F(PageSelectionTest, WorkfileSelectsAnOpenWorkfileOrCreatesOne) {
  makeTwoWorkfiles();
  EXPECT_EQ(run("workfile ALPHA"), 0);
  EXPECT_EQ(currentBook(), "alpha") << "names compare without case";
  EXPECT_EQ(run("wf beta"), 0);
  EXPECT_EQ(currentBook(), "beta");

  // Another name creates from the whole text; the failed selection leaves no error.
  const size_t open = openWorkbooks().size();
  EXPECT_EQ(run("workfile gamma u 7"), 0);
  // One more open workbook tells creating apart from selecting, which would leave the number as it
  // was.
  EXPECT_EQ(openWorkbooks().size(), open + 1);
  EXPECT_EQ(currentBook(), "gamma");
  EXPECT_EQ(activePage()->obsCount(), 7);
}

TEST_F(PageSelectionTest, WorkfileWithoutAPageCreatesAtOnce) {
  (void)setActivePage(nullptr);
  EXPECT_EQ(run("wf delta q 2001q1 2002q4"), 0);
  EXPECT_EQ(currentBook(), "delta");
  // 2001q1 to 2002q4 is two years of four quarters, so 8 observations.
  EXPECT_EQ(activePage()->obsCount(), 8);
}

TEST_F(PageSelectionTest, WorkfileAndPageSelections) {
  makeTwoWorkfiles();
  struct Case {
    const char* line;
    int32_t error;
    const char* book;  // the current workfile and page after the line
    const char* page;
  };
  // The rows run in order and each starts from the selection the one before left, so none can be
  // moved or dropped alone. "pageselectid +1", run on SECOND, ends on FIRST, the page number 1
  // stands for. "wfselect beta::nosuch" fails with 866 but has already moved to beta, which is why
  // the next row goes back to alpha. The 20-digit number gives the same 1931 as a page number out
  // of range.
  const Case cases[] = {
      {"wfselect alpha", 0, "alpha", "SECOND"},
      {"pageselect first", 0, "alpha", "FIRST"},
      {"pageselectid 2", 0, "alpha", "SECOND"},
      {"pageselectid +1", 0, "alpha", "FIRST"},
      {"wfselect beta", 0, "beta", "Untitled"},
      {"wfselect alpha::second", 0, "alpha", "SECOND"},
      {"pageselect beta\\", 0, "beta", "Untitled"},
      {"pageselectid alpha\\first", 0, "alpha", "FIRST"},
      // Errors leave the selection as it was.
      {"wfselect", 865, "alpha", "FIRST"},
      {"wfselect nosuch", 182, "alpha", "FIRST"},
      {"wfselect beta::nosuch", 866, "beta", "Untitled"},
      {"wfselect alpha", 0, "alpha", "FIRST"},
      {"pageselect", 865, "alpha", "FIRST"},
      {"pageselect nosuch", 866, "alpha", "FIRST"},
      {"pageselectid", 1931, "alpha", "FIRST"},
      {"pageselectid 0", 1931, "alpha", "FIRST"},
      {"pageselectid 3", 1931, "alpha", "FIRST"},
      {"pageselectid -1", 1931, "alpha", "FIRST"},
      {"pageselectid second", 1931, "alpha", "FIRST"},
      {"pageselectid 99999999999999999999", 1931, "alpha", "FIRST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run(c.line), c.error);
    EXPECT_EQ(currentBook(), c.book);
    EXPECT_EQ(currentPageName(), c.page);
  }
}

TEST_F(PageSelectionTest, CommandsThatNeedAPageReportError20) {
  (void)setActivePage(nullptr);
  for (const char* line : {"wfselect alpha", "pageselect a", "pageselectid 1", "pagerename a b",
                           "pagedelete a", "range 1 10", "expand 1 10", "wfstats"}) {
    SCOPED_TRACE(line);
    // No workfile alpha and no page a is made here, yet the error is 20 and not 182 or 866: the
    // lack of a page is reported before names are looked up.
    EXPECT_EQ(run(line), 20);
  }
}

TEST_F(PageSelectionTest, PagesAreRenamedAndDeleted) {
  makeTwoWorkfiles();
  ASSERT_EQ(run("wfselect alpha"), 0);
  EXPECT_EQ(run("pagerename second Quarterly"), 0);
  // The new name keeps its typed case, while the lines below still find the page as "quarterly".
  EXPECT_EQ(currentPageName(), "Quarterly");
  EXPECT_EQ(run("renamepage quarterly first"), 8) << "the name is taken";
  EXPECT_EQ(run("pagerename quarterly 1bad-name"), 867);
  EXPECT_EQ(run("pagerename nosuch other"), 866);

  theCommandProcessor().setInProgram(true);  // no question
  EXPECT_EQ(run("pagedelete quarterly"), 0);
  EXPECT_EQ(current()->pageCount(), 1);
  // The deleted page was the current one, so the page that remains takes its place.
  EXPECT_EQ(currentPageName(), "FIRST");
  EXPECT_EQ(run("deletepage nosuch"), 866);
  EXPECT_EQ(run("deletepage"), 865) << "a program must name the page";
}

TEST_F(PageSelectionTest, RangeAndExpand) {
  ASSERT_EQ(run("wfcreate(wf=annual) a 2000 2010"), 0);
  workfile* page = activePage();
  // Reads the range anew on each call, so the labels follow every RANGE and EXPAND made on this
  // page.
  auto label = [&](int32_t obs) { return std::string(page->range().obsLabel(obs).view()); };
  EXPECT_EQ(run("expand 1995 2005"), 0);
  // 2000-2010 widened by 1995-2005 is 1995-2010, which is 16 years.
  EXPECT_EQ(page->obsCount(), 16);
  EXPECT_EQ(label(0), "1995");
  EXPECT_EQ(label(15), "2010") << "EXPAND only widens";

  theCommandProcessor().setInProgram(true);  // RANGE asks before removing observations
  EXPECT_EQ(run("range 2001 2004"), 0);
  EXPECT_EQ(page->obsCount(), 4);
  EXPECT_EQ(label(0), "2001");
  EXPECT_EQ(run("range 2001"), 80) << "a dated page needs both ends in a program";
  EXPECT_EQ(page->obsCount(), 4);

  // The new workfile becomes active while `page` still points to the annual one, so the checks
  // from here on ask activePage(). On an undated page a single number is the new last observation.
  ASSERT_EQ(run("wfcreate(wf=plain) u 10"), 0);
  EXPECT_EQ(run("range 100"), 0);
  EXPECT_EQ(activePage()->obsCount(), 100);
  EXPECT_EQ(run("expand 120"), 0);
  EXPECT_EQ(activePage()->obsCount(), 120);
}

// Takes the shown view over and keeps it for the test.
class CapturingViews : public ObjectViewServices {
 public:
  bool showInNewWindow(nobject& object) override {
    // The pointer owns the object from here on; a second view shown would destroy the first.
    shown.reset(&object);
    return true;
  }
  std::unique_ptr<nobject> shown;
};

TEST_F(PageSelectionTest, WfstatsShowsTheStatisticsOfTheNamedWorkfile) {
  makeTwoWorkfiles();
  CapturingViews views;
  // The installed pointer refers to a local, so the previous services must be put back before this
  // test returns. That is why only EXPECT checks, which do not return, stand before that.
  ObjectViewServices* before = installObjectViewServices(&views);
  EXPECT_EQ(run("wfstats alpha"), 0);
  // WFSTATS also selects the workfile it names: beta was active until this line.
  EXPECT_EQ(currentBook(), "alpha");
  EXPECT_EQ(run("wfstats nosuch"), 182);
  (void)installObjectViewServices(before);

  auto* table = dynamic_cast<DenseTable*>(views.shown.get());
  ASSERT_NE(table, nullptr);
  // Reads column 0 of row r; a cell without text reads as an empty string.
  auto text = [&](int32_t r) {
    const vstring* cell = table->textCellText(0, r, false);
    return cell == nullptr ? std::string() : str(*cell);
  };
  EXPECT_EQ(text(0), "Workfile Statistics");
  EXPECT_EQ(text(2), "Name: alpha");
  EXPECT_EQ(text(3), "Number of pages: 2");
}

}  // namespace
}  // namespace tamrix
