#include "runtime/packed_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<uint8_t> pack(const std::vector<double>& values) {
  std::vector<uint8_t> out(static_cast<size_t>(packedNumbersCapacity(static_cast<int32_t>(values.size()))));
  const int32_t size = packNumbers(values, out);
  if (size < 0) return {};
  out.resize(static_cast<size_t>(size));
  return out;
}

uint32_t word(const std::vector<uint8_t>& block, size_t i) {
  return static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
         static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
}

int32_t fieldWidthOf(const std::vector<uint8_t>& block) {
  return static_cast<int32_t>((word(block, 0) >> 16) & 63);
}
int32_t runWidthOf(const std::vector<uint8_t>& block) {
  return static_cast<int32_t>((word(block, 0) >> 22) & 63);
}
bool isDictionary(const std::vector<uint8_t>& block) { return (word(block, 0) & (1u << 30)) != 0; }

uint64_t bitsOf(double v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Unpacks and compares with the originals: the same bits, except that the
// scaled form turns every NaN and infinity into NA.
void expectRoundTrip(const std::vector<double>& values, const std::vector<uint8_t>& block) {
  std::vector<double> back(values.size(), 12345.0);
  ASSERT_TRUE(unpackNumbers(block, back));
  const bool scaled = !isDictionary(block);
  for (size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    if (scaled && (std::isnan(v) || std::isinf(v))) {
      ASSERT_TRUE(isNA(back[i])) << "element " << i;
    } else if (scaled && v == 0) {
      ASSERT_EQ(back[i], 0.0) << "element " << i;
    } else {
      ASSERT_EQ(bitsOf(back[i]), bitsOf(v)) << "element " << i << ": " << v << " came back as " << back[i];
    }
  }
}

TEST(PackNumbers, WorkedCaseTakesTheScaledForm) {
  // A dictionary of 3 values may hold one (3 / 2): the second value ends it.
  const std::vector<double> values = {1.5, 1.5, 2.25};
  const std::vector<uint8_t> block = pack(values);
  ASSERT_EQ(block.size(), 12u);
  // Field width 7 (codes up to 75), exponent -2 as 16 bits.
  EXPECT_EQ(word(block, 0), 0x0007FFFEu);
  EXPECT_EQ(word(block, 1), 150u);
  EXPECT_EQ(word(block, 2), 75u << 14) << "codes 0, 0, 75 in 7-bit fields";
  expectRoundTrip(values, block);
}

TEST(PackNumbers, ConstantVectorsHaveNoFields) {
  struct Case {
    std::vector<double> values;
    uint32_t header;
    uint32_t second;
  };
  const Case cases[] = {
      {{NA, NA, NA, NA}, 0x80000000u, 0},  // all NA
      {{5, 5, 5, 5}, 0, 5},
      {{2.5, 2.5}, 0x0000FFFFu, 25},  // 25 × 10^-1
      {{0, 0, 0}, 0, 0},
      {{3000000, 3000000}, 6, 3},
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.size());
    const std::vector<uint8_t> block = pack(c.values);
    ASSERT_EQ(block.size(), 8u);
    EXPECT_EQ(word(block, 0), c.header);
    EXPECT_EQ(word(block, 1), c.second);
    expectRoundTrip(c.values, block);
  }
}

TEST(PackNumbers, InexactDecimalsUseTheDictionaryOrStayUnpacked) {
  const double sum = 0.1 + 0.2;
  EXPECT_TRUE(pack({sum}).empty()) << "0.1 + 0.2 is no short decimal";
  EXPECT_EQ(pack({0.3}).size(), 8u);

  const std::vector<double> twoValues = {M_PI, M_E, M_PI, M_E, M_PI, M_E};
  const std::vector<uint8_t> block = pack(twoValues);
  ASSERT_EQ(block.size(), 8u + 4 + 16);
  EXPECT_TRUE(isDictionary(block));
  EXPECT_EQ(word(block, 1), 1u) << "one word of 1-bit fields";
  expectRoundTrip(twoValues, block);

  std::vector<double> many;
  for (int i = 0; i < 2500; ++i) many.push_back(std::sqrt(2.0 + i % 1200));
  EXPECT_TRUE(pack(many).empty()) << "more than 1,000 distinct values that are not exact decimals";
}

TEST(PackNumbers, FieldWidthsFromZeroToThirtyTwo) {
  for (int32_t w = 0; w <= 32; ++w) {
    SCOPED_TRACE(w);
    std::vector<double> values;
    if (w == 0) {
      values = {3, 3, 3, 3};
    } else if (w == 32) {
      values = {-2147483648.0, 2147483647.0, -2147483647.0, 0};
    } else {
      // Four distinct values overflow a dictionary of two: the scaled form spans 2^w - 1.
      values = {0, std::ldexp(1.0, w) - 1, 1, w == 1 ? 0.0 : 2.0};
    }
    const std::vector<uint8_t> block = pack(values);
    ASSERT_FALSE(block.empty());
    EXPECT_FALSE(isDictionary(block));
    EXPECT_EQ(fieldWidthOf(block), w);
    expectRoundTrip(values, block);
  }
}

TEST(PackNumbers, RunsAndNACodesShortenRepeats) {
  std::vector<double> values(500, 0.25);
  for (int i = 0; i < 40; ++i) values.push_back(i * 0.5);
  values.insert(values.end(), 300, NA);
  values.push_back(7);
  const std::vector<uint8_t> block = pack(values);
  ASSERT_FALSE(block.empty());
  EXPECT_FALSE(isDictionary(block));
  EXPECT_GT(runWidthOf(block), 0);
  EXPECT_NE(word(block, 0) & 0x80000000u, 0u);
  EXPECT_LT(block.size(), 100u);
  expectRoundTrip(values, block);
}

TEST(PackNumbers, RandomVectorsComeBackAsTheyWere) {
  std::mt19937_64 rng(20240611);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  struct Kind {
    const char* name;
    std::function<double(int)> make;
  };
  const std::vector<Kind> kinds = {
      {"two decimals", [&](int) { return std::round(uniform(-1e5, 1e5)) / 100; }},
      {"integers", [&](int) { return std::floor(uniform(-1e9, 1e9)); }},
      {"few levels with runs",
       [&](int i) { return (i / 37) % 3 == 0 ? NA : static_cast<double>((i / 37) % 5) * 0.125; }},
      {"any double", [&](int) { return uniform(-1e6, 1e6); }},
      {"mixed scales", [&](int i) { return i % 2 == 0 ? 1e12 : 1e-3; }},
      {"small dictionary", [&](int i) { return std::sqrt(static_cast<double>(i % 7)); }},
      {"infinities and NaN", [&](int i) { return i % 3 == 0   ? kInf
                                                 : i % 3 == 1 ? -std::nan("")
                                                              : 4.5; }},
      {"tiny and huge", [&](int i) { return i % 2 == 0 ? 5e-300 : 7e300; }},
  };
  int packedKinds = 0;
  for (const Kind& kind : kinds) {
    for (const int n : {1, 2, 3, 17, 1000, 5000}) {
      SCOPED_TRACE(std::string(kind.name) + " n=" + std::to_string(n));
      std::vector<double> values;
      for (int i = 0; i < n; ++i) values.push_back(kind.make(i));
      const std::vector<uint8_t> block = pack(values);
      if (block.empty()) continue;
      ++packedKinds;
      EXPECT_LE(block.size(), static_cast<size_t>(packedNumbersCapacity(n)));
      expectRoundTrip(values, block);
    }
  }
  EXPECT_GT(packedKinds, 30);
}

// Unpacks into the middle of a guarded buffer: a damaged block must fail
// cleanly, leave NA in the output and touch nothing beside it.
void expectDamaged(const std::vector<uint8_t>& block, int32_t n) {
  threadErrorClear();
  std::vector<double> buffer(static_cast<size_t>(n) + 8, -7.0);
  const std::span<double> out(buffer.data() + 4, static_cast<size_t>(n));
  EXPECT_FALSE(unpackNumbers(block, out));
  EXPECT_THAT(0, HasPendingError(47));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buffer[static_cast<size_t>(i)], -7.0);
    EXPECT_EQ(buffer[buffer.size() - 1 - static_cast<size_t>(i)], -7.0);
  }
  for (const double v : out) EXPECT_TRUE(isNA(v));
  threadErrorClear();
}

std::vector<uint8_t> withWord(std::vector<uint8_t> block, size_t i, uint32_t w) {
  for (int k = 0; k < 4; ++k) block[4 * i + static_cast<size_t>(k)] = static_cast<uint8_t>(w >> (8 * k));
  return block;
}

TEST(UnpackNumbers, DamagedBlocksFailCleanly) {
  std::vector<double> runs(200, 1.0);
  runs.insert(runs.end(), {2, 3, 4, 5});
  const std::vector<uint8_t> withRuns = pack(runs);
  ASSERT_GT(runWidthOf(withRuns), 0);
  const std::vector<uint8_t> scaled = pack({1.5, 1.5, 2.25});
  const std::vector<uint8_t> dictionary = pack({M_PI, M_E, M_PI, M_E, M_PI, M_E});

  SCOPED_TRACE("shorter than a header");
  expectDamaged({1, 2, 3}, 3);
  SCOPED_TRACE("field width beyond 32");
  expectDamaged(withWord(scaled, 0, (40u << 16)), 3);
  SCOPED_TRACE("fields cut short");
  expectDamaged({scaled.begin(), scaled.begin() + 9}, 3);
  SCOPED_TRACE("more values asked than the fields hold");
  expectDamaged(scaled, 5);
  SCOPED_TRACE("a run longer than the output");
  expectDamaged(withRuns, 100);
  SCOPED_TRACE("dictionary field count beyond the block");
  expectDamaged(withWord(dictionary, 1, 0x40000000u), 6);
  SCOPED_TRACE("dictionary code beyond the table");
  expectDamaged({dictionary.begin(), dictionary.end() - 8}, 6);
  SCOPED_TRACE("constant dictionary without its table");
  expectDamaged(withWord(withWord({0, 0, 0, 0, 0, 0, 0, 0}, 0, 1u << 30), 1, 0), 4);
  SCOPED_TRACE("a run escape before any value");
  // Two-bit fields with runs of one field: the first field is the escape 3.
  expectDamaged(withWord(withWord(withWord(scaled, 0, (1u << 22) | (2u << 16)), 1, 0), 2, 0xFFu), 3);
}

// A block holds exactly the values asked for and ends where its length
// says: fields left over, padding bits that are not zero, table entries no
// value uses and bytes behind the table all mark a damaged block or a
// count that does not match.
TEST(UnpackNumbers, BlockDescribesExactlyTheValuesAsked) {
  std::vector<double> alternating;
  for (int i = 0; i < 10; ++i) alternating.push_back(i % 2 == 0 ? M_PI : M_E);
  const std::vector<uint8_t> dictionary = pack(alternating);  // 1-bit fields in one word
  ASSERT_TRUE(isDictionary(dictionary));
  ASSERT_EQ(fieldWidthOf(dictionary), 1);
  ASSERT_EQ(dictionary.size(), 8u + 4 + 16);
  const std::vector<uint8_t> scaled = pack({1.5, 1.5, 2.25});
  std::vector<double> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(i < 10 ? 1.0 + i : 1.0);
  const std::vector<uint8_t> scaledTwenty = pack(twenty);
  ASSERT_FALSE(isDictionary(scaledTwenty));

  SCOPED_TRACE("padding bits that would decode as further values");
  std::vector<uint8_t> padded = withWord(dictionary, 2, word(dictionary, 2) | (1u << 25));
  expectDamaged(padded, 10);
  expectDamaged(padded, 20);
  SCOPED_TRACE("a block of twenty values read as ten");
  expectDamaged(scaledTwenty, 10);
  SCOPED_TRACE("junk bytes behind a dictionary table, eight of them a table entry no value uses");
  for (const size_t junk : {1u, 3u, 8u}) {
    std::vector<uint8_t> longer = dictionary;
    longer.insert(longer.end(), junk, 0xA5);
    expectDamaged(longer, 10);
  }
  SCOPED_TRACE("junk bytes behind the fields of the scaled form");
  for (const size_t junk : {2u, 4u}) {
    std::vector<uint8_t> longer = scaled;
    longer.insert(longer.end(), junk, 0);
    expectDamaged(longer, 3);
  }
  SCOPED_TRACE("a constant block with fields or a second table entry");
  std::vector<uint8_t> constant = pack({5, 5, 5});
  constant.insert(constant.end(), 4, 0);
  expectDamaged(constant, 3);

  // The blocks as written still read back whole.
  std::vector<double> back(10);
  EXPECT_TRUE(unpackNumbers(dictionary, back));
  EXPECT_EQ(back[9], M_E);
  std::vector<double> backTwenty(20);
  EXPECT_TRUE(unpackNumbers(scaledTwenty, backTwenty));
  EXPECT_EQ(backTwenty, twenty);
}

TEST(PackTexts, RoundTripsFixedWidthTexts) {
  constexpr int32_t kWidth = 6;
  const char* samples[] = {"NORTH", "SOUTH", "", "EASTER", "W"};
  std::vector<char> values;
  std::vector<std::string> expected;
  for (int i = 0; i < 400; ++i) {
    const char* s = samples[(i / 25) % 5];
    char text[kWidth] = {};
    std::memcpy(text, s, std::strlen(s));  // "EASTER" fills the width without a zero byte
    values.insert(values.end(), text, text + kWidth);
    expected.emplace_back(s);
  }
  std::vector<uint8_t> out(static_cast<size_t>(packedTextsCapacity(kWidth, 400)));
  const int32_t size = packTexts(values.data(), kWidth, 400, out);
  ASSERT_GT(size, 0);
  out.resize(static_cast<size_t>(size));
  EXPECT_GT(runWidthOf(out), 0);
  EXPECT_EQ(static_cast<size_t>(size), 8 + 4 * word(out, 1) + 5 * kWidth);

  std::vector<char> back(400 * kWidth, 'z');
  ASSERT_TRUE(unpackTexts(out, back.data(), kWidth, 400));
  for (int i = 0; i < 400; ++i) {
    const char* text = back.data() + i * kWidth;
    ASSERT_EQ(std::string(text, strnlen(text, kWidth)), expected[static_cast<size_t>(i)]) << i;
    for (size_t k = expected[static_cast<size_t>(i)].size(); k < kWidth; ++k) ASSERT_EQ(text[k], '\0');
  }

  // Damaged: a code beyond the table, and a field count beyond the block.
  std::vector<uint8_t> cut(out.begin(), out.end() - kWidth);
  std::vector<char> guard(3 * kWidth * 400, 'g');
  EXPECT_FALSE(unpackTexts(cut, guard.data() + kWidth * 400, kWidth, 400));
  EXPECT_THAT(0, HasPendingError(47));
  EXPECT_EQ(guard.front(), 'g');
  EXPECT_EQ(guard.back(), 'g');
  threadErrorClear();
  EXPECT_FALSE(unpackTexts(withWord(out, 1, 0x7FFFFFFFu), back.data(), kWidth, 400));
  threadErrorClear();
  // A block that holds more than the texts asked for, or bytes behind its table.
  EXPECT_FALSE(unpackTexts(out, back.data(), kWidth, 399));
  EXPECT_THAT(0, HasPendingError(47));
  threadErrorClear();
  std::vector<uint8_t> longer = out;
  longer.insert(longer.end(), 2, 0);
  EXPECT_FALSE(unpackTexts(longer, back.data(), kWidth, 400));
  EXPECT_THAT(0, HasPendingError(47));
  threadErrorClear();
}

TEST(PackTexts, TooManyDistinctTextsStayUnpacked) {
  std::vector<char> values;
  for (int i = 0; i < 10; ++i) {
    const std::string s = "T" + std::to_string(i);
    values.insert(values.end(), s.begin(), s.end());
    values.insert(values.end(), 4 - s.size(), '\0');
  }
  std::vector<uint8_t> out(static_cast<size_t>(packedTextsCapacity(4, 10)));
  EXPECT_EQ(packTexts(values.data(), 4, 10, out), -1) << "10 distinct texts, room for 5";
  EXPECT_EQ(packTexts(values.data(), 4, 1, out), -1) << "a single text leaves no room";
}

TEST(DecimalParts, SplitsIntoMantissaAndPowerOfTen) {
  struct Case {
    double x;
    int64_t mantissa;
    int32_t exponent;
    double residual;
  };
  const Case cases[] = {
      {1500, 15, 2, 0},
      {-7, -7, 0, 0},
      {0, 0, 0, 0},
      {0.1, 1, -1, 0},
      {2.25, 225, -2, 0},
      {-0.000123, -123, -6, 0},
      {1e300, 1, 300, 0},
      {2147483648.0, 214748365, 1, -2},
      {123456789.125, 123456789, 0, 0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    int64_t m = 0;
    int32_t e = 0;
    EXPECT_EQ(decimalParts(c.x, m, e), c.residual);
    EXPECT_EQ(m, c.mantissa);
    EXPECT_EQ(e, c.exponent);
  }
}

TEST(PowersOfTen, AreExactWhereDoublesAllow) {
  double exact = 1;
  for (int32_t k = 0; k <= 22; ++k, exact *= 10) EXPECT_EQ(powerOfTen(k), exact) << k;
  EXPECT_EQ(powerOfTen(308), 1e308);
  EXPECT_EQ(powerOfTen(309), kInf);
  EXPECT_EQ(powerOfTen(512), kInf);
  EXPECT_EQ(powerOfTen(-1), 1.0 / 10);
  EXPECT_EQ(powerOfTen(-512), 0.0);

  EXPECT_EQ(scaleByPowerOfTen(3, -1), 0.3);
  EXPECT_EQ(scaleByPowerOfTen(225, -2), 2.25);
  EXPECT_TRUE(isNA(scaleByPowerOfTen(NA, 5)));
  EXPECT_EQ(scaleByPowerOfTen(0, 400), 0.0);
  EXPECT_EQ(scaleByPowerOfTen(1, 400), kInf);
  EXPECT_NEAR(scaleByPowerOfTen(1e300, -600) / 1e-300, 1.0, 1e-14);
  EXPECT_NEAR(scaleByPowerOfTen(1e-300, 600) / 1e300, 1.0, 1e-14);
}

TEST(DecimalExponent, IsTheLeadingDigitsPower) {
  const std::pair<double, int32_t> cases[] = {
      {1, 0},       {9.99, 0},      {10, 1},   {-123, 2},      {0.001, -3}, {0.00099, -4},
      {1e308, 308}, {2e-307, -307}, {0, -309}, {1e-310, -309}, {NA, 309},   {kInf, 309},
  };
  for (const auto& [x, e] : cases) EXPECT_EQ(decimalExponent(x), e) << x;
}

TEST(WidenFloat, ReturnsTheShortDecimalOfASinglePrecisionValue) {
  auto bitsOfFloat = [](float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
  };
  EXPECT_EQ(widenFloat(bitsOfFloat(0.1f)), 0.1);
  EXPECT_EQ(widenFloat(bitsOfFloat(-2.5f)), -2.5);
  EXPECT_EQ(widenFloat(bitsOfFloat(1234.567f)), 1234.567);
  // 16,777,215 to seven digits is 16,777,220: too far, so the value stays.
  EXPECT_EQ(widenFloat(bitsOfFloat(16777215.0f)), 16777215.0);
  EXPECT_EQ(widenFloat(0), 0.0);
  EXPECT_TRUE(isNA(widenFloat(0xFFC00000u)));
  EXPECT_EQ(widenFloat(0x7F800000u), kInf);
}

TEST(DecimalCount, FewestDecimalsThatWriteEveryValue) {
  EXPECT_EQ(decimalCountTolerance(), std::ldexp(1.5, -51));
  struct Case {
    std::vector<double> values;
    bool found;
    int32_t decimals;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {{1, 2, 300}, true, 0},     {{1.5, 2.25}, true, 2},   {{0.1, 0.2, 0.3}, true, 1},
      {{1.15, 2}, true, 2},       {{NA, 2.5}, true, 1},     {{}, true, 0},
      {{-0.125, 4}, true, 3},     {{1.0 / 3}, false, -7},   {{1, inf}, false, -7},
      {{1e-20}, false, -7},       {{123456789.5}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    int32_t decimals = -7;
    EXPECT_EQ(findCommonDecimalCount(c.values, decimalCountTolerance(), decimals), c.found);
    EXPECT_EQ(decimals, c.decimals);
  }
}

}  // namespace
}  // namespace tamrix
