#include "platform/text/code_page.h"

#include <gtest/gtest.h>

namespace tamrix::platform {
namespace {

TEST(CodePage, RoundTripOfEveryMappedByte) {
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(CodePage, KnownCharacters) {
  EXPECT_EQ(cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(cp1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(utf8ToCp1252("\xE2\x80\x9Cq\xE2\x80\x9D"), "\x93q\x94");  // curly quotes
  EXPECT_EQ(utf8ToCp1252("\xCE\xA9"), "?") << "omega is not in the code page";
  EXPECT_EQ(utf8ToCp1252("a\xFF" "b"), "a?b") << "malformed UTF-8";
}

TEST(CodePage, CasePartners) {
  EXPECT_EQ(upperCase1252(0xE9), 0xC9);
  EXPECT_EQ(lowerCase1252(0x9F), 0xFF);
  EXPECT_EQ(upperCase1252(0xDF), 0xDF);
  EXPECT_EQ(upperCase1252('z'), 'Z');
  EXPECT_EQ(upperCase1252('~'), '~');
}

}  // namespace
}  // namespace tamrix::platform
