#include "objects/object_list.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "objects/address_places.h"
#include "objects/dependency_spec.h"
#include "objects/interpreter_hooks.h"
#include "objects/nobject.h"
#include "objects/object_alias.h"
#include "objects/page.h"
#include "platform/text/code_page.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/global_texts.h"
#include "runtime/progress_report.h"
#include "runtime/text/command.h"
#include "runtime/text/number_text.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/ptr_list.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "tabulation/multi_key_sort.h"

namespace tamrix {
namespace {

constexpr int32_t kTextRoom = 128;     // kept free behind each name of a names text
constexpr int32_t kListingRoom = 416;  // kept free behind each line of the listing
constexpr int32_t kTextGrowth = 65536;
constexpr int32_t kDescriptionCapacity = 300;
// Lists of up to this many objects find one by a pass over their slots.
constexpr int32_t kPassedOverAtOnce = 8;

bool isReservedListName(const char* name) {
  return compareNamesForSort(name, "C") == 0 || compareNamesForSort(name, kResidName) == 0;
}

// A text built in the thread's scratch buffer. When the buffer cannot hold
// what comes next the text fails with error 2121, so that a cut list never
// passes as a whole one.
class ScratchText {
 public:
  // Room for `n` characters and `reserve` more behind them.
  bool makeRoom(int32_t n, int32_t reserve) {
    if (failed_) return false;
    if (!ensureThreadTextBuffer(length_ + n + reserve, kTextGrowth)) {
      threadErrorSet(errorcode::kStringTooLarge);
      failed_ = true;
    }
    return !failed_;
  }
  void append(std::string_view text) {
    std::memcpy(threadScratchText() + length_, text.data(), text.size());
    length_ += static_cast<int32_t>(text.size());
  }
  vstring& result() const {
    if (failed_) return nextTempString().clear();
    return nextTempString().assignView(std::string_view(threadScratchText(), static_cast<size_t>(length_)));
  }

 private:
  int32_t length_ = 0;
  bool failed_ = false;
};

const objectAlias* asAlias(const object* o) {
  return o != nullptr && o->typeCode() == typecode::kAlias ? dynamic_cast<const objectAlias*>(o) : nullptr;
}

}  // namespace

int32_t compareNamesForSort(const char* a, const char* b) {
  int32_t i = 0;
  while (a[i] == b[i]) {
    if (a[i] == '\0') return 0;
    ++i;
  }
  const auto x = static_cast<signed char>(a[i]);
  const auto y = static_cast<signed char>(b[i]);
  if (x > 'Z' && x < 'a') return x - static_cast<signed char>(textchars::asciiLower(y));
  if (y > 'Z' && y < 'a') return static_cast<signed char>(textchars::asciiLower(x)) - y;
  return x - y;
}

objectList::objectList(int32_t capacity, bool sortedByName)
    : PtrList<object>(capacity > 0 ? capacity : 0), sorted_(sortedByName ? 1 : 0) {}

void objectList::keepNameIndex() {
  if (isSorted() || nameIndex_ != nullptr) return;
  nameIndex_ = std::make_unique<objectList>(count_, true);
  for (int32_t i = 0; i < count_ && nameIndex_ != nullptr; ++i) indexElement(slots()[i]);
}

void objectList::indexElement(object* o) {
  if (nameIndex_ == nullptr || o == nullptr) return;
  // Of two elements of one name the first is found: the index could hold
  // only one of them and would lose it when that one goes.
  if (nameIndex_->searchSorted(o->name()) >= 0) {
    nameIndex_.reset();
    return;
  }
  ThreadErrorScope aside;
  if (!nameIndex_->insert(o, true)) nameIndex_.reset();
}

inline object* objectList::objectNamed(const char* name) const {
  // A list in name order is its own index.
  const objectList* sorted = nameIndex_ != nullptr ? nameIndex_.get() : isSorted() ? this : nullptr;
  if (sorted != nullptr) {
    const int32_t at = sorted->searchSorted(name);
    return at >= 0 ? sorted->slots()[at] : nullptr;
  }
  const int32_t at = indexOfName(name);
  return at >= 0 ? slots()[at] : nullptr;
}

void objectList::removeAt(int32_t index) {
  if (nameIndex_ != nullptr && index >= 0 && index < count_ && slots()[index] != nullptr)
    (void)nameIndex_->remove(slots()[index], false);
  PtrList<object>::removeAt(index);
}

void objectList::truncate(int32_t n) {
  if (nameIndex_ != nullptr) {
    if (n == 0) {
      nameIndex_->clearSlots();
    } else {
      for (int32_t i = n; i < count_; ++i)
        if (slots()[i] != nullptr) (void)nameIndex_->remove(slots()[i], false);
    }
  }
  PtrList<object>::truncate(n);
}

void objectList::clearSlots() {
  if (nameIndex_ != nullptr) nameIndex_->clearSlots();
  PtrList<object>::clearSlots();
}

int32_t objectList::searchSorted(const char* name) const {
  std::atomic_ref<int32_t> remembered(searchHint_);
  // The place the last search ended at is tried first, between its two
  // neighbours: a lookup that misses and the insertion under that name, or
  // names taken in their order, find it in two comparisons. The comparisons
  // only narrow the range searched, so a place left from another list's
  // state, or a name far from it, costs those two and nothing else.
  const int32_t hint = remembered.load(std::memory_order_relaxed);
  if (hint < 0 || hint > count_) return searchSortedBetween(name, 0, count_ - 1);
  int32_t low = 0;
  int32_t high = count_ - 1;
  if (hint > 0) {
    const int32_t order = compareNamesForSort(slots()[hint - 1]->name(), name);
    if (order == 0) return hint - 1;
    if (order > 0) return searchSortedBetween(name, 0, hint - 2);
    low = hint;
  }
  if (hint < count_) {
    const int32_t order = compareNamesForSort(slots()[hint]->name(), name);
    if (order == 0) return hint;
    if (order < 0)
      low = hint + 1;
    else
      high = hint - 1;
  }
  return low > high ? missedAt(low) : searchSortedBetween(name, low, high);
}

int32_t objectList::missedAt(int32_t position) const {
  std::atomic_ref<int32_t>(searchHint_).store(position, std::memory_order_relaxed);
  return -1 - position;
}

int32_t objectList::searchSortedBetween(const char* name, int32_t low, int32_t high) const {
  std::atomic_ref<int32_t> remembered(searchHint_);
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t order = compareNamesForSort(slots()[middle]->name(), name);
    if (order == 0) {
      remembered.store(middle, std::memory_order_relaxed);
      return middle;
    }
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return missedAt(low);
}

int32_t objectList::indexOf(const object* o, bool report) const {
  // The name index tells at once that an element is not in the list.
  if (nameIndex_ != nullptr && o != nullptr && !nameIndex_->contains(o)) {
    if (report && !threadErrorPending())
      threadErrorSetWithTexts(errorcode::kNotDefined, vstring("Object"), vstring());
    return -1;
  }
  // A list in name order holds an object where its name sorts, unless the
  // name changed while it was listed: then a pass over the list finds it.
  // A list of a few objects is passed over at once, which compares no names.
  if (isSorted() && o != nullptr && count_ > kPassedOverAtOnce) {
    const int32_t at = searchSorted(o->name());
    if (at >= 0 && slots()[at] == o) return at;
  }
  for (int32_t i = 0; i < count_; ++i) {
    if (slots()[i] == o) return i;
  }
  if (report && !threadErrorPending())
    threadErrorSetWithTexts(errorcode::kNotDefined, vstring("Object"), vstring());
  return -1;
}

bool objectList::contains(const object* o) const {
  if (nameIndex_ != nullptr) return o != nullptr && nameIndex_->indexOf(o, false) >= 0;
  return indexOf(o, false) >= 0;
}

int32_t objectList::indexOfName(const char* name) const {
  if (isSorted()) {
    const int32_t at = searchSorted(name);
    return at >= 0 ? at : -1;
  }
  if (nameIndex_ != nullptr) {
    const object* o = objectNamed(name);
    return o != nullptr ? indexOf(o, false) : -1;
  }
  for (int32_t i = 0; i < count_; ++i) {
    const object* o = slots()[i];
    if (o != nullptr && compareNamesForSort(o->name(), name) == 0) return i;
  }
  return -1;
}

object* objectList::findByName(const char* name, int32_t wantedType, bool report) const {
  if (threadErrorPending()) return nullptr;
  object* found = objectNamed(name);
  if (found != nullptr && wantedType != 0) {
    int32_t type = found->typeCode();
    if (const objectAlias* alias = asAlias(found)) {
      const object* target = alias->target();
      type = target != nullptr && target->isNamedObject() ? target->typeCode() : -1;
    }
    if (!typecode::listTypeCodeMatches(wantedType, type)) found = nullptr;
  }
  if (found == nullptr && report) threadErrorSetWithTexts(errorcode::kNotDefined, vstring(name), vstring());
  return found;
}

object* objectList::findResolvingAlias(const char* name, int32_t wantedType, bool report) const {
  object* found = findByName(name, wantedType, report);
  if (threadErrorPending() || found == nullptr) return nullptr;
  if (const objectAlias* alias = asAlias(found)) {
    object* target = alias->target();
    return target != nullptr && target->isNamedObject() ? target : nullptr;
  }
  return found;
}

object* objectList::nthObject(int32_t n, bool listedOnly, bool report) const {
  if (threadErrorPending()) return nullptr;
  int32_t seen = 0;
  for (int32_t i = 0; i < count_ && n >= 0; ++i) {
    object* o = slots()[i];
    if (o == nullptr || (listedOnly && !o->isListed())) continue;
    if (seen++ == n) return o;
  }
  if (report) threadErrorSetWithTexts(errorcode::kNotDefined, vstring("Object"), vstring());
  return nullptr;
}

int32_t objectList::listedIndexOf(const object* o) const {
  int32_t listed = 0;
  for (int32_t i = 0; i < count_; ++i) {
    const object* e = slots()[i];
    if (e == nullptr || !e->isListed()) continue;
    if (e == o) return listed;
    ++listed;
  }
  return -1;
}

int32_t objectList::countOfType(int32_t type, bool listedOnly) const {
  int32_t n = 0;
  for (int32_t i = 0; i < count_; ++i) {
    const object* o = slots()[i];
    if (o == nullptr || (listedOnly && !o->isListed())) continue;
    if (type == 0 || o->typeCode() == type) ++n;
  }
  return n;
}

bool objectList::isActivePageList() const {
  const Page* page = currentPage();
  return page != nullptr && &page->objects() == this;
}

void objectList::touchActivePage() const { currentPage()->touch(); }

bool objectList::insert(object* o, bool skipCheck) {
  if (threadErrorPending() || o == nullptr) return false;
  if (!skipCheck && contains(o)) return true;
  int32_t position = count_;
  if (isSorted()) {
    const int32_t at = searchSorted(o->name());
    if (at >= 0) {
      threadErrorSetWithTexts(errorcode::kAlreadyExists, vstring(o->name()), vstring());
      return false;
    }
    position = -1 - at;
  }
  if (!growByOne()) return false;
  object** s = slots();
  // A name that sorts last, as names taken in order do, moves nothing.
  if (position < count_ - 1)
    std::memmove(s + position + 1, s + position,
                 static_cast<size_t>(count_ - 1 - position) * sizeof(object*));
  s[position] = o;
  // A name taken next in order goes right behind this one.
  if (isSorted()) std::atomic_ref<int32_t>(searchHint_).store(position + 1, std::memory_order_relaxed);
  // A sorted list is its own index: only an unsorted one may keep one.
  if (nameIndex_ != nullptr) indexElement(o);
  if (o->isListed() && isActivePageList()) touchActivePage();
  return true;
}

bool objectList::insertAt(object* o, int32_t position, bool skipCheck) {
  if (threadErrorPending() || o == nullptr) return false;
  if (!skipCheck && contains(o)) return true;
  if (isSorted() || position < -1 || position > count_ + 1) return false;
  if (position == -1 || position >= count_) return insert(o, true);
  if (!growByOne()) return false;
  object** s = slots();
  std::memmove(s + position + 1, s + position, static_cast<size_t>(count_ - 1 - position) * sizeof(object*));
  s[position] = o;
  indexElement(o);
  if (o->isListed() && isActivePageList()) touchActivePage();
  return true;
}

void objectList::insertAll(const objectList& other) {
  for (int32_t i = 0; i < other.count(); ++i) insert(other.at(i));
}

void objectList::addMatchingObjects(const vstring& text, int32_t wantedType, bool skipCheck, bool report) {
  command tokens(text);
  while (!threadErrorPending()) {
    vstring token(tokens.nextToken());
    if (token.isEmpty()) break;
    token.upperCaseAll();
    objectList collected;
    if (const Page* page = currentPage()) page->objectsMatching(collected, token, false, false);
    if (currentThreadErrorCode() == 6 && !report) threadErrorClear();
    int32_t added = 0;
    // The objects already listed, asked after by address rather than by a
    // pass over the list for each: a pattern may match many thousands.
    std::unordered_set<const object*> listed;
    if (!skipCheck) listed.insert(slots(), slots() + count_);
    for (int32_t i = 0; i < collected.count() && !threadErrorPending(); ++i) {
      object* o = collected.at(i);
      if (wantedType != 0 && o->typeCode() != wantedType) continue;
      if (!skipCheck && listed.contains(o)) {
        ++added;
      } else if (insert(o, true)) {
        ++added;
        if (!skipCheck) listed.insert(o);
      }
    }
    if (added == 0 && report && !threadErrorPending())
      threadErrorSetWithTexts(errorcode::kNotDefined, token, vstring());
  }
}

void objectList::addByPattern(const objectList& source, const vstring& pattern) {
  if (!pattern.hasWildcards()) {
    if (object* o = source.findResolvingAlias(pattern.text(), 0, false)) insert(o);
    return;
  }
  for (int32_t i = 0; i < source.count() && !threadErrorPending(); ++i) {
    object* o = source.at(i);
    if (o != nullptr && compareFirstWords(o->name(), pattern.view(), true)) insert(o);
  }
}

bool objectList::remove(const object* o, bool report) {
  // Removal also runs while an error is pending: objects that go away must
  // never stay behind in a list.
  const int32_t at = indexOf(o, report);
  if (at < 0) return false;
  const bool listed = o->isListed();
  removeAt(at);
  if (listed && isActivePageList()) touchActivePage();
  return true;
}

int32_t objectList::removeAll(const AddressPlaces& going) {
  object** s = slots();
  int32_t kept = 0;
  bool listedLeft = false;
  for (int32_t i = 0; i < count_; ++i) {
    object* o = s[i];
    if (o != nullptr && going.contains(o)) {
      listedLeft = listedLeft || o->isListed();
      continue;
    }
    s[kept++] = o;
  }
  const int32_t removed = count_ - kept;
  for (int32_t i = kept; i < count_; ++i) s[i] = nullptr;
  count_ = kept;
  if (nameIndex_ != nullptr && removed > 0) (void)nameIndex_->removeAll(going);
  if (listedLeft && isActivePageList()) touchActivePage();
  return removed;
}

bool objectList::moveToItsName(int32_t at) {
  if (!isSorted() || at < 0 || at >= count_) return false;
  object** s = slots();
  object* o = s[at];
  const char* name = o->name();
  // The list less the element at `at` is in order: the first place whose
  // name sorts at or after the new one, searched in that list.
  int32_t low = 0;
  int32_t high = count_ - 1;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t order = compareNamesForSort(s[middle < at ? middle : middle + 1]->name(), name);
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  // `low` counts the other elements before the new place.
  if (low < count_ - 1 && compareNamesForSort(s[low < at ? low : low + 1]->name(), name) == 0) return false;
  if (low < at)
    std::memmove(s + low + 1, s + low, static_cast<size_t>(at - low) * sizeof(object*));
  else if (low > at)
    std::memmove(s + at, s + at + 1, static_cast<size_t>(low - at) * sizeof(object*));
  s[low] = o;
  if (o->isListed() && isActivePageList()) touchActivePage();
  return true;
}

bool objectList::mergeNamed(std::vector<object*> more) {
  if (more.empty()) return true;
  if (!isSorted()) {
    const int32_t first = count_;
    const int32_t n = count_ + static_cast<int32_t>(more.size());
    truncate(n);
    if (count_ != n) {
      truncate(first);
      return false;
    }
    std::copy(more.begin(), more.end(), slots() + first);
    if (nameIndex_ != nullptr && !nameIndex_->mergeNamed(more)) nameIndex_.reset();
    if (isActivePageList() && std::any_of(more.begin(), more.end(), [](const object* o) { return o->isListed(); }))
      touchActivePage();
    return true;
  }
  const auto before = [](const object* a, const object* b) { return compareNamesForSort(a->name(), b->name()) < 0; };
  // Renamed or copied by a pattern, they mostly come in order already.
  if (!std::is_sorted(more.begin(), more.end(), before)) std::sort(more.begin(), more.end(), before);
  std::vector<object*> merged;
  merged.reserve(static_cast<size_t>(count_) + more.size());
  std::merge(slots(), slots() + count_, more.begin(), more.end(), std::back_inserter(merged), before);
  const int32_t n = static_cast<int32_t>(merged.size());
  truncate(n);
  if (count_ != n) return false;
  std::copy(merged.begin(), merged.end(), slots());
  assert(std::adjacent_find(merged.begin(), merged.end(), [](const object* a, const object* b) {
           return compareNamesForSort(a->name(), b->name()) >= 0;
         }) == merged.end());
  if (isActivePageList() && std::any_of(more.begin(), more.end(), [](const object* o) { return o->isListed(); }))
    touchActivePage();
  return true;
}

bool objectList::removeByName(const char* name, int32_t wantedType, bool report) {
  const object* o = findByName(name, wantedType, report);
  return o != nullptr && remove(o, report);
}

bool objectList::deleteByName(const char* name, int32_t wantedType, bool report) {
  object* o = findByName(name, wantedType, report);
  if (o == nullptr) return false;
  auto* named = o->isNamedObject() ? static_cast<nobject*>(o) : nullptr;
  if (named != nullptr && named->isWorkfileOwnObject()) {
    threadErrorSetWithTexts(errorcode::kCannotRenameOrDelete, vstring(name), vstring());
    return false;
  }
  Page* page = currentPage();
  if (named != nullptr && page != nullptr && page->listHolding(named) == this) {
    return page->changeObjectName(*named, nullptr, true, nullptr);
  }
  const bool listed = o->isListed();
  const int32_t at = indexOf(o, false);
  if (nameIndex_ != nullptr) (void)nameIndex_->remove(o, false);
  List<object*>::removeAt(at);  // taken out without being freed
  slots()[count_] = nullptr;
  if (listed && isActivePageList()) touchActivePage();
  if (named != nullptr)
    interpreterHooks().deleteProgramObject(named);
  else
    delete o;
  return true;
}

void objectList::destroyAllClosingWindows() {
  std::vector<object*> doomed(slots(), slots() + count_);
  clearSlots();
  const AddressPlaces ours{std::span<object* const>(doomed)};
  // A dependant that is none of these objects (a group of the page that took
  // one of them as a member waiting for its name) is told of it as a DELETE
  // tells it, last to first, and waits for the name again: it would else
  // keep the freed object.
  const auto tellOthers = [&ours](nobject& going) {
    const dependencySpec* spec = going.dependencySpecification();
    if (spec == nullptr) return;
    std::vector<nobject*> others;
    for (int32_t i = 0; i < spec->dependants().count(); ++i) {
      object* d = spec->dependants().at(i);
      if (d != nullptr && d->isNamedObject() && !ours.contains(d)) others.push_back(static_cast<nobject*>(d));
    }
    for (auto it = others.rbegin(); it != others.rend(); ++it)
      if (dependencySpec* theirs = (*it)->dependencySpecification()) (void)theirs->sourceDeleted(&going);
  };
  const auto destroy = [&tellOthers](object* o) {
    if (o->isNamedObject()) {
      auto* named = static_cast<nobject*>(o);
      tellOthers(*named);
      interpreterHooks().forgetObject(*named);
      named->closeWindow();
      // Out of this list, the only one that held it: no page is searched
      // for it, a walk of all the page's objects for each one.
      nobject::deleteUnlisted(named);
      return;
    }
    delete o;
  };
  // An element another one holds (a group's member) waits until its holders
  // have gone and let go of it: deleted first, it would leave them a freed
  // object to release. What is still held when no more can go goes last.
  for (bool progress = true; progress;) {
    progress = false;
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
      object* o = *it;
      if (o == nullptr || (o->isNamedObject() && static_cast<nobject*>(o)->holdCount() > 0)) continue;
      *it = nullptr;
      destroy(o);
      progress = true;
    }
  }
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
    if (*it != nullptr) destroy(*it);
}

void objectList::compact() {
  object** s = slots();
  int32_t kept = 0;
  for (int32_t i = 0; i < count_; ++i) {
    if (s[i] != nullptr) s[kept++] = s[i];
  }
  for (int32_t i = kept; i < count_; ++i) s[i] = nullptr;
  count_ = kept;
}

void objectList::retainCommon(const objectList& other) {
  object** s = slots();
  for (int32_t i = 0; i < count_; ++i) {
    if (other.contains(s[i])) continue;
    if (nameIndex_ != nullptr && s[i] != nullptr) (void)nameIndex_->remove(s[i], false);
    s[i] = nullptr;
  }
  compact();
}

vstring& objectList::nextFreeName(const vstring& base, int32_t* counter) const {
  // Any element of the name holds it, an alias whose target is gone too:
  // handing out such a name would only end in "already exists".
  return nextFreeNumberedName(base, counter, [this](const vstring& name) {
    for (int32_t i = 0; i < count_; ++i) {
      if (slots()[i] != nullptr && compareNamesForSort(slots()[i]->name(), name.text()) == 0) return true;
    }
    return false;
  });
}

vstring& objectList::highestNumberedName(const vstring& base, int32_t* counter, bool keepCase) const {
  vstring stem(base);
  if (!keepCase) stem.upperCaseAll();
  if (stem.isEmpty()) stem = "VAR";
  int32_t highest = counter == nullptr ? 1 : *counter;
  for (int32_t i = 0; i < count_; ++i) {
    const object* o = slots()[i];
    if (o == nullptr) continue;
    const std::string_view name = o->name();
    if (!asciiStartsWithNoCase(name, stem.view())) continue;
    vstring rest;
    rest.assignView(name.substr(static_cast<size_t>(stem.length())));
    highest = std::max(highest, rest.toInt());
  }
  if (counter != nullptr) *counter = highest;
  return stem.concat(formatDigits(highest, 2));
}

vstring& objectList::namesText(bool seriesOnly, bool keepReserved) const {
  ScratchText text;
  for (int32_t i = 0; i < count_; ++i) {
    const object* o = slots()[i];
    if (o == nullptr || (seriesOnly && o->typeCode() != typecode::kSeries)) continue;
    const char* name = o->name();
    if (!keepReserved && isReservedListName(name)) continue;
    const std::string_view n = name;
    if (!text.makeRoom(static_cast<int32_t>(n.size()) + 1, kTextRoom)) break;
    text.append(n);
    text.append(" ");
  }
  return text.result();
}

vstring& objectList::seriesNamesText(int32_t maximum, bool keepReserved, bool alphaFlag) const {
  ScratchText text;
  const int32_t kind = alphaFlag ? typecode::kAlpha : typecode::kSeries;
  int32_t written = 0;
  for (int32_t i = 0; i < count_ && written < maximum; ++i) {
    const object* o = slots()[i];
    if (o == nullptr || (o->typeCode() != typecode::kGroup && o->valueKind() != kind)) continue;
    const char* name = o->name();
    if (!keepReserved && isReservedListName(name)) continue;
    const std::string_view n = name;
    if (!text.makeRoom(static_cast<int32_t>(n.size()) + 1, kTextRoom)) break;
    text.append(n);
    text.append(" ");
    ++written;
  }
  return text.result();
}

vstring& objectList::namesTextOfType(int32_t type, int32_t maximum, bool keepReserved) const {
  ScratchText text;
  int32_t written = 0;
  for (int32_t i = 0; i < count_ && written < maximum; ++i) {
    const object* o = slots()[i];
    if (o == nullptr || o->typeCode() != type) continue;
    const char* name = o->name();
    if (!keepReserved && isReservedListName(name)) continue;
    const std::string_view n = name;
    if (!text.makeRoom(static_cast<int32_t>(n.size()) + 1, kTextRoom)) break;
    text.append(n);
    text.append(" ");
    ++written;
  }
  return text.result();
}

vstring& objectList::listingText() const {
  ScratchText text;
  for (int32_t i = 0; i < count_; ++i) {
    const object* o = slots()[i];
    if (o == nullptr) continue;
    std::array<char, kDescriptionCapacity> description{};
    ObjectListLine line{o->name(), o->typeCode(), description.data(), kDescriptionCapacity};
    o->describeForList(line);
    int32_t type = line.typeCode;
    if (type == typecode::kModelLink || type == typecode::kModelLinkAlternate) type = typecode::kLink;
    if (type == typecode::kModelFormula) type = typecode::kSeries;
    std::string entry(line.name == nullptr ? "" : line.name);
    entry.push_back('\t');
    for (const char c : typecode::typeNameOf(type, false)) entry.push_back(textchars::asciiLower(c));
    entry.push_back('\t');
    for (const char* d = description.data(); *d != '\0'; ++d) {
      if (*d == '\x01' && d[1] != '\0') {
        entry.push_back('\t');
        ++d;  // the column byte behind the separator
      } else {
        entry.push_back(*d);
      }
    }
    entry.append("\r\n");
    if (!text.makeRoom(static_cast<int32_t>(entry.size()), kListingRoom)) break;
    text.append(entry);
  }
  return text.result();
}

bool objectList::sortByColumnText(int32_t* order, int32_t column, bool descending, int32_t tieRule,
                                  int32_t width) const {
  const int32_t n = count_;
  for (int32_t i = 0; i < n; ++i) order[i] = i;
  if (n < 1 || threadErrorPending()) return false;
  const auto textOf = [&](int32_t i) -> std::string_view {
    const auto* named = dynamic_cast<const nobject*>(slots()[i]);
    if (named == nullptr) return {};
    return named->columnText(column).view();
  };
  if (width < 0) {
    int32_t longest = 0;
    for (int32_t i = 0; i < n; ++i) longest = std::max(longest, static_cast<int32_t>(textOf(i).size()));
    width = longest + 1;
  }
  if (width <= 1) return false;
  // The keys, lower-cased, in one zero-filled block of the object heap.
  Array<char> keys(0);
  if (keys.allocateZeroed(static_cast<int64_t>(width) * n) == nullptr) return false;
  char* block = keys.slots();
  ProgressClock progress;
  for (int32_t i = 0; i < n; ++i) {
    reportProgress(i + 1, n, progress, "Sorting objects: analyzing object ", "", false);
    const std::string_view text = textOf(i);
    char* cell = block + static_cast<ptrdiff_t>(i) * width;
    const size_t length = std::min(text.size(), static_cast<size_t>(width));
    for (size_t k = 0; k < length; ++k) {
      cell[k] = static_cast<char>(platform::lowerCase1252(static_cast<unsigned char>(text[k])));
    }
  }
  MultiKeySort sort = MultiKeySort::fromCount(n, false);
  sort.addTextKey(block, width, descending, tieRule);
  if (threadErrorPending() || sort.entryCount() != n) return false;
  for (int32_t i = 0; i < n; ++i) order[i] = sort.entryAt(i);
  return true;
}

void objectList::selectByPattern(uint8_t* flags, const vstring& include, const vstring& exclude,
                                 const std::function<bool(const object&)>& filter, int32_t mode) const {
  int32_t listed = 0;
  for (int32_t i = 0; i < count_; ++i) {
    const object* o = slots()[i];
    if (o == nullptr || !o->isListed()) continue;
    const int32_t row = listed++;
    if (filter && !filter(*o)) continue;
    const vstring name(o->name());
    flags[row] = name.applyNameFilter(flags[row] != 0, include, exclude, mode) ? 1 : 0;
  }
  ui::clearStatusText();
}

namespace {

constexpr std::array<const char*, 40> kFrequencyShortNames = {
    "20Y",   "10Y",  "9Y",   "8Y",  "7Y",    "6Y",    "5Y",   "4Y",    "3Y",    "2Y",
    "A",     "S",    "Q",    "M",   "BM",    "F",     "T",    "W",     "D5",    "D7",
    "12H",   "8H",   "6H",   "4H",  "3H",    "2H",    "H",    "30MIN", "20MIN", "15MIN",
    "10MIN", "5MIN", "2MIN", "MIN", "30SEC", "15SEC", "5SEC", "10SEC", "SEC",   "U"};

}  // namespace

vstring& frequencyShortName(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(kFrequencyShortNames.size())) {
    threadErrorSet(errorcode::kInternal);
    return nextTempString().clear();
  }
  return nextTempString().assignChars(kFrequencyShortNames[static_cast<size_t>(index)]);
}

int32_t legacyFrequencyCode(int32_t code) {
  switch (code) {
    case 10: return 0;
    case 11: return 7;
    case 12: return 1;
    case 13: return 2;
    case 17: return 3;
    case 18: return 4;
    case 19: return 5;
    default: return 6;
  }
}

int32_t frequencyCodeFromLegacy(int32_t code) {
  switch (code) {
    case 0: return 10;
    case 1: return 12;
    case 2: return 13;
    case 3: return 17;
    case 4: return 18;
    case 5: return 19;
    case 7: return 11;
    default: return 39;
  }
}

}  // namespace tamrix
