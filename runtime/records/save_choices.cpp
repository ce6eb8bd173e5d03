#include "runtime/records/save_choices.h"

namespace tamrix {
namespace {

// A save runs on the thread of the save command; each thread has its own.
thread_local SaveChoices current;

}  // namespace

const SaveChoices& currentSaveChoices() { return current; }

SaveChoicesScope::SaveChoicesScope(const SaveChoices& choices) : previous_(current) { current = choices; }

SaveChoicesScope::~SaveChoicesScope() { current = previous_; }

}  // namespace tamrix
