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

TEST(ExpressionTokens, OperatorsStringsNumbersAndNames) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"x>=1.5e-3 and y<>2", {"x", ">=", "1.5e-3", "and", "y", "<>", "2"}},
      {"@trend(1990) + eq1.@r2", {"@trend", "(", "1990", ")", "+", "eq1.@r2"}},
      {"\"a \"\"b\"\"\"=s", {"\"a \"\"b\"\"\"", "=", "s"}},
      {".5*!i-x2e", {".5", "*", "!i", "-", "x2e"}},
      {"1e+", {"1", "e", "+"}},
      {"  ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(expressionTokens(c.text), c.tokens) << c.text;
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(ExpressionTokens, UnclosedStringIsAnError) {
  EXPECT_EQ(expressionTokens("x = \"abc"), (std::vector<std::string>{"x", "=", "\"abc"}));
  EXPECT_THAT(0, HasPendingError(102));
}

}  // namespace
}  // namespace tamrix
