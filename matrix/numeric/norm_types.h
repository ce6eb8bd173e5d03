#pragma once
// The norm type codes of the matrix objects' condition functions and the
// LAPACK norm letters they stand for.

#include <cstdint>

namespace tamrix {

// 0 the one-norm '1', 1 '2', 2 the infinity norm 'I', 3 the Frobenius norm
// 'F'; any other code '?', which no LAPACK routine accepts.
[[nodiscard]] char normTypeLetter(int32_t code);

}  // namespace tamrix
