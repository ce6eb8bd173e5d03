/*
 * Builds a chain in a one-block buffer that flush() stamps with the chain id and next word and
 * writes out. The caller runs start(), the item writes and flush(false), then takes the error; the
 * last block reaches the file only through that final flush. The blocks taken are listed in
 * blocks_ so that abandon() can return them after a failure.
 */
#include "readers/dbvault32/chain_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "readers/dbvault32/bank_files.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/byte_order.h"
#include "readers/dbvault32/chain_reader.h"

namespace tamrix::bank {

void ChainWriter::start(int32_t slot, int32_t firstBlock) {
  slot_ = slot;
  current_ = firstBlock;
  position_ = 0;
  error_ = 0;
  blocks_.assign(1, firstBlock);
  buffer_.fill(0);
  StorageSlot* s = files_.slot(slot);
  // The counter is raised in the slot itself, so a chain later given up has still used its id.
  chainId_ = s == nullptr ? 0 : ++s->chainCounter;
}

void ChainWriter::fail(int32_t status) {
  if (error_ == 0) error_ = status;
}

bool ChainWriter::fit(int32_t n) {
  if (error_ != 0) return false;
  // Flushing waits for an item that does not fit, so a block filled exactly to 248 gets no empty
  // successor.
  if (position_ + n > kBlockDataSize) flush(true);
  return error_ == 0;
}

void ChainWriter::flush(bool more) {
  if (error_ != 0) return;
  int32_t next = 0;
  if (more) {
    // The next block must be known before this one is written, because its number goes into this
    // block's second word.
    next = files_.allocateBlock(slot_);
    if (next == 0) {
      fail(kStatusWriteFailed);
      return;
    }
    // Listed before the write, so abandon() also frees it when that write fails.
    blocks_.push_back(next);
  }
  storeInt32(buffer_.data(), chainId_);
  storeInt32(buffer_.data() + 4, next);
  const int32_t status = files_.writeBlock(slot_, current_, buffer_.data());
  if (status != kStatusOk) {
    fail(status);
    return;
  }
  // After flush(false) this is 0, so a new start() must come before more items.
  current_ = next;
  position_ = 0;
  // Clearing keeps old data out of the next block; bytes passed over at a block's end are written
  // as zeros.
  buffer_.fill(0);
}

void ChainWriter::writeByte(uint8_t value) {
  if (!fit(1)) return;
  buffer_[static_cast<size_t>(8 + position_++)] = value;
}

void ChainWriter::writeUint16(uint16_t value) {
  if (!fit(2)) return;
  storeUint16(buffer_.data() + 8 + position_, value);
  position_ += 2;
}

void ChainWriter::writeInt32(int32_t value) {
  if (!fit(4)) return;
  storeInt32(buffer_.data() + 8 + position_, value);
  position_ += 4;
}

void ChainWriter::writeDouble(double value) {
  if (!fit(8)) return;
  storeUint64(buffer_.data() + 8 + position_, std::bit_cast<uint64_t>(value));
  position_ += 8;
}

void ChainWriter::writeBytes(const void* data, int32_t n) {
  if (n < 0 || n > kBlockDataSize) {
    fail(kStatusWriteFailed);
    return;
  }
  if (!fit(n)) return;
  std::memcpy(buffer_.data() + 8 + position_, data, static_cast<size_t>(n));
  position_ += n;
}

void ChainWriter::writeBytesAcross(const void* data, int64_t n) {
  const auto* source = static_cast<const uint8_t*>(data);
  while (n > 0 && error_ == 0) {
    // Checked only while bytes remain, as in ChainReader::readBytesAcross, so both sides change
    // blocks at the same byte.
    if (position_ >= kBlockDataSize) {
      flush(true);
      if (error_ != 0) return;
    }
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(n, kBlockDataSize - position_));
    std::memcpy(buffer_.data() + 8 + position_, source, static_cast<size_t>(take));
    source += take;
    position_ += take;
    n -= take;
  }
}

void ChainWriter::writeString(std::string_view text) {
  if (text.size() > INT32_MAX) {
    fail(kStatusWriteFailed);
    return;
  }
  // The length is one whole item while the text may be split: at position 244 the length fills the
  // block and the text starts in the next.
  writeInt32(static_cast<int32_t>(text.size()));
  writeBytesAcross(text.data(), static_cast<int64_t>(text.size()));
}

void ChainWriter::writeShortNumber(int32_t value) {
  // The second remainder brings negatives into 0 to 999: -5 gives 995, 1234 gives 234, and 7 is
  // written as "007".
  const int32_t v = ((value % 1000) + 1000) % 1000;
  const char digits[3] = {static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10),
                          static_cast<char>('0' + v % 10)};
  writeString(std::string_view(digits, 3));
}

void ChainWriter::copyRestOfBlock(ChainReader& reader) {
  // A reader that has not fetched a block stands at 248, so there is nothing to copy.
  if (error_ != 0 || reader.error() != 0 || reader.position() >= kBlockDataSize) return;
  // At differing positions the bytes could split across two blocks, and an item cut that way would
  // not be read back whole.
  writeBytesAcross(reader.blockData() + reader.position(), kBlockDataSize - reader.position());
  reader.skipRestOfBlock();
}

int32_t ChainWriter::takeError() {
  const int32_t status = error_;
  error_ = 0;
  return status;
}

int32_t ChainWriter::abandon() {
  // Includes the first block, which the caller allocated.
  for (const int32_t block : blocks_) files_.freeBlock(slot_, block);
  blocks_.clear();
  current_ = 0;
  position_ = 0;
  return takeError();
}

}  // namespace tamrix::bank
