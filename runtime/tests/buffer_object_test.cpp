#include "runtime/buffer_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

// A resize for contents written next keeps the header and zeroes the tail
// it is told of: in the same block when the length is already that, in a
// new one otherwise; a tail that reaches into the header, or a buffer
// without a block, takes the zero-filling resize.
TEST(BlockBuffer, ResizeForOverwriteKeepsTheHeaderAndZeroesTheTail) {
  HeaderedBuffer b;
  ASSERT_NE(allocateBlockBuffer(objectAllocator(), 64, b), nullptr);
  std::memset(b.block(), 0x5A, 64);
  const struct {
    int64_t bytes;
    int64_t tail;
    bool sameBlock;
  } cases[] = {{64, 8, true}, {64, 0, true}, {96, 16, false}, {40, 16, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, tail " + std::to_string(c.tail));
    const char* before = b.block();
    ASSERT_TRUE(b.resizeForOverwrite(c.bytes, c.tail));
    EXPECT_EQ(b.block() == before, c.sameBlock);
    EXPECT_EQ(b.payloadSize(), c.bytes);
    EXPECT_EQ(b.data(), b.block() + 24);
    for (int32_t i = 0; i < 24; ++i) ASSERT_EQ(b.block()[i], 0x5A) << "header byte " << i;
    for (int64_t i = c.bytes - c.tail; i < c.bytes; ++i) ASSERT_EQ(b.block()[i], 0) << "tail byte " << i;
    std::memset(b.block() + 24, 0x5A, static_cast<size_t>(c.bytes - 24));
  }
  // The tail reaches into the header: zero filled from the old length on.
  ASSERT_TRUE(b.resizeForOverwrite(48, 30));
  EXPECT_EQ(b.payloadSize(), 48);
  for (int32_t i = 0; i < 40; ++i) ASSERT_EQ(b.block()[i], 0x5A) << "kept byte " << i;
  for (int32_t i = 40; i < 48; ++i) ASSERT_EQ(b.block()[i], 0) << "added byte " << i;
  HeaderedBuffer none;
  ASSERT_TRUE(none.resizeForOverwrite(32, 8));
  for (int32_t i = 0; i < 32; ++i) ASSERT_EQ(none.block()[i], 0) << "fresh byte " << i;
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
