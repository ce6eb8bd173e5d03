#include "runtime/dbl_array.h"

#include <cassert>

namespace tamrix {

bool dblArray::constructSized(int32_t n) {
  assert(n >= 0 && "negative length");
  if (n == 0) {
    releaseBlock();
    return true;
  }
  return allocateZeroed(static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(double))) != nullptr;
}

}  // namespace tamrix
