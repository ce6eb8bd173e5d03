#include "runtime/common/counted_string_streams.h"

#include <cassert>

namespace tamrix {
namespace {

constexpr int32_t kInitialLineBuffer = 260;

// The line buffer of counted_string_read_line: made on first use, grown for
// long lines and kept, one per thread.
shared_buffer& lineBuffer() {
  thread_local shared_buffer buffer(1, kInitialLineBuffer);
  return buffer;
}

template <class T>
const T* elementsOf(const shared_buffer& buffer) {
  assert(buffer.element_size() == static_cast<int32_t>(sizeof(T)) && "elements of another size");
  return static_cast<const T*>(shared_buffer_element(buffer, 0));
}

}  // namespace

void writeable_stream_write_string(const counted_string& s, writeable_stream& stream) {
  stream.write_line(s.text(), s.length());
}

void counted_string_write_prefix(const counted_string& s, writeable_stream& stream, int32_t n) {
  assert(n >= 0 && n <= s.length() && "prefix longer than the string");
  stream.write(s.text(), n);
}

void counted_string_write_part(const counted_string& s, writeable_stream& stream, int32_t pos, int32_t n) {
  assert(pos >= 0 && n >= 0 && pos + n <= s.length() && "part outside the string");
  stream.write(s.text() + pos, n);
}

void counted_string_write_counted(const counted_string& s, writeable_stream& stream) {
  stream.write_long(s.length());
  stream.write(s.text(), s.length());
}

void shared_buffer_write_bytes(const shared_buffer& buffer, writeable_stream& stream) {
  stream.write(shared_buffer_element(buffer, 0), buffer.count() * buffer.element_size());
}

void shared_buffer_write_int16s(const shared_buffer& buffer, writeable_stream& stream) {
  stream.write_shorts(elementsOf<int16_t>(buffer), buffer.count());
}

void shared_buffer_write_int32s(const shared_buffer& buffer, writeable_stream& stream) {
  stream.write_longs(elementsOf<int32_t>(buffer), buffer.count());
}

void shared_buffer_write_floats(const shared_buffer& buffer, writeable_stream& stream) {
  stream.write_floats(elementsOf<float>(buffer), buffer.count());
}

void shared_buffer_write_int64s(const shared_buffer& buffer, writeable_stream& stream) {
  stream.write_doubles(elementsOf<double>(buffer), buffer.count());
}

void counted_string_read(counted_string& s, readable_stream& stream, int32_t n) {
  assert(n >= 0 && n <= s.length() && "read longer than the string");
  if (n == 0) return;
  stream.read_block(s.unique_text(), n);
}

void counted_string_read_line(counted_string& s, readable_stream& stream) {
  shared_buffer& buffer = lineBuffer();
  int32_t filled = 0;
  for (;;) {
    const int32_t size = buffer.count();
    char* text = static_cast<char*>(shared_buffer_element_at(buffer, 0));
    filled += stream.read_line(text + filled, size - filled);
    // A chunk that stopped short of the buffer's end, or on a line feed, ends the line.
    if (filled < size - 1 || (filled > 0 && text[filled - 1] == '\n')) break;
    shared_buffer_set_count(buffer, 2 * size);
  }
  const char* text = static_cast<const char*>(shared_buffer_element(buffer, 0));
  while (filled > 0 && (text[filled - 1] == '\r' || text[filled - 1] == '\n')) --filled;
  s = counted_string(text, filled);
}

}  // namespace tamrix
