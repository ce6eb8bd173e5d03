#pragma once
// The link between programs that exchange commands and data as DDE did on
// the system's first platform: a server offers a service on a Unix-domain
// socket in the user's runtime folder, and a client connects to it by the
// service's name. Both ends must belong to the same user. Messages are
// frames of a type byte and a list of byte strings; the message types and
// their fields are below, shared by every client and server of the program.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform::dde {

// Message types. Client to server: kConnect {topic}, kExecute {command},
// kPoke {item, format, data}, kRequest {item, format}, kAdvise {item,
// format}, kUnadvise {item}, kTerminate {}. Server to client: kAck {},
// kNack {reason}, kData {data}, kAdviseData {item, format, data}. Formats
// travel by name (formatName).
enum class MessageType : uint8_t {
  kConnect = 1,
  kExecute = 2,
  kPoke = 3,
  kRequest = 4,
  kAdvise = 5,
  kUnadvise = 6,
  kTerminate = 7,
  kAck = 100,
  kNack = 101,
  kData = 102,
  kAdviseData = 103,
};

struct Message {
  MessageType type = MessageType::kAck;
  std::vector<std::string> fields;
};

// The socket of a service in the user's own folder "tamrix-dde" (see
// net::ownSocketPath); characters other than letters, digits, "-", "_" and
// "." are written as "%XX", so that no name leaves the folder. Empty when
// no folder can hold it.
std::string socketPath(std::string_view service);

// Data formats: "TEXT" (in any case) is 1; any other name gets a number
// from 0xC000 on, the same for the same name (in any case) in this process.
uint32_t formatNumber(std::string_view name);
// "TEXT" for 1, the name registered for a registered number, else "#n".
std::string formatName(uint32_t number);

enum class Receive { kMessage, kTimedOut, kClosed };

// One connected end.
class Channel {
 public:
  // Connects to the service's socket; null when nothing listens there or
  // the server belongs to another user.
  static std::unique_ptr<Channel> connect(std::string_view service);
  explicit Channel(int fd) : fd_(fd) {}
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel();

  // False when the other end is gone.
  bool send(const Message& message);
  // Waits up to `timeoutMs` (negative: without limit) for the next message.
  // A malformed or oversized frame counts as the end of the link.
  Receive receive(Message& message, int32_t timeoutMs);

 private:
  bool readExactly(char* bytes, size_t n, int32_t timeoutMs, bool& timedOut);
  int fd_;
  std::string pending_;  // bytes of a frame read in part
};

// A service's listening socket; the socket file goes with it.
class Listener {
 public:
  // Null when the service is offered already or the socket cannot be made.
  static std::unique_ptr<Listener> listen(std::string_view service);
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener();
  // The next client of the same user, waiting up to `timeoutMs`; null when
  // none came.
  std::unique_ptr<Channel> accept(int32_t timeoutMs);

 private:
  Listener(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace tamrix::platform::dde
