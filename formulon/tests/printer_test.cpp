/*
 * Checks printed text in two ways: against fixed strings, and by parsing it again and comparing
 * the trees. The fixture's helpers print a parsed text or a hand-built tree, the latter for trees
 * the parser does not produce, such as a negative integer node. TreeGenerator supplies random
 * trees limited to forms that survive a round trip, and the last test prints each in tight and
 * spaced style and requires the reparsed tree to equal the original. When the parser's grammar
 * changes, the generator's ranges have to follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "formulon/functions/function_table.h"
#include "formulon/names/symbol_table.h"
#include "formulon/parse/parser.h"
#include "formulon/print/printer.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"
#include "formulon/tree/tree_queries.h"
#include "formulon_world.h"
#include "runtime/missing_value.h"
#include "tree_test_support.h"

namespace tamrix::formulon {
namespace {

class PrinterTest : public testing::FormulonWorld {
 protected:
  static std::string print(std::string_view text, bool spaced) { return printed(parse(text), spaced); }
  // Wraps the node in a temporary MathExpr, so the tests here build a new node for each print.
  static std::string print(ExprNode* node) { return printed(MathExpr(node)); }
  static ExprNode* apply(FunctionEntry* entry, std::initializer_list<ExprNode*> operands) {
    auto* a = new ApplyNode(entry);
    for (ExprNode* c : operands) appendChild(a, c);
    return a;
  }
  // First index 0 and second index -1 make a plain reference, printed as the bare name.
  static ExprNode* symbol(const char* name) { return new SymbolNode(symbols()->find(name), 0, -1); }
};

TEST_F(PrinterTest, OperatorsArePrintedByPriorityInTightAndSpacedStyle) {
  struct Case {
    const char* text;
    const char* tight;
    const char* spaced;
  };
  // The spaced column drops the spaces inside a tighter operand, as in a*b + c, but keeps them
  // inside brackets, as in (a + b) * c. The words "and" and "or" keep theirs in both styles.
  const Case cases[] = {
      {"a*b + c", "a*b+c", "a*b + c"},
      {"(a + b)*c", "(a+b)*c", "(a + b) * c"},
      {"a + b + c", "a+b+c", "a + b + c"},
      {"a + b*c", "a+b*c", "a + b*c"},
      {"a - (b - c)", "a-(b-c)", "a - (b - c)"},
      {"(a - b) - c", "a-b-c", "a - b - c"},
      {"a := (b := c)", "a:=b:=c", "a := b:=c"},
      {"(a := b) := c", "(a:=b):=c", "(a := b) := c"},
      {"a = b = c", "a=b=c", "a = b=c"},
      {"(a = b) = c", "(a=b)=c", "(a = b) = c"},
      {"a < b = c", "a<b=c", "a < b=c"},
      {"(a < b) = c", "(a<b)=c", "(a < b) = c"},
      {"a = (b < c)", "a=(b<c)", "a = (b < c)"},
      {"-(a + b)", "-(a+b)", "-(a + b)"},
      {"-(-a)", "--a", "--a"},
      {"-a^b", "-a^b", "-a^b"},
      {"(-a)^b", "(-a)^b", "(-a) ^ b"},
      {"2^3^2", "2^3^2", "2 ^ 3 ^ 2"},
      {"2^(3^2)", "2^(3^2)", "2 ^ (3 ^ 2)"},
      {"a^-b", "a^(-b)", "a ^ (-b)"},
      {"x>0 and y>0", "x>0 and y>0", "x>0 and y>0"},
      {"a or b and c", "a or b and c", "a or b and c"},
      {"(a or b) and c", "(a or b) and c", "(a or b) and c"},
      {"{1, 2, 3}", "{1,2,3}", "{1, 2, 3}"},
      {"@sin(a + b) * c", "@sin(a+b)*c", "@sin(a + b) * c"},
      {"@mod[1,0](x, y)", "@mod[1,0](x,y)", "@mod[1,0](x, y)"},
      {"@trend", "@trend()", "@trend()"},
      {"@sqr(x) + @ceil(x) + @cloglog(a) + @iif(a, b, c)", "@sqrt(x)+@ceiling(x)+@qextreme(a)+@recode(a,b,c)",
       "@sqrt(x) + @ceiling(x) + @qextreme(a) + @recode(a, b, c)"},
      {"x(-1) + x(0) + m(2,3)", "x(-1)+x+m(2,3)", "x(-1) + x + m(2,3)"},
      {"1990Q3 + 1990:3:15 + TRUE + #4", "1990Q3+1990:3:15+TRUE+#4", "1990Q3 + 1990:3:15 + TRUE + #4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(print(c.text, false), c.tight);
    EXPECT_EQ(print(c.text, true), c.spaced);
  }
}

TEST_F(PrinterTest, LeavesPrintAsTheParserReadsThem) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    ExprNode* node;
    const char* text;
  };
  // A rational with denominator 0 stands for infinity by its sign, or NA for 0/0; a date with -1
  // as its third number prints without that part.
  const Case cases[] = {
      {new RationalNode(1, 2), "(1/2)"},
      {new RationalNode(-1, 2), "(-1/2)"},
      {new RationalNode(1, 0), "@Inf"},
      {new RationalNode(-1, 0), "-@Inf"},
      {new RationalNode(0, 0), "NA"},
      {new RealNode(0.25), "0.25"},
      {new RealNode(1e20), "1e+20"},
      {new RealNode(NA), "NA"},
      {new RealNode(inf), "@Inf"},
      {new RealNode(-inf), "-@Inf"},
      {new IntegerNode(-7), "-7"},
      {new LogicalNode(0), "FALSE"},
      {new StringNode(counted_string(std::string_view("say \"hi\""))), "\"say \"hi\"\""},
      {new ErrorNode(counted_string(std::string_view("bad"))), "<\"bad\">"},
      {new VoidNode(), "(void)"},
      {new DateNode(1990, 12, -1, 'M'), "1990M12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(print(c.node), c.text);
  }
}

TEST_F(PrinterTest, TreesTheParserCannotMakePrintSoTheyReadBackAlike) {
  const BuiltinEntries& e = entries();
  // A negative constant is bracketed where a sign would be.
  EXPECT_EQ(print(apply(e.pow, {new IntegerNode(-2), symbol("x")})), "(-2)^x");
  EXPECT_EQ(print(apply(e.pow, {symbol("x"), new IntegerNode(-1)})), "x^(-1)");
  // The inner power needs no brackets of its own, since powers group to the left.
  EXPECT_EQ(print(apply(e.pow, {apply(e.pow, {symbol("a"), new RealNode(-0.5)}), new IntegerNode(3)})),
            "a^(-0.5)^3");
  // No brackets here: a sign binds tighter than "*", so -1*a reads as (-1)*a, whereas -2^x would
  // read as -(2^x).
  EXPECT_EQ(print(apply(e.times, {new IntegerNode(-1), symbol("a")})), "-1*a");
  // Operators without the operands their syntax shows print as calls.
  EXPECT_EQ(print(apply(e.plus, {symbol("a")})), "@plus(a)");
  EXPECT_EQ(print(apply(e.times, {})), "@times()");
  EXPECT_EQ(print(apply(e.unaryMinus, {symbol("a"), symbol("b")})), "@UnaryMinus(a,b)");
  // A flat sum prints as a chain.
  EXPECT_EQ(print(apply(e.plus, {symbol("a"), symbol("b"), symbol("c")})), "a+b+c");
  // Read back, (-2)^x holds a sign applied to 2 and not the integer -2: the text is alike, the
  // tree is not.
  MathExpr reparsed = parse("@plus(a) + @UnaryMinus(a,b) + (-2)^x");
  EXPECT_EQ(testing::prefixText(reparsed.node()),
            "@plus(@plus(@plus(a),@UnaryMinus(a,b)),@pow(@UnaryMinus(2),x))");
}

// An operator applied by name to three operands prints as its chain where
// the chain is the same formula, else as the call: the printed text, read
// back and evaluated, gives what the application gives.
TEST_F(PrinterTest, OperatorsOfThreeOperandsPrintAsTheSameFormula) {
  struct Case {
    const char* text;
    const char* printed;
  };
  // A comparison such as @lt stays a call because 3<2<1 would compare a truth value with a number.
  const Case cases[] = {
      {"@plus(1,2,x)", "1+2+x"},          {"@times(2,3,x)", "2*3*x"},
      {"@minus(10,3,2)", "10-3-2"},       {"@divide(24,3,2)", "24/3/2"},
      {"@and(a,b,x)", "a and b and x"},   {"@or(a,b,x)", "a or b or x"},
      {"@pow(2,3,2)", "@pow(2,3,2)"},     {"@lt(3,2,1)", "@lt(3,2,1)"},
      {"@ge(1,2,3)", "@ge(1,2,3)"},       {"@eq(a,b,x)", "@eq(a,b,x)"},
      {"@assign(a,b,2)", "@assign(a,b,2)"},
      // A middle operand of the chain's priority keeps its brackets.
      {"@minus(10,5+3,1)", "10-(5+3)-1"},   {"@divide(24,6/2,2)", "24/(6/2)/2"},
      {"@plus(a,b-x,u)", "a+(b-x)+u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = print(c.text, false);
    EXPECT_EQ(text, c.printed);
    // Comparing values guards the grouping itself: 10-(5+3)-1 is 1, while 10-5+3-1 is 7.
    EXPECT_EQ(evaluated(text), evaluated(c.text));
  }
}

// Random trees of the shapes the parser makes, from every kind of leaf and
// every form of operator.
class TreeGenerator {
 public:
  // The fixed seed repeats the same trees on every run of a build, so a failure can be reproduced.
  // All choices draw from one stream: adding or removing a pick changes the trees after it.
  TreeGenerator(const BuiltinEntries& entries, const FunctionTable& table, SymbolTable* symbols)
      : e_(entries), table_(table), symbols_(symbols), random_(20240611) {}

  ExprNode* tree(int32_t depth) {
    // Operands are made with depth - 1, so 0 ends the recursion; above that about one tree in four
    // is a leaf already, which mixes the heights.
    if (depth == 0 || pick(4) == 0) return leaf();
    switch (pick(5)) {
      case 0:
      case 1: {
        FunctionEntry* const infix[] = {e_.assign, e_.orOp, e_.andOp, e_.lt,    e_.le,    e_.gt,     e_.ge,
                                        e_.eq,     e_.neq,  e_.plus,  e_.minus, e_.times, e_.divide, e_.pow};
        return apply(infix[pick(std::size(infix))], 2, depth);
      }
      case 2: return apply(pick(2) == 0 ? e_.unaryMinus : e_.unaryPlus, 1, depth);
      case 3: return apply(e_.list, static_cast<int32_t>(pick(4)), depth);
      default: {
        const char* const names[] = {"@sin", "@mod", "@recode", "@trend", "@betaincder"};
        // Runs parallel to names: counts[which] operands go to names[which], so both arrays must
        // change together.
        const int32_t counts[] = {1, 2, 3, 0, 4};
        const size_t which = pick(std::size(names));
        auto* call = static_cast<ApplyNode*>(apply(table_.find(names[which]), counts[which], depth));
        // Orders are set only where there are operands for them, and pick(16) stays within 0 to
        // 15, since the parser rejects 16 as out of range.
        if (call->childCount > 0 && pick(3) == 0) {
          for (int32_t i = 0; i < call->childCount; ++i) (void)call->setDerivOrder(i, pick(16));
        }
        return call;
      }
    }
  }

 private:
  uint32_t pick(size_t n) { return static_cast<uint32_t>(random_() % n); }

  ExprNode* apply(FunctionEntry* entry, int32_t operands, int32_t depth) {
    auto* a = new ApplyNode(entry);
    for (int32_t i = 0; i < operands; ++i) appendChild(a, tree(depth - 1));
    return a;
  }

  ExprNode* leaf() {
    // No value is negative, since -0.5 would read back as a sign applied to 0.5 and the trees
    // would differ; the integers below follow the same rule. 2147483648.0 is one above the largest
    // int32_t, so it has to come back as a real.
    const double reals[] = {0.5,   0.25,     3.75,         123.456, 1.5e-07,
                            1e+20, 6.02e+23, 2147483648.0, NA,      std::numeric_limits<double>::infinity()};
    switch (pick(8)) {
      case 0: return new IntegerNode(pick(2) == 0 ? static_cast<int32_t>(pick(1000)) : 2147483647);
      case 1: return new RealNode(reals[pick(std::size(reals))]);
      case 2: {
        // Contents that look like a formula must come back as text; none holds a quotation mark.
        const char* const texts[] = {"", "a b", "x+y", "@sum(z)"};
        return new StringNode(counted_string(texts[pick(std::size(texts))]));
      }
      case 3: {
        const char separators[] = {'Q', 'M', 'S', ':'};
        const char separator = separators[pick(4)];
        // Only a date written with colons can get a third part here; -1 means none.
        const int32_t sub = separator == ':' && pick(2) == 0 ? static_cast<int32_t>(pick(30)) : -1;
        return new DateNode(1950 + static_cast<int32_t>(pick(80)), 1 + static_cast<int32_t>(pick(12)), sub,
                            separator);
      }
      case 4: return new LogicalNode(static_cast<int32_t>(pick(2)));
      case 5: return new PlaceholderNode(static_cast<int32_t>(pick(10)));
      // Index ranges follow what the parser accepts for each symbol: those of m and vec start at
      // 1, because it rejects a 0 there.
      default: {
        const int32_t lag = -static_cast<int32_t>(pick(4));
        switch (pick(5)) {
          case 0: return new SymbolNode(symbols_->find("x"), lag, -1);
          case 1:
            return new SymbolNode(symbols_->find("a"), static_cast<int32_t>(pick(5)),
                                  static_cast<int32_t>(pick(5)));
          case 2:
            return new SymbolNode(symbols_->find("m"), 1 + static_cast<int32_t>(pick(9)),
                                  1 + static_cast<int32_t>(pick(9)));
          case 3: return new SymbolNode(symbols_->find("vec"), 1 + static_cast<int32_t>(pick(9)), -1);
          default:
            return new SymbolNode(symbols_->find("k"), lag,
                                  pick(2) == 0 ? -1 : static_cast<int32_t>(pick(4)));
        }
      }
    }
  }

  const BuiltinEntries& e_;
  const FunctionTable& table_;
  SymbolTable* symbols_;
  std::mt19937 random_;
};

// The printer brackets a sign after "^" (a^(-b)), which the text need not
// (a^-b): such a tree as high as a parse allows still reads back.
TEST_F(PrinterTest, TreesAsHighAsTheParserAllowsReadBack) {
  std::string powers;
  // Each a^- adds two levels, a power and a sign, hence half the limit.
  for (int32_t i = 0; i < kMaxParseDepth / 2 - 1; ++i) powers += "a^-";
  std::string calls;
  // These calls and the list wrapped around them below make kMaxParseDepth applications above x.
  for (int32_t i = 0; i < kMaxParseDepth - 1; ++i) calls += "@sin(";
  calls += "x" + std::string(kMaxParseDepth - 1, ')');
  for (const std::string& text : {powers + "x", "{" + calls + "}"}) {
    MathExpr original = parse(text);
    // Needed for the comparison to mean anything: two error nodes could otherwise be equal, and
    // the test would pass on text that never parsed.
    ASSERT_NE(original.node()->kind(), KindError) << text.substr(0, 40);
    for (const bool spaced : {false, true}) {
      MathExpr reparsed = parse(printed(original, spaced));
      EXPECT_TRUE(equals(original.node(), reparsed.node())) << printed(reparsed, false).substr(0, 80);
    }
  }
}

TEST_F(PrinterTest, PrintedTreesParseBackToEqualTrees) {
  TreeGenerator generate(entries(), table(), symbols());
  for (int32_t i = 0; i < 1500; ++i) {
    // Depths run from 1 to 6 in turn, 250 trees for each.
    MathExpr original(generate.tree(1 + i % 6));
    for (const bool spaced : {false, true}) {
      const std::string text = printed(original, spaced);
      SCOPED_TRACE(text);
      MathExpr reparsed = parse(text);
      // ASSERT stops at the first mismatch, and the trace gives the printed text beside the tree
      // it was read as.
      ASSERT_TRUE(equals(original.node(), reparsed.node())) << testing::prefixText(reparsed.node());
    }
  }
}

}  // namespace
}  // namespace tamrix::formulon
