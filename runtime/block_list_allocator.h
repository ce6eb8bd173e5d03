#pragma once
// Variable-sized chunks served from blocks of the address space manager.
//
// A chunk of n bytes (a multiple of the granularity) starts and ends with its
// size word: positive in use, negative free. A free chunk keeps, right behind
// its size word, the block offsets of the next and previous free chunk of its
// circular list. The caller's data starts `userOffset` bytes into the chunk.
// The word before the first chunk and the word at the top are 0.

#include <cstdint>

#include "runtime/address_space_manager.h"

namespace tamrix {

// One block serving chunks first fit, from a roving start, with boundary tags.
class SingleBlockListAllocator final : public MemBlock, public Allocator {
 public:
  // Smallest chunk: a free chunk must hold its two size words and two links.
  static constexpr int32_t kMinChunk = 16;

  SingleBlockListAllocator(int32_t userOffset, int16_t minSplitRemainder);

  const char* name() const override { return ""; }

  // Lays out an empty block after it was acquired: commits the first page and
  // writes the end words. False when the page cannot be committed.
  [[nodiscard]] bool start();

  // A chunk of `chunkSize` bytes (already rounded) searching at most
  // `searchLimit` free chunks before cutting from the top; returns the caller's
  // data pointer, null when the block cannot serve it.
  void* allocate(int32_t chunkSize, int32_t searchLimit) {
    if (void* p = allocateWithoutSearch(chunkSize)) return p;
    return searchAndAllocate(chunkSize, searchLimit);
  }
  // What allocate gives when the block has no free chunk to search and its
  // committed pages hold the chunk, cut from the top in line; null in every
  // other case, for searchAndAllocate.
  void* allocateWithoutSearch(int32_t chunkSize) {
    const int64_t need = static_cast<int64_t>(used) + chunkSize + 4;
    return freeChunkCount == 0 && need <= committed && need <= size ? cutFromTop(chunkSize) : nullptr;
  }
  // allocate for the cases allocateWithoutSearch leaves.
  void* searchAndAllocate(int32_t chunkSize, int32_t searchLimit);
  // Frees the chunk of a data pointer; a chunk already free is left alone.
  void free(void* p);

  bool holdsData(const void* p) const {
    const char* c = static_cast<const char*>(p);
    return c >= base + 2 * userOffset_ && c < base + used;
  }
  // The size word of the chunk of a data pointer.
  int32_t chunkSizeOf(const void* p) const;

  int32_t userOffset() const { return userOffset_; }
  int32_t overhead() const { return overhead_; }
  int32_t rover() const { return rover_; }

 private:
  int32_t& word(int32_t offset) const { return *reinterpret_cast<int32_t*>(base + offset); }
  int32_t& nextOf(int32_t chunk) const { return word(chunk + 4); }
  int32_t& prevOf(int32_t chunk) const { return word(chunk + 8); }
  void setTags(int32_t chunk, int32_t sizeWord) {
    word(chunk) = sizeWord;
    word(chunk + (sizeWord < 0 ? -sizeWord : sizeWord) - 4) = sizeWord;
  }
  // The chunk cut from the top, whose bytes and end word are committed.
  void* cutFromTop(int32_t chunkSize) {
    const int32_t chunk = used;
    word(chunk) = chunkSize;
    word(chunk + chunkSize - 4) = chunkSize;
    word(chunk + chunkSize) = 0;
    used += chunkSize;
    ++chunkCount;
    return base + chunk + userOffset_;
  }
  void linkBefore(int32_t chunk, int32_t position);
  void unlink(int32_t chunk);

  int32_t userOffset_;
  int32_t overhead_;
  int16_t minSplitRemainder_;
  int32_t rover_ = -1;  // offset of a free chunk where searches start; -1 without free chunks
};

// One size class: blocks of one default size, sorted by address, with a
// current block where allocation starts and a rotor for searches across blocks.
class MultiBlockListAllocator final : public Allocator {
 public:
  // Requests above this are refused: the chunk offsets of a block are 32-bit.
  static constexpr int32_t kMaxRequest = 1 << 30;

  // Takes the block array and one block of the default size from the manager.
  MultiBlockListAllocator(AddressSpaceManager& manager, const char* name, int32_t blockSize,
                          int32_t granularity, int32_t maxBlocks, int16_t minSplitRemainder);
  // Gives every block and the block array back.
  ~MultiBlockListAllocator() override;

  const char* name() const override { return name_; }
  bool isCurrentBlock(const MemBlock& block) const override;

  // The caller holds heapLock. Null when no chunk can be had; no error is
  // raised, since raising one takes a string. The current block is asked in
  // line; the search beyond it is out of line.
  void* allocate(int32_t len) {
    if (len < 0 || len > kMaxRequest || blocks_ == nullptr) return nullptr;
    const int32_t chunkSize = chunkSizeFor(len);
    if (blockCount_ > 0) {
      if (currentBlock_ >= blockCount_) currentBlock_ = 0;
      SingleBlockListAllocator* current = blocks_[currentBlock_];
      if (void* p = current->allocateWithoutSearch(chunkSize)) return p;
      if (void* p = current->searchAndAllocate(chunkSize, current->freeChunkCount / 3 + 12)) return p;
    }
    return allocateBeyondCurrent(chunkSize);
  }
  // Takes heapLock; raises error 4 "Out of memory" and returns null on failure.
  [[nodiscard]] void* allocateLocked(int32_t len);
  // Takes heapLock. A pointer this class did not hand out is ignored.
  void free(void* p);
  // The same for a caller that holds heapLock.
  void freeHeld(void* p);

  // The chunk size that serves `len` bytes (0 to kMaxRequest): len + overhead
  // rounded up to the granularity, a power of two.
  int32_t chunkSizeFor(int32_t len) const {
    const int32_t rounded = (len + overhead_ + granularity_ - 1) & -granularity_;
    return rounded < SingleBlockListAllocator::kMinChunk ? SingleBlockListAllocator::kMinChunk : rounded;
  }

  // The state, for the report and tests. The caller holds heapLock.
  int32_t blockCount() const { return blockCount_; }
  SingleBlockListAllocator* blockAt(int32_t i) const { return blocks_[i]; }
  int32_t currentBlock() const { return currentBlock_; }
  int32_t maxBlocks() const { return maxBlocks_; }
  int32_t blockSize() const { return blockSize_; }
  int32_t granularity() const { return granularity_; }
  const MemBlock* blockArray() const { return arrayBlock_; }

 private:
  // A chunk from the other blocks, a new one, or a deep search of all.
  void* allocateBeyondCurrent(int32_t chunkSize);
  // Index of the new block in `blocks_`, or -1.
  int32_t addBlock(int64_t bytes);
  int32_t indexOfBlockHolding(const void* p) const;
  void removeBlockAt(int32_t index);

  AddressSpaceManager& manager_;
  MemBlock* arrayBlock_ = nullptr;
  SingleBlockListAllocator** blocks_ = nullptr;
  int32_t blockCount_ = 0;
  int32_t blockSize_;
  int32_t granularity_;
  int32_t overhead_;
  int16_t minSplitRemainder_;
  int32_t currentBlock_ = 0;
  int32_t maxBlocks_;
  int32_t rotor_ = 0;
  const char* name_;
};

}  // namespace tamrix
