#include "platform/sys/completion_queue.h"

namespace tamrix::platform {

void CompletionQueue::post(const CompletionPacket& packet) {
  {
    std::lock_guard guard(lock_);
    packets_.push_back(packet);
  }
  posted_.notify_one();
}

CompletionPacket CompletionQueue::wait() {
  std::unique_lock guard(lock_);
  posted_.wait(guard, [this] { return !packets_.empty(); });
  const CompletionPacket packet = packets_.front();
  packets_.pop_front();
  return packet;
}

}  // namespace tamrix::platform
