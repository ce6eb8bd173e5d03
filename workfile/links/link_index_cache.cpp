#include "workfile/links/link_index_cache.h"

#include <algorithm>
#include <vector>

#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "tabulation/obs_index_map.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

namespace {

// The identifier part of the page when its structure is indexed and holds a
// panel index over every observation; null otherwise.
const WFIrregular* usableIdentifiers(const workfile& page) {
  const WFStructure& structure = page.structure();
  const WFIrregular* ids = structure.irregular();
  if (!structure.isIndexed() || ids == nullptr || ids->idCount() == 0 || ids->panelIndex() == nullptr)
    return nullptr;
  if (ids->panelIndex()->size() != page.obsCount()) return nullptr;
  return ids;
}

// The identifier slots in the structure's key order: the cross-section
// identifiers from the outermost in, then the date identifier.
std::vector<int32_t> structureKeyOrder(const WFIrregular& ids) {
  std::vector<int32_t> slots;
  for (int32_t s = ids.idCount() - 1; s >= 0; --s)
    if (s != ids.dateIdSlot()) slots.push_back(s);
  if (ids.dateIdSlot() >= 0 && ids.dateIdSlot() < ids.idCount()) slots.push_back(ids.dateIdSlot());
  return slots;
}

// The slot of the identifier part whose series is the key; -1 when none.
int32_t identifierSlotOf(const WFIrregular& ids, const nobject* key) {
  for (int32_t s = 0; s < ids.idCount(); ++s)
    if (key != nullptr && ids.idSeries(s) == static_cast<const object*>(key)) return s;
  return -1;
}

PageCellMap cellMapOf(const workfile& page, const WFIrregular& ids) {
  return PageCellMap(const_cast<ObsIndexMap*>(ids.panelIndex()), page.obsCount());
}

// Adds the key series as the next level of the order: by its identifier
// slot when the structure's index is usable, else by its values.
void addKeyLevel(MultiKeySort& order, const workfile& page, const WFIrregular* ids, nobject* key) {
  if (ids != nullptr) {
    const int32_t slot = identifierSlotOf(*ids, key);
    if (slot >= 0) {
      order.addPageCellMapDimension(cellMapOf(page, *ids), slot);
      return;
    }
  }
  const auto* values = dynamic_cast<const vmatrix*>(key);
  if (values == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  order.addVector(*values, false, kTiesByEntry);
}

// Adds the page's dates as the next level: the date identifier when the
// structure has one, else the observation order, which is the date order of
// a page without identifiers.
void addDateLevel(MultiKeySort& order, const workfile& page, const WFIrregular* ids) {
  if (ids != nullptr && ids->dateIdSlot() >= 0 && ids->dateIdSlot() < ids->idCount()) {
    order.addPageCellMapDimension(cellMapOf(page, *ids), ids->dateIdSlot());
    return;
  }
  std::vector<int32_t> observation(static_cast<size_t>(order.entryCount() > 0 ? page.obsCount() : 0));
  for (size_t i = 0; i < observation.size(); ++i) observation[i] = static_cast<int32_t>(i);
  order.addIntKey(observation.data(), false, kTiesByEntry);
}

}  // namespace

LinkIndex::LinkIndex(workfile* page, std::span<nobject* const> keys, bool dateKey,
                     std::shared_ptr<MultiKeySort> order)
    : page_(page),
      book_(page != nullptr ? page->workbookOf() : nullptr),
      keyCount_(static_cast<int32_t>(std::min<size_t>(keys.size(), kMaxSortKeys))),
      dateKey_(dateKey),
      order_(std::move(order)) {
  if (page != nullptr) {
    if (page->hasName()) pageName_ = vstring(page->name());
    pageIdentity_ = page->creationTime();
  }
  std::string text;
  for (int32_t j = 0; j < keyCount_; ++j) {
    nobject* key = keys[static_cast<size_t>(j)];
    keys_[static_cast<size_t>(j)] = key;
    if (key == nullptr) continue;
    keyIdentities_[static_cast<size_t>(j)] = key->creationTime();
    keyStamps_[static_cast<size_t>(j)] = key->stamp();
    if (!text.empty()) text += ' ';
    text += key->name();
  }
  if (dateKey_) text += text.empty() ? "@date" : " @date";
  description_ = vstring(text.c_str());
  created_.stampNow();
}

LinkIndex::~LinkIndex() {
  // Callers that still share the order keep it; otherwise it goes now.
  order_.reset();
}

bool LinkIndex::keyServes(int32_t j, const nobject* series) const {
  if (j < 0 || j >= keyCount_ || series == nullptr) return false;
  const auto s = static_cast<size_t>(j);
  if (keys_[s] != series) return false;
  if (series->creationTime() != keyIdentities_[s]) return false;
  return !(keyStamps_[s] < series->stamp());
}

int32_t LinkIndex::matchingPrefix(std::span<nobject* const> keys) const {
  int32_t j = 0;
  const auto n = static_cast<int32_t>(keys.size());
  while (j < n && j < keyCount_ && keyServes(j, keys[static_cast<size_t>(j)])) ++j;
  return j;
}

bool LinkIndex::usesSeries(const nobject* series) const {
  for (int32_t j = 0; j < keyCount_; ++j)
    if (keys_[static_cast<size_t>(j)] == series) return true;
  return false;
}

void LinkIndex::holdKeys() {
  for (int32_t j = 0; j < keyCount_; ++j)
    if (keys_[static_cast<size_t>(j)] != nullptr) keys_[static_cast<size_t>(j)]->addHolder();
}

void LinkIndex::releaseKeys(const nobject* going) {
  if (book_ == nullptr) return;
  workfile* page = book_->confirmPage(page_, pageIdentity_);
  if (page == nullptr) return;
  for (int32_t j = 0; j < keyCount_; ++j) {
    nobject* key = keys_[static_cast<size_t>(j)];
    if (key == nullptr || key == going || page->listHolding(key) == nullptr) continue;
    if (key->creationTime() != keyIdentities_[static_cast<size_t>(j)]) continue;
    (void)key->release();
  }
}

LinkIndexCache::LinkIndexCache(workbook* owner, int32_t capacity)
    : owner_(owner), capacity_(std::max(capacity, 0)) {}

LinkIndexCache::~LinkIndexCache() {
  // The workbook's pages and series are going too: nothing to release.
  entries_.clear();
}

void LinkIndexCache::dropEntry(size_t i, const nobject* going) {
  if (owner_ != nullptr) entries_[i]->releaseKeys(going);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

void LinkIndexCache::addEntry(std::unique_ptr<LinkIndex> entry) {
  if (entry == nullptr || capacity_ == 0) return;
  if (owner_ != nullptr) entry->holdKeys();
  while (count() >= capacity_) dropEntry(entries_.size() - 1);
  entries_.insert(entries_.begin(), std::move(entry));
}

void LinkIndexCache::removeAt(int32_t i) {
  if (i < 0 || i >= count()) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  dropEntry(static_cast<size_t>(i));
}

int32_t LinkIndexCache::forgetPage(const workfile* page) {
  int32_t dropped = 0;
  for (size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i]->page() != page) continue;
    dropEntry(i);
    ++dropped;
  }
  return dropped;
}

int32_t LinkIndexCache::forgetSeries(const nobject* series) { return dropEntriesOfSeries(series, false); }

int32_t LinkIndexCache::forgetGoingSeries(const nobject* series) { return dropEntriesOfSeries(series, true); }

int32_t LinkIndexCache::dropEntriesOfSeries(const nobject* series, bool going) {
  int32_t dropped = 0;
  for (size_t i = entries_.size(); i-- > 0;) {
    if (!entries_[i]->usesSeries(series)) continue;
    dropEntry(i, going ? series : nullptr);
    ++dropped;
  }
  return dropped;
}

void LinkIndexCache::clear() {
  while (!entries_.empty()) dropEntry(entries_.size() - 1);
}

std::shared_ptr<MultiKeySort> LinkIndexCache::orderFor(workfile* page, std::span<nobject* const> keys,
                                                       bool dateKey, bool noneIfNative) {
  if (page == nullptr || keys.size() > static_cast<size_t>(kMaxSortKeys)) {
    threadErrorSet(keys.size() > static_cast<size_t>(kMaxSortKeys) ? kTooManySortKeysError : 500);
    return nullptr;
  }
  const auto n = static_cast<int32_t>(keys.size());
  const int32_t wanted = n + (dateKey ? 1 : 0);
  const WFIrregular* ids = usableIdentifiers(*page);
  std::shared_ptr<MultiKeySort> order;

  // 1. The page structure's own order.
  if (ids != nullptr) {
    const std::vector<int32_t> slots = structureKeyOrder(*ids);
    std::vector<int32_t> dims;
    for (int32_t j = 0; j < n && static_cast<size_t>(j) < slots.size(); ++j) {
      const int32_t slot = slots[static_cast<size_t>(j)];
      if (slot == ids->dateIdSlot() || ids->idSeries(slot) != static_cast<const object*>(keys[j])) break;
      dims.push_back(slot);
    }
    if (static_cast<int32_t>(dims.size()) == n && dateKey && dims.size() < slots.size() &&
        slots[dims.size()] == ids->dateIdSlot())
      dims.push_back(ids->dateIdSlot());
    if (!dims.empty()) {
      if (static_cast<int32_t>(dims.size()) == wanted && noneIfNative) return nullptr;
      order = std::make_shared<MultiKeySort>(MultiKeySort::fromPageDimensions(cellMapOf(*page, *ids), dims));
    }
  } else if (n == 0) {
    // Without identifiers the observation order is also the date order.
    if (noneIfNative) return nullptr;
    order = std::make_shared<MultiKeySort>(MultiKeySort::fromCount(page->obsCount(), false));
  }

  // 2. The longest cached prefix.
  if (order == nullptr && n > 0) {
    int32_t best = -1;
    int32_t bestLevels = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const LinkIndex& entry = *entries_[i];
      if (entry.page() != page) continue;
      int32_t levels = entry.matchingPrefix(keys);
      if (levels == n && entry.keyCount() == n && entry.dateKey() && dateKey) ++levels;
      if (levels > bestLevels) {
        best = static_cast<int32_t>(i);
        bestLevels = levels;
      }
    }
    if (best >= 0) {
      const auto at = static_cast<size_t>(best);
      const std::shared_ptr<MultiKeySort>& cached = entries_[at]->order();
      if (bestLevels == wanted && cached->keyCount() == wanted) {
        std::shared_ptr<MultiKeySort> found = cached;
        std::rotate(entries_.begin(), entries_.begin() + best, entries_.begin() + best + 1);
        return found;
      }
      order = std::make_shared<MultiKeySort>(*cached);
      if (order->keyCount() > bestLevels) order->truncateKeys(bestLevels);
    }
  }

  // 3. Identifier series of the structure as keys, in any position.
  if (order == nullptr && ids != nullptr && n > 0) {
    std::vector<int32_t> dims;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t slot = identifierSlotOf(*ids, keys[j]);
      if (slot < 0) break;
      dims.push_back(slot);
    }
    if (!dims.empty())
      order = std::make_shared<MultiKeySort>(MultiKeySort::fromPageDimensions(cellMapOf(*page, *ids), dims));
  }

  // 4. A cached order that holds the first key at some level: merge its
  // groups (each already ordered by that key).
  if (order == nullptr && n > 0) {
    const LinkIndex* base = nullptr;
    int32_t baseLevel = 0;
    int32_t fewest = page->obsCount();
    for (const auto& entry : entries_) {
      if (entry->page() != page) continue;
      for (int32_t j = 0; j < entry->keyCount(); ++j) {
        if (!entry->keyServes(j, keys[0])) continue;
        const MultiKeySort& cached = *entry->order();
        const int32_t groups = j == 0 ? 1 : cached.runCount(cached.keyCount() - j);
        if (groups < fewest) {
          base = entry.get();
          baseLevel = j;
          fewest = groups;
        }
        break;
      }
    }
    const auto* firstKey = dynamic_cast<const vmatrix*>(keys[0]);
    if (base != nullptr && firstKey != nullptr) {
      // With the base's first key as the second requested key and the
      // groups formed by that key alone, the group number is that level.
      const bool twoLevels = baseLevel == 1 && n > 1 && base->key(0) == keys[1];
      order = std::make_shared<MultiKeySort>(
          MultiKeySort::fromMergedGroups(*base->order(), baseLevel, *firstKey, twoLevels));
    }
  }

  // 5. From scratch.
  if (order == nullptr)
    order = std::make_shared<MultiKeySort>(MultiKeySort::fromCount(page->obsCount(), false));

  // 6. Extend by the keys still missing, then by the dates.
  while (order->keyCount() < n && !threadErrorPending()) {
    const int32_t before = order->keyCount();
    addKeyLevel(*order, *page, ids, keys[static_cast<size_t>(before)]);
    if (order->keyCount() == before) break;
  }
  if (dateKey && order->keyCount() < n + 1 && !threadErrorPending()) addDateLevel(*order, *page, ids);
  if (threadErrorPending()) return nullptr;

  // 7. A new entry that shares the order with the caller.
  addEntry(std::make_unique<LinkIndex>(page, keys, dateKey, order));
  return order;
}

}  // namespace tamrix
