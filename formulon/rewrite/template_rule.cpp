#include "formulon/rewrite/template_rule.h"

#include <cassert>

#include "formulon/parse/parser.h"
#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/placeholder_bindings.h"
#include "formulon/tree/tree_ops.h"
#include "formulon/tree/tree_queries.h"

namespace tamrix::formulon {
namespace {

// Simplification after the primitive forms: how every export evaluates.
constexpr uint32_t kNormalMode = ModeSimplify | ModePrimitive;

ExprNode* parseTemplateText(Parser& parser, std::string_view text) {
  ExprNode* tree = parser.parseText(text, nullptr);
  assert(tree->kind() != KindError && "a template text does not parse");
  return tree;
}

}  // namespace

TemplateRule::TemplateRule(Parser& parser, std::string_view patternText, std::string_view replacementText,
                           uint32_t mask)
    : RewriteRule(mask) {
  pattern_ = parseTemplateText(parser, patternText);
  if ((mask & ModePrimitive) == 0) pattern_ = evaluateTree(pattern_, kNormalMode);
  holdNode(pattern_);

  replacement_ = parseTemplateText(parser, replacementText);
  if ((mask & ModeDisplay) == 0) {
    setFlagsOfKind(replacement_, KindPlaceholder, NodeFrozen);
    replacement_ = evaluateTree(replacement_, kNormalMode);
    clearFlagsOfKind(replacement_, KindPlaceholder | KindApply | KindSymbol, NodeDone | NodeFrozen);
  }
  holdNode(replacement_);
}

TemplateRule::~TemplateRule() {
  releaseNode(pattern_);
  releaseNode(replacement_);
}

int32_t TemplateRule::apply(RewriteContext& context) {
  clearBindings();
  if (!matchPattern(context.node, pattern_)) {
    clearBindings();
    return 0;
  }
  ExprNode* result = replaceByTemplate(context.node, replacement_);
  // A replacement that is a bare placeholder put in place of a root is a
  // root now that only its binding holds: a temporary hold keeps it alive
  // while the bindings let go.
  holdNode(result);
  clearBindings();
  --result->refCount;
  context.node = result;
  return 1;
}

int32_t matchPattern(ExprNode* subject, const ExprNode* pattern) {
  if (pattern->kind() == KindPlaceholder) {
    const int32_t index = static_cast<const PlaceholderNode*>(pattern)->index;
    if (const ExprNode* bound = placeholderBinding(index)) return equals(subject, bound);
    return bindPlaceholder(index, subject) ? 1 : 0;
  }
  if (subject->childCount != pattern->childCount || compareKindThenPayload(subject, pattern) != 0) return 0;
  const ExprNode* p = pattern->firstChild;
  for (ExprNode* s = subject->firstChild; s != nullptr; s = s->next, p = p->next) {
    if (!matchPattern(s, p)) return 0;
  }
  return 1;
}

ExprNode* replaceByTemplate(ExprNode* subject, const ExprNode* replacement) {
  ExprNode* hole = new VoidNode();
  swapPlaces(hole, subject);
  deleteTree(subject);
  ExprNode* copy = deepCopy(replacement, true);
  swapPlaces(copy, hole);
  deleteTree(hole);
  return copy;
}

}  // namespace tamrix::formulon
