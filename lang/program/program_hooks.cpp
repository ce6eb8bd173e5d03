/*
 * Ties the interpreter to the object model's hooks: when an object goes, the active run and each
 * run reached through outer() are told to forget it.
 */
#include "lang/program/program_hooks.h"

#include <typeinfo>

#include "lang/program/program_run_context.h"
#include "objects/interpreter_hooks.h"
#include "runtime/program_state.h"

namespace tamrix {
namespace {

class ProgramInterpreterHooks final : public InterpreterHooks {
 public:
  void forgetObject(const object& gone) override {
    // Called for every object that goes: the run's exact type spares the cast.
    ProgramRun* active = activeProgramRun();
    if (active == nullptr) return;
    auto* first = &typeid(*active) == &typeid(ProgramRunContext) ? static_cast<ProgramRunContext*>(active)
                                                                 : dynamic_cast<ProgramRunContext*>(active);
    // With no program active, or an active run of another type, nothing is walked.
    for (auto* run = first; run != nullptr; run = run->outer()) {
      run->forgetObject(&gone);
    }
  }
};

}  // namespace

void installProgramInterpreterHooks() {
  // Static, since the installed address must outlive this call.
  static ProgramInterpreterHooks hooks;
  (void)installInterpreterHooks(&hooks);
}

}  // namespace tamrix
