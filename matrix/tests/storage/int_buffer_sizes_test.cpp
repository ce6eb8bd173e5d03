/*
 * Checks that a count of 32-bit integers becomes a byte size within the signed 32-bit range, or
 * else zero with a pending error.
 */
#include "matrix/storage/int_buffer_sizes.h"

#include <gtest/gtest.h>

#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(IntBufferBytes, LimitIsTheMatrixEngines) {
  EXPECT_EQ(computeIntBufferBytes(0), 0);
  EXPECT_EQ(computeIntBufferBytes(5), 20);
  // 0x1FFFFFFF * 4 is 0x7FFFFFFC; one more element would need 0x80000000 bytes.
  EXPECT_EQ(computeIntBufferBytes(0x1FFFFFFF), 0x7FFFFFFC);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(computeIntBufferBytes(0x20000000), 0);
  EXPECT_THAT(nullptr, HasPendingError(1769));
  threadErrorClear();
  EXPECT_EQ(computeIntBufferBytes(-4), 0) << "a negative count is taken as unsigned";
  EXPECT_THAT(nullptr, HasPendingError(1769));
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
