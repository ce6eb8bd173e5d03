#pragma once
// The shapes the declaration commands give the matrix objects they make.

#include <cstdint>
#include <memory>
#include <string_view>

namespace tamrix {

class BaseMatrix;

// The unnamed object a declaration word makes, with the sizes as typed:
// `rows` and, when a second size was given, `columns` (0 otherwise).
// "MATRIX" is rows x columns (one column without a second size); "VECTOR"
// and "ROWVECTOR" with one size n are a column and a row of n; any vector
// with two sizes is a vector of the larger size, a column when rows >=
// columns; "SYM" is of the larger size; "COEF" is a coefficient vector of
// n. Null for any other word.
std::unique_ptr<BaseMatrix> makeDeclaredMatrix(std::string_view word, int32_t rows, int32_t columns);

}  // namespace tamrix
