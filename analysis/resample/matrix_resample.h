#pragma once
// "@RESAMPLE" and "@PERMUTE": the rows of a matrix, vector or coefficient
// vector drawn with replacement (in blocks, by weight) or put in random
// order, with the calling thread's generator, which they never reseed.

#include <cstdint>

namespace tamrix {

class BaseMatrix;
struct NodeValue;
struct ParseNode;

// The number of arguments of an @-function call; 0 without an argument list.
int32_t argumentCount(const ParseNode& call);

// "@RESAMPLE"(m [, n [, block [, w]]]): rows(m) + n rows of m.
NodeValue resampleMatrixFunction(ParseNode& call);
// "@PERMUTE"(m): the rows of m in random order.
NodeValue permuteMatrixFunction(ParseNode& call);

// Installs both in the evaluator's resampling family.
void registerResampleFunctions();

}  // namespace tamrix
