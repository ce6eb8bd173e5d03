/*
 * Checks single field values and the layouts that place them in a record. A value is a type code
 * with a pointer to bytes owned elsewhere; the tests give it bytes through Field, fill them by
 * parsing or by direct copy, and then format, compare or stream them. Links, user names and stamps
 * also depend on the context passed to formatting, which supplies the record file, the security
 * names and the date style. The layout tests check row offsets for four record versions and the
 * lookup of fields by name.
 */
#include "dbengine/query/field_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "dbengine/query/db_date.h"
#include "dbengine/query/field_layout.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

// A field of a type over its own bytes.
struct Field {
  // value holds the address of this object's own bytes. A copied Field would still point into the
  // object it came from, which is why copying is deleted.
  explicit Field(int32_t type) : value{type, bytes} {}
  Field(const Field&) = delete;
  // 64 bytes hold the widest type used here, kKey64. They start as zeros, so a write past a
  // narrower type's width shows.
  uint8_t bytes[64] = {};
  field_value value;
};

// consumed is the number of characters taken from the text and has a meaning only when error is 0.
struct Parsed {
  int32_t consumed;
  int32_t error;
};

Parsed parse(Field& field, const std::string& text, const field_context& context = {}) {
  Parsed p{};
  p.consumed =
      field_value_parse(field.value, text.data(), static_cast<int32_t>(text.size()), context, p.error);
  return p;
}

// The text "<failed>" stands for a refusal, so it can be compared like any result. A capacity
// passed in must not exceed the 80 bytes of buffer.
std::string format(const Field& field, int32_t capacity = 64, const field_context& context = {}) {
  char buffer[80] = {};
  int32_t failed = 0;
  const int32_t n = field_value_format(field.value, buffer, capacity, context, failed);
  return failed != 0 ? "<failed>" : std::string(buffer, static_cast<size_t>(n));
}

int32_t intOf(const Field& field) {
  int32_t x = 0;
  // memcpy reads the number without needing the byte array to be aligned for an int32_t.
  std::memcpy(&x, field.bytes, 4);
  return x;
}

TEST(RecordFieldValues, TextsParseIntoTheirTypes) {
  struct Case {
    int32_t type;
    const char* text;
    int32_t consumed;  // -1: refused
    const char* formatted;
  };
  // Parsing stops at the first character that does not belong to the value, and consumed tells
  // where. Quotes count: "Gross Domestic" has 14 characters and consumes 16. A word longer than
  // its type is consumed whole but stored cut, so "twelvechars!" takes 12 and keeps 8. Integers
  // refuse a sign that reals accept, and object types must be in lower case. Access rights are
  // written back without the denied ones: "r+w-s?" becomes "r+s?".
  const Case cases[] = {
      {fieldtype::kBoolean, "TRUE", 4, "T"},
      {fieldtype::kBoolean, "t,", 1, "T"},
      {fieldtype::kBoolean, "False", 5, "F"},
      {fieldtype::kBoolean, "f", 1, "F"},
      {fieldtype::kBoolean, "tru", -1, ""},
      {fieldtype::kBoolean, "yes", -1, ""},
      {fieldtype::kInteger, "-5", -1, ""},
      {fieldtype::kInteger, "42,", 2, "42"},
      {fieldtype::kInteger, "99999999999", -1, ""},
      {fieldtype::kReal, "-5", 2, "-5"},
      {fieldtype::kReal, ".25x", 3, "0.25"},
      {fieldtype::kReal, "x", -1, ""},
      {fieldtype::kKey16, "\"Gross Domestic\" product", 16, "gross domestic"},
      {fieldtype::kText16, "abc,def", 3, "abc"},
      {fieldtype::kText16, "\"open", 5, "open"},
      {fieldtype::kText8, "twelve chars", 6, "twelve"},
      {fieldtype::kText8, "twelvechars!", 12, "twelvech"},
      {fieldtype::kKey24, "GDP_Q", 5, "gdp_q"},
      {fieldtype::kObjectType, "series ", 6, "series"},
      {fieldtype::kObjectType, "group", 5, "group"},
      {fieldtype::kObjectType, "Series", -1, ""},
      {fieldtype::kConversionMethod, "average_na", 10, "average_na"},
      {fieldtype::kInterpolationMethod, "cubic", 5, "cubic"},
      {fieldtype::kAccessRights, "r+w-s?", 6, "r+s?"},
      {fieldtype::kAccessRights, "r+w", -1, ""},
      {fieldtype::kAccessRights, "x+", -1, ""},
      {fieldtype::kDbDate, "1990Q3", 6, "1990Q3"},
      {fieldtype::kDbDate, "1990Q5", -1, ""},
      {fieldtype::kDbFrequency, "Q", 1, "Q"},
      {fieldtype::kDbFrequency, "5", 1, "D5"},
      {fieldtype::kDbFrequency, "D5", 2, "D5"},
      {fieldtype::kTextLink, "abc", -1, ""},
      {fieldtype::kUserId, "3", -1, ""},
      {fieldtype::kGroupId, "3", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
    Field field(c.type);
    const Parsed p = parse(field, c.text);
    // For refused texts just the error flag is checked; the count and the bytes are left open.
    if (c.consumed < 0) {
      EXPECT_EQ(p.error, 1);
      continue;
    }
    ASSERT_EQ(p.error, 0);
    EXPECT_EQ(p.consumed, c.consumed);
    EXPECT_EQ(format(field), c.formatted);
  }
}

TEST(RecordFieldValues, TextValuesArePaddedCutAndLowerCasedForKeys) {
  Field key(fieldtype::kKey16);
  (void)parse(key, "\"Gross Domestic\" product");
  // The 14 letters are lowered because the type is a key, and two blanks fill it up to 16.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key.bytes), 16), "gross domestic  ");
  Field text(fieldtype::kText8);
  (void)parse(text, "ABCDEFGHIJKL");
  // The ninth byte is compared as well: it must still be zero, which shows that a cut text stops
  // at its width and gets no terminator inside it.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text.bytes), 9), std::string("ABCDEFGH") + '\0');
  Field padded(fieldtype::kText16);
  (void)parse(padded, "abc");
  EXPECT_EQ(format(padded, 3), "abc");
  // With room for two characters a three-character text fails outright instead of being cut.
  EXPECT_EQ(format(padded, 2), "<failed>");
  // A text32 ends at its first NUL.
  Field text32(fieldtype::kText32);
  (void)parse(text32, "Mon-Fri");
  // The NUL replaces the hyphen at index 3, so "-Fri" behind it is ignored.
  text32.bytes[3] = '\0';
  EXPECT_EQ(format(text32), "Mon");
}

// The blanks that pad a text are dropped, however many there are; blanks
// inside it stay.
TEST(RecordFieldValues, TextsLoseTheBlanksThatPadThem) {
  const std::pair<int32_t, const char*> cases[] = {
      {fieldtype::kText16, ""},
      {fieldtype::kText16, "a"},
      {fieldtype::kText16, "abcdefg"},
      {fieldtype::kText16, "abcdefgh"},
      {fieldtype::kText16, "abcdefghi"},
      {fieldtype::kText16, "a       b"},
      {fieldtype::kText16, "abcdefghijklmno"},
      {fieldtype::kText16, "abcdefghijklmnop"},
      {fieldtype::kText8, "a  b"},
      {fieldtype::kText4, "ab"},
      {fieldtype::kText32, "x        y"},
  };
  for (const auto& [type, text] : cases) {
    SCOPED_TRACE(text);
    Field field(type);
    const int32_t width = field_type_width(type);
    // The bytes are laid down directly, without parsing, so that only the removal of padding is
    // tested. A text of full width leaves no blank at the end to stop at.
    std::memset(field.bytes, ' ', static_cast<size_t>(width));
    std::memcpy(field.bytes, text, std::strlen(text));
    EXPECT_EQ(format(field), text);
  }
  // Every length of every text and key type, blanks inside the text too.
  for (const int32_t type : {fieldtype::kText4, fieldtype::kText8, fieldtype::kText16, fieldtype::kText32,
                             fieldtype::kKey16, fieldtype::kKey24, fieldtype::kKey64}) {
    const int32_t width = field_type_width(type);
    for (int32_t n = 0; n <= width; ++n) {
      std::string text(static_cast<size_t>(n), 'k');
      // Puts a blank at every third place but keeps the first and last letter, so that the
      // expected text has no blank of its own at the end. For n = 8 this gives "k kk kkk"; for n =
      // 0 the field is all blanks and must read as empty.
      for (int32_t i = 1; i < n - 1; i += 3) text[static_cast<size_t>(i)] = ' ';
      Field field(type);
      std::memset(field.bytes, ' ', static_cast<size_t>(width));
      std::memcpy(field.bytes, text.data(), text.size());
      EXPECT_EQ(field_value_text(field.value), text) << "type " << type << ", " << n << " of " << width;
    }
  }
}

TEST(RecordFieldValues, FrequencyCodesAreDatabaseCodes) {
  Field freq(fieldtype::kDbFrequency);
  ASSERT_EQ(parse(freq, "M").error, 0);
  EXPECT_EQ(intOf(freq), 50);
  ASSERT_EQ(parse(freq, "2Y").error, 0);
  // Y is accepted for a yearly frequency but written back as A, so the formatted text may differ
  // from what was parsed.
  EXPECT_EQ(intOf(freq), 19);
  EXPECT_EQ(format(freq), "2A");
  ASSERT_EQ(parse(freq, "7").error, 0);
  EXPECT_EQ(intOf(freq), 80);
  EXPECT_EQ(parse(freq, "nonsense").error, 1);
}

TEST(RecordFieldValues, StampsAreLocalTimesOfTheDateModule) {
  Field stamp(fieldtype::kStamp);
  const Parsed p = parse(stamp, "2001-03-15 10:30");
  ASSERT_EQ(p.error, 0);
  EXPECT_EQ(p.consumed, 16);
  // The day-first setting belongs to the date module, not to the field or the context, so it lasts
  // beyond this test. It is set before each format that depends on it and put back to false
  // afterwards.
  db_date_set_day_first(false);
  EXPECT_EQ(format(stamp), "3/15/2001 10:30");
  db_date_set_day_first(true);
  EXPECT_EQ(format(stamp), "15/3/2001 10:30");
  db_date_set_day_first(false);
  field_context standard;
  // standard_dates selects the ISO form with seconds, in place of the slashed form shown above.
  standard.standard_dates = true;
  EXPECT_EQ(format(stamp, 64, standard), "2001-03-15T10:30:00");
  // A stamp of zero means that no time is set, and formatting it fails instead of giving a date.
  const int32_t none = 0;
  std::memcpy(stamp.bytes, &none, 4);
  EXPECT_EQ(format(stamp), "<failed>");
}

TEST(RecordFieldValues, ComparisonsFollowEachType) {
  Field abc(fieldtype::kKey16);
  Field abd(fieldtype::kKey16);
  (void)parse(abc, "abc");
  (void)parse(abd, "ABD");
  EXPECT_EQ(field_value_compare(abc.value, abd.value), -1);
  EXPECT_EQ(field_value_compare(abd.value, abc.value), 1);

  Field nan1(fieldtype::kReal);
  Field nan2(fieldtype::kReal);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(nan1.bytes, &nan, 8);
  std::memcpy(nan2.bytes, &nan, 8);
  // Two NaNs do not compare as equal: the result is 1, as if the first were greater.
  EXPECT_EQ(field_value_compare(nan1.value, nan2.value), 1);

  Field negative(fieldtype::kInteger);
  Field positive(fieldtype::kInteger);
  // Copied in as bytes, because the integer parser refuses a minus sign.
  const int32_t minus = -7;
  std::memcpy(negative.bytes, &minus, 4);
  (void)parse(positive, "3");
  EXPECT_EQ(field_value_compare(negative.value, positive.value), -1);  // signed, not bytewise

  // Dates: undated first; equal by date order though their words differ.
  Field undated(fieldtype::kDbDate);
  // The quarter starts on 1 July 1990, and 7/1/1990 is read month first here as the same day.
  // These two compare as 0, and the noon time in withTime does not make it differ from day either.
  Field quarter(fieldtype::kDbDate);
  Field withTime(fieldtype::kDbDate);
  Field day(fieldtype::kDbDate);
  (void)parse(undated, ".");
  (void)parse(quarter, "1990Q3");
  (void)parse(withTime, "1990-07-01 12:00");
  (void)parse(day, "7/1/1990");
  EXPECT_EQ(field_value_compare(undated.value, quarter.value), -1);
  EXPECT_TRUE(field_value_equal(withTime.value, day.value));
  EXPECT_EQ(field_value_compare(day.value, quarter.value), 0);
  Field copy(fieldtype::kDbDate);
  field_value_copy(copy.value, quarter.value);
  EXPECT_TRUE(field_value_equal(copy.value, quarter.value));
}

TEST(RecordFieldValues, PrefixComparisonBoundsAWildcardScan) {
  struct Case {
    const char* value;
    const char* pattern;
    int32_t expected;
  };
  // Zero means that the value fits the pattern; otherwise the sign tells on which side of the
  // pattern's fixed start the value lies. A scan over ordered keys can thus pass over -1 and stop
  // at 1. For "gd*", "abc" comes before and "x" after. Without a wildcard the whole text must
  // agree, so "gdpq" is after "gdp".
  const Case cases[] = {{"gdp", "gd*", 0},  {"gdp", "g?p", 0},  {"gdp", "gdp", 0},
                        {"gdpq", "gdp", 1}, {"abc", "gd*", -1}, {"x", "gd*", 1},
                        {"gd", "gdp*", -1}, {"gdp", "", 1},     {"", "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.pattern);
    Field value(fieldtype::kKey16);
    // The pattern is parsed into a key field like the value, so it is lowered and padded in the
    // same way.
    Field pattern(fieldtype::kKey16);
    (void)parse(value, c.value);
    (void)parse(pattern, c.pattern);
    EXPECT_EQ(field_value_compare_prefix(value.value, pattern.value), c.expected);
  }
}

// Builds its answer from both arguments, so a swapped or wrong position and length would show in
// the text.
class Links : public linked_text_source {
 public:
  counted_string linked_text(int32_t position, int32_t length) const override {
    return counted_string("text at " + std::to_string(position) + "+" + std::to_string(length));
  }
};

// Knows user 0 alone by name and gives the same group name for any number.
class Names : public security_names {
 public:
  counted_string user_name(int32_t user) const override {
    return counted_string(user == 0 ? "admin" : "NONE");
  }
  counted_string group_name(int32_t) const override { return counted_string("staff"); }
};

TEST(RecordFieldValues, LinksUsersAndGroupsAreWrittenThroughTheirFiles) {
  Field link(fieldtype::kTextLink);
  // A link is two 32-bit words, the position first and then the length.
  const int32_t words[2] = {96, 12};
  std::memcpy(link.bytes, words, 8);
  EXPECT_EQ(format(link), "<failed>");  // no record file to read it from
  const Links links;
  const Names names;
  field_context context;
  // The context keeps plain pointers, so links and names must live as long as it is used.
  context.record_file = &links;
  context.security = &names;
  EXPECT_EQ(format(link, 64, context), "text at 96+12");
  // Position 0 with length -1 marks a link to nothing. It formats as empty even without a record
  // file, while the real link above failed for lack of one.
  const int32_t nothing[2] = {0, -1};
  std::memcpy(link.bytes, nothing, 8);
  EXPECT_EQ(format(link), "");

  Field owner(fieldtype::kUserId);
  Field group(fieldtype::kGroupId);
  // Without security names a user is written as its number, so a missing source is no failure here
  // as it is for a link.
  EXPECT_EQ(format(owner), "0");
  EXPECT_EQ(format(owner, 64, context), "admin");
  EXPECT_EQ(format(group, 64, context), "staff");
}

// A memory stream in big-endian order.
class BigEndianMemory : public ram_file {
 public:
  // The order is set before anything is written, and the same object is read back, so both
  // directions agree on it.
  BigEndianMemory() : ram_file(counted_string("fields"), 64) { set_byte_order(kBigEndian); }
};

TEST(RecordFieldValues, StreamsCarryNumbersInByteOrderAndOtherTypesRaw) {
  BigEndianMemory file;
  Field integer(fieldtype::kInteger);
  Field real(fieldtype::kReal);
  Field type(fieldtype::kObjectType);
  (void)parse(integer, "258");
  (void)parse(real, "1.5");
  (void)parse(type, "series");
  field_value_write(integer.value, file);
  field_value_write(real.value, file);
  field_value_write(type.value, file);
  // Four bytes for the integer, eight for the real and four for the type code.
  ASSERT_EQ(file.tell(), 16);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  EXPECT_EQ(bytes[0], 0);  // 258 big-endian
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[3], 2);
  // The code is not put into the stream's order. Finding 44 in the first of its four bytes relies
  // on a machine that stores the low byte first.
  EXPECT_EQ(bytes[12], 44);  // the type code as it lies in memory
  file.seek(0);
  Field integer2(fieldtype::kInteger);
  Field real2(fieldtype::kReal);
  Field type2(fieldtype::kObjectType);
  field_value_read(integer2.value, file);
  field_value_read(real2.value, file);
  field_value_read(type2.value, file);
  EXPECT_TRUE(field_value_equal(integer2.value, integer.value));
  EXPECT_TRUE(field_value_equal(real2.value, real.value));
  EXPECT_TRUE(field_value_equal(type2.value, type.value));
}

TEST(RecordFieldLayouts, OffsetsAndWidthsMatchEachVersion) {
  // Offsets of rows 7 (name) to 24 per version, from the record table.
  struct Version {
    int32_t version;
    int32_t width;
    int32_t count;
    int32_t typeOffset;
    int32_t formatOffset;
    int32_t nameType;
  };
  // The width of the name moves everything behind it: the name starts at 28, so 16, 24 or 64 bytes
  // put the next row at 44, 52 or 92. Versions 300 and 400 add a 25th row of 32 bytes behind
  // format: 148 + 4 + 32 = 184 and 188 + 4 + 32 = 224.
  const Version versions[] = {{100, 144, 24, 44, 140, fieldtype::kKey16},
                              {200, 152, 24, 52, 148, fieldtype::kKey24},
                              {300, 184, 25, 52, 148, fieldtype::kKey24},
                              {400, 224, 25, 92, 188, fieldtype::kKey64}};
  for (const Version& v : versions) {
    SCOPED_TRACE(v.version);
    const field_layout* layout = field_layout_for_version(v.version);
    // ASSERT ends the test on a null layout, which the lines below would otherwise dereference.
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->record_width(), v.width);
    EXPECT_EQ(layout->count(), v.count);
    EXPECT_EQ(layout->offset(layout->find(counted_string("name"))), 28);
    EXPECT_EQ(layout->row(7).type, v.nameType);
    EXPECT_EQ(layout->offset(8), v.typeOffset);
    EXPECT_EQ(layout->offset(23), v.formatOffset);
    // The rows after the name keep their distances in every version.
    const int32_t distances[] = {0, 4, 8, 16, 24, 28, 36, 44, 52, 60, 68, 76, 84, 88, 92, 96};
    // Row 8 is the type, at distance 0, hence the shift by 8. In version 400 row 23 lies at 92 +
    // 96 = 188.
    for (int32_t row = 8; row <= 23; ++row) EXPECT_EQ(layout->offset(row) - v.typeOffset, distances[row - 8]);
    EXPECT_EQ(layout->special_row(specialrow::kName), 7);
    EXPECT_EQ(layout->special_row(specialrow::kOwner), 2);
    EXPECT_EQ(layout->special_row(specialrow::kOtherAccess), 6);
    EXPECT_EQ(layout->special_row(specialrow::kLabel), 19);
    EXPECT_EQ(layout->row(2).write_class, fieldclass::kSecurity);
    EXPECT_EQ(layout->row(7).write_class, fieldclass::kName);
  }
  EXPECT_EQ(field_layout_for_version(400)->offset(24), 192);
  // An unknown version gives null and raises nothing, so a caller with a version read from
  // elsewhere must check the pointer.
  EXPECT_EQ(field_layout_for_version(500), nullptr);
}

TEST(RecordFieldLayouts, NamesAreFoundWithoutCaseAndUnknownNamesRaise400) {
  const field_layout& layout = *field_layout_for_version(400);
  EXPECT_EQ(layout.find(counted_string("NAME")), 7);
  EXPECT_EQ(layout.find(counted_string("Convert_HiLo")), 22);
  EXPECT_TRUE(layout.has(counted_string("idspec")));
  // has() answers false for a field that the version lacks, whereas find() raises for a name it
  // does not know.
  EXPECT_FALSE(field_layout_for_version(200)->has(counted_string("idspec")));
  try {
    (void)layout.find(counted_string("nosuch"));
    FAIL() << "no error";
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, 400);
    // The exception carries the name as its argument, apart from the code, so that a message can
    // be built from both.
    EXPECT_EQ(std::string(error.arguments.view()), "nosuch");
  }
}

}  // namespace
}  // namespace tamrix
