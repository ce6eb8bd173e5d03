/*
 * Parses statements of the language, evaluates the resulting trees and compares the values, error
 * codes and page objects that come out. Text usually goes through run(), which hands back an
 * EvalOutcome; tests that need the node or the value object itself parse by hand and call
 * evaluate(). Errors travel in a record kept per thread, not in return values, so it is read right
 * after an evaluation and cleared before the next one. Statements inside one test share a page and
 * the program symbols, so their order matters: a name must be declared before a later line uses
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "lang/eval/evaluation_request.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/node_assembly.h"
#include "lang/eval/node_value.h"
#include "lang/parser/parse_node.h"
#include "lang/program/program_run_context.h"
#include "lang/tests/statement_parsing.h"
#include "objects/change_stamp.h"
#include "objects/sample_range.h"
#include "output/table/cells.h"
#include "output/table/table.h"
#include "platform/testing/test_objects.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/date_pair.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// A failed statement leaves number at NA, but NA is also a legal result (1/NA gives it with error
// 0), so a test that must tell the two apart has to look at error. A parse failure fills in only
// the code and leaves text empty.
struct EvalOutcome {
  int32_t error = 0;
  double number = NA;  // NA when the value is no number
  std::string text;    // a text value, or the error's subject
};

// The test framework builds a new fixture for each test, so page_ starts afresh while the thread
// error and the program run context live on between tests. That is why only those two are reset by
// hand.
class EvaluatorTest : public ::testing::Test, protected testing::StatementParsing {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override {
    threadErrorClear();
    currentProgramRunContext().takeParseResult();
    currentProgramRunContext().globalSymbols().clear();
  }

  // Runs a statement; for a display line "= e" the value of e is reported.
  EvalOutcome run(const std::string& statement) {
    EvalOutcome out;
    std::unique_ptr<ParseNode> tree = parse(statement);
    // No tree means the parser refused the statement. Its code is taken before the clear, which
    // would otherwise wipe it.
    if (tree == nullptr) {
      out.error = currentThreadErrorCode();
      threadErrorClear();
      return out;
    }
    ParseNode* node = tree.get();
    // Stepping down to the only child evaluates the expression without the display step, so the
    // value comes back to the caller and is not shown. Tests of the display itself evaluate the
    // whole tree.
    if (node->nodeKind == evalcode::kDisplay && node->childCount() == 1) node = node->child(0);
    NodeValue v = node->evaluate();
    out.error = currentThreadErrorCode();
    if (out.error != 0) {
      // The subject is copied into a string of its own before the record it views is cleared.
      out.text = std::string(threadErrorRecord().subject.view());
      threadErrorClear();
      return out;
    }
    // A matrix or text result has another kind, and asNumber() is not tried on it; number is then
    // NA although error is 0.
    out.number = v.kind() == 35 ? v.asNumber() : NA;
    if (v.isText()) out.text = v.asText();
    return out;
  }

  // Fills column by column, since elementAddress takes the column first and the row second, both
  // from zero. With 2 rows and the values 1, 2, 3, 4 the third value has k = 2 and lands in column
  // 2 / 2 = 1, row 2 % 2 = 0. In statements the order is the other way round and counts from one:
  // that element is m(1,2). There must be no more values than rows times columns. The page keeps
  // the matrix, so callers must not delete the pointer.
  Matrix* addMatrix(const char* name, int32_t rows, int32_t columns, std::initializer_list<double> values) {
    Matrix* m = Matrix::constructNamed(vstring(name), columns, rows, true, true, true);
    int32_t k = 0;
    for (double x : values) {
      *m->elementAddress(k / rows, k % rows) = x;
      ++k;
    }
    return m;
  }

  // NA comes back for a missing name, for an object of another type and for a scalar that holds
  // NA. The name is given in capitals, the form in which the page shows names.
  double scalarValue(const char* name) {
    auto* s = dynamic_cast<Scalar*>(page_->findObjectOfType(vstring(name), 0, false));
    return s != nullptr ? s->value() : NA;
  }

  testing::TestPage page_;
};

TEST_F(EvaluatorTest, StatementsRunInOrderOnASmallPage) {
  // The rows form one session: "= s" needs the scalar declared just before it, and m(1,2) is
  // assigned before it is read. m(2,2) is never assigned and reads 0, so a newly declared matrix
  // starts out filled with zeros.
  struct Row {
    const char* statement;
    int32_t error;
    double number;
  } rows[] =
      {
          {"scalar s = 3", 0, NA},    {"= s", 0, 3},
          {"matrix(2,2) m", 0, NA},   {"m(1,2) = 5", 0, NA},
          {"= m(1,2)", 0, 5},         {"= m(2,2)", 0, 0},
          {"= m(3,1)", 132, NA},  // the matrix's own index check     {"= 1/0", 66, NA},
          {"= NA/0", 66, NA},     // only the divisor is tested
          {"= 10^400", 60, NA},       {"= 2 - m", 171, NA},
          {"= 2*3+4", 0, 10},         {"= @iif(1, 7, 8)", 0, 7},
          {"= @iif(NA, 7, 8)", 0, 8}, {"= @abs(0-4)", 0, 4},
      };
  for (const Row& r : rows) {
    const EvalOutcome o = run(r.statement);
    EXPECT_EQ(o.error, r.error) << r.statement;
    // NA is itself a NaN and so equals nothing, not even NA; an expected NA has to be tested with
    // isNA instead of a comparison.
    if (std::isnan(r.number)) {
      EXPECT_TRUE(isNA(o.number)) << r.statement;
    } else {
      EXPECT_DOUBLE_EQ(o.number, r.number) << r.statement;
    }
  }
  EXPECT_EQ(scalarValue("S"), 3.0);
  // An NA divisor is not zero, so the division raises no error and passes NA on. The value and the
  // code are checked in two separate runs.
  EXPECT_TRUE(isNA(run("= 1/NA").number));
  EXPECT_EQ(run("= 1/NA").error, 0);
}

TEST_F(EvaluatorTest, SubtractingAMatrixFromANumberNamesBothKinds) {
  addMatrix("M", 2, 2, {1, 2, 3, 4});
  std::unique_ptr<ParseNode> tree = parse("= 2 - m");
  // The child is evaluated directly because the test reads the error record itself, which run()
  // would have cleared.
  NodeValue v = tree->child(0)->evaluate();
  EXPECT_EQ(currentThreadErrorCode(), 171);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "MATRIX M");
  // The record keeps its error until cleared, so leaving it would let the refusal above spill into
  // the subtraction below.
  threadErrorClear();
  // m - 2 subtracts from every element.
  std::unique_ptr<ParseNode> minus = parse("= m - 2");
  NodeValue r = minus->child(0)->evaluate();
  auto* result = dynamic_cast<BaseMatrix*>(r.obj);
  ASSERT_NE(result, nullptr);
  // A computed matrix belongs to the NodeValue and goes with it, so result may be used only while
  // r lives.
  EXPECT_TRUE(r.owned);
  // Element (1,1) held 4, giving 4 - 2 = 2; element (0,0) held 1, giving 1 - 2 = -1.
  EXPECT_EQ(*result->elementAddress(1, 1), 2.0);
  EXPECT_EQ(*result->elementAddress(0, 0), -1.0);
}

TEST_F(EvaluatorTest, StringArithmeticAndConcatenation) {
  EXPECT_EQ(run("= \"a\" + \"b\"").text, "ab");
  // Two texts are joined even when both look like numbers, so this is "12" and not 3.
  EXPECT_EQ(run("= \"1\" + \"2\"").text, "12");
  // Minus has no meaning for two texts. With a number on either side, as in the next two lines,
  // the text is read as a number and 3 - 1 gives 2.
  EXPECT_EQ(run("= \"3\" - \"1\"").error, 171);
  EXPECT_EQ(run("= \"3\" - 1").number, 2.0);
  EXPECT_EQ(run("= 3 - \"1\"").number, 2.0);
  EXPECT_EQ(run("string t = \"a\" + \"b\"").error, 0);
  auto* t = dynamic_cast<StringObj*>(page_->findObjectOfType(vstring("T"), 0, false));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::string(t->text().view()), "ab");
}

TEST_F(EvaluatorTest, ComparisonsFollowTheNATables) {
  // For "or" a nonzero operand decides the result, so "NA or 2" is 1 while "0 or NA" stays NA. A
  // literal NA or "" beside "=" or "<>" turns the comparison into an emptiness test, which is why
  // "3 = NA" is 0. An empty variable does not do this: "e = sb" is NA where "\"\" = \"b\"" is 0.
  // Text order is not that of the character codes, since "a" (97) sorts before "B" (66).
  struct Row {
    const char* expression;
    double value;
  } rows[] = {
      {"NA = NA", NA},
      {"@eqna(NA, NA)", 1},
      {"1 or NA", 1},
      {"0 or NA", NA},
      {"NA or 0", NA},
      {"NA or 2", 1},
      {"0 and NA", NA},
      {"1 and 2", 1},
      {"not 0", 1},
      {"not NA", NA},
      {"2 >= 2", 1},
      {"2 < 1", 0},
      {"@neqna(1, NA)", 1},
      {"@eqna(1, 1)", 1},
      {"3 = NA", 0},
      {"NA <> 3", 1},
      // Strings: the empty text plays NA.
      {"\"a\" < \"b\"", 1},
      {"\"\" < \"b\"", 0},
      {"\"\" = \"b\"", 0},  // the empty literal: the emptiness test of "b"
      {"\"\" = \"\"", 1},    // the emptiness test of the other empty literal
      {"\"\" <> \"\"", 0},
      {"(\"\" = \"\")", 1},
      {"e = \"\"", 1},
      {"\"\" = e", 1},
      {"NA = \"\"", 1},
      {"e = sb", NA},
      {"e < sb", 0},
      {"\"a\" = \"a\"", 1},
      {"\"a\" or \"\"", 1},
      {"\"a\" and \"\"", 0},
      {"\"b\" > \"a\"", 1},
      {"\"a\" < \"B\"", 1},
  };
  // The rows name e and sb, so both must exist before the loop. e is declared without a value and
  // stays empty.
  run("string e");
  run("string sb = \"b\"");
  for (const Row& r : rows) {
    const EvalOutcome o = run(std::string("= ") + r.expression);
    // An NA expected below must be a proper result; without this check a failed row would pass as
    // NA too.
    EXPECT_EQ(o.error, 0) << r.expression;
    if (std::isnan(r.value)) {
      EXPECT_TRUE(isNA(o.number)) << r.expression;
    } else {
      EXPECT_EQ(o.number, r.value) << r.expression;
    }
  }
}

TEST_F(EvaluatorTest, EqualityWithNAIsRewrittenOnTheNode) {
  addMatrix("M", 1, 1, {4});
  std::unique_ptr<ParseNode> tree = parse("= m(1) = NA");
  ParseNode* test = tree->child(0);
  NodeValue v = test->evaluate();
  // Evaluation changes the tree: the comparison node becomes a one-operand test and its NA operand
  // is dropped. Evaluating the same tree again therefore runs the new form.
  EXPECT_EQ(test->nodeKind, evalcode::kIsNA);
  EXPECT_EQ(test->childCount(), 1);
  // m(1) is 4, which is not NA, so the test gives 0.
  EXPECT_EQ(v.asNumber(), 0.0);
  std::unique_ptr<ParseNode> text = parse("= \"\" <> \"x\"");
  NodeValue w = text->child(0)->evaluate();
  // The empty literal may stand on the left as well; the operand that stays is "x", and since it
  // is not empty the result is 1.
  EXPECT_EQ(text->child(0)->nodeKind, evalcode::kNotNA);
  EXPECT_EQ(w.asNumber(), 1.0);
}

TEST_F(EvaluatorTest, MatrixComparisonsTestEveryElement) {
  addMatrix("A", 2, 1, {1, 2});
  addMatrix("B", 2, 1, {1, 2});
  addMatrix("R", 1, 2, {1, 2});
  // A failed run would report NA, which equals no number, so these lines also show that no error
  // was raised.
  EXPECT_EQ(run("= a = b").number, 1.0);
  EXPECT_EQ(run("= a <> b").number, 0.0);
  EXPECT_EQ(run("= a = r").number, 0.0);  // shapes differ
  EXPECT_EQ(run("= a > 0").number, 1.0);
  // The elements are 1 and 2, and 1 > 1 fails, so one element is enough to make the whole
  // comparison 0.
  EXPECT_EQ(run("= a > 1").number, 0.0);
  EXPECT_EQ(run("= a and b").error, 130);
}

TEST_F(EvaluatorTest, ALongLeftNestedSumKeepsEveryOperand) {
  // The right operand of each "+" is held while the whole left side is
  // evaluated; a number must not be overwritten by the numbers made meanwhile.
  for (int n : {64, 65, 70}) {
    // "+" groups to the left: 1+2+...+n is ((1+2)+3)+...+n.
    std::string text = "= 1";
    for (int k = 2; k <= n; ++k) text += "+" + std::to_string(k);
    const EvalOutcome o = run(text);
    EXPECT_EQ(o.error, 0) << n;
    // For n = 70 the sum is 70 * 71 / 2 = 2485; one overwritten operand would shift it.
    EXPECT_EQ(o.number, n * (n + 1) / 2.0) << n;
  }
  // The ring that older callers use hands the same slot back after 64 numbers.
  Scalar* first = pushScalarRing(1);
  // With the first push this makes 64, so the next one wraps round to the slot of first. That
  // holds wherever the ring stood at the start, and the value 1 stored there is gone by then.
  for (int k = 0; k < 63; ++k) pushScalarRing(k);
  EXPECT_EQ(pushScalarRing(2), first);
  EXPECT_TRUE(isScalarRingSlot(first));
}

TEST_F(EvaluatorTest, AFreedNumberIsReusedOnlyWhenNothingElseHoldsIt) {
  // A plain temporary comes back as a fresh number, stamped anew.
  Scalar* plain = nullptr;
  // The stamp is copied out because the same object is stamped again when it is reused.
  ChangeStamp before{};
  {
    NodeValue v = NodeValue::number(1);
    plain = static_cast<Scalar*>(v.obj);
    before = plain->stamp();
  }
  {
    NodeValue again = NodeValue::number(2);
    // This must stop the test on failure: the lines below read through plain, which is valid only
    // while again holds that same object.
    ASSERT_EQ(again.obj, plain);
    EXPECT_EQ(again.asNumber(), 2.0);
    EXPECT_TRUE(plain->isBareTemporary());
    EXPECT_GT(plain->stamp().sequence, before.sequence);
  }
  // One with labels goes with them (not kept with its labels cleared), and
  // one handed out stays the taker's: a later number is never it.
  NodeValue labelled = NodeValue::number(4);
  auto* labelledScalar = static_cast<Scalar*>(labelled.obj);
  labelledScalar->setDescriptionLabel(vstring("kept"));
  labelled.reset();
  NodeValue given = NodeValue::number(5);
  // release() passes ownership on, so given no longer frees the scalar and the unique_ptr has to.
  std::unique_ptr<Scalar> taken(static_cast<Scalar*>(given.release()));
  std::vector<NodeValue> later;
  // The numbers are all kept alive in the vector, so a freed scalar can't be handed out twice and
  // forty different objects are compared with the taken one.
  for (int k = 0; k < 40; ++k) later.push_back(NodeValue::number(k));
  for (const NodeValue& v : later) {
    EXPECT_NE(v.obj, taken.get());
  }
  // A different address alone would not show that nobody wrote to the object, so its value is
  // checked as well.
  EXPECT_EQ(taken->value(), 5.0);
}

TEST_F(EvaluatorTest, AnOwnedValueGoesOnlyWhenNothingElseHoldsIt) {
  // A result that became a named object of the page stays the page's: the
  // page finds it alive afterwards (a freed one would fail under the
  // address sanitizer).
  Matrix* named = addMatrix("KEPT", 1, 1, {3});
  { NodeValue v(named, true); }
  auto* found = dynamic_cast<Matrix*>(page_->findObjectOfType(vstring("KEPT"), 0, false));
  // The temporary was marked as owned, yet its end must not delete an object the page holds.
  ASSERT_EQ(found, named);
  EXPECT_EQ(*found->elementAddress(0, 0), 3.0);
  // An untitled object its holders share stays while one of them holds it
  // and goes with the last (the leak check sees one that stayed).
  Matrix* shared = std::make_unique<Matrix>(1, 1, true).release();
  shared->setKeepFlag();
  // Two holds stand for two sharers. The first NodeValue gives up one and leaves a count of 1; the
  // second gives up the last and frees the matrix, so shared must not be touched after it.
  shared->hold();
  shared->hold();
  { NodeValue first(shared, true); }
  EXPECT_EQ(shared->holdCount(), 1);
  { NodeValue last(shared, true); }
}

TEST_F(EvaluatorTest, WholeAssignmentsByTargetAndValueKind) {
  run("scalar s = 1");
  addMatrix("ONE", 1, 1, {7});
  addMatrix("TWO", 2, 1, {1, 2});
  addMatrix("ROW", 1, 3, {1, 2, 3});
  // A matrix of one element can stand for a number, so the scalar becomes 7. Two or more elements
  // are refused with 174 whatever their direction, and the scalar keeps its 7.
  EXPECT_EQ(run("s = one").error, 0);
  EXPECT_EQ(scalarValue("S"), 7.0);
  EXPECT_EQ(run("s = two").error, 174);
  EXPECT_EQ(run("s = row").error, 174);  // a row vector of several elements is refused too
  EXPECT_EQ(scalarValue("S"), 7.0);
  // A matrix target takes the value's shape; a scalar fills it.
  run("matrix(2,2) m");
  EXPECT_EQ(run("m = row").error, 0);
  // Looked up after the assignment that changes the shape from 2 by 2 to 1 by 3.
  auto* m = dynamic_cast<Matrix*>(page_->findObjectOfType(vstring("M"), 0, false));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->rowCount(), 1);
  EXPECT_EQ(m->columnCount(), 3);
  EXPECT_EQ(run("m = 4").error, 0);
  // Column index 2 exists only in the 1 by 3 shape, so this also shows that filling with a scalar
  // keeps the shape.
  EXPECT_EQ(*m->elementAddress(2, 0), 4.0);
  // A series target refuses a matrix and keeps its values.
  page_.add("Y", 44);
  EXPECT_EQ(run("y = m").error, 128);
}

TEST_F(EvaluatorTest, AFailedMatrixAssignmentLeavesTheTargetAsItWas) {
  run("sym(2) q");
  addMatrix("R", 2, 3, {1, 2, 3, 4, 5, 6});
  // The pointer is taken before the failing assignment and read after it, so the target must
  // remain the same object with its size untouched.
  auto* q = dynamic_cast<BaseMatrix*>(page_->findObjectOfType(vstring("Q"), 0, false));
  ASSERT_NE(q, nullptr);
  const EvalOutcome o = run("q = r");  // not square: a symmetric target refuses it
  // Only the fact of a refusal matters here, so the code itself is left open.
  EXPECT_NE(o.error, 0);
  EXPECT_EQ(q->rowCount(), 2);
  EXPECT_EQ(q->columnCount(), 2);
}

TEST_F(EvaluatorTest, SizingDeclarationsGiveTheShapes) {
  // A single size sets the one free dimension: vector(5) has 5 rows and 1 column, rowvector(5) the
  // reverse, and sym(3) uses it for both.
  struct Row {
    const char* statement;
    const char* name;
    int32_t rows, columns;
  } rows[] = {
      {"vector(5) v", "V", 5, 1},
      {"rowvector(5) w", "W", 1, 5},
      {"sym(3) s3", "S3", 3, 3},
      {"matrix(2,4) m", "M", 2, 4},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(run(r.statement).error, 0) << r.statement;
    // The lookup goes through the common base because the declarations create different matrix
    // classes.
    auto* m = dynamic_cast<BaseMatrix*>(page_->findObjectOfType(vstring(r.name), 0, false));
    ASSERT_NE(m, nullptr) << r.statement;
    EXPECT_EQ(m->rowCount(), r.rows) << r.statement;
    EXPECT_EQ(m->columnCount(), r.columns) << r.statement;
  }
}

TEST_F(EvaluatorTest, NamesAndTheirErrors) {
  page_.add("X", 44);
  EXPECT_EQ(run("matrix x = 1").error, 72);
  // The function takes exactly three arguments: a fourth is 216, a missing one 215.
  EXPECT_EQ(run("= @iif(1, 2, 3, 4)").error, 216);
  EXPECT_EQ(run("= @iif(1, 2)").error, 215);
  addMatrix("M", 2, 2, {1, 2, 3, 4});
  EXPECT_EQ(run("= m(NA)").error, 2102);
  // A family without a handler names the node type.
  std::unique_ptr<ParseNode> node = std::make_unique<ParseNode>(1553);
  NodeValue v = node->evaluate();
  EXPECT_EQ(currentThreadErrorCode(), 150);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "node type(1553)");
  threadErrorClear();
  // A handler of the one code serves it before its family; codes outside
  // the table install nothing.
  const EvaluatorFamily previous =
      installEvaluatorFunction(1553, [](ParseNode&) { return NodeValue::number(7); });
  // Installing returns the handler it replaces. The earlier one is kept and put back right after
  // this call, since the table outlives the test and would go on answering 7.
  EXPECT_EQ(node->evaluate().asNumber(), 7);
  EXPECT_EQ(installEvaluatorFunction(1553, previous) != nullptr, true);
  EXPECT_EQ(installEvaluatorFunction(-1, previous), nullptr);
  EXPECT_EQ(installEvaluatorFunction(4096, previous), nullptr);
  // Text of a matrix value is refused naming it, or an unnamed result.
  NodeValue named(page_->findObjectOfType(vstring("M"), 0, false), false);
  named.asText();
  EXPECT_EQ(currentThreadErrorCode(), 283);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "M");
  threadErrorClear();
}

TEST_F(EvaluatorTest, DisplayLinesShowScalarsAndStrings) {
  auto backend = std::make_unique<ui::ScriptedUiBackend>();
  // The backend is moved into the port two lines later, so this plain pointer is the only way left
  // to read what was shown.
  ui::ScriptedUiBackend* seen = backend.get();
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::move(backend));
  run("scalar s = 2.5");
  // The whole display node is evaluated here, unlike in run(), because showing the value is the
  // work of that node.
  const auto show = [&](const std::string& line) {
    std::unique_ptr<ParseNode> tree = parse(line);
    tree->evaluate();
    const int32_t error = currentThreadErrorCode();
    threadErrorClear();
    return error;
  };
  EXPECT_EQ(show("= s"), 0);
  EXPECT_EQ(show("= \"ab\""), 0);
  EXPECT_EQ(show("= \"\""), 0);
  EXPECT_EQ(show("= 1/0"), 66);
  // The first two texts come from the declaration of s, which runs after the backend is installed.
  // A named scalar is shown with its name, while a text value has none.
  const std::vector<std::string> expected = {"S successfully created", "S successfully computed",
                                             "Scalar S = 2.5", "String = ab", "Empty string"};
  EXPECT_EQ(seen->statusTexts(), expected) << "nothing is shown for a failed line";
  // Putting the earlier backend back gives up the scripted one, so seen must not be used from here
  // on.
  ui::installUiBackend(std::move(previous));
  // Without a window system the display line goes to standard error.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(show("= s * 2"), 0);
  // 2.5 * 2 is shown as 5, without a name since the value is no page object.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Scalar = 5\n");
}

TEST_F(EvaluatorTest, AnAutomationRequestReceivesTheDisplayedValue) {
  auto backend = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend* seen = backend.get();
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::move(backend));
  run("scalar s = 2.5");
  const auto request = [&](const std::string& line, EvaluationRequest& r) {
    // The request is active only while this scope lives, so both parsing and evaluation must
    // happen inside it. The caller reads the result afterwards from its own r.
    EvaluationRequestScope scope(r);
    std::unique_ptr<ParseNode> tree = parse(line);
    tree->evaluate();
    const int32_t error = currentThreadErrorCode();
    threadErrorClear();
    return error;
  };
  {
    EvaluationRequest r;
    EXPECT_EQ(request("= s * 2", r), 0);
    EXPECT_EQ(r.result().type, platform::kVtR8);
    EXPECT_EQ(r.result().r8, 5.0);
  }
  {
    EvaluationRequest r;
    EXPECT_EQ(request("= \"ab\" + \"c\"", r), 0);
    // The text member may be read only when the type says it is set, so a mismatch ends the test
    // here.
    ASSERT_EQ(r.result().type, platform::kVtBstr);
    EXPECT_EQ(platform::bstrToText(r.result().bstr), "abc");
  }
  // NA, an empty text and a failed line leave the result empty.
  struct Empty {
    const char* line;
    int32_t error;
  };
  for (const Empty& e : {Empty{"= na", 0}, Empty{"= \"\"", 0}, Empty{"= 1/0", 66}}) {
    EvaluationRequest r;
    EXPECT_EQ(request(e.line, r), e.error) << e.line;
    EXPECT_EQ(r.result().type, platform::kVtEmpty) << e.line;
  }
  // The count is taken after the earlier lines, so the comparison below sees only what the request
  // for the value itself would add.
  const size_t shown = seen->statusTexts().size();
  {
    // A request for the value itself takes it and nothing is shown.
    EvaluationRequest r(true);
    EXPECT_EQ(request("= s", r), 0);
    EXPECT_EQ(r.value().kind(), 35);
    EXPECT_EQ(r.value().asNumber(), 2.5);
    // The value is handed over through value(), and the converted result is not filled in as well.
    EXPECT_EQ(r.result().type, platform::kVtEmpty);
  }
  EXPECT_EQ(seen->statusTexts().size(), shown);
  // The scopes have ended by now, and no pointer to a finished request may remain.
  EXPECT_EQ(activeEvaluationRequest(), nullptr);
  ui::installUiBackend(std::move(previous));
}

TEST_F(EvaluatorTest, ProgramVariablesAndArgumentHelpers) {
  ProgramSymbol* i = currentProgramRunContext().findOrCreateSymbol("!I", 0);
  ProgramSymbol* t = currentProgramRunContext().findOrCreateSymbol("%T", 0);
  ASSERT_NE(i, nullptr);
  ASSERT_NE(t, nullptr);
  // The symbol exists but has no value yet, which is an error and not NA. The assignment on the
  // next line cures it.
  EXPECT_EQ(run("= !i").error, 6) << "a control variable never assigned";
  EXPECT_EQ(run("!i = 4").error, 0);
  EXPECT_EQ(run("= !i * 2").number, 8.0);
  EXPECT_EQ(run("%t = \"x\" + \"y\"").error, 0);
  EXPECT_EQ(run("= %t + \"z\"").text, "xyz");
  // A text variable takes no index, whether it is read or assigned.
  EXPECT_EQ(run("= %t(1)").error, 137);
  EXPECT_EQ(run("%t(1) = \"q\"").error, 137);
  // Integer arguments: NA and values outside 32 bits are error 2028.
  EXPECT_EQ(run("matrix(NA) z").error, 2028);
  // 1e10 is above 2147483647, the largest 32-bit integer. The error names the value in plain
  // digits, not in the form it was typed.
  const EvalOutcome big = run("matrix(1e10) z");
  EXPECT_EQ(big.error, 2028);
  EXPECT_EQ(big.text, "10000000000");
}

TEST_F(EvaluatorTest, StringVectors) {
  EXPECT_EQ(run("svector(2) v").error, 0);
  EXPECT_EQ(run("v(1) = \"a\"").error, 0);
  EXPECT_EQ(run("v(2) = \"b\"").error, 0);
  EXPECT_EQ(run("= v(2)").text, "b");
  // A string vector does not grow when an element past its end is assigned; a table does.
  EXPECT_EQ(run("v(3) = \"c\"").error, 132);
  std::unique_ptr<ParseNode> tree = parse("= \"<\" + v + v");
  NodeValue joined = tree->child(0)->evaluate();
  auto* w = dynamic_cast<vecAlpha*>(joined.obj);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(joined.owned);
  // "<" + v comes first and prefixes both elements, giving "<a" and "<b". Adding v then joins
  // element by element, so the first becomes "<aa". elementText counts from zero.
  EXPECT_EQ(std::string(w->elementText(0).view()), "<aa");
  EXPECT_EQ(std::string(w->elementText(1).view()), "<bb");
  EXPECT_EQ(run("= v - \"a\"").error, 171);
}

TEST_F(EvaluatorTest, ConversionsBetweenFullAndSymmetricMatrices) {
  addMatrix("F", 2, 2, {1, 2, 2, 5});
  // G has 2 below the diagonal and 3 above it, so it can't be stored as a symmetric matrix; F has
  // 2 in both places.
  addMatrix("G", 2, 2, {1, 2, 3, 5});
  std::unique_ptr<ParseNode> implode = parse("= @implode(f)");
  NodeValue s = implode->child(0)->evaluate();
  auto* sym = dynamic_cast<TriangularMatrix*>(s.obj);
  ASSERT_NE(sym, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(*sym->elementAddress(0, 1), 2.0);
  EXPECT_EQ(*sym->elementAddress(1, 1), 5.0);
  EXPECT_EQ(run("= @implode(g)").error, 124) << "an asymmetric source";
  // F is a full matrix already, and expanding needs a symmetric one.
  EXPECT_EQ(run("= @explode(f)").error, 601);
  EXPECT_EQ(run("= @convert(f)").error, 163);
}

TEST_F(EvaluatorTest, TableCellsAndTableProcedures) {
  EXPECT_EQ(run("table(3,2) t").error, 0);
  auto* t = dynamic_cast<Table*>(page_->findObjectOfType(vstring("T"), 0, false));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rows(), 3);
  EXPECT_EQ(t->columns(), 2);
  EXPECT_EQ(run("t(1,2) = \"head\"").error, 0);
  EXPECT_EQ(run("= t(1,2)").text, "head");
  EXPECT_EQ(run("t(2,1) = 4").error, 0);
  // Only the first five characters are compared, so the test does not depend on how many decimals
  // the cell shows.
  EXPECT_EQ(run("= t(2,1)").text.substr(0, 5), "4.000");
  EXPECT_EQ(run("t(4,1) = 1").error, 0);
  EXPECT_EQ(t->rows(), 4) << "a cell past the end grows the table";
  addMatrix("M", 1, 1, {1});
  EXPECT_EQ(run("t(1,1) = m").error, 211);
  // SETCELL reads a justification by its first letter.
  EXPECT_EQ(run("setcell(t, 3, 1, \"x\", \"right\")").error, 0);
  // cellAt takes the column first and counts from zero, so row 3, column 1 of the statement is
  // cellAt(0, 2).
  EXPECT_EQ(t->cellAt(0, 2)->justification(), 2);
  EXPECT_EQ(run("setcell(t, 3, 1, \"x\", \"x\")").error, 109);
  EXPECT_EQ(run("setcell(m, 1, 1, 2)").error, 209);
  EXPECT_EQ(run("setcolwidth(t, 1, -1)").error, 290);
  EXPECT_EQ(run("setcolwidth(t, 2, 12)").error, 0);
  // The stored width is ten times the given one, 12 * 10 = 120, and column 2 has index 1.
  EXPECT_EQ(t->columnWidth(1), 120);
  EXPECT_EQ(run("setline(t, 0)").error, 290);
}

TEST_F(EvaluatorTest, TabplaceCopiesABlockByNumbersOrByCellAddresses) {
  ASSERT_EQ(run("table(2,2) s").error, 0);
  ASSERT_EQ(run("s(1,1) = \"a\"").error, 0);
  ASSERT_EQ(run("s(2,2) = \"d\"").error, 0);
  ASSERT_EQ(run("table(1,1) u").error, 0);
  auto* u = dynamic_cast<Table*>(page_->findObjectOfType(vstring("U"), 0, false));
  ASSERT_NE(u, nullptr);
  // Numeric form: destination row 2, column 3; the source block A1:B2.
  EXPECT_EQ(run("tabplace(u, s, 2, 3, 1, 1, 2, 2)").error, 0);
  // A block of two rows placed at row 2 ends at row 2 + 2 - 1 = 3, and two columns placed at
  // column 3 end at column 4. The top left "a" arrives at (2,3) and the bottom right "d" at (3,4).
  EXPECT_EQ(u->rows(), 3) << "the destination grows to take the block";
  EXPECT_EQ(u->columns(), 4);
  EXPECT_EQ(run("= u(2,3)").text, "a");
  EXPECT_EQ(run("= u(3,4)").text, "d");
  // Text form: a third argument that is no number is a cell reference.
  EXPECT_EQ(run("tabplace(u, s, \"A1\", \"B2\", \"B2\")").error, 0);
  EXPECT_EQ(run("= u(1,1)").text, "d");
  // Within one table the block is read before it is overwritten.
  EXPECT_EQ(run("tabplace(s, s, 2, 2, 1, 1, 2, 2)").error, 0);
  // The block overlaps its own destination at (2,2). Copying cell by cell would put "a" there
  // first and then carry that "a" to (3,3) in place of "d".
  EXPECT_EQ(run("= s(2,2)").text, "a");
  EXPECT_EQ(run("= s(3,3)").text, "d");

  addMatrix("M", 1, 1, {1});
  struct Case {
    const char* statement;
    int32_t error;
  };
  // The refusals are, in turn, a source and a destination that are no tables, a destination row of
  // 0, a block whose end lies before its start, a cell address with row 0, and one argument too
  // many.
  for (const Case& c : {Case{"tabplace(u, m, 1, 1)", 601}, Case{"tabplace(m, s, 1, 1)", 601},
                        Case{"tabplace(u, s, 0, 1)", 2007}, Case{"tabplace(u, s, 1, 1, 2, 2, 1, 1)", 2008},
                        Case{"tabplace(u, s, \"A0\", \"A1\", \"B2\")", 1511},
                        Case{"tabplace(u, s, 1, 1, 1, 1, 1, 1, 1)", 216}}) {
    EXPECT_EQ(run(c.statement).error, c.error) << c.statement;
  }
}

TEST_F(EvaluatorTest, ListsCopiesAndIndexedMemberNames) {
  // a, b, c arrives as the chain list(list(a, b), c).
  auto item = [](double x) {
    auto n = std::make_unique<ParseNode>(257);
    n->number = x;
    return n;
  };
  auto inner = std::make_unique<ParseNode>(kListNode);
  inner->addChild(item(1));
  inner->addChild(item(2));
  auto outer = std::make_unique<ParseNode>(kListNode);
  outer->addChild(std::move(inner));
  outer->addChild(item(3));
  ParseNode call(700);
  // The list is moved in and its items become direct children of the call in written order, so
  // nested pairs leave no trace.
  absorbList(call, std::move(outer));
  ASSERT_EQ(call.childCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(call.child(i)->number, i + 1.0);

  Matrix* m = addMatrix("M", 2, 1, {1, 2});
  // The copy takes the declared form and not the source's direction: a 2 by 1 matrix becomes a row
  // vector with the same two elements.
  NodeValue row = copyByDeclaredType(*m, 1413);
  auto* v = dynamic_cast<Vector*>(row.obj);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(row.owned);
  EXPECT_FALSE(v->isColumn());
  EXPECT_EQ(v->elementCount(), 2);
  NodeValue refused = copyByDeclaredType(*m, 1414);
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(currentThreadErrorCode(), 601);
  threadErrorClear();

  // The index is evaluated and written back as a number, so differently written indexes lead to
  // one name. A name without parentheses stays as it is, and an index that is too large gives an
  // empty name with error 65.
  EXPECT_EQ(normalizeIndexedMemberName("@COEFS(1+2)"), "@COEFS(3)");
  EXPECT_EQ(normalizeIndexedMemberName("X"), "X");
  EXPECT_EQ(normalizeIndexedMemberName("X(1e12)"), "");
  EXPECT_EQ(currentThreadErrorCode(), 65);
}

TEST_F(EvaluatorTest, SeriesObservationsByIndex) {
  // Objects made from here on belong to this page, so they are reached through the pointers below
  // and not through page_.
  testing::TestPage quarters{"q 1990q1 1991q4"};  // the active page from here on
  seriesAlpha* a = seriesAlpha::constructNamed(0, vstring("A"), true, true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(run("a(2) = \"two\"").error, 0);
  EXPECT_EQ(a->textAt(1), "two");
  EXPECT_EQ(run("= a(2)").text, "two");
  // Two years of quarters make eight observations, so 9 is past the end; valid indexes start at
  // one, while textAt starts at zero.
  EXPECT_EQ(run("= a(9)").error, 132);
  EXPECT_EQ(run("a(2) = 5").error, 283) << "a number is not text";
  // A numeric series takes one observation; a matrix as a whole is refused.
  series* y = series::constructNamed(vstring("Y"), true, true, 0);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(run("y(3) = 1.5").error, 0);
  EXPECT_EQ(run("= y(3)").number, 1.5);
  // A new series holds NA until an observation is assigned.
  EXPECT_TRUE(isNA(run("= y(4)").number));
  addMatrix("M", 8, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  // The matrix has exactly one row per observation and is refused all the same, with the earlier
  // value left in place.
  EXPECT_EQ(run("y = m").error, 128);
  EXPECT_EQ(run("= y(3)").number, 1.5);
}

TEST_F(EvaluatorTest, ConvertReadsASeriesOverItsSampleArgumentAndLag) {
  // Eight quarters from 1990Q1, the active page from here on; Y holds 1..8.
  testing::TestPage quarters{"q 1990q1 1991q4"};
  const vsample& range = quarters->range();
  series* y = series::constructNamed(vstring("Y"), true, true, 0);
  ASSERT_NE(y, nullptr);
  for (int32_t t = 0; t < 8; ++t) y->elements()[t] = t + 1.0;
  auto* within = new sample(range);
  ASSERT_TRUE(within->assignName(vstring("SM"), true, true));
  // The second to fourth quarter of 1990 are observations 2 to 4, and Y holds its own position
  // there, so the results below can be read as positions.
  within->setFromText(vstring("1990q2 1990q4"), 0, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const auto convert = [&](const char* line, std::vector<double>& out) {
    std::unique_ptr<ParseNode> tree = parse(line);
    NodeValue v = tree->child(0)->evaluate();
    const int32_t error = currentThreadErrorCode();
    threadErrorClear();
    out.clear();
    if (auto* vec = dynamic_cast<Vector*>(v.obj)) {
      // The elements are copied out because the vector goes with v when the lambda returns. A
      // failed call leaves out empty.
      for (int32_t i = 0; i < vec->elementCount(); ++i) out.push_back(*vec->elementAddress(0, i));
    }
    return error;
  };
  std::vector<double> values;
  EXPECT_EQ(convert("= @convert(y, sm)", values), 0);
  EXPECT_EQ(values, (std::vector<double>{2, 3, 4}));
  EXPECT_EQ(convert("= @convert(y)", values), 0);
  EXPECT_EQ(values.size(), 8u) << "without a sample argument the page's current sample";
  // The second argument must name a sample, and a series there is refused.
  EXPECT_EQ(convert("= @convert(y, y)", values), 41);
  // A source written with a lag or lead is read shifted.
  EXPECT_EQ(convert("= @convert(y(-1), sm)", values), 0);
  // With a lag of one, the quarter 1990Q2 reads the value of 1990Q1, so 2, 3, 4 becomes 1, 2, 3. A
  // lead of one shifts the other way.
  EXPECT_EQ(values, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(convert("= @convert(y(1), sm)", values), 0);
  EXPECT_EQ(values, (std::vector<double>{3, 4, 5}));
}

TEST_F(EvaluatorTest, NamesBuiltFromReplacementVariables) {
  ProgramSymbol* v = currentProgramRunContext().findOrCreateSymbol("%V", 0);
  ASSERT_NE(v, nullptr);
  v->textValue->assignView("3.5");
  // The node keeps only a pointer to this symbol, so it is declared before the node and outlives
  // it.
  ProgramSymbol name;
  name.name = "%V";
  name.kind = symbol_kind::kReplacementName;
  name.expandedKind = symbol_kind::kUndefinedName;
  ParseNode node(261);
  node.symbol = &name;
  node.valueType = 261;
  // The text of %V is looked up at evaluation and not when the node is built, so the same node
  // gives a number, then an object and then an error as the text changes. "3.5" reads as a number
  // and is not searched for as a name.
  NodeValue number = node.evaluate();
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(number.asNumber(), 3.5);
  // Expanding to the name of a page object finds it.
  v->textValue->assignView("m");
  Matrix* m = addMatrix("M", 1, 1, {2});
  NodeValue found = node.evaluate();
  EXPECT_EQ(found.obj, m);
  v->textValue->assignView("");
  node.evaluate();
  // An empty text names nothing and is no number either, so the node fails with 239 instead of
  // giving NA.
  EXPECT_EQ(currentThreadErrorCode(), 239);
}

}  // namespace
}  // namespace tamrix
