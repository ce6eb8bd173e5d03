// The import engine's entry over real pages: the method decided or forced,
// each of the six methods end to end, the texts handed back, the dialog's
// answers, and the failures that discard the source page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "import/merge/import_dialogs.h"
#include "import/merge/import_into_workfile.h"
#include "import/tests/import_page_fixture.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::ScriptedUser;
using testing::ymd;

// Runs importIntoWorkfile from a temporary source page into real destinations and checks what
// arrives and what is handed back. A Request holds the arguments, and the call writes its
// decisions (method, id texts, destination) back into it. By default transferred series are
// deleted and the source page is discarded, so after a run the source and its series must not be
// used, except where the source page itself becomes the new workfile. Dialog tests install a
// callback that plays the user, and TearDown removes it.
class ImportIntoWorkfile : public testing::ImportPageFixture {
 protected:
  // The request of one call; the in-and-out arguments stay readable.
  struct Request {
    workbook* destWorkbook = nullptr;
    workfile* destPage = nullptr;
    std::string sampleText, destIdText, idText, freqText, renameText, genrText;
    int32_t method = importmethod::kUndecided;
    uint32_t flags = mergeflag::kDeleteTransferred | mergeflag::kDiscardSource;
    FrequencyConversion conversion;
    int32_t expansion = 0;
    std::string newPageName, newWorkfileName;
    int32_t dialogMode = 0;
  };
  // The list is passed by reference and comes back empty from an import that discards the source,
  // so no pointer to a deleted series is left in it.
  static int32_t run(Request& r, workfile* source, std::vector<series*>& list) {
    return importIntoWorkfile(r.destWorkbook, r.destPage, r.sampleText, source, list, "", r.method, r.destIdText,
                              r.idText, r.freqText, r.renameText, r.genrText, r.flags, r.conversion, r.expansion,
                              r.newPageName, r.newWorkfileName, r.dialogMode, nullptr, nullptr, nullptr);
  }
  // Compares pointers only and never looks into the book, which may already have been destroyed by
  // the time of the question.
  static bool isOpen(workbook* book) {
    for (workbook* b : openWorkbooks())
      if (b == book) return true;
    return false;
  }
  // The installed callbacks capture locals of the test by reference, so they must be gone before
  // another test runs an import.
  void TearDown() override {
    (void)installWFImportDialog(nullptr);
    ImportPageFixture::TearDown();
  }
};

TEST_F(ImportIntoWorkfile, EngineDecidesADatedReadAndDiscardsTheSource) {
  workfile& dest = page("m 2001m01 2001m02");
  workfile& source = sourcePage(3);
  workbook* temporary = source.workbookOf();
  // The helpers create series on the active page, which is the page made last. The source page
  // therefore has to be made after the destination and before its series.
  std::vector<series*> list{numeric("X", {1, 2, 3}),
                            dates("DT", {ymd(2001, 1, 30), ymd(2001, 1, 31), ymd(2001, 2, 1)})};
  Request r;
  r.destPage = &dest;
  r.destWorkbook = dest.workbookOf();
  EXPECT_EQ(run(r, &source, list), importresult::kDone) << currentThreadErrorCode();
  // The request came in undecided with empty texts; the method and both id texts were worked out
  // from the monthly destination and the date series DT.
  EXPECT_EQ(r.method, importmethod::kDated);
  EXPECT_EQ(r.destIdText, "@date");
  EXPECT_EQ(r.idText, "@date(dt)");
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(isOpen(temporary)) << "the temporary workfile closed with its only page";
  const std::vector<double> x = values(dest, "X");
  ASSERT_EQ(x.size(), 2u);
  EXPECT_DOUBLE_EQ(x[0], 1.5);  // mean of the two January days
  EXPECT_DOUBLE_EQ(x[1], 3);
}

// No method is requested here, and neither page offers dates or identifiers. The undecided import
// then pairs the rows by position.
TEST_F(ImportIntoWorkfile, MatchedReadWithoutTextsFallsBackToSequential) {
  workfile& dest = sourcePage(3);
  workfile& source = sourcePage(2);
  std::vector<series*> list{numeric("A", {1.5, 2.5}), numeric("B", {3.5, 4.5})};
  Request r;
  r.destPage = &dest;
  r.destWorkbook = dest.workbookOf();
  EXPECT_EQ(run(r, &source, list), importresult::kDone) << currentThreadErrorCode();
  EXPECT_EQ(r.method, importmethod::kSequential);
  const std::vector<double> b = values(dest, "B");
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0], 3.5);
  EXPECT_EQ(b[1], 4.5);
  // The source has two rows for a page of three, so the last one is filled with NA.
  EXPECT_TRUE(isNA(b[2]));
}

TEST_F(ImportIntoWorkfile, NewPageTakesTheStructureTheIdTextNames) {
  workfile& existing = page("a 2001 2003");
  workbook* book = existing.workbookOf();
  workfile& source = sourcePage(3);
  std::vector<series*> list{numeric("CODE", {1, 2, 3}), numeric("GDP", {3, 1, 2})};
  Request r;
  r.destWorkbook = book;
  r.method = importmethod::kDated;  // forced to a new page without a destination page
  r.idText = "code";
  r.renameText = "gdp output";
  r.newPageName = "firms";
  EXPECT_EQ(run(r, &source, list), importresult::kDone) << currentThreadErrorCode();
  EXPECT_EQ(r.method, importmethod::kNewPage);
  ASSERT_EQ(book->pageCount(), 2);
  workfile* added = book->findPageByName(vstring("FIRMS"));
  ASSERT_NE(added, nullptr);
  // The request had no destination page, and the page made by the call is written back into it.
  EXPECT_EQ(r.destPage, added);
  EXPECT_TRUE(added->structure().isIndexed()) << "indexed by CODE";
  // The pattern "gdp output" finds GDP in spite of the case, and the new page holds the series
  // under the new name only.
  EXPECT_NE(added->findObject(vstring("OUTPUT"), 0, false), nullptr);
  EXPECT_EQ(added->findObject(vstring("GDP"), 0, false), nullptr);
}

TEST_F(ImportIntoWorkfile, NewWorkfileTakesTheRequestedCalendar) {
  workfile& source = sourcePage(3);
  workbook* temporary = source.workbookOf();
  std::vector<series*> list{numeric("X", {1, 2, 3})};
  (void)setActivePage(nullptr);
  Request r;
  // Only a start is given. The length comes from the three source rows, so the page runs from
  // 2001q2 to 2001q4.
  r.freqText = "q 2001q2";
  r.newWorkfileName = "quarters";
  EXPECT_EQ(run(r, &source, list), importresult::kDone) << currentThreadErrorCode();
  EXPECT_EQ(r.method, importmethod::kNewWorkfile);
  ASSERT_EQ(r.destWorkbook, temporary) << "the only page's workfile becomes the new one";
  EXPECT_EQ(std::string(temporary->bookName().view()), "QUARTERS");
  // The source reference is still valid here although the discard flag is set, because this page
  // was turned into the destination.
  EXPECT_EQ(source.structure().calendar().baseUnit(), dateunit::kQuarter);
  EXPECT_EQ(source.obsCount(), 3);
  EXPECT_EQ(values(source, "X"), (std::vector<double>{1, 2, 3}));
}

TEST_F(ImportIntoWorkfile, FailuresDiscardTheSourcePage) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so the table can hold them as plain function pointers.
    void (*prepare)(Request&);
    // Compared only where a message is given as well; the assignment case checks just that an
    // error is pending.
    int32_t code;
    const char* message;
  };
  const Case cases[] = {
      {"a rename that does not pair", [](Request& r) { r.renameText = "a* b"; }, 1611,
       "Invalid rename specification: a* b."},
      {"a frequency that does not read", [](Request& r) { r.freqText = "fortnightly sometimes"; }, 1612,
       "Invalid frequency specification: fortnightly sometimes."},
      // A failing assignment is a failure like any other: result 0.
      {"an assignment that fails", [](Request& r) { r.genrText = "y = nosuchseries * 2"; }, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left its error pending, which would make the check for a pending error pass
    // without a new failure.
    threadErrorClear();
    workfile& dest = page("m 2001m01 2001m02");
    workfile& source = sourcePage(2);
    workbook* temporary = source.workbookOf();
    std::vector<series*> list{numeric("X", {1, 2})};
    Request r;
    r.destPage = &dest;
    r.destWorkbook = dest.workbookOf();
    c.prepare(r);
    EXPECT_EQ(run(r, &source, list), importresult::kFailed);
    EXPECT_TRUE(threadErrorPending());
    if (c.message != nullptr) {
      EXPECT_EQ(currentThreadErrorCode(), c.code);
      EXPECT_EQ(std::string(formatThreadErrorMessage(false).view()), c.message);
    }
    // A failure empties the list too, since its series go away with the discarded page.
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(isOpen(temporary));
    EXPECT_EQ(dest.findObject(vstring("X"), 0, false), nullptr);
  }
}

TEST_F(ImportIntoWorkfile, AssignmentAddsItsSeriesToTheList) {
  workfile& dest = page("u 2");
  workfile& source = sourcePage(2);
  std::vector<series*> list{numeric("X", {1, 2})};
  Request r;
  r.destPage = &dest;
  r.destWorkbook = dest.workbookOf();
  r.method = importmethod::kSequential;
  // The assignment is worked out on the source rows and the result travels with the import: X is
  // 1, 2, so TWICE arrives as 2, 4, although the list named X alone.
  r.genrText = "twice = x * 2";
  ASSERT_EQ(run(r, &source, list), importresult::kDone) << currentThreadErrorCode();
  EXPECT_EQ(values(dest, "TWICE"), (std::vector<double>{2, 4}));
}

TEST_F(ImportIntoWorkfile, DialogRechecksAndFinishes) {
  // The user asks for a matched read by the date series, which the dialog
  // checks before it finishes; the first failing match shows no message.
  int32_t calls = 0;
  (void)installWFImportDialog([&](WFImportSettings& settings, WFImportMatch& match) {
    // Finish brings the dialog back while the match fails. Cancelling on the third call makes a
    // broken match fail the test instead of looping forever.
    if (++calls > 2) return kImportDialogCancel;
    settings.method = importmethod::kMatched;
    settings.idText = "@date(dt)";
    settings.destIdText = "@date";
    // The recheck runs the match with the settings as they stand now, so the method and both texts
    // must be set before it. It also fills in the calendar checked next.
    EXPECT_TRUE(recheckImportSettings(match, settings, false)) << currentThreadErrorCode();
    EXPECT_EQ(settings.calendar.baseUnit(), dateunit::kMonth) << "the source's calendar comes back";
    EXPECT_NE(settings.calendar.anchoredAtDate(), 0) << "with its start";
    return kImportDialogFinish;
  });
  workfile& dest = page("m 2001m01 2001m02");
  workfile& source = sourcePage(2);
  std::vector<series*> list{numeric("X", {1, 2}), dates("DT", {ymd(2001, 1, 1), ymd(2001, 2, 1)})};
  Request r;
  r.destPage = &dest;
  r.destWorkbook = dest.workbookOf();
  // The request starts as an append so that the result shows the dialog's method taking its place.
  r.method = importmethod::kAppend;
  // Mode 1 opens the dialog even when the match would work without it.
  r.dialogMode = 1;
  EXPECT_EQ(run(r, &source, list), importresult::kDone) << currentThreadErrorCode();
  EXPECT_EQ(calls, 1) << "a working match after Finish ends the loop";
  EXPECT_EQ(r.method, importmethod::kMatched);
  EXPECT_EQ(values(dest, "X"), (std::vector<double>{1, 2}));
  // Appending two rows would have lengthened the page; matching leaves it at two.
  EXPECT_EQ(dest.obsCount(), 2);
}

TEST_F(ImportIntoWorkfile, DialogOnlyWhenTheMatchFailsInModeTwo) {
  int32_t calls = 0;
  (void)installWFImportDialog([&](WFImportSettings&, WFImportMatch&) {
    ++calls;
    return kImportDialogCancel;
  });
  // Messages go to the scripted user, which records them so that they can be checked below.
  ScriptedUser user;
  {
    workfile& dest = page("m 2001m01 2001m02");
    workfile& source = sourcePage(2);
    std::vector<series*> list{numeric("X", {1, 2}), dates("DT", {ymd(2001, 1, 1), ymd(2001, 2, 1)})};
    Request r;
    r.destPage = &dest;
    r.destWorkbook = dest.workbookOf();
    r.dialogMode = 2;
    EXPECT_EQ(run(r, &source, list), importresult::kDone) << currentThreadErrorCode();
    EXPECT_EQ(calls, 0) << "a working match needs no dialog";
  }
  {
    workfile& dest = page("m 2001m01 2001m02");
    workfile& source = sourcePage(2);
    std::vector<series*> list{numeric("X", {1, 2})};
    Request r;
    r.destPage = &dest;
    r.destWorkbook = dest.workbookOf();
    r.method = importmethod::kMatched;
    // The source has no series of this name, so the match fails and mode 2 turns to the dialog,
    // whose cancel becomes the result.
    r.idText = "@date(nosuch)";
    r.dialogMode = 2;
    EXPECT_EQ(run(r, &source, list), importresult::kCancelled);
    // The counter runs on from the block above, which added nothing to it.
    EXPECT_EQ(calls, 1);
    ASSERT_FALSE(user->shownMessages().empty()) << "the failure is shown before the dialog";
  }
}

TEST_F(ImportIntoWorkfile, DialogAnswersBackAndCancel) {
  struct Case {
    int32_t answer;
    int32_t result;
    bool errorPending;
  };
  // Going back is an ordinary answer and leaves no error, while a cancel leaves error 999 pending.
  const Case cases[] = {{kImportDialogBack, importresult::kBack, false},
                        {kImportDialogCancel, importresult::kCancelled, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    threadErrorClear();
    int32_t calls = 0;
    (void)installWFImportDialog([&](WFImportSettings& settings, WFImportMatch&) {
      ++calls;
      // The request had no id text. The dialog is shown what was worked out from the source before
      // it opened.
      EXPECT_EQ(settings.idText, "@date(dt)") << "trimmed and lower-cased";
      FrequencyCalendar chosen;
      int32_t consumed = 0;
      EXPECT_TRUE(chosen.parseFrequencyText("M 2001M03", -1, &consumed, "M 2001M03", 2, false));
      // The calendar and id text are changed under both answers, so the checks after the run show
      // which answer carries them back to the caller.
      settings.calendar = chosen;
      settings.idText = "@date";
      return c.answer;
    });
    workfile& dest = page("m 2001m01 2001m02");
    workfile& source = sourcePage(2);
    std::vector<series*> list{numeric("X", {1, 2}), dates("DT", {ymd(2001, 1, 1), ymd(2001, 2, 1)})};
    Request r;
    r.destPage = &dest;
    r.destWorkbook = dest.workbookOf();
    r.dialogMode = 1;
    EXPECT_EQ(run(r, &source, list), c.result);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(threadErrorPending(), c.errorPending);
    if (c.errorPending) {
      EXPECT_EQ(currentThreadErrorCode(), 999);
    }
    if (c.answer == kImportDialogBack) {
      EXPECT_EQ(r.idText, "@date") << "the user's last choices come back";
      // Just the frequency letter and the year are checked, which leaves the exact form of the
      // written text open.
      EXPECT_EQ(r.freqText.substr(0, 1), "M");
      EXPECT_NE(r.freqText.find("2001"), std::string::npos) << r.freqText;
    } else {
      // This is the text worked out before the dialog, neither the empty one passed in nor the
      // "@date" set by the user.
      EXPECT_EQ(r.idText, "@date(dt)") << "a cancel keeps the request";
      EXPECT_EQ(r.freqText, "");
    }
    // Both answers end the import before any series reaches the destination.
    EXPECT_EQ(dest.findObject(vstring("X"), 0, false), nullptr);
  }
}

}  // namespace
}  // namespace tamrix
