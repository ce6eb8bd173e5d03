#pragma once
// The base of every object the library creates on the heap (nodes, rules,
// tables): its storage comes from the counted allocator of the common module,
// so that the library's whole footprint shows in the allocator's counters.
// Allocation failures raise db_exception 906, which the exports turn into
// their failure results.

#include <cstddef>
#include <cstdint>

#include "runtime/common/tracked_alloc.h"

namespace tamrix::formulon {

class TrackedObject {
 public:
  static void* operator new(std::size_t size) { return tracked_alloc(static_cast<int64_t>(size)); }
  // Sized: a class with a virtual destructor receives the size of the
  // object's own class, which the allocator needs to keep its counts.
  static void operator delete(void* block, std::size_t size) {
    tracked_free(block, static_cast<int64_t>(size));
  }
};

}  // namespace tamrix::formulon
