#pragma once
// The dependency record of an object: what it is computed from (its sources)
// and what is computed from it (its dependants). Formula series, samples with
// a live condition, groups and value-mapped series keep one in their header;
// so does any object that another depends on. When an object changes, its
// dependants are told; when it is renamed or deleted, they keep a placeholder
// (phantomDep, placeholder.h) that carries the missing name until an object
// of that name is named into the page again.
//
// Invariant: B is among A's sources exactly when A is among B's dependants,
// except for placeholder sources, whose own dependant list holds A instead.
// All of this runs on the GUI thread.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "objects/object_list.h"
#include "runtime/error_codes.h"

namespace tamrix {

class Page;
class nobject;
class ObjectWindow;
class phantomDep;
class CompiledExpression;
class viewObject;
class vstring;

// The reason codes that notifications carry. The dependants recompute alike
// for each; the reason travels along to theirs.
// 0, the object changed and the caller says no more.
inline constexpr int32_t kUpdateChanged = 0;
// 1, a source changed its values.
inline constexpr int32_t kUpdateValuesChanged = 1;

// Errors of dependency changes.
inline constexpr int32_t kCircularRenameError = 1787;
inline constexpr int32_t kDependantTypeError = errorcode::kMessageText;

// The dependency record of an object: its sources and dependants.
class dependencySpec {
 public:
  // A record of `owner` in `page`; a non-empty text becomes the owner's
  // specification text.
  dependencySpec(nobject* owner, const vstring& text, Page* page);
  // With a page active: detaches from every source (dropping the records of
  // sources left idle), and lets every dependant forget the owner, so that
  // no list keeps a pointer to an object that is gone.
  virtual ~dependencySpec();
  dependencySpec(const dependencySpec&) = delete;
  dependencySpec& operator=(const dependencySpec&) = delete;

  // Recomputes the source list; the base detaches from all sources. 1.
  virtual int32_t rebuildSources();
  // A source changed (its stamp and the reason); the base does nothing.
  virtual void update(int32_t stampSeconds, uint32_t stampSequence, int32_t reason);
  // One observation of a source changed; the base does nothing. 0.
  virtual int32_t updateObservation(nobject* source, int32_t observation, int32_t reason);
  // A source is going away (renamed or deleted); the base does nothing. 0.
  virtual int32_t sourceDeleted(nobject* source);
  // Several sources go away at once (a command over a pattern), in the
  // order given; the base tells sourceDeleted of each in turn. A record that
  // can let go of them in one pass over its own lists does so.
  virtual void sourcesDeleted(std::span<nobject* const> sources);
  // An object took the name of a placeholder source; the base does nothing. 0.
  virtual int32_t resolvePlaceholder(phantomDep* placeholder, nobject* object);
  // With a page active, lets go of every source, last to first: a
  // placeholder forgets the owner (and is deleted when nobody is left); any
  // other source forgets it too and, with dropIdle, loses its record when
  // that record is idle now. The source list is emptied.
  virtual void detachFromSources(bool dropIdle);
  // Forgets the view, detaches from all sources and clears the
  // specification and error fields; the owner loses this record when it has
  // no dependants left (this object is deleted then).
  virtual void reset();
  // No sources, no dependants and the active flag set.
  virtual bool isIdle() const;
  // Brings the sources up to date before the owner is used; the base has
  // nothing to do. 0.
  virtual int32_t refreshSources();
  virtual CompiledExpression* compiledExpression() const { return nullptr; }
  // Formulas and conditions take a specification text; a plain record takes
  // none and answers 0 without changing.
  virtual int32_t setSpecification(const vstring& text, int32_t kind, bool recompile);

  // Adds a source: the source gets a record when it has none, and the owner
  // becomes its dependant. The owner itself is error 1055 "for " + name.
  void attachToSource(nobject* source);
  // Whether the object is among the sources.
  bool isSource(const nobject* source) const;
  // Removes a source and the owner from its dependants; a source record
  // left idle is deleted.
  void detachSource(nobject* source);
  // detachSource for every source that `leaves` picks, in one pass; the
  // order of those kept stays.
  void detachSourcesWhere(const std::function<bool(const nobject&)>& leaves);
  // A source goes away: it is replaced by the page's placeholder of its
  // name, and the owner recomputes at once (update with a new stamp, reason 1).
  void sourceGone(nobject* source);
  // sourceGone for each of several sources (none of them the owner), with
  // one pass over the sources and one recomputation at the end.
  void sourcesGone(std::span<nobject* const> gone);
  // Whether the object is among the sources, at any depth.
  bool dependsOnRecursively(const nobject* object) const;
  // The owner's window, else the window of the registered view; null when none.
  ObjectWindow* ownerWindow() const;
  // Repaints that window at once, or marks it for repainting.
  void refreshView(bool now) const;

  nobject* owner() const { return owner_; }
  viewObject* view() const { return view_; }
  void setView(viewObject* view) { view_ = view; }
  Page* page() const { return page_; }
  objectList& sources() { return sources_; }
  const objectList& sources() const { return sources_; }
  objectList& dependants() { return dependants_; }
  const objectList& dependants() const { return dependants_; }
  bool isActive() const { return active_ != 0; }
  void setActive(bool active) { active_ = active ? 1 : 0; }
  bool isCircular() const { return circular_ != 0; }
  void setCircular(bool circular) { circular_ = circular ? 1 : 0; }
  bool hasSpecification() const { return specificationSet_ != 0; }
  int32_t lastUpdateError() const { return lastUpdateError_; }
  int32_t lastCompileError() const { return lastCompileError_; }

 protected:
  // The records of the dependants, gathered before any of them runs, so a
  // dependant that changes the list does not upset the walk.
  std::vector<dependencySpec*> dependantRecords() const;
  // Tells every dependant's record of a change of the owner stamped
  // `stamp`, clearing what each leaves pending.
  void tellDependants(int32_t stampSeconds, uint32_t stampSequence, int32_t reason);
  void setSpecificationFlag(bool set) { specificationSet_ = set ? 1 : 0; }
  void setLastUpdateError(int32_t code) { lastUpdateError_ = code; }
  void setLastCompileError(int32_t code) { lastCompileError_ = code; }

 private:
  // The owner leaves one source's dependants (a placeholder's, or the
  // source record's, deleted once idle); the caller has taken the source out.
  void leaveSource(nobject* source);

  nobject* owner_;
  viewObject* view_ = nullptr;
  Page* page_;
  objectList sources_;
  objectList dependants_;
  int32_t active_ = 1;
  int32_t circular_ = 0;
  int32_t specificationSet_ = 0;
  int32_t lastUpdateError_ = 0;
  int32_t lastCompileError_ = 0;
};

// Group views register with the group they show unless the graph code has
// switched registration off.
bool viewRegistrationEnabled();
void setViewRegistrationEnabled(bool enabled);
// Makes sure the group has a record and records the view in it.
void registerViewWithGroup(viewObject* view, nobject* group);

}  // namespace tamrix
