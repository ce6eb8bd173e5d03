#include "runtime/common/byte_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/common/db_exception.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {
namespace {

constexpr int64_t kMaxStreamBytes = 0x7FFFFFFF;
constexpr int32_t kFirstLineCapacity = 260;
constexpr int32_t kSkipLineCapacity = 200;
constexpr char kRamFileArgument[] = "internal RAM file";

void reverseElements(void* values, int32_t n, int32_t size) {
  auto* bytes = static_cast<unsigned char*>(values);
  for (int32_t i = 0; i < n; ++i) std::reverse(bytes + int64_t{i} * size, bytes + int64_t{i + 1} * size);
}

template <class T>
T readValue(readable_stream& stream) {
  T value{};
  stream.read_block(&value, static_cast<int32_t>(sizeof value));
  if (stream.byte_order() != kLittleEndian && sizeof value > 1) reverseElements(&value, 1, sizeof value);
  return value;
}

}  // namespace

void readable_stream::readElements(void* values, int32_t n, int32_t size) {
  if (n <= 0) return;
  read_block(values, n * size);
  if (byteOrder_ != kLittleEndian) reverseElements(values, n, size);
}

void readable_stream::skip(int32_t n) {
  char byte = 0;
  for (int32_t i = 0; i < n; ++i) read_block(&byte, 1);
}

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

counted_string readable_stream::read_line_text() {
  std::vector<char> buffer(kFirstLineCapacity);
  int32_t used = 0;
  for (;;) {
    const auto room = static_cast<int32_t>(buffer.size()) - used;
    const int32_t got = read_line(buffer.data() + used, room);
    used += got;
    // A chunk that did not fill its room, or that ends with the line feed,
    // completes the line; a full one may have more behind it.
    if (got < room - 1 || (got > 0 && buffer[static_cast<size_t>(used - 1)] == '\n')) break;
    if (buffer.size() >= static_cast<size_t>(kMaxStreamBytes / 2)) break;
    buffer.resize(2 * buffer.size() - 1);
  }
  while (used > 0 &&
         (buffer[static_cast<size_t>(used - 1)] == '\n' || buffer[static_cast<size_t>(used - 1)] == '\r')) {
    --used;
  }
  return counted_string(buffer.data(), used);
}

int32_t readable_stream::skip_line() {
  char buffer[kSkipLineCapacity];
  int32_t total = 0;
  for (;;) {
    const int32_t got = read_line(buffer, kSkipLineCapacity);
    total += got;
    if (got < kSkipLineCapacity - 1 || buffer[got - 1] == '\n') return total;
  }
}

int8_t readable_stream::read_char() { return readValue<int8_t>(*this); }
uint8_t readable_stream::read_uchar() { return readValue<uint8_t>(*this); }
int16_t readable_stream::read_short() { return readValue<int16_t>(*this); }
uint16_t readable_stream::read_ushort() { return readValue<uint16_t>(*this); }
int32_t readable_stream::read_long() { return readValue<int32_t>(*this); }
uint32_t readable_stream::read_ulong() { return readValue<uint32_t>(*this); }
float readable_stream::read_float() { return readValue<float>(*this); }
double readable_stream::read_double() { return readValue<double>(*this); }
void readable_stream::read_shorts(int16_t* values, int32_t n) { readElements(values, n, 2); }
void readable_stream::read_longs(int32_t* values, int32_t n) { readElements(values, n, 4); }
void readable_stream::read_floats(float* values, int32_t n) { readElements(values, n, 4); }
void readable_stream::read_doubles(double* values, int32_t n) { readElements(values, n, 8); }

void writeable_stream::writeElements(const void* values, int32_t n, int32_t size) {
  if (n <= 0) return;
  if (byteOrder_ == kLittleEndian || size == 1) {
    write(values, n * size);
    return;
  }
  const auto* bytes = static_cast<const unsigned char*>(values);
  unsigned char reversed[8];
  for (int32_t i = 0; i < n; ++i) {
    std::reverse_copy(bytes + int64_t{i} * size, bytes + int64_t{i + 1} * size, reversed);
    write(reversed, size);
  }
}

void writeable_stream::write_char(int8_t value) { writeElements(&value, 1, 1); }
void writeable_stream::write_uchar(uint8_t value) { writeElements(&value, 1, 1); }
void writeable_stream::write_short(int16_t value) { writeElements(&value, 1, 2); }
void writeable_stream::write_ushort(uint16_t value) { writeElements(&value, 1, 2); }
void writeable_stream::write_long(int32_t value) { writeElements(&value, 1, 4); }
void writeable_stream::write_ulong(uint32_t value) { writeElements(&value, 1, 4); }
void writeable_stream::write_float(float value) { writeElements(&value, 1, 4); }
void writeable_stream::write_double(double value) { writeElements(&value, 1, 8); }
void writeable_stream::write_shorts(const int16_t* values, int32_t n) { writeElements(values, n, 2); }
void writeable_stream::write_longs(const int32_t* values, int32_t n) { writeElements(values, n, 4); }
void writeable_stream::write_floats(const float* values, int32_t n) { writeElements(values, n, 4); }
void writeable_stream::write_doubles(const double* values, int32_t n) { writeElements(values, n, 8); }

void writeable_stream::write_line(const char* text) {
  write_line(text, static_cast<int32_t>(std::min<size_t>(std::strlen(text), kMaxStreamBytes)));
}

void writeable_stream::write_line(const char* text, int32_t n) {
  write(text, n);
  write("\r\n", 2);
}

void writeable_stream::write_filler(int32_t n) {
  const char filler = 'X';
  for (int32_t i = 0; i < n; ++i) write(&filler, 1);
}

ram_file::ram_file(const counted_string& name, int32_t initial_capacity, bool resizeable)
    : name_(name), bytes_(1, std::max(initial_capacity, 0)), resizeable_(resizeable) {}

const char* ram_file::data() const { return static_cast<const char*>(shared_buffer_element(bytes_, 0)); }

int32_t ram_file::read_chars(void* buffer, int32_t n) {
  const int32_t copied = std::clamp(n, 0, length_ - position_);
  if (copied > 0) std::memcpy(buffer, data() + position_, static_cast<size_t>(copied));
  position_ += copied;
  return copied;
}

void ram_file::read_block(void* buffer, int32_t n) {
  if (n < 0 || n > length_ - position_) throw file_io_failed(name_);
  (void)read_chars(buffer, n);
}

void ram_file::skip(int32_t n) {
  if (n < 0 || n > length_ - position_) throw file_io_failed(name_);
  position_ += n;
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

void ram_file::checkResizeable() const {
  if (!resizeable_) throw db_exception::with_text(kErrorFixedLength, kRamFileArgument);
}

void ram_file::reserve(int64_t bytes) {
  if (bytes > kMaxStreamBytes) throw db_exception(kErrorFileSizeLimit);
  if (bytes <= bytes_.count()) return;
  if (!resizeable_) throw db_exception::with_text(kErrorBoundsViolation, kRamFileArgument);
  // Doubling keeps a long run of small writes linear.
  int64_t grown = std::max<int64_t>(bytes_.count(), 1);
  while (grown < bytes) grown *= 2;
  shared_buffer_set_count(bytes_, static_cast<int32_t>(std::min(grown, kMaxStreamBytes)));
}

void ram_file::write(const void* buffer, int32_t n) {
  if (n <= 0) return;
  reserve(int64_t{position_} + n);
  std::memcpy(static_cast<char*>(shared_buffer_element_at(bytes_, position_)), buffer,
              static_cast<size_t>(n));
  position_ += n;
  length_ = std::max(length_, position_);
}

void ram_file::write_line(const char* text, int32_t n) { write(text, n); }

void ram_file::write_filler(int32_t n) {
  if (n <= 0) return;
  reserve(int64_t{position_} + n);
  position_ += n;
  length_ = std::max(length_, position_);
}

void ram_file::seek(int64_t position) {
  if (position < 0 || position > kMaxStreamBytes) throw db_exception::with_text(kErrorSeekFailed, name_);
  seek_from(static_cast<int32_t>(position), kSeekFromStart);
}

void ram_file::seek_from(int32_t offset, int32_t origin) {
  int64_t target = offset;
  if (origin == kSeekFromCurrent) target += position_;
  if (origin == kSeekFromEnd) target += length_;
  if (target < 0 || target > length_) throw db_exception::with_text(kErrorSeekFailed, name_);
  position_ = static_cast<int32_t>(target);
}

void ram_file::zeroFrom(int64_t length) {
  // Bytes a longer length takes in read as zero, whatever they held before.
  if (length > length_) {
    std::memset(shared_buffer_element_at(bytes_, length_), 0, static_cast<size_t>(length - length_));
  }
}

void ram_file::grow_to(int64_t length) {
  checkResizeable();
  if (length < 0 || length > kMaxStreamBytes) throw db_exception(kErrorFileSizeLimit);
  reserve(length);
  zeroFrom(length);
  length_ = static_cast<int32_t>(length);
  position_ = length_;
}

void ram_file::set_length(int64_t length) {
  checkResizeable();
  if (length < 0 || length > kMaxStreamBytes) throw db_exception(kErrorFileSizeLimit);
  reserve(length);
  zeroFrom(length);
  length_ = static_cast<int32_t>(length);
  // The position stays within the data.
  position_ = std::min(position_, length_);
}

}  // namespace tamrix
