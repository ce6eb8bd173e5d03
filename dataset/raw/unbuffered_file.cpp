/*
 * Turns a file descriptor into a stream that reads or writes through one aligned buffer, whose
 * first byte lies at file offset base_. The position is base_ + index_, and when reading the valid
 * bytes are the first filled_ ones. Readers drain the buffer, then refill() moves base_ past it
 * and loads more; long reads bypass it. Writers fill the buffer, writeBlock() sends each full one,
 * and close() sends the rest. findLineEnd() serves both line operations, while copyRange() uses
 * none of this state.
 */
#include "dataset/raw/unbuffered_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/sys/file_access.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/stream_errors.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kCopyChunk = 512;
// Blocks beyond this would be a wish no caller makes; it keeps the
// rounding below in range.
constexpr int64_t kLargestBuffer = 64 * 1024 * 1024;

// Whether any byte of the word is `repeated`'s byte.
inline bool hasByte(uint32_t word, uint32_t repeated) {
  // The xor zeroes a matching byte, the subtraction then sets that byte's top bit, and ~x drops
  // bytes whose top bit was already set. For the word 0x41420D43 and 0x0D0D0D0D, x is 0x4C4F004E
  // and the result 0x00008000, not zero.
  const uint32_t x = word ^ repeated;
  return ((x - 0x01010101u) & ~x & 0x80808080u) != 0;
}

inline bool isLineEndByte(char c) { return c == '\r' || c == '\n'; }

}  // namespace

const char* findLineEnd(const char* start, int64_t length) {
  const char* p = start;
  const char* end = start + length;
  // The unaligned head byte by byte, so the words below are aligned.
  while (p < end && (reinterpret_cast<uintptr_t>(p) & 3) != 0) {
    if (isLineEndByte(*p)) return p;
    ++p;
  }
  while (end - p >= 4) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    // A hit tells only that the word holds a line end; the byte loop below finds where, and also
    // covers the last one to three bytes.
    if (hasByte(word, 0x0D0D0D0Du) || hasByte(word, 0x0A0A0A0Au)) break;
    p += 4;
  }
  while (p < end && !isLineEndByte(*p)) ++p;
  return p;
}

// Memory from the aligned operator new[] must be released with the same alignment, which the
// default deleter would not do.
void unbuffered_file::AlignedFree::operator()(uint8_t* p) const {
  ::operator delete[](p, std::align_val_t(kDefaultSectorSize));
}

unbuffered_file::unbuffered_file(const counted_string& name, int32_t mode, bool writing,
                                 int32_t retryMilliseconds, int32_t bufferWish)
    : name_(name), writing_(writing) {
  file_ = openSharedStreamFile(name, mode, writing, retryMilliseconds);
  descriptor_ = fileno(file_);
  const int64_t block = platform::descriptorBlockSize(descriptor_);
  if (block > 0 && block <= kLargestBuffer) clusterSize_ = static_cast<int32_t>(block);
  // The padding of a last block must fit the buffer, so the buffer has to be a multiple of the
  // sector size; a cluster of 1000 bytes makes the sector 1000 too.
  if (clusterSize_ % sectorSize_ != 0) sectorSize_ = clusterSize_;
  const int64_t wish = std::clamp<int64_t>(bufferWish, 0, kLargestBuffer);
  // Rounded up to whole clusters: a wish of 5000 with clusters of 4096 gives 2 clusters, 8192
  // bytes.
  const int64_t clusters = std::max<int64_t>(1, (wish + clusterSize_ - 1) / clusterSize_);
  bufferSize_ = static_cast<int32_t>(clusters * clusterSize_);
  auto* bytes = static_cast<uint8_t*>(
      ::operator new[](static_cast<size_t>(bufferSize_), std::align_val_t(kDefaultSectorSize), std::nothrow));
  if (bytes == nullptr) {
    // The destructor does not run for a constructor that throws, so the file is closed by hand
    // here.
    std::fclose(file_);
    file_ = nullptr;
    throw db_exception(kErrorTooManyFiles);
  }
  buffer_.reset(bytes);
  filled_ = writing_ ? bufferSize_ : 0;
}

unbuffered_file::~unbuffered_file() {
  try {
    close();
  } catch (const db_exception&) {
    // Nothing can report here; close() is the call that tells.
  }
}

void unbuffered_file::ioFailed() const { throw file_io_failed(name_); }

void unbuffered_file::seekFailed() const { throw db_exception(kErrorSeekFailed, name_); }

// A short read marks the end of the file. When the last block was exactly full, the end shows only
// on one more read, which gets 0 bytes and still returns true, so callers test filled_ as well.
bool unbuffered_file::refill() {
  if (endOfFile_ || file_ == nullptr) return false;
  base_ += index_;
  index_ = 0;
  const int64_t got = platform::readAt(descriptor_, buffer_.get(), bufferSize_, base_);
  if (got < 0) ioFailed();
  filled_ = static_cast<int32_t>(got);
  if (filled_ < bufferSize_) endOfFile_ = true;
  return true;
}

int32_t unbuffered_file::read_chars(void* buffer, int32_t n) {
  if (writing_ || n <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  int32_t delivered = 0;
  while (delivered < n) {
    // Taken only once the buffer is drained. With 96 bytes buffered, a buffer of 4096 and n =
    // 10000, the first 96 are copied and the other 9904 are read directly.
    if (index_ >= filled_ && n - delivered >= bufferSize_ && !endOfFile_ && file_ != nullptr) {
      // A long read past what the buffer holds goes straight into the
      // caller's memory instead of through the buffer.
      const int64_t at = base_ + index_;
      const int32_t wanted = n - delivered;
      const int64_t got = platform::readAt(descriptor_, out + delivered, wanted, at);
      if (got < 0) ioFailed();
      base_ = at + got;
      index_ = 0;
      // base_ may now lie inside a block; the zero makes the next read refill from there and the
      // next seek load its block anew.
      filled_ = 0;
      delivered += static_cast<int32_t>(got);
      if (got < wanted) endOfFile_ = true;
      break;
    }
    if (index_ >= filled_ && (!refill() || filled_ == 0)) break;
    const int32_t part = std::min(n - delivered, filled_ - index_);
    std::memcpy(out + delivered, buffer_.get() + index_, static_cast<size_t>(part));
    index_ += part;
    delivered += part;
  }
  return delivered;
}

int64_t unbuffered_file::read_at(int64_t position, void* into, int64_t n) const {
  if (writing_ || file_ == nullptr || position < 0 || n < 0) return -1;
  return platform::readAt(descriptor_, into, n, position);
}

void unbuffered_file::read_block(void* buffer, int32_t n) {
  if (n < 0 || read_chars(buffer, n) != n) ioFailed();
}

void unbuffered_file::skip(int32_t n) {
  if (writing_) return;
  // A negative n moves back; going past the end is no error, and has_more() is then false.
  seek(tell() + n);
}

bool unbuffered_file::has_more() {
  if (writing_) return false;
  while (index_ >= filled_) {
    if (!refill()) return false;
    if (filled_ == 0) return false;
  }
  return true;
}

int32_t unbuffered_file::read_line(char* buffer, int32_t capacity) {
  if (capacity <= 0) return 0;
  int32_t n = 0;
  // One byte is reserved for the NUL. With capacity 4 and "ab\r\n", room is 3: "ab" and the
  // carriage return are stored, 3 is returned, and the next call gives the line feed alone.
  const int32_t room = capacity - 1;
  bool ended = false;
  while (n < room && has_more()) {
    const char* from = reinterpret_cast<const char*>(buffer_.get()) + index_;
    const int32_t available = std::min(filled_ - index_, room - n);
    const char* stop = findLineEnd(from, available);
    const auto part = static_cast<int32_t>(stop - from);
    std::memcpy(buffer + n, from, static_cast<size_t>(part));
    n += part;
    index_ += part;
    if (part < available) {
      ended = true;
      break;
    }
  }
  if (ended && n < room) {
    // index_ stands on the line end here. The byte is taken before has_more(), which may replace
    // the buffer's contents.
    const char c = static_cast<char>(buffer_.get()[index_++]);
    buffer[n++] = c;
    // The line feed of a CR LF pair may open the next block.
    if (c == '\r' && n < room && has_more() && buffer_.get()[index_] == '\n') {
      buffer[n++] = '\n';
      ++index_;
    }
  }
  buffer[n] = '\0';
  return n;
}

int32_t unbuffered_file::skip_line() {
  int64_t skipped = 0;
  while (has_more()) {
    const char* from = reinterpret_cast<const char*>(buffer_.get()) + index_;
    const int32_t available = filled_ - index_;
    const auto part = static_cast<int32_t>(findLineEnd(from, available) - from);
    index_ += part;
    skipped += part;
    if (part < available) {
      const char c = static_cast<char>(buffer_.get()[index_++]);
      ++skipped;
      if (c == '\r' && has_more() && buffer_.get()[index_] == '\n') {
        ++index_;
        ++skipped;
      }
      break;
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(skipped, INT32_MAX));
}

void unbuffered_file::write(const void* buffer, int32_t n) {
  if (!writing_) throw db_exception(kErrorReadWriteMode, name_);
  if (n < 0) ioFailed();
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (n > 0) {
    const int32_t part = std::min(n, bufferSize_ - index_);
    std::memcpy(buffer_.get() + index_, in, static_cast<size_t>(part));
    index_ += part;
    in += part;
    n -= part;
    // Sending the block as soon as it is full keeps index_ below bufferSize_, so the next part is
    // at least one byte.
    if (index_ == bufferSize_) writeBlock();
  }
}

void unbuffered_file::writeBlock() {
  int64_t length = bufferSize_;
  // A partial block moves base_ off the block boundary, so it may only come last, from close().
  // With a 4096-byte buffer and 5000 bytes written, base_ is 4096 and index_ 904: 1024 bytes go
  // out and trueEnd_ becomes 5000.
  if (index_ < bufferSize_) {
    // The last block: whole sectors go out and the file is cut back at close.
    length = (static_cast<int64_t>(index_) + sectorSize_ - 1) / sectorSize_ * sectorSize_;
    std::memset(buffer_.get() + index_, 0, static_cast<size_t>(length - index_));
    trueEnd_ = base_ + index_;
  }
  if (length > 0 && platform::writeAt(descriptor_, buffer_.get(), length, base_) != length) ioFailed();
  base_ += index_;
  index_ = 0;
}

void unbuffered_file::seek(int64_t position) {
  if (writing_) return;
  if (position < 0) seekFailed();
  // Position 5000 with a buffer of 4096 needs the block at 4096 and index_ 904. A block already in
  // the buffer is kept, so short moves cost no read.
  const int64_t aligned = position / bufferSize_ * bufferSize_;
  if (aligned != base_ || filled_ == 0) {
    endOfFile_ = false;
    base_ = aligned;
    index_ = 0;
    filled_ = 0;
    (void)refill();
  }
  index_ = static_cast<int32_t>(position - base_);
}

void unbuffered_file::seek_from(int32_t offset, int32_t origin) {
  if (writing_) return;
  // Widened first so that the sums below cannot overflow int32_t; an origin other than 1 or 2
  // counts from the start.
  int64_t target = offset;
  if (origin == kSeekFromCurrent) {
    target += tell();
  } else if (origin == kSeekFromEnd) {
    const int64_t size = platform::descriptorSize(descriptor_);
    if (size < 0) seekFailed();
    target += size;
  }
  if (target < 0) seekFailed();
  seek(target);
}

void unbuffered_file::grow_to(int64_t /*length*/) {}

void unbuffered_file::set_length(int64_t length) {
  if (length != 0 || file_ == nullptr) return;
  if (!platform::truncateDescriptor(descriptor_, 0)) ioFailed();
  // Bytes still waiting in the buffer are dropped too, and writing goes on from offset 0.
  base_ = 0;
  index_ = 0;
  filled_ = writing_ ? bufferSize_ : 0;
  endOfFile_ = false;
  trueEnd_ = -1;
}

void unbuffered_file::close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  const auto finish = [&] {
    std::fclose(file);
    // Marks the file closed, so that a later close(), the destructor's included, returns at once
    // even after a failure.
    file_ = nullptr;
    descriptor_ = -1;
  };
  try {
    if (writing_) {
      writeBlock();
      // The cut has to follow the write, whose zero padding lengthened the file.
      if (trueEnd_ >= 0 && !platform::truncateDescriptor(descriptor_, trueEnd_)) ioFailed();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void copyRange(file_handle& file, int64_t source, int64_t destination, int64_t length) {
  if (length <= 0 || source == destination) return;
  char chunk[kCopyChunk];
  // Moving 1000 bytes from 0 to 100 first copies 488-999 to 588-1099, then 0-487 to 100-587. Going
  // upward, the first chunk would overwrite 512-611 before they were read.
  const bool downward = destination > source && destination < source + length;
  int64_t done = 0;
  while (done < length) {
    const auto part = static_cast<int32_t>(std::min<int64_t>(kCopyChunk, length - done));
    // Downward runs from the top, so no chunk overwrites bytes still to copy.
    const int64_t offset = downward ? length - done - part : done;
    file.seek(source + offset);
    file.read_block(chunk, part);
    file.seek(destination + offset);
    file.write(chunk, part);
    file.flush();
    done += part;
  }
}

}  // namespace tamrix::dataset
