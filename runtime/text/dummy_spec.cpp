/*
 * Measures output without storing it: writes and seeks move a position, and the furthest one
 * reached is the length.
 */
#include "runtime/text/io_specification.h"

#include <algorithm>

#include "runtime/thread_error.h"

namespace tamrix {

DummySpec::DummySpec() {
  path_.assignChars(kSizeCounterName);
  name_.assign(path_);
}

void DummySpec::moveTo(uint64_t position) {
  position_ = position;
  highWater_ = std::max(highWater_, position_);
}

void DummySpec::writeBytes(const void* /*data*/, int32_t n) {
  if (threadErrorPending() || n <= 0) return;
  moveTo(position_ + static_cast<uint64_t>(n));
}

// The offset counts from the start whatever the origin, and a negative one becomes 0.
void DummySpec::seekForWrite(int64_t offset, int32_t /*origin*/) {
  if (threadErrorPending()) return;
  moveTo(static_cast<uint64_t>(std::max<int64_t>(offset, 0)));
}

void DummySpec::seekForRead(int64_t offset, int32_t origin) { seekForWrite(offset, origin); }

int64_t DummySpec::length() {
  if (threadErrorPending()) return 0;
  // Leaves the position at the end, so a following write adds to the length.
  position_ = highWater_;
  return static_cast<int64_t>(highWater_);
}

}  // namespace tamrix
