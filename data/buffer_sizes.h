#pragma once
// The size rule of the matrix objects: the bytes a matrix of a shape needs,
// counted in 64 bits, must stay within the block heap's limit of
// 2,147,483,392 bytes (0x7FFFFF00).

#include <cstdint>

namespace tamrix {

inline constexpr int64_t kMaxMatrixObjectBytes = 0x7FFFFF00;

// The bytes of a dense columns x rows matrix with its table of column
// starts; -1 when a size is negative or the bytes pass the limit. Inline:
// every matrix and series made or read asks it.
inline int64_t denseMatrixBytes(int32_t columns, int32_t rows) {
  if (columns < 0 || rows < 0) return -1;
  // The element count is checked before it is multiplied by the element
  // size: two int32 sizes make up to 2^62 elements, whose bytes no int64 holds.
  const int64_t elements = int64_t{columns} * rows;
  if (elements > kMaxMatrixObjectBytes / 8) return -1;
  // The table of column starts holds one pointer per column.
  const int64_t bytes = elements * 8 + int64_t{columns} * static_cast<int64_t>(sizeof(double*));
  return bytes > kMaxMatrixObjectBytes ? -1 : bytes;
}
// The bytes of a symmetric matrix of order n (its packed lower triangle);
// -1 when n is negative or the bytes pass the limit.
int64_t symmetricMatrixBytes(int32_t order);
// n(n+1)/2, the element count of a symmetric matrix of order n.
inline int64_t packedElementCount(int32_t order) { return int64_t{order} * (int64_t{order} + 1) / 2; }

}  // namespace tamrix
