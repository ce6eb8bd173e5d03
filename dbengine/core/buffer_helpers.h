#pragma once
// Small operations on the engine's value types that many parts share:
// filling a shared buffer from a stream in one call, converting stored
// floats to doubles and back, sorting and subtracting lists of 64-bit
// positions, reading a length-prefixed text, skipping tokenizer fields and
// taking pieces of a counted string.

#include <cstdint>

#include "runtime/common/byte_stream.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/shared_buffer.h"
#include "runtime/common/string_tokenizer.h"

namespace tamrix {

// Stream fills: each gives the buffer its own body, then makes one call of
// the stream over its storage; the stream's failure passes through.
// n bytes into the text's storage at `offset` (raises 111 with the stream's
// name when they do not fit in the text).
void read_text_at(counted_string& text, int32_t offset, int32_t n, readable_stream& stream);
void read_buffer_bytes(shared_buffer& buffer, readable_stream& stream);
void read_buffer_shorts(shared_buffer& buffer, readable_stream& stream);
void read_buffer_longs(shared_buffer& buffer, readable_stream& stream);
void read_buffer_floats(shared_buffer& buffer, readable_stream& stream);
void read_buffer_doubles(shared_buffer& buffer, readable_stream& stream);
// A 32-bit length, then that many characters. A negative length, or one
// that needs more bytes than a positioned stream holds, raises 108 with the
// stream's name.
void read_counted_text(counted_string& text, readable_stream& stream);

// Raises 108 with the stream's name when a count read from it cannot be
// right: negative, or more elements of `element_size` bytes than a
// positioned stream holds behind its position.
void check_stored_count(readable_stream& stream, int64_t count, int32_t element_size);

// Each float widened to the double of its short decimal when that lies
// within the float's precision (0.1f gives 0.1).
shared_buffer floats_to_doubles(const shared_buffer& floats);
// The same; the stored missing value `missing`, narrowed to a float, widens to
// a neighbour of itself and comes back as `missing` exactly.
shared_buffer floats_to_doubles_keeping_missing(const shared_buffer& floats, double missing);
// Each double rounded to the nearest float.
shared_buffer doubles_to_floats(const shared_buffer& doubles);

// A position list: 64-bit signed values. Ascending, in place.
void sort_positions(shared_buffer& positions);
// The elements of sorted a that are not in sorted b, in a's order.
shared_buffer subtract_positions(const shared_buffer& a, const shared_buffer& b);

// Takes and drops up to n fields, stopping when the tokenizer is done.
void string_tokenizer_skip(string_tokenizer& tokenizer, int32_t n);

// The first n characters (n kept within the text).
counted_string counted_string_head(const counted_string& text, int32_t n);
// The first n characters, or the whole text when it is shorter.
counted_string counted_string_left(const counted_string& text, int32_t n);
// The characters from the position to the end.
counted_string counted_string_tail(const counted_string& text, int32_t position);
// The last n characters, or the whole text when it is shorter.
counted_string counted_string_right(const counted_string& text, int32_t n);
// The C text, the text, then the C text's characters in reverse order.
counted_string counted_string_wrap(const counted_string& text, const char* wrapper);

}  // namespace tamrix
