#pragma once
// The late-bound half of a dual interface for test fakes and probes that do
// not describe themselves. Header only, for probe libraries too.

#include <cstdint>

#include "platform/com/unknown.h"

namespace tamrix::testing {

// No type information: a count of 0, and no description to give.
template <class Face>
class WithoutTypeInfo : public Face {
 public:
  platform::ComResult getTypeInfoCount(uint32_t* count) override {
    *count = 0;
    return platform::kComOk;
  }
  platform::ComResult getTypeInfo(uint32_t, uint32_t, const platform::InterfaceDescription** info) override {
    if (info != nullptr) *info = nullptr;
    return platform::kComNotImplemented;
  }
};

// A dual interface that no caller reaches late-bound: no type information,
// and names and calls by dispatch id refused.
template <class Face>
class EarlyBoundOnly : public WithoutTypeInfo<Face> {
 public:
  platform::ComResult getIdsOfNames(const platform::Guid&, const char16_t* const*, uint32_t, uint32_t,
                                    int32_t*) override {
    return platform::kComNotImplemented;
  }
  platform::ComResult invoke(int32_t, const platform::Guid&, uint32_t, uint16_t, platform::DispatchArguments&,
                             platform::Variant*) override {
    return platform::kComNotImplemented;
  }
};

}  // namespace tamrix::testing
