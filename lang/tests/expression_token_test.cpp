#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/text/command.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::vector<std::string> expressionTokens(const char* text) {
  command line(text);
  std::vector<std::string> tokens;
  vstring token;
  for (;;) {
    line.nextExpressionToken(token);
    if (token.isEmpty()) break;
    tokens.emplace_back(token.view());
  }
  return tokens;
}

TEST(ExpressionTokens, DelimitersStringsNumbersAndNames) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      // Comparisons come one character at a time; the compiler joins them.
      {"x>=1.5e-3 and y<>2", {"x", ">", "=", "1.5E-3", "and", "y", "<", ">", "2"}},
      {"@trend(1990) + eq1.@r2", {"@trend", "(", "1990", ")", "+", "eq1.@r2"}},
      // A doubled quote stands for one; the literal keeps its own quotes.
      {"\"a \"\"b\"\"\"=s", {"\"a \"b\"\"", "=", "s"}},
      {".5*!i-x2e", {".5", "*", "!i", "-", "x2e"}},
      {"x@ + @x", {"x", "+", "@x"}},
      {"a'b", {"a"}},
      {"3 .5", {"3", ".5"}},
      {"3E", {"3E"}},
      {"1.5 E -3", {"1.5E-3"}},
      {"1.5D-3*2", {"1.5E-3", "*", "2"}},
      {"1.5e-3", {"1.5E-3"}},
      {"2E5+1", {"2E5", "+", "1"}},
      {"1e+", {"1E+"}},
      {"xE-1", {"xE", "-", "1"}},
      {"E1*2", {"E1", "*", "2"}},
      {"%a:b [ar(1)]", {"%a:b", "[", "ar", "(", "1", ")", "]"}},
      {"  ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(expressionTokens(c.text), c.tokens) << c.text;
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(ExpressionTokens, ErrorsGiveAnEmptyToken) {
  EXPECT_EQ(expressionTokens("x = \"abc"), (std::vector<std::string>{"x", "="}));
  EXPECT_THAT(0, HasPendingError(102));
  threadErrorClear();

  const std::string name200(200, 'a');
  EXPECT_EQ(expressionTokens(name200.c_str()), std::vector<std::string>{name200});
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(expressionTokens(("x+" + name200 + "b").c_str()), (std::vector<std::string>{"x", "+"}));
  EXPECT_THAT(0, HasPendingError(14));
  threadErrorClear();

  // Nothing is read while an error is pending.
  threadErrorSet(6);
  command line("x");
  EXPECT_TRUE(line.nextExpressionTokenTemp().isEmpty());
  threadErrorClear();
}

TEST(ExpressionTokens, CountsCallArguments) {
  struct Case {
    const char* text;
    int32_t count;
    int32_t error;
  };
  const Case cases[] = {
      {"(a, , b)", 2, 0}, {"(\"x, y\")", 1, 0}, {"(f(a,b), c)", 2, 0}, {"  ()", 0, 0},
      {"x(1)", 0, 0},     {"(a, \"b", 2, 102},  {"(a, (b)", 2, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    threadErrorClear();
    command line(c.text);
    EXPECT_EQ(line.countCallArguments(), c.count);
    EXPECT_EQ(line.readPosition(), 0) << "the read position stays";
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
