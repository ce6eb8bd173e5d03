#include "workfile/active_page.h"

#include <algorithm>
#include <vector>

#include "matrix/ordering/lag_context.h"
#include "objects/dependency_hooks.h"
#include "objects/interpreter_hooks.h"
#include "objects/nobject.h"
#include "objects/object_alias.h"
#include "objects/page_values.h"
#include "objects/placeholder.h"
#include "runtime/missing_value.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

ActivePage* installedPage = nullptr;

std::vector<ActivePage*>& pageRegistry() {
  static std::vector<ActivePage*> pages;
  return pages;
}

constexpr int32_t kTypeMismatch = 227;

// The objects of a list, taken out of it, so that deleting them cannot reach
// back into the list.
std::vector<object*> takeAll(objectList& list) {
  std::vector<object*> taken;
  for (int32_t i = 0; i < list.count(); ++i) taken.push_back(list.at(i));
  list.clearSlots();
  return taken;
}

}  // namespace

ActivePage::ActivePage()
    : structure_(std::make_unique<WFStructure>(this, range_, range_.obsCount())),
      objects_(0, true),
      aliases_(0, false) {
  pageRegistry().push_back(this);
}

void ActivePage::setRange(const vsample& range) {
  range_ = range;
  structure_->refreshFromPage();
}

void ActivePage::setStructure(std::unique_ptr<WFStructure> structure) {
  if (structure == nullptr) return;
  structure_ = std::move(structure);
  if (installedPage == this) setActivePageLagContext(structure_.get());
}

ActivePage::~ActivePage() {
  closing_ = true;
  if (installedPage == this) setActivePage(nullptr);
  // The structure lets go of its identifier series while they still exist.
  structure_.reset();
  constant_ = resid_ = protected_ = currentSample_ = nullptr;
  std::vector<object*> doomed = takeAll(aliases_);
  const std::vector<object*> named = takeAll(objects_);
  doomed.insert(doomed.end(), named.rbegin(), named.rend());
  for (object* o : doomed) {
    interpreterHooks().forgetObject(*o);
    delete o;
  }
  if (placeholders_ != nullptr) {
    // Their dependants are gone already.
    for (object* o : takeAll(*placeholders_)) {
      static_cast<phantomDep*>(o)->dependants().clearSlots();
      delete o;
    }
    delete placeholders_;
  }
  delete scratchSeries_;
  delete scratchGroup_;
  // Listed until its objects are gone, so that their records see it closing.
  std::vector<ActivePage*>& pages = pageRegistry();
  pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
}

objectList* ActivePage::placeholders(bool create) {
  if (placeholders_ == nullptr && create) placeholders_ = new objectList(0, true);
  return placeholders_;
}

phantomDep* ActivePage::findPlaceholder(const vstring& name) const {
  if (placeholders_ == nullptr || name.isEmpty()) return nullptr;
  // A plain search: it also serves while an error is pending.
  for (int32_t i = 0; i < placeholders_->count(); ++i) {
    object* o = placeholders_->at(i);
    if (o != nullptr && compareNamesForSort(o->name(), name.text()) == 0) return static_cast<phantomDep*>(o);
  }
  return nullptr;
}

namespace {

// Inserts a new placeholder into the sorted list; null when it cannot be.
phantomDep* makePlaceholder(objectList& list, const vstring& name, int32_t wantedType) {
  auto* placeholder = new phantomDep(name, wantedType);
  if (list.insert(placeholder)) return placeholder;
  delete placeholder;
  return nullptr;
}

int32_t kindOrType(const nobject& object) {
  return object.isSeriesLike() ? object.valueKind() : object.typeCode();
}

}  // namespace

phantomDep* ActivePage::placeholderFor(const nobject& object, nobject* dependant) {
  const vstring name(object.name());
  const bool forGroup = dependant != nullptr && dependant->typeCode() == typecode::kGroup;
  const int32_t wanted = forGroup ? kWantedGroupMember : typecode::kNoType;
  phantomDep* placeholder = findPlaceholder(name);
  if (placeholder != nullptr) {
    if (placeholder->wantedType() == kWantedGroupMember && wanted != kWantedGroupMember) {
      placeholder->setWantedType(kindOrType(object));
    }
  } else {
    placeholder =
        makePlaceholder(*placeholders(true), name, wanted == typecode::kNoType ? kindOrType(object) : wanted);
  }
  if (placeholder != nullptr && dependant != nullptr) placeholder->dependants().insert(dependant);
  return placeholder;
}

phantomDep* ActivePage::placeholderForName(const vstring& name, nobject* dependant, int32_t wantedType) {
  phantomDep* placeholder = findPlaceholder(name);
  if (placeholder == nullptr) {
    placeholder = makePlaceholder(*placeholders(true), name,
                                  wantedType == typecode::kNoType ? typecode::kSeries : wantedType);
  }
  if (placeholder != nullptr && dependant != nullptr) placeholder->dependants().insert(dependant);
  return placeholder;
}

void ActivePage::deletePlaceholder(phantomDep* placeholder) {
  if (placeholder == nullptr) return;
  if (placeholders_ != nullptr) placeholders_->remove(placeholder, false);
  delete placeholder;
}

void ActivePage::setScratchObjects(nobject* series, nobject* group) {
  if (scratchSeries_ != series) delete scratchSeries_;
  if (scratchGroup_ != group) delete scratchGroup_;
  scratchSeries_ = series;
  scratchGroup_ = group;
}

void ActivePage::setBuiltInObjects(nobject* constant, nobject* resid, nobject* protectedObject) {
  constant_ = constant;
  resid_ = resid;
  protected_ = protectedObject;
}

bool ActivePage::isFixedBuiltIn(const object* o) const {
  return o != nullptr &&
         (o == static_cast<const object*>(constant_) || o == static_cast<const object*>(resid_));
}

bool ActivePage::isProtectedBuiltIn(const object* o) const {
  return o != nullptr && o == static_cast<const object*>(protected_);
}

void ActivePage::setCurrentSample(nobject* sample, const vstring& text) {
  currentSample_ = sample;
  currentSampleText_ = text;
}

void ActivePage::forgetObject(const object* gone) {
  if (isFixedBuiltIn(gone) || isProtectedBuiltIn(gone)) {
    if (gone == static_cast<const object*>(constant_)) constant_ = nullptr;
    if (gone == static_cast<const object*>(resid_)) resid_ = nullptr;
    if (gone == static_cast<const object*>(protected_)) protected_ = nullptr;
  }
  if (gone == static_cast<const object*>(currentSample_)) {
    currentSample_ = nullptr;
    currentSampleText_.clear();
  }
}

void ActivePage::touch() {
  stamp_.stampNow();
  listWindowRefresh_ = true;
  modified_ = true;
}

void ActivePage::setChangeTime(int64_t seconds) {
  if (seconds == 0 || seconds > currentUnixSeconds()) {
    touch();
    return;
  }
  stamp_ = ChangeStamp{static_cast<int32_t>(seconds), 0};
  listWindowRefresh_ = true;
  modified_ = true;
}

void ActivePage::takeStamp(const ChangeStamp& stamp) {
  stamp_ = stamp;
  listWindowRefresh_ = true;
}

nobject* ActivePage::findObject(const vstring& name, int32_t wantedType, bool report) const {
  object* found = nullptr;
  if (!name.isEmpty()) {
    if (localObjects_ != nullptr) found = localObjects_->findResolvingAlias(name.text(), 0, false);
    if (found == nullptr) found = objects_.findResolvingAlias(name.text(), 0, false);
    if (found == nullptr) found = aliases_.findResolvingAlias(name.text(), 0, false);
  }
  if (found != nullptr && !found->isNamedObject()) found = nullptr;
  if (found != nullptr && wantedType != 0 && !typecode::typeCodeMatches(wantedType, found->typeCode())) {
    found = nullptr;
  }
  if (found == nullptr && report && !threadErrorPending()) threadErrorSetWithTexts(6, name, vstring());
  return static_cast<nobject*>(found);
}

void ActivePage::collectMatchingObjects(objectList& target, const vstring& text, bool seriesOnly,
                                        bool includeOwn) const {
  target.truncate(0);
  if (!text.hasWildcards()) {
    if (nobject* o = findObject(text, 0, true)) target.insert(o);
    return;
  }
  auto addMatches = [&](const objectList& list) {
    for (int32_t i = 0; i < list.count(); ++i) {
      object* o = list.at(i);
      if (o == nullptr || !o->isListed() || !compareFirstWords(o->name(), text.view(), true)) continue;
      if (seriesOnly && !o->isSeriesLike()) continue;
      if (!includeOwn && isFixedBuiltIn(o)) continue;
      target.insert(o);
    }
  };
  if (localObjects_ != nullptr) addMatches(*localObjects_);
  addMatches(objects_);
}

objectList* ActivePage::listHolding(const object* o) {
  if (localObjects_ != nullptr && localObjects_->contains(o)) return localObjects_;
  if (objects_.contains(o)) return &objects_;
  return nullptr;
}

bool ActivePage::mayChangeName(const nobject& object, const vstring& name) {
  if (object.hasName() && isFixedBuiltIn(&object)) {
    threadErrorSetWithTexts(11, object.nameTempString(), vstring());
    return false;
  }
  return dependencyHooks().mayTakeName(object, name);
}

bool ActivePage::changeObjectName(nobject& object, const vstring* name, bool listed, nobject* replaced) {
  if (threadErrorPending()) return false;
  if (name == nullptr) return removeAndDelete(object);
  if (!mayChangeName(object, *name)) return false;
  if (replaced != nullptr && replaced != &object) {
    if (replaced->isWorkfileOwnObject()) {
      threadErrorSetWithTexts(11, replaced->nameTempString(), vstring());
      return false;
    }
    replaced->closeWindow();
    dependencyHooks().dropDependents(*replaced);
    delete replaced;  // leaves the page through its destructor
  }
  return placeUnderName(object, *name, listed);
}

bool ActivePage::placeUnderName(nobject& object, const vstring& name, bool listed) {
  ObjectHeader* h = object.header();
  if (h == nullptr) {
    threadErrorSet(4);
    return false;
  }
  h->listed = listed ? 1 : 0;
  objectList* from = object.hasName() ? listHolding(&object) : nullptr;
  vstring oldName;
  if (object.hasName()) {
    oldName = object.nameTempString();
    if (from != nullptr) {
      interpreterHooks().forgetObject(object);
      from->remove(&object, false);
    }
    dependencyHooks().dropDependents(object);
  }
  objectList& to = from != nullptr ? *from : (localObjects_ != nullptr ? *localObjects_ : objects_);
  vstring newName(name);
  (void)object.setName(newName, false);
  if (to.insert(&object)) {
    dependencyHooks().nameTaken(object);
    return true;
  }
  if (from == nullptr) {
    object.clearName();
    return false;
  }
  // Back under the old name and into the old list; the first error stays.
  ThreadErrorScope keepError;
  (void)object.setName(oldName, false);
  from->insert(&object);
  return false;
}

bool ActivePage::removeAndDelete(nobject& object) {
  if (object.isWorkfileOwnObject()) {
    threadErrorSetWithTexts(11, object.nameTempString(), vstring());
    return false;
  }
  dependencyHooks().dropDependents(object);
  if (objectList* from = listHolding(&object)) from->remove(&object, false);
  interpreterHooks().deleteProgramObject(&object);
  return true;
}

int32_t ActivePage::objectTypeCode(const vstring& name) const {
  const nobject* o = findObject(name, 0, false);
  return o == nullptr ? 0 : o->typeCode();
}

bool ActivePage::isNameTaken(const vstring& name) const {
  const char* text = name.text();
  return (localObjects_ != nullptr && localObjects_->findByName(text, 0, false) != nullptr) ||
         objects_.findByName(text, 0, false) != nullptr || aliases_.findByName(text, 0, false) != nullptr;
}

namespace {

// The values of a found object; a missing one has its error 6 pending already.
PageValueObject* valuesOf(nobject* o) {
  if (o == nullptr) return nullptr;
  auto* values = dynamic_cast<PageValueObject*>(o);
  if (values == nullptr) threadErrorSet(kTypeMismatch);
  return values;
}

}  // namespace

double ActivePage::scalarValue(const vstring& name) const {
  const PageValueObject* values = valuesOf(findObject(name, 0, true));
  return values == nullptr ? NA : values->scalarValue();
}

void ActivePage::copyMatrixToDoubles(const vstring& name, std::span<double> target, bool allRequired) const {
  if (const PageValueObject* values = valuesOf(findObject(name, 0, true)))
    values->copyToDoubles(target, allRequired);
}

int32_t ActivePage::vectorLength(const vstring& name) const {
  const PageValueObject* values = valuesOf(findObject(name, 0, true));
  return values == nullptr ? 0 : values->elementCount();
}

void ActivePage::setVectorElement(const vstring& name, int32_t index, double value) {
  if (PageValueObject* values = valuesOf(findObject(name, 0, true))) values->setElement(index, value);
}

vstring& ActivePage::groupMemberText(const vstring& name) const {
  const PageValueObject* values = valuesOf(findObject(name, 0, true));
  return values == nullptr ? nextTempString().clear() : values->memberText();
}

ActivePage* activePage() { return installedPage; }

ActivePage* setActivePage(ActivePage* page) {
  ActivePage* previous = installedPage;
  installedPage = page;
  setActivePageLookup(page);
  setActivePageLagContext(page != nullptr ? &page->structure() : nullptr);
  return previous;
}

std::span<ActivePage* const> openPages() { return pageRegistry(); }

}  // namespace tamrix
