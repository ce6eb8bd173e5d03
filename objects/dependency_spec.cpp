#include "objects/dependency_spec.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

#include "objects/address_places.h"
#include "objects/change_stamp.h"
#include "objects/nobject.h"
#include "objects/object_window.h"
#include "objects/page.h"
#include "objects/placeholder.h"
#include "objects/view_object.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

bool viewRegistration = true;

phantomDep* asPlaceholder(object* o) {
  return o != nullptr && o->typeCode() == typecode::kPlaceholder ? static_cast<phantomDep*>(o) : nullptr;
}

bool pageIsOpen(const Page* page) {
  for (const Page* open : openPages()) {
    if (open == page) return true;
  }
  return false;
}

// Records of a closing page leave the other objects alone: they go too.
bool linksMayBeCut(const Page* page) {
  return page == nullptr || !pageIsOpen(page) || !page->isClosing();
}

// The owner leaves a placeholder's dependants. True when that was its last
// dependant: the placeholder is to go. A held placeholder is being
// resolved; its resolver deletes it.
bool leftEmpty(phantomDep& placeholder, nobject* owner) {
  placeholder.dependants().remove(owner, false);
  return placeholder.dependants().count() == 0 && placeholder.holdCount() == 0;
}

// Placeholders that their last dependant has left go: each page takes those
// of its list out in one pass; one that no open page lists is deleted alone.
void deleteLeftPlaceholders(std::span<phantomDep* const> left) {
  if (left.empty()) return;
  std::vector<phantomDep*> unlisted(left.begin(), left.end());
  std::vector<phantomDep*> ofPage;
  for (Page* page : openPages()) {
    const objectList* list = page->placeholders(false);
    if (list == nullptr) continue;
    ofPage.clear();
    for (phantomDep*& placeholder : unlisted) {
      if (placeholder == nullptr || !list->contains(placeholder)) continue;
      ofPage.push_back(placeholder);
      placeholder = nullptr;
    }
    if (!ofPage.empty()) page->deletePlaceholders(ofPage);
  }
  const AddressPlaces once{std::span<phantomDep* const>(unlisted)};
  for (size_t i = 0; i < unlisted.size(); ++i)
    if (unlisted[i] != nullptr && once.placeOf(unlisted[i]) == i) delete unlisted[i];
}

// The owner leaves a placeholder's dependants; the placeholder goes with its
// last dependant.
void leavePlaceholder(phantomDep& placeholder, nobject* owner) {
  phantomDep* const left[] = {&placeholder};
  if (leftEmpty(placeholder, owner)) deleteLeftPlaceholders(left);
}

bool reaches(const dependencySpec& spec, const nobject* target,
             std::unordered_set<const dependencySpec*>& seen) {
  if (!seen.insert(&spec).second) return false;
  const objectList& sources = spec.sources();
  for (int32_t i = 0; i < sources.count(); ++i) {
    const object* source = sources.at(i);
    if (source == target) return true;
    if (source == nullptr || !source->isNamedObject()) continue;
    const dependencySpec* next = static_cast<const nobject*>(source)->dependencySpecification();
    if (next != nullptr && reaches(*next, target, seen)) return true;
  }
  return false;
}

}  // namespace

dependencySpec::dependencySpec(nobject* owner, const vstring& text, Page* page)
    : owner_(owner), page_(page), sources_(1, false), dependants_(2, false) {
  if (owner_ != nullptr && !text.isEmpty()) owner_->setHeaderSpecText(text);
}

dependencySpec::~dependencySpec() {
  if (!linksMayBeCut(page_)) return;
  active_ = 1;
  detachFromSources(true);
  // Dependants keep no pointer to an owner that is gone.
  for (int32_t i = dependants_.count() - 1; i >= 0; --i) {
    object* d = dependants_.at(i);
    if (d == nullptr || !d->isNamedObject()) continue;
    if (dependencySpec* spec = static_cast<nobject*>(d)->dependencySpecification()) {
      spec->sources_.remove(owner_, false);
    }
  }
  dependants_.clearSlots();
}

int32_t dependencySpec::rebuildSources() {
  detachFromSources(true);
  return 1;
}

void dependencySpec::update(int32_t /*stampSeconds*/, uint32_t /*stampSequence*/, int32_t /*reason*/) {}

std::vector<dependencySpec*> dependencySpec::dependantRecords() const {
  std::vector<dependencySpec*> out;
  for (int32_t i = 0; i < dependants_.count(); ++i) {
    object* d = dependants_.at(i);
    if (d == nullptr || !d->isNamedObject()) continue;
    if (dependencySpec* spec = static_cast<nobject*>(d)->dependencySpecification()) out.push_back(spec);
  }
  return out;
}

void dependencySpec::tellDependants(int32_t stampSeconds, uint32_t stampSequence, int32_t reason) {
  for (dependencySpec* spec : dependantRecords()) {
    spec->update(stampSeconds, stampSequence, reason);
    threadErrorClear();
  }
}

int32_t dependencySpec::updateObservation(nobject* /*source*/, int32_t /*observation*/, int32_t /*reason*/) {
  return 0;
}

int32_t dependencySpec::sourceDeleted(nobject* /*source*/) { return 0; }

void dependencySpec::sourcesDeleted(std::span<nobject* const> sources) {
  for (nobject* source : sources) (void)sourceDeleted(source);
}

int32_t dependencySpec::resolvePlaceholder(phantomDep* /*placeholder*/, nobject* /*object*/) { return 0; }

void dependencySpec::detachFromSources(bool dropIdle) {
  if (!linksMayBeCut(page_)) return;
  // The placeholders left empty go together once all are left: a group of
  // many waiting names would otherwise take each out of the page's sorted
  // list in turn.
  std::vector<phantomDep*> leftEmptied;
  for (int32_t i = sources_.count() - 1; i >= 0; --i) {
    object* source = sources_.at(i);
    if (source == nullptr || !source->isNamedObject()) continue;
    if (phantomDep* placeholder = asPlaceholder(source)) {
      if (leftEmpty(*placeholder, owner_)) leftEmptied.push_back(placeholder);
      continue;
    }
    auto* named = static_cast<nobject*>(source);
    dependencySpec* spec = named->dependencySpecification();
    if (spec == nullptr) continue;
    spec->dependants_.remove(owner_, false);
    if (dropIdle && spec->isIdle()) named->deleteDependencySpec();
  }
  sources_.clearSlots();
  deleteLeftPlaceholders(leftEmptied);
}

void dependencySpec::reset() {
  view_ = nullptr;
  detachFromSources(true);
  specificationSet_ = 0;
  lastUpdateError_ = 0;
  lastCompileError_ = 0;
  if (dependants_.count() == 0 && owner_ != nullptr) owner_->deleteDependencySpec();  // deletes this
}

bool dependencySpec::isIdle() const {
  return sources_.count() == 0 && dependants_.count() == 0 && active_ != 0;
}

int32_t dependencySpec::refreshSources() { return 0; }

int32_t dependencySpec::setSpecification(const vstring& /*text*/, int32_t /*kind*/, bool /*recompile*/) {
  return 0;
}

void dependencySpec::attachToSource(nobject* source) {
  if (source == nullptr || threadErrorPending()) return;
  if (source == owner_) {
    // Refused before the source is added, so that no record lists itself.
    threadErrorSetWithTexts(errorcode::kCircularReference, vstring(),
                            vstring("for ").concatChars(owner_->name()));
    return;
  }
  if (phantomDep* placeholder = asPlaceholder(source)) {
    if (sources_.insert(source)) placeholder->dependants().insert(owner_);
    return;
  }
  if (isSource(source)) return;
  if (!sources_.insert(source, true)) return;
  if (source->dependencySpecification() == nullptr) {
    (void)source->makeDependencySpec(vstring(), 0, currentPage(), false);
  }
  if (dependencySpec* spec = source->dependencySpecification()) {
    spec->dependants_.insert(owner_);
  } else {
    // No record to list the owner in: the source is no source either.
    sources_.remove(source, false);
  }
}

bool dependencySpec::isSource(const nobject* source) const {
  // A source lists the owner among its dependants (its record is made when
  // it becomes one), so an object whose record lists no such dependant is
  // no source. A group of many members is one dependant of each: the
  // shorter list is looked in first, and a source found there is confirmed
  // in the owner's own list.
  const dependencySpec* spec = source->dependencySpecification();
  if (spec == nullptr) return false;
  if (spec->dependants_.count() < sources_.count() && !spec->dependants_.contains(owner_)) return false;
  return sources_.contains(source);
}

void dependencySpec::detachSourcesWhere(const std::function<bool(const nobject&)>& leaves) {
  // One pass over the list, last to first, rather than a search of the
  // list for each source.
  object** slots = sources_.slots();
  bool cut = false;
  for (int32_t i = sources_.count() - 1; i >= 0; --i) {
    object* source = slots[i];
    if (source == nullptr || !source->isNamedObject()) continue;
    auto* named = static_cast<nobject*>(source);
    if (!leaves(*named)) continue;
    slots[i] = nullptr;
    cut = true;
    leaveSource(named);
  }
  if (cut) sources_.compact();
}

void dependencySpec::detachSource(nobject* source) {
  if (source == nullptr) return;
  sources_.remove(source, false);
  leaveSource(source);
}

void dependencySpec::leaveSource(nobject* source) {
  if (phantomDep* placeholder = asPlaceholder(source)) {
    leavePlaceholder(*placeholder, owner_);
    return;
  }
  dependencySpec* spec = source->dependencySpecification();
  if (spec == nullptr) return;
  spec->dependants_.remove(owner_, false);
  if (spec->isIdle()) source->deleteDependencySpec();
}

void dependencySpec::sourceGone(nobject* source) {
  if (source == nullptr || source == owner_) return;
  detachSource(source);
  Page* page = page_ != nullptr && pageIsOpen(page_) ? page_ : currentPage();
  if (page != nullptr) {
    // The placeholder must be made even while an error is pending, or the
    // owner would lose track of the missing name.
    ThreadErrorScope keepError;
    if (phantomDep* placeholder = page->placeholderFor(*source, owner_)) sources_.insert(placeholder);
  }
  ChangeStamp now;
  now.stampNow();
  update(now.seconds, now.sequence, kUpdateValuesChanged);
}

void dependencySpec::sourcesGone(std::span<nobject* const> gone) {
  const AddressPlaces places(gone);
  const auto leaves = [&](const nobject* s) { return s != nullptr && s != owner_ && places.contains(s); };
  if (std::none_of(gone.begin(), gone.end(), leaves)) return;
  detachSourcesWhere([&](const nobject& s) { return leaves(&s); });
  Page* page = page_ != nullptr && pageIsOpen(page_) ? page_ : currentPage();
  if (page != nullptr) {
    // As sourceGone: the placeholders are made even while an error is
    // pending; one already among the sources, or made twice, is listed once.
    ThreadErrorScope keepError;
    std::vector<const object*> waiting;
    for (int32_t i = 0; i < sources_.count(); ++i)
      if (asPlaceholder(sources_.at(i)) != nullptr) waiting.push_back(sources_.at(i));
    const AddressPlaces listed{std::span<const object* const>(waiting)};
    std::vector<phantomDep*> made;
    for (nobject* source : gone) {
      if (!leaves(source)) continue;
      if (phantomDep* placeholder = page->placeholderFor(*source, owner_)) made.push_back(placeholder);
    }
    const AddressPlaces madeFirst{std::span<phantomDep* const>(made)};
    for (size_t i = 0; i < made.size(); ++i)
      if (!listed.contains(made[i]) && madeFirst.placeOf(made[i]) == i) sources_.insert(made[i], true);
  }
  ChangeStamp now;
  now.stampNow();
  update(now.seconds, now.sequence, kUpdateValuesChanged);
}

bool dependencySpec::dependsOnRecursively(const nobject* object) const {
  if (object == nullptr) return false;
  std::unordered_set<const dependencySpec*> seen;
  return reaches(*this, object, seen);
}

ObjectWindow* dependencySpec::ownerWindow() const {
  if (owner_ != nullptr && owner_->window() != nullptr) return owner_->window();
  return view_ != nullptr ? view_->viewWindow() : nullptr;
}

void dependencySpec::refreshView(bool now) const {
  if (ObjectWindow* window = ownerWindow()) window->repaint(now);
}

bool viewRegistrationEnabled() { return viewRegistration; }

void setViewRegistrationEnabled(bool enabled) { viewRegistration = enabled; }

void registerViewWithGroup(viewObject* view, nobject* group) {
  if (!viewRegistration || view == nullptr || group == nullptr) return;
  group->ensureDependencySpec();
  if (dependencySpec* spec = group->dependencySpecification()) spec->setView(view);
}

}  // namespace tamrix
