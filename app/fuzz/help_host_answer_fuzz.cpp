// Any bytes as what the help viewer's host sends back: the link reads at
// most one frame and ends, and an answer counts as done only when its first
// frame is the data "1234".
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/shell/help_host.h"
#include "platform/dde/dde_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
  // The bytes fit in the socket's buffer for the corpus's sizes; larger
  // inputs are cut, as a host that stops writing would leave them.
  const size_t sent = size < 32768 ? size : 32768;
  if (sent > 0 && ::write(ends[1], data, sent) != static_cast<ssize_t>(sent)) std::abort();
  ::shutdown(ends[1], SHUT_WR);
  platform::dde::Channel host(ends[0]);
  const bool done = sendToHelpHost(host, "TOP");
  const std::string_view bytes(reinterpret_cast<const char*>(data), sent);
  // The one frame that answers 1234: size 13, type data, one field of 4.
  const std::string_view success("\x0d\x00\x00\x00\x66\x01\x00\x00\x00\x04\x00\x00\x00" "1234", 17);
  if (done && bytes.substr(0, success.size()) != success) std::abort();
  ::close(ends[1]);
  return 0;
}
