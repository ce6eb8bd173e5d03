/*
 * Wraps vector objects as strided views without copying and searches strided integer columns.
 */
#include "sets/lists/vector_views.h"

#include "data/matrix/vector.h"

namespace tamrix {

DblVector ofVector(const Vector& vector) {
  const int32_t length = vector.columns() == 1 ? vector.rows() : vector.columns();
  return DblVector::overData(vector.elements(), length, 1);
}

int32_t findKeyInColumn(const IntVector& column, int32_t key) {
  for (int32_t i = 0; i < column.length; ++i) {
    // Widened before multiplying, so position times stride cannot overflow 32 bits.
    if (column.data[static_cast<ptrdiff_t>(i) * column.stride] == key) return i;
  }
  return -1;
}

}  // namespace tamrix
