/*
 * Checks that createThreadPool() builds a pool of the size set, with one random generator per
 * thread, and that work given to startBackgroundThread() runs once on a thread that has no scratch
 * stack. Both use process-wide state, the pool and concurrentWorkCount, so the first test stops
 * its pool and the second compares with the count it found.
 */
#include "app/shell/pool_startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

TEST(CreateThreadPool, SizesThePoolAndItsGeneratorsFromTheSetting) {
  const SettingsScope restore;
  globalSettings().threadCountSetting = 4;
  ASSERT_EQ(threadPool(), nullptr);
  EXPECT_EQ(createThreadPool(), 4);
  ASSERT_NE(threadPool(), nullptr);
  EXPECT_EQ(threadPool()->threadCount(), 4);
  ASSERT_EQ(generatorCount(), 4);
  EXPECT_EQ(threadBlock().randomGenerator, threadGenerators(0)) << "the calling thread takes the first";

  // One seed s for all: generator i draws as a fresh kind 3 generator seeded s + 10 i.
  const int32_t seed = 12345;
  // The four seeds are 12345, 12355, 12365 and 12375.
  seedThreadGenerators(seed);
  double first[4] = {};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(threadGenerators(i)->kind(), 3);
    const auto reference = makeRndGen(3);
    reference->seed(seed + 10 * i);
    first[i] = threadGenerators(i)->nextUniform();
    EXPECT_EQ(first[i], reference->nextUniform()) << i;
  }
  EXPECT_NE(first[0], first[1]);
  EXPECT_NE(first[2], first[3]);

  globalSettings().threadCountSetting = 2;
  EXPECT_EQ(createThreadPool(), 4) << "a second call leaves the pool alone";
  stopThreadPool();
}

class CountingWork : public BackgroundWork {
 public:
  CountingWork(std::atomic<int32_t>& running, std::atomic<int32_t>& ran, bool& sawScratchStack)
      : BackgroundWork(running), ran_(ran), sawScratchStack_(sawScratchStack) {}
  void run() override {
    sawScratchStack_ = threadBlock().scratchStack != nullptr;
    // Written after the plain bool: the test loads this counter first, so seeing 1 guarantees that
    // the bool's write is visible too.
    ran_.fetch_add(1);
  }

 private:
  std::atomic<int32_t>& ran_;
  bool& sawScratchStack_;
};

TEST(BackgroundThread, RunsCountedAndClearsItsFlag) {
  const int32_t before = concurrentWorkCount.load();
  std::atomic<int32_t> running{0};
  std::atomic<int32_t> ran{0};
  // Starts true, so the final false can only come from run().
  bool sawScratchStack = true;
  ASSERT_TRUE(startBackgroundThread(std::make_unique<CountingWork>(running, ran, sawScratchStack)));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Relies on the count being raised before startBackgroundThread() returns; otherwise the loop
  // could end before the work has run.
  while (concurrentWorkCount.load() != before && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(concurrentWorkCount.load(), before);
  EXPECT_EQ(running.load(), 0);
  EXPECT_EQ(ran.load(), 1);
  EXPECT_FALSE(sawScratchStack);
}

}  // namespace
}  // namespace tamrix
