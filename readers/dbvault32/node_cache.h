#pragma once
// The cache of directory nodes: ten entries, found through 101 hash buckets
// by (slot * 16 + block) mod 101 and replaced least recently used first.
// Nodes are written through at once, so an entry is never dirty and
// evicting one never writes. A node's block number counts through its low
// 24 bits.

#include <array>
#include <cstdint>
#include <memory>

#include "readers/dbvault32/directory_node.h"

namespace tamrix::bank {

class BankFiles;

inline constexpr int32_t kNodeCacheEntries = 10;
inline constexpr int32_t kNodeCacheBuckets = 101;

class NodeCache {
 public:
  explicit NodeCache(BankFiles& files);
  NodeCache(const NodeCache&) = delete;
  NodeCache& operator=(const NodeCache&) = delete;
  ~NodeCache();

  // The node at `block`, from the cache or else read into it: 18 when the
  // block lies outside the file or is no node, 19 for more than 10 keys,
  // 20 for a short read, 25 and 26 for seek and read failures, 1025 when
  // no buffer can be had.
  [[nodiscard]] int32_t read(int32_t slot, int32_t block, DirectoryNode& node);
  // A new block for a node, with a cache entry of its own holding an empty
  // node (nothing is read or written).
  [[nodiscard]] int32_t create(int32_t slot, int32_t& block);
  // Writes the node at once (its first two words set to 0) and keeps it.
  [[nodiscard]] int32_t write(int32_t slot, int32_t block, const DirectoryNode& node);
  // The entry returns to the unused list.
  void drop(int32_t slot, int32_t block);
  // The block returns to the slot's free list and its entry is dropped.
  void freeNode(int32_t slot, int32_t block);
  // Every entry of the slot is dropped (when its bank closes).
  void dropSlot(int32_t slot);
  bool holds(int32_t slot, int32_t block) const;

 private:
  struct Entry {
    int32_t slot = -1;
    int32_t block = 0;
    std::unique_ptr<DirectoryNode> buffer;
    int32_t hashNext = -1;
    int32_t older = -1;  // towards the least recently used
    int32_t newer = -1;
    bool keyed = false;
  };

  int32_t find(int32_t slot, int32_t block) const;
  // The entry for (slot, block), keyed and most recent; reads the block
  // into it on a miss when `read`.
  int32_t take(int32_t slot, int32_t block, bool read, int32_t& index);
  void unlinkRecency(int32_t index);
  void makeMostRecent(int32_t index);
  void unkey(int32_t index);

  BankFiles& files_;
  std::array<Entry, kNodeCacheEntries> entries_;
  std::array<int32_t, kNodeCacheBuckets> buckets_;
  int32_t leastRecent_ = -1;
  int32_t mostRecent_ = -1;
};

}  // namespace tamrix::bank
