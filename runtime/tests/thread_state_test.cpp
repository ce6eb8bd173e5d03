#include "runtime/thread_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "matrix/storage/temp_stack_allocator.h"
#include "runtime/shared_text_reset.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"

namespace tamrix {
namespace {

// Runs `body` on a new thread with its own state block.
template <typename Body>
void onFreshThread(Body body) {
  std::thread worker([&] {
    initThreadState(false, 0);
    body();
    freeThreadState();
  });
  worker.join();
}

TEST(TemporaryRing, FirstSlotIsOneAndSlotZeroFollows95) {
  onFreshThread([] {
    vstring* ring = threadBlock().tempRing.get();
    EXPECT_EQ(&nextTempString(), &ring[1]);
    for (int i = 2; i <= 95; ++i) (void)nextTempString();
    EXPECT_EQ(threadBlock().tempRingIndex, 95);
    EXPECT_EQ(&nextTempString(), &ring[0]);
    EXPECT_EQ(&nextTempString(), &ring[1]);
  });
}

TEST(TemporaryRing, The97thTemporaryOverwritesTheFirst) {
  onFreshThread([] {
    vstring& first = nextTempString().assignChars("first");
    for (int i = 0; i < 95; ++i) nextTempString().assignChars("filler");
    vstring& again = nextTempString().assignChars("97th");
    EXPECT_EQ(&first, &again);
    EXPECT_STREQ(first.text(), "97th");
  });
}

TEST(ScratchText, GrowthRuleAndCap) {
  onFreshThread([] {
    ThreadLocalBlock& b = threadBlock();
    EXPECT_EQ(b.scratchTextCapacity, 131040);
    (void)threadScratchText();
    EXPECT_TRUE(ensureThreadTextBuffer(100, 0)) << "below the capacity nothing happens";
    EXPECT_EQ(b.scratchTextCapacity, 131040);

    EXPECT_TRUE(ensureThreadTextBuffer(131040, 0));
    EXPECT_EQ(b.scratchTextCapacity, 131040 + 32760) << "grows by a quarter";

    const int32_t before = b.scratchTextCapacity;
    char* const text = b.scratchText.get();
    EXPECT_FALSE(ensureThreadTextBuffer(1500001, 0));
    EXPECT_EQ(b.scratchTextCapacity, before) << "a request above the cap changes nothing";
    EXPECT_EQ(b.scratchText.get(), text);

    EXPECT_FALSE(ensureThreadTextBuffer(1500000, 0)) << "at the cap the buffer grows yet cannot hold it";
    EXPECT_EQ(b.scratchTextCapacity, 1500000);
  });
}

TEST(ScratchText, GrowthKeepsContentsAndHonoursGrowBy) {
  onFreshThread([] {
    char* text = threadScratchText();
    text[0] = 'x';
    text[131039] = 'y';
    EXPECT_TRUE(ensureThreadTextBuffer(131040, 100000));
    EXPECT_EQ(threadBlock().scratchTextCapacity, 231040);
    EXPECT_EQ(threadScratchText()[0], 'x');
    EXPECT_EQ(threadScratchText()[131039], 'y');
  });
}

TEST(ScratchText, ZeroGrowthOnEmptyCapacityFails) {
  onFreshThread([] {
    threadBlock().scratchTextCapacity = 3;  // a quarter of 3 is 0
    EXPECT_FALSE(ensureThreadTextBuffer(3, 0));
    threadBlock().scratchTextCapacity = kInitialScratchTextCapacity;
  });
}

TEST(SharedText, SameRuleAsTheThreadBuffer) {
  freeSharedTextBufferForTest();  // another test, or an earlier round, grew it
  initSharedTextBuffer();
  EXPECT_EQ(sharedTextCapacity(), 24576);
  {
    SharedTextLease lease;
    EXPECT_TRUE(lease.ensure(24576, 0));
    EXPECT_EQ(lease.capacity(), 24576 + 6144);
  }
  EXPECT_EQ(sharedTextCapacity(), 24576 + 6144);
}

// Threads that write the whole buffer while others grow it: each lease sees
// its own text intact from start to end, and no write lands in a buffer that
// a growth has freed (the sanitizer builds catch that).
TEST(SharedText, LeasesKeepTheBufferWhileTheyHoldIt) {
  initSharedTextBuffer();
  std::atomic<int32_t> torn{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &torn] {
      for (int round = 0; round < 50; ++round) {
        SharedTextLease lease;
        if (round % 10 == t) (void)lease.ensure(lease.capacity(), 64);
        char* text = lease.text();
        const auto mark = static_cast<char>('a' + t);
        std::memset(text, mark, 256);
        std::this_thread::yield();
        for (int i = 0; i < 256; ++i) {
          if (text[i] != mark) {
            torn.fetch_add(1);
            break;
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(torn.load(), 0);
}

// The pending check reads the record's code directly; it must follow the
// record through lazy creation, freeing and setting up again, on a thread
// that never set up its block as on one that did.
TEST(ThreadState, PendingCheckFollowsTheRecordThroughItsLife) {
  std::thread bare([] {
    EXPECT_FALSE(threadErrorPending());
    threadErrorSet(603);
    EXPECT_TRUE(threadErrorPending());
    freeThreadState();
    EXPECT_FALSE(threadErrorPending()) << "a new record after the old one was freed";
    threadErrorSet(605);
    EXPECT_TRUE(threadErrorPending());
    EXPECT_EQ(currentThreadErrorCode(), 605);
    initThreadState(false, 0);
    EXPECT_FALSE(threadErrorPending()) << "set-up clears the kept record";
    threadErrorRecord().code = 1;
    EXPECT_TRUE(threadErrorPending()) << "a break marked in the record itself";
    freeThreadState();
  });
  bare.join();
  EXPECT_FALSE(threadErrorPending()) << "another thread's errors are not this one's";
}

TEST(ThreadState, FreeReleasesOnlyWhatExists) {
  onFreshThread([] {
    ThreadLocalBlock& b = threadBlock();
    EXPECT_EQ(b.scratchText.get(), nullptr);
    EXPECT_EQ(b.stringStack.get(), nullptr);
    EXPECT_EQ(b.evaluatorBuffer.get(), nullptr);
    EXPECT_NE(b.errorRecord.get(), nullptr);
    freeThreadState();
    EXPECT_EQ(b.tempRing.get(), nullptr);
    EXPECT_EQ(b.errorRecord.get(), nullptr);
    initThreadState(false, 0);  // the helper frees again at the end
  });
}

TEST(ThreadState, LazyBuffersAppearOnFirstUse) {
  onFreshThread([] {
    EXPECT_NE(threadEvaluatorBuffer(), nullptr);
    EXPECT_EQ(threadEvaluatorBuffer(), threadBlock().evaluatorBuffer.get());
    EXPECT_NE(threadStringStack(), nullptr);
    EXPECT_EQ(threadBlock().stringStackTop, -1);
  });
}

// Setting a thread up again clears its error but keeps the record itself, so
// a pool that names it as the shared record never reaches freed memory; when
// the thread's state is freed, the pool stops naming it.
TEST(ThreadState, ReinitKeepsRingAndErrorRecordAndClearsTheError) {
  onFreshThread([] {
    vstring* ring = threadBlock().tempRing.get();
    ThreadErrorRecord* record = &threadErrorRecord();
    ThreadErrorRecord* const before = sharedErrorRecord.exchange(record);
    threadErrorSetWithTexts(5, vstring("subject"), vstring("detail"));
    initThreadState(false, 0);
    EXPECT_EQ(threadBlock().tempRing.get(), ring);
    EXPECT_EQ(&threadErrorRecord(), record);
    EXPECT_EQ(sharedErrorRecord.load(), record);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_TRUE(record->subject.isEmpty());
    freeThreadState();
    EXPECT_EQ(sharedErrorRecord.load(), nullptr);
    sharedErrorRecord.store(before);
    initThreadState(false, 0);  // the helper frees again at the end
  });
}

TEST(ThreadState, WorkerScratchStacksStep512BytesApart) {
  const int32_t base = workerStateCount.load();
  for (int k = 0; k < 3; ++k) {
    std::thread worker([&] {
      initWorkerThreadState();
      ASSERT_NE(threadBlock().scratchStack.get(), nullptr);
      const auto& stack = *static_cast<const TempStackAllocator*>(threadBlock().scratchStack.get());
      EXPECT_EQ(stack.topUnits() * 16, (base + k) * 512);
      EXPECT_EQ((stack.capacityUnits() - stack.leadUnits()) * 16, 0x40000);
      freeThreadState();
    });
    worker.join();
  }
  EXPECT_EQ(workerStateCount.load(), base + 3);
}

TEST(ThreadState, ConcurrentWorkCountIsBalanced) {
  const int32_t before = concurrentWorkCount.load();
  onFreshThread([] {});
  EXPECT_EQ(concurrentWorkCount.load(), before);
  {
    ConcurrentWorkScope scope;
    EXPECT_EQ(concurrentWorkCount.load(), before + 1);
  }
  EXPECT_EQ(concurrentWorkCount.load(), before);
}

}  // namespace
}  // namespace tamrix
