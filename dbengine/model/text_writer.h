#pragma once
// The text writer record: a buffer that texts are appended to and lines read
// back from, used by the field-expression joiners, the format attribute text
// and the line-oriented network code.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

struct text_writer {
  // Storage: its size is the capacity; the written text is its first `length` characters.
  counted_string buffer;
  int32_t length = 0;
  // Start of the next line to read back.
  int32_t read_position = 0;
  // 1 once an append leaves the text ending with the line end.
  int32_t line_complete = 0;
  counted_string line_end;
};

// Releases the line end and the buffer; the writer is empty afterwards.
void text_writer_destroy(text_writer& writer);

}  // namespace tamrix
