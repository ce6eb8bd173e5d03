#include "runtime/text/string_pool.h"

#include <algorithm>
#include <cstring>

#include "runtime/block_list_allocator.h"
#include "runtime/process_heap.h"
#include "runtime/thread_chunk_cache.h"

namespace tamrix {
namespace {

// Chunks up to this size (a name, a short text) released on a thread are kept
// for that thread's next requests of their size, by size, without the heap
// lock: at most kPerBin of a size and kCacheBytes in all.
constexpr int32_t kCachedChunkLimit = 128;
constexpr int32_t kBins = kCachedChunkLimit / kStringPoolGranularity + 1;
constexpr int32_t kPerBin = 16;
constexpr int32_t kCacheBytes = 16 * 1024;
// The smallest chunk of the pool (two size words and the two free-list links).
constexpr int32_t kSmallestChunk = 16;

// The first word of a kept chunk: a second release of it finds this and does
// nothing. A string's first word is its length, never negative.
constexpr int32_t kCachedMark = INT32_MIN;

int32_t firstWord(const void* p) {
  int32_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

void writeFirstWord(void* p, int32_t word) { std::memcpy(p, &word, sizeof word); }

struct StringChunkCache {
  // Set once the thread's closer is registered, and once it ran: releases
  // after the thread's end go straight to the pool.
  bool registered = false;
  bool closed = false;
  ThreadChunkStacks<kBins, kPerBin> stacks;
};

constinit thread_local StringChunkCache stringChunkCache;

void returnKeptChunks() {
  stringChunkCache.stacks.drain([](int32_t /*bin*/, void* p) { stringPool().free(p); });
}

// Gives the thread's kept chunks back to the pool when the thread ends.
struct StringChunkCloser {
  bool armed = false;
  StringChunkCloser() = default;
  StringChunkCloser(const StringChunkCloser&) = delete;
  StringChunkCloser& operator=(const StringChunkCloser&) = delete;
  ~StringChunkCloser() {
    returnKeptChunks();
    stringChunkCache.closed = true;
  }
};

thread_local StringChunkCloser stringChunkCloser;

int32_t binOf(int32_t chunkBytes) { return chunkBytes / kStringPoolGranularity; }

}  // namespace

void* stringPoolAllocate(int32_t bytes) {
  if (bytes < 0) bytes = 0;
  const int32_t chunk = std::max(stringPoolChunkSize(bytes), kSmallestChunk);
  void* p = chunk <= kCachedChunkLimit ? stringChunkCache.stacks.take(binOf(chunk), chunk) : nullptr;
  if (p == nullptr) p = stringPool().allocateLocked(bytes);
  // Whatever the memory held before (another class's block, a kept chunk),
  // its first word is no mark now.
  if (p != nullptr) writeFirstWord(p, 0);
  return p;
}

void stringPoolFree(void* p) {
  if (p == nullptr || firstWord(p) == kCachedMark) return;
  const int32_t chunk = stringPoolRecordedSize(p);
  StringChunkCache& cache = stringChunkCache;
  if (chunk > 0 && chunk <= kCachedChunkLimit && !cache.closed) {
    if (!cache.registered) {
      // The first use of the closer registers it to run at the thread's end.
      stringChunkCloser.armed = true;
      cache.registered = true;
    }
    if (cache.stacks.keep(binOf(chunk), p, chunk, kCacheBytes)) {
      writeFirstWord(p, kCachedMark);
      return;
    }
  }
  stringPool().free(p);
}

void flushStringPoolThreadCache() { returnKeptChunks(); }

int32_t stringPoolThreadCacheBytes() { return stringChunkCache.stacks.bytes(); }

int32_t stringPoolRecordedSize(const void* p) {
  int32_t size = 0;
  std::memcpy(&size, static_cast<const char*>(p) - sizeof size, sizeof size);
  return size;
}

}  // namespace tamrix
