/*
 * Follows storage from the size computation through the allocator to the views that share it. A
 * size function refuses a bad request with an error on the thread, StorageBlock puts a counted
 * header in front of the data, and views take and give up references until the last one returns
 * the block to its owner. The shared empty block stands in wherever a view has no storage of its
 * own, after a failure too. Errors are kept per thread, so a test that expects a second one clears
 * the first.
 */
#include "matrix/storage/storage_block.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "matrix/storage/engine_error.h"
#include "matrix/storage/storage_sizes.h"
#include "matrix/tests/view_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::CountingAllocator;

// The empty block is shared by views everywhere, so its count has no fixed value; tests compare it
// with a reading taken earlier.
int32_t emptyCount() { return sharedEmptyBlock()->refCount.load(); }

// One row of the limits table. The one-argument sizes ignore b, and a refused row expects a size
// of 0.
struct SizeCase {
  const char* what;
  int32_t (*size)(int32_t, int32_t);
  int32_t a;
  int32_t b;
  int32_t expected;
  bool refused;  // with 1769
};

// These wrappers give the four size functions one signature, so that a single table can hold them
// all.
int32_t matrixSize(int32_t r, int32_t c) { return matrixByteSize(r, c); }
int32_t intMatrixSize(int32_t r, int32_t c) { return intMatrixByteSize(r, c); }
int32_t symmSize(int32_t n, int32_t) { return symmMatrixByteSize(n); }
int32_t unitBytes(int32_t u, int32_t) { return storageUnitBytes(u); }

TEST(StorageSizes, LimitsHoldAtAndAroundEachBoundary) {
  // The sizes must fit a signed 32-bit byte count. 16384 * 16384 is 0x10000000 elements, one over
  // the limit for doubles, and 65536 * 65536 would wrap to 0 and pass for an empty matrix. A
  // symmetric matrix stores n(n + 1)/2 doubles: order 23169 gives 2,147,302,920 bytes, while 23170
  // gives 2,147,488,280, more than INT32_MAX.
  const SizeCase cases[] = {
      {"matrix just inside", matrixSize, 16383, 16384, 16383 * 16384 * 8, false},
      {"matrix at 0xFFFFFFF elements", matrixSize, 0xFFFFFFF, 1, 0x7FFFFFF8, false},
      {"matrix one element over", matrixSize, 16384, 16384, 0, true},
      {"matrix product that wraps in 32 bits", matrixSize, 65536, 65536, 0, true},
      {"matrix with a negative dimension", matrixSize, -1, 0, 0, true},
      {"matrix with no rows", matrixSize, 0, 5, 0, false},
      {"int matrix at 0x1FFFFFFF elements", intMatrixSize, 0x1FFFFFFF, 1, 0x7FFFFFFC, false},
      {"int matrix one element over", intMatrixSize, 0x20000000, 1, 0, true},
      {"symmetric order 23169", symmSize, 23169, 0, 2147302920, false},
      {"symmetric order 23170", symmSize, 23170, 0, 0, true},
      {"symmetric order -1", symmSize, -1, 0, 0, true},
      {"symmetric order 0", symmSize, 0, 0, 0, false},
      {"units at the limit", unitBytes, 0x7FFFFFF, 0, 0x7FFFFFF0, false},
      {"units over the limit", unitBytes, 0x8000000, 0, 0, true},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    EXPECT_EQ(c.size(c.a, c.b), c.expected);
    // An empty matrix and a refused one both give 0, so only the error code tells them apart.
    EXPECT_EQ(currentThreadErrorCode(), c.refused ? 1769 : 0);
  }
}

TEST(StorageSizes, UnitsRoundUpAndTakeCountsAsUnsigned) {
  EXPECT_EQ(storageUnits(0), 0);
  EXPECT_EQ(storageUnits(1), 1);
  EXPECT_EQ(storageUnits(16), 1);
  EXPECT_EQ(storageUnits(17), 2);
  // Taken as unsigned, -1 is 4,294,967,295 bytes, which rounds up to 0x10000000 units. That is
  // over the 0x7FFFFFF units storageUnitBytes accepts, so the next step refuses it.
  EXPECT_EQ(storageUnits(-1), 0x10000000) << "a negative count lies beyond every limit";
  EXPECT_EQ(storageUnitBytes(storageUnits(-1)), 0);
  EXPECT_THAT(nullptr, HasPendingError(1769));
}

TEST(StorageBlocks, EmptyRequestsShareTheEmptyBlockWithoutAnAllocatorCall) {
  CountingAllocator allocator;
  DblVector a;
  DblVector b;
  // Read after a and b exist, so the references they start with are already in the number.
  const int32_t before = emptyCount();
  EXPECT_TRUE(StorageBlock::allocate(a, 0, allocator));
  EXPECT_TRUE(StorageBlock::allocate(b, -8, allocator));
  EXPECT_TRUE(allocator.requests.empty());
  EXPECT_EQ(a.storageBlock(), sharedEmptyBlock());
  // Each view already held a reference, which it gave up for the new one.
  EXPECT_EQ(emptyCount(), before);
  DblVector c(a);
  DblVector d;
  EXPECT_EQ(emptyCount(), before + 2);
}

TEST(StorageBlocks, SixteenBytesTakeTwoUnitsAndGoBackToTheirOwner) {
  CountingAllocator allocator;
  {
    DblVector v;
    // The 16 bytes of data follow a 16-byte block header, which makes the single request 32 bytes.
    ASSERT_TRUE(StorageBlock::allocate(v, 16, allocator));
    ASSERT_EQ(allocator.requests, std::vector<int32_t>{32});
    EXPECT_EQ(v.storageBlock()->refCount.load(), 1);
    EXPECT_EQ(v.storageBlock()->owner, &allocator);
    DblVector w(v);
    EXPECT_EQ(v.storageBlock()->refCount.load(), 2);
  }
  // Both views are gone, yet there is one free: the first destructor only lowers the count.
  EXPECT_EQ(allocator.live, 0);
  EXPECT_EQ(allocator.frees, 1);
}

TEST(StorageBlocks, FailedAllocationReportsOutOfMemoryAndLeavesTheEmptyBlock) {
  CountingAllocator allocator;
  allocator.failNext = true;
  DblVector v;
  EXPECT_FALSE(StorageBlock::allocate(v, 100, allocator));
  EXPECT_THAT(nullptr, HasPendingError(4));
  EXPECT_TRUE(v.holdsSharedEmptyBlock());

  // failNext stays set, so this request fails as well. Clearing first proves that the second error
  // comes from the view's own allocate.
  threadErrorClear();
  v.allocate(10, allocator);
  EXPECT_THAT(nullptr, HasPendingError(4));
  EXPECT_EQ(v.length, 0) << "nothing can be written through a failed view";
  EXPECT_EQ(v.data, nullptr);
}

TEST(StorageBlocks, TheHeapsOwnFailureLeavesTheStickyError) {
  EXPECT_EQ(defaultAllocator().allocate(INT32_MAX), nullptr);
  EXPECT_THAT(nullptr, HasPendingError(4));
  // With this code pending, another failed request must replace neither the code nor its two
  // texts.
  threadErrorSetWithTexts(kStickyErrorCode, vstring("first"), vstring("second"));
  EXPECT_EQ(defaultAllocator().allocate(INT32_MAX), nullptr);
  EXPECT_THAT(nullptr, HasPendingError(kStickyErrorCode));
  EXPECT_EQ(threadErrorRecord().subject.view(), "first");
  EXPECT_EQ(threadErrorRecord().detail.view(), "second");
  threadErrorClear();
}

TEST(StorageBlocks, OversizedRequestKeepsItsSizeErrorAndAsksNoAllocator) {
  CountingAllocator allocator;
  DblMatrix m;
  // This is one element over the limit, so the size comes back as 0. The refusal must not be taken
  // for an ordinary empty request, nor its 1769 be overwritten by the out-of-memory code 4.
  m.allocate(16384, 16384, allocator);
  EXPECT_THAT(nullptr, HasPendingError(1769));
  EXPECT_TRUE(allocator.requests.empty());
  EXPECT_EQ(m.rows, 0);
  EXPECT_EQ(m.cols, 0);
  EXPECT_TRUE(m.holdsSharedEmptyBlock());
}

TEST(StorageBlocks, ReallocateCopyCopiesTheOverlapAtTheOffsetThenReleasesTheOld) {
  CountingAllocator allocator;
  DblVector v;
  v.allocate(4, allocator);
  for (int i = 0; i < 4; ++i) v[i] = i + 1.0;
  // 5 doubles with the old 4 placed from the second one.
  ASSERT_TRUE(StorageBlock::reallocateCopy(v, v.data, 32, 40, 8, allocator));
  EXPECT_EQ(allocator.live, 1) << "the old block went back";
  const auto* data = reinterpret_cast<const double*>(v.storageBlock()->data());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(data[i + 1], i + 1.0);

  // Only newBytes - offset bytes fit: the copy is cut there.
  DblVector w;
  w.allocate(4, allocator);
  for (int i = 0; i < 4; ++i) w[i] = 10.0 * (i + 1);
  // 24 new bytes less the offset of 8 leave room for 16 of the old 32 bytes, so just 10 and 20
  // arrive, in slots 1 and 2.
  ASSERT_TRUE(StorageBlock::reallocateCopy(w, w.data, 32, 24, 8, allocator));
  const auto* cut = reinterpret_cast<const double*>(w.storageBlock()->data());
  EXPECT_EQ(cut[1], 10.0);
  EXPECT_EQ(cut[2], 20.0);

  allocator.failNext = true;
  // On failure w does not keep its old data but ends on the empty block. cut pointed into the old
  // storage, so it must not be read after this call.
  EXPECT_FALSE(StorageBlock::reallocateCopy(w, cut, 24, 48, 0, allocator));
  EXPECT_THAT(nullptr, HasPendingError(4));
  EXPECT_TRUE(w.holdsSharedEmptyBlock());
}

TEST(ViewReferences, CopiesSlicesAndClonesCountTheirBlocks) {
  // Declared before the views, the allocator is destroyed after them and can still take their
  // blocks back.
  CountingAllocator allocator;
  {
    DblMatrix m;
    m.allocate(3, 4, allocator);
    StorageBlock* block = m.storageBlock();
    {
      const DblVector column = m.column(1);
      const DblMatrix block23 = m.submatrix(IndexRange(0, 1), IndexRange(1, 3));
      DblMatrix copy = m;
      // The four are m, column, block23 and copy.
      EXPECT_EQ(block->refCount.load(), 4);
      DblMatrix moved = std::move(copy);
      EXPECT_EQ(block->refCount.load(), 4) << "a move hands its reference over";
      EXPECT_TRUE(copy.holdsSharedEmptyBlock());  // NOLINT(bugprone-use-after-move)
      // copy gives up the empty block and takes a new reference, the fifth. Assigning it to itself
      // through alias must then leave the count as it is.
      copy = moved;
      const DblMatrix& alias = copy;
      copy = alias;
      EXPECT_EQ(block->refCount.load(), 5);
    }
    EXPECT_EQ(block->refCount.load(), 1);
    m.fill(2.0);
    const DblMatrix clone = m.clone();
    EXPECT_NE(clone.storageBlock(), block);
    // A clone takes its storage from the default allocator, not from the source's, so it does not
    // show in the counts of allocator.
    EXPECT_EQ(clone.storageBlock()->owner, &defaultAllocator());
    EXPECT_EQ(clone.at(2, 3), 2.0);
    // A slice outlives its source: the data stay until the last reference goes.
    DblVector row = m.row(2);
    // This drops m's reference and leaves row as the only holder of the block.
    m = DblMatrix();
    EXPECT_EQ(allocator.live, 1);
    EXPECT_EQ(row[3], 2.0);
  }
  EXPECT_EQ(allocator.live, 0);
  EXPECT_EQ(allocator.frees, 1);
}

TEST(ViewReferences, ViewsOverObjectDataFreeNothing) {
  double series[6] = {1, 2, 3, 4, 5, 6};
  const int32_t before = emptyCount();
  {
    const DblVector whole = DblVector::overData(series, 6);
    // The range includes its last position, so it picks 1, 3 and 5, the values 2, 4 and 6.
    const DblVector odd = whole.subrange(IndexRange(1, 5, 2));
    // A view over foreign memory refers to the empty block, so its destructor lowers that count
    // and leaves the array on the stack alone.
    EXPECT_EQ(odd.storageBlock(), sharedEmptyBlock());
    EXPECT_EQ(odd[2], 6.0);
  }
  EXPECT_EQ(emptyCount(), before);
  EXPECT_EQ(series[5], 6.0);
}

TEST(ViewReferences, CountsStayExactWhenThreadsShareABlock) {
  DblVector v;
  v.allocate(8);
  StorageBlock* block = v.storageBlock();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each round takes and drops two references, 160,000 of each over the four threads. An update
    // lost between threads would leave a final count other than 1, or free the block too early.
    // The lambda holds v by reference, so v must outlive the joins.
    threads.emplace_back([&v] {
      for (int i = 0; i < 20000; ++i) {
        const DblVector copy(v);
        const DblVector slice = copy.subrange(IndexRange(1, 3));
        (void)slice;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(block->refCount.load(), 1);
}

}  // namespace
}  // namespace tamrix
