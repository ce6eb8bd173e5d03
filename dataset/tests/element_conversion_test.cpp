/*
 * Feeds single values through convertElement and checks three things apart: the result code, the
 * outgoing state and the exact bytes written. The small helpers build field descriptors and hand
 * the converter a buffer pre-filled with a marker byte, so a test can also prove that nothing was
 * written. Most tests are tables of cases run through these helpers. The later ones call the
 * routines beside the converter directly: the foreign float formats, the choice of a number format
 * and the analysis of values that leads to it.
 */
#include "dataset/core/element_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "dataset/core/float_formats.h"
#include "dataset/core/wide_integer.h"
#include "runtime/missing_value.h"

namespace tamrix::dataset {
namespace {

// Integers and plain doubles need only the type; width and scale matter for texts and decimals,
// and the format for number and date texts.
DsFieldDescriptor field(int32_t type, int32_t width = 0, int32_t scale = 0, const char* format = "") {
  DsFieldDescriptor d;
  d.type = type;
  d.width = width;
  d.scale = scale;
  d.setFormat(format);
  return d;
}

constexpr uint8_t kUntouched = 0xAA;

// A destination buffer that shows which bytes a conversion wrote.
struct Buffer {
  std::array<uint8_t, 64> bytes;
  Buffer() { bytes.fill(kUntouched); }
  template <class T>
  T as() const {
    T v;
    // Copies the bytes out, as the array has no alignment promised for T and a pointer cast would
    // break the aliasing rules.
    std::memcpy(&v, bytes.data(), sizeof v);
    return v;
  }
  // Takes exactly n bytes, embedded NULs and marker bytes included; n may not exceed the 64 of the
  // buffer.
  std::string text(size_t n) const { return std::string(reinterpret_cast<const char*>(bytes.data()), n); }
};

struct Outcome {
  DsConvResult result;
  int32_t state;
  Buffer out;
};

Outcome convert(const DsFieldDescriptor& from, const void* value, int32_t state,
                const DsFieldDescriptor& to) {
  Outcome o{};
  // A value that the tests never expect back, so a converter that forgets to set the state is
  // caught.
  o.state = -99;
  o.result = convertElement(from, value, state, to, o.out.bytes.data(), &o.state);
  return o;
}

Outcome fromDouble(double x, const DsFieldDescriptor& to, int32_t state = DsStateValid) {
  return convert(field(DsTypeDouble), &x, state, to);
}

// The destination read back as a double, whatever integer or float type it is.
double numberIn(const Outcome& o, int32_t type) {
  switch (type) {
    case DsTypeBit:
    case DsTypeUInt8: return o.out.as<uint8_t>();
    case DsTypeInt8: return o.out.as<int8_t>();
    case DsTypeInt16: return o.out.as<int16_t>();
    case DsTypeUInt16: return o.out.as<uint16_t>();
    case DsTypeInt32: return o.out.as<int32_t>();
    case DsTypeUInt32: return o.out.as<uint32_t>();
    // Integers beyond 2^53 may round here, so the 64-bit cases use values that a double holds
    // exactly.
    case DsTypeInt64: return static_cast<double>(o.out.as<int64_t>());
    case DsTypeUInt64: return static_cast<double>(o.out.as<uint64_t>());
    case DsTypeFloat: return o.out.as<float>();
    // Other types are read as a double, which fits only if the destination really is one.
    default: return o.out.as<double>();
  }
}

TEST(TextConversion, CutsPadsAndTerminatesByWidth) {
  struct Case {
    int32_t fromType, fromWidth;
    const char* value;  // the source field's bytes
    int32_t toType, toWidth;
    const char* expected;  // the destination's first toWidth bytes
    DsConvResult result;
  };
  // Type 1 is padded with blanks, while types 2 and 3 end in a NUL if there is room. "ABC   " into
  // type 2 of width 6 gives ABC and one NUL, and the two bytes after it keep the marker. "ABCDEF"
  // into width 4 gives ABCD with no NUL at all. Truncation counts only real characters: eight
  // letters and two blanks fit a width of 8 without loss.
  const Case cases[] = {
      {1, 10, "ABCDEFGH  ", 1, 8, "ABCDEFGH", DsConvDone},  // trailing blanks ignored when shrinking
      {1, 10, "ABCDEFGH  ", 1, 6, "ABCDEF", DsConvTruncated},
      {1, 4, "AB  ", 1, 6, "AB    ", DsConvDone},
      {1, 6, "ABC   ", 2, 6, "ABC\0\xAA\xAA", DsConvDone},
      {1, 6, "ABCDEF", 2, 4, "ABCD", DsConvTruncated},
      {2, 8, "hello\0\xAA\xAA", 1, 8, "hello   ", DsConvDone},
      {2, 8, "hello\0\xAA\xAA", 1, 3, "hel", DsConvTruncated},
      {2, 8, "hi\0\xAA\xAA\xAA\xAA\xAA", 2, 8, "hi\0\0\0\0\0\0", DsConvDone},  // equal widths fill with NULs
      {2, 4, "hi\0\xAA", 2, 8, "hi\0\xAA\xAA\xAA\xAA\xAA", DsConvDone},
      {2, 8, "hello\0\xAA\xAA", 3, 3, "hel", DsConvTruncated},
      {3, 8, "abc\0\xAA\xAA\xAA\xAA", 2, 5, "abc\0\xAA", DsConvDone},
      {33, 4, "\x01\x02  ", 33, 2, "\x01\x02", DsConvDone},  // bytes convert like fixed text
      {33, 4, "\x01\x02\x03 ", 33, 2, "\x01\x02", DsConvTruncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fromType << "/" << c.fromWidth << " -> " << c.toType << "/"
                                      << c.toWidth << " " << c.value);
    const Outcome o =
        convert(field(c.fromType, c.fromWidth), c.value, DsStateValid, field(c.toType, c.toWidth));
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.state, DsStateValid);
    // Both sides are compared by length, since the texts contain NULs; each expected literal
    // therefore has to hold at least toWidth bytes.
    EXPECT_EQ(o.out.text(static_cast<size_t>(c.toWidth)),
              std::string(c.expected, static_cast<size_t>(c.toWidth)));
  }
}

TEST(ElementConversion, ClassesThatDoNotMeetConvertNothing) {
  const double x = 3;
  // Refused, yet the destination is still given its missing form, so it does not keep stale bytes.
  const Outcome toText = convert(field(DsTypeDouble), &x, DsStateValid, field(DsTypeChar, 4));
  EXPECT_EQ(toText.result, DsConvNotConvertible);
  EXPECT_EQ(toText.state, DsStateInvalid);
  EXPECT_EQ(toText.out.text(4), "    ") << "the missing form of fixed text";
  const Outcome fromText = convert(field(DsTypeVarChar, 4), "12", DsStateValid, field(DsTypeInt16));
  EXPECT_EQ(fromText.result, DsConvNotConvertible) << "no text is parsed into a number here";
  // -32768 is the missing form of Int16, not a converted value.
  EXPECT_EQ(fromText.out.as<int16_t>(), -32768);
  // Variable and long bytes, and the Binary Formats as destinations, are
  // refused rather than reported as converted.
  const Outcome bytes = convert(field(DsTypeVarBinary, 4), "abcd", DsStateValid, field(DsTypeVarBinary, 4));
  EXPECT_EQ(bytes.result, DsConvNotConvertible);
  EXPECT_EQ(bytes.state, DsStateInvalid);
  for (const int32_t mbf : {DsTypeMbfSingle, DsTypeMbfDouble}) {
    const Outcome o = fromDouble(1.5, field(mbf));
    EXPECT_EQ(o.result, DsConvNotConvertible) << mbf;
    EXPECT_EQ(o.state, DsStateInvalid);
    // No missing form is written for these types, so the caller's bytes stay as they were.
    EXPECT_EQ(o.out.bytes[0], kUntouched);
  }
  EXPECT_EQ(fromDouble(1, field(DsTypeReserved)).result, DsConvNotConvertible);
  EXPECT_EQ(fromDouble(1, field(40)).out.bytes[0], kUntouched)
      << "a type outside the catalogue receives nothing";
}

TEST(NumberConversion, StoresClampsAndFlagsByTheDestinationRange) {
  struct Case {
    double x;
    int32_t type;
    DsConvResult result;
    int32_t state;
    // NA here means that the destination must stay untouched.
    double stored;
  };
  // Fractions are cut toward zero, so -2.5 gives -2. The range is judged before the fraction: -1.5
  // into UInt8 is reported as too small and not as a dropped fraction. 2^63 is one past the
  // greatest Int64 and is refused without a write, while 2^64 - 2048, the greatest double below
  // 2^64, still fits UInt64. For Float, 0.0 is reported as below normal in the same way as 1e-40,
  // and both are stored as valid.
  const Case cases[] = {
      {300, DsTypeInt8, DsConvOutOfRange, DsStateTooLarge, 127},
      {-1.5, DsTypeUInt8, DsConvOutOfRange, DsStateTooSmall, 0},
      {2.5, DsTypeInt16, DsConvFractionDropped, DsStateValid, 2},
      {-2.5, DsTypeInt16, DsConvFractionDropped, DsStateValid, -2},
      {-32768, DsTypeInt16, DsConvDone, DsStateValid, -32768},
      {70000, DsTypeUInt16, DsConvOutOfRange, DsStateTooLarge, 65535},
      {-3e9, DsTypeInt32, DsConvOutOfRange, DsStateTooSmall, -2147483648.0},
      {4294967295.0, DsTypeUInt32, DsConvDone, DsStateValid, 4294967295.0},
      {4294967296.0, DsTypeUInt32, DsConvOutOfRange, DsStateTooLarge, 4294967295.0},
      {0.5, DsTypeBit, DsConvFractionDropped, DsStateValid, 0},
      {2, DsTypeBit, DsConvOutOfRange, DsStateTooLarge, NA},  // no clamped form: untouched
      {-9007199254740992.0, DsTypeInt64, DsConvDone, DsStateValid, -9007199254740992.0},
      {9223372036854775808.0, DsTypeInt64, DsConvOutOfRange, DsStateTooLarge, NA},
      {18446744073709549568.0, DsTypeUInt64, DsConvDone, DsStateValid, 18446744073709549568.0},
      {1e39, DsTypeFloat, DsConvOutOfRange, DsStateTooLarge, FLT_MAX},
      {-1e39, DsTypeFloat, DsConvOutOfRange, DsStateTooSmall, -FLT_MAX},
      {1e-40, DsTypeFloat, DsConvBelowNormal, DsStateValid, static_cast<double>(static_cast<float>(1e-40))},
      {0.0, DsTypeFloat, DsConvBelowNormal, DsStateValid, 0},
      {0.1, DsTypeFloat, DsConvDone, DsStateValid, static_cast<double>(static_cast<float>(0.1))},
      {DBL_MAX, DsTypeDouble, DsConvDone, DsStateValid, DBL_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " into " << c.type);
    const Outcome o = fromDouble(c.x, field(c.type));
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.state, c.state);
    // NaN compares unequal to itself, so it needs this test and cannot go through EXPECT_EQ.
    if (std::isnan(c.stored))
      EXPECT_EQ(o.out.bytes[0], kUntouched);
    else
      EXPECT_EQ(numberIn(o, c.type), c.stored);
  }
}

// Values that are no numbers of an integer or decimal type become its
// missing form and the state says so.
TEST(NumberConversion, NaNAndInfinitiesBecomeTheMissingFormOfIntegers) {
  struct Case {
    double x;
    int32_t type;
    double stored;  // NA: untouched
  };
  // The missing form is the least value for the signed types and the greatest for UInt32, but 127
  // for UInt8, which lies in the middle of its range. Int64 and the two decimal types receive no
  // bytes, so only the state tells that the value is missing.
  const Case cases[] = {
      {NA, DsTypeInt8, -128},      {INFINITY, DsTypeInt16, -32768},  {-INFINITY, DsTypeInt32, -2147483648.0},
      {NA, DsTypeUInt8, 127},      {NA, DsTypeUInt32, 4294967295.0}, {std::nan("7"), DsTypeBit, 0},
      {INFINITY, DsTypeInt64, NA}, {NA, DsTypeDecimal, NA},          {NA, DsTypeNumeric, NA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " into " << c.type);
    // The width gives the decimal cases a precision to work with.
    const Outcome o = fromDouble(c.x, field(c.type, 10));
    // The result is still "done": the loss of the value is told by the state alone.
    EXPECT_EQ(o.result, DsConvDone);
    EXPECT_EQ(o.state, DsStateEmpty);
    if (std::isnan(c.stored))
      EXPECT_EQ(o.out.bytes[0], kUntouched);
    else
      EXPECT_EQ(numberIn(o, c.type), c.stored);
  }
  const Outcome d = fromDouble(NA, field(DsTypeDouble));
  EXPECT_EQ(d.state, DsStateValid) << "a double holds NA as a value";
  // Bits are compared, because NaN equals nothing, and because the payload that marks NA has to
  // survive as well.
  EXPECT_EQ(std::bit_cast<uint64_t>(d.out.as<double>()), kNABits);
}

TEST(NumberConversion, MissingStatesWriteTheMissingFormAndPassOn) {
  const double x = 5;
  struct Case {
    int32_t type;
    int32_t width;
    const char* bytes;  // the expected form
    size_t n;
  };
  // Bytes are listed in memory order, low byte first: 00 00 C0 FF is the single 0xFFC00000, a NaN.
  // The IBM double is seven zero bytes followed by the "." marker as its top byte. A number text
  // gets a single NUL and the rest of its field is left alone.
  const Case cases[] = {
      {DsTypeUInt8, 0, "\x7F", 1},
      {DsTypeInt8, 0, "\x80", 1},
      {DsTypeUInt16, 0, "\xFF\xFF", 2},
      {DsTypeFloat, 0, "\x00\x00\xC0\xFF", 4},
      {DsTypeDayNumber, 0, "\xFF\xFF\xFF\xFF", 4},
      {DsTypeIbmDouble, 0, "\0\0\0\0\0\0\0.", 8},
      {DsTypeChar, 3, "   ", 3},
      {DsTypeNumText, 4, "\0\xAA\xAA\xAA", 4},
      {DsTypeInt64, 0, "\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA", 8},  // none written
  };
  // With these states the source value 5 is never looked at; the state is handed on unchanged.
  for (const int32_t state : {1, 3, 9}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "state " << state << " into " << c.type);
      const Outcome o = fromDouble(x, field(c.type, c.width), state);
      EXPECT_EQ(o.result, DsConvDone);
      EXPECT_EQ(o.state, state);
      EXPECT_EQ(o.out.text(c.n), std::string(c.bytes, c.n));
    }
  }
  // State 7 is passed on like the others but behaves differently: not even the missing form is
  // written.
  const Outcome flagged = fromDouble(x, field(DsTypeInt8), 7);
  EXPECT_EQ(flagged.state, 7);
  EXPECT_EQ(flagged.out.bytes[0], kUntouched) << "a flagged state writes no form and converts nothing";
}

TEST(NumberConversion, ReadsEveryIntegerWidthAndSign) {
  const int8_t i8 = -100;
  const uint16_t u16 = 65000;
  // 2^64 - 1 has no exact double; the nearest one is 2^64, which is the value expected below.
  const uint64_t u64 = 0xFFFFFFFFFFFFFFFFull;
  const int64_t i64 = -1234567890123LL;
  // A bit that is stored as 7 reads as 1.0 and not as 7.
  const uint8_t bit = 7;
  EXPECT_EQ(convert(field(DsTypeInt8), &i8, 0, field(DsTypeDouble)).out.as<double>(), -100);
  EXPECT_EQ(convert(field(DsTypeUInt16), &u16, 0, field(DsTypeDouble)).out.as<double>(), 65000);
  EXPECT_EQ(convert(field(DsTypeUInt64), &u64, 0, field(DsTypeDouble)).out.as<double>(),
            18446744073709551616.0);
  EXPECT_EQ(convert(field(DsTypeInt64), &i64, 0, field(DsTypeDouble)).out.as<double>(), -1234567890123.0);
  EXPECT_EQ(convert(field(DsTypeBit), &bit, 0, field(DsTypeDouble)).out.as<double>(), 1.0);
  // A single that holds 0.1 reads as the double 0.1; a third reads as the single it is.
  const float tenth = 0.1f;
  const float third = 1.0f / 3.0f;
  EXPECT_EQ(convert(field(DsTypeFloat), &tenth, 0, field(DsTypeDouble)).out.as<double>(), 0.1);
  EXPECT_EQ(convert(field(DsTypeFloat), &third, 0, field(DsTypeDouble)).out.as<double>(), 0.3333333432674408);
  // The same type copies its bytes.
  const Outcome same = convert(field(DsTypeInt64), &i64, 0, field(DsTypeInt64));
  EXPECT_EQ(same.out.as<int64_t>(), i64);
}

TEST(NumberConversion, DecimalsRoundHalfUpAndReadBack) {
  struct Case {
    double x;
    int32_t type, width, scale;
    const char* text;  // the words as decimal text at the scale
  };
  // Ties move away from zero, so -2.5 becomes -3 where an integer destination would have cut it to
  // -2. 0.125 is exact in binary and thus a true tie: at scale 2 it is stored as 13. A negative
  // scale drops digits to the left of the point, as 1234 at scale -2 keeps only 12. 1e30 shows the
  // exact value of the double, not thirty zeros.
  const Case cases[] = {
      {2.5, DsTypeDecimal, 5, 0, "3"},
      {-2.5, DsTypeDecimal, 5, 0, "-3"},
      {0.125, DsTypeUDecimal, 5, 2, "0.13"},
      {-0.125, DsTypeDecimal, 5, 2, "-0.13"},
      {1234.0, DsTypeDecimal, 5, -2, "1200"},  // 12 x 10^2
      {-7.0, DsTypeUDecimal, 5, 0, "0"},       // negative into unsigned stores zero
      {1e30, DsTypeDecimal, 38, 0, "1000000000000000019884624838656"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.x << " into " << c.type << "(" << c.width << "," << c.scale << ")");
    const DsFieldDescriptor to = field(c.type, c.width, c.scale);
    const Outcome o = fromDouble(c.x, to);
    EXPECT_EQ(o.result, DsConvDone);
    // Signed and unsigned decimals take their word count from different functions, and the
    // matching text routine is chosen below by the same test.
    const int32_t count =
        c.type == DsTypeDecimal ? signedDecimalWordCount(c.width) : decimalWordCount(c.width);
    uint32_t words[16];
    std::memcpy(words, o.out.bytes.data(), 4 * static_cast<size_t>(count));
    char text[64] = {};
    const int32_t n = c.type == DsTypeDecimal ? signedWordsToDecimalText(text, 64, words, count, c.scale)
                                              : wordsToDecimalText(text, 64, words, count, c.scale);
    EXPECT_EQ(std::string(text, static_cast<size_t>(n)), c.text);
    const Outcome back = convert(to, o.out.bytes.data(), DsStateValid, field(DsTypeDouble));
    // Compared with the stored text and not with c.x, since rounding has already changed the
    // value: 0.125 comes back as 0.13.
    EXPECT_DOUBLE_EQ(back.out.as<double>(), std::stod(c.text));
  }
  // The numeric structure: its own scale byte, its sign byte.
  uint8_t numeric[19] = {10, 2, 1};
  double x = -12.345;
  int32_t state = -1;
  EXPECT_EQ(convertElement(field(DsTypeDouble), &x, DsStateValid, field(DsTypeNumeric), numeric, &state),
            DsConvDone);
  EXPECT_EQ(numeric[0], 10) << "precision untouched";
  EXPECT_EQ(numeric[2], 0) << "negative";
  // The digits start at byte 3 with the low byte first: 1235 is 0x04D3, stored as D3 04.
  EXPECT_EQ(numeric[3] | (numeric[4] << 8), 1235) << "12.345 at two places, rounded half up";
  const Outcome read = convert(field(DsTypeNumeric), numeric, DsStateValid, field(DsTypeDouble));
  EXPECT_DOUBLE_EQ(read.out.as<double>(), -12.35);
  // A driver's NUMERIC(20,10) 1234567.8901234567 arrives as the double
  // nearest to it, as the compiler rounds the literal.
  uint8_t driver[19] = {20, 10, 1};
  // Larger than 2^53, so turning the digits into a double first and scaling afterwards would round
  // twice and could miss the nearest value.
  const uint64_t digits = 12345678901234567ULL;
  for (int k = 0; k < 8; ++k) driver[3 + k] = static_cast<uint8_t>(digits >> (8 * k));
  EXPECT_EQ(convert(field(DsTypeNumeric), driver, DsStateValid, field(DsTypeDouble)).out.as<double>(),
            1234567.8901234567);
}

TEST(NumberConversion, NumberTextsFollowTheirFormats) {
  struct Case {
    const char* text;
    int32_t type, width;
    const char* format;
    DsConvResult result;
    double value;
  };
  // A doubtful text can still give a usable value: "(5)" reads as -5 and "12abc" as 12, both with
  // a valid state and a code that tells what was wrong. Only an unusable format gives no value and
  // an invalid state.
  const Case cases[] = {
      {"  12.5    ", DsTypeNumText, 10, "f.1", DsConvDone, 12.5},
      {"1,234", DsTypeNumString, 10, "t", DsConvDone, 1234},
      {"(5)", DsTypeNumString, 10, "g", DsConvSignsNotAllowed, -5},
      {"12abc", DsTypeNumString, 10, "g", DsConvTextNotUsed, 12},
      {"12", DsTypeNumString, 10, "q.2.", DsConvBadFormat, NA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Zero-filled, so the texts shorter than their field are followed by NULs.
    char source[16] = {};
    std::memcpy(source, c.text, std::strlen(c.text));
    const Outcome o = convert(field(c.type, c.width, 0, c.format), source, DsStateValid, field(DsTypeDouble));
    EXPECT_EQ(o.result, c.result);
    if (c.result == DsConvBadFormat) {
      EXPECT_EQ(o.state, DsStateInvalid);
    } else {
      EXPECT_EQ(o.state, DsStateValid);
      EXPECT_EQ(o.out.as<double>(), c.value);
    }
  }
  // Written by the destination's format and aligned in the field.
  const Outcome right = fromDouble(3.25, field(DsTypeNumText, 8, 0, "f.2"));
  EXPECT_EQ(right.result, DsConvDone);
  // The field is filled to its full width of 8, with the blanks on the left unless the format
  // contains "<".
  EXPECT_EQ(right.out.text(8), "    3.25");
  const Outcome left = fromDouble(3.25, field(DsTypeNumText, 8, 0, "f<8.2"));
  EXPECT_EQ(left.out.text(8), "3.25    ");
  const Outcome terminated = fromDouble(-7, field(DsTypeNumString, 8, 0, "g"));
  // This type ends its text with a NUL, so it can be read as a C string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(terminated.out.bytes.data())), "-7");
  const Outcome missing = fromDouble(NA, field(DsTypeNumString, 8, 0, "g"));
  EXPECT_EQ(missing.state, DsStateEmpty);
  // A missing number becomes an empty text.
  EXPECT_EQ(missing.out.bytes[0], 0);
}

TEST(DateConversion, DayNumbersStructuresAndSeconds) {
  struct Case {
    double days;  // a type-30 value
    int32_t y, m, d;
  };
  // Day 0 is 0001-01-01 and 3652058 is 9999-12-31, the last day accepted. The fraction is the time
  // of day, so 1.5 is noon on the second of January and must not round up to the third.
  const Case cases[] = {{0, 1, 1, 1}, {3652058, 9999, 12, 31}, {1.5, 1, 1, 2}, {730119, 2000, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    const Outcome date = convert(field(DsTypeDateDays), &c.days, 0, field(DsTypeDateStruct));
    EXPECT_EQ(date.result, DsConvDone);
    // The structure holds year, month and day as three 16-bit words, so the month starts at byte 2
    // and the day at byte 4.
    EXPECT_EQ(date.out.as<int16_t>(), c.y);
    EXPECT_EQ(static_cast<int16_t>(date.out.bytes[2] | date.out.bytes[3] << 8), c.m);
    EXPECT_EQ(static_cast<int16_t>(date.out.bytes[4] | date.out.bytes[5] << 8), c.d);
    const Outcome day = convert(field(DsTypeDateDays), &c.days, 0, field(DsTypeDayNumber));
    EXPECT_EQ(day.out.as<int32_t>(), static_cast<int32_t>(std::floor(c.days)));
  }
  const double noonOfDay1 = 1.5;
  // 1.5 days times 86400 seconds is 129600.
  EXPECT_EQ(convert(field(DsTypeDateDays), &noonOfDay1, 0, field(DsTypeDateSeconds)).out.as<double>(),
            129600);
  // Seconds since day 0 keep the milliseconds of the date.
  const double halfSecondPast = 1.5 + 0.5 / 86400;
  EXPECT_EQ(convert(field(DsTypeDateDays), &halfSecondPast, 0, field(DsTypeDateSeconds)).out.as<double>(),
            129600.5);
  // One day past the last valid date. As a day number it becomes 0 with a valid state, so the
  // result looks the same as the first day of the calendar; in the other direction the double
  // becomes NaN.
  const double outside = 3652059;
  const Outcome past = convert(field(DsTypeDateDays), &outside, 0, field(DsTypeDayNumber));
  EXPECT_EQ(past.out.as<int32_t>(), 0) << "no date writes day 0";
  EXPECT_EQ(past.state, DsStateValid);
  const int32_t tooLate = 3652059;
  EXPECT_TRUE(
      std::isnan(convert(field(DsTypeDayNumber), &tooLate, 0, field(DsTypeDateDays)).out.as<double>()));
  // The years of structures are whole years, as drivers give them: the
  // first day of the calendar is day 0, 0005-06-07 is day 4 * 365 + 1 + 151 + 6
  // (no two-digit rule turns them into 2001 and 2005).
  const int16_t year1[3] = {1, 1, 1};
  const int16_t year5[3] = {5, 6, 7};
  EXPECT_EQ(convert(field(DsTypeDateStruct), year1, 0, field(DsTypeDayNumber)).out.as<int32_t>(), 0);
  EXPECT_EQ(convert(field(DsTypeDateStruct), year5, 0, field(DsTypeDayNumber)).out.as<int32_t>(), 1618);
  // The words after the date stay zero, which makes the time midnight.
  uint8_t firstStamp[16] = {};
  std::memcpy(firstStamp, year1, sizeof year1);
  EXPECT_EQ(convert(field(DsTypeTimestampStruct), firstStamp, 0, field(DsTypeDayNumber)).out.as<int32_t>(), 0);
  // A database NULL writes the missing form; an unreadable date text writes
  // day 0 as a present value.
  const int32_t any = 10;
  // Source and destination types are equal, but the null state takes precedence over copying: -1
  // is written, not the 10.
  const Outcome null = convert(field(DsTypeDayNumber), &any, DsStateNull, field(DsTypeDayNumber));
  EXPECT_EQ(null.out.as<int32_t>(), -1);
  EXPECT_EQ(null.state, DsStateNull);
  const Outcome unreadable =
      convert(field(DsTypeDateChar, 10, 0, "YYYY-MM-DD"), "not a date", 0, field(DsTypeDayNumber));
  EXPECT_EQ(unreadable.out.as<int32_t>(), 0);
  EXPECT_EQ(unreadable.state, DsStateValid);
  // Text by pictures both ways, and the timestamp structure's fraction.
  const Outcome parsed =
      convert(field(DsTypeDateChar, 10, 0, "YYYY-MM-DD"), "2001-03-15", 0, field(DsTypeDateDays));
  // The parsed result is a double in the output buffer, and its bytes serve directly as the source
  // here.
  const Outcome printed =
      convert(field(DsTypeDateDays), parsed.out.bytes.data(), 0, field(DsTypeDateChar, 12, 0, "DD/MM/YYYY"));
  // The picture yields ten characters; the field of twelve is filled up with blanks.
  EXPECT_EQ(printed.out.text(12), "15/03/2001  ");
  // 13:04:05.25 on 2000-01-01, which is 47045.25 seconds into day 730119.
  const double stamp = 730119 + (3600 * 13 + 60 * 4 + 5.25) / 86400.0;
  const Outcome ts = convert(field(DsTypeDateDays), &stamp, 0, field(DsTypeTimestampStruct));
  // Year, month, day, hour, minute and second, in that order; the fraction follows at byte 12 in
  // nanoseconds, so 0.25 s is 250000000.
  int16_t words[6];
  std::memcpy(words, ts.out.bytes.data(), sizeof words);
  EXPECT_EQ(words[0], 2000);
  EXPECT_EQ(words[3], 13);
  EXPECT_EQ(words[4], 4);
  EXPECT_EQ(words[5], 5);
  uint32_t nanos = 0;
  std::memcpy(&nanos, ts.out.bytes.data() + 12, sizeof nanos);
  EXPECT_EQ(nanos, 250000000u);
  const Outcome back = convert(field(DsTypeTimestampStruct), ts.out.bytes.data(), 0, field(DsTypeDateDays));
  // The tolerance is in days: 1e-9 is a little under 0.1 milliseconds.
  EXPECT_NEAR(back.out.as<double>(), stamp, 1e-9);
  // The hour must stay below 24; 24:00:00 is refused and not carried into the next day.
  const int16_t lateTime[3] = {24, 0, 0};
  EXPECT_TRUE(
      std::isnan(convert(field(DsTypeTimeStruct), lateTime, 0, field(DsTypeDateDays)).out.as<double>()));
}

TEST(IbmDoubles, SpecialMissingValuesTravelBothWays) {
  for (char marker = 'A'; marker <= 'Z'; ++marker) {
    SCOPED_TRACE(marker);
    const uint64_t word = ibmMissingValue(marker);
    const double x = ibmDoubleToIeee(word);
    ASSERT_TRUE(std::isnan(x));
    // The letter travels in the low bits of the NaN, A as 0 up to Z as 25, with the underscore
    // following as 26. The plain quiet NaN 0x7FF8000000000000 therefore means A and not the
    // ordinary missing value, which has bits of its own in kNABits.
    EXPECT_EQ(std::bit_cast<uint64_t>(x), 0x7FF8000000000000ull | static_cast<uint64_t>(marker - 'A'));
    EXPECT_EQ(ieeeToIbmDouble(x), word);
  }
  const double underscore = ibmDoubleToIeee(ibmMissingValue('_'));
  EXPECT_EQ(std::bit_cast<uint64_t>(underscore) & 0xFFFFFFFFu, 26u);
  EXPECT_EQ(ieeeToIbmDouble(underscore), ibmMissingValue('_'));
  EXPECT_EQ(std::bit_cast<uint64_t>(ibmDoubleToIeee(ibmMissingValue('.'))), kNABits);
  EXPECT_EQ(ieeeToIbmDouble(NA), ibmMissingValue('.'));
  // 0x63 is 99, outside the range 0 to 26 used for the markers.
  EXPECT_EQ(ieeeToIbmDouble(std::bit_cast<double>(0x7FF8000000000063ull)), ibmMissingValue('.'))
      << "NaNs that carry no letter are the ordinary missing value";
  // A zero with a sign or an exponent is zero, not a missing value.
  EXPECT_EQ(ibmDoubleToIeee(0x8000000000000000ull), 0.0);
  // Checked separately, because -0.0 equals 0.0 in the comparison above.
  EXPECT_TRUE(std::signbit(ibmDoubleToIeee(0x8000000000000000ull)));
  EXPECT_EQ(ibmDoubleToIeee(0x3000000000000000ull), 0.0);
  // The top byte holds the sign and a power of 16; 0x7F is the greatest positive exponent, whose
  // range ends near 7.24e75.
  EXPECT_EQ(ieeeToIbmDouble(7.2e75) >> 56, 0x7Fu) << "the top of the IBM range keeps its value";
  EXPECT_EQ(ibmDoubleToIeee(ieeeToIbmDouble(7.2e75)), 7.2e75);
  // The greatest magnitude reads as infinity, and numbers out of range are written as that same
  // word. A value such as 1e300 thus comes back as infinity and not as a large finite number.
  EXPECT_EQ(ibmDoubleToIeee(0x7FFFFFFFFFFFFFFFull), INFINITY);
  EXPECT_EQ(ibmDoubleToIeee(0xFFFFFFFFFFFFFFFFull), -INFINITY);
  EXPECT_EQ(ieeeToIbmDouble(1e300), 0x7FFFFFFFFFFFFFFFull) << "beyond the IBM range: the largest magnitude";
  // Values too small for the format turn into zero.
  EXPECT_EQ(ieeeToIbmDouble(1e-300), 0u);
  // Through the converter, the missing states write ".".
  const Outcome missing = fromDouble(1, field(DsTypeIbmDouble), DsStateEmpty);
  EXPECT_EQ(missing.out.as<uint64_t>(), ibmMissingValue('.'));
  const Outcome large = fromDouble(1e39, field(DsTypeFloat));
  EXPECT_EQ(large.out.as<float>(), FLT_MAX);
}

// The encodings of make_foreign_number_fixtures.py, built from the values'
// binary fields by a second method.
TEST(ForeignFloats, MatchTheReferenceEncodings) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/foreign_floats.tsv");
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string doubleHex, ibmHex, singleHex, mbfSingleHex, mbfDoubleHex;
    // Five columns of hexadecimal digits without a prefix; "-" in a foreign column means that the
    // row has no encoding in that format and its checks are skipped.
    fields >> doubleHex >> ibmHex >> singleHex >> mbfSingleHex >> mbfDoubleHex;
    SCOPED_TRACE(line);
    const double value = std::bit_cast<double>(std::stoull(doubleHex, nullptr, 16));
    if (ibmHex != "-") {
      const uint64_t ibm = std::stoull(ibmHex, nullptr, 16);
      EXPECT_EQ(ieeeToIbmDouble(value), ibm);
      EXPECT_EQ(ibmDoubleToIeee(ibm), value) << "every double is an IBM value exactly";
      const Outcome read = convert(field(DsTypeIbmDouble), &ibm, 0, field(DsTypeDouble));
      EXPECT_EQ(read.out.as<double>(), value);
    }
    if (mbfSingleHex != "-") {
      // The expected value comes from the single's own column, since the double in the first
      // column may hold more digits than a single can.
      const float single = std::bit_cast<float>(static_cast<uint32_t>(std::stoul(singleHex, nullptr, 16)));
      EXPECT_EQ(mbfSingleToIeee(static_cast<uint32_t>(std::stoul(mbfSingleHex, nullptr, 16))),
                static_cast<double>(single));
    }
    if (mbfDoubleHex != "-") {
      const uint64_t mbf = std::stoull(mbfDoubleHex, nullptr, 16);
      EXPECT_EQ(mbfDoubleToIeee(mbf), value);
      const Outcome read = convert(field(DsTypeMbfDouble), &mbf, 0, field(DsTypeDouble));
      EXPECT_EQ(read.out.as<double>(), value);
    }
    ++rows;
  }
  // Guards against a shortened or empty file, for which the loop would pass without checking
  // anything. Adding a row to the file means raising this number.
  EXPECT_EQ(rows, 30);
  // The top byte is the exponent; when it is 0 the remaining bits are ignored, even if they are
  // set.
  EXPECT_EQ(mbfSingleToIeee(0x00123456u), 0.0) << "exponent 0 is zero";
  EXPECT_EQ(mbfDoubleToIeee(0x00FFFFFFFFFFFFFFull), 0.0);
}

TEST(NumberFormatChoice, NarrowestTypeForTheScaledRange) {
  struct Case {
    int32_t least, greatest, exponent;
    bool hasMissing;
    int32_t type, width, scale;  // width and scale as they come out (they start at 77 and 9)
  };
  // The range is scaled before a type is chosen: 0 to 30 at exponent 1 reaches 300, too much for
  // UInt8. Integers come first, and decimals take over for fractions or beyond 32 bits: 99999 at
  // exponent -2 needs five digits at scale 2, and 4 at exponent 9 needs one digit at scale -9.
  // INT32_MIN goes to a decimal even without missing values, although -128 is then accepted for
  // Int8.
  const Case cases[] = {
      {-5, 200, 0, false, DsTypeInt16, 77, 9},
      {0, 30, 1, false, DsTypeInt16, 77, 9},  // 0 to 300
      {150, 99999, -2, false, DsTypeUDecimal, 5, 2},
      {-128, 127, 0, false, DsTypeInt8, 77, 9},
      {0, 255, 0, false, DsTypeUInt8, 77, 9},
      {0, 65535, 0, false, DsTypeUInt16, 77, 9},
      {-1, 65535, 0, false, DsTypeInt32, 77, 9},
      {-2147483647, 2147483646, 0, false, DsTypeInt32, 77, 9},
      {-3, 4, 9, false, DsTypeDecimal, 1, -9},
      {INT32_MIN, 5, 0, false, DsTypeDecimal, 10, 0},
      {1, 300000000, 1, false, DsTypeUDecimal, 9, -1},
      // With missing values no type is chosen whose missing form the data may hold.
      {-128, 5, 0, true, DsTypeInt16, 77, 9},
      {-127, 5, 0, true, DsTypeInt8, 77, 9},
      {0, 200, 0, true, DsTypeInt16, 77, 9},  // not 8, whose missing form is 127
      {-32768, 5, 0, true, DsTypeInt32, 77, 9},
      {0, 65535, 0, true, DsTypeInt32, 77, 9},
      {150, 99999, -2, true, DsTypeDouble, 77, 9},  // the decimals hold no missing form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.least << ".." << c.greatest << " e" << c.exponent << (c.hasMissing ? " with NA" : ""));
    // Starts with a width and scale that no decimal case produces, so it shows that only decimal
    // choices write these two fields.
    DsFieldDescriptor v = field(DsTypeChar, 77, 9);
    selectDefaultNumberFormat(v, c.hasMissing, c.least, c.greatest, c.exponent);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.scale, c.scale);
  }
}

TEST(NumberAnalysis, FoldsValuesToACommonExponent) {
  int32_t missing = 0, least = 0, greatest = 0, exponent = 0;
  // The statistics live in the caller's variables and start at zero. 2.5 is 25 at exponent -1, and
  // the whole range is rescaled to the smallest exponent met: -12 becomes -120 and 1000 becomes
  // 10000.
  for (const double x : {0.0, 2.5, -12.0, 1000.0})
    ASSERT_TRUE(analyzeDoubleForFormat(missing, least, greatest, exponent, x)) << x;
  EXPECT_EQ(least, -120);
  EXPECT_EQ(greatest, 10000);
  EXPECT_EQ(exponent, -1);
  // Infinity counts as a missing value, so the call succeeds and raises only that count.
  EXPECT_TRUE(analyzeDoubleForFormat(missing, least, greatest, exponent, INFINITY));
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(least, -120) << "a missing value leaves the statistics";
  EXPECT_FALSE(analyzeDoubleForFormat(missing, least, greatest, exponent, 1.0 / 3.0))
      << "no nine-digit decimal";
  // At exponent -9 the 1000 seen before would become 10^12, far beyond a 32-bit integer.
  EXPECT_FALSE(analyzeDoubleForFormat(missing, least, greatest, exponent, 1e-9))
      << "the mantissas would leave 32 bits";
  // A refused value must leave the running statistics as they were, the exponent included.
  EXPECT_EQ(exponent, -1);
  EXPECT_EQ(greatest, 10000);
  // Only zeros: exponent 1, so that the choice is the narrowest type.
  int32_t m = 0, lo = 0, hi = 0, e = 0;
  ASSERT_TRUE(analyzeDoubleForFormat(m, lo, hi, e, 0.0));
  EXPECT_EQ(e, 1);
  ASSERT_TRUE(analyzeDoubleForFormat(m, lo, hi, e, 5.0));
  EXPECT_EQ(lo, 0) << "the zero seen first stays the least value";
  EXPECT_EQ(hi, 5);
  // The exponent of 1 left by the zeros gives way to the 0 of the first real value.
  EXPECT_EQ(e, 0);
}

}  // namespace
}  // namespace tamrix::dataset
