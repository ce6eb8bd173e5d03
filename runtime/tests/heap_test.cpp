#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings/ini_file.h"
#include "platform/settings/registry.h"
#include "platform/sys/virtual_memory.h"
#include "platform/testing/test_support.h"
#include "runtime/address_space_manager.h"
#include "runtime/block_list_allocator.h"
#include "runtime/heap_lock.h"
#include "runtime/object_allocator.h"
#include "runtime/process_heap.h"
#include "runtime/text/string_pool.h"
#include "runtime/text/text_sink.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * 1024;

// An owner for blocks taken straight from a manager.
class TestOwner final : public Allocator {
 public:
  const char* name() const override { return "Test"; }
};

const char* ownerNameOf(AddressSpaceManager& manager, const void* p) {
  const MemBlock* b = manager.blockContaining(p);
  return b == nullptr || b->owner == nullptr ? "" : b->owner->name();
}

int32_t chunkSizeWord(const void* data, int32_t userOffset) {
  int32_t size = 0;
  std::memcpy(&size, static_cast<const char*>(data) - userOffset, sizeof size);
  return size;
}

TEST(ObjectAllocator, RequestsLandInTheirSizeClass) {
  AddressSpaceManager manager(64 * kMiB, 256);
  TamrixObjectAllocator objects(manager);
  struct Case {
    int32_t len;
    const char* owner;
  };
  const Case cases[] = {
      {0, "Object Small (128-16)"},
      {128, "Object Small (128-16)"},
      {129, "Object Medium (4096-512)"},
      {4096, "Object Medium (4096-512)"},
      {4097, "Object Large (130040-16256)"},
      {130048, "Object Large (130040-16256)"},
      {130049, "Object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    void* p = objects.allocate(c.len);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(ownerNameOf(manager, p), c.owner);
    EXPECT_EQ(TamrixObjectAllocator::blockLength(p), c.len);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    std::memset(p, 0xAB, static_cast<size_t>(c.len));
    objects.release(p);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // An empty request takes one 32-byte chunk: 0 + 20 rounded up to 16.
  void* empty = objects.allocate(0);
  EXPECT_EQ(chunkSizeWord(empty, 16), 32);
  objects.release(empty);
}

TEST(ObjectAllocator, ReallocateCopiesTheSmallerLength) {
  AddressSpaceManager manager(64 * kMiB, 256);
  TamrixObjectAllocator objects(manager);
  auto* p = static_cast<unsigned char*>(objects.allocate(300));
  for (int i = 0; i < 300; ++i) p[i] = static_cast<unsigned char>(i);

  auto* smaller = static_cast<unsigned char*>(objects.reallocate(p, 100));
  ASSERT_NE(smaller, nullptr);
  EXPECT_EQ(TamrixObjectAllocator::blockLength(smaller), 100);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(smaller[i], i);

  // Into a dedicated block and back into a class.
  auto* large = static_cast<unsigned char*>(objects.reallocate(smaller, 200000));
  ASSERT_NE(large, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(large[i], i);
  auto* back = static_cast<unsigned char*>(objects.reallocate(large, 50));
  for (int i = 0; i < 50; ++i) ASSERT_EQ(back[i], i);
  objects.release(back);
}

TEST(ObjectAllocator, DedicatedBlocksComeAndGo) {
  AddressSpaceManager manager(64 * kMiB, 256);
  TamrixObjectAllocator objects(manager);
  const int32_t blocksBefore = manager.blockCount();
  const int64_t growthBefore = manager.growthRemaining();
  void* p = objects.allocate(1000000);
  ASSERT_NE(p, nullptr);
  const MemBlock* block = manager.blockContaining(p);
  ASSERT_NE(block, nullptr);
  // len + 16 rounded up to pages, all of it committed.
  EXPECT_EQ(block->size, 1003520);
  EXPECT_EQ(block->committed, block->size);
  EXPECT_EQ(static_cast<char*>(p) - block->base, 16);
  objects.release(p);
  EXPECT_EQ(manager.blockCount(), blocksBefore);
  EXPECT_EQ(manager.growthRemaining(), growthBefore);
}

// With a held-bytes bound, released dedicated blocks wait for the next large
// request that fits them, and go back to the manager at idle.
TEST(ObjectAllocator, HeldDedicatedBlocksAreReusedWithinTheirBound) {
  AddressSpaceManager manager(64 * kMiB, 256);
  TamrixObjectAllocator objects(manager, 2 * kMiB);
  const int32_t blocksBefore = manager.blockCount();
  const int64_t growthBefore = manager.growthRemaining();

  void* p = objects.allocate(200000);
  ASSERT_NE(p, nullptr);
  objects.release(p);
  EXPECT_EQ(objects.heldBlockCount(), 1);
  EXPECT_EQ(objects.heldBytes(), 200704);  // 200,016 bytes in pages
  objects.release(p);                      // a second release finds nothing to keep
  EXPECT_EQ(objects.heldBlockCount(), 1);

  // The same block serves a request it fits, and is whole and committed.
  void* again = objects.allocate(199000);
  EXPECT_EQ(again, p);
  EXPECT_EQ(TamrixObjectAllocator::blockLength(again), 199000);
  EXPECT_EQ(objects.heldBlockCount(), 0);
  std::memset(again, 0x5A, 199000);
  objects.release(again);

  // The smallest held block that fits is taken; one over about twice the
  // request stays held, and one above the bound is never held.
  void* big = objects.allocate(1000000);
  objects.release(big);
  EXPECT_EQ(objects.heldBlockCount(), 2);
  void* fits = objects.allocate(140000);
  EXPECT_EQ(fits, p);
  void* other = objects.allocate(140000);
  EXPECT_NE(other, big);
  EXPECT_EQ(objects.heldBlockCount(), 1);
  void* huge = objects.allocate(3 * kMiB);
  objects.release(huge);
  EXPECT_EQ(objects.heldBlockCount(), 1);
  objects.release(fits);
  objects.release(other);

  // At most kMaxHeldBlocks blocks and the bound's bytes: the oldest go first.
  std::vector<void*> many;
  for (int i = 0; i < 12; ++i) many.push_back(objects.allocate(150000));
  for (void* q : many) objects.release(q);
  EXPECT_LE(objects.heldBlockCount(), TamrixObjectAllocator::kMaxHeldBlocks);
  EXPECT_LE(objects.heldBytes(), 2 * kMiB);
  EXPECT_EQ(manager.blockContaining(many.back())->owner, &objects) << "the newest is kept";

  // Trimmed pages of a held block come back before it is handed out.
  manager.decommitFreePages();
  void* trimmed = objects.allocate(150000);
  ASSERT_NE(trimmed, nullptr);
  std::memset(trimmed, 0x11, 150000);
  objects.release(trimmed);

  objects.releaseHeldBlocks();
  EXPECT_EQ(objects.heldBlockCount(), 0);
  EXPECT_EQ(objects.heldBytes(), 0);
  EXPECT_EQ(manager.blockCount(), blocksBefore);
  EXPECT_EQ(manager.growthRemaining(), growthBefore);
}

int32_t chunksInUse(MultiBlockListAllocator& c) {
  int32_t n = 0;
  for (int32_t i = 0; i < c.blockCount(); ++i) n += c.blockAt(i)->chunkCount - c.blockAt(i)->freeChunkCount;
  return n;
}

// With per-thread caches, released small blocks come back to the same
// thread by chunk size without the classes seeing them, within the cache's
// bound; a flush or the thread's end returns them to their own classes.
TEST(ObjectAllocator, ThreadCachesReuseSmallBlocksAndReturnThemToTheirClasses) {
  // A thread's cache serves one allocator, the first that releases into it;
  // a fresh thread keeps other tests' allocators out of this one's way.
  std::thread fresh([] {
    AddressSpaceManager manager(64 * kMiB, 256);
    TamrixObjectAllocator objects(manager, 0, true);
    const int32_t smallBefore = chunksInUse(objects.smallClass());
    const int32_t mediumBefore = chunksInUse(objects.mediumClass());

    void* p = objects.allocate(100);
    objects.release(p);
    EXPECT_EQ(objects.threadCacheBytes(), 128);  // 100 + 20 rounded up to 16
    objects.release(p);                          // a second release finds it cached
    EXPECT_EQ(objects.threadCacheBytes(), 128);
    // The chunk serves any length of its size and class; 129 bytes is the
    // medium class's, though its chunk would be as large as a small one's.
    void* q = objects.allocate(105);
    EXPECT_EQ(q, p);
    EXPECT_EQ(TamrixObjectAllocator::blockLength(q), 105);
    objects.release(q);
    void* medium = objects.allocate(129);
    EXPECT_NE(medium, p);
    EXPECT_STREQ(ownerNameOf(manager, medium), "Object Medium (4096-512)");
    objects.release(medium);

    // The bound holds whatever is released; the rest goes to the classes.
    std::vector<void*> many;
    for (int i = 0; i < 200; ++i) many.push_back(objects.allocate(1000 - i));
    for (void* m : many) objects.release(m);
    EXPECT_LE(objects.threadCacheBytes(), TamrixObjectAllocator::kThreadCacheBytes);
    objects.flushThreadCache();
    EXPECT_EQ(objects.threadCacheBytes(), 0);
    EXPECT_EQ(chunksInUse(objects.smallClass()), smallBefore);
    EXPECT_EQ(chunksInUse(objects.mediumClass()), mediumBefore);

    // Another thread's cache empties when it ends; blocks it released that this
    // thread made went to its cache, not this one's.
    std::vector<void*> made;
    for (int i = 0; i < 20; ++i) made.push_back(objects.allocate(16 * i));
    std::thread worker([&] {
      for (void* m : made) objects.release(m);
      void* own = objects.allocate(48);
      std::memset(own, 1, 48);
      objects.release(own);
    });
    worker.join();
    EXPECT_EQ(objects.threadCacheBytes(), 0);
    EXPECT_EQ(chunksInUse(objects.smallClass()), smallBefore);
    EXPECT_EQ(chunksInUse(objects.mediumClass()), mediumBefore);

    // A block released at the thread's end after its cache was given back
    // (by an object of the thread's that outlives the cache) goes to its
    // class, not to the cache that is gone.
    struct ReleasedAtTheEnd {
      TamrixObjectAllocator* objects = nullptr;
      void* block = nullptr;
      ~ReleasedAtTheEnd() {
        if (objects != nullptr) objects->release(block);
      }
    };
    std::thread ending([&objects] {
      thread_local ReleasedAtTheEnd last;
      last.objects = &objects;
      last.block = objects.allocate(64);
      objects.release(objects.allocate(48));
    });
    ending.join();
    EXPECT_EQ(chunksInUse(objects.smallClass()), smallBefore);
    EXPECT_EQ(chunksInUse(objects.mediumClass()), mediumBefore);
  });
  fresh.join();
}

TEST(ObjectAllocator, SmallReservationRunsOutOfMemoryAndRecovers) {
  AddressSpaceManager manager(4 * kMiB, 256);
  TamrixObjectAllocator objects(manager);

  EXPECT_EQ(objects.tryAllocate(8 * kMiB), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the quiet form raises nothing";
  EXPECT_EQ(objects.allocate(8 * kMiB), nullptr);
  EXPECT_THAT(0, HasPendingError(4));
  threadErrorClear();

  std::vector<void*> held;
  while (void* p = objects.allocate(100000)) held.push_back(p);
  EXPECT_THAT(0, HasPendingError(4));
  ASSERT_GT(held.size(), 2u);
  threadErrorClear();

  objects.release(held.back());
  held.pop_back();
  void* again = objects.allocate(100000);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "an allocation that succeeds leaves no error";
  held.push_back(again);
  // Every block lies in the reservation; a block of the system's allocator
  // does not.
  for (void* p : held) EXPECT_TRUE(objects.holdsAddress(p));
  const auto outside = std::make_unique<double>(1.0);
  EXPECT_FALSE(objects.holdsAddress(outside.get()));
  const MemBlock* top = manager.blockAt(manager.blockCount() - 1);
  EXPECT_TRUE(manager.holds(top->end() - 1));
  for (void* p : held) objects.release(p);
}

// A class whose blocks are one page and a bit, so that a few chunks fill one.
struct SmallClass {
  explicit SmallClass(int32_t maxBlocks) : pool(manager, "Object Test", 8192, 16, maxBlocks, 64) {}
  AddressSpaceManager manager{16 * kMiB, 256};
  MultiBlockListAllocator pool;
};

TEST(BlockListAllocator, ChunksSplitMergeAndReturnToTheTop) {
  SmallClass c(4);
  const SingleBlockListAllocator* block = c.pool.blockAt(0);
  // 100 + 20 rounded up to 16: chunks of 128 bytes.
  void* a = c.pool.allocate(100);
  void* b = c.pool.allocate(100);
  void* d = c.pool.allocate(100);
  ASSERT_TRUE(a && b && d);
  EXPECT_EQ(chunkSizeWord(a, 16), 128);
  EXPECT_EQ(block->chunkCount, 3);
  EXPECT_EQ(block->used, 16 + 3 * 128);

  c.pool.freeHeld(b);
  EXPECT_EQ(block->freeChunkCount, 1);
  EXPECT_EQ(block->freeBytes, 128);
  c.pool.freeHeld(b);  // a second release is ignored
  EXPECT_EQ(block->freeBytes, 128);

  c.pool.freeHeld(a);  // merges with the free chunk behind it
  EXPECT_EQ(block->chunkCount, 2);
  EXPECT_EQ(block->freeChunkCount, 1);
  EXPECT_EQ(block->freeBytes, 256);

  // 256 free bytes serve a 128-byte chunk and keep 128 free (above the split minimum of 64).
  void* e = c.pool.allocate(100);
  EXPECT_EQ(e, a);
  EXPECT_EQ(block->chunkCount, 3);
  EXPECT_EQ(block->freeBytes, 128);
  // 128 free bytes serve a 96-byte chunk whole: a 32-byte rest would be below the minimum.
  void* f = c.pool.allocate(70);
  EXPECT_EQ(f, b);
  EXPECT_EQ(chunkSizeWord(f, 16), 128);
  EXPECT_EQ(block->freeChunkCount, 0);
  EXPECT_EQ(block->freeBytes, 0);

  c.pool.freeHeld(e);
  c.pool.freeHeld(f);
  c.pool.freeHeld(d);  // everything merges and goes back to the top
  EXPECT_EQ(block->chunkCount, 0);
  EXPECT_EQ(block->freeChunkCount, 0);
  EXPECT_EQ(block->freeBytes, 0);
  EXPECT_EQ(block->used, 16);
  EXPECT_EQ(c.pool.blockCount(), 1) << "a class keeps its last block";
}

int32_t wordAt(const MemBlock& b, int64_t offset) {
  int32_t w = 0;
  std::memcpy(&w, b.base + offset, sizeof w);
  return w;
}

// Walks a block's chunks and its free list and checks them against its counters.
::testing::AssertionResult blockIsConsistent(const SingleBlockListAllocator& b) {
  const int32_t lead = b.userOffset();
  if (wordAt(b, lead - 4) != 0) return ::testing::AssertionFailure() << "word before the first chunk";
  int32_t chunks = 0, freeChunks = 0, freeBytes = 0;
  bool previousFree = false;
  int32_t at = lead;
  while (at < b.used) {
    const int32_t size = wordAt(b, at);
    const int32_t length = size < 0 ? -size : size;
    if (length < SingleBlockListAllocator::kMinChunk || at + length > b.used)
      return ::testing::AssertionFailure() << "bad chunk size " << size << " at " << at;
    if (wordAt(b, at + length - 4) != size)
      return ::testing::AssertionFailure() << "trailer differs at " << at;
    if (size < 0 && previousFree)
      return ::testing::AssertionFailure() << "two free chunks side by side at " << at;
    previousFree = size < 0;
    ++chunks;
    if (size < 0) {
      ++freeChunks;
      freeBytes += length;
    }
    at += length;
  }
  if (at != b.used || wordAt(b, b.used) != 0) return ::testing::AssertionFailure() << "top word";
  if (previousFree) return ::testing::AssertionFailure() << "a free chunk below the top";
  if (chunks != b.chunkCount || freeChunks != b.freeChunkCount || freeBytes != b.freeBytes)
    return ::testing::AssertionFailure()
           << "counters " << b.chunkCount << "/" << b.freeChunkCount << "/" << b.freeBytes << " but walked "
           << chunks << "/" << freeChunks << "/" << freeBytes;
  if ((b.rover() < 0) != (freeChunks == 0)) return ::testing::AssertionFailure() << "rover";
  int32_t c = b.rover();
  for (int32_t i = 0; i < freeChunks; ++i) {
    if (wordAt(b, c) >= 0) return ::testing::AssertionFailure() << "used chunk in the free list";
    const int32_t next = wordAt(b, c + 4);
    if (wordAt(b, next + 8) != c) return ::testing::AssertionFailure() << "free list links disagree";
    c = next;
  }
  if (freeChunks > 0 && c != b.rover()) return ::testing::AssertionFailure() << "free list is not one cycle";
  return ::testing::AssertionSuccess();
}

TEST(BlockListAllocator, RandomUseKeepsEveryBlockConsistent) {
  for (const int32_t granularity : {4, 16}) {
    SCOPED_TRACE(granularity);
    AddressSpaceManager manager(64 * kMiB, 256);
    MultiBlockListAllocator pool(manager, "Object Test", 16384, granularity, 2048, 16);
    std::mt19937 rng(static_cast<unsigned>(granularity));
    std::vector<std::pair<unsigned char*, int32_t>> live;
    for (int step = 0; step < 6000; ++step) {
      if (live.empty() || rng() % 100 < 55) {
        const auto len = static_cast<int32_t>(rng() % 8 == 0 ? rng() % 20000 : rng() % 300);
        auto* p = static_cast<unsigned char*>(pool.allocate(len));
        ASSERT_NE(p, nullptr) << "blocks " << pool.blockCount() << " len " << len << " step " << step;
        std::memset(p, static_cast<int>(step & 0xFF), static_cast<size_t>(len));
        live.emplace_back(p, len);
      } else {
        const size_t k = rng() % live.size();
        auto [p, len] = live[k];
        for (int32_t j = 0; j < len; j += 61) ASSERT_EQ(p[j], p[0]) << "another chunk overwrote this one";
        pool.freeHeld(p);
        live[k] = live.back();
        live.pop_back();
      }
      if (step % 50 == 0) {
        for (int32_t i = 0; i < pool.blockCount(); ++i)
          ASSERT_TRUE(blockIsConsistent(*pool.blockAt(i))) << step;
      }
    }
    for (auto [p, len] : live) pool.freeHeld(p);
    EXPECT_EQ(pool.blockCount(), 1);
    EXPECT_TRUE(blockIsConsistent(*pool.blockAt(0)));
    EXPECT_EQ(pool.blockAt(0)->chunkCount, 0);
  }
}

// A block commits half its size ahead as chunks are cut from its top: a
// block of 128 KiB filled with chunks of 320 bytes, each written whole,
// grows its committed pages at most twice after the first ones.
TEST(BlockListAllocator, FillingABlockTakesFewCommits) {
  AddressSpaceManager manager{16 * kMiB, 256};
  MultiBlockListAllocator pool(manager, "Object Test", 131072, 16, 4, 128);
  const SingleBlockListAllocator* block = pool.blockAt(0);
  int64_t committed = block->committed;
  int32_t commits = 0;
  HeapLockGuard guard;
  while (true) {
    void* p = pool.allocate(300);
    ASSERT_NE(p, nullptr);
    if (pool.blockCount() > 1) break;
    std::memset(p, 1, 300);
    if (block->committed != committed) ++commits;
    committed = block->committed;
  }
  EXPECT_EQ(committed, block->size);
  EXPECT_LE(commits, 2);
}

TEST(BlockListAllocator, EmptyBlockIsReleasedUnlessItIsTheLast) {
  SmallClass c(8);
  std::vector<void*> first;
  while (c.pool.blockCount() == 1) first.push_back(c.pool.allocate(1000));
  void* second = first.back();  // the chunk that opened the second block
  first.pop_back();
  ASSERT_EQ(c.pool.blockCount(), 2);
  const int32_t managerBlocks = c.manager.blockCount();

  c.pool.freeHeld(second);
  EXPECT_EQ(c.pool.blockCount(), 1);
  EXPECT_EQ(c.manager.blockCount(), managerBlocks - 1);

  for (void* p : first) c.pool.freeHeld(p);
  EXPECT_EQ(c.pool.blockCount(), 1);
  EXPECT_EQ(c.pool.blockAt(0)->chunkCount, 0);
}

TEST(BlockListAllocator, BlockLimitGivesOutOfMemory) {
  SmallClass c(2);
  std::vector<void*> held;
  while (void* p = c.pool.allocateLocked(1000)) held.push_back(p);
  EXPECT_THAT(0, HasPendingError(4));
  EXPECT_EQ(c.pool.blockCount(), 2);
  threadErrorClear();

  c.pool.free(held.front());
  held.erase(held.begin());
  void* p = c.pool.allocateLocked(1000);
  EXPECT_NE(p, nullptr) << "the deep search finds the freed chunk";
  EXPECT_EQ(currentThreadErrorCode(), 0);
  held.push_back(p);
  for (void* q : held) c.pool.free(q);
}

TEST(BlockListAllocator, ExactSizedBlockServesWhenDefaultBlockDoesNotFit) {
  AddressSpaceManager manager(8 * kMiB, 256);
  MultiBlockListAllocator pool(manager, "Object Test", 1 * static_cast<int32_t>(kMiB), 16, 16, 2048);
  // Leave less than a default block but room for one exact block of a 300 KB chunk.
  TestOwner owner;
  MemBlock* filler = manager.createDescriptor<MemBlock>();
  ASSERT_TRUE(manager.acquireBlock(manager.growthRemaining() - 512 * kKiB, filler));
  filler->owner = &owner;

  std::vector<void*> held;
  while (pool.blockCount() == 1) {
    void* p = pool.allocateLocked(300000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    held.push_back(p);
  }
  EXPECT_EQ(pool.blockAt(pool.currentBlock())->size, 303104) << "300,000 + 20 rounded to 16, + 20, in pages";
  for (void* p : held) pool.free(p);
  manager.releaseBlock(filler);
}

TEST(AddressSpaceManager, BlocksAreAcquiredReleasedAndMerged) {
  AddressSpaceManager manager(64 * kMiB, 64);
  TestOwner owner;
  auto acquire = [&](int64_t size) {
    MemBlock* b = manager.createDescriptor<MemBlock>();
    EXPECT_TRUE(manager.acquireBlock(size, b));
    b->owner = &owner;
    return b;
  };
  MemBlock* a = acquire(64 * kKiB);
  MemBlock* b = acquire(100);  // rounded up to a page
  MemBlock* c = acquire(64 * kKiB);
  MemBlock* d = acquire(64 * kKiB);
  EXPECT_EQ(b->size, 4096);
  EXPECT_EQ(b->base, a->end());
  EXPECT_EQ(manager.bytesInBlocks(), 3 * 64 * kKiB + 4096);

  manager.releaseBlock(b);
  EXPECT_EQ(manager.freeBlockCount(), 1);
  manager.releaseBlock(c);  // joins the free block in front
  EXPECT_EQ(manager.freeBlockCount(), 1);
  EXPECT_EQ(manager.blockCount(), 3);
  EXPECT_EQ(manager.bytesInFreeBlocks(), 64 * kKiB + 4096);

  // A request that the free block fits within 8 KiB takes it whole.
  MemBlock* whole = acquire(60 * kKiB);
  EXPECT_EQ(whole->size, 64 * kKiB + 4096);
  EXPECT_EQ(manager.freeBlockCount(), 0);
  manager.releaseBlock(whole);

  manager.releaseBlock(a);  // merges with the free block behind it
  EXPECT_EQ(manager.blockCount(), 2);
  manager.releaseBlock(d);  // everything is free: all of it returns to the growth range
  EXPECT_EQ(manager.blockCount(), 0);
  EXPECT_EQ(manager.freeBlockCount(), 0);
  EXPECT_EQ(manager.bytesInBlocks(), 0);
  EXPECT_EQ(manager.growthRemaining(), 64 * kMiB);
  EXPECT_EQ(manager.descriptorsInUse(), 0);
}

TEST(AddressSpaceManager, LargeFreeBlockIsSplitOrLeftForGrowth) {
  TestOwner owner;
  for (const bool roomToGrow : {true, false}) {
    SCOPED_TRACE(roomToGrow);
    // Without room, the growth range keeps less than the free block but enough for the request.
    AddressSpaceManager manager(roomToGrow ? 64 * kMiB : 4 * kMiB + 64 * kKiB + 128 * kKiB, 64);
    MemBlock* big = manager.createDescriptor<MemBlock>();
    MemBlock* top = manager.createDescriptor<MemBlock>();
    ASSERT_TRUE(manager.acquireBlock(4 * kMiB, big));
    ASSERT_TRUE(manager.acquireBlock(64 * kKiB, top));
    big->owner = top->owner = &owner;
    char* bigBase = big->base;
    manager.releaseBlock(big);

    // 4 MiB is more than max(8 × 64 KiB, 2 MiB): not taken as it is.
    MemBlock* fresh = manager.createDescriptor<MemBlock>();
    ASSERT_TRUE(manager.acquireBlock(64 * kKiB, fresh));
    fresh->owner = &owner;
    if (roomToGrow) {
      EXPECT_EQ(fresh->base, bigBase) << "split from the front of the free block";
      EXPECT_EQ(manager.bytesInFreeBlocks(), 4 * kMiB - 64 * kKiB);
    } else {
      EXPECT_EQ(fresh->base, top->end()) << "grown, keeping the free block whole";
      EXPECT_EQ(manager.bytesInFreeBlocks(), 4 * kMiB);
    }
    manager.releaseBlock(fresh);
    manager.releaseBlock(top);
    EXPECT_EQ(manager.blockCount(), 0);
  }
}

TEST(AddressSpaceManager, CapacityIsNeverExceeded) {
  AddressSpaceManager manager(64 * kMiB, 4);
  TestOwner owner;
  std::vector<MemBlock*> held;
  for (int i = 0; i < 10; ++i) {
    MemBlock* b = manager.createDescriptor<MemBlock>();
    if (b == nullptr) break;
    ASSERT_TRUE(manager.acquireBlock(4096, b));
    b->owner = &owner;
    held.push_back(b);
  }
  EXPECT_EQ(held.size(), 4u);
  EXPECT_EQ(manager.blockCount(), 4);
  // Splitting a free block needs no new descriptor beyond the one asking.
  manager.releaseBlock(held[0]);
  manager.releaseBlock(held[1]);
  MemBlock* b = manager.createDescriptor<MemBlock>();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(manager.acquireBlock(4096, b));
  EXPECT_LE(manager.blockCount(), 4);
}

TEST(AddressSpaceManager, IdleDecommitKeepsWhatBlocksUse) {
  AddressSpaceManager manager(64 * kMiB, 64);
  TestOwner owner;
  MemBlock* used = manager.createDescriptor<MemBlock>();
  MemBlock* freed = manager.createDescriptor<MemBlock>();
  MemBlock* top = manager.createDescriptor<MemBlock>();
  ASSERT_TRUE(manager.acquireBlock(1 * kMiB, used));
  ASSERT_TRUE(manager.acquireBlock(1 * kMiB, freed));
  ASSERT_TRUE(manager.acquireBlock(64 * kKiB, top));
  used->owner = freed->owner = top->owner = &owner;
  ASSERT_TRUE(used->ensureCommitted(used->size));
  ASSERT_TRUE(freed->ensureCommitted(freed->size));
  used->used = 10000;
  std::memset(used->base, 7, 10000);
  manager.releaseBlock(freed);

  manager.decommitFreePages();
  EXPECT_EQ(used->committed, 12288) << "10,000 bytes and the end word, in pages";
  EXPECT_EQ(used->base[9999], 7);
  EXPECT_EQ(manager.blockAt(1)->committed, 0) << "a free block keeps nothing";

  // A class's current block keeps its pages.
  SmallClass c(4);
  const int64_t before = c.pool.blockAt(0)->committed;
  c.manager.decommitFreePages();
  EXPECT_EQ(c.pool.blockAt(0)->committed, before);
}

// The pages of [start, start + bytes) that the system holds for the process.
int64_t residentPages(char* start, int64_t bytes) {
  if (bytes <= 0) return 0;
  std::vector<unsigned char> held(static_cast<size_t>(bytes / 4096));
  EXPECT_EQ(mincore(start, static_cast<size_t>(bytes), held.data()), 0);
  int64_t n = 0;
  for (const unsigned char h : held) n += h & 1;
  return n;
}

char* largePageAbove(char* p) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  constexpr auto kLarge = static_cast<uintptr_t>(platform::kLargePageBytes);
  return reinterpret_cast<char*>((a + kLarge - 1) / kLarge * kLarge);
}

// A growth range committed in large pages, where the system has them free:
// every block reports what it may write, the report counts what lies
// committed ahead of the top block, and a returned top block and idle-time
// trimming give back all but the rest of the new top's large page, then that.
TEST(AddressSpaceManager, GrowthInLargePagesReportsAndGivesBackWhatIsCommitted) {
  AddressSpaceManager manager(64 * kMiB, 256, 0, AddressSpaceManager::kGrowInLargePages);
  TestOwner owner;
  std::vector<MemBlock*> blocks;
  for (int i = 0; i < 40; ++i) {  // 5 MiB: two large-page boundaries at least
    MemBlock* b = manager.createDescriptor<MemBlock>();
    ASSERT_TRUE(manager.acquireBlock(128 * kKiB, b));
    b->owner = &owner;
    blocks.push_back(b);
  }
  bool large = false;
  int64_t committed = 0;
  for (MemBlock* b : blocks) {
    ASSERT_GE(b->committed, kHeapPageSize);
    ASSERT_LE(b->committed, b->size);
    std::memset(b->base, 1, static_cast<size_t>(b->committed));  // every committed byte is writable
    committed += b->committed;
    // Small pages commit an eighth of a block and 8 KiB at first.
    large = large || b->committed == b->size;
  }
  char* const top = blocks.back()->end();
  char* const aheadEnd = top + manager.growthCommitted();
  if (manager.growthCommitted() > 0) {
    EXPECT_EQ(aheadEnd, largePageAbove(top)) << "committed ahead to the end of the top's large page";
    std::memset(top, 2, static_cast<size_t>(aheadEnd - top));
  }
  if (!large) {
    EXPECT_EQ(manager.growthCommitted(), 0) << "nothing ahead without large pages";
  }

  TextLineList out;
  manager.report(false, out);
  const int64_t total = manager.managementCommitted() + manager.growthCommitted() + committed;
  EXPECT_EQ(out.lines()[6], "TX Committed Memory:  \t" + std::to_string(total / 1024) + "k");

  // The top 2.5 MiB go back, from the top down: what stays committed ahead
  // ends where the new top's large page does, a large page below the old one.
  while (blocks.size() > 20) {
    manager.releaseBlock(blocks.back());
    blocks.pop_back();
  }
  char* const newTop = blocks.back()->end();
  char* const kept = newTop + manager.growthCommitted();
  EXPECT_LE(kept, largePageAbove(newTop));
  ASSERT_LE(kept + platform::kLargePageBytes, aheadEnd);
  EXPECT_EQ(residentPages(kept, aheadEnd - kept), 0) << "the rest is given back";
  if (kept > newTop) {
    // Kept committed, as they were: the blocks grown next take them without a fault.
    EXPECT_EQ(newTop[0], 1);
    MemBlock* again = manager.createDescriptor<MemBlock>();
    ASSERT_TRUE(manager.acquireBlock(64 * kKiB, again));
    again->owner = &owner;
    EXPECT_GE(again->committed, std::min<int64_t>(64 * kKiB, kept - newTop));
    again->base[again->committed - 1] = 3;
    blocks.push_back(again);
  }

  manager.decommitFreePages();
  EXPECT_EQ(manager.growthCommitted(), 0);
  const char* growthTop = blocks.back()->end();
  EXPECT_EQ(residentPages(const_cast<char*>(growthTop), aheadEnd - growthTop), 0);
  for (MemBlock* b : blocks) {
    EXPECT_EQ(b->committed, kHeapPageSize) << "a block that uses nothing keeps its end word's page";
    EXPECT_EQ(residentPages(b->base + kHeapPageSize, b->size - kHeapPageSize), 0);
  }
  for (size_t i = blocks.size(); i-- > 0;) manager.releaseBlock(blocks[i]);
  EXPECT_EQ(manager.blockCount(), 0);
}

TEST(AddressSpaceManager, ReservationTargetLeavesTheSystemItsMargin) {
  struct Case {
    int64_t freeBytes;
    int32_t setting;
    int64_t target;
  };
  const Case cases[] = {
      {10240 * kMiB, 4, 400 * kMiB}, {10240 * kMiB, 0, 200 * kMiB}, {10240 * kMiB, 20, 1200 * kMiB},
      {600 * kMiB, 4, 400 * kMiB},   {500 * kMiB, 4, 300 * kMiB},   {250 * kMiB, 4, 100 * kMiB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freeBytes / kMiB);
    EXPECT_EQ(reservationTarget(c.freeBytes, c.setting), c.target);
  }
}

TEST(ReserveMemSetting, ReadsAndWritesTheRegistryValue) {
  const char* key = "HKEY_CURRENT_USER\\Software\\Kelmora\\Tamrix";
  std::filesystem::remove(platform::settingsFolder() / "registry.ini");
  EXPECT_EQ(reserveMemSetting(), 4) << "absent";
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {{"0", 0},  {"20", 20}, {" 7 ", 7}, {"21", 4},
                        {"-1", 4}, {"abc", 4}, {"7x", 4},  {"", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(platform::writeRegistryValue(key, "reserve_mem", c.text));
    EXPECT_EQ(reserveMemSetting(), c.value);
  }
  EXPECT_TRUE(setReserveMemSetting(12));
  EXPECT_EQ(reserveMemSetting(), 12);
  EXPECT_FALSE(setReserveMemSetting(21));
  EXPECT_FALSE(setReserveMemSetting(-3));
  EXPECT_EQ(reserveMemSetting(), 12);
  EXPECT_EQ(platform::readRegistryValue(key, "reserve_mem"), "12");
  EXPECT_TRUE(std::filesystem::exists(testing::testRunDirectory() / "config" / "tamrix" / "registry.ini"));
}

TEST(ProcessHeap, ThreadsShareTheHeapSafely) {
  constexpr int kThreads = 4;
  std::atomic<int> failures{0};
  auto work = [&](int seed) {
    ConcurrentWorkScope scope;
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> size(0, 150000);
    std::vector<std::pair<unsigned char*, int>> live;
    vstring text;
    for (int i = 0; i < 3000; ++i) {
      if (live.size() < 40 && (rng() & 1)) {
        const int n = size(rng) >> (rng() % 8);
        auto* p = static_cast<unsigned char*>(objectAllocator().allocate(n));
        if (p == nullptr) {
          ++failures;
          continue;
        }
        std::memset(p, seed, static_cast<size_t>(n));
        live.emplace_back(p, n);
      } else if (!live.empty()) {
        const size_t k = rng() % live.size();
        auto [p, n] = live[k];
        for (int j = 0; j < n; j += 97) {
          if (p[j] != static_cast<unsigned char>(seed)) ++failures;
        }
        objectAllocator().release(p);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
      }
      text.appendChar(static_cast<char>('a' + seed));
      if (text.length() > 500) text.clear();
    }
    for (auto [p, n] : live) objectAllocator().release(p);
    for (int j = 0; j < text.length(); ++j) {
      if (text[j] != 'a' + seed) ++failures;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t + 1);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

// Short texts released on a thread come back to that thread's next requests
// of their size, within the cache's bound; a thread's kept chunks go back to
// the pool when it ends, and a flush empties the calling thread's.
TEST(StringPool, ThreadsKeepShortTextsAndGiveThemBackWhenTheyEnd) {
  std::thread fresh([] {
    const auto inUse = [] {
      HeapLockGuard guard;
      return chunksInUse(stringPool());
    };
    const int32_t before = inUse();
    void* p = stringPoolAllocate(20);
    ASSERT_NE(p, nullptr);
    const int32_t chunk = stringPoolRecordedSize(p);
    EXPECT_EQ(chunk, 28);  // 20 + 8 rounded up to 4
    stringPoolFree(p);
    EXPECT_EQ(stringPoolThreadCacheBytes(), chunk);
    stringPoolFree(p);  // a second release finds it kept
    EXPECT_EQ(stringPoolThreadCacheBytes(), chunk);
    void* q = stringPoolAllocate(17);  // a request of the same chunk size
    EXPECT_EQ(q, p);
    void* r = stringPoolAllocate(20);
    EXPECT_NE(r, p) << "kept once, handed out once";
    EXPECT_EQ(stringPoolThreadCacheBytes(), 0);
    stringPoolFree(q);
    stringPoolFree(r);

    // The bound holds whatever is released; the rest, and every chunk above
    // 128 bytes, goes to the pool.
    // A chunk is no kept one whatever its memory held before: here the mark
    // a kept chunk carries, left by a use of the pool's memory outside it.
    void* stale = stringPool().allocateLocked(20);
    std::memset(stale, 0, 4);
    reinterpret_cast<unsigned char*>(stale)[3] = 0x80;  // INT32_MIN, little-endian
    stringPool().free(stale);
    std::vector<void*> held;
    while (held.size() < 5000 && (held.empty() || held.back() != stale))
      held.push_back(stringPoolAllocate(20));
    ASSERT_EQ(held.back(), stale) << "the pool hands the freed chunk out again";
    held.pop_back();
    stringPoolFree(stale);
    EXPECT_EQ(stringPoolThreadCacheBytes(), chunk);
    flushStringPoolThreadCache();
    for (void* h : held) stringPool().free(h);

    std::vector<void*> many;
    for (int i = 0; i < 3000; ++i) many.push_back(stringPoolAllocate(i % 300));
    for (void* m : many) stringPoolFree(m);
    EXPECT_GT(stringPoolThreadCacheBytes(), 0);
    EXPECT_LE(stringPoolThreadCacheBytes(), 16 * 1024);

    // Texts made here and released on another thread go to that thread's
    // cache, which empties when it ends.
    std::vector<vstring> texts(60);
    for (size_t i = 0; i < texts.size(); ++i) texts[i].assignChars(std::string(i % 90 + 1, 'x').c_str());
    std::thread worker([&texts] {
      texts.clear();
      vstring own("abc");
      own.appendChars("def");
      EXPECT_GT(stringPoolThreadCacheBytes(), 0);
    });
    worker.join();
    flushStringPoolThreadCache();
    EXPECT_EQ(stringPoolThreadCacheBytes(), 0);
    EXPECT_EQ(inUse(), before);
  });
  fresh.join();
}

// The report of a small heap in a state built step by step; every figure is
// worked out by hand from the block sizes and chunk arithmetic.
TEST(HeapReport, LinesDescribeAKnownState) {
  AddressSpaceManager manager(16 * kMiB, 64);  // management area 64 × 136 → 12 KiB
  MultiBlockListAllocator strings(manager, "String", 65536, 4, 12288, 16);
  TamrixObjectAllocator objects(manager);

  // Ten 1,008-byte string chunks: used 4 + 10,080 = 10,084 bytes (9k).
  for (int i = 0; i < 10; ++i) ASSERT_NE(strings.allocateLocked(1000), nullptr);
  // Forty 128-byte small chunks, every fourth freed: used 16 + 5,120 = 5,136 (5k), 1,280 free (1k).
  std::vector<void*> small;
  for (int i = 0; i < 40; ++i) small.push_back(objects.allocate(100));
  for (int i = 0; i < 40; i += 4) objects.release(small[static_cast<size_t>(i)]);
  // Two dedicated blocks of 200,016 bytes in 200,704 (196k); the first is freed.
  void* first = objects.allocate(200000);
  void* second = objects.allocate(200000);
  objects.release(first);

  TextLineList out;
  manager.report(true, out);
  const std::vector<std::string>& lines = out.lines();
  ASSERT_EQ(lines.size(), 34u + 10 * 5 - 4 * 2);  // block arrays have no memory lines
  EXPECT_THAT(lines[0], ::testing::MatchesRegex("Total Address Space: \t[0-9]+k"));
  EXPECT_THAT(lines[1], ::testing::MatchesRegex("VMEM Block Space: \t[0-9]+k"));
  EXPECT_THAT(lines[2], ::testing::MatchesRegex("VMEM Space In Use: \t[0-9]+k"));
  EXPECT_THAT(lines[29], ::testing::MatchesRegex("        Allocated outside of Blocks: [0-9]+k"));

  const std::string rule(47, '=');
  // Arrays: String 96k, Small 32k, Medium 48k, Large 48k; blocks 64k, 64k, 128k, 2,048k.
  // First commits: arrays whole; a block size/8 + 8 KiB in pages (16k, 16k, 24k, 264k).
  // Management commits one page of array and one of descriptor slots (8k).
  const std::vector<std::string> expected = {
      "",
      "Tamrix Address Space: \t16396k",
      "TX Add Space In Use: \t2736k",  // 12k + 2,528k + 196k
      "TX Committed Memory:  \t944k",  // 8k + 544k + 2 × 196k
      "TX Commit Mem In Use: \t748k",  // without the free block
      rule,
      "Block Allocation",
      "        Blocks    -  Allocated: 9,  Free: 1",
      "        AdSpace - Allocated: 2724k,  Free: 13660k",
      rule,
      "Allocation within 10 Blocks",
      "        Address Space: 2920k,  Committed: 936k",
      // 10,084 + 5,136 + 16 + 16 + 200,016 bytes; 1,280 free.
      "        Memory  -  Allocated : 210k,  Used: 208k,  Free: 1k",
      "        Objects  -  Allocated: 51,  Used: 41,  Free: 10",
      "   String Allocation within 2 Blocks",
      "        Address Space: 160k,  Committed: 112k",
      "        Memory  -  Allocated : 9k,  Used: 9k,  Free: 0k",
      "        Objects  -  Allocated: 10,  Used: 10,  Free: 0",
      "   Object Allocation within 7 Blocks",
      "        Address Space: 2564k,  Committed: 628k",
      "        Memory  -  Allocated : 200k,  Used: 199k,  Free: 1k",
      "        Objects  -  Allocated: 41,  Used: 31,  Free: 10",
      "   Windows OS Allocation within 0 Blocks",
      "        Address Space: 0k,  Committed: 0k",
      "        Memory  -  Allocated : 0k,  Used: 0k,  Free: 0k",
      "        Objects  -  Allocated: 0,  Used: 0,  Free: 0",
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    std::string want = expected[i];
    const size_t tab = want.find("\\t");
    if (tab != std::string::npos) want.replace(tab, 2, "\t");
    EXPECT_EQ(lines[3 + i], want) << "line " << 3 + i;
  }
  EXPECT_EQ(lines[30], "   Allocator Overhead within 4 Blocks");
  EXPECT_EQ(lines[31], "        Address Space: 236k");  // 12k + 96k + 32k + 48k + 48k
  EXPECT_EQ(lines[32], "        Block Arrays : 4");
  EXPECT_EQ(lines[33], rule);

  const std::vector<std::string> names = {"String (Block Array)",
                                          "String",
                                          "Object Small (128-16) (Block Array)",
                                          "Object Small (128-16)",
                                          "Object Medium (4096-512) (Block Array)",
                                          "Object Medium (4096-512)",
                                          "Object Large (130040-16256) (Block Array)",
                                          "Object Large (130040-16256)",
                                          "Free",
                                          "Object"};
  std::vector<std::string> headings;
  for (const std::string& line : lines) {
    if (line.rfind("Block ", 0) == 0 && line.find(" : ") != std::string::npos) headings.push_back(line);
  }
  ASSERT_EQ(headings.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(headings[i], "Block " + std::to_string(i) + " : " + names[i]);

  const size_t last = lines.size();
  EXPECT_EQ(lines[last - 10], "Block 8 : Free");
  EXPECT_THAT(lines[last - 9], ::testing::MatchesRegex("        Location: [0-9a-f]{8,} - [0-9a-f]{8,}"));
  EXPECT_EQ(lines[last - 8], "        Address Space: 196k, Committed 196k");
  EXPECT_EQ(lines[last - 5], "Block 9 : Object");
  EXPECT_EQ(lines[last - 2], "        Memory - Allocated: 195k,  Free 0k");
  EXPECT_EQ(lines[last - 1], "        Objects - Allocated: 1,  Free: 0");

  objects.release(second);
  for (int i = 1; i < 40; ++i) {
    if (i % 4 != 0) objects.release(small[static_cast<size_t>(i)]);
  }
}

}  // namespace
}  // namespace tamrix
