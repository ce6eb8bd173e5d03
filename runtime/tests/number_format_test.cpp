/*
 * Tests the conversions between numbers and text: the formatter driven by a NumberSpec, the
 * wrappers built on it, the round-trip text, the integer and Roman writers, the fraction search
 * and the printf form. Most formatter checks are tables of a value, a spec, a text and a status
 * that run through checkCases() and formatted(). Others draw pseudo-random doubles from fixed
 * seeds, so a failure repeats, and compare with the standard library or read the text back. The
 * formatter rounds exact halves up in magnitude, whereas the printf form takes them to the even
 * digit, so expected texts cannot be moved from one to the other.
 */
#include "runtime/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/text/text_buffer.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_number_text.h"

namespace tamrix {
namespace {

// The next of a xorshift sequence of 64-bit patterns, read as a double:
// every exponent and mantissa, NaN and the infinities among them.
double nextBitPattern(uint64_t& state) {
  // A state of 0 would stay 0 through all three shifts, so the seed must not be zero. The caller's
  // state is changed in place.
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  double x = 0;
  // Copies the bits; a cast would convert the integer's value and miss most exponents.
  std::memcpy(&x, &state, sizeof x);
  return x;
}

// Flags come before width here, so a spec with only a width needs an explicit 0 for the flags.
// Width mode 0 pads to at least the width, and '=' holds the text to exactly that width.
NumberSpec makeSpec(char conversion, int32_t precision, int32_t flags = 0, int32_t width = 0,
                    char widthMode = 0) {
  NumberSpec spec;
  spec.conversion = conversion;
  spec.precision = precision;
  spec.flags = flags;
  spec.width = width;
  spec.widthMode = widthMode;
  return spec;
}

struct FormatCase {
  const char* name;
  double value;
  NumberSpec spec;
  const char* text;
  int32_t status;
};

std::string formatted(double value, const NumberSpec& spec, int32_t capacity, int32_t* status,
                      int32_t* detail = nullptr) {
  char buffer[600];
  // A formatter that left the length unset would make the string constructor throw on the huge
  // converted size, instead of passing unnoticed. The text is built from the length because the
  // formatter need not end it with a null.
  int32_t length = -1;
  *status = formatNumberBySpec(value, spec, buffer, capacity, detail, &length);
  return std::string(buffer, static_cast<size_t>(length));
}

// The capacity must stay within the 600 bytes of the buffer in formatted().
void checkCases(const FormatCase* cases, size_t n, int32_t capacity = 40) {
  for (size_t i = 0; i < n; ++i) {
    const FormatCase& c = cases[i];
    SCOPED_TRACE(c.name);
    int32_t status = -1;
    EXPECT_EQ(formatted(c.value, c.spec, capacity, &status), c.text);
    EXPECT_EQ(status, c.status);
  }
}

// Expected texts are those of the C library's %g/%e/%f where its rounding of
// the binary value agrees with rounding the decimal digits half up; the
// remaining ones are worked out by hand from the digits.
TEST(NumberFormat, GeneralConversionChoosesFormByExponent) {
  // The fixed form serves decimal exponents from -4 up to one below the precision: at precision 6,
  // 123456 (exponent 5) stays fixed and 1234567 (exponent 6) does not. The choice follows the
  // rounding, so 999999.7 first becomes 1000000 and then "1e+06". In an exact width of 3, "1.20"
  // loses only a zero and keeps status 0, while "1.23" loses a digit and gives 8.
  const FormatCase cases[] = {
      {"0.0001", 0.0001, makeSpec('g', 6), "0.0001", 0},
      {"0.00001", 0.00001, makeSpec('g', 6), "1e-05", 0},
      {"123456", 123456, makeSpec('g', 6), "123456", 0},
      {"1234567", 1234567, makeSpec('g', 6), "1.23457e+06", 0},
      {"carry into exponent form", 999999.7, makeSpec('g', 6), "1e+06", 0},
      {"upper-case letter", 1234567, makeSpec('G', 6), "1.23457E+06", 0},
      {"zero", 0.0, makeSpec('g', 6), "0", 0},
      {"negative", -2.5, makeSpec('g', 6), "-2.5", 0},
      {"three exponent digits", 1.5e-300, makeSpec('g', 6), "1.5e-300", 0},
      {"largest double", std::numeric_limits<double>::max(), makeSpec('g', 6), "1.79769e+308", 0},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), makeSpec('g', 6), "4.94066e-324", 0},
      {"as many as needed", 0.1, makeSpec('g', kAnyPrecision), "0.1", 0},
      {"cut zero keeps status 0", 1.2, makeSpec('g', 3, 0, 3, '='), "1.2", 0},
      {"cut digit gives status 8", 1.23, makeSpec('g', 3, 0, 3, '='), "1.2", 8},
      {"z keeps decimals", 2.5, makeSpec('z', 4), "2.500", 0},
  };
  checkCases(cases, std::size(cases));
}

TEST(NumberFormat, FixedAndExponentForms) {
  // Exact halves go up, so 0.125 gives "0.13" and 12345 with three decimals gives "1.235E+04". In
  // an exact width of 4, 123.456 has no room for a decimal, so its point goes too and a blank
  // fills the place. A positive number under kParentheses ends in a blank, where a negative one
  // has its closing parenthesis. The 's' form multiplies by ten to the precision: 1.2345 becomes
  // 123.45 and is written as "123".
  const FormatCase cases[] = {
      {"e rounds up into a new exponent", 9.996, makeSpec('e', 2), "1.00e+01", 0},
      {"e of zero", 0.0, makeSpec('e', 2), "0.00e+00", 0},
      {"e rounds a decimal half up", 12345, makeSpec('E', 3), "1.235E+04", 0},
      {"f pads to width", 2.5, makeSpec('f', 2, 0, 8), "    2.50", 0},
      {"f exact width cuts decimals", 123.456, makeSpec('f', 2, 0, 4, '='), " 123", 8},
      {"f rounds 0.006 up", 0.006, makeSpec('f', 2), "0.01", 0},
      {"f rounds 0.006 up in an exact width", 0.006, makeSpec('f', 2, 0, 4, '='), "0.01", 0},
      {"f rounds an exact half up", 0.125, makeSpec('f', 2), "0.13", 0},
      {"f rounds below half down", 2.675, makeSpec('f', 2), "2.67", 0},  // 2.67499999...
      {"f below the last decimal", 0.0001, makeSpec('f', 2), "0.00", 0},
      {"f thousands", 1234567.891, makeSpec('f', 2, numflag::kThousands), "1,234,567.89", 0},
      {"f decimal comma", 1234567.891, makeSpec('f', 2, numflag::kThousands | numflag::kDecimalComma),
       "1.234.567,89", 0},
      {"f no decimals", 12345.6, makeSpec('f', 0), "12346", 0},
      {"f always point", 12345.6, makeSpec('f', 0, numflag::kAlwaysPoint), "12346.", 0},
      {"f parentheses negative", -3.5, makeSpec('f', 1, numflag::kParentheses), "(3.5)", 0},
      {"f parentheses positive", 3.5, makeSpec('f', 1, numflag::kParentheses), "3.5 ", 0},
      {"f plus and dollar", 3.5, makeSpec('f', 2, numflag::kPlusSign | numflag::kDollar), "+$3.50", 0},
      {"f zero padding after sign", -3.5, makeSpec('f', 1, numflag::kZeroPad, 7), "-0003.5", 0},
      {"f left aligned", 3.5, makeSpec('f', 1, numflag::kLeftAlign, 6), "3.5   ", 0},
      {"f of 1e20", 1e20, makeSpec('f', 0), "100000000000000000000", 0},
      {"s scales by the precision", 1.2345, makeSpec('s', 2), "123", 0},
      {"p with percent sign", 0.125, makeSpec('p', 1, numflag::kPercentSign), "12.5%", 0},
      {"c fits its characters", 1234.5678, makeSpec('c', 8), " 1234.57", 8},
      {"c turns to the exponent form", 123456789, makeSpec('c', 8), " 1.2e+08", 8},
      {"c keeps its decimals", 5, makeSpec('c', 8), " 5.00000", 0},
      {"c shows the point after a full whole part", 1234567, makeSpec('c', 9), " 1234567.", 0},
      {"g always point", 5, makeSpec('g', 6, numflag::kAlwaysPoint), "5.", 0},
  };
  checkCases(cases, std::size(cases));
}

TEST(NumberFormat, IntegerAndFractionConversions) {
  // For 'i' the precision is the least number of digits, not counting the sign. 2^70 does not fit
  // a 64-bit integer, so its digits must come from the double itself. For 'r' the precision is the
  // number of digits the denominator may have: one digit is enough for 1/4, three reach 16/113.
  const FormatCase cases[] = {
      {"i minimum digits", 42, makeSpec('i', 5), "00042", 0},
      {"i negative minimum digits", -42, makeSpec('i', 5), "-00042", 0},
      {"i rounds half up", 2.5, makeSpec('i', kAnyPrecision), "3", 0},
      {"h", 255, makeSpec('h', kAnyPrecision), "FF", 0},
      {"b", 5, makeSpec('b', kAnyPrecision), "101", 0},
      {"o", 8, makeSpec('o', kAnyPrecision), "10", 0},
      {"i of 2^70 is exact", std::ldexp(1.0, 70), makeSpec('i', kAnyPrecision), "1180591620717411303424", 0},
      {"r whole and fraction", 3.25, makeSpec('r', 1), "3 1/4", 0},
      {"r fraction alone", 0.5, makeSpec('r', 1), "1/2", 0},
      {"r whole number", 2, makeSpec('r', 1), "2", 0},
      {"r negative", -3.25, makeSpec('r', 1), "-3 1/4", 0},
      {"r closest with three-digit denominators", M_PI, makeSpec('r', 3), "3 16/113", 0},
  };
  checkCases(cases, std::size(cases));
}

// Against the standard library's %g, %e and %f: both round the exact binary
// value, so the texts agree but at exact ties, which the formatter rounds up.
TEST(NumberFormat, FormsAgreeWithStandardConversion) {
  uint64_t state = 12345;
  auto next = [&]() {
    // The multiplication wraps modulo 2^64. Dropping the 11 lowest bits, the least random ones of
    // such a generator, leaves 53, as many as a double's mantissa holds.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 11;
  };
  int32_t ties = 0;
  for (int i = 0; i < 20000; ++i) {
    const double mantissa = static_cast<double>(next()) / 9007199254740992.0;  // [0, 1)
    const int exponent = static_cast<int>(next() % 80) - 40;
    const double x = (next() % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent);
    const int precision = 1 + static_cast<int>(next() % 14);
    static constexpr char kLetters[] = {'g', 'e', 'f'};
    static constexpr std::chars_format kFormats[] = {std::chars_format::general,
                                                     std::chars_format::scientific, std::chars_format::fixed};
    const int which = static_cast<int>(next() % 3);
    // The mantissa is below 1, so a fixed text has at most "exponent" whole digits plus
    // "precision" decimals: 10 and 6 are compared, 10 and 7 are skipped. Every random draw comes
    // before this line, so a skip does not shift the later cases.
    if (which == 2 && exponent + precision > 16) continue;  // beyond the digits kept
    char expected[64];
    const auto r = std::to_chars(expected, expected + 64, x, kFormats[which], precision);
    int32_t status = 0;
    const std::string ours = formatted(x, makeSpec(kLetters[which], precision), 60, &status);
    ASSERT_EQ(status, kFormatDone);
    // to_chars writes no terminating null; the end pointer bounds the text.
    const std::string theirs(expected, r.ptr);
    if (ours == theirs) continue;
    // Read in extended precision: the two texts are one unit apart and x lies
    // exactly between them.
    const long double a = std::strtold(ours.c_str(), nullptr);
    const long double b = std::strtold(theirs.c_str(), nullptr);
    // For example, 0.125 with two decimals gives "0.13" here and "0.12" there, and x lies halfway
    // between them. Any other difference is an error.
    ASSERT_EQ(static_cast<long double>(x), (a + b) / 2) << x << " " << ours << " " << theirs;
    // Magnitudes are compared because a tie moves away from zero: -0.125 becomes "-0.13".
    ASSERT_GT(std::fabs(a), std::fabs(b)) << "an exact tie rounds up: " << ours << " " << theirs;
    ++ties;
  }
  // Keeps the exception rare: a formatter that often differed from the library would fail here
  // even if each difference passed as a tie.
  EXPECT_LT(ties, 20);
}

// Seventeen digits name every double: the exact digits read back as the
// same value, for random bit patterns of every magnitude.
TEST(NumberFormat, SeventeenDigitsReadBackExactly) {
  const FormatCase cases[] = {
      {"largest double", std::numeric_limits<double>::max(), makeSpec('g', 17), "1.7976931348623157e+308", 0},
      {"digits 16 and 17", 0.1, makeSpec('e', 16), "1.0000000000000001e-01", 0},
      {"smallest normal", std::numeric_limits<double>::min(), makeSpec('g', 17), "2.2250738585072014e-308",
       0},
      {"an exact tie rounds up", 1234567890123455.0, makeSpec('g', 15), "1.23456789012346e+15", 0},
      {"just below a half", 0.15, makeSpec('f', 1), "0.1", 0},  // 0.1499999999999999944...
      {"just above a half", 0.45, makeSpec('f', 1), "0.5", 0},  // 0.4500000000000000111...
      // Seventeen digits end in "50" but the value lies below or above the half.
      {"below the half behind 17 digits", 2.496042905581415e+23, makeSpec('g', 15), "2.49604290558141e+23",
       0},
      {"above the half behind 17 digits", 876448.6698521825, makeSpec('g', 15), "876448.669852183", 0},
  };
  checkCases(cases, std::size(cases));

  uint64_t state = 88172645463325252ull;
  char text[64];
  for (int i = 0; i < 100000; ++i) {
    const double x = nextBitPattern(state);
    // NaN and the infinities have no digits to read back; the formatter reports them with a status
    // of their own.
    if (!std::isfinite(x)) continue;
    int32_t length = 0;
    ASSERT_EQ(formatNumberBySpec(x, makeSpec('g', 17), text, 40, nullptr, &length), kFormatDone);
    double back = 0;
    const auto result = std::from_chars(text, text + length, back);
    // The second condition makes sure that the whole text was consumed, so stray characters at the
    // end are caught.
    ASSERT_TRUE(result.ec == std::errc() && result.ptr == text + length) << std::string(text, length);
    // Compares bits, which is stricter than ==, since that takes -0.0 and 0.0 as equal.
    ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << std::string(text, length);
  }
}

// The round-trip text reads back as the same double and no text of fewer
// significant digits does (printf's %g of one digit less, which rounds
// correctly, reads back as another double): the table's awkward values and
// random bit patterns of every magnitude.
TEST(NumberFormat, RoundTripTextIsTheShortestThatReadsBack) {
  // The smallest subnormal needs just one digit, "5e-324", because no other double lies nearer to
  // that text. Negative zero keeps its sign, and infinities are written out instead of becoming
  // NA.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {1e22, "1e+22"},
      {1e-5, "1e-05"},
      {123456789012345680.0, "1.2345678901234568e+17"},
      {-2.5, "-2.5"},
      {100, "100"},
      {0.0, "0"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatRoundTrip(c.value), c.text);

  uint64_t state = 2463534242ull;
  for (int i = 0; i < 20000; ++i) {
    const double x = nextBitPattern(state);
    if (!std::isfinite(x)) continue;
    const std::string text = formatRoundTrip(x);
    const double back = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << text;
    // The significant digits: those of the mantissa without the zeros that
    // lead it or trail its whole part.
    std::string digits;
    // Sign and point are skipped, and zeros count only once a digit is there: "0.00120" collects
    // "120", and the loop below trims it to "12".
    for (const char c : text.substr(0, text.find('e'))) {
      if (c >= '0' && c <= '9' && (c != '0' || !digits.empty())) digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    ASSERT_LE(digits.size(), 17u) << text;
    // A text of one digit cannot be shortened, and the precision passed below would be 0.
    if (digits.size() > 1) {
      char shorter[40];
      (void)formatCNumber(shorter, sizeof shorter, "%.*g", static_cast<int32_t>(digits.size()) - 1, x);
      const double shorterBack = std::strtod(shorter, nullptr);
      ASSERT_NE(std::memcmp(&shorterBack, &x, sizeof x), 0) << text << " has a shorter text " << shorter;
    }
  }
}

TEST(NumberFormat, DigitCountsStayWithinTheBody) {
  // An "s" picture without a precision scales by the any-precision 999: the
  // 1000 whole digits cannot be written, however much room the caller has.
  NumberSpec scaled;
  scaled.fromText("S");
  ASSERT_EQ(scaled.conversion, 'S');
  ASSERT_EQ(scaled.precision, kAnyPrecision);
  // Filled with 'x' so that a write beyond the stated capacity shows.
  std::vector<char> buffer(4000, 'x');
  int32_t length = 0;
  // The caller offers 3000 characters, so the refusal comes from the formatter's own limit on
  // digits. It still fills all the room offered with marks.
  EXPECT_EQ(formatNumberBySpec(1.0, scaled, buffer.data(), 3000, nullptr, &length), kFormatNoFit);
  EXPECT_EQ(length, 3000);
  EXPECT_EQ(std::string(buffer.data(), 3), "###");
  EXPECT_EQ(buffer[3001], 'x');
  // A fixed form as long as the body holds still fits in a wide buffer.
  EXPECT_EQ(formatNumberBySpec(1e300, makeSpec('f', 0), buffer.data(), 3000, nullptr, &length), kFormatDone);
  // 1e300 is a 1 followed by 300 zeros in whole digits, 301 characters in all.
  EXPECT_EQ(length, 301);
}

TEST(NumberFormat, CodesThatNameNoFormAreRefused) {
  // A refused code gives a fixed text of 30 marks, whatever the value is.
  const std::string hashes(30, '#');
  EXPECT_EQ(formatNumber(1.5, std::numeric_limits<float>::quiet_NaN(), 0), hashes);
  EXPECT_EQ(formatNumber(1.5, std::numeric_limits<float>::infinity(), 0), hashes);
  EXPECT_EQ(formatNumber(1.5, -std::numeric_limits<float>::infinity(), 0), hashes);
  EXPECT_EQ(formatNumber(1.5, -1e30f, 0), hashes);
  // The lowest int32_t has no positive counterpart, so it cannot be negated into a count of
  // decimals. The next one can; it selects the exponent form and comes out with 16 decimals.
  EXPECT_EQ(formatDecimals(1.5, std::numeric_limits<int32_t>::min(), 0), hashes);
  EXPECT_STREQ(formatDecimals(1.5, std::numeric_limits<int32_t>::min() + 1, 0), " 1.5000000000000000e+00");
}

TEST(NumberFormat, FailuresFillTheRoomAndSetDetail) {
  int32_t status = 0;
  int32_t detail = 0;
  EXPECT_EQ(formatted(12345.6, makeSpec('f', 0, 0, 4, '<'), 40, &status, &detail), "####");
  EXPECT_EQ(status, kFormatNoFit);
  // On kFormatNoFit the detail is the width that would have been enough: "12346" needs 5, and the
  // minus sign below makes it 6.
  EXPECT_EQ(detail, 5);
  formatted(-12345.6, makeSpec('f', 0, 0, 4, '<'), 40, &status, &detail);
  EXPECT_EQ(detail, 6);

  EXPECT_EQ(formatted(1.0, makeSpec('q', 2), 40, &status, &detail), "");
  EXPECT_EQ(status, kFormatUnknownConversion);
  EXPECT_EQ(detail, 1);

  // The detail tells the three kinds of non-finite value apart. A plain width is filled with
  // blanks, whereas with '<' the text stays empty.
  const struct {
    double value;
    int32_t detail;
  } notFinite[] = {{std::numeric_limits<double>::infinity(), 7},
                   {-std::numeric_limits<double>::infinity(), 8},
                   {std::numeric_limits<double>::quiet_NaN(), 9}};
  for (const auto& c : notFinite) {
    EXPECT_EQ(formatted(c.value, makeSpec('f', 2, 0, 5), 40, &status, &detail), "     ");
    EXPECT_EQ(status, kFormatNotFinite);
    EXPECT_EQ(detail, c.detail);
    EXPECT_EQ(formatted(c.value, makeSpec('f', 2, 0, 5, '<'), 40, &status), "");
  }
}

TEST(NumberFormat, NeverWritesBeyondCapacity) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  int32_t length = 0;
  // 1e40 has 41 whole digits and needs 44 characters with its point and two decimals, against a
  // capacity of 8.
  const int32_t status = formatNumberBySpec(1e40, makeSpec('f', 2), buffer, 8, nullptr, &length);
  EXPECT_EQ(status, kFormatNoFit);
  EXPECT_EQ(length, 8);
  EXPECT_EQ(std::string(buffer, 8), "########");
  // Not even a terminating null lands behind the marks, so a caller has to go by the length.
  EXPECT_EQ(buffer[8], 'x');
}

TEST(NumberFormat, ThreadTextWrappers) {
  // The code packs width and decimals into one float: 8.2 is width 8 with two decimals. NA and
  // infinity ignore the width and give " NA".
  EXPECT_STREQ(formatNumber(2.5, 8.2f, 0), "    2.50");
  EXPECT_STREQ(formatNumber(NA, 8.2f, 0), " NA");
  EXPECT_STREQ(formatNumber(std::numeric_limits<double>::infinity(), 0.0f, 0), " NA");
  // Code 0 is the shortest text of 12 significant digits.
  EXPECT_STREQ(formatNumber(1.0 / 3.0, 0.0f, 0), "0.333333333333");
  EXPECT_STREQ(formatNumber(1e20, 0.0f, 0), "1e+20");
  EXPECT_STREQ(formatNumber(0.1, 0.0f, 0), "0.1");
  // A number too long for its width gives three marks here, not a field full of them.
  EXPECT_STREQ(formatNumber(1e40, 10.2f, 0), "###");
  // The 3 in the second decimal place of the code selects the exponent form with three decimals.
  EXPECT_STREQ(formatNumber(1234.5, 0.03f, 0), " 1.235E+03");
  // Below -1000 the count selects the exponent form: -1003 means three decimals, and -1002 in the
  // string test means two.
  EXPECT_STREQ(formatDecimals(12345.678, -1003, 0), " 1.235e+04");
  EXPECT_STREQ(formatDecimals(2.5, 0, 0), " 3");
  EXPECT_STREQ(formatDecimals(NA, 3, 0), " NA");
}

TEST(NumberFormat, StringAndBufferUseTheFormatter) {
  vstring s;
  // assignNumber() returns the string, so its text can be read in the same expression.
  EXPECT_STREQ(s.assignNumber(2.5, 8.2f, 0).text(), "    2.50");
  EXPECT_STREQ(s.assignNumberDigits(3.14159, 2).text(), " 3.14");
  EXPECT_STREQ(s.assignNumberDigits(3.14159, -1002).text(), " 3.14e+00");
  TextBuffer buffer;
  buffer.appendChars("x=");
  buffer.appendDouble(1.0 / 3.0);
  buffer.appendChar(' ');
  buffer.appendDouble(NA);
  vstring out(buffer);
  // appendDouble() writes 15 significant digits where code 0 of formatNumber() writes 12, and its
  // NA has no leading blank.
  EXPECT_STREQ(out.text(), "x=0.333333333333333 NA");
}

TEST(IntegerWriters, OrdinalsPaddingAndOverflow) {
  char buffer[32];
  const struct {
    uint32_t value;
    const char* text;
  } ordinals[] = {{21, "21st"}, {12, "12th"}, {113, "113rd"}, {111, "111st"}, {2, "2nd"}};
  for (const auto& c : ordinals) {
    ASSERT_GT(formatUnsigned(buffer, 31, c.value, 10, 0, numflag::kOrdinal), 0);
    EXPECT_STREQ(buffer, c.text);
  }
  // The result is the length with its padding, 3 for "  5".
  EXPECT_EQ(formatUnsigned(buffer, 31, 5, 10, 3, 0), 3);
  EXPECT_STREQ(buffer, "  5");
  formatUnsigned(buffer, 31, 5, 10, 3, numflag::kZeroPad);
  EXPECT_STREQ(buffer, "005");
  formatUnsigned(buffer, 31, 35, 36, 0, 0);
  EXPECT_STREQ(buffer, "Z");
  // Zeroing the buffer makes the text end after the two marks below, whether or not the failing
  // call writes a null.
  std::memset(buffer, 0, sizeof buffer);
  // Too little room returns 0 even though the marks were written, so the result and not the buffer
  // tells of failure.
  EXPECT_EQ(formatUnsigned(buffer, 2, 123, 10, 0, 0), 0);
  EXPECT_STREQ(buffer, "##");

  // The width of formatSigned() covers the digits alone: -5 in width 3 takes four characters. In
  // formatWholeNumber() further down the sign counts too, so -42 in width 6 takes exactly six.
  EXPECT_EQ(formatSigned(buffer, 31, -5, 10, 3, 0), 4);
  EXPECT_STREQ(buffer, "  -5");
  formatSigned(buffer, 31, -5, 10, 3, numflag::kZeroPad);
  EXPECT_STREQ(buffer, "-005");
  formatSigned(buffer, 31, 7, 10, 0, numflag::kPlusSign);
  EXPECT_STREQ(buffer, "+7");
  // The magnitude 2147483648 does not fit an int32_t, so a plain negation of the value would
  // overflow.
  formatSigned(buffer, 31, INT32_MIN, 10, 0, 0);
  EXPECT_STREQ(buffer, "-2147483648");

  EXPECT_GT(formatWholeNumber(buffer, 31, std::ldexp(1.0, 70), 16, 0, 0), 0);
  // 2^70 is 4 times 16^17, hence a 4 and 17 zeros.
  EXPECT_STREQ(buffer, "400000000000000000");
  formatWholeNumber(buffer, 31, -42, 10, 6, 0);
  EXPECT_STREQ(buffer, "   -42");
  formatWholeNumber(buffer, 31, -42, 10, 6, numflag::kZeroPad);
  EXPECT_STREQ(buffer, "-00042");
  EXPECT_EQ(formatWholeNumber(buffer, 2, -420, 10, 0, 0), 0);
}

TEST(RomanNumerals, WriteAndReadBack) {
  char buffer[32];
  // M, CM, XC and IV make seven letters, and the result is their number.
  ASSERT_EQ(toRoman(buffer, 31, 1994, false), 7);
  EXPECT_STREQ(buffer, "MCMXCIV");
  toRoman(buffer, 31, 1994, true);
  EXPECT_STREQ(buffer, "mcmxciv");
  // Zero has no numeral, so it gives the same 0 as a buffer that is too short.
  EXPECT_EQ(toRoman(buffer, 31, 0, false), 0);
  EXPECT_EQ(toRoman(buffer, 3, 8, false), 0);  // VIII needs four
  int32_t value = 0;
  // The result counts the characters consumed, two blanks and seven letters; a length of -1 reads
  // up to the terminating null.
  EXPECT_EQ(fromRoman("  mcmxciv", -1, value), 9);
  EXPECT_EQ(value, 1994);
  // Reading stops before the fourth I: X and III give 13 from four characters, and the rest is
  // left to the caller.
  EXPECT_EQ(fromRoman("XIIII", -1, value), 4);  // a place takes one form only
  EXPECT_EQ(value, 13);
  EXPECT_EQ(fromRoman("abc", -1, value), 0);
  // Goes through every value up to 4999, odd ones in lower case and even ones in upper case, so
  // both cases are read back.
  for (int32_t n = 1; n <= 4999; ++n) {
    const int32_t length = toRoman(buffer, 31, n, (n % 2) != 0);
    ASSERT_GT(length, 0);
    ASSERT_EQ(fromRoman(buffer, length, value), length) << n;
    ASSERT_EQ(value, n);
  }
}

TEST(Fractions, ClosestFractionWithBoundedDenominator) {
  double whole = 0, numerator = 0, denominator = 0;
  // The whole part is split off first, so the result is 3 and 16/113, not 355/113.
  ASSERT_TRUE(approximateFraction(M_PI, 1000, whole, numerator, denominator));
  EXPECT_EQ(whole, 3);
  EXPECT_EQ(numerator, 16);
  EXPECT_EQ(denominator, 113);
  ASSERT_TRUE(approximateFraction(0.3333, 9, whole, numerator, denominator));
  EXPECT_EQ(numerator, 1);
  EXPECT_EQ(denominator, 3);
  // With denominators up to 9, 2 8/9 is 0.081 away and 3 only 0.03, so the whole part goes up and
  // the numerator becomes 0.
  ASSERT_TRUE(approximateFraction(2.97, 9, whole, numerator, denominator));
  EXPECT_EQ(whole, 3);  // 2 8/9 is farther than 3
  EXPECT_EQ(numerator, 0);
  EXPECT_FALSE(approximateFraction(NA, 9, whole, numerator, denominator));
  // The closest fraction against a brute-force search over every denominator.
  for (double x : {0.1234567, 0.6180339887, 0.999, 0.0012}) {
    ASSERT_TRUE(approximateFraction(x, 200, whole, numerator, denominator));
    // For each denominator the nearest numerator is round(x * q). Whole results take part as well:
    // for 0.0012 the best is 0, since even 1/200 is farther away.
    double best = 1;
    for (int q = 1; q <= 200; ++q) {
      best = std::min(best, std::fabs(x - std::round(x * q) / q));
    }
    // Compares distances instead of numerators and denominators, so equal fractions in different
    // terms would both pass.
    EXPECT_NEAR(std::fabs(x - whole - numerator / denominator), best, 1e-15) << x;
  }
  // Values above 0.2 come down to it, zero is lifted to 1e-24, and what lies between passes
  // unchanged.
  EXPECT_EQ(clampStepFraction(1.0), 0.2);
  EXPECT_EQ(clampStepFraction(0.0), 1e-24);
  EXPECT_EQ(clampStepFraction(1e-3), 1e-3);
}

// The printf form writes what the C library's printf writes: the texts of a
// table of edge values, as printf's rules give them, and the same through a
// "*" precision; other formats are refused.
TEST(CNumberFormat, WritesPrintfTextsInTheCLocale) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  // Ties go to the even digit here: 2.5 gives "2" and 3.5 gives "4". NA is no special case and
  // prints as a NaN, unlike the " NA" of formatNumber().
  const Case cases[] = {
      {"%g", 0.0, "0"},
      {"%g", -0.0, "-0"},
      {"%.17g", 4.9406564584124654e-324, "4.9406564584124654e-324"},
      {"%.15g", 2.2250738585072009e-308, "2.2250738585072e-308"},
      {"%.15g", 1e300, "1e+300"},
      {"%.12g", -1e-300, "-1e-300"},
      {"%.17g", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {"%.15g", 0.1, "0.1"},
      {"%.17g", 0.1, "0.10000000000000001"},
      {"%.0f", 2.5, "2"},  // an exact tie goes to the even digit
      {"%.0f", 3.5, "4"},
      {"%.1f", 0.25, "0.2"},
      {"%.1f", 0.35, "0.3"},  // 0.35 lies below the tie in binary
      {"%.3g", 0.0001234, "0.000123"},
      {"%.4g ", 12.5, "12.5 "},
      {"%lf", 2.0, "2.000000"},
      {"% 15.8E", 1234.5, " 1.23450000E+03"},
      {"% 15.8E", -1234.5, "-1.23450000E+03"},
      {" %32.20f\r\n", 1.0 / 3, "           0.33333333333333331483\r\n"},
      {"[%.12g, ", 1.5, "[1.5, "},
      {"%.1f%% done", 50.0, "50.0% done"},
      {"%G", std::numeric_limits<double>::infinity(), "INF"},
      {"%.12g", NA, "-nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    char buffer[80];
    const int32_t n = formatCNumber(buffer, sizeof buffer, c.format, c.value);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.text)));
  }
  char buffer[80];
  EXPECT_EQ(formatCNumber(buffer, sizeof buffer, "%.*e", 3, 1.0), 9);
  EXPECT_STREQ(buffer, "1.000e+00");
  EXPECT_EQ(formatCNumber(buffer, sizeof buffer, "%.*g", 17, 0.1), 19);
  EXPECT_STREQ(buffer, "0.10000000000000001");
  // A short buffer keeps what fits; the length is the whole text's.
  EXPECT_EQ(formatCNumber(buffer, 4, "%.3f", 3.14159), 5);
  EXPECT_STREQ(buffer, "3.1");
  // A format must have exactly one floating-point conversion, and its stars must match the
  // arguments: "%.*g" is refused here because no precision is passed.
  for (const char* refused : {"%d", "%g %g", "%s%g", "%Lg", "%.*g", "no conversion", "%.2f%n", "%*g"}) {
    SCOPED_TRACE(refused);
    // Gives the buffer some text, so that the empty string below proves that a refusal clears it.
    std::strcpy(buffer, "kept");
    EXPECT_EQ(formatCNumber(buffer, sizeof buffer, refused, 1.5), -1);
    EXPECT_STREQ(buffer, "");
  }
  EXPECT_EQ(formatCNumber(buffer, sizeof buffer, "%.3g", 2, 1.5), -1) << "no star to take the precision";
  EXPECT_EQ(formatCNumber(buffer, sizeof buffer, nullptr, 1.5), -1);
  // The form without a buffer returns a string sized to the text; a refused format gives an empty
  // one instead of -1.
  EXPECT_EQ(formatCNumber("%.12g", -1e-300), "-1e-300");
  EXPECT_EQ(formatCNumber("%.40f", 1.0), "1." + std::string(40, '0')) << "longer than a small buffer";
  EXPECT_EQ(formatCNumber("%d", 1.0), "");
}

}  // namespace
}  // namespace tamrix
