#pragma once
// Rules written as expression text: a pattern whose placeholders #0 to #9
// bind to subtrees, and a replacement in which the bound subtrees are put
// back. Both texts are parsed with the library's own parser (no symbol
// table) and normalised once, when the rule is built, so that the pattern
// has the shape of the trees it will meet.

#include <cstdint>
#include <string_view>

#include "formulon/functions/rewrite_rule.h"

namespace tamrix::formulon {

class ExprNode;
class Parser;

class TemplateRule final : public RewriteRule {
 public:
  // Unless the mask has ModePrimitive the pattern is evaluated with mode 3.
  // Unless it has ModeDisplay the replacement is evaluated with mode 3 too,
  // its placeholders frozen meanwhile, and afterwards its placeholders,
  // applications and symbols lose their done and frozen marks, so that an
  // instantiated replacement is rewritten again.
  TemplateRule(Parser& parser, std::string_view patternText, std::string_view replacementText, uint32_t mask);
  ~TemplateRule() override;

  // Replaces context.node by the instantiated replacement when it matches
  // the pattern.
  int32_t apply(RewriteContext& context) override;

  [[nodiscard]] const ExprNode* pattern() const { return pattern_; }
  [[nodiscard]] const ExprNode* replacement() const { return replacement_; }

 private:
  ExprNode* pattern_;
  ExprNode* replacement_;
};

// Structural matching without reordering: a placeholder binds to any
// subtree the first time it is met and must equal its binding afterwards;
// every other node needs the same kind, payload and operand count, and
// matching operands in order. Bindings made by a failed match stay until
// clearBindings.
[[nodiscard]] int32_t matchPattern(ExprNode* subject, const ExprNode* pattern);
// Puts a copy of the replacement, with the placeholders replaced by their
// bindings, in the subject's place and deletes the subject (bound parts of
// it survive, being held). The first use of a binding moves the bound node
// itself into the copy; later uses copy it. Returns the copy.
ExprNode* replaceByTemplate(ExprNode* subject, const ExprNode* replacement);

}  // namespace tamrix::formulon
