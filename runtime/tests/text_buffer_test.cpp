#include "runtime/text/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(TextBuffer, StartsWithAtLeast64Bytes) {
  TextBuffer small(0);
  EXPECT_EQ(small.capacity(), 64);
  TextBuffer large(1000);
  EXPECT_EQ(large.capacity(), 1000);
}

TEST(TextBuffer, GrowsWhenTheTerminatorNoLongerFitsBelowCapacity) {
  TextBuffer buffer(0);
  buffer.appendChars(std::string(62, 'a').c_str());
  EXPECT_EQ(buffer.capacity(), 64) << "62 characters and the terminator fit";
  buffer.appendChar('b');
  EXPECT_EQ(buffer.capacity(), 128) << "need 64 is not below 64: doubled";
  buffer.terminate();
  EXPECT_EQ(std::string(buffer.characters()), std::string(62, 'a') + "b");
}

// Doubled up to 16,000 bytes of headroom, which holds up to a need of
// 64,000; a quarter of the need past that.
TEST(TextBuffer, LargeBuffersGrowBy16000ThenByAQuarter) {
  const struct {
    int32_t held;
    int32_t grown;
  } cases[] = {{10000, 20004}, {50000, 50002 + 16000}, {63999, 64001 + 16000}, {100000, 100002 + 25000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    TextBuffer buffer(c.held + 2);
    buffer.appendChars(std::string(static_cast<size_t>(c.held), 'x').c_str());
    EXPECT_EQ(buffer.capacity(), c.held + 2);
    buffer.appendChar('y');
    EXPECT_EQ(buffer.capacity(), c.grown);
    EXPECT_EQ(buffer.length(), c.held + 1);
  }
}

// Ten megabytes built a line at a time are copied a bounded number of times.
TEST(TextBuffer, ALongTextGrowsGeometrically) {
  TextBuffer buffer(0);
  const std::string line(99, 'z');
  int32_t previous = buffer.capacity();
  int32_t growths = 0;
  for (int32_t i = 0; i < 100000; ++i) {
    buffer.appendChars(line.c_str());
    buffer.appendChar('\n');
    if (buffer.capacity() != previous) ++growths;
    previous = buffer.capacity();
  }
  ASSERT_EQ(buffer.length(), 100000 * 100);
  // Doublings to 32 KB, about three steps of 16,000, then log base 1.25 of
  // 10 MB over 64 KB: 23.
  EXPECT_LE(growths, 40);
  EXPECT_EQ(buffer.view().substr(buffer.length() - 100), line + "\n");
}

TEST(TextBuffer, PendingErrorMakesGrowthFailAndKeepsTheText) {
  TextBuffer buffer(0);
  buffer.appendChars("kept");
  threadErrorSet(14);
  buffer.appendChars(std::string(100, 'z').c_str());
  EXPECT_EQ(buffer.length(), 4);
  EXPECT_EQ(buffer.capacity(), 64);
  buffer.appendChar('!');  // fits without growing, so it is written
  threadErrorClear();
  EXPECT_EQ(buffer.view(), "kept!");
}

TEST(TextBuffer, AppendFormsIntoAString) {
  TextBuffer buffer(0);
  buffer.appendChars("abc");
  buffer.appendInt(12);
  buffer.appendBytes("xyz", 2);
  buffer.appendString(vstring("-"));
  buffer.appendInt(-7);
  vstring s;
  s.assignFromBuffer(buffer);
  EXPECT_STREQ(s.text(), "abc12xy--7");
}

}  // namespace
}  // namespace tamrix
