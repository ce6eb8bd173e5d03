/*
 * Gives file-like access to memory, in one class for writing and one for reading. MemorySpec
 * gathers written bytes up to a limit, and past it goes on counting without storing. HeldBytesSpec
 * reads from a buffer of which it keeps just the pointer, so that buffer must outlive its use.
 * Opening, seeking, reading, writing and asking for the length do nothing while a thread error is
 * pending; readBytesAt does not look at it.
 */
#include "runtime/text/io_specification.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/thread_error.h"

namespace tamrix {

MemorySpec::MemorySpec(int64_t limit) : limit_(std::max<int64_t>(limit, 0)) {}

bool MemorySpec::openForWrite(bool /*truncate*/, bool /*binary*/, bool /*overwriteAllowed*/) {
  if (threadErrorPending()) return false;
  bytes_.clear();
  position_ = end_ = 0;
  kept_ = true;
  return true;
}

// end_ never shrinks here and goes on growing after the bytes are dropped, so length() still tells
// the full size. With a limit of 10, writing 8 bytes and then 4 sets end_ to 12 and leaves no
// bytes.
void MemorySpec::reach(int64_t end) {
  if (end <= end_) return;
  end_ = end;
  if (!kept_) return;
  if (end > limit_) {
    kept_ = false;
    // Swapping with an empty vector releases the memory, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(bytes_);
    return;
  }
  bytes_.resize(static_cast<size_t>(end));
}

// A seek past the end lengthens the content, with zeros while it is kept; seekForRead comes
// through here too.
void MemorySpec::moveTo(int64_t position) {
  position_ = std::max<int64_t>(position, 0);
  reach(position_);
}

void MemorySpec::writeBytes(const void* data, int32_t n) {
  if (threadErrorPending() || n <= 0) return;
  // The buffer must cover the whole range before the copy, and this call may also clear kept_.
  reach(position_ + n);
  if (kept_) std::memcpy(bytes_.data() + position_, data, static_cast<size_t>(n));
  position_ += n;
}

void MemorySpec::seekForWrite(int64_t offset, int32_t origin) {
  if (threadErrorPending()) return;
  const int64_t from = origin == 1 ? position_ : (origin == 2 ? end_ : 0);
  moveTo(from + offset);
}

void MemorySpec::seekForRead(int64_t offset, int32_t origin) { seekForWrite(offset, origin); }

// Asking for the length also moves the position to the end, so a caller must seek before going on
// elsewhere.
int64_t MemorySpec::length() {
  if (threadErrorPending()) return 0;
  position_ = end_;
  return end_;
}

HeldBytesSpec::HeldBytesSpec(const uint8_t* bytes, int64_t size, vstring name, bool database)
    : bytes_(bytes), size_(std::max<int64_t>(size, 0)), database_(database) {
  name_ = std::move(name);
}

void HeldBytesSpec::hold(const uint8_t* bytes, int64_t size, std::string_view name) {
  bytes_ = bytes;
  size_ = std::max<int64_t>(size, 0);
  position_ = 0;
  name_.assignView(name);
}

bool HeldBytesSpec::openForRead(bool /*binary*/) {
  if (threadErrorPending()) return false;
  position_ = 0;
  return true;
}

// Leaves position_ alone and answers a short count near the end: with 10 bytes held, 5 asked for
// at 8 gives 2, and at 12 gives 0.
int64_t HeldBytesSpec::readBytesAt(int64_t position, void* buffer, int64_t n) const {
  if (position < 0 || n < 0) return 0;
  const int64_t got = std::min(n, std::max<int64_t>(size_ - position, 0));
  if (got > 0) std::memcpy(buffer, bytes_ + position, static_cast<size_t>(got));
  return got;
}

int32_t HeldBytesSpec::readBytes(void* buffer, int32_t n) {
  if (threadErrorPending() || n <= 0) return 0;
  const auto got = static_cast<int32_t>(readBytesAt(position_, buffer, n));
  position_ += got;
  return got;
}

void HeldBytesSpec::seekForRead(int64_t offset, int32_t origin) {
  if (threadErrorPending()) return;
  const int64_t from = origin == 1 ? position_ : (origin == 2 ? size_ : 0);
  // Unlike MemorySpec, a seek here stops at the ends of the held bytes.
  position_ = std::clamp<int64_t>(from + offset, 0, size_);
}

int64_t HeldBytesSpec::length() {
  if (threadErrorPending()) return 0;
  position_ = size_;
  return size_;
}

}  // namespace tamrix
