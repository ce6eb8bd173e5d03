#pragma once
// Automation values for the tests of the automation members: a value
// cleared when it goes, and arrays built element by element.

#include <cstdint>
#include <vector>

#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace tamrix::testing {

struct OwnedVariant {
  platform::Variant v{};
  OwnedVariant() { platform::variantInit(v); }
  explicit OwnedVariant(platform::Variant from) : v(from) {}
  ~OwnedVariant() { (void)platform::variantClear(v); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
};

// An array of numbers (doubles for kVtR8 and kVtDate, booleans for kVtBool,
// true where the number is not 0), the first dimension first, the elements
// in storage order.
inline platform::Variant numberArray(uint16_t type, const std::vector<platform::SafeArrayBound>& bounds,
                                     const std::vector<double>& values) {
  using namespace platform;
  SafeArray* a = safeArrayCreate(type, bounds);
  void* data = nullptr;
  (void)safeArrayLock(a, &data);
  for (size_t k = 0; k < values.size(); ++k) {
    if (type == kVtBool) {
      static_cast<int16_t*>(data)[k] = values[k] != 0 ? kVariantTrue : kVariantFalse;
    } else {
      static_cast<double*>(data)[k] = values[k];
    }
  }
  (void)safeArrayUnlock(a);
  Variant v;
  v.type = static_cast<uint16_t>(kVtArray | type);
  v.array = a;
  return v;
}

// An array of values, which it takes over.
inline platform::Variant valueArray(const std::vector<platform::SafeArrayBound>& bounds,
                                    std::vector<platform::Variant> items) {
  using namespace platform;
  SafeArray* a = safeArrayCreate(kVtVariant, bounds);
  Variant* data = nullptr;
  (void)safeArrayLock(a, reinterpret_cast<void**>(&data));
  for (size_t k = 0; k < items.size(); ++k) data[k] = items[k];
  (void)safeArrayUnlock(a);
  Variant v;
  v.type = kVtArray | kVtVariant;
  v.array = a;
  return v;
}

}  // namespace tamrix::testing
