/*
 * Exercises a growable text buffer that is written at its end and read back line by line from a
 * separate read position. Text goes in as raw characters, counted strings, whole lines or
 * key=value items. Every writer needs an init before use and a destroy at the end, with a reset or
 * a take in between to empty it for reuse. The tests compare the buffer's capacity, the length in
 * use, the line flag and the read position, since these change independently of each other.
 */
#include "runtime/common/text_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace tamrix {
namespace {

std::string written(const text_writer& writer) { return std::string(writer.buffer.text(), writer.length); }

// The capacity grows by doubling until the text fits: 3 characters fit in 4, and 3 + 2 = 5 need 8.
TEST(TextWriter, CapacityDoublesAndTheTextIsKept) {
  text_writer writer;
  text_writer_init(writer, 4);
  EXPECT_EQ(writer.buffer.length(), 4);
  text_writer_append(writer, "abc", 3);
  EXPECT_EQ(writer.buffer.length(), 4);
  text_writer_append(writer, "de", 2);
  EXPECT_EQ(writer.buffer.length(), 8);
  text_writer_append(writer, "0123456789abcdefghij", 20);  // 25 needed: 8 doubles to 32
  EXPECT_EQ(writer.buffer.length(), 32);
  EXPECT_EQ(written(writer), "abcde0123456789abcdefghij");
  text_writer_destroy(writer);
  EXPECT_FALSE(writer.buffer.is_set());
  EXPECT_EQ(writer.length, 0);
}

TEST(TextWriter, TheLineCompleteFlagStaysUntilAReset) {
  text_writer writer;
  text_writer_init(writer, 400);
  text_writer_append(writer, "\r", 1);
  EXPECT_EQ(writer.line_complete, 0);
  text_writer_append(writer, "\n", 1);  // the line end may arrive in pieces
  EXPECT_EQ(writer.line_complete, 1);
  // Text without a line end does not lower the flag, so it means that a line end has arrived since
  // the last reset, not that the text ends with one.
  text_writer_append_string(writer, counted_string("more"));
  EXPECT_EQ(writer.line_complete, 1);
  text_writer_reset(writer);
  EXPECT_EQ(writer.line_complete, 0);
  EXPECT_EQ(writer.length, 0);
  EXPECT_EQ(writer.buffer.length(), 400) << "a reset keeps the capacity";
  text_writer_append_line(writer, counted_string("x"));
  EXPECT_EQ(writer.line_complete, 1);
  EXPECT_EQ(written(writer), "x\r\n");
  text_writer_destroy(writer);
}

TEST(TextWriter, LinesAreReadBackWithoutTheirLineEnds) {
  text_writer writer;
  text_writer_init(writer, 8);
  EXPECT_FALSE(text_writer_has_line(writer));
  text_writer_append_string(writer, counted_string("HTTP/1.0 200 OK\r\nbare\n\r\npartial"));
  ASSERT_TRUE(text_writer_has_line(writer));
  EXPECT_EQ(text_writer_read_line(writer).view(), "HTTP/1.0 200 OK");
  EXPECT_EQ(text_writer_read_line(writer).view(), "bare");
  EXPECT_EQ(text_writer_read_line(writer).view(), "");
  EXPECT_FALSE(text_writer_has_line(writer));
  // A read that finds no line end must leave the position alone: "partial" stays unread, so the
  // piece appended next completes it to "partial end".
  const int32_t position = writer.read_position;
  EXPECT_EQ(text_writer_read_line(writer).view(), "") << "no line end ahead";
  EXPECT_EQ(writer.read_position, position);
  text_writer_append(writer, " end\n", 5);
  EXPECT_EQ(text_writer_read_line(writer).view(), "partial end");
  text_writer_destroy(writer);
}

TEST(TextWriter, AppendItemWritesKeysValuesAndSeparators) {
  text_writer writer;
  text_writer_init(writer, 16);
  text_writer_append_item(writer, "nocreate", nullptr, ",");
  EXPECT_EQ(written(writer), "nocreate") << "nothing written yet: no separator";
  text_writer_append_item(writer, "type", "", ",");
  // A value is quoted when it contains the separator, and its own quotes are then doubled. The
  // quote in x"y alone does not cause quoting, and an empty value is written like a null one,
  // without the equals sign.
  text_writer_append_item(writer, "ext", "dat,idx", ",");
  text_writer_append_item(writer, "title", "say \"a,b\"", ",");
  text_writer_append_item(writer, "name", "x\"y", ",");
  text_writer_append_item(writer, ";free", "a,b", nullptr);  // no separator: nothing is quoted either
  EXPECT_EQ(written(writer), "nocreate,type,ext=\"dat,idx\",title=\"say \"\"a,b\"\"\",name=x\"y;free=a,b");

  const counted_string taken = text_writer_take(writer);
  EXPECT_EQ(taken.length(), 65);
  EXPECT_EQ(writer.length, 0);
  text_writer_append_item(writer, "first", "1", ",");
  EXPECT_EQ(written(writer), "first=1") << "after a take the next item has no separator";
  text_writer_destroy(writer);
}

}  // namespace
}  // namespace tamrix
