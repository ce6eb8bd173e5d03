#pragma once
// A stand-in for the KVBPro service's server program on the DDE link: it
// offers "KVBPROSV", logs every execute and poke, and answers pokes with
// advise data as the server program of version 4 or 5 does: the layout and
// downloads end with that version's terminator, listings come in pages that
// end with "~" (the last with "(EOF)~"), "Q" answers with the prompt. It can
// stay silent, trickle a reply one piece per request, or drop the
// conversation when a download arrives.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dde/dde_link.h"

namespace tamrix::kvbtest {

class KvbServerDouble {
 public:
  explicit KvbServerDouble(int version) : version_(version) {
    listener_ = platform::dde::Listener::listen("KVBPROSV");
    if (listener_) thread_ = std::thread([this] { serve(); });
  }
  ~KvbServerDouble() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  KvbServerDouble(const KvbServerDouble&) = delete;
  KvbServerDouble& operator=(const KvbServerDouble&) = delete;

  bool listening() const { return listener_ != nullptr; }
  std::string terminator() const { return version_ == 4 ? std::string("\x1A\r\n") : std::string("\r\n\x1A"); }
  std::vector<std::string> log() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  void clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
  }
  // The reply to a download of a service name, without its terminator.
  void setDownload(const std::string& name, const std::string& reply) {
    std::lock_guard lock(mutex_);
    downloads_[name] = reply;
  }
  // The listing's pages, each a list of lines.
  void setPages(std::vector<std::vector<std::string>> pages) {
    std::lock_guard lock(mutex_);
    pages_ = std::move(pages);
  }
  // The first line of the answer to a listing request, instead of pages.
  void setListingRefusal(const std::string& line) {
    std::lock_guard lock(mutex_);
    refusal_ = line;
  }

  std::atomic<bool> silent{false};
  std::atomic<bool> trickle{false};
  std::atomic<bool> dropOnDownload{false};
  std::atomic<int> connections{0};

 private:
  void serve() {
    while (!done_) {
      std::unique_ptr<platform::dde::Channel> client = listener_->accept(20);
      if (client) converse(*client);
    }
  }
  void record(std::string entry) {
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(entry));
  }
  static std::string withoutZero(std::string text) {
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
  }
  std::vector<std::string> reply(const std::string& poke) {
    std::lock_guard lock(mutex_);
    if (poke.rfind("LAYOUT>", 0) == 0) return {terminator()};
    if (poke == "Q") return {"Q\r\nTOPAZ>\r\n"};
    if (poke.rfind("GET<", 0) == 0) {
      const auto it = downloads_.find(poke.substr(poke.find('>') + 1));
      return {(it == downloads_.end() ? std::string("...SERIES NOT FOUND") : it->second) + terminator()};
    }
    if (poke.rfind("xlocate ", 0) == 0) {
      page_ = 0;
      // The prompt after a refusal comes once the client asks again.
      if (!refusal_.empty()) return {poke + "\r\n" + refusal_ + "\r\n", std::string(kLater) + "TOPAZ>\r\n"};
      return {poke + "\r\n" + pageText()};
    }
    if (poke == "+") {
      ++page_;
      return {"+\r\n" + pageText()};
    }
    return {};
  }
  std::string pageText() {
    std::string text;
    if (page_ < pages_.size())
      for (const std::string& line : pages_[page_]) text += line + "\r\n";
    return text + (page_ + 1 >= pages_.size() ? "(EOF)~\r\n" : "~\r\n");
  }
  void converse(platform::dde::Channel& client) {
    using platform::dde::MessageType;
    platform::dde::Message message;
    std::vector<std::string> held;
    std::string later;
    int requests = 0;
    while (!done_) {
      const platform::dde::Receive received = client.receive(message, 20);
      if (received == platform::dde::Receive::kTimedOut) continue;
      if (received == platform::dde::Receive::kClosed || message.type == MessageType::kTerminate) return;
      const auto& f = message.fields;
      switch (message.type) {
        case MessageType::kConnect:
          ++connections;
          client.send({MessageType::kAck, {}});
          break;
        case MessageType::kExecute:
          record("execute " + withoutZero(f.at(0)));
          client.send({MessageType::kAck, {}});
          break;
        case MessageType::kAdvise:
          record("advise " + f.at(0));
          client.send({MessageType::kAck, {}});
          break;
        case MessageType::kPoke: {
          const std::string poke = withoutZero(f.at(2));
          requests = 0;
          record("poke " + poke);
          if (dropOnDownload && poke.rfind("GET<", 0) == 0) return;
          if (silent && poke.rfind("LAYOUT>", 0) == 0) {
            client.send({MessageType::kAck, {}});
            break;
          }
          for (const std::string& chunk : reply(poke)) {
            if (chunk.rfind(kLater, 0) == 0) {
              later = chunk.substr(1);
            } else if (trickle) {
              for (const char c : chunk) held.emplace_back(1, c);
            } else {
              client.send({MessageType::kAdviseData, {"GET", "TEXT", chunk}});
            }
          }
          client.send({MessageType::kAck, {}});
          break;
        }
        case MessageType::kRequest:
          // A trickling server hands over one piece at each request; a later
          // piece comes at the second request after its poke.
          if (++requests >= 2 && !later.empty()) {
            client.send({MessageType::kAdviseData, {"GET", "TEXT", later}});
            later.clear();
          } else if (!held.empty()) {
            client.send({MessageType::kAdviseData, {"GET", "TEXT", held.front()}});
            held.erase(held.begin());
          }
          client.send({MessageType::kData, {std::string()}});
          break;
        default: client.send({MessageType::kNack, {}});
      }
    }
  }

  static constexpr const char* kLater = "\x01";

  int version_;
  std::unique_ptr<platform::dde::Listener> listener_;
  std::thread thread_;
  std::atomic<bool> done_{false};
  std::mutex mutex_;
  std::vector<std::string> log_;
  std::map<std::string, std::string> downloads_;
  std::vector<std::vector<std::string>> pages_;
  size_t page_ = 0;
  std::string refusal_;
};

}  // namespace tamrix::kvbtest
