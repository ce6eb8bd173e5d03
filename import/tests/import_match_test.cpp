// Matching the observations of a source page with those of a destination
// page: the key flags of each import method over real pages, the partial
// periods, and every error of the set-up with its text.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "import/merge/period_groups.h"
#include "import/merge/wf_import_match.h"
#include "import/tests/import_page_fixture.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "workfile/structure/structure_by_ids.h"

namespace tamrix {
namespace {

using testing::ymd;

// Calls WFImportMatch::setUp on a destination and a source page and checks the match it builds.
// Dated and identifier methods merge the keys of both sides into one ordered list, where keyFlags
// has 1 for a key of the destination, 2 for one of the source and 3 for both. Positional methods
// pair rows instead and leave the keys empty. Unset id texts are worked out by setUp and written
// back. The source helpers leave their page active, so a test makes its destination first.
class ImportMatch : public testing::ImportPageFixture {
 protected:
  // An undated source page of `days` days from the date, with the dates in
  // DT (displayed as dates) and the values 1, 2, ... in X.
  static std::vector<series*> dailySource(double first, int32_t days) {
    sourcePage(days);
    std::vector<double> dt, x;
    for (int32_t i = 0; i < days; ++i) {
      // Dates are day numbers, so adding 1 gives the next day.
      dt.push_back(first + i);
      x.push_back(i + 1);
    }
    series* xs = numeric("X", x);
    // DT stands second in the list, here and in datedSource; the frequency table below relies on
    // that when it takes list[1] as the dates.
    return {xs, dates("DT", dt)};
  }
  static std::vector<series*> datedSource(const std::vector<double>& when) {
    sourcePage(static_cast<int32_t>(when.size()));
    return {numeric("X", std::vector<double>(when.size(), 1.0)), dates("DT", when)};
  }
  // A calendar from a frequency text with an optional start date.
  static FrequencyCalendar calendarOf(const char* text) {
    FrequencyCalendar c;
    int32_t consumed = 0;
    // An ASSERT returns without a value and would not compile in a function that returns a
    // calendar, hence EXPECT.
    EXPECT_TRUE(c.parseFrequencyText(text, -1, &consumed, text, 2, false)) << text;
    return c;
  }
  static int32_t groupsOf(const std::vector<uint8_t>& ends) {
    int32_t n = 0;
    // The mask leaves out the partial-period bits. A group has its level bits set at its last
    // observation only, so this counts groups.
    for (const uint8_t f : ends) n += (f & groupflag::kLevelMask) != 0 ? 1 : 0;
    return n;
  }

  WFImportMatch match;
  // Both are in-and-out arguments of setUp. A text found by one call would be taken as the
  // caller's wish by the next, so they are cleared when a test runs several cases.
  std::string destId, id;
  // Stays as constructed, which asks for no particular frequency.
  FrequencyCalendar requested;
};

TEST_F(ImportMatch, DatesOfBothSidesMeetInTheLowerFrequency) {
  struct Case {
    const char* what;
    const char* destSpec;
    std::function<std::vector<series*>()> source;
    std::vector<uint8_t> keyFlags;
    // Observations that fall on a key their own side already has. 90 days on three monthly keys
    // make 87 source joins; 24 months on two annual keys make 22 destination joins.
    int32_t sourceJoins, destJoins;
  };
  const Case cases[] = {
      // January to March 2001 hold 31 + 28 + 31 days: three monthly keys.
      {"daily into monthly", "m 2001m01 2001m03", [] { return dailySource(ymd(2001, 1, 1), 90); }, {3, 3, 3}, 87, 0},
      {"monthly into quarterly", "q 2001q1 2001q2",
       [] {
         std::vector<double> months;
         for (int32_t m = 1; m <= 6; ++m) months.push_back(ymd(2001, m, 1));
         return datedSource(months);
       },
       {3, 3}, 4, 0},
      // The common calendar is annual: twelve destination months per key.
      {"annual into monthly", "m 2001m01 2002m12",
       [] { return datedSource({ymd(2001, 1, 1), ymd(2002, 1, 1)}); }, {3, 3}, 0, 22},
      {"a source past the destination's end", "m 2001m01 2001m02",
       [] { return datedSource({ymd(2001, 2, 1), ymd(2001, 3, 1), ymd(2001, 4, 1)}); }, {1, 3, 2, 2}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    workfile& dest = page(c.destSpec);
    // The source is built only now, after the destination page, because the next line takes
    // whichever page is active as the source.
    const std::vector<series*> list = c.source();
    workfile& source = *activePage();
    destId.clear();
    id.clear();
    ASSERT_TRUE(match.setUp(&dest, "", source, "", importmethod::kDated, destId, id, requested, list))
        << currentThreadErrorCode();
    EXPECT_EQ(destId, "@date");
    EXPECT_EQ(id, "@date(dt)");
    EXPECT_EQ(match.keyFlags, c.keyFlags);
    EXPECT_EQ(match.sourceJoins, c.sourceJoins);
    EXPECT_EQ(match.destJoins, c.destJoins);
    // Each key of the source is one group, so the groups are the observations less the joins: 90 -
    // 87 = 3.
    EXPECT_EQ(groupsOf(match.sourceGroupEnds), static_cast<int32_t>(list[1]->obsCount()) - c.sourceJoins);
  }
}

TEST_F(ImportMatch, DayNumbersServeAsDates) {
  workfile& dest = page("d7 1999-03-01 1999-03-05");
  workfile& source = sourcePage(5);
  std::vector<double> days;
  for (int32_t i = 0; i < 5; ++i) days.push_back(ymd(1999, 3, 1) + i);
  // DAYNO is made as a plain numeric series without a date display. Its values lie within the
  // dates of the daily destination, and it is chosen over X, which holds 1 to 5.
  std::vector<series*> list{numeric("DAYNO", days), numeric("X", {1, 2, 3, 4, 5})};
  ASSERT_TRUE(match.setUp(&dest, "", source, "", importmethod::kDated, destId, id, requested, list))
      << currentThreadErrorCode();
  EXPECT_EQ(id, "@date(dayno)");
  EXPECT_EQ(match.keyFlags, (std::vector<uint8_t>{3, 3, 3, 3, 3})) << "each day matches its own";
}

TEST_F(ImportMatch, PartialPeriodsAtTheSourceEndsAreMarked) {
  workfile& dest = page("m 2001m01 2001m03");
  // 15 January to 10 February: January entered late, February left early.
  const std::vector<series*> list = dailySource(ymd(2001, 1, 15), 27);
  ASSERT_TRUE(match.setUp(&dest, "", *activePage(), "", importmethod::kDated, destId, id, requested, list));
  // March is covered by the destination alone, hence the 1.
  EXPECT_EQ(match.keyFlags, (std::vector<uint8_t>{3, 3, 1}));
  const std::vector<uint8_t>& ends = match.sourceGroupEnds;
  // 15 to 31 January are the 17 rows 0 to 16, and 1 to 10 February the ten rows 17 to 26. The two
  // group ends therefore sit at rows 16 and 26.
  ASSERT_EQ(ends.size(), 27u);
  EXPECT_NE(ends[16] & groupflag::kPartialStart, 0) << "the January group starts mid-period";
  EXPECT_EQ(ends[16] & groupflag::kLevelMask, groupflag::kGroupEnd);
  EXPECT_NE(ends[26] & groupflag::kPartialEnd, 0) << "the February group ends mid-period";
  EXPECT_EQ(ends[26] & groupflag::kLevelMask, groupflag::kLastGroupEnd);
  // Rows inside a group carry no flag at all; the partial marks stand at the group's last row,
  // even the one about its start.
  for (size_t i = 0; i < 26; ++i)
    if (i != 16) {
      EXPECT_EQ(ends[i], 0) << i;
    }
}

TEST_F(ImportMatch, PanelMatchedByCountryAndYear) {
  // The destination begins as an undated page and becomes a panel below, once the COUNTRY and YEAR
  // series it is indexed by exist.
  workfile& dest = sourcePage(4);
  (void)alpha("COUNTRY", {"ITA", "ITA", "USA", "USA"});
  (void)dates("YEAR", {ymd(1990, 1, 1), ymd(1991, 1, 1), ymd(1990, 1, 1), ymd(1991, 1, 1)});
  IdStructureRequest request;
  request.ids = "COUNTRY";
  request.dates = "YEAR";
  ASSERT_TRUE(structurePageByIdentifiers(dest, request)) << currentThreadErrorCode();

  workfile& source = sourcePage(3);
  std::vector<series*> list{alpha("COUNTRY", {"USA", "ITA", "ITA"}),
                            dates("YEAR", {ymd(1991, 1, 1), ymd(1990, 1, 1), ymd(1992, 1, 1)}),
                            numeric("GDP", {5, 1, 3})};
  // The bare "@date" takes the dates from the destination's own structure, while the source has to
  // name its date series.
  destId = "country @date";
  id = "country @date(year)";
  ASSERT_TRUE(match.setUp(&dest, "", source, "", importmethod::kMatched, destId, id, requested, list))
      << currentThreadErrorCode();
  ASSERT_EQ(match.sourceIds.size(), 2u);
  ASSERT_EQ(match.destIds.size(), 2u);
  // Keys in order: ITA 1990 (both), ITA 1991 (destination), ITA 1992
  // (source), USA 1990 (destination), USA 1991 (both).
  EXPECT_EQ(match.keyFlags, (std::vector<uint8_t>{3, 1, 2, 1, 3}));
  // Source rows in key order, not page order: ITA 1990 is row 1, ITA 1992 row 2 and USA 1991 row
  // 0.
  EXPECT_EQ(match.sourceObs, (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(ImportMatch, PositionalMethodsTakeTheSampleOrNothing) {
  workfile& dest = page("m 2001m01 2001m06");
  const std::vector<series*> list = datedSource({ymd(2001, 1, 1), ymd(2001, 2, 1)});
  workfile& source = *activePage();
  ASSERT_TRUE(match.setUp(&dest, "2001m03 2001m04", source, "", importmethod::kSequential, destId, id, requested,
                          list));
  // Positions count from zero within the whole page, so March and April are 2 and 3.
  EXPECT_EQ(match.destObs, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(match.sourceObs, (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(match.keyFlags.empty());
  // The count is that of the page, not of the two-month sample.
  EXPECT_EQ(match.destObsCount, 6);

  // The same match object is set up again without clearing it by hand; the positions of the
  // sequential match must not survive.
  ASSERT_TRUE(match.setUp(&dest, "2001m03 2001m04", source, "", importmethod::kAppend, destId, id, requested,
                          list));
  EXPECT_TRUE(match.destObs.empty()) << "appending ignores the sample";
  EXPECT_TRUE(match.append);

  EXPECT_FALSE(match.setUp(&dest, "2001m03 nonsense", source, "", importmethod::kSequential, destId, id,
                           requested, list));
  EXPECT_TRUE(threadErrorPending()) << "the sample parser's error";
  // A failed set-up resets the match, so the method of the successful append before it is gone.
  EXPECT_EQ(match.method, importmethod::kCleared);
}

// Each error of the set-up as a one-line case: the pages, the texts, the
// method, and the code and message expected.
TEST_F(ImportMatch, ErrorsCarryTheirTexts) {
  struct Case {
    const char* what;
    std::function<bool(WFImportMatch&)> run;
    int32_t code;
    const char* message;
  };
  // Stands in for the calendar in cases that request no frequency. The helper lambda holds it by
  // reference, so it has to outlive the loop over the cases.
  FrequencyCalendar none;
  // The texts are taken by value because setUp writes to its text arguments, which a literal in a
  // case could not take.
  auto setUp = [&none](WFImportMatch& m, workfile* dest, workfile& source, int32_t method, std::string destText,
                       std::string idText, const std::vector<series*>& list,
                       const FrequencyCalendar* calendar = nullptr) {
    return m.setUp(dest, "", source, "", method, destText, idText, calendar != nullptr ? *calendar : none, list);
  };
  const Case cases[] = {
      {"two date items", [&](WFImportMatch& m) {
         // The list is built in a statement of its own: datedSource makes the source page, and
         // activePage() must be read after that.
         const auto l = datedSource({ymd(2001, 1, 1)});
         return setUp(m, nullptr, *activePage(), 4, "", "@date(dt) @date(x)", l);
       }, 1614, "Invalid source id specification: @date(dt) @date(x)."},
      {"an open destination date item", [&](WFImportMatch& m) {
         workfile& d = page("m 2001m01 2001m03");
         const auto l = datedSource({ymd(2001, 1, 1), ymd(2001, 2, 1)});
         // The source text reads well, so the error can only come from the open parenthesis on the
         // destination side.
         return setUp(m, &d, *activePage(), 1, "@date(dt", "x @date(dt)", l);
       }, 1618, "Invalid destination id specification: @date(dt."},
      {"no dates in the source", [&](WFImportMatch& m) {
         workfile& s = sourcePage(3);
         // These are fractions, not whole day numbers like those of DAYNO, and no series here is
         // displayed as dates.
         return setUp(m, nullptr, s, 4, "", "@date", {numeric("X", {1.5, 2.5, 3.5})});
       }, 1613, "Unable to determine date structure of source"},
      {"nothing to match on an undated destination", [&](WFImportMatch& m) {
         workfile& d = sourcePage(3);
         workfile& s = sourcePage(3);
         return setUp(m, &d, s, 1, "", "", {numeric("X", {1.5, 2.5, 3.5})});
       }, 1615, "Unable to match source and destination"},
      {"names as dates", [&](WFImportMatch& m) {
         workfile& s = sourcePage(3);
         return setUp(m, nullptr, s, 5, "", "@date(who)", {alpha("WHO", {"Ann", "Bob", "Cy"})});
       }, 1616, "Unable to determine date format of WHO."},
      {"dates all missing", [&](WFImportMatch& m) {
         // DT is a date series by its display, but without a single date there is nothing to take
         // a frequency from.
         const auto l = datedSource({NA, NA});
         return setUp(m, nullptr, *activePage(), 4, "", "@date(dt)", l);
       }, 1617, "Unable to determine frequency of source"},
      {"an id more in the source", [&](WFImportMatch& m) {
         workfile& d = page("m 2001m01 2001m03");
         const auto l = datedSource({ymd(2001, 1, 1), ymd(2001, 2, 1)});
         // Two identifiers in the source, x and the date, stand against one in the destination.
         return setUp(m, &d, *activePage(), 1, "@date", "x @date(dt)", l);
       }, 1619, "Different number of id series provided for source and destination"},
      {"a missing source id", [&](WFImportMatch& m) {
         workfile& s = sourcePage(3);
         return setUp(m, nullptr, s, 4, "", "code", {numeric("CODE", {1, NA, 3})});
       }, 1620, "NAs found in id series"},
      {"a repeated source id", [&](WFImportMatch& m) {
         workfile& s = sourcePage(3);
         // The value 1 stands in the first and third rows, so the key does not tell the rows
         // apart.
         return setUp(m, nullptr, s, 5, "", "code", {numeric("CODE", {1, 2, 1})});
       }, 1621, "Repeated values found in source id series"},
      {"a frequency without a start", [&](WFImportMatch& m) {
         workfile& s = sourcePage(3);
         FrequencyCalendar monthly;
         // A frequency alone parses. It fails only in the set-up, where the source has no dates
         // that could supply the start.
         EXPECT_TRUE(monthly.parseFrequencyText("M", -1, nullptr, nullptr, 2, false));
         return setUp(m, nullptr, s, 4, "", "", {numeric("X", {1, 2, 3})}, &monthly);
       }, 1636, "Incomplete date specification (no start date provided)"},
      {"observation numbers against dates", [&](WFImportMatch& m) {
         workfile& d = page("m 2001m01 2001m03");
         workfile& s = sourcePage(3);
         FrequencyCalendar undated;
         // The source is numbered from observation 1 without dates, which has no common scale with
         // the months of the destination.
         EXPECT_TRUE(undated.parseFrequencyText("U 1", -1, nullptr, "U 1", 2, false));
         return setUp(m, &d, s, 0, "", "", {numeric("X", {1, 2, 3})}, &undated);
       }, 1640, "Unable to match source and destination date identifiers"},
      {"a text id against a numeric one", [&](WFImportMatch& m) {
         workfile& d = sourcePage(3);
         (void)numeric("CODE", {1, 2, 3});
         // The destination's CODE must exist before this line, since series made afterwards go to
         // the new page.
         workfile& s = sourcePage(3);
         // The texts spell the same digits as the numbers on the other side, yet texts and numbers
         // are not converted into each other.
         return setUp(m, &d, s, 1, "code", "code", {alpha("CODE", {"1", "2", "3"})});
       }, 1642, "Can't match numeric id series with character id series"},
      {"a source id that holds no dates", [&](WFImportMatch& m) {
         workfile& d = page("m 2001m01 2001m03");
         workfile& s = sourcePage(3);
         // "@date" on the destination side asks for dates, so CODE is read as dates and its 1 to 3
         // do not fit the months of 2001.
         return setUp(m, &d, s, 1, "@date", "code", {numeric("CODE", {1, 2, 3})});
       }, 1656, "CODE values could not be matched against destination dates."},
      {"a destination id that holds no dates", [&](WFImportMatch& m) {
         workfile& d = sourcePage(3);
         (void)numeric("CODE", {1, 2, 3});
         const auto l = datedSource({ymd(2001, 1, 1), ymd(2001, 1, 2), ymd(2001, 1, 3)});
         const FrequencyCalendar daily = calendarOf("D7 2001-01-01");
         // The mirror of the case above: the dates are on the source side, and CODE belongs to the
         // destination.
         return setUp(m, &d, *activePage(), 1, "code", "@date(dt)", l, &daily);
       }, 1657, "CODE values could not be matched against source dates."},
      {"destination dates on a page indexed without them", [&](WFImportMatch& m) {
         workfile& d = sourcePage(3);
         (void)numeric("CODE", {7, 8, 9});
         IdStructureRequest request;
         request.ids = "CODE";
         // Indexing by CODE alone gives the page a structure without dates, so the "@date" of the
         // destination text has nothing to refer to.
         EXPECT_TRUE(structurePageByIdentifiers(d, request));
         const auto l = datedSource({ymd(2001, 1, 1), ymd(2001, 1, 2), ymd(2001, 1, 3)});
         const FrequencyCalendar daily = calendarOf("D7 2001-01-01");
         return setUp(m, &d, *activePage(), 1, "@date", "@date(dt)", l, &daily);
       }, 1658, "Destination workfile does not contain date information"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case leaves its error pending, and one carried over could hide a case that reports
    // none.
    threadErrorClear();
    WFImportMatch m;
    EXPECT_FALSE(c.run(m));
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    EXPECT_EQ(std::string(formatThreadErrorMessage(false).view()), c.message);
    EXPECT_EQ(m.method, importmethod::kCleared);
    // No partial result may be left behind: a caller that looks at a failed match finds neither
    // identifiers nor keys.
    EXPECT_TRUE(m.sourceIds.empty() && m.keyFlags.empty());
  }
}

}  // namespace
}  // namespace tamrix
