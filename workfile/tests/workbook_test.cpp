// The workbook and its pages: the mirror of the active page, page names and
// references, deleting and renaming pages with their questions and errors,
// stepping between pages, links that follow a renamed page, and the
// statistics table.

#include "workfile/pages/workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "output/table/dense_table.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestObject;

// A bare named page. These tests build workbooks from pages directly: what
// they check is the workbook itself (its pages, names and mirroring), which
// the creation functions of WFCREATE and PAGECREATE are built on.
workfile* namedPage(const char* name) {
  // The caller gets a raw pointer that no test deletes; each one is handed straight to a workbook,
  // through its constructor or addPage. A null name skips the naming altogether, so the workbook
  // has to find a name when the page is added.
  auto* page = new workfile();
  if (name != nullptr) {
    // The result is dropped, so a refused name would not show here but only in the test that reads
    // the name back.
    vstring text(name);
    (void)page->setName(text, false);
  }
  return page;
}

// A scripted user for one test.
class ScriptedUser {
 public:
  // backend_ has to be initialised before previous_, because owned() wraps the pointer stored in
  // it. After the install the UI layer owns the backend, and backend_ is only a borrowed pointer
  // for scripting answers and reading messages.
  ScriptedUser() : backend_(new ui::ScriptedUiBackend()), previous_(ui::installUiBackend(owned())) {}
  // Reinstalling the earlier backend ends the scripted one's time in use, so backend_ must not be
  // used after this.
  ~ScriptedUser() { ui::installUiBackend(std::move(previous_)); }
  ui::ScriptedUiBackend& operator*() { return *backend_; }
  ui::ScriptedUiBackend* operator->() { return backend_; }

 private:
  // May be called once only: a second call would make a second unique_ptr own the same backend and
  // delete it twice.
  std::unique_ptr<ui::UiBackend> owned() { return std::unique_ptr<ui::UiBackend>(backend_); }
  // Must stay declared above previous_, since members are initialised in declaration order and the
  // initialiser of previous_ reads this one.
  ui::ScriptedUiBackend* backend_;
  std::unique_ptr<ui::UiBackend> previous_;
};

TEST(Workbook, UniquePageNames) {
  workbook book;
  // Eleven pages take the numbering past one digit: the first gets the bare name, the second the
  // suffix 1, the eleventh the suffix 10.
  for (int32_t i = 0; i < 11; ++i) book.addPage(namedPage(nullptr));
  const char* expected[] = {"Untitled",  "Untitled1", "Untitled2", "Untitled3", "Untitled4", "Untitled5",
                            "Untitled6", "Untitled7", "Untitled8", "Untitled9", "Untitled10"};
  for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(std::string(book.pages().pageAt(i)->name()), expected[i]);
  // The name has 26 letters and is cut to 24, ending in X. The second page would get the same 24,
  // so its suffix replaces the last letter instead of being appended: 23 letters up to W plus "1"
  // is again 24.
  book.addPage(namedPage("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  book.addPage(namedPage("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  EXPECT_EQ(std::string(book.pages().pageAt(11)->name()), "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(std::string(book.pages().pageAt(12)->name()), "ABCDEFGHIJKLMNOPQRSTUVW1");
  EXPECT_NE(book.pages().pageAt(12)->selectionList(false), nullptr) << "a named page has its selection list";
}

TEST(Workbook, IllegalPageNames) {
  struct Case {
    const char* name;
    bool illegal;
    const char* shown;
  };
  // The pair of long names sits on the limit: 24 characters pass, 25 do not. The third field is
  // the subject expected in the error record: blanks are taken out of it, and a name with nothing
  // left is reported in words.
  const Case cases[] = {{"ABCDEFGHIJKLMNOPQRSTUVWX", false, ""},
                        {"ABCDEFGHIJKLMNOPQRSTUVWXY", true, "ABCDEFGHIJKLMNOPQRSTUVWXY"},
                        {"two words", true, "twowords"},
                        {"", true, "An empty string"},
                        {"   ", true, "An empty string"},
                        {"cost$_2", false, ""},
                        {"a-b", true, "a-b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isIllegalPageName(vstring(c.name), true), c.illegal);
    if (c.illegal) {
      // The matcher looks at the pending error; the 0 is just a value to hand to EXPECT_THAT.
      EXPECT_THAT(0, HasPendingError(867));
      EXPECT_EQ(str(threadErrorRecord().subject), c.shown);
      // The error stays pending until cleared, and would otherwise fail the zero check of a later
      // legal name such as "cost$_2".
      threadErrorClear();
    } else {
      EXPECT_EQ(currentThreadErrorCode(), 0);
    }
  }
}

TEST(Workbook, PageSpecs) {
  struct Case {
    const char* text;
    int32_t found;
    const char* book;
    const char* page;
  };
  // Either "::" or a backslash can set off the page. Quotes around the workfile name, blanks
  // around the page name and a closing backslash are dropped. With several backslashes the last
  // one splits, so "folder\wf1\p2" gives "folder\wf1" and "p2". A last part with a dot, as in
  // "folder\wf1.wf1", is not taken as a page: the result is 0 and the whole text goes to the book.
  const Case cases[] = {{"wf1::p2", 1, "wf1", "p2"},
                        {"\"my file\"::p2\\", 1, "my file", "p2"},
                        {"wf1:: p2 ", 1, "wf1", "p2"},
                        {"folder\\wf1\\p2", 1, "folder\\wf1", "p2"},
                        {"folder\\wf1.wf1", 0, "folder\\wf1.wf1", ""},
                        {"wf1", 0, "wf1", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vstring book;
    vstring page;
    EXPECT_EQ(splitPageSpec(vstring(c.text), book, page), c.found);
    EXPECT_EQ(str(book), c.book);
    EXPECT_EQ(str(page), c.page);
  }
  // The closing backslash is one that splitPageSpec accepts, so the two functions agree on the
  // form. Without a page name no separator is written at all.
  EXPECT_EQ(str(makePageSpec(vstring("wf1"), vstring("p2"))), "wf1::p2\\");
  EXPECT_EQ(str(makePageSpec(vstring("wf1"), vstring(""))), "wf1");
}

TEST(Workbook, ResolvingReferences) {
  auto first = std::make_unique<workbook>(namedPage("P1"));
  first->setBookName(vstring("WF1"));
  first->addPage(namedPage("P2"));
  auto second = std::make_unique<workbook>(namedPage("MAIN"));
  second->setBookName(vstring("P2BOOK"));
  auto third = std::make_unique<workbook>(namedPage("ONLY"));
  third->setBookName(vstring("Other"));
  workfile* p2 = first->findPageByName(vstring("p2"));
  ASSERT_NE(p2, nullptr);
  // A qualified reference reaches a page of another workbook, and both parts match without regard
  // to case: "wf1" finds WF1 and "p2" finds P2.
  EXPECT_EQ(second->resolvePageSpec(vstring("wf1::p2"), false), p2);
  EXPECT_EQ(first->resolvePageSpec(vstring("P2"), false), p2);
  EXPECT_EQ(second->resolvePageSpec(vstring("other"), false), third->currentPage())
      << "no such page: the active page of an open workfile of that name";
  // Passing true keeps the search from reaching other workbooks: this reference and the next both
  // resolved with false above.
  EXPECT_EQ(second->resolvePageSpec(vstring("other"), true), nullptr);
  EXPECT_EQ(second->resolvePageSpec(vstring("wf1::p2"), true), nullptr);
  EXPECT_EQ(first->resolvePageSpec(vstring(""), false), nullptr);
}

TEST(Workbook, MirrorsTheActivePage) {
  workbook book(namedPage("A"));
  book.addPage(namedPage("B"));
  workfile* a = book.findPageByName(vstring("A"));
  workfile* b = book.findPageByName(vstring("B"));
  EXPECT_EQ(book.currentPage(), b) << "a new page becomes active";
  // Makes the workbook the current container, so that assignName below has somewhere to put the
  // object.
  ActivePageScope current(&book);
  auto* x = new TestObject(typecode::kSeries);
  ASSERT_TRUE(x->assignName(vstring("X"), true, true));
  EXPECT_TRUE(b->objects().contains(x)) << "objects named on the workbook land in its active page";
  EXPECT_EQ(book.findObject(vstring("X"), 0, false), x);
  book.activatePage(a);
  // X lives in page B, so it disappears from lookups through the workbook once A is active.
  EXPECT_EQ(book.findObject(vstring("X"), 0, false), nullptr);
  EXPECT_EQ(book.pageOf(), a);
  book.nextPage();
  EXPECT_EQ(book.pageOf(), b);
  book.nextPage();
  EXPECT_EQ(book.pageOf(), b) << "nothing after the last page";
  book.previousPage();
  book.previousPage();
  EXPECT_EQ(book.pageOf(), a);
  EXPECT_EQ(book.pageCount(), 2);
  EXPECT_EQ(book.activePageIndex(), 0);
  // A is active here, so the mark must reach the workbook from a page that is not being shown.
  b->touch();
  EXPECT_TRUE(book.isModified()) << "a page change marks the workbook";
}

TEST(Workbook, KeepsItsOwnScratchWhileItMirrorsAPage) {
  // A workbook without a page holds its scratch series itself; showing a
  // page and coming back must neither lose it (a leak) nor hand out the
  // page's.
  workbook book;
  ActivePageScope current(&book);
  // With true the series is made if there is none; with false, as below, an existing one is only
  // looked up.
  nobject* own = book.scratchSeries(true);
  ASSERT_NE(own, nullptr);
  book.addPage(namedPage("A"));
  nobject* ofPage = book.scratchSeries(true);
  EXPECT_NE(ofPage, own) << "the page makes a scratch series of its own";
  EXPECT_EQ(book.findPageByName(vstring("A"))->scratchSeries(false), ofPage);
  book.activatePage(nullptr);
  EXPECT_EQ(book.scratchSeries(false), own);
}

TEST(Workbook, DeletingPages) {
  ScriptedUser user;
  // openWorkbook takes over the workbook and the test keeps a borrowed pointer, valid until the
  // workfile is closed at the end.
  auto* book = openWorkbook(std::make_unique<workbook>(namedPage("P1")));
  book->addPage(namedPage("P2"));
  book->addPage(namedPage("P3"));
  workfile* p2 = book->findPageByName(vstring("P2"));
  book->activatePage(p2);

  EXPECT_FALSE(book->deletePage(vstring("NOPE"), true));
  EXPECT_THAT(0, HasPendingError(866));
  threadErrorClear();
  EXPECT_FALSE(book->deletePage(vstring(), true)) << "the active page needs a window";
  EXPECT_THAT(0, HasPendingError(865));
  threadErrorClear();

  // The answer has to be queued before the call that asks. Answering no returns false and leaves
  // all three pages; the question shows the page's own name "P2", although the call said "p2".
  user->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_FALSE(book->deletePage(vstring("p2"), true));
  EXPECT_EQ(user->shownMessages().back().text, "Delete the entire \"P2\" page from the workfile?");
  EXPECT_EQ(book->pageCount(), 3);
  user->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  EXPECT_TRUE(book->deletePage(vstring("P2"), true));
  EXPECT_EQ(book->pageCount(), 2);
  EXPECT_EQ(std::string(book->currentPage()->name()), "P1") << "the first page takes over";
  // This state is shared by the whole process. It is set back right after the call, because the
  // last deletion below must ask its question again.
  commandProcessorState().programRunning = true;
  EXPECT_TRUE(book->deletePage(vstring("P3"), true)) << "programs are not asked";
  commandProcessorState().programRunning = false;

  user->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  // Deleting the last page closes the workbook, so book is not used again; the checks after this
  // go through openWorkbooks() and activePage().
  EXPECT_TRUE(book->deletePage(vstring("P1"), true));
  EXPECT_EQ(user->shownMessages().back().text,
            "Workfile contains only one page. Deleting the page will close the workfile.\n\nContinue?");
  EXPECT_TRUE(openWorkbooks().empty()) << "the workfile is closed";
  EXPECT_EQ(activePage(), nullptr);
  EXPECT_EQ(user->unexpectedMessages().size(), 0u);
}

// A link whose source is a page of the workbook, named by that page.
class TestLink final : public TestObject, public PageLinkSource {
 public:
  explicit TestLink(const char* source) : TestObject(typecode::kLink), source_(source) {}
  const vstring& sourcePageName() const override { return source_; }
  void setSourcePageName(const vstring& name) override { source_ = name; }

 private:
  vstring source_;
};

TEST(Workbook, RenamingPages) {
  workbook book(namedPage("QUARTERLY"));
  book.addPage(namedPage("ANNUAL"));
  book.addPage(namedPage("OTHER"));
  workfile* annual = book.findPageByName(vstring("ANNUAL"));
  // The sources differ in case from the page names QUARTERLY and OTHER, which shows that the match
  // ignores case. Only the first of them names the page renamed below.
  auto* link = new TestLink("quarterly");
  auto* unrelated = new TestLink("Other");
  {
    // The links are put in ANNUAL, not in the page to be renamed, so the rename has to look
    // through the other pages of the workbook too.
    ActivePageScope current(annual);
    ASSERT_TRUE(link->assignName(vstring("L1"), true, true));
    ASSERT_TRUE(unrelated->assignName(vstring("L2"), true, true));
  }
  EXPECT_TRUE(book.renamePage(vstring("quarterly"), vstring("Q")));
  EXPECT_NE(book.findPageByName(vstring("Q")), nullptr);
  EXPECT_EQ(str(link->sourcePageName()), "Q") << "the link follows, compared without case";
  EXPECT_EQ(str(unrelated->sourcePageName()), "Other");

  // The new name clashes with ANNUAL although the case differs. The page is still called Q
  // afterwards, as the next attempts rely on.
  EXPECT_FALSE(book.renamePage(vstring("Q"), vstring("annual")));
  EXPECT_THAT(0, HasPendingError(8));
  threadErrorClear();
  EXPECT_FALSE(book.renamePage(vstring("Q"), vstring("bad name")));
  EXPECT_THAT(0, HasPendingError(867));
  threadErrorClear();
  EXPECT_FALSE(book.renamePage(vstring("MISSING"), vstring("X")));
  EXPECT_THAT(0, HasPendingError(866));
  threadErrorClear();
  EXPECT_FALSE(book.renamePage(vstring("Q"), vstring())) << "the headless prompt is cancelled";
}

TEST(Workbook, StatisticsTable) {
  // Creates and opens workfile DEMO with ten undated observations. book refers to its workbook, so
  // created has to stay in scope for the whole test.
  const testing::CreatedWorkfile created("DEMO u 10", "P1");
  workbook& book = *created.book();
  for (const char* name : {"X", "Y"}) {
    auto* s = new TestObject(typecode::kSeries);
    ASSERT_TRUE(s->assignName(vstring(name), true, true));
  }
  auto* t = new TestObject(typecode::kTable);
  ASSERT_TRUE(t->assignName(vstring("T"), true, true));
  std::unique_ptr<DenseTable> table = book.statisticsTable();
  ASSERT_NE(table, nullptr);
  // Takes the column first, then the row, both from zero. A cell without text reads as an empty
  // string, so the checks need no null test.
  auto text = [&](int32_t c, int32_t r) {
    const vstring* cell = table->textCellText(c, r, false);
    return cell == nullptr ? std::string() : str(*cell);
  };
  EXPECT_EQ(text(0, 0), "Workfile Statistics");
  EXPECT_EQ(text(0, 2), "Name: DEMO");
  EXPECT_EQ(text(0, 3), "Number of pages: 1");
  EXPECT_EQ(text(0, 5), "Page: P1");
  EXPECT_EQ(text(0, 6), "Workfile structure: Unstructured/Undated");
  EXPECT_EQ(text(0, 7), "Range: 1 10   --   10 obs");
  EXPECT_EQ(text(1, 9), "Object");
  // Series: X, Y and RESID (10 observations each); C with 751 elements; one table.
  EXPECT_EQ(text(1, 10), "series");
  // Three series of 10 observations give 30 in the next column.
  EXPECT_EQ(text(2, 10), "3");
  EXPECT_EQ(text(3, 10), "30");
  EXPECT_EQ(text(1, 11), "coef");
  EXPECT_EQ(text(3, 11), "751");
  EXPECT_EQ(text(1, 12), "table");
  EXPECT_EQ(text(3, 12), "");
  EXPECT_EQ(text(1, 13), "Total");
  // The objects add up as 3 + 1 + 1 = 5 and the elements as 30 + 751 = 781; the table has a blank
  // element count and adds nothing.
  EXPECT_EQ(text(2, 13), "5");
  EXPECT_EQ(text(3, 13), "781");
}

}  // namespace
}  // namespace tamrix
