#include "objects/status_message.h"

#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"

namespace tamrix {

void showStatusMessage(const vstring& text) {
  ui::setStatusText(text.view());
  if (ProgramRun* run = activeProgramRun()) run->logMessageAtLevel(text, 0);
}

}  // namespace tamrix
