#include "runtime/object_allocator.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/virtual_memory.h"
#include "runtime/error_codes.h"
#include "runtime/heap_lock.h"
#include "runtime/thread_chunk_cache.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

void writeLength(void* p, int32_t len) { std::memcpy(static_cast<char*>(p) - 4, &len, sizeof len); }

// The length word of a block in a thread's cache: a second release of it
// finds this and does nothing.
constexpr int32_t kCachedMark = INT32_MIN;

// Bins by chunk size, the small class's before the medium class's: requests
// of one bin take chunks of one size from one class. A chunk is the request
// and 20 bytes of overhead rounded up to 16 (chunkSizeFor of both classes).
constexpr int32_t kSmallBins = (TamrixObjectAllocator::kSmallLimit + 35) / 16 + 1;
constexpr int32_t kBins = kSmallBins + (TamrixObjectAllocator::kCachedLengthLimit + 35) / 16 + 1;
constexpr int32_t kPerBin = 16;

int32_t binOf(int32_t len) {
  const int32_t bySize = (len + 35) >> 4;
  return len <= TamrixObjectAllocator::kSmallLimit ? bySize : kSmallBins + bySize;
}

int32_t chunkBytesOfBin(int32_t bin) { return (bin < kSmallBins ? bin : bin - kSmallBins) * 16; }

struct ThreadChunkCache {
  TamrixObjectAllocator* owner = nullptr;
  // Set once the thread's closer is registered, and once it ran: releases
  // after the thread's end go straight to their classes.
  bool registered = false;
  bool closed = false;
  ThreadChunkStacks<kBins, kPerBin> stacks;
};

constinit thread_local ThreadChunkCache threadChunkCache;

// Gives the thread's kept chunks back to their classes when the thread ends.
struct ThreadChunkCloser {
  bool armed = false;
  ThreadChunkCloser() = default;
  ThreadChunkCloser(const ThreadChunkCloser&) = delete;
  ThreadChunkCloser& operator=(const ThreadChunkCloser&) = delete;
  ~ThreadChunkCloser() {
    if (threadChunkCache.owner != nullptr) threadChunkCache.owner->flushThreadCache();
    threadChunkCache.closed = true;
  }
};

thread_local ThreadChunkCloser threadChunkCloser;

}  // namespace

TamrixObjectAllocator::TamrixObjectAllocator(AddressSpaceManager& manager, int64_t heldBytesBound,
                                             bool threadCaches)
    : manager_(manager),
      small_(manager, "Object Small (128-16)", 65536, 16, 4096, 64),
      medium_(manager, "Object Medium (4096-512)", 131072, 16, 6144, 128),
      large_(manager, "Object Large (130040-16256)", 2097152, 16, 6144, 2048),
      heldBytesBound_(std::max<int64_t>(heldBytesBound, 0)),
      threadCaches_(threadCaches) {}

TamrixObjectAllocator::~TamrixObjectAllocator() {
  // The calling thread's cached chunks go with the blocks; its cache is free
  // for another allocator.
  ThreadChunkCache& cache = threadChunkCache;
  if (cache.owner == this) {
    cache.owner = nullptr;
    cache.stacks.forget();
  }
  HeapLockGuard guard;
  for (int32_t i = manager_.blockCount() - 1; i >= 0; --i) {
    if (i < manager_.blockCount() && manager_.blockAt(i)->owner == this)
      manager_.releaseBlock(manager_.blockAt(i));
  }
}

MemBlock* TamrixObjectAllocator::takeHeldBlock(int64_t bytes) {
  int32_t best = -1;
  for (int32_t i = 0; i < heldCount_; ++i) {
    const int64_t size = held_[i]->size;
    // A block much larger than the request is left for a larger one.
    if (size < bytes || size > 2 * bytes + 2 * kHeapPageSize) continue;
    if (best < 0 || size < held_[best]->size) best = i;
  }
  if (best < 0) return nullptr;
  MemBlock* block = held_[best];
  held_[best] = held_[--heldCount_];
  held_[heldCount_] = nullptr;
  heldBytes_ -= block->size;
  return block;
}

void TamrixObjectAllocator::holdOrRelease(MemBlock* block) {
  if (block->size > heldBytesBound_) {
    manager_.releaseBlock(block);
    return;
  }
  // The oldest held blocks make room for the newest.
  while (heldCount_ > 0 && (heldCount_ == kMaxHeldBlocks || heldBytes_ + block->size > heldBytesBound_)) {
    MemBlock* oldest = held_[0];
    std::copy(held_ + 1, held_ + heldCount_, held_);
    held_[--heldCount_] = nullptr;
    heldBytes_ -= oldest->size;
    manager_.releaseBlock(oldest);
  }
  // A held block is marked unused, so that a second release of its data
  // pointer finds nothing to give back.
  block->used = 0;
  block->chunkCount = 0;
  held_[heldCount_++] = block;
  heldBytes_ += block->size;
}

void TamrixObjectAllocator::flushThreadCache() {
  ThreadChunkCache& cache = threadChunkCache;
  if (cache.owner != this) return;
  cache.stacks.drain([this](int32_t bin, void* p) { (bin < kSmallBins ? small_ : medium_).free(p); });
}

int32_t TamrixObjectAllocator::threadCacheBytes() const {
  const ThreadChunkCache& cache = threadChunkCache;
  return cache.owner == this ? cache.stacks.bytes() : 0;
}

void TamrixObjectAllocator::releaseHeldBlocks() {
  HeapLockGuard guard;
  while (heldCount_ > 0) {
    MemBlock* block = held_[--heldCount_];
    held_[heldCount_] = nullptr;
    heldBytes_ -= block->size;
    manager_.releaseBlock(block);
  }
}

void* TamrixObjectAllocator::allocateDedicated(int32_t len) {
  const int64_t bytes = static_cast<int64_t>(len) + TamrixSingleObjectBlock::kHeaderBytes;
  MemBlock* kept = takeHeldBlock(bytes);
  // Idle-time trimming may have taken a held block's pages.
  if (kept != nullptr && !kept->ensureCommitted(kept->size)) {
    manager_.releaseBlock(kept);
    kept = nullptr;
  }
  if (kept != nullptr) {
    kept->used = static_cast<int32_t>(bytes);
    kept->chunkCount = 1;
    return kept->base + TamrixSingleObjectBlock::kHeaderBytes;
  }
  auto* block = manager_.createDescriptor<TamrixSingleObjectBlock>();
  if (block == nullptr) return nullptr;
  if (!manager_.acquireBlock(bytes, block)) {
    manager_.destroyDescriptor(block);
    return nullptr;
  }
  block->owner = this;
  if (!block->ensureCommitted(block->size)) {
    manager_.releaseBlock(block);
    return nullptr;
  }
  if (block->size >= platform::kScratchMappingMinimum) {
    // An object of many megabytes is written whole soon after: backed by
    // large pages where the system has them, its first writes fault once
    // per large page instead of once per small one.
    platform::adviseLargePages(block->base, block->size, true);
  }
  block->used = static_cast<int32_t>(bytes);
  block->chunkCount = 1;
  MemBlock* self = block;
  std::memcpy(block->base, &self, sizeof self);
  return block->base + TamrixSingleObjectBlock::kHeaderBytes;
}

void* TamrixObjectAllocator::allocate(int64_t len) {
  void* p = tryAllocate(len);
  if (p == nullptr) threadErrorSet(errorcode::kOutOfMemory);
  return p;
}

void* TamrixObjectAllocator::tryAllocate(int64_t len) {
  if (len < 0 || len > kMaxLength) return nullptr;
  const auto n = static_cast<int32_t>(len);
  if (threadCaches_ && n <= kCachedLengthLimit) {
    ThreadChunkCache& cache = threadChunkCache;
    if (cache.owner == this) {
      const int32_t bin = binOf(n);
      if (void* p = cache.stacks.take(bin, chunkBytesOfBin(bin))) {
        writeLength(p, n);
        return p;
      }
    }
  }
  HeapLockGuard guard;
  void* p = n > kLargeLimit ? allocateDedicated(n) : classFor(n).allocate(n);
  if (p != nullptr) writeLength(p, n);
  return p;
}

void TamrixObjectAllocator::release(void* p) {
  if (p == nullptr) return;
  const int32_t len = blockLength(p);
  if (len == kCachedMark) return;
  if (threadCaches_ && len <= kCachedLengthLimit && !threadChunkCache.closed) {
    ThreadChunkCache& cache = threadChunkCache;
    if (!cache.registered) {
      // The first use of the closer registers it to run at the thread's end.
      threadChunkCloser.armed = true;
      cache.registered = true;
    }
    if (cache.owner == nullptr) cache.owner = this;
    const int32_t bin = binOf(len);
    const int32_t bytes = chunkBytesOfBin(bin);
    if (cache.owner == this && cache.stacks.keep(bin, p, bytes, kThreadCacheBytes)) {
      writeLength(p, kCachedMark);
      return;
    }
  }
  if (len <= kLargeLimit) {
    classFor(len).free(p);
    return;
  }
  HeapLockGuard guard;
  MemBlock* block = nullptr;
  char* start = static_cast<char*>(p) - TamrixSingleObjectBlock::kHeaderBytes;
  std::memcpy(&block, start, sizeof block);
  // Only a dedicated block of this allocator in use is handed back.
  if (block != nullptr && block == manager_.blockContaining(start) && block->base == start &&
      block->owner == this && block->chunkCount == 1) {
    holdOrRelease(block);
  }
}

void* TamrixObjectAllocator::reallocate(void* p, int64_t len) {
  void* fresh = allocate(len);
  if (fresh == nullptr || p == nullptr) return fresh;
  const int64_t keep = std::min<int64_t>(len, blockLength(p));
  if (keep > 0) std::memcpy(fresh, p, static_cast<size_t>(keep));
  release(p);
  return fresh;
}

}  // namespace tamrix
