/*
 * Pins the exact bytes and digits that the field codecs produce: doubles cut or padded to a field,
 * ASCII and EBCDIC, quoted literals, and digit strings. Expected results are written out in the
 * tests, except for the EBCDIC tables, which come from a file under TAMRIX_TEST_DATA_DIR. Buffers
 * are often prefilled so that a write past the allowed width shows.
 */
#include "dataset/core/byte_codecs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace tamrix::dataset {
namespace {

std::string bytesOf(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

TEST(TruncatedIeee, FieldsKeepTheMostSignificantEnd) {
  uint8_t field[10];
  putTruncatedDouble(1.0, field, 3, 0);
  // Order 0 puts the most significant byte first. 1.0 is 3F F0 followed by six zero bytes, so
  // cutting it to three bytes loses nothing and it reads back exactly.
  EXPECT_EQ(bytesOf(field, 3), std::string("\x3F\xF0\x00", 3));
  double x = 0;
  getTruncatedDouble(x, field, 3, 0);
  EXPECT_EQ(x, 1.0);
  putTruncatedDouble(-2.0, field, 10, 1);
  EXPECT_EQ(bytesOf(field, 10), std::string("\0\0\0\0\0\0\0\0\0\xC0", 10))
      << "two zero bytes, then the value little-endian";
  // The two surplus bytes now trail the value, so in either order the padding sits at the least
  // significant end.
  putTruncatedDouble(-2.0, field, 10, 0);
  EXPECT_EQ(bytesOf(field, 10), std::string("\xC0\0\0\0\0\0\0\0\0\0", 10));
  getTruncatedDouble(x, field, 10, 0);
  EXPECT_EQ(x, -2.0);
}

// Every byte through both tables, against Python's code page 037 with the
// library's own choices (make_foreign_number_fixtures.py).
TEST(Ebcdic, EveryByteThroughBothTables) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/ebcdic_tables.tsv");
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string b, toEbcdic, toAscii;
    fields >> b >> toEbcdic >> toAscii;
    const auto byte = static_cast<uint8_t>(std::stoul(b, nullptr, 16));
    uint8_t out = 0;
    asciiToEbcdic(&out, &byte, 1);
    EXPECT_EQ(out, std::stoul(toEbcdic, nullptr, 16)) << "ASCII " << b;
    ebcdicToAscii(&out, &byte, 1);
    EXPECT_EQ(out, std::stoul(toAscii, nullptr, 16)) << "EBCDIC " << b;
    ++rows;
  }
  // The loop checks only the rows it finds, so without this count a shortened table would pass.
  EXPECT_EQ(rows, 256);
  uint8_t text[] = "Total: 42";
  asciiToEbcdic(text, text, 9);
  ebcdicToAscii(text, text, 9);
  EXPECT_EQ(bytesOf(text, 9), "Total: 42") << "in place, and back";
}

TEST(Literals, QuotedTextsLoseTheirQuotes) {
  struct Case {
    const char* text;
    int32_t width;
    bool trim;
    const char* field;
  };
  // A doubled quote inside quotes yields one. Without trim, leading blanks keep the quotes from
  // being recognised, and an unclosed quote stays as ordinary text.
  const Case cases[] = {
      {"'a'''", 5, false, "a'   "},
      {"ab", 5, false, "ab   "},
      {"  'x y'  ", 5, true, "x y  "},
      {"  'x y'  ", 5, false, "  'x "},
      {"\"say \"\"hi\"\"\"", 12, false, "say \"hi\"    "},
      {"'abcdefgh'", 4, false, "abcd"},
      {"'", 3, false, "'  "},
      {"'open", 6, false, "'open "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char field[16];
    std::memset(field, '#', sizeof field);
    literalToField(field, c.width, c.text, static_cast<int32_t>(std::strlen(c.text)), c.trim);
    EXPECT_EQ(std::string(field, static_cast<size_t>(c.width)), c.field);
    EXPECT_EQ(field[c.width], '#');
  }
}

TEST(Digits, BytesAsDigitsOfPowerOfTwoRadixes) {
  const uint8_t a5 = 0xA5;
  char text[16] = {};
  EXPECT_EQ(bytesToDigits(text, 16, &a5, 1, 1), 8);
  EXPECT_EQ(std::string(text, 8), "10100101");
  // 0xA5 is 10 100 101 in groups of three from the right, so the first octal digit holds just two
  // bits.
  EXPECT_EQ(bytesToDigits(text, 16, &a5, 1, 3), 3);
  EXPECT_EQ(std::string(text, 3), "245");
  const uint8_t two[2] = {0xDE, 0xAD};
  std::memset(text, '#', sizeof text);
  // The result counts all digits of each byte begun, here 4, although only 3 are stored. With
  // capacity 2 the second byte is not begun and the result is 2.
  EXPECT_EQ(bytesToDigits(text, 3, two, 2, 4), 4) << "the second byte starts inside the capacity";
  EXPECT_EQ(std::string(text, 4), "DEA#");
  EXPECT_EQ(bytesToDigits(text, 2, two, 2, 4), 2);

  struct Case {
    const char* text;
    int32_t bits;
    bool shortText;
    int32_t used;
    std::string bytes;
  };
  // Only whole bytes are consumed: of "12345" the fifth digit is left unused.
  const Case cases[] = {
      {"4G", 4, false, 2, std::string("\x04", 1)},  // the G ends the byte early
      {"dEaD", 4, false, 4, "\xDE\xAD"},
      {"10100101", 1, false, 8, "\xA5"},
      {"245", 3, false, 3, "\xA5"},
      {"A", 4, true, 1, std::string("\xA0", 1)},  // a short text: the missing digit is 0
      {"A", 4, false, 0, ""},
      {"12345", 4, false, 4, "\x12\x34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t bytes[8] = {};
    EXPECT_EQ(digitsToBytes(bytes, 8, c.text, static_cast<int32_t>(std::strlen(c.text)), c.bits, c.shortText),
              c.used);
    EXPECT_EQ(bytesOf(bytes, c.bytes.size()), c.bytes);
  }
}

}  // namespace
}  // namespace tamrix::dataset
