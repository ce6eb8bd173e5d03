#include "runtime/progress_report.h"

#include <string>

#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"

namespace tamrix {
namespace {

constexpr std::chrono::milliseconds kShowInterval{250};

}  // namespace

void reportProgress(int32_t done, int32_t total, ProgressClock& clock, std::string_view prefix,
                    std::string_view suffix, bool percent) {
  const auto now = std::chrono::steady_clock::now();
  const bool first = !clock.started;
  if (first) {
    clock.started = true;
    clock.start = now;
  }
  // A total below 0 is not known yet: no step counts as the last.
  const bool last = total >= 0 && done >= total;
  if (!first && !last && now - clock.lastShown < kShowInterval) return;
  if (!displayUpdatesWanted()) return;
  clock.lastShown = now;
  std::string text(prefix);
  if (percent) {
    const int64_t whole = total > 0 ? static_cast<int64_t>(done) * 100 / total : 100;
    text += std::to_string(whole);
    text += '%';
  } else {
    text += std::to_string(done);
    if (total >= 0) {
      text += " of ";
      text += std::to_string(total);
    }
  }
  text += suffix;
  ui::setStatusText(text);
}

}  // namespace tamrix
