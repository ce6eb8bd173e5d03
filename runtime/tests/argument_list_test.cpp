/*
 * Checks the splitting of a call text into name and arguments, the splitting and joining of lists,
 * and the small text helpers around them. Tables of texts with expected results drive several
 * tests, and slotsOf turns a row of slots into strings so that the whole row compares at once.
 * Errors are read from the thread's pending error, so the tests clear it between provoked errors.
 */
#include "runtime/text/argument_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::textOf;

std::vector<std::string> slotsOf(const vstring* slots, int32_t n) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < n; ++i) out.push_back(textOf(slots[i]));
  return out;
}

TEST(ArgumentList, SplitsNameAndArguments) {
  struct Case {
    const char* text;
    const char* name;
    std::vector<std::string> arguments;  // the first four slots
  };
  // Commas inside quotes or parentheses do not split, an empty argument keeps its place, and
  // unused slots read as empty. Blanks around an argument and before the name go, but one between
  // the name and the parenthesis stays: "sum (a,,c)" gives the name "sum ".
  const Case cases[] = {
      {"f(a, (b,c) ,g)", "f", {"a", "(b,c)", "g", ""}},
      {"  f(\"x, y\", 2)  ", "f", {"\"x, y\"", "2", "", ""}},
      {"sum (a,,c)", "sum ", {"a", "", "c", ""}},
      {"f()", "f", {"", "", "", ""}},
      {"plain", "plain", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vstring text(c.text);
    vstring slots[4];
    EXPECT_EQ(text.splitArguments(slots, 4), slots);
    EXPECT_EQ(textOf(text), c.name);
    EXPECT_EQ(slotsOf(slots, 4), c.arguments);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST(ArgumentList, MalformedListIsASyntaxError) {
  for (const char* text : {"f(a,b)c", "f(a,b", "f(\"a,b)", "f(a))"}) {
    SCOPED_TRACE(text);
    threadErrorClear();
    vstring s(text);
    // Filled beforehand, so that the empty slots below prove that a refused list clears them and
    // does not leave earlier arguments behind.
    vstring slots[3] = {"old", "old", "old"};
    s.splitArguments(slots, 3);
    EXPECT_THAT(0, HasPendingError(14));
    EXPECT_EQ(textOf(s), text) << "the text stays";
    EXPECT_EQ(slotsOf(slots, 3), (std::vector<std::string>{"", "", ""}));
  }
}

TEST(ArgumentList, TooManyArgumentsKeepsTheFirst) {
  vstring s("f(a,b,c)");
  vstring slots[2];
  s.splitArguments(slots, 2);
  EXPECT_THAT(0, HasPendingError(216));
  EXPECT_EQ(textOf(threadErrorRecord().detail), "in f(a,b,c)");
  EXPECT_EQ(slotsOf(slots, 2), (std::vector<std::string>{"a", "b"}));

  // The thread's own table: 20 slots, or the first k for -k.
  threadErrorClear();
  vstring own("g(1,2,3)");
  const vstring* table = own.splitArguments(nullptr, -2);
  EXPECT_THAT(0, HasPendingError(216));
  EXPECT_EQ(textOf(table[0]), "1");
  threadErrorClear();
  vstring wide("g(1,2,3)");
  table = wide.splitArguments(nullptr, 0);
  EXPECT_EQ(slotsOf(table, 4), (std::vector<std::string>{"1", "2", "3", ""}));
}

TEST(ArgumentList, CommaListsAndSeparators) {
  // The leading comma gives no empty item, but the doubled one does.
  const vstring* items = vstring(",a,,b").splitCommaList();
  EXPECT_EQ(slotsOf(items, 4), (std::vector<std::string>{"a", "", "b", ""}));
  std::string many;
  for (int i = 0; i < 25; ++i) many += std::to_string(i) + ",";
  items = vstring(many.c_str()).splitCommaList();
  EXPECT_EQ(textOf(items[18]), "18");
  EXPECT_EQ(textOf(items[19]), "") << "at most 19 items and an end mark";

  vstring slots[3] = {"x", "x", "x"};
  // Both leading separators are skipped, and the unused third slot loses its "x".
  vstring("//a/b").splitByChar(slots, 3, '/');
  EXPECT_EQ(slotsOf(slots, 3), (std::vector<std::string>{"a", "b", ""}));
  vstring("p;q;r;s").splitByChar(slots, 2, ';');
  EXPECT_EQ(slotsOf(slots, 3), (std::vector<std::string>{"p", "q", ""}));
}

TEST(ArgumentList, JoinsArgumentsBack) {
  vstring name("f");
  const vstring slots[4] = {"x", "", "y", ""};
  // Inner empty arguments keep their comma, trailing ones are dropped, and text outside quotes
  // turns to upper case; with no argument at all, as for h below, not even the parentheses are
  // added.
  EXPECT_EQ(textOf(name.appendArgumentList(slots, 4)), "f(X,,Y)");
  vstring quoted("g");
  const vstring withQuotes[1] = {"\"a b\" c"};
  EXPECT_EQ(textOf(quoted.appendArgumentList(withQuotes, 1)), "g(\"a b\" C)");
  vstring none("h");
  const vstring empties[2];
  EXPECT_EQ(textOf(none.appendArgumentList(empties, 2)), "h");
}

TEST(ArgumentList, GroupsAndCompoundTexts) {
  EXPECT_TRUE(vstring(" (a+(b)) ").isParenthesizedGroup());
  EXPECT_FALSE(vstring("(a)+(b)").isParenthesizedGroup());
  EXPECT_FALSE(vstring("a").isParenthesizedGroup());
  struct Case {
    const char* text;
    const char* result;
  };
  // Operators inside parentheses, a call or quotes do not count, nor does a leading sign;
  // "(a)+(b)" gets a pair of its own because its plus stands outside both groups.
  const Case cases[] = {{"x>1", "(x>1)"},         {"-x", "-x"},
                        {"log(x-1)", "log(x-1)"}, {"(a+b)", "(a+b)"},
                        {"(a)+(b)", "((a)+(b))"}, {"x and y", "(x and y)"},
                        {"\"a-b\"", "\"a-b\""},   {"gdp", "gdp"}};
  for (const Case& c : cases) EXPECT_EQ(textOf(vstring(c.text).parenthesizeIfCompound()), c.result) << c.text;
}

TEST(ArgumentList, NameValueTexts) {
  EXPECT_EQ(textOf(valueAfterEquals(vstring(" format = csv "))), "csv");
  EXPECT_EQ(textOf(nameBeforeEquals(vstring(" format = csv "))), "format");
  EXPECT_EQ(textOf(valueAfterEquals(vstring("a=b=c"))), "b=c");
  EXPECT_EQ(textOf(valueAfterEquals(vstring("quiet"))), "");
  EXPECT_EQ(textOf(nameBeforeEquals(vstring("quiet"))), "");
  // Each name of a chain takes the last value, and commas bound the chain: in "a=b=5,c=2,d" the 5
  // goes to a and b alone.
  EXPECT_EQ(textOf(vstring("x=y=z=1").expandChainedAssignments()), "x=1,y=1,z=1");
  EXPECT_EQ(textOf(vstring("a=b=5,c=2,d").expandChainedAssignments()), "a=5,b=5,c=2,d");
  EXPECT_EQ(textOf(vstring("=5,a=1").expandChainedAssignments()), "=5,a=1");
}

TEST(ArgumentList, ChangesDelimiters) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
  };
  // Quotes are added where an item holds the new delimiter or is empty between blanks, and dropped
  // where they are no longer needed. A run of blanks counts as one delimiter, while two commas
  // enclose an empty item. The letters s and c name blank and comma in either case.
  const Case cases[] = {
      {"a,b c,d", ",", "S", "a \"b c\" d"},
      {"a b  c", "s", ",", "a,b,c"},
      {"\"x;y\",(p,q),r", "c", ";", "\"x;y\";(p,q);r"},
      {"a,,b", "C", "s", "a \"\" b"},
      {"a;b", ";", "T", "a\tb"},
      {"\"a\",b", ",", "|", "a|b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(textOf(vstring(c.text).changeDelimiters(c.from, c.to)), c.result);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  for (const char* bad : {"1", "x", "\"", ""}) {
    threadErrorClear();
    EXPECT_EQ(textOf(vstring("a,b").changeDelimiters(bad, ",")), "a,b");
    EXPECT_THAT(0, HasPendingError(2112)) << bad;
  }
}

}  // namespace
}  // namespace tamrix
