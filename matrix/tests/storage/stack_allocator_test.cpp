/*
 * Checks the arithmetic of a stack allocator that counts in 16-byte units: a request takes its
 * bytes rounded up to units plus one header unit, and the header holds that count, negated when
 * the storage did not come from the arena. The tests follow the top through requests and releases,
 * so their numbers depend on the exact order of the calls. The last test turns to the per-thread
 * allocator and checks which threads get a stack of their own.
 */
#include "matrix/storage/temp_stack_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

constexpr int32_t kArenaUnits = kThreadStackArenaBytes / 16;

// The header word in front of storage from a stack allocator.
int32_t headerWord(const void* p) {
  int32_t word = 0;
  // Copying the four bytes out avoids reading them through a cast pointer, which the aliasing
  // rules could forbid.
  std::memcpy(&word, static_cast<const char*>(p) - 16, sizeof word);
  return word;
}

TEST(TempStackAllocator, ServesUntilTheArenaIsFullThenSpills) {
  TempStackAllocator stack(kThreadStackArenaBytes, 0);
  ASSERT_EQ(stack.capacityUnits(), kArenaUnits);
  std::vector<void*> blocks;
  // 1023 blocks of 15 data units and one header unit each fill 16,368 units.
  for (int i = 0; i < 1023; ++i) blocks.push_back(stack.allocate(240));
  void* last = stack.allocate(240);  // the 16 units left, exactly
  EXPECT_EQ(stack.topUnits(), kArenaUnits);
  EXPECT_EQ(headerWord(last), 16);

  // One byte still takes a whole data unit besides the header unit, hence the count of 2.
  void* spilled = stack.allocate(1);
  ASSERT_NE(spilled, nullptr);
  EXPECT_EQ(headerWord(spilled), -2) << "spilled storage carries its negated unit count";
  stack.free(spilled);
  EXPECT_EQ(stack.topUnits(), kArenaUnits) << "a spilled block leaves the top alone";

  stack.free(last);
  EXPECT_EQ(stack.topUnits(), kArenaUnits - 16);
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) stack.free(*it);
  EXPECT_EQ(stack.topUnits(), 0);
}

TEST(TempStackAllocator, UnwindsToTheLeadInReverseOrder) {
  TempStackAllocator stack(1024, 100);  // the lead rounds up to 7 units
  EXPECT_EQ(stack.leadUnits(), 7);
  EXPECT_EQ(stack.capacityUnits(), 64 + 7);
  // 16 bytes take 1 + 1 units, 0 bytes take the header alone and 33 bytes take 3 + 1, so the top
  // goes 7, 9, 10, 14. Even the empty request gets an address of its own.
  void* a = stack.allocate(16);
  void* b = stack.allocate(0);
  void* c = stack.allocate(33);
  EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 32);
  EXPECT_EQ(static_cast<char*>(c) - static_cast<char*>(b), 16);
  EXPECT_EQ(stack.topUnits(), 7 + 2 + 1 + 4);
  stack.free(c);
  EXPECT_EQ(stack.topUnits(), 7 + 2 + 1);
  stack.free(b);
  stack.free(a);
  EXPECT_EQ(stack.topUnits(), 7);
}

TEST(TempStackAllocator, EarlyReleaseWaitsForTheBlocksAboveIt) {
  TempStackAllocator stack(1024, 0);
  void* a = stack.allocate(16);
  void* b = stack.allocate(16);
  void* c = stack.allocate(16);
  std::memset(c, 0x5A, 16);
  stack.free(a);
  stack.free(b);
  EXPECT_EQ(stack.topUnits(), 6) << "units under a live block stay taken";
  // The top is still 6, so d lands above c although the four units of a and b are already
  // released.
  void* d = stack.allocate(16);
  EXPECT_GE(static_cast<char*>(d), static_cast<char*>(c) + 16) << "no overlap with the live block";
  EXPECT_EQ(static_cast<unsigned char*>(c)[15], 0x5A);
  stack.free(d);
  stack.free(c);
  EXPECT_EQ(stack.topUnits(), 0) << "the early releases come back with the last block";
}

TEST(TempStackAllocator, WithoutAnArenaEveryRequestSpills) {
  TempStackAllocator stack(0, 0);
  EXPECT_EQ(stack.capacityUnits(), 0);
  void* p = stack.allocate(64);
  EXPECT_EQ(headerWord(p), -5);
  stack.free(p);
}

TEST(TempStackAllocator, StorageBlocksOnItCarryTwoHeaderUnits) {
  TempStackAllocator stack(1024, 0);
  {
    DblVector v;
    // Two doubles fill one unit, the storage block in front of them is the second and the
    // allocator's own header the third.
    v.allocate(2, stack);
    EXPECT_EQ(stack.topUnits(), 1 + 1 + 1);
    EXPECT_EQ(headerWord(v.storageBlock()), 3);
    EXPECT_EQ(reinterpret_cast<char*>(v.data) - reinterpret_cast<char*>(v.storageBlock()), 16);
    const DblVector copy(v);
    EXPECT_EQ(stack.topUnits(), 3) << "sharing takes no storage";
  }
  EXPECT_EQ(stack.topUnits(), 0);
}

TEST(ThreadStackAllocator, WorkersHaveTheirOwnAndOthersFallBackToTheHeap) {
  IAllocator* mainStack = &threadStackAllocator();
  EXPECT_NE(mainStack, &defaultAllocator()) << "the test main installs one";
  std::thread bare([] { EXPECT_EQ(&threadStackAllocator(), &defaultAllocator()); });
  bare.join();
  std::thread worker([mainStack] {
    installThreadStackAllocatorForTest(1024);
    auto& own = dynamic_cast<TempStackAllocator&>(threadStackAllocator());
    EXPECT_NE(&own, mainStack);
    // The 1024 bytes of lead are 64 units, and a fresh stack starts with its top there. The lead
    // is added to the arena, not cut from it.
    EXPECT_EQ(own.topUnits(), 64);
    EXPECT_EQ(own.capacityUnits() - own.leadUnits(), kArenaUnits);
    removeThreadStackAllocator();
    EXPECT_EQ(&threadStackAllocator(), &defaultAllocator());
  });
  worker.join();
}

}  // namespace
}  // namespace tamrix
