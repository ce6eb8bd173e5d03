#pragma once
// A series expression given to a statistics @-function of a command
// (@MEAN(X*W), @SUM(E^2), @MAX(ABS(D))). The command evaluator works on
// whole objects, so such an argument is written back as expression text,
// compiled by the series-expression compiler and evaluated over the page
// into an unnamed series, as a series assignment would; the function then
// reads that series over the current sample. Parts that read no series
// (numbers, scalars, program variables, matrix elements) are evaluated by
// the command evaluator first and enter the text as their values.

namespace tamrix {

struct NodeValue;
struct ParseNode;

namespace evalfn {

// Whether the argument is an expression over series: an operator or
// function whose operands read a series or link, and no whole matrix,
// vector or group (those keep their matrix meaning). A bare name and an
// element reference x(k) are not. Evaluates the names it holds.
[[nodiscard]] bool isSeriesExpression(ParseNode& node);

// The series of the expression, owned by the value. False, with nothing
// pending, when the tree holds something the series compiler is not given
// (the caller evaluates it as before); true with the error pending when the
// expression does not compile.
[[nodiscard]] bool seriesOfExpression(ParseNode& node, NodeValue& out);

}  // namespace evalfn
}  // namespace tamrix
