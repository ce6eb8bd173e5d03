#include "lang/program/program_hooks.h"

#include "lang/program_run_context.h"
#include "objects/interpreter_hooks.h"
#include "runtime/program_state.h"

namespace tamrix {
namespace {

class ProgramInterpreterHooks final : public InterpreterHooks {
 public:
  void forgetObject(const object& gone) override {
    for (auto* run = dynamic_cast<ProgramRunContext*>(activeProgramRun()); run != nullptr;
         run = run->outer()) {
      run->forgetObject(&gone);
    }
  }
};

}  // namespace

void installProgramInterpreterHooks() {
  static ProgramInterpreterHooks hooks;
  (void)installInterpreterHooks(&hooks);
}

}  // namespace tamrix
