/*
 * Checks the operations that build, copy, rearrange and mark expression trees, along with the
 * ownership rules they rely on. A node's reference count covers handles and bindings but not its
 * parent: an operand with count zero lives as long as the tree above it, and a held one outlives
 * that tree. Tests print the result in prefix form and often walk its links with expectWellFormed,
 * since a tree can print correctly while its back links are wrong. Nodes that end up with neither
 * owner nor parent are freed by hand, because the fixture counts blocks after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "formulon/tree/math_expr.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/placeholder_bindings.h"
#include "formulon/tree/tree_ops.h"
#include "formulon/tree/tree_queries.h"
#include "tree_test_support.h"

namespace tamrix::formulon {
namespace {

using testing::prefixText;

// Every operand's links agree with its parent's list and count.
void expectWellFormed(const ExprNode* n) {
  // The walk follows next alone and checks the other links against it, so prev, parent, lastChild
  // and childCount must all agree. For a leaf the loop does nothing, and lastChild must be null
  // and the count zero.
  int32_t count = 0;
  const ExprNode* before = nullptr;
  for (const ExprNode* c = n->firstChild; c != nullptr; c = c->next) {
    EXPECT_EQ(c->parent, n);
    EXPECT_EQ(c->prev, before);
    before = c;
    ++count;
    expectWellFormed(c);
  }
  EXPECT_EQ(n->lastChild, before);
  EXPECT_EQ(n->childCount, count);
}

class TreeOps : public testing::TreeTest {};

TEST_F(TreeOps, ReleasingARootKeepsAnOperandHeldElsewhereAliveAsItsOwnRoot) {
  ExprNode* b = sym("b");
  MathExpr operand(b);
  {
    MathExpr root(app(f, {sym("a"), b, sym("d")}));
    // Being attached adds no reference: the 1 is the handle named operand, and the link to the
    // parent goes uncounted.
    EXPECT_EQ(b->refCount, 1);
    EXPECT_EQ(b->parent, root.node());
  }
  // The application and its other operands are gone; b is a root of its own.
  EXPECT_EQ(b->parent, nullptr);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(prefixText(operand.node()), "b");
}

TEST_F(TreeOps, HandlesShareTreesAndSelfAssignmentIsHarmless) {
  MathExpr a(app(f, {sym("x"), num(1)}));
  MathExpr clone(a);
  EXPECT_EQ(clone.node(), a.node());
  EXPECT_EQ(a.node()->refCount, 2);
  // Self-assignment must leave the count as it was: one reference too few would free the tree
  // early, one too many would leak it.
  a.assign(a);
  EXPECT_EQ(a.node()->refCount, 2);
  // Giving clone a fresh void node drops its share of the old tree, so the count falls from 2 to 1
  // and a is unaffected.
  clone.newVoid();
  EXPECT_EQ(clone.node()->kind(), KindVoid);
  EXPECT_EQ(a.node()->refCount, 1);
  MathExpr copy = a.deepCopy();
  EXPECT_NE(copy.node(), a.node());
  EXPECT_TRUE(equals(copy.node(), a.node()));
}

TEST_F(TreeOps, ApplicationsTakeRootsThemselvesAndCopyOperandsThatHaveAParent) {
  MathExpr x(sym("x"));
  MathExpr sum(makeApplication(plus, x, x));
  // The first use moves the root in; the second finds it attached and copies.
  EXPECT_EQ(sum.node()->firstChild, x.node());
  EXPECT_NE(sum.node()->lastChild, x.node());
  // The handle is still the one counted owner of x, although the sum now contains it. The copy
  // made for the second operand has no handle at all, hence its count of 0.
  EXPECT_EQ(x.node()->refCount, 1);
  EXPECT_EQ(sum.node()->lastChild->refCount, 0);
  EXPECT_EQ(prefixText(sum.node()), "@plus(x,x)");
}

TEST_F(TreeOps, DeepCopiesAreEqualIndependentAndKeepTheFlagsTheirKindsCopy) {
  auto* half = new RationalNode(1, 2);
  ExprNode* inner = app(g, {sym("x", -1), half});
  inner->flags = NodeDone | 0x20000u;
  MathExpr tree(app(f, {inner, new StringNode(counted_string("s")), sym("y")}));
  MathExpr copy = tree.deepCopy();
  EXPECT_TRUE(equals(copy.node(), tree.node()));
  expectWellFormed(copy.node());
  const ExprNode* copiedInner = copy.node()->firstChild;
  EXPECT_NE(copiedInner, inner);
  EXPECT_EQ(copiedInner->flags, NodeDone | 0x20000u);             // an application keeps its flags
  EXPECT_EQ(copiedInner->lastChild->flags & NodeDone, NodeDone);  // a copied rational is done
  EXPECT_EQ(half->flags & NodeDone, 0u);                          // the one built is not
  EXPECT_EQ(copy.node()->lastChild->flags & NodeDone, 0u);        // symbols start not done
  // Editing a symbol deep in the copy must not reach the original. If the two shared that node
  // they would still compare equal.
  asSymbol(copiedInner->firstChild)->setIndex1(-5);
  EXPECT_FALSE(equals(copy.node(), tree.node()));
}

TEST_F(TreeOps, SubstitutionMovesAParentlessBindingOnceAndCopiesItAfterwards) {
  MathExpr bound(app(g, {sym("a")}));
  ASSERT_TRUE(bindPlaceholder(1, bound.node()));
  // With the handle gone, the binding's reference alone keeps the tree alive, and it has no
  // parent, so substitution may move it instead of copying it.
  bound.release();  // only the binding holds g(a) now
  ExprNode* boundNode = placeholderBinding(1);
  MathExpr replacement(app(f, {new PlaceholderNode(1), new PlaceholderNode(1), new PlaceholderNode(2)}));
  MathExpr result(deepCopy(replacement.node(), true));
  EXPECT_EQ(prefixText(result.node()), "f(g(a),g(a),#2)");  // an unbound place stays a placeholder
  EXPECT_EQ(result.node()->firstChild, boundNode);
  // A node can sit under only one parent, so the second use of the same place needs a copy.
  EXPECT_NE(result.node()->firstChild->next, boundNode);
  // Clearing drops the binding's reference, but the node survives at count zero because the result
  // is now its parent.
  clearBindings();
  // The moved binding now belongs to the result alone.
  EXPECT_EQ(boundNode->refCount, 0);
  EXPECT_EQ(boundNode->parent, result.node());
}

TEST_F(TreeOps, SubstitutionFollowsPlaceholderBindingsAndLeavesFrozenOnesAlone) {
  MathExpr target(sym("z"));
  MathExpr marker(new PlaceholderNode(3));
  ASSERT_TRUE(bindPlaceholder(3, target.node()));
  // Place 0 is bound to the marker #3 and place 3 to z, so substituting #0 has to follow two steps
  // to reach z.
  ASSERT_TRUE(bindPlaceholder(0, marker.node()));
  EXPECT_FALSE(bindPlaceholder(0, target.node()));  // a bound place is not rebound
  auto* frozen = new PlaceholderNode(0);
  // The frozen flag keeps this placeholder as it is even though its place is bound, so it still
  // prints as #0.
  frozen->flags |= NodeFrozen;
  MathExpr replacement(app(f, {new PlaceholderNode(0), frozen}));
  MathExpr result(deepCopy(replacement.node(), true));
  EXPECT_EQ(prefixText(result.node()), "f(z,#0)");
}

TEST_F(TreeOps, RegroupWrapsBothGroupsOrKeepsSingleOperands) {
  // k is the number of operands in the first group: k = 1 splits a, b, d into a and b, d. With
  // keepSingles a group of one stays bare instead of becoming f(a). At k = 0 or 3 one group would
  // be empty, and the application stays unchanged.
  const struct {
    int32_t k;
    bool keepSingles;
    const char* text;
  } cases[] = {
      {1, true, "f(a,f(b,d))"}, {1, false, "f(f(a),f(b,d))"}, {2, true, "f(f(a,b),d)"},
      {0, true, "f(a,b,d)"},    {3, true, "f(a,b,d)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MathExpr tree(app(f, {sym("a"), sym("b"), sym("d")}));
    regroupChildren(tree.node(), c.k, c.keepSingles);
    EXPECT_EQ(prefixText(tree.node()), c.text);
    expectWellFormed(tree.node());
  }
}

TEST_F(TreeOps, SortIsStableAndReportsWhetherAnythingWasOutOfOrder) {
  MathExpr inOrder(app(f, {num(1), sym("a"), sym("b")}));
  EXPECT_EQ(sortChildren(inOrder.node()), 0);

  ExprNode* firstA = sym("a");
  ExprNode* secondA = sym("a");
  MathExpr mixed(app(f, {sym("z"), firstA, num(7), secondA, sym("b"), num(-2), sym("y")}));
  // The result is 1 because operands had to move. Numbers come before symbols, and the smaller
  // number first.
  EXPECT_EQ(sortChildren(mixed.node()), 1);
  EXPECT_EQ(prefixText(mixed.node()), "f(-2,7,a,a,b,y,z)");
  EXPECT_EQ(firstA->next, secondA);  // equal operands keep their order
  expectWellFormed(mixed.node());
}

TEST_F(TreeOps, SwapPlacesHandlesNeighboursSeparateTreesAndDetachedNodes) {
  MathExpr one(app(f, {sym("a"), sym("b"), sym("d")}));
  MathExpr two(app(g, {sym("u"), sym("v")}));
  ExprNode* a = one.node()->firstChild;
  ExprNode* b = a->next;
  // Neighbours are the delicate case, since each of the two is also the other's prev or next link
  // while both are being relinked.
  swapPlaces(a, b);
  EXPECT_EQ(prefixText(one.node()), "f(b,a,d)");
  // Here d and u change places across two trees, so both parent links must change along with the
  // sibling links.
  swapPlaces(one.node()->lastChild, two.node()->firstChild);
  EXPECT_EQ(prefixText(one.node()), "f(b,a,u)");
  EXPECT_EQ(prefixText(two.node()), "g(d,v)");
  MathExpr loose(sym("w"));
  ExprNode* v = two.node()->lastChild;
  // The handle's parentless w takes over the place of v, which leaves v with neither parent nor
  // handle; that is why it is deleted by hand below.
  swapPlaces(loose.node(), v);
  EXPECT_EQ(prefixText(two.node()), "g(d,w)");
  EXPECT_EQ(v->parent, nullptr);
  deleteTree(v);
  expectWellFormed(one.node());
  expectWellFormed(two.node());
}

TEST_F(TreeOps, DissolveSplicesOperandsInPlaceAndUnwrapsASingleOperandRoot) {
  MathExpr tree(app(f, {sym("a"), app(g, {sym("b"), sym("d")}), sym("e")}));
  dissolve(tree.node()->firstChild->next);
  EXPECT_EQ(prefixText(tree.node()), "f(a,b,d,e)");
  expectWellFormed(tree.node());

  ExprNode* root = app(g, {sym("x")});
  // The operand's address is taken beforehand, because dissolving the root frees it and leaves x
  // as a root of its own.
  ExprNode* x = root->firstChild;
  dissolve(root);
  EXPECT_EQ(x->parent, nullptr);
  deleteTree(x);

  ExprNode* two = app(g, {sym("a"), sym("b")});
  dissolve(two);  // a root with two operands stays
  EXPECT_EQ(two->childCount, 2);
  deleteTree(two);
}

TEST_F(TreeOps, LiftDistributesTheParentOverTheOperandsInPlace) {
  ExprNode* l = app(list, {sym("a"), sym("b"), sym("d")});
  ExprNode* parent = app(f, {sym("u"), l, sym("v")});
  // Both nodes are marked done in advance so that the checks below can tell that lifting clears
  // the flag: the restructured nodes need evaluating again.
  parent->flags |= NodeDone;
  l->flags |= NodeDone;
  MathExpr outer(app(g, {parent}));
  liftOverParent(l);
  EXPECT_EQ(prefixText(outer.node()), "g(@list(f(u,a,v),f(u,b,v),f(u,d,v)))");
  // Three operands need three applications of f, but only two are new copies, each with its own u
  // and v.
  EXPECT_EQ(l->lastChild, parent);  // the parent itself serves the last operand
  for (const ExprNode* c = l->firstChild; c != nullptr; c = c->next) {
    EXPECT_EQ(c->flags & NodeDone, 0u);
    EXPECT_EQ(c->firstChild->next->flags & NodeDone, 0u);
  }
  EXPECT_EQ(l->flags & NodeDone, 0u);
  expectWellFormed(outer.node());
}

TEST_F(TreeOps, FlattenDissolvesNestedApplicationsOfTheSameEntryAndOrders) {
  auto* derived = static_cast<ApplyNode*>(app(f, {sym("y")}));
  ASSERT_TRUE(derived->setDerivOrder(0, 1));
  MathExpr tree(app(f, {sym("a"), app(f, {sym("b"), app(f, {sym("d")})}), derived, app(g, {sym("e")})}));
  // Nesting of any depth goes in one call: f(b,f(d)) leaves b and d in place. The derivative
  // f[1](y) stays, since dissolving it would lose its order. A second call finds nothing more and
  // returns 0.
  EXPECT_EQ(flattenSame(tree.node()), 1);
  EXPECT_EQ(prefixText(tree.node()), "f(a,b,d,f[1](y),g(e))");
  EXPECT_EQ(flattenSame(tree.node()), 0);
  expectWellFormed(tree.node());
}

TEST_F(TreeOps, TimeShiftMovesLaggedSymbolsButNotSampleStatistics) {
  MathExpr tree(app(plus, {sym("x", -1), sym("k"), sym("y", 2), sym("gdp", 1, 4), app(mean, {sym("x")})}));
  // A shift by -2 takes x(-1) to x(-3) and gdp(1,4) to gdp(-1,4), keeping the second index. The 2
  // in y(2) is a plain index rather than a lag and stays, as does x under @mean.
  MathExpr shifted(copyShifted(tree.node(), -2));
  EXPECT_EQ(prefixText(shifted.node()), "@plus(x(-3),k(-2),y(2),gdp(-1,4),@mean(x))");
  EXPECT_EQ(prefixText(tree.node()), "@plus(x(-1),k,y(2),gdp(1,4),@mean(x))");
  shiftTime(tree.node(), -2);
  EXPECT_TRUE(equals(tree.node(), shifted.node()));
  // The cached hash follows the index.
  MathExpr fresh(sym("x", -3));
  // The hash must match that of a newly built x(-3); a value cached before the shift would give
  // the wrong answer.
  EXPECT_EQ(tree.node()->firstChild->hashCode(), fresh.node()->hashCode());
}

TEST_F(TreeOps, FlagsOfKindTouchOnlyTheKindsInTheMask) {
  MathExpr tree(app(f, {sym("a"), num(1), app(g, {new PlaceholderNode(0)})}));
  setFlagsOfKind(tree.node(), KindApply | KindPlaceholder, NodeFrozen);
  EXPECT_EQ(tree.node()->flags & NodeFrozen, NodeFrozen);
  EXPECT_EQ(tree.node()->firstChild->flags & NodeFrozen, 0u);
  EXPECT_EQ(tree.node()->lastChild->firstChild->flags & NodeFrozen, NodeFrozen);
  // Clearing follows the kind mask too: the placeholder and the integer end with no flags, while
  // the root, an application, stays frozen.
  clearFlagsOfKind(tree.node(), KindPlaceholder | KindInteger, NodeFrozen | NodeDone);
  EXPECT_EQ(tree.node()->lastChild->firstChild->flags, 0u);
  EXPECT_EQ(tree.node()->firstChild->next->flags, 0u);
  EXPECT_EQ(tree.node()->flags & NodeFrozen, NodeFrozen);
}

TEST_F(TreeOps, MarkIfContainsMarksEveryNodeAboveAMatchingSymbol) {
  // Series match whatever their lag; other symbols need equal indices.
  MathExpr tree(app(f, {app(g, {sym("x", -4)}), app(g, {sym("a", 1)}), app(g, {sym("a", 2)})}));
  // Every application and symbol starts with this bit set, so the test can see which nodes had it
  // cleared.
  setFlagsOfKind(tree.node(), KindApply | KindSymbol, 0x100u);
  MathExpr wanted(app(list, {sym("x"), sym("a", 2)}));
  // The last argument is a mask of the flags to keep on marked nodes: ~0x100 removes the starting
  // bit as NodeDone is added. The branch over a(1) has no match, so it keeps the bit and gains
  // nothing.
  EXPECT_EQ(markIfContains(tree.node(), wanted.node()->firstChild, NodeDone, ~0x100u), 1);
  const ExprNode* first = tree.node()->firstChild;
  EXPECT_EQ(tree.node()->flags, NodeDone);
  EXPECT_EQ(first->flags, NodeDone);
  EXPECT_EQ(first->firstChild->flags, NodeDone);
  EXPECT_EQ(first->next->flags, 0x100u);
  EXPECT_EQ(first->next->next->flags, NodeDone);
  // The node after the last one is null, an empty list of wanted symbols, which matches nothing
  // and returns 0.
  EXPECT_EQ(markIfContains(tree.node(), wanted.node()->lastChild->next, NodeDone, 0), 0);
}

}  // namespace
}  // namespace tamrix::formulon
