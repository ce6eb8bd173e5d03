#include "lang/program_run_context.h"

#include "runtime/thread_error.h"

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

void ProgramRunContext::logMessage(const vstring& text) {
  if (!keepsLog_) return;
  hasLog_ = true;
  log_.emplace_back(text.view());
}

bool displayUpdatesWanted() {
  const CommandProcessorState& state = commandProcessorState();
  if (state.quiet) return false;
  if (!state.programRunning || state.verboseProgram) return true;
  return threadErrorPending();
}

ProgramRunContext* activeProgramRun() { return activeRun; }

void setActiveProgramRun(ProgramRunContext* run) { activeRun = run; }

}  // namespace tamrix
