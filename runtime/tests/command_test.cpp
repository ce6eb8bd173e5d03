/*
 * Checks how a command line is cut into tokens, lists, conditions and numbers by a reader that
 * keeps its place in the text. Most methods read on from the current position and move it, some
 * put it back to the start, and the tests check the position along with the text. Quotes and
 * parentheses hold blanks and delimiters together. Unbalanced or overlong input is reported
 * through the thread's error code rather than a return value, so tests that loop over failing
 * cases clear that code before the next case.
 */
#include "runtime/text/command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::textOf;

// Every token up to the first empty one.
std::vector<std::string> tokensOf(command& line) {
  std::vector<std::string> tokens;
  // The bound ends the loop even if the reader stops advancing.
  for (int guard = 0; guard < 100; ++guard) {
    const vstring& token = line.nextToken();
    if (token.isEmpty()) break;
    // nextToken returns a reference, so the text is copied before the next call.
    tokens.push_back(textOf(token));
  }
  return tokens;
}

// The error is the code left on the thread after the last token, 0 for none.
struct TokenCase {
  const char* text;
  std::vector<std::string> tokens;
  int32_t error;
};

TEST(CommandTokens, SplitByBlanksQuotesAndParentheses) {
  // A group in parentheses joins the word before it, but a second group starts a new token, as in
  // "a(b)(c)". Control characters separate like blanks, while accented letters belong to words.
  // Tokens read before an unbalanced quote or parenthesis are still returned. One literal is
  // broken after \x01 because the "c" that follows is a hex digit and would become part of the
  // escape.
  const TokenCase cases[] = {
      {"ls y c x", {"ls", "y", "c", "x"}, 0},
      {"log(x)+y z", {"log(x)+y", "z"}, 0},
      {"f(x) y", {"f(x)", "y"}, 0},
      {"(a b)", {"(a b)"}, 0},
      {"a(b)(c) d", {"a(b)", "(c)", "d"}, 0},
      {"x(1).y z(2),w", {"x(1).y", "z(2),w"}, 0},
      {"\"a b\" c", {"\"a b\"", "c"}, 0},
      {"\"(\" x", {"\"(\"", "x"}, 0},
      {"  \xE9t\xE9\tb\x01"
       "c ",
       {"\xE9t\xE9", "b", "c"},
       0},
      {"x@y @z", {"x@y", "@z"}, 0},
      {"x) y", {"x"}, 23},
      {"f(x", {"f(x"}, 23},
      {"\"abc", {"\"abc"}, 102},
      {"(\"a", {"(\"a"}, 102},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The error belongs to the thread and not to the command, so one left by the previous case
    // would be taken for this one's.
    threadErrorClear();
    command line(c.text);
    EXPECT_EQ(tokensOf(line), c.tokens);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
}

TEST(CommandTokens, StrayParenthesisStopsInFrontOfIt) {
  command line("x) y");
  EXPECT_EQ(textOf(line.nextToken()), "x");
  EXPECT_THAT(0, HasPendingError(23));
  // The reader stands on the ")" at 1 and has not passed it; the previous position is the start of
  // "x".
  EXPECT_EQ(line.readPosition(), 1);
  EXPECT_EQ(line.previousPosition(), 0);
}

TEST(CommandTokens, LoneAtIsLeftWhereItStands) {
  command line("x @ z");
  EXPECT_EQ(textOf(line.nextToken()), "x");
  // The empty token here is neither an error nor the end of the text: the reader stands on the "@"
  // at 2, past the blank.
  EXPECT_TRUE(line.nextToken().isEmpty());
  EXPECT_EQ(line.readPosition(), 2);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Where a list's reader finds the lone "@" that ended it, and the first one
// of a text: not inside quotes or parentheses, nor one that starts a name.
TEST(CommandTokens, LoneAtIsFoundOutsideQuotesAndParentheses) {
  command line("x @ z");
  EXPECT_FALSE(line.atLoneAt());
  (void)line.nextToken();
  EXPECT_TRUE(line.atLoneAt()) << "past x and its blank";
  EXPECT_TRUE(line.nextToken().isEmpty());
  EXPECT_TRUE(line.atLoneAt()) << "the empty token leaves it there";
  EXPECT_TRUE(line.refuseLoneAt());
  EXPECT_THAT(0, HasPendingError(706));
  EXPECT_EQ(textOf(threadErrorRecord().subject), "\"@\" without a function name is");
  threadErrorClear();
  command end("x");
  (void)end.nextToken();
  EXPECT_FALSE(end.refuseLoneAt()) << "the end of the text is no @";
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // An "@" counts as alone if a blank or an end of the text is on both sides of it. In the case
  // with a quoted ")" that character does not close the group, so the "@" after it is still inside
  // and the result is -1. A quote that is not closed hides the rest of the text in the same way.
  const struct {
    const char* text;
    int32_t at;
  } cases[] = {
      {"y = x @ z", 6},    {"y = x @", 6},        {"@ y", 0},  {"x\t@\tz", 2},      {"\"a @ b\" @ c", 8},
      {"f(a @ b) @ c", 9}, {"@abs(x) + x@y", -1}, {"x  @", 3}, {"(\")\" @ b)", -1}, {"\"a @ b", -1}};
  for (const auto& c : cases) EXPECT_EQ(command(c.text).loneAtPosition(), c.at) << c.text;
}

TEST(CommandTokens, TokenPastTheLimitIsAnErrorNotTwoTokens) {
  // A token of exactly the maximum length is still accepted.
  const std::string longest(kMaxTokenLength, 'a');
  command fits((longest + " b").c_str());
  EXPECT_EQ(fits.nextToken().length(), kMaxTokenLength);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  const std::string word(2500, 'w');
  command line((word + " b").c_str());
  EXPECT_TRUE(line.nextToken().isEmpty());
  EXPECT_THAT(0, HasPendingError(2121));
  // 2500 letters and the blank after them are passed, so the next read starts at "b" and not in
  // the middle of the word.
  EXPECT_EQ(line.readPosition(), 2501) << "the whole word is passed over";
  threadErrorClear();
  EXPECT_EQ(textOf(line.nextToken()), "b");

  // The readers for delimiters and for operators refuse an overlong token in the same way.
  command until((word + ",b").c_str());
  EXPECT_TRUE(until.nextTokenUntil(',', false).isEmpty());
  EXPECT_THAT(0, HasPendingError(2121));
  threadErrorClear();
  command expression((word + "+b").c_str());
  EXPECT_TRUE(expression.nextOperatorOrWord().isEmpty());
  EXPECT_THAT(0, HasPendingError(2121));
}

TEST(CommandTokens, CountRewindsBothPositions) {
  command line("ls y c x");
  (void)line.nextToken();
  // The count covers the whole text, including the token already read, and leaves the reader at
  // the start. A caller in the middle of a line loses its place.
  EXPECT_EQ(line.countTokens(), 4);
  EXPECT_EQ(line.readPosition(), 0);
  EXPECT_EQ(line.previousPosition(), 0);
  command empty("   ");
  EXPECT_EQ(empty.countTokens(), 0);
}

TEST(CommandTokens, UntilDelimiter) {
  struct Case {
    const char* text;
    char delimiter;
    // A raw read cuts at the delimiter even inside quotes and parentheses, so an open "(" is no
    // error there.
    bool raw;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"a (b,c), d", ',', false, {"a (b,c)", "d"}},
      {"a  ,b,,c", ',', false, {"a", "b", "", "c"}},
      {"f(a b)  c", ' ', false, {"f(a b)", "c"}},
      {"f(a)+g(b) c", ' ', false, {"f(a)+g(b)", "c"}},
      {"a\"b,c\",d", ',', false, {"a\"b,c\"", "d"}},
      {"a\"b,c\",d", ',', true, {"a\"b", "c\"", "d"}},
      {"(a,b", ',', true, {"(a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    command line(c.text);
    std::vector<std::string> items;
    // An empty item between two commas is a valid result, so the loop has to ask for the end of
    // the text instead of stopping at an empty item. The limit of 10 bounds it if the reader gets
    // stuck.
    while (!line.atEnd() && items.size() < 10)
      items.push_back(textOf(line.nextTokenUntil(c.delimiter, c.raw)));
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST(CommandTokens, ParenthesizedGroupKeepsOnlyConnectorBlanks) {
  struct Case {
    const char* text;
    const char* group;
    int32_t error;
    int32_t readPosition;
  };
  // Blanks go except around a connector and inside quotes. An "and" directly followed by "(" does
  // not count as a connector, so it loses its blank too. After a closed group the position is just
  // past the ")": in the first case that is index 20, so 21. Text that does not start with "(" is
  // left unread, and a group that is not closed returns what was collected with error 14.
  const Case cases[] = {
      {"( x > 1  and  y < 2 ) z", "(x>1 and y<2)", 0, 21},
      {"(x>1 and(y<2))", "(x>1and(y<2))", 0, 14},
      {"  (a OR b)", "(a OR b)", 0, 10},
      {"(\"a  b\" or c)", "(\"a  b\" or c)", 0, 13},
      {"x (a)", "", 0, 0},
      {"(", "(", 14, 1},
      {"(a (b)", "(a(b)", 14, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    threadErrorClear();
    command line(c.text);
    EXPECT_EQ(textOf(line.readParenthesizedGroup()), c.group);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(line.readPosition(), c.readPosition);
  }
  // Nothing is read while an error is pending.
  threadErrorSet(14);
  command line("(a)");
  EXPECT_TRUE(line.readParenthesizedGroup().isEmpty());
  EXPECT_EQ(line.readPosition(), 0);
}

TEST(CommandTokens, CommandWordAndItsEnding) {
  struct Case {
    const char* text;
    const char* word;
    char ending;
    bool parentheses;
    int32_t readPosition;
  };
  // A blank after the word is passed over, but ".", "=" and the apostrophe are left for the next
  // reader: "x  = 5" stops at 3, on the "=". A group in parentheses is skipped whole and reported
  // by the flag. The ending is then "=" if one follows, and otherwise "(".
  const Case cases[] = {
      {"ls y c x", "ls", ' ', false, 3},      {"eq1.ls y", "eq1", '.', false, 3},
      {"x  = 5", "x", '=', false, 3},         {"f(1,(2)) = 3", "f", '=', true, 9},
      {"smpl(p) 1 10", "smpl", '(', true, 8}, {"x'note", "x", '\'', false, 1},
      {"show", "show", '\0', false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    command line(c.text);
    // "z" is not among the expected endings, so an ending that was not written is noticed.
    char ending = 'z';
    bool parentheses = false;
    EXPECT_EQ(textOf(line.readCommandWord(ending, parentheses)), c.word);
    EXPECT_EQ(ending, c.ending);
    EXPECT_EQ(parentheses, c.parentheses);
    EXPECT_EQ(line.readPosition(), c.readPosition);
  }
}

TEST(CommandTokens, OperatorsAndWords) {
  command line(" x1 +12.5*(y )");
  std::vector<std::string> parts;
  for (;;) {
    const vstring& part = line.nextOperatorOrWord();
    if (part.isEmpty()) break;
    parts.push_back(textOf(part));
  }
  // Blanks separate but are not returned, and "12.5" stays whole because a period is not a
  // delimiter.
  EXPECT_EQ(parts, (std::vector<std::string>{"x1", "+", "12.5", "*", "(", "y", ")"}));
  EXPECT_EQ(line.readPosition(), line.length());
  EXPECT_TRUE(isExpressionDelimiter('^'));
  EXPECT_FALSE(isExpressionDelimiter('.'));
}

TEST(CommandTokens, DateJoinsAFollowingTimeOfDay) {
  struct Case {
    const char* text;
    const char* first;
    const char* next;
  };
  // The second word joins only if the first is a date and the second a complete time. Hour 25,
  // minute 61 and a second with one digit are no times, so these words stay behind as the next
  // token.
  const Case cases[] = {
      {"1/15/2020 10:30 x", "1/15/2020 10:30", "x"},
      {"2020-01-15 17:45:00 x", "2020-01-15 17:45:00", "x"},
      {"1/15/2020 9am x", "1/15/2020 9am", "x"},
      {"1/15/2020 10:30pm x", "1/15/2020 10:30pm", "x"},
      {"1/15/2020 x", "1/15/2020", "x"},
      {"1/15/2020 25:00", "1/15/2020", "25:00"},
      {"1/15/2020 10:61", "1/15/2020", "10:61"},
      {"1/15/2020 10:30:7", "1/15/2020", "10:30:7"},
      {"hello 10:30", "hello", "10:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    command line(c.text);
    EXPECT_EQ(textOf(line.nextTokenWithTime()), c.first);
    // The previous position is the start of the date, so stepping back covers the joined text as a
    // whole.
    EXPECT_EQ(line.previousPosition(), 0);
    EXPECT_EQ(textOf(line.nextToken()), c.next);
  }
  SettingsScope settings;
  globalSettings().dayFirstDates = 1;
  command dayFirst("15/1/2020 10:30");
  EXPECT_EQ(textOf(dayFirst.nextTokenWithTime()), "15/1/2020 10:30");
}

TEST(CommandTokens, CommaItemsUnquotedTokensAndTheRest) {
  command items("a,b c");
  EXPECT_EQ(textOf(items.nextTokenOrCommaItem()), "a");
  EXPECT_EQ(textOf(items.nextTokenOrCommaItem()), "b");
  EXPECT_EQ(textOf(items.nextTokenOrCommaItem()), "c");

  command quoted("\"a \"\"b\"\"\" c");
  // The outer quotes are removed and doubled quotes inside become single ones.
  EXPECT_EQ(textOf(quoted.nextTokenUnquoted()), "a \"b\"");
  EXPECT_EQ(textOf(quoted.remainder()), "c");
  // Taking the remainder does not consume it: the reader still stands on the "c" at 10.
  EXPECT_EQ(quoted.readPosition(), 10);
}

TEST(CommandTokens, BraceAndCommaLists) {
  command line("a b  (c d)");
  (void)line.nextToken();
  // The list is built from the start of the text although "a" has been read, and the reader is
  // left at the start again.
  EXPECT_EQ(textOf(line.toBraceList()), "{a, b, (c d)}");
  EXPECT_EQ(line.readPosition(), 0);
  command empty("");
  EXPECT_EQ(textOf(empty.toBraceList()), "{}");
  command commas("{1, 2,\t3}");
  EXPECT_EQ(textOf(commas.normalizeCommaList()), "1 2 3");
}

struct NumbersCase {
  const char* text;
  size_t count;
  bool allRequired;
  std::vector<double> values;
  int32_t error;
};

// Reads the case's text into a buffer of its count and checks every value
// and the error it leaves.
void expectNumbersRead(const NumbersCase& c) {
  SCOPED_TRACE(c.text);
  threadErrorClear();
  // -1 occurs in none of the expected results, so an element that was not written is noticed.
  std::vector<double> target(c.count, -1.0);
  command line(c.text);
  line.readNumbers(target, c.allRequired);
  EXPECT_EQ(currentThreadErrorCode(), c.error);
  for (size_t i = 0; i < c.count; ++i) {
    if (isNA(c.values[i]))
      EXPECT_TRUE(isNA(target[i])) << i;
    else
      EXPECT_EQ(target[i], c.values[i]) << i;
  }
}

TEST(CommandNumbers, ReadIntoABuffer) {
  // One number fills the whole buffer unless all are required. Otherwise too few give 215 and too
  // many 216, and the buffer holds NA instead of the part that was read. A typed NA gives 704 but
  // keeps the numbers around it, while a word among the numbers gives 227 and NA throughout.
  const NumbersCase cases[] = {
      {"1 2", 3, false, {NA, NA, NA}, 215},     {"5", 3, false, {5, 5, 5}, 0},
      {"5", 3, true, {NA, NA, NA}, 215},        {"1 -2 3e1", 3, false, {1, -2, 30}, 0},
      {"1 2 3 4", 3, false, {NA, NA, NA}, 216}, {"  ", 2, false, {NA, NA}, 215},
      {"NA", 2, false, {NA, NA}, 704},          {"1 na 3", 3, true, {1, NA, 3}, 704},
      {"1 x 3", 3, true, {NA, NA, NA}, 227},
  };
  for (const NumbersCase& c : cases) expectNumbersRead(c);
}

TEST(CommandNumbers, NoPageMeansTheNameIsNotDefined) {
  std::vector<double> target(2);
  command line("x");
  line.readNumbers(target, false);
  EXPECT_THAT(0, HasPendingError(6));
  // A lone word is treated as a name and reported in capitals, with another error than the word
  // between numbers above.
  EXPECT_EQ(textOf(threadErrorRecord().subject), "X");
}

TEST(ScanToken, ReadsWordsWithoutCopying) {
  const char* text = " a \"b c\" (d e)+f g,h(1),i \"\"";
  const char* cursor = text;
  const char* start = nullptr;
  int32_t length = 0;
  bool quoted = false;
  std::vector<std::pair<std::string, bool>> words;
  // The word is a pointer and a length into the scanned text, with no NUL behind it. The return
  // value ends the loop and not the length, since the empty quotes at the end are a word of length
  // 0.
  while (scanToken(cursor, start, length, true, quoted))
    words.emplace_back(std::string(start, length), quoted);
  const std::vector<std::pair<std::string, bool>> expected = {
      {"a", false}, {"b c", true}, {"(d e)+f", false}, {"g,h(1)", false}, {",i", false}, {"", true}};
  EXPECT_EQ(words, expected);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // A word that only starts with a quote is a plain word.
  cursor = "\"a\"b";
  ASSERT_TRUE(scanToken(cursor, start, length, true, quoted));
  EXPECT_EQ(std::string(start, length), "\"a\"b");
  EXPECT_FALSE(quoted);
}

TEST(ScanToken, UnbalancedTextEndsTheWords) {
  struct Case {
    const char* text;
    int32_t error;
  };
  for (const Case& c : {Case{"a \"b c", 102}, Case{"a (b c", 23}, Case{"a ) b", 23}}) {
    SCOPED_TRACE(c.text);
    threadErrorClear();
    const char* cursor = c.text;
    const char* start = nullptr;
    int32_t length = 0;
    bool quoted = false;
    // The word before the unbalanced character is still delivered; the next call fails and sets
    // the error.
    ASSERT_TRUE(scanToken(cursor, start, length, false, quoted));
    EXPECT_FALSE(scanToken(cursor, start, length, false, quoted));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
}

TEST(CommandTokens, SingleTokenTexts) {
  EXPECT_TRUE(vstring("abc").isSingleToken());
  EXPECT_TRUE(vstring("f(x y)").isSingleToken());
  EXPECT_TRUE(vstring("\"a b\"").isSingleToken());
  // A leading blank is enough to make the text more than a single token.
  EXPECT_FALSE(vstring(" abc").isSingleToken());
  EXPECT_FALSE(vstring("a b").isSingleToken());
}

TEST(CommandTokens, ConditionSpacing) {
  struct Case {
    const char* text;
    const char* normalized;
  };
  // Blanks around operators, commas and parentheses go, while one stays between words and around
  // connectors. "not(" gains a blank but "if(" does not.
  const Case cases[] = {
      {"x > 1  and  y <= 2", "x>1 and y<=2"},
      {"not(x>1) OR y", "not (x>1) OR y"},
      {"if x = 1", "if x=1"},
      {"if(x)", "if(x)"},
      {"\"a b\" = x", "\"a b\"=x"},
      {"a b", "a b"},
      {"f( a , 2 )", "f(a,2)"},
      // String literals come back with their quotes doubled; a comment goes.
      {"\"a \"\"b\"\"\" = x", "\"a \"\"b\"\"\"=x"},
      {"x > 1 ' note", "x>1"},
      {"%a %b", "%a %b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    command line(c.text);
    EXPECT_EQ(textOf(line.normalizeConditionSpacing()), c.normalized);
    // Normalizing returns a new text and leaves the reader at the start.
    EXPECT_EQ(line.readPosition(), 0);
  }
}

}  // namespace
}  // namespace tamrix
