// The split of specification statements into sides, bracketed term and
// the part after "@ ", with the bracket errors.
#include <gtest/gtest.h>

#include <string>

#include "lang/rpn/spec_statement.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using SpecStatements = testing::ThreadErrorFixture;

TEST_F(SpecStatements, StatementsSplitIntoTheirParts) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
    const char* bracket;
    const char* rest;
    bool hasEquals;
  };
  const Case cases[] = {
      {"Y = C(1) + C(2)*X", "Y", "C(1) + C(2)*X", "", "", true},
      {"LOG(Y)=C(1)+C(2)*LOG(X)", "LOG(Y)", "C(1)+C(2)*LOG(X)", "", "", true},
      // Implicit: no "=" at the top level; comparisons inside calls do not count.
      {"Y - C(1)*@RECODE(X>=1, 1, 0)", "Y - C(1)*@RECODE(X>=1, 1, 0)", "", "", "", false},
      {"Y = C(1) + C(2)*X + [AR(1) = C(3)]", "Y", "C(1) + C(2)*X", "AR(1) = C(3)", "", true},
      {"Y = C(1)*X @ Z W(-1)", "Y", "C(1)*X", "", "Z W(-1)", true},
      {"Y = C(1)*X + [VAR = EXP(C(2))] @ Z", "Y", "C(1)*X", "VAR = EXP(C(2))", "Z", true},
      // "=" inside a quoted text and "<=" at the top level are no split.
      {"S = @LEFT(\"A=B\", 1) + (X <= 2)", "S", "@LEFT(\"A=B\", 1) + (X <= 2)", "", "", true},
      {"  Y  =  X  ", "Y", "X", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SpecStatementParts parts;
    ASSERT_TRUE(splitSpecStatement(c.text, parts));
    EXPECT_EQ(std::string(parts.left.view()), c.left);
    EXPECT_EQ(std::string(parts.right.view()), c.right);
    EXPECT_EQ(std::string(parts.bracket.view()), c.bracket);
    EXPECT_EQ(std::string(parts.rest.view()), c.rest);
    EXPECT_EQ(parts.hasEquals, c.hasEquals);
  }
}

TEST_F(SpecStatements, MisplacedOrUnmatchedBracketsAreRefused) {
  struct Case {
    const char* text;
    int32_t code;
  };
  const Case cases[] = {
      {"Y = C(1) + [AR(1) = C(2)", 701},
      {"Y = C(1) + AR(1)]", 701},
      {"Y = [AR(1) = C(2)] + C(1)", 702},
      {"Y = C(1)*[X]", 702},
      {"[X] + Y = C(1)", 702},
      {"Y = C(1) + [A] + [B]", 702},
      {"Y + [A]", 702},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    threadErrorClear();
    SpecStatementParts parts;
    EXPECT_FALSE(splitSpecStatement(c.text, parts));
    EXPECT_EQ(currentThreadErrorCode(), c.code);
  }
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
