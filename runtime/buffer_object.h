#pragma once
// The storage part of a buffer object: a block of the object allocator that
// the object owns, with a data pointer that points behind the header the
// object keeps at the block's start (none for plain buffers), and the count
// of holders that keep the object in use. Named objects (objects/) put their
// header at the block's start; the runtime's containers use the block whole.

#include <cstdint>

#include "runtime/object.h"

namespace tamrix {

class TamrixObjectAllocator;

// Owned flag of the flags word: the object belongs to its holders, and the
// last release deletes it.
inline constexpr uint16_t kOwnedFlag = 1;

// An object with a storage block of the object allocator.
class bufferObject : public object {
 public:
  bufferObject() = default;
  // Returns the block to the object allocator.
  ~bufferObject() override;

  bool isBufferObject() const override { return true; }
  // Adds a holder, brings the object up to date from what it depends on and
  // returns the new count.
  int32_t hold() override;
  // Drops a holder (the count never goes below 0). An owned object left
  // without holders is deleted (true); any other object stays.
  bool release() override;

  // Brings the object up to date from what it depends on; nonzero when it changed.
  virtual int32_t refreshFromDependency() { return 0; }
  // Bytes at the block's start that belong to the object's header.
  virtual int32_t headerBytes() const { return 0; }

  char* block() const { return block_; }
  void* data() const { return data_; }
  // The block's recorded byte size (the length it was allocated with); 0 without a block.
  int32_t payloadSize() const;

  // Frees the block and takes a new one of `bytes` zeroed bytes; returns the
  // end of them. Null when no block could be had (error 4 pending) or for 0 bytes.
  void* allocateZeroed(int64_t bytes);
  // Resizes the block to `bytes`, keeping the contents and zeroing what is
  // added at the end. False when no block could be had (error 4 pending); the
  // old block and its contents then stay.
  [[nodiscard]] bool resizeZeroFill(int64_t bytes);
  // Resizes the block to `bytes` for contents written next: keeps the header
  // and zeroes the last `zeroedTail` bytes, and leaves the bytes between as
  // they come (no copy, no fill), to be overwritten. False as for
  // resizeZeroFill, the old block then staying.
  [[nodiscard]] bool resizeForOverwrite(int64_t bytes, int64_t zeroedTail);
  // The same in 4-byte entries.
  int32_t* allocateIntsZeroed(int32_t n);
  [[nodiscard]] bool resizeIntsZeroFill(int32_t n);
  // Gives the block back; a buffer without one has nothing to give.
  void releaseBlock() {
    if (block_ != nullptr) giveBackBlock();
    data_ = nullptr;
  }
  // Exchanges the blocks and data words of two buffers.
  void swapBlocks(bufferObject& other);

  // The doubles between the data pointer and the block's end (the whole
  // block for plain buffers); 0 without a block.
  int32_t doubleCount() const;
  // Sets every one of them; nothing without a block.
  void fillDoubles(double value);

  uint16_t flags() const { return flags_; }
  void setFlags(uint16_t value) { flags_ = value; }
  // Makes the object its holders' (the owned flag).
  void setKeepFlag() {
    if ((flags_ & kOwnedFlag) == 0) flags_ = kOwnedFlag;
  }
  bool isOwnedByHolders() const { return (flags_ & kOwnedFlag) != 0; }
  int16_t holdCount() const { return holdCount_; }
  // The count without the refresh of hold, and its decrease that never deletes.
  int16_t addHolder() { return ++holdCount_; }
  int16_t dropHolder() {
    if (holdCount_ > 0) --holdCount_;
    return holdCount_;
  }

 private:
  friend void* allocateBlockBuffer(TamrixObjectAllocator& allocator, int64_t len, bufferObject& buffer);
  void giveBackBlock();
  // resizeForOverwrite's new block of `bytes`, the old one's first `header`
  // bytes copied into it; false when none could be had (the old one stays).
  [[nodiscard]] bool replaceBlockKeepingHeader(int64_t bytes, int32_t header);
  // Zeroes `bytes` of the block at `start`, fresh pages backed first.
  static void zeroFill(char* start, int64_t bytes);
  friend void* resizeBlockBuffer(TamrixObjectAllocator& allocator, int64_t len, bufferObject& buffer);

  char* block_ = nullptr;
  void* data_ = nullptr;
  uint16_t flags_ = 0;
  int16_t holdCount_ = 0;
};

// Releases the buffer's block, then gives it a new block of `len` bytes (none
// for 0), contents not kept. Returns the data pointer: just behind the
// header, or null (with error 4 pending when the allocator had no block).
void* allocateBlockBuffer(TamrixObjectAllocator& allocator, int64_t len, bufferObject& buffer);
// Like allocateBlockBuffer when the buffer has no block or `len` is 0;
// otherwise a block of `len` bytes that keeps the contents. When that fails the
// data pointer is null and the old block stays with the buffer.
void* resizeBlockBuffer(TamrixObjectAllocator& allocator, int64_t len, bufferObject& buffer);

// From this size on, memory written whole at once on one thread (a zero
// fill, a record's bytes read into a fresh buffer) has its fresh pages backed
// in one call before the write, rather than by a fault for each page.
inline constexpr int64_t kPrefaultedWriteBytes = int64_t{256} * 1024;
void prefaultWholeWrite(void* start, int64_t bytes);

}  // namespace tamrix
