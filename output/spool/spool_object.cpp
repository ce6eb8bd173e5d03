// The spool object: construction, copies and the member operations.

#include "output/spool/spool_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "objects/label_record.h"
#include "objects/object_names.h"
#include "output/spool/spool_dialogs.h"
#include "output/table/dense_sheet.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/draw/font_metrics.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

// Tenths of an inch per screen pixel come from a 96 dots-per-inch screen
// when no display says otherwise.
constexpr double kPixelsPerTenth = 96.0 / 10.0;

// An object without a name gives an empty string, the same as a null pointer, so callers need no
// check of their own before they compare names or build messages.
std::string nameOf(const nobject* o) { return o != nullptr && o->hasName() ? std::string(o->name()) : std::string(); }

// The one slot for the watcher, shared by all spools. It is a function-local static returned by
// reference, so installSpoolMemberWatcher can write through it and memberWatcher can read it. It
// holds null until a watcher is installed.
SpoolMemberWatcher*& watcherSlot() {
  static SpoolMemberWatcher* watcher = nullptr;
  return watcher;
}

SpoolMemberWatcher* memberWatcher() { return watcherSlot(); }

// The width in tenths of an inch of 61 characters of the table font.
double defaultGraphFixedWidth() {
  const TableFont font = settingsTableFont();
  draw::FontSpec spec;
  spec.face = std::string(font.faceName());
  // A tiny font height must still give a font that can be measured, so the pixel height never
  // drops below 1.
  spec.pixelHeight = std::max(1, draw::pointsToPixels(font.height, 96));
  spec.weight = font.weight;
  spec.italic = font.italic != 0;
  // The letter width is an average over 8.5 rather than 10 characters, and the digit width is
  // rounded up to a whole pixel. The wider of the two stands for one character.
  const double letters = draw::measureTextWidth(spec, "Coefficien") / 8.5;
  const double digits = std::ceil(draw::measureTextWidth(spec, "0123456789") / 10.0);
  const double w = std::max(letters, digits);
  // 590 / 10 gives 59 characters and the second term adds 2 more. With w = 7 pixels the result is
  // 61 * 7 / 9.6, about 44.5 tenths of an inch.
  return 590.0 * w / (10.0 * kPixelsPerTenth) + 2.0 * w / kPixelsPerTenth;
}

}  // namespace

void setSpoolMemberNotFound(const std::string& reference) {
  const vstring r(reference.c_str());
  // A reference of digits such as 7 is reported as Object #7, since findMemberPath reads digits as
  // a position and not as a name.
  if (r.isDigitString()) {
    threadErrorSetWithTexts(spoolerror::kNotFound, vstring(("Object #" + reference).c_str()), vstring());
  } else {
    threadErrorSetWithTexts(spoolerror::kNotFound, vstring(("The object \"" + reference + "\"").c_str()), vstring());
  }
}

SpoolViewObject::SpoolViewObject() : obHolder(false) { initDefaults(); }

SpoolViewObject::~SpoolViewObject() {
  // Members go the last first. A member spool's entry is its own; the
  // others' entries belong to this spool.
  objectList& list = ownObjects();
  // entries_ keeps its full length during the loop while the list loses its last member, so
  // entry(i) still belongs to the member just taken out. A loop from the front would shift the
  // list against the entries.
  for (int32_t i = list.count() - 1; i >= 0; --i) {
    nobject* m = static_cast<nobject*>(list.at(i));
    // The watcher hears of the member while it is still in the list and alive, so it can let go of
    // a pane that points to it.
    if (SpoolMemberWatcher* watcher = memberWatcher()) watcher->memberLeaving(*this, *m);
    (void)list.remove(m, false);
    WinInfo* e = entry(i);
    // A child spool's entry lives in the child's own ownEntry_ and goes with the child; deleting
    // it here as well would free it twice.
    if (SpoolViewObject* child = asSpool(m)) {
      child->parent_ = nullptr;
    } else {
      delete e;
    }
    delete m;
  }
  entries_.clear();
}

void SpoolViewObject::initDefaults() {
  // The pointers are dropped without being freed, so this fits only a spool that holds no members
  // yet.
  entries_.clear();
  options_ = spooloption::kDefault;
  editing_ = 0;
  topMargin_ = leftMargin_ = verticalSpacing_ = 2;
  selectedIndex_ = -1;
  treeWidth_ = 120;
  untitledCounter_ = 0;
  tableMode_ = 2;
  graphMode_ = 3;
  namesFont_ = settingsTableFont();
  graphFixedWidth_ = defaultGraphFixedWidth();
  graphWidthLimit_ = 80;
  tableWidthLimit_ = 80;
  ownEntry_ = std::make_unique<WinInfo>();
  parent_ = nullptr;
  setOwnedByPane(false);
}

double SpoolViewObject::defaultFixedWidth() { return defaultGraphFixedWidth(); }

int32_t SpoolViewObject::typeCode() const { return typecode::kSpool; }

SpoolViewObject* SpoolViewObject::constructEmpty() { return new SpoolViewObject(); }

SpoolViewObject* SpoolViewObject::constructNamed(const vstring& name, bool enter) {
  auto spool = std::make_unique<SpoolViewObject>();
  if (enter) {
    // A pending error counts as failure even when rename reports success. The unique_ptr then
    // destroys the new spool, so the caller gets either a named spool or null.
    if (!spool->rename(name, true, true) || threadErrorPending()) return nullptr;
  } else {
    spool->copyNameIntoHeader(name.text());
  }
  return spool.release();
}

SpoolViewObject* SpoolViewObject::constructCopy(const SpoolViewObject& source) {
  auto copy = std::make_unique<SpoolViewObject>();
  *copy->ownEntry_ = *source.ownEntry_;
  // The own entry was copied whole, so what ties it to the source's place must be undone: the
  // cached sizes, the pane and the owning spool. With the owner left in, the copy would point into
  // a spool that does not hold it.
  WinInfo& e = *copy->ownEntry_;
  e.copied = true;
  e.heightAtScale = e.widthAtScale = e.naturalHeight = e.naturalWidth = 0;
  e.memberPane = nullptr;
  e.owner = nullptr;
  // ownScale is also the spool's zoom. At 1.0, appendObject leaves the members' copied own scales
  // as they are instead of multiplying them by the source's zoom.
  e.ownScale = e.fixedScale = 1.0;
  copy->tableMode_ = source.tableMode_;
  copy->graphMode_ = source.graphMode_;
  copy->graphWidthLimit_ = source.graphWidthLimit_;
  copy->graphFixedWidth_ = source.graphFixedWidth_;
  copy->tableWidthLimit_ = source.tableWidthLimit_;
  copy->options_ = source.options_;
  copy->leftMargin_ = source.leftMargin_;
  copy->topMargin_ = source.topMargin_;
  copy->verticalSpacing_ = source.verticalSpacing_;
  copy->treeWidth_ = source.treeWidth_;
  // The members keep their names in the copy, so the counter must come along to match the UNTITLED
  // numbers already used.
  copy->untitledCounter_ = source.untitledCounter_;
  copy->namesFont_ = source.namesFont_;
  // This comes after the settings because appendObject reads the zoom, the fixed graph width and
  // the width limits to scale each member it takes in.
  copy->copyMembersFrom(source);
  // A member that made no copy leaves no half-copied spool behind.
  if (threadErrorPending()) return nullptr;
  return copy.release();
}

void SpoolViewObject::copyMembersFrom(const SpoolViewObject& source) {
  for (int32_t i = 0; i < source.memberCount(); ++i) {
    const nobject* m = source.member(i);
    nobject* c = copyOutputObject(*m);
    // A missing copy must leave an error pending, because constructCopy learns of the failure from
    // the error record and not from a return value.
    if (c == nullptr) {
      if (!threadErrorPending()) threadErrorSet(spoolerror::kCopyFailed);
      return;
    }
    c->copyNameIntoHeader(m->name());
    if (const LabelRecord* labels = m->labelRecord()) c->copyLabelsFrom(labels);
    if (auto* v = dynamic_cast<viewObject*>(c)) v->setOwnedByPane(false);
    // Position -1 keeps the source's order, scale -1 keeps the size held in the source's entry,
    // and names are not made unique because they come from one spool. For a child spool the
    // template entry is ignored: its copy brings its own entry.
    if (!appendObject(c, -1, -1, false, false, source.entry(i))) return;
  }
}

nobject* SpoolViewObject::copyOutputObject(const nobject& source) {
  nobject* c = nullptr;
  // Spools go straight to constructCopy, which leaves the error of a failed copy pending;
  // frozenCopy on a spool would clear it.
  if (const auto* s = dynamic_cast<const SpoolViewObject*>(&source)) {
    c = constructCopy(*s);
  } else if (auto* v = dynamic_cast<viewObject*>(const_cast<nobject*>(&source))) {
    // A frozen copy leaves the source as it is; the cast only reaches the
    // non-const entry point that views declare.
    c = v->frozenCopy();
  } else if (source.typeCode() == typecode::kGraphVariant) {
    // A graph that a graph command made stays bound to its data; its view 0
    // is the up-to-date copy of the graph that the caller owns. A copy of
    // the object itself would be a second page object of the same name.
    c = const_cast<nobject&>(source).runView(0, 0);
    if (c == nullptr) return nullptr;
  }
  // Reached with null by an object that is neither spool, view nor such a graph, and also by a
  // view whose frozenCopy gave nothing. The plain copy is then the fallback.
  if (c == nullptr) c = source.copy(vstring(source.name()));
  if (c == nullptr) return nullptr;
  // The name and labels are put on here for all the routes above; constructCopy, for one, does not
  // set the new spool's name.
  if (source.hasName()) c->copyNameIntoHeader(source.name());
  if (const LabelRecord* labels = source.labelRecord()) c->copyLabelsFrom(labels);
  return c;
}

nobject* SpoolViewObject::frozenCopy() {
  // An error that is already pending could not be told apart from one raised by the copying, and
  // the clearing below would wipe it out. So nothing is started in that case.
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<SpoolViewObject> c(constructCopy(*this));
  if (threadErrorPending()) {
    threadErrorClear();
    return nullptr;
  }
  return c.release();
}

// The requested name is not used; copyOutputObject sets the name on the result afterwards.
nobject* SpoolViewObject::copy(const vstring& /*name*/) const { return constructCopy(*this); }

int32_t SpoolViewObject::memberCount() const { return objects().count(); }

// An index out of range, including the -1 that indexOfMember returns for a stranger, gives null
// and not an error. Many operations below rest on this check.
nobject* SpoolViewObject::member(int32_t index) const {
  if (index < 0 || index >= memberCount()) return nullptr;
  return static_cast<nobject*>(objects().at(index));
}

int32_t SpoolViewObject::indexOfMember(const nobject* m) const {
  // Members are compared by address, not by name, and nested spools are not searched.
  for (int32_t i = 0; i < memberCount(); ++i) {
    if (member(i) == m) return i;
  }
  return -1;
}

// entries_ runs parallel to the member list: entry i describes member i. Code that inserts or
// removes a member must change both at the same place.
WinInfo* SpoolViewObject::entry(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(entries_.size())) return nullptr;
  return entries_[static_cast<size_t>(index)];
}

SpoolViewObject* SpoolViewObject::rootSpool() {
  SpoolViewObject* s = this;
  while (s->parent_ != nullptr) s = s->parent_;
  return s;
}

bool SpoolViewObject::isAncestorOf(const SpoolViewObject* spool) const {
  // The walk starts at the parent, so a spool is not its own ancestor. moveMember therefore tests
  // for the same spool separately.
  for (const SpoolViewObject* s = spool != nullptr ? spool->parent_ : nullptr; s != nullptr; s = s->parent_) {
    if (s == this) return true;
  }
  return false;
}

// Counts the objects at the leaves of the tree, not the child spools themselves. Two tables and a
// spool of three graphs give 5, although memberCount() is 3; an empty child spool adds 0.
int32_t SpoolViewObject::totalCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < memberCount(); ++i) {
    const auto* s = dynamic_cast<const SpoolViewObject*>(member(i));
    n += s != nullptr ? s->totalCount() : 1;
  }
  return n;
}

std::string SpoolViewObject::memberLabel(int32_t index, bool keepCase) const {
  // Index -1 stands for this spool itself, which lets the same call label the spool and its
  // members.
  const nobject* m = index == -1 ? this : member(index);
  if (m == nullptr) return {};
  if ((options_ & spooloption::kDisplayNames) != 0) {
    const LabelRecord* labels = m->labelRecord();
    // A display name is returned as it was typed; keepCase affects only the object name used when
    // there is no display name.
    if (labels != nullptr && !labels->displayName.isEmpty()) return std::string(labels->displayName.view());
  }
  std::string name = nameOf(m);
  if (!keepCase) {
    for (char& c : name) c = textchars::asciiLower(c);
  }
  return name;
}

std::string SpoolViewObject::memberComment(int32_t index) const {
  const nobject* m = member(index);
  const LabelRecord* labels = m != nullptr ? m->labelRecord() : nullptr;
  if (labels == nullptr) return {};
  std::string text;
  for (int32_t i = 0; i < labels->remarks.count(); ++i) {
    if (i > 0) text += '\n';
    text += std::string(labels->remarks.at(i)->view());
  }
  return text;
}

bool SpoolViewObject::isMemberNameFree(const std::string& name, int32_t exceptIndex) const {
  // Names are compared without regard to case, among the direct members only. exceptIndex leaves
  // out the member being renamed, so that it does not clash with itself; -1 leaves out none.
  const std::string wanted = asciiUpperCopy(name);
  for (int32_t i = 0; i < memberCount(); ++i) {
    if (i != exceptIndex && asciiUpperCopy(nameOf(member(i))) == wanted) return false;
  }
  return true;
}

namespace {

// The number a member's name carries after `base` (and the separator that
// starts a copy's number, when one is given), as strtol reads the rest of
// the name: 0 for none, for a rest that is not a number alone and for an
// empty rest; false for a name that does not begin with the base, whatever
// its case, or whose rest lacks the separator. Read in place: every append
// names its member from the numbers of all the members before it.
bool numberAfterBase(std::string_view name, std::string_view base, std::string_view separator, int32_t& value) {
  // For the base TB1 with separator "_", tb1 gives true with 0 and TB1_02 gives true with 2, while
  // TB101 and TB1_ give false. A false result means the name has no bearing on the next number.
  if (!asciiStartsWithNoCase(name, base)) return false;
  std::string_view rest = name.substr(base.size());
  value = 0;
  if (rest.empty()) return true;
  if (!separator.empty()) {
    // Only a copy's name counts: the separator and digits alone.
    if (!rest.starts_with(separator)) return false;
    rest.remove_prefix(separator.size());
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos) return false;
  }
  // Nine digits reach at most 999999999, which fits an int32_t, so this short path needs no
  // overflow check.
  if (rest.size() <= 9 && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    for (const char c : rest) value = value * 10 + (c - '0');
    return true;
  }
  // strtol needs a terminated string, which a string_view does not promise, hence the copy for the
  // rare long or non-numeric rest.
  const std::string text(rest);
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The cap of INT32_MAX - 1 leaves room for the n + 1 in uniqueMemberName, which would otherwise
  // overflow on a huge number in a name.
  value = end == nullptr || *end != '\0' ? 0 : static_cast<int32_t>(std::min<long>(v, INT32_MAX - 1));
  return true;
}

}  // namespace

std::string SpoolViewObject::uniqueMemberName(const std::string& base, int32_t counter) const {
  const bool untitled = asciiUpperCopy(base) == "UNTITLED";
  const std::string_view separator = untitled ? "" : "_";
  // n becomes the highest number found, never below the counter, so gaps are not filled. With base
  // TB1, counter -1 and members TB1 and TB1_01, the values 0 and 1 give n = 1 and the name TB1_02.
  int32_t n = counter;
  const objectList& members = objects();
  for (int32_t i = 0, count = members.count(); i < count; ++i) {
    const auto* m = static_cast<const nobject*>(members.at(i));
    int32_t value = 0;
    const std::string_view name = m != nullptr && m->hasName() ? std::string_view(m->name()) : std::string_view();
    if (numberAfterBase(name, base, separator, value)) n = std::max(n, value);
  }
  // A counter of -1 survives the loop only when no member carries the base, alone or with a copy's
  // number; the base can then be used unchanged.
  if (n == -1) return base;
  char digits[16];
  // Two digits are the least, not the most: 3 gives 03 and 100 gives 100.
  std::snprintf(digits, sizeof digits, "%02d", n + 1);
  return base + std::string(separator) + digits;
}

bool SpoolViewObject::appendObject(nobject* object, int32_t position, double scale, bool /*show*/,
                                   bool uniqueName, const WinInfo* templateEntry) {
  // Ownership is taken at once, so each early return below destroys the object. It is released
  // only after the list has accepted it.
  std::unique_ptr<nobject> owned(object);
  if (object == nullptr) return false;
  // A spool keeps tables as sheets: a frozen copy that the member's own
  // source can no longer change.
  if (auto* table = dynamic_cast<Table*>(object); table != nullptr && table->layoutKind() != 12) {
    std::unique_ptr<nobject> sheet(DenseSheet::constructFromTable(*table));
    if (sheet == nullptr) {
      if (!threadErrorPending()) threadErrorSet(spoolerror::kCopyFailed);
      return false;
    }
    // The sheet is a new object, so it must be given the table's name and labels before the table
    // goes.
    if (object->hasName()) sheet->copyNameIntoHeader(object->name());
    if (const LabelRecord* labels = object->labelRecord()) sheet->copyLabelsFrom(labels);
    // This destroys the original table. The local pointer must follow the sheet, and a caller must
    // not use the pointer it passed in for a table converted here.
    owned = std::move(sheet);
    object = owned.get();
  }
  SpoolViewObject* child = asSpool(object);
  // A child spool weighs as much as its direct members. With 19,999 members here, a spool of two
  // is refused and a single table still fits.
  const int32_t brings = child != nullptr ? child->memberCount() : 1;
  if (brings + memberCount() > kMemberLimit) {
    threadErrorSet(spoolerror::kTooManyMembers);
    return false;
  }
  // A position equal to the member count is allowed and puts the object at the end, as -1 does.
  if (position > memberCount() || position < -1) return false;
  if (!object->hasName()) object->copyNameIntoHeader("UNTITLED");
  if (uniqueName) {
    std::string name = nameOf(object);
    if (asciiUpperCopy(name) == "UNTITLED") {
      // The counter moves on by one with each untitled member: from 0 the first becomes UNTITLED01
      // and the second UNTITLED02. releaseUntitledName takes the last step back.
      name = uniqueMemberName("UNTITLED", untitledCounter_);
      ++untitledCounter_;
    } else {
      name = uniqueMemberName(name, -1);
    }
    object->copyNameIntoHeader(name.c_str());
  }
  if (auto* v = dynamic_cast<viewObject*>(object)) v->setOwnedByPane(false);
  if (!ownObjects().insertAt(object, position, true)) return false;
  (void)owned.release();
  WinInfo* e = nullptr;
  if (child != nullptr) {
    // Parent and child share this one entry, so the child's indents and scales come along with it
    // and templateEntry plays no part.
    e = child->ownEntry_.get();
  } else {
    e = new WinInfo(templateEntry != nullptr ? *templateEntry : WinInfo{});
    // A template entry may come from a member in another place, so its cached sizes and its pane
    // must not be taken over.
    e->heightAtScale = e->widthAtScale = 0;
    e->memberPane = nullptr;
  }
  e->owner = this;
  const int32_t mode = displayModeOf(object->typeCode());
  // The entry goes in at the same place as the object in the list, and before any measuring, since
  // naturalWidthOf looks the member up by index.
  const size_t at = position == -1 ? entries_.size() : static_cast<size_t>(position);
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), e);
  const int32_t index = static_cast<int32_t>(at);
  if (auto* text = dynamic_cast<TextObject*>(object)) text->setNoWrap(false);
  if (mode == 3) {
    // Fixed mode: every member of the type as wide as the fixed width.
    e->naturalWidth = e->naturalHeight = -1;
    const int32_t natural = naturalWidthOf(index);
    // The scale passed in is replaced here. A fixed width of 50 tenths at 9.6 pixels per tenth is
    // 480 pixels, so a graph 960 pixels wide gets 0.5. A width of 0 falls back to 1.0 and avoids
    // the division.
    scale = natural > 0 ? graphFixedWidth_ * spoolHorizontalFactor() / natural : 1.0;
  } else if (scale == -1) {
    scale = 1.0;
  }
  // A product of 1.0 is left out so that the scales copied from a template entry stand. Otherwise
  // the zoom is folded into the member's scale: zoom 0.5 and scale 0.8 store 0.4.
  if (zoom() * scale != 1.0) (void)e->setScale(zoom() * scale, mode);
  if (child != nullptr) {
    // From here the child is part of the tree, and the parent's table and graph width limits
    // replace its own, down through its nested spools.
    child->parent_ = this;
    child->setWidthLimit(5, tableWidthLimit_, true);
    child->setWidthLimit(4, graphWidthLimit_, true);
  } else {
    e->naturalWidth = e->naturalHeight = -1;
    const int32_t natural = naturalWidthOf(index);
    // The limit scale makes a wide member just fit: 80 tenths at 9.6 pixels are 768 pixels, so a
    // natural width of 1024 gives 0.75.
    if (natural > 0) e->limitScale = std::floor(widthLimitOf(object->typeCode()) * spoolHorizontalFactor()) / natural;
  }
  clearMemberSizes();
  invalidateSizes();
  // A new member changes the height of this spool and with it the places of members in the spools
  // around it. Positions up to the root therefore go back to -1, the value of a new entry.
  for (SpoolViewObject* s = this; s != nullptr; s = s->parent_) {
    for (WinInfo* m : s->entries_) m->x = m->y = -1;
  }
  touch();
  return true;
}

bool SpoolViewObject::findMemberPath(const std::string& reference, int32_t& index, SpoolViewObject*& owner) {
  const vstring r(reference.c_str());
  // Numbers count from 1, so 3 finds index 2. Numeric text that is not digits alone is refused
  // here and not tried as a name.
  if (r.isNumericText()) {
    if (!r.isDigitString()) return false;
    const double v = r.toDouble();
    // The range is checked on the double before the cast, so a very long number cannot overflow
    // the int32_t.
    if (!(v >= 1 && v <= memberCount())) return false;
    index = static_cast<int32_t>(v) - 1;
    owner = this;
    return true;
  }
  // Each level of a path is handled by the spool it names: for SUB/3 this spool finds SUB, and SUB
  // then reads 3 as its own third member.
  const size_t slash = reference.find('/');
  const std::string first = asciiUpperCopy(reference.substr(0, slash));
  for (int32_t i = 0; i < memberCount(); ++i) {
    if (asciiUpperCopy(nameOf(member(i))) != first) continue;
    if (slash == std::string::npos) {
      index = i;
      owner = this;
      return true;
    }
    SpoolViewObject* child = asSpool(member(i));
    // The first member with the name decides. If it is not a spool, the path fails without looking
    // at later members.
    if (child == nullptr) return false;
    std::string rest = reference.substr(slash + 1);
    // Blanks after the slash are dropped, so "SUB/ TB1" finds the same member as "SUB/TB1".
    rest.erase(0, rest.find_first_not_of(' '));
    return child->findMemberPath(rest, index, owner);
  }
  return false;
}

bool SpoolViewObject::resolvePosition(const std::string& location, const std::string& offset, int32_t& index,
                                      SpoolViewObject*& owner) {
  const std::string word = asciiUpperCopy(offset);
  int32_t at = -1;
  SpoolViewObject* in = this;
  if (!location.empty() && !findMemberPath(location, at, in)) {
    setSpoolMemberNotFound(location);
    return false;
  }
  if (word.empty() || word == "BEFORE" || word == "AFTER") {
    if (location.empty()) {
      index = -1;
      owner = this;
      return true;
    }
    // For a location at index 1, BEFORE or no word gives 1 and AFTER gives 2, both in the spool
    // that holds the location. Without a location they mean appending to this spool.
    index = word == "AFTER" ? at + 1 : at;
    owner = in;
    return true;
  }
  if (word == "FIRST" || word == "LAST") {
    // FIRST and LAST point inside the location, which must then be a spool; without a location
    // they mean this spool. LAST gives -1, the append position.
    SpoolViewObject* target = location.empty() ? this : asSpool(in->member(at));
    if (target == nullptr) {
      threadErrorSet(spoolerror::kBadOffset);
      return false;
    }
    index = word == "FIRST" ? 0 : -1;
    owner = target;
    return true;
  }
  threadErrorSet(spoolerror::kBadOffset);
  return false;
}

nobject* SpoolViewObject::removeMember(int32_t index, bool destroy) {
  nobject* m = member(index);
  if (m == nullptr) return nullptr;
  // An edit inside this spool, or of the member itself, ends first: the
  // edited view must not outlive what it shows.
  SpoolViewObject* root = rootSpool();
  // Each pass closes the innermost edit. The loop ends once the spool on display is neither below
  // this one nor this one with the leaving member selected; the count of 256 keeps it finite in
  // any case.
  for (int32_t level = 0; level < 256 && root->inEditMode(); ++level) {
    const SpoolViewObject* shown = root->displayedSpool();
    if (!isAncestorOf(shown) && !(shown == this && selectedIndex_ == index)) break;
    root->innermostEditSpool()->setEditMode(false);
  }
  // The call comes before the list and the entries change, so the watcher still finds the member
  // at its index.
  if (SpoolMemberWatcher* watcher = memberWatcher()) watcher->memberLeaving(*this, *m);
  ownEntry_->heightAtScale = 0;
  releaseUntitledName(nameOf(m));
  (void)ownObjects().remove(m, false);
  WinInfo* e = entries_[static_cast<size_t>(index)];
  // The entry leaves together with the list item; otherwise all later members would be paired with
  // the wrong entry.
  entries_.erase(entries_.begin() + index);
  SpoolViewObject* child = asSpool(m);
  // A child spool keeps its entry, since the child owns it, and only loses its links to this
  // spool. Other members' entries belong to this spool and are freed.
  if (child != nullptr) {
    child->parent_ = nullptr;
    e->owner = nullptr;
  } else {
    delete e;
  }
  if (selectedIndex_ == index) {
    selectedIndex_ = -1;
  } else if (selectedIndex_ > index) {
    // The selection follows its member: with index 4 selected, removing index 2 makes it 3.
    --selectedIndex_;
  }
  if (memberCount() == 0) selectedIndex_ = -1;
  touch();
  if (destroy) {
    delete m;
    return nullptr;
  }
  return m;
}

bool SpoolViewObject::confirmRemove(int32_t index) const {
  const nobject* m = member(index);
  if (m == nullptr) return false;
  if (commandProcessorState().programRunning) return true;
  return ui::askYesNo("Are you sure you want to remove " + nameOf(m) + "?");
}

bool SpoolViewObject::moveMember(int32_t from, SpoolViewObject* source, int32_t to, SpoolViewObject* destination) {
  // The question below may let the user start another move before this one is answered; moving_
  // turns that one into a call that does nothing.
  if ((from == to && source == destination) || moving_) return true;
  if ((source->options_ & spooloption::kFixed) != 0 || (destination->options_ & spooloption::kFixed) != 0) {
    threadErrorSet(spoolerror::kFixedSpool);
    return false;
  }
  SpoolViewObject* moving = asSpool(source->member(from));
  // A spool placed in itself or in one of its descendants would close the parent chain into a
  // ring, and loops such as rootSpool() would not end.
  if (moving != nullptr && (moving == destination || moving->isAncestorOf(destination))) {
    threadErrorSet(spoolerror::kMoveIntoItself);
    return false;
  }
  nobject* m = source->member(from);
  if (m == nullptr) return false;
  const bool asking = !commandProcessorState().programRunning;
  moving_ = true;
  // The flag is reset by a destructor so that every return below, a refusal included, permits the
  // next move.
  struct EndMove {
    bool& moving;
    ~EndMove() { moving = false; }
  } endMove{moving_};
  if (asking &&
      !ui::askYesNo("Are you sure you would like to move item " + source->memberLabel(from, false) + "?")) {
    return false;
  }
  // Within one spool the member keeps its own name, so a clash can arise only between different
  // spools. While a program runs the proposed name is taken without asking, for example TB1_01 for
  // TB1.
  if (source != destination && !destination->isMemberNameFree(nameOf(m), -1)) {
    std::string name = destination->uniqueMemberName(nameOf(m), -1);
    const LabelRecord* labels = m->labelRecord();
    std::string display = labels != nullptr ? std::string(labels->displayName.view()) : std::string();
    if (asking) {
      if (!askDistinctMemberName(nameOf(m), name, display)) return false;
      source->setMemberDisplayName(from, display);
    }
    m->copyNameIntoHeader(name.c_str());
  }
  // The scale is read first because removeMember frees the entry of a plain member.
  const double scale = source->entry(from)->ownScale;
  nobject* detached = source->removeMember(from, false);
  // The target index counts after the removal: moving index 0 to 2 in A, B, C first leaves B, C
  // and then gives B, C, A. A plain member starts with a new entry that takes over only its scale.
  if (!destination->appendObject(detached, to, scale, false, false, nullptr)) return false;
  // In a window the moved member is the one selected.
  if (rootSpool()->window() != nullptr) {
    // The index is looked up because the target position may be -1, which cannot be selected.
    const int32_t at = destination->indexOfMember(detached);
    if (at >= 0) (void)destination->selectMember(at, true);
  }
  touch();
  return true;
}

void SpoolViewObject::flatten(int32_t index) {
  if (index != -1 && asSpool(member(index)) == nullptr) return;
  // The user is asked once, here; flattenInto works through nested spools without asking again.
  if (!commandProcessorState().programRunning) {
    const std::string question =
        index == -1 ? std::string("Are you sure you want to flatten this spool object?")
                    : "Are you sure you want to flatten the spool labeled " + memberLabel(index, true) + "?";
    if (!ui::askYesNo(question)) return;
  }
  (void)flattenInto(index, this, std::max(index, 0));
}

int32_t SpoolViewObject::flattenInto(int32_t index, SpoolViewObject* target, int32_t position) {
  if (index == -1) {
    const int32_t count = memberCount();
    int32_t b = 0;
    int32_t r = -1;
    for (int32_t k = 0; k < count && !threadErrorPending(); ++k) {
      r = flattenInto(b, target, position);
      if (r < 0) {
        ++b;
        ++position;
      } else {
        position = r + 1;
      }
      if (this == target) b = position;
    }
    return r;
  }
  nobject* m = member(index);
  if (m == nullptr) return -1;
  // The child stays in place while its members are inserted behind it. With T1, S in the target
  // and G1, G2 in S, they go to indexes 2 and 3, and removing S then leaves T1, G1, G2.
  if (SpoolViewObject* child = asSpool(m)) {
    const int32_t r = child->flattenInto(-1, target, position);
    (void)removeMember(index, true);
    return r - 1;
  }
  // A plain member that already sits in the target has nowhere to go and stays as it is.
  if (this == target) return -1;
  if (position == -1) position = index;
  // The entry is copied by value because removeMember frees it; as the template it carries the
  // member's indents and shown flag into the target.
  const WinInfo templateEntry = *entry(index);
  nobject* detached = removeMember(index, false);
  // The place after the given position is used, or -1 when that lies beyond the end. Names are
  // made unique on the way, so a TB1 joining another TB1 becomes TB1_01.
  if (!target->appendObject(detached, position + 1 > target->memberCount() ? -1 : position + 1,
                            templateEntry.ownScale, false, true, &templateEntry)) {
    return -1;
  }
  return position;
}

nobject* SpoolViewObject::extractMember(int32_t index) const {
  const nobject* m = member(index);
  // The member itself stays in the spool; the caller receives a separate copy and owns it.
  nobject* c = m != nullptr ? copyOutputObject(*m) : nullptr;
  if (c == nullptr && !threadErrorPending()) threadErrorSet(spoolerror::kCopyFailed);
  return c;
}

void SpoolViewObject::renameMember(int32_t index, const std::string& name) {
  nobject* m = member(index);
  if (m == nullptr) return;
  // An empty name skips the dialog and goes on to the checks below.
  if (!commandProcessorState().programRunning && !name.empty()) {
    const std::string problem = spoolNameProblem(*this, name, index);
    if (!problem.empty()) {
      const LabelRecord* labels = m->labelRecord();
      std::string edited = name;
      std::string display = labels != nullptr ? std::string(labels->displayName.view()) : std::string();
      // A name that has a problem and yet is free must be faulty in itself, not a duplicate. The
      // value of this flag after the dialog decides whether the display name is stored.
      bool illegal = isMemberNameFree(name, index);
      if (!askSpoolMemberName(*this, index, edited, display, problem, &illegal)) return;
      if (illegal) setMemberDisplayName(index, display);
      m->copyNameIntoHeader(edited.c_str());
      touch();
      return;
    }
  }
  if (!isMemberNameFree(name, index)) {
    threadErrorSetWithTexts(spoolerror::kNameInUse, vstring(("Spool " + nameOf(this)).c_str()),
                            vstring(name.c_str()));
    return;
  }
  if (name.empty()) {
    threadErrorSet(spoolerror::kNoNewName);
    return;
  }
  const vstring candidate(name.c_str());
  if (isValidObjectName(candidate, false) != 0) {
    // Whatever the name check left pending is cleared, so that the error reported is kInvalidName
    // with the name in its text.
    threadErrorClear();
    threadErrorSetWithTexts(spoolerror::kInvalidName, candidate, vstring());
    return;
  }
  m->copyNameIntoHeader(name.c_str());
  touch();
}

void SpoolViewObject::releaseUntitledName(const std::string& oldName) {
  const std::string name = asciiUpperCopy(oldName);
  if (name.compare(0, 8, "UNTITLED") != 0 || name.size() <= 8) return;
  const std::string rest = name.substr(8);
  // Only the latest number can be given back: with the counter at 3, UNTITLED03 takes it to 2,
  // while UNTITLED01 leaves it alone because higher numbers may still be in use.
  if (rest.find_first_not_of("0123456789") == std::string::npos && std::atoi(rest.c_str()) == untitledCounter_) {
    --untitledCounter_;
  }
}

void SpoolViewObject::setMemberDisplayName(int32_t index, const std::string& text) {
  nobject* m = member(index);
  if (m == nullptr) return;
  m->labelRecord(true)->displayName = vstring(text.c_str());
  touch();
}

void SpoolViewObject::setMemberComment(int32_t index, const std::string& text) {
  nobject* m = member(index);
  if (m == nullptr) return;
  LabelRecord* labels = m->labelRecord(true);
  labels->remarks.deleteAll();
  // Setting a comment also discards the label's history lines, not just its remarks.
  labels->history.deleteAll();
  std::string line;
  auto flush = [&] {
    // Empty lines are not stored, so two breaks in a row act as one and an empty text leaves no
    // remarks.
    if (!line.empty()) LabelRecord::appendLine(labels->remarks, vstring(line.c_str()));
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Breaks arrive as a backslash followed by n or r, and a doubled backslash stands for one. A
    // backslash before any other character, or at the end of the text, is kept as it is.
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n' || next == 'r') {
        flush();
        ++i;
        continue;
      }
      if (next == '\\') {
        line += '\\';
        ++i;
        continue;
      }
    }
    line += c;
  }
  flush();
  // Cached sizes may include the old comment lines, so they are cleared for the members to be
  // measured again.
  for (WinInfo* e : entries_) e->heightAtScale = e->widthAtScale = 0;
  touch();
}

// The previous watcher is returned so that a caller can put it back, and null switches the notices
// off. The spool code does not own the watcher, which must be uninstalled before it is destroyed.
SpoolMemberWatcher* installSpoolMemberWatcher(SpoolMemberWatcher* watcher) {
  SpoolMemberWatcher* previous = watcherSlot();
  watcherSlot() = watcher;
  return previous;
}

}  // namespace tamrix
