#pragma once
// A per-thread scratch allocator for matrix kernels: storage is handed out
// from one block by bumping a top pointer in 16-byte units and popped again on
// release; requests that no longer fit go to the general heap.

#include <cstddef>
#include <cstdint>

namespace tamrix {

class TempStackAllocator {
 public:
  // A block of `capacity` bytes whose stack starts `lead` bytes in, so that the
  // stacks of the pool's workers do not share alignment with each other.
  TempStackAllocator(int32_t capacity, int32_t lead);
  ~TempStackAllocator();
  TempStackAllocator(const TempStackAllocator&) = delete;
  TempStackAllocator& operator=(const TempStackAllocator&) = delete;

  void* allocate(size_t bytes);
  // Pops the stack back to `p` when it came from the block; frees it otherwise.
  void release(void* p);

  int32_t capacity() const { return capacity_; }
  // Offset of the stack's start, and of its current top, from the block's start.
  size_t stackStart() const { return static_cast<size_t>(start_ - block_); }
  size_t topOffset() const { return static_cast<size_t>(top_ - block_); }
  bool owns(const void* p) const;

 private:
  std::byte* block_;
  std::byte* start_;
  std::byte* top_;
  int32_t capacity_;
};

}  // namespace tamrix
