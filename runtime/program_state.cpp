#include "runtime/program_state.h"

#include "runtime/thread_error.h"

namespace tamrix {
namespace {

ProgramRun* activeRun = nullptr;
AutomationErrorQueue* installedQueue = nullptr;

}  // namespace

std::atomic<int32_t> automationCallCount{0};

CommandProcessorState& commandProcessorState() {
  static CommandProcessorState state;
  return state;
}

ProgramRun* activeProgramRun() { return activeRun; }

void setActiveProgramRun(ProgramRun* run) { activeRun = run; }

bool displayUpdatesWanted() {
  const CommandProcessorState& state = commandProcessorState();
  if (state.quiet) return false;
  if (!state.programRunning || state.verboseProgram) return true;
  return threadErrorPending();
}

AutomationErrorQueue* automationErrorQueue() { return installedQueue; }

void setAutomationErrorQueue(AutomationErrorQueue* queue) { installedQueue = queue; }

}  // namespace tamrix
