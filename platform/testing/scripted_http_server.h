#pragma once
// A web server in the test's own process on 127.0.0.1 at a port of the
// system's choosing: it answers each connection with the next scripted
// answer (raw bytes, as a server sends them), keeps the requests it read,
// and stops once the script is used up (refusing connections from then on)
// or the object goes. An answer of kSilent reads the request and says
// nothing until the server stops.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tamrix::testing {

class ScriptedHttpServer {
 public:
  static inline const std::string kSilent = "\x01silent";

  explicit ScriptedHttpServer(std::vector<std::string> answers) : answers_(std::move(answers)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // The requests read so far (head and body as they came).
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // An answer with a Content-Length body.
  static std::string answer(int status, const std::string& reason, const std::string& body,
                            const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body;
  }

 private:
  bool waitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
  }

  // Reads one request: the head, then as many body bytes as it announces.
  std::string readRequest(int fd) {
    std::string text;
    char buffer[4096];
    size_t want = std::string::npos;
    while (!stop_) {
      if (want != std::string::npos && text.size() >= want) break;
      if (!waitReadable(fd, 100)) continue;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
      const size_t end = text.find("\r\n\r\n");
      if (want == std::string::npos && end != std::string::npos) {
        size_t body = 0;
        for (const char* key : {"Content-Length: ", "content-length: "}) {
          const size_t at = text.find(key);
          if (at != std::string::npos && at < end) body = std::stoul(text.substr(at + 16));
        }
        want = end + 4 + body;
      }
    }
    return text;
  }

  void serve() {
    for (size_t next = 0; next < answers_.size() && !stop_;) {
      if (!waitReadable(listener_, 100)) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      const std::string request = readRequest(fd);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      const std::string& reply = answers_[next++];
      if (reply == kSilent) {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else {
        size_t sent = 0;
        while (sent < reply.size()) {
          const ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
      }
      close(fd);
    }
    // Once the script is used up, later connections are refused at once
    // instead of waiting for an answer that never comes.
    close(listener_);
    listener_ = -1;
  }

  std::vector<std::string> answers_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

}  // namespace tamrix::testing
