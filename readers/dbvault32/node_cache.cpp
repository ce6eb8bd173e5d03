/*
 * Keeps directory nodes in a fixed set of entries, found through hash chains and ordered by a
 * recency list; both are linked by entry index, with -1 as the end. Requests for a node go through
 * take, which returns a cached entry or claims one, evicting the least recently used when all are
 * keyed. Nodes are copied in and out, and write stores to the file at once, so evicting a written
 * node loses nothing. A keyed entry is in one hash chain and in the recency list, and unkey
 * removes it from both.
 */
#include "readers/dbvault32/node_cache.h"

#include <new>

#include "readers/dbvault32/bank_files.h"
#include "readers/dbvault32/bank_status.h"

namespace tamrix::bank {
namespace {

constexpr int32_t kNodeBlockMask = 0xFFFFFF;

// Different nodes can share a bucket: slot 2 block 5 and slot 1 block 21 both give 37 before the
// remainder, so find compares slot and block. Neither may be negative, or the index would be too.
int32_t bucketOf(int32_t slot, int32_t block) {
  return static_cast<int32_t>((int64_t{slot} * 16 + block) % kNodeCacheBuckets);
}

}  // namespace

NodeCache::NodeCache(BankFiles& files) : files_(files) { buckets_.fill(-1); }

NodeCache::~NodeCache() = default;

int32_t NodeCache::find(int32_t slot, int32_t block) const {
  for (int32_t i = buckets_[static_cast<size_t>(bucketOf(slot, block))]; i >= 0;
       i = entries_[static_cast<size_t>(i)].hashNext) {
    const Entry& e = entries_[static_cast<size_t>(i)];
    if (e.slot == slot && e.block == block) return i;
  }
  return -1;
}

bool NodeCache::holds(int32_t slot, int32_t block) const { return find(slot, block & kNodeBlockMask) >= 0; }

// Harmless for an entry outside the list: its links are -1 and neither end names it, so nothing
// changes. makeMostRecent relies on this for newly claimed entries.
void NodeCache::unlinkRecency(int32_t index) {
  Entry& e = entries_[static_cast<size_t>(index)];
  if (e.older >= 0)
    entries_[static_cast<size_t>(e.older)].newer = e.newer;
  else if (leastRecent_ == index)
    leastRecent_ = e.newer;
  if (e.newer >= 0)
    entries_[static_cast<size_t>(e.newer)].older = e.older;
  else if (mostRecent_ == index)
    mostRecent_ = e.older;
  e.older = e.newer = -1;
}

void NodeCache::makeMostRecent(int32_t index) {
  unlinkRecency(index);
  Entry& e = entries_[static_cast<size_t>(index)];
  e.older = mostRecent_;
  if (mostRecent_ >= 0) entries_[static_cast<size_t>(mostRecent_)].newer = index;
  mostRecent_ = index;
  // The list was empty, or this was its only entry and unlinking emptied it, so the entry is both
  // ends.
  if (leastRecent_ < 0) leastRecent_ = index;
}

void NodeCache::unkey(int32_t index) {
  Entry& e = entries_[static_cast<size_t>(index)];
  if (!e.keyed) return;
  // The bucket follows from slot and block, so this must come before they are cleared. Walking by
  // pointer to link lets the head and later entries be removed alike.
  int32_t* link = &buckets_[static_cast<size_t>(bucketOf(e.slot, e.block))];
  while (*link >= 0 && *link != index) link = &entries_[static_cast<size_t>(*link)].hashNext;
  if (*link == index) *link = e.hashNext;
  e.hashNext = -1;
  unlinkRecency(index);
  e.keyed = false;
  e.slot = -1;
  e.block = 0;
}

// On success index names a keyed, most recent entry. With read false a new entry's buffer holds
// leftover contents, which the caller must overwrite.
int32_t NodeCache::take(int32_t slot, int32_t block, bool read, int32_t& index) {
  index = find(slot, block);
  if (index >= 0) {
    makeMostRecent(index);
    return kStatusOk;
  }
  for (int32_t i = 0; i < kNodeCacheEntries && index < 0; ++i) {
    if (!entries_[static_cast<size_t>(i)].keyed) index = i;
  }
  if (index < 0) {
    index = leastRecent_;
    unkey(index);
  }
  Entry& e = entries_[static_cast<size_t>(index)];
  // Buffers are allocated on first use and kept after unkey. Allocating before the entry is keyed
  // means a failure leaves no key without a buffer.
  if (e.buffer == nullptr) {
    try {
      e.buffer = std::make_unique<DirectoryNode>();
    } catch (const std::bad_alloc&) {
      return kStatusStateNoMemory;
    }
  }
  e.slot = slot;
  e.block = block;
  e.keyed = true;
  int32_t& head = buckets_[static_cast<size_t>(bucketOf(slot, block))];
  e.hashNext = head;
  head = index;
  makeMostRecent(index);
  if (!read) return kStatusOk;

  int32_t status = files_.readBlock(slot, block, e.buffer->bytes.data(), kStatusShortNode);
  if (status == kStatusOk) {
    const int32_t count = e.buffer->keyCount();
    // A node must begin with a zero word and have a key count from 0 to kMaxKeys. Otherwise the
    // entry is unkeyed below, so a later request reads the file again.
    if (loadInt32(e.buffer->bytes.data()) != 0)
      status = kStatusNotANode;
    else if (count < 0 || count > kMaxKeys)
      status = kStatusTooManyKeys;
  }
  if (status != kStatusOk) unkey(index);
  return status;
}

int32_t NodeCache::read(int32_t slot, int32_t block, DirectoryNode& node) {
  const StorageSlot* s = files_.slot(slot);
  block &= kNodeBlockMask;
  // The header is block 1; a node elsewhere lies inside the file.
  if (s == nullptr || block < 2 || block > s->blockCount) return kStatusNotANode;
  int32_t index = -1;
  const int32_t status = take(slot, block, true, index);
  // The caller gets a copy, which stays valid when the entry is evicted.
  if (status == kStatusOk) node = *entries_[static_cast<size_t>(index)].buffer;
  return status;
}

// The empty node exists only in the cache until write stores it. On failure block is 0.
int32_t NodeCache::create(int32_t slot, int32_t& block) {
  block = files_.allocateBlock(slot);
  if (block < 2 || block > kNodeBlockMask) {
    // A node there could not be addressed through 24 bits.
    files_.freeBlock(slot, block);
    block = 0;
    return kStatusWriteFailed;
  }
  int32_t index = -1;
  const int32_t status = take(slot, block, false, index);
  if (status != kStatusOk) {
    files_.freeBlock(slot, block);
    block = 0;
    return status;
  }
  *entries_[static_cast<size_t>(index)].buffer = DirectoryNode();
  return kStatusOk;
}

int32_t NodeCache::write(int32_t slot, int32_t block, const DirectoryNode& node) {
  block &= kNodeBlockMask;
  int32_t index = -1;
  int32_t status = take(slot, block, false, index);
  if (status != kStatusOk) return status;
  DirectoryNode& cached = *entries_[static_cast<size_t>(index)].buffer;
  cached = node;
  // Clears the first two words whatever the caller's node held; take refuses a node whose first
  // word is not zero.
  storeInt32(cached.bytes.data(), 0);
  storeInt32(cached.bytes.data() + 4, 0);
  status = files_.writeBlock(slot, block, cached.bytes.data());
  // The cache never holds what the file does not.
  if (status != kStatusOk) unkey(index);
  return status;
}

void NodeCache::drop(int32_t slot, int32_t block) {
  const int32_t index = find(slot, block & kNodeBlockMask);
  if (index >= 0) unkey(index);
}

void NodeCache::freeNode(int32_t slot, int32_t block) {
  files_.freeBlock(slot, block & kNodeBlockMask);
  // Without this, a block later reused under the same number could be answered with the old node.
  drop(slot, block);
}

// Keys hold the slot number, not the file, so a slot's nodes must go before the number serves
// another bank.
void NodeCache::dropSlot(int32_t slot) {
  for (int32_t i = 0; i < kNodeCacheEntries; ++i) {
    if (entries_[static_cast<size_t>(i)].keyed && entries_[static_cast<size_t>(i)].slot == slot) unkey(i);
  }
}

}  // namespace tamrix::bank
