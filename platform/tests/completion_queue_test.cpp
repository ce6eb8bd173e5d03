/*
 * Posts packets into a CompletionQueue and checks that wait() hands them back unchanged, in
 * posting order, and to one waiter each. A packet with a null task tells a waiting thread to stop.
 */
#include "platform/sys/completion_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tamrix::platform {
namespace {

TEST(CompletionQueue, PacketsKeepTheirFieldsAndOrder) {
  CompletionQueue queue;
  int task = 0;
  queue.post({&task, 3, 7});
  queue.post({});
  const CompletionPacket first = queue.wait();
  EXPECT_EQ(first.task, &task);
  EXPECT_EQ(first.part, 3);
  EXPECT_EQ(first.key, 7u);
  const CompletionPacket second = queue.wait();
  EXPECT_EQ(second.task, nullptr);
  EXPECT_EQ(second.part, 0);
}

TEST(CompletionQueue, EveryPacketReachesExactlyOneWaiterUntilEachTakesAnEmptyPacket) {
  CompletionQueue queue;
  constexpr int kWaiters = 4;
  constexpr int kPackets = 2000;
  std::vector<std::vector<int32_t>> taken(kWaiters);
  std::vector<std::thread> waiters;
  int task = 0;
  for (int w = 0; w < kWaiters; ++w) {
    waiters.emplace_back([&, w] {
      for (;;) {
        const CompletionPacket packet = queue.wait();
        if (packet.task == nullptr) return;
        // A thread writes only to its own vector, and the main thread reads them after the joins,
        // so no lock is needed.
        taken[w].push_back(packet.part);
      }
    });
  }
  for (int i = 0; i < kPackets; ++i) queue.post({&task, i, 0});
  // These follow all the work packets. A waiter returns on the first one it takes, so four packets
  // end four threads; with fewer, a join would block forever.
  for (int w = 0; w < kWaiters; ++w) queue.post({});
  for (std::thread& t : waiters) t.join();
  std::vector<int> seen(kPackets, 0);
  for (const auto& parts : taken) {
    for (size_t i = 1; i < parts.size(); ++i)
      EXPECT_LT(parts[i - 1], parts[i]) << "one waiter takes them in order";
    for (int32_t part : parts) ++seen[part];
  }
  for (int i = 0; i < kPackets; ++i) ASSERT_EQ(seen[i], 1) << "packet " << i;
}

}  // namespace
}  // namespace tamrix::platform
