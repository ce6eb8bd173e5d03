#include "runtime/common/counted_string_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tamrix {
namespace {

counted_string counted(const std::string& s) { return counted_string(s); }

TEST(CountedStringSearch, ForwardSearchesAnswerTheLengthWhenNothingIsFound) {
  const counted_string s = counted("abcabc");
  struct Case {
    const char* name;
    int32_t found;
    int32_t expected;
  };
  const Case cases[] = {
      {"find", counted_string_find(s, "ca", 2, 0), 2},
      {"find from", counted_string_find(s, "abc", 3, 1), 3},
      {"find empty", counted_string_find(s, "", 0, 0), 6},
      {"find longer than the rest", counted_string_find(s, "bcx", 3, 4), 6},
      {"find text", counted_string_find_text(s, "cab", 0), 2},
      {"find char", counted_string_find_char(s, 'c', 3), 5},
      {"find char past end", counted_string_find_char(s, 'a', 6), 6},
      {"find any", counted_string_find_any(s, "xc", 2, 0), 2},
      {"find any of none", counted_string_find_any(s, "xyz", 3, 0), 6},
      {"find not any", counted_string_find_not_any(s, "ab", 2, 0), 2},
      {"find not any all in set", counted_string_find_not_any(s, "abc", 3, 0), 6},
      {"find last", counted_string_find_last(s, "abc", 3, 5), 3},
      {"find last before", counted_string_find_last(s, "abc", 3, 2), 0},
      {"find last absent", counted_string_find_last(s, "x", 1, 5), -1},
      {"find last text", counted_string_find_last_text(s, "bc"), 4},
      {"find last char", counted_string_find_last_char(s, 'a', 2), 0},
      {"find last char absent", counted_string_find_last_char(s, 'z', 5), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.name;
}

TEST(CountedStringSearch, QuotedStretchesAreSkipped) {
  // a = " x = y " = z
  const counted_string s = counted("a=\"x=y\"=z");
  EXPECT_EQ(counted_string_find_outside_quotes(s, "=", 1, 0), 1);
  EXPECT_EQ(counted_string_find_outside_quotes(s, "=", 1, 2), 7);
  EXPECT_EQ(counted_string_find_outside_quotes(s, "\"", 1, 0), 9);  // never at a quote
  EXPECT_EQ(counted_string_find_any_outside_quotes(s, "zy", 2, 0), 8);
  EXPECT_EQ(counted_string_find_outside_quotes(s, "", 0, 0), 9);
}

TEST(CountedStringCompare, CaseFoldsAsciiLettersOnly) {
  const counted_string name = counted("Name_1");
  EXPECT_EQ(counted_string_compare_text_nocase(name, "NAME_1", 6), 0);
  EXPECT_EQ(counted_string_compare_text_nocase(name, "name_2", 6), -1);
  EXPECT_EQ(counted_string_compare_text_nocase(name, "NAME", 4), 1);
  EXPECT_EQ(counted_string_compare_nocase(counted("abc"), counted("ABCD")), -1);
  EXPECT_TRUE(counted_string_equals_text_nocase(name, "nAmE_1"));
  EXPECT_FALSE(counted_string_equals_text_nocase(name, "name_"));
  EXPECT_TRUE(counted_string_equals_nocase(counted("x"), counted("X")));
  EXPECT_TRUE(counted_string_equals_chars_nocase(counted("ab"), "ABc", 2));
  // Bytes from 0x80 up are no letters: É (0xC9) and é (0xE9) stay apart,
  // whatever locale the process runs in.
  EXPECT_FALSE(counted_string_equals_nocase(counted("\xC9"), counted("\xE9")));
  EXPECT_EQ(counted_string_to_lower(counted("\xC9T\xC9")).view(), "\xC9t\xC9");
  EXPECT_EQ(counted_string_to_upper(counted("\xE9t\xE9")).view(), "\xE9T\xE9");
  // Letters compare lowered, so "_" (0x5F) sorts before "A" (0x41 as 0x61).
  EXPECT_EQ(counted_string_compare_text_nocase(counted("_"), "A", 1), -1);
}

TEST(CountedStringCompare, BlankMeansWhiteSpaceOnly) {
  EXPECT_TRUE(counted_string_is_blank(counted("")));
  EXPECT_TRUE(counted_string_is_blank(counted(" \t\r\n\v\f")));
  EXPECT_FALSE(counted_string_is_blank(counted(" . ")));
}

TEST(CountedStringBuild, ConcatenationsAndEnclosures) {
  const counted_string s = counted("mid");
  EXPECT_EQ(counted_string_concat(s, counted("dle")).view(), "middle");
  EXPECT_EQ(counted_string_concat_text(s, "st").view(), "midst");
  EXPECT_EQ(text_concat_counted_string("a", s).view(), "amid");
  EXPECT_EQ(counted_string_concat(counted_string(), counted_string()).count(), 1);
  EXPECT_EQ(counted_string_enclose_char(s, '"').view(), "\"mid\"");
  EXPECT_EQ(counted_string_enclose(s, '[', ']').view(), "[mid]");
  EXPECT_EQ(counted_string_enclose_mirrored(s, "<(", 2).view(), "<(mid(<");
  EXPECT_EQ(counted_string_surround(s, "prefix", 3, "suffix", 2).view(), "premidsu");
}

TEST(CountedStringBuild, ReplaceAllNeverSearchesWhatItInserted) {
  const counted_string aaa = counted("aaa");
  EXPECT_EQ(counted_string_replace_all(aaa, "a", "aa").view(), "aaaaaa");
  const counted_string unchanged = counted_string_replace_all(aaa, "b", "c");
  EXPECT_EQ(&unchanged.body(), &aaa.body());
  EXPECT_EQ(&counted_string_replace_all(aaa, "", "x").body(), &aaa.body());
  EXPECT_EQ(counted_string_replace_all(counted("a;b;;c"), ";", "").view(), "abc");
  EXPECT_EQ(counted_string_replace_all(counted("x.y"), ".", "::").view(), "x::y");
  EXPECT_EQ(aaa.view(), "aaa");
}

TEST(CountedStringBuild, TranslateFillAndPad) {
  EXPECT_EQ(counted_string_translate(counted("a-b_c-"), "-_-", "+* ").view(), "a+b*c+");
  counted_string s = counted("abcdef");
  const counted_string other = s;
  counted_string_fill(s, '*', 1, 3);
  EXPECT_EQ(s.view(), "a***ef");
  EXPECT_EQ(other.view(), "abcdef");
  EXPECT_EQ(counted_string_pad_to(counted("seventh"), 5).view(), "seven");
  EXPECT_EQ(counted_string_pad_to(counted("ab"), 5).view(), "ab   ");
  EXPECT_EQ(counted_string_pad_to(counted("ab"), 0).view(), "");
}

TEST(CountedStringBuild, TrimsByCharacterAndBySet) {
  const counted_string s = counted("  ab c  ");
  EXPECT_EQ(counted_string_trim(s).view(), "ab c");
  EXPECT_EQ(counted_string_trim_left_char(s, ' ').view(), "ab c  ");
  EXPECT_EQ(counted_string_trim_right_char(s, ' ').view(), "  ab c");
  EXPECT_EQ(counted_string_trim_char(counted("xxx"), 'x').view(), "");
  const counted_string set = counted(" .-");
  EXPECT_EQ(counted_string_trim_set(counted(".- a.b -."), set).view(), "a.b");
  EXPECT_EQ(counted_string_trim_left_set(counted("-.a-"), set).view(), "a-");
  EXPECT_EQ(counted_string_trim_right_set(counted("-.a-"), set).view(), "-.a");
  const counted_string clean = counted("clean");
  EXPECT_EQ(&counted_string_trim(clean).body(), &clean.body());
}

TEST(CountedStringBuild, StripEnclosingNeedsBothEnds) {
  struct Case {
    std::string text;
    bool stripped;
    std::string after;
  };
  const Case cases[] = {
      {"\"\"", true, ""}, {"\"", false, "\""}, {"\"ab\"", true, "ab"}, {"\"ab", false, "\"ab"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    counted_string s = counted(c.text);
    EXPECT_EQ(counted_string_strip_enclosing(s, '"'), c.stripped);
    EXPECT_EQ(s.view(), c.after);
  }
  counted_string bracketed = counted("[name]");
  EXPECT_TRUE(counted_string_strip_enclosing_pair(bracketed, '[', ']'));
  EXPECT_EQ(bracketed.view(), "name");
  EXPECT_FALSE(counted_string_strip_enclosing_pair(bracketed, '[', ']'));
}

TEST(CountedStringBuild, CapitaliseWordsAfterWhiteSpace) {
  EXPECT_EQ(counted_string_capitalise_words(counted("gROSS dOMESTIC\tpRODUCT-index")).view(),
            "Gross Domestic\tProduct-index");
  EXPECT_EQ(counted_string_capitalise_words(counted("")).view(), "");
}

}  // namespace
}  // namespace tamrix
