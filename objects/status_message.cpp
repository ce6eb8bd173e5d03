#include "objects/status_message.h"

#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"

namespace tamrix {

// The status line paces what it is not forced to show: a loop that reports
// on every pass repaints it at most every 0.05 s, not at every message.
void showStatusMessage(const vstring& text) {
  ui::setStatusText(text.view(), false);
  if (ProgramRun* run = activeProgramRun()) run->logMessageAtLevel(text, 0);
}

void showStatusMessage(const vstring& text, uint64_t& logged, bool same) {
  ui::setStatusText(text.view(), false);
  ProgramRun* run = activeProgramRun();
  if (run == nullptr) return;
  if (same && logged != 0 && run->repeatLastLogLine(logged, text)) return;
  run->logMessageAtLevel(text, 0);
  logged = run->lastLogWrite();
}

}  // namespace tamrix
