#pragma once
// Counted strings and shared buffers written to and read from streams.

#include <cstdint>

#include "runtime/common/byte_stream.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// The characters through the stream's text write.
void writeable_stream_write_string(const counted_string& s, writeable_stream& stream);
// The first n characters.
void counted_string_write_prefix(const counted_string& s, writeable_stream& stream, int32_t n);
// n characters from pos.
void counted_string_write_part(const counted_string& s, writeable_stream& stream, int32_t pos, int32_t n);
// The length as a 32-bit value, then the characters.
void counted_string_write_counted(const counted_string& s, writeable_stream& stream);
// Every element's bytes.
void shared_buffer_write_bytes(const shared_buffer& buffer, writeable_stream& stream);
// Every element through the stream's array writes, which apply its byte order.
void shared_buffer_write_int16s(const shared_buffer& buffer, writeable_stream& stream);
void shared_buffer_write_int32s(const shared_buffer& buffer, writeable_stream& stream);
// The same bytes as shared_buffer_write_int32s, through the 32-bit float write.
void shared_buffer_write_floats(const shared_buffer& buffer, writeable_stream& stream);
void shared_buffer_write_int64s(const shared_buffer& buffer, writeable_stream& stream);

// Reads n bytes over the string's first characters (the caller sized the
// string and placed the stream); a short read raises the stream's error.
void counted_string_read(counted_string& s, readable_stream& stream, int32_t n);
// The next line of the stream, whatever its length, without its trailing CR
// and LF characters; empty at the end of the stream.
void counted_string_read_line(counted_string& s, readable_stream& stream);

}  // namespace tamrix
