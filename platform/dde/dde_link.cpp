/*
 * Carries typed messages over a stream socket as length-prefixed frames, and maps service names to
 * socket files and format names to numbers. Channel::connect and Listener::listen both go through
 * socketPath, so the two ends meet at one file; Listener::accept then wraps the peer's descriptor
 * in the same Channel class the client uses. Channel::send packs a message into one frame and
 * receive undoes that, keeping unread bytes in pending_ between calls. The format table is shared
 * by the whole process behind a mutex, and its numbers depend on the order of registration.
 */
#include "platform/dde/dde_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/net/local_socket.h"
#include "platform/net/socket.h"
#include "platform/text/code_page.h"

namespace tamrix::platform::dde {
namespace {

// Larger frames are refused: no peer of ours sends them, and a broken one
// must not make us allocate without bound.
constexpr uint32_t kMaxFrameBytes = 64u * 1024u * 1024u;
constexpr uint32_t kTextFormat = 1;
constexpr uint32_t kFirstRegisteredFormat = 0xC000;

std::string asciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

struct FormatTable {
  std::mutex mutex;
  std::unordered_map<std::string, uint32_t> numbers;  // by upper-case name
  std::vector<std::string> names;                     // by number - 0xC000
};

FormatTable& formats() {
  static FormatTable table;
  return table;
}

// Least significant byte first, whatever the host's byte order: 12 goes out as 0C 00 00 00.
void putWord(std::string& out, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t getWord(const char* bytes) {
  uint32_t value = 0;
  // The step through unsigned char keeps a byte such as 0xFF from widening to a negative number
  // and setting the higher bits.
  for (int32_t i = 0; i < 4; ++i)
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return value;
}

}  // namespace

std::string socketPath(std::string_view service) {
  if (service.empty()) return {};
  static const char* const kHex = "0123456789ABCDEF";
  std::string file;
  for (const char c : service) {
    // Unsigned, because a byte above 0x7F can be negative as a char and would index outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    // A leading dot is escaped, and so is the percent sign itself, which keeps different names in
    // different files: "my app" becomes "my%20app.sock".
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        (c == '.' && !file.empty())) {
      file += c;
    } else {
      file += '%';
      file += kHex[byte >> 4];
      file += kHex[byte & 0xF];
    }
  }
  file += ".sock";
  return programTextOfUtf8(net::ownSocketPath("tamrix-dde", file));
}

uint32_t formatNumber(std::string_view name) {
  const std::string key = asciiUpper(name);
  if (key == "TEXT") return kTextFormat;
  FormatTable& table = formats();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.numbers.find(key);
  if (found != table.numbers.end()) return found->second;
  // The number follows from the length of names, so entries may be appended but not removed or
  // reordered. The first spelling is kept: after "Csv", asking for "CSV" gives the same number and
  // formatName returns "Csv".
  const auto number = kFirstRegisteredFormat + static_cast<uint32_t>(table.names.size());
  table.numbers.emplace(key, number);
  table.names.emplace_back(name);
  return number;
}

std::string formatName(uint32_t number) {
  if (number == kTextFormat) return "TEXT";
  FormatTable& table = formats();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (number >= kFirstRegisteredFormat && number - kFirstRegisteredFormat < table.names.size()) {
    return table.names[number - kFirstRegisteredFormat];
  }
  return "#" + std::to_string(number);
}

std::unique_ptr<Channel> Channel::connect(std::string_view service) {
  const std::string path = socketPath(service);
  if (path.empty()) return nullptr;
  const int fd = net::connectOwnSocket(utf8OfProgramText(path));
  if (fd < 0) return nullptr;
  return std::make_unique<Channel>(fd);
}

Channel::~Channel() {
  if (fd_ >= 0) close(fd_);
}

bool Channel::send(const Message& message) {
  // A kExecute with the field "abc" has a body of 1 + 4 + 4 + 3 = 12 bytes and goes out behind a
  // length word of 12, 16 bytes in all.
  std::string body;
  body += static_cast<char>(message.type);
  putWord(body, static_cast<uint32_t>(message.fields.size()));
  for (const std::string& field : message.fields) {
    putWord(body, static_cast<uint32_t>(field.size()));
    body += field;
  }
  if (body.size() > kMaxFrameBytes) return false;
  std::string frame;
  putWord(frame, static_cast<uint32_t>(body.size()));
  frame += body;
  return net::sendAll(fd_, frame.data(), frame.size());
}

Receive Channel::receive(Message& message, int32_t timeoutMs) {
  // Fixed once before the loop, so a frame that arrives in pieces does not restart the wait.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    // Buffered bytes come first: a read may have brought several frames, and the socket need not
    // become readable again for those.
    if (pending_.size() >= 4) {
      const uint32_t size = getWord(pending_.data());
      if (size == 0 || size > kMaxFrameBytes) return Receive::kClosed;
      if (pending_.size() >= 4 + static_cast<size_t>(size)) {
        // A view into pending_, so the frame may be erased only after the last field is copied
        // out.
        std::string_view body(pending_.data() + 4, size);
        if (body.size() < 5) return Receive::kClosed;
        message.type = static_cast<MessageType>(static_cast<unsigned char>(body[0]));
        const uint32_t count = getWord(body.data() + 1);
        body.remove_prefix(5);
        message.fields.clear();
        // The count reserves no memory; a false one fails as soon as the body runs out of length
        // words.
        for (uint32_t i = 0; i < count; ++i) {
          if (body.size() < 4) return Receive::kClosed;
          const uint32_t length = getWord(body.data());
          body.remove_prefix(4);
          if (length > body.size()) return Receive::kClosed;
          message.fields.emplace_back(body.substr(0, length));
          body.remove_prefix(length);
        }
        if (!body.empty()) return Receive::kClosed;
        pending_.erase(0, 4 + static_cast<size_t>(size));
        return Receive::kMessage;
      }
    }
    int waitMs = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Past the deadline the wait is 0 rather than negative, which would mean no limit.
      waitMs = left.count() < 0 ? 0 : static_cast<int>(left.count());
    }
    const net::Wait ready = net::waitReadable(fd_, waitMs);
    if (ready == net::Wait::kFailed) return Receive::kClosed;
    if (ready == net::Wait::kTimedOut) return Receive::kTimedOut;
    char chunk[65536];
    const int64_t n = net::receiveSome(fd_, chunk, sizeof chunk);
    if (n <= 0) return Receive::kClosed;
    pending_.append(chunk, static_cast<size_t>(n));
  }
}

std::unique_ptr<Listener> Listener::listen(std::string_view service) {
  const std::string path = socketPath(service);
  if (path.empty()) return nullptr;
  const std::string systemPath = utf8OfProgramText(path);
  const int fd = net::listenOwnSocket(systemPath);
  if (fd < 0) return nullptr;
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<Listener>(new Listener(fd, systemPath));
}

Listener::~Listener() {
  close(fd_);
  unlink(path_.c_str());
}

std::unique_ptr<Channel> Listener::accept(int32_t timeoutMs) {
  const int fd = net::acceptOwnPeer(fd_, timeoutMs);
  if (fd < 0) return nullptr;
  return std::make_unique<Channel>(fd);
}

}  // namespace tamrix::platform::dde
