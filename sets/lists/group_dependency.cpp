/*
 * Links a group to its members as sources and carries changes both ways: member changes go on to
 * the group's dependants, and deleted members are swapped for the page's scratch series until an
 * object takes the name again. update and updateObservation share the updating_ flag, which stops
 * a change that comes back to the group while it is being passed on. installGroupRecord replaces a
 * group's record and moves the old record's dependants and view to the new one.
 */
#include "sets/lists/group_dependency.h"

#include <cctype>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "objects/change_stamp.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "objects/placeholder.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// The member text blank-trimmed and with a lag or lead "(...)" cut off.
std::string memberBaseName(const vstring& text) {
  // The cut comes before the trim, so " gdp (-1)" becomes " gdp " and then "gdp".
  std::string_view v = text.view();
  const size_t open = v.find('(');
  if (open != std::string_view::npos) v = v.substr(0, open);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front())) != 0) v.remove_prefix(1);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())) != 0) v.remove_suffix(1);
  return std::string(v);
}

// The dependants' records, taken before any of them runs: a dependant may
// change the list while it is told.
}  // namespace

// A virtual call in a constructor runs this class's rebuildSources, even when a derived record is
// being built.
groupDependencySpec::groupDependencySpec(series_list* owner, Page* page)
    : dependencySpec(owner, vstring(), page) {
  (void)rebuildSources();
  setSpecificationFlag(true);
}

series_list* groupDependencySpec::ownerGroup() const { return static_cast<series_list*>(owner()); }

int32_t groupDependencySpec::rebuildSources() {
  // Placeholders stay: they wait for members that are gone.
  detachSourcesWhere([](const nobject& s) { return s.typeCode() != typecode::kPlaceholder; });
  series_list* g = ownerGroup();
  const Page* p = page();
  const nobject* scratch = p == nullptr ? nullptr : p->scratchSeries();
  ThreadErrorScope keep;
  // A member listed twice (at two lags) is one source: attachToSource
  // takes it once.
  for (int32_t i = 0; i < g->count(); ++i) {
    nobject* m = g->memberAt(i);
    // The scratch series only fills the places of members that are gone, so the group does not
    // follow it.
    if (m == nullptr || m == scratch) continue;
    attachToSource(m);
  }
  return 1;
}

void groupDependencySpec::update(int32_t /*stampSeconds*/, uint32_t /*stampSequence*/, int32_t reason) {
  // A change coming back to a group already passing one on goes no further.
  if (updating_) return;
  updating_ = true;
  series_list* g = ownerGroup();
  g->touch();
  refreshView(false);
  // Read after touch, so dependants get the group's new stamp and not the one passed in.
  const ChangeStamp mine = g->stamp();
  tellDependants(mine.seconds, mine.sequence, reason);
  updating_ = false;
}

int32_t groupDependencySpec::updateObservation(nobject* source, int32_t observation, int32_t reason) {
  series_list* g = ownerGroup();
  // A source older than the group brings nothing new, and a call made during an update is a change
  // coming back; both answer 0.
  if (updating_ || source == nullptr || source->stamp().isOlderThan(g->stamp())) return 0;
  updating_ = true;
  g->touch();
  refreshView(false);
  for (dependencySpec* spec : dependantRecords()) {
    (void)spec->updateObservation(source, observation, reason);
    // One dependant's error must not be pending when the next one is told.
    threadErrorClear();
  }
  updating_ = false;
  return 1;
}

nobject* groupDependencySpec::scratchForGoneMembers() {
  Page* p = page() != nullptr ? page() : currentPage();
  if (p == nullptr) return nullptr;
  ThreadErrorScope keep;
  return p->scratchSeries(true);
}

int32_t groupDependencySpec::sourceDeleted(nobject* source) {
  // Members let go of the source first, so none still holds it when its link is dropped.
  ownerGroup()->replaceObject(source, scratchForGoneMembers(), false, false);
  sourceGone(source);
  return 1;
}

void groupDependencySpec::sourcesDeleted(std::span<nobject* const> sources) {
  // With fewer than two sources there is nothing to gain from a shared pass.
  if (sources.size() < 2) {
    dependencySpec::sourcesDeleted(sources);
    return;
  }
  const std::unordered_set<const nobject*> going(sources.begin(), sources.end());
  ownerGroup()->replaceObjects(going, scratchForGoneMembers());
  sourcesGone(sources);
}

int32_t groupDependencySpec::resolvePlaceholder(phantomDep* placeholder, nobject* object) {
  if (object == nullptr) return 0;
  series_list* g = ownerGroup();
  g->dropCachedData();
  const std::string name(object->name());
  nobject* member = object;
  series_list asSeries(0);
  if (object->typeCode() == typecode::kSample) {
    // A sample in a group reads as the series of its included observations.
    ThreadErrorScope aside;
    (void)asSeries.addSpecList(vstring(name.c_str()), false, true, 1, false, false);
    // When the name yields no series, the sample object itself stays the replacement.
    if (asSeries.count() > 0 && asSeries.memberAt(0) != nullptr) member = asSeries.memberAt(0);
    threadErrorClear();
  }
  // The link is kept on both sides, so the placeholder leaves this record's sources and the
  // group's owner leaves the placeholder's dependants.
  sources().remove(placeholder, false);
  if (placeholder != nullptr) placeholder->dependants().remove(owner(), false);
  {
    // The group follows the object itself (a sample's changes reach it too).
    ThreadErrorScope aside;
    attachToSource(object);
  }
  for (int32_t i = 0; i < g->count(); ++i) {
    // For an object named GDP, both "gdp" and "gdp(-1)" match, while "gdp2" does not.
    if (!asciiEqualsNoCase(memberBaseName(g->memberText(i)), name)) continue;
    g->replaceMemberObject(i, member);
  }
  // Emptied only now, because member may be the series this temporary list holds.
  asSeries.clear();
  g->dropCachedData();
  g->touch();
  // Dependants are told last, when the group already holds the object again.
  for (dependencySpec* spec : dependantRecords()) {
    (void)spec->resolvePlaceholder(placeholder, object);
    threadErrorClear();
  }
  return 1;
}

dependencySpec* installGroupRecord(series_list& group, Page* page,
                                   const std::function<groupDependencySpec*(series_list&, Page*)>& make) {
  if (currentThreadErrorCode() == errorcode::kOutOfMemory || group.header() == nullptr) return group.dependencySpecification();
  dependencySpec* existing = group.dependencySpecification();
  if (existing != nullptr) existing->detachFromSources(false);
  groupDependencySpec* spec = make(group, page != nullptr ? page : currentPage());
  if (existing != nullptr) {
    objectList& deps = existing->dependants();
    for (int32_t i = 0; i < deps.count(); ++i) {
      if (!spec->dependants().contains(deps.at(i))) spec->dependants().insert(deps.at(i));
    }
    // Cleared after the copy, so the dependants stand in one record only.
    deps.clearSlots();
    spec->setView(existing->view());
  }
  group.setDependencySpecification(spec);
  return spec;
}

}  // namespace tamrix
