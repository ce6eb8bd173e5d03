/*
 * Appends messages to a run's log through two gates: a verbosity level, or a flag for plain
 * messages.
 */
#include "lang/program_run_context.h"

namespace tamrix {

void ProgramRunContext::logMessageAtLevel(const vstring& text, int32_t level) {
  if (level > logVerbosity_) return;
  hasLog_ = true;
  log_.emplace_back(text.view());
}

void ProgramRunContext::logMessage(const vstring& text) {
  if (!keepsLog_) return;
  hasLog_ = true;
  log_.emplace_back(text.view());
}

}  // namespace tamrix
