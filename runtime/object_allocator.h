#pragma once
// The allocator of object data: three size classes of block-list allocators
// and, for the largest requests, a dedicated block per object. Every block it
// hands out is preceded by a 32-bit word holding the requested length, which
// the release uses to find where the block came from.
//
// An allocator made with a held-bytes bound keeps released dedicated blocks,
// still committed, for the next large request they fit, up to that many bytes
// and kMaxHeldBlocks blocks; a cycle of allocating and releasing a large
// block then costs no system call and no page fault. releaseHeldBlocks()
// gives them all back to the address space manager (the program calls it
// when it goes idle). Without a bound every dedicated block goes back at
// once.
//
// An allocator made with per-thread caches (the process heap's, and only
// one at a time) also keeps on each thread a few released blocks of up to
// kCachedLengthLimit bytes, by chunk size, at most kThreadCacheBytes a
// thread, and hands them out again on that thread without taking the heap
// lock. They go back to their classes when the thread ends or when
// flushThreadCache() runs on it. Such an allocator outlives every thread
// that used it but the one that destroys it (the process heap's lives to
// process exit).

#include <cstdint>
#include <cstring>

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

  // Held dedicated blocks at most.
  static constexpr int32_t kMaxHeldBlocks = 8;
  // The longest request a thread's cache serves, and the bytes of chunks it
  // keeps at most.
  static constexpr int32_t kCachedLengthLimit = 1024;
  static constexpr int32_t kThreadCacheBytes = 64 * 1024;

  explicit TamrixObjectAllocator(AddressSpaceManager& manager, int64_t heldBytesBound = 0,
                                 bool threadCaches = false);
  // Gives back the classes' blocks and every dedicated block still held.
  ~TamrixObjectAllocator() override;

  const char* name() const override { return "Object"; }

  // A block of `len` bytes, 16-byte aligned; null with error 4 "Out of memory"
  // raised when none can be had.
  [[nodiscard]] void* allocate(int64_t len);
  // The same without raising the error: null when no block can be had.
  [[nodiscard]] void* tryAllocate(int64_t len);
  // Whether `p` lies in the address space this allocator's blocks come from
  // (a block of another allocator never does).
  bool holdsAddress(const void* p) const { return manager_.holds(p); }
  // Returns a block to its class or, for a dedicated block, to the held
  // blocks or the manager. Null is ignored.
  void release(void* p);
  // Gives every held dedicated block back to the manager. Takes heapLock.
  void releaseHeldBlocks();
  // Returns the calling thread's cached blocks to their classes.
  void flushThreadCache();
  // The bytes of chunks in the calling thread's cache.
  int32_t threadCacheBytes() const;
  // The held dedicated blocks and their bytes of address space.
  int32_t heldBlockCount() const { return heldCount_; }
  int64_t heldBytes() const { return heldBytes_; }
  // A block of `len` bytes holding the first min(old length, len) bytes of the
  // old one, which is released. Null when the allocation fails; the old block
  // then stays allocated. A null `p` just allocates.
  [[nodiscard]] void* reallocate(void* p, int64_t len);

  // The requested length recorded in front of a block.
  static int32_t blockLength(const void* p) {
    int32_t len = 0;
    std::memcpy(&len, static_cast<const char*>(p) - 4, sizeof len);
    return len;
  }

  MultiBlockListAllocator& smallClass() { return small_; }
  MultiBlockListAllocator& mediumClass() { return medium_; }
  MultiBlockListAllocator& largeClass() { return large_; }

 private:
  MultiBlockListAllocator& classFor(int32_t len) {
    if (len <= kSmallLimit) return small_;
    if (len <= kMediumLimit) return medium_;
    return large_;
  }
  void* allocateDedicated(int32_t len);
  // A held block of at least `bytes` and at most about twice that, taken
  // out of the held list; null when none fits. The caller holds heapLock.
  MemBlock* takeHeldBlock(int64_t bytes);
  // Keeps the released dedicated block when the bound allows, else gives it
  // to the manager. The caller holds heapLock.
  void holdOrRelease(MemBlock* block);

  AddressSpaceManager& manager_;
  MultiBlockListAllocator small_;
  MultiBlockListAllocator medium_;
  MultiBlockListAllocator large_;
  int64_t heldBytesBound_;
  bool threadCaches_;
  MemBlock* held_[kMaxHeldBlocks] = {};
  int32_t heldCount_ = 0;
  int64_t heldBytes_ = 0;
};

}  // namespace tamrix
