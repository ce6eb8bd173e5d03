/*
 * Checks the helpers that build output text: putting marks around a string, appending to a growing
 * buffer, and formatting integers and reals. The buffer functions take the used length as a
 * separate variable that they advance, so a buffer and its length must be passed together from
 * call to call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "formulon/text/text_helpers.h"

namespace tamrix::formulon {
namespace {

// The closing part is the prefix read backwards, character by character, without swapping
// brackets: "<(" closes as "(<". Where the two ends differ in kind, surround() takes both.
TEST(TextHelpers, SurroundingQuotesAndMirrorsThePrefix) {
  EXPECT_EQ(surroundMirrored(counted_string("abc"), "\"", 1).view(), "\"abc\"");
  EXPECT_EQ(surroundMirrored(counted_string(), "\"", 1).view(), "\"\"");
  EXPECT_EQ(surroundMirrored(counted_string("x"), "<(", 2).view(), "<(x(<");
  EXPECT_EQ(surround(counted_string("bad"), "<\"", "\">").view(), "<\"bad\">");
}

TEST(TextHelpers, OutputBuffersStartAtOneHundredAndDouble) {
  counted_string buffer;
  int32_t length = 0;
  const std::string text(150, 'x');
  EXPECT_EQ(appendChars(buffer, length, text.data(), 150), 150);
  EXPECT_EQ(length, 150);
  EXPECT_EQ(bufferCapacity(buffer), 200);
  // The capacity leaves out the terminator, so index 200 is still readable in a buffer of 200.
  EXPECT_EQ(buffer.text()[200], '\0');
  EXPECT_EQ(std::string(buffer.text(), 150), text);

  counted_string full;
  int32_t used = 0;
  // Exactly 100 characters fit without growth; the next one doubles the capacity.
  for (int32_t i = 0; i < 100; ++i) appendChar(full, used, static_cast<char>('a' + i % 26));
  EXPECT_EQ(bufferCapacity(full), 100);
  appendChar(full, used, '!');
  EXPECT_EQ(bufferCapacity(full), 200);
  EXPECT_EQ(used, 101);
  EXPECT_EQ(full.text()[0], 'a');
  EXPECT_EQ(full.text()[100], '!');

  // A shared buffer is copied before it is written.
  counted_string shared = full;
  appendChar(full, used, '?');
  EXPECT_EQ(shared.text()[101], '\0');
  EXPECT_EQ(full.text()[101], '?');
  // A single large append doubles as often as it needs.
  counted_string big;
  int32_t n = 0;
  const std::string chunk(450, 'y');
  appendChars(big, n, chunk.data(), 450);
  // 450 characters need three doublings: 100, 200, 400, 800.
  EXPECT_EQ(bufferCapacity(big), 800);
}

// The digit count includes the sign, so -7 with 3 digits is "-07", and width 6 then adds three
// blanks on the left. A width that is too small cuts nothing.
TEST(TextHelpers, IntegerTextPadsDigitsAndWidth) {
  const struct {
    int32_t value, digits, width;
    const char* text;
  } cases[] = {
      {-7, 3, 6, "   -07"},
      {42, 0, 0, "42"},
      {12345, 0, 3, "12345"},
      {0, 0, 0, "0"},
      {std::numeric_limits<int32_t>::min(), 0, 0, "-2147483648"},
      {5, 11, 0, "00000000005"},
      {-5, 11, 0, "-0000000005"},
      {5, 12, 4, "    "},  // more than 11 characters: only the blanks
      {5, 12, 0, ""},
      {-12, 0, 5, "  -12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(integerText(c.value, c.digits, c.width).view(), c.text);
  }
}

// The exponent form appears when the decimal exponent is below -4 or not below the precision:
// 1234567 has exponent 6, so 3 digits give 1.23e+06, while 123456789 with 17 digits stays plain.
TEST(TextHelpers, RealTextWritesSignificantDigitsInTheGeneralForm) {
  // Python: '%.<precision>g' % x.
  const struct {
    double x;
    int32_t precision;
    const char* text;
  } cases[] = {
      {1.0 / 3.0, 17, "0.33333333333333331"},
      {2.0 / 3.0, 17, "0.66666666666666663"},
      {-2.5, 17, "-2.5"},
      {123456789.0, 17, "123456789"},
      {1.0 / 3.0, 5, "0.33333"},
      {1e-5, 3, "1e-05"},
      {1234567.0, 3, "1.23e+06"},
      {1e300, 17, "1.0000000000000001e+300"},
  };
  for (const auto& c : cases) EXPECT_EQ(realText(c.x, c.precision).view(), c.text) << c.text;
  // Infinity has no digits to write and gives an empty text.
  EXPECT_EQ(realText(std::numeric_limits<double>::infinity(), 17).view(), "");
}

}  // namespace
}  // namespace tamrix::formulon
