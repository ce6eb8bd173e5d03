// The operand-kind error of the operators: its code and message by operator,
// the subject and detail texts (subject in capitals, "-" naming the right
// operand first), and the built-in reading of numeric texts that stands in
// for compiled evaluation until the expression compiler installs its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_mismatch.h"

namespace tamrix {
namespace {

using testing::str;
using testing::ThreadErrorFixture;

using TypeMismatch = ThreadErrorFixture;

// Each row is checked twice, once as a plain lookup through typeMismatchCode and once through the
// error record that reportTypeMismatch fills, so the two cannot drift apart. The rows with code 0
// must leave the record at 0.
TEST_F(TypeMismatch, CodesByOperator) {
  struct Case {
    int32_t op;
    int32_t code;
  };
  const std::vector<Case> cases = {
      {'+', 170},
      {'-', 171},
      {'*', 172},
      {1300, 172},
      {'$', 172},
      {'/', 173},
      {'#', 173},
      {'^', 115},
      {269, 217},
      {276, 217},
      {1526, 217},
      {1537, 217},
      {'=', 174},
      {604, 151},
      {611, 247},
      {606, 601},
      {mismatchop::kMatrixArgument, 601},
      {'%', 0},
      {277, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // The '%' row follows one that leaves 601 in the record; without this clear its expected 0
    // could not be seen.
    threadErrorClear();
    EXPECT_EQ(typeMismatchCode(c.op), c.code);
    // Kinds and names are the same for every row, so only the operator can account for the
    // different codes.
    reportTypeMismatch(c.op, 41, 44, vstring("A"), vstring("B"));
    EXPECT_EQ(currentThreadErrorCode(), c.code) << "an operator without a mismatch raises nothing";
  }
}

TEST_F(TypeMismatch, SubjectInCapitalsDetailInLowerCaseAndSubtractionReversed) {
  reportTypeMismatch('+', 43, 44, vstring("C1"), vstring("GDP"));
  EXPECT_EQ(str(threadErrorRecord().subject), "COEF C1");
  EXPECT_EQ(str(threadErrorRecord().detail), "series GDP");

  // The left operand is matrix M and the right an unnamed scalar. Subtraction swaps them, so the
  // right one becomes the subject and M the detail.
  reportTypeMismatch('-', 41, 35, vstring("M"), vstring());
  EXPECT_EQ(currentThreadErrorCode(), 171);
  EXPECT_EQ(str(threadErrorRecord().subject), "SCALAR") << "an unnamed operand has its kind only";
  EXPECT_EQ(str(threadErrorRecord().detail), "matrix M");

  // Equality keeps the written order: the unnamed left operand is the subject. Nothing is cleared
  // between the three reports, so each must replace the texts of the one before.
  reportTypeMismatch('=', 40, 42, vstring(), vstring("V"));
  EXPECT_EQ(str(threadErrorRecord().subject), "SYM");
  EXPECT_EQ(str(threadErrorRecord().detail), "vector V");
}

using NumberEvaluation = ThreadErrorFixture;

TEST_F(NumberEvaluation, LiteralsAndNAAreReadDirectly) {
  // Without an installed evaluation (start-up installs the compiler's).
  const NumberTextEvaluator installed = installNumberTextEvaluator(nullptr);
  // The blanks around the number are ignored and the exponent is applied: -2.5 times 10 is -25.
  EXPECT_EQ(evaluateNumber(vstring(" -2.5e1 ")), -25.0);
  EXPECT_EQ(evaluateNumber(vstring("+7")), 7.0);
  EXPECT_TRUE(isNA(evaluateNumber(vstring("na"))));
  EXPECT_TRUE(isNA(evaluateNumber(vstring("   "))));
  EXPECT_EQ(currentThreadErrorCode(), 0) << "an empty text is NA without an error";

  // A text that is neither a literal nor NA also gives NA, so only error 500, with the text as its
  // detail, tells this failure from a real NA.
  EXPECT_TRUE(isNA(evaluateNumber(vstring("log(2)"))));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_EQ(str(threadErrorRecord().detail), "log(2)");
  (void)installNumberTextEvaluator(installed);
}

TEST_F(NumberEvaluation, AnInstalledEvaluationAnswersEveryText) {
  const NumberTextEvaluator previous =
      installNumberTextEvaluator([](const vstring& text) { return text.equalsChars("log(2)") ? 0.5 : -1.0; });
  // The lambda matches "log(2)" exactly, so 0.5 comes back only if the outer blanks are stripped
  // before the evaluation is called.
  EXPECT_EQ(evaluateNumber(vstring(" log(2) ")), 0.5);
  // Even a plain literal goes to the installed evaluation, which answers -1 here; the direct
  // reading would give 3.
  EXPECT_EQ(evaluateNumber(vstring("3")), -1.0);
  (void)installNumberTextEvaluator(previous);
  EXPECT_EQ(evaluateNumber(vstring("3")), 3.0);
}

}  // namespace
}  // namespace tamrix
