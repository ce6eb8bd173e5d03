#include "lang/expression_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class ExpressionScanTest : public testing::ThreadErrorFixture {
 protected:
  testing::TestPage page_;
};

TEST_F(ExpressionScanTest, FunctionsUsedOutsideQuotes) {
  using namespace exprfunction;
  struct Case {
    const char* text;
    uint32_t uses;
    const char* list;
  };
  const Case cases[] = {
      {"y = c(1) + c(2)*x", 0, ""},
      {"y = c(1) + c(2)*@trend", kTrend, "@TREND"},
      {"y = c(1)*@TRENDC(1990) + c(2)*@seas(2)", kTrend | kSeasonal, "@TRENDC @SEAS"},
      {"y = c(1)*(@obsnum > 3) + c(2)*@year + c(3)*@Obsnum", kObservation | kDate, "@OBSNUM @YEAR"},
      {"y = c(1)*@trendy + c(2)*@mean(x)", 0, ""},
      {"y = c(1)*(@datestr(1, \"@trend\") = \"a\")", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string rewritten = "untouched";
    uint32_t uses = 99;
    EXPECT_FALSE(scanExpressionFunctions(c.text, rewritten, &uses));
    EXPECT_EQ(rewritten, "untouched");
    EXPECT_EQ(uses, c.uses);
    EXPECT_EQ(expressionFunctionList(c.text), c.list);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(ExpressionScanTest, ReplacementErrorsStayPending) {
  std::string rewritten = "untouched";
  EXPECT_FALSE(scanExpressionFunctions("y = c(1)*{nosuch}", rewritten));
  EXPECT_EQ(currentThreadErrorCode(), 166);
  EXPECT_EQ(rewritten, "untouched");
}

}  // namespace
}  // namespace tamrix
