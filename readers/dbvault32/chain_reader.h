#pragma once
// Reads a block chain item by item. A chain is a run of 256-byte blocks that
// all carry the chain id of its first block, each naming the next (0 ends
// it); items lie whole inside one block's 248 data bytes, and an item that
// does not fit where the last one ended starts the next block. Strings
// alone run on across blocks.
//
// Errors are sticky: once one has occurred every read returns 0 (0.0 for
// doubles) and the buffer is left alone until the error is taken, so callers
// read a group of items and take the error once.
//
// Nothing read from the file is trusted: a next-block word outside the
// file's block count, a block met twice in one chain, and a length longer
// than the file could hold all end the chain as broken (14), so a damaged
// bank never makes the reader allocate, loop or write past a buffer.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace tamrix::bank {

class BankFiles;

class ChainReader {
 public:
  explicit ChainReader(BankFiles& files) : files_(files) {}
  ChainReader(const ChainReader&) = delete;
  ChainReader& operator=(const ChainReader&) = delete;

  // Positions before the first block, which the first read fetches; the
  // chain id of that block is the one every later block must carry. With
  // freeAsRead every block read returns to the slot's free list.
  void start(int32_t slot, int32_t firstBlock, bool freeAsRead);

  uint8_t readByte();
  uint16_t readUint16();
  int32_t readInt32();
  // A double whose exponent bits are all ones is read with its mantissa
  // cleared: every stored NaN comes back as an infinity of the same sign.
  double readDouble();
  // n bytes (at most 248) inside one block.
  void readBytes(void* out, int32_t n);
  // n bytes running on across blocks.
  void readBytesAcross(void* out, int64_t n);
  // n items of `size` bytes, each whole inside one block.
  void skipItems(int64_t n, int32_t size);
  void skipBytesAcross(int64_t n);
  // A string: up to capacity - 1 bytes into the buffer with a terminating
  // NUL (nothing when the capacity is below 1), the rest skipped. Returns
  // the stored length, 0 after an error.
  int32_t readString(char* buffer, int32_t capacity);
  // A whole string, grown as its bytes are actually read.
  std::string readStringValue();
  void skipString();
  // A 3-digit short number; digits beyond the third and a non-digit end it.
  int32_t readShortNumber();
  // Moves to the start of the next block (15 pending at the chain's end).
  bool moveToNextBlock() { return advance(); }
  // Reads on to the chain's end (its blocks freed when freeing as read);
  // 15 at the end is taken as success.
  [[nodiscard]] int32_t readToEnd();

  // Back to data offset 0 of the current block, when no error is pending.
  void rewind();
  // The pending error, cleared.
  [[nodiscard]] int32_t takeError();
  int32_t error() const { return error_; }

  // Where the reader stands: the current block, its next-block word and the
  // position within its data (248 before the first block).
  int32_t currentBlock() const { return current_; }
  int32_t nextBlockWord() const { return next_; }
  int32_t position() const { return position_; }
  int32_t chainId() const { return expectedId_; }
  const uint8_t* blockData() const { return buffer_.data() + 8; }
  // Moves past the bytes of the current block (after they were copied).
  void skipRestOfBlock() { position_ = 248; }
  // The most bytes any chain of the slot could still hold.
  int64_t chainCapacity() const;

  // Forgets the buffered block when it is (slot, block): it is being
  // rewritten, freed or its file closed.
  void forget(int32_t slot, int64_t block);
  void forgetSlot(int32_t slot);

 private:
  // Makes n bytes readable at the position, moving to the next block when
  // they do not fit in this one; false once an error is pending.
  bool fit(int32_t n);
  bool advance();
  void fail(int32_t status);

  BankFiles& files_;
  int32_t slot_ = -1;
  int32_t current_ = 0;
  int32_t next_ = 0;
  int32_t expectedId_ = 0;
  bool idKnown_ = false;
  int32_t position_ = 248;
  bool freeAsRead_ = false;
  int32_t error_ = 0;
  std::unordered_set<int32_t> visited_;
  // The buffered block and whose it is (slot -1: none).
  std::array<uint8_t, 256> buffer_{};
  int32_t bufferSlot_ = -1;
  int64_t bufferBlock_ = 0;
};

}  // namespace tamrix::bank
