#include "lang/program_run_context.h"

namespace tamrix {
namespace {

ProgramRunContext* activeRun = nullptr;

}  // namespace

CommandProcessorState& commandProcessorState() {
  static CommandProcessorState state;
  return state;
}

void ProgramRunContext::logMessageAtLevel(const vstring& text, int32_t level) {
  if (level > logVerbosity_) return;
  hasLog_ = true;
  log_.emplace_back(text.view());
}

ProgramRunContext* activeProgramRun() { return activeRun; }

void setActiveProgramRun(ProgramRunContext* run) { activeRun = run; }

}  // namespace tamrix
