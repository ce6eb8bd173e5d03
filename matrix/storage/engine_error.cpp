/*
 * Turns the matrix engine's failure codes into program errors on the calling thread and passes
 * progress texts on. Both work by side effect: an error lands in the thread's record, which
 * callers or later code must look at, and a text goes to the status line, the program log, both or
 * neither.
 */
#include "matrix/storage/engine_error.h"

#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

struct ProgramError {
  int32_t code;
  const char* text;  // shown after the message; null for none
};

ProgramError programErrorFor(int32_t engineCode) {
  switch (engineCode) {
    case kEngineSizeTooLarge: return {1769, nullptr};
    case kEngineOutOfMemory: return {4, nullptr};
    case kEngineSingular:
    case kEngineCholeskyFailed: return {15, nullptr};
    case kEngineEigenNoConvergence: return {122, " (Eigenvalue Decomposition)"};
    case kEngineSvdNoConvergence: return {122, " (Singular Value Decomposition)"};
    case kEngineLibraryArgument: return {500, "LAPACK argument"};
    case kEngineMissingData: return {52, nullptr};
    case kEngineNegativeWeight: return {603, nullptr};
    default: return {500, nullptr};
  }
}

}  // namespace

void matrixEngineError(int32_t code) {
  // The pending sticky error is tested before any write, because setting the record would replace
  // it.
  if (code == 0 || currentThreadErrorCode() == kStickyErrorCode) return;
  const ProgramError error = programErrorFor(code);
  if (error.text == nullptr) {
    threadErrorSet(error.code);
    return;
  }
  // The record's second text is the one the formatter places behind the message.
  threadErrorSetWithTexts(error.code, vstring(), vstring(error.text));
}

void reportEngineProgress(const vstring& text) {
  if (ui::mainFrameVisible() && displayUpdatesWanted()) ui::setStatusText(text.view());
  ProgramRun* run = activeProgramRun();
  // Logging does not depend on the display test above, so a program run with the main frame hidden
  // still gets the text.
  if (commandProcessorState().programRunning && run != nullptr) run->logMessage(text);
}

}  // namespace tamrix
