#pragma once
// The per-thread stack allocator of engine temporaries: one arena from the
// default allocator, handed out in 16-byte units by raising a top, so that an
// allocation is a comparison and an addition and takes no lock. Requests that
// no longer fit go to the default allocator.
//
// Every allocation has a header unit in front of the storage it returns. Its
// first 32-bit word is the number of units taken, header included: positive
// for storage inside the arena, negated for storage from the default
// allocator, so that free tells the two apart without a search.
//
// Temporaries are released in the reverse order of their allocation, which
// lowers the top by the released block's units. A block released while
// younger ones are still live is only marked; its units come back when every
// block above it has been released, so a release out of order never lets two
// live blocks overlap.
//
// An allocator serves the thread that created it, and only that thread may
// release its blocks; storage that may pass to another thread comes from the
// default allocator.

#include <cstdint>
#include <thread>

#include "matrix/storage/storage_block.h"
#include "runtime/thread_state.h"

namespace tamrix {

inline constexpr int32_t kThreadStackArenaBytes = 0x40000;

class TempStackAllocator final : public IAllocator, public ThreadOwned {
 public:
  // An arena of arenaBytes (rounded up to units) above a lead of leadBytes
  // kept free at its front, so that the stacks of the pool's workers do not
  // share their alignment. Without an arena every request spills.
  TempStackAllocator(int32_t arenaBytes, int32_t leadBytes);
  ~TempStackAllocator() override;
  TempStackAllocator(const TempStackAllocator&) = delete;
  TempStackAllocator& operator=(const TempStackAllocator&) = delete;

  [[nodiscard]] void* allocate(int32_t byteCount) override;
  void free(void* address) override;

  // The arena's size in units (lead included), 0 when no arena was obtained.
  int32_t capacityUnits() const { return capacity_; }
  // Units in use, counted from the arena's start: the lead when nothing is live.
  int32_t topUnits() const { return top_; }
  int32_t leadUnits() const { return lead_; }

 private:
  struct Header;
  Header* headerAt(int32_t unit) const;
  void popReleasedBlocks();

  std::byte* arena_ = nullptr;
  int32_t capacity_ = 0;
  int32_t top_ = 0;
  int32_t lead_ = 0;
  int32_t topBlockUnits_ = 0;  // units of the block that ends at the top; 0 at the lead
  std::thread::id ownerThread_;
};

// The maker that start-up installs for the thread state: a new allocator of
// kThreadStackArenaBytes above leadBytes.
ThreadOwned* makeThreadStackAllocator(int32_t leadBytes);
// Replaces the calling thread's stack allocator with a new one of
// kThreadStackArenaBytes above leadBytes.
void installThreadStackAllocatorForTest(int32_t leadBytes);
// Deletes the calling thread's stack allocator, if it has one.
void removeThreadStackAllocator();
// The calling thread's stack allocator; the default allocator on a thread
// that has none, so engine code stays safe on any thread.
IAllocator& threadStackAllocator();

}  // namespace tamrix
