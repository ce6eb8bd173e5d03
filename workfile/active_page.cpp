#include "workfile/active_page.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "data/series/series_dependency.h"
#include "objects/address_places.h"
#include "objects/databases/search_databases.h"
#include "objects/dependency_hooks.h"
#include "objects/dependency_spec.h"
#include "objects/interpreter_hooks.h"
#include "objects/made_objects.h"
#include "objects/nobject.h"
#include "objects/object_alias.h"
#include "objects/object_names.h"
#include "objects/page_values.h"
#include "objects/placeholder.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/sample_observations.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "sets/samples/sample.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

workfile* thisObjectPage = nullptr;
nobject* thisObjectHeld = nullptr;
PageListListener pageListListener = nullptr;
bool globalScope = false;
int32_t updateDepth = 0;

constexpr int32_t kMaxTypeWords = 20;

// The objects of a list, taken out of it, so that deleting them cannot reach
// back into the list.
std::vector<object*> takeAll(objectList& list) {
  std::vector<object*> taken;
  for (int32_t i = 0; i < list.count(); ++i) taken.push_back(list.at(i));
  list.clearSlots();
  return taken;
}

vstring upperCased(const vstring& text) {
  vstring upper(text);
  upper.upperCaseAll();
  return upper;
}

// The type an alias stands for, or the object's own; -1 for a dangling alias.
int32_t effectiveType(const object& o) {
  if (o.typeCode() != typecode::kAlias) return o.typeCode();
  const object* target = static_cast<const objectAlias&>(o).target();
  return target != nullptr && target->isNamedObject() ? target->typeCode() : -1;
}

bool matchesWanted(int32_t wanted, int32_t type) { return typecode::typeCodeMatches(wanted, type); }

// The object of that name in the list when it is of the wanted type; in
// line, as each of a page's lists is looked in for every name.
[[gnu::always_inline]] inline object* findInFilledList(const objectList* list, const char* name,
                                                       int32_t wanted) {
  object* o = list->findByName(name, 0, false);
  if (o == nullptr || (wanted != 0 && !matchesWanted(wanted, effectiveType(*o)))) return nullptr;
  return o;
}

// An empty list (a page's aliases outside calls) finds nothing, told
// without a call.
inline object* findInList(const objectList* list, const char* name, int32_t wanted) {
  return list == nullptr || list->count() == 0 ? nullptr : findInFilledList(list, name, wanted);
}

bool acceptsThisObject(int32_t wanted, int32_t type) {
  if (wanted == 0 || wanted == type) return true;
  if (wanted == typecode::kMatrixFamily) return type >= typecode::kCoefficientList && type <= typecode::kLink;
  if (wanted == typecode::kPool) return type == typecode::kSeries || type == typecode::kGroup;
  return false;
}

bool isUsable(const object* o) {
  return o != nullptr && o->isNamedObject() && static_cast<const nobject*>(o)->header() != nullptr;
}

// An alias stands for its target, which must match the wanted type.
nobject* resolveAlias(object* found, int32_t wanted, bool testUsable) {
  if (found == nullptr || threadErrorPending()) return nullptr;
  if (found->typeCode() == typecode::kAlias) {
    object* target = static_cast<objectAlias*>(found)->target();
    if (target == nullptr || !target->isNamedObject()) return nullptr;
    if (testUsable && !isUsable(target)) return nullptr;
    const int32_t type = target->typeCode();
    const bool typeOk = wanted == 0 || wanted == type ||
                        (wanted == typecode::kMatrixFamily && type >= typecode::kMatrixFamily &&
                         type <= typecode::kDatabase - 4);
    return typeOk ? static_cast<nobject*>(target) : nullptr;
  }
  return found->isNamedObject() ? static_cast<nobject*>(found) : nullptr;
}

bool isSeriesForMatching(const object& o) {
  const int32_t type = o.typeCode();
  return type == typecode::kSeries || type == typecode::kAlpha || type == typecode::kLink;
}

// The type code a word of the object-type keywords names; 0 when none.
int32_t typeCodeOfWord(const vstring& word) {
  for (int32_t code = 1; code < typecode::kNoType; ++code) {
    for (bool shortForm : {false, true}) {
      const std::string_view name = typecode::typeNameOf(code, shortForm);
      if (!name.empty() && word.equalsIgnoreCase(std::string(name).c_str())) return code;
    }
  }
  return 0;
}

}  // namespace

workfile::workfile(workbook* owner) : ownAliases_(0, false), owner_(owner), path_("UNTITLED") {
  content_.objects = &ownObjects();
  content_.secondary = &ownSecondary();
  content_.range = &ownRange_;
  ownStructure_ = std::make_unique<WFStructure>(this, ownRange_, ownRange_.obsCount());
  content_.structure = ownStructure_.get();
  content_.aliases = &ownAliases_;
  addOpenPage(this);
  touch();
}

workfile::~workfile() {
  forgetUnnamedDerivedOf(this);
  Page* const previous = currentPage();
  if (previous != nullptr) setActivePage(nullptr);
  if (thisObjectPage == this) thisObjectPage = nullptr, thisObjectHeld = nullptr;
  // A holder that still mirrors another page lets go of its content first.
  if (content_.objects != &ownObjects()) mirror(nullptr);
  releaseDependencies();
  closing_ = true;
  // The structure lets go of its identifier series while they still exist.
  content_.structure = nullptr;
  ownStructure_.reset();
  content_.coefficients = content_.residuals = content_.protectedObject = content_.constant = nullptr;
  content_.currentSample = content_.defaultEquation = nullptr;
  std::vector<object*> doomed = takeAll(ownAliases_);
  const std::vector<object*> named = takeAll(ownObjects());
  doomed.insert(doomed.end(), named.rbegin(), named.rend());
  for (object* o : doomed) {
    interpreterHooks().forgetObject(*o);
    delete o;
  }
  if (ownPlaceholders_ != nullptr) {
    // Their dependants are gone already.
    for (object* o : takeAll(*ownPlaceholders_)) {
      static_cast<phantomDep*>(o)->dependants().clearSlots();
      delete o;
    }
    ownPlaceholders_.reset();
  }
  delete std::exchange(content_.zeroSeries, nullptr);
  delete std::exchange(content_.scratchGroup, nullptr);
  delete std::exchange(content_.scratchSeries, nullptr);
  ownSelection_.reset();
  content_ = PageContent{};
  showOwnLists();
  // Listed until its objects are gone, so that their records see it closing.
  removeOpenPage(this);
  const std::span<Page* const> pages = openPages();
  if (previous != nullptr && previous != this &&
      std::find(pages.begin(), pages.end(), previous) != pages.end())
    setCurrentPage(previous);
}

void workfile::releaseDependencies() {
  // Every object of the page, the last one included, and the current sample
  // let go of their links while the page is still open, so that an object
  // outside the page keeps no pointer to one that is going.
  std::vector<nobject*> holders;
  for (objectList* list : {&ownObjects(), &ownAliases_}) {
    for (int32_t i = list->count() - 1; i >= 0; --i) {
      object* o = list->at(i);
      if (o != nullptr && o->isNamedObject()) holders.push_back(static_cast<nobject*>(o));
    }
  }
  if (content_.currentSample != nullptr &&
      std::find(holders.begin(), holders.end(), content_.currentSample) == holders.end()) {
    holders.push_back(content_.currentSample);
  }
  // Each lets go of its sources first, leaving each source's short list of
  // dependants: a record deleted while a dependant still lists it is taken
  // out of that dependant's sources, a search of all a group's members for
  // each member.
  for (nobject* o : holders) {
    if (o->header() == nullptr) continue;
    if (dependencySpec* spec = o->dependencySpecification()) spec->detachFromSources(true);
  }
  for (nobject* o : holders) {
    if (o->header() != nullptr && o->dependencySpecification() != nullptr) o->deleteDependencySpec();
  }
}

workfile& workfile::storagePage() {
  workfile* page = pageOf();
  return page != nullptr ? *page : *this;
}

void workfile::mirror(workfile* page) {
  const bool showingOwn = content_.objects == &ownObjects();
  if (page == this) return;
  if (page == nullptr && !showingOwn) {
    PageContent own;
    own.objects = &ownObjects();
    own.secondary = &ownSecondary();
    own.range = &ownRange_;
    own.structure = ownStructure_.get();
    own.aliases = &ownAliases_;
    own.placeholders = ownPlaceholders_.get();
    own.selection = ownSelection_.get();
    own.zeroSeries = std::exchange(ownScratch_.zeroSeries, nullptr);
    own.scratchSeries = std::exchange(ownScratch_.scratchSeries, nullptr);
    own.scratchGroup = std::exchange(ownScratch_.scratchGroup, nullptr);
    content_ = own;
  } else if (page != nullptr) {
    if (showingOwn) ownScratch_ = {content_.zeroSeries, content_.scratchSeries, content_.scratchGroup};
    content_ = page->content_;
  }
  showLists(content_.objects, content_.secondary);
  if (currentPage() == this) setActivePageLagContext(this);
}

void workfile::contentChanged() {
  if (owner_ != nullptr && owner_ != this && owner_->pageOf() == this) owner_->mirror(this);
}

void workfile::createBuiltInObjects() {
  workfile& page = storagePage();
  ActivePageScope scope(&page);
  auto* c = coefficient::constructNamed(vstring(kCoefficientsName), kBuiltInCoefficientCount, false, true);
  auto* resid = series::constructNamed(vstring(kResidualsName), false, true, serieskind::kNumeric);
  page.setBuiltInObjects(c, resid, page.content_.constant);
}

void workfile::ensureConstantSeries() {
  workfile& page = storagePage();
  if (page.content_.constant != nullptr) return;
  ActivePageScope scope(&page);
  page.content_.constant = series::constructNamed(vstring(kConstantSeriesName), false, false, serieskind::kNumeric);
  page.content_.protectedObject = page.content_.constant;
  page.contentChanged();
}

nobject* workfile::constantSeries() const {
  workfile& page = const_cast<workfile*>(this)->storagePage();
  // Made on the thread that runs commands, never by the pool's workers.
  if (page.content_.constant == nullptr && !page.closing_ && !page.beingRead_ && !threadErrorPending() &&
      currentWorkerNumber() < 0)
    page.ensureConstantSeries();
  return page.content_.constant;
}

bool workfile::isConstantSeries(const object* o) const {
  const object* constant = const_cast<workfile*>(this)->storagePage().content_.constant;
  return o != nullptr && o == constant;
}

void workfile::setOverrideList(objectList* list) {
  content_.overrideList = list;
  contentChanged();
}

void workfile::setFrontList(objectList* list) {
  content_.frontList = list;
  contentChanged();
}

void workfile::setPlaceholderList(objectList* list) {
  if (list != ownPlaceholders_.get()) ownPlaceholders_.reset(list);
  content_.placeholders = list;
  contentChanged();
}

objectList* workfile::placeholders(bool create) {
  workfile& page = storagePage();
  if (page.content_.placeholders == nullptr && create) page.setPlaceholderList(new objectList(0, true));
  if (&page != this) mirror(&page);
  return content_.placeholders;
}

phantomDep* workfile::findPlaceholder(const char* name) const {
  const objectList* list = content_.placeholders;
  if (list == nullptr || name == nullptr || *name == 0) return nullptr;
  // A search without findByName's check of the thread's error: it also
  // serves while an error is pending. The page keeps the list in name order.
  const int32_t at = list->indexOfName(name);
  return at >= 0 ? static_cast<phantomDep*>(list->at(at)) : nullptr;
}

namespace {

// Inserts a new placeholder into the sorted list; null when it cannot be.
phantomDep* makePlaceholder(objectList& list, const vstring& name, int32_t wantedType) {
  auto* placeholder = new phantomDep(name, wantedType);
  // A new object, in no list yet: a search of the list for it would pass
  // over every placeholder of the page.
  if (list.insert(placeholder, true)) return placeholder;
  delete placeholder;
  return nullptr;
}

int32_t kindOrType(const nobject& object) {
  return object.isSeriesLike() ? object.valueKind() : object.typeCode();
}

bool placeholderAccepts(const phantomDep& placeholder, const nobject& object) {
  const int32_t wanted = placeholder.wantedType();
  if (wanted == kWantedGroupMember) return object.isSeriesLike();
  return wanted == kindOrType(object) || typecode::typeCodeMatches(wanted, object.typeCode());
}

}  // namespace

phantomDep* workfile::placeholderFor(const nobject& object, nobject* dependant) {
  const vstring name(object.name());
  const bool forGroup = dependant != nullptr && dependant->typeCode() == typecode::kGroup;
  const int32_t wanted = forGroup ? kWantedGroupMember : typecode::kNoType;
  phantomDep* placeholder = findPlaceholder(name.text());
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

phantomDep* workfile::placeholderForName(const vstring& name, nobject* dependant, int32_t wantedType) {
  phantomDep* placeholder = findPlaceholder(name.text());
  if (placeholder == nullptr) {
    placeholder = makePlaceholder(*placeholders(true), name,
                                  wantedType == typecode::kNoType ? typecode::kSeries : wantedType);
  }
  if (placeholder != nullptr && dependant != nullptr) placeholder->dependants().insert(dependant);
  return placeholder;
}

void workfile::deletePlaceholder(phantomDep* placeholder) {
  if (placeholder == nullptr) return;
  if (content_.placeholders != nullptr) content_.placeholders->remove(placeholder, false);
  delete placeholder;
}

void workfile::deletePlaceholders(std::span<phantomDep* const> placeholders) {
  if (placeholders.size() == 1) {
    deletePlaceholder(placeholders.front());
    return;
  }
  // A removal from the sorted list shifts every placeholder after it: one
  // at a time, many take time of the list's length for each.
  const AddressPlaces going(placeholders);
  if (content_.placeholders != nullptr) (void)content_.placeholders->removeAll(going);
  for (size_t i = 0; i < placeholders.size(); ++i)
    if (placeholders[i] != nullptr && going.placeOf(placeholders[i]) == i) delete placeholders[i];
}

void workfile::resolvePlaceholders() {
  objectList* list = content_.placeholders;
  if (list == nullptr) return;
  for (int32_t i = list->count() - 1; i >= 0; --i) {
    if (i >= list->count()) continue;
    auto* placeholder = static_cast<phantomDep*>(list->at(i));
    if (placeholder == nullptr) continue;
    nobject* target = findObject(vstring(placeholder->name()), 0, false);
    if (target == nullptr || !placeholderAccepts(*placeholder, *target)) continue;
    // Held while its dependants leave it, so that it is not deleted under us.
    target->addHolder();
    placeholder->addHolder();
    std::vector<object*> waiting;
    for (int32_t d = 0; d < placeholder->dependants().count(); ++d)
      waiting.push_back(placeholder->dependants().at(d));
    for (object* d : waiting) {
      if (d == nullptr || !d->isNamedObject()) continue;
      if (dependencySpec* spec = static_cast<nobject*>(d)->dependencySpecification())
        (void)spec->resolvePlaceholder(placeholder, target);
    }
    (void)placeholder->dropHolder();
    (void)target->dropHolder();
    deletePlaceholder(placeholder);
  }
}

nobject* workfile::zeroSeries(bool create) {
  workfile& page = storagePage();
  if (page.content_.zeroSeries == nullptr && create && !threadErrorPending()) {
    ActivePageScope scope(&page);
    auto* zero = new series(serieskind::kNumeric);
    std::span<double> values = zero->elementSpan();
    std::fill(values.begin(), values.end(), 0.0);
    page.content_.zeroSeries = zero;
    page.contentChanged();
  }
  return page.content_.zeroSeries;
}

void workfile::dropZeroSeries() {
  workfile& page = storagePage();
  delete std::exchange(page.content_.zeroSeries, nullptr);
  page.contentChanged();
  content_.zeroSeries = nullptr;
}

nobject* workfile::scratchSeries(bool create) {
  workfile& page = storagePage();
  if (page.content_.scratchSeries == nullptr && create) {
    ActivePageScope scope(&page);
    auto* scratch = new series(serieskind::kNumeric);
    scratch->setStateByte(kScratchStateByte);
    page.setScratchObjects(scratch, page.content_.scratchGroup);
  }
  return page.content_.scratchSeries;
}

void workfile::setScratchObjects(nobject* series, nobject* group) {
  workfile& page = storagePage();
  if (page.content_.scratchSeries != series) delete page.content_.scratchSeries;
  if (page.content_.scratchGroup != group) delete page.content_.scratchGroup;
  page.content_.scratchSeries = series;
  page.content_.scratchGroup = group;
  page.contentChanged();
}

objectList* workfile::selectionList(bool prune) {
  workfile& page = storagePage();
  if (page.ownSelection_ == nullptr && page.hasName()) {
    page.ownSelection_ = std::make_unique<objectList>(20, false);
    page.content_.selection = page.ownSelection_.get();
    page.contentChanged();
  }
  objectList* list = page.content_.selection;
  if (list != nullptr && prune) {
    ui::pushBusyCursor();
    for (int32_t i = list->count() - 1; i >= 0; --i) {
      object* o = list->at(i);
      if (o == nullptr || !page.objects().contains(o)) list->remove(o, false);
    }
    list->compact();
    ui::popBusyCursor();
  }
  return list;
}

void workfile::setBuiltInObjects(nobject* coefficients, nobject* residuals, nobject* protectedObject) {
  workfile& page = storagePage();
  page.content_.coefficients = coefficients;
  page.content_.residuals = residuals;
  page.content_.protectedObject = protectedObject;
  page.contentChanged();
}

bool workfile::isFixedBuiltIn(const object* o) const {
  return o != nullptr && (o == static_cast<const object*>(content_.coefficients) ||
                          o == static_cast<const object*>(content_.residuals));
}

bool workfile::isProtectedBuiltIn(const object* o) const {
  return o != nullptr && o == static_cast<const object*>(content_.protectedObject);
}

void workfile::setRange(const vsample& range) {
  workfile& page = storagePage();
  *page.content_.range = range;
  if (page.content_.structure != nullptr) page.content_.structure->refreshFromPage();
}

void workfile::setStructure(std::unique_ptr<WFStructure> structure) {
  if (structure == nullptr) return;
  workfile& page = storagePage();
  page.ownStructure_ = std::move(structure);
  page.content_.structure = page.ownStructure_.get();
  page.contentChanged();
}

int32_t workfile::crossSectionCount() const {
  const WFStructure* s = content_.structure;
  return s != nullptr && isPanel() ? s->crossSectionCount() : 1;
}

bool workfile::isPanel() const {
  const WFStructure* s = content_.structure;
  return s != nullptr && s->isIndexed() && s->irregular() != nullptr && s->crossSectionCount() > 1;
}

bool workfile::isRegularFrequency() const {
  int32_t units = 1;
  const int32_t frequency = range().frequency();
  return frequency != kNoFrequency && splitFrequencyCode(frequency, units) != 0;
}

bool workfile::hasDatedStructure() const {
  const WFStructure* s = content_.structure;
  if (s != nullptr && s->isIndexed()) return s->isDatedById();
  return range().frequency() != kNoFrequency && range().frequency() != kUndatedCode;
}

const vstring& workfile::currentSampleText() const {
  if (const auto* own = dynamic_cast<const sample*>(content_.currentSample)) return own->text(false);
  return content_.currentSampleText;
}

void workfile::setCurrentSample(nobject* sample, const vstring& text) {
  workfile& page = storagePage();
  page.content_.currentSample = sample;
  page.content_.currentSampleText = text;
  page.contentChanged();
  content_.currentSample = sample;
  content_.currentSampleText = text;
}

void workfile::setDefaultEquation(nobject* equation) {
  nobject* chosen = content_.defaultEquation;
  if (equation == nullptr) {
    chosen = nullptr;
    for (int32_t i = 0; i < objects().count() && chosen == nullptr; ++i) {
      object* o = objects().at(i);
      if (o != nullptr && o->typeCode() == typecode::kEquation) chosen = static_cast<nobject*>(o);
    }
  } else if (equation->typeCode() == typecode::kEquation) {
    chosen = equation;
  }
  if (chosen == content_.defaultEquation) return;
  content_.defaultEquation = chosen;
  touch();
  contentChanged();
}

void workfile::setThisObject(nobject* object) {
  thisObjectPage = object != nullptr ? this : nullptr;
  thisObjectHeld = object;
}

nobject* workfile::thisObject() const { return thisObjectPage == this ? thisObjectHeld : nullptr; }

void workfile::activatePage(workfile* page) {
  if (owner_ != nullptr && owner_ != this) owner_->activatePage(page);
}

void workfile::switchToPage(workfile* page) {
  if (owner_ != nullptr && owner_ != this) owner_->switchToPage(page);
}

void workfile::forgetObject(const object* gone) {
  // A workbook's match index cache drops the orders keyed by a series that goes.
  // Every object that goes passes here: a plain page, and an object in its
  // own destructor, are told by their exact type without a cast; a page of
  // another class (a holder page) is a workbook only when it is its own
  // workbook, as every workbook is.
  const std::type_info& pageType = typeid(*this);
  workbook* book = &pageType == &typeid(workfile)   ? nullptr
                   : &pageType == &typeid(workbook) ? static_cast<workbook*>(this)
                   : owner_ == this                 ? dynamic_cast<workbook*>(this)
                                                    : nullptr;
  // Only named objects (nobject and what derives from it) say they are.
  if (book != nullptr && gone != nullptr && gone->isNamedObject()) {
    book->linkIndexes().forgetGoingSeries(static_cast<const nobject*>(gone));
  }
  workfile& page = storagePage();
  // A page that stores its own content is one holder, looked at once.
  for (workfile* holder : {&page, &page == this ? nullptr : this}) {
    if (holder == nullptr) continue;
    PageContent& c = holder->content_;
    if (gone == static_cast<const object*>(c.coefficients)) c.coefficients = nullptr;
    if (gone == static_cast<const object*>(c.residuals)) c.residuals = nullptr;
    if (gone == static_cast<const object*>(c.protectedObject)) c.protectedObject = nullptr;
    if (gone == static_cast<const object*>(c.constant)) c.constant = nullptr;
    if (gone == static_cast<const object*>(c.defaultEquation)) c.defaultEquation = nullptr;
    if (gone == static_cast<const object*>(c.currentSample)) {
      c.currentSample = nullptr;
      c.currentSampleText.clear();
    }
    if (c.selection != nullptr && c.selection->count() > 0 && c.selection->contains(gone))
      c.selection->remove(gone, false);
  }
  if (thisObjectHeld != nullptr && gone == static_cast<const object*>(thisObjectHeld)) {
    thisObjectHeld = nullptr;
    thisObjectPage = nullptr;
  }
}

PageListListener installPageListListener(PageListListener listener) {
  const PageListListener previous = pageListListener;
  pageListListener = listener;
  return previous;
}

void workfile::setListWindowRefresh(bool refresh) {
  listWindowRefresh_ = refresh;
  if (refresh && pageListListener != nullptr) pageListListener(*this);
}

void workfile::touch() {
  const bool ownerModified = owner_ == nullptr || owner_ == this || owner_->isModified();
  if (touchesHeld_ > 0) {
    // The hold's first touch did the rest, unless something cleared it since.
    if (stampOwed_ && listWindowRefresh_ && modified_ && ownerModified) return;
    stampOwed_ = true;
  } else {
    stamp_.stampNow();
  }
  setListWindowRefresh(true);
  modified_ = true;
  if (!ownerModified) owner_->setModified(true);
}

void workfile::takeOwedStamp() const {
  stamp_.stampNow();
  stampOwed_ = false;
}

void workfile::setChangeTime(int64_t seconds) {
  if (seconds == 0 || seconds > currentUnixSeconds()) {
    touch();
    return;
  }
  stampOwed_ = false;
  stamp_ = ChangeStamp{static_cast<int32_t>(seconds), 0};
  setListWindowRefresh(true);
  modified_ = true;
  if (owner_ != nullptr && owner_ != this) owner_->setModified(true);
}

void workfile::takeStamp(const ChangeStamp& stamp) {
  if (touchesHeld_ > 0) {
    // The stamp taken when the hold ends is later than this one.
    stampOwed_ = true;
    if (!listWindowRefresh_) setListWindowRefresh(true);
    return;
  }
  stamp_ = stamp;
  setListWindowRefresh(true);
}

PageTouchesHeld::PageTouchesHeld(workfile& page) : page_(page) { ++page_.touchesHeld_; }

PageTouchesHeld::~PageTouchesHeld() {
  if (--page_.touchesHeld_ == 0 && page_.stampOwed_) page_.takeOwedStamp();
}

objectList& workfile::namingList() const {
  if (content_.overrideList != nullptr && !globalScope) return *content_.overrideList;
  return *content_.objects;
}

object* workfile::findAnyObject(const vstring& name, int32_t wantedType, bool report) const {
  if (threadErrorPending()) return nullptr;
  object* found = nullptr;
  if (!name.isEmpty()) {
    const char* text = name.text();
    found = findInList(content_.frontList, text, wantedType);
    if (found == nullptr) found = findInList(callParameterList(), text, wantedType);
    if (found == nullptr && content_.overrideList != nullptr && !globalScope) {
      found = findInList(content_.overrideList, text, wantedType);
      if (found == nullptr && report) threadErrorSetWithTexts(errorcode::kNotDefined, name, vstring());
      return found;
    }
    // A subroutine's parameters hide the page's objects of their names.
    if (found == nullptr) found = findInList(content_.aliases, text, wantedType);
    if (found == nullptr) found = findInList(content_.objects, text, wantedType);
    if (found == nullptr && name.view() == kThisObjectName) {
      nobject* held = thisObject();
      if (held != nullptr && acceptsThisObject(wantedType, held->typeCode())) found = held;
    }
  }
  if (found == nullptr && report) threadErrorSetWithTexts(errorcode::kNotDefined, name, vstring());
  return found;
}

nobject* workfile::findObject(const vstring& name, int32_t wantedType, bool report) const {
  return resolveAlias(findAnyObject(name, wantedType, report), wantedType, true);
}

nobject* workfile::findObjectOfType(const vstring& name, int32_t wantedType, bool report) const {
  return resolveAlias(findAnyObject(name, wantedType, report), wantedType, false);
}

bool workfile::findRemembered(const char* name, ObjectLookupMemo& memo, nobject*& found) const {
  const auto empty = [](const objectList* list) { return list == nullptr || list->count() == 0; };
  const objectList* list = content_.objects;
  if (list == nullptr || name == nullptr || *name == '\0' || threadErrorPending() || !empty(content_.frontList) ||
      !empty(callParameterList()) || (content_.overrideList != nullptr && !globalScope) ||
      !empty(content_.aliases)) {
    return false;
  }
  const int32_t kept = memo.list == list ? memo.index : -1;
  object* o = kept >= 0 && kept < list->count() ? list->at(kept) : nullptr;
  if (o == nullptr || o != memo.found || compareNamesForSort(o->name(), name) != 0) {
    // Not found is for the whole lookup to say ("_THIS" is found after
    // the list).
    const int32_t at = list->indexOfName(name);
    if (at < 0) return false;
    o = list->at(at);
    memo = {list, o, at};
  }
  found = resolveAlias(o, 0, false);
  return true;
}

objectList* workfile::listHolding(const object* o) {
  for (objectList* list : {content_.frontList, content_.overrideList, content_.objects, content_.secondary}) {
    if (list != nullptr && list->contains(o)) return list;
  }
  return nullptr;
}

bool workfile::addObject(nobject* object) { return object != nullptr && namingList().insert(object); }

bool workfile::deleteObjectByName(const vstring& name, int32_t wantedType, bool report) {
  const vstring upper = upperCased(name);
  objectList* lists[] = {content_.frontList, globalScope ? nullptr : content_.overrideList, content_.objects};
  for (objectList* list : lists) {
    if (list != nullptr && list->findByName(upper.text(), wantedType, false) != nullptr)
      return list->deleteByName(upper.text(), wantedType, report);
  }
  if (report && !threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, name, vstring());
  return false;
}

vstring& workfile::uniqueObjectName(const vstring& base, int32_t* counter) const {
  return namingList().nextFreeName(base, counter);
}

vstring& workfile::uniqueNameFor(const vstring& proposal, bool keep) const {
  const vstring upper = upperCased(proposal);
  if (keep && !upper.isEmpty() && !isNameTaken(upper)) return nextTempString().assign(upper);
  return uniqueObjectName(upper, nullptr);
}

vstring& workfile::defaultObjectName(const nobject& object) const {
  const int32_t type = object.typeCode();
  vstring base;
  if (type == typecode::kEquation)
    base.assignView("EQ");
  else if (type == typecode::kSeries)
    base.assignView("SER");
  else
    base = objectTypeName(type, false);
  base.upperCaseAll();
  return uniqueObjectName(base, nullptr);
}

bool workfile::renameObject(const vstring& oldName, const vstring& newName, bool anyObject) {
  if (oldName.view() == newName.view()) return true;
  nobject* o = findObject(upperCased(oldName), 0, true);
  return o != nullptr && renameObject(*o, newName, anyObject);
}

bool workfile::renameObject(nobject& o, const vstring& newName, bool anyObject) {
  if (!commandProcessorState().programRunning) {
    const int32_t allowed = o.window() != nullptr ? 1 : 0;
    if (o.holdCount() > allowed) {
      vstring question(o.name());
      question.appendChars(" is in use by one or more objects.\r\n\r\nAre you sure you wish to rename it?");
      if (!ui::askYesNo(question.view())) return false;
    }
  }
  if (!o.isListed() && anyObject) return false;
  // An object renames itself in the current page: on a page that is not
  // current it would be listed in the current one and freed twice.
  ActivePageScope scope(this);
  return o.rename(upperCased(newName), true, true);
}

nobject* workfile::findOrCreateSeries(const vstring& name, bool create, bool report) {
  vstring text(name);
  text.findTrailingGroup();
  text.upperCaseAll();
  if (!text.isEmpty()) {
    if (object* o = objects().findByName(text.text(), 0, false)) {
      if (o->isSeriesLike()) return static_cast<nobject*>(o);
      threadErrorSetWithTexts(errorcode::kNotASeries, text, vstring());
      return nullptr;
    }
  }
  if (create && !text.isEmpty() && isValidObjectName(text, false) == 0) {
    if (currentThreadErrorCode() == errorcode::kNotDefined) threadErrorClear();
    return findInSearchDatabases(text, report, false, false);
  }
  if (report) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, text, vstring());
  } else {
    threadErrorClear();
  }
  return nullptr;
}

nobject* workfile::findInSearchDatabases(const vstring& name, bool report, bool fetchMode, bool linkMode) {
  vstring text(name);
  text.removeBlanks();
  text.upperCaseAll();
  const bool plainName = !text.isEmpty() && isValidObjectName(text, false) == 0;
  auto fail = [&]() -> nobject* {
    if (!report) {
      if (currentThreadErrorCode() != 4) threadErrorClear();
    } else if (!threadErrorPending()) {
      threadErrorSetWithTexts(errorcode::kNotDefined, text, vstring());
    }
    return nullptr;
  };
  if (!plainName) return fail();
  // A series fetched before is used again.
  for (int32_t i = 0; i < secondaryList().count(); ++i) {
    object* o = secondaryList().at(i);
    if (o != nullptr && text.equalsIgnoreCase(o->name())) return static_cast<nobject*>(o);
  }
  const int32_t mode = fetchMode ? 1 : (linkMode ? 4 : 3);
  workfile& page = storagePage();
  nobject* fetched = nullptr;
  {
    ActivePageScope scope(&page);
    fetched = searchDatabases().fetchSeries(text, mode);
  }
  if (fetched == nullptr) {
    if (commandProcessorState().programRunning && threadErrorPending()) appendThreadErrorDetail(text);
    return fail();
  }
  // Kept under its name, so that the next use finds it here.
  if (!fetched->hasName()) (void)fetched->setName(text, false);
  if (!secondaryList().insert(fetched)) {
    delete fetched;
    return fail();
  }
  return fetched;
}

void workfile::objectsMatching(objectList& target, const vstring& pattern, bool seriesOnly,
                               bool includeBuiltIns) const {
  target.truncate(0);
  if (pattern.view() == kThisObjectName) {
    if (nobject* held = thisObject()) {
      target.insert(held);
      return;
    }
  }
  if (!pattern.hasWildcards()) {
    if (nobject* o = findObject(upperCased(pattern), 0, true)) target.insert(o);
    return;
  }
  const objectList* front = content_.frontList;
  auto matches = [&](const object& o) {
    return o.isListed() && compareFirstWords(o.name(), pattern.view(), true) &&
           (!seriesOnly || isSeriesForMatching(o));
  };
  const objectList& list = namingList();
  for (int32_t i = 0; i < list.count(); ++i) {
    object* o = list.at(i);
    if (o == nullptr || !matches(*o)) continue;
    if (!includeBuiltIns && isFixedBuiltIn(o)) continue;
    if (front != nullptr && front->findByName(o->name(), 0, false) != nullptr) continue;
    // The naming list holds each object once, and the target was emptied.
    target.insert(o, true);
  }
  if (front == nullptr) return;
  for (int32_t i = 0; i < front->count(); ++i) {
    object* o = front->at(i);
    if (o != nullptr && o->typeCode() == typecode::kAlias) o = static_cast<objectAlias*>(o)->target();
    if (o == nullptr || !o->isNamedObject() || !matches(*o)) continue;
    target.insert(o);
  }
}

vstring& workfile::objectNamesText(const vstring& pattern, std::span<const vstring> typeWords) const {
  vstring& result = nextTempString().clear();
  std::vector<int32_t> wanted;
  for (const vstring& word : typeWords.first(std::min<size_t>(typeWords.size(), kMaxTypeWords))) {
    const int32_t code = typeCodeOfWord(word);
    if (code == 0) {
      threadErrorSetWithTexts(errorcode::kInvalidObjectTypeSpecified, word, vstring());
      return result;
    }
    wanted.push_back(code);
  }
  const vstring upper = upperCased(pattern);
  const bool builtIns = upper.view() == kCoefficientsName || upper.view() == kResidualsName;
  objectList matched(0, false);
  if (upper.hasWildcards() || upper.view() == kThisObjectName) {
    objectsMatching(matched, upper, false, builtIns);
  } else if (nobject* o = findObject(upper, 0, false)) {
    matched.insert(o);
  }
  for (int32_t i = 0; i < matched.count(); ++i) {
    const object* o = matched.at(i);
    if (o == nullptr || !o->isListed()) continue;
    const bool admitted = wanted.empty() || std::any_of(wanted.begin(), wanted.end(), [&](int32_t w) {
                            return typecode::typeCodeMatches(w, o->typeCode());
                          });
    if (!admitted) continue;
    vstring lower(o->name());
    lower.lowerCaseAll();
    result.append(lower);
    result.appendChar(' ');
  }
  return result;
}

bool workfile::updateSamples() {
  for (int32_t i = 0; i < objects().count(); ++i) {
    object* o = objects().at(i);
    if (o == nullptr || o->typeCode() != typecode::kSample) continue;
    static_cast<nobject*>(o)->refresh(true);
    if (threadErrorPending()) return false;
  }
  // The current sample is no object of the page's list, but its dates are
  // the page's too: a page given a calendar reads "smpl 1990q1 1999q4"
  // over the new one.
  if (nobject* current = currentSample(); current != nullptr && !objects().contains(current)) {
    current->refresh(true);
    if (threadErrorPending()) return false;
  }
  return true;
}

void workfile::updateAllObjects(int32_t /*mode*/) {
  ++updateDepth;
  auto refreshAll = [](std::vector<object*> list) {
    for (object* o : list) {
      if (o == nullptr || !o->isNamedObject()) continue;
      auto* named = static_cast<nobject*>(o);
      if (!named->hasSources()) continue;
      if (pumpMessagesAndCheckBreak() != 0) return false;
      (void)named->refreshFromDependency();
      const int32_t code = currentThreadErrorCode();
      if (code != 0 && code != 1) threadErrorClear();
    }
    return true;
  };
  auto copyOf = [](const objectList& list) {
    std::vector<object*> copy;
    for (int32_t i = 0; i < list.count(); ++i) copy.push_back(list.at(i));
    return copy;
  };
  // Unnamed formula and linked series that no list of the page holds.
  std::vector<object*> unnamed;
  for (series* s : unnamedDerivedSeries(this)) {
    if (!s->hasName() && !secondaryList().contains(s)) unnamed.push_back(s);
  }
  if (refreshAll(copyOf(objects())) && refreshAll(copyOf(secondaryList())) && refreshAll(unnamed) &&
      currentSample() != nullptr) {
    currentSample()->refresh(true);
  }
  --updateDepth;
}

bool workfile::mayChangeName(const nobject& object, const vstring& name) {
  if (object.hasName() && isFixedBuiltIn(&object)) {
    threadErrorSetWithTexts(errorcode::kCannotRenameOrDelete, object.nameTempString(), vstring());
    return false;
  }
  return dependencyHooks().mayTakeName(object, name);
}

bool workfile::changeObjectName(nobject& object, const vstring* name, bool listed, nobject* replaced) {
  if (threadErrorPending()) return false;
  if (name == nullptr) return removeAndDelete(object);
  if (!mayChangeName(object, *name)) return false;
  if (replaced != nullptr && replaced != &object) {
    if (replaced->isRunningReceiver()) {
      threadErrorSetWithTexts(errorcode::kAlreadyExists, replaced->nameTempString(), vstring());
      return false;
    }
    if (replaced->isWorkfileOwnObject()) {
      threadErrorSetWithTexts(errorcode::kCannotRenameOrDelete, replaced->nameTempString(), vstring());
      return false;
    }
    replaced->closeWindow();
    dependencyHooks().dropDependents(*replaced);
    if (keepReplacedAside(*this, *replaced)) {
      // Out of the page's lists while the command runs; it comes back when
      // the command fails, and goes when it succeeds.
      interpreterHooks().forgetObject(*replaced);
      if (objectList* from = listHolding(replaced)) from->remove(replaced, false);
      forgetObject(replaced);
    } else {
      delete replaced;  // leaves the page through its destructor
    }
  }
  return placeUnderName(object, *name, listed);
}

namespace {
const NamedTogether* namingTogether = nullptr;

// An unsorted list (a LOCAL subroutine's objects) takes any element it is
// given: an object named into it is refused a name another element has, with
// error 8, as a sorted list refuses it. A COPY onto that name then finds the
// object to write over.
bool isFreeInUnsortedList(const objectList& list, const nobject& named, const vstring& name) {
  if (list.isSorted()) return true;
  const object* other = list.findByName(name.text(), 0, false);
  if (other == nullptr || other == &named) return true;
  threadErrorSetWithTexts(errorcode::kAlreadyExists, name, vstring());
  return false;
}
}  // namespace

NamedTogether::NamedTogether(objectList& list, std::span<nobject* const> objects)
    : list_(list), objects_(objects.begin(), objects.end()), atStart_(objects) {
  assert(namingTogether == nullptr);
  (void)list_.removeAll(atStart_);
  namingTogether = this;
}

NamedTogether::~NamedTogether() {
  namingTogether = nullptr;
  if (list_.mergeNamed(objects_)) return;
  // No room for the merge: one at a time, as a rename puts them back.
  ThreadErrorScope keepError;
  for (object* o : objects_) (void)list_.insert(o, true);
}

void NamedTogether::take(nobject& made) {
  if (!atStart_.contains(&made) && waiting_.insert(&made).second) objects_.push_back(&made);
}

void NamedTogether::forget(const nobject* gone) {
  if (waiting_.erase(gone) == 0) return;
  objects_.erase(std::find(objects_.begin(), objects_.end(), gone));
}

bool NamedTogether::holds(const nobject& object) {
  return namingTogether != nullptr &&
         (namingTogether->atStart_.contains(&object) || namingTogether->waiting_.contains(&object));
}

bool workfile::placeUnderName(nobject& object, const vstring& name, bool listed) {
  ObjectHeader* h = object.header();
  if (h == nullptr) {
    threadErrorSet(errorcode::kOutOfMemory);
    return false;
  }
  h->listed = listed ? 1 : 0;
  if (object.hasName() || (namingTogether != nullptr && NamedTogether::holds(object)))
    return renameUnderName(object, name);
  // A new object takes its name into the list the page names objects in.
  objectList& to = namingList();
  if (!isFreeInUnsortedList(to, object, name)) return false;
  (void)object.setName(name, false);
  if (!to.insert(&object, true)) {
    object.clearName();
    return false;
  }
  noteObjectMade(*this, object);
  dependencyHooks().nameTaken(object);
  return true;
}

[[gnu::noinline]] bool workfile::renameUnderName(nobject& object, const vstring& name) {
  if (NamedTogether::holds(object)) {
    // Out of the list until the whole command ends; nothing follows its old
    // name any more.
    const bool made = !object.hasName();
    (void)object.setName(name, false);
    if (made) noteObjectMade(*this, object);
    dependencyHooks().nameTaken(object);
    return true;
  }
  objectList* from = object.hasName() ? listHolding(&object) : nullptr;
  if (!isFreeInUnsortedList(from != nullptr ? *from : namingList(), object, name)) return false;
  vstring oldName;
  if (from != nullptr && from->isSorted() && object.dependantCount() == 0) {
    // Nothing refers to the old name: the object moves within its list to
    // where its new name sorts, rather than leaving the list and coming
    // back, each a shift of every object behind it.
    const int32_t at = from->indexOf(&object, false);
    if (at >= 0) {
      oldName = object.nameTempString();
      (void)object.setName(name, false);
      if (!threadErrorPending() && from->moveToItsName(at)) {
        dependencyHooks().nameTaken(object);
        return true;
      }
      if (!threadErrorPending())
        threadErrorSetWithTexts(errorcode::kAlreadyExists, vstring(object.name()), vstring());
      // Back under the old name, in its place still; the first error stays.
      ThreadErrorScope keepError;
      (void)object.setName(oldName, false);
      return false;
    }
  }
  if (object.hasName()) {
    oldName = object.nameTempString();
    // The object stays what it was under its new name: what a program
    // holds of it (a parameter standing for it) still holds it.
    if (from != nullptr) from->remove(&object, false);
    dependencyHooks().dropDependents(object);
  }
  objectList& to = from != nullptr ? *from : namingList();
  const bool made = !object.hasName();
  (void)object.setName(name, false);
  // In none of the page's lists now: taken out of the one that held it, or
  // in none before (listHolding looks in each).
  if (to.insert(&object, true)) {
    if (made) noteObjectMade(*this, object);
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

bool workfile::removeAndDelete(nobject& object) {
  if (object.isWorkfileOwnObject()) {
    threadErrorSetWithTexts(errorcode::kCannotRenameOrDelete, object.nameTempString(), vstring());
    return false;
  }
  dependencyHooks().dropDependents(object);
  objectList* from = listHolding(&object);
  if (from == nullptr) {
    interpreterHooks().deleteProgramObject(&object);
    return true;
  }
  // Out of the one list of the page that held it: its destructor need not
  // look for it again, a pass over the whole list when it is not found.
  from->remove(&object, false);
  nobject::deleteUnlisted(&object, [](nobject* o) { interpreterHooks().deleteProgramObject(o); });
  return true;
}

int32_t workfile::objectTypeCode(const vstring& name) const {
  const nobject* o = findObject(name, 0, false);
  return o == nullptr ? 0 : o->typeCode();
}

bool workfile::isNameTakenInScope(const vstring& name) const {
  if (&namingList() == content_.objects) return isNameTaken(name);
  return findAnyObject(name, 0, false) != nullptr;
}

bool workfile::isNameTaken(const vstring& name) const {
  const char* text = name.text();
  for (const objectList* list :
       {content_.frontList, callParameterList(), content_.overrideList, content_.objects, content_.aliases}) {
    if (list != nullptr && list->findByName(text, 0, false) != nullptr) return true;
  }
  return false;
}

const FrequencyCalendar* workfile::pageCalendar() const {
  return content_.range != nullptr ? &content_.range->calendar() : nullptr;
}

SampleObservations* workfile::currentSampleObservations() const {
  return dynamic_cast<SampleObservations*>(content_.currentSample);
}

int32_t workfile::isValidLag(int32_t obs, int32_t offset) const {
  return content_.structure != nullptr ? content_.structure->isValidLag(obs, offset) : 0;
}

namespace {

// The values of a found object; a missing one has its error 6 pending already.
PageValueObject* valuesOf(nobject* o) {
  if (o == nullptr) return nullptr;
  auto* values = dynamic_cast<PageValueObject*>(o);
  if (values == nullptr) threadErrorSet(errorcode::kTypeMismatch);
  return values;
}

}  // namespace

double workfile::scalarValue(const vstring& name) const {
  const PageValueObject* values = valuesOf(findObject(name, 0, true));
  return values == nullptr ? NA : values->scalarValue();
}

void workfile::copyMatrixToDoubles(const vstring& name, std::span<double> target, bool allRequired) const {
  if (const PageValueObject* values = valuesOf(findObject(name, 0, true)))
    values->copyToDoubles(target, allRequired);
}

int32_t workfile::vectorLength(const vstring& name) const {
  const PageValueObject* values = valuesOf(findObject(name, 0, true));
  return values == nullptr ? 0 : values->elementCount();
}

void workfile::setVectorElement(const vstring& name, int32_t index, double value) {
  if (PageValueObject* values = valuesOf(findObject(name, 0, true))) values->setElement(index, value);
}

vstring& workfile::groupMemberText(const vstring& name) const {
  const PageValueObject* values = valuesOf(findObject(name, 0, true));
  return values == nullptr ? nextTempString().clear() : values->memberText();
}

namespace {
objectList* installedCallParameters = nullptr;
}  // namespace

objectList* callParameterList() { return installedCallParameters; }
void setCallParameterList(objectList* list) { installedCallParameters = list; }

int32_t requireRegularPage(bool report) {
  const workfile* page = activePage();
  if (page == nullptr) {
    if (report) threadErrorSet(errorcode::kNoWorkfile);
    return 1;
  }
  if (page->currentRange() != nullptr && page->structure().isIndexed()) {
    if (report) threadErrorSet(kIrregularPageError);
    return 1;
  }
  return 0;
}

bool globalScopeSet() { return globalScope; }
void setGlobalScope(bool on) { globalScope = on; }

}  // namespace tamrix
