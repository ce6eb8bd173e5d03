/*
 * Checks that a count of doubles becomes a byte size within the signed 32-bit range, or else zero
 * with a pending error.
 */
#include "matrix/storage/buffer_sizes.h"

#include <gtest/gtest.h>

#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(DoubleBufferBytes, LimitIsTheMatrixEngines) {
  EXPECT_EQ(doubleBufferBytes(0), 0);
  EXPECT_EQ(doubleBufferBytes(3), 24);
  // 0xFFFFFFF * 8 is 0x7FFFFFF8; one more element would need 0x80000000 bytes.
  EXPECT_EQ(doubleBufferBytes(0xFFFFFFF), 0x7FFFFFF8);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(doubleBufferBytes(0x10000000), 0);
  EXPECT_THAT(nullptr, HasPendingError(1769));
  threadErrorClear();
  EXPECT_EQ(doubleBufferBytes(-1), 0) << "a negative count is taken as unsigned";
  EXPECT_THAT(nullptr, HasPendingError(1769));
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
