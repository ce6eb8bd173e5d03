#include "runtime/common/byte_stream.h"

#include <algorithm>
#include <cstring>

#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

constexpr int64_t kMaxStreamBytes = 0x7FFFFFFF;

}  // namespace

int32_t readable_stream::read_line(char* buffer, int32_t capacity) {
  if (capacity <= 0) return 0;
  int32_t n = 0;
  while (n < capacity - 1 && has_more()) {
    read_block(buffer + n, 1);
    if (buffer[n++] == '\n') break;
  }
  buffer[n] = '\0';
  return n;
}

void writeable_stream::write_line(const char* text, int32_t n) {
  write(text, n);
  write("\r\n", 2);
}

void writeable_stream::writeElements(const void* values, int32_t n, int32_t size) {
  if (n <= 0) return;
  if (byteOrder_ == kLittleEndian) {
    write(values, n * size);
    return;
  }
  const auto* bytes = static_cast<const unsigned char*>(values);
  unsigned char reversed[8];
  for (int32_t i = 0; i < n; ++i) {
    std::reverse_copy(bytes + i * size, bytes + (i + 1) * size, reversed);
    write(reversed, size);
  }
}

void writeable_stream::write_long(int32_t value) { writeElements(&value, 1, 4); }
void writeable_stream::write_shorts(const int16_t* values, int32_t n) { writeElements(values, n, 2); }
void writeable_stream::write_longs(const int32_t* values, int32_t n) { writeElements(values, n, 4); }
void writeable_stream::write_floats(const float* values, int32_t n) { writeElements(values, n, 4); }
void writeable_stream::write_doubles(const double* values, int32_t n) { writeElements(values, n, 8); }

ram_file::ram_file(const counted_string& name, int32_t initial_capacity)
    : name_(name), bytes_(1, std::max(initial_capacity, 0)) {}

const char* ram_file::data() const { return static_cast<const char*>(shared_buffer_element(bytes_, 0)); }

int32_t ram_file::read_chars(void* buffer, int32_t n) {
  const int32_t copied = std::clamp(n, 0, length_ - position_);
  if (copied > 0) std::memcpy(buffer, data() + position_, static_cast<size_t>(copied));
  position_ += copied;
  return copied;
}

void ram_file::read_block(void* buffer, int32_t n) {
  if (n < 0 || n > length_ - position_) throw db_exception::with_text(kErrorFileIoFailed, name_);
  (void)read_chars(buffer, n);
}

bool ram_file::has_more() { return position_ < length_; }

int32_t ram_file::read_line(char* buffer, int32_t capacity) {
  if (capacity < 2) {
    if (capacity == 1) buffer[0] = '\0';
    return 0;
  }
  int32_t n = 0;
  while (n < capacity - 1 && position_ < length_) {
    const char c = data()[position_++];
    if (c == '\n') break;
    buffer[n++] = c;
  }
  buffer[n] = '\0';
  return n;
}

void ram_file::reserve(int64_t bytes) {
  if (bytes > kMaxStreamBytes) throw db_exception::with_text(kErrorFileIoFailed, name_);
  if (bytes <= bytes_.count()) return;
  // Doubling keeps a long run of small writes linear.
  const int64_t grown = std::min<int64_t>(kMaxStreamBytes, std::max<int64_t>(bytes, 2 * int64_t{bytes_.count()}));
  shared_buffer_set_count(bytes_, static_cast<int32_t>(grown));
}

void ram_file::write(const void* buffer, int32_t n) {
  if (n <= 0) return;
  reserve(int64_t{position_} + n);
  std::memcpy(static_cast<char*>(shared_buffer_element_at(bytes_, position_)), buffer, static_cast<size_t>(n));
  position_ += n;
  length_ = std::max(length_, position_);
}

void ram_file::write_line(const char* text, int32_t n) { write(text, n); }

void ram_file::seek(int64_t position) {
  if (position < 0 || position > length_) throw db_exception::with_text(kErrorSeekFailed, name_);
  position_ = static_cast<int32_t>(position);
}

}  // namespace tamrix
