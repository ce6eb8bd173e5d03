#pragma once
// Views that let numeric kernels read a matrix object's data as a strided
// vector without copying. A view over an object's own data holds the shared
// empty storage block, so dropping it never frees the object's data; the
// byte size of a buffer of doubles is doubleBufferBytes
// (matrix/storage/buffer_sizes.h).

#include <cstdint>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"

namespace tamrix {

class Vector;

// The vector object's elements, stride 1: its row count when it has one
// column, else its column count.
DblVector ofVector(const Vector& vector);

// The first position (0 .. length - 1) at which the integer column holds the
// key; -1 when the column is empty or no entry matches.
int32_t findKeyInColumn(const IntVector& column, int32_t key);

}  // namespace tamrix
