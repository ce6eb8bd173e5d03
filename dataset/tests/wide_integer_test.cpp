#include "dataset/core/wide_integer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tamrix::dataset {
namespace {

std::string decimalText(const uint32_t* words, int32_t count, int32_t scale, bool isSigned) {
  char text[700] = {};
  const int32_t n = isSigned ? signedWordsToDecimalText(text, sizeof text, words, count, scale)
                             : wordsToDecimalText(text, sizeof text, words, count, scale);
  return std::string(text, static_cast<size_t>(n));
}

// Bytes of 10^d - 1 by a second method: base-256 digits of 10^d built by
// schoolbook multiplication, plus one bit for the sign.
int32_t bytesNeeded(int32_t digits, bool isSigned) {
  std::vector<int> number{1};
  for (int32_t i = 0; i < digits; ++i) {
    int carry = 0;
    for (int& b : number) {
      const int v = b * 10 + carry;
      b = v % 256;
      carry = v / 256;
    }
    if (carry != 0) number.push_back(carry);
  }
  int32_t bits = 8 * static_cast<int32_t>(number.size() - 1);
  for (int top = number.back(); top > 0; top >>= 1) ++bits;
  // 10^d is no power of two, so 10^d - 1 has as many bits as 10^d.
  const int32_t needed = isSigned ? bits + 1 : bits;
  return (needed + 7) / 8;
}

TEST(DecimalWords, ByteCountsHoldEveryNumberOfTheirDigits) {
  for (int32_t d = 1; d <= kMaxDecimalDigits; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(decimalByteCount(d), bytesNeeded(d, false));
    EXPECT_EQ(signedDecimalByteCount(d), bytesNeeded(d, true));
    EXPECT_EQ(decimalWordCount(d), (decimalByteCount(d) + 3) / 4);
  }
  const int32_t unsignedBytes[] = {1, 1, 2, 3, 5, 8};
  const int32_t signedBytes[] = {1, 1, 2, 4, 5, 9};
  const int32_t digits[] = {1, 2, 3, 7, 10, 19};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(decimalByteCount(digits[i]), unsignedBytes[i]) << digits[i];
    EXPECT_EQ(signedDecimalByteCount(digits[i]), signedBytes[i]) << digits[i];
  }
  EXPECT_EQ(decimalByteCount(80), 34);
  EXPECT_EQ(signedDecimalWordCount(80), 9);
  EXPECT_EQ(decimalWordCount(0), 1) << "digits outside 1 to 80 count as the nearer end";
  EXPECT_EQ(decimalWordCount(500), 9);
}

TEST(DecimalWords, TextRoundTripsAtEveryWidthUpTo79Digits) {
  std::string nines;
  for (int32_t d = 1; d <= 79; ++d) {
    nines += '9';
    SCOPED_TRACE(d);
    const int32_t count = signedDecimalWordCount(d);
    uint32_t words[kMaxTextWords] = {};
    ASSERT_EQ(signedDecimalTextToWords(words, count, nines.c_str(), d, 0), d);
    EXPECT_EQ(decimalText(words, count, 0, true), nines);
    const std::string negative = "-" + nines;
    ASSERT_EQ(signedDecimalTextToWords(words, count, negative.c_str(), d + 1, 0), d + 1);
    EXPECT_EQ(decimalText(words, count, 0, true), negative);
  }
  // Text with a point is scaled to the places asked for, rounded half up.
  struct Case {
    const char* text;
    int32_t scale;
    int32_t used;
    const char* value;  // at scale 0
  };
  const Case cases[] = {
      {"12.345", 2, 6, "1235"}, {"  12.344", 2, 8, "1234"}, {"-7", 0, 2, "-7"},   {".5", 0, 2, "1"},
      {"2.", 0, 2, "2"},        {"1.2.3", 3, 3, "1200"},    {"12x", 1, 2, "120"}, {"-0.004", 2, 6, "0"},
      {"x", 0, 0, "0"},         {"-", 0, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t words[3] = {};
    EXPECT_EQ(signedDecimalTextToWords(words, 3, c.text, static_cast<int32_t>(std::strlen(c.text)), c.scale),
              c.used);
    EXPECT_EQ(decimalText(words, 3, 0, true), c.value);
  }
  uint32_t words[2] = {};
  ASSERT_EQ(signedDecimalTextToWords(words, 1, "-7", 2, 0), 2);
  EXPECT_EQ(words[0], 0xFFFFFFF9u) << "two's complement";
  bool overflow = false;
  EXPECT_EQ(decimalTextToWords(words, 1, "4294967296", 10, 0, &overflow), 0);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(words[0], 0xFFFFFFFFu);
  EXPECT_EQ(signedDecimalTextToWords(words, 1, "3000000000", 10, 0, &overflow), 10);
  EXPECT_TRUE(overflow) << "a magnitude that reaches the sign bit is limited";
  EXPECT_EQ(words[0], 0x7FFFFFFFu);
}

TEST(DecimalWords, TextOfScaledValues) {
  const uint32_t five[1] = {5};
  EXPECT_EQ(decimalText(five, 1, 3, false), "0.005");
  EXPECT_EQ(decimalText(five, 1, -2, false), "500");
  const uint32_t big[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  EXPECT_EQ(decimalText(big, 2, 0, false), "18446744073709551615");
  EXPECT_EQ(decimalText(big, 2, 0, true), "-1");
  const uint32_t lowest[2] = {0, 0x80000000u};
  EXPECT_EQ(decimalText(lowest, 2, 0, true), "-9223372036854775808");
  const uint32_t value[1] = {123456};
  EXPECT_EQ(decimalText(value, 1, 2, false), "1234.56");
  char tiny[4];
  EXPECT_EQ(wordsToDecimalText(tiny, 4, value, 1, 2), 0) << "too small a buffer";
}

TEST(DecimalWords, DoublesInAndOut) {
  uint32_t words[2] = {};
  ASSERT_TRUE(doubleToDecimalWords(words, 2, 12.345, 2));
  EXPECT_EQ(decimalText(words, 2, 0, false), "1235");
  EXPECT_FALSE(doubleToDecimalWords(words, 2, -1, 0)) << "negative into unsigned";
  EXPECT_EQ(words[0], 0u);
  EXPECT_FALSE(doubleToDecimalWords(words, 1, 5e9, 0));
  EXPECT_EQ(words[0], 0xFFFFFFFFu);
  EXPECT_FALSE(signedDoubleToDecimalWords(words, 1, -5e9, 0));
  EXPECT_EQ(static_cast<int32_t>(words[0]), -2147483647);
  ASSERT_TRUE(signedDoubleToDecimalWords(words, 2, -2.5, 0));
  EXPECT_EQ(decimalText(words, 2, 0, true), "-3");
  double x = 0;
  const uint32_t scaled[1] = {1235};
  ASSERT_TRUE(decimalWordsToDouble(scaled, 1, x, 2));
  EXPECT_EQ(x, 12.35);
  // The digits times 10^-scale are rounded once, to the nearest double, as
  // the compiler rounds the same decimal literal: 2^54 - 1 rounds up, and
  // a NUMERIC(20,10) of a database arrives with all its digits.
  const struct {
    uint64_t integer;
    int32_t scale;
    double nearest;
  } exact[] = {{(uint64_t{1} << 54) - 1, 0, 18014398509481984.0},
               {12345678901234567ULL, 10, 1234567.8901234567},
               {12345678901234565ULL, 10, 1234567.8901234565},
               {30000000000000004ULL, 17, 0.30000000000000004},
               {9007199254740993ULL, 0, 9007199254740992.0},
               {17976931348623157ULL, -292, 1.7976931348623157e308},
               {1ULL, 320, 1e-320}};
  for (const auto& c : exact) {
    SCOPED_TRACE(::testing::Message() << c.integer << " e-" << c.scale);
    const uint32_t w[2] = {static_cast<uint32_t>(c.integer), static_cast<uint32_t>(c.integer >> 32)};
    ASSERT_TRUE(decimalWordsToDouble(w, 2, x, c.scale));
    EXPECT_EQ(x, c.nearest);
  }
  const uint32_t negative[2] = {0xFFFFFFFEu, 0xFFFFFFFFu};
  ASSERT_TRUE(signedDecimalWordsToDouble(negative, 2, x, 1));
  EXPECT_EQ(x, -0.2);
  uint32_t huge[kMaxTextWords];
  setAllWords(huge, kMaxTextWords, 0xFFFFFFFFu);
  ASSERT_TRUE(decimalWordsToDouble(huge, kMaxTextWords, x, 0));
  EXPECT_EQ(x, INFINITY);
}

TEST(WideArithmetic, ScalingRoundsHalfUpOnlyOnTheLastStep) {
  struct Case {
    uint32_t value;
    int32_t k;
    uint32_t expected;
  };
  const Case cases[] = {{14999999, -7, 1}, {15000000, -7, 2}, {1499999999u, -9, 1}, {1500000000u, -9, 2},
                        {25, -1, 3},       {24, -1, 2},       {7, 3, 7000},         {0, -12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " x 10^" << c.k);
    uint32_t words[2] = {c.value, 0};
    ASSERT_TRUE(scaleWordsByPowerOfTen(words, 2, c.k));
    EXPECT_EQ(words[0], c.expected);
  }
  uint32_t words[2] = {0, 2000000000u};  // about 8.6 x 10^18
  ASSERT_TRUE(scaleWordsByPowerOfTen(words, 2, -10));
  EXPECT_EQ(words[0], 858993459u);  // 8589934592000000000 / 10^10, rounded
  uint32_t small[1] = {5};
  EXPECT_FALSE(scaleWordsByPowerOfTen(small, 1, 10));
  EXPECT_EQ(small[0], 0xFFFFFFFFu);
}

TEST(ByteWords, FillsAndChecksDroppedBytes) {
  uint32_t words[2] = {};
  const uint8_t little[3] = {0x01, 0x02, 0x83};
  ASSERT_TRUE(bytesToWords(words, 2, little, 3, 1, 0x00));
  EXPECT_EQ(words[0], 0x00830201u);
  ASSERT_TRUE(signedBytesToWords(words, 2, little, 3, 1));
  EXPECT_EQ(words[0], 0xFF830201u) << "extended by the sign of the top byte";
  EXPECT_EQ(words[1], 0xFFFFFFFFu);
  ASSERT_TRUE(bytesToWords(words, 1, little, 3, 0, 0x00));
  EXPECT_EQ(words[0], 0x00010283u) << "big-endian";
  const uint8_t longField[6] = {0x01, 0, 0, 0, 0, 0x01};
  EXPECT_FALSE(bytesToWords(words, 1, longField, 6, 1, 0x00)) << "a dropped byte that is not the fill";
  const uint8_t negativeField[6] = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF};
  EXPECT_FALSE(signedBytesToWords(words, 1, negativeField, 6, 1)) << "the sign bit kept disagrees";
  uint8_t out[6];
  const uint32_t value[1] = {0x80000001u};
  EXPECT_TRUE(wordsToBytes(out, 6, value, 1, 0, 0xFF));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), std::string("\xFF\xFF\x80\x00\x00\x01", 6));
  EXPECT_FALSE(wordsToBytes(out, 2, value, 1, 1, 0x00));
}

TEST(RadixDigits, PowersOfTwoBases) {
  struct Case {
    const char* text;
    int32_t bits;
    int32_t used;
    uint32_t value;
  };
  const Case cases[] = {
      {"  00ff", 4, 6, 255},
      {"101x", 1, 3, 5},
      {"777", 3, 3, 511},
      {"vv", 5, 2, 1023},
      {"zz", 5, 0, 0},
      {"Zz", 6, 2, 35 * 64 + 61},
      {"+/", 6, 2, 62 * 64 + 63},
      {"9", 3, 0, 0},
      {"000", 2, 3, 0},
      {"g", 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t words[1] = {99};
    EXPECT_EQ(radixDigitsToWords(words, 1, c.text, static_cast<int32_t>(std::strlen(c.text)), c.bits),
              c.used);
    EXPECT_EQ(words[0], c.value);
  }
  uint32_t words[1] = {};
  EXPECT_EQ(radixDigitsToWords(words, 1, "123456789", 9, 4), 0)
      << "nine hexadecimal digits do not fit a word";
  EXPECT_EQ(words[0], 0xFFFFFFFFu);
}

TEST(PackedDecimals, SignsByTheirPlace) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t kind;
    bool valid;
    const char* value;
  };
  const Case cases[] = {
      {{0x12, 0x3C}, kSignLast, true, "123"},
      {{0x12, 0x3D}, kSignLast, true, "-123"},
      {{0x12, 0x3B}, kSignLast, true, "-123"},
      {{0x12, 0x3F}, kSignLast, true, "123"},
      {{0x12, 0x39}, kSignLast, false, "12"},
      {{0x1A, 0x3C}, kSignLast, false, "1"},
      {{0x12, 0x34}, kSignNone, true, "1234"},
      {{0xD1, 0x23}, kSignFirst, true, "-123"},
      {{0x80, 0x12, 0x34}, kSignLeadingByte, true, "-1234"},
      {{0x12, 0x34, 0x00}, kSignTrailingByte, true, "1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    uint32_t words[2] = {};
    EXPECT_EQ(signedPackedToWords(words, 2, c.bytes.data(), static_cast<int32_t>(c.bytes.size()), c.kind),
              c.valid);
    if (c.valid) {
      EXPECT_EQ(decimalText(words, 2, 0, true), c.value);
    }
  }
  uint32_t words[1] = {};
  const uint8_t negative[2] = {0x12, 0x3D};
  ASSERT_TRUE(packedToWords(words, 1, negative, 2, kSignLast));
  EXPECT_EQ(words[0], 123u) << "the unsigned form keeps the magnitude";
}

TEST(ZonedDecimals, SignsByTheirPlace) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t kind;
    bool check;
    bool valid;
    const char* value;
  };
  const Case cases[] = {
      {{0xF1, 0xF2, 0xC3}, kSignLast, true, true, "123"},
      {{0xF1, 0xF2, 0xD3}, kSignLast, true, true, "-123"},
      {{0xD1, 0xF2, 0xF3}, kSignFirst, true, true, "-123"},
      {{0x60, 0xF1, 0xF2}, kSignLeadingByte, true, true, "-12"},
      {{0xF1, 0xF2, 0x4E}, kSignTrailingByte, true, true, "12"},
      {{0x41, 0xF1}, kSignLeadingByte, true, false, ""},
      {{0xF1, 0x93}, kSignLast, true, false, ""},
      {{'1', '2', '3'}, kSignNone, true, false, ""},
      {{'1', '2', '3'}, kSignNone, false, true, "123"},
      {{0xF1, 0xFA}, kSignNone, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << c.value);
    uint32_t words[2] = {};
    EXPECT_EQ(
        signedZonedToWords(words, 2, c.bytes.data(), static_cast<int32_t>(c.bytes.size()), c.kind, c.check),
        c.valid);
    if (c.valid) {
      EXPECT_EQ(decimalText(words, 2, 0, true), c.value);
    }
  }
}

TEST(WideArithmetic, MultiplyAndDivideCarryAcrossWords) {
  uint32_t words[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0};
  EXPECT_EQ(multiplyWordsAdd(words, 3, 10, 7), 0u);
  EXPECT_EQ(decimalText(words, 3, 0, false), "184467440737095516157");
  EXPECT_EQ(divideWords(words, 3, 1000), 157u);
  EXPECT_EQ(decimalText(words, 3, 0, false), "184467440737095516");
  uint32_t one[1] = {0x80000000u};
  EXPECT_EQ(multiplyWordsAdd(one, 1, 2, 0), 1u) << "the carry out of the top word";
}

}  // namespace
}  // namespace tamrix::dataset
