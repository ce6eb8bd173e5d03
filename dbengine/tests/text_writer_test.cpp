/*
 * Checks that destroying a text writer drops its references to the buffer and line end and zeroes
 * its positions; storage's count falls from 2, test and writer, to the test's 1.
 */
#include "dbengine/model/text_writer.h"

#include <gtest/gtest.h>

namespace tamrix {
namespace {

TEST(TextWriter, DestroyReleasesItsTexts) {
  const counted_string storage("line one\r\n");
  const counted_string crlf("\r\n");
  text_writer writer{storage, 10, 4, 1, crlf};
  EXPECT_EQ(storage.reference_count(), 2);
  text_writer_destroy(writer);
  EXPECT_EQ(storage.reference_count(), 1);
  EXPECT_EQ(crlf.reference_count(), 1);
  EXPECT_FALSE(writer.buffer.is_set());
  EXPECT_FALSE(writer.line_end.is_set());
  EXPECT_EQ(writer.length, 0);
  EXPECT_EQ(writer.read_position, 0);
  EXPECT_EQ(writer.line_complete, 0);
}

}  // namespace
}  // namespace tamrix
