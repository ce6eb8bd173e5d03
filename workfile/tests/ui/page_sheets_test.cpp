// The page commands' sheets in their windows, offscreen: each typed command
// shows its sheet through what the window library installs, the sheet shows
// the command's record and what its choices enable, and what the user leaves
// in it is what the command then does. Dialogs are answered by script,
// questions by the scripted backend.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/window_services.h"
#include "data/series/series.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/one_edit.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/look/colour_scheme.h"
#include "gui/look/scheme_style.h"
#include "gui/look/shared_resources.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "gui/tests/offscreen_application.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_append.h"
#include "workfile/pages/page_contract.h"
#include "workfile/pages/page_copy.h"
#include "workfile/pages/page_stack.h"
#include "workfile/pages/page_unstack.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/page_sheets.h"

namespace tamrix::testing {

// The page sheets need nothing beyond what start-up installs; the workfile
// window paints the program's type pictures.
void afterOffscreenApplicationStarts() {
  // Static, so that the resources outlive this function and last as long as the tests that paint
  // with them.
  static gui::SharedResources resources;
  (void)resources.build();
  // The shared scheme has to be filled in before it is applied, since the style is made from its
  // contents.
  gui::buildColourScheme(gui::guiColourScheme(), 0, 96);
  gui::applySchemeStyle(gui::guiColourScheme());
}

}  // namespace tamrix::testing

namespace tamrix {
namespace {

namespace s = pagesheet;
using gui::ModalWindow;

constexpr const char* kQuestion = "MSG_QUESTION_YN";

// An id the sheet does not have gives false in this and the next two helpers, just like an item
// that is disabled, hidden or unticked.
bool enabled(const ModalWindow& d, int32_t id) { return d.item(id) != nullptr && d.item(id)->isEnabled(); }
// Asks about visibility relative to the sheet, so the answer depends on what the sheet itself has
// hidden and not on whether its window is on a screen.
bool shown(const ModalWindow& d, int32_t id) { return d.item(id) != nullptr && d.item(id)->isVisibleTo(&d); }
bool ticked(const ModalWindow& d, int32_t id) {
  const auto* box = qobject_cast<const QAbstractButton*>(d.item(id));
  return box != nullptr && box->isChecked();
}
// Reads the widget directly for edits, labels and lists, where a list gives the entry now chosen.
// Anything else, a missing item included, is left to itemText.
std::string textOf(const ModalWindow& d, int32_t id) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(d.item(id))) return edit->text().toStdString();
  if (const auto* label = qobject_cast<const QLabel*>(d.item(id))) return label->text().toStdString();
  if (const auto* combo = qobject_cast<const QComboBox*>(d.item(id))) return combo->currentText().toStdString();
  return d.itemText(id);
}
// Gives the entries in the order of the list, or none when the item is missing or is not a combo
// box.
std::vector<std::string> entries(const ModalWindow& d, int32_t id) {
  std::vector<std::string> texts;
  if (const auto* combo = qobject_cast<const QComboBox*>(d.item(id))) {
    for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
  }
  return texts;
}

// Accepts a workbook or one of its pages, as the active page may be either. Null passes through:
// the cast of a null pointer is null, and the second line tests for it.
workbook* bookOf(workfile* page) {
  if (auto* book = dynamic_cast<workbook*>(page)) return book;
  return page != nullptr ? page->workbookOf() : nullptr;
}

// Observations count from 0. A missing name, or an object that is not a series, gives -999, a
// value no test here expects, so it shows up as a failed comparison and not as a crash. The local
// s hides the namespace alias s inside this function.
double valueOf(const char* name, int32_t obs) {
  auto* s = dynamic_cast<series*>(activePage()->findObject(vstring(name), 0, false));
  return s != nullptr ? s->valueAt(obs) : -999.0;
}

class PageSheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    installWindowServices();
  }
  // Runs after the test's own workfiles, which are locals of its body, have been destroyed, so a
  // dialog raised while they close is counted too. The five page dialogs are then taken out again;
  // SetUp puts the window services back for each test.
  void TearDown() override {
    EXPECT_TRUE(script_.unexpected().empty()) << script_.unexpected().front();
    EXPECT_EQ(script_.pending(), 0u) << "dialogs the test expected did not come";
    (void)installPageAppendDialog(nullptr);
    (void)installPageCopyDialog(nullptr);
    (void)installPageContractDialog(nullptr);
    (void)installPageStackDialog(nullptr);
    (void)installPageUnstackDialog(nullptr);
    threadErrorClear();
  }

  testing::ScopedScriptedUi ui_;
  gui::ScriptedDialogs script_;
};

TEST_F(PageSheetsTest, AppendSheetOffersTheOtherWorkfileAndAppendsTheListedSeries) {
  testing::CreatedWorkfile source("u 3", "SRC");
  ASSERT_EQ(testing::runCommandLine("series x = 10 + @trend"), 0);
  ASSERT_EQ(testing::runCommandLine("series y = 5"), 0);
  source.book()->setBookName(vstring("FROMWF"));
  // Made after the source, so it is the active page: the next series command and pageappend both
  // work on it. The workfile names are set by hand because the label checked below is built from
  // them.
  testing::CreatedWorkfile destination("u 2", "DEST");
  destination.book()->setBookName(vstring("INTOWF"));
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);

  std::vector<std::string> books;
  bool namesWhenListed = false;
  std::string page, label;
  // The listed entries are filled in first, then the function reads the sheet, then the answer is
  // given. That is why the names field is already enabled when it is read. What is read goes into
  // locals and is checked after the command has returned.
  script_.expect({std::string(s::kAppendTitle),
                  {{s::kObjectListed, "1"}, {s::kObjectNames, "x"}, {s::kWorkfileIdName, "fromsrc"}},
                  ui::kAnswerOk,
                  [&](ModalWindow& d) {
                    books = entries(d, s::kAppendWorkfileList);
                    page = textOf(d, s::kAppendPageList);
                    label = textOf(d, s::kAppendDestination);
                    namesWhenListed = enabled(d, s::kObjectNames);
                  }});
  // "Append will add 3 observations ..."
  ui_->expectMessage(kQuestion, ui::kAnswerYes);
  ASSERT_EQ(testing::runCommandLine("pageappend"), 0);

  // The destination's workfile has one page, so the other one is offered.
  ASSERT_GE(books.size(), 2u);
  EXPECT_EQ(page, "SRC");
  EXPECT_EQ(label, "INTOWF\\DEST");
  EXPECT_TRUE(namesWhenListed);
  EXPECT_EQ(activePage()->obsCount(), 5);
  // The destination's own two values of @trend come first, then the source's 10 + @trend for its
  // three observations.
  const double expected[] = {0, 1, 10, 11, 12};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(valueOf("X", i), expected[i]) << i;
  EXPECT_EQ(activePage()->findObject(vstring("Y"), 0, false), nullptr) << "only the listed series comes";
  // The series named in the sheet marks where each observation came from: 0 up to index 1, the
  // destination's last, and 1 from index 2, the first one appended.
  EXPECT_EQ(valueOf("FROMSRC", 1), 0);
  EXPECT_EQ(valueOf("FROMSRC", 2), 1);
}

// With more than one page the destination's own workfile is offered, and
// of its pages the first that is not the destination.
TEST_F(PageSheetsTest, AppendSheetOffersAnotherPageOfTheDestinationsWorkfile) {
  testing::CreatedWorkfile other("u 1", "ELSEWHERE");
  other.book()->setBookName(vstring("OTHERWF"));
  testing::CreatedWorkfile book("u 2", "FIRST");
  book.book()->setBookName(vstring("OWNWF"));
  ASSERT_NE(book.addPage("u 3", "SECOND"), nullptr);
  ASSERT_NE(book.addPage("u 4", "THIRD"), nullptr);
  // Makes FIRST the destination whatever page was current after the two were added. SECOND is then
  // the first page that is not the destination.
  ASSERT_EQ(testing::runCommandLine("pageselect first"), 0);
  std::string workfile, page;
  std::vector<std::string> pages;
  std::string afterChoice;
  script_.expect({std::string(s::kAppendTitle), {}, ui::kAnswerCancel, [&](ModalWindow& d) {
                    workfile = textOf(d, s::kAppendWorkfileList);
                    page = textOf(d, s::kAppendPageList);
                    (void)d.fillItem(s::kAppendWorkfileList, "OTHERWF");
                    // Read only after the other workfile has been chosen: the page list must have
                    // been refilled with that workfile's single page, with nothing left of OWNWF.
                    pages = entries(d, s::kAppendPageList);
                    afterChoice = textOf(d, s::kAppendPageList);
                  }});
  ASSERT_EQ(testing::runCommandLine("pageappend"), 0);
  EXPECT_EQ(workfile, "OWNWF");
  EXPECT_EQ(page, "SECOND");
  EXPECT_EQ(pages, std::vector<std::string>{"ELSEWHERE"});
  EXPECT_EQ(afterChoice, "ELSEWHERE");
}

TEST_F(PageSheetsTest, AppendSheetCancelledChangesNothing) {
  testing::CreatedWorkfile book("u 2", "ONE");
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  // Both start at values the test does not expect, so it also fails if the function in the script
  // never runs.
  bool namesEnabled = true;
  int32_t checkedMode = -1;
  script_.expect({std::string(s::kAppendTitle), {}, ui::kAnswerCancel, [&](ModalWindow& d) {
                    namesEnabled = enabled(d, s::kObjectNames);
                    // The four modes have consecutive ids. The index of the ticked one is kept,
                    // and -1 would mean that none is ticked.
                    for (int32_t i = 0; i < 4; ++i) {
                      if (ticked(d, s::kObjectModeFirst + i)) checkedMode = i;
                    }
                  }});
  // Cancelling is not an error: the command returns 0, and no question is expected because nothing
  // is to be appended.
  ASSERT_EQ(testing::runCommandLine("pageappend"), 0);
  EXPECT_FALSE(namesEnabled) << "names only for listed objects";
  EXPECT_EQ(checkedMode, 1) << "all series and alpha by default";
  EXPECT_EQ(activePage()->obsCount(), 2);
}

TEST_F(PageSheetsTest, CopySheetShowsTheRandomSizeOfItsModeAndCopiesWhatItHolds) {
  testing::CreatedWorkfile book("u 20", "BIG");
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  std::string countShown, unitForCount, percentShown, unitForPercent;
  bool sizeWhenNone = true;
  bool newEnabled = false;
  std::string nameAfterNew;
  script_.expect({std::string(s::kCopyByValueTitle),
                  {},
                  ui::kAnswerOk,
                  [&](ModalWindow& d) {
                    // Read before anything is changed, so this is the 12 from the command's own
                    // option.
                    countShown = textOf(d, s::kRandomSize);
                    unitForCount = textOf(d, s::kRandomUnit);
                    (void)d.fillItem(s::kRandomMode, "Fixed subsample size - % of total");
                    // Each mode has a size of its own: after the switch the field shows 10.0 and
                    // not the 12 typed for the count.
                    percentShown = textOf(d, s::kRandomSize);
                    unitForPercent = textOf(d, s::kRandomUnit);
                    (void)d.fillItem(s::kRandomMode, "No random subsampling");
                    sizeWhenNone = enabled(d, s::kRandomSize);
                    (void)d.fillItem(s::kRandomMode, "Fixed subsample size - number of obs");
                    (void)d.fillItem(s::kRandomSize, "4");
                    // New workfile is ticked before a name is entered, because ticking it empties
                    // the name field. Filled in the other order, PARTWF would be lost.
                    newEnabled = enabled(d, s::kNewWorkfile);
                    (void)d.fillItem(s::kNewWorkfile, "1");
                    nameAfterNew = textOf(d, s::kDestinationWorkfile);
                    (void)d.fillItem(s::kDestinationWorkfile, "PARTWF");
                    (void)d.fillItem(s::kDestinationPage, "PART");
                  }});
  ASSERT_EQ(testing::runCommandLine("pagecopy(rndobs=12)"), 0);
  EXPECT_EQ(countShown, "12");
  EXPECT_EQ(unitForCount, "Obs");
  EXPECT_EQ(percentShown, "10.0");
  EXPECT_EQ(unitForPercent, "%");
  EXPECT_FALSE(sizeWhenNone);
  EXPECT_TRUE(newEnabled);
  EXPECT_EQ(nameAfterNew, "") << "a new workfile starts without a name";

  // The copy leaves the source page current.
  workbook* made = nullptr;
  // The copy has to be searched for by name among the open workbooks, since the active page is
  // still the source.
  for (workbook* open : openWorkbooks()) {
    if (std::string(open->bookName().text()) == "PARTWF") made = open;
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::string(made->currentPage()->name()), "PART");
  // Four is the last size entered, under the last mode chosen. The option's 12, or 10 percent of
  // 20 observations, would give a different count, so this shows that the command uses what the
  // sheet held when it closed.
  EXPECT_EQ(made->currentPage()->obsCount(), 4);
  // No CreatedWorkfile in the test holds the copy, so it is closed by hand and does not stay open
  // for the tests that follow.
  closeWorkbook(made);
}

TEST_F(PageSheetsTest, CopyByLinkHidesWhatLinksCannotUse) {
  testing::CreatedWorkfile book("u 5", "SRC");
  book.book()->setBookName(vstring("LINKWF"));
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  // Each flag starts at the opposite of what is expected below, so a sheet that never appeared
  // cannot pass.
  bool randomShown = true, seriesShown = true, linksShown = false, newEnabled = true, currentTicked = false;
  std::string holder;
  script_.expect({std::string(s::kCopyByLinkTitle), {{s::kDestinationPage, "LINKED"}}, ui::kAnswerOk,
                  [&](ModalWindow& d) {
                    // Two different states are told apart here: the random and series choices are
                    // hidden altogether, while New workfile stays on the sheet but cannot be
                    // chosen.
                    randomShown = shown(d, s::kRandomMode);
                    seriesShown = shown(d, s::kCopySeries);
                    linksShown = shown(d, s::kCopyLinks);
                    newEnabled = enabled(d, s::kNewWorkfile);
                    currentTicked = ticked(d, s::kCurrentWorkfile);
                    holder = textOf(d, s::kDestinationWorkfile);
                  }});
  ASSERT_EQ(testing::runCommandLine("pagecopy(bylink)"), 0);
  EXPECT_FALSE(randomShown);
  EXPECT_FALSE(seriesShown);
  EXPECT_TRUE(linksShown);
  EXPECT_FALSE(newEnabled);
  EXPECT_TRUE(currentTicked);
  EXPECT_EQ(holder, "LINKWF");
  // By link the page is made in the source's own workfile.
  EXPECT_EQ(bookOf(activePage()), book.book());
  EXPECT_EQ(std::string(activePage()->pageOf()->name()), "LINKED");
  EXPECT_EQ(activePage()->obsCount(), 5);
}

TEST_F(PageSheetsTest, ContractPromptKeepsTheAnsweredSample) {
  testing::CreatedWorkfile book("u 6", "ROWS");
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  std::string offered;
  // The first round cancels. No question is scripted for it, because the prompt comes before the
  // question and cancelling ends the command there, with all 6 observations kept.
  script_.expect({std::string(s::kContractTemplate), {}, ui::kAnswerCancel,
                  [&](ModalWindow& d) { offered = textOf(d, gui::kOneEditFieldId); }});
  ASSERT_EQ(testing::runCommandLine("pagecontract"), 0);
  EXPECT_EQ(offered, "@ALL") << "the page sample is offered";
  EXPECT_EQ(activePage()->obsCount(), 6);

  // The sample counts observations from 1 and includes both ends, so "2 4" keeps three. Their
  // @trend values are 1, 2 and 3, which is i + 1 at index i of the shorter page.
  script_.expect({std::string(s::kContractTemplate), {{gui::kOneEditFieldId, "2 4"}}, ui::kAnswerOk});
  ui_->expectMessage(kQuestion, ui::kAnswerYes);
  ASSERT_EQ(testing::runCommandLine("pagecontract"), 0);
  EXPECT_EQ(activePage()->obsCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(valueOf("X", i), i + 1);
}

TEST_F(PageSheetsTest, StackAndUnstackSheetsRunWhatTheyHold) {
  testing::CreatedWorkfile book("a 2001 2003", "MACRO");
  book.book()->setBookName(vstring("STACKWF"));
  // The two series differ by 10 throughout, 1 to 3 and 11 to 13, so a value that lands under the
  // wrong identifier or year is seen at once.
  ASSERT_EQ(testing::runCommandLine("series gdpus = 1 + @trend"), 0);
  ASSERT_EQ(testing::runCommandLine("series gdpuk = 11 + @trend"), 0);
  std::string source, seriesText;
  bool deleteEnabled = true;
  script_.expect({std::string(s::kStackTitle),
                  {{s::kStackIds, "us uk"}, {s::kInterleaved, "1"}, {s::kDestinationPage, "LONG"}},
                  ui::kAnswerOk,
                  [&](ModalWindow& d) {
                    source = textOf(d, s::kStackSource);
                    seriesText = d.itemText(s::kStackSeries);
                    deleteEnabled = enabled(d, s::kStackDeleteOriginals);
                  }});
  // In gdp? the question mark stands for the identifiers given in the sheet, so us and uk pick out
  // gdpus and gdpuk. What is left of the name, GDP, names the stacked series.
  ASSERT_EQ(testing::runCommandLine("pagestack @ gdp?"), 0);
  EXPECT_EQ(source, "Source page: STACKWF\\MACRO");
  EXPECT_EQ(seriesText, "gdp?");
  EXPECT_FALSE(deleteEnabled);
  // The new page is now the active one. The second half of the test depends on that, as
  // pageunstack works on LONG and reads var01 and id01 from it.
  EXPECT_EQ(std::string(activePage()->pageOf()->name()), "LONG");
  ASSERT_EQ(activePage()->obsCount(), 6);
  // Interleaved: observation t of identifier j at 2 t + j.
  const double interleaved[] = {1, 11, 2, 12, 3, 13};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(valueOf("GDP", i), interleaved[i]) << i;

  // The pattern builds the new names: ? takes the identifier and * the series, so US and GDP give
  // US_GDP.
  std::string pattern;
  script_.expect({std::string(s::kUnstackTitle),
                  {{s::kUnstackId, "var01"}, {s::kUnstackObsIds, "id01"}, {s::kNamePattern, "?_*"},
                   {s::kDestinationPage, "WIDE"}},
                  ui::kAnswerOk,
                  [&](ModalWindow& d) { pattern = textOf(d, s::kNamePattern); }});
  ASSERT_EQ(testing::runCommandLine("pageunstack"), 0);
  EXPECT_EQ(pattern, "?_*");
  EXPECT_EQ(std::string(activePage()->pageOf()->name()), "WIDE");
  ASSERT_EQ(activePage()->obsCount(), 3);
  // Unstacking brings back the three years and the values the test began with: the even rows of
  // LONG go to US_GDP as 1, 2, 3 and the odd ones to UK_GDP as 11, 12, 13.
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(valueOf("US_GDP", i), 1 + i) << i;
    EXPECT_EQ(valueOf("UK_GDP", i), 11 + i) << i;
  }
}

}  // namespace
}  // namespace tamrix
