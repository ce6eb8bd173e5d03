/*
 * Checks the single-byte text helpers on code page 1252: equality, length, case conversion, accent
 * folding, prefix comparison, search and splitting. Letters above 127 are written as hex escapes,
 * so one letter is one byte whatever the encoding of the source. The splitting tests go through a
 * helper that owns the buffer and hands back copies, except the last one, which calls the splitter
 * directly to look at the buffer after a refusal.
 */
#include "runtime/text/case_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamrix {
namespace {

TEST(TextEquals, ExactBytes) {
  EXPECT_TRUE(textEquals("ABC", "ABC"));
  EXPECT_TRUE(textEquals("", ""));
  EXPECT_FALSE(textEquals("ABC", "abc"));
  EXPECT_EQ(textLength(nullptr), 0);
  EXPECT_EQ(textLength("abc"), 3);
}

TEST(CaseRules, CodePage1252LettersAbove127) {
  struct Case {
    const char* lower;
    const char* upper;
  };
  const Case cases[] = {
      {"m\xFCller", "M\xDCLLER"},        // müller
      {"\xE9t\xE9", "\xC9T\xC9"},        // été
      {"\x9A\x9C\x9E", "\x8A\x8C\x8E"},  // š œ ž
      {"\xFF", "\x9F"},                  // ÿ and Ÿ
      {"\xE6\xF8\xE5", "\xC6\xD8\xC5"},  // æ ø å
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upper);
    // A std::string copy gives the conversions writable memory, which a string literal is not.
    std::string s = c.lower;
    EXPECT_STREQ(upperCaseText(s.data()), c.upper);
    EXPECT_STREQ(lowerCaseText(s.data()), c.lower);
  }
}

TEST(CaseRules, CharactersWithoutAPartnerStay) {
  std::string weiss = "wei\xDF";
  // The sharp s has no capital in the code page, so its byte stays while the letters before it
  // change.
  EXPECT_STREQ(upperCaseText(weiss.data()), "WEI\xDF");
  EXPECT_EQ(upperCaseChar('\xB5'), '\xB5') << "micro sign has no capital in the code page";
  EXPECT_EQ(upperCaseChar('1'), '1');
  EXPECT_EQ(lowerCaseChar('['), '[');
  EXPECT_EQ(upperCaseText(nullptr), nullptr);
}

TEST(FoldAccent, TableOfTheCodePage) {
  EXPECT_EQ(foldAccent('\xD8'), 'O');     // Ø
  EXPECT_EQ(foldAccent('\xC6'), '\xC6');  // Æ stays
  EXPECT_EQ(foldAccent('\xE9'), 'e');
  EXPECT_EQ(foldAccent('\xDF'), 's');
  EXPECT_EQ(foldAccent('\x8A'), 'S');
  EXPECT_EQ(foldAccent('\xFF'), 'y');
  EXPECT_EQ(foldAccent('\xF0'), '\xF0');  // ð stays
  EXPECT_EQ(foldAccent('a'), 'a');
}

TEST(CompareTextPrefix, UnderscoreSortsBeforeLetters) {
  // "_" is 0x5F, above "B" (0x42) but below "b" (0x62), so the negative result holds only if
  // capitals are compared as small letters.
  EXPECT_LT(compareTextPrefix("A_B", "ABC", 3), 0);
  EXPECT_EQ(compareTextPrefix("ABC", "ABD", 2), 0);
  EXPECT_LT(compareTextPrefix("ABC", "ABD", 3), 0);
  // A count beyond both texts is allowed: the comparison ends at the NUL, and the longer text
  // sorts after its own prefix.
  EXPECT_GT(compareTextPrefix("AB", "A", 5), 0);
  EXPECT_EQ(compareTextPrefix("AB", "AB", 5), 0);
  EXPECT_GT(compareTextPrefix("B", "[", 1), 0) << "B against [ compares b with [";
}

TEST(FindText, WithAndWithoutCase) {
  const char* text = "Hello World";
  EXPECT_EQ(findText(text, "World", false), text + 6);
  EXPECT_EQ(findText(text, "world", false), nullptr);
  EXPECT_EQ(findText(text, "WORLD", true), text + 6);
  EXPECT_EQ(findText(text, "", true), text);
  EXPECT_EQ(findText(text, "xyz", true), nullptr);
}

// The parts are plain char pointers, so they are copied into strings before the local buffer goes
// out of scope.
std::vector<std::string> split(const char* text, const char* separator, bool respectQuotes, bool stripQuotes,
                               bool ignoreCase = false) {
  char buffer[256];
  std::vector<char*> parts;
  EXPECT_TRUE(
      splitTextAt(buffer, sizeof buffer, text, separator, parts, respectQuotes, stripQuotes, ignoreCase));
  return {parts.begin(), parts.end()};
}

TEST(SplitTextAt, QuotedPartsAndStripping) {
  using V = std::vector<std::string>;
  EXPECT_EQ(split("a,\"b,c\",d", ",", true, true), (V{"a", "b,c", "d"}));
  EXPECT_EQ(split("a,\"b,c\",d", ",", true, false), (V{"a", "\"b,c\"", "d"}));
  EXPECT_EQ(split("a,\"b,c\",d", ",", false, false), (V{"a", "\"b", "c\"", "d"}));
  // A separator at the end yields a last empty part, whereas an empty text yields no parts.
  EXPECT_EQ(split("a,b,", ",", false, false), (V{"a", "b", ""}));
  EXPECT_EQ(split("xANDyandz", "and", false, false, true), (V{"x", "y", "z"}));
  EXPECT_EQ(split("'p::q'::r", "::", true, true), (V{"p::q", "r"}));
  EXPECT_EQ(split("", ",", true, true), V{});
}

TEST(SplitTextAt, TooSmallBufferFailsWithoutWriting) {
  char buffer[8] = "KEEPME";
  std::vector<char*> parts;
  // Four one-letter parts with their NULs need 8 bytes. The stated size is 4, although the array
  // is larger, so a partial write would show up in the comparison below.
  EXPECT_FALSE(splitTextAt(buffer, 4, "a,b,c,d", ",", parts, false, false, false));
  EXPECT_TRUE(parts.empty());
  EXPECT_STREQ(buffer, "KEEPME");
}

}  // namespace
}  // namespace tamrix
