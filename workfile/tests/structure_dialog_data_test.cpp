// The records of the structure and creation dialogs: frequency choices
// against the codes and windows of the calendar, records filled from pages,
// the requests they make and their errors, the start text across changes of
// frequency, and PAGESTRUCT answered through the structure dialog.

#include "runtime/error_codes.h"
#include "workfile/pages/structure_dialog_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/series/series.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/display_format.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

constexpr int32_t kHour = 3600000;

FrequencyChoice choiceOf(int32_t index) {
  FrequencyChoice choice;
  choice.index = index;
  return choice;
}

class StructDialogDataTest : public testing::ThreadErrorFixture {};

TEST_F(StructDialogDataTest, ChoicesGiveTheirFrequencyCodesAndWindows) {
  struct Case {
    const char* what;
    FrequencyChoice choice;
    int32_t code;
    int32_t firstWeekday, lastWeekday, startMs, endMs;
  };
  // multiYear indexes the list of year multiples, which runs against the codes at the two ends
  // tested: entry 0, two years, is code 9, and entry 9, twenty years, is code 0.
  FrequencyChoice twoYears = choiceOf(0);
  twoYears.multiYear = 0;
  FrequencyChoice twentyYears = choiceOf(0);
  twentyYears.multiYear = 9;
  // The choice counts days from Monday as 0, the window from Monday as 1, so Tuesday to Saturday
  // is 1 and 5 here but 2 and 6 in the result. Monday to Friday and Monday to Sunday become the
  // ordinary codes 18 and 19 with the full window; Tuesday to Saturday is code 19 with a narrowed
  // one.
  FrequencyChoice monFri = choiceOf(11);
  monFri.firstDay = 0, monFri.lastDay = 4;
  FrequencyChoice monSun = choiceOf(11);
  monSun.firstDay = 0, monSun.lastDay = 6;
  FrequencyChoice tueSat = choiceOf(11);
  tueSat.firstDay = 1, tueSat.lastDay = 5;
  FrequencyChoice quarterHours = choiceOf(12);
  quarterHours.intraday = 9;  // "15 Minute"
  quarterHours.startTime = "09:00:00";
  quarterHours.endTime = "17:00:00";
  const Case cases[] = {
      {"2 Year", twoYears, 9, 1, 7, 0, 86399999},
      {"20 Year", twentyYears, 0, 1, 7, 0, 86399999},
      {"Annual", choiceOf(1), 10, 1, 7, 0, 86399999},
      {"Quarterly", choiceOf(3), 12, 1, 7, 0, 86399999},
      {"Monthly", choiceOf(4), 13, 1, 7, 0, 86399999},
      {"Weekly", choiceOf(8), 17, 1, 7, 0, 86399999},
      {"Daily - 5 day week", choiceOf(9), 18, 1, 7, 0, 86399999},
      {"Daily - 7 day week", choiceOf(10), 19, 1, 7, 0, 86399999},
      {"custom Monday-Friday", monFri, 18, 1, 7, 0, 86399999},
      {"custom Monday-Sunday", monSun, 19, 1, 7, 0, 86399999},
      {"custom Tuesday-Saturday", tueSat, 19, 2, 6, 0, 86399999},
      {"15 Minute 09:00-17:00", quarterHours, 29, 1, 7, 9 * kHour, 17 * kHour},
      {"Integer date", choiceOf(13), 39, 1, 7, 0, 86399999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t code = -1;
    WeekdayTimeWindow window;
    ASSERT_TRUE(frequencyOfChoice(c.choice, code, window));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(window.firstWeekday, c.firstWeekday);
    EXPECT_EQ(window.lastWeekday, c.lastWeekday);
    EXPECT_EQ(window.startMs, c.startMs);
    EXPECT_EQ(window.endMs, c.endMs);
  }
  // The calendar's own table of codes: 29 is fifteen minutes, 9 two years.
  int32_t units = 0;
  EXPECT_EQ(splitFrequencyCode(29, units), dateunit::kMinute);
  EXPECT_EQ(units, 15);
  EXPECT_EQ(splitFrequencyCode(9, units), dateunit::kYear);
  EXPECT_EQ(units, 2);

  // The rest of the choice is the valid fifteen-minute one, so the refusal can only come from the
  // end time, which lies past 24 hours.
  FrequencyChoice pastMidnight = quarterHours;
  pastMidnight.endTime = "25:00:00";
  int32_t code = 0;
  WeekdayTimeWindow window;
  EXPECT_FALSE(frequencyOfChoice(pastMidnight, code, window));
  EXPECT_THAT(0, HasPendingError(errorcode::kInvalidIntradayRange));
}

// Every code the lists can give comes back from its choices, and the list
// names of the choices are those of the calendar's units.
TEST_F(StructDialogDataTest, CodesAndChoicesAreInverses) {
  // The trip goes from code and window to a choice and back. Codes 20 to 38 are the intraday ones,
  // and only they get a narrowed window in this loop; a narrowed week under code 19 selects the
  // custom entry and is checked after it.
  for (int32_t code = 0; code <= 39; ++code) {
    SCOPED_TRACE(code);
    WeekdayTimeWindow window;
    if (code >= 20 && code <= 38) {
      ASSERT_TRUE(window.set(2, 6, 8 * kHour, 18 * kHour - 1));
    }
    FrequencyChoice choice;
    choiceOfFrequency(code, window, choice);
    int32_t back = -1;
    WeekdayTimeWindow backWindow;
    ASSERT_TRUE(frequencyOfChoice(choice, back, backWindow));
    EXPECT_EQ(back, code);
    if (code >= 20 && code <= 38) {
      EXPECT_EQ(backWindow.firstWeekday, 2);
      EXPECT_EQ(backWindow.lastWeekday, 6);
      EXPECT_EQ(backWindow.startMs, 8 * kHour);
      // The choice holds its times as text to the second, so 17:59:59.999 is cut to 17:59:59:
      // 64799999 ms goes in and 64799000 comes out.
      EXPECT_EQ(backWindow.endMs, 18 * kHour - 1000) << "times travel in whole seconds";
      int32_t units = 0;
      const int32_t unit = splitFrequencyCode(code, units);
      const std::string name = intradayListName(choice.intraday);
      const std::string word = unit == dateunit::kHour ? "Hour" : unit == dateunit::kMinute ? "Minute" : "Second";
      EXPECT_EQ(name, units == 1 ? word : std::to_string(units) + " " + word);
    }
  }
  // A seven-day week narrowed to some days is the custom week.
  WeekdayTimeWindow tueSat;
  ASSERT_TRUE(tueSat.set(2, 6, 0, 86399999));
  FrequencyChoice choice;
  choiceOfFrequency(19, tueSat, choice);
  EXPECT_EQ(choice.index, kCustomWeekIndex);
  // The day names are numbered from 1 while firstDay counts from 0, so Tuesday is entry 1 and
  // reads 2-Tue.
  EXPECT_EQ(std::string(dayListName(choice.firstDay)) + " " + dayListName(choice.lastDay), "2-Tue 6-Sat");
}

class StructDialogPageTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
  }
  // The dialog is uninstalled first: an installed one may hold references to locals of the test
  // body, which are gone by now.
  void TearDown() override {
    (void)installPageStructDialog(nullptr);
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }
  static workfile* page(const char* spec) {
    workbook* book = createPageFromSpec(nullptr, vstring(spec), vstring(), vstring(), false, 0, nullptr);
    EXPECT_NE(book, nullptr);
    return book == nullptr ? nullptr : book->currentPage();
  }
  static series* numeric(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
    return s;
  }

  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
};

TEST_F(StructDialogPageTest, RecordsFilledFromPages) {
  StructDialogData quarterly;
  // From 2001Q3 to 2003Q2 there are 2 + 4 + 2 = 8 quarters. The record keeps the count as text.
  quarterly.initFromPage(*page("q 2001q3 2003q2"), false);
  EXPECT_EQ(quarterly.type, 1);
  EXPECT_EQ(std::string(frequencyListName(quarterly.frequency.index)), "Quarterly");
  EXPECT_EQ(quarterly.regularStart, "2001Q3");
  EXPECT_EQ(quarterly.regularEnd, "2003Q2");
  EXPECT_EQ(quarterly.observations, "8");

  StructDialogData undated;
  undated.initFromPage(*page("u 12"), false);
  EXPECT_EQ(undated.type, 0);
  EXPECT_EQ(undated.observations, "12");

  // A panel dated by a series of years, two firms.
  workfile* panel = page("u 6");
  // FIRM alternates 2, 1 while the years below come in pairs, so both firms have 2001, 2002 and
  // 2003 once and no cell repeats.
  numeric("FIRM", {2, 1, 2, 1, 2, 1});
  DatePair jan1;
  std::vector<double> years;
  for (const int32_t y : {2001, 2001, 2002, 2002, 2003, 2003}) {
    ASSERT_TRUE(dateFromNumericCode(jan1.day, jan1.ms, datecode::kYearMonthDay, y, 1, 1, false));
    years.push_back(datePairToNumber(jan1));
  }
  initDateFormatWord(numeric("WHEN", years)->displayFormatRecord()->numberWord);
  ASSERT_EQ(testing::runCommandLine("pagestruct firm @date(when)"), 0);
  StructDialogData dated;
  dated.initFromPage(*panel, false);
  EXPECT_EQ(dated.type, 3);
  EXPECT_EQ(dated.crossSectionIds, "FIRM");
  EXPECT_EQ(dated.panelDateSeries, "WHEN");
  EXPECT_EQ(dated.dateSeriesFrequency, 2) << "annual dates: frequency index 1, plus one";
  // The page is a panel now and has no regular range to show, so these fields hold the observation
  // numbers, 1 to 6.
  EXPECT_EQ(dated.regularStart, "1");
  EXPECT_EQ(dated.regularEnd, "6");
}

TEST_F(StructDialogDataTest, RecordsMakeTheirRequestsOrFail) {
  // The same record is used twice. With the end empty the request fails; once the end is filled
  // in, both texts come out trimmed and upper-cased, and code 12 follows from list entry 3.
  StructDialogData regular;
  regular.frequency = choiceOf(3);
  regular.regularStart = " 1990q1 ";
  regular.regularEnd = "";
  int32_t code = 0;
  WeekdayTimeWindow window;
  std::string start, end;
  EXPECT_FALSE(regular.regularSpec(code, window, start, end));
  EXPECT_THAT(0, HasPendingError(errorcode::kStartOrEndMissing));
  threadErrorClear();
  regular.regularEnd = "@last";
  ASSERT_TRUE(regular.regularSpec(code, window, start, end));
  EXPECT_EQ(code, 12);
  EXPECT_EQ(start, "1990Q1");
  EXPECT_EQ(end, "@LAST");

  struct Case {
    int32_t type;
    const char* dates;
    const char* ids;
    int32_t error;
    const char* wantIds;
    const char* wantDates;
    const char* wantStart;
    bool between, starts, ends, noRegular;
  } cases[] = {
      {2, "when", "", 0, "", "WHEN", "@FIRST", true, true, true, false},
      {2, "", "", kNoDateIndexSeriesError, "", "", "", false, false, false, false},
      {3, "when", "firm", 0, "FIRM", "WHEN", "@FIRST", true, false, true, true},
      {3, "", "firm", kNoDateIndexSeriesError, "", "", "", false, false, false, false},
      {3, "when", "", kNoCrossSectionSeriesError, "", "", "", false, false, false, false},
      {4, "", "id", 0, "ID", "", "@FIRST", false, true, false, true},
      {5, "", "", kNoCrossSectionSeriesError, "", "", "", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " dates " << c.dates << " ids " << c.ids);
    StructDialogData data;
    data.type = c.type;
    // One text feeds both date fields and one both identifier fields, so a case need not know
    // which field its type reads.
    data.dateSeries = data.panelDateSeries = c.dates;
    data.crossSectionIds = data.identifiers = c.ids;
    data.insertEmptyToRemoveGaps = 1;
    // The dated and undated flags are set to opposite patterns, so the result shows which group a
    // type reads. Type 3 gives between, starts and ends as true, false, true from the dated group,
    // and type 4 gives false, true, false from the undated one. Type 2 gives true for all three
    // and so follows neither.
    data.datedBetween = 1, data.datedStarts = 0, data.datedEnds = 1;
    data.undatedBetween = 0, data.undatedStarts = 1, data.undatedEnds = 0;
    // Only the start is set, so the end of the successful cases shows the default, @LAST.
    data.idStart = "@first";
    StructDialogData::IdSpec spec;
    EXPECT_EQ(data.idSpec(spec), c.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
    if (c.error != 0) continue;
    EXPECT_EQ(spec.ids, c.wantIds);
    EXPECT_EQ(spec.dates, c.wantDates);
    EXPECT_EQ(spec.start, c.wantStart);
    EXPECT_EQ(spec.end, "@LAST");
    EXPECT_EQ(spec.code, kNoFrequency) << "auto detect";
    EXPECT_EQ(spec.between, c.between);
    EXPECT_EQ(spec.starts, c.starts);
    EXPECT_EQ(spec.ends, c.ends);
    EXPECT_EQ(spec.noRegular, c.noRegular);
  }

  // Inserting regular dates in a dated panel balances between them.
  StructDialogData inserting;
  inserting.type = 3;
  inserting.panelDateSeries = "when";
  inserting.crossSectionIds = "firm";
  inserting.datedBetween = 0;
  inserting.insertRegularDates = 1;
  inserting.dateSeriesFrequency = 2;
  StructDialogData::IdSpec spec;
  ASSERT_TRUE(inserting.idSpec(spec));
  EXPECT_TRUE(spec.between);
  EXPECT_FALSE(spec.noRegular);
  EXPECT_EQ(spec.code, 10);
}

// The wording depends on the text alone. An own bound, @FIRST or @LAST in either letter case and
// with or without an offset, gives the balance label; the bounds over all cross-sections, a date
// and an empty text give the padding label. Both functions get the same text, so @LAST counts for
// the starts label as well.
TEST(StructDialogLabels, BalanceBoxesFollowTheBoundTexts) {
  const std::pair<const char*, bool> cases[] = {
      {"@LAST-2", true},     {"@first", true},     {"@FIRST+1", true}, {"2001", false},
      {"@FIRSTALL", false},  {"@lastall", false},  {"", false},
  };
  for (const auto& [text, balance] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(std::string(balanceStartsLabel(text)), balance ? "Balance starts" : "Pad obs to start date");
    EXPECT_EQ(std::string(balanceEndsLabel(text)), balance ? "Balance ends" : "Pad obs to end date");
  }
}

TEST(CreateDialogDates, AStartDateFollowsCoarserFrequencies) {
  RememberedDate start;
  // The third quarter falls in the second half, so the semiannual entry 2 shows 2001S2, and the
  // annual and multi-year entries show the year. For the finer entries 4 and 8 a quarter does not
  // settle a month or week, and the text stays 2001Q3.
  start.remember("2001Q3", 3, false);
  ASSERT_TRUE(start.set);
  const std::pair<int32_t, const char*> cases[] = {
      {1, "2001"}, {0, "2001"}, {2, "2001S2"}, {3, "2001Q3"}, {4, "2001Q3"}, {8, "2001Q3"},
  };
  for (const auto& [index, shown] : cases) {
    SCOPED_TRACE(frequencyListName(index));
    EXPECT_EQ(start.shownFor(index, 3), shown);
  }
  RememberedDate monthly;
  // 2001m7 also shows that texts are put in standard form: it comes back as 2001M07 for the same
  // frequency and as 2001Q3 for the coarser one.
  monthly.remember("2001m7", 4, false);
  EXPECT_EQ(monthly.shownFor(3, 4), "2001Q3");
  EXPECT_EQ(monthly.shownFor(4, 4), "2001M07");
  RememberedDate annual;
  annual.remember("2001", 1, false);
  EXPECT_FALSE(annual.set) << "annual dates are not remembered";
  EXPECT_EQ(annual.shownFor(0, 1), "2001");
}

TEST(CreateDialogData, TravelsToAndFromThePageCreationValues) {
  CreateDialogData data;
  // Type 2 means a panel in this record; in StructDialogData the same number stands for a page
  // dated by one series.
  data.type = 2;
  data.frequency = choiceOf(12);
  // Intraday entries 6 and 9 map to codes 26 and 29, the entry plus 20.
  data.frequency.intraday = 6;  // hourly
  data.frequency.startTime = "09:00:00";
  data.frequency.endTime = "16:59:59";
  data.startDate = " 1/3/2000 ";
  data.endDate = "1/7/2000";
  data.crossSections = "3";
  data.pageName = "hours";
  PageCreateDialogValues values;
  ASSERT_TRUE(data.toValues(values));
  EXPECT_EQ(values.mode, PageMode::kPanel);
  EXPECT_EQ(values.frequency, 26);
  EXPECT_EQ(values.window.startMs, 9 * kHour);
  EXPECT_EQ(values.start, "1/3/2000");
  EXPECT_EQ(values.crossSections, 3);
  CreateDialogData back;
  back.fromValues(values);
  EXPECT_EQ(back.frequency.index, kIntradayIndex);
  EXPECT_EQ(back.frequency.endTime, "16:59:59");

  CreateDialogData undated;
  undated.type = 0;
  undated.observations = "25";
  // values still holds the panel from above, so the mode, frequency and count checked here must
  // have been overwritten.
  ASSERT_TRUE(undated.toValues(values));
  EXPECT_EQ(values.mode, PageMode::kUndated);
  EXPECT_EQ(values.frequency, 39);
  EXPECT_EQ(values.observations, 25);
  undated.observations = "25x";
  // toValues() succeeds on a malformed count and passes it on as 0; the digits before the x are
  // not taken as 25.
  ASSERT_TRUE(undated.toValues(values));
  EXPECT_EQ(values.observations, 0) << "no count; page creation refuses it";
}

// PAGESTRUCT without a structure asks the structure dialog where one is
// installed, and applies what the user chose.
TEST_F(StructDialogPageTest, PagestructWithoutArgumentsOpensTheStructureDialog) {
  workfile* p = page("q 1990q1 1991q4");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(testing::runCommandLine("pagestruct"), kIncompleteStructureError) << "no dialog to ask";

  // The dialog below holds a reference to shown, which therefore has to live until another dialog
  // is installed in its place.
  std::vector<StructDialogData> shown;
  (void)installPageStructDialog([&shown](StructDialogData& data) {
    // The record is copied before the answers are written, so shown[0] keeps what the dialog was
    // opened with, the page's own 1990Q1.
    shown.push_back(data);
    data.frequency.index = 1;
    data.regularStart = "1995";
    data.regularEnd = "@last";
    return true;
  });
  commandProcessorState().programRunning = true;
  EXPECT_EQ(testing::runCommandLine("pagestruct"), kIncompleteStructureError) << "programs never wait";
  // The fixture does not restore this flag, so the test resets it, which also lets the next call
  // reach the dialog.
  commandProcessorState().programRunning = false;
  EXPECT_TRUE(shown.empty());

  EXPECT_EQ(testing::runCommandLine("pagestruct"), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].regularStart, "1990Q1");
  // The eight quarters become eight annual observations from 1995 on: the new start relabels the
  // page, and @last keeps its length.
  EXPECT_EQ(p->range().frequency(), 10);
  EXPECT_EQ(p->obsCount(), 8);
  EXPECT_EQ(std::string(p->range().obsLabel(0).text()), "1995");

  (void)installPageStructDialog([](StructDialogData&) { return false; });
  EXPECT_EQ(testing::runCommandLine("pagestruct"), 0) << "Cancel changes nothing";
  EXPECT_EQ(p->range().frequency(), 10);
}

}  // namespace
}  // namespace tamrix
