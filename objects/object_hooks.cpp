/*
 * Routes dependency and interpreter work through two replaceable hook objects, each reached by a
 * pointer that starts at a default object. The default dependency hooks pass their calls on to the
 * object or to free functions, while the default interpreter hooks do little more than delete a
 * doomed object. Installing null brings the default back, and an install call returns null when
 * the default was in place, so handing its result to the next install restores what was there
 * before.
 */
#include "objects/dependency_hooks.h"
#include "objects/interpreter_hooks.h"

#include "objects/nobject.h"

namespace tamrix {
namespace {

DependencyHooks defaultDependencies;
DependencyHooks* installedDependencies = &defaultDependencies;

InterpreterHooks defaultInterpreter;
InterpreterHooks* installedInterpreter = &defaultInterpreter;

}  // namespace

bool DependencyHooks::mayTakeName(const nobject& object, const vstring& name) {
  return mayTakeNameOverPlaceholder(object, name);
}

bool DependencyHooks::hasSources(const nobject& object) const { return object.hasSources(); }

void DependencyHooks::dropDependents(nobject& object) { dropDependentsOf(object); }

void DependencyHooks::dropDependentsOfAll(std::span<nobject* const> objects, bool inTurn) {
  // The qualified name is needed: unqualified, it would find this method and call itself without
  // end.
  tamrix::dropDependentsOfAll(objects, inTurn);
}

void DependencyHooks::nameTaken(nobject& object) { bindWaitingDependants(object); }

DependencyHooks& dependencyHooks() { return *installedDependencies; }

DependencyHooks* installDependencyHooksForTest(DependencyHooks* hooks) {
  DependencyHooks* previous = installedDependencies;
  installedDependencies = hooks == nullptr ? &defaultDependencies : hooks;
  return previous == &defaultDependencies ? nullptr : previous;
}

void InterpreterHooks::forgetObject(const object& /*gone*/) {}

void InterpreterHooks::deleteProgramObject(object* doomed) { delete doomed; }

bool InterpreterHooks::storeThroughAlias(nobject& /*alias*/, nobject& /*stored*/) { return false; }

InterpreterHooks& interpreterHooks() { return *installedInterpreter; }

InterpreterHooks* installInterpreterHooks(InterpreterHooks* hooks) {
  InterpreterHooks* previous = installedInterpreter;
  installedInterpreter = hooks == nullptr ? &defaultInterpreter : hooks;
  return previous == &defaultInterpreter ? nullptr : previous;
}

}  // namespace tamrix
