// Finding the structure of a source page among its series, and the default
// identifier texts of each import method, on pages built as a program
// builds them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/merge/default_id_specs.h"
#include "import/merge/structure_detection.h"
#include "import/tests/import_page_fixture.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "workfile/structure/structure_by_ids.h"

namespace tamrix {
namespace {

using testing::ymd;

class StructureDetection : public testing::ImportPageFixture {
 protected:
  static std::vector<double> monthStarts(int32_t year, int32_t count) {
    std::vector<double> out;
    // The year goes up after twelve steps: i = 13 from 2001 gives 1 February 2002.
    for (int32_t i = 0; i < count; ++i) out.push_back(ymd(year + i / 12, 1 + i % 12, 1));
    return out;
  }
};

TEST_F(StructureDetection, SeriesThatCanIdentifyObservations) {
  // Makes the page the active one. The series below are created there, so it has to come first.
  sourcePage(4);
  struct Case {
    const char* what;
    series* s;
    bool expected;
  };
  // A missing value or a fraction rules out plain numbers but not a series of dates. Texts pass
  // when they are short like names, and one long text is enough to refuse the series.
  const Case cases[] = {
      {"whole numbers", numeric("CODE", {1, 2, 3, 40}), true},
      {"a fraction", numeric("PRICE", {1, 2.5, 3, 4}), false},
      {"a missing value", numeric("GAPPY", {1, NA, 3, 4}), false},
      {"dates, fractions included", dates("WHEN", {ymd(2001, 1, 1) + 0.5, ymd(2001, 1, 2), NA, 3}), true},
      {"short names", alpha("NAME", {"France", "Germany", "New Zealand", "Peru"}), true},
      {"free text", alpha("NOTE", {"one two three four five six", "a", "b", "c"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(looksLikeIdSeries(*c.s, {}), c.expected);
  }
  // Only the selected observations count.
  const std::vector<int32_t> firstTwo{0, 2};
  // Index 2 is GAPPY in the table above, so the order of the cases matters here. Observations 0
  // and 2 hold 1 and 3, and the missing value between them is not looked at.
  EXPECT_TRUE(looksLikeIdSeries(*cases[2].s, firstTwo));
}

TEST_F(StructureDetection, FindsDatesAndIdentifiersOfUndatedSources) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything. The helpers they
    // call must work without a fixture object, which is why monthStarts is static.
    std::vector<series*> (*build)();
    const char* text;
    int32_t unit;  // dateunit of the calendar, kNone when none
  };
  const Case cases[] = {
      {"a series displayed as dates",
       [] {
         sourcePage(12);
         return std::vector<series*>{numeric("X", std::vector<double>(12, 1.0)),
                                     dates("WHEN", monthStarts(2001, 12))};
       },
       "@date(when)", dateunit::kMonth},
      {"day numbers that are not displayed as dates",
       [] {
         // DAYNO is made as plain numbers. Ten values in a row that are plausible days are enough
         // to take it for a daily date.
         sourcePage(10);
         std::vector<double> days;
         for (int32_t i = 0; i < 10; ++i) days.push_back(ymd(1999, 3, 1) + i);
         return std::vector<series*>{numeric("DAYNO", days), numeric("X", std::vector<double>(10, 2.0))};
       },
       "@date(dayno)", dateunit::kDay},
      {"year and month parts",
       [] {
         // Neither series is a date alone. Together they give 24 different months, January 2001 to
         // December 2002, so both parts go into one date item.
         sourcePage(24);
         std::vector<double> year, month;
         for (int32_t i = 0; i < 24; ++i) {
           year.push_back(2001 + i / 12);
           month.push_back(1 + i % 12);
         }
         return std::vector<series*>{numeric("YEAR", year), numeric("MONTH", month)};
       },
       "@date(year,month)", dateunit::kMonth},
      {"a country and a year as texts",
       [] {
         // The years repeat for each country, so a year alone does not tell the rows apart. The
         // country comes first in the text, followed by the date item, and years held as text are
         // accepted.
         sourcePage(6);
         return std::vector<series*>{alpha("COUNTRY", {"ITA", "ITA", "ITA", "USA", "USA", "USA"}),
                                     alpha("YEAR", {"1990", "1991", "1992", "1990", "1991", "1992"}),
                                     numeric("GDP", {1, 2, 3, 4, 5, 6})};
       },
       "country @date(year)", dateunit::kYear},
      {"names alone",
       [] {
         // The ages have fractions and cannot be identifiers, which leaves the names, and with no
         // dates there is no calendar.
         sourcePage(3);
         return std::vector<series*>{alpha("NAME", {"Ann", "Bob", "Cy"}), numeric("AGE", {30.5, 41.5, 27.5})};
       },
       "name", dateunit::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Build first: it creates the page that activePage() returns on the next line.
    const std::vector<series*> list = c.build();
    workfile& source = *activePage();
    std::string text;
    FrequencyCalendar calendar;
    EXPECT_TRUE(detectIdSpec(text, calendar, source, list, {}, false));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(calendar.baseUnit(), c.unit);
    EXPECT_FALSE(threadErrorPending());
    // Looks for DATEID after the detection, so a series made only for the search must not stay on
    // the user's page.
    EXPECT_EQ(source.findObject(vstring("DATEID"), 0, false), nullptr) << "temporary dates are deleted";
  }
}

TEST_F(StructureDetection, DatesOnlyAndNothingToFind) {
  workfile& source = sourcePage(4);
  // NAME would do as an identifier but is passed over, as only dates are asked for. All four dates
  // are a 1 January of following years, which gives the yearly calendar.
  std::vector<series*> list{alpha("NAME", {"Ann", "Bob", "Cy", "Di"}), dates("BORN", {ymd(1990, 1, 1), ymd(1991, 1, 1), ymd(1992, 1, 1), ymd(1993, 1, 1)})};
  std::string text;
  FrequencyCalendar calendar;
  ASSERT_TRUE(detectDateIdSpec(text, calendar, source, list, {}));
  EXPECT_EQ(text, "born") << "the plain name, without the date item";
  EXPECT_EQ(calendar.baseUnit(), dateunit::kYear);

  std::vector<series*> measures{numeric("P", {1.5, 2.5, 1.5, 0.5}), numeric("Q", {3.25, 1, 2, 2})};
  // The text and calendar still hold the result of the search above. A search that finds nothing
  // must empty both.
  EXPECT_FALSE(detectIdSpec(text, calendar, source, measures, {}, false));
  EXPECT_EQ(text, "");
  EXPECT_EQ(calendar.baseUnit(), dateunit::kNone);
  std::vector<series*> names{alpha("WHO", {"Ann", "Bob", "Cy", "Di"})};
  // The same kind of names is enough for detectIdSpec, but a search for dates only finds nothing
  // in them.
  EXPECT_FALSE(detectDateIdSpec(text, calendar, source, names, {}));
}

TEST_F(StructureDetection, StructuredPageGivesItsOwnStructure) {
  workfile& dated = page("m 2001m01 2001m12");
  std::vector<series*> list{numeric("X", std::vector<double>(12, 1.0))};
  std::string text;
  FrequencyCalendar calendar;
  // The answer comes from the page. The constant series in the list could not have given a date.
  ASSERT_TRUE(detectIdSpec(text, calendar, dated, list, {}, false));
  EXPECT_EQ(text, "@date");
  EXPECT_EQ(calendar.baseUnit(), dateunit::kMonth);
}

// The default texts of each method between a destination and a source page.
class DefaultIdSpecs : public StructureDetection {
 protected:
  // A page indexed by a country and a year date identifier.
  static workfile& panelPage() {
    // Two countries by two years. COUNTRY and YEAR must exist on the page before the request names
    // them.
    workfile& p = sourcePage(4);
    (void)alpha("COUNTRY", {"ITA", "ITA", "USA", "USA"});
    (void)dates("YEAR", {ymd(1990, 1, 1), ymd(1991, 1, 1), ymd(1990, 1, 1), ymd(1991, 1, 1)});
    IdStructureRequest request;
    request.ids = "COUNTRY";
    request.dates = "YEAR";
    // A failure is recorded with its error code, but the page is still returned, so the test using
    // it will fail later as well.
    EXPECT_TRUE(structurePageByIdentifiers(p, request)) << currentThreadErrorCode();
    return p;
  }
};

TEST_F(DefaultIdSpecs, DatedDestinationAndDatedSourceMatchByDate) {
  // The destination is made first and the source second, so that the source is the active page
  // when the series are created.
  workfile& dest = page("m 2001m01 2001m12");
  workfile& source = page("q 2001q1 2001q4");
  std::vector<series*> list{numeric("X", {1, 2, 3, 4}), numeric("Y", {1, 2, 3, 4})};
  // Filled beforehand to show that method 0 writes over it.
  std::string destId = "typed by the user", id;
  FrequencyCalendar calendar;
  ASSERT_TRUE(defaultIdSpecs(destId, id, calendar, 0, &dest, source, list));
  EXPECT_EQ(destId, "@date") << "dated read always rewrites the destination text";
  EXPECT_EQ(id, "@date");
  EXPECT_EQ(calendar.baseUnit(), dateunit::kQuarter) << "the source's calendar";

  // Emptied so that the texts checked for method 1 cannot be left over from method 0.
  destId.clear();
  id.clear();
  calendar.clear();
  ASSERT_TRUE(defaultIdSpecs(destId, id, calendar, 1, &dest, source, list));
  EXPECT_EQ(destId, "@date");
  EXPECT_EQ(id, "@date");
}

TEST_F(DefaultIdSpecs, SourceDateIdentifierIsNamed) {
  workfile& dest = page("a 1990 1991");
  workfile& source = panelPage();
  std::vector<series*> list{numeric("GDP", {1, 2, 3, 4})};
  std::string destId, id;
  FrequencyCalendar calendar;
  // The source has a date identifier of its own, so its side names that series. The yearly
  // destination has no countries to match, and COUNTRY stays out of both texts.
  ASSERT_TRUE(defaultMatchedIdSpecs(destId, id, calendar, &dest, source, list));
  EXPECT_EQ(destId, "@date");
  EXPECT_EQ(id, "@date(year)");
}

TEST_F(DefaultIdSpecs, PanelDestinationTakesTheIdentifiersTheSourceHas) {
  workfile& dest = panelPage();
  workfile& source = sourcePage(4);
  // The source is not structured, but its list has series with the names of the destination's
  // identifiers. YEAR is a plain number there and still becomes the date item on both sides.
  std::vector<series*> list{alpha("COUNTRY", {"ITA", "ITA", "USA", "USA"}),
                            numeric("YEAR", {1990, 1991, 1990, 1991}), numeric("GDP", {1, 2, 3, 4})};
  std::string destId, id;
  FrequencyCalendar calendar;
  ASSERT_TRUE(defaultMatchedIdSpecs(destId, id, calendar, &dest, source, list));
  EXPECT_EQ(destId, "country @date(year)");
  EXPECT_EQ(id, "country @date(year)");
}

TEST_F(DefaultIdSpecs, MethodsThatCannotDeriveTexts) {
  workfile& undatedDest = sourcePage(5);
  workfile& source = sourcePage(5);
  // Both series begin with a fraction, so neither can serve as an identifier.
  std::vector<series*> list{numeric("X", {1.5, 2, 3, 4, 5}), numeric("Y", {1.5, 2, 3, 4, 5})};
  std::string destId, id = "code";
  FrequencyCalendar calendar;
  // The call fails, yet it changes destId: the text already in id is copied to the empty
  // destination side.
  EXPECT_FALSE(defaultMatchedIdSpecs(destId, id, calendar, &undatedDest, source, list));
  EXPECT_EQ(destId, "code") << "the source text stands for both sides";
  // Both are emptied so that the next calls have no given text to fall back on.
  destId.clear();
  id.clear();
  EXPECT_FALSE(defaultIdSpecs(destId, id, calendar, 0, &undatedDest, source, list))
      << "no dates on an undated destination";
  EXPECT_FALSE(defaultIdSpecs(destId, id, calendar, 1, &undatedDest, source, list));
  // A missing destination page is answered with false, like one that has no structure.
  EXPECT_FALSE(defaultIdSpecs(destId, id, calendar, 1, nullptr, source, list));
  destId = "a";
  id = "b";
  // Methods 2 and 3 succeed even with this undated destination, since they need no identifiers.
  EXPECT_TRUE(defaultIdSpecs(destId, id, calendar, 2, &undatedDest, source, list));
  EXPECT_TRUE(defaultIdSpecs(destId, id, calendar, 3, &undatedDest, source, list));
  EXPECT_EQ(destId + id, "ab") << "positional methods change nothing";
}

}  // namespace
}  // namespace tamrix
