#include "formulon/rewrite/rewrite_engine.h"

#include "formulon/functions/function_table.h"
#include "formulon/tree/math_expr.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"

namespace tamrix::formulon {
namespace {

// The state of the evaluation under way: the library rewrites from one
// thread at a time, and evaluations started by rules share the budget of
// the one that runs them.
struct RewriteRun {
  int32_t evaluations = 0;
  int64_t left = kRewriteBudget;
  bool exhausted = false;
};
RewriteRun run;

// An application of `entry` without derivative orders: the only kind the
// engine flattens, unwraps and sorts, since a derivative's operands have
// positions that matter.
bool isPlainApplicationOf(const ExprNode* n, const FunctionEntry* entry) {
  const ApplyNode* a = asApply(n);
  return a != nullptr && a->entry == entry && a->derivOrders == 0;
}

// Offers the node to its function's rules; true when one rewrote it.
bool applyRules(RewriteContext& context, const FunctionEntry* entry) {
  const uint32_t mode = context.mode | (context.node->flags & kNodeModeBits);
  for (RewriteRule* rule = entry->rules; rule != nullptr; rule = rule->next) {
    if ((rule->mask & mode) == 0) continue;
    if (run.left <= 0) {
      run.exhausted = true;
      return false;
    }
    if (rule->apply(context) != 0) {
      --run.left;
      return true;
    }
  }
  return false;
}

}  // namespace

ExprNode* rewriteNode(RewriteContext& context) {
  for (;;) {
    ExprNode* node = context.node;
    if ((node->flags & NodeDone) != 0 || run.exhausted) return node;

    const ApplyNode* self = asApply(node);
    const FunctionEntry* entry = self != nullptr ? self->entry : nullptr;
    const bool plain = self != nullptr && self->derivOrders == 0;
    const bool flatten = (context.mode & ModeSimplify) != 0 && plain && (entry->flags & FnAssociative) != 0;
    const uint32_t childMode = entry != nullptr ? entry->childMode : 0;
    for (ExprNode* c = node->firstChild; c != nullptr;) {
      if (c->kind() == KindError) {
        detach(c);
        replaceNode(node, c);
        context.node = c;
        return c;
      }
      if (flatten && isPlainApplicationOf(c, entry)) {
        ExprNode* resume = c->firstChild != nullptr ? c->firstChild : c->next;
        spliceOperands(c);
        c = resume;
        continue;
      }
      if ((c->flags & (NodeDone | NodeFrozen)) != 0) {
        c = c->next;
        continue;
      }
      RewriteContext operand{c, context.mode | childMode, context.depth + 1};
      c = rewriteNode(operand);
      if (run.exhausted) return node;
    }

    switch (node->kind()) {
      case KindRational:
        if ((context.mode & ModeSimplify) != 0 && (context.mode & ModeNumeric) != 0) {
          ExprNode* real = new RealNode(node->asReal());
          replaceNode(node, real);
          context.node = node = real;
        }
        node->flags |= NodeDone;
        break;
      case KindApply:
        if ((context.mode & ModeSimplify) != 0 && plain) {
          if ((entry->flags & FnUnwrapSingle) != 0 && node->childCount == 1) {
            ExprNode* operand = node->firstChild;
            detach(operand);
            replaceNode(node, operand);
            context.node = operand;
            return operand;
          }
          if ((entry->flags & FnCommutative) != 0) (void)sortChildren(node);
        }
        if (!applyRules(context, entry)) {
          if (run.exhausted) return context.node;
          node->flags |= NodeDone;
        }
        break;
      default: node->flags |= NodeDone; break;
    }
  }
}

ExprNode* evaluateTree(ExprNode* root, uint32_t mode, int64_t budget) {
  if (run.evaluations == 0) {
    run.left = budget;
    run.exhausted = false;
  }
  struct Nesting {
    Nesting() { ++run.evaluations; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    ~Nesting() { --run.evaluations; }
  } nesting;

  if ((mode & ModePrimitive) != 0) {
    RewriteContext context{root, ModePrimitive, 0};
    root = rewriteNode(context);
    if (!run.exhausted) clearFlagsOfKind(root, KindRational | KindApply | KindPlaceholder, NodeDone);
    mode &= ~ModePrimitive;
  }
  if (!run.exhausted && (mode & ~ModeDisplay) != 0) {
    RewriteContext context{root, mode & ~ModeDisplay, 0};
    root = rewriteNode(context);
  }
  if (!run.exhausted && (mode & ModeDisplay) != 0) {
    clearFlagsOfKind(root, KindApply, NodeDone);
    RewriteContext context{root, ModeDisplay, 0};
    root = rewriteNode(context);
  }
  if (!run.exhausted) return root;
  ExprNode* error = new ErrorNode(counted_string(std::string_view("rewrite does not terminate")));
  replaceNode(root, error);
  return error;
}

void evaluate(MathExpr& handle, uint32_t mode) {
  if (handle.isNull()) return;
  ExprNode* root = handle.surrender();
  handle.attach(evaluateTree(root, mode));
}

}  // namespace tamrix::formulon
