/*
 * Splits blocks of address space into tagged chunks and spreads requests over a sorted array of
 * such blocks. A request the current block cannot serve goes to some of the other blocks, then to
 * a new block, then to a deeper search of them all. A release finds its block by address, merges
 * the chunk with free neighbours and returns a block left without chunks, unless it is the last
 * one. Counters, free rings and indexes are guarded by heapLock: the constructor, destructor,
 * allocateLocked and free take it, the other methods rely on the caller.
 */
#include "runtime/block_list_allocator.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/sys/virtual_memory.h"
#include "runtime/error_codes.h"
#include "runtime/heap_lock.h"
#include "runtime/thread_error.h"

namespace tamrix {

// The split remainder is at least kMinChunk, since a smaller rest could not hold two size words
// and two links.
SingleBlockListAllocator::SingleBlockListAllocator(int32_t userOffset, int16_t minSplitRemainder)
    : userOffset_(std::max(userOffset, int32_t{4})),
      overhead_(userOffset_ + 4),
      minSplitRemainder_(std::max<int16_t>(minSplitRemainder, static_cast<int16_t>(kMinChunk))) {}

bool SingleBlockListAllocator::start() {
  if (size < kHeapPageSize) return false;
  // The block may arrive with pages already committed, so just the missing part of the first page
  // is requested.
  if (committed < kHeapPageSize) {
    if (!platform::commitMemory(base + committed, kHeapPageSize - committed)) return false;
    committed = kHeapPageSize;
  }
  used = userOffset_;
  freeBytes = 0;
  chunkCount = 0;
  freeChunkCount = 0;
  rover_ = -1;
  // These zeros are neither positive nor negative sizes, so free() merges neither below the first
  // chunk nor past the top.
  word(userOffset_ - 4) = 0;
  word(userOffset_) = 0;
  return true;
}

int32_t SingleBlockListAllocator::chunkSizeOf(const void* p) const {
  return word(static_cast<int32_t>(static_cast<const char*>(p) - base) - userOffset_);
}

// A negative position means an empty ring: the chunk then links to itself.
void SingleBlockListAllocator::linkBefore(int32_t chunk, int32_t position) {
  if (position < 0) {
    nextOf(chunk) = chunk;
    prevOf(chunk) = chunk;
    return;
  }
  const int32_t before = prevOf(position);
  nextOf(chunk) = position;
  prevOf(chunk) = before;
  nextOf(before) = chunk;
  prevOf(position) = chunk;
}

// Leaves freeChunkCount to the caller. The rover must move off the chunk, because searches read
// their first size word there.
void SingleBlockListAllocator::unlink(int32_t chunk) {
  const int32_t next = nextOf(chunk);
  if (next == chunk) {
    rover_ = -1;
    return;
  }
  const int32_t prev = prevOf(chunk);
  nextOf(prev) = next;
  prevOf(next) = prev;
  if (rover_ == chunk) rover_ = next;
}

// With no free chunks n is 0, so a rover of -1 is never read as an offset.
void* SingleBlockListAllocator::searchAndAllocate(int32_t chunkSize, int32_t searchLimit) {
  const int32_t n = std::min(freeChunkCount, searchLimit);
  int32_t c = rover_;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t free = -word(c);
    if (free >= chunkSize) {
      // For a 64-byte request and a minimum remainder of 32, a free chunk of 80 is handed out
      // whole (80 < 96), while one of 96 is split into 64 and 32.
      if (free < chunkSize + minSplitRemainder_) {
        // Too little would be left over: the whole chunk is used.
        const int32_t next = nextOf(c);
        unlink(c);
        if (rover_ >= 0) rover_ = next;
        setTags(c, free);
        --freeChunkCount;
        freeBytes -= free;
        return base + c + userOffset_;
      }
      // The rest takes the chunk's place in the free list.
      const int32_t rest = c + chunkSize;
      const int32_t next = nextOf(c);
      const int32_t prev = prevOf(c);
      if (next == c) {
        nextOf(rest) = rest;
        prevOf(rest) = rest;
      } else {
        nextOf(rest) = next;
        prevOf(rest) = prev;
        prevOf(next) = rest;
        nextOf(prev) = rest;
      }
      if (rover_ == c) rover_ = rest;
      setTags(rest, -(free - chunkSize));
      setTags(c, chunkSize);
      // One free chunk became one used and one free, so freeChunkCount stays as it is.
      ++chunkCount;
      freeBytes -= chunkSize;
      return base + c + userOffset_;
    }
    c = nextOf(c);
  }
  // The next search resumes where this one stopped, so a short limit still reaches all free chunks
  // over several calls.
  if (n > 0) rover_ = c;

  // Summed in 64 bits because used plus chunkSize can exceed 32; the extra 4 bytes hold the new
  // end word.
  const int64_t need = static_cast<int64_t>(used) + chunkSize + 4;
  if (need > size || !ensureCommitted(need)) return nullptr;
  return cutFromTop(chunkSize);
}

void SingleBlockListAllocator::free(void* p) {
  int32_t c = static_cast<int32_t>(static_cast<char*>(p) - base) - userOffset_;
  int32_t chunkSize = word(c);
  if (chunkSize <= 0) return;
  freeBytes += chunkSize;

  // The word just below is the end tag of the chunk in front. If it reads -64 and this chunk is 48
  // bytes at offset 80, the merged chunk starts at 16 with 112 bytes.
  const int32_t before = word(c - 4);
  if (before < 0) {
    // Joins the free chunk in front, which keeps its place in the list. The
    // absorbed size word is cleared so that a second release finds nothing.
    word(c) = 0;
    c += before;
    chunkSize -= before;
    --chunkCount;
    --freeChunkCount;
  } else {
    linkBefore(c, rover_);
  }

  const int32_t behind = c + chunkSize;
  const int32_t behindSize = word(behind);
  if (behindSize < 0) {
    unlink(behind);
    word(behind) = 0;
    chunkSize -= behindSize;
    --chunkCount;
    --freeChunkCount;
  }

  // A free chunk never stays at the top: it is folded back into the uncut space and its first word
  // becomes the new end word. Hence a block with nothing in use has a chunkCount of 0, which
  // freeHeld tests.
  if (c + chunkSize == used) {
    unlink(c);
    used -= chunkSize;
    freeBytes -= chunkSize;
    --chunkCount;
    word(c) = 0;
    return;
  }
  setTags(c, -chunkSize);
  ++freeChunkCount;
  rover_ = c;
}

MultiBlockListAllocator::MultiBlockListAllocator(AddressSpaceManager& manager, const char* name,
                                                 int32_t blockSize, int32_t granularity, int32_t maxBlocks,
                                                 int16_t minSplitRemainder)
    : manager_(manager),
      blockSize_(blockSize),
      granularity_(std::max(granularity, int32_t{4})),
      overhead_(granularity_ + 4),
      minSplitRemainder_(minSplitRemainder),
      maxBlocks_(maxBlocks),
      name_(name) {
  assert(maxBlocks > 0 && blockSize > 0 && "bad size class");
  assert((granularity_ & (granularity_ - 1)) == 0 && granularity_ <= 4096 && "a granularity is a power of two");
  HeapLockGuard guard;
  arrayBlock_ = manager_.createDescriptor<MemBlock>();
  if (arrayBlock_ == nullptr) return;
  const int64_t arrayBytes = static_cast<int64_t>(maxBlocks_) * static_cast<int64_t>(sizeof(void*));
  if (!manager_.acquireBlock(arrayBytes, arrayBlock_)) {
    manager_.destroyDescriptor(arrayBlock_);
    arrayBlock_ = nullptr;
    return;
  }
  arrayBlock_->owner = this;
  arrayBlock_->used = -1;
  // Committed in full now, because addBlock later writes entries without checking for commitment.
  if (!arrayBlock_->ensureCommitted(arrayBlock_->size)) {
    manager_.releaseBlock(arrayBlock_);
    arrayBlock_ = nullptr;
    return;
  }
  blocks_ = reinterpret_cast<SingleBlockListAllocator**>(arrayBlock_->base);
  // A failure here is tolerated: blockCount_ stays 0 and the next allocate tries to add a block
  // again.
  addBlock(blockSize_);
}

MultiBlockListAllocator::~MultiBlockListAllocator() {
  HeapLockGuard guard;
  while (blockCount_ > 0) {
    SingleBlockListAllocator* b = blocks_[--blockCount_];
    manager_.releaseBlock(b);
  }
  if (arrayBlock_ != nullptr) manager_.releaseBlock(arrayBlock_);
}

bool MultiBlockListAllocator::isCurrentBlock(const MemBlock& block) const {
  return blockCount_ > 0 && currentBlock_ < blockCount_ && blocks_[currentBlock_] == &block;
}

int32_t MultiBlockListAllocator::addBlock(int64_t bytes) {
  if (blocks_ == nullptr || blockCount_ >= maxBlocks_) return -1;
  auto* b = manager_.createDescriptor<SingleBlockListAllocator>(granularity_, minSplitRemainder_);
  if (b == nullptr) return -1;
  if (!manager_.acquireBlock(bytes, b)) {
    manager_.destroyDescriptor(b);
    return -1;
  }
  b->owner = this;
  if (!b->start()) {
    manager_.releaseBlock(b);
    return -1;
  }
  // Kept sorted by base for the binary search in indexOfBlockHolding.
  int32_t at = blockCount_;
  while (at > 0 && blocks_[at - 1]->base > b->base) --at;
  std::memmove(blocks_ + at + 1, blocks_ + at, static_cast<size_t>(blockCount_ - at) * sizeof(*blocks_));
  blocks_[at] = b;
  ++blockCount_;
  // Indexes behind the insertion keep naming the same blocks.
  if (blockCount_ > 1 && at <= currentBlock_) ++currentBlock_;
  // Inserting at 1 while an index is 1 moves that index to 2, where its block now lies.
  if (blockCount_ > 1 && at <= rotor_) ++rotor_;
  return at;
}

void* MultiBlockListAllocator::allocateBeyondCurrent(int32_t chunkSize) {
  const bool atLimit = blockCount_ >= maxBlocks_;

  if (blockCount_ > 0) {
    // Bounds the cost of a miss: 30 blocks give 14 tries, 300 give 96. The rotor persists, so
    // later calls try other blocks.
    const int32_t tries = std::min({blockCount_, blockCount_ / 3 + 4, 96});
    for (int32_t i = 0; i < tries; ++i) {
      rotor_ = (rotor_ + 1) % blockCount_;
      if (rotor_ == currentBlock_) continue;
      SingleBlockListAllocator* b = blocks_[rotor_];
      if (void* p = b->allocate(chunkSize, b->freeChunkCount / 3 + 8)) {
        currentBlock_ = rotor_;
        return p;
      }
    }
  }

  // A new block needs room for the chunk, its leading offset and the end word.
  const int64_t exactBlock = static_cast<int64_t>(chunkSize) + std::max(16, overhead_);
  if (!atLimit) {
    const int32_t added = addBlock(std::max<int64_t>(blockSize_, exactBlock));
    if (added >= 0) {
      currentBlock_ = added;
      return blocks_[added]->allocate(chunkSize, 32);
    }
  }

  // Last resort before giving up: every block, searched deeply.
  for (int32_t i = 0; i < blockCount_; ++i) {
    const int32_t k = (rotor_ + i) % blockCount_;
    if (void* p = blocks_[k]->allocate(chunkSize, 1000)) {
      currentBlock_ = k;
      return p;
    }
  }
  if (atLimit) return nullptr;
  // The default size could not be had, but a block just large enough for this chunk may still fit.
  const int32_t added = addBlock(exactBlock);
  if (added < 0) return nullptr;
  currentBlock_ = added;
  return blocks_[added]->allocate(chunkSize, 32);
}

void* MultiBlockListAllocator::allocateLocked(int32_t len) {
  void* p = nullptr;
  {
    HeapLockGuard guard;
    p = allocate(len);
  }
  // Raised after the guard's scope, since raising an error takes a string and heapLock should be
  // free by then.
  if (p == nullptr) threadErrorSet(errorcode::kOutOfMemory);
  return p;
}

int32_t MultiBlockListAllocator::indexOfBlockHolding(const void* p) const {
  if (blockCount_ == 0) return -1;
  // Tries the current block before the binary search. A pointer inside a block but outside its
  // chunk data yields -1.
  if (currentBlock_ < blockCount_ && blocks_[currentBlock_]->holdsData(p)) return currentBlock_;
  const char* c = static_cast<const char*>(p);
  int32_t lo = 0;
  int32_t hi = blockCount_ - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const SingleBlockListAllocator* b = blocks_[mid];
    if (c < b->base)
      hi = mid - 1;
    else if (c >= b->end())
      lo = mid + 1;
    else
      return b->holdsData(p) ? mid : -1;
  }
  return -1;
}

void MultiBlockListAllocator::free(void* p) {
  HeapLockGuard guard;
  freeHeld(p);
}

void MultiBlockListAllocator::freeHeld(void* p) {
  if (p == nullptr) return;
  const int32_t i = indexOfBlockHolding(p);
  assert(i >= 0 && "freeing a chunk of another allocator");
  if (i < 0) return;
  SingleBlockListAllocator* b = blocks_[i];
  b->free(p);
  // The last block stays even when empty, so a lone chunk allocated and freed repeatedly does not
  // take and return a block each time.
  if (b->chunkCount == 0 && blockCount_ >= 2) removeBlockAt(i);
}

void MultiBlockListAllocator::removeBlockAt(int32_t index) {
  SingleBlockListAllocator* b = blocks_[index];
  std::memmove(blocks_ + index, blocks_ + index + 1,
               static_cast<size_t>(blockCount_ - index - 1) * sizeof(*blocks_));
  --blockCount_;
  // If the current block itself goes, its index passes to the following block, or to 0 at the end.
  // The rotor is merely kept in range, as it only sets where searches start.
  if (index < currentBlock_) --currentBlock_;
  if (currentBlock_ >= blockCount_) currentBlock_ = 0;
  if (rotor_ >= blockCount_) rotor_ = 0;
  manager_.releaseBlock(b);
}

}  // namespace tamrix
