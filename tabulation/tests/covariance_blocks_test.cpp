// The covariance analysis's shared records: trailing principal blocks of its
// result matrices and the release of its work records.

#include "stats/covariance/covariance_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "matrix/storage/storage_block.h"
#include "platform/testing/test_support.h"
#include "tabulation/covariance_sort_index.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The 3 x 3 matrix with element (i, j) = 10 (i + 1) + j + 1 for i >= j.
SymmMatrix orderThree() {
  SymmMatrix s;
  s.allocate(3);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) *s.elementAddress(i, j) = 10.0 * (i + 1) + j + 1;
  }
  return s;
}

class CovarianceBlocks : public testing::ThreadErrorFixture {};

TEST_F(CovarianceBlocks, TrailingBlockIsAnIndependentCopy) {
  CovarianceResultSet results;
  results.addResult(4, SymmMatrix());
  const SymmMatrix held = orderThree();
  results.addResult(7, held);

  SymmMatrix whole;
  covarianceResultTrailingBlock(results, whole, 7, 0);
  ASSERT_EQ(whole.order, 3);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) EXPECT_EQ(*whole.elementAddress(i, j), *held.elementAddress(i, j));
  }
  EXPECT_NE(whole.data, held.data);

  results.trailingOffset = 1;
  SymmMatrix block;
  EXPECT_EQ(&covarianceResultTrailingBlock(results, block, 7, 0), &block);
  ASSERT_EQ(block.order, 2);
  EXPECT_EQ(*block.elementAddress(0, 0), 22);
  EXPECT_EQ(*block.elementAddress(1, 0), 32);
  EXPECT_EQ(*block.elementAddress(1, 1), 33);
  *block.elementAddress(1, 0) = -1;
  EXPECT_EQ(*held.elementAddress(2, 1), 32) << "the result keeps its values";
  EXPECT_EQ(block.storageBlock()->refCount.load(), 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // A statistic the analysis did not compute, or an offset past the order.
  covarianceResultTrailingBlock(results, block, 9, 0);
  EXPECT_THAT(0, HasPendingError(500));
  EXPECT_EQ(block.order, 0);
  threadErrorClear();
  results.trailingOffset = 4;
  covarianceResultTrailingBlock(results, block, 7, 0);
  EXPECT_THAT(0, HasPendingError(500));
}

// A sort index that notes when it is freed.
class NotedSortIndex : public HeldSortIndex {
 public:
  NotedSortIndex(std::vector<int32_t>* log, int32_t id) : log_(log), id_(id) {}
  ~NotedSortIndex() override { log_->push_back(id_); }

 private:
  std::vector<int32_t>* log_;
  int32_t id_;
};

TEST_F(CovarianceBlocks, WorkRecordsAreFreedInnermostFirst) {
  std::vector<int32_t> freed;
  DblVector shared;
  shared.allocate(4);
  {
    auto outer = std::make_unique<CovarianceWork>();
    outer->nested = std::make_unique<CovarianceWork>();
    outer->nested->nested = std::make_unique<CovarianceWork>();
    CovarianceWork* records[] = {outer.get(), outer->nested.get(), outer->nested->nested.get()};
    for (int32_t depth = 0; depth < 3; ++depth) {
      (void)records[depth]->sortIndexes.append(new NotedSortIndex(&freed, depth));
      records[depth]->values = shared;
      records[depth]->workingList = {1, 2, 3};
    }
    (void)outer->sortIndexes.append(new NotedSortIndex(&freed, 10));
    EXPECT_EQ(shared.storageBlock()->refCount.load(), 4);
  }
  // The nested records' indexes go first, innermost first; then the outer
  // record's own two (their order within the list is the list's).
  ASSERT_EQ(freed.size(), 4u);
  EXPECT_EQ(freed[0], 2);
  EXPECT_EQ(freed[1], 1);
  EXPECT_EQ(std::min(freed[2], freed[3]), 0);
  EXPECT_EQ(std::max(freed[2], freed[3]), 10);
  EXPECT_EQ(shared.storageBlock()->refCount.load(), 1) << "every hold on the storage is released";
}

TEST_F(CovarianceBlocks, ResetEmptiesTheWorkingList) {
  CovarianceWork work;
  work.workingList = {4, 5};
  work.workingFlag = true;
  work.workingCounter = 2;
  work.reset();
  EXPECT_TRUE(work.workingList.empty());
  EXPECT_FALSE(work.workingFlag);
  EXPECT_EQ(work.workingCounter, 0);
}

}  // namespace
}  // namespace tamrix
