#include "data/valmap/value_map.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "objects/address_places.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/value_map_command_codes.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/text/command.h"
#include "runtime/text/hash_key.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kEntryBytes = ObjRef::kBytes + 8 + 8 + 2;
constexpr std::string_view kRecordSeparator = "\",\"";

// A bound of a value text: a number or an infinity; NA and other texts fail.
bool parseValueBound(std::string_view text, double& value) {
  if (text == "INF" || text == "+INF") {
    value = ValMapPlusInf;
    return true;
  }
  if (text == "-INF") {
    value = ValMapMinusInf;
    return true;
  }
  if (text.empty() || text == "NA") return false;
  const vstring number(std::string(text).c_str());
  if (!number.isNumericText()) return false;
  value = number.parseNumberLenient();
  return !isNA(value);
}

// The point moved inwards when its end of the entry is open.
double movedInwards(double v, bool open, bool lowerEnd) {
  if (!open) return v;
  const double step = v == 0.0 ? 1e-200 : std::fabs(v) * 1e-13;
  return lowerEnd ? v + step : v - step;
}

bool lowIsOpen(int32_t kind) { return kind == valkind::kClosedAbove || kind == valkind::kOpen; }
bool highIsOpen(int32_t kind) { return kind == valkind::kClosedBelow || kind == valkind::kOpen; }

// The order of numeric lookup: numeric entries by value before text entries.
int32_t compareForNumericOrder(const ValLabel& p, const ValLabel& q) {
  if (p.isText() || q.isText()) {
    if (p.isText() && q.isText()) return compareValueTexts(p.valueText, q.valueText);
    return p.isText() ? 1 : -1;
  }
  if (q.low < p.high) return 1;
  if (p.low < q.high) return -1;
  return 0;
}

vstring specificationDetail(const vstring& spec) {
  vstring detail("in valmap label specification: '");
  detail.append(spec);
  detail.appendChar('\'');
  return detail;
}

}  // namespace

int32_t compareValueTexts(const vstring& a, const vstring& b) {
  const std::string_view x = a.view();
  const std::string_view y = b.view();
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    const auto cx = static_cast<unsigned char>(textchars::asciiUpper(x[i]));
    const auto cy = static_cast<unsigned char>(textchars::asciiUpper(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  const int32_t exact = compareNamesForSort(a.text(), b.text());
  return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

bool ValLabel::contains(double x) const {
  switch (kind) {
    case valkind::kClosed: return low <= x && x <= high;
    case valkind::kClosedBelow: return low <= x && x < high;
    case valkind::kClosedAbove: return low < x && x <= high;
    case valkind::kOpen: return low < x && x < high;
    case valkind::kSingle: return x == low;
    default: return false;
  }
}

bool ValLabel::overlaps(const ValLabel& other) const {
  if (isText() || other.isText()) return false;
  return contains(movedInwards(other.low, lowIsOpen(other.kind), true)) ||
         contains(movedInwards(other.high, highIsOpen(other.kind), false)) ||
         other.contains(movedInwards(low, lowIsOpen(kind), true)) ||
         other.contains(movedInwards(high, highIsOpen(kind), false));
}

void parseValueText(const vstring& text, double& low, double& high, int32_t& kind) {
  std::string t;
  for (const char c : text.view()) {
    if (!isBlankIn(c, BlankSet::kUpToSpaceOrDelete)) t.push_back(textchars::asciiUpper(c));
  }
  double single = 0.0;
  if (parseValueBound(t, single)) {
    low = high = single;
    kind = valkind::kSingle;
    return;
  }
  low = high = ValMapNoValue;
  kind = valkind::kText;
  const size_t comma = t.find(',');
  if (t.size() < 5 || comma == std::string::npos || comma == 0) return;
  const char open = t.front();
  const char close = t.back();
  if ((open != '[' && open != '(') || (close != ']' && close != ')')) return;
  double a = 0.0;
  double b = 0.0;
  if (!parseValueBound(std::string_view(t).substr(1, comma - 1), a) ||
      !parseValueBound(std::string_view(t).substr(comma + 1, t.size() - comma - 2), b)) {
    return;
  }
  // Each bound keeps the bracket written next to it.
  bool aClosed = open == '[';
  bool bClosed = close == ']';
  if (b < a) {
    std::swap(a, b);
    std::swap(aClosed, bClosed);
  }
  if (a == ValMapMinusInf) aClosed = false;
  if (b == ValMapPlusInf) bClosed = false;
  if (a == b) {
    if (aClosed && bClosed) {
      low = high = a;
      kind = valkind::kSingle;
    }
    return;
  }
  low = a;
  high = b;
  kind = aClosed ? (bClosed ? valkind::kClosed : valkind::kClosedBelow)
                 : (bClosed ? valkind::kClosedAbove : valkind::kOpen);
}

ValMap::ValMap() {
  addFixedEntries();
  touch();
}

ValMap::ValMap(diskBuffer& record) {
  const int32_t count = record.readInt32();
  if (threadErrorPending()) return;
  if (count < 2 || int64_t{count} * kEntryBytes > int64_t{record.declaredSize()} - 4) {
    threadErrorSet(errorcode::kDamagedRecord);
    addFixedEntries();
    return;
  }
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
    const vstring joined = record.readString();
    auto entry = std::make_unique<ValLabel>();
    entry->low = record.readDouble();
    entry->high = record.readDouble();
    entry->kind = record.readInt16();
    if (threadErrorPending()) break;
    const size_t split = joined.view().find(kRecordSeparator);
    if (split == std::string_view::npos) {
      threadErrorSet(errorcode::kDamagedRecord);
      break;
    }
    entry->valueText.assignView(joined.view().substr(0, split));
    entry->label.assignView(joined.view().substr(split + kRecordSeparator.size()));
    entries_.push_back(std::move(entry));
  }
  if (threadErrorPending()) {
    entries_.clear();
    addFixedEntries();
    return;
  }
  sortOrder_ = 0;
  rebuildIndexes();
}

ValMap* ValMap::constructNamed(const vstring& name, bool validate, bool listed) {
  auto* made = new ValMap();
  if (!made->rename(name, validate, listed)) {
    delete made;
    return nullptr;
  }
  return made;
}

namespace {

// The maps named while a ValMapRelinkScope lives, each once with the page it
// was named in, in the order first named (a map deleted since left null),
// and the place of each in that order.
struct RelinkWaiting {
  int32_t depth = 0;
  std::vector<std::pair<ValMap*, Page*>> named;
  std::unordered_map<const ValMap*, size_t> place;

  void note(ValMap* map, Page* page) {
    if (place.try_emplace(map, named.size()).second) named.emplace_back(map, page);
  }
  void forget(const ValMap* map) {
    const auto found = place.find(map);
    if (found == place.end()) return;
    named[found->second].first = nullptr;
    place.erase(found);
  }
};
thread_local RelinkWaiting relinkWaiting;

// Relinking many maps at once looks over the page's objects once when the
// maps are at least one in this many of them: a look at each object is
// cheaper than finding each map's series, and whether the page holds each,
// by its name.
constexpr size_t kObjectsPerMapOfOnePass = 32;

// Whether the series is one of the list's, found by its name.
bool listHolds(const objectList& objects, const series& s) {
  if (!s.hasName()) return false;
  const int32_t at = objects.indexOfName(s.name());
  return at >= 0 && objects.at(at) == static_cast<const object*>(&s);
}

// The relink through the series that point at each map or name it, never
// the whole page: one that points at a map but names another lets go of
// it, then one that names a map takes it.
void relinkNamedSeries(const objectList& objects, const std::vector<ValMap*>& maps) {
  for (ValMap* map : maps) {
    for (series* s : series::seriesPointingAtValMap(map)) {
      if (!map->hasName() || s->valMapName().view() != map->name()) s->setValMap(nullptr);
    }
  }
  for (ValMap* map : maps) {
    if (!map->hasName()) continue;
    for (series* s : series::seriesNamingValMap(map->name())) {
      if (s->valMap() != static_cast<const ValueLabelLookup*>(map) && listHolds(objects, *s)) s->setValMap(map);
    }
  }
}

// The maps of one relink by the byte hash of their names, in one block
// sorted once and asked by binary search: a node set, one allocation per
// map in a heap full of what the command has just freed, costs more the
// larger the page, and so do name comparisons over names spread through it.
class MapsByName {
 public:
  explicit MapsByName(const std::vector<ValMap*>& maps) {
    sorted_.reserve(maps.size());
    for (ValMap* map : maps) {
      if (!map->hasName()) continue;
      const std::string_view name = map->name();
      sorted_.push_back({hashOf(name), name, map});
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
  }

  // The map of exactly that name; null when none is.
  [[nodiscard]] ValMap* find(std::string_view name) const {
    const uint32_t hash = hashOf(name);
    auto at = std::lower_bound(sorted_.begin(), sorted_.end(), hash,
                               [](const Entry& e, uint32_t h) { return e.hash < h; });
    for (; at != sorted_.end() && at->hash == hash; ++at) {
      if (at->name == name) return at->map;
    }
    return nullptr;
  }

 private:
  struct Entry {
    uint32_t hash;
    std::string_view name;
    ValMap* map;
  };
  static uint32_t hashOf(std::string_view name) {
    return hashKey(name.data(), static_cast<int32_t>(name.size()), 0);
  }
  std::vector<Entry> sorted_;
};

// The same relink in one look over the page's series, the maps asked after
// by address and by name in blocks sorted once.
void relinkPageSeries(const objectList& objects, const std::vector<ValMap*>& maps) {
  const std::vector<const ValueLabelLookup*> lookups(maps.begin(), maps.end());
  const AddressPlaces relinked{std::span<const ValueLabelLookup* const>(lookups)};
  const MapsByName byName(maps);
  for (int32_t i = 0; i < objects.count(); ++i) {
    auto* s = dynamic_cast<series*>(objects.at(i));
    if (s == nullptr) continue;
    const std::string_view name = s->valMapName().view();
    ValMap* named = name.empty() ? nullptr : byName.find(name);
    if (named != nullptr) {
      s->setValMap(named);
    } else if (relinked.contains(s->valMap())) {
      s->setValMap(nullptr);
    }
  }
}

// Relinks the page's series for maps of the page, each given once: a
// series that names one of them takes it, and one that points at one of
// them but names another lets go of it. A few maps cost their own series
// alone, many at once one look over the page.
void relinkSeriesOf(Page& page, const std::vector<ValMap*>& maps) {
  const objectList& objects = page.objects();
  if (maps.size() * kObjectsPerMapOfOnePass >= static_cast<size_t>(objects.count())) {
    relinkPageSeries(objects, maps);
  } else {
    relinkNamedSeries(objects, maps);
  }
}

}  // namespace

ValMapRelinkScope::ValMapRelinkScope() { ++relinkWaiting.depth; }

ValMapRelinkScope::~ValMapRelinkScope() {
  if (--relinkWaiting.depth > 0) return;
  std::vector<std::pair<ValMap*, Page*>> named = std::move(relinkWaiting.named);
  relinkWaiting.named.clear();
  relinkWaiting.place.clear();
  if (named.empty()) return;
  // The first error of the command stays; the relinking is owed whatever it was.
  ThreadErrorScope aside;
  // Each page in the order it first came, with its maps.
  std::vector<Page*> pages;
  std::unordered_map<Page*, std::vector<ValMap*>> mapsOf;
  for (const auto& [map, page] : named) {
    if (map == nullptr) continue;
    auto [at, first] = mapsOf.try_emplace(page);
    if (first) pages.push_back(page);
    at->second.push_back(map);
  }
  for (Page* page : pages) relinkSeriesOf(*page, mapsOf[page]);
}

ValMap::~ValMap() {
  if (relinkWaiting.depth > 0) relinkWaiting.forget(this);
  detachAllSeries();
}

void ValMap::addFixedEntries() {
  auto blank = std::make_unique<ValLabel>();
  entries_.push_back(std::move(blank));
  auto na = std::make_unique<ValLabel>();
  na->valueText = kValMapNAText;
  na->low = na->high = NA;
  na->kind = valkind::kSingle;
  na->label = "NA";
  entries_.push_back(std::move(na));
}

int32_t ValMap::typeCode() const { return typecode::kValueMap; }

void ValMap::setLabel(int32_t i, const vstring& label) {
  if (i < 0 || i >= entryCount()) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  entries_[static_cast<size_t>(i)]->label = label;
  touch();
}

int32_t ValMap::findNumericEntry(double x) const {
  if (isNA(x)) return 1;
  const auto n = static_cast<int32_t>(numericOrder_.size());
  if (n == 0) return -1;
  int32_t lo = -1;
  int32_t hi = n;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) >> 1;
    const int32_t position = numericOrder_[static_cast<size_t>(mid)];
    const ValLabel& e = entry(position);
    double d = 0.0;
    switch (e.kind) {
      case valkind::kClosed:
      case valkind::kClosedBelow:
        if (e.contains(x)) return position;
        d = x - e.low;
        break;
      case valkind::kClosedAbove:
        if (e.contains(x)) return position;
        d = x - e.high;
        break;
      case valkind::kOpen:
        if (e.contains(x)) return position;
        d = x - e.low - (x == e.low ? 1.0 : 0.0);
        break;
      case valkind::kSingle: d = x - e.low; break;
      default: hi = mid; continue;
    }
    if (d > 0) {
      lo = mid;
    } else if (d < 0) {
      hi = mid;
    } else {
      return position;
    }
  }
  return -1;
}

int32_t ValMap::findTextEntry(const vstring& text) const {
  const std::string_view t = trimmedView(text.view(), BlankSet::kUpToSpaceOrDelete);
  if (t.empty()) return 0;
  const vstring key(std::string(t).c_str());
  int32_t lo = -1;
  auto hi = static_cast<int32_t>(textOrder_.size());
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) >> 1;
    const int32_t position = textOrder_[static_cast<size_t>(mid)];
    const int32_t c = compareValueTexts(key, entry(position).valueText);
    if (c == 0) return position;
    if (c < 0) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return -1;
}

int32_t ValMap::findEntryByValueText(const vstring& text) const {
  for (int32_t i = 0; i < entryCount(); ++i) {
    if (entry(i).valueText.view() == text.view()) return i;
  }
  return -1;
}

int32_t ValMap::findEntryByLabel(std::string_view label, bool numericOnly) const {
  int32_t found = -1;
  for (int32_t i = 0; i < entryCount(); ++i) {
    const ValLabel& e = entry(i);
    if (numericOnly && e.kind == valkind::kText) continue;
    if (e.label.view() != label) continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

int32_t ValMap::valueTextForLabel(std::string_view label, vstring& text) const {
  const int32_t i = findEntryByLabel(label, false);
  if (i < 0) {
    text.clear();
    return 0;
  }
  text = entry(i).valueText;
  return 1;
}

bool ValMap::numberForLabel(std::string_view label, double& value) const {
  const int32_t i = findEntryByLabel(label, true);
  if (i < 0 || entry(i).kind != valkind::kSingle) {
    value = NA;
    return false;
  }
  value = entry(i).low;
  return true;
}

bool ValMap::addEntry(const vstring& valueText, const vstring& label, bool replace, bool allowBlankLabel) {
  if (threadErrorPending()) return false;
  if (!allowBlankLabel && label.isEmpty()) {
    threadErrorSet(kLabelIsBlank);
    return false;
  }
  const vstring value(std::string(trimmedView(valueText.view(), BlankSet::kUpToSpaceOrDelete)).c_str());
  if (value.view().find(kRecordSeparator) != std::string_view::npos) {
    threadErrorSetWithTexts(kValueTextHasSeparator, value, vstring());
    return false;
  }
  const int32_t existing = findEntryByValueText(value);
  if (existing >= 0) {
    if (!replace) {
      threadErrorSetWithTexts(kLabelAlreadyExists, vstring(), value.isEmpty() ? vstring("<blank>") : value);
      return false;
    }
    entries_[static_cast<size_t>(existing)]->label = label;
    touch();
    return true;
  }
  auto added = std::make_unique<ValLabel>();
  added->label = label;
  added->valueText = value;
  parseValueText(value, added->low, added->high, added->kind);
  if (!added->isText()) {
    for (int32_t i = 2; i < entryCount(); ++i) {
      if (entry(i).overlaps(*added)) {
        added->kind |= valkind::kText;
        break;
      }
    }
  }
  entries_.push_back(std::move(added));
  touch();
  return true;
}

bool ValMap::applyLabelSpecification(const vstring& spec, bool replace, bool noRebuild) {
  if (threadErrorPending()) return false;
  command reader(spec.text());
  while (!threadErrorPending()) {
    vstring value(reader.nextToken());
    if (value.isEmpty()) break;
    vstring label(reader.nextToken());
    value.stripQuotes();
    label.stripQuotes();
    if (label.isEmpty()) label = "<blank>";
    if (!addEntry(value, label, replace, false)) break;
  }
  if (!noRebuild) {
    const ThreadErrorScope aside;
    rebuildIndexes();
    if (aside.code() == 0) notifyDependents(kUpdateValuesChanged, true);
  }
  if (!threadErrorPending()) return true;
  appendThreadErrorDetail(specificationDetail(spec));
  return false;
}

void ValMap::appendProc(const vstring& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  const bool replace = std::any_of(options.begin(), options.end(),
                                   [](const vstring& option) { return option.equalsIgnoreCase("R"); });
  if (!applyLabelSpecification(arguments, replace, false)) {
    showThreadError();
    notifyDependents(kUpdateValuesChanged, true);
  }
}

void ValMap::sortEntries(int32_t order) {
  if (threadErrorPending() || entryCount() < 3 || order < 0 || order > 2) return;
  auto first = entries_.begin() + 2;
  using Entry = std::unique_ptr<ValLabel>;
  if (order == 0) {
    // Two numeric entries are never equal here: the earlier lies wholly below.
    std::stable_sort(first, entries_.end(), [](const Entry& p, const Entry& q) {
      if (p->isText() || q->isText()) return compareForNumericOrder(*p, *q) < 0;
      return p->low < q->high && !(q->low < p->high);
    });
  } else if (order == 1) {
    std::stable_sort(first, entries_.end(), [](const Entry& p, const Entry& q) {
      return compareValueTexts(p->valueText, q->valueText) < 0;
    });
  } else {
    std::stable_sort(first, entries_.end(), [](const Entry& p, const Entry& q) {
      const int32_t byLabel = compareValueTexts(p->label, q->label);
      if (byLabel != 0) return byLabel < 0;
      return compareValueTexts(p->valueText, q->valueText) < 0;
    });
  }
  sortOrder_ = order;
  touch();
}

void ValMap::rebuildIndexes() {
  if (threadErrorPending()) return;
  const int32_t n = std::max(entryCount() - 2, 0);
  numericOrder_.resize(static_cast<size_t>(n));
  textOrder_.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    numericOrder_[static_cast<size_t>(i)] = textOrder_[static_cast<size_t>(i)] = i + 2;
  std::stable_sort(numericOrder_.begin(), numericOrder_.end(),
                   [this](int32_t p, int32_t q) { return compareForNumericOrder(entry(p), entry(q)) < 0; });
  std::stable_sort(textOrder_.begin(), textOrder_.end(), [this](int32_t p, int32_t q) {
    return compareValueTexts(entry(p).valueText, entry(q).valueText) < 0;
  });
}

int32_t ValMap::isNumericOnly() const {
  if (threadErrorPending()) return 0;
  for (const auto& e : entries_) {
    if (e->kind == valkind::kSingle) continue;
    if (e->kind == valkind::kText && e->valueText.isEmpty() && e->label.isEmpty()) continue;
    return 0;
  }
  return 1;
}

int32_t ValMap::isPlaceholderNA(int32_t position) const {
  if (position < 0 || position >= entryCount()) return 0;
  const ValLabel& e = entry(position);
  const auto isNoValue = [](double v) {
    return std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(ValMapNoValue);
  };
  return e.kind == valkind::kSingle && isNoValue(e.low) && isNoValue(e.high) && e.label.equalsChars("NA") ? 1
                                                                                                          : 0;
}

int32_t ValMap::hasNoNumericValues() const {
  if (threadErrorPending()) return 0;
  // The NA entry holds NA itself, not a placeholder; only added entries count.
  for (int32_t i = 2; i < entryCount(); ++i) {
    if (entry(i).kind == valkind::kSingle && isPlaceholderNA(i) == 0) return 0;
  }
  return 1;
}

void ValMap::relinkSeries() {
  Page* page = currentPage();
  if (threadErrorPending() || page == nullptr) return;
  relinkSeriesOf(*page, {this});
}

void ValMap::replaceEntries(const std::vector<ValLabel>& entries) {
  entries_.clear();
  for (const ValLabel& e : entries) entries_.push_back(std::make_unique<ValLabel>(e));
  if (entries_.empty()) addFixedEntries();
}

void ValMap::detachAllSeries() {
  while (series* s = series::anySeriesPointingAtValMap(this)) s->setValMap(nullptr);
}

bool ValMap::rename(const vstring& name, bool validate, bool listed) {
  if (!nobject::rename(name, validate, listed)) return false;
  relinkNamed();
  return true;
}

void ValMap::relinkNamed() {
  Page* page = currentPage();
  if (relinkWaiting.depth > 0) {
    // As relinkSeries: nothing while an error is pending or without a page.
    if (!threadErrorPending() && page != nullptr) relinkWaiting.note(this, page);
  } else {
    relinkSeries();
  }
}

nobject* ValMap::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  auto* made = new ValMap();
  for (int32_t i = 0; i < entryCount(); ++i) {
    if (i < 2) {
      *made->entries_[static_cast<size_t>(i)] = entry(i);
    } else {
      made->entries_.push_back(std::make_unique<ValLabel>(entry(i)));
    }
  }
  made->rebuildIndexes();
  // A copy written over an object of its name takes the name without a
  // rename of its own: the series that name it are linked here.
  const Page* page = currentPage();
  const bool over = !name.isEmpty() && page != nullptr && page->findObject(name, 0, false) != nullptr;
  nobject* placed = placeNewObject(made, name, false, false, vstring(), this, false);
  if (over && placed != nullptr && placed->hasName()) made->relinkNamed();
  return placed;
}

void ValMap::dropDependents() {
  nobject::dropDependents();
  relinkSeries();
}

viewObject* ValMap::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (code < 0) code = lastViewCode();
  if (code != valmapcommand::kAppend) return runDefaultProc(code, options, arguments);
  // The specification as typed: labels keep their case.
  appendProc(typedFormOfArguments(arguments), options);
  return nullptr;
}

void ValMap::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  diskBuffer record(file, recordtype::kValueMap, 4 + entryCount() * kEntryBytes);
  record.writeInt32(entryCount());
  for (const auto& e : entries_) {
    vstring joined(e->valueText);
    joined.appendChars(std::string(kRecordSeparator).c_str());
    joined.append(e->label);
    ObjRef nested;
    record.writeNestedString(nested, joined, recordtype::kString);
    record.writeDouble(e->low);
    record.writeDouble(e->high);
    record.writeInt16(static_cast<int16_t>(e->kind));
  }
  (void)record.finish(ref, nullptr, 0);
}

}  // namespace tamrix
