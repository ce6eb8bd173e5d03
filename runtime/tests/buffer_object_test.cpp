#include "runtime/buffer_object.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing/test_support.h"
#include "runtime/object_allocator.h"
#include "runtime/process_heap.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A buffer with a header at the start of its block, as named objects have.
class HeaderedBuffer final : public bufferObject {
 public:
  int32_t headerBytes() const override { return 24; }
};

TEST(BlockBuffer, DataPointsBehindTheHeader) {
  HeaderedBuffer headered;
  bufferObject plain;
  for (bufferObject* b : {static_cast<bufferObject*>(&headered), &plain}) {
    SCOPED_TRACE(b->headerBytes());
    EXPECT_EQ(allocateBlockBuffer(objectAllocator(), 0, *b), nullptr);
    EXPECT_EQ(b->block(), nullptr) << "no block for 0 bytes";
    void* data = allocateBlockBuffer(objectAllocator(), 100, *b);
    ASSERT_NE(b->block(), nullptr);
    EXPECT_EQ(data, b->block() + b->headerBytes());
    EXPECT_EQ(b->data(), data);
    EXPECT_EQ(b->payloadSize(), 100);
  }
}

TEST(BlockBuffer, ResizeKeepsTheContents) {
  bufferObject b;
  EXPECT_NE(resizeBlockBuffer(objectAllocator(), 64, b), nullptr) << "without a block it allocates";
  std::memcpy(b.block(), "0123456789", 10);
  ASSERT_NE(resizeBlockBuffer(objectAllocator(), 200000, b), nullptr);
  EXPECT_EQ(std::memcmp(b.block(), "0123456789", 10), 0);
  ASSERT_NE(resizeBlockBuffer(objectAllocator(), 4, b), nullptr);
  EXPECT_EQ(std::memcmp(b.block(), "0123", 4), 0);
  EXPECT_EQ(b.payloadSize(), 4);
  EXPECT_EQ(resizeBlockBuffer(objectAllocator(), 0, b), nullptr);
  EXPECT_EQ(b.block(), nullptr);
}

TEST(BlockBuffer, IntsAreZeroedAndGrowZeroFilled) {
  bufferObject b;
  int32_t* end = b.allocateIntsZeroed(5);
  auto* ints = reinterpret_cast<int32_t*>(b.block());
  ASSERT_EQ(end, ints + 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ints[i], 0);
  for (int i = 0; i < 5; ++i) ints[i] = i + 1;

  ASSERT_TRUE(b.resizeIntsZeroFill(3000));
  ints = reinterpret_cast<int32_t*>(b.block());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ints[i], i + 1);
  for (int i = 5; i < 3000; ++i) ASSERT_EQ(ints[i], 0) << i;
  ASSERT_TRUE(b.resizeIntsZeroFill(2));
  EXPECT_EQ(b.payloadSize(), 8);
  EXPECT_EQ(reinterpret_cast<int32_t*>(b.block())[1], 2);
}

// Fills of the size whose pages are backed before the write: a block used
// before (its bytes dirty, as the allocator keeps released blocks for the
// next request of their size) and a fresh one both read as zeros, and a
// growth keeps what came before.
TEST(BlockBuffer, LargeZeroFillsAreZerosOverUsedAndFreshBlocks) {
  constexpr int64_t kBytes = kPrefaultedWriteBytes * 4 + 100;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      bufferObject dirty;
      ASSERT_NE(allocateBlockBuffer(objectAllocator(), kBytes, dirty), nullptr);
      std::memset(dirty.block(), 0xAB, static_cast<size_t>(kBytes));
    }
    bufferObject b;
    ASSERT_NE(b.allocateZeroed(kBytes), nullptr);
    int64_t nonzero = 0;
    for (int64_t i = 0; i < kBytes; ++i) nonzero += b.block()[i] != 0;
    EXPECT_EQ(nonzero, 0);

    bufferObject grown;
    ASSERT_NE(grown.allocateZeroed(16), nullptr);
    std::memcpy(grown.block(), "0123456789abcdef", 16);
    ASSERT_TRUE(grown.resizeZeroFill(kBytes));
    EXPECT_EQ(std::memcmp(grown.block(), "0123456789abcdef", 16), 0);
    nonzero = 0;
    for (int64_t i = 16; i < kBytes; ++i) nonzero += grown.block()[i] != 0;
    EXPECT_EQ(nonzero, 0);
  }
}

TEST(BlockBuffer, FailedGrowthKeepsTheOldBlock) {
  bufferObject b;
  b.allocateIntsZeroed(4);
  reinterpret_cast<int32_t*>(b.block())[3] = 77;
  char* before = b.block();
  EXPECT_FALSE(b.resizeZeroFill(TamrixObjectAllocator::kMaxLength + 1));
  EXPECT_THAT(0, HasPendingError(4));
  EXPECT_EQ(b.block(), before);
  EXPECT_EQ(b.data(), before);
  EXPECT_EQ(reinterpret_cast<int32_t*>(b.block())[3], 77);
  threadErrorClear();

  // The allocator-level resize reports the failure through a null data pointer.
  EXPECT_EQ(resizeBlockBuffer(objectAllocator(), TamrixObjectAllocator::kMaxLength + 1, b), nullptr);
  EXPECT_EQ(b.data(), nullptr);
  EXPECT_EQ(b.block(), before);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
