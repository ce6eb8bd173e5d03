#pragma once
// The stream family through which the side libraries read and write bytes:
// the input and output interfaces, the stream that does both, the
// positioning and resizing extensions, and the memory stream over a shared
// byte buffer. Files and windows of files (file_handle.h) and network
// connections implement the same interfaces. Multi-byte values are
// little-endian unless a stream's byte order says otherwise; failures raise
// db_exception or one of the file errors of stream_errors.h.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

// Byte order of a stream's typed values: 1 is little-endian, anything else
// big-endian.
inline constexpr int32_t kLittleEndian = 1;
inline constexpr int32_t kBigEndian = 0;

// The 32-bit word that four stored bytes hold in the byte order.
[[nodiscard]] inline uint32_t stored_word(const void* bytes, int32_t byte_order) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  if (byte_order == kLittleEndian)
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return uint32_t{b[3]} | uint32_t{b[2]} << 8 | uint32_t{b[1]} << 16 | uint32_t{b[0]} << 24;
}

// The input interface of the stream family.
class readable_stream {
 public:
  virtual ~readable_stream() = default;

  // Up to n bytes; fewer (down to 0) at the end of the data.
  virtual int32_t read_chars(void* buffer, int32_t n) = 0;
  // Exactly n bytes, or raises.
  virtual void read_block(void* buffer, int32_t n) = 0;
  // Passes over n bytes; here n reads of one byte.
  virtual void skip(int32_t n);
  // True while at least one byte remains.
  virtual bool has_more() = 0;
  // A whole line of any length without its trailing CR and LF characters;
  // empty at the end of the data.
  virtual counted_string read_line_text();
  // One line, or its first capacity - 1 characters, into the buffer with a
  // NUL after them; returns the characters stored. Here: byte by byte,
  // stopping after a line feed, which is stored.
  virtual int32_t read_line(char* buffer, int32_t capacity);
  // Passes over the rest of the current line; returns the characters passed.
  virtual int32_t skip_line();

  virtual int8_t read_char();
  virtual uint8_t read_uchar();
  virtual int16_t read_short();
  virtual uint16_t read_ushort();
  virtual int32_t read_long();
  virtual uint32_t read_ulong();
  virtual float read_float();
  virtual double read_double();
  virtual void read_shorts(int16_t* values, int32_t n);
  virtual void read_longs(int32_t* values, int32_t n);
  virtual void read_floats(float* values, int32_t n);
  virtual void read_doubles(double* values, int32_t n);

  // The name that the stream's errors carry.
  virtual counted_string stream_name() const { return counted_string("stream"); }

  int32_t byte_order() const { return byteOrder_; }

 protected:
  // n elements of `size` bytes each, turned from the stream's byte order.
  void readElements(void* values, int32_t n, int32_t size);

  int32_t byteOrder_ = kLittleEndian;
};

// The output interface of the stream family.
class writeable_stream {
 public:
  virtual ~writeable_stream() = default;

  // Writes n bytes, or raises.
  virtual void write(const void* buffer, int32_t n) = 0;
  virtual void write_char(int8_t value);
  virtual void write_uchar(uint8_t value);
  virtual void write_short(int16_t value);
  virtual void write_ushort(uint16_t value);
  virtual void write_long(int32_t value);
  virtual void write_ulong(uint32_t value);
  virtual void write_float(float value);
  virtual void write_double(double value);
  virtual void write_shorts(const int16_t* values, int32_t n);
  virtual void write_longs(const int32_t* values, int32_t n);
  virtual void write_floats(const float* values, int32_t n);
  virtual void write_doubles(const double* values, int32_t n);
  // A C string through the write of n characters.
  void write_line(const char* text);
  // A text of n characters; streams of lines end it with CR LF, others
  // write the bytes alone.
  virtual void write_line(const char* text, int32_t n);
  // n filler bytes; here n bytes 'X' written one at a time.
  virtual void write_filler(int32_t n);

  int32_t byte_order() const { return byteOrder_; }

 protected:
  // n elements of `size` bytes each in the stream's byte order.
  void writeElements(const void* values, int32_t n, int32_t size);

  int32_t byteOrder_ = kLittleEndian;
};

// A stream that reads and writes.
class stream_handle : public readable_stream, public writeable_stream {
 public:
  int32_t byte_order() const { return readable_stream::byteOrder_; }

 protected:
  void set_byte_order(int32_t order) {
    readable_stream::byteOrder_ = order;
    writeable_stream::byteOrder_ = order;
  }
};

// Positioning: origins of seek_from.
inline constexpr int32_t kSeekFromStart = 0;
inline constexpr int32_t kSeekFromCurrent = 1;
inline constexpr int32_t kSeekFromEnd = 2;

// A stream that can be positioned.
class seekable_stream : public stream_handle {
 public:
  virtual void seek(int64_t position) = 0;
  virtual void seek_from(int32_t offset, int32_t origin) = 0;
  virtual int64_t tell() = 0;
};

// A positionable stream whose size can be changed.
class resizeable_stream : public seekable_stream {
 public:
  // The stream becomes at least `length` long and stands at its end.
  virtual void grow_to(int64_t length) = 0;
  virtual void set_length(int64_t length) = 0;
};

// A byte buffer in memory that reads and writes; always little-endian.
// Position <= length <= capacity, all below 2^31. A resizeable one grows by
// doubling; a fixed one keeps its first capacity.
class ram_file : public resizeable_stream {
 public:
  // `name` names the stream in error messages.
  ram_file(const counted_string& name, int32_t initial_capacity, bool resizeable = true);

  int32_t read_chars(void* buffer, int32_t n) override;
  void read_block(void* buffer, int32_t n) override;
  void skip(int32_t n) override;
  bool has_more() override;
  // Copies up to a line feed, which is consumed but not stored.
  int32_t read_line(char* buffer, int32_t capacity) override;
  void write(const void* buffer, int32_t n) override;
  using writeable_stream::write_line;
  // The bytes alone: a memory stream keeps no line ends of its own.
  void write_line(const char* text, int32_t n) override;
  // Advances by n; the bytes passed over keep what they held (zero when new).
  void write_filler(int32_t n) override;

  // An absolute position within the data; outside raises 110.
  void seek(int64_t position) override;
  void seek_from(int32_t offset, int32_t origin) override;
  int64_t tell() override { return position_; }
  void grow_to(int64_t length) override;
  void set_length(int64_t length) override;

  counted_string stream_name() const override { return name_; }

  int32_t length() const { return length_; }
  int32_t capacity() const { return bytes_.count(); }
  const char* data() const;

 private:
  // Room for `bytes`: raises 118 past 2^31 - 1, and 111 when the buffer
  // is fixed and too small.
  void reserve(int64_t bytes);
  void checkResizeable() const;
  void zeroFrom(int64_t length);

  counted_string name_;
  shared_buffer bytes_;
  bool resizeable_ = true;
  int32_t position_ = 0;
  int32_t length_ = 0;
};

}  // namespace tamrix
