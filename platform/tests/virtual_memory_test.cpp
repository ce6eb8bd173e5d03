#include "platform/sys/virtual_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tamrix::platform {
namespace {

TEST(VirtualMemory, DecommittedPagesComeBackZeroed) {
  constexpr int64_t kReserve = 1 << 20;
  auto* base = static_cast<unsigned char*>(reserveAddressSpace(kReserve));
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(commitMemory(base, 3 * 4096));
  std::memset(base, 0x5A, 3 * 4096);

  // Only whole pages inside the range are dropped: the first page keeps its data.
  EXPECT_TRUE(decommitMemory(base + 100, 3 * 4096 - 100));
  EXPECT_EQ(base[4095], 0x5A);
  ASSERT_TRUE(commitMemory(base + 4096, 2 * 4096));
  EXPECT_EQ(base[4096], 0);
  EXPECT_EQ(base[3 * 4096 - 1], 0);
  releaseAddressSpace(base, kReserve);
}

TEST(VirtualMemory, MachineFiguresAreConsistent) {
  const MachineMemory m = machineMemory();
  EXPECT_GT(m.totalPhysical, 0);
  EXPECT_GT(m.availablePhysical, 0);
  EXPECT_LE(m.availablePhysical, m.totalPhysical);
}

}  // namespace
}  // namespace tamrix::platform
