// The compiled expression object and the compiler's support routines: the
// instruction table, the bracket counters, the number test, the name table
// search, parameter storage, linked copies, binding, lag range and cost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using rpn::op::kEnd;
using testing::TestPage;

// Pins the numbers at which the argument count changes, since the count and the operand words are
// looked up from the code alone. HMEAN, END and STORE_LOCAL answer -1 instead of a count.
TEST(InstructionSet, RangesCarryTheArity) {
  struct Case {
    int32_t code;
    const char* name;
    int32_t arguments;
    int32_t operands;
  };
  const Case cases[] = {
      {25000, "SERIES", 0, 1},   {25032, "TREND", 0, 2},    {25034, "CONST", 0, 2},
      {25053, "OBSSMPL", 0, 0},  {25058, "LOG", 1, 0},      {25154, "RSUMSQ", 1, 0},
      {25161, "ADD", 2, 0},      {25185, "MULADD", 3, 0},   {25187, "EQNA", 2, 0},
      {25286, "MNAS", 2, 0},     {25289, "GROUP_AT", 2, 0}, {25318, "RECODE", 3, 0},
      {25353, "WREPLACE", 3, 0}, {25362, "NPER4", 4, 0},    {25368, "NPER5", 5, 0},
      {25402, "HMEAN", -1, 0},   {25455, "END", -1, 0},     {25459, "STORE_LOCAL", -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rpn::opcodeName(c.code), c.name);
    EXPECT_EQ(rpn::stackArgumentCount(c.code), c.arguments);
    EXPECT_EQ(rpn::operandWordCount(c.code), c.operands);
  }
  // Every numeric comparison is odd and its text twin the next number.
  for (int32_t code = 25173; code <= 25183; code += 2) {
    // Six pairs are covered, 25173 with 25174 up to 25183 with 25184. Inserting an instruction
    // between them would shift the parity and break the step from a comparison to its text form.
    EXPECT_EQ(std::string(rpn::opcodeName(code)) + "_STR", rpn::opcodeName(code + 1));
  }
  EXPECT_EQ(rpn::functionOpcodeOfName("MAKEDATE"), 25250);
  EXPECT_EQ(rpn::functionOpcodeOfName("MAKEDATE3"), 0) << "arity variants are chosen by the count";
  EXPECT_EQ(rpn::functionOpcodeOfName("HMEAN"), 25402);
  EXPECT_EQ(rpn::opcodeSignature(25229), "c_v_vd");
  EXPECT_TRUE(rpn::isCompileTimeToken(25320));
  EXPECT_TRUE(rpn::isReservedGap(25290));
}

TEST(CompilerSupport, BracketCountersAllowTwentyNineDepths) {
  // These tests have no fixture that clears the thread's error, so a leftover one is removed
  // before the first check and after each expected failure.
  threadErrorClear();
  ParseMarkBuffer marks;
  // The buffer starts at depth 0, so the 29th push still succeeds and the 30th is refused with
  // error 12.
  for (int32_t i = 1; i <= 29; ++i) ASSERT_TRUE(marks.pushMarks()) << i;
  EXPECT_EQ(marks.depth(), 29);
  EXPECT_FALSE(marks.pushMarks());
  // The 0 is just something to apply the matcher to; what is examined is the error pending on the
  // thread.
  EXPECT_THAT(0, HasPendingError(12));
  threadErrorClear();

  marks.reset();
  marks.operandExpected = false;
  EXPECT_FALSE(marks.pushMarks()) << "a bracket where an operator is expected";
  EXPECT_THAT(0, HasPendingError(14));
  threadErrorClear();

  // Extra arguments open one entry each, marked as expecting an argument.
  marks.reset();
  // The bracket itself takes one entry and the two pending arguments one each, which gives depth
  // 3. The push uses up the pending count, so the next bracket opens a single entry again.
  marks.pending = 2;
  ASSERT_TRUE(marks.pushMarks());
  EXPECT_EQ(marks.depth(), 3);
  EXPECT_EQ(marks.marker(), 1);
  EXPECT_EQ(marks.pending, 0);
}

// The two results are independent: 1.2.3 and 12a are no numbers and yet set the digits flag, while
// 1E and +1 set neither. A sign or nothing after the exponent letter decides between 1E+, which is
// refused, and 1e5+, which is accepted.
TEST(CompilerSupport, NumberTexts) {
  struct Case {
    const char* text;
    bool number;
    bool digits;
  };
  const Case cases[] = {
      {"12", true, true},   {".5", true, true},    {"5.", true, true},   {"1.5E-3", true, true},
      {"2D5", true, true},  {"1e5+", true, true},  {"E5", false, false}, {"1.2.3", false, true},
      {"1E", false, false}, {"1E+", false, false}, {"+1", false, false}, {"12a", false, true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the check fails if the function leaves the
    // flag unwritten.
    bool digits = !c.digits;
    EXPECT_EQ(classifyNumberText(c.text, digits), c.number) << c.text;
    EXPECT_EQ(digits, c.digits) << c.text;
  }
}

// The result is the position in the table plus the base: LAG is entry 1, so base 100 gives 101.
// The whole name has to match, so LO finds neither LOG nor LOGIT, and the closing "@" ends the
// search without being an entry itself.
TEST(CompilerSupport, NameTables) {
  const char* const table[] = {"LOG", "LAG", "LOGIT", "@"};
  EXPECT_EQ(findNameInTable(table, "LAG", 100), 101);
  EXPECT_EQ(findNameInTable(table, "LOGIT", 0), 2);
  EXPECT_EQ(findNameInTable(table, "LO", 0), -1);
  EXPECT_EQ(findNameInTable(table, "@", 0), -1);
}

class ExpressionObject : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    for (const char* name : {"X", "Y"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      // Element i holds 10 * i, so every element of a series differs and a value shows which
      // observation it was read from.
      for (int32_t i = 0; i < 10; ++i) s->elements()[i] = 10.0 * i;
    }
  }
  TestPage page_{"u 10"};
};

TEST_F(ExpressionObject, ParameterStorageGrowsWithNA) {
  RPNequation e;
  e.storeParameterValue(20, 1.5);
  ASSERT_NE(e.parameterVector(), nullptr);
  // A vector made for index 20 holds 20 elements, too few for index 20
  // itself: it grows by min(20, 64) at once.
  EXPECT_EQ(e.parameterVector()->rows(), 40);
  EXPECT_EQ(e.parameterVector()->elements()[20], 1.5);
  EXPECT_TRUE(isNA(e.parameterVector()->elements()[0]));
  // The count is the highest stored index plus one, not the size of the vector, which is already
  // 40.
  EXPECT_EQ(e.parameterCount(), 21);
  e.storeParameterValue(2, NA);
  EXPECT_TRUE(isNA(e.parameterVector()->elements()[2])) << "NA is never written";

  RPNequation f;
  auto* twenty = new coefficient(20);
  twenty->fill(3.0);
  f.setParameterVector(20, twenty);
  f.storeParameterValue(100, 4.0);
  // The new size is the index plus min(index, 64), here 100 + 64 = 164. With index 20 the same
  // rule gave 40 above.
  ASSERT_EQ(f.parameterVector()->rows(), 164);
  EXPECT_EQ(f.parameterVector()->elements()[19], 3.0) << "old elements stay";
  EXPECT_TRUE(isNA(f.parameterVector()->elements()[20]));
  EXPECT_EQ(f.parameterVector()->elements()[100], 4.0);
  EXPECT_EQ(f.parameterCount(), 101);
  // The equation lets go of the vector before the test deletes it; the other order would leave it
  // with a pointer to freed memory.
  f.setParameterVector(0, nullptr);
  delete twenty;
}

TEST_F(ExpressionObject, BindingLagsAndCost) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("y = x(-2) + x(1) + 1"), rpncompile::kHasTarget));
  e.bindData(false);
  // 1 and -1 describe an empty range, with the minimum above the maximum. An expression that has
  // been cleared reports the same pair.
  int32_t minLag = 1;
  int32_t maxLead = -1;
  e.lagRange(minLag, maxLead);
  EXPECT_EQ(minLag, -2);
  EXPECT_EQ(maxLead, 1);
  EXPECT_EQ(e.minLag(), -2);
  // One entry for each series reference, the target Y included, so X appears twice: entry 1 is
  // x(-2) and entry 2 is x(1).
  ASSERT_EQ(e.seriesData().size(), 3u);
  auto* x = dynamic_cast<series*>(page_->findObject(vstring("X"), 0, false));
  auto* y = dynamic_cast<series*>(page_->findObject(vstring("Y"), 0, false));
  // The target pointer has no lag applied and is Y's own storage, so a result written through it
  // lands in the series.
  EXPECT_EQ(e.targetData(), y->elements());
  // Element t of a member's pointer is the value at t + lag.
  EXPECT_EQ(e.seriesData()[1][5], x->elements()[3]);
  EXPECT_EQ(e.seriesData()[2][5], x->elements()[6]);
  EXPECT_EQ(e.code()[0], rpn::op::kSeries);
  // Base weight 2 (no generated code): SERIES 2x2+1 twice, ADD 4, CONST 5, ADD 4.
  EXPECT_EQ(e.evaluationCost(), 5 + 5 + 4 + 5 + 4);

  // Once bound, an expression without lags reports the range 0 to 0, not the empty range. It has
  // no target, so its value can only come back from evaluateAt: at observation 2 both series hold
  // 20, which gives 400.
  RPNequation lagFree;
  ASSERT_TRUE(compileExpression(lagFree, vstring("x * y"), 0));
  lagFree.bindData(false);
  EXPECT_EQ(lagFree.minLag(), 0);
  EXPECT_EQ(lagFree.maxLead(), 0);
  EXPECT_EQ(lagFree.targetData(), nullptr);
  // Without generated code the interpreter evaluates: x and y hold 10 i.
  EXPECT_EQ(lagFree.evaluateAt(2), 400.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// A copy shares the code words and the series list with its parent instead of duplicating them, so
// the parent has to outlive it. The copy still has its own bindData call before its lag range is
// read.
TEST_F(ExpressionObject, LinkedCopyRunsTheParentsCode) {
  RPNequation parent;
  ASSERT_TRUE(compileExpression(parent, vstring("y = x(-1) * 2"), rpncompile::kHasTarget));
  parent.bindData(false);
  {
    // The inner block destroys the copy while the parent lives on, so the checks after it see
    // whether the shared code and list survived.
    RPNequation copy(parent);
    copy.bindData(false);
    EXPECT_EQ(copy.code(), parent.code());
    EXPECT_EQ(copy.codeWords().data(), parent.codeWords().data());
    EXPECT_EQ(&copy.seriesList(), &parent.seriesList());
    EXPECT_EQ(copy.targetKind(), rpn::op::kSeries);
    EXPECT_EQ(copy.minLag(), -1);
  }
  // The copy freed nothing of its parent's.
  EXPECT_EQ(dumpCode(parent), "SERIES X(-1), CONST 2, MUL -> SERIES Y");
  // The target counts as a member: X(-1) and Y.
  EXPECT_EQ(parent.seriesList().count(), 2);
}

// The constructor stores the text and leaves the compile to a separate call. The single rnd gives
// one draw and sets the random flag, so that clear has something to reset.
TEST_F(ExpressionObject, ClearResetsEverything) {
  RPNequation e(vstring("x + rnd"));
  EXPECT_EQ(e.text().view(), "x + rnd");
  ASSERT_TRUE(compileExpression(e, e.text(), 0));
  EXPECT_EQ(e.drawCount(), 1);
  EXPECT_NE(e.flags() & RPNequation::kRandomDraws, 0);
  e.clear();
  EXPECT_EQ(e.drawCount(), 0);
  EXPECT_EQ(e.flags(), 0);
  EXPECT_EQ(e.seriesList().count(), 0);
  // Back to the empty range 1 to -1, which differs from the 0 to 0 of a bound expression without
  // lags.
  EXPECT_EQ(e.minLag(), 1);
  EXPECT_EQ(e.maxLead(), -1);
  EXPECT_EQ(e.randomMode(), -1);
  EXPECT_TRUE(e.text().isEmpty());
  EXPECT_EQ(e.typeCode(), 49);
}

}  // namespace
}  // namespace tamrix
