#pragma once
// The program's socket layer: stream sockets by descriptor, the waits and
// whole sends that every link of ours needs (the DDE link's Unix-domain
// channels, the engine's TCP connections), and IPv4 TCP: names and
// services looked up, addresses as text, connections with send and receive
// time-outs. Writes never raise SIGPIPE: a peer that is gone is a failed
// send.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix::platform::net {

enum class Wait { kReady, kTimedOut, kFailed };

// Waits up to `timeoutMs` (negative: without limit) until the descriptor
// has input or an end or error to report.
Wait waitReadable(int fd, int32_t timeoutMs);
// Sends all n bytes; false when the link failed before they were all taken.
[[nodiscard]] bool sendAll(int fd, const void* bytes, size_t n);
// Up to n bytes: their count, 0 when the peer has closed, -1 on failure
// (including the socket's own receive time-out).
int64_t receiveSome(int fd, void* buffer, size_t n);

// One stream socket, closed with the object.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(); }

  // A new IPv4 TCP socket; an invalid one when the system gives none.
  static Socket openTcpIpv4();
  // Two connected ends of a local stream link (for tests and in-process
  // peers); false when the system gives none.
  [[nodiscard]] static bool makePair(Socket& first, Socket& second);

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void close();

  // Time-outs of single sends and receives, in milliseconds.
  [[nodiscard]] bool setTimeouts(int32_t sendMs, int32_t receiveMs);
  // Connects to an IPv4 address (host order) and port.
  [[nodiscard]] bool connectIpv4(uint32_t address, uint16_t port);

  // Tells the peer that nothing more will be sent.
  void shutdownSending();
  // Reads and drops input that has arrived already, at most `limit` bytes,
  // without waiting for more.
  void discardArrivedInput(size_t limit);

 private:
  int fd_ = -1;
};

// A dotted-decimal address as it is, any other text as a host name looked
// up for its first IPv4 address. False when neither gives one; a text with
// characters that no host name holds (letters, digits, "-", "_", ".") is
// not looked up.
[[nodiscard]] bool resolveIpv4(std::string_view host, uint32_t& address);
// The port of a TCP service by name; false when the system knows none.
[[nodiscard]] bool tcpServicePort(std::string_view service, uint16_t& port);
// The address in dotted-decimal form.
std::string ipv4Text(uint32_t address);

}  // namespace tamrix::platform::net
