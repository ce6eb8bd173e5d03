// The pool's sample tasks over real sample objects: how a sample is split
// into parts, inline and nested runs, and that the parts together do what
// one thread does.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "matrix/views/index_lists.h"
#include "matrix/views/index_range.h"
#include "platform/testing/test_support.h"
#include "runtime/random/thread_generators.h"
#include "runtime/tests/pool_test_support.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "sets/samples/sample.h"
#include "stats/random/knuth_generator.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

using testing::ScopedPool;

// A free-standing undated sample from first to last (empty when last is
// below first) in a frame that ends at last.
std::unique_ptr<sample> rangeSample(int32_t first, int32_t last) {
  // The frame has to reach the larger of the two: an empty sample such as 7 to 6 still needs
  // position 7 in its frame.
  const vsample frame(std::max(first, last) + 1);
  auto s = std::make_unique<sample>(nullptr, frame.obsCount(), &frame);
  if (last < first) {
    s->setEmpty(first);
  } else {
    s->setRange(first, last);
  }
  return s;
}

// The given positions, with gaps.
std::unique_ptr<sample> indexSample(std::vector<int32_t> positions) {
  // The last position sets the end of the frame, so the positions must be ascending and not empty.
  auto s = rangeSample(0, positions.back());
  s->setFromIndexVector(IntVector::overData(positions.data(), static_cast<int32_t>(positions.size())));
  return s;
}

// A sample whose observation index cannot be had.
class FailingIndexSample final : public sample {
 public:
  // The flags are filled in the normal way, so the sample has its observations and gaps; only the
  // request for the index fails.
  explicit FailingIndexSample(std::vector<int32_t> positions)
      : sample(nullptr, positions.back() + 1, &frame_) {
    setFromIndexVector(IntVector::overData(positions.data(), static_cast<int32_t>(positions.size())));
  }
  const int32_t* observationIndex() override { return nullptr; }

 private:
  // Static, because the base constructor is handed its address and runs before a non-static member
  // would be constructed.
  static inline const vsample frame_{};
};

// A sample task whose parts run a given body.
class LambdaSampleTask final : public SampleDivideThreadedTask {
 public:
  using Body = std::function<bool(LambdaSampleTask&, int32_t part)>;
  // The body receives the task itself, so it can read the part bounds and write its result without
  // capturing the task.
  LambdaSampleTask(SampleObservations* sample, int32_t grain, int32_t maxParts, Body body)
      : SampleDivideThreadedTask(sample, grain, maxParts), body_(std::move(body)) {}

  bool runPart(int32_t part, uintptr_t) override { return body_(*this, part); }
  // Both hooks add to the same counter, so a part that runs with hooks counts 2. The counter is
  // atomic because parts may run on several workers at once.
  void beforePart(int32_t, uintptr_t) override { hookCalls.fetch_add(1); }
  void afterPart(int32_t, uintptr_t) override { hookCalls.fetch_add(1); }

  std::atomic<int32_t> hookCalls{0};

 private:
  Body body_;
};

// The rows fit one rule: the number of observations divided by the grain, rounded down, then
// limited by the eight threads and by maxParts, and at least 1. Parts have equal size, rounded
// down, and the last takes the rest. 1,999 observations give 8 parts of 249, which covers 1,743,
// and leave 256 for the last. A grain of 0 behaves here like 200.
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
      {"1,999 observations: 8 parts of 249, the last 256",
       10,
       2008,
       0,
       0,
       {10, 259, 508, 757, 1006, 1255, 1504, 1753, 2009}},
      {"9 observations: one part", 5, 13, 0, 0, {5, 14}},
      {"a grain below 10 counts as 10", 0, 44, 3, 0, {0, 11, 22, 33, 45}},
      {"a larger grain is kept", 0, 999, 300, 0, {0, 333, 666, 1000}},
      {"maxParts limits the parts", 0, 9999, 0, 3, {0, 3333, 6666, 10000}},
      {"an empty sample is one empty part", 7, 6, 0, 0, {7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto s = rangeSample(c.first, c.last);
    LambdaSampleTask task(s.get(), c.grain, c.maxParts, [](LambdaSampleTask&, int32_t) { return true; });
    // starts has one entry more than there are parts, since the last entry is the end of the last
    // part, one past its last observation.
    const auto parts = static_cast<int32_t>(c.starts.size()) - 1;
    ASSERT_EQ(task.partCount, parts);
    for (int32_t i = 0; i <= parts; ++i) EXPECT_EQ(task.partStart[i], c.starts[i]) << "part " << i;
    // partStart holds positions in the frame, while partOffset counts included observations from
    // 0. For 10 to 2008 the last offset is therefore 1,999 and not 2,009; for the empty sample it
    // is 6 - 7 + 1 = 0.
    EXPECT_EQ(task.partOffset[parts], c.last - c.first + 1);
  }
}

// With gaps the parts are equal in included observations and not in positions. The 500
// observations make two parts of 250, and the second begins at the position held in index entry
// 250, which is 2 * 250 = 500.
TEST(SampleSplit, SampleWithGapsSplitsItsIndex) {
  ScopedPool pool(8);
  std::vector<int32_t> even;
  for (int32_t i = 0; i < 500; ++i) even.push_back(2 * i);  // 500 observations over 0 to 998
  const auto s = indexSample(even);
  LambdaSampleTask task(s.get(), 0, 0, [](LambdaSampleTask&, int32_t) { return true; });
  ASSERT_EQ(task.partCount, 2);
  EXPECT_EQ(task.partStart[0], 0);
  EXPECT_EQ(task.partStart[1], 500) << "index entry 250";
  // One past the last position, 998, and not the 1,000 that another step of 2 would give.
  EXPECT_EQ(task.partStart[2], 999);
  EXPECT_EQ(task.partOffset[0], 0);
  EXPECT_EQ(task.partOffset[1], 250);
  EXPECT_EQ(task.partOffset[2], 500);
}

// The positions have gaps, so the split depends on the index that this sample refuses to give.
TEST(SampleSplit, MissingIndexRaisesInternalErrorAndRunsNothing) {
  ScopedPool pool(4);
  std::vector<int32_t> positions;
  for (int32_t i = 0; i < 1000; ++i) positions.push_back(3 * i);
  FailingIndexSample s(positions);
  std::atomic<int32_t> ran{0};
  LambdaSampleTask task(&s, 0, 0, [&](LambdaSampleTask&, int32_t) {
    ran.fetch_add(1);
    return true;
  });
  // The error is already pending before runParts is called, so it comes from the constructor. It
  // is cleared before the run, which leaves the task's own state as the thing that keeps the body
  // from running.
  EXPECT_THAT(0, HasPendingError(520));
  threadErrorClear();
  (void)task.runParts();
  EXPECT_EQ(ran.load(), 0);
}

// 100,000 observations would be enough for many parts; the pool of one thread is what keeps the
// task whole.
TEST(InlineRuns, OneThreadPoolRunsTheTaskAsOnePartOnTheCaller) {
  ScopedPool pool(1);
  const auto s = rangeSample(0, 99999);
  std::thread::id ranOn;
  // The body stores a result and yet returns false, so the checks can tell apart what runParts and
  // runPartsAndSum hand back.
  LambdaSampleTask task(s.get(), 0, 0, [&](LambdaSampleTask& self, int32_t part) {
    ranOn = std::this_thread::get_id();
    self.partResults[part] = 42.0;
    return false;
  });
  ASSERT_EQ(task.partCount, 1);
  EXPECT_EQ(task.partStart[1], 100000);
  EXPECT_FALSE(task.runParts()) << "runParts returns runPart's own result";
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(task.hookCalls.load(), 0) << "an inline part runs without hooks";
  // The sum is 42 although the body returned false: the failure does not discard the stored
  // result.
  EXPECT_EQ(task.runPartsAndSum(), 42.0);
}

// A part that waited for other workers could block the pool when all of them are busy with outer
// parts. The inner task has 50,000 observations, enough to split, and still has to run as one
// part.
TEST(InlineRuns, TaskStartedInsideAPartRunsAsOnePartOnItsWorker) {
  ScopedPool pool(4);
  const auto outerSample = rangeSample(0, 999);
  // Samples are made on the starting thread; each part takes its own.
  std::array<std::unique_ptr<sample>, 4> innerSamples;
  for (auto& inner : innerSamples) inner = rangeSample(0, 49999);
  // Each part writes only the element with its own number, so the arrays need no lock.
  std::array<int32_t, 4> nestedParts{};
  std::array<bool, 4> sameThread{};
  LambdaSampleTask outer(outerSample.get(), 0, 0, [&](LambdaSampleTask&, int32_t part) {
    const std::thread::id here = std::this_thread::get_id();
    std::thread::id innerThread;
    // The task is constructed inside the outer part, because the number of parts is fixed at
    // construction and depends on the thread it happens on.
    LambdaSampleTask inner(innerSamples[part].get(), 0, 0, [&](LambdaSampleTask&, int32_t) {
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

// Each observation adds its own number, so the total is 0 + 1 + ... + 1998 = 1,997,001. These are
// whole numbers that a double holds exactly, so the order in which the parts are added cannot
// change the result.
TEST(ParallelRun, SumOverPartsCoversEveryObservationOnce) {
  ScopedPool pool(4);
  const auto s = rangeSample(0, 1998);
  // Given its size at once, as atomics can be neither copied nor moved into a growing vector.
  std::vector<std::atomic<int32_t>> visits(1999);
  std::atomic<int32_t> onStarter{0};
  const std::thread::id starter = std::this_thread::get_id();
  LambdaSampleTask task(s.get(), 0, 0, [&](LambdaSampleTask& self, int32_t part) {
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
  // Checked before the task runs a second time, which would raise the counters to 2.
  for (int32_t i = 0; i < 1999; ++i) ASSERT_EQ(visits[i].load(), 1) << "observation " << i;
  EXPECT_EQ(onStarter.load(), 0) << "the parts ran on workers";
  EXPECT_GE(task.workerIndex(), 0);
  EXPECT_LT(task.workerIndex(), 4);
  // Four parts with one call before and one after each.
  EXPECT_EQ(task.hookCalls.load(), 8);
  EXPECT_EQ(poolWorkInProgress.load(), 0);
  EXPECT_EQ(task.runPartsAndSum(), 1999.0 * 1998.0 / 2.0) << "a task runs again";
}

using PartDraws = std::array<std::array<double, 3>, 4>;

// Each part draws three numbers from its thread's generator.
class DrawingTask final : public SampleDivideRPNThreadedTask {
 public:
  // The task keeps a reference to the array, which must outlive the run. Each part fills its own
  // row, so the parts do not touch each other's numbers.
  DrawingTask(SampleObservations* sample, PartDraws& out)
      : SampleDivideRPNThreadedTask(sample, nullptr, 0, 0), out_(out) {}
  bool runPart(int32_t part, uintptr_t) override {
    // The generator is looked up inside the part, so it is the one belonging to the thread block
    // the part runs with, not the starter's.
    for (double& d : out_[part]) d = threadBlock().randomGenerator->nextUniform();
    return true;
  }

 private:
  PartDraws& out_;
};

// The draws must depend on the part number and not on which worker happens to take the part;
// otherwise the same seed could give different results from one run to the next.
TEST(PartGenerators, EachPartDrawsFromItsOwnGeneratorRunAfterRun) {
  ScopedPool pool(4);
  RndGen* const starterGenerator = threadBlock().randomGenerator;
  const auto s = rangeSample(0, 799);
  auto run = [&] {
    // Seeded again before each run, since the generators would otherwise go on from where the last
    // run stopped and the two runs would differ.
    seedThreadGenerators(100);
    PartDraws draws{};
    DrawingTask task(s.get(), draws);
    EXPECT_EQ(task.partCount, 4);
    EXPECT_TRUE(task.runParts());
    return draws;
  };
  const PartDraws first = run();
  EXPECT_EQ(run(), first);
  for (int32_t part = 0; part < 4; ++part) {
    SCOPED_TRACE(part);
    RndGenKnuth02 expected;
    // Part 0 is seeded with 100, and each later part with 10 more, so part 3 uses 130.
    expected.seed(100 + 10 * part);
    for (double d : first[part]) EXPECT_EQ(d, expected.nextUniform());
  }
  // The run must leave the starting thread with the generator it had before.
  EXPECT_EQ(threadBlock().randomGenerator, starterGenerator);
}

// The sums are of squares below 9,000,000 over fewer than 3,000 positions, far under the limit up
// to which a double holds whole numbers exactly, so one and four threads can be compared for
// equality.
TEST(ParallelRun, PartsOverASampleWithGapsAddUpToOneThread) {
  std::vector<int32_t> positions;
  for (int32_t i = 0; i < 3000; ++i) {
    if (i % 7 != 3 && i % 11 != 5) positions.push_back(i);
  }
  const auto s = indexSample(positions);
  ASSERT_GT(s->gapCount(), 0);
  // Each observation adds its position squared; the index gives the positions.
  auto total = [&](int32_t threads) {
    ScopedPool pool(threads);
    LambdaSampleTask task(s.get(), 0, 0, [&](LambdaSampleTask& self, int32_t part) {
      const int32_t* index = s->observationIndex();
      double sum = 0.0;
      // The loop runs over partOffset, which numbers index entries. partStart holds positions and
      // would read the wrong entries, or past the end, in a sample with gaps.
      for (int32_t k = self.partOffset[part]; k < self.partOffset[part + 1]; ++k) {
        sum += static_cast<double>(index[k]) * index[k];
      }
      self.partResults[part] = sum;
      return true;
    });
    EXPECT_EQ(task.partCount, threads == 1 ? 1 : 4);
    return task.runPartsAndSum();
  };
  double expected = 0.0;
  for (const int32_t p : positions) expected += static_cast<double>(p) * p;
  EXPECT_EQ(total(1), expected);
  EXPECT_EQ(total(4), expected);
}

TEST(WriteSampleObservations, ClipsToTheSampleAndFollowsItsSelection) {
  std::vector<int32_t> store(12, -1);
  IntVector out = IntVector::overData(store.data(), 12);
  const auto conditioned = indexSample({2, 5});
  // The requested range reaches past the sample's last position, 5, and is cut to it. The result
  // is the number of positions written, from the front of the output.
  EXPECT_EQ(writeSampleObservations(out, *conditioned, IndexRange(0, 9)), 2);
  EXPECT_EQ(store[0], 2);
  EXPECT_EQ(store[1], 5);
  // 3 and 4 lie between the sample's first and last position but in its gap, so nothing is
  // written.
  EXPECT_EQ(writeSampleObservations(out, *conditioned, IndexRange(3, 4)), 0);

  const auto range = rangeSample(3, 8);
  // Both ends of the range count: 0 to 5 meets 3 to 8 in 3, 4 and 5.
  EXPECT_EQ(writeSampleObservations(out, *range, IndexRange(0, 5)), 3);
  EXPECT_EQ(std::vector<int32_t>(store.begin(), store.begin() + 3), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(writeSampleObservations(out, *range, IndexRange(9, 12)), 0);
}

}  // namespace
}  // namespace tamrix
