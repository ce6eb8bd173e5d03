#pragma once
// The interpreter's side of the object model's hooks: an object that goes
// away is forgotten by every running program (its variables, call
// arguments and aliases), so that no frame keeps a pointer to it.

namespace tamrix {

// Installs the interpreter's hooks; called once at start-up.
void installProgramInterpreterHooks();

}  // namespace tamrix
