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

TEST(TextBuffer, LargeBuffersGrowBy16000NotByDoubling) {
  TextBuffer buffer(100002);
  buffer.appendChars(std::string(100000, 'x').c_str());
  EXPECT_EQ(buffer.capacity(), 100002);
  buffer.appendChar('y');
  EXPECT_EQ(buffer.capacity(), 100002 + 16000);
  EXPECT_EQ(buffer.length(), 100001);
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
