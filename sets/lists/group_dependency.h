#pragma once
// The dependency record of a group: its members are its sources. A change
// of a member touches the group, repaints its window and is passed on to
// whatever depends on the group; a member deleted or renamed away leaves the
// page's scratch series in its place and a placeholder holding its name, and
// an object that takes that name again becomes the member once more.

#include <cstdint>
#include <functional>

#include "objects/dependency_spec.h"

namespace tamrix {

class series_list;

// The dependency record of a group.
class groupDependencySpec : public dependencySpec {
 public:
  // Registers the group's members as sources and marks the record as a
  // specification.
  groupDependencySpec(series_list* owner, Page* page);

  // Detaches from every source and attaches the current members again. 1.
  int32_t rebuildSources() override;
  // Touches the group, repaints it and passes the group's new stamp on to
  // every dependant.
  void update(int32_t stampSeconds, uint32_t stampSequence, int32_t reason) override;
  // 0 when the source is older than the group; otherwise touches the group,
  // repaints it, passes the same source, observation and reason to every
  // dependant, and answers 1.
  int32_t updateObservation(nobject* source, int32_t observation, int32_t reason) override;
  // Members that held the source hold the page's scratch series; a
  // placeholder keeps the name. 1.
  int32_t sourceDeleted(nobject* source) override;
  // As sourceDeleted for each, with one pass over the members and one over
  // the sources.
  void sourcesDeleted(std::span<nobject* const> sources) override;
  // Members whose text (lags cut off) names the object hold it again (a
  // sample stands in as the series it makes). 1.
  int32_t resolvePlaceholder(phantomDep* placeholder, nobject* object) override;

  series_list* ownerGroup() const;

 private:
  // The page's scratch series, which members whose source went hold (null
  // without a page); an error it meets is not left pending.
  nobject* scratchForGoneMembers();

  bool updating_ = false;
};

// Gives the group a new record made by `make` (on `page`, else the current
// page) after the previous one has let go of its sources (they are the same
// objects, and the new record registers the group with them again); the
// previous record's dependants and view go over to the new one. The record
// the group keeps (unchanged when it has no header or memory ran out).
dependencySpec* installGroupRecord(series_list& group, Page* page,
                                   const std::function<groupDependencySpec*(series_list&, Page*)>& make);

}  // namespace tamrix
