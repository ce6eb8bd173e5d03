/*
 * Walks a chain of blocks and hands out its items from a one-block buffer. The item reads go
 * through fit() or advance(), and advance() alone fetches blocks, checks their links and chain id,
 * and frees them if asked. The first failure stays in error_ and stops further progress until
 * takeError() or start() clears it. The buffer outlives start(), so a block read again need not
 * come from the file, provided forget() is called when its content changes.
 */
#include "readers/dbvault32/chain_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "readers/dbvault32/bank_files.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/byte_order.h"

namespace tamrix::bank {

void ChainReader::start(int32_t slot, int32_t firstBlock, bool freeAsRead) {
  slot_ = slot;
  current_ = 0;
  next_ = firstBlock;
  expectedId_ = 0;
  idKnown_ = false;
  // A position at the end of the data makes the first item fail to fit, so that read fetches the
  // first block.
  position_ = kBlockDataSize;
  freeAsRead_ = freeAsRead;
  error_ = 0;
  visited_.clear();
}

void ChainReader::fail(int32_t status) {
  // Keeps the first error, as later ones merely follow from it.
  if (error_ == 0) error_ = status;
}

// The product is formed in 64 bits because it passes the int32_t range at about 8.7 million
// blocks.
int64_t ChainReader::chainCapacity() const { return int64_t{files_.usableBlocks(slot_)} * kBlockDataSize; }

bool ChainReader::advance() {
  if (error_ != 0) return false;
  // A first block of 0 also ends here, as a chain with no blocks.
  if (next_ == 0) {
    fail(kStatusChainEnd);
    return false;
  }
  const StorageSlot* s = files_.slot(slot_);
  if (s == nullptr) {
    fail(kStatusSeekFailed);
    return false;
  }
  // A next word outside the file or a block met before in this chain: the
  // chain is broken, whatever the block holds.
  if (next_ < 1 || next_ > s->blockCount || !visited_.insert(next_).second) {
    fail(kStatusChainBroken);
    return false;
  }
  const int32_t block = next_;
  if (bufferSlot_ != slot_ || bufferBlock_ != block) {
    // The tag is dropped before the read, so a failed read cannot leave the buffer passing for a
    // valid block.
    bufferSlot_ = -1;
    const int32_t status = files_.readBlock(slot_, block, buffer_.data(), kStatusShortBlock);
    if (status != kStatusOk) {
      fail(status);
      return false;
    }
    bufferSlot_ = slot_;
    bufferBlock_ = block;
  }
  const int32_t id = loadInt32(buffer_.data());
  // Chain ids start at 1; a block whose first word is 0 is a directory node.
  if (id == 0) {
    fail(kStatusChainBroken);
    return false;
  }
  // The first block sets the id; a later block with another id belongs to a different chain, for
  // example after being reused.
  if (!idKnown_) {
    expectedId_ = id;
    idKnown_ = true;
  } else if (id != expectedId_) {
    fail(kStatusChainBroken);
    return false;
  }
  current_ = block;
  next_ = loadInt32(buffer_.data() + 4);
  position_ = 0;
  // Freed only after its next word was taken. The bytes stay in buffer_ for the coming reads, but
  // the untagged buffer is not reused for a block that may be handed out again.
  if (freeAsRead_) {
    files_.freeBlock(slot_, block);
    bufferSlot_ = -1;
  }
  return true;
}

bool ChainReader::fit(int32_t n) {
  if (error_ != 0) return false;
  // An int32 at position 246 would end at 250, past 248, so the two bytes left are passed over and
  // it is read at position 0 of the next block.
  if (position_ + n > kBlockDataSize) return advance();
  return true;
}

uint8_t ChainReader::readByte() {
  if (!fit(1)) return 0;
  return buffer_[static_cast<size_t>(8 + position_++)];
}

uint16_t ChainReader::readUint16() {
  if (!fit(2)) return 0;
  const uint16_t value = loadUint16(blockData() + position_);
  position_ += 2;
  return value;
}

int32_t ChainReader::readInt32() {
  if (!fit(4)) return 0;
  const int32_t value = loadInt32(blockData() + position_);
  position_ += 4;
  return value;
}

double ChainReader::readDouble() {
  if (!fit(8)) return 0.0;
  uint64_t bits = loadUint64(blockData() + position_);
  position_ += 8;
  constexpr uint64_t kExponent = 0x7FF0000000000000ULL;
  constexpr uint64_t kMantissa = 0x000FFFFFFFFFFFFFULL;
  // The sign bit lies outside both masks: 0xFFF8000000000001 becomes 0xFFF0000000000000, minus
  // infinity.
  if ((bits & kExponent) == kExponent) bits &= ~kMantissa;
  return std::bit_cast<double>(bits);
}

void ChainReader::readBytes(void* out, int32_t n) {
  if (n < 0 || n > kBlockDataSize) {
    fail(kStatusChainBroken);
  } else if (fit(n)) {
    std::memcpy(out, blockData() + position_, static_cast<size_t>(n));
    position_ += n;
    return;
  }
  // On failure the caller's bytes are zeroed; the clamp makes a negative n clear nothing and a too
  // large one at most 248 bytes.
  std::memset(out, 0, static_cast<size_t>(std::clamp(n, 0, kBlockDataSize)));
}

void ChainReader::readBytesAcross(void* out, int64_t n) {
  auto* target = static_cast<uint8_t*>(out);
  if (n < 0) fail(kStatusChainBroken);
  while (n > 0 && error_ == 0) {
    // Moves on only while bytes are still wanted, so data ending exactly at a block's end does not
    // touch the next. From position 100, 300 bytes are taken as 148 and then 152.
    if (position_ >= kBlockDataSize && !advance()) break;
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(n, kBlockDataSize - position_));
    if (target != nullptr) {
      std::memcpy(target, blockData() + position_, static_cast<size_t>(take));
      target += take;
    }
    position_ += take;
    n -= take;
  }
  // target has moved along with the copy, so this clears just the part that was not read.
  if (target != nullptr && n > 0) std::memset(target, 0, static_cast<size_t>(n));
}

void ChainReader::skipItems(int64_t n, int32_t size) {
  if (n < 0 || size < 1 || size > kBlockDataSize) {
    fail(kStatusChainBroken);
    return;
  }
  while (error_ == 0) {
    // Counts whole items only, matching fit(). At position 4 with 8-byte items there is room for
    // 30; skipping 40 leaves 10 for the next block and ends at position 80.
    const int64_t room = (kBlockDataSize - position_) / size;
    if (n <= room) {
      position_ += static_cast<int32_t>(n * size);
      return;
    }
    n -= room;
    if (!advance()) return;
  }
}

void ChainReader::skipBytesAcross(int64_t n) { readBytesAcross(nullptr, n); }

int32_t ChainReader::readString(char* buffer, int32_t capacity) {
  if (buffer != nullptr && capacity >= 1) buffer[0] = '\0';
  const int32_t length = readInt32();
  if (error_ != 0) return 0;
  if (length < 0 || length > chainCapacity()) {
    fail(kStatusChainBroken);
    return 0;
  }
  // With capacity 10 and a stored length of 25, 9 bytes are copied, buffer[9] gets the NUL, 16 are
  // skipped and 25 is returned.
  const int32_t copied = buffer != nullptr && capacity >= 1 ? std::min(length, capacity - 1) : 0;
  if (copied > 0) readBytesAcross(buffer, copied);
  if (buffer != nullptr && capacity >= 1) buffer[error_ == 0 ? copied : 0] = '\0';
  skipBytesAcross(length - copied);
  return error_ == 0 ? length : 0;
}

std::string ChainReader::readStringValue() {
  const int32_t length = readInt32();
  if (error_ != 0) return {};
  if (length < 0 || length > chainCapacity()) {
    fail(kStatusChainBroken);
    return {};
  }
  std::string text;
  int64_t left = length;
  char piece[kBlockDataSize];
  while (left > 0 && error_ == 0) {
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(left, kBlockDataSize));
    readBytesAcross(piece, take);
    // After a failed read the piece holds zeros, but the whole text is then discarded below.
    text.append(piece, static_cast<size_t>(take));
    left -= take;
  }
  return error_ == 0 ? text : std::string();
}

void ChainReader::skipString() {
  const int32_t length = readInt32();
  if (error_ != 0) return;
  if (length < 0 || length > chainCapacity()) {
    fail(kStatusChainBroken);
    return;
  }
  skipBytesAcross(length);
}

int32_t ChainReader::readShortNumber() {
  // Room for three digits and the NUL, so longer strings are cut. "12a" gives 12, and an empty
  // string gives 0.
  char digits[4];
  (void)readString(digits, sizeof digits);
  int32_t value = 0;
  for (int32_t i = 0; i < 3 && digits[i] >= '0' && digits[i] <= '9'; ++i)
    value = value * 10 + (digits[i] - '0');
  return value;
}

int32_t ChainReader::readToEnd() {
  // Loads each remaining block without looking at its items; an error already pending stops the
  // loop at once and is returned.
  while (advance()) {
  }
  const int32_t status = takeError();
  return status == kStatusChainEnd ? kStatusOk : status;
}

void ChainReader::rewind() {
  if (error_ == 0 && current_ != 0) position_ = 0;
}

int32_t ChainReader::takeError() {
  const int32_t status = error_;
  error_ = 0;
  return status;
}

void ChainReader::forget(int32_t slot, int64_t block) {
  // Drops only the tag: items of the current block can still be read from the buffer, while a
  // later fetch goes to the file.
  if (bufferSlot_ == slot && bufferBlock_ == block) bufferSlot_ = -1;
}

void ChainReader::forgetSlot(int32_t slot) {
  if (bufferSlot_ == slot) bufferSlot_ = -1;
}

}  // namespace tamrix::bank
