// The structure and creation dialogs offscreen: PAGESTRUCT and WFCREATE ask
// them through what the window library installs, they show the page's
// record and the controls of the chosen type and frequency, and what the
// user leaves in them is the structure the page gets.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <string>

#include "app/ui/window_services.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "lang/command/command_processor.h"
#include "lang/command/object_location.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_create_by_id.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/structure_dialogs.h"

namespace tamrix {
namespace {

namespace d = structdlg;
using gui::ModalWindow;

// Tests the structure and creation dialogs in two ways: some tests build a dialog on its data,
// call initialise and read its controls, while others run a command line and let a scripted answer
// play the user. The small helpers read controls by id, and a missing control counts as neither
// shown nor enabled. The installed dialogs, the open workbooks and the thread error outlive a
// single test, so the fixture sets them up before each one and puts them back afterwards. A
// scripted answer has to be queued before the command that asks for it.
bool shown(const ModalWindow& w, int32_t id) { return w.item(id) != nullptr && w.item(id)->isVisibleTo(&w); }
bool enabled(const ModalWindow& w, int32_t id) { return w.item(id) != nullptr && w.item(id)->isEnabled(); }
std::string textOf(const ModalWindow& w, int32_t id) {
  // The cast yields null for a missing control as well as for one that is no combo box, so both go
  // on to the window's own itemText.
  if (const auto* combo = qobject_cast<const QComboBox*>(w.item(id)))
    return ui::qt::fromQString(combo->currentText());
  return w.itemText(id);
}

class StructureDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    // Needed before each test, because TearDown takes the dialogs out again by installing null.
    installWindowServices();
    // A baseline rather than zero, so that workbooks opened before this test are left alone.
    openBefore_ = openWorkbooks().size();
  }
  void TearDown() override {
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(script_.unexpected().empty()) << script_.unexpected().front();
    EXPECT_EQ(script_.pending(), 0u) << "dialogs the test expected did not come";
    (void)installPageStructDialog(nullptr);
    (void)installPageCreateDialog(nullptr);
    (void)installPageCreateByIdDialog(nullptr);
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    // A test may end on a command meant to fail, as the one with the 25:00:00 end time does; its
    // error must not reach the next test.
    threadErrorClear();
  }

  testing::ScopedScriptedUi ui_;
  gui::ScriptedDialogs script_;
  // Workbooks open at SetUp. TearDown closes from the back of the list until the count is down to
  // this, which removes the workfile that a successful wfcreate leaves open.
  size_t openBefore_ = 0;
};

TEST_F(StructureDialogsTest, PagestructShowsThePageAndAppliesTheChoice) {
  testing::CreatedWorkfile wf("q 1990q1 1991q4");
  // Filled by the callback while the dialog is up and checked once the command has ended.
  std::string type, frequency, start, end, endAfterChange;
  // Both flags start as the opposite of what is expected, so a callback that never runs fails the
  // test.
  bool startShown = false, panelShown = true;
  // The field list is empty because the callback fills the controls itself: it has to read the
  // page's values before changing them.
  script_.expect({std::string(d::kStructTemplate),
                  {},
                  ui::kAnswerOk,
                  [&](ModalWindow& w) {
                    type = textOf(w, d::kType);
                    frequency = textOf(w, d::kFrequency);
                    start = textOf(w, d::kRegularStart);
                    end = textOf(w, d::kRegularEnd);
                    startShown = shown(w, d::kRegularStart);
                    panelShown = shown(w, d::kPanelDateSeries);
                    // A failed ASSERT inside the lambda leaves only the lambda; the command and
                    // the checks after it still run.
                    ASSERT_TRUE(w.fillItem(d::kFrequency, "Annual"));
                    endAfterChange = textOf(w, d::kRegularEnd);
                    ASSERT_TRUE(w.fillItem(d::kRegularStart, "1995"));
                  }});
  ASSERT_EQ(testing::runCommandLine("pagestruct"), 0);
  EXPECT_EQ(type, "Dated - regular frequency");
  EXPECT_EQ(frequency, "Quarterly");
  EXPECT_EQ(start, "1990Q1");
  EXPECT_EQ(end, "1991Q4");
  EXPECT_TRUE(startShown);
  EXPECT_FALSE(panelShown);
  EXPECT_EQ(endAfterChange, "@last") << "another frequency lets the range run to the page's end";
  EXPECT_EQ(wf->range().frequency(), 10);
  // The eight quarters are not combined into two years: each observation is kept and dated anew,
  // one a year from 1995.
  EXPECT_EQ(wf->obsCount(), 8);
  EXPECT_EQ(std::string(wf->range().obsLabel(0).text()), "1995");
}

TEST_F(StructureDialogsTest, StructureTypesShowTheirControls) {
  testing::CreatedWorkfile wf("u 6");
  StructDialogData data;
  data.initFromPage(*wf, false);
  // The dialog works on this data object, and updateData(true) below writes into it, so the data
  // is declared first and outlives the dialog.
  WFStructDialog dialog(data, nullptr);
  dialog.initialise();
  EXPECT_EQ(textOf(dialog, d::kType), "Unstructured / Undated");
  EXPECT_TRUE(shown(dialog, d::kObservations));
  EXPECT_EQ(textOf(dialog, d::kObservations), "6");

  ASSERT_TRUE(dialog.fillItem(d::kType, "Dated Panel"));
  EXPECT_TRUE(shown(dialog, d::kPanelDateSeries));
  EXPECT_TRUE(shown(dialog, d::kCrossSectionIds));
  EXPECT_TRUE(shown(dialog, d::kDatedStarts));
  EXPECT_FALSE(shown(dialog, d::kFrequency));
  EXPECT_FALSE(shown(dialog, d::kObservations));
  // The label of the starts box follows the text in the start field: a bound counted back from the
  // last date, @LAST-2, offers balancing, while a fixed date such as 2001 or @firstall offers
  // padding.
  const std::pair<const char*, const char*> bounds[] = {
      {"@LAST-2", "Balance starts"}, {"2001", "Pad obs to start date"}, {"@firstall", "Pad obs to start date"}};
  for (const auto& [text, label] : bounds) {
    ASSERT_TRUE(dialog.fillItem(d::kIdStart, text));
    EXPECT_EQ(dialog.itemText(d::kDatedStarts), label) << text;
  }
  // Ticked first on purpose: otherwise the zero found in datedBetween below would not show that
  // inserting regular dates clears it.
  ASSERT_TRUE(dialog.fillItem(d::kDatedBetween, "1"));
  ASSERT_TRUE(dialog.fillItem(d::kInsertRegular, "1"));
  EXPECT_FALSE(enabled(dialog, d::kDatedBetween)) << "inserting regular dates balances between anyway";
  // Carries the state of the controls into data, which is read on the next line.
  ASSERT_TRUE(dialog.updateData(true));
  EXPECT_EQ(data.datedBetween, 0) << "and its box is cleared";

  // The same dialog goes back from a panel to a regular frequency, so the controls must follow
  // each change of type and not just the first.
  ASSERT_TRUE(dialog.fillItem(d::kType, "Dated - regular frequency"));
  ASSERT_TRUE(dialog.fillItem(d::kFrequency, "Intraday"));
  for (const int32_t id : {d::kIntraday, d::kFirstDay, d::kLastDay, d::kStartTime, d::kEndTime})
    EXPECT_TRUE(shown(dialog, id)) << id;
  EXPECT_FALSE(shown(dialog, d::kMultiYear));
  ASSERT_TRUE(dialog.fillItem(d::kFrequency, "Multi-year"));
  EXPECT_TRUE(shown(dialog, d::kMultiYear));
  EXPECT_FALSE(shown(dialog, d::kStartTime));
}

TEST_F(StructureDialogsTest, CreateDialogShowsTheStartInCoarserPictures) {
  CreateDialogData data;
  // Index 3 stands for Quarterly, as the check after initialise confirms.
  data.frequency.index = 3;
  data.startDate = "2001Q3";
  data.endDate = "2004Q1";
  WFCreateDialog dialog(data, nullptr);
  dialog.initialise();
  EXPECT_EQ(textOf(dialog, d::kFrequency), "Quarterly");
  ASSERT_TRUE(dialog.fillItem(d::kFrequency, "Annual"));
  EXPECT_EQ(dialog.itemText(d::kRegularStart), "2001");
  EXPECT_EQ(dialog.itemText(d::kRegularEnd), "2004");
  // The text now reads 2001, yet 2001Q3 comes back: the dialog converts from the date it
  // remembers, not from the text on display. That is also how Semi-annual can give 2001S2 next,
  // the third quarter lying in the second half.
  ASSERT_TRUE(dialog.fillItem(d::kFrequency, "Monthly"));
  EXPECT_EQ(dialog.itemText(d::kRegularStart), "2001Q3") << "a finer frequency keeps the text as typed";
  ASSERT_TRUE(dialog.fillItem(d::kFrequency, "Semi-annual"));
  EXPECT_EQ(dialog.itemText(d::kRegularStart), "2001S2");
  // Typing forgets the remembered date.
  ASSERT_TRUE(dialog.fillItem(d::kRegularStart, "1999S1"));
  ASSERT_TRUE(dialog.fillItem(d::kFrequency, "Annual"));
  // With no remembered date to convert, the typed half-year stays even though Annual is coarser.
  EXPECT_EQ(dialog.itemText(d::kRegularStart), "1999S1");

  ASSERT_TRUE(dialog.fillItem(d::kType, "Balanced Panel"));
  EXPECT_TRUE(shown(dialog, d::kCrossSections));
  ASSERT_TRUE(dialog.fillItem(d::kType, "Unstructured / Undated"));
  EXPECT_TRUE(shown(dialog, d::kObservations));
  EXPECT_FALSE(shown(dialog, d::kFrequency));
}

TEST_F(StructureDialogsTest, WfcreateAsksTheCreateDialog) {
  // The dates read month first, 3 and 4 January 2000, which are a Monday and a Tuesday.
  script_.expect({std::string(d::kCreateTemplate),
                  {{d::kType, "Dated - regular frequency"},
                   {d::kFrequency, "Intraday"},
                   {d::kIntraday, "15 Minute"},
                   {d::kStartTime, "09:00:00"},
                   {d::kEndTime, "17:00:00"},
                   {d::kRegularStart, "1/3/2000"},
                   {d::kRegularEnd, "1/4/2000"},
                   {d::kWorkfileName, "ticks"}},
                  ui::kAnswerOk});
  ASSERT_EQ(testing::runCommandLine("wfcreate"), 0);
  workfile* page = activePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->range().frequency(), 29);
  // Filled by the calendar through the pointer; the returned code is not needed here.
  WeekdayTimeWindow window;
  (void)page->range().calendar().frequencyCode(&window);
  EXPECT_EQ(window.startMs, 9 * 3600000);
  // The window closes where the 17:00 quarter hour ends.
  EXPECT_EQ(window.endMs, 17 * 3600000 + 15 * 60000 - 1);
  // Two days of 09:00 to 17:00 by quarter hours: 33 each.
  EXPECT_EQ(page->obsCount(), 2 * 33);

  // Answered with OK as before, but 25:00:00 is no time of day, so the command itself has to fail.
  script_.expect({std::string(d::kCreateTemplate),
                  {{d::kType, "Dated - regular frequency"},
                   {d::kFrequency, "Intraday"},
                   {d::kEndTime, "25:00:00"},
                   {d::kRegularStart, "1/3/2000"},
                   {d::kRegularEnd, "1/4/2000"}},
                  ui::kAnswerOk});
  // The workfile made above is still open, so the count is compared with this one and not with
  // zero.
  const size_t open = openWorkbooks().size();
  EXPECT_NE(testing::runCommandLine("wfcreate"), 0);
  EXPECT_EQ(openWorkbooks().size(), open) << "no workfile from a window that is none";
}

// The method decides which identifier and page fields show, under which
// labels, lined up from the top row; the date-range method adds the
// frequency and, for intraday, its days and times.
TEST_F(StructureDialogsTest, IndexCreateMethodsShowTheirFields) {
  testing::CreatedWorkfile wf("u 6");
  PageCreateRequest request;
  WFIndexCreateDialog dialog(request, nullptr);
  dialog.initialise();
  namespace ic = idcreatedlg;
  // The top row's position before a method is picked; the first visible label of each method must
  // land exactly here.
  const int top = dialog.item(ic::kIdSeriesLabel)->geometry().top();
  struct Case {
    const char* method;
    std::vector<std::pair<int32_t, const char*>> labels;  // visible, from the top
    std::vector<int32_t> hidden;
  };
  // One control serves several purposes: kDateIdLabel reads "Date ID series:" for the union,
  // "Cross ID series:" for the date cross and "ID series:" with a date range. Hence each case
  // checks the text as well as the visibility.
  const Case cases[] = {
      {"Union of common ID series from multiple pages",
       {{ic::kIdSeriesLabel, "Cross ID series:"}, {ic::kDateIdLabel, "Date ID series:"},
        {ic::kPagesLabel, "Multiple pages:"}},
       {ic::kIdSeries2, ic::kPage2, ic::kFrequency}},
      {"Cross of one date and one non-date ID series",
       {{ic::kDateIdLabel, "Cross ID series:"}, {ic::kIdSeries2Label, "Date ID series:"},
        {ic::kPagesLabel, "Cross page:"}, {ic::kPage2Label, "Date page:"}},
       {ic::kDateId, ic::kIdSeriesLabel, ic::kFrequency}},
      {"Cross of ID series with a date range",
       {{ic::kDateIdLabel, "ID series:"}, {ic::kPagesLabel, "ID page:"}},
       {ic::kDateId, ic::kIdSeries2, ic::kPage2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ASSERT_TRUE(dialog.fillItem(ic::kMethod, c.method));
    // One less than the top row, so that the first label passes the strict comparison while later
    // ones must lie lower than the one before.
    int previous = top - 1;
    for (const auto& [label, text] : c.labels) {
      EXPECT_TRUE(shown(dialog, label)) << label;
      EXPECT_EQ(dialog.itemText(label), text);
      const int at = dialog.item(label)->geometry().top();
      EXPECT_GT(at, previous) << "rows from the top in order";
      previous = at;
    }
    EXPECT_EQ(dialog.item(c.labels.front().first)->geometry().top(), top) << "the first row is the top one";
    for (const int32_t id : c.hidden) EXPECT_FALSE(shown(dialog, id)) << id;
  }
  // Relies on the date-range case being last in the table, since its method is still chosen when
  // the loop ends.
  EXPECT_TRUE(shown(dialog, ic::kFrequency));
  EXPECT_TRUE(shown(dialog, ic::kRangeStart));
  EXPECT_FALSE(shown(dialog, d::kStartTime));
  ASSERT_TRUE(dialog.fillItem(ic::kFrequency, "Intraday"));
  for (const int32_t id : {d::kIntraday, d::kFirstDay, d::kLastDay, d::kStartTime, d::kEndTime})
    EXPECT_TRUE(shown(dialog, id)) << id;
}

// PAGECREATE(ID) without identifiers asks the dialog; what the user leaves
// there is the page made: the cross of two identifiers of 2 and 3 values.
TEST_F(StructureDialogsTest, PagecreateByIdAsksTheDialog) {
  testing::CreatedWorkfile wf("u 6");
  // Over six observations a runs 0, 1, 0, 1, 0, 1 and b runs 0, 1, 2, 0, 1, 2, which gives two and
  // three distinct values.
  ASSERT_EQ(testing::runCommandLine("series a = @mod(@trend, 2)"), 0);
  ASSERT_EQ(testing::runCommandLine("series b = @mod(@trend, 3)"), 0);
  namespace ic = idcreatedlg;
  script_.expect({std::string(ic::kTemplate),
                  {{ic::kMethod, "Cross of two non-date ID series"},
                   {ic::kIdSeries, "a"},
                   {ic::kIdSeries2, "b"},
                   {d::kPageName, "crossed"}},
                  ui::kAnswerOk, [](ModalWindow& w) {
                    EXPECT_EQ(w.itemText(ic::kDateIdLabel), "ID1 series:");
                    EXPECT_EQ(w.itemText(ic::kIdSeries2Label), "ID2 series:");
                  }});
  ASSERT_EQ(testing::runCommandLine("pagecreate(id)"), 0);
  workbook* book = activeWorkbook();
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->pageCount(), 2);
  EXPECT_TRUE(asciiEqualsNoCase(book->currentPage()->name(), "crossed"));
  // One observation for each pair of values, 2 * 3 = 6.
  EXPECT_EQ(book->currentPage()->obsCount(), 6);

  script_.expect({std::string(ic::kTemplate), {}, ui::kAnswerCancel});
  EXPECT_NE(testing::runCommandLine("pagecreate(id)"), 0) << "cancel stops the command";
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
