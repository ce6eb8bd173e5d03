#include "runtime/thread_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/break_check.h"
#include "runtime/random/thread_generators.h"
#include "runtime/tests/pool_test_support.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

using testing::ScopedPool;
using testing::waitUntil;

// A plain task of any number of parts.
class LambdaTask final : public ThreadedTask {
 public:
  using Body = std::function<bool(int32_t part)>;
  LambdaTask(ThreadPool* pool, Body body) : ThreadedTask(pool), body_(std::move(body)) {}
  bool runPart(int32_t part, uintptr_t) override { return body_(part); }

  // Posts parts 0 to count - 1 and waits for them.
  [[nodiscard]] bool runAll(int32_t count) {
    beginParts();
    for (int32_t i = 0; i < count; ++i) postPart(i, 0);
    return waitParts(kWaitForever);
  }

 private:
  Body body_;
};

TEST(PoolSize, SettingInRangeWinsElseProcessorsCappedAtEight) {
  struct Case {
    int32_t setting;
    int32_t processors;
    int32_t size;
  };
  const Case cases[] = {{3, 16, 3}, {1, 8, 1}, {8, 1, 8}, {0, 16, 8}, {9, 5, 5},
                        {-1, 1, 1}, {0, 0, 1}, {0, 2, 2}, {0, 7, 7},  {0, 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.setting << " " << c.processors);
    EXPECT_EQ(poolSizeFor(c.setting, c.processors), c.size);
  }
}

TEST(InlineRuns, PostedPartsRunOnTheCallerWhenThePoolHasNoWorkers) {
  ScopedPool pool(1);
  std::vector<int32_t> order;
  LambdaTask task(threadPool(), [&](int32_t part) {
    order.push_back(part);
    if (part == 0) threadErrorSet(65);
    if (part == 1) threadErrorSet(67);
    return true;
  });
  EXPECT_TRUE(task.runAll(3));
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2})) << "later parts still run after an error";
  EXPECT_THAT(0, HasPendingError(65)) << "the first error is kept";
  EXPECT_EQ(poolWorkInProgress.load(), 0);
}

TEST(PartErrors, FirstErrorReachesTheStarterAndABreakTakesPrecedence) {
  struct Case {
    const char* what;
    int32_t firstCode;
    int32_t secondCode;
    int32_t expected;
  };
  const Case cases[] = {
      {"the first error stays", 65, 67, 65},
      {"a user break replaces an error", 65, 1, 1},
      {"an error does not replace a user break", 1, 67, 1},
  };
  ScopedPool pool(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    const ThreadErrorRecord& shared = threadErrorRecord();
    std::atomic<bool> secondRan{false};
    std::atomic<bool> timedOut{false};
    LambdaTask task(threadPool(), [&](int32_t part) {
      if (part == 0) {
        threadErrorSetWithTexts(c.firstCode, vstring("FIRST"), vstring("part zero"));
        return true;
      }
      // The second part fails only once the first part's error has arrived.
      if (!waitUntil([&] { return shared.code.load() == c.firstCode; })) timedOut = true;
      secondRan = true;
      threadErrorSetWithTexts(c.secondCode, vstring("SECOND"), vstring());
      return true;
    });
    EXPECT_TRUE(task.runAll(2));
    EXPECT_FALSE(timedOut.load());
    EXPECT_EQ(shared.code.load(), c.expected);
    if (c.expected == c.firstCode) {
      EXPECT_STREQ(shared.subject.text(), "FIRST");
    }
    if (c.firstCode != 1) {
      EXPECT_TRUE(secondRan.load()) << "an error stops only its own part";
    }
  }
  threadErrorClear();
}

TEST(PartErrors, WaitThatTimesOutKeepsTheRunOpenUntilItsPartsEnd) {
  ScopedPool pool(2);
  std::atomic<bool> release{false};
  LambdaTask task(threadPool(), [&](int32_t) { return waitUntil([&] { return release.load(); }); });
  task.beginParts();
  task.postPart(0, 0);
  EXPECT_FALSE(task.waitParts(30));
  EXPECT_EQ(poolWorkInProgress.load(), 1) << "the part still runs";
  EXPECT_GE(concurrentWorkCount.load(), 1);
  release = true;
  EXPECT_TRUE(task.waitParts(kWaitForever));
  EXPECT_EQ(poolWorkInProgress.load(), 0);
}

TEST(PoolLifetime, DestroyingThePoolEndsEveryWorker) {
  {
    ScopedPool pool(3);
    EXPECT_EQ(threadPool()->startedCount(), 3);
    EXPECT_EQ(threadPool()->threadCount(), 3);
    ASSERT_TRUE(waitUntil([] { return workerBreakFlags[2].load() != nullptr; }));
  }
  EXPECT_EQ(threadPool(), nullptr);
  for (const auto& slot : workerBreakFlags) EXPECT_EQ(slot.load(), nullptr);
}

// The threads of this process, as the system lists them.
int32_t processThreads() {
  int32_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++n;
  }
  return n;
}

// A pool starts no thread until a task asks whether it may post parts: a
// run that never splits its work makes none, and ends none at its exit.
TEST(PoolLifetime, WorkersStartWhenTheFirstTaskAsksForThem) {
  // A sanitizer's runtime starts a thread of its own when the process makes
  // its first: one made and ended first leaves the count to the pool's.
  std::thread([] {}).join();
  const int32_t before = processThreads();
  {
    ScopedPool pool(4);
    EXPECT_TRUE(threadPool()->mayHaveWorkers());
    EXPECT_EQ(processThreads(), before);
    for (const auto& slot : workerBreakFlags) EXPECT_EQ(slot.load(), nullptr);
    EXPECT_TRUE(threadPool()->hasWorkers());
    EXPECT_EQ(threadPool()->startedCount(), 4);
    EXPECT_TRUE(waitUntil([&] { return processThreads() == before + 4; })) << processThreads();
  }
  EXPECT_TRUE(waitUntil([&] { return processThreads() == before; })) << processThreads();
  // A pool never asked ends without a thread to wait for.
  { ScopedPool pool(4); }
  EXPECT_EQ(processThreads(), before);
  ScopedPool one(1);
  EXPECT_FALSE(threadPool()->mayHaveWorkers());
  EXPECT_FALSE(threadPool()->hasWorkers());
}

// The first worker starts the others: a pool ended at once, before they run,
// still ends every one of them, and a part posted at once is served.
TEST(PoolLifetime, APoolEndedOrUsedAtOnceHasAllItsWorkers) {
  for (int round = 0; round < 20; ++round) {
    {
      ScopedPool pool(kMaxPoolThreads);
      ASSERT_TRUE(threadPool()->hasWorkers());
    }
    for (const auto& slot : workerBreakFlags) ASSERT_EQ(slot.load(), nullptr) << "round " << round;
  }
  ScopedPool pool(kMaxPoolThreads);
  std::atomic<int32_t> ran{0};
  LambdaTask task(threadPool(), [&](int32_t) {
    ran.fetch_add(1);
    return true;
  });
  ASSERT_TRUE(task.runAll(kMaxPoolThreads));
  EXPECT_EQ(ran.load(), kMaxPoolThreads);
  EXPECT_EQ(threadPool()->startedCount(), kMaxPoolThreads);
}

double threadSeconds(clockid_t clock) {
  timespec at{};
  if (clock_gettime(clock, &at) != 0) return -1.0;
  return static_cast<double>(at.tv_sec) + 1e-9 * static_cast<double>(at.tv_nsec);
}

// Workers that wait for a packet by spinning (or by yielding in a loop) burn
// a processor each on a loaded machine as on an idle one; blocked ones use
// none, however busy the machine is.
TEST(PoolIdle, WorkersUseNoProcessorTimeBetweenTasks) {
  constexpr int32_t kWorkers = 4;
  ScopedPool pool(kWorkers);
  ASSERT_EQ(threadPool()->startedCount(), kWorkers);
  // Each part holds its worker until every part has started, so each
  // worker runs exactly one and gives its processor clock.
  std::array<clockid_t, kWorkers> clocks{};
  std::atomic<int32_t> started{0};
  LambdaTask task(threadPool(), [&](int32_t part) {
    if (pthread_getcpuclockid(pthread_self(), &clocks[static_cast<size_t>(part)]) != 0) return false;
    started.fetch_add(1);
    return waitUntil([&] { return started.load() == kWorkers; });
  });
  ASSERT_TRUE(task.runAll(kWorkers));
  ASSERT_EQ(started.load(), kWorkers);
  std::array<double, kWorkers> before{};
  for (size_t i = 0; i < clocks.size(); ++i) before[i] = threadSeconds(clocks[i]);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double used = 0.0;
  for (size_t i = 0; i < clocks.size(); ++i) {
    ASSERT_GE(before[i], 0.0);
    used += threadSeconds(clocks[i]) - before[i];
  }
  EXPECT_LT(used, 0.02) << "the idle workers used " << used << " s of processor time in 0.2 s";
}

}  // namespace
}  // namespace tamrix
