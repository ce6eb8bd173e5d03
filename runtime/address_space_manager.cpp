/*
 * Hands out the heap's blocks from one address range that is reserved once. The range begins with
 * the block pointer array and the descriptor slots; the rest is the growth range, from which
 * blocks are cut upwards. The array lists used and free blocks in address order, and the free ones
 * are also linked in a ring. acquireBlock reuses a free block or grows; releaseBlock merges free
 * neighbours and gives a free top block back to the growth range. In each block the committed
 * pages are one run from its base. Only decommitFreePages takes the heap lock here, so callers of
 * the other methods must keep them from running at the same time.
 */
#include "runtime/address_space_manager.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "platform/sys/virtual_memory.h"
#include "runtime/heap_lock.h"

namespace tamrix {
namespace {

constexpr int64_t kMiB = 1024 * 1024;
// Free blocks up to 8 times the request (but at least this) are taken as they are.
constexpr int64_t kMinAcceptableFree = 2 * kMiB;
// From this size on, any free block that is large enough is acceptable.
constexpr int64_t kAnyFreeSize = 10 * kMiB;
// Larger free blocks seen before the walk gives up.
constexpr int32_t kLargerCandidates = 16;
// A free block more than this much larger than the request is split.
constexpr int64_t kSplitExcess = 8192;
// A refused reservation is retried this much shorter while above the minimum.
constexpr int64_t kShrinkStep = 32768;
// One below 1 MiB, so a growth of exactly 1 MiB is still shortened once, to 1015808 bytes, and the
// retries end there.
constexpr int64_t kMinShrinkingGrowth = 1048575;

int64_t roundUpPage(int64_t n) { return (n + kHeapPageSize - 1) / kHeapPageSize * kHeapPageSize; }
int64_t roundDownPage(int64_t n) { return n / kHeapPageSize * kHeapPageSize; }

char* largePageAbove(char* p) {
  return reinterpret_cast<char*>(platform::largePageAbove(reinterpret_cast<uintptr_t>(p)));
}

char* largePageBelow(char* p) {
  return reinterpret_cast<char*>(platform::largePageBelow(reinterpret_cast<uintptr_t>(p)));
}

}  // namespace

WinBlocks& outsideBlocksOwner() {
  static WinBlocks* owner = new WinBlocks;  // lives to process exit, like the heap
  return *owner;
}

// Commits half the block beyond what was asked, so that a block filling up step by step needs few
// calls: asking for 600 KiB of a 1 MiB block commits all of it. The extra page makes up for
// rounding down, so the target is not below `bytes`. On failure `committed` is unchanged.
bool MemBlock::ensureCommitted(int64_t bytes) {
  if (committed >= bytes) return true;
  if (bytes > size) return false;
  const int64_t target = std::min(size, roundDownPage(size / 2 + bytes + kHeapPageSize));
  if (!platform::commitMemory(base + committed, target - committed)) return false;
  committed = target;
  return true;
}

// Setting 6 asks for (6 + 4) * 50 = 500 MiB. With 600 MiB free that would leave less than the 200
// MiB margin, so the result is 400 MiB. The 100 MiB minimum holds even when less than that is
// free.
int64_t reservationTarget(int64_t freeBytes, int32_t reserveSetting) {
  constexpr int64_t kStep = 50 * kMiB;
  constexpr int64_t kSystemMargin = 200 * kMiB;
  constexpr int64_t kMinimum = 100 * kMiB;
  int64_t target = (static_cast<int64_t>(reserveSetting) + 4) * kStep;
  if (freeBytes - target < kSystemMargin) target = std::max(freeBytes - kSystemMargin, kMinimum);
  return target;
}

// Tries the wanted growth, then the fallback if it is shorter, then ever shorter ranges. If no try
// succeeds, or the array cannot be committed, base_ stays null and the capacity is 0; acquireBlock
// then refuses every request.
AddressSpaceManager::AddressSpaceManager(int64_t growthBytes, int32_t capacity, int64_t fallbackGrowth,
                                         Growth growth)
    : capacity_(capacity), largePageGrowth_(growth == kGrowInLargePages) {
  assert(capacity > 0 && growthBytes >= 0 && "bad heap reservation");
  const int64_t arrayBytes = static_cast<int64_t>(capacity) * static_cast<int64_t>(sizeof(MemBlock*));
  const int64_t poolBytes = static_cast<int64_t>(capacity) * kDescriptorSlotBytes;
  managementBytes_ = roundUpPage(arrayBytes + poolBytes);
  growthLength_ = roundUpPage(growthBytes);
  base_ = static_cast<char*>(platform::reserveAddressSpace(managementBytes_ + growthLength_));
  if (base_ == nullptr && fallbackGrowth > 0 && roundUpPage(fallbackGrowth) < growthLength_) {
    growthLength_ = roundUpPage(fallbackGrowth);
    base_ = static_cast<char*>(platform::reserveAddressSpace(managementBytes_ + growthLength_));
  }
  while (base_ == nullptr && growthLength_ > kMinShrinkingGrowth) {
    growthLength_ = std::max<int64_t>(0, growthLength_ - kShrinkStep);
    base_ = static_cast<char*>(platform::reserveAddressSpace(managementBytes_ + growthLength_));
  }
  reservedBytes_ = managementBytes_ + growthLength_;
  if (base_ == nullptr) {
    reservedBytes_ = managementBytes_ = growthLength_ = 0;
    capacity_ = 0;
    return;
  }
  // The block array is committed whole; descriptor slots a page at a time.
  arrayCommitted_ = roundUpPage(arrayBytes);
  if (!platform::commitMemory(base_, arrayCommitted_)) {
    platform::releaseAddressSpace(base_, reservedBytes_);
    base_ = nullptr;
    reservedBytes_ = managementBytes_ = growthLength_ = arrayCommitted_ = 0;
    capacity_ = 0;
    return;
  }
  blocks_ = reinterpret_cast<MemBlock**>(base_);
  slots_ = base_ + arrayBytes;
  growthStart_ = base_ + managementBytes_;
}

// The range goes back in one call; no destructor runs for descriptors still in their slots.
AddressSpaceManager::~AddressSpaceManager() {
  if (base_ != nullptr) platform::releaseAddressSpace(base_, reservedBytes_);
}

int64_t AddressSpaceManager::growthRemaining() const {
  if (base_ == nullptr) return 0;
  return growthEnd() - growthTop();
}

// Returned slots are used before new ones. A returned slot holds the pointer to the next one in
// its first bytes, so it must be at least a pointer long. Null means that the capacity is used up
// or a commit was refused.
void* AddressSpaceManager::takeDescriptorSlot() {
  if (freeSlots_ != nullptr) {
    void* slot = freeSlots_;
    std::memcpy(&freeSlots_, slot, sizeof freeSlots_);
    --freeSlotCount_;
    return slot;
  }
  if (slots_ == nullptr || slotsHandedOut_ >= capacity_) return nullptr;
  const int64_t end = static_cast<int64_t>(slotsHandedOut_ + 1) * kDescriptorSlotBytes;
  if (end > slotsCommitted_) {
    const int64_t page = roundUpPage(end) - slotsCommitted_;
    if (!platform::commitMemory(slots_ + slotsCommitted_, page)) return nullptr;
    slotsCommitted_ += page;
  }
  return slots_ + static_cast<int64_t>(slotsHandedOut_++) * kDescriptorSlotBytes;
}

void AddressSpaceManager::destroyDescriptor(MemBlock* block) {
  if (block == nullptr) return;
  // The cast yields the start of the complete object, which is the slot, even if MemBlock is not
  // at its front. It needs a live object, so it comes before the destructor call.
  void* slot = dynamic_cast<void*>(block);
  block->~MemBlock();
  std::memcpy(slot, &freeSlots_, sizeof freeSlots_);
  freeSlots_ = slot;
  ++freeSlotCount_;
}

// Searches by base address, so a block must be looked up before its base is changed. Another
// descriptor with the same base counts as not found.
int32_t AddressSpaceManager::indexOf(const MemBlock* block) const {
  int32_t lo = 0;
  int32_t hi = blockCount_ - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (blocks_[mid]->base < block->base)
      lo = mid + 1;
    else if (blocks_[mid]->base > block->base)
      hi = mid - 1;
    else
      return blocks_[mid] == block ? mid : -1;
  }
  return -1;
}

// A block covers its base up to but not including its end. Free blocks are found too; an address
// in no block gives null.
MemBlock* AddressSpaceManager::blockContaining(const void* p) const {
  const char* c = static_cast<const char*>(p);
  int32_t lo = 0;
  int32_t hi = blockCount_ - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    MemBlock* b = blocks_[mid];
    if (c < b->base)
      hi = mid - 1;
    else if (c >= b->end())
      lo = mid + 1;
    else
      return b;
  }
  return nullptr;
}

// The caller chooses the index and must keep the bases ascending, since both searches rely on
// that.
void AddressSpaceManager::insertAt(int32_t index, MemBlock* block) {
  assert(blockCount_ < capacity_ && "block array full");
  std::memmove(blocks_ + index + 1, blocks_ + index,
               static_cast<size_t>(blockCount_ - index) * sizeof(MemBlock*));
  blocks_[index] = block;
  ++blockCount_;
}

void AddressSpaceManager::removeAt(int32_t index) {
  std::memmove(blocks_ + index, blocks_ + index + 1,
               static_cast<size_t>(blockCount_ - index - 1) * sizeof(MemBlock*));
  --blockCount_;
}

// The ring is circular, and a lone block links to itself. The newest free block becomes the head,
// so acquireBlock looks at it first.
void AddressSpaceManager::pushFree(MemBlock* block) {
  if (freeHead_ == nullptr) {
    block->prevFree = block->nextFree = block;
  } else {
    block->nextFree = freeHead_;
    block->prevFree = freeHead_->prevFree;
    freeHead_->prevFree->nextFree = block;
    freeHead_->prevFree = block;
  }
  freeHead_ = block;
  ++freeCount_;
}

void AddressSpaceManager::unlinkFree(MemBlock* block) {
  if (block->nextFree == block) {
    freeHead_ = nullptr;
  } else {
    block->prevFree->nextFree = block->nextFree;
    block->nextFree->prevFree = block->prevFree;
    if (freeHead_ == block) freeHead_ = block->nextFree;
  }
  block->prevFree = block->nextFree = nullptr;
  --freeCount_;
}

// Prepares an eighth of the block plus 8 KiB, about 136 KiB for a block of 1 MiB. A block that
// already has a page committed is left as it is.
void AddressSpaceManager::commitFirstPages(MemBlock* block) {
  if (block->committed >= kHeapPageSize) return;
  const int64_t want = std::min(block->size, roundDownPage(block->size / 8 + 8192));
  // A refusal here is not fatal: the owner commits what it needs and gives
  // the block back when that fails.
  if (want > block->committed &&
      platform::commitMemory(block->base + block->committed, want - block->committed)) {
    block->committed = want;
  }
}

// On false the descriptor is untouched and still the caller's; on success it is in the block
// array.
bool AddressSpaceManager::acquireBlock(int64_t size, MemBlock* descriptor) {
  if (base_ == nullptr || descriptor == nullptr || size <= 0) return false;
  size = roundUpPage(size);
  // A rounded size of 64 KiB accepts free blocks up to 2 MiB, since 8 times the size is only 512
  // KiB; 1 MiB accepts up to 8 MiB.
  const int64_t acceptable =
      size >= kAnyFreeSize ? std::numeric_limits<int64_t>::max() : std::max(8 * size, kMinAcceptableFree);

  MemBlock* chosen = nullptr;
  MemBlock* smallestLarger = nullptr;
  int32_t largerSeen = 0;
  MemBlock* f = freeHead_;
  for (int32_t i = 0; i < freeCount_; ++i, f = f->nextFree) {
    if (f->size < size) continue;
    if (f->size <= acceptable) {
      chosen = f;
      break;
    }
    if (smallestLarger == nullptr || f->size < smallestLarger->size) smallestLarger = f;
    if (++largerSeen >= kLargerCandidates) break;
  }
  if (chosen == nullptr && smallestLarger != nullptr) {
    // Growing is better than cutting up a large free block, while the growth
    // range is the smaller of the two.
    const int64_t remaining = growthRemaining();
    // Say 1 MiB is wanted and the smallest larger block has 40 MiB: with 30 MiB left the growth
    // range is used, with 100 MiB left the free block is cut.
    const bool grow = remaining >= size && remaining < smallestLarger->size;
    if (!grow) chosen = smallestLarger;
  }
  return chosen != nullptr ? takeFreeBlock(chosen, size, descriptor) : growInto(size, descriptor);
}

// The index is looked up first, while the free block still has its old base. bytesInBlocks_ does
// not change, because free blocks are counted in it already.
bool AddressSpaceManager::takeFreeBlock(MemBlock* free, int64_t size, MemBlock* descriptor) {
  const int32_t index = indexOf(free);
  assert(index >= 0 && "free block missing from the array");
  descriptor->owner = nullptr;
  descriptor->used = 0;
  descriptor->freeBytes = 0;
  descriptor->chunkCount = 0;
  descriptor->freeChunkCount = 0;
  if (free->size - size > kSplitExcess) {
    // The front becomes the new block; the committed pages go with it first.
    descriptor->base = free->base;
    descriptor->size = size;
    // Cutting 64 KiB from a free block of 100 KiB with 40 KiB committed gives the new block all 40
    // KiB and leaves the remaining 36 KiB with none.
    descriptor->committed = std::min(free->committed, size);
    free->base += size;
    free->size -= size;
    free->committed = std::max<int64_t>(0, free->committed - size);
    bytesInFreeBlocks_ -= size;
    // The new block has the old base, so it takes the old index and the remainder moves up by one.
    // The remainder keeps its descriptor and its place in the ring.
    insertAt(index, descriptor);
  } else {
    // The excess is too small to split off, so the block may be up to 8192 bytes larger than
    // requested.
    descriptor->base = free->base;
    descriptor->size = free->size;
    descriptor->committed = free->committed;
    bytesInFreeBlocks_ -= free->size;
    unlinkFree(free);
    blocks_[index] = descriptor;
    destroyDescriptor(free);
  }
  commitFirstPages(descriptor);
  return true;
}

// The checks come before the first write, so a refusal changes nothing. The new block lies above
// all others and goes to the end of the array.
bool AddressSpaceManager::growInto(int64_t size, MemBlock* descriptor) {
  char* start = growthTop();
  if (size > growthEnd() - start || blockCount_ >= capacity_) return false;
  descriptor->base = start;
  descriptor->size = size;
  descriptor->committed = 0;
  descriptor->owner = nullptr;
  descriptor->used = 0;
  descriptor->freeBytes = 0;
  descriptor->chunkCount = 0;
  descriptor->freeChunkCount = 0;
  insertAt(blockCount_, descriptor);
  bytesInBlocks_ += size;
  if (largePageGrowth_) commitGrownInLargePages(descriptor);
  commitFirstPages(descriptor);
  return true;
}

// committedAhead_ is the address up to which the growth range is committed, often past the new
// block. With large pages of 2 MiB, a block from 3 to 5 MiB gets small pages from 3 to 4 and large
// ones from 4 to 6; the next block then finds its first 1 MiB ready. If the commits are refused,
// commitFirstPages still tries ordinary pages.
void AddressSpaceManager::commitGrownInLargePages(MemBlock* block) {
  char* const to = std::min(largePageAbove(block->end()), largePageBelow(growthEnd()));
  if (committedAhead_ > block->base) {
    // The growth range is committed from the block's base on already.
    if (to > committedAhead_ && platform::commitLargePages(committedAhead_, to - committedAhead_))
      committedAhead_ = to;
  } else {
    // The block's pages below its first large page are committed small.
    char* const head = largePageAbove(block->base);
    if (to > head && platform::commitLargePages(head, to - head)) {
      if (head == block->base || platform::commitMemory(block->base, head - block->base)) {
        committedAhead_ = to;
      } else {
        // Without the small pages at its base the block would have no committed run starting
        // there, so the large pages are given back.
        platform::decommitMemory(head, to - head);
      }
    }
  }
  if (committedAhead_ > block->base)
    block->committed = std::max(block->committed, std::min(block->size, committedAhead_ - block->base));
}

// With large pages of 2 MiB, a top block from 5 to 9 MiB and memory committed up to 10, the part
// from 5 to 6 stays and 6 to 10 is returned.
void AddressSpaceManager::returnTopPages(const MemBlock* top) {
  char* const committedEnd = top->base + top->committed;
  if (committedAhead_ <= top->base) {
    if (top->committed > 0) platform::decommitMemory(top->base, top->committed);
    return;
  }
  // What the growth range holds committed up to the large page the block
  // below ends in stays, so that the blocks grown next fault nothing there.
  char* keepEnd = std::min(committedAhead_, largePageAbove(top->base));
  // absorb may have decommitted pages below committedAhead_. That hole must be filled before the
  // part is kept; if it can't be, everything from the block's base up is returned.
  if (keepEnd > committedEnd && !platform::commitMemory(committedEnd, keepEnd - committedEnd))
    keepEnd = top->base;
  char* const closeEnd = std::max(committedEnd, committedAhead_);
  if (closeEnd > keepEnd) platform::decommitMemory(keepEnd, closeEnd - keepEnd);
  committedAhead_ = keepEnd;
}

// `second` must lie directly behind `first` and be in the free ring; its descriptor is gone
// afterwards. If `first` has 16 of its 64 KiB committed and `second` all of its 32, the result is
// 96 KiB with 16 committed.
void AddressSpaceManager::absorb(MemBlock* first, MemBlock* second) {
  // Committed pages must stay one run from the base upwards.
  if (first->committed == first->size) {
    first->committed += second->committed;
  } else if (second->committed > 0) {
    platform::decommitMemory(second->base, second->committed);
  }
  first->size += second->size;
  unlinkFree(second);
  removeAt(indexOf(second));
  destroyDescriptor(second);
}

void AddressSpaceManager::releaseBlock(MemBlock* block) {
  if (block == nullptr) return;
  int32_t index = indexOf(block);
  assert(index >= 0 && "releasing a block the manager does not hold");
  if (index < 0 || block->isFree()) return;
  // A large object's pages may have been large ones; the range may next
  // hold small blocks, which must not each take a large page.
  if (block->size >= platform::kScratchMappingMinimum) platform::adviseLargePages(block->base, block->size, false);
  block->owner = nullptr;
  block->used = 0;
  block->freeBytes = 0;
  block->chunkCount = 0;
  block->freeChunkCount = 0;
  // The block joins the ring before any merge, because absorb unlinks the block it swallows. The
  // free byte count already covers both parts, so merging leaves it alone.
  pushFree(block);
  bytesInFreeBlocks_ += block->size;

  if (index > 0) {
    MemBlock* before = blocks_[index - 1];
    if (before->isFree() && before->end() == block->base) {
      absorb(before, block);
      // The descriptor passed in no longer exists here; go on with the merged block. Callers must
      // not use their pointer after the release either.
      block = before;
      --index;
    }
  }
  if (index + 1 < blockCount_) {
    MemBlock* behind = blocks_[index + 1];
    if (behind->isFree() && block->end() == behind->base) absorb(block, behind);
  }
  // A free block at the top becomes growth range again, so after a release the last block in the
  // array is a used one.
  while (blockCount_ > 0 && blocks_[blockCount_ - 1]->isFree()) {
    MemBlock* top = blocks_[blockCount_ - 1];
    returnTopPages(top);
    bytesInBlocks_ -= top->size;
    bytesInFreeBlocks_ -= top->size;
    unlinkFree(top);
    removeAt(blockCount_ - 1);
    destroyDescriptor(top);
  }
}

void AddressSpaceManager::decommitFreePages() {
  HeapLockGuard guard;
  for (int32_t i = 0; i < blockCount_; ++i) {
    MemBlock* b = blocks_[i];
    if (b->isBlockArray() || b->committed == 0) continue;
    // The block its owner is currently working in keeps all its pages.
    if (b->owner != nullptr && b->owner->isCurrentBlock(*b)) continue;
    // A chunk allocator's end word sits just behind `used`; it stays committed.
    const int64_t keep = b->isFree() ? 0 : std::min(b->size, roundUpPage(static_cast<int64_t>(b->used) + 4));
    if (b->committed > keep) {
      platform::decommitMemory(b->base + keep, b->committed - keep);
      b->committed = keep;
    }
  }
  char* const top = growthTop();
  if (committedAhead_ > top) platform::decommitMemory(top, committedAhead_ - top);
  // Blocks may now have gaps below the old mark. With null, returnTopPages goes by each block's
  // own committed run, and the next growth commits afresh.
  committedAhead_ = nullptr;
}

}  // namespace tamrix
