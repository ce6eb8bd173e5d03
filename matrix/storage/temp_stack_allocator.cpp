/*
 * Hands out scratch storage from one arena by raising top_, and falls back to the default
 * allocator when a request does not fit. The header in front of each block records its size and
 * that of its lower neighbour, so free can walk down from the top without a separate list. top_
 * and topBlockUnits_ describe the youngest arena block and must change together. The functions at
 * the end create, replace, remove and look up the calling thread's instance.
 */
#include "matrix/storage/temp_stack_allocator.h"

#include <cassert>

#include "matrix/storage/storage_sizes.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {

// The header unit in front of every allocation.
struct TempStackAllocator::Header {
  int32_t units;          // units taken, header included; negated for spilled storage
  int32_t unitsBelow;     // units of the arena block right below; 0 on the lead
  int32_t releasedEarly;  // released while younger blocks were live
  int32_t unused;
};

TempStackAllocator::TempStackAllocator(int32_t arenaBytes, int32_t leadBytes)
    : ownerThread_(std::this_thread::get_id()) {
  // Remembered because an arena size beyond the limit records an error below; clearing that one
  // must not wipe out an error the thread already had.
  const bool errorWasPending = threadErrorPending();
  lead_ = storageUnits(leadBytes);
  const int32_t units = storageUnits(arenaBytes) + lead_;
  const int32_t bytes = storageUnitBytes(units);
  arena_ = bytes > 0 ? static_cast<std::byte*>(defaultAllocator().allocate(bytes)) : nullptr;
  // Without an arena every request spills; that is no error of the thread's.
  if (arena_ == nullptr && !errorWasPending) threadErrorRecord().code = 0;
  // Capacity 0 makes the fit test in allocate fail for every request, so headerAt is never used on
  // a null arena.
  capacity_ = arena_ != nullptr ? units : 0;
  top_ = lead_;
}

TempStackAllocator::~TempStackAllocator() {
  assert(top_ == lead_ && "temporaries still live when their stack allocator goes");
  if (arena_ != nullptr) defaultAllocator().free(arena_);
}

TempStackAllocator::Header* TempStackAllocator::headerAt(int32_t unit) const {
  static_assert(sizeof(Header) == kStorageUnitBytes, "a header fills one unit");
  return reinterpret_cast<Header*>(arena_ + static_cast<ptrdiff_t>(unit) * kStorageUnitBytes);
}

void* TempStackAllocator::allocate(int32_t byteCount) {
  assert(std::this_thread::get_id() == ownerThread_ && "a stack allocator serves its own thread");
  // One unit more for the header: 24 bytes need 2 + 1 = 3 units, and 0 bytes still take 1.
  const int32_t need = storageUnits(byteCount) + 1;
  if (int64_t{top_} + need > capacity_) {
    const int32_t bytes = storageUnitBytes(need);
    // The size check has already recorded its error, so only null is passed on.
    if (bytes == 0) return nullptr;
    auto* spilled = static_cast<Header*>(defaultAllocator().allocate(bytes));
    if (spilled == nullptr) return nullptr;
    *spilled = Header{-need, 0, 0, 0};
    return spilled + 1;
  }
  Header* header = headerAt(top_);
  *header = Header{need, topBlockUnits_, 0, 0};
  top_ += need;
  // Set only after the new header has stored the old value as its unitsBelow; that link is how
  // free finds the next block down.
  topBlockUnits_ = need;
  return header + 1;
}

void TempStackAllocator::free(void* address) {
  if (address == nullptr) return;
  assert(std::this_thread::get_id() == ownerThread_ && "a stack block is released on its own thread");
  Header* header = static_cast<Header*>(address) - 1;
  if (header->units < 0) {
    defaultAllocator().free(header);
    return;
  }
  const auto unit = static_cast<int32_t>((reinterpret_cast<std::byte*>(header) - arena_) / kStorageUnitBytes);
  assert(unit >= lead_ && unit + header->units <= top_ && "released a block that is not live");
  // With A of 3 units at 0 and B of 2 at 3, the top is 5. Freeing A first gives 0 + 3, not 5, so A
  // is only marked; freeing B then lowers the top to 3, and popReleasedBlocks takes it to 0.
  if (unit + header->units != top_) {
    header->releasedEarly = 1;
    return;
  }
  top_ = unit;
  topBlockUnits_ = header->unitsBelow;
  popReleasedBlocks();
}

void TempStackAllocator::popReleasedBlocks() {
  // The lowest block carries unitsBelow 0, so the walk ends at the lead and never reads a header
  // below it.
  while (topBlockUnits_ > 0) {
    const Header* below = headerAt(top_ - topBlockUnits_);
    if (below->releasedEarly == 0) return;
    top_ -= topBlockUnits_;
    topBlockUnits_ = below->unitsBelow;
  }
}

ThreadOwned* makeThreadStackAllocator(int32_t leadBytes) {
  return new TempStackAllocator(kThreadStackArenaBytes, leadBytes);
}

void installThreadStackAllocatorForTest(int32_t leadBytes) {
  ThreadLocalBlock& block = threadBlock();
  block.scratchStack.reset(makeThreadStackAllocator(leadBytes));
}

void removeThreadStackAllocator() {
  ThreadLocalBlock& block = threadBlock();
  block.scratchStack.reset();
}

IAllocator& threadStackAllocator() {
  // Only the engine's maker fills the slot, so what it holds is one of ours.
  ThreadOwned* stack = threadBlock().scratchStack.get();
  if (stack != nullptr) return *static_cast<TempStackAllocator*>(stack);
  return defaultAllocator();
}

}  // namespace tamrix
