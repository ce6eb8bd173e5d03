/*
 * Checks how a record header turns into text and back: single fields read by name, comparisons of
 * a field with a typed value, lists of fields written on one line, and whole headers read from or
 * written as name=value pairs. The tests mostly start from one quarterly header and change what
 * they need. Refusals are compared by error code and argument text together. Dates are given as
 * year * 1000 + day of the year, next to a number that carries the frequency and, for hourly data,
 * the time of day.
 */
#include "dbengine/model/header_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dbengine/core/field_names.h"
#include "dbengine/model/header_assignments.h"
#include "dbengine/model/record_header_fields.h"
#include "dbengine/tests/index_test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

using testing::cs;

// Passes true so that names outside the built-in fields are looked up as custom attributes; one
// that the header lacks gives an empty text, not an error. The view is copied into a string before
// the temporary it points into is gone.
std::string fieldText(const record_header& h, const std::string& name, bool iso = false) {
  return std::string(record_header_field_text_by_name(h, cs(name), true, iso).view());
}

using testing::codeAndArgumentOf;

// The parts agree with each other: day 91 of 1990 is 1 April, day 183 of the leap year 1992 is 1
// July, and 1990Q2 to 1992Q3 makes 3 + 4 + 3 = 10 quarters. The type is left at its default, which
// reads as "series".
record_header quarterlyHeader() {
  record_header h;
  h.name = cs("GDP");
  h.frequency = 40;
  h.start = db_date{1990091, 40};
  h.end = db_date{1992183, 40};
  h.observations = 10;
  h.description.text = cs("real output, quarterly");
  h.units.text = cs("bn");
  h.last_update = 0;
  return h;
}

TEST(HeaderText, FieldsReadAsTheirTexts) {
  record_header h = quarterlyHeader();
  // The method going from low to high sits above the lowest byte: 5 * 256 reads as "linear".
  h.low_to_high = 5 * 256;
  // The low bits choose the method and 128 adds the "_na" ending.
  h.high_to_low = 1 | 128;
  h.remarks.text = cs("see [1]");
  h.dependency_type = 4;
  struct Case {
    const char* name;
    bool iso;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"name", false, "GDP"},
      {"type", false, "series"},
      {"last_update", false, ""},  // no stamp
      {"freq", false, "Q"},
      {"start", false, "1990Q2"},
      {"start", true, "1990-04-01T00:00:00"},
      {"end", false, "1992Q3"},
      {"obs", false, "10"},
      {"convert_lohi", false, "linear"},
      {"convert_hilo", false, "average_na"},
      {"label", false, "[Description] real output, quarterly\t[Units] bn\t[Remarks] see [1]"},
      {"idspec", false, ""},
      {"freqex", false, "Q"},
      {"deptype", false, "pagelink"},
      {"release_date", false, ""},  // a custom name the header lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.iso ? " iso" : ""));
    EXPECT_EQ(fieldText(h, c.name, c.iso), c.expected);
  }
  h.dependency_type = 0;
  EXPECT_EQ(fieldText(h, "deptype"), "");
  h.frequency = 87;
  // Days 1 to 5 are Monday to Friday and times are milliseconds of the day. The end is the last
  // millisecond inside the window, so one short of 18:00 prints as 17:59:59.
  h.intraday = intraday_window{1, 5, 9 * 3600000, 18 * 3600000 - 1};
  EXPECT_EQ(fieldText(h, "idspec"), "Mon-Fri,9:00-17:59:59");
  EXPECT_EQ(fieldText(h, "freqex"), "H(Mon-Fri,9:00-17:59:59)");
  h.start = db_date{};
  EXPECT_EQ(fieldText(h, "start"), "");
}

TEST(HeaderText, DependencyTypesAreSetFromTheirWordsInAnyCase) {
  record_header h;
  const std::vector<std::pair<const char*, int32_t>> cases = {
      {"DBLINK", 5}, {"formula", 2}, {"PageLink", 4}, {"link", 0}, {"", 0}};
  for (const auto& [word, type] : cases) {
    // The 9 is none of the expected results, so the 0 for an unknown or empty word is seen to be
    // written and not left over.
    h.dependency_type = 9;
    record_header_set_field_by_name(h, cs("deptype"), false, cs(word));
    EXPECT_EQ(h.dependency_type, type) << word;
  }
}

// Names and plain texts compare without regard to case, while a value in double quotes must agree
// in case as well. Dates compare as periods and counts as numbers. For matching, a name takes a
// wildcard pattern and a description takes words joined by "and" and "not". An unknown operator
// gives false instead of an error.
TEST(HeaderText, ComparisonsFollowEachFieldsKind) {
  const record_header h = quarterlyHeader();
  struct Case {
    const char* field;
    int32_t op;
    const char* value;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"type", headerop::kEqual, "series", true},
      {"type", headerop::kNotEqual, "matrix", true},
      {"name", headerop::kEqual, "gdp", true},
      {"name", headerop::kLess, "gdpx", true},  // a common prefix: the shorter is less
      {"description", headerop::kEqual, "REAL OUTPUT, QUARTERLY", true},
      {"description", headerop::kEqual, "\"REAL OUTPUT, QUARTERLY\"", false},
      {"description", headerop::kEqual, "\"real output, quarterly\"", true},
      {"start", headerop::kGreater, "1990Q1", true},
      {"start", headerop::kEqual, "1990Q2", true},
      {"end", headerop::kLessOrEqual, "1992Q2", false},
      {"obs", headerop::kGreaterOrEqual, "10", true},
      {"freq", headerop::kEqual, "Q", true},
      {"deptype", headerop::kEqual, "", true},
      {"name", headerop::kMatches, "gd*", true},
      {"name", headerop::kMatches, "output", false},
      {"description", headerop::kMatches, "output", true},
      {"description", headerop::kMatches, "real and not annual", true},
      {"units", headerop::kMatches, "mn", false},
      {"name", 9, "GDP", false},  // no such operator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value);
    EXPECT_EQ(record_header_compare_field_by_name(h, cs(c.field), false, c.op, cs(c.value)), c.expected);
  }
}

// Constants of the type field are exact in case, so "Series" is refused where "series" is
// accepted. A malformed date such as a fifth quarter raises the date code 1512 with no argument,
// while the other refusals share code 900.
TEST(HeaderText, FieldsRefuseWhatTheyCannotCompare) {
  const record_header h = quarterlyHeader();
  struct Case {
    const char* field;
    int32_t op;
    const char* value;
    int32_t code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"type", headerop::kEqual, "Series", 900, "bad constant"},
      {"convert_hilo", headerop::kEqual, "mean", 900, "bad constant"},
      {"remarks", headerop::kEqual, "x", 900, "field does not support relational operators"},
      {"label", headerop::kLess, "x", 900, "field does not support relational operators"},
      {"type", headerop::kMatches, "ser*", 900, "field does not support 'matches' operator"},
      {"start", headerop::kMatches, "1990", 900, "field does not support 'matches' operator"},
      {"start", headerop::kEqual, "1990Q5", 1512, ""},
      {"nosuch", headerop::kEqual, "x", 900, "'nosuch' is not a valid field name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const auto [code, message] = codeAndArgumentOf(
        [&] { (void)record_header_compare_field_by_name(h, cs(c.field), false, c.op, cs(c.value)); });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
  }
}

TEST(HeaderText, FieldListsAreNamesSeparatedByCommas) {
  // Passing means not throwing: an empty list is accepted, and so are blanks on either side of a
  // comma.
  check_header_field_list(cs(""), false);
  check_header_field_list(cs("name, type ,obs"), false);
  EXPECT_EQ(codeAndArgumentOf([] { check_header_field_list(cs("name type"), false); }),
            std::make_pair(900, std::string("expected ',' in field list")));
  EXPECT_EQ(codeAndArgumentOf([] { check_header_field_list(cs("name, release"), false); }),
            std::make_pair(900, std::string("'release' is not a valid field name")));
  // With the last argument true, a name that is not a built-in field is taken as a custom
  // attribute, so the list refused just above goes through.
  check_header_field_list(cs("name, release"), true);
}

// A value holding the separator or a quote is wrapped in quotes with its inner quotes doubled: say
// "hi", twice becomes "say ""hi"", twice". An empty field is written as "" between blanks so that
// its place stays visible, or left out together with its separator when skipEmpty is set. An empty
// item in the list keeps its place as nothing between two separators.
TEST(HeaderText, SelectedValuesAreWrittenIntoOneLine) {
  record_header h = quarterlyHeader();
  h.source.text = cs("say \"hi\", twice");
  struct Case {
    const char* list;
    const char* separator;
    bool names;
    bool skipEmpty;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"name, description", ",", false, false, "GDP,\"real output, quarterly\""},
      {"name,source", ",", false, false, "GDP,\"say \"\"hi\"\", twice\""},
      {"name, history, units", " ", false, false, "GDP \"\" bn"},
      {"name, history, units", " ", false, true, "GDP bn"},
      {"name, units", "; ", true, false, "name: GDP; units: bn"},
      {"name,,units", "|", false, false, "GDP||bn"},
      {"", ",", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(format_attribute_values(h, cs(c.list), cs(c.separator), c.names, c.skipEmpty).view(),
              c.expected);
  }
  EXPECT_EQ(record_header_freqex_start_end(h).view(), "Q\t1990Q2\t1992Q3");
}

TEST(HeaderAssignments, TheRangeFollowsFromFrequencyStartEndAndCount) {
  record_header h;
  // The -1 says that no data count is known, so the count comes from the text.
  record_header_from_assignment_text(h, cs("freq=Q, start=1990Q1, obs=10"), cs(","), -1, false);
  EXPECT_EQ(h.type, 44);
  EXPECT_EQ(h.frequency, 40);
  EXPECT_EQ(h.start, (db_date{1990001, 40}));
  EXPECT_EQ(h.end, (db_date{1992092, 40}));  // nine quarters on: 1992-04-01, day 92 of a leap year
  EXPECT_EQ(h.observations, 10);

  record_header_from_assignment_text(h, cs("freq=M, start=1995M11, end=1996M2"), cs(","), -1, false);
  // November, December, January and February make 4. The header still held 10 from the call
  // before, so the count is worked out anew; day 32 in the end date is 1 February.
  EXPECT_EQ(h.observations, 4);
  EXPECT_EQ(h.end, (db_date{1996032, 50}));

  // The text has neither end nor obs, so the 3 passed as the data's count fills in: 1990, 1991 and
  // 1992.
  record_header_from_assignment_text(h, cs("freq=A, start=1990"), cs(","), 3, false);
  EXPECT_EQ(h.observations, 3);
  EXPECT_EQ(h.end, (db_date{1992001, 20}));

  // Hours 9 to 17 of weekdays: eight from Tuesday 10:00, then Wednesday 9:00 and 10:00.
  record_header_from_assignment_text(
      h, cs("freq=\"H(Mon-Fri,9:00-17:00)\", start=2001-01-02 10:00, obs=10"), cs(","), -1, false);
  EXPECT_EQ(h.frequency, 87);
  // The text names 17:00 as the last hour, and the window covers that whole hour, hence the end
  // one millisecond before 18:00. The quotes around the frequency keep its comma from splitting
  // the pair.
  EXPECT_EQ(h.intraday, (intraday_window{1, 5, 9 * 3600000, 18 * 3600000 - 1}));
  // The second number is seconds of the day times 100 plus the frequency: 10:00 is 36000 seconds,
  // and 87 is the hourly code. At midnight only the frequency remains, as in the quarterly dates.
  EXPECT_EQ(h.start, (db_date{2001002, 36000 * 100 + 87}));
  EXPECT_EQ(h.end, (db_date{2001003, 36000 * 100 + 87}));
}

// Fields that determine each other must agree: ten quarters from 1990Q1 end in 1992Q2, so an end
// of 1992Q4 is refused, and so is obs=5 when the data has 6. Each case gets a fresh header, so
// nothing carries over from the one before.
TEST(HeaderAssignments, RulesThatTheyBreakAreSyntaxErrors) {
  struct Case {
    const char* text;
    int32_t observations;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"freq=Q, freq=M", -1, "two values provided for field 'freq'"},
      {"freq=Q, start=1990Q1, obs=10, end=1992Q4", -1, "end date and observation count to not match"},
      {"freq=Q, start=1990Q1, end=1989Q3", -1, "start date is before end date"},
      {"align=loose", -1, "invalid field value 'loose'"},
      {"type=chart", -1, "invalid field value 'chart'"},
      {"obs=5", 6, "obs field does not match number of observations in data"},
      {"freq=fortnightly days", -1, "invalid frequency or start date value"},
      {"freq=Q, start=1990Q1, end=never", -1, "invalid end date 'never'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    record_header h;
    const auto [code, message] = codeAndArgumentOf(
        [&] { record_header_from_assignment_text(h, cs(c.text), cs(","), c.observations, false); });
    EXPECT_EQ(code, 900);
    EXPECT_EQ(message, c.message);
  }
}

TEST(HeaderAssignments, UnknownNamesBecomeCustomAttributesOnlyWhenAllowed) {
  record_header h;
  record_header_from_assignment_text(h, cs("units=bn, first_release=May"), cs(","), -1, false);
  EXPECT_EQ(h.units.text.view(), "bn");
  // Without permission the unknown name is dropped silently: the call succeeds, and units is still
  // set.
  EXPECT_EQ(h.custom_attributes.entry_count, 0);
  EXPECT_EQ(h.attribute_text.text.view(), "[Units] bn\t");
  record_header_from_assignment_text(h, cs("units=bn, first_release=May"), cs(","), -1, true);
  EXPECT_EQ(fieldText(h, "first_release"), "May");
  // In the joined text the attribute's first letter is raised, while the lookup above uses the
  // name as it was typed.
  EXPECT_EQ(h.attribute_text.text.view(), "[Units] bn\t[First_release] May\t");
}

TEST(HeaderAssignments, AHeaderWrittenAsPairsReadsBackToItself) {
  record_header h = quarterlyHeader();
  h.remarks.text = cs("line one\tline two");
  h.page = cs("p1");
  h.dependency_type = 2;
  h.dependency_spec = cs("a + b");
  // The value holds both the comma and the equals sign used by the pair syntax, so it survives
  // only if the writer quotes it.
  record_header_set_field_by_name(h, cs("source_code"), true, cs("x=1, y=2"));
  const counted_string pairs = record_header_to_assignment_text(h, false, true);
  EXPECT_NE(pairs.view().find("freq=Q, start=1990Q2, end=1992Q3, obs=10"), std::string_view::npos);
  // The tab inside the remarks is written as a line break within quotes, and reading the pairs
  // turns it back, as the comparison below requires.
  EXPECT_NE(pairs.view().find("remarks=\"line one\nline two\""), std::string_view::npos);

  record_header back;
  record_header_from_assignment_text(back, pairs, cs(","), -1, true);
  for (const char* name : {"name", "type", "freq", "start", "end", "obs", "description", "units", "remarks",
                           "page", "deptype", "depspec", "source_code"}) {
    // The comparison goes through the field texts, so it covers what the pairs can carry and not
    // the raw members.
    EXPECT_EQ(fieldText(back, name), fieldText(h, name)) << name;
  }
  // The last argument decides whether the name is written, the middle one whether dates take the
  // ISO form.
  EXPECT_FALSE(record_header_to_assignment_text(h, false, false).view().starts_with("name="));
  const counted_string iso = record_header_to_assignment_text(h, true, false);
  EXPECT_NE(iso.view().find("start=1990-04-01T00:00:00"), std::string_view::npos);
}

}  // namespace
}  // namespace tamrix
