// Tests of vector values: missing values, whole numbers, the value classes
// and consecutive index lists.

#include <cmath>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/view_operations.h"
#include "matrix/storage/engine_error.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Beyond 2^53 a double has no fraction bits left, so "whole" says nothing.
constexpr double kLargestExactWhole = 9007199254740992.0;

// Element k of x, through the list when there is one.
double elementAt(const DblVector& x, const IntVector* idx, int32_t k) {
  return idx != nullptr ? x[(*idx)[k]] : x[k];
}

int32_t elementCount(const DblVector& x, const IntVector* idx) {
  return idx != nullptr ? idx->length : x.length;
}

}  // namespace

bool DblVector::containsNA() const {
  for (int32_t i = 0; i < length; ++i) {
    if (isNA((*this)[i])) return true;
  }
  return false;
}

bool DblVector::containsNaN() const {
  for (int32_t i = 0; i < length; ++i) {
    if (std::isnan((*this)[i])) return true;
  }
  return false;
}

// An empty vector gives true, since no element contradicts it.
bool DblVector::allNA() const {
  for (int32_t i = 0; i < length; ++i) {
    if (!isNA((*this)[i])) return false;
  }
  return true;
}

bool DblVector::containsNAAtIndices(const IntVector& idx) const {
  for (int32_t k = 0; k < idx.length; ++k) {
    if (isNA((*this)[idx[k]])) return true;
  }
  return false;
}

// A non-null skipFlag is set to 0 and also makes NaN values be passed over. Without it a NaN
// fails, because it never equals its own floor. An empty selection gives true.
bool DblVector::allWholeNumbers(const IntVector* idx, uint8_t* skipFlag) const {
  if (skipFlag != nullptr) *skipFlag = 0;
  const int32_t n = elementCount(*this, idx);
  for (int32_t k = 0; k < n; ++k) {
    const double v = elementAt(*this, idx, k);
    if (skipFlag != nullptr && std::isnan(v)) continue;
    // Infinities equal their own floor and are rejected by the size limit; 2^53 itself still
    // passes.
    if (std::floor(v) != v || std::fabs(v) > kLargestExactWhole) return false;
  }
  return true;
}

// Starts with both bits set and clears those that a value rules out: bit 1 stands for whole
// numbers, bit 2 for values from 0 up to but not including 1. So {0, 1, 5} gives 1, {0, 0.25}
// gives 2, {0.25, 5} gives 0, and zeros alone or no values give 3. A missing value gives 0 at
// once.
int32_t classifyValues(const DblVector& x, const IntVector* idx) {
  int32_t classes = 3;
  const int32_t n = elementCount(x, idx);
  for (int32_t k = 0; k < n && classes != 0; ++k) {
    const double v = elementAt(x, idx, k);
    if (isNA(v)) return 0;
    if (v == 0.0) continue;
    if (std::floor(v) != v) classes &= ~1;
    if (v < 0.0 || v >= 1.0) classes &= ~2;
  }
  return classes;
}

bool IntVector::isConsecutive() const {
  if (length <= 1) return true;
  const int32_t first = (*this)[0];
  for (int32_t i = 1; i < length; ++i) {
    // Widened to 64 bits because the difference of two 32-bit values can overflow. The list 5, 6,
    // 7 passes with differences 1 and 2; a repeated or descending index fails.
    if (static_cast<int64_t>((*this)[i]) - first != i) return false;
  }
  return true;
}

// A negative count is reported as the out-of-memory error, and 0 is returned if that call comes
// back.
int32_t checkNonNegativeCount(int32_t n) {
  if (n >= 0) return n;
  matrixEngineError(kEngineOutOfMemory);
  return 0;
}

int32_t countNegatives(const IntVector& x) {
  int32_t count = 0;
  for (int32_t i = 0; i < x.length; ++i) count += x[i] < 0 ? 1 : 0;
  return count;
}

}  // namespace tamrix
