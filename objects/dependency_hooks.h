#pragma once
// What naming, replacing and deleting objects in a page ask of the objects'
// dependencies: whether a name may be taken (a placeholder of another type
// may hold it), whether an object is computed from others, and the notices
// that let dependants follow a name that goes or comes. The dependency
// subsystem installs its rules here; the default is a page whose objects have
// no dependants and no placeholders.

#include <cstdint>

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
  // The object has just taken a name in the active page.
  virtual void nameTaken(nobject& object);
};

DependencyHooks& dependencyHooks();
// Installs `hooks` (null: the default) and returns the ones it replaces.
DependencyHooks* installDependencyHooks(DependencyHooks* hooks);

}  // namespace tamrix
