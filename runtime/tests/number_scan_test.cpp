/*
 * Checks the number readers in three ways: against tables of expected results, against
 * std::from_chars, and against one another. The tables pin the value, status, error flag and
 * characters used; generated texts then look for differences that no table foresaw. One helper
 * builds the specifications for reading and another the random texts, which come from fixed seeds,
 * so a failing text fails again on the next run. Where the sign of zero or the last bit matters,
 * doubles are compared as bytes, because == holds for 0.0 and -0.0. errno is shared with the C
 * library, so tests that expect a range error clear it first.
 */
#include "runtime/number_scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/plain_decimal.h"

namespace tamrix {
namespace {

// Sets three fields and leaves the others of NumberSpec at their defaults. With both defaults, no
// optional form is permitted by a flag and no implied decimals are set.
NumberSpec scanSpec(char conversion, int32_t flags = 0, int32_t precision = kAnyPrecision) {
  NumberSpec spec;
  spec.conversion = conversion;
  spec.flags = flags;
  spec.precision = precision;
  return spec;
}

// 20,000 mixtures of the characters of `kinds`, each up to `longest` of
// them, drawn the same way each run.
std::vector<std::string> mixedTexts(std::string_view kinds, int longest, uint64_t seed) {
  std::vector<std::string> texts;
  // The state is the by-value parameter, so each call of mixedTexts restarts from its own seed.
  // The product wraps modulo 2^64 by design, and the shift keeps the upper 31 bits because the low
  // bits of such a generator repeat after short periods.
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 33;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    // The + 1 makes both ends reachable: with longest 25 the lengths run from 0 to 25, so empty
    // texts occur too.
    const auto length = static_cast<int>(next() % static_cast<uint64_t>(longest + 1));
    // A character repeated in kinds is drawn more often. In "0123456789000.-e+9 " the zero fills 4
    // of 19 places, which makes leading and trailing zeros common.
    for (int k = 0; k < length; ++k) text += kinds[next() % kinds.size()];
    texts.push_back(std::move(text));
  }
  return texts;
}

// One row of the table. withUsed is part of the input and not just of the check: without a place
// to report the end, the whole text must be the number. "1,234.5" without the thousands flag
// therefore gives 1 with one character used, or NA with status 4.
struct ScanCase {
  const char* text;
  NumberSpec spec;
  bool withUsed;
  double value;  // NA for none
  // In this table 0 is a number in an allowed form, 1 a number read although its form was not
  // asked for, such as "$5" without the dollar flag, and 4 no number.
  int32_t status;
  int32_t used;  // checked when withUsed
};

TEST(NumberScan, AcceptsAndRejectsByTheNumberSpec) {
  constexpr int32_t T = numflag::kThousands;
  // Some rows are worth tracing. "123" under 's' with precision 2 gets two implied decimals and
  // becomes 1.23. "1 5" with blanks as zeros is 105. "1,234, 5" uses 5 characters, since the
  // second comma is not followed by a group of three digits, while "1,23" is refused outright and
  // not cut back to 1. "2e" uses 1 character, because an e without digits is no exponent.
  const ScanCase cases[] = {
      {"1,234.5", scanSpec('f', T), false, 1234.5, 0, 0},
      {"1,234.5", scanSpec('f'), true, 1, 0, 1},  // stops at the comma
      {"1,234.5", scanSpec('f'), false, NA, 4, 0},
      {"1,23", scanSpec('f', T), true, NA, 4, 0},
      {"12,3456", scanSpec('f', T), true, NA, 4, 0},
      {"1234", scanSpec('f', T), false, 1234, 1, 0},
      {"1,234, 5", scanSpec('f', T), true, 1234, 0, 5},  // a separator after the number
      {"1.234,5", scanSpec('f', T | numflag::kDecimalComma), false, 1234.5, 0, 0},
      {"(12.5)", scanSpec('f', numflag::kParentheses), false, -12.5, 0, 0},
      {"(12.5)", scanSpec('f'), false, -12.5, 1, 0},
      {"-5", scanSpec('f', numflag::kParentheses), false, -5, 1, 0},
      {"$5", scanSpec('f'), false, 5, 1, 0},
      {"-$5", scanSpec('f', numflag::kDollar), false, -5, 0, 0},
      {"12.5%", scanSpec('p', numflag::kPercentSign), false, 0.125, 0, 0},
      {"12.5%", scanSpec('p'), false, 0.125, 1, 0},
      {"123", scanSpec('s', 0, 2), false, 1.23, 0, 0},
      {"12.5", scanSpec('s', 0, 2), false, 12.5, 0, 0},  // a written point overrides the implied decimals
      {"1.5", scanSpec('e'), false, NA, 4, 0},
      {"1.5e3", scanSpec('e'), false, 1500, 0, 0},
      {"1.5D3", scanSpec('g'), false, 1500, 0, 0},
      {"2e", scanSpec('g'), true, 2, 0, 1},
      {"  12  ", scanSpec('g'), false, 12, 0, 0},
      {".5", scanSpec('g'), false, 0.5, 0, 0},
      {"000.00125", scanSpec('g'), false, 0.00125, 0, 0},
      {"1 5", scanSpec('g', numflag::kBlankIsZero), false, 105, 0, 0},
      {"abc", scanSpec('g'), true, NA, 4, 0},
      {"", scanSpec('g'), true, NA, 4, 0},
      {".", scanSpec('g'), true, NA, 4, 0},
      {"FF", scanSpec('h'), false, 255, 0, 0},
      {"101", scanSpec('b'), false, 5, 0, 0},
      {"17", scanSpec('o'), false, 15, 0, 0},
      {"12.5", scanSpec('i'), true, 12, 0, 2},
      {"3 1/4", scanSpec('r'), false, 3.25, 0, 0},
      {"-1/2", scanSpec('r'), false, -0.5, 0, 0},
      {"1/0", scanSpec('r'), false, NA, 4, 0},
      {"1.5", scanSpec('z'), false, 1.5, 0, 0},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as " + c.spec.conversion);
    // These start at values no row expects, so a reader that leaves an output unwritten fails the
    // check.
    int32_t used = -1;
    double value = 0;
    int32_t error = -1;
    // A length of -1 means the text runs to its terminating zero.
    const int32_t status = scanNumberBySpec(c.spec, c.text, -1, c.withUsed ? &used : nullptr, &value, &error);
    EXPECT_EQ(status, c.status);
    // The error flag follows the value, not the status: rows with status 1 still deliver a number
    // and must leave the flag at 0.
    if (isNA(c.value)) {
      EXPECT_TRUE(isNA(value));
      EXPECT_EQ(error, 1);
    } else {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(error, 0);
    }
    if (c.withUsed) {
      EXPECT_EQ(used, c.used);
    }
  }
}

TEST(NumberScan, UnknownConversionAndRangeErrors) {
  double value = 0;
  int32_t error = 0;
  // A conversion letter the reader does not know still fills both outputs, so a caller that
  // ignores the status sees NA and not an old value.
  EXPECT_EQ(scanNumberBySpec(scanSpec('q'), "1", -1, nullptr, &value, &error), kScanUnknownConversion);
  EXPECT_TRUE(isNA(value));
  EXPECT_EQ(error, 1);
  // Cleared first, since a successful call need not reset errno and a stale ERANGE would let the
  // check below pass.
  errno = 0;
  // Overflow is not a refusal: the status is still that of a number, the value is infinity with
  // the text's sign, and only errno tells of the range.
  EXPECT_EQ(scanNumberBySpec(scanSpec('g'), "-1e5000", -1, nullptr, &value, &error), kScanNumber);
  EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(scanNumberBySpec(scanSpec('g'), "1e-5000", -1, nullptr, &value, &error), kScanNumber);
  EXPECT_EQ(value, 0.0);
  // The length bounds the text.
  EXPECT_EQ(scanNumberBySpec(scanSpec('g'), "12345", 2, nullptr, &value, &error), kScanNumber);
  EXPECT_EQ(value, 12);
}

TEST(NumberScan, ExponentsByValueAndAllDigitsRounded) {
  // Zeros in front of an exponent must not make it look large: "1e0005" is 1e5. For rounding,
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one, ending in
  // 992. A single nonzero digit far behind the point breaks that tie upwards to 994, so no digit
  // may be dropped without a trace.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1e0005", 1e5},
      {"2.5E-0003", 2.5e-3},
      {"1e-00000000000000000000000000001", 0.1},
      {"1e+0000000000000000000000000000000000308", 1e308},
      // The 18th digit rounds: halfway between 1 and the next double, and just above it.
      {"1.00000000000000011102230246251565404236316680908203125", 1.0},
      {"1.000000000000000111022302462515654042363166809082031250000000001", 1.0000000000000002},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740993.0000000000000000000000001", 9007199254740994.0},
      // The tie between the largest subnormal and the smallest normal.
      {"2.2250738585072011360574097967091319759348195463516456480234261098884e-308",
       2.2250738585072013831e-308},
      {"0.000000000000000000000000000000000000000000000000000000000000000000001e69", 1.0},
  };
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(scanNumberBySpec(scanSpec('g'), c.text, -1, nullptr, &value, nullptr), kScanNumber) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  // Eight hundred digits and more: the digits dropped still round.
  std::string many = "1." + std::string(900, '0') + "1e0";
  double value = 0;
  // The final 1 stands more than 900 places behind the point, far below half the gap between 1 and
  // the next double, so the result is exactly 1.
  ASSERT_EQ(scanNumberBySpec(scanSpec('g'), many.c_str(), -1, nullptr, &value, nullptr), kScanNumber);
  EXPECT_EQ(value, 1.0);
  many = "4.9406564584124654e-324";
  ASSERT_EQ(scanNumberBySpec(scanSpec('g'), many.c_str(), -1, nullptr, &value, nullptr), kScanNumber);
  // The smallest subnormal must survive and not be flushed to zero.
  EXPECT_EQ(value, std::numeric_limits<double>::denorm_min());
  errno = 0;
  const std::string huge = std::string(400, '9') + ".5";  // many digits, no exponent
  // About 1e400, past the largest double of about 1.8e308. The size comes from the count of digits
  // alone, so looking only at a written exponent would miss the overflow.
  ASSERT_EQ(scanNumberBySpec(scanSpec('g'), huge.c_str(), -1, nullptr, &value, nullptr), kScanNumber);
  EXPECT_EQ(value, std::numeric_limits<double>::infinity());
  EXPECT_EQ(errno, ERANGE);
}

// Short numbers are read without the general conversion when their digits
// and exponent allow an exact one-step result; around each limit of that
// path (2^53, 19 digits, exponents of 22 either way) every reading agrees
// bit for bit with the standard library's correctly rounded one.
TEST(NumberScan, ShortNumbersAgreeWithTheStandardReaderAtEveryLimit) {
  // The first four lie around 2^53 = 9007199254740992, up to which every integer is exact in a
  // double. The longer ones carry more digits than a double can hold, so a one-step result could
  // be off in the last bit.
  const char* const mantissas[] = {"9007199254740991",
                                   "9007199254740992",
                                   "9007199254740993",
                                   "9007199254740995",
                                   "1234567890123456789",
                                   "12345678901234567891",
                                   "9999999999999999999",
                                   "4.9",
                                   "0.000123",
                                   "17",
                                   "100000000000000000000",
                                   "3.0000000000000004440892098500626"};
  for (const char* m : mantissas) {
    // Runs past 22 on both sides. 10^22 is the largest power of ten a double holds exactly; beyond
    // it the power itself is rounded, and one multiplication or division would round a second
    // time.
    for (int exponent = -25; exponent <= 25; ++exponent) {
      const std::string text = std::string(m) + "e" + std::to_string(exponent);
      double expected = 0;
      std::from_chars(text.data(), text.data() + text.size(), expected);
      for (const std::string& form : {text, "-" + text}) {
        double value = 0;
        ASSERT_EQ(scanNumberBySpec(scanSpec('g'), form.c_str(), -1, nullptr, &value, nullptr), kScanNumber)
            << form;
        // Rounding to nearest is symmetric about zero, so one reference value serves both signs.
        const double want = form[0] == '-' ? -expected : expected;
        ASSERT_EQ(std::memcmp(&value, &want, sizeof value), 0) << form;
      }
    }
  }
}

// The reading of digits eight at a time answers as the reading byte by
// byte, whatever follows the text in its buffer (here digits, which it must
// not take), and each value it reads is the standard library's correctly
// rounded one of the same characters.
TEST(NumberScan, PaddedPlainReadingAgreesWithTheByteReading) {
  // Digit runs of 8, 9, 16 and more put the ends of eight-digit blocks before, at and behind the
  // point. The rest are broken or cut-off forms, where both readers must refuse alike or stop at
  // the same place.
  std::vector<std::string> texts = {
      "0",          "-0.",        ".5",           "5.",          "00000000000000000001.5",
      "12345678",   "123456789",  "1234567812345678", "12345678.12345678", "0.0000000012345678",
      "9007199254740993", "1234567890123456789", "12345678901234567891", "0000000000000000000000000000017",
      "-123.456789", "+4E-1",     "1e",           "1.2.3",       "7 8",
      "3e+2)",      "1.5d2",      "  12.5e3",     "99999999.99999999e-5", "00000000.00000001",
      ".",          "-",          "",             "e5",          "1.0000000000000000001",
  };
  // The returned vector lives until the loop ends, so its strings can be moved out. Up to 25
  // characters allow three full blocks of eight and one more.
  for (std::string& text : mixedTexts("0123456789000.-e+9 ", 25, 20261229)) texts.push_back(std::move(text));
  for (const std::string& text : texts) {
    for (const bool toEnd : {false, true}) {
      // Digits after the text, as a field's neighbours would be.
      const std::string buffer = text + "12345678";
      // The length excludes the added digits. For the text "12" the buffer holds "1212345678", and
      // a reader that ran past length 2 would return a larger number.
      const auto length = static_cast<int32_t>(text.size());
      double byByte = -1, byWord = -1;
      int32_t endByte = -1, endWord = -1;
      const bool okByte = scanPlainDecimal(buffer.data(), length, toEnd, byByte, endByte);
      const bool okWord = scanPaddedPlainDecimal(buffer.data(), length, toEnd, byWord, endWord);
      ASSERT_EQ(okByte, okWord) << "'" << text << "'";
      // After a refusal only the verdict is compared; the outputs are not looked at.
      if (!okByte) continue;
      ASSERT_EQ(endByte, endWord) << text;
      ASSERT_EQ(std::memcmp(&byByte, &byWord, sizeof byByte), 0) << text;
      // std::from_chars takes a minus sign but neither leading blanks nor a plus, so these are
      // stepped over. An accepted text has a number behind its blanks, which ends the loop inside
      // the text.
      const char* first = text.data();
      while (*first == ' ') ++first;
      if (*first == '+') ++first;
      double expected = 0;
      // Stops at the end the reader reported, so that both convert the same characters: for
      // "1.2.3" that is "1.2".
      std::from_chars(first, text.data() + endByte, expected);
      ASSERT_EQ(std::memcmp(&byByte, &expected, sizeof expected), 0) << text;
    }
  }
}

// The sixteen-byte reading of a field takes only a whole field of a sign,
// digits and one point, and gives it the plain reading's value bit for bit;
// it takes the common forms, so a field reader mostly needs nothing else.
TEST(NumberScan, ShortFieldReadingAgreesWithThePlainReadingWhereItReads) {
  // The limits show in pairs. 9007199254740992 is taken and the next integer is not, being inexact
  // in a double. Sixteen characters are taken and seventeen refused, even for "00000000000000012",
  // whose value is small. A refusal is no verdict on the text: "1e5" is a number, just not one for
  // this reader. "\xff" and "1" are separate literals because the escape would otherwise swallow
  // the 1 as a further hex digit.
  const struct {
    const char* text;
    bool taken;
  } cases[] = {
      {"-123.456789", true}, {"+4.5", true},          {"0", true},           {"-0", true},
      {"-0.0", true},        {".5", true},            {"5.", true},          {"1234567812345678", true},
      {"12345678.1234567", true}, {"0000000000000001", true}, {"9007199254740992", true},
      {"9007199254740993", false}, {"12345678.12345678", false}, {"00000000000000012", false},
      {".", false},          {"-", false},            {"", false},           {"-.", false},
      {"1.2.3", false},      {"1e5", false},          {" 1", false},         {"1 ", false},
      {"1,5", false},        {"--1", false},          {"1-", false},         {"\xff" "1", false},
  };
  // The verdict goes out through a pointer because ASSERT macros return without a value and so
  // need a function returning void. A failed ASSERT leaves only this lambda, and the calling loop
  // goes on.
  const auto check = [](const std::string& text, bool* taken) {
    // Digits after the text, as a field's neighbours would be.
    const std::string buffer = text + "1234567812345678";
    // Sixteen digits follow the text, so even for an empty one a sixteen-byte load from the start
    // stays inside the buffer.
    const auto length = static_cast<int32_t>(text.size());
    double shortValue = -1;
    *taken = plaindecimal::scanShortField(buffer.data(), length, shortValue);
    if (!*taken) return;
    double plain = -1;
    int32_t end = -1;
    // Read with toEnd false, so the plain reader may stop early; the next check is what proves
    // that it took the whole field.
    ASSERT_TRUE(scanPlainDecimal(buffer.data(), length, false, plain, end)) << text;
    ASSERT_EQ(end, length) << text;
    ASSERT_EQ(std::memcmp(&shortValue, &plain, sizeof plain), 0) << text;
  };
  for (const auto& c : cases) {
    bool taken = false;
    check(c.text, &taken);
    EXPECT_EQ(taken, c.taken) << c.text;
  }
  // Mixtures of the characters it decides on.
  for (const std::string& text : mixedTexts("0123456789000.-+9e ", 19, 20261230)) {
    // Not checked for random texts: refusing is always permitted here, and only a value that is
    // given must agree. Lengths up to 19 pass the limit of sixteen characters.
    bool taken = false;
    check(text, &taken);
  }
}

// Where a plain number ends, with the reader told to stop there: what
// follows a number is left unread unless it continues the number.
TEST(NumberScan, PlainNumbersEndWhereTheNumberEnds) {
  // used counts from the start of the text, blanks included: "  12.5e3xyz" gives 2 + 6 = 8. A d
  // serves as exponent letter, so "1.5d2" is 150 with all 5 characters used. "0e99999" stays 0
  // however large the exponent.
  const struct {
    const char* text;
    double value;
    int32_t used;
  } cases[] = {
      {"  12.5e3xyz", 12500.0, 8}, {"1e", 1.0, 1},     {"1.5d2", 150.0, 5}, {"-0.", -0.0, 3},
      {".25,7", 0.25, 3},          {"7 8", 7.0, 1},    {"3e+2)", 300.0, 4}, {"1.2.3", 1.2, 3},
      {"0e99999", 0.0, 7},         {"+4E-1 ", 0.4, 5},
  };
  for (const auto& c : cases) {
    double value = 0;
    int32_t used = -1;
    EXPECT_EQ(scanNumberBySpec(scanSpec('g'), c.text, -1, &used, &value, nullptr), kScanNumber) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    // Needed for "-0.", since the equality above would accept a positive zero.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
  }
}

TEST(NumberScan, FormattedNumbersReadBackExactly) {
  // Decimals of up to 15 significant digits survive formatting and reading.
  char buffer[64];
  NumberSpec write;
  write.conversion = 'g';
  write.precision = 15;
  write.flags = numflag::kThousands;
  NumberSpec read = scanSpec('g', numflag::kThousands);
  for (int64_t k = -2000; k <= 2000; ++k) {
    // The integer part is at least 13 and at most 15838013 in size, so the values lie between
    // about 1.3e-306 and 1.6e157. That keeps them clear of subnormals, where 15 digits would no
    // longer be preserved.
    for (int exponent : {-307, -7, -2, 0, 5, 12, 150}) {
      // The double nearest to a decimal of at most 15 digits.
      const std::string decimal = std::to_string(k * 7919 + 13) + "e" + std::to_string(exponent);
      double x = 0;
      std::from_chars(decimal.data(), decimal.data() + decimal.size(), x);
      int32_t length = 0;
      ASSERT_EQ(formatNumberBySpec(x, write, buffer, 40, nullptr, &length), kFormatDone);
      double back = 0;
      // Digits without commas can draw a milder status under the thousands flag, as "1234" does in
      // the first table. Such a status is let through; the value must still match exactly.
      ASSERT_LE(scanNumberBySpec(read, buffer, length, nullptr, &back, nullptr), kScanNotAllowed)
          << std::string(buffer, length);
      ASSERT_EQ(back, x) << std::string(buffer, length);
    }
  }
  // Any double through 17 digits and back.
  write.precision = 17;
  // Seventeen significant digits are enough to tell any two doubles apart, so here the bits
  // themselves must return. Without the thousands flag the status must be that of a plain number
  // too.
  write.flags = 0;
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 100000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    double x = 0;
    // Folds the upper bits into the lower ones. The result is used as the bit pattern of a double,
    // which spreads the samples over both signs and the whole range of exponents.
    const uint64_t bits = state ^ (state >> 29);
    std::memcpy(&x, &bits, sizeof x);
    // Patterns with all exponent bits set are infinities or NaNs, about 1 in 2048, and have no
    // digits to read back.
    if (!std::isfinite(x)) continue;
    int32_t length = 0;
    ASSERT_EQ(formatNumberBySpec(x, write, buffer, 40, nullptr, &length), kFormatDone);
    double back = 0;
    ASSERT_EQ(scanNumberBySpec(scanSpec('g'), buffer, length, nullptr, &back, nullptr), kScanNumber);
    ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << std::string(buffer, length);
  }
}

// The result is the count of characters used, with 0 for no number and -1 for a value beyond 32
// bits. "  $1,234x" gives 2 blanks + 1 sign + 5 = 8, and 4294967296 is 2^32, one too many. Since
// "000" returns 3 and "x" returns 0, the count and not the value tells a zero from no number.
TEST(IntegerScan, UnsignedAndSignedReaders) {
  uint32_t u = 0;
  EXPECT_EQ(scanUnsigned(u, "  $1,234x", -1, 10, numflag::kDollar | numflag::kThousands), 8);
  EXPECT_EQ(u, 1234u);
  EXPECT_EQ(scanUnsigned(u, "1,23", -1, 10, numflag::kThousands), 0);
  EXPECT_EQ(scanUnsigned(u, "4294967296", -1, 10, 0), -1);
  EXPECT_EQ(scanUnsigned(u, "ffffffff", -1, 16, 0), 8);
  EXPECT_EQ(u, 0xFFFFFFFFu);
  EXPECT_EQ(scanUnsigned(u, "000", -1, 10, 0), 3);
  EXPECT_EQ(u, 0u);
  EXPECT_EQ(scanUnsigned(u, "x", -1, 10, 0), 0);

  int32_t v = 0;
  // Unlike the unsigned reader, this one clamps: the value stops at the nearest limit, and the
  // count still covers all 12 characters.
  EXPECT_EQ(scanInteger(v, "-99999999999", -1, 10, 0), 12);
  EXPECT_EQ(v, INT32_MIN);
  EXPECT_EQ(scanInteger(v, "99999999999", -1, 10, 0), 11);
  EXPECT_EQ(v, INT32_MAX);
  EXPECT_EQ(scanInteger(v, "(12)", -1, 10, numflag::kParentheses), 4);
  EXPECT_EQ(v, -12);
  EXPECT_EQ(scanInteger(v, " +7x", -1, 10, 0), 3);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(scanInteger(v, "1A2B", -1, 16, 0), 4);
  EXPECT_EQ(v, 0x1A2B);
  EXPECT_EQ(scanInteger(v, "-", -1, 10, 0), 0);
}

// The sign covers the whole mixed number, so "-2 1/2" is -2.5 and not -2 + 0.5. A zero denominator
// makes the result NA even when a valid whole number stands before it.
TEST(FractionScan, WholeMixedAndPlainFractions) {
  int32_t used = 0;
  EXPECT_EQ(scanFraction(" 3 1/4", -1, &used), 3.25);
  EXPECT_EQ(used, 6);
  EXPECT_EQ(scanFraction("3 / 4", -1), 0.75);
  EXPECT_EQ(scanFraction("-2 1/2", -1), -2.5);
  EXPECT_EQ(scanFraction("5 apples", -1, &used), 5);
  EXPECT_EQ(used, 1);
  EXPECT_TRUE(isNA(scanFraction("1/0", -1)));
  EXPECT_TRUE(isNA(scanFraction("2 1/0", -1)));
  EXPECT_TRUE(isNA(scanFraction("x", -1, &used)));
  EXPECT_EQ(used, 0);
}

// The strtod form reads what the C library's strtod reads, the end of the
// number and the range errors included.
TEST(CNumberScan, ReadsAsStrtodInTheCLocale) {
  // used is the distance from the start of the text to the end pointer, and 0 means that no number
  // was found, with the end left at the start even after blanks.
  struct Case {
    const char* text;
    double value;
    int32_t used;
    bool rangeError;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Several rows test falling back to a shorter number: "0x" without digits is the 0 alone, and
  // "infinit" is "inf" with 3 characters used. The smallest subnormal sets the range error, while
  // 2.2250738585072014e-308, the smallest normal double, does not.
  const Case cases[] = {
      {"0", 0.0, 1, false},
      {"-0", -0.0, 2, false},
      {" \t\n+1.5e3xyz", 1500.0, 9, false},
      {".5", 0.5, 2, false},
      {"5.", 5.0, 2, false},
      {"1e", 1.0, 1, false},
      {"1e+", 1.0, 1, false},
      {"0x1.8p1", 3.0, 7, false},
      {"0x", 0.0, 1, false},
      {"-inf", -inf, 4, false},
      {"Infinity!", inf, 8, false},
      {"infinit", inf, 3, false},
      {"1,5", 1.0, 1, false},  // a comma is no decimal point
      {"4.9406564584124654e-324", 4.9406564584124654e-324, 23, true},
      {"2.2250738585072014e-308", 2.2250738585072014e-308, 23, false},
      {"1.7976931348623157e308", std::numeric_limits<double>::max(), 22, false},
      {"1e309", HUGE_VAL, 5, true},
      {"-1e400", -HUGE_VAL, 6, true},
      {"1e-400", 0.0, 6, true},
      {"0.30000000000000004", 0.30000000000000004, 19, false},
      {"9007199254740993", 9007199254740992.0, 16, false},  // a tie goes to the even double
      {"", 0.0, 0, false},
      {"  x", 0.0, 0, false},
      {"+-1", 0.0, 0, false},
      {"- 1", 0.0, 0, false},
      {".", 0.0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    errno = 0;
    const double value = scanCNumber(c.text, &end);
    // Compared as bits so that "-0" must keep its sign.
    EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(c.value)) << value;
    EXPECT_EQ(end - c.text, c.used);
    EXPECT_EQ(errno == ERANGE, c.rangeError);
  }
  // NaN equals nothing, itself included, so only its class and its sign bit can be checked.
  const double nan = scanCNumber("-nan(12)");
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(std::signbit(nan));
  EXPECT_EQ(scanCNumber("2.5"), 2.5) << "without an end pointer";
}

}  // namespace
}  // namespace tamrix
