#include "runtime/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/break_check.h"
#include "runtime/random/thread_generators.h"
#include "runtime/tests/pool_test_support.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/random/knuth_generator.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

using testing::ScopedPool;
using testing::TestSample;
using testing::waitUntil;

// A sample task whose parts run a given body.
class LambdaSampleTask final : public SampleDivideThreadedTask {
 public:
  using Body = std::function<bool(LambdaSampleTask&, int32_t part)>;
  LambdaSampleTask(SampleObservations* sample, int32_t grain, int32_t maxParts, Body body)
      : SampleDivideThreadedTask(sample, grain, maxParts), body_(std::move(body)) {}

  bool runPart(int32_t part, uintptr_t) override { return body_(*this, part); }
  void beforePart(int32_t, uintptr_t) override { hookCalls.fetch_add(1); }
  void afterPart(int32_t, uintptr_t) override { hookCalls.fetch_add(1); }

  std::atomic<int32_t> hookCalls{0};

 private:
  Body body_;
};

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
                        {-1, 1, 1}, {0, 0, 1}, {0, 2, 2}, {0, 7, 7}, {0, 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.setting << " " << c.processors);
    EXPECT_EQ(poolSizeFor(c.setting, c.processors), c.size);
  }
}

TEST(SampleSplit, PartsFollowGrainLimitAndRemainder) {
  ScopedPool pool(8);
  struct Case {
    const char* what;
    int32_t first;
    int32_t last;
    int32_t grain;
    int32_t maxParts;
    std::vector<int32_t> starts;  // partCount + 1 entries
  };
  const Case cases[] = {
      {"1,000 observations: 5 parts of 200", 0, 999, 0, 0, {0, 200, 400, 600, 800, 1000}},
      {"1,999 observations: 8 parts of 249, the last 256", 10, 2008, 0, 0,
       {10, 259, 508, 757, 1006, 1255, 1504, 1753, 2009}},
      {"9 observations: one part", 5, 13, 0, 0, {5, 14}},
      {"a grain below 10 counts as 10", 0, 44, 3, 0, {0, 11, 22, 33, 45}},
      {"a larger grain is kept", 0, 999, 300, 0, {0, 333, 666, 1000}},
      {"maxParts limits the parts", 0, 9999, 0, 3, {0, 3333, 6666, 10000}},
      {"an empty sample is one empty part", 7, 6, 0, 0, {7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSample sample(c.first, c.last);
    LambdaSampleTask task(&sample, c.grain, c.maxParts, [](LambdaSampleTask&, int32_t) { return true; });
    const auto parts = static_cast<int32_t>(c.starts.size()) - 1;
    ASSERT_EQ(task.partCount, parts);
    for (int32_t i = 0; i <= parts; ++i) EXPECT_EQ(task.partStart[i], c.starts[i]) << "part " << i;
    EXPECT_EQ(task.partOffset[parts], c.last - c.first + 1);
  }
}

TEST(SampleSplit, SampleWithGapsSplitsItsIndex) {
  ScopedPool pool(8);
  std::vector<int32_t> even;
  for (int32_t i = 0; i < 500; ++i) even.push_back(2 * i);  // 500 observations over 0 to 998
  TestSample sample(even);
  LambdaSampleTask task(&sample, 0, 0, [](LambdaSampleTask&, int32_t) { return true; });
  ASSERT_EQ(task.partCount, 2);
  EXPECT_EQ(task.partStart[0], 0);
  EXPECT_EQ(task.partStart[1], 500) << "index entry 250";
  EXPECT_EQ(task.partStart[2], 999);
  EXPECT_EQ(task.partOffset[0], 0);
  EXPECT_EQ(task.partOffset[1], 250);
  EXPECT_EQ(task.partOffset[2], 500);
}

TEST(SampleSplit, MissingIndexRaisesInternalErrorAndRunsNothing) {
  ScopedPool pool(4);
  std::vector<int32_t> positions;
  for (int32_t i = 0; i < 1000; ++i) positions.push_back(3 * i);
  TestSample sample(positions);
  sample.failIndex();
  std::atomic<int32_t> ran{0};
  LambdaSampleTask task(&sample, 0, 0, [&](LambdaSampleTask&, int32_t) {
    ran.fetch_add(1);
    return true;
  });
  EXPECT_THAT(0, HasPendingError(520));
  threadErrorClear();
  (void)task.runParts();
  EXPECT_EQ(ran.load(), 0);
}

TEST(InlineRuns, OneThreadPoolRunsTheTaskAsOnePartOnTheCaller) {
  ScopedPool pool(1);
  TestSample sample(0, 99999);
  std::thread::id ranOn;
  LambdaSampleTask task(&sample, 0, 0, [&](LambdaSampleTask& self, int32_t part) {
    ranOn = std::this_thread::get_id();
    self.partResults[part] = 42.0;
    return false;
  });
  ASSERT_EQ(task.partCount, 1);
  EXPECT_EQ(task.partStart[1], 100000);
  EXPECT_FALSE(task.runParts()) << "runParts returns runPart's own result";
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(task.hookCalls.load(), 0) << "an inline part runs without hooks";
  EXPECT_EQ(task.runPartsAndSum(), 42.0);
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

TEST(InlineRuns, TaskStartedInsideAPartRunsAsOnePartOnItsWorker) {
  ScopedPool pool(4);
  TestSample outerSample(0, 999);
  std::array<int32_t, 4> nestedParts{};
  std::array<bool, 4> sameThread{};
  LambdaSampleTask outer(&outerSample, 0, 0, [&](LambdaSampleTask&, int32_t part) {
    TestSample innerSample(0, 49999);
    const std::thread::id here = std::this_thread::get_id();
    std::thread::id innerThread;
    LambdaSampleTask inner(&innerSample, 0, 0, [&](LambdaSampleTask&, int32_t) {
      innerThread = std::this_thread::get_id();
      return true;
    });
    nestedParts[part] = inner.partCount;
    (void)inner.runParts();
    sameThread[part] = innerThread == here;
    return true;
  });
  ASSERT_EQ(outer.partCount, 4);
  EXPECT_TRUE(outer.runParts());
  for (int32_t p = 0; p < 4; ++p) {
    EXPECT_EQ(nestedParts[p], 1) << "part " << p;
    EXPECT_TRUE(sameThread[p]) << "part " << p;
  }
}

TEST(ParallelRun, SumOverPartsCoversEveryObservationOnce) {
  ScopedPool pool(4);
  TestSample sample(0, 1998);
  std::vector<std::atomic<int32_t>> visits(1999);
  std::atomic<int32_t> onStarter{0};
  const std::thread::id starter = std::this_thread::get_id();
  LambdaSampleTask task(&sample, 0, 0, [&](LambdaSampleTask& self, int32_t part) {
    if (std::this_thread::get_id() == starter) onStarter.fetch_add(1);
    double sum = 0.0;
    for (int32_t i = self.partStart[part]; i < self.partStart[part + 1]; ++i) {
      visits[i].fetch_add(1);
      sum += i;
    }
    self.partResults[part] = sum;
    return true;
  });
  ASSERT_EQ(task.partCount, 4);
  EXPECT_EQ(task.runPartsAndSum(), 1999.0 * 1998.0 / 2.0);
  for (int32_t i = 0; i < 1999; ++i) ASSERT_EQ(visits[i].load(), 1) << "observation " << i;
  EXPECT_EQ(onStarter.load(), 0) << "the parts ran on workers";
  EXPECT_GE(task.workerIndex(), 0);
  EXPECT_LT(task.workerIndex(), 4);
  EXPECT_EQ(task.hookCalls.load(), 8);
  EXPECT_EQ(poolWorkInProgress.load(), 0);
  EXPECT_EQ(task.runPartsAndSum(), 1999.0 * 1998.0 / 2.0) << "a task runs again";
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

using PartDraws = std::array<std::array<double, 3>, 4>;

// Each part draws three numbers from its thread's generator.
class DrawingTask final : public SampleDivideRPNThreadedTask {
 public:
  DrawingTask(SampleObservations* sample, PartDraws& out) : SampleDivideRPNThreadedTask(sample, nullptr, 0, 0), out_(out) {}
  bool runPart(int32_t part, uintptr_t) override {
    for (double& d : out_[part]) d = threadBlock().randomGenerator->nextUniform();
    return true;
  }

 private:
  PartDraws& out_;
};

TEST(PartGenerators, EachPartDrawsFromItsOwnGeneratorRunAfterRun) {
  ScopedPool pool(4);
  RndGen* const starterGenerator = threadBlock().randomGenerator;
  TestSample sample(0, 799);
  auto run = [&] {
    seedThreadGenerators(100);
    PartDraws draws{};
    DrawingTask task(&sample, draws);
    EXPECT_EQ(task.partCount, 4);
    EXPECT_TRUE(task.runParts());
    return draws;
  };
  const PartDraws first = run();
  EXPECT_EQ(run(), first);
  for (int32_t part = 0; part < 4; ++part) {
    SCOPED_TRACE(part);
    RndGenKnuth02 expected;
    expected.seed(100 + 10 * part);
    for (double d : first[part]) EXPECT_EQ(d, expected.nextUniform());
  }
  EXPECT_EQ(threadBlock().randomGenerator, starterGenerator);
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

}  // namespace
}  // namespace tamrix
