#pragma once
// The queue that feeds the thread pool's workers: any thread posts packets,
// the workers wait for them and take them in the order posted. A packet with
// no task is a control packet; the pool posts one with part 0 and key 0 per
// worker to end it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace tamrix::platform {

struct CompletionPacket {
  void* task = nullptr;  // the task the part belongs to; null for a control packet
  int32_t part = 0;
  uintptr_t key = 0;
};

class CompletionQueue {
 public:
  CompletionQueue() = default;
  CompletionQueue(const CompletionQueue&) = delete;
  CompletionQueue& operator=(const CompletionQueue&) = delete;

  void post(const CompletionPacket& packet);
  // Waits without time limit for the next packet.
  CompletionPacket wait();

 private:
  std::mutex lock_;
  std::condition_variable posted_;
  std::deque<CompletionPacket> packets_;
};

}  // namespace tamrix::platform
