#include "dbengine/native/status_poll.h"

#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(500);

}  // namespace

void announce_status(const char* text) {
  if (report_status_text(text) != 0) raise_user_abort();
}

bool status_poll::due() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ <= kPollInterval) return false;
  last_ = now;
  return true;
}

void status_poll::show(const char* text) { announce_status(text); }

void status_poll::poll(const char* text) {
  if (due()) show(text);
}

}  // namespace tamrix
