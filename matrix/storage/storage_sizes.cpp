/*
 * Turns dimensions and unit counts into byte counts, computing products in 64 bits and comparing
 * them with a limit before narrowing to 32. Refusals go through one helper, which records the
 * error and yields 0.
 */
#include "matrix/storage/storage_sizes.h"

#include "matrix/storage/engine_error.h"

namespace tamrix {
namespace {

int32_t tooLarge() {
  matrixEngineError(kEngineSizeTooLarge);
  return 0;
}

// rows*cols*elementBytes when neither dimension is negative and the product
// stays within maxElements; error 1 and 0 otherwise.
int32_t checkedProductBytes(int32_t rows, int32_t cols, int64_t maxElements, int32_t elementBytes) {
  if (rows < 0 || cols < 0) return tooLarge();
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the check.
  const int64_t elements = int64_t{rows} * cols;
  if (elements > maxElements) return tooLarge();
  return static_cast<int32_t>(elements * elementBytes);
}

}  // namespace

int32_t storageUnits(int32_t byteCount) {
  // Through uint32_t, -1 becomes 4294967295 and rounds to 268435456 units, above kMaxStorageUnits,
  // so storageUnitBytes refuses it.
  const uint64_t bytes = static_cast<uint32_t>(byteCount);
  return static_cast<int32_t>((bytes + kStorageUnitBytes - 1) / kStorageUnitBytes);
}

int32_t storageUnitBytes(int32_t units) {
  if (units < 0 || units > kMaxStorageUnits) return tooLarge();
  return units * kStorageUnitBytes;
}

int32_t matrixByteSize(int32_t rows, int32_t cols) {
  return checkedProductBytes(rows, cols, kMaxMatrixElements, 8);
}

int32_t symmMatrixByteSize(int32_t n) {
  if (n < 0 || int64_t{n} * (n + 1) > kMaxSymmOrderProduct) return tooLarge();
  // n(n+1) is even, so the halving is exact; order 23169 gives 2147302920 bytes, just below 2^31.
  return static_cast<int32_t>(int64_t{n} * (n + 1) / 2 * 8);
}

int32_t intMatrixByteSize(int32_t rows, int32_t cols) {
  return checkedProductBytes(rows, cols, kMaxIntMatrixElements, 4);
}

}  // namespace tamrix
