/*
 * Keeps up to 32 file pages in fixed slots that are ordered in two ways: index_ lists slot numbers
 * by page block for the binary search, and the newer and older links give the loading order for
 * replacement. Page data stays in its slot; only index entries are swapped. After an AddToCache
 * the owner has to ask GetDirtyNode for a pushed-out page before adding another, and at commit it
 * calls FlushDirtyNode until it returns null.
 */
#include "readers/serstore/io_cache.h"

#include <cassert>
#include <cstring>

namespace tamrix::serstore {

CFdbIOCache::CFdbIOCache() { ClearCache(); }

void CFdbIOCache::ClearCache() {
  count_ = 0;
  for (int32_t i = 0; i < kSlots; ++i) {
    index_[i] = -1;
    FdbCacheNode& slot = slots_[i];
    slot.pageBlock = kNoBlock;
    slot.indexPosition = -1;
    slot.newerSlot = -1;
    slot.olderSlot = -1;
    slot.dirty = false;
  }
  newestSlot_ = -1;
  oldestSlot_ = -1;
  evicted_ = false;
}

int32_t CFdbIOCache::findSlot(uint32_t pageBlock) const {
  int32_t low = 0;
  int32_t high = count_ - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const uint32_t found = slots_[index_[middle]].pageBlock;
    if (found == pageBlock) return index_[middle];
    if (found < pageBlock) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

uint8_t* CFdbIOCache::InCache(uint32_t pageBlock) {
  const int32_t slot = findSlot(pageBlock);
  return slot < 0 ? nullptr : slots_[slot].data;
}

bool CFdbIOCache::UpdateCache(uint32_t pageBlock, const uint8_t* data) {
  const int32_t slot = findSlot(pageBlock);
  if (slot < 0) return false;
  // The caller may have edited the page in place through the pointer from InCache; then there is
  // nothing to copy, and memcpy must not get overlapping ranges.
  if (slots_[slot].data != data) std::memcpy(slots_[slot].data, data, kPageSize);
  slots_[slot].dirty = true;
  return true;
}

void CFdbIOCache::swapIndex(int32_t a, int32_t b) {
  const int32_t slotA = index_[a];
  index_[a] = index_[b];
  index_[b] = slotA;
  // Each slot records its place in index_, from which AddToCache starts when it reuses the slot.
  slots_[index_[a]].indexPosition = a;
  slots_[index_[b]].indexPosition = b;
}

void CFdbIOCache::AddToCache(uint32_t pageBlock, const uint8_t* data) {
  assert(findSlot(pageBlock) < 0 && "page added twice");
  evicted_ = false;
  if (count_ < kSlots) {
    // Slots fill in order and are not freed singly, so the count is also the next unused slot.
    const int32_t slot = count_;
    FdbCacheNode& node = slots_[slot];
    node.pageBlock = pageBlock;
    std::memcpy(node.data, data, kPageSize);
    node.dirty = false;
    node.newerSlot = -1;
    node.olderSlot = newestSlot_;
    if (newestSlot_ >= 0) slots_[newestSlot_].newerSlot = slot;
    newestSlot_ = slot;
    if (oldestSlot_ < 0) oldestSlot_ = slot;
    int32_t position = count_;
    index_[position] = slot;
    node.indexPosition = position;
    ++count_;
    while (position > 0 && slots_[index_[position - 1]].pageBlock > pageBlock) {
      swapIndex(position - 1, position);
      --position;
    }
    return;
  }

  const int32_t slot = oldestSlot_;
  FdbCacheNode& node = slots_[slot];
  if (node.dirty) {
    // Copied before the new page overwrites the slot.
    spare_ = node;
    evicted_ = true;
    node.dirty = false;
  }
  const uint32_t oldBlock = node.pageBlock;
  node.pageBlock = pageBlock;
  std::memcpy(node.data, data, kPageSize);

  // Off the oldest end, onto the newest.
  oldestSlot_ = node.newerSlot;
  if (oldestSlot_ >= 0) slots_[oldestSlot_].olderSlot = -1;
  node.newerSlot = -1;
  node.olderSlot = newestSlot_;
  if (newestSlot_ >= 0 && newestSlot_ != slot) slots_[newestSlot_].newerSlot = slot;
  newestSlot_ = slot;
  if (oldestSlot_ < 0) oldestSlot_ = slot;

  // Only this entry can now be out of order, and it moves one way. In a run of pages 0, 16, 32,
  // 48, replacing 16 by 40 swaps once, past 32, and gives 0, 32, 40, 48.
  int32_t position = node.indexPosition;
  if (oldBlock > pageBlock) {
    while (position > 0 && slots_[index_[position - 1]].pageBlock > pageBlock) {
      swapIndex(position - 1, position);
      --position;
    }
  } else {
    while (position + 1 < kSlots && slots_[index_[position + 1]].pageBlock < pageBlock) {
      swapIndex(position, position + 1);
      ++position;
    }
  }
}

const FdbCacheNode* CFdbIOCache::GetDirtyNode() const { return evicted_ ? &spare_ : nullptr; }

const FdbCacheNode* CFdbIOCache::FlushDirtyNode(int32_t& cursor) {
  for (int32_t slot = cursor < 0 ? 0 : cursor; slot < count_; ++slot) {
    if (slots_[slot].dirty) {
      // The mark is cleared before the owner has written the page, and the result points at the
      // live slot, so the page must be written before another is added.
      slots_[slot].dirty = false;
      cursor = slot + 1;
      return &slots_[slot];
    }
  }
  cursor = count_;
  return nullptr;
}

void CFdbIOCache::Display(std::FILE* out) const {
  for (int32_t position = 0; position < count_; ++position) {
    std::fprintf(out, "%u\n", static_cast<unsigned>(slots_[index_[position]].pageBlock));
  }
}

}  // namespace tamrix::serstore
