#pragma once
// The rule object of the rewrite engine: every entry of the function table
// owns an ordered list of rules, and the engine offers each application of
// the entry to the rules whose mask meets the current mode. A rule rewrites
// the node in its context and answers 1, or declines and answers 0.

#include <cstdint>

#include "formulon/support/tracked_object.h"

namespace tamrix::formulon {

class ExprNode;

// Mode bits: the kinds of rewriting a pass does. The bits from 0x10000 up
// may also sit in a node's own flags, where they add to the pass's mode.
inline constexpr uint32_t ModeSimplify = 0x1;
inline constexpr uint32_t ModePrimitive = 0x2;
inline constexpr uint32_t ModeDisplay = 0x4;
inline constexpr uint32_t ModeNumeric = 0x10000;
inline constexpr uint32_t ModeExpand = 0x20000;
inline constexpr uint32_t ModeFactor = 0x40000;
inline constexpr uint32_t ModeTimeExpand = 0x80000;

// What a rule works on: the node under rewrite (a rule that replaces it
// stores the replacement here), the mode bits of the pass and the depth of
// the node below the root of the pass.
struct RewriteContext {
  ExprNode* node = nullptr;
  uint32_t mode = 0;
  int32_t depth = 0;
};

class RewriteRule : public TrackedObject {
 public:
  explicit RewriteRule(uint32_t mask) : mask(mask) {}
  RewriteRule(const RewriteRule&) = delete;
  RewriteRule& operator=(const RewriteRule&) = delete;
  virtual ~RewriteRule() = default;

  // 1 when the rule rewrote context.node, 0 when it declined and left the
  // tree as it was.
  virtual int32_t apply(RewriteContext& context) = 0;

  // The next rule of the owning entry's list.
  RewriteRule* next = nullptr;
  // The modes in which the rule may fire.
  uint32_t mask;
};

}  // namespace tamrix::formulon
