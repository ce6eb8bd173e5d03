#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lang/parser/my_scan.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/parser_engine.h"
#include "lang/parser/program_symbols.h"
#include "lang/program/program_run_context.h"
#include "platform/testing/test_objects.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A tree written out: a number as itself; a name node (261) as its symbol's
// name, followed by "!" when it is an assignment target and by the declared
// type when it has one; any other node as its code (a character code as the
// character) with ":" and its symbol's name when it has one; children in
// parentheses.
std::string describe(const ParseNode* n) {
  if (n == nullptr) return "-";
  std::string s;
  if (n->nodeKind == 257) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", n->number);
    s = buffer;
  } else if (n->nodeKind == 261 && n->symbol != nullptr) {
    s = n->symbol->name;
    if (n->intValue != 0) s += "!" + (n->valueType == 261 ? std::string() : std::to_string(n->valueType));
  } else {
    s = n->nodeKind < 128 && std::isprint(n->nodeKind) ? std::string(1, static_cast<char>(n->nodeKind))
                                                       : std::to_string(n->nodeKind);
    if (n->symbol != nullptr) s += ":" + n->symbol->name;
  }
  if (n->childCount() > 0) {
    s += "(";
    for (int32_t i = 0; i < n->childCount(); ++i) s += (i > 0 ? " " : "") + describe(n->child(i));
    s += ")";
  }
  return s;
}

struct Parsed {
  int result;
  std::string tree;
  int32_t error;
};

class StatementParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    for (const char* name : {"X", "Y", "A", "B", "W", "M"}) page_.add(name, 44);
    page_.add("EQ1", 3);
  }
  void TearDown() override {
    threadErrorClear();
    currentProgramRunContext().takeParseResult();
    currentProgramRunContext().globalSymbols().clear();
  }

  // Parses the statement as a program line is parsed: the scanner reset and
  // given the text (prepared as an expression unless `prepare` is false),
  // the parser restarted; the tree is taken from the run's result slot.
  Parsed parse(const std::string& statement, bool prepare = true) {
    vstring text(statement.c_str());
    scanner_.resetState();
    if (prepare) {
      scanner_.setText(text);
    } else {
      scanner_.setTextChars(statement.c_str());
    }
    engine_.restart();
    const int result = engine_.parse(&scanner_);
    std::unique_ptr<ParseNode> tree = currentProgramRunContext().takeParseResult();
    Parsed out{result, describe(tree.get()), currentThreadErrorCode()};
    threadErrorClear();
    return out;
  }

  testing::TestPage page_;
  MyScan scanner_;
  ParserEngine engine_;
};

TEST_F(StatementParserTest, BuildsTheTreeOfEachStatementForm) {
  struct Case {
    const char* statement;
    const char* tree;
  } cases[] = {
      // Assignments: the target is a name marked for assignment.
      {"x = 1 + 2 * 3", "=(X! +(1 *(2 3)))"},
      {"x", "X!"},
      {"x(3) = 5", "=(X! 5 3)"},
      {"x(1,2) = 5", "=(X! 5 1 2)"},
      {"scalar y = x", "=(Y!1414 X)"},
      {"matrix(2,3) m = x", "=(279(M!1406 2 3) X)"},
      {"vector(4) v", "279(V!1402 4)"},
      {"x = y(2) + 1", "=(X! +(259(Y 2) 1))"},
      {"x = y(1, 2)", "=(X! 259(Y 1 2))"},
      // Operators, their precedence and grouping.
      {"x = a and b or w", "=(X! 275(276(A B) W))"},
      {"x = a or b and w", "=(X! 275(A 276(B W)))"},
      {"x = not a = b", "=(X! 271(277(A) B))"},
      {"a = b = w", "=(A! 271(B W))"},
      {"= a + 1 >= b * 2", "267(269(+(A 1) *(B 2)))"},
      {"= a <= b", "267(270(A B))"},
      {"= a == 1 or a <> 2 and not b", "267(275(271(A 1) 276(272(A 2) 277(B))))"},
      {"= a > 1 = (b < 2)", "267(271(273(A 1) 274(B 2)))"},
      {"= 8 / 4 / 2 - 1 - 1", "267(-(-(/(/(8 4) 2) 1) 1))"},
      {"= 2^3^2", "267(^(^(2 3) 2))"},
      {"= -x * 2", "267(*(1568(X) 2))"},
      {"= +x", "267(X)"},
      {"= (1 + 2) * 3", "267(*(+(1 2) 3))"},
      // Strings, members and functions.
      {"= \"a b\"", "267(260:SLITERAL*a b*)"},
      {"=eq1.@coefs", "267(264:@COEFS(EQ1))"},
      {"=eq1.@coefs(2)", "267(259(264:@COEFS(EQ1) 2))"},
      {"=eq1.@r2", "267(263:@R2(EQ1))"},
      {"=eq1.@r2(1)", "267(263:@R2(EQ1 1))"},
      {"=eq1.foo(2)", "267(263:FOO(EQ1 2))"},
      {"=@coefs", "267(264:@COEFS)"},
      {"= @abs(x - 1)", "267(700(-(X 1)))"},
      {"= @datapath", "267(1323)"},
      {"rnorm(m)", "616(M)"},
      // Flow statements.
      {"FOR !i = 1 TO 10 STEP 2", "282(!I 1 10 2)"},
      {"FOR !i = 1 TO 10", "282(!I 1 10)"},
      {"FOR %a %b 1 2 3", "282(260:SLITERAL*%a %b* 260:SLITERAL*1 2 3*)"},
      {"IF x > 1 THEN", "283(273(X 1))"},
      {"WHILE !i <= 3", "289(270(!I 3))"},
      {"CALL mysub(1, x, \"s\")", "281:MYSUB(1 X 260:SLITERAL*s*)"},
      {"CALL mysub", "281:MYSUB"},
      {"ELSE", "1201"},
      {"NEXT", "1206"},
      {"", "290"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.statement);
    EXPECT_EQ(p.result, 0) << c.statement;
    EXPECT_EQ(p.error, 0) << c.statement;
    EXPECT_EQ(p.tree, c.tree) << c.statement;
  }
}

TEST_F(StatementParserTest, UnaryMinusBindsTighterThanPowerUnlessTheTextIsPrepared) {
  // The grammar reads "-2^2" as (-2)^2; an expression text is prepared so
  // that it means -(2^2), written 0-2^2.
  EXPECT_EQ(parse("= -2^2", false).tree, "267(^(1568(2) 2))");
  EXPECT_EQ(parse("= -2^2").tree, "267(-(0 ^(2 2)))");
  EXPECT_EQ(parse("y=-(x+1)^2").tree, "=(Y! -(0 ^(+(X 1) 2)))");
}

TEST_F(StatementParserTest, SyntaxErrorsFailWithoutATree) {
  struct Case {
    const char* statement;
    int32_t error;
  } cases[] = {
      {"= (x + 1))", 14},  // unbalanced ")"
      {"=@abs", 14},       // an @-function with arguments needs "("
      {"x = 1 +", 14},        {"= 1 2", 14},         {"x(1) = ", 14},
      {"CALL mysub(1,)", 14}, {"FOR !i = 1 10", 14}, {"zz = 1", 169},  // the scanner's own error stands
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.statement);
    EXPECT_EQ(p.result, 1) << c.statement;
    EXPECT_EQ(p.error, c.error) << c.statement;
    EXPECT_EQ(p.tree, "-") << c.statement;
  }
  EXPECT_EQ(engine_.errorCount(), 1);
}

TEST_F(StatementParserTest, TheEngineParsesAgainAfterAFailure) {
  EXPECT_EQ(parse("x = (1 + ").result, 1);
  const Parsed p = parse("x = 2");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.tree, "=(X! 2)");
  EXPECT_EQ(engine_.errorCount(), 0);
}

TEST_F(StatementParserTest, DeepNestingOverflowsTheStack) {
  const auto nested = [](int depth) {
    return "= " + std::string(static_cast<size_t>(depth), '(') + "1" +
           std::string(static_cast<size_t>(depth), ')');
  };
  const Parsed fits = parse(nested(60));
  EXPECT_EQ(fits.result, 0);
  EXPECT_EQ(fits.tree, "267(1)");
  const Parsed deep = parse(nested(200));
  EXPECT_EQ(deep.result, 1);
  EXPECT_EQ(deep.error, 14);
  EXPECT_EQ(deep.tree, "-");
}

TEST_F(StatementParserTest, NumericLoopMarksAControlVariableAsHoldingANumber) {
  ASSERT_EQ(parse("FOR !k = 1 TO 3").result, 0);
  const ProgramSymbol* k = currentProgramRunContext().globalSymbols().find("!K");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->kind, symbol_kind::kControlVariable);
  EXPECT_NE(k->symbolFlags & kSymbolDefined, 0);
}

TEST_F(StatementParserTest, MissingStacksOrScannerFailWithoutEndingTheProcess) {
  ParserEngine::failNextAllocationForTesting();
  ParserEngine starved;
  EXPECT_FALSE(starved.usable());
  EXPECT_EQ(currentThreadErrorCode(), 4);
  threadErrorClear();
  EXPECT_EQ(starved.parse(&scanner_), 1);
  EXPECT_EQ(currentThreadErrorCode(), 4);
  threadErrorClear();
  EXPECT_EQ(engine_.parse(nullptr), 1);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  // A scanner without buffers answers -2, which ends the parse.
  mp_scan::failNextAllocationForTesting();
  MyScan broken;
  threadErrorClear();
  engine_.restart();
  EXPECT_EQ(engine_.parse(&broken), 1);
  EXPECT_FALSE(currentProgramRunContext().hasParseResult());
}

// A hand-made automaton in the table layout, for what the statement
// grammar's tables never ask of the driver: a reduction chosen by the
// look-ahead from an exception list, and the explicit error rule closing it.
// It reads "=" followed by a number and the end of the statement:
//   state 0: "=" shifts to 5, anything else reduces rule 1 (error);
//   state 5: a number shifts to 1;
//   state 1: end of statement reduces rule 46 (number), other tokens rule 1;
//   state 2: rule 8 ("=" expr); state 3: rule 61; state 4: rule 0 (accept);
//   state 6: end of statement shifts to 7, which reduces rule 63 by itself.
std::vector<unsigned char> lookAheadTables() {
  constexpr int kRules = 64;
  std::vector<int16_t> words = {5, 7, 7 - 63, 4, 8, 6, kRules, 8};
  for (int16_t d : {1, ~0, 8, 61, 0}) words.push_back(d);  // defaults
  for (int16_t e : {266, 46, -1, 1}) words.push_back(e);   // exceptions
  for (int16_t a : {-1, ~5, 267, ~1, 257, ~7, 266, -1}) words.push_back(a);
  for (int16_t i : {2, 0, 0, 0, 0, 4, 6}) words.push_back(i);  // action index
  for (int16_t g : {-1, ~2, ~3, ~6, ~4, -1}) words.push_back(g);
  std::vector<int16_t> gotoIndex(kRules, 0), lengths(kRules, 0);
  gotoIndex[46] = 1;
  gotoIndex[8] = 2;
  gotoIndex[61] = 3;
  gotoIndex[63] = 4;
  lengths[0] = 2;
  lengths[8] = 2;
  lengths[46] = 1;
  lengths[61] = 1;
  lengths[63] = 2;
  words.insert(words.end(), gotoIndex.begin(), gotoIndex.end());
  words.insert(words.end(), lengths.begin(), lengths.end());
  std::vector<unsigned char> bytes;
  for (int16_t w : words) {
    bytes.push_back(static_cast<unsigned char>(w & 0xFF));
    bytes.push_back(static_cast<unsigned char>((w >> 8) & 0xFF));
  }
  return bytes;
}

TEST_F(StatementParserTest, ExceptionListsReduceByTheLookAhead) {
  const std::vector<unsigned char> tables = lookAheadTables();
  ParserEngine::useTablesForTesting(tables);
  const Parsed number = parse("=1");
  const Parsed trailing = parse("=1 + 2");
  const Parsed other = parse("x = 1");
  ParserEngine::useTablesForTesting({});
  EXPECT_EQ(number.result, 0);
  EXPECT_EQ(number.tree, "267(1)");
  EXPECT_EQ(trailing.result, 1);
  EXPECT_EQ(trailing.error, 14);
  EXPECT_EQ(other.result, 1);
  EXPECT_EQ(other.error, 14);
  EXPECT_EQ(parse("= 1 + 2").tree, "267(+(1 2))");
}

}  // namespace
}  // namespace tamrix
