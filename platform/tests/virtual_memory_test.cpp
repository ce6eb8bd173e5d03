#include "platform/sys/virtual_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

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

// Sizes that are not whole pages, and one that is: zeroed, writable to the
// last byte, and given back whole.
TEST(VirtualMemory, ScratchMappingsAreZeroedWritableAndAligned) {
  for (const int64_t bytes : {int64_t{1}, kScratchMappingMinimum, (int64_t{5} << 20) + 12345}) {
    SCOPED_TRACE(bytes);
    auto* p = static_cast<unsigned char*>(mapScratchMemory(bytes));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (uintptr_t{2} << 20), 0u);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[bytes - 1], 0);
    std::memset(p, 0xA5, static_cast<size_t>(bytes));
    EXPECT_EQ(p[bytes / 2], 0xA5);
    unmapScratchMemory(p, bytes);
  }
  EXPECT_EQ(mapScratchMemory(0), nullptr);
  EXPECT_EQ(mapScratchMemory(-8), nullptr);
}

// The advice for large pages, either way and over ranges that do not start
// or end on a large page, leaves what the pages hold and whether they can be
// written; given back after it, they come back zeroed.
TEST(VirtualMemory, LargePageAdviceKeepsTheContents) {
  constexpr int64_t kReserve = int64_t{12} << 20;
  auto* base = static_cast<unsigned char*>(reserveAddressSpace(kReserve));
  ASSERT_NE(base, nullptr);
  unsigned char* block = base + 12288;
  const int64_t bytes = (int64_t{9} << 20) + 4096;
  ASSERT_TRUE(commitMemory(block, bytes));
  for (int64_t i = 0; i < bytes; i += 4096) block[i] = static_cast<unsigned char>(i / 4096);
  adviseLargePages(block, bytes, true);
  for (int64_t i = 0; i < bytes; i += 4096) ASSERT_EQ(block[i], static_cast<unsigned char>(i / 4096)) << i;
  std::memset(block, 0x3C, static_cast<size_t>(bytes));
  adviseLargePages(block, bytes, false);
  EXPECT_EQ(block[0], 0x3C);
  EXPECT_EQ(block[bytes / 2], 0x3C);
  EXPECT_EQ(block[bytes - 1], 0x3C);
  adviseLargePages(block, 0, true);
  adviseLargePages(block, 100, true);
  EXPECT_TRUE(decommitMemory(block, bytes));
  ASSERT_TRUE(commitMemory(block, bytes));
  EXPECT_EQ(block[bytes / 2], 0);
  releaseAddressSpace(base, kReserve);
}

// The free large pages of a listing of free runs by zone: each run of the
// large page's order counts one, each run of a higher order 2^(the orders
// between); smaller runs, the runs of the zone kept for devices (DMA, not
// DMA32) and what is not a zone's line count none.
TEST(VirtualMemory, FreeLargePagesAreCountedFromTheFreeRunsOfEachZone) {
  const char* machine =
      "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3 \n"
      "Node 0, zone    DMA32   5913   2143    565    421    231     50     16     10      3     17      1 \n"
      "Node 0, zone   Normal  12758   7518    457    428    108     21      0      0      0      0      0 \n";
  const struct {
    const char* listing;
    int order;
    int64_t pages;
  } cases[] = {
      {machine, 9, 17 + 2 * 1},  // 2 MB pages of 4 KB ones
      {machine, 10, 1},
      {machine, 0, 0},  // every run: checked below against the sum
      {"Node 0, zone   Normal      5      0      0      0      0      0      0      0      0      0      0\n", 9, 0},
      {"Node 0, zone   Normal      0      0      0      0      0      0      0      0      0      4      2\n"
       "Node 1, zone   Normal      0      0      0      0      0      0      0      0      0      1      0\n",
       9, 4 + 2 * 2 + 1},
      {"", 9, 0},
      {"no zones here\n", 9, 0},
  };
  int64_t everyPage = 0;
  const int64_t counts[2][11] = {{5913, 2143, 565, 421, 231, 50, 16, 10, 3, 17, 1},
                                 {12758, 7518, 457, 428, 108, 21, 0, 0, 0, 0, 0}};
  for (const auto& zone : counts)
    for (int k = 0; k < 11; ++k) everyPage += zone[k] << k;
  for (const auto& c : cases) {
    const int64_t expected = c.order == 0 ? everyPage : c.pages;
    EXPECT_EQ(freeLargePagesInListing(c.listing, c.order), expected) << c.listing << " order " << c.order;
  }
}

// A file another program shrinks while it is viewed: what it no longer
// holds reads as zeros instead of ending the program, the view says it was
// cut, and the bytes written after the file's own keep what was written.
TEST(VirtualMemory, AFileShrunkBeneathItsViewReadsZerosAndSaysSo) {
  const int64_t page = sysconf(_SC_PAGESIZE);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string bytes(static_cast<size_t>(5 * page + 100), '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  ASSERT_EQ(std::fflush(file), 0);
  const int descriptor = fileno(file);
  const int64_t offset = 10;
  const auto size = static_cast<int64_t>(bytes.size()) - offset;

  char* whole = mapFileView(descriptor, offset, size, 17);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole[0], bytes[10]);
  EXPECT_EQ(whole[size - 1], bytes.back());
  EXPECT_FALSE(fileViewWasCut(whole));
  unmapFileView(whole, offset, size, 17);

  char* view = mapFileView(descriptor, offset, size, 17, std::string_view("\n\0x", 3));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[size + 2], 'x');
  EXPECT_EQ(view[5], bytes[15]);
  ASSERT_EQ(ftruncate(descriptor, page), 0);
  EXPECT_EQ(view[3 * page], 0);
  EXPECT_EQ(view[4 * page + 7], 0);
  EXPECT_TRUE(fileViewWasCut(view));
  EXPECT_EQ(view[size], '\n');
  EXPECT_EQ(view[size + 2], 'x');
  EXPECT_EQ(view[5], bytes[15]);
  unmapFileView(view, offset, size, 17);
  std::fclose(file);
}

TEST(VirtualMemory, MachineFiguresAreConsistent) {
  const MachineMemory m = machineMemory();
  EXPECT_GT(m.totalPhysical, 0);
  EXPECT_GT(m.availablePhysical, 0);
  EXPECT_LE(m.availablePhysical, m.totalPhysical);
}

}  // namespace
}  // namespace tamrix::platform
