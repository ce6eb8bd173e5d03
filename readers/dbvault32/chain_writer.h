#pragma once
// Writes a block chain item by item, with the layout that ChainReader reads:
// items whole inside one block (a flush to a new block first when one does
// not fit), strings running on across blocks. Each full block is written
// when the next is needed; flush(false) ends the chain. Errors are sticky:
// after one, every write does nothing until the error is taken.
//
// A chain that failed is given up with abandon(), which returns every block
// it took to the slot's free list. The caller must then unlink the chain
// from whatever named its first block, as that block may be handed out
// again.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tamrix::bank {

class BankFiles;
class ChainReader;

class ChainWriter {
 public:
  explicit ChainWriter(BankFiles& files) : files_(files) {}
  ChainWriter(const ChainWriter&) = delete;
  ChainWriter& operator=(const ChainWriter&) = delete;

  // Starts a chain at a block the caller allocated: the slot's chain counter
  // goes up by one and is the chain id of every block written.
  void start(int32_t slot, int32_t firstBlock);

  void writeByte(uint8_t value);
  void writeUint16(uint16_t value);
  void writeInt32(int32_t value);
  void writeDouble(double value);
  // n bytes (at most 248) inside one block.
  void writeBytes(const void* data, int32_t n);
  void writeBytesAcross(const void* data, int64_t n);
  // The length, then the bytes; an empty text stands for a missing one.
  void writeString(std::string_view text);
  // The value modulo 1000 as a 3-digit string.
  void writeShortNumber(int32_t value);
  // The rest of the reader's current block, copied byte for byte; when both
  // stand at the same position the copy keeps the block's layout.
  void copyRestOfBlock(ChainReader& reader);

  // Writes the current block: with `more`, the next block is allocated
  // first and named by its next-block word, and becomes current.
  void flush(bool more);
  [[nodiscard]] int32_t takeError();
  int32_t error() const { return error_; }
  // Frees every block of the chain and forgets it; returns the pending error.
  int32_t abandon();

  int32_t currentBlock() const { return current_; }
  int32_t position() const { return position_; }
  int32_t chainId() const { return chainId_; }
  // The chain's blocks in order, the current one last.
  const std::vector<int32_t>& blocks() const { return blocks_; }

 private:
  bool fit(int32_t n);
  void fail(int32_t status);

  BankFiles& files_;
  int32_t slot_ = -1;
  int32_t current_ = 0;
  int32_t chainId_ = 0;
  int32_t position_ = 0;
  int32_t error_ = 0;
  std::vector<int32_t> blocks_;
  std::array<uint8_t, 256> buffer_{};
};

}  // namespace tamrix::bank
