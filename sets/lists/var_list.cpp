/*
 * Keeps an ordered list of member objects, each with a lag, a text and display settings, in one
 * resizable block, and builds groups and coefficient lists on it. The block holds capacity()
 * records followed by as many column pointers. Members enter through addMember() and
 * insertRecord(), or in bulk through appendList() and assign(); each record takes a hold on its
 * object, which removal or rebinding gives back. Code that moves, adds or rebinds records has to
 * drop the column cache, whose pointers follow the order of the records. Failures are left as a
 * thread error, which many methods test before they start.
 */
#include "sets/lists/var_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "objects/date_structure.h"
#include "objects/dependency_spec.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "sets/lists/group_dependency.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// One member costs a record and a column pointer, so room for n members takes n * kUnit bytes and
// both areas grow together.
constexpr int32_t kUnit = static_cast<int32_t>(sizeof(ListMember) + sizeof(double*));
constexpr int32_t kValueKindAlpha = typecode::kAlpha;

// Error texts count members from 1, so index 0 reads as (1).
vstring indexText(int32_t i) {
  vstring text;
  text.appendParenthesizedNumber(i + 1);
  return text;
}

}  // namespace

// Writes over whatever the slot held without freeing it, so the slot must be blank or its old
// contents must live on elsewhere. The text is allocated even for a null member, which lets other
// methods use it without a test. A non-null member is held once per record, and each such hold
// needs its own release().
void ListMember::init(nobject* member, int32_t lag, const vstring& memberText, bool keep, bool explicitText) {
  object = member;
  selector = lag;
  text = new vstring(memberText);
  label = nullptr;
  format = nullptr;
  flags = 0;
  sortMark = 0;
  typeCode = member == nullptr ? 0 : static_cast<uint8_t>(member->typeCode());
  displayCode = 8;
  if (member == nullptr) return;
  if (!member->hasName() && !member->isUnnamedDerived()) flags |= kMemberUnnamedDerived;
  // Records that the member had no name when it was added. clear() reads this flag later, when the
  // object itself may no longer be there to ask.
  if (!member->hasName()) flags |= kMemberAddedUnnamed;
  if (explicitText) flags |= kMemberExplicitText;
  if (keep) member->setKeepFlag();
  (void)member->hold();
}

// Frees the strings and the format but does not release the object; the caller still has to give
// back the hold that init() took.
void ListMember::freeOwned() {
  delete text;
  delete label;
  delete format;
  text = nullptr;
  label = nullptr;
  format = nullptr;
  sortMark = 0;
}

void ListMember::clearObjectFlags() {
  if (object != nullptr && !object->isUnnamedDerived()) object->setFlags(0);
}

// Counts whole elements after the header; the division drops any remainder. Without a block the
// answer is 0, so a list that has no storage reports no room.
int32_t storageCapacity(const nobject& o, int32_t elementSize) {
  if (o.block() == nullptr || elementSize <= 0) return 0;
  return (o.payloadSize() - o.headerBytes()) / elementSize;
}

var_list::var_list(int32_t elementKind, int32_t capacity)
    : nvMatrix(std::max(capacity, 0) * kUnit), elementKind_(elementKind) {
  sortOption_ = static_cast<uint8_t>(globalSettings().spreadsheetSortOrder);
  displayFormatRecord()->textWord = 130;
}

var_list::~var_list() {
  ThreadErrorScope keep;
  clear();
}

int32_t var_list::capacity() const { return storageCapacity(*this, kUnit); }

// The pointers start right after the last record slot, used or not. The place therefore moves
// whenever the capacity changes, and an address taken before reserve() must not be used after it.
double** var_list::pointerArea() const {
  if (data() == nullptr) return nullptr;
  return reinterpret_cast<double**>(records() + capacity());
}

// Resizes both areas at once. The cache goes first because the pointer table moves with the
// capacity. If the buffer cannot be resized, the count and the records stay as they are.
void var_list::reserve(int32_t n) {
  n = std::max(n, 0);
  const int32_t old = capacity();
  clearColumnCache();
  if (!resizeBuffer(n * kUnit)) return;
  // Whatever lies past the kept records (the old pointer area included) is cleared.
  const int32_t kept = std::min(old, n);
  // Growing from 10 to 34 slots clears 24 records and 34 pointers. The old pointer table lay where
  // record 10 now begins, so its bytes would otherwise pass for record contents.
  if (n > kept && data() != nullptr) {
    auto* bytes = reinterpret_cast<char*>(records() + kept);
    std::memset(bytes, 0, static_cast<size_t>(n - kept) * sizeof(ListMember) + n * sizeof(double*));
  }
  if (count_ > n) count_ = n;
}

void var_list::ensureRoom() {
  // Grows by a fifth but by at least 24 slots: a full list of 10 goes to 34, one of 200 to 240.
  // This keeps repeated adding from resizing the block each time.
  if (count_ >= capacity()) reserve(count_ + std::max(count_ / 5, 24));
}

void var_list::compactStorage() { reserve(count_); }

void var_list::releaseSpareRoom() {
  // Trims when more than a fifth of the count is spare: 10 members in 34 slots shrink to 10, while
  // 200 in 240 stay, as 40 is not above 40.
  if (capacity() - count_ > count_ / 5) reserve(count_);
}

// An index out of range raises a thread error, while memberText() and memberLag() quietly answer
// with an empty text or 0. Test the index first where no error is wanted.
nobject* var_list::memberAt(int32_t i) const {
  if (i < 0 || i >= count_) {
    threadErrorSetWithTexts(kInvalidIndexFor, indexText(i), nameTempString());
    return nullptr;
  }
  return records()[i].object;
}

vstring& var_list::memberText(int32_t i) const {
  // The caller gets a temporary string, so changing it does not change the record; setMemberText()
  // does that.
  vstring& out = nextTempString().clear();
  if (i >= 0 && i < count_ && records()[i].text != nullptr) out.assign(*records()[i].text);
  return out;
}

vstring& var_list::memberLabel(int32_t i) const {
  vstring& out = nextTempString().clear();
  if (i < 0 || i >= count_) {
    threadErrorSetWithTexts(kInvalidIndexFor, indexText(i), nameTempString());
    return out;
  }
  if (records()[i].label != nullptr) out.assign(*records()[i].label);
  return out;
}

void var_list::setMemberLabel(int32_t i, const vstring& text) {
  if (i < 0 || i >= count_) {
    threadErrorSetWithTexts(kInvalidIndexFor, indexText(i), nameTempString());
    return;
  }
  ListMember& r = records()[i];
  // An empty text removes the label instead of storing an empty one, so a null label means there
  // is none and labelOrText() falls back to the member's text.
  if (text.isEmpty()) {
    delete r.label;
    r.label = nullptr;
  } else if (r.label == nullptr) {
    r.label = new vstring(text);
  } else {
    r.label->assign(text);
  }
}

vstring& var_list::labelOrText(int32_t i) const {
  vstring& label = memberLabel(i);
  return label.isEmpty() ? memberText(i) : label;
}

void var_list::setMemberText(int32_t i, const vstring& text) {
  if (i < 0 || i >= count_) return;
  records()[i].text->assign(text);
}

vstring& var_list::memberDisplayName(int32_t i) const {
  if (threadErrorPending() || i < 0 || i >= count_) return nextTempString().clear();
  const ListMember& r = records()[i];
  // The display name belongs to the object as a whole, so a lagged member shows its own text,
  // which can carry the lag.
  if (r.selector == 0 && r.object != nullptr) {
    vstring& display = r.object->labelFieldByKeyword(vstring("Display"));
    if (!display.isEmpty()) return display;
  }
  return memberText(i);
}

int32_t var_list::memberLag(int32_t i) const { return i >= 0 && i < count_ ? records()[i].selector : 0; }

int32_t var_list::minLag() const {
  // Starting from 0 means the result is never positive: lags -2, 0 and 1 give -2, and lags 1 and 3
  // give 0. maxLag() mirrors this and is never negative.
  int32_t lag = 0;
  for (int32_t i = 0; i < count_; ++i) lag = std::min(lag, records()[i].selector);
  return lag;
}

int32_t var_list::maxLag() const {
  int32_t lead = 0;
  for (int32_t i = 0; i < count_; ++i) lead = std::max(lead, records()[i].selector);
  return lead;
}

// A member counts as an expression when it has a lag, has no object or has an object without a
// name; anything else is a plain named object.
int32_t var_list::hasExpressionMember() const {
  for (int32_t i = 0; i < count_; ++i) {
    const ListMember& m = records()[i];
    if (m.selector != 0 || m.object == nullptr || !m.object->hasName()) return 1;
  }
  return 0;
}

int32_t var_list::memberDisplayCode(int32_t i) const {
  if (i < 0 || i >= count_) return 0;
  const int32_t code = records()[i].displayCode;
  const Page* page = currentPage();
  if (page == nullptr || page->isPanel()) return code;
  // At frequencies 10 to 13 on a page that is not a panel, code 2 is answered as 1, and 4 and 5 as
  // 3. The record keeps its own code, so the choice comes back when the frequency changes.
  const int32_t frequency = page->range().frequency();
  if (frequency < 10 || frequency > 13) return code;
  if (code == 2) return 1;
  if (code == 4 || code == 5) return 3;
  return code;
}

nvMatrix* var_list::memberAsMatrix(int32_t i) const { return dynamic_cast<nvMatrix*>(memberAt(i)); }

// A quick test that spares addMember() its scan: false means the object is surely not a member,
// true means it may be and the list has to be searched.
bool var_list::mayHoldMember(const nobject* o) const {
  // Every member of a group is a source of the group's record (which lists
  // them all when it is made), but the page's scratch series standing for
  // members gone and the unnamed series a sample stands in by.
  const auto* record = dynamic_cast<const groupDependencySpec*>(dependencySpecification());
  // Without a group record, or for an object the record cannot answer for, the reply is true so
  // that the caller searches.
  if (record == nullptr || o == nullptr || o == this || !o->hasName()) return true;
  const Page* page = record->page() != nullptr ? record->page() : currentPage();
  if (page != nullptr && o == page->scratchSeries()) return true;
  return record->isSource(o);
}

bool var_list::contains(const nobject* o) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (records()[i].object == o) return true;
  }
  return false;
}

int32_t var_list::indexOfText(const vstring& name) const {
  if (threadErrorPending()) return -1;
  for (int32_t i = 0; i < count_; ++i) {
    if (compareNamesForSort(records()[i].text->text(), name.text()) == 0) return i;
  }
  return -1;
}

// Binary search that needs the texts to be in compareNamesForSort() order; indexOfText() serves
// lists in any order. Among equal texts it finds the first. In A, C, E the search for C looks at
// C, narrows to the first two, passes A and ends at index 1.
int32_t var_list::findSortedByText(const vstring& name) const {
  if (count_ == 0) return -1;
  // A name beyond the last text is turned away here, so the loop can end on the last record
  // without passing the end.
  if (compareNamesForSort(name.text(), records()[count_ - 1].text->text()) > 0) return -1;
  int32_t lo = 0;
  int32_t hi = count_ - 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (compareNamesForSort(records()[mid].text->text(), name.text()) < 0) {
      lo = mid + 1;
    } else {
      // The middle record stays in the range, since it may be the match itself; dropping it would
      // lose the first of several equal texts.
      hi = mid;
    }
  }
  return compareNamesForSort(records()[lo].text->text(), name.text()) == 0 ? lo : -1;
}

// Looks for the page's own residual series by address, so another series of the same name does not
// count.
bool var_list::containsResid(bool report) const {
  const Page* page = currentPage();
  if (page == nullptr || page->residuals() == nullptr) return false;
  if (!contains(page->residuals())) return false;
  if (report) threadErrorSet(kResidNotAllowed);
  return true;
}

bool var_list::hasAlphaMember() const {
  for (int32_t i = 0; i < count_; ++i) {
    if (records()[i].object != nullptr && records()[i].object->valueKind() == kValueKindAlpha) return true;
  }
  return false;
}

bool var_list::hasLinkMember() const {
  for (int32_t i = 0; i < count_; ++i) {
    if (records()[i].object != nullptr && records()[i].object->typeCode() == typecode::kLink) return true;
  }
  return false;
}

bool var_list::checkAllNumeric(bool report, bool hint) const {
  for (int32_t i = 0; i < count_; ++i) {
    const nobject* o = records()[i].object;
    // The type code has to be that of a plain series, so a null member or a link fails as well.
    // The check ends at the first offender and reports that one.
    if (o != nullptr && o->typeCode() == typecode::kSeries) continue;
    if (report) {
      vstring detail("- ");
      detail.append(*records()[i].text);
      // The value kind rather than the type code picks the error, so any object whose values are
      // alpha gets the alpha message.
      const bool alpha = o != nullptr && o->valueKind() == kValueKindAlpha;
      if (alpha) {
        vstring subject;
        if (hint) subject.assignChars("\r\n\r\n@EXPAND can convert to catagorical dummies");
        threadErrorSetWithTexts(errorcode::kAlphaInSpecification, subject, detail);
      } else {
        threadErrorSetWithTexts(kAlphaOrLinkInSpecification, vstring(), detail);
      }
    }
    return false;
  }
  return true;
}

// Without an active dependency record nothing is circular. With one, adding the list to itself or
// adding an object that depends on it would make updates run in a ring.
bool var_list::wouldBeCircular(const nobject* o) const {
  const dependencySpec* spec = dependencySpecification();
  if (spec == nullptr || !spec->isActive() || o == nullptr) return false;
  return o == this || o->dependsOn(this);
}

int32_t var_list::insertRecord(nobject* o, int32_t selector, const vstring& text, bool keep,
                               bool explicitText, int32_t position) {
  if (threadErrorPending()) return 0;
  // Tested before any storage changes, so a refused member leaves the list as it was.
  if (wouldBeCircular(o)) {
    threadErrorSet(kCircularGroup);
    return 0;
  }
  ensureRoom();
  // Making room can fail; going on would write past the last slot.
  if (threadErrorPending()) return 0;
  // A position outside 0 to count_ appends, which is why callers pass -1 for the end.
  if (position < 0 || position > count_) position = count_;
  ListMember* r = records();
  // Records move as raw bytes, so their texts and holds go with them. The slot left open still has
  // the bytes of the record now one place up; init() has to overwrite them, and freeing them would
  // destroy that record's text.
  std::memmove(r + position + 1, r + position, static_cast<size_t>(count_ - position) * sizeof(ListMember));
  r[position].init(o, selector, text, keep, explicitText);
  ++count_;
  if (dependencySpec* spec = dependencySpecification(); spec != nullptr && o != nullptr) {
    // The member also becomes a source of the list's dependency record, if there is one, so the
    // two stay in step.
    spec->attachToSource(o);
  }
  afterMemberChange();
  return position;
}

void var_list::afterMemberChange() {
  setGraphAttributes(nullptr);
  clearColumnCache();
  touch();
}

// Returns the member's index, or that of an existing member when duplicates are refused. A null
// object or a pending error gives 0, which is also a valid index, so callers that need to know
// should test the error.
int32_t var_list::addMember(nobject* o, int32_t selector, bool keep, int32_t position, bool allowDuplicate,
                            const vstring* text) {
  if (threadErrorPending() || o == nullptr) return 0;
  if (!allowDuplicate && mayHoldMember(o)) {
    for (int32_t i = 0; i < count_; ++i) {
      // The same object at another lag is a different member: X and X(-1) can stand side by side.
      if (records()[i].object == o && records()[i].selector == selector) return i;
    }
  }
  vstring memberText;
  const Page* page = currentPage();
  if (text != nullptr) {
    memberText.assign(*text);
  } else if (page != nullptr && page->isConstantSeries(o)) {
    memberText.assignChars("C");
  } else {
    memberText.assign(o->nameTempString());
    // The lag becomes part of the text, so a lag of -1 on X gives X(-1). Later lookups by text
    // rely on this form.
    if (selector != 0) memberText.appendParenthesizedNumber(selector);
  }
  return insertRecord(o, selector, memberText, keep, text != nullptr, position);
}

int32_t var_list::addMemberFrom(const var_list& list, int32_t i, int32_t extra) {
  if (i < 0 || i >= list.count_) {
    threadErrorSetWithTexts(kInvalidIndexFor, indexText(i), list.nameTempString());
    return 0;
  }
  const ListMember& r = list.records()[i];
  return addMember(r.object, r.selector + extra, false, -1, true, r.text);
}

// Makes room once and fills the slots itself, so afterMemberChange() runs a single time for the
// whole batch. Duplicates are kept. The new records start with init()'s defaults: labels, formats
// and display codes are not carried over, as assign() does.
void var_list::appendList(const var_list& list) {
  if (threadErrorPending()) return;
  if (count_ + list.count_ > capacity()) reserve(count_ + list.count_);
  if (threadErrorPending()) return;
  for (int32_t i = 0; i < list.count_; ++i) {
    const ListMember& r = list.records()[i];
    records()[count_].init(r.object, r.selector, *r.text, false, false);
    ++count_;
    if (dependencySpec* spec = dependencySpecification(); spec != nullptr && r.object != nullptr) {
      spec->attachToSource(r.object);
    }
  }
  afterMemberChange();
}

void var_list::addEmptySeries(int32_t n) {
  for (int32_t k = 0; k < n && !threadErrorPending(); ++k) {
    std::unique_ptr<series> s = series::constructEmpty();
    if (s == nullptr || threadErrorPending()) return;
    series* made = s.release();
    vstring text;
    (void)addMember(made, 0, true, -1, true, &text);
    // If the add failed before init() took its hold, nobody owns the series and it must be deleted
    // here. With a hold, its record is responsible for it.
    if (threadErrorPending() && made->holdCount() == 0) delete made;
  }
}

// Finds or creates the named object and adds it once at lag 0. An existing object must have
// exactly the type asked for; for a group its members are added instead of the group itself.
int32_t var_list::addByName(const vstring& name, int32_t type, bool create, int32_t width) {
  if (threadErrorPending()) return 0;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotDefined, name, vstring());
    return 0;
  }
  nobject* o = page->findObject(name, 0, false);
  // A name not found is an ordinary case here, so an error left by the lookup is cleared; it would
  // otherwise make addMember() refuse the new object.
  threadErrorClear();
  if (o != nullptr) {
    const int32_t code = o->typeCode();
    if (code != type) {
      threadErrorSetWithTexts(errorcode::kDifferentType, name, vstring());
      return 0;
    }
    if (type == typecode::kAlpha) {
      // An alpha series is widened when it is too narrow for the caller but is not cut down when
      // it is wider.
      if (auto* alpha = dynamic_cast<seriesAlpha*>(o); alpha != nullptr && alpha->cellWidth() < width) {
        (void)alpha->setWidth(width, false);
      }
    } else if (type == typecode::kGroup) {
      const auto* group = static_cast<const var_list*>(static_cast<const nvMatrix*>(o));
      for (int32_t i = 0; i < group->count_ && !threadErrorPending(); ++i) {
        nobject* m = group->records()[i].object;
        // Each named member goes through the same path with its own type, so a group inside the
        // group is taken apart too. Members without a name are skipped, as there is nothing to
        // look up.
        if (m != nullptr && m->hasName()) (void)addByName(m->nameTempString(), m->typeCode(), create, width);
      }
      // Several members may have been added, so the result is the new count, not an index.
      return count_;
    } else if (type != typecode::kSeries) {
      threadErrorSetWithTexts(errorcode::kWrongType, name, vstring());
      return 0;
    }
  } else {
    if (!create) {
      threadErrorSetWithTexts(errorcode::kNotDefined, name, vstring());
      return 0;
    }
    if (type == typecode::kAlpha) {
      o = seriesAlpha::constructNamed(width, name, true, true);
    } else {
      o = series::constructNamed(name, true, true, serieskind::kNumeric);
    }
    if (o == nullptr) return 0;
  }
  return addMember(o, 0, false, -1, false, nullptr);
}

void var_list::removeAt(int32_t i) {
  if (i < 0 || i >= count_) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  // The record is picked by its address. removeMembersWhere() tests each record before anything is
  // moved onto its slot, so the address matches exactly one.
  const ListMember* going = records() + i;
  (void)removeMembersWhere([going](const ListMember& r) { return &r == going; });
}

// Drops the chosen records in one pass and closes the gaps, keeping the order of the rest. Objects
// are released last, once the count, the cache and the sources no longer refer to them, because a
// release may delete the object. Returns how many records went.
int32_t var_list::removeMembersWhere(const std::function<bool(const ListMember&)>& drops) {
  ListMember* r = records();
  std::vector<nobject*> gone;
  int32_t kept = 0;
  for (int32_t i = 0; i < count_; ++i) {
    if (!drops(r[i])) {
      // The copy takes over the text, label and format pointers, so the old slot must not be
      // freed.
      if (kept != i) r[kept] = r[i];
      ++kept;
      continue;
    }
    gone.push_back(r[i].object);
    r[i].freeOwned();
  }
  if (gone.empty()) return 0;
  // The freed end still has copies of pointers that kept records own; clearing it leaves no second
  // owner behind.
  std::memset(static_cast<void*>(r + kept), 0, static_cast<size_t>(count_ - kept) * sizeof(ListMember));
  count_ = kept;
  clearColumnCache();
  if (dependencySpec* spec = dependencySpecification()) {
    // A member dropped at one lag and kept at another stays a source.
    std::unordered_set<const nobject*> leaving(gone.begin(), gone.end());
    // With X, Y and X(-1), dropping the first record leaves X among the members, so X is struck
    // from the leaving set and stays a source.
    for (int32_t i = 0; i < count_; ++i) leaving.erase(r[i].object);
    leaving.erase(nullptr);
    if (!leaving.empty()) spec->detachSourcesWhere([&leaving](const nobject& s) { return leaving.contains(&s); });
  }
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
    // One release per dropped record, since each record took a hold of its own, even where two
    // name the same object.
    if (*it != nullptr) (void)(*it)->release();
  }
  setGraphAttributes(nullptr);
  notifyDependents(kUpdateValuesChanged, true);
  return static_cast<int32_t>(gone.size());
}

// The target is the index the first moved record has afterwards. With A B C D E, from 1, n 2 and
// to 0, the gap closes to A D E, two slots open at the front, and B C fill them: B C A D E. Holds
// and sources are unaffected.
void var_list::moveMembers(int32_t from, int32_t n, int32_t to) {
  if (from < 0 || from >= count_) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  n = std::clamp(n, 0, count_ - from);
  // The last possible start is count_ - n, so a target past the end puts the block last.
  to = std::clamp(to, 0, count_ - n);
  if (n == 0 || to == from) return;
  std::unique_ptr<ListMember[]> moved(new ListMember[static_cast<size_t>(n)]);
  ListMember* r = records();
  std::memcpy(moved.get(), r + from, static_cast<size_t>(n) * sizeof(ListMember));
  std::memmove(r + from, r + from + n, static_cast<size_t>(count_ - from - n) * sizeof(ListMember));
  // The source and target ranges can overlap, which memmove allows and memcpy does not.
  std::memmove(r + to + n, r + to, static_cast<size_t>(count_ - n - to) * sizeof(ListMember));
  std::memcpy(r + to, moved.get(), static_cast<size_t>(n) * sizeof(ListMember));
  clearColumnCache();
  touch();
}

void var_list::clear() {
  setGraphAttributes(nullptr);
  clearColumnCache();
  ListMember* r = records();
  const int32_t n = count_;
  // The count drops to 0 before any member is released, so code reached from a release finds an
  // empty list rather than half-freed records.
  count_ = 0;
  // A closing page deletes its named objects in an order of its own; the
  // members it named may be gone already.
  bool pageClosing = false;
  for (const Page* page : openPages()) pageClosing = pageClosing || page->isClosing();
  for (int32_t i = 0; i < n; ++i) {
    r[i].freeOwned();
    nobject* o = r[i].object;
    r[i].object = nullptr;
    // While a page closes, the object pointer may be stale and must not be followed. The flag in
    // the record decides instead: members that had no name when added are still released, the
    // others are left to the page.
    if (o == nullptr || (pageClosing && (r[i].flags & kMemberAddedUnnamed) == 0)) continue;
    try {
      (void)o->release();
    } catch (...) {
      // One member that fails to go does not keep the others.
    }
  }
}

void var_list::assign(const var_list& source) {
  // Assigning a list to itself would clear the very records it is about to copy.
  if (&source == this) return;
  clear();
  if (capacity() < source.count_ + 1) reserve(source.count_ + 1);
  if (threadErrorPending()) return;
  elementKind_ = source.elementKind_;
  for (int32_t i = 0; i < source.count_; ++i) {
    const ListMember& from = source.records()[i];
    ListMember& to = records()[i];
    to.init(from.object, from.selector, *from.text, false, (from.flags & kMemberExplicitText) != 0);
    // The two low bits come from the source record. kMemberAddedUnnamed is taken from init()
    // instead, since it has to describe the object as it is now, when this list takes its hold.
    to.flags = static_cast<uint16_t>((from.flags & 3U) | (to.flags & kMemberAddedUnnamed));
    to.displayCode = from.displayCode;
    // Label and format are copied, not shared, because each record deletes its own in freeOwned().
    if (from.label != nullptr) to.label = new vstring(*from.label);
    if (from.format != nullptr) to.format = new DisplayFormat(*from.format);
    ++count_;
    if (dependencySpec* spec = dependencySpecification(); spec != nullptr && from.object != nullptr) {
      spec->attachToSource(from.object);
    }
  }
  clearColumnCache();
}

// Takes one value from each member, the one its column pointer starts at, and puts member i's
// value in element i of the vector. Members without data are passed over.
void var_list::copyValuesToVector(Vector& vector) {
  double* const* columns = columnPointers(0);
  if (columns == nullptr) return;
  for (int32_t i = 0; i < count_; ++i) {
    if (double* at = vector.elementAddress(i, 0); at != nullptr && columns[i] != nullptr) *at = *columns[i];
  }
}

void var_list::storeVectorValues(const Vector& vector, bool notify, Vector* saveTo) {
  // The old values must be saved before the loop below overwrites them.
  if (saveTo != nullptr) copyValuesToVector(*saveTo);
  double* const* columns = columnPointers(0);
  if (columns == nullptr) return;
  for (int32_t i = 0; i < count_; ++i) {
    const double* from = vector.elementAddress(i, 0);
    if (from != nullptr && columns[i] != nullptr) *columns[i] = *from;
    if (notify && records()[i].object != nullptr) records()[i].object->touch();
  }
}

// Writes element i of the vector into member i at one observation, shifted by the member's lag:
// observation 10 with lag -1 goes to row 9. The vector may be shorter than the list; members past
// its end are untouched.
void var_list::setObservationFromVector(const BaseMatrix& vector, int32_t observation) {
  if (threadErrorPending()) return;
  const int32_t n = vector.elementCount();
  // All targets are found before the first write, so a member that does not fit leaves every other
  // member unchanged.
  std::vector<double*> targets(static_cast<size_t>(std::max(n, 0)), nullptr);
  bool fits = n <= count_;
  for (int32_t i = 0; fits && i < n; ++i) {
    nvMatrix* member = memberAsMatrix(i);
    const int32_t row = observation + memberLag(i);
    if (member == nullptr || row < 0 || row >= member->rowCount()) {
      fits = false;
      break;
    }
    targets[static_cast<size_t>(i)] = member->elementAddress(0, row);
    fits = targets[static_cast<size_t>(i)] != nullptr;
  }
  if (!fits) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  for (int32_t i = 0; i < n; ++i) *targets[static_cast<size_t>(i)] = vector.elements()[i];
}

// Checks that the members' first values rise strictly, so equal neighbours fail. With repair, each
// bad value becomes the previous one plus step, and the next comparison uses the repaired value:
// 1, 1, 1 with step 0.5 becomes 1, 1.5, 2. The result is false even when everything was repaired.
bool var_list::checkIncreasing(int32_t first, int32_t last, bool repair, double* firstBad, double step) {
  double* const* columns = columnPointers(0);
  if (columns == nullptr) return true;
  first = std::max(first, 0);
  last = std::min(last, count_ - 1);
  bool clean = true;
  for (int32_t i = first + 1; i <= last; ++i) {
    const double previous = *columns[i - 1];
    if (*columns[i] > previous) continue;
    // Read before the repair, so the caller sees the first offending value as it was.
    if (clean && firstBad != nullptr) *firstBad = *columns[i];
    clean = false;
    if (!repair) return false;
    *columns[i] = previous + step;
  }
  return clean;
}

void var_list::applyToMembers(int64_t time) {
  for (int32_t i = 0; i < count_; ++i) touchMember(i, time);
}

void var_list::touchMember(int32_t i, int64_t time) {
  if (i >= 0 && i < count_ && records()[i].object != nullptr) records()[i].object->setChangeTime(time);
}

// Keys are member numbers counted from 1, negative for the opposite direction. Keys -2 and 3 mark
// the second member -1 and the third 2: the size of the mark is the rank, its sign the direction.
void var_list::setSortKeys(int32_t k1, int32_t k2, int32_t k3, uint8_t option) {
  for (int32_t i = 0; i < count_; ++i) records()[i].sortMark = 0;
  sortOption_ = option;
  // A key counts only if the ones before it are set, so a zero ends the list of keys.
  const int32_t keys[3] = {k1, k1 != 0 ? k2 : 0, k1 != 0 && k2 != 0 ? k3 : 0};
  for (int32_t rank = 0; rank < 3; ++rank) {
    const int32_t k = keys[rank];
    const int32_t at = k < 0 ? -k : k;
    if (at == 0 || at > count_) continue;
    records()[at - 1].sortMark = static_cast<int8_t>(k > 0 ? rank + 1 : -(rank + 1));
  }
  touch();
}

// Rebuilds the keys from the marks and closes gaps in the ranks. After keys 2 and 2 the second
// member has just the later mark 2, so rank 1 is empty and the result is 2, 0, 0.
void var_list::sortKeys(int32_t keys[3], uint8_t& option) const {
  int32_t byRank[3] = {0, 0, 0};
  for (int32_t i = 0; i < count_; ++i) {
    const int32_t mark = records()[i].sortMark;
    if (mark == 0) continue;
    const int32_t rank = (mark < 0 ? -mark : mark) - 1;
    if (rank < 3) byRank[rank] = mark > 0 ? i + 1 : -(i + 1);
  }
  int32_t n = 0;
  for (const int32_t k : byRank) {
    if (k != 0) keys[n++] = k;
  }
  while (n < 3) keys[n++] = 0;
  option = sortOption_;
}

// Gives the start of the member's data without its lag; callers add the selector themselves. For a
// vmatrix that is not a BaseMatrix this is its first column.
double* var_list::memberData(int32_t i) const {
  nobject* o = records()[i].object;
  if (auto* m = dynamic_cast<BaseMatrix*>(o)) return m->elements();
  if (auto* v = dynamic_cast<vmatrix*>(o)) {
    double* const* columns = v->columnPointers(0);
    return columns == nullptr ? nullptr : columns[0];
  }
  return nullptr;
}

int32_t var_list::memberRows(int32_t i) const {
  auto* v = dynamic_cast<vmatrix*>(records()[i].object);
  return v == nullptr ? 0 : v->rowCount();
}

double* const* var_list::columnPointers(int32_t rowOffset) {
  // The cache is for offset 0; any other offset is built anew on each call.
  if (rowOffset == 0 && cachedColumnPointers() != nullptr) return cachedColumnPointers();
  return buildColumnPointers(rowOffset);
}

// Each build writes into the same table inside the list's block, so a pointer returned earlier
// shows the new contents after the next call. Copy the entries if two offsets are needed at once.
double* const* var_list::buildColumnPointers(int32_t rowOffset) {
  double** area = pointerArea();
  if (area == nullptr) return nullptr;
  const bool shifted = isSeriesLikeKind();
  for (int32_t i = 0; i < count_; ++i) {
    double* start = memberData(i);
    // For series-like lists the lag and the offset shift the start: lag -1 with offset 5 points at
    // element 4. The result may lie outside the data, so the caller has to keep its rows in range.
    area[i] = start == nullptr ? nullptr : (shifted ? start + records()[i].selector + rowOffset : start);
  }
  if (rowOffset == 0) {
    setColumnCache(area);
  } else {
    // The table now has shifted pointers, so a cache kept from offset 0 would hand out wrong
    // addresses.
    clearColumnCache();
  }
  return area;
}

int32_t var_list::rowCount() const { return count_ == 0 ? 0 : memberRows(0); }

bool var_list::isValidIndex(int32_t /*column*/, int32_t /*row*/, bool /*report*/) const {
  threadErrorSet(kBadArgumentToFunction);
  return false;
}

vstring& var_list::columnLabel(int32_t column) const { return memberDisplayName(column); }

vstring& var_list::columnHeader(int32_t column, bool plainName) const {
  return plainName ? memberText(column) : memberDisplayName(column);
}

double* var_list::elementAddress(int32_t column, int32_t row) const {
  if (column < 0 || column >= count_) return nullptr;
  // The lag is applied before the bounds test: at lag -1, row 0 gives null and row 5 gives element
  // 4.
  const int32_t s = row + records()[column].selector;
  if (s < 0 || s >= memberRows(column)) return nullptr;
  double* start = memberData(column);
  return start == nullptr ? nullptr : start + s;
}

vmatrix* var_list::memberObject(int32_t i) const {
  if (i < 0 || i >= count_) return nullptr;
  return dynamic_cast<vmatrix*>(records()[i].object);
}

vstring& var_list::memberText() const {
  vstring& text = toText(true, false);
  // Cuts the last character of the list's text; an empty list has nothing to cut.
  if (text.length() > 0) text.truncateAt(text.length() - 1);
  return text;
}

// Groups.

series_list::series_list(int32_t capacity) : var_list(kGroupElementKind, capacity) {
  setDisplayCode(0, static_cast<uint8_t>(globalSettings().groupTableOptions));
}

// Copies a list into a group. With materialise, each lagged series is replaced by a new series
// holding the shifted values at lag 0, under the text it had, so X(-1) keeps its name but no
// longer depends on a selector. Other members are added as they are.
series_list::series_list(const var_list& source, bool materialise)
    : var_list(kGroupElementKind, source.count()) {
  setDisplayCode(0, static_cast<uint8_t>(globalSettings().groupTableOptions));
  if (!materialise) {
    assign(source);
    return;
  }
  for (int32_t i = 0; i < source.count() && !threadErrorPending(); ++i) {
    const ListMember& r = source.record(i);
    auto* member = dynamic_cast<series*>(r.object);
    if (r.selector == 0 || member == nullptr) {
      (void)addMember(r.object, r.selector, false, i, true, r.text);
      continue;
    }
    std::unique_ptr<series> shifted;
    if (auto* alpha = dynamic_cast<seriesAlpha*>(member)) {
      shifted = seriesAlpha::constructShifted(*alpha, r.selector);
    } else {
      shifted = series::constructShifted(*member, r.selector);
    }
    if (shifted == nullptr) return;
    shifted->setHeaderSpecText(*r.text);
    series* made = shifted.release();
    (void)addMember(made, 0, true, i, true, r.text);
  }
}

series_list::~series_list() {
  ThreadErrorScope keep;
  // The sources are detached while the members are still held; clear() may delete them. The base
  // destructor's own clear() then finds no records.
  if (dependencySpecification() != nullptr) dependencySpecification()->detachFromSources(true);
  clear();
}

// Searches from the end for a member whose text is exactly C. The result 0 can mean the first
// member or none at all.
int32_t series_list::constantIndex() const {
  for (int32_t i = count_ - 1; i >= 0; --i) {
    if (records()[i].text->equalsChars("C")) return i;
  }
  return 0;
}

void series_list::setMemberDisplayCode(int32_t i, uint8_t code) {
  if (i >= 0 && i < count_) records()[i].displayCode = code;
}

DisplayFormat* series_list::memberDisplayFormat(int32_t i) {
  if (i < 0 || i >= count_) return displayFormatRecord();
  ListMember& r = records()[i];
  // Made on first request from the object's own format and owned by the record from then on, so
  // changes made through the pointer stay with this member of this group. An index out of range
  // gives the group's format.
  if (r.format == nullptr) {
    auto* m = dynamic_cast<nvMatrix*>(r.object);
    r.format = new DisplayFormat(m != nullptr ? m->displayFormat() : DisplayFormat{});
    r.format->extra = -1;
    r.format->settings[0] = 2;
  }
  return r.format;
}

// Points the record at `replacement`, holding it and releasing what it held.
static void rebindMember(ListMember& r, nobject* replacement) {
  nobject* gone = r.object;
  r.object = replacement;
  r.typeCode = replacement == nullptr ? 0 : static_cast<uint8_t>(replacement->typeCode());
  r.sortMark = 0;
  // The replacement is held before the old object is released; if both are the same, releasing
  // first could delete it.
  if (replacement != nullptr) (void)replacement->hold();
  if (gone != nullptr) (void)gone->release();
}

// Swaps the object under matching records while text, label and lag stay. firstOnly looks at the
// first record alone, and keepShifted passes over lagged ones. The dependency sources are not
// changed here.
void series_list::replaceObject(const nobject* old, nobject* replacement, bool keepShifted, bool firstOnly) {
  const int32_t n = firstOnly ? std::min(count_, 1) : count_;
  for (int32_t i = 0; i < n; ++i) {
    ListMember& r = records()[i];
    if (r.object != old || (keepShifted && r.selector != 0)) continue;
    rebindMember(r, replacement);
  }
  clearColumnCache();
}

void series_list::replaceObjects(const std::unordered_set<const nobject*>& going, nobject* replacement) {
  for (int32_t i = 0; i < count_; ++i) {
    ListMember& r = records()[i];
    if (going.contains(r.object)) rebindMember(r, replacement);
  }
  clearColumnCache();
}

void series_list::replaceMemberObject(int32_t i, nobject* replacement) {
  if (i < 0 || i >= count_) return;
  ListMember& r = records()[i];
  if (r.object == replacement) return;
  rebindMember(r, replacement);
  clearColumnCache();
}

bool series_list::rename(const vstring& name, bool validate, bool listed) {
  if (!var_list::rename(name, validate, listed)) return false;
  // A group that has just been named and has no window gets its dependency record here, so that
  // changes of its members are followed.
  if (hasName() && window() == nullptr && !threadErrorPending()) ensureDependencySpec();
  return true;
}

dependencySpec* series_list::makeDependencySpec(const vstring& /*text*/, int32_t /*kind*/, Page* page,
                                                bool /*flag*/) {
  return installGroupRecord(*this, page, [](series_list& group, Page* on) { return new groupDependencySpec(&group, on); });
}

// An empty group takes its rows from the page, where a plain list answers 0.
int32_t series_list::rowCount() const {
  if (count_ > 0) return memberRows(0);
  const Page* page = currentPage();
  return page == nullptr ? 0 : page->obsCount();
}

bool series_list::isValidIndex(int32_t column, int32_t row, bool report) const {
  const Page* page = currentPage();
  // The limit is the page's observation count, not the member's own rows, so it is the same for
  // each column.
  const int32_t rows = page == nullptr ? 0 : page->obsCount();
  if (column >= 0 && column < count_ && row >= 0 && row < rows) return true;
  if (report) {
    vstring at;
    at.appendParenthesizedPair(row + 1, column + 1);
    vstring group("group ");
    group.append(nameTempString());
    threadErrorSetWithTexts(kInvalidIndexFor, at, group);
  }
  return false;
}

// Several words share a code, such as @COUNT and COUNT. Case is ignored, and an unknown word gives
// -1.
int32_t groupMemberCode(const vstring& word) {
  struct Entry {
    const char* word;
    int32_t code;
  };
  static constexpr Entry kWords[] = {
      {"@COUNT", kGroupCountMember},           {"COUNT", kGroupCountMember},
      {"@SERIESNAME", kGroupSeriesNameMember}, {"@MEMBERS", kGroupMembersMember},
      {"@GETLIST", kGroupMembersMember},       {"@COMOBS", kGroupComObsMember},
      {"@MAXOBS", kGroupMaxObsMember},         {"@MINOBS", kGroupMinObsMember},
  };
  for (const Entry& e : kWords) {
    if (word.equalsIgnoreCase(e.word)) return e.code;
  }
  return -1;
}

void series_list::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                     int32_t code) {
  const int32_t own = groupMemberCode(word);
  // What neither the word nor the code marks as the group's own goes to the base class. A known
  // word wins over the code passed in.
  if (own < 0 && code != kGroupCountMember && code != kGroupSeriesNameMember && code != kGroupMembersMember &&
      code != kGroupComObsMember && code != kGroupMaxObsMember && code != kGroupMinObsMember) {
    nobject::evaluateDataMember(result, word, arguments, code);
    return;
  }
  if (own >= 0) code = own;
  result.reset();
  if (threadErrorPending()) return;
  auto number = [&](double x) {
    result.value = std::make_unique<Scalar>(x);
    result.valid = true;
  };
  auto text = [&](const vstring& t) {
    result.value = std::make_unique<StringObj>(t);
    result.valid = true;
  };
  Page* page = currentPage();
  auto* current = page == nullptr ? nullptr : dynamic_cast<sample*>(page->currentSample());
  switch (code) {
    case kGroupCountMember: number(count_); return;
    case kGroupSeriesNameMember: {
      vstring arg(arguments);
      arg.removeBlanks();
      // The argument may come with blanks and parentheses, so ( 2 ) becomes 2 and names the second
      // member, at index 1.
      arg.stripOuterParens();
      const bool numeric = !arg.isEmpty() && arg.isNumericText();
      const int32_t n = numeric ? arg.toInt() : 0;
      if (!numeric || n < 1 || n > count_) {
        threadErrorSetWithTexts(kInvalidMemberIndex, vstring(), arg);
        return;
      }
      text(memberText(n - 1));
      return;
    }
    case kGroupMembersMember: text(toText(true, false)); return;
    case kGroupComObsMember: {
      if (current == nullptr) {
        number(0);
        return;
      }
      // The narrowing is done on a copy, so the page's current sample keeps its observations.
      sample narrowed(*current);
      narrowed.adjustForLags(*this, nullptr, 0);
      if (!threadErrorPending()) number(narrowed.includedCount());
      return;
    }
    case kGroupMaxObsMember:
    case kGroupMinObsMember: {
      if (count_ == 0) {
        number(code == kGroupMaxObsMember ? -1 : (current == nullptr ? 0 : current->includedCount()));
        return;
      }
      // The starting values lose to any real count. Without a current sample the loop does not
      // run, and the final step gives -1 for the maximum and 0 for the minimum.
      int32_t best = code == kGroupMaxObsMember ? -1 : INT32_MAX;
      for (int32_t i = 0; i < count_ && current != nullptr && !threadErrorPending(); ++i) {
        // Each member is measured alone, in a list of its own with its lag, so gaps in the other
        // members do not lower its count.
        var_list one(kGroupElementKind, 1);
        (void)one.addMember(records()[i].object, records()[i].selector, false, -1, true, records()[i].text);
        sample narrowed(*current);
        narrowed.adjustForLags(one, nullptr, 0);
        const int32_t n = narrowed.includedCount();
        best = code == kGroupMaxObsMember ? std::max(best, n) : std::min(best, n);
      }
      if (!threadErrorPending()) number(best == INT32_MAX ? 0 : best);
      return;
    }
    default: break;
  }
}

nobject* series_list::copy(const vstring& name) const {
  auto* made = new series_list(capacity());
  made->assign(*this);
  return placeNewObject(made, name, false, false, vstring(), this, false);
}

int32_t series_list::viewClassCode() const {
  if (count_ == 0) return 34;
  const Page* page = currentPage();
  return page != nullptr && page->isPanel() ? 149 : 3;
}

// Coefficient lists.

coef_list::coef_list(int32_t capacity) : var_list(kCoefficientElementKind, capacity) {}

// Room for 30 is a start, not a limit: insertRecord() makes more when the block is full.
coef_list::coef_list(const vstring& spec) : var_list(kCoefficientElementKind, 30) {
  (void)addElementList(spec, false, false, 0);
}

// Drops the holds on the members; the base destructor clears once more and finds the count already
// 0.
coef_list::~coef_list() {
  ThreadErrorScope keep;
  clear();
}

}  // namespace tamrix
