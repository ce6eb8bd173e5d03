#pragma once
// The two stream interfaces through which the side libraries read and write
// bytes, and the memory stream over a shared byte buffer. Files, windows of
// files and network connections implement the same interfaces in the
// database engine. Multi-byte values are little-endian unless a stream's
// byte order says otherwise; failures raise db_exception.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

// Byte order of a stream's typed values.
inline constexpr int32_t kLittleEndian = 1;
inline constexpr int32_t kBigEndian = 0;

class readable_stream {
 public:
  virtual ~readable_stream() = default;

  // Up to n bytes; fewer (down to 0) at the end of the data.
  virtual int32_t read_chars(void* buffer, int32_t n) = 0;
  // Exactly n bytes, or raises.
  virtual void read_block(void* buffer, int32_t n) = 0;
  // True while at least one byte remains.
  virtual bool has_more() = 0;
  // One line, or its first capacity - 1 characters, into the buffer with a
  // NUL after them; returns the characters stored. Here: byte by byte,
  // stopping after a line feed, which is stored.
  virtual int32_t read_line(char* buffer, int32_t capacity);

  int32_t byte_order() const { return byteOrder_; }

 protected:
  int32_t byteOrder_ = kLittleEndian;
};

class writeable_stream {
 public:
  virtual ~writeable_stream() = default;

  // Writes n bytes, or raises.
  virtual void write(const void* buffer, int32_t n) = 0;
  // A text of n characters; streams of lines end it with CR LF, others
  // write the bytes alone.
  virtual void write_line(const char* text, int32_t n);

  void write_long(int32_t value);
  void write_shorts(const int16_t* values, int32_t n);
  void write_longs(const int32_t* values, int32_t n);
  void write_floats(const float* values, int32_t n);
  void write_doubles(const double* values, int32_t n);

  int32_t byte_order() const { return byteOrder_; }

 protected:
  int32_t byteOrder_ = kLittleEndian;

 private:
  // n elements of `size` bytes each in the stream's byte order.
  void writeElements(const void* values, int32_t n, int32_t size);
};

// A growing byte buffer in memory that reads and writes; always
// little-endian. Position <= length <= capacity, all below 2^31.
class ram_file : public readable_stream, public writeable_stream {
 public:
  // `name` names the stream in error messages.
  ram_file(const counted_string& name, int32_t initial_capacity);

  int32_t read_chars(void* buffer, int32_t n) override;
  void read_block(void* buffer, int32_t n) override;
  bool has_more() override;
  // Copies up to a line feed, which is consumed but not stored.
  int32_t read_line(char* buffer, int32_t capacity) override;
  void write(const void* buffer, int32_t n) override;
  // The bytes alone: a memory stream keeps no line ends of its own.
  void write_line(const char* text, int32_t n) override;

  // An absolute position within the data; outside raises 110.
  void seek(int64_t position);
  int64_t tell() const { return position_; }
  int32_t length() const { return length_; }
  const char* data() const;

 private:
  void reserve(int64_t bytes);

  counted_string name_;
  shared_buffer bytes_;
  int32_t position_ = 0;
  int32_t length_ = 0;
};

}  // namespace tamrix
