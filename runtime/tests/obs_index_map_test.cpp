#include "runtime/ordering/obs_index_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using ::testing::ElementsAre;

class ObsIndexMapTest : public testing::ThreadErrorFixture {};

TEST_F(ObsIndexMapTest, CodesAreMixedRadixNumbersFirstDimensionFastest) {
  ObsIndexMap map(4);
  const std::vector<int32_t> period{0, 1, 2, 0};
  const std::vector<int32_t> section{0, 0, 0, 1};
  ASSERT_TRUE(map.addLevel(period, 3));
  ASSERT_TRUE(map.addLevel(section, 2));
  EXPECT_THAT(map.codes(), ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(map.levels(), ElementsAre(3, 2));
  EXPECT_EQ(map.cellsOfFirst(1), 3);
  EXPECT_EQ(map.cellsOfFirst(2), 6);
}

TEST_F(ObsIndexMapTest, TooManyCellsOrBadRunsAreRefused) {
  ObsIndexMap map(2);
  const std::vector<int32_t> runs{0, 1};
  ASSERT_TRUE(map.addLevel(runs, 65536));
  EXPECT_FALSE(map.addLevel(runs, 65536)) << "2^32 cells do not fit";
  EXPECT_THAT(0, HasPendingError(kTooManyCategoriesError));
  threadErrorClear();
  EXPECT_THAT(map.levels(), ElementsAre(65536)) << "nothing changed";
  const std::vector<int32_t> outside{0, 2};
  EXPECT_FALSE(map.addLevel(outside, 2));
  EXPECT_THAT(0, HasPendingError(kTooManyCategoriesError));
}

}  // namespace
}  // namespace tamrix
