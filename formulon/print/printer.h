#pragma once
// The printer: an expression tree back as text in the syntax the parser
// reads. Operators are written with their token texts and parenthesised by
// their priorities; in the spaced style the top-level operators (and every
// chain of operators of the same priority that continues them through the
// first operand, and the insides of parentheses) get a blank on each side,
// while deeper operators are written tight: a*b + c, (a + b) * c.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix::formulon {

class ApplyNode;
class ExprNode;

// The text of the tree at node.
[[nodiscard]] counted_string printTree(const ExprNode* node, bool spaced);

// Whether an infix application of three or more operands prints as the
// chain of its operator (a+b+c), which reads back as applications of two
// operands from the left, the same formula: true for the operators whose
// rules read such an application as that chain (sums, products, "and",
// "or", differences and quotients). Any other such application prints as
// a call, @pow(a,b,c), since a^b^c would read back as another formula.
[[nodiscard]] bool printsAsChain(const ApplyNode* application);

}  // namespace tamrix::formulon
