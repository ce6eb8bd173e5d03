#pragma once
// A DDE server of one service for tests: it accepts clients on a thread of
// its own, talks to each on another, hands every message but the last to the
// test's answer and keeps a log the answer writes through `record`.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dde/dde_link.h"

namespace tamrix::testing {

class DdeTestServer {
 public:
  using Answer = std::function<void(platform::dde::Channel&, const platform::dde::Message&)>;

  DdeTestServer(const std::string& service, Answer answer)
      : answer_(std::move(answer)), listener_(platform::dde::Listener::listen(service)) {
    if (listener_) thread_ = std::thread([this] { serve(); });
  }
  ~DdeTestServer() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    for (std::thread& client : clients_) client.join();
  }
  DdeTestServer(const DdeTestServer&) = delete;
  DdeTestServer& operator=(const DdeTestServer&) = delete;

  bool listening() const { return listener_ != nullptr; }
  std::vector<std::string> log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  void record(std::string entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(std::move(entry));
  }

 private:
  void serve() {
    while (!done_) {
      std::unique_ptr<platform::dde::Channel> client = listener_->accept(20);
      if (client) clients_.emplace_back([this, channel = std::move(client)] { converse(*channel); });
    }
  }
  void converse(platform::dde::Channel& client) {
    platform::dde::Message message;
    while (!done_) {
      const platform::dde::Receive received = client.receive(message, 20);
      if (received == platform::dde::Receive::kTimedOut) continue;
      if (received == platform::dde::Receive::kClosed ||
          message.type == platform::dde::MessageType::kTerminate)
        return;
      answer_(client, message);
    }
  }

  Answer answer_;
  std::unique_ptr<platform::dde::Listener> listener_;
  std::thread thread_;
  std::vector<std::thread> clients_;
  std::atomic<bool> done_{false};
  std::mutex mutex_;
  std::vector<std::string> log_;
};

}  // namespace tamrix::testing
