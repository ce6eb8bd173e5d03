// The dependency operations of named objects and the rules that naming,
// renaming and deleting in a page apply to dependants and placeholders.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "objects/address_places.h"
#include "objects/dependency_hooks.h"
#include "objects/dependency_spec.h"
#include "objects/interpreter_hooks.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "objects/placeholder.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

bool reachesThrough(const nobject& from, const nobject* target, std::unordered_set<const nobject*>& seen) {
  if (!seen.insert(&from).second) return false;
  const dependencySpec* spec = from.dependencySpecification();
  if (spec == nullptr) return false;
  const objectList& sources = spec->sources();
  for (int32_t i = 0; i < sources.count(); ++i) {
    const object* source = sources.at(i);
    if (source == target) return true;
    if (source != nullptr && source->isNamedObject() &&
        reachesThrough(*static_cast<const nobject*>(source), target, seen)) {
      return true;
    }
  }
  return false;
}

vstring lowerCopy(const vstring& text) {
  std::string lower(text.view());
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return vstring(lower.c_str());
}

// The type name of the refusal message: a link says what it links.
vstring typeNameForMessage(const nobject& object) {
  vstring name = lowerCopy(object.typeName());
  if (object.typeCode() == typecode::kLink) {
    const int32_t kind = object.valueKind();
    name.appendChars(kind == typecode::kSeries  ? " (series)"
                     : kind == typecode::kAlpha ? " (alpha)"
                                                : " (unknown type)");
  }
  return name;
}

// The errors of the dependants that failed during one notification: the
// first error of each, with the dependant's name.
class DependantErrors {
 public:
  // Takes the pending error of the dependant, if any, and clears it.
  void take(const nobject& dependant) {
    if (!threadErrorPending()) return;
    const std::string name(dependant.name());
    bool known = false;
    for (const auto& kept : kept_) known = known || kept.first == name;
    if (!known) kept_.emplace_back(name, std::string(formatThreadErrorMessage(false).view()));
    threadErrorClear();
  }
  // Shows every kept error in one message; the change itself succeeded.
  void showOnce() const {
    if (kept_.empty()) return;
    std::string text;
    for (const auto& [name, message] : kept_) {
      if (!text.empty()) text.append("\n");
      text.append("Error updating ").append(name.empty() ? std::string("an unnamed object") : name);
      text.append(": ").append(message);
    }
    // An error pending from before stays pending, but it must not silence
    // this report: message boxes answer Cancel unseen while one is pending.
    ThreadErrorScope pendingBefore;
    (void)ui::messageBox("MSG_ERROR", text);
  }

 private:
  std::vector<std::pair<std::string, std::string>> kept_;
};

// The dependants of an object, visited last to first: a dependant may leave
// the list (or the object lose its record) while it is told.
template <typename Visit>
void visitDependantsFromLast(nobject& owner, Visit visit) {
  const dependencySpec* spec = owner.dependencySpecification();
  if (spec == nullptr) return;
  int32_t i = spec->dependants().count() - 1;
  while (i >= 0) {
    spec = owner.dependencySpecification();
    if (spec == nullptr) return;
    i = std::min(i, spec->dependants().count() - 1);
    if (i < 0) return;
    object* d = spec->dependants().at(i);
    if (d != nullptr && d->isNamedObject()) visit(*static_cast<nobject*>(d));
    --i;
  }
}

}  // namespace

dependencySpec* nobject::makeDependencySpec(const vstring& text, int32_t /*kind*/, Page* page,
                                            bool /*flag*/) {
  if (header() == nullptr) return nullptr;
  auto* spec = new dependencySpec(this, text, page);
  setDependencySpecification(spec);
  return spec;
}

void nobject::deleteDependencySpec() { setDependencySpecification(nullptr); }

void nobject::ensureDependencySpec() {
  if (dependencySpec* spec = dependencySpecification()) {
    (void)spec->rebuildSources();
    return;
  }
  (void)makeDependencySpec(vstring(), 0, currentPage(), false);
}

void nobject::dropDefinition() {
  if (dependencySpec* spec = dependencySpecification()) spec->reset();
}

bool nobject::dependsOn(const nobject* other) const {
  if (other == this) return true;
  std::unordered_set<const nobject*> seen;
  return reachesThrough(*this, other == nullptr ? this : other, seen);
}

int32_t nobject::addToList(objectList& list, bool exclude, bool /*withPlaceholders*/) {
  if (exclude) return 0;
  return list.insert(this) ? 1 : 0;
}

int32_t nobject::sourceCount() const {
  const dependencySpec* spec = dependencySpecification();
  return spec == nullptr ? 0 : spec->sources().count();
}

int32_t nobject::dependantCount() const {
  const dependencySpec* spec = dependencySpecification();
  return spec == nullptr ? 0 : spec->dependants().count();
}

void nobject::notifyDependents(int32_t reason, bool touchFirst) {
  if (touchFirst) touch();
  dependencySpec* spec = dependencySpecification();
  if (spec == nullptr || spec->dependants().count() == 0) return;
  DependantErrors errors;
  {
    ActivePageScope pageScope(spec->page() != nullptr ? spec->page() : currentPage());
    ThreadErrorScope pendingBefore;
    const ChangeStamp changed = stamp();
    for (int32_t i = 0;; ++i) {
      spec = dependencySpecification();
      if (spec == nullptr || i >= spec->dependants().count()) break;
      object* d = spec->dependants().at(i);
      if (d == nullptr || !d->isNamedObject()) continue;
      auto& dependant = *static_cast<nobject*>(d);
      if (dependencySpec* theirs = dependant.dependencySpecification()) {
        theirs->update(changed.seconds, changed.sequence, reason);
      }
      errors.take(dependant);
    }
  }
  errors.showOnce();
}

void nobject::notifyDependentsOfObservation(int32_t observation, int32_t reason) {
  dependencySpec* spec = dependencySpecification();
  if (spec == nullptr) return;
  DependantErrors errors;
  {
    ThreadErrorScope pendingBefore;
    for (int32_t i = 0;; ++i) {
      spec = dependencySpecification();
      if (spec == nullptr || i >= spec->dependants().count()) break;
      object* d = spec->dependants().at(i);
      if (d == nullptr || !d->isNamedObject()) continue;
      auto& dependant = *static_cast<nobject*>(d);
      if (dependencySpec* theirs = dependant.dependencySpecification()) {
        (void)theirs->updateObservation(this, observation, reason);
      }
      errors.take(dependant);
    }
  }
  if (const dependencySpec* mine = dependencySpecification()) mine->refreshView(true);
  errors.showOnce();
}

void nobject::detachAndUnlist() {
  Page* page = currentPage();
  dependencySpec* spec = dependencySpecification();
  if (page == nullptr || spec == nullptr) return;
  spec->setView(nullptr);
  spec->detachFromSources(true);
  if (hasName()) {
    interpreterHooks().forgetObject(*this);
    if (!page->objects().remove(this, false) && page->localObjects() != nullptr) {
      page->localObjects()->remove(this, false);
    }
  }
  dropDependentsOf(*this);
  clearName();
}

namespace {

// Whether the object may take the name a placeholder of the page waits for;
// the error pending when not. Apart, so that the question of a name nothing
// waits for, asked for each object named, stays short.
[[gnu::noinline]] bool mayTakePlaceholdersName(const nobject& object, const vstring& name, Page* page,
                                               phantomDep* placeholder) {
  if (object.dependsOn(placeholder)) {
    threadErrorSetWithTexts(kCircularRenameError, vstring(), vstring("for ").concat(name));
    return false;
  }
  const int32_t wanted = placeholder->wantedType();
  if (fillsWantedType(object, wanted)) return true;
  if (page->isBeingRead() || (wanted == kWantedGroupMember && object.isSeriesLike())) {
    placeholder->setWantedType(object.typeCode());
    return true;
  }
  std::string message = "You may not name a ";
  message.append(typeNameForMessage(object).view()).append(" ").append(name.view());
  if (wanted == kWantedGroupMember) {
    message.append(" while a group contains an object named ").append(name.view());
  } else {
    message.append(" while other objects depend on a ");
    message.append(lowerCopy(objectTypeName(wanted, false)).view()).append(" named ").append(name.view());
  }
  threadErrorSetWithTexts(kDependantTypeError, vstring(message.c_str()), vstring());
  return false;
}

// Binds the dependants waiting on the placeholder to the object just named,
// and deletes the placeholder.
[[gnu::noinline]] void bindPlaceholdersDependants(nobject& named, Page* page, phantomDep* placeholder) {
  // Resolving changes the placeholder's list: walk a copy, and keep the
  // placeholder while its last dependants leave it.
  placeholder->addHolder();
  std::vector<object*> waiting;
  for (int32_t i = 0; i < placeholder->dependants().count(); ++i)
    waiting.push_back(placeholder->dependants().at(i));
  for (object* d : waiting) {
    if (d == nullptr || !d->isNamedObject()) continue;
    if (dependencySpec* spec = static_cast<nobject*>(d)->dependencySpecification()) {
      (void)spec->resolvePlaceholder(placeholder, &named);
    }
  }
  (void)placeholder->dropHolder();
  page->deletePlaceholder(placeholder);
}

}  // namespace

bool mayTakeNameOverPlaceholder(const nobject& object, const vstring& name) {
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  phantomDep* placeholder = page == nullptr ? nullptr : page->findPlaceholder(name.text());
  return placeholder == nullptr || mayTakePlaceholdersName(object, name, page, placeholder);
}

void dropDependentsOf(nobject& going) {
  visitDependantsFromLast(going, [&going](nobject& dependant) {
    if (dependencySpec* spec = dependant.dependencySpecification()) (void)spec->sourceDeleted(&going);
  });
}

void dropDependentsOfAll(std::span<nobject* const> going, bool inTurn) {
  std::vector<nobject*> told;
  std::unordered_map<nobject*, std::vector<nobject*>> sourcesOf;
  // With inTurn, a dependant placed before the object has gone by its turn.
  const AddressPlaces place = inTurn ? AddressPlaces(going) : AddressPlaces();
  for (size_t i = 0; i < going.size(); ++i) {
    nobject* o = going[i];
    if (o == nullptr) continue;
    visitDependantsFromLast(*o, [&](nobject& dependant) {
      if (inTurn && place.placeOf(&dependant) < i) return;
      std::vector<nobject*>& sources = sourcesOf[&dependant];
      if (sources.empty()) told.push_back(&dependant);
      sources.push_back(o);
    });
  }
  for (nobject* dependant : told) {
    if (dependencySpec* spec = dependant->dependencySpecification()) spec->sourcesDeleted(sourcesOf[dependant]);
  }
}

void bindWaitingDependants(nobject& named) {
  const int32_t type = named.typeCode();
  if (!named.isSeriesLike() && type != typecode::kSample && type != typecode::kValueMap &&
      type != typecode::kGroup) {
    return;
  }
  named.clearKeepFlag();
  Page* page = currentPage();
  phantomDep* placeholder = page == nullptr ? nullptr : page->findPlaceholder(named.name());
  if (placeholder != nullptr) bindPlaceholdersDependants(named, page, placeholder);
}

}  // namespace tamrix
