/*
 * Gives a view zeroed storage of its own and fills views in place. Allocation empties the view
 * first, so a failed request leaves length 0 and a later fill writes nothing.
 */
#include "matrix/dbl_vector.h"

#include <cassert>
#include <new>

#include "runtime/thread_error.h"
#include "stats/kernels/fill_search_kernels.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorOutOfMemory = 4;

}  // namespace

bool DblVector::allocate(int32_t n) {
  storage_.reset();
  data_ = nullptr;
  stride_ = 1;
  length_ = 0;
  assert(n >= 0 && "negative length");
  if (n <= 0) return true;
  // With nothrow, exhausted memory shows up as the null tested next.
  double* block = new (std::nothrow) double[static_cast<size_t>(n)]();
  if (block == nullptr) {
    threadErrorSet(kErrorOutOfMemory);
    return false;
  }
  storage_.reset(block);
  data_ = block;
  length_ = n;
  return true;
}

DblVector& DblVector::fill(double value) {
  if (length_ > 0) fillStridedDoubles(&length_, &value, data_, &stride_);
  return *this;
}

}  // namespace tamrix
