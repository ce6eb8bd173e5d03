/*
 * Checks a record header from three sides: the values that init and clear give it, the registry
 * that turns field names into numbers, and the attribute text that packs labelled fields into one
 * string and unpacks them again. Registry numbers are the keys of custom attributes, so the text
 * tests register a name first and then set and look up values by its number. The registry and the
 * host's option handler belong to the process and not to a header, so what one test leaves in them
 * is seen by the next.
 */
#include "dbengine/model/record_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbengine/core/field_names.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/testing/test_own_folder.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using testing::cs;

std::string view(const counted_string& s) { return std::string(s.view()); }

// The host's option callback for one test.
class HostOptions {
 public:
  // The handler stays in place as long as the object lives. The destructor sets null, not an
  // earlier handler, so two of these must not overlap, and it runs even when a failed assertion
  // leaves the test early.
  explicit HostOptions(option_handler handler) { (void)set_option_handler(handler); }
  ~HostOptions() { (void)set_option_handler(nullptr); }
};

int defaultFormatHost(char* buffer, int capacity, const char* request) {
  // The copy below writes a whole record into the caller's buffer, so another capacity is turned
  // down with 0 just as an unknown request is.
  if (std::strcmp(request, "GETDEFDISPLAYFORMAT") != 0 || capacity != 16) return 0;
  display_format_record record;
  record.words[0] = 0x34;
  record.width = 200;
  std::memcpy(buffer, &record, sizeof record);
  return 1;
}

TEST(RecordHeader, InitAndClearLeaveTheirValues) {
  record_header header;
  EXPECT_EQ(header.type, 44);
  EXPECT_EQ(header.observations, 0);
  EXPECT_EQ(header.last_update, -1);
  EXPECT_EQ(header.intraday, intraday_window{});
  EXPECT_EQ(header.display_format, display_format_builtin_default());
  // Only the low 16 bits of this word are compared.
  EXPECT_EQ(header.display_format.words[2] & 0xFFFF, 0x8032);
  EXPECT_EQ(header.attribute_text.position, text_position{});

  // The fields get values unlike their defaults first, so that what clear resets can be told from
  // what it leaves alone.
  header.name = cs("gdp");
  header.intraday = intraday_window{1, 5, 32400000, 61200000};
  header.start = db_date{1990001, 40};
  header.description.text = cs("output");
  record_header_set_custom_attribute(header, 22, cs("x"));
  record_header_clear(header);
  // A cleared header differs from a fresh one: type 199 and -1 observations, where init gives 44
  // and 0.
  EXPECT_EQ(header.type, 199);
  EXPECT_EQ(header.observations, -1);
  EXPECT_EQ(header.name.length(), 0);
  EXPECT_EQ(header.start, db_date{});
  EXPECT_EQ(header.description.text.length(), 0);
  EXPECT_EQ(header.custom_attributes.entry_count, 0);
  EXPECT_EQ(header.intraday, (intraday_window{1, 5, 32400000, 61200000}));  // kept by clear
  record_header_init(header);
  EXPECT_EQ(header.type, 44);
  EXPECT_EQ(header.observations, 0);
  EXPECT_EQ(header.intraday, intraday_window{});
}

TEST(RecordHeader, TheDisplayFormatIsTheHostsDefaultWhenItGivesOne) {
  // The handler has to be installed before the header is made, because the constructor already
  // takes the display format from it.
  HostOptions host(defaultFormatHost);
  record_header header;
  EXPECT_EQ(header.display_format.words[0], 0x34);
  EXPECT_EQ(header.display_format.width, 200);
  // With the built-in format put back by hand, the 200 seen after clear can only come from asking
  // the host again.
  header.display_format = display_format_builtin_default();
  record_header_clear(header);
  EXPECT_EQ(header.display_format.width, 200);
}

TEST(RecordHeader, IntradayWindowsKnowWhenTheyCutTheDayOrWeek) {
  EXPECT_TRUE(intraday_window{}.is_valid());
  EXPECT_FALSE(intraday_window{}.is_non_default());
  // Days 1 to 5 cut the week but not the day, so the window is non-default without being intraday.
  // The last millisecond of a day is 24 * 60 * 60 * 1000 - 1 = 86399999.
  EXPECT_FALSE((intraday_window{1, 5, 0, 86399999}).is_intraday());
  EXPECT_TRUE((intraday_window{1, 5, 0, 86399999}).is_non_default());
  // One millisecond missing at the start is enough to cut the day, even with all seven days
  // present.
  EXPECT_TRUE((intraday_window{1, 7, 1, 86399999}).is_intraday());
  // Day 0 is one below the first day and 86400000 one past the last millisecond, so each of these
  // fails by a single step.
  EXPECT_FALSE((intraday_window{0, 7, 0, 86399999}).is_valid());
  EXPECT_FALSE((intraday_window{1, 7, 0, 86400000}).is_valid());
}

TEST(RecordHeader, CopiesShareTextsAndOwnTheirCustomAttributes) {
  record_header header;
  header.name = cs("gdp");
  record_header_set_custom_attribute(header, 22, cs("one"));
  record_header copy(header);
  // Equal body addresses show that the copied name shares its text instead of duplicating it.
  EXPECT_EQ(&copy.name.body(), &header.name.body());
  // Setting field 22 in the copy must not reach the original, which would happen if the two shared
  // one attribute table.
  record_header_set_custom_attribute(copy, 22, cs("two"));
  EXPECT_EQ(view(*record_header_custom_attribute(header, 22)), "one");
  record_header assigned;
  assigned = copy;
  EXPECT_EQ(view(*record_header_custom_attribute(assigned, 22)), "two");
  record_header_destroy(assigned);
  // Looking up an attribute after destroy gives null and does not throw.
  EXPECT_EQ(record_header_custom_attribute(assigned, 22), nullptr);
}

TEST(FieldNameRegistry, BuiltInNamesAndCustomNamesInOrderOfFirstUse) {
  // Lookup ignores case. The second argument says whether an unknown name may be registered; with
  // false it is an error.
  EXPECT_EQ(field_number_from_name(cs("Obs"), false), 6);
  EXPECT_EQ(field_number_from_name(cs("LINKID"), false), 21);
  EXPECT_THROW((void)field_number_from_name(cs("no such field"), false), db_exception);
  try {
    (void)field_number_from_name(cs("Weird Name"), false);
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, 900);
    // The message quotes the name as the caller spelt it, although registered names are kept in
    // lower case.
    EXPECT_EQ(view(error.arguments), "'Weird Name' is not a valid field name");
  }
  // The registry lives as long as the process: names new in every round of
  // a repeated run, the round's number spelt in letters.
  std::string round;
  // Round 12, for example, gives "bc".
  for (const char digit : std::to_string(testing::testStartCount())) round += static_cast<char>('a' + digit - '0');
  const int32_t before = field_name_count();
  const int32_t first = field_number_from_name(cs("Registry First " + round), true);
  const int32_t second = field_number_from_name(cs("registry second " + round), true);
  // Numbers run on without gaps, so a new name gets the count as it was before the call.
  EXPECT_EQ(first, before);
  EXPECT_EQ(second, before + 1);
  // Another spelling of a known name finds the same number and adds nothing, hence a count only
  // two higher.
  EXPECT_EQ(field_number_from_name(cs("REGISTRY FIRST " + round), true), first);
  EXPECT_EQ(field_name_count(), before + 2);
  EXPECT_EQ(view(field_name_from_number(first)), "registry first " + round);
  EXPECT_EQ(view(field_name_from_number(3)), "freq");
  // A registered custom name is still refused where custom names are not allowed.
  EXPECT_FALSE(is_valid_field_name(cs("registry first " + round), false));
  EXPECT_TRUE(is_valid_field_name(cs("registry first " + round), true));
  const std::string list = view(field_name_list(cs(",")));
  // rfind with position 0 matches only at the very start. Numbers follow this order from 0: freq
  // is 3 and obs is 6, as looked up above.
  EXPECT_EQ(list.rfind("name,type,last_update,freq,start,end,obs,convert_lohi,convert_hilo,display_name,"
                       "description,source,units,remarks,history,deptype,depspec,",
                       0),
            0u);
  // The commas make this match whole names standing next to each other.
  EXPECT_NE(list.find(",registry first " + round + ",registry second " + round), std::string::npos);
  EXPECT_EQ(list.find("label"), std::string::npos);
}

TEST(AttributeText, BuildsPartsInTheirOrderEachEndingInATab) {
  record_header header;
  header.description.text = cs("Gross domestic product");
  header.units.text = cs("billions");
  record_header_build_attribute_text(header, false);
  EXPECT_EQ(view(header.attribute_text.text), "[Description] Gross domestic product\t[Units] billions\t");
  // "[Description] " is 14 characters, its value 22 and the tab 1, which makes 37; the units part
  // is 8 + 8 + 1 = 17, together 54.
  EXPECT_EQ(header.attribute_text.position, (text_position{0, 54}));

  // Custom attributes by field number, title-cased, between units and remarks.
  const int32_t release = field_number_from_name(cs("release date"), true);
  const int32_t vintage = field_number_from_name(cs("VINTAGE"), true);
  // Set in the reverse of their registration, so that the built text shows the order of the
  // numbers and not of the calls.
  record_header_set_custom_attribute(header, vintage, cs("v2"));
  record_header_set_custom_attribute(header, release, cs("2024-05-01"));
  header.remarks.text = cs("see [3] below");
  header.link_id.text = cs("L7");
  header.display_name.text = cs("GDP");
  record_header_build_attribute_text(header, false);
  const std::string built = view(header.attribute_text.text);
  EXPECT_EQ(built,
            "[Display Name] GDP\t[Description] Gross domestic product\t[Units] billions\t"
            "[Release Date] 2024-05-01\t[Vintage] v2\t[Remarks] see [3] below\t");
  // The link id is written only when the second argument is true, and then comes last.
  record_header_build_attribute_text(header, true);
  EXPECT_EQ(view(header.attribute_text.text), built + "[LinkId] L7\t");
  EXPECT_EQ(view(record_header_custom_names(header, cs(";"))), "release date;vintage");

  // Parsing gives the same fields back, and building again the same text.
  record_header parsed;
  parsed.attribute_text = header.attribute_text;
  // An offset other than 0 shows that the positions of parsed fields count from where the text
  // itself begins.
  parsed.attribute_text.position.offset = 100;
  record_header_parse_attribute_text(parsed);
  EXPECT_EQ(view(parsed.display_name.text), "GDP");
  EXPECT_EQ(view(parsed.remarks.text), "see [3] below");
  EXPECT_EQ(view(parsed.link_id.text), "L7");
  EXPECT_EQ(view(*record_header_custom_attribute(parsed, release)), "2024-05-01");
  // "[Display Name] " takes 15 characters, so the value begins at 115; its length of 3 leaves out
  // the tab.
  EXPECT_EQ(parsed.display_name.position, (text_position{100 + 15, 3}));
  record_header_build_attribute_text(parsed, true);
  EXPECT_EQ(view(parsed.attribute_text.text), view(header.attribute_text.text));
}

TEST(AttributeText, ParsingKeepsBracketsInValuesAndDropsOneFinalTab) {
  struct Case {
    const char* text;
    const char* remarks;
    const char* units;
  };
  // A tab ends a value only where a label follows or the text ends, so "a\tb" stays whole. Text
  // without a label goes to remarks unchanged, its final tab included.
  const Case cases[] = {
      {"[Remarks] a [bracketed] value\t", "a [bracketed] value", ""},
      {"[Remarks] ends without a tab", "ends without a tab", ""},
      {"[Remarks] two tabs\t\t", "two tabs\t", ""},
      {"[units] kg\t[REMARKS] r\t", "r", "kg"},
      {"[Units] a\tb\t[Remarks] c\t", "c", "a\tb"},
      {"plain remark text\t", "plain remark text\t", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    record_header header;
    header.attribute_text.text = cs(c.text);
    header.attribute_text.position = text_position{7, static_cast<int32_t>(std::strlen(c.text))};
    // Parsing must empty a field that the text does not mention, or the old value would survive.
    header.source.text = cs("stale");
    record_header_parse_attribute_text(header);
    EXPECT_EQ(view(header.remarks.text), c.remarks);
    EXPECT_EQ(view(header.units.text), c.units);
    EXPECT_EQ(header.source.text.length(), 0);
  }
  record_header whole;
  whole.attribute_text.text = cs("no labels here");
  whole.attribute_text.position = text_position{40, 14};
  record_header_parse_attribute_text(whole);
  // Without a label, remarks covers the whole text and takes over its position as it is.
  EXPECT_EQ(whole.remarks.position, (text_position{40, 14}));
}

TEST(AttributeText, LabelsOfBuiltInFieldsSetThoseFields) {
  record_header header;
  // These labels fill numeric fields. Words such as "matrix" are translated to constants in either
  // case, while "12" is read as a number.
  header.attribute_text.text = cs("[Type] matrix\t[Obs] 12\t[Convert_HiLo] max_na\t[Deptype] DBLINK\t");
  record_header_parse_attribute_text(header);
  EXPECT_EQ(header.type, 41);
  EXPECT_EQ(header.observations, 12);
  EXPECT_EQ(header.high_to_low, 133);
  EXPECT_EQ(header.dependency_type, 5);

  record_header bad;
  // A word that names no constant stops the parse with an error instead of leaving the type as it
  // was.
  bad.attribute_text.text = cs("[Type] nonsense\t");
  try {
    record_header_parse_attribute_text(bad);
    FAIL() << "no error";
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, 900);
    EXPECT_EQ(view(error.arguments), "bad constant");
  }
}

}  // namespace
}  // namespace tamrix
