#include "matrix/dbl_vector.h"

#include <gtest/gtest.h>

#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(DblVector, AllocatesZerosAndFillsThroughItsStride) {
  DblVector owned;
  ASSERT_TRUE(owned.allocate(4));
  EXPECT_EQ(owned.length(), 4);
  EXPECT_EQ(owned.stride(), 1);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(owned[k], 0.0);
  owned.fill(2.5);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(owned[k], 2.5);

  // A view of every third element of the caller's storage.
  double storage[9] = {};
  DblVector view(storage, 3, 3);
  view.fill(-1.0);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(storage[i], i % 3 == 0 ? -1.0 : 0.0) << i;
  view[1] = 7.0;
  EXPECT_EQ(storage[3], 7.0);

  // A copy shares the storage it owns, which outlives the original.
  DblVector copy;
  {
    DblVector original;
    ASSERT_TRUE(original.allocate(2));
    original[1] = 4.0;
    copy = original;
  }
  EXPECT_EQ(copy[1], 4.0);
  ASSERT_TRUE(copy.allocate(0));
  EXPECT_EQ(copy.length(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
