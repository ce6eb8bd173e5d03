// Sample texts on each kind of page (annual, quarterly, five-day daily,
// undated, a balanced dated panel): the observations a text selects, the
// stored, normalised and display texts, the errors and what the sample holds
// after them; named samples with further conditions, live conditions, the
// pair capacity, bound keywords and the day-month rewriting.
//
// Expected observations are counted by hand from the page's first period:
// annual 1950 is observation 0; quarterly 1990Q1 is 0; on the five-day page
// of 2001 (1 January a Monday) Monday 5 March is 23 + 20 + 2 = 45 weekdays
// in; the panel's cross-sections are observations 0-10 and 11-21.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "objects/dependency_spec.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/compiled_expression.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::str;
using Runs = std::vector<std::pair<int32_t, int32_t>>;

// The runs of included observations, first to last.
Runs runsOf(const sample& s) {
  // Each pair holds the first and last observation of a run, both included. Flags set at 0, 1 and
  // 4 give {0, 1} and {4, 4}; a sample that selects nothing gives an empty vector.
  Runs runs;
  for (int32_t obs = 0; obs < s.obsCount(); ++obs) {
    if (s.flagBytes()[obs] == 0) continue;
    // An observation extends the last run only when it directly follows that run's end, so a
    // single cleared flag starts a new pair.
    if (!runs.empty() && runs.back().second == obs - 1) {
      runs.back().second = obs;
    } else {
      runs.emplace_back(obs, obs);
    }
  }
  return runs;
}

// One SMPL text on a page: what it selects and the texts the sample gives
// back, or the error and what the sample holds afterwards.
struct Row {
  // The text is passed as typed, so case, spacing and quotes in it are part of what a row tests.
  const char* text;
  // With 1, bounds clipped to the page show a warning box. With 2, the same clipping raises
  // kOutsideWorkfileError, yet the clipped selection is still made, as the two "1940 1960" annual
  // rows show.
  int32_t warnMode;
  Runs runs;
  // After an error this is whatever had been accepted before the text failed: "1980 1990 1960
  // 1970" leaves "1980 1990", and "1995 1990" leaves only "1995".
  const char* stored;
  const char* normalised;  // null: not checked (after an error)
  int32_t error;           // the pending code after the call
  // Null skips the message check; the error code is compared in either case.
  const char* detail;      // a part of the error message
};

// Tests here create workbooks, change the active page and edit global settings. The fixture
// records all three before each test and puts them back afterwards, so a test may change them
// without tidying up.
class SampleText : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previous_ = activePage();
    // Only the count is kept. TearDown closes workbooks from the back of the list until this size
    // is reached, which relies on new ones being added at the end.
    openBefore_ = openWorkbooks().size();
    savedSettings_.assign(globalSettings());
  }
  // The earlier page is made active again after the test's own workbooks are closed, and the base
  // fixture, set up first, is taken down last.
  void TearDown() override {
    globalSettings().assign(savedSettings_);
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }

  // Returns the active page, so it relies on createPageFromSpec making the new page active. The
  // checks are EXPECT because gtest's ASSERT macros need a function that returns void.
  workfile& makePage(const char* spec) {
    workbook* book = createPageFromSpec(nullptr, vstring(spec), vstring(""), vstring(), false, 0, nullptr);
    EXPECT_NE(book, nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    return *activePage();
  }

  // Values go in from observation 0, and the length is not checked against the page, so pass no
  // more values than it has observations. Nothing is notified of these writes; a series that
  // already has dependents needs the steps of the edit lambda in the live condition test.
  series* addSeries(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
    return s;
  }

  // Each row gets a new sample, so no row sees what an earlier one left behind. Restoring is
  // switched off in setFromText, which lets the table check the partial state after a failure.
  void runTable(workfile& page, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string("[") + row.text + "] warnMode " + std::to_string(row.warnMode));
      threadErrorClear();
      // A frame of -1 takes the observations of the page; the irregular page test passes 0 to get
      // an empty frame.
      sample s(&page, -1, nullptr);
      s.setFromText(vstring(row.text), row.warnMode, false);
      EXPECT_EQ(currentThreadErrorCode(), row.error);
      // The message is built from the pending error, so it has to be read before the clear that
      // follows.
      if (row.detail != nullptr) {
        EXPECT_THAT(str(formatThreadErrorMessage(false)), ::testing::HasSubstr(row.detail));
      }
      threadErrorClear();
      EXPECT_EQ(runsOf(s), row.runs);
      EXPECT_EQ(str(s.text()), row.stored);
      if (row.normalised != nullptr) {
        EXPECT_EQ(str(s.text(true)), row.normalised);
        // An empty text makes describeForOutput describe the sample itself, which must agree with
        // the normalised text.
        EXPECT_EQ(str(s.describeForOutput(false, vstring(), true)), row.normalised);
      }
    }
  }

  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
  Settings savedSettings_;
};

TEST_F(SampleText, AnnualPage) {
  testing::ScopedScriptedUi ui;
  workfile& page = makePage("a 1950 2000");
  // An observation is the year less 1950. A detached offset joins the bound before it, so "1990 -1
  // 2000" starts at 1989, observation 39, and "1 * 2" is worked out first, giving 1952. Stored
  // texts keep typed bounds and put two spaces between pairs; normalised texts hold the dates
  // reached after offsets and clipping.
  const std::vector<Row> rows = {
      {"1960 1970 1980 1990",
       1,
       {{10, 20}, {30, 40}},
       "1960 1970  1980 1990",
       "1960 1970 1980 1990",
       0,
       nullptr},
      {"1980 1990 1960 1970", 1, {}, "1980 1990", nullptr, kSampleTextError, "Error in Sample:  Range Error"},
      {"1940 1960", 1, {{0, 10}}, "1940 1960", "1950 1960", 0, nullptr},
      {"1940 1960", 2, {{0, 10}}, "1940 1960", "1950 1960", kOutsideWorkfileError, nullptr},
      {"@FIRST+2 @LAST-2", 0, {{2, 48}}, "@FIRST+2 @LAST-2", "1952 1998", 0, nullptr},
      {"@first + 1 * 2 @last -2", 0, {{2, 48}}, "@FIRST+2 @LAST-2", "1952 1998", 0, nullptr},
      {"1990 1995+2Y", 0, {{40, 47}}, "1990 1995+2Y", "1990 1997", 0, nullptr},
      {"1990 -1 2000", 0, {{39, 50}}, "1990-1 2000", "1989 2000", 0, nullptr},
      {"1995 1990", 1, {}, "1995", nullptr, kSampleTextError, "Range Error"},
      {"1960", 1, {}, "1960", nullptr, kSampleTextError, "Range Error"},
      {"2010 2020", 1, {}, "", nullptr, kSampleTextError, "Attempt to set sample outside of workfile range"},
      {"@ALL 1990 2000", 1, {}, "@ALL", nullptr, kSampleTextError, "Illegal sample specification"},
      {"1990 @NEVER", 1, {}, "1990", nullptr, kSampleTextError, "Illegal date @NEVER"},
      {"IF", 1, {{0, 50}}, "@ALL", "1950 2000", 0, nullptr},
      {"@all", 1, {{0, 50}}, "@ALL", "1950 2000", 0, nullptr},
      {"\"1960 1970\"", 1, {{10, 20}}, "1960 1970", "1960 1970", 0, nullptr},
      {"", 1, {{0, 50}}, "@ALL", "1950 2000", kIllegalSampleError, nullptr},
  };
  runTable(page, rows);
  // Only the first 1940 1960 warns; the second raised error 59 instead.
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].style, "MSG_EXCLAMATIONBIG");
  EXPECT_EQ(
      ui->shownMessages()[0].text,
      "WARNING: Sample specification includes observations outside of the workfile range. Only observations "
      "inside the workfile range have been included.\n\nHINT: Select Structure/Resize from the "
      "\\Workfile\\Proc menu if you want to expand the workfile range.");
}

TEST_F(SampleText, QuarterlyPage) {
  workfile& page = makePage("q 1990 1995");
  // A bare year means its first quarter as a start and its last as an end: "1992+1 1994" runs from
  // 8 + 1 = 9 to 4 * 4 + 3 = 19. The page has 24 quarters, so an end of 1997 is clipped to 23.
  const std::vector<Row> rows = {
      {"1990.1 1991:4", 0, {{0, 7}}, "1990.1 1991:4", "1990Q1 1991Q4", 0, nullptr},
      {"1992+1 1994", 0, {{9, 19}}, "1992+1 1994", "1992Q2 1994Q4", 0, nullptr},
      {"@FIRST+2 @LAST-2", 0, {{2, 21}}, "@FIRST+2 @LAST-2", "1990Q3 1995Q2", 0, nullptr},
      {"1990Q1 1990Q2 1991Q1 1991Q1",
       0,
       {{0, 1}, {4, 4}},
       "1990Q1 1990Q2  1991Q1 1991Q1",
       "1990Q1 1990Q2 1991Q1 1991Q1",
       0,
       nullptr},
      {"1994 1997", 2, {{16, 23}}, "1994 1997", "1994Q1 1995Q4", kOutsideWorkfileError, nullptr},
      {"1960 1970", 0, {}, "1960", nullptr, kSampleTextError, "Range Error"},
  };
  runTable(page, rows);
}

TEST_F(SampleText, FiveDayPage) {
  workfile& page = makePage("d5 2001 2001");
  // The year has 261 weekdays, so @LAST is observation 260. A plain offset counts observations,
  // while "+1M" moves the date: 9 March becomes Monday 9 April, five weeks after 5 March, hence 45
  // + 25 = 70.
  const std::vector<Row> rows = {
      // Sunday 4 March starts on Monday the 5th; Saturday the 10th ends on Friday the 9th.
      {"2001-03-04 2001-03-10", 0, {{45, 49}}, "2001-03-04 2001-03-10", "3/05/2001 3/09/2001", 0, nullptr},
      // The third dash is an offset: one observation before Monday the 5th.
      {"2001-03-04-1 2001-03-10",
       0,
       {{44, 49}},
       "2001-03-04-1 2001-03-10",
       "3/02/2001 3/09/2001",
       0,
       nullptr},
      {"2001-03-05 +1 2001-03-09",
       0,
       {{46, 49}},
       "2001-03-05+1 2001-03-09",
       "3/06/2001 3/09/2001",
       0,
       nullptr},
      {"2001-03-05 2001-03-09+1M",
       0,
       {{45, 70}},
       "2001-03-05 2001-03-09+1M",
       "3/05/2001 4/09/2001",
       0,
       nullptr},
      {"@LAST-4 @LAST", 0, {{256, 260}}, "@LAST-4 @LAST", "12/25/2001 12/31/2001", 0, nullptr},
  };
  runTable(page, rows);
}

TEST_F(SampleText, UndatedPage) {
  testing::ScopedScriptedUi ui;
  workfile& page = makePage("u 100");
  // Numbers in the text count from 1 and runs from 0, so "3 10" selects observations 2 to 9. "50
  // 200" is clipped to the last of the 100 observations, but "101 200" lies wholly outside and is
  // an error that leaves no text.
  const std::vector<Row> rows = {
      {"3 10", 0, {{2, 9}}, "3 10", "3 10", 0, nullptr},
      {"@FIRST+2 @LAST-2", 0, {{2, 97}}, "@FIRST+2 @LAST-2", "3 98", 0, nullptr},
      {"50 200", 1, {{49, 99}}, "50 200", "50 100", 0, nullptr},
      {"1990Q1 1995Q4", 0, {}, "", nullptr, kSampleTextError, "Illegal date"},
      {"101 200", 0, {}, "", nullptr, kSampleTextError, "Attempt to set sample outside"},
  };
  runTable(page, rows);
  // Only "50 200" runs with warning mode 1, so it accounts for the single box.
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].style, "MSG_EXCLAMATIONBIG");
}

TEST_F(SampleText, BalancedDatedPanel) {
  workfile& page = makePage("a 1990 2000 2");
  // Two cross-sections of eleven years, 1990 to 2000.
  ASSERT_EQ(page.obsCount(), 22);
  // Every pair is applied to each cross-section in turn, so a run in the first appears again 11
  // observations later. @LAST-2 is therefore 8 in one and 19 in the other. Only when no pair
  // selects anything, as with "1940 1960", is the text an error.
  const std::vector<Row> rows = {
      {"@FIRST+2 @LAST-2", 0, {{2, 8}, {13, 19}}, "@FIRST+2 @LAST-2", "1992 1998", 0, nullptr},
      {"1995 1998", 0, {{5, 8}, {16, 19}}, "1995 1998", "1995 1998", 0, nullptr},
      // Typed bounds are kept as typed, offset words included.
      {"1992 +1 1994", 0, {{3, 4}, {14, 15}}, "1992 +1 1994", "1993 1994", 0, nullptr},
      {"@FIRST @LAST", 0, {{0, 21}}, "@FIRST @LAST", "1990 2000", 0, nullptr},
      // The first pair selects nothing anywhere and is skipped; the second
      // is clamped to 1990 in each cross-section.
      {"1960 1970 1980 1990",
       0,
       {{0, 0}, {11, 11}},
       "1960 1970  1980 1990",
       "1990 1990 1990 1990",
       0,
       nullptr},
      {"1940 1960", 0, {}, "1940 1960", nullptr, kSampleTextError, "Range Error"},
  };
  runTable(page, rows);

  sample s(&page, -1, nullptr);
  vstring bound("1995");
  // 1995 is observation 5 in one cross-section and 16 in the other, so a lone date has no single
  // answer here. The 0 returned is also a valid observation, which is why the error code must be
  // checked with it.
  EXPECT_EQ(s.parseBoundKeyword(bound, false), 0);
  EXPECT_EQ(currentThreadErrorCode(), kPanelDateNotUniqueError);
  threadErrorClear();
  vstring last("@LAST-1");
  // Outside a pair the keyword refers to the whole page, not to a cross-section: 21 - 1 = 20.
  EXPECT_EQ(s.parseBoundKeyword(last, false), 20);
}

// Offsets of date bounds on a dated panel: with cross-sections that follow
// the calendar the moved date is written; without that flag the offset
// counts observations of each cross-section and is written after the date
// brought to the page's dates. Either normalised text reads back to the
// same observations.
TEST_F(SampleText, PanelOffsetsReadBack) {
  workfile& page = makePage("a 1990 2000 2");
  WFIrregular* ids = page.structure().irregular();
  ASSERT_NE(ids, nullptr);
  ASSERT_TRUE(ids->regularSections());
  struct Case {
    const char* text;
    bool followsCalendar;
    const char* normalised;
    Runs runs;
  };
  // In "1985+7" five of the seven steps are used up in reaching 1990, leaving "1990+2", which is
  // 1992. "1980+3" ends at 1983, before the page, so it becomes plain 1990 with no offset.
  // "2005-6" loses five steps in coming back to 2000 and leaves "2000-1".
  const Case cases[] = {
      {"1985+7 1998", true, "1992 1998", {{2, 8}, {13, 19}}},
      {"1985+7 1998", false, "1990+2 1998", {{2, 8}, {13, 19}}},
      {"1980+3 1998", true, "1990 1998", {{0, 8}, {11, 19}}},
      {"1980+3 1998", false, "1990 1998", {{0, 8}, {11, 19}}},
      {"1992 2005-6", false, "1992 2000-1", {{2, 9}, {13, 20}}},
      {"1992+1 1998", false, "1992+1 1998", {{3, 8}, {14, 19}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.followsCalendar ? " following the calendar" : " by observations"));
    // The flag is set before the text is read because it decides how offsets are counted and
    // written.
    ids->setRegularSections(c.followsCalendar);
    sample s(&page, -1, nullptr);
    s.setFromText(vstring(c.text), 0, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(runsOf(s), c.runs);
    EXPECT_EQ(str(s.text(true)), c.normalised);
    // A second sample reads the normalised text under the same flag, so a wrong leftover offset
    // would show up as different runs.
    sample again(&page, -1, nullptr);
    again.setFromText(s.text(true), 0, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(runsOf(again), c.runs) << "the normalised text reads back";
  }
  ids->setRegularSections(true);
}

// An annual page of five observations dated by an identifier series: 1990,
// 1992, 1995, 1996 and 2001 (day numbers of 1 July from Python's
// date.toordinal() - 1, 1 January for 1990), structured as PAGESTRUCT does.
TEST_F(SampleText, IrregularDatedPage) {
  testing::TestPage page{"u 5"};
  series* dates = series::constructNamed(vstring("DATEID"), true, true, serieskind::kNumeric);
  ASSERT_NE(dates, nullptr);
  const double days[] = {726467, 727379, 728474, 728840, 730666};
  for (int32_t i = 0; i < 5; ++i) dates->elements()[i] = days[i];
  ASSERT_TRUE(structurePageByIds(*page, "", "DATEID", false)) << currentThreadErrorCode();
  ASSERT_TRUE(page->structure().isDatedById());
  // The frequency is found from the dates themselves; the page was created undated.
  ASSERT_EQ(page->range().periodsPerYear(), 1) << "annual";

  sample s(&*page, -1, nullptr);
  struct Case {
    const char* text;
    int32_t obs;
  };
  // A bound between two observed dates moves forward to the next one: 1993 gives observation 2,
  // dated 1995, and 2000 gives 4, dated 2001. A date after the last gives 5, one past the end,
  // without an error, so a caller must not use the result as an index unchecked.
  const Case bounds[] = {{"1990", 0}, {"1993", 2}, {"1996", 3}, {"2000", 4}, {"2002", 5}};
  for (const Case& c : bounds) {
    SCOPED_TRACE(c.text);
    vstring text(c.text);
    EXPECT_EQ(s.parseBoundKeyword(text, false), c.obs);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }

  // Offsets count observations, not years: "1995-2" is 2 - 2 = 0, dated 1990, and "1996+1" is 4,
  // dated 2001. As an end, a date falls back to the last observation not after it, so "1993 1994"
  // would run from 2 to 1.
  const std::vector<Row> rows = {
      {"1991 1996", 0, {{1, 3}}, "1991 1996", "1992 1996", 0, nullptr},
      {"@FIRST+1 1996", 0, {{1, 3}}, "@FIRST+1 1996", "1992 1996", 0, nullptr},
      {"1995-2 1996+1", 0, {{0, 4}}, "1995-2 1996+1", "1990 2001", 0, nullptr},
      // Nothing was observed in 1993-1994: the end falls before the start.
      {"1993 1994", 0, {}, "1993", nullptr, kSampleTextError, "Range Error"},
  };
  runTable(*page, rows);

  sample empty(&*page, 0, nullptr);
  vstring any("1995");
  EXPECT_EQ(empty.parseBoundKeyword(any, false), 0) << "an empty frame";
}

TEST_F(SampleText, PairCapacity) {
  // The 101st pair names observation 201, so the page must be longer than that for the capacity,
  // not the range, to cause the failure.
  workfile& page = makePage("u 300");
  // Writes "1 1 3 3 5 5 " and so on: single observations with one left out between them, so that
  // no two pairs merge.
  const auto pairs = [](int32_t n) {
    std::string text;
    for (int32_t i = 0; i < n; ++i) text += std::to_string(2 * i + 1) + " " + std::to_string(2 * i + 1) + " ";
    return text;
  };
  sample s(&page, -1, nullptr);
  s.setFromText(vstring(pairs(100).c_str()), 0, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // One hundred pairs are the most a text may hold. They select observations 0, 2, up to 198, with
  // 99 gaps between them.
  EXPECT_EQ(s.includedCount(), 100);
  EXPECT_EQ(s.gapCount(), 99);
  EXPECT_EQ(s.last(), 198);

  s.setFromText(vstring("10 20"), 0, false);
  // The last argument asks for the earlier sample back on failure; the same text with false,
  // further down, leaves nothing selected.
  s.setFromText(vstring(pairs(101).c_str()), 0, true);
  EXPECT_EQ(currentThreadErrorCode(), kSampleTextError);
  EXPECT_THAT(str(formatThreadErrorMessage(false)), ::testing::HasSubstr("Illegal sample specification"));
  threadErrorClear();
  EXPECT_EQ(runsOf(s), (Runs{{9, 19}})) << "restored";
  EXPECT_EQ(str(s.text()), "10 20");

  s.setFromText(vstring(pairs(101).c_str()), 0, false);
  threadErrorClear();
  EXPECT_EQ(s.includedCount(), 0);
  EXPECT_EQ(s.gapCount(), 0);
}

TEST_F(SampleText, RestoreOnFailure) {
  workfile& page = makePage("a 1950 2000");
  sample s(&page, -1, nullptr);
  s.setFromText(vstring("1960 1970"), 0, true);
  s.setFromText(vstring("1995 1990"), 0, true);
  EXPECT_EQ(currentThreadErrorCode(), kSampleTextError);
  threadErrorClear();
  EXPECT_EQ(runsOf(s), (Runs{{10, 20}}));
  EXPECT_EQ(str(s.text()), "1960 1970");

  // A previous text that no longer reads gives every observation, the
  // previous text kept.
  s.setText(vstring("3000 3001"));
  s.setFromText(vstring("1995 1990"), 0, true);
  EXPECT_EQ(currentThreadErrorCode(), kSampleTextError);
  threadErrorClear();
  // The runs for 1960 to 1970 do not come back, because restoring reads the previous text again
  // and keeps no copy of the selection.
  EXPECT_EQ(runsOf(s), (Runs{{0, 50}}));
  EXPECT_EQ(str(s.text()), "3000 3001");
}

TEST_F(SampleText, EmptySelectionWarns) {
  testing::ScopedScriptedUi ui;
  workfile& page = makePage("a 1950 2000");
  addSeries("X", std::vector<double>(51, -1.0));
  sample s(&page, -1, nullptr);
  s.setFromText(vstring("1960 1970 IF X>0"), 1, false);
  // Dates that are valid but a condition that holds nowhere give an empty sample and a warning,
  // whereas a pair of dates that selects nothing is an error.
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(s.includedCount(), 0);
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].style, "MSG_EXCLAMATION");
  EXPECT_EQ(ui->shownMessages()[0].text, "WARNING: Sample contains no observations.");
}

TEST_F(SampleText, ConditionsAndNamedSamples) {
  workfile& page = makePage("a 1950 2000");
  // Indexes are the year less 1950. X and Y fail in different years, so the runs show which
  // condition was applied.
  std::vector<double> x(51, 1.0), y(51, 1.0);
  x[41] = 0.0;  // 1991
  x[42] = NA;   // 1992
  y[43] = -1;   // 1993
  addSeries("X", x);
  addSeries("Y", y);

  sample plain(&page, -1, nullptr);
  plain.setFromText(vstring("1990 1995 if x"), 0, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(runsOf(plain), (Runs{{40, 40}, {43, 45}})) << "0 and NA exclude";
  EXPECT_EQ(str(plain.text()), "1990 1995 IF X");

  // 1/X divides by zero at 1991, an evaluation error there; the walk goes on.
  plain.setFromText(vstring("1990 1995 if 1/x"), 0, false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // 1992 is left out as well, since X is NA there.
  EXPECT_EQ(runsOf(plain), (Runs{{40, 40}, {43, 45}}));

  plain.setFromText(vstring("IF Y>0"), 0, false);
  EXPECT_EQ(runsOf(plain), (Runs{{0, 42}, {44, 50}}));
  // A text with only a condition gets @ALL as its dates.
  EXPECT_EQ(str(plain.text()), "@ALL IF Y>0");
  EXPECT_EQ(str(plain.text(true)), "1950 2000 IF Y>0");

  auto* s1 = new sample(&page, -1, nullptr);
  ASSERT_TRUE(s1->assignName(vstring("S1"), true, true));
  s1->setFromText(vstring("1990 2000 IF X>0"), 0, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);

  sample s(&page, -1, nullptr);
  // The name is replaced by the dates and condition of S1, and the new condition is added with
  // AND. Each side gets brackets so that an OR inside one could not bind across the join. X
  // removes 1991 and 1992, Y removes 1993.
  s.setFromText(vstring("s1 if y>0"), 0, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(str(s.text()), "1990 2000 IF (X>0) AND (Y>0)");
  EXPECT_EQ(runsOf(s), (Runs{{40, 40}, {44, 50}}));

  s.setFromText(vstring("S1"), 0, false);
  EXPECT_EQ(str(s.text()), "1990 2000 IF X>0");
  EXPECT_EQ(runsOf(s), (Runs{{40, 40}, {43, 50}}));

  // A sample whose text names itself is refused, not followed for ever.
  auto* loop = new sample(&page, -1, nullptr);
  ASSERT_TRUE(loop->assignName(vstring("LOOP"), true, true));
  // setText stores the text without reading it, which is how a sample can be made to name itself
  // here.
  loop->setText(vstring("LOOP IF X>0"));
  s.setFromText(vstring("LOOP"), 0, false);
  EXPECT_EQ(currentThreadErrorCode(), kSampleTextError);
  threadErrorClear();
  // Restoring was not asked for, yet the earlier text stands: the loop is found before the sample
  // is changed.
  EXPECT_EQ(str(s.text()), "1990 2000 IF X>0");

  // A condition that does not compile leaves the sample as it was.
  s.setFromText(vstring("S1 IF Y>>"), 0, false);
  EXPECT_EQ(currentThreadErrorCode(), kSampleTextError);
  threadErrorClear();
  EXPECT_EQ(str(s.text()), "1990 2000 IF X>0");
  EXPECT_EQ(runsOf(s), (Runs{{40, 40}, {43, 50}}));
}

TEST_F(SampleText, ConditionsNeedTheExpressionService) {
  // Start-up installs the compiler's expressions; without them a condition
  // is an internal error, never a condition silently dropped.
  workfile& page = makePage("a 1950 2000");
  addSeries("X", std::vector<double>(51, 1.0));
  sample s(&page, -1, nullptr);
  // The factory is shared by the whole process, so it must be put back before the test ends. The
  // checks up to that point are EXPECT, since a failing ASSERT would return early and leave later
  // tests without it.
  const CompiledExpressionFactory previous = installCompiledExpressionFactory(nullptr);
  s.setFromText(vstring("1990 1995 if x"), 0, false);
  EXPECT_EQ(currentThreadErrorCode(), kSampleTextError);
  EXPECT_THAT(str(formatThreadErrorMessage(false)), ::testing::HasSubstr("Internal Error"));
  threadErrorClear();
  EXPECT_EQ(makeCompiledExpression(), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();

  (void)installCompiledExpressionFactory(previous);
  s.setFromText(vstring("1990 1995 if x"), 0, false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(runsOf(s), (Runs{{40, 45}}));
}

TEST_F(SampleText, LiveConditions) {
  workfile& page = makePage("a 1950 2000");
  std::vector<double> x(51, 1.0);
  x[45] = -1.0;
  addSeries("X", x);
  auto* s = new sample(&page, -1, nullptr);
  ASSERT_TRUE(s->assignName(vstring("LIVE"), true, true));
  s->setFromTextLive(vstring("1990 2000 if x>0"), 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(s->hasLiveCondition());
  EXPECT_EQ(str(s->text()), "1990 2000 IF X>0");
  EXPECT_EQ(runsOf(*s), (Runs{{40, 44}, {46, 50}}));
  // A live condition registers what it depends on; this is how changes to X reach the sample.
  EXPECT_NE(s->dependencySpecification(), nullptr);

  // Unlike a fixed condition that does not compile, a live one keeps the faulty text and selects
  // nothing.
  s->setFromTextLive(vstring("1990 2000 IF X>>0"), 0);
  EXPECT_EQ(currentThreadErrorCode(), kSampleTextError);
  threadErrorClear();
  EXPECT_EQ(str(s->text()), "1990 2000 IF X>>0");
  EXPECT_EQ(s->includedCount(), 0);
}

TEST_F(SampleText, LiveConditionFollowsSingleEditsUntilFixed) {
  workfile& page = makePage("a 1950 2000");
  std::vector<double> values(51, 1.0);
  values[45] = -1.0;
  series* x = addSeries("X", values);
  auto* s = new sample(&page, -1, nullptr);
  ASSERT_TRUE(s->assignName(vstring("LIVE"), true, true));
  s->setFromTextLive(vstring("1990 2000 if x>0"), 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(runsOf(*s), (Runs{{40, 44}, {46, 50}}));
  // Writing an element tells nobody. The sample changes only through the notification, which names
  // one observation, so just that one is evaluated again.
  auto edit = [&](int32_t obs, double value) {
    x->elements()[obs] = value;
    x->touch();
    x->notifyDependentsOfObservation(obs, kUpdateValuesChanged);
  };
  edit(45, 2.0);
  EXPECT_EQ(runsOf(*s), (Runs{{40, 50}})) << "an observation comes back";
  edit(10, -1.0);
  EXPECT_EQ(runsOf(*s), (Runs{{40, 50}})) << "outside the date ranges nothing is selected";
  edit(48, NA);
  EXPECT_EQ(runsOf(*s), (Runs{{40, 47}, {49, 50}})) << "NA deselects";

  // A formula naming the sample follows it edit by edit as well.
  series* z = addSeries("Z", std::vector<double>(51, 0.0));
  // In a formula a sample is 1 where it selects and 0 elsewhere, so Z is 2 or 0. Observation 48
  // was just deselected by NA and gives 0.
  z->setFormulaText(vstring("LIVE * 2"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(z->dependencySpecification()->sources().contains(s));
  EXPECT_EQ(z->elements()[48], 0.0);
  // The change passes from X to the sample and from there to Z, which does not name X itself.
  edit(48, 5.0);
  EXPECT_EQ(z->elements()[48], 2.0) << "the sample's single change reaches the formula";
  edit(48, NA);
  EXPECT_EQ(z->elements()[48], 0.0);
  z->setFormulaText(vstring("@clear"));

  s->setLiveCondition(false);
  EXPECT_FALSE(s->hasLiveCondition());
  edit(48, 3.0);
  EXPECT_EQ(runsOf(*s), (Runs{{40, 47}, {49, 50}})) << "a fixed condition stays";
  // Fixing the condition removes the sample from the dependents of X, so the edit of 48 could not
  // reach it.
  EXPECT_EQ(x->dependantCount(), 0);

  s->setLiveCondition(true);
  // Observation 48, set to 3 while the condition was fixed, is picked up here.
  EXPECT_EQ(runsOf(*s), (Runs{{40, 50}})) << "live again: recomputed at once";
  edit(41, 0.0);
  EXPECT_EQ(runsOf(*s), (Runs{{40, 40}, {42, 50}}));
  // Whole changes recompute every observation of the ranges.
  for (int32_t i = 0; i < 51; ++i) x->elements()[i] = i % 2 == 0 ? 1.0 : 0.0;
  x->notifyDependents(kUpdateValuesChanged, true);
  // The even observations from 40 to 50 pass, which makes six.
  EXPECT_EQ(s->includedCount(), 6);
  EXPECT_EQ(s->firstObservation(), 40);
  EXPECT_EQ(s->lastObservation(), 50);
}

TEST_F(SampleText, DisplayForms) {
  workfile& page = makePage("q 1990 1995");
  sample s(&page, -1, nullptr);
  struct Case {
    const char* text;
    bool letters;
    bool lowerCase;
    const char* display;
  };
  // Periods take a letter or a colon according to the setting, whichever way they were typed.
  // Quoted parts keep their characters and case, and a bare year gains no period. The texts are
  // passed in directly, so the sample's own text plays no part.
  const Case cases[] = {
      {"1990.1 1995.4", true, false, "1990Q1 1995Q4"},
      {"1990.1 1995.4", false, false, "1990:1 1995:4"},
      {"1990Q1 1995q4", false, false, "1990:1 1995:4"},
      {"\"1990.1\" 1995.4", false, false, "\"1990.1\" 1995:4"},
      {"1990.1+1 1995.4", false, false, "1990:1+1 1995:4"},
      {"1990 2000 if x>0 and n=\"AbC\"", true, false, "1990 2000 IF X>0 AND N=\"AbC\""},
      {"1990 2000 IF X>0 AND N=\"AbC\"", true, true, "1990 2000 if x>0 and n=\"AbC\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    globalSettings().frequencyLetterDates = c.letters ? 1 : 0;
    EXPECT_EQ(str(s.describeForOutput(c.lowerCase, vstring(c.text), true)), c.display);
  }
}

TEST_F(SampleText, BoundKeywordsAndBoundTexts) {
  workfile& page = makePage("a 1950 2000");
  sample s(&page, -1, nullptr);
  struct Case {
    const char* text;
    int32_t obs;
    const char* rewritten;
  };
  const Case cases[] = {
      {"@LAST-2", 48, "1998"},
      {"@FIRST+1*2", 2, "1952"},
      {"@FIRSTALL+2", 2, "1952"},
      {"1960", 10, "1960"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // parseBoundKeyword replaces its argument with the date it found, so each case needs a string
    // of its own.
    vstring text(c.text);
    EXPECT_EQ(s.parseBoundKeyword(text, false), c.obs);
    EXPECT_EQ(str(text), c.rewritten);
  }
  EXPECT_EQ(str(s.boundToDateText(vstring("@FIRST+2"), true)), "1952");
  EXPECT_EQ(str(s.boundToDateText(vstring("1995+2Y"), false)), "1997");
  EXPECT_EQ(str(s.boundToDateText(vstring("1995"), false)), "1995");
  // A bound that cannot be read comes back unchanged and raises no error, as the check below
  // confirms.
  EXPECT_EQ(str(s.boundToDateText(vstring("@BAD"), false)), "@BAD");
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(SampleText, NormaliseTypedTexts) {
  workfile& page = makePage("a 1950 2000");
  // Outer spaces are dropped and letters outside quotes change case; the quoted part stays as
  // typed.
  EXPECT_EQ(str(normaliseSampleText(vstring("  1990 2000 if x>\"a b\" "))), "1990 2000 IF X>\"a b\"");
  globalSettings().lowerCaseNames = 1;
  EXPECT_EQ(str(normaliseSampleText(vstring("1990 2000 IF X>\"A\""))), "1990 2000 if x>\"A\"");
  EXPECT_EQ(str(normaliseSampleText(vstring(""))), "1950 2000") << "a new page's own sample";
  // The page's own sample, set as SMPL sets it.
  auto* current = dynamic_cast<sample*>(page.currentSample());
  ASSERT_NE(current, nullptr);
  current->setFromTypedText(vstring("1960 1970"), 0, true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(str(normaliseSampleText(vstring(""))), "1960 1970");
  // The flag is cleared first, so that only the second change can have set it.
  page.setListWindowRefresh(false);
  current->setFromTypedText(vstring("1970 1980"), 0, true);
  EXPECT_TRUE(page.listWindowNeedsRepaint()) << "the page's current sample changed";
}

TEST_F(SampleText, DayMonthOrderRewriting) {
  workfile& page = makePage("d5 2001 2001");
  globalSettings().dayFirstDates = 0;
  sample s(&page, -1, nullptr);
  s.setFromText(vstring("03/04/2001 03/09/2001"), 0, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(runsOf(s), (Runs{{45, 49}})) << "month first: 4 March (a Sunday) to 9 March";

  // From here the stored "03/04/2001" would be read as 3 April, so the text has to be rewritten
  // before it is read again.
  globalSettings().dayFirstDates = 1;
  struct Case {
    const char* before;
    const char* after;
  };
  // The first two fields change places, inside quotes too, and offsets and conditions stay. Dates
  // that start with the year do not depend on the setting and are left alone.
  const Case cases[] = {
      {"03/04/2001 03/09/2001", "04/03/2001 09/03/2001"},
      {"\"03/04/2001\"+1 03/09/2001 IF X>0", "\"04/03/2001\"+1 09/03/2001 IF X>0"},
      {"2001/03/04 2001/03/09", "2001/03/04 2001/03/09"},
      {"@ALL IF X>0", "@ALL IF X>0"},
      {"@FIRST 03/09/2001", "@FIRST 09/03/2001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(str(s.convertDateOrderText(vstring(c.before))), c.after);
  }
  // Rewrites the sample's own stored text; reading it again must then select the same days.
  s.convertDateOrder();
  EXPECT_EQ(str(s.text()), "04/03/2001 09/03/2001");
  s.setFromText(s.text(), 0, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(runsOf(s), (Runs{{45, 49}})) << "day first: still 4 March to 9 March";
}

}  // namespace
}  // namespace tamrix
