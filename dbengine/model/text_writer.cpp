/*
 * Tears a text writer down, zeroing its positions so that none outlives the released buffer.
 */
#include "dbengine/model/text_writer.h"

namespace tamrix {

void text_writer_destroy(text_writer& writer) {
  counted_string_release(writer.line_end);
  counted_string_release(writer.buffer);
  writer.length = 0;
  writer.read_position = 0;
  writer.line_complete = 0;
}

}  // namespace tamrix
