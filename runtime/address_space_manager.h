#pragma once
// The bottom of the program's own heap. One manager reserves a large range of
// address space, cuts it into blocks and keeps every block in one array sorted
// by address; the size classes of the block-list allocators and the dedicated
// object blocks take their blocks from it and give them back. Free blocks are
// kept in a circular list; free blocks at the top return to the growth range.

#include <cstdint>
#include <new>
#include <utility>

namespace tamrix {

class TextSink;

inline constexpr int64_t kHeapPageSize = 4096;

// An owner of blocks; its name heads the block in the memory report.
class Allocator {
 public:
  Allocator() = default;
  virtual ~Allocator() = default;
  Allocator(const Allocator&) = delete;
  Allocator& operator=(const Allocator&) = delete;

  virtual const char* name() const = 0;
  // True for the block an allocator is serving from, whose pages idle-time
  // decommitting leaves alone.
  virtual bool isCurrentBlock(const class MemBlock& /*block*/) const { return false; }
};

// The owner of address space inside the heap's range that the program does
// not hold (named after the system that holds it).
class WinBlocks final : public Allocator {
 public:
  const char* name() const override { return "Windows OS"; }
};
WinBlocks& outsideBlocksOwner();

// Descriptor of one block of reserved address space. Descriptors live in the
// manager's descriptor pool and are made and destroyed through the manager.
class MemBlock {
 public:
  MemBlock() = default;
  virtual ~MemBlock() = default;
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;

  // Commits from the base upwards so that at least `bytes` are committed, with
  // headroom of half the block and a page: a commit is a system call, and
  // committed pages take memory only once they are touched. False when the
  // block is too small or the system refused.
  [[nodiscard]] bool ensureCommitted(int64_t bytes);

  bool isFree() const { return owner == nullptr; }
  bool isBlockArray() const { return used == -1; }
  char* end() const { return base + size; }
  bool contains(const void* p) const {
    const char* c = static_cast<const char*>(p);
    return c >= base && c < base + size;
  }

  char* base = nullptr;
  int64_t size = 0;        // bytes of address space
  int64_t committed = 0;   // bytes committed from base upwards
  int32_t used = 0;        // bytes in use from base (top of a chunk allocator); -1 for a block array
  int32_t freeBytes = 0;   // bytes in free chunks
  int32_t chunkCount = 0;  // chunks between the start and `used`
  int32_t freeChunkCount = 0;
  Allocator* owner = nullptr;  // null while the block is free
  MemBlock* prevFree = nullptr;
  MemBlock* nextFree = nullptr;
};

class AddressSpaceManager {
 public:
  static constexpr int32_t kDefaultCapacity = 90112;
  // A descriptor slot holds the largest descriptor (a chunk allocator).
  static constexpr int32_t kDescriptorSlotBytes = 128;

  // How the growth range is committed. With kGrowInLargePages, where the
  // system has large pages free, it is committed a whole large page at a
  // time as blocks grow into it: a block grown into large pages takes them
  // committed up to its end, and the rest of its last large page stays
  // committed ahead of the top block for the blocks that follow
  // (growthCommitted), so that filling them takes a fault a large page
  // rather than one for each small page. A block cut from a free one is
  // committed as always. Blocks returned to the growth range keep only the
  // committed rest of the large page the new top block ends in; idle-time
  // trimming gives that back too.
  enum Growth : bool { kGrowInSmallPages = false, kGrowInLargePages = true };

  // Reserves a management area for `capacity` descriptors followed by a growth
  // range of `growthBytes` (rounded up to pages). When the system refuses, the
  // range shrinks to `fallbackGrowth` and then by 32 KiB at a time while above
  // 1 MiB. When nothing can be reserved every block request fails.
  explicit AddressSpaceManager(int64_t growthBytes, int32_t capacity = kDefaultCapacity,
                               int64_t fallbackGrowth = 0, Growth growth = kGrowInSmallPages);
  ~AddressSpaceManager();
  AddressSpaceManager(const AddressSpaceManager&) = delete;
  AddressSpaceManager& operator=(const AddressSpaceManager&) = delete;

  bool isReserved() const { return base_ != nullptr; }
  // Whether `p` lies in the reserved range, which holds every block. Read
  // without heapLock: the range stays as the constructor made it.
  bool holds(const void* p) const {
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto base = reinterpret_cast<uintptr_t>(base_);
    return at >= base && at - base < static_cast<uint64_t>(reservedBytes_);
  }

  // A descriptor in a pool slot; null when every slot is taken or the slot's
  // page cannot be committed. The caller holds heapLock.
  template <class T, class... Args>
  T* createDescriptor(Args&&... args) {
    static_assert(sizeof(T) <= kDescriptorSlotBytes, "descriptor does not fit its slot");
    void* slot = takeDescriptorSlot();
    return slot == nullptr ? nullptr : new (slot) T(std::forward<Args>(args)...);
  }
  void destroyDescriptor(MemBlock* block);

  // Gives the descriptor a block of at least `size` bytes (rounded up to pages)
  // and enters it into the array; its owner is set by the caller. False when
  // no block can be had; the descriptor then still belongs to the caller. After
  // success the descriptor belongs to the manager's array: it goes back through
  // releaseBlock, never destroyDescriptor. The caller holds heapLock.
  [[nodiscard]] bool acquireBlock(int64_t size, MemBlock* descriptor);
  // The block becomes free and merges with free neighbours; free blocks at the
  // top return to the growth range. The caller holds heapLock.
  void releaseBlock(MemBlock* block);
  // The block whose range holds `p`, or null. The caller holds heapLock.
  MemBlock* blockContaining(const void* p) const;

  // Idle-time trimming: free blocks keep nothing committed, blocks in use keep
  // what they use, and the growth range keeps nothing committed ahead of the
  // top block. Takes heapLock.
  void decommitFreePages();
  // The memory report, one line at a time. Takes heapLock while it gathers.
  void report(bool detailed, TextSink& out) const;

  // The state, for the report and for tests. The caller holds heapLock.
  int32_t blockCount() const { return blockCount_; }
  MemBlock* blockAt(int32_t i) const { return blocks_[i]; }
  int32_t freeBlockCount() const { return freeCount_; }
  int32_t capacity() const { return capacity_; }
  int32_t descriptorsInUse() const { return slotsHandedOut_ - freeSlotCount_; }
  int64_t reservedBytes() const { return reservedBytes_; }
  int64_t managementBytes() const { return managementBytes_; }
  int64_t managementCommitted() const { return arrayCommitted_ + slotsCommitted_; }
  int64_t growthRemaining() const;
  int64_t bytesInBlocks() const { return bytesInBlocks_; }
  int64_t bytesInFreeBlocks() const { return bytesInFreeBlocks_; }
  // Bytes of the growth range committed ahead of the top block.
  int64_t growthCommitted() const {
    return committedAhead_ > growthTop() ? committedAhead_ - growthTop() : 0;
  }

 private:
  void* takeDescriptorSlot();
  bool takeFreeBlock(MemBlock* free, int64_t size, MemBlock* descriptor);
  bool growInto(int64_t size, MemBlock* descriptor);
  void commitFirstPages(MemBlock* block);
  int32_t indexOf(const MemBlock* block) const;
  void insertAt(int32_t index, MemBlock* block);
  void removeAt(int32_t index);
  void pushFree(MemBlock* block);
  void unlinkFree(MemBlock* block);
  // `second` (free, right behind `first`) joins `first`.
  void absorb(MemBlock* first, MemBlock* second);
  char* growthEnd() const { return growthStart_ + growthLength_; }
  // Where the next block grown from the growth range starts.
  char* growthTop() const { return blockCount_ > 0 ? blocks_[blockCount_ - 1]->end() : growthStart_; }
  // Commits the large pages a block grown at the top reaches into and counts
  // what the growth range holds committed from its base on as its own.
  void commitGrownInLargePages(MemBlock* block);
  // Gives back the pages of a free top block that returns to the growth
  // range, but for what stays committed ahead of the block below it.
  void returnTopPages(const MemBlock* top);

  char* base_ = nullptr;
  int64_t reservedBytes_ = 0;
  int64_t managementBytes_ = 0;
  int32_t capacity_ = 0;

  MemBlock** blocks_ = nullptr;  // capacity_ entries, sorted by base
  int32_t blockCount_ = 0;
  int64_t arrayCommitted_ = 0;
  MemBlock* freeHead_ = nullptr;
  int32_t freeCount_ = 0;

  char* growthStart_ = nullptr;
  int64_t growthLength_ = 0;
  int64_t bytesInBlocks_ = 0;
  int64_t bytesInFreeBlocks_ = 0;
  bool largePageGrowth_ = false;
  // The growth range is committed from the top block's end up to here, when
  // this lies above it.
  char* committedAhead_ = nullptr;

  char* slots_ = nullptr;  // the descriptor pool
  void* freeSlots_ = nullptr;
  int32_t freeSlotCount_ = 0;
  int32_t slotsHandedOut_ = 0;
  int64_t slotsCommitted_ = 0;
};

// The bytes the process heap reserves at start-up: (reserveSetting + 4) × 50 MiB,
// lowered so that 200 MiB of `freeBytes` stay with the system, but never below 100 MiB.
int64_t reservationTarget(int64_t freeBytes, int32_t reserveSetting);

}  // namespace tamrix
