#pragma once
// The text writer: a buffer that texts are appended to and lines read back
// from. The field-expression joiners, the format attribute text, the native
// server's summary texts and the line-oriented network code build their
// texts in it. Its capacity doubles as the text grows.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

// A buffer that texts are appended to and lines read back from.
struct text_writer {
  // Storage: its length is the capacity; the written text is its first `length` characters.
  counted_string buffer;
  int32_t length = 0;
  // Start of the next line to read back.
  int32_t read_position = 0;
  // 1 once an append leaves the text ending with the line end; only a reset clears it.
  int32_t line_complete = 0;
  // CR LF.
  counted_string line_end;
};

// An empty writer of the given capacity (at least 1 is used) with the line end CR LF.
void text_writer_init(text_writer& writer, int32_t capacity);
// Appends n bytes, doubling the capacity as often as needed. Raises 906 when
// the text would outgrow a counted string.
void text_writer_append(text_writer& writer, const char* bytes, int32_t n);
// Appends the string's characters (without its terminator).
void text_writer_append_string(text_writer& writer, const counted_string& text);
// Appends the string's characters and the line end.
void text_writer_append_line(text_writer& writer, const counted_string& text);
// Appends one key=value item: the separator first when one is given and
// something was written since the read position, then the key, then, when
// the value is given and not empty, "=" and the value, in double quotes (its
// own double quotes doubled) when it holds the separator's first character.
// Null stands for no value and for no separator.
void text_writer_append_item(text_writer& writer, const char* key, const char* value, const char* separator);
// True when a line feed lies at or after the read position among the written characters.
[[nodiscard]] bool text_writer_has_line(const text_writer& writer);
// The next line from the read position, without its LF and one CR before it;
// the read position moves past the LF. With no LF ahead, the empty string,
// and the read position stays.
counted_string text_writer_read_line(text_writer& writer);
// The written text; the writer is then reset.
counted_string text_writer_take(text_writer& writer);
// Length, read position and line-complete flag to 0; the capacity stays.
void text_writer_reset(text_writer& writer);
// Releases the line end and the buffer; the writer is empty afterwards.
void text_writer_destroy(text_writer& writer);

}  // namespace tamrix
