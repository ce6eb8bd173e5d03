#pragma once
// A plain array of doubles kept in a buffer object's block, the storage of
// the numeric data objects.

#include <cstdint>

#include "runtime/buffer_object.h"

namespace tamrix {

class dblArray : public bufferObject {
 public:
  dblArray() = default;

  // Replaces the contents by n doubles, all 0. False with error 4 pending
  // when no block could be had; the array is then empty.
  [[nodiscard]] bool constructSized(int32_t n);

  int32_t elementCount() const { return payloadSize() / static_cast<int32_t>(sizeof(double)); }
  // The first element; null while the array is empty.
  double* values() const { return static_cast<double*>(data()); }
};

}  // namespace tamrix
