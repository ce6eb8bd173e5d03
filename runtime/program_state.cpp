/*
 * Keeps plain pointers to the command line view and the automation error queue, and answers
 * questions about the typed line through the view. Nothing here owns or deletes what it is given,
 * so an object must be uninstalled before it is destroyed. The two pointers are neither atomic nor
 * locked; only the count of automation calls is atomic.
 */
#include "runtime/program_state.h"

#include "runtime/error_codes.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

AutomationErrorQueue* installedQueue = nullptr;
CommandLineView* installedLineView = nullptr;

}  // namespace

std::atomic<int32_t> automationCallCount{0};

void setActiveProgramRun(ProgramRun* run) { theActiveProgramRun = run; }

CommandLineView* installCommandLineView(CommandLineView* view) {
  CommandLineView* const previous = installedLineView;
  installedLineView = view;
  return previous;
}

const vstring& currentCommandWord() {
  if (installedLineView != nullptr) return installedLineView->commandWord();
  threadErrorSet(errorcode::kInternal);
  return nextTempString().clear();
}

vstring& typedFormOfArguments(const vstring& upperText) {
  if (installedLineView != nullptr) return installedLineView->typedFormOf(upperText);
  threadErrorSet(errorcode::kInternal);
  // The argument is const and the result is not, so the fallback hands out a temporary that holds
  // the text.
  return nextTempString().assign(upperText);
}

vstring& typedFormOfOption(const vstring& upperOption) {
  if (installedLineView != nullptr) return installedLineView->typedFormOfOption(upperOption);
  return nextTempString().assign(upperOption);
}

bool promptAllowed(const vstring* options) {
  // Options are searched only while a program runs.
  return !commandProcessorState().programRunning || hasOptionWord(options, kCommandOptionSlots, "PROMPT");
}

AutomationErrorQueue* automationErrorQueue() { return installedQueue; }

void setAutomationErrorQueue(AutomationErrorQueue* queue) { installedQueue = queue; }

}  // namespace tamrix
