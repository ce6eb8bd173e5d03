/*
 * Checks how processors are counted and how a thread is held to one of them. Hand-built topologies
 * go through classifyProcessors(), so its answers do not depend on the machine, and
 * readProcessorTopology() is pointed at a small folder tree that the test writes. The remaining
 * tests ask the real system: they compare the counts with the affinity of this process and check
 * that OneProcessorScope narrows the calling thread alone and restores it. Two of them skip
 * themselves where the processors on hand do not allow the check.
 */
#include "platform/sys/processor_topology.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/testing/test_support.h"

namespace tamrix::platform {
namespace {

TEST(ProcessorBits, WidthAndExtraction) {
  struct WidthCase {
    uint32_t n;
    uint32_t width;
  };
  // The width is the number of bits needed to number n things from 0: five things are 0 to 4 and
  // need 3 bits, while a single thing needs none.
  for (const WidthCase c :
       {WidthCase{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {16, 4}, {255, 8}}) {
    EXPECT_EQ(bitWidth(c.n), c.width) << c.n;
  }
  // An id of package 2, core 3, thread 1 with 2 threads per core and 4 cores
  // per package: 0b10'11'1.
  const uint32_t id = 0b10111;
  EXPECT_EQ(extractBits(id, 2, 0), 0b1u) << "thread bits";
  // A count of 4 needs 2 bits, and a shift of 1 puts the mask at 0b110. The result is not shifted
  // down, so it is 0b110 rather than 0b11.
  EXPECT_EQ(extractBits(id, 4, 1), 0b110u) << "core bits, left in place";
  EXPECT_EQ(extractBits(id, 1, 3), 0u) << "no bits for a count of 1";
  EXPECT_EQ(extractBits(0x1FF, 256, 0), 0xFFu) << "only the low byte counts";
}

// Each processor is given as its number, its package and its core, and the topology is marked
// complete, as if every id had been read.
ProcessorTopology topologyOf(std::initializer_list<ProcessorTopology::Processor> processors) {
  ProcessorTopology t;
  t.online = processors;
  t.complete = true;
  return t;
}

TEST(ProcessorCount, StatusFollowsPackagesCoresAndThreadsPerCore) {
  const ProcessorTopology oneCore = topologyOf({{0, 0, 0}});
  const ProcessorTopology fourCores = topologyOf({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
  const ProcessorTopology twoCoresTwoThreads = topologyOf({{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {3, 0, 1}});
  // Both processors have core id 0, but in different packages. Core ids are unique only within a
  // package, so two cores must be counted.
  const ProcessorTopology twoPackagesOneCore = topologyOf({{0, 0, 0}, {1, 1, 0}});
  const ProcessorTopology oneCoreTwoThreads = topologyOf({{0, 0, 0}, {1, 0, 0}});
  struct Case {
    const char* what;
    const ProcessorTopology* topology;
    // The threads each core is built to run, as opposed to those online. Four processors on four
    // cores with a value of 2 mean that threading exists but is switched off.
    int32_t perCore;
    int32_t status;
    int32_t logical;
    int32_t cores;
    int32_t packages;
  };
  const Case cases[] = {
      {"one core", &oneCore, 1, kSingleCoreNoHyperThreading, 1, 1, 1},
      {"four cores", &fourCores, 1, kMultiCoreNoHyperThreading, 4, 4, 1},
      {"two cores of two threads", &twoCoresTwoThreads, 2, kMultiCoreHyperThreadingEnabled, 4, 2, 1},
      {"four cores, threading switched off", &fourCores, 2, kMultiCoreHyperThreadingDisabled, 4, 4, 1},
      {"one core of two threads", &oneCoreTwoThreads, 2, kSingleCoreHyperThreadingEnabled, 2, 1, 1},
      {"one core, threading switched off", &oneCore, 2, kSingleCoreHyperThreadingDisabled, 1, 1, 1},
      {"two packages of one core", &twoPackagesOneCore, 1, kSingleCoreNoHyperThreading, 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every online processor is allowed, so affinity never limits the result in these cases.
    std::vector<int32_t> allowed;
    for (const auto& p : c.topology->online) allowed.push_back(p.number);
    int32_t logical = 0;
    int32_t cores = 0;
    int32_t packages = 0;
    EXPECT_EQ(classifyProcessors(*c.topology, allowed, c.perCore, logical, cores, packages), c.status);
    EXPECT_EQ(logical, c.logical);
    EXPECT_EQ(cores, c.cores);
    EXPECT_EQ(packages, c.packages);
  }
}

TEST(ProcessorCount, RestrictedAffinityOrUnreadableTopologyLimitsTheCount) {
  const ProcessorTopology four = topologyOf({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
  int32_t logical = 0;
  int32_t cores = 0;
  int32_t packages = 0;
  EXPECT_EQ(classifyProcessors(four, {0, 1}, 1, logical, cores, packages), kProcessorConfigurationLimited);
  // The counts are still set when the status is limited; here cores comes out as 1, not the 2 that
  // are allowed.
  EXPECT_EQ(cores, 1);
  ProcessorTopology partial = four;
  partial.complete = false;
  EXPECT_EQ(classifyProcessors(partial, {0, 1, 2, 3}, 1, logical, cores, packages),
            kProcessorConfigurationLimited);
  ProcessorTopology many;
  many.complete = true;
  std::vector<int32_t> all;
  // Complete and fully allowed, yet 31 processors are still reported as limited: the number alone
  // can do it.
  for (int32_t n = 0; n < 31; ++n) {
    many.online.push_back({n, 0, n});
    all.push_back(n);
  }
  EXPECT_EQ(classifyProcessors(many, all, 1, logical, cores, packages), kProcessorConfigurationLimited);
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(ProcessorTopologyFiles, OnlineListAndIdsAreRead) {
  const std::filesystem::path root = testing::testRunDirectory() / "cpu";
  // Processor 2 is left out, so a position in the list and a processor number differ: the third
  // entry is number 3.
  writeFile(root / "online", "0-1,3\n");
  // Each entry is the processor, then its package and core ids.
  const std::pair<int, std::pair<int, int>> ids[] = {{0, {0, 0}}, {1, {0, 4}}, {3, {1, 0}}};
  for (const auto& [cpu, id] : ids) {
    const auto dir = root / ("cpu" + std::to_string(cpu)) / "topology";
    writeFile(dir / "physical_package_id", std::to_string(id.first) + "\n");
    writeFile(dir / "core_id", std::to_string(id.second) + "\n");
  }
  ProcessorTopology t = readProcessorTopology(root);
  ASSERT_TRUE(t.complete);
  ASSERT_EQ(t.online.size(), 3u);
  EXPECT_EQ(t.online[1].number, 1);
  EXPECT_EQ(t.online[1].coreId, 4);
  EXPECT_EQ(t.online[2].number, 3);
  EXPECT_EQ(t.online[2].packageId, 1);

  // One unreadable id is enough to make the whole reading incomplete.
  std::filesystem::remove(root / "cpu3" / "topology" / "core_id");
  EXPECT_FALSE(readProcessorTopology(root).complete);
  writeFile(root / "online", "3-1\n");
  EXPECT_TRUE(readProcessorTopology(root).online.empty()) << "a reversed range is refused";
}

TEST(ProcessorCount, ThisMachineCountsTheProcessorsThisProcessMayUse) {
  const int32_t allowed = logicalProcessorCount();
  EXPECT_GE(allowed, 1);
  EXPECT_LE(allowed, static_cast<int32_t>(std::thread::hardware_concurrency()));
  int32_t logical = 0;
  int32_t cores = 0;
  int32_t packages = 0;
  const int32_t status = countProcessors(logical, cores, packages);
  // With a limited status the counts need not match the processors allowed, so the comparisons
  // below would prove nothing.
  if (status == kProcessorConfigurationLimited) GTEST_SKIP() << "this process may not use every processor";
  EXPECT_EQ(logical, allowed);
  EXPECT_LE(cores, logical);
  EXPECT_LE(packages, cores);
}

TEST(OneProcessorScope, HoldsTheThreadToOneProcessorAndGivesThemBack) {
  const std::vector<int32_t> before = allowedProcessors();
  ASSERT_FALSE(before.empty());
  // A thread already running keeps its processors.
  std::mutex lock;
  std::condition_variable turn;
  // Passes the turn between the threads: 1 means the scope is in place, 2 means the other thread
  // has read its processors.
  int step = 0;
  std::vector<int32_t> other;
  // Started before the scope on purpose: on Linux a new thread inherits the affinity of its
  // creator, so one started inside would be narrowed too.
  std::thread running([&] {
    std::unique_lock<std::mutex> held(lock);
    turn.wait(held, [&] { return step == 1; });
    other = allowedProcessors();
    step = 2;
    turn.notify_all();
  });
  {
    const OneProcessorScope scope;
    const std::vector<int32_t> one = allowedProcessors();
    EXPECT_EQ(one.size(), 1u);
    EXPECT_TRUE(!one.empty() && std::find(before.begin(), before.end(), one.front()) != before.end());
    std::unique_lock<std::mutex> held(lock);
    step = 1;
    turn.notify_all();
    // Waiting inside the block makes sure the other thread reads its processors while this one is
    // still held.
    turn.wait(held, [&] { return step == 2; });
  }
  running.join();
  EXPECT_EQ(other, before);
  // Read after the scope has ended, so this checks that its destructor gave the processors back.
  EXPECT_EQ(allowedProcessors(), before);
}

// The processor held is the one the thread runs on, not a fixed one (the
// first) that another process may keep busy. The thread is put on the last
// of its processors and then given the first as well; the system may move
// it in between, so the check is tried a few times.
TEST(OneProcessorScope, HoldsTheProcessorTheThreadRunsOn) {
  const std::vector<int32_t> before = allowedProcessors();
  if (before.size() < 2) GTEST_SKIP() << "one processor";
  auto runOn = [](const std::vector<int32_t>& processors) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int32_t n : processors) CPU_SET(n, &set);
    // A process id of 0 names the calling thread, so other threads keep their affinity.
    return sched_setaffinity(0, sizeof set, &set) == 0;
  };
  bool heldTheLast = false;
  for (int attempt = 0; attempt < 20 && !heldTheLast; ++attempt) {
    ASSERT_TRUE(runOn({before.back()}));
    // Widening the set does not itself move the thread, so it is normally still on the last
    // processor when the scope looks.
    ASSERT_TRUE(runOn({before.front(), before.back()}));
    const OneProcessorScope one;
    // The scope ends with each attempt, before the next one sets the affinity again.
    heldTheLast = allowedProcessors() == std::vector<int32_t>{before.back()};
  }
  // Gives the thread its full set back, for the tests that run after this one.
  ASSERT_TRUE(runOn(before));
  EXPECT_TRUE(heldTheLast);
}

}  // namespace
}  // namespace tamrix::platform
