/*
 * Wraps the POSIX calls for stream sockets: waiting, whole sends, single receives, connecting, and
 * looking up IPv4 names and services. The free functions work on a bare descriptor, which a Socket
 * lends through fd() while it keeps ownership. Waits, sends and receives start over when a signal
 * interrupts them, so callers do not see EINTR as a failure. Addresses and ports cross the
 * interface in host byte order and are turned to network order just around the system calls.
 */
#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamrix::platform::net {
namespace {

// Splits milliseconds into whole seconds and microseconds: 1500 gives 1 s and 500000 us. Zero
// gives an all-zero timeval, which the socket options take as no time-out.
timeval timevalOf(int32_t ms) {
  timeval value{};
  value.tv_sec = ms / 1000;
  value.tv_usec = static_cast<suseconds_t>(ms % 1000) * 1000;
  return value;
}

}  // namespace

Wait waitReadable(int fd, int32_t timeoutMs) {
  pollfd entry{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&entry, 1, timeoutMs < 0 ? -1 : timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Wait::kFailed;
    if (ready == 0) return Wait::kTimedOut;
    // An error or hang-up is reported as readiness: the receive that follows
    // tells what it was.
    return Wait::kReady;
  }
}

// A stream send may take part of the bytes, so the loop goes on from the count taken: 4 of 10 sent
// leaves 6, starting at next + 4. After false, part of the data may already be on its way, so the
// same bytes cannot simply be sent again on this stream.
bool sendAll(int fd, const void* bytes, size_t n) {
  const char* next = static_cast<const char*>(bytes);
  size_t sent = 0;
  while (sent < n) {
    const ssize_t done = ::send(fd, next + sent, n - sent, MSG_NOSIGNAL);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    sent += static_cast<size_t>(done);
  }
  return true;
}

int64_t receiveSome(int fd, void* buffer, size_t n) {
  for (;;) {
    const ssize_t got = ::recv(fd, buffer, n, 0);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

// Closes the descriptor held so far before taking the other's. The self check keeps a self-move
// from closing the live descriptor.
Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

Socket Socket::openTcpIpv4() { return Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)); }

bool Socket::makePair(Socket& first, Socket& second) {
  int fds[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  // Assigning closes whatever the two arguments held before; on the failure above they are left
  // untouched.
  first = Socket(fds[0]);
  second = Socket(fds[1]);
  return true;
}

void Socket::close() {
  if (fd_ >= 0) ::close(fd_);
  // With -1 here a later close, such as the destructor's, does nothing instead of closing a number
  // the system has given out again.
  fd_ = -1;
}

bool Socket::setTimeouts(int32_t sendMs, int32_t receiveMs) {
  const timeval send = timevalOf(sendMs);
  const timeval receive = timevalOf(receiveMs);
  return setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) == 0 &&
         setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) == 0;
}

bool Socket::connectIpv4(uint32_t address, uint16_t port) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = htonl(address);
  for (;;) {
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return true;
    if (errno != EINTR) return false;
    // An interrupted connect goes on in the background; wait for its outcome.
    pollfd entry{fd_, POLLOUT, 0};
    if (poll(&entry, 1, -1) < 0 && errno == EINTR) continue;
    // Readiness tells just that the attempt has ended; SO_ERROR holds its outcome, 0 meaning
    // connected.
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
}

void Socket::shutdownSending() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

void Socket::discardArrivedInput(size_t limit) {
  char chunk[256];
  size_t dropped = 0;
  while (fd_ >= 0 && dropped < limit) {
    const ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    dropped += static_cast<size_t>(got);
  }
}

bool resolveIpv4(std::string_view host, uint32_t& address) {
  const std::string name(host);
  // c_str() would end at an embedded NUL, and a shorter name than the caller gave would be looked
  // up.
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  in_addr dotted{};
  if (inet_pton(AF_INET, name.c_str(), &dotted) == 1) {
    address = ntohl(dotted.s_addr);
    return true;
  }
  // Only what a host name can hold goes to the resolver.
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '-' || c == '_' || c == '.';
    if (!allowed) return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  bool ok = false;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
      address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
      ok = true;
      break;
    }
  }
  freeaddrinfo(found);
  return ok;
}

bool tcpServicePort(std::string_view service, uint16_t& port) {
  const std::string name(service);
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  servent entry{};
  servent* found = nullptr;
  char buffer[1024];
  if (getservbyname_r(name.c_str(), "tcp", &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
    return false;
  }
  port = ntohs(static_cast<uint16_t>(found->s_port));
  return true;
}

std::string ipv4Text(uint32_t address) {
  in_addr value{};
  value.s_addr = htonl(address);
  char text[INET_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET, &value, text, sizeof text) == nullptr) return {};
  return text;
}

}  // namespace tamrix::platform::net
