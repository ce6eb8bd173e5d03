#pragma once
// Helpers of the matrix engine's tests: an allocator that counts its calls
// and can be told to fail, strided storage filled with known values, and a
// vector's elements read back.

#include <cstdlib>
#include <vector>

#include "matrix/storage/storage_block.h"
#include "matrix/views/dbl_vector.h"

namespace tamrix::testing {

// The elements of a vector, in order.
inline std::vector<double> valuesOf(const DblVector& v) {
  std::vector<double> out;
  for (int32_t i = 0; i < v.length; ++i) out.push_back(v[i]);
  return out;
}

// Allocates from malloc, 16-byte aligned, and records every request.
class CountingAllocator final : public IAllocator {
 public:
  void* allocate(int32_t byteCount) override {
    requests.push_back(byteCount);
    if (failNext) return nullptr;
    ++live;
    return std::aligned_alloc(16, (static_cast<size_t>(byteCount) + 15) / 16 * 16);
  }
  void free(void* address) override {
    --live;
    ++frees;
    std::free(address);
  }

  std::vector<int32_t> requests;
  int32_t live = 0;
  int32_t frees = 0;
  bool failNext = false;
};

// The values 1, 2, 3, ... (times `scale`), as many as asked.
inline std::vector<double> counting(size_t n, double scale = 1.0) {
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = scale * static_cast<double>(i + 1);
  return v;
}

}  // namespace tamrix::testing
