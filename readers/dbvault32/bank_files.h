#pragma once
// The storage slots of one library context: up to ten open bank files, each
// with the header words kept in memory while it is open, its list of freed
// blocks, and its shared-write state. Every file access of the library goes
// through here, one 256-byte block at a time; block n lies at file offset
// (n - 1) * 256.

#include <array>
#include <cstdint>
#include <memory>

namespace tamrix::bank {

inline constexpr int32_t kBlockSize = 256;
inline constexpr int32_t kBlockDataSize = 248;  // a chain block's data after its two words
inline constexpr int32_t kSlotCount = 10;
inline constexpr int32_t kFreeListCapacity = 100;

class ChainReader;

struct StorageSlot {
  int descriptor = -1;
  bool readOnly = false;
  // Set by every successful block write; the header is rewritten on close.
  bool dirty = false;
  // The header words at data offsets 28, 32, 36 and 40.
  int32_t chainCounter = 0;
  int32_t blockCount = 0;
  int32_t reserved = 0;
  int32_t root = 0;
  // Whole or partial blocks in the file; a block past them cannot be read.
  int32_t fileBlocks = 0;
  // Freed blocks, used last in, first out.
  int32_t freeCount = 0;
  std::array<int32_t, kFreeListCapacity> freeBlocks{};
  // Opened read/write and shared: blocks up to the limit (the block count at
  // open) belong to readers in other processes and are never rewritten or
  // freed.
  bool sharedWrite = false;
  int32_t protectedLimit = 0;
};

class BankFiles {
 public:
  BankFiles() = default;
  BankFiles(const BankFiles&) = delete;
  BankFiles& operator=(const BankFiles&) = delete;
  ~BankFiles();

  // The slot record, or null when the slot is empty or out of range.
  StorageSlot* slot(int32_t index);
  const StorageSlot* slot(int32_t index) const;
  // The first empty slot, or -1.
  int32_t firstFreeSlot() const;
  // Takes an empty slot for an open file: 1281 when it is in use, 1 when
  // the record cannot be allocated.
  [[nodiscard]] int32_t occupy(int32_t index, int descriptor, bool readOnly);
  // Closes the file and empties the slot.
  void release(int32_t index);

  // Reads block `block` whole: 25 seek, 26 read, `shortStatus` for fewer
  // than 256 bytes.
  [[nodiscard]] int32_t readBlock(int32_t index, int64_t block, uint8_t* buffer, int32_t shortStatus);
  // Writes block `block` whole and marks the slot dirty: 25 seek, 27 write.
  // A protected block of a shared-write slot (other than the header) is
  // refused with 27, as the readers of other processes hold it.
  [[nodiscard]] int32_t writeBlock(int32_t index, int64_t block, const uint8_t* buffer);

  // The most recently freed block, else a new one past the block count.
  int32_t allocateBlock(int32_t index);
  // Remembers a freed block while the list has room; protected blocks of a
  // shared-write slot, block numbers outside the file and blocks already on
  // the list are never listed.
  void freeBlock(int32_t index, int32_t block);
  bool isProtected(int32_t index, int32_t block) const;
  // Blocks that can hold data: those both counted in the header and present
  // in the file. Lengths and walks read from the file are bounded by them.
  int32_t usableBlocks(int32_t index) const;

  // The reader whose buffered block a write makes stale.
  void watch(ChainReader* reader) { watcher_ = reader; }

 private:
  std::array<std::unique_ptr<StorageSlot>, kSlotCount> slots_;
  ChainReader* watcher_ = nullptr;
};

}  // namespace tamrix::bank
