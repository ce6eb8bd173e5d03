#include "runtime/text/secret_options.h"
#include "runtime/text/text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tamrix {
namespace {

using namespace std::string_literals;

// Each set trims exactly its own characters: NUL, the controls between tab
// and carriage return, and a byte above 127 are where the sets differ.
TEST(TextHelpers, EachBlankSetTrimsOnlyItsCharacters) {
  struct Case {
    std::string text;
    BlankSet blanks;
    std::string trimmed;
  };
  const Case cases[] = {
      {" \tx y\t ", BlankSet::kSpace, "\tx y\t"},
      {" \tx y\t ", BlankSet::kSpaceTab, "x y"},
      {"\r\n x \v\f", BlankSet::kSpaceTab, "\r\n x \v\f"},
      {"\r\n x \v\f", BlankSet::kCSpace, "x"},
      {"\r\n\t x \n\r", BlankSet::kSpaceTabLine, "x"},
      {"\v\r\n x \f", BlankSet::kSpaceTabLine, "\v\r\n x \f"},
      {"\x01\x1f x \x1b", BlankSet::kCSpace, "\x01\x1f x \x1b"},
      {"\x01\x1f x \x1b", BlankSet::kUpToSpace, "x"},
      {"\0 x\0"s, BlankSet::kUpToSpace, "x"},
      {"\0 x\0"s, BlankSet::kCSpace, "\0 x\0"s},
      {"\xa0x\xa0", BlankSet::kUpToSpace, "\xa0x\xa0"},
      {"\r\t x \r", BlankSet::kSpaceTabReturn, "x"},
      {"\n x \n", BlankSet::kSpaceTabReturn, "\n x \n"},
      {"\x7f x\x7f", BlankSet::kUpToSpace, "\x7f x\x7f"},
      {"\x7f\x01 x \0\x7f"s, BlankSet::kUpToSpaceOrDelete, "x"},
      {"\x80x\xff", BlankSet::kUpToSpaceOrDelete, "\x80x\xff"},
      {"   ", BlankSet::kSpace, ""},
      {"", BlankSet::kCSpace, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(trimmedText(c.text, c.blanks), c.trimmed);
    EXPECT_EQ(trimmedView(c.text, c.blanks), c.trimmed);
    EXPECT_EQ(isBlankText(c.text, c.blanks), c.trimmed.empty());
    // Trimming the right side only keeps what the full trim took off the left.
    const size_t left = c.trimmed.empty() ? 0 : c.text.find(c.trimmed);
    const std::string right = c.trimmed.empty() ? "" : c.text.substr(0, left + c.trimmed.size());
    EXPECT_EQ(trimmedRightText(c.text, c.blanks), right);
    EXPECT_EQ(trimmedRightView(c.text, c.blanks), right);
  }
}

TEST(TextHelpers, CaseChangesTouchOnlyAsciiLetters) {
  EXPECT_EQ(asciiUpperCopy("abz AZ09_@[`{\xe9\xff"), "ABZ AZ09_@[`{\xe9\xff");
  EXPECT_EQ(asciiLowerCopy("ABZ az09_@[`{\xc9\xff"), "abz az09_@[`{\xc9\xff");
}

// '@' and '`' sit next to the letters, and 0xC9/0xE9 are one letter's two
// cases in Latin-1: neither pair may match.
TEST(TextHelpers, NoCaseComparisonsMatchOnlyAsciiLetters) {
  EXPECT_TRUE(asciiEqualsNoCase("Series_1", "sERIES_1"));
  EXPECT_TRUE(asciiEqualsNoCase("", ""));
  EXPECT_FALSE(asciiEqualsNoCase("@", "`"));
  EXPECT_FALSE(asciiEqualsNoCase("\xc9", "\xe9"));
  EXPECT_FALSE(asciiEqualsNoCase("ab", "abc"));
  EXPECT_TRUE(asciiStartsWithNoCase("WFOPEN x", "wfopen"));
  EXPECT_FALSE(asciiStartsWithNoCase("wf", "wfopen"));
  EXPECT_TRUE(asciiEndsWithNoCase("DATA.CSV", ".csv"));
  EXPECT_FALSE(asciiEndsWithNoCase("csv", ".csv"));
}

// A quote opens and closes a quoted stretch; an unclosed one runs to the end.
TEST(TextHelpers, UpperCasingSkipsQuotedTexts) {
  const std::pair<std::string, std::string> cases[] = {
      {"ls \"my file\" x", "LS \"my file\" X"},     {"a\"b\"c\"d", "A\"b\"C\"d"}, {"\"\"x\"\"", "\"\"X\"\""},
      {"\xe9t\xe9 \"\xe9\"", "\xe9T\xe9 \"\xe9\""}, {"a\0b"s, "A\0B"s},           {"", ""},
  };
  for (const auto& [text, upper] : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(asciiUpperOutsideQuotes(text), upper);
  }
}

// Separators inside quotes or parentheses stay in their item; the item keeps
// them and only its outer blanks go.
TEST(TextHelpers, ListsSplitOnlyAtTheOuterSeparators) {
  struct Case {
    const char* text;
    ListSplitRules rules;
    std::vector<std::string> items;
  };
  const ListSplitRules comma;
  const ListSplitRules words{
      .blanks = BlankSet::kUpToSpace, .blankSeparated = true, .strayParenthesis = StrayParenthesis::kKeepsSplitting};
  const ListSplitRules arguments{.blanks = BlankSet::kUpToSpace, .dropOpenLastItem = true};
  const Case cases[] = {
      {" a , f(b, c) ,\t\"d, e\" ", comma, {"a", "f(b, c)", "\"d, e\""}},
      {"a,,b,", comma, {"a", "", "b", ""}},
      {"a) , b, c", comma, {"a) , b, c"}},
      {"x\"(\", y", comma, {"x\"(\"", "y"}},
      {"a, b, c, d", {.limit = 2}, {"a", "b, c, d"}},
      {"a; b (;) ;c", {.separator = ';'}, {"a", "b (;)", "c"}},
      {" \t ", comma, {""}},
      {" \t ", {.noItemsFromBlank = true}, {}},
      {"\x01"
       "a\x1f,\rb",
       {.blanks = BlankSet::kTextBlank},
       {"a", "b"}},
      // The words of a text: runs of blanks split, quotes and parentheses
      // hold theirs, and a stray ")" acts as each list wants it to.
      {"  a\t f(b c)  \"d e\" ", words, {"a", "f(b c)", "\"d e\""}},
      {"a) b (c d", words, {"a)", "b", "(c", "d"}},
      {"a) b (c d", {.blanks = BlankSet::kCSpace, .blankSeparated = true, .strayParenthesis = StrayParenthesis::kIgnored},
       {"a)", "b", "(c d"}},
      {"x \"a ", words, {"x", "\"a "}},
      {" \t ", words, {}},
      // Call argument lists drop an item left open at the end: an unclosed
      // quote or parenthesis loses the last argument.
      {"scalar a, string \"b", arguments, {"scalar a"}},
      {"a, (b", arguments, {"a"}},
      {"a), b", arguments, {}},
      {"a, \"b\"", arguments, {"a", "\"b\""}},
      {"", arguments, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(splitList(c.text, c.rules), c.items);
  }
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

TEST(SecretOptions, PasswordValuesAreMaskedWhereverTheyStand) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"WFOPEN(TYPE=ODBC, P=secret) dsn", "WFOPEN(TYPE=ODBC, P=****) dsn"},
      {"save(password=\"a b, c\") out.dta", "save(password=\"****\") out.dta"},
      {"pageload(p = s3cr3t,u=me) x", "pageload(p = ****,u=me) x"},
      {"import(PASSWORD=x)", "import(PASSWORD=****)"},
      // Not an option: outside parentheses, inside another word, inside
      // quotes, or without "=".
      {"series p=1", "series p=1"},
      {"smpl if ap=1", "smpl if ap=1"},
      {"text \"p=abc\"", "text \"p=abc\""},
      {"genr p", "genr p"},
      {"x(p=)", "x(p=)"},
  };
  for (const Case& c : cases) EXPECT_EQ(maskPasswordOptions(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace tamrix
