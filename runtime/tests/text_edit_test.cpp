/*
 * Exercises the editing operations of vstring and the free trim functions: searching, cutting,
 * replacing, trimming, changing case, quoting, stripping brackets and copying to the clipboard.
 * Many of the methods edit the string in place and also return a result that can be read, so
 * checks are often one expression on a temporary. Quoted stretches are left alone by several of
 * them. Some results also depend on the global settings or on the thread's pending error, which
 * the tests set on purpose.
 */
#include "runtime/text/text_edit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

using testing::textOf;

TEST(TextSearch, PositionsAreOneBasedWithZeroForNone) {
  const vstring abc("abcabc");
  EXPECT_EQ(abc.findChar('b'), 2);
  EXPECT_EQ(abc.findChar('z'), 0);
  // The terminator is not part of the text, so it is not found, unlike with strchr.
  EXPECT_EQ(abc.findChar('\0'), 0);
  EXPECT_EQ(abc.findLastChar('b'), 5);
  EXPECT_EQ(abc.findLastChar('z'), 0);
  EXPECT_EQ(vstring("aaa").findNth("aa", 2), 2) << "occurrences overlap";
  EXPECT_EQ(vstring("abc").findNth("b", 1), 2);
  EXPECT_EQ(abc.findNth("bc", 2), 5);
  EXPECT_EQ(abc.findNth("bc", 3), 0);
  // Occurrences count from one, so the zeroth does not exist.
  EXPECT_EQ(abc.findNth("bc", 0), 0);
  EXPECT_EQ(abc.findNth("", 1), 0);
  // The apostrophe at position 8 is inside quotes and starts no comment; the one at 12 does.
  EXPECT_EQ(vstring("x = \"it's\" 'note").findCommentMark(), 12);
  EXPECT_EQ(vstring("\"'\"").findCommentMark(), 0);
  EXPECT_TRUE(vstring("a\tb").hasBlank());
  // The literal is split because a hex escape takes every hex digit that follows, and b is one.
  EXPECT_FALSE(vstring("a\x01"
                       "b")
                   .hasBlank())
      << "only the C library's white space";
  EXPECT_TRUE(vstring("x^2").hasExpressionDelimiter());
  EXPECT_FALSE(vstring("x.y").hasExpressionDelimiter());
}

TEST(TextSubstrings, CountsOutsideTheTextAreCut) {
  const vstring s("abcde");
  struct Case {
    std::string got;
    const char* expected;
  };
  // Positions for mid count from one. A start of 0 is taken as 1, and a start of 7 in five
  // characters gives an empty text, as does a count of zero or less.
  const Case cases[] = {
      {textOf(s.left(2)), "ab"},    {textOf(s.left(0)), ""},       {textOf(s.left(-1)), ""},
      {textOf(s.left(9)), "abcde"}, {textOf(s.mid(3, 10)), "cde"}, {textOf(s.mid(7, 1)), ""},
      {textOf(s.mid(0, 2)), "ab"},  {textOf(s.mid(2, 0)), ""},     {textOf(s.right(2)), "de"},
      {textOf(s.right(0)), ""},     {textOf(s.right(5)), "abcde"}, {textOf(s.right(9)), "abcde"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(TextSubstrings, TruncateKeepsTheBlockForShortCuts) {
  vstring s("abcdefghij");
  // Kept to tell by the address whether a cut moved the text to another block.
  const char* block = s.text();
  s.truncateAt(4);
  EXPECT_EQ(textOf(s), "abcd");
  EXPECT_EQ(s.text(), block);
  // Only four characters are left, so a cut at 10 changes nothing.
  s.truncateAt(10);
  EXPECT_EQ(textOf(s), "abcd");
  s.truncateAt(0);
  EXPECT_TRUE(s.isEmpty());
  EXPECT_EQ(s.recordedSize(), 0);

  vstring large(std::string(1000, 'x').c_str());
  large.truncateAt(10);
  EXPECT_EQ(textOf(large), std::string(10, 'x'));
  EXPECT_LT(large.capacity(), 100) << "a long cut gives back the large block";

  vstring over("abcdef");
  // The offset counts from zero: X lands on e and Y on f, and Z is dropped because overwriting
  // does not lengthen the text.
  over.overwriteAt("XYZ", 4);
  EXPECT_EQ(textOf(over), "abcdXY");
}

TEST(TextReplace, CountedCaseAndInsertion) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    int32_t count;
    bool ignoreCase;
    const char* expected;
  };
  // Matches do not overlap here, so "aaaa" holds "aa" twice. An empty search text changes nothing,
  // and ignoring case covers ASCII letters only: C9 stays although E9 is replaced.
  const Case cases[] = {
      {"aaaa", "aa", "b", 9999999, false, "bb"},
      {"abab", "ab", "x", 1, false, "xab"},
      {"aXbxc", "x", "--", 9999999, true, "a--b--c"},
      {"aXbxc", "x", "--", 9999999, false, "aXb--c"},
      {"abc", "", "z", 5, false, "abc"},
      {"abc", "c", "", 5, false, "ab"},
      {"\xE9\xC9", "\xE9", "e", 5, true, "e\xC9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vstring s(c.text);
    s.replaceCounted(c.search, c.replacement, c.count, c.ignoreCase);
    EXPECT_EQ(textOf(s), c.expected);
  }
  vstring first("a.b.c");
  EXPECT_EQ(textOf(first.replace(".", "::", true, false)), "a::b.c");
  vstring noCase("Tab tab");
  EXPECT_EQ(textOf(noCase.replaceNoCase("TAB", "x", false)), "x x");

  vstring inserted("abc");
  // The edits add up in one string. A position past the end appends, and position 0 inserts
  // nothing.
  EXPECT_EQ(textOf(inserted.insertAfter("XY", 1)), "aXYbc");
  EXPECT_EQ(textOf(inserted.insertAfter("!", 99)), "aXYbc!");
  EXPECT_EQ(textOf(inserted.insertAfter("?", 0)), "aXYbc!");
}

TEST(TextReplace, ResultPastTheLongestStringIsStringTooLarge) {
  // 1,000 characters that each become 2,000: two million, more than a
  // string holds (and than the thread's scratch buffer may hold).
  vstring s(std::string(1000, 'a').c_str());
  const vstring big(std::string(2000, 'b').c_str());
  s.replaceCounted("a", big, 9999999, false);
  EXPECT_THAT(0, HasPendingError(errorcode::kStringTooLarge));
  EXPECT_EQ(textOf(s), std::string(1000, 'a')) << "no cut-off result";
  threadErrorClear();
  // The failed call left all 1,000 characters in place. Replacing 100 of them gives 200,000 new
  // characters beside 900 old ones, which fits.
  s.replaceCounted("a", big, 100, false);
  EXPECT_EQ(s.length(), 100 * 2000 + 900);
}

TEST(TextTrim, BlanksAreBytesOneToThirtyTwo) {
  // Byte A0 is above 32 and stops the trim on the left. Where char is signed it is negative, so a
  // plain comparison with 32 would wrongly remove it. On the right, byte 01 goes together with the
  // blank.
  const vstring s(" \t\xA0x y\x01 ");
  EXPECT_EQ(textOf(trimmedCopy(s)), "\xA0x y");
  EXPECT_EQ(textOf(trimLeftCopy(s)), "\xA0x y\x01 ");
  EXPECT_EQ(textOf(trimRightCopy(s)), " \t\xA0x y");
  EXPECT_EQ(textOf(trimmedCopy(vstring(" \t "))), "");
  vstring inPlace("  a b  ");
  EXPECT_EQ(textOf(trimInPlace(inPlace)), "a b");
}

TEST(TextRemove, CharactersAndLineBreaks) {
  vstring a(" a \"b c\"\td ");
  EXPECT_EQ(textOf(vstring(a).removeBlanks()), "a\"bc\"d");
  EXPECT_EQ(textOf(vstring(a).removeBlanksOutsideQuotes()), "a\"b c\"d");
  // Only ASCII letters and digits stay, so the underscore and E9 both go.
  EXPECT_EQ(textOf(vstring("a-1_\xE9Z").keepAlphanumeric()), "a1Z");
  EXPECT_EQ(textOf(vstring("a,b,,c").removeChar(',')), "abc");
  EXPECT_EQ(textOf(vstring("a\tb").tabsToBlanks()), "a b");
  // CR and LF in either order make one break, and pairs are taken from the left: the closing CR LF
  // CR LF is two breaks, not three.
  EXPECT_EQ(textOf(vstring("a\r\nb\n\rc\rd\ne\r\n\r\n").normalizeLineBreaks()), "a\nb\nc\nd\ne\n\n");
  // Each ampersand is doubled, even one that already stands in a pair, so a second call would
  // double them again.
  EXPECT_EQ(textOf(vstring("Save && &Close").escapeAmpersands()), "Save &&&& &&Close");
}

TEST(TextCase, OutsideQuotesOnly) {
  EXPECT_EQ(textOf(vstring("ls \"my file\" x").upperCaseOutsideQuotes()), "LS \"my file\" X");
  EXPECT_EQ(textOf(vstring("LS \"MY\" X").lowerCaseOutsideQuotes()), "ls \"MY\" x");
  EXPECT_EQ(textOf(vstring("\xE9t\xE9 \"\xE9\"").upperCaseOutsideQuotes()), "\xE9T\xE9 \"\xE9\"")
      << "the plain form changes only A to Z";
  // The multibyte form also changes accented letters, here E9 to C9, but still leaves the quoted
  // one.
  EXPECT_EQ(textOf(vstring("\xE9t\xE9 \"\xE9\"").upperCaseOutsideQuotesMultibyte()), "\xC9T\xC9 \"\xE9\"");
  EXPECT_EQ(textOf(vstring("\xC9T\xC9").lowerCaseOutsideQuotesMultibyte()), "\xE9t\xE9");
  // The rest of each word is lowered, and the double blank stays.
  EXPECT_EQ(textOf(vstring("hELLO  wORLD x").capitalizeWords()), "Hello  World X");
}

TEST(TextCase, NamesFollowTheCaseSetting) {
  SettingsScope settings;
  vstring name("gdp \"Real\" \xE9");
  // Names go to upper case until lowerCaseNames is set. The argument chooses the multibyte form,
  // the one that changes E9.
  EXPECT_EQ(textOf(vstring(name).applyNameCase(false)), "GDP \"Real\" \xE9");
  EXPECT_EQ(textOf(vstring(name).applyNameCase(true)), "GDP \"Real\" \xC9");
  // No size is passed with the buffer, so it must hold the whole text and its terminator, here 12
  // characters and one more.
  char buffer[32];
  EXPECT_STREQ(name.copyWithNameCase(buffer, true), "GDP \"Real\" \xC9");
  globalSettings().lowerCaseNames = 1;
  EXPECT_EQ(textOf(vstring("GDP \"Real\"").applyNameCase(false)), "gdp \"Real\"");
  EXPECT_STREQ(vstring("A\"B\"").copyToLowerOutsideQuotes(buffer), "a\"B\"");
}

TEST(TextQuotes, DoubledQuotesRoundTrip) {
  const char* texts[] = {"",    "a",      "\"",      "\"\"", "a b", "say \"hi\"", "\"a\" b \"c\"",
                         "\"x", "a\"\"b", "\"\"\"\""};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    vstring s(text);
    s.quoteDoubled();
    EXPECT_EQ(textOf(s.unquoteDoubled()), text);
  }
  // One outer pair goes first, then each doubled quote inside becomes a single one.
  EXPECT_EQ(textOf(vstring("\"a \"\"b\"\"\"").unquoteDoubled()), "a \"b\"");
  // Outer quotes that belong to two quoted words stay.
  EXPECT_EQ(textOf(vstring("\"a\" b \"c\"").unquoteDoubled()), "\"a\" b \"c\"");
  EXPECT_EQ(textOf(vstring("\"\"a\"\"").unquoteDoubled()), "\"a\"");
  // A lone quote is both the first and the last character, and must not be taken for a pair.
  EXPECT_EQ(textOf(vstring("\"").unquoteDoubled()), "\"");
}

TEST(TextQuotes, AddStripAndQuoteWhenNeeded) {
  EXPECT_EQ(textOf(vstring("\"ab\"").stripQuotes()), "ab");
  EXPECT_EQ(textOf(vstring("\"\"").stripQuotes()), "");
  EXPECT_EQ(textOf(vstring("\"").stripQuotes()), "\"");
  // Quotes inside are not doubled by this form, unlike quoteDoubled and quoteForCommand.
  EXPECT_EQ(textOf(vstring("a\"b").addQuotes()), "\"a\"b\"");
  EXPECT_EQ(textOf(vstring("a b").quoteIfHasBlank()), "\"a b\"");
  EXPECT_EQ(textOf(vstring("a\"b").quoteIfHasBlank()), "a\"b");
  struct Case {
    const char* name;
    const char* inCommand;
  };
  // Besides blanks, a quote, an apostrophe or a parenthesis calls for quoting, since an apostrophe
  // outside quotes would start a comment. Inner quotes are doubled; accented letters need nothing.
  const Case cases[] = {{"data.csv", "data.csv"},       {"my data.csv", "\"my data.csv\""},
                        {"a\"b.csv", "\"a\"\"b.csv\""}, {"it's.csv", "\"it's.csv\""},
                        {"x(1.csv", "\"x(1.csv\""},     {"\xE9t\xE9.csv", "\xE9t\xE9.csv"}};
  for (const Case& c : cases) EXPECT_EQ(textOf(vstring(c.name).quoteForCommand()), c.inCommand) << c.name;
}

TEST(TextBrackets, ParenthesesBracesCommentsAndTrailingGroups) {
  // The first parenthesis closes before the end, so the two are not a pair around the whole text.
  EXPECT_EQ(textOf(vstring("(a)+(b)").stripOuterParens()), "(a)+(b)");
  EXPECT_EQ(textOf(vstring("((a)+(b))").stripOuterParens()), "(a)+(b)");
  // The parenthesis inside the quotes does not count as the closing one.
  EXPECT_EQ(textOf(vstring("(\")\")").stripOuterParens()), "\")\"");
  EXPECT_EQ(textOf(vstring("{a b}").stripBraces()), "a b");
  EXPECT_EQ(textOf(vstring("{").stripBraces()), "{");
  EXPECT_EQ(textOf(vstring("x = \"it's\" ' note").stripComment(false)), "x = \"it's\" ");
  // With true, an @ that stands alone or before a blank makes the whole text a comment, while @x
  // is kept as a word.
  EXPECT_EQ(textOf(vstring("@ anything").stripComment(true)), "");
  EXPECT_EQ(textOf(vstring("@").stripComment(true)), "");
  EXPECT_EQ(textOf(vstring("@x 'c").stripComment(true)), "@x ");
  // Gives the text before the closing group, without outer blanks. The last parenthesis is matched
  // to its own opening one, so "f(g(x))" gives f, and without an opening one the text stays whole.
  EXPECT_EQ(textOf(vstring(" X(-1) ").findTrailingGroup()), "X");
  EXPECT_EQ(textOf(vstring("f(g(x))").findTrailingGroup()), "f");
  EXPECT_EQ(textOf(vstring("x)").findTrailingGroup()), "x)");
}

TEST(TextClipboard, PlainTextGoesToTheClipboard) {
  testing::ScopedScriptedUi ui;
  EXPECT_TRUE(vstring("a\tb").copyToClipboard());
  std::string held;
  ASSERT_TRUE(ui::clipboard().data(ui::kPlainTextFormat, held));
  EXPECT_EQ(held, "a\tb");

  ui->clipboard().setRefusing(true);
  EXPECT_FALSE(vstring("c").copyToClipboard());
  ui->clipboard().setRefusing(false);
  // The clipboard accepts text again, so the pending error alone makes this copy fail, and the
  // earlier text stays on it.
  threadErrorSet(14);
  EXPECT_FALSE(vstring("c").copyToClipboard());
  ASSERT_TRUE(ui::clipboard().data(ui::kPlainTextFormat, held));
  EXPECT_EQ(held, "a\tb");
}

}  // namespace
}  // namespace tamrix
