#pragma once
// What naming, replacing and deleting objects in a page ask of the objects'
// dependencies: whether a name may be taken (a placeholder of another type
// may hold it), whether an object is computed from others, and the notices
// that let dependants follow a name that goes or comes. The default hooks
// apply the dependency rules below; a test may install others.

#include <cstdint>
#include <span>

namespace tamrix {

class nobject;
class vstring;

class DependencyHooks {
 public:
  virtual ~DependencyHooks() = default;

  // False, with an error pending, when the object may not take the name in
  // the active page; nothing is changed then.
  virtual bool mayTakeName(const nobject& object, const vstring& name);
  // True when the object is computed from other objects.
  virtual bool hasSources(const nobject& object) const;
  // The object is about to lose its name (renamed or deleted): dependants
  // that refer to it by name let go of it.
  virtual void dropDependents(nobject& object);
  // dropDependents for several objects that go together, each dependant
  // told once of those it refers to. With `inTurn` they are deleted in
  // their order: one of them that depends on a later one has gone, and let
  // go of it, by that one's turn, and is not told of it.
  virtual void dropDependentsOfAll(std::span<nobject* const> objects, bool inTurn = false);
  // The object has just taken a name in the active page.
  virtual void nameTaken(nobject& object);
};

DependencyHooks& dependencyHooks();
// Installs `hooks` (null: the default) and returns the ones it replaces.
DependencyHooks* installDependencyHooksForTest(DependencyHooks* hooks);

// The dependency rules.
// False, with error 1787 or 998 pending, when a placeholder of the name in
// the active page refuses the object: the object depends on it, or is not of
// its wanted type. A placeholder of a group member takes the type of a
// series-like object; while a file is read any object sets the type.
bool mayTakeNameOverPlaceholder(const nobject& object, const vstring& name);
// Tells every dependant, last to first, that the object goes away.
void dropDependentsOf(nobject& going);
// dropDependentsOf for several objects at once: each dependant of any of
// them is told once, in the order it is first met (each object's dependants
// from the last), of the objects it refers to in their order. With
// `inTurn`, a dependant that is one of them, before the object, is not told
// of it (deleted in their order, it has let go of it by then).
void dropDependentsOfAll(std::span<nobject* const> going, bool inTurn = false);
// After a series-like object, sample, value map or group took a name: it
// stops belonging to its holders, and the dependants waiting in the
// placeholder of that name bind to it; the placeholder is deleted.
void bindWaitingDependants(nobject& named);

}  // namespace tamrix
