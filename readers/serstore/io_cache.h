#pragma once
// The write-back cache of 32 pages under every read and write of a
// series-store file. It only holds pages and never touches the file: it tells
// its owner which dirty page an addition has just pushed out, and at commit
// hands out its dirty pages one by one; the owner writes them.
//
// Pages are found by binary search over an index kept sorted by page block.
// The page replaced is the one added longest ago: looking a page up or
// updating it does not change the order.

#include <cstdint>
#include <cstdio>

#include "readers/serstore/file_format.h"

namespace tamrix::serstore {

// One slot of the cache.
class FdbCacheNode {
 public:
  FdbCacheNode() = default;
  FdbCacheNode(const FdbCacheNode&) = default;
  FdbCacheNode& operator=(const FdbCacheNode&) = default;
  virtual ~FdbCacheNode() = default;

  // Written by every addition before it is read: left uninitialised, so that
  // a database object (32 slots and a spare) costs no 264 KB of clearing.
  uint8_t data[kPageSize];
  // The physical number of the page's first block; kNoBlock when empty.
  uint32_t pageBlock = kNoBlock;
  int32_t indexPosition = -1;
  // Neighbours in loading order, -1 at either end.
  int32_t newerSlot = -1;
  int32_t olderSlot = -1;
  bool dirty = false;
};

class CFdbIOCache {
 public:
  static constexpr int32_t kSlots = 32;

  CFdbIOCache();
  CFdbIOCache(const CFdbIOCache&) = default;
  CFdbIOCache& operator=(const CFdbIOCache&) = default;
  virtual ~CFdbIOCache() = default;

  // Empties the cache; dirty pages are dropped, not returned.
  void ClearCache();
  // The cached data of the page, or null.
  uint8_t* InCache(uint32_t pageBlock);
  // Replaces the cached page's data and marks it dirty; false when the page
  // is not cached.
  [[nodiscard]] bool UpdateCache(uint32_t pageBlock, const uint8_t* data);
  // Adds a page that is not cached, clean. When the cache is full the page
  // added longest ago makes room; if it was dirty, GetDirtyNode hands it out
  // until the next addition.
  void AddToCache(uint32_t pageBlock, const uint8_t* data);
  // A copy of the dirty page the last addition pushed out, or null.
  const FdbCacheNode* GetDirtyNode() const;
  // The next dirty slot at or after slot number `cursor`, its dirty mark
  // cleared and the cursor moved past it; null when there is none.
  const FdbCacheNode* FlushDirtyNode(int32_t& cursor);
  // The page block of each used slot in index order, one per line.
  void Display(std::FILE* out = stdout) const;

  int32_t count() const { return count_; }

 private:
  int32_t findSlot(uint32_t pageBlock) const;
  void swapIndex(int32_t a, int32_t b);

  int32_t count_ = 0;
  int32_t index_[kSlots];
  FdbCacheNode slots_[kSlots];
  int32_t newestSlot_ = -1;
  int32_t oldestSlot_ = -1;
  bool evicted_ = false;
  FdbCacheNode spare_;
};

}  // namespace tamrix::serstore
