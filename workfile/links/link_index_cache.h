#pragma once
// The match index cache of a workbook: the orders of a page's observations
// by lists of key series (and possibly the page's dates) that match merges
// and link series ask for again and again. The cache keeps the most recently
// used orders, each with the identity and change stamp of the key series it
// was built from, and hands out a stored order, or builds the requested one
// from the longest usable stored prefix, the page structure's own index, or
// from scratch.
//
// An order handed out is shared: it stays valid for as long as the caller
// keeps it, also after the cache dropped its entry (or, with capacity 0,
// never stored it). A cache that belongs to a workbook holds every key series
// of its entries while the entry lives.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "objects/change_stamp.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class nobject;
class workbook;
class workfile;

inline constexpr int32_t kLinkIndexCapacity = 4;

// One cache entry: an order of a page by up to eight key series.
class LinkIndex {
 public:
  // Records the page, its workbook, name and identity, each key with its
  // identity and change stamp, the description and the creation stamp; the
  // entry owns the order.
  LinkIndex(workfile* page, std::span<nobject* const> keys, bool dateKey,
            std::shared_ptr<MultiKeySort> order);
  ~LinkIndex();
  LinkIndex(const LinkIndex&) = delete;
  LinkIndex& operator=(const LinkIndex&) = delete;

  workfile* page() const { return page_; }
  workbook* book() const { return book_; }
  const vstring& pageName() const { return pageName_; }
  int32_t pageIdentity() const { return pageIdentity_; }
  int32_t keyCount() const { return keyCount_; }
  bool dateKey() const { return dateKey_; }
  nobject* key(int32_t j) const { return keys_[static_cast<size_t>(j)]; }
  // The key names separated by blanks, then "@date" when the dates are a key.
  const vstring& description() const { return description_; }
  const std::shared_ptr<MultiKeySort>& order() const { return order_; }
  const ChangeStamp& created() const { return created_; }

  // Whether the key at position j is the series, with the identity it had
  // and no change since the entry was made.
  bool keyServes(int32_t j, const nobject* series) const;
  // The number of leading positions whose keys serve the requested ones.
  int32_t matchingPrefix(std::span<nobject* const> keys) const;
  bool usesSeries(const nobject* series) const;

  // Takes a hold on every key (a cache of a workbook does).
  void holdKeys();
  // For each key still in its page with the remembered identity, releases
  // the hold the cache took; a series that is going is left alone.
  void releaseKeys(const nobject* going = nullptr);

 private:
  workfile* page_;
  workbook* book_;
  vstring pageName_;
  int32_t pageIdentity_ = 0;
  int32_t keyCount_ = 0;
  bool dateKey_ = false;
  std::array<nobject*, kMaxSortKeys> keys_{};
  std::array<int32_t, kMaxSortKeys> keyIdentities_{};
  std::array<ChangeStamp, kMaxSortKeys> keyStamps_{};
  vstring description_;
  std::shared_ptr<MultiKeySort> order_;
  ChangeStamp created_;
};

class LinkIndexCache {
 public:
  // An empty cache; one owned by a workbook holds its key series.
  explicit LinkIndexCache(workbook* owner = nullptr, int32_t capacity = kLinkIndexCapacity);
  ~LinkIndexCache();
  LinkIndexCache(const LinkIndexCache&) = delete;
  LinkIndexCache& operator=(const LinkIndexCache&) = delete;

  workbook* owner() const { return owner_; }
  int32_t capacity() const { return capacity_; }
  int32_t count() const { return static_cast<int32_t>(entries_.size()); }
  // Entry i, most recently used first.
  LinkIndex* at(int32_t i) const { return entries_[static_cast<size_t>(i)].get(); }

  // The order of the page's observations by the keys (up to eight), then by
  // the page's dates when dateKey is set. Null when noneIfNative is set and
  // the page's structure already gives that order, or when a sort failed
  // (the error is pending).
  std::shared_ptr<MultiKeySort> orderFor(workfile* page, std::span<nobject* const> keys, bool dateKey,
                                         bool noneIfNative);
  // Puts the entry at the front; with capacity 0 nothing is stored. A full
  // cache first drops its least recently used entry.
  void addEntry(std::unique_ptr<LinkIndex> entry);
  // Drops entry i; a position outside the list is error 500.
  void removeAt(int32_t i);
  // Drops every entry over the page (a page that goes or is rebuilt);
  // the number dropped.
  int32_t forgetPage(const workfile* page);
  // Drops every entry that uses the series as a key; the number dropped.
  int32_t forgetSeries(const nobject* series);
  // The same for a series that is being destroyed (the workbook hears of it
  // from the series' destructor): only the other keys are released.
  int32_t forgetGoingSeries(const nobject* series);
  void clear();

  int32_t dropIndexesOfPage(const workfile* page) { return forgetPage(page); }
  int32_t dropIndexesOfSeries(const nobject* series) { return forgetSeries(series); }

 private:
  // Releases the entry's keys (when the cache holds them) and destroys it.
  void dropEntry(size_t i, const nobject* going = nullptr);
  int32_t dropEntriesOfSeries(const nobject* series, bool going);

  workbook* owner_;
  int32_t capacity_;
  std::vector<std::unique_ptr<LinkIndex>> entries_;
};

}  // namespace tamrix
