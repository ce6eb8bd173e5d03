#pragma once
// The size rule of the matrix objects: the bytes a matrix of a shape needs,
// counted in 64 bits, must stay within the block heap's limit of
// 2,147,483,392 bytes (0x7FFFFF00).

#include <cstdint>

namespace tamrix {

inline constexpr int64_t kMaxMatrixObjectBytes = 0x7FFFFF00;

// The bytes of a dense columns x rows matrix with its table of column
// starts; -1 when a size is negative or the bytes pass the limit.
int64_t denseMatrixBytes(int32_t columns, int32_t rows);
// The bytes of a symmetric matrix of order n (its packed lower triangle);
// -1 when n is negative or the bytes pass the limit.
int64_t symmetricMatrixBytes(int32_t order);
// n(n+1)/2, the element count of a symmetric matrix of order n.
inline int64_t packedElementCount(int32_t order) { return int64_t{order} * (int64_t{order} + 1) / 2; }

}  // namespace tamrix
