#pragma once
// The rewrite engine: all computation in the library is rewriting. The
// engine walks a tree bottom-up and offers each application node to the
// rules of its function whose mask meets the mode of the pass; a node is
// done when no rule changes it. The evaluation driver runs the passes a
// mode asks for: primitive forms first, then simplification, then the
// display form.
//
// Rules that undo each other would rewrite for ever: every evaluation has a
// budget of rule applications, and one that spends it ends with the error
// expression "rewrite does not terminate" instead of hanging the host.

#include <cstdint>

#include "formulon/functions/rewrite_rule.h"

namespace tamrix::formulon {

class ExprNode;
class MathExpr;

// Rule applications one evaluation may make, counted over its nested
// evaluations too: far more than any real formula needs.
inline constexpr int64_t kRewriteBudget = 1000000;

// Rewrites the subtree at context.node until it is done and returns the
// node that now stands in its place (also left in context.node). An error
// node among the operands replaces the whole application. When the budget
// of the current evaluation runs out the walk stops where it is.
ExprNode* rewriteNode(RewriteContext& context);

// The evaluation driver over a tree that the caller does not hold while it
// runs (rules may replace the root): returns the new root, unheld. An
// evaluation that runs out of rule applications returns an error node, the
// tree it worked on deleted. `budget` is the number of rule applications
// allowed when this is the outermost evaluation.
[[nodiscard]] ExprNode* evaluateTree(ExprNode* root, uint32_t mode, int64_t budget = kRewriteBudget);

// evaluateTree over the handle's tree; the handle then holds the result. A
// handle that holds nothing stays so.
void evaluate(MathExpr& handle, uint32_t mode);

}  // namespace tamrix::formulon
