#include "runtime/common/counted_string_numbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "runtime/common/engine_number_text.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

counted_string cs(const std::string& s) { return counted_string(s); }

TEST(CountedStringNumbers, TextToIntegers) {
  const std::pair<std::string, int32_t> ints[] = {{"42", 42},
                                                  {"  -17x", -17},
                                                  {"+8", 8},
                                                  {"", 0},
                                                  {"x1", 0},
                                                  {"99999999999", 2147483647},
                                                  {"-99999999999", -2147483647 - 1}};
  for (const auto& [text, value] : ints) EXPECT_EQ(counted_string_to_int(cs(text)), value) << text;
  EXPECT_EQ(counted_string_to_unsigned(cs("ff"), 16), 255u);
  EXPECT_EQ(counted_string_to_unsigned(cs("FFFFFFFF"), 16), 0xFFFFFFFFu);
  EXPECT_EQ(counted_string_to_unsigned(cs("100000000"), 16), 0xFFFFFFFFu);  // overflow: all bits
  EXPECT_EQ(counted_string_to_unsigned(cs("zz"), 10), 0u);
}

TEST(CountedStringNumbers, TextToDoubleReadsTheLeadingNumber) {
  EXPECT_EQ(counted_string_to_double(cs("12.5abc")), 12.5);
  EXPECT_EQ(counted_string_to_double(cs("-1e3")), -1000.0);
  EXPECT_TRUE(isNA(counted_string_to_double(cs("abc"))));
  EXPECT_TRUE(isNA(counted_string_to_double(cs(""))));
}

TEST(CountedStringNumbers, NumbersToText) {
  EXPECT_EQ(counted_string_from_int(42, 4, 6).view(), "  0042");
  EXPECT_EQ(counted_string_from_int(-42, 4, 0).view(), "-0042");
  EXPECT_EQ(counted_string_from_int(123456, 0, 3).view(), "123456");
  EXPECT_EQ(counted_string_from_int(-2147483647 - 1, 0, 0).view(), "-2147483648");
  EXPECT_EQ(counted_string_from_unsigned(4294967295u, 0, 12).view(), "  4294967295");
  EXPECT_EQ(counted_string_from_int64(-9000000000LL, 0).view(), "-9000000000");
  EXPECT_EQ(counted_string_from_int64(7, 3).view(), "  7");
  EXPECT_EQ(counted_string_from_double(1.0 / 3.0, 4).view(), "0.3333");
  EXPECT_EQ(counted_string_from_double(-1.5e300, -1).view(), "-1.5e+300");
  EXPECT_EQ(counted_string_from_double(NA, 6).view(), "");
}

TEST(CountedStringWords, EncodeAndDecodeEveryBoundaryWord) {
  struct Case {
    uint32_t value;
    const char* word;
  };
  // Six-bit groups, lowest first, over A-Z a-z 0-9 + -.
  const Case cases[] = {{0u, "AAAAAA"},          {1u, "BAAAAA"},          {63u, "-AAAAA"},
                        {64u, "ABAAAA"},         {0x3FFFFFFFu, "-----A"}, {0x40000000u, "AAAAAB"},
                        {0x7FFFFFFFu, "-----B"}, {0x80000000u, "AAAAAC"}, {0xFFFFFFFFu, "-----D"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(counted_string_encode_word(c.value).view(), c.word);
    EXPECT_EQ(counted_string_decode_word(cs(c.word)), c.value);
  }
  std::mt19937 random(20240601u);
  for (int i = 0; i < 1000; ++i) {
    const uint32_t value = random();
    ASSERT_EQ(counted_string_decode_word(counted_string_encode_word(value)), value);
  }
}

TEST(CountedStringWords, DecodeOfShortOrForeignText) {
  EXPECT_EQ(counted_string_decode_word(cs("AAAAA")), 0u);
  EXPECT_EQ(counted_string_decode_word(cs("BAAAAAzz")), 1u);  // only the first six count
  // A character outside the alphabet counts as 64: it carries into the next digit.
  EXPECT_EQ(counted_string_decode_word(cs("*AAAAA")), 64u);
  EXPECT_EQ(counted_string_decode_word(cs("AAAAA*")), 0u);  // bits above 31 dropped
  EXPECT_EQ(counted_string_decode_word(cs("------")), 0xFFFFFFFFu);
}

TEST(CountedStringScramble, RoundTripsAndMatchesTheReference) {
  // make_scramble_vector.py in tests/data computes these from the description.
  const unsigned char secret[] = {0x0F, 0x17, 0x62, 0x2B, 0x74, 0x43, 0x71};
  const counted_string encoded = counted_string_scramble(cs("secret"), cs("key"), true);
  ASSERT_EQ(encoded.length(), 7);
  EXPECT_EQ(std::memcmp(encoded.text(), secret, 7), 0);
  EXPECT_EQ(encoded.text()[7], '\0');

  const unsigned char user[] = {0x3B, 0x57, 0x0E, 0x53, 0x72, 0x33, 0x94, 0x4A, 0xBF, 0x79};
  const counted_string encodedUser = counted_string_scramble(cs("user0;\xe9t\xe9"), counted_string(), true);
  ASSERT_EQ(encodedUser.length(), 10);
  EXPECT_EQ(std::memcmp(encodedUser.text(), user, 10), 0);

  const std::string texts[] = {"secret", "x", std::string("a\0b", 3), std::string(300, 'q')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    const counted_string e = counted_string_scramble(cs(text), cs("the key"), true);
    EXPECT_EQ(e.length(), static_cast<int32_t>(text.size()) + 1);
    const counted_string back = counted_string_scramble(e, cs("the key"), false);
    EXPECT_EQ(back.view(), text);
    EXPECT_EQ(back.text()[back.length()], '\0');
    EXPECT_NE(counted_string_scramble(e, cs("other key"), false).view(), text);
  }
  const counted_string empty;
  EXPECT_FALSE(counted_string_scramble(empty, cs("key"), true).is_set());
  EXPECT_FALSE(counted_string_scramble(empty, cs("key"), false).is_set());
}

TEST(EngineNumberText, ScanReadsTheLeadingNumber) {
  double value = 0;
  EXPECT_EQ(scan_number_with_format(value, "12.5abc", 7, 'g', 0, -1), 4);
  EXPECT_EQ(value, 12.5);
  EXPECT_EQ(scan_number_with_format(value, "abc", 3, 'g', 0, -1), 0);
  EXPECT_TRUE(isNA(value));
  EXPECT_EQ(scan_number_with_format(value, "1,234.5", 7, 'g', 0x8000, -1), 7);
  EXPECT_EQ(value, 1234.5);
  EXPECT_EQ(scan_number_with_format(value, "12345", 3, 'g', 0, -1), 3);  // the length bounds the text
  EXPECT_EQ(value, 123.0);
}

TEST(EngineNumberText, FormatAnswersZeroWhenTheNumberDoesNotFit) {
  char buffer[16];
  EXPECT_EQ(format_number_with_format(buffer, sizeof buffer, 3.25, 'f', 0, 2, 0), 4);
  EXPECT_STREQ(buffer, "3.25");
  EXPECT_EQ(format_number_with_format(buffer, sizeof buffer, 7, 'f', 0, 1, 6), 6);
  EXPECT_STREQ(buffer, "   7.0");
  // 123456789 in fixed form needs nine characters.
  std::memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(format_number_with_format(buffer, 5, 123456789.0, 'f', 0, 0, 0), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(format_number_with_format(buffer, sizeof buffer, NA, 'g', 0, -1, 0), 0);
  EXPECT_EQ(format_number_with_format(buffer, sizeof buffer, 1.0, 'q', 0, -1, 0), 0);
  EXPECT_EQ(format_number_with_format(buffer, 0, 1.0, 'g', 0, -1, 0), 0);
}

TEST(EngineNumberText, FormatTextsNameARecordOrLetterZero) {
  EXPECT_EQ(number_format_from_text("g.").conversion, 0);
  const NumberSpec fixed = number_format_from_text("f.2");
  EXPECT_EQ(fixed.conversion, 'f');
  EXPECT_EQ(fixed.precision, 2);
  EXPECT_EQ(number_format_from_text("t").flags & 0x8000, 0x8000);
  EXPECT_EQ(number_format_from_text("f.2 x").conversion, 0);
}

TEST(EngineNumberText, DateDifferences) {
  // Day numbers count from 0001-01-01 (Python: date.toordinal() - 1).
  const DatePair feb1{730150, 0};      // 2000-02-01
  const DatePair mar1{730179, 0};      // 2000-03-01
  const DatePair dec31{730118, 0};     // 1999-12-31
  const DatePair friday{730489, 0};    // 2001-01-05
  const DatePair saturday{730490, 0};  // 2001-01-06
  const DatePair monday{730492, 0};    // 2001-01-08
  int32_t status = -1;
  EXPECT_EQ(engine_date_difference(mar1, feb1, dateunit::kDay, kRoundTowardZero, &status), 29.0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(engine_date_difference(mar1, dec31, dateunit::kMonth, kRoundTowardZero, nullptr), 2.0);
  EXPECT_EQ(engine_date_difference(monday, friday, dateunit::kBusinessDay, kRoundTowardZero, &status), 1.0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(engine_date_difference(saturday, friday, dateunit::kBusinessDay, kRoundTowardZero, &status), 1.0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(engine_date_difference(DatePair{730150, 0}, DatePair{730149, 43200000}, dateunit::kHour,
                                   kRoundTowardZero, nullptr),
            12.0);
  EXPECT_TRUE(isNA(engine_date_difference(mar1, feb1, dateunit::kNone, 0, &status)));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(isNA(engine_date_difference(kNADate, feb1, dateunit::kDay, 0, nullptr)));
  EXPECT_TRUE(isNA(engine_date_difference(mar1, kNADate, dateunit::kDay, 0, nullptr)));
}

}  // namespace
}  // namespace tamrix
