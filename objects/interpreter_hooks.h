#pragma once
// What the object model asks of the program interpreter: to forget the
// references its frames and its current-object slot hold to an object that
// goes away, to delete a named object (a running program leaves that to its
// current frame), and to store a new object through an alias of a
// subroutine's scope. The interpreter installs itself here; without it no
// program holds references and objects are deleted at once.

namespace tamrix {

class object;
class nobject;

class InterpreterHooks {
 public:
  virtual ~InterpreterHooks() = default;

  virtual void forgetObject(const object& gone);
  // Deletes the object, or hands it to the running program's frame.
  virtual void deleteProgramObject(object* doomed);
  // Stores the object through the alias; false when nothing took it.
  virtual bool storeThroughAlias(nobject& alias, nobject& stored);
};

InterpreterHooks& interpreterHooks();
// Installs `hooks` (null: the default) and returns the ones it replaces.
InterpreterHooks* installInterpreterHooks(InterpreterHooks* hooks);

}  // namespace tamrix
