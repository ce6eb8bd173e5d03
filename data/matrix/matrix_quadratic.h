#pragma once
// Column means of a matrix-like object over a sample; the other derived
// operations are members of the matrix classes.

#include <cstdint>
#include <span>

namespace tamrix {

class vmatrix;
class vsample;

// means[i] = the mean of column i over the observations the sample
// includes (rows are observation numbers), for the columns below
// min(columns, means.size()); the sum is divided by max(included count, 1),
// and an NA element makes the mean NA.
void columnMeansOverSample(const vmatrix& m, std::span<double> means, const vsample& sample);

}  // namespace tamrix
