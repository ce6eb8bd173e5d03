#pragma once
// The process-wide heap: the address space manager, the string pool and the
// object allocator, made on first use in that order and kept to process exit
// (strings of thread-local state are released after static destructors run).

#include <atomic>
#include <cstdint>

namespace tamrix {

class AddressSpaceManager;
class MultiBlockListAllocator;
class TamrixObjectAllocator;

AddressSpaceManager& addressSpaceManager();
// The pool of string texts (class "String").
MultiBlockListAllocator& stringPool();

namespace processheap {
// The heap's object allocator, published once the heap is made; null before.
inline constinit std::atomic<TamrixObjectAllocator*> madeObjectAllocator{nullptr};
// Makes the heap (when no thread made it yet) and answers its object allocator.
TamrixObjectAllocator& objectAllocatorOfNewHeap();
}  // namespace processheap

// In line: every object made or freed asks for it.
inline TamrixObjectAllocator& objectAllocator() {
  if (TamrixObjectAllocator* made = processheap::madeObjectAllocator.load(std::memory_order_acquire)) return *made;
  return processheap::objectAllocatorOfNewHeap();
}

// Bytes of released large object blocks the process heap keeps for reuse.
inline constexpr int64_t kHeldObjectBytes = 64LL << 20;
// What the program does when it goes idle: the calling thread's cached
// small object blocks go back to their classes, the held large object
// blocks back to the address space, and free blocks give their pages back
// to the system.
void trimProcessHeapAtIdle();

// The "reserve_mem" setting that sizes the reservation at the next start:
// 0 to 20, and 4 when absent, out of range or not a number.
int32_t reserveMemSetting();
// Stores n; values outside 0 to 20 are ignored. False when nothing was stored.
[[nodiscard]] bool setReserveMemSetting(int32_t n);

}  // namespace tamrix
