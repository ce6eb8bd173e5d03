/*
 * Checks the read-only side of expression trees: canonical ordering and equality, numeric values,
 * signs, hashes, node texts, attribute summaries and searches. Most tests build small trees with
 * the fixture's helpers, hand them to MathExpr handles that free them, and compare a query's
 * answer with a literal. A few queries write into a caller's buffer or record; these are filled
 * with junk beforehand to show that the reset argument really clears them. Negation, index changes
 * and derivative orders are the edits tested here, each for its effect on later queries.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "formulon/names/name_hash.h"
#include "formulon/tree/math_expr.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"
#include "formulon/tree/tree_queries.h"
#include "tree_test_support.h"

namespace tamrix::formulon {
namespace {

using testing::prefixText;

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class TreeCompare : public testing::TreeTest {
 protected:
  // compareCanonical of two trees, which are freed afterwards.
  int32_t canonical(ExprNode* a, ExprNode* b) {
    // The handles own the trees from here on. The result is computed before they are destroyed, so
    // a and b are still alive while they are compared.
    MathExpr x(a);
    MathExpr y(b);
    return compareCanonical(a, b);
  }
};

TEST_F(TreeCompare, RealNaNEqualsNaNAndSortsBeforeEveryNumber) {
  // Ordinary < is false both ways for NaN, which would break sorting. The order therefore gives
  // NaN a fixed place below even -infinity, ignores its sign bit and lets it tie with itself,
  // while -0.0 and 0.0 also tie.
  EXPECT_EQ(canonical(real(kNaN), real(1.0)), -1);
  EXPECT_EQ(canonical(real(-kInf), real(kNaN)), 1);
  EXPECT_EQ(canonical(real(kNaN), real(-kNaN)), 0);
  MathExpr a(real(kNaN));
  MathExpr b(real(kNaN));
  EXPECT_TRUE(equals(a.node(), b.node()));
  EXPECT_EQ(canonical(real(-0.0), real(0.0)), 0);
  EXPECT_EQ(canonical(real(-2.5), real(1.0)), -1);
}

TEST_F(TreeCompare, SeriesSortTheCurrentValueFirstAndOtherSymbolsByIndices) {
  // The name decides first, so gdp follows c whatever their indices. For a series the current
  // value comes before its lags: x at 0 precedes x at -1. For other symbols a smaller index1 comes
  // first, then a smaller index2.
  const struct {
    const char* a;
    int32_t a1, a2;
    const char* b;
    int32_t b1, b2;
    int32_t expected;
  } cases[] = {
      {"x", 0, -1, "x", -1, -1, -1},  // a series: index1 descending
      {"x", -1, 5, "x", -1, 2, 0},    // ... and index2 ignored
      {"a", 1, 2, "a", 1, 3, -1},    {"a", 1, -1, "a", 2, -1, -1},
      {"k", 2, -1, "k", 1, -1, 1},   // series-like objects sort like any other
      {"A", 0, -1, "b", 0, -1, -1},  // names without case
      {"gdp", 0, -1, "c", 5, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(canonical(sym(c.a, c.a1, c.a2), sym(c.b, c.b1, c.b2)), c.expected);
  }
}

TEST_F(TreeCompare, TransparentApplicationsCompareThroughTheirRepresentative) {
  // a + b is compared from its last operand: b ties with b and the sum follows.
  EXPECT_EQ(canonical(app(plus, {sym("a"), sym("b")}), sym("b")), 1);
  // Swapping the arguments must flip the sign, otherwise a sort would depend on the order in which
  // it compares.
  EXPECT_EQ(canonical(sym("b"), app(plus, {sym("a"), sym("b")})), -1);
  // Only the last operand matters at first: a precedes b, so the sum does too, although it begins
  // with z.
  EXPECT_EQ(canonical(app(plus, {sym("z"), sym("a")}), sym("b")), -1);
  // A power is compared through its base.
  EXPECT_EQ(canonical(app(power, {sym("a"), num(2)}), sym("b")), -1);
  // The bases tie here, so the power follows the bare symbol, just as a sum follows its own last
  // operand.
  EXPECT_EQ(canonical(app(power, {sym("b"), num(2)}), sym("b")), 1);
  // A product inside a sum: the sum (lower priority) looks through first, to
  // 2*b, which precedes 3*b by its coefficient.
  EXPECT_EQ(canonical(app(plus, {sym("a"), app(times, {num(2), sym("b")})}), app(times, {num(3), sym("b")})),
            -1);
  // The sum's last operand is 3*b itself, a tie, so the plain product comes first and the sum
  // follows.
  EXPECT_EQ(canonical(app(times, {num(3), sym("b")}), app(plus, {sym("a"), app(times, {num(3), sym("b")})})),
            -1);
  // Two sums compare their operands from the last backwards, the shorter first.
  EXPECT_EQ(canonical(app(plus, {sym("a"), sym("z")}), app(plus, {sym("b"), sym("z")})), -1);
  // Both sums end in z. After that tie the first sum has no operand left, so it precedes the
  // longer one.
  EXPECT_EQ(canonical(app(plus, {sym("z")}), app(plus, {sym("a"), sym("z")})), -1);
  // Opaque applications: kind first (symbols before applications), then names, then operands.
  EXPECT_EQ(canonical(app(f, {sym("a")}), sym("z")), 1);
  // The names f and g settle this before the operands are looked at; by operands alone z would
  // follow a.
  EXPECT_EQ(canonical(app(f, {sym("z")}), app(g, {sym("a")})), -1);
  EXPECT_EQ(canonical(app(f, {sym("a"), sym("b")}), app(f, {sym("a")})), 1);
}

TEST_F(TreeCompare, KindsOrderBeforePayloads) {
  // Kind outranks value: 100 precedes 1/2 although it is larger, and the logical 1 precedes -5 in
  // the next line.
  EXPECT_EQ(canonical(num(100), new RationalNode(1, 2)), -1);
  EXPECT_EQ(canonical(new LogicalNode(1), num(-5)), -1);
  // Texts compare by characters before length, so b follows the longer ab; length decides only
  // when one text is a prefix of the other, as with ab and abc below.
  EXPECT_EQ(canonical(new ErrorNode(counted_string("b")), new ErrorNode(counted_string("ab"))), 1);
  EXPECT_EQ(canonical(new StringNode(counted_string("ab")), new StringNode(counted_string("abc"))), -1);
  EXPECT_EQ(canonical(new DateNode(1990, 3, -1, 'Q'), new DateNode(1990, 3, 1, 'Q')), -1);
  EXPECT_EQ(canonical(new RationalNode(1, 3), new RationalNode(1, 2)), -1);
  EXPECT_EQ(canonical(new PlaceholderNode(2), new PlaceholderNode(1)), 1);
}

TEST_F(TreeCompare, RealValuesOfNumbersAndOfEverythingElse) {
  const struct {
    ExprNode* node;
    double value;
  } cases[] = {
      {new RationalNode(3, 0), kInf},
      {new RationalNode(-3, 0), -kInf},
      {new RationalNode(-3, 4), -0.75},
      {new LogicalNode(1), 1.0},
      {num(-7), -7.0},
      {real(2.5), 2.5},
  };
  for (const auto& c : cases) {
    // Each node in the table is created without an owner, so the handle frees it at the end of its
    // round.
    MathExpr hold(c.node);
    EXPECT_EQ(c.node->asReal(), c.value) << prefixText(c.node);
  }
  MathExpr undefined(new RationalNode(0, 0));
  EXPECT_TRUE(std::isnan(undefined.node()->asReal()));
  // Nodes that are no number answer the missing value's bit pattern.
  MathExpr symbol(sym("a"));
  // The bits are compared because NaN is unequal to itself, so a comparison of the doubles could
  // never succeed.
  EXPECT_EQ(std::bit_cast<uint64_t>(symbol.node()->asReal()), 0xFFF8000000000000ull);
  MathExpr r(new RationalNode(6, 4));
  EXPECT_EQ(r.node()->asRational().num, 3);
  EXPECT_EQ(r.node()->asRational().den, 2);
}

TEST_F(TreeCompare, SignsOfNumbers) {
  MathExpr n(num(5));
  // Negation works in place on the node and gives no new tree, so the same handle shows the
  // changed sign.
  n.node()->negate();
  EXPECT_EQ(n.node()->isNegative(), 1);
  MathExpr nan(real(kNaN));
  // NaN counts as not negative, so code that pulls out a minus sign leaves it alone.
  EXPECT_EQ(nan.node()->isNegative(), 0);
  MathExpr q(new RationalNode(-1, 3));
  EXPECT_EQ(q.node()->isNegative(), 1);
  q.node()->negate();
  EXPECT_EQ(static_cast<RationalNode*>(q.node())->num, 1);
  // -2^31 has no negation in 32 bits: it stays, rather than overflowing.
  MathExpr least(num(std::numeric_limits<int32_t>::min()));
  least.node()->negate();
  EXPECT_EQ(static_cast<IntegerNode*>(least.node())->value, std::numeric_limits<int32_t>::min());
}

TEST_F(TreeCompare, SymbolHashesFollowTheirDefinition) {
  // From make_hash_values.py.
  const struct {
    const char* name;
    int32_t index1, index2;
    uint32_t hash;
  } cases[] = {{"x", 0, -1, 3502254710u}, {"x", -1, -1, 2667793833u}, {"X", 2, 3, 733918661u}};
  for (const auto& c : cases) {
    MathExpr s(sym(c.name, c.index1, c.index2));
    EXPECT_EQ(s.node()->hashCode(), c.hash) << c.name << c.index1;
  }
  MathExpr moved(sym("x"));
  // Changing the index must also change the hash: x moved to -1 has to answer the same value as x
  // built with -1, or equal symbols would hash differently.
  asSymbol(moved.node())->setIndex1(-1);
  EXPECT_EQ(moved.node()->hashCode(), 2667793833u);
}

TEST_F(TreeCompare, NodeTextsAreTheLanguagesOwn) {
  // Orders are set by operand position, counted from zero. Order 1 for position 0 of two operands
  // prints as f[1,0], while an application without operands prints no brackets even when an order
  // is set.
  auto* derived = static_cast<ApplyNode*>(app(f, {sym("x"), sym("y")}));
  ASSERT_TRUE(derived->setDerivOrder(0, 1));
  auto* bare = static_cast<ApplyNode*>(app(f, {}));
  ASSERT_TRUE(bare->setDerivOrder(1, 2));
  const struct {
    ExprNode* node;
    const char* text;
  } cases[] = {
      {new VoidNode(), "(void)"},
      {new LogicalNode(0), "FALSE"},
      {num(-42), "-42"},
      {new RationalNode(1, 2), "(1/2)"},
      {new RationalNode(-3, 4), "(-3/4)"},
      {new RationalNode(1, 0), "@Inf"},
      {new RationalNode(-1, 0), "-@Inf"},
      {new RationalNode(0, 0), "NA"},
      {real(1.0 / 3.0), "0.33333333333333331"},
      {real(-kInf), "-@Inf"},
      {real(kNaN), "NA"},
      {new StringNode(counted_string("say \"hi\"")), "\"say \"hi\"\""},
      {new DateNode(1990, 3, -1, 'Q'), "1990Q3"},
      {new DateNode(1990, 3, 15, ':'), "1990:3:15"},
      {new PlaceholderNode(3), "#3"},
      {new ErrorNode(counted_string("syntax error: x")), "<\"syntax error: x\">"},
      {sym("x", -1), "x(-1)"},
      {sym("x"), "x"},
      {sym("x", 2, 3), "x(2,3)"},
      {sym("a", 0, 0), "a(0,0)"},
      {derived, "f[1,0]"},
      {bare, "f"},
  };
  // toText covers the node alone, not its operands, which is why the application f over x and y
  // reads f[1,0] with no argument list.
  for (const auto& c : cases) {
    MathExpr hold(c.node);
    EXPECT_EQ(c.node->toText().view(), c.text);
  }
}

TEST_F(TreeCompare, DerivativeOrdersOutsideTheirFieldsAreRefused) {
  MathExpr n(app(f, {sym("a")}));
  auto* a = static_cast<ApplyNode*>(n.node());
  // The orders share one 32-bit word, four bits for each of eight positions. Order 15 at position
  // 7 is 15 << 28 = 0xF0000000, and order 3 at position 0 adds 3, giving 0xF0000003.
  ASSERT_TRUE(a->setDerivOrder(7, 15));
  ASSERT_TRUE(a->setDerivOrder(0, 3));
  EXPECT_FALSE(a->setDerivOrder(8, 1));
  EXPECT_FALSE(a->setDerivOrder(2, 16));
  EXPECT_FALSE(a->setDerivOrder(-1, 1));
  // The three refused calls must leave the word untouched; a position of 8 or an order of 16 would
  // otherwise spill beyond its field.
  EXPECT_EQ(a->derivOrders, 0xF0000003u);
  ASSERT_TRUE(a->setDerivOrder(0, 1));  // replaces its own four bits only
  EXPECT_EQ(a->derivOrders, 0xF0000001u);
  EXPECT_EQ(a->derivOrder(7), 15u);
}

TEST_F(TreeCompare, AttributesSummariseTheWholeTree) {
  auto* derived = static_cast<ApplyNode*>(app(f, {sym("c")}));
  ASSERT_TRUE(derived->setDerivOrder(0, 1));
  MathExpr tree(app(plus, {sym("x", -1), derived, app(mean, {sym("k")}), num(2)}));
  tree.node()->lastChild->flags |= 0x40000u;
  NodeAttributes attributes;
  // The junk count shows that true resets the record first. The nodes are the sum, x, f, c, @mean,
  // k and 2, hence 7.
  attributes.nodes = 99;
  collectAttributes(tree.node(), attributes, true);
  EXPECT_EQ(attributes.nodes, 7);
  EXPECT_EQ(attributes.kinds, KindApply | KindSymbol | KindInteger);
  EXPECT_EQ(attributes.fnFlags, plus->flags | FnSampleStatistic | kAttributeDerivOrders);
  EXPECT_EQ(attributes.symFlags, SymSeries | SymCoefficient | SymSeriesLike);
  EXPECT_EQ(attributes.nodeFlags, NodeDone | 0x40000u);
  // With false the walk adds to what the record already holds, so 7 + 7 = 14; this lets one record
  // summarise several trees.
  collectAttributes(tree.node(), attributes, false);
  EXPECT_EQ(attributes.nodes, 14);
  EXPECT_EQ(hasDerivOrders(tree.node()), 1);
  EXPECT_EQ(hasDerivOrders(tree.node()->firstChild), 0);
}

TEST_F(TreeCompare, KindFilterIsTheNumericTest) {
  // Numbers and applications, no trend, seasonal or random functions.
  const auto numeric = [](const ExprNode* n) { return kindFilter(n, 286, 1, FnTrendSeasonal | FnRandom, 0); };
  MathExpr sum(app(plus, {num(1), new RationalNode(1, 2), app(f, {real(2.0)})}));
  EXPECT_EQ(numeric(sum.node()), 1);
  MathExpr withSymbol(app(plus, {num(1), sym("a")}));
  EXPECT_EQ(numeric(withSymbol.node()), 0);
  MathExpr random(app(plus, {num(1), app(rnd, {})}));
  EXPECT_EQ(numeric(random.node()), 0);
  // Outside the kinds, and function flags that must lie within a set.
  EXPECT_EQ(kindFilter(withSymbol.node(), KindError | KindPlaceholder, 0, 0, 0), 1);
  EXPECT_EQ(kindFilter(random.node(), KindApply | KindInteger, 1, FnRandom | plus->flags, 1), 1);
  EXPECT_EQ(kindFilter(random.node(), KindApply | KindInteger, 1, plus->flags, 1), 0);
}

TEST_F(TreeCompare, SymbolSearches) {
  MathExpr tree(app(f, {app(g, {sym("a"), sym("c")}), sym("x", -2), sym("c")}));
  const SymbolNode* found = findSymbolOfClass(tree.node(), SymCoefficient | SymSeries);
  ASSERT_NE(found, nullptr);
  // The search goes down into g before moving on to its sibling x, so c inside g is found first; a
  // matches neither class and is passed over.
  EXPECT_EQ(found, tree.node()->firstChild->lastChild);
  EXPECT_EQ(findSymbolOfClass(tree.node(), SymArray), nullptr);

  MathExpr x2(sym("x", -2));
  MathExpr x1(sym("x", -1));
  MathExpr candidates(app(list, {sym("y"), sym("x", -2)}));
  EXPECT_EQ(containsSymbol(tree.node(), x2.node()), 1);
  EXPECT_EQ(containsSymbol(tree.node(), x1.node()), 0);
  // A candidate list matches as soon as one of its operands occurs in the tree: y does not, x(-2)
  // does.
  EXPECT_EQ(containsSymbol(tree.node(), candidates.node()), 1);
  MathExpr withMarker(app(f, {num(1), new PlaceholderNode(0)}));
  // A placeholder may later stand for anything, so a tree that holds one is reported as possibly
  // containing the symbol.
  EXPECT_EQ(containsSymbol(withMarker.node(), x1.node()), 1);
}

TEST_F(TreeCompare, SymbolHashBitsAndDepthProfile) {
  MathExpr tree(app(f, {app(g, {sym("x"), app(f, {})}), sym("x", -1), num(3)}));
  // All bits start set, so the result can be right only if the call clears the buffer. Each symbol
  // then sets the bit hash % 32: here 22 for x and 9 for x(-1).
  uint8_t bits[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  markSymbolHashes(tree.node(), bits, 32, true);
  uint32_t expected = 0;
  expected |= 1u << (3502254710u % 32);
  expected |= 1u << (2667793833u % 32);
  // Bit i lives in byte i / 8, low bits first. The last byte is widened to unsigned before the
  // shift, since 0xFF << 24 does not fit a signed int.
  const uint32_t got = bits[0] | (bits[1] << 8) | (bits[2] << 16) | (static_cast<uint32_t>(bits[3]) << 24);
  EXPECT_EQ(got, expected);

  // Cells count nodes by height above the leaves, not by distance from the root. An application
  // without operands has height 1, which separates f() from a leaf. The returned height of the
  // root is 3.
  int32_t counts[4] = {9, 9, 9, 9};
  EXPECT_EQ(depthProfile(tree.node(), counts, 4, true), 3);
  EXPECT_EQ(counts[0], 3);  // x, x(-1), 3
  EXPECT_EQ(counts[1], 1);  // f()
  EXPECT_EQ(counts[2], 1);  // g(x, f())
  EXPECT_EQ(counts[3], 1);  // the root
  int32_t two[2] = {0, 0};
  EXPECT_EQ(depthProfile(tree.node(), two, 2, true), 3);
  EXPECT_EQ(two[0], 3);
  EXPECT_EQ(two[1], 3);  // heights 1, 2 and 3 share the last cell
}

TEST_F(TreeCompare, EqualChainsNeedEqualLengths) {
  MathExpr a(app(f, {sym("a"), num(1)}));
  MathExpr b(app(f, {sym("a"), num(1), num(2)}));
  // The first two operands agree, so the difference shows only when one chain ends before the
  // other; a walk that stopped at the shorter end would call them equal.
  EXPECT_EQ(equalChains(a.node()->firstChild, b.node()->firstChild), 0);
  EXPECT_EQ(equals(a.node(), b.node()), 0);
  MathExpr c(app(f, {sym("a"), num(1)}));
  EXPECT_EQ(equals(a.node(), c.node()), 1);
}

}  // namespace
}  // namespace tamrix::formulon
