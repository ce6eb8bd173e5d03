#pragma once
// The allocator of object data: three size classes of block-list allocators
// and, for the largest requests, a dedicated block per object. Every block it
// hands out is preceded by a 32-bit word holding the requested length, which
// the release uses to find where the block came from.

#include <cstdint>

#include "runtime/address_space_manager.h"
#include "runtime/block_list_allocator.h"

namespace tamrix {

// A block holding one object larger than the large class serves. The block
// starts with the address of its descriptor; the length word sits just before
// the data, which starts kHeaderBytes into the block.
class TamrixSingleObjectBlock final : public MemBlock {
 public:
  static constexpr int32_t kHeaderBytes = 16;
};

class TamrixObjectAllocator final : public Allocator {
 public:
  static constexpr int32_t kSmallLimit = 128;
  static constexpr int32_t kMediumLimit = 4096;
  static constexpr int32_t kLargeLimit = 130048;
  // Longest request: the length word is 32-bit, and so is a block's `used`.
  static constexpr int64_t kMaxLength = INT32_MAX - 2 * kHeapPageSize;

  explicit TamrixObjectAllocator(AddressSpaceManager& manager);
  // Gives back the classes' blocks and every dedicated block still held.
  ~TamrixObjectAllocator() override;

  const char* name() const override { return "Object"; }

  // A block of `len` bytes, 16-byte aligned; null with error 4 "Out of memory"
  // raised when none can be had.
  [[nodiscard]] void* allocate(int64_t len);
  // Returns a block to its class or, for a dedicated block, to the manager.
  // Null is ignored.
  void release(void* p);
  // A block of `len` bytes holding the first min(old length, len) bytes of the
  // old one, which is released. Null when the allocation fails; the old block
  // then stays allocated. A null `p` just allocates.
  [[nodiscard]] void* reallocate(void* p, int64_t len);

  // The requested length recorded in front of a block.
  static int32_t blockLength(const void* p);

  MultiBlockListAllocator& smallClass() { return small_; }
  MultiBlockListAllocator& mediumClass() { return medium_; }
  MultiBlockListAllocator& largeClass() { return large_; }

 private:
  MultiBlockListAllocator& classFor(int32_t len);
  void* allocateDedicated(int32_t len);

  AddressSpaceManager& manager_;
  MultiBlockListAllocator small_;
  MultiBlockListAllocator medium_;
  MultiBlockListAllocator large_;
};

}  // namespace tamrix
