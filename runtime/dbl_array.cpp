#include "runtime/dbl_array.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

dblArray::dblArray(int32_t n) { (void)constructSized(n); }

bool dblArray::constructSized(int32_t n) {
  assert(n >= 0 && "negative length");
  columnCached_ = false;
  if (n <= 0) {
    releaseBlock();
    return true;
  }
  return allocateZeroed(static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(double))) != nullptr;
}

bool dblArray::resize(int32_t n) { return constructSized(n); }

void dblArray::fill(double value) {
  if (threadErrorPending() || elementCount() == 0) return;
  std::fill_n(values(), elementCount(), value);
}

std::unique_ptr<dblArray> dblArray::clone() const {
  if (threadErrorPending()) return nullptr;
  auto copy = std::make_unique<dblArray>(elementCount());
  if (threadErrorPending()) return nullptr;
  if (elementCount() > 0) {
    std::memcpy(copy->values(), values(), static_cast<size_t>(elementCount()) * sizeof(double));
  }
  return copy;
}

void dblArray::encodeNA(std::span<double> out) const { encodeNAForRecord(elements(), out); }

void dblArray::decodeNA() { decodeNAFromRecord(elements()); }

double* const* dblArray::columnPointers(int32_t rowOffset) {
  if (rowOffset == 0 && columnCached_) return &columnPointer_;
  return buildColumnPointers(rowOffset);
}

double* const* dblArray::buildColumnPointers(int32_t rowOffset) {
  columnPointer_ = values() == nullptr ? nullptr : values() + rowOffset;
  columnCached_ = rowOffset == 0;
  return &columnPointer_;
}

double* dblArray::elementAddress(int32_t column, int32_t row) const {
  const int32_t index = column > 0 ? column : row;
  if (index < 0 || index >= elementCount()) return nullptr;
  return values() + index;
}

void encodeNAForRecord(std::span<const double> values, std::span<double> out) {
  assert(out.size() >= values.size() && "record buffer too small");
  for (size_t i = 0; i < values.size(); ++i) out[i] = isNA(values[i]) ? kRecordNA : values[i];
}

void decodeNAFromRecord(std::span<double> values) {
  for (double& x : values) {
    if (x == kRecordNA) x = NA;
  }
}

}  // namespace tamrix
