#include "platform/com/safe_array.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/com/variant.h"

namespace tamrix::platform {
namespace {

void clearElements(SafeArray& array) {
  const uint64_t count = safeArrayElementCount(&array);
  switch (array.elementType) {
    case kVtBstr: {
      auto* strings = static_cast<Bstr*>(array.data);
      for (uint64_t i = 0; i < count; ++i) {
        bstrFree(strings[i]);
        strings[i] = nullptr;
      }
      break;
    }
    case kVtVariant: {
      auto* variants = static_cast<Variant*>(array.data);
      for (uint64_t i = 0; i < count; ++i) variantClear(variants[i]);
      break;
    }
    case kVtUnknown:
    case kVtDispatch: {
      auto* objects = static_cast<ObjectRef**>(array.data);
      for (uint64_t i = 0; i < count; ++i) {
        if (objects[i] != nullptr) objects[i]->release();
        objects[i] = nullptr;
      }
      break;
    }
    default: break;
  }
}

}  // namespace

uint32_t safeArrayElementSizeOf(uint16_t elementType) {
  switch (elementType) {
    case kVtI1:
    case kVtUi1: return 1;
    case kVtI2:
    case kVtUi2:
    case kVtBool: return 2;
    case kVtI4:
    case kVtUi4:
    case kVtInt:
    case kVtUint:
    case kVtR4:
    case kVtError: return 4;
    case kVtI8:
    case kVtUi8:
    case kVtR8:
    case kVtCy:
    case kVtDate: return 8;
    case kVtBstr: return sizeof(Bstr);
    case kVtUnknown:
    case kVtDispatch: return sizeof(ObjectRef*);
    case kVtVariant: return sizeof(Variant);
    default: return 0;
  }
}

SafeArray* safeArrayCreate(uint16_t elementType, const std::vector<SafeArrayBound>& bounds) {
  const uint32_t size = safeArrayElementSizeOf(elementType);
  if (size == 0 || bounds.empty()) return nullptr;
  uint64_t count = 1;
  for (const SafeArrayBound& bound : bounds) {
    if (bound.count != 0 && count > (uint64_t{1} << 40) / bound.count) return nullptr;
    count *= bound.count;
  }
  if (count > (uint64_t{1} << 40) / size) return nullptr;
  auto* array = new (std::nothrow) SafeArray;
  if (array == nullptr) return nullptr;
  array->elementType = elementType;
  array->elementSize = size;
  array->bounds = bounds;
  if (count > 0) {
    array->data = std::calloc(count, size);
    if (array->data == nullptr) {
      delete array;
      return nullptr;
    }
  }
  // Zero bytes are empty strings, no objects and empty variants alike.
  return array;
}

ComResult safeArrayDestroy(SafeArray* array) {
  if (array == nullptr) return kComOk;
  if (array->locks > 0) return kComArrayLocked;
  clearElements(*array);
  std::free(array->data);
  delete array;
  return kComOk;
}

SafeArray* safeArrayCopy(const SafeArray* array) {
  if (array == nullptr) return nullptr;
  SafeArray* copy = safeArrayCreate(array->elementType, array->bounds);
  if (copy == nullptr) return nullptr;
  const uint64_t count = safeArrayElementCount(array);
  switch (array->elementType) {
    case kVtBstr: {
      const auto* from = static_cast<const Bstr*>(array->data);
      auto* to = static_cast<Bstr*>(copy->data);
      for (uint64_t i = 0; i < count; ++i) {
        if (from[i] == nullptr) continue;
        to[i] = bstrAlloc(bstrView(from[i]));
        if (to[i] == nullptr) {
          safeArrayDestroy(copy);
          return nullptr;
        }
      }
      break;
    }
    case kVtVariant: {
      const auto* from = static_cast<const Variant*>(array->data);
      auto* to = static_cast<Variant*>(copy->data);
      for (uint64_t i = 0; i < count; ++i) {
        if (comFailed(variantCopy(to[i], from[i]))) {
          safeArrayDestroy(copy);
          return nullptr;
        }
      }
      break;
    }
    case kVtUnknown:
    case kVtDispatch: {
      auto* const* from = static_cast<ObjectRef* const*>(array->data);
      auto** to = static_cast<ObjectRef**>(copy->data);
      for (uint64_t i = 0; i < count; ++i) {
        to[i] = from[i];
        if (to[i] != nullptr) to[i]->addRef();
      }
      break;
    }
    default:
      if (count > 0) std::memcpy(copy->data, array->data, count * array->elementSize);
  }
  return copy;
}

ComResult safeArrayLock(SafeArray* array, void** data) {
  if (array == nullptr || data == nullptr) return kComInvalidArgument;
  ++array->locks;
  *data = array->data;
  return kComOk;
}

ComResult safeArrayUnlock(SafeArray* array) {
  if (array == nullptr) return kComInvalidArgument;
  if (array->locks == 0) return kComUnexpected;
  --array->locks;
  return kComOk;
}

uint32_t safeArrayDimensions(const SafeArray* array) {
  return array == nullptr ? 0 : static_cast<uint32_t>(array->bounds.size());
}

uint64_t safeArrayElementCount(const SafeArray* array) {
  if (array == nullptr) return 0;
  uint64_t count = 1;
  for (const SafeArrayBound& bound : array->bounds) count *= bound.count;
  return count;
}

}  // namespace tamrix::platform
