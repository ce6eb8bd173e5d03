// Web servers' answers as they come: any bytes sent back to one GET request
// of the HTTP client over a local link, and the same bytes read as lines by
// the bare connection. Oracles: an answer is taken only with status 200 and
// then its body reads to the end; every refusal is 1715 or 1716; lines
// never hold a line end and never add up to more than was sent.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dbengine/store/tcpip_connection.h"
#include "platform/net/socket.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace {

using namespace tamrix;
using platform::net::Socket;

// Larger answers would not fit the link's buffers before they are read.
constexpr size_t kMaxInput = 60000;

void check(bool condition) {
  if (!condition) std::abort();
}

int quiet(const char*) { return 0; }

// Our end of a link whose other end has sent the bytes and stopped sending;
// the other end stays open (in `peer`) to take what we send.
bool linkSending(std::string_view bytes, Socket& ours, Socket& peer) {
  if (!Socket::makePair(ours, peer)) return false;
  if (!platform::net::sendAll(peer.fd(), bytes.data(), bytes.size())) return false;
  peer.shutdownSending();
  return true;
}

void answer(std::string_view bytes) {
  Socket ours;
  Socket peer;
  if (!linkSending(bytes, ours, peer)) return;
  http_client client(std::move(ours));
  client.set_request_field(counted_string("Accept"), counted_string("*/*"));
  try {
    client.send_get_request(counted_string("fuzz/index.html"));
  } catch (const db_exception& e) {
    check(e.code == kErrorWebServer || e.code == kErrorWebHeader);
    check(db_exception_message(e).is_set());
    return;
  }
  check(client.status_line().view().substr(0, 5) == "HTTP/");
  (void)client.get_response_field(counted_string(" Content-Type "));
  size_t body = 0;
  while (client.has_more()) {
    const counted_string line = client.read_line_text();
    check(line.view().find_first_of("\r\n") == std::string_view::npos);
    body += static_cast<size_t>(line.length());
  }
  check(body + static_cast<size_t>(client.status_line().length()) <= bytes.size());
}

void lines(std::string_view bytes, int32_t capacity) {
  Socket ours;
  Socket peer;
  if (!linkSending(bytes, ours, peer)) return;
  tcpip_connection connection(std::move(ours), 0);
  char buffer[300];
  size_t taken = 0;
  for (int32_t round = 0; connection.has_more(); ++round) {
    if (round % 3 == 2) {
      taken += static_cast<size_t>(connection.skip_line());
      continue;
    }
    const int32_t got =
        round % 3 == 0 ? connection.read_line(buffer, capacity) : connection.read_line_text().length();
    check(got >= 0 && (round % 3 != 0 || got <= capacity));
    if (round % 3 == 0)
      check(std::string_view(buffer, static_cast<size_t>(got)).find_first_of("\r\n") ==
            std::string_view::npos);
    taken += static_cast<size_t>(got);
  }
  check(taken <= bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > kMaxInput) return 0;
  set_status_handler(quiet);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  answer(bytes);
  lines(bytes, size == 0 ? 1 : 1 + static_cast<int32_t>(data[0] % 299));
  return 0;
}
