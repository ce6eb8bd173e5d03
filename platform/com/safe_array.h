#pragma once
// Arrays of the object layer (SAFEARRAY): one to any number of dimensions,
// each with a count and a lower bound, elements of one variant type laid
// out with the first dimension varying fastest. The data is reached while
// the array is locked; a locked array cannot be destroyed. Destroying an
// array frees its strings, clears its variants and releases its objects.

#include <cstdint>
#include <vector>

#include "platform/com/com_runtime.h"

namespace tamrix::platform {

struct SafeArrayBound {
  uint32_t count = 0;
  int32_t lower = 0;
};

struct SafeArray {
  uint16_t elementType = 0;
  uint32_t elementSize = 0;
  uint32_t locks = 0;
  void* data = nullptr;
  // bounds[0] is the first dimension.
  std::vector<SafeArrayBound> bounds;
};

// Elements of kVtI1 .. kVtUint, kVtR4, kVtR8, kVtCy, kVtDate, kVtBool,
// kVtError, kVtBstr, kVtVariant, kVtUnknown and kVtDispatch, all zero (empty
// strings, empty variants, no objects). Null for another type, no
// dimension, or a size beyond memory.
SafeArray* safeArrayCreate(uint16_t elementType, const std::vector<SafeArrayBound>& bounds);
ComResult safeArrayDestroy(SafeArray* array);
// A deep copy; null when memory runs out.
SafeArray* safeArrayCopy(const SafeArray* array);
ComResult safeArrayLock(SafeArray* array, void** data);
// kComUnexpected when the array is not locked.
ComResult safeArrayUnlock(SafeArray* array);
uint32_t safeArrayDimensions(const SafeArray* array);
uint64_t safeArrayElementCount(const SafeArray* array);
// The byte size of an element of a type; 0 for a type arrays cannot hold.
uint32_t safeArrayElementSizeOf(uint16_t elementType);

}  // namespace tamrix::platform
