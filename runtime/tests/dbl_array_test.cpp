#include "runtime/dbl_array.h"

#include <gtest/gtest.h>

#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(DblArray, ConstructSizedGivesZerosAndReplacesTheContents) {
  dblArray a;
  EXPECT_EQ(a.elementCount(), 0);
  EXPECT_EQ(a.values(), nullptr);
  ASSERT_TRUE(a.constructSized(5));
  ASSERT_EQ(a.elementCount(), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(a.values()[i], 0.0);
  a.values()[4] = 2.5;
  ASSERT_TRUE(a.constructSized(1000));
  ASSERT_EQ(a.elementCount(), 1000);
  EXPECT_EQ(a.values()[4], 0.0) << "the old contents are not kept";
  EXPECT_EQ(a.values()[999], 0.0);
  ASSERT_TRUE(a.constructSized(0));
  EXPECT_EQ(a.elementCount(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
