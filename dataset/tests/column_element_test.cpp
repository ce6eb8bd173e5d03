/*
 * Drives DsColumnElement through its conversions: binary field or text in, binary field or text
 * out. A test calls setType first, which gives the element its storage, then fills it and reads
 * the result back through valueOf, textOf or toBytes. Return value and state are checked
 * separately because they answer different questions: whether the input fitted or how much of it
 * was used, and what the element now holds. Byte order 0 means most significant byte first, 1
 * least significant first.
 */
#include "dataset/core/column_element.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dataset/core/byte_codecs.h"
#include "dataset/core/wide_integer.h"
#include "runtime/common/db_exception.h"
#include "runtime/extended_real.h"
#include "runtime/missing_value.h"

namespace tamrix::dataset {
namespace {

// Copies the storage out, so T need not match the alignment of the byte buffer. The caller must
// pick a T no larger than the element's storageSize(), as nothing here checks it.
template <class T>
T valueOf(const DsColumnElement& e) {
  T v;
  std::memcpy(&v, e.value(), sizeof v);
  return v;
}

std::string fieldBytes(const uint8_t* p, size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Takes the text by the length that toText reports and so does not rely on a NUL in the buffer.
std::string textOf(const DsColumnElement& e, int32_t minimumWidth = 0) {
  char buffer[128];
  int32_t length = -1;
  EXPECT_TRUE(e.toText(buffer, sizeof buffer, minimumWidth, &length));
  return std::string(buffer, static_cast<size_t>(length));
}

TEST(ColumnElement, StorageFollowsTheType) {
  struct Case {
    int32_t type, width;
    int32_t size, widthAfter;
  };
  // Fixed-size types ignore the width they are given, while Char, VarChar and Binary take one byte
  // more than theirs. Decimal and UDecimal differ at 19 digits: the largest such number, just
  // under 10^19, is below 2^64 but above 2^63, so eight bytes hold it only without a sign. An
  // unknown type number behaves like DsTypeNone and gets no storage.
  const Case cases[] = {
      {DsTypeInt16, 99, 2, 2},
      {DsTypeDouble, 0, 8, 8},
      {DsTypeTimestampStruct, 3, 16, 16},
      {DsTypeChar, 10, 11, 10},
      {DsTypeVarChar, -1, 257, 256},
      {DsTypeDecimal, 19, 12, 19},
      {DsTypeUDecimal, 19, 8, 19},
      {DsTypeNumeric, 38, 19, 38},
      {DsTypeBinary, 4, 5, 4},
      {DsTypeNone, 7, 0, 0},
      {99, 7, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << "/" << c.width);
    DsColumnElement e;
    EXPECT_EQ(e.state, DsStateInvalid);
    e.setType(c.type, c.width, 4, "a format text longer than thirty-five characters");
    EXPECT_EQ(e.storageSize(), c.size);
    EXPECT_EQ(e.width, c.widthAfter);
    EXPECT_EQ(e.state, DsStateInvalid) << "a fresh value holds nothing yet";
    // The format text is cut to 35 characters for every case, including the types that have no
    // storage.
    EXPECT_EQ(std::strlen(e.format), 35u);
  }
  DsColumnElement numeric;
  numeric.setType(DsTypeNumeric, 38, 4, "");
  // A numeric carries its width and scale in its first two storage bytes, and setType fills them
  // before there is a value.
  EXPECT_EQ(numeric.value()[0], 38);
  EXPECT_EQ(numeric.value()[1], 4);
  DsColumnElement text;
  text.setType(DsTypeVarChar, 6, 0, "");
  EXPECT_EQ(text.value()[6], 0) << "text storage ends in a NUL";
  EXPECT_THROW(text.setType(DsTypeVarChar, 1 << 30, 0, ""), db_exception)
      << "a damaged width cannot allocate";
  // The failed call does not leave the earlier VarChar of width 6 in place, so whoever catches the
  // exception must call setType again before using the element.
  EXPECT_EQ(text.type, DsTypeNone);
}

TEST(ColumnElement, BinaryFieldsInBothByteOrders) {
  struct Case {
    int32_t type;
    std::vector<uint8_t> field;
    int32_t order;
    bool fits;
    double value;
  };
  // A short field is extended to the type's size: FF FF becomes -1 as Int32 but 65535 as UInt32. A
  // long one fits only if the dropped bytes merely repeat the sign. In the eight-byte case the 1
  // is the most significant byte and is lost. 00 80 00 00 is 32768, whose low two bytes read as
  // -32768 while the dropped bytes are zero, so it does not fit.
  const Case cases[] = {
      {DsTypeInt32, {0xFF, 0xFF}, 1, true, -1},
      {DsTypeUInt32, {0xFF, 0xFF}, 1, true, 65535},
      {DsTypeInt32, {0, 0, 0, 0, 0, 0, 0, 1}, 1, false, 0},
      {DsTypeInt32, {0x01, 0x02}, 0, true, 258},
      {DsTypeInt16, {0x00, 0x80, 0x00, 0x00}, 1, false, -32768},  // the kept sign bit disagrees
      {DsTypeInt16, {0xFF, 0xFF, 0xFF, 0xFF}, 0, true, -1},
      {DsTypeUInt8, {0x00, 0x00, 0x07}, 0, true, 7},
      {DsTypeInt64, {0x80}, 1, true, -128},
      {DsTypeDayNumber, {0x10, 0x27}, 1, true, 10000},
      {DsTypeDouble, {0x40, 0x59, 0x00}, 0, true, 100},
      {DsTypeDouble, {0x00, 0x59, 0x40}, 1, true, 100},
      {DsTypeFloat,
       {0x3F, 0x80, 0x00, 0x00, 0xEE},
       0,
       true,
       1},  // the most significant end of a longer field
      {DsTypeIbmDouble, {0x41, 0x10, 0x00}, 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " of " << c.field.size() << " bytes, order " << c.order);
    DsColumnElement e;
    e.setType(c.type, 0, 0, "");
    EXPECT_EQ(e.setFromBytes(c.field.data(), static_cast<int32_t>(c.field.size()), c.order), c.fits);
    // The state is valid even when the field did not fit, so only the return value tells a caller
    // that bytes were lost.
    EXPECT_EQ(e.state, DsStateValid);
    double x = 0;
    switch (c.type) {
      case DsTypeInt32:
      case DsTypeDayNumber: x = valueOf<int32_t>(e); break;
      case DsTypeUInt32: x = valueOf<uint32_t>(e); break;
      case DsTypeInt16: x = valueOf<int16_t>(e); break;
      case DsTypeUInt8: x = valueOf<uint8_t>(e); break;
      case DsTypeInt64: x = static_cast<double>(valueOf<int64_t>(e)); break;
      case DsTypeFloat: x = valueOf<float>(e); break;
      // The IBM form stays as it is in storage and is not turned into an IEEE double, so its bits
      // are compared. Hex 41 10 is an exponent of 16^1 and a fraction of 1/16, which makes 1.
      case DsTypeIbmDouble: x = valueOf<uint64_t>(e) == 0x4110000000000000ull ? 1 : -1; break;
      default: x = valueOf<double>(e); break;
    }
    // For a field that does not fit, only the false result and the state are checked, not the
    // number left in storage.
    if (c.fits) {
      EXPECT_EQ(x, c.value);
    }
  }
}

// The signed decimal extends by its sign, the unsigned one by zeros: a
// negative two-byte field is negative, not a large number.
TEST(ColumnElement, DecimalFieldsExtendByTheirSignedness) {
  const uint8_t field[2] = {0xFF, 0xFE};  // big-endian -2
  DsColumnElement decimal;
  decimal.setType(DsTypeDecimal, 9, 0, "");
  ASSERT_TRUE(decimal.setFromBytes(field, 2, 0));
  EXPECT_EQ(textOf(decimal), "-2");
  DsColumnElement unsignedDecimal;
  unsignedDecimal.setType(DsTypeUDecimal, 9, 0, "");
  ASSERT_TRUE(unsignedDecimal.setFromBytes(field, 2, 0));
  EXPECT_EQ(textOf(unsignedDecimal), "65534");
  uint8_t out[4];
  int32_t written = 0;
  // Writing to a wider field extends by the same rule as reading: -2 is filled up with FF bytes,
  // 65534 with zero bytes.
  ASSERT_TRUE(decimal.toBytes(out, 4, 0, &written));
  EXPECT_EQ(fieldBytes(out, 4), std::string("\xFF\xFF\xFF\xFE", 4));
  ASSERT_TRUE(unsignedDecimal.toBytes(out, 4, 1, &written));
  EXPECT_EQ(fieldBytes(out, 4), std::string("\xFE\xFF\x00\x00", 4));
  EXPECT_FALSE(unsignedDecimal.toBytes(out, 1, 1, &written)) << "a significant byte dropped";
}

TEST(ColumnElement, WritingBinaryFields) {
  DsColumnElement text;
  text.setType(DsTypeChar, 4, 0, "");
  ASSERT_EQ(text.setFromText("abcd", 4, 0), 4);
  uint8_t field[10];
  // The filler shows that the bytes after a short text are really written as zeros and not just
  // left alone.
  std::memset(field, 0xEE, sizeof field);
  int32_t written = 0;
  ASSERT_TRUE(text.toBytes(field, 10, 1, &written));
  EXPECT_EQ(fieldBytes(field, 10), std::string("abcd\0\0\0\0\0\0", 10));
  // A Char counts the whole field as written, whereas the VarChar below counts only its characters
  // and the NUL.
  EXPECT_EQ(written, 10);
  EXPECT_FALSE(text.toBytes(field, 2, 1, &written)) << "cut characters";

  DsColumnElement var;
  var.setType(DsTypeVarChar, 8, 0, "");
  ASSERT_EQ(var.setFromText("xy  ", 4, 0), 4);
  ASSERT_TRUE(var.toBytes(field, 6, 1, &written));
  EXPECT_EQ(written, 5) << "the text and its NUL";
  EXPECT_TRUE(var.toBytes(field, 2, 1, &written)) << "only blanks were cut";
  EXPECT_EQ(written, 2);

  DsColumnElement number;
  number.setType(DsTypeInt16, 0, 0, "");
  const uint8_t minusTwo[2] = {0xFE, 0xFF};
  ASSERT_TRUE(number.setFromBytes(minusTwo, 2, 1));
  ASSERT_TRUE(number.toBytes(field, 4, 0, &written));
  EXPECT_EQ(fieldBytes(field, 4), std::string("\xFF\xFF\xFF\xFE", 4));
  // The dropped byte FF only repeats the sign of the kept FE, so nothing is lost. For 256 the
  // dropped byte is the 01 that holds the whole value, and the call returns false.
  ASSERT_TRUE(number.toBytes(field, 1, 1, &written));
  EXPECT_EQ(field[0], 0xFE);
  const uint8_t large[2] = {0x00, 0x01};  // 256
  ASSERT_TRUE(number.setFromBytes(large, 2, 1));
  EXPECT_FALSE(number.toBytes(field, 1, 1, &written));

  DsColumnElement real;
  real.setType(DsTypeDouble, 0, 0, "");
  const double one = 1.0;
  // The bytes go straight into storage, past the setters that would mark the value valid, and
  // toBytes is still expected to write them.
  std::memcpy(real.value(), &one, sizeof one);
  ASSERT_TRUE(real.toBytes(field, 3, 0, &written));
  EXPECT_EQ(fieldBytes(field, 3), std::string("\x3F\xF0\x00", 3));
  ASSERT_TRUE(real.toBytes(field, 10, 1, &written));
  EXPECT_EQ(fieldBytes(field, 10), std::string("\0\0\0\0\0\0\0\0\xF0\x3F", 10));
}

TEST(ColumnElement, FieldTextsIntoValues) {
  struct Case {
    int32_t type, width, scale;
    const char* text;
    int32_t flags;
    // Characters consumed, counting leading blanks but not trailing ones: " -42 " uses 4. A number
    // out of range can still be consumed, as "300" is for Int8, but 2^64 for UInt64 uses 0, so 0
    // alone does not mean that no number was there.
    int32_t used;
    int32_t state;
    const char* back;  // toText afterwards; null when the state is not 0
  };
  // Surplus decimals are rounded: 12.345 at scale 2 becomes 12.35. A comma is skipped as grouping
  // by default, ends the number with kFieldNoGrouping, so "1,234.5" gives 1, and is the decimal
  // sign with kFieldDecimalComma. A double with scale 2 reads "150" as 1.50.
  const Case cases[] = {
      {DsTypeDecimal, 5, 2, "12.345", 0, 6, DsStateValid, "12.35"},
      {DsTypeDecimal, 5, 0, "-7", 0, 2, DsStateValid, "-7"},
      {DsTypeUDecimal, 5, 3, "0.005", 0, 5, DsStateValid, "0.005"},
      {DsTypeUDecimal, 5, 0, "-3", 0, 2, DsStateTooSmall, nullptr},
      {DsTypeInt64, 0, 0, "-9223372036854775808", 0, 20, DsStateValid, "-9223372036854775808"},
      {DsTypeUInt64, 0, 0, "18446744073709551615", 0, 20, DsStateValid, "18446744073709551615"},
      {DsTypeUInt64, 0, 0, "18446744073709551616", 0, 0, DsStateTooLarge, nullptr},
      {DsTypeInt32, 0, 0, " -42 ", 0, 4, DsStateValid, "-42"},
      {DsTypeUInt16, 0, 0, "65535", 0, 5, DsStateValid, "65535"},
      {DsTypeInt8, 0, 0, "300", 0, 3, DsStateTooLarge, nullptr},
      {DsTypeUInt8, 0, 0, "-1", 0, 2, DsStateTooSmall, nullptr},
      {DsTypeUInt32, 0, 0, "99999999999", 0, 11, DsStateTooLarge, nullptr},
      {DsTypeInt16, 0, 0, "abc", 0, 0, DsStateEmpty, nullptr},
      {DsTypeDouble, 0, 0, "1,234.5", 0, 7, DsStateValid, "1234.5"},
      {DsTypeDouble, 0, 0, "1,234.5", kFieldNoGrouping, 1, DsStateValid, "1"},
      {DsTypeDouble, 0, 0, "1,5", kFieldDecimalComma, 3, DsStateValid, "1.5"},
      {DsTypeDouble, 0, 2, "150", 0, 3, DsStateValid, "1.50"},  // a positive scale: implied decimals
      // Magnitudes from 1e16 on are written with their exponents.
      {DsTypeDouble, 0, 0, "602214076000000000000000", 0, 24, DsStateValid, "6.02214076e+23"},
      {DsTypeDouble, 0, 0, "-1e16", 0, 5, DsStateValid, "-1e+16"},
      {DsTypeDouble, 0, 0, "9007199254740992", 0, 16, DsStateValid, "9007199254740992"},
      {DsTypeDouble, 0, 0, "", 0, 0, DsStateEmpty, nullptr},
      {DsTypeFloat, 0, 0, "2.5", 0, 3, DsStateValid, ""},  // stored through the converter; no text form
      {DsTypeDateDays, 0, 0, "2001-03-15", 0, 10, DsStateValid, "2001-03-15"},
      {DsTypeDateDays, 0, 0, "soon", 0, 0, DsStateEmpty, nullptr},
      {DsTypeDayNumber, 0, 0, "1990-01-02", 0, 10, DsStateValid, ""},
      {DsTypeChar, 3, 0, "abcdef", 0, 6, DsStateValid, "abcdef"},  // a longer text widens the element
      {DsTypeVarChar, 8, 0, "ab", 0, 2, DsStateValid, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " <- '" << c.text << "'");
    DsColumnElement e;
    e.setType(c.type, c.width, c.scale, "");
    EXPECT_EQ(e.setFromText(c.text, static_cast<int32_t>(std::strlen(c.text)), c.flags), c.used);
    EXPECT_EQ(e.state, c.state);
    // Only null skips this check. An empty string demands that toText succeed and write no
    // characters, as for Float and DayNumber.
    if (c.back != nullptr) {
      EXPECT_EQ(textOf(e), c.back);
    }
  }
  DsColumnElement small;
  small.setType(DsTypeInt8, 0, 0, "");
  ASSERT_EQ(small.setFromText("300", 3, 0), 3);
  EXPECT_EQ(valueOf<int8_t>(small), 127) << "too large: the clamped form, not the low byte";
  DsColumnElement day;
  day.setType(DsTypeDayNumber, 0, 0, "");
  ASSERT_GT(day.setFromText("1990-01-02", 10, 0), 0);
  // Python's ordinal of 1 January of year 1 is 1, so day number 0 is that date.
  EXPECT_EQ(valueOf<int32_t>(day), 726468);  // date(1990, 1, 2).toordinal() - 1
  // A date picture from the list by the scale.
  DsColumnElement pictured;
  pictured.setType(DsTypeDateDays, 0, 2, "");
  // Scale 2 picks the second picture, so the list counts from 1. The element is given just the
  // position, which is why toText needs the same list again.
  const char* const pictures[] = {"YYYY-MM-DD", "DD/MM/YYYY"};
  ASSERT_EQ(pictured.setFromText("15/03/2001", 10, 0, pictures), 10);
  char buffer[32];
  int32_t length = 0;
  ASSERT_TRUE(pictured.toText(buffer, sizeof buffer, 0, &length, pictures));
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "15/03/2001");
}

TEST(ColumnElement, TextsAlignAndReportWhatDidNotFit) {
  DsColumnElement e;
  e.setType(DsTypeInt32, 0, 0, "");
  ASSERT_GT(e.setFromText("-42", 3, 0), 0);
  // Numbers are aligned to the right: three characters in a minimum width of six get three blanks
  // in front.
  EXPECT_EQ(textOf(e, 6), "   -42");
  char buffer[3];
  int32_t length = -1;
  EXPECT_FALSE(e.toText(buffer, 2, 0, &length));
  DsColumnElement text;
  text.setType(DsTypeVarChar, 10, 0, "");
  ASSERT_EQ(text.setFromText("abcdef", 6, 0), 6);
  // The part that fits is still delivered, and it fills all three bytes, leaving no room for a
  // NUL.
  EXPECT_FALSE(text.toText(buffer, 3, 0, &length));
  EXPECT_EQ(std::string(buffer, 3), "abc");
  // The storage still holds "abcdef", but the state decides. Since toText also returns true here,
  // a caller must look at the state to tell a null from an empty text.
  text.state = DsStateNull;
  EXPECT_TRUE(text.toText(buffer, 3, 0, &length));
  EXPECT_EQ(length, 0) << "a value that is not present writes nothing";
  DsColumnElement real;
  real.setType(DsTypeDouble, 0, 3, "");
  // With scale 3 the digits 2500 mean 2.5, and the same scale gives the three decimals on output.
  ASSERT_GT(real.setFromText("2500", 4, 0), 0);
  EXPECT_EQ(textOf(real), "2.500");
}

// Random doubles kept in fields of every length: the most significant
// bytes travel, the rest of the value reads as zero bits.
TEST(TruncatedIeee, RandomDoublesKeepTheirLeadingBytes) {
  std::mt19937_64 random(20);
  for (int i = 0; i < 2000; ++i) {
    // Any bit pattern can come up, NaN and infinities included, so the checks compare bits: a NaN
    // would not equal itself as a double. The fixed seed makes a failure repeatable.
    const uint64_t bits = random();
    const double x = std::bit_cast<double>(bits);
    for (int32_t n = 1; n <= 10; ++n) {
      for (const int32_t order : {0, 1}) {
        uint8_t field[10];
        putTruncatedDouble(x, field, n, order);
        double back = 0;
        getTruncatedDouble(back, field, n, order);
        const int32_t kept = std::min(n, 8);
        // For a three-byte field the shift is 40, so the mask clears the low 40 bits and keeps the
        // top three bytes. Fields of 9 and 10 bytes keep all 64 bits, the rest being padding.
        const uint64_t mask = kept == 8 ? ~uint64_t{0} : ~((uint64_t{1} << (8 * (8 - kept))) - 1);
        ASSERT_EQ(std::bit_cast<uint64_t>(back), bits & mask) << n << " " << order;
        DsColumnElement e;
        e.setType(DsTypeDouble, 0, 0, "");
        // The element must agree bit for bit with the free function. A short field counts as
        // fitting even though low bits of the original number are gone.
        ASSERT_TRUE(e.setFromBytes(field, n, order));
        ASSERT_EQ(valueOf<uint64_t>(e), bits & mask);
      }
    }
    // And through the worksheets' 80-bit extended reals, which hold every double.
    if (std::isnan(x)) continue;
    // An extended real has a 64-bit significand and a wider exponent than a double, so the way
    // there and back must not change a single bit.
    ExtendedReal extended;
    doubleToExtended(x, extended);
    double back = 0;
    extendedToDouble(extended, back);
    ASSERT_EQ(std::bit_cast<uint64_t>(back), bits);
  }
  uint8_t field[4];
  putTruncatedFloat(1.5f, field, 3, 0);
  EXPECT_EQ(fieldBytes(field, 3), std::string("\x3F\xC0\x00", 3));
  float f = 0;
  getTruncatedFloat(f, field, 3, 0);
  EXPECT_EQ(f, 1.5f);
}

}  // namespace
}  // namespace tamrix::dataset
