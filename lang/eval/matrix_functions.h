#pragma once
// The matrix @-functions and matrix statement words of the command
// language: scalar properties, column statistics, extraction, reshaping,
// creation, random matrices, decompositions and transforms, placement,
// element-wise operations and comparisons, the singular value
// decomposition, solving, inner products, difference norms, the
// Moore-Penrose inverse and the replacement of values in a matrix. Each
// checks its arguments and hands the numeric work to the matrix objects.

namespace tamrix {

// Installs the handler of every function code above in the evaluator
// (installEvaluatorFunction). "@REPLACE" serves matrices and hands any other
// first argument to the handler installed for its code before this one.
void registerMatrixFunctions();

}  // namespace tamrix
